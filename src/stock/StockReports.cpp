/*
 * Builds the rows of the stock reports with SQL over estoque, livros, cliforn, espec, ctr and
 * movfil. StockPosition and NegativeStock share one shape: an inner select (kInner) of the
 * counters and product columns is wrapped in an outer select that adds the publisher and
 * speciality names by left joins. The result then passes through valued, which appends the price
 * in reais, a description line, the shown quantity and a total. AdjustmentsMade reads the
 * adjustment documents and splits each quantity into entry and exit columns. Branch and filters
 * are bound as named parameters; only fixed fragments are pasted into the SQL text.
 */
#include "stock/StockReports.h"

#include "core/AppContext.h"
#include "core/CurrencyRates.h"
#include "core/ProductLookups.h"
#include "platform/db/Query.h"
#include "platform/types/Money.h"

#include <QHash>

namespace zc::stock {

namespace {

// Outer column list, read from the inner select aliased lvest, so every name here must be an alias
// produced by kInner; subj2, subj3 and cst are selected inside but not carried out.
const char* const kProductCols =
    "lvest.nbook, lvest.disp, lvest.dp, lvest.exame, lvest.consig, lvest.locest, lvest.isbn1, lvest.author, lvest.title, "
    "lvest.ano, lvest.edition, lvest.sellpr, lvest.prcusto, lvest.moeda, lvest.publisher, lvest.subj1, "
    "ff.nome AS editora, espec.nome AS especialidade";

// The COALESCEs turn missing counters into 0, which matters when StockPosition starts from livros
// with a LEFT JOIN and a product has no estoque row in the branch.
const char* const kInner =
    "SELECT est.nbook AS nbook, COALESCE(est.disp, 0) AS disp, COALESCE(est.dp, 0) AS dp, COALESCE(est.exame, 0) AS exame, "
    "COALESCE(est.consig, 0) AS consig, est.locest, lv.isbn1, lv.author, lv.title, lv.ano, lv.edition, lv.sellpr, lv.prcusto, "
    "lv.moeda, lv.publisher, lv.subj1, lv.subj2, lv.subj3, lv.cst";

// Adds the value, the description and the shown quantity to each row.
report::RowSet valued(core::AppContext& ctx, const report::RowSet& in, bool atCost, bool deposit) {
    QStringList cols = in.columns();
    cols << QStringLiteral("valor") << QStringLiteral("descricao") << QStringLiteral("qtd") << QStringLiteral("total");
    report::RowSet out(cols);
    // Cache of rates per currency code, so each foreign currency is read from the database once
    // per report rather than once per row.
    QHash<QString, double> rates;
    const core::DescriptionSettings ds = core::ReadDescriptionSettings(ctx);
    for (int i = 0; i < in.rowCount(); ++i) {
        QVector<QVariant> v = in.row(i);
        Money price = Money::fromVariant(in.value(i, atCost ? QStringLiteral("prcusto") : QStringLiteral("sellpr")));
        const QString moeda = in.value(i, QStringLiteral("moeda")).toString();
        // An empty currency or "R$" is taken as already in reais; any other is multiplied by its
        // rate, e.g. price 10 at rate 5 gives valor 50.
        if (!moeda.isEmpty() && moeda != QLatin1String("R$")) {
            if (!rates.contains(moeda)) rates.insert(moeda, core::CurrencyRate(ctx.db(), moeda));
            price = price * rates.value(moeda);
        }
        const int qty = in.value(i, deposit ? QStringLiteral("dp") : QStringLiteral("disp")).toInt();
        // Appended in the order of the names added to cols above (valor, descricao, qtd, total),
        // so both lists must change together; total is valor times qtd, e.g. 50 × 3 = 150.
        v << QVariant::fromValue(price)
          << core::ProductDisplayLine(ds, in.value(i, QStringLiteral("author")).toString(), in.value(i, QStringLiteral("title")).toString(),
                                      in.value(i, QStringLiteral("edition")).toString(), in.value(i, QStringLiteral("ano")).toString())
          << qty << QVariant::fromValue(price * int64_t(qty));
        out.addRow(v);
    }
    return out;
}

}  // namespace

report::RowSet StockPosition(core::AppContext& ctx, const StockPositionFilter& f) {
    // "DP" is matched trimmed and case-insensitively and selects the deposit of the session's
    // branch; an empty filial also falls back to the session's branch.
    const bool deposit = f.filial.trimmed().toUpper() == QLatin1String("DP");
    const QString branch = deposit || f.filial.trimmed().isEmpty() ? ctx.session().vFilial : f.filial.trimmed();
    db::Params p{{QStringLiteral(":f"), branch}};
    // Zero mode needs a publisher: it starts from livros so products without a row still appear,
    // and the branch test sits in the ON clause so rows of other branches do not drop the product.
    const bool zero = f.showZero && !f.publisher.isEmpty();
    QString inner = QString::fromLatin1(kInner) +
                    (zero ? QStringLiteral(" FROM livros lv LEFT JOIN estoque est ON est.nbook = lv.nbook AND est.filial = :f")
                          : QStringLiteral(" FROM estoque est JOIN livros lv ON est.nbook = lv.nbook AND est.filial = :f"));
    QStringList where;
    // The deposit needs dp nonzero; the store lists a product when either disp or dp is nonzero,
    // so negative quantities are listed too.
    const QString stock = deposit ? QStringLiteral("(est.dp <> 0)") : QStringLiteral("(est.disp <> 0 OR est.dp <> 0)");
    if (!zero) where << stock;
    if (!f.publisher.isEmpty()) {
        where << QStringLiteral("lv.publisher = :pub");
        p.emplace_back(QStringLiteral(":pub"), f.publisher);
    }
    if (!f.secao.isEmpty()) {
        where << QStringLiteral("lv.cst = :sec");
        p.emplace_back(QStringLiteral(":sec"), f.secao);
    }
    if (!f.espec.isEmpty()) {
        where << QStringLiteral("(lv.subj1 = :e1 OR lv.subj2 = :e2 OR lv.subj3 = :e3)");
        p.emplace_back(QStringLiteral(":e1"), f.espec);
        p.emplace_back(QStringLiteral(":e2"), f.espec);
        p.emplace_back(QStringLiteral(":e3"), f.espec);
    }
    if (!where.isEmpty()) inner += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // Grouping puts the group's name before the chosen order, so rows of one publisher or
    // speciality come out together.
    QString order;
    if (f.group == PositionGroup::Publisher) order = QStringLiteral("ff.nome, ");
    if (f.group == PositionGroup::Speciality) order = QStringLiteral("espec.nome, ");
    switch (f.order) {
    case PositionOrder::Code: order += QStringLiteral("lvest.nbook"); break;
    case PositionOrder::Author: order += QStringLiteral("lvest.author, lvest.title"); break;
    case PositionOrder::Title: order += QStringLiteral("lvest.title"); break;
    case PositionOrder::Location: order += QStringLiteral("lvest.locest, lvest.title"); break;
    }
    const QString sql = QStringLiteral("SELECT %1 FROM (%2) lvest LEFT JOIN cliforn ff ON lvest.publisher = ff.codigo AND "
                                       "ff.tipo = 'F' LEFT JOIN espec ON lvest.subj1 = espec.codigo ORDER BY %3")
                            .arg(QLatin1String(kProductCols), inner, order);
    return valued(ctx, report::RowSet::fromSql(ctx.db(), sql, p), f.atCost, deposit);
}

report::RowSet NegativeStock(core::AppContext& ctx) {
    // The branch test is in WHERE here, and dp is not checked: only disp, exame or consig below
    // zero select a product.
    const QString inner = QString::fromLatin1(kInner) +
                          QStringLiteral(" FROM estoque est JOIN livros lv ON est.nbook = lv.nbook WHERE est.filial = :f AND "
                                         "(est.disp < 0 OR est.exame < 0 OR est.consig < 0)");
    const QString sql = QStringLiteral("SELECT %1 FROM (%2) lvest LEFT JOIN cliforn ff ON lvest.publisher = ff.codigo AND "
                                       "ff.tipo = 'F' LEFT JOIN espec ON lvest.subj1 = espec.codigo ORDER BY lvest.nbook")
                            .arg(QLatin1String(kProductCols), inner);
    // Always valued at sale price, with disp as the shown quantity.
    return valued(ctx, report::RowSet::fromSql(ctx.db(), sql, {{QStringLiteral(":f"), ctx.session().vFilial}}), false, false);
}

report::RowSet AdjustmentsMade(core::AppContext& ctx, const QDate& from, const QDate& to) {
    // One row per movement line of each document with op G or H, both dates inclusive.
    const report::RowSet in = report::RowSet::fromSql(
        ctx.db(),
        QStringLiteral("SELECT c.dtped, c.nped, m.nbook, lv.author, lv.title, lv.edition, m.qtde, c.es, c.usuario, c.obs "
                       "FROM ctr c JOIN movfil m ON m.nped = c.nped JOIN livros lv ON lv.nbook = m.nbook WHERE c.dtped >= :d1 "
                       "AND c.dtped <= :d2 AND c.op IN ('G', 'H') ORDER BY c.nped"),
        {{QStringLiteral(":d1"), from}, {QStringLiteral(":d2"), to}});
    QStringList cols = in.columns();
    cols << QStringLiteral("entradas") << QStringLiteral("saidas");
    report::RowSet out(cols);
    for (int i = 0; i < in.rowCount(); ++i) {
        QVector<QVariant> v = in.row(i);
        // Only "E" counts as an entry; any other es value puts the quantity in saidas, e.g. qtde 5
        // with es "S" gives entradas 0 and saidas 5.
        const bool entry = in.value(i, QStringLiteral("es")).toString() == QLatin1String("E");
        const int q = in.value(i, QStringLiteral("qtde")).toInt();
        v << (entry ? q : 0) << (entry ? 0 : q);
        out.addRow(v);
    }
    return out;
}

}  // namespace zc::stock
