// The NF-e reader: field reads, the document frame and the header groups (ide with its references,
// emit, avulsa, dest, retirada, entrega, autXML).

#include "fiscal/xml/NFeR.h"

#include "fiscal/xml/DFeException.h"
#include "fiscal/xml/SafeXml.h"
#include "fiscal/xml/XmlText.h"

#include <charconv>
#include <cmath>

namespace zc::fiscal::xml {

namespace {

// Drops every byte up to and including space at both ends, so tabs, CR, LF and other control bytes
// go too; bytes of multibyte UTF-8 characters are above 0x7F and stay.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

QString fromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Every malformed date, time or strict number ends here, with the tag name upper-cased in the
// message.
[[noreturn]] void conversionError(std::string_view tag, std::string_view content)
{
    throw EConvertError(QStringLiteral("Tag <%1> com data/hora ou número inválido: \"%2\"")
                            .arg(fromUtf8(tag).toUpper(), fromUtf8(content)));
}

// Digits at a 1-based position, or the conversion error.
int digitsAt(std::string_view content, size_t from1, size_t len, std::string_view tag, bool* ok = nullptr)
{
    // A field too short for the requested digits fails like a non-digit: with ok it returns 0 and
    // clears *ok, without ok it throws.
    if (from1 - 1 + len > content.size()) {
        if (ok) { *ok = false; return 0; }
        conversionError(tag, content);
    }
    int v = 0;
    for (size_t i = 0; i < len; ++i) {
        const char c = content[from1 - 1 + i];
        if (c < '0' || c > '9') {
            if (ok) { *ok = false; return 0; }
            conversionError(tag, content);
        }
        // Reading "07" gives 0*10+0, then 0*10+7 = 7; no sign is accepted.
        v = v * 10 + (c - '0');
    }
    if (ok) *ok = true;
    return v;
}

QDate makeDate(int y, int m, int d, std::string_view tag, std::string_view content)
{
    // QDate rejects impossible days such as the thirtieth of February, so a well-formed but
    // impossible field also becomes the conversion error.
    const QDate date(y, m, d);
    if (!date.isValid()) conversionError(tag, content);
    return date;
}

QTime makeTime(int h, int mi, int s, std::string_view tag, std::string_view content)
{
    const QTime t(h, mi, s);
    if (!t.isValid()) conversionError(tag, content);
    return t;
}

// The lenient decimal rule: a comma counts as a point, and of several separators only the last is the
// decimal point. Writes the plain number into buf; false when nothing is left to read.
bool normaliseDecimal(std::string_view s, char* buf, size_t cap, size_t& len)
{
    len = 0;
    // Input of cap bytes or more is refused; since the output is never longer than the input, the
    // copy always fits buf.
    if (s.empty() || s.size() >= cap) return false;
    size_t lastSep = std::string_view::npos;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '.' || s[i] == ',') lastSep = i;
    // "1.234,56" and "1,234.56" both become "1234.56", and "12,5" becomes "12.5". Signs and any
    // other characters are copied untouched for the parser to judge.
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '.' || c == ',') {
            if (i == lastSep) buf[len++] = '.';
        } else {
            buf[len++] = c;
        }
    }
    // A lone separator still gives "." and counts as text; both parsers refuse it later.
    return len > 0;
}

// A decimal text read exactly into four decimals (half away from zero beyond them); false when it is
// not a plain decimal number.
bool parseMoney(const char* p, const char* end, int64_t& raw)
{
    bool neg = false;
    if (p < end && (*p == '-' || *p == '+')) { neg = *p == '-'; ++p; }
    if (p == end) return false;
    int64_t whole = 0;
    int digits = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p, ++digits) {
        // Stops once the whole part passes 900000000000000; the caller then falls back to parsing
        // a double.
        if (whole > 900000000000000LL) return false;
        whole = whole * 10 + (*p - '0');
    }
    int64_t frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (p < end && *p == '.') {
        ++p;
        for (; p < end && *p >= '0' && *p <= '9'; ++p, ++digits) {
            // Keeps four decimals and looks only at the fifth to round. "0.99995" gives frac 9999
            // plus one, raw 10000, which is exactly 1.0000; later digits must be digits but are
            // otherwise ignored.
            if (fracDigits < 4) { frac = frac * 10 + (*p - '0'); ++fracDigits; }
            else if (fracDigits == 4) { roundUp = *p >= '5'; ++fracDigits; }
        }
    }
    // digits counts digits on both sides, so ".5" and "5." pass while "." and "-" fail; any other
    // trailing character, such as an exponent, rejects the text.
    if (p != end || digits == 0) return false;
    while (fracDigits < 4) { frac *= 10; ++fracDigits; }
    raw = whole * 10000 + frac + (roundUp ? 1 : 0);
    // The sign is applied after rounding, so "-1.00005" becomes raw -10001: rounding is away from
    // zero.
    if (neg) raw = -raw;
    return true;
}

}  // namespace

TNFeR::TNFeR(TNFe& AOwner) : m_nfe(AOwner) {}

std::string_view TNFeR::Bruto(int g, const XmlName& tag) const
{
    // A negative group index means "not found", except kDocumento, which searches the whole
    // document from -1; a missing tag gives empty content.
    if (g < 0 && g != kDocumento) return {};
    const int e = m_ix.Find(g == kDocumento ? -1 : g, tag, -1, true);
    return trimmed(m_ix.Content(e));
}

std::string_view TNFeR::Proprio(int e) const { return trimmed(m_ix.Content(e)); }

QString TNFeR::StrDe(std::string_view c) const
{
    // Only an entity or a CDATA section needs decoding.
    QString s = c.find('&') != std::string_view::npos || c.find('<') != std::string_view::npos
                    ? DecodeXmlEntities(fromUtf8(c))
                    : fromUtf8(c);
    // Inside an item, CRLF pairs are removed, not turned into spaces; a lone CR or LF stays.
    if (m_noItem && s.contains(QLatin1Char('\r'))) s.remove(QStringLiteral("\r\n"));
    return s;
}

// Like StrDe but never decodes entities or CDATA: the text stays as written, apart from the CRLF
// rule.
QString TNFeR::EspDe(std::string_view c) const
{
    QString s = fromUtf8(c);
    if (m_noItem && s.contains(QLatin1Char('\r'))) s.remove(QStringLiteral("\r\n"));
    return s;
}

int TNFeR::IntDe(std::string_view c)
{
    // Only the digits count, as the field reader takes them; a number too large for an integer is 0.
    int64_t v = 0;
    bool any = false;
    // "12.345-6" gives 123456 and "-5" gives 5: separators and signs are skipped, never rejected.
    for (char ch : c) {
        if (ch < '0' || ch > '9') continue;
        any = true;
        v = v * 10 + (ch - '0');
        // Checked after every digit, so v never grows past one digit beyond the int range.
        if (v > 2147483647) return 0;
    }
    return any ? int(v) : 0;
}

int TNFeR::IntEstritoDe(std::string_view c, std::string_view tag)
{
    const std::string_view t = trimmed(c);
    // At most ten characters including a sign. With the range check below, the accepted values run
    // from -2147483647 to 2147483647, and anything else throws EConvertError.
    bool ok = !t.empty() && t.size() <= 10;
    int64_t v = 0;
    size_t i = 0;
    const bool neg = ok && t[0] == '-';
    if (ok && (t[0] == '-' || t[0] == '+')) i = 1;
    ok = ok && i < t.size();
    for (; ok && i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') ok = false;
        else v = v * 10 + (t[i] - '0');
    }
    if (!ok || v > 2147483647) {
        throw EConvertError(QStringLiteral("Tag <%1>: \"%2\" não é um número inteiro válido")
                                .arg(fromUtf8(tag), fromUtf8(t)));
    }
    return int(neg ? -v : v);
}

zc::Money TNFeR::DecDe(std::string_view c)
{
    char buf[64];
    size_t len = 0;
    // Empty or unusable text is zero money, not an error.
    if (!normaliseDecimal(c, buf, sizeof buf, len)) return zc::Money();
    int64_t raw = 0;
    // The exact decimal path comes first, so "0.1" becomes raw 1000 without binary rounding.
    if (parseMoney(buf, buf + len, raw)) return zc::Money::fromRaw(raw);
    double d = 0;
    // Reached only for text the exact parser refuses, such as "1.5e2", which gives 150. from_chars
    // takes no leading '+', so it is skipped by hand.
    const char* b = buf[0] == '+' ? buf + 1 : buf;
    const auto r = std::from_chars(b, buf + len, d);
    // Text that is only partly parsed, infinite, NaN or above 9e14 in magnitude gives zero rather
    // than an error.
    if (r.ec != std::errc() || r.ptr != buf + len || !std::isfinite(d) || std::fabs(d) > 9e14) return zc::Money();
    return zc::Money::fromDouble(d);
}

double TNFeR::RealDe(std::string_view c)
{
    char buf[64];
    size_t len = 0;
    if (!normaliseDecimal(c, buf, sizeof buf, len)) return 0;
    double d = 0;
    const char* b = buf[0] == '+' ? buf + 1 : buf;
    const auto r = std::from_chars(b, buf + len, d);
    return r.ec == std::errc() && r.ptr == buf + len && std::isfinite(d) ? d : 0.0;
}

QDateTime TNFeR::DatDe(std::string_view c, std::string_view tag)
{
    // Positions are fixed: year 1–4, month 6–7 and day 9–10 of YYYY-MM-DD. The separator
    // characters are not checked, and the time is set to midnight.
    if (c.empty()) return {};
    const QDate d = makeDate(digitsAt(c, 1, 4, tag), digitsAt(c, 6, 2, tag), digitsAt(c, 9, 2, tag), tag, c);
    return QDateTime(d, QTime(0, 0));
}

QDateTime TNFeR::DatHorDe(std::string_view c, std::string_view tag)
{
    if (c.empty()) return {};
    int y, mo, d, h, mi, sec;
    bool okSec = false;
    // A slash selects DD/MM/YYYY. The time hh:mm[:ss] starts at position 12 after a T or space, or
    // at 11 straight after the year. Otherwise the ISO positions 12, 15 and 18 are used.
    if (c.find('/') != std::string_view::npos) {
        d = digitsAt(c, 1, 2, tag); mo = digitsAt(c, 4, 2, tag); y = digitsAt(c, 7, 4, tag);
        const char sep = c.size() > 10 ? c[10] : '\0';
        const size_t base = (sep == 'T' || sep == ' ') ? 12 : 11;
        h = digitsAt(c, base, 2, tag); mi = digitsAt(c, base + 3, 2, tag);
        sec = digitsAt(c, base + 6, 2, tag, &okSec);
    } else {
        y = digitsAt(c, 1, 4, tag); mo = digitsAt(c, 6, 2, tag); d = digitsAt(c, 9, 2, tag);
        h = digitsAt(c, 12, 2, tag); mi = digitsAt(c, 15, 2, tag);
        sec = digitsAt(c, 18, 2, tag, &okSec);
    }
    // Only the seconds may be missing or malformed, and they become 0; a bad hour or minute
    // throws.
    if (!okSec) sec = 0;
    // The UTC offset is dropped: the value is the issuer's local time as written.
    return QDateTime(makeDate(y, mo, d, tag, c), makeTime(h, mi, sec, tag, c));
}

QDateTime TNFeR::Hor(int g, const XmlName& nome) const
{
    const std::string_view tag = nome.text;
    const std::string_view c = Bruto(g, nome);
    // An empty tag gives a null QDateTime; otherwise hh:mm:ss must be complete, seconds included.
    if (c.empty()) return {};
    // A time alone, on the zero date as the model keeps it.
    return QDateTime(QDate(1899, 12, 30),
                     makeTime(digitsAt(c, 1, 2, tag), digitsAt(c, 4, 2, tag), digitsAt(c, 7, 2, tag), tag, c));
}

QString TNFeR::CNPJCPF(int g) const
{
    const QString cnpj = Str(g, "CNPJ");
    // CNPJ wins when it has any non-blank text; otherwise CPF is returned, which may be empty.
    if (!cnpj.trimmed().isEmpty()) return cnpj;
    return Str(g, "CPF");
}

QString TNFeR::Atributo(int e, std::string_view nome) const
{
    const std::string_view v = m_ix.Attribute(e, nome);
    // Text with an entity is decoded untrimmed; plain text is trimmed.
    return v.find('&') != std::string_view::npos ? DecodeXmlEntities(fromUtf8(v)) : fromUtf8(trimmed(v));
}

bool TNFeR::LerXml()
{
    // The text is kept in m_utf8 because the index built from it holds views into it.
    m_utf8 = m_leitor.Arquivo.toStdString();
    return LerXml(m_utf8);
}

bool TNFeR::LerXml(std::string_view utf8)
{
    // The index points into the caller's text: it must not outlive this call.
    struct Limpeza {
        TNFeR& r;
        // Runs on return and on any exception, so a read that fails never leaves views into
        // released text or the item flag set.
        ~Limpeza() { r.m_ix.Clear(); r.m_noItem = false; }
    } limpeza{*this};
    m_noItem = false;
    // Held to the size every fiscal XML of the system is held to.
    if (const QString problema = XmlSizeProblem(qsizetype(utf8.size())); !problema.isEmpty())
        throw ERIRiException(problema);
    // The index is built only after the size check passes.
    m_ix.Build(utf8);
    // LerInfNFe must run first: it sets m_versao, which every versao() test in the later readers
    // depends on.
    LerInfNFe();
    LerIde();
    LerEmit();
    LerAvulsa();
    LerDest();
    LerRetirada();
    LerEntrega();
    LerAutXML();
    LerDet();
    LerTotal();
    LerTransp();
    LerCobr();
    LerPag();
    // infIntermed is read here directly; a text without it leaves the model's values untouched.
    const int intermed = Grupo(-1, "infIntermed");
    if (intermed >= 0) {
        m_nfe.infIntermed.CNPJ = Str(intermed, "CNPJ");
        m_nfe.infIntermed.idCadIntTran = Str(intermed, "idCadIntTran");
    }
    LerInfAdic();
    LerExportaCompraCana();
    LerInfRespTec();
    LerAssinatura();
    LerInfNFeSupl();
    LerProtNFe();
    // Every failure is an exception, so the result is always true.
    return true;
}

void TNFeR::LerInfNFe()
{
    // The attributes are read even from a cut text whose infNFe never closes.
    int inf = -1;
    // Scans the index for the first element named infNFe at any depth; if there is none, inf stays
    // -1.
    for (int e = 0; e < m_ix.Count() && inf < 0; ++e)
        if (m_ix.Name(e) == "infNFe") inf = e;
    m_nfe.infNFe.ID = Atributo(inf, "Id");
    bool temDigito = false;
    // An Id with no digit at all, empty Id included, counts as missing.
    for (QChar c : m_nfe.infNFe.ID) temDigito = temDigito || (c.unicode() >= '0' && c.unicode() <= '9');
    if (!temDigito) throw ERIRiException(QStringLiteral("Não encontrei o atributo: Id"));

    char buf[64];
    size_t len = 0;
    double versao = 0;
    // The version goes through the lenient decimal rule, so "4,00" reads as 4.
    bool ok = normaliseDecimal(trimmed(m_ix.Attribute(inf, "versao")), buf, sizeof buf, len);
    if (ok) {
        const auto r = std::from_chars(buf, buf + len, versao);
        ok = r.ec == std::errc() && r.ptr == buf + len && std::isfinite(versao);
    }
    if (!ok) throw ERIRiException(QStringLiteral("Não encontrei o atributo: versao"));
    m_versao = versao;
    m_nfe.infNFe.Versao = versao;
}

void TNFeR::LerIde()
{
    const int g = Grupo(-1, "ide");
    if (g < 0) return;
    TIde& ide = m_nfe.Ide;
    bool ok = false;
    ide.cUF = Int(g, "cUF");
    ide.cNF = Int(g, "cNF");
    // A zero or absent cNF is stored as -2, not 0.
    if (ide.cNF == 0) ide.cNF = -2;
    ide.natOp = Str(g, "natOp");
    ide.indPag = StrToIndicadorPagamento(ok, Str(g, "indPag"));
    ide.modelo = Int(g, "mod");
    ide.serie = Int(g, "serie");
    ide.nNF = Int(g, "nNF");
    // From layout 3 on, issue and exit are date-time tags; earlier layouts carry separate dates
    // plus hSaiEnt.
    if (versao(3)) {
        ide.dEmi = DatHor(g, "dhEmi");
        ide.dSaiEnt = DatHor(g, "dhSaiEnt");
    } else {
        ide.dEmi = Dat(g, "dEmi");
        ide.dSaiEnt = Dat(g, "dSaiEnt");
        ide.hSaiEnt = Hor(g, "hSaiEnt");
    }
    ide.tpNF = StrToTipoNFe(ok, Str(g, "tpNF"));
    if (versao(3)) ide.idDest = StrToDestinoOperacao(ok, Str(g, "idDest"));
    ide.cMunFG = Int(g, "cMunFG");
    ide.tpImp = StrToTipoImpressao(ok, Str(g, "tpImp"));
    ide.tpEmis = StrToTipoEmissao(ok, Str(g, "tpEmis"));
    ide.cDV = Int(g, "cDV");
    ide.tpAmb = StrToTipoAmbiente(ok, Str(g, "tpAmb"));
    ide.finNFe = StrToFinalidadeNFe(ok, Str(g, "finNFe"));
    if (versao(3)) {
        ide.indFinal = StrToConsumidorFinal(ok, Str(g, "indFinal"));
        ide.indPres = StrToPresencaComprador(ok, Str(g, "indPres"));
    }
    if (versao(4)) ide.indIntermed = StrToIndIntermed(ok, Str(g, "indIntermed"));
    ide.procEmi = StrToProcessoEmissao(ok, Str(g, "procEmi"));
    ide.verProc = Str(g, "verProc");
    // dhCont and xJust are read in every version; absent tags give a null date and empty text.
    ide.dhCont = DatHor(g, "dhCont");
    ide.xJust = Str(g, "xJust");
    LerNFref(g);
}

void TNFeR::LerNFref(int ide)
{
    TNFrefCollection& lista = m_nfe.Ide.NFref;
    // Cleared first, so reading into a model again does not append to earlier references.
    lista.Clear();
    // Each pass asks for the next NFref after g under ide, ending at -1.
    for (int g = Grupo(ide, "NFref"); g >= 0; g = Grupo(ide, "NFref", g)) {
        TNFrefCollectionItem& r = lista.New();
        r.refNFe = Esp(g, "refNFe");
        r.refNFeSig = Esp(g, "refNFeSig");
        // The refNF fields are filled only when that tag has content, and they are read through g.
        if (!Bruto(g, "refNF").empty()) {
            r.RefNF.cUF = Int(g, "cUF");
            r.RefNF.AAMM = Esp(g, "AAMM");
            r.RefNF.CNPJ = Esp(g, "CNPJ");
            r.RefNF.modelo = Int(g, "mod");
            r.RefNF.serie = Int(g, "serie");
            r.RefNF.nNF = Int(g, "nNF");
        }
        if (!Bruto(g, "refNFP").empty()) {
            r.RefNFP.cUF = Int(g, "cUF");
            r.RefNFP.AAMM = Esp(g, "AAMM");
            r.RefNFP.CNPJCPF = CNPJCPF(g);
            r.RefNFP.IE = Esp(g, "IE");
            // RefNFP.modelo is text built from the integer reading of mod, so "04" becomes "4".
            r.RefNFP.modelo = QString::number(Int(g, "mod"));
            r.RefNFP.serie = Int(g, "serie");
            r.RefNFP.nNF = Int(g, "nNF");
        }
        r.refCTe = Esp(g, "refCTe");
        // The printer reference is read from the NFref group itself, whatever it holds.
        bool ok = false;
        r.RefECF.modelo = StrToECFModRef(ok, Str(g, "mod"));
        r.RefECF.nECF = Str(g, "nECF");
        r.RefECF.nCOO = Str(g, "nCOO");
    }
}

template <class Endereco>
void TNFeR::LerEnderecoParte(int g, Endereco& a) const
{
    // The parties' addresses name Brazil when the text names no country.
    a.xLgr = Str(g, "xLgr");
    a.nro = Str(g, "nro");
    a.xCpl = Str(g, "xCpl");
    a.xBairro = Str(g, "xBairro");
    a.cMun = Int(g, "cMun");
    a.xMun = Str(g, "xMun");
    a.UF = Str(g, "UF");
    // Int drops non-digits, so a CEP written "12345-678" reads as 12345678.
    a.CEP = Int(g, "CEP");
    a.cPais = Int(g, "cPais");
    if (a.cPais == 0) a.cPais = 1058;
    a.xPais = Str(g, "xPais");
    if (a.xPais.isEmpty()) a.xPais = QStringLiteral("BRASIL");
    a.fone = Str(g, "fone");
}

template <class Local>
void TNFeR::LerLocal(int g, Local& l) const
{
    // Pick-up and delivery places get no country defaults.
    l.CNPJCPF = CNPJCPF(g);
    l.xNome = Str(g, "xNome");
    l.xLgr = Str(g, "xLgr");
    l.nro = Str(g, "nro");
    l.xCpl = Str(g, "xCpl");
    l.xBairro = Str(g, "xBairro");
    l.cMun = Int(g, "cMun");
    l.xMun = Str(g, "xMun");
    l.UF = Str(g, "UF");
    l.CEP = Int(g, "CEP");
    l.cPais = Int(g, "cPais");
    l.xPais = Str(g, "xPais");
    l.fone = Str(g, "fone");
    l.Email = Str(g, "email");
    l.IE = Str(g, "IE");
}

void TNFeR::LerEmit()
{
    const int g = Grupo(-1, "emit");
    if (g < 0) return;
    TEmit& e = m_nfe.Emit;
    bool ok = false;
    e.CNPJCPF = CNPJCPF(g);
    e.xNome = Str(g, "xNome");
    e.xFant = Str(g, "xFant");
    e.IE = Str(g, "IE");
    e.IEST = Str(g, "IEST");
    e.IM = Str(g, "IM");
    e.CNAE = Str(g, "CNAE");
    e.CRT = StrToCRT(ok, Str(g, "CRT"));
    const int end = Grupo(g, "enderEmit");
    // Without enderEmit the address keeps its earlier values and gets none of the country
    // defaults.
    if (end >= 0) LerEnderecoParte(end, e.EnderEmit);
}

void TNFeR::LerAvulsa()
{
    const int g = Grupo(-1, "avulsa");
    if (g < 0) return;
    TAvulsa& a = m_nfe.Avulsa;
    a.CNPJ = Str(g, "CNPJ");
    a.xOrgao = Str(g, "xOrgao");
    a.matr = Str(g, "matr");
    a.xAgente = Str(g, "xAgente");
    a.fone = Str(g, "fone");
    a.UF = Str(g, "UF");
    a.nDAR = Str(g, "nDAR");
    a.dEmi = Dat(g, "dEmi");
    a.vDAR = Dec(g, "vDAR");
    a.repEmi = Str(g, "repEmi");
    a.dPag = Dat(g, "dPag");
}

void TNFeR::LerDest()
{
    const int g = Grupo(-1, "dest");
    TDest& d = m_nfe.Dest;
    // Without dest only indIEDest is set; the other recipient fields keep what the model held.
    if (g < 0) {
        // An NFC-e to an unidentified consumer.
        d.indIEDest = inNaoContribuinte;
        return;
    }
    bool ok = false;
    d.CNPJCPF = CNPJCPF(g);
    if (versao(3)) d.idEstrangeiro = Str(g, "idEstrangeiro");
    d.xNome = Str(g, "xNome");
    if (versao(3)) d.indIEDest = StrToIndIEDest(ok, Str(g, "indIEDest"));
    d.IE = Str(g, "IE");
    d.ISUF = Str(g, "ISUF");
    if (versao(3)) d.IM = Str(g, "IM");
    d.Email = Str(g, "email");
    const int end = Grupo(g, "enderDest");
    if (end >= 0) LerEnderecoParte(end, d.EnderDest);
    // A foreign consumer of an NFC-e may come without address and without document: the empty
    // idEstrangeiro is all that says so, and the recipient is kept as one from abroad.
    else if (versao(3) && Grupo(g, "idEstrangeiro") >= 0) d.EnderDest.UF = QStringLiteral("EX");
}

void TNFeR::LerRetirada()
{
    const int g = Grupo(-1, "retirada");
    if (g >= 0) LerLocal(g, m_nfe.Retirada);
}

void TNFeR::LerEntrega()
{
    const int g = Grupo(-1, "entrega");
    if (g >= 0) LerLocal(g, m_nfe.Entrega);
}

void TNFeR::LerAutXML()
{
    m_nfe.autXML.Clear();
    // Each autXML group becomes one entry holding its CNPJ, or its CPF when the CNPJ is blank.
    for (int g = Grupo(-1, "autXML"); g >= 0; g = Grupo(-1, "autXML", g)) m_nfe.autXML.New().CNPJCPF = CNPJCPF(g);
}

}  // namespace zc::fiscal::xml
