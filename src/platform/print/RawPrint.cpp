#include "platform/print/RawPrint.h"

#include "platform/print/CodePage.h"

namespace zc::print {

namespace {
const QByteArray kMatrixNormal("\x12", 1);      // cancel condensed
const QByteArray kMatrixCondensed("\x0F", 1);   // condensed
const QByteArray kLaserNormal("\x1B&l6D\x1B(s0p10H");       // 6 lines per inch, 10 characters per inch
const QByteArray kLaserCondensed("\x1B&l6D\x1B(s0p16.66H"); // 6 lines per inch, 16.66 characters per inch
}  // namespace

TRawPrint::TRawPrint(SinkFactory factory) : m_factory(std::move(factory)) { SetMatrixPrinter(true); }

TRawPrint::~TRawPrint() {
    if (xIsOpen) Close();
}

void TRawPrint::SetMatrixPrinter(bool value) {
    xIsMatrix = value;
    SeqNormal = kMatrixNormal;
    SeqCondensed = kMatrixCondensed;
}

void TRawPrint::SetLaserPrinter(bool value) {
    xIsMatrix = !value;
    SeqNormal = kLaserNormal;
    SeqCondensed = kLaserCondensed;
}

bool TRawPrint::Open() {
    if (xIsOpen) return false;
    if (PrinterName.isEmpty() || !m_factory) return false;
    if (Document.isEmpty()) Document = QStringLiteral("Parvino");
    std::unique_ptr<RawSink> sink = m_factory(PrinterName);
    if (!sink || !sink->open(Document)) {
        m_sink = std::move(sink);  // kept for lastError()
        return false;
    }
    m_sink = std::move(sink);
    Row = 0;
    Column = 0;
    xIsOpen = true;
    return true;
}

bool TRawPrint::Close() {
    if (!xIsOpen) return false;
    xIsOpen = false;
    return m_sink->close();
}

QString TRawPrint::lastError() const { return m_sink ? m_sink->lastError() : QString(); }

bool TRawPrint::InitPrinter() {
    Row = 0;
    Column = 0;
    Write(QByteArray("\x1B\x40", 2));
    return true;
}

bool TRawPrint::Write(const QByteArray& bytes) {
    if (!xIsOpen) return false;
    const qint64 n = m_sink->write(bytes);
    xBytesWritten = n > 0 ? quint32(n) : 0;
    return n == bytes.size();
}

bool TRawPrint::Write(const QString& text) { return Write(toCodePage(text, CodePage)); }

void TRawPrint::Go(int row, int column) {
    if (row < Row) GoTop();
    if (Row < row) {
        Write(QByteArray(row - Row, '\n'));
        Row = row;
    }
    if (column < Column) {
        Write(QByteArray(1, '\r'));
        Column = 0;
    }
    if (column != Column) Write(QByteArray(column - Column, ' '));
    Column = column;
}

void TRawPrint::GoTop() {
    // Feed to the top of the next page. A cursor already past the page end (a caller that printed
    // beyond line RowsPage) feeds to the next page boundary instead of looping back on itself; on a
    // boundary it is already at a top of page.
    const int rows = RowsPage > 0 ? RowsPage : 66;
    int target = rows;
    if (Row >= rows) target = (Row % rows == 0) ? Row : (Row / rows + 1) * rows;
    if (Row < target) Write(QByteArray(target - Row, '\n'));
    if (Column > 0) Write(QByteArray(1, '\r'));
    Row = 0;
    Column = 0;
}

void TRawPrint::Print(int row, int column, const QString& text) {
    Go(row, column);
    if (Write(text)) Column += int(xBytesWritten);
}

}  // namespace zc::print
