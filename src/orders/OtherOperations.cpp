/*
 * Turns the fiscal header typed in the "Outras Operações" dialog into the values the counter form
 * is opened with, and checks that header. The chosen use can preset CFOP and nature or refuse a
 * direction. PlanOtherOperation maps party, direction and use to session words, an operation code
 * and a note number, and decides whether the branch's stock is loaded as lines. BranchStockLines
 * builds that stock query.
 */
#include "orders/OtherOperations.h"

namespace zc::orders {

// Only "Mudança" and "Transf. Total" have a preset; every other use returns nullopt, and the
// dialog keeps what the user typed.
std::optional<OtherOperationPreset> PresetForUse(OtherOperationUse use, bool entry) {
    if (use == OtherOperationUse::Mudanca)
        return entry ? OtherOperationPreset{QStringLiteral("1949"), QStringLiteral("AJUSTE ESTOQUE/MUDANÇA"), {}}
                     : OtherOperationPreset{QStringLiteral("5949"), QStringLiteral("MUDANÇA DE ENDEREÇO"), {}};
    if (use == OtherOperationUse::TransfTotal) {
        // An entry with a whole-stock transfer gives empty CFOP and nature and only a refusal
        // text, so the caller can reject the choice.
        if (entry)
            return OtherOperationPreset{{}, {}, QStringLiteral("Este Tipo de Utilização é previsto somente para Saída de Produtos")};
        return OtherOperationPreset{QStringLiteral("5152"), QStringLiteral("TRANSFERÊNCIA DE SAIDA"), {}};
    }
    return std::nullopt;
}

bool UseFixesHeader(OtherOperationUse use) {
    return use == OtherOperationUse::Mudanca || use == OtherOperationUse::TransfTotal;
}

// Example: "Mudança" or "Transf. Total" on an exit gives true; either of them on an entry, or any
// other use, gives false.
bool UseLoadsBranchStock(OtherOperationUse use, bool entry) { return !entry && UseFixesHeader(use); }

QString CheckOtherOperation(const OtherOperationInput& in) {
    // Only blank-after-trim fields are refused; the CFOP's format is not checked here.
    if (in.cfop.trimmed().isEmpty() || in.natOp.trimmed().isEmpty())
        return QStringLiteral("Os campos Cod Fiscal e Natureza Op são obrigatórios");
    return {};
}

OtherOperationPlan PlanOtherOperation(const OtherOperationInput& in) {
    OtherOperationPlan p;
    switch (in.party) {
    case OtherOperationParty::Cliente: p.vTipoCF = QStringLiteral("CL"); p.partyType = QStringLiteral("C"); break;
    case OtherOperationParty::Fornecedor: p.vTipoCF = QStringLiteral("FF"); p.partyType = QStringLiteral("F"); break;
    case OtherOperationParty::Filial: p.vTipoCF = QStringLiteral("FI"); p.partyType = QStringLiteral("X"); break;
    }
    p.sessionOp = in.entry ? QStringLiteral("Entrada") : QStringLiteral("Saída");
    p.sessionES = in.entry ? QStringLiteral("E") : QStringLiteral("S");
    // The transfer block below overrides these three values, so it must run after them.
    p.opCode = in.entry ? QStringLiteral("B") : QStringLiteral("C");
    // The whole stock leaves as a transfer to another branch, whatever the dialog was opened for.
    if (in.use == OtherOperationUse::TransfTotal) {
        p.opCode = QStringLiteral("9");
        p.sessionES = QStringLiteral("S");
        p.sessionOp = QStringLiteral("Transf.Saída");
    }
    switch (in.use) {
    case OtherOperationUse::Comercial: p.tipoUtilizacao = QStringLiteral("Comercial"); break;
    case OtherOperationUse::Consumo: p.tipoUtilizacao = QStringLiteral("Consumo"); break;
    case OtherOperationUse::Imobilizado: p.tipoUtilizacao = QStringLiteral("Imobilizado"); break;
    case OtherOperationUse::Mudanca: p.tipoUtilizacao = QStringLiteral("Mudança"); break;
    case OtherOperationUse::TransfTotal: p.tipoUtilizacao = QStringLiteral("Comercial"); break;
    }
    // The direction is read from sessionES after the override, so a "Transf. Total" opened as an
    // entry still becomes an exit and loads the branch stock.
    p.loadBranchStock = UseLoadsBranchStock(in.use, p.sessionES == QLatin1String("E"));
    // A note the system will issue has no number yet.
    const QString digits = in.numnf.trimmed();
    // Example: tpnf "NF" and numnf " 123 " give "123"; tpnf "NE" gives "0" whatever number was
    // typed.
    p.nf = in.tpnf == QLatin1String("NE") || digits.isEmpty() ? QStringLiteral("0") : digits;
    p.caption = in.cfop.trimmed() + QStringLiteral(" - ") + in.natOp.trimmed();
    return p;
}

StoredLinesQuery BranchStockLines(const QString& filial, int limit) {
    // The inner query takes at most :n products in nbook order before the supplier join, so the
    // LIMIT counts products, not joined rows. The constant zero and empty columns fill the
    // freight, insurance and previous-note fields of a stored line. A negative limit becomes 0, so
    // no rows come back.
    return {QStringLiteral("SELECT mov.*, ff.shortn FROM (SELECT est.filial, est.nbook, est.disp AS qtde, lv.di, lv.tpprod, "
                           "lv.publisher, lv.sellpr AS prlista, lv.list AS prunit, lv.prcusto, 0 AS vfrete, 0 AS vseg, "
                           "0 AS voutro, 0 AS nregant, '' AS nf_ant, '' AS opant "
                           "FROM estoque est INNER JOIN livros lv ON est.nbook = lv.nbook "
                           "WHERE est.filial = :filial AND est.disp > 0 ORDER BY est.nbook LIMIT :n) mov "
                           "LEFT JOIN cliforn ff ON (mov.publisher = ff.codigo AND ff.tipo = 'F') ORDER BY mov.nbook"),
            {{QStringLiteral(":filial"), filial}, {QStringLiteral(":n"), std::max(limit, 0)}}};
}

}  // namespace zc::orders
