#pragma once
// The criteria the commission forms share: the period (both days preset to the server date) and the
// basis choice "Tipo de relatório".

#include "parties/CommissionReports.h"

#include <QString>

class QComboBox;
class QFormLayout;
class QLabel;
class QRadioButton;
class QWidget;

namespace zc::core {
class AppContext;
class DateEdit;
}

namespace zc::parties {

// The period row "Período": two day boxes preset to the server date, the first daysBack days earlier.
struct PeriodWidgets {
    core::DateEdit *start, *end;
};
PeriodWidgets AddPeriod(core::AppContext& ctx, QWidget* parent, QFormLayout* form, int daysBack = 0);

struct CommissionCriteriaWidgets {
    core::DateEdit *start, *end;
    QRadioButton *recebimento, *faturamento, *emissao;
    CommissionBasis basis() const;
};

// Adds the period and the basis choice; emissaoCaption: "Emissão NF" or "Dt Emissão NF".
CommissionCriteriaWidgets AddCommissionCriteria(core::AppContext& ctx, QWidget* parent, QFormLayout* form,
                                                const QString& emissaoCaption);

// The seller combo of the seller reports (the branch's active sellers, the code shown, the name as
// its data) with the name label beside it, added as the "Vendedor" row.
struct SellerChoiceWidgets {
    QComboBox* combo;
    QLabel* name;
};
SellerChoiceWidgets AddSellerChoice(core::AppContext& ctx, QWidget* parent, QFormLayout* form);

}  // namespace zc::parties
