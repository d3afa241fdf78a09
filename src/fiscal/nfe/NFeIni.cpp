/*
 * Converts an electronic invoice note (TNFe) to and from a sectioned key=value INI text.
 * CarregarTextoIni turns its argument into INI text, either taking it as the text itself or
 * reading it from a file. LerNFeIni parses that text once into IniLeitura, a map of lowercased
 * section and key names, and the ler* helpers pull fields from it into a copy of the note: header
 * first, then numbered item sections, then totals, transport, payment and additional data.
 * GerarNFeIniTexto goes the other way: the escrever* helpers push fields into IniEscrita, which
 * keeps sections and keys in first-write order and renders them with CR LF line ends. List entries
 * live in zero-padded numbered sections (e.g. Produto001, DI001002), reading a list stops at the
 * first number whose section lacks its key field, and values pass through a \xHH escape so line
 * breaks survive the round trip.
 */
#include "fiscal/nfe/NFeIni.h"

#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/xml/FiscalCodes.h"
#include "fiscal/xml/NFeConversoes.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>
#include <initializer_list>
#include <optional>
#include <vector>

namespace zc::fiscal::nfe {

using namespace zc::fiscal::xml;

namespace {

using Chaves = std::initializer_list<const char*>;
// Sentinel default passed to str() so an absent key can be told apart from a key present with an
// empty value. As a consequence, a key whose value is literally FIM is treated as absent by
// presente() and by the item loop in LerNFeIni. presenteST builds the same word from the two
// halves "F" and "IM" to detect that both of its keys are missing.
const QString kFim = QStringLiteral("FIM");

// ---------------------------------------------------------------------------------------------
// Text and values

bool ehHex(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// "\x" and two hexadecimal digits become the character of that single-byte code.
QString decodificarEscapes(const QString& s) {
    // Fast path: text with no backslash-x pair is returned as is, skipping the
    // character-by-character copy.
    if (!s.contains(QLatin1String("\\x"))) return s;
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A sequence needs four characters starting at i: backslash, x and two hex digits. The
        // test i + 3 < size keeps s[i + 3] in range, so a trailing incomplete "\x4" is copied
        // literally.
        if (s[i] == u'\\' && i + 3 < s.size() + 0 && s[i + 1] == u'x' && ehHex(s[i + 2]) && ehHex(s[i + 3])) {
            // The two hex digits give one byte, e.g. "\x0D" gives 13. It is decoded through the
            // Windows-1252 code page, or taken as the Latin-1 code point when that codec is
            // unavailable, so bytes 0x80 to 0x9F can map to different characters in the two cases.
            const char byte = char(s.mid(i + 2, 2).toInt(nullptr, 16));
            auto dec = QStringDecoder("Windows-1252");
            r += dec.isValid() ? QString(dec(QByteArray(1, byte))) : QString(QChar(uchar(byte)));
            // Together with the loop's ++i, this advances past all four characters of the
            // sequence.
            i += 3;
        } else {
            r += s[i];
        }
    }
    return r;
}

// Line breaks and an escape-like backslash kept through the text as escapes, so a value read back
// is the value written.
QString codificarValor(const QString& v) {
    // Only CR, LF and a backslash that already starts a valid \xHH sequence need escaping.
    // Anything else is written verbatim, because the reader decodes nothing else.
    if (!v.contains(u'\r') && !v.contains(u'\n') && !v.contains(QLatin1String("\\x"))) return v;
    QString r;
    for (qsizetype i = 0; i < v.size(); ++i) {
        // Round-trip example: the value C:\x41 is written as C:\x5Cx41. On reading, \x5C decodes
        // to a backslash and the following x41 is copied plainly, giving back C:\x41 instead of
        // C:A. A lone backslash not followed by x and two hex digits needs no escape for the same
        // reason.
        if (v[i] == u'\r') r += QStringLiteral("\\x0D");
        else if (v[i] == u'\n') r += QStringLiteral("\\x0A");
        else if (v[i] == u'\\' && i + 3 < v.size() && v[i + 1] == u'x' && ehHex(v[i + 2]) && ehHex(v[i + 3])) r += QStringLiteral("\\x5C");
        else r += v[i];
    }
    return r;
}

// Parses a number written with comma or point decimals, with or without thousands grouping. Empty
// or whitespace-only text gives nullopt, so callers fall back to their default.
std::optional<double> lerDecimal(QString t) {
    t = t.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    // Exponent form is read as a plain number after turning a comma into a point, e.g. 1,5E3 gives
    // 1500. The comma is the only mark converted on this path.
    if (t.contains(u'e') || t.contains(u'E')) {
        const double v = QString(t).replace(u',', u'.').toDouble(&ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    }
    // The last mark is the decimal one; the marks before it group thousands.
    const qsizetype ultima = std::max(t.lastIndexOf(u'.'), t.lastIndexOf(u','));
    // Example: in 1.234,56 the last mark (the comma) is at index 5, so the part before it becomes
    // 1234 and the text becomes 1234.56. A single mark is always taken as decimal, so 1.234 reads
    // as 1.234 and 1,5 as 1.5.
    if (ultima >= 0) {
        QString inteira = t.left(ultima);
        inteira.remove(u'.').remove(u',');
        t = inteira + u'.' + t.mid(ultima + 1);
    }
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Accepts decimal, 0x-prefixed hex or $-prefixed hex, e.g. 0x1F and $1F both give 31. Anything
// that does not fit an int, including text with a decimal point, gives nullopt.
std::optional<int> lerInteiro(QString t) {
    t = t.trimmed();
    bool ok = false;
    int v = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) v = t.mid(2).toInt(&ok, 16);
    else if (t.startsWith(u'$')) v = t.mid(1).toInt(&ok, 16);
    else v = t.toInt(&ok, 10);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Day, month and year in the Brazilian order, "/", "-" or "." between them, an optional time; a time
// zone at the end is ignored.
std::optional<QDateTime> lerData(QString t) {
    t = t.trimmed();
    // A trailing Z or ±hh:mm offset is cut off before matching, so such a value is read as its
    // bare wall-clock time with no zone conversion.
    t.remove(QRegularExpression(QStringLiteral("(Z|[+-]\\d{2}:\\d{2})$")));
    // Accepts day, month and year, with a one- or two-digit day and month and a two- or four-digit
    // year, plus an optional time after a space or T with optional seconds. Year-first ISO text
    // does not match and yields nullopt.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})(?:[ T](\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const QRegularExpressionMatch m = re.match(t.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    int ano = m.captured(3).toInt();
    if (m.captured(3).size() == 2) {
        // Two digits: the hundred years that begin 50 years before this one.
        const int inicio = QDate::currentDate().year() - 50;
        // Worked example: if inicio is 1974, the base is 1900, so 99 becomes 1999, while 12
        // becomes 1912, which is below 1974 and moves to 2012. Two-digit years thus land in the
        // hundred years starting at inicio.
        ano += (inicio / 100) * 100;
        if (ano < inicio) ano += 100;
    }
    // QDate takes year, month and day, so the captures are reordered. An impossible day such as 31
    // in month 2, or an hour of 25, gives nullopt. A missing time leaves hour, minute and second
    // at zero.
    const QDate d(ano, m.captured(2).toInt(), m.captured(1).toInt());
    const QTime h(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!d.isValid() || !h.isValid()) return std::nullopt;
    return QDateTime(d, h);
}

// Writes up to 15 significant digits with a comma decimal mark, e.g. 1234.5 as 1234,5. Very large
// or very small values come out in exponent form such as 1e+20, which lerDecimal reads through its
// exponent path. The zero check also writes negative zero as 0.
QString escreverDecimal(double v) {
    if (v == 0) return QStringLiteral("0");
    QString s = QString::number(v, 'g', 15);
    return s.replace(u'.', u',');
}
// Money is written through its double value, so it shares the same formatting and 15-digit
// precision.
QString escreverDecimal(const zc::Money& m) { return escreverDecimal(m.toDouble()); }

// A zero date is written empty (it reads back as no date).
QString escreverData(const QDateTime& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString(); }
// A date-time at exactly midnight is written as a date only, which lerData reads back as midnight
// anyway. Seconds are kept, milliseconds are dropped, and the year has two digits, so reading it
// back depends on lerData's century window.
QString escreverDataHora(const QDateTime& d) {
    if (!d.isValid()) return {};
    return d.time() == QTime(0, 0) ? escreverData(d) : d.toString(QStringLiteral("dd/MM/yy HH:mm:ss"));
}

// Zero-pads n to at least largura digits, e.g. numero(7, 3) is 007. A longer number is not cut:
// numero(1000, 3) is 1000.
QString numero(int n, int largura) { return QString::number(n).rightJustified(largura, u'0'); }
// Largest index that fits in largura digits: 9, 99 or 999 for widths 1, 2 and 3. List loops on
// both the reading and the writing side use this as their upper bound.
int maximo(int largura) { return int(std::pow(10, largura)) - 1; }

// ---------------------------------------------------------------------------------------------
// Reading

class IniLeitura {
public:
    // Parses the whole text once. Lines may end in CR LF, CR or LF; blank lines and lines starting
    // with ; are skipped, and key lines seen before any section header are dropped. Section and
    // key names are trimmed and lowercased, which makes every lookup case-insensitive. A header
    // repeated later reopens the same section, so its keys merge with the earlier ones.
    explicit IniLeitura(const QString& texto) {
        QHash<QString, QString>* atual = nullptr;
        QString nome;
        for (QString linha : texto.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
            linha = linha.trimmed();
            if (linha.isEmpty() || linha.startsWith(u';')) continue;
            if (linha.startsWith(u'[') && linha.endsWith(u']')) {
                nome = linha.mid(1, linha.size() - 2).trimmed().toLower();
                atual = &m_secoes[nome];
                continue;
            }
            if (!atual) continue;
            const qsizetype igual = linha.indexOf(u'=');
            if (igual < 0) continue;
            // Only the first = splits the line, so a value may contain further = characters.
            // Escapes are decoded here, once, so every accessor sees decoded text.
            const QString chave = linha.left(igual).trimmed().toLower();
            // The first of repeated keys counts.
            if (!atual->contains(chave)) atual->insert(chave, decodificarEscapes(linha.mid(igual + 1).trimmed()));
        }
    }

    // Tests only whether the section exists; a header with no keys under it still counts.
    bool existe(const QString& secao) const { return m_secoes.contains(secao.toLower()); }
    // Returns the preferred section name when that section exists, else the alternative, even if
    // neither exists. In that last case callers simply read defaults from a missing section.
    QString escolher(const QString& a, const QString& b) const { return existe(a) ? a : b; }

    // Looks up one key. Both names are lowercased, so Codigo and codigo match. An empty value
    // comes back as an empty string, distinct from nullopt.
    std::optional<QString> valor(const QString& secao, const char* chave) const {
        const auto s = m_secoes.constFind(secao.toLower());
        if (s == m_secoes.constEnd()) return std::nullopt;
        const auto v = s->constFind(QString::fromLatin1(chave).toLower());
        if (v == s->constEnd()) return std::nullopt;
        return *v;
    }
    // The first key present gives the text.
    std::optional<std::pair<const char*, QString>> primeira(const QString& secao, Chaves chaves) const {
        // Returns the key that matched together with its text, so error messages can name the key
        // actually used. The list order is the priority: {"nNF", "Numero"} prefers nNF whenever it
        // is present, even if nNF is empty.
        for (const char* c : chaves)
            if (auto v = valor(secao, c)) return std::make_pair(c, *v);
        return std::nullopt;
    }
    // A key present with an empty value yields empty text, not padrao; padrao applies only when
    // none of the keys exists.
    QString str(const QString& secao, Chaves chaves, const QString& padrao = QString()) const {
        const auto p = primeira(secao, chaves);
        return p ? p->second : padrao;
    }
    // True only when the first present key has non-empty text other than FIM. Used as the "does
    // this group exist" test for optional sections and list entries.
    bool presente(const QString& secao, Chaves chaves) const {
        const QString v = str(secao, chaves, kFim);
        return v != kFim && !v.isEmpty();
    }
    // Like presente but without the FIM check. Used where a present, non-empty key decides whether
    // a field is overwritten at all.
    bool naoVazio(const QString& secao, Chaves chaves) const { return !str(secao, chaves).isEmpty(); }
    // Unlike decimal, this walks every key and skips those whose text is not an integer. For
    // example, cMun=abc with CidadeCod=12 gives 12; padrao is returned when no key yields an
    // integer.
    int inteiro(const QString& secao, Chaves chaves, int padrao = 0) const {
        for (const char* c : chaves)
            if (auto v = valor(secao, c))
                if (auto n = lerInteiro(*v)) return *n;
        return padrao;
    }
    // For mandatory integers. Throws ERIRiNFeException when the first present key is not an
    // integer, or when no key is present, naming the first listed key in that latter case. A later
    // key is not tried as a fallback.
    int estrito(const QString& secao, Chaves chaves) const {
        const auto p = primeira(secao, chaves);
        if (p)
            if (auto n = lerInteiro(p->second)) return *n;
        const char* chave = p ? p->first : *chaves.begin();
        throw ERIRiNFeException(QStringLiteral("INI inválido: seção [%1], chave \"%2\": \"%3\" não é um número inteiro.")
                                    .arg(secao, QString::fromLatin1(chave), p ? p->second : QString()));
    }
    // Uses only the first present key. If its text does not parse, padrao is returned rather than
    // trying the next key. Empty text parses to nullopt and so also gives padrao.
    double decimal(const QString& secao, Chaves chaves, double padrao = 0) const {
        const auto p = primeira(secao, chaves);
        if (!p) return padrao;
        return lerDecimal(p->second).value_or(padrao);
    }
    // Goes through decimal with padrao 0, so a missing or unreadable amount becomes zero money.
    zc::Money money(const QString& secao, Chaves chaves) const { return zc::Money::fromDouble(decimal(secao, chaves)); }
    // No key, empty text or the text 0 gives an invalid QDateTime, meaning no date. Any other text
    // that lerData rejects throws, naming the section, key and value.
    QDateTime data(const QString& secao, Chaves chaves) const {
        const auto p = primeira(secao, chaves);
        if (!p) return {};
        const QString t = p->second.trimmed();
        if (t.isEmpty() || t == QLatin1String("0")) return {};
        if (auto d = lerData(t)) return *d;
        throw ERIRiNFeException(QStringLiteral("INI inválido: seção [%1], chave \"%2\": \"%3\" não é uma data.")
                                    .arg(secao, QString::fromLatin1(p->first), p->second));
    }
    // Maps text to an enumeration through a StrTo* converter, passing padrao when no key exists.
    // The converter's ok flag is not inspected, so the result for unrecognised text is whatever
    // conv returns.
    template <class E>
    E codigo(const QString& secao, Chaves chaves, const QString& padrao, E (*conv)(bool&, const QString&)) const {
        bool ok = false;
        return conv(ok, str(secao, chaves, padrao));
    }

private:
    // Lowercased section name, then lowercased key, to decoded value.
    QHash<QString, QHash<QString, QString>> m_secoes;
};

// These macros read from a section held in a local named sec of the calling scope, through an
// IniLeitura named ini; they are undefined after the reading helpers. TXT assigns even when the
// key is missing, clearing the field, whereas assignments guarded by naoVazio or presente keep the
// field's earlier value.
#define TXT(campo, ...) campo = ini.str(sec, {__VA_ARGS__})
#define DEC(campo, ...) campo = ini.decimal(sec, {__VA_ARGS__})
#define MON(campo, ...) campo = ini.money(sec, {__VA_ARGS__})

// Reads an address block from the same section as its owner. Alternate key names are accepted,
// e.g. Logradouro for xLgr and CidadeCod for cMun. When absent, cPais falls back to 1058 and xPais
// to BRASIL.
template <class End>
void lerEndereco(const IniLeitura& ini, const QString& sec, End& e) {
    TXT(e.xLgr, "xLgr", "Logradouro");
    // nro and xCpl are assigned only when one of their keys holds text. Because reading starts
    // from a copy of the caller's note, a number or complement already there survives a file that
    // omits or blanks them.
    if (ini.naoVazio(sec, {"nro"}) || ini.naoVazio(sec, {"Numero"})) TXT(e.nro, "nro", "Numero");
    if (ini.naoVazio(sec, {"xCpl"}) || ini.naoVazio(sec, {"Complemento"})) TXT(e.xCpl, "xCpl", "Complemento");
    TXT(e.xBairro, "xBairro", "Bairro");
    e.cMun = ini.inteiro(sec, {"cMun", "CidadeCod"});
    TXT(e.xMun, "xMun", "Cidade");
    TXT(e.UF, "UF");
    e.CEP = ini.inteiro(sec, {"CEP"});
    e.cPais = ini.inteiro(sec, {"cPais", "PaisCod"}, 1058);
    e.xPais = ini.str(sec, {"xPais", "Pais"}, QStringLiteral("BRASIL"));
    TXT(e.fone, "Fone");
}

// Reads a pickup or delivery location. The section counts as absent when none of CNPJ, CPF or
// CNPJCPF has text, and then the note's existing location is left untouched.
template <class L>
void lerLocal(const IniLeitura& ini, const QString& sec, L& l) {
    if (ini.str(sec, {"CNPJ", "CPF", "CNPJCPF"}).isEmpty()) return;
    TXT(l.CNPJCPF, "CNPJ", "CPF", "CNPJCPF");
    TXT(l.xLgr, "xLgr");
    TXT(l.nro, "nro");
    TXT(l.xCpl, "xCpl");
    TXT(l.xBairro, "xBairro");
    l.cMun = ini.inteiro(sec, {"cMun"});
    TXT(l.xMun, "xMun");
    TXT(l.UF, "UF");
    TXT(l.xNome, "xNome");
    l.CEP = ini.inteiro(sec, {"CEP"});
    l.cPais = ini.inteiro(sec, {"cPais", "PaisCod"}, 1058);
    l.xPais = ini.str(sec, {"xPais", "Pais"}, QStringLiteral("BRASIL"));
    TXT(l.fone, "Fone");
    TXT(l.Email, "Email");
    TXT(l.IE, "IE");
}

// Reads document references from NFref001 upward, one item per section. It stops at the first
// section that neither names a Tipo nor holds a key from which a type can be inferred, so a gap in
// the numbering ends the list.
void lerReferencias(const IniLeitura& ini, TNFe& n) {
    for (int i = 1; i <= maximo(3); ++i) {
        const QString sec = QStringLiteral("NFref") + numero(i, 3);
        QString tipo = ini.str(sec, {"Tipo"});
        // A Tipo that is missing, empty or equal to FIM is inferred from the first key with text,
        // in the order of decide: refNFe or refNFeSig mean NFE, refCTe CTE, nECF ECF, IE NFP and
        // CNPJ NF. IE is checked before CNPJ, so a section with both is taken as NFP.
        if (tipo.isEmpty() || tipo == kFim) {
            tipo.clear();
            static const std::pair<const char*, const char*> decide[] = {
                {"refNFe", "NFE"}, {"refNFeSig", "NFE"}, {"refCTe", "CTE"}, {"nECF", "ECF"}, {"IE", "NFP"}, {"CNPJ", "NF"}};
            for (const auto& [chave, kind] : decide)
                if (!ini.str(sec, {chave}).isEmpty()) {
                    tipo = QString::fromLatin1(kind);
                    break;
                }
            if (tipo.isEmpty()) break;
        }
        // toUpper makes the type comparison case-insensitive, so Tipo=NFe written by
        // escreverCabecalho matches NFE, and SAT is read like NFE. A Tipo outside these names
        // still adds a reference item with no fields set.
        tipo = tipo.toUpper();
        TNFrefCollectionItem& r = n.Ide.NFref.New();
        if (tipo == QLatin1String("NFE") || tipo == QLatin1String("SAT")) {
            TXT(r.refNFe, "refNFe");
            TXT(r.refNFeSig, "refNFeSig");
        } else if (tipo == QLatin1String("NF")) {
            r.RefNF.cUF = ini.inteiro(sec, {"cUF"});
            TXT(r.RefNF.AAMM, "AAMM");
            TXT(r.RefNF.CNPJ, "CNPJ");
            r.RefNF.modelo = ini.inteiro(sec, {"mod", "Modelo"});
            r.RefNF.serie = ini.inteiro(sec, {"Serie"});
            r.RefNF.nNF = ini.inteiro(sec, {"nNF"});
        } else if (tipo == QLatin1String("NFP")) {
            r.RefNFP.cUF = ini.inteiro(sec, {"cUF"});
            TXT(r.RefNFP.AAMM, "AAMM");
            TXT(r.RefNFP.CNPJCPF, "CNPJ", "CPF", "CNPJCPF");
            TXT(r.RefNFP.IE, "IE");
            TXT(r.RefNFP.modelo, "mod", "Modelo");
            r.RefNFP.serie = ini.inteiro(sec, {"Serie"});
            r.RefNFP.nNF = ini.inteiro(sec, {"nNF"});
        } else if (tipo == QLatin1String("CTE")) {
            TXT(r.refCTe, "refCTe");
        } else if (tipo == QLatin1String("ECF")) {
            r.RefECF.modelo = ini.codigo(sec, {"mod", "ModECF"}, QString(), &StrToECFModRef);
            TXT(r.RefECF.nECF, "nECF");
            TXT(r.RefECF.nCOO, "nCOO");
        }
    }
}

// Reads infNFe, the identification, references, emitter, Avulsa, recipient, pickup and delivery
// locations, and the authorised XML readers. The order inside matters: the emitter's address must
// be read before the UF code and the generation municipality are derived from it.
void lerCabecalho(const IniLeitura& ini, TNFe& n, const PadroesIniNFe& p) {
    {
        const QString sec = QStringLiteral("infNFe");
        const auto v = ini.primeira(sec, {"Versao"});
        // An explicit Versao that does not parse becomes 0 rather than the default; only an absent
        // key uses p.versao.
        n.infNFe.Versao = v ? lerDecimal(v->second).value_or(0) : p.versao;
    }
    {
        // Each block accepts the long section name or the XML tag name, preferring the long one
        // when both exist. Keys are then looked up only in the chosen section, never in both.
        const QString sec = ini.escolher(QStringLiteral("Identificacao"), QStringLiteral("ide"));
        TIde& i = n.Ide;
        i.cNF = ini.inteiro(sec, {"cNF", "Codigo"});
        TXT(i.natOp, "natOp", "NaturezaOperacao");
        i.indPag = ini.codigo(sec, {"indPag", "FormaPag"}, QStringLiteral("0"), &StrToIndicadorPagamento);
        i.modelo = ini.inteiro(sec, {"mod", "Modelo"}, 65);
        i.serie = ini.inteiro(sec, {"Serie"}, 1);
        i.nNF = ini.inteiro(sec, {"nNF", "Numero"});
        i.dEmi = ini.data(sec, {"dhEmi", "dEmi", "Emissao"});
        i.dSaiEnt = ini.data(sec, {"dhSaiEnt", "dSaiEnt", "Saida"});
        i.tpNF = ini.codigo(sec, {"tpNF", "Tipo"}, QStringLiteral("1"), &StrToTipoNFe);
        i.idDest = ini.codigo(sec, {"idDest"}, QStringLiteral("1"), &StrToDestinoOperacao);
        i.cMunFG = ini.inteiro(sec, {"cMunFG"});
        // tpAmb and tpEmis default to the caller's settings. These are converted to text first, so
        // the same StrTo* converter handles both explicit and default values.
        i.tpAmb = ini.codigo(sec, {"tpAmb"}, TipoAmbienteToStr(p.tpAmb), &StrToTipoAmbiente);
        i.tpImp = ini.codigo(sec, {"tpImp"}, QStringLiteral("1"), &StrToTipoImpressao);
        i.tpEmis = ini.codigo(sec, {"tpEmis"}, TipoEmissaoToStr(p.tpEmis), &StrToTipoEmissao);
        i.finNFe = ini.codigo(sec, {"finNFe", "Finalidade"}, QStringLiteral("0"), &StrToFinalidadeNFe);
        i.indFinal = ini.codigo(sec, {"indFinal"}, QStringLiteral("0"), &StrToConsumidorFinal);
        i.indPres = ini.codigo(sec, {"indPres"}, QStringLiteral("0"), &StrToPresencaComprador);
        i.indIntermed = ini.codigo(sec, {"indIntermed"}, QString(), &StrToIndIntermed);
        i.procEmi = ini.codigo(sec, {"procEmi"}, QStringLiteral("0"), &StrToProcessoEmissao);
        i.verProc = ini.str(sec, {"verProc"}, QStringLiteral("RIRiNFe"));
        i.dhCont = ini.data(sec, {"dhCont"});
        TXT(i.xJust, "xJust");
        i.hSaiEnt = ini.data(sec, {"hSaiEnt"});
    }
    lerReferencias(ini, n);
    {
        const QString sec = ini.escolher(QStringLiteral("Emitente"), QStringLiteral("emit"));
        TEmit& e = n.Emit;
        TXT(e.CNPJCPF, "CNPJ", "CNPJCPF", "CPF");
        TXT(e.xNome, "xNome", "Razao");
        TXT(e.xFant, "xFant", "Fantasia");
        TXT(e.IE, "IE");
        TXT(e.IEST, "IEST");
        TXT(e.IM, "IM");
        TXT(e.CNAE, "CNAE");
        e.CRT = ini.codigo(sec, {"CRT"}, QStringLiteral("3"), &StrToCRT);
        lerEndereco(ini, sec, e.EnderEmit);
        // cUF defaults to the code of the emitter's UF, which lerEndereco has just read; this line
        // must therefore follow that call.
        n.Ide.cUF = ini.inteiro(sec, {"cUF"}, UFToCodigoUF(e.EnderEmit.UF));
        // When the identification gave no cMunFG, or gave 0, the emitter section supplies it,
        // falling back to the emitter address's cMun.
        if (n.Ide.cMunFG == 0) n.Ide.cMunFG = ini.inteiro(sec, {"cMunFG", "CidadeCod"}, e.EnderEmit.cMun);
    }
    {
        const QString sec = QStringLiteral("Avulsa");
        // The Avulsa block is read only when its CNPJ has text; otherwise the note's existing
        // block is kept.
        if (!ini.str(sec, {"CNPJ"}).isEmpty()) {
            TAvulsa& a = n.Avulsa;
            TXT(a.CNPJ, "CNPJ");
            TXT(a.xOrgao, "xOrgao");
            TXT(a.matr, "matr");
            TXT(a.xAgente, "xAgente");
            TXT(a.fone, "fone");
            TXT(a.UF, "UF");
            TXT(a.nDAR, "nDAR");
            a.dEmi = ini.data(sec, {"dEmi"});
            MON(a.vDAR, "vDAR");
            TXT(a.repEmi, "repEmi");
            a.dPag = ini.data(sec, {"dPag"});
        }
    }
    {
        const QString sec = ini.escolher(QStringLiteral("Destinatario"), QStringLiteral("dest"));
        TDest& d = n.Dest;
        TXT(d.idEstrangeiro, "idEstrangeiro");
        TXT(d.CNPJCPF, "CNPJ", "CNPJCPF", "CPF");
        TXT(d.xNome, "xNome", "NomeRazao");
        d.indIEDest = ini.codigo(sec, {"indIEDest"}, QStringLiteral("1"), &StrToIndIEDest);
        TXT(d.IE, "IE");
        TXT(d.ISUF, "ISUF");
        TXT(d.IM, "IM");
        TXT(d.Email, "Email");
        lerEndereco(ini, sec, d.EnderDest);
    }
    lerLocal(ini, QStringLiteral("Retirada"), n.Retirada);
    lerLocal(ini, QStringLiteral("Entrega"), n.Entrega);
    // Authorised XML readers, up to 99 entries. Each is looked up first as a three-digit section
    // (autXML001) and then as a two-digit one (autXML01), the form GerarNFeIniTexto writes.
    for (int i = 1; i <= maximo(2); ++i) {
        QString digitos;
        for (const QString& sec : {QStringLiteral("autXML") + numero(i, 3), QStringLiteral("autXML") + numero(i, 2)}) {
            // Punctuation is stripped, leaving only digits. The FIM default contains no digits, so
            // a section with none of the keys yields empty text and ends the list.
            digitos = ini.str(sec, {"CNPJ", "CPF", "CNPJCPF"}, kFim).remove(QRegularExpression(QStringLiteral("\\D")));
            if (!digitos.isEmpty()) break;
        }
        if (digitos.isEmpty()) break;
        n.autXML.New().CNPJCPF = digitos;
    }
}

// Reads one item's ICMS group; when neither CST nor CSOSN is present, the group in the note is
// left as it was. Otherwise both codes are read with their own defaults (CST 00, CSOSN empty), and
// each amount or rate missing from the section becomes zero.
void lerICMS(const IniLeitura& ini, const QString& sec, TICMS& c) {
    if (!ini.presente(sec, {"CST"}) && !ini.presente(sec, {"CSOSN"})) return;
    c.orig = ini.codigo(sec, {"orig", "Origem"}, QStringLiteral("0"), &StrToOrigemMercadoria);
    c.CST = ini.codigo(sec, {"CST"}, QStringLiteral("00"), &StrToCSTIcms);
    c.CSOSN = ini.codigo(sec, {"CSOSN"}, QString(), &StrToCSOSNIcms);
    c.modBC = ini.codigo(sec, {"modBC", "Modalidade"}, QStringLiteral("0"), &StrToDeterminacaoBaseIcms);
    MON(c.pRedBC, "pRedBC", "PercentualReducao");
    TXT(c.cBenefRBC, "cBenefRBC");
    MON(c.vBC, "vBC", "ValorBase");
    MON(c.pICMS, "pICMS", "Aliquota");
    MON(c.vICMS, "vICMS", "Valor");
    MON(c.vBCFCP, "vBCFCP", "ValorBaseFCP");
    MON(c.pFCP, "pFCP", "PercentualFCP");
    MON(c.vFCP, "vFCP", "ValorFCP");
    c.modBCST = ini.codigo(sec, {"modBCST", "ModalidadeST"}, QStringLiteral("0"), &StrToDeterminacaoBaseIcmsST);
    MON(c.pMVAST, "pMVAST", "PercentualMargemST");
    MON(c.pRedBCST, "pRedBCST", "PercentualReducaoST");
    MON(c.vBCST, "vBCST", "ValorBaseST");
    MON(c.pICMSST, "pICMSST", "AliquotaST");
    MON(c.vICMSST, "vICMSST", "ValorST");
    MON(c.vBCFCPST, "vBCFCPST", "ValorBaseFCPST");
    MON(c.pFCPST, "pFCPST", "PercentualFCPST");
    MON(c.vFCPST, "vFCPST", "ValorFCPST");
    TXT(c.UFST, "UFST");
    MON(c.pBCOp, "pBCOp");
    MON(c.vBCSTRet, "vBCSTRet");
    MON(c.pST, "pST");
    MON(c.vICMSSTRet, "vICMSSTRet");
    MON(c.vBCFCPSTRet, "vBCFCPSTRet", "ValorBaseFCPSTRes");
    MON(c.pFCPSTRet, "pFCPSTRet", "PercentualFCPSTRet");
    MON(c.vFCPSTRet, "vFCPSTRet", "ValorFCPSTRet");
    c.motDesICMS = ini.codigo(sec, {"motDesICMS"}, QStringLiteral("0"), &StrToMotivoDesoneracaoICMS);
    MON(c.pCredSN, "pCredSN");
    MON(c.vCredICMSSN, "vCredICMSSN");
    MON(c.vBCSTDest, "vBCSTDest");
    MON(c.vICMSSTDest, "vICMSSTDest");
    MON(c.vICMSDeson, "vICMSDeson");
    MON(c.vICMSOp, "vICMSOp");
    MON(c.pDif, "pDif");
    MON(c.vICMSDif, "vICMSDif");
    MON(c.pRedBCEfet, "pRedBCEfet");
    MON(c.vBCEfet, "vBCEfet");
    MON(c.pICMSEfet, "pICMSEfet");
    MON(c.vICMSEfet, "vICMSEfet");
    MON(c.vICMSSubstituto, "vICMSSubstituto");
    MON(c.vICMSSTDeson, "vICMSSTDeson");
    c.motDesICMSST = ini.codigo(sec, {"motDesICMSST"}, QStringLiteral("0"), &StrToMotivoDesoneracaoICMS);
    MON(c.pFCPDif, "pFCPDif");
    MON(c.vFCPDif, "vFCPDif");
    MON(c.vFCPEfet, "vFCPEfet");
    MON(c.adRemICMS, "adRemICMS");
    MON(c.vICMSMono, "vICMSMono");
    MON(c.adRemICMSReten, "adRemICMSReten");
    MON(c.vICMSMonoReten, "vICMSMonoReten");
    MON(c.vICMSMonoDif, "vICMSMonoDif");
    MON(c.adRemICMSRet, "adRemICMSRet");
    MON(c.vICMSMonoRet, "vICMSMonoRet");
    DEC(c.qBCMono, "qBCMono");
    DEC(c.qBCMonoReten, "qBCMonoReten");
    MON(c.pRedAdRem, "pRedAdRem");
    c.motRedAdRem = ini.codigo(sec, {"motRedAdRem"}, QStringLiteral("0"), &StrToMotRedAdRem);
    DEC(c.qBCMonoRet, "qBCMonoRet");
    MON(c.vICMSMonoOp, "vICMSMonoOp");
    c.indDeduzDeson = ini.codigo(sec, {"indDeduzDeson"}, QString(), &StrToIndicadorEx);
}

// Reads item number item from secProd (Produto or det) and from its numbered sub-sections, all
// suffixed with the three-digit item number nnn. Each call appends a new Det entry, so the
// caller's loop order sets the item order, and nItem is set to the section number.
void lerItem(const IniLeitura& ini, TNFe& n, int item, const QString& secProd) {
    const QString nnn = numero(item, 3);
    TDetCollectionItem& d = n.Det.New();
    TProd& p = d.Prod;
    {
        const QString& sec = secProd;
        p.nItem = item;
        TXT(d.infAdProd, "infAdProd");
        TXT(p.cProd, "cProd", "Codigo");
        // cEAN is overwritten only when cEAN or EAN has text, keeping an existing code otherwise.
        // cEANTrib below follows the same rule with its single key.
        if (ini.naoVazio(sec, {"cEAN"}) || ini.naoVazio(sec, {"EAN"})) TXT(p.cEAN, "cEAN", "EAN");
        TXT(p.cBarra, "cBarra");
        TXT(p.xProd, "xProd", "Descricao");
        TXT(p.NCM, "NCM");
        TXT(p.CEST, "CEST");
        p.indEscala = ini.codigo(sec, {"indEscala"}, QString(), &StrToIndEscala);
        TXT(p.CNPJFab, "CNPJFab");
        TXT(p.cBenef, "cBenef");
        TXT(p.EXTIPI, "EXTIPI");
        TXT(p.CFOP, "CFOP");
        TXT(p.uCom, "uCom", "Unidade");
        DEC(p.qCom, "qCom", "Quantidade");
        DEC(p.vUnCom, "vUnCom", "ValorUnitario");
        MON(p.vProd, "vProd", "ValorTotal");
        if (ini.naoVazio(sec, {"cEANTrib"})) TXT(p.cEANTrib, "cEANTrib");
        TXT(p.cBarraTrib, "cBarraTrib");
        // The taxable unit, quantity and unit value default to the commercial ones just read, so
        // these lines must come after uCom, qCom and vUnCom. A uTrib key that is present but empty
        // still gives empty text.
        p.uTrib = ini.str(sec, {"uTrib"}, p.uCom);
        p.qTrib = ini.decimal(sec, {"qTrib"}, p.qCom);
        p.vUnTrib = ini.decimal(sec, {"vUnTrib"}, p.vUnCom);
        MON(p.vFrete, "vFrete");
        MON(p.vSeg, "vSeg");
        MON(p.vDesc, "vDesc", "ValorDesconto");
        MON(p.vOutro, "vOutro");
        p.IndTot = ini.codigo(sec, {"indTot"}, QStringLiteral("1"), &StrToIndicadorTotal);
        TXT(p.xPed, "xPed");
        TXT(p.nItemPed, "nItemPed");
        TXT(p.nFCI, "nFCI");
        TXT(p.nRECOPI, "nRECOPI");
        // pDevol and vIPIDevol may come from the product section. An impostoDevol section with
        // pDevol, read further down, overrides both.
        MON(d.pDevol, "pDevol");
        MON(d.vIPIDevol, "vIPIDevol");
        MON(d.Imposto.vTotTrib, "vTotTrib");
    }
    for (int m = 1; m <= maximo(1); ++m) {
        // Presumed-credit entries use a single-digit counter, so an item has at most 9; e.g. item
        // 2, entry 1 is section gCred0021. The list ends at the first section without
        // cCredPresumido.
        const QString sec = QStringLiteral("gCred") + nnn + numero(m, 1);
        if (ini.str(sec, {"cCredPresumido"}).isEmpty()) break;
        TCredPresumidoCollectionItem& c = p.CredPresumido.New();
        TXT(c.cCredPresumido, "cCredPresumido");
        DEC(c.pCredPresumido, "pCredPresumido");
        DEC(c.vCredPresumido, "vCredPresumido");
    }
    for (int m = 1; m <= maximo(3); ++m) {
        const QString sec = QStringLiteral("NVE") + nnn + numero(m, 3);
        if (ini.str(sec, {"NVE"}).isEmpty()) break;
        p.NVE.New().NVE = ini.str(sec, {"NVE"});
    }
    for (int m = 1; m <= maximo(3); ++m) {
        const QString sec = QStringLiteral("rastro") + nnn + numero(m, 3);
        if (ini.str(sec, {"nLote"}).isEmpty()) break;
        TRastroCollectionItem& r = p.rastro.New();
        TXT(r.nLote, "nLote");
        DEC(r.qLote, "qLote");
        r.dFab = ini.data(sec, {"dFab"});
        r.dVal = ini.data(sec, {"dVal"});
        TXT(r.cAgreg, "cAgreg");
    }
    // Import declarations DI<item><nnn> stop at the first one without NumeroDI or nDi; each
    // declaration may hold its own list of additions.
    for (int m = 1; m <= maximo(3); ++m) {
        const QString sec = QStringLiteral("DI") + nnn + numero(m, 3);
        const QString nDi = ini.str(sec, {"NumeroDI", "nDi"});
        if (nDi.isEmpty()) break;
        TDICollectionItem& di = p.DI.New();
        di.nDi = nDi;
        di.dDi = ini.data(sec, {"dDi", "DataRegistroDI"});
        TXT(di.xLocDesemb, "xLocDesemb", "LocalDesembaraco");
        TXT(di.UFDesemb, "UFDesemb", "UFDesembaraco");
        di.dDesemb = ini.data(sec, {"dDesemb", "DataDesembaraco"});
        TXT(di.cExportador, "cExportador", "CodigoExportador");
        di.tpViaTransp = ini.codigo(sec, {"tpViaTransp"}, QString(), &StrToTipoViaTransp);
        MON(di.vAFRMM, "vAFRMM");
        di.tpIntermedio = ini.codigo(sec, {"tpIntermedio"}, QString(), &StrToTipoIntermedio);
        TXT(di.CNPJ, "CNPJ");
        TXT(di.UFTerceiro, "UFTerceiro");
        for (int k = 1; k <= maximo(3); ++k) {
            const QString mmmkkk = nnn + numero(m, 3) + numero(k, 3);
            // Addition sections carry the item, declaration and addition numbers, e.g.
            // LADI001002003 for item 1, declaration 2, addition 3. The adi prefix is used when no
            // LADI section exists.
            const QString secA = ini.escolher(QStringLiteral("LADI") + mmmkkk, QStringLiteral("adi") + mmmkkk);
            if (!ini.presente(secA, {"nAdicao", "NumeroAdicao"})) break;
            TAdiCollectionItem& a = di.adi.New();
            // nAdicao is mandatory once the section exists: a non-numeric value throws and aborts
            // the whole read, leaving the caller's note unchanged. nSeqAdi defaults to the
            // addition's position k.
            a.nAdicao = ini.estrito(secA, {"nAdicao", "NumeroAdicao"});
            a.nSeqAdi = ini.inteiro(secA, {"nSeqAdi"}, k);
            a.cFabricante = ini.str(secA, {"cFabricante", "CodigoFabricante"});
            a.vDescDI = ini.money(secA, {"vDescDI", "DescontoADI"});
            a.nDraw = ini.str(secA, {"nDraw"});
        }
    }
    for (int m = 1; m <= maximo(3); ++m) {
        const QString sec = QStringLiteral("detExport") + nnn + numero(m, 3);
        // An export detail exists when any of nRE, chNFe or nDraw holds text.
        if (!ini.presente(sec, {"nRE"}) && !ini.presente(sec, {"chNFe"}) && !ini.presente(sec, {"nDraw"})) break;
        TdetExportCollectionItem& e = p.detExport.New();
        TXT(e.nDraw, "nDraw");
        TXT(e.nRE, "nRE");
        TXT(e.chNFe, "chNFe");
        DEC(e.qExport, "qExport");
    }
    {
        const QString sec = QStringLiteral("impostoDevol") + nnn;
        if (ini.presente(sec, {"pDevol"})) {
            MON(d.pDevol, "pDevol");
            MON(d.vIPIDevol, "vIPIDevol");
        }
    }
    {
        // Vehicle data is read only when Chassi has text, the same test GerarNFeIniTexto uses
        // before writing the section.
        const QString sec = ini.escolher(QStringLiteral("Veiculo") + nnn, QStringLiteral("veicProd") + nnn);
        if (ini.presente(sec, {"Chassi"})) {
            TveicProd& v = p.veicProd;
            v.tpOP = ini.codigo(sec, {"tpOP"}, QStringLiteral("0"), &StrToTipoOperacao);
            TXT(v.chassi, "Chassi");
            TXT(v.cCor, "cCor");
            TXT(v.xCor, "xCor");
            TXT(v.pot, "pot");
            TXT(v.Cilin, "Cilin", "CM3");
            TXT(v.pesoL, "pesoL");
            TXT(v.pesoB, "pesoB");
            TXT(v.nSerie, "nSerie");
            TXT(v.tpComb, "tpComb");
            TXT(v.nMotor, "nMotor");
            TXT(v.CMT, "CMT", "CMKG");
            TXT(v.dist, "dist");
            v.anoMod = ini.inteiro(sec, {"anoMod"});
            v.anoFab = ini.inteiro(sec, {"anoFab"});
            TXT(v.tpPint, "tpPint");
            v.tpVeic = ini.inteiro(sec, {"tpVeic"});
            v.espVeic = ini.inteiro(sec, {"espVeic"});
            TXT(v.VIN, "VIN");
            v.condVeic = ini.codigo(sec, {"condVeic"}, QStringLiteral("1"), &StrToCondicaoVeiculo);
            TXT(v.cMod, "cMod");
            TXT(v.cCorDENATRAN, "cCorDENATRAN");
            v.lota = ini.inteiro(sec, {"lota"});
            v.tpRest = ini.inteiro(sec, {"tpRest"});
        }
    }
    for (int m = 1; m <= maximo(3); ++m) {
        const QString mmm = nnn + numero(m, 3);
        const QString sec = ini.escolher(QStringLiteral("Medicamento") + mmm, QStringLiteral("med") + mmm);
        // Medicine entries accept the Medicamento or med prefix; cProdANVISA is the key that must
        // be present for an entry to count.
        if (!ini.presente(sec, {"cProdANVISA"})) break;
        TmedCollectionItem& md = p.med.New();
        TXT(md.cProdANVISA, "cProdANVISA");
        TXT(md.nLote, "nLote");
        TXT(md.xMotivoIsencao, "xMotivoIsencao");
        DEC(md.qLote, "qLote");
        md.dFab = ini.data(sec, {"dFab"});
        md.dVal = ini.data(sec, {"dVal"});
        MON(md.vPMC, "vPMC");
    }
    for (int m = 1; m <= maximo(3); ++m) {
        const QString sec = QStringLiteral("Arma") + nnn + numero(m, 3);
        if (!ini.presente(sec, {"nSerie"})) break;
        TarmaCollectionItem& a = p.arma.New();
        a.tpArma = ini.codigo(sec, {"tpArma"}, QStringLiteral("0"), &StrToTipoArma);
        TXT(a.nSerie, "nSerie");
        TXT(a.nCano, "nCano");
        TXT(a.descr, "descr");
    }
    {
        // Fuel data is read only when cProdANP has text. Its CIDE, encerrante and ICMSComb
        // sub-sections are then read unconditionally, so their missing keys become zeros.
        const QString sec = ini.escolher(QStringLiteral("Combustivel") + nnn, QStringLiteral("comb") + nnn);
        if (ini.presente(sec, {"cProdANP"})) {
            TComb& c = p.comb;
            c.cProdANP = ini.inteiro(sec, {"cProdANP"});
            MON(c.pMixGN, "pMixGN");
            TXT(c.descANP, "descANP");
            MON(c.pGLP, "pGLP");
            MON(c.pGNn, "pGNn");
            MON(c.pGNi, "pGNi");
            MON(c.vPart, "vPart");
            TXT(c.CODIF, "CODIF");
            DEC(c.qTemp, "qTemp");
            TXT(c.UFcons, "UFCons");
            MON(c.pBio, "pBio");
            // Fuel origins use a two-digit counter after the item number (origComb00101), allowing
            // up to 99 entries.
            for (int m = 1; m <= maximo(2); ++m) {
                const QString so = QStringLiteral("origComb") + nnn + numero(m, 2);
                if (!ini.presente(so, {"cUFOrig"})) break;
                TorigCombCollectionItem& o = c.origComb.New();
                o.indImport = ini.codigo(so, {"indImport"}, QStringLiteral("0"), &StrToIndImport);
                o.cUFOrig = ini.inteiro(so, {"cUFOrig"});
                o.pOrig = ini.money(so, {"pOrig"});
            }
            QString s = QStringLiteral("CIDE") + nnn;
            c.CIDE.qBCProd = ini.decimal(s, {"qBCprod"});
            c.CIDE.vAliqProd = ini.money(s, {"vAliqProd"});
            c.CIDE.vCIDE = ini.money(s, {"vCIDE"});
            s = QStringLiteral("encerrante") + nnn;
            c.encerrante.nBico = ini.inteiro(s, {"nBico"});
            c.encerrante.nBomba = ini.inteiro(s, {"nBomba"});
            c.encerrante.nTanque = ini.inteiro(s, {"nTanque"});
            c.encerrante.vEncIni = ini.decimal(s, {"vEncIni"});
            c.encerrante.vEncFin = ini.decimal(s, {"vEncFin"});
            s = QStringLiteral("ICMSComb") + nnn;
            c.ICMS.vBCICMS = ini.money(s, {"vBCICMS"});
            c.ICMS.vICMS = ini.money(s, {"vICMS"});
            c.ICMS.vBCICMSST = ini.money(s, {"vBCICMSST"});
            c.ICMS.vICMSST = ini.money(s, {"vICMSST"});
            s = QStringLiteral("ICMSInter") + nnn;
            // The interstate and consumer ICMS groups are optional, and replace the note's values
            // only when their base key has text.
            if (ini.presente(s, {"vBCICMSSTDest"})) {
                c.ICMSInter.vBCICMSSTDest = ini.money(s, {"vBCICMSSTDest"});
                c.ICMSInter.vICMSSTDest = ini.money(s, {"vICMSSTDest"});
            }
            s = QStringLiteral("ICMSCons") + nnn;
            if (ini.presente(s, {"vBCICMSSTCons"})) {
                c.ICMSCons.vBCICMSSTCons = ini.money(s, {"vBCICMSSTCons"});
                c.ICMSCons.vICMSSTCons = ini.money(s, {"vICMSSTCons"});
                c.ICMSCons.UFcons = ini.str(s, {"UFCons"});
            }
        }
    }
    TImposto& im = d.Imposto;
    // Each tax group below is read only when its deciding key is present, so a group absent from
    // the file keeps whatever the caller's note held.
    lerICMS(ini, QStringLiteral("ICMS") + nnn, im.ICMS);
    {
        const QString sec = QStringLiteral("ICMSUFDest") + nnn;
        if (ini.presente(sec, {"vBCUFDest"})) {
            TICMSUFDest& u = im.ICMSUFDest;
            MON(u.vBCUFDest, "vBCUFDest");
            MON(u.vBCFCPUFDest, "vBCFCPUFDest");
            MON(u.pICMSUFDest, "pICMSUFDest");
            MON(u.pICMSInter, "pICMSInter");
            MON(u.pICMSInterPart, "pICMSInterPart");
            MON(u.vICMSUFDest, "vICMSUFDest");
            MON(u.vICMSUFRemet, "vICMSUFRemet");
            MON(u.pFCPUFDest, "pFCPUFDest");
            MON(u.vFCPUFDest, "vFCPUFDest");
        }
    }
    {
        const QString sec = QStringLiteral("IPI") + nnn;
        if (ini.presente(sec, {"CST"})) {
            TIPI& i = im.IPI;
            bool ok = false;
            // The remaining IPI fields are read only when the CST text converts. An unknown CST
            // still stores the converter's result in i.CST.
            i.CST = StrToCstIpi(ok, ini.str(sec, {"CST"}));
            if (ok) {
                TXT(i.cEnq, "cEnq", "CodigoEnquadramento");
                TXT(i.clEnq, "clEnq", "ClasseEnquadramento");
                TXT(i.CNPJProd, "CNPJProd", "CNPJProdutor");
                TXT(i.cSelo, "cSelo", "CodigoSeloIPI");
                i.qSelo = ini.inteiro(sec, {"qSelo", "QuantidadeSelos"});
                MON(i.vBC, "vBC", "ValorBase");
                DEC(i.qUnid, "qUnid", "Quantidade");
                MON(i.vUnid, "vUnid", "ValorUnidade");
                MON(i.pIPI, "pIPI", "Aliquota");
                MON(i.vIPI, "vIPI", "Valor");
            }
        }
    }
    {
        const QString sec = QStringLiteral("II") + nnn;
        if (ini.presente(sec, {"vBC", "ValorBase"})) {
            MON(im.II.vBc, "vBC", "ValorBase");
            MON(im.II.vDespAdu, "vDespAdu", "ValorDespAduaneiras");
            MON(im.II.vII, "vII", "ValorII");
            MON(im.II.vIOF, "vIOF", "ValorIOF");
        }
    }
    {
        const QString sec = QStringLiteral("PIS") + nnn;
        if (ini.presente(sec, {"CST"})) {
            bool ok = false;
            im.PIS.CST = StrToCstPis(ok, ini.str(sec, {"CST"}));
            if (ok) {
                MON(im.PIS.vBC, "vBC", "ValorBase");
                MON(im.PIS.pPIS, "pPIS", "Aliquota");
                DEC(im.PIS.qBCProd, "qBCProd", "Quantidade");
                MON(im.PIS.vAliqProd, "vAliqProd", "ValorAliquota");
                MON(im.PIS.vPIS, "vPIS", "Valor");
            }
        }
    }
    // Decides whether a PISST or COFINSST section exists. Absent keys contribute F and IM, so two
    // missing keys concatenate to FIM, and only then are the XML names vBC and qBCProd tried.
    // Example: ValorBase missing and Quantidade=2 give F2, which counts as present; both keys
    // present but empty give empty text, which does not.
    const auto presenteST = [&ini](const QString& sec) {
        QString t = ini.str(sec, {"ValorBase"}, QStringLiteral("F")) + ini.str(sec, {"Quantidade"}, QStringLiteral("IM"));
        if (t == kFim) t = ini.str(sec, {"vBC"}, QStringLiteral("F")) + ini.str(sec, {"qBCProd"}, QStringLiteral("IM"));
        return t != kFim && !t.isEmpty();
    };
    {
        const QString sec = QStringLiteral("PISST") + nnn;
        if (presenteST(sec)) {
            MON(im.PISST.vBc, "vBC", "ValorBase");
            MON(im.PISST.pPis, "pPis", "AliquotaPerc");
            DEC(im.PISST.qBCProd, "qBCProd", "Quantidade");
            MON(im.PISST.vAliqProd, "vAliqProd", "AliquotaValor");
            MON(im.PISST.vPIS, "vPIS", "ValorPISST");
            im.PISST.indSomaPISST = ini.codigo(sec, {"indSomaPISST"}, QString(), &StrToIndSomaPISST);
        }
    }
    {
        const QString sec = QStringLiteral("COFINS") + nnn;
        if (ini.presente(sec, {"CST"})) {
            bool ok = false;
            im.COFINS.CST = StrToCstCofins(ok, ini.str(sec, {"CST"}));
            if (ok) {
                MON(im.COFINS.vBC, "vBC", "ValorBase");
                MON(im.COFINS.pCOFINS, "pCOFINS", "Aliquota");
                DEC(im.COFINS.qBCProd, "qBCProd", "Quantidade");
                MON(im.COFINS.vAliqProd, "vAliqProd", "ValorAliquota");
                MON(im.COFINS.vCOFINS, "vCOFINS", "Valor");
            }
        }
    }
    {
        const QString sec = QStringLiteral("COFINSST") + nnn;
        if (presenteST(sec)) {
            MON(im.COFINSST.vBC, "vBC", "ValorBase");
            MON(im.COFINSST.pCOFINS, "pCOFINS", "AliquotaPerc");
            DEC(im.COFINSST.qBCProd, "qBCProd", "Quantidade");
            MON(im.COFINSST.vAliqProd, "vAliqProd", "AliquotaValor");
            MON(im.COFINSST.vCOFINS, "vCOFINS", "ValorCOFINSST");
            im.COFINSST.indSomaCOFINSST = ini.codigo(sec, {"indSomaCOFINSST"}, QString(), &StrToIndSomaCOFINSST);
        }
    }
    {
        const QString sec = QStringLiteral("ISSQN") + nnn;
        // ISSQN needs a positive base as well as a present one: ValorBase=0 leaves the group
        // untouched. Once the group is read, cMunFG is mandatory, and a non-integer value throws.
        if (ini.presente(sec, {"ValorBase", "vBC"}) && ini.decimal(sec, {"ValorBase", "vBC"}) > 0) {
            TISSQN& s = im.ISSQN;
            MON(s.vBC, "ValorBase", "vBC");
            MON(s.vAliq, "vAliq", "Aliquota");
            MON(s.vISSQN, "vISSQN", "ValorISSQN");
            s.cMunFG = ini.estrito(sec, {"cMunFG", "MunicipioFatoGerador"});
            TXT(s.cListServ, "cListServ", "CodigoServico");
            s.cSitTrib = ini.codigo(sec, {"cSitTrib"}, QString(), &StrToISSQNcSitTrib);
            MON(s.vDeducao, "vDeducao", "ValorDeducao");
            MON(s.vOutro, "vOutro", "ValorOutro");
            MON(s.vDescIncond, "vDescIncond", "ValorDescontoIncondicional");
            MON(s.vDescCond, "vDescCond", "vDescontoCondicional");
            MON(s.vISSRet, "vISSRet", "ValorISSRetido");
            s.indISS = ini.codigo(sec, {"indISS"}, QString(), &StrToIndISS);
            TXT(s.cServico, "cServico");
            s.cMun = ini.inteiro(sec, {"cMun"});
            s.cPais = ini.inteiro(sec, {"cPais"}, 1058);
            TXT(s.nProcesso, "nProcesso");
            s.indIncentivo = ini.codigo(sec, {"indIncentivo"}, QString(), &StrToIndIncentivo);
        }
    }
    {
        // sec is reassigned between the two groups because the TXT macro reads whichever sec is in
        // scope. Both groups are assigned unconditionally, so missing sections clear them.
        QString sec = QStringLiteral("obsContItem") + nnn;
        TXT(d.obsCont.xCampo, "xCampo");
        TXT(d.obsCont.xTexto, "xTexto");
        sec = QStringLiteral("obsFiscoItem") + nnn;
        TXT(d.obsFisco.xCampo, "xCampo");
        TXT(d.obsFisco.xTexto, "xTexto");
    }
}

// Reads totals, ISSQN totals, retentions, transport, volumes, billing, payments, intermediary and
// additional data. As in the header, fixed sections are read whether or not they exist, so their
// fields become empty or zero when absent; the guarded optional groups keep their prior values.
void lerFechamento(const IniLeitura& ini, TNFe& n) {
    {
        const QString sec = QStringLiteral("Total");
        TICMSTot& t = n.Total.ICMSTot;
        MON(t.vBC, "vBC", "BaseICMS");
        MON(t.vICMS, "vICMS", "ValorICMS");
        MON(t.vICMSDeson, "vICMSDeson");
        MON(t.vFCP, "vFCP", "ValorFCP");
        MON(t.vICMSUFDest, "vICMSUFDest");
        MON(t.vICMSUFRemet, "vICMSUFRemet");
        MON(t.vFCPUFDest, "vFCPUFDest");
        MON(t.vBCST, "vBCST", "BaseICMSSubstituicao");
        MON(t.vST, "vST", "ValorICMSSubstituicao");
        MON(t.vFCPST, "vFCPST", "ValorFCPST");
        MON(t.vFCPSTRet, "vFCPSTRet", "ValorFCPSTRet");
        DEC(t.qBCMono, "qBCMono");
        MON(t.vICMSMono, "vICMSMono");
        DEC(t.qBCMonoReten, "qBCMonoReten");
        MON(t.vICMSMonoReten, "vICMSMonoReten");
        DEC(t.qBCMonoRet, "qBCMonoRet");
        MON(t.vICMSMonoRet, "vICMSMonoRet");
        MON(t.vProd, "vProd", "ValorProduto");
        MON(t.vFrete, "vFrete", "ValorFrete");
        MON(t.vSeg, "vSeg", "ValorSeguro");
        MON(t.vDesc, "vDesc", "ValorDesconto");
        MON(t.vII, "vII", "ValorII");
        MON(t.vIPI, "vIPI", "ValorIPI");
        MON(t.vIPIDevol, "vIPIDevol", "ValorIPIDevol");
        MON(t.vPIS, "vPIS", "ValorPIS");
        MON(t.vCOFINS, "vCOFINS", "ValorCOFINS");
        MON(t.vOutro, "vOutro", "ValorOutrasDespesas");
        MON(t.vNF, "vNF", "ValorNota");
        MON(t.vTotTrib, "vTotTrib");
    }
    {
        const QString sec = QStringLiteral("ISSQNtot");
        TISSQNtot& t = n.Total.ISSQNtot;
        MON(t.vServ, "vServ", "ValorServicos");
        MON(t.vBC, "vBC", "ValorBaseISS");
        MON(t.vISS, "vISS", "ValorISSQN");
        MON(t.vPIS, "vPIS", "ValorPISISS");
        MON(t.vCOFINS, "vCOFINS", "ValorCONFINSISS");
        t.dCompet = ini.data(sec, {"dCompet"});
        MON(t.vDeducao, "vDeducao");
        MON(t.vOutro, "vOutro");
        MON(t.vDescIncond, "vDescIncond");
        MON(t.vDescCond, "vDescCond");
        MON(t.vISSRet, "vISSRet");
        t.cRegTrib = ini.codigo(sec, {"cRegTrib"}, QStringLiteral("0"), &StrToRegTribISSQN);
    }
    {
        const QString sec = QStringLiteral("retTrib");
        TretTrib& r = n.Total.retTrib;
        MON(r.vRetPIS, "vRetPIS");
        MON(r.vRetCOFINS, "vRetCOFINS");
        MON(r.vRetCSLL, "vRetCSLL");
        MON(r.vBCIRRF, "vBCIRRF");
        MON(r.vIRRF, "vIRRF");
        MON(r.vBCRetPrev, "vBCRetPrev");
        MON(r.vRetPrev, "vRetPrev");
    }
    TTransp& tr = n.Transp;
    {
        const QString sec = ini.escolher(QStringLiteral("Transportador"), QStringLiteral("transp"));
        tr.modFrete = ini.codigo(sec, {"modFrete", "FretePorConta"}, QStringLiteral("0"), &StrToModalidadeFrete);
        TXT(tr.Transporta.CNPJCPF, "CNPJCPF");
        TXT(tr.Transporta.xNome, "xNome", "NomeRazao");
        TXT(tr.Transporta.IE, "IE");
        TXT(tr.Transporta.xEnder, "xEnder", "Endereco");
        TXT(tr.Transporta.xMun, "xMun", "Cidade");
        TXT(tr.Transporta.UF, "UF");
        MON(tr.retTransp.vServ, "vServ", "ValorServico");
        MON(tr.retTransp.vBCRet, "vBCRet", "ValorBase");
        MON(tr.retTransp.pICMSRet, "pICMSRet", "Aliquota");
        MON(tr.retTransp.vICMSRet, "vICMSRet", "Valor");
        TXT(tr.retTransp.CFOP, "CFOP");
        tr.retTransp.cMunFG = ini.inteiro(sec, {"cMunFG", "CidadeCod"});
        TXT(tr.veicTransp.placa, "Placa");
        TXT(tr.veicTransp.UF, "UFPlaca");
        TXT(tr.veicTransp.RNTC, "RNTC");
        TXT(tr.vagao, "vagao");
        TXT(tr.balsa, "balsa");
    }
    // Trailers, volumes, installments, payments and the observation and process lists each stop at
    // the first number whose section lacks its key field.
    for (int i = 1; i <= maximo(3); ++i) {
        const QString sec = QStringLiteral("Reboque") + numero(i, 3);
        if (!ini.presente(sec, {"placa"})) break;
        TreboqueCollectionItem& r = tr.Reboque.New();
        TXT(r.placa, "placa");
        TXT(r.UF, "UF");
        TXT(r.RNTC, "RNTC");
    }
    for (int i = 1; i <= maximo(3); ++i) {
        const QString nnn = numero(i, 3);
        const QString sec = ini.escolher(QStringLiteral("Volume") + nnn, QStringLiteral("vol") + nnn);
        // A volume exists when any of its six fields has text, so an entry with only a gross
        // weight still counts.
        const bool algum = ini.naoVazio(sec, {"qVol", "Quantidade"}) || ini.naoVazio(sec, {"esp", "Especie"}) ||
                           ini.naoVazio(sec, {"Marca"}) || ini.naoVazio(sec, {"nVol", "Numeracao"}) ||
                           ini.naoVazio(sec, {"pesoL", "PesoLiquido"}) || ini.naoVazio(sec, {"pesoB", "PesoBruto"});
        if (!algum) break;
        TVolCollectionItem& v = tr.Vol.New();
        // qVol goes through lerInteiro directly, so a non-integer quantity becomes 0 instead of
        // throwing.
        v.qVol = lerInteiro(ini.str(sec, {"qVol", "Quantidade"}, QStringLiteral("0"))).value_or(0);
        TXT(v.esp, "esp", "Especie");
        TXT(v.marca, "Marca");
        TXT(v.nVol, "nVol", "Numeracao");
        DEC(v.pesoL, "pesoL", "PesoLiquido");
        DEC(v.pesoB, "pesoB", "PesoBruto");
        for (int m = 1; m <= maximo(3); ++m) {
            const QString nm = nnn + numero(m, 3);
            // Seal sections are numbered by volume and then seal, e.g. Lacre002001 is the first
            // seal of volume 2. The lacres prefix is preferred when such a section exists.
            const QString secL = ini.escolher(QStringLiteral("lacres") + nm, QStringLiteral("Lacre") + nm);
            if (!ini.presente(secL, {"nLacre"})) break;
            v.Lacres.New().nLacre = ini.str(secL, {"nLacre"});
        }
    }
    {
        const QString sec = ini.escolher(QStringLiteral("Fatura"), QStringLiteral("fat"));
        TXT(n.Cobr.Fat.nFat, "nFat", "Numero");
        MON(n.Cobr.Fat.vOrig, "vOrig", "ValorOriginal");
        MON(n.Cobr.Fat.vDesc, "vDesc", "ValorDesconto");
        MON(n.Cobr.Fat.vLiq, "vLiq", "ValorLiquido");
    }
    for (int i = 1; i <= maximo(3); ++i) {
        const QString nnn = numero(i, 3);
        const QString sec = ini.escolher(QStringLiteral("Duplicata") + nnn, QStringLiteral("dup") + nnn);
        if (!ini.presente(sec, {"nDup", "Numero"})) break;
        TDupCollectionItem& d = n.Cobr.Dup.New();
        TXT(d.nDup, "nDup", "Numero");
        d.dVenc = ini.data(sec, {"dVenc", "DataVencimento"});
        MON(d.vDup, "vDup", "Valor");
    }
    for (int i = 1; i <= maximo(3); ++i) {
        const QString sec = QStringLiteral("pag") + numero(i, 3);
        if (!ini.presente(sec, {"tPag"})) break;
        TpagCollectionItem& p = n.pag.New();
        p.tPag = ini.codigo(sec, {"tPag"}, QString(), &StrToFormaPagamento);
        TXT(p.xPag, "xPag");
        MON(p.vPag, "vPag");
        p.dPag = ini.data(sec, {"dPag"});
        TXT(p.CNPJPag, "CNPJPag");
        TXT(p.UFPag, "UFPag");
        p.indPag = ini.codigo(sec, {"indPag"}, QString(), &StrToIndicadorPagamento);
        p.tpIntegra = ini.codigo(sec, {"tpIntegra"}, QString(), &StrToTpIntegra);
        TXT(p.CNPJ, "CNPJ");
        p.tBand = ini.codigo(sec, {"tBand"}, QString(), &StrToBandeiraCartao);
        TXT(p.cAut, "cAut");
        TXT(p.CNPJReceb, "CNPJReceb");
        TXT(p.idTermPag, "idTermPag");
        // vTroco is accepted from any payment section, but only when positive. A later positive
        // value replaces an earlier one, and zero or missing values leave the note's change as it
        // was.
        const zc::Money troco = ini.money(sec, {"vTroco"});
        if (troco > zc::Money()) n.pag.vTroco = troco;
    }
    {
        const QString sec = QStringLiteral("infIntermed");
        TXT(n.infIntermed.CNPJ, "CNPJ");
        TXT(n.infIntermed.idCadIntTran, "idCadIntTran");
    }
    TInfAdic& ia = n.InfAdic;
    {
        const QString sec = ini.escolher(QStringLiteral("DadosAdicionais"), QStringLiteral("infAdic"));
        TXT(ia.infAdFisco, "infAdFisco", "Fisco");
        TXT(ia.infCpl, "infCpl", "Complemento");
    }
    for (int i = 1; i <= maximo(3); ++i) {
        const QString nnn = numero(i, 3);
        // Contributor observations accept obsCont or InfAdic numbered sections. The writer uses
        // InfAdic, and section lookup ignores case.
        const QString sec = ini.escolher(QStringLiteral("obsCont") + nnn, QStringLiteral("InfAdic") + nnn);
        if (!ini.presente(sec, {"xCampo", "Campo"})) break;
        TobsContCollectionItem& o = ia.obsCont.New();
        TXT(o.xCampo, "xCampo", "Campo");
        TXT(o.xTexto, "xTexto", "Texto");
    }
    for (int i = 1; i <= maximo(3); ++i) {
        const QString sec = QStringLiteral("obsFisco") + numero(i, 3);
        if (!ini.presente(sec, {"xCampo", "Campo"})) break;
        TobsFiscoCollectionItem& o = ia.obsFisco.New();
        TXT(o.xCampo, "xCampo", "Campo");
        TXT(o.xTexto, "xTexto", "Texto");
    }
    for (int i = 1; i <= maximo(3); ++i) {
        const QString sec = QStringLiteral("procRef") + numero(i, 3);
        if (!ini.presente(sec, {"nProc"})) break;
        TprocRefCollectionItem& p = ia.procRef.New();
        TXT(p.nProc, "nProc");
        p.indProc = ini.codigo(sec, {"indProc"}, QStringLiteral("0"), &StrToIndicadorProcesso);
        p.tpAto = ini.codigo(sec, {"tpAto"}, QString(), &StrToTpAto);
    }
    {
        const QString sec = QStringLiteral("exporta");
        // The export and purchase groups are read only when one of their deciding keys has text,
        // keeping the note's existing data otherwise.
        if (ini.presente(sec, {"UFembarq", "UFSaidaPais"})) {
            TXT(n.exporta.UFembarq, "UFembarq");
            TXT(n.exporta.xLocEmbarq, "xLocEmbarq");
            TXT(n.exporta.UFSaidaPais, "UFSaidaPais");
            TXT(n.exporta.xLocExporta, "xLocExporta");
            TXT(n.exporta.xLocDespacho, "xLocDespacho");
        }
    }
    {
        const QString sec = QStringLiteral("compra");
        if (ini.naoVazio(sec, {"xNEmp"}) || ini.naoVazio(sec, {"xPed"}) || ini.naoVazio(sec, {"xCont"})) {
            TXT(n.compra.xNEmp, "xNEmp");
            TXT(n.compra.xPed, "xPed");
            TXT(n.compra.xCont, "xCont");
        }
    }
    {
        const QString sec = QStringLiteral("cana");
        TCana& c = n.cana;
        TXT(c.safra, "safra");
        TXT(c.ref, "ref");
        DEC(c.qTotMes, "qTotMes");
        DEC(c.qTotAnt, "qTotAnt");
        DEC(c.qTotGer, "qTotGer");
        MON(c.vFor, "vFor");
        MON(c.vTotDed, "vTotDed");
        MON(c.vLiqFor, "vLiqFor");
        for (int i = 1; i <= maximo(3); ++i) {
            const QString s = QStringLiteral("forDia") + numero(i, 3);
            if (!ini.presente(s, {"dia"})) break;
            TForDiaCollectionItem& f = c.fordia.New();
            f.dia = ini.estrito(s, {"dia"});
            f.qtde = ini.decimal(s, {"qtde"});
        }
        for (int i = 1; i <= maximo(3); ++i) {
            const QString s = QStringLiteral("deduc") + numero(i, 3);
            if (!ini.presente(s, {"xDed"})) break;
            TDeducCollectionItem& d = c.deduc.New();
            d.xDed = ini.str(s, {"xDed"});
            d.vDed = ini.money(s, {"vDed"});
        }
    }
    // The supplementary and technical-responsible groups are read only when their section exists,
    // so a file without them keeps the note's QR code and contact. An existing section with
    // missing keys clears those fields.
    if (ini.existe(QStringLiteral("infNFeSupl"))) {
        const QString sec = QStringLiteral("infNFeSupl");
        TXT(n.infNFeSupl.qrCode, "qrCode");
        TXT(n.infNFeSupl.urlChave, "urlChave");
    }
    if (ini.existe(QStringLiteral("infRespTec"))) {
        const QString sec = QStringLiteral("infRespTec");
        TXT(n.infRespTec.CNPJ, "CNPJ");
        TXT(n.infRespTec.xContato, "xContato");
        TXT(n.infRespTec.email, "email");
        TXT(n.infRespTec.fone, "fone");
    }
}

#undef TXT
#undef DEC
#undef MON

// ---------------------------------------------------------------------------------------------
// Writing

class IniEscrita {
public:
    // Writes one key. Sections and keys are matched case-insensitively by linear search, and a new
    // section or key is appended, so output order is first-write order. Writing an existing key
    // replaces its value in place, which is how vTroco gets added to a pag section already
    // written.
    void w(const QString& secao, const QString& chave, const QString& valor) {
        Secao* s = nullptr;
        for (Secao& x : m_secoes)
            if (x.nome.compare(secao, Qt::CaseInsensitive) == 0) s = &x;
        if (!s) {
            m_secoes.push_back({secao, {}});
            s = &m_secoes.back();
        }
        for (auto& kv : s->chaves)
            if (kv.first.compare(chave, Qt::CaseInsensitive) == 0) {
                kv.second = valor;
                return;
            }
        s->chaves.emplace_back(chave, valor);
    }
    void w(const QString& secao, const char* chave, const QString& valor) { w(secao, QString::fromLatin1(chave), valor); }
    // Numbers go through escreverDecimal, so the output uses comma decimals, which lerDecimal
    // accepts.
    void d(const QString& secao, const char* chave, double v) { w(secao, chave, escreverDecimal(v)); }
    void d(const QString& secao, const char* chave, const zc::Money& v) { w(secao, chave, escreverDecimal(v)); }
    void i(const QString& secao, const char* chave, int v) { w(secao, chave, QString::number(v)); }
    // Returns the name of the most recently created section. It requires at least one section,
    // since back() on an empty vector is undefined.
    const QString& ultima() const { return m_secoes.back().nome; }
    bool vazia() const { return m_secoes.empty(); }

    // Renders each section as a [name] line followed by its key=value lines. Only values are
    // escaped; section and key names are written raw.
    QString texto() const {
        QStringList l;
        for (const Secao& s : m_secoes) {
            l << u'[' + s.nome + u']';
            for (const auto& [k, v] : s.chaves) l << k + u'=' + codificarValor(v);
        }
        // Lines are joined with CR LF and the text ends with one more, so the last key line is
        // terminated too.
        return l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    }

private:
    // A section with its keys in insertion order; a vector keeps the order that a hash would lose.
    struct Secao {
        QString nome;
        std::vector<std::pair<QString, QString>> chaves;
    };
    std::vector<Secao> m_secoes;
};

// A list longer than its numbers can hold would overwrite its first entries.
void checarLista(int quantidade, int largura, const char* lista) {
    // Example: 1000 products with width 3 exceed maximo(3) = 999 and throw before any text is
    // returned. The reader's loops also stop at 999.
    if (quantidade > maximo(largura))
        throw ERIRiNFeException(QStringLiteral("A lista %1 tem %2 entradas; o INI comporta no máximo %3.")
                                    .arg(QString::fromLatin1(lista))
                                    .arg(quantidade)
                                    .arg(maximo(largura)));
}

// Writes every address field under its XML key, empty ones included; lerEndereco tries these names
// first.
template <class End>
void escreverEndereco(IniEscrita& o, const QString& s, const End& e) {
    o.w(s, "xLgr", e.xLgr);
    o.w(s, "nro", e.nro);
    o.w(s, "xCpl", e.xCpl);
    o.w(s, "xBairro", e.xBairro);
    o.i(s, "cMun", e.cMun);
    o.w(s, "xMun", e.xMun);
    o.w(s, "UF", e.UF);
    o.i(s, "CEP", e.CEP);
    o.i(s, "cPais", e.cPais);
    o.w(s, "xPais", e.xPais);
    o.w(s, "Fone", e.fone);
}

template <class L>
void escreverLocal(IniEscrita& o, const QString& s, const L& l) {
    // A location without CNPJCPF is skipped, matching lerLocal, which ignores sections without
    // one.
    if (l.CNPJCPF.isEmpty()) return;
    o.w(s, "CNPJCPF", l.CNPJCPF);
    o.w(s, "xLgr", l.xLgr);
    o.w(s, "nro", l.nro);
    o.w(s, "xCpl", l.xCpl);
    o.w(s, "xBairro", l.xBairro);
    o.i(s, "cMun", l.cMun);
    o.w(s, "xMun", l.xMun);
    o.w(s, "UF", l.UF);
}

// Writes the infNFe, identification, references, emitter, Avulsa, recipient and location sections,
// using the long section names that the reader prefers.
void escreverCabecalho(IniEscrita& o, const TNFe& n) {
    QString s = QStringLiteral("infNFe");
    o.w(s, "ID", n.infNFe.ID);
    o.d(s, "Versao", n.infNFe.Versao);
    s = QStringLiteral("Identificacao");
    const TIde& i = n.Ide;
    o.i(s, "cUF", i.cUF);
    o.i(s, "cNF", i.cNF);
    o.w(s, "natOp", i.natOp);
    o.w(s, "indPag", IndicadorPagamentoToStr(i.indPag));
    o.i(s, "Modelo", i.modelo);
    o.i(s, "Serie", i.serie);
    o.i(s, "nNF", i.nNF);
    // Emission and departure times go through escreverDataHora with a two-digit year, while dhCont
    // below is written with a four-digit year.
    o.w(s, "dhEmi", escreverDataHora(i.dEmi));
    o.w(s, "dhSaiEnt", escreverDataHora(i.dSaiEnt));
    o.w(s, "tpNF", TipoNFeToStr(i.tpNF));
    o.w(s, "idDest", DestinoOperacaoToStr(i.idDest));
    o.i(s, "cMunFG", i.cMunFG);
    o.w(s, "tpAmb", TipoAmbienteToStr(i.tpAmb));
    o.w(s, "tpImp", TipoImpressaoToStr(i.tpImp));
    o.w(s, "tpemis", TipoEmissaoToStr(i.tpEmis));
    o.w(s, "finNFe", FinalidadeNFeToStr(i.finNFe));
    o.w(s, "indFinal", ConsumidorFinalToStr(i.indFinal));
    o.w(s, "indPres", PresencaCompradorToStr(i.indPres));
    o.w(s, "indIntermed", IndIntermedToStr(i.indIntermed));
    o.w(s, "procEmi", ProcessoEmissaoToStr(i.procEmi));
    o.w(s, "verProc", i.verProc);
    o.w(s, "dhCont", i.dhCont.isValid() ? i.dhCont.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString());
    o.w(s, "xJust", i.xJust);

    // Each list is checked against its index width before writing, so a list that is too long
    // throws instead of being written out.
    checarLista(i.NFref.Count(), 3, "NFref");
    for (int k = 0; k < i.NFref.Count(); ++k) {
        const TNFrefCollectionItem& r = i.NFref[k];
        s = QStringLiteral("NFRef") + numero(k + 1, 3);
        // The reference type is chosen by the first group with text, in the order NFe, NF, NFP,
        // CTe, ECF, and only that group's fields are written, with an explicit Tipo. For an NFe
        // reference, only refNFe is written when both keys are set. An entry with none of these
        // keys writes no section.
        if (!r.refNFe.trimmed().isEmpty() || !r.refNFeSig.trimmed().isEmpty()) {
            o.w(s, "Tipo", QStringLiteral("NFe"));
            if (!r.refNFe.isEmpty()) o.w(s, "refNFe", r.refNFe);
            else o.w(s, "refNFeSig", r.refNFeSig);
        } else if (!r.RefNF.CNPJ.trimmed().isEmpty()) {
            o.w(s, "Tipo", QStringLiteral("NF"));
            o.i(s, "cUF", r.RefNF.cUF);
            o.w(s, "AAMM", r.RefNF.AAMM);
            o.w(s, "CNPJ", r.RefNF.CNPJ);
            o.i(s, "Modelo", r.RefNF.modelo);
            o.i(s, "Serie", r.RefNF.serie);
            o.i(s, "nNF", r.RefNF.nNF);
        } else if (!r.RefNFP.CNPJCPF.trimmed().isEmpty()) {
            o.w(s, "Tipo", QStringLiteral("NFP"));
            o.i(s, "cUF", r.RefNFP.cUF);
            o.w(s, "AAMM", r.RefNFP.AAMM);
            o.w(s, "CNPJ", r.RefNFP.CNPJCPF);
            o.w(s, "IE", r.RefNFP.IE);
            o.w(s, "Modelo", r.RefNFP.modelo);
            o.i(s, "Serie", r.RefNFP.serie);
            o.i(s, "nNF", r.RefNFP.nNF);
        } else if (!r.refCTe.trimmed().isEmpty()) {
            o.w(s, "Tipo", QStringLiteral("CTe"));
            o.w(s, "refCTe", r.refCTe);
        } else if (!r.RefECF.nCOO.trimmed().isEmpty()) {
            o.w(s, "Tipo", QStringLiteral("ECF"));
            o.w(s, "mod", ECFModRefToStr(r.RefECF.modelo));
            o.w(s, "nECF", r.RefECF.nECF);
            o.w(s, "nCOO", r.RefECF.nCOO);
        }
    }

    s = QStringLiteral("Emitente");
    const TEmit& e = n.Emit;
    o.w(s, "CNPJCPF", e.CNPJCPF);
    o.w(s, "xNome", e.xNome);
    o.w(s, "xFant", e.xFant);
    o.w(s, "IE", e.IE);
    o.w(s, "IEST", e.IEST);
    o.w(s, "IM", e.IM);
    o.w(s, "CNAE", e.CNAE);
    o.w(s, "CRT", CRTToStr(e.CRT));
    escreverEndereco(o, s, e.EnderEmit);

    // The Avulsa block is written only when its CNPJ has text, the same condition under which
    // lerCabecalho reads it. idEstrangeiro is likewise omitted when empty.
    if (!n.Avulsa.CNPJ.isEmpty()) {
        s = QStringLiteral("Avulsa");
        const TAvulsa& a = n.Avulsa;
        o.w(s, "CNPJ", a.CNPJ);
        o.w(s, "xOrgao", a.xOrgao);
        o.w(s, "matr", a.matr);
        o.w(s, "xAgente", a.xAgente);
        o.w(s, "fone", a.fone);
        o.w(s, "UF", a.UF);
        o.w(s, "nDAR", a.nDAR);
        o.w(s, "dEmi", escreverData(a.dEmi));
        o.d(s, "vDAR", a.vDAR);
        o.w(s, "repEmi", a.repEmi);
        o.w(s, "dPag", escreverData(a.dPag));
    }

    s = QStringLiteral("Destinatario");
    const TDest& d = n.Dest;
    if (!d.idEstrangeiro.isEmpty()) o.w(s, "idEstrangeiro", d.idEstrangeiro);
    o.w(s, "CNPJCPF", d.CNPJCPF);
    o.w(s, "xNome", d.xNome);
    o.w(s, "indIEDest", IndIEDestToStr(d.indIEDest));
    o.w(s, "IE", d.IE);
    o.w(s, "ISUF", d.ISUF);
    o.w(s, "IM", d.IM);
    o.w(s, "Email", d.Email);
    escreverEndereco(o, s, d.EnderDest);
    escreverLocal(o, QStringLiteral("Retirada"), n.Retirada);
    escreverLocal(o, QStringLiteral("Entrega"), n.Entrega);
}

// Writes the whole ICMS group, zero amounts included. The CST and CSOSN keys are always present,
// which is what makes lerICMS pick the group up again.
void escreverICMS(IniEscrita& o, const QString& s, const TICMS& c) {
    o.w(s, "orig", OrigemMercadoriaToStr(c.orig));
    o.w(s, "CST", CSTIcmsToStr(c.CST));
    o.w(s, "CSOSN", CSOSNIcmsToStr(c.CSOSN));
    o.w(s, "modBC", DeterminacaoBaseIcmsToStr(c.modBC));
    o.d(s, "pRedBC", c.pRedBC);
    o.w(s, "cBenefRBC", c.cBenefRBC);
    o.d(s, "vBC", c.vBC);
    o.d(s, "pICMS", c.pICMS);
    o.d(s, "vICMS", c.vICMS);
    o.d(s, "vBCFCP", c.vBCFCP);
    o.d(s, "pFCP", c.pFCP);
    o.d(s, "vFCP", c.vFCP);
    o.w(s, "modBCST", DeterminacaoBaseIcmsSTToStr(c.modBCST));
    o.d(s, "pMVAST", c.pMVAST);
    o.d(s, "pRedBCST", c.pRedBCST);
    o.d(s, "vBCST", c.vBCST);
    o.d(s, "pICMSST", c.pICMSST);
    o.d(s, "vICMSST", c.vICMSST);
    o.d(s, "vBCFCPST", c.vBCFCPST);
    o.d(s, "pFCPST", c.pFCPST);
    o.d(s, "vFCPST", c.vFCPST);
    o.w(s, "UFST", c.UFST);
    o.d(s, "pBCOp", c.pBCOp);
    o.d(s, "vBCSTRet", c.vBCSTRet);
    o.d(s, "pST", c.pST);
    o.d(s, "vICMSSTRet", c.vICMSSTRet);
    o.d(s, "vBCFCPSTRet", c.vBCFCPSTRet);
    o.d(s, "pFCPSTRet", c.pFCPSTRet);
    o.d(s, "vFCPSTRet", c.vFCPSTRet);
    o.w(s, "motDesICMS", MotivoDesoneracaoICMSToStr(c.motDesICMS));
    o.d(s, "pCredSN", c.pCredSN);
    o.d(s, "vCredICMSSN", c.vCredICMSSN);
    o.d(s, "vBCSTDest", c.vBCSTDest);
    o.d(s, "vICMSSTDest", c.vICMSSTDest);
    o.d(s, "vICMSDeson", c.vICMSDeson);
    o.d(s, "vICMSOp", c.vICMSOp);
    o.d(s, "pDif", c.pDif);
    o.d(s, "vICMSDif", c.vICMSDif);
    o.d(s, "pRedBCEfet", c.pRedBCEfet);
    o.d(s, "vBCEfet", c.vBCEfet);
    o.d(s, "pICMSEfet", c.pICMSEfet);
    o.d(s, "vICMSEfet", c.vICMSEfet);
    o.d(s, "vICMSSubstituto", c.vICMSSubstituto);
    o.d(s, "vICMSSTDeson", c.vICMSSTDeson);
    o.w(s, "motDesICMSST", MotivoDesoneracaoICMSToStr(c.motDesICMSST));
    o.d(s, "pFCPDif", c.pFCPDif);
    o.d(s, "vFCPDif", c.vFCPDif);
    o.d(s, "vFCPEfet", c.vFCPEfet);
    o.d(s, "adRemICMS", c.adRemICMS);
    o.d(s, "vICMSMono", c.vICMSMono);
    o.d(s, "adRemICMSReten", c.adRemICMSReten);
    o.d(s, "vICMSMonoReten", c.vICMSMonoReten);
    o.d(s, "vICMSMonoDif", c.vICMSMonoDif);
    o.d(s, "adRemICMSRet", c.adRemICMSRet);
    o.d(s, "vICMSMonoRet", c.vICMSMonoRet);
    o.d(s, "qBCMono", c.qBCMono);
    o.d(s, "qBCMonoReten", c.qBCMonoReten);
    o.d(s, "pRedAdRem", c.pRedAdRem);
    o.w(s, "motRedAdRem", MotRedAdRemToStr(c.motRedAdRem));
    o.d(s, "qBCMonoRet", c.qBCMonoRet);
    o.d(s, "vICMSMonoOp", c.vICMSMonoOp);
    o.w(s, "indDeduzDeson", IndicadorExToStr(c.indDeduzDeson));
}

// Writes item idx as Produto<nnn>, where nnn is idx + 1 rather than the stored nItem, so items are
// renumbered from 1 in note order. All sub-sections of the item carry the same nnn.
void escreverItem(IniEscrita& o, const TNFe& n, int idx) {
    const TDetCollectionItem& d = n.Det[idx];
    const TProd& p = d.Prod;
    const QString nnn = numero(idx + 1, 3);
    QString s = QStringLiteral("Produto") + nnn;
    o.i(s, "nItem", p.nItem);
    o.w(s, "infAdProd", d.infAdProd);
    o.w(s, "cProd", p.cProd);
    o.w(s, "cEAN", p.cEAN);
    o.w(s, "cBarra", p.cBarra);
    o.w(s, "xProd", p.xProd);
    o.w(s, "NCM", p.NCM);
    o.w(s, "CEST", p.CEST);
    o.w(s, "indEscala", IndEscalaToStr(p.indEscala));
    o.w(s, "CNPJFab", p.CNPJFab);
    o.w(s, "cBenef", p.cBenef);
    o.w(s, "EXTIPI", p.EXTIPI);
    o.w(s, "CFOP", p.CFOP);
    o.w(s, "uCom", p.uCom);
    o.d(s, "qCom", p.qCom);
    o.d(s, "vUnCom", p.vUnCom);
    o.d(s, "vProd", p.vProd);
    o.w(s, "cEANTrib", p.cEANTrib);
    o.w(s, "cBarraTrib", p.cBarraTrib);
    o.w(s, "uTrib", p.uTrib);
    o.d(s, "qTrib", p.qTrib);
    o.d(s, "vUnTrib", p.vUnTrib);
    o.d(s, "vFrete", p.vFrete);
    o.d(s, "vSeg", p.vSeg);
    o.d(s, "vDesc", p.vDesc);
    o.d(s, "vOutro", p.vOutro);
    o.w(s, "IndTot", IndicadorTotalToStr(p.IndTot));
    o.w(s, "xPed", p.xPed);
    o.w(s, "nItemPed", p.nItemPed);
    o.w(s, "nFCI", p.nFCI);
    o.w(s, "nRECOPI", p.nRECOPI);
    o.d(s, "pDevol", d.pDevol);
    o.d(s, "vIPIDevol", d.vIPIDevol);
    o.d(s, "vTotTrib", d.Imposto.vTotTrib);

    checarLista(p.NVE.Count(), 3, "NVE");
    // NVE, rastro and DI stop writing at the first entry with an empty key field, because the
    // reader would stop there too and never reach the later entries.
    for (int k = 0; k < p.NVE.Count() && !p.NVE[k].NVE.isEmpty(); ++k) o.w(QStringLiteral("NVE") + nnn + numero(k + 1, 3), "NVE", p.NVE[k].NVE);
    checarLista(p.rastro.Count(), 3, "rastro");
    for (int k = 0; k < p.rastro.Count() && !p.rastro[k].nLote.isEmpty(); ++k) {
        const TRastroCollectionItem& r = p.rastro[k];
        s = QStringLiteral("Rastro") + nnn + numero(k + 1, 3);
        o.w(s, "nLote", r.nLote);
        o.d(s, "qLote", r.qLote);
        o.w(s, "dFab", escreverDataHora(r.dFab));
        o.w(s, "dVal", escreverDataHora(r.dVal));
        o.w(s, "cAgreg", r.cAgreg);
    }
    checarLista(p.DI.Count(), 3, "DI");
    for (int k = 0; k < p.DI.Count() && !p.DI[k].nDi.isEmpty(); ++k) {
        const TDICollectionItem& di = p.DI[k];
        s = QStringLiteral("DI") + nnn + numero(k + 1, 3);
        o.w(s, "nDi", di.nDi);
        o.w(s, "dDi", escreverData(di.dDi));
        o.w(s, "xLocDesemb", di.xLocDesemb);
        o.w(s, "UFDesemb", di.UFDesemb);
        o.w(s, "dDesemb", escreverData(di.dDesemb));
        o.w(s, "cExportador", di.cExportador);
        o.w(s, "tpViaTransp", TipoViaTranspToStr(di.tpViaTransp));
        // vAFRMM is written only for maritime transport, and the third-party CNPJ and UF only when
        // tpIntermedio is not tiContaPropria.
        if (di.tpViaTransp == tvMaritima) o.d(s, "vAFRMM", di.vAFRMM);
        o.w(s, "tpIntermedio", TipoIntermedioToStr(di.tpIntermedio));
        if (di.tpIntermedio != tiContaPropria) {
            o.w(s, "CNPJ", di.CNPJ);
            o.w(s, "UFTerceiro", di.UFTerceiro);
        }
        checarLista(di.adi.Count(), 3, "adi");
        for (int a = 0; a < di.adi.Count(); ++a) {
            const TAdiCollectionItem& ad = di.adi[a];
            const QString sa = QStringLiteral("LADI") + nnn + numero(k + 1, 3) + numero(a + 1, 3);
            o.i(sa, "nAdicao", ad.nAdicao);
            o.i(sa, "nSeqAdi", ad.nSeqAdi);
            o.w(sa, "cFabricante", ad.cFabricante);
            o.d(sa, "vDescDI", ad.vDescDI);
            o.w(sa, "nDraw", ad.nDraw);
        }
    }
    checarLista(p.detExport.Count(), 3, "detExport");
    for (int k = 0; k < p.detExport.Count(); ++k) {
        const TdetExportCollectionItem& e = p.detExport[k];
        // Export details without nDraw are skipped. Their index is still consumed, so section
        // numbers follow the list position.
        if (e.nDraw.isEmpty()) continue;
        s = QStringLiteral("detExport") + nnn + numero(k + 1, 3);
        o.w(s, "nDraw", e.nDraw);
        o.w(s, "nRe", e.nRE);
        o.w(s, "chNFe", e.chNFe);
        o.d(s, "qExport", e.qExport);
    }
    // The returns group is written only with a positive percentage; pDevol and vIPIDevol also
    // appear in the product section.
    if (d.pDevol > zc::Money()) {
        s = QStringLiteral("impostoDevol") + nnn;
        o.d(s, "pDevol", d.pDevol);
        o.d(s, "vIPIDevol", d.vIPIDevol);
    }
    if (!p.veicProd.chassi.isEmpty()) {
        const TveicProd& v = p.veicProd;
        s = QStringLiteral("Veiculo") + nnn;
        o.w(s, "tpOP", TipoOperacaoToStr(v.tpOP));
        o.w(s, "Chassi", v.chassi);
        o.w(s, "cCor", v.cCor);
        o.w(s, "xCor", v.xCor);
        o.w(s, "pot", v.pot);
        o.w(s, "Cilin", v.Cilin);
        o.w(s, "pesoL", v.pesoL);
        o.w(s, "pesoB", v.pesoB);
        o.w(s, "nSerie", v.nSerie);
        o.w(s, "tpComb", v.tpComb);
        o.w(s, "nMotor", v.nMotor);
        o.w(s, "CMT", v.CMT);
        o.w(s, "dist", v.dist);
        o.i(s, "anoMod", v.anoMod);
        o.i(s, "anoFab", v.anoFab);
        o.w(s, "tpPint", v.tpPint);
        o.i(s, "tpVeic", v.tpVeic);
        o.i(s, "espVeic", v.espVeic);
        o.w(s, "VIN", v.VIN);
        o.w(s, "condVeic", CondicaoVeiculoToStr(v.condVeic));
        o.w(s, "cMod", v.cMod);
        o.w(s, "cCorDENATRAN", v.cCorDENATRAN);
        o.i(s, "lota", v.lota);
        o.i(s, "tpRest", v.tpRest);
    }
    checarLista(p.med.Count(), 3, "med");
    for (int k = 0; k < p.med.Count(); ++k) {
        const TmedCollectionItem& m = p.med[k];
        s = QStringLiteral("Medicamento") + nnn + numero(k + 1, 3);
        // From layout version 4 on, a medicine entry carries cProdANVISA and the exemption reason;
        // earlier versions write the lot, quantity and dates instead. vPMC is written in both
        // cases.
        if (n.infNFe.Versao >= 4) {
            o.w(s, "cProdANVISA", m.cProdANVISA);
            o.w(s, "xMotivoIsencao", m.xMotivoIsencao);
        } else {
            o.w(s, "nLote", m.nLote);
            o.d(s, "qLote", m.qLote);
            o.w(s, "dFab", escreverData(m.dFab));
            o.w(s, "dVal", escreverData(m.dVal));
        }
        o.d(s, "vPMC", m.vPMC);
    }
    checarLista(p.arma.Count(), 3, "arma");
    for (int k = 0; k < p.arma.Count(); ++k) {
        const TarmaCollectionItem& a = p.arma[k];
        s = QStringLiteral("Arma") + nnn + numero(k + 1, 3);
        o.w(s, "tpArma", TipoArmaToStr(a.tpArma));
        o.w(s, "nSerie", a.nSerie);
        o.w(s, "nCano", a.nCano);
        o.w(s, "descr", a.descr);
    }
    // Fuel data is written only when cProdANP is positive. The reader only checks that cProdANP
    // has text, which a written positive number satisfies.
    if (p.comb.cProdANP > 0) {
        const TComb& c = p.comb;
        s = QStringLiteral("Combustivel") + nnn;
        o.i(s, "cProdANP", c.cProdANP);
        o.d(s, "pMixGN", c.pMixGN);
        o.w(s, "descANP", c.descANP);
        o.d(s, "pGLP", c.pGLP);
        o.d(s, "pGNn", c.pGNn);
        o.d(s, "pGNi", c.pGNi);
        o.d(s, "vPart", c.vPart);
        o.w(s, "CODIF", c.CODIF);
        o.d(s, "qTemp", c.qTemp);
        o.w(s, "UFCons", c.UFcons);
        o.d(s, "pBio", c.pBio);
        checarLista(c.origComb.Count(), 2, "origComb");
        for (int k = 0; k < c.origComb.Count(); ++k) {
            const QString so = QStringLiteral("origComb") + nnn + numero(k + 1, 2);
            o.w(so, "indImport", IndImportToStr(c.origComb[k].indImport));
            o.i(so, "cUFOrig", c.origComb[k].cUFOrig);
            o.d(so, "pOrig", c.origComb[k].pOrig);
        }
        s = QStringLiteral("CIDE") + nnn;
        o.d(s, "qBCprod", c.CIDE.qBCProd);
        o.d(s, "vAliqProd", c.CIDE.vAliqProd);
        o.d(s, "vCIDE", c.CIDE.vCIDE);
        s = QStringLiteral("encerrante") + nnn;
        o.i(s, "nBico", c.encerrante.nBico);
        o.i(s, "nBomba", c.encerrante.nBomba);
        o.i(s, "nTanque", c.encerrante.nTanque);
        o.d(s, "vEncIni", c.encerrante.vEncIni);
        o.d(s, "vEncFin", c.encerrante.vEncFin);
        s = QStringLiteral("ICMSComb") + nnn;
        o.d(s, "vBCICMS", c.ICMS.vBCICMS);
        o.d(s, "vICMS", c.ICMS.vICMS);
        o.d(s, "vBCICMSST", c.ICMS.vBCICMSST);
        o.d(s, "vICMSST", c.ICMS.vICMSST);
        if (c.ICMSInter.vBCICMSSTDest > zc::Money()) {
            s = QStringLiteral("ICMSInter") + nnn;
            o.d(s, "vBCICMSSTDest", c.ICMSInter.vBCICMSSTDest);
            o.d(s, "vICMSSTDest", c.ICMSInter.vICMSSTDest);
        }
        if (c.ICMSCons.vBCICMSSTCons > zc::Money()) {
            s = QStringLiteral("ICMSCons") + nnn;
            o.d(s, "vBCICMSSTCons", c.ICMSCons.vBCICMSSTCons);
            o.d(s, "vICMSSTCons", c.ICMSCons.vICMSSTCons);
            o.w(s, "UFCons", c.ICMSCons.UFcons);
        }
    }
    // Presumed credits use a one-digit index, so more than 9 per item throws.
    checarLista(p.CredPresumido.Count(), 1, "gCred");
    for (int k = 0; k < p.CredPresumido.Count(); ++k) {
        const TCredPresumidoCollectionItem& c = p.CredPresumido[k];
        s = QStringLiteral("gCred") + nnn + numero(k + 1, 1);
        o.w(s, "cCredPresumido", c.cCredPresumido);
        o.d(s, "pCredPresumido", c.pCredPresumido);
        o.d(s, "vCredPresumido", c.vCredPresumido);
    }
    const TImposto& im = d.Imposto;
    escreverICMS(o, QStringLiteral("ICMS") + nnn, im.ICMS);
    // The destination-state ICMS group is always written, even with zero values. lerItem reads it
    // back only when vBCUFDest has text, and a written 0 counts as text.
    s = QStringLiteral("ICMSUFDEST") + nnn;
    o.d(s, "vBCUFDest", im.ICMSUFDest.vBCUFDest);
    o.d(s, "vBCFCPUFDest", im.ICMSUFDest.vBCFCPUFDest);
    o.d(s, "pICMSUFDest", im.ICMSUFDest.pICMSUFDest);
    o.d(s, "pICMSInter", im.ICMSUFDest.pICMSInter);
    o.d(s, "pICMSInterPart", im.ICMSUFDest.pICMSInterPart);
    o.d(s, "vICMSUFDest", im.ICMSUFDest.vICMSUFDest);
    o.d(s, "vICMSUFRemet", im.ICMSUFDest.vICMSUFRemet);
    o.d(s, "pFCPUFDest", im.ICMSUFDest.pFCPUFDest);
    o.d(s, "vFCPUFDest", im.ICMSUFDest.vFCPUFDest);
    // IPI is written only when cEnq has text, whereas lerItem looks for CST to decide whether the
    // group exists.
    if (!im.IPI.cEnq.isEmpty()) {
        const TIPI& i = im.IPI;
        s = QStringLiteral("IPI") + nnn;
        o.w(s, "CST", CstIpiToStr(i.CST));
        o.w(s, "cEnq", i.cEnq);
        o.w(s, "clEnq", i.clEnq);
        o.w(s, "CNPJProd", i.CNPJProd);
        o.w(s, "cSelo", i.cSelo);
        o.i(s, "qSelo", i.qSelo);
        o.d(s, "vBC", i.vBC);
        o.d(s, "qUnid", i.qUnid);
        o.d(s, "vUnid", i.vUnid);
        o.d(s, "pIPI", i.pIPI);
        o.d(s, "vIPI", i.vIPI);
    }
    if (im.II.vBc > zc::Money()) {
        s = QStringLiteral("II") + nnn;
        o.d(s, "vBc", im.II.vBc);
        o.d(s, "vDespAdu", im.II.vDespAdu);
        o.d(s, "vII", im.II.vII);
        o.d(s, "vIOF", im.II.vIOF);
    }
    // PIS and COFINS: the keys the code uses.
    const auto pisCofins = [&o](const QString& sec, const QString& cst, const zc::Money& vBC, const char* chaveAliq, const zc::Money& aliq,
                                double qBCProd, const zc::Money& vAliqProd, const char* chaveValor, const zc::Money& valor) {
        o.w(sec, "CST", cst);
        // Which amounts are written follows the CST: 01 and 02 write base and rate, 03 writes
        // quantity and unit value, 99 writes both, and each of those four also writes the tax
        // value. Any other CST writes the CST alone. Example: CST 03 yields CST, qBCProd,
        // vAliqProd and the value key.
        const bool ad = cst == QLatin1String("01") || cst == QLatin1String("02");
        const bool qt = cst == QLatin1String("03");
        const bool outros = cst == QLatin1String("99");
        if (ad || outros) {
            o.d(sec, "vBC", vBC);
            o.d(sec, chaveAliq, aliq);
        }
        if (qt || outros) {
            o.d(sec, "qBCProd", qBCProd);
            o.d(sec, "vAliqProd", vAliqProd);
        }
        if (ad || qt || outros) o.d(sec, chaveValor, valor);
    };
    pisCofins(QStringLiteral("PIS") + nnn, CstPisToStr(im.PIS.CST), im.PIS.vBC, "pPIS", im.PIS.pPIS, im.PIS.qBCProd, im.PIS.vAliqProd,
              "vPIS", im.PIS.vPIS);
    // The PISST, COFINSST and ISSQN groups are written only when their base is positive.
    if (im.PISST.vBc > zc::Money()) {
        s = QStringLiteral("PISST") + nnn;
        o.d(s, "vBc", im.PISST.vBc);
        o.d(s, "pPis", im.PISST.pPis);
        o.d(s, "qBCProd", im.PISST.qBCProd);
        o.d(s, "vAliqProd", im.PISST.vAliqProd);
        o.d(s, "vPIS", im.PISST.vPIS);
        o.w(s, "indSomaPISST", IndSomaPISSTToStr(im.PISST.indSomaPISST));
    }
    pisCofins(QStringLiteral("COFINS") + nnn, CstCofinsToStr(im.COFINS.CST), im.COFINS.vBC, "pCOFINS", im.COFINS.pCOFINS,
              im.COFINS.qBCProd, im.COFINS.vAliqProd, "vCOFINS", im.COFINS.vCOFINS);
    if (im.COFINSST.vBC > zc::Money()) {
        s = QStringLiteral("COFINSST") + nnn;
        o.d(s, "vBC", im.COFINSST.vBC);
        o.d(s, "pCOFINS", im.COFINSST.pCOFINS);
        o.d(s, "qBCProd", im.COFINSST.qBCProd);
        o.d(s, "vAliqProd", im.COFINSST.vAliqProd);
        o.d(s, "vCOFINS", im.COFINSST.vCOFINS);
        o.w(s, "indSomaCOFINSST", IndSomaCOFINSSTToStr(im.COFINSST.indSomaCOFINSST));
    }
    if (im.ISSQN.vBC > zc::Money()) {
        const TISSQN& i = im.ISSQN;
        s = QStringLiteral("ISSQN") + nnn;
        o.d(s, "vBC", i.vBC);
        o.d(s, "vAliq", i.vAliq);
        o.d(s, "vISSQN", i.vISSQN);
        o.i(s, "cMunFG", i.cMunFG);
        o.w(s, "cListServ", i.cListServ);
        o.w(s, "cSitTrib", ISSQNcSitTribToStr(i.cSitTrib));
        o.d(s, "vDeducao", i.vDeducao);
        o.d(s, "vOutro", i.vOutro);
        o.d(s, "vDescIncond", i.vDescIncond);
        o.d(s, "vDescCond", i.vDescCond);
        o.d(s, "vISSRet", i.vISSRet);
        o.w(s, "indISS", IndISSToStr(i.indISS));
        o.w(s, "cServico", i.cServico);
        o.i(s, "cMun", i.cMun);
        o.i(s, "cPais", i.cPais);
        o.w(s, "nProcesso", i.nProcesso);
        o.w(s, "indIncentivo", IndIncentivoToStr(i.indIncentivo));
    }
    // Per-item observations are written only when their text is non-empty.
    if (!d.obsCont.xTexto.isEmpty()) {
        s = QStringLiteral("obsContItem") + nnn;
        o.w(s, "xCampo", d.obsCont.xCampo);
        o.w(s, "xTexto", d.obsCont.xTexto);
    }
    if (!d.obsFisco.xTexto.isEmpty()) {
        s = QStringLiteral("obsFiscoItem") + nnn;
        o.w(s, "xCampo", d.obsFisco.xCampo);
        o.w(s, "xTexto", d.obsFisco.xTexto);
    }
}

// Writes the fixed closing sections unconditionally and the lists after their width checks. vTroco
// goes into the last payment section, and procNFe is written last.
void escreverFechamento(IniEscrita& o, const TNFe& n) {
    QString s = QStringLiteral("Total");
    const TICMSTot& t = n.Total.ICMSTot;
    o.d(s, "vBC", t.vBC);
    o.d(s, "vICMS", t.vICMS);
    o.d(s, "vICMSDeson", t.vICMSDeson);
    o.d(s, "vFCP", t.vFCP);
    o.d(s, "vICMSUFDest", t.vICMSUFDest);
    o.d(s, "vICMSUFRemet", t.vICMSUFRemet);
    o.d(s, "vFCPUFDest", t.vFCPUFDest);
    o.d(s, "vBCST", t.vBCST);
    o.d(s, "vST", t.vST);
    o.d(s, "vFCPST", t.vFCPST);
    o.d(s, "vFCPSTRet", t.vFCPSTRet);
    o.d(s, "qBCMono", t.qBCMono);
    o.d(s, "vICMSMono", t.vICMSMono);
    o.d(s, "qBCMonoReten", t.qBCMonoReten);
    o.d(s, "vICMSMonoReten", t.vICMSMonoReten);
    o.d(s, "qBCMonoRet", t.qBCMonoRet);
    o.d(s, "vICMSMonoRet", t.vICMSMonoRet);
    o.d(s, "vProd", t.vProd);
    o.d(s, "vFrete", t.vFrete);
    o.d(s, "vSeg", t.vSeg);
    o.d(s, "vDesc", t.vDesc);
    o.d(s, "vII", t.vII);
    o.d(s, "vIPI", t.vIPI);
    o.d(s, "vIPIDevol", t.vIPIDevol);
    o.d(s, "vPIS", t.vPIS);
    o.d(s, "vCOFINS", t.vCOFINS);
    o.d(s, "vOutro", t.vOutro);
    o.d(s, "vNF", t.vNF);
    o.d(s, "vTotTrib", t.vTotTrib);
    s = QStringLiteral("ISSQNtot");
    const TISSQNtot& is = n.Total.ISSQNtot;
    o.d(s, "vServ", is.vServ);
    o.d(s, "vBC", is.vBC);
    o.d(s, "vISS", is.vISS);
    o.d(s, "vPIS", is.vPIS);
    o.d(s, "vCOFINS", is.vCOFINS);
    o.w(s, "dCompet", escreverDataHora(is.dCompet));
    o.d(s, "vDeducao", is.vDeducao);
    o.d(s, "vOutro", is.vOutro);
    o.d(s, "vDescIncond", is.vDescIncond);
    o.d(s, "vDescCond", is.vDescCond);
    o.d(s, "vISSRet", is.vISSRet);
    o.w(s, "cRegTrib", RegTribISSQNToStr(is.cRegTrib));
    s = QStringLiteral("retTrib");
    const TretTrib& r = n.Total.retTrib;
    o.d(s, "vRetPIS", r.vRetPIS);
    o.d(s, "vRetCOFINS", r.vRetCOFINS);
    o.d(s, "vRetCSLL", r.vRetCSLL);
    o.d(s, "vBCIRRF", r.vBCIRRF);
    o.d(s, "vIRRF", r.vIRRF);
    o.d(s, "vBCRetPrev", r.vBCRetPrev);
    o.d(s, "vRetPrev", r.vRetPrev);

    s = QStringLiteral("Transportador");
    const TTransp& tr = n.Transp;
    o.w(s, "modFrete", ModalidadeFreteToStr(tr.modFrete));
    o.w(s, "CNPJCPF", tr.Transporta.CNPJCPF);
    o.w(s, "xNome", tr.Transporta.xNome);
    o.w(s, "IE", tr.Transporta.IE);
    o.w(s, "xEnder", tr.Transporta.xEnder);
    o.w(s, "xMun", tr.Transporta.xMun);
    o.w(s, "UF", tr.Transporta.UF);
    o.d(s, "vServ", tr.retTransp.vServ);
    o.d(s, "vBCRet", tr.retTransp.vBCRet);
    o.d(s, "pICMSRet", tr.retTransp.pICMSRet);
    o.d(s, "vICMSRet", tr.retTransp.vICMSRet);
    o.w(s, "CFOP", tr.retTransp.CFOP);
    o.i(s, "cMunFG", tr.retTransp.cMunFG);
    o.w(s, "Placa", tr.veicTransp.placa);
    o.w(s, "UFPlaca", tr.veicTransp.UF);
    o.w(s, "RNTC", tr.veicTransp.RNTC);
    o.w(s, "vagao", tr.vagao);
    o.w(s, "balsa", tr.balsa);

    // Authorised readers are written with two-digit numbers, the form the reader tries after the
    // three-digit one, which limits the list to 99 entries.
    checarLista(n.autXML.Count(), 2, "autXML");
    for (int k = 0; k < n.autXML.Count(); ++k) o.w(QStringLiteral("autXML") + numero(k + 1, 2), "CNPJCPF", n.autXML[k].CNPJCPF);
    checarLista(tr.Reboque.Count(), 3, "Reboque");
    for (int k = 0; k < tr.Reboque.Count(); ++k) {
        s = QStringLiteral("Reboque") + numero(k + 1, 3);
        o.w(s, "placa", tr.Reboque[k].placa);
        o.w(s, "UF", tr.Reboque[k].UF);
        o.w(s, "RNTC", tr.Reboque[k].RNTC);
    }
    checarLista(tr.Vol.Count(), 3, "Volume");
    for (int k = 0; k < tr.Vol.Count(); ++k) {
        const TVolCollectionItem& v = tr.Vol[k];
        s = QStringLiteral("Volume") + numero(k + 1, 3);
        o.i(s, "qVol", v.qVol);
        o.w(s, "esp", v.esp);
        o.w(s, "marca", v.marca);
        o.w(s, "nVol", v.nVol);
        o.d(s, "pesoL", v.pesoL);
        o.d(s, "pesoB", v.pesoB);
        checarLista(v.Lacres.Count(), 3, "Lacre");
        // Seal sections combine the volume and seal numbers, e.g. volume 2, seal 1 becomes
        // Lacre002001.
        for (int m = 0; m < v.Lacres.Count(); ++m)
            o.w(QStringLiteral("Lacre") + numero(k + 1, 3) + numero(m + 1, 3), "nLacre", v.Lacres[m].nLacre);
    }
    s = QStringLiteral("Fatura");
    o.w(s, "nFat", n.Cobr.Fat.nFat);
    o.d(s, "vOrig", n.Cobr.Fat.vOrig);
    o.d(s, "vDesc", n.Cobr.Fat.vDesc);
    o.d(s, "vLiq", n.Cobr.Fat.vLiq);
    checarLista(n.Cobr.Dup.Count(), 3, "Duplicata");
    for (int k = 0; k < n.Cobr.Dup.Count(); ++k) {
        s = QStringLiteral("Duplicata") + numero(k + 1, 3);
        o.w(s, "nDup", n.Cobr.Dup[k].nDup);
        o.w(s, "dVenc", escreverData(n.Cobr.Dup[k].dVenc));
        o.d(s, "vDup", n.Cobr.Dup[k].vDup);
    }
    checarLista(n.pag.Count(), 3, "pag");
    for (int k = 0; k < n.pag.Count(); ++k) {
        const TpagCollectionItem& p = n.pag[k];
        s = QStringLiteral("pag") + numero(k + 1, 3);
        o.w(s, "tPag", FormaPagamentoToStr(p.tPag));
        o.w(s, "xPag", p.xPag);
        o.d(s, "vPag", p.vPag);
        o.w(s, "dPag", escreverData(p.dPag));
        o.w(s, "CNPJPag", p.CNPJPag);
        o.w(s, "UFPag", p.UFPag);
        o.w(s, "indPag", IndicadorPagamentoToStr(p.indPag));
        o.w(s, "tpIntegra", TpIntegraToStr(p.tpIntegra));
        o.w(s, "CNPJ", p.CNPJ);
        o.w(s, "tBand", BandeiraCartaoToStr(p.tBand));
        o.w(s, "cAut", p.cAut);
        o.w(s, "CNPJReceb", p.CNPJReceb);
        o.w(s, "idTermPag", p.idTermPag);
    }
    // The change belongs to the payment list: written once, in the last payment section (a note
    // without payments has nowhere the reader would look for it).
    if (n.pag.Count() > 0) o.d(QStringLiteral("pag") + numero(n.pag.Count(), 3), "vTroco", n.pag.vTroco);

    s = QStringLiteral("infIntermed");
    o.w(s, "CNPJ", n.infIntermed.CNPJ);
    o.w(s, "idCadIntTran", n.infIntermed.idCadIntTran);
    s = QStringLiteral("DadosAdicionais");
    o.w(s, "infAdFisco", n.InfAdic.infAdFisco);
    o.w(s, "infCpl", n.InfAdic.infCpl);
    checarLista(n.InfAdic.obsCont.Count(), 3, "obsCont");
    for (int k = 0; k < n.InfAdic.obsCont.Count(); ++k) {
        s = QStringLiteral("InfAdic") + numero(k + 1, 3);
        o.w(s, "xCampo", n.InfAdic.obsCont[k].xCampo);
        o.w(s, "xTexto", n.InfAdic.obsCont[k].xTexto);
    }
    checarLista(n.InfAdic.obsFisco.Count(), 3, "obsFisco");
    for (int k = 0; k < n.InfAdic.obsFisco.Count(); ++k) {
        s = QStringLiteral("ObsFisco") + numero(k + 1, 3);
        o.w(s, "xCampo", n.InfAdic.obsFisco[k].xCampo);
        o.w(s, "xTexto", n.InfAdic.obsFisco[k].xTexto);
    }
    checarLista(n.InfAdic.procRef.Count(), 3, "procRef");
    for (int k = 0; k < n.InfAdic.procRef.Count(); ++k) {
        s = QStringLiteral("procRef") + numero(k + 1, 3);
        o.w(s, "nProc", n.InfAdic.procRef[k].nProc);
        o.w(s, "indProc", IndicadorProcessoToStr(n.InfAdic.procRef[k].indProc));
        o.w(s, "tpAto", TpAtoToStr(n.InfAdic.procRef[k].tpAto));
    }
    // Export data is written when either UF has text; purchase data only when xNEmp has text.
    if (!n.exporta.UFembarq.isEmpty() || !n.exporta.UFSaidaPais.isEmpty()) {
        s = QStringLiteral("Exporta");
        o.w(s, "UFembarq", n.exporta.UFembarq);
        o.w(s, "xLocEmbarq", n.exporta.xLocEmbarq);
        o.w(s, "UFSaidaPais", n.exporta.UFSaidaPais);
        o.w(s, "xLocExporta", n.exporta.xLocExporta);
        o.w(s, "xLocDespacho", n.exporta.xLocDespacho);
    }
    if (!n.compra.xNEmp.isEmpty()) {
        s = QStringLiteral("Compra");
        o.w(s, "xNEmp", n.compra.xNEmp);
        o.w(s, "xPed", n.compra.xPed);
        o.w(s, "xCont", n.compra.xCont);
    }
    s = QStringLiteral("cana");
    const TCana& c = n.cana;
    o.w(s, "safra", c.safra);
    o.w(s, "ref", c.ref);
    o.d(s, "qTotMes", c.qTotMes);
    o.d(s, "qTotAnt", c.qTotAnt);
    o.d(s, "qTotGer", c.qTotGer);
    o.d(s, "vFor", c.vFor);
    o.d(s, "vTotDed", c.vTotDed);
    o.d(s, "vLiqFor", c.vLiqFor);
    checarLista(c.fordia.Count(), 3, "forDia");
    for (int k = 0; k < c.fordia.Count(); ++k) {
        s = QStringLiteral("forDia") + numero(k + 1, 3);
        o.i(s, "dia", c.fordia[k].dia);
        o.d(s, "qtde", c.fordia[k].qtde);
    }
    checarLista(c.deduc.Count(), 3, "deduc");
    for (int k = 0; k < c.deduc.Count(); ++k) {
        s = QStringLiteral("deduc") + numero(k + 1, 3);
        o.w(s, "xDed", c.deduc[k].xDed);
        o.d(s, "vDed", c.deduc[k].vDed);
    }
    s = QStringLiteral("infNFeSupl");
    o.w(s, "qrCode", n.infNFeSupl.qrCode);
    o.w(s, "urlChave", n.infNFeSupl.urlChave);
    s = QStringLiteral("infRespTec");
    o.w(s, "CNPJ", n.infRespTec.CNPJ);
    o.w(s, "xContato", n.infRespTec.xContato);
    o.w(s, "email", n.infRespTec.email);
    o.w(s, "fone", n.infRespTec.fone);
    // The protocol fields held in procNFe form the final section; the receipt time goes through
    // escreverDataHora.
    s = QStringLiteral("procNFe");
    const TProcNFe& pr = n.procNFe;
    o.w(s, "tpAmb", TipoAmbienteToStr(pr.tpAmb));
    o.w(s, "verAplic", pr.verAplic);
    o.w(s, "chNFe", pr.chNFe);
    o.w(s, "dhRecbto", escreverDataHora(pr.dhRecbto));
    o.w(s, "nProt", pr.nProt);
    o.w(s, "digVal", pr.digVal);
    o.i(s, "cStat", pr.cStat);
    o.w(s, "xMotivo", pr.xMotivo);
}

}  // namespace

// Accepts either INI text or a path to an INI file. Text containing [, ] and = is returned
// unchanged. Otherwise, an empty argument, one containing both < and >, or one over 254 characters
// is rejected before any file access. A path that is not an existing regular file, or that cannot
// be opened, also throws.
QString CarregarTextoIni(const QString& AIniString) {
    if (AIniString.contains(u'[') && AIniString.contains(u']') && AIniString.contains(u'=')) return AIniString;
    if (AIniString.isEmpty() || (AIniString.contains(u'<') && AIniString.contains(u'>')) || AIniString.size() > 254)
        throw ERIRiNFeException(QStringLiteral("String INI informada não é válida."));
    QFile f(AIniString);
    if (!QFileInfo(AIniString).isFile() || !f.open(QIODevice::ReadOnly))
        throw ERIRiNFeException(QStringLiteral("Arquivo: %1 não encontrado.").arg(AIniString));
    const QByteArray bytes = f.readAll();
    // The byte-order mark names the encoding; without one, UTF-8 when it reads as such, else the
    // single-byte Windows code page older files were written in.
    if (auto enc = QStringConverter::encodingForData(bytes)) {
        QStringDecoder dec(*enc);
        return dec(bytes);
    }
    // Stateless decoding over the whole buffer sets hasError on any invalid sequence, so a file in
    // a single-byte code page falls through to the next decoder.
    QStringDecoder utf8(QStringConverter::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8(bytes);
    if (!utf8.hasError()) return texto;
    // Uses Windows-1252 when that codec is available; otherwise Latin-1, which decodes any byte
    // sequence.
    QStringDecoder cp("Windows-1252");
    return cp.isValid() ? QString(cp(bytes)) : QString::fromLatin1(bytes);
}

// Parses texto and fills nota. Because reading starts from a copy, fields the text does not
// mention may keep nota's previous values, and optional groups are replaced only when present. Any
// exception thrown while reading propagates with nota untouched.
void LerNFeIni(const QString& texto, TNFe& nota, const PadroesIniNFe& padroes) {
    const IniLeitura ini(texto);
    // Read into a copy: a value that cannot be read leaves the note as it was.
    TNFe n = nota;
    lerCabecalho(ini, n, padroes);
    // Items are read from Produto001 or det001 upward until the first number whose section has
    // neither Codigo nor cProd. A key that is present but empty still counts, since only the FIM
    // default ends the loop.
    for (int i = 1; i <= maximo(3); ++i) {
        const QString nnn = numero(i, 3);
        const QString sec = ini.escolher(QStringLiteral("Produto") + nnn, QStringLiteral("det") + nnn);
        if (ini.str(sec, {"Codigo", "cProd"}, kFim) == kFim) break;
        lerItem(ini, n, i, sec);
    }
    lerFechamento(ini, n);
    // The copy replaces nota only after every section has been read.
    nota = std::move(n);
}

// Serialises nota to INI text in the order header, items, closing. An ERIRiNFeException from a
// list over its width aborts the whole call, and no text is returned.
QString GerarNFeIniTexto(const TNFe& nota) {
    IniEscrita o;
    escreverCabecalho(o, nota);
    checarLista(nota.Det.Count(), 3, "Produto");
    for (int i = 0; i < nota.Det.Count(); ++i) escreverItem(o, nota, i);
    escreverFechamento(o, nota);
    return o.texto();
}

}  // namespace zc::fiscal::nfe
