/*
 * A search dialog for stored orders and notes, filtered by order number, note number, period, note
 * status and a customer, supplier or branch chosen with the radio group. The radio group drives
 * ODClick, which swaps the party captions and the kind code used by the picker and the name
 * lookups. BtnFiltrarClick builds the criteria, fills the grid and remembers them in m_last.
 * Viewing, printing and the listing all require that remembered search, so they do nothing until a
 * search has run. The listing reuses the grid's rows and adds totals fetched for the same
 * criteria.
 */
#include "orders/forms/FrmCNF.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "orders/forms/FrmPickParty.h"
#include "orders/forms/FrmVisPed.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zc::orders {

namespace {

// The captions for one party kind. Entries are indexed by the radio button id: 0 is customer, 1 is
// supplier, 2 is branch.
struct PartyKindText {
    const char *titulo, *botao, *todos, *dicaCodigo, *dicaBotao;
};
const PartyKindText kKinds[] = {
    {"Cliente", "&C", "Todos os clientes", "Digite o código do cliente", "Selecione o cliente"},
    {"Fornec", "&F", "Todos os fornecedores", "Digite o código do fornecedor", "Selecione o fornecedor"},
    {"Filial", "&F", "Todas as filiais", "Digite o código da filial", "Selecione a filial"},
};

// Sets the wait cursor while in scope. Because the destructor restores it, the cursor comes back
// even when the guarded call throws.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

QString upperFilter(QLineEdit* e)
{
    return e->text().toUpper();
}

}  // namespace

// Builds the widgets and wires them. It ends by calling ODClick(0) so the party row starts with
// the customer captions, and sets the period to the last seven days of the clock's date.
TFrmCNF::TFrmCNF(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FrmCNF"));
    setWindowTitle(QStringLiteral("Consulta Nota Fiscal/Pedido"));
    resize(820, 540);
    auto* root = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    root->addLayout(g);

    auto* kinds = new QHBoxLayout;
    OD = new QButtonGroup(this);
    const char* labels[] = {"Cliente", "Fornecedor", "Filial"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(labels[i]), this);
        OD->addButton(b, i);
        kinds->addWidget(b);
    }
    OD->button(0)->setChecked(true);
    g->addLayout(kinds, 0, 0, 1, 5);

    Ped = new QLineEdit(this);
    Ped->setObjectName(QStringLiteral("Ped"));
    NF = new QLineEdit(this);
    NF->setObjectName(QStringLiteral("NF"));
    // Upper-cases the text as it is typed and puts the cursor back where it was, so typing in the
    // middle of the text does not jump to the end. textEdited is not emitted by setText, so the
    // handler does not trigger itself again.
    for (QLineEdit* e : {Ped, NF})
        connect(e, &QLineEdit::textEdited, e, [e] { const int p = e->cursorPosition(); e->setText(upperFilter(e)); e->setCursorPosition(p); });
    g->addWidget(new QLabel(QStringLiteral("Pedido"), this), 1, 0);
    g->addWidget(Ped, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("NF"), this), 1, 2);
    g->addWidget(NF, 1, 3);

    TitCF = new QLabel(this);
    DBCF = new QLineEdit(this);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    DBCF->setMaxLength(8);
    BtnCF = new QPushButton(QStringLiteral("&C"), this);
    LblCF = new QLabel(this);
    g->addWidget(TitCF, 2, 0);
    g->addWidget(DBCF, 2, 1);
    g->addWidget(BtnCF, 2, 2);
    g->addWidget(LblCF, 2, 3, 1, 2);

    dtInicio = new core::DateEdit(this);
    dtFim = new core::DateEdit(this);
    g->addWidget(new QLabel(QStringLiteral("Período"), this), 3, 0);
    g->addWidget(dtInicio, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("até"), this), 3, 2);
    g->addWidget(dtFim, 3, 3);
    Status = new QComboBox(this);
    // The status is sent as the combo index, so the item order must match the meanings in the
    // tooltip.
    Status->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    Status->setToolTip(QStringLiteral("0 todas, 1 com nota fiscal, 2 sem nota fiscal"));
    g->addWidget(new QLabel(QStringLiteral("Status"), this), 3, 4);
    g->addWidget(Status, 3, 5);

    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    BtnLista = new QPushButton(QStringLiteral("Lis&tagem"), this);
    auto* actions = new QHBoxLayout;
    actions->addWidget(BtnFiltrar);
    actions->addWidget(BtnLimpar);
    actions->addWidget(BtnLista);
    actions->addStretch();
    root->addLayout(actions);

    DBGrid1 = new core::QueryGrid(this);
    DBGrid1->setSearchVisible(false);
    DBGrid1->setToolTip(QStringLiteral("Duplo clique ou tecle <ENTER> para visualizar"));
    // Copied out first so its alignment can be changed before it goes into the column list.
    report::ReportColumn nop = report::col(QStringLiteral("NOP"), QStringLiteral("Operação"), 70);
    nop.align = Qt::AlignCenter;
    DBGrid1->setColumns({report::col(QStringLiteral("dtped"), QStringLiteral("Data"), 70).date(),
                         report::col(QStringLiteral("nome"), QStringLiteral("Nome"), 271),
                         report::col(QStringLiteral("nped"), QStringLiteral("Pedido"), 48).integer(),
                         report::col(QStringLiteral("tpnf"), QStringLiteral("Tp"), 24),
                         report::col(QStringLiteral("nf"), QStringLiteral("NFiscal"), 50).integer(),
                         report::col(QStringLiteral("serie"), QStringLiteral("Ser"), 21), nop,
                         report::col(QStringLiteral("fpg"), QStringLiteral("Pg"), 24),
                         report::col(QStringLiteral("vendedor"), QStringLiteral("Vendedor"), 74),
                         report::col(QStringLiteral("vlped"), QStringLiteral("Valor"), 67).money()});
    root->addWidget(DBGrid1, 1);

    BtnVis = new QPushButton(QStringLiteral("&Visualizar"), this);
    BtnImp = new QPushButton(QStringLiteral("&Imprimir"), this);
    BtnSair = new QPushButton(QStringLiteral("&Sair"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    for (QPushButton* b : {BtnVis, BtnImp, BtnSair}) bottom->addWidget(b);
    root->addLayout(bottom);
    // With auto-default off, Enter in the order and note fields reaches returnPressed, which runs
    // the filter, instead of clicking a button.
    for (QPushButton* b : {BtnFiltrar, BtnLimpar, BtnLista, BtnCF, BtnVis, BtnImp, BtnSair}) b->setAutoDefault(false);

    connect(OD, &QButtonGroup::idClicked, this, &TFrmCNF::ODClick);
    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmCNF::BtnFiltrarClick);
    connect(BtnLimpar, &QPushButton::clicked, this, &TFrmCNF::BtnLimparClick);
    connect(BtnLista, &QPushButton::clicked, this, &TFrmCNF::BtnListaClick);
    connect(BtnCF, &QPushButton::clicked, this, &TFrmCNF::BtnCFClick);
    connect(Ped, &QLineEdit::returnPressed, this, &TFrmCNF::BtnFiltrarClick);
    connect(NF, &QLineEdit::returnPressed, this, &TFrmCNF::BtnFiltrarClick);
    connect(DBCF, &QLineEdit::textChanged, this, &TFrmCNF::DBCFChange);
    // Pressing Enter or double-clicking a grid row shows the document, the same as the Visualizar
    // button.
    connect(BtnVis, &QPushButton::clicked, this, [this] { BtnVisClick(false); });
    connect(BtnImp, &QPushButton::clicked, this, [this] { BtnVisClick(true); });
    connect(DBGrid1, &core::QueryGrid::activated, this, [this](int) { BtnVisClick(false); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    ODClick(0);
    // For example, a clock date of 10 March gives a period from 3 March to 10 March.
    const QDate today = m_ctx.clock().pegaData();
    dtInicio->setDate(today.addDays(-7));
    dtFim->setDate(today);
}

void TFrmCNF::ODClick(int index)
{
    // Clamps the index, so an out-of-range id falls back to customer or branch instead of reading
    // past kKinds.
    const int i = qBound(0, index, 2);
    const PartyKindText& t = kKinds[i];
    TitCF->setText(QString::fromLatin1(t.titulo));
    BtnCF->setText(QString::fromLatin1(t.botao));
    DBCF->setToolTip(QString::fromUtf8(t.dicaCodigo));
    BtnCF->setToolTip(QString::fromUtf8(t.dicaBotao));
    // Changing the kind clears the code, and the label goes back to the "all" wording, so an old
    // code never stays paired with a new kind.
    vNomeArq = PartyItemTable(i);
    vTipo = PartyType(i);
    DBCF->clear();
    LblCF->setText(QString::fromUtf8(t.todos));
}

void TFrmCNF::BtnCFClick()
{
    std::optional<QString> code;
    // Customers are picked through the pickCustomer hook; if it is not set, the button does
    // nothing. Other kinds use PickParty, starting from the typed code.
    if (vTipo == QLatin1String("C")) {
        if (pickCustomer) code = pickCustomer(this);
    } else {
        code = PickParty(m_ctx, vTipo, QString(), DBCF->text().trimmed(), this);
    }
    // A cancelled pick leaves the code and the label as they were.
    if (!code) return;
    DBCF->setText(*code);
    LblCF->setText(core::PartyName(m_ctx.db(), *code, vTipo));
    DBCF->setFocus();
}

void TFrmCNF::DBCFChange()
{
    const QString code = DBCF->text().trimmed().toUpper();
    // A name is looked up only once the code has at least six characters. Branch codes are looked
    // up at any length.
    if (code.size() < 6 && TitCF->text() != QLatin1String("Filial")) return;
    LblCF->setText(core::PartyName(m_ctx.db(), code, vTipo));
}

void TFrmCNF::BtnLimparClick()
{
    Ped->clear();
    NF->clear();
    // Checking the button by hand does not emit idClicked, so ODClick is called directly to reset
    // the party row.
    OD->button(0)->setChecked(true);
    ODClick(0);
    const QDate today = m_ctx.clock().pegaData();
    dtInicio->setDate(today.addDays(-7));
    dtFim->setDate(today);
}

OrderSearchCriteria TFrmCNF::criteria() const
{
    OrderSearchCriteria c;
    // If no radio button is checked, checkedId is -1, and this falls back to customers (0).
    c.partyKind = OD->checkedId() < 0 ? 0 : OD->checkedId();
    c.ped = Ped->text();
    c.nf = NF->text();
    c.cliforn = DBCF->text();
    c.from = dtInicio->date();
    c.to = dtFim->date();
    c.status = Status->currentIndex();
    c.filter = OrderSearchFilter::All;
    // True only when the NF field has been disabled. Nothing in this class disables it.
    c.onlyWithoutNote = !NF->isEnabled();
    c.filial = m_ctx.session().vFilial;
    return c;
}

void TFrmCNF::BtnFiltrarClick()
{
    // An invalid date in either field stops the search before any query runs.
    if (!dtInicio->date().isValid() || !dtFim->date().isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Informe um período válido"));
        return;
    }
    const OrderSearchCriteria c = criteria();
    {
        // The busy cursor covers only the query, so it is gone before any message box appears.
        BusyCursor busy;
        DBGrid1->setRows(SearchStoredOrders(m_ctx, c));
    }
    // Stored only after the query returns, so view, print and listing always work from the search
    // whose rows are in the grid.
    m_last = c;
    // When rows come back, the first one is selected so that Enter or Visualizar acts on it
    // straight away.
    if (DBGrid1->rows().rowCount() == 0)
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem notas/pedidos com estes critérios"));
    else
        DBGrid1->setCurrentRow(0);
}

void TFrmCNF::BtnVisClick(bool print)
{
    const int row = DBGrid1->currentRow();
    // Does nothing before the first search or when no row is selected.
    if (!m_last || row < 0) return;
    const int nped = DBGrid1->rows().value(row, QStringLiteral("nped")).toInt();
    StoredDocumentView v;
    {
        BusyCursor busy;
        // Uses the party kind of the remembered search, not the current radio button, so changing
        // the radio after searching does not change how the row is loaded.
        v = LoadStoredDocument(m_ctx, nped, m_last->partyKind);
    }
    // A document that cannot be found is skipped without a message.
    if (!v.found) return;
    TFrmVisPed view(m_ctx, std::move(v), this);
    view.mailAccount = mailAccount;
    // Printing calls the view's print action without showing the dialog. Viewing runs it modally.
    if (print) view.BtnImpClick();
    else view.exec();
}

namespace {

// The listing report. It has a centred bold heading on every page, a fixed set of columns, and a
// summary band with the row count and one centred line per total.
class TFrmRelNF : public core::TFrmModRel {
public:
    TFrmRelNF(core::AppContext& ctx, const QString& title, const QString& heading, const QStringList& totals, int count)
        : core::TFrmModRel(ctx)
    {
        QR().title = title;
        report::Band head;
        head.height = 22;
        head.draw = [heading](report::BandPainter& p) {
            const report::FontSpec bold = p.font(11, true);
            p.text(0, 0, p.width(), 20, heading, Qt::AlignCenter, &bold);
        };
        QR().firstPageHeader = head;
        QR().pageHeader = head;
        report::ReportColumn numero = report::col(QStringLiteral("nped"), QStringLiteral("Número"), 60);
        // Shows the note number when it is positive, otherwise the order number. For example, nf 0
        // and nped 512 print "512".
        numero.compute = [](const report::RowRef& r) {
            const int nf = r.value(QStringLiteral("nf")).toInt();
            return QString::number(nf > 0 ? nf : r.value(QStringLiteral("nped")).toInt());
        };
        QR().columns = {report::col(QStringLiteral("dtped"), QStringLiteral("Data"), 60).date(),
                        report::col(QStringLiteral("nome"), QStringLiteral("Nome"), 200),
                        numero,
                        report::col(QStringLiteral("vlped"), QStringLiteral("Valor"), 70).money(),
                        report::col(QStringLiteral("cgc"), QStringLiteral("CNPJ"), 100),
                        report::col(QStringLiteral("estado"), QStringLiteral("UF"), 24),
                        report::col(QStringLiteral("NOP"), QStringLiteral("Operação"), 70)};
        report::Band sum;
        // The band grows by 16 for each total line. For example, three totals give 22 + 48 = 70.
        sum.height = 22 + 16.0 * totals.size();
        sum.draw = [totals, count](report::BandPainter& p) {
            const report::FontSpec bold = p.font(0, true);
            p.text(0, 2, p.width(), 16, QStringLiteral("Total de Operações: ") + QString::number(count), Qt::AlignLeft | Qt::AlignVCenter, &bold);
            for (int i = 0; i < totals.size(); ++i) p.text(0, 20 + 16.0 * i, p.width(), 16, totals[i], Qt::AlignCenter);
        };
        QR().summaryBand = sum;
    }
};

}  // namespace

void TFrmCNF::BtnListaClick()
{
    if (!m_last || DBGrid1->rows().rowCount() == 0) return;
    // Indexed by partyKind and clamped like kKinds, so any kind beyond 2 gets the branch heading.
    static const char* headings[] = {"Relação de Notas Fiscais - Clientes", "Relação de Notas Fiscais - Fornecedores",
                                     "Relação de Notas Fiscais - Filiais"};
    // Totals are computed from the remembered criteria, and the row count comes from the grid, so
    // both describe the same search.
    const QStringList totals = ListingTotalLines(ListingTotals(m_ctx, *m_last));
    TFrmRelNF rel(m_ctx, windowTitle(), QString::fromUtf8(headings[qBound(0, m_last->partyKind, 2)]), totals, DBGrid1->rows().rowCount());
    rel.setRows(DBGrid1->rows());
    rel.preview(this);
}

}  // namespace zc::orders
