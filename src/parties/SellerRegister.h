#pragma once
// The sellers (vendedor) and their commission rules (comprod, comeditora, comsecao, comcli): the checks
// and writes of the seller register. The rule tables are those the order save reads
// (orders::CommissionRuleTables).

#include "orders/SellerCommission.h"
#include "platform/report/RowSet.h"

#include <QString>

namespace zc::core { class AppContext; }

namespace zc::parties {

inline const QString kSellerRequired = QStringLiteral("Os campos Código, Nome e Filial são obrigatórios");
inline const QString kSellerHasMovements = QStringLiteral("Há movimentação com este vendedor. Não é possível excluí-lo");
inline const QString kRuleRequired = QStringLiteral("O preenchimento de todos campos é obrigatório");
inline const QString kRuleNeedsSeller = QStringLiteral("Crie um código para o Vendedor antes de continuar");

// True when an order or an instalment names the seller.
bool SellerHasMovements(core::AppContext& ctx, const QString& codigo);

// Deletes the seller with its rules, in one transaction, so a later seller of the same code does not
// inherit them. Throws core::UserMessageError (kSellerHasMovements) when orders or instalments name it.
void DeleteSeller(core::AppContext& ctx, const QString& codigo);

struct CommissionRule {
    int nreg = 0;          // 0: a new rule
    QString vendedor, key;
    double descmin = 0, descmax = 0, comissao = 0;
};

// The seller's rules of one table, by key then upper limit, with the name of each key ("nome").
report::RowSet SellerRules(core::AppContext& ctx, const orders::CommissionRuleTable& table, const QString& vendedor);
// The name shown beside a key; empty when the key is empty or unknown.
QString RuleKeyName(core::AppContext& ctx, const orders::CommissionRuleTable& table, const QString& key);

// Stores a rule at once, whether or not the seller record is saved. Throws core::UserMessageError
// with kRuleRequired (no key, upper limit or rate 0) or kRuleNeedsSeller. Returns the rule's nreg.
int SaveRule(core::AppContext& ctx, const orders::CommissionRuleTable& table, const CommissionRule& rule);
void DeleteRule(core::AppContext& ctx, const orders::CommissionRuleTable& table, int nreg);

}  // namespace zc::parties
