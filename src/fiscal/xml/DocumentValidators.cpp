/*
 * Checks Brazilian identification numbers and returns an error text, empty when the number is
 * valid. Each public validator trims its input and rejects characters other than digits and the
 * marks . - / and space. It then extracts the digits and tests length, repeated digits and check
 * digits, in that order, so the first failing test decides the message. State registrations go
 * through checkIE, which picks a per-state routine by abbreviation and answers one of four
 * IeResult codes that ValidarIE turns into text. The modulus helpers at the top index the digit
 * string directly, so every caller checks the length before calling them.
 */
#include "fiscal/xml/DocumentValidators.h"

#include <array>
#include <initializer_list>
#include <string>

namespace zc::fiscal::xml {

namespace {

// Modulus-11 digit with the usual rule: remainder 0 or 1 gives 0, else 11 - remainder.
int dvMod11(std::string_view d, std::initializer_list<int> weights)
{
    // Reads one digit per weight from the start of d, so d must hold at least as many digits as
    // there are weights; extra digits are ignored. Example: a sum of 24 leaves remainder 2 and
    // gives 9, while sums of 22 or 23 give 0.
    int s = 0;
    size_t i = 0;
    for (int w : weights) s += (d[i++] - '0') * w;
    const int r = s % 11;
    return r < 2 ? 0 : 11 - r;
}

// Same sum as dvMod11 without the reduction, for states whose digit rule differs from the usual
// one.
int weightedSum(std::string_view d, std::initializer_list<int> weights)
{
    int s = 0;
    size_t i = 0;
    for (int w : weights) s += (d[i++] - '0') * w;
    return s;
}

int digitAt(std::string_view d, size_t i) { return d[i] - '0'; }

// Used to reject numbers such as 00000000000 whose check digits would otherwise pass. An empty
// view counts as all the same, and d[0] is never read for it.
bool allSame(std::string_view d)
{
    for (char c : d) if (c != d[0]) return false;
    return true;
}

// Letters and other symbols make the text invalid instead of being silently dropped by digitsOf,
// so "12A34" is reported as bad characters, not as a short number.
bool onlyDigitsAndMarks(QStringView text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= '0' && u <= '9') || u == '.' || u == '-' || u == '/' || u == ' ') continue;
        return false;
    }
    return true;
}

std::string digitsOf(QStringView text)
{
    std::string d;
    d.reserve(size_t(text.size()));
    for (QChar c : text)
        if (c.unicode() >= '0' && c.unicode() <= '9') d.push_back(char(c.unicode()));
    return d;
}

// ---- State registrations -------------------------------------------------------------------------
// The rules are those published by each state's tax authority (the SINTEGRA conference routines).
// Each check answers 0 valid, 1 wrong length, 2 wrong prefix, 3 wrong check digit.
enum IeResult { kIeOk, kIeLength, kIePrefix, kIeDigit };

// Maps a check-digit comparison to a result; each routine returns length and prefix failures
// directly before reaching this.
IeResult ok(bool good) { return good ? kIeOk : kIeDigit; }

IeResult ieAC(std::string_view d)
{
    if (d.size() != 13) return kIeLength;
    if (d.substr(0, 2) != "01") return kIePrefix;
    // Two check digits over 13 digits: the first covers the 11 base digits, the second covers the
    // base plus the first check digit.
    return ok(dvMod11(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == digitAt(d, 11)
              && dvMod11(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == digitAt(d, 12));
}

IeResult ieAL(std::string_view d)
{
    if (d.size() != 9) return kIeLength;
    if (d.substr(0, 2) != "24" || std::string_view("03578").find(d[2]) == std::string_view::npos) return kIePrefix;
    // The sum is multiplied by 10 before taking the remainder, and a remainder of 10 becomes digit
    // 0.
    const int r = weightedSum(d, {9, 8, 7, 6, 5, 4, 3, 2}) * 10 % 11;
    return ok((r == 10 ? 0 : r) == digitAt(d, 8));
}

IeResult ieAP(std::string_view d)
{
    if (d.size() != 9) return kIeLength;
    if (d.substr(0, 2) != "03") return kIePrefix;
    // The first eight digits, read as a number, select the extra term p and the digit dd used when
    // the result is 11; numbers outside both ranges keep p and dd at 0.
    const long n = std::stol(std::string(d.substr(0, 8)));
    int p = 0, dd = 0;
    if (n >= 3000001 && n <= 3017000) { p = 5; dd = 0; }
    else if (n >= 3017001 && n <= 3019022) { p = 9; dd = 1; }
    int dv = 11 - (p + weightedSum(d, {9, 8, 7, 6, 5, 4, 3, 2})) % 11;
    if (dv == 10) dv = 0;
    else if (dv == 11) dv = dd;
    return ok(dv == digitAt(d, 8));
}

IeResult ieAM(std::string_view d)
{
    if (d.size() != 9) return kIeLength;
    const int s = weightedSum(d, {9, 8, 7, 6, 5, 4, 3, 2});
    int dv;
    // Small sums take 11 - s directly, e.g. s = 7 gives 4; larger sums use the usual modulus-11
    // rule.
    if (s < 11) dv = 11 - s;
    else { const int r = s % 11; dv = r <= 1 ? 0 : 11 - r; }
    return ok(dv == digitAt(d, 8));
}

int baDigit(int sum, bool mod10)
{
    // mod10 selects remainder arithmetic on 10, with remainder 0 kept as 0; otherwise the usual
    // modulus-11 rule applies.
    if (mod10) { const int r = sum % 10; return r == 0 ? 0 : 10 - r; }
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

IeResult ieBA(std::string_view d)
{
    if (d.size() != 8 && d.size() != 9) return kIeLength;
    const size_t n = d.size() - 2;  // digits before the two check digits
    // The selecting digit is the first one for eight-digit numbers and the second one for
    // nine-digit numbers; 0 to 5 and 8 choose modulus 10, any other digit modulus 11.
    const char selector = d.size() == 8 ? d[0] : d[1];
    const bool mod10 = std::string_view("0123458").find(selector) != std::string_view::npos;
    // The second check digit is computed first, over the base digits; the first then includes it.
    int s2 = 0;
    // For eight digits n is 6, so the weights run from 7 down to 2 here and from 8 down to 3 for
    // the first digit, which also adds the second check digit times 2.
    for (size_t i = 0; i < n; ++i) s2 += digitAt(d, i) * int(n + 1 - i);
    const int dv2 = baDigit(s2, mod10);
    int s1 = 0;
    for (size_t i = 0; i < n; ++i) s1 += digitAt(d, i) * int(n + 2 - i);
    s1 += dv2 * 2;
    const int dv1 = baDigit(s1, mod10);
    return ok(dv1 == digitAt(d, n) && dv2 == digitAt(d, n + 1));
}

IeResult plain9(std::string_view d)
{
    if (d.size() != 9) return kIeLength;
    return ok(dvMod11(d, {9, 8, 7, 6, 5, 4, 3, 2}) == digitAt(d, 8));
}

IeResult plain9Prefix(std::string_view d, std::initializer_list<const char*> prefixes)
{
    if (d.size() != 9) return kIeLength;
    bool good = false;
    // The two leading digits must equal one of the listed prefixes before the plain modulus-11
    // test runs.
    for (const char* p : prefixes) good = good || d.substr(0, 2) == p;
    if (!good) return kIePrefix;
    return plain9(d);
}

IeResult ieDF(std::string_view d)
{
    if (d.size() != 13) return kIeLength;
    if (d.substr(0, 2) != "07") return kIePrefix;
    return ok(dvMod11(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == digitAt(d, 11)
              && dvMod11(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == digitAt(d, 12));
}

IeResult ieGO(std::string_view d)
{
    if (d.size() != 9) return kIeLength;
    // Only prefixes 10, 11, 15 and 20 to 29 pass.
    const int p = std::stoi(std::string(d.substr(0, 2)));
    if (p != 10 && p != 11 && p != 15 && !(p >= 20 && p <= 29)) return kIePrefix;
    const long n = std::stol(std::string(d.substr(0, 8)));
    // This one base number accepts either 0 or 1 as its check digit.
    if (n == 11094402) return ok(d[8] == '0' || d[8] == '1');
    const int r = weightedSum(d, {9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    int dv;
    // A remainder of 1 gives digit 1 only for base numbers from 10103105 to 10119997, else 0; any
    // other nonzero remainder r gives 11 - r.
    if (r == 0) dv = 0;
    else if (r == 1) dv = (n >= 10103105 && n <= 10119997) ? 1 : 0;
    else dv = 11 - r;
    return ok(dv == digitAt(d, 8));
}

IeResult ieMT(std::string_view raw)
{
    if (raw.size() < 9 || raw.size() > 11) return kIeLength;
    // Shorter numbers are left-padded with zeros to 11 digits, e.g. nine digits gain two zeros, so
    // the weights always cover positions 0 to 9 and the check digit sits at position 10.
    const std::string d = std::string(11 - raw.size(), '0') + std::string(raw);
    return ok(dvMod11(d, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == digitAt(d, 10));
}

IeResult ieMG(std::string_view d)
{
    if (d.size() != 13) return kIeLength;
    // First digit: a zero goes in after the municipality code, then weights 1 and 2 alternate and the
    // digits of each product are added.
    const std::string e = std::string(d.substr(0, 3)) + "0" + std::string(d.substr(3, 8));
    int s = 0;
    for (size_t i = 0; i < e.size(); ++i) {
        // Weight 1 falls on even positions and weight 2 on odd ones, counted over the 12-digit
        // string with the inserted zero; a product of 14 adds 1 + 4 = 5.
        const int p = (e[i] - '0') * (i % 2 == 0 ? 1 : 2);
        s += p / 10 + p % 10;
    }
    // The outer % 10 turns a sum ending in 0 into digit 0 rather than 10.
    const int dv1 = (10 - s % 10) % 10;
    // The second digit covers the original 11 base digits plus the first check digit, without the
    // inserted zero.
    const int dv2 = dvMod11(d, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    return ok(dv1 == digitAt(d, 11) && dv2 == digitAt(d, 12));
}

IeResult iePR(std::string_view d)
{
    if (d.size() != 10) return kIeLength;
    // The second check digit includes the first one, at position 8, in its sum.
    return ok(dvMod11(d, {3, 2, 7, 6, 5, 4, 3, 2}) == digitAt(d, 8)
              && dvMod11(d, {4, 3, 2, 7, 6, 5, 4, 3, 2}) == digitAt(d, 9));
}

IeResult iePE(std::string_view d)
{
    if (d.size() == 9) {
        return ok(dvMod11(d, {8, 7, 6, 5, 4, 3, 2}) == digitAt(d, 7)
                  && dvMod11(d, {9, 8, 7, 6, 5, 4, 3, 2}) == digitAt(d, 8));
    }
    if (d.size() == 14) {  // the former CACEPE registration
        int dv = 11 - weightedSum(d, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
        // Results of 10 and 11 become 0 and 1.
        if (dv > 9) dv -= 10;
        return ok(dv == digitAt(d, 13));
    }
    return kIeLength;
}

IeResult ieRJ(std::string_view d)
{
    if (d.size() != 8) return kIeLength;
    return ok(dvMod11(d, {2, 7, 6, 5, 4, 3, 2}) == digitAt(d, 7));
}

IeResult ieRN(std::string_view d)
{
    if (d.size() != 9 && d.size() != 10) return kIeLength;
    if (d.substr(0, 2) != "20") return kIePrefix;
    int s = 0;
    const size_t n = d.size() - 1;
    // Weights run from the length down to 2, e.g. 9 down to 2 for a nine-digit number, and the sum
    // is multiplied by 10 before the remainder, as in ieAL.
    for (size_t i = 0; i < n; ++i) s += digitAt(d, i) * int(n + 1 - i);
    const int r = s * 10 % 11;
    return ok((r == 10 ? 0 : r) == digitAt(d, n));
}

IeResult ieRS(std::string_view d)
{
    if (d.size() != 10) return kIeLength;
    return ok(dvMod11(d, {2, 9, 8, 7, 6, 5, 4, 3, 2}) == digitAt(d, 9));
}

IeResult ieRO(std::string_view d)
{
    int dv;
    if (d.size() == 14) {
        dv = 11 - weightedSum(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    } else if (d.size() == 9) {  // the former layout: municipality, company number, digit
        // Only the five digits after the three-digit prefix enter the sum.
        dv = 11 - weightedSum(d.substr(3), {6, 5, 4, 3, 2}) % 11;
    } else {
        return kIeLength;
    }
    // Results of 10 and 11 become 0 and 1; in both layouts the check digit is the last one.
    if (dv >= 10) dv -= 10;
    return ok(dv == digitAt(d, d.size() - 1));
}

IeResult ieRR(std::string_view d)
{
    if (d.size() != 9) return kIeLength;
    if (d.substr(0, 2) != "24") return kIePrefix;
    // Weights 1 to 8 and a plain remainder of 9, with no further adjustment.
    return ok(weightedSum(d, {1, 2, 3, 4, 5, 6, 7, 8}) % 9 == digitAt(d, 8));
}

IeResult ieSP(std::string_view d, bool rural)
{
    if (d.size() != 12) return kIeLength;
    // The chained % 11 % 10 maps a remainder of 10 to digit 0.
    const int dv1 = weightedSum(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10;
    // Rural registrations carry only the first check digit, at position 8. The second, at position
    // 11, covers the first 11 digits including the first check digit.
    if (rural) return ok(dv1 == digitAt(d, 8));
    const int dv2 = weightedSum(d, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10;
    return ok(dv1 == digitAt(d, 8) && dv2 == digitAt(d, 11));
}

IeResult ieTO(std::string_view d)
{
    if (d.size() == 9) return plain9(d);
    if (d.size() == 11) {
        // Positions 2 and 3 hold a kind code that must be 01, 02, 03 or 99, and that code is left
        // out of the check-digit base.
        const std::string_view kind = d.substr(2, 2);
        if (kind != "01" && kind != "02" && kind != "03" && kind != "99") return kIePrefix;
        const std::string base = std::string(d.substr(0, 2)) + std::string(d.substr(4, 6));
        return ok(dvMod11(base, {9, 8, 7, 6, 5, 4, 3, 2}) == digitAt(d, 10));
    }
    return kIeLength;
}

IeResult checkIE(std::string_view uf, std::string_view d, bool rural)
{
    // The leading P is accepted only for SP, so a rural marker with any other state is answered as
    // a prefix error.
    if (rural) return uf == "SP" ? ieSP(d, true) : kIePrefix;
    if (uf == "AC") return ieAC(d);
    if (uf == "AL") return ieAL(d);
    if (uf == "AP") return ieAP(d);
    if (uf == "AM") return ieAM(d);
    if (uf == "BA") return ieBA(d);
    if (uf == "CE" || uf == "ES" || uf == "PB" || uf == "PI" || uf == "SC" || uf == "SE") return plain9(d);
    if (uf == "DF") return ieDF(d);
    if (uf == "GO") return ieGO(d);
    if (uf == "MA") return plain9Prefix(d, {"12"});
    if (uf == "MT") return ieMT(d);
    if (uf == "MS") return plain9Prefix(d, {"28", "50"});
    if (uf == "MG") return ieMG(d);
    if (uf == "PA") return plain9Prefix(d, {"15", "75", "76", "77", "78", "79"});
    if (uf == "PR") return iePR(d);
    if (uf == "PE") return iePE(d);
    if (uf == "RJ") return ieRJ(d);
    if (uf == "RN") return ieRN(d);
    if (uf == "RS") return ieRS(d);
    if (uf == "RO") return ieRO(d);
    if (uf == "RR") return ieRR(d);
    if (uf == "SP") return ieSP(d, false);
    if (uf == "TO") return ieTO(d);
    // No abbreviation that ValidarIE accepts reaches this, since kUFs lists the same 27 states
    // handled above.
    return kIePrefix;
}

// Each abbreviation is wrapped in dots, so a search for ".XX." matches only a whole entry and
// never a letter pair spanning two neighbouring entries.
const char* const kUFs = ".AC.AL.AP.AM.BA.CE.DF.ES.GO.MA.MT.MS.MG.PA.PB.PR.PE.PI.RJ.RN.RS.RO.RR.SC.SP.SE.TO.";

}  // namespace

// Drops every non-digit, including letters, without complaint; an empty result means the text had
// no digits.
QString OnlyNumber(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= '0' && c.unicode() <= '9') out.append(c);
    return out;
}

bool CnpjDigitsValid(std::string_view d)
{
    // Repeats the length and repeated-digit tests, so callers passing raw digits get the same
    // answer as ValidarCNPJ.
    if (d.size() != 14 || allSame(d)) return false;
    return dvMod11(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == digitAt(d, 12)
        && dvMod11(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == digitAt(d, 13);
}

bool CpfDigitsValid(std::string_view d)
{
    if (d.size() != 11 || allSame(d)) return false;
    return dvMod11(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}) == digitAt(d, 9)
        && dvMod11(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}) == digitAt(d, 10);
}

QString ValidarCNPJ(const QString& CNPJ)
{
    // Trimming first makes a text of only spaces count as not informed. Example:
    // "11.111.111/1111-11" passes the character and length tests, then is rejected as all-same
    // before its check digits are computed.
    const QStringView t = QStringView(CNPJ).trimmed();
    if (t.isEmpty()) return QStringLiteral("CNPJ não informado");
    if (!onlyDigitsAndMarks(t)) return QStringLiteral("CNPJ com caracteres inválidos");
    const std::string d = digitsOf(t);
    if (d.size() != 14) return QStringLiteral("CNPJ deve ter 14 dígitos");
    if (allSame(d)) return QStringLiteral("CNPJ inválido");
    if (!CnpjDigitsValid(d)) return QStringLiteral("Dígito verificador do CNPJ inválido");
    return QString();
}

QString ValidarCPF(const QString& CPF)
{
    const QStringView t = QStringView(CPF).trimmed();
    if (t.isEmpty()) return QStringLiteral("CPF não informado");
    if (!onlyDigitsAndMarks(t)) return QStringLiteral("CPF com caracteres inválidos");
    const std::string d = digitsOf(t);
    if (d.size() != 11) return QStringLiteral("CPF deve ter 11 dígitos");
    if (allSame(d)) return QStringLiteral("CPF inválido");
    if (!CpfDigitsValid(d)) return QStringLiteral("Dígito verificador do CPF inválido");
    return QString();
}

QString ValidarCNPJouCPF(const QString& documento)
{
    // Counting digits rather than characters means a formatted CPF such as 123.456.789-09, which
    // is 14 characters long, still goes to ValidarCPF.
    return digitsOf(QStringView(documento)).size() > 11 ? ValidarCNPJ(documento) : ValidarCPF(documento);
}

QString ValidarIE(const QString& IE, const QString& UF)
{
    // The state is checked before the registration, so a bad state is reported even when the
    // registration is empty.
    const QString uf = UF.trimmed().toUpper();
    if (uf.size() != 2 || !QString::fromLatin1(kUFs).contains(QLatin1Char('.') + uf + QLatin1Char('.')))
        return QStringLiteral("UF inválida: \"%1\"").arg(UF);
    const QStringView t = QStringView(IE).trimmed();
    if (t.isEmpty()) return QStringLiteral("Inscrição Estadual não informada");
    if (t.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0) return QString();
    // Rural producers of São Paulo are written with a leading "P".
    const bool rural = t.front().toUpper() == QLatin1Char('P');
    if (!onlyDigitsAndMarks(rural ? t.sliced(1) : t))
        return QStringLiteral("Inscrição Estadual com caracteres inválidos");
    const std::string d = digitsOf(t);
    // A text of only marks, such as "..-", has no digits and is reported as not informed.
    if (d.empty()) return QStringLiteral("Inscrição Estadual não informada");
    const std::string ufText = uf.toStdString();
    switch (checkIE(ufText, d, rural)) {
    case kIeOk: return QString();
    case kIeLength: return QStringLiteral("Quantidade de dígitos inválida para a Inscrição Estadual de %1").arg(uf);
    case kIePrefix: return QStringLiteral("Inscrição Estadual inválida para %1").arg(uf);
    case kIeDigit: return QStringLiteral("Dígito verificador da Inscrição Estadual inválido para %1").arg(uf);
    }
    return QString();
}

QString ValidarGTIN(const QString& GTIN)
{
    const QStringView t = QStringView(GTIN).trimmed();
    if (t.isEmpty()) return QStringLiteral("GTIN não informado");
    for (QChar c : t)
        if (c.unicode() < '0' || c.unicode() > '9') return QStringLiteral("GTIN com caracteres inválidos");
    // Digits only from here: read in place (a writer checks two codes on every item).
    const qsizetype n = t.size();
    if (n != 8 && n != 12 && n != 13 && n != 14) return QStringLiteral("GTIN deve ter 8, 12, 13 ou 14 dígitos");
    // Weights 3 and 1 alternate from the digit next to the check digit.
    int s = 0;
    // Example for 13 digits: position 11 has weight 3, position 10 weight 1, and so on. A sum of
    // 89 needs check digit 1; a sum of 90 needs 0.
    for (qsizetype i = 0; i + 1 < n; ++i) s += (t[i].unicode() - '0') * ((n - 2 - i) % 2 == 0 ? 3 : 1);
    if ((10 - s % 10) % 10 != t[n - 1].unicode() - '0') return QStringLiteral("Dígito verificador do GTIN inválido");
    return QString();
}

QString ValidarPrefixoGTIN(const QString& GTIN)
{
    const QString err = ValidarGTIN(GTIN);
    if (!err.isEmpty()) return err;
    // ValidarGTIN has already passed, so d holds exactly 8, 12, 13 or 14 digits.
    std::string d = digitsOf(QStringView(GTIN).trimmed());
    const QString bad = QStringLiteral("Prefixo do GTIN inválido");
    // A GTIN-8 is judged by its first digit alone.
    if (d.size() == 8) return (d[0] == '0' || d[0] == '2') ? bad : QString();
    // A GTIN-12 gains a leading zero and a GTIN-14 loses its first digit, so the prefix below is
    // always read from a 13-digit form.
    if (d.size() == 12) d.insert(d.begin(), '0');
    if (d.size() == 14) d.erase(d.begin());
    // Ranges GS1 keeps for restricted distribution (in-store numbers), coupons and refund receipts.
    const int p = std::stoi(d.substr(0, 3));
    if ((p >= 20 && p <= 29) || (p >= 40 && p <= 59) || (p >= 200 && p <= 299) || p >= 980) return bad;
    return QString();
}

}  // namespace zc::fiscal::xml
