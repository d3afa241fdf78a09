/*
 * Builds the event label screen on top of the generic label form. The constructor swaps the start
 * date for an event lookup, and documents() supplies the rows the base form lists: the event's
 * shipments (op 'E') in the session's branch. TFrmExpCgr reuses that same list but rewires the
 * main button and the double click. The chosen shipment is then packed into an ExchangeDocument
 * and handed to the file routine screen instead of printing labels.
 */
#include "events/forms/FrmEtiqEv.h"

#include "core/AppContext.h"
#include "events/forms/FrmRotEmail.h"
#include "core/widgets/Lookups.h"
#include "parties/forms/CustomerLookup.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace zc::events {

TFrmEtiqEv::TFrmEtiqEv(core::AppContext& ctx, QWidget* parent) : labels::TFrmCEtiqf(ctx, parent) {
    setObjectName(QStringLiteral("FrmEtiqEv"));
    setWindowTitle(QStringLiteral("Congresso/Eventos"));
    LblProcesso = new QLabel(QStringLiteral("Impressão de Etiquetas"), this);
    LblProcesso->setObjectName(QStringLiteral("LblProcesso"));
    DBForn = new parties::CustomerLookup(ctx, this);
    DBForn->setObjectName(QStringLiteral("DBForn"));
    DBForn->codeEdit()->setToolTip(QStringLiteral("Digite o código do Congresso/Evento"));
    DBForn->searchButton()->setText(QStringLiteral("&C"));
    DBForn->searchButton()->setToolTip(QStringLiteral("Selecione o Congresso/Evento"));
    // The event takes the place of the start date.
    LblData->hide();
    EdtData->hide();
    // The process caption spans columns 0 to 2 of row 1, while the event caption and lookup sit on
    // row 0 in columns 3 and 4. The stretch moves to column 4 so the lookup takes the spare width.
    TopRow->addWidget(LblProcesso, 1, 0, 1, 3);
    TopRow->addWidget(new QLabel(QStringLiteral("Congresso/Evento:"), this), 0, 3);
    TopRow->addWidget(DBForn, 0, 4);
    TopRow->setColumnStretch(3, 0);
    TopRow->setColumnStretch(4, 1);
    setPartyCaption(QStringLiteral("Congresso/Evento"));
    DBGrid1->setToolTip(QStringLiteral("Duplo clique ou tecle <ENTER> para marcar/desmarcar"));
}

// Rows come ordered by date, then by order number. The inner join only keeps shipments whose party
// exists in cliforn with tipo 'C', so a shipment to any other party type is not listed.
QList<labels::LabelDocument> TFrmEtiqEv::documents() {
    QList<labels::LabelDocument> docs;
    db::Query q(m_ctx.db(), QStringLiteral("SELECT ctr.dtped, ctr.nped, ctr.nf, ctr.es, ctr.vlped, cl.nome FROM ctr "
                                           "INNER JOIN cliforn cl ON ctr.cliforn = cl.codigo AND cl.tipo = 'C' "
                                           "WHERE ctr.cliforn = :evento AND ctr.op = 'E' AND ctr.filial = :filial "
                                           "ORDER BY ctr.dtped, ctr.nped"));
    q.bind({{QStringLiteral(":evento"), DBForn->code()}, {QStringLiteral(":filial"), m_ctx.session().vFilial}}).exec();
    while (q.next()) {
        labels::LabelDocument d;
        d.DTPED = q.date(QStringLiteral("dtped"));
        d.NPED = q.toInt(QStringLiteral("nped"));
        d.NF = q.str(QStringLiteral("nf"));
        d.ES = q.str(QStringLiteral("es"));
        d.VLPED = q.money(QStringLiteral("vlped"));
        d.nome = q.str(QStringLiteral("nome"));
        docs << d;
    }
    return docs;
}

TFrmExpCgr::TFrmExpCgr(core::AppContext& ctx, QWidget* parent) : TFrmEtiqEv(ctx, parent) {
    setObjectName(QStringLiteral("FrmExpCgr"));
    setWindowTitle(QStringLiteral("Congressos/Eventos"));
    LblProcesso->setText(QStringLiteral("Exportação de Estoque"));
    BtnImp->setText(QStringLiteral("&Arquivo"));
    BtnImp->setToolTip(QStringLiteral("Criar Arquivo de exportação"));
    // Drops every connection from BtnImp to slots of this form, including any print handler the
    // base form connected, so a click runs only the export.
    disconnect(BtnImp, nullptr, this, nullptr);
    connect(BtnImp, &QPushButton::clicked, this, &TFrmExpCgr::ExportarEstoque);
    ModCB->hide();
    DBGrid1->setToolTip(QStringLiteral("Tecle ENTER ou clique 2 vezes criar arquivo do pedido selecionado"));
}

void TFrmExpCgr::ExportarEstoque() {
    const labels::LabelDocument d = currentDocument();
    // An order number of 0 is taken as no current shipment, and nothing is written.
    if (d.NPED == 0) return;
    ExchangeDocument doc;
    doc.filial = m_ctx.session().vFilial;
    doc.nped = d.NPED;
    doc.value = d.VLPED;
    // If no ctr row matches, nf and serie keep the defaults of ExchangeDocument and the export
    // still runs.
    db::Query q(m_ctx.db(), QStringLiteral("SELECT nf, serie FROM ctr WHERE nped = :n"));
    q.bind({{QStringLiteral(":n"), d.NPED}}).exec();
    if (q.next()) {
        doc.nf = q.str(QStringLiteral("nf"));
        doc.serie = q.str(QStringLiteral("serie"));
    }
    // finish() releases this result set before DocumentItems reads the order's items from the same
    // database.
    q.finish();
    doc.items = DocumentItems(m_ctx, d.NPED);
    RunFileRoutine(m_ctx, FileRoutine::EstoqueCongresso, QStringLiteral("Estoque de Congresso"), doc, this);
}

}  // namespace zc::events
