#pragma once
// "Atendimento de Reservas": the reservation lines of the branch whose goods are in stock, filtered
// by customer or product; a customer's listed lines are served together as a sale ("&Venda") or an
// exam shipment ("&Exame") through the counter form, whose save settles them.

#include "sales/Reservations.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace zc::core {
class AppContext;
class QueryGrid;
}
namespace zc::orders { class TFrmPed; }

namespace zc::sales {

class PartyBox;
class ProductBoxes;

class TFrmAtRes : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAtRes(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmAtRes() override;

    // Fills the counter form it is given; false when the customer was refused (nothing to show).
    using Prepare = std::function<bool(orders::TFrmPed&)>;
    // Opens the counter form (the main window wires its pickers), prepares it and shows it; true when
    // the order was saved. Unset: a plain counter form.
    std::function<bool(const Prepare&)> openOrder;

    void BtnFiltrarClick();
    void BtnLimparClick();
    // sale: "&Venda" (and the grid's double click); otherwise "&Exame".
    void Atende(bool sale);
    void Reload();

    // The rows shown, filter applied.
    const QList<ServableReservation>& shown() const { return m_shown; }

    PartyBox* EdtCF;
    ProductBoxes* Products;
    core::QueryGrid* Grid;
    QLabel *LblNome, *LblContato;
    QPushButton *BtnFiltrar, *BtnLimpar, *BtnVenda, *BtnExame, *BtnSair;

private:
    void applyFilter();
    void showCurrent(int row);
    bool prepareOrder(orders::TFrmPed& f, const ServableReservation& row);
    core::AppContext& m_ctx;
    QList<ServableReservation> m_all, m_shown;
    QString m_filterCustomer, m_filterProduct;
    bool m_filtered = false;
    ServeRights m_rights;
};

}  // namespace zc::sales
