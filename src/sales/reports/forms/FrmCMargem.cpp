/*
 * Builds the "Margem Bruta" report. The constructor adds period fields, a publisher lookup, a
 * person type combo and a per-publisher summary checkbox. makeReport validates the period, fills a
 * MarginFilter, runs GrossMargin under a wait cursor and gives the result to TFrmRMargem.
 * TFrmRMargem lays out either one line per publisher in portrait or products grouped by publisher
 * in landscape. The summary band is recomputed from the returned rows plus the charges. An empty
 * result shows a message and no report is made.
 */
#include "sales/reports/forms/FrmCMargem.h"

#include "core/AppContext.h"
#include "core/ProductLookups.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "platform/report/ValueFormat.h"
#include "sales/reports/SalesAnalyses.h"

#include <QLabel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <cmath>

namespace zc::sales {

using report::col;

namespace {

class TFrmRMargem : public core::TFrmModRel {
public:
    // m is taken by value so its rows can be moved into the report at the end.
    TFrmRMargem(core::AppContext& ctx, const QString& caption, const QString& tit, bool byPublisher, Margin m) : TFrmModRel(ctx) {
        QR().title = caption;
        // The per-product layout has ten columns, so it alone is printed landscape.
        QR().landscape = !byPublisher;
        QR().pageHeader = TitleLines({tit});
        // "perc" is shown as text with two decimals and has no sum(). The summary band computes
        // its own overall percentage instead.
        const auto pct = [](const report::RowRef& r) { return report::formatNumber(r.value(QStringLiteral("perc")).toDouble(), 2); };
        if (byPublisher) {
            QR().columns = {col(QStringLiteral("publisher"), QStringLiteral("Editora"), 60), col(QStringLiteral("nome"), QString()),
                            col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 55).integer().sum(),
                            col(QStringLiteral("custo"), QStringLiteral("Custo"), 85).money().sum(),
                            col(QStringLiteral("vendas"), QStringLiteral("Vendas"), 85).money().sum(),
                            col(QStringLiteral("perc"), QStringLiteral("%"), 55).right().text(pct),
                            col(QStringLiteral("margem"), QStringLiteral("Margem"), 85).money().sum()};
        } else {
            // Read once and captured by value, so the per-row lambda does not reread the settings.
            const core::DescriptionSettings ds = core::ReadDescriptionSettings(ctx);
            QR().columns = {col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 50),
                            col(QStringLiteral("isbn1"), QStringLiteral("ISBN"), 95),
                            col(QStringLiteral("title"), QStringLiteral("Descrição")).text([ds](const report::RowRef& row) {
                                return core::ProductDisplayLine(ds, row.text(QStringLiteral("author")).trimmed(),
                                                                row.text(QStringLiteral("title")).trimmed(),
                                                                row.text(QStringLiteral("edition")).trimmed(), row.text(QStringLiteral("ano")).trimmed());
                            }),
                            col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 50).integer().sum(),
                            col(QStringLiteral("prcusto"), QStringLiteral("Pr Custo"), 70).money(),
                            col(QStringLiteral("custo"), QStringLiteral("Vl Custo"), 80).money().sum(),
                            col(QStringLiteral("prvenda"), QStringLiteral("Pr Venda"), 70).money(),
                            col(QStringLiteral("vendas"), QStringLiteral("Vl Vendas"), 80).money().sum(),
                            col(QStringLiteral("perc"), QStringLiteral("%"), 50).right().text(pct),
                            col(QStringLiteral("margem"), QStringLiteral("Margem"), 80).money().sum()};
            // The footer's {gcusto}, {gvenda} and {gperc} placeholders name fields that are not
            // columns of this layout.
            QR().groups = {report::group(QStringLiteral("publisher"))
                               .header(QStringLiteral("Editora: {publisher} {nome}"))
                               .footer(QStringLiteral("Total da Editora   Pr Custo: {gcusto}   Pr Venda: {gvenda}   %: {gperc}"))};
        }
        // Summed over every row independently of the column sums, to feed the percentage and
        // period sales lines.
        double custo = 0, vendas = 0;
        for (int r = 0; r < m.rows.rowCount(); ++r) {
            custo += m.rows.value(r, QStringLiteral("custo")).toDouble();
            vendas += m.rows.value(r, QStringLiteral("vendas")).toDouble();
        }
        QR().summary = QStringLiteral("Totais:");
        // With charges, sales and charges are added in cents and rounded. For example, vendas
        // 1000.004 and charges 50.126 give round(100000.4 + 5013) / 100 = 1050.13. Without
        // charges, vendas is used unrounded.
        const double periodSales = m.hasCharges ? std::round(vendas * 100 + std::round(m.charges * 100)) / 100 : vendas;
        // The margin percentage uses sales without charges. For example, custo 600 and vendas 1000
        // give 40,00. The charges line stays blank when hasCharges is false.
        QR().summaryBand = TotalLines({{QStringLiteral("%"), report::formatNumber(Ratio(vendas - custo, vendas) * 100, 2)},
                                       {QStringLiteral("Valor Frete/IPI/Outros:"), m.hasCharges ? MoneyText(m.charges) : QString()},
                                       {QStringLiteral("Vendas do Período:"), MoneyText(periodSales)}});
        setRows(std::move(m.rows));
    }
};

}  // namespace

TFrmCMargem::TFrmCMargem(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmCMargem"));
    setWindowTitle(QStringLiteral("Margem Bruta"));
    // dtInicio and dtFim are aliases of the period's own editors, so reading m_period and the
    // members sees the same widgets.
    m_period = AddPeriod(ctx, this, criteria());
    dtInicio = m_period.start;
    dtFim = m_period.end;
    EdtEdit = new core::PartyLookup(ctx.db(), QStringLiteral("F"), this);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    LblEditora = AddChoiceLabel(EdtEdit, QStringLiteral("Todas as editoras"));
    criteria()->addRow(QStringLiteral("Editora:"), EdtEdit);
    RGTipo = new QComboBox(this);
    RGTipo->setObjectName(QStringLiteral("RGTipo"));
    RGTipo->addItems({QStringLiteral("Ambos"), QStringLiteral("Pessoa Física"), QStringLiteral("Pessoa Jurídica")});
    criteria()->addRow(QStringLiteral("Tipo:"), RGTipo);
    Resumo = new QCheckBox(QStringLiteral("Resumido por Editora"), this);
    Resumo->setObjectName(QStringLiteral("Resumo"));
    criteria()->addRow(Resumo);
}

std::unique_ptr<core::TFrmModRel> TFrmCMargem::makeReport() {
    MarginFilter f;
    // ReadPeriod returning false ends the request with no report.
    if (!ReadPeriod(this, m_period, &f.period)) return nullptr;
    f.publisher = EdtEdit->code();
    // Cast from the combo index, so the items Ambos, Pessoa Física and Pessoa Jurídica must follow
    // the PersonKind order.
    f.person = PersonKind(RGTipo->currentIndex());
    f.byPublisher = Resumo->isChecked();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Margin m = GrossMargin(m_ctx, f);
    QApplication::restoreOverrideCursor();
    // An empty row set is treated as no sales and gives no report rather than an empty page.
    if (m.rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem vendas neste período"));
        return nullptr;
    }
    return std::make_unique<TFrmRMargem>(m_ctx, windowTitle(), QStringLiteral("Análise de Vendas - Margem Bruta: ") + PeriodText(m_period),
                                         f.byPublisher, std::move(m));
}

}  // namespace zc::sales
