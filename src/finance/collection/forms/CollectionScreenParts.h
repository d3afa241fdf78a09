#pragma once
// Pieces the attendants' screens share: a button placed on the bottom panel, the status text of an
// instalment's customer, and the sheet writing with its messages.

#include "parties/SheetExport.h"

#include <QString>

class QPushButton;
class QWidget;

namespace zc::finance {

QPushButton* AddPanelButton(QWidget* panel, const char* name, const QString& caption);
// "SPC" for a customer reported to the credit bureau, else "Analisar" (1), "Cobrar" (2) or nothing.
QString CollectionStatus(bool spc, int tpCobranca);
// Writes the sheet to the chosen name (".xlsx") and tells the user how it went.
void SaveSheetAndTell(QWidget* parent, const parties::SheetContent& sheet, const QString& typedName);

}  // namespace zc::finance
