/*
 * Builds the banded report of differences between an order and what was received. The constructor
 * sets the caption, a one-line page heading, eight columns and one group per "nped" value, then
 * hands the rows to the base report. Group header and footer fill their braces from the fields of
 * each row, and the groups print no totals. A band explaining the letters of the "tipo" column
 * closes the report as its summary.
 */
#include "purchasing/forms/FrmRDifPed.h"

#include "platform/report/ReportDocument.h"
#include "sales/reports/forms/SalesCriteria.h"

namespace zc::purchasing {

using report::col;

TFrmRDifPed::TFrmRDifPed(core::AppContext& ctx, const QString& caption, const QString& heading, report::RowSet rows)
    : TFrmModRel(ctx) {
    QR().title = caption;
    QR().pageHeader = sales::TitleLines({heading});
    // Only "descricao" has no width, unlike its seven neighbours.
    QR().columns = {col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 50),
                    col(QStringLiteral("descricao"), QStringLiteral("Descrição")),
                    col(QStringLiteral("tipo"), QStringLiteral("Tipo"), 30).center(),
                    col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 40).integer(),
                    col(QStringLiteral("precoped"), QStringLiteral("Preço Ped"), 65).right(),
                    col(QStringLiteral("percped"), QStringLiteral("% Ped"), 45).right(),
                    col(QStringLiteral("preco"), QStringLiteral("Preço"), 65).right(),
                    col(QStringLiteral("descperc"), QStringLiteral("Desc%"), 45).right()};
    QR().groups = {report::group(QStringLiteral("nped"))
                       .header(QStringLiteral("Ped: {nped}   Op: {opnome}   Fornecedor: {cliforn} - {nome}"))
                       .footer(QStringLiteral("Dt Pedido: {dtpedtxt}   NFiscal: {nf}   Valor Ped: {vlpedtxt}"))
                       .noTotals()};
    // The band is 24 high and its text box runs from 6 to 22, so the legend fits inside the band.
    report::Band legend;
    legend.height = 24;
    legend.draw = [](report::BandPainter& p) {
        p.text(0, 6, p.width(), 16,
               QStringLiteral("Tipo: I-Incluído sem pedido   E-Excluído   S-Incluído por substituição    P-Preço diferente   "
                              "D-Desconto diferente"),
               Qt::AlignLeft | Qt::AlignVCenter);
    };
    QR().summaryBand = legend;
    // The rows are handed over last, after the layout they fill is complete.
    setRows(std::move(rows));
}

}  // namespace zc::purchasing
