#pragma once
// The data module: what several screens share over the main connection. The original's shared
// datasets become service methods here; its in-memory work sets are plain structs owned by the
// services that fill them; its REST components are the Get/Post/Delete calls with their retry rules.

#include "platform/net/HttpClient.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace zc::core {

class AppContext;

struct Vendedor {
    QString codigo, nome, filial;
    double comissao = 0;
    bool ativo = false;
};

class TDM {
public:
    explicit TDM(AppContext& ctx, std::shared_ptr<net::HttpClient> http = nullptr);

    // Last internal line numbers given to in-memory order lines and school-list lines.
    int vNint = 0;
    int vListaNint = 0;
    QString vOp;
    QString Portais_Nulo;
    bool TemSincRawe = false;
    bool TemTessaru = false;

    // Active sellers, optionally only those of the session's branch, ordered by code.
    QList<Vendedor> AbreVendedor(bool branchOnly);

    // REST calls. Get: up to 5 tries until 200; a transport error reaches the caller. Post: up to 6
    // tries until 200 or 404, PUT when method is "Put" (else POST), a transport error counts as a
    // failed try. Delete: up to 3 tries until 200 or 201; a transport error reaches the caller.
    bool Get(const QString& url);
    bool Post(const QString& method, const QString& url, const QByteArray& body);
    bool Delete(const QString& url);
    // Reply of the last REST call (the original's RESTResponse1).
    const net::HttpResponse& lastResponse() const { return m_last; }
    // Headers sent with every REST call (authentication set by the integrations).
    QList<QPair<QByteArray, QByteArray>>& restHeaders() { return m_headers; }

    // Set-up checks run by the login.
    bool ChecaSincRawe();
    bool ChecaTessaru();
    void Config_Portais();

private:
    net::HttpResponse call(const QByteArray& method, const QString& url, const QByteArray& body);
    AppContext& m_ctx;
    std::shared_ptr<net::HttpClient> m_http;
    net::HttpResponse m_last;
    QList<QPair<QByteArray, QByteArray>> m_headers;
};

}  // namespace zc::core
