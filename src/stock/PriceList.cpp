/*
 * Builds the stock price list of the session's branch and writes it as a grouped spreadsheet.
 * Without an event party, PriceListRows reads the stock table joined to the product. With one, it
 * sums the customer lines of that party's event ('E') documents per product. The SQL is put
 * together from the filter, with every value bound, and sorted by group and then by the chosen
 * order. Each row then gets its price converted to reais and a quantity and total set by the mode.
 * WritePriceListSheet lays those rows out with a bold heading each time the group value changes,
 * so it expects rows sorted by the same group.
 */
#include "stock/PriceList.h"

#include "core/AppContext.h"
#include "core/CurrencyRates.h"
#include "core/ProductLookups.h"
#include "parties/SheetExport.h"
#include "platform/db/Query.h"
#include "platform/types/Money.h"

#include <QHash>

namespace zc::stock {

namespace {

// With atCost the average cost is aliased to sellpr, so every later step reads one column name
// whatever the choice.
QString priceColumn(bool atCost) { return atCost ? QStringLiteral("lv.prcusto AS sellpr") : QStringLiteral("lv.sellpr"); }

// Tail of the select list plus the FROM clause, with %1 as the main source. The left joins keep
// products that have no publisher or speciality, and the publisher is matched only among supplier
// parties (tipo 'F').
const char* const kLpLookups =
    "ff.shortn, ff.nome AS editora, espec.nome AS especialidade FROM %1 LEFT JOIN cliforn ff ON lv.publisher = ff.codigo AND "
    "ff.tipo = 'F' LEFT JOIN espec ON lv.subj1 = espec.codigo";

}  // namespace

// ListaPrecos breaks out of the switch to the general caption below.
QString PriceListCaption(PriceListMode mode) {
    switch (mode) {
    case PriceListMode::EstoqueMinimo: return QStringLiteral("Estoque Mínimo");
    case PriceListMode::Promocao: return QStringLiteral("Produtos em Promoção");
    case PriceListMode::Disponivel: return QStringLiteral("Estoque Disponível (Sem reserva)");
    case PriceListMode::ListaPrecos: break;
    }
    return QStringLiteral("Lista de Preços do Estoque");
}

report::RowSet PriceListRows(core::AppContext& ctx, const PriceListFilter& f) {
    db::Params p{{QStringLiteral(":f"), ctx.session().vFilial}};
    const bool event = !f.eventParty.trimmed().isEmpty();
    QString sql;
    QStringList where;
    if (!event) {
        sql = QStringLiteral("SELECT est.nbook, lv.isbn1, COALESCE(est.disp, 0) AS disp, COALESCE(est.dp, 0) AS dp, COALESCE(est.exame, 0) "
                             "AS exame, COALESCE(est.consig, 0) AS consig, COALESCE(est.reserva, 0) AS reserva, lv.author, lv.title, "
                             "lv.ano, lv.edition, lv.list, lv.di, lv.publisher, lv.subj1, lv.estmin, lv.moeda, %1, ")
                  .arg(priceColumn(f.atCost)) +
              QString::fromLatin1(kLpLookups).arg(QStringLiteral("estoque est JOIN livros lv ON est.nbook = lv.nbook AND est.filial = :f"));
        // Counts exam goods as owned and takes away consigned goods. Example: disp 5, dp 2, exame
        // 3, consig 4 gives 6.
        const QString own = QStringLiteral("(COALESCE(est.disp, 0) + COALESCE(est.dp, 0) + COALESCE(est.exame, 0) - COALESCE(est.consig, 0))");
        const QString phys = QStringLiteral("(COALESCE(est.disp, 0) + COALESCE(est.dp, 0))");
        switch (f.mode) {
        // The price list keeps products with stock in the store or the deposit.
        case PriceListMode::ListaPrecos: where << QStringLiteral("(est.disp > 0 OR est.dp > 0)"); break;
        case PriceListMode::EstoqueMinimo: where << QStringLiteral("lv.estmin > 0"); break;
        case PriceListMode::Promocao: where << QStringLiteral("lv.statcd = 'P'"); break;
        case PriceListMode::Disponivel: {
            const QString q = f.ownStock ? own : phys;
            where << QStringLiteral("%1 > 0 AND %1 > COALESCE(est.reserva, 0)").arg(q);
            break;
        }
        }
    } else {
        // What was sent to the event and is still there (sent minus settled), and what was sent.
        p.emplace_back(QStringLiteral(":ev"), f.eventParty.trimmed());
        // Columns take the same names as the stock path: disp is the open quantity (sent minus
        // settled), reserva holds everything sent, and dp, exame and consig are zero so the
        // per-row formulas still work.
        sql = QStringLiteral("SELECT mov.nbook, lv.isbn1, SUM(mov.qtde - COALESCE(mov.qtbaixa, 0)) AS disp, 0 AS dp, 0 AS exame, 0 AS "
                             "consig, SUM(mov.qtde) AS reserva, lv.author, lv.title, lv.ano, lv.edition, lv.list, lv.di, lv.publisher, "
                             "lv.subj1, lv.estmin, lv.moeda, %1, ")
                  .arg(priceColumn(f.atCost)) +
              QString::fromLatin1(kLpLookups).arg(QStringLiteral("movcli mov JOIN ctr ON mov.nped = ctr.nped JOIN livros lv ON mov.nbook = lv.nbook"));
        where << QStringLiteral("ctr.cliforn = :ev") << QStringLiteral("ctr.op = 'E'") << QStringLiteral("ctr.filial = :f");
    }
    if (!f.publisher.trimmed().isEmpty()) {
        where << QStringLiteral("lv.publisher = :pub");
        p.emplace_back(QStringLiteral(":pub"), f.publisher.trimmed());
    }
    if (!f.espec.trimmed().isEmpty()) {
        where << QStringLiteral("(lv.subj1 = :e1 OR lv.subj2 = :e2 OR lv.subj3 = :e3)");
        // The same speciality is bound under three names, one per placeholder, so a match on any
        // of the three subjects qualifies.
        for (const char* n : {":e1", ":e2", ":e3"}) p.emplace_back(QString::fromLatin1(n), f.espec.trimmed());
    }
    // Both paths add at least one condition, so WHERE is never empty.
    sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // Groups by every non-aggregated column, the lookups included, and names the real price column
    // because the alias is not usable there.
    if (event)
        sql += QStringLiteral(" GROUP BY mov.nbook, lv.isbn1, lv.author, lv.title, lv.ano, lv.edition, lv.list, lv.di, lv.publisher, "
                              "lv.subj1, lv.estmin, lv.moeda, %1, ff.shortn, ff.nome, espec.nome")
                   .arg(f.atCost ? QStringLiteral("lv.prcusto") : QStringLiteral("lv.sellpr"));
    // Putting the group column first keeps each group's rows together for the sheet headings.
    // COALESCE files products without a publisher or speciality under the empty name.
    QString order = f.group == PriceListGroup::Editora         ? QStringLiteral("COALESCE(editora, ''), ")
                    : f.group == PriceListGroup::Especialidade ? QStringLiteral("COALESCE(especialidade, ''), ")
                                                               : QString();
    switch (f.order) {
    case PriceListOrder::Codigo: order += QStringLiteral("nbook"); break;
    case PriceListOrder::Autor: order += QStringLiteral("author, title, edition, nbook"); break;
    case PriceListOrder::Titulo: order += QStringLiteral("title, author, edition, nbook"); break;
    }
    // The query is wrapped in a derived table so ORDER BY can use the aliases editora and
    // especialidade.
    const report::RowSet in =
        report::RowSet::fromSql(ctx.db(), QStringLiteral("SELECT * FROM (%1) lp ORDER BY %2").arg(sql, order), p);

    QStringList cols = in.columns();
    // The four computed columns come after the query columns, in the order the loop appends them.
    cols << QStringLiteral("valor") << QStringLiteral("descricao") << QStringLiteral("qtde") << QStringLiteral("total");
    report::RowSet out(cols);
    // Rates are cached per currency for this call, so each currency is looked up once.
    QHash<QString, double> rates;
    const core::DescriptionSettings ds = core::ReadDescriptionSettings(ctx);
    for (int i = 0; i < in.rowCount(); ++i) {
        QVector<QVariant> v = in.row(i);
        auto n = [&](const char* c) { return in.value(i, QString::fromLatin1(c)).toInt(); };
        Money price = Money::fromVariant(in.value(i, QStringLiteral("sellpr")));
        const QString moeda = in.value(i, QStringLiteral("moeda")).toString();
        // An empty currency or R$ is taken to be reais already.
        if (!moeda.isEmpty() && moeda != QLatin1String("R$")) {
            if (!rates.contains(moeda)) rates.insert(moeda, core::CurrencyRate(ctx.db(), moeda));
            price = price * rates.value(moeda);
        }
        // By default the row shows disp, which on the event path is the quantity still at the
        // event.
        int qtde = n("disp");
        int valued = qtde;
        // Example: disp 5, dp 2, exame 3, consig 4, reserva 1 gives 5 with ownStock and 6 without.
        if (f.mode == PriceListMode::Disponivel && !event)
            valued = qtde = n("disp") + n("dp") + (f.ownStock ? n("exame") - n("consig") : 0) - n("reserva");
        else if (f.mode == PriceListMode::ListaPrecos)
            valued = n("disp") + n("dp");
        v << QVariant::fromValue(price)
          << core::ProductDisplayLine(ds, in.value(i, QStringLiteral("author")).toString(), in.value(i, QStringLiteral("title")).toString(),
                                      in.value(i, QStringLiteral("edition")).toString(), in.value(i, QStringLiteral("ano")).toString())
          << qtde << QVariant::fromValue(price * int64_t(valued));
        out.addRow(v);
    }
    return out;
}

// The title goes in row 1, column 2, the headings in row 3, and products start at row 4.
bool WritePriceListSheet(const report::RowSet& rows, PriceListGroup group, const QString& title, const QString& path, QString* error) {
    parties::SheetContent sheet;
    sheet.defaultColumnWidth = 12;
    sheet.cells << parties::SheetCell{1, 2, title, {}};
    sheet.boldRows << 1 << 3;
    const QStringList heads = {QStringLiteral("Código"), QStringLiteral("ISBN/EAN"), QStringLiteral("Editora"), QStringLiteral("Autor"),
                               QStringLiteral("Título"), QStringLiteral("Edição"), QStringLiteral("Disp"), QStringLiteral("Dep"),
                               QStringLiteral("Preço")};
    for (int c = 0; c < heads.size(); ++c) sheet.cells << parties::SheetCell{3, c + 1, heads[c], {}};
    // Codes and editions stay text, as typed.
    sheet.textColumns << 2 << 6;
    // Every group other than Especialidade, Geral included, uses the publisher as the heading key.
    const QString key = group == PriceListGroup::Especialidade ? QStringLiteral("especialidade") : QStringLiteral("editora");
    int row = 4;
    QString current;
    for (int i = 0; i < rows.rowCount(); ++i) {
        auto text = [&](const char* c) { return rows.value(i, QString::fromLatin1(c)).toString(); };
        const QString g = rows.value(i, key).toString();
        // Example: groups A, A, B give a heading A at row 4, products at rows 5 and 6, a heading B
        // at row 7 and a product at row 8. An empty group value still gets a heading row.
        if (i == 0 || g != current) {
            current = g;
            sheet.cells << parties::SheetCell{row, 1, g, {}};
            sheet.boldRows << row;
            ++row;
        }
        // The price cell takes the stored sellpr, not the converted valor column.
        sheet.cells << parties::SheetCell{row, 1, text("nbook"), {}} << parties::SheetCell{row, 2, text("isbn1"), {}}
                    << parties::SheetCell{row, 3, text("shortn"), {}} << parties::SheetCell{row, 4, text("author"), {}}
                    << parties::SheetCell{row, 5, text("title"), {}} << parties::SheetCell{row, 6, text("edition"), {}}
                    << parties::SheetCell{row, 7, {}, rows.value(i, QStringLiteral("disp")).toDouble()}
                    << parties::SheetCell{row, 8, {}, rows.value(i, QStringLiteral("dp")).toDouble()}
                    << parties::SheetCell{row, 9, {}, Money::fromVariant(rows.value(i, QStringLiteral("sellpr"))).toDouble()};
        ++row;
    }
    return parties::WriteSheet(sheet, path, error);
}

}  // namespace zc::stock
