#pragma once
// "Visualização de NF/Pedido": everything known about one stored order or note (party, note, summary
// text, lines, note totals), printed again as the order report, written to a spreadsheet, or sent
// by e-mail with the order's lines.

#include "orders/forms/StoredOrderQuery.h"
#include "platform/net/SmtpClient.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zc::core {
class AppContext;
class QueryGrid;
}

namespace zc::orders {

class TFrmVisPed : public QDialog {
    Q_OBJECT
public:
    TFrmVisPed(core::AppContext& ctx, StoredDocumentView view, QWidget* parent = nullptr);

    // Appends the reprint note to the memo and previews the order report.
    void BtnImpClick();
    void BtnPlanilhaClick();
    void BtnEmailClick();

    // The file the spreadsheet goes to; empty: cancelled (a save dialog unless replaced).
    std::function<QString(QWidget*)> askSheetFile;
    std::function<net::MailAccount()> mailAccount;

    const StoredDocumentView& view() const { return m_view; }

    QLabel *LblCliente, *LblEndereco, *LblContato, *LblCGC, *TitEntrega, *LblEntrega, *lblOP, *LblNPed, *lblData, *LblHora;
    QLabel *LblNF, *LblSerie, *LblTpnf, *LblEmissao, *LblNatOp, *LblStatusNF, *TitDtdocto, *Lbldtdocto;
    QLabel *TBaseICMS, *TICMS, *TBaseST, *TST, *TQtde, *TProd, *TFrete, *TSeg, *TDesconto, *TOutros, *TIPI, *TNF;
    QPlainTextEdit* Memo;
    core::QueryGrid* DBGrid1;
    QPushButton *BtnImp, *BtnEmail, *BtnPlanilha, *BtnSair;

private:
    core::AppContext& m_ctx;
    StoredDocumentView m_view;
};

}  // namespace zc::orders
