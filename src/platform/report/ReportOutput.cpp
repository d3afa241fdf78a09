/*
 * Writes a laid-out ReportDocument in three ways: as a PDF through QPdfWriter, as an .xlsx
 * spreadsheet through libxlsxwriter built from the document's sheet lines, and to a QPrinter. PDF
 * and printing share renderAll, which paints the pages in turn, and pageLayoutOf, which maps the
 * layout's pixel size to a real page size. Files are first built in memory or in a temporary
 * directory, then handed to saveBytes, which replaces the target only after every byte is written.
 * Failures become a ReportError with a message for the user.
 */
#include "platform/report/ReportOutput.h"

#include "platform/db/Query.h"
#include "platform/report/ReportError.h"
#include "platform/types/Money.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace zc::report {

namespace {

QString cannotWrite(const QString& path, const QString& why) {
    // Names the file in the platform's separators, followed by the reason on its own line.
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\".\n%2").arg(QDir::toNativeSeparators(path), why);
}

// Replaces the file only when every byte was written (QSaveFile commits by rename).
void saveBytes(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) throw ReportError(cannotWrite(path, f.errorString()));
    // A short write is cancelled, so the existing file stays as it was.
    if (f.write(bytes) != bytes.size()) {
        const QString why = f.errorString();
        f.cancelWriting();
        throw ReportError(cannotWrite(path, why));
    }
    if (!f.commit()) throw ReportError(cannotWrite(path, f.errorString()));
}

void renderAll(const ReportDocument& doc, QPainter& p, QPagedPaintDevice& dev, const QRectF& pageRect) {
    // Page 0 is the one the painter opened, so only the later pages need newPage first.
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0 && !dev.newPage()) throw ReportError(QStringLiteral("Não foi possível iniciar uma nova página."));
        doc.renderPage(p, i, pageRect);
    }
}

// A4 for the usual reports; any other page size of the document (labels, receipts) as it is.
QPageLayout pageLayoutOf(const ReportDocument& doc) {
    // Landscape always maps to A4; portrait counts as A4 when within 2 pixels of 794 x 1123.
    const bool a4 = doc.landscape || (qAbs(doc.pageSize.width() - 794) < 2 && qAbs(doc.pageSize.height() - 1123) < 2);
    if (a4)
        return QPageLayout(QPageSize(QPageSize::A4), doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    // Other sizes convert at 96 pixels per inch. Example: 302 x 378 pixels becomes about 79.9 x
    // 100 mm.
    const QSizeF mm(doc.pageSize.width() * 25.4 / 96.0, doc.pageSize.height() * 25.4 / 96.0);
    return QPageLayout(QPageSize(mm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

}  // namespace

// Renders into memory first, so a failure leaves any existing file untouched; the inner scope ends
// the painter and writer before the bytes are saved.
void writePdf(const ReportDocument& doc, const QString& path) {
    if (doc.pageCount() == 0) throw ReportError(QStringLiteral("O relatório não tem páginas."));
    QByteArray bytes;
    {
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        QPdfWriter w(&buf);
        w.setResolution(300);
        w.setPageLayout(pageLayoutOf(doc));
        w.setTitle(doc.title);
        w.setCreator(QStringLiteral("Zelcora"));
        QPainter p;
        if (!p.begin(&w)) throw ReportError(cannotWrite(path, QStringLiteral("Falha ao gerar o PDF.")));
        // The target is the writer's full page in its own device units, at 300 dots per inch.
        const QRectF target(0, 0, w.width(), w.height());
        renderAll(doc, p, w, target);
        p.end();
    }
    saveBytes(path, bytes);
}

namespace {

lxw_format* numberFormat(lxw_workbook* wb, const char* fmt, bool bold) {
    lxw_format* f = workbook_add_format(wb);
    if (fmt) format_set_num_format(f, fmt);
    if (bold) format_set_bold(f);
    return f;
}

}  // namespace

void writeXlsx(const ReportDocument& doc, const QString& path) {
    // libxlsxwriter writes to a file name only: write a private temporary file, then move its
    // bytes into place so a failure never leaves half a spreadsheet under the user's name.
    QTemporaryDir tmp;
    if (!tmp.isValid()) throw ReportError(cannotWrite(path, QStringLiteral("Pasta temporária indisponível.")));
    const QByteArray tmpPath = QFile::encodeName(tmp.filePath(QStringLiteral("report.xlsx")));

    lxw_workbook* wb = workbook_new(tmpPath.constData());
    if (!wb) throw ReportError(cannotWrite(path, QStringLiteral("Falha ao criar a planilha.")));
    // Sheet names hold at most 31 characters and none of []:*?/\, so those become spaces; a blank
    // result falls back to a fixed name.
    QString sheetName = doc.title.left(31);
    for (const QChar c : QStringLiteral("[]:*?/\\")) sheetName.replace(c, QLatin1Char(' '));
    if (sheetName.trimmed().isEmpty()) sheetName = QStringLiteral("Relatório");
    const QByteArray sheetUtf8 = sheetName.toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheetUtf8.constData());
    // If the name is still refused, the library picks its default sheet name.
    if (!ws) ws = workbook_add_worksheet(wb, nullptr);

    // Each number format comes in a plain and a bold form; bold is used for group headers, group
    // footers and the summary.
    struct Fmts { lxw_format *plain, *bold; };
    const auto make = [&](const char* num) { return Fmts{numberFormat(wb, num, false), numberFormat(wb, num, true)}; };
    const Fmts text = make(nullptr), money = make("#,##0.00"), qty = make("#,##0"), number = make("#,##0.00"),
               pct = make("0.0\"%\""), date = make("dd/mm/yy"), dateTime = make("dd/mm/yy hh:mm");
    lxw_format* titleFmt = numberFormat(wb, nullptr, true);
    format_set_font_size(titleFmt, 12);

    const auto fmtOf = [&](Format f, bool bold) {
        const Fmts* s = &text;
        switch (f) {
        case Format::Money: s = &money; break;
        case Format::Integer: case Format::Quantity: s = &qty; break;
        case Format::Number: s = &number; break;
        case Format::Percent: s = &pct; break;
        case Format::Date: s = &date; break;
        case Format::DateTime: s = &dateTime; break;
        case Format::Text: break;
        }
        return bold ? s->bold : s->plain;
    };
    const auto writeText = [&](lxw_row_t r, lxw_col_t c, const QString& s, lxw_format* f) {
        const QByteArray u = s.toUtf8();
        worksheet_write_string(ws, r, c, u.constData(), f);
    };
    const auto writeValue = [&](lxw_row_t r, lxw_col_t c, const QVariant& v, const SheetColumn& sc, bool bold) {
        if (!v.isValid() || v.isNull()) return;
        const Format f = sc.format;
        if (isNumeric(f)) {
            const double d = v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble();
            worksheet_write_number(ws, r, c, d, fmtOf(f, bold));
        } else if (f == Format::Date || f == Format::DateTime) {
            const QDateTime dt = db::Query::toDateTime(v);
            if (!dt.isValid()) { writeText(r, c, v.toString(), fmtOf(Format::Text, bold)); return; }
            lxw_datetime x{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
                           double(dt.time().second())};
            worksheet_write_datetime(ws, r, c, &x, fmtOf(f, bold));
        } else {
            writeText(r, c, v.toString(), fmtOf(Format::Text, bold));
        }
    };

    lxw_row_t row = 0;
    // The title row, if any, then one row of captions; numeric columns get width 14 and the others
    // 22.
    if (!doc.title.isEmpty()) writeText(row++, 0, doc.title, titleFmt);
    for (size_t c = 0; c < doc.sheetColumns.size(); ++c) {
        writeText(row, lxw_col_t(c), doc.sheetColumns[c].caption, text.bold);
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), isNumeric(doc.sheetColumns[c].format) ? 14 : 22, nullptr);
    }
    ++row;
    for (const SheetLine& line : doc.sheet) {
        const bool bold = line.kind != SheetLine::Kind::Detail;
        if (!line.text.isEmpty()) writeText(row, 0, line.text, text.bold);
        for (int c = 0; c < line.values.size() && c < int(doc.sheetColumns.size()); ++c) {
            // A line's caption goes in column 0 and takes the place of that column's value.
            if (c == 0 && !line.text.isEmpty()) continue;
            writeValue(row, lxw_col_t(c), line.values[c], doc.sheetColumns[size_t(c)], bold);
        }
        ++row;
    }
    // Closing writes the file; only then are its bytes read back and saved under the user's name,
    // and tmp removes the temporary directory when it goes out of scope.
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR)
        throw ReportError(cannotWrite(path, QString::fromUtf8(lxw_strerror(err))));
    QFile f(QFile::decodeName(tmpPath));
    if (!f.open(QIODevice::ReadOnly)) throw ReportError(cannotWrite(path, f.errorString()));
    saveBytes(path, f.readAll());
}

void printDocument(const ReportDocument& doc, QPrinter& printer) {
    // Full-page mode with zero margins makes the paper rect the whole sheet, the area the layout's
    // own margins are measured in.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(doc));
    if (printer.docName().isEmpty()) printer.setDocName(doc.title);
    QPainter p;
    if (!p.begin(&printer))
        throw ReportError(QStringLiteral("Não foi possível imprimir na impressora \"%1\".").arg(printer.printerName()));
    const QRectF target = printer.paperRect(QPrinter::DevicePixel);
    renderAll(doc, p, printer, QRectF(0, 0, target.width(), target.height()));
    // end reports whether the print job finished.
    if (!p.end()) throw ReportError(QStringLiteral("A impressão do relatório falhou."));
}

int selImp(const QStringList& printers, const QString& orderPrinter) {
    int result = 0;
    if (orderPrinter.isEmpty()) return result;
    // Every match overwrites result. Example: printers {A, Caixa 1, Caixa 2} with name "Caixa"
    // give 2.
    for (int i = 0; i < printers.size(); ++i)
        if (printers[i].contains(orderPrinter)) result = i;
    return result;
}

QStringList installedPrinters() { return QPrinterInfo::availablePrinterNames(); }

}  // namespace zc::report
