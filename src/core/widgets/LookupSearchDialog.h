#pragma once
// The search dialog of a lookup field: records of the field's kind (under its filter) whose name
// contains the text typed, or whose code starts with it; Enter or a double click chooses.

#include "platform/db/Connection.h"

#include <QDialog>

class QLineEdit;

namespace zc::core {

class LookupField;
class QueryGrid;

class LookupSearchDialog : public QDialog {
    Q_OBJECT
public:
    LookupSearchDialog(db::Connection& conn, const LookupField& field, QWidget* parent = nullptr);

    void setSearchText(const QString& text);
    QString chosenCode() const { return m_chosen; }
    QueryGrid* grid() const { return m_grid; }
    // Most rows shown at once; a narrower text finds the rest.
    static constexpr int kMaxRows = 500;

    void choose(int sourceRow);

private:
    void refresh();
    db::Connection& m_conn;
    const LookupField& m_field;
    QLineEdit* m_text;
    QueryGrid* m_grid;
    QString m_chosen;
};

}  // namespace zc::core
