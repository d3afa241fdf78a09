/*
 * Builds a spreadsheet of catalogue products from a report row set: a bold header row, then one
 * row per index in order. Each cell is placed by row and a running 1-based column counter, so
 * values must be appended in exactly the header order. Text cells carry only a string, while
 * number cells also carry the double. Publisher, supplier and subject codes are each followed by a
 * name looked up through the database, and the finished sheet goes to parties::WriteSheet, whose
 * result and error are returned.
 */
#include "web/CatalogSheet.h"

#include "catalog/CatalogLookups.h"
#include "core/AppContext.h"
#include "parties/SheetExport.h"
#include "platform/db/Query.h"

#include <cmath>

namespace zc::web {

bool WriteCatalogSheet(core::AppContext& ctx, const report::RowSet& rows, const QList<int>& order, bool withOutsideStock,
                       const QString& path, QString* error) {
    db::Connection& db = ctx.db();
    // The 30 fixed headers pair one to one with the 30 text/number calls per row, so a new column
    // needs both, in the same position.
    QStringList headers{"NBOOK", "ISBN", "TITULO", "AUTHOR", "AUTOR_COMPLETO", "ANO", "EDICAO", "PUBLISHER", "EDITORA",
                        "PRECO_CAPA", "PRECO_VENDA", "PRECO_CUSTO", "LOCAL", "DISP", "SUPPLIER", "FORNECEDOR", "PESO", "QTPAG",
                        "ALTURA", "LARGURA", "LOMBADA", "SUBJ1", "NOME_SUBJ1", "SUBJ2", "SUBJ3", "BINDING", "IDIOMA", "FORMATO",
                        "STATUS", "DT_LCTO"};
    if (withOutsideStock) headers << "COD_FF" << "DISP_FF";
    headers << "LINK_IMG" << "SINOPSE";
    parties::SheetContent sheet;
    sheet.defaultColumnWidth = 34;
    sheet.boldRows = {1};
    // Counted from 1 as the cells are, these are ISBN, ANO, EDICAO, PUBLISHER, SUPPLIER, SUBJ1,
    // SUBJ2 and SUBJ3.
    sheet.textColumns = {2, 6, 7, 8, 15, 22, 24, 25};
    for (int c = 0; c < headers.size(); ++c) sheet.cells.append({1, c + 1, headers[c], std::nullopt});

    // Row 1 is the header, so the first product lands on row 2; col restarts at 0 for each product
    // and ++col makes its first cell column 1.
    int line = 1;
    for (int r : order) {
        ++line;
        int col = 0;
        const auto str = [&](const char* column) { return rows.value(r, QString::fromLatin1(column)).toString().trimmed(); };
        const auto text = [&](const QString& v) { sheet.cells.append({line, ++col, v, std::nullopt}); };
        const auto number = [&](double v) { sheet.cells.append({line, ++col, QString::number(v), v}); };
        const auto num = [&](const char* column) { return rows.value(r, QString::fromLatin1(column)).toDouble(); };
        text(str("nbook"));
        text(str("isbn1"));
        text(str("title"));
        text(str("author"));
        text(str("autor"));
        text(str("ano"));
        text(str("edition"));
        text(str("publisher"));
        text(catalog::PublisherLabel(db, str("publisher")));
        number(num("list"));
        number(num("sellpr"));
        number(num("prcusto"));
        text(str("locest"));
        // Stock, weight and page count are rounded to whole numbers, e.g. 2.6 becomes 3 and is
        // written as "3".
        number(std::round(num("disp")));
        text(str("supplier"));
        text(catalog::PublisherLabel(db, str("supplier")));
        number(std::round(num("peso")));
        number(std::round(num("qtpag")));
        number(num("altura"));
        number(num("largura"));
        number(num("lombada"));
        text(str("subj1"));
        text(catalog::SubjectName(db, str("subj1")));
        text(str("subj2"));
        text(str("subj3"));
        text(str("binding"));
        text(str("idioma"));
        text(str("formato"));
        text(str("statcd"));
        const QDate lcto = db::Query::toDate(rows.value(r, QStringLiteral("dtlcto")));
        text(lcto.isValid() ? lcto.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        if (withOutsideStock) {
            text(str("cod_ff"));
            // Read as an integer, so a missing quantity shows as 0 rather than an empty cell.
            text(QString::number(rows.value(r, QStringLiteral("disp_ff")).toInt()));
        }
        text(str("link_img"));
        QString sinopse = rows.value(r, QStringLiteral("sinopse")).toString();
        // Breaks are first collapsed to \n so existing CRLF pairs are not doubled, then all become
        // CRLF: "a\r\nb\nc" ends as "a\r\nb\r\nc".
        sinopse.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        text(sinopse);
    }
    return parties::WriteSheet(sheet, path, error);
}

}  // namespace zc::web
