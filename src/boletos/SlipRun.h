#pragma once
// The slip run of many customers: the open slip receivables of a period, numbered into groups (the
// instalments of one customer due on the same day make one slip), one line per slip, and the
// recording of the marked lines (a group becomes one receivable, its members written off).

#include "boletos/SlipAccount.h"
#include "boletos/SlipRows.h"

namespace zc::core { class AppContext; }

namespace zc::boletos {

inline const QString kMsgSemBoletosPeriodo = QStringLiteral("Não existem boletos sem impressão/remessa neste período");

struct RunSlip {
    SlipRow r;
    QString nominal;
    int runGroup = 0;   // group of the run (in memory only)
};

struct RunLine {
    int grupo = 0;      // the run's group of a line of several receivables
    int nregext = 0;    // the receivable of a line of one (or, once recorded, of the group's new one)
    QString ndocto, compl_, cliente, cliforn, descr, nrobanco;
    QDate dtvencto;
    Money valor;
    bool marked = false;
    QList<int> members; // indexes into the run's slips
};

struct RunSearch {
    QDate first, last;
    bool byDueDate = false, showAll = false, reprint = false;
    int pessoa = 0;     // 0 both, 1 natural persons, 2 companies
    QString remFile;    // a remittance file number: its receivables instead of the period
    QString filial;
};

// The receivables of the search, in customer order; "Digite um número de arquivo válido" when the
// file number is not a whole number (core::UserMessageError).
QList<RunSlip> FindRunSlips(db::Connection& db, const RunSearch& s);
// Numbers the groups: with agrupar, a row and the following ones of the same customer and due date
// (a single-payment row stands alone); then sorts by group. False when there are no rows.
bool FiltraBoletos(QList<RunSlip>& slips, bool agrupar);
// One line per group. booklet: descriptions by order number.
QList<RunLine> AgrupaBoletos(const QList<RunSlip>& slips, bool booklet);
// Records the marked lines on the account in one transaction (see above); a group line then stands
// for its new receivable. groupsOnly: only the groups become receivables (before their slips are issued).
void RecordRunLines(core::AppContext& ctx, const SlipAccount& account, QList<RunLine>& lines,
                    const QList<RunSlip>& slips, bool groupsOnly = false);
// The receivable of each marked line (after the groups were recorded), marked for issuing.
QList<SlipRow> MarkedReceivables(db::Connection& db, const QList<RunLine>& lines);
// Gives each row without a slip number a new one of the engine's account and writes it back, in one
// transaction (a bank that prints the slips gets them numbered in the remittance).
void NumberSlips(core::AppContext& ctx, class TFrmUtilBoletos& engine, QList<SlipRow>& rows);

}  // namespace zc::boletos
