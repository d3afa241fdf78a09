#pragma once
// Rewriting the payment plan of a saved sale, purchase or quote: finding the order, the checks that
// decide whether it may still change (fiscal lock, confirmed cash closing, grouped bank slips,
// nothing left to change), the edit of its instalment list, the checks of the new plan, and the
// write of instalments, payment cash entries, header method and count, with the reason in the audit
// log ("ALTFPG").
//
//   auto plan = OpenPlanChange(ctx, PlanMode::Vendas, nped, ui);   // nullopt after its message
//   plan->addLine("BR", due, value, {}, ui);
//   plan->deleteLine(0, ui);
//   if (SavePlanChange(ctx, *plan, motivo, ui)) ...                 // one transaction
//
// The whole save runs in one transaction: a failure leaves instalments, cash entries and the order
// header as they were.

#include "platform/report/RowSet.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::finance {

enum class PlanMode { Vendas = 0, Compras = 1, Orcamentos = 2 };

// The orders a change can be made to: dtped, nped, nf, serie, tpnf, fpg, parc, vlped, op, bx, cliforn,
// statusnf, nsite, ndocto, vendedor, cgr, caixa, nome (party name) and operacao (operation name).
struct PlanOrderFilter {
    int nped = 0;          // above 0: this order alone
    QString nf;            // else an invoice number (whole numbers only)
    QDate from, to;        // else the period, with the party when given
    QString party;
};
report::RowSet FindPlanOrders(core::AppContext& ctx, PlanMode mode, const PlanOrderFilter& f);

// A line of the plan being edited (the AxRec list). GRUPO: 0 existing open instalment, 1 added now,
// 3 deleted now (not shown), 4 already settled (not shown).
struct PlanLine {
    int NREG = 0;
    int NPED = 0;
    QString TIPO, NDOCTO, COMPL, AUT, CONTA;
    QDate DTVENCTO;
    Money VALOR;
    int GRUPO = 0;
    bool shown() const { return GRUPO < 3; }
};

struct PlanChange {
    PlanMode mode = PlanMode::Vendas;
    int vNped = 0;
    qint64 vNSite = 0;
    int vNF = 0;
    QString vSerie, vTpNF;
    QString vCaixa, vVendedor, vCGR, vTipoCF, vCF, partyName;
    double vComissao = 0;
    bool vCtaRec = false;
    QString FormaPgAnt;
    int nParcAnt = 0;
    Money Valor, Realizado, vlfin;
    int vNFecha = 0;
    QList<int> orders;     // the order headers the change rewrites
    QDate DtPedido;
    QString LblValor;
    Money vCredCliente;    // customer credit available
    QList<PlanLine> lines;
    QString original;      // "Forma de Recebimento Original:" and the lines as they were

    bool purchase() const { return mode == PlanMode::Compras; }
    bool quote() const { return mode == PlanMode::Orcamentos; }
    Money shownTotal() const;
    // The methods a line may take: purchases those of kind "D"; otherwise all but "OU", "CL" only for
    // a named customer.
    QStringList methods(core::AppContext& ctx) const;

    // "&Incluir": false after its message.
    bool addLine(const QString& fpg, const QDate& due, Money value, const QString& conta, core::Interaction& ui);
    // "E&xcluir" of a shown line (index into lines): false when the user says no.
    bool deleteLine(int index, core::Interaction& ui);
};

// The checks of the opening, in order, each stopping with its message; the plan to edit otherwise.
std::optional<PlanChange> OpenPlanChange(core::AppContext& ctx, PlanMode mode, int nped, core::Interaction& ui);

// The checks of the new lines alone (sum, methods, credit), for a plan edited as a work list whose
// instalments are written later by their caller (a later invoice). False after its message.
bool CheckPlanLines(core::AppContext& ctx, const PlanChange& plan, core::Interaction& ui);

// The checks of "OK" and the write. False after a refusal (nothing written); throws on a database
// error (nothing written).
bool SavePlanChange(core::AppContext& ctx, PlanChange& plan, const QString& motivo, core::Interaction& ui);

}  // namespace zc::finance
