/*
 * Builds two kinds of fixed-width text files from receivable instalments and records what each one
 * did. FindInstalments and SettledUnderCollection select the instalments.
 * WriteBbInstalmentRemittance turns the chosen ones into a 400-character bank remittance and
 * stamps each one's movfin row. WriteCollectionWriteOff writes the agency file without touching
 * the database, and LeaveCollection then takes the same rows out of collection. In both writers,
 * FixedRecord assembles each line, record 1 is the header, details count up from 2 and the trailer
 * closes the sequence.
 */
#include "boletos/SingleRemittance.h"

#include "boletos/SlipRemittance.h"
#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/TextRoutines.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QSaveFile>

namespace zc::boletos {

namespace {

// A fixed-width record built field by field; a value longer than a field that may not be cut
// refuses the file instead of shifting every field after it.
class FixedRecord {
public:
    // what names the record in the error number() raises, so the user sees which record refused a
    // value.
    explicit FixedRecord(const char* what) : m_what(QString::fromLatin1(what)) {}
    FixedRecord& text(const QString& v, int w) {  // blank-filled, cut to the width
        m_text += v.left(w).leftJustified(w, u' ');
        return *this;
    }
    FixedRecord& fixed(const QString& v) {
        m_text += v;
        return *this;
    }
    FixedRecord& blanks(int w) { return fixed(QString(w, u' ')); }
    FixedRecord& zeros(int w) { return fixed(QString(w, u'0')); }
    FixedRecord& number(const QString& v, int w) {  // zero-padded on the left, never cut
        // Only the length is checked: "123" in a field of 4 gives "0123", while "12345" throws and
        // no file is written.
        if (v.size() > w)
            throw core::UserMessageError(
                QStringLiteral("O valor \"%1\" não cabe no campo de %2 posições (%3).").arg(v).arg(w).arg(m_what));
        m_text += core::PadLeft(v, w, u'0');
        return *this;
    }
    // Rounded cents: 150.50 gives "15050", padded to 13 as "0000000015050"; 12.345 gives 1234.5,
    // which rounds to 1235.
    FixedRecord& cents(Money v, int w) { return number(QString::number(qRound64(v.toDouble() * 100)), w); }
    const QString& str() const { return m_text; }

private:
    QString m_what, m_text;
};

// Reads every remaining row of an executed query. compl, ndocto and baixa are trimmed, so padding
// compl and comparing baixa with "S" are not upset by stored blanks.
QList<PickedInstalment> readInstalments(db::Query& q) {
    QList<PickedInstalment> out;
    while (q.next()) {
        PickedInstalment p;
        p.nreg = q.toInt(QStringLiteral("nreg"));
        p.nped = q.toInt(QStringLiteral("nped"));
        p.compl_ = q.str(QStringLiteral("compl")).trimmed();
        p.cliforn = q.str(QStringLiteral("cliforn"));
        p.nome = q.str(QStringLiteral("nome"));
        p.ndocto = q.str(QStringLiteral("ndocto")).trimmed();
        p.baixa = q.str(QStringLiteral("baixa")).trimmed();
        p.dt_docto = q.date(QStringLiteral("dt_docto"));
        p.dtpgto = q.date(QStringLiteral("dtpgto"));
        p.valorpg = q.money(QStringLiteral("vlpgto"));
        out << p;
    }
    return out;
}

// Only customers (tipo 'C') are joined. Each caller appends a clause that begins with WHERE, so
// the string ends in a space.
const QString kInstalmentSelect = QStringLiteral(
    "SELECT mf.nreg, mf.nped, mf.baixa, mf.compl, mf.dt_docto, cl.nome, mf.dtpgto, mf.vlpgto, mf.cliforn, mf.ndocto "
    "FROM movfin mf INNER JOIN cliforn cl ON (mf.cliforn = cl.codigo AND cl.tipo = 'C') ");

// Every record, the last included, ends in CRLF and is converted to Latin-1. QSaveFile writes to a
// temporary file and replaces the target only on commit(), so a failed open, short write or commit
// throws and leaves any earlier file in place.
void saveRecords(const QString& fileName, const QStringList& records) {
    QByteArray bytes;
    for (const QString& r : records) bytes += r.toLatin1() + "\r\n";
    QSaveFile f(fileName.trimmed());
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw core::UserMessageError(kMsgErroCriacaoArquivo + QStringLiteral(":\r\n") + fileName + QStringLiteral("\r\n") +
                                     f.errorString());
}

// When the branch has no empresa row, this returns an empty string and leaves *razao unchanged;
// otherwise it returns the cgc reduced to its digits.
QString companyDocument(db::Connection& db, const QString& filial, QString* razao) {
    db::Query q(db, QStringLiteral("SELECT cgc, razsocial FROM empresa WHERE filial = :f"));
    q.bind(QStringLiteral(":f"), filial).exec();
    if (!q.next()) return {};
    *razao = q.str(QStringLiteral("razsocial"));
    return core::DigitsOnly(q.str(QStringLiteral("cgc")));
}

}  // namespace

QList<PickedInstalment> FindInstalments(db::Connection& db, int nped, const QString& name, bool collection) {
    // With collection set, only instalments under agency collection are listed. Otherwise only
    // those with no write-off date, no document and no collection flag are listed, which excludes
    // instalments a remittance has already stamped with ndocto.
    QString sql = kInstalmentSelect + (collection ? QStringLiteral("WHERE mf.cobranca = 1")
                                        : QStringLiteral("WHERE mf.dtbaixa IS NULL AND COALESCE(mf.ndocto, '') = '' "
                                                         "AND COALESCE(mf.cobranca, 0) = 0"));
    db::Params p;
    // nped of zero or less applies no order filter; with an empty name as well, every instalment
    // of the chosen kind is returned.
    if (nped > 0) {
        sql += QStringLiteral(" AND mf.nped = :n");
        p.push_back({QStringLiteral(":n"), nped});
    }
    if (!name.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND cl.nome LIKE :nome");
        // A prefix match: " Ana " becomes "Ana%".
        p.push_back({QStringLiteral(":nome"), name.trimmed() + u'%'});
    }
    db::Query q(db, sql + QStringLiteral(" ORDER BY mf.nped, mf.compl, mf.nreg"));
    q.bind(p).exec();
    return readInstalments(q);
}

QList<PickedInstalment> SettledUnderCollection(db::Connection& db) {
    // Lists every collection instalment of an order once any of its instalments is settled or
    // dropped (baixa S or E) under collection and not yet paid to the agency, so open siblings of
    // that order are listed too.
    db::Query q(db, kInstalmentSelect + QStringLiteral("WHERE mf.cobranca = 1 AND mf.nped IN (SELECT DISTINCT nped FROM movfin WHERE "
                                             "baixa IN ('S', 'E') AND cobranca = 1 AND COALESCE(pgcobranca, 0) = 0) "
                                             "ORDER BY mf.nped, mf.compl, mf.nreg"));
    q.exec();
    return readInstalments(q);
}

QString InstalmentSlipNumber(const PickedInstalment& p) {
    // nped 1234 with compl "3" gives "00001234" + "03" = "0000123403". An order with more than 8
    // digits makes the number longer than 10, and the remittance then refuses it.
    return core::PadLeft(QString::number(p.nped), 8, u'0') + core::PadLeft(p.compl_, 2, u'0');
}

void WriteBbInstalmentRemittance(core::AppContext& ctx, const BbRemittanceOptions& o, const QList<PickedInstalment>& rows,
                                 const QString& fileName) {
    // The checks run before anything is read or written. The first three characters of the account
    // code must be 001, carteira and variacao must be filled in, and so must the file name.
    if (o.account.codigo.left(3) != QLatin1String("001"))
        throw core::UserMessageError(
            QStringLiteral("Não existe rotina de remessa de boletos para este banco.\rEntre em contado com a Orvandel"));
    if (o.carteira.trimmed().isEmpty() || o.variacao.trimmed().isEmpty())
        throw core::UserMessageError(QStringLiteral("Selecione o Banco, digite a carteira e a variação antes de continuar"));
    if (fileName.trimmed().isEmpty())
        throw core::UserMessageError(QStringLiteral("Digite/Selecione o arquivo de remessa antes de continuar"));
    db::Connection& db = ctx.db();
    QString razao;
    // A missing company row leaves cgc and razao empty: the header then carries 30 blanks for the
    // name, and each detail carries 14 zeros for the document.
    const QString cgc = companyDocument(db, ctx.session().vFilial, &razao);
    const QDate today = ctx.clock().pegaData();
    const QString c = o.convenio.trimmed();
    const SlipAccount& a = o.account;
    QStringList out;
    FixedRecord h("cabeçalho");
    // Each record is 400 characters. The header here is 26 + 5 + 9 + 6 + 30 + 18 + 6 + 29 + 7 +
    // 258 + 6, with sequence 000001 as its last field.
    h.fixed(QStringLiteral("01REMESSA01COBRANCA       ")).number(a.agencia.trimmed(), 5).number(a.conta.trimmed(), 9).zeros(6);
    h.text(razao, 30).fixed(QStringLiteral("001BANCO DO BRASIL")).fixed(today.toString(QStringLiteral("ddMMyy"))).blanks(29);
    h.number(c, 7).blanks(258).fixed(QStringLiteral("000001"));
    out << h.str();
    const QString wallet = o.carteira.trimmed();
    // Wallets 31 and 51 take "SD ", wallet 12 takes "AIU", and any other wallet takes "AI ". The
    // value fills 3 positions either way.
    const QString prefix = wallet == QLatin1String("31") || wallet == QLatin1String("51") ? QStringLiteral("SD ")
                           : wallet == QLatin1String("12")                               ? QStringLiteral("AIU")
                                                                                         : QStringLiteral("AI ");
    const QString collection =
        (wallet == QLatin1String("11") || wallet == QLatin1String("17")) && o.desconto ? QStringLiteral("04DSC") : QString(5, u' ');
    // The header is record 1, so three rows give details 2, 3 and 4 and a trailer numbered 5.
    int counter = 1;
    for (const PickedInstalment& p : rows) {
        ++counter;
        const std::optional<core::Party> payer = core::OpenCustomerByCode(db, QStringLiteral("C"), p.cliforn);
        if (!payer) throw core::UserMessageError(QStringLiteral("O cliente %1 não foi encontrado.").arg(p.cliforn));
        const QString doc = core::DigitsOnly(payer->cgc);
        const bool billing = !payer->endc.trimmed().isEmpty();
        // With a billing address on file, the billing street, CEP, city and state are all used;
        // otherwise the main street, number and complement are joined by spaces, with the main
        // CEP, city and state.
        const QString address = billing ? payer->endc.trimmed()
                                        : payer->endereco + u' ' + payer->num + u' ' + payer->complemento;
        FixedRecord d("detalhe");
        // The detail adds up to 400 characters as well, and the 10-character slip number lands at
        // positions 111 to 120. CancelRemittanceFile reads it back from those positions.
        d.fixed(QStringLiteral("702")).fixed(cgc.left(14).leftJustified(14, u'0')).number(a.agencia.trimmed(), 5);
        d.number(a.conta.trimmed(), 9).number(c, 7).blanks(25).zeros(21).blanks(4).fixed(prefix);
        d.number(o.variacao.trimmed(), 3).zeros(7).fixed(collection).text(wallet, 2).fixed(QStringLiteral("01"));
        d.number(InstalmentSlipNumber(p), 10).fixed(p.dtpgto.toString(QStringLiteral("ddMMyy"))).cents(p.valorpg, 13);
        d.fixed(QStringLiteral("0010000001N")).fixed(today.toString(QStringLiteral("ddMMyy")));
        // With protest on, diasprot is shown in two digits, e.g. 5 gives "05"; with protest off,
        // the field is "07".
        d.fixed(o.protesto ? core::PadLeft(QString::number(a.diasprot), 2, u'0').right(2) : QStringLiteral("07"));
        // An 11-digit customer document gets "01" and any other length gets "02". The document
        // itself must fit in 14 digits, or the file is refused.
        d.fixed(QStringLiteral("01")).zeros(58).fixed(doc.size() == 11 ? QStringLiteral("01") : QStringLiteral("02"));
        d.number(doc, 14).text(payer->razsocial.trimmed().isEmpty() ? payer->nome : payer->razsocial, 37).blanks(3);
        d.text(address, 37).blanks(15).number(core::DigitsOnly(billing ? payer->cepc : payer->cep), 8);
        d.text(billing ? payer->cidc : payer->cidade, 15).text(billing ? payer->ufc : payer->estado, 2);
        d.text(QStringLiteral("APOS VENCTO SUJEITO A PROTESTO"), 43).number(QString::number(counter), 6);
        out << d.str();
    }
    ++counter;
    // The trailer is "9", 393 blanks and the final sequence number, which makes 400 characters.
    out << QStringLiteral("9") + QString(393, u' ') + core::PadLeft(QString::number(counter), 6, u'0');

    // The movfin updates and the file write happen before commit(), so a failing saveRecords
    // throws before the stamps are committed.
    db::Transaction tx(db);
    // Stamping ndocto takes these instalments out of the non-collection list of FindInstalments.
    // It also stores the account code and its conta on each row.
    for (const PickedInstalment& p : rows)
        db.execute(QStringLiteral("UPDATE movfin SET ndocto = :d, banco = :b, conta = :c WHERE nreg = :r"),
                   {{QStringLiteral(":d"), InstalmentSlipNumber(p)},
                    {QStringLiteral(":b"), a.codigo},
                    {QStringLiteral(":c"), a.conta},
                    {QStringLiteral(":r"), p.nreg}});
    saveRecords(fileName, out);
    tx.commit();
}

void WriteCollectionWriteOff(core::AppContext& ctx, const QList<PickedInstalment>& rows, const QString& fileName) {
    // Unlike the remittance, this file leaves the database as it is; LeaveCollection is a separate
    // step.
    if (fileName.trimmed().isEmpty())
        throw core::UserMessageError(QStringLiteral("Digite/Selecione o arquivo de remessa antes de continuar"));
    QString razao;
    const QString cgc = companyDocument(ctx.db(), ctx.session().vFilial, &razao);
    QStringList out;
    FixedRecord h("cabeçalho");
    h.fixed(QStringLiteral("0000000001")).fixed(cgc.left(14).leftJustified(14, u'0')).text(razao, 60).zeros(6);
    h.fixed(ctx.clock().pegaData().toString(QStringLiteral("yyyyMMdd"))).blanks(698);
    out << h.str();
    int counter = 1;
    for (const PickedInstalment& p : rows) {
        ++counter;
        FixedRecord d("detalhe");
        // The order number is left-justified as text in 30 positions, while compl must fit 2
        // digits, e.g. "3" gives "03".
        d.fixed(QStringLiteral("3")).number(QString::number(counter), 9).text(QString::number(p.nped), 30);
        d.number(p.compl_, 2).fixed(p.dtpgto.toString(QStringLiteral("yyyyMMdd"))).cents(p.valorpg, 14);
        // A settled instalment (baixa "S") gets code "04"; any other value, such as "E", gets
        // "03".
        d.fixed(p.baixa == QLatin1String("S") ? QStringLiteral("04") : QStringLiteral("03")).blanks(739);
        out << d.str();
    }
    ++counter;
    // With two rows, the details are numbered 2 and 3, the trailer carries sequence 4, and the row
    // count "000000002" appears twice.
    const QString n = core::PadLeft(QString::number(rows.size()), 9, u'0');
    FixedRecord t("rodapé");
    t.fixed(QStringLiteral("9")).number(QString::number(counter), 9).zeros(9).zeros(9).fixed(n).zeros(9).fixed(n).blanks(750);
    out << t.str();
    saveRecords(fileName, out);
}

// Clears the collection flag of each row in one transaction. The rows then drop out of
// FindInstalments(collection) and SettledUnderCollection; an empty list changes nothing.
void LeaveCollection(db::Connection& db, const QList<PickedInstalment>& rows) {
    db::Transaction tx(db);
    for (const PickedInstalment& p : rows)
        db.execute(QStringLiteral("UPDATE movfin SET cobranca = 0 WHERE nreg = :r"), {{QStringLiteral(":r"), p.nreg}});
    tx.commit();
}

}  // namespace zc::boletos
