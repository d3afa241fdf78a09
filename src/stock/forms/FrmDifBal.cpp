/*
 * Builds the inventory reports form. Two radio groups choose the place (store or deposit) and one
 * of five report kinds. makeReport turns that choice into either a count sheet from CountSheet or
 * a difference list from CountDifferences, each with its own columns, grouping and summary. The
 * scope text given through setScopeText goes to CountReportTitle to make the title. An empty
 * result shows a warning and returns no report.
 */
#include "stock/forms/FrmDifBal.h"

#include "stock/Inventory.h"
#include "stock/InventoryReports.h"
#include "stock/forms/StockMessages.h"

#include "core/forms/FrmModRel.h"
#include "core/widgets/Messages.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zc::stock {

namespace {

using report::col;

// Builds a titled group box of radio buttons whose ids are their positions in items, names them
// name0, name1 and so on, and checks the first; items must not be empty, since button(0) is used.
// The returned group's parent is the box.
QButtonGroup* radioGroup(QWidget* parent, const QString& caption, const char* name, const QStringList& items) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    auto* l = new QVBoxLayout(box);
    auto* g = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* rb = new QRadioButton(items[i], box);
        rb->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(i));
        g->addButton(rb, i);
        l->addWidget(rb);
    }
    g->button(0)->setChecked(true);
    return g;
}

}  // namespace

TFrmDifBal::TFrmDifBal(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("TFrmDifBal"));
    setWindowTitle(QStringLiteral("Balanço"));
    LblProcesso->setText(QStringLiteral("Relatórios"));
    Local = radioGroup(this, QString(), "Local", {QStringLiteral("&Loja"), QStringLiteral("&Depósito")});
    TipoRel = radioGroup(this, QStringLiteral("Tipo"), "TipoRel",
                         {QStringLiteral("Dif &Contagem 1 x Contagem 2"), QStringLiteral("&Diferença Estoque x Contagem 1"),
                          QStringLiteral("Diferença &Estoque x Contagem 2"), QStringLiteral("Relatório da Contagem &1"),
                          QStringLiteral("Relatório da Contagem &2")});
    LblTipoBal = new QLabel(this);
    LblTipoBal->setObjectName(QStringLiteral("LblTipoBal"));
    criteria()->addRow(LblTipoBal);
    // The boxes are reached through each group's first button, because radioGroup returns only the
    // button group.
    criteria()->addRow(Local->buttons().first()->parentWidget());
    criteria()->addRow(TipoRel->buttons().first()->parentWidget());
}

void TFrmDifBal::setScopeText(const QString& text) { LblTipoBal->setText(text); }

std::unique_ptr<core::TFrmModRel> TFrmDifBal::makeReport() {
    // Id 1 is the second button, Depósito; every other id means Loja.
    const CountPlace place = Local->checkedId() == 1 ? CountPlace::Deposito : CountPlace::Loja;
    // The checked id is cast to CountReport, so the five captions must stay in the enum's order.
    const CountReport item = CountReport(TipoRel->checkedId());
    const QString title = CountReportTitle(item, place, LblTipoBal->text());
    auto rel = std::make_unique<core::TFrmModRel>(m_ctx);
    report::ReportSpec& r = rel->QR();
    r.title = title;
    if (item == CountReport::Contagem1 || item == CountReport::Contagem2) {
        report::RowSet rows = CountSheet(m_ctx, item, place);
        if (rows.isEmpty()) {
            core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Não existe estoque com estes critérios"));
            return nullptr;
        }
        // isbn1, locest, dp and valor stay blank: the sheet is for the checker's marks.
        r.columns = {col("nbook", "#Livro", 50),          col("isbn1", "Cod Barras", 90),
                     col("descricao", "Descrição"),       col("locest", "Local", 60),
                     col("dp", "Dp", 40).quantity(),      col("disp", "Contado", 55).quantity().sum(),
                     col("valor", "Checado", 60).money()};
        r.groups = {report::group("editora").header("{editora}").footer("Total da Editora")};
        // For example, 120 rows give "Totais: 120 títulos".
        r.summary = QStringLiteral("Totais: %1 títulos").arg(rows.rowCount());
        rel->setRows(std::move(rows));
        return rel;
    }
    report::RowSet rows = CountDifferences(m_ctx, item, place);
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Não existem diferenças a serem analisadas"));
        return nullptr;
    }
    // For count 1 x count 2 the pos1 and pos2 columns are headed as the two counts; for the stock
    // x count reports they are headed as stock and count. All three number columns are summed.
    const bool counts = item == CountReport::Ctg1xCtg2;
    r.columns = {col("nbook", "#Livro", 50),
                 col("title", "Título / Autor").text([](const report::RowRef& row) {
                     return row.text(QStringLiteral("title")) + QStringLiteral("/") + row.text(QStringLiteral("author"));
                 }),
                 col("edition", "Ed", 30),
                 col("ano", "Ano", 35),
                 col("pos1", counts ? "Ctg1" : "Est", 50).quantity().sum(),
                 col("pos2", counts ? "Ctg2" : "Ctg", 50).quantity().sum(),
                 col("dif", "Dif", 50).quantity().sum()};
    // Grouped by publisher name with noTotals set, unlike the count sheet's grouping, which has a
    // footer.
    r.groups = {report::group("nome").header("Editora: {nome}").noTotals()};
    r.summary = counts ? QStringLiteral("Totais: Contagem 1 / Contagem 2 / Diferença")
                       : QStringLiteral("Totais: Estoque / Contagem / Diferença");
    rel->setRows(std::move(rows));
    return rel;
}

}  // namespace zc::stock
