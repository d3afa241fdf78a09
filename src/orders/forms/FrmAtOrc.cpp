/*
 * Shows the result and then the follow-up of a quote or order. QuoteFollowUp (m_f) holds the
 * header, items and totals and does the database work, while the dialog displays them and passes
 * on each action. In result entry the user marks items and Gravar records the result, which can
 * reserve and switch the screen to follow-up. In follow-up the items are filtered by view and can
 * be marked not served, reserved again, invoiced through TFrmPed or sent by e-mail. The separation
 * flag changes the columns, views, printing and invoicing rules. After each action the code
 * reloads or recalculates m_f, then calls refreshGrid and MostraTotais. done() saves the memo and
 * closes m_f once.
 */
#include "orders/forms/FrmAtOrc.h"
#include "core/SingleValueLookups.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/ServerClock.h"
#include "core/WebOrderRoutines.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "orders/OrderEngine.h"
#include "orders/StoredOrderLoader.h"
#include "orders/SystemRow.h"
#include "orders/forms/FrmEmail.h"
#include "orders/forms/FrmFreteOrc.h"
#include "orders/forms/FrmNaoAtend.h"
#include "orders/forms/FrmPed.h"
#include "orders/forms/FrmSinal.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zc::orders {

namespace {

const QString kAtOrcAtencao = QStringLiteral("Atenção");
const QString kAtOrcUnbuilt = QStringLiteral("Rotina não disponível nesta instalação");

// Trims each part, drops blank ones and joins the rest with single spaces, so {" Rua A ", "",
// "12"} gives "Rua A 12".
QString atOrcJoined(const QStringList& parts) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty()) kept << p.trimmed();
    return kept.join(QLatin1Char(' '));
}

// The caption is read as UTF-8 because captions such as "Título" carry accents.
report::ReportColumn atOrcColumn(const char* field, const char* caption, double width) {
    report::ReportColumn c;
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    return c;
}

// autoDefault is off so that Enter never presses one of these buttons as the dialog default.
QPushButton* atOrcButton(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// separation is set before buildLayout, which reads it for the qtbaixa caption, the view list, the
// Separar total and which print slot to connect. FormShow then fills the screen.
TFrmAtOrc::TFrmAtOrc(core::AppContext& ctx, int nped, QWidget* parent, bool separation)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<core::WidgetInteraction>(this)),
      m_f(std::make_unique<QuoteFollowUp>(ctx, nped)) {
    m_f->separation = separation;
    setObjectName(separation ? QStringLiteral("FrmAtOrc2") : QStringLiteral("FrmAtOrc"));
    setWindowTitle(QStringLiteral("Resultado de Orçamento/Licitação"));
    setToolTip(QStringLiteral("Acompanhamento de Orçamento/Pedido"));
    buildLayout();
    FormShow();
}

// Removing the filter means events reaching Memo1 during teardown no longer go to eventFilter and
// Memo1Exit.
TFrmAtOrc::~TFrmAtOrc() { Memo1->removeEventFilter(this); }

void TFrmAtOrc::buildLayout() {
    auto* head = new QGridLayout;
    auto lbl = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    NomeCliente = lbl("NomeCliente");
    EndCliente = lbl("EndCliente");
    Contato = lbl("Contato");
    NOrc = lbl("NOrc");
    LblDtAutoriza = lbl("LblDtAutoriza");
    TitEntrega = lbl("TitEntrega");
    TitEntrega->setText(QStringLiteral("Entrega:"));
    LblEndEntrega = lbl("LblEndEntrega");
    nKebrun = lbl("nKebrun");
    TitSinal = lbl("TitSinal");
    TitSinal->setText(QStringLiteral("Sinal:"));
    LblSinal = lbl("LblSinal");
    TitFpg = lbl("TitFpg");
    TitFpg->setText(QStringLiteral("Forma Pgto:"));
    LblFpg = lbl("LblFpg");
    // The down-payment and Kebrun labels start hidden. FormShow or BtnGravarClick shows them only
    // when there is a value to show.
    for (QLabel* l : {TitSinal, LblSinal, TitFpg, LblFpg, nKebrun}) l->hide();
    head->addWidget(NomeCliente, 0, 0, 1, 3);
    head->addWidget(NOrc, 0, 3);
    head->addWidget(EndCliente, 1, 0, 1, 3);
    head->addWidget(LblDtAutoriza, 1, 3);
    head->addWidget(Contato, 2, 0, 1, 3);
    head->addWidget(nKebrun, 2, 3);
    head->addWidget(TitEntrega, 3, 0);
    head->addWidget(LblEndEntrega, 3, 1, 1, 3);
    head->addWidget(TitSinal, 4, 0);
    head->addWidget(LblSinal, 4, 1);
    head->addWidget(TitFpg, 4, 2);
    head->addWidget(LblFpg, 4, 3);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaximumHeight(70);
    // The filter catches Memo1 losing focus, which is when Memo1Exit saves the observation.
    Memo1->installEventFilter(this);

    DBGrid1 = new core::QueryGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSearchVisible(false);
    // Later code hides columns by position: 5 is qtbaixa, 8 is marca and 9 is qtsep. Keep those
    // indices in step with this list.
    std::vector<report::ReportColumn> cols{atOrcColumn("nbook", "#Livro", 55),    atOrcColumn("shortn", "Editora", 60),
                                           atOrcColumn("descricao", "Título", 0), atOrcColumn("prunit", "Pr Unit", 70),
                                           atOrcColumn("qtde", "Qtde", 40),      atOrcColumn("qtbaixa", m_f->separation ? "Vend" : "Fat", 32),
                                           atOrcColumn("qtdisp", "Disp", 40),    atOrcColumn("bx", "St", 25),
                                           atOrcColumn("marca", "Marca", 40),    atOrcColumn("qtsep", "Sep", 32)};
    cols[3].money();
    for (int i : {4, 5, 6, 9}) cols[size_t(i)].integer();
    cols[7].center();
    cols[8].center();
    DBGrid1->setColumns(cols);
    connect(DBGrid1, &core::QueryGrid::activated, this, [this](int) { DBGrid1DblClick(); });

    auto* totals = new QGridLayout;
    // Each total puts its caption on row 0 and its value label on row 1 of the given column.
    auto pair = [&](const char* caption, const char* name, int col) {
        totals->addWidget(new QLabel(QString::fromUtf8(caption), this), 0, col);
        QLabel* l = lbl(name);
        totals->addWidget(l, 1, col);
        return l;
    };
    Res = pair("Res/Ped", "Res", 0);
    Separar = pair("Separar:", "Separar", 1);
    Faturar = pair("A faturar", "Faturar", 2);
    Vendido = pair("Faturado", "Vendido", 3);
    Nat = pair("Não Atend", "Nat", 4);
    Frete = pair("Frete", "Frete", 5);
    Qtde = pair("Qtde", "Qtde", 6);
    Total = pair("Total", "Total", 7);
    Lblvis = new QLabel(QStringLiteral("Visualizar:"), this);
    Lblvis->setObjectName(QStringLiteral("Lblvis"));
    VisAtOrc = new QComboBox(this);
    VisAtOrc->setObjectName(QStringLiteral("VisAtOrc"));
    VisAtOrc->addItems({QStringLiteral("Todos"), QStringLiteral("Res/Pedido"), QStringLiteral("A faturar"), QStringLiteral("Faturado"),
                        QStringLiteral("Não Atendido")});
    // Separation adds Separar at index 2, so the same combo index maps to SeparationView here and
    // to FollowUpView otherwise. The blocker keeps currentIndexChanged quiet while the list is
    // replaced.
    if (m_f->separation) {
        const QSignalBlocker block(VisAtOrc);
        VisAtOrc->clear();
        VisAtOrc->addItems({QStringLiteral("Todos"), QStringLiteral("Res/Ped"), QStringLiteral("Separar"), QStringLiteral("A faturar"),
                            QStringLiteral("Faturado"), QStringLiteral("Não Atend")});
    } else {
        Separar->hide();
    }
    totals->addWidget(Lblvis, 0, 8);
    totals->addWidget(VisAtOrc, 1, 8);
    connect(VisAtOrc, &QComboBox::currentIndexChanged, this, [this](int) { VisAtOrcClick(); });

    auto* bar = new QHBoxLayout;
    BtnMTodos = atOrcButton(this, "BtnMTodos", QStringLiteral("&Marca todos"), QStringLiteral("Marca/desmarca todos os ítens"));
    BtnGravar = atOrcButton(this, "BtnGravar", QStringLiteral("&Gravar"), QStringLiteral("Gravar o resultado do orçamento"));
    BtnNat = atOrcButton(this, "BtnNat", QStringLiteral("&Não Atend"), QStringLiteral("Baixa o produto como Não Atendido"));
    BtnFrete = atOrcButton(this, "BtnFrete", QStringLiteral("&Frete"), QStringLiteral("Inclui Frete no Orçamento"));
    BtnFuraFila = atOrcButton(this, "BtnFuraFila", QStringLiteral("&Furar Fila"),
                         QStringLiteral("Recalcula o estoque disponível para faturamento, ignorando a fila."));
    BtnFat = atOrcButton(this, "BtnFat", QStringLiteral("&Faturar"), QStringLiteral("Fatura itens em estoque"));
    BtnImp = atOrcButton(this, "BtnImp", QStringLiteral("&Imprimir"), QStringLiteral("Imprime posição atual do orçamento"));
    BtnEmail = atOrcButton(this, "BtnEmail", QStringLiteral("&Email"), QStringLiteral("Envia Email"));
    BtnCF = atOrcButton(this, "BtnCF", QStringLiteral("&Cliente"), QStringLiteral("Cadastro do cliente e endereço de entrega"));
    BtnFichaLv = atOrcButton(this, "BtnFichaLv", QStringLiteral("F&icha"), QStringLiteral("Histórico do produto"));
    BtnSair = atOrcButton(this, "BtnSair", QStringLiteral("&Sair"), QString());
    for (QPushButton* b : {BtnMTodos, BtnGravar, BtnNat, BtnFrete, BtnFuraFila, BtnFat, BtnImp, BtnEmail, BtnCF, BtnFichaLv, BtnSair})
        bar->addWidget(b);
    // The customer register and the product history are other screens'.
    for (QPushButton* b : {BtnCF, BtnFichaLv}) {
        b->setEnabled(false);
        b->setToolTip(b->toolTip() + QStringLiteral(" (") + kAtOrcUnbuilt + QLatin1Char(')'));
    }

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(head);
    lay->addWidget(Memo1);
    lay->addWidget(DBGrid1, 1);
    lay->addLayout(totals);
    lay->addLayout(bar);
    resize(900, 600);

    connect(BtnMTodos, &QPushButton::clicked, this, &TFrmAtOrc::BtnMTodosClick);
    connect(BtnGravar, &QPushButton::clicked, this, &TFrmAtOrc::BtnGravarClick);
    connect(BtnNat, &QPushButton::clicked, this, &TFrmAtOrc::BtnNatClick);
    connect(BtnFrete, &QPushButton::clicked, this, &TFrmAtOrc::BtnFreteClick);
    connect(BtnFuraFila, &QPushButton::clicked, this, &TFrmAtOrc::BtnFuraFilaClick);
    connect(BtnFat, &QPushButton::clicked, this, &TFrmAtOrc::BtnFatClick);
    connect(BtnEmail, &QPushButton::clicked, this, &TFrmAtOrc::BtnEmailClick);
    // The print slot is chosen once, by mode, and is not reconnected later.
    if (m_f->separation) connect(BtnImp, &QPushButton::clicked, this, &TFrmAtOrc::BtnImpSeparationClick);
    else connect(BtnImp, &QPushButton::clicked, this, &TFrmAtOrc::BtnImpClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
}

// Only "vcli" and "admin" are checked against the user's rights. Any other name returns false
// without a query.
bool TFrmAtOrc::hasRight(const QString& column) const {
    if (column != QLatin1String("vcli") && column != QLatin1String("admin")) return false;
    return core::UserHasRight(m_ctx.db(), m_ctx.session().vUsuario, column);
}

// Runs the action and turns any std::exception into a critical message, returning false. Other
// exception types are not caught here.
bool TFrmAtOrc::guarded(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Critical, kAtOrcAtencao, QString::fromUtf8(e.what()));
        return false;
    }
}

void TFrmAtOrc::FormShow() {
    QuoteFollowUp& f = *m_f;
    const FollowUpHeader& h = f.header();
    db::Connection& db = m_ctx.db();
    // Delivery: the student of the order, else its delivery address.
    if (h.aluno > 0) {
        db::Query a(db, QStringLiteral("SELECT a.nome, a.classe, cf.nome AS escola FROM alunos a LEFT JOIN cliforn cf "
                                       "ON cf.codigo = a.escola AND cf.tipo = 'C' WHERE a.codigo = :a AND a.cliforn = :c"));
        // A failing student lookup is ignored. The caption stays "Entrega:" and the address stays
        // empty.
        try {
            a.bind({{QStringLiteral(":a"), h.aluno}, {QStringLiteral(":c"), h.cliforn}}).exec();
            if (a.next()) {
                TitEntrega->setText(QStringLiteral("Aluno:"));
                QString t = a.str(QStringLiteral("nome")).trimmed();
                // Student, school and class are joined with " / ", skipping blank parts, as in
                // "Ana / Escola X / 3A".
                if (!a.str(QStringLiteral("escola")).trimmed().isEmpty()) t += QStringLiteral(" / ") + a.str(QStringLiteral("escola")).trimmed();
                if (!a.str(QStringLiteral("classe")).trimmed().isEmpty()) t += QStringLiteral(" / ") + a.str(QStringLiteral("classe")).trimmed();
                LblEndEntrega->setText(t);
            }
        } catch (const std::exception&) {
        }
    } else if (h.entrega > 0) {
        db::Query e(db, QStringLiteral("SELECT ende, nume, comple, bairroe, cepe, cide, ufe FROM entrega WHERE nreg = :r"));
        e.bind(QStringLiteral(":r"), h.entrega).exec();
        if (e.next())
            LblEndEntrega->setText(atOrcJoined({e.str("ende"), e.str("nume"), e.str("comple"), e.str("bairroe"), e.str("cepe"),
                                           e.str("cide"), e.str("ufe")}));
    }
    db::Query c(db, QStringLiteral("SELECT * FROM cliforn WHERE codigo = :c AND tipo = 'C'"));
    c.bind(QStringLiteral(":c"), h.cliforn).exec();
    if (c.next()) {
        NomeCliente->setText(QStringLiteral("Cliente: ") + atOrcJoined({h.cliforn, c.str("nome")}));
        EndCliente->setText(QStringLiteral("Endereço: ") + atOrcJoined({c.str("endereco"), c.str("num"), c.str("complemento"), c.str("bairro"),
                                                                    c.str("cep"), c.str("cidade"), c.str("estado")}));
        Contato->setText(QStringLiteral("Contato: ") + atOrcJoined({c.str("contato"), c.str("telres"), c.str("telcom")}));
    }
    NOrc->setText(QStringLiteral("Orçamento: ") + QString::number(h.nped) + QLatin1Char(' ') + h.dtped.toString(QStringLiteral("dd/MM/yyyy")));
    // The Kebrun number shows only when the order has an institution and narq is positive.
    if (!h.instituicao.isEmpty() && h.narq > 0) {
        nKebrun->setText(QStringLiteral("#Kebrun: ") + QString::number(h.narq));
        nKebrun->show();
    }
    Memo1->setPlainText(h.obs);
    if (f.followUp()) {
        // The down payment the customer made for the order.
        if (!h.fpg.isEmpty()) {
            // A site total that is zero or less leaves vSinal as an empty Money.
            const double paid = core::SitePaymentTotal(m_ctx, h.nsite, h.nped, h.ndocto, h.dtped, h.fpg, h.cliforn);
            f.vSinal = paid > 0 ? Money::fromDouble(paid) : Money();
            // A web-shop order with an authorization takes the whole order value as its down
            // payment, overriding the site total.
            if (h.webShop() && !h.autoriza.isEmpty()) f.vSinal = h.vlped;
            if (f.vSinal > Money()) {
                LblSinal->setText(f.vSinal.toDisplay());
                LblFpg->setText(QString::number(f.vParc) + QLatin1Char(' ') + f.vFPG);
                for (QLabel* l : {TitSinal, LblSinal, TitFpg, LblFpg}) l->show();
            }
        }
        enterFollowUp();
        setWindowTitle(QStringLiteral("Acompanhamento de Pedido de Cliente"));
        // This runs after enterFollowUp, which enabled BtnNat. Here it narrows that to orders
        // whose env is "P".
        BtnNat->setEnabled(h.env == QLatin1String("P"));
    } else {
        // In result entry the follow-up controls are hidden or disabled. Only marking, recording,
        // freight and e-mail stay available.
        BtnFuraFila->hide();
        BtnFat->setEnabled(false);
        BtnNat->setEnabled(false);
        BtnImp->setEnabled(false);
        VisAtOrc->setEnabled(false);
        Lblvis->setEnabled(false);
    }
    MostraPedido();
    const QDateTime dt = h.dtautoriza;
    // Invalid dates and dates in 1900 or earlier count as missing and leave the label empty.
    LblDtAutoriza->setText(dt.isValid() && dt.date().year() > 1900
                               ? QStringLiteral("Dt Pedido: ") + dt.toString(QStringLiteral("dd/MM/yyyy hh:mm"))
                               : QString());
}

// Switches the controls from result entry to follow-up. It is used both when the order is already
// in follow-up and right after a reserving Gravar.
void TFrmAtOrc::enterFollowUp() {
    BtnMTodos->setEnabled(false);
    BtnMTodos->hide();
    BtnFuraFila->setVisible(!m_f->separation);
    // Furar Fila is offered only outside separation and works only with the admin right.
    BtnFuraFila->setEnabled(hasRight(QStringLiteral("admin")));
    BtnGravar->hide();
    BtnNat->setEnabled(true);
    BtnImp->setEnabled(true);
    VisAtOrc->setEnabled(true);
    Lblvis->setEnabled(true);
}

void TFrmAtOrc::MostraPedido() {
    // A failed load is reported, and the screen is still refreshed from whatever m_f holds.
    guarded([this] { m_f->load(); });
    if (!m_f->followUp()) BtnGravar->setEnabled(m_f->totals().MarkedQty > 0);
    else ConfiguraTelaPedido();
    VisAtOrcClick();
    MostraTotais();
}

void TFrmAtOrc::ConfiguraTelaPedido() {
    // A trimmed ordemped of "T" sorts items by title and "A" by author, and stable_sort keeps the
    // load order for ties. Any other value keeps the load order. The sort moves items, so the grid
    // must be rebuilt afterwards because m_shown holds item positions. Both callers do this
    // through VisAtOrcClick.
    const QString order = m_ctx.db()
                              .scalar(QStringLiteral("SELECT ordemped FROM empresa WHERE filial = :f"),
                                      {{QStringLiteral(":f"), m_ctx.session().vFilial}})
                              .toString()
                              .trimmed();
    auto& items = m_f->items();
    if (order == QLatin1String("T") || order == QLatin1String("A"))
        std::stable_sort(items.begin(), items.end(), [&order](const FollowUpItem& a, const FollowUpItem& b) {
            return order == QLatin1String("T") ? a.title < b.title : a.author < b.author;
        });
    DBGrid1->view()->setColumnHidden(5, false);
    DBGrid1->view()->setColumnHidden(8, true);
    // Faturar needs at least one unit to invoice, the vcli right and conferredForInvoice; all
    // three must hold.
    BtnFat->setEnabled(m_f->totals().ToInvoiceQty >= 1 && hasRight(QStringLiteral("vcli")) && m_f->conferredForInvoice());
}

void TFrmAtOrc::MostraTotais() {
    const FollowUpTotals& t = m_f->totals();
    // Shows the quantity, four spaces, then the value, such as 3 followed by the value's display
    // text.
    auto qv = [](int q, Money v) { return QString::number(q) + QStringLiteral("    ") + v.toDisplay(); };
    // Brazilian grouping, so 1234 is shown as "1.234".
    Qtde->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(t.MarkedQty));
    Total->setText(t.MarkedValue.toDisplay());
    Res->setText(qv(t.ReservedQty, t.ReservedValue));
    Separar->setText(qv(t.ToSeparateQty, t.ToSeparateValue));
    Faturar->setText(qv(t.ToInvoiceQty, t.ToInvoiceValue));
    Vendido->setText(qv(t.InvoicedQty, t.InvoicedValue));
    Nat->setText(qv(t.NotServedQty, t.NotServedValue));
    Frete->setText(m_f->vFrete.toDisplay());
    // Freight can be edited only in follow-up, for orders not from the web shop and with nothing
    // invoiced yet.
    BtnFrete->setEnabled(!m_f->header().webShop() && t.InvoicedQty == 0 && m_f->followUp());
}

void TFrmAtOrc::refreshGrid() {
    // m_shown maps each grid row to an item index, and the selection follows the item. With items
    // 0 to 4 and shown {1, 3, 4}, a kept item 3 is put back on row 1. If the kept item is now
    // hidden, row 0 is selected.
    const int keep = currentIndex();
    report::RowSet rows({QStringLiteral("nbook"), QStringLiteral("shortn"), QStringLiteral("descricao"), QStringLiteral("prunit"),
                         QStringLiteral("qtde"), QStringLiteral("qtbaixa"), QStringLiteral("qtdisp"), QStringLiteral("bx"),
                         QStringLiteral("marca"), QStringLiteral("qtsep")});
    m_shown.clear();
    const auto& items = m_f->items();
    for (size_t i = 0; i < items.size(); ++i) {
        const FollowUpItem& it = items[i];
        if (!it.inView) continue;
        m_shown.push_back(int(i));
        rows.addRow(QVector<QVariant>{it.nbook, it.shortn, it.descricao, it.prunit.toDouble(), it.qtde, it.qtbaixa, it.qtdisp, it.baixa,
                                      it.env ? QStringLiteral("✓") : QString(), it.qtsep});
    }
    DBGrid1->setRows(std::move(rows));
    // Follow-up shows qtbaixa and hides the marca column, result entry does the opposite, and
    // qtsep shows only in separation.
    DBGrid1->view()->setColumnHidden(5, !m_f->followUp());
    DBGrid1->view()->setColumnHidden(8, m_f->followUp());
    DBGrid1->view()->setColumnHidden(9, !m_f->separation);
    int pos = 0;
    for (size_t r = 0; r < m_shown.size(); ++r)
        if (m_shown[r] == keep) pos = int(r);
    if (!m_shown.empty()) DBGrid1->setCurrentRow(pos);
}

int TFrmAtOrc::currentIndex() const {
    const int r = DBGrid1->currentRow();
    // Returns -1 when no row is current or the row is outside m_shown.
    return r >= 0 && size_t(r) < m_shown.size() ? m_shown[size_t(r)] : -1;
}

void TFrmAtOrc::VisAtOrcClick() {
    // In result entry every item shows; once an order, the accepted ones, by view.
    if (!m_f->followUp()) {
        for (FollowUpItem& it : m_f->items()) it.inView = true;
    } else if (m_f->separation) {
        // currentIndex is -1 on an empty combo, and max keeps that at view 0.
        m_f->applySeparationView(SeparationView(std::max(0, VisAtOrc->currentIndex())));
    } else {
        m_f->applyView(FollowUpView(std::max(0, VisAtOrc->currentIndex())));
    }
    refreshGrid();
}

void TFrmAtOrc::DBGrid1DblClick() {
    // Marking applies only in result entry while BtnMTodos is enabled. toggleMark refuses reserved
    // or invoiced items.
    if (!BtnMTodos->isEnabled() || m_f->followUp()) return;
    const int i = currentIndex();
    if (i < 0) return;
    if (!m_f->toggleMark(i)) {
        core::showMessage(this, core::MsgIcon::Warning, kAtOrcAtencao, QStringLiteral("Ítens Reservados/Faturados não podem ser desmarcados"));
        return;
    }
    refreshGrid();
    MostraTotais();
    BtnGravar->setEnabled(m_f->totals().MarkedQty > 0);
}

void TFrmAtOrc::BtnMTodosClick() {
    if (m_f->items().empty()) return;
    const bool marking = BtnMTodos->text() == QLatin1String("&Marca todos");
    m_f->markAll(marking);
    BtnMTodos->setText(marking ? QStringLiteral("Des&marca") : QStringLiteral("&Marca todos"));
    refreshGrid();
    MostraTotais();
    BtnGravar->setEnabled(m_f->totals().MarkedQty > 0);
}

void TFrmAtOrc::BtnGravarClick() {
    QuoteFollowUp& f = *m_f;
    if (f.totals().MarkedQty == 0) return;
    // The picking follow-up records a No too, as a quote sent to the customer, without reserving.
    const bool reserve =
        core::askYesNo(this, kAtOrcAtencao, QStringLiteral("Considerar este orçamento pedido e fazer reserva/pedido ao fornecedor?"));
    // Outside separation, answering No records nothing. In separation a No still goes on to
    // record, with reserve false.
    if (!reserve && !f.separation) return;
    const FollowUpHeader& h = f.header();
    db::Connection& db = m_ctx.db();
    // Reads a flag column of the session branch's empresa row. The column names come only from the
    // literals in this method.
    auto flag = [&](const char* col) {
        return db::Query::toFlag(db.scalar(QStringLiteral("SELECT %1 FROM empresa WHERE filial = :f").arg(QLatin1String(col)),
                                           {{QStringLiteral(":f"), m_ctx.session().vFilial}}));
    };
    QuoteResult r;
    r.reserve = reserve;
    // Outside the web shop with pedirsinal set, the down payment is asked for the marked value
    // less the not-served value, and cancelling aborts. In the web shop with autobrig, an
    // authorization is asked and cut to 16 characters, and a blank answer aborts.
    if (!h.webShop()) {
        if (flag("pedirsinal")) {
            const auto paid = SinalOrc(m_ctx, this, h.cliforn, h.vendedor, h.nome, QString::number(h.nped),
                                       f.totals().MarkedValue - f.totals().NotServedValue);
            if (!paid) return;
            r.fpg = paid->fpg;
            r.parc = paid->parc;
            r.sinal = paid->valor;
            r.payments = paid->payments;
        }
    } else if (flag("autobrig")) {
        bool ok = false;
        const QString typed = QInputDialog::getText(this, QStringLiteral("Confirmação de Pagamento"), QStringLiteral("Autorização/Boleto:"),
                                                    QLineEdit::Normal, f.vAutoriza, &ok)
                                  .trimmed();
        if (!ok || typed.isEmpty()) return;
        r.autoriza = typed.left(16);
    }
    if (!guarded([&] { f.record(r, *m_ui); })) return;
    // A non-reserving record, which only separation reaches, just refreshes the view and stays in
    // result entry.
    if (!reserve) {
        VisAtOrcClick();
        return;
    }
    BtnGravar->setEnabled(false);
    // With gravar_sair_atorc set and not in separation, the dialog closes. done() then saves the
    // memo and closes m_f.
    if (!f.separation && flag("gravar_sair_atorc")) {
        close();
        return;
    }
    enterFollowUp();
    setWindowTitle(QStringLiteral("Acompanhamento de Orçamento/Licitação"));
    guarded([&] { f.calculate(true); });
    // Freight and accessories are added after calculate, so the marked total on screen includes
    // them.
    f.totals().MarkedValue += f.vFrete + f.vAcess;
    ConfiguraTelaPedido();
    MostraTotais();
    if (!f.vFPG.isEmpty()) {
        LblSinal->setText(f.vSinal.toDisplay());
        LblFpg->setText(QString::number(f.vParc) + QLatin1Char(' ') + f.vFPG);
        for (QLabel* l : {TitSinal, LblSinal, TitFpg, LblFpg}) l->show();
    }
    // setCurrentIndex emits a change only when the index differs, so VisAtOrcClick is called
    // directly to make sure the grid is refreshed.
    VisAtOrc->setCurrentIndex(0);
    VisAtOrcClick();
}

void TFrmAtOrc::BtnNatClick() {
    QuoteFollowUp& f = *m_f;
    const int i = currentIndex();
    if (i < 0) return;
    // A copy is kept so that nbook and qtsep still hold their earlier values after notServed
    // changes the items.
    const FollowUpItem it = f.items()[size_t(i)];
    // An item already not served or invoiced is offered a new reservation. Any other item goes to
    // the not-served dialog.
    if (it.notServed() || it.baixa == ItemState::Invoiced) {
        const QString refusal = f.newReservationRefusal(i);
        if (!refusal.isEmpty()) {
            core::showMessage(this, core::MsgIcon::Critical, kAtOrcAtencao, refusal);
            return;
        }
        if (!core::askYesNo(this, kAtOrcAtencao, QStringLiteral("Fazer nova reserva deste ítem?"))) return;
        guarded([&] { f.newReservation(i); });
    } else {
        if (f.separation) {
            const QString refusal = f.separatedRefusal(i);
            if (!refusal.isEmpty()) {
                core::showMessage(this, core::MsgIcon::Critical, kAtOrcAtencao, refusal);
                return;
            }
            if (it.qtsep > 0 &&
                !core::askYesNo(this, kAtOrcAtencao, QStringLiteral("Item com separação parcial. Deseja cancelar a qtde não separada?")))
                return;
        }
        TFrmNaoAtend d(m_ctx, this);
        if (f.ediChannel()) d.UsarStatusEdi();
        if (d.exec() != QDialog::Accepted) return;
        NotServedChoice c;
        // A reason of 1 records SoldOut, and any other reason records Cancelled.
        c.reason = d.motivo() == 1 ? ItemState::SoldOut : ItemState::Cancelled;
        if (f.ediChannel()) {
            c.ediStatus = d.StatusNAtd->currentIndex();
            c.ediStatusText = d.statusEdi();
        }
        if (!guarded([&] { f.notServed(i, c); })) return;
        // The EDI status is only appended to the memo text. It is written to ctrped when the memo
        // loses focus or the dialog closes.
        if (f.ediChannel()) Memo1->appendPlainText(it.nbook + QStringLiteral(" - ") + c.ediStatusText);
    }
    MostraPedido();
}

void TFrmAtOrc::BtnFreteClick() {
    QuoteFollowUp& f = *m_f;
    TFrmFreteOrc d(m_ctx, this);
    d.setValues(f.header().transp, f.vFrete);
    if (d.exec() != QDialog::Accepted) return;
    guarded([&] { f.setFreight(d.transp(), d.frete()); });
    MostraTotais();
}

void TFrmAtOrc::BtnFuraFilaClick() {
    // Lines are separated with \r in this message.
    const QString q = QStringLiteral(
        "Ao utilizar esta opção, o sistema irá:\r1. Excluir a fila atual, utilizada em Atendimento de Orçamentos/Site.\r"
        "2. Recalcular o saldo disponível para este orçamento, ignorando a fila\r3. Permitir o faturamento de todos os itens "
        "disponíveis.\rConfirma a operação?");
    if (!core::askYesNo(this, QStringLiteral("Ignorar Fila"), q)) return;
    // jumpQueue returns false when the queue routine is in use, and nothing changes.
    if (!m_f->jumpQueue()) {
        core::showMessage(this, core::MsgIcon::Critical, kAtOrcAtencao,
                          QStringLiteral("A rotina de Atendimento de Orçamentos está sendo utilizada. Verifique"));
        return;
    }
    MostraTotais();
    BtnFat->setEnabled(m_f->totals().ToInvoiceQty >= 1 && hasRight(QStringLiteral("vcli")) && m_f->conferredForInvoice());
    VisAtOrcClick();
}

void TFrmAtOrc::BtnFatClick() {
    QuoteFollowUp& f = *m_f;
    const FollowUpHeader& h = f.header();
    const FollowUpTotals t = f.totals();
    // Orders paid with the EX, EV or DO forms are not invoiced here. Each message names the
    // routine to use instead.
    if (f.vFPG == QLatin1String("EX")) {
        core::showMessage(this, core::MsgIcon::Warning, kAtOrcAtencao, QStringLiteral("Utilize a rotina de Exame para faturar este orçamento"));
        return;
    }
    if (f.vFPG == QLatin1String("EV")) {
        core::showMessage(this, core::MsgIcon::Warning, kAtOrcAtencao,
                          QStringLiteral("Utilize a rotina de Envio para Congresso/Evento para faturar este orçamento"));
        return;
    }
    if (f.vFPG == QLatin1String("DO")) {
        core::showMessage(this, core::MsgIcon::Warning, kAtOrcAtencao, QStringLiteral("Utilize a rotina de Doação para faturar este orçamento"));
        return;
    }
    core::Session& s = m_ctx.session();
    // The session is switched to a customer sale for TFrmPed and put back after it closes. vNPED
    // is then set to this order's number, not to its earlier value.
    const QString oldOp = s.Op, oldES = s.vES, oldTipoCF = s.vTipoCF;
    s.vNPED = 0;
    s.Op = QStringLiteral("Venda");
    s.vES = QStringLiteral("S");
    s.vTipoCF = QStringLiteral("CL");
    bool sold = false;
    int qtde = 0, nf = 0;
    QString serie, tpnf;
    // guarded catches std::exception, so the session restore below still runs when the sale
    // throws.
    guarded([&] {
        TFrmPed form(m_ctx, this);
        if (wireCounter) wireCounter(form);
        form.vDtEmissao = m_ctx.clock().pegaData();
        form.vCF = h.cliforn;
        form.vNSite = h.nsite;
        OrderEngine& engine = form.engine();
        // Returning early from the lambda leaves sold false, so the dialog stays open with the
        // view reset.
        if (!CopyOrderHeader(engine, QStringLiteral("2"), QStringLiteral("CTRPED"), h.nped, QStringLiteral("AtOrc"), m_ui.get())) return;
        if (!form.SelecionaCli(QStringLiteral("CHECAR"))) return;
        // Separation: a product whose sale price rose since the quote is invoiced at the new price,
        // keeping the item's discount, unless the installation or the order keeps the quoted prices.
        QString repriced;
        // Prices stay as quoted when BaseObs starts with "5", the order is from the web shop, it
        // has an institution, or the engine header has TRAVAPR set.
        const bool keepPrices = BaseObs(m_ctx.db()).left(1) == QLatin1String("5") || h.webShop() || !h.instituicao.trimmed().isEmpty() ||
                                engine.header().TRAVAPR;
        auto separationReprice = [&](const FollowUpItem& it, AuxPed& l) {
            if (keepPrices) return false;
            const Money sellpr = Money::fromVariant(m_ctx.db().scalar(QStringLiteral("SELECT sellpr FROM livros WHERE nbook = :b"),
                                                                      {{QStringLiteral(":b"), it.nbook}}));
            // Repricing needs the current sell price to exceed the quoted list price by more than
            // 0.01 and a non-zero list price, which is also the divisor. With list 100, unit 80
            // and sell price 120, PRUNIT becomes 96 and PRLISTA becomes 120, keeping the 0.8
            // proportion.
            if (!(sellpr - it.prlista > Money::fromDouble(0.01)) || it.prlista.isZero()) return false;
            l.PRUNIT = Money::fromDouble(sellpr.toDouble() * (it.prunit.toDouble() / it.prlista.toDouble()));
            l.PRLISTA = sellpr;
            l.DESCONTO = (l.PRLISTA - l.PRUNIT).ratio(l.PRLISTA) * 100.0;
            return true;
        };
        for (const FollowUpItem& it : f.items()) {
            // Separation invoices marked items with a separated quantity. Otherwise a marked item
            // is skipped when it is invoiced, not served or has nothing available.
            if (f.separation ? (!it.env || it.qtsep <= 0)
                             : (!it.env || it.baixa == ItemState::Invoiced || it.notServed() || it.qtdisp <= 0))
                continue;
            AuxPed l;
            l.NBOOK = it.nbook;
            l.OPANT = QStringLiteral("O");
            l.NREGANT = it.nreg;
            l.PRCUSTO = it.prcusto;
            l.PRLISTA = it.prlista;
            l.PRUNIT = it.prunit;
            l.DESCONTO = it.desconto;
            // Outside separation the smaller of available and out() is invoiced. With qtdisp 5 and
            // out() 3, that is 3.
            l.QTDE = f.separation ? it.qtsep : std::min(it.qtdisp, it.out());
            if (f.separation && separationReprice(it, l)) repriced += it.nbook + QStringLiteral("  ");
            l.VALOR = OrderEngine::lineValue(l.PRUNIT, l.QTDE);
            l.FILIAL = it.filial.isEmpty() ? s.vFilial : it.filial;
            l.DI = it.di;
            l.ST = QStringLiteral("I");
            l.TPPROD = it.tpprod;
            l.TITULO = it.descricao;
            l.ISBN = it.isbn1;
            l.SHORTN = it.shortn;
            engine.AddItem(l);
        }
        if (!repriced.isEmpty())
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Produtos com alteração de preço:\r") + repriced);
        // Payment data is passed on unless something is already invoiced, the order is not from
        // the web shop, and there is no down payment.
        if (!(t.InvoicedQty != 0 && !h.webShop() && f.vSinal <= Money())) {
            if (!f.vFPG.isEmpty()) form.vFPG = f.vFPG;
            if (f.vParc > 0) form.vParc = f.vParc;
            Money before = t.InvoicedValue;
            bool numeric = false;
            // When ndocto is numeric, the earlier invoiced value is summed over every order with
            // that ndocto for this customer. Otherwise it is this order's invoiced value.
            h.ndocto.trimmed().toLongLong(&numeric);
            if (numeric)
                before = Money::fromVariant(m_ctx.db().scalar(
                    QStringLiteral("SELECT SUM(vlvenda) FROM orc WHERE nped IN (SELECT nped FROM ctrped WHERE ndocto = :d AND cliforn = :c) "
                                   "AND baixa = 'F'"),
                    {{QStringLiteral(":d"), h.ndocto}, {QStringLiteral(":c"), h.cliforn}}));
            Money sinal = f.vSinal;
            // After earlier invoices, the down payment left is vSinal less (before + freight +
            // accessories), rounded to cents. 500 less (300 + 20 + 0) leaves 180. On a first
            // invoice the freight and costs go to the engine instead.
            if (t.InvoicedQty != 0) {
                sinal = f.vSinal - (before + f.vFrete + f.vAcess).rounded(2);
            } else {
                engine.SetOrderFreightAndCosts(f.vAcess, f.vFrete);
            }
            // Only a positive remainder is passed to the sale form.
            if (sinal > Money()) form.vSinal = sinal;
            form.ChecaAutorizado(t.ToInvoiceValue + before + f.vFrete + f.vAcess, f.vSinal);
        }
        form.exec();
        // Only a sale that was saved counts as invoiced.
        sold = form.savedOnClose();
        // The header values are copied out while the form still exists, because it is destroyed
        // when the lambda ends.
        if (sold) {
            qtde = engine.header().QTDE;
            nf = engine.header().NF;
            serie = engine.header().SERIE;
            tpnf = engine.header().TPNF;
        }
    });
    s.Op = oldOp;
    s.vES = oldES;
    s.vTipoCF = oldTipoCF;
    s.vNPED = h.nped;
    if (sold) {
        FollowUpTotals& tt = f.totals();
        tt.InvoicedNow = true;
        tt.InvoicedQty += qtde;
        tt.LastInvoiceNumber = nf;
        tt.LastInvoiceSeries = serie;
        tt.LastInvoiceType = tpnf;
        close();
        return;
    }
    VisAtOrc->setCurrentIndex(0);
    VisAtOrcClick();
}

void TFrmAtOrc::BtnEmailClick() {
    // E-mail needs the mailAccount callback. A callback that throws is reported and nothing is
    // sent.
    if (!mailAccount) {
        core::showMessage(this, core::MsgIcon::Warning, kAtOrcAtencao, QStringLiteral("Envio de e-mail não configurado"));
        return;
    }
    net::MailAccount account;
    if (!guarded([&] { account = mailAccount(); })) return;
    const FollowUpHeader& h = m_f->header();
    // The view index picks the subject suffix from the list that matches the mode. An index past
    // the end gives an empty suffix.
    const int view = std::max(0, VisAtOrc->currentIndex());
    static const QStringList plain{QString(), QStringLiteral(" - Itens Reservados/Pedidos"), QStringLiteral(" - Itens a Faturar"),
                                   QStringLiteral(" - Itens Faturados/Entregues"), QStringLiteral(" - Itens Não Atendidos")};
    static const QStringList separated{QString(), QStringLiteral(" - Itens Reservados/Pedidos"), QStringLiteral(" - Itens a Separar"),
                                       QStringLiteral(" - Itens a Faturar"), QStringLiteral(" - Itens Faturados/Entregues"),
                                       QStringLiteral(" - Itens Não Atendidos")};
    const QStringList& suffixes = m_f->separation ? separated : plain;
    TFrmEmail dlg(account, this);
    dlg.vNPed = h.nped;
    dlg.LblOp->setText(h.webShop() ? QStringLiteral("Ped Site: ") : QStringLiteral("Pedido: "));
    dlg.LblDescricao->setText(QString::number(h.nped) + QStringLiteral("  ") + h.dtped.toString(QStringLiteral("dd/MM/yyyy")) +
                              suffixes.value(view));
    const QString company = m_ctx.db()
                                .scalar(QStringLiteral("SELECT nome FROM empresa WHERE filial = :f"),
                                        {{QStringLiteral(":f"), m_ctx.session().vFilial}})
                                .toString()
                                .trimmed();
    dlg.EdAssunto->setText(QStringLiteral("Pedido ") + QString::number(h.nped) + QStringLiteral(" - ") + company);
    dlg.Emailto->setText(m_ctx.db()
                             .scalar(QStringLiteral("SELECT email FROM cliforn WHERE codigo = :c AND tipo = 'C'"),
                                     {{QStringLiteral(":c"), h.cliforn}})
                             .toString()
                             .trimmed());
    QString memo = Memo1->toPlainText();
    // For a student order, the student line from the delivery label is put before the memo.
    if (h.aluno > 0 && !LblEndEntrega->text().isEmpty()) memo = QStringLiteral("Aluno: ") + LblEndEntrega->text() + QLatin1Char('\n') + memo;
    if (!m_f->vFPG.isEmpty()) memo += QLatin1Char('\n') + downPaymentLine(h.ndocto.trimmed().isEmpty());
    dlg.MemoEmail->setPlainText(memo);
    dlg.Corpo_AtPedido(m_f->separation ? m_f->separationSummary(SeparationView(view)) : m_f->summary(FollowUpView(view)));
    dlg.exec();
}

// Writes only when the text differs from the header's obs, and marks the row with dtatual and
// atualizar 'S'. The header's obs is updated only after the UPDATE succeeds, so a failed write is
// tried again at the next exit.
void TFrmAtOrc::Memo1Exit() {
    const QString text = Memo1->toPlainText();
    if (text == m_f->header().obs) return;
    guarded([&] {
        m_ctx.db().execute(QStringLiteral("UPDATE ctrped SET obs = :o, dtatual = :d, atualizar = 'S' WHERE nped = :n"),
                           {{QStringLiteral(":o"), text}, {QStringLiteral(":d"), m_ctx.clock().pegaDataHora()},
                            {QStringLiteral(":n"), m_f->header().nped}});
        m_f->header().obs = text;
    });
}

bool TFrmAtOrc::eventFilter(QObject* obj, QEvent* e) {
    // The event is passed on after saving, so Memo1 still handles losing focus normally.
    if (obj == Memo1 && e->type() == QEvent::FocusOut) Memo1Exit();
    return QDialog::eventFilter(obj, e);
}

void TFrmAtOrc::done(int r) {
    // Every way out (Sair, the window's close, Esc, the close after recording or invoicing) writes the
    // final state of the order once.
    if (!m_closed) {
        // m_closed makes repeated done() calls save and close m_f only once. The memo is saved
        // before m_f closes.
        m_closed = true;
        Memo1Exit();
        guarded([this] { m_f->close(); });
    }
    QDialog::done(r);
}

}  // namespace zc::orders
