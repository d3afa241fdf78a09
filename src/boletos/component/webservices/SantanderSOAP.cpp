/*
 * Builds the SOAP requests for Santander's collection services and reads their replies. DefinirURL
 * clears the address and calls DefinirServicoEAction, which takes the host, path and SOAP action
 * from the configured operation and sets the envelope's namespace attributes. GerarDados writes a
 * body only when a title is being registered. DefinirEnvelopeSoap then wraps the generated data in
 * an envelope after removing its XML declaration. On the way back, RetornoEnvio narrows the reply
 * to the Body content before the base class handles it, and LerRetorno copies the registration and
 * ticket fields into the result.
 */
#include "boletos/component/webservices/SantanderSOAP.h"

#include "boletos/component/Boleto.h"

#include <QRegularExpression>

namespace zc::boletos {

namespace {
// SOAP 1.1 envelope namespace. It is used to build the envelope attributes and also to strip the
// envelope's opening text from replies.
const QString kSoap11 = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
}

QString TBoletoW_Santander::DefinirNamespaces() {
    // The ticket operation takes the ticket namespace; every other operation takes the
    // registration namespace.
    const bool ticket = FBoleto.Configuracoes().WebService().Operacao() == tpTicket;
    return QStringLiteral("xmlns:impl=\"%1\" xmlns:soapenv=\"%2\" ")
        .arg(QString::fromLatin1(ticket ? kNsTicket : kNsRegistro), kSoap11);
}

void TBoletoW_Santander::DefinirServicoEAction() {
    const TOperacao op = FBoleto.Configuracoes().WebService().Operacao();
    const QString& servidor = FBoleto.Configuracoes().WebService().Servidor();
    if (op == tpTicket) {
        // An empty configured server falls back to the bank's host for that service. A configured
        // server replaces only the host, and the service path is still appended.
        FPURL = (servidor.isEmpty() ? QString::fromLatin1(kHostTicket) : servidor) +
                QStringLiteral("/dl-ticket-services/TicketEndpointService");
        FPSoapAction = QStringLiteral("GERA_TICKET");
    } else {
        FPURL = (servidor.isEmpty() ? QString::fromLatin1(kHostRegistro) : servidor) +
                QStringLiteral("/ymbsrv/CobrancaV3EndpointService");
        // Only an inclusion carries a SOAP action; the other non-ticket operations send an empty
        // one.
        FPSoapAction = op == tpInclui ? QStringLiteral("INCLUI_BOLETO") : QString();
    }
    FPSoapEnvelopeAtributtes = DefinirNamespaces();
    FPServico = FPURL;
}

void TBoletoW_Santander::DefinirURL() {
    FPURL.clear();
    DefinirServicoEAction();
    // The service version is read from the configuration each time the URL is defined.
    FPVersaoServico = FBoleto.Configuracoes().WebService().VersaoDF();
}

void TBoletoW_Santander::DefinirRootElement() {
    // Both root tags are left empty, so the generated data goes straight into the Body with no
    // extra wrapping element.
    FPRootElement.clear();
    FPCloseRootElement.clear();
}

void TBoletoW_Santander::GerarDados() {
    // Nothing is written without a current title or for any operation other than an inclusion, so
    // the ticket request leaves the data empty here.
    if (!FTitulo || FBoleto.Configuracoes().WebService().Operacao() != tpInclui) return;
    const TRIRiTitulo& t = *FTitulo;
    QXmlStreamWriter& x = Gerador();
    x.writeStartElement(QStringLiteral("impl:registraTitulo"));
    x.writeStartElement(QStringLiteral("dto"));
    Campo(QStringLiteral("dtNsu"), t.DataDocumento().toString(QStringLiteral("ddMMyyyy")));
    Campo(QStringLiteral("estacao"), FBoleto.Cedente().CedenteWS().ClientID());
    // Document number and parcel are joined without a separator, e.g. "1234" with parcel 2 gives
    // "12342".
    Campo(QStringLiteral("nsu"), t.NumeroDocumento() + QString::number(t.Parcela()));
    // The title's message lines become the ticket text, joined with CRLF.
    Campo(QStringLiteral("ticket"), t.Mensagem().join(QStringLiteral("\r\n")));
    Campo(QStringLiteral("tpAmbiente"), FBoleto.Configuracoes().WebService().Ambiente() == taProducao ? QStringLiteral("P")
                                                                                                    : QStringLiteral("T"));
    x.writeEndElement();
    x.writeEndElement();
}

void TBoletoW_Santander::DefinirEnvelopeSoap() {
    // The declaration must go because the data is embedded inside the envelope, and a declaration
    // in mid-document is not valid XML.
    static const QRegularExpression declaracao(QStringLiteral("<\\?xml[^>]*\\?>"));
    QString dados = FPDadosMsg;
    dados.remove(declaracao);
    // FPSoapVersion serves as the element prefix, e.g. "soapenv" gives <soapenv:Envelope ...>.
    const QString& p = FPSoapVersion;
    FPEnvelopeSoap = QLatin1Char('<') + p + QStringLiteral(":Envelope ") + FPSoapEnvelopeAtributtes + QLatin1Char('>') +
                     QLatin1Char('<') + p + QStringLiteral(":Header/>") + QLatin1Char('<') + p + QStringLiteral(":Body>") +
                     dados + QStringLiteral("</") + p + QStringLiteral(":Body>") + QStringLiteral("</") + p +
                     QStringLiteral(":Envelope>");
    FPMimeType = QStringLiteral("text/xml; charset=utf-8");
}

bool TRetornoEnvio_Santander::RetornoEnvio(int AIndex) {
    // The prefix is optional and case is ignored. Dots match newlines, so multi-line bodies are
    // captured, and the greedy capture runs to the last closing Body tag.
    static const QRegularExpression corpo(QStringLiteral("<(?:[\\w.-]+:)?Body(?:\\s[^>]*)?>(.*)</(?:[\\w.-]+:)?Body\\s*>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = corpo.match(RetWS);
    // Without a match the whole reply is kept as it is.
    if (m.hasMatch()) RetWS = m.captured(1);
    return TRetornoEnvioSOAP::RetornoEnvio(AIndex);
}

bool TRetornoEnvio_Santander::LerRetorno(TRIRiBoletoRetornoWS& ret) {
    ret.HTTPResultCode = HTTPResultCode;
    ret.JSONEnvio = EnvWS;
    ret.Header.Operacao = FRIRiBoleto.Configuracoes().WebService().Operacao();
    QString doc = RetWS;
    // Removing the "ns2:" prefix and the envelope's opening text lets LerTagXML find the tags by
    // their bare names.
    doc.remove(QStringLiteral("ns2:"));
    doc.remove(QStringLiteral("soapenv:Envelope xmlns:soapenv=\"") + kSoap11 + QLatin1Char('"'));
    const QString registro = LerTagXML(doc, QStringLiteral("registraTituloResponse"));
    // The branch also runs when the tag's text reads empty but its name appears in the document;
    // tags that are not found then leave the fields empty.
    if (!registro.isEmpty() || doc.contains(QLatin1String("registraTituloResponse"), Qt::CaseInsensitive)) {
        const QRegularExpression grupo(QStringLiteral("<registraTituloResponse[^>]*>(.*)</registraTituloResponse>"),
                                       QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        const QString g = grupo.match(doc).captured(1);
        ret.DadosRet.ControleNegocial.NSU = LerTagXML(g, QStringLiteral("NSU"));
        ret.DadosRet.IDBoleto.NossoNum = LerTagXML(g, QStringLiteral("nossoNumero"));
        ret.DadosRet.IDBoleto.LinhaDig = LerTagXML(g, QStringLiteral("linDig"));
        ret.DadosRet.IDBoleto.CodBarras = LerTagXML(g, QStringLiteral("cdBarra"));
        ret.DadosRet.Excecao = LerTagXML(g, QStringLiteral("descricaoErro"));
    }
    // Ticket fields are read from the whole document, independently of the registration branch.
    if (doc.contains(QLatin1String("TicketResponse"), Qt::CaseInsensitive)) {
        ret.CodRetorno = LerTagXML(doc, QStringLiteral("retCode"));
        ret.DadosRet.ControleNegocial.Retorno = LerTagXML(doc, QStringLiteral("ticket"));
    }
    // Always returns true; a failure reaches the caller only through Excecao and the HTTP code.
    return true;
}

}  // namespace zc::boletos
