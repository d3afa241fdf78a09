#pragma once
// The electronic notes of the branch the tax authority did not authorise (nfiscal.statusnf 9) and
// what settles them without a new issue: recorded as denied, their number voided, taken off their
// orders so these can be invoiced again or cancelled, or turned authorised when the authority's XML
// is recovered. Every change is one transaction.

#include "platform/types/Money.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::invoicing {

struct NotaNaoAutorizada {
    int nped = 0, nf = 0, statusnf = 0;
    QString serie, tpnf, es, tipocf, cliforn, xml, natop, codfiscal, transp, retorno, obs1, obs2;
    QDateTime dtemissao;
    Money vlcontabil;

    // "C", "F" or "X" from tipocf ("CL", "FF", other), and the item table of that party type.
    QString tipoParte() const;
    QString tabelaItens() const;
    // "NFe" for "NE", "SAT" for "CE", "NFCe" for any other type.
    QString tipoNF() const;
    QString chave() const { return xml.left(44); }
};

// The status-9 notes of the session's branch, by issue date, number and order.
QList<NotaNaoAutorizada> ListaNaoAutorizadas(core::AppContext& ctx);

// The orders of the note: for an NF-e every order of its number, series, type, party, direction and
// branch; for other types its own order.
QList<int> PedidosDaNota(core::AppContext& ctx, const NotaNaoAutorizada& n);

// True when the number is already in nfinutil (voided or denied) for the branch and series.
bool NumeroJaInutilizado(core::AppContext& ctx, const NotaNaoAutorizada& n);

// Takes the note number off its orders, their cash entries and instalments, and deletes the note.
void RetiraNota(core::AppContext& ctx, const NotaNaoAutorizada& n);

// Records the note as denied (nfinutil, status "D", with its key) and takes it off its orders.
void GravaDenegada(core::AppContext& ctx, const NotaNaoAutorizada& n);

// The note was authorised after all (its XML recovered from the authority): status 0, the order
// marked for synchronisation, and the audit row "RecupNFe".
void GravaRecuperada(core::AppContext& ctx, const NotaNaoAutorizada& n);

// The instalments of a note whose total went from antigo to novo: each scaled and rounded to cents,
// the first taking what the rounding left, so that they add up to the new total. Unchanged when the
// old total is zero.
QList<Money> RateiaParcelas(const QList<Money>& parcelas, Money antigo, Money novo);

}  // namespace zc::invoicing
