/*
 * Builds the A4 follow-up or pending-document position. setData copies the data, picks the column
 * set for the layout, and sizes the first-page header and the summary band. drawTitle and
 * drawSummary later paint those bands from m_data, so setData must run before the report is
 * prepared. The rows come separately through setRows, using the names rowColumns returns. The
 * height worked out in setData and the y steps in drawSummary count the same rows, so a change to
 * one needs the same change to the other.
 */
#include "orders/reports/FrmRAtOrc.h"

#include "platform/report/ValueFormat.h"

namespace zc::orders {

using report::col;

namespace {

// Height of the title lines, the counter rows and the Total line; memo lines and the lines under
// the memo use the smaller kAoMemoRow.
constexpr double kAoRow = 18;
constexpr double kAoMemoRow = 14;

}  // namespace

TFrmRAtOrc::TFrmRAtOrc(core::AppContext& ctx, Layout layout) : core::TFrmModRel(ctx), m_layout(layout) {}

// Column names a caller's row set must carry; they are the keys the col() definitions of every
// layout refer to.
QStringList TFrmRAtOrc::rowColumns() {
    return {QStringLiteral("NBOOK"), QStringLiteral("ISBN1"),   QStringLiteral("SHORTN"),  QStringLiteral("DESCR"),
            QStringLiteral("FILIAL"), QStringLiteral("PRUNIT"), QStringLiteral("QTDE"),    QStringLiteral("QTBAIXA"),
            QStringLiteral("QTDISP"), QStringLiteral("BX")};
}

void TFrmRAtOrc::setData(const FollowUpReportData& data, bool hideBranch) {
    m_data = data;
    // Pending shows quantity written off and an optional branch but no ISBN or available quantity;
    // FollowUp and Separation share the other set.
    if (m_layout == Layout::Pending) {
        QR().columns = {col("NBOOK", "#Livro", 50), col("SHORTN", "Editora", 60), col("DESCR", "Descrição")};
        // Fil goes in before Pr Unit only when hideBranch is false; the default hides it.
        if (!hideBranch) QR().columns.push_back(col("FILIAL", "Fil", 30));
        QR().columns.push_back(col("PRUNIT", "Pr Unit", 65).money());
        QR().columns.push_back(col("QTDE", "Qtde", 40).quantity());
        QR().columns.push_back(col("QTBAIXA", "QtBaixa", 50).quantity());
        QR().columns.push_back(col("BX", "St", 22).center());
    } else {
        QR().columns = {col("NBOOK", "#Livro", 45),        col("ISBN1", "ISBN/CBarras", 90),  col("SHORTN", "Editora", 55),
                        col("DESCR", "Descrição"),          col("PRUNIT", "Pr Unit", 60).money(), col("QTDE", "Qtde", 38).quantity(),
                        col("QTBAIXA", "Vend", 38).quantity(), col("QTDISP", "Disp", 40).quantity(), col("BX", "St", 22).center()};
    }
    // drawTitle uses kAoRow+6 for the title line and four kAoRow lines below it (96 points), so
    // 6*kAoRow+6 = 114 leaves one spare row under the delivery line.
    QR().firstPageHeader = report::Band{6 * kAoRow + 6, [this](report::BandPainter& b) { drawTitle(b); }};
    // Empty page header: the party block prints on the first page only.
    QR().pageHeader = report::Band{};
    QR().summary.clear();
    // Counters print four per row, so the count is rounded up, plus one row for the Total line: 5
    // counters give (5+3)/4 = 2, plus 1 = 3; no counters give 0 + 1 = 1.
    const int counterRows = int((m_data.counters.size() + 3) / 4) + 1;
    // Mirrors drawSummary: counter and total rows, the 6-point gap, the caption row, then one memo
    // row per line; 5 counters and 2 memo lines give 3*18+6+18+2*14 = 106.
    double h = counterRows * kAoRow + 6 + kAoRow + kAoMemoRow * double(m_data.memo.size());
    // Each non-empty line under the memo adds one memo row, checked in the same order drawSummary
    // prints them.
    for (const QString* s : {&m_data.transp, &m_data.stSite, &m_data.legend})
        if (!s->isEmpty()) h += kAoMemoRow;
    // The extra 6 covers the rule at y=1 and the 3-point offset drawSummary starts from.
    QR().summaryBand = report::Band{h + 6, [this](report::BandPainter& b) { drawSummary(b); }};
}

// The title is centred over the full width with the number right-aligned on the same line. The
// lines below put bold captions in a 70-point column and the values beside them, with the tax id,
// date and seller right-aligned at the right edge.
void TFrmRAtOrc::drawTitle(report::BandPainter& b) const {
    const report::FontSpec bold = b.font(0, true);
    const report::FontSpec big = b.font(12, true);
    const double w = b.width();
    const int L = Qt::AlignLeft | Qt::AlignVCenter;
    const int R = Qt::AlignRight | Qt::AlignVCenter;
    double y = 0;
    b.text(0, y, w, kAoRow + 4, m_data.tit, Qt::AlignHCenter | Qt::AlignVCenter, &big);
    b.text(w - 170, y, 170, kAoRow + 4, m_data.titulo, R, &bold);
    y += kAoRow + 6;
    b.text(0, y, 70, kAoRow, QStringLiteral("Nome:"), L, &bold);
    b.text(70, y, 60, kAoRow, m_data.codigo);
    b.text(130, y, w - 330, kAoRow, m_data.nome);
    b.text(w - 190, y, 190, kAoRow, m_data.cgc, R);
    y += kAoRow;
    b.text(0, y, 70, kAoRow, QStringLiteral("Endereço:"), L, &bold);
    b.text(70, y, w - 250, kAoRow, m_data.endereco);
    b.text(w - 170, y, 170, kAoRow, m_data.dtEmissao, R);
    y += kAoRow;
    b.text(0, y, 70, kAoRow, QStringLiteral("Contato:"), L, &bold);
    b.text(70, y, 200, kAoRow, m_data.contato);
    b.text(280, y, 30, kAoRow, QStringLiteral("Tel:"), L, &bold);
    b.text(310, y, 120, kAoRow, m_data.tel);
    b.text(440, y, 30, kAoRow, QStringLiteral("Fax:"), L, &bold);
    b.text(470, y, 110, kAoRow, m_data.fax);
    if (!m_data.vendedor.isEmpty()) b.text(w - 170, y, 170, kAoRow, m_data.vendedor, R);
    y += kAoRow;
    // The delivery caption comes from the data, "Entrega:" by default, so a caller can rename it.
    b.text(0, y, 70, kAoRow, m_data.titEntrega, L, &bold);
    b.text(70, y, w - 70, kAoRow, m_data.lblEndEntrega);
}

void TFrmRAtOrc::drawSummary(report::BandPainter& b) const {
    const report::FontSpec bold = b.font(0, true);
    const int L = Qt::AlignLeft | Qt::AlignVCenter;
    const int R = Qt::AlignRight | Qt::AlignVCenter;
    const double w = b.width();
    b.line(0, 1, w, 1);
    double y = 3;
    // The width splits into four equal cells; each counter prints its bold caption in the first 85
    // points and its value right-aligned in the rest, less 5.
    const double cell = w / 4;
    for (int i = 0; i < m_data.counters.size(); ++i) {
        const double x = cell * (i % 4);
        // y advances only when a new group of four starts, never before the first, so index 4
        // moves from y=3 to y=21.
        if (i > 0 && i % 4 == 0) y += kAoRow;
        b.text(x, y, 85, kAoRow, m_data.counters[i].first, L, &bold);
        b.text(x + 85, y, cell - 90, kAoRow, m_data.counters[i].second, R);
    }
    // The Total line sits one row below the last counter row: quantity in the third cell, value
    // right-aligned in the fourth.
    y += kAoRow;
    b.text(w - 2 * cell, y, 60, kAoRow, QStringLiteral("Total:"), L, &bold);
    b.text(w - 2 * cell + 60, y, 60, kAoRow, m_data.qtde, R);
    b.text(w - cell, y, cell - 5, kAoRow, m_data.vltotal, R);
    // The same 6-point gap that setData counts before the memo caption.
    y += kAoRow + 6;
    b.text(0, y, 100, kAoRow, m_data.memoCaption, L, &bold);
    y += kAoRow;
    for (const QString& l : m_data.memo) {
        b.text(10, y, w - 10, kAoMemoRow, l);
        y += kAoMemoRow;
    }
    for (const QString* s : {&m_data.transp, &m_data.stSite, &m_data.legend}) {
        if (s->isEmpty()) continue;
        b.text(0, y, w, kAoMemoRow, *s);
        y += kAoMemoRow;
    }
}

}  // namespace zc::orders
