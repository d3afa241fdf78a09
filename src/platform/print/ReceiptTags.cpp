#include "platform/print/ReceiptTags.h"

#include "platform/print/CodePage.h"

#include <QStringList>
#include <optional>

namespace zc::print {

namespace {

constexpr char kEsc = 0x1B;
constexpr char kGs = 0x1D;

QByteArray rtBytes(std::initializer_list<int> codes) {
    QByteArray b;
    for (int c : codes) b.append(char(c));
    return b;
}

// The command bytes of one tag for a model; nothing when the text is not a tag.
std::optional<QByteArray> rtTagBytes(const QString& tag, const ReceiptTagOptions& o) {
    const bool escPos = o.model == ReceiptModel::EscPos || o.model == ReceiptModel::DieboldEsc;
    const bool bema = o.model == ReceiptModel::BematechEsc;
    if (tag == u"</zera>") return rtBytes({kEsc, '@'});
    if (tag == u"<c>") return escPos ? rtBytes({kEsc, '!', 0x01}) : rtBytes({0x0F});
    if (tag == u"</c>") return escPos ? rtBytes({kEsc, '!', 0x00}) : rtBytes({0x12});
    if (tag == u"<e>") return escPos ? rtBytes({kGs, '!', 0x10}) : rtBytes({kEsc, 'W', 1});
    if (tag == u"</e>") return escPos ? rtBytes({kGs, '!', 0x00}) : rtBytes({kEsc, 'W', 0});
    if (tag == u"<n>") return rtBytes({kEsc, 'E', 1});
    if (tag == u"</n>") return rtBytes({kEsc, 'E', 0});
    if (tag == u"<in>") return rtBytes({kGs, 'B', 1});
    if (tag == u"</in>") return rtBytes({kGs, 'B', 0});
    if (tag == u"<S>") return rtBytes({kEsc, '-', 1});
    if (tag == u"</S>") return rtBytes({kEsc, '-', 0});
    // ESC/POS has no italic; the tag is accepted and prints upright.
    if (tag == u"<i>") return escPos ? QByteArray() : rtBytes({kEsc, '4'});
    if (tag == u"</i>") return escPos ? QByteArray() : rtBytes({kEsc, '5'});
    if (tag == u"</fn>") {
        QByteArray b = escPos ? rtBytes({kEsc, '!', 0x00, kGs, '!', 0x00}) : rtBytes({0x12, kEsc, 'W', 0});
        b += rtBytes({kEsc, 'E', 0, kEsc, '-', 0, kGs, 'B', 0});
        if (!escPos) b += rtBytes({kEsc, '5'});
        return b;
    }
    if (tag == u"</FA>") return rtBytes({kEsc, 'M', 0});
    if (tag == u"</FB>") return rtBytes({kEsc, 'M', 1});
    if (tag == u"</linha_simples>") return toCodePage(QString(o.columns, u'-'), o.codePage) + '\n';
    if (tag == u"</linha_dupla>") return toCodePage(QString(o.columns, u'='), o.codePage) + '\n';
    if (tag == u"</corte_total>") {
        QByteArray b(o.linesBeforeCut > 0 ? o.linesBeforeCut : 0, '\n');
        if (bema) return b + rtBytes({kEsc, 'w'});
        if (o.model == ReceiptModel::DarumaEsc) return b + rtBytes({kEsc, 'm'});
        return b + rtBytes({kGs, 'V', 0});
    }
    return std::nullopt;
}

}  // namespace

ReceiptModel ReceiptModelForBrand(const QString& brand) {
    const QString b = brand.trimmed();
    if (b.compare(u"Bematech", Qt::CaseInsensitive) == 0) return ReceiptModel::BematechEsc;
    if (b.compare(u"Daruma", Qt::CaseInsensitive) == 0) return ReceiptModel::DarumaEsc;
    if (b.compare(u"Diebold", Qt::CaseInsensitive) == 0) return ReceiptModel::DieboldEsc;
    return ReceiptModel::EscPos;
}

QByteArray TranslateReceiptTags(const QString& text, const ReceiptTagOptions& options) {
    QByteArray out;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = t.split(u'\n');
    // A text ending in a line break has no further line to print.
    if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
    for (const QString& line : lines) {
        QString plain;
        // Full lines and the cut end their own line; every other line ends with a line feed.
        bool endsWithBlock = false;
        qsizetype i = 0;
        while (i < line.size()) {
            if (line[i] == u'<') {
                const qsizetype end = line.indexOf(u'>', i);
                if (end > i) {
                    const QString tag = line.mid(i, end - i + 1);
                    const std::optional<QByteArray> cmd = rtTagBytes(tag, options);
                    if (cmd) {
                        if (!plain.isEmpty()) out += toCodePage(plain, options.codePage);
                        plain.clear();
                        out += *cmd;
                        endsWithBlock = tag == u"</linha_simples>" || tag == u"</linha_dupla>" || tag == u"</corte_total>";
                        i = end + 1;
                        continue;
                    }
                }
            }
            plain += line[i];
            endsWithBlock = false;
            ++i;
        }
        if (!plain.isEmpty()) out += toCodePage(plain, options.codePage);
        if (!endsWithBlock) out += '\n';
    }
    return out;
}

}  // namespace zc::print
