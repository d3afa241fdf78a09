#pragma once
// "Alteração de Recebimento/Pagamento": finds a sale, purchase or quote of the branch by number,
// invoice or period and party, and opens the change of its payment plan.

#include "core/forms/FrmPerg.h"
#include "finance/PaymentPlanChange.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core { class DateEdit; class PartyLookup; class QueryGrid; }

namespace zc::finance {

class TFrmAltFpg2;

class TFrmAltPgRec : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmAltPgRec(core::AppContext& ctx, QWidget* parent = nullptr);

    void ODClick();
    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnOKClick();
    PlanMode mode() const;
    core::PartyLookup* party() const;

    QComboBox* OD;
    QLineEdit *Ped, *NF;
    core::PartyLookup *DBCF, *DBFF;
    QLabel* TitCF;
    core::DateEdit *dtInicio, *dtFim;
    QPushButton *BtnFiltrar, *BtnLimpar;
    core::QueryGrid* Grd;

    // Shows the change (tests drive it here); default: modal.
    std::function<void(TFrmAltFpg2&)> runChange;
};

}  // namespace zc::finance
