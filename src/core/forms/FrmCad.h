#pragma once
// The ready register of simple code tables (a code and a name), also a pick list of customers,
// suppliers and schools. What the original decided by the form's caption is a definition here:
// the table, its order, and the check that refuses to delete a code in use.

#include "core/forms/FrmManPageControl.h"

namespace zc::core {

struct CodeTableDef {
    QString caption;
    RegisterTableDef table;        // columns codigo and nome
    QString deleteCheckSql;        // a count with :codigo bound; empty: codes are never deleted here
    QString deleteCheckMessage;    // shown when the count is above 0
    bool partyList = false;        // the filter re-reads the parties; an empty text changes nothing
};

// The code tables of the system's menus and pick lists.
namespace CodeTables {
CodeTableDef status();
CodeTableDef bancos();
CodeTableDef secao();
CodeTableDef assuntos();
CodeTableDef especialidades(bool orderByName = false);
CodeTableDef tiposCliente();
CodeTableDef escolas();
CodeTableDef clientes();
CodeTableDef fornecedores();
}  // namespace CodeTables

class TFrmCad : public TFrmManPageControl {
    Q_OBJECT
public:
    TFrmCad(AppContext& ctx, CodeTableDef def, QWidget* parent = nullptr);

    const CodeTableDef& definition() const { return m_def; }
    bool Excluir() override;
    void BtnFiltrarClick();
    // The second pick mode: only Selecionar and Sair, in that order.
    void AtivaSelecao();

    QToolButton* BtnFiltrar;
    QLineEdit* EdtCodigo;
    QLineEdit* EdtNome;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    CodeTableDef m_def;
};

}  // namespace zc::core
