/*
 * Produces three analyses of sales at the session's branch: totals by payment method, gross margin
 * by product or publisher, and one seller's documents with signed values. Each builds its SQL in a
 * SqlText with bound parameters over ctr and its item table. The margin also adds columns computed
 * in memory, and the seller listing converts each row while reading it. The payment and margin
 * analyses make a second query for a total or for the other charges only when the first one
 * returned rows.
 */
#include "sales/reports/SalesAnalyses.h"

#include "core/AppContext.h"
#include "core/ProductLookups.h"
#include "platform/db/Query.h"
#include "platform/report/ValueFormat.h"

#include <map>

namespace zc::sales {

PaymentSales SalesByPaymentMethod(core::AppContext& ctx, const Period& p, NoteStatus status, const QString& event) {
    db::Connection& db = ctx.db();
    const QString dateCol = QStringLiteral("c.") + SalesDateColumn(db);
    const QString branch = ctx.session().vFilial;
    // Shared by both queries so the no-note filter is the same in the rows and in the total.
    const QString noNote = QStringLiteral(" AND (c.nf IS NULL OR c.nf = 0)");
    SqlText s;
    s << QStringLiteral("SELECT c.fpg, fp.nome, SUM(c.vlped) AS total FROM ctr c LEFT JOIN fpg fp ON fp.codigo = c.fpg WHERE ")
      << s.inPeriod(dateCol, p);
    if (status == NoteStatus::ComNota) s << QStringLiteral(" AND c.nf IS NOT NULL AND c.nf > 0");
    if (status == NoteStatus::SemNota) s << noNote;
    s << QStringLiteral(" AND ") << OpCondition(QStringLiteral("c"), kSaleOps, kSaleOps, false);
    if (!event.isEmpty()) s << QStringLiteral(" AND c.cgr = ") << s.bind(event);
    // The branch is always the session's, with no caller override.
    s << QStringLiteral(" AND c.filial = ") << s.bind(branch) << QStringLiteral(" GROUP BY c.fpg, fp.nome ORDER BY SUM(c.vlped) DESC, c.fpg");
    PaymentSales out;
    out.rows = report::RowSet::fromSql(db, s.sql, s.params);
    // With no rows the total stays at its default and no second query is run.
    if (out.rows.isEmpty()) return out;
    SqlText t;
    // With notes, the total is the sum of the notes' vlcontabil dated by emission date, not the
    // documents' vlped by sales date, so it can differ from the sum of the rows.
    if (status == NoteStatus::ComNota)
        t << QStringLiteral("SELECT SUM(n.vlcontabil) FROM ctr c INNER JOIN nfiscal n ON c.nped = n.nped WHERE ") << t.inPeriod(QStringLiteral("n.dtemissao"), p);
    else
        t << QStringLiteral("SELECT SUM(c.vlped) FROM ctr c WHERE ") << t.inPeriod(dateCol, p);
    if (status == NoteStatus::SemNota) t << noNote;
    // The total's operation condition passes true as its last argument, where the rows query
    // passes false.
    t << QStringLiteral(" AND ") << OpCondition(QStringLiteral("c"), kSaleOps, kSaleOps, true);
    if (!event.isEmpty()) t << QStringLiteral(" AND c.cgr = ") << t.bind(event);
    t << QStringLiteral(" AND c.filial = ") << t.bind(branch);
    out.total = db.scalar(t.sql, t.params).toDouble();
    return out;
}

Margin GrossMargin(core::AppContext& ctx, const MarginFilter& f) {
    db::Connection& db = ctx.db();
    const QString dateCol = QStringLiteral("c.") + SalesDateColumn(db);
    // Unit cost falls back from the item cost to the product cost to 60% of the list price, or 0
    // when that is null. A product with no cost and a list price of 50 costs 30 per unit.
    const QString cost =
        QStringLiteral("(CASE WHEN mov.prcusto > 0 THEN mov.prcusto WHEN lv.prcusto > 0 THEN lv.prcusto ELSE COALESCE(lv.list, 0) * 0.6 END)");
    // By publisher the rows hold only the publisher's name and code; otherwise there is one row
    // per product.
    const QString keys = f.byPublisher ? QStringLiteral("ff.nome, lv.publisher")
                                       : QStringLiteral("ff.nome, lv.publisher, lv.author, mov.nbook, lv.isbn1, lv.title, lv.edition, lv.ano");
    const QString customerJoin = QStringLiteral(" INNER JOIN cliforn cf ON (c.cliforn = cf.codigo AND cf.tipo = 'C')");
    // Binds "F" or "J" and tests cf, so customerJoin must be in the same query whenever a kind of
    // person is chosen.
    const auto person = [&f](SqlText& s) {
        if (f.person != PersonKind::Todos)
            s << QStringLiteral(" AND cf.fj = ") << s.bind(f.person == PersonKind::Fisica ? QStringLiteral("F") : QStringLiteral("J"));
    };
    SqlText s;
    s << QStringLiteral("SELECT ") << keys << QStringLiteral(", SUM(") << cost
      << QStringLiteral(" * mov.qtde) AS custo, SUM(mov.prunit * mov.qtde) AS vendas, SUM(mov.qtde) AS qtde "
                        "FROM ctr c INNER JOIN movcli mov ON c.nped = mov.nped INNER JOIN livros lv ON lv.nbook = mov.nbook");
    if (f.person != PersonKind::Todos) s << customerJoin;
    // The publisher register is inner-joined, so products whose publisher has no 'F' row are left
    // out of the margin.
    s << QStringLiteral(" INNER JOIN cliforn ff ON (lv.publisher = ff.codigo AND ff.tipo = 'F') WHERE ") << s.inPeriod(dateCol, f.period);
    if (!f.publisher.isEmpty()) s << QStringLiteral(" AND lv.publisher = ") << s.bind(f.publisher);
    s << QStringLiteral(" AND ") << OpCondition(QStringLiteral("c"), kSaleOps, kSaleOpsNoCredit, true) << QStringLiteral(" AND c.filial = ")
      << s.bind(ctx.session().vFilial);
    person(s);
    s << QStringLiteral(" GROUP BY ") << keys;
    // Setting "T" puts title before author in the product listing.
    if (f.byPublisher) s << QStringLiteral(" ORDER BY ff.nome, lv.publisher");
    else if (core::ReadDescriptionSettings(ctx).ordemped == QLatin1String("T")) s << QStringLiteral(" ORDER BY ff.nome, lv.publisher, lv.title, lv.author");
    else s << QStringLiteral(" ORDER BY ff.nome, lv.publisher, lv.author, lv.title");
    const report::RowSet raw = report::RowSet::fromSql(db, s.sql, s.params);
    Margin out;
    QStringList cols = raw.columns();
    cols << QStringLiteral("margem") << QStringLiteral("perc") << QStringLiteral("prcusto") << QStringLiteral("prvenda") << QStringLiteral("gperc")
         << QStringLiteral("gcusto") << QStringLiteral("gvenda");
    out.rows = report::RowSet(cols);
    // The publisher's averages and margin share, from its sums (never by adding shares).
    struct G { double custo = 0, vendas = 0, qtde = 0; };
    // Sums per publisher code, read by the second loop for the g* columns.
    std::map<QString, G> groups;
    for (int r = 0; r < raw.rowCount(); ++r) {
        G& g = groups[raw.value(r, QStringLiteral("publisher")).toString()];
        g.custo += raw.value(r, QStringLiteral("custo")).toDouble();
        g.vendas += raw.value(r, QStringLiteral("vendas")).toDouble();
        g.qtde += raw.value(r, QStringLiteral("qtde")).toDouble();
    }
    for (int r = 0; r < raw.rowCount(); ++r) {
        const double custo = raw.value(r, QStringLiteral("custo")).toDouble(), vendas = raw.value(r, QStringLiteral("vendas")).toDouble(),
                     qtde = raw.value(r, QStringLiteral("qtde")).toDouble();
        const G& g = groups[raw.value(r, QStringLiteral("publisher")).toString()];
        QVector<QVariant> row = raw.row(r);
        // margem and perc come from the row, and prcusto and prvenda are average unit cost and
        // price. The g* columns are the publisher's, formatted as text. Costs 30 and 90 against
        // sales 50 and 100 give row shares of 40 and 10, but a gperc of 20 = (150 - 120) / 150.
        row << vendas - custo << Ratio(vendas - custo, vendas) * 100 << Ratio(custo, qtde) << Ratio(vendas, qtde)
            << report::formatNumber(Ratio(g.vendas - g.custo, g.vendas) * 100, 2) << report::formatNumber(Ratio(g.custo, g.qtde), 2)
            << report::formatNumber(Ratio(g.vendas, g.qtde), 2);
        out.rows.addRow(row);
    }
    // Charges are looked up only when there are rows and no publisher is chosen, and hasCharges
    // marks that they count in the period's sales.
    if (!out.rows.isEmpty() && f.publisher.isEmpty()) {
        SqlText o;
        o << QStringLiteral("FROM ctr c") << (f.person != PersonKind::Todos ? customerJoin : QString()) << QStringLiteral(" WHERE ")
          << o.inPeriod(dateCol, f.period) << QStringLiteral(" AND ") << OpCondition(QStringLiteral("c"), kSaleOps, kSaleOpsNoCredit, true)
          << QStringLiteral(" AND c.filial = ") << o.bind(ctx.session().vFilial);
        person(o);
        out.hasCharges = true;
        out.charges = OtherCharges(db, o);
    }
    return out;
}

// op is tested before bx. Any op not listed gives "CancDevVd" when bx is "4" and "CancVenda"
// otherwise; for example, op "X" with bx "4" gives "CancDevVd".
QString SellerOperationText(const QString& op, const QString& bx) {
    if (op == QLatin1String("2") || op == QLatin1String("L")) return QStringLiteral("Venda");
    if (op == QLatin1String("N")) return QStringLiteral("VendCred");
    if (op == QLatin1String("I")) return QStringLiteral("Venda EF");
    if (op == QLatin1String("4")) return QStringLiteral("Dev Venda");
    if (bx == QLatin1String("4")) return QStringLiteral("CancDevVd");
    return QStringLiteral("CancVenda");
}

// The items are left-joined, so a document without items still appears, with null sums. Rows are
// grouped per document.
report::RowSet SellerDocuments(core::AppContext& ctx, const Period& p, const QString& seller) {
    db::Connection& db = ctx.db();
    const QString dateCol = QStringLiteral("c.") + SalesDateColumn(db);
    SqlText s;
    s << QStringLiteral("SELECT c.vendedor, vn.nome AS nomevend, ") << dateCol
      << QStringLiteral(" AS dtped, c.nped, c.nf, c.op, c.bx, c.vlped, c.cliforn, cl.nome AS nomecli, c.vloutros, c.vlfrete, "
                        "SUM(mov.qtde) AS vlqtde, SUM(mov.qtde * mov.prunit) AS vlvenda, SUM(mov.qtde * mov.prlista) AS vllista "
                        "FROM ctr c LEFT JOIN movcli mov ON c.nped = mov.nped LEFT JOIN vendedor vn ON vn.codigo = c.vendedor "
                        "LEFT JOIN cliforn cl ON (cl.codigo = c.cliforn AND cl.tipo = 'C') WHERE ")
      << s.inPeriod(dateCol, p);
    if (!seller.isEmpty()) s << QStringLiteral(" AND c.vendedor = ") << s.bind(seller);
    s << QStringLiteral(" AND c.filial = ") << s.bind(ctx.session().vFilial) << QStringLiteral(" AND ")
      << OpCondition(QStringLiteral("c"), kSaleAndReturnOps, kSaleAndReturnOps, false) << QStringLiteral(" GROUP BY c.vendedor, vn.nome, ")
      << dateCol << QStringLiteral(", c.nped, c.nf, c.op, c.bx, c.vlped, c.cliforn, cl.nome, c.vloutros, c.vlfrete ORDER BY c.vendedor, ")
      << dateCol << QStringLiteral(", c.nped");
    // Rows are read one at a time so each can be signed and converted before it is added.
    db::Query q(db, s.sql);
    q.bind(s.params).exec();
    report::RowSet out(QStringList{QStringLiteral("vendedor"), QStringLiteral("nomevend"), QStringLiteral("dtped"), QStringLiteral("nped"),
                                   QStringLiteral("nf"), QStringLiteral("op"), QStringLiteral("bx"), QStringLiteral("cliforn"),
                                   QStringLiteral("nomecli"), QStringLiteral("operacao"), QStringLiteral("qtde"), QStringLiteral("lista"),
                                   QStringLiteral("desconto"), QStringLiteral("venda"), QStringLiteral("frete"), QStringLiteral("valor")});
    while (q.next()) {
        const QString op = q.str(QStringLiteral("op")).trimmed(), bx = q.str(QStringLiteral("bx")).trimmed();
        // A return op or a bx of "4" makes the document's quantities and values negative.
        const double sign = (op == QLatin1String("4") || bx == QLatin1String("4")) ? -1 : 1;
        const double lista = q.toDouble(QStringLiteral("vllista")), venda = q.toDouble(QStringLiteral("vlvenda"));
        // The discount is the sale's percentage below list price, for example 200 at list and 150
        // sold gives 25. It is 0 when the list value is 0.
        double desconto = lista == 0 ? 0 : (1 - venda / lista) * 100;
        // The discount is negated only for op "4", not for a bx of "4".
        if (op == QLatin1String("4")) desconto = -desconto;
        // frete holds vloutros plus vlfrete and valor holds vlped, both with the document's sign.
        out.addRow(QVector<QVariant>{q.str(QStringLiteral("vendedor")).trimmed(), q.str(QStringLiteral("nomevend")).trimmed(),
                                     db::Query::toDate(q.value(QStringLiteral("dtped"))), q.toInt(QStringLiteral("nped")),
                                     q.value(QStringLiteral("nf")), op, bx, q.str(QStringLiteral("cliforn")).trimmed(),
                                     q.str(QStringLiteral("nomecli")).trimmed(), SellerOperationText(op, bx),
                                     sign * q.toDouble(QStringLiteral("vlqtde")), sign * lista, desconto, sign * venda,
                                     sign * (q.toDouble(QStringLiteral("vloutros")) + q.toDouble(QStringLiteral("vlfrete"))),
                                     sign * q.toDouble(QStringLiteral("vlped"))});
    }
    return out;
}

}  // namespace zc::sales
