#pragma once
// What the two product registers share: the list page over the rows of the last search (keyed by the
// product code, so the register frame can open, view and locate them; empty at first), the showing
// of a search result, and the pickers of suppliers, subjects, statuses and product types.

#include "catalog/ProductRegister.h"
#include "core/forms/FrmManPageControl.h"
#include "core/forms/RegisterTable.h"

namespace zc::catalog {

class ProductListTable : public core::RegisterTable {
public:
    explicit ProductListTable(db::Connection& conn);
    void setRows(report::RowSet rows) { m_rows = std::move(rows); }
};

class ProductRegisterForm : public core::TFrmManPageControl {
    Q_OBJECT
public:
    ProductRegisterForm(core::AppContext& ctx, QWidget* parent);

protected:
    ProductListTable* table() const;
    // Shows the rows found; with none, the search's message and the focus back in the code box.
    void showSearchResult(const report::RowSet& rows, const QString& message);
    void clearSearchResult();
    // A button of the list page's criteria.
    QToolButton* criteriaButton(const char* name, const QString& caption);
    // Pickers that put the chosen code into the field: the supplier register (a supplier may be
    // created on the way), the subjects or statuses, and the product types.
    void pickSupplier(QLineEdit* target);
    void pickCode(QLineEdit* target, bool status);
    void pickType(QLineEdit* target);

    // A code field whose label shows the name of what the code points to, refreshed when the field
    // changes and by refreshLabels().
    enum class NameOf { Supplier, Subject, Status, ProductType };
    void bindNameLabel(QLineEdit* field, QLabel* label, NameOf kind);
    void refreshLabels();

private:
    struct NameLabel {
        QLineEdit* field;
        QLabel* label;
        NameOf kind;
    };
    QList<NameLabel> m_nameLabels;
};

}  // namespace zc::catalog
