#pragma once
// "Finalização da Venda": the seller and the payment lines of a customer sale, settled before the
// order is saved. The rules are PaymentEntry's; the dialog only collects and shows.
//
//   orders::TFrmFat dlg(ctx, this);
//   dlg.vDtEmissao = orderDate;
//   dlg.Configura(fpg, party, st, sinal, saleValue, parc, nsite, seller, ndocto, compl);
//   if (ctx.session().RotImpNFe ? dlg.BtnOKClick(), dlg.result() == QDialog::Accepted
//                               : dlg.exec() == QDialog::Accepted) {
//       payments = dlg.payment().lines();  seller = dlg.seller();  change = dlg.vlTroco();
//   }
//
// Cancel ("&Sair") means no payment. receiptConfirmation is asked before closing a payment taken at
// the counter (cash, cheque, card); it asks "Recebimento do Pedido" unless a caller replaces it.

#include "core/forms/FrmPerg.h"
#include "orders/PaymentEntry.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QCheckBox;
class QPushButton;

namespace zc::core {
class DateEdit;
class MoneyEdit;
class SellerLookup;
class CodeTableLookup;
}

namespace zc::orders {

class TFrmFat : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmFat(core::AppContext& ctx, QWidget* parent = nullptr);

    QDate vDtEmissao;

    void Configura(const QString& fpg, const QString& party, Money st, Money sinal, Money saleValue, int parc,
                   int nsite = 0, const QString& seller = QString(), const QString& webNdocto = QString(),
                   const QString& webCompl = QString());
    PaymentEntry& payment() { return m_pay; }
    Money vlTroco() const { return m_pay.change(); }
    QString seller() const;
    QDate firstDate() const;   // the first payment line's date

    std::function<bool(ReceiptKind)> receiptConfirmation;

    QLabel *LblValor, *LblPg, *LbComiss;
    core::SellerLookup* EdtVendedor;
    core::MoneyEdit* CEComissao;
    QStackedWidget* Pages;
    QWidget *pg1, *PgOutros, *Reais;
    // pg1
    QLabel *LblNdocto, *LblCompl;
    QLineEdit *EdtNDocto, *EdtCompl;
    core::DateEdit* EdtVencto;
    core::MoneyEdit* EdtValor;
    QSpinBox* EdtDias;
    core::CodeTableLookup* EdtBco;
    QCheckBox* CBParcUnica;
    core::MoneyEdit* DescParcUnica;
    // PgOutros
    QTableWidget* Grid;
    QWidget* PnIncluir;
    QComboBox* FpgOu;
    QSpinBox* DBParc;
    QLineEdit *NDoctoOu, *ComplOU;
    core::DateEdit* DtVenctoOu;
    core::MoneyEdit* ValorOu;
    QPushButton *BtnIncluir, *BtnExcluir;
    QLabel *LblPgOU, *LblSaldoOu, *LblTrocoOu;
    // Reais
    core::MoneyEdit* VlReais;
    QLabel* LblTroco;

    void BtnOKClick();
    void BtnIncluirClick();
    void BtnExcluirClick();
    void FpgOuChange();
    void VlReaisExit();
    void EdtDiasExit();
    void TotaisOutros();
    void LimpaOU();

private:
    void showPage();
    void fillGrid();
    void gridEdited(int row, int column);
    void fillMethods();
    void finish(const OkResult& r);
    void focusNamed(const QString& name);

    PaymentEntry m_pay;
    bool m_filling = false;
};

}  // namespace zc::orders
