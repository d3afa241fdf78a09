#include "orders/forms/FrmAuxER.h"

#include "core/AppContext.h"
#include "orders/CounterSave.h"
#include "orders/OrderEngine.h"
#include "orders/forms/FrmRDev.h"
#include "orders/forms/PickGrid.h"
#include "core/widgets/Messages.h"
#include "platform/types/Money.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::orders {

int LocateHeldRow(const QList<core::AxExameRow>& rows, const QString& codeTyped, const QString& authorTyped,
                  const QString& titleTyped, const QList<bool>& hidden) {
    // Scans in buffer order and returns the first visible match; a row with no entry in hidden
    // counts as visible.
    const auto find = [&](const auto& matches) {
        for (int r = 0; r < rows.size(); ++r)
            if (!(r < hidden.size() && hidden[r]) && matches(rows[r])) return r;
        return -1;
    };
    const QString code = codeTyped.trimmed(), author = authorTyped.trimmed(), title = titleTyped.trimmed();
    if (!code.isEmpty()) {
        // A short code matches a product-code prefix, e.g. "123" finds the first row whose nbook
        // starts with "123".
        if (code.size() <= 6) return find([&](const core::AxExameRow& x) { return x.nbook.startsWith(code); });
        if (code.size() == 13) {
            const int exact = find([&](const core::AxExameRow& x) { return x.isbn1 == code; });
            if (exact >= 0) return exact;
            // When no ISBN equals the 13-character code, its 9 characters from index 3 are matched
            // as an ISBN start, e.g. "9781234567897" gives "123456789".
            const QString core9 = code.mid(3, 9);
            return find([&](const core::AxExameRow& x) { return x.isbn1.startsWith(core9); });
        }
        // Codes of 7 to 12 characters, or more than 13, match on their first 9 characters.
        const QString first9 = code.left(9);
        return find([&](const core::AxExameRow& x) { return x.isbn1.startsWith(first9); });
    }
    // Author and title are tried only when no code is typed, and the title only when the author is
    // blank; both match ignoring case.
    if (!author.isEmpty()) return find([&](const core::AxExameRow& x) { return x.author.startsWith(author, Qt::CaseInsensitive); });
    if (!title.isEmpty()) return find([&](const core::AxExameRow& x) { return x.title.startsWith(title, Qt::CaseInsensitive); });
    return -1;
}

// The dialog keeps references to the context, engine and row buffer, so all three must outlive it;
// rows taken here leave the caller's list.
TFrmAuxER::TFrmAuxER(core::AppContext& ctx, OrderEngine& engine, QList<core::AxExameRow>& rows, QChar vER,
                     const QString& title, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_engine(engine), m_rows(rows), m_vER(vER) {
    setObjectName(QStringLiteral("FrmAuxER"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("Livros em Exame") : title);
    setToolTip(windowTitle());
    auto* root = new QVBoxLayout(this);
    // Column headers; fill writes the six texts in this order.
    Grid = NewPickGrid(this, {QStringLiteral("Pedido"), QStringLiteral("Data"), QStringLiteral("Código"),
                              QStringLiteral("Título"), QStringLiteral("Qtde"), QStringLiteral("Preço")},
                       3, 320);
    root->addWidget(Grid, 1);
    auto* search = new QHBoxLayout;
    const auto field = [this, search](const QString& caption, const QString& name) {
        search->addWidget(new QLabel(caption, this));
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        search->addWidget(e);
        return e;
    };
    EdtCod = field(QStringLiteral("Código/ISBN:"), QStringLiteral("EdtCod"));
    EdtAutor = field(QStringLiteral("Autor:"), QStringLiteral("EdtAutor"));
    EdtTit = field(QStringLiteral("Título:"), QStringLiteral("EdtTit"));
    BtnPesq = new QPushButton(QStringLiteral("Pesquisar"), this);
    BtnPesq->setObjectName(QStringLiteral("BtnPesq"));
    // autoDefault is off on every button, so Enter in a line edit goes only to its returnPressed
    // handler and does not also press a button.
    BtnPesq->setAutoDefault(false);
    search->addWidget(BtnPesq);
    EdtPedido = field(QStringLiteral("Pedido:"), QStringLiteral("EdtPedido"));
    BtnFiltraPedido = new QPushButton(QStringLiteral("Filtrar"), this);
    BtnFiltraPedido->setObjectName(QStringLiteral("BtnFiltraPedido"));
    BtnFiltraPedido->setAutoDefault(false);
    search->addWidget(BtnFiltraPedido);
    root->addLayout(search);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Quantidade:"), this));
    EdtQtde = new QSpinBox(this);
    EdtQtde->setObjectName(QStringLiteral("EdtQtde"));
    EdtQtde->setRange(0, 999999);
    bottom->addWidget(EdtQtde);
    BtnDisp = new QPushButton(QStringLiteral("&Disponível"), this);
    BtnDisp->setObjectName(QStringLiteral("BtnDisp"));
    BtnDisp->setAutoDefault(false);
    BtnDisp->setVisible(false);
    bottom->addWidget(BtnDisp);
    BtnTodos = new QPushButton(QStringLiteral("Inclui &Todos"), this);
    BtnTodos->setObjectName(QStringLiteral("BtnTodos"));
    BtnTodos->setAutoDefault(false);
    bottom->addWidget(BtnTodos);
    AddPickButtons(bottom, this, BtnOK, BtnSair, QStringLiteral("&Incluir"), QStringLiteral("&Sair"));
    root->addLayout(bottom);
    resize(760, 420);
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    // The filter catches Enter in the spin box, which is handled in eventFilter.
    EdtQtde->installEventFilter(this);
    // A double click takes the whole line, through wholeQuantity.
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { BtnOKClick(true); });
    connect(BtnTodos, &QPushButton::clicked, this, [this] { BtnTodosClick(); });
    connect(BtnDisp, &QPushButton::clicked, this, [this] { BtnDispClick(); });
    connect(BtnPesq, &QPushButton::clicked, this, [this] { BtnPesqClick(); });
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit}) connect(e, &QLineEdit::returnPressed, this, [this] { BtnPesqClick(); });
    connect(BtnFiltraPedido, &QPushButton::clicked, this, [this] { BtnFiltraPedidoClick(); });
    connect(EdtPedido, &QLineEdit::returnPressed, this, [this] { BtnFiltraPedidoClick(); });
    // Leaving returns Accepted only when something was taken, so the caller can tell whether the
    // order changed.
    connect(BtnSair, &QPushButton::clicked, this, [this] { m_added > 0 ? accept() : reject(); });
    // Moving the current row proposes its quantity; the bounds check covers rows removed since the
    // grid was filled.
    connect(Grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row < m_rows.size()) EdtQtde->setValue(proposed(row));
    });
    fill();
}

// Rebuilds every grid row from the buffer, since takes remove rows and shift indexes; grid row r
// always shows m_rows[r].
void TFrmAuxER::fill() {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    Grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const core::AxExameRow& x = m_rows[r];
        const QString texts[] = {QString::number(x.NPED), x.dtped.date().toString(QStringLiteral("dd/MM/yy")), x.nbook,
                                 x.title, br.toString(x.qtde), x.prunit.toDisplay()};
        for (int c = 0; c < 6; ++c) Grid->setItem(r, c, new QTableWidgetItem(texts[c]));
    }
    // The order filter is reapplied so that hiding follows the rows' new positions.
    applyOrderFilter();
}

bool TFrmAuxER::eventFilter(QObject* obj, QEvent* e) {
    // Enter in the quantity takes it, as the button does.
    if (obj == EdtQtde && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // interpretText commits a value typed but not yet parsed, so the take uses what is on
            // screen.
            EdtQtde->interpretText();
            BtnOKClick();
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

void TFrmAuxER::applyOrderFilter() {
    int first = -1;
    for (int r = 0; r < m_rows.size(); ++r) {
        // With m_order 0 every row shows; otherwise only that order's rows show. The first visible
        // row is selected and its quantity proposed; with none visible, the selection is left as
        // is.
        const bool hide = m_order != 0 && m_rows[r].NPED != m_order;
        Grid->setRowHidden(r, hide);
        if (!hide && first < 0) first = r;
    }
    if (first >= 0) {
        Grid->selectRow(first);
        EdtQtde->setValue(proposed(first));
    }
}

void TFrmAuxER::setOperation(const QString& vOp) {
    m_op = vOp;
    // Changing the operation changes the proposal, so the filter is reapplied to refresh the
    // quantity of the first visible row.
    BtnDisp->setVisible(vOp == QLatin1String("7") || vOp == QLatin1String("Q") || vOp == QLatin1String("8"));
    applyOrderFilter();
}

bool TFrmAuxER::stockProposed() const { return m_op == QLatin1String("7") || m_op == QLatin1String("8"); }

// Operations "7" and "8" offer the available stock; every other operation offers the open
// quantity.
int TFrmAuxER::proposed(int row) const { return stockProposed() ? m_rows[row].disp : m_rows[row].qtde; }

int TFrmAuxER::wholeQuantity(int row) const {
    const core::AxExameRow& x = m_rows[row];
    // Example with qtde 5 and disp 3: "7" gives 3, "Q" gives 2, others give 5. "Q" gives zero or
    // less when stock covers everything, and the callers skip or refuse such rows.
    if (m_op == QLatin1String("7")) return std::min(x.qtde, x.disp);
    if (m_op == QLatin1String("Q")) return x.qtde - x.disp;
    return x.qtde;
}

void TFrmAuxER::BtnTodosClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // r advances only on a skipped row. A taken row is removed from the buffer, so the next row
    // slides into index r.
    for (int r = 0; r < m_rows.size();) {
        const core::AxExameRow& x = m_rows[r];
        const int q = wholeQuantity(r);
        // Skips rows of another order, rows without stock under "7" and "8", and rows whose whole
        // quantity is not positive.
        if ((m_order != 0 && x.NPED != m_order) || (stockProposed() && x.disp <= 0) || q <= 0) {
            ++r;
            continue;
        }
        take(r, q, true);
    }
    QApplication::restoreOverrideCursor();
    fill();
    m_added > 0 ? accept() : reject();
}

void TFrmAuxER::BtnDispClick() {
    // Collects the rows not hidden by the order filter and hands them to the TFrmRDev preview.
    QList<core::AxExameRow> shown;
    for (int r = 0; r < m_rows.size(); ++r)
        if (!Grid->isRowHidden(r)) shown << m_rows[r];
    TFrmRDev report(m_ctx, windowTitle(), shown);
    report.preview(this);
}

void TFrmAuxER::BtnFiltraPedidoClick() {
    const QString typed = EdtPedido->text().trimmed();
    bool ok = true;
    // Empty text means no filter (0). Text that is not a whole number, or is negative, is refused
    // and the current filter stays.
    const int order = typed.isEmpty() ? 0 : typed.toInt(&ok);
    if (!ok || order < 0) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Digite um código de pedido válido"));
        EdtPedido->setFocus();
        return;
    }
    m_order = order;
    applyOrderFilter();
}

void TFrmAuxER::BtnPesqClick() {
    QList<bool> hidden;
    for (int r = 0; r < m_rows.size(); ++r) hidden << Grid->isRowHidden(r);
    const int row = LocateHeldRow(m_rows, EdtCod->text(), EdtAutor->text(), EdtTit->text(), hidden);
    if (row < 0) {
        // Only a missed code raises a warning; a missed author or title is silent.
        if (!EdtCod->text().trimmed().isEmpty())
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Código não localizado"));
        return;
    }
    Grid->selectRow(row);
    EdtQtde->setValue(proposed(row));
    EdtQtde->setFocus();
    EdtQtde->selectAll();
}

void TFrmAuxER::take(int row, int qtde, bool wholeLine) {
    core::AxExameRow& x = m_rows[row];
    // Partial takes are capped at the open quantity, e.g. 12 asked of 10 open takes 10. Whole-line
    // takes keep the amount given, which may be below the open quantity.
    if (!wholeLine) qtde = std::min(qtde, x.qtde);
    if (qtde <= 0) return;
    // Taking more of a line already in the order adds to the order line linked to it.
    std::vector<AuxPed>& lines = m_engine.lines();
    int linked = -1;
    // The link needs a non-zero nreg and a matching op. When several non-excluded lines match, the
    // last one found is used.
    for (int i = 0; i < int(lines.size()); ++i)
        if (!lines[size_t(i)].excluded() && lines[size_t(i)].NREGANT == x.nreg && lines[size_t(i)].OPANT == x.op && x.nreg != 0) linked = i;
    if (linked >= 0) {
        AuxPed changed = lines[size_t(linked)];
        const QString st = changed.ST;
        changed.QTDE += qtde;
        // The value is recomputed from the merged quantity, e.g. taking 4 more on a line of 2 at
        // 10.00 calls lineValue(10.00, 6).
        changed.VALOR = OrderEngine::lineValue(changed.PRUNIT, changed.QTDE);
        m_engine.ChangeItem(linked, changed);
        if (st == QLatin1String("I")) lines[size_t(linked)].ST = st;   // still a new line for the save
    } else {
        m_engine.AddItem(LineFromHeld(m_ctx, x, qtde));
    }
    ++m_added;
    // A whole line leaves the list even when its operation took less than was open (the stock
    // available on a consignment return).
    if (wholeLine || qtde >= x.qtde) m_rows.removeAt(row);
    else x.qtde -= qtde;
}

// Takes a partial quantity from the first row of the product and rebuilds the grid. It returns
// true whenever the product is found.
bool TFrmAuxER::addProduct(const QString& nbook, int qtde) {
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r].nbook != nbook) continue;
        take(r, qtde);
        fill();
        return true;
    }
    return false;
}

void TFrmAuxER::BtnOKClick(bool wholeLine) {
    const int row = Grid->currentRow();
    // No current row, or one past the buffer, does nothing.
    if (row < 0 || row >= m_rows.size()) return;
    const int open = m_rows[row].qtde;
    if (wholeLine) {
        if (open <= 0) return;
        // For a whole line the spin box shows the proposal, but the quantity taken is
        // wholeQuantity.
        EdtQtde->setValue(proposed(row));
    } else if (EdtQtde->value() > open) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("A qtde baixada não pode ser maior que a qtde original"));
        return;
    }
    const int q = wholeLine ? wholeQuantity(row) : EdtQtde->value();
    // The spin box check also stops a whole-line take when the proposal is 0, e.g. a "7" row with
    // no stock.
    if (EdtQtde->value() <= 0 || q <= 0) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("A quantidade não pode ser zerada ou negativa"));
        return;
    }
    take(row, q, wholeLine);
    fill();
    // The dialog closes itself once every row has been taken.
    if (m_rows.isEmpty()) accept();
}

}  // namespace zc::orders
