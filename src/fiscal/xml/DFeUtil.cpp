/*
 * Validators and helpers for fields of the fiscal documents. They cover check digits (modulus 11
 * through mod11Digit, the municipality's weighted digit sum, SUFRAMA), two-digit years checked
 * against a given `today`, and table look-ups. Several validators pass straight through to
 * DocumentValidators or AccessKey, where an empty error text means valid. The XML helpers search
 * plain text rather than a parsed tree, so they act on the first occurrence they find.
 */
#include "fiscal/xml/DFeUtil.h"

#include "fiscal/xml/AccessKey.h"
#include "fiscal/xml/Crypto.h"
#include "fiscal/xml/DFeException.h"
#include "fiscal/xml/DocumentValidators.h"

#include <QRegularExpression>
#include <QStringEncoder>
#include <algorithm>
#include <iterator>

namespace zc::fiscal::xml {

namespace {

int mod11Digit(const QString& digits, int firstWeight, int lastWeight, bool cycle)
{
    // Weights run from `lastWeight` at the rightmost digit upwards; with `cycle` they go back to
    // `lastWeight` after `firstWeight` (2 to 9), otherwise they keep growing.
    int sum = 0, w = lastWeight;
    for (int i = int(digits.size()) - 1; i >= 0; --i) {
        // Example with weights from 2: for "12", 2*2 + 1*3 = 7, so r = 7 and the digit is 4.
        sum += digits.at(i).digitValue() * w;
        ++w;
        if (cycle && w > firstWeight) w = lastWeight;
    }
    const int r = sum % 11;
    // Remainders 0 and 1 both give the digit 0.
    return r < 2 ? 0 : 11 - r;
}

int twoDigitYear(const QDate& today) { return today.year() % 100; }

bool yearWithin(int yy, const QDate& today, int spread)
{
    // Compared on a circle of 100 years so 99 and 00 are neighbours.
    const int diff = std::abs(yy - twoDigitYear(today));
    // Example: yy 99 against a current two-digit year of 0 gives diff 99, which counts as 1.
    return std::min(diff, 100 - diff) <= spread;
}

// The country table of the NF-e layout (the codes its schema package enumerates for a country), in
// ascending order. A listed code is accepted whatever its modulus-11 digit says.
constexpr int kListedCountries[] = {
    132, 175, 230, 310, 370, 400, 418, 434, 477, 531, 590, 639, 647, 655, 698, 728, 736, 779, 809, 817, 833,
    850, 876, 884, 906, 930, 973, 981, 1015, 1058, 1082, 1112, 1155, 1198, 1279, 1376, 1414, 1457, 1490, 1504,
    1508, 1511, 1538, 1546, 1589, 1600, 1619, 1635, 1651, 1694, 1732, 1775, 1830, 1872, 1902, 1937, 1953, 1961,
    1988, 1996, 2291, 2321, 2356, 2399, 2402, 2437, 2445, 2453, 2461, 2470, 2496, 2518, 2534, 2550, 2593, 2674,
    2712, 2755, 2810, 2852, 2895, 2917, 2933, 2976, 3018, 3050, 3093, 3131, 3174, 3255, 3298, 3310, 3344, 3379,
    3417, 3450, 3514, 3557, 3573, 3595, 3611, 3654, 3697, 3727, 3751, 3794, 3832, 3867, 3913, 3964, 3999, 4030,
    4111, 4200, 4235, 4260, 4278, 4316, 4340, 4383, 4405, 4421, 4456, 4472, 4499, 4502, 4525, 4553, 4588, 4618,
    4642, 4677, 4723, 4740, 4766, 4774, 4855, 4880, 4885, 4901, 4936, 4944, 4952, 4979, 4985, 4995, 5010, 5053,
    5070, 5088, 5118, 5177, 5215, 5258, 5282, 5312, 5355, 5380, 5428, 5452, 5487, 5517, 5568, 5665, 5738, 5754,
    5762, 5780, 5800, 5860, 5894, 5932, 5991, 6033, 6076, 6114, 6238, 6254, 6289, 6408, 6475, 6602, 6653, 6700,
    6750, 6769, 6777, 6781, 6858, 6874, 6904, 6912, 6955, 6971, 7005, 7056, 7102, 7153, 7200, 7285, 7315, 7358,
    7370, 7412, 7447, 7480, 7501, 7544, 7560, 7595, 7600, 7641, 7676, 7706, 7722, 7765, 7803, 7820, 7838, 7889,
    7919, 7951, 8001, 8052, 8109, 8150, 8206, 8230, 8249, 8273, 8281, 8311, 8338, 8451, 8478, 8486, 8508, 8583,
    8630, 8664, 8702, 8737, 8885, 8907, 8958, 9903, 9946, 9950, 9970
};

}  // namespace

QString FormatDocumentNumber(const QString& numero)
{
    QString t = numero.trimmed();
    // Keeps the first nine characters, or pads on the left with zeros. Example: "123" gives
    // "000.000.123".
    t = t.size() >= 9 ? t.left(9) : t.rightJustified(9, QLatin1Char('0'));
    return t.mid(0, 3) + QLatin1Char('.') + t.mid(3, 3) + QLatin1Char('.') + t.mid(6, 3);
}

bool ValidateExportRegistrationNumber(const QString& nRE, const QDate& today)
{
    const QString t = nRE.trimmed();
    // An empty value or twelve zeros counts as not filled in and is accepted.
    if (t.isEmpty() || t == QLatin1String("000000000000")) return true;
    if (t.size() != 12 || !IsDigitsOnly(t)) return false;
    // The first two digits must be a year within one of today's, and the last three must be
    // greater than zero.
    if (!yearWithin(t.left(2).toInt(), today, 1)) return false;
    return t.mid(9, 3).toInt() > 0;
}

bool ValidateDrawbackNumber(const QString& nDraw, const QDate& today)
{
    QString d = OnlyNumber(QStringView(nDraw));
    // Of 11 digits only the last nine are checked.
    if (d.size() == 11) d = d.right(9);
    if (d.size() != 9) return false;
    if (!yearWithin(d.left(2).toInt(), today, 2)) return false;
    // Eight digits weighted 2 to 9 from the right, repeating, must give the ninth.
    return mod11Digit(d.left(8), 9, 2, true) == d.at(8).digitValue();
}

bool ValidateRecopiNumber(const QString& nRECOPI)
{
    const QString d = OnlyNumber(QStringView(nRECOPI));
    if (d.size() != 20) return false;
    // Two check digits: the 19th comes from the first 18 and the 20th from the first 19. The
    // weights grow from 1 without cycling, since 1000 is never reached.
    return mod11Digit(d.left(18), 1000, 1, false) == d.at(18).digitValue()
        && mod11Digit(d.left(19), 1000, 1, false) == d.at(19).digitValue();
}

bool ValidateNVE(const QString& NVE)
{
    // Exactly two ASCII letters followed by four digits, with nothing else around them.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z]{2}[0-9]{4}$"));
    return re.match(NVE).hasMatch();
}

int CheckCountryCode(int cPais)
{
    // Reduces to 0..9999, with negatives brought into range. Example: -1 becomes 9999.
    const int code = ((cPais % 10000) + 10000) % 10000;
    // Returns 1 for a listed code, 0 when the check digit matches, and -1 otherwise.
    if (std::binary_search(std::begin(kListedCountries), std::end(kListedCountries), code)) return 1;
    const int d1 = code / 1000, d2 = code / 100 % 10, d3 = code / 10 % 10, d4 = code % 10;
    // Weights 4, 3, 2 apply to the first three digits. Example: 1234 gives 16, so r = 5 and the
    // digit must be 6; 4 fails, giving -1.
    const int r = (d1 * 4 + d2 * 3 + d3 * 2) % 11;
    // When r is 0 or 1, 11 - r cannot be a digit, so 0 is required.
    if (d4 == 11 - r || (r < 2 && d4 == 0)) return 0;
    return -1;
}

bool IsValidUF(const QString& UF)
{
    static const QString kUFs = QStringLiteral(".AC.AL.AP.AM.BA.CE.DF.ES.GO.MA.MT.MS.MG.PA.PB.PR.PE.PI.RJ.RN.RS.RO.RR.SC.SP.SE.TO.EX.");
    // A '.' is refused because "AC.AL" would otherwise match across two entries. The match is
    // case-sensitive.
    if (UF.isEmpty() || UF.contains(QLatin1Char('.'))) return false;
    return kUFs.contains(QLatin1Char('.') + UF + QLatin1Char('.'));
}

bool ValidateMunicipalityCode(int cMun)
{
    if (cMun == 9999999) return true;
    const QString code = QString::number(cMun);
    static const QString kExceptions = QStringLiteral("|2201919|2202251|2201988|2611533|3117836|3152131|4305871|5203939|5203962|");
    // When the first six digits start an exception entry, only an exact listed code passes, with
    // no check-digit test.
    if (code.size() >= 6 && kExceptions.contains(QLatin1Char('|') + code.left(6)))
        return kExceptions.contains(QLatin1Char('|') + code + QLatin1Char('|'));
    if (code.size() != 7) return false;
    if (!IsValidUFCode(code.left(2).toInt())) return false;
    if (code.mid(2, 4) == QLatin1String("0000")) return false;
    // Alternating weights 1 and 2, and each product adds its digits, so 14 counts as 1 + 4 = 5.
    static constexpr int kWeights[] = {1, 2, 1, 2, 1, 2};
    int sum = 0;
    for (int i = 0; i < 6; ++i) {
        const int p = code.at(i).digitValue() * kWeights[i];
        sum += p / 10 + p % 10;
    }
    const int s = sum % 10;
    // The check digit is 10 - sum % 10, or 0 when the sum is a multiple of ten.
    return (s == 0 ? 0 : 10 - s) == code.at(6).digitValue();
}

bool ValidateStateRegistration(const QString& IE, const QString& UF) { return ValidarIE(IE, UF).isEmpty(); }

bool ValidateSuframa(const QString& suframa)
{
    // Needs at least nine digits in total and nine characters, and the first nine must all be
    // digits. The weights run from 9 down to 1.
    if (OnlyNumber(QStringView(suframa)).size() < 9 || suframa.size() < 9) return false;
    int sum = 0;
    for (int i = 0; i < 9; ++i) {
        const QChar c = suframa.at(i);
        if (c.unicode() < '0' || c.unicode() > '9') return false;
        sum += c.digitValue() * (9 - i);
    }
    int dv = 11 - sum % 11;
    // Results of 10 and 11 both become 0.
    if (dv > 9) dv = 0;
    return dv == suframa.at(8).digitValue();
}

// ValidarCNPJouCPF, like ValidarIE and the GTIN routines, returns an error text, so an empty one
// means valid.
bool IsValidCNPJorCPF(const QString& documento) { return ValidarCNPJouCPF(documento).isEmpty(); }
bool IsValidGTIN(const QString& GTIN) { return ValidarGTIN(GTIN).isEmpty(); }
bool IsValidGTINPrefix(const QString& GTIN) { return ValidarPrefixoGTIN(GTIN).isEmpty(); }

bool IsValidReferencedNFModel(int modelo, double versaoLayout)
{
    // From layout 4.0 models 1 and 2 are accepted; before that, only 1.
    return versaoLayout >= 4.0 ? (modelo == 1 || modelo == 2) : modelo == 1;
}

bool IsServiceListCode(int codigo)
{
    struct Range { int from, to; };
    static constexpr Range kRanges[] = {
        {101, 108},   {201, 201},   {302, 305},   {401, 423},   {501, 509},   {601, 605},   {701, 713},
        {716, 722},   {801, 802},   {901, 903},   {1001, 1010}, {1101, 1104}, {1201, 1217}, {1302, 1305},
        {1401, 1413}, {1501, 1518}, {1601, 1601}, {1701, 1706}, {1708, 1724}, {1801, 1801}, {1901, 1901},
        {2001, 2003}, {2101, 2101}, {2201, 2201}, {2301, 2301}, {2401, 2401}, {2501, 2504}, {2601, 2601},
        {2701, 2701}, {2801, 2801}, {2901, 2901}, {3001, 3001}, {3101, 3101}, {3201, 3201}, {3301, 3301},
        {3401, 3401}, {3501, 3501}, {3601, 3601}, {3701, 3701}, {3801, 3801}, {3901, 3901}, {4001, 4001},
    };
    // Ranges are inclusive and scanned in order; the first hit ends the search.
    for (const Range& r : kRanges)
        if (codigo >= r.from && codigo <= r.to) return true;
    return false;
}

// A case-insensitive text search, not a parse.
bool XmlIsSigned(const QString& xml) { return xml.contains(QLatin1String("<signature"), Qt::CaseInsensitive); }

QString BuildSignatureTemplate(const QString& URI, bool comCertificado, const QString& signatureAttributes,
                               const QString& signatureValueAttributes, TSSLDgst digest)
{
    QString sigMethod, digestMethod;
    // Any digest other than SHA-256 or SHA-512 falls to SHA-1.
    switch (digest) {
    case dgstSHA256:
        sigMethod = QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha256");
        digestMethod = QStringLiteral("http://www.w3.org/2001/04/xmlenc#sha256");
        break;
    case dgstSHA512:
        sigMethod = QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha512");
        digestMethod = QStringLiteral("http://www.w3.org/2001/04/xmlenc#sha512");
        break;
    default:
        sigMethod = QStringLiteral("http://www.w3.org/2000/09/xmldsig#rsa-sha1");
        digestMethod = QStringLiteral("http://www.w3.org/2000/09/xmldsig#sha1");
    }
    const QString c14n = QStringLiteral("http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    // An empty URI gives URI="", which refers to the whole document; otherwise "#" plus the id.
    const QString uri = URI.isEmpty() ? QString() : QLatin1Char('#') + URI;
    QString s;
    // The extra attribute texts are inserted verbatim, so each must start with its own blank.
    // DigestValue, SignatureValue and X509Certificate are left empty for the signer to fill.
    s += QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"") + signatureAttributes + QLatin1Char('>');
    s += QStringLiteral("<SignedInfo>");
    s += QStringLiteral("<CanonicalizationMethod Algorithm=\"") + c14n + QStringLiteral("\" />");
    s += QStringLiteral("<SignatureMethod Algorithm=\"") + sigMethod + QStringLiteral("\" />");
    s += QStringLiteral("<Reference URI=\"") + uri + QStringLiteral("\">");
    s += QStringLiteral("<Transforms>");
    s += QStringLiteral("<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />");
    s += QStringLiteral("<Transform Algorithm=\"") + c14n + QStringLiteral("\" />");
    s += QStringLiteral("</Transforms>");
    s += QStringLiteral("<DigestMethod Algorithm=\"") + digestMethod + QStringLiteral("\" />");
    s += QStringLiteral("<DigestValue></DigestValue>");
    s += QStringLiteral("</Reference>");
    s += QStringLiteral("</SignedInfo>");
    s += QStringLiteral("<SignatureValue") + signatureValueAttributes + QStringLiteral("></SignatureValue>");
    s += QStringLiteral("<KeyInfo>");
    if (comCertificado) s += QStringLiteral("<X509Data><X509Certificate></X509Certificate></X509Data>");
    s += QStringLiteral("</KeyInfo>");
    s += QStringLiteral("</Signature>");
    return s;
}

QString ExtractSignatureURI(const QString& xml, const QString& elemento, const QString& atributo)
{
    const QString attr = atributo.isEmpty() ? QStringLiteral("Id") : atributo;
    int from = 0;
    if (!elemento.isEmpty()) {
        from = int(xml.indexOf(QLatin1Char('<') + elemento));
        if (from < 0) return QString();
    }
    // Starts after "<elemento" when one is given, else from the beginning, and takes the first
    // "attr=" found. Example: <infNFe Id="NFe123"> gives "NFe123".
    const int at = int(xml.indexOf(attr + QLatin1Char('='), from));
    if (at < 0) return QString();
    const int open = int(xml.indexOf(QLatin1Char('"'), at + 2));
    // An attribute found without its quotes throws rather than returning empty.
    if (open < 0) throw VEZIzURiZozuvoduv(QStringLiteral("Não encontrei inicio do URI: aspas inicial"));
    const int close = int(xml.indexOf(QLatin1Char('"'), open + 1));
    if (close < 0) throw VEZIzURiZozuvoduv(QStringLiteral("Não encontrei inicio do URI: aspas final"));
    return xml.mid(open + 1, close - open - 1);
}

QString ExtractGroupWithNamespace(const QString& xml, const QString& grupo, const QString& namespaceURI)
{
    QString declaration;
    const int d0 = int(xml.indexOf(QLatin1String("<?")));
    // The first "<? ... ?>" is kept and put in front of the group.
    if (d0 >= 0) {
        const int d1 = int(xml.indexOf(QLatin1String("?>"), d0));
        if (d1 >= 0) declaration = xml.mid(d0, d1 - d0 + 2);
    }
    QString group;
    const int at = int(xml.indexOf(QLatin1Char('<') + grupo + QStringLiteral(" xmlns")));
    // A group already written as "<grupo xmlns" is cut out verbatim up to the first matching end
    // tag.
    if (at >= 0) {
        const QString close = QStringLiteral("</") + grupo + QLatin1Char('>');
        const int end = int(xml.indexOf(close, at));
        if (end >= 0) group = xml.mid(at, end - at + close.size());
    } else {
        const QString name = QRegularExpression::escape(grupo);
        // Otherwise the tag may carry any prefix and any letter case. The group is rebuilt without
        // a prefix and with the given namespace.
        const QRegularExpression open(QStringLiteral("<(?:[A-Za-z0-9_.-]+:)?") + name + QStringLiteral("(?:\\s[^>]*)?>"),
                                      QRegularExpression::CaseInsensitiveOption);
        const QRegularExpression close(QStringLiteral("</(?:[A-Za-z0-9_.-]+:)?") + name + QStringLiteral("\\s*>"),
                                       QRegularExpression::CaseInsensitiveOption);
        const auto mo = open.match(xml);
        if (mo.hasMatch()) {
            const auto mc = close.match(xml, mo.capturedEnd());
            if (mc.hasMatch()) {
                const QString content = xml.mid(mo.capturedEnd(), mc.capturedStart() - mo.capturedEnd());
                group = QLatin1Char('<') + grupo + QStringLiteral(" xmlns=\"") + namespaceURI + QStringLiteral("\">")
                    + content + QStringLiteral("</") + grupo + QLatin1Char('>');
            }
        }
    }
    // Empty when the group is not found, even if a declaration was seen.
    return group.isEmpty() ? QString() : declaration + group;
}

QString ComputeCsrtHash(const QString& CSRT, const QString& chave)
{
    auto enc = QStringEncoder(QStringConverter::Latin1);
    // The CSRT is joined with the access key and encoded as Latin-1. SHA-1's 20 bytes then come
    // out as 28 Base64 characters.
    const QByteArray bytes = enc.encode(CSRT + chave);
    return EncodeBase64(SHA1(bytes));
}

QString PadCodeTo3Digits(bool ajustar, const QString& texto)
{
    const QString t = texto.trimmed();
    // Only all-digit texts shorter than three characters are padded, e.g. "7" becomes "007";
    // anything else is returned trimmed.
    if (ajustar && IsDigitsOnly(t) && t.size() < 3) return t.rightJustified(3, QLatin1Char('0'));
    return t;
}

}  // namespace zc::fiscal::xml
