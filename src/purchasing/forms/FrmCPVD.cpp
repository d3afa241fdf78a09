/*
 * Builds the "Compras x Vendas" form and its landscape report of the quantities and values bought
 * and sold per product. The form validates both dates, fills a PurchasesVsSalesFilter and reads
 * rows through ReadPurchasesVsSales. TFrmRCpVd then adds a margin column, a per-row percentage and
 * a report-wide percentage, and shows the rows grouped by neditora. The publisher checkbox is the
 * only one that reaches the query. The supplier and summary checkboxes only change the group
 * wording and whether detail lines show.
 */
#include "purchasing/forms/FrmCPVD.h"

#include "core/AppContext.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "platform/report/ReportDocument.h"
#include "purchasing/PurchaseReports.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

namespace zc::purchasing {

namespace {

// Formats MarginPercent of the two values with one decimal in Brazilian notation, so the decimal
// separator is a comma. The same helper serves each row and the grand total.
QString cpvdPercentText(double vlvenda, double vlcompra) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(MarginPercent(vlvenda, vlcompra), 'f', 1);
}

class TFrmRCpVd : public core::TFrmModRel {
public:
    // Takes the rows as read and copies them into a wider RowSet before setRows, so the caller's
    // set is left unchanged.
    TFrmRCpVd(core::AppContext& ctx, const QString& caption, const QString& tit, bool bySupplier, bool summary, const report::RowSet& rows)
        : core::TFrmModRel(ctx) {
        using report::col;
        QR().title = caption;
        QR().landscape = true;
        QR().firstPageHeader = report::Band{20, [tit](report::BandPainter& p) { p.text(0, 2, p.width(), 16, tit); }};
        QR().pageHeader = QR().firstPageHeader;
        QR().columns = {col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 55), col(QStringLiteral("isbn1"), QStringLiteral("ISBN"), 95),
                        col(QStringLiteral("titulo"), QStringLiteral("Descrição")),
                        col(QStringLiteral("qtcompra"), QStringLiteral("Qtde"), 50).integer().sum(),
                        col(QStringLiteral("vlcompra"), QStringLiteral("Compra"), 75).money().sum(),
                        col(QStringLiteral("qtvenda"), QStringLiteral("Qtde"), 50).integer().sum(),
                        col(QStringLiteral("vlvenda"), QStringLiteral("Venda"), 75).money().sum(),
                        col(QStringLiteral("margem"), QStringLiteral("Margem"), 75).money().sum(),
                        col(QStringLiteral("perc"), QStringLiteral("%"), 50).right().text([](const report::RowRef& r) {
                            // The percentage is computed from each row's own sale and purchase
                            // values rather than stored in the rows. The column has no sum(),
                            // because percentages can't simply be added.
                            return cpvdPercentText(r.value(QStringLiteral("vlvenda")).toDouble(), r.value(QStringLiteral("vlcompra")).toDouble());
                        })};
        // bySupplier only swaps the group header and footer wording; grouping stays on the
        // neditora column either way.
        const QString label = bySupplier ? QStringLiteral("Fornec:") : QStringLiteral("Editora:");
        const QString footer = bySupplier ? QStringLiteral("Total do Fornecedor:") : QStringLiteral("Total da Editora");
        QR().groups = {report::group(QStringLiteral("neditora")).header(label + QStringLiteral(" {editora} {neditora}")).footer(footer)};
        QR().summary = QStringLiteral("Totais:");
        // Summary mode swaps in a near-zero-height detail band that paints nothing. Product lines
        // then vanish while group headers, footers and totals remain.
        if (summary) QR().detail = report::DetailBand{0.001, [](report::BandPainter&, const report::RowRef&) {}};
        // The margin column and the report's percentage of the summed values.
        report::RowSet out(rows.columns() + QStringList{QStringLiteral("margem")});
        // Running totals for the report-wide percentage.
        double compra = 0, venda = 0;
        for (int r = 0; r < rows.rowCount(); ++r) {
            QVector<QVariant> v = rows.row(r);
            const double vc = rows.value(r, QStringLiteral("vlcompra")).toDouble(), vv = rows.value(r, QStringLiteral("vlvenda")).toDouble();
            compra += vc;
            venda += vv;
            // The margin is sale minus purchase per row, appended last to match the extra "margem"
            // column name: purchase 100 and sale 150 give 50.
            v << vv - vc;
            out.addRow(v);
        }
        // The final percentage comes from the summed values. Purchases 100 and 300 with sales 150
        // and 330 give MarginPercent(480, 400), not the average of the two row percentages.
        const QString total = QStringLiteral("%: ") + cpvdPercentText(venda, compra);
        QR().summaryBand = report::Band{20, [total](report::BandPainter& p) { p.text(0, 2, p.width(), 16, total, Qt::AlignRight | Qt::AlignVCenter); }};
        setRows(std::move(out));
    }
};

}  // namespace

TFrmCPVD::TFrmCPVD(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("TFrmCPVD"));
    setWindowTitle(QStringLiteral("Compras x Vendas"));
    // Both dates start at the application clock's date, so a default run covers a single day.
    const QDate today = ctx.clock().pegaData();
    dtInicio = new core::DateEdit(this);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtInicio->setDate(today);
    dtFim = new core::DateEdit(this);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    dtFim->setDate(today);
    auto* period = new QHBoxLayout;
    period->addWidget(dtInicio);
    period->addWidget(new QLabel(QStringLiteral("a"), this));
    period->addWidget(dtFim);
    criteria()->addRow(QStringLiteral("Período"), period);
    // The publisher box starts checked. The two boxes aren't grouped, so both, one or neither may
    // be checked.
    CBEditora = new QCheckBox(QStringLiteral("Agrupado por Editora"), this);
    CBEditora->setObjectName(QStringLiteral("CBEditora"));
    CBEditora->setChecked(true);
    CBFornecedor = new QCheckBox(QStringLiteral("Agrupado por Fornecedor"), this);
    CBFornecedor->setObjectName(QStringLiteral("CBFornecedor"));
    auto* kind = new QHBoxLayout;
    kind->addWidget(CBEditora);
    kind->addWidget(CBFornecedor);
    criteria()->addRow(QStringLiteral("Tipo:"), kind);
    CBResumido = new QCheckBox(QStringLiteral("Resumido"), this);
    CBResumido->setObjectName(QStringLiteral("CBResumido"));
    CBResumido->setToolTip(QStringLiteral("Marque para gerar relatório resumido por editora"));
    criteria()->addRow(QString(), CBResumido);
    EdtEdit = new core::PartyLookup(ctx.db(), QStringLiteral("F"), this);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    LblEditora = new QLabel(QStringLiteral("Todas as editoras/Fornecedores"), this);
    LblEditora->setObjectName(QStringLiteral("LblEditora"));
    criteria()->addRow(QStringLiteral("Ed/Forn:"), EdtEdit);
    criteria()->addRow(QString(), LblEditora);
    // The stage label stays hidden until makeReport shows it just before the read.
    Etapa = new QLabel(QStringLiteral("Etapa 1/2 - Análise das vendas"), this);
    Etapa->setObjectName(QStringLiteral("Etapa"));
    Etapa->hide();
    criteria()->addRow(QString(), Etapa);
    connect(EdtEdit, &core::LookupField::changed, this,
            [this] { LblEditora->setText(EdtEdit->isValid() ? EdtEdit->name() : QStringLiteral("Todas as editoras/Fornecedores")); });
}

std::unique_ptr<core::TFrmModRel> TFrmCPVD::makeReport() {
    // Both dates are required here; the first invalid one gets the focus.
    for (core::DateEdit* d : {dtInicio, dtFim}) {
        if (!d->date().isValid()) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), QStringLiteral("Data inválida"));
            d->setFocus();
            return nullptr;
        }
    }
    PurchasesVsSalesFilter f;
    f.start = dtInicio->date();
    f.end = dtFim->date();
    // An empty code means no party restriction.
    f.code = EdtEdit->isEmpty() ? QString() : EdtEdit->code();
    f.byPublisher = CBEditora->isChecked();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Etapa->show();
    // Rows go to the report even when empty; this form shows no no-data warning.
    const report::RowSet rows = ReadPurchasesVsSales(m_ctx, f);
    QApplication::restoreOverrideCursor();
    const QString fmt = QStringLiteral("dd/MM/yy");
    const QString tit = QStringLiteral("Compra x Vendas: ") + f.start.toString(fmt) + QStringLiteral(" a ") + f.end.toString(fmt);
    return std::make_unique<TFrmRCpVd>(m_ctx, windowTitle(), tit, CBFornecedor->isChecked(), CBResumido->isChecked(), rows);
}

}  // namespace zc::purchasing
