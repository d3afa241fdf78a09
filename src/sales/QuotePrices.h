#pragma once
// Prices of open quotes and reservations: the documents to reprice, the repricing to today's list
// prices (the price lock TRAVAPR keeps a document out), and the quoted products by the state of
// their quote lines.

#include "platform/report/RowSet.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace zc::core { class AppContext; }

namespace zc::sales {

struct RepriceFilter {
    QString nped;       // document number
    QString nome;       // part of the customer's name
    QString vendedor;   // seller code
    bool any() const { return !nped.trimmed().isEmpty() || !nome.trimmed().isEmpty() || !vendedor.trimmed().isEmpty(); }
};

struct RepriceDocument {
    int nped = 0;
    QString op, cliforn, nome, vendedor, env;
    QDate dtped;
    Money vlped, vloutros;
    bool travapr = false;
};

// Open quotes and reservations of the branch that did not come from the web shop; with a criterion,
// quotes in status "P" too. A document number that is not a number is refused (core::UserMessageError).
QList<RepriceDocument> ListRepricingDocuments(core::AppContext& ctx, const RepriceFilter& f);

// Reprices the documents' lines to today's sale prices (a line whose price rose by more than 0.01
// gets the new list price with its discount kept) and writes each document's value (lines plus other
// charges) when it changed: quotes from their quote lines, reservations from their reservation lines.
// Locked documents are skipped. All in one transaction; step(n) after each document. Returns the
// number of documents whose value changed.
int RepriceDocuments(core::AppContext& ctx, const QList<int>& npeds, const std::function<void(int)>& step = {});

// Sets or clears the price lock of a document.
void SetPriceLock(core::AppContext& ctx, int nped, bool locked);

// "Mostrar" of the quoted products.
enum class QuotedLines { All, Reserved, Sold, NotServed };
struct QuotedProductsFilter {
    QuotedLines show = QuotedLines::All;
    QString customer;
    QString code;
    QDate start, end;
};
// The quote lines of the branch's quotes of the period: dtped, nped, cliforn, nbook, qtde, qtbaixa,
// baixa, prlista, total (qtde x prlista), author, title, edition, nome, telres, contato; by quote, then author and title in
// the company's order.
report::RowSet QuotedProducts(core::AppContext& ctx, const QuotedProductsFilter& f);

}  // namespace zc::sales
