#pragma once
// The postal service's REST API (JSON over HTTPS): the bearer token of the contract or of the posting
// card, postal-code lookup, the services and posting cards of the contract, and the pre-posting that
// returns an object code. The token is kept, sealed, in the branch's contract row until it expires.

#include "shipping/correios/CorreiosContract.h"

#include <QByteArray>
#include <QString>

namespace zc::core { class AppContext; }
namespace zc::net {
class HttpClient;
struct HttpRequest;
}

namespace zc::shipping {

inline const QString kTokenContrato = QStringLiteral("CONTRATO");
inline const QString kTokenCartao = QStringLiteral("CARTAO");
inline const QString kMsgErroToken = QStringLiteral("Erro ao obter o token nos Correios. Verifique suas credenciais.");

// Reply readers: each turns one reply body into the result the calls return.
struct TokenCorreios {
    QString token;
    QDateTime expira;
};
TokenCorreios JSONToTokenCorreios(const QByteArray& body);
QString JSONToCepCorreios(const QByteArray& body);
QString JSONToServCorreios(const QByteArray& body);
QString JSONToCartCorreios(const QByteArray& body);
struct ObjetoPostal {
    QString id, codigoObjeto;
};
// Throws std::runtime_error when the body is not a JSON object.
ObjetoPostal JSONToEtiqueta(const QByteArray& body);

// A JSON string literal of the text, quotes and control characters escaped.
QByteArray JsonTexto(const QString& value);

// The text without line breaks and without any blank.
QString LimpaQuebras(const QString& text);

class CorreiosApi {
public:
    // Reads the branch's contract; without one every call fails as a missing token does.
    CorreiosApi(core::AppContext& ctx, net::HttpClient& http, const QString& filial);

    bool temContrato() const { return m_temContrato; }
    const ContratoCorreios& contrato() const { return m_contrato; }
    // Reads the contract row again (after the contract screen saved it).
    void recarregar();

    int timeoutMs = 120000;

    // True when a valid token of the kind is held or was obtained (three attempts). On failure
    // lastError() holds the message for the user.
    bool Autoriza_Correios(const QString& kind);
    QString CEP_Correios(const QString& cep);
    QString Servicos_Correios(const QString& cnpj, const QString& contrato);
    QString Cartoes_Correios(const QString& cnpj, const QString& contrato);
    // Registers a pre-posting; true only for a 200 reply that could be read, with its id and code.
    bool PrePostagem(const QByteArray& body, ObjetoPostal* objeto);

    QString lastError() const { return m_lastError; }

private:
    struct Resposta {
        int status = 0;
        QByteArray body;
        bool falhou = false;
    };
    net::HttpRequest requisicao(const QByteArray& method, const QString& path, const QByteArray& body) const;
    Resposta chamar(const QByteArray& method, const QString& path, const QByteArray& body, bool bearer);

    core::AppContext& m_ctx;
    net::HttpClient& m_http;
    QString m_filial;
    ContratoCorreios m_contrato;
    bool m_temContrato = false;
    QString m_lastError;
};

}  // namespace zc::shipping
