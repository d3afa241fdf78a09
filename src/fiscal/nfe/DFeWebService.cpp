/*
 * Implements the base call to a tax-authority web service. Executar drives InitService, which
 * clears the message and reply and asks the service for its URL, namespace and SOAP action, then
 * runs DefinirDadosMsg, BuildSoapEnvelope, SaveRequest, SendRequest and TratarResposta, logging
 * and saving the reply whether or not reading it succeeded. The default step bodies only report
 * that the step is not implemented, so a concrete call overrides DefinirURL,
 * DefinirServicoEAction, DefinirDadosMsg and TratarResposta. It can use SignXml to fill DadosMsg,
 * and ExtrairRetorno with CheckReply or RespostaInvalida to turn RetornoWS into RetWS. Errors go
 * through the owner's GerarException, and EChamadaInterrompida turns a handled but fatal error
 * into a false result.
 */
#include "fiscal/nfe/DFeWebService.h"

#include "fiscal/nfe/RIRiNFe.h"

#include <QDir>
#include <QRegularExpression>

namespace zc::fiscal::nfe {

using zc::fiscal::xml::ERIRiException;
using zc::fiscal::xml::VEZIzURiZozuvoduv;

TDFeWebService::TDFeWebService(TRIRiNFe& owner) : FOwner(owner), FPConfiguracoes(owner.Configuracoes())
{
    // These attributes declare the soap12 prefix that BuildSoapEnvelope uses through FSoapVersion,
    // so a call that changes FSoapVersion must also change this text.
    FSoapEnvelopeAtributtes = QStringLiteral("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                             "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                             "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"");
    // Subclasses call their own Clear from their constructors once their fields exist.
    TDFeWebService::Clear();
}

void TDFeWebService::Clear()
{
    // Only the message and reply texts are reset here; URL, service, action and envelope are left
    // as they are until InitService and BuildSoapEnvelope set them again.
    FDadosMsg.clear();
    FRetornoWS.clear();
    FRetWS.clear();
    FMsg.clear();
}

bool TDFeWebService::Executar()
{
    LogMessage(QStringLiteral("Inicio ") + NomeClasse(), false);
    // An interruption during InitService returns false without FinishService, because the call
    // never started.
    try {
        InitService();
    } catch (const EChamadaInterrompida&) {
        return false;
    }
    bool resultado = false;
    try {
        DefinirDadosMsg();
        BuildSoapEnvelope();
        SaveRequest();
        // An ERIRiException from DefinirDadosMsg, BuildSoapEnvelope or SaveRequest is not caught
        // here; it reaches the outer catch-all, which runs FinishService and rethrows without
        // going through BuildErrorMessage.
        try {
            SendRequest();
            try {
                resultado = TratarResposta();
            } catch (...) {
                LogMessage(BuildLogMessage(), true);
                SaveResponse();
                throw;
            }
            LogMessage(BuildLogMessage(), true);
            SaveResponse();
        } catch (const ERIRiException& e) {
            resultado = false;
            // If the log handler takes the error, RaiseError returns and the call ends with false.
            // If it raises instead, the new exception is caught by the catch-all below, which
            // still runs FinishService.
            RaiseError(BuildErrorMessage(e), &e);
        }
    } catch (const EChamadaInterrompida&) {
        FinishService();
        return false;
    } catch (...) {
        FinishService();
        throw;
    }
    FinishService();
    return resultado;
}

void TDFeWebService::LogMessage(const QString& msg, bool show)
{
    // BuildLogMessage returns an empty text by default, so a call that does not override it writes
    // no log line for its reply.
    if (msg.isEmpty()) return;
    bool tratado = false;
    FOwner.FazerLog(msg, tratado);
    // The message reaches OnVisualizar only when the log handler left it untreated, the caller
    // asked for it to be shown, Visualizar is on and a handler is set.
    if (!tratado && show && FPConfiguracoes.WebServices.Visualizar && FOwner.OnVisualizar) FOwner.OnVisualizar(msg);
}

void TDFeWebService::RaiseError(const QString& msg, const std::exception* e)
{
    FOwner.GerarException(msg, e);
}

void TDFeWebService::InitService()
{
    Clear();
    // A missing address or service stops the call even when the log handler took the error: going on
    // would post to nowhere.
    DefinirURL();
    if (FURL.isEmpty()) {
        RaiseError(QStringLiteral("URL não definida para: ") + NomeClasse());
        throw EChamadaInterrompida();
    }
    DefinirServicoEAction();
    if (FServico.isEmpty()) {
        RaiseError(QStringLiteral("Servico não definido para: ") + NomeClasse());
        throw EChamadaInterrompida();
    }
    if (FSoapAction.isEmpty()) {
        RaiseError(QStringLiteral("SoapAction não definido para: ") + NomeClasse());
        throw EChamadaInterrompida();
    }
    // "*" is how a service asks for no SOAP action. It passes the emptiness check above and is
    // only then cleared, so Enviar receives an empty action.
    if (FSoapAction == QLatin1String("*")) FSoapAction.clear();
}

void TDFeWebService::DefinirServicoEAction()
{
    FServico.clear();
    FSoapAction.clear();
    // Both fields are cleared before the report, so if the log handler takes it, InitService still
    // finds FServico empty and interrupts the call.
    RaiseError(QStringLiteral("DefinirServicoEAction não implementado para: ") + NomeClasse());
}

void TDFeWebService::DefinirURL()
{
    RaiseError(QStringLiteral("DefinirURL não implementado para: ") + NomeClasse());
}

void TDFeWebService::DefinirDadosMsg()
{
    FDadosMsg.clear();
    RaiseError(QStringLiteral("DefinirDadosMsg não implementado para: ") + NomeClasse());
}

bool TDFeWebService::TratarResposta()
{
    RaiseError(QStringLiteral("TratarResposta não implementado para: ") + NomeClasse());
    return false;
}

QString TDFeWebService::GerarVersaoDadosSoap()
{
    RaiseError(QStringLiteral("GerarVersaoDadosSoap não implementado para: ") + NomeClasse());
    return {};
}

QString TDFeWebService::GerarUFSoap()
{
    // For a UF code of 35 this produces "<cUF>35</cUF>".
    return QStringLiteral("<cUF>") + QString::number(FPConfiguracoes.WebServices.UFCodigo()) + QStringLiteral("</cUF>");
}

// When HeaderElement is not empty, this runs GerarVersaoDadosSoap, whose default reports an error,
// so a call that keeps the header must override it.
QString TDFeWebService::BuildSoapHeader() { return GerarUFSoap() + GerarVersaoDadosSoap(); }

QString TDFeWebService::GetWsdlNamespace() { return TRIRiNFe::GetNameSpaceURI() + QStringLiteral("/wsdl/"); }

QString TDFeWebService::FileNamePrefix()
{
    // The prefix has 14 digits, down to the second, so two saves in the same second share it.
    // SaveRequest and SaveResponse each take their own prefix.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

void TDFeWebService::BuildSoapEnvelope()
{
    const QString& p = FSoapVersion;
    QString e = QLatin1Char('<') + p + QStringLiteral(":Envelope ") + FSoapEnvelopeAtributtes + QLatin1Char('>');
    // An empty HeaderElement leaves out the whole Header element. The message is inserted as raw
    // XML text, not escaped.
    if (!FHeaderElement.isEmpty())
        e += QLatin1Char('<') + p + QStringLiteral(":Header><") + FHeaderElement + QStringLiteral(" xmlns=\"") + FServico
             + QStringLiteral("\">") + BuildSoapHeader() + QStringLiteral("</") + FHeaderElement + QStringLiteral("></")
             + p + QStringLiteral(":Header>");
    e += QLatin1Char('<') + p + QStringLiteral(":Body><") + FBodyElement + QStringLiteral(" xmlns=\"") + FServico
         + QStringLiteral("\">") + FDadosMsg + QStringLiteral("</") + FBodyElement + QStringLiteral("></") + p
         + QStringLiteral(":Body></") + p + QStringLiteral(":Envelope>");
    FEnvelopeSoap = e;
}

void TDFeWebService::Gravar(const QString& sufixo, const QString& conteudo, bool utf8)
{
    // Prefixes come from replies (receipt numbers, keys): only a plain file name reaches the disk.
    static const QRegularExpression inseguro(QStringLiteral("[^A-Za-z0-9._-]"));
    // For the suffix "ret/lote 1.xml" the name becomes the prefix, "-", then "retlote1.xml",
    // because the slash and the space are removed.
    QString nome = m_prefixo + QLatin1Char('-') + sufixo;
    nome.remove(inseguro);
    while (nome.startsWith(QLatin1Char('.'))) nome.remove(0, 1);
    QString pasta = FPConfiguracoes.Arquivos.PathSalvar.trimmed();
    // Without a configured folder, files go to "Docs" under the process's current directory.
    if (pasta.isEmpty()) pasta = QDir::currentPath() + QStringLiteral("/Docs");
    QByteArray bytes = conteudo.toUtf8();
    bytes.replace("<-><->", "");
    const QByteArray inicio = bytes.left(50).toLower();
    const qsizetype enc = inicio.indexOf("encoding");
    // Only the first 50 bytes are searched: "utf-8" must appear after "encoding", case ignored, or
    // a UTF-8 declaration is put in front.
    const bool declaraUtf8 = enc >= 0 && inicio.indexOf("utf-8", enc) > enc;
    Q_UNUSED(utf8);  // the text is UTF-8 here whatever the caller says
    if (!declaraUtf8) bytes.prepend("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    try {
        FOwner.Gravar(QDir(pasta).filePath(nome), bytes);
    } catch (const ERIRiException& e) {
        // A failed write is reported through the owner with "Erro ao salvar." and the caught
        // exception, so a handled error does not stop the call.
        FOwner.GerarException(QStringLiteral("Erro ao salvar."), &e);
    }
}

void TDFeWebService::SaveRequest()
{
    // A call without ArqEnv saves nothing. Geral.Salvar controls saving the bare message and
    // WebServices.Salvar controls saving the envelope.
    if (FArqEnv.isEmpty()) return;
    m_prefixo = FileNamePrefix();
    if (FPConfiguracoes.Geral.Salvar)
        Gravar(FArqEnv + QStringLiteral(".xml"), FDadosMsg, FDadosMsg.contains(QLatin1String("<signature"), Qt::CaseInsensitive));
    if (FPConfiguracoes.WebServices.Salvar)
        Gravar(FArqEnv + QStringLiteral("-soap.xml"), FEnvelopeSoap,
               FEnvelopeSoap.contains(QLatin1String("<signature"), Qt::CaseInsensitive));
}

void TDFeWebService::SaveResponse()
{
    if (FArqResp.isEmpty()) return;
    m_prefixo = FileNamePrefix();
    if (FPConfiguracoes.Geral.Salvar) Gravar(FArqResp + QStringLiteral(".xml"), FRetWS, true);
    if (FPConfiguracoes.WebServices.Salvar) Gravar(FArqResp + QStringLiteral("-soap.xml"), FRetornoWS, true);
}

void TDFeWebService::SendRequest()
{
    FRetWS.clear();
    FRetornoWS.clear();
    TDFeSSL& ssl = FOwner.SSL();
    const TCertificadosConf& cert = FPConfiguracoes.Certificados;
    // Expiry is checked only when a certificate is configured, as data or as a file path, and
    // VerificarValidade is on. An invalid expiry date skips the check.
    if ((!cert.DadosPFX.isEmpty() || !cert.ArquivoPFX.trimmed().isEmpty()) && cert.VerificarValidade) {
        const QDateTime venc = ssl.CertDataVenc();
        if (venc.isValid() && QDateTime::currentDateTime() > venc)
            throw VEZIzURiZozuvoduv(QStringLiteral("Data de Validade do Certificado já expirou: ")
                                    + venc.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")));
    }
    QByteArray envio = FEnvelopeSoap.toUtf8();
    // The declaration is added only for an XML or unspecified MIME type, a non-empty body and an
    // envelope with no "<signature" in it; other bodies are sent as they are.
    if ((FMimeType.isEmpty() || FMimeType.contains(QLatin1String("xml"), Qt::CaseInsensitive)) && !envio.isEmpty()
        && !FEnvelopeSoap.contains(QLatin1String("<signature"), Qt::CaseInsensitive)) {
        const QByteArray inicio = envio.left(50).toLower();
        const qsizetype enc = inicio.indexOf("encoding");
        if (!(enc >= 0 && inicio.indexOf("utf-8", enc) > enc))
            envio.prepend("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    }
    // Timeout and CA file are copied to the shared SSL object before every send, since it is owned
    // by the component and other calls may have changed them.
    ssl.TimeOut = FPConfiguracoes.WebServices.TimeOut;
    ssl.ArquivoCA = FPConfiguracoes.WebServices.ArquivoCA;
    bool retentar = false;
    do {
        retentar = false;
        bool tratado = false;
        FRetWS.clear();
        FRetornoWS.clear();
        try {
            FRetornoWS = QString::fromUtf8(
                ssl.Enviar(envio, FURL, FSoapAction, FMimeType, FAuthorizationHeader, FValidateReturnCode));
        } catch (const ERIRiException&) {
            if (FOwner.OnTransmitError)
                FOwner.OnTransmitError(ssl.HTTPResultCode(), ssl.InternalErrorCode(), FURL, FEnvelopeSoap, FSoapAction,
                                       retentar, tratado);
            // OnTransmitError can ask for another attempt through retentar, or take the error
            // through tratado. In the latter case RetornoWS stays empty, which CheckReply later
            // raises as an empty reply.
            if (!retentar && !tratado) throw;
        }
    } while (retentar);
}

void TDFeWebService::CheckReply()
{
    if (!FRetWS.isEmpty()) return;
    QString texto = QStringLiteral("Erro ao obter resposta do webservice.");
    // The raw reply, when any arrived, is appended after a CRLF so the message shows what the
    // server returned.
    if (!FRetornoWS.isEmpty()) texto += QStringLiteral("\r\n") + FRetornoWS;
    throw VEZIzURiZozuvoduv(texto);
}

void TDFeWebService::RespostaInvalida() const
{
    throw VEZIzURiZozuvoduv(QStringLiteral("Resposta do webservice em formato inválido.\r\n") + FRetWS.left(500));
}

void TDFeWebService::ExtrairRetorno(const QStringList& elementos)
{
    FRetWS.clear();
    for (const QString& nome : elementos) {
        // <prefix:name ...>content</prefix:name>, whole names only, case ignored.
        const QRegularExpression re(QStringLiteral("<(?:[\\w.-]+:)?") + QRegularExpression::escape(nome)
                                        + QStringLiteral("(?:\\s[^>]*)?>(.*)</(?:[\\w.-]+:)?")
                                        + QRegularExpression::escape(nome) + QStringLiteral("\\s*>"),
                                    QRegularExpression::CaseInsensitiveOption
                                        | QRegularExpression::DotMatchesEverythingOption);
        const QString conteudo = re.match(FRetornoWS).captured(1).trimmed();
        // An element that is missing or empty moves on to the next name; if every name fails,
        // RetWS stays empty.
        if (!conteudo.isEmpty()) {
            FRetWS = conteudo;
            return;
        }
    }
}

void TDFeWebService::SignXml(const QString& conteudo, const QString& docElement, const QString& infElement,
                             const QString& erroMsg)
{
    try {
        zc::fiscal::xml::TSignature assinatura;
        // DadosMsg is replaced only when Assinar returns, so a failure the log handler takes
        // leaves the previous message in place.
        FDadosMsg = QString::fromUtf8(FOwner.SSL().Assinar(conteudo.toUtf8(), docElement, infElement, assinatura));
    } catch (const ERIRiException& e) {
        // The caller's text comes first, separated from the signer's reason by a CRLF only when
        // that text is not empty.
        RaiseError(erroMsg + (erroMsg.isEmpty() ? QString() : QStringLiteral("\r\n")) + e.message());
    }
}

}  // namespace zc::fiscal::nfe
