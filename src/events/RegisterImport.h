#pragma once
// The register file of a point-of-sale installation: the fiscal-printer registers R01 to R07 it kept,
// copied into the tables of the same names, where the fiscal files read them. A record replaces the
// row of its key or is added; R02 to R07 rows are marked to be synchronised again (STSINC 0).
//
// Every record is read first; a file with a record that does not read (a field that is not a number
// or a date, a line cut short) is refused whole, with one line per record in the message file
// ("MSG_" + the file name in capitals, beside the file). Otherwise every record is written in one
// transaction.

#include "events/EventSalesImport.h"

namespace zc::events {

struct RegisterImportResult {
    enum class Status { Imported, MessageFileFailed, HasProblems, Failed };
    Status status = Status::Imported;
    QString messageFile;   // its name
    int written = 0;
    QString detail;
};

RegisterImportResult ImpArqVCX(core::AppContext& ctx, const QString& path, const QStringList& lines,
                               const ImportProgress& progress = {});

}  // namespace zc::events
