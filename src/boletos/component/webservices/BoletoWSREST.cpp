/*
 * Runs the REST and OAuth exchanges of the bank clients over the platform HTTP client and turns
 * each answer into the state of the dispatcher's reader. GerarRemessa has the bank writer fill
 * FPDadosMsg (header, then data). Enviar asks the writer for authorization, URL and content type,
 * then ExecutarEnvio sends the request and writes status, message and return code into the reader
 * it shares with the dispatcher; the decoded body stays in FRetornoWS. A token comes from
 * GerarTokenAutenticacao, which builds the form and lets TOAuth reuse or request one. The REST
 * reader's RetornoEnvio then reads the answer into the indexed title, or the whole list.
 */
#include "boletos/component/webservices/BoletoWSREST.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/Windows1252.h"
#include "boletos/component/layouts/TextConversions.h"
#include "platform/net/HttpClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringDecoder>
#include <zlib.h>

namespace zc::boletos {

namespace {

// A gzip or zlib body inflated; empty when it does not inflate.
QByteArray inflar(const QByteArray& dados) {
    // windowBits 15 + 32 makes zlib detect a gzip or zlib header by itself, so one routine serves
    // both encodings.
    z_stream z{};
    if (inflateInit2(&z, 15 + 32) != Z_OK) return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    QByteArray saida;
    char buf[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        saida.append(buf, qsizetype(sizeof buf - z.avail_out));
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    // Only a complete stream counts: truncated or corrupt data yields an empty array, and the
    // caller then keeps the raw body.
    return rc == Z_STREAM_END ? saida : QByteArray();
}

// True when each leading byte has every bit of the matching signature byte set ((b & c) == c). A
// body shorter than the signature never matches.
bool assinatura(const QByteArray& b, std::initializer_list<unsigned char> sig) {
    if (b.size() < qsizetype(sig.size())) return false;
    int i = 0;
    for (unsigned char c : sig)
        if ((uchar(b[i++]) & c) != c) return false;
    return true;
}

// UTF-8 when the bytes are valid UTF-8, else the 8-bit code page.
QString decodificar(const QByteArray& bytes) {
    // The stateless decoder reports any invalid sequence through hasError. The fallback reads each
    // byte through Windows-1252, so a lone 0xE9 becomes é instead of a replacement character.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8(bytes);
    if (!utf8.hasError()) return texto;
    return DeWindows1252(bytes);
}

// Reason phrase for the log and the reader's message. Codes not listed give empty text, so the
// message then carries only the number.
QString motivoHTTP(int status) {
    switch (status) {
    case 200: return QStringLiteral("OK");
    case 201: return QStringLiteral("Created");
    case 202: return QStringLiteral("Accepted");
    case 204: return QStringLiteral("No Content");
    case 400: return QStringLiteral("Bad Request");
    case 401: return QStringLiteral("Unauthorized");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not Found");
    case 422: return QStringLiteral("Unprocessable Entity");
    case 500: return QStringLiteral("Internal Server Error");
    case 502: return QStringLiteral("Bad Gateway");
    case 503: return QStringLiteral("Service Unavailable");
    default: return {};
    }
}

// Splits at the first colon only, so a value that holds colons stays whole: "Authorization: Bearer
// abc" gives the name "Authorization" and the value "Bearer abc". A line with no colon, or one
// that starts with it, adds nothing.
void adicionarCabecalho(net::HttpRequest& req, const QString& linha) {
    const int i = linha.indexOf(QLatin1Char(':'));
    if (i <= 0) return;
    req.headers.append({linha.left(i).trimmed().toUtf8(), linha.mid(i + 1).trimmed().toUtf8()});
}

QStringList linhasCabecalho(const QList<QPair<QByteArray, QByteArray>>& hs) {
    QStringList l;
    for (const auto& h : hs) l << QString::fromUtf8(h.first + ": " + h.second);
    return l;
}

constexpr int kFalhaConexao = 1;   // transport error code of an exchange that got no answer

}  // namespace

void AplicarCredenciaisTLS(const TRIRiWebService& ws, net::HttpRequest& req) {
    req.caFile = ws.ArquivoCA();
    req.clientKeyPassword = ws.Senha().toUtf8();
    if (!ws.Certificado().isEmpty()) {
        req.clientCertBlob = ws.Certificado();
        req.clientCertType = ws.Certificado().contains("-----BEGIN") ? "PEM" : "DER";
    } else if (!ws.ArquivoCRT().isEmpty()) {
        req.clientCertFile = ws.ArquivoCRT();
        req.clientCertType = ws.ArquivoCRT().endsWith(QLatin1String(".pfx"), Qt::CaseInsensitive) ||
                                     ws.ArquivoCRT().endsWith(QLatin1String(".p12"), Qt::CaseInsensitive)
                                 ? "P12"
                                 : "PEM";
    }
    if (!ws.ChavePrivada().isEmpty()) req.clientKeyBlob = ws.ChavePrivada();
    else if (!ws.ArquivoKEY().isEmpty()) req.clientKeyFile = ws.ArquivoKEY();
}

// --- token client ---

TOAuth::TOAuth(net::HttpClient* ASSL, TRIRiBoleto& ARIRiBoleto) : FHTTPSend(ASSL), FRIRiBoleto(ARIRiBoleto) {
    // Settings are copied once here, so later changes in the component reach this object only
    // through its setters.
    FAmbiente = ARIRiBoleto.Configuracoes().WebService().Ambiente();
    const TRIRiCedenteWS& c = ARIRiBoleto.Cedente().CedenteWS();
    FClientID = c.ClientID();
    FClientSecret = c.ClientSecret();
    FScope = c.Scope();
    FArqLOG = ArquivoLogWS(ARIRiBoleto);
}

// These getters throw instead of returning empty text, so a missing setting stops the exchange
// with a message for the user.
QString TOAuth::URL() const {
    if (FURL.isEmpty()) throw ERIRiBoletoWSException(QStringLiteral("Método de Autenticação inválido. URL não definida!"));
    return FURL;
}
QString TOAuth::ContentType() const {
    return FContentType.isEmpty() ? QStringLiteral("application/x-www-form-urlencoded") : FContentType;
}
// Defaults when nothing was set: form encoding and the client-credentials grant.
QString TOAuth::GrantType() const { return FGrantType.isEmpty() ? QStringLiteral("client_credentials") : FGrantType; }
QString TOAuth::Scope() const {
    if (FScope.isEmpty()) throw ERIRiBoletoWSException(QStringLiteral("Scope não Informado"));
    return FScope;
}
QString TOAuth::ClientID() const {
    if (FClientID.isEmpty()) throw ERIRiBoletoWSException(QStringLiteral("Client_ID não Informado"));
    return FClientID;
}
QString TOAuth::ClientSecret() const {
    if (FClientSecret.isEmpty()) throw ERIRiBoletoWSException(QStringLiteral("Client_Secret não Informado"));
    return FClientSecret;
}

void TOAuth::DoLog(const QString& texto, TNivelLog nivel) { GravarLogWS(FRIRiBoleto, FArqLOG, texto, nivel); }

// A before-handler replaces the kept token and expiry, even with empty values. The token is reused
// only when it is non-empty, its expiry is valid and still in the future. Otherwise Basic
// credentials are built from "ClientID:ClientSecret" in Windows-1252: "id:sec" becomes "Basic
// aWQ6c2Vj".
bool TOAuth::GerarToken() {
    if (const auto& antes = FRIRiBoleto.OnAntesAutenticar()) {
        QString token;
        QDateTime validade;
        antes(token, validade);
        FToken = token;
        FExpire = validade;
    }
    bool result;
    if (!FToken.isEmpty() && FExpire.isValid() && FExpire > QDateTime::currentDateTime()) {
        result = true;
    } else {
        const QByteArray credenciais = ParaWindows1252(ClientID() + QLatin1Char(':') + ClientSecret());
        result = Autenticar(QStringLiteral("Basic ") + QString::fromLatin1(credenciais.toBase64()));
    }
    // The after-handler sees the token and expiry whether they were reused or fresh. It is skipped
    // when Autenticar throws.
    if (const auto& depois = FRIRiBoleto.OnDepoisAutenticar()) depois(FToken, FExpire);
    return result;
}

bool TOAuth::Autenticar(const QString& autorizacao) {
    FErroComunicacao.clear();
    // The Authorization header goes out only for atBearer; with atNoAuth the credentials passed in
    // are not sent. A timeout of zero or less falls back to 5000 ms.
    if (!FHTTPSend) throw NaoImplementado("TOAuth", QStringLiteral("DFeSSL"));
    const TRIRiWebService& ws = FRIRiBoleto.Configuracoes().WebService();
    net::HttpRequest req;
    req.method = "POST";
    req.timeoutMs = ws.TimeOut() > 0 ? ws.TimeOut() : 5000;
    AplicarCredenciaisTLS(ws, req);
    if (FAuthorizationType == atBearer) req.headers.append({"Authorization", autorizacao.toUtf8()});
    for (const auto& p : FHeaderParamsList) req.headers.append({p.first.toUtf8(), p.second.toUtf8()});
    req.headers.append({"Content-Type", ContentType().toUtf8()});
    net::HttpResponse resp;
    bool result = false;
    try {
        DoLog(QStringLiteral("Comando Enviar: TOAuth"), logSimples);
        DoLog(QStringLiteral("Header Envio:") + linhasCabecalho(req.headers).join(QStringLiteral("\r\n")), logParanoico);
        // With Payload the form travels as the Windows-1252 body; without it, the form is appended
        // to the URL as the query string.
        if (FPayload) {
            req.url = URL();
            DoLog(QStringLiteral("URL: [POST] ") + req.url, logSimples);
            DoLog(QStringLiteral("Body Envio (Payload):") + FParamsOAuth, logParanoico);
            req.body = ParaWindows1252(FParamsOAuth);
        } else {
            req.url = URL() + QLatin1Char('?') + FParamsOAuth;
            DoLog(QStringLiteral("URL: [POST] ") + req.url, logSimples);
        }
        // ProcessarResposta records a bad answer in FErroComunicacao without throwing. That error
        // and any transport error both end in the exception below, after the answer is logged.
        resp = FHTTPSend->send(req);
        ProcessarResposta(resp.status, resp.body);
        result = true;
    } catch (const net::NetError& e) {
        FErroComunicacao = e.message();
    } catch (const std::exception& e) {
        FErroComunicacao = QString::fromStdString(e.what());
    }
    // resp stays default-constructed (no headers, empty body) when send threw, so these lines
    // still log.
    DoLog(QStringLiteral("Header Resposta:") + linhasCabecalho(resp.headers).join(QStringLiteral("\r\n")), logParanoico);
    DoLog(QStringLiteral("Body Resposta (payload):") + QString::fromUtf8(resp.body), logParanoico);
    if (!FErroComunicacao.isEmpty())
        throw ERIRiBoletoWSException(QStringLiteral("Falha na Autenticação: ") + FErroComunicacao);
    return result;
}

void TOAuth::ProcessarResposta(int status, const QByteArray& corpo) {
    // Cleared first, so an answer that fails leaves no earlier token behind.
    FToken.clear();
    FExpire = QDateTime();
    FErroComunicacao.clear();
    QByteArray limpo = corpo;
    limpo.replace("\n", "");
    const QString texto = decodificar(limpo);
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8(), &erro);
    // A body that is not a JSON object is an error whatever the status; the raw text goes into the
    // message.
    if (erro.error != QJsonParseError::NoError || !doc.isObject()) {
        FErroComunicacao = QStringLiteral("HTTP_Code=%1 Erro=%2").arg(status).arg(texto);
        DoLog(QStringLiteral("Erro: ") + FErroComunicacao, logSimples);
        return;
    }
    const QJsonObject o = doc.object();
    // expires_in goes through a variant and then a string, so both 3600 and "3600" give now plus
    // one hour. A missing or unreadable value gives 0 s: the token expires at once and the next
    // GerarToken requests a new one.
    if (status >= 200 && status <= 205) {
        FToken = o.value(QStringLiteral("access_token")).toVariant().toString();
        const QJsonValue expira = o.value(QStringLiteral("expires_in"));
        bool ok = false;
        const qint64 segundos = expira.toVariant().toString().toLongLong(&ok);
        FExpire = QDateTime::currentDateTime().addSecs(ok ? segundos : 0);
        DoLog(QStringLiteral("Validade: ") + FExpire.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), logSimples);
        return;
    }
    // error_description first, then error_title; with neither, the message carries only the code.
    QString descricao = o.value(QStringLiteral("error_description")).toString();
    if (descricao.isEmpty()) descricao = o.value(QStringLiteral("error_title")).toString();
    FErroComunicacao = QStringLiteral("HTTP_Code=%1 Erro=%2").arg(status).arg(descricao);
    DoLog(QStringLiteral("Erro: ") + FErroComunicacao, logSimples);
}

// --- writer base ---

TRetornoEnvioClass& TBoletoWSREST::Leitor() { return *FBoletoWS.RetornoBanco(); }

// The bank writer's header and data steps must fill FPDadosMsg; this base only orders them.
QString TBoletoWSREST::GerarRemessa() {
    GerarHeader();
    GerarDados();
    return FPDadosMsg;
}

// Authorization, URL, header and data throw in the base, so each bank writer must override them.
// Only the content type has a default, text/xml in UTF-8, and only when none was set.
void TBoletoWSREST::DefinirAuthorization() { throw NaoImplementado(ClassName(), QStringLiteral("Authorization")); }
void TBoletoWSREST::DefinirContentType() {
    if (FPContentType.isEmpty()) FPContentType = QStringLiteral("text/xml; charset=utf-8");
}
void TBoletoWSREST::DefinirURL() { throw NaoImplementado(ClassName(), QStringLiteral("DefinirURL")); }
void TBoletoWSREST::GerarHeader() { throw NaoImplementado(ClassName(), QStringLiteral("GerarHeader")); }
void TBoletoWSREST::GerarDados() { throw NaoImplementado(ClassName(), QStringLiteral("GerarDados")); }

// Without an OAuth client, or when no token results, the text is empty and the caller must cope
// with that. A failed request usually surfaces as the exception from Autenticar instead.
QString TBoletoWSREST::GerarTokenAutenticacao() {
    if (!FOAuth) return {};
    FBoletoWS.DoLog(QStringLiteral("Autenticando Token... "), logSimples);
    DefinirParamOAuth();
    FOAuth->setParamsOAuth(FParamsOAuth);
    if (FOAuth->GerarToken()) return FOAuth->Token();
    FBoletoWS.DoLog(QStringLiteral("Erro ao gerar token de Autenticação: %1").arg(FOAuth->ErroComunicacao()), logSimples);
    return {};
}

void TBoletoWSREST::DefinirParamOAuth() {
    // The form is built without URL-encoding: "grant_type=client_credentials&scope=X". Scope()
    // throws when no scope is configured.
    FParamsOAuth = QStringLiteral("grant_type=") + FOAuth->GrantType() + QStringLiteral("&scope=") + FOAuth->Scope();
}

// The reader's code and message are reset per title. The three Definir calls must run before
// ExecutarEnvio, which reads FPAuthorization, FPURL and FPContentType. FPDadosMsg is expected to
// be built already by GerarRemessa.
bool TBoletoWSREST::Enviar() {
    Leitor().CodRetorno = 0;
    Leitor().Msg.clear();
    DefinirAuthorization();
    DefinirURL();
    DefinirContentType();
    const QString classe = QString::fromLatin1(ClassName());
    FBoletoWS.DoLog(QStringLiteral("Comando Enviar: ") + classe, logSimples);
    FBoletoWS.DoLog(QStringLiteral("Comando Enviar: ") + FPDadosMsg, logSimples);
    ExecutarEnvio();
    TRetornoEnvioClass& r = Leitor();
    // Any 2xx up to 207 is success: 201 gives true, while the 500 set for a connection failure
    // gives false.
    const bool result = r.HTTPResultCode >= 200 && r.HTTPResultCode <= 207;
    FBoletoWS.DoLog(QStringLiteral("Retorno Envio: ") + classe, logSimples);
    FBoletoWS.DoLog(QStringLiteral("Código do Envio: %1 1.1 %2").arg(r.HTTPResultCode).arg(m_motivo), logSimples);
    if (result) {
        FBoletoWS.DoLog(QStringLiteral("Retorno Envio: ") + FRetornoWS, logParanoico);
    } else {
        QString linha = QStringLiteral("Retorno Envio: ");
        // ErrorCode appears only when CodRetorno was set, that is, for a call that got no answer.
        if (r.CodRetorno > 0) linha += QStringLiteral("\r\nErrorCode=%1").arg(r.CodRetorno);
        linha += QStringLiteral("\r\nResult=") + FRetornoWS;
        FBoletoWS.DoLog(linha, logParanoico);
    }
    FBoletoWS.DoLog(QStringLiteral("Header:") + m_cabecalhosResposta.join(QStringLiteral("\r\n")), logParanoico);
    return result;
}

void TBoletoWSREST::ExecutarEnvio() {
    const TRIRiWebService& ws = FBoleto.Configuracoes().WebService();
    net::HttpRequest req;
    req.method = MetodoHTTPToTexto(FMetodoHTTP).toLatin1();
    req.url = FPURL;
    req.timeoutMs = ws.TimeOut() > 0 ? ws.TimeOut() : 5000;
    AplicarCredenciaisTLS(ws, req);
    // Header order: Accept, then the authorization, key-user and identifier lines, then the bank's
    // extra lines. Each is a whole "Name: value" line.
    if (!FPAccept.isEmpty()) adicionarCabecalho(req, QStringLiteral("Accept: ") + FPAccept);
    for (const QString& l : {FPAuthorization, FPKeyUser, FPIdentificador})
        if (!l.isEmpty()) adicionarCabecalho(req, l);
    for (const QString& l : FPHeaders) adicionarCabecalho(req, l);
    // Content-Type is sent only with a body, so a request without data (for example a query)
    // carries none.
    if (!FPDadosMsg.isEmpty()) {
        req.body = FPDadosMsg.toUtf8();
        req.headers.append({"Content-Type", FPContentType.toUtf8()});
    }
    FBoletoWS.DoLog(QStringLiteral("URL: [%1] %2").arg(QString::fromLatin1(req.method), FPURL), logSimples);
    FBoletoWS.DoLog(QStringLiteral("Header:") + linhasCabecalho(req.headers).join(QStringLiteral("\r\n")), logParanoico);

    TRetornoEnvioClass& r = Leitor();
    net::HttpResponse resp;
    int codigo = 0;
    try {
        resp = FHTTPSend->send(req);
        // Only NetError is caught here; any other exception leaves this method and Enviar without
        // setting the reader.
        m_motivo = motivoHTTP(resp.status);
    } catch (const net::NetError& e) {
        // No answer (refused, dropped, timed out): status 500 with the reason, never an accepted send.
        resp.status = 500;
        codigo = kFalhaConexao;
        m_motivo = e.message();
    }
    QByteArray corpo = resp.body;
    // A body that starts like gzip (1F 8B 08) or zlib (78 9C) is inflated. If inflating fails, the
    // raw bytes are kept.
    if (!corpo.isEmpty() && (assinatura(corpo, {0x1F, 0x8B, 0x08}) || assinatura(corpo, {0x78, 0x9C}))) {
        const QByteArray inflado = inflar(corpo);
        if (!inflado.isEmpty()) corpo = inflado;
    }
    FRetornoWS = corpo.isEmpty() ? QString() : decodificar(corpo);
    r.CodRetorno = codigo;
    // For example "HTTP_Code=404 Not Found {…}". trimmed() drops the trailing spaces when the
    // reason or the body is empty.
    r.Msg = QStringLiteral("HTTP_Code=%1 %2 %3").arg(resp.status).arg(m_motivo, FRetornoWS).trimmed();
    r.HTTPResultCode = resp.status;
    // Kept for the header line that Enviar logs after the exchange.
    m_cabecalhosResposta = linhasCabecalho(resp.headers);
}

// --- reader base ---

bool TRetornoEnvioREST::RetornoEnvio(int AIndex) {
    TListadeBoletos& titulos = FRIRiBoleto.ListadeBoletos();
    // An empty list or a query operation reads the answer as a list. Otherwise AIndex picks the
    // title whose RetornoWeb receives it.
    if (titulos.isEmpty() || FRIRiBoleto.Configuracoes().WebService().Operacao() == tpConsulta) return LerListaRetorno();
    TRIRiTitulo& t = titulos[AIndex];
    const bool result = LerRetorno(t.RetornoWeb());
    // Called on the title after reading, whether or not reading succeeded.
    t.QrCode();
    return result;
}

}  // namespace zc::boletos
