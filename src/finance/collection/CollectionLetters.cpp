/*
 * Lists the customers with open slip, cheque and direct-debit instalments due in a period, builds
 * the letter rows for the marked ones, and composes the document label each row shows.
 * ListLetterCustomers and LetterTable share the kOpen condition, so a letter's rows are the
 * instalments that made up the customer's listed total. The caller passes the same period back to
 * LetterTable and may change the marks in between.
 */
#include "finance/collection/CollectionLetters.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"

namespace zc::finance {

namespace {

// Open instalments of slips, cheques and direct debits due in the period, not single-payment slips.
const char* const kOpen =
    "fin.dtpgto >= :ini AND fin.dtpgto <= :fim AND fin.baixa = 'N' AND COALESCE(fin.nominal, '') = '' "
    "AND fin.fpg IN ('BR', 'RR', 'DC')";

}  // namespace

QList<LetterCustomer> ListLetterCustomers(core::AppContext& ctx, const QDate& from, const QDate& to, PersonKind kind) {
    // PersonKind::Both adds no filter, so natural and legal customers are both listed.
    const QString person = kind == PersonKind::Natural ? QStringLiteral(" AND cl.fj = 'F'")
                           : kind == PersonKind::Legal ? QStringLiteral(" AND cl.fj = 'J'")
                                                       : QString();
    db::Query q(ctx.db(), QStringLiteral(
        "SELECT cl.codigo, cl.nome, cl.endereco, cl.num, cl.complemento, cl.bairro, cl.cep, cl.cidade, cl.estado, cl.contato, "
        "cl.email, cl.ativo, SUM(fin.vlpgto) AS valor FROM movfin fin JOIN cliforn cl ON fin.cliforn = cl.codigo AND cl.tipo = 'C' "
        "WHERE ") + QString::fromLatin1(kOpen) + person +
        QStringLiteral(" GROUP BY cl.codigo, cl.nome, cl.endereco, cl.num, cl.complemento, cl.bairro, cl.cep, cl.cidade, cl.estado, "
                       "cl.contato, cl.email, cl.ativo ORDER BY cl.nome, cl.codigo"));
    q.bind(QStringLiteral(":ini"), from).bind(QStringLiteral(":fim"), to).exec();
    QList<LetterCustomer> out;
    while (q.next()) {
        auto s = [&](const char* c) { return q.str(QString::fromLatin1(c)); };
        // The query gives one row per customer with the summed open amount. The mark starts from
        // the stored ativo flag being "S", and rows come in name order, with the code breaking
        // ties.
        LetterCustomer c{s("codigo"), s("nome"), s("endereco"), s("num"), s("complemento"), s("bairro"), s("cep"), s("cidade"),
                         s("estado"), s("contato"), s("email"), q.money(QStringLiteral("valor")), s("ativo") == QLatin1String("S")};
        out << c;
    }
    return out;
}

report::RowSet LetterTable(core::AppContext& ctx, const QList<LetterCustomer>& customers, const QDate& from, const QDate& to) {
    report::RowSet out({QStringLiteral("cliforn"), QStringLiteral("nome"), QStringLiteral("endereco"), QStringLiteral("num"),
                        QStringLiteral("complemento"), QStringLiteral("bairro"), QStringLiteral("contato"), QStringLiteral("email"),
                        QStringLiteral("nped"), QStringLiteral("fpg"), QStringLiteral("ndocto"), QStringLiteral("compl"),
                        QStringLiteral("dtpgto"), QStringLiteral("vlpgto"), QStringLiteral("imprime"), QStringLiteral("nf")});
    // The query is prepared once and rebound for each marked customer; its rows come by due date,
    // then order, instalment and record number.
    db::Query q(ctx.db(), QStringLiteral("SELECT fin.nped, fin.fpg, fin.ndocto, fin.compl, fin.dtpgto, fin.vlpgto, fin.nf FROM movfin fin "
                                         "WHERE fin.cliforn = :cf AND fin.tipo = 'C' AND ") +
                              QString::fromLatin1(kOpen) + QStringLiteral(" ORDER BY fin.dtpgto, fin.nped, fin.compl, fin.nreg"));
    for (const LetterCustomer& c : customers) {
        // Unmarked customers add no rows, so a customer unmarked after listing gets no letter.
        if (!c.marca) continue;
        q.bind(QStringLiteral(":cf"), c.codigo).bind(QStringLiteral(":ini"), from).bind(QStringLiteral(":fim"), to).exec();
        // Each instalment row repeats the customer's address fields and is flagged imprime "S".
        while (q.next())
            out.addRow({c.codigo, c.nome, c.endereco, c.num, c.complemento, c.bairro, c.contato, c.email, q.value(QStringLiteral("nped")),
                        q.str(QStringLiteral("fpg")), q.str(QStringLiteral("ndocto")), q.str(QStringLiteral("compl")), q.date(QStringLiteral("dtpgto")),
                        QVariant::fromValue(q.money(QStringLiteral("vlpgto"))), QStringLiteral("S"), q.value(QStringLiteral("nf"))});
    }
    return out;
}

QString LetterDocument(const QString& ndocto, const QVariant& nf, const QVariant& nped, const QString& parcela) {
    // A blank ndocto falls back to a nonzero invoice, then to the order: ndocto " ", nf 1234, nped
    // 77 and parcela " 2" give "1234/2", and with nf 0 or null the result is "77/2".
    QString doc = ndocto.trimmed();
    if (doc.isEmpty() && !nf.isNull() && nf.toLongLong() != 0) doc = QString::number(nf.toLongLong());
    if (doc.isEmpty()) doc = QString::number(nped.toLongLong());
    return doc + QLatin1Char('/') + parcela.trimmed();
}

}  // namespace zc::finance
