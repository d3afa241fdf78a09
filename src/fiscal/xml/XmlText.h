#pragma once
// Treatment of field texts on their way into and out of fiscal XML: the filter every written value
// passes, the entity decoding of every value read, zero fill and a substring search from an offset.

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace zc::fiscal::xml {

// Filter of a written value: the text normalised (NFC), accents replaced (RetirarAcentos), what the
// layout's Latin-1 text range cannot hold turned into its plain form or a blank, control characters
// into blanks, the five XML special characters encoded, runs of blanks reduced (RetirarEspacos), line
// breaks turned into QuebraLinha, trimmed.
QString FilterXmlText(bool RetirarEspacos, const QString& text, bool RetirarAcentos = true,
                      bool replaceLineBreaks = true, const QString& QuebraLinha = QString());

// Entity decoding of a value read from fiscal XML ("&amp;", "&lt;", "&gt;", "&quot;", "&#39;" and
// hexadecimal references, in one pass: a decoded "&" never starts another reference); a CDATA
// section only loses its markers.
QString DecodeXmlEntities(const QString& text);

// Zeros on the left up to width; a longer number keeps its rightmost width digits.
QString IntToStrZeroPad(qint64 value, int width);

// 1-based position of sub in text at or after start (1 or more); 0 when absent.
int PosFrom(const QString& sub, const QString& text, int start);

// Characters and words trimmed the way the original trims: everything up to blank at both ends.
inline QStringView TrimControl(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= ' ') ++b;
    while (e > b && s[e - 1].unicode() <= ' ') --e;
    return s.sliced(b, e - b);
}
inline std::string_view TrimControl(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

// The filter of FilterXmlText, appending UTF-8 straight into an output buffer (no allocations once
// the buffer has room). quebraLinha is UTF-8.
struct XmlFilterOptions {
    bool retirarEspacos = true;
    bool retirarAcentos = true;
    bool replaceLineBreaks = true;
    std::string_view quebraLinha;
};
void AppendFilteredXmlText(std::string& out, QStringView text, const XmlFilterOptions& options);
// Characters of a filtered text as the reader sees them: each entity reference counts as one.
int FilteredXmlTextLength(std::string_view filtered);
// Appends one code point as UTF-8 with the five XML special characters encoded.
void AppendXmlEscaped(std::string& out, char32_t cp);
// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);
void AppendFilteredXmlText(std::string& out, std::string_view utf8, const XmlFilterOptions& options);

// The same filter writing straight into a buffer, for writers that place the text themselves. The text
// must be composed first: ComposedForFilter returns it as it is or, when composition may change it,
// its NFC form kept in `holder`; a UTF-8 text that NeedsComposition goes through QString. `out` must
// have room for FilteredXmlTextBound(code units) bytes. Returns the end of what was written; `length`
// receives FilteredXmlTextLength of it.
QStringView ComposedForFilter(QStringView text, QString& holder);
bool NeedsComposition(std::string_view utf8);
// A code unit becomes at most four characters of its plain form, each at most an entity of six bytes;
// a line break becomes QuebraLinha.
inline size_t FilteredXmlTextBound(size_t units, const XmlFilterOptions& options)
{
    return units * (options.quebraLinha.size() > 24 ? options.quebraLinha.size() : 24);
}
char* WriteFilteredXmlText(char* out, QStringView composed, const XmlFilterOptions& options, int& length);
// The common case of the filter: a text that passes it unchanged (printable ASCII without the five
// special characters, no blank at either end, no doubled blank when runs are reduced) is written at
// `out` as it is, one byte per character, and the end returned; nullptr, with nothing promised about
// `out`, when the text needs the filter.
char* WritePlainXmlText(char* out, QStringView text, bool retirarEspacos);
char* WriteFilteredXmlText(char* out, std::string_view composedUtf8, const XmlFilterOptions& options, int& length);

}  // namespace zc::fiscal::xml
