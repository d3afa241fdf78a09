#include "orders/reports/FrmRPedFF2.h"

namespace zc::orders {

using report::col;

void TFrmRPedFF2::defineColumns() {
    // Quantities only, with the publisher's full name: what is wanted, not at which price.
    QR().columns = {col("NBOOK", "#Livro", 50),
                    col("TITULO", "Descrição"),
                    col("QTDE", "Qtde", 40).quantity(),
                    col("ISBN", "ISBN/CBarras", 95),
                    col("EDITORA", "Editora", 120)};
}

}  // namespace zc::orders
