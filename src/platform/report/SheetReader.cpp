/*
 * Turns a spreadsheet file into a SheetTable of text cells, choosing the reader from the file's
 * first bytes. readXlsx opens the zip and finds the named area in xl/workbook.xml. It then follows
 * the sheet's relationship to its XML part, loads the shared strings and keeps only the cells
 * inside the area. readXls takes the cells of the first worksheet through FreeXL. Both readers
 * fill a sparse row -> column -> text hash for sheetTableOf, which uses the range's first row as
 * the header and drops rows with no non-blank cell.
 */
#include "platform/report/SheetReader.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <freexl.h>
#include <unzip.h>

#include <cmath>
#include <memory>

namespace zc::report {

int SheetTable::indexOf(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString SheetTable::value(int row, const QString& name) const {
    const int c = indexOf(name);
    // An unknown column or an out-of-range row gives an empty string, and QStringList::value also
    // gives an empty string when the row is narrower than c.
    return c < 0 || row < 0 || row >= rows.size() ? QString() : rows[row].value(c);
}

namespace {

// A workbook part larger than this is refused rather than inflated (a compressed bomb).
constexpr qint64 kMaxSheetPartSize = 256LL * 1024 * 1024;

// Message shared by every failure that is not about size or a missing area.
const QString kSheetNotReadable = QStringLiteral("O arquivo não pôde ser lido como planilha.");

// Deleter that lets a unique_ptr close the zip handle on every exit path, throws included.
struct SheetZipCloser {
    void operator()(void* z) const { unzClose(static_cast<unzFile>(z)); }
};

QByteArray readZipPart(unzFile z, const QString& name) {
    const QByteArray n = name.toUtf8();
    // A missing part gives an empty array rather than an error; the argument 2 asks minizip for a
    // case-insensitive name match.
    if (unzLocateFile(z, n.constData(), 2) != UNZ_OK) return {};
    unz_file_info info{};
    if (unzGetCurrentFileInfo(z, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) throw SheetReadError(kSheetNotReadable);
    // The declared size is checked first and the running total again while reading, since the data
    // need not match the size in the header.
    if (qint64(info.uncompressed_size) > kMaxSheetPartSize) throw SheetReadError(QStringLiteral("A planilha é grande demais para ser lida."));
    if (unzOpenCurrentFile(z) != UNZ_OK) throw SheetReadError(kSheetNotReadable);
    QByteArray out;
    char buf[65536];
    int got = 0;
    while ((got = unzReadCurrentFile(z, buf, sizeof buf)) > 0) {
        out.append(buf, got);
        if (out.size() > kMaxSheetPartSize) {
            unzCloseCurrentFile(z);
            throw SheetReadError(QStringLiteral("A planilha é grande demais para ser lida."));
        }
    }
    unzCloseCurrentFile(z);
    // A negative return from the last read means decompression failed.
    if (got < 0) throw SheetReadError(kSheetNotReadable);
    return out;
}

// "AB12" -> column 27 (1-based) and row 12; row 0 when the reference has no row ("$A:$F").
bool parseSheetCell(QStringView ref, int* col, int* row) {
    int c = 0, r = 0, i = 0;
    while (i < ref.size() && ref[i] == QLatin1Char('$')) ++i;
    const int letters = i;
    while (i < ref.size() && ref[i].isLetter()) c = c * 26 + (ref[i++].toUpper().unicode() - 'A' + 1);
    if (i == letters || c > 16384) return false;
    while (i < ref.size() && ref[i] == QLatin1Char('$')) ++i;
    while (i < ref.size() && ref[i].isDigit()) r = r * 10 + (ref[i++].unicode() - '0');
    // Anything after the digits makes the reference invalid, as does a row above 1048576. A
    // reference with letters only passes with row 0.
    if (i != ref.size() || r > 1048576) return false;
    *col = c;
    *row = r;
    return true;
}

// A number cell as text: whole numbers without exponent or decimals.
QString sheetNumberText(const QString& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) return v;
    // Whole values below 1e15 in magnitude print as integers: "12.0" -> "12", "1e3" -> "1000".
    // Other values keep their text, except exponent forms, which are rewritten with 15 significant
    // digits ("1.5E-3" -> "0.0015").
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
    return v.contains(QLatin1Char('E'), Qt::CaseInsensitive) ? QString::number(d, 'g', 15) : v;
}

struct SheetArea {
    QString sheet;
    int col1 = 1, row1 = 1, col2 = 1, row2 = 0;   // row2 0: to the last row
};

SheetArea parseSheetArea(const QString& text) {
    // Accepts an optional leading '='. The sheet name is either quoted, with '' standing for a
    // quote, or bare up to '!'. Then come a first cell and an optional second cell after ':'.
    static const QRegularExpression re(QStringLiteral("^=?(?:'((?:[^']|'')+)'|([^!]+))!([^:]+)(?::(.+))?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch()) throw SheetReadError(kSheetNotReadable);
    SheetArea a;
    // Quoted names land in group 1 with doubled quotes collapsed, and bare names land in group 2.
    a.sheet = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'"));
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    if (!parseSheetCell(m.capturedView(3), &c1, &r1)) throw SheetReadError(kSheetNotReadable);
    if (m.capturedView(4).isEmpty()) {
        c2 = c1;
        r2 = r1;
    } else if (!parseSheetCell(m.capturedView(4), &c2, &r2)) {
        throw SheetReadError(kSheetNotReadable);
    }
    a.col1 = qMin(c1, c2);
    a.col2 = qMax(c1, c2);
    // Column-only ends such as "Sheet1!$A:$F" give rows 1 to 0, that is, from the first row to the
    // last. "A5:C" gives rows 5 to 0, and "B3:D10" gives rows 3 to 10.
    a.row1 = qMax(1, qMin(r1, r2 == 0 ? r1 : r2));
    a.row2 = r2 == 0 ? 0 : qMax(r1, r2);
    return a;
}

QString sheetRelId(const QXmlStreamAttributes& attrs) {
    for (const QXmlStreamAttribute& a : attrs)
        if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty()) return a.value().toString();
    return {};
}

SheetTable sheetTableOf(const QHash<int, QHash<int, QString>>& cells, int col1, int col2, int row1, int row2) {
    SheetTable t;
    // row1 is the header row; a missing header cell gives an empty column name.
    const QHash<int, QString> head = cells.value(row1);
    for (int c = col1; c <= col2; ++c) t.columns << head.value(c).trimmed();
    // Data rows start after the header. Rows absent from the hash are skipped, and missing cells
    // become empty strings, so each row has col2 - col1 + 1 entries.
    for (int r = row1 + 1; r <= row2; ++r) {
        const auto it = cells.constFind(r);
        if (it == cells.constEnd()) continue;
        QStringList row;
        bool any = false;
        for (int c = col1; c <= col2; ++c) {
            const QString v = it->value(c);
            any = any || !v.trimmed().isEmpty();
            row << v;
        }
        if (any) {
            t.rows << row;
            // rowNumbers stays parallel to rows, holding the sheet's own row number of each kept
            // row.
            t.rowNumbers << r;
        }
    }
    return t;
}

SheetTable readXlsx(const QString& path, const QString& areaName) {
    std::unique_ptr<void, SheetZipCloser> zip(unzOpen64(QFile::encodeName(path).constData()));
    if (!zip) throw SheetReadError(kSheetNotReadable);
    unzFile z = static_cast<unzFile>(zip.get());

    const QByteArray workbook = readZipPart(z, QStringLiteral("xl/workbook.xml"));
    if (workbook.isEmpty()) throw SheetReadError(kSheetNotReadable);
    QHash<QString, QString> sheetRel;   // sheet name -> relationship id
    QString areaText;
    {
        QXmlStreamReader x(workbook);
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement) continue;
            if (x.name() == QLatin1String("sheet")) {
                // Maps each sheet's name to its relationship id; a repeated name replaces the
                // earlier entry.
                sheetRel.insert(x.attributes().value(QStringLiteral("name")).toString(), sheetRelId(x.attributes()));
            } else if (x.name() == QLatin1String("definedName") &&
                       x.attributes().value(QStringLiteral("name")).compare(areaName, Qt::CaseInsensitive) == 0) {
                // The area name is matched ignoring case, and if several defined names match, the
                // last one read wins.
                areaText = x.readElementText();
            }
        }
        if (x.hasError()) throw SheetReadError(kSheetNotReadable);
    }
    if (areaText.isEmpty()) throw SheetReadError(QStringLiteral("A planilha não tem a área %1.").arg(areaName));
    const SheetArea area = parseSheetArea(areaText);
    const QString rid = sheetRel.value(area.sheet);
    // The area's sheet must be one of the workbook's sheets; otherwise this is reported as a
    // missing area.
    if (rid.isEmpty()) throw SheetReadError(QStringLiteral("A planilha não tem a área %1.").arg(areaName));

    QString target;
    {
        // A missing relationships part reads as no elements, leaving target empty for the check
        // below.
        QXmlStreamReader x(readZipPart(z, QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Relationship") &&
                x.attributes().value(QStringLiteral("Id")) == rid)
                target = x.attributes().value(QStringLiteral("Target")).toString();
    }
    // Targets containing ".." are refused.
    if (target.isEmpty() || target.contains(QLatin1String(".."))) throw SheetReadError(kSheetNotReadable);
    // Absolute targets drop their leading slash, and relative ones are taken under xl/:
    // "worksheets/sheet1.xml" -> "xl/worksheets/sheet1.xml".
    target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;

    QStringList shared;
    {
        // A workbook without a shared-strings part yields an empty list, and any "s" cell then
        // reads as empty.
        QXmlStreamReader x(readZipPart(z, QStringLiteral("xl/sharedStrings.xml")));
        QString cur;
        // Counts nesting inside rPh so its t elements are left out; the t elements of rich-text
        // runs are concatenated.
        int phonetic = 0;
        while (!x.atEnd()) {
            const auto tok = x.readNext();
            if (tok == QXmlStreamReader::StartElement) {
                if (x.name() == QLatin1String("si")) cur.clear();
                else if (x.name() == QLatin1String("rPh")) ++phonetic;
                else if (x.name() == QLatin1String("t") && !phonetic) cur += x.readElementText();
            } else if (tok == QXmlStreamReader::EndElement) {
                // Each si adds one entry, so the list indices match the numbers that "s" cells
                // hold.
                if (x.name() == QLatin1String("si")) shared << cur;
                else if (x.name() == QLatin1String("rPh")) --phonetic;
            }
        }
    }

    const QByteArray sheetXml = readZipPart(z, target);
    if (sheetXml.isEmpty()) throw SheetReadError(kSheetNotReadable);
    QHash<int, QHash<int, QString>> cells;
    int lastRow = 0;
    {
        QXmlStreamReader x(sheetXml);
        int row = 0, col = 0;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement) continue;
            if (x.name() == QLatin1String("row")) {
                const int r = x.attributes().value(QStringLiteral("r")).toInt();
                // A row without an r attribute is taken as the one after the previous row.
                row = r > 0 ? r : row + 1;
                col = 0;
            } else if (x.name() == QLatin1String("c")) {
                int c = 0, r = 0;
                const QStringView ref = x.attributes().value(QStringLiteral("r"));
                // A cell reference sets both column and row; a cell without one is the next column
                // in the current row.
                if (!ref.isEmpty() && parseSheetCell(ref, &c, &r) && r > 0) {
                    col = c;
                    row = r;
                } else {
                    ++col;
                }
                const QString type = x.attributes().value(QStringLiteral("t")).toString();
                QString v;
                bool hasValue = false;
                // Reads the cell's children up to its own end tag, taking the text of v, and of t
                // for inline strings.
                while (!(x.readNext() == QXmlStreamReader::EndElement && x.name() == QLatin1String("c")) && !x.atEnd()) {
                    if (!x.isStartElement()) continue;
                    if (x.name() == QLatin1String("v")) {
                        v = x.readElementText();
                        hasValue = true;
                    } else if (x.name() == QLatin1String("t")) {
                        v += x.readElementText();
                        hasValue = true;
                    }
                }
                // Cells without a value or outside the area are dropped; an area.row2 of 0 sets no
                // lower limit.
                if (!hasValue || row < area.row1 || col < area.col1 || col > area.col2 || (area.row2 && row > area.row2)) continue;
                // "s" cells index the shared strings, cells with no type or type "n" get number
                // text, and other types keep the text as read.
                if (type == QLatin1String("s")) v = shared.value(v.toInt());
                else if (type.isEmpty() || type == QLatin1String("n")) v = sheetNumberText(v);
                cells[row][col] = v;
                // lastRow gives the end of an open-ended area.
                lastRow = qMax(lastRow, row);
            }
        }
        if (x.hasError()) throw SheetReadError(kSheetNotReadable);
    }
    return sheetTableOf(cells, area.col1, area.col2, area.row1, area.row2 ? area.row2 : lastRow);
}

SheetTable readXls(const QString& path) {
    const void* h = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &h) != FREEXL_OK) {
        // On a failed open, any handle already returned is closed here, because the guard is not
        // yet made.
        if (h) freexl_close(h);
        throw SheetReadError(kSheetNotReadable);
    }
    std::unique_ptr<const void, int (*)(const void*)> guard(h, freexl_close);
    unsigned int rows = 0;
    unsigned short cols = 0;
    // Only the first worksheet is read, and its dimensions bound the loops.
    if (freexl_select_active_worksheet(h, 0) != FREEXL_OK || freexl_worksheet_dimensions(h, &rows, &cols) != FREEXL_OK)
        throw SheetReadError(kSheetNotReadable);
    QHash<int, QHash<int, QString>> cells;
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK) throw SheetReadError(kSheetNotReadable);
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
            // Doubles are printed with 17 significant digits, and then sheetNumberText turns whole
            // values into integers.
            case FREEXL_CELL_DOUBLE: text = sheetNumberText(QString::number(v.value.double_value, 'g', 17)); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: text = QString::fromUtf8(v.value.text_value); break;
            // Other cell types add nothing, so they stay absent from the hash.
            default: continue;
            }
            // FreeXL indices are 0-based; the hash uses the 1-based numbering of readXlsx.
            cells[int(r) + 1][int(c) + 1] = text;
        }
    // Takes the whole used range with row 1 as the header; qMax keeps at least one column when the
    // sheet reports none.
    return sheetTableOf(cells, 1, qMax(1, int(cols)), 1, int(rows));
}

}  // namespace

SheetTable ReadSheetTable(const QString& path, const QString& areaName) {
    if (!QFileInfo(path).isFile()) throw SheetReadError(kSheetNotReadable);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw SheetReadError(kSheetNotReadable);
    const QByteArray magic = f.read(4);
    f.close();
    // The reader is chosen by content, not by extension: zip archives begin with "PK", and only
    // the signature on the next line goes to readXls.
    if (magic.startsWith("PK")) return readXlsx(path, areaName);
    if (magic == QByteArray::fromHex("d0cf11e0")) return readXls(path);
    throw SheetReadError(kSheetNotReadable);
}

}  // namespace zc::report
