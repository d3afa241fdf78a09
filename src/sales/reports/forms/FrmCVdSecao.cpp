/*
 * Shows the branch's sales for a period by section, in three forms: a summary per section, totals
 * per publisher of one section, or every product of one section grouped by publisher. The
 * constructor shows the section lookup only for the two section-bound forms. makeReport checks
 * that a section is chosen for those forms, reads the period, runs SalesBySection and hands the
 * SectionSales to TFrmResSecao or TFrmRVdSecao. Both layouts use shareText for the percentage
 * column and salesTotals for the closing band.
 */
#include "sales/reports/forms/FrmCVdSecao.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "platform/report/ValueFormat.h"
#include "sales/reports/SectionCountrySales.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <cmath>

namespace zc::sales {

using report::col;

namespace {

// Share of the period total with two decimals and a percent sign; for example, 30 of 120 gives 25
// with two decimals followed by %.
QString shareText(double v, double total) { return report::formatNumber(Ratio(v, total) * 100, 2) + QLatin1Char('%'); }

// Closing band for the section reports. It sums vdlista and vendas over all rows for the discount
// line. When charges are given, it adds a charges line and folds the charges into the period's
// sales.
report::Band salesTotals(const report::RowSet& rows, const std::optional<double>& charges) {
    double list = 0, sale = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        list += rows.value(r, QStringLiteral("vdlista")).toDouble();
        sale += rows.value(r, QStringLiteral("vendas")).toDouble();
    }
    QList<QPair<QString, QString>> lines{{QStringLiteral("Desconto concedido:"), DiscountText(list, sale)}};
    if (charges) lines << qMakePair(QStringLiteral("Valor Frete/IPI/Outros:"), MoneyText(*charges));
    // Both amounts are taken to cents before adding: sales 150.25 with charges 12.5 gives
    // round(15025 + 1250) / 100 = 162.75. Without charges, the summed sales are shown as they are.
    lines << qMakePair(QStringLiteral("Vendas do Período:"), MoneyText(charges ? std::round(sale * 100 + std::round(*charges * 100)) / 100 : sale));
    return TotalLines(lines);
}

// Per-section summary. This is the only layout that passes the query's charges to the totals band.
class TFrmResSecao : public core::TFrmModRel {
public:
    TFrmResSecao(core::AppContext& ctx, const QString& caption, const QString& tit, SectionSales s) : TFrmModRel(ctx) {
        QR().title = caption;
        QR().pageHeader = TitleLines({tit});
        const double total = s.periodTotal;
        QR().columns = {col(QStringLiteral("cst"), QStringLiteral("Seção"), 45), col(QStringLiteral("nome"), QString()),
                        col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 55).integer().sum(),
                        col(QStringLiteral("vdlista"), QStringLiteral("Valor Lista"), 85).money().sum(),
                        col(QStringLiteral("vendas"), QStringLiteral("Valor Venda"), 85).money().sum(),
                        col(QStringLiteral("perc"), QStringLiteral("%"), 60).right().text([total](const report::RowRef& r) {
                            return shareText(r.value(QStringLiteral("vendas")).toDouble(), total);
                        })};
        QR().summary = QStringLiteral("Totais:");
        // The band is built from s.rows before the next line moves them into the report.
        QR().summaryBand = salesTotals(s.rows, s.charges);
        setRows(std::move(s.rows));
    }
};

// Section-bound layout. With publishersOnly it keeps one total line per publisher; otherwise it
// shows every product row under a header and footer per publisher name.
class TFrmRVdSecao : public core::TFrmModRel {
public:
    TFrmRVdSecao(core::AppContext& ctx, const QString& caption, const QString& tit, const QString& section, bool publishersOnly, SectionSales s)
        : TFrmModRel(ctx) {
        QR().title = caption;
        QR().pageHeader = TitleLines({tit, section});
        const double total = s.periodTotal;
        // One share lambda serves the percentage column of both branches and holds its own copy of
        // the period total.
        const auto share = [total](const report::RowRef& r) { return shareText(r.value(QStringLiteral("vendas")).toDouble(), total); };
        if (publishersOnly) {
            // Only the publishers' totals.
            report::RowSet pubs(QStringList{QStringLiteral("nome"), QStringLiteral("qtde"), QStringLiteral("vdlista"), QStringLiteral("vendas")});
            // Sums runs of consecutive rows with the same nome, so the rows must come ordered by
            // publisher. For example, nome X, X, Y with qtde 2, 3, 1 gives Total de X 5 and Total
            // de Y 1.
            for (int r = 0; r < s.rows.rowCount();) {
                const QString nome = s.rows.value(r, QStringLiteral("nome")).toString();
                double q = 0, l = 0, v = 0;
                for (; r < s.rows.rowCount() && s.rows.value(r, QStringLiteral("nome")).toString() == nome; ++r) {
                    q += s.rows.value(r, QStringLiteral("qtde")).toDouble();
                    l += s.rows.value(r, QStringLiteral("vdlista")).toDouble();
                    v += s.rows.value(r, QStringLiteral("vendas")).toDouble();
                }
                pubs.addRow(QVector<QVariant>{QStringLiteral("Total de ") + nome, q, l, v});
            }
            QR().columns = {col(QStringLiteral("nome"), QStringLiteral("Editora")), col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 55).integer().sum(),
                            col(QStringLiteral("vdlista"), QStringLiteral("Valor Lista"), 85).money().sum(),
                            col(QStringLiteral("vendas"), QStringLiteral("Valor Venda"), 85).money().sum(),
                            col(QStringLiteral("perc"), QStringLiteral("%"), 70).right().text(share)};
            // The band sums the original product rows rather than the publisher lines, and shows
            // no charges line.
            QR().summaryBand = salesTotals(s.rows, std::nullopt);
            setRows(std::move(pubs));
        } else {
            QR().columns = {col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 50), col(QStringLiteral("title"), QStringLiteral("Título")),
                            col(QStringLiteral("isbn1"), QStringLiteral("ISBN"), 95), col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 50).integer().sum(),
                            col(QStringLiteral("vdlista"), QStringLiteral("Valor Lista"), 80).money().sum(),
                            col(QStringLiteral("vendas"), QStringLiteral("Valor Venda"), 80).money().sum(),
                            col(QStringLiteral("disp"), QStringLiteral("Disp"), 45).integer()};
            QR().groups = {report::group(QStringLiteral("nome")).header(QStringLiteral("{publisher} {nome}")).footer(QStringLiteral("Total de {nome}"))};
            // Built here because s.rows is moved into the report on the next line.
            QR().summaryBand = salesTotals(s.rows, std::nullopt);
            setRows(std::move(s.rows));
        }
        QR().summary = QStringLiteral("Totais:");
    }
};

}  // namespace

TFrmCVdSecao::TFrmCVdSecao(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmCVdSecao"));
    setWindowTitle(QStringLiteral("Vendas por Seção"));
    m_period = AddPeriod(ctx, this, criteria());
    dtInicio = m_period.start;
    dtFim = m_period.end;
    Tipo = new QComboBox(this);
    Tipo->setObjectName(QStringLiteral("Tipo"));
    Tipo->addItems({QStringLiteral("Resumo p/Seção"), QStringLiteral("Resumo p/Editora"), QStringLiteral("Venda Detalhada")});
    criteria()->addRow(QStringLiteral("Tipo:"), Tipo);
    EdtSecao = new core::CodeTableLookup(ctx.db(), QStringLiteral("secao"), QStringLiteral("Seções"), this, 3);
    EdtSecao->setObjectName(QStringLiteral("EdtSecao"));
    LblSecao = AddChoiceLabel(EdtSecao, QStringLiteral("Todas as seções"));
    criteria()->addRow(QStringLiteral("Seção:"), EdtSecao);
    // Hidden at first because the combo starts on Resumo p/Seção, which needs no section.
    EdtSecao->setVisible(false);
    connect(Tipo, &QComboBox::currentIndexChanged, this, [this](int i) {
        EdtSecao->setVisible(i != 0);
        // Clearing the lookup when returning to the summary keeps a hidden section code from
        // staying selected.
        if (i == 0) EdtSecao->clear();
    });
}

std::unique_ptr<core::TFrmModRel> TFrmCVdSecao::makeReport() {
    const int tipo = Tipo->currentIndex();
    // The summary ignores any section code. The other two forms need one and stop here, before the
    // period is read.
    const QString section = tipo == 0 ? QString() : EdtSecao->code();
    if (tipo != 0 && section.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Selecione uma seção antes de continuar"));
        EdtSecao->setFocus();
        return nullptr;
    }
    Period p;
    if (!ReadPeriod(this, m_period, &p)) return nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The last argument is true only for the per-section summary.
    SectionSales s = SalesBySection(m_ctx, p, section, tipo == 0);
    QApplication::restoreOverrideCursor();
    if (s.rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem vendas neste período"));
        return nullptr;
    }
    const QString tit = QStringLiteral("Vendas por Seção: ") + PeriodText(m_period);
    // tipo 1 gives the publisher totals and tipo 2 the detailed listing.
    if (tipo == 0) return std::make_unique<TFrmResSecao>(m_ctx, windowTitle(), tit, std::move(s));
    return std::make_unique<TFrmRVdSecao>(m_ctx, windowTitle(), tit, LblSecao->text(), tipo == 1, std::move(s));
}

}  // namespace zc::sales
