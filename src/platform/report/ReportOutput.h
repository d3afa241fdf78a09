#pragma once
// Writing a laid-out report: PDF, spreadsheet (.xlsx) and printer. Each throws ReportError with a
// message for the user when the file or the printer cannot be written; a file is replaced only when
// it was written completely.

#include "platform/report/ReportDocument.h"

#include <QString>
#include <QStringList>

class QPrinter;

namespace zc::report {

void writePdf(const ReportDocument& doc, const QString& path);
void writeXlsx(const ReportDocument& doc, const QString& path);
void printDocument(const ReportDocument& doc, QPrinter& printer);

// The printer a report goes to: every installed printer whose name contains the machine's order
// printer name makes its index the choice, so the last such printer wins; none (or no name) gives 0.
int selImp(const QStringList& printers, const QString& orderPrinter);
// The installed printers, in the order of the system's list.
QStringList installedPrinters();

}  // namespace zc::report
