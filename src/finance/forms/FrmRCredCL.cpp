/*
 * Two report setups over the shared report form. TFrmRCredCL lists credit rows that a caller
 * passes in, adding a count line. TFrmRCredCL2 queries every credit of one customer, joined to the
 * financial entry it was applied to, and groups the rows per credit. Each constructor fixes
 * columns, orientation and the totals caption, and the setter then adds title, bands and rows, so
 * the setter must be called before output. writePdf prepares the configured report and writes it
 * to a file.
 */
#include "finance/forms/FrmRCredCL.h"

#include "core/AppContext.h"
#include "platform/report/ReportOutput.h"
#include "platform/types/Money.h"

namespace zc::finance {

namespace {

// Reads the named column of a report row as Money.
Money rcMoney(const report::RowRef& r, const char* c) { return Money::fromVariant(r.value(QString::fromLatin1(c))); }

}  // namespace

void TFrmRCredCLBase::writePdf(const QString& path) { report::writePdf(prepare(), path); }

TFrmRCredCL::TFrmRCredCL(core::AppContext& ctx) : TFrmRCredCLBase(ctx) {
    QR().columns = {report::col(QStringLiteral("dtped"), QStringLiteral("Data"), 55).date(),
                    report::col(QStringLiteral("filial"), QStringLiteral("Fil"), 28),
                    report::col(QStringLiteral("cliforn"), QStringLiteral("Cliente"), 50),
                    report::col(QStringLiteral("nped"), QStringLiteral("Pedido"), 50).integer(),
                    report::col(QStringLiteral("nf"), QStringLiteral("NFiscal"), 50).integer(),
                    report::col(QStringLiteral("vlnf"), QStringLiteral("Valor NF"), 65).money(),
                    report::col(QStringLiteral("descricao"), QStringLiteral("Descrição")),
                    report::col(QStringLiteral("usuario"), QStringLiteral("Usuário"), 60),
                    report::col(QStringLiteral("credito"), QStringLiteral("Crédito"), 65).money().sum(),
                    report::col(QStringLiteral("vlbaixa"), QStringLiteral("Valor Baixa"), 65).money().sum(),
                    report::col(QStringLiteral("baixa"), QStringLiteral("Bx"), 20)};
    QR().landscape = true;
    QR().summary = QStringLiteral("Totais:");
}

void TFrmRCredCL::setCredits(report::RowSet rows, const QString& title) {
    QR().title = title;
    const int n = rows.rowCount();
    // The count is taken before the rows are moved into setRows and captured by value; 12 rows
    // print "Quantidade: 12".
    QR().summaryBand = report::Band{18, [n](report::BandPainter& b) {
                                        b.text(0, 0, 200, 18, QStringLiteral("Quantidade: ") + QString::number(n));
                                    }};
    setRows(std::move(rows));
}

TFrmRCredCL2::TFrmRCredCL2(core::AppContext& ctx) : TFrmRCredCLBase(ctx) {
    QR().landscape = true;
    // Several captions are paired ("Data/Pg", "Fil/Vencto", "Usuário/Valor"): the group header
    // carries the credit's date, branch and user, while the row cells carry the entry's payment
    // method, due date and value.
    QR().columns = {report::col(QStringLiteral("fpg"), QStringLiteral("Data/Pg"), 45),
                    report::col(QStringLiteral("nped"), QStringLiteral("Pedido"), 50).integer(),
                    report::col(QStringLiteral("nf"), QStringLiteral("NFiscal"), 50).integer(),
                    report::col(QStringLiteral("descricao"), QStringLiteral("Descrição")).text([](const report::RowRef& r) {
                        // When the credit was used (vlbaixa above zero) the entry's description is
                        // shown; otherwise the credit's own description (desccred) is shown.
                        return rcMoney(r, "vlbaixa") > Money() ? r.text(QStringLiteral("descricao"))
                                                               : r.text(QStringLiteral("desccred"));
                    }),
                    report::col(QStringLiteral("nrobanco"), QStringLiteral("Boleto"), 80),
                    report::col(QStringLiteral("dtpgto"), QStringLiteral("Fil/Vencto"), 60).date(),
                    report::col(QStringLiteral("vlvencto"), QStringLiteral("Usuário/Valor"), 70).money().sum(),
                    report::col(QStringLiteral("creditocol"), QStringLiteral("Crédito"), 70).money().sum(),
                    report::col(QStringLiteral("vlpgto"), QStringLiteral("Valor Pagto"), 70).money().sum(),
                    report::col(QStringLiteral("baixa"), QStringLiteral("Bx"), 20)};
    QR().summary = QStringLiteral("Totais:");
}

void TFrmRCredCL2::setCustomer(const QString& code, const QString& name, const QString& title) {
    QR().title = title;
    // The LEFT JOIN keeps credits with no matching movfin row, and their m.* columns come back
    // null. The credit's columns get aliases so they do not clash with movfin's nped, nf and
    // descricao.
    report::RowSet src = report::RowSet::fromSql(
        m_ctx.db(),
        QStringLiteral("SELECT c.nreg AS nregcred, c.dtped AS dtcred, c.filial AS filcred, c.nped AS npedcred, c.nf AS nfcred, "
                       "c.descricao AS desccred, c.usuario AS uscred, c.vlnf, c.credito, c.vlbaixa, m.fpg, m.nped, m.nf, "
                       "m.descricao, m.nrobanco, m.dtpgto, m.vlvencto, m.vldesc, m.vlpgto, m.baixa "
                       "FROM credcl c LEFT JOIN movfin m ON m.nreg = c.nregfin WHERE c.cliforn = :c "
                       "ORDER BY c.nf, c.nped, c.nreg"),
        {{QStringLiteral(":c"), code}});
    // The "Crédito" column: the discount given on the entry when the credit was used, else the credit.
    QStringList cols = src.columns();
    // Two computed columns are appended. Each row appends its two values in the same order, so
    // both lists must stay aligned.
    cols << QStringLiteral("grupo") << QStringLiteral("creditocol");
    report::RowSet rows(cols);
    for (int r = 0; r < src.rowCount(); ++r) {
        QVector<QVariant> v = src.row(r);
        const bool used = Money::fromVariant(src.value(r, QStringLiteral("vlbaixa"))) > Money();
        // The group key is the credit's "nf/nped"; nf 1520 with order 88 gives "1520/88". The
        // ORDER BY on c.nf and c.nped keeps each key's rows adjacent, so each key forms one group.
        v << (src.value(r, QStringLiteral("nfcred")).toString() + QLatin1Char('/') + src.value(r, QStringLiteral("npedcred")).toString());
        v << (used ? src.value(r, QStringLiteral("vldesc")) : src.value(r, QStringLiteral("credito")));
        rows.addRow(v);
    }
    // The group prints only its header, with the credit's fields; noTotals gives it no footer
    // sums.
    QR().groups = {report::group(QStringLiteral("grupo"))
                       .header(QStringLiteral("{dtcred}  Pedido: {npedcred}  NF: {nfcred}  {desccred}  Fil: {filcred}  {uscred}"))
                       .noTotals()};
    // Only the first page gets the bold customer line "Crédito de Clientes: code - name".
    QR().firstPageHeader = report::Band{20, [code, name](report::BandPainter& b) {
                                            const report::FontSpec bold = b.font(10, true);
                                            b.text(0, 0, b.width(), 18,
                                                   QStringLiteral("Crédito de Clientes: ") + code + QStringLiteral(" - ") + name,
                                                   Qt::AlignLeft | Qt::AlignVCenter, &bold);
                                        }};
    setRows(std::move(rows));
}

}  // namespace zc::finance
