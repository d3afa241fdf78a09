#pragma once
// Printing, spreadsheet export and import of school lists, for the "Listas" screen.

#include "core/forms/FrmModRel.h"
#include "schools/SchoolLists.h"

class QWidget;

namespace zc::schools {

class TFrmLista;

// "Lista Escolar": one list, its lines, total, item count and observations.
class TFrmRListaEsc : public core::TFrmModRel {
public:
    TFrmRListaEsc(core::AppContext& ctx, int nped, const QString& schoolName, const QString& serie, const QList<ListLine>& lines,
                  const ListTotals& totals, const QString& obs);
};

// Previews one list; nothing when its item count is 0.
void PrintSchoolList(core::AppContext& ctx, QWidget& parent, int nped, const QString& schoolName, const QString& serie,
                     const QList<ListLine>& lines, const ListTotals& totals, const QString& obs);
// Previews every list of the filter result, one after the other (a school must be filtered).
void PrintSchoolLists(core::AppContext& ctx, TFrmLista& form);
// Writes every list of the filtered school to a spreadsheet.
void ExportSchoolSheet(core::AppContext& ctx, TFrmLista& form);
// Imports a new list for the filter's school and series; true when one was saved.
bool ImportSchoolList(core::AppContext& ctx, TFrmLista& form);

}  // namespace zc::schools
