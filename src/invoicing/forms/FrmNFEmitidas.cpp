/*
 * Imports the branch's electronic notes for the chosen month into the system as orders,
 * cancellations or correction letters. The service behind `m_servico` loads the month's XML files
 * into a working list, and `abrirLista` draws that list in `Grid`, optionally only the rows with
 * errors. Visualizar analyses one row and opens a details tab, where that single note can be
 * imported, cancelled or given a CCE. Importar walks every row whose `prodOk` is 1. For an import,
 * `ImportarNota` fills a counter order form from the XML, saves it, then marks the row with
 * `prodOk` 2 and the new order number. The constructor sets session fields the saves depend on,
 * and the destructor clears `RotImpNFe`.
 */
#include "invoicing/forms/FrmNFEmitidas.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Messages.h"
#include "fiscal/xml/NFe.h"
#include "invoicing/InvoicingSettings.h"
#include "orders/OrderEngine.h"
#include "orders/forms/FrmCabONF.h"
#include "orders/forms/FrmPed.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::invoicing {

namespace {

// Title shared by every message box and question on this screen.
const QString kImportacao = QStringLiteral("Importação de Notas");

// Brazilian format with two decimals, so 1234.5 is shown as "1.234,50".
QString valor(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

// The counter form's mode for the operation of an imported note; empty leaves it as it is.
QString modoDaOperacao(const QString& op)
{
    // Built once per program run. An operation code not listed here, such as "5", gives an empty
    // string, and `ImportarNota` then leaves `Session::Op` unchanged.
    static const QHash<QString, QString> modos{{QStringLiteral("1"), QStringLiteral("Exame")},     {QStringLiteral("2"), QStringLiteral("Venda")},
                                               {QStringLiteral("3"), QStringLiteral("Dev.Exame")}, {QStringLiteral("4"), QStringLiteral("Dev.Venda")},
                                               {QStringLiteral("7"), QStringLiteral("Dev.Consig")}, {QStringLiteral("8"), QStringLiteral("Dev.Compra")},
                                               {QStringLiteral("K"), QStringLiteral("Doação")},    {QStringLiteral("Q"), QStringLiteral("Dev S Csg")}};
    return modos.value(op);
}

// Auto-default is off so that Enter inside the dialog does not press whichever button last had
// focus.
QPushButton* botao(const QString& texto, const char* nome, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TFrmNFEmitidas::TFrmNFEmitidas(core::AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<core::WidgetInteraction>(this)), m_servico(ctx)
{
    setObjectName(QStringLiteral("FrmNFEmitidas"));
    setWindowTitle(QStringLiteral("Notas Emitidas"));
    resize(1000, 620);
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Importação de Notas Emitidas"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    titulo->setFont(f);
    raiz->addWidget(titulo);

    auto* topo = new QHBoxLayout;
    raiz->addLayout(topo);
    topo->addWidget(new QLabel(QStringLiteral("Ano/Mês"), this));
    AnoMes = new QDateEdit(this);
    AnoMes->setObjectName(QStringLiteral("AnoMes"));
    AnoMes->setDisplayFormat(QStringLiteral("yyyy/MM"));
    // Starting month only; a load left unfinished replaces it below.
    AnoMes->setDate(m_ctx.clock().pegaData());
    topo->addWidget(AnoMes);
    auto* tipo = new QGroupBox(this);
    auto* tl = new QHBoxLayout(tipo);
    OptNFe = new QRadioButton(QStringLiteral("NFe"), tipo);
    OptNFe->setObjectName(QStringLiteral("OptNFe"));
    OptSAT = new QRadioButton(QStringLiteral("SAT"), tipo);
    OptSAT->setObjectName(QStringLiteral("OptSAT"));
    OptNFe->setChecked(true);
    // The CF-e files are read by the SAT component's reader, which this program does not have yet.
    OptSAT->setEnabled(false);
    OptSAT->setToolTip(QStringLiteral("Disponível com o componente do SAT"));
    tl->addWidget(OptNFe);
    tl->addWidget(OptSAT);
    topo->addWidget(tipo);
    NotasErro = new QCheckBox(QStringLiteral("Notas com erro"), this);
    NotasErro->setObjectName(QStringLiteral("NotasErro"));
    topo->addWidget(NotasErro);
    LblQtde = new QLabel(this);
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    topo->addWidget(LblQtde);
    topo->addStretch();

    Abas = new QTabWidget(this);
    raiz->addWidget(Abas, 1);
    auto* lista = new QWidget(Abas);
    auto* ll = new QVBoxLayout(lista);
    // Thirteen columns. Column 12 ("OK") is where `abrirLista` puts the import-state icon.
    Grid = new QTableWidget(0, 13, lista);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("NF"), QStringLiteral("ES"), QStringLiteral("TPNF"), QStringLiteral("Série"),
                                     QStringLiteral("Cliforn"), QStringLiteral("Nome"), QStringLiteral("Tp"), QStringLiteral("Nat Op"),
                                     QStringLiteral("OP"), QStringLiteral("Data"), QStringLiteral("Valor"), QStringLiteral("Pedido"),
                                     QStringLiteral("OK")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    ll->addWidget(Grid, 1);
    ll->addWidget(new QLabel(QStringLiteral("Histórico de erros"), lista));
    Memo1 = new QPlainTextEdit(lista);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(140);
    ll->addWidget(Memo1);
    Abas->addTab(lista, QStringLiteral("Notas"));

    // Built here but removed from the tabs at the end of the constructor; only Visualizar adds it
    // back.
    m_abaDetalhes = new QWidget(Abas);
    auto* dl = new QVBoxLayout(m_abaDetalhes);
    LblNota = new QLabel(m_abaDetalhes);
    LblCliforn = new QLabel(m_abaDetalhes);
    LblValor = new QLabel(m_abaDetalhes);
    LblNatOp = new QLabel(m_abaDetalhes);
    for (QLabel* l : {LblNota, LblCliforn, LblValor, LblNatOp}) dl->addWidget(l);
    LblNota->setObjectName(QStringLiteral("LblNota"));
    LblCliforn->setObjectName(QStringLiteral("LblCliforn"));
    LblValor->setObjectName(QStringLiteral("LblValor"));
    LblNatOp->setObjectName(QStringLiteral("LblNatOp"));
    GridItens = new QTableWidget(0, 6, m_abaDetalhes);
    GridItens->setObjectName(QStringLiteral("GridItens"));
    GridItens->setHorizontalHeaderLabels({QStringLiteral("Produto"), QStringLiteral("ISBN"), QStringLiteral("Título"), QStringLiteral("Qtde"),
                                          QStringLiteral("Pr Unit"), QStringLiteral("CFOP")});
    GridItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dl->addWidget(GridItens, 1);
    auto* db = new QHBoxLayout;
    dl->addLayout(db);
    BtnImporta1 = botao(QStringLiteral("&Importar NF"), "BtnImporta1", m_abaDetalhes);
    BtnCancelar1 = botao(QStringLiteral("&Cancelar NF"), "BtnCancelar1", m_abaDetalhes);
    BtnCarta1 = botao(QStringLiteral("CC&E"), "BtnCarta1", m_abaDetalhes);
    for (QPushButton* b : {BtnImporta1, BtnCancelar1, BtnCarta1}) db->addWidget(b);
    db->addStretch();

    LbProc = new QLabel(this);
    Barra1 = new QProgressBar(this);
    auto* pl = new QHBoxLayout;
    pl->addWidget(LbProc);
    pl->addWidget(Barra1, 1);
    raiz->addLayout(pl);
    LbProc->hide();
    Barra1->hide();

    auto* botoes = new QHBoxLayout;
    raiz->addLayout(botoes);
    BtnCarregar = botao(QStringLiteral("&Carregar"), "BtnCarregar", this);
    BtnLimpar = botao(QStringLiteral("&Limpar"), "BtnLimpar", this);
    BtnImp = botao(QStringLiteral("&Importar"), "BtnImp", this);
    BtnAnalisar1 = botao(QStringLiteral("&Visualizar"), "BtnAnalisar1", this);
    BtnChaveNFe = botao(QStringLiteral("Chave &Nfe"), "BtnChaveNFe", this);
    BtnSair = botao(QStringLiteral("&Sair"), "BtnSair", this);
    for (QPushButton* b : {BtnCarregar, BtnLimpar, BtnImp, BtnAnalisar1, BtnChaveNFe}) botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(BtnSair);

    connect(BtnCarregar, &QPushButton::clicked, this, [this] { BtnCarregarClick(); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    connect(BtnImp, &QPushButton::clicked, this, [this] { BtnImpClick(); });
    connect(BtnAnalisar1, &QPushButton::clicked, this, [this] { BtnAnalisar1Click(); });
    connect(BtnChaveNFe, &QPushButton::clicked, this, [this] { BtnChaveNFeClick(); });
    connect(BtnImporta1, &QPushButton::clicked, this, [this] { BtnImporta1Click(); });
    connect(BtnCancelar1, &QPushButton::clicked, this, [this] { BtnCancelar1Click(); });
    connect(BtnCarta1, &QPushButton::clicked, this, [this] { BtnCarta1Click(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(NotasErro, &QCheckBox::toggled, this, [this] { NotasErroClick(); });

    // The saved orders are recorded as the branch's own imported notes while the screen is open.
    core::Session& s = m_ctx.session();
    s.vTipoCF = QStringLiteral("FF");
    s.vES = QStringLiteral("E");
    // `ImportarNota` reads `vNPED` after a save as the new order's number, so it starts at 0.
    s.vNPED = 0;
    s.RotImpNFe = true;

    // The rows of a load left unfinished come back with their month.
    abrirLista();
    // Runs after `abrirLista`, so the month comes from the first row the service still holds.
    if (!m_linhas.isEmpty() && m_linhas.first().dtped.isValid()) AnoMes->setDate(m_linhas.first().dtped.date());
    // Carregar stays disabled while the service holds rows; Limpar or an import that leaves
    // nothing pending must empty it first.
    BtnCarregar->setEnabled(m_servico.Qtde() == 0);
    m_servico.DefineMes(anoMes());
    Abas->removeTab(Abas->indexOf(m_abaDetalhes));
}

TFrmNFEmitidas::~TFrmNFEmitidas()
{
    // The flag belongs to this screen's imports only.
    m_ctx.session().RotImpNFe = false;
}

// Month key for the service: a date in July gives its four-digit year followed by "07".
QString TFrmNFEmitidas::anoMes() const { return AnoMes->date().toString(QStringLiteral("yyyyMM")); }

// Rebuilds the grid from the service. The current row is remembered by its XML file and selected
// again; otherwise the first row is selected, and nothing is when the list is empty.
void TFrmNFEmitidas::abrirLista()
{
    const QString atualArq = atual() ? atual()->arqxml : QString();
    m_linhas = m_servico.Lista(NotasErro->isChecked());
    // Repaints are held off while every cell is replaced, and turned back on after the loop.
    Grid->setUpdatesEnabled(false);
    Grid->setRowCount(int(m_linhas.size()));
    const QIcon ok1 = style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon ok2 = style()->standardIcon(QStyle::SP_DialogYesButton);
    int selecionar = m_linhas.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_linhas.size(); ++r) {
        const NotaEmitida& n = m_linhas.at(r);
        if (n.arqxml == atualArq) selecionar = r;
        const QStringList c{QString::number(n.nf), n.es, n.tpnf, n.serie, n.cliforn, n.nome, n.tipo, n.natop, n.op,
                            n.dtped.isValid() ? n.dtped.toString(QStringLiteral("dd/MM/yyyy")) : QString(), valor(n.vlped),
                            n.nped ? QString::number(n.nped) : QString(), n.prodOk ? QString::number(*n.prodOk) : QString()};
        for (int i = 0; i < c.size(); ++i) Grid->setItem(r, i, new QTableWidgetItem(c.at(i)));
        // `prodOk` 2 (already in the system) gets the "yes" icon and any other value the "apply"
        // icon. Rows without a `prodOk` get neither text nor icon in this column.
        if (n.prodOk) Grid->item(r, 12)->setIcon(*n.prodOk == 2 ? ok2 : ok1);
    }
    Grid->setUpdatesEnabled(true);
    if (selecionar >= 0) Grid->selectRow(selecionar);
    LblQtde->setText(QStringLiteral("Qtde: ") + QString::number(m_linhas.size()));
}

// Null when the grid has no current row, or when the row lies outside `m_linhas`.
const NotaEmitida* TFrmNFEmitidas::atual() const
{
    const int r = Grid->currentRow();
    return r >= 0 && r < m_linhas.size() ? &m_linhas.at(r) : nullptr;
}

// The checkbox only changes which rows the service returns, so the list is read again.
void TFrmNFEmitidas::NotasErroClick() { abrirLista(); }

// Empties the service's working rows and the error history, which allows a new load.
void TFrmNFEmitidas::BtnLimparClick()
{
    m_servico.Limpar();
    Memo1->clear();
    abrirLista();
    BtnCarregar->setEnabled(true);
}

// Does nothing without a selected row.
void TFrmNFEmitidas::BtnChaveNFeClick()
{
    const NotaEmitida* n = atual();
    if (!n) return;
    QApplication::clipboard()->setText(n->chavenfe);
    core::showMessage(this, core::MsgIcon::Information, kImportacao, QStringLiteral("Chave da Nota copiada: ") + n->chavenfe);
}

void TFrmNFEmitidas::BtnCarregarClick()
{
    Memo1->clear();
    LbProc->setText(QStringLiteral("Carregando..."));
    LbProc->show();
    Barra1->show();
    Barra1->setValue(0);
    QStringList memo;
    try {
        // The callback repaints the bar and the count on each step. It excludes user input from
        // the event processing, so clicks are not handled in the middle of a load.
        memo = m_servico.Carregar(anoMes(), [this](int feito, int total) {
            // A total of 0 would give the bar a maximum of 0, which Qt shows as a busy indicator;
            // max(0, 1) keeps a normal empty bar.
            Barra1->setMaximum(std::max(total, 1));
            Barra1->setValue(feito);
            LblQtde->setText(QStringLiteral("Qtde: ") + QString::number(total));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const std::exception& e) {
        memo << QStringLiteral("Erro ao carregar as notas: ") + QString::fromUtf8(e.what());
    }
    for (const QString& l : memo) Memo1->appendPlainText(l);
    LbProc->hide();
    Barra1->hide();
    // When nothing is pending and nothing has errors, the screen empties itself through Limpar
    // instead of showing a list.
    if (m_servico.Pendentes() == 0 && m_servico.ComErros() == 0) {
        core::showMessage(this, core::MsgIcon::Information, kImportacao, QStringLiteral("Todas as notas desse período já foram importadas"));
        BtnLimparClick();
        return;
    }
    abrirLista();
    BtnCarregar->setEnabled(m_servico.Qtde() == 0);
}

void TFrmNFEmitidas::BtnAnalisar1Click()
{
    const NotaEmitida* sel = atual();
    if (!sel) return;
    // A copy, because `abrirLista` further down refills `m_linhas` and would leave `sel` pointing
    // into the old list.
    NotaEmitida n = *sel;
    QStringList memo;
    // The previous reading is dropped before the analysis fills it again; the details buttons
    // reuse this reading.
    m_lida = LeituraNota();
    m_servico.DefineMes(anoMes());
    m_servico.AnalisarNota(n, memo, &m_lida);
    for (const QString& l : memo) Memo1->appendPlainText(l);
    m_visualizada = n;
    LblNota->setText(QStringLiteral("Nota: ") + QString::number(n.nf) + QStringLiteral("  ") + n.dtped.toString(QStringLiteral("dd/MM/yyyy")));
    LblCliforn->setText(QStringLiteral("Dest: ") + n.nome);
    LblNatOp->setText(QStringLiteral("Nat Op: ") + n.natop);
    LblValor->setText(QStringLiteral("Valor: ") + valor(n.vlped));
    GridItens->setRowCount(int(m_lida.itens.size()));
    for (int r = 0; r < int(m_lida.itens.size()); ++r) {
        const orders::AuxPed& i = m_lida.itens.at(size_t(r));
        const QStringList c{i.NBOOK, i.ISBN, i.TITULO, QString::number(i.QTDE), valor(i.PRUNIT.toDouble()), i.CFOP};
        for (int k = 0; k < c.size(); ++k) GridItens->setItem(r, k, new QTableWidgetItem(c.at(k)));
    }
    // A note already in the system can still be cancelled, but it cannot be imported again or
    // given a CCE.
    const bool noSistema = n.prodOk == 2;
    BtnImporta1->setEnabled(!noSistema);
    BtnCarta1->setEnabled(!noSistema);
    // The list is read again after the analysis. The selection survives because the current row's
    // XML file is remembered.
    abrirLista();
    if (Abas->indexOf(m_abaDetalhes) < 0) Abas->addTab(m_abaDetalhes, QStringLiteral("Detalhes da Nota"));
    Abas->setCurrentWidget(m_abaDetalhes);
}

// Shared ending of the three details buttons: drops the viewed note and its reading, then hides
// the details tab.
void TFrmNFEmitidas::voltarParaLista()
{
    m_visualizada.reset();
    m_lida = LeituraNota();
    abrirLista();
    Abas->removeTab(Abas->indexOf(m_abaDetalhes));
    Abas->setCurrentIndex(0);
}

void TFrmNFEmitidas::BtnImporta1Click()
{
    // A note is imported only when it is not yet in the system and has a direction and a non-zero
    // operation; otherwise the button just returns to the list. Passing `m_lida` avoids reading
    // the XML a second time.
    if (m_visualizada && m_visualizada->prodOk != 2 && !m_visualizada->es.isEmpty() && !m_visualizada->op.isEmpty() &&
        m_visualizada->op != QLatin1String("0"))
        ImportarNota(*m_visualizada, &m_lida);
    voltarParaLista();
}

void TFrmNFEmitidas::BtnCancelar1Click()
{
    // Unlike import and CCE, cancellation does not check whether the note is already in the
    // system.
    if (m_visualizada) CancelarNota(*m_visualizada);
    voltarParaLista();
}

void TFrmNFEmitidas::BtnCarta1Click()
{
    if (m_visualizada && m_visualizada->prodOk != 2) CriarCCE(*m_visualizada);
    voltarParaLista();
}

void TFrmNFEmitidas::BtnImpClick()
{
    // With rows in error, the user must confirm; the question preselects No.
    if (m_servico.ComErros() != 0) {
        core::MsgButtons b;
        b.preselected = core::MsgButton::No;
        if (core::ask(this, kImportacao, QStringLiteral("Somente as notas sem pendências serão importadas\rContinuar?."), b) != core::MsgButton::Yes)
            return;
    }
    m_servico.DefineMes(anoMes());
    // The service's rows without the error filter, whatever the checkbox shows.
    const QList<NotaEmitida> todas = m_servico.Lista(false);
    Barra1->setMaximum(std::max(int(todas.size()), 1));
    Barra1->setValue(0);
    Barra1->show();
    int feitos = 0;
    // Each row is taken by value, since `ImportarNota` writes `prodOk` and `nped` into it while
    // the list stays constant.
    for (NotaEmitida n : todas) {
        Barra1->setValue(++feitos);
        LblQtde->setText(QStringLiteral("Qtde: %1/%2").arg(feitos).arg(todas.size()));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Only rows with `prodOk` 1 are handled; rows with 2 or with no value are skipped.
        if (n.prodOk != 1) continue;
        // Priority order: a row with a direction and a non-zero operation is imported even if its
        // nature is a CCE or a cancellation. A row with operation "0" whose nature is cancellation
        // goes to `CancelarNota`. `nullptr` makes `ImportarNota` read each file itself.
        if (!n.es.isEmpty() && !n.op.isEmpty() && n.op != QLatin1String("0")) ImportarNota(n, nullptr);
        else if (n.natop == kNatCartaCorrecao) CriarCCE(n);
        else if (n.natop == kNatCancelamento) CancelarNota(n);
    }
    Barra1->hide();
    core::showMessage(this, core::MsgIcon::Information, kImportacao, QStringLiteral("Notas importadas"));
    // Rows that stopped stay for correction; the ones in the system are done.
    if (m_servico.Pendentes() == 0 && m_servico.ComErros() == 0) {
        m_servico.Limpar();
        BtnCarregar->setEnabled(true);
    }
    abrirLista();
    AnoMes->setFocus();
}

// Returns true only after the order form saved and the row was recorded through the service. Any
// failure leaves the row unchanged and writes the reason to the history.
bool TFrmNFEmitidas::ImportarNota(NotaEmitida& n, LeituraNota* lida)
{
    // May find nothing. In that case the seller stays empty and the state falls back to the note's
    // own UF.
    const auto parte = core::OpenPartyByCode(m_ctx.db(), n.tipo, n.cliforn);
    LeituraNota nova;
    // The reading of the details tab is reused when it holds a note; otherwise the file is read
    // now into `nova`, which lives until the method returns.
    if (!lida || !lida->nota) {
        nova = m_servico.LerNota(n);
        lida = &nova;
    }
    if (!lida->nota || lida->itens.empty()) {
        Memo1->appendPlainText(QStringLiteral("Erros da Nota Fiscal ") + QString::number(n.nf));
        for (const QString& l : lida->historico) Memo1->appendPlainText(l);
        return false;
    }
    const fiscal::xml::TNFe& x = *lida->nota;
    core::Session& s = m_ctx.session();
    s.vES = n.es;
    // Clients (type "C") are recorded with the client code, and every other type with the supplier
    // code.
    s.vTipoCF = n.tipo == QLatin1String("C") ? QStringLiteral("CL") : QStringLiteral("FF");
    s.vOP = n.op;
    if (const QString modo = modoDaOperacao(n.op); !modo.isEmpty()) s.Op = modo;
    s.vNPED = 0;
    // The branch's CRT of 1 tells the form that the branch is under the Simples Nacional.
    const bool simples = ReadEmprNFe(m_ctx.db(), s.vFilial).CRT == 1;
    bool gravou = false;
    try {
        orders::TFrmPed f(m_ctx, this);
        // Called, when set, before any field of the form is filled.
        if (wireCounter) wireCounter(f);
        f.vOrigemNF = QStringLiteral("XML");
        f.SimplesNacional = simples;
        f.vTipoUtilizacao = QStringLiteral("Comercial");
        orders::OrderEngine& engine = f.engine();
        engine.NewOrderHeader();
        engine.SetOrderParty(n.op, n.cliforn, n.tipo, 0, 0, QString(), QString(), parte ? parte->vendedor : QString());
        engine.SetOrderHeaderField(QStringLiteral("UF"), parte ? parte->estado.trimmed() : n.uf, QStringLiteral("T"));
        engine.SetOrderHeaderField(QStringLiteral("OBS"), lida->obsxml, QStringLiteral("T"));
        // The note's ICMS totals fill the header note and the form's tax and value fields, so the
        // order carries the XML's totals.
        const auto& t = x.Total.ICMSTot;
        orders::ApplyHeaderNote(f, {QString::number(n.nf), n.tpnf, n.serie, n.dtped.date(), t.vNF, false});
        f.vChaveNFe = n.chavenfe;
        f.XML = m_servico.Arquivo(n);
        f.vOBSNF = lida->obsxml;
        // Imported notes are always in reais at an exchange rate of 1.
        f.vCambio = Money::fromUnits(1);
        f.vMoeda = QStringLiteral("R$");
        f.vCF = n.cliforn;
        f.BaseICMSNF = t.vBC;
        f.ICMSNF = t.vICMS;
        f.BaseICMSSTNF = t.vBCST;
        f.ICMSSTNF = t.vST;
        f.IPINF = t.vIPI;
        f.vValorProdNF = t.vProd;
        f.vDescNF = t.vDesc;
        // Items come in the order the reading holds them.
        for (const orders::AuxPed& l : lida->itens) engine.AddItem(l);
        if (n.op == QLatin1String("2")) f.LblVendedor->setText(QStringLiteral("VENDAS"));
        if (n.tipo == QLatin1String("C")) f.SelecionaCli(QStringLiteral("VISUALIZAR"));
        f.refreshGrid();
        f.MostraTotais();
        f.ConfiguraTela();
        // Only `Saved` counts; any other save result is treated like an exception.
        gravou = f.BtnGravarClick() == orders::TFrmPed::SaveResult::Saved;
    } catch (const std::exception& e) {
        Memo1->appendPlainText(QStringLiteral("Erros da Nota Fiscal ") + QString::number(n.nf) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        gravou = false;
    }
    if (!gravou) {
        Memo1->appendPlainText(QStringLiteral("Nota Fiscal ") + QString::number(n.nf) + QStringLiteral(" não foi gravada"));
        return false;
    }
    // Value 2 makes Importar skip the row and makes Visualizar disable import and CCE for it.
    n.prodOk = 2;
    // The order number the save left in the session.
    n.nped = s.vNPED;
    m_servico.Gravar(n);
    return true;
}

// The service does the cancellation and asks its questions through this screen's `m_ui`; on
// failure its message goes to the history.
bool TFrmNFEmitidas::CancelarNota(NotaEmitida& n)
{
    QString erro;
    if (m_servico.CancelarNota(n, *m_ui, erro)) return true;
    Memo1->appendPlainText(erro);
    return false;
}

// Same pattern as `CancelarNota`, but the service is given no way to ask the user anything.
bool TFrmNFEmitidas::CriarCCE(NotaEmitida& n)
{
    QString erro;
    if (m_servico.CriarCCE(n, erro)) return true;
    Memo1->appendPlainText(erro);
    return false;
}

}  // namespace zc::invoicing
