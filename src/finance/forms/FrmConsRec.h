#pragma once
// "Consulta de Recibos do Cliente": the receipts of the branch by number, customer and period; shows
// and prints the receipt, and (administrators) cancels it with every reversal of its settlement.

#include "core/forms/FrmModFiltro.h"

#include <functional>

class QLineEdit;
class QPushButton;

namespace zc::core { class DateEdit; class PartyLookup; class QueryGrid; }

namespace zc::finance {

class TFrmRRec;

class TFrmConsRec : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmConsRec(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void BtnVisClick() override { Mostrar(true); }
    void BtnImpClick() override { Mostrar(false); }
    void BtnCancelarClick();

    core::DateEdit *EdtInicio, *EdtFim;
    QLineEdit* NRec;
    core::PartyLookup* DBCF;
    QPushButton* BtnFiltrar;
    core::QueryGrid* Grid;
    QPushButton* BtnCancelar;

    // Where the receipt goes (tests take it here); default: preview or print.
    std::function<void(TFrmRRec& rel, bool preview)> showReceipt;
    // Workstations printing receipts as text ("Matricial (Texto)"): the viewer and the text print.
    std::function<void(int recibo)> showTextReceipt;
    std::function<bool(int recibo, const QString& descricao)> printTextReceipt;
    // The reason of a cancellation; default: an input box.
    std::function<QString()> askReason;

private:
    void Mostrar(bool preview);
    int currentReceipt(bool* cancelled = nullptr) const;
};

}  // namespace zc::finance
