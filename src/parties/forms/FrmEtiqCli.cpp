/*
 * Shows a fixed list of direct-mail customers in a grid where the user marks rows, then turns the
 * marked rows into labels or a spreadsheet. m_rows holds each row's mark. toggle and BtnVisClick
 * change the marks and keep the counter Qtde in step, and refresh rebuilds the whole grid model
 * from m_rows after each change. BtnImpClick sends the marked rows either raw to a dot-matrix
 * printer or to a paginated label sheet, and BtnXLSClick writes them to a file chosen through
 * askFileName; both do nothing while Qtde is zero.
 */
#include "parties/forms/FrmEtiqCli.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "core/widgets/RowSetModel.h"
#include "platform/print/RawPrint.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportOutput.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zc::parties {

// The rows are moved into m_rows, and every later mark lives only in this copy, which rows() reads
// back.
TFrmEtiqCli::TFrmEtiqCli(core::AppContext& ctx, QList<MailRow> rows, bool ultVenda, QWidget* parent)
    : core::TFrmModFiltro(ctx, parent), m_rows(std::move(rows)), m_ultVenda(ultVenda) {
    setObjectName(QStringLiteral("FrmEtiqCli"));
    setWindowTitle(QStringLiteral("Etiquetas para Clientes"));
    auto* host = new QWidget(this);
    auto* lay = new QVBoxLayout(host);
    lay->setContentsMargins(0, 0, 0, 0);
    criteria()->addRow(host);
    auto* top = new QHBoxLayout;
    Modelo = new QComboBox(host);
    Modelo->setObjectName(QStringLiteral("Modelo"));
    Modelo->addItems({QStringLiteral("Matricial 1 Coluna  "), QStringLiteral("Matricial 2 Colunas "),
                      QStringLiteral("Deskjet/Laser 2 Colunas"), QStringLiteral("Deskjet/Laser 3 Colunas")});
    // Index 2 is the first sheet layout, so by default printing goes through the printer dialog
    // rather than the raw order printer; BtnImpClick reads this index to pick the path and the
    // column count.
    Modelo->setCurrentIndex(2);
    top->addWidget(new QLabel(QStringLiteral("Modelo:"), host));
    top->addWidget(Modelo);
    top->addStretch();
    lay->addLayout(top);
    m_model = new core::RowSetModel(this);
    m_model->setColumns({report::col(QStringLiteral("codigo"), QStringLiteral("Código"), 70), report::col(QStringLiteral("nome"), QStringLiteral("Nome")),
                         report::col(QStringLiteral("cidade"), QStringLiteral("Cidade"), 140), report::col(QStringLiteral("estado"), QStringLiteral("UF"), 30),
                         report::col(QStringLiteral("nf"), QStringLiteral("Imp"), 35).center()});
    Grid = new QTableView(host);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(m_model);
    Grid->setToolTip(QStringLiteral("Clique 2 vezes ou tecle ENTER para Marcar/Desmarcar"));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The filter lets eventFilter catch Enter on the grid before the dialog handles it as a
    // default-button press.
    Grid->installEventFilter(this);
    lay->addWidget(Grid, 1);
    auto* bottom = new QHBoxLayout;
    Total = new QLabel(QStringLiteral("Total: %1").arg(m_rows.size()), host);
    Total->setObjectName(QStringLiteral("Total"));
    Qtimp = new QLabel(QStringLiteral("Imprimir: 0"), host);
    Qtimp->setObjectName(QStringLiteral("Qtimp"));
    bottom->addWidget(Total);
    bottom->addStretch();
    bottom->addWidget(Qtimp);
    lay->addLayout(bottom);

    BtnVis->setText(QStringLiteral("&Todos"));
    BtnVis->setToolTip(QStringLiteral("Marcar/Desmarcar todos"));
    // Builds an extra button in the bottom panel just before BtnSair; if that panel's layout is
    // not a box layout the button is created but never placed. autoDefault is off so focusing it
    // does not make it the Enter target.
    auto extra = [this](const char* name, const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, Panel1);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setAutoDefault(false);
        if (auto* pl = qobject_cast<QBoxLayout*>(Panel1->layout())) pl->insertWidget(pl->indexOf(BtnSair), b);
        return b;
    };
    BtnXLS = extra("BtnXLS", QStringLiteral("&Planilha"), QStringLiteral("Criar Planilha"));
    BtnContatos = extra("BtnContatos", QStringLiteral("&Contatos"), QStringLiteral("Criar Planilha de contatos"));
    connect(BtnXLS, &QPushButton::clicked, this, [this] { BtnXLSClick(false); });
    connect(BtnContatos, &QPushButton::clicked, this, [this] { BtnXLSClick(true); });
    connect(Grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { toggle(i.row()); });
    // Both hooks are plain members set here to the standard dialogs and may be replaced by whoever
    // holds the form; if either is empty, the spreadsheet export or the sheet print returns
    // without doing anything.
    askFileName = [this] {
        return QFileDialog::getSaveFileName(this, windowTitle(), QString(), QStringLiteral("excel (*.xlsx)"));
    };
    askPrinter = [this](QPrinter& printer) {
        QPrintDialog dlg(&printer, this);
        return dlg.exec() == QDialog::Accepted;
    };
    resize(640, 480);
    refresh();
}

bool TFrmEtiqCli::eventFilter(QObject* obj, QEvent* e) {
    if (obj == Grid && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Returning true consumes the key, so Enter only toggles the current row; with no current
        // row the index is -1 and toggle ignores it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            toggle(Grid->currentIndex().row());
            return true;
        }
    }
    return core::TFrmModFiltro::eventFilter(obj, e);
}

// Rebuilds the model from m_rows instead of editing one cell, so the grid always mirrors the
// marks. The selected row is read first and reselected afterwards because replacing the rows drops
// the selection; marked rows show "S" in the Imp column.
void TFrmEtiqCli::refresh() {
    const int current = Grid->currentIndex().row();
    report::RowSet rs({QStringLiteral("codigo"), QStringLiteral("nome"), QStringLiteral("cidade"), QStringLiteral("estado"),
                       QStringLiteral("nf")});
    for (const MailRow& r : m_rows)
        rs.addRow(QVector<QVariant>{r.codigo, r.nome, r.cidade, r.estado, r.marked ? QStringLiteral("S") : QString()});
    m_model->setRows(std::move(rs));
    if (current >= 0 && current < m_rows.size()) Grid->selectRow(current);
    Qtimp->setText(QStringLiteral("Imprimir: %1").arg(Qtde));
}

void TFrmEtiqCli::toggle(int row) {
    if (row < 0 || row >= m_rows.size()) return;
    MailRow& r = m_rows[row];
    r.marked = !r.marked;
    // Qtde is adjusted by one rather than recounted, so it stays correct only while every mark
    // change goes through toggle or BtnVisClick.
    Qtde += r.marked ? 1 : -1;
    refresh();
}

void TFrmEtiqCli::BtnVisClick() {
    const bool all = BtnVis->text() == QLatin1String("&Todos");
    for (MailRow& r : m_rows) r.marked = all;
    Qtde = all ? int(m_rows.size()) : 0;
    BtnVis->setText(all ? QStringLiteral("&Desmarca") : QStringLiteral("&Todos"));
    refresh();
    if (!m_rows.isEmpty()) Grid->selectRow(0);
}

QList<MailRow> TFrmEtiqCli::marked() const {
    QList<MailRow> out;
    for (const MailRow& r : m_rows)
        if (r.marked) out << r;
    return out;
}

void TFrmEtiqCli::BtnImpClick() {
    if (Qtde == 0) return;
    const QList<MailRow> rows = marked();
    const int model = Modelo->currentIndex();
    // Indexes 0 and 1 are the dot-matrix layouts, sent raw to the session's order printer, with
    // the flag true for index 1; indexes 2 and 3 go through a QPrinter, giving three columns for
    // index 3 and two for index 2.
    if (model <= 1) {
        print::TRawPrint p;
        p.PrinterName = m_ctx.session().vImpPed;
        p.Document = QStringLiteral("Etiquetas de Clientes");
        if (!p.Open()) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"),
                              QStringLiteral("Ocorreu um problema ao acessar a impressora. Verifique"));
            return;
        }
        // The wait cursor is pushed only after the printer has opened, so the early return on
        // failure leaves no override to undo.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        PrintMatrixLabels(p, rows, model == 1);
        p.Close();
        QApplication::restoreOverrideCursor();
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!askPrinter || !askPrinter(printer)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A ReportError is shown as a message after the cursor is restored; the cursor is restored on
    // the error path and on the normal path alike.
    try {
        report::printDocument(SheetLabels(rows, model == 3 ? 3 : 2), printer);
    } catch (const report::ReportError& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Impressão"), e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
}

void TFrmEtiqCli::BtnXLSClick(bool contacts) {
    if (Qtde == 0) return;
    // An empty path, from a cancelled dialog or an unset hook, ends the export quietly.
    const QString path = askFileName ? askFileName() : QString();
    if (path.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // contacts selects the contacts sheet instead of the address sheet; m_ultVenda is passed
    // through unchanged from the constructor.
    const SheetContent sheet = MailSheet(m_ctx, marked(), contacts, m_ultVenda);
    QString error;
    const bool ok = WriteSheet(sheet, path, &error);
    // The cursor is restored before either message box, so neither message appears under a wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar o arquivo."));
        return;
    }
    core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Informação"), QStringLiteral("Planilha gerada com sucesso."));
}

}  // namespace zc::parties
