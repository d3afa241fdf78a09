#pragma once
// The read-only, one-row-at-a-time grid and the OK/Cancel row of the small pickers of the order
// forms (held items, parties, students).

#include <QStringList>

class QBoxLayout;
class QPushButton;
class QTableWidget;
class QWidget;

namespace zc::orders {

QTableWidget* NewPickGrid(QWidget* parent, const QStringList& headers, int wideColumn, int wideWidth);
// Adds a stretch, then an OK button and a cancel button with the given captions, to the row.
void AddPickButtons(QBoxLayout* row, QWidget* parent, QPushButton*& ok, QPushButton*& cancel, const QString& okCaption,
                    const QString& cancelCaption);

}  // namespace zc::orders
