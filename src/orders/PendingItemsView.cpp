/*
 * Reads the lines of one pending document from its line table, each joined to the session branch's
 * stock row and to the product catalogue, and turns every row into a view line with its state,
 * written-off quantity, discount and sale value. For supply-edition quotes it also works out what
 * the branch can serve net of the queue ahead, what is separated and what is still to separate.
 * The document's counters come from separate sums over the whole table after the row loop.
 * PendingViewSummary copies the loaded lines, in order, into follow-up rows.
 */
#include "orders/PendingItemsView.h"

#include "core/AppContext.h"
#include "core/ProductChecks.h"
#include "core/ProductLookups.h"
#include "core/ServerClock.h"
#include "platform/db/Query.h"

#include <stdexcept>

namespace zc::orders {

namespace {

// The line tables a pending document can have; the name goes into statement text.
QString pendingLineTable(const QString& name) {
    // The trimmed, lower-cased name is what is returned, so "ORC" or " Pedfor " become "orc" and
    // "pedfor"; any other name throws before it reaches statement text.
    const QString t = name.trimmed().toLower();
    if (t == QLatin1String("orc") || t == QLatin1String("reserva") || t == QLatin1String("pedfor") || t == QLatin1String("pedfil"))
        return t;
    throw std::invalid_argument("tabela de itens desconhecida");
}

}  // namespace

QString PendingLineState(const QString& baixa) {
    const QString b = baixa.trimmed();
    if (b.isEmpty()) return {};
    // "0" is shown as "C". Any code not listed here shows as "F", so a stored "5" or "6" reads
    // "F".
    if (b == QLatin1String("C") || b == QLatin1String("0")) return QStringLiteral("C");
    if (b == QLatin1String("E") || b == QLatin1String("R") || b == QLatin1String("P")) return b;
    return QStringLiteral("F");
}

PendingView LoadPendingView(core::AppContext& ctx, const QString& table, int nped, bool supplyQuote, const QDateTime& dtAutoriza) {
    const QString t = pendingLineTable(table);
    // Separation needs both the flag and the orc table: supplyQuote with "reserva" loads plain
    // lines.
    const bool withSep = supplyQuote && t == QLatin1String("orc");
    db::Connection& db = ctx.db();
    const QString& filial = ctx.session().vFilial;
    const core::DescriptionSettings ds = core::ReadDescriptionSettings(ctx);
    const db::Params np{{QStringLiteral(":n"), nped}};
    PendingView v;
    db::Query q(db, QStringLiteral("SELECT orc.*, est.disp AS est_disp, est.dp AS est_dp, lv.author, lv.title, lv.edition, lv.ano, "
                                   "lv.isbn1 FROM %1 orc LEFT JOIN estoque est ON (orc.nbook = est.nbook AND est.filial = :f) "
                                   "LEFT JOIN livros lv ON lv.nbook = orc.nbook WHERE orc.nped = :n ORDER BY orc.nreg")
                        .arg(t));
    q.bind({{QStringLiteral(":f"), filial}, {QStringLiteral(":n"), nped}}).exec();
    QDateTime when = dtAutoriza;
    // A dtAutoriza that is invalid, or dated 1900 or earlier, counts as unset, and the server's
    // current time becomes the queue cutoff.
    if (withSep && !(when.isValid() && when.date().year() > 1900)) when = ctx.clock().pegaDataHora();
    while (q.next()) {
        PendingViewLine l;
        l.nreg = q.toInt(QStringLiteral("nreg"));
        l.nbook = q.str(QStringLiteral("nbook"));
        l.filial = q.str(QStringLiteral("filial")).trimmed();
        l.shortn = q.str(QStringLiteral("shortn"));
        l.qtde = q.toInt(QStringLiteral("qtde"));
        l.prlista = q.money(QStringLiteral("prlista"));
        l.prunit = q.money(QStringLiteral("prunit"));
        l.titulo = core::ProductDisplayLine(ds, q.str(QStringLiteral("author")), q.str(QStringLiteral("title")),
                                            q.str(QStringLiteral("edition")), q.str(QStringLiteral("ano")));
        l.isbn = q.str(QStringLiteral("isbn1"));
        // A line without a list price has no discount to show.
        l.desconto = l.prlista > Money() ? (l.prlista - l.prunit).toDouble() / l.prlista.toDouble() * 100 : 0;
        l.vlvenda = (l.prunit * int64_t(l.qtde)).rounded(2);
        const QString baixa = q.str(QStringLiteral("baixa")).trimmed();
        // Lines in state C or E count as wholly written off, whatever qtbaixa holds.
        l.qtbaixa = baixa == QLatin1String("C") || baixa == QLatin1String("E") ? l.qtde : q.toInt(QStringLiteral("qtbaixa"));
        l.st = PendingLineState(baixa);
        if (withSep) {
            int ahead = core::PendingQtyAheadOfOrder(ctx, l.nbook, nped, when);
            // Adds what earlier lines of this same document hold reserved and not yet written off
            // for the same product in this branch, so two lines of one product do not both claim
            // the same stock.
            ahead += db.scalar(QStringLiteral("SELECT SUM(qtde - qtbaixa) FROM orc WHERE nreg < :r AND nped = :n AND nbook = :b "
                                              "AND baixa = 'R' AND filial = :f"),
                               {{QStringLiteral(":r"), l.nreg}, {QStringLiteral(":n"), nped}, {QStringLiteral(":b"), l.nbook},
                                {QStringLiteral(":f"), filial}})
                         .toInt();
            // Example: disp 10 plus dp 2 minus 5 ahead gives 7; a negative result is clamped to 0.
            l.disp = std::max(0, q.toInt(QStringLiteral("est_disp")) + q.toInt(QStringLiteral("est_dp")) - ahead);
            l.sep = q.toInt(QStringLiteral("qtsep"));
            const int rest = l.qtde - l.qtbaixa - l.sep;
            // Still to separate is the smaller of what can be served and what is left. Example:
            // qtde 8, qtbaixa 2, sep 3 leave 3; with disp 7, asep is 3.
            l.asep = l.disp < rest ? l.disp : rest;
            // In supply mode the quantity total counts separated units, otherwise ordered units.
            v.totals.qtde += l.sep;
            v.totals.asep += l.asep;
        } else {
            v.totals.qtde += l.qtde;
        }
        v.lines.push_back(l);
    }
    auto sum = [&](const QString& where) {
        return db.scalar(QStringLiteral("SELECT SUM(qtde) FROM %1 WHERE nped = :n AND %2").arg(t, where), np).toInt();
    };
    // These sums cover every line of the document in the table, not only the rows read above.
    v.totals.nat = sum(QStringLiteral("baixa IN ('C', 'E', '0')"));
    v.totals.reservado = sum(QStringLiteral("baixa = 'R'"));
    v.totals.faturado = sum(QStringLiteral("baixa IN ('F', '6', '5')"));
    v.totals.total = Money::fromVariant(db.scalar(QStringLiteral("SELECT SUM(prunit * qtde) FROM %1 WHERE nped = :n").arg(t), np)).rounded(2);
    return v;
}

// Keeps the order of the view's lines and leaves out separation, discount and sale value.
std::vector<FollowUpSummaryRow> PendingViewSummary(const PendingView& v) {
    std::vector<FollowUpSummaryRow> rows;
    for (const PendingViewLine& l : v.lines) {
        FollowUpSummaryRow r;
        r.nbook = l.nbook;
        r.titulo = l.titulo;
        r.shortn = l.shortn;
        r.isbn = l.isbn;
        r.st = l.st;
        r.qtde = l.qtde;
        r.qtbaixa = l.qtbaixa;
        r.prlista = l.prlista;
        r.prunit = l.prunit;
        rows.push_back(r);
    }
    return rows;
}

}  // namespace zc::orders
