/*
 * Movement-of-stock criteria dialog: period, publisher, branch, product, order and an own-stock
 * switch, sent to a landscape report or an .xlsx spreadsheet. showEvent sets both dates to today
 * and picks the starting branch each time the program shows the dialog. run is shared by both
 * outputs: it checks the period, builds a StockMovementFilter, fetches rows under a wait cursor,
 * turns a UserMessageError into a warning and builds the title. EstProprio decides both the filter
 * and which of two column sets makeReport and the spreadsheet use.
 */
#include "stock/forms/FrmCMovEst.h"

#include "stock/forms/ProductPick.h"
#include "stock/forms/StockMessages.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/UserMessageError.h"
#include "core/forms/FrmModRel.h"
#include "platform/db/Query.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/LookupSearchDialog.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

namespace zc::stock {

namespace {

using report::col;

// Label text for an empty publisher code, set again by the handler and by Limpar.
const QString kMovTodasEditoras = QStringLiteral("Todas as editoras");

}  // namespace

TFrmCMovEst::TFrmCMovEst(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("TFrmCMovEst"));
    setWindowTitle(QStringLiteral("Movimentação de Estoque"));
    // Dates are left unset here; showEvent fills them before the user sees the form.
    dtInicio = new core::DateEdit(this);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtFim = new core::DateEdit(this);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    auto* period = new QHBoxLayout;
    period->addWidget(dtInicio);
    period->addWidget(new QLabel(QStringLiteral("até"), this));
    period->addWidget(dtFim);
    period->addStretch(1);
    criteria()->addRow(QStringLiteral("Período"), period);

    EdtEdit = UpperCaseEdit(this, "EdtEdit");
    EdtEdit->setMaxLength(6);
    auto* btnEditora = new QToolButton(this);
    btnEditora->setObjectName(QStringLiteral("BtnEditora"));
    btnEditora->setText(QStringLiteral("&E"));
    LblEditora = new QLabel(kMovTodasEditoras, this);
    LblEditora->setObjectName(QStringLiteral("LblEditora"));
    auto* ed = new QHBoxLayout;
    ed->addWidget(EdtEdit);
    ed->addWidget(btnEditora);
    ed->addWidget(LblEditora, 1);
    criteria()->addRow(QStringLiteral("Editora:"), ed);

    EdtFilial = new QComboBox(this);
    EdtFilial->setObjectName(QStringLiteral("EdtFilial"));
    // Entry 0 has empty text and empty data, which run passes as the branch meaning "all
    // branches".
    EdtFilial->addItem(QString(), QString());
    {
        // Branches are the cliforn rows of tipo 'X', each listed as "codigo - nome" with the code
        // as item data; the braces end the query's scope once the combo is filled.
        db::Query q(ctx.db(), QStringLiteral("SELECT codigo, nome FROM cliforn WHERE tipo = 'X' ORDER BY codigo"));
        q.exec();
        while (q.next())
            EdtFilial->addItem(q.str(QStringLiteral("codigo")) + QStringLiteral(" - ") + q.str(QStringLiteral("nome")), q.str(QStringLiteral("codigo")));
    }
    LblFilial = new QLabel(QStringLiteral("Estoque local"), this);
    LblFilial->setObjectName(QStringLiteral("LblFilial"));
    auto* fil = new QHBoxLayout;
    fil->addWidget(EdtFilial);
    fil->addWidget(LblFilial, 1);
    criteria()->addRow(QStringLiteral("Filial:"), fil);

    EdtCod = UpperCaseEdit(this, "EdtCod");
    EdtAutor = UpperCaseEdit(this, "EdtAutor");
    EdtTit = UpperCaseEdit(this, "EdtTit");
    auto* pesq = new QPushButton(QStringLiteral("&Pesquisar"), this);
    pesq->setObjectName(QStringLiteral("BtnPesq"));
    pesq->setAutoDefault(false);
    auto* cod = new QHBoxLayout;
    cod->addWidget(EdtCod);
    cod->addWidget(pesq);
    // The search button and Enter in the code field both run BtnPesqClick.
    criteria()->addRow(QStringLiteral("#Livro/ISBN"), cod);
    criteria()->addRow(QStringLiteral("Autor"), EdtAutor);
    criteria()->addRow(QStringLiteral("Título"), EdtTit);

    Ordem = new QComboBox(this);
    Ordem->setObjectName(QStringLiteral("Ordem"));
    Ordem->addItems({QStringLiteral("Título"), QStringLiteral("Autor"), QStringLiteral("Código")});
    criteria()->addRow(QStringLiteral("Classificação:"), Ordem);
    EstProprio = new QCheckBox(QStringLiteral("Estoque Próprio"), this);
    EstProprio->setObjectName(QStringLiteral("EstProprio"));
    EstProprio->setToolTip(QStringLiteral("Marcar para mostrar somente Estoque próprio"));
    criteria()->addRow(QString(), EstProprio);

    auto* bar = qobject_cast<QHBoxLayout*>(Panel1->layout());
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), Panel1);
    BtnLimpar->setObjectName(QStringLiteral("BtnLimpar"));
    BtnLimpar->setToolTip(QStringLiteral("Limpa o conteúdo dos critérios de pesquisa"));
    BtnPlanilha = new QPushButton(QStringLiteral("&Planilha"), Panel1);
    BtnPlanilha->setObjectName(QStringLiteral("BtnPlanilha"));
    for (QPushButton* b : {BtnLimpar, BtnPlanilha}) {
        b->setAutoDefault(false);
        // Same placement as the price list: both buttons go before the bar's last two items, in
        // this order.
        bar->insertWidget(bar->count() - 2, b);
    }

    connect(EdtEdit, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString code = t.trimmed();
        // Same label rule as the price list: a name only at six or more characters with a supplier
        // found, "all publishers" when empty, blank otherwise.
        const auto p = code.size() >= 6 ? core::OpenSupplierByCode(m_ctx.db(), code) : std::nullopt;
        LblEditora->setText(p ? p->nome : (code.isEmpty() ? kMovTodasEditoras : QString()));
    });
    connect(btnEditora, &QToolButton::clicked, this, [this] {
        core::PartyLookup kind(m_ctx.db(), QStringLiteral("F"));
        core::LookupSearchDialog dlg(m_ctx.db(), kind, this);
        // A cancelled or empty choice leaves the code field untouched.
        if (dlg.exec() != QDialog::Accepted || dlg.chosenCode().isEmpty()) return;
        EdtEdit->setText(dlg.chosenCode());
        EdtEdit->setFocus();
    });
    connect(EdtFilial, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Only real branches update the label, with the text after " - ", so "001 - Centro" shows
        // "Centro"; index 0 leaves the label to showEvent and Limpar, which set it themselves.
        if (i > 0) LblFilial->setText(EdtFilial->currentText().section(QStringLiteral(" - "), 1));
    });
    connect(pesq, &QPushButton::clicked, this, [this] { BtnPesqClick(); });
    connect(EdtCod, &QLineEdit::returnPressed, this, [this] { BtnPesqClick(); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    connect(BtnPlanilha, &QPushButton::clicked, this, [this] { BtnPlanilhaClick(); });
    askFileName = [this] { return QFileDialog::getSaveFileName(this, windowTitle(), QString(), QStringLiteral("Planilha Excel (*.xlsx)")); };
}

void TFrmCMovEst::showEvent(QShowEvent* e) {
    core::TFrmModFiltro::showEvent(e);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // skipping them keeps the user's dates and branch. Only shows caused by the program reset the
    // criteria.
    if (e->spontaneous()) return;
    const QDate today = m_ctx.clock().pegaData();
    dtInicio->setDate(today);
    dtFim->setDate(today);
    const QString obs = m_ctx.db().scalar(QStringLiteral("SELECT obs FROM base")).toString();
    const int own = EdtFilial->findData(m_ctx.session().vFilial);
    // All branches are forced when the fourth character of base.obs is 'M' or the session branch
    // is missing from the list (findData gives -1); otherwise the session branch is preselected.
    // "ABCM" gives all branches. The label is set explicitly because setCurrentIndex(0) may emit
    // no change.
    if ((obs.size() >= 4 && obs[3] == QLatin1Char('M')) || own < 0) {
        EdtFilial->setCurrentIndex(0);
        LblFilial->setText(QStringLiteral("Todas as filiais"));
    } else {
        EdtFilial->setCurrentIndex(own);
    }
}

void TFrmCMovEst::BtnPesqClick() {
    // With code, author and title all blank the search does nothing.
    if (EdtCod->text().trimmed().isEmpty() && EdtAutor->text().trimmed().isEmpty() && EdtTit->text().trimmed().isEmpty()) return;
    const auto p = SearchAndPickProduct(m_ctx, this, EdtCod->text(), EdtAutor->text(), EdtTit->text());
    // No product picked: focus goes back to the code field and the criteria stay as typed.
    if (!p) {
        EdtCod->setFocus();
        return;
    }
    // A picked product fills all three fields, though only the code reaches the filter.
    EdtCod->setText(p->nbook);
    EdtAutor->setText(p->author);
    EdtTit->setText(p->title);
}

void TFrmCMovEst::BtnLimparClick() {
    // Dates, order and EstProprio keep their values; only product, publisher and branch are reset.
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit, EdtEdit}) e->clear();
    EdtFilial->setCurrentIndex(0);
    LblFilial->setText(QStringLiteral("Todas as Filiais"));
    LblEditora->setText(kMovTodasEditoras);
}

report::RowSet TFrmCMovEst::run(QString* title) {
    // Both dates must be valid and the start not after the end; 10/05 to 09/05 is rejected. The
    // empty set tells both callers to stop.
    if (!dtInicio->isValid() || !dtFim->isValid() || dtInicio->date() > dtFim->date()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Data inválida !!!"));
        dtInicio->setFocus();
        return {};
    }
    StockMovementFilter f;
    f.from = dtInicio->date();
    f.to = dtFim->date();
    // Entry 0 gives an empty string, the "all branches" value.
    f.filial = EdtFilial->currentData().toString();
    f.publisher = EdtEdit->text().trimmed();
    // Author and title are not part of the filter; only the code is.
    f.nbook = EdtCod->text().trimmed();
    f.ownStock = EstProprio->isChecked();
    f.order = MovementOrder(Ordem->currentIndex());
    report::RowSet rows;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        rows = StockMovementRows(m_ctx, f);
    } catch (const core::UserMessageError& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, e.message());
        EdtEdit->setFocus();
        return {};
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao,
                          QStringLiteral("Não existe movimentação de estoque ou saldo com estes critérios"));
        return rows;
    }
    *title = (f.ownStock ? QStringLiteral("Movimentação de Estoque Próprio: ") : QStringLiteral("Movimentação de Estoque: ")) +
             dtInicio->text() + QStringLiteral(" a ") + dtFim->text();
    if (!f.publisher.isEmpty()) *title += QStringLiteral(" - ") + f.publisher + QStringLiteral(" ") + LblEditora->text();
    return rows;
}

std::unique_ptr<core::TFrmModRel> TFrmCMovEst::makeReport() {
    QString title;
    report::RowSet rows = run(&title);
    if (rows.isEmpty()) return nullptr;
    auto rel = std::make_unique<core::TFrmModRel>(m_ctx);
    report::ReportSpec& r = rel->QR();
    r.title = title;
    // Landscape gives room for up to 17 columns; w is the shared width of every quantity column.
    r.landscape = true;
    const double w = 42;
    // Own stock prints 14 columns with barcode, cost price and a summed money total; otherwise 17
    // columns cover consignment, exams and branch transfers, ending with the available balance and
    // no money.
    if (EstProprio->isChecked()) {
        r.columns = {col("nbook", "Código", 50),         col("titulo", "Descrição"),
                     col("isbn1", "Cod Barras", 85),     col("sdant", "Saldo Ant", w).quantity().sum(),
                     col("compra", "Compra", w).quantity().sum(), col("devvda", "DevVda", w).quantity().sum(),
                     col("oute", "Ent Outras", w).quantity().sum(), col("venda", "Venda", w).quantity().sum(),
                     col("doacao", "Doação", w).quantity().sum(), col("devcpr", "DevCpr", w).quantity().sum(),
                     col("outs", "Saí Outras", w).quantity().sum(), col("disp", "Qtde", w).quantity().sum(),
                     col("preco", "Pr Custo", 60).money(),  col("total", "Total", 70).money().sum()};
    } else {
        r.columns = {col("nbook", "Código", 50),           col("titulo", "Descrição"),
                     col("sdant", "Saldo Anterior", w).quantity().sum(), col("compra", "Compra", w).quantity().sum(),
                     col("consig", "Consig", w).quantity().sum(), col("devcpr", "DevCpr", w).quantity().sum(),
                     col("devcsg", "DevCsg", w).quantity().sum(), col("venda", "Venda", w).quantity().sum(),
                     col("exame", "Exame", w).quantity().sum(), col("doacao", "Doação", w).quantity().sum(),
                     col("devvda", "DevVda", w).quantity().sum(), col("devexa", "DevExa", w).quantity().sum(),
                     col("trfe", "Fil Entrada", w).quantity().sum(), col("trfs", "Fil Saída", w).quantity().sum(),
                     col("oute", "Out Entrada", w).quantity().sum(), col("outs", "Out Saída", w).quantity().sum(),
                     col("disp", "Saldo Disp", w).quantity().sum()};
    }
    // Every quantity column is summed, so the summary line carries the period totals.
    r.summary = QStringLiteral("Totais do período:");
    rel->setRows(std::move(rows));
    return rel;
}

void TFrmCMovEst::BtnPlanilhaClick() {
    QString title;
    // Runs the same validation and query as printing, so a bad period or no rows stops here with
    // the warning already shown.
    const report::RowSet rows = run(&title);
    if (rows.isEmpty()) return;
    QString path = askFileName ? askFileName() : QString();
    if (path.isEmpty()) return;
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) path += QStringLiteral(".xlsx");
    const bool own = EstProprio->isChecked();
    // The company name comes from empresa for the session branch, whatever branch the filter uses.
    const QString company = m_ctx.db().scalar(QStringLiteral("SELECT nome FROM empresa WHERE filial = :f"),
                                              {{QStringLiteral(":f"), m_ctx.session().vFilial}}).toString().trimmed();
    // Unlike the printed title, this one starts with the company name and has no publisher suffix.
    const QString sheetTitle = company + (own ? QStringLiteral(" - Movimento de Estoque Próprio: ") : QStringLiteral(" - Movimento de Estoque: ")) +
                               dtInicio->text() + QStringLiteral(" a ") + dtFim->text();
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The own flag tells the writer which column set the rows carry.
    const bool ok = WriteStockMovementSheet(rows, own, sheetTitle, path, &error);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar o arquivo.\nErro: ") + error);
        return;
    }
    core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Informação"), QStringLiteral("Arquivo gerado com sucesso."));
}

// The form lives on the stack and exec blocks until it closes.
void OpenStockMovement(core::AppContext& ctx, QWidget* parent) {
    TFrmCMovEst form(ctx, parent);
    form.exec();
}

}  // namespace zc::stock
