/*
 * Prints the pre-dated cheques listing from one date-driven filter. A caller can set TipoRel,
 * vNCaixa and vNFecha before Relatorio runs; with TipoRel "Fechamento" the register and closing
 * numbers narrow the listing and the customer, seller, cheque and state criteria are ignored.
 * Relatorio validates the dates, fetches rows through ChequeRows, and sends them to the receipt
 * printer when one is configured, otherwise to a page report.
 */
#include "finance/forms/FrmCheques.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "finance/CashReceiptTexts.h"
#include "finance/CashReports.h"
#include "finance/forms/FrmRMovCx.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace zc::finance {

TFrmCheques::TFrmCheques(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent), Output(ctx) {
    setObjectName(QStringLiteral("FrmCheques"));
    setWindowTitle(QStringLiteral("Contas a Receber"));
    setToolTip(QStringLiteral("Cheques Pré datados"));
    LblProcesso->setText(QStringLiteral("Cheques Pré Datados"));
    // Dates allow empty and start cleared, so no date is preset; Relatorio treats an empty field
    // as absent.
    auto dateField = [this](const char* name) {
        auto* d = new core::DateEdit(this);
        d->setObjectName(QString::fromLatin1(name));
        d->setAllowEmpty(true);
        d->clear();
        return d;
    };
    EdtInicio = dateField("EdtInicio");
    EdtFim = dateField("EdtFim");
    DataPed = dateField("DataPed");
    DataPed->setToolTip(QStringLiteral("Digite/Selecione a data de emissão dos cheques"));
    criteria()->addRow(QStringLiteral("Período"), EdtInicio);
    criteria()->addRow(QStringLiteral("até"), EdtFim);
    criteria()->addRow(QStringLiteral("Emissão:"), DataPed);
    DBCF = new core::PartyLookup(ctx.db(), QStringLiteral("C"), this);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    criteria()->addRow(QStringLiteral("Cliente"), DBCF);
    DBVend = new core::SellerLookup(ctx.db(), this);
    DBVend->setObjectName(QStringLiteral("DBVend"));
    criteria()->addRow(QStringLiteral("Vendedor"), DBVend);
    EdtCheque = new QLineEdit(this);
    EdtCheque->setObjectName(QStringLiteral("EdtCheque"));
    criteria()->addRow(QStringLiteral("Cheque"), EdtCheque);
    EdtBaixa = new QComboBox(this);
    EdtBaixa->setObjectName(QStringLiteral("EdtBaixa"));
    EdtBaixa->addItems({QStringLiteral("Todos"), QStringLiteral("Previstos"), QStringLiteral("Realizados")});
    criteria()->addRow(QStringLiteral("Baixa"), EdtBaixa);
}

void TFrmCheques::Relatorio(bool preview) {
    ChequeFilter f;
    f.registerListing = TipoRel == QLatin1String("Fechamento");
    if (DataPed->isValid() && !DataPed->isEmpty()) f.issue = DataPed->date();
    // The end date is read only with a start date; an end date alone is ignored.
    if (EdtInicio->isValid() && !EdtInicio->isEmpty()) {
        f.from = EdtInicio->date();
        if (EdtFim->isValid() && !EdtFim->isEmpty()) f.to = EdtFim->date();
    }
    // Either the issue date or the start date is required; an issue date alone is enough.
    if (!f.issue.isValid() && !f.from.isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("É obrigatório preencher pelo menos 1 data"));
        return;
    }
    if (!f.registerListing) {
        if (DBCF->isValid()) f.customer = DBCF->code();
        if (DBVend->isValid()) f.seller = DBVend->code();
        f.cheque = EdtCheque->text().trimmed();
        f.baixa = EdtBaixa->currentIndex();
    }
    // The register and closing numbers are passed on every run, not only for the register listing.
    f.caixa = vNCaixa;
    f.nfecha = vNFecha;
    report::RowSet rows = ChequeRows(m_ctx, f);
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Não existem registros que atendem a estes critérios"));
        return;
    }
    const QString fmt = QStringLiteral("dd/MM/yyyy");
    // An issue date takes precedence over the period in the title. With a start but no end date,
    // the invalid end date prints as an empty string after " a ".
    const QString title = QStringLiteral("Relação de Cheques: ") +
                          (f.issue.isValid() ? f.issue.toString(fmt)
                                             : f.from.toString(fmt) + QStringLiteral(" a ") + f.to.toString(fmt));
    const QString subtitle = ChequeSubtitle(f.seller, vNCaixa, vNFecha);
    // The receipt printer path formats the rows as text at the printer's width and skips the page
    // report.
    if (Output.receiptPrinter()) {
        Output.receipt(this, ImpMiniCheques(Output.width(), Output.companyName(), title, subtitle, rows), preview);
        return;
    }
    auto rel = NewChequesReport(m_ctx, std::move(rows), title, subtitle);
    Output.report(this, *rel, preview);
}

}  // namespace zc::finance
