#pragma once
// The small registers of the used-book marketplace: condition grades of used copies, the marketplace
// shelf of each speciality and the publisher names as the marketplace spells them. Each filters its
// list by the text of the search box (Enter or "Filtrar").

#include "core/forms/FrmManPageControl.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zc::web {

class UsedBookRegister : public core::TFrmManPageControl {
    Q_OBJECT
public:
    UsedBookRegister(core::AppContext& ctx, core::RegisterTableDef def, QWidget* parent);

    // Filters the list by the search box; an empty box shows every row.
    void BtnFiltrarClick();
    // Pick mode: only Selecionar and Sair.
    void AtivaSelecao();

    QPushButton* BtnFiltrar;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
};

// "Cadastro de Conservação de Usados".
class TFrmConserv : public UsedBookRegister {
    Q_OBJECT
public:
    explicit TFrmConserv(core::AppContext& ctx, QWidget* parent = nullptr);
    QSpinBox* DBOrdem;
    QLineEdit* DBDescricao;
};

// "Cadastro de Especialidades/Estantes": the user gives each speciality its marketplace shelf.
class TFrmEstantes : public UsedBookRegister {
    Q_OBJECT
public:
    explicit TFrmEstantes(core::AppContext& ctx, QWidget* parent = nullptr);
    bool Excluir() override;
    static const QStringList& Shelves();
    QLineEdit *DBCodigo, *DBNome;
    QComboBox* DBEstante;

protected:
    QVariantMap collectValues() const override;
};

// "Cadastro de Editoras - Estante Virtual": the publishers with stock in any branch and their
// marketplace names; a new name is carried to the catalogue entries under the publisher's name.
class TFrmEditoras_EV : public UsedBookRegister {
    Q_OBJECT
public:
    explicit TFrmEditoras_EV(core::AppContext& ctx, QWidget* parent = nullptr);
    bool Alterar() override;
    bool Confirmar() override;
    void BtnCopiaNomeClick();
    QLineEdit *DBCodigo, *DBNome, *DBNome_EV;
    QPushButton* BtnCopiaNome;

protected:
    QVariantMap collectValues() const override;
    void showEvent(QShowEvent* e) override;
};

}  // namespace zc::web
