/*
 * Parses the text of a site order file (SWZ<n>.TXT) into a SiteOrderFile. The file is fixed-width:
 * a header line, optional product lines, then order blocks. Each block is a CLI line, an optional
 * ALU line, and a PED line followed by its ITP item lines. An optional section of status changes
 * follows a STATUS line. The Swz helpers read fields by 1-based column and width and throw
 * SiteFileError on unreadable numbers, amounts or dates. ParseSiteOrderFile turns those errors
 * into one message naming the file and the line, and SiteFileLines prepares the raw text into the
 * lines the parser expects.
 */
#include "web/SiteOrderFile.h"

namespace zc::web {

namespace {

const QString kSupport = QStringLiteral("Entre em contato com o suporte do Site");

struct LineError {
    int line;
};

bool isStatusMark(const QString& line) { return line.trimmed() == QLatin1String("STATUS"); }
bool isEmpty(const QString& line) { return line.trimmed().isEmpty(); }

// Clamps values above INT_MAX so a wide field cannot overflow an int. SwzInt never yields a
// negative value.
int toInt(qint64 v) { return v > INT_MAX ? INT_MAX : int(v); }

// The left-filled customer code of a school: codes of up to 5 characters get zeros to 6.
QString schoolCode(const QString& text) { return text.size() <= 5 && !text.isEmpty() ? text.rightJustified(6, QLatin1Char('0')) : text; }

}  // namespace

// Number 42 gives "SWZ42.TXT", with no zero padding.
QString SiteOrderFileName(int number) { return QStringLiteral("SWZ%1.TXT").arg(number); }

QString SwzRaw(const QString& line, int pos, int width) {
    // pos is 1-based. A field that starts past the end of the line is empty, and one that runs
    // past the end is cut short.
    if (pos - 1 >= line.size()) return {};
    return line.mid(pos - 1, width);
}

QString SwzText(const QString& line, int pos, int width) { return SwzRaw(line, pos, width).trimmed(); }

qint64 SwzInt(const QString& line, int pos, int width) {
    const QString f = SwzRaw(line, pos, width);
    // Leading blanks are skipped, and an all-blank field reads as 0. After the first non-blank
    // character only ASCII digits are accepted, so "  12" reads as 12 while "1 2" or "-5" throws.
    int i = 0;
    while (i < f.size() && f[i] == QLatin1Char(' ')) ++i;
    if (i == f.size()) return 0;
    qint64 v = 0;
    for (; i < f.size(); ++i) {
        if (!f[i].isDigit() || f[i].unicode() > '9') throw SiteFileError(QStringLiteral("número ilegível: \"%1\"").arg(f).toStdString());
        v = v * 10 + (f[i].unicode() - '0');
    }
    return v;
}

Money SwzAmount(const QString& line, int pos) {
    const QString f = SwzRaw(line, pos, 8);
    if (f.trimmed().isEmpty()) return Money();
    // The 8-character field holds 5 integer digits, then a separator at pos+5 that is not checked,
    // then 2 decimals at pos+6. For example, "00012,50" gives 12 units and 50 cents.
    const qint64 units = SwzInt(line, pos, 5);
    const QString dec = SwzRaw(line, pos + 6, 2);
    qint64 cents = 0;
    if (!dec.trimmed().isEmpty()) {
        if (dec.size() != 2 || !dec[0].isDigit() || !dec[1].isDigit() || dec[0].unicode() > '9' || dec[1].unicode() > '9')
            throw SiteFileError(QStringLiteral("valor ilegível: \"%1\"").arg(f).toStdString());
        cents = (dec[0].unicode() - '0') * 10 + (dec[1].unicode() - '0');
    }
    // Whole cents are scaled to Money's raw unit. A blank decimal part counts as zero cents.
    return Money::fromRaw((units * 100 + cents) * (Money::kScale / 100));
}

QDate SwzDate(const QString& line, int pos, int width, const QDate& today) {
    const QString f = SwzRaw(line, pos, width);
    if (f.trimmed().isEmpty()) return {};
    // The field is read as day and month in two digits each, followed by a year of width minus
    // four digits.
    const int d = int(SwzInt(line, pos, 2)), m = int(SwzInt(line, pos + 2, 2));
    int y = int(SwzInt(line, pos + 4, width - 4));
    // A 2-digit year is taken as 20yy. It is then moved a century at a time until it lies within
    // 50 years of today's year.
    if (width == 6) {
        y += 2000;
        while (y > today.year() + 50) y -= 100;
        while (y < today.year() - 50) y += 100;
    }
    const QDate date(y, m, d);
    // The width check rejects a field cut short at the end of the line, and QDate rejects
    // impossible days such as the 31st of a 30-day month.
    if (!date.isValid() || f.size() != width) throw SiteFileError(QStringLiteral("data inválida: \"%1\"").arg(f).toStdString());
    return date;
}

QStringList SiteFileLines(const QString& text) {
    QString t = text;
    // Drops a leading byte-order mark and turns CRLF into LF before splitting.
    if (t.startsWith(QChar(0xFEFF))) t.remove(0, 1);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    // A final newline would leave one empty last element, which is removed. Other blank lines are
    // kept because the parser treats them as section ends.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

SiteOrderFile ParseSiteOrderFile(const QStringList& lines, const QString& fileName, const QDate& today) {
    SiteOrderFile f;
    // An empty file is reported outside the try, so its message is not rewrapped.
    if (lines.isEmpty())
        throw SiteFileError(QStringLiteral("O arquivo %1 está vazio.\n%2").arg(fileName, kSupport).toStdString());
    int n = 0;  // index of the line being read
    try {
        const QString& header = lines[0];
        // The header holds the announced order count at column 10, the file date at 16 and a
        // layout mark at 27. A header too short to carry the mark counts as the code layout.
        f.announced = toInt(SwzInt(header, 10, 6));
        f.date = SwzDate(header, 16, 6, today);
        f.byCode = header.size() < 27 || SwzText(header, 27, 5) == QLatin1String("CODWZ");
        f.linesAfterHeader = int(lines.size()) - 1;
        // A header alone that announces no orders is a valid empty file.
        if (f.linesAfterHeader == 0 && f.announced == 0) return f;
        // Each announced order is taken to need at least three lines, so a shorter file is treated
        // as corrupted. The 64-bit product avoids overflow on a large announced count.
        if (f.linesAfterHeader < 3 * qint64(f.announced))
            throw SiteFileError(QStringLiteral("O arquivo %1 está corrompido.\n%2").arg(fileName, kSupport).toStdString());

        n = 1;
        // Supplier and product lines.
        if (n < lines.size() && !lines[n].startsWith(QLatin1String("CLI"))) {
            for (; n < lines.size(); ++n) {
                const QString& l = lines[n];
                if (l.startsWith(QLatin1String("CLI")) || isStatusMark(l) || isEmpty(l)) break;
                if (l.startsWith(QLatin1Char('F')) || l.startsWith(QLatin1Char('I'))) f.productLines << l;
            }
        }
        // Order blocks.
        SitePayment previous;
        while (n < lines.size() && !isStatusMark(lines[n]) && !isEmpty(lines[n])) {
            const QString& cli = lines[n];
            if (!cli.startsWith(QLatin1String("CLI"))) { ++n; continue; }  // stray line between blocks
            SiteOrder o;
            // firstLine is 1-based, matching the line numbers in the error messages.
            o.firstLine = n + 1;
            SiteCustomer& c = o.customer;
            c.line = cli;
            c.siteCode = SwzText(cli, 4, 6);
            c.name = SwzText(cli, 10, 50);
            c.taxId = SwzText(cli, 251, 18);
            c.inscr = SwzText(cli, 616, 15);
            c.seller = SwzText(cli, 632, 10);
            c.hasDelivery = !SwzText(cli, 319, 50).isEmpty();
            c.country = toInt(SwzInt(cli, 580, 3));
            c.deliveryCountry = toInt(SwzInt(cli, 613, 3));
            ++n;
            if (n < lines.size() && lines[n].startsWith(QLatin1String("ALU"))) {
                const QString& l = lines[n];
                // The school code goes through schoolCode, so "123" becomes "000123".
                o.student = SiteStudent{toInt(SwzInt(l, 4, 6)), SwzText(l, 10, 50), SwzText(l, 60, 30), schoolCode(SwzText(l, 90, 8))};
                ++n;
            }
            if (n < lines.size() && lines[n].startsWith(QLatin1String("PED"))) {
                const QString& l = lines[n];
                o.hasOrder = true;
                o.nsite = SwzInt(l, 4, 7);
                o.date = SwzDate(l, 11, 6, today);
                // An order line with no positive number or with a blank date is an error, reported
                // with this line's number.
                if (o.nsite <= 0 || !o.date.isValid()) throw SiteFileError("pedido sem número ou data");
                o.hora = SwzRaw(l, 17, 5);
                o.goods = SwzAmount(l, 22);
                // An order whose goods field has zero integer units is a companion. It reads no
                // other amount or payment of its own and takes the payment of the order before it.
                // A companion that comes first in the file gets an empty payment.
                o.companion = SwzInt(l, 22, 5) == 0;
                o.paymentDate = SwzDate(l, 76, 8, today);
                o.credit = SwzAmount(l, 84);
                o.transp = SwzText(l, 92, 5);
                o.instituicao = schoolCode(SwzText(l, 98, 8));
                if (o.companion) {
                    // Shares the payment of the order before it.
                    o.payment = previous;
                } else {
                    o.other = SwzAmount(l, 30);
                    o.payment = {SwzRaw(l, 38, 2), SwzRaw(l, 42, 16), SwzRaw(l, 58, 4), SwzRaw(l, 62, 4), SwzText(l, 66, 10),
                                 toInt(SwzInt(l, 40, 2))};
                    previous = o.payment;
                }
                ++n;
                for (; n < lines.size() && lines[n].startsWith(QLatin1String("ITP")); ++n) {
                    const QString& it = lines[n];
                    SiteItem item;
                    // The header's layout decides where the item fields sit. The code layout has a
                    // 6-character code at column 4 with the price at 10; the other layout has a
                    // 13-character code with the price at 67.
                    if (f.byCode) {
                        item.code = SwzRaw(it, 4, 6);
                        item.price = SwzAmount(it, 10);
                        item.quantity = toInt(SwzInt(it, 18, 4));
                    } else {
                        item.code = SwzText(it, 4, 13);
                        item.price = SwzAmount(it, 67);
                        item.quantity = toInt(SwzInt(it, 75, 4));
                    }
                    o.items << item;
                }
            } else {
                // Not an order: pass over the block.
                while (n < lines.size() && !lines[n].startsWith(QLatin1String("CLI")) && !isStatusMark(lines[n])) ++n;
            }
            f.orders << o;
        }
        // Status changes of earlier orders.
        if (n < lines.size() && isStatusMark(lines[n])) {
            for (++n; n < lines.size(); ++n) {
                const QString& l = lines[n];
                // The status section ends at FIM, at a blank line or at the end of the file.
                if (l.trimmed() == QLatin1String("FIM") || isEmpty(l)) break;
                SiteStatus s;
                s.line = n + 1;
                s.code = toInt(SwzInt(l, 1, 3));
                s.nsite = SwzInt(l, 4, 8);
                // Only status 8 carries goods and other amounts. Only status 11, on a line of at
                // least 28 characters, carries a new payment.
                if (s.code == 8) {
                    s.goods = SwzAmount(l, 12);
                    s.other = SwzAmount(l, 20);
                }
                if (s.code == 11 && l.size() >= 28) {
                    s.hasPayment = true;
                    s.payment = {SwzRaw(l, 28, 2), SwzRaw(l, 32, 16), SwzRaw(l, 48, 4), SwzRaw(l, 52, 4), SwzRaw(l, 56, 10),
                                 toInt(SwzInt(l, 30, 2))};
                }
                f.statuses << s;
            }
        }
    } catch (const SiteFileError& e) {
        // Messages that already name the file, such as the corrupted-file check, pass unchanged.
        // Any other field error is rewrapped with the 1-based number of the line being read.
        if (QString::fromStdString(e.what()).startsWith(QLatin1String("O arquivo"))) throw;
        throw SiteFileError(QStringLiteral("O arquivo %1 tem um campo ilegível na linha %2 (%3).\n%4")
                                .arg(fileName).arg(n + 1).arg(QString::fromStdString(e.what()), kSupport)
                                .toStdString());
    }
    return f;
}

}  // namespace zc::web
