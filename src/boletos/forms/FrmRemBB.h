#pragma once
// "Remessa - Boleto Banco do Brasil": which file model to write and which wallet type the slips
// belong to, asked before a Banco do Brasil remittance file is written.

#include "boletos/BankRemittance.h"
#include "core/forms/FrmPerg.h"

#include <QList>

class QGroupBox;
class QRadioButton;

namespace zc::boletos {

class TFrmRemBB : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmRemBB(core::AppContext& ctx, QWidget* parent = nullptr);
    // The choices made (model and wallet type).
    RemittanceOptions options() const;

    QGroupBox* ModArq;
    QGroupBox* TpCarteira;
    QList<QRadioButton*> ModArqItems;      // text, CNAB 400, CNAB 500
    QList<QRadioButton*> TpCarteiraItems;  // simple, discounted, vendor, linked
};

}  // namespace zc::boletos
