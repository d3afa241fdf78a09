#include "fiscal/xml/NFeW.h"

#include "fiscal/xml/NFeTxtLayout.h"

#include <algorithm>

#include "fiscal/xml/AccessKey.h"
#include "fiscal/xml/DocumentValidators.h"
#include "fiscal/xml/XmlText.h"

#include <cmath>

namespace zc::fiscal::xml {

namespace {

// The five XML special characters of a text written without the generator's filter.
void appendEscaped(std::string& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    for (char c : utf8) {
        // Bytes of multi-byte characters are copied as they are.
        if (static_cast<unsigned char>(c) < 0x80) AppendXmlEscaped(out, char32_t(c));
        else out.push_back(c);
    }
}

void appendElement(std::string& out, const char* tag, const QString& value)
{
    out.push_back('<');
    out.append(tag);
    out.push_back('>');
    appendEscaped(out, value);
    out.append("</");
    out.append(tag);
    out.push_back('>');
}

}  // namespace

TNFeW::TNFeW(TNFe& AOwner) : m_nfe(AOwner)
{
    m_g.setIgnorarTagNivel(QStringLiteral("|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|"));
    m_g.Opcoes().QuebraLinha = QStringLiteral("|");
}

QString TNFeW::ObterNomeArquivo() const
{
    return OnlyNumber(m_nfe.infNFe.ID) + QStringLiteral("-nfe.xml");
}

void TNFeW::wPerc(std::string_view ID, std::string_view TAG, int16_t occ, zc::Money valor,
                  std::string_view Descricao)
{
    m_g.wCampo(m_fmt4ou2, ID, TAG, 1, m_usarDe4 ? 7 : 5, occ, valor, Descricao);
}

void TNFeW::wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao, const char* msg)
{
    m_g.wAlerta(ID, TAG, Descricao, QString::fromUtf8(msg));
}

void TNFeW::wAlertaOcorrencias(std::string_view ID, std::string_view TAG, int maximo, std::string_view Descricao)
{
    m_g.wAlerta(ID, TAG, Descricao,
                QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo ") + QString::number(maximo));
}

void TNFeW::txtNivel(const char* ID)
{
    // The TXT form is built only with a layout loaded; skip the work otherwise.
    if (!m_g.LayoutArquivoTXT().isEmpty()) m_g.gtNivel(QString::fromLatin1(ID));
}

QString TNFeW::Digitos(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() < '0' || c.unicode() > '9') return OnlyNumber(s);
    return s;
}

bool TNFeW::Isento(const QString& IE)
{
    return IE.trimmed().compare(QLatin1String(kIsento), Qt::CaseInsensitive) == 0;
}

void TNFeW::AbrirGrupoObservacao(const char* grupo, const char* idGrupo, const char* idCampo, const QString& xCampo)
{
    // The attribute is user text like any element's: a control character or a quote must not break
    // the document, and the schema counts what is written, not what was typed.
    std::string tag(grupo);
    tag.append(" xCampo=\"");
    const size_t inicio = tag.size();
    const auto& o = m_g.Opcoes();
    const std::string quebra = o.QuebraLinha.toStdString();
    AppendFilteredXmlText(tag, QStringView(xCampo), XmlFilterOptions{o.RetirarEspacos, o.RetirarAcentos, true, quebra});
    const int tamanho = FilteredXmlTextLength(std::string_view(tag).substr(inicio));
    tag.push_back('"');
    m_g.wGrupo(tag, idGrupo);
    if (tamanho > 20)
        wAlerta(idCampo, "xCampo", "Identificação do Campo", "Tamanho maior que o máximo permitido");
    else if (tamanho == 0)
        wAlerta(idCampo, "xCampo", "Identificação do Campo", "Nenhum valor informado");
}

std::string TNFeW::DataHoraComFuso(const QDateTime& dt) const
{
    if (!dt.isValid()) return {};
    std::string s = dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
    s.append(GetUTC(TimeZoneConf, m_ufEmit, dt).toStdString());
    return s;
}

bool TNFeW::GerarXml()
{
    m_g.LimparDocumento();
    m_g.Opcoes().FNivelIdentacao = 0;

    const double versaoDoc = m_nfe.infNFe.Versao;
    // In hundredths; a version beyond any layout is kept as a very high one, not wrapped into a low one.
    m_ver = int(std::lround(std::clamp(versaoDoc, 0.0, 1.0e6) * 100));
    m_versaoTexto = QString::number(versaoDoc, 'f', 2);
    m_versaoAttr = "versao=\"" + m_versaoTexto.toStdString() + "\"";
    m_usarDe4 = m_ver >= 310;
    m_fmt4ou2 = m_usarDe4 ? tcDe4 : tcDe2;
    m_fmt10ou4 = m_ver >= 200 ? tcDe10 : tcDe4;
    const int cUF = m_nfe.Ide.cUF;
    m_ufEmit = (cUF == 90 || cUF == 91) ? QStringLiteral("DF") : CodigoUFToUF(cUF);

    // Access key. The numeric code protects the key from being guessed: a code that the authority
    // refuses (equal to the note's number, zero, repeated digits, ascending runs) is drawn afresh from
    // the cryptographic generator instead of being written into a key that would be rejected.
    TIde& ide = m_nfe.Ide;
    const QString documento = m_nfe.Avulsa.CNPJ.trimmed().isEmpty() ? m_nfe.Emit.CNPJCPF : m_nfe.Avulsa.CNPJ;
    int codigo = ide.cNF;
    if (codigo < 0 || codigo > 99999999 || !IsValidAccessKeyCode(codigo, ide.nNF, 8)) codigo = 0;
    m_chave = BuildAccessKey(cUF, ide.dEmi, documento, ide.serie, ide.nNF, TipoEmissaoToStr(ide.tpEmis).toInt(),
                             codigo, ide.modelo);
    m_nfe.infNFe.ID = QStringLiteral("NFe") + m_chave;
    ide.cDV = ExtractCheckDigitFromAccessKey(m_chave);
    // The key is built without a site digit, so its code is always the eight digits after tpEmis; the
    // model-dependent reading would cut a digit off for models whose keys carry a site.
    ide.cNF = QStringView(m_chave).mid(35, 8).toInt();

    // The TXT form is built beside the XML from the layout of the note's version; a version without a
    // TXT layout is said with an alert rather than answered with an empty text.
    m_g.LayoutArquivoTXT().clear();
    if (m_opcoes.GerarTXTSimultaneamente) {
        const QString layout = NFeTxtLayout(m_versaoTexto);
        if (layout.isEmpty()) m_g.wAlerta("A01", "TXT", "Formato TXT", QString::fromUtf8(kTxtIndisponivel));
        else m_g.LayoutArquivoTXT() = layout.split(QStringLiteral("\r\n"));
    }
    m_g.reserve(4096 + size_t(m_nfe.Det.Count()) * 2600);

    const bool processada = !m_nfe.procNFe.nProt.isEmpty();
    const std::string ns = std::string(" xmlns=\"") + kNFeNamespace + "\"";
    if (processada) m_g.wGrupo("nfeProc " + m_versaoAttr + ns, "");
    m_g.wGrupo("NFe" + ns, "");
    m_g.wGrupo("infNFe " + m_versaoAttr + " Id=\"" + m_nfe.infNFe.ID.toStdString() + "\"", "A01");
    GerarInfNFe();
    m_g.wGrupo("/infNFe");
    if (!m_nfe.infNFeSupl.qrCode.isEmpty()) GerarInfNFeSupl();
    GerarSignature();
    m_g.wGrupo("/NFe");
    if (processada) GerarProtNFe();

    if (!m_g.LayoutArquivoTXT().isEmpty()) m_g.gtAjustarRegistros(m_nfe.infNFe.ID);
    return m_g.ListaDeAlertas().isEmpty();
}

void TNFeW::GerarInfNFe()
{
    const TNFe& n = m_nfe;
    GerarGrupoIde();
    GerarGrupoEmit();
    if (!n.Avulsa.CNPJ.trimmed().isEmpty()) GerarGrupoAvulsa();
    // An NFC-e to an unidentified consumer has no dest group at all.
    if (!n.Dest.CNPJCPF.isEmpty() || !n.Dest.idEstrangeiro.isEmpty() || n.Dest.EnderDest.UF == QLatin1String("EX")
        || n.Ide.modelo != 65)
        GerarGrupoDest();
    if (!n.Retirada.xLgr.trimmed().isEmpty()) GerarGrupoRetirada();
    if (!n.Entrega.xLgr.trimmed().isEmpty()) GerarGrupoEntrega();
    GerarGrupoAutXML();
    GerarGrupoDet();
    GerarGrupoTotal();
    GerarGrupoTransp();
    GerarGrupoCobr();
    if ((versao(300) && n.Ide.modelo != 55) || versao(400)) GerarGrupoPag();
    if (versao(400)) GerarGrupoInfIntermed();
    GerarGrupoInfAdic();
    GerarGrupoExporta();
    GerarGrupoCompra();
    GerarGrupoCana();
    if (versao(400)) GerarGrupoInfRespTec();
}

void TNFeW::GerarInfNFeSupl()
{
    const TinfNFeSupl& s = m_nfe.infNFeSupl;
    m_g.wGrupo("infNFeSupl", "ZX01");
    const QString qr = s.qrCode.contains(QLatin1String("?p="))
                           ? s.qrCode
                           : QStringLiteral("<![CDATA[") + s.qrCode + QStringLiteral("]]>");
    m_g.wCampo(tcStr, "ZX02", "qrCode", 100, 600, 1, qr, "Texto com o QR-Code impresso no DANFE NFC-e.", false);
    if (versao(400))
        m_g.wCampo(tcStr, "ZX03", "urlChave", 21, 85, 1, s.urlChave,
                   "URL de consulta por chave de acesso a ser impressa no DANFE NFC-e", false);
    m_g.wGrupo("/infNFeSupl");
}

void TNFeW::GerarSignature()
{
    TSignature& sig = m_nfe.signature;
    const bool semValores = sig.DigestValue.isEmpty() && sig.SignatureValue.isEmpty() && sig.X509Certificate.isEmpty();
    const bool comValores = !sig.DigestValue.isEmpty() && !sig.SignatureValue.isEmpty() && !sig.X509Certificate.isEmpty();
    bool gerar = false;
    switch (m_opcoes.GerarTagAssinatura) {
    case taNunca: gerar = false; break;
    case taSempre: gerar = true; break;
    case taSomenteSeAssinada: gerar = comValores; break;
    case taSomenteParaNaoAssinada: gerar = semValores; break;
    }
    if (!gerar) return;
    sig.URI = QStringLiteral("#NFe") + OnlyNumber(m_nfe.infNFe.ID);
    sig.Gerador().Opcoes().IdentarXML = m_g.Opcoes().IdentarXML;
    sig.GerarXML();
    m_g.wTexto(sig.Gerador().xml());
}

void TNFeW::GerarProtNFe()
{
    // Values come from the authority's reply: escaped here, so a reason holding "&" or "<" cannot
    // break the processed document.
    const TProcNFe& p = m_nfe.procNFe;
    std::string out = "<protNFe ";
    out.append(m_versaoAttr);
    out.append("><infProt>");
    appendElement(out, "tpAmb", TipoAmbienteToStr(p.tpAmb));
    appendElement(out, "verAplic", p.verAplic);
    appendElement(out, "chNFe", p.chNFe);
    QString recebimento;
    if (p.dhRecbto.isValid()) {
        recebimento = versao(310) ? QString::fromStdString(DataHoraComFuso(p.dhRecbto))
                                  : p.dhRecbto.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    }
    appendElement(out, "dhRecbto", recebimento);
    appendElement(out, "nProt", p.nProt);
    appendElement(out, "digVal", p.digVal);
    appendElement(out, "cStat", QString::number(p.cStat));
    appendElement(out, "xMotivo", p.xMotivo);
    if (p.cMsg > 0 || !p.xMsg.isEmpty()) {
        appendElement(out, "cMsg", QString::number(p.cMsg));
        appendElement(out, "xMsg", p.xMsg);
    }
    out.append("</infProt></protNFe>");
    m_g.wTexto(out);
    m_g.wGrupo("/nfeProc");
}

}  // namespace zc::fiscal::xml
