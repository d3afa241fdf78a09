/*
 * Builds the settlement receipt as a banded report: setReceipt copies the receipt, installs the
 * header, detail and summary bands, and turns its lines into a flat row set whose "kind" column
 * tells drawLine what each row is. The rows run H (group heading), T (column titles), L (one per
 * line) and F (group total) for each group. drawHeader repeats the customer block on every page,
 * and drawSummary prints the caller's labels once at the end. The five public label strings are
 * read only while drawing, so they must be set before the report is prepared.
 */
#include "finance/forms/FrmRRec.h"

#include "platform/report/ReportOutput.h"
#include "platform/types/Money.h"

namespace zc::finance {

namespace {

// Height of one printed row. The header and summary band heights are multiples of it.
constexpr double kRrRow = 16;
const int kRrL = Qt::AlignLeft | Qt::AlignVCenter;
const int kRrR = Qt::AlignRight | Qt::AlignVCenter;

// Column edges of the lines: Tp, Nr.Docto, Compl/Bco, Dt Vencto, Valor, Vl Baixado, Multa/Desc, Vl Pago.
const double kRrX[] = {0, 34, 160, 232, 310, 410, 500, 590, 691};

QString rrMoney(const QVariant& v) { return Money::fromVariant(v).toDisplay(); }

}  // namespace

TFrmRRec::TFrmRRec(core::AppContext& ctx) : core::TFrmModRel(ctx) {}

void TFrmRRec::setReceipt(const ReceiptData& data, const QString& title) {
    // The band lambdas capture this and read m_data, so the form must outlive any prepared report.
    m_data = data;
    QR().title = title;
    QR().columns.clear();
    QR().columnHeaders = false;
    // The header draws a 16 + 4 title row and five 16 rows, which ends at 100. The closing rule
    // sits at 114, inside the band height of 116.
    QR().pageHeader = report::Band{7 * kRrRow + 4, [this](report::BandPainter& b) { drawHeader(b); }};
    // Left empty so the page header also serves as the first page's header.
    QR().firstPageHeader = report::Band{};
    QR().detail = report::DetailBand{kRrRow, [this](report::BandPainter& b, const report::RowRef& r) { drawLine(b, r); }};
    QR().summary.clear();
    QR().summaryBand = report::Band{7 * kRrRow, [this](report::BandPainter& b) { drawSummary(b); }};

    // The groups on dc, laid out as rows of their own: heading, column titles, lines, total.
    report::RowSet rows(QStringList{"kind", "dc", "tipo", "ndocto", "nf", "dtvencto", "valor", "valorpg", "ajuste", "pago"});
    const report::RowSet& src = m_data.lines;
    QString dc;
    Money total;
    // Emits the F row of the group just ended, with its total in the "valor" column, then zeroes
    // the total. It does nothing while dc is still empty.
    auto closeGroup = [&] {
        if (dc.isEmpty()) return;
        rows.addRow(QVector<QVariant>{QStringLiteral("F"), dc, {}, {}, {}, {}, QVariant::fromValue(total), {}, {}, {}});
        total = Money();
    };
    for (int r = 0; r < src.rowCount(); ++r) {
        const QString rowDc = src.value(r, QStringLiteral("dc")).toString().trimmed();
        // Groups follow runs of equal dc in source order, so the source must come sorted on dc to
        // get one group per value. For example, dc C,C,D yields H,T,L,L,F,H,T,L,F.
        if (rowDc != dc) {
            closeGroup();
            dc = rowDc;
            rows.addRow(QVector<QVariant>{QStringLiteral("H"), dc, {}, {}, {}, {}, {}, {}, {}, {}});
            rows.addRow(QVector<QVariant>{QStringLiteral("T"), dc, {}, {}, {}, {}, {}, {}, {}, {}});
        }
        const Money valor = Money::fromVariant(src.value(r, QStringLiteral("valor")));
        const Money valorpg = Money::fromVariant(src.value(r, QStringLiteral("valorpg")));
        // Surcharge minus discount. For example, juros 5 and desconto 2 give an ajuste of 3.
        const Money ajuste =
            Money::fromVariant(src.value(r, QStringLiteral("juros"))) - Money::fromVariant(src.value(r, QStringLiteral("desconto")));
        // With valorpg 100 and the ajuste of 3 above, pago is 103.
        const Money pago = valorpg + ajuste;
        // Payments ("C") total their face value, and every other group totals what was paid.
        total += dc == QLatin1String("C") ? valor : pago;
        rows.addRow(QVector<QVariant>{QStringLiteral("L"), dc, src.value(r, QStringLiteral("tipo")),
                                      src.value(r, QStringLiteral("ndocto")), src.value(r, QStringLiteral("nf")),
                                      src.value(r, QStringLiteral("dtvencto")), QVariant::fromValue(valor),
                                      QVariant::fromValue(valorpg), QVariant::fromValue(ajuste), QVariant::fromValue(pago)});
    }
    // Closes the last group, which the loop never does because no later dc change follows it.
    closeGroup();
    setRows(rows);
}

void TFrmRRec::writePdf(const QString& path) { report::writePdf(prepare(), path); }

void TFrmRRec::drawHeader(report::BandPainter& b) const {
    const report::FontSpec bold = b.font(0, true);
    const report::FontSpec title = b.font(12, true);
    const double w = b.width();
    double y = 0;
    // The title row is 4 taller than the others. The y steps below must match the band height set
    // in setReceipt.
    b.text(0, y, w, kRrRow + 4, QStringLiteral("Recibo de Baixa de Títulos"), Qt::AlignHCenter | Qt::AlignVCenter, &title);
    y += kRrRow + 4;
    b.text(0, y, w, kRrRow, NRec, kRrR, &bold);
    y += kRrRow;
    b.text(0, y, 70, kRrRow, QStringLiteral("Cliente:"), kRrL, &bold);
    b.text(70, y, w - 70, kRrRow, m_data.cliente + QStringLiteral(" - ") + m_data.nome);
    y += kRrRow;
    b.text(0, y, 70, kRrRow, QStringLiteral("Endereço:"), kRrL, &bold);
    b.text(70, y, w - 70, kRrRow, m_data.endereco.simplified() + QStringLiteral("  ") + m_data.cidade);
    y += kRrRow;
    b.text(0, y, 70, kRrRow, QStringLiteral("Contato:"), kRrL, &bold);
    b.text(70, y, 230, kRrRow, m_data.contato);
    b.text(310, y, w - 310, kRrRow, m_data.telcom + QStringLiteral("   ") + m_data.telres);
    y += kRrRow;
    b.text(0, y, 70, kRrRow, QStringLiteral("CEP:"), kRrL, &bold);
    b.text(70, y, 150, kRrRow, m_data.cep);
    b.text(230, y, 70, kRrRow, QStringLiteral("CNPJ/CPF:"), kRrL, &bold);
    b.text(300, y, w - 300, kRrRow, m_data.cgc);
    b.line(0, 7 * kRrRow + 2, w, 7 * kRrRow + 2);
}

void TFrmRRec::drawLine(report::BandPainter& b, const report::RowRef& r) const {
    const QString kind = r.text(QStringLiteral("kind"));
    const bool payments = r.text(QStringLiteral("dc")) == QLatin1String("C");
    // The payments show five columns on a rule 410 wide; the documents all eight on 691.
    const int shown = payments ? 5 : 8;
    const double rule = payments ? 410 : 691;
    const report::FontSpec bold = b.font(0, true);
    auto cell = [&](int c, const QString& s, int align, const report::FontSpec* f = nullptr) {
        // Insets the text 2 on each side of the column's edges.
        b.text(kRrX[c] + 2, 0, kRrX[c + 1] - kRrX[c] - 4, kRrRow, s, align, f);
    };
    if (kind == QLatin1String("H")) {
        b.text(0, 0, b.width(), kRrRow,
               payments ? QStringLiteral("Recebemos deste cliente os seguintes valores:")
                        : QStringLiteral("para a quitação das notas fiscais/pedidos abaixo relacionados:"),
               kRrL, &bold);
        return;
    }
    if (kind == QLatin1String("T")) {
        const QString titles[] = {QStringLiteral("Tp"), QStringLiteral("Nr.Docto"),
                                  payments ? QStringLiteral("Compl/Bco") : QStringLiteral("NFiscal"),
                                  QStringLiteral("Dt Vencto"), QStringLiteral("Valor"), QStringLiteral("Vl Baixado"),
                                  QStringLiteral("Multa/Desc"), QStringLiteral("Vl Pago")};
        // The money columns (index 4 and up) are right aligned, like their values.
        for (int c = 0; c < shown; ++c) cell(c, titles[c], c >= 4 ? kRrR : kRrL, &bold);
        b.line(0, kRrRow - 1, rule, kRrRow - 1);
        return;
    }
    if (kind == QLatin1String("F")) {
        b.line(0, 1, rule, 1);
        const int c = payments ? 4 : 7;
        // The caption ends 2 before the total's column, with the total placed in column 4 for
        // payments and column 7 for documents.
        b.text(kRrX[c] - 80, 0, 78, kRrRow, QStringLiteral("Total:"), kRrR, &bold);
        cell(c, rrMoney(r.value(QStringLiteral("valor"))), kRrR, &bold);
        return;
    }
    const QVariant nf = r.value(QStringLiteral("nf"));
    const QDate due = r.value(QStringLiteral("dtvencto")).toDate();
    cell(0, r.text(QStringLiteral("tipo")), kRrL);
    cell(1, r.text(QStringLiteral("ndocto")), kRrL);
    // A null nf prints blank instead of the variant's text.
    cell(2, nf.isNull() ? QString() : nf.toString(), kRrL);
    cell(3, due.isValid() ? due.toString(QStringLiteral("dd/MM/yy")) : QString(), kRrL);
    cell(4, rrMoney(r.value(QStringLiteral("valor"))), kRrR);
    // Payment groups stop after Valor, matching the five titles.
    if (payments) return;
    cell(5, rrMoney(r.value(QStringLiteral("valorpg"))), kRrR);
    cell(6, rrMoney(r.value(QStringLiteral("ajuste"))), kRrR);
    cell(7, rrMoney(r.value(QStringLiteral("pago"))), kRrR);
}

void TFrmRRec::drawSummary(report::BandPainter& b) const {
    const double w = b.width();
    // The text starts one row down and leaves a 1.5-row gap after the date. It ends at 104, inside
    // the 112 band.
    double y = kRrRow;
    b.text(0, y, w, kRrRow, DataRec, kRrR);
    y += kRrRow * 1.5;
    b.text(0, y, w, kRrRow, NomeEmpr, kRrR);
    y += kRrRow;
    b.text(0, y, w, kRrRow, CNPJ, kRrR);
    y += kRrRow;
    b.text(0, y, w, kRrRow, Descricao, kRrL);
    y += kRrRow;
    b.text(0, y, w, kRrRow,
           QStringLiteral("Obs: Os títulos serão considerados quitados somente após a compensação bancária dos valores recebidos."),
           kRrL);
}

}  // namespace zc::finance
