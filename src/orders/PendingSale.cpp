/*
 * Copies the eligible lines of a pending quote or reservation into an order engine as new sale
 * lines. The ctrped header row is read first for the web-shop number and the price lock. Each
 * source line is then checked against the branch stock in estoque, priced and handed to
 * OrderEngine::AddItem. Stock shortfalls and followed price rises are gathered during the loop and
 * shown in at most two messages, only after every line has been processed.
 */
#include "orders/PendingSale.h"

#include "core/AppContext.h"
#include "core/CurrencyRates.h"
#include "core/Edition.h"
#include "core/Interaction.h"
#include "core/ProductLookups.h"
#include "orders/OrderEngine.h"
#include "platform/db/Query.h"

namespace zc::orders {

int IncluiVenda(core::AppContext& ctx, core::Interaction& ui, OrderEngine& order, const QString& op, PendingSaleMode mode,
                int nped) {
    db::Connection& db = ctx.db();
    const core::Session& s = ctx.session();
    int nsite = 0;
    bool travapr = false;
    {
        db::Query h(db, QStringLiteral("SELECT nsite, travapr FROM ctrped WHERE nped = :n"));
        h.bind(QStringLiteral(":n"), nped).exec();
        // A pending number with no ctrped row appends nothing and returns 0 before any line is
        // read.
        if (!h.next()) return 0;
        nsite = h.toInt(QStringLiteral("nsite"));
        travapr = db::Query::toFlag(h.value(QStringLiteral("travapr")));
    }
    // When the company's bloqndisp flag is set, short lines are collected into one list instead of
    // being asked about one by one.
    const bool blockUnavailable = db::Query::toFlag(
        db.scalar(QStringLiteral("SELECT bloqndisp FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), s.vFilial}}));
    const bool followPrices = core::Edition(s.vSfw).is(core::EditionId::Tamblor);
    // Line tables come from code only.
    const QString table = op == QLatin1String("R") ? QStringLiteral("reserva") : QStringLiteral("orc");
    // Paid mode takes only lines marked baixa 'R'; open mode takes lines whose baixa is still
    // empty or null.
    const QString eligible = mode == PendingSaleMode::Paid ? QStringLiteral("baixa = 'R'")
                                                           : QStringLiteral("(baixa IS NULL OR baixa = '')");
    db::Query q(db, QStringLiteral("SELECT nreg, nbook, qtde, prlista, prunit, di, filial, shortn FROM %1 WHERE nped = :n "
                                   "AND %2 ORDER BY nreg")
                        .arg(table, eligible));
    q.bind(QStringLiteral(":n"), nped).exec();
    QString unavailable, priceChanges;
    int added = 0;
    while (q.next()) {
        const QString nbook = q.str(QStringLiteral("nbook"));
        const int qtde = q.toInt(QStringLiteral("qtde"));
        db::Query lv(db, QStringLiteral("SELECT l.tpprod, l.prcusto, l.sellpr, l.moeda, l.author, l.title, l.edition, l.ano, "
                                        "l.isbn1, e.disp, e.dp, e.nbook AS stock FROM livros l LEFT JOIN estoque e ON "
                                        "(e.nbook = l.nbook AND e.filial = :f) WHERE l.nbook = :b"));
        lv.bind({{QStringLiteral(":f"), s.vFilial}, {QStringLiteral(":b"), nbook}}).exec();
        const bool found = lv.next();
        const QString title = found ? lv.str(QStringLiteral("title")) : QString();
        // A product is available only when it has a stock row for the session branch (stock not
        // null) and disp + dp covers the line quantity; for example, disp 2, dp 1 and qtde 4 is
        // short.
        const bool available = found && !lv.isNull(QStringLiteral("stock")) &&
                               lv.toInt(QStringLiteral("disp")) + lv.toInt(QStringLiteral("dp")) >= qtde;
        if (!available) {
            // Short lines are dropped without a message in paid mode, and so is any line whose
            // product has no livros row in either mode, so the later reads of lv always see a
            // found row.
            if (mode == PendingSaleMode::Paid || !found) continue;
            const QString line = nbook + QLatin1Char(' ') + title + QLatin1Char('\n');
            if (blockUnavailable) {
                unavailable += line;
                continue;
            }
            if (!ui.ask(QStringLiteral("Atenção!"), line + QStringLiteral("Não há estoque disponível para esta operação. Incluir?")))
                continue;
        }
        AuxPed l;
        l.NBOOK = nbook;
        l.QTDE = qtde;
        l.PRCUSTO = lv.money(QStringLiteral("prcusto"));
        const QString moeda = lv.str(QStringLiteral("moeda")).trimmed();
        // Cost prices in a currency other than reais are converted with the current rate; an empty
        // currency counts as reais.
        if (!moeda.isEmpty() && moeda != QLatin1String("R$")) l.PRCUSTO = l.PRCUSTO * core::CurrencyRate(db, moeda);
        const Money lista = q.money(QStringLiteral("prlista"));
        const Money unit = q.money(QStringLiteral("prunit"));
        const Money current = lv.money(QStringLiteral("sellpr"));
        // A rise is followed only for lines outside the web shop (nsite 0), in the Tamblor
        // edition, without the order's price lock and with a nonzero quoted list price. Example:
        // quoted list 50, unit 40 and current 60 give list 60 and unit 60 x 40/50 = 48, which
        // keeps the 20 percent discount.
        if (nsite == 0 && followPrices && !travapr && current > lista && !lista.isZero()) {
            l.PRLISTA = current;
            l.PRUNIT = current * unit.ratio(lista);
            priceChanges += nbook + QStringLiteral("  ");
        } else {
            l.PRLISTA = lista;
            l.PRUNIT = unit;
        }
        // The discount is stored as a percentage of the list price; a zero list price gives 0
        // rather than a division by zero.
        l.DESCONTO = l.PRLISTA.isZero() ? 0.0 : (l.PRLISTA - l.PRUNIT).ratio(l.PRLISTA) * 100.0;
        l.VALOR = OrderEngine::lineValue(l.PRUNIT, l.QTDE);
        const QString filial = q.str(QStringLiteral("filial")).trimmed();
        // A source line with a blank branch takes the session branch.
        l.FILIAL = filial.isEmpty() ? s.vFilial : filial;
        // OPANT and NREGANT point the sale line back at the source line it came from.
        l.OPANT = op;
        l.NREGANT = q.toInt(QStringLiteral("nreg"));
        l.DI = q.str(QStringLiteral("di"));
        l.ST = QStringLiteral("I");
        l.TPPROD = lv.str(QStringLiteral("tpprod"));
        l.TITULO = core::ProductDisplayLine(ctx, lv.str(QStringLiteral("author")), title, lv.str(QStringLiteral("edition")),
                                            lv.str(QStringLiteral("ano")));
        l.SHORTN = q.str(QStringLiteral("shortn"));
        l.ISBN = lv.str(QStringLiteral("isbn1"));
        order.AddItem(l);
        ++added;
    }
    if (!unavailable.isEmpty())
        ui.inform(QStringLiteral("Atenção!"),
                  QStringLiteral("O ítens abaixo não possuem estoque disponível para esta operação:\r") + unavailable,
                  core::Interaction::Icon::Error);
    if (!priceChanges.isEmpty())
        ui.inform(QStringLiteral("Atenção!"), QStringLiteral("Produtos com alteração de preço:\r") + priceChanges);
    return added;
}

}  // namespace zc::orders
