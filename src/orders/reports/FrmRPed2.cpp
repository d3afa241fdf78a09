#include "orders/reports/FrmRPed2.h"

namespace zc::orders {

using report::col;

void TFrmRPed2::defineColumns() {
    // "Editora" with the publisher short name, or "Localiz" with the shelf location in the branch.
    const bool loc = m_data.impLocalizador;
    auto pub = col(loc ? QStringLiteral("LOCAL") : QStringLiteral("SHORTN"), loc ? QStringLiteral("Localiz") : QStringLiteral("Editora"), 60);
    QR().columns = {col("NBOOK", "#Livro", 50),
                    col("TITULO", "Descrição"),
                    pub,
                    col("ISBN", "ISBN/CBarras", 95),
                    col("PRUNIT", "Pr Unit", 65).money(),
                    col("QTDE", "Qtde", 40).quantity(),
                    col("VALOR", "Valor", 70).money()};
}

}  // namespace zc::orders
