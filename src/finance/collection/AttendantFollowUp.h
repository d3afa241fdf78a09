#pragma once
// Following up the collection attendants: the receivables of linked customers, the adjustment of the
// attendant and bonus of chosen instalments (movfin.at_cobranca, bonus_cobranca), and the bonus earned
// on the instalments received in a period.

#include "finance/collection/AttendantLinks.h"

namespace zc::finance {

// Receivables of linked customers; dateKind 0 due date, 1 posting date, 2 link date. Rows ordered by
// customer name, due date and instalment, with the student's name, mobile and e-mail.
report::RowSet CollectionByAttendant(core::AppContext& ctx, const CollectionFilter& f);

// Instalments to adjust; dateKind 0 settlement date, 1 due date, 2 posting date.
struct AdjustRow {
    int nreg = 0;
    QString codigo, nome, vendedor, atendente, nrobanco, parcela, fpg, atdAcordo;
    QDate dtpgto;
    Money vlpgto;
    double bonus = 0;
    bool hasBonus = false;
    bool marca = false;
    bool adjusted = false;
};
QList<AdjustRow> ListAdjustable(core::AppContext& ctx, const CollectionFilter& f);
// Writes the attendant and bonus of every adjusted row, all or none; an empty attendant is stored as
// none. Returns the rows written.
int SaveAdjustments(core::AppContext& ctx, const QList<AdjustRow>& rows);

// Instalments settled in the period with an agreement attendant, and their bonus (vlbonus), ordered
// by attendant, due date, customer name and instalment.
report::RowSet AttendantBonus(core::AppContext& ctx, const CollectionFilter& f);
// One row per attendant: atd_acordo, qtde, vlpgto, vlbonus.
report::RowSet AttendantBonusSummary(const report::RowSet& detail);

}  // namespace zc::finance
