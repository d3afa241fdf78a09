/*
 * Handles the renegotiation of a customer's open bank slip instalments (fpg BR, baixa N).
 * LoadRenegRows reads them into RenegRow values, and the caller marks the chosen ones by setting
 * imp to "S". ApplyInterest recomputes a row's fine and interest for payment on the later of the
 * server date and its payment date. SaveAgreement replaces the marked rows with new instalments of
 * one agreement group in a single transaction. IssueRenegSlips issues or reissues slips for the
 * marked rows through the slip engine, storing their numbers and marking the rows "I" only once
 * its transaction commits.
 */
#include "finance/Renegotiation.h"

#include "boletos/OrderSlips.h"
#include "boletos/FrmUtilBoletos.h"
#include "boletos/SlipAccount.h"
#include "core/AppContext.h"
#include "core/LookupRows.h"
#include "core/WebOrderRoutines.h"
#include "core/NumberCounter.h"
#include "core/TextRoutines.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::finance {

// Rows come ordered by order number, due date and nreg, so the instalments of one sale stay
// together.
QList<RenegRow> LoadRenegRows(db::Connection& db, const QString& cliforn) {
    db::Query q(db, QStringLiteral("SELECT nreg, nped, compl, ndocto, nrobanco, banco, conta, dtlcto, dt_docto, dtvencto, dtpgto, "
                                   "vlvencto, vlacresc, vlpgto, vldesc, nf, grupo, descricao, rem, ret, rem_banco, qrcode, nominal "
                                   "FROM movfin WHERE cliforn = :cf AND fpg = 'BR' AND baixa = 'N' ORDER BY nped, dtvencto, nreg"));
    q.bind(QStringLiteral(":cf"), cliforn);
    q.exec();
    QList<RenegRow> rows;
    while (q.next()) {
        RenegRow r;
        r.nregExt = q.toInt(QStringLiteral("nreg"));
        r.nped = q.toInt(QStringLiteral("nped"));
        // compl is padded to two digits with zeros, so '3' and '03' read the same later.
        r.compl_ = core::PadLeft(q.str(QStringLiteral("compl")).trimmed(), 2, u'0');
        r.ndocto = q.str(QStringLiteral("ndocto"));
        r.nrobanco = q.str(QStringLiteral("nrobanco"));
        r.banco = q.str(QStringLiteral("banco"));
        r.conta = q.str(QStringLiteral("conta"));
        r.dtlcto = q.date(QStringLiteral("dtlcto"));
        r.dtDocto = q.date(QStringLiteral("dt_docto"));
        r.dtvencto = q.date(QStringLiteral("dtvencto"));
        r.dtpgto = q.date(QStringLiteral("dtpgto"));
        r.vlvencto = q.money(QStringLiteral("vlvencto"));
        r.vlacresc = q.money(QStringLiteral("vlacresc"));
        r.vlpgto = q.money(QStringLiteral("vlpgto"));
        r.vldesc = q.money(QStringLiteral("vldesc"));
        r.nf = q.toInt(QStringLiteral("nf"));
        r.grupo = q.toInt(QStringLiteral("grupo"));
        r.descricao = q.str(QStringLiteral("descricao"));
        r.rem = q.toInt(QStringLiteral("rem"));
        r.ret = q.toInt(QStringLiteral("ret"));
        r.remBanco = q.flag(QStringLiteral("rem_banco"));
        r.qrcode = q.str(QStringLiteral("qrcode"));
        // A row whose nominal is 'UNICA' uses its vlpgto as vlvencto too.
        if (q.str(QStringLiteral("nominal")).trimmed() == QLatin1String("UNICA")) r.vlvencto = r.vlpgto;
        rows << r;
    }
    return rows;
}

bool TemCreditoEmpenhado(db::Connection& db, const RenegRow& row) {
    // Only a row with a positive discount can have pledged credit, so the credcl lookup runs only
    // then; any credcl row pointing to this nreg counts.
    if (row.vldesc <= Money()) return false;
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM credcl WHERE nregfin = :n"), {{QStringLiteral(":n"), row.nregExt}}).toInt() > 0;
}

// Rows for which agreement() holds are charged from their original due date and value; all others
// from their current payment date and payable value.
QDate InterestBaseDate(const RenegRow& row) { return row.agreement() ? row.dtvencto : row.dtpgto; }
Money InterestBaseValue(const RenegRow& row) { return row.agreement() ? row.vlvencto : row.vlpgto; }

void ApplyInterest(RenegRow& row, const QDate& serverDate, const SlipRates& rates) {
    const QDate base = InterestBaseDate(row);
    // The payment date never moves backwards: a stored dtpgto later than the server date is kept.
    const QDate pay = serverDate > row.dtpgto ? serverDate : row.dtpgto;
    const FineInterest fi = CalcFineInterest(InterestBaseValue(row), base, pay, rates.juros, rates.multa);
    // dtvencto becomes the interest base date, and vlacresc the rounded difference between the new
    // payable value and vlvencto.
    row.dtvencto = base;
    row.dtpgto = pay;
    row.vlpgto = core::RoundValue(fi.vlPgto, -2);
    row.vlacresc = core::RoundValue(row.vlpgto - row.vlvencto, -2);
    // rem and ret change in memory only; nothing is written to the database here.
    row.ret = 0;
    row.rem = 1;
}

QString NovaParcela(db::Connection& db, int nped, const QString& cliforn) {
    // compl is text; the highest is compared as a number in code, so "10" comes after "09" on every server.
    db::Query q(db, QStringLiteral("SELECT compl FROM movfin WHERE nped = :n AND cliforn = :cf AND fpg = 'BR'"));
    q.bind(QStringLiteral(":n"), nped);
    q.bind(QStringLiteral(":cf"), cliforn);
    q.exec();
    // With compl values '01', '09' and '10' the highest is 10 and the result is '11'. Text that is
    // not a number reads as 0, so an order with no slips gives '01'.
    int high = 0;
    while (q.next()) high = std::max(high, q.str(QStringLiteral("compl")).trimmed().toInt());
    return core::PadLeft(QString::number(high + 1), 2, u'0');
}

QString CheckAgreement(const QList<AgreementInstalment>& rows, Money total) {
    Money sum;
    for (const AgreementInstalment& r : rows) {
        // The first instalment without a payment form stops the check before the sum is compared.
        if (r.fpg.trimmed().isEmpty()) return kMsgFpgObrigatoria;
        sum += r.valor;
    }
    // The sums are compared by their two-decimal text, and an empty list always fails.
    if (rows.isEmpty() || sum.toString(2) != total.toString(2)) return kMsgSomaDifere;
    return {};
}

int SaveAgreement(core::AppContext& ctx, const QString& cliforn, const QString& customerName,
                  const QList<RenegRow>& rows, const QList<AgreementInstalment>& instalments) {
    db::Connection& db = ctx.db();
    QList<const RenegRow*> marked;
    Money baseSum, total;
    for (const RenegRow& r : rows) {
        // Only rows marked 'S' take part. baseSum adds their original values and total their
        // payable values, which the agreement instalments must add up to.
        if (r.imp != QLatin1String("S")) continue;
        marked << &r;
        baseSum += r.vlvencto;
        total += r.vltotal();
    }
    if (marked.isEmpty()) throw core::UserMessageError(QStringLiteral("Marque as parcelas do acordo"));
    for (const RenegRow* r : marked) {
        // nominal is re-read from the database for each marked row, so a row that became a
        // single-payment slip after loading still blocks the agreement.
        const QString nominal = db.scalar(QStringLiteral("SELECT nominal FROM movfin WHERE nreg = :n"),
                                          {{QStringLiteral(":n"), r->nregExt}}).toString().trimmed();
        if (nominal == QLatin1String("UNICA")) throw core::UserMessageError(kMsgParcelaUnica);
    }
    const QString problem = CheckAgreement(instalments, total);
    if (!problem.isEmpty()) throw core::UserMessageError(problem);

    // The first marked row is the model: the new instalments copy its invoice, seller, commission,
    // series, account and dates, so its movfin row must still exist.
    const RenegRow& model = *marked.first();
    db::Query m(db, QStringLiteral("SELECT nf, tpnf, vendedor, comissao, serie, conta, dt_docto, dtvencto, dtlcto FROM movfin WHERE nreg = :n"));
    m.bind(QStringLiteral(":n"), model.nregExt);
    m.exec();
    if (!m.next()) throw core::UserMessageError(QStringLiteral("O título %1 foi alterado por outro usuário; pesquise novamente.").arg(model.nregExt));
    const int nf = m.toInt(QStringLiteral("nf"));
    const QString obs = db.scalar(QStringLiteral("SELECT obs FROM base")).toString();
    // The cost centre depends only on the third character of base.obs.
    const QString ccusto = obs.size() >= 3 && obs.at(2) == u'S' ? QStringLiteral("03.012") : QStringLiteral("00.01");
    const QString atendente = db.scalar(QStringLiteral("SELECT at_cobranca FROM cliforn WHERE codigo = :c"),
                                        {{QStringLiteral(":c"), cliforn}}).toString().trimmed();
    // The agrfin copy uses the columns SlipCopyColumns returns, with nreg and grupo added
    // explicitly.
    const QString list = boletos::SlipCopyColumns(db).join(QStringLiteral(", "));

    // All checks and reads above run before the transaction. From here on, a thrown error leaves
    // the transaction uncommitted.
    db::Transaction tx(db);
    // Agreements and slip groups share the group numbers of agrfin; the first agreement is group 2.
    int grupo = core::TakeNextNumber(db, QStringLiteral("agrfin"), QStringLiteral("agrfin"), QStringLiteral("grupo"));
    if (grupo < 2) grupo = core::TakeNextNumber(db, QStringLiteral("agrfin"), QStringLiteral("agrfin"), QStringLiteral("grupo"));
    // New instalment numbers continue after the highest slip compl of the model's order: after
    // '03' the instalments get '04', '05' and so on.
    int parcela = NovaParcela(db, model.nped, cliforn).toInt();
    for (const RenegRow* r : marked) {
        const db::Params key{{QStringLiteral(":r"), r->nregExt}, {QStringLiteral(":g"), grupo}};
        // The copy happens only while the source is still open. A row settled or replaced in the
        // meantime copies nothing and aborts the whole agreement.
        const int copied = db.execute(QStringLiteral("INSERT INTO agrfin (%1, nreg, grupo) SELECT %1, nreg, :g FROM movfin "
                                                     "WHERE nreg = :r AND baixa = 'N'").arg(list), key);
        if (copied != 1)
            throw core::UserMessageError(
                QStringLiteral("O título %1 foi alterado por outro usuário; pesquise novamente.").arg(r->nregExt));
        db.execute(QStringLiteral("UPDATE agrfin SET rem = 0, ret = 0 WHERE grupo = :g AND nreg = :r"), key);
        // The original instalment is marked 'E' instead of deleted, which keeps it out of
        // LoadRenegRows and the delinquency listings.
        db.execute(QStringLiteral("UPDATE movfin SET baixa = 'E', rem = 0, ret = 0 WHERE nreg = :r"), {{QStringLiteral(":r"), r->nregExt}});
    }
    for (const AgreementInstalment& a : instalments) {
        // vlvencto is baseSum scaled by this instalment's ratio to the total, and vlacresc takes
        // the rest of its value, so vlvencto plus vlacresc always equals the instalment.
        const Money vlvencto = baseSum * a.valor.ratio(total);
        // Invoice number, type and series are copied only when the model has an invoice. The
        // description is cut to 70 characters, and an empty collection attendant is stored as
        // null.
        db::Params p{{QStringLiteral(":fpg"), a.fpg.trimmed()},
                     {QStringLiteral(":cf"), cliforn},
                     {QStringLiteral(":fil"), ctx.session().vFilial},
                     {QStringLiteral(":nped"), model.nped},
                     {QStringLiteral(":compl"), core::PadLeft(QString::number(parcela++), 2, u'0')},
                     {QStringLiteral(":dtlcto"), m.value(QStringLiteral("dtlcto"))},
                     {QStringLiteral(":dtvencto"), m.value(QStringLiteral("dtvencto"))},
                     {QStringLiteral(":vlvencto"), QVariant::fromValue(vlvencto)},
                     {QStringLiteral(":vlacresc"), QVariant::fromValue(a.valor - vlvencto)},
                     {QStringLiteral(":vlpgto"), QVariant::fromValue(a.valor)},
                     {QStringLiteral(":dtpgto"), a.vencimento},
                     {QStringLiteral(":vend"), m.value(QStringLiteral("vendedor"))},
                     {QStringLiteral(":com"), m.value(QStringLiteral("comissao"))},
                     {QStringLiteral(":dtdocto"), m.value(QStringLiteral("dt_docto"))},
                     {QStringLiteral(":nf"), nf > 0 ? QVariant(nf) : QVariant()},
                     {QStringLiteral(":tpnf"), nf > 0 ? m.value(QStringLiteral("tpnf")) : QVariant()},
                     {QStringLiteral(":serie"), nf > 0 ? m.value(QStringLiteral("serie")) : QVariant()},
                     {QStringLiteral(":conta"), m.value(QStringLiteral("conta"))},
                     {QStringLiteral(":cc"), ccusto},
                     {QStringLiteral(":desc"), (QStringLiteral("ACORDO - ") + customerName).left(70)},
                     {QStringLiteral(":g"), grupo},
                     {QStringLiteral(":cx"), ctx.session().vNCaixa},
                     {QStringLiteral(":at"), atendente.isEmpty() ? QVariant() : QVariant(atendente)}};
        db.execute(QStringLiteral("INSERT INTO movfin (tipo, dc, fpg, cliforn, filial, nped, compl, dtlcto, dtvencto, vlvencto, vlacresc, "
                                  "vlpgto, dtpgto, baixa, vendedor, comissao, dt_docto, nf, tpnf, serie, conta, ccusto, descricao, rem, "
                                  "ret, grupo, caixa, at_cobranca) VALUES ('C', 'C', :fpg, :cf, :fil, :nped, :compl, :dtlcto, :dtvencto, "
                                  ":vlvencto, :vlacresc, :vlpgto, :dtpgto, 'N', :vend, :com, :dtdocto, :nf, :tpnf, :serie, :conta, :cc, "
                                  ":desc, 0, 0, :g, :cx, :at)"),
                   p);
    }
    // The transaction is committed and the group returned only after every copy and insert has
    // succeeded.
    tx.commit();
    return grupo;
}

namespace {

QString DigitsOf(const QString& text) {
    QString out;
    for (QChar c : text)
        if (c.isDigit()) out += c;
    return out;
}

// The seed of a new slip number: the document number, else the order or fiscal document and instalment.
QString SlipSeed(const RenegRow& r) {
    // A document number 'A-123' keeps its digits and becomes '00000123'. Without a document
    // number, order 4521 instalment '03' gives '452103', and invoice 77 instalment '03' gives
    // '00007703'.
    if (!r.ndocto.trimmed().isEmpty()) return core::PadLeft(DigitsOf(r.ndocto), 8, u'0');
    const QString compl_ = core::PadLeft(r.compl_, 2, u'0');
    if (r.nf < 1) return QString::number(r.nped) + compl_;
    return core::PadLeft(QString::number(r.nf), 6, u'0') + compl_;
}

// An unchanged number means no new slip. For bank 104 only the first nine characters count, so
// '123456789-1' and '123456789-2' are the same slip; for any other bank, any difference makes a
// new one.
bool NovoBoleto(const QString& bank, const QString& listed, const QString& stored) {
    if (listed == stored) return false;
    if (bank == QLatin1String("104")) return listed.left(9) != stored.left(9);
    return true;
}

void StoreSlip(core::AppContext& ctx, const QString& bank, RenegRow& r) {
    db::Connection& db = ctx.db();
    const QVariant stored = db.scalar(QStringLiteral("SELECT nrobanco FROM movfin WHERE nreg = :n"), {{QStringLiteral(":n"), r.nregExt}});
    // No row for this nreg means the receivable was removed after loading.
    if (!stored.isValid())
        throw core::UserMessageError(QStringLiteral("O título %1 foi alterado por outro usuário; pesquise novamente.").arg(r.nregExt));
    const QString storedNumber = stored.toString().trimmed();
    // dt_docto is stamped with the local machine's date.
    const QDate today = QDate::currentDate();
    db::Params values{{QStringLiteral(":ndocto"), r.ndocto},
                      {QStringLiteral(":nrob"), r.nrobanco},
                      {QStringLiteral(":compl"), r.compl_},
                      {QStringLiteral(":banco"), r.banco},
                      {QStringLiteral(":conta"), r.conta},
                      {QStringLiteral(":vlpgto"), QVariant::fromValue(r.vltotal())},
                      {QStringLiteral(":vlacresc"), QVariant::fromValue(r.vlacresc)},
                      {QStringLiteral(":dtpgto"), r.dtpgto},
                      {QStringLiteral(":hoje"), today}};
    const QString set = QStringLiteral("ndocto = :ndocto, nrobanco = :nrob, compl = :compl, banco = :banco, conta = :conta, "
                                       "vlpgto = :vlpgto, vlacresc = :vlacresc, dtpgto = :dtpgto, dt_docto = :hoje, rem = 0, ret = 0");
    // An empty stored number means the receivable had no slip yet, so it is updated in place.
    if (!storedNumber.isEmpty() && NovoBoleto(bank, r.nrobanco, storedNumber)) {
        // The slip already held by the receivable changes number: a new receivable carries the new slip.
        QStringList cols;
        // Every movfin column except nreg is copied, so the new row gets its own nreg.
        for (const QString& c : db.columnsOf(QStringLiteral("movfin")))
            if (c.toLower() != QLatin1String("nreg")) cols << c.toLower();
        const QString list = cols.join(QStringLiteral(", "));
        db.execute(QStringLiteral("INSERT INTO movfin (%1) SELECT %1 FROM movfin WHERE nreg = :n").arg(list),
                   {{QStringLiteral(":n"), r.nregExt}});
        // The new row's nreg is read as the highest nreg in movfin right after the insert.
        const int novo = db.scalar(QStringLiteral("SELECT MAX(nreg) FROM movfin")).toInt();
        const QString atendente = db.scalar(QStringLiteral("SELECT c.at_cobranca FROM cliforn c JOIN movfin m ON m.cliforn = c.codigo "
                                                           "WHERE m.nreg = :n"), {{QStringLiteral(":n"), r.nregExt}}).toString().trimmed();
        values.push_back({QStringLiteral(":n"), novo});
        values.push_back({QStringLiteral(":dtvencto"), r.dtvencto});
        if (!atendente.isEmpty()) values.push_back({QStringLiteral(":at"), atendente});
        // The copy receives the new slip values, the due date, an open state, rem_banco 0 and,
        // when one is set, the customer's collection attendant. The original is then marked 'E',
        // and the caller's row follows the copy's nreg.
        db.execute(QStringLiteral("UPDATE movfin SET ") + set +
                       QStringLiteral(", dtvencto = :dtvencto, rem_banco = 0, baixa = 'N'") +
                       (atendente.isEmpty() ? QString() : QStringLiteral(", at_cobranca = :at")) + QStringLiteral(" WHERE nreg = :n"),
                   values);
        db.execute(QStringLiteral("UPDATE movfin SET baixa = 'E', rem = 0, ret = 0 WHERE nreg = :n"), {{QStringLiteral(":n"), r.nregExt}});
        r.nregExt = novo;
    } else {
        values.push_back({QStringLiteral(":n"), r.nregExt});
        db.execute(QStringLiteral("UPDATE movfin SET ") + set + QStringLiteral(" WHERE nreg = :n"), values);
    }
    // The in-memory row is kept in step with the rem and ret just written.
    r.rem = 0;
    r.ret = 0;
}

}  // namespace

QString IssueRenegSlips(core::AppContext& ctx, boletos::TFrmUtilBoletos& engine, const boletos::SlipAccount& account,
                        const core::Party& customer, QList<RenegRow>& rows, const RenegSlipRun& run) {
    // The account is checked before any transaction starts.
    if (account.codigo.isEmpty()) throw core::UserMessageError(QStringLiteral("Selecione o banco antes de continuar"));
    // The work is done on a copy, and rows is replaced only after the commit. When an error is
    // thrown, the caller's rows keep their numbers and marks.
    QList<RenegRow> issued = rows;
    // The engine's bank code is the first three characters of the account code; StoreSlip also
    // uses it to decide whether a number is new.
    engine.vCodBanco = account.codigo.left(3);
    engine.vCodBol = account.codigo;
    {
        db::Transaction tx(ctx.db());
        engine.CriaBoletos(run.layout, account, customer);
        bool any = false;
        for (RenegRow& r : issued) {
            if (r.imp != QLatin1String("S")) continue;
            any = true;
            QString numero;
            // A row already holding a slip of this same account reuses its number. Otherwise a new
            // number is made from SlipSeed, and the seed also becomes the document number when
            // there was none.
            if (!r.nrobanco.isEmpty() && r.banco == account.codigo) {
                numero = engine.AchaNossoNumero(r.nrobanco);
            } else {
                const QString seed = SlipSeed(r);
                numero = engine.CriaNossoNumero(seed);
                r.nrobanco = engine.NossoNumeroGravado(numero);
                if (r.ndocto.trimmed().isEmpty()) r.ndocto = seed;
                r.banco = account.codigo;
                r.conta = account.conta;
            }
            StoreSlip(ctx, engine.vCodBanco, r);
            boletos::SlipTitle t;
            t.Rotina = QStringLiteral("Reneg");
            t.Operacao = run.operacao;
            t.Memo = run.memo;
            t.NReg = r.nregExt;
            t.Grupo = r.grupo;
            t.VlPgto = r.vltotal();
            t.DtPgto = r.dtpgto;
            t.DtVencto = r.dtvencto;
            t.DtLcto = r.dtlcto;
            t.vQRCode = r.qrcode;
            t.vNossoNumero = numero;
            t.NDocto = r.ndocto;
            t.Compl = r.compl_;
            t.NPed = r.nped > 0 ? QString::number(r.nped) : QString();
            t.NF = r.nf > 0 ? QString::number(r.nf) : QString();
            engine.IncluiTitulo(t);
            core::FlagMercosFinanceReturn(ctx, r.nregExt, engine.mercosInstallation);
            // 'I' clears the row's selection, so a later run skips it.
            r.imp = QStringLiteral("I");
        }
        // With no marked row nothing is committed.
        if (!any) throw core::UserMessageError(QStringLiteral("Marque os boletos que deseja emitir"));
        tx.commit();
    }
    rows = issued;
    // The engine finishes the batch only after the database changes are committed.
    return engine.FinalizaBoletos(run.operacao, run.pdfPath);
}

}  // namespace zc::finance
