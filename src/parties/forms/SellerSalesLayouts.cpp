/*
 * Builds the layouts of the printed seller sales reports. Each constructor fills the ReportSpec
 * returned by QR() with a title, a first-page or per-page heading, the columns and the summary,
 * and then hands the rows over with setRows. headingLines and SalesPeriodText build the heading
 * bands shared by the reports. In the analytic report and in the credit commission report the
 * totals are computed once at construction and captured by value in the summary band, so they
 * describe exactly the rows passed in.
 */
#include "parties/forms/SellerSalesLayouts.h"

#include "platform/report/ValueFormat.h"

namespace zc::parties {

using report::col;

namespace {

// Drops empty lines and stacks the rest 18 points apart, so the band's height follows the number
// of lines shown. For example, an empty heading plus a period gives one line and a band 18 high.
report::Band headingLines(const QStringList& lines) {
    QStringList shown;
    for (const QString& l : lines)
        if (!l.isEmpty()) shown << l;
    return {18.0 * shown.size(), [shown](report::BandPainter& p) {
                for (int i = 0; i < shown.size(); ++i) p.text(0, 18 * i, p.width(), 18, shown[i]);
            }};
}

QString money(double v) { return report::formatValue(v, report::Format::Money); }
QString integer(int v) { return report::formatValue(v, report::Format::Integer); }

}  // namespace

// Both dates use a two-digit day, month and year, separated by slashes.
QString SalesPeriodText(const QDate& start, const QDate& end) {
    return QStringLiteral("Período de ") + start.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" até ") +
           end.toString(QStringLiteral("dd/MM/yy"));
}

TFrmRVendVCred::TFrmRVendVCred(core::AppContext& ctx, const QString& title, const QString& heading, const QString& period,
                               report::RowSet rows)
    : core::TFrmModRel(ctx) {
    report::ReportSpec& r = QR();
    r.title = title;
    r.firstPageHeader = headingLines({heading, period});
    r.columns = {col(QStringLiteral("nped"), QStringLiteral("Nº Pedido"), 70), col(QStringLiteral("dt_docto"), QStringLiteral("Data Docto"), 70).date(),
                 col(QStringLiteral("nome"), QStringLiteral("Cliente")), col(QStringLiteral("valor"), QStringLiteral("Valor"), 90).money(),
                 col(QStringLiteral("comissao"), QStringLiteral("Contraprestação"), 100).money()};
    // Sales and returns told apart by the operation, not by the sign of the value.
    int qtVendas = 0, qtDev = 0;
    // vValor and vComiss add up every row, whatever its operation, so Saldo is the plain sum of
    // all values.
    double vVendas = 0, vDev = 0, vValor = 0, vComiss = 0;
    for (int i = 0; i < rows.rowCount(); ++i) {
        const double v = rows.value(i, QStringLiteral("valor")).toDouble();
        vValor += v;
        vComiss += rows.value(i, QStringLiteral("comissao")).toDouble();
        // Rows whose op is "4" count towards Devolução and all other rows count towards Vendas.
        // For example, values 100, 50 and -30, with op "4" only on the last row, give Vendas 2
        // 150, Devolução 1 -30 and Saldo 120.
        if (rows.value(i, QStringLiteral("op")).toString() == QLatin1String("4")) {
            ++qtDev;
            vDev += v;
        } else {
            ++qtVendas;
            vVendas += v;
        }
    }
    // The count is taken here because rows is moved into setRows at the end. The band's lambda
    // captures n, not rows.
    const int n = rows.rowCount();
    // The band is 76 high: four text lines of 18 and a small margin.
    r.summaryBand = {76, [=](report::BandPainter& p) {
                         p.text(0, 0, p.width(), 18, QStringLiteral("Total: ") + integer(n));
                         p.text(0, 18, p.width(), 18, QStringLiteral("Vendas: ") + integer(qtVendas) + QStringLiteral("  ") + money(vVendas));
                         p.text(0, 36, p.width(), 18, QStringLiteral("Devolução: ") + integer(qtDev) + QStringLiteral("  ") + money(vDev));
                         p.text(0, 54, p.width(), 18, QStringLiteral("Saldo: ") + money(vValor) + QStringLiteral("  ") + money(vComiss));
                     }};
    setRows(std::move(rows));
}

TFrmRVendvCredS::TFrmRVendvCredS(core::AppContext& ctx, const QString& title, const QString& heading, const QString& period,
                                 report::RowSet rows)
    : core::TFrmModRel(ctx) {
    report::ReportSpec& r = QR();
    r.title = title;
    r.firstPageHeader = headingLines({heading, period});
    // The month is zero-padded to two digits: mes 3 prints as "03/" followed by the year text.
    r.columns = {col(QStringLiteral("mes"), QStringLiteral("Mês/Ano"), 70).text([](const report::RowRef& row) {
                     return QStringLiteral("%1/%2").arg(row.value(QStringLiteral("mes")).toInt(), 2, 10, QLatin1Char('0')).arg(row.text(QStringLiteral("ano")));
                 }),
                 col(QStringLiteral("valor"), QStringLiteral("Valor"), 100).money().sum(),
                 col(QStringLiteral("comissao"), QStringLiteral("Contraprestação"), 100).money().sum(),
                 col(QStringLiteral("ped"), QStringLiteral("Qtde de Pedidos"), 90).integer().sum(),
                 col(QStringLiteral("itens"), QStringLiteral("Qtde Itens"), 90).integer().sum()};
    // The columns marked sum() are totalled on a closing line labelled "Total".
    r.summary = QStringLiteral("Total");
    setRows(std::move(rows));
}

TFrmRResVendaCred::TFrmRResVendaCred(core::AppContext& ctx, const QString& period, report::RowSet rows) : core::TFrmModRel(ctx) {
    report::ReportSpec& r = QR();
    r.title = QStringLiteral("Resumo de Vendas por Vendedor");
    r.firstPageHeader = headingLines({period});
    // Shows the seller code and name as one column, "code - name".
    r.columns = {col(QStringLiteral("vendedor"), QStringLiteral("Vendedor")).text([](const report::RowRef& row) {
                     return row.text(QStringLiteral("vendedor")) + QStringLiteral(" - ") + row.text(QStringLiteral("nomevend"));
                 }),
                 col(QStringLiteral("valor"), QStringLiteral("Valor"), 100).money().sum(),
                 col(QStringLiteral("comissao"), QStringLiteral("Comissão"), 100).money().sum(),
                 col(QStringLiteral("ped"), QStringLiteral("Qtde de Pedidos"), 90).integer().sum(),
                 col(QStringLiteral("itens"), QStringLiteral("Qtde Itens"), 90).integer().sum()};
    r.summary = QStringLiteral("Total");
    setRows(std::move(rows));
}

TFrmRelEscolas::TFrmRelEscolas(core::AppContext& ctx, const QString& sellerName, bool secondSemester, report::RowSet rows)
    : core::TFrmModRel(ctx) {
    report::ReportSpec& r = QR();
    r.title = QStringLiteral("Relatório das Escolas");
    r.landscape = true;
    r.footerPageOfPages = true;
    // pageHeader repeats the seller's name on every page, and the band is left out entirely when
    // no name is given.
    if (!sellerName.isEmpty()) r.pageHeader = headingLines({sellerName});
    r.columns = {col(QStringLiteral("nome"), QStringLiteral("Nome da Escola"), 190).text([](const report::RowRef& row) {
                     return row.text(QStringLiteral("nome")).trimmed() + QStringLiteral("  Código: ") + row.text(QStringLiteral("codigo")).trimmed() +
                            QStringLiteral("  Vendedor: ") + row.text(QStringLiteral("vendedor")).trimmed();
                 }),
                 col(QStringLiteral("endereco"), QStringLiteral("Endereço"), 230).text([](const report::RowRef& row) {
                     // simplified() collapses the runs of spaces left by empty parts such as a
                     // missing complement into single spaces.
                     return (row.text(QStringLiteral("endereco")).trimmed() + QLatin1Char(' ') + row.text(QStringLiteral("num")).trimmed() +
                             QLatin1Char(' ') + row.text(QStringLiteral("complemento")).trimmed() + QStringLiteral(" - ") +
                             row.text(QStringLiteral("bairro")).trimmed() + QStringLiteral("  Telefone: ") + row.text(QStringLiteral("telres")).trimmed() +
                             QStringLiteral("  Contato ") + row.text(QStringLiteral("contato")).trimmed() + QStringLiteral("  Esp: ") +
                             row.text(QStringLiteral("esp1")).trimmed() + QStringLiteral("  Esp: ") + row.text(QStringLiteral("esp2")).trimmed())
                         .simplified();
                 })};
    // secondSemester selects July to December; otherwise the month columns run January to June.
    const QStringList months = secondSemester ? QStringList{"Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"}
                                              : QStringList{"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho"};
    // Empty boxes under each month for the visits, written by hand.
    for (const QString& m : months)
        r.columns.push_back(col(QStringLiteral("codigo"), m).text([](const report::RowRef&) { return QString(); }));
    // The tall rows leave room for the handwritten visit notes under the month columns.
    r.rowHeight = 36;
    // Schools are grouped by city, with a "city - state" header and no group totals.
    r.groups = {report::group(QStringLiteral("cidade")).header(QStringLiteral("{cidade} - {estado}")).noTotals()};
    setRows(std::move(rows));
}

TFrmRelComVendCred::TFrmRelComVendCred(core::AppContext& ctx, const QString& title, const QString& heading, const QDate& start,
                                       const QDate& end, report::RowSet rows)
    : core::TFrmModRel(ctx) {
    report::ReportSpec& r = QR();
    r.title = title;
    r.landscape = true;
    r.firstPageHeader = headingLines({heading});
    r.columns = {col(QStringLiteral("nped"), QStringLiteral("Pedido"), 60), col(QStringLiteral("ndocto"), QStringLiteral("Parc"), 40),
                 col(QStringLiteral("dtlcto"), QStringLiteral("Dt Ped "), 60).date(), col(QStringLiteral("nome"), QStringLiteral("Cliente")),
                 col(QStringLiteral("telres"), QStringLiteral("Fone"), 90), col(QStringLiteral("dtbaixa"), QStringLiteral("Dt Baixa"), 60).date(),
                 col(QStringLiteral("dtpgto"), QStringLiteral("Dt Vencto"), 60).date(), col(QStringLiteral("vlpgto"), QStringLiteral("Valor"), 80).money(),
                 col(QStringLiteral("comissao"), QStringLiteral("Com"), 70).money().text([](const report::RowRef& row) {
                     // The printed commission is vlpgto times comissao, so comissao holds a rate.
                     // For example, 200 at 0.05 prints 10.00 in money format.
                     return report::formatValue(row.value(QStringLiteral("vlpgto")).toDouble() * row.value(QStringLiteral("comissao")).toDouble(),
                                                report::Format::Money);
                 })};
    const CreditBreakdown b = CreditCommissionBreakdown(rows, start, end);
    // The height is seven lines of 18 plus the 6-point top offset where y starts.
    r.summaryBand = {7 * 18 + 6, [b](report::BandPainter& p) {
                         using P = CreditBreakdown::Pair;
                         // Only the three lines after A Receber show a share of the due amount. A
                         // Receber is fixed at 100,00%, and the last three lines leave the
                         // percentage blank.
                         auto pct = [&b](double v) { return report::formatValue(b.percentOfDue(v), report::Format::Number) + QLatin1Char('%'); };
                         const struct {
                             const char* label;
                             P pair;
                             QString percent;
                         } lines[] = {{"A Receber:", b.due, QStringLiteral("100,00%")},
                                      {"Pago Ant.:", b.paidBefore, pct(b.paidBefore.value)},
                                      {"Pg Normal:", b.normal(), pct(b.normal().value)},
                                      {"Atraso :", b.late, pct(b.late.value)},
                                      {"Rec Antecipado:", b.early, QString()},
                                      {"Rec. Atrasados:", b.overdue, QString()},
                                      {"Total:", b.total(), QString()}};
                         // Each line prints four columns: label, total value, commission and
                         // percentage, at fixed x positions.
                         double y = 6;
                         for (const auto& l : lines) {
                             p.text(0, y, 120, 18, QString::fromUtf8(l.label));
                             p.text(120, y, 100, 18, QStringLiteral("Total ") + report::formatValue(l.pair.value, report::Format::Money),
                                    Qt::AlignRight | Qt::AlignVCenter);
                             p.text(230, y, 120, 18, QStringLiteral("Comissão ") + report::formatValue(l.pair.commission, report::Format::Money),
                                    Qt::AlignRight | Qt::AlignVCenter);
                             p.text(360, y, 80, 18, l.percent, Qt::AlignRight | Qt::AlignVCenter);
                             y += 18;
                         }
                     }};
    setRows(std::move(rows));
}

}  // namespace zc::parties
