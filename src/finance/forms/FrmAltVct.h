#pragma once
// "Altera Data de Vencimento de Títulos": a customer's open receivables at the workstation's branch,
// where the user types new due dates; OK writes the changed ones.

#include "core/forms/FrmPerg.h"
#include "finance/ManualEntries.h"

class QPushButton;
class QTableWidget;

namespace zc::core { class PartyLookup; }

namespace zc::finance {

class TFrmAltVct : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmAltVct(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void BtnOKClick();

    enum Col { ColPedido, ColLcto, ColFpg, ColDocto, ColBoleto, ColNF, ColValor, ColVencto, ColCount };

    core::PartyLookup* EdtCF;
    QPushButton* BtnFiltrar;
    QTableWidget* DBGrid1;

private:
    void cellChanged(int row, int col);
    QList<DueDateRow> m_rows;
    bool m_loaded = false;
    bool m_filling = false;
};

}  // namespace zc::finance
