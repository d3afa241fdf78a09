#include "boletos/BankRemittance.h"

#include "core/TextRoutines.h"
#include "core/UserMessageError.h"

namespace zc::boletos {

namespace {
const QString kMsgSemDriverLayout = QStringLiteral("Este sistema não possui driver para o banco selecionado");
}

QString PayerInscriptionType(const core::Party& p) {
    return core::DigitsOnly(p.cgc).size() == 11 ? QStringLiteral("01") : QStringLiteral("02");
}

PayerAddress AddressOf(const core::Party& p, bool trimEndc) {
    PayerAddress a;
    const QString endc = trimEndc ? p.endc.trimmed() : p.endc;
    if (!endc.isEmpty()) {
        a.billing = true;
        a.street = endc;
        a.cep = core::DigitsOnly(p.cepc);
        a.city = p.cidc;
        a.uf = p.ufc;
    } else {
        a.street = p.endereco + u' ' + p.num + u' ' + p.complemento;
        a.cep = core::DigitsOnly(p.cep);
        a.city = p.cidade;
        a.uf = p.estado;
    }
    a.bairro = p.bairro;
    return a;
}

bool OwnLayout(const QString& bank) { return bank == QLatin1String("001"); }

RemittanceFile WriteBankRemittance(db::Connection& db, const RemittanceBatch& batch, const RemittanceOptions& options) {
    const QString bank = batch.account.bank();
    if (bank == QLatin1String("001")) return Remessa001(db, batch, options);
    throw core::UserMessageError(kMsgSemDriverLayout);
}

}  // namespace zc::boletos
