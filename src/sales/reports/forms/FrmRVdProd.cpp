/*
 * Builds the two sales-by-product layouts. TFrmRVdProd groups rows by nome under a publisher
 * heading and closes with the discount, the charges and the period's sales, taken from the
 * VdProdLayout its caller fills. TFrmRVdProd2 prints in landscape, with groups on grupo headed by
 * the product's fields and footed with the seller, optionally nested inside publisher groups.
 */
#include "sales/reports/forms/FrmRVdProd.h"

#include "sales/reports/forms/SalesCriteria.h"

namespace zc::sales {

using report::col;

TFrmRVdProd::TFrmRVdProd(core::AppContext& ctx, const QString& caption, const VdProdLayout& l, report::RowSet rows) : TFrmModRel(ctx) {
    QR().title = caption;
    QR().pageHeader = TitleLines({l.tit, l.tit2});
    // Without the stock column the Disp slot keeps its 45 units but shows neither heading nor
    // values.
    auto disp = col(QStringLiteral("disp"), l.stockColumn ? QStringLiteral("Disp") : QString(), 45).integer();
    if (!l.stockColumn) disp.text([](const report::RowRef&) { return QString(); });
    QR().columns = {col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 50),
                    col(QStringLiteral("isbn1"), QStringLiteral("ISBN"), 95),
                    col(QStringLiteral("title"), QStringLiteral("Descrição")).text(l.description),
                    disp,
                    col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 50).integer().sum(),
                    col(QStringLiteral("vdlista"), QStringLiteral("Valor Lista"), 80).money().sum(),
                    col(QStringLiteral("vendas"), QStringLiteral("Valor Venda"), 80).money().sum()};
    QR().groups = {report::group(QStringLiteral("nome")).header(QStringLiteral("Editora: {publisher} {nome}")).footer(QStringLiteral("Total da Editora"))};
    QR().summary = QStringLiteral("Totais:");
    // The discount is computed from the sums of vdlista and vendas over every row, taken before
    // the rows are moved into the report.
    double list = 0, sale = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        list += rows.value(r, QStringLiteral("vdlista")).toDouble();
        sale += rows.value(r, QStringLiteral("vendas")).toDouble();
    }
    // The charges value prints only when hasCharges is set, so a known zero charge still shows.
    // periodSales is printed as given, not derived from the rows.
    QR().summaryBand = TotalLines({{QStringLiteral("Desconto concedido:"), DiscountText(list, sale)},
                                   {QStringLiteral("Valor Frete/IPI/Outros:"), l.hasCharges ? MoneyText(l.charges) : QString()},
                                   {QStringLiteral("Vendas do Período:"), MoneyText(l.periodSales)}});
    setRows(std::move(rows));
}

TFrmRVdProd2::TFrmRVdProd2(core::AppContext& ctx, const QString& caption, const QString& tit, const QString& cliente, bool publisherChosen,
                           report::RowSet rows)
    : TFrmModRel(ctx) {
    QR().title = caption;
    QR().landscape = true;
    QR().pageHeader = TitleLines({tit, cliente});
    QR().columns = {col(QStringLiteral("nomevend"), QStringLiteral("Ed/Cod/ISBN/Vendedor"), 200),
                    col(QStringLiteral("cliforn"), QStringLiteral("Cliente"), 70),
                    col(QStringLiteral("nomecli"), QString()),
                    col(QStringLiteral("disp"), QStringLiteral("Disp"), 50).integer(),
                    col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 50).integer().sum(),
                    col(QStringLiteral("vendas"), QStringLiteral("Valor Venda"), 90).money().sum()};
    const auto product = report::group(QStringLiteral("grupo"))
                             .header(QStringLiteral("{nbook}  {isbn1}  {title} {edition}"))
                             .footer(QStringLiteral("Total do vendedor {nomevend}"));
    // With one publisher chosen only the product grouping remains; otherwise publisher groups
    // enclose the product groups.
    if (publisherChosen) QR().groups = {product};
    else
        QR().groups = {report::group(QStringLiteral("publisher")).header(QStringLiteral("Editora: {publisher} - {nomeed}"))
                           .footer(QStringLiteral("Total da Editora: {publisher} - {nomeed}")),
                       product};
    QR().summary = QStringLiteral("Total Geral:");
    setRows(std::move(rows));
}

}  // namespace zc::sales
