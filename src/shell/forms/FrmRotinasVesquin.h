#pragma once
// The extra routines of the customer installation (utilities menu): choose the routine and, optionally,
// a customer; Filtrar counts the customers to convert and Executar converts them with a progress bar.

#include "core/forms/FrmPerg.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace zc::core { class Interaction; }

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zc::shell {

class TFrmRotinasVesquin : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmRotinasVesquin(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnCFClick();
    // Enter in a non-empty code box shows the customer's name.
    void DBCFEnter();
    void BtnFiltrarClick();
    void BtnOKClick();

    // The customer picker behind BtnCF: the chosen code, or nothing. Replaceable (tests).
    std::function<std::optional<QString>()> pickCustomer;
    // Questions and progress of Executar; null: the dialogs and the form's own bar. Set by tests.
    core::Interaction* interaction = nullptr;

    QComboBox* Rotina;
    QLineEdit* DBCF;
    QPushButton* BtnCF;
    QLabel* LblCF;
    QPushButton* BtnFiltrar;
    QLabel* LblQtde;
    QProgressBar* Barra1;

    const QStringList& filtered() const { return m_codes; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    std::optional<QString> searchCustomer();
    QStringList m_codes;
};

}  // namespace zc::shell
