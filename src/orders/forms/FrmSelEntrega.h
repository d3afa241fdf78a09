#pragma once
// "Selecione o Endereço de Entrega": picks one of the party's delivery addresses. Accepted
// ("Endereço Entrega" or a double click) means selected() is the delivery address; Rejected
// ("Usar End Cadastro") means the registered address is used.
//
//   TFrmSelEntrega dlg(ctx, DeliveryAddresses(ctx, "C", code), parent);
//   if (dlg.exec() == QDialog::Accepted) use(*dlg.selected()); else useRegisteredAddress();

#include "core/LookupRows.h"
#include "core/forms/FrmPerg.h"

#include <optional>

class QTableWidget;

namespace zc::orders {

class TFrmSelEntrega : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmSelEntrega(core::AppContext& ctx, QList<core::Delivery> addresses, QWidget* parent = nullptr);
    std::optional<core::Delivery> selected() const;
    void DBGrid1DblClick();

    QTableWidget* DBGrid1;

private:
    QList<core::Delivery> m_rows;
};

}  // namespace zc::orders
