#pragma once
// The rules of the branch register (parties of kind "X"): what a branch record needs before it is saved,
// and when a branch may be deleted. A deleted branch takes its company rows with it, in one transaction.

#include <QString>
#include <QVariantMap>

namespace zc::core { class AppContext; }

namespace zc::finance {

namespace branch_msg {
inline const char* const kState = "O campo ESTADO é obrigatório";
inline const char* const kCity = "O campo CIDADE não está preenchido!";
inline const char* const kInUse =
    "Não é possível excluir a filial em uso.\nEntre no sistema novamente, usando outra filial,\n para fazer esta operação";
inline const char* const kHasDocuments = "Esta filial possui movimentação. Não é possível excluí-la";
inline const char* const kAskDelete = "Deseja realmente excluir esta filial?";
}  // namespace branch_msg

// The first problem of a branch record about to be saved ("" when none) and the field it concerns
// ("estado", "codmun", "cgc" or "inscr"). A branch abroad ("EX") passes the city check with its typed
// city name and has no state registration to check.
QString BranchSaveProblem(const QVariantMap& r, QString* field = nullptr);
// The values the register sets on saving: the CNPJ as digits, and a local, active legal-person taxpayer.
QVariantMap BranchSaveValues(QVariantMap r);

// Why the branch cannot be deleted ("" when it can): the workstation's own branch, or a branch with
// any document (orders, pending documents, other fiscal notes).
QString BranchDeleteRefusal(core::AppContext& ctx, const QString& codigo);
void DeleteBranch(core::AppContext& ctx, const QString& codigo);

}  // namespace zc::finance
