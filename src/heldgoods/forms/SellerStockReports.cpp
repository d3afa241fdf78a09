/*
 * Report layouts for the seller exam stock, by product and in kits, and for the exam inventory,
 * plus the converters that turn their row lists into RowSets. Each constructor fills QR() with its
 * title, page header and columns. It then hands setRows the RowSet whose column names the column
 * definitions refer to by key.
 */
#include "heldgoods/forms/SellerStockReports.h"

#include "sales/reports/forms/SalesCriteria.h"

#include <QLocale>

namespace zc::heldgoods {

using report::col;

// The column names here must match the keys used by col() in TFrmREstVend and TFrmRKitVend; total
// is preco times qtde, so 3 units at 25.00 give 75.00.
report::RowSet SellerStockRows(const QList<SellerStockRow>& rows) {
    report::RowSet out(QStringList{QStringLiteral("nbook"), QStringLiteral("isbn"), QStringLiteral("title"), QStringLiteral("preco"),
                                   QStringLiteral("qtde"), QStringLiteral("total"), QStringLiteral("grupo")});
    for (const SellerStockRow& r : rows)
        out.addRow(QVector<QVariant>{r.nbook, r.isbn, r.title, r.preco, r.qtde, r.preco * r.qtde,
                                     r.codprod_ff == 0 ? QStringLiteral("Listas/Kits completos") : QStringLiteral("Produtos avulsos")});
    return out;
}

report::RowSet InventoryRows(const QList<InventoryRow>& rows) {
    report::RowSet out(QStringList{QStringLiteral("code"), QStringLiteral("titulo"), QStringLiteral("preco"), QStringLiteral("exame"),
                                   QStringLiteral("consig"), QStringLiteral("disp")});
    // disp is taken from InventoryRow::disp() when the row is converted, not from a stored field.
    for (const InventoryRow& r : rows) out.addRow(QVector<QVariant>{r.code, r.titulo, r.preco, r.exame, r.consig, r.disp()});
    return out;
}

TFrmREstVend::TFrmREstVend(core::AppContext& ctx, const QString& seller, const QList<SellerStockRow>& rows) : TFrmModRel(ctx) {
    const QString tit = QStringLiteral("Produtos em Exame - ") + seller;
    QR().title = tit;
    QR().pageHeader = sales::TitleLines({tit});
    // Qtde and Total carry .sum(), so the Total: summary adds them over all rows; Preço is shown
    // per row only.
    QR().columns = {col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 50), col(QStringLiteral("isbn"), QStringLiteral("ISBN"), 90),
                    col(QStringLiteral("title"), QStringLiteral("Descrição")), col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 45).integer().sum(),
                    col(QStringLiteral("preco"), QStringLiteral("Preço"), 65).money(),
                    col(QStringLiteral("total"), QStringLiteral("Total"), 75).money().sum()};
    QR().summary = QStringLiteral("Total:");
    setRows(SellerStockRows(rows));
}

TFrmRKitVend::TFrmRKitVend(core::AppContext& ctx, const QString& caption, const QString& seller, const KitResult& kits) : TFrmModRel(ctx) {
    // Counts in the header use Brazilian grouping, so 1234 shows as 1.234.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QR().title = caption;
    QR().pageHeader = sales::TitleLines({caption, seller,
                                         QStringLiteral("Qtde Kits: ") + br.toString(kits.kits) + QStringLiteral("   Qtde Produtos: ") +
                                             br.toString(kits.total)});
    QR().columns = {col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 50), col(QStringLiteral("isbn"), QStringLiteral("ISBN"), 90),
                    col(QStringLiteral("title"), QStringLiteral("Descrição")), col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 45).integer().sum()};
    // A single group on grupo gives the kits and the single products each their own header and a
    // Total: footer.
    QR().groups = {report::group(QStringLiteral("grupo")).header(QStringLiteral("{grupo}")).footer(QStringLiteral("Total:"))};
    setRows(SellerStockRows(kits.rows));
}

TFrmRInvCli::TFrmRInvCli(core::AppContext& ctx, const QString& heading, const QList<InventoryRow>& rows) : TFrmModRel(ctx) {
    QR().title = QStringLiteral("Inventário de Exame/Congresso");
    QR().pageHeader = sales::TitleLines({heading});
    QR().columns = {col(QStringLiteral("code"), QStringLiteral("Código"), 60), col(QStringLiteral("titulo"), QStringLiteral("Descrição")),
                    col(QStringLiteral("preco"), QStringLiteral("Preço R$"), 65).money(),
                    col(QStringLiteral("exame"), QStringLiteral("Exame"), 50).integer().sum(),
                    col(QStringLiteral("consig"), QStringLiteral("Congr"), 50).integer().sum(),
                    col(QStringLiteral("disp"), QStringLiteral("Total"), 50).integer().sum()};
    // Exam and event quantities and their values at preco are summed separately. For example, 2 on
    // exam and 1 at an event at 30.00 give 60.00 and 30.00, and 90.00 in the total line.
    double exame = 0, consig = 0;
    int qe = 0, qc = 0;
    for (const InventoryRow& r : rows) {
        qe += r.exame;
        qc += r.consig;
        exame += r.exame * r.preco;
        consig += r.consig * r.preco;
    }
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const auto line = [&br](int q, double v) { return br.toString(q) + QStringLiteral("   ") + sales::MoneyText(v); };
    QR().summary = QStringLiteral("Totais:");
    QR().summaryBand = sales::TotalLines({{QStringLiteral("Exame:"), line(qe, exame)},
                                          {QStringLiteral("Congressos:"), line(qc, consig)},
                                          {QStringLiteral("Total:"), line(qe + qc, exame + consig)}});
    setRows(InventoryRows(rows));
}

}  // namespace zc::heldgoods
