/*
 * Filters customers by institution, seller, city, state and period through SpcCustomers, shows
 * them in a grid and exports the last result as a report or an xlsx spreadsheet. Filtrar stores
 * the criteria it used in m_last and the rows in m_rows, and sets m_filtered. The report, the
 * spreadsheet and subtitle all read that state, so Filtrar must run before either output. Choosing
 * a seller in the combo discards the stored rows and clears m_filtered, and outputs are refused
 * until Filtrar runs again.
 */
#include "parties/forms/FrmSPC.h"

#include "core/AppContext.h"
#include "core/DataModule.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "parties/forms/FormParts.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zc::parties {

namespace {
const QString kNoRows = QStringLiteral("Não existem registros que atendem a estes critérios");

}  // namespace

TFrmSPC::TFrmSPC(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmSPC"));
    setWindowTitle(QStringLiteral("Clientes no SPC"));
    resize(720, 520);
    BtnVis->setText(QStringLiteral("&Planilha"));
    BtnImp->setText(QStringLiteral("&Relatório"));
    LkInstituicao = new core::PartyLookup(ctx.db(), QStringLiteral("C"), this);
    LkInstituicao->codeEdit()->setToolTip(QStringLiteral("Digite o código do cliente"));
    CbVendedor = new QComboBox(this);
    // The first entry means all sellers and carries an empty code. The other entries show "code -
    // name" and carry the code, which is what filter() passes.
    CbVendedor->addItem(QStringLiteral("Todos os vendedores"), QString());
    core::TDM dm(ctx);
    for (const core::Vendedor& v : dm.AbreVendedor(false)) CbVendedor->addItem(v.codigo + QStringLiteral(" - ") + v.nome, v.codigo);
    EdtCidade = CapsEdit(this, 50);
    EdtEstado = CapsEdit(this, 2);
    DtInicio = new core::DateEdit(this);
    DtFim = new core::DateEdit(this);
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    LblQtde = new QLabel(QStringLiteral("Qtde: 0"), this);
    Grid = new core::QueryGrid(this);
    Grid->setSearchVisible(false);
    Grid->setColumns({report::col(QStringLiteral("codigo"), QStringLiteral("Código"), 70), report::col(QStringLiteral("nome"), QStringLiteral("Nome")),
                      report::col(QStringLiteral("dtped"), QStringLiteral("DtVenda"), 70).date(),
                      report::col(QStringLiteral("telres"), QStringLiteral("TelRes"), 100)});
    criteria()->addRow(QStringLiteral("Instituição"), LkInstituicao);
    criteria()->addRow(QStringLiteral("Vendedor:"), CbVendedor);
    criteria()->addRow(QStringLiteral("Cidade:"), EdtCidade);
    criteria()->addRow(QStringLiteral("Estado:"), EdtEstado);
    auto* period = PeriodRow(this, DtInicio, DtFim);
    criteria()->addRow(QStringLiteral("Período:"), period);
    criteria()->addRow(FilterActionsRow(BtnFiltrar, BtnLimpar, LblQtde));
    criteria()->addRow(Grid);
    const QDate today = QDate::currentDate();
    // The default period is the 365 days up to today.
    DtInicio->setDate(today.addDays(-365));
    DtFim->setDate(today);
    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmSPC::BtnFiltrarClick);
    connect(BtnLimpar, &QPushButton::clicked, this, &TFrmSPC::BtnLimparClick);
    // activated fires only on a user's choice, not on setCurrentIndex, so Limpar resetting the
    // combo does not discard the result, while picking another seller does.
    connect(CbVendedor, &QComboBox::activated, this, [this](int) {
        m_rows = report::RowSet();
        m_filtered = false;
        Grid->setRows(m_rows);
        LblQtde->setText(QStringLiteral("Qtde: 0"));
    });
    askFileName = [this] {
        return QFileDialog::getSaveFileName(this, windowTitle(), QString(), QStringLiteral("Planilhas Excel (*.xlsx)"));
    };
}

SpcFilter TFrmSPC::filter() const {
    return {DtInicio->date(), DtFim->date(), LkInstituicao->code(), CbVendedor->currentData().toString(), EdtCidade->text(),
            EdtEstado->text()};
}

void TFrmSPC::BtnFiltrarClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The criteria are captured before the query, so subtitle describes the rows actually fetched
    // even if the widgets change afterwards.
    m_last = filter();
    // If SpcCustomers throws, the cursor is restored and the exception rethrown; m_rows and
    // m_filtered keep their previous values.
    try {
        m_rows = SpcCustomers(m_ctx, m_last);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    m_filtered = true;
    Grid->setRows(m_rows);
    if (m_rows.isEmpty()) core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), kNoRows);
    else LblQtde->setText(QStringLiteral("Qtde : ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m_rows.rowCount()));
}

void TFrmSPC::BtnLimparClick() {
    // Only the seller and institution are reset. The stored rows and m_filtered stay, so the
    // report and spreadsheet still use the last result.
    CbVendedor->setCurrentIndex(0);
    LkInstituicao->clear();
    // After clear, the name label is set to show that no institution narrows the filter.
    LkInstituicao->nameLabel()->setText(QStringLiteral("Todas as instituições"));
}

QString TFrmSPC::subtitle() const {
    // The seller is the part after " - ", so an entry "07 - XYZ" gives "XYZ"; the all-sellers
    // entry at index 0 gives an empty string.
    const QString seller = CbVendedor->currentIndex() > 0 ? CbVendedor->currentText().section(QStringLiteral(" - "), 1) : QString();
    // The filter values come from m_last, but the institution name and seller are read from the
    // widgets as they are now.
    return SpcSubtitle(m_last, LkInstituicao->name(), seller);
}

std::unique_ptr<core::TFrmModRel> TFrmSPC::makeReport() {
    // A Filtrar that found rows is required. Unlike the notes form, this one always adds the
    // subtitle band.
    if (!m_filtered || m_rows.isEmpty()) return nullptr;
    auto rel = std::make_unique<core::TFrmModRel>(m_ctx);
    report::ReportSpec& r = rel->QR();
    r.title = QStringLiteral("Cadastro de Clientes no SPC");
    const QString sub = subtitle();
    r.firstPageHeader = {18, [sub](report::BandPainter& p) { p.text(0, 0, p.width(), 18, sub); }};
    // The report adds commercial phone, mobile and contact columns that the grid does not show.
    r.columns = {report::col(QStringLiteral("codigo"), QStringLiteral("Código"), 60), report::col(QStringLiteral("nome"), QStringLiteral("Nome")),
                 report::col(QStringLiteral("dtped"), QStringLiteral("DtVenda"), 60).date(),
                 report::col(QStringLiteral("telres"), QStringLiteral("TelRes"), 85), report::col(QStringLiteral("telcom"), QStringLiteral("TelCom"), 85),
                 report::col(QStringLiteral("celular"), QStringLiteral("Celular"), 85), report::col(QStringLiteral("contato"), QStringLiteral("Contato"), 110)};
    rel->setRows(m_rows);
    return rel;
}

void TFrmSPC::BtnImpClick() {
    if (std::unique_ptr<core::TFrmModRel> rel = makeReport()) rel->preview(this);
}

void TFrmSPC::BtnVisClick() {
    // Without a filtered non-empty result this returns with no message; an empty path from
    // askFileName also means the user cancelled.
    if (!m_filtered || m_rows.isEmpty()) return;
    const QString path = askFileName ? askFileName() : QString();
    if (path.isEmpty()) return;
    QString error;
    if (!WriteSheet(SpcSheet(m_rows, subtitle()), path, &error)) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar o arquivo."));
        return;
    }
    core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Informação"), QStringLiteral("Planilha gerada com sucesso."));
}

}  // namespace zc::parties
