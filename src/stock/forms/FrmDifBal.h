#pragma once
// The inventory's reports ("Balanço" - "Relatórios"): count 1 x count 2, stock x count 1 or 2, and the
// count sheets, for the store or the deposit. Visualizar previews the report, Imprimir prints it.

#include "core/forms/FrmModFiltro.h"

class QButtonGroup;
class QLabel;

namespace zc::stock {

class TFrmDifBal : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmDifBal(core::AppContext& ctx, QWidget* parent = nullptr);
    // The hub's scope text ("Tipo: Geral", "Seção: ..."), which ends the report titles.
    void setScopeText(const QString& text);

protected:
    std::unique_ptr<core::TFrmModRel> makeReport() override;

private:
    QButtonGroup *Local, *TipoRel;
    QLabel* LblTipoBal;
};

}  // namespace zc::stock
