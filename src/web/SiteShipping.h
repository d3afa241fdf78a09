#pragma once
// The shipping status of a picked and invoiced web-shop order (stsite 96 to 198): the carrier's
// tracking code makes it sent (198) and is written into the invoice's sale; a delivery date makes it
// delivered (199). Every confirmation marks the order's current status history row to be sent to the
// shop again. One transaction per confirmation.

#include <QDate>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::web {

// The invoice of the order's current status, through its status history row.
struct SiteShippingInvoice {
    int nf = 0, saleNped = 0;
    QString serie, tpnf, rastreamento, transp;
};

class SiteShipping {
public:
    explicit SiteShipping(core::AppContext& ctx);

    SiteShippingInvoice Invoice(int nped);
    // False with message when a delivery date comes without a tracking code.
    bool Confirmar(int nped, const QString& tracking, const QDate& delivered);

    QString message;

private:
    core::AppContext& m_ctx;
};

}  // namespace zc::web
