/*
 * Reads the stored inventory result of a kind and turns it into output. StoredInventoryRows loads
 * the rows, and ListedInventoryRows keeps those the report type shows. The listed rows then feed
 * the printed layout (InventoryLayoutTitle and BuildInventoryLayout), the spreadsheet
 * (WriteInventorySheet) or the CSV bytes (InventoryCsv). All three outputs use the same columns:
 * "sdant" for Contábil, "consig" for Consignado, and consig, exame, outs, disp plus own stock for
 * Interno. Quantities are read as integers and multiplied by "preco", and amounts are formatted in
 * the Brazilian Portuguese locale.
 */
#include "stock/InventoryOutput.h"

#include "core/AppContext.h"
#include "parties/SheetExport.h"
#include "platform/db/Query.h"
#include "platform/print/CodePage.h"

#include <QLocale>

namespace zc::stock {

namespace {

using report::col;
using report::RowRef;

// Reads a column of row i as an int, so a null or non-numeric value counts as 0.
int num(const report::RowSet& rows, int i, const char* c) { return rows.value(i, QLatin1String(c)).toInt(); }
// Own stock is available plus on examination plus other stock, less consigned; e.g. disp 10, exame
// 2, outs 1, consig 4 gives 9, and it can go negative.
int own(const report::RowSet& rows, int i) {
    return num(rows, i, "disp") + num(rows, i, "exame") + num(rows, i, "outs") - num(rows, i, "consig");
}
double preco(const report::RowSet& rows, int i) { return rows.value(i, QStringLiteral("preco")).toDouble(); }

// The function-local static builds the locale once, on first use, and every formatter below shares
// it.
const QLocale& br() {
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}
// Two decimals with Brazilian separators, so 1234.5 becomes "1.234,50".
QString money(double v) { return br().toString(v, 'f', 2); }
// Whole numbers with grouped thousands, so 12000 becomes "12.000".
QString qty(qint64 v) { return br().toString(v); }

// A field is quoted only when it holds the separator ';', a double quote or a newline, and inner
// quotes are doubled; e.g. a"b;c becomes "a""b;c". Any other field passes unchanged.
QString csvField(const QString& s) {
    if (!s.contains(QLatin1Char(';')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n'))) return s;
    QString q = s;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

}  // namespace

// The table comes from PositionTableOf(kind). A workstation that is not grouped reads only its
// session's branch, and a grouped one reads every row of the table.
report::RowSet StoredInventoryRows(core::AppContext& ctx, InventoryKind kind, MovementOrder order) {
    const InventoryDates d = ReadInventoryDates(ctx);
    db::Params p;
    QString sql = QStringLiteral("SELECT nbook, titulo, ncm, editora, sdant, consig, exame, outs, disp, preco FROM %1").arg(PositionTableOf(kind));
    if (!d.grouped) {
        sql += QStringLiteral(" WHERE filial = :f");
        p.emplace_back(QStringLiteral(":f"), d.filial);
    }
    // MovementOrder::Codigo sorts by product code; every other order sorts by title, with code as
    // the tie-breaker.
    sql += order == MovementOrder::Codigo ? QStringLiteral(" ORDER BY nbook") : QStringLiteral(" ORDER BY titulo, nbook");
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

// Keeps the rows the report type lists, with the same columns. Contábil needs a positive "sdant"
// and Consignado a positive "consig". Interno keeps any row with a nonzero consig, exame, outs or
// disp, so negative balances appear there too.
report::RowSet ListedInventoryRows(const report::RowSet& rows, InventoryType tipo) {
    report::RowSet out(rows.columns());
    for (int i = 0; i < rows.rowCount(); ++i) {
        bool listed = false;
        switch (tipo) {
        case InventoryType::Contabil: listed = num(rows, i, "sdant") > 0; break;
        case InventoryType::Consignado: listed = num(rows, i, "consig") > 0; break;
        case InventoryType::Interno:
            listed = num(rows, i, "consig") != 0 || num(rows, i, "exame") != 0 || num(rows, i, "outs") != 0 || num(rows, i, "disp") != 0;
            break;
        }
        if (listed) out.addRow(rows.row(i));
    }
    return out;
}

// For Contábil, the Corte kind shows the stored cut-off date and the Anual kind the stored annual
// date, each only when that date is valid. Any other case shows dateText. A publisher suffix is
// added only when the code is not blank after trimming.
QString InventoryLayoutTitle(InventoryType tipo, InventoryKind kind, const QString& dateText, const InventoryDates& d,
                             const QString& publisher, const QString& publisherName) {
    QString t;
    switch (tipo) {
    case InventoryType::Contabil:
        if (kind == InventoryKind::Corte && d.dtEstCorte.isValid())
            t = QStringLiteral("Inventário de Corte: ") + d.dtEstCorte.toString(QStringLiteral("dd/MM/yyyy"));
        else if (kind != InventoryKind::Anual || !d.dtInvAnual.isValid())
            t = QStringLiteral("Inventário: ") + dateText;
        else
            t = QStringLiteral("Inventário Anual: ") + d.dtInvAnual.toString(QStringLiteral("dd/MM/yyyy"));
        break;
    case InventoryType::Consignado: t = QStringLiteral("Inventário - Produtos Consignados: ") + dateText; break;
    case InventoryType::Interno: t = QStringLiteral("Inventário: ") + dateText; break;
    }
    if (!publisher.trimmed().isEmpty()) t += QStringLiteral(" - ") + publisher.trimmed() + QStringLiteral(" ") + publisherName;
    return t;
}

// The column values are formatted per row at print time. The summary totals are summed once here
// over the listed rows, so they match only the rows passed in.
void BuildInventoryLayout(report::ReportSpec& r, InventoryType tipo, const report::RowSet& listed) {
    // Makes a Total-column formatter that multiplies the named quantity by the row's price; e.g. 3
    // units at 15.00 prints "45,00".
    auto product = [](const char* c) {
        return [c](const RowRef& row) {
            return money(row.value(QLatin1String(c)).toDouble() * row.value(QStringLiteral("preco")).toDouble());
        };
    };
    switch (tipo) {
    case InventoryType::Contabil:
    case InventoryType::Consignado: {
        // Contábil values the stored "sdant" quantity, and Consignado values the consigned
        // quantity.
        const char* q = tipo == InventoryType::Contabil ? "sdant" : "consig";
        double total = 0;
        qint64 units = 0;
        for (int i = 0; i < listed.rowCount(); ++i) {
            units += num(listed, i, q);
            total += num(listed, i, q) * preco(listed, i);
        }
        r.columns = {col("nbook", "Código", 50),
                     col("ncm", "NCM", 60),
                     col("titulo", "Descrição"),
                     col(QLatin1String(q), "Qtde", 50).quantity(),
                     col("preco", "Preço R$", 60).number(2),
                     col("total", "Total", 75).right().text(product(q))};
        r.summary = QStringLiteral("Total:  ") + qty(units) + QStringLiteral("   ") + money(total);
        break;
    }
    case InventoryType::Interno: {
        // Each pair has a summary caption and the quantity it reads from row i. The lambdas
        // capture listed by reference, so they are used only inside this call.
        const struct {
            const char* caption;
            std::function<int(int)> q;
        } pairs[] = {{"Consig:", [&](int i) { return num(listed, i, "consig"); }},
                     {"Ex/Cgr:", [&](int i) { return num(listed, i, "exame"); }},
                     {"Dep:", [&](int i) { return num(listed, i, "outs"); }},
                     {"Disp:", [&](int i) { return num(listed, i, "disp"); }},
                     {"Próprio:", [&](int i) { return own(listed, i); }}};
        QStringList parts;
        for (const auto& pr : pairs) {
            qint64 units = 0;
            double value = 0;
            for (int i = 0; i < listed.rowCount(); ++i) {
                units += pr.q(i);
                value += pr.q(i) * preco(listed, i);
            }
            // Each summary part shows units and value, e.g. "Consig: 3 / 45,00"; the five parts
            // are joined with three spaces.
            parts << QString::fromUtf8(pr.caption) + QLatin1Char(' ') + qty(units) + QStringLiteral(" / ") + money(value);
        }
        r.columns = {col("nbook", "Código", 50),
                     col("titulo", "Descrição"),
                     col("consig", "Consig", 45).quantity(),
                     col("exame", "Ex/Cgr", 45).quantity(),
                     col("outs", "Dep", 45).quantity(),
                     col("disp", "Disp", 45).quantity(),
                     col("proprio", "Próprio", 50).right().text([](const RowRef& row) {
                         // The Próprio column repeats the formula of own(), because a column
                         // formatter receives a RowRef rather than a RowSet index.
                         return qty(row.value(QStringLiteral("disp")).toInt() + row.value(QStringLiteral("exame")).toInt() +
                                    row.value(QStringLiteral("outs")).toInt() - row.value(QStringLiteral("consig")).toInt());
                     }),
                     col("preco", "Preço R$", 60).number(2)};
        r.summary = parts.join(QStringLiteral("   "));
        break;
    }
    }
}

// The title goes in row 1, column 2, and the headers in row 2. Data starts in row 3, and the
// totals row comes right after the last data row (row 3 when nothing is listed). Rows 1, 2 and the
// totals row are bold. The result is whatever parties::WriteSheet reports, with its error text in
// error.
bool WriteInventorySheet(const report::RowSet& listed, InventoryType tipo, const QString& title, const QString& path, QString* error) {
    parties::SheetContent sheet;
    sheet.cells << parties::SheetCell{1, 2, title, {}};
    sheet.boldRows << 1 << 2;
    int row = 3;
    if (tipo == InventoryType::Interno) {
        sheet.defaultColumnWidth = 8;
        const QStringList heads{"Código", "Descrição", "Unid", "Consig", "Ex/Cgr", "Depósito", "Disp", "Próprio", "Preço"};
        for (int c = 0; c < heads.size(); ++c) sheet.cells << parties::SheetCell{2, c + 1, heads[c], {}};
        // Column totals for consig, exame, outs, disp and own stock. ownValue adds up own stock
        // times price, and it is written under the price column of the totals row.
        double sums[5] = {};
        double ownValue = 0;
        for (int i = 0; i < listed.rowCount(); ++i, ++row) {
            // The index 4 holds own stock, which is why ownValue uses v[4].
            const double v[5] = {double(num(listed, i, "consig")), double(num(listed, i, "exame")), double(num(listed, i, "outs")),
                                 double(num(listed, i, "disp")), double(own(listed, i))};
            sheet.cells << parties::SheetCell{row, 1, listed.value(i, QStringLiteral("nbook")).toString(), {}}
                        << parties::SheetCell{row, 2, listed.value(i, QStringLiteral("titulo")).toString(), {}}
                        << parties::SheetCell{row, 3, QStringLiteral("UN"), {}};
            for (int k = 0; k < 5; ++k) {
                sheet.cells << parties::SheetCell{row, 4 + k, {}, v[k]};
                sums[k] += v[k];
            }
            sheet.cells << parties::SheetCell{row, 9, {}, preco(listed, i)};
            ownValue += v[4] * preco(listed, i);
        }
        sheet.cells << parties::SheetCell{row, 1, QStringLiteral("Totais"), {}};
        for (int k = 0; k < 5; ++k) sheet.cells << parties::SheetCell{row, 4 + k, {}, sums[k]};
        sheet.cells << parties::SheetCell{row, 9, {}, ownValue};
        // The code, description and unit columns are passed as text columns, and the rest hold
        // numbers.
        sheet.textColumns << 1 << 2 << 3;
    } else {
        sheet.defaultColumnWidth = 6;
        const char* q = tipo == InventoryType::Contabil ? "sdant" : "consig";
        const QStringList heads{"Código", "NCM", "Descrição", "Unid", "Qtde", "Pr Unit", "Valor"};
        for (int c = 0; c < heads.size(); ++c) sheet.cells << parties::SheetCell{2, c + 1, heads[c], {}};
        // Both totals are kept as doubles because the sheet cells take numeric values.
        double units = 0, total = 0;
        for (int i = 0; i < listed.rowCount(); ++i, ++row) {
            // The value of a row is its quantity times its price; e.g. 3 at 15.00 gives 45.
            const double n = num(listed, i, q), value = n * preco(listed, i);
            sheet.cells << parties::SheetCell{row, 1, listed.value(i, QStringLiteral("nbook")).toString(), {}}
                        << parties::SheetCell{row, 2, listed.value(i, QStringLiteral("ncm")).toString(), {}}
                        << parties::SheetCell{row, 3, listed.value(i, QStringLiteral("titulo")).toString(), {}}
                        << parties::SheetCell{row, 4, QStringLiteral("UN"), {}} << parties::SheetCell{row, 5, {}, n}
                        << parties::SheetCell{row, 6, {}, preco(listed, i)} << parties::SheetCell{row, 7, {}, value};
            units += n;
            total += value;
        }
        sheet.cells << parties::SheetCell{row, 1, QStringLiteral("Total"), {}} << parties::SheetCell{row, 5, {}, units}
                    << parties::SheetCell{row, 7, {}, total};
        // In this layout the NCM column is also a text column, along with the code, description
        // and unit.
        sheet.textColumns << 1 << 2 << 3 << 4;
    }
    sheet.boldRows << row;
    return parties::WriteSheet(sheet, path, error);
}

// Builds a header line and then one semicolon-separated line per listed row. Quantities are plain
// integers, while prices and values use money(), so a comma is the decimal mark. Text fields go
// through csvField, and the fixed "UN" unit and the numbers are written unquoted.
QByteArray InventoryCsv(const report::RowSet& listed, InventoryType tipo) {
    QStringList lines;
    if (tipo == InventoryType::Interno) {
        lines << QStringLiteral("Código;Descrição;Unid;Consig;Ex_Cgr;Deposito;Disp;Próprio;Preço");
        for (int i = 0; i < listed.rowCount(); ++i)
            lines << QStringList{csvField(listed.value(i, QStringLiteral("nbook")).toString()),
                                 csvField(listed.value(i, QStringLiteral("titulo")).toString()),
                                 QStringLiteral("UN"),
                                 QString::number(num(listed, i, "consig")),
                                 QString::number(num(listed, i, "exame")),
                                 QString::number(num(listed, i, "outs")),
                                 QString::number(num(listed, i, "disp")),
                                 QString::number(own(listed, i)),
                                 money(preco(listed, i))}
                         .join(QLatin1Char(';'));
    } else {
        const char* q = tipo == InventoryType::Contabil ? "sdant" : "consig";
        lines << QStringLiteral("Código;NCM;Descrição;Unid;Qtde;PrUnit;Valor");
        for (int i = 0; i < listed.rowCount(); ++i)
            lines << QStringList{csvField(listed.value(i, QStringLiteral("nbook")).toString()),
                                 csvField(listed.value(i, QStringLiteral("ncm")).toString()),
                                 csvField(listed.value(i, QStringLiteral("titulo")).toString()),
                                 QStringLiteral("UN"),
                                 QString::number(num(listed, i, q)),
                                 money(preco(listed, i)),
                                 money(num(listed, i, q) * preco(listed, i))}
                         .join(QLatin1Char(';'));
    }
    // Every line ends in CRLF, including the last one, and the whole text is encoded through
    // print::toCodePage.
    return print::toCodePage(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

}  // namespace zc::stock
