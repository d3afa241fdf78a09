/*
 * Builds the stock ageing form and report. The criteria are a date of last sale, which defaults to
 * a year before the server date, and an optional six-character publisher code with a search
 * button. makeReport checks the date, gets the rows from StockAgeingRows, and lays out code,
 * title, last sale date and stock, with the stock summed. An empty result shows a warning and
 * yields no report.
 */
#include "stock/forms/FrmEnvEstoque.h"

#include "stock/StockAgeing.h"
#include "stock/forms/ProductPick.h"
#include "stock/forms/StockMessages.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/ServerClock.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/LookupSearchDialog.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "platform/report/ReportDocument.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace zc::stock {

TFrmEnvEstoque::TFrmEnvEstoque(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("TFrmEnvEstoque"));
    setWindowTitle(QStringLiteral("Envelhecimento do Estoque"));
    DtFim = new core::DateEdit(this);
    DtFim->setObjectName(QStringLiteral("DtFim"));
    DtFim->setToolTip(QStringLiteral("Digite/Selecione a data da última venda"));
    // The default is 365 days before the server's date.
    DtFim->setDate(ctx.clock().pegaData().addDays(-365));
    criteria()->addRow(QStringLiteral("Data limite da última venda:"), DtFim);
    EdtEdit = UpperCaseEdit(this, "EdtEdit");
    EdtEdit->setMaxLength(6);
    BtnEditora = new QToolButton(this);
    BtnEditora->setObjectName(QStringLiteral("BtnEditora"));
    BtnEditora->setText(QStringLiteral("&E"));
    LblEditora = new QLabel(kTodasEditoras, this);
    LblEditora->setObjectName(QStringLiteral("LblEditora"));
    auto* ed = new QHBoxLayout;
    ed->addWidget(EdtEdit);
    ed->addWidget(BtnEditora);
    ed->addWidget(LblEditora, 1);
    criteria()->addRow(QStringLiteral("Editora:"), ed);
    // The label goes back to the all-publishers text when the field is blank, and a lookup runs
    // only at exactly six characters, the field's maximum; a shorter or unknown code keeps
    // whatever the label showed before.
    connect(EdtEdit, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString code = t.trimmed();
        if (code.isEmpty()) LblEditora->setText(kTodasEditoras);
        if (code.size() != 6) return;
        if (const auto p = core::OpenSupplierByCode(m_ctx.db(), code)) LblEditora->setText(p->nome);
    });
    connect(BtnEditora, &QToolButton::clicked, this, [this] {
        // The search lists parties of kind "F"; an empty chosen code is ignored like a cancel.
        core::PartyLookup kind(m_ctx.db(), QStringLiteral("F"));
        core::LookupSearchDialog dlg(m_ctx.db(), kind, this);
        if (dlg.exec() != QDialog::Accepted || dlg.chosenCode().isEmpty()) return;
        EdtEdit->setText(dlg.chosenCode());
        EdtEdit->setFocus();
    });
}

std::unique_ptr<core::TFrmModRel> TFrmEnvEstoque::makeReport() {
    if (!DtFim->isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Data inválida"));
        DtFim->setFocus();
        return nullptr;
    }
    // The cursor is restored on both paths, and a failure is rethrown to the caller.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report::RowSet rows;
    try {
        rows = StockAgeingRows(m_ctx, DtFim->date(), EdtEdit->text());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Não existem produtos em estoque sem vendas após esta data"));
        return nullptr;
    }
    auto rel = std::make_unique<core::TFrmModRel>(m_ctx);
    report::ReportSpec& r = rel->QR();
    r.title = QStringLiteral("Produtos Disponíveis sem vendas após ") + DtFim->text();
    const QString code = EdtEdit->text().trimmed();
    // The publisher line is printed on the first page only, and only when a code is filled; it
    // takes the label's current text for the name.
    if (!code.isEmpty()) {
        const QString line = QStringLiteral("Editora: ") + code + QStringLiteral(" - ") + LblEditora->text();
        // The band is 20 high and draws the line across the full width, 2 down and 16 high.
        r.firstPageHeader = report::Band{20, [line](report::BandPainter& p) { p.text(0, 2, p.width(), 16, line); }};
    }
    using report::col;
    r.columns = {col("nbook", "Código", 60), col("title", "Descrição"), col("ultdata", "UltVenda", 70).date(),
                 col("disp", "Estoque", 60).quantity().sum()};
    r.summary = QStringLiteral("Total");
    rel->setRows(std::move(rows));
    return rel;
}

void OpenStockAgeing(core::AppContext& ctx, QWidget* parent) {
    TFrmEnvEstoque form(ctx, parent);
    form.exec();
}

}  // namespace zc::stock
