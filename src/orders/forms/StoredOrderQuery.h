#pragma once
// Stored orders and notes of the branch: the search of the query screen (by order, note, or period,
// party and note status), the totals per operation of its listing, everything shown about one
// selected document (party, note, summary text, lines with taxes, note totals; a note shared by
// several orders of the party merges them), and the cost and margin analysis of a saved quote.
// Every typed value is bound, never written into the statement.

#include "platform/db/Connection.h"
#include "platform/report/RowSet.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace zc::core { class AppContext; }

namespace zc::orders {

// Which operations a screen built on the search offers.
enum class OrderSearchFilter {
    All,            // the query itself and the order-copy picker: cancellation documents included
    Replacement,    // substitution: no cancellation documents; orders without a note or with our own
    Change,         // order changes: operations 7, 8 and Q, not cancelled
    NotCancelled,   // any other screen: no cancellation documents, no cancelled orders
};

struct OrderSearchCriteria {
    int partyKind = 0;          // 0 customer (movcli, "C"), 1 supplier (movfor, "F"), 2 branch (movfil, "X")
    QString ped, nf, cliforn;   // as typed
    QDate from, to;
    int status = 0;             // 0 all, 1 with a note number, 2 without one
    OrderSearchFilter filter = OrderSearchFilter::All;
    bool onlyWithoutNote = false;  // screens that handle orders without a note only
    QString filial;
};

// Item table and party type of a party kind.
QString PartyItemTable(int partyKind);
QString PartyType(int partyKind);

// The condition shared by the list and the listing's totals ("WHERE ..."), with its values.
struct SearchCondition {
    QString where;
    db::Params params;
};
SearchCondition BuildSearchCondition(const OrderSearchCriteria& c);

// The result list, ordered by order number; NOP holds the operation name of each row.
report::RowSet SearchStoredOrders(core::AppContext& ctx, const OrderSearchCriteria& c);

// Listing totals: per operation of the party kind's range (cancelled orders left out), name and sum.
std::vector<std::pair<QString, Money>> ListingTotals(core::AppContext& ctx, const OrderSearchCriteria& c);
// The totals memo: five entries per line, each "name :  value" followed by nine blanks.
QStringList ListingTotalLines(const std::vector<std::pair<QString, Money>>& totals);

// Everything the view of a stored order or note shows.
struct StoredDocumentView {
    bool found = false;
    int nped = 0;
    QString op, opName, bx, cliforn, tipo, transp, serie, tpnf, es;
    int nf = 0;
    QDate dtped;
    QString hora;
    QString cliente, endereco, contato, cgc, entrega, entregaTitulo = QStringLiteral("Entrega:");
    QString natop, emissao, statusNF;
    QString dtDocto;            // shown only for sales of editions that ask for it
    QStringList memo;
    // NPED NREG NBOOK QTDE PRCUSTO DI TPPROD SHORTN NCM CST CFOP UN PRLISTA PRUNIT DESCONTO VALOR ST TITULO
    // ISBN BASEICMS ALIQICMS VICMS BASEIPI ALIQIPI VIPI ALIQICMSST BASEICMSST VST
    report::RowSet items;
    int qtde = 0;
    Money liq, bruto, baseIcms, icms, baseIcmsSt, icmsSt, ipi, outros, frete;
    Money totalNF() const { return liq + ipi + icmsSt + frete + outros; }
};
StoredDocumentView LoadStoredDocument(core::AppContext& ctx, int nped, int partyKind);

// Cost and margin analysis of a saved quote, at the products' current cost.
struct QuoteCostAnalysis {
    // NBOOK FILIAL QTDE PRLISTA PRUNIT SHORTN TITULO ISBN PRCUSTO DESCONTO VALOR VOUTRO
    report::RowSet items;
    int qtde = 0;
    Money venda, custo;
    double margem() const { return custo.isZero() ? 0.0 : (venda.ratio(custo) - 1.0) * 100.0; }
    QString obs;
};
QuoteCostAnalysis LoadQuoteCosts(core::AppContext& ctx, int nped);

// pt-BR "###,##0.00".
QString MoneyText(Money v);

}  // namespace zc::orders
