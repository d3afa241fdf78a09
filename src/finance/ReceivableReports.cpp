/*
 * Builds the SQL of the branch's receivables, receipts and delinquency listings by appending
 * conditions to a fixed SELECT, with each typed value bound through rrAdd, and runs it into a
 * RowSet. ReceiptRows appends a computed paying-source column, which ReceiptFileLines turns into
 * fixed-width records for WriteReceiptFile to save. DelinquencyRows and DelinquencySummary share
 * their conditions through rrDelinquencyWhere, which opens the WHERE clause and so must follow the
 * FROM directly. DelinquencySummaryRows turns the summary into rows, and WriteRowsSheet writes any
 * RowSet as an xlsx sheet with an optional totals line.
 */
#include "finance/ReceivableReports.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "platform/db/Query.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportOutput.h"

#include <QSaveFile>

namespace zc::finance {

namespace {

// Keeps a condition and its parameter in step: the fragment naming a placeholder is appended
// together with its value, so the statement never refers to a name missing from the Params list.
void rrAdd(QString* sql, db::Params* p, const QString& fragment, const QString& name, const QVariant& value) {
    *sql += fragment;
    p->emplace_back(name, value);
}

// Open instalments leave out the single-payment slip alternative.
const QString kRrOpen = QStringLiteral("(fin.baixa = 'N' AND COALESCE(fin.nominal, '') = '')");

// Maps the settlement choice to a condition: 1 gives only settled rows, 2 open or settled rows,
// and any other value only open ones. Each caller first translates its own filter codes into these
// three.
QString rrTipo(int tipo) {
    if (tipo == 1) return QStringLiteral(" AND fin.baixa = 'S'");
    if (tipo == 2) return QStringLiteral(" AND (") + kRrOpen + QStringLiteral(" OR fin.baixa = 'S')");
    return QStringLiteral(" AND ") + kRrOpen;
}

// Twelve digits of the value in cents.
QString rrCents(const QVariant& v) {
    // The value is rounded to two decimals before the scale is dropped, and arg pads the result
    // with leading zeros to twelve places.
    const qint64 cents = Money::fromVariant(v).rounded(2).raw() / 100;
    return QStringLiteral("%1").arg(cents, 12, 10, QLatin1Char('0'));
}


}  // namespace

// A document number, or failing that an authorisation code, selects on its own. Only when both are
// empty do the period column and the remaining filters apply. The ordering is appended in every
// case.
report::RowSet ReceivableRows(core::AppContext& ctx, const ReceivablesFilter& f) {
    QString sql = QStringLiteral(
        "SELECT fin.dtpgto, fin.cliforn, cl.nome, cl.endereco, cl.num, cl.complemento, cl.bairro, cl.cidade, cl.estado, "
        "cl.cep, cl.email, cl.telres, cl.telcom, cl.tel2, cl.celular, cl.contato, cl.spc, fin.descricao, fin.fpg, fin.nf, "
        "fin.nped, fin.ndocto, fin.compl, fin.nrobanco, fin.vlpgto, fin.vendedor FROM movfin fin "
        "JOIN cliforn cl ON fin.cliforn = cl.codigo AND cl.tipo = 'C' WHERE fin.filial = :filial");
    db::Params p{{QStringLiteral(":filial"), ctx.session().vFilial}};
    if (!f.ndocto.isEmpty()) {
        rrAdd(&sql, &p, QStringLiteral(" AND fin.ndocto = :doc"), QStringLiteral(":doc"), f.ndocto);
    } else if (!f.aut.isEmpty()) {
        rrAdd(&sql, &p, QStringLiteral(" AND fin.aut = :aut"), QStringLiteral(":aut"), f.aut);
    } else {
        // Any dateKind other than 1 or 2 falls back to the due date column.
        const QString col = f.dateKind == 1 ? QStringLiteral("fin.dtlcto") : f.dateKind == 2 ? QStringLiteral("fin.dtbaixa")
                                                                                              : QStringLiteral("fin.dtpgto");
        rrAdd(&sql, &p, QStringLiteral(" AND ") + col + QStringLiteral(" >= :a"), QStringLiteral(":a"), f.from);
        rrAdd(&sql, &p, QStringLiteral(" AND ") + col + QStringLiteral(" <= :b"), QStringLiteral(":b"), f.to);
        if (!f.customer.isEmpty()) rrAdd(&sql, &p, QStringLiteral(" AND fin.cliforn = :c"), QStringLiteral(":c"), f.customer);
        if (!f.slipAccount.isEmpty()) rrAdd(&sql, &p, QStringLiteral(" AND fin.banco = :bco"), QStringLiteral(":bco"), f.slipAccount);
        if (!f.school.isEmpty()) rrAdd(&sql, &p, QStringLiteral(" AND fin.cgr = :cgr"), QStringLiteral(":cgr"), f.school);
        // With no payment form the listing keeps the three fixed forms. Otherwise both
        // placeholders are always bound, and an empty one takes the other's value, so fpg1 'BR'
        // alone yields IN ('BR', 'BR').
        if (f.fpg1.isEmpty() && f.fpg2.isEmpty()) {
            sql += QStringLiteral(" AND fin.fpg IN ('BR', 'RR', 'DC')");
        } else {
            sql += QStringLiteral(" AND fin.fpg IN (:f1, :f2)");
            p.emplace_back(QStringLiteral(":f1"), f.fpg1.isEmpty() ? f.fpg2 : f.fpg1);
            p.emplace_back(QStringLiteral(":f2"), f.fpg2.isEmpty() ? f.fpg1 : f.fpg2);
        }
        if (f.docImp == 1) sql += QStringLiteral(" AND LENGTH(COALESCE(fin.ndocto, '')) > 0");
        if (f.docImp == 2) sql += QStringLiteral(" AND LENGTH(COALESCE(fin.ndocto, '')) = 0");
        // tipo is folded so that any value above 1 means both open and settled rows.
        sql += rrTipo(f.tipo == 0 ? 0 : f.tipo == 1 ? 1 : 2);
        if (f.pessoa == 1) sql += QStringLiteral(" AND cl.fj = 'F'");
        if (f.pessoa == 2) sql += QStringLiteral(" AND cl.fj = 'J'");
        if (!f.seller.isEmpty()) rrAdd(&sql, &p, QStringLiteral(" AND fin.vendedor = :v"), QStringLiteral(":v"), f.seller);
    }
    // fin.nreg closes both orderings, so rows with equal keys keep a stable order.
    sql += f.byCustomer ? QStringLiteral(" ORDER BY fin.cliforn, fin.dtpgto, fin.nreg") : QStringLiteral(" ORDER BY fin.dtpgto, fin.nreg");
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

QString ReceiptDateColumn(int dateKind) {
    return dateKind == 1 ? QStringLiteral("dtpgto") : dateKind == 2 ? QStringLiteral("dtemissao") : QStringLiteral("dtbanco");
}

// Built like ReceivableRows, except that the invoice number, the document number and the
// authorisation code take precedence over the period filters, in that order. Each fetched row is
// then copied with the fontepg column appended.
report::RowSet ReceiptRows(core::AppContext& ctx, const ReceiptsFilter& f) {
    QString sql = QStringLiteral(
        "SELECT fin.baixa, fin.vlvencto, fin.dtpgto, fin.vlpgto, fin.cliforn, fin.nf, fin.dtbanco, fin.ndocto, fin.compl, "
        "fin.vlacresc, fin.vldesc, fin.fpg, fin.banco, fin.conta, nf.dtemissao, nf.vlcontabil, nf.tpnf, nf.codfiscal, cl.cgc, "
        "cl.razsocial, CASE WHEN p.tipopg = 'CC' THEN '2' ELSE '1' END AS tpfonte, p.cnpj_credenciadora "
        "FROM movfin fin LEFT JOIN nfiscal nf ON fin.nped = nf.nped "
        "LEFT JOIN cliforn cl ON fin.cliforn = cl.codigo AND cl.tipo = 'C' LEFT JOIN fpg p ON p.codigo = fin.fpg "
        "WHERE fin.filial = :filial");
    db::Params p{{QStringLiteral(":filial"), ctx.session().vFilial}};
    bool ok = false;
    const int nf = f.nf.trimmed().toInt(&ok);
    if (!f.nf.trimmed().isEmpty()) {
        // A number that is not one finds nothing instead of failing.
        rrAdd(&sql, &p, QStringLiteral(" AND fin.nf = :nf"), QStringLiteral(":nf"), ok ? nf : -1);
    } else if (!f.ndocto.isEmpty()) {
        rrAdd(&sql, &p, QStringLiteral(" AND fin.ndocto = :doc"), QStringLiteral(":doc"), f.ndocto);
    } else if (!f.aut.isEmpty()) {
        rrAdd(&sql, &p, QStringLiteral(" AND fin.aut = :aut"), QStringLiteral(":aut"), f.aut);
    } else {
        // The emission date is in the joined nfiscal row, so kind 2 filters on nf.dtemissao
        // instead of a movfin column.
        const QString col = f.dateKind == 2 ? QStringLiteral("nf.dtemissao") : QStringLiteral("fin.") + ReceiptDateColumn(f.dateKind);
        rrAdd(&sql, &p, QStringLiteral(" AND ") + col + QStringLiteral(" >= :a"), QStringLiteral(":a"), f.from);
        rrAdd(&sql, &p, QStringLiteral(" AND ") + col + QStringLiteral(" <= :b"), QStringLiteral(":b"), f.to);
        // For the other kinds, dtInicial adds a lower bound on the invoice emission date. Under
        // the LEFT JOIN this condition also drops rows with no matching invoice, because a NULL
        // date never satisfies it.
        if (f.dateKind != 2)
            rrAdd(&sql, &p, QStringLiteral(" AND nf.dtemissao >= :ini"), QStringLiteral(":ini"), f.dtInicial);
        if (!f.customer.isEmpty()) rrAdd(&sql, &p, QStringLiteral(" AND fin.cliforn = :c"), QStringLiteral(":c"), f.customer);
        if (!f.slipAccount.isEmpty()) rrAdd(&sql, &p, QStringLiteral(" AND fin.banco = :bco"), QStringLiteral(":bco"), f.slipAccount);
        if (!f.conta.isEmpty()) rrAdd(&sql, &p, QStringLiteral(" AND fin.conta = :cta"), QStringLiteral(":cta"), f.conta);
        if (!f.seller.isEmpty()) rrAdd(&sql, &p, QStringLiteral(" AND fin.vendedor = :v"), QStringLiteral(":v"), f.seller);
        // Without a payment form only credit rows (dc 'C') are listed; a chosen form replaces that
        // condition.
        if (!f.fpg.isEmpty()) rrAdd(&sql, &p, QStringLiteral(" AND fin.fpg = :fpg"), QStringLiteral(":fpg"), f.fpg);
        else sql += QStringLiteral(" AND fin.dc = 'C'");
        // Here tipo 0 means settled, 1 open and 2 both, so it is remapped onto rrTipo's codes: 1
        // becomes 0 and 2 stays 2.
        sql += f.tipo == 0 ? QStringLiteral(" AND fin.baixa = 'S'") : rrTipo(f.tipo == 1 ? 0 : 2);
        if (f.soDesconto) sql += QStringLiteral(" AND fin.vldesc > 0");
        if (f.soJuros) sql += QStringLiteral(" AND fin.vlacresc > 0");
        // A zero or negative valor leaves the amount unfiltered. valorRecebido picks whether it
        // must equal the received vlpgto or the original vlvencto.
        if (f.valor > Money())
            rrAdd(&sql, &p, f.valorRecebido ? QStringLiteral(" AND fin.vlpgto = :val") : QStringLiteral(" AND fin.vlvencto = :val"),
                  QStringLiteral(":val"), QVariant::fromValue(f.valor));
    }
    // A search by invoice number orders by bank date. Every other search orders by the period
    // column, including a search by document or authorisation, where no period was applied.
    const QString order = f.nf.trimmed().isEmpty() ? (f.dateKind == 2 ? QStringLiteral("nf.dtemissao") : QStringLiteral("fin.") + ReceiptDateColumn(f.dateKind))
                                                   : QStringLiteral("fin.dtbanco");
    sql += QStringLiteral(" ORDER BY ") + (f.byFpg ? QStringLiteral("fin.fpg, ") : QString()) + order +
           QStringLiteral(", cl.razsocial, fin.nreg");
    report::RowSet raw = report::RowSet::fromSql(ctx.db(), sql, p);
    // The paying source: the customer, or the card acquirer of a card payment.
    QStringList cols = raw.columns();
    cols << QStringLiteral("fontepg");
    report::RowSet out(cols);
    for (int r = 0; r < raw.rowCount(); ++r) {
        QVector<QVariant> v = raw.row(r);
        // tpfonte is '2' only for forms whose tipopg is CC. Those rows take the acquirer's CNPJ,
        // every other row the customer's cgc, and both are punctuated.
        const bool card = raw.value(r, QStringLiteral("tpfonte")).toString() == QLatin1String("2");
        v << core::PunctuateCnpjCpf(raw.value(r, card ? QStringLiteral("cnpj_credenciadora") : QStringLiteral("cgc")).toString());
        out.addRow(std::move(v));
    }
    return out;
}

QStringList ReceiptFileLines(core::AppContext& ctx, const report::RowSet& rows) {
    // The company CNPJ of the session's branch is read once and repeated at the start of every
    // line.
    const QString cnpj = core::PunctuateCnpjCpf(
        ctx.db().scalar(QStringLiteral("SELECT cgc FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), ctx.session().vFilial}}).toString());
    QStringList lines;
    for (int r = 0; r < rows.rowCount(); ++r) {
        // Field widths in order: 18 CNPJ, 8 date, three 12-digit amounts, 12 zeros, 1 source kind,
        // 18 source id, the constant 55, 4 fiscal code, 72 fixed characters, 23 blanks and a
        // 6-digit sequence, 200 in all.
        QString l = cnpj.leftJustified(18, QLatin1Char(' '));
        // An invalid or null bank date formats as an empty string and is padded to eight blanks;
        // the true argument cuts anything longer.
        l += db::Query::toDate(rows.value(r, QStringLiteral("dtbanco"))).toString(QStringLiteral("ddMMyyyy")).leftJustified(8, QLatin1Char(' '), true);
        l += rrCents(rows.value(r, QStringLiteral("vlpgto")));
        l += rrCents(rows.value(r, QStringLiteral("vlacresc")));
        l += rrCents(rows.value(r, QStringLiteral("vldesc")));
        l += QString(12, QLatin1Char('0'));
        l += rows.value(r, QStringLiteral("tpfonte")).toString().left(1);
        l += rows.value(r, QStringLiteral("fontepg")).toString().leftJustified(18, QLatin1Char(' '), true);
        l += QStringLiteral("55");
        // A fixed-width record: an instalment without invoice keeps its four places blank.
        l += rows.value(r, QStringLiteral("codfiscal")).toString().trimmed().leftJustified(4, QLatin1Char(' '), true);
        l += QStringLiteral("49") + QString(34, QLatin1Char('0')) + QStringLiteral("49") + QString(34, QLatin1Char('0'));
        l += QString(23, QLatin1Char(' '));
        // The sequence counts from 1 in row order, so the third row ends in 000003.
        l += QStringLiteral("%1").arg(r + 1, 6, 10, QLatin1Char('0'));
        // Only ASCII goes into the file.
        for (QChar& c : l)
            if (c.unicode() > 127) c = QLatin1Char('?');
        lines << l;
    }
    return lines;
}

bool WriteReceiptFile(const QString& path, const QStringList& lines, QString* error) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    // Because ReceiptFileLines already replaced non-ASCII characters, toLatin1 yields one byte per
    // character. QSaveFile writes to a temporary file and only commit replaces the target, so a
    // failure leaves any existing file as it was.
    for (const QString& l : lines) f.write(l.toLatin1() + "\r\n");
    if (!f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

namespace {

// The period, customer, seller and instalment conditions of the delinquency queries.
void rrDelinquencyWhere(core::AppContext& ctx, const DelinquencyFilter& f, QString* sql, db::Params* p) {
    *sql += QStringLiteral(" WHERE ctr.filial = :filial AND ctr.op IN ('2', 'L', 'N') AND fin.vlpgto > 0");
    // The filter opens the WHERE clause itself, so callers append it directly after their FROM and
    // add their own conditions with AND afterwards.
    p->emplace_back(QStringLiteral(":filial"), ctx.session().vFilial);
    // Kind 0 filters on the sale document date and keeps only instalments due before the clock's
    // current date. Any other kind filters on the due date itself, with no overdue condition.
    if (f.dateKind == 0) {
        rrAdd(sql, p, QStringLiteral(" AND ctr.dt_docto >= :a"), QStringLiteral(":a"), f.from);
        rrAdd(sql, p, QStringLiteral(" AND ctr.dt_docto <= :b"), QStringLiteral(":b"), f.to);
        rrAdd(sql, p, QStringLiteral(" AND fin.dtpgto < :hoje"), QStringLiteral(":hoje"), ctx.clock().pegaData());
    } else {
        rrAdd(sql, p, QStringLiteral(" AND fin.dtpgto >= :a"), QStringLiteral(":a"), f.from);
        rrAdd(sql, p, QStringLiteral(" AND fin.dtpgto <= :b"), QStringLiteral(":b"), f.to);
    }
    if (!f.customer.isEmpty()) rrAdd(sql, p, QStringLiteral(" AND ctr.cliforn = :c"), QStringLiteral(":c"), f.customer);
    if (!f.seller.isEmpty()) rrAdd(sql, p, QStringLiteral(" AND ctr.vendedor = :v"), QStringLiteral(":v"), f.seller);
    if (!f.parc.isEmpty()) rrAdd(sql, p, QStringLiteral(" AND fin.compl = :parc"), QStringLiteral(":parc"), f.parc);
}

}  // namespace

// Lists the open (baixa 'N') slip (BR) instalments of the documents matched by the shared
// conditions. Grouping by seller puts the seller name and code first in the ordering, so a report
// can break on them.
report::RowSet DelinquencyRows(core::AppContext& ctx, const DelinquencyFilter& f) {
    QString sql = QStringLiteral(
        "SELECT ctr.dt_docto, ctr.cliforn, ctr.nf, ctr.vendedor, fin.dtpgto, fin.vlpgto, fin.ndocto, fin.compl, cl.nome, "
        "vd.nome AS nomevendedor FROM ctr JOIN movfin fin ON ctr.nped = fin.nped "
        "LEFT JOIN cliforn cl ON ctr.cliforn = cl.codigo AND cl.tipo = 'C' LEFT JOIN vendedor vd ON ctr.vendedor = vd.codigo");
    db::Params p;
    rrDelinquencyWhere(ctx, f, &sql, &p);
    sql += QStringLiteral(" AND fin.baixa = 'N' AND fin.fpg = 'BR' ORDER BY ") +
           (f.bySeller ? QStringLiteral("vd.nome, ctr.vendedor, ") : QString()) + QStringLiteral("fin.dtpgto, cl.nome, fin.nreg");
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

// Counts and sums the instalments per group key (seller code or due date), form and settlement
// state. It then folds these SQL groups into one row per key, where an open slip counts as
// expected and every other combination as received.
QList<DelinquencySummaryRow> DelinquencySummary(core::AppContext& ctx, const DelinquencyFilter& f) {
    const QString key = f.bySeller ? QStringLiteral("ctr.vendedor") : QStringLiteral("fin.dtpgto");
    QString sql = QStringLiteral("SELECT ") + key + QStringLiteral(" AS grupo, fin.fpg, fin.baixa, COUNT(*) AS qtde, "
                                                               "SUM(fin.vlpgto) AS total FROM ctr JOIN movfin fin ON ctr.nped = fin.nped");
    db::Params p;
    rrDelinquencyWhere(ctx, f, &sql, &p);
    // Rows with baixa 'E' are left out of both counts; SaveAgreement and StoreSlip give that state
    // to instalments they replace.
    sql += QStringLiteral(" AND COALESCE(fin.baixa, '') <> 'E'");
    if (f.onlySlips) sql += QStringLiteral(" AND fin.fpg = 'BR'");
    sql += QStringLiteral(" GROUP BY ") + key + QStringLiteral(", fin.fpg, fin.baixa ORDER BY ") + key;
    db::Query q(ctx.db(), sql);
    q.bind(p).exec();
    QList<DelinquencySummaryRow> out;
    QString last;
    bool first = true;
    while (q.next()) {
        const QVariant g = q.value(QStringLiteral("grupo"));
        const QDate due = f.bySeller ? QDate() : db::Query::toDate(g);
        const QString text = f.bySeller ? g.toString() : due.toString(QStringLiteral("dd/MM/yyyy"));
        // The query is ordered by the group key, so equal keys arrive together and a new row
        // starts only when the printed text changes.
        if (first || text != last) {
            DelinquencySummaryRow r;
            r.grupo = text;
            r.dtpgto = due;
            out << r;
            last = text;
            first = false;
        }
        DelinquencySummaryRow& r = out.last();
        const int n = q.toInt(QStringLiteral("qtde"));
        const Money v = q.money(QStringLiteral("total"));
        // For one due date with 3 open slips worth 300 and 1 settled worth 100, this yields a
        // single row with qtPrev 3, vlPrev 300, qtRec 1 and vlRec 100.
        if (q.str(QStringLiteral("baixa")) == QLatin1String("N") && q.str(QStringLiteral("fpg")) == QLatin1String("BR")) {
            r.qtPrev += n;
            r.vlPrev += v;
        } else {
            r.qtRec += n;
            r.vlRec += v;
        }
    }
    for (DelinquencySummaryRow& r : out) {
        // The seller name is looked up after the loop, one query per grouped row.
        if (f.bySeller)
            r.nome = ctx.db().scalar(QStringLiteral("SELECT nome FROM vendedor WHERE codigo = :c"), {{QStringLiteral(":c"), r.grupo}}).toString();
        r.qtTotal = r.qtRec + r.qtPrev;
        r.vlTotal = r.vlRec + r.vlPrev;
        // perc is the expected share of the total, and 0 when the total is zero: 300 expected of
        // 400 gives 0.75.
        r.perc = r.vlTotal.isZero() ? 0 : r.vlPrev.toDouble() / r.vlTotal.toDouble();
    }
    return out;
}

report::RowSet DelinquencySummaryRows(const QList<DelinquencySummaryRow>& rows) {
    report::RowSet out({QStringLiteral("grupo"), QStringLiteral("nome"), QStringLiteral("dtpgto"), QStringLiteral("qtrec"),
                        QStringLiteral("vlrec"), QStringLiteral("qtprev"), QStringLiteral("vlprev"), QStringLiteral("perc"),
                        QStringLiteral("qttotal"), QStringLiteral("vltotal")});
    // perc is multiplied by 100 here, so 0.75 appears as 75.
    for (const DelinquencySummaryRow& r : rows)
        out.addRow(QVector<QVariant>{r.grupo, r.nome, r.dtpgto, r.qtRec, QVariant::fromValue(r.vlRec), r.qtPrev,
                                     QVariant::fromValue(r.vlPrev), r.perc * 100, r.qtTotal, QVariant::fromValue(r.vlTotal)});
    return out;
}

// Columns with a compute function are written as text whatever their declared format. Sum columns
// accumulate the Money value of their field row by row. The totals line takes those sums and, for
// every other column, totalsExtra's value by field, which is an invalid QVariant when the hash has
// none.
void WriteRowsSheet(const QString& path, const QString& title, const std::vector<report::ReportColumn>& columns,
                    const report::RowSet& rows, const QString& totalsCaption, const QHash<QString, QVariant>& totalsExtra) {
    report::ReportDocument doc;
    doc.title = title;
    for (const report::ReportColumn& c : columns) doc.sheetColumns.push_back({c.caption, c.compute ? report::Format::Text : c.format, c.decimals});
    std::vector<Money> sums(columns.size());
    for (int r = 0; r < rows.rowCount(); ++r) {
        report::SheetLine line;
        const report::RowRef ref{&rows, r};
        for (size_t c = 0; c < columns.size(); ++c) {
            const report::ReportColumn& col = columns[c];
            line.values << (col.compute ? QVariant(col.compute(ref)) : ref.value(col.field));
            if (col.total == report::Total::Sum) sums[c] += Money::fromVariant(ref.value(col.field));
        }
        doc.sheet.push_back(std::move(line));
    }
    if (!totalsCaption.isEmpty()) {
        report::SheetLine t;
        t.kind = report::SheetLine::Kind::Summary;
        t.text = totalsCaption;
        for (size_t c = 0; c < columns.size(); ++c)
            t.values << (columns[c].total == report::Total::Sum ? QVariant::fromValue(sums[c]) : totalsExtra.value(columns[c].field));
        doc.sheet.push_back(std::move(t));
    }
    // writeXlsx is called even when rows is empty.
    report::writeXlsx(doc, path);
}

}  // namespace zc::finance
