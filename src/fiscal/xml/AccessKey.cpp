/*
 * Builds, checks, splits and formats the 44-digit access keys of fiscal documents. Every reader
 * first reduces its text to digits with Digits, so spaces or punctuation in a key are ignored.
 * Positions follow the layout BuildAccessKey writes: UF code 1-2, year and month 3-6, issuer
 * document 7-20, model 21-22, series 23-25, number 26-34, emission type 35, code 36-43 and check
 * digit 44; model 59 reads its series and code elsewhere. Random codes come from a per-thread
 * OpenSSL pool, so building a key may throw VEZIzURiZozuvoduv.
 */
#include "fiscal/xml/AccessKey.h"

#include "fiscal/xml/DFeException.h"
#include "fiscal/xml/DocumentValidators.h"

#include <openssl/rand.h>

#include <array>
#include <cstring>

namespace zc::fiscal::xml {

namespace {

// The digits of a text into a small buffer; returns their count (may exceed the buffer, then the
// digits beyond it are counted but not kept).
struct Digits {
    std::array<char, 64> d{};
    size_t n = 0;
    explicit Digits(const QString& text)
    {
        for (QChar c : text) {
            const char16_t u = c.unicode();
            if (u >= '0' && u <= '9') {
                if (n < d.size()) d[n] = char(u);
                ++n;
            }
        }
    }
    // Clamps to the 64 kept digits; n itself may be larger, which is how callers detect overlong
    // input.
    std::string_view view() const { return {d.data(), n < d.size() ? n : d.size()}; }
    // Characters from..from+len-1 (1-based) as a number; 0 when out of range.
    int number(size_t from, size_t len) const
    {
        // Positions past the kept digits, or from 0, give 0; e.g. number(21, 2) on a 44-digit key
        // reads digits 21 and 22.
        if (from < 1 || from - 1 + len > view().size()) return 0;
        int v = 0;
        for (size_t i = from - 1; i < from - 1 + len; ++i) v = v * 10 + (d[i] - '0');
        return v;
    }
    QString text(size_t from, size_t len) const
    {
        const std::string_view v = view();
        // A len that runs past the end is cut short by substr, e.g. text(21, 2) on a 21-digit
        // input gives one digit.
        if (from < 1 || from > v.size()) return QString();
        return QString::fromLatin1(v.substr(from - 1, len));
    }
};

bool isValidUF(int code)
{
    switch (code) {
    case 12: case 27: case 16: case 13: case 29: case 23: case 53: case 32: case 52: case 21: case 51:
    case 50: case 31: case 15: case 25: case 41: case 26: case 22: case 33: case 24: case 43: case 11:
    case 14: case 42: case 35: case 28: case 17: case 90: case 91:
        return true;
    default:
        return false;
    }
}

// Only the month is checked, 01 to 12, and any two-digit year passes: "2413" fails and "0001"
// passes.
bool yearMonthOk(std::string_view s)
{
    if (s.size() != 4) return false;
    for (char c : s) if (c < '0' || c > '9') return false;
    const int month = (s[2] - '0') * 10 + (s[3] - '0');
    return month >= 1 && month <= 12;
}

// No bounds checks: issuerIsCpf needs at least 35 digits, which IsValidAccessKeyDigits (exactly
// 44) and ExtractIssuerDocumentFromAccessKey (its size test) ensure.
int num(std::string_view d, size_t from, size_t len)
{
    int v = 0;
    for (size_t i = from - 1; i < from - 1 + len; ++i) v = v * 10 + (d[i] - '0');
    return v;
}

// Issuer document position by model, series and emission type: true when it is a CPF.
bool issuerIsCpf(std::string_view d)
{
    const int model = num(d, 21, 2);
    const int series = model == 59 ? num(d, 23, 9) : num(d, 23, 3);
    // d[34] is position 35 and d[29] position 30; model 59 has no emission type.
    const int tpEmis = model == 59 ? 0 : d[34] - '0';
    const int digit30 = d[29] - '0';
    switch (model) {
    case 55:
    case 65:
        // With emission type 3, digit 30 decides (2 means CPF); otherwise a series from 910 to 969
        // marks a CPF issuer.
        return tpEmis == 3 ? digit30 == 2 : (series >= 910 && series <= 969);
    case 57:
        return tpEmis == 3;
    case 58:
        return series >= 920 && series <= 969;
    default:
        return false;
    }
}

// Left-filled decimal text of a fixed width; a longer text keeps its leftmost characters.
void putField(char* out, long long value, int width)
{
    // Negative values are written as 0. E.g. 7 in width 3 gives "007", and 12345 in width 3 gives
    // "123". No terminator is written.
    if (value < 0) value = 0;
    char buf[24];
    int n = 0;
    do { buf[n++] = char('0' + value % 10); value /= 10; } while (value > 0);
    // buf holds the digits reversed.
    if (n >= width) {
        for (int i = 0; i < width; ++i) out[i] = buf[n - 1 - i];
    } else {
        const int pad = width - n;
        for (int i = 0; i < pad; ++i) out[i] = '0';
        for (int i = 0; i < n; ++i) out[pad + i] = buf[n - 1 - i];
    }
}

// Cryptographic random 32-bit values, fetched from OpenSSL in blocks.
uint32_t secureRandom32()
{
    thread_local std::array<uint32_t, 256> pool;
    // next starts at the pool size, so the first call fills the pool: 256 values, 1024 bytes, per
    // refill.
    thread_local size_t next = pool.size();
    if (next == pool.size()) {
        // On failure next keeps its value, so the following call tries the refill again.
        if (RAND_bytes(reinterpret_cast<unsigned char*>(pool.data()), int(sizeof(pool))) != 1)
            throw VEZIzURiZozuvoduv(QStringLiteral("Falha ao obter números aleatórios para o código da chave de acesso"));
        next = 0;
    }
    return pool[next++];
}

// Uniform integer in [0, bound).
uint32_t secureBelow(uint32_t bound)
{
    // Rejection sampling: limit is the largest multiple of bound within 2^32, so every remainder
    // is equally likely; e.g. bound 10 rejects only 4294967290 to 4294967295.
    const uint32_t limit = uint32_t((uint64_t(1) << 32) / bound * bound);
    for (;;) {
        const uint32_t r = secureRandom32();
        if (uint64_t(r) < limit) return r % bound;
    }
}

}  // namespace

int AccessKeyCheckDigitOf43(std::string_view d)
{
    static constexpr char kWeights[] = "4329876543298765432987654329876543298765432";
    int sum = 0;
    for (size_t i = 0; i < 43; ++i) sum += (d[i] - '0') * (kWeights[i] - '0');
    const int r = sum % 11;
    // Weighted sum mod 11: a remainder of 0 or 1 gives digit 0, and any other remainder r gives 11
    // - r, so remainder 5 gives 6. d must hold at least 43 digit characters.
    return r < 2 ? 0 : 11 - r;
}

bool AccessKeyCheckDigit(const QString& key, int& digit)
{
    const Digits d(key);
    digit = 0;
    // Only the first 43 digits count, so a full 44-digit key still yields its computed digit but
    // returns false, since only an exact 43 count is true.
    if (d.n < 43) return false;
    digit = AccessKeyCheckDigitOf43(d.view());
    return d.n == 43;
}

bool IsValidAccessKeyDigits(std::string_view d)
{
    if (d.size() != 44) return false;
    for (char c : d) if (c < '0' || c > '9') return false;
    // Cheap checks first: check digit, UF code, month, then the issuer's CPF or CNPJ digits at
    // positions 10-20 or 7-20.
    if (AccessKeyCheckDigitOf43(d) != d[43] - '0') return false;
    if (!isValidUF(num(d, 1, 2))) return false;
    if (!yearMonthOk(d.substr(2, 4))) return false;
    return issuerIsCpf(d) ? CpfDigitsValid(d.substr(9, 11)) : CnpjDigitsValid(d.substr(6, 14));
}

bool IsValidAccessKey(const QString& key)
{
    const Digits d(key);
    return d.n == 44 && IsValidAccessKeyDigits(d.view());
}

bool IsValidYearMonth(const QString& AAMM)
{
    if (AAMM.size() != 4) return false;
    // Characters outside Latin-1 become '?' here and then fail the digit test.
    const QByteArray a = AAMM.toLatin1();
    return yearMonthOk(std::string_view(a.constData(), size_t(a.size())));
}

bool IsValidUFCode(int code) { return isValidUF(code); }

bool IsValidCNPJ(const QString& digits) { return ValidarCNPJ(digits).isEmpty(); }
bool IsValidCPF(const QString& digits) { return ValidarCPF(digits).isEmpty(); }

bool IsDigitsOnly(const QString& text)
{
    if (text.isEmpty()) return false;
    for (QChar c : text) if (c.unicode() < '0' || c.unicode() > '9') return false;
    return true;
}

QString ExtractModelFromAccessKey(const QString& key) { return Digits(key).text(21, 2); }

int ExtractSeriesFromAccessKey(const QString& key)
{
    const Digits d(key);
    return d.number(21, 2) == 59 ? d.number(23, 9) : d.number(23, 3);
}

int ExtractEmissionTypeFromAccessKey(const QString& key)
{
    const Digits d(key);
    return d.number(21, 2) == 59 ? 0 : d.number(35, 1);
}

QString ExtractIssuerDocumentFromAccessKey(const QString& key)
{
    const Digits d(key);
    // Under 35 digits the emission type is not there to decide, so the CNPJ slice is returned.
    if (d.view().size() < 35) return d.text(7, 14);
    return issuerIsCpf(d.view()) ? d.text(10, 11) : d.text(7, 14);
}

int ExtractCodeFromAccessKey(const QString& key)
{
    const Digits d(key);
    // Code placement by model: 6 digits from position 38 for 59, 7 from 37 for 62, 66 and 99, and
    // 8 from 36 otherwise.
    switch (d.number(21, 2)) {
    case 59: return d.number(38, 6);
    case 62: case 66: case 99: return d.number(37, 7);
    default: return d.number(36, 8);
    }
}

int ExtractCheckDigitFromAccessKey(const QString& key)
{
    const Digits d(key);
    // The last kept digit, whatever the length; for inputs over 64 digits that is the 64th.
    return d.n == 0 ? 0 : d.number(d.view().size(), 1);
}

int ExtractUFCodeFromAccessKey(const QString& key) { return Digits(key).number(1, 2); }

bool IsValidAccessKeyCode(int code, int numero, int length)
{
    if (code == numero) return false;
    if (code == 0) return false;
    // Lengths other than 7 and 8 get only the two checks above.
    if (length != 7 && length != 8) return true;
    // Repeated digits.
    const int ones = length == 8 ? 11111111 : 1111111;
    // E.g. 33333333 is 3 × 11111111 and is refused.
    if (code % ones == 0 && code / ones <= 9) return false;
    // Ascending runs (0123... included, written without its leading zero).
    for (int start = 0; start <= 9; ++start) {
        int run = 0;
        // Each start makes one wrapping run: start 3 with length 7 gives 3456789, and start 5 with
        // length 8 gives 56789012.
        for (int i = 0; i < length; ++i) run = run * 10 + (start + i) % 10;
        if (code == run) return false;
    }
    return true;
}

int RandomAccessKeyCode(int numero, int length)
{
    const uint32_t bound = length == 7 ? 9999999u : 99999999u;  // 0 to 99999998 (or 9999998)
    for (;;) {
        const int code = int(secureBelow(bound));
        // Draws again until a code passes IsValidAccessKeyCode, so the result never equals numero
        // or 0.
        if (IsValidAccessKeyCode(code, numero, length)) return code;
    }
}

QString BuildAccessKey(int cUF, const QDate& dataEmissao, const QString& CNPJCPF, int serie, int numero,
                       int tpEmis, int codigo, int modelo, int site)
{
    // A site from 0 to 9 takes position 36 and shortens the code to 7 digits.
    const bool withSite = site >= 0 && site <= 9;
    const int codeLength = withSite ? 7 : 8;
    // -1, 0 or a code equal to numero draws a random one, other negatives become 0, and any other
    // given code is written without checks.
    if (codigo == -1 || codigo == 0 || codigo == numero) codigo = RandomAccessKeyCode(numero, codeLength);
    else if (codigo < -1) codigo = 0;

    char k[44];
    putField(k, cUF, 2);
    // An invalid date writes 0000 as year and month.
    const int yy = dataEmissao.isValid() ? dataEmissao.year() % 100 : 0;
    const int mm = dataEmissao.isValid() ? dataEmissao.month() : 0;
    k[2] = char('0' + yy / 10); k[3] = char('0' + yy % 10);
    k[4] = char('0' + mm / 10); k[5] = char('0' + mm % 10);
    // Issuer document: its digits left-filled to 14.
    const Digits doc(CNPJCPF);
    const std::string_view dv = doc.view();
    // A document longer than 14 digits keeps its first 14; shorter ones are zero-filled on the
    // left.
    if (dv.size() >= 14) {
        std::memcpy(k + 6, dv.data(), 14);
    } else {
        std::memset(k + 6, '0', 14 - dv.size());
        std::memcpy(k + 6 + (14 - dv.size()), dv.data(), dv.size());
    }
    putField(k + 20, modelo, 2);
    putField(k + 22, serie, 3);
    putField(k + 25, numero, 9);
    putField(k + 34, tpEmis, 1);
    if (withSite) {
        k[35] = char('0' + site);
        putField(k + 36, codigo, 7);
    } else {
        putField(k + 35, codigo, 8);
    }
    k[43] = char('0' + AccessKeyCheckDigitOf43(std::string_view(k, 43)));
    return QString::fromLatin1(k, 44);
}

QString FormatAccessKey(const QString& key)
{
    const Digits d(key);
    const std::string_view v = d.view();
    QString out;
    out.reserve(qsizetype(v.size() + v.size() / 4 + 1));
    for (size_t i = 0; i < v.size(); ++i) {
        // A 44-digit key becomes 11 groups of 4 joined by 10 spaces; reserve allows one space per
        // 4 digits.
        if (i > 0 && i % 4 == 0) out.append(QLatin1Char(' '));
        out.append(QLatin1Char(v[i]));
    }
    return out;
}

}  // namespace zc::fiscal::xml
