/*
 * TLeitor reads fiscal XML by plain text search, not by parsing. CarregarArquivo or
 * CarregarArquivoDeTexto decodes the bytes into Arquivo. rExtrai then cuts nested groups level by
 * level: level n is searched in what level n-1 left, and the piece found becomes Grupo. rCampo and
 * rAtributo look only inside Grupo. GroupStore and GroupRestore keep a stack of Grupo values, and
 * a hook shared by every reader may take over the conversion of fields. Bad dates, times, numbers
 * and levels raise exceptions.
 */
#include "fiscal/xml/Leitor.h"

#include "fiscal/xml/DFeException.h"
#include "fiscal/xml/SafeXml.h"
#include "fiscal/xml/XmlText.h"

#include <QFile>
#include <QStringDecoder>

namespace zc::fiscal::xml {

namespace {

TLeitorFieldHook& fieldHook()
{
    // This is a function-local static, so one hook serves every TLeitor in the process.
    static TLeitorFieldHook hook;
    return hook;
}

// 1-based position as the reading rules are written; 0 when absent.
int pos(const QString& sub, const QString& s, int from1 = 1)
{
    // indexOf's -1 becomes 0. For example pos("b", "abc") is 2.
    return int(s.indexOf(sub, from1 - 1)) + 1;
}

[[noreturn]] void conversionError(const QString& tag, const QString& content)
{
    throw EConvertError(QStringLiteral("Tag <%1> com data/hora ou número inválido: \"%2\"").arg(tag, content));
}

int part(const QString& content, int from1, int len, const QString& tag, bool* ok = nullptr)
{
    // A part must be exactly len ASCII digits. With ok given, a short or bad part sets it false
    // and returns 0; without ok, it throws.
    const QString p = content.mid(from1 - 1, len);
    bool good = p.size() == len;
    for (QChar c : p) good = good && c.isDigit() && c.unicode() < 0x80;
    if (!good) {
        if (ok) { *ok = false; return 0; }
        conversionError(tag, content);
    }
    if (ok) *ok = true;
    return p.toInt();
}

QDate makeDate(int y, int m, int d, const QString& tag, const QString& content)
{
    const QDate date(y, m, d);
    // A valid digit run can still give an impossible date, such as month 13, and that case throws
    // too.
    if (!date.isValid()) conversionError(tag, content);
    return date;
}

QTime makeTime(int h, int mi, int s, const QString& tag, const QString& content)
{
    const QTime t(h, mi, s);
    if (!t.isValid()) conversionError(tag, content);
    return t;
}

double lenientDecimal(const QString& content)
{
    QString t = content.trimmed();
    if (t.isEmpty()) return 0;
    // Commas become points, then every point but the last is removed. For example "1.234,56"
    // becomes "1.234.56" and then "1234.56". Empty or unparsable text gives 0.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // The last separator is the decimal point; earlier ones are thousands marks.
    int count = int(t.count(QLatin1Char('.')));
    while (count > 1) {
        t.remove(t.indexOf(QLatin1Char('.')), 1);
        --count;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

double impliedDecimal(const QString& content, int decimals, const QString& tag)
{
    QString t = content.trimmed();
    // The text is padded with leading zeros up to `decimals` digits, then a point is inserted
    // before the last `decimals` digits. For example "5" with 2 gives ".05", which is 0.05, and
    // "12345" gives 123.45.
    if (t.size() < decimals) t = t.rightJustified(decimals, QLatin1Char('0'));
    t.insert(t.size() - decimals, QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) conversionError(tag, content);
    return v;
}

}  // namespace

// The new hook replaces the previous one for every reader.
void SetLeitorFieldHook(TLeitorFieldHook hook) { fieldHook() = std::move(hook); }

TLeitor::TLeitor()
{
    // There are 11 slots: slot 0 holds the file, and slots 1 to 10 hold what rExtrai found at each
    // level.
    for (int i = 0; i < 11; ++i) m_levels.append(QString());
}

bool TLeitor::CarregarArquivo(const QString& CaminhoArquivo)
{
    QFile f(CaminhoArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ERIRiException(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2")
                                 .arg(CaminhoArquivo, f.errorString()));
    // Refused before it is read into memory.
    if (const QString why = XmlSizeProblem(f.size()); !why.isEmpty())
        throw ERIRiException(QStringLiteral("Arquivo \"%1\": %2").arg(CaminhoArquivo, why));
    // The size was already checked above, so an oversized file is refused before it is read.
    return CarregarArquivoDeTexto(f.readAll());
}

bool TLeitor::CarregarArquivoDeTexto(const QByteArray& data)
{
    if (const QString why = XmlSizeProblem(data.size()); !why.isEmpty()) throw ERIRiException(why);
    // The encoding comes from a byte-order mark when the data has one; otherwise UTF-8 is used.
    auto decoder = QStringDecoder(QStringConverter::encodingForData(data).value_or(QStringConverter::Utf8));
    Arquivo = decoder.decode(data);
    if (Arquivo.startsWith(QChar(0xFEFF))) Arquivo.remove(0, 1);
    return true;
}

QString TLeitor::rExtrai(int nivel, const QString& TagInicio, const QString& TagFim, int item)
{
    if (nivel < 1 || nivel > 10)
        throw ERIRiException(QStringLiteral("Nível de leitura inválido: %1 (use de 1 a 10)").arg(nivel));
    // Slot 0 is refreshed on every call, so level 1 always searches the current Arquivo.
    m_levels[0] = Arquivo;
    const QString F = (TagFim.trimmed().isEmpty() ? TagInicio : TagFim).trimmed();
    const QString S = TagInicio.trimmed();
    const QString& text = m_levels[nivel - 1];
    Grupo.clear();

    const QString endTag = QStringLiteral("</") + F + QLatin1Char('>');
    const QString endTagNs = QStringLiteral("</") + F + QLatin1Char(':');
    // This is the length of "</F>".
    const qsizetype tagLen = F.size() + 3;

    // Skip the end tags of the items before the one asked for; a caller walking the items in turn
    // continues where the previous call stopped.
    int skipped = 1;
    qsizetype from = 0;
    Cursor& c = m_cursor;
    // The saved cursor is reused only for the same level, tags and source buffer (same data
    // pointer and size), with an item no later than the one asked for. Reading items 1, 2 and 3 in
    // turn then skips one end tag per call instead of restarting each time.
    if (c.item > 0 && c.item <= item && c.nivel == nivel && c.start == S && c.end == F &&
        c.source.constData() == text.constData() && c.source.size() == text.size()) {
        skipped = c.item;
        from = c.offset;
    }
    for (; skipped < item; ++skipped) {
        const qsizetype hit = text.indexOf(endTag, from);
        if (hit < 0) {
            c = Cursor();
            return QString();  // fewer occurrences than asked
        }
        from = hit + tagLen;
    }
    // The cursor is saved before the item itself is looked for.
    c = Cursor{text, nivel, S, F, item, from};

    qsizetype e = text.indexOf(endTag, from);
    // An end tag written as "</F:" is accepted when "</F>" is absent.
    if (e < 0) e = text.indexOf(endTagNs, from);
    if (e < 0) return QString();
    // The group must start before the first end tag (one character past it, as the reading rule has it).
    const QStringView window = QStringView(text).mid(from, qMin(text.size(), e + tagLen + 1) - from);
    // The start tag may be "<S>", "<S " (with attributes) or "<S:".
    qsizetype b = window.indexOf(QString(QLatin1Char('<') + S + QLatin1Char('>')));
    if (b < 0) b = window.indexOf(QString(QLatin1Char('<') + S + QLatin1Char(' ')));
    if (b < 0) b = window.indexOf(QString(QLatin1Char('<') + S + QLatin1Char(':')));
    if (b < 0) return QString();

    const QStringView rest = window.mid(b);
    qsizetype e2 = rest.indexOf(endTag);
    if (e2 < 0) e2 = rest.indexOf(endTagNs);
    if (e2 < 0) return QString();
    // The result runs from the start tag through its first end tag. It is then trimmed of trailing
    // blanks and control characters and becomes the source for level nivel+1.
    QString result = rest.left(e2 + tagLen).toString();
    while (!result.isEmpty() && result.back().unicode() <= ' ') result.chop(1);
    m_levels[nivel] = result;
    Grupo = result;
    return result;
}

QVariant TLeitor::rCampo(TfscTipoCampo Tipo, const QString& TAG, const QString& TAGparada)
{
    const QString T = TAG.trimmed().toUpper();
    const QString G = Grupo.toUpper();
    // Tags are matched in uppercase over an uppercased copy of Grupo, while the content is cut
    // from Grupo itself.
    const int s = pos(QLatin1Char('<') + T + QLatin1Char('>'), G);
    const QString stop = TAGparada.trimmed().toUpper();
    int l;
    // A stop tag that is found bounds the search. When the stop tag comes before "<T>", the field
    // counts as absent and the content stays empty. When the stop tag is not found, l = s.
    if (!stop.isEmpty()) {
        l = pos(QLatin1Char('<') + stop + QLatin1Char('>'), G);
        if (l == 0) l = s;
    } else {
        l = pos(QStringLiteral("</") + T + QLatin1Char('>'), G);
    }

    QString content;
    if (l >= s) {
        int start;
        if (s > 0) {
            start = s + int(T.size()) + 2;
        } else {
            // When "<T>" is missing but l is found, the content starts after the last ">" before
            // position l.
            const int lastGt = int(Grupo.left(l).lastIndexOf(QLatin1Char('>'))) + 1;
            start = lastGt > 0 ? lastGt + 1 : 1;
        }
        const int end = pos(QStringLiteral("</") + T + QLatin1Char('>'), G);
        if (end > start) content = Grupo.mid(start - 1, end - start).trimmed();
    }

    if (const TLeitorFieldHook& hook = fieldHook()) {
        bool handled = false;
        QVariant result;
        hook(Tipo, T, content, handled, result);
        // The hook sees the uppercased tag and the raw content. Setting handled makes its result
        // the value, with no conversion by Tipo.
        if (handled) return result;
    }

    switch (Tipo) {
    case tcStr: return DecodeXmlEntities(content);
    case tcEsp: return content;
    case tcInt:
    case tcInt64: {
        // Every non-digit is dropped, so "1.234" reads as 1234 and a minus sign is lost. Empty
        // text or overflow gives 0.
        if (content.isEmpty()) return 0;
        QString digits;
        for (QChar c : content) if (c.unicode() >= '0' && c.unicode() <= '9') digits.append(c);
        bool ok = false;
        if (Tipo == tcInt) {
            const int v = digits.toInt(&ok);
            return ok ? v : 0;
        }
        const qlonglong v = digits.toLongLong(&ok);
        return ok ? v : 0LL;
    }
    case tcDat:
        // Empty content yields int 0, not a QDate. Positions read YYYY-MM-DD here, YYYYMMDD for
        // tcDatCFe, DD/MM/YYYY for tcDatVcto and DDMMYYYY for tcDatBol.
        if (content.isEmpty()) return 0;
        return makeDate(part(content, 1, 4, T), part(content, 6, 2, T), part(content, 9, 2, T), T, content);
    case tcDatCFe:
        if (content.isEmpty()) return 0;
        return makeDate(part(content, 1, 4, T), part(content, 5, 2, T), part(content, 7, 2, T), T, content);
    case tcDatVcto:
        if (content.isEmpty()) return 0;
        return makeDate(part(content, 7, 4, T), part(content, 4, 2, T), part(content, 1, 2, T), T, content);
    case tcDatBol:
        if (content.isEmpty()) return 0;
        return makeDate(part(content, 5, 4, T), part(content, 3, 2, T), part(content, 1, 2, T), T, content);
    case tcHor:
        // tcHor reads HH:MM:SS and tcHorCFe reads HHMMSS.
        if (content.isEmpty()) return 0;
        return makeTime(part(content, 1, 2, T), part(content, 4, 2, T), part(content, 7, 2, T), T, content);
    case tcHorCFe:
        if (content.isEmpty()) return 0;
        return makeTime(part(content, 1, 2, T), part(content, 3, 2, T), part(content, 5, 2, T), T, content);
    case tcDatHorCFe: {
        if (content.isEmpty()) return 0;
        const QDate d = makeDate(part(content, 1, 4, T), part(content, 5, 2, T), part(content, 7, 2, T), T, content);
        const QTime t = makeTime(part(content, 9, 2, T), part(content, 11, 2, T), part(content, 13, 2, T), T, content);
        return QDateTime(d, t);
    }
    case tcDatHor: {
        if (content.isEmpty()) return 0;
        int y, mo, d, h, mi, sec;
        bool okSec = false;
        // In the slash form, after DD/MM/YYYY a "T" or blank at the 11th character moves the hour
        // to position 12; otherwise the hour starts at 11. Seconds are optional and default to 0.
        if (content.contains(QLatin1Char('/'))) {
            d = part(content, 1, 2, T); mo = part(content, 4, 2, T); y = part(content, 7, 4, T);
            const QChar sep = content.size() > 10 ? content.at(10) : QChar();
            const int base = (sep == QLatin1Char('T') || sep == QLatin1Char(' ')) ? 12 : 11;
            h = part(content, base, 2, T); mi = part(content, base + 3, 2, T);
            sec = part(content, base + 6, 2, T, &okSec);
        } else {
            y = part(content, 1, 4, T); mo = part(content, 6, 2, T); d = part(content, 9, 2, T);
            h = part(content, 12, 2, T); mi = part(content, 15, 2, T);
            sec = part(content, 18, 2, T, &okSec);
        }
        if (!okSec) sec = 0;
        // The offset after the seconds is dropped: the value is the local time written in the document.
        return QDateTime(makeDate(y, mo, d, T, content), makeTime(h, mi, sec, T, content));
    }
    case tcDe2: case tcDe3: case tcDe4: case tcDe5: case tcDe6: case tcDe7: case tcDe8: case tcDe10: {
        // Without FloatIsIntString the text is read leniently as a decimal; with it, the last
        // digits are the implied decimal part.
        if (!FloatIsIntString) return lenientDecimal(content);
        if (content.isEmpty()) return 0.0;
        // The table is indexed by Tipo's enumerator value and gives that type's count of implied
        // decimals.
        static constexpr int kDecimals[] = {0, 0, 0, 0, 0, 2, 3, 4, 5, 6, 7, 8, 10};
        return impliedDecimal(content, kDecimals[Tipo], T);
    }
    default:
        // Any other Tipo throws, even when the content is empty.
        throw ERIRiException(QStringLiteral("Tag <") + T + QStringLiteral("> com conteúdo inválido. ") + content);
    }
}

QString TLeitor::rCampoCNPJCPF(const QString& TAGparada)
{
    const QString cnpj = rCampo(tcStr, QStringLiteral("CNPJ"), TAGparada).toString();
    // A blank CNPJ falls back to the CPF read with the same stop tag.
    if (!cnpj.trimmed().isEmpty()) return cnpj;
    return rCampo(tcStr, QStringLiteral("CPF"), TAGparada).toString();
}

QVariant TLeitor::rAtributo(const QString& Atributo, const QString& Tag)
{
    const QString A = Atributo.trimmed();
    if (A.isEmpty()) return QString();
    const QString T = Tag.trimmed();
    // The attribute name followed by "=", or by a blank before its "=".
    auto findName = [&](int from1, int& matchLen) {
        if (A.endsWith(QLatin1Char('='))) {
            matchLen = int(A.size());
            return pos(A, Grupo, from1);
        }
        int p = pos(A + QLatin1Char('='), Grupo, from1);
        if (p == 0) p = pos(A + QLatin1Char(' '), Grupo, from1);
        matchLen = int(A.size()) + 1;
        return p;
    };
    const int t = T.isEmpty() ? 0 : pos(T, Grupo);
    int matchLen = 0;
    int a = findName(1, matchLen);
    // When Tag is given and the name is found only before it, or not at all, the search repeats
    // from the tag.
    if (t > 0 && a < t) a = findName(t, matchLen);
    if (a == 0) return QString();

    QString rest = Grupo.mid(a - 1 + matchLen).trimmed();
    const int dq = int(rest.indexOf(QLatin1Char('"')));
    const int ap = int(rest.indexOf(QLatin1Char('\'')));
    QChar quote;
    if (dq >= 0) quote = QLatin1Char('"');
    // The value is delimited by whichever quote kind comes first. For example `Id="abc"` gives
    // abc. An empty or unclosed value gives an empty string.
    if (ap >= 0 && (dq < 0 || ap < dq)) quote = QLatin1Char('\'');
    if (quote.isNull()) return QString();
    rest = rest.mid(rest.indexOf(quote) + 1).trimmed();
    const int close = int(rest.indexOf(quote));
    const QString value = close < 0 ? rest : rest.left(close);
    if (value.isEmpty() || close < 0) return QString();
    return DecodeXmlEntities(value);
}

int TLeitor::PosLast(const QString& SubStr, const QString& S) const
{
    // An empty SubStr returns 0. Otherwise the result is the 1-based position of the last match,
    // or 0 when there is none.
    if (SubStr.isEmpty()) return 0;
    return int(S.lastIndexOf(SubStr)) + 1;
}

void TLeitor::GroupStore() { m_store.append(Grupo); }

void TLeitor::GroupRestore(bool ARemoveLast)
{
    // With an empty stack Grupo goes back to the whole file. With ARemoveLast false the top is
    // read and left on the stack.
    if (m_store.isEmpty()) {
        Grupo = Arquivo;
        return;
    }
    Grupo = m_store.last();
    if (ARemoveLast) m_store.removeLast();
}

QDate TLeitor::rDat(const QString& TAG)
{
    const QVariant v = rCampo(tcDat, TAG);
    // Empty content makes rCampo return int 0, which becomes a null QDate here; rDatHor below does
    // the same for QDateTime.
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate();
}

QDateTime TLeitor::rDatHor(const QString& TAG)
{
    const QVariant v = rCampo(tcDatHor, TAG);
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
}

}  // namespace zc::fiscal::xml
