/*
 * Builds the counter order form and drives an OrderEngine that holds the order header and lines;
 * the engine is passed in by the opener or created and owned here. The constructor runs
 * buildLayout, then FormCreate, which reads the settings and counter mode, applies them and starts
 * a new header. Values set on the form after construction are taken up on the first show, where
 * ConfiguraTela fills the party labels, locks edits, picks the issue buttons and shows totals and
 * the grid. Save and issue clicks run through guarded. Closing asks before unsaved work is lost,
 * then clears the engine and the auxiliary lists.
 */
#include "orders/forms/FrmPed.h"

#include "core/IcmsTaxpayer.h"
#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "orders/OrderError.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::orders {

namespace {

// Column positions of the grid. ColCount sizes both the header labels and kGridFields, so a new
// column needs an entry in each, in the same order.
enum GridColumn { ColCodigo, ColShortn, ColTitulo, ColFilial, ColQtde, ColPrLista, ColDesconto, ColValor, ColCount };
// The line field each column sorts by when its header is clicked, indexed by GridColumn.
const char* const kGridFields[ColCount] = {"NBOOK", "SHORTN", "TITULO", "FILIAL", "QTDE", "PRLISTA", "DESCONTO", "VALOR"};
// Starting title width in pixels. FormCreate widens it to 494 when the SHORTN column is hidden,
// and applyMode takes 20 off it for the branch column.
constexpr int kTituloWidth = 380;

QPushButton* pedButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLabel* pedLabel(QWidget* parent, const char* name, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Formats a quantity with Brazilian grouping, so 1234 shows as "1.234".
QString pedQty(int n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }

}  // namespace

// When engine is null the form creates its own OrderEngine, held in m_ownEngine and destroyed with
// the form. An engine passed in is only pointed to.
TFrmPed::TFrmPed(core::AppContext& ctx, QWidget* parent, OrderEngine* engine)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<core::WidgetInteraction>(this)) {
    if (!engine) {
        m_ownEngine = std::make_unique<OrderEngine>(ctx);
        engine = m_ownEngine.get();
    }
    m_engine = engine;
    setObjectName(QStringLiteral("FrmPed"));
    setWindowTitle(QStringLiteral("Atendimento ao Cliente"));
    // buildLayout must run first, because FormCreate sets texts, data and visibility on the
    // widgets it creates.
    buildLayout();
    FormCreate();
}

TFrmPed::~TFrmPed() = default;

// Creates every widget and layout and connects the signals. It sets only fixed captions and
// starting visibility, and leaves the mode-dependent choices to FormCreate, applyMode and
// ConfiguraTela.
void TFrmPed::buildLayout() {
    auto* root = new QVBoxLayout(this);

    PnOrc = new QWidget(this);
    PnOrc->setObjectName(QStringLiteral("PnOrc"));
    auto* top = new QGridLayout(PnOrc);
    BtnCF = pedButton(PnOrc, "BtnCF", QStringLiteral("&Cliente"));
    BtnFF = pedButton(PnOrc, "BtnFF", QStringLiteral("&Fornec"));
    BtnFilial = pedButton(PnOrc, "BtnFilial", QStringLiteral("&Filial"));
    LblCliente = pedLabel(PnOrc, "LblCliente");
    LblEndereco = pedLabel(PnOrc, "LblEndereco");
    LblContato = pedLabel(PnOrc, "LblContato");
    LblCGC = pedLabel(PnOrc, "LblCGC");
    LblSaldo = pedLabel(PnOrc, "LblSaldo");
    LblCredCliente = pedLabel(PnOrc, "LblCredCliente");
    LblSaldo->setStyleSheet(QStringLiteral("color: red"));
    LblCredCliente->setStyleSheet(QStringLiteral("color: red"));
    TitEntrega = pedLabel(PnOrc, "TitEntrega", QStringLiteral("Entrega:"));
    LblEntrega = pedLabel(PnOrc, "LblEntrega");
    BtnAluno = pedButton(PnOrc, "BtnAluno", QStringLiteral("Aluno"));
    // The student button appears only for school sales, in ConfiguraTela.
    BtnAluno->hide();
    BtnVendedor = pedButton(PnOrc, "BtnVendedor", QStringLiteral("Vendedor"));
    LblVendedor = pedLabel(PnOrc, "LblVendedor");
    lblOP = pedLabel(PnOrc, "lblOP");
    lblOP->setStyleSheet(QStringLiteral("font-weight: bold"));
    LblNPed = pedLabel(PnOrc, "LblNPed", QStringLiteral("Gerar"));
    lblData = pedLabel(PnOrc, "lblData");
    UltVd = pedLabel(PnOrc, "UltVd", QStringLiteral("Última venda:"));
    DtUltVd = pedLabel(PnOrc, "DtUltVd");
    VlUltvd = pedLabel(PnOrc, "VlUltvd");
    for (QLabel* l : {UltVd, DtUltVd, VlUltvd}) l->hide();

    auto* partyButtons = new QHBoxLayout;
    partyButtons->addWidget(BtnCF);
    partyButtons->addWidget(BtnFF);
    partyButtons->addWidget(BtnFilial);
    top->addLayout(partyButtons, 0, 0);
    top->addWidget(LblCliente, 0, 1, 1, 3);
    top->addWidget(lblOP, 0, 4);
    top->addWidget(LblNPed, 0, 5);
    top->addWidget(lblData, 0, 6);
    top->addWidget(LblEndereco, 1, 1, 1, 3);
    top->addWidget(LblSaldo, 1, 4, 1, 2);
    top->addWidget(LblContato, 2, 1, 1, 2);
    top->addWidget(LblCGC, 2, 3);
    top->addWidget(LblCredCliente, 2, 4, 1, 2);
    top->addWidget(TitEntrega, 3, 0);
    top->addWidget(LblEntrega, 3, 1, 1, 3);
    top->addWidget(BtnAluno, 3, 4);
    top->addWidget(BtnVendedor, 4, 0);
    top->addWidget(LblVendedor, 4, 1);
    top->addWidget(UltVd, 4, 2);
    top->addWidget(DtUltVd, 4, 3);
    top->addWidget(VlUltvd, 4, 4);

    auto* search = new QHBoxLayout;
    EdtCod = new QLineEdit(PnOrc);
    EdtCod->setObjectName(QStringLiteral("EdtCod"));
    EdtCod->setPlaceholderText(QStringLiteral("Código/ISBN"));
    EdtAutor = new QLineEdit(PnOrc);
    EdtAutor->setObjectName(QStringLiteral("EdtAutor"));
    EdtAutor->setPlaceholderText(QStringLiteral("Autor"));
    EdtTit = new QLineEdit(PnOrc);
    EdtTit->setObjectName(QStringLiteral("EdtTit"));
    EdtTit->setPlaceholderText(QStringLiteral("Título"));
    RBInicio = new QRadioButton(QStringLiteral("Início"), PnOrc);
    RBInicio->setObjectName(QStringLiteral("RBInicio"));
    RBInicio->setChecked(true);
    RBChave = new QRadioButton(QStringLiteral("Chave"), PnOrc);
    RBChave->setObjectName(QStringLiteral("RBChave"));
    BtnPesqtit = pedButton(PnOrc, "BtnPesqtit", QStringLiteral("Pesquisar"));
    TitTpPedFF = pedLabel(PnOrc, "TitTpPedFF", QStringLiteral("Tipo:"));
    TpPedFF = new QComboBox(PnOrc);
    TpPedFF->setObjectName(QStringLiteral("TpPedFF"));
    TpPedFF->addItems({QStringLiteral("Compra"), QStringLiteral("Consignação")});
    search->addWidget(EdtCod, 1);
    search->addWidget(EdtAutor, 1);
    search->addWidget(EdtTit, 2);
    search->addWidget(RBInicio);
    search->addWidget(RBChave);
    search->addWidget(BtnPesqtit);
    search->addWidget(TitTpPedFF);
    search->addWidget(TpPedFF);
    // The search row spans all seven columns of the top grid, below the party rows.
    top->addLayout(search, 5, 0, 1, 7);
    root->addWidget(PnOrc);

    Grid = new QTableWidget(0, ColCount, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Editora"), QStringLiteral("Título"),
                                     QStringLiteral("Fil"), QStringLiteral("Qtde"), QStringLiteral("Pr.Lista"),
                                     QStringLiteral("Desc."), QStringLiteral("Valor")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->hide();
    Grid->setColumnWidth(ColTitulo, kTituloWidth);
    // The branch column starts hidden; applyMode shows it when the mode has filialColumn.
    Grid->setColumnHidden(ColFilial, true);
    // The title takes the room left; every other column is as wide as its widest value.
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Grid->horizontalHeader()->setSectionResizeMode(ColTitulo, QHeaderView::Stretch);
    root->addWidget(Grid, 1);

    PnNF = new QWidget(this);
    PnNF->setObjectName(QStringLiteral("PnNF"));
    auto* nf = new QGridLayout(PnNF);
    LblFpg = pedLabel(PnNF, "LblFpg", QStringLiteral("Forma Pgto:"));
    DBFpg = new QComboBox(PnNF);
    DBFpg->setObjectName(QStringLiteral("DBFpg"));
    LblParc = pedLabel(PnNF, "LblParc", QStringLiteral("Parcelas:"));
    DBParc = new QSpinBox(PnNF);
    DBParc->setObjectName(QStringLiteral("DBParc"));
    // Installments run from 1 to 99. ConfiguraTela raises vParc to at least 1 before setting it.
    DBParc->setRange(1, 99);
    BtnCsg = pedButton(PnNF, "BtnCsg", QStringLiteral("Exame"));
    BtnPed = pedButton(PnNF, "BtnPed", QStringLiteral("Pedidos"));
    BtnDev = pedButton(PnNF, "BtnDev", QStringLiteral("&Devolver"));
    BtnRes = pedButton(PnNF, "BtnRes", QStringLiteral("Reser&va"));
    LblPedidoAnterior = pedLabel(PnNF, "LblPedidoAnterior", QStringLiteral("Pedido anterior:"));
    PedidoAnterior = new QLineEdit(PnNF);
    PedidoAnterior->setObjectName(QStringLiteral("PedidoAnterior"));
    BtnPedidoAnterior = pedButton(PnNF, "BtnPedidoAnterior", QStringLiteral("Incluir"));
    lblDtLimite = pedLabel(PnNF, "lblDtLimite", QStringLiteral("Data limite:"));
    DtLimite = new core::DateEdit(PnNF);
    DtLimite->setObjectName(QStringLiteral("DtLimite"));
    PnFF = new QWidget(PnNF);
    PnFF->setObjectName(QStringLiteral("PnFF"));
    auto* ff = new QHBoxLayout(PnFF);
    ff->setContentsMargins(0, 0, 0, 0);
    LblNotaFF = pedLabel(PnFF, "LblNotaFF");
    ff->addWidget(LblNotaFF);
    // PnFF holds the supplier-note summary. ConfiguraTela shows it only when a note number is set
    // or the note value is above 1.
    PnFF->hide();
    TQtde = pedLabel(PnNF, "TQtde");
    TBruto = pedLabel(PnNF, "TBruto");
    TLiq = pedLabel(PnNF, "TLiq");
    TIPI = pedLabel(PnNF, "TIPI");
    TOutros = pedLabel(PnNF, "TOutros");
    TNF = pedLabel(PnNF, "TNF");
    int col = 0;
    nf->addWidget(LblFpg, 0, col++);
    nf->addWidget(DBFpg, 0, col++);
    nf->addWidget(LblParc, 0, col++);
    nf->addWidget(DBParc, 0, col++);
    nf->addWidget(BtnCsg, 0, col++);
    nf->addWidget(BtnPed, 0, col++);
    nf->addWidget(BtnDev, 0, col++);
    nf->addWidget(BtnRes, 0, col++);
    nf->addWidget(LblPedidoAnterior, 1, 0);
    nf->addWidget(PedidoAnterior, 1, 1);
    nf->addWidget(BtnPedidoAnterior, 1, 2);
    nf->addWidget(lblDtLimite, 1, 3);
    nf->addWidget(DtLimite, 1, 4);
    nf->addWidget(PnFF, 1, 5, 1, 3);
    const std::pair<const char*, QLabel*> totals[] = {{"Qtde", TQtde},       {"T.Bruto", TBruto}, {"Total Liq", TLiq},
                                                      {"IPI+ST", TIPI},      {"Frete/Outros", TOutros},
                                                      {"Total Nota", TNF}};
    // The totals in columns of their own, evenly spaced whatever the rows above hold.
    auto* sums = new QGridLayout;
    // The totals block spans two rows (titles over values) and all eight columns of the payment
    // row.
    nf->addLayout(sums, 2, 0, 2, 8);
    col = 0;
    for (const auto& [caption, value] : totals) {
        auto* title = new QLabel(QString::fromUtf8(caption), PnNF);
        title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);  // over its value, both on the right
        sums->addWidget(title, 0, col);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Each total gets an equal stretch, so the six of them share the width evenly.
        sums->setColumnStretch(col, 1);
        sums->addWidget(value, 1, col++);
    }
    root->addWidget(PnNF);

    PnPed = new QWidget(this);
    PnPed->setObjectName(QStringLiteral("PnPed"));
    auto* ped = new QHBoxLayout(PnPed);
    Memo1 = new QPlainTextEdit(PnPed);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaximumHeight(70);
    Memo1->setFixedWidth(400);
    LblQtde = pedLabel(PnPed, "LblQtde");
    LblTotal = pedLabel(PnPed, "LblTotal");
    TpPgto_PedFF = new QComboBox(PnPed);
    TpPgto_PedFF->setObjectName(QStringLiteral("TpPgto_PedFF"));
    TpPgto_PedFF->addItems({QStringLiteral("Faturado"), QStringLiteral("A Vista")});
    TpFrete_PedFF = new QComboBox(PnPed);
    TpFrete_PedFF->setObjectName(QStringLiteral("TpFrete_PedFF"));
    TpFrete_PedFF->addItems({QStringLiteral("CIF: Incluso"), QStringLiteral("FOB: a Pagar")});
    ped->addWidget(Memo1);
    ped->addWidget(TpPgto_PedFF);
    ped->addWidget(TpFrete_PedFF);
    ped->addStretch();
    ped->addWidget(new QLabel(QStringLiteral("Qtde:"), PnPed));
    ped->addWidget(LblQtde);
    ped->addWidget(new QLabel(QStringLiteral("Total:"), PnPed));
    ped->addWidget(LblTotal);
    root->addWidget(PnPed);
    // PnPed takes PnNF's place in modes with a pending panel, as applyMode sets.
    PnPed->hide();

    auto* buttons = new QHBoxLayout;
    BtnPesq = pedButton(this, "BtnPesq", QStringLiteral("Pesquisa"));
    BtnAlt = pedButton(this, "BtnAlt", QStringLiteral("Alterar"));
    BtnExcluir = pedButton(this, "BtnExcluir", QStringLiteral("Excluir"));
    BtnDesc = pedButton(this, "BtnDesc", QStringLiteral("Desconto"));
    BtnCompl = pedButton(this, "BtnCompl", QStringLiteral("Complemento"));
    BtnImp = pedButton(this, "BtnImp", QStringLiteral("Imprimir"));
    BtnEmail = pedButton(this, "BtnEmail", QStringLiteral("E-mail"));
    BtnNF = pedButton(this, "BtnNF", QStringLiteral("&NFe"));
    btnNFCe = pedButton(this, "btnNFCe", QStringLiteral("N&FCe"));
    BtnCupom = pedButton(this, "BtnCupom", QStringLiteral("&CF-e"));
    BtnX = pedButton(this, "BtnX", QStringLiteral("Pedido (&Z)"));
    BtnGravar = pedButton(this, "BtnGravar", QStringLiteral("&Gravar"));
    BtnSair = pedButton(this, "BtnSair", QStringLiteral("&Sair"));
    for (QPushButton* b : {BtnPesq, BtnAlt, BtnExcluir, BtnDesc, BtnCompl, BtnImp, BtnEmail, BtnNF, btnNFCe, BtnCupom,
                           BtnX, BtnGravar, BtnSair}) {
        // With autoDefault off, no button becomes the dialog's default on focus, so Enter in the
        // code, author and title fields runs the search through returnPressed instead of pressing
        // a button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    for (QPushButton* b : {BtnCF, BtnFF, BtnFilial, BtnAluno, BtnVendedor, BtnPesqtit, BtnCsg, BtnPed, BtnDev, BtnRes,
                           BtnPedidoAnterior})
        b->setAutoDefault(false);
    root->addLayout(buttons);
    // Saving starts disabled. It is enabled by typing in the memo, by a change of the
    // supplier-order combos, or in ConfiguraTela when a new order already has a total.
    BtnGravar->setEnabled(false);
    BtnImp->hide();
    BtnEmail->hide();
    BtnCompl->hide();
    resize(1000, 640);

    // close() passes through closeEvent, which asks before unsaved work is dropped.
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
    connect(BtnCF, &QPushButton::clicked, this, [this] { BtnCFClick(); });
    connect(BtnFF, &QPushButton::clicked, this, [this] { BtnFFClick(); });
    connect(BtnFilial, &QPushButton::clicked, this, [this] { BtnFilialClick(); });
    connect(DtLimite, &core::DateEdit::dateChanged, this, [this] { DtLimiteChange(); });
    connect(BtnVendedor, &QPushButton::clicked, this, [this] { SelVendedor(); });
    connect(BtnAluno, &QPushButton::clicked, this, [this] { BtnAlunoClick(); });
    connect(BtnPesqtit, &QPushButton::clicked, this, [this] { BtnPesqtitClick(); });
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit})
        connect(e, &QLineEdit::returnPressed, this, [this] { BtnPesqtitClick(); });
    connect(BtnPesq, &QPushButton::clicked, this, [this] { BtnPesqClick(); });
    connect(BtnAlt, &QPushButton::clicked, this, [this] { BtnAltClick(); });
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { BtnAltClick(); });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    connect(BtnDesc, &QPushButton::clicked, this, [this] { BtnDescClick(); });
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { GridTitleClick(c); });
    // The complement screen is optional; updateHookButtons disables the button when it is not set.
    connect(BtnCompl, &QPushButton::clicked, this, [this] {
        if (dialogs.complement) dialogs.complement();
    });
    // Save and issue steps may throw. guarded turns the exception into a warning and keeps the
    // form open.
    connect(BtnGravar, &QPushButton::clicked, this, [this] { guarded([this] { BtnGravarClick(); }); });
    connect(BtnX, &QPushButton::clicked, this, [this] { guarded([this] { BtnXClick(); }); });
    connect(BtnImp, &QPushButton::clicked, this, [this] { guarded([this] { BtnImpClick(); }); });
    connect(BtnEmail, &QPushButton::clicked, this, [this] { guarded([this] { BtnEmailClick(); }); });
    for (QPushButton* b : {BtnNF, btnNFCe})
        connect(b, &QPushButton::clicked, this, [this, b] { guarded([this, b] { BtnNFClick(b); }); });
    connect(BtnCupom, &QPushButton::clicked, this, [this] { guarded([this] { BtnCupomClick(); }); });
    for (QPushButton* b : {BtnCsg, BtnDev, BtnPed, BtnRes})
        connect(b, &QPushButton::clicked, this, [this, b] { BtnAuxClick(b); });
    connect(BtnPedidoAnterior, &QPushButton::clicked, this, [this] { BtnPedidoAnteriorClick(); });
    connect(PedidoAnterior, &QLineEdit::returnPressed, this, [this] { BtnPedidoAnteriorClick(); });
    // Requiring focus keeps text set by code, as in applyMode and ConfiguraTela, from counting as
    // an edit while the memo is unfocused. m_configured excludes anything before the first show.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (m_configured && Memo1->hasFocus()) BtnGravar->setEnabled(true);
    });
    for (QComboBox* c : {TpPedFF, TpPgto_PedFF, TpFrete_PedFF})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { BtnGravar->setEnabled(true); });
    connect(DBFpg, &QComboBox::currentIndexChanged, this, [this] { DBFpgChange(); });
    // Each installment change is written at once into the engine header as field PARC with type
    // "I", next to vParc.
    connect(DBParc, &QSpinBox::valueChanged, this, [this](int v) {
        vParc = v;
        m_engine->SetOrderHeaderField(QStringLiteral("PARC"), QString::number(v), QStringLiteral("I"));
    });
}

// restoreOverrideCursor undoes one busy cursor an action may have set before throwing, so the
// warning is not shown under a wait cursor. Only std::exception and its subclasses are caught
// here.
void TFrmPed::guarded(const std::function<void()>& action) {
    // The form stays usable after a failed step; the savers have rolled back what they began.
    try {
        action();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QString::fromUtf8(e.what()));
    }
}

// Resets the form to a new order. It reads the counter settings and the mode for the session's
// operation and party kind, fills the payment forms, resets the working values, applies the mode,
// and starts a fresh engine header with the default party, type and one installment.
void TFrmPed::FormCreate() {
    const core::Session& s = m_ctx.session();
    vTipoUtilizacao = QStringLiteral("Comercial");
    SimplesNacional = false;
    m_settings = ReadCounterSettings(m_ctx);
    // Without the SHORTN column, the title column widens to 494 pixels.
    if (!m_settings.shortnped) {
        Grid->setColumnHidden(ColShortn, true);
        Grid->setColumnWidth(ColTitulo, 494);
    }
    m_mode = CounterModeOf(s.Op, s.vTipoCF);
    vOrigemNF = m_mode.vOrigemNF;

    // Signals are blocked while filling, so DBFpgChange does not run on a half-filled list; it is
    // called once at the end.
    DBFpg->blockSignals(true);
    for (const auto& [code, name] : CounterPaymentForms(m_ctx)) DBFpg->addItem(code + QStringLiteral(" - ") + name, code);
    DBFpg->blockSignals(false);
    lblOP->setText(s.Op);
    Memo1->clear();

    vDtEmissao = m_ctx.clock().pegaData();
    DescGeral = true;
    Autorizado = false;
    vSaldo_Aberto = vSaldo_Exame = vCredCliente = Money();
    vCambio = Money::fromUnits(1);
    vMoeda = QStringLiteral("R$");
    QtCopias = 1;
    vSerie = s.vSNFisc;

    // Only the party button for the session's kind stays visible: CL shows Cliente, FF shows
    // Fornec, FI shows Filial.
    BtnCF->setVisible(s.vTipoCF == QLatin1String("CL"));
    BtnFF->setVisible(s.vTipoCF == QLatin1String("FF"));
    BtnFilial->setVisible(s.vTipoCF == QLatin1String("FI"));
    LblVendedor->setVisible(!BtnVendedor->isHidden());
    // The return and exam buttons start hidden; applyMode shows them as the mode asks.
    BtnDev->hide();
    BtnCsg->hide();

    // applyMode sets vOp from the mode, so it must run before ConfiguraBotoesConsumidor and the
    // choice of vCF below, which both test vOp.
    applyMode();

    ConfiguraBotoesConsumidor();
    lblData->setText(vDtEmissao.toString(QStringLiteral("dd/MM/yy")));

    // Operation "2" starts with the party kConsumidor; other operations start with no party.
    vCF = vOp == QLatin1String("2") ? kConsumidor : QString();
    vFPG = QStringLiteral("R$");
    // If "R$" is not among the payment forms, findData returns -1 and the combo shows no
    // selection.
    const int fpgIndex = DBFpg->findData(vFPG);
    DBFpg->blockSignals(true);
    DBFpg->setCurrentIndex(fpgIndex);
    DBFpg->blockSignals(false);
    vParc = 1;
    vFJ = QStringLiteral("F");
    vUF = m_settings.estado;
    Contribuinte = false;

    // The header is created first, so the fields set next go into the fresh header.
    m_engine->NewOrderHeader();
    m_engine->SetOrderHeaderField(QStringLiteral("CLIFORN"), vCF, QStringLiteral("T"));
    // The header type follows the party kind: "C" for CL, "X" for FI, and empty for FF.
    const QString tipo = s.vTipoCF == QLatin1String("CL")   ? QStringLiteral("C")
                         : s.vTipoCF == QLatin1String("FI") ? QStringLiteral("X")
                                                            : QString();
    m_engine->SetOrderHeaderField(QStringLiteral("TIPO"), tipo, QStringLiteral("T"));
    m_engine->SetOrderHeaderField(QStringLiteral("PARC"), QStringLiteral("1"), QStringLiteral("I"));
    // Called directly because signals were blocked when the index was set.
    DBFpgChange();
    vNSite = 0;
    refreshGrid();
}

// Copies the mode's operation and file name into the form, then sets which panels, buttons and
// fields the mode shows, enables and captions. Some buttons are enabled only when the auxiliary
// lists AxExame, AxDevFF or AxReserva hold entries.
void TFrmPed::applyMode() {
    const CounterMode& m = m_mode;
    vOp = m.vOp;
    vNomeArq = m.vNomeArq;
    if (!m.caption.isEmpty()) setWindowTitle(m.caption);
    PnNF->setVisible(!m.pendingPanel);
    PnPed->setVisible(m.pendingPanel);
    for (QWidget* w : std::initializer_list<QWidget*>{LblFpg, DBFpg, LblParc, DBParc}) w->setVisible(m.paymentRow);
    for (QWidget* w : std::initializer_list<QWidget*>{EdtCod, EdtAutor, EdtTit, BtnPesqtit, BtnPesq})
        w->setEnabled(m.searchEnabled);
    BtnDev->setVisible(m.btnDevVisible);
    // "Devolver" needs exam lines to return.
    BtnDev->setEnabled(!AxExame.isEmpty());
    if (!m.btnDevCaption.isEmpty()) BtnDev->setText(m.btnDevCaption);
    BtnCsg->setVisible(m.btnCsgVisible);
    if (!m.btnCsgCaption.isEmpty()) BtnCsg->setText(m.btnCsgCaption);
    // Operation "M" depends on the supplier-return list; every other operation depends on the exam
    // list.
    BtnCsg->setEnabled(m.vOp == QLatin1String("M") ? !AxDevFF.isEmpty() : !AxExame.isEmpty());
    BtnPed->setVisible(m.btnPedVisible);
    // Purchase modes enable the orders button only when reservations exist; the other groups
    // enable it whatever the lists hold.
    BtnPed->setEnabled(m.group != CounterGroup::Purchase || !AxReserva.isEmpty());
    BtnRes->setVisible(m.btnResVisible && !m.pendingPanel);
    // The reservation button is enabled either by the mode or by existing reservations.
    BtnRes->setEnabled(m.btnResEnabled || !AxReserva.isEmpty());
    if (!m.btnResCaption.isEmpty()) BtnRes->setText(m.btnResCaption);
    for (QWidget* w : std::initializer_list<QWidget*>{LblPedidoAnterior, PedidoAnterior, BtnPedidoAnterior, lblDtLimite,
                                                      DtLimite})
        w->setVisible(m.previousOrderRow);
    // Return modes set the limit date to 90 days before the issue date.
    if (m.group == CounterGroup::Return) DtLimite->setDate(vDtEmissao.addDays(-90));
    for (QWidget* w : std::initializer_list<QWidget*>{TitTpPedFF, TpPedFF, TpPgto_PedFF, TpFrete_PedFF})
        w->setVisible(m.supplierOrderChoices);
    if (m.filialColumn) {
        Grid->setColumnHidden(ColFilial, false);
        // The title column gives up 20 pixels to make room for the branch column.
        Grid->setColumnWidth(ColTitulo, Grid->columnWidth(ColTitulo) - 20);
    }
    if (m.memoWide) Memo1->setFixedWidth(600);
    if (!m.memoText.isEmpty()) Memo1->setPlainText(m.memoText);
    if (m.vOp == QLatin1String("X") && m_settings.baseObs.mid(3, 1) == QLatin1String("F"))
        BtnEmail->setText(QStringLiteral("&Enviar"));
    // Without the return and order buttons the reservation button takes their place.
    if (m.btnResAtLeft || (!m.btnDevVisible && !m.btnPedVisible)) {
        auto* grid = static_cast<QGridLayout*>(PnNF->layout());
        grid->removeWidget(BtnRes);
        // With btnResAtLeft the button moves to column 0, the first. Otherwise it moves to column
        // 6, where BtnDev sits in buildLayout.
        grid->addWidget(BtnRes, 0, m.btnResAtLeft ? 0 : 6);
        if (m.btnResAtLeft) {
            // Column 0 held the payment label, which moves to the freed column 7.
            grid->removeWidget(LblFpg);
            grid->addWidget(LblFpg, 0, 7);
        }
    }
}

// Starts with only "Pedido (Z)" available. For consumer operation "2" it then adds the document
// the settings choose: "CE" shows CF-e and "NC" shows NFC-e. Any other value adds neither.
void TFrmPed::ConfiguraBotoesConsumidor() {
    BtnCupom->setEnabled(false);
    BtnCupom->hide();
    btnNFCe->setEnabled(false);
    btnNFCe->hide();
    BtnX->setEnabled(true);
    BtnX->show();
    if (vOp != QLatin1String("2")) return;
    if (m_settings.tpnfconsumidor == QLatin1String("CE")) {
        BtnCupom->show();
        BtnCupom->setEnabled(true);
    } else if (m_settings.tpnfconsumidor == QLatin1String("NC")) {
        btnNFCe->show();
        btnNFCe->setEnabled(true);
    }
}

// ConfiguraTela needs values set on the form after construction, so it runs on the first show
// only; later shows skip it.
void TFrmPed::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!m_configured) {
        m_configured = true;
        ConfiguraTela();
        setToolTip(windowTitle());
    }
}

// Reads the party vCF for the session's kind and fills the name, address, contact and tax-id
// labels, and sets vUF, vFJ and Contribuinte. Customers fall back to the settings' state and "F".
// A supplier not found as a party gets an empty state and "J". Branches are always "J" and
// taxpayers.
void TFrmPed::fillPartyLabels() {
    db::Connection& db = m_ctx.db();
    const QString kind = m_ctx.session().vTipoCF;
    const AuxCtr& h = m_engine->header();
    // Each part is trimmed but none is dropped, so a blank part still leaves its separator.
    auto join = [](const QStringList& parts, const QString& sep) {
        QStringList kept;
        for (const QString& p : parts) kept << p.trimmed();
        return kept.join(sep);
    };
    if (kind == QLatin1String("CL")) {
        if (h.ALUNO > 0) {
            // A student on the header puts student, school and grade in the delivery label and
            // writes the school into the header's Instituicao. A delivery address read below
            // overwrites that label.
            if (auto st = core::OpenStudent(db, vCF, h.ALUNO)) {
                LblEntrega->setText(st->nome + QStringLiteral(" / ") + core::CustomerName(db, st->escola) +
                                    QStringLiteral(" / ") + st->serie);
                m_engine->SetOrderHeaderField(QStringLiteral("Instituicao"), st->escola, QStringLiteral("T"));
            }
        }
        const auto p = core::OpenPartyByCode(db, QStringLiteral("C"), vCF);
        vUF = p && !p->estado.trimmed().isEmpty() ? p->estado.trimmed() : m_settings.estado;
        vFJ = p && !p->fj.trimmed().isEmpty() ? p->fj.trimmed() : QStringLiteral("F");
        Contribuinte = core::IsIcmsTaxpayer(vFJ, p ? p->inscr : QString());
        LblCliente->setText(p ? p->nome : vCF);
    } else if (kind == QLatin1String("FF")) {
        const auto p = core::OpenSupplierByCode(db, vCF);
        if (p) {
            LblCliente->setText(p->nome);
            // The supplier's balance label shows its EDI text and, when the minimum billing is
            // above zero, that amount.
            QString saldo = p->edi.trimmed();
            if (p->fatmin > Money()) saldo += QStringLiteral("  Fat Min:") + p->fatmin.toDisplay();
            LblSaldo->setText(saldo);
            LblEndereco->setText(p->endereco + QStringLiteral("  ") + p->num + QStringLiteral("  ") + p->complemento +
                                 QLatin1Char(' ') + p->cep + QLatin1Char(' ') + p->cidade + QLatin1Char(' ') + p->estado);
            // Without a contact name, only the phone shows.
            LblContato->setText(p->contato.trimmed().isEmpty() ? p->telcom : p->contato + QStringLiteral("  ") + p->telcom);
            LblCGC->setText(p->cgc);
            if (!p->edi.trimmed().isEmpty()) BtnEmail->setText(QStringLiteral("&Enviar"));
        } else {
            LblCliente->setText(vCF);
        }
        // NF-e is enabled for a supplier only when NF-e is on, the operation is not "P", the
        // supplier has a cgc or is foreign (state "EX" or flagged), no note number is set, and the
        // note value is zero unless the operation is "Q".
        BtnNF->setEnabled(m_settings.nfe && vOp != QLatin1String("P") &&
                          (p && (!p->cgc.trimmed().isEmpty() || p->estado == QLatin1String("EX") || p->estrangeiro)) &&
                          (vValorNF.isZero() || vOp == QLatin1String("Q")) && vNF.isEmpty());
        // The supplier is read again as a party of kind "F" for the state, the person type and the
        // taxpayer flag.
        const auto party = core::OpenPartyByCode(db, QStringLiteral("F"), vCF);
        vUF = party ? party->estado.trimmed() : QString();
        vFJ = party && !party->fj.trimmed().isEmpty() ? party->fj.trimmed() : QStringLiteral("J");
        Contribuinte = core::IsIcmsTaxpayer(vFJ, party ? party->inscr : QString());
    } else {
        const auto p = core::OpenPartyByCode(db, QStringLiteral("X"), vCF);
        if (p) {
            LblCliente->setText(p->nome);
            LblEndereco->setText(p->endereco + QStringLiteral("  ") + p->num + QStringLiteral("  ") + p->complemento +
                                 QLatin1Char(' ') + p->cep + QLatin1Char(' ') + p->cidade + QLatin1Char(' ') + p->estado);
            LblContato->setText(p->contato);
            LblCGC->setText(p->cgc);
            vUF = p->estado.trimmed();
        } else {
            LblCliente->setText(vCF);
        }
        vFJ = QStringLiteral("J");
        Contribuinte = true;
    }
    // A delivery address on the header replaces the delivery text, with its parts joined by single
    // spaces.
    if (h.ENTREGA > 0) {
        if (auto d = core::OpenDelivery(db, h.ENTREGA))
            LblEntrega->setText(join({d->ende, d->nume, d->comple, d->bairroe, d->cepe, d->cide, d->ufe}, QStringLiteral(" ")));
    }
    // Before the first show, the email button is left to updateHookButtons.
    if (m_configured) updateEmailButton();
}

// Finishes the form on the first show, once the header and working values are in place. It locks
// line changes where required, shows the school-sale and seller controls and the supplier-note
// summary, picks the issue buttons, merges the header notes into the memo, rebuilds the totals if
// needed, and shows the grid ordered by line number.
void TFrmPed::ConfiguraTela() {
    const core::Session& s = m_ctx.session();
    AuxCtr& h = m_engine->header();
    vCF = h.CLIFORN;
    // Authorized orders and operations "J" and "M" are locked. Return modes are locked unless
    // altprdevff allows changes. Everything else stays editable.
    if (Autorizado || vOp == QLatin1String("J") || vOp == QLatin1String("M")) TravaAlteracao = true;
    else if (core::IsReturnModeWord(m_mode.word)) TravaAlteracao = !m_settings.altprdevff;
    else TravaAlteracao = false;

    // School sales need baseObs to start with "5" and the operation to be "2", "O" or "R". The
    // student button starts disabled.
    const bool schoolSale = m_settings.baseObs.left(1) == QLatin1String("5") &&
                            (vOp == QLatin1String("2") || vOp == QLatin1String("O") || vOp == QLatin1String("R"));
    if (schoolSale) {
        TitEntrega->setText(QStringLiteral("Aluno:"));
        BtnAluno->show();
        BtnAluno->setEnabled(false);
    }
    // Without a party, the labels stay as they are, and vUF, vFJ and Contribuinte keep the values
    // from FormCreate.
    if (!vCF.isEmpty()) fillPartyLabels();

    const bool customer = s.vTipoCF == QLatin1String("CL");
    // Donations carry no seller, whatever caption an opener gave the form.
    const bool donation = m_mode.word == core::CounterModeWord::Doacao;
    BtnVendedor->setVisible(customer && !core::IsReturnModeWord(m_mode.word) && !donation);
    LblVendedor->setVisible(customer && !donation);
    if (!h.VENDEDOR.isEmpty()) LblVendedor->setText(h.VENDEDOR);

    // A note value above 1 or a note number marks a supplier note. The form then offers print,
    // email and save instead of the complement and consumer buttons.
    const bool supplierNote = vValorNF > Money::fromUnits(1) || !vNF.isEmpty();
    if (supplierNote) {
        PnFF->show();
        LblNotaFF->setText(vTpNF + QLatin1Char(' ') + vNF + QStringLiteral(" Prod: ") + vValorProdNF.toDisplay() +
                           QStringLiteral(" Nota: ") + vValorNF.toDisplay());
    }
    if (!supplierNote && !IsPendingOperation(vOp) && !vTipoUtilizacao.startsWith(QLatin1String("AltPed"))) {
        BtnCompl->show();
        ConfiguraBotoesConsumidor();
    } else {
        BtnImp->show();
        BtnEmail->show();
        BtnGravar->show();
        btnNFCe->hide();
        BtnNF->hide();
    }
    // Pending operations can always print and email, with or without a note.
    if (IsPendingOperation(vOp)) {
        BtnImp->setEnabled(true);
        BtnEmail->setEnabled(true);
    }
    if (!h.OBS.isEmpty()) {
        Memo1->setPlainText(Memo1->toPlainText().isEmpty() ? h.OBS : Memo1->toPlainText() + QLatin1Char('\n') + h.OBS);
        // The note text for the invoice joins parts with a carriage return, while the memo joins
        // them with a line feed.
        vOBSNF = vOBSNF.isEmpty() ? h.OBS : vOBSNF + QLatin1Char('\r') + h.OBS;
    }
    // A locked form cannot search for products or change the discount.
    if (TravaAlteracao)
        for (QWidget* w : std::initializer_list<QWidget*>{EdtCod, EdtAutor, EdtTit, BtnPesqtit, BtnPesq, BtnDesc})
            w->setEnabled(false);

    // Lines an opener loaded without totals get them once.
    if (!m_engine->activeLines().empty() && h.QTDE == 0) m_engine->RebuildOrderTotals();
    MostraTotais();
    // A new order (vNPED 0) whose total is at least 1 can be saved at once.
    if (!BtnGravar->isEnabled() && s.vNPED == 0 && h.TOTALNF.toDouble() >= 1.0) BtnGravar->setEnabled(true);
    if (quoteFocusOnTitle() && EdtTit->isEnabled()) EdtTit->setFocus();
    // A down payment replaces the balance text only when vNSite is 0.
    if (vSinal > Money() && vNSite == 0) LblSaldo->setText(QStringLiteral("Sinal: ") + vSinal.toDisplay());
    const int fpgIndex = DBFpg->findData(vFPG);
    if (fpgIndex >= 0) DBFpg->setCurrentIndex(fpgIndex);
    DBParc->setValue(std::max(vParc, 1));
    // The grid returns to line-number order (NINT), whatever column was clicked before.
    m_sortField = QStringLiteral("NINT");
    refreshGrid();
    // Purchase vouchers and symbolic purchases never issue an NF-e.
    if (m_mode.word == core::CounterModeWord::ValeCompra || m_mode.word == core::CounterModeWord::CompraSimb)
        BtnNF->setEnabled(false);
    updateHookButtons();
    setToolTip(windowTitle());
}

void TFrmPed::updateHookButtons() {
    // Buttons whose screen is not connected stay visible and disabled.
    if (!dialogs.customerPicker) BtnCF->setEnabled(false);
    if (!dialogs.multiSearch) BtnPesq->setEnabled(false);
    if (!dialogs.complement) BtnCompl->setEnabled(false);
    updateIssueButtons();
    updateEmailButton();
}

// The tooltip gives the reason the button is off. The button is enabled only when the reason is
// empty and the button is shown.
void TFrmPed::updateEmailButton() {
    const QString why = dialogs.mailAccount ? unavailableSendRoute() : QStringLiteral("Envio de e-mail não configurado");
    BtnEmail->setEnabled(why.isEmpty() && !BtnEmail->isHidden());
    BtnEmail->setToolTip(why);
}

// Both panels' quantity and total labels are filled, so whichever panel is visible is current. For
// example, IPI 10,00 plus ST 5,00 shows 15,00 under "IPI+ST".
void TFrmPed::MostraTotais() {
    const AuxCtr& h = m_engine->header();
    LblQtde->setText(pedQty(h.QTDE));
    TQtde->setText(pedQty(h.QTDE));
    LblTotal->setText(h.TOTALNF.toDisplay());
    TNF->setText(h.TOTALNF.toDisplay());
    TBruto->setText(h.TOTALLISTA.toDisplay());
    TLiq->setText(h.TOTALLIQ.toDisplay());
    TIPI->setText((h.VLIPI + h.VLICMSST).toDisplay());
    TOutros->setText((h.VLFRETE + h.VLACESS + h.VLSEG).toDisplay());
}

// Lists the engine lines that are not excluded, ordered by m_sortField with the line number (NINT)
// as the default key. m_rowIndex maps each grid row back to its engine line index. Every refresh
// recreates all items.
void TFrmPed::refreshGrid() {
    std::vector<int> rows;
    const std::vector<AuxPed>& lines = m_engine->lines();
    for (int i = 0; i < int(lines.size()); ++i)
        if (!lines[size_t(i)].excluded()) rows.push_back(i);
    const QString field = m_sortField;
    auto key = [&](const AuxPed& l) -> QVariant {
        if (field == QLatin1String("NBOOK")) return l.NBOOK;
        if (field == QLatin1String("SHORTN")) return l.SHORTN;
        if (field == QLatin1String("TITULO")) return l.TITULO;
        if (field == QLatin1String("FILIAL")) return l.FILIAL;
        if (field == QLatin1String("QTDE")) return l.QTDE;
        // Money values sort as doubles, so QVariant compares them as numbers.
        if (field == QLatin1String("PRLISTA")) return l.PRLISTA.toDouble();
        if (field == QLatin1String("DESCONTO")) return l.DESCONTO;
        if (field == QLatin1String("VALOR")) return l.VALOR.toDouble();
        return l.NINT;
    };
    // stable_sort keeps lines with equal keys in engine order; for example, two lines of the same
    // publisher stay in the order they were entered.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        return QVariant::compare(key(lines[size_t(a)]), key(lines[size_t(b)])) == QPartialOrdering::Less;
    });
    m_rowIndex = rows;
    Grid->setRowCount(int(rows.size()));
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Under usage "AltPedLog", lines with a QTDE_XML of zero are painted red.
    const bool markXml = vTipoUtilizacao == QLatin1String("AltPedLog");
    for (int r = 0; r < int(rows.size()); ++r) {
        const AuxPed& l = lines[size_t(rows[size_t(r)])];
        const QString texts[ColCount] = {l.NBOOK, l.SHORTN, l.TITULO, l.FILIAL, br.toString(l.QTDE),
                                         l.PRLISTA.toDisplay(), br.toString(l.DESCONTO, 'f', 2), l.VALOR.toDisplay()};
        for (int c = 0; c < ColCount; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // Columns from the quantity onward hold numbers and are right-aligned.
            if (c >= ColQtde) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Lines missing from the supplier's XML stand out when logistics reopens an order.
            if (markXml && l.QTDE_XML == 0) item->setForeground(Qt::red);
            Grid->setItem(r, c, item);
        }
    }
    // After each refresh the current row goes back to the top.
    if (!rows.empty()) Grid->selectRow(0);
}

void TFrmPed::GridTitleClick(int column) {
    // A click outside the columns gives no valid index, and kGridFields accepts only 0 to
    // ColCount-1.
    if (column < 0 || column >= ColCount) return;
    m_sortField = QString::fromLatin1(kGridFields[column]);
    refreshGrid();
}

// Maps the current grid row to its engine line. With no current row it falls back to the first
// listed line, and it returns -1 only when the grid is empty.
int TFrmPed::currentLineIndex() const {
    const int r = Grid->currentRow();
    if (r < 0 || r >= int(m_rowIndex.size())) return m_rowIndex.empty() ? -1 : m_rowIndex.front();
    return m_rowIndex[size_t(r)];
}

// QDialog's own Escape handling would reject the dialog without going through closeEvent and its
// question.
void TFrmPed::keyPressEvent(QKeyEvent* e) {
    // Escape leaves the form the way "Sair" does: asking first when there are lines to lose.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Closing with the save button enabled asks first: pending operations offer to save, and other
// operations only confirm abandoning. Once the close goes ahead, the engine lines and the
// auxiliary lists are cleared, and the session's order number is reset unless the operation is
// pending or the session's RotImpNFe is set.
void TFrmPed::closeEvent(QCloseEvent* e) {
    // With m_closingSaved set, the close goes ahead without a question.
    if (BtnGravar->isEnabled() && !m_closingSaved) {
        if (!IsPendingOperation(vOp)) {
            if (!core::askYesNo(this, QStringLiteral("Atenção !!!"), QStringLiteral("Abandonar esta operação sem gravar?"))) {
                e->ignore();
                return;
            }
        } else {
            const core::MsgButton answer =
                core::ask(this, QStringLiteral("Atenção!"), QStringLiteral("Gravar alterações?\rSIM: Grava, NÃO: Sai sem gravar"),
                          core::yesNoCancel());
            if (answer == core::MsgButton::Cancel) {
                e->ignore();
                return;
            }
            if (answer == core::MsgButton::Yes) {
                // m_inClose is set only around this save, so BtnGravarClick can tell it runs from
                // a close.
                m_inClose = true;
                SaveResult saved = SaveResult::NotSaved;
                // If the save throws, saved stays NotSaved, so the form stays open.
                guarded([this, &saved] { saved = BtnGravarClick(); });
                m_inClose = false;
                // A save that did not store the document keeps it open.
                if (saved != SaveResult::Saved) {
                    e->ignore();
                    return;
                }
            }
        }
    }
    m_engine->ClearItems();
    AxExame.clear();
    AxReserva.clear();
    AxDevFF.clear();
    if (!IsPendingOperation(vOp) && !m_ctx.session().RotImpNFe) m_ctx.session().vNPED = 0;
    QDialog::closeEvent(e);
}

}  // namespace zc::orders
