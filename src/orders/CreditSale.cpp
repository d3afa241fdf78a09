/*
 * Lookups for the credit-sale form and the save itself. SaveCreditSale opens a transaction and
 * runs OrderSaver::SaveOrder as a sale (op "N", lines in movcli). Unless the order came from the
 * app, it posts the order's cash entry from the saved header. It then writes the credit-sale
 * columns of ctr and commits. Any false return happens before the commit and leaves nped at 0.
 */
#include "orders/CreditSale.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "orders/OrderSave.h"
#include "orders/PaymentInstalments.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::orders {

namespace {

const QString kSqlByDocument = QStringLiteral("SELECT codigo FROM cliforn WHERE tipo = 'C' AND cgc = :d");
const QString kSqlInstitutions = QStringLiteral(
    "SELECT codigo, nome FROM cliforn WHERE tipo = 'C' AND tipo_cli = 'I' AND vendedor = :v ORDER BY nome");
const QString kSqlCollection = QStringLiteral("SELECT COUNT(*) FROM movfin WHERE cobranca = 1 AND cliforn = :c");
const QString kSqlCreditColumns = QStringLiteral(
    "UPDATE ctr SET dt_docto = :dt, comissao = :com, instituicao = :inst, cpfcnpj = :doc, narq = :kit WHERE nped = :n");

}  // namespace

// Nothing when no customer has this document or its code is null; digits are compared to cgc
// exactly as given.
std::optional<QString> CustomerByDocument(core::AppContext& ctx, const QString& digits) {
    const QVariant v = ctx.db().scalar(kSqlByDocument, {{QStringLiteral(":d"), digits}});
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toString().trimmed();
}

// Only customers marked as institutions (tipo_cli 'I') that belong to the seller, ordered by name.
QList<QPair<QString, QString>> SellerInstitutions(core::AppContext& ctx, const QString& seller) {
    QList<QPair<QString, QString>> out;
    db::Query q(ctx.db(), kSqlInstitutions);
    q.bind(QStringLiteral(":v"), seller).exec();
    while (q.next()) out.append({q.str(QStringLiteral("codigo")).trimmed(), q.str(QStringLiteral("nome")).trimmed()});
    return out;
}

// True when any movfin row of the customer is flagged for collection.
bool CustomerInCollection(core::AppContext& ctx, const QString& customer) {
    return ctx.db().scalar(kSqlCollection, {{QStringLiteral(":c"), customer}}).toInt() > 0;
}

bool SaveCreditSale(core::AppContext& ctx, core::Interaction& ui, OrderEngine& engine, const core::AxPgto& payments,
                    const QString& cfop, const CreditSaleData& data, int& nped) {
    // Reset first, so every failing path leaves the caller with 0.
    nped = 0;
    db::Connection& db = ctx.db();
    // The pipeline nests in this transaction, so the cash entry and the header columns stand or fall with it.
    db::Transaction tx(db);
    OrderSaver saver(ctx, ui);
    SaveOrderArgs args;
    args.op = QStringLiteral("N");
    args.cfop = cfop;
    args.natop = QStringLiteral("VENDA DE MERCADORIA");
    args.lineTable = QStringLiteral("movcli");
    args.lateLink = true;
    if (!saver.SaveOrder(engine, payments, args)) return false;
    const AuxCtr& h = engine.header();
    // App orders skip the cash entry. The finance data comes from the header as SaveOrder left it,
    // under the number it assigned.
    if (!data.appOrder) {
        OrderFinance f;
        f.nped = saver.vNPED;
        f.nsite = h.NSITE;
        f.party = h.CLIFORN;
        f.total = h.TOTALNF;
        f.partyKind = QStringLiteral("C");
        f.op = QStringLiteral("N");
        f.orderFpg = h.FPG;
        f.serie = h.SERIE;
        f.tpnf = h.TPNF;
        f.postingDate = ctx.clock().pegaData();
        if (!PostOrderCashEntry(ctx, f)) {
            ui.inform(QStringLiteral("Atenção!"), QStringLiteral("Não foi possível gravar o caixa do pedido"),
                      core::Interaction::Icon::Error);
            return false;
        }
    }
    // Written after the pipeline because it needs the number SaveOrder assigned (saver.vNPED).
    db.execute(kSqlCreditColumns, {{QStringLiteral(":dt"), QDateTime(data.dtDocto, QTime())},
                                   {QStringLiteral(":com"), data.comissao},
                                   {QStringLiteral(":inst"), data.instituicao},
                                   {QStringLiteral(":doc"), data.cpfcnpj},
                                   {QStringLiteral(":kit"), data.kit},
                                   {QStringLiteral(":n"), saver.vNPED}});
    tx.commit();
    // Set only after the commit, so a nonzero nped means the sale is stored.
    nped = saver.vNPED;
    return true;
}

}  // namespace zc::orders
