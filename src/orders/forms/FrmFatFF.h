#pragma once
// "Finalização da Compra": how a purchase is paid. Page 1 takes the payment method (active payables
// methods), the bank account, the number of instalments and the first due date; OK splits the total
// (cut to the cent, the remainder on the first instalment) and, for more than one instalment, shows
// page 2 to review dates and amounts, which must add up to the total before OK closes the dialog.
//
//   TFrmFatFF dlg(ctx, parent);
//   dlg.Configura(issueDate, total, supplierFpg, supplierCondPg);
//   if (dlg.exec() == QDialog::Accepted) payments = dlg.AxPgto();

#include "core/PaymentWorkSet.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;

namespace zc::core {
class AppContext;
class DateEdit;
}

namespace zc::orders {

class TFrmFatFF : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFatFF(core::AppContext& ctx, QWidget* parent = nullptr);

    // The supplier's method ("BL" when it has none) and, when the condition's first character is a
    // number above 0, that many instalments from the condition's first due date; else 1 due today.
    void Configura(const QDate& dtEmissao, Money totalNF, const QString& fpg, const QString& condPg);
    const core::AxPgto& AxPgto() const { return m_rows; }
    QString fpg() const;

    void BtnOKClick();

    QDate vDtEmissao;
    Money TotalNF;
    QComboBox *DBFpg, *DBConta;
    QSpinBox* DBParc;
    core::DateEdit* EdtVencto;
    QLabel* LblValor;
    QStackedWidget* Pages;
    QTableWidget* Grid;
    QPushButton *BtnOK, *BtnCancelar;

private:
    void splitInstalments();
    void showReview();
    bool readReview();

    core::AppContext& m_ctx;
    QString m_condPg;
    core::AxPgto m_rows;
};

}  // namespace zc::orders
