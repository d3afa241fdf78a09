#pragma once
// The list page of the product registers: the rows of the last search, keyed by the product code, so
// the register frame can open, view and locate them. The list starts empty.

#include "catalog/ProductRegister.h"
#include "core/forms/RegisterTable.h"

namespace zc::catalog {

class ProductListTable : public core::RegisterTable {
public:
    explicit ProductListTable(db::Connection& conn) : core::RegisterTable(conn, def()) {}
    void setRows(report::RowSet rows) { m_rows = std::move(rows); }
    static core::RegisterTableDef def() {
        core::RegisterTableDef d;
        d.table = QStringLiteral("livros");
        d.keyColumns = {QStringLiteral("nbook")};
        d.columns = ProductColumns();
        d.nameColumn = QStringLiteral("title");
        d.condition = QStringLiteral("nbook IS NULL");
        return d;
    }
};

}  // namespace zc::catalog
