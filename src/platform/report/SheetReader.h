#pragma once
// Reading a spreadsheet as a table, as the imports of the system take one: a named area of an .xlsx
// workbook (its first row names the columns), or, for an .xls workbook, whose names the reader does
// not see, the used area of its first sheet. Cells come as text: numbers as written without an
// exponent or a needless ".0", booleans as "1"/"0". Rows whose cells are all empty are left out.
// Nothing is written and nothing outside the workbook is opened.

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace zc::report {

struct SheetTable {
    QStringList columns;          // as in the header row, trimmed
    QList<QStringList> rows;      // each as wide as columns
    QList<int> rowNumbers;        // the sheet's own number of each row, for messages
    // Index of a column by name, ignoring case; -1 when absent.
    int indexOf(const QString& name) const;
    bool has(const QString& name) const { return indexOf(name) >= 0; }
    // The cell of the column (empty when the column is absent).
    QString value(int row, const QString& name) const;
};

class SheetReadError : public std::runtime_error {
public:
    explicit SheetReadError(const QString& m) : std::runtime_error(m.toStdString()), m_message(m) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Throws SheetReadError when the file is not a workbook that can be read, or has no such area.
SheetTable ReadSheetTable(const QString& path, const QString& areaName);

}  // namespace zc::report
