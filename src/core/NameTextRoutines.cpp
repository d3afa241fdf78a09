/*
 * Pure string helpers for registers and imports. They cover numeric and date tests built on Qt
 * conversions, author keys found by scanning from the end of the text for separators, case
 * conversion through paired capital and small accent tables, filtering against one allowed set,
 * and removal or decoding of escape and entity texts. The functions keep no state beyond constant
 * tables, so they can be called in any order.
 */
#include "core/NameTextRoutines.h"

#include <QDate>
#include <QStringList>

namespace zc::core {

namespace {

// Tails that are not a surname: co-authors, roles, suffixes and company words.
const QStringList& disqualifyingStarts() {
    // Matched with startsWith against a tail that begins right after a separator, so "E " with its
    // blank rejects a tail like "E OUTROS" but not a surname beginning with E.
    static const QStringList k = {
        QStringLiteral("OUTROS"), QStringLiteral("E "),         QStringLiteral("AUTOR"),      QStringLiteral("ORG"),
        QStringLiteral("DOS"),    QStringLiteral("JUNIOR"),     QStringLiteral("NETO"),       QStringLiteral("FILHO"),
        QStringLiteral("COO"),    QStringLiteral("("),          QStringLiteral("&"),          QStringLiteral("-"),
        QStringLiteral("PRESS"),  QStringLiteral("BOOKS"),      QStringLiteral("EDUCATION"),  QStringLiteral("FOUNDATION"),
        QStringLiteral("DIGEST"), QStringLiteral("LTDA")};
    return k;
}

const QString kParticles = QStringLiteral("ao ante após até com contra das de dos desde em entre para perante por sem sobre trás seu sua");

// The import filter: blank, digits, A to Z, the accented capitals, the grave accent and the symbols.
const QString kAllowed = QStringLiteral(" 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZÁÀÂÄÃÉÈÊËÍÌÎÏÓÒÔÖÕÚÙÛÜÇÑ`~!@#$%^&*()_-+=|/\\{}[]:;,.<>");

// Only ASCII small letters pass, so ProperCaseName leaves an accented initial small: ÉRICA gives
// érica.
bool isSmallAZ(QChar c) { return c >= u'a' && c <= u'z'; }

// Keeps the text up to and including its last blank; without a blank the text comes back whole,
// which the ellipsis lambda detects by its unchanged length.
QString cutBackToBlank(const QString& s) {
    const qsizetype pos = s.lastIndexOf(u' ');
    return pos >= 0 ? s.left(pos + 1) : s;
}

}  // namespace

// Uses QString::toInt with an ok flag, so an empty text or a value beyond 32 bits gives false.
bool IsInteger(const QString& text) {
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

bool IsIntegerText(const QString& text) { return IsInteger(text); }

bool IsIntegerNotEmpty(const QString& text) { return !text.trimmed().isEmpty() && IsInteger(text); }

// Dates are tried first, four-digit year before two-digit, so "5/3/24" gives Data; only then the
// integer test, and anything left, letters included, is Duplo.
QString DetectValueKind(const QString& text) {
    const QString t = text.trimmed();
    for (const char* fmt : {"d/M/yyyy", "d/M/yy"}) {
        QDate d = QDate::fromString(t, QLatin1String(fmt));
        if (d.isValid()) return QStringLiteral("Data");
    }
    if (IsInteger(t)) return QStringLiteral("Inteiro");
    return QStringLiteral("Duplo");
}

bool IsAuthorNameWord(const QString& tail) {
    for (const QString& start : disqualifyingStarts())
        if (tail.startsWith(start)) return false;
    return tail.trimmed().size() > 1;
}

// Walks i from the end toward the start, and tails of two characters or fewer are never tried. The
// first tail IsAuthorNameWord accepts wins. If none is accepted, the last one tried (the tail
// after the leftmost separator) is kept. A text with no separator gives an empty key, so MARIA
// gives empty.
QString AuthorSurnameKey(const QString& author) {
    const QString t = author.trimmed();
    const qsizetype n = t.size();
    QString taken;
    for (qsizetype i = n; i >= 1; --i) {
        if (n - i <= 2) continue;
        const QChar c = t[i - 1];
        if (c != u' ' && c != u',' && c != u'/' && c != u';') continue;
        taken = t.mid(i);
        if (IsAuthorNameWord(taken)) break;
    }
    return taken.left(20);
}

QString FirstAuthorName(const QString& author) {
    if (author.trimmed().isEmpty()) return {};
    const qsizetype comma = author.indexOf(u',');
    return (comma >= 0 ? author.left(comma) : author).left(20);
}

// For JOSE SILVA FILHO the last word is a suffix, so the search moves back to the blank before it
// and gives SILVA FILHO. SILVA NETO has no earlier blank and comes back whole, as does a one-word
// name.
QString AuthorLastWords(const QString& name) {
    if (name.trimmed().isEmpty()) return {};
    const qsizetype last = name.lastIndexOf(u' ');
    const QString word = name.mid(last + 1);
    const QString up = word.toUpper();
    const bool suffix = up.startsWith(QLatin1String("FILHO")) || up.startsWith(QLatin1String("JR")) ||
                        up.startsWith(QLatin1String("JUNIOR")) || up.startsWith(QLatin1String("NETO"));
    if (!suffix || last < 0) return word;
    const qsizetype before = name.lastIndexOf(u' ', last - 1);
    return name.mid(before + 1);
}

bool IsLowerParticle(const QString& word) { return !word.isEmpty() && kParticles.contains(word); }

// Capitals A to Z shift by 32 to their small letters; accented capitals map by position, since
// kCaps and kSmall hold each pair at the same index.
QString LowerCaseAccents(const QString& text) {
    static const QString kCaps = QStringLiteral("ÀÁÂÃÄÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜ");
    static const QString kSmall = QStringLiteral("àáâãäçèéêëìíîïñòóôõöùúûü");
    QString s = text.trimmed();
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= u'A' && c <= u'Z') s[i] = QChar(char16_t(c.unicode() + 32));
        else if (const qsizetype k = kCaps.indexOf(c); k >= 0) s[i] = kSmall[k];
    }
    return s;
}

// Capitalises the first character, then each character that follows a blank, unless the word it
// starts (up to the next blank or the end) passes IsLowerParticle. A blank after a blank is passed
// over.
QString ProperCaseName(const QString& text) {
    if (text.trimmed().isEmpty()) return text;
    QString t = LowerCaseAccents(text);
    if (isSmallAZ(t[0])) t[0] = t[0].toUpper();
    for (qsizetype i = 1; i < t.size(); ++i) {
        if (t[i - 1] != u' ' || t[i] == u' ') continue;
        qsizetype end = t.indexOf(u' ', i);
        if (end < 0) end = t.size();
        if (isSmallAZ(t[i]) && !IsLowerParticle(t.mid(i, end - i))) t[i] = t[i].toUpper();
    }
    return t;
}

// Each character's capital is looked up, so small letters pass whenever their capitals are
// allowed.
QString ReplaceDisallowedChars(const QString& text) {
    QString s = text;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!kAllowed.contains(s[i].toUpper())) s[i] = u' ';
    return s;
}

QString RemoveLineBreaks(const QString& text) {
    QString s = text;
    s.remove(QStringLiteral("\r\n"));
    s.remove(u'\n');
    return s;
}

QString RemoveBackslashes(const QString& text) {
    QString s = text;
    s.remove(u'\\');
    return s;
}

QString StripJsonEscapes(const QString& text) {
    QString s = text;
    s.remove(QStringLiteral("\\\""));
    s.remove(QStringLiteral("\\r"));
    s.remove(QStringLiteral("\\n"));
    return s;
}

QString DecodeJsonAccents(const QString& text) {
    static const char16_t kCodes[] = {0xe0, 0xe1, 0xe2, 0xe3, 0xc0, 0xc1, 0xc2, 0xc3, 0xe9, 0xea, 0xc9, 0xca, 0xed, 0xcd, 0xf3,
                                      0xf4, 0xf5, 0xd3, 0xd4, 0xd5, 0xfa, 0xfc, 0xda, 0xdc, 0xe7, 0xc7, 0xf1, 0xd1, 0x26};
    QString s = text;
    for (char16_t code : kCodes)
        s.replace(QStringLiteral("\\u%1").arg(int(code), 4, 16, QLatin1Char('0')), QString(QChar(code)));
    s.remove(QStringLiteral("\\u0027"));
    return s;
}

// Doubly escaped letters are decoded before "&amp;" is removed, because removing it first would
// leave bare names such as "aacute;" behind. Singly escaped letters are decoded only after the
// removal list.
QString DecodeHtmlEntities(const QString& text) {
    static const QList<QPair<QString, QString>> kLetters = {
        {"aacute", "á"}, {"Aacute", "Á"}, {"atilde", "ã"}, {"Atilde", "Ã"}, {"acirc", "â"}, {"Acirc", "Â"},
        {"agrave", "à"}, {"Agrave", "À"}, {"eacute", "é"}, {"Eacute", "É"}, {"ecirc", "ê"}, {"Ecirc", "Ê"},
        {"iacute", "í"}, {"Iacute", "Í"}, {"oacute", "ó"}, {"Oacute", "Ó"}, {"otilde", "õ"}, {"Otilde", "Õ"},
        {"ocirc", "ô"},  {"Ocirc", "Ô"},  {"uacute", "ú"}, {"Uacute", "Ú"}, {"ccedil", "ç"}, {"Ccedil", "Ç"}};
    static const QStringList kRemoved = {
        "&amp;ndash;", "&amp;nbsp;", "&amp;shy;", "&amp;#39;", "&amp;quot;", "&amp;reg;", "&amp;ordf;", "&amp;bull;",
        "&amp;ldquo;", "&amp;rdquo;", "&amp;mdash;", "&amp;amp;", "&amp;", "&lt;p&gt;", "&lt;/p&gt;", "&lt;br /&gt;",
        "&lt;strong&gt;", "&lt;/strong&gt;", "&lt", "&gt;", "&quot;", "&#13;", "&#10;", QString(QChar(0x02))};
    QString s = text;
    for (const auto& [name, letter] : kLetters) s.replace(QStringLiteral("&amp;") + name + QLatin1Char(';'), letter);
    for (const QString& r : kRemoved) s.remove(r);
    for (const auto& [name, letter] : kLetters) s.replace(QLatin1Char('&') + name + QLatin1Char(';'), letter);
    s.replace(QStringLiteral("&ordf;"), QStringLiteral("ª"));
    s.remove(QStringLiteral("#N/A"));
    return s;
}

QPair<QString, QString> SplitMemoTwoLines(const QString& memo, int width) {
    QStringList lines = memo.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    // Splitting an empty memo yields one empty line; clearing it makes the memo count as having no
    // lines.
    if (memo.isEmpty()) lines.clear();
    const QString first = lines.value(0);
    QString l1 = first;
    QString l2;
    // Cuts back to the last blank and adds the ellipsis; a text without a blank is cut hard.
    auto ellipsis = [width](const QString& s) {
        const QString cut = cutBackToBlank(s);
        return (cut.size() == s.size() ? s.left(qMax(0, width - 3)) : cut) + QStringLiteral("...");
    };
    if (l1.size() > width) {
        const QString cut = l1.left(width);
        const qsizetype pos = cut.lastIndexOf(u' ');
        const qsizetype restFrom = pos >= 0 ? pos + 1 : width;
        l1 = pos >= 0 ? cut.left(pos + 1) : cut;
        l2 = first.mid(restFrom).left(width).trimmed();
        if (l2.size() > width - 3) l2 = ellipsis(l2);
        else if (lines.size() > 1) l2 += QStringLiteral("...");
    }
    if (lines.size() > 1 && l2.isEmpty()) {
        l2 = lines[1].left(width).trimmed();
        if (l2.size() > width - 3) l2 = ellipsis(l2);
        else if (lines.size() > 2) l2 += QStringLiteral("...");
    }
    return {l1, l2};
}

}  // namespace zc::core
