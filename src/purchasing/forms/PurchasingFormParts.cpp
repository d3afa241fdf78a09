/*
 * Builds the report bands and the supplier pick that the purchasing screens share. Each band
 * helper stores a painter lambda holding its own copy of the lines, so the caller's list may go
 * away before the report is painted.
 */
#include "purchasing/forms/PurchasingFormParts.h"

#include "parties/forms/FrmForn.h"
#include "platform/report/ReportDocument.h"

#include <QLocale>
#include <QVariantMap>

namespace zc::purchasing {

// The band is 16 points per line plus 6, so three lines make it 54 high. The lines are drawn at
// tops 2, 18 and 34, each 15 high.
void HeadingBand(report::ReportSpec& spec, const QStringList& lines) {
    spec.firstPageHeader = report::Band{16.0 * lines.size() + 6, [lines](report::BandPainter& p) {
        const report::FontSpec bold = p.font(0, true);
        for (int i = 0; i < lines.size(); ++i) p.text(0, 2 + 16.0 * i, p.width(), 15, lines[i], Qt::AlignLeft | Qt::AlignVCenter, &bold);
    }};
}

void SummaryLines(report::ReportSpec& spec, const QStringList& lines) {
    spec.summaryBand = report::Band{16.0 * lines.size() + 4, [lines](report::BandPainter& p) {
        const report::FontSpec bold = p.font(0, true);
        for (int i = 0; i < lines.size(); ++i)
            p.text(0, 2 + 16.0 * i, p.width(), 15, lines[i], Qt::AlignRight | Qt::AlignVCenter, &bold);
    }};
}

std::optional<std::pair<QString, QString>> PickSupplier(core::AppContext& ctx, QWidget* parent) {
    parties::TFrmForn forn(ctx, parent);
    forn.DefinirBotoes(false);
    forn.exec();
    // Closing the register without choosing leaves Selecionado false, and no supplier is returned.
    if (!forn.Selecionado) return std::nullopt;
    const QVariantMap rec = forn.selectedRecord();
    return std::make_pair(rec.value(QStringLiteral("codigo")).toString().trimmed(),
                          rec.value(QStringLiteral("nome")).toString().trimmed());
}

QString QtyText(int v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v); }

}  // namespace zc::purchasing
