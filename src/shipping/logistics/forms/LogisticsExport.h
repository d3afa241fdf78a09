#pragma once
// Sending a stored order to the logistics operator: its product file, and its order file built from
// the NF-e of the order (note number 0) that the invoicing service writes, both uploaded to the
// partner FTP site; the order then waits for the operator's reply (status 1).

#include "platform/net/FtpClient.h"

#include <QString>

namespace zc::core {
class AppContext;
class Interaction;
}
namespace zc::invoicing { class TFrmNFE; }

namespace zc::shipping {

// The NF-e of the stored order built as a later invoice with note number 0: the written file, an
// error text of the builder, or "ERRO" when nothing was built.
QString BuildLogisticsOrderRecord(core::AppContext& ctx, invoicing::TFrmNFE& nfe, int nped, core::Interaction& ui);

// Writes and uploads both files; empty on success (status 1), else the message for the user (the
// order stays at 0 and the next synchronisation tries again). Nothing when no operator is set.
QString SendOrderToLogistics(core::AppContext& ctx, net::FtpClient& ftp, invoicing::TFrmNFE& nfe, int nped,
                             core::Interaction& ui);

}  // namespace zc::shipping
