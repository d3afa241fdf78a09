#pragma once
// The common ground of the receivables listings ("Contas a Receber", "Recebimentos",
// "Inadimplência"): where the report goes, the file name asked for an export, the spreadsheet export
// with its messages, and the grouped report with the group's and the running totals.

#include "core/forms/FrmModFiltro.h"
#include "finance/forms/CashOutput.h"
#include "platform/report/ReportSpec.h"
#include "platform/report/RowSet.h"

#include <QHash>
#include <QVariant>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace zc::core { class DateEdit; class LookupField; class PartyLookup; }

namespace zc::finance {

class TFrmRCashList;

class TFrmRecFiltro : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmRecFiltro(core::AppContext& ctx, QWidget* parent = nullptr);

    CashOutput Output;
    // The file an export writes to (empty: the user gave up); default: a save dialog.
    std::function<QString(const QString& caption, const QString& filter, const QString& suffix)> askFileName;

protected:
    QComboBox* addChoice(const char* name, const QString& caption, const QStringList& items);
    // The active receivable payment methods (code as data) after an empty choice captioned none.
    QComboBox* addMethodChoice(const char* name, const QString& caption, const QString& none);
    // The slip accounts of the branch ("Bco/Cart:"), disabled until a slip method is chosen.
    QComboBox* addSlipAccountChoice();
    // A customer code with its picker, the name label showing allCaption while none is chosen.
    core::PartyLookup* addCustomer(const QString& caption, const QString& allCaption);
    core::LookupField* addSeller(const char* name);
    // A button on the bottom panel: at position pos, or before the last two buttons when -1.
    QPushButton* addPanelButton(const char* name, const QString& caption, int pos = -1);
    // The "Relatório Resumido" box with the count label "Qtde: 0" beside it.
    QCheckBox* addSummaryRow(QLabel** count);
    // Writes the sheet and tells how it went.
    void exportSheet(const QString& title, const std::vector<report::ReportColumn>& columns, const report::RowSet& rows,
                     const QString& totalsCaption = {}, const QHash<QString, QVariant>& totalsExtra = {});
    void noRows();
    // False, after "Data inválida !!!" with the focus on the date, when a date of the period is not one.
    bool periodOk(core::DateEdit* from, core::DateEdit* to);
};

// The rows with two more columns: "grupo" (the group's key text, from keyOf) and "acumulado" (the
// running sum of value up to the row, as text), so a group footer can show both.
report::RowSet GroupedRows(const report::RowSet& rows, const std::function<QString(const report::RowRef&)>& keyOf,
                           const QString& value);
// A listing under the title and subtitle, grouped on "grupo" with footerText, totals per group and
// for the period ("Total do período"), and the count of rows at the end.
std::unique_ptr<TFrmRCashList> NewGroupedListing(core::AppContext& ctx, report::RowSet rows, const QString& title,
                                                 const QString& subtitle, std::vector<report::ReportColumn> columns,
                                                 const QString& footerText, bool landscape);

}  // namespace zc::finance
