#pragma once
// "Recebimento por Localização": the products received since the previous report, by shelf
// location. Novo Rel replaces the report with the receipts after its period; Imprimir prints it
// on the machine's printer (as text on a matrix printer, else the banded layout in the preview).

#include "core/forms/FrmModFiltro.h"
#include "platform/print/RawSink.h"

#include <functional>

class QLabel;

namespace zc::core {
class QueryGrid;
}

namespace zc::stock {

class TFrmRecLocal : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmRecLocal(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnVisClick() override;   // "&Novo Rel"
    void BtnImpClick() override;
    // The text print; false when the printer could not be activated.
    bool ImpMatricial();

    QLabel *Inicio, *Fim;
    core::QueryGrid* Grid;
    // Where the text print goes, and how its port is checked (empty: the printer's own check);
    // tests capture it.
    print::SinkFactory sinkFactory = print::defaultSink;
    std::function<bool(const QString&)> portAvailable;

private:
    void reload();
};

void OpenReceiptsByLocation(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::stock
