/*
 * Browses stored documents of the mode that the session's Op selects. The filter bar becomes a
 * PendingFilter, and BuildPendingListQuery turns it into the SQL that loads the grid. Each toolbar
 * action works on the grid's current row and opens a child form for change, view, copy,
 * cancellation, direct sale, payment or follow-up. Which buttons, columns and search kinds appear
 * is decided once, on first show, from the mode, the edition, the user's right and the first
 * character of the base observation. Child forms receive the document number through the session's
 * vNPED, which is reset to 0 afterwards. Most actions end by refiltering and reselecting a row.
 */
#include "orders/forms/FrmEdPed.h"
#include "core/SingleValueLookups.h"
#include "core/PartyLookups.h"
#include "orders/forms/FrmCustosOrc.h"

#include "core/AppContext.h"
#include "core/Edition.h"
#include "core/OperationCodes.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmCad.h"
#include "core/forms/FrmMotivoCanc.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "orders/OrderEngine.h"
#include "orders/PendingCancel.h"
#include "orders/PendingSale.h"
#include "orders/QuotePayment.h"
#include "orders/StoredOrderLoader.h"
#include "orders/TaxTables.h"
#include "orders/forms/FrmAlunos.h"
#include "orders/forms/FrmAtOrc.h"
#include "orders/forms/FrmVisResPed.h"
#include "orders/forms/FrmPed.h"
#include "orders/forms/FrmSinal.h"
#include "platform/db/Query.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::orders {

namespace {

const QString kAtencao = QStringLiteral("Atenção!");
const QString kUnbuilt = QStringLiteral("Rotina não disponível nesta instalação");

// Brazilian number format with two decimals, e.g. 1234.5 gives "1.234,50".
QString money2(Money m) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m.toDouble(), 'f', 2); }

// Text-only toolbar button with a minimum width, so short captions keep the bar evenly spaced.
QToolButton* barButton(QWidget* parent, const char* name, const QString& caption, const QString& hint = {}) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(72);
    return b;
}

report::ReportColumn gridColumn(const QString& field, const QString& caption, double width) {
    report::ReportColumn c;
    c.field = field;
    c.caption = caption;
    c.width = width;
    return c;
}

// Grid columns in order; the hidden ones are chosen by mode on show.
enum Col { CNped, CSite, CNome, CUf, CData, CValor, CPg, CSt, CVend, CPortal };

}  // namespace

// The mode is computed before buildLayout and fillStatusChoices because both depend on it;
// FormShow computes it again on first show.
TFrmEdPed::TFrmEdPed(core::AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<core::WidgetInteraction>(this)) {
    setObjectName(QStringLiteral("FrmEdPed"));
    setWindowTitle(QStringLiteral("Orçamentos/Pedidos"));
    m_mode = PendingModeOf(ctx.session().Op);
    buildLayout();
    const QDate today = ctx.clock().pegaData();
    // The period defaults to the 15 days before today through today.
    dtInicio->setDate(today.addDays(-15));
    dtFim->setDate(today);
    fillStatusChoices();
    resize(900, 560);
}

TFrmEdPed::~TFrmEdPed() = default;

// Site mode is read from the current window title, so later calls follow any title that FormShow
// sets from the mode caption.
bool TFrmEdPed::siteMode() const { return windowTitle().startsWith(QLatin1String("Site")); }

void TFrmEdPed::buildLayout() {
    auto* top = new QWidget(this);
    auto* g = new QGridLayout(top);
    g->addWidget(new QLabel(QStringLiteral("Pedido"), top), 0, 0);
    EdtPesquisa = new QLineEdit(top);
    EdtPesquisa->setObjectName(QStringLiteral("EdtPesquisa"));
    EdtPesquisa->setToolTip(QStringLiteral("Digite o número do pedido/orçamento"));
    // Accepts only digits up to 999999999, so the toInt calls in Filtrar get a number, or 0 when
    // the field is empty.
    EdtPesquisa->setValidator(new QIntValidator(0, 999999999, EdtPesquisa));
    g->addWidget(EdtPesquisa, 1, 0);
    LblSite = new QLabel(QStringLiteral("#Site"), top);
    EdtSite = new QLineEdit(top);
    EdtSite->setObjectName(QStringLiteral("EdtSite"));
    EdtSite->setToolTip(QStringLiteral("Digite o número do site"));
    EdtSite->setValidator(new QIntValidator(0, 999999999, EdtSite));
    g->addWidget(LblSite, 0, 1);
    g->addWidget(EdtSite, 1, 1);
    TipoPesq = new QComboBox(top);
    TipoPesq->setObjectName(QStringLiteral("TipoPesq"));
    TipoPesq->addItems({QStringLiteral("Código/Nome"), QStringLiteral("CPF/CNPJ")});
    TipoPesq->setToolTip(QStringLiteral("Selecione o tipo de pesquisa: Nome, Código,  CNPJ/CPF"));
    g->addWidget(TipoPesq, 1, 2);
    EdtNome = new QLineEdit(top);
    EdtNome->setObjectName(QStringLiteral("EdtNome"));
    g->addWidget(EdtNome, 1, 3);
    EdtEscola = new QLineEdit(top);
    EdtEscola->setObjectName(QStringLiteral("EdtEscola"));
    BtnEscola = new QToolButton(top);
    BtnEscola->setObjectName(QStringLiteral("BtnEscola"));
    BtnEscola->setText(QStringLiteral("..."));
    LblEscola = new QLabel(QStringLiteral("Todas as escolas"), top);
    auto* escola = new QHBoxLayout;
    escola->addWidget(EdtEscola);
    escola->addWidget(BtnEscola);
    escola->addWidget(LblEscola, 1);
    g->addLayout(escola, 2, 2, 1, 2);
    LblKebrun = new QLabel(QStringLiteral("#Kebrun"), top);
    nKebrun = new QLineEdit(top);
    nKebrun->setObjectName(QStringLiteral("nKebrun"));
    nKebrun->setToolTip(QStringLiteral("Digite o número do pedido no Kebrun"));
    nKebrun->setValidator(new QIntValidator(0, 999999999, nKebrun));
    g->addWidget(LblKebrun, 2, 4);
    g->addWidget(nKebrun, 2, 5);
    // These fields start hidden; TipoPesqChange shows them only for school or student searches.
    for (QWidget* w : std::initializer_list<QWidget*>{EdtEscola, BtnEscola, LblEscola, LblKebrun, nKebrun}) w->hide();
    g->addWidget(new QLabel(QStringLiteral("Período"), top), 0, 4);
    dtInicio = new core::DateEdit(top);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtFim = new core::DateEdit(top);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(dtInicio);
    periodo->addWidget(new QLabel(QStringLiteral("a"), top));
    periodo->addWidget(dtFim);
    g->addLayout(periodo, 1, 4, 1, 2);
    LblVendedor = new QLabel(QStringLiteral("Vendedor"), top);
    DBVendedor = new core::SellerLookup(m_ctx.db(), top);
    DBVendedor->setObjectName(QStringLiteral("DBVendedor"));
    g->addWidget(LblVendedor, 0, 6);
    g->addWidget(DBVendedor, 1, 6);
    RGMostrar = new QGroupBox(QStringLiteral("Mostrar"), top);
    RGMostrar->setObjectName(QStringLiteral("RGMostrar"));
    RGMostrar->setToolTip(QStringLiteral("Selecione o status dos pedidos a serem filtrados"));
    // The layout is created here so that fillStatusChoices can add its radio buttons through
    // RGMostrar->layout().
    new QHBoxLayout(RGMostrar);
    RGMostrarGrupo = new QButtonGroup(this);
    g->addWidget(RGMostrar, 3, 0, 1, 5);
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), top);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), top);
    BtnLimpar->setObjectName(QStringLiteral("BtnLimpar"));
    // Without auto-default, Enter in a search field does not click Filtrar or Limpar; the fields'
    // own returnPressed handlers filter instead.
    for (QPushButton* b : {BtnFiltrar, BtnLimpar}) b->setAutoDefault(false);
    g->addWidget(BtnFiltrar, 3, 5);
    g->addWidget(BtnLimpar, 3, 6);

    GrdManutencao = new core::QueryGrid(this);
    GrdManutencao->setObjectName(QStringLiteral("GrdManutencao"));
    GrdManutencao->setSearchVisible(false);
    // The vector is indexed by Col, so its ten slots match the enum's order.
    std::vector<report::ReportColumn> cols(10);
    cols[CNped] = gridColumn(QStringLiteral("nped"), QStringLiteral("Nº Ped"), 60);
    cols[CNped].integer();
    cols[CSite] = gridColumn(QStringLiteral("nsite"), QStringLiteral("#Site"), 70);
    cols[CSite].integer();
    cols[CNome] = gridColumn(QStringLiteral("nome"), QStringLiteral("Nome"), 0);
    // Read once per row: the grid asks for the text at every paint.
    cols[CNome].compute = [this](const report::RowRef& r) {
        const int nped = r.rows->value(r.row, QStringLiteral("nped")).toInt();
        // Names are cached by nped; Filtrar and Excluir clear the cache before each load, so a
        // reload recomputes them.
        if (!m_names.contains(nped)) m_names.insert(nped, PendingRowName(m_ctx, m_baseObs, r.rows->rowMap(r.row)));
        return m_names.value(nped);
    };
    cols[CUf] = gridColumn(QStringLiteral("estado"), QStringLiteral("UF "), 30);
    cols[CData] = gridColumn(QStringLiteral("dtped"), QStringLiteral("Data"), 70);
    cols[CData].format = report::Format::Date;
    cols[CValor] = gridColumn(QStringLiteral("vlped"), QStringLiteral("Valor"), 80);
    cols[CValor].money();
    cols[CPg] = gridColumn(QStringLiteral("fpg"), QStringLiteral("PG"), 30);
    cols[CSt] = gridColumn(QStringLiteral("env"), QStringLiteral("ST"), 30);
    cols[CSt].align = Qt::AlignHCenter;
    cols[CVend] = gridColumn(QStringLiteral("vendedor"), QStringLiteral("Vendedor"), 80);
    cols[CPortal] = gridColumn(QStringLiteral("usuario"), QStringLiteral("Portal"), 80);
    GrdManutencao->setColumns(cols);
    // Rows whose priori is 1 are painted red, and all others black.
    GrdManutencao->model()->rowForeground = [this](int row) {
        return GrdManutencao->rows().value(row, QStringLiteral("priori")).toInt() == 1 ? QColor(Qt::red) : QColor(Qt::black);
    };

    auto* bar = new QWidget(this);
    auto* bl = new QHBoxLayout(bar);
    BtnIncluir = barButton(bar, "BtnIncluir", QStringLiteral("&Incluir"));
    BtnAlterar = barButton(bar, "BtnAlterar", QStringLiteral("&Alterar"));
    BtnExcluir = barButton(bar, "BtnExcluir", QStringLiteral("&Excluir"), QStringLiteral("Exclusão/Cancelamento"));
    BtnVisualizar = barButton(bar, "BtnVisualizar", QStringLiteral("&Visualizar"));
    BtnSelecionar = barButton(bar, "BtnSelecionar", QStringLiteral("&Copiar"), QStringLiteral("Copia o pedido"));
    BtnCustos = barButton(bar, "BtnCustos", QStringLiteral("C&ustos"));
    BtnPedido = barButton(bar, "BtnPedido", QStringLiteral("&Pedido"), QStringLiteral("Cria Pedido a partir do orçamento selecionado"));
    BtnSinal = barButton(bar, "BtnSinal", QStringLiteral("Pa&gto"), QStringLiteral("Recebe Pagto e transforma Orçamento em pedido"));
    BtnVenda = barButton(bar, "BtnVenda", QStringLiteral("Ve&nda"), QStringLiteral("Efetua Venda Direta a partir do item selecionado"));
    BtnPriori = barButton(bar, "BtnPriori", QStringLiteral("&Urgente"), QStringLiteral("Define pedido como urgente"));
    BtnImportar = barButton(bar, "BtnImportar", QStringLiteral("I&mportar"));
    BtnAnalise = barButton(bar, "BtnAnalise", QStringLiteral("Analisa&r"));
    BtnSair = barButton(bar, "BtnSair", QStringLiteral("&Sair"));
    for (QToolButton* b : {BtnIncluir, BtnAlterar, BtnExcluir, BtnVisualizar, BtnSelecionar, BtnCustos, BtnPedido, BtnSinal,
                           BtnVenda, BtnPriori, BtnImportar, BtnAnalise, BtnSair})
        bl->addWidget(b);
    bl->addStretch();
    // These stay hidden until FormShow shows the ones the mode and rights allow.
    for (QToolButton* b : {BtnCustos, BtnPedido, BtnSinal, BtnVenda, BtnPriori, BtnImportar, BtnAnalise}) b->hide();
    // Screens of subsystems not in this installation: the buttons show, disabled.
    for (QToolButton* b : {BtnImportar, BtnAnalise}) {
        b->setEnabled(false);
        // An existing tooltip gets the note in parentheses, e.g. "X (Rotina não disponível nesta
        // instalação)". FormShow re-enables Importar when importFile is set and Analisar when
        // analyseOrder is set.
        b->setToolTip(b->toolTip().isEmpty() ? kUnbuilt : b->toolTip() + QStringLiteral(" (") + kUnbuilt + QLatin1Char(')'));
    }

    // Never shown: it carries the cancellation reason and the payment note between steps.
    Memo = new QPlainTextEdit(this);
    Memo->hide();

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(top);
    lay->addWidget(GrdManutencao, 1);
    lay->addWidget(bar);

    // Only the Filtrar button, the cancellation refresh and the payment flow filter as "Geral";
    // Filtrar records the origin in m_lastGeral.
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { Filtrar(QStringLiteral("Geral")); });
    connect(BtnLimpar, &QPushButton::clicked, this, &TFrmEdPed::BtnLimparClick);
    connect(BtnIncluir, &QToolButton::clicked, this, [this] {
        // A zero vNPED opens the order form for a new document; Incluir afterwards reads vNPED to
        // fill the search box.
        m_ctx.session().vNPED = 0;
        Incluir();
    });
    connect(BtnAlterar, &QToolButton::clicked, this, &TFrmEdPed::Alterar);
    connect(BtnExcluir, &QToolButton::clicked, this, &TFrmEdPed::Excluir);
    connect(BtnVisualizar, &QToolButton::clicked, this, &TFrmEdPed::Visualizar);
    connect(BtnSelecionar, &QToolButton::clicked, this, &TFrmEdPed::Copiar);
    connect(BtnCustos, &QToolButton::clicked, this, [this] {
        const auto row = currentRow();
        if (!row) return;
        // The number is set around the analysis dialog and cleared afterwards, also when guarded
        // caught an exception.
        m_ctx.session().vNPED = row->nped;
        guarded([&] {
            TFrmCustosOrc form(m_ctx, row->nped, m_ctx.session().Op, row->dtped, this);
            form.exec();
        });
        m_ctx.session().vNPED = 0;
    });
    connect(BtnVenda, &QToolButton::clicked, this, &TFrmEdPed::BtnImpClick);
    connect(BtnSinal, &QToolButton::clicked, this, &TFrmEdPed::BtnSinalClick);
    connect(BtnPriori, &QToolButton::clicked, this, &TFrmEdPed::BtnPrioriClick);
    connect(BtnImportar, &QToolButton::clicked, this, &TFrmEdPed::BtnImportarClick);
    connect(BtnPedido, &QToolButton::clicked, this, &TFrmEdPed::PedVenda);
    connect(BtnSair, &QToolButton::clicked, this, &QDialog::close);
    connect(BtnAnalise, &QToolButton::clicked, this, [this] {
        const auto row = currentRow();
        // Needs a row and an analyseOrder hook; only open documents are analysed, and the list is
        // reloaded after.
        if (!row || !analyseOrder) return;
        if (!row->open()) {
            warn(QStringLiteral("Pedidos com status não podem ser analisados."));
            return;
        }
        guarded([&] { analyseOrder(row->nped, row->dtped, row->cliforn); });
        Filtrar(QStringLiteral("Rotina"));
    });
    connect(TipoPesq, &QComboBox::currentTextChanged, this, &TFrmEdPed::TipoPesqChange);
    connect(BtnEscola, &QToolButton::clicked, this, &TFrmEdPed::BtnEscolaClick);
    // Activating a row (double-click or Enter) goes through the same checks as
    // GrdManutencaoDblClick.
    connect(GrdManutencao, &core::QueryGrid::activated, this, [this](int) { GrdManutencaoDblClick(); });
    for (QLineEdit* e : {EdtNome, EdtSite, nKebrun})
        connect(e, &QLineEdit::returnPressed, this, [this] { Filtrar(QStringLiteral("Rotina")); });
    connect(EdtEscola, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (TipoPesq->currentText() != QLatin1String("Escola")) return;
        const QString code = text.trimmed();
        // The school name is looked up only for the Escola kind and only once the code has 6 or
        // more characters; a shorter code, such as 5 characters, clears the label.
        const auto found = code.size() >= 6 ? core::OpenPartyByCode(m_ctx.db(), QStringLiteral("C"), code) : std::nullopt;
        LblEscola->setText(found ? found->nome : QString());
    });
    // Typing a name in an open list sorts it by name and finds the first that begins with the text.
    connect(EdtNome, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Fewer than 2 characters, or an empty list, sets the sort back to nped; m_sortColumn also
        // goes into the next Filtrar.
        if (text.trimmed().size() < 2 || GrdManutencao->rows().isEmpty()) {
            m_sortColumn = QStringLiteral("nped");
            return;
        }
        m_sortColumn = QStringLiteral("nome");
        GrdManutencao->view()->sortByColumn(CNome, Qt::AscendingOrder);
        // Walks rows in view order, which is now sorted by name, and maps each to its source row,
        // so the first match is the alphabetically first; setCurrentRow takes the source index.
        for (int v = 0; v < GrdManutencao->visibleRowCount(); ++v) {
            const int src = GrdManutencao->sourceRowAt(v);
            if (GrdManutencao->rows().value(src, QStringLiteral("nome")).toString().startsWith(text.trimmed(), Qt::CaseInsensitive)) {
                GrdManutencao->setCurrentRow(src);
                break;
            }
        }
    });
}

// Old radio buttons are removed and deleted first, so the second call from FormShow does not
// duplicate them. Ids follow the order of PendingStatusChoices, and the first choice is checked.
void TFrmEdPed::fillStatusChoices() {
    for (QAbstractButton* b : RGMostrarGrupo->buttons()) {
        RGMostrarGrupo->removeButton(b);
        delete b;
    }
    int id = 0;
    for (const QString& t : PendingStatusChoices(m_mode)) {
        auto* b = new QRadioButton(t, RGMostrar);
        b->setObjectName(QStringLiteral("RGMostrar_") + QString::number(id));
        RGMostrarGrupo->addButton(b, id++);
        RGMostrar->layout()->addWidget(b);
    }
    RGMostrarGrupo->button(0)->setChecked(true);
}

// The filter status is the checked radio's caption, or empty when none is checked.
QString TFrmEdPed::statusChoice() const {
    QAbstractButton* b = RGMostrarGrupo->checkedButton();
    return b ? b->text() : QString();
}

// Only "vcli" and "admin" reach the database; any other name answers false at once.
bool TFrmEdPed::hasRight(const QString& column) const {
    const QStringList allowed = {QStringLiteral("vcli"), QStringLiteral("admin")};
    if (!allowed.contains(column)) return false;
    return core::UserHasRight(m_ctx.db(), m_ctx.session().vUsuario, column);
}

void TFrmEdPed::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The layout work in FormShow runs only on the first show; later shows keep what it set.
    if (m_shown) return;
    m_shown = true;
    FormShow();
}

void TFrmEdPed::FormShow() {
    core::Session& s = m_ctx.session();
    m_mode = PendingModeOf(s.Op);
    // With an import hook present, Importar is enabled and loses its not-available tooltip.
    if (importFile) {
        BtnImportar->setEnabled(true);
        BtnImportar->setToolTip(QString());
    }
    m_baseObs = core::ReadBaseObs(m_ctx.db());
    const bool site = siteMode();
    const core::Edition edition(s.vSfw);
    const bool tamblor = edition.is(core::EditionId::Tamblor);
    const bool vcli = hasRight(QStringLiteral("vcli"));
    // An empty base observation counts as '0', so every obs0 comparison below works on it, e.g.
    // "5..." gives '5'.
    const QChar obs0 = m_baseObs.isEmpty() ? QChar('0') : m_baseObs.at(0);
    fillStatusChoices();
    if (m_mode.quote()) BtnCustos->show();
    if (m_mode.reservation()) {
        setWindowTitle(m_mode.caption);
        // In reservation mode, Venda appears only for users with the vcli right.
        BtnVenda->setVisible(vcli);
    }
    if (m_mode.supplierOrder()) {
        BtnImportar->show();
        // In supplier-order mode, Analisar shows only in the Tamblor edition and is enabled only
        // when analyseOrder is set.
        BtnAnalise->setVisible(tamblor);
        if (analyseOrder) {
            BtnAnalise->setEnabled(true);
            BtnAnalise->setToolTip(QString());
        }
    }
    if (m_mode.quote() && !site) {
        if (vcli) {
            BtnPedido->show();
            // In quote mode outside site mode, users with vcli get Pedido. Outside Tamblor, obs0
            // '5' or above gives payment (Pagto) and any lower value gives direct sale (Venda);
            // Tamblor gives Urgente instead. Importar shows for every quote browser that is not in
            // site mode.
            if (!tamblor) {
                if (obs0 >= QLatin1Char('5')) BtnSinal->show();
                else BtnVenda->show();
            } else {
                BtnPriori->show();
            }
        }
        BtnImportar->show();
    }
    auto* view = GrdManutencao->view();
    view->setColumnHidden(CSite, !site);
    view->setColumnHidden(CUf, !site);
    view->setColumnHidden(CPortal, !site);
    // PG shows only for quotes, and only in site mode, with obs0 of '5' or above, or with the
    // branch's pedirsinal flag. Short-circuiting runs that query only for a quote that is outside
    // site mode with obs0 below '5'.
    view->setColumnHidden(CPg, !(m_mode.quote() && (site || obs0 >= QLatin1Char('5') ||
                                                    db::Query::toFlag(m_ctx.db().scalar(
                                                        QStringLiteral("SELECT pedirsinal FROM empresa WHERE filial = :f"),
                                                        {{QStringLiteral(":f"), s.vFilial}})))));
    // For '5', Escola and Aluno are appended to the two base kinds. For '6', the list is replaced
    // by seven kinds with signals blocked, so TipoPesqChange does not run during the clear and
    // refill.
    if (m_mode.quote() && obs0 == QLatin1Char('5')) {
        TipoPesq->setToolTip(QStringLiteral("Selecione Codigo, Nome, CPF, Escola ou Aluno"));
        TipoPesq->addItems({QStringLiteral("Escola"), QStringLiteral("Aluno")});
    } else if (m_mode.quote() && obs0 == QLatin1Char('6')) {
        TipoPesq->setToolTip(QStringLiteral("Selecione Codigo, Nome, CPF, Email ou Aluno"));
        const QSignalBlocker block(TipoPesq);
        TipoPesq->clear();
        TipoPesq->addItems({QStringLiteral("Código/Nome"), QStringLiteral("CPF/CNPJ"), QStringLiteral("Raz Social"),
                            QStringLiteral("Email"), QStringLiteral("Telefone"), QStringLiteral("Aluno"), QStringLiteral("CPF Aluno")});
    }
    if (m_mode.quote() && !site) setWindowTitle(m_mode.caption);
    // Modes that are neither quote nor reservation drop the seller filter and the seller column.
    if (!m_mode.quote() && !m_mode.reservation()) {
        LblVendedor->hide();
        DBVendedor->hide();
        view->setColumnHidden(CVend, true);
        if (!m_mode.reservation()) setWindowTitle(m_mode.caption);
    }
    LblSite->setVisible(site);
    EdtSite->setVisible(site);
    // In site mode the editing buttons are hidden and the list loads at once; otherwise, for
    // quotes and reservations, a logged-in seller gets his own code preset and the list loaded.
    if (site) {
        for (QToolButton* b : {BtnIncluir, BtnAlterar, BtnExcluir, BtnVisualizar}) b->hide();
        EdtSite->setFocus();
        Filtrar(QStringLiteral("Rotina"));
    } else if (m_mode.quote() || m_mode.reservation()) {
        // The seller who is logged in sees his own documents at once.
        const bool seller = m_ctx.db().exists(QStringLiteral("SELECT 1 FROM vendedor WHERE codigo = :u"),
                                              {{QStringLiteral(":u"), s.vUsuario}});
        // An empty user name is never preset as a seller, even if the seller query matched.
        if (seller && !s.vUsuario.isEmpty()) {
            DBVendedor->setCode(s.vUsuario);
            Filtrar(QStringLiteral("Rotina"));
        }
    }
}

void TFrmEdPed::closeEvent(QCloseEvent* e) {
    // Clears the number, so that nothing this screen set stays in the session after it closes.
    m_ctx.session().vNPED = 0;
    QDialog::closeEvent(e);
}

void TFrmEdPed::warn(const QString& text) { core::showMessage(this, core::MsgIcon::Warning, kAtencao, text); }

// Runs an action and shows any std::exception as a critical message without rethrowing; the caller
// goes on with its next step, such as resetting vNPED. Exceptions of other types are not caught.
void TFrmEdPed::guarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencao, QString::fromUtf8(e.what()));
    }
}

void TFrmEdPed::Filtrar(const QString& origem) {
    // Both dates must be valid before a query is built; the first invalid date gets focus.
    if (dtInicio->date().isNull()) {
        warn(QStringLiteral("Data inválida"));
        dtInicio->setFocus();
        return;
    }
    if (dtFim->date().isNull()) {
        warn(QStringLiteral("Data inválida"));
        dtFim->setFocus();
        return;
    }
    // A document number in the file field only filters together with a school code.
    if (nKebrun->text().toInt() > 0 && EdtEscola->text().trimmed().isEmpty()) {
        warn(QStringLiteral("Digite/Selecione a escola para filtrar"));
        EdtEscola->setFocus();
        return;
    }
    PendingFilter f;
    f.geral = origem == QLatin1String("Geral");
    m_lastGeral = f.geral;
    f.inicio = dtInicio->date();
    f.fim = dtFim->date();
    f.nped = EdtPesquisa->text().toInt();
    // Hidden fields do not filter: the site number counts only while EdtSite is visible, and the
    // seller only while the lookup is shown.
    f.nsite = EdtSite->isVisible() ? EdtSite->text().toInt() : 0;
    f.narq = nKebrun->text().toInt();
    f.tipoPesq = TipoPesq->currentText();
    // The name is upper-cased before it goes into the filter.
    f.nome = EdtNome->text().toUpper();
    f.escola = EdtEscola->text();
    f.alunoCliente = m_alunoCliente;
    f.status = statusChoice();
    f.vendedor = DBVendedor->isHidden() ? QString() : DBVendedor->code();
    f.site = siteMode();
    f.sortColumn = m_sortColumn;
    guarded([&] {
        const PendingListQuery q = BuildPendingListQuery(m_ctx, m_mode, f);
        // The name cache is cleared before loading, so names are recomputed for the new rows.
        m_names.clear();
        GrdManutencao->load(m_ctx.db(), q.sql, q.params);
        // The first row is selected after each load, so the toolbar actions have a current row.
        if (!GrdManutencao->rows().isEmpty()) GrdManutencao->setCurrentRow(0);
    });
}

std::optional<PendingRow> TFrmEdPed::currentRow() const {
    const int r = GrdManutencao->currentRow();
    // No selection (-1) or a stale index gives nullopt, and every action then does nothing.
    if (r < 0 || r >= GrdManutencao->rows().rowCount()) return std::nullopt;
    return PendingRow::fromRecord(GrdManutencao->rows().rowMap(r));
}

// Picks the smallest nped that is not below the one given. With rows 10, 14 and 12, locate(11)
// selects 12; locate(15) finds none and leaves the selection where it was.
void TFrmEdPed::locate(int nped) {
    // The first document from this number on (partial-key search).
    const report::RowSet& rows = GrdManutencao->rows();
    int best = -1;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int n = rows.value(r, QStringLiteral("nped")).toInt();
        if (n >= nped && (best < 0 || n < rows.value(best, QStringLiteral("nped")).toInt())) best = r;
    }
    if (best >= 0) GrdManutencao->setCurrentRow(best);
}

void TFrmEdPed::TipoPesqChange() {
    // Any change of search kind clears the name, school and file-number texts.
    EdtEscola->clear();
    EdtNome->clear();
    nKebrun->clear();
    const QString t = TipoPesq->currentText();
    const bool school = t == QLatin1String("Escola");
    const bool student = t == QLatin1String("Aluno");
    // The school or student code field replaces the name field only when the base observation
    // starts with '5'; under '6', Aluno keeps the name field.
    const bool grouped = m_baseObs.startsWith(QLatin1Char('5')) && (school || student);
    EdtNome->setVisible(!grouped);
    for (QWidget* w : std::initializer_list<QWidget*>{EdtEscola, BtnEscola, LblEscola}) w->setVisible(grouped);
    if (school) {
        EdtEscola->setToolTip(QStringLiteral("Digite o código da Escola"));
        BtnEscola->setToolTip(QStringLiteral("Selecione o código da Escola"));
        LblEscola->setText(QStringLiteral("Todas as Escolas"));
    } else if (student) {
        EdtEscola->setToolTip(QStringLiteral("Digite o código do aluno"));
        BtnEscola->setToolTip(QStringLiteral("Selecione o código do aluno"));
        LblEscola->setText(QStringLiteral("Todos os alunos"));
    }
    // The file number is offered only for the grouped school search.
    LblKebrun->setVisible(school && grouped);
    nKebrun->setVisible(school && grouped);
}

void TFrmEdPed::BtnEscolaClick() {
    if (TipoPesq->currentText() == QLatin1String("Escola")) {
        // School picker without edit buttons; nothing changes if the user closes it without a
        // selection.
        core::TFrmCad cad(m_ctx, core::CodeTables::escolas(), this);
        cad.DefinirBotoes(false);
        cad.exec();
        if (!cad.Selecionado) return;
        EdtEscola->setText(cad.selectedRecord().value(QStringLiteral("codigo")).toString());
        LblEscola->setText(cad.selectedRecord().value(QStringLiteral("nome")).toString());
        return;
    }
    TFrmAlunos alunos(m_ctx, this);
    alunos.exec();
    if (!alunos.Selecionado) return;
    const QVariantMap a = alunos.selectedRecord();
    EdtEscola->setText(a.value(QStringLiteral("nreg")).toString());
    LblEscola->setText(a.value(QStringLiteral("nome")).toString());
    // For a student, the field shows nreg, while the student's codigo is kept for the next
    // filter's alunoCliente.
    m_alunoCliente = a.value(QStringLiteral("codigo")).toString();
}

// Clears the search fields, the kind and the seller, and empties the grid; the dates and the
// status choice stay as they were.
void TFrmEdPed::BtnLimparClick() {
    EdtPesquisa->clear();
    EdtNome->clear();
    EdtEscola->clear();
    nKebrun->clear();
    TipoPesq->setCurrentText(QStringLiteral("Código/Nome"));
    // Called directly because setCurrentText emits no signal when the kind is already Código/Nome.
    TipoPesqChange();
    DBVendedor->clear();
    GrdManutencao->setRows(report::RowSet());
}

void TFrmEdPed::GrdManutencaoDblClick() {
    const auto row = currentRow();
    if (!row) return;
    // The follow-up of quotes and site orders is another screen's (its button shows disabled).
    if (siteMode() || row->usuario == kBookInfoCreator || row->usuario == QLatin1String("PUBNET")) return;
    // A double-click changes a document only where Alterar is visible, and never a quote that is
    // no longer open.
    if (!BtnAlterar->isHidden()) {
        if (m_mode.quote() && !row->open()) return;
        Alterar();
    }
}

// ---- New, change, view, copy -------------------------------------------------------------------

void TFrmEdPed::Incluir(OrderEngine* lines) {
    // A caller may pass preloaded lines; if any are active, saving is enabled at once. The form
    // lives in its own block so it is destroyed before the list is refreshed, and the number left
    // in vNPED becomes the search text.
    core::Session& s = m_ctx.session();
    {
        TFrmPed form(m_ctx, this, lines);
        if (wireCounter) wireCounter(form);
        form.vDtEmissao = m_ctx.clock().pegaData();
        if (lines && !lines->activeLines().empty()) form.BtnGravar->setEnabled(true);
        form.exec();
    }
    EdtPesquisa->setText(s.vNPED >= 1 ? QString::number(s.vNPED) : QString());
    s.vNPED = 0;
    Filtrar(QStringLiteral("Rotina"));
}

void TFrmEdPed::openStored(const PendingRow& row, bool readOnly) {
    core::Session& s = m_ctx.session();
    s.vNPED = row.nped;
    TFrmPed form(m_ctx, this);
    if (wireCounter) wireCounter(form);
    OrderEngine& engine = form.engine();
    // If the header cannot be copied from CTRPED, no form is opened.
    if (!CopyOrderHeader(engine, m_mode.op, QStringLiteral("CTRPED"), row.nped, QStringLiteral("EdPed"), m_ui.get())) return;
    const AuxCtr& h = engine.header();
    if (m_mode.supplierOrder()) {
        const QString obs1 = m_ctx.db().scalar(QStringLiteral("SELECT obs1 FROM ctrped WHERE nped = :n"),
                                               {{QStringLiteral(":n"), row.nped}}).toString();
        const QString obs2 = m_ctx.db().scalar(QStringLiteral("SELECT obs2 FROM ctrped WHERE nped = :n"),
                                               {{QStringLiteral(":n"), row.nped}}).toString();
        // For supplier orders: obs1 "Consignação" selects index 0, FPG "R$" selects index 0, obs2
        // "FOB" selects index 0; anything else selects 1.
        form.TpPedFF->setCurrentIndex(obs1 == QStringLiteral("Consignação") ? 0 : 1);
        form.TpPgto_PedFF->setCurrentIndex(h.FPG == QLatin1String("R$") ? 0 : 1);
        form.TpFrete_PedFF->setCurrentIndex(obs2 == QLatin1String("FOB") ? 0 : 1);
    }
    TaxTables tables = TaxTables::load(m_ctx.db(), s.vFilial);
    LoadItemsOptions options;
    options.op = m_mode.op;
    options.lineState = QStringLiteral("A");
    // Lines load in state "A"; the row's travapr decides whether the stored prices are kept. The
    // line table comes from the mode and is read in nreg order.
    options.keepPrices = row.travapr;
    options.lineTable = m_mode.lineTable.toLower();
    options.mode = QStringLiteral("Ped");
    StoredLinesQuery lines;
    lines.sql = QStringLiteral("SELECT * FROM %1 WHERE nped = :n ORDER BY nreg").arg(m_mode.lineTable.toLower());
    lines.params = {{QStringLiteral(":n"), row.nped}};
    LoadOrderItems(engine, tables, lines, options, m_ui.get());
    form.vCF = h.CLIFORN;
    form.LblNPed->setText(QString::number(row.nped));
    // Customers are loaded in view mode, so the form shows their data without asking.
    if (s.vTipoCF == QLatin1String("CL")) form.SelecionaCli(QStringLiteral("VISUALIZAR"));
    form.vDtEmissao = row.dtped;
    form.lblData->setText(row.dtped.toString(QStringLiteral("dd/MM/yy")));
    // Read-only opening disables the editing and saving controls and hides the seller button; the
    // form itself is the same one used for change.
    if (readOnly) {
        for (QWidget* w : std::initializer_list<QWidget*>{form.EdtCod, form.EdtTit, form.EdtAutor, form.BtnPesqtit, form.BtnPesq,
                                                          form.BtnAlt, form.BtnExcluir, form.BtnDesc, form.BtnGravar})
            w->setEnabled(false);
        form.BtnVendedor->hide();
        form.Memo1->setReadOnly(true);
    }
    form.exec();
}

void TFrmEdPed::Alterar() {
    const auto row = currentRow();
    if (!row) return;
    core::Session& s = m_ctx.session();
    // Site quotes can be changed only in the Tamblor edition, and only open documents can be
    // changed at all.
    if (row->nsite > 0 && !core::Edition(s.vSfw).is(core::EditionId::Tamblor)) {
        warn(QStringLiteral("Orçamentos do site não podem ser alterados.\rSe deseja transformar em pedido, clique em "
                            "Pedido\rSe deseja reutilizar seus dados, faça uma Cópia"));
        return;
    }
    if (!row->open()) {
        warn(QStringLiteral("Pedidos com status não podem ser alterados.\rSe deseja consultar/imprimir, clique em "
                            "Visualizar\rSe deseja reutilizar seus dados, faça uma Cópia"));
        return;
    }
    guarded([&] { openStored(*row, false); });
    // The number left in vNPED by the form becomes the search text before the reload.
    EdtPesquisa->setText(s.vNPED >= 1 ? QString::number(s.vNPED) : QString());
    s.vNPED = 0;
    Filtrar(QStringLiteral("Rotina"));
}

void TFrmEdPed::BtnImportarClick() {
    if (!importFile) return;
    core::Session& s = m_ctx.session();
    s.vNPED = 0;
    // The party kind passed is "F" for supplier orders and "C" otherwise; only a successful import
    // that leaves a number in vNPED opens that document for change.
    if (importFile(m_mode.op, m_mode.supplierOrder() ? QStringLiteral("F") : QStringLiteral("C"), m_mode.lineTable) && s.vNPED > 0) {
        const report::RowSet rows = report::RowSet::fromSql(m_ctx.db(), QStringLiteral("SELECT * FROM ctrped WHERE nped = :n"),
                                                            {{QStringLiteral(":n"), s.vNPED}});
        if (!rows.isEmpty()) guarded([&] { openStored(PendingRow::fromRecord(rows.rowMap(0)), false); });
        EdtPesquisa->setText(s.vNPED >= 1 ? QString::number(s.vNPED) : QString());
    }
    s.vNPED = 0;
    Filtrar(QStringLiteral("Rotina"));
}

void TFrmEdPed::Visualizar() {
    const auto row = currentRow();
    if (!row) return;
    // Non-quote modes open the view form, with a title chosen by mode and the header fields passed
    // one by one; quotes are opened through openStored as read-only.
    if (!m_mode.quote()) {
        guarded([&] {
            m_ctx.session().vNPED = row->nped;
            TFrmVisResPed form(m_ctx, this);
            form.setWindowTitle(m_mode.reservation()     ? QStringLiteral("Visualização de Reserva")
                                : m_mode.supplierOrder() ? QStringLiteral("Visualização de Pedido ao Fornecedor")
                                                         : QStringLiteral("Visualização de Pedido de Filial"));
            form.vNped = row->nped;
            form.vTipoCF = m_mode.partyType;
            form.vCF = row->cliforn;
            form.vOP = m_mode.op;
            form.vNomeArq = m_mode.lineTable.toUpper();
            form.vVendedor = row->vendedor;
            form.vTransp = row->transp;
            form.vAluno = row->aluno;
            form.vEntrega = m_ctx.db()
                                .scalar(QStringLiteral("SELECT entrega FROM ctrped WHERE nped = :n"), {{QStringLiteral(":n"), row->nped}})
                                .toInt();
            form.LblNPed->setText(QString::number(row->nped));
            form.lblData->setText(row->dtped.toString(QStringLiteral("dd/MM/yy")));
            form.mailAccount = mailAccount;
            form.exec();
        });
        m_ctx.session().vNPED = 0;
        return;
    }
    guarded([&] { openStored(*row, true); });
    m_ctx.session().vNPED = 0;
}

void TFrmEdPed::Copiar() {
    const auto row = currentRow();
    if (!row) return;
    core::Session& s = m_ctx.session();
    // vNPED is zeroed so the form saves the copy as a new document. Only the lines are copied, in
    // state "I"; the header is not.
    s.vNPED = 0;
    guarded([&] {
        TFrmPed form(m_ctx, this);
        if (wireCounter) wireCounter(form);
        form.vDtEmissao = m_ctx.clock().pegaData();
        TaxTables tables = TaxTables::load(m_ctx.db(), s.vFilial);
        LoadItemsOptions options;
        options.op = m_mode.op;
        options.lineState = QStringLiteral("I");
        options.lineTable = m_mode.lineTable.toLower();
        options.mode = QStringLiteral("Copia");
        StoredLinesQuery lines;
        lines.sql = QStringLiteral("SELECT * FROM %1 WHERE nped = :n ORDER BY nreg").arg(m_mode.lineTable.toLower());
        lines.params = {{QStringLiteral(":n"), row->nped}};
        LoadOrderItems(form.engine(), tables, lines, options, m_ui.get());
        form.exec();
    });
    EdtPesquisa->setText(s.vNPED > 0 ? QString::number(s.vNPED) : QString());
    s.vNPED = 0;
    Filtrar(QStringLiteral("Rotina"));
}

// ---- Cancellation -----------------------------------------------------------------------------

void TFrmEdPed::Excluir() {
    // Checks whether cancelling is refused, reads the refund balance, asks for a reason and writes
    // the audit. For quotes, it widens the cancellation to the related quotes. It then cancels
    // everything, reloads the list and selects the next document.
    const auto row = currentRow();
    if (!row) return;
    const QString refusal = PendingCancelRefusal(m_ctx, m_mode, *row);
    if (!refusal.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencao, refusal);
        return;
    }
    // The message is shown only when the user answers yes; either way, nothing is cancelled.
    if (m_mode.quote() && row->usuario == kBookInfoCreator) {
        // The refusal goes to the platform through the EDI exchange, not installed here: nothing is
        // cancelled without telling the platform.
        if (core::askYesNo(this, kAtencao, QStringLiteral("Deseja cancelar este pedido inteiro, informando como Recusado?")))
            core::showMessage(this, core::MsgIcon::Critical, kAtencao,
                              QStringLiteral("Ocorreu um erro ao enviar o status RECUSADO ao cliente"));
        return;
    }
    // The refund is read before the dialog, so the dialog can state the credit; RefundBooked
    // decides whether that line appears.
    const Money refund = ObtemSaldoEstorno(m_ctx, *row);
    {
        core::TFrmMotivoCanc d(m_ctx, this);
        d.setWindowTitle(QStringLiteral("Cancelamento de ") + m_mode.opWord);
        QString ped = m_mode.opWord + QStringLiteral(": ") + QString::number(row->nped) + QStringLiteral(" Data: ") +
                      row->dtped.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" Valor: ") + money2(row->vlped);
        if (RefundBooked(*row, refund)) {
            ped += QStringLiteral(" Sinal: ") + money2(refund);
            d.LblEstorno->setText(QStringLiteral("ATENÇÃO: Será concedido Crédito ao Cliente no valor de ") + money2(refund) +
                                  QStringLiteral(" que poderá ser estornado (Cartão), devolvido (R$), baixado (Boleto) ou "
                                                 "utilizado em outro orçamento/venda"));
        }
        d.LblPed->setText(ped);
        d.LblCF->setText(m_mode.partyWord + QStringLiteral(": ") + row->cliforn + QLatin1Char(' ') + row->nome);
        // Leaving the reason dialog without confirming writes nothing.
        if (d.exec() != QDialog::Accepted) return;
        Memo->setPlainText(d.motivo());
    }
    // The audit is written before the cancellation; if it fails, the message appears and the
    // cancellation still goes ahead.
    guarded([&] { WritePendingCancelAudit(m_ctx, m_mode, *row, Memo->toPlainText()); });
    QList<PendingRow> documents{*row};
    if (m_mode.quote()) {
        bool go = true;
        guarded([&] {
            const PendingListQuery q = RelatedQuotesQuery(m_ctx, *row);
            m_names.clear();
            // The grid is reloaded with the related quotes, so it shows them while the user
            // confirms; the document list is rebuilt from those rows.
            GrdManutencao->load(m_ctx.db(), q.sql, q.params);
            documents.clear();
            QStringList numbers;
            for (int r = 0; r < GrdManutencao->rows().rowCount(); ++r) {
                documents.append(PendingRow::fromRecord(GrdManutencao->rows().rowMap(r)));
                numbers << QString::number(documents.last().nped);
            }
            // Confirmation is asked only when the row has a ndocto; otherwise all related quotes
            // are cancelled without asking.
            if (!row->ndocto.isEmpty())
                go = core::askYesNo(this, kAtencao, QStringLiteral("Os orçamentos ") + numbers.join(QLatin1Char(',')) +
                                                        QStringLiteral(" estão relacionados a esse cliente.") +
                                                        QStringLiteral(" Todos serão cancelados, deseja continuar?"));
        });
        // A refusal, or no related rows, reloads the list with the last filter origin and cancels
        // nothing.
        if (!go || documents.isEmpty()) {
            Filtrar(m_lastGeral ? QStringLiteral("Geral") : QStringLiteral("Rotina"));
            return;
        }
    }
    int last = row->nped;
    // The highest number involved decides the reselection: with row 40 and related rows 40, 43 and
    // 41, last is 43 and locate(44) is called.
    for (const PendingRow& d : documents) last = std::max(last, d.nped);
    try {
        CancelPendingDocuments(m_ctx, *m_ui, m_mode, *row, documents, refund);
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencao,
                          QStringLiteral("O cancelamento não foi gravado; nada foi alterado.\r") + QString::fromUtf8(e.what()));
    }
    // After a quote cancellation the list always reloads as "Geral".
    Filtrar(m_mode.quote() || m_lastGeral ? QStringLiteral("Geral") : QStringLiteral("Rotina"));
    locate(last + 1);
}

// ---- Direct sale and payment ------------------------------------------------------------------

void TFrmEdPed::restoreMode() {
    core::Session& s = m_ctx.session();
    // Puts the session back in this browser's mode after a sale form changed it. The party kind
    // becomes FF for supplier orders, FI for branch orders and CL otherwise; entry "E" is used for
    // supplier and branch orders and "S" otherwise.
    s.Op = m_mode.opWord;
    s.vTipoCF = m_mode.supplierOrder() ? QStringLiteral("FF") : m_mode.branchOrder() ? QStringLiteral("FI") : QStringLiteral("CL");
    s.vES = m_mode.supplierOrder() || m_mode.branchOrder() ? QStringLiteral("E") : QStringLiteral("S");
    s.vNPED = 0;
}

void TFrmEdPed::BtnImpClick() {
    const auto row = currentRow();
    if (!row) return;
    // Documents with env F or C, quotes that are not open, and site quotes cannot become a direct
    // sale.
    if (row->env == QLatin1String("F") || row->env == QLatin1String("C")) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencao, QStringLiteral("Pedido finalizado. Não é possível efetuar venda"));
        return;
    }
    if (m_mode.quote() && !row->open()) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencao,
                          QStringLiteral("Só podem ser transformados em Venda Direta orçamentos em aberto"));
        return;
    }
    if (row->nsite > 0) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencao,
                          QStringLiteral("Orçamentos vindos do Site não podem ser transformados em Venda Direta"));
        return;
    }
    core::Session& s = m_ctx.session();
    // The sale form needs the session switched to a customer sale; restoreMode undoes this
    // whatever happens.
    s.Op = QStringLiteral("Venda");
    s.vTipoCF = QStringLiteral("CL");
    s.vES = QStringLiteral("S");
    s.vNPED = 0;
    bool sold = false;
    guarded([&] {
        TFrmPed form(m_ctx, this);
        if (wireCounter) wireCounter(form);
        form.vDtEmissao = m_ctx.clock().pegaData();
        form.vCF = row->cliforn;
        // The quote's header is copied under operation "2". A failed copy, a refused customer
        // check or no lines taken from the quote stops before the form opens.
        if (!CopyOrderHeader(form.engine(), QStringLiteral("2"), QStringLiteral("CTRPED"), row->nped, QStringLiteral("EdPed"),
                             m_ui.get()))
            return;
        if (!form.SelecionaCli(QStringLiteral("CHECAR"))) return;
        form.DBFpgChange();
        if (IncluiVenda(m_ctx, *m_ui, form.engine(), m_mode.op, PendingSaleMode::Open, row->nped) == 0) {
            core::showMessage(this, core::MsgIcon::Critical, kAtencao, QStringLiteral("Nenhum ítem foi incluido para faturamento."));
            return;
        }
        form.exec();
        sold = form.savedOnClose();
    });
    restoreMode();
    // Only when the form was saved on close is the quote marked env 'F' with the current date-time
    // and atualizar 'S'.
    if (sold) {
        guarded([&] {
            m_ctx.db().execute(QStringLiteral("UPDATE ctrped SET env = 'F', dtatual = :d, atualizar = 'S' WHERE nped = :n"),
                               {{QStringLiteral(":d"), m_ctx.clock().pegaDataHora()}, {QStringLiteral(":n"), row->nped}});
        });
    }
    Filtrar(QStringLiteral("Rotina"));
    locate(row->nped);
}

void TFrmEdPed::BtnSinalClick() {
    const auto row = currentRow();
    if (!row) return;
    // A form of payment already set, or a status, means the quote has already become an order.
    if (!row->fpg.isEmpty() || !row->open()) {
        warn(QStringLiteral("Este orçamento já foi transformado em Pedido.\rClique 2 vezes para entrar e depois clique em Faturar"));
        return;
    }
    core::Session& s = m_ctx.session();
    const OpenQuotes quotes = GatherOpenQuotes(m_ctx, row->cliforn);
    if (!quotes.error.isEmpty()) {
        warn(quotes.error);
        return;
    }
    // No open quotes ends the action silently; a cancelled payment dialog does too.
    if (quotes.numbers.isEmpty()) return;
    const std::optional<DownPayment> paid =
        SinalOrc(m_ctx, this, row->cliforn, row->vendedor, row->nome, quotes.numbersText, quotes.saleTotal);
    if (!paid) return;
    QuotePaymentArgs args;
    args.party = row->cliforn;
    args.seller = row->vendedor;
    args.fpg = paid->fpg;
    args.parc = paid->parc;
    args.amount = paid->valor;
    args.payments = paid->payments;
    bool done = false;
    guarded([&] {
        const QuotePaymentResult r = PayOpenQuotes(m_ctx, *m_ui, quotes, args);
        // One quote passes its own observation to the note; several, the text that names them all.
        Memo->setPlainText(r.obs.isEmpty() ? m_ctx.db().scalar(QStringLiteral("SELECT obs FROM ctrped WHERE nped = :n"),
                                                               {{QStringLiteral(":n"), quotes.numbers.first()}}).toString()
                                           : r.obs);
        done = true;
    });
    if (!done) return;
    // When the branch's gravar_sair_atorc flag is set, the flow stops after the payment; otherwise
    // the sale form opens.
    const bool stopAtOrder = db::Query::toFlag(m_ctx.db().scalar(
        QStringLiteral("SELECT gravar_sair_atorc FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), s.vFilial}}));
    if (!stopAtOrder) {
        s.Op = QStringLiteral("Venda");
        s.vTipoCF = QStringLiteral("CL");
        s.vES = QStringLiteral("S");
        s.vNPED = 0;
        guarded([&] {
            TFrmPed form(m_ctx, this);
            if (wireCounter) wireCounter(form);
            form.vDtEmissao = m_ctx.clock().pegaData();
            OrderEngine& engine = form.engine();
            // A new header takes the delivery, student and carrier from the last gathered quote,
            // and the lines of every gathered quote are added as paid.
            engine.NewOrderHeader();
            int entrega = 0, aluno = 0;
            QString transp;
            {
                db::Query h(m_ctx.db(), QStringLiteral("SELECT entrega, aluno, transp FROM ctrped WHERE nped = :n"));
                h.bind(QStringLiteral(":n"), quotes.numbers.last()).exec();
                if (h.next()) {
                    entrega = h.toInt(QStringLiteral("entrega"));
                    aluno = h.toInt(QStringLiteral("aluno"));
                    transp = h.str(QStringLiteral("transp"));
                }
            }
            engine.SetOrderParty(QStringLiteral("2"), row->cliforn, QStringLiteral("C"), entrega, aluno, s.vInstituicao, transp,
                                 row->vendedor);
            form.vCF = row->cliforn;
            form.SelecionaCli(QStringLiteral("VISUALIZAR"));
            int added = 0;
            for (int nped : quotes.numbers)
                added += IncluiVenda(m_ctx, *m_ui, engine, QStringLiteral("O"), PendingSaleMode::Paid, nped);
            if (added == 0) {
                core::showMessage(this, core::MsgIcon::Critical, kAtencao, QStringLiteral("Nenhum ítem foi incluido para faturamento."));
                return;
            }
            // The paid form of payment and instalments are fixed and cannot be changed; if the
            // combo has no entry for that form of payment, it keeps its selection while vFPG still
            // takes it.
            const int fpgIndex = form.DBFpg->findData(args.fpg);
            if (fpgIndex >= 0) form.DBFpg->setCurrentIndex(fpgIndex);
            form.vFPG = args.fpg;
            form.vParc = args.parc;
            form.DBParc->setValue(args.parc);
            form.Autorizado = true;
            form.DBFpg->setEnabled(false);
            form.DBParc->setEnabled(false);
            form.vOBSNF = Memo->toPlainText();
            form.exec();
        });
    }
    restoreMode();
    // The customer's quotes, whatever their status.
    RGMostrarGrupo->button(0)->setChecked(true);
    TipoPesq->setCurrentText(QStringLiteral("Código/Nome"));
    EdtNome->setText(row->cliforn);
    Filtrar(QStringLiteral("Geral"));
    // The search is reset after the load, so the next filter is not limited to this customer.
    EdtNome->clear();
    TipoPesq->setCurrentIndex(0);
}

void TFrmEdPed::BtnPrioriClick() {
    const auto row = currentRow();
    // Urgency is toggled only for documents with env "P".
    if (!row || row->env != QLatin1String("P")) return;
    guarded([&] { TogglePendingUrgency(m_ctx, *row); });
    Filtrar(QStringLiteral("Rotina"));
    locate(row->nped);
}

void TFrmEdPed::PedVenda() {
    const auto row = currentRow();
    if (!row) return;
    // Quotes from the sales app get a message instead of follow-up: "finished" unless env is "P",
    // and otherwise the not-available text.
    if (IsSalesAppCreator(row->usuario)) {
        // Quotes of the sales app are sold through the credit-sale form, not followed here.
        core::showMessage(this, core::MsgIcon::Critical, kAtencao,
                          row->env != QLatin1String("P") ? QStringLiteral("Pedido finalizado. Não pode mais ser alterado") : kUnbuilt);
        return;
    }
    m_ctx.session().vNPED = row->nped;
    Money refund;
    guarded([&] {
        // The distribution edition serves orders by picking: its follow-up invoices what was separated.
        TFrmAtOrc form(m_ctx, row->nped, this, core::Edition(m_ctx.session().vSfw).is(core::EditionId::Tamblor));
        form.wireCounter = wireCounter;
        form.mailAccount = mailAccount;
        form.exec();
        refund = form.VlEstornoParcial();
    });
    // What was declared not served goes back to the customer as far as it was paid for.
    if (refund > Money()) guarded([&] { EstornoParcial(m_ctx, *m_ui, *row, refund); });
    restoreMode();
    m_ctx.session().vNPED = 0;
    Filtrar(QStringLiteral("Rotina"));
    locate(row->nped);
}

}  // namespace zc::orders
