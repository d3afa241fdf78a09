#pragma once
// A spreadsheet laid out cell by cell (the customer lists' exports): texts at given rows and columns,
// bold rows, columns formatted as text. Written as .xlsx through a temporary file, so a failure never
// leaves half a file under the user's name.

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace zc::parties {

struct SheetCell {
    int row = 0;   // 1-based, as the layouts give them
    int col = 0;
    QString text;
    std::optional<double> number;   // written as a number instead of the text
};

struct SheetContent {
    QList<SheetCell> cells;
    QSet<int> boldRows;
    QSet<int> textColumns;
    double defaultColumnWidth = 9;
};

// Writes the sheet; false with a reason when the file could not be written.
bool WriteSheet(const SheetContent& sheet, const QString& path, QString* error = nullptr);

}  // namespace zc::parties
