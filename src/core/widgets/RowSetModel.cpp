/*
 * Adapts a RowSet to a Qt table model. setColumns and setRows each reset the model and call
 * bind(), which picks the columns in effect and resolves each column's field to a result index
 * once, so data() reads cells by position. data() gives display text through each column's format,
 * a sort key on Qt::UserRole, an alignment and an optional per-row text colour. Captions come from
 * the same column list.
 */
#include "core/widgets/RowSetModel.h"

#include "platform/types/Money.h"

namespace zc::core {

void RowSetModel::setColumns(std::vector<report::ReportColumn> columns) {
    beginResetModel();
    m_declared = std::move(columns);
    bind();
    endResetModel();
}

void RowSetModel::setRows(report::RowSet rows) {
    beginResetModel();
    m_rows = std::move(rows);
    bind();
    endResetModel();
}

void RowSetModel::bind() {
    // Declared columns win; with none, every result column is shown with its name as both field
    // and caption. m_index is rebuilt to stay parallel to m_columns.
    m_columns = m_declared;
    if (m_columns.empty())
        for (const QString& c : m_rows.columns()) m_columns.push_back(report::col(c, c));
    m_index.clear();
    for (const report::ReportColumn& c : m_columns) m_index.push_back(m_rows.indexOf(c.field));
}

int RowSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.rowCount(); }
int RowSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant RowSetModel::data(const QModelIndex& index, int role) const {
    // An index past the rows or the columns in effect yields an empty QVariant.
    if (!index.isValid() || index.row() >= m_rows.rowCount() || index.column() >= int(m_columns.size())) return {};
    const report::ReportColumn& c = m_columns[size_t(index.column())];
    const int src = m_index[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        // A computed column derives its cell from the whole row rather than its field, and the
        // same value serves as its sort key.
        if (c.compute) return c.compute(report::RowRef{&m_rows, index.row()});
        return report::formatValue(m_rows.value(index.row(), src), c.format, c.decimals);
    case Qt::UserRole: {
        if (c.compute) return c.compute(report::RowRef{&m_rows, index.row()});
        const QVariant v = m_rows.value(index.row(), src);
        // Sort numbers as numbers whatever type the driver gave them.
        if (report::isNumeric(c.format))
            return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble();
        if (c.format == report::Format::Date || c.format == report::Format::DateTime) return v.toString();  // ISO text sorts
        return v;
    }
    case Qt::TextAlignmentRole: {
        // An explicit column alignment wins; otherwise numbers align right and the rest left,
        // always centred vertically.
        const int h = c.align ? int(c.align) : (report::isNumeric(c.format) ? int(Qt::AlignRight) : int(Qt::AlignLeft));
        return QVariant(h | Qt::AlignVCenter);
    }
    case Qt::ForegroundRole:
        if (rowForeground) {
            const QColor color = rowForeground(index.row());
            // An invalid colour from the callback falls through to the view's own text colour.
            if (color.isValid()) return color;
        }
        return {};
    default:
        return {};
    }
}

QVariant RowSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display captions are given; the hidden vertical header gets nothing.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= int(m_columns.size())) return {};
    return m_columns[size_t(section)].caption;
}

}  // namespace zc::core
