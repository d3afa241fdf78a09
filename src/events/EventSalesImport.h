#pragma once
// The event sales file: the orders an event computer sold, brought into the head office. Every order
// of the file becomes an order tagged with the event's code, its items are written off against the
// open lines of the event's shipments (operation "E"), its customer is created or updated and its
// instalments, cash entries and fiscal record are copied.
//
// The whole file is checked first (line lengths, every field, products without shipment, quantities
// beyond what was sent); a file with problems is refused and the problems are listed in a message
// file beside it ("MSG_" + the file name in capitals). Then every new order is written in one
// transaction: a failure anywhere writes nothing, and the file can be imported again once corrected.
// An order already imported (same date, same number on the event computer, same event) is passed
// over, so importing the same file twice writes nothing the second time.

#include "platform/types/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace zc::core { class AppContext; }

namespace zc::events {

struct EventImportResult {
    enum class Status { Imported, NotTransferFile, MessageFileFailed, HasProblems, Failed };
    Status status = Status::Imported;
    QString messageFile;     // "MSG_" + the file name in capitals
    int imported = 0;        // orders written
    int skipped = 0;         // orders found already imported
    int failedLine = 0;      // 1-based line being written when the import failed
    QString detail;          // the database's or the reader's reason, for the log
};

// Progress of a pass: the step's caption, the position and the maximum.
using ImportProgress = std::function<void(const QString& step, int position, int maximum)>;

// The message file of an input file: "MSG_" + its name in capitals, in the given folder.
QString MessageFilePath(const QString& inputPath, const QString& folder);

class EventSalesImport {
public:
    EventSalesImport(core::AppContext& ctx, const QString& eventCode);

    // Imports the loaded lines of the file at path (deleted when every order was written).
    EventImportResult ImpArqVendas(const QString& path, const QStringList& lines, const ImportProgress& progress = {});

private:
    core::AppContext& m_ctx;
    QString m_event;
};

}  // namespace zc::events
