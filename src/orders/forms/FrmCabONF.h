#pragma once
// "Outras Operações": the fiscal header of a stock entry or exit that is neither a sale nor a
// purchase. "OK" opens the counter form on it (through openOrder, which wires the form's neighbouring
// dialogs); the dialog stays open behind it and can start another operation.
//
//   TFrmCabONF dlg(ctx, parent);           // reads the session's Op ("Entrada" or "Saída")
//   dlg.openOrder = [&](const auto& prepare) { TFrmPed f(ctx, &dlg); wire(f); prepare(f); f.exec(); };
//   dlg.exec();

#include "core/forms/FrmPerg.h"
#include "orders/OtherOperations.h"

#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace zc::core {
class DateEdit;
class MoneyEdit;
}

namespace zc::orders {

class TFrmPed;

// The fiscal note a header dialog hands to the counter form: the in-memory header takes number, type
// and series; the form keeps the note's number (none for an NF-e it issues itself), type, series,
// issue date and total.
struct HeaderNote {
    QString nf, tpnf, serie;
    QDate dtEmissao;
    Money valor;
    bool ownNfe = true;        // an "NE" typed here is the form's own NF-e: no supplier number is kept
};
void ApplyHeaderNote(TFrmPed& form, const HeaderNote& note);

// Writes the header typed in the dialog into a counter form created for it: party kind, operation,
// note number, fiscal fields and, for a change of address or a whole-stock transfer on an exit, the
// branch's stock as the document's lines.
void ApplyOtherOperation(TFrmPed& form, const OtherOperationInput& in, const OtherOperationPlan& plan);

class TFrmCabONF : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmCabONF(core::AppContext& ctx, QWidget* parent = nullptr);

    using Prepare = std::function<void(TFrmPed&)>;
    // Creates the counter form, runs prepare on it and shows it modally.
    std::function<void(const Prepare&)> openOrder;

    OtherOperationInput input() const;
    void TpNFChange();
    void TpUtilizacaoClick();
    void BtnOKClick();

    QLabel* LblProcesso;
    QComboBox* TpNF;
    QLineEdit* NumNF;
    QLineEdit* Serie;
    core::DateEdit* DtEmissao;
    core::MoneyEdit* ValorNF;
    QLineEdit* CodFiscal;
    QLineEdit* EdtNatOP;
    QGroupBox* RGTipoCF;
    QButtonGroup* TipoCFButtons;
    QGroupBox* TpUtilizacao;
    QButtonGroup* UtilizacaoButtons;
    QLabel* LblLinhas;
    QSpinBox* QtLinhas;

private:
    bool m_entry;
};

}  // namespace zc::orders
