/*
 * Puts a search line above a table view that shows a RowSetModel through a QSortFilterProxyModel.
 * The proxy sorts on Qt::UserRole and filters case-insensitively on the search text. Every row
 * number this class reports is therefore mapped back to the source model: currentRow(), activated
 * and currentRowChanged all give indices into rows(), not positions on screen. After rows or the
 * filter change, and after columns change with no row current, the first visible row becomes
 * current when the proxy has rows and none is current.
 */
#include "core/widgets/QueryGrid.h"

#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace zc::core {

QueryGrid::QueryGrid(QWidget* parent)
    : QWidget(parent), m_model(new RowSetModel(this)), m_proxy(new QSortFilterProxyModel(this)), m_view(new QTableView(this)),
      m_searchLabel(new QLabel(QStringLiteral("Pesquisa:"), this)), m_search(new QLineEdit(this)) {
    m_proxy->setSourceModel(m_model);
    // UserRole carries the model's sort key (numbers as double, dates as text), so clicking a
    // caption sorts numbers numerically rather than by their displayed text.
    m_proxy->setSortRole(Qt::UserRole);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // -1 filters across all columns until setSearchColumn narrows it.
    m_proxy->setFilterKeyColumn(-1);
    m_view->setModel(m_proxy);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(-1, Qt::AscendingOrder);  // keep the query's order until a caption is clicked
    m_view->verticalHeader()->setDefaultSectionSize(20);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    // Lets eventFilter catch Enter on the view and emit activated.
    m_view->installEventFilter(this);
    m_search->setToolTip(QStringLiteral("Digite o texto para pesquisa"));

    auto* top = new QHBoxLayout;
    top->addWidget(m_searchLabel);
    top->addWidget(m_search, 1);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addLayout(top);
    lay->addWidget(m_view, 1);

    connect(m_search, &QLineEdit::textChanged, this, &QueryGrid::setSearchText);
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) emit activated(m_proxy->mapToSource(i).row());
    });
    // Reports -1 when the current index is cleared, as happens during a model reset.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) { emit currentRowChanged(cur.isValid() ? m_proxy->mapToSource(cur).row() : -1); });
}

void QueryGrid::setColumns(std::vector<report::ReportColumn> columns) {
    // The current source row is read before the model reset and made current again afterwards, so
    // changing columns keeps the user's place.
    const int current = currentRow();
    m_model->setColumns(std::move(columns));
    fitColumns();
    if (current >= 0) setCurrentRow(current);
    else if (m_proxy->rowCount() > 0) m_view->setCurrentIndex(m_proxy->index(0, 0));
}

void QueryGrid::setRows(report::RowSet rows) {
    // Unlike setColumns, the previous current row is not restored; the first visible row becomes
    // current.
    m_model->setRows(std::move(rows));
    fitColumns();
    if (m_proxy->rowCount() > 0) m_view->setCurrentIndex(m_proxy->index(0, 0));
}

void QueryGrid::load(db::Connection& conn, const QString& sql, const db::Params& params) {
    setRows(report::RowSet::fromSql(conn, sql, params));
}

void QueryGrid::fitColumns() {
    const auto& cols = m_model->columns();
    // Only columns with a positive width are sized; the others keep the view's default.
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].width > 0) m_view->setColumnWidth(int(i), int(cols[i].width));
}

report::RowSet QueryGrid::visibleRows() const {
    report::RowSet out(rows().columns());
    // Walks the proxy in display order and copies each source row, so the result follows the
    // current sort and filter.
    for (int r = 0; r < m_proxy->rowCount(); ++r) out.addRow(rows().row(sourceRowAt(r)));
    return out;
}

int QueryGrid::currentRow() const {
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? m_proxy->mapToSource(i).row() : -1;
}

void QueryGrid::setCurrentRow(int sourceRow) {
    // A source row that is filtered out or out of range maps to an invalid index and is ignored.
    const QModelIndex i = m_proxy->mapFromSource(m_model->index(sourceRow, 0));
    if (!i.isValid()) return;
    m_view->setCurrentIndex(i);
    m_view->scrollTo(i);
}

QVariantMap QueryGrid::currentRecord() const {
    const int r = currentRow();
    // Returns an empty map when no row is current.
    return r < 0 ? QVariantMap() : rows().rowMap(r);
}

int QueryGrid::visibleRowCount() const { return m_proxy->rowCount(); }

int QueryGrid::sourceRowAt(int visibleRow) const { return m_proxy->mapToSource(m_proxy->index(visibleRow, 0)).row(); }

void QueryGrid::setSearchVisible(bool on) {
    m_search->setVisible(on);
    m_searchLabel->setVisible(on);
}

void QueryGrid::setSearchColumn(const QString& field) {
    int col = -1;
    const auto& cols = m_model->columns();
    // Field names match case-insensitively, and the last match wins. No match, including an empty
    // field, gives -1, which searches all columns.
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].field.compare(field, Qt::CaseInsensitive) == 0) col = int(i);
    m_proxy->setFilterKeyColumn(col);
}

void QueryGrid::setSearchText(const QString& text) {
    // When the text comes from code this sets the box. Its textChanged call back into here finds
    // the text equal and does not set it again.
    if (m_search->text() != text) m_search->setText(text);
    // The filter uses the trimmed text as a fixed substring: "  abc " searches for "abc", while
    // the box keeps the spaces.
    m_proxy->setFilterFixedString(text.trimmed());
    // If filtering cleared the current index, the first remaining row becomes current.
    if (!m_view->currentIndex().isValid() && m_proxy->rowCount() > 0) m_view->setCurrentIndex(m_proxy->index(0, 0));
}

bool QueryGrid::eventFilter(QObject* obj, QEvent* e) {
    if (obj == m_view && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Enter activates only when a row is current. The event is then consumed, so the view does
        // not also act on it.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && currentRow() >= 0) {
            emit activated(currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(obj, e);
}

}  // namespace zc::core
