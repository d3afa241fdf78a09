/*
 * Shows the current report of received goods allocated to customer demand in a grid, lets the user
 * filter, group and search it, and prints it. All rows live in m_all, and m_order holds row
 * indexes into m_all in sorted order. sortBy only reorders m_order. applyView rebuilds the grid's
 * rows from m_order, skipping rows that fail the single active filter
 * (m_filterColumn/m_filterValue). So every change calls sortBy, then applyView. New Rel replaces
 * the stored report through CreateNewReport and reloads. Print either previews a laid-out report
 * or sends text to the receipt printer, depending on the session's printer model.
 */
#include "purchasing/forms/FrmPedRec.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmModRel.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/RowSetModel.h"
#include "orders/TextReceipt.h"
#include "platform/db/DbError.h"
#include "purchasing/ReceiptAllocation.h"
#include "purchasing/forms/PurchasingFormParts.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace zc::purchasing {

namespace {

using report::col;

// Caption shared by this dialog's warnings and its New Rel confirmation.
const QString kRecCaption = QStringLiteral("Atenção");

// The grid's columns: the field each one shows and sorts by.
const QStringList kRecGridFields = {QStringLiteral("cliforn"), QStringLiteral("shortn"), QStringLiteral("nped"),
                                    QStringLiteral("nbook"),   QStringLiteral("isbn"),   QStringLiteral("title"),
                                    QStringLiteral("qtde")};

// Preview report used for graphical printing. Besides the listed columns, it reads the grupo, cab1
// and cab2 fields that BtnImprimirClick appends to each row. byOrder decides whether the second
// heading line labels cab2 as the order or the address.
class TFrmRAxRecLv : public core::TFrmModRel {
public:
    TFrmRAxRecLv(core::AppContext& ctx, const QString& caption, bool byOrder) : core::TFrmModRel(ctx) {
        QR().title = caption;
        HeadingBand(QR(), {QStringLiteral("Pedidos de Clientes x Recebimentos")});
        QR().columns = {col("shortn", QStringLiteral("Editora"), 55),  col("nped", QStringLiteral("Pedido"), 55).integer(),
                        col("data", QStringLiteral("Data"), 55),       col("nbook", QStringLiteral("Código"), 50),
                        col("isbn", QStringLiteral("ISBN/C.Barra"), 90), col("title", QStringLiteral("Descrição")),
                        col("qtde", QStringLiteral("Qtde"), 45).quantity().sum()};
        // Two header lines for one group: the party, then its address (or the order).
        QR().groups = {report::group("grupo").header(QStringLiteral("Cliente: {cab1}")).noTotals(),
                       report::group("grupo").header(byOrder ? QStringLiteral("Pedido: {cab2}") : QStringLiteral("Endereço: {cab2}"))
                           .footer(QStringLiteral("Total:"))};
    }
};

}  // namespace

// Builds the widgets, connects their signals and finishes by calling loadReport, so the grid is
// already filled when the dialog first shows.
TFrmPedRec::TFrmPedRec(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmPedRec"));
    setWindowTitle(QStringLiteral("Ped Cliente x Recebimento"));
    auto* lay = new QVBoxLayout(this);
    auto* range = new QGridLayout;
    Inicio = new QLabel(this);
    Inicio->setObjectName(QStringLiteral("Inicio"));
    Fim = new QLabel(this);
    Fim->setObjectName(QStringLiteral("Fim"));
    range->addWidget(new QLabel(QStringLiteral("Relatório Atual:"), this), 0, 0);
    range->addWidget(Inicio, 0, 1);
    range->addWidget(Fim, 1, 1);
    range->setColumnStretch(1, 1);
    lay->addLayout(range);

    auto* filters = new QHBoxLayout;
    EdtCF = new QLineEdit(this);
    EdtCF->setObjectName(QStringLiteral("EdtCF"));
    EdtCF->setMaxLength(8);
    EdtCF->setMaximumWidth(80);
    BtnC = new QPushButton(QStringLiteral("&C"), this);
    LblCF = new QLabel(QStringLiteral("Todos os clientes"), this);
    LblCF->setObjectName(QStringLiteral("LblCF"));
    EdtSecao = new core::CodeTableLookup(ctx.db(), QStringLiteral("secao"), QStringLiteral("Seções"), this, 3);
    EdtSecao->setObjectName(QStringLiteral("EdtSecao"));
    EdPedido = new QLineEdit(this);
    EdPedido->setObjectName(QStringLiteral("EdPedido"));
    EdPedido->setMaximumWidth(80);
    // Return or Enter typed here is consumed by eventFilter, which runs the filter directly.
    EdPedido->installEventFilter(this);
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    filters->addWidget(new QLabel(QStringLiteral("Cliente:"), this));
    filters->addWidget(EdtCF);
    filters->addWidget(BtnC);
    filters->addWidget(LblCF, 1);
    filters->addWidget(new QLabel(QStringLiteral("Seção:"), this));
    filters->addWidget(EdtSecao);
    filters->addWidget(new QLabel(QStringLiteral("Pedido:"), this));
    filters->addWidget(EdPedido);
    filters->addWidget(BtnFiltrar);
    filters->addWidget(BtnLimpar);
    lay->addLayout(filters);

    auto* search = new QHBoxLayout;
    EdCodProd = new QLineEdit(this);
    EdCodProd->setObjectName(QStringLiteral("EdCodProd"));
    EdCodProd->setMaxLength(13);
    EdCodProd->setMaximumWidth(130);
    BtnPesqProd = new QPushButton(QStringLiteral("Pesquisar"), this);
    Agrupamento = new QComboBox(this);
    Agrupamento->setObjectName(QStringLiteral("Agrupamento"));
    Agrupamento->addItems({QStringLiteral("Cliente"), QStringLiteral("Pedido")});
    search->addWidget(new QLabel(QStringLiteral("Produto:"), this));
    search->addWidget(EdCodProd);
    search->addWidget(BtnPesqProd);
    search->addStretch();
    search->addWidget(new QLabel(QStringLiteral("Agrupar por:"), this));
    search->addWidget(Agrupamento);
    lay->addLayout(search);

    m_model = new core::RowSetModel(this);
    // Keep this column order in step with kRecGridFields, because a header click maps its section
    // number to that list.
    m_model->setColumns({col("cliforn", QStringLiteral("Cliente"), 70), col("shortn", QStringLiteral("Editora"), 60),
                         col("nped", QStringLiteral("Pedido"), 60).integer(), col("nbook", QStringLiteral("#Livro"), 60),
                         col("isbn", QStringLiteral("ISBN"), 110), col("title", QStringLiteral("Descrição")),
                         col("qtde", QStringLiteral("Qtde"), 50).quantity()});
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(m_model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    lay->addWidget(Grid, 1);
    LblCliente = new QLabel(this);
    LblCliente->setObjectName(QStringLiteral("LblCliente"));
    lay->addWidget(LblCliente);

    auto* buttons = new QHBoxLayout;
    BtnNovoRel = new QPushButton(QStringLiteral("&Novo Rel"), this);
    BtnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    BtnSair = new QPushButton(QStringLiteral("&Sair"), this);
    buttons->addStretch();
    // Only Filtrar is the default button, so a focused button never takes over Enter from the
    // filter.
    for (QPushButton* b : {BtnC, BtnLimpar, BtnPesqProd, BtnNovoRel, BtnImprimir, BtnSair}) b->setAutoDefault(false);
    BtnFiltrar->setDefault(true);
    buttons->addWidget(BtnNovoRel);
    buttons->addWidget(BtnImprimir);
    buttons->addWidget(BtnSair);
    lay->addLayout(buttons);
    resize(900, 560);

    connect(EdtCF, &QLineEdit::textChanged, this, [this] { EdtCFChange(); });
    connect(BtnC, &QPushButton::clicked, this, [this] {
        // With no picker assigned, the button does nothing.
        if (!customerPicker) return;
        if (const auto code = customerPicker(this)) {
            EdtCF->setText(*code);
            EdtCF->setFocus();
        }
    });
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    connect(BtnPesqProd, &QPushButton::clicked, this, [this] { BtnPesqProdClick(); });
    connect(EdCodProd, &QLineEdit::textChanged, this, [this](const QString& t) {
        // A full 13-character code, such as a scanned barcode, starts the search at once; shorter
        // codes wait for the Pesquisar button.
        if (t.size() == 13) BtnPesqProdClick();
    });
    connect(BtnNovoRel, &QPushButton::clicked, this, [this] { BtnNovoRelClick(); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    // Regrouping re-sorts by the new grouping keys and selects the first row. The active filter is
    // kept.
    connect(Agrupamento, &QComboBox::currentIndexChanged, this, [this] {
        sortBy(groupOrder());
        applyView(0);
    });
    // Sorts by the clicked column, then by the grouping's two keys as tie-breakers. For example,
    // clicking "Qtde" while grouping by Pedido sorts by qtde, then nped, then cliforn.
    // Out-of-range sections are ignored.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        if (c < 0 || c >= kRecGridFields.size()) return;
        QStringList order{kRecGridFields[c]};
        order += Agrupamento->currentIndex() == 1 ? QStringList{QStringLiteral("nped"), QStringLiteral("cliforn")}
                                                  : QStringList{QStringLiteral("cliforn"), QStringLiteral("nped")};
        sortBy(order);
        applyView(0);
    });
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        // The stock party shows a fixed "ESTOQUE" label; every other row shows its nomecli value.
        if (!i.isValid()) return LblCliente->clear();
        const report::RowSet& rows = m_model->rows();
        const QString cf = rows.value(i.row(), QStringLiteral("cliforn")).toString().trimmed();
        LblCliente->setText(cf == kStockParty ? QStringLiteral("ESTOQUE") : rows.value(i.row(), QStringLiteral("nomecli")).toString());
    });
    loadReport();
}

// Handles only key presses in EdPedido. Return and Enter run the filter and are swallowed;
// everything else goes to the base class.
bool TFrmPedRec::eventFilter(QObject* obj, QEvent* e) {
    if (obj == EdPedido && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BtnFiltrarClick();
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

const report::RowSet& TFrmPedRec::shownRows() const { return m_model->rows(); }

// Index 1 is "Pedido": order, then customer, then title. Otherwise customer comes first.
QStringList TFrmPedRec::groupOrder() const {
    return Agrupamento->currentIndex() == 1
               ? QStringList{QStringLiteral("nped"), QStringLiteral("cliforn"), QStringLiteral("title")}
               : QStringList{QStringLiteral("cliforn"), QStringLiteral("nped"), QStringLiteral("title")};
}

// Replaces m_all with the stored report. m_order is reset to 0..n-1 before sorting because any old
// indexes would point into the previous row set.
void TFrmPedRec::loadReport() {
    m_all = CurrentReport(m_ctx);
    m_order.resize(size_t(m_all.rowCount()));
    for (int i = 0; i < m_all.rowCount(); ++i) m_order[size_t(i)] = i;
    sortBy(groupOrder());
    applyView(0);
    const ReportRange range = CurrentReportRange(m_ctx);
    // The range labels are filled only when the report has a highest document number of at least
    // 1; otherwise both are cleared.
    if (range.maiorped >= 1) {
        Inicio->setText(ReceivingDocumentLabel(m_ctx, range.menorped));
        Fim->setText(ReceivingDocumentLabel(m_ctx, range.maiorped));
    } else {
        Inicio->clear();
        Fim->clear();
    }
}

// Column names are resolved to indexes once. Names missing from m_all resolve to -1 and are
// skipped. std::stable_sort keeps the previous order for rows that tie on every column, so
// successive sorts layer on each other.
void TFrmPedRec::sortBy(const QStringList& columns) {
    std::vector<int> idx;
    for (const QString& c : columns) idx.push_back(m_all.indexOf(c));
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        for (int c : idx) {
            if (c < 0) continue;
            const QVariant va = m_all.value(a, c), vb = m_all.value(b, c);
            // A null value sorts before any non-null one. When both are null, or the values
            // compare as unordered or equal, the next column decides.
            if (va.isNull() != vb.isNull()) return va.isNull();
            const auto cmp = QVariant::compare(va, vb);
            if (cmp == QPartialOrdering::Less) return true;
            if (cmp == QPartialOrdering::Greater) return false;
        }
        return false;
    });
}

// Builds a fresh row set with m_all's columns in m_order's order. A row is kept when no filter is
// set, or when its filter column's trimmed text equals m_filterValue as a string. If the filter
// column is not in m_all, fc is -1 and every row is kept. A currentRow outside the shown rows,
// such as -1, selects nothing and clears the customer label.
void TFrmPedRec::applyView(int currentRow) {
    report::RowSet shown(m_all.columns());
    const int fc = m_filterColumn.isEmpty() ? -1 : m_all.indexOf(m_filterColumn);
    for (int i : m_order) {
        if (fc >= 0 && m_all.value(i, fc).toString().trimmed() != m_filterValue.toString()) continue;
        shown.addRow(m_all.row(i));
    }
    m_model->setRows(std::move(shown));
    if (currentRow >= 0 && currentRow < m_model->rowCount()) Grid->selectRow(currentRow);
    else LblCliente->clear();
}

// A code equal to kStockParty shows "Estoque" without a lookup. Codes of 1 to 3 characters are
// looked up with "X", and codes of 6 or more with "C". Empty codes, codes of 4 or 5 characters,
// and codes that are not found leave the label blank.
void TFrmPedRec::EdtCFChange() {
    const QString code = EdtCF->text().trimmed();
    if (code == kStockParty) {
        LblCF->setText(QStringLiteral("Estoque"));
        return;
    }
    std::optional<core::Party> p;
    if (!code.isEmpty() && code.size() <= 3) p = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("X"), code);
    else if (code.size() >= 6) p = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("C"), code);
    LblCF->setText(p ? p->nome : QString());
}

// Only one criterion applies, in this priority: customer, then section, then order. With all three
// empty, nothing changes and any earlier filter stays.
void TFrmPedRec::BtnFiltrarClick() {
    const QString cf = EdtCF->text().trimmed();
    const QString secao = EdtSecao->code();
    const QString nped = EdPedido->text().trimmed();
    if (!cf.isEmpty()) {
        m_filterColumn = QStringLiteral("cliforn");
        m_filterValue = cf;
    } else if (!secao.isEmpty()) {
        m_filterColumn = QStringLiteral("secao");
        m_filterValue = secao;
    } else if (!nped.isEmpty()) {
        m_filterColumn = QStringLiteral("nped");
        // The order number is normalised through toInt, so "0042" matches a row whose nped text is
        // "42". Non-numeric text becomes "0".
        m_filterValue = QString::number(nped.toInt());
    } else {
        return;
    }
    applyView(0);
    // When the filter matches nothing, it warns, drops the filter and shows every row again.
    if (m_model->rowCount() == 0) {
        core::showMessage(this, core::MsgIcon::Warning, kRecCaption, QStringLiteral("Não existem itens com estes critérios"));
        m_filterColumn.clear();
        applyView(0);
    }
}

// Clears the filter and the customer and order fields, then shows all rows in the current sort
// order.
void TFrmPedRec::BtnLimparClick() {
    m_filterColumn.clear();
    EdtCF->clear();
    LblCF->setText(QStringLiteral("Todos os clientes"));
    EdPedido->clear();
    applyView(0);
}

// Searches the shown rows, after filtering, and selects the first row whose trimmed isbn equals
// code.
bool TFrmPedRec::locateIsbn(const QString& code) {
    const report::RowSet& rows = m_model->rows();
    for (int r = 0; r < rows.rowCount(); ++r) {
        if (rows.value(r, QStringLiteral("isbn")).toString().trimmed() == code) {
            Grid->selectRow(r);
            return true;
        }
    }
    return false;
}

void TFrmPedRec::BtnPesqProdClick() {
    const QString code = EdCodProd->text().trimmed();
    if (code.isEmpty()) return;
    // Sorting by isbn first keeps a product's rows together, so the row selected is the first of
    // its block. The grid stays in this order until the grouping changes or a header is clicked.
    sortBy({QStringLiteral("isbn"), QStringLiteral("cliforn"), QStringLiteral("nped")});
    applyView(-1);
    if (locateIsbn(code)) return;
    QString other = code;
    // Tries the other code form. For example, the 13-character "9781234567897" passes "123456789"
    // to CompleteIsbn10, while a 10-character code gets "978" prefixed and goes to CompleteEan13.
    if (code.size() == 13) other = core::CompleteIsbn10(code.mid(3, 9));
    else if (code.size() == 10) other = core::CompleteEan13(QStringLiteral("978") + code);
    // Codes of other lengths leave other equal to code, which avoids repeating the same failed
    // search.
    if (other != code && locateIsbn(other)) return;
    core::showMessage(this, core::MsgIcon::Warning, kRecCaption, QStringLiteral("código não encontrado"));
}

// After confirmation, builds a new stored report. A DbError is reported as another user running
// this routine, and the current report stays.
void TFrmPedRec::BtnNovoRelClick() {
    if (!core::askYesNo(this, kRecCaption,
                        QStringLiteral("Você irá zerar o relatório e criar um novo\rcom os produtos recebidos após o período atual.\r"
                                       "Continuar?")))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    NewReportResult result;
    try {
        result = CreateNewReport(m_ctx);
    } catch (const db::DbError&) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Warning, kRecCaption,
                          QStringLiteral("Tem outro usuário utilizando esta rotina neste momento. Verifique"));
        return;
    }
    // The wait cursor is restored on both the error and the normal path.
    QApplication::restoreOverrideCursor();
    // When nothing new was received, the dialog keeps showing the current report. Otherwise the
    // filter is dropped and loadReport also refreshes the range labels.
    if (result == NewReportResult::NothingReceived) {
        core::showMessage(this, core::MsgIcon::Warning, kRecCaption,
                          QStringLiteral("Não existem novos recebimentos após este período"));
        return;
    }
    m_filterColumn.clear();
    loadReport();
}

// An empty grid prints nothing. The rows are re-sorted by order or customer, then publisher and
// title, with the current filter still applied, and the grid keeps that order afterwards.
void TFrmPedRec::BtnImprimirClick() {
    if (m_model->rowCount() == 0) return;
    if (!core::askYesNo(this, QStringLiteral("Impressão de Pedidos OK"), QStringLiteral("Verifique se a impressora está OK para continuar")))
        return;
    const bool byOrder = Agrupamento->currentIndex() == 1;
    sortBy(byOrder ? QStringList{QStringLiteral("nped"), QStringLiteral("publisher"), QStringLiteral("title")}
                   : QStringList{QStringLiteral("cliforn"), QStringLiteral("publisher"), QStringLiteral("title")});
    applyView(0);
    const report::RowSet& rows = m_model->rows();
    if (m_ctx.session().vModImp != QLatin1String("Matricial (Texto)")) {
        // Each group's heading lines are read once, before the pages are laid out.
        report::RowSet print(rows.columns() + QStringList{QStringLiteral("grupo"), QStringLiteral("cab1"), QStringLiteral("cab2"),
                                                          QStringLiteral("data")});
        // The group number rises each time nped differs from the previous row. For example, nped
        // values 5, 5, 7 give groups 1, 1, 2, even when grouping by customer. The party is looked
        // up once per group, from that group's first row.
        int group = 0;
        QVariant previous;
        GroupParty party;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QVariant nped = rows.value(r, QStringLiteral("nped"));
            if (r == 0 || nped != previous) {
                ++group;
                party = GroupPartyOf(m_ctx, rows.value(r, QStringLiteral("cliforn")).toString().trimmed(),
                                     rows.value(r, QStringLiteral("entrega")).toInt());
            }
            previous = nped;
            QVector<QVariant> v = rows.row(r);
            // Values are appended in the order the extra columns were declared: grupo, cab1, cab2,
            // data. cab2 holds the order number when grouping by order, otherwise the party's
            // address; data is left null.
            v << group << party.nameLine << (byOrder ? nped.toString() : party.address) << QVariant();
            print.addRow(std::move(v));
        }
        // The report object is local, so preview runs while it still exists.
        TFrmRAxRecLv rel(m_ctx, windowTitle(), byOrder);
        rel.setRows(std::move(print));
        rel.preview(this);
        return;
    }
    core::WidgetInteraction ui(this);
    orders::TextReceipt receipt(m_ctx);
    // Text printing goes ahead only if the receipt printer activates; otherwise it returns without
    // a message.
    if (!receipt.AtivaMiniImpressora(&ui)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = PrintReceiptReport(m_ctx, receipt, rows, byOrder);
    QApplication::restoreOverrideCursor();
    // A failed print is reported with the printer's last error text.
    if (!ok)
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Impressão"),
                          QStringLiteral("Falha na impressão: ") + receipt.lastError());
}

}  // namespace zc::purchasing
