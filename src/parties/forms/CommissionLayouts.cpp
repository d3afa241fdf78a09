/*
 * Sets up three printed commission layouts on the ReportSpec bound from QR(): title, first-page
 * header, columns and summary caption, and then hands over the rows. The local headings helper
 * draws a bold period line and an optional second line for the basis. shortDate gives the dates in
 * that line. Money columns marked sum() carry the totals. TFrmRComiss also adds a footer band with
 * the summary's sales and returns figures.
 */
#include "parties/forms/CommissionLayouts.h"

#include "platform/report/ValueFormat.h"

namespace zc::parties {

using report::col;

namespace {

// The pattern gives day, month and a two-digit year, separated by slashes.
QString shortDate(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yy")); }

// The band is 18 high for one line and 36 when second is not empty, so an empty basis heading
// leaves no blank row. The first line is bold, left-aligned and vertically centred; the second
// uses the painter's default font and alignment.
report::Band headings(const QString& first, const QString& second) {
    // Both strings are captured by value because the painter callback runs only when the report is
    // drawn.
    return {second.isEmpty() ? 18.0 : 36.0, [first, second](report::BandPainter& p) {
                const report::FontSpec bold = p.font(0, true);
                p.text(0, 0, p.width(), 18, first, Qt::AlignLeft | Qt::AlignVCenter, &bold);
                if (!second.isEmpty()) p.text(0, 18, p.width(), 18, second);
            }};
}

}  // namespace

TFrmRComiss::TFrmRComiss(core::AppContext& ctx, const QString& title, const QDate& start, const QDate& end,
                         const QString& basisHeading, const CommissionSummary& summary)
    : core::TFrmModRel(ctx) {
    report::ReportSpec& r = QR();
    r.title = title;
    r.firstPageHeader = headings(QStringLiteral("Comissão de Vendas: ") + shortDate(start) + QStringLiteral(" a ") + shortDate(end),
                                 basisHeading);
    // The field is "vendedor", but the text callback prints the row index plus one, so this column
    // is a running number: row 0 prints "1".
    r.columns = {col(QStringLiteral("vendedor"), QStringLiteral("#"), 30).text([](const report::RowRef& row) {
                     return QString::number(row.row + 1);
                 }),
                 col(QStringLiteral("vendedor"), QStringLiteral("Vendedor")),
                 col(QStringLiteral("vendas"), QStringLiteral("Vendas"), 110).money().sum(),
                 col(QStringLiteral("comis"), QStringLiteral("Comissão"), 110).money().sum()};
    r.summary = QStringLiteral("Total:");
    // The two figures are formatted as money once, here, and captured as text. They come from the
    // summary, not from the summed columns, so the footer does not depend on the rows shown.
    const QString sales = report::formatValue(summary.sales, report::Format::Money);
    const QString returns = report::formatValue(summary.returns, report::Format::Money);
    // The band is 20 high and its single line starts 2 from the top.
    r.summaryBand = {20, [sales, returns](report::BandPainter& p) {
                         p.text(0, 2, p.width(), 18, QStringLiteral("Total do período: ") + sales + QStringLiteral("    Devolução: ") + returns);
                     }};
    setRows(summary.rows);
}

TFrmRDComis::TFrmRDComis(core::AppContext& ctx, const QString& title, const QString& sellerName, const QDate& start,
                         const QDate& end, report::RowSet rows)
    : core::TFrmModRel(ctx) {
    report::ReportSpec& r = QR();
    r.title = title;
    // Landscape gives room for the ten columns below.
    r.landscape = true;
    // The second heading line is always the Recebimento heading, whatever basis the filter form
    // offered.
    r.firstPageHeader = headings(QStringLiteral("Comissão de Vendas: ") + sellerName + QStringLiteral(" - ") + shortDate(start) +
                                     QStringLiteral(" a ") + shortDate(end),
                                 CommissionBasisHeading(CommissionBasis::Recebimento));
    // The order column joins nped and compl with a slash: nped 1234 and compl 2 print "1234/2".
    r.columns = {col(QStringLiteral("nped"), QStringLiteral("Pedido"), 80).text([](const report::RowRef& row) {
                     return row.text(QStringLiteral("nped")) + QLatin1Char('/') + row.text(QStringLiteral("compl"));
                 }),
                 col(QStringLiteral("dtvencto"), QStringLiteral("Vencto"), 60).date(),
                 col(QStringLiteral("operacao"), QStringLiteral("Operação"), 70),
                 col(QStringLiteral("cliente"), QStringLiteral("Cliente")),
                 col(QStringLiteral("perc"), QStringLiteral("%"), 45).number(2),
                 col(QStringLiteral("nrobanco"), QStringLiteral("Nr Docto"), 90),
                 col(QStringLiteral("dtped"), QStringLiteral("Dt Baixa"), 60).date(),
                 col(QStringLiteral("nf"), QStringLiteral("NF"), 50),
                 col(QStringLiteral("valor"), QStringLiteral("Valor"), 90).money().sum(),
                 col(QStringLiteral("comissao"), QStringLiteral("Comissão"), 90).money().sum()};
    r.summary = QStringLiteral("Total do período:");
    setRows(std::move(rows));
}

TFrmRDComis2::TFrmRDComis2(core::AppContext& ctx, const QString& title, const QString& sellerName, const QDate& start,
                           const QDate& end, CommissionBasis basis, report::RowSet rows)
    : core::TFrmModRel(ctx) {
    report::ReportSpec& r = QR();
    r.title = title;
    r.firstPageHeader = headings(QStringLiteral("Comissão de Vendas: ") + sellerName + QStringLiteral(" - ") + shortDate(start) +
                                     QStringLiteral(" a ") + shortDate(end),
                                 CommissionBasisHeading(basis));
    // The same nped field is titled "NFiscal" for EmissaoNF and "Pedido" for any other basis.
    r.columns = {col(QStringLiteral("nped"), basis == CommissionBasis::EmissaoNF ? QStringLiteral("NFiscal") : QStringLiteral("Pedido"), 70),
                 col(QStringLiteral("operacao"), QStringLiteral("Operação"), 70),
                 col(QStringLiteral("cliente"), QStringLiteral("Cliente")),
                 col(QStringLiteral("perc"), QStringLiteral("%"), 45).number(2),
                 col(QStringLiteral("dtped"), QStringLiteral("Dt Baixa"), 60).date(),
                 col(QStringLiteral("valor"), QStringLiteral("Valor"), 90).money().sum(),
                 col(QStringLiteral("comissao"), QStringLiteral("Comissão"), 90).money().sum()};
    r.summary = QStringLiteral("Total do período:");
    setRows(std::move(rows));
}

}  // namespace zc::parties
