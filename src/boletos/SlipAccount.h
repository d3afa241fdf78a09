#pragma once
// A slip account (configbol row): one bank agreement of a branch under which slips are issued. The
// first three characters of its code are the bank number of every run made with it.

#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <optional>

namespace zc::boletos {

struct SlipAccount {
    QString filial, codigo, nome, agencia, conta, convenio, carteira, variacao, localpg, tdias, tipoimp, impbol,
        benef, chave_pix, cli_id, cli_secret, key_user, arq_crt, arq_key, url_ws;
    double multa = 0, juros = 0, seq = 0;
    bool cob_reg = false, protestar = false, pix = false;
    int diasprot = 0, tipo_pix = 0, ambiente = 1;

    QString bank() const { return codigo.left(3); }
};

// The accounts of a branch, by code.
QList<SlipAccount> SlipAccountsOfBranch(db::Connection& db, const QString& filial);
std::optional<SlipAccount> SlipAccountByCode(db::Connection& db, const QString& filial, const QString& codigo);

}  // namespace zc::boletos
