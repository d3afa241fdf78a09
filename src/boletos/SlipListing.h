#pragma once
// The slips of the branch issued, sold or invoiced in a period (or the slip receivables still without
// a slip), optionally of one customer, for the slip listing.

#include "boletos/SlipRows.h"

namespace zc::boletos {

inline const QString kMsgStatus2PorNF = QStringLiteral("Não é possível gerar Listagem com Status=2 por Data de Emissão NF");

struct SlipListingCriteria {
    int status = 1;       // 0 all, 1 with a fiscal document, 2 without one
    int dateKind = 0;     // 0 slip issue, 1 sale (posting), 2 fiscal document issue
    bool withoutSlip = false;
    QDate first, last;
    QString filial, cliente;
};

struct SlipListingRow {
    SlipRow slip;
    Money vlvencto;
    QString groupNfs;     // "NFs Agrupadas: ..." of a grouped slip
};

// Refuses (core::UserMessageError) status 2 by fiscal-document date. A receivable counts as without
// a slip when its slip number is empty or missing.
QList<SlipListingRow> ListSlips(db::Connection& db, const SlipListingCriteria& c);

}  // namespace zc::boletos
