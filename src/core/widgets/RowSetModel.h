#pragma once
// Read-only table model over a row set. Columns are bound by result column name and described like
// report columns (caption, format, width), so a list and its printed report share one description.
// Qt::UserRole gives the raw value, which the grid sorts on.

#include "platform/report/ReportSpec.h"
#include "platform/report/RowSet.h"

#include <QAbstractTableModel>
#include <QColor>
#include <functional>

namespace zc::core {

class RowSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowSetModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // Empty: every result column, as text.
    void setColumns(std::vector<report::ReportColumn> columns);
    const std::vector<report::ReportColumn>& columns() const { return m_columns; }
    void setRows(report::RowSet rows);
    const report::RowSet& rows() const { return m_rows; }

    // Text colour of a row (an invalid colour: the grid's own), e.g. urgent documents in red.
    std::function<QColor(int row)> rowForeground;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void bind();
    std::vector<report::ReportColumn> m_declared;
    std::vector<report::ReportColumn> m_columns;  // in effect
    std::vector<int> m_index;                     // result column of each
    report::RowSet m_rows;
};

}  // namespace zc::core
