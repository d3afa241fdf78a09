#pragma once
// "Selecione o Vendedor": picks one of the given sellers; OK or a double click accepts. After
// Accepted, selected() is the chosen seller.
//
//   core::TDM dm(ctx);
//   TFrmSelVend dlg(ctx, dm.AbreVendedor(branchOnly), parent);
//   if (dlg.exec() == QDialog::Accepted) use(dlg.selected()->codigo);

#include "core/DataModule.h"
#include "core/forms/FrmPerg.h"

#include <optional>

class QTableWidget;

namespace zc::orders {

class TFrmSelVend : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmSelVend(core::AppContext& ctx, QList<core::Vendedor> sellers, QWidget* parent = nullptr);
    std::optional<core::Vendedor> selected() const;
    void GridDblClick();

    QTableWidget* Grid;

private:
    QList<core::Vendedor> m_sellers;
};

}  // namespace zc::orders
