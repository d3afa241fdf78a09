/*
 * Writes a SheetContent to an .xlsx file with libxlsxwriter. The workbook is built in a temporary
 * directory, read back whole and copied to the target through QSaveFile, which replaces the target
 * only on commit. Cells carry 1-based coordinates, shifted here to the library's 0-based ones.
 */
#include "parties/SheetExport.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <xlsxwriter.h>

namespace zc::parties {

bool WriteSheet(const SheetContent& sheet, const QString& path, QString* error) {
    // Stores the reason only when the caller passed a pointer, and always yields false.
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    // The temporary directory and the file in it are removed when tmp goes out of scope, on
    // success and on failure alike.
    QTemporaryDir tmp;
    if (!tmp.isValid()) return fail(QStringLiteral("Pasta temporária indisponível."));
    // The path goes to the C library in the local 8-bit encoding and is decoded the same way when
    // the file is read back.
    const QByteArray tmpPath = QFile::encodeName(tmp.filePath(QStringLiteral("planilha.xlsx")));
    lxw_workbook* wb = workbook_new(tmpPath.constData());
    if (!wb) return fail(QStringLiteral("Falha ao criar a planilha."));
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* text = workbook_add_format(wb);
    format_set_num_format(text, "@");
    lxw_format* boldText = workbook_add_format(wb);
    format_set_bold(boldText);
    format_set_num_format(boldText, "@");
    worksheet_set_default_row(ws, LXW_DEF_ROW_HEIGHT, LXW_FALSE);
    int lastCol = 0;
    // The widest column used by any cell decides how many columns get the default width. Text
    // columns get the "@" format there too, so the whole column is text, not only the written
    // cells.
    for (const SheetCell& c : sheet.cells) lastCol = qMax(lastCol, c.col);
    for (int c = 1; c <= lastCol; ++c)
        worksheet_set_column(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), sheet.defaultColumnWidth, sheet.textColumns.contains(c) ? text : nullptr);
    for (const SheetCell& c : sheet.cells) {
        const bool b = sheet.boldRows.contains(c.row);
        const bool t = sheet.textColumns.contains(c.col);
        // Bold and text formats combine: a cell in a bold row and a text column gets boldText.
        lxw_format* f = b ? (t ? boldText : bold) : (t ? text : nullptr);
        if (c.number) {
            // A number is written with bold at most, never with the text format, so it stays
            // numeric even in a text column.
            worksheet_write_number(ws, lxw_row_t(c.row - 1), lxw_col_t(c.col - 1), *c.number, b ? bold : nullptr);
            continue;
        }
        const QByteArray u = c.text.toUtf8();
        worksheet_write_string(ws, lxw_row_t(c.row - 1), lxw_col_t(c.col - 1), u.constData(), f);
    }
    // workbook_close writes the file and frees the workbook; if it fails, nothing reaches the
    // target path.
    if (workbook_close(wb) != LXW_NO_ERROR) return fail(QStringLiteral("Falha ao gravar a planilha."));
    QFile in(QString::fromLocal8Bit(tmpPath));
    if (!in.open(QIODevice::ReadOnly)) return fail(in.errorString());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return fail(out.errorString());
    // The whole workbook is held in memory for the copy.
    out.write(in.readAll());
    if (!out.commit()) return fail(out.errorString());
    return true;
}

}  // namespace zc::parties
