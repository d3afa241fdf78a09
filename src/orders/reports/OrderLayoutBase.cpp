/*
 * Shared body of the order, quote and picking-list prints. setOrder stores the data, lets the
 * subclass define its columns, then sizes the first-page header and the summary band from kind()
 * and the data, and hands the lines to the report. drawTitle and drawTotals read m_data and kind()
 * at paint time, so setOrder must come before printing or writePdf. The heights set here must
 * match the painters' y offsets.
 */
#include "orders/reports/OrderLayoutBase.h"

#include "platform/report/ReportOutput.h"
#include "platform/report/ValueFormat.h"

namespace zc::orders {

namespace {

constexpr double kOlRow = 18;
constexpr double kOlMemoRow = 14;

// Money prints with two decimals and quantities with none, through the report's number formatting.
QString olMoney(Money v) { return v.toDisplay(2); }
QString olQty(qint64 q) { return report::formatNumber(double(q), 0); }

}  // namespace

OrderLayoutBase::OrderLayoutBase(core::AppContext& ctx) : core::TFrmModRel(ctx) {}

void OrderLayoutBase::setOrder(const OrderReportData& data) {
    m_data = data;
    QR().title = m_data.titulo;
    // Columns are emptied before defineColumns so a later setOrder starts from no columns.
    QR().columns.clear();
    defineColumns();
    // The picking list adds a fifth title row for its "Itens a Separar" heading: 5*18+6 = 96
    // against 4*18+6 = 78 for the other kinds.
    const double titleHeight = kind() == Kind::ItensASeparar ? 5 * kOlRow + 6 : 4 * kOlRow + 6;
    QR().firstPageHeader = report::Band{titleHeight, [this](report::BandPainter& b) { drawTitle(b); }};
    // Empty page header: the party block prints on the first page only.
    QR().pageHeader = report::Band{};
    QR().summary.clear();
    // The summary holds the totals rows and then the observations; drawTotals places the caption
    // at y = totalsHeight(), so both use the same value.
    QR().summaryBand = report::Band{totalsHeight() + observationsHeight(),
                                    [this](report::BandPainter& b) { drawTotals(b); }};
    // Rows are set last, after the columns they are shown in exist.
    setRows(m_data.lines);
}

double OrderLayoutBase::totalsHeight() const {
    // The picking list has a single totals row: quantity and quantity to separate.
    if (kind() == Kind::ItensASeparar) return kTotalsFirstRow;
    // Only the first row when there are no other costs (decided on the value, whatever its text).
    return m_data.toutros == Money() ? kTotalsFirstRow : kTotalsFull;
}

// Caption row, one memo row per line, one more row on picking lists for the carrier line, and 4
// points of margin; an order with 3 memo lines gives 18+3*14+4 = 64.
double OrderLayoutBase::observationsHeight() const {
    double h = kOlRow + kOlMemoRow * double(m_data.memo.size());
    if (kind() == Kind::ItensASeparar) h += kOlRow;
    return h + 4;
}

void OrderLayoutBase::writePdf(const QString& path) { report::writePdf(prepare(), path); }

void OrderLayoutBase::drawTitle(report::BandPainter& b) const {
    const report::FontSpec bold = b.font(0, true);
    const double w = b.width();
    const int L = Qt::AlignLeft | Qt::AlignVCenter;
    const int R = Qt::AlignRight | Qt::AlignVCenter;
    double y = 2;
    // "code - name", or the code alone when the party lookup found no name.
    const QString party = m_data.nome.isEmpty() ? m_data.codigo : m_data.codigo + QStringLiteral(" - ") + m_data.nome;
    b.text(0, y, 70, kOlRow, QStringLiteral("Nome:"), L, &bold);
    b.text(70, y, w - 250, kOlRow, party);
    const QString data = QStringLiteral("Data: ") +
                         (m_data.dtEmissao.isValid() ? m_data.dtEmissao.toString(QStringLiteral("dd/MM/yy")) : QStringLiteral("00/00/00"));
    b.text(w - 170, y, 170, kOlRow, data, R);
    y += kOlRow;
    b.text(0, y, 70, kOlRow, QStringLiteral("Endereço:"), L, &bold);
    b.text(70, y, w - 250, kOlRow, m_data.endereco);
    // The note text is printed only on non-picking kinds and only when set; OrderReportService
    // sets it only for positive note numbers.
    if (kind() != Kind::ItensASeparar && !m_data.nf.isEmpty()) b.text(w - 170, y, 170, kOlRow, m_data.nf, R);
    y += kOlRow;
    b.text(0, y, 70, kOlRow, QStringLiteral("Contato:"), L, &bold);
    b.text(70, y, 230, kOlRow, m_data.contato);
    b.text(310, y, 30, kOlRow, QStringLiteral("Tel:"), L, &bold);
    b.text(340, y, 150, kOlRow, m_data.tel);
    b.text(500, y, 30, kOlRow, QStringLiteral("Fax:"), L, &bold);
    b.text(530, y, w - 530, kOlRow, m_data.fax);
    y += kOlRow;
    b.text(0, y, 70, kOlRow, QStringLiteral("Entrega:"), L, &bold);
    b.text(70, y, w - 70, kOlRow, m_data.entrega);
    y += kOlRow;
    // On the picking list the heading is centred on the fifth row and the seller is right-aligned
    // on the same row.
    if (kind() == Kind::ItensASeparar) {
        const report::FontSpec head = b.font(11, true);
        b.text(0, y, w, kOlRow, QStringLiteral("Itens a Separar"), Qt::AlignHCenter | Qt::AlignVCenter, &head);
        if (!m_data.vendedor.isEmpty()) b.text(w - 250, y, 250, kOlRow, QStringLiteral("Vendedor: ") + m_data.vendedor, R);
    }
}

void OrderLayoutBase::drawTotals(report::BandPainter& b) const {
    const report::FontSpec bold = b.font(0, true);
    const int L = Qt::AlignLeft | Qt::AlignVCenter;
    const int R = Qt::AlignRight | Qt::AlignVCenter;
    const report::RowSet& rows = m_data.lines;
    // Column positions are looked up once by name; every row set from OrderReportService carries
    // all three, because they are in lineColumns.
    const int cq = rows.indexOf(QStringLiteral("QTDE"));
    const int cs = rows.indexOf(QStringLiteral("QTSEP"));
    const int cv = rows.indexOf(QStringLiteral("VALOR"));
    qint64 qtde = 0, qtsep = 0;
    Money valor;
    for (int r = 0; r < rows.rowCount(); ++r) {
        qtde += rows.value(r, cq).toLongLong();
        const qint64 s = rows.value(r, cs).toLongLong();
        if (s > 0) qtsep += s;  // lines with nothing to separate leave the total alone
        // The gross value is summed here from the lines, while "Total Produtos" prints
        // m_data.tbruto from the data.
        valor += Money::fromVariant(rows.value(r, cv));
    }
    b.line(0, 1, b.width(), 1);
    // y2 equals kTotalsFirstRow, so the second row starts where a one-row band ends.
    const double y1 = 3, y2 = 24;
    if (kind() == Kind::ItensASeparar) {
        b.text(0, y1, 50, kOlRow, QStringLiteral("Total:"), L, &bold);
        b.text(50, y1, 70, kOlRow, olQty(qtde), R);
        b.text(150, y1, 70, kOlRow, olQty(qtsep), R);  // LblQtItSep: total to separate
    } else {
        double x = 0;
        // Pedido2 leaves out the gross and product totals and starts its quantity at x=0 as "Qtde
        // ítens:"; the other kinds move the quantity to x=200.
        if (kind() != Kind::Pedido2) {
            b.text(x, y1, 80, kOlRow, QStringLiteral("Total Bruto:"), L, &bold);
            b.text(x + 80, y1, 90, kOlRow, olMoney(valor), R);
            x = 200;
        }
        const QString qcap = kind() == Kind::Pedido2 ? QStringLiteral("Qtde ítens:") : QStringLiteral("Qtde:");
        b.text(x, y1, 75, kOlRow, qcap, L, &bold);
        b.text(x + 75, y1, 60, kOlRow, olQty(qtde), R);
        if (kind() != Kind::Pedido2) {
            b.text(420, y1, 110, kOlRow, QStringLiteral("Total Produtos :"), L, &bold);
            b.text(530, y1, 90, kOlRow, olMoney(m_data.tbruto), R);
        }
        // The second row is printed only when totalsHeight chose the full height, that is, when
        // toutros is not zero.
        if (totalsHeight() == kTotalsFull) {
            b.text(0, y2, 90, kOlRow, QStringLiteral("Frete/Outros:"), L, &bold);
            b.text(90, y2, 80, kOlRow, olMoney(m_data.toutros), R);
            b.text(420, y2, 110, kOlRow, QStringLiteral("Total do Pedido:"), L, &bold);
            b.text(530, y2, 90, kOlRow, olMoney(m_data.tnf), R);
        }
    }
    // The observations start under whichever totals height applies: 24 or 45.
    double y = totalsHeight();
    b.text(0, y, 100, kOlRow, QStringLiteral("Observações:"), L, &bold);
    y += kOlRow;
    for (const QString& l : m_data.memo) {
        b.text(10, y, b.width() - 10, kOlMemoRow, l);
        y += kOlMemoRow;
    }
    // The carrier line appears only on the picking list, whose observationsHeight reserved one
    // extra row for it.
    if (kind() == Kind::ItensASeparar && !m_data.transp.isEmpty()) b.text(0, y, b.width(), kOlRow, m_data.transp);
}

}  // namespace zc::orders
