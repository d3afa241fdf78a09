#include "core/CheckDigits.h"

#include "core/TextRoutines.h"

#include <stdexcept>

namespace zc::core {

namespace {

inline bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The digit value of a character that must be a digit (the routines that read numbers one by one).
int strictDigit(QStringView text, qsizetype i) {
    const char16_t c = text[i].unicode();
    if (!isDigit(c))
        throw std::invalid_argument(QStringLiteral("'%1' não é um valor inteiro válido").arg(QChar(c)).toStdString());
    return c - u'0';
}

// Modulo 11 with non-negative remainder, so stray characters below "0" still give a digit.
inline int mod11(long sum) {
    const int r = int(sum % 11);
    return r < 0 ? r + 11 : r;
}

inline char16_t mod11Digit(int r) { return r <= 1 ? u'0' : char16_t(u'0' + 11 - r); }

// Weights 2..9 cycling, from the right, over n characters (any character counts as code - "0").
inline char16_t mod11Cycling(const char16_t* p, qsizetype n) {
    long sum = 0;
    int w = 2;
    for (qsizetype i = n - 1; i >= 0; --i) {
        sum += long(p[i] - u'0') * w;
        w = w == 9 ? 2 : w + 1;
    }
    return mod11Digit(mod11(sum));
}

inline char16_t mod11Growing(const char16_t* p, qsizetype n) {
    long sum = 0;
    int w = 2;
    for (qsizetype i = n - 1; i >= 0; --i, ++w) sum += long(p[i] - u'0') * w;
    return mod11Digit(mod11(sum));
}

// Both check digits of a CNPJ body (12 characters) or CPF body (9 characters), into out[0..1].
inline void cnpjDigits(const char16_t* body, char16_t out[2]) {
    char16_t buf[13];
    for (int i = 0; i < 12; ++i) buf[i] = body[i];
    buf[12] = mod11Cycling(buf, 12);
    out[0] = buf[12];
    out[1] = mod11Cycling(buf, 13);
}

inline void cpfDigits(const char16_t* body, char16_t out[2]) {
    char16_t buf[10];
    for (int i = 0; i < 9; ++i) buf[i] = body[i];
    buf[9] = mod11Growing(buf, 9);
    out[0] = buf[9];
    out[1] = mod11Growing(buf, 10);
}

bool allDigits(const char16_t* p, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i)
        if (!isDigit(p[i])) return false;
    return true;
}

QStringView trimmedView(QStringView s) {
    qsizetype a = 0, b = s.size();
    while (a < b && (s[a].unicode() <= 0x20 || s[a].isSpace())) ++a;
    while (b > a && (s[b - 1].unicode() <= 0x20 || s[b - 1].isSpace())) --b;
    return s.mid(a, b - a);
}

QString punctuate(QStringView s) {
    QString out;
    auto put = [&](qsizetype from, qsizetype n, char16_t sep) {
        out.append(s.mid(from, n));
        if (sep) out.append(QChar(sep));
    };
    if (s.size() == 11) {
        put(0, 3, u'.'); put(3, 3, u'.'); put(6, 3, u'-'); put(9, 2, 0);
    } else if (s.size() == 14) {
        put(0, 2, u'.'); put(2, 3, u'.'); put(5, 3, u'/'); put(8, 4, u'-'); put(12, 2, 0);
    } else {
        out = s.toString();
    }
    return out;
}

// GTIN weighting over the characters before the check position (the last one): 3 for the digit next
// to the check position, then 1, 3, ... leftwards. For 12, 13 and 14 characters this is exactly the
// UPC-A, EAN-13 and GTIN-14 rule (odd/even positions counted from the left).
char16_t gtinDigit(QStringView code) {
    int total = 0;
    int w = 3;
    for (qsizetype i = code.size() - 2; i >= 0; --i) {
        total += strictDigit(code, i) * w;
        w = 4 - w;
    }
    const int last = total % 10;
    return last == 0 ? u'0' : char16_t(u'0' + 10 - last);
}

char16_t isbn10Char(QStringView first9) {
    int sum = 0;
    for (qsizetype i = 0; i < 9; ++i) sum += strictDigit(first9, i) * int(10 - i);
    const int r = sum % 11;
    return r == 1 ? u'X' : (r == 0 ? u'0' : char16_t(u'0' + 11 - r));
}

}  // namespace

int DigitValue(QChar c) { return int(c.unicode()) - int(u'0'); }

QChar DigitChar(int value) { return QChar(char16_t(u'0' + value)); }

QChar Mod11CheckDigit(QStringView digits) {
    return QChar(mod11Cycling(reinterpret_cast<const char16_t*>(digits.utf16()), digits.size()));
}

QChar Mod11PositionalDigit(QStringView digits) {
    return QChar(mod11Growing(reinterpret_cast<const char16_t*>(digits.utf16()), digits.size()));
}

QString Mod11Remainder(QStringView digits, int highestWeight, bool raw) {
    long sum = 0;
    int w = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += long(strictDigit(digits, i)) * w;
        w = w >= highestWeight ? 2 : w + 1;
    }
    const int r = int(sum % 11);
    if (raw) return QString::number(r);
    return QString::number(r > 1 ? 11 - r : 0);
}

QString Mod10CheckDigit(QStringView digits) {
    int sum = 0;
    int w = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const int p = strictDigit(digits, i) * w;
        sum += p / 10 + p % 10;  // the digits of the product
        w = 3 - w;
    }
    const int r = sum % 10;
    return QString::number(r == 0 ? 0 : 10 - r);
}

// The old routine took 10 minus the quotient of the sum by 11, which gives characters below "0" for
// sums of 121 and more; the bank's manual defines the digit as the modulo-10 digit.
QChar Mod11AlternateDigit(QStringView digits) { return Mod10CheckDigit(digits).at(0); }

QString CnpjCheckDigits(QStringView first12) {
    QString s = first12.toString();
    s.append(Mod11CheckDigit(s));
    s.append(Mod11CheckDigit(s));
    return s.right(2);
}

QString CpfCheckDigits(QStringView first9) {
    QString s = first9.toString();
    s.append(Mod11PositionalDigit(s));
    s.append(Mod11PositionalDigit(s));
    return s.right(2);
}

bool IsCnpjValid(QStringView cnpj) {
    if (cnpj.size() != 14) return false;
    const char16_t* p = reinterpret_cast<const char16_t*>(cnpj.utf16());
    if (!allDigits(p, 14)) return false;
    char16_t d[2];
    cnpjDigits(p, d);
    return d[0] == p[12] && d[1] == p[13];
}

bool IsCpfValid(QStringView cpf) {
    if (cpf.size() != 11) return false;
    const char16_t* p = reinterpret_cast<const char16_t*>(cpf.utf16());
    if (!allDigits(p, 11)) return false;
    char16_t d[2];
    cpfDigits(p, d);
    return d[0] == p[9] && d[1] == p[10];
}

bool ValidateCnpjCpf(QStringView personType, QStringView number, QStringView state, QString* message) {
    const QStringView trimmed = trimmedView(number);
    if (trimmed.isEmpty() || trimmedView(state) == u"EX") return true;
    // The digits of the whole text, kept on the stack: at most 14 are of interest.
    char16_t digits[15];
    qsizetype n = 0;
    for (QChar c : number) {
        if (!isDigit(c.unicode())) continue;
        if (n < 15) digits[n] = c.unicode();
        ++n;
    }
    const QStringView type = trimmedView(personType);
    if ((type == u"F" && n == 14) || (type == u"J" && n == 11)) {
        if (message) *message = kMsgTipoIncompativelCnpjCpf;
        return false;
    }
    const QStringView d(digits, n > 15 ? 15 : n);
    if ((n == 11 && IsCpfValid(d)) || (n == 14 && IsCnpjValid(d))) return true;
    if (message) *message = kMsgCnpjCpfInvalido;
    return false;
}

QString FormatCnpjCpf(QStringView text) { return punctuate(DigitsOnly(text)); }

QString PunctuateCnpjCpf(const QString& text) { return punctuate(trimmedView(text)); }

bool IsIsbn10Valid(QStringView text) {
    if (text.size() < 10) return false;
    for (qsizetype i = 0; i < 9; ++i)
        if (!isDigit(text[i].unicode())) return false;
    return text[9].unicode() == isbn10Char(text);
}

QString CompleteIsbn10(const QString& text) {
    const QStringView t = trimmedView(text);
    if (t.size() < 9) return text;
    return t.left(9).toString() + QChar(isbn10Char(t));
}

QString EanCheckDigit(QStringView code) {
    if (code.size() < 12 || code.size() > 14)
        throw std::invalid_argument(
            QStringLiteral("Código de barras com %1 caracteres; esperados 12, 13 ou 14").arg(code.size()).toStdString());
    return QString(QChar(gtinDigit(code)));
}

bool IsEanValid(QStringView code) {
    if (code.size() < 12 || code.size() > 14) return false;
    if (!allDigits(reinterpret_cast<const char16_t*>(code.utf16()), code.size())) return false;
    return code.back().unicode() == gtinDigit(code);
}

QString CompleteEan13(const QString& text) {
    const QStringView t = trimmedView(text);
    if (t.size() < 12) return text;
    // The EAN-13 weighting over the first twelve, whatever the length of the text: a twelve-character
    // body must not be weighted as a UPC-A code.
    QString out = t.left(12).toString() + u'0';
    out[12] = gtinDigit(out);
    return out;
}

}  // namespace zc::core
