/*
 * Implements the report base. The constructor lays out the letterhead from the company table and
 * the session settings, then picks a printer from the installed list. prepare() lays the pages out
 * from m_spec, m_rows and the clock's date and time. preview() and print() each call it anew, so
 * changes made to the spec or rows between calls show up.
 */
#include "core/forms/FrmModRel.h"

#include "core/AppContext.h"
#include "core/forms/FrmPreview.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportOutput.h"

#include <QImageReader>
#include <QLoggingCategory>
#include <QPrinter>

Q_LOGGING_CATEGORY(lcReport, "zc.report")

namespace zc::core {

TFrmModRel::TFrmModRel(AppContext& ctx) : m_ctx(ctx) {
    const Session& s = ctx.session();
    // The letterhead is built once, here, so a later change to the session's picture or printer
    // model does not reach an existing report.
    m_spec.letterhead = buildLetterhead(companyLines(ctx), s.vTimbre, s.vModImp);
    setPrinters(report::installedPrinters());
}

TFrmModRel::~TFrmModRel() = default;

void TFrmModRel::setPrinters(const QStringList& printers) {
    m_printers = printers;
    // The index is recomputed whenever the list is replaced, so printerName() always looks it up
    // in the list it was chosen from.
    m_printerIndex = SelImp(m_printers, m_ctx.session().vImpPed);
}

// QStringList::value gives an empty string for an index outside the list, such as index 0 of an
// empty list; print() then leaves the printer at its default.
QString TFrmModRel::printerName() const { return m_printers.value(m_printerIndex); }

int TFrmModRel::SelImp(const QStringList& printers, const QString& vImpPed) { return report::selImp(printers, vImpPed); }

report::Letterhead TFrmModRel::buildLetterhead(const QStringList& lines, const QString& vTimbre, const QString& vModImp) {
    report::Letterhead lh;
    lh.lines = lines;
    if (!vTimbre.isEmpty()) {
        QImageReader reader(vTimbre);
        const QImage img = reader.read();
        if (img.isNull()) qCWarning(lcReport).noquote() << "letterhead picture not loaded:" << vTimbre << reader.errorString();
        else lh.logo = img;
    }
    // Worked example: a 200-pixel-wide logo with a non-thermal model puts the lines at 215;
    // without a picture they stay at 143.
    lh.linesLeft = 143;
    if (vModImp != QStringLiteral("Térmica/Cupom") && !lh.logo.isNull()) lh.linesLeft = lh.logo.width() + 15;
    return lh;
}

QStringList TFrmModRel::companyLines(AppContext& ctx) {
    db::Connection& db = ctx.db();
    // A missing table, a missing LTIMBRE1 column (matched case-insensitively) or a missing row
    // each give an empty list rather than a query error.
    if (!db.tableExists(QStringLiteral("empresa"))) return {};
    const QStringList cols = db.columnsOf(QStringLiteral("empresa"));
    const auto has = [&](const QString& c) { return cols.contains(c, Qt::CaseInsensitive); };
    if (!has(QStringLiteral("ltimbre1"))) return {};
    report::RowSet rs = report::RowSet::fromSql(
        db, QStringLiteral("SELECT ltimbre1, ltimbre2, ltimbre3 FROM empresa LIMIT 1"));
    if (rs.isEmpty()) return {};
    QStringList lines;
    // Always three trimmed lines in column order, empty strings included.
    for (int c = 0; c < 3; ++c) lines << rs.value(0, c).toString().trimmed();
    return lines;
}

report::ReportDocument TFrmModRel::prepare() {
    return report::layoutReport(m_spec, m_rows, m_ctx.clock().pegaDataHora());
}

void TFrmModRel::preview(QWidget* parent) {
    TFrmPreview pv(prepare(), parent);
    pv.TituloRelatorio = m_spec.title;
    pv.setPrinterName(printerName());
    pv.exec();
}

void TFrmModRel::print() {
    const report::ReportDocument doc = prepare();
    QPrinter printer(QPrinter::HighResolution);
    // An empty name leaves QPrinter on its default printer.
    if (!printerName().isEmpty()) printer.setPrinterName(printerName());
    report::printDocument(doc, printer);
}

}  // namespace zc::core
