#pragma once
// The fiscal record of an issued document (nfiscal, one row per order) and the link of its number to
// the saved order, its cash entries and its receivables; then the tax authority's answer.

#include "orders/OrderTypes.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::orders {

struct FiscalRecordArgs {
    QString op, cfop, natop;
    QString satPath, accessKey;    // the XML's file path (own CF-e) or access key
    QString uf, personType;        // the party's state and person type
    QString obs1, obs2;
    QDateTime emission;
    bool ownNote = true;
    int status = 0;
};

// Creates or rewrites the order's nfiscal row from the order in memory (order number: session vNPED).
// Without a CFOP the first line's is taken, and the nature of operation becomes the free-trade-zone
// sale's when the order is one (the operation's own nature when none was passed).
void PostOrderFiscalRecord(core::AppContext& ctx, const AuxCtr& ctr, const QString& firstLineCfop,
                           const FiscalRecordArgs& args);

struct LinkArgs : FiscalRecordArgs {
    QString tpnf, note, serie;
    QString label = QStringLiteral("NFe");   // document label of the descriptions
    bool showMessage = true;
};

// In one transaction: the series lock released with the number kept (core::SetFiscalSeriesLock, first,
// so the series row is locked before anything else), the nfiscal row, and the number written into
// ctr, caixa and movfin of the order. On a failure the order stays saved without the number; the
// number goes back to the series (core::ReleaseFiscalNumber, which leaves a series this workstation
// does not hold alone) only while no document carries it (no access key or file yet): once an XML
// holds it, it stays consumed, to be voided, and only the lock is released. Returns false on a
// failure; tableName names the table.
bool LinkFiscalNumber(core::AppContext& ctx, core::Interaction& ui, AuxCtr& ctr, const QString& firstLineCfop,
                      const LinkArgs& args, QString* tableName = nullptr);

// Sends an issued NF-e's XML to the book-trade EDI platform for its order id; true on success.
using UploadInvoiceToEdi = std::function<bool(const QString& platformOrderId, const QString& xmlFileName)>;

// Records the tax authority's answer in the order's nfiscal row; tells the EDI platform about the
// invoice of an order that came from it.
void UpdateIssuedOrderStatus(core::AppContext& ctx, int nped, const QString& xmlPath, const QString& reply,
                             const QString& statusText, const UploadInvoiceToEdi& upload = {});

}  // namespace zc::orders
