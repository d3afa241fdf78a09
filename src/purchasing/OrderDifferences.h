#pragma once
// "Diferença Pedido x Recebido": the differences between what a supplier order asked for and what a
// purchase, a consignment or a consignment settlement received, as the order save recorded them in
// `difped`, by document for a period.

#include "platform/report/RowSet.h"

#include <QDate>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::purchasing {

// The operation choice of the criteria, in the order of the screen's options.
enum class DifPedOp { Todas = 0, Compra, Consignacao, AcertoConsig };

struct DifPedFilter {
    QDate start, end;      // inclusive
    QString supplier;      // empty: every supplier
    DifPedOp op = DifPedOp::Todas;
};

// One row per difference, ordered by document then title, with the document's `op`, `cliforn`,
// `dtped`, `nf`, `fpg`, `vlped`, the `difped` columns, the product's `author`, `title`, `edition`,
// the supplier's `nome`, and the texts the report prints: `opnome` (the operation's name),
// `descricao`, `precoped`, `percped`, `preco`, `descperc`, `vlpedtxt` and `dtpedtxt`.
report::RowSet OrderDifferences(core::AppContext& ctx, const DifPedFilter& f);

// The name of a document's operation: "Consignação" for "5", "Acerto Csg" for "M", and for "6"
// "Compra" when it has a payment method, else "Vale".
QString DifPedOperationName(const QString& op, const QString& fpg);

// A price as "###,##0.00", or "-" when it is 0 or less.
QString DifPedPrice(double price);
// The discount of a unit price on a list price, (1 - unit / list) x 100 as "##0.0"; "-" when the unit
// price is 0 or less, or when there is no list price to measure it against.
QString DifPedDiscount(double unit, double list);

}  // namespace zc::purchasing
