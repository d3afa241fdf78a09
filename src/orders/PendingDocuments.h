#pragma once
// The pending documents of a branch (customer quotes, reservations, supplier and branch orders, all
// headed in ctrped): the working mode of the browser, its list query with the search criteria bound,
// the row it acts on, and the urgency flag of quotes turned into orders.

#include "platform/db/Connection.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace zc::core { class AppContext; }

namespace zc::orders {

// Mode of the browser, from the session's operation word.
struct PendingMode {
    QString opWord;     // "Orçamento", "Reserva", "Pedido" or "Ped Filial"
    QString op;         // O, R, P or X
    QString lineTable;  // Orc, Reserva, Pedfor or Pedfil
    QString partyWord;  // "Cliente", "Fornec" or "Filial"
    QString partyType;  // party type in cliforn: C, F or X
    QString caption;
    bool quote() const { return op == QLatin1String("O"); }
    bool reservation() const { return op == QLatin1String("R"); }
    bool supplierOrder() const { return op == QLatin1String("P"); }
    bool branchOrder() const { return op == QLatin1String("X"); }
};
// Quote mode for any word the browser does not know.
PendingMode PendingModeOf(const QString& opWord);

// The row of the list an action works on.
struct PendingRow {
    int nped = 0;
    QString op, env, cliforn, nome, fpg, usuario, ndocto, vendedor, transp, instituicao;
    QDate dtped;
    Money vlped, vloutros, vlacess;
    int parc = 0, nsite = 0, narq = 0, aluno = 0, priori = 0;
    bool travapr = false;
    static PendingRow fromRecord(const QVariantMap& r);
    bool open() const { return env.trimmed().isEmpty(); }
};

// Status choices of the "Mostrar" list by mode (the first shows everything).
QStringList PendingStatusChoices(const PendingMode& mode);

struct PendingFilter {
    bool geral = false;          // "&Filtrar": the party, school and student criteria apply
    QDate inicio, fim;
    int nped = 0;                // order number typed: only that document
    int nsite = 0;               // site number typed
    int narq = 0;                // event-edition order number (needs escola)
    QString tipoPesq = QStringLiteral("Código/Nome");
    QString nome;                // name text
    QString escola;              // school code (type "Escola") or student number (type "Aluno")
    QString alunoCliente;        // customer of the student last chosen in the student picker
    QString status;              // a choice of PendingStatusChoices; empty or "Todos": every status
    QString vendedor;
    bool site = false;           // web-shop and marketplace orders only
    QString sortColumn = QStringLiteral("nped");  // "nped" or "nome"
};

struct PendingListQuery {
    QString sql;
    db::Params params;
};
// The list statement: one selection (number, site number, event number or period with its criteria),
// then the mode's operation and the session's branch.
PendingListQuery BuildPendingListQuery(core::AppContext& ctx, const PendingMode& mode, const PendingFilter& f);

// The name shown for a row: the party's name, and, where the installation keeps students, the student
// and series of the row.
QString PendingRowName(core::AppContext& ctx, const QString& baseObs, const QVariantMap& row);

// "&Urgente" on a quote turned into an order ("P"): sets or clears its priority and that of the supplier
// demand lines tied to it, in one transaction. Returns the new priority, or -1 for a row that is not "P".
int TogglePendingUrgency(core::AppContext& ctx, const PendingRow& row);

}  // namespace zc::orders
