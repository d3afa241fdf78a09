// A local bank collection API for the tests of the slip web services. It answers as Santander's
// collection API does: an OAuth token for the application "app-santander" (secret "s3gr&do=1", sent
// form-encoded in the body), then, with that bearer token and the application key header, the
// registration (POST), change and write-off (PATCH) of slips of workspace "ws-01" and the detail
// query (GET /bills). Registered slips are kept, so a write-off of a registered slip says "BAIXADO".
// It also answers as Itaú's registration service and Sicoob's collection API do (responderItau,
// responderSicoob), and as Caixa's SOAP maintenance and query services (responderCaixa).
//
// Words in the path before the API path tell the server how to misbehave: lento=MS (answer after MS
// ms), queda (read the request, then drop the connection), malformado (a cut JSON body with the
// normal status), recusa (HTTP 503), status=N (the normal body with status N), expirado (tokens that
// are already expired when given), gzip (the body gzip-compressed), vazio (no body). These hit the
// collection API; prefixed "token-" (token-recusa, token-malformado, ...) they hit the token request.
//
//   zc_banco_server --log FILE      prints "PORTA <n>" once it listens on 127.0.0.1.
// Every request is logged as one line: method, API path, "bearer:<token>" or "-", "app:<key>", body.

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <cstdio>
#include <zlib.h>

namespace {

// Everything after the first sep, or empty when sep is absent; depois("a:b:c", ':') is "b:c".
QByteArray depois(const QByteArray& s, char sep) {
    const int i = s.indexOf(sep);
    return i < 0 ? QByteArray() : s.mid(i + 1);
}
// Everything before the first sep, or the whole input when sep is absent, so a path without a
// query stays whole: antes("/x?y=1", '?') is "/x".
QByteArray antes(const QByteArray& s, char sep) {
    const int i = s.indexOf(sep);
    return i < 0 ? s : s.left(i);
}

// Log path from --log; when empty, registrar cannot open the file and logs nothing.
QString g_log;
// Every token issued by any token endpoint; tokens are never removed, so "expirado" only changes
// the expires_in reported, not whether the token is accepted later.
QSet<QByteArray> g_tokens;
// A single counter for all token endpoints, so tokens run tk-1, tk-2, ... across dialects and
// never repeat within one run.
int g_proximo = 1;
// Slips of the OAuth collection API, kept for the life of the process so PATCH and GET see earlier
// registrations.
QHash<QString, QJsonObject> g_boletos;   // by bank number

// The token request compares client_id and client_secret with the first two; the slip path is
// built from the third.
const QByteArray kApp = "app-santander";
const QByteArray kSegredo = "s3gr&do=1";
const QByteArray kWorkspace = "ws-01";

// auth holds "bearer:" plus the token from an Authorization Bearer header or an access_token
// header; app holds x-application-key, identificador or client_id, whichever comes last; basico is
// the decoded Basic credential.
struct Pedido {
    QByteArray metodo, caminho, auth, app, corpo;
    QByteArray basico, chave;   // Basic credentials and "itau-chave" (Itaú)
};

// Status and body only; ler adds the headers when it writes the reply.
struct Resposta {
    int status = 200;
    QByteArray corpo;
};

// Indented, as the bank writes it ("member": "value").
QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Indented); }

// Appends one line per request, with the misbehaviour words already stripped from the path; CR and
// LF in the body become spaces so each request stays on one line.
void registrar(const Pedido& p) {
    QFile f(g_log);
    if (!f.open(QIODevice::Append)) return;
    QByteArray corpo = p.corpo;
    corpo.replace('\n', ' ').replace('\r', ' ');
    f.write(p.metodo + ' ' + p.caminho + ' ' + (p.auth.isEmpty() ? "-" : p.auth) + " app:" + p.app + ' ' + corpo + '\n');
}

// Window bits 15 + 16 make zlib write a gzip header and trailer instead of a zlib stream. The
// buffer is sized from deflateBound plus slack so a single deflate with Z_FINISH completes, and is
// then cut to total_out.
QByteArray gzip(const QByteArray& dados) {
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray saida(int(deflateBound(&z, uLong(dados.size()))) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    deflate(&z, Z_FINISH);
    saida.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return saida;
}

// One entry in _errors, whose code is "ERR-" plus the field name; _message is the same text
// whatever the status.
Resposta erro(int status, const QString& campo, const QString& mensagem) {
    return {status, json({{"_errorCode", status},
                          {"_message", "Bad Request"},
                          {"_errors", QJsonArray{QJsonObject{{"_code", "ERR-" + campo}, {"_field", campo}, {"_message", mensagem}}}}})};
}

// Itaú: a token for "app-itau:segredo-itau" (Basic) with scope "readonly", then the registration with
// the token in "access_token", the company key "chave-itau" and the beneficiary's CNPJ.
Resposta responderItau(const Pedido& p, bool expirado) {
    // Routing ignores the query string.
    const QByteArray caminho = antes(p.caminho, '?');
    if (caminho == "/identity/connect/token") {
        const QUrlQuery q(QString::fromLatin1(p.corpo));
        // Both the Basic credential and the readonly scope must match, else 401.
        if (p.basico != "app-itau:segredo-itau" || q.queryItemValue("scope") != "readonly")
            return {401, json({{"error_title", "Credenciais inválidas"}})};
        const QByteArray token = "tk-" + QByteArray::number(g_proximo++);
        g_tokens.insert(token);
        return {200, json({{"access_token", QString::fromLatin1(token)}, {"expires_in", expirado ? 0 : 900}})};
    }
    // Outside the token endpoint a request needs a token issued here (401) and then the company
    // key header (403), in that order.
    if (!p.auth.startsWith("bearer:") || !g_tokens.contains(p.auth.mid(7))) return {401, QByteArray()};
    if (p.chave != "chave-itau") return {403, QByteArray()};
    const QJsonObject b = QJsonDocument::fromJson(p.corpo).object();
    const QJsonObject pagador = b.value("pagador").toObject();
    // A missing payer document gives a 400 with one nested validation detail.
    if (pagador.value("cpf_cnpj_pagador").toString().isEmpty())
        return {400, json({{"codigo", "400"},
                           {"mensagem", "Erro de validação"},
                           {"detalhes", QJsonArray{QJsonObject{{"mensagem", QJsonObject{{"campo", "cpf_cnpj_pagador"},
                                                                                         {"mensagem", "obrigatório"},
                                                                                         {"valor", ""}}}}}}})};
    const QString nn = b.value("nosso_numero").toString();
    // The barcode is a fixed prefix plus nosso_numero zero-padded to 39 digits (44 characters in
    // all), and the digitable line pads to 42 (48 characters). valor_cobrado is read as whole
    // cents: "12345" becomes 123.45 and then "123,45".
    return {200, json({{"pagador", QJsonObject{{"cpf_cnpj_pagador", pagador.value("cpf_cnpj_pagador")},
                                                {"nome_razao_social_pagador", pagador.value("nome_pagador")}}},
                       {"sacador_avalista", QJsonObject{}},
                       {"codigo_barras", "34191" + nn.rightJustified(39, '0')},
                       {"numero_linha_digitavel", "34191." + nn.rightJustified(42, '0')},
                       {"nosso_numero", nn},
                       {"vencimento_titulo", b.value("data_vencimento")},
                       {"tipo_carteira_titulo", QString::number(b.value("tipo_carteira_titulo").toInt())},
                       {"valor_titulo", QString::number(b.value("valor_cobrado").toString().toLongLong() / 100.0, 'f', 2).replace('.', ',')},
                       {"local_pagamento", "ATÉ O VENCIMENTO PAGUE EM QUALQUER BANCO"},
                       {"codigo_mensagem_erro", ""}})};
}

// Sicoob: in production a token for client "coop-1" (form body, scope "cobranca_boletos_incluir"),
// in the sandbox the bank's fixed token; then the registration of a JSON list of one slip, with the
// client id header.
Resposta responderSicoob(const Pedido& p, bool expirado) {
    const QByteArray caminho = antes(p.caminho, '?');
    // The token request needs the expected client_id and the client_credentials grant.
    if (caminho == "/auth/realms/cooperado/protocol/openid-connect/token") {
        const QUrlQuery q(QString::fromLatin1(p.corpo));
        if (q.queryItemValue("client_id") != "coop-1" || q.queryItemValue("grant_type") != "client_credentials")
            return {401, json({{"error", "unauthorized_client"}, {"error_description", "Cliente inválido"}})};
        const QByteArray token = "tk-" + QByteArray::number(g_proximo++);
        g_tokens.insert(token);
        return {200, json({{"access_token", QString::fromLatin1(token)}, {"expires_in", expirado ? 0 : 300}})};
    }
    // Sandbox paths accept only one fixed token; other paths accept any token in g_tokens.
    const bool sandbox = caminho.startsWith("/sicoob/sandbox/");
    const QByteArray token = p.auth.mid(7);
    if (!(sandbox ? token == "7d2e5a90-b4c1-4f8e-a3d6-0e92b7c4f1a8" : g_tokens.contains(token)))
        return {401, json({{"httpCode", "401"}, {"httpMessage", "Unauthorized"}, {"moreInformation", "Token inválido"}})};
    // p.app here comes from the client_id, identificador or x-application-key header.
    if (p.app != "coop-1") return {403, QByteArray()};
    if (p.metodo == "POST" && caminho.endsWith("/cobranca-bancaria/v2/boletos")) {
        const QJsonArray lista = QJsonDocument::fromJson(p.corpo).array();
        // The body must be a JSON array of exactly one slip; an empty or longer list is a 400.
        if (lista.size() != 1) return {400, json({{"mensagens", QJsonArray{QJsonObject{{"codigo", "1"}, {"mensagem", "Lista inválida"}}}}})};
        const QJsonObject b = lista.first().toObject();
        if (b.value("pagador").toObject().value("numeroCpfCnpj").toString().isEmpty())
            return {400, json({{"mensagens", QJsonArray{QJsonObject{{"codigo", "5001"}, {"mensagem", "CPF/CNPJ do pagador obrigatório"}}}}})};
        // nossoNumero arrives as a JSON number and is written back as text inside the codes;
        // nothing is stored, so a repeated registration is accepted again.
        const QString nn = QString::number(b.value("nossoNumero").toInteger());
        QJsonObject boleto = b;
        boleto.insert("codigoBarras", "75691" + nn.rightJustified(39, '0'));
        boleto.insert("linhaDigitavel", "75691." + nn.rightJustified(42, '0'));
        boleto.insert("qrCode", "00020101021226" + nn);
        return {200, json({{"resultado", QJsonArray{QJsonObject{{"status", QJsonObject{{"codigo", 200}, {"mensagem", "OK"}}},
                                                                  {"boleto", boleto}}}}})};
    }
    // Any other method or path under these prefixes is 404.
    return {404, QByteArray()};
}

// Santander's SOAP registration: the ticket of the title in the "dto" group; a registration without
// a ticket is a SOAP fault with status 500.
QByteArray entre(const QByteArray& xml, const QByteArray& tag) {
    const int a = xml.indexOf("<" + tag + ">");
    const int b = xml.indexOf("</" + tag + ">");
    return a < 0 || b < a ? QByteArray() : xml.mid(a + tag.size() + 2, b - a - tag.size() - 2);
}

// Only the presence of a ticket is checked; the nsu is echoed, and its last 7 characters become
// nossoNumero, so "TST1234567890" gives "4567890".
Resposta responderSoap(const Pedido& p) {
    const QByteArray env = "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>";
    const QByteArray fim = "</soapenv:Body></soapenv:Envelope>";
    if (entre(p.corpo, "ticket").isEmpty())
        return {500, env + "<soapenv:Fault><faultcode>soapenv:Server</faultcode><faultstring>Ticket inválido</faultstring>"
                           "</soapenv:Fault>" + fim};
    const QByteArray nsu = entre(p.corpo, "nsu");
    return {200, env + "<ns2:registraTituloResponse xmlns:ns2=\"http://impl.webservice.ymb.app.bsbr.altec.com/\"><return>"
                       "<NSU>" + nsu + "</NSU><nossoNumero>" + nsu.right(7) + "</nossoNumero><linDig>03399.12345</linDig>"
                       "<cdBarra>0339912345</cdBarra><descricaoErro>00000 - Título registrado &amp; aceito</descricaoErro>"
                       "</return></ns2:registraTituloResponse>" + fim};
}

// Caixa: the registration of a title (kept by its slip number) and the detail query of a kept one.
// The answers carry the "sibar_base:" prefix on the header as the bank writes it. A registration
// without the payer's document, or without the authentication value, is refused by the business
// control (COD_RETORNO 1) with status 200; a hybrid title gets a PIX payload.
QHash<QByteArray, QByteArray> g_caixa;   // slip number -> TITULO group sent

// Both routed paths are handled alike: the OPERACAO in the body, not the path, selects what
// happens.
Resposta responderCaixa(const Pedido& p) {
    const QByteArray env = "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
                           "<manutencaocobrancabancaria:SERVICO_SAIDA xmlns:manutencaocobrancabancaria=\"http://caixa.gov.br/sibar/manutencao_cobranca_bancaria/boleto/externo\" "
                           "xmlns:sibar_base=\"http://caixa.gov.br/sibar\">";
    const QByteArray fim = "</manutencaocobrancabancaria:SERVICO_SAIDA></soapenv:Body></soapenv:Envelope>";
    const QByteArray operacao = entre(p.corpo, "OPERACAO");
    // The reply header echoes VERSAO, OPERACAO and UNIDADE from the request, with a fixed
    // DATA_HORA.
    const QByteArray header = "<sibar_base:HEADER><VERSAO>" + entre(p.corpo, "VERSAO") + "</VERSAO><OPERACAO>" + operacao +
                              "</OPERACAO><SISTEMA_ORIGEM>SIGCB</SISTEMA_ORIGEM><UNIDADE>" + entre(p.corpo, "UNIDADE") +
                              "</UNIDADE><DATA_HORA>20300102030405</DATA_HORA></sibar_base:HEADER>";
    // Refusals keep status 200: the outer COD_RETORNO is X5 and the business control carries
    // COD_RETORNO 1 with the message, so a client must read the body to see a refusal.
    const auto negado = [&](const QByteArray& msg) {
        return Resposta{200, env + header + "<COD_RETORNO>X5</COD_RETORNO><ORIGEM_RETORNO>SIGCB</ORIGEM_RETORNO><MSG_RETORNO>" +
                                 msg + "</MSG_RETORNO><DADOS><CONTROLE_NEGOCIAL><ORIGEM_RETORNO>SIGCB</ORIGEM_RETORNO>"
                                 "<COD_RETORNO>1</COD_RETORNO><MENSAGENS><RETORNO>" + msg +
                                 "</RETORNO></MENSAGENS></CONTROLE_NEGOCIAL></DADOS>" + fim};
    };
    // The AUTENTICACAO value must be exactly 44 characters long; it is checked before the
    // operation, so every operation is refused without it.
    if (entre(p.corpo, "AUTENTICACAO").size() != 44) return negado("(SIGCB) AUTENTICACAO INVALIDA");
    const QByteArray nn = entre(p.corpo, "NOSSO_NUMERO");
    const QByteArray ok = "<COD_RETORNO>0</COD_RETORNO><ORIGEM_RETORNO>SIGCB</ORIGEM_RETORNO><MSG_RETORNO>OK</MSG_RETORNO>";
    // The NSU is "NSU" plus the last 5 characters of the nosso número, so "14000000000123456"
    // gives "NSU23456".
    const QByteArray controle = "<CONTROLE_NEGOCIAL><ORIGEM_RETORNO>SIGCB</ORIGEM_RETORNO><COD_RETORNO>0</COD_RETORNO>"
                                "<NSU>NSU" + nn.right(5) + "</NSU></CONTROLE_NEGOCIAL>";
    if (operacao == "INCLUI_BOLETO") {
        const QByteArray pagador = entre(p.corpo, "PAGADOR");
        // Either a CPF or a CNPJ element inside PAGADOR is enough.
        if (entre(pagador, "CPF").isEmpty() && entre(pagador, "CNPJ").isEmpty())
            return negado("(SIGCB) CPF/CNPJ DO PAGADOR INVALIDO &amp; OBRIGATORIO");
        // A number already kept is refused, so later queries return the TITULO group of the first
        // registration.
        if (g_caixa.contains(nn)) return negado("(SIGCB) NOSSO NUMERO JA REGISTRADO");
        g_caixa.insert(nn, entre(p.corpo, "TITULO"));
        // Only a TITULO whose TIPO is HIBRIDO gets a QRCODE element.
        const QByteArray qr = entre(entre(p.corpo, "TITULO"), "TIPO") == "HIBRIDO"
                                  ? "<QRCODE>00020101021226870014br.gov.bcb.pix" + nn + "6304ABCD</QRCODE>"
                                  : QByteArray();
        return {200, env + header + ok + "<DADOS>" + controle + "<INCLUI_BOLETO><CODIGO_BARRAS>10491" + nn.rightJustified(39, '0') +
                         "</CODIGO_BARRAS><LINHA_DIGITAVEL>10490." + nn.rightJustified(42, '0') + "</LINHA_DIGITAVEL><NOSSO_NUMERO>" + nn +
                         "</NOSSO_NUMERO><URL>https://boletoonline.caixa.gov.br/" + nn + "</URL>" + qr + "</INCLUI_BOLETO></DADOS>" + fim};
    }
    if (operacao == "CONSULTA_BOLETO") {
        // Queries find only titles registered during this process; the kept TITULO group is
        // returned as sent, preceded by SITUACAO EM ABERTO.
        if (!g_caixa.contains(nn)) return negado("(SIGCB) TITULO NAO ENCONTRADO");
        return {200, env + header + ok + "<DADOS>" + controle + "<CONSULTA_BOLETO><TITULO><SITUACAO>EM ABERTO</SITUACAO>" +
                         g_caixa.value(nn) + "</TITULO></CONSULTA_BOLETO></DADOS>" + fim};
    }
    return negado("(SIGCB) OPERACAO INVALIDA");
}

// The path first selects the SOAP and other dialects, which do their own checks; any other path is
// treated as the OAuth collection API.
Resposta responder(const Pedido& p, bool expirado) {
    const QByteArray caminho = antes(p.caminho, '?');
    if (caminho == "/sibar/ManutencaoCobrancaBancaria/Boleto/Externo" || caminho == "/sibar/ConsultaCobrancaBancaria/Boleto")
        return responderCaixa(p);
    if (caminho == "/ymbsrv/CobrancaV3EndpointService") return responderSoap(p);
    if (caminho.startsWith("/auth/realms/") || caminho.startsWith("/sicoob/") || caminho.startsWith("/cobranca-bancaria/"))
        return responderSicoob(p, expirado);
    if (caminho == "/identity/connect/token" || caminho == "/router-gateway-app/public/codigo_barras/registro")
        return responderItau(p, expirado);
    // The id and secret are read fully encoded and then percent-decoded, so a secret holding & or
    // = sent as %26 and %3D compares as plain text; all three fields must match.
    if (p.metodo == "POST" && caminho == "/auth/oauth/v2/token") {
        const QUrlQuery q(QString::fromLatin1(p.corpo));
        const QByteArray id = QUrl::fromPercentEncoding(q.queryItemValue("client_id", QUrl::FullyEncoded).toLatin1()).toUtf8();
        const QByteArray segredo =
            QUrl::fromPercentEncoding(q.queryItemValue("client_secret", QUrl::FullyEncoded).toLatin1()).toUtf8();
        if (q.queryItemValue("grant_type") != "client_credentials" || id != kApp || segredo != kSegredo)
            return {401, json({{"error", "invalid_client"}, {"error_description", "Credenciais inválidas"}})};
        const QByteArray token = "tk-" + QByteArray::number(g_proximo++);
        g_tokens.insert(token);
        // Under expirado expires_in is 0, yet the token keeps working, since nothing here checks
        // its age.
        return {200, json({{"access_token", QString::fromLatin1(token)}, {"token_type", "Bearer"}, {"expires_in", expirado ? 0 : 900}})};
    }
    // Every collection call needs a token issued earlier in this process (401) and then the
    // application key (403), in that order.
    if (!p.auth.startsWith("bearer:") || !g_tokens.contains(p.auth.mid(7))) return {401, QByteArray()};
    if (p.app != kApp) return {403, QByteArray()};
    const QByteArray slips = "/collection_bill_management/v2/workspaces/" + kWorkspace + "/bank_slips";
    // A missing payer document gives 400 and a bankNumber already kept gives 409; otherwise the
    // body is echoed with generated codes and status ATIVO, stored, and answered with 201.
    if (caminho == slips && p.metodo == "POST") {
        const QJsonObject b = QJsonDocument::fromJson(p.corpo).object();
        const QJsonObject payer = b.value("payer").toObject();
        if (payer.value("documentNumber").toString().isEmpty())
            return erro(400, "payer.documentNumber", "Documento do pagador não informado");
        const QString nn = b.value("bankNumber").toString();
        if (g_boletos.contains(nn)) return erro(409, "bankNumber", "Título já registrado");
        QJsonObject r = b;
        // Padded like the other dialects: a 5-character prefix plus 39 digits makes 44 characters.
        r.insert("barCode", "03399" + nn.rightJustified(39, '0'));
        r.insert("digitableLine", "03399." + nn.rightJustified(42, '0'));
        r.insert("entryDate", b.value("issueDate"));
        r.insert("qrCodePix", "00020101021226930014br.gov.bcb.pix2571pix.santander.com.br/qr/v2/" + nn + "5204000053039865802BR6304ABCD");
        r.insert("qrCodeUrl", "pix.santander.com.br/qr/v2/" + nn);
        r.insert("txId", "TX" + nn);
        r.insert("status", "ATIVO");
        g_boletos.insert(nn, r);
        return {201, json(r)};
    }
    // Operation BAIXAR sets status BAIXADO and a dueDate replaces the kept one; other fields are
    // ignored, and the updated record is stored back.
    if (caminho == slips && p.metodo == "PATCH") {
        const QJsonObject b = QJsonDocument::fromJson(p.corpo).object();
        const QString nn = b.value("bankNumber").toString();
        if (!g_boletos.contains(nn)) return erro(404, "bankNumber", "Título não encontrado");
        QJsonObject r = g_boletos.value(nn);
        if (b.value("operation").toString() == "BAIXAR") r.insert("status", "BAIXADO");
        if (b.contains("dueDate")) r.insert("dueDate", b.value("dueDate"));
        g_boletos.insert(nn, r);
        return {200, json(r)};
    }
    // The bank number comes from the bankNumber query item, or else from the last path segment
    // after its first dot: ".../bills/0033.123" gives "123", and a segment without a dot finds
    // nothing.
    if (caminho.startsWith("/collection_bill_management/v2/bills") && p.metodo == "GET") {
        const QUrlQuery q(QString::fromLatin1(depois(p.caminho, '?')));
        QString nn = q.queryItemValue("bankNumber");
        if (nn.isEmpty()) nn = QString::fromLatin1(depois(caminho.mid(caminho.lastIndexOf('/') + 1), '.'));
        if (!g_boletos.contains(nn)) return {404, QByteArray()};
        QJsonObject r = g_boletos.value(nn);
        // The settlement data goes into this answer only; the kept record is unchanged.
        if (q.queryItemValue("tipoConsulta") == "settlement")
            r.insert("settlementData", QJsonArray{QJsonObject{{"settlementDate", "2030-02-03"},
                                                              {"settlementCreditDate", "2030-02-04"},
                                                              {"settlementCreditedValue", 10.0},
                                                              {"settlementDutyValue", 2.5},
                                                              {"settlementDescription", "LIQUIDADO"},
                                                              {"status", "LIQUIDADO"}}});
        return {200, json(r)};
    }
    return {404, QByteArray()};
}

// One Conexao per accepted socket; it parents the socket and deletes itself when the peer
// disconnects, which also destroys the socket.
class Conexao : public QObject {
public:
    explicit Conexao(QTcpSocket* s) : m_s(s) {
        s->setParent(this);
        connect(s, &QTcpSocket::readyRead, this, [this] { ler(); });
        connect(s, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    }

private:
    // Runs on each readyRead: bytes pile up in m_buf, and the headers are parsed again each time
    // until the whole body given by Content-Length (0 when absent) has arrived; only then is the
    // buffer cleared and one reply scheduled.
    void ler() {
        m_buf += m_s->readAll();
        const int fim = m_buf.indexOf("\r\n\r\n");
        if (fim < 0) return;
        // Lines are split on LF; each keeps its CR, which trimmed() removes.
        const QList<QByteArray> linhas = m_buf.left(fim).split('\n');
        int tamanho = 0;
        Pedido p;
        const QList<QByteArray> primeira = linhas.first().trimmed().split(' ');
        p.metodo = primeira.value(0);
        QByteArray caminho = primeira.value(1);
        // Header names are compared in lower case; when several headers set the same field, the
        // last one wins.
        for (const QByteArray& l : linhas.mid(1)) {
            const QByteArray nome = antes(l, ':').trimmed().toLower();
            const QByteArray valor = depois(l, ':').trimmed();
            if (nome == "content-length") tamanho = valor.toInt();
            if (nome == "x-application-key") p.app = valor;
            if (nome == "authorization" && valor.startsWith("Bearer ")) p.auth = "bearer:" + valor.mid(7);
            if (nome == "authorization" && valor.startsWith("Basic ")) p.basico = QByteArray::fromBase64(valor.mid(6));
            if (nome == "access_token") p.auth = "bearer:" + valor;
            if (nome == "itau-chave") p.chave = valor;
            if (nome == "identificador" || nome == "client_id") p.app = valor;
        }
        // With the blank line found at fim and Content-Length 10, m_buf must hold fim + 14 bytes
        // before the request is handled.
        if (m_buf.size() < fim + 4 + tamanho) return;
        p.corpo = m_buf.mid(fim + 4, tamanho);
        m_buf.clear();

        QList<QByteArray> palavras;
        // Strips leading misbehaviour words one segment at a time: "/lento=200/gzip/x" yields
        // lento=200 and gzip and leaves the path "/x"; the first other segment ends the loop.
        for (;;) {
            const QByteArray seg = antes(caminho.mid(1), '/');
            if (!(seg.startsWith("lento=") || seg == "queda" || seg == "malformado" || seg == "recusa" ||
                  seg.startsWith("status=") || seg == "expirado" || seg == "gzip" || seg == "vazio" || seg.startsWith("token-")))
                break;
            palavras << seg;
            caminho = caminho.mid(seg.size() + 1);
        }
        // Misbehaviour hits the collection API; a word prefixed "token-" hits the token request instead.
        const bool token = antes(caminho, '?').endsWith("/token");
        int atraso = 0, forcado = 0;
        bool queda = false, malformado = false, recusa = false, expirado = false, comprimido = false, vazio = false;
        // expirado applies to any request; every other word is used only when its token- prefix
        // matches the kind of request, and that prefix is dropped before matching.
        for (QByteArray seg : palavras) {
            if (seg == "expirado") {
                expirado = true;
                continue;
            }
            if (seg.startsWith("token-") != token) continue;
            if (token) seg = seg.mid(6);
            if (seg.startsWith("lento=")) atraso = seg.mid(6).toInt();
            else if (seg == "queda") queda = true;
            else if (seg == "malformado") malformado = true;
            else if (seg == "recusa") recusa = true;
            else if (seg.startsWith("status=")) forcado = seg.mid(7).toInt();
            else if (seg == "gzip") comprimido = true;
            else if (seg == "vazio") vazio = true;
        }
        p.caminho = caminho;
        // Logging happens before queda is acted on, so a dropped request still leaves its line.
        registrar(p);
        if (queda) {
            m_s->abort();
            return;
        }
        // Effects stack in this order: recusa turns the reply into an empty 503, status=N then
        // overrides any status including that 503, malformado keeps half the body (101 bytes keep
        // 50), vazio empties it, and gzip applies only to a body still non-empty.
        Resposta r = responder(p, expirado);
        if (recusa) r = {503, QByteArray()};
        if (forcado) r.status = forcado;
        if (malformado) r.corpo = r.corpo.left(r.corpo.size() / 2);
        if (vazio) r.corpo.clear();
        QByteArray extra;
        if (comprimido && !r.corpo.isEmpty()) {
            r.corpo = gzip(r.corpo);
            extra = "Content-Encoding: gzip\r\n";
        }
        // The reply goes out after atraso ms; the QPointer skips the write if the socket was
        // destroyed in the meantime, for instance after the client hung up.
        QPointer<QTcpSocket> s = m_s;
        QTimer::singleShot(atraso, this, [s, r, extra] {
            if (!s) return;
            // Every reply declares JSON content and closes the connection after one exchange;
            // Content-Length counts the body after any compression.
            s->write("HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Type: application/json\r\n" + extra +
                     "Content-Length: " + QByteArray::number(r.corpo.size()) + "\r\nConnection: close\r\n\r\n" + r.corpo);
            s->disconnectFromHost();
        });
    }

    QTcpSocket* m_s;
    QByteArray m_buf;
};

}  // namespace

// Listening on port 0 lets the system pick a free local port; it is printed and stdout is flushed
// so a process reading the output sees it at once, and the exit code is 1 if listening fails.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int i = args.indexOf(QStringLiteral("--log"));
    // --log with no value after it leaves g_log empty.
    if (i >= 0) g_log = args.value(i + 1);
    QTcpServer server;
    // Takes every pending connection on each signal, since several may queue before the slot runs.
    QObject::connect(&server, &QTcpServer::newConnection, [&server] {
        while (QTcpSocket* s = server.nextPendingConnection()) new Conexao(s);
    });
    if (!server.listen(QHostAddress::LocalHost, 0)) return 1;
    std::printf("PORTA %d\n", int(server.serverPort()));
    std::fflush(stdout);
    return app.exec();
}
