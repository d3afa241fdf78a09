/*
 * Records manual stock moves as branch documents and moves the available counter in the same
 * transaction. Each entry point builds adjustment lines from livros, writeDocument prices them and
 * writes the header and lines, and OpenStockRow then applies each line's signed quantity to disp.
 * AdjustFromQuantity opens a transaction around its call to AjustaEstoque and the shelf-location
 * update.
 */
#include "stock/StockAdjustment.h"

#include "core/AppContext.h"
#include "core/CurrencyRates.h"
#include "core/PartyLookups.h"
#include "core/StockRows.h"
#include "core/UserMessageError.h"
#include "orders/StockAdjustmentDocument.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <vector>

namespace zc::stock {

namespace {

using AdjustLine = orders::AdjustmentLine;

// The header and its lines, in the caller's transaction; the header's value is the sum of the lines,
// each the quantity at the line's list price, cut to cents.
int writeDocument(core::AppContext& ctx, const QString& op, const QString& es, const QString& obs,
                  std::vector<AdjustLine> lines) {
    Money total;
    for (AdjustLine& l : lines) {
        l.prunit = l.prlista;
        // Example: a list price of 12.345 and quantity 3 give 37.035, cut to 37.03; the unit price
        // is the list price, with no discount.
        l.vlvenda = (l.prlista * int64_t(l.qtde)).truncated(2);
        total += l.vlvenda;
    }
    // The document's timestamp comes from the context clock.
    return orders::WriteBranchStockDocument(ctx, op, es, obs, total, ctx.clock().pegaDataHora(), lines);
}

}  // namespace

StockAdjustment::StockAdjustment(core::AppContext& ctx) : m_ctx(ctx) {}

int StockAdjustment::AjustaEstoque(const QString& nbook, bool entrada, int qtde, const QString& obs) {
    // A code or reason made only of blanks counts as empty.
    if (nbook.trimmed().isEmpty() || obs.trimmed().isEmpty())
        throw core::UserMessageError(QStringLiteral("Todos os campos são obrigatórios"));
    // An adjustment of nothing would only write an empty movement.
    if (qtde <= 0) throw core::UserMessageError(QStringLiteral("Informe uma quantidade maior que zero."));
    db::Connection& db = m_ctx.db();
    db::Query p(db, QStringLiteral("SELECT lv.di, lv.tpprod, lv.sellpr, lv.prcusto, lv.moeda, lv.publisher FROM livros lv "
                                   "WHERE lv.nbook = :b"));
    p.bind(QStringLiteral(":b"), nbook).exec();
    if (!p.next()) throw core::UserMessageError(QStringLiteral("Código não encontrado!"));
    AdjustLine l;
    l.nbook = nbook;
    l.di = p.str(QStringLiteral("di"));
    l.tpprod = p.str(QStringLiteral("tpprod"));
    l.qtde = qtde;
    l.prlista = p.money(QStringLiteral("sellpr"));
    l.prcusto = p.money(QStringLiteral("prcusto"));
    const QString moeda = p.str(QStringLiteral("moeda"));
    const QString publisher = p.str(QStringLiteral("publisher"));
    p.finish();
    // Prices in another currency are multiplied by its rate before being written, so a rate of 5.0
    // turns a list price of 10 into 50; an empty currency or "R$" keeps them as stored.
    if (!moeda.isEmpty() && moeda != QLatin1String("R$")) {
        const double rate = core::CurrencyRate(db, moeda);
        l.prlista = l.prlista * rate;
        l.prcusto = l.prcusto * rate;
    }
    l.shortn = core::PublisherShortName(db, publisher);

    db::Transaction tx(db);
    // "G" with "E" for an entry and "H" with "S" for an exit; the reason is stored trimmed and
    // upper-cased.
    const int nped = writeDocument(m_ctx, entrada ? QStringLiteral("G") : QStringLiteral("H"),
                                   entrada ? QStringLiteral("E") : QStringLiteral("S"), obs.trimmed().toUpper(), {l});
    // A delta on the row, never a rewrite: a sale saved meanwhile by another workstation is kept.
    core::OpenStockRow(m_ctx, nbook, m_ctx.session().vFilial, l.di, entrada ? qtde : -qtde, QStringLiteral("disp"));
    tx.commit();
    return nped;
}

int StockAdjustment::AdjustFromQuantity(const QString& nbook, int quantity, const QString& locest) {
    // Returns before any transaction is opened, so nothing is written.
    if (quantity == 0) return 0;
    db::Transaction tx(m_ctx.db());
    // A negative quantity becomes an exit of its absolute value; AjustaEstoque still refuses an
    // unknown product.
    const int nped = AjustaEstoque(nbook, quantity > 0, quantity > 0 ? quantity : -quantity, QStringLiteral("AJUSTE ESTANTE VIRTUAL"));
    if (!locest.trimmed().isEmpty())
        m_ctx.db().execute(QStringLiteral("UPDATE estoque SET locest = :l WHERE nbook = :b AND filial = :f"),
                           {{QStringLiteral(":l"), locest.trimmed()}, {QStringLiteral(":b"), nbook},
                            {QStringLiteral(":f"), m_ctx.session().vFilial}});
    tx.commit();
    return nped;
}

int StockAdjustment::ZeroNegativeStock() {
    db::Connection& db = m_ctx.db();
    const QString filial = m_ctx.session().vFilial;
    db::Transaction tx(db);
    std::vector<AdjustLine> lines;
    {
        // The rows stay locked until the commit, so the counters read are the ones brought to zero.
        db::Query q(db, QStringLiteral("SELECT est.nbook, lv.di, est.disp, lv.tpprod, lv.prcusto, lv.list, lv.publisher "
                                       "FROM estoque est JOIN livros lv ON est.nbook = lv.nbook WHERE est.disp < 0 AND "
                                       "est.filial = :f ORDER BY est.nbook%1")
                                .arg(db::DialectSql::forUpdate(db.dialect()).isEmpty() ? QString()
                                                                                      : QStringLiteral(" FOR UPDATE OF est")));
        q.bind(QStringLiteral(":f"), filial).exec();
        while (q.next()) {
            AdjustLine l;
            l.nbook = q.str(QStringLiteral("nbook"));
            l.di = q.str(QStringLiteral("di"));
            l.tpprod = q.str(QStringLiteral("tpprod"));
            // The negated counter is the entry quantity: disp -4 gives qtde 4, which brings the
            // counter to 0 once applied.
            l.qtde = -q.toInt(QStringLiteral("disp"));
            // These lines take their list price from lv.list, not sellpr as AjustaEstoque does,
            // and no currency conversion is applied.
            l.prlista = q.money(QStringLiteral("list"));
            l.prcusto = q.money(QStringLiteral("prcusto"));
            // Holds the publisher name until the query's scope closes; the short-name lookups run
            // after it, at the next loop.
            l.shortn = q.str(QStringLiteral("publisher"));
            lines.push_back(l);
        }
    }
    // With no negative counters the transaction is never committed and no document is written.
    if (lines.empty()) return 0;
    for (AdjustLine& l : lines) l.shortn = core::PublisherShortName(db, l.shortn);
    // One "B" entry document carries every line.
    const int nped = writeDocument(m_ctx, QStringLiteral("B"), QStringLiteral("E"), kNegativeAdjustmentNote, lines);
    for (const AdjustLine& l : lines) core::OpenStockRow(m_ctx, l.nbook, filial, l.di, l.qtde, QStringLiteral("disp"));
    tx.commit();
    return nped;
}

}  // namespace zc::stock
