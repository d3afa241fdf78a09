/*
 * Selects the orders to hand to the collection agency, writes them as a file of 805-character
 * records, and marks the instalments sent. SelectRemittance fixes the period and the server date
 * in a RemittanceSelection. BuildRemittanceFile and MarkRemittanceSent both take that selection
 * and apply sentCondition through bindSent, so the instalment records written and the rows marked
 * follow one condition per layout. The file is a header, then for each order a debtor record, a
 * debt record and its instalment records, then a trailer.
 */
#include "finance/collection/CollectionRemittance.h"

#include "boletos/component/Windows1252.h"
#include "core/AppContext.h"
#include "core/TextRoutines.h"
#include "core/UserMessageError.h"
#include "finance/collection/CollectionFields.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::finance {

using namespace collection;

namespace {

// Every record of the file is 805 characters: the header's and the debtor's fillers are sized so
// that all records have the length of the others, with every field at its own position.
constexpr int kRecordLength = 805;

// Selects orders with any open instalment due in the period and not yet in collection, whose
// customer has a nonblank CPF/CNPJ. %1 takes the person filter, and the count and sum cover only
// those in-period instalments.
const char* const kSelectOrders =
    "SELECT f.nped, f.cliforn, COUNT(*) AS qtde, SUM(f.vlpgto) AS valor "
    "FROM movfin f JOIN cliforn c ON c.codigo = f.cliforn AND c.tipo = 'C' "
    "WHERE f.dtpgto >= :ini AND f.dtpgto <= :fim AND f.baixa = 'N' AND COALESCE(f.cobranca, 0) = 0 "
    "AND c.cgc IS NOT NULL AND c.cgc <> '' %1 "
    "GROUP BY f.nped, f.cliforn ORDER BY f.nped, f.cliforn";
// Per order, the open instalments not in collection that fall due after the period and before
// :dby, which is two days before the server date.
const char* const kOpenAfter =
    "SELECT COUNT(*) AS qtde, SUM(vlpgto) AS valor FROM movfin WHERE nped = :nped AND dtpgto > :fim "
    "AND dtpgto < :dby AND dtbaixa IS NULL AND COALESCE(cobranca, 0) = 0";
// Per order, the open instalments due from :dby on; these do not overlap the in-period ones as
// long as :dby falls after the period's end.
const char* const kNotYetDue =
    "SELECT COUNT(*) AS qtde, SUM(vlpgto) AS valor FROM movfin WHERE nped = :nped AND dtpgto >= :dby "
    "AND dtbaixa IS NULL AND COALESCE(cobranca, 0) = 0";
// Open rows of the order due from the start on, whatever their cobranca, grouped by document date
// with a missing date last; only the first group is read.
const char* const kDebt =
    "SELECT dt_docto, SUM(vlpgto) AS valor FROM movfin WHERE nped = :nped AND dtpgto >= :ini AND dtbaixa IS NULL "
    "GROUP BY dt_docto ORDER BY CASE WHEN dt_docto IS NULL THEN 1 ELSE 0 END, dt_docto";
// Counts all rows of the order, settled or not; the debt record reports this count as its number
// of instalments.
const char* const kOrderRows = "SELECT COUNT(*) AS qtde FROM movfin WHERE nped = :nped";
// The instalments a layout sends: "SENARC" every open one due from the start on, "GNN" those due in
// the period. The marking uses the same condition.
const char* const kSentCondition =
    "nped = :nped AND dtbaixa IS NULL AND COALESCE(cobranca, 0) = 0 AND dtpgto >= :ini";
const char* const kGnnCondition = " AND dtpgto <= :fim";

// Appends :fim only for GNN, and bindSent binds :fim under the same test, so the placeholders in
// the text and the values bound always agree.
QString sentCondition(RemittanceLayout layout) {
    return QString::fromLatin1(kSentCondition) + (layout == RemittanceLayout::Gnn ? QString::fromLatin1(kGnnCondition) : QString());
}

void bindSent(db::Query& q, const RemittanceSelection& sel, RemittanceLayout layout, int nped) {
    q.bind(QStringLiteral(":nped"), nped).bind(QStringLiteral(":ini"), sel.from);
    if (layout == RemittanceLayout::Gnn) q.bind(QStringLiteral(":fim"), sel.to);
}

// Pads with spaces or truncates to exactly 805 characters: the header's fields total 98, so 707
// spaces follow them.
QString fitRecord(QString line) {
    return line.size() >= kRecordLength ? line.left(kRecordLength) : line.leftJustified(kRecordLength, QLatin1Char(' '));
}

}  // namespace

RemittanceLayout RemittanceLayoutFromName(const QString& name) {
    // The comparison is trimmed and case-sensitive, so "gnn" or any other name gives Other, which
    // writes and marks nothing.
    const QString n = name.trimmed();
    if (n == QLatin1String("SENARC")) return RemittanceLayout::Senarc;
    if (n == QLatin1String("GNN")) return RemittanceLayout::Gnn;
    return RemittanceLayout::Other;
}

RemittanceSelection SelectRemittance(core::AppContext& ctx, const QDate& from, const QDate& to, PersonKind kind) {
    RemittanceSelection sel;
    sel.from = from;
    sel.to = to;
    sel.generated = ctx.clock().pegaData();
    const QDate dby = sel.generated.addDays(-2);
    QString person;
    if (kind == PersonKind::Natural) person = QStringLiteral("AND c.fj = 'F'");
    if (kind == PersonKind::Legal) person = QStringLiteral("AND c.fj = 'J'");
    db::Query q(ctx.db(), QString::fromLatin1(kSelectOrders).arg(person));
    q.bind(QStringLiteral(":ini"), from).bind(QStringLiteral(":fim"), to).exec();
    while (q.next()) {
        RemittanceOrder o{q.toInt(QStringLiteral("nped")), q.str(QStringLiteral("cliforn")), q.toInt(QStringLiteral("qtde")),
                          q.money(QStringLiteral("valor"))};
        sel.orders << o;
    }
    db::Query after(ctx.db(), QString::fromLatin1(kOpenAfter));
    db::Query later(ctx.db(), QString::fromLatin1(kNotYetDue));
    for (const RemittanceOrder& o : sel.orders) {
        // The in-period totals come from the main query. The two follow-up queries run per order
        // and add to the totals only when they find rows, since SUM over no rows is null.
        sel.qtdeAtr += o.qtde;
        sel.valorAtr += o.valor;
        after.bind(QStringLiteral(":nped"), o.nped).bind(QStringLiteral(":fim"), to).bind(QStringLiteral(":dby"), dby).exec();
        if (after.next() && after.toInt(QStringLiteral("qtde")) > 0) {
            sel.qtdeAtr2 += after.toInt(QStringLiteral("qtde"));
            sel.valorAtr2 += after.money(QStringLiteral("valor"));
        }
        later.bind(QStringLiteral(":nped"), o.nped).bind(QStringLiteral(":dby"), dby).exec();
        if (later.next() && later.toInt(QStringLiteral("qtde")) > 0) {
            sel.qtdeNvc += later.toInt(QStringLiteral("qtde"));
            sel.valorNvc += later.money(QStringLiteral("valor"));
        }
    }
    return sel;
}

QString RemittanceHeader(const QString& companyCgc, const QString& razSocial, const QDate& generated) {
    // Writes record type 0 with sequence 1. A company with no CNPJ or name gives fourteen zeros
    // and sixty spaces.
    return fitRecord(QStringLiteral("0") + QStringLiteral("000000001") +
                     Zeros(core::DigitsOnly(companyCgc.trimmed()), 14, QStringLiteral("CNPJ da empresa")) + Cut(razSocial, 60) +
                     QStringLiteral("000000") + Ymd(generated));
}

QString RemittanceDebtor(int seq, const RemittanceCustomer& c) {
    const QString cgc = core::DigitsOnly(c.cgc.trimmed());
    const QString who = QStringLiteral(" do cliente ") + c.nome.trimmed();
    const QString address = c.endereco + QLatin1Char(' ') + c.num + QLatin1Char(' ') + c.complemento;
    // Keeps only the digits, takes the first eight and pads them on the right with zeros:
    // "01310-100" gives "01310100", and "1234" gives "12340000".
    const QString cep = core::DigitsOnly(c.cep).left(8).leftJustified(8, QLatin1Char('0'));
    // Characters 1 and 2 are the area code, and the digits from position 4 are the number:
    // "(11)3456-7890" gives the DDD "0011" and the phone "34567890".
    const QString ddd = c.telres.mid(1, 2);
    const QString phone = core::DigitsOnly(c.telres.mid(4, 9));
    // The type is '1' for an 11-digit CPF and '2' otherwise. The address is cut to 60 characters,
    // then padded to an 80-wide field. A CPF/CNPJ, registration, state, DDD or phone that does not
    // fit refuses the file and names the customer.
    return fitRecord(QStringLiteral("1") + Zeros(seq, 9, QStringLiteral("sequência")) + Zeros(cgc, 14, QStringLiteral("CPF/CNPJ") + who) +
                     Spaces(core::DigitsOnly(c.inscr.trimmed()), 20, QStringLiteral("Inscrição") + who) + Blank(4) +
                     (cgc.size() == 11 ? QStringLiteral("1") : QStringLiteral("2")) + Cut(c.nome, 60) +
                     Cut(address.left(60), 80) + Cut(c.bairro, 30) + Cut(c.cidade, 30) +
                     Spaces(c.estado.trimmed(), 2, QStringLiteral("UF") + who) + cep + Zeros(ddd, 4, QStringLiteral("DDD") + who) +
                     Zeros(phone, 8, QStringLiteral("Telefone") + who) + Ymd(c.dtnasc) + Blank(42) + Cut(c.filiacao, 40));
}

QString RemittanceDebt(int seq, int nped, const QString& cgc, const QDate& docDate, const QDate& generated, int rows,
                       const Money& amount) {
    const QString who = QStringLiteral(" do pedido ") + QString::number(nped);
    // Holds the order number left-aligned in 30 characters, the document and generation dates, the
    // order's total row count in two digits (100 or more refuses the file) and the amount in
    // cents.
    return fitRecord(QStringLiteral("2") + Zeros(seq, 9, QStringLiteral("sequência")) + Spaces(QString::number(nped), 30, QStringLiteral("Pedido")) +
                     Zeros(core::DigitsOnly(cgc.trimmed()), 14, QStringLiteral("CPF/CNPJ") + who) + Blank(6) + Ymd(docDate) +
                     Ymd(generated) + Blank(35) + QStringLiteral("000999") + Blank(72) +
                     Zeros(rows, 2, QStringLiteral("Quantidade de parcelas") + who) + Blank(8) +
                     Cents(amount, 14, QStringLiteral("Valor") + who) + QStringLiteral("0 0") + Blank(106) + QStringLiteral("1"));
}

QString RemittanceInstalment(int seq, int nped, const QString& parcel, const QDate& due, const Money& amount) {
    const QString who = QStringLiteral(" do pedido ") + QString::number(nped);
    // The instalment number must be at most two digits: "3" becomes "03".
    return fitRecord(QStringLiteral("3") + Zeros(seq, 9, QStringLiteral("sequência")) + Spaces(QString::number(nped), 30, QStringLiteral("Pedido")) +
                     Zeros(parcel.trimmed(), 2, QStringLiteral("Parcela") + who) + Ymd(due) +
                     Cents(amount, 14, QStringLiteral("Valor da parcela") + who) + QStringLiteral("01"));
}

QString RemittanceTrailer(int seq, int orders, int instalments) {
    // The order count fills two fields. The record count, 2 × orders + instalments, covers the
    // debtor, debt and instalment records only: 3 orders and 7 instalments give 13.
    return fitRecord(QStringLiteral("9") + Zeros(seq, 9, QStringLiteral("sequência")) + Zeros(orders, 9, QStringLiteral("pedidos")) +
                     Zeros(orders, 9, QStringLiteral("pedidos")) + Zeros(instalments, 9, QStringLiteral("parcelas")) +
                     QStringLiteral("000000000") + Zeros(2 * orders + instalments, 9, QStringLiteral("registros")));
}

QByteArray BuildRemittanceFile(core::AppContext& ctx, const RemittanceSelection& sel, RemittanceLayout layout) {
    // An unknown layout yields an empty file before any query runs.
    if (layout == RemittanceLayout::Other) return {};
    QStringList lines;
    {
        db::Query e(ctx.db(), QStringLiteral("SELECT cgc, razsocial FROM empresa WHERE filial = :f"));
        e.bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
        const bool found = e.next();
        lines << RemittanceHeader(found ? e.str(QStringLiteral("cgc")) : QString(), found ? e.str(QStringLiteral("razsocial")) : QString(),
                                  sel.generated);
    }
    db::Query cust(ctx.db(), QStringLiteral("SELECT * FROM cliforn WHERE codigo = :c AND tipo = 'C'"));
    db::Query debt(ctx.db(), QString::fromLatin1(kDebt));
    db::Query count(ctx.db(), QString::fromLatin1(kOrderRows));
    db::Query inst(ctx.db(), QStringLiteral("SELECT compl, dtpgto, vlpgto FROM movfin WHERE ") + sentCondition(layout) +
                                 QStringLiteral(" ORDER BY dtpgto, nreg"));
    for (const RemittanceOrder& o : sel.orders) {
        cust.bind(QStringLiteral(":c"), o.cliforn).exec();
        RemittanceCustomer c;
        if (cust.next()) {
            auto s = [&](const char* f) { return cust.str(QString::fromLatin1(f)); };
            c = {s("cgc"), s("inscr"), s("nome"), s("endereco"), s("num"), s("complemento"), s("bairro"), s("cidade"),
                 s("estado"), s("cep"), s("telres"), s("filiacao"), cust.date(QStringLiteral("dtnasc"))};
        }
        // Each sequence is lines.size() + 1, so it equals the record's line number in the file,
        // with the header as 1. A customer missing from cliforn leaves every field empty, so its
        // CPF/CNPJ and phone become zeros instead of refusing the file.
        lines << RemittanceDebtor(lines.size() + 1, c);
        debt.bind(QStringLiteral(":nped"), o.nped).bind(QStringLiteral(":ini"), sel.from).exec();
        // An order whose selected rows all carry a settlement date has no debt row: it goes with what
        // the selection found for it and no document date.
        QDate docDate;
        Money amount = o.valor;
        if (debt.next()) {
            docDate = debt.date(QStringLiteral("dt_docto"));
            amount = debt.money(QStringLiteral("valor"));
        }
        count.bind(QStringLiteral(":nped"), o.nped).exec();
        const int rows = count.next() ? count.toInt(QStringLiteral("qtde")) : 0;
        lines << RemittanceDebt(lines.size() + 1, o.nped, c.cgc, docDate, sel.generated, rows, amount);
        // The same prepared query is rebound for each order; for GNN, :fim is bound too, so only
        // in-period instalments are written, in due-date and then record order.
        bindSent(inst, sel, layout, o.nped);
        inst.exec();
        while (inst.next())
            lines << RemittanceInstalment(lines.size() + 1, o.nped, inst.str(QStringLiteral("compl")), inst.date(QStringLiteral("dtpgto")),
                                          inst.money(QStringLiteral("vlpgto")));
    }
    // The trailer takes its instalment count from the selection: the in-period count for GNN, and
    // the sum of all three sets otherwise.
    const int instalments = layout == RemittanceLayout::Gnn ? sel.qtdeAtr : sel.totalCount();
    lines << RemittanceTrailer(lines.size() + 1, int(sel.orders.size()), instalments);
    QByteArray out;
    // Each line is converted to Windows-1252 and ends with CR LF, the last line included.
    for (const QString& l : lines) out += boletos::ParaWindows1252(l) + "\r\n";
    return out;
}

int MarkRemittanceSent(core::AppContext& ctx, const RemittanceSelection& sel, RemittanceLayout layout) {
    // A file of an unknown layout carries no instalment, so none is in collection.
    if (layout == RemittanceLayout::Other) return 0;
    // All updates share one transaction, which is committed only after every order has been
    // updated; an exception from a query never reaches the commit.
    db::Transaction tx(ctx.db());
    db::Query q(ctx.db(), QStringLiteral("UPDATE movfin SET cobranca = 1 WHERE ") + sentCondition(layout));
    int marked = 0;
    for (const RemittanceOrder& o : sel.orders) {
        bindSent(q, sel, layout, o.nped);
        q.exec();
        // Adds up the rows each order's update changed. Rows already marked no longer pass the
        // condition's cobranca test, so a repeated call does not count them again.
        marked += q.numRowsAffected();
    }
    tx.commit();
    return marked;
}

}  // namespace zc::finance
