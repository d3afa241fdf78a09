#pragma once
// "Contas a Receber": the customer receivables of the branch by due, issue or settlement date with
// their filters, as a report grouped by day or by customer, or as a spreadsheet of the customers'
// addresses and their instalments.

#include "finance/ReceivableReports.h"
#include "finance/forms/FrmRecFiltro.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zc::core { class DateEdit; class PartyLookup; class LookupField; }

namespace zc::finance {

class TFrmCcrec : public TFrmRecFiltro {
    Q_OBJECT
public:
    explicit TFrmCcrec(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnVisClick() override { Relatorio(true); }
    void BtnImpClick() override { Relatorio(false); }
    void BtnXLSClick();
    void BtnLimparClick();
    ReceivablesFilter filter() const;

    core::DateEdit *EdtInicio, *EdtFim;
    QComboBox* TpData;
    core::PartyLookup* DBCF;
    QComboBox *DbFPG, *DBFpg2, *DBSetBol;
    core::LookupField* DBVend;
    QLineEdit *EdtEscola, *DBNDocto, *DBAut;
    QComboBox *Grupo, *Tipo, *DocImp, *Pessoa;
    QPushButton *BtnXLS, *BtnLimpar;

private:
    void Relatorio(bool preview);
    void methodChanged();
    bool m_school = false;
};

}  // namespace zc::finance
