/*
 * Supplier order layout 1; it reports Kind::Pedido, so OrderLayoutBase prints the gross total,
 * quantity and product total under these columns.
 */
#include "orders/reports/FrmRPedFF.h"

namespace zc::orders {

using report::col;

void TFrmRPedFF::defineColumns() {
    // List prices and the discount asked of the supplier.
    QR().columns = {col("NBOOK", "#Livro", 50),
                    col("TITULO", "Descrição"),
                    col("ISBN", "ISBN/CBarras", 95),
                    col("SHORTN", "Editora", 60),
                    col("PRLISTA", "Pr Unit", 65).money(),
                    col("QTDE", "Qtde", 40).quantity(),
                    col("DESCONTO", "Desc%", 48).number(1),
                    col("VALOR", "Valor", 70).money()};
}

}  // namespace zc::orders
