#pragma once
// "Cheques Pré Datados": the customers' cheques by due date with daily and running totals, filtered by
// period, customer, seller, cheque and state; also the cheques one register took in on a day, for the
// cash reports ("Fechamento").

#include "core/forms/FrmModFiltro.h"
#include "finance/forms/CashOutput.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace zc::core { class DateEdit; class PartyLookup; class LookupField; }

namespace zc::finance {

class TFrmCheques : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCheques(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnVisClick() override { Relatorio(true); }
    void BtnImpClick() override { Relatorio(false); }
    void Relatorio(bool preview);

    core::DateEdit *EdtInicio, *EdtFim, *DataPed;
    core::PartyLookup* DBCF;
    core::LookupField* DBVend;
    QLineEdit* EdtCheque;
    QComboBox* EdtBaixa;

    QString TipoRel;   // "Fechamento": the register listing
    QString vNCaixa;
    int vNFecha = 0;
    CashOutput Output;
};

}  // namespace zc::finance
