/*
 * Looks up a postal code through the HTTP service configured in table cepservico and maps its JSON
 * answer into a PostalAddress. BuscaCEP first reads the service URL and timeout, then builds and
 * sends the request through the shared HttpClient. Transport and parse failures set error. A plain
 * not-found leaves error empty and found false.
 */
#include "parties/PostalCodeLookup.h"

#include "core/AppContext.h"
#include "core/TextRoutines.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace zc::parties {

PostalCodeLookup::PostalCodeLookup(core::AppContext& ctx, std::shared_ptr<net::HttpClient> http)
    : m_ctx(ctx), m_http(http ? std::move(http) : std::make_shared<net::HttpClient>()) {}

PostalLookupResult PostalCodeLookup::BuscaCEP(const QString& cep) {
    PostalLookupResult out;
    const QString digits = core::DigitsOnly(cep);
    if (digits.size() != 8) return out;
    QString url;
    int timeout = 10;
    {
        db::Query q(m_ctx.db(), QStringLiteral("SELECT url, timeout FROM cepservico ORDER BY id"));
        q.exec();
        // Only the first row by id is used. With no rows, url stays empty. A missing or
        // non-positive stored timeout keeps the 10-second default.
        if (q.next()) {
            url = q.value(0).toString().trimmed();
            if (q.value(1).toInt() > 0) timeout = q.value(1).toInt();
        }
    }
    if (url.isEmpty()) {
        out.error = QStringLiteral("O serviço de consulta de CEP não está configurado.");
        return out;
    }
    net::HttpRequest req;
    // A {cep} placeholder is replaced by the digits; otherwise the digits are appended. For
    // example, "X/{cep}/json" becomes "X/01310100/json", and "X/" becomes "X/01310100".
    req.url = url.contains(QStringLiteral("{cep}")) ? QString(url).replace(QStringLiteral("{cep}"), digits) : url + digits;
    req.timeoutSeconds = timeout;
    req.headers.append(qMakePair(QByteArray("Accept"), QByteArray("application/json")));
    net::HttpResponse resp;
    try {
        resp = m_http->send(req);
    } catch (const net::NetError& e) {
        out.error = QStringLiteral("Não foi possível consultar o CEP: ") + e.message();
        return out;
    }
    // Any status other than 200 is treated as not found, with error left empty.
    if (resp.status != 200) return out;
    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(resp.body, &perr);
    if (perr.error != QJsonParseError::NoError || !doc.isObject()) {
        out.error = QStringLiteral("Resposta inválida do serviço de CEP.");
        return out;
    }
    const QJsonObject o = doc.object();
    // The service answers an unknown code with 200 and {"erro": true}.
    if (o.contains(QStringLiteral("erro"))) return out;
    auto s = [&o](const char* key) {
        const QJsonValue v = o.value(QLatin1String(key));
        // Numeric values are written as whole numbers, so 3550308 stays "3550308" instead of a
        // floating form.
        return v.isDouble() ? QString::number(qint64(v.toDouble())) : v.toString().trimmed();
    };
    out.address = {s("logradouro"), s("complemento"), s("bairro"), s("localidade"), s("uf"), s("ibge"), s("ddd")};
    // Found needs a state or a city; an answer with only a street still counts as not found.
    out.found = !out.address.UF.isEmpty() || !out.address.Cidade.isEmpty();
    return out;
}

}  // namespace zc::parties
