/*
 * Lists what one supplier's consigned products need in settlement, lets the user mark rows, prints
 * the list and turns it into a symbolic return order. Filtering reads the form into a
 * SettlementFilter, asks about pending symbolic returns and fills m_list through
 * BuildSettlementList, which reports progress and stock errors through callbacks. m_open, m_list
 * and m_marked are the shared state: the grid is rebuilt from m_list by showRows after each
 * change, and most actions return early until a filter has produced a non-empty list. The symbolic
 * return sets session fields, builds item lines and hands a prepare callback to openOrder.
 */
#include "purchasing/forms/FrmRepCsg.h"

#include "catalog/forms/FrmPosEst.h"
#include "core/AppContext.h"
#include "core/IssueChecks.h"
#include "core/PartyLookups.h"
#include "core/ProductSearch.h"
#include "core/forms/FrmModRel.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/RowSetModel.h"
#include "orders/OrderEngine.h"
#include "orders/forms/FrmPed.h"
#include "platform/db/Query.h"
#include "purchasing/forms/PurchasingFormParts.h"
#include "stock/forms/FrmFichaLv.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace zc::purchasing {

namespace {

using report::col;

const QString kRepAtencao = QStringLiteral("Atenção!");
const QString kRepMarkAll = QStringLiteral("&Marca todos");
const QString kRepUnmark = QStringLiteral("Des&marca");
const QString kRepSelectSupplier = QStringLiteral("Selecione e filtre o fornecedor antes de continuar");

// Field names of the row set, in the same order as the thirteen values rowsOf adds per row; the
// grid and report columns pick fields from it by name.
const QStringList kRepColumns = {QStringLiteral("nbook"), QStringLiteral("fornec"),  QStringLiteral("title"),
                              QStringLiteral("prunit"), QStringLiteral("tconsig"), QStringLiteral("estmin"),
                              QStringLiteral("disp"),  QStringLiteral("exame"),   QStringLiteral("ev"),
                              QStringLiteral("devsimb"), QStringLiteral("qtped"), QStringLiteral("qtde"),
                              QStringLiteral("ped")};

// Converts each settlement row in list order. PRUNIT goes in as a double, and PED as "S" or an
// empty string, which the grid's "ped" column shows as a check mark.
report::RowSet rowsOf(const std::vector<SettlementRow>& list) {
    report::RowSet rows(kRepColumns);
    for (const SettlementRow& r : list)
        rows.addRow({r.NBOOK, r.FORNEC, r.TITLE, r.PRUNIT.toDouble(), r.TCONSIG, r.ESTMIN, r.DISP, r.EXAME, r.EV, r.DEVSIMB,
                     r.QTPED, r.QTDE, r.PED ? QStringLiteral("S") : QString()});
    return rows;
}

// The settlement request: every row of the list, marked or not, in the list's order.
class TFrmRRepCsg : public core::TFrmModRel {
public:
    // The totals come in from the caller instead of being summed by the columns. The columns leave
    // out "devsimb" and "ped", so the printout does not show which rows were marked.
    TFrmRRepCsg(core::AppContext& ctx, const QString& caption, const QString& heading, int qtde, Money valor)
        : core::TFrmModRel(ctx) {
        QR().title = caption;
        QR().landscape = true;
        HeadingBand(QR(), {heading});
        QR().columns = {col("nbook", QStringLiteral("Código"), 50),      col("title", QStringLiteral("Descrição")),
                        col("fornec", QStringLiteral("Fornec"), 50),     col("prunit", QStringLiteral("Preço"), 65).money(),
                        col("tconsig", QStringLiteral("T Csg"), 45).quantity(), col("estmin", QStringLiteral("Csg"), 45).quantity(),
                        col("disp", QStringLiteral("Disp"), 45).quantity(), col("exame", QStringLiteral("Exa"), 45).quantity(),
                        col("ev", QStringLiteral("Cgr"), 45).quantity(),    col("qtped", QStringLiteral("QtPed"), 45).quantity(),
                        col("qtde", QStringLiteral("Pedir"), 45).quantity()};
        SummaryLines(QR(), {QStringLiteral("Totais:   Qtde: ") + QtyText(qtde) + QStringLiteral("   Valor: ") + valor.toDisplay(2)});
    }
};

}  // namespace

TFrmRepCsg::TFrmRepCsg(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmRepCsg"));
    setWindowTitle(QStringLiteral("Pedido de Acerto de Consignação"));
    auto* lay = new QVBoxLayout(this);
    LblTitulo = new QLabel(QStringLiteral("Pedido de Acerto de Consignação/Devolução Simbólica"), this);
    QFont bold = LblTitulo->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    LblTitulo->setFont(bold);
    lay->addWidget(LblTitulo);

    auto* top = new QGridLayout;
    EdtEdit = new QLineEdit(this);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    EdtEdit->setMaxLength(8);
    EdtEdit->setMaximumWidth(90);
    BtnE = new QPushButton(QStringLiteral("&E"), this);
    LblEditora = new QLabel(QStringLiteral("Selecione um fornecedor para Filtrar"), this);
    LblEditora->setObjectName(QStringLiteral("LblEditora"));
    DtLimite = new core::DateEdit(this);
    DtLimite->setObjectName(QStringLiteral("DtLimite"));
    // The start date defaults to 183 days before the clock's date.
    DtLimite->setDate(ctx.clock().pegaData().addDays(-183));
    NFConsig = new QLineEdit(this);
    NFConsig->setObjectName(QStringLiteral("NFConsig"));
    // The validator admits only digits from 0 to 999999999, so filter() reads an empty field as NF
    // 0.
    NFConsig->setValidator(new QIntValidator(0, 999999999, NFConsig));
    NFConsig->setMaximumWidth(90);
    PedidoAnterior = new QLineEdit(this);
    PedidoAnterior->setObjectName(QStringLiteral("PedidoAnterior"));
    PedidoAnterior->setValidator(new QIntValidator(0, 999999999, PedidoAnterior));
    PedidoAnterior->setMaximumWidth(90);
    AcertoTotal = new QCheckBox(QStringLiteral("Pedir acerto total"), this);
    AcertoTotal->setToolTip(QStringLiteral("Pedir acerto total, mesmo sem vendas"));
    DesconsiderarFiliais = new QCheckBox(QStringLiteral("Desconsiderar estoque de filiais"), this);
    DesconsiderarFiliais->setToolTip(QStringLiteral("Considera somente o estoque desta filial"));
    top->addWidget(new QLabel(QStringLiteral("Fornec:"), this), 0, 0);
    top->addWidget(EdtEdit, 0, 1);
    top->addWidget(BtnE, 0, 2);
    top->addWidget(LblEditora, 0, 3, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Dt Início:"), this), 1, 0);
    top->addWidget(DtLimite, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("NF Consignação:"), this), 1, 3);
    top->addWidget(NFConsig, 1, 4);
    top->addWidget(AcertoTotal, 2, 1, 1, 2);
    top->addWidget(DesconsiderarFiliais, 2, 3, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("Ped Anterior:"), this), 3, 0);
    top->addWidget(PedidoAnterior, 3, 1);
    top->setColumnStretch(5, 1);
    lay->addLayout(top);

    m_model = new core::RowSetModel(this);
    m_model->setColumns({col("nbook", QStringLiteral("#Livro"), 55), col("fornec", QStringLiteral("Fornec"), 55),
                         col("title", QStringLiteral("Descrição")), col("prunit", QStringLiteral("Preço"), 70).money(),
                         col("tconsig", QStringLiteral("Total Csg"), 60).integer(), col("estmin", QStringLiteral("Csg"), 45).integer(),
                         col("disp", QStringLiteral("Disp"), 45).integer(), col("exame", QStringLiteral("Exa"), 45).integer(),
                         col("ev", QStringLiteral("Congr"), 45).integer(), col("devsimb", QStringLiteral("DevSimb"), 55).integer(),
                         col("qtped", QStringLiteral("QtPed"), 45).integer(), col("qtde", QStringLiteral("Qtde"), 45).integer(),
                         col("ped", QStringLiteral("Ped"), 35).center().text([](const report::RowRef& r) {
                             return r.text(QStringLiteral("ped")) == QLatin1String("S") ? QStringLiteral("✓") : QString();
                         })});
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(m_model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    // The filter lets Enter on the grid toggle a mark (see eventFilter) instead of reaching the
    // dialog.
    Grid->installEventFilter(this);
    lay->addWidget(Grid, 1);

    auto* status = new QHBoxLayout;
    LblProcessamento = new QLabel(this);
    LblProcessamento->setObjectName(QStringLiteral("LblProcessamento"));
    Progresso = new QProgressBar(this);
    LblProcessamento->hide();
    Progresso->hide();
    LblQtde = new QLabel(QStringLiteral("0"), this);
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    status->addWidget(LblProcessamento);
    status->addWidget(Progresso, 1);
    status->addStretch();
    status->addWidget(new QLabel(QStringLiteral("Qtde:"), this));
    status->addWidget(LblQtde);
    lay->addLayout(status);

    auto* buttons = new QHBoxLayout;
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    BtnMarca = new QPushButton(kRepMarkAll, this);
    BtnRelatorio = new QPushButton(QStringLiteral("&Relatório"), this);
    BtnDevSimb = new QPushButton(QStringLiteral("&Dev Simbólica"), this);
    BtnHistorico = new QPushButton(QStringLiteral("&Histórico"), this);
    BtnEstFiliais = new QPushButton(QStringLiteral("Est &Filiais"), this);
    BtnSair = new QPushButton(QStringLiteral("&Sair"), this);
    for (QPushButton* b : {BtnFiltrar, BtnMarca, BtnRelatorio, BtnDevSimb, BtnHistorico, BtnEstFiliais, BtnSair}) {
        // Buttons are not auto-default, so pressing Enter in the dialog does not click whichever
        // button last had focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    lay->addLayout(buttons);
    resize(980, 560);

    // The supplier is looked up only once the trimmed code has at least 6 characters; anything
    // shorter or not found clears the name label. Editing the code leaves any open list in place.
    connect(EdtEdit, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString code = t.trimmed();
        const auto p = code.size() >= 6 ? core::OpenPartyByCode(m_ctx.db(), QStringLiteral("F"), code) : std::nullopt;
        LblEditora->setText(p ? p->nome : QString());
    });
    connect(BtnE, &QPushButton::clicked, this, [this] {
        // PickSupplier yields a code and name pair, or nothing when the pick is cancelled.
        if (const auto picked = PickSupplier(m_ctx, this)) {
            EdtEdit->setText(picked->first);
            LblEditora->setText(picked->second);
            EdtEdit->setFocus();
        }
    });
    // The start date and the NF field are part of the filter the list was built from, so changing
    // either discards the list and its marks.
    connect(DtLimite, &core::DateEdit::dateChanged, this, [this] { closeList(); });
    connect(NFConsig, &QLineEdit::textChanged, this, [this] { closeList(); });
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnMarca, &QPushButton::clicked, this, [this] { BtnMarcaClick(); });
    connect(BtnRelatorio, &QPushButton::clicked, this, [this] { BtnRelatorioClick(); });
    connect(BtnDevSimb, &QPushButton::clicked, this, [this] { BtnDevSimbClick(); });
    connect(BtnHistorico, &QPushButton::clicked, this, [this] { BtnHistoricoClick(); });
    connect(BtnEstFiliais, &QPushButton::clicked, this, [this] { BtnEstFiliaisClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QTableView::doubleClicked, this, [this] { ToggleMark(); });
    // Clicking a column header sorts the list by that column (see sortBy).
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { sortBy(c); });
}

// Clears the session's order number when the form goes away.
TFrmRepCsg::~TFrmRepCsg() { m_ctx.session().vNPED = 0; }

// Return or Enter on the grid toggles the current row's mark and is consumed; every other event
// goes on to the base filter.
bool TFrmRepCsg::eventFilter(QObject* obj, QEvent* e) {
    if (obj == Grid && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ToggleMark();
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

// Builds the filter from the form fields. An empty or invalid NF reads as 0.
SettlementFilter TFrmRepCsg::filter() const {
    SettlementFilter f;
    f.supplier = EdtEdit->text().trimmed();
    f.start = DtLimite->date();
    f.nfConsig = NFConsig->text().trimmed().toInt();
    f.acertoTotal = AcertoTotal->isChecked();
    f.desconsiderarFiliais = DesconsiderarFiliais->isChecked();
    return f;
}

// Falls back to row 0 when the grid has no current index. Callers check that the list is not empty
// first, so index 0 always exists for them.
int TFrmRepCsg::currentRow() const {
    const QModelIndex i = Grid->currentIndex();
    return i.isValid() ? i.row() : 0;
}

// Rebuilds the whole model from m_list and refreshes the marked quantity. A current index outside
// the list selects no row.
void TFrmRepCsg::showRows(int current) {
    m_model->setRows(rowsOf(m_list));
    LblQtde->setText(QtyText(m_marked));
    if (current >= 0 && current < int(m_list.size())) Grid->selectRow(current);
}

// Drops the list, its marks and the grid rows. Every action that needs a list then returns early.
void TFrmRepCsg::closeList() {
    m_open = false;
    m_list.clear();
    m_marked = 0;
    m_model->setRows(report::RowSet(kRepColumns));
    LblQtde->setText(QStringLiteral("0"));
}

// Does nothing without a supplier code. The progress widgets and wait cursor go up at once; done()
// takes them down on every exit.
void TFrmRepCsg::BtnFiltrarClick() {
    const SettlementFilter f = filter();
    if (f.supplier.isEmpty()) return;
    LblQtde->setText(QStringLiteral("0"));
    BtnMarca->setText(kRepMarkAll);
    LblProcessamento->setText(QStringLiteral("Processamento: 0"));
    LblProcessamento->show();
    Progresso->setValue(0);
    Progresso->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto done = [this] {
        LblProcessamento->hide();
        Progresso->hide();
        QApplication::restoreOverrideCursor();
    };
    try {
        // Pending symbolic-return quantities are read before the question, and the same map is
        // passed on to BuildSettlementList.
        const QMap<QString, int> pending = PendingSymbolicReturnQuantities(m_ctx, f);
        if (!pending.isEmpty()) {
            // Override cursors stack: the arrow covers the wait cursor while the question is open,
            // and the restore afterwards brings the wait cursor back.
            QApplication::setOverrideCursor(Qt::ArrowCursor);
            core::MsgButtons b;
            // No is preselected, so a hasty Enter keeps the current list.
            b.preselected = core::MsgButton::No;
            const bool go = core::ask(this, kRepAtencao,
                                      QStringLiteral("Este fornecedor tem NF Devolução Simbólica pendente.\rAo pedir novo acerto, "
                                                     "serão desconsiderados os itens destas Notas. Continuar?"),
                                      b) == core::MsgButton::Yes;
            QApplication::restoreOverrideCursor();
            // Declining returns before closeList, so any list already shown stays as it was.
            if (!go) {
                done();
                return;
            }
        }
        closeList();
        SettlementProgress progress;
        // Called for a product whose stock shows an error. It warns and disables the symbolic
        // return for the rest of the form's life.
        progress.stockError = [this](const QString& nbook) {
            core::showMessage(this, core::MsgIcon::Warning, kRepAtencao,
                              QStringLiteral("Encontrado erro no estoque do produto ") + nbook + QStringLiteral("\r") +
                                  QStringLiteral("Faça o recálculo deste produto antes de continuar"));
            // Kept off until the form closes: the stock of that product cannot be trusted.
            BtnDevSimb->setEnabled(false);
        };
        // Each step resizes and advances the bar. processEvents without user input lets the bar
        // repaint while clicks and keys wait until the build ends.
        progress.step = [this](int n, int total) {
            Progresso->setMaximum(total);
            Progresso->setValue(n);
            LblProcessamento->setText(QStringLiteral("Processamento: ") + QtyText(n));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        m_list = BuildSettlementList(m_ctx, f, pending, progress);
    } catch (...) {
        done();
        throw;
    }
    // The list is opened even when it came back empty; the actions still return early because they
    // also check for emptiness.
    m_open = true;
    showRows(0);
    done();
    if (m_list.empty())
        core::showMessage(this, core::MsgIcon::Warning, kRepAtencao,
                          QStringLiteral("Não existem produtos consignados a serem acertados com este fornecedor"));
}

// Sorts ascending with stable_sort, so equal keys keep their earlier relative order. Clicking the
// same header again yields the same order rather than reversing it.
void TFrmRepCsg::sortBy(int column) {
    // The first ten columns, up to "DevSimb", sort the list.
    if (!m_open || m_list.empty() || column < 0 || column > 9) return;
    auto key = [column](const SettlementRow& r) -> QVariant {
        switch (column) {
        case 0: return r.NBOOK;
        case 1: return r.FORNEC;
        case 2: return r.TITLE;
        case 3: return r.PRUNIT.toDouble();
        case 4: return r.TCONSIG;
        case 5: return r.ESTMIN;
        case 6: return r.DISP;
        case 7: return r.EXAME;
        case 8: return r.EV;
        default: return r.DEVSIMB;
        }
    };
    std::stable_sort(m_list.begin(), m_list.end(), [&](const SettlementRow& a, const SettlementRow& b) {
        // QVariant::compare puts numeric columns in numeric order and text columns in string
        // order. For example, DISP values 10, 2, 7 sort as 2, 7, 10.
        return QVariant::compare(key(a), key(b)) == QPartialOrdering::Less;
    });
    showRows(0);
}

// Flips the current row's mark and moves m_marked by that row's QTDE. For example, marking a row
// with QTDE 5 adds 5 and unmarking it takes the 5 away. The same row stays selected afterwards.
void TFrmRepCsg::ToggleMark() {
    if (!m_open || m_list.empty()) return;
    const int r = currentRow();
    SettlementRow& row = m_list[size_t(r)];
    row.PED = !row.PED;
    m_marked += row.PED ? row.QTDE : -row.QTDE;
    showRows(r);
}

void TFrmRepCsg::BtnMarcaClick() {
    if (!m_open || m_list.empty()) return;
    if (EdtEdit->text().trimmed().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kRepAtencao, kRepSelectSupplier);
        EdtEdit->setFocus();
        return;
    }
    const bool mark = BtnMarca->text() == kRepMarkAll;
    m_marked = 0;
    for (SettlementRow& r : m_list) {
        r.PED = mark;
        if (mark) m_marked += r.QTDE;
    }
    BtnMarca->setText(mark ? kRepUnmark : kRepMarkAll);
    showRows(0);
}

// The heading adds the supplier name from the label when a code is typed. The totals cover every
// row, marked or not. For example, price 10.00 with QTDE 3 plus price 5.50 with QTDE 2 gives Qtde
// 5 and Valor 41.00.
void TFrmRepCsg::BtnRelatorioClick() {
    if (!m_open || m_list.empty()) return;
    QString heading = QStringLiteral("Acerto de Consignação");
    if (!EdtEdit->text().trimmed().isEmpty()) heading += QStringLiteral(" - ") + LblEditora->text();
    int qtde = 0;
    Money valor;
    for (const SettlementRow& r : m_list) {
        qtde += r.QTDE;
        valor = valor + r.PRUNIT * int64_t(r.QTDE);
    }
    TFrmRRepCsg rel(m_ctx, windowTitle(), heading, qtde, valor);
    rel.setRows(rowsOf(m_list));
    rel.preview(this);
}

// The checks run in a fixed order: the consignment block, the supplier code, the need for marks or
// an earlier order number, and finally, when that number is given, whether it is a symbolic return
// of this supplier.
void TFrmRepCsg::BtnDevSimbClick() {
    core::WidgetInteraction ui(this);
    if (core::BlockConsignmentForMei(m_ctx, ui, QStringLiteral("DevSimbCsg"))) return;
    const SettlementFilter f = filter();
    if (f.supplier.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kRepAtencao, kRepSelectSupplier);
        EdtEdit->setFocus();
        return;
    }
    const int previous = PedidoAnterior->text().trimmed().toInt();
    // This returns silently: no list, or neither marked quantity nor earlier order, means there is
    // nothing to return.
    if (!m_open || m_list.empty() || (m_marked == 0 && previous == 0)) return;
    if (previous > 0 && !IsSymbolicReturnOf(m_ctx, previous, f.supplier)) {
        core::showMessage(this, core::MsgIcon::Warning, kRepAtencao,
                          QStringLiteral("Pedido não corresponde a uma Devolução Simbólica anterior"));
        PedidoAnterior->setFocus();
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<orders::AuxPed> items;
    try {
        // Each product may yield several order lines, and they are appended in the order the
        // products are visited.
        auto add = [&](int qt, const QString& nbook) {
            std::vector<orders::AuxPed> more = IncluiItDevSimb(m_ctx, f, qt, nbook);
            std::move(more.begin(), more.end(), std::back_inserter(items));
        };
        if (previous > 0) {
            // Marks play no part here: each earlier line returns at most what the list asks now.
            for (const auto& [nbook, qt] : SymbolicReturnLines(m_ctx, previous)) {
                const auto it = std::find_if(m_list.begin(), m_list.end(), [&](const SettlementRow& r) { return r.NBOOK == nbook; });
                if (it != m_list.end()) {
                    // An earlier line of 10 units for a product the list now asks 4 of yields 4.
                    add(std::min(qt, it->QTDE), nbook);
                } else {
                    // A product of the earlier return that is absent from the list is only
                    // reported, with its title from the catalogue, and adds no line.
                    const QString title = m_ctx.db()
                                              .scalar(QStringLiteral("SELECT title FROM livros WHERE nbook = :b"),
                                                      {{QStringLiteral(":b"), nbook}})
                                              .toString()
                                              .trimmed();
                    // The arrow cursor covers the wait cursor while the message is up and is
                    // popped afterwards.
                    QApplication::setOverrideCursor(Qt::ArrowCursor);
                    core::showMessage(this, core::MsgIcon::Warning, kRepAtencao,
                                      nbook + QStringLiteral(" - ") + title + QStringLiteral("\r") +
                                          QStringLiteral("Produto não possui consignação pendente para devolução simbólica."));
                    QApplication::restoreOverrideCursor();
                }
            }
        } else {
            // Without an earlier order, each marked row contributes its full QTDE.
            for (const SettlementRow& r : m_list)
                if (r.PED) add(r.QTDE, r.NBOOK);
        }
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }

    // The session fields are set before the counter form opens, and vNPED is cleared again once it
    // closes, whatever the outcome.
    core::Session& s = m_ctx.session();
    s.vNPED = 0;
    s.vTipoCF = QStringLiteral("FF");
    s.vES = QStringLiteral("S");
    s.Op = QStringLiteral("Dev S Csg");
    s.vOP = QStringLiteral("Q");
    const QString supplier = f.supplier;
    core::AppContext& ctx = m_ctx;
    // The callback holds its own copies of the supplier and the items, and the context by
    // reference; it reads nothing else from this form.
    auto prepare = [&ctx, supplier, items](orders::TFrmPed& form) {
        orders::OrderEngine& engine = form.engine();
        form.vDtEmissao = ctx.clock().pegaData();
        form.vOrigemNF = QStringLiteral("Dev/Acerto");
        engine.NewOrderHeader();
        const auto party = core::OpenPartyByCode(ctx.db(), QStringLiteral("F"), supplier);
        engine.SetOrderParty(QStringLiteral("Q"), supplier, QStringLiteral("F"), 0, 0, QString(), QString(),
                             party ? party->vendedor : QString());
        form.vCF = supplier;
        for (const orders::AuxPed& l : items) engine.AddItem(l);
        // Saving is enabled once the header, the party and the lines are all in place; the grid
        // and totals are then refreshed to show them.
        form.BtnGravar->setEnabled(true);
        form.refreshGrid();
        form.MostraTotais();
    };
    // The wait cursor is removed before the counter form opens, so that form runs under the normal
    // cursor.
    QApplication::restoreOverrideCursor();
    // Without openOrder set, the result counts as not saved.
    const bool saved = openOrder ? openOrder(prepare) : false;
    s.vNPED = 0;
    // A saved order closes the list, since those quantities are now requested. Otherwise the list
    // is shown again with its marks intact.
    if (saved) {
        closeList();
    } else {
        showRows(0);
    }
}

// Opens the history of the current row's product, or of the first row when none is current.
void TFrmRepCsg::BtnHistoricoClick() {
    if (!m_open || m_list.empty()) return;
    const SettlementRow& r = m_list[size_t(currentRow())];
    stock::OpenProductHistory(m_ctx, this, r.NBOOK, r.TITLE, QString(), true);
}

// Looks up the current row's product by code and shows branch stock for the first match; no match
// does nothing.
void TFrmRepCsg::BtnEstFiliaisClick() {
    if (!m_open || m_list.empty()) return;
    const SettlementRow& r = m_list[size_t(currentRow())];
    core::SqlClause where{QStringLiteral(" WHERE lv.nbook = :b"), {{QStringLiteral(":b"), r.NBOOK}}};
    const QList<core::ProductSearchRow> rows = core::ProductSelectSql(m_ctx, where);
    if (rows.isEmpty()) return;
    catalog::ShowBranchStock(m_ctx, rows.first(), this);
}

}  // namespace zc::purchasing
