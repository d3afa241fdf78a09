// Distribution of fiscal documents: request, reply (with the docZip unpacking) and the call.
#include "fiscal/nfe/DistribuicaoDFe.h"

#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/xml/AccessKey.h"
#include "fiscal/xml/DocumentValidators.h"
#include "fiscal/xml/EventTypes.h"
#include "fiscal/xml/NFeConversoes.h"
#include "fiscal/xml/SafeXml.h"
#include "fiscal/xml/XmlText.h"

#include <QFile>
#include <QtEndian>

#include <stdexcept>
#include <zlib.h>

namespace zc::fiscal::nfe {

using namespace zc::fiscal::xml;

namespace {

// Line separator for BuildErrorMessage, which puts its two parts on separate lines.
const QString kCRLF = QStringLiteral("\r\n");

// A sequence number as the request carries it: fifteen digits; a text that is no number gives 0.
QString NSU15(const QString& s)
{
    // The conversion fails on an empty or non-numeric text. Leading and trailing spaces are
    // trimmed first, so " 42 " still reads as 42.
    bool ok = false;
    const qulonglong v = s.trimmed().toULongLong(&ok);
    // Pads to a minimum width of 15 with zeros: "42" becomes "000000000000042" and "abc" becomes
    // fifteen zeros. The width is a minimum, so a longer number keeps all its digits.
    return QStringLiteral("%1").arg(ok ? v : 0, 15, 10, QLatin1Char('0'));
}

// QString::toStdString produces UTF-8. Used for tag names that the generator takes as std::string.
std::string Utf8(const QString& s) { return s.toStdString(); }

// Inflates `dados` (windowBits as zlib takes them) without letting the result pass the layouts' limit.
QByteArray Inflar(const QByteArray& dados, int windowBits)
{
    // Zero-initialising leaves zalloc, zfree and opaque null, so zlib uses its own allocator.
    // inflateInit2 needs these fields set before it is called.
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK) throw ERIRiException(QStringLiteral("Erro ao descompactar documento: zlib"));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    QByteArray saida;
    char buf[65536];
    int rc = Z_OK;
    // Each pass reuses the same 64 KiB buffer as the output window and appends what inflate wrote.
    // The loop ends at the end of the compressed stream, and any input left after it is ignored.
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        // Every failure path calls inflateEnd before throwing, so zlib's internal state is freed
        // on each exit.
        if (rc != Z_OK && rc != Z_STREAM_END) {
            const QString motivo = z.msg ? QString::fromLatin1(z.msg) : QStringLiteral("dados incompletos");
            inflateEnd(&z);
            throw ERIRiException(QStringLiteral("Erro ao descompactar documento: ") + motivo);
        }
        // The bytes produced in this pass are the buffer size minus the space inflate left unused.
        saida.append(buf, qsizetype(sizeof buf - z.avail_out));
        // Checked after every chunk, so at most kMaxXmlBytes plus one 64 KiB chunk is ever held
        // before the document is rejected.
        if (saida.size() > kMaxXmlBytes) {
            inflateEnd(&z);
            throw ERIRiException(QStringLiteral("Documento descompactado maior que o permitido."));
        }
        // inflate stopped with all input used and output space still free, so it needs more data
        // than exists. The stream is truncated and is reported as incomplete.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            inflateEnd(&z);
            throw ERIRiException(QStringLiteral("Erro ao descompactar documento: dados incompletos"));
        }
    }
    inflateEnd(&z);
    return saida;
}

// The first entry of a zip container (stored or deflated).
QByteArray PrimeiraEntradaZip(const QByteArray& zip)
{
    // A local file header has 30 fixed bytes before the name and extra field. A shorter buffer
    // cannot hold even one header.
    if (zip.size() < 30) throw ERIRiException(QStringLiteral("Erro ao descompactar documento: arquivo zip incompleto"));
    const auto* p = reinterpret_cast<const uchar*>(zip.constData());
    // Fields of the first local file header, read little-endian at the ZIP format's fixed offsets:
    // method at 8, compressed size at 18, name length at 26 and extra-field length at 28.
    const quint16 metodo = qFromLittleEndian<quint16>(p + 8);
    const quint32 tamanho = qFromLittleEndian<quint32>(p + 18);
    const quint16 nome = qFromLittleEndian<quint16>(p + 26);
    const quint16 extra = qFromLittleEndian<quint16>(p + 28);
    // The data starts right after the variable parts. For example, a 12-byte name with no extra
    // field gives 30 + 12 + 0 = 42.
    const qsizetype inicio = 30 + qsizetype(nome) + extra;
    if (inicio > zip.size()) throw ERIRiException(QStringLiteral("Erro ao descompactar documento: arquivo zip incompleto"));
    // Method 0 is stored data: the bytes are copied as they are after checking they fit the buffer
    // and the size limit.
    if (metodo == 0) {
        if (inicio + qsizetype(tamanho) > zip.size())
            throw ERIRiException(QStringLiteral("Erro ao descompactar documento: arquivo zip incompleto"));
        if (qsizetype(tamanho) > kMaxXmlBytes) throw ERIRiException(QStringLiteral("Documento descompactado maior que o permitido."));
        return zip.mid(inicio, qsizetype(tamanho));
    }
    // Only stored (0) and deflate (8) are accepted. Any other method is reported by its number.
    if (metodo != 8) throw ERIRiException(QStringLiteral("Erro ao descompactar documento: método de compressão %1").arg(metodo));
    // Raw deflate with no zlib header, hence the negative window bits. The header's size field is
    // not used here, because inflation stops at the end of the deflate stream.
    return Inflar(zip.mid(inicio), -MAX_WBITS);
}

QString ComDeclaracao(const QString& grupo)
{
    // A group that already starts with a declaration is returned unchanged, so the declaration is
    // never doubled.
    return grupo.startsWith(QLatin1String("<?xml")) ? grupo : QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + grupo;
}

// A text field with its character references (&#233;, &#xE9;) and named entities decoded, in one pass
// over the raw content so that a decoded "&" is never read again.
QString Decodificado(TLeitor& l, const QString& tag)
{
    // The common case is a text with no '&', which is returned trimmed without being rebuilt.
    const QString s = l.rCampo(tcEsp, tag).toString().trimmed();
    if (!s.contains(QLatin1Char('&'))) return s;
    static const struct { QLatin1StringView ref; QChar ch; } kNomes[] = {
        {QLatin1StringView("&amp;"), u'&'}, {QLatin1StringView("&lt;"), u'<'}, {QLatin1StringView("&gt;"), u'>'},
        {QLatin1StringView("&quot;"), u'"'}, {QLatin1StringView("&apos;"), u'\''}};
    QString out;
    // `i` only moves forward past text already copied, which is why "&amp;#233;" gives "&#233;"
    // and not "é".
    for (qsizetype i = 0; i < s.size();) {
        if (s.at(i) != QLatin1Char('&')) {
            out += s.at(i++);
            continue;
        }
        const QStringView resto = QStringView(s).sliced(i);
        // This finds the first ';' after this '&'. A reference is only taken when that ';' closes
        // a numeric reference of sensible length.
        const qsizetype fim = resto.indexOf(QLatin1Char(';'));
        // fim must be over 2 (so "&#;" is rejected) and under 12, leaving at most nine characters
        // for the number, including an 'x'.
        if (resto.startsWith(QLatin1String("&#")) && fim > 2 && fim < 12) {
            const QStringView num = resto.sliced(2, fim - 2);
            bool ok = false;
            // "&#xE9;" gives num "xE9", read in base 16 as 0xE9. "&#233;" gives "233", read in
            // base 10. Both decode to 'é'.
            const uint cp = num.startsWith(u'x') || num.startsWith(u'X') ? num.sliced(1).toUInt(&ok, 16) : num.toUInt(&ok, 10);
            // The code point is kept only if it is nonzero, within Unicode, and not a surrogate.
            // Otherwise the text falls through to the named check and then to a literal '&'.
            if (ok && cp > 0 && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) {
                const char32_t c = char32_t(cp);
                out += QString::fromUcs4(&c, 1);
                // Skips the whole reference, including the ';': for "&#xE9;", fim is 5, so i
                // advances by 6.
                i += fim + 1;
                continue;
            }
        }
        bool nomeada = false;
        for (const auto& n : kNomes) {
            if (!resto.startsWith(n.ref)) continue;
            out += n.ch;
            i += n.ref.size();
            nomeada = true;
            break;
        }
        // An unknown entity such as "&nbsp;" is kept as written: the '&' is copied here and the
        // rest follows character by character.
        if (!nomeada) out += s.at(i++);
    }
    return out;
}

TfscTipoAmbiente Ambiente(const QString& s)
{
    bool ok = true;
    const TfscTipoAmbiente a = StrToTipoAmbiente(ok, s);
    // A value that fails to convert falls back to taHomologacao.
    return ok ? a : taHomologacao;
}

}  // namespace

QByteArray DescompactarDocZip(const QString& base64)
{
    // AbortOnBase64DecodingErrors makes any invalid character fail the whole decode. The result
    // then tests false, with no partial bytes.
    const auto decodificado = QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decodificado) throw ERIRiException(QStringLiteral("Conteúdo do docZip não é Base64 válido."));
    const QByteArray& dados = *decodificado;
    // The local-file-header signature marks a zip container. Anything else is treated as a gzip or
    // zlib stream.
    if (dados.startsWith("PK\x03\x04")) return PrimeiraEntradaZip(dados);
    // 15 + 32: zlib tells a gzip header from a zlib one by itself.
    return Inflar(dados, MAX_WBITS + 32);
}

// ---------------------------------------------------------------------------------------------------
// Request

TDistDFeInt::TDistDFeInt(const QString& AVersao, const QString& ANameSpace, const QString& AtagGrupoMsg,
                         const QString& AtagconsChDFe, const QString& AtagchDFe, bool AGerarcUFAutor)
    : FVersao(AVersao),
      FNameSpace(ANameSpace),
      FtagGrupoMsg(AtagGrupoMsg),
      FtagconsChDFe(AtagconsChDFe),
      FtagchDFe(AtagchDFe),
      FGerarcUFAutor(AGerarcUFAutor)
{
}

bool TDistDFeInt::GerarXML()
{
    TGerador& g = FGerador;
    // Clears earlier output, so calling GerarXML again does not append a second request.
    g.LimparDocumento();
    // Optional wrapper element. DefinirDadosMsg passes "nfeDadosMsg" here, and it is closed at the
    // very end in mirror order.
    if (!FtagGrupoMsg.isEmpty()) g.wGrupo(FtagGrupoMsg);
    // The opening tag is written as one group text carrying the namespace attribute and an escaped
    // versao attribute.
    g.wGrupo(QStringLiteral("distDFeInt ") + FNameSpace + QStringLiteral(" versao=\"") + FVersao.toHtmlEscaped() + QLatin1Char('"'));
    g.wCampo(tcStr, "A03", "tpAmb", 1, 1, 1, TipoAmbienteToStr(tpAmb), "Identificação do Ambiente");
    // Written only when the constructor's flag is set; DefinirDadosMsg always sets it.
    if (FGerarcUFAutor) g.wCampo(tcInt, "A04", "cUFAutor", 2, 2, 0, cUFAutor, "Sigla da UF");
    g.wCampoCNPJCPF("A05", "A06", CNPJCPF, true, true);
    // Only one query is emitted, by precedence: a specific NSU first, then an access key, and
    // ultNSU only when both are empty. For example, NSU "5" together with a key emits consNSU
    // alone.
    if (!NSU.isEmpty()) {
        g.wGrupo("consNSU");
        g.wCampo(tcStr, "A10", "NSU", 1, 15, 1, NSU15(NSU), "NSU específico");
        g.wGrupo("/consNSU");
    } else if (!Chave.isEmpty()) {
        // The key query's element names come from the constructor, so the same code can serve
        // other document kinds.
        const std::string tagCons = Utf8(FtagconsChDFe), tagCh = Utf8(FtagchDFe);
        g.wGrupo(tagCons);
        g.wCampo(tcStr, "A12", tagCh, 44, 44, 1, Chave, "Chave do DFe");
        // An invalid key still writes the element but records an alert, which makes GerarXML
        // return false.
        if (!IsValidAccessKey(OnlyNumber(Chave))) g.wAlerta("A12", tagCh, "Chave do DFe", QStringLiteral("Chave do DFe inválida"));
        g.wGrupo(QLatin1Char('/') + FtagconsChDFe);
    } else {
        g.wGrupo("distNSU");
        // With ultNSU empty, this still emits fifteen zeros, asking for documents from the start.
        g.wCampo(tcStr, "A08", "ultNSU", 1, 15, 1, NSU15(ultNSU), "Último NSU recebido pela Empresa");
        g.wGrupo("/distNSU");
    }
    g.wGrupo("/distDFeInt");
    if (!FtagGrupoMsg.isEmpty()) g.wGrupo(QLatin1Char('/') + FtagGrupoMsg);
    // Success means only that the generator recorded no alert during this run.
    return g.ListaDeAlertas().isEmpty();
}

QString TDistDFeInt::ObterNomeArquivo() const
{
    // Local time to the second, so two calls within the same second return the same name.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral("-con-dist-dfe.xml");
}

// ---------------------------------------------------------------------------------------------------
// Reply

bool TRetDistDFeInt::LerXml()
{
    // G is the document kind as given to the constructor (for example "NFe") and builds tags such
    // as "resNFe" and "chNFe". The lower-case g builds tags such as "nfeProc".
    const QString G = FtpDFe;
    const QString g = G.toLower();
    // The raw reply is kept even when parsing later fails or returns false.
    XML = Leitor.Arquivo.toUtf8();
    try {
        // The reader must start from the whole text before the level-1 extraction.
        Leitor.Grupo = Leitor.Arquivo;
        if (Leitor.rExtrai(1, QStringLiteral("retDistDFeInt")).isEmpty()) return false;
        versao = Leitor.rAtributo(QStringLiteral("versao"), QStringLiteral("retDistDFeInt")).toString();
        tpAmb = Ambiente(Leitor.rStr(QStringLiteral("tpAmb")));
        verAplic = Leitor.rStr(QStringLiteral("verAplic"));
        cStat = Leitor.rInt(QStringLiteral("cStat"));
        xMotivo = Leitor.rStr(QStringLiteral("xMotivo"));
        dhResp = Leitor.rDatHor(QStringLiteral("dhResp"));
        ultNSU = Leitor.rStr(QStringLiteral("ultNSU"));
        maxNSU = Leitor.rStr(QStringLiteral("maxNSU"));
        // Each read replaces the previous items instead of adding to them.
        docZip.Clear();
        // Occurrences are numbered from 1; the loop ends at the first index that yields an empty
        // group.
        for (int i = 1;; ++i) {
            const QString grupo = Leitor.rExtrai(2, QStringLiteral("docZip"), QString(), i);
            if (grupo.isEmpty()) break;
            TdocZipCollectionItem& item = docZip.New();
            item.NSU = Leitor.rAtributo(QStringLiteral("NSU"), QStringLiteral("docZip")).toString();
            item.schema = StrToSchemaDFe(Leitor.rAtributo(QStringLiteral("schema"), QStringLiteral("docZip")).toString());
            const qsizetype abre = grupo.indexOf(QLatin1Char('>'));
            const qsizetype fecha = grupo.lastIndexOf(QLatin1String("</docZip"));
            // Takes the text between the end of the opening tag and the last closing tag. For
            // example, `<docZip NSU="1" schema="...">H4sI...</docZip>` gives "H4sI...". Without
            // both tags in order, InfZip is empty.
            item.InfZip = abre >= 0 && fecha > abre ? grupo.mid(abre + 1, fecha - abre - 1) : QString();

            // Each decompressed document gets its own reader, so parsing it does not move the
            // reply reader that the outer loop depends on.
            TLeitor d;
            d.Arquivo = QString::fromUtf8(DescompactarDocZip(item.InfZip));
            // Four probes follow: summary, event summary, processed document and processed event.
            // Each resets Grupo to the whole document first so it never searches inside the
            // previous probe's group. When more than one matches, item.XML holds the last one.
            d.Grupo = d.Arquivo;

            if (const QString res = d.rExtrai(1, QStringLiteral("res") + G); !res.isEmpty()) {
                TresDFe& r = item.resDFe;
                r.chDFe = d.rStr(QStringLiteral("ch") + G);
                r.CNPJCPF = d.rCampoCNPJCPF();
                r.xNome = Decodificado(d, QStringLiteral("xNome"));
                r.IE = d.rStr(QStringLiteral("IE"));
                r.dhEmi = d.rDatHor(QStringLiteral("dhEmi"));
                bool ok = true;
                const TfscTipoNFe tp = StrToTipoNFe(ok, d.rStr(QStringLiteral("tpNF")));
                // tpNF and cSitDFe are changed only when their conversion succeeds. Otherwise they
                // keep earlier values or the struct defaults.
                if (ok) r.tpNF = tp;
                // The decimal is read as a double and then turned into Money.
                r.vNF = zc::Money::fromDouble(d.rDec(tcDe2, QStringLiteral("vNF")));
                r.digVal = d.rStr(QStringLiteral("digVal"));
                r.dhRecbto = d.rDatHor(QStringLiteral("dhRecbto"));
                r.nProt = d.rStr(QStringLiteral("nProt"));
                ok = true;
                const TSituacaoDFe sit = StrToSituacaoDFe(ok, d.rStr(QStringLiteral("cSit") + G));
                if (ok) r.cSitDFe = sit;
                item.XML = ComDeclaracao(res);
            }

            d.Grupo = d.Arquivo;
            if (const QString ev = d.rExtrai(1, QStringLiteral("resEvento")); !ev.isEmpty()) {
                TresEvento& r = item.resEvento;
                r.cOrgao = d.rInt(QStringLiteral("cOrgao"));
                r.CNPJCPF = d.rCampoCNPJCPF();
                r.chDFe = d.rStr(QStringLiteral("ch") + G);
                r.dhEvento = d.rDatHor(QStringLiteral("dhEvento"));
                bool ok = true;
                r.tpEvento = StrToTpEventoDFe(ok, d.rStr(QStringLiteral("tpEvento")), G);
                // Narrowed to qint8 to fit the TresEvento field.
                r.nSeqEvento = qint8(d.rInt(QStringLiteral("nSeqEvento")));
                r.xEvento = Decodificado(d, QStringLiteral("xEvento"));
                r.dhRecbto = d.rDatHor(QStringLiteral("dhRecbto"));
                r.nProt = d.rStr(QStringLiteral("nProt"));
                item.XML = ComDeclaracao(ev);
            }

            d.Grupo = d.Arquivo;
            // Tries the processed-note wrapper, then the "OS" variant, then the GTVe wrapper, and
            // stops at the first that exists.
            QString proc = d.rExtrai(1, g + QStringLiteral("Proc"));
            if (proc.isEmpty()) proc = d.rExtrai(1, g + QStringLiteral("OSProc"));
            if (proc.isEmpty()) proc = d.rExtrai(1, QStringLiteral("GTVeProc"));
            if (!proc.isEmpty()) {
                TresDFe& r = item.resDFe;
                // The CTe info element is spelled "infCte", so it cannot be built from G like the
                // others.
                const QString inf = d.rExtrai(2, G == QLatin1String("CTe") ? QStringLiteral("infCte") : QStringLiteral("inf") + G);
                const QString marca = QStringLiteral("Id=\"") + G;
                const qsizetype id = inf.indexOf(marca);
                // The key is taken as the 44 characters after the `Id="` marker plus the kind
                // prefix. For example, `Id="NFe3519…` yields the 44 characters that follow "NFe".
                if (id >= 0) r.chDFe = inf.mid(id + marca.size(), 44);
                if (!d.rExtrai(3, QStringLiteral("emit")).isEmpty()) {
                    r.CNPJCPF = d.rCampoCNPJCPF();
                    r.xNome = Decodificado(d, QStringLiteral("xNome"));
                    r.IE = d.rStr(QStringLiteral("IE"));
                }
                if (!d.rExtrai(3, QStringLiteral("ide")).isEmpty()) {
                    r.dhEmi = d.rDatHor(QStringLiteral("dhEmi"));
                    // When there is no dhEmi, the date-only dEmi is used at midnight.
                    if (!r.dhEmi.isValid()) r.dhEmi = QDateTime(d.rDat(QStringLiteral("dEmi")), QTime(0, 0));
                    bool ok = true;
                    const TfscTipoNFe tp = StrToTipoNFe(ok, d.rStr(QStringLiteral("tpNF")));
                    if (ok) r.tpNF = tp;
                }
                if (!d.rExtrai(3, QStringLiteral("total")).isEmpty()) {
                    r.vNF = zc::Money::fromDouble(d.rDec(tcDe2, QStringLiteral("vNF")));
                    // A zero vNF makes it try vTPrest inside vPrest instead.
                    if (r.vNF == zc::Money() && !d.rExtrai(4, QStringLiteral("vPrest")).isEmpty())
                        r.vNF = zc::Money::fromDouble(d.rDec(tcDe2, QStringLiteral("vTPrest")));
                }
                if (!d.rExtrai(2, QStringLiteral("infProt")).isEmpty()) {
                    r.digVal = d.rStr(QStringLiteral("digVal"));
                    r.dhRecbto = d.rDatHor(QStringLiteral("dhRecbto"));
                    r.nProt = d.rStr(QStringLiteral("nProt"));
                    // Only these four status codes set the situation. Any other code leaves
                    // cSitDFe as it was.
                    switch (d.rInt(QStringLiteral("cStat"))) {
                    case 100: r.cSitDFe = snAutorizado; break;
                    case 101: r.cSitDFe = snCancelado; break;
                    case 110: r.cSitDFe = snDenegado; break;
                    case 132: r.cSitDFe = snEncerrado; break;
                    default: break;
                    }
                }
                item.XML = ComDeclaracao(proc);
            }

            d.Grupo = d.Arquivo;
            // The processed-event wrapper is G-specific, for example "procEventoNFe".
            if (const QString pe = d.rExtrai(1, QStringLiteral("procEvento") + G); !pe.isEmpty()) {
                TprocEvento& p = item.procEvento;
                p.Id = d.rAtributo(QStringLiteral("Id")).toString();
                p.cOrgao = d.rInt(QStringLiteral("cOrgao"));
                p.tpAmb = Ambiente(d.rStr(QStringLiteral("tpAmb")));
                p.CNPJ = d.rStr(QStringLiteral("CNPJ"));
                p.chDFe = d.rStr(QStringLiteral("ch") + G);
                p.dhEvento = d.rDatHor(QStringLiteral("dhEvento"));
                bool ok = true;
                p.tpEvento = StrToTpEventoDFe(ok, d.rStr(QStringLiteral("tpEvento")), G);
                p.nSeqEvento = d.rInt(QStringLiteral("nSeqEvento"));
                p.verEvento = d.rStr(QStringLiteral("verEvento"));
                if (!d.rExtrai(2, QStringLiteral("detEvento")).isEmpty()) {
                    TprocEvento_DetEvento& det = p.detEvento;
                    det.versao = d.rAtributo(QStringLiteral("versao"), QStringLiteral("detEvento")).toString();
                    det.nProt = d.rStr(QStringLiteral("nProt"));
                    det.xJust = Decodificado(d, QStringLiteral("xJust"));
                    det.xCorrecao = Decodificado(d, QStringLiteral("xCorrecao"));
                    det.descEvento = Decodificado(d, QStringLiteral("descEvento"));
                    det.tpAutor = d.rInt(QStringLiteral("tpAutor"));
                    det.verAplic = d.rStr(QStringLiteral("verAplic"));
                    // Present only in events that carry CTe details. When absent, det.CTe keeps
                    // its defaults.
                    if (!d.rExtrai(3, QStringLiteral("CTe")).isEmpty()) {
                        det.CTe.chCTe = d.rStr(QStringLiteral("chCTe"));
                        bool okm = true;
                        const TpcteModal m = StrToCteModal(okm, d.rStr(QStringLiteral("modal")));
                        if (okm) det.CTe.modal = m;
                        det.CTe.dhEmi = d.rDatHor(QStringLiteral("dhEmi"));
                        det.CTe.nProt = d.rStr(QStringLiteral("nProt"));
                        det.CTe.dhRecbto = d.rDatHor(QStringLiteral("dhRecbto"));
                    }
                    if (!d.rExtrai(3, QStringLiteral("emit")).isEmpty()) {
                        det.Emit.CNPJ = d.rStr(QStringLiteral("CNPJ"));
                        det.Emit.IE = d.rStr(QStringLiteral("IE"));
                        det.Emit.xNome = Decodificado(d, QStringLiteral("xNome"));
                    }
                }
                // Each itensAverbados occurrence, numbered from 1, appends one entry to the list.
                for (int k = 1;; ++k) {
                    if (d.rExtrai(2, QStringLiteral("itensAverbados"), QString(), k).isEmpty()) break;
                    TitensAverbadosCollectionItem a;
                    a.dhEmbarque = d.rDatHor(QStringLiteral("dhEmbarque"));
                    a.dhAverbacao = d.rDatHor(QStringLiteral("dhAverbacao"));
                    a.nDue = d.rStr(QStringLiteral("nDue"));
                    a.nItem = d.rInt(QStringLiteral("nItem"));
                    a.nItemDue = d.rInt(QStringLiteral("nItemDue"));
                    a.qItem = d.rInt(QStringLiteral("qItem"));
                    a.motAlteracao = d.rInt(QStringLiteral("motAlteracao"));
                    p.detEvento.itensAverbados.push_back(a);
                }
                QString ret = d.rExtrai(2, QStringLiteral("retEvento"));
                // Accepts both spellings of the event reply element.
                if (ret.isEmpty()) ret = d.rExtrai(2, QStringLiteral("retEvento") + G);
                if (!ret.isEmpty()) {
                    TprocEvento_RetInfEvento& r = p.RetinfEvento;
                    r.Id = d.rAtributo(QStringLiteral("Id"), QStringLiteral("infEvento")).toString();
                    r.tpAmb = Ambiente(d.rStr(QStringLiteral("tpAmb")));
                    r.verAplic = d.rStr(QStringLiteral("verAplic"));
                    r.cOrgao = d.rInt(QStringLiteral("cOrgao"));
                    r.cStat = d.rInt(QStringLiteral("cStat"));
                    r.xMotivo = Decodificado(d, QStringLiteral("xMotivo"));
                    r.chDFe = d.rStr(QStringLiteral("ch") + G);
                    bool okr = true;
                    r.tpEvento = StrToTpEventoDFe(okr, d.rStr(QStringLiteral("tpEvento")), G);
                    r.xEvento = Decodificado(d, QStringLiteral("xEvento"));
                    r.nSeqEvento = d.rInt(QStringLiteral("nSeqEvento"));
                    r.CNPJDest = d.rStr(QStringLiteral("CNPJDest"));
                    r.dhRegEvento = d.rDatHor(QStringLiteral("dhRegEvento"));
                    r.nProt = d.rStr(QStringLiteral("nProt"));
                }
                item.XML = ComDeclaracao(pe);
            }
        }
        return true;
    } catch (const ERIRiException& e) {
        // Not a "no": the caller learns why the reply could not be read.
        throw std::runtime_error(e.message().toStdString());
    }
}

bool TRetDistDFeInt::LerXMLFromFile(const QString& CaminhoArquivo)
{
    QFile f(CaminhoArquivo);
    // A file that cannot be opened gives false, not an exception.
    if (!f.open(QIODevice::ReadOnly)) return false;
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (f.size() > kMaxXmlBytes) return false;
    Leitor.Arquivo = QString::fromUtf8(f.readAll());
    return LerXml();
}

// ---------------------------------------------------------------------------------------------------
// Call

TDistribuicaoDFe::TDistribuicaoDFe(TRIRiNFe& owner) : TNFeWebService(owner) { Clear(); }

void TDistribuicaoDFe::Clear()
{
    // The base state is reset first, and this service's identity, body element and reply reader
    // are then set again.
    TNFeWebService::Clear();
    Identificar(stDistDFeInt, LayDistDFeInt, QStringLiteral("con-dist-dfe"), QStringLiteral("dist-dfe"));
    FBodyElement = QStringLiteral("nfeDistDFeInteresse");
    FHeaderElement.clear();
    // A fresh reader for "NFe" replaces the previous reply, so retDistDFeInt() shows nothing from
    // an earlier call.
    FretDistDFeInt = std::make_unique<TRetDistDFeInt>(QStringLiteral("NFe"));
    FListaArqs.clear();
    FNomeArq.clear();
}

void TDistribuicaoDFe::DefinirURL()
{
    // The four outputs are cleared so each lookup starts from empty values.
    FVersaoServico.clear();
    FURL.clear();
    FServico.clear();
    FSoapAction.clear();
    double versao = FPConfiguracoesNFe.Geral.VersaoDFNumero();
    // The national environment serves every state.
    FOwner.LerServicoDeParams(ModeloDaChave(chNFe) == moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe"), QStringLiteral("AN"),
                              FPConfiguracoesNFe.WebServices.Ambiente, LayOutToServiceName(LayDistDFeInt), versao, FURL, FServico,
                              FSoapAction);
    // versao is passed to the lookup by reference, and what it holds afterwards is formatted with
    // two decimals, for example 1.0 becomes "1.00".
    FVersaoServico = QString::number(versao, 'f', 2);
}

void TDistribuicaoDFe::DefinirServicoEAction()
{
    // Both are built from the WSDL namespace: the action is the service plus
    // "/nfeDistDFeInteresse".
    FServico = GetWsdlNamespace() + QStringLiteral("NFeDistribuicaoDFe");
    FSoapAction = FServico + QStringLiteral("/nfeDistDFeInteresse");
}

void TDistribuicaoDFe::DefinirDadosMsg()
{
    // The request carries a full xmlns attribute, is wrapped in nfeDadosMsg, and uses
    // consChNFe/chNFe for the key query. cUFAutor is included.
    TDistDFeInt d(FVersaoServico, QStringLiteral("xmlns=\"") + TRIRiNFe::GetNameSpaceURI() + QLatin1Char('"'),
                  QStringLiteral("nfeDadosMsg"), QStringLiteral("consChNFe"), QStringLiteral("chNFe"), true);
    const TGeralConfNFe& geral = FPConfiguracoesNFe.Geral;
    // Generator options are copied from the general configuration before the XML is built, since
    // they shape the text produced.
    TGeradorOpcoes& o = d.Gerador().Opcoes();
    o.RetirarAcentos = geral.RetirarAcentos;
    o.RetirarEspacos = geral.RetirarEspacos;
    o.IdentarXML = geral.IdentarXML;
    o.FormatoAlerta = geral.FormatoAlerta;
    d.tpAmb = FPConfiguracoesNFe.WebServices.Ambiente;
    d.cUFAutor = cUFAutor;
    d.CNPJCPF = CNPJCPF;
    // Trimming makes a whitespace-only NSU or key count as empty, so GerarXML's precedence falls
    // through to the next query.
    d.ultNSU = ultNSU.trimmed();
    d.NSU = NSU.trimmed();
    d.Chave = chNFe.trimmed();
    d.GerarXML();
    // The message is taken whatever GerarXML returned. An invalid-key alert stays in the
    // generator's list.
    FDadosMsg = d.Gerador().ArquivoFormatoXML();
}

QString TDistribuicaoDFe::PastaDocumentoDistribuido(const TdocZipCollectionItem& item) const
{
    const TArquivosConfNFe& a = FPConfiguracoesNFe.Arquivos;
    QDateTime data = QDateTime::currentDateTime();
    // The folder date is the current time unless emission-dated folders are configured. In that
    // case it is the first valid date among the emission date, the event-summary date and the
    // processed-event date.
    if (a.EmissaoPathNFe) {
        if (item.resDFe.dhEmi.isValid()) data = item.resDFe.dhEmi;
        else if (item.resEvento.dhEvento.isValid()) data = item.resEvento.dhEvento;
        else if (item.procEvento.dhEvento.isValid()) data = item.procEvento.dhEvento;
    }
    // Notes are filed by emitter name, document and IE; events are filed by event type and
    // document.
    switch (item.schema) {
    case schresNFe:
    case schprocNFe: return a.GetPathDownload(item.resDFe.xNome, item.resDFe.CNPJCPF, item.resDFe.IE, data);
    case schresEvento: return a.GetPathDownloadEvento(item.resEvento.tpEvento, QString(), item.resEvento.CNPJCPF, QString(), data);
    case schprocEventoNFe: return a.GetPathDownloadEvento(item.procEvento.tpEvento, QString(), item.procEvento.CNPJ, QString(), data);
    default: return {};
    }
}

bool TDistribuicaoDFe::TratarResposta()
{
    // Accepts the reply under either result element name.
    ExtrairRetorno({QStringLiteral("nfeDistDFeInteresseResult"), QStringLiteral("nfeResultMsg")});
    CheckReply();
    // Some servers send the answer as escaped text inside the result element.
    if (FRetWS.startsWith(QLatin1String("&lt;"))) FRetWS = DecodeXmlEntities(FRetWS);
    TRetDistDFeInt& r = *FretDistDFeInt;
    r.Leitor.Arquivo = FRetWS;
    // A reply with no retDistDFeInt, or with no status code, counts as invalid. An exception from
    // LerXml propagates from here.
    if (!r.LerXml() || r.cStat == 0) RespostaInvalida();

    const TArquivosConfNFe& a = FPConfiguracoesNFe.Arquivos;
    for (int i = 0; i < r.docZip.Count(); ++i) {
        TdocZipCollectionItem& item = r.docZip.GetItem(i);
        // Cleared for each item, so after the loop it holds the last item's name only if that item
        // was named.
        FNomeArq.clear();
        // Items whose document matched none of the probes have no XML and are neither listed nor
        // saved.
        if (item.XML.isEmpty()) continue;
        // Names come from the reply: only the digits of keys and identifiers reach the disk.
        QString nome;
        bool evento = false;
        switch (item.schema) {
        case schresNFe:
            if (const QString k = OnlyNumber(item.resDFe.chDFe); !k.isEmpty()) nome = k + QStringLiteral("-resNFe.xml");
            break;
        case schprocNFe:
            if (const QString k = OnlyNumber(item.resDFe.chDFe); !k.isEmpty()) nome = k + QStringLiteral("-nfe.xml");
            break;
        case schresEvento: {
            // The event name joins the event code text, the key and the sequence padded to two
            // digits (1 becomes "01"). OnlyNumber then keeps only digits.
            const QString k = OnlyNumber(TpEventoToStr(item.resEvento.tpEvento) + item.resEvento.chDFe
                                         + QStringLiteral("%1").arg(int(item.resEvento.nSeqEvento), 2, 10, QLatin1Char('0')));
            if (!k.isEmpty()) nome = k + QStringLiteral("-resEventoNFe.xml");
            evento = true;
            break;
        }
        case schprocEventoNFe:
            if (const QString k = OnlyNumber(item.procEvento.Id); !k.isEmpty()) nome = k + QStringLiteral("-procEventoNFe.xml");
            evento = true;
            break;
        default: break;
        }
        // Schemas outside these four, or keys and identifiers with no digits, give no name and are
        // skipped.
        if (nome.isEmpty()) continue;
        FNomeArq = nome;
        QString pasta = PastaDocumentoDistribuido(item);
        if (!pasta.endsWith(QLatin1Char('/'))) pasta += QLatin1Char('/');
        item.NomeArq = pasta + nome;
        // Every named item is listed, whether or not it is written to disk.
        FListaArqs << item.NomeArq;
        // Notes are saved when Salvar is on; events also need SalvarEvento.
        if (a.Salvar && (!evento || a.SalvarEvento)) FOwner.Gravar(item.NomeArq, item.XML.toUtf8());
    }
    FMsg = r.xMotivo;
    // Only status 137 or 138 counts as success. Any other status, even in a well-formed reply,
    // returns false with FMsg holding xMotivo.
    return r.cStat == 137 || r.cStat == 138;
}

QString TDistribuicaoDFe::BuildLogMessage()
{
    const TRetDistDFeInt& r = *FretDistDFeInt;
    // Builds one log line per reply field. An invalid response time is logged as empty.
    return LinhaLog(QStringLiteral("Versão Layout"), r.versao) + LinhaLog(QStringLiteral("Ambiente"), TipoAmbienteToStr(r.tpAmb))
           + LinhaLog(QStringLiteral("Versão Aplicativo"), r.verAplic) + LinhaLog(QStringLiteral("Status Código"), QString::number(r.cStat))
           + LinhaLog(QStringLiteral("Status Descrição"), r.xMotivo)
           + LinhaLog(QStringLiteral("Resposta"), r.dhResp.isValid() ? r.dhResp.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString())
           + LinhaLog(QStringLiteral("Último NSU"), r.ultNSU) + LinhaLog(QStringLiteral("Máximo NSU"), r.maxNSU);
}

QString TDistribuicaoDFe::BuildErrorMessage(const std::exception&)
{
    // The exception is not used: the message is the same fixed text for every failure.
    return QStringLiteral("WebService Distribuição de DFe:") + kCRLF + QStringLiteral("- Inativo ou Inoperante tente novamente.");
}

// ---------------------------------------------------------------------------------------------------
// Component operations

bool TRIRiNFe::ExecutarDistribuicao(int AcUFAutor, const QString& ACNPJCPF, const QString& AultNSU, const QString& ANSU,
                                    const QString& AchNFe)
{
    // Parameters are stored on the shared service object. Each wrapper passes all five, so values
    // from an earlier call are always overwritten.
    TDistribuicaoDFe& s = WebServices().DistribuicaoDFe();
    s.cUFAutor = AcUFAutor;
    s.CNPJCPF = ACNPJCPF;
    s.ultNSU = AultNSU;
    s.NSU = ANSU;
    s.chNFe = AchNFe;
    const bool r = s.Executar();
    // On failure the service's message, set from xMotivo in TratarResposta, goes to
    // GerarException, and false is returned.
    if (!r) GerarException(s.Msg());
    return r;
}

bool TRIRiNFe::DistribuicaoDFe(int AcUFAutor, const QString& ACNPJCPF, const QString& AultNSU, const QString& ANSU,
                               const QString& AchNFe)
{
    // With several queries given, GerarXML's precedence applies: NSU, then key, then ultNSU.
    return ExecutarDistribuicao(AcUFAutor, ACNPJCPF, AultNSU, ANSU, AchNFe);
}

bool TRIRiNFe::DistribuicaoDFePorUltNSU(int AcUFAutor, const QString& ACNPJCPF, const QString& AultNSU)
{
    // Empty NSU and key make GerarXML emit the distNSU query from ultNSU.
    return ExecutarDistribuicao(AcUFAutor, ACNPJCPF, AultNSU, QString(), QString());
}

bool TRIRiNFe::DistribuicaoDFePorNSU(int AcUFAutor, const QString& ACNPJCPF, const QString& ANSU)
{
    // A specific NSU takes precedence over everything else in the request.
    return ExecutarDistribuicao(AcUFAutor, ACNPJCPF, QString(), ANSU, QString());
}

bool TRIRiNFe::DistribuicaoDFePorChaveNFe(int AcUFAutor, const QString& ACNPJCPF, const QString& AchNFe)
{
    // NSU is empty and ultNSU is not sent, so the key query is the one emitted.
    return ExecutarDistribuicao(AcUFAutor, ACNPJCPF, QString(), QString(), AchNFe);
}

}  // namespace zc::fiscal::nfe
