#pragma once
// The work sets from which the order forms settle earlier operations: goods out on exam, pending
// reservations and orders, branch movements and supplier consignments. Each filler reads the open
// lines of the given headers with their product and stock and returns plain rows.

#include "platform/types/Money.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace zc::core {

class AppContext;
class Interaction;

// Product columns shared by the work-set rows.
struct WorkSetProduct {
    QString title, author, edition, ano, di, tpprod, isbn1, moeda, publisher;
    Money sellpr, prcusto, list;
};

struct ExamHeader {
    int nped = 0;
    QString op, filial, vendedor, tipo;   // tipo: party type C, F or X
    QDateTime dtped;
    int NF = 0;
};

struct AxExameRow : WorkSetProduct {
    QDateTime dtped;
    QString nbook, op, vendedor, filial, shortn;
    Money prunit, prlista;
    int qtde = 0, disp = 0, NPED = 0, nreg = 0, NF = 0;
};

// Exam (and event) items still open in the given headers. mode is the session's operation word;
// "Retorno Cgr" with base.retsimbcgr loads every line, less what earlier event returns brought back.
QList<AxExameRow> PreencheAxExame(AppContext& ctx, const QList<ExamHeader>& headers, const QString& mode);

struct PendingHeader {
    QString Op, conf;
    int nped = 0, nsite = 0;
    QDateTime dtped;
    bool travapr = false;
};

struct AxReservaRow : WorkSetProduct {
    QDateTime dtped;
    QString nbook, op, filial, shortn;
    Money prunit, prlista;
    int qtde = 0, disp = 0, NPED = 0, nreg = 0;
    bool travapr = false;
};

// Open lines of pending documents (reservations "R", supplier orders "P", branch orders "X", quotes
// otherwise). vOp is the data module's operation code of the asking screen. More than 10 headers show
// progress; more than 50 ask first, and No returns what was loaded so far (nothing).
QList<AxReservaRow> FillAxReserva(AppContext& ctx, const QList<PendingHeader>& headers, const QString& vOp,
                                  Interaction* ui);

struct AxDevFFRow : AxExameRow {
    Money vlvenda;
    double desconto = 0;   // percentage
};

// Consignments received from suppliers: every open movfor line of the given headers.
QList<AxDevFFRow> FillAxDevFF(AppContext& ctx, const QList<ExamHeader>& headers);

// Calculated columns of a school-list line: value and discount percentage; both 0 when the list price
// is zero or less (no division by it).
struct AuxListaCalc {
    Money VALOR;
    double DESCTO = 0;   // percentage
};
AuxListaCalc AuxListaCalcFields(int qtde, Money prunit, Money prlista);

}  // namespace zc::core
