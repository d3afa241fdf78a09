/*
 * Replaces one product code with another in the open lines of four pending-line tables, optionally
 * repricing them, and rebuilds the per-branch reservation and on-order counters in estoque from
 * those lines. SubstituteProduct drives the change inside one transaction. It reads the new
 * product's price, walks kSubstTables in order, calls RebuildOrderCounters for both codes and
 * writes a user log entry before it commits. SearchSubstitutionCandidates is read-only and finds
 * products to offer for replacement by code, ISBN, or author and title.
 */
#include "orders/ProductSubstitution.h"

#include "core/Edition.h"
#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/CurrencyRates.h"
#include "core/OperationLogs.h"
#include "core/StockRows.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QMap>
#include <QSet>
#include <stdexcept>

namespace zc::orders {

namespace {

// Pairs a line table with the flag that selects its open-line rule and, when repricing, the join
// to ctrped that excludes web-shop quotes.
struct SubstLineTable {
    const char* table;
    bool quote;   // orc: open means baixa "R"
};

// The tables are processed in this order, and substCount maps each name to its result counter.
const SubstLineTable kSubstTables[] = {
    {"reserva", false},
    {"orc", true},
    {"pedfor", false},
    {"pedfil", false},
};

// The open-line condition of a line table, qualified by its name.
QString substOpenCondition(const QString& t, bool quote) {
    // Both conditions also require that no quantity has been settled yet (qtbaixa 0 or null); a
    // quote line is open when authorised, the other tables when baixa is empty.
    if (quote) return QStringLiteral("%1.baixa = 'R' AND COALESCE(%1.qtbaixa, 0) = 0").arg(t);
    return QStringLiteral("(%1.baixa IS NULL OR %1.baixa = '') AND COALESCE(%1.qtbaixa, 0) = 0").arg(t);
}

int& substCount(SubstitutionResult& r, const QString& table) {
    if (table == QLatin1String("reserva")) return r.reservations;
    if (table == QLatin1String("orc")) return r.quotes;
    if (table == QLatin1String("pedfor")) return r.supplierLines;
    // Any name other than the first three counts as a branch-order line, which in kSubstTables is
    // only pedfil.
    return r.branchLines;
}

struct SubstPricedLine {
    int nreg = 0, nped = 0, qtde = 0;
    Money prunit, prlista;
};

// Reprices the open lines of one table; returns the number of lines changed.
int substWithNewPrice(db::Connection& db, const QString& t, bool quote, const QString& oldNbook,
                      const QString& newNbook, Money price) {
    // The join and the nsite filter below are added only for the quote table, so web-shop quotes
    // keep their old product when repricing.
    QString sql = QStringLiteral("SELECT %1.nreg, %1.nped, %1.qtde, %1.prunit, %1.prlista FROM %1").arg(t);
    if (quote) sql += QStringLiteral(" INNER JOIN ctrped ON ctrped.nped = orc.nped");
    sql += QStringLiteral(" WHERE %1.nbook = :old AND %2").arg(t, substOpenCondition(t, quote));
    if (quote) sql += QStringLiteral(" AND COALESCE(ctrped.nsite, 0) = 0");
    QList<SubstPricedLine> lines;
    db::Query q(db, sql);
    q.bind(QStringLiteral(":old"), oldNbook).exec();
    // All matching rows are read into a list before any UPDATE is executed.
    while (q.next()) {
        SubstPricedLine l;
        l.nreg = q.toInt(QStringLiteral("nreg"));
        l.nped = q.toInt(QStringLiteral("nped"));
        l.qtde = q.toInt(QStringLiteral("qtde"));
        l.prunit = q.money(QStringLiteral("prunit"));
        l.prlista = q.money(QStringLiteral("prlista"));
        lines << l;
    }
    db::Query repriced(db, QStringLiteral("UPDATE %1 SET nbook = :new, prunit = :pu, prlista = :pl, vlvenda = :vl "
                                          "WHERE nreg = :r").arg(t));
    db::Query moved(db, QStringLiteral("UPDATE %1 SET nbook = :new WHERE nreg = :r").arg(t));
    QSet<int> orders;
    for (const SubstPricedLine& l : lines) {
        if (l.prlista.isZero()) {
            // No list price, no discount ratio: the line keeps its prices.
            moved.bind({{QStringLiteral(":new"), newNbook}, {QStringLiteral(":r"), l.nreg}}).exec();
            continue;
        }
        // Example: new price 60, line unit 40, list 50 and quantity 3 give unit 60 x 0.8 = 48,
        // list 60 and vlvenda 144.
        const Money unit = price * l.prunit.ratio(l.prlista);
        repriced
            .bind({{QStringLiteral(":new"), newNbook},
                   {QStringLiteral(":pu"), QVariant::fromValue(unit)},
                   {QStringLiteral(":pl"), QVariant::fromValue(price)},
                   {QStringLiteral(":vl"), QVariant::fromValue(unit * int64_t(l.qtde))},
                   {QStringLiteral(":r"), l.nreg}})
            .exec();
        // Only repriced lines mark their order for a new total; lines that were only moved leave
        // vlped as it was.
        orders.insert(l.nped);
    }
    // vlped is set to the sum of prunit x qtde over every line of the order in this table, whether
    // open or not.
    db::Query value(db, QStringLiteral("UPDATE ctrped SET vlped = (SELECT COALESCE(SUM(%1.prunit * %1.qtde), 0) "
                                       "FROM %1 WHERE %1.nped = :n) WHERE nped = :n2").arg(t));
    for (int n : orders) value.bind({{QStringLiteral(":n"), n}, {QStringLiteral(":n2"), n}}).exec();
    // The count includes both repriced and moved lines.
    return int(lines.size());
}

// Adds the per-branch sums of qtde - qtbaixa of a grouped query to the map.
void substAddSums(db::Connection& db, const QString& sql, const QString& nbook, QMap<QString, int>& into) {
    db::Query q(db, sql);
    q.bind(QStringLiteral(":nbook"), nbook).exec();
    // Rows with an empty branch key are ignored, and sums for the same branch from several queries
    // add up in the map.
    while (q.next()) {
        const QString b = q.value(0).toString();
        if (b.isEmpty()) continue;
        into[b] += q.value(1).toInt();
    }
}

}  // namespace

void RebuildOrderCounters(core::AppContext& ctx, const QString& nbook) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    const QString qty = QStringLiteral("SUM(COALESCE(%1.qtde, 0) - COALESCE(%1.qtbaixa, 0))");
    const QString emptyBaixa = QStringLiteral("(%1.baixa IS NULL OR %1.baixa = '')");
    // The five grouped sums below fill two maps keyed by branch, one for reserved quantities and
    // one for on-order quantities.
    QMap<QString, int> reserved, onOrder;
    substAddSums(db,
                 QStringLiteral("SELECT ctrped.filial, %1 FROM ctrped INNER JOIN reserva ON ctrped.nped = reserva.nped "
                                "WHERE reserva.nbook = :nbook AND %2 AND ctrped.env = 'E' GROUP BY ctrped.filial")
                     .arg(qty.arg(QStringLiteral("reserva")), emptyBaixa.arg(QStringLiteral("reserva"))),
                 nbook, reserved);
    // Authorised quote lines count as reserved whatever the order's sending status.
    substAddSums(db,
                 QStringLiteral("SELECT ctrped.filial, %1 FROM ctrped INNER JOIN orc ON ctrped.nped = orc.nped "
                                "WHERE orc.nbook = :nbook AND orc.baixa = 'R' GROUP BY ctrped.filial")
                     .arg(qty.arg(QStringLiteral("orc"))),
                 nbook, reserved);
    // Branch-order lines are reserved at the branch in ctrped.cliforn; the last query counts them
    // as on order at ctrped.filial, where transferred lines ('T') also count.
    substAddSums(db,
                 QStringLiteral("SELECT ctrped.cliforn, %1 FROM ctrped INNER JOIN pedfil ON ctrped.nped = pedfil.nped "
                                "WHERE pedfil.nbook = :nbook AND %2 AND ctrped.env = 'E' GROUP BY ctrped.cliforn")
                     .arg(qty.arg(QStringLiteral("pedfil")), emptyBaixa.arg(QStringLiteral("pedfil"))),
                 nbook, reserved);
    substAddSums(db,
                 QStringLiteral("SELECT ctrped.filial, %1 FROM ctrped INNER JOIN pedfor ON ctrped.nped = pedfor.nped "
                                "WHERE pedfor.nbook = :nbook AND %2 AND ctrped.env = 'E' GROUP BY ctrped.filial")
                     .arg(qty.arg(QStringLiteral("pedfor")), emptyBaixa.arg(QStringLiteral("pedfor"))),
                 nbook, onOrder);
    substAddSums(db,
                 QStringLiteral("SELECT ctrped.filial, %1 FROM ctrped INNER JOIN pedfil ON ctrped.nped = pedfil.nped "
                                "WHERE pedfil.nbook = :nbook AND (%2 OR pedfil.baixa = 'T') AND ctrped.env = 'E' "
                                "GROUP BY ctrped.filial")
                     .arg(qty.arg(QStringLiteral("pedfil")), emptyBaixa.arg(QStringLiteral("pedfil"))),
                 nbook, onOrder);

    // Every branch that has a row or now needs one.
    QSet<QString> branches;
    {
        db::Query rows(db, QStringLiteral("SELECT filial FROM estoque WHERE nbook = :nbook"));
        rows.bind(QStringLiteral(":nbook"), nbook).exec();
        while (rows.next()) branches.insert(rows.value(0).toString());
    }
    const QString di = db.scalar(QStringLiteral("SELECT di FROM livros WHERE nbook = :nbook"),
                                 {{QStringLiteral(":nbook"), nbook}})
                           .toString();
    const QStringList portals = core::StockPortalColumns(ctx, false);
    QSet<QString> needed;
    // A branch needs a stock row when either of its sums is nonzero, and negative sums count here.
    for (auto it = reserved.cbegin(); it != reserved.cend(); ++it) if (it.value() != 0) needed.insert(it.key());
    for (auto it = onOrder.cbegin(); it != onOrder.cend(); ++it) if (it.value() != 0) needed.insert(it.key());
    for (const QString& b : needed) {
        if (branches.contains(b)) continue;
        // Missing rows are opened with zero quantity so that the update below has a row to write
        // to.
        core::OpenStockRow(ctx, nbook, b, di, 0, QString(), portals);
        branches.insert(b);
    }
    db::Query set(db, QStringLiteral("UPDATE estoque SET reserva = :r, qtped = :q WHERE nbook = :nbook AND filial = :b"));
    for (const QString& b : branches) {
        // Negative sums are written as 0, and branches with a stock row but no open lines get 0
        // from the maps' default. Example: reservation lines of 5 with 2 settled, plus one
        // authorised quote line of 1, give reserva 4.
        set.bind({{QStringLiteral(":r"), std::max(0, reserved.value(b))},
                  {QStringLiteral(":q"), std::max(0, onOrder.value(b))},
                  {QStringLiteral(":nbook"), nbook},
                  {QStringLiteral(":b"), b}})
            .exec();
    }
    // The product's rows are stamped once, and only when at least one branch row exists.
    if (!branches.isEmpty()) core::TouchStockRow(ctx, nbook, QString(), portals);
    tx.commit();
}

SubstitutionResult SubstituteProduct(core::AppContext& ctx, const SubstitutionRequest& request) {
    const QString oldNbook = request.oldNbook.trimmed();
    const QString newNbook = request.newNbook.trimmed();
    // Codes are compared after trimming, so " X" and "X" count as the same product.
    if (oldNbook.isEmpty() || newNbook.isEmpty()) throw std::invalid_argument("both products are required");
    if (oldNbook == newNbook) throw std::invalid_argument("the product cannot replace itself");
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    db::Query product(db, QStringLiteral("SELECT moeda, sellpr FROM livros WHERE nbook = :nbook"));
    product.bind(QStringLiteral(":nbook"), newNbook).exec();
    if (!product.next()) throw std::invalid_argument("the new product does not exist");
    // The new product's sellpr is converted to local currency from its moeda before any line is
    // repriced.
    const Money price = core::PriceInLocalCurrency(db, product.str(QStringLiteral("moeda")),
                                                   product.money(QStringLiteral("sellpr")));

    SubstitutionResult result;
    for (const SubstLineTable& lt : kSubstTables) {
        const QString t = QString::fromLatin1(lt.table);
        int& count = substCount(result, t);
        // Repricing returns the number of lines it read; the keep-price branch stores the row
        // count that db.execute returns.
        if (request.price == SubstitutionPrice::NewProduct) {
            count = substWithNewPrice(db, t, lt.quote, oldNbook, newNbook, price);
        } else {
            // Keeping the price applies no nsite filter, so web-shop quote lines change product
            // too.
            count = db.execute(QStringLiteral("UPDATE %1 SET nbook = :new WHERE %1.nbook = :old AND %2")
                                   .arg(t, substOpenCondition(t, lt.quote)),
                               {{QStringLiteral(":new"), newNbook}, {QStringLiteral(":old"), oldNbook}});
        }
    }
    // Both codes are rebuilt: in every branch, the old code loses the moved quantities and the new
    // code gains them.
    RebuildOrderCounters(ctx, oldNbook);
    RebuildOrderCounters(ctx, newNbook);
    // The log entry records the party, the old code, the new code and the total number of changed
    // lines.
    core::WriteUserLog(ctx, kUserLogSubstLv, request.cliforn, oldNbook,
                       QStringLiteral("Por %1: %2 linhas").arg(newNbook).arg(result.total()), 0);
    tx.commit();
    return result;
}

QList<SubstitutionCandidate> SearchSubstitutionCandidates(core::AppContext& ctx, const SubstitutionSearch& search) {
    const QString code = search.code.trimmed();
    const QString author = search.author.trimmed();
    const QString title = search.title.trimmed();
    // With no search term at all, nothing is queried.
    if (code.isEmpty() && author.isEmpty() && title.isEmpty()) return {};
    // With a party, only products on its sent purchase orders (op 'P') with pedfor lines whose
    // baixa is null are searched; DISTINCT removes products that appear on several lines.
    const bool withParty = !search.cliforn.trimmed().isEmpty();
    QString sql = QStringLiteral("SELECT DISTINCT lv.nbook, lv.isbn1, lv.author, lv.title, lv.edition, lv.ano, lv.sellpr ");
    db::Params params;
    if (withParty) {
        sql += QStringLiteral("FROM ctrped INNER JOIN pedfor ON ctrped.nped = pedfor.nped "
                              "INNER JOIN livros lv ON pedfor.nbook = lv.nbook "
                              "WHERE ctrped.cliforn = :cf AND ctrped.op = 'P' AND ctrped.env = 'E' "
                              "AND pedfor.baixa IS NULL AND ");
        params.push_back({QStringLiteral(":cf"), search.cliforn.trimmed()});
    } else {
        sql += QStringLiteral("FROM livros lv WHERE ");
    }
    // Without a code, author and title are combined with AND; at least one of them is set here, so
    // the WHERE clause is never left empty.
    if (code.isEmpty()) {
        QStringList parts;
        if (!author.isEmpty()) {
            // The author matches as a prefix of author or anywhere in autor.
            parts << QStringLiteral("(lv.author LIKE :a1 OR lv.autor LIKE :a2)");
            params.push_back({QStringLiteral(":a1"), author + QLatin1Char('%')});
            params.push_back({QStringLiteral(":a2"), QLatin1Char('%') + author + QLatin1Char('%')});
        }
        if (!title.isEmpty()) {
            parts << QStringLiteral("lv.title LIKE :t");
            params.push_back({QStringLiteral(":t"), title + QLatin1Char('%')});
        }
        sql += parts.join(QStringLiteral(" AND "));
    } else if (code.size() > 6) {
        QString alternative = code;
        try {
            // A 13-character code passes its characters 4 to 12 to CompleteIsbn10; any other code
            // longer than 6 characters is prefixed with "978" and passed to CompleteEan13.
            alternative = code.size() == 13 ? core::CompleteIsbn10(code.mid(3, 9))
                                            : core::CompleteEan13(QStringLiteral("978") + code);
        } catch (const std::invalid_argument&) {
            alternative = code;   // not a number: only the code as typed
        }
        sql += QStringLiteral("(lv.isbn1 = :c OR lv.isbn1 = :alt)");
        params.push_back({QStringLiteral(":c"), code});
        params.push_back({QStringLiteral(":alt"), alternative});
    } else {
        // Codes of up to 6 characters are matched exactly against the product number.
        sql += QStringLiteral("lv.nbook = :c");
        params.push_back({QStringLiteral(":c"), code});
    }
    sql += core::Edition(ctx.session().vSfw).is(core::EditionId::Tamblor) ? QStringLiteral(" ORDER BY lv.title")
                                                          : QStringLiteral(" ORDER BY lv.author, lv.title");
    QList<SubstitutionCandidate> out;
    db::Query q(ctx.db(), sql);
    q.bind(params).exec();
    while (q.next()) {
        SubstitutionCandidate c;
        c.nbook = q.str(QStringLiteral("nbook"));
        c.isbn1 = q.str(QStringLiteral("isbn1"));
        c.author = q.str(QStringLiteral("author"));
        c.title = q.str(QStringLiteral("title"));
        c.edition = q.str(QStringLiteral("edition"));
        c.ano = q.str(QStringLiteral("ano"));
        c.sellpr = q.money(QStringLiteral("sellpr"));
        out << c;
    }
    return out;
}

}  // namespace zc::orders
