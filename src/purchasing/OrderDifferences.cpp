/*
 * Builds the "order versus received" differences report. It selects the `difped` lines of the
 * period, joined to their document, product and supplier, and optionally narrowed to one supplier
 * and one operation. It then copies each row and appends the texts the report prints: operation
 * name, description, both prices and discounts, the document value and the date. All numbers are
 * formatted with the Brazilian locale. `OperationCode` turns the filter's choice into the `ctr.op`
 * value.
 */
#include "purchasing/OrderDifferences.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"
#include "sales/reports/SalesSql.h"

#include <QLocale>

namespace zc::purchasing {

namespace {

// The statement ends at "WHERE ", so the period condition must come first and every other
// condition is added with " AND ". The inner joins drop any difference whose product row, or
// supplier row of tipo 'F', is missing.
const QString kDifPedSelect = QStringLiteral(
    "SELECT c.op, c.cliforn, c.dtped, c.nf, c.fpg, c.vlped, d.nreg, d.nped, d.nbook, d.qtde, d.prlista, d.prunit, "
    "d.nregant, d.prlistaped, d.prunitped, d.tipo, l.author, l.title, l.edition, f.nome "
    "FROM ctr c INNER JOIN difped d ON d.nped = c.nped "
    "INNER JOIN livros l ON l.nbook = d.nbook "
    "INNER JOIN cliforn f ON f.codigo = c.cliforn AND f.tipo = 'F' "
    "WHERE ");

// A null result, given for `Todas`, tells `OrderDifferences` to add no operation condition.
const char* OperationCode(DifPedOp op) {
    switch (op) {
    case DifPedOp::Compra: return "6";
    case DifPedOp::Consignacao: return "5";
    case DifPedOp::AcertoConsig: return "M";
    case DifPedOp::Todas: break;
    }
    return nullptr;
}

// Uses a comma for decimals and a dot for grouping, so 1234.5 with 2 decimals gives "1.234,50".
QString BrNumber(double v, int decimals) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', decimals); }

}  // namespace

// Other codes come back as they are, trimmed.
QString DifPedOperationName(const QString& op, const QString& fpg) {
    const QString o = op.trimmed();
    if (o == QLatin1String("5")) return QStringLiteral("Consignação");
    if (o == QLatin1String("M")) return QStringLiteral("Acerto Csg");
    if (o == QLatin1String("6")) return fpg.trimmed().isEmpty() ? QStringLiteral("Vale") : QStringLiteral("Compra");
    return o;
}

QString DifPedPrice(double price) { return price > 0 ? BrNumber(price, 2) : QStringLiteral("-"); }

QString DifPedDiscount(double unit, double list) {
    // An order line with a unit price but no list price has no discount to show.
    if (unit <= 0 || list <= 0) return QStringLiteral("-");
    // Unit 30 on list 40 gives (1 - 0.75) x 100 = 25, printed "25,0". A unit price above the list
    // price gives a negative discount.
    return BrNumber((1.0 - unit / list) * 100.0, 1);
}

report::RowSet OrderDifferences(core::AppContext& ctx, const DifPedFilter& f) {
    sales::SqlText s;
    s << kDifPedSelect << s.inPeriod(QStringLiteral("c.dtped"), {f.start, f.end});
    if (!f.supplier.trimmed().isEmpty()) s << QStringLiteral(" AND c.cliforn = ") << s.bind(f.supplier.trimmed());
    if (const char* op = OperationCode(f.op)) s << QStringLiteral(" AND c.op = ") << s.bind(QString::fromLatin1(op));
    s << QStringLiteral(" ORDER BY d.nped, l.title, d.nreg");
    const report::RowSet raw = report::RowSet::fromSql(ctx.db(), s.sql, s.params);

    static const QStringList kTexts{QStringLiteral("opnome"),  QStringLiteral("descricao"), QStringLiteral("precoped"),
                                    QStringLiteral("percped"), QStringLiteral("preco"),     QStringLiteral("descperc"),
                                    QStringLiteral("vlpedtxt"), QStringLiteral("dtpedtxt")};
    // The output columns are the query's own columns followed by the eight texts, in the order the
    // loop appends them.
    report::RowSet out(raw.columns() + kTexts);
    for (int r = 0; r < raw.rowCount(); ++r) {
        QVector<QVariant> v = raw.row(r);
        const auto num = [&](const char* c) { return raw.value(r, QString::fromLatin1(c)).toDouble(); };
        const auto str = [&](const char* c) { return raw.value(r, QString::fromLatin1(c)).toString().trimmed(); };
        QString descricao = str("title") + QStringLiteral(" - ") + str("author");
        // Title "Dom Casmurro", author "Assis" and edition "3" give "Dom Casmurro - Assis 3  ED".
        // With no edition the text stops after the author.
        if (!str("edition").isEmpty()) descricao += QLatin1Char(' ') + str("edition") + QStringLiteral("  ED");
        // The order of these values must match `kTexts`, or the texts land under the wrong column
        // names.
        v << DifPedOperationName(str("op"), str("fpg")) << descricao << DifPedPrice(num("prlistaped"))
          << DifPedDiscount(num("prunitped"), num("prlistaped")) << DifPedPrice(num("prlista"))
          << DifPedDiscount(num("prunit"), num("prlista")) << BrNumber(num("vlped"), 2)
          << db::Query::toDate(raw.value(r, QStringLiteral("dtped"))).toString(QStringLiteral("dd/MM/yy"));
        out.addRow(std::move(v));
    }
    return out;
}

}  // namespace zc::purchasing
