/*
 * Client for the Correios web API of one branch. It reads the branch's stored contract, obtains
 * and caches bearer tokens, and turns JSON replies into user-facing texts or a posted object.
 * Every request is built by requisicao from the contract's host. chamar adds the held token and
 * reduces network errors to a flag, without checking the token's expiry. Autoriza_Correios is the
 * one step that fetches a new token, so the token has to be renewed there before the lookups and
 * the pre-posting. Those calls map 200 and 404 to their own messages.
 */
#include "shipping/correios/CorreiosApi.h"

#include "core/AppContext.h"
#include "core/TextRoutines.h"
#include "platform/net/HttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QUrl>
#include <stdexcept>

namespace zc::shipping {

namespace {

Q_LOGGING_CATEGORY(lcCorreios, "zc.correios")

const QString kCrLf = QStringLiteral("\r\n");

// A body that is not valid JSON, or not an object, yields an empty object, so callers simply see
// empty fields; ok tells which case it was, but only when a pointer is passed.
QJsonObject objetoJson(const QByteArray& body, bool* ok = nullptr) {
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (ok) *ok = err.error == QJsonParseError::NoError && doc.isObject();
    return doc.object();
}

// A missing key, or a null, gives an empty text; numbers come as their text.
QString texto(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString()) return v.toString();
    // Whole numbers lose the decimals, so 12345 gives "12345"; others keep six, so 1.5 gives
    // "1.500000". Arrays and objects fall through to the empty text.
    if (v.isDouble()) return QString::number(v.toDouble(), 'f', v.toDouble() == qint64(v.toDouble()) ? 0 : 6);
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

// "2026-12-13..." as dd/mm/yyyy from its characters 9-10, 6-7 and 1-4.
QString dataBr(const QString& iso) {
    // Works by position only and checks nothing, so an empty input gives "//".
    return iso.mid(8, 2) + QLatin1Char('/') + iso.mid(5, 2) + QLatin1Char('/') + iso.left(4);
}

}  // namespace

TokenCorreios JSONToTokenCorreios(const QByteArray& body) {
    const QJsonObject o = objetoJson(body);
    TokenCorreios t;
    t.token = texto(o, "token");
    const QString expira = texto(o, "expiraEm");
    // Uses the same positions as dataBr; a missing or short expiraEm makes the date invalid, and
    // expira then stays unset.
    const QDate d(expira.left(4).toInt(), expira.mid(5, 2).toInt(), expira.mid(8, 2).toInt());
    // The time follows the date after one separator ("T" or a blank); an offset or fraction is ignored.
    const QTime h = QTime::fromString(expira.mid(11, 8), QStringLiteral("HH:mm:ss"));
    // An unreadable time falls back to midnight of the expiry day, so the expiry is kept rather
    // than dropped.
    if (d.isValid()) t.expira = QDateTime(d, h.isValid() ? h : QTime(0, 0));
    return t;
}

QString JSONToCepCorreios(const QByteArray& body) {
    const QJsonObject o = objetoJson(body);
    // Builds three lines, each ending in CRLF; an absent field leaves its place blank, so a reply
    // without bairro still gives the line "Bairro: ".
    return texto(o, "logradouro") + kCrLf + QStringLiteral("Bairro: ") + texto(o, "bairro") + kCrLf +
           texto(o, "localidade") + QStringLiteral(" - ") + texto(o, "uf") + kCrLf;
}

QString JSONToServCorreios(const QByteArray& body) {
    QString r;
    // Builds one CRLF-ended line per element of itens; a body without that array gives an empty
    // text.
    for (const QJsonValue& v : objetoJson(body).value(QLatin1String("itens")).toArray()) {
        const QJsonObject o = v.toObject();
        r += texto(o, "codigo") + QStringLiteral("  ") + texto(o, "descricao") + QStringLiteral(" (") +
             texto(o, "descSegmento") + QStringLiteral(")") + kCrLf;
    }
    return r;
}

QString JSONToCartCorreios(const QByteArray& body) {
    QString r;
    for (const QJsonValue& v : objetoJson(body).value(QLatin1String("itens")).toArray()) {
        const QJsonObject o = v.toObject();
        // Builds four lines per card, with both validity dates reordered by dataBr.
        r += QStringLiteral("Cartão: ") + texto(o, "nuCartaoPostagem") + kCrLf + QStringLiteral("Início Vigência: ") +
             dataBr(texto(o, "dtInicioVigencia")) + kCrLf + QStringLiteral("Fim da Vigência: ") +
             dataBr(texto(o, "dtFimVigencia")) + kCrLf + QStringLiteral("Status: ") + texto(o, "status") + kCrLf;
    }
    return r;
}

ObjetoPostal JSONToEtiqueta(const QByteArray& body) {
    bool ok = false;
    const QJsonObject o = objetoJson(body, &ok);
    // Unlike the other readers, an unreadable reply throws here instead of producing empty fields.
    if (!ok) throw std::runtime_error("resposta da pré-postagem ilegível");
    return {texto(o, "id"), texto(o, "codigoObjeto")};
}

QByteArray JsonTexto(const QString& value) {
    // Serialises a one-element array and cuts off the brackets, which leaves the value as a quoted
    // and escaped JSON string: 123 comes out as "123" with its quotes, and an inner quote comes
    // out as \".
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}

QString LimpaQuebras(const QString& text) {
    QString r;
    r.reserve(text.size());
    // isSpace also covers tabs and every line break, so every blank is removed: a, blank, b, CR,
    // LF, c gives "abc".
    for (const QChar c : text)
        if (c != u'\r' && c != u'\n' && !c.isSpace()) r += c;
    return r;
}

CorreiosApi::CorreiosApi(core::AppContext& ctx, net::HttpClient& http, const QString& filial)
    : m_ctx(ctx), m_http(http), m_filial(filial) {
    // The contract is read once here; recarregar has to be called again before later changes to
    // the stored contract are seen.
    recarregar();
}

void CorreiosApi::recarregar() {
    const auto c = LerContratoCorreios(m_ctx, m_filial);
    // Without a stored contract, the object keeps a default contract and every authorisation fails
    // at its first check.
    m_temContrato = c.has_value();
    m_contrato = c.value_or(ContratoCorreios{});
}

net::HttpRequest CorreiosApi::requisicao(const QByteArray& method, const QString& path, const QByteArray& body) const {
    net::HttpRequest req;
    req.method = method;
    // Trailing slashes are dropped because every path starts with one, so a host ending in two
    // slashes still gives a single slash.
    QString host = m_contrato.host();
    while (host.endsWith(QLatin1Char('/'))) host.chop(1);
    req.url = host + path;
    req.body = body;
    req.timeoutMs = timeoutMs;
    req.headers = {{"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
                   {"Accept-Charset", "UTF-8, *;q=0.8"},
                   {"Content-Type", "application/json"}};
    return req;
}

CorreiosApi::Resposta CorreiosApi::chamar(const QByteArray& method, const QString& path, const QByteArray& body,
                                          bool bearer) {
    net::HttpRequest req = requisicao(method, path, body);
    // The held token is sent as it is, with no expiry check; only Autoriza_Correios renews it.
    if (bearer) req.headers.append({"Authorization", "Bearer " + m_contrato.TOKEN.toUtf8()});
    Resposta r;
    try {
        const net::HttpResponse resp = m_http.send(req);
        r.status = resp.status;
        r.body = resp.body;
    } catch (const net::NetError& e) {
        qCWarning(lcCorreios).noquote() << e.message();
        r.falhou = true;
    }
    return r;
}

bool CorreiosApi::Autoriza_Correios(const QString& kind) {
    m_lastError.clear();
    if (!m_temContrato) {
        m_lastError = kMsgErroToken;
        return false;
    }
    const QDateTime agora = m_ctx.clock().pegaDataHora();
    // The cached token is reused only while it is set, unexpired by the context's clock and issued
    // for the same kind. Asking for the other kind always fetches a new token, which replaces the
    // cached one.
    if (!m_contrato.TOKEN.isEmpty() && m_contrato.DT_TOKEN.isValid() && agora <= m_contrato.DT_TOKEN &&
        m_contrato.COD_ADM == kind)
        return true;
    const bool contrato = kind == kTokenContrato;
    const QString path = contrato ? QStringLiteral("/token/v1/autentica/contrato")
                                  : QStringLiteral("/token/v1/autentica/cartaopostagem");
    // The contract number or the posting card number, depending on kind, is inserted as a JSON
    // string built by JsonTexto.
    const QByteArray body = "{\"numero\": " + JsonTexto(contrato ? m_contrato.CONTRATO : m_contrato.CARTAO) + "}";
    net::HttpRequest req = requisicao("POST", path, body);
    // The token request authenticates with the user and the API code, not with a bearer token.
    req.user = m_contrato.USUARIO;
    req.password = m_contrato.COD_API;
    // Makes up to three attempts. A status other than 201, a reply without a token or a readable
    // expiry, or a network error each move on to the next attempt.
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        try {
            const net::HttpResponse resp = m_http.send(req);
            if (resp.status != 201) continue;
            const TokenCorreios t = JSONToTokenCorreios(resp.body);
            // A 201 without a token or a readable expiry is no token.
            if (t.token.isEmpty() || !t.expira.isValid()) continue;
            // The token is written through GravarTokenCorreios and then copied into m_contrato, so
            // later calls on this object reuse it without another request.
            GravarTokenCorreios(m_ctx, m_filial, kind, t.token, t.expira);
            m_contrato.TOKEN = t.token;
            m_contrato.DT_TOKEN = t.expira;
            m_contrato.COD_ADM = kind;
            return true;
        } catch (const net::NetError& e) {
            qCWarning(lcCorreios).noquote() << e.message();
        }
    }
    // After three failed attempts, the error is the same message as for a missing contract.
    m_lastError = kMsgErroToken;
    return false;
}

QString CorreiosApi::CEP_Correios(const QString& cep) {
    // Only the digits of the CEP go into the path, so a value like 12345-678 is sent as 12345678.
    const Resposta r = chamar("GET", QStringLiteral("/cep/v2/enderecos/") + core::DigitsOnly(cep), {}, true);
    if (!r.falhou && r.status == 200) return JSONToCepCorreios(r.body);
    if (!r.falhou && r.status == 404) return QStringLiteral("CEP inválido ou não encontrado");
    // Any other status, and any network failure, end in the same generic message.
    return QStringLiteral("Erro ao consultar o CEP");
}

QString CorreiosApi::Servicos_Correios(const QString& cnpj, const QString& contrato) {
    // The contract is trimmed and percent-encoded for the path, and only the first page of 50
    // services is requested.
    const Resposta r = chamar("GET",
                              QStringLiteral("/meucontrato/v1/empresas/") + core::DigitsOnly(cnpj) + QStringLiteral("/contratos/") +
                                  QString::fromLatin1(QUrl::toPercentEncoding(contrato.trimmed())) +
                                  QStringLiteral("/servicos?page=0&size=50"),
                              {}, true);
    if (!r.falhou && r.status == 200) return JSONToServCorreios(r.body);
    if (!r.falhou && r.status == 404) return QStringLiteral("Não foram encontrados Serviços para este CNPJ ou Contrato");
    return QStringLiteral("Erro ao consultar Serviços");
}

QString CorreiosApi::Cartoes_Correios(const QString& cnpj, const QString& contrato) {
    const Resposta r = chamar("GET",
                              QStringLiteral("/meucontrato/v1/empresas/") + core::DigitsOnly(cnpj) + QStringLiteral("/contratos/") +
                                  QString::fromLatin1(QUrl::toPercentEncoding(contrato.trimmed())) + QStringLiteral("/cartoes"),
                              {}, true);
    if (!r.falhou && r.status == 200) return JSONToCartCorreios(r.body);
    if (!r.falhou && r.status == 404)
        return QStringLiteral("Não foram encontrados Cartões de postagem para este CNPJ ou Contrato");
    return QStringLiteral("Erro ao consultar Cartões de postagem");
}

bool CorreiosApi::PrePostagem(const QByteArray& body, ObjetoPostal* objeto) {
    const Resposta r = chamar("POST", QStringLiteral("/prepostagem/v1/prepostagens"), body, true);
    // Only status 200 counts as success here, and the reply must also carry a non-blank object
    // code.
    if (r.falhou || r.status != 200) return false;
    try {
        const ObjetoPostal o = JSONToEtiqueta(r.body);
        if (o.codigoObjeto.trimmed().isEmpty()) return false;
        // objeto may be null; it is written only on success, so after a failure the caller's value
        // is left as it was.
        if (objeto) *objeto = o;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace zc::shipping
