#pragma once
// The postal-service contract of a branch (table correios) and the services it uses (serv_correios).
// The portal password, the API access code and the bearer token are stored sealed with the
// installation key and are opened only here.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace zc::core { class AppContext; }
namespace zc::db { class Connection; }

namespace zc::shipping {

// The API host when the contract names none.
inline const QString kCorreiosHostProducao = QStringLiteral("https://api.correios.com.br");

struct ContratoCorreios {
    QString FILIAL, CONTRATO, CARTAO, COD_ADM, USUARIO, SENHA, COD_API, TOKEN, MODICO, SUFIXO, HOST_API;
    QDateTime DT_TOKEN;
    int QTMODICO = 0;
    QString host() const { return HOST_API.trimmed().isEmpty() ? kCorreiosHostProducao : HOST_API.trimmed(); }
};

struct ServicoCorreios {
    QString CONTRATO, SERVICO, ID, CODIGO, DESCRICAO;
};

// Registered letters: the service key that takes its object codes from the contract's range.
inline const QString kServicoModico = QStringLiteral("MODIC");

// The branch's contract with its secrets opened; nothing when the branch has none.
std::optional<ContratoCorreios> LerContratoCorreios(core::AppContext& ctx, const QString& filial);

// What "&Gravar" of the contract screen writes. An empty password or access code keeps the stored
// one (the screen never shows them); a quantity that is not a number keeps the stored quantity.
struct DadosContrato {
    QString CONTRATO, CARTAO, USUARIO, SENHA, COD_API, SUFIXO, MODICO, QTMODICO;
};
void GravarContratoCorreios(core::AppContext& ctx, const QString& filial, const DadosContrato& d);

// Keeps the token obtained for a kind ("CONTRATO" or "CARTAO") until its expiry.
void GravarTokenCorreios(core::AppContext& ctx, const QString& filial, const QString& kind, const QString& token,
                         const QDateTime& expiry);

// Registered-letter range after a run: the last code given and the codes left.
void GravarFaixaModico(db::Connection& db, const QString& filial, const QString& ultimo, int restante);

QList<ServicoCorreios> ServicosDoContrato(db::Connection& db, const QString& contrato);
// Inserts (oldServico empty) or replaces the service row of the contract.
void GravarServicoCorreios(db::Connection& db, const ServicoCorreios& s, const QString& oldServico);
void ExcluirServicoCorreios(db::Connection& db, const QString& contrato, const QString& servico);
// The postal code of a carrier service of the contract; empty when there is none.
QString CodigoServicoCorreios(db::Connection& db, const QString& contrato, const QString& servico);

// UPU S10 check digit: "AA12345678 BR" (13 characters, a blank where the digit goes) gives
// "AA123456785BR". A text of another shape is returned unchanged.
QString geraDV(const QString& code);

}  // namespace zc::shipping
