#pragma once
// Stock entries and exits that are neither sales nor purchases ("Outras Operações"): goods taken for
// own consumption or as fixed assets, goods received or sent by hand, a change of the firm's address,
// a transfer of the whole stock to another branch. The fiscal header typed in the dialog becomes a
// plan for the counter form, which records the document as any other.

#include "orders/StoredOrderLoader.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QString>
#include <optional>

namespace zc::orders {

// The dialog's "Utilização" choices, in their order.
enum class OtherOperationUse { Comercial = 0, Consumo, Imobilizado, Mudanca, TransfTotal };
// "Origem/Destino".
enum class OtherOperationParty { Cliente = 0, Fornecedor, Filial };

// What choosing a use presets: for "Mudança" and "Transf. Total" the CFOP, the nature and a branch as
// party; a refusal message when the use is not allowed in this direction.
struct OtherOperationPreset {
    QString cfop, natureza;
    QString refusal;
};
std::optional<OtherOperationPreset> PresetForUse(OtherOperationUse use, bool entry);
// The first three uses leave nature and party to the user; "Linhas" is asked on an exit of the last two.
bool UseFixesHeader(OtherOperationUse use);
bool UseLoadsBranchStock(OtherOperationUse use, bool entry);

struct OtherOperationInput {
    bool entry = true;                  // "Entrada Manual" (else "Saída de Produtos")
    QString tpnf = QStringLiteral("NE");
    QString numnf, serie;
    QDate dtEmissao;
    Money valor;
    QString cfop, natOp;
    OtherOperationParty party = OtherOperationParty::Cliente;
    OtherOperationUse use = OtherOperationUse::Comercial;
    int lines = 0;
};

// The message that stops "OK", or empty.
QString CheckOtherOperation(const OtherOperationInput& in);

// What the counter form is opened with.
struct OtherOperationPlan {
    QString sessionOp, sessionES;     // the main form's mode word and direction
    QString vTipoCF, partyType;       // "CL"/"C", "FF"/"F", "FI"/"X"
    QString opCode;                   // "B" entry, "C" exit, "9" whole-stock transfer
    QString tipoUtilizacao;
    QString nf;                       // note number for the header ("0" when none)
    QString caption;                  // CFOP " - " nature
    bool loadBranchStock = false;
};
OtherOperationPlan PlanOtherOperation(const OtherOperationInput& in);

// At most `limit` products of the branch with positive available stock, each with its whole
// available quantity, in the columns the line loader reads.
StoredLinesQuery BranchStockLines(const QString& filial, int limit);

}  // namespace zc::orders
