#pragma once
// The goods suppliers consigned to the branch that are still open (consignment lines without their
// settlement mark), line by line or summed per supplier.

#include "platform/report/RowSet.h"

#include <QDate>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::purchasing {

struct ConsignedFilter {
    enum class Order { Data, Autor, Titulo, Editora };
    QString supplier;      // detail only; empty: every supplier
    QDate start;           // inclusive; invalid: no lower limit
    QDate end;             // inclusive
    QString nbook;         // detail only; empty: every product
    QString secao;         // product section (livros.cst); empty: any
    Order order = Order::Data;
};

// Columns cliforn, nome, dtped, nped, nf, nbook, prunit, shortn, qtde (open), isbn1, author, title,
// edition, publisher; by supplier name, then by the chosen order.
report::RowSet ConsignedDetail(core::AppContext& ctx, const ConsignedFilter& f);
// Columns cliforn, nome, qtde, valor; every supplier, by name.
report::RowSet ConsignedSummary(core::AppContext& ctx, const ConsignedFilter& f);

}  // namespace zc::purchasing
