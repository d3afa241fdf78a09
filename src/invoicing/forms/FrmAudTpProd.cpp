#include "invoicing/forms/FrmAudTpProd.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "invoicing/ProductTypeAudit.h"
#include "parties/forms/FrmForn.h"
#include "platform/db/Transaction.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace zc::invoicing {

namespace {

// Caption shared by the filter warnings and notices.
const QString kAtencaoAuditoria = QStringLiteral("Atenção");

// The grid and the printed report both use this one column set, so they show the same fields. The
// field names must match the columns that DiferencasTipoProduto returns.
std::vector<report::ReportColumn> columns() {
    return {report::col(QStringLiteral("nbook"), QStringLiteral("#Produto"), 60),
            report::col(QStringLiteral("title"), QStringLiteral("Descrição"), 250),
            report::col(QStringLiteral("tpprod"), QStringLiteral("Tipo"), 40),
            report::col(QStringLiteral("nome"), QStringLiteral("Nome do Tipo de Produto"), 180),
            report::col(QStringLiteral("ncm"), QStringLiteral("NCM"), 80),
            report::col(QStringLiteral("mov_tipo"), QStringLiteral("Tipo NF"), 50),
            report::col(QStringLiteral("mov_ncm"), QStringLiteral("NCM NF"), 80)};
}

}  // namespace

TFrmRAudTpProd::TFrmRAudTpProd(core::AppContext& ctx, const QString& caption) : core::TFrmModRel(ctx) {
    // The caption given here is replaced by BtnVisClick, which sets the title again after
    // construction.
    QR().title = caption;
    QR().columns = columns();
    QR().columns.front().count();
    QR().summary = QStringLiteral("Qtde de Produtos");
}

TFrmAudTpProd::TFrmAudTpProd(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmAudTpProd"));
    setWindowTitle(QStringLiteral("Auditoria de Tipos de Produtos/NCM"));
    LblProcesso->setText(QStringLiteral("Auditoria de Tipos de Produtos/NCM em Notas de Entrada"));
    resize(900, 520);

    EdtForn = new QLineEdit(this);
    EdtForn->setObjectName(QStringLiteral("EdtForn"));
    // The limit of 6 matches the exact length at which EdtFornChange looks the supplier up.
    EdtForn->setMaxLength(6);
    EdtForn->setToolTip(QStringLiteral("Digite o código do fornecedor"));
    BtnEditora = new QToolButton(this);
    BtnEditora->setText(QStringLiteral("&F"));
    LblEditora = new QLabel(this);
    LblEditora->setObjectName(QStringLiteral("LblEditora"));
    btnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    btnFiltrar->setAutoDefault(false);
    Qtde = new QLabel(QStringLiteral("0"), this);
    Qtde->setObjectName(QStringLiteral("Qtde"));
    auto* row = new QHBoxLayout;
    row->addWidget(EdtForn);
    row->addWidget(BtnEditora);
    row->addWidget(LblEditora, 1);
    row->addWidget(btnFiltrar);
    row->addWidget(new QLabel(QStringLiteral("Qtde:"), this));
    row->addWidget(Qtde);
    criteria()->addRow(QStringLiteral("Fornecedor"), row);
    DBGrid1 = new core::QueryGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Clique 2 vezes para Corrigir"));
    DBGrid1->setColumns(columns());
    criteria()->addRow(DBGrid1);
    Barra1 = new QProgressBar(this);
    Barra1->hide();
    criteria()->addRow(Barra1);

    BtnVis->setText(QStringLiteral("&Relatório"));
    BtnImp->setText(QStringLiteral("&Todos"));
    BtnImp->setToolTip(QStringLiteral("Corrige todas as diferenças"));
    BtnCorrigir = new QPushButton(QStringLiteral("&Corrigir"), Panel1);
    BtnCorrigir->setObjectName(QStringLiteral("BtnCorrigir"));
    BtnCorrigir->setToolTip(QStringLiteral("Correção do item selecionado"));
    BtnCorrigir->setAutoDefault(false);
    // The static_cast requires Panel1's layout to be a QHBoxLayout. Index 3 places Corrigir among
    // the buttons the base form already put there.
    static_cast<QHBoxLayout*>(Panel1->layout())->insertWidget(3, BtnCorrigir);

    // textChanged also fires for setText calls, such as the upper-casing below and
    // BtnEditoraClick. Because of that, every path that fills the field refreshes the supplier
    // name.
    connect(EdtForn, &QLineEdit::textChanged, this, [this](const QString& t) { EdtFornChange(t); });
    // textEdited fires only for user typing, so the setText here does not trigger this handler
    // again. The cursor is put back because setText moves it to the end.
    connect(EdtForn, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int at = EdtForn->cursorPosition();
        EdtForn->setText(t.toUpper());
        EdtForn->setCursorPosition(at);
    });
    connect(BtnEditora, &QToolButton::clicked, this, [this] { BtnEditoraClick(); });
    connect(btnFiltrar, &QPushButton::clicked, this, [this] { btnFiltrarClick(); });
    connect(BtnCorrigir, &QPushButton::clicked, this, [this] { BtnCorrigirClick(); });
    // A double click or Enter on a row corrects that row, the same as the Corrigir button.
    connect(DBGrid1, &core::QueryGrid::activated, this, [this](int) { BtnCorrigirClick(); });
}

// Looks the supplier up only when the trimmed code is exactly 6 characters. "12345" clears the
// label, and a 6-character code that is not found clears it as well.
void TFrmAudTpProd::EdtFornChange(const QString& text) {
    std::optional<core::Party> p;
    if (text.trimmed().size() == 6) p = core::OpenSupplierByCode(m_ctx.db(), text.trimmed());
    LblEditora->setText(p ? p->nome.trimmed() : QString());
}

void TFrmAudTpProd::BtnEditoraClick() {
    parties::TFrmForn forn(m_ctx, this);
    forn.DefinirBotoes(false);
    forn.exec();
    // Only a confirmed selection writes the code. The write then refreshes the supplier name
    // through textChanged.
    if (forn.Selecionado) EdtForn->setText(forn.selectedRecord().value(QStringLiteral("codigo")).toString().trimmed());
}

void TFrmAudTpProd::mostrarQtde() { Qtde->setText(QString::number(DBGrid1->rows().rowCount())); }

void TFrmAudTpProd::btnFiltrarClick() {
    const QString code = EdtForn->text().trimmed();
    if (code.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoAuditoria, QStringLiteral("Selecione fornecedor para filtrar"));
        EdtForn->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The code is saved before loading, so later corrections target the supplier whose rows are
    // shown.
    m_fornFiltrado = code;
    DBGrid1->setRows(DiferencasTipoProduto(m_ctx.db(), code));
    QApplication::restoreOverrideCursor();
    mostrarQtde();
    if (DBGrid1->rows().isEmpty())
        core::showMessage(this, core::MsgIcon::Information, kAtencaoAuditoria, QStringLiteral("Não foram encontradas diferenças para este fornecedor"));
    else DBGrid1->setCurrentRow(DBGrid1->sourceRowAt(0));
}

// visibleRows honours any sorting or search applied in the grid, so the report matches what the
// user sees.
void TFrmAudTpProd::BtnVisClick() {
    if (DBGrid1->rows().isEmpty()) return;
    TFrmRAudTpProd rel(m_ctx, windowTitle());
    rel.QR().title = QStringLiteral("Auditoria - Tipo de Produto/NCM em Notas de Entrada");
    rel.setRows(DBGrid1->visibleRows());
    rel.preview(this);
}

void TFrmAudTpProd::BtnCorrigirClick() {
    const report::RowSet& rows = DBGrid1->rows();
    // currentRow is a source index into rows, so the values below come from the highlighted
    // record.
    const int cur = DBGrid1->currentRow();
    if (rows.isEmpty() || cur < 0) return;
    // The "ncm" column passed here is the product type's NCM, not mov_ncm, so the note lines get
    // the current values.
    CorrigeTipoProduto(m_ctx.db(), m_fornFiltrado, rows.value(cur, QStringLiteral("nbook")).toString().trimmed(),
                       rows.value(cur, QStringLiteral("tpprod")).toString().trimmed(), rows.value(cur, QStringLiteral("ncm")).toString().trimmed());
    // The row leaves the grid; the next one becomes current.
    report::RowSet rest(rows.columns());
    for (int r = 0; r < rows.rowCount(); ++r)
        if (r != cur) rest.addRow(rows.row(r));
    // The visible position of the removed row is found before the rows are replaced. It falls back
    // to 0 if the row is not displayed.
    const int visibleAt = [&] {
        for (int v = 0; v < DBGrid1->visibleRowCount(); ++v)
            if (DBGrid1->sourceRowAt(v) == cur) return v;
        return 0;
    }();
    DBGrid1->setRows(std::move(rest));
    mostrarQtde();
    // The row that was below the removed one moves up into the same visible position, clamped to
    // the last row. Removing position 4 of 5 leaves 4 rows, so min(4, 3) selects the new last row.
    if (DBGrid1->visibleRowCount() > 0) DBGrid1->setCurrentRow(DBGrid1->sourceRowAt(std::min(visibleAt, DBGrid1->visibleRowCount() - 1)));
}

void TFrmAudTpProd::BtnImpClick() {
    // A copy, so its columns are still at hand after the grid is emptied below.
    const report::RowSet rows = DBGrid1->rows();
    if (rows.isEmpty()) return;
    if (!core::askYesNo(this, QStringLiteral("Atenção - Muito Cuidado!"),
                        QStringLiteral("Você irá corrigir todas as diferenças existentes.\rDeseja continuar?")))
        return;
    Barra1->setMaximum(rows.rowCount());
    Barra1->setValue(0);
    Barra1->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // All corrections share one transaction. commit is reached only when every row has been
        // applied.
        db::Transaction tx(m_ctx.db());
        for (int r = 0; r < rows.rowCount(); ++r) {
            CorrigeTipoProduto(m_ctx.db(), m_fornFiltrado, rows.value(r, QStringLiteral("nbook")).toString().trimmed(),
                               rows.value(r, QStringLiteral("tpprod")).toString().trimmed(), rows.value(r, QStringLiteral("ncm")).toString().trimmed());
            Barra1->setValue(r + 1);
        }
        tx.commit();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        Barra1->hide();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // An empty RowSet with the same columns keeps the grid's column layout while showing nothing.
    DBGrid1->setRows(report::RowSet(rows.columns()));
    Qtde->setText(QStringLiteral("0"));
    Barra1->hide();
}

}  // namespace zc::invoicing
