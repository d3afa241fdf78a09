#pragma once
// A cash entry (caixa row) booked by a slip settlement or its cancellation.

#include "platform/db/Connection.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QString>

namespace zc::boletos {

struct SlipCashEntry {
    QDate data, dtvencto;
    QString dc, fpg, ndocto, cliforn, descricao, caixa, filial;
    Money valor;
};

// Inserts the entry; the document and description are cut to their columns (16 and 70).
void InsertSlipCash(db::Connection& db, const SlipCashEntry& e);

}  // namespace zc::boletos
