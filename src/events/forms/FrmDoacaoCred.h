#pragma once
// "Doação por Vendedor": goods a seller holds on exam given away to a customer. The user builds the
// list (search, include, change, delete, general discount), then "&Pedidos" records the return from
// the seller's exam and the donation to the customer, and "&Notas" also issues the NF-e of both.

#include "schools/SchoolLists.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace zc::core {
class AppContext;
class PartyLookup;
class QueryGrid;
class SellerLookup;
}

namespace zc::invoicing { class TFrmNFE; }

namespace zc::events {

class TFrmDoacaoCred : public QDialog {
    Q_OBJECT
public:
    // Without the invoicing service "&Notas" shows, disabled.
    explicit TFrmDoacaoCred(core::AppContext& ctx, invoicing::TFrmNFE* nfe = nullptr, QWidget* parent = nullptr);

    void BtnPesqtitClick();
    void BtnIncClick();
    void BtnAltClick();
    void BtnExcClick();
    void BtnDescClick();
    // "&Pedidos": both orders without fiscal document; closes the form when they were recorded.
    void BtnImpClick() { record(false); }
    // "&Notas": both orders recorded, then the NF-e of each issued; an order whose note could not be
    // issued is named and stays recorded without one.
    void BtnConfirmarClick() { record(true); }

    const QList<schools::ListLine>& lines() const { return m_lines; }
    const schools::ListTotals& totals() const { return m_totals; }

    QLabel *DBNped, *DBDtPed, *TLiq, *TQtde;
    core::PartyLookup* EdtCF;
    core::SellerLookup* EdtVend;
    QLineEdit *EdtCod, *EdtTit, *EdtAutor, *EdtPrUnit, *EdtDesc, *EdtQtde;
    QRadioButton *RBInicio, *RBChave;
    QPushButton *BtnPesqtit, *BtnInc, *BtnConfirmar, *BtnImp, *BtnAlt, *BtnExc, *BtnDesc, *BtnSair;
    core::QueryGrid* Grid;
    QPlainTextEdit* Memo1;

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void clearEntry();
    void showLines();
    void record(bool notas);
    core::AppContext& m_ctx;
    invoicing::TFrmNFE* m_nfe;
    QList<schools::ListLine> m_lines;
    schools::ListTotals m_totals;
    std::optional<schools::ListProduct> m_product;
    bool m_done = false;
};

}  // namespace zc::events
