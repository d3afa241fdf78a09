#pragma once
// The postal-code lookup: a GET to the configured service (table cepservico) with the eight digits of
// the code and a JSON answer whose keys are logradouro, complemento, bairro, localidade, uf, ibge and
// ddd. Found is true only for HTTP 200 with a JSON object that is not an error answer; a transport
// failure (refused, timed out) or an unreadable answer gives a message in Portuguese, and the caller
// leaves the typed address as it was.

#include <QString>
#include <memory>

namespace zc::core { class AppContext; }
namespace zc::net { class HttpClient; }

namespace zc::parties {

struct PostalAddress {
    QString Endereco, Complemento, Bairro, Cidade, UF, CodMUN, DDD;
};

struct PostalLookupResult {
    bool found = false;
    QString error;   // empty when the service answered (found or not found)
    PostalAddress address;
};

class PostalCodeLookup {
public:
    explicit PostalCodeLookup(core::AppContext& ctx, std::shared_ptr<net::HttpClient> http = nullptr);
    // A code without eight digits is not sent: not found.
    PostalLookupResult BuscaCEP(const QString& cep);

private:
    core::AppContext& m_ctx;
    std::shared_ptr<net::HttpClient> m_http;
};

inline const QString kMsgCepNaoEncontrado = QStringLiteral("CEP não encontrado. Verifique!");

}  // namespace zc::parties
