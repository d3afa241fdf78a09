/*
 * Links imported order lines to earlier lines kept in work sets, consuming their quantity as it
 * goes. MatchXmlItemToEarlierOperation picks the set by operation code. TakeFromEarlierLines finds
 * the product's first row and takes from it. LinkLineToEarlier copies that row's price, key,
 * operation and note number onto the line and appends a label to its title. The sets change in
 * place, so repeated calls for one product walk through its rows in order.
 */
#include "orders/EarlierLinks.h"

#include "core/OperationCodes.h"
#include "orders/SaveValues.h"

namespace zc::orders {

namespace {

void LinkLineToEarlier(AuxPed& line, const EarlierLine& row, const QString& label) {
    line.PRUNITANT = row.prunit.rounded(2);
    line.NREGANT = row.nreg;
    line.OPANT = row.op;
    line.NF_ANT = row.NF;
    line.TITULO = line.TITULO + QLatin1Char(' ') + label;
}

bool HasRows(const EarlierSet& set) { return set && !set->isEmpty(); }

}  // namespace

int TakeFromEarlierLines(QList<EarlierLine>& set, AuxPed& line, int q, bool reservationSet) {
    // The first row of the product in (product, order, line key) order.
    int found = -1;
    for (int i = 0; i < set.size(); ++i) {
        const EarlierLine& r = set[i];
        if (r.nbook != line.NBOOK) continue;
        // Rows of the product at (nped 12, nreg 3) and (10, 7) give (10, 7): the lower order wins,
        // then the lower line key.
        if (found < 0 || r.nped < set[found].nped || (r.nped == set[found].nped && r.nreg < set[found].nreg)) found = i;
    }
    if (found < 0) return q;
    EarlierLine& row = set[found];
    const QString label = !reservationSet && row.NF > 0 ? QStringLiteral("NF ") + QString::number(row.NF)
                                                        : QStringLiteral("Ped ") + QString::number(row.nped);
    // With q 5 and 3 left on the row, 3 is returned and the row removed; the other 2 remain for
    // later calls.
    const int taken = qMin(q, row.qtde);
    row.qtde -= taken;
    LinkLineToEarlier(line, row, label);
    if (row.qtde <= 0) set.removeAt(found);
    return taken;
}

int LinkToCurrentEarlierRow(const EarlierLine& current, AuxPed& line, int q) {
    LinkLineToEarlier(line, current, QStringLiteral("NF ") + QString::number(current.NF));
    return q;
}

int MatchXmlItemToEarlierOperation(const QString& op, int q, AuxPed& line, EarlierWorkSets& sets, bool rotImpNFe,
                                   const EarlierLine* current) {
    // Operations M and U return q unlinked when the supplier set was never opened. Operation 6
    // uses that set only when it has rows.
    if (CodeIn(op, "MU")) return sets.AxDevFF ? TakeFromEarlierLines(*sets.AxDevFF, line, q) : q;
    if (op == QLatin1String("6") && HasRows(sets.AxDevFF)) return TakeFromEarlierLines(*sets.AxDevFF, line, q);
    if (core::OpRefersToEarlierInvoice(op) && rotImpNFe) {
        if (current) return LinkToCurrentEarlierRow(*current, line, q);
        return q;
    }
    if (CodeIn(op, "34T")) return sets.AxExame ? TakeFromEarlierLines(*sets.AxExame, line, q) : q;
    if (CodeIn(op, "56A") && HasRows(sets.AxReserva)) return TakeFromEarlierLines(*sets.AxReserva, line, q, true);
    if (op == QLatin1String("A") && HasRows(sets.AxMovFil)) return TakeFromEarlierLines(*sets.AxMovFil, line, q);
    return q;
}

}  // namespace zc::orders
