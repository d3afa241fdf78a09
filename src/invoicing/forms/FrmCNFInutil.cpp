/*
 * Lists the NF-e numbers voided at the tax authority and the notes it denied, as stored in
 * nfinutil, for a date range. colunasInutil builds the columns for both the screen and the print,
 * which differ in captions and in an extra raw status column on screen. The filter loads the grid,
 * the Chave NFe button copies the current row's key to the clipboard, and printing builds a
 * TFrmModRel from all the grid's rows.
 */
#include "invoicing/forms/FrmCNFInutil.h"

#include "core/AppContext.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zc::invoicing {

namespace {

std::vector<report::ReportColumn> colunasInutil(bool impressao)
{
    report::ReportColumn status = report::col(QStringLiteral("status"), QStringLiteral("Status"), 70);
    // The status column is computed through TipoDoStatus, so the raw code "I" shows "Inutilizada"
    // and any other code, even an empty one, shows "Denegada".
    status.compute = [](const report::RowRef& r) { return TFrmCNFInutil::TipoDoStatus(r.text(QStringLiteral("status"))); };
    std::vector<report::ReportColumn> c = {
        report::col(QStringLiteral("dtemissao"), impressao ? QStringLiteral("Data") : QStringLiteral("Emissão"), 60).date(),
        report::col(QStringLiteral("cliforn"), impressao ? QStringLiteral("Código") : QStringLiteral("Destinatário"), 60),
        report::col(QStringLiteral("nome"), QStringLiteral("Nome")),
        report::col(QStringLiteral("nf"), impressao ? QStringLiteral("NF") : QStringLiteral("NFiscal"), 55).integer(),
        report::col(QStringLiteral("serie"), QStringLiteral("Série"), 35),
        report::col(QStringLiteral("es"), QStringLiteral("ES"), 25),
        status,
        report::col(QStringLiteral("xml"), QStringLiteral("Chave NFe"), 270)};
    // On screen, a narrow "St" column also shows the raw status code next to the computed text.
    if (!impressao) c.push_back(report::col(QStringLiteral("status"), QStringLiteral("St"), 25));
    else c.front().count();
    return c;
}

}  // namespace

QString TFrmCNFInutil::TipoDoStatus(const QString& status)
{
    // The value is trimmed first, so a padded "I " still counts as voided.
    return status.trimmed() == QLatin1String("I") ? QStringLiteral("Inutilizada") : QStringLiteral("Denegada");
}

TFrmCNFInutil::TFrmCNFInutil(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent)
{
    setObjectName(QStringLiteral("FrmCNFInutil"));
    setWindowTitle(QStringLiteral("Documentos Fiscais Eletrônicos"));
    LblProcesso->setText(QStringLiteral("Notas Inutilizadas/Denegadas"));
    resize(860, 480);
    EdtInicio = new core::DateEdit(this);
    EdtInicio->setToolTip(QStringLiteral("Digite/Selecione a data inicial"));
    EdtFim = new core::DateEdit(this);
    EdtFim->setToolTip(QStringLiteral("Digite/Selecione a data final"));
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    BtnFiltrar->setAutoDefault(false);
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(EdtInicio);
    periodo->addWidget(new QLabel(QStringLiteral("a"), this));
    periodo->addWidget(EdtFim);
    periodo->addWidget(BtnFiltrar);
    periodo->addStretch();
    criteria()->addRow(QStringLiteral("Período:"), periodo);
    Grid = new core::QueryGrid(this);
    Grid->setSearchVisible(false);
    Grid->setColumns(colunasInutil(false));
    criteria()->addRow(Grid);
    BtnVis->setText(QStringLiteral("&Chave NFe"));
    BtnVis->setToolTip(QStringLiteral("Copia Chave NFe"));
    // The default period covers the 30 days up to today's date as given by the app clock, both
    // ends included.
    const QDate hoje = ctx.clock().pegaData();
    EdtInicio->setDate(hoje.addDays(-30));
    EdtFim->setDate(hoje);
    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmCNFInutil::BtnFiltrarClick);
}

// The LEFT JOIN, on both code and kind, keeps numbers whose party has no cliforn row, and those
// rows show an empty name. BETWEEN includes both chosen dates.
void TFrmCNFInutil::BtnFiltrarClick()
{
    // No branch filter: the list covers every branch of the database.
    Grid->load(m_ctx.db(),
               QStringLiteral("SELECT nf.dtemissao, nf.cliforn, cf.nome, nf.nf, nf.serie, nf.es, nf.status, nf.xml, nf.filial "
                              "FROM nfinutil nf LEFT JOIN cliforn cf ON nf.cliforn = cf.codigo AND nf.tipo = cf.tipo "
                              "WHERE nf.dtemissao BETWEEN :i AND :f ORDER BY nf.dtemissao, nf.serie, nf.nf"),
               {{QStringLiteral(":i"), EdtInicio->date()}, {QStringLiteral(":f"), EdtFim->date()}});
    // Selecting the first row lets the key be copied straight after filtering.
    if (Grid->rows().rowCount() > 0) Grid->setCurrentRow(0);
}

void TFrmCNFInutil::BtnVisClick()
{
    const int r = Grid->currentRow();
    // The key is empty when no row is current or when the row has no stored key. Both cases get
    // the same notice.
    const QString chave = r < 0 ? QString() : Grid->rows().value(r, QStringLiteral("xml")).toString().trimmed();
    if (chave.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Notas Inutilizadas não possuem Chave NFe"));
        return;
    }
    QGuiApplication::clipboard()->setText(chave);
    core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Chave da NFe copiada. Pra colar, use Ctrl V"));
}

std::unique_ptr<core::TFrmModRel> TFrmCNFInutil::makeReport()
{
    auto rel = std::make_unique<core::TFrmModRel>(m_ctx);
    report::ReportSpec& r = rel->QR();
    r.title = windowTitle();
    r.landscape = true;
    // The header uses the date fields' displayed text, so the print shows the period exactly as
    // the user sees it.
    const QString tit = QStringLiteral("Notas Inutilizadas/Denegadas: ") + EdtInicio->text() + QStringLiteral(" a ") + EdtFim->text();
    r.firstPageHeader = {18, [tit](report::BandPainter& p) { p.text(0, 0, p.width(), 18, tit); }};
    r.columns = colunasInutil(true);
    r.summary = QStringLiteral("Quantidade:");
    // The report takes all the grid's rows, not only the visible ones.
    rel->setRows(Grid->rows());
    return rel;
}

void TFrmCNFInutil::BtnImpClick()
{
    // The wait cursor covers only building the report. The preview then runs with the normal
    // cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<core::TFrmModRel> rel = makeReport();
    QApplication::restoreOverrideCursor();
    rel->preview(this);
}

}  // namespace zc::invoicing
