#pragma once
// Later invoices: saved orders that were recorded without a fiscal note get one afterwards. The
// orders a user marks are checked for grouping into one note (same party, operation and payment
// method, sales on credit only, no instalment settled) and their open instalments merged by due date
// into the work list the note's instalments come from. The recording stamps the note on every order
// of the group, stores the recomputed item taxes, writes the fiscal record, a return's party credit,
// the instalments (updated in place or rebuilt from the work list) and the cash entries, all in one
// transaction: a failure leaves every order as it was.

#include "platform/types/Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace zc::core {
class AppContext;
class Interaction;
}
namespace zc::orders { class OrderEngine; }

#include <functional>

namespace zc::invoicing {

// One instalment of the work list (the grouped open instalments of the marked orders).
struct AxRecRow {
    int NREG = 0;        // the stored instalment, 0 for one added in the change of payment
    int NPED = 0;
    QString TIPO;        // payment method
    QDate DTVENCTO;
    Money VALOR;
    int JUROS = 0;       // days from the order to the due date (sales)
    QString CONTA;
    QString NDOCTO;
    int GRUPO = 0;       // 0 stored, 1 added; 3 and above are not invoiced
};

// The marked orders joined into one note, with what the dialog is prepared from.
struct LaterInvoiceGroup {
    QList<int> orders;          // the marked orders, first first
    QString cliforn, nop, op, fpg;
    Money vValor, vFrete;
    double vPesoLiq = 0, vPesoBruto = 0;
    int vQtdCaixasCompl = 0;
    QString obs = QStringLiteral("Ped ");   // "Ped " followed by each order number and a blank
    bool merged = false;        // two instalments fell on one date: the instalments are rebuilt
    QList<AxRecRow> AxRec;      // ordered by due date
};

// The operations whose instalments are sales on credit, and whose payments go into the NF-e.
bool IsSaleOperation(const QString& op);

// The grouping checks and totals of the marked orders of one party kind (0 customer, 1 supplier,
// 2 branch). Returns the message that stops it, or an empty text with the group filled.
QString GroupLaterInvoice(core::AppContext& ctx, int partyKind, const QList<int>& marked, LaterInvoiceGroup& group);

// "Manual" for B and C; "Dev/Acerto" for returns and adjustments; "Direta" otherwise.
QString TaxTreatmentOf(const QString& op);

// What the dialog has decided about the note.
struct LaterInvoiceNote {
    QList<int> orders;          // the marked orders, first first
    int partyKind = 0;          // 0 customer, 1 supplier, 2 branch
    QString itemTable;          // movcli, movfor or movfil
    QString op, tpnf, serie, cfop, natop, fj, uf, cliforn, partyName;
    int nf = 0;
    QDateTime emissao;
    QString transp;
    int frete = 0;              // position in "Emitente", "Destinatário", "Terceiros", "Sem Frete"
    QString obsnf, peso, pliq, especie, rastreamento, npedcli;
    int volumes = 0;
    QString xml;                // file of the NF-e (or access key of one issued elsewhere)
    Money difImpostos;          // VLIPI + VLICMSST of the recomputed order
    bool altFat = false;        // rebuild the instalments from the work list
    QList<AxRecRow> AxRec;
    bool nossaNF = true;
    int statusNF = 0;
};

// Records the note of the group from the order held in memory, in one transaction. Returns false,
// with the reason in *error, when any step failed; nothing is then written. *boleto tells whether
// an instalment of method "BR" was written.
bool GravaNFPos(core::AppContext& ctx, core::Interaction& ui, orders::OrderEngine& engine, const LaterInvoiceNote& note,
                bool* boleto, QString* error);

// True when the order already carries a note: exactly one fiscal record with a number above 0.
bool NPedTemNota(core::AppContext& ctx, int nped);

// True when every instalment of method "RR" or "BR" falls due 30 days or more after today.
bool Fatura_OK(const QList<AxRecRow>& axRec, const QDate& today);

class TFrmNFE;

// One order of a batch issue of NF-e ("NE") or NFC-e ("NC", sales only), without dialog. Every step
// that fails is logged and counted; the order is then left as it was: its item taxes, note number and fiscal record are
// written together, after the note was built and before it is sent.
enum class BatchOutcome { Emitted, NotGenerated, Refused };
// The CFOP and nature an order's operation fixes (a donation's "5910"); empty: chosen as for any order.
struct BatchNoteFacts {
    QString cfop, natop;
};
BatchOutcome EmiteLote(core::AppContext& ctx, TFrmNFE& nfe, int nped, const std::function<void(const QString&)>& log,
                       const QString& tpnf = QStringLiteral("NE"), const BatchNoteFacts& facts = {});

}  // namespace zc::invoicing
