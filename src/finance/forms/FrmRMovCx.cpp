/*
 * Report setups for cash printouts. TFrmRMovCx::setMovement flattens the five listings of a cash
 * movement into one row set with the kMcCols columns through mcAddSection. It groups them by
 * section and, when detailed, also by payment method. setSalesMap prints a sales map grouped by
 * order. TFrmRCashList supplies a title with an optional subtitle band and a count line. Each
 * New...Report factory builds one configured TFrmRCashList from caller rows and returns its
 * ownership. In each setup, columns, groups and bands are set before setRows hands the rows over.
 */
#include "finance/forms/FrmRMovCx.h"

#include "core/AppContext.h"
#include "finance/CashReceiptTexts.h"
#include "platform/db/Query.h"
#include "platform/report/ReportDocument.h"

#include <memory>

namespace zc::finance {

namespace {

// The fixed column list of the movement printout. mcAddSection writes only these names, and any
// name a row does not set stays empty.
const QStringList kMcCols = {QStringLiteral("secao"),    QStringLiteral("nome"),     QStringLiteral("data"),
                             QStringLiteral("fpg"),      QStringLiteral("caixa"),    QStringLiteral("nfecha"),
                             QStringLiteral("nped"),     QStringLiteral("nf"),       QStringLiteral("descricao"),
                             QStringLiteral("ndocto"),   QStringLiteral("dtvencto"), QStringLiteral("valor")};

// One listing's rows under its title; without detail one row per method with its sum.
void mcAddSection(report::RowSet& out, const QString& title, const report::RowSet& rows, bool finance, bool detail) {
    // Runs of equal "nome" form one block, so the rows must arrive with each method's rows
    // adjacent. Finance listings read vlpgto, dtlcto and descricao; the others read valor, data
    // and obs. For example, names A, A, B with values 10, 5, 7 give two rows without detail (A 15,
    // B 7) and three rows with detail.
    const QString value = finance ? QStringLiteral("vlpgto") : QStringLiteral("valor");
    // r advances only in the inner loop. That loop always takes at least row r, whose name equals
    // itself, so the outer loop always moves on.
    for (int r = 0; r < rows.rowCount();) {
        const QString nome = rows.value(r, QStringLiteral("nome")).toString();
        Money run;
        for (; r < rows.rowCount() && rows.value(r, QStringLiteral("nome")).toString() == nome; ++r) {
            run += Money::fromVariant(rows.value(r, value));
            // Without detail a row only adds to the run's sum; the block's single row is written
            // after the loop.
            if (!detail) continue;
            QVariantMap m;
            m[QStringLiteral("secao")] = title;
            m[QStringLiteral("nome")] = nome;
            m[QStringLiteral("data")] = rows.value(r, finance ? QStringLiteral("dtlcto") : QStringLiteral("data"));
            // Non-finance listings have no "fpg" column, so the method name fills it.
            m[QStringLiteral("fpg")] = finance ? rows.value(r, QStringLiteral("fpg")) : QVariant(nome);
            m[QStringLiteral("caixa")] = rows.value(r, QStringLiteral("caixa"));
            m[QStringLiteral("nfecha")] = rows.value(r, QStringLiteral("nfecha"));
            m[QStringLiteral("descricao")] = rows.value(r, finance ? QStringLiteral("descricao") : QStringLiteral("obs"));
            m[QStringLiteral("valor")] = rows.value(r, value);
            // Only finance listings carry order, invoice, document and due-date columns.
            if (finance) {
                for (const char* c : {"nped", "nf", "ndocto", "dtvencto"})
                    m[QString::fromLatin1(c)] = rows.value(r, QString::fromLatin1(c));
            }
            out.addRow(m);
        }
        // The summary row repeats the name in "descricao" because the two-column layout prints
        // that column as "Forma de Pagamento".
        if (!detail) {
            QVariantMap m;
            m[QStringLiteral("secao")] = title;
            m[QStringLiteral("nome")] = nome;
            m[QStringLiteral("descricao")] = nome;
            m[QStringLiteral("valor")] = QVariant::fromValue(run);
            out.addRow(m);
        }
    }
}

// A 58-high band with a bold centred title, a centred details line, and a bold bottom line split
// in half: left text left-aligned, right text right-aligned.
report::Band mcHeading(const QString& title, const QString& details, const QString& left, const QString& right) {
    return report::Band{58, [=](report::BandPainter& b) {
                            const report::FontSpec bold = b.font(11, true);
                            b.text(0, 0, b.width(), 18, title, Qt::AlignHCenter | Qt::AlignVCenter, &bold);
                            b.text(0, 18, b.width(), 18, details, Qt::AlignHCenter | Qt::AlignVCenter);
                            b.text(0, 38, b.width() / 2, 18, left, Qt::AlignLeft | Qt::AlignVCenter, &bold);
                            b.text(b.width() / 2, 38, b.width() / 2, 18, right, Qt::AlignRight | Qt::AlignVCenter, &bold);
                        }};
}

// Empty only when both parts are empty; "Total:" with "1.234,00" gives "Total: 1.234,00". With
// only one part present, a leading or trailing space remains.
QString mcPair(const QString& caption, const QString& value) {
    return caption.isEmpty() && value.isEmpty() ? QString() : caption + u' ' + value;
}

}  // namespace

// Landscape applies to both the movement printout and the sales map.
TFrmRMovCx::TFrmRMovCx(core::AppContext& ctx) : core::TFrmModRel(ctx) { QR().landscape = true; }

void TFrmRMovCx::setMovement(const CashPrintout& p, const CashMovement& m) {
    QR().title = p.title;
    report::RowSet rows(kMcCols);
    // The calls' order fixes the section order on paper, because groups follow row order.
    mcAddSection(rows, QStringLiteral("Venda a Vista/Recebimentos"), m.recebimentos, true, p.detailed);
    mcAddSection(rows, QStringLiteral("Vendas a Prazo"), m.vendasPrazo, true, p.detailed);
    mcAddSection(rows, QStringLiteral("Suprimentos"), m.suprimentos, false, p.detailed);
    mcAddSection(rows, QStringLiteral("Sangrias"), m.sangrias, false, p.detailed);
    mcAddSection(rows, QStringLiteral("Creditos a Clientes"), m.credCliente, true, p.detailed);
    // With detail, a second group level on "nome" totals each method inside its section. The
    // summary mode already has one row per method, so it groups only by section.
    if (p.detailed) {
        QR().columns = {report::col(QStringLiteral("data"), QStringLiteral("Data"), 55).date(),
                        report::col(QStringLiteral("fpg"), QStringLiteral("Fpg"), 60),
                        report::col(QStringLiteral("caixa"), QStringLiteral("Cx"), 25),
                        report::col(QStringLiteral("nfecha"), QStringLiteral("Fech"), 35).integer(),
                        report::col(QStringLiteral("nped"), QStringLiteral("Ped"), 50).integer(),
                        report::col(QStringLiteral("nf"), QStringLiteral("NFiscal"), 50).integer(),
                        report::col(QStringLiteral("descricao"), QStringLiteral("Descrição")),
                        report::col(QStringLiteral("ndocto"), QStringLiteral("Nr Docto"), 80),
                        report::col(QStringLiteral("dtvencto"), QStringLiteral("Dt. Vencto."), 60).date(),
                        report::col(QStringLiteral("valor"), QStringLiteral("Valor"), 80).money().sum()};
        QR().groups = {report::group(QStringLiteral("secao")).header(QStringLiteral("{secao}")).footer(QStringLiteral("Total {secao}:")),
                       report::group(QStringLiteral("nome")).footer(QStringLiteral("Total em {nome}"))};
    } else {
        QR().columns = {report::col(QStringLiteral("descricao"), QStringLiteral("Forma de Pagamento")),
                        report::col(QStringLiteral("valor"), QStringLiteral("Valor"), 100).money().sum()};
        QR().groups = {report::group(QStringLiteral("secao")).header(QStringLiteral("{secao}")).footer(QStringLiteral("Total {secao}:"))};
    }
    // Left side: the total caption and value; right side: the entries caption and value, each
    // dropped when both of its parts are empty.
    QR().firstPageHeader = mcHeading(p.title, p.details, mcPair(p.totalCaption, p.totalValue), mcPair(p.entriesCaption, p.entriesValue));
    setRows(std::move(rows));
}

void TFrmRMovCx::setSalesMap(const CashPrintout& p, const SalesMap& map) {
    QR().title = p.title;
    QR().columns = {report::col(QStringLiteral("nomefpg"), QStringLiteral("FPG")),
                    report::col(QStringLiteral("ndocto"), QStringLiteral("Docto."), 90),
                    report::col(QStringLiteral("nrobanco"), QStringLiteral("Boleto"), 100),
                    report::col(QStringLiteral("dtvencto"), QStringLiteral("Dt. Vencto."), 70).date(),
                    report::col(QStringLiteral("vlpgto"), QStringLiteral("Valor"), 90).money().sum()};
    // The map's rows are copied, so the move into setRows leaves the map untouched.
    report::RowSet rows = map.rows;
    // Grouped by order number, so the map's rows must keep each order's rows adjacent. The header
    // placeholders are read from the rows' own columns.
    QR().groups = {report::group(QStringLiteral("nped"))
                       .header(QStringLiteral("Ped. {nped}  Cliente {codigo} - {nome}  {tpnf} {nf}  Dt. Ped. {dtped}  Valor: {vlped}"))
                       .footer(QStringLiteral("Total"))};
    QR().firstPageHeader =
        mcHeading(p.title, p.details, QStringLiteral("Qtde Operações: ") + QString::number(map.count), QString());
    setRows(std::move(rows));
}

void TFrmRCashList::setHeading(const QString& title, const QString& subtitle) {
    QR().title = title;
    // Without a subtitle, firstPageHeader is left as it was.
    if (subtitle.isEmpty()) return;
    QR().firstPageHeader = report::Band{20, [subtitle](report::BandPainter& b) {
                                            b.text(0, 0, b.width(), 18, subtitle, Qt::AlignHCenter | Qt::AlignVCenter);
                                        }};
}

void TFrmRCashList::setCountLine(const QString& caption, int n) {
    // Caption and count are captured by value, e.g. "Quantidade: 7".
    QR().summaryBand = report::Band{18, [caption, n](report::BandPainter& b) {
                                        b.text(0, 0, 300, 18, caption + u' ' + QString::number(n));
                                    }};
}

std::unique_ptr<TFrmRCashList> NewChequesReport(core::AppContext& ctx, report::RowSet rows, const QString& title,
                                                const QString& subtitle) {
    auto r = std::make_unique<TFrmRCashList>(ctx);
    r->setHeading(title, subtitle);
    r->QR().columns = {report::col(QStringLiteral("dtpgto"), QStringLiteral("Vencto"), 60).date(),
                       report::col(QStringLiteral("cliforn"), QStringLiteral("Código"), 55),
                       report::col(QStringLiteral("nome"), QStringLiteral("Cliente")),
                       report::col(QStringLiteral("nped"), QStringLiteral("Pedido"), 50).integer(),
                       report::col(QStringLiteral("nf"), QStringLiteral("NFiscal"), 50).integer(),
                       report::col(QStringLiteral("compl"), QStringLiteral("Bco"), 35).text([](const report::RowRef& x) {
                           const QString c = x.text(QStringLiteral("compl")).trimmed();
                           return c == QLatin1String("0") ? QString() : c;
                       }),
                       report::col(QStringLiteral("ndocto"), QStringLiteral("Cheque"), 70),
                       report::col(QStringLiteral("vlpgto"), QStringLiteral("Valor"), 80).money().sum()};
    // The day's group; its footer carries the day's sum, the running sum follows in the summary.
    report::RowSet keyed(rows.columns() + QStringList{QStringLiteral("dia")});
    Money running;
    for (int i = 0; i < rows.rowCount(); ++i) {
        QVector<QVariant> v = rows.row(i);
        v << db::Query::toDate(rows.value(i, QStringLiteral("dtpgto"))).toString(QStringLiteral("dd/MM/yy"));
        keyed.addRow(v);
    }
    // Each day's footer sums the day; the "Total do período" summary sums all rows.
    r->QR().groups = {report::group(QStringLiteral("dia")).footer(QStringLiteral("Total do dia:"))};
    r->QR().summary = QStringLiteral("Total do período");
    // The count is taken from the source rows before setRows receives the keyed copy.
    r->setCountLine(QStringLiteral("Quantidade:"), rows.rowCount());
    r->setRows(std::move(keyed));
    return r;
}

std::unique_ptr<TFrmRCashList> NewAuditReport(core::AppContext& ctx, report::RowSet rows, const QString& title,
                                              const QString& subtitle) {
    auto r = std::make_unique<TFrmRCashList>(ctx);
    r->setHeading(title, subtitle);
    r->QR().landscape = true;
    r->QR().columns = {report::col(QStringLiteral("dtev"), QStringLiteral("Data/Hora"), 95).dateTime(),
                       report::col(QStringLiteral("nped"), QStringLiteral("Pedido"), 50).integer(),
                       report::col(QStringLiteral("nf"), QStringLiteral("N.Fiscal"), 50),
                       report::col(QStringLiteral("nome"), QStringLiteral("Cliente/Fornecedor")).text([](const report::RowRef& x) {
                           return x.text(QStringLiteral("cliforn")) + u' ' + x.text(QStringLiteral("nome"));
                       }),
                       report::col(QStringLiteral("tpev"), QStringLiteral("Evento"), 80),
                       report::col(QStringLiteral("usuario"), QStringLiteral("Operador"), 70),
                       report::col(QStringLiteral("motivo"), QStringLiteral("Motivo:"), 200).text([](const report::RowRef& x) {
                           // The reason alone is shown for events whose type starts with "CANC".
                           // Any other event appends the description, e.g. "X / Descrição: Y".
                           QString t = x.text(QStringLiteral("motivo"));
                           if (!x.text(QStringLiteral("tpev")).startsWith(QLatin1String("CANC")))
                               t += QStringLiteral(" / Descrição: ") + x.text(QStringLiteral("descricao"));
                           return t;
                       })};
    // The count comes from rows before they are moved into setRows.
    r->setCountLine(QStringLiteral("Total de operações:"), rows.rowCount());
    r->setRows(std::move(rows));
    return r;
}

std::unique_ptr<TFrmRCashList> NewDailySummaryReport(core::AppContext& ctx, report::RowSet rows, const QString& title) {
    auto r = std::make_unique<TFrmRCashList>(ctx);
    r->setHeading(title, QString());
    // One row per date, with the day's cash sales and receipts summed under "Total:".
    r->QR().columns = {report::col(QStringLiteral("dtlcto"), QStringLiteral("Data"), 90).date(),
                       report::col(QStringLiteral("valor"), QStringLiteral("Vendas a Vista/Recebimentos")).money().sum()};
    r->QR().summary = QStringLiteral("Total:");
    r->setRows(std::move(rows));
    return r;
}

std::unique_ptr<TFrmRCashList> NewBalanceAuditReport(core::AppContext& ctx, report::RowSet rows, const QString& title) {
    auto r = std::make_unique<TFrmRCashList>(ctx);
    r->setHeading(title, QString());
    // The balance columns are not summed; the count line gives the number of customers listed.
    r->QR().columns = {report::col(QStringLiteral("cliforn"), QStringLiteral("Código"), 60),
                       report::col(QStringLiteral("nome"), QStringLiteral("Nome")),
                       report::col(QStringLiteral("saldofin"), QStringLiteral("Saldo Fin"), 80).money(),
                       report::col(QStringLiteral("saldocx"), QStringLiteral("Saldo Cx"), 80).money(),
                       report::col(QStringLiteral("diferenca"), QStringLiteral("Diferença"), 80).money()};
    r->setCountLine(QStringLiteral("Quantidade de clientes:"), rows.rowCount());
    r->setRows(std::move(rows));
    return r;
}

std::unique_ptr<TFrmRCashList> NewBalancePerCustomerReport(core::AppContext& ctx, report::RowSet rows, const QString& title) {
    auto r = std::make_unique<TFrmRCashList>(ctx);
    r->setHeading(title, QString());
    // Only "valor" is summed, and its total prints under "Total".
    r->QR().columns = {report::col(QStringLiteral("codigo"), QStringLiteral("Código"), 60),
                       report::col(QStringLiteral("nome"), QStringLiteral("Nome")),
                       report::col(QStringLiteral("valor"), QStringLiteral("Valor"), 90).money().sum()};
    r->QR().summary = QStringLiteral("Total");
    r->setRows(std::move(rows));
    return r;
}

}  // namespace zc::finance
