#pragma once
// "Controle de Créditos de Clientes": the customers' credits, listed by a filter, with manual credits,
// the commitment of a credit to an open receivable, the settlement of receivables that credit covers in
// full, and two printouts. The rules live in CustomerCredits.

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core {
class AppContext;
class LookupField;
class DateEdit;
class PartyLookup;
class QueryGrid;
}

namespace zc::finance {

class TFrmCredCL : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCredCL(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnIncluirClick();
    void BtnAlterarClick();
    void BtnExcluirClick();
    void BtnMovFinClick();
    void BtnRelClienteClick();
    void BtnBxZeradoClick();
    void BtnListagemClick();

    // The dialogs and printouts, replaceable by tests (default: shown modally).
    std::function<int(QDialog&)> execDialog;
    std::function<void(class TFrmRCredCLBase&)> showReport;

    core::DateEdit *EdtInicio, *EdtFim;
    core::PartyLookup* DBCF;
    QLineEdit* EdtNF;
    core::LookupField* DBFilial;
    QCheckBox* MostrarTodos;
    QPushButton *BtnFiltrar, *BtnLimpar;
    core::QueryGrid* GridGr;
    QLabel* LblFin;
    QPushButton *BtnIncluir, *BtnAlterar, *BtnExcluir, *BtnMovFin, *BtnRelCliente, *BtnBxZerado, *BtnListagem, *BtnSair;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QList<int> listed() const;
    int currentNreg() const;
    void showLinkedEntry();
    core::AppContext& m_ctx;
    bool m_opened = false;
};

}  // namespace zc::finance
