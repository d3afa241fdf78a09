#pragma once
// The import of the web shop's order files into a branch. Each file is read and checked whole before
// anything is written (every field readable, the announced orders present, every product registered).
// Then each order block is written in ONE transaction: the customer (created or refreshed), its
// delivery address and student, the pending order (operation "O") with its lines and, for an order
// whose payment is authorised, the stock reservations and the payment entries. Status lines at the end of the file change
// orders imported earlier. The branch's file counter (empresa.swz) advances after each complete file;
// orders already imported (same site number and seller) are passed over, so a file may be run again.

#include "web/SiteOrderFile.h"

#include <QString>
#include <functional>

namespace zc::core { class AppContext; }

namespace zc::web {

// Web status of a site order (ctrped.stsite).
namespace SiteOrderStatus {
constexpr int Awaiting = 1, Authorised = 2, Received = 3, Cancelled = 5, ValuesChanged = 8, PaymentChanged = 11;
}

class SiteOrderImporter {
public:
    explicit SiteOrderImporter(core::AppContext& ctx);

    // Imports `count` files: from "<folder>/SWZ<n>.TXT" (n the branch's counter + 1, for each file) or,
    // when singlePath is not empty, that one file. True when at least one file was imported whole.
    // On a stop, message holds what to show the user.
    bool ImportaDados(int count, const QString& folder, const QString& singlePath = {});

    // The number of the next file the branch expects.
    int NextFileNumber();

    QString message;
    int ordersWritten = 0;
    // Called before each order is written with the text "Ped <site number>".
    std::function<void(const QString&)> onOrder;

private:
    bool importFile(const QString& path, int number);
    void checkProducts(const SiteOrderFile& f, const QString& fileName);
    void writeOrder(const SiteOrderFile& f, const SiteOrder& o, int number);
    void applyStatus(const SiteStatus& s, const QDate& runningDate);
    QString writeCustomer(const SiteCustomer& c);
    int writeDelivery(const QString& customer, const SiteCustomer& c);
    void reserve(int nped);
    // The instalments, cash entry and receivables of an authorised order, or the loyalty-card credit.
    void postPayment(const SiteOrder& o, const QString& customer, const QString& seller, bool authorised);

    core::AppContext& m_ctx;
};

}  // namespace zc::web
