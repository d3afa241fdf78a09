/*
 * Drives the import of a spreadsheet of tracking codes into orders, in a fixed order of steps.
 * ChecaXLS reads the chosen file into m_tabela and enables Importar. BtnImpXLSClick hands that
 * table to ImportarRastreio and reloads the database lines into the grid. Lines whose NPED is 0
 * are drawn red, and can be linked to an order through the TFrmPesqPed search dialog. BtnImpClick
 * then calls GravarRastreio and closes. Closing without saving asks for confirmation while the
 * auxrastreio table still has rows.
 */
#include "shipping/correios/forms/FrmImpRastreio.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "platform/report/ValueFormat.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

namespace zc::shipping {

namespace {

// Title shared by every warning and yes/no question on this screen.
const QString kAtencaoRastreio = QStringLiteral("Atenção!");

// Both forms read the chosen line through currentRow(), so the grid selects whole rows, one at a
// time, and its cells cannot be edited.
QTableWidget* novaGrade(QWidget* parent, const QStringList& titulos) {
    auto* g = new QTableWidget(0, int(titulos.size()), parent);
    g->setObjectName(QStringLiteral("Grid"));
    g->setHorizontalHeaderLabels(titulos);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

}  // namespace

// The search is run once at the end of construction, so the dialog opens already listing orders
// from `inicio` that match `nome`.
TFrmPesqPed::TFrmPesqPed(core::AppContext& ctx, const QString& nome, const QDate& inicio, QWidget* parent)
    : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmPesqPed"));
    setWindowTitle(QStringLiteral("Pesquisa pedidos"));
    auto* lay = new QVBoxLayout(content());
    auto* linha = new QHBoxLayout;
    DtInicial = new core::DateEdit(content());
    DtInicial->setObjectName(QStringLiteral("DtInicial"));
    DtInicial->setDate(inicio);
    EdtNome = new QLineEdit(nome, content());
    EdtNome->setObjectName(QStringLiteral("EdtNome"));
    // Lets eventFilter turn Enter in the name field into a new search.
    EdtNome->installEventFilter(this);
    BtnPesquisar = new QPushButton(QStringLiteral("&Pesquisar"), content());
    BtnPesquisar->setObjectName(QStringLiteral("BtnPesquisar"));
    // Keeps Pesquisar from becoming the default button when it has focus, so Enter is not routed
    // to it.
    BtnPesquisar->setAutoDefault(false);
    linha->addWidget(new QLabel(QStringLiteral("Data Inicial:"), content()));
    linha->addWidget(DtInicial);
    linha->addWidget(new QLabel(QStringLiteral("Nome:"), content()));
    linha->addWidget(EdtNome, 1);
    linha->addWidget(BtnPesquisar);
    lay->addLayout(linha);
    Grid = novaGrade(content(), {QStringLiteral("Pedido"), QStringLiteral("Data"), QStringLiteral("#Site"),
                                 QStringLiteral("Nome do Cliente"), QStringLiteral("Nota"), QStringLiteral("Valor")});
    Grid->setMinimumSize(640, 280);
    lay->addWidget(Grid);
    connect(BtnPesquisar, &QPushButton::clicked, this, &TFrmPesqPed::BtnFiltrarClick);
    // Double-click and OK both go through escolher, which checks the row before accepting.
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { escolher(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { escolher(); });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    BtnFiltrarClick();
}

// Enter or Return in EdtNome reruns the search. Returning true consumes the key, so it never
// reaches the dialog as an accept. Every other event goes to the base class.
bool TFrmPesqPed::eventFilter(QObject* obj, QEvent* e) {
    if (obj == EdtNome && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            BtnFiltrarClick();
            return true;
        }
    }
    return core::TFrmPerg::eventFilter(obj, e);
}

// Replaces m_pedidos with a fresh query and rebuilds the grid from it. Setting the row count to 0
// first drops the old items. A zero site number or invoice number is shown as an empty cell.
void TFrmPesqPed::BtnFiltrarClick() {
    m_pedidos = PesquisaPedidos(m_ctx.db(), DtInicial->date(), EdtNome->text());
    Grid->setRowCount(0);
    Grid->setRowCount(int(m_pedidos.size()));
    for (int r = 0; r < m_pedidos.size(); ++r) {
        const PedidoPesquisa& p = m_pedidos[r];
        const QStringList t = {QString::number(p.nped), p.dtped.toString(QStringLiteral("dd/MM/yy")),
                               p.nsite ? QString::number(p.nsite) : QString(), p.nome,
                               p.nf ? QString::number(p.nf) : QString(), report::formatValue(p.vlped, report::Format::Money)};
        for (int c = 0; c < t.size(); ++c) Grid->setItem(r, c, new QTableWidgetItem(t[c]));
    }
    // Preselects the first order so OK works without a click. An empty result leaves no current
    // row.
    if (!m_pedidos.isEmpty()) Grid->setCurrentCell(0, 0);
}

// With no valid current row the dialog stays open and m_escolhido keeps its old value, 0 at first.
void TFrmPesqPed::escolher() {
    const int r = Grid->currentRow();
    if (r < 0 || r >= m_pedidos.size()) return;
    m_escolhido = m_pedidos[r].nped;
    accept();
}

// Importar stays disabled until ChecaXLS accepts a file, and Gravar stays disabled until an import
// has run.
TFrmImpRastreio::TFrmImpRastreio(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmImpRastreio"));
    setWindowTitle(QStringLiteral("Site/Mktplaces"));
    LblProcesso->setText(QStringLiteral("Importação de Planilha Transp/Correios com Rastreio"));
    BtnVis->setText(QStringLiteral("&Pesquisar"));
    BtnVis->setToolTip(QStringLiteral("Pesquisar o pedido da linha selecionada"));
    BtnImp->setText(QStringLiteral("&Gravar"));
    BtnImp->setToolTip(QStringLiteral("Gravar os códigos de rastreio nos pedidos"));
    BtnImp->setEnabled(false);

    auto* topo = new QWidget(this);
    auto* linha = new QHBoxLayout(topo);
    linha->setContentsMargins(0, 0, 0, 0);
    EdtArquivo = new QLineEdit(topo);
    EdtArquivo->setObjectName(QStringLiteral("EdtArquivo"));
    EdtArquivo->setToolTip(QStringLiteral("Digite/Selecione o endereço do arquivo:"));
    BtnSelArq = new QToolButton(topo);
    BtnSelArq->setObjectName(QStringLiteral("BtnSelArq"));
    BtnSelArq->setText(QStringLiteral("..."));
    // Buttons are built without auto-default so Enter in the path field does not press one of
    // them.
    auto botao = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    BtnImportar = botao("BtnImportar", QStringLiteral("&Importar"));
    BtnImportar->setEnabled(false);
    BtnExcluir = botao("BtnExcluir", QStringLiteral("&Excluir"));
    BtnLayout = botao("BtnLayout", QStringLiteral("&Layout"));
    linha->addWidget(EdtArquivo, 1);
    linha->addWidget(BtnSelArq);
    linha->addWidget(BtnImportar);
    linha->addWidget(BtnExcluir);
    linha->addWidget(BtnLayout);
    criteria()->addRow(topo);
    Grid = novaGrade(this, {QStringLiteral("Pedido"), QStringLiteral("Nome"), QStringLiteral("Pedido Planilha"),
                            QStringLiteral("Nota"), QStringLiteral("Cod Mktplace"), QStringLiteral("Objeto")});
    Grid->setMinimumSize(760, 320);
    criteria()->addRow(Grid);
    auto* base = new QWidget(this);
    auto* linhaB = new QHBoxLayout(base);
    linhaB->setContentsMargins(0, 0, 0, 0);
    LblTotal = new QLabel(QStringLiteral("Total: 0"), base);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    LblQtde = new QLabel(QStringLiteral("Qtde: 0"), base);
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    LblSemCadastro = new QLabel(base);
    LblSemCadastro->setObjectName(QStringLiteral("LblSemCadastro"));
    LblSemCadastro->setStyleSheet(QStringLiteral("color: red"));
    LblSemCadastro->hide();
    Gauge = new QProgressBar(base);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    linhaB->addWidget(LblTotal);
    linhaB->addWidget(LblQtde);
    linhaB->addWidget(LblSemCadastro);
    linhaB->addWidget(Gauge, 1);
    criteria()->addRow(base);

    // Cancelling the file dialog leaves the path as it was and runs no check.
    connect(BtnSelArq, &QToolButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, windowTitle(), QString(),
                                                       QStringLiteral("Planilha Excel 97-2003 (*.xls);;Planilha Excel 2007-2010 (*.xlsx)"));
        if (f.isEmpty()) return;
        EdtArquivo->setText(f);
        ChecaXLS();
    });
    // A blank path is ignored, so leaving the empty field shows no read error.
    connect(EdtArquivo, &QLineEdit::editingFinished, this, [this] {
        if (!EdtArquivo->text().trimmed().isEmpty()) ChecaXLS();
    });
    connect(BtnImportar, &QPushButton::clicked, this, &TFrmImpRastreio::BtnImpXLSClick);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmImpRastreio::BtnExcluirClick);
    connect(BtnLayout, &QPushButton::clicked, this, &TFrmImpRastreio::BtnLayoutClick);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { BtnVisClick(); });
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmImpRastreio::GridTitleClick);
}

// Importar is disabled first, so any failed read leaves it off. On a SheetReadError the assignment
// never happens, so m_tabela keeps the previous table, and the message is shown. Returns whether
// the file was accepted.
bool TFrmImpRastreio::ChecaXLS() {
    BtnImportar->setEnabled(false);
    try {
        m_tabela = shipping::ChecaXLS(EdtArquivo->text().trimmed());
    } catch (const report::SheetReadError& e) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoRastreio, e.message());
        return false;
    }
    LblTotal->setText(QStringLiteral("Total: ") + QString::number(m_tabela.rows.size()));
    BtnImportar->setEnabled(true);
    return true;
}

void TFrmImpRastreio::BtnImpXLSClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The maximum is at least 1, because a 0..0 QProgressBar shows a busy indicator instead of a
    // bar.
    Gauge->setMaximum(std::max(1, int(m_tabela.rows.size())));
    int sem = 0;
    // Restores the wait cursor before rethrowing, so an import error does not leave the cursor
    // stuck. The callback receives the running count n, shown both as Qtde and as the bar's
    // position.
    try {
        sem = ImportarRastreio(m_ctx, m_tabela, [this](int n) {
            LblQtde->setText(QStringLiteral("Qtde: ") + QString::number(n));
            Gauge->setValue(n);
        });
    } catch (const std::exception&) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // The value ImportarRastreio returns is shown as "Sem Cadastro", and the label is hidden when
    // it is 0.
    LblSemCadastro->setText(QStringLiteral("Sem Cadastro: ") + QString::number(sem));
    LblSemCadastro->setVisible(sem > 0);
    LblTotal->setText(QStringLiteral("Total: ") + QString::number(m_tabela.rows.size()));
    // Gravar is enabled only when the table had rows. Importar is switched off until another
    // successful ChecaXLS.
    BtnImp->setEnabled(!m_tabela.rows.isEmpty());
    BtnImportar->setEnabled(false);
    mostrar();
}

// Reloads the lines from the database and redraws them. Any order from GridTitleClick is lost on
// reload.
void TFrmImpRastreio::mostrar() {
    m_linhas = LinhasRastreio(m_ctx.db());
    desenhar();
}

// Redraws m_linhas as they are now, without querying, so a sort survives. Zero numbers are shown
// blank, and every cell of a line with NPED 0 is red.
void TFrmImpRastreio::desenhar() {
    Grid->setRowCount(0);
    Grid->setRowCount(int(m_linhas.size()));
    for (int r = 0; r < m_linhas.size(); ++r) {
        const LinhaRastreio& l = m_linhas[r];
        const QStringList t = {l.NPED ? QString::number(l.NPED) : QString(), l.NOME,
                               l.PEDIDO ? QString::number(l.PEDIDO) : QString(), l.NOTA ? QString::number(l.NOTA) : QString(),
                               l.COD_MKTPLACE, l.OBJETO};
        for (int c = 0; c < t.size(); ++c) {
            auto* item = new QTableWidgetItem(t[c]);
            if (l.NPED == 0) item->setForeground(Qt::red);
            Grid->setItem(r, c, item);
        }
    }
    if (!m_linhas.isEmpty()) Grid->setCurrentCell(0, 0);
}

// Opens the order search with the line's name and a start date 15 days before the clock's date.
// Cancel, or no order chosen, changes nothing. Otherwise the line NREG is linked to the chosen
// order, the unmatched count is refreshed, the grid is reloaded, and the same row index is
// reselected.
void TFrmImpRastreio::BtnVisClick() {
    const int r = Grid->currentRow();
    if (r < 0 || r >= m_linhas.size()) return;
    const LinhaRastreio l = m_linhas[r];
    TFrmPesqPed p(m_ctx, l.NOME, m_ctx.clock().pegaData().addDays(-15), this);
    if (p.exec() != QDialog::Accepted || p.escolhido() == 0) return;
    AlterarLinhaRastreio(m_ctx, l.NREG, p.escolhido());
    const int sem = LinhasSemPedido(m_ctx.db());
    LblSemCadastro->setText(QStringLiteral("Sem Cadastro: ") + QString::number(sem));
    LblSemCadastro->setVisible(sem > 0);
    mostrar();
    Grid->setCurrentCell(r, 0);
}

// When some lines have no order, saving goes ahead only after a yes. m_gravado is set before
// close(), so closeEvent does not ask again.
void TFrmImpRastreio::BtnImpClick() {
    if (LinhasSemPedido(m_ctx.db()) > 0 &&
        !core::askYesNo(this, kAtencaoRastreio,
                        QStringLiteral("Existem produtos sem Pedidos identificados, que não serão incluidos. Continuar?")))
        return;
    Gauge->setMaximum(std::max(1, int(m_linhas.size())));
    GravarRastreio(m_ctx, [this](int n) {
        LblQtde->setText(QStringLiteral("Qtde: ") + QString::number(n));
        Gauge->setValue(n);
    });
    m_gravado = true;
    close();
}

// Asks with the line's name and object code, then deletes it by NREG and reloads the grid.
void TFrmImpRastreio::BtnExcluirClick() {
    const int r = Grid->currentRow();
    if (r < 0 || r >= m_linhas.size()) return;
    const LinhaRastreio& l = m_linhas[r];
    if (!core::askYesNo(this, kAtencaoRastreio,
                        l.NOME + QStringLiteral(" - ") + l.OBJETO + QLatin1Char('\r') + QStringLiteral("Deseja excluir este item da planilha?")))
        return;
    ExcluirLinhaRastreio(m_ctx.db(), l.NREG);
    mostrar();
}

// Help text for preparing the spreadsheet: required columns, the table named DADOS, and the Excel
// 97-2003 format.
void TFrmImpRastreio::BtnLayoutClick() {
    core::showMessage(
        this, core::MsgIcon::Information, QStringLiteral("Layout - Como preparar a planilha para importação"),
        QStringLiteral("Para importar, efetuar os seguintes passos:\r\r1 - Campos obrigatórios: (PEDIDO ou NOTA ou COD_MKTPLACE), "
                       "NOME (Nome do cliente) e OBJETO\r2 - Selecionar a tabela inteira (CTRL T) e, na Caixa de Nome (canto "
                       "superior esquerdo, embaixo do menu), nomeá-la como DADOS.\r\r3 - Salvar a planilha como: Padrão Excel "
                       "97-2003.\rEm caso de dúvida, entre em contato com o suporte."));
}

// Sorts in memory only. stable_sort keeps the earlier order among equal keys, so clicking Nome and
// then Nota groups by Nota with names ordered inside each group. Column 1, and any other index,
// sorts by NOME.
void TFrmImpRastreio::GridTitleClick(int column) {
    std::stable_sort(m_linhas.begin(), m_linhas.end(), [column](const LinhaRastreio& a, const LinhaRastreio& b) {
        switch (column) {
        case 0: return a.NPED < b.NPED;
        case 2: return a.PEDIDO < b.PEDIDO;
        case 3: return a.NOTA < b.NOTA;
        case 4: return a.COD_MKTPLACE < b.COD_MKTPLACE;
        case 5: return a.OBJETO < b.OBJETO;
        default: return a.NOME < b.NOME;
        }
    });
    desenhar();
}

// Asks before closing only when nothing was saved and auxrastreio still has rows. A "no" cancels
// the close.
void TFrmImpRastreio::closeEvent(QCloseEvent* e) {
    if (!m_gravado && m_ctx.db().exists(QStringLiteral("SELECT 1 FROM auxrastreio")) &&
        !core::askYesNo(this, kAtencaoRastreio, QStringLiteral("Deseja abandonar os dados e sair?"))) {
        e->ignore();
        return;
    }
    core::TFrmModFiltro::closeEvent(e);
}

// Runs the screen modally and returns when it is closed.
void OpenTrackingImport(core::AppContext& ctx, QWidget* parent) {
    TFrmImpRastreio f(ctx, parent);
    f.exec();
}

}  // namespace zc::shipping
