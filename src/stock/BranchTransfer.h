#pragma once
// What another branch sends this one: an incoming transfer (read from the shared database by the
// origin's order or fiscal number, or from a transfer file) becomes the lines of an incoming-transfer
// order the user completes on the counter screen; a branch-order file is saved at once as a pending
// branch order addressed to this branch, reserving the goods and queueing what this branch lacks.
//
// Files are read whole and every line is checked before anything is written; names in a file never
// choose a path.

#include "orders/OrderTypes.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace zc::core { class AppContext; class Interaction; }

namespace zc::stock {

inline const QString kMsgSelecioneOrigem = QStringLiteral("Selecione a filial de origem");
inline const QString kMsgSemTransferencia = QStringLiteral("Não existe Transferência de saida com este número de pedido ou Nota Fiscal");
inline const QString kMsgOutraFilial = QStringLiteral("Esta transferência é para a filial ");
inline const QString kMsgNotaIncluida = QStringLiteral("Nota fiscal já incluída!");
inline const QString kMsgArquivoTransferencia = QStringLiteral("Este não é um arquivo de transferência válido");
inline const QString kMsgArquivoPedido = QStringLiteral("Este não é um arquivo de Pedido de Filial");
inline const QString kMsgCorrija = QStringLiteral("Corrija antes de continuar");
inline const QString kMsgSucesso = QStringLiteral("Operação efetuada com sucesso!");

// The origin document of one import.
struct BranchDocument {
    QString origin;      // origin branch
    QString nped;        // origin order number
    QString nf, serie, tpnf, chave;
    QDate date;
    Money value;
};

struct BranchImport {
    BranchDocument doc;
    std::vector<orders::AuxPed> items;
};

// Reads the origin's transfer-out document (operation "9") from the database: by the origin's order
// number, or by the fiscal number sent to this branch. Throws core::UserMessageError with the refusal.
BranchImport ReadTransferFromDatabase(core::AppContext& ctx, const QString& origin, const QString& nped, const QString& nf);

// Reads a transfer ("T" or "E") or branch-order ("P") file. Every line is checked first (a clear
// message naming the line); then, in one transaction, the products, publishers and sections the file
// brings that this database lacks are created. Throws core::UserMessageError.
BranchImport ReadBranchFile(core::AppContext& ctx, const QString& path, bool branchOrder,
                            const std::function<void(int done, int total)>& progress = {});

// Saves the items as a pending branch order ("X") of the origin branch addressed to this branch, in one
// transaction: header, items, this branch's reserved counters and the supplier demand for what it
// lacks. Returns the order number.
int SaveBranchOrder(core::AppContext& ctx, core::Interaction& ui, const BranchImport& imp);

}  // namespace zc::stock
