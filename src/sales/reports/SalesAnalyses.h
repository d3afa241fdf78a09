#pragma once
// Three analyses of the workstation's branch: sales by payment method, gross margin (per product or
// per publisher) and the documents of each seller with returns subtracted.

#include "sales/reports/ProductSales.h"

namespace zc::sales {

enum class NoteStatus { Todas, ComNota, SemNota };

struct PaymentSales {
    report::RowSet rows;   // fpg, nome, total (largest first)
    double total = 0;      // what the shares are taken of (the notes issued in the period for "ComNota")
};
PaymentSales SalesByPaymentMethod(core::AppContext& ctx, const Period& p, NoteStatus status, const QString& event);

struct MarginFilter {
    Period period;
    QString publisher;
    PersonKind person = PersonKind::Todos;
    bool byPublisher = false;   // "Resumido por Editora"
};
struct Margin {
    // nome, publisher[, author, nbook, isbn1, title, edition, ano], custo, vendas, qtde, margem, perc,
    // prcusto, prvenda (averages), and the publisher's totals gperc, gcusto, gvenda (formatted).
    report::RowSet rows;
    bool hasCharges = false;
    double charges = 0;
};
// A line without cost is costed at the product's cost, or at 60% of its list price when the product
// has none; the lines themselves are left as they are.
Margin GrossMargin(core::AppContext& ctx, const MarginFilter& f);

// The documents of the period by seller: vendedor, nomevend, dtped, nped, nf, op, bx, cliforn, nomecli,
// operacao, and signed (returns negative) qtde, lista, desconto, venda, frete, valor.
report::RowSet SellerDocuments(core::AppContext& ctx, const Period& p, const QString& seller);
// The operation text of a document: "Venda", "VendCred", "Venda EF", "Dev Venda", "CancDevVd" or "CancVenda".
QString SellerOperationText(const QString& op, const QString& bx);

}  // namespace zc::sales
