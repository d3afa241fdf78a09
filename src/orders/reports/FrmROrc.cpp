/*
 * Quote columns: DESCRICAO, AUTOR and EDITORA are product lookups that OrderReportService adds to
 * each line; OrderLayoutBase draws the title and totals as Kind::Orcamento.
 */
#include "orders/reports/FrmROrc.h"

namespace zc::orders {

using report::col;

void TFrmROrc::defineColumns() {
    QR().columns = {col("ISBN", "ISBN/CBarras", 95),
                    col("DESCRICAO", "Título"),
                    col("AUTOR", "Autor", 110),
                    col("EDITORA", "Editora", 100),
                    col("PRLISTA", "Pr Unit", 60).money(),
                    col("QTDE", "Qtde", 40).quantity(),
                    col("DESCONTO", "Desc%", 48).number(1),
                    col("VALOR", "Valor", 70).money()};
}

}  // namespace zc::orders
