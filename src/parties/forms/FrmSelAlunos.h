#pragma once
// "Selecione o aluno": chooses one student of a customer, or adds one in the school's classes. The
// caller sets vCliente and vEscola, the two labels and which buttons are enabled; after OK, selected()
// is the chosen (or added) student.

#include "core/LookupRows.h"
#include "core/forms/FrmPerg.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace zc::core { class QueryGrid; }

namespace zc::parties {

class TFrmSelAlunos : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmSelAlunos(core::AppContext& ctx, const QString& cliente, const QString& escola, QWidget* parent = nullptr);

    QString vCliente, vEscola;
    std::optional<core::Student> selected() const { return m_selected; }

    void Selecionar();
    void Incluir();
    void IncluirConfirmar();
    void Sair();

    QLabel *LbCliente, *LbEscola;
    core::QueryGrid* Grid;
    QPushButton *BtnSelecionar, *BtnIncluir, *BtnSair, *BtnIncluirOK, *BtnIncluirSair;
    QLineEdit* EdtNome;
    QComboBox* CbSerie;

private:
    void reload();
    QStackedWidget* m_pages;
    QList<core::Student> m_students;
    std::optional<core::Student> m_selected;
};

// The chooser as the counter form uses it: the customer's students only (its include button
// disabled), with the customer and school names on the labels. The chosen student, or nothing.
std::optional<core::Student> PickStudent(core::AppContext& ctx, QWidget* parent, const QString& cliente,
                                         const QString& escola, const QString& customerName, const QString& schoolName);

}  // namespace zc::parties
