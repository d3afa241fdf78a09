#pragma once
// The workbook of one customer's goods on exam: with a branch chosen, the customer's lines under the
// company's heading; across branches, each line with its branch and party. A last row adds up the
// quantities and values.

#include "parties/SheetExport.h"
#include "platform/report/RowSet.h"

#include <QDate>

namespace zc::heldgoods {

struct ExamSheetHeading {
    QString company, title;   // title: the report title used across branches
    QString party, partyName;
    QDate end;
    bool branchChosen = true;
};

// rows: the per-line detail (ExamGoodsDetail); description: the product line of each row.
parties::SheetContent ExamGoodsSheet(const ExamSheetHeading& h, const report::RowSet& rows, const QStringList& descriptions);

}  // namespace zc::heldgoods
