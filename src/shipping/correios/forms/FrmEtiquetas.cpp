/*
 * Runs the Correios label screen on top of a filter form. On first show it builds a hidden
 * TFrmCorreios for the session's branch to get the contract and services, fills the service filter
 * and collects labels from yesterday on; m_primeira and m_segunda bound the period collected so
 * far. BtnFiltrarClick reloads m_linhas from the database for the chosen start and service, and
 * mostrarLinhas renders them. Marking, clearing, deleting, manual codes, pre-posting and printing
 * each change the database and then refilter, while m_qtde tracks the marked count shown.
 */
#include "shipping/correios/forms/FrmEtiquetas.h"

#include "core/AppContext.h"
#include "core/forms/FrmPreview.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ValueFormat.h"
#include "shipping/correios/CorreiosApi.h"
#include "shipping/correios/CorreiosLabels.h"
#include "shipping/correios/CorreiosLayouts.h"
#include "shipping/correios/PrePostagemCorreios.h"
#include "shipping/correios/forms/FrmCorreios.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

namespace zc::shipping {

namespace {

const QString kTodos = QStringLiteral("Todos");
const QString kAtencao = QStringLiteral("Atenção!");
const QString kModelo1 = QStringLiteral("Correios/B2W - 10x15cm");
const QString kModelo2 = QStringLiteral("Correios/B2W - 10x15cm - 2 Colunas");
// Grid column of the status icon; it shows no text and is not sortable.
constexpr int kColSt = 9;

// Pushes a wait cursor and pops it on destruction, including while an exception unwinds.
struct Ampulheta {
    Ampulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ampulheta() { QApplication::restoreOverrideCursor(); }
};

// Status 1, 2 and 3 get a blue, green or red dot; any other value, including 0, gives a blank
// 12x12 icon.
QIcon iconeStatus(int st) {
    static const QColor cores[] = {Qt::transparent, QColor(0, 120, 215), QColor(0, 160, 0), QColor(210, 0, 0)};
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    if (st > 0 && st <= 3) {
        QPainter g(&p);
        g.setBrush(cores[st]);
        g.setPen(Qt::NoPen);
        g.drawEllipse(1, 1, 10, 10);
    }
    return QIcon(p);
}

// Tooltip for the status icon; statuses outside 1 to 3 have none.
QString textoStatus(int st) {
    switch (st) {
    case 1: return QStringLiteral("Marcada");
    case 2: return QStringLiteral("Feita");
    case 3: return QStringLiteral("Erro");
    default: return {};
    }
}

// Sort key per column, typed so numbers compare as numbers: the site number and value are held as
// text and converted, so "100" sorts after "99". Column 9 and any other give a null key.
QVariant chaveOrdem(const EtiquetaCorreios& e, int coluna) {
    switch (coluna) {
    case 0: return e.DTATUAL;
    case 1: return e.NPED;
    case 2: return e.NSITE.toLongLong();
    case 3: return e.NF;
    case 4: return e.NOME;
    case 5: return e.VLPED.toDouble();
    case 6: return e.VENDEDOR;
    case 7: return e.ETIQUETA;
    case 8: return e.SERVICO;
    default: return {};
    }
}

}  // namespace

// Relabels the inherited view and print buttons as the posting list and label printing, and adds
// the filter row, grid and action row. No data is loaded here; that waits for the first show.
TFrmEtiquetas::TFrmEtiquetas(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmEtiquetas"));
    setWindowTitle(QStringLiteral("Etiquetas"));
    LblProcesso->setText(QStringLiteral("Etiquetas Correios"));
    BtnVis->setText(QStringLiteral("&Listagem"));
    BtnVis->setToolTip(QStringLiteral("Listagem de postagem das etiquetas marcadas"));
    BtnImp->setText(QStringLiteral("&Etiquetas"));
    BtnImp->setToolTip(QStringLiteral("Imprimir as etiquetas marcadas"));

    auto* topo = new QWidget(this);
    auto* linha = new QHBoxLayout(topo);
    linha->setContentsMargins(0, 0, 0, 0);
    CBServ = new QComboBox(topo);
    CBServ->setObjectName(QStringLiteral("CBServ"));
    DtAtual = new core::DateEdit(topo);
    DtAtual->setObjectName(QStringLiteral("DtAtual"));
    // Buttons are not auto-default, so Enter in the date or combo does not click one of them.
    auto botao = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    BtnFiltrar = botao("BtnFiltrar", QStringLiteral("&Filtrar"));
    BtnContrato = botao("BtnContrato", QStringLiteral("&Contrato"));
    linha->addWidget(new QLabel(QStringLiteral("Serviço:"), topo));
    linha->addWidget(CBServ);
    linha->addWidget(new QLabel(QStringLiteral("Início:"), topo));
    linha->addWidget(DtAtual);
    linha->addWidget(BtnFiltrar);
    linha->addStretch();
    linha->addWidget(BtnContrato);
    criteria()->addRow(topo);

    Grid = new QTableWidget(0, 10, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Pedido"), QStringLiteral("#Site"),
                                     QStringLiteral("NFiscal"), QStringLiteral("Cliente"), QStringLiteral("Valor"),
                                     QStringLiteral("Vendedor"), QStringLiteral("Etiqueta"), QStringLiteral("Serviço"),
                                     QStringLiteral("St")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setMinimumSize(820, 320);
    criteria()->addRow(Grid);

    auto* base = new QWidget(this);
    auto* linhaB = new QHBoxLayout(base);
    linhaB->setContentsMargins(0, 0, 0, 0);
    BtnPrePostagem = botao("BtnPrePostagem", QStringLiteral("&Pré-Postagem"));
    BtnEtqManual = botao("BtnEtqManual", QStringLiteral("Etq &Manual"));
    BtnLimpar = botao("BtnLimpar", QStringLiteral("&Limpar"));
    BtnExcluir = botao("BtnExcluir", QStringLiteral("&Excluir"));
    BtnTodos = botao("BtnTodos", QStringLiteral("T&odos"));
    LblQtde = new QLabel(QStringLiteral("Qtde: 0"), base);
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    for (QPushButton* b : {BtnPrePostagem, BtnEtqManual, BtnLimpar, BtnExcluir, BtnTodos}) linhaB->addWidget(b);
    linhaB->addStretch();
    linhaB->addWidget(LblQtde);
    criteria()->addRow(base);

    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmEtiquetas::BtnFiltrarClick);
    connect(BtnContrato, &QPushButton::clicked, this, &TFrmEtiquetas::BtnContratoClick);
    connect(BtnPrePostagem, &QPushButton::clicked, this, &TFrmEtiquetas::BtnObterClick);
    connect(BtnEtqManual, &QPushButton::clicked, this, &TFrmEtiquetas::BtnEtqManualClick);
    connect(BtnLimpar, &QPushButton::clicked, this, &TFrmEtiquetas::BtnLimparClick);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmEtiquetas::BtnExcluirClick);
    connect(BtnTodos, &QPushButton::clicked, this, &TFrmEtiquetas::BtnTodosClick);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { GridDblClick(row); });
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmEtiquetas::GridTitleClick);

    // Default print hook: picks among the installed printers the one selImp chooses for the
    // configured name; with none installed the QPrinter keeps its default.
    printDocument = [](const report::ReportDocument& doc, const QString& impressora) {
        const QStringList impressoras = report::installedPrinters();
        QPrinter printer;
        if (!impressoras.isEmpty()) printer.setPrinterName(impressoras.value(report::selImp(impressoras, impressora)));
        report::printDocument(doc, printer);
    };
}

TFrmEtiquetas::~TFrmEtiquetas() = default;

// The setup runs on the first show only, guarded by m_aberto; later shows just call the base
// handler.
void TFrmEtiquetas::showEvent(QShowEvent* e) {
    core::TFrmModFiltro::showEvent(e);
    if (m_aberto) return;
    m_aberto = true;
    m_frmCorreios = std::make_unique<TFrmCorreios>(m_ctx, m_http, this);
    m_frmCorreios->Configura(m_ctx.session().vFilial);
    CBServ->clear();
    CBServ->addItem(kTodos);
    for (const ServicoCorreios& s : m_frmCorreios->servicos()) CBServ->addItem(s.SERVICO);
    // Yesterday by the application's clock; on the 10th both bounds become the 9th.
    const QDate ontem = m_ctx.clock().pegaData().addDays(-1);
    DtAtual->setDate(ontem);
    m_primeira = m_segunda = ontem;
    IncluiEtiquetas();
    BtnFiltrarClick();
}

// Empty before the first show, when the contract form does not exist yet.
QString TFrmEtiquetas::contrato() const { return m_frmCorreios ? m_frmCorreios->api().contrato().CONTRATO : QString(); }

QString TFrmEtiquetas::servicoEscolhido() const {
    return CBServ->currentText() == kTodos ? QString() : CBServ->currentText();
}

// Collects labels for the m_primeira to m_segunda period, but only with a contract and at least
// one service; otherwise it warns and collects nothing.
void TFrmEtiquetas::IncluiEtiquetas() {
    Ampulheta a;
    if (!m_frmCorreios->temContrato() || m_frmCorreios->servicos().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Configure o Contrato com os Correios para continuar"));
        return;
    }
    shipping::IncluiEtiquetas(m_ctx, m_ctx.session().vFilial, contrato(), m_primeira, m_segunda);
}

void TFrmEtiquetas::BtnFiltrarClick() {
    const QDate inicio = DtAtual->date();
    // Moving the start back collects only the days before the period already collected.
    if (inicio.isValid() && inicio < m_primeira) {
        m_segunda = m_primeira;
        m_primeira = inicio;
        IncluiEtiquetas();
    }
    m_linhas = ListaEtiquetas(m_ctx.db(), m_ctx.session().vFilial, inicio, servicoEscolhido());
    // The marked count is taken from m_primeira, the earliest collected day, not from the
    // displayed start.
    m_qtde = QtdeMarcada(m_ctx.db(), m_ctx.session().vFilial, m_primeira);
    mostrarLinhas();
}

// Rebuilds the grid from m_linhas and keeps the cursor near the previous row: with row 7 selected
// and 5 rows left it goes to row 4, and with none selected (-1) to row 0.
void TFrmEtiquetas::mostrarLinhas() {
    const int atual = Grid->currentRow();
    Grid->setRowCount(0);
    Grid->setRowCount(int(m_linhas.size()));
    for (int r = 0; r < m_linhas.size(); ++r) {
        const EtiquetaCorreios& e = m_linhas[r];
        const QStringList textos = {e.DTATUAL.toString(QStringLiteral("dd/MM/yy")),
                                    QString::number(e.NPED),
                                    e.NSITE,
                                    e.NF ? QString::number(e.NF) : QString(),
                                    e.NOME,
                                    report::formatValue(e.VLPED.toDouble(), report::Format::Money),
                                    e.VENDEDOR,
                                    e.ETIQUETA,
                                    e.SERVICO};
        for (int c = 0; c < textos.size(); ++c) Grid->setItem(r, c, new QTableWidgetItem(textos[c]));
        // The status item keeps the raw status in UserRole beside its icon and tooltip.
        auto* st = new QTableWidgetItem(iconeStatus(e.ST), QString());
        st->setToolTip(textoStatus(e.ST));
        st->setData(Qt::UserRole, e.ST);
        Grid->setItem(r, kColSt, st);
    }
    if (!m_linhas.isEmpty()) Grid->setCurrentCell(std::clamp(atual, 0, int(m_linhas.size()) - 1), 0);
    mostrarQtde();
}

void TFrmEtiquetas::mostrarQtde() { LblQtde->setText(QStringLiteral("Qtde: ") + QString::number(m_qtde)); }

// Flips one row between Marcada and Vazia and writes it at once. Any status other than Marcada,
// Feita or Erro included, becomes Marcada and adds one to the count; only the status cell is
// redrawn.
void TFrmEtiquetas::GridDblClick(int row) {
    if (row < 0 || row >= m_linhas.size()) return;
    EtiquetaCorreios& e = m_linhas[row];
    const bool marcada = e.ST == int(StEtiqueta::Marcada);
    e.ST = marcada ? int(StEtiqueta::Vazia) : int(StEtiqueta::Marcada);
    MudarStatusEtiqueta(m_ctx.db(), e.NPED, e.ST);
    m_qtde += marcada ? -1 : 1;
    Grid->item(row, kColSt)->setIcon(iconeStatus(e.ST));
    Grid->item(row, kColSt)->setData(Qt::UserRole, e.ST);
    mostrarQtde();
}

// The database call returns the new marked count; locally every row whose status is below Erro
// becomes Marcada, so error rows keep theirs.
void TFrmEtiquetas::BtnTodosClick() {
    m_qtde = MarcarTodas(m_ctx.db(), m_linhas);
    for (EtiquetaCorreios& e : m_linhas)
        if (e.ST < int(StEtiqueta::Erro)) e.ST = int(StEtiqueta::Marcada);
    mostrarLinhas();
}

// Needs a contract; then runs the pre-posting for the chosen start date.
void TFrmEtiquetas::BtnObterClick() {
    if (!m_frmCorreios->temContrato()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Configure o Contrato com os Correios para continuar"));
        return;
    }
    PrePostagemCorreios::Resultado r;
    {
        Ampulheta a;
        PrePostagemCorreios p(m_ctx, m_frmCorreios->api(), m_ctx.session().vFilial);
        // Called when a product lacks measures: the cursor is popped for the modal dialog and
        // pushed back afterwards so Ampulheta stays balanced; the measures are overwritten only on
        // OK, and false reports a cancel.
        p.pedirDimensoes = [this](ProdutoMedidas& m) {
            QApplication::restoreOverrideCursor();
            TFrmDimensoes d(m_ctx, m, this);
            const bool ok = d.exec() == QDialog::Accepted;
            QApplication::setOverrideCursor(Qt::WaitCursor);
            if (ok) m = d.medidas();
            return ok;
        };
        r = p.BtnObterClick(DtAtual->date());
    }
    // Errors are shown per service, then the token error, then the rejected labels; the list is
    // refreshed in every case.
    for (const QString& s : r.errosServico) core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Correios"), s);
    if (!r.erroToken.isEmpty()) core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Correios"), r.erroToken);
    if (!r.erros.isEmpty())
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Correios - Pré-Postagem"),
                          r.erros + QStringLiteral("Estas etiquetas foram excluidas da lista e os") + QLatin1Char('\r') +
                              QStringLiteral("pesos/dimensões precisam ser corrigidos."));
    BtnFiltrarClick();
}

// Checks run in order: some label marked, a Correios label model, printable rows, valid CEPs; any
// failure stops before printing.
void TFrmEtiquetas::BtnImpClick() {
    const QString filial = m_ctx.session().vFilial;
    if (QtdeMarcada(m_ctx.db(), filial, m_primeira) == 0) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Marque as etiquetas para imprimir"));
        return;
    }
    const QString modelo = m_ctx.session().vModEtiq;
    // Only the two Correios layouts print; any other model would record labels that were never printed.
    if (modelo != kModelo1 && modelo != kModelo2) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Configure o modelo de etiquetas no sistema de gestão"));
        return;
    }
    // Printable rows come from the database for the displayed start and service, not from the
    // grid.
    const QList<EtiquetaCorreios> rows = EtiquetasParaImprimir(m_ctx.db(), filial, DtAtual->date(), servicoEscolhido());
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao,
                          QStringLiteral("As etiquetas devem ter código de rastreio (quando for PAC/SEDEX)"));
        return;
    }
    const QString invalidas = EtiquetasValidas(m_ctx.db(), rows);
    if (!invalidas.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao,
                          QStringLiteral("CEP inválido no cadastro de Cobrança ou Entrega:\r") + invalidas);
        return;
    }
    // Contract data printed on each label, with the session's letterhead setting.
    DadosContratoEtiqueta dados;
    const ContratoCorreios& c = m_frmCorreios->api().contrato();
    dados.Contrato = c.CONTRATO;
    dados.Cartao = c.CARTAO;
    dados.Sufixo = c.SUFIXO;
    dados.timbre = m_ctx.session().vTimbre;
    try {
        // The guard inside the try restores the cursor while the exception unwinds, before the
        // error box appears.
        Ampulheta a;
        // The last argument selects the two-column layout when the model is kModelo2.
        printDocument(GerarEtiquetasCorreios(m_ctx.db(), rows, dados, modelo == kModelo2), m_ctx.session().vImpEtiq);
    } catch (const report::ReportError& e) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencao, e.message());
        return;
    }
    // Reached only when printing did not throw, so labels are concluded only after the print
    // request went through.
    ConcluirImpressao(m_ctx, rows);
    BtnFiltrarClick();
}

// Lists the marked rows of the current grid grouped by service, with stable_sort keeping the
// grid's order inside each service, dated now, in a maximized preview set to the order printer.
void TFrmEtiquetas::BtnVisClick() {
    if (QtdeMarcada(m_ctx.db(), m_ctx.session().vFilial, m_primeira) == 0) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Marque as etiquetas da listagem"));
        return;
    }
    QList<EtiquetaCorreios> marcadas;
    for (const EtiquetaCorreios& e : m_linhas)
        if (e.ST == int(StEtiqueta::Marcada)) marcadas.append(e);
    std::stable_sort(marcadas.begin(), marcadas.end(),
                     [](const EtiquetaCorreios& a, const EtiquetaCorreios& b) { return a.SERVICO < b.SERVICO; });
    core::TFrmPreview p(GerarPLPCorreios(m_ctx.db(), m_ctx.session().vFilial, marcadas, m_ctx.clock().pegaDataHora()), this);
    p.TituloRelatorio = p.document().title;
    p.setPrinterName(m_ctx.session().vImpPed);
    p.setWindowState(Qt::WindowMaximized);
    p.exec();
}

// The typed code is trimmed and cut to 20 characters; cancel or blank input changes nothing.
void TFrmEtiquetas::BtnEtqManualClick() {
    const int row = Grid->currentRow();
    if (row < 0 || row >= m_linhas.size()) return;
    bool ok = false;
    const QString codigo = QInputDialog::getText(this, QStringLiteral("Inclusão de Código de Rastreamento"),
                                                 QStringLiteral("Cod Etiqueta:"), QLineEdit::Normal, QString(), &ok)
                               .trimmed();
    if (!ok || codigo.isEmpty()) return;
    GravarEtiquetaManual(m_ctx.db(), m_linhas[row].NPED, codigo.left(20));
    BtnFiltrarClick();
}

// Clears the label of the selected order and refilters.
void TFrmEtiquetas::BtnLimparClick() {
    const int row = Grid->currentRow();
    if (row < 0 || row >= m_linhas.size()) return;
    LimparEtiqueta(m_ctx.db(), m_linhas[row].NPED);
    BtnFiltrarClick();
}

// Removes the selected order from the list after confirmation; the message warns it can come back
// from the marketplace.
void TFrmEtiquetas::BtnExcluirClick() {
    const int row = Grid->currentRow();
    if (row < 0 || row >= m_linhas.size()) return;
    const EtiquetaCorreios& e = m_linhas[row];
    if (!core::askYesNo(this, QStringLiteral("Exclusão"),
                        QStringLiteral("Pedido ") + QString::number(e.NPED) + QLatin1Char(' ') + e.NOME + QLatin1Char('\r') +
                            QStringLiteral("Excluir este pedido da lista?") + QLatin1Char('\r') +
                            QStringLiteral("(Será re-incluido enquanto estiver disponível do MarketPlace)")))
        return;
    ExcluirEtiqueta(m_ctx.db(), e.NPED);
    BtnFiltrarClick();
}

void TFrmEtiquetas::BtnContratoClick() {
    m_frmCorreios->exec();
    m_frmCorreios->Configura(m_ctx.session().vFilial);
    const QString atual = CBServ->currentText();
    CBServ->clear();
    CBServ->addItem(kTodos);
    for (const ServicoCorreios& s : m_frmCorreios->servicos()) CBServ->addItem(s.SERVICO);
    CBServ->setCurrentText(atual);
}

// m_ordem holds the sorted column plus one, negative when descending: clicking column 1 gives 2,
// again -2, and a third click 2. Keys comparing as neither less nor greater count as equal, so
// stable_sort keeps their order.
void TFrmEtiquetas::GridTitleClick(int column) {
    if (column == kColSt) return;
    m_ordem = m_ordem == column + 1 ? -(column + 1) : column + 1;
    const bool desc = m_ordem < 0;
    std::stable_sort(m_linhas.begin(), m_linhas.end(), [column, desc](const EtiquetaCorreios& a, const EtiquetaCorreios& b) {
        const QVariant x = chaveOrdem(a, column), y = chaveOrdem(b, column);
        const bool menor = QVariant::compare(x, y) == QPartialOrdering::Less;
        const bool maior = QVariant::compare(x, y) == QPartialOrdering::Greater;
        return desc ? maior : menor;
    });
    mostrarLinhas();
}

// Shows the label screen modally; it is destroyed when this returns.
void OpenCorreiosLabels(core::AppContext& ctx, QWidget* parent) {
    TFrmEtiquetas f(ctx, parent);
    f.exec();
}

}  // namespace zc::shipping
