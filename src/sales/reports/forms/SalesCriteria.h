#pragma once
// The criteria every sales report screen shares: the period (both days on the server date), the
// branch with its default, the captions of empty choices, the workbook file question and the lines
// of the totals band under a report.

#include "core/forms/FrmModRel.h"
#include "platform/report/ReportSpec.h"
#include "sales/reports/SalesSql.h"

#include <QList>
#include <functional>
#include <QPair>
#include <QString>

class QFormLayout;
class QLabel;
class QSpinBox;
class QWidget;

namespace zc::report { class ReportDocument; }
namespace zc::core {
class AppContext;
class DateEdit;
class LookupField;
}

namespace zc::sales {

struct PeriodFields {
    core::DateEdit* start = nullptr;
    core::DateEdit* end = nullptr;
};
// Two date fields on one row, both on the server date.
PeriodFields AddPeriod(core::AppContext& ctx, QWidget* form, QFormLayout* layout, const QString& startName = QStringLiteral("dtInicio"),
                       const QString& endName = QStringLiteral("dtFim"));
// The period typed; false after "Data inválida" with the focus on the failing field.
bool ReadPeriod(QWidget* form, const PeriodFields& f, Period* out);
// "dd/MM/yy a dd/MM/yy" as the titles show the period.
QString PeriodText(const PeriodFields& f);

// A lookup with a caption label beside it that reads `emptyCaption` while no code is chosen and the
// record's name otherwise.
QLabel* AddChoiceLabel(core::LookupField* field, const QString& emptyCaption);
// A branch of the company (EMPRESA.FILIAL, named by EMPRESA.NOME).
core::LookupField* NewBranchLookup(core::AppContext& ctx, QWidget* parent);
// The branch choice: on the head-office setting empty ("Todas as filiais"), otherwise the
// workstation's branch.
void SetBranchDefault(core::AppContext& ctx, core::LookupField* branch);

// The lines under a report's totals: caption and value, right-aligned under the value columns.
report::Band TotalLines(const QList<QPair<QString, QString>>& lines);

// The workbook question: the file to write (".xlsx"), empty when the user cancels. Tests replace it.
using SaveFileQuestion = std::function<QString(QWidget* parent, const QString& proposed)>;
QString AskWorkbookFile(QWidget* parent, const QString& proposed);
// Writes the workbook and says how it went ("Planilha gerada com sucesso." only when written).
bool SaveWorkbook(QWidget* parent, const report::ReportDocument& doc, const QString& path);

// The title lines under the letterhead.
report::Band TitleLines(const QStringList& lines);

// The lines under a ranking: the period's and the ranking's totals, the charges and the period's sales.
struct RankingTotals;
report::Band RankingTotalLines(const RankingTotals& t);
// The company's name and, for the workbooks, its CNPJ and corporate name.
QString CompanyName(core::AppContext& ctx);
QString CompanyLine(core::AppContext& ctx);
// A spin box for "the first N positions" with its caption label (N + suffix, or `all` for 0).
QSpinBox* AddPositions(QWidget* form, QFormLayout* layout, const QString& suffix, const QString& all, QLabel** label);

// "x,xx" money text and the discount line ("x,xx   yy,yy%") of a list and a sale value.
QString MoneyText(double v);
QString DiscountText(double list, double sale);

}  // namespace zc::sales
