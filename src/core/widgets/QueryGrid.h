#pragma once
// A read-only grid over a query: columns by result name, sorting by clicking a caption, and a
// search box that narrows the rows shown (through a proxy, the rows themselves stay). The rows it
// shows can feed the printed report of the same list.

#include "core/widgets/RowSetModel.h"
#include "platform/db/Connection.h"

#include <QWidget>

class QLineEdit;
class QLabel;
class QSortFilterProxyModel;
class QTableView;

namespace zc::core {

class QueryGrid : public QWidget {
    Q_OBJECT
public:
    explicit QueryGrid(QWidget* parent = nullptr);

    void setColumns(std::vector<report::ReportColumn> columns);
    void setRows(report::RowSet rows);
    // Runs the statement (values bound) and shows its rows.
    void load(db::Connection& conn, const QString& sql, const db::Params& params = {});
    const report::RowSet& rows() const { return m_model->rows(); }
    // The rows as shown: search applied, in the grid's order.
    report::RowSet visibleRows() const;

    // Index into rows() of the current row; -1 when none.
    int currentRow() const;
    void setCurrentRow(int sourceRow);
    QVariantMap currentRecord() const;
    int visibleRowCount() const;
    // Source row shown at a visible position.
    int sourceRowAt(int visibleRow) const;

    void setSearchVisible(bool on);
    // Column the search box looks in; empty: all columns.
    void setSearchColumn(const QString& field);
    void setSearchText(const QString& text);

    QTableView* view() const { return m_view; }
    QLineEdit* searchBox() const { return m_search; }
    RowSetModel* model() const { return m_model; }
    QSortFilterProxyModel* proxy() const { return m_proxy; }

signals:
    void activated(int sourceRow);          // double click or Enter on a row
    void currentRowChanged(int sourceRow);

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void fitColumns();
    RowSetModel* m_model;
    QSortFilterProxyModel* m_proxy;
    QTableView* m_view;
    QLabel* m_searchLabel;
    QLineEdit* m_search;
};

}  // namespace zc::core
