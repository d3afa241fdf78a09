/*
 * Runs the SOAP exchange of the bank clients. GerarRemessa asks the bank writer for namespaces,
 * root element, header and data and leaves the XML in FPDadosMsg. Enviar has the writer set the
 * URL and envelope, ExecutarEnvio posts the envelope with a SOAPAction header, and the concluir
 * step writes the status and body into the reader and the log. Whether the writer set an
 * authorization line decides the encoding and the failure handling. With it, body and answer are
 * Windows-1252 and a failed connection is only recorded; without it, UTF-8 is used and a failed
 * connection or a non-2xx status throws. LerTagXML pulls the text of one element out of an answer.
 */
#include "boletos/component/webservices/BoletoWSSOAP.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/Windows1252.h"
#include "boletos/component/webservices/BoletoWSREST.h"
#include "platform/net/HttpClient.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace zc::boletos {

namespace {

QString decodificar(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8(bytes);
    return utf8.hasError() ? DeWindows1252(bytes) : texto;
}

// Wrapped in a dummy element so that references resolve: "a &lt; b" gives "a < b". Child elements
// keep their text but lose their tags. Content that does not parse comes back unchanged.
QString decodificarXML(const QString& s) {
    // The element's content read back through an XML reader: every reference is replaced.
    QXmlStreamReader r(QStringLiteral("<a>") + s + QStringLiteral("</a>"));
    r.readNextStartElement();
    const QString t = r.readElementText(QXmlStreamReader::IncludeChildElements);
    return r.hasError() ? s : t;
}

}  // namespace

QString LerTagXML(const QString& xml, const QString& tag) {
    // Matches the first element of that name in any case, with or without a namespace prefix and
    // attributes. "<ns:Codigo x='1'> 0 </ns:Codigo>" gives "0". The lazy match stops at the first
    // closing tag of that name. Empty text when the tag is absent.
    const QRegularExpression re(QStringLiteral("<(?:[\\w.-]+:)?%1(?:\\s[^>]*)?>(.*?)</(?:[\\w.-]+:)?%1\\s*>")
                                    .arg(QRegularExpression::escape(tag)),
                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(xml);
    return m.hasMatch() ? decodificarXML(m.captured(1)).trimmed() : QString();
}

TBoletoWSSOAP::TBoletoWSSOAP(TBoletoWS& ABoletoWS) : TBoletoWSClass(ABoletoWS) {}

void TBoletoWSSOAP::DefinirEnvelopeSoap() { throw NaoImplementado(ClassName(), QStringLiteral("DefinirEnvelopeSoap")); }
void TBoletoWSSOAP::DefinirURL() { throw NaoImplementado(ClassName(), QStringLiteral("DefinirURL")); }
void TBoletoWSSOAP::DefinirServicoEAction() { throw NaoImplementado(ClassName(), QStringLiteral("DefinirServicoEAction")); }
void TBoletoWSSOAP::DefinirContentType() {
    if (FPContentType.isEmpty()) FPContentType = QStringLiteral("text/xml; charset=utf-8");
}
void TBoletoWSSOAP::DefinirMimeType() {
    if (FPMimeType.isEmpty()) FPMimeType = QStringLiteral("text/xml");
}
void TBoletoWSSOAP::DefinirRootElement() { throw NaoImplementado(ClassName(), QStringLiteral("RootElement")); }
void TBoletoWSSOAP::DefinirAuthorization() { throw NaoImplementado(ClassName(), QStringLiteral("Authorization")); }
void TBoletoWSSOAP::GerarHeader() { throw NaoImplementado(ClassName(), QStringLiteral("GerarHeader")); }
void TBoletoWSSOAP::GerarDados() { throw NaoImplementado(ClassName(), QStringLiteral("GerarDados")); }
QString TBoletoWSSOAP::DefinirNamespaces() { throw NaoImplementado(ClassName(), QStringLiteral("DefinirServicoEAction")); }

QString TBoletoWSSOAP::GerarRemessa() {
    m_xmlTexto.clear();
    // Namespaces are asked for only while none are set, so values a writer set earlier are kept.
    if (FPSoapEnvelopeAtributtes.isEmpty()) FPSoapEnvelopeAtributtes = DefinirNamespaces();
    DefinirRootElement();
    if (!FPRootElement.isEmpty()) m_xml.writeStartElement(FPRootElement);
    GerarHeader();
    GerarDados();
    // The root element is closed only when FPCloseRootElement is non-empty, independent of whether
    // it was opened.
    if (!FPCloseRootElement.isEmpty()) m_xml.writeEndElement();
    FPDadosMsg = m_xmlTexto;
    return FPDadosMsg;
}

bool TBoletoWSSOAP::Enviar() {
    TRetornoEnvioClass& r = Leitor();
    r.CodRetorno = 0;
    r.Msg.clear();
    // Cleared per title so an authorization line from the previous title cannot carry over.
    // DefinirURL and DefinirEnvelopeSoap may set it again.
    FPAuthorization.clear();
    DefinirURL();
    DefinirEnvelopeSoap();
    FPEnvelopeSoap = decodificar(ParaWindows1252(FPEnvelopeSoap));
    const QString classe = QString::fromLatin1(ClassName());
    FBoletoWS.DoLog(QStringLiteral("Comando Enviar: ") + classe, logSimples);
    FBoletoWS.DoLog(QStringLiteral("Envelope Enviar: ") + FPEnvelopeSoap, logParanoico);
    // Success here is only 200 to 202, narrower than REST. It also runs before an exception from
    // ExecutarEnvio is rethrown, so the reader and log show the failure.
    const auto concluir = [&] {
        const bool result = m_status >= 200 && m_status <= 202;
        r.HTTPResultCode = m_status;
        r.Msg = QStringLiteral("HTTP_Code=%1 %2").arg(m_status).arg(FRetornoWS).trimmed();
        FBoletoWS.DoLog(QStringLiteral("Retorno Envio: ") + classe, logSimples);
        FBoletoWS.DoLog(QStringLiteral("Código do Envio: %1").arg(r.HTTPResultCode), logSimples);
        if (result) {
            FBoletoWS.DoLog(QStringLiteral("Retorno Envio: ") + FRetornoWS, logParanoico);
        } else {
            QString linha = QStringLiteral("Retorno Envio: ");
            if (r.CodRetorno > 0) linha += QStringLiteral("\r\nErrorCode=%1").arg(r.CodRetorno);
            FBoletoWS.DoLog(linha + QStringLiteral("\r\nResult=") + FRetornoWS, logParanoico);
        }
        return result;
    };
    try {
        ExecutarEnvio();
    } catch (...) {
        concluir();
        throw;
    }
    return concluir();
}

void TBoletoWSSOAP::ExecutarEnvio() {
    const TRIRiWebService& ws = FBoleto.Configuracoes().WebService();
    net::HttpRequest req;
    req.method = "POST";
    req.url = FPURL;
    req.timeoutMs = ws.TimeOut() > 0 ? ws.TimeOut() : 5000;
    AplicarCredenciaisTLS(ws, req);
    req.headers.append({"SOAPAction", FPSoapAction.toUtf8()});
    // A set authorization line selects the Windows-1252 body with FPContentType. Without it, the
    // body is UTF-8 and Content-Type is FPMimeType plus a charset.
    const bool autorizado = !FPAuthorization.isEmpty();
    if (autorizado) {
        const int i = FPAuthorization.indexOf(QLatin1Char(':'));
        req.headers.append({FPAuthorization.left(i).trimmed().toUtf8(), FPAuthorization.mid(i + 1).trimmed().toUtf8()});
        req.headers.append({"Content-Type", FPContentType.toUtf8()});
        req.body = ParaWindows1252(FPEnvelopeSoap);
    } else {
        req.headers.append({"Content-Type", FPMimeType.toUtf8() + "; charset=utf-8"});
        req.body = FPEnvelopeSoap.toUtf8();
    }
    TRetornoEnvioClass& r = Leitor();
    // Reset before the call so a failure does not leave the previous title's status or body.
    m_status = 0;
    FRetornoWS.clear();
    try {
        const net::HttpResponse resp = FHTTPSend->send(req);
        m_status = resp.status;
        FRetornoWS = autorizado ? DeWindows1252(resp.body) : decodificar(resp.body);
        r.CodRetorno = 0;
    } catch (const net::NetError&) {
        m_status = 500;
        r.CodRetorno = 1;
        r.Msg = QStringLiteral("HTTP_Code=500");
        if (!autorizado) throw;
        return;
    }
    // A call that got an answer first has only the code in its message; concluir then adds the
    // body.
    r.Msg = QStringLiteral("HTTP_Code=%1").arg(m_status);
    // A post without authorization checks the status: an error status ends it with an error.
    if (!autorizado && (m_status < 200 || m_status > 299))
        throw ERIRiBoletoWSException(QStringLiteral("Erro HTTP %1 do serviço do banco.").arg(m_status));
}

bool TRetornoEnvioSOAP::RetornoEnvio(int AIndex) {
    TListadeBoletos& titulos = FRIRiBoleto.ListadeBoletos();
    // An empty list is read as a list. Unlike REST, there is no query-operation check and no
    // QrCode call.
    if (titulos.isEmpty()) return LerListaRetorno();
    return LerRetorno(titulos[AIndex].RetornoWeb());
}

}  // namespace zc::boletos
