#pragma once
// The base of every banded report: the report description with the company letterhead already laid
// out, the printer chosen for the machine, and preview / print / export of the prepared pages.
// A report class derives from it, names its title and columns in its constructor, and is given
// its rows (the same row set its screen shows):
//
//   class TFrmRVendCli : public TFrmModRel {
//   public:
//       explicit TFrmRVendCli(AppContext& ctx) : TFrmModRel(ctx) {
//           QR().title = "Vendas por Cliente";
//           QR().columns = { col("nped", "Pedido", 60), col("vlped", "Valor", 90).money().sum() };
//       }
//   };
//   TFrmRVendCli rel(ctx); rel.setRows(rows); rel.preview(this);

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportSpec.h"
#include "platform/report/RowSet.h"

#include <QStringList>

class QPrinter;
class QWidget;

namespace zc::core {

class AppContext;

class TFrmModRel {
public:
    explicit TFrmModRel(AppContext& ctx);
    virtual ~TFrmModRel();

    // The report description.
    report::ReportSpec& QR() { return m_spec; }
    const report::ReportSpec& QR() const { return m_spec; }

    void setRows(report::RowSet rows) { m_rows = std::move(rows); }
    const report::RowSet& rows() const { return m_rows; }

    // Lays the pages out (date and time from the server clock).
    report::ReportDocument prepare();
    // Shows the preview window modally.
    void preview(QWidget* parent = nullptr);
    // Prints on the chosen printer; throws report::ReportError when it cannot.
    void print();

    // Index of the printer the report goes to, in installedPrinters().
    int printerIndex() const { return m_printerIndex; }
    QString printerName() const;
    // Printer choice for the machine's order printer name (last printer containing it, else 0).
    static int SelImp(const QStringList& printers, const QString& vImpPed);

    // The letterhead: the company's three lines, the picture of vTimbre (a missing or unreadable
    // file leaves the header without one), and the lines 15 pixels after the picture unless the
    // printer model is "Térmica/Cupom" (then at 143).
    static report::Letterhead buildLetterhead(const QStringList& lines, const QString& vTimbre, const QString& vModImp);
    // The company's letterhead lines (EMPRESA.LTIMBRE1..3); empty when the company row is missing.
    static QStringList companyLines(AppContext& ctx);

    // Test hook: the printers to choose from (default: the installed ones).
    void setPrinters(const QStringList& printers);

protected:
    AppContext& m_ctx;
    report::ReportSpec m_spec;
    report::RowSet m_rows;
    QStringList m_printers;
    int m_printerIndex = 0;
};

}  // namespace zc::core
