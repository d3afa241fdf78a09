/*
 * Turns tagged receipt text into printer bytes for one model. TranslateReceiptTags walks each line
 * and first tries a value tag whose closing tag follows on the same line. Failing that, it tries a
 * plain tag from rtTagBytes; otherwise it keeps the character as text, which is flushed through
 * the code page before each command. The QR and page-region value tags only store numbers in one
 * RtPending that lives for the whole text, so they must come before the <qrcode> or <mp_direcao>
 * that uses them. ReceiptLiteral hides "<" behind a private-use character that rtPlainBytes turns
 * back only after scanning.
 */
#include "platform/print/ReceiptTags.h"

#include "platform/print/CodePage.h"
#include "platform/print/ReceiptImages.h"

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
    // An empty array means a known tag that prints nothing, and the tag is still swallowed;
    // std::nullopt means the text is not a tag and prints as written. Diebold takes the ESC/POS
    // mode commands.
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
        // Normal font undoes every mode at once: size first, in the model's own commands, then
        // bold, underline and inverted off, and italic off for models other than ESC/POS.
        QByteArray b = escPos ? rtBytes({kEsc, '!', 0x00, kGs, '!', 0x00}) : rtBytes({0x12, kEsc, 'W', 0});
        b += rtBytes({kEsc, 'E', 0, kEsc, '-', 0, kGs, 'B', 0});
        if (!escPos) b += rtBytes({kEsc, '5'});
        return b;
    }
    if (tag == u"</FA>") return rtBytes({kEsc, 'M', 0});
    if (tag == u"</FB>") return rtBytes({kEsc, 'M', 1});
    // A full line carries its own LF: 48 columns give 48 dashes and an LF.
    if (tag == u"</linha_simples>") return toCodePage(QString(o.columns, u'-'), o.codePage) + '\n';
    if (tag == u"</linha_dupla>") return toCodePage(QString(o.columns, u'='), o.codePage) + '\n';
    if (tag == u"</corte_total>") {
        // A negative feed count feeds nothing before the cut.
        QByteArray b(o.linesBeforeCut > 0 ? o.linesBeforeCut : 0, '\n');
        if (bema) return b + rtBytes({kEsc, 'w'});
        if (o.model == ReceiptModel::DarumaEsc) return b + rtBytes({kEsc, 'm'});
        return b + rtBytes({kGs, 'V', 0});
    }
    const bool daruma = o.model == ReceiptModel::DarumaEsc;
    if (tag == u"</ae>") return daruma ? rtBytes({kEsc, 'j', 0}) : rtBytes({kEsc, 'a', 0});
    if (tag == u"</ce>") return daruma ? rtBytes({kEsc, 'j', 1}) : rtBytes({kEsc, 'a', 1});
    if (tag == u"</ad>") return daruma ? rtBytes({kEsc, 'j', 2}) : rtBytes({kEsc, 'a', 2});
    if (tag == u"</lf>") return QByteArray("\n");
    if (tag == u"</pular_linhas>") return QByteArray(qMax(0, o.linesBeforeCut), '\n');
    if (tag == u"</corte>") {
        QByteArray b(qMax(0, o.linesBeforeCut), '\n');
        // Bematech and Daruma use ESC m here; Daruma also gets ESC m for the full cut, so on it
        // both cuts send the same command.
        if (bema || daruma) return b + rtBytes({kEsc, 'm'});
        return b + rtBytes({kGs, 'V', 1});
    }
    if (tag == u"</logo>") {
        // On Daruma the tag is swallowed and nothing prints.
        if (!ReceiptModelSupports(o.model, tag)) return QByteArray();
        return bema ? rtBytes({kGs, '/', 0}) : rtBytes({0x1C, 'p', 1, 0});
    }
    // Only ESC/POS passes this check, so every other model drops both page-mode tags.
    const bool pageMode = ReceiptModelSupports(o.model, QStringLiteral("<mp>"));
    if (tag == u"<mp>") return pageMode ? rtBytes({kEsc, 'L'}) : QByteArray();
    if (tag == u"</mp>") return pageMode ? rtBytes({0x0C}) : QByteArray();
    return std::nullopt;
}

// Tags that carry a value up to their closing tag on the same line.
bool rtIsValueTag(const QString& tag) {
    static const QStringList tags = {
        QStringLiteral("<qrcode_tipo>"), QStringLiteral("<qrcode_error>"), QStringLiteral("<qrcode_largura>"),
        QStringLiteral("<qrcode>"),      QStringLiteral("<bmp>"),          QStringLiteral("<mp_esquerda>"),
        QStringLiteral("<mp_topo>"),     QStringLiteral("<mp_largura>"),   QStringLiteral("<mp_altura>"),
        QStringLiteral("<mp_direcao>")};
    return tags.contains(tag);
}

// The low byte comes first: 600 gives 0x58 0x02.
QByteArray rtLittleEndian16(int v) {
    QByteArray b;
    b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    return b;
}

// The settings collected from the value tags of a line until the tag that uses them.
struct RtPending {
    // Until a tag sets them, the values are model 2, level L and 4-dot modules, and the region
    // starts at zero.
    int qrModel = 2, qrError = 0, qrModule = 4;
    int left = 0, top = 0, width = 0, height = 0;
};

QByteArray rtQrBytes(const QByteArray& data, const RtPending& p, const ReceiptTagOptions& o) {
    const int level = qBound(0, p.qrError, 3);
    // The values are clamped: a width of 20 sends 16, a width of 0 sends 1, and level 5 sends H.
    const int module = qBound(1, p.qrModule, 16);
    switch (o.model) {
    case ReceiptModel::BematechEsc:
        // GS k Q: error level, module size, version (0: smallest that fits), byte encoding, length.
        return rtBytes({kGs, 'k', 'Q', level, module, 0, 1}) + rtLittleEndian16(int(data.size())) + data;
    case ReceiptModel::DarumaEsc:
        // ESC 129: length of what follows, module width, error level letter, then the data.
        return rtBytes({kEsc, 0x81}) + rtLittleEndian16(int(data.size()) + 2) + char(module) + "LMQH"[level] + data;
    case ReceiptModel::DieboldEsc:
        // Drawn here and sent as a raster image.
        return RasterCommand(QrImage(EncodeQrModules(data, level), module));
    case ReceiptModel::EscPos: break;
    }
    // Each GS ( k block carries the byte count of its tail in two bytes; a 3-byte tail gives 3 0.
    const auto fn = [](std::initializer_list<int> tail) {
        QByteArray b = rtBytes({kGs, '(', 'k'});
        b += rtLittleEndian16(int(tail.size()));
        for (int c : tail) b.append(char(c));
        return b;
    };
    QByteArray b = fn({'1', 'A', p.qrModel == 1 ? '1' : '2', 0});
    b += fn({'1', 'C', module});
    b += fn({'1', 'E', '0' + level});
    // The data block's length is the data plus the three bytes of "1P0". The print block that
    // follows prints only what this block stored, so it must come after it.
    b += rtBytes({kGs, '(', 'k'}) + rtLittleEndian16(int(data.size()) + 3) + QByteArray("1P0") + data;
    b += fn({'1', 'Q', '0'});
    return b;
}

// The bytes of a value tag; the QR code and bitmap take their settings from `pending`.
QByteArray rtValueTagBytes(const QString& tag, const QString& value, RtPending& pending, const ReceiptTagOptions& o) {
    // Text that is not a number reads as 0, so a bad module width ends up at the 1-dot minimum.
    const int n = value.trimmed().toInt();
    if (tag == u"<qrcode_tipo>") pending.qrModel = n;
    else if (tag == u"<qrcode_error>") pending.qrError = n;
    else if (tag == u"<qrcode_largura>") pending.qrModule = n;
    else if (tag == u"<mp_esquerda>") pending.left = n;
    else if (tag == u"<mp_topo>") pending.top = n;
    else if (tag == u"<mp_largura>") pending.width = n;
    else if (tag == u"<mp_altura>") pending.height = n;
    else if (tag == u"<qrcode>") return rtQrBytes(value.toUtf8(), pending, o);
    else if (tag == u"<bmp>") {
        const QImage img = LoadMonoBitmap(value.trimmed());
        // A bitmap wider than the paper's dots is dropped silently.
        return img.isNull() || img.width() > o.dotsWidth ? QByteArray() : RasterCommand(img);
    } else if (tag == u"<mp_direcao>") {
        // The region tags only store numbers; this tag sends the area and the direction together,
        // so it must come after them.
        if (!ReceiptModelSupports(o.model, QStringLiteral("<mp>"))) return {};
        // ESC W: the print area of the page; ESC T: the print direction.
        return rtBytes({kEsc, 'W'}) + rtLittleEndian16(pending.left) + rtLittleEndian16(pending.top) +
               rtLittleEndian16(pending.width) + rtLittleEndian16(pending.height) + rtBytes({kEsc, 'T', qBound(0, n, 3)});
    }
    return {};
}

}  // namespace

bool ReceiptModelSupports(ReceiptModel model, const QString& tag) {
    if (tag == u"<mp>" || tag == u"</mp>") return model == ReceiptModel::EscPos;
    if (tag == u"</logo>") return model != ReceiptModel::DarumaEsc;
    return true;
}

// Blanks around the brand are ignored and case does not matter; an empty or unknown brand gives
// ESC/POS.
ReceiptModel ReceiptModelForBrand(const QString& brand) {
    const QString b = brand.trimmed();
    if (b.compare(u"Bematech", Qt::CaseInsensitive) == 0) return ReceiptModel::BematechEsc;
    if (b.compare(u"Daruma", Qt::CaseInsensitive) == 0) return ReceiptModel::DarumaEsc;
    if (b.compare(u"Diebold", Qt::CaseInsensitive) == 0) return ReceiptModel::DieboldEsc;
    return ReceiptModel::EscPos;
}

namespace {
// Stands for a literal "<" inside a tagged text; a private-use character no document carries.
constexpr char16_t kLiteralLess = 0xE000;

// The private-use characters turn back into "<" only here, after tag scanning, so a literal "<"
// reaches the printer without ever opening a tag.
QByteArray rtPlainBytes(QString plain, const QByteArray& codePage) {
    plain.replace(QChar(kLiteralLess), QLatin1Char('<'));
    return toCodePage(plain, codePage);
}
}  // namespace

QString ReceiptLiteral(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('<'), QChar(kLiteralLess));
    return t;
}

QByteArray TranslateReceiptTags(const QString& text, const ReceiptTagOptions& options) {
    QByteArray out;
    QString t = text;
    // CR LF becomes LF, so a stray CR never prints.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = t.split(u'\n');
    // A text ending in a line break has no further line to print.
    if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
    RtPending pending;
    for (const QString& line : lines) {
        QString plain;
        // Full lines and the cut end their own line; every other line ends with a line feed.
        bool endsWithBlock = false;
        qsizetype i = 0;
        while (i < line.size()) {
            if (line[i] == u'<') {
                // A "<" with no later ">" fails the end > i test and prints as text.
                const qsizetype end = line.indexOf(u'>', i);
                if (end > i) {
                    const QString tag = line.mid(i, end - i + 1);
                    const QString closing = QStringLiteral("</") + tag.mid(1);
                    // "<qrcode>" looks for "</qrcode>" on the same line only; when that is
                    // missing, rtTagBytes does not know the opening tag, so it prints as text.
                    const qsizetype close = rtIsValueTag(tag) ? line.indexOf(closing, end + 1) : -1;
                    if (close > end) {
                        if (!plain.isEmpty()) out += rtPlainBytes(plain, options.codePage);
                        plain.clear();
                        // The value is everything between the two tags:
                        // "<qrcode_error>2</qrcode_error>" gives "2".
                        out += rtValueTagBytes(tag, line.mid(end + 1, close - end - 1), pending, options);
                        endsWithBlock = false;
                        i = close + closing.size();
                        continue;
                    }
                    const std::optional<QByteArray> cmd = rtTagBytes(tag, options);
                    if (cmd) {
                        if (!plain.isEmpty()) out += rtPlainBytes(plain, options.codePage);
                        plain.clear();
                        out += *cmd;
                        // These tags end their own line, so a line ending with one gets no further
                        // LF. With linesBeforeCut at 0, </pular_linhas> then adds nothing at all.
                        // Any text after such a tag clears the flag in the character branch.
                        endsWithBlock = tag == u"</linha_simples>" || tag == u"</linha_dupla>" || tag == u"</corte_total>" ||
                                        tag == u"</corte>" || tag == u"</pular_linhas>";
                        i = end + 1;
                        continue;
                    }
                }
            }
            plain += line[i];
            endsWithBlock = false;
            ++i;
        }
        if (!plain.isEmpty()) out += rtPlainBytes(plain, options.codePage);
        // An empty line still gets its LF, so blank lines feed paper.
        if (!endsWithBlock) out += '\n';
    }
    return out;
}

}  // namespace zc::print
