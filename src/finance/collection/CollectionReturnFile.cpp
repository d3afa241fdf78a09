// Reading the agency's return file into checked lines; no database here, so the reader can be
// exercised on any bytes on its own.
#include "finance/collection/CollectionReturn.h"

#include "boletos/component/Windows1252.h"
#include "core/UserMessageError.h"

#include <QStringDecoder>

namespace zc::finance {

namespace {

// Every failed check in the parser ends here, and the throw leaves ParseReturnLines without
// returning a list, so a single bad detail line stops the whole file.
[[noreturn]] void badLine(int n, const QString& why) {
    throw core::UserMessageError(QStringLiteral("Arquivo de retorno inválido: a linha %1 %2. Nenhum título foi baixado.").arg(n).arg(why));
}

// Characters from..to (1-based, inclusive) of the line.
QString field(const QString& line, int from, int to) { return line.mid(from - 1, to - from + 1); }

// An empty field fails. The check above '9' rejects characters that QChar::isDigit accepts outside
// ASCII, such as digits from other scripts, so toInt and toLongLong only ever see 0-9.
bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!c.isDigit() || c.unicode() > '9') return false;
    return true;
}

// Padding spaces are trimmed, so "  001234" reads as 1234. A blank field, or one that is missing
// because the line is too short, trims to empty and throws.
int digitsField(const QString& line, int from, int to, int n, const QString& what) {
    const QString s = field(line, from, to).trimmed();
    if (!allDigits(s)) badLine(n, QStringLiteral("não traz %1 nas posições %2 a %3").arg(what).arg(from).arg(to));
    return s.toInt();
}

// The field holds cents: "00000000012345" is 12345 cents, which is scaled to Money's raw unit and
// stands for 123.45.
Money centsField(const QString& line, int from, int to, int n, const QString& what) {
    const QString s = field(line, from, to).trimmed();
    if (!allDigits(s)) badLine(n, QStringLiteral("não traz %1 nas posições %2 a %3").arg(what).arg(from).arg(to));
    return Money::fromRaw(s.toLongLong() * (Money::kScale / 100));
}

// The field is not trimmed, so it must be exactly eight digits as year, month and day. An
// impossible day or a space makes the date invalid and throws.
QDate dateField(const QString& line, int from, int to, int n, const QString& what) {
    const QDate d = QDate::fromString(field(line, from, to), QStringLiteral("yyyyMMdd"));
    if (!d.isValid()) badLine(n, QStringLiteral("não traz uma %1 válida nas posições %2 a %3").arg(what).arg(from).arg(to));
    return d;
}

// The order is padded to 8 digits and the instalment to 2, so order 1234 with instalment 3 gives
// "0000123403".
QString keyOf(int nped, int parcela) {
    return QString::number(nped).rightJustified(8, QLatin1Char('0')) + QString::number(parcela).rightJustified(2, QLatin1Char('0'));
}

}  // namespace

// A UTF-8 or UTF-16 byte-order mark selects that encoding and is removed; any other bytes are read
// as Windows-1252. LF and CRLF endings give the same lines, and trailing empty lines are dropped
// so that the last element is the trailer.
QStringList ReturnFileLines(const QByteArray& bytes) {
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        text = dec(bytes.mid(2));
    } else {
        text = boletos::DeWindows1252(bytes);
    }
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QList<ReturnLine> ParseReturnLines(const QStringList& lines) {
    QList<ReturnLine> out;
    // The first line (the header) and the last line (the trailer) are never parsed: with 5 lines,
    // i runs from 1 to 3. Fewer than 3 lines give an empty list. n is the 1-based line number that
    // the messages quote.
    for (int i = 1; i + 1 < lines.size(); ++i) {
        const QString& l = lines[i];
        const int n = i + 1;
        ReturnLine r;
        r.lineNumber = n;
        if (l.startsWith(QLatin1Char('2'))) {
            r.kind = '2';
            r.nped = digitsField(l, 33, 40, n, QStringLiteral("o número do pedido"));
            r.parcela = digitsField(l, 67, 68, n, QStringLiteral("o número da parcela"));
            r.paid = dateField(l, 75, 82, n, QStringLiteral("data de pagamento"));
            r.credited = dateField(l, 83, 90, n, QStringLiteral("data de crédito"));
            r.amount = centsField(l, 91, 104, n, QStringLiteral("o valor recebido"));
            r.interest = centsField(l, 105, 115, n, QStringLiteral("os juros e a multa"));
            r.extra = field(l, 87, 88);
        } else if (l.startsWith(QLatin1Char('3'))) {
            r.kind = '3';
            r.nped = digitsField(l, 30, 37, n, QStringLiteral("o número do pedido"));
            r.parcela = digitsField(l, 41, 42, n, QStringLiteral("o número da parcela"));
            if (l.size() < 66) badLine(n, QStringLiteral("não traz a situação na posição 66"));
            r.status = l.at(65);
        } else {
            continue;
        }
        r.key = keyOf(r.nped, r.parcela);
        out << r;
    }
    return out;
}

}  // namespace zc::finance
