/*
 * A shared service over the application context and an HTTP client that loads sellers, sends REST
 * calls with fixed headers and retry loops, and checks portal set-up tables. Every call stores its
 * reply in m_last, so lastResponse holds the final try of the latest Get, Post or Delete.
 * Portais_Nulo is built in steps: ChecaSincRawe overwrites it, while Config_Portais appends to it,
 * so running ChecaSincRawe after ChecaTessaru discards the portal entries.
 */
#include "core/DataModule.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDm, "zc.dm")

namespace zc::core {

TDM::TDM(AppContext& ctx, std::shared_ptr<net::HttpClient> http)
    : m_ctx(ctx), m_http(http ? std::move(http) : std::make_shared<net::HttpClient>()) {}

QList<Vendedor> TDM::AbreVendedor(bool branchOnly) {
    QString sql = QStringLiteral("SELECT codigo, nome, filial, comissao, ativo FROM vendedor WHERE ativo = 1");
    if (branchOnly) sql += QStringLiteral(" AND filial = :filial");
    sql += QStringLiteral(" ORDER BY codigo");
    db::Query q(m_ctx.db(), sql);
    if (branchOnly) q.bind(QStringLiteral(":filial"), m_ctx.session().vFilial);
    q.exec();
    QList<Vendedor> out;
    while (q.next())
        out.append(Vendedor{q.str(QStringLiteral("codigo")), q.str(QStringLiteral("nome")), q.str(QStringLiteral("filial")),
                            q.toDouble(QStringLiteral("comissao")), q.flag(QStringLiteral("ativo"))});
    return out;
}

net::HttpResponse TDM::call(const QByteArray& method, const QString& url, const QByteArray& body) {
    net::HttpRequest req;
    req.method = method;
    req.url = url;
    req.body = body;
    // The shared headers are copied, and Accept is appended to each request; Content-Type is added
    // only when there is a body.
    req.headers = m_headers;
    req.headers.append(qMakePair(QByteArray("Accept"), QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8")));
    if (!body.isEmpty()) req.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    m_last = m_http->send(req);
    return m_last;
}

bool TDM::Get(const QString& url) {
    for (int i = 0; i < 5; ++i) {
        // Nothing catches here, so a transport error ends the retries at once.
        if (call("GET", url, {}).status == 200) return true;
    }
    return false;
}

bool TDM::Post(const QString& method, const QString& url, const QByteArray& body) {
    const QByteArray verb = method == QLatin1String("Put") ? QByteArray("PUT") : QByteArray("POST");
    for (int i = 0; i < 6; ++i) {
        try {
            const int s = call(verb, url, body).status;
            // A 404 counts as success as well as a 200.
            if (s == 200 || s == 404) return true;
        } catch (const net::NetError& e) {
            qCWarning(lcDm) << "POST try failed:" << e.message();
        }
    }
    return false;
}

bool TDM::Delete(const QString& url) {
    for (int i = 0; i < 3; ++i) {
        const int s = call("DELETE", url, {}).status;
        // Only 200 or 201 count as success; other statuses are retried.
        if (s == 200 || s == 201) return true;
    }
    return false;
}

bool TDM::ChecaSincRawe() {
    try {
        if (!m_ctx.db().exists(QStringLiteral("SELECT 1 FROM rawe"))) return false;
    } catch (const std::exception&) {
        return false;  // no such table: the installation does not synchronise with that portal
    }
    // A single ",RAWE=null" replaces any earlier text.
    Portais_Nulo = QStringLiteral(",RAWE=null");
    return true;
}

bool TDM::ChecaTessaru() {
    try {
        if (!m_ctx.db().exists(QStringLiteral("SELECT cod_mp FROM tab_mp WHERE filial = :f"),
                               {{QStringLiteral(":f"), m_ctx.session().vFilial}}))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    Config_Portais();
    return true;
}

void TDM::Config_Portais() {
    // Each synced cod_mp is trimmed and appended as ",CODE=null": codes "A " and "B" add
    // ",A=null,B=null".
    db::Query q(m_ctx.db(), QStringLiteral("SELECT cod_mp FROM tab_mp WHERE sinc = 1 AND filial = :f"));
    q.bind(QStringLiteral(":f"), m_ctx.session().vFilial).exec();
    while (q.next()) Portais_Nulo += QLatin1Char(',') + q.value(0).toString().trimmed() + QStringLiteral("=null");
}

}  // namespace zc::core
