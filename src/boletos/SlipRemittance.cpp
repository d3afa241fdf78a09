/*
 * Chooses the issued slips a remittance may carry through one shared query, slipsWhere, with the
 * caller supplying either a period or a single order, document or customer condition.
 * WriteRemittance then runs inside one transaction. It takes the account's file number, builds the
 * file bytes with the program's own layouts or with the slip component, and marks every slip as
 * sent. The file is saved through QSaveFile before the commit and deleted if the commit throws.
 * The payer of every slip is looked up, and a missing customer aborts the whole run.
 */
#include "boletos/SlipRemittance.h"

#include "boletos/FrmUtilBoletos.h"
#include "boletos/component/Windows1252.h"
#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zc::boletos {

namespace {

// Banks whose remittance file can be written: by the program's own layouts (OwnLayout) or, for
// the others, by the slip component (Caixa in CNAB 400, Sicoob in CNAB 240).
const QStringList kBanksWithWriter = {QStringLiteral("001"), QStringLiteral("341"), QStringLiteral("756"), QStringLiteral("237"),
                                      QStringLiteral("104"), QStringLiteral("033")};

// condition is spliced in as SQL text, with its values passed in params. The fixed clauses keep
// open "BR" receivables of this account that are not yet sent and not due before today.
QList<SlipRow> slipsWhere(db::Connection& db, const SlipAccount& account, const QDate& today, const QString& condition,
                          db::Params params) {
    QString sql = QStringLiteral(
                      "SELECT movfin.*, cliforn.nome AS nome FROM movfin INNER JOIN cliforn ON "
                      "(movfin.cliforn = cliforn.codigo AND cliforn.tipo = 'C') WHERE ") +
                  condition +
                  QStringLiteral(" AND movfin.fpg = 'BR' AND movfin.baixa = 'N' AND movfin.banco = :acc "
                                 "AND movfin.dtpgto >= :today AND (movfin.rem_banco IS NULL OR movfin.rem_banco = 0)");
    params.push_back({QStringLiteral(":acc"), account.codigo});
    params.push_back({QStringLiteral(":today"), today});
    if (account.bank() == QLatin1String("341")) {
        // An Itaú account sends only the slips numbered in its own wallet.
        sql += QStringLiteral(" AND movfin.nrobanco LIKE :wallet");
        // The wallet is the three characters after the first four of the account code. nrobanco
        // must begin with it.
        params.push_back({QStringLiteral(":wallet"), account.codigo.mid(4, 3) + u'%'});
    }
    // Rows are ordered by order, due date and record, so slips of one order stay together in the
    // file.
    sql += QStringLiteral(" ORDER BY movfin.nped, movfin.dtpgto, movfin.nreg");
    db::Query q(db, sql);
    q.bind(params).exec();
    QList<SlipRow> out;
    while (q.next()) out << ReadSlipRow(q, true);
    return out;
}


core::Party payerOf(db::Connection& db, const SlipRow& r) {
    // The customer is searched with type "C". If none is found, the run stops with the customer
    // and document number.
    const std::optional<core::Party> payer = core::OpenCustomerByCode(db, QStringLiteral("C"), r.cliforn);
    if (!payer)
        throw core::UserMessageError(QStringLiteral("O cliente %1 do boleto %2 não foi encontrado.").arg(r.cliforn, r.ndocto));
    return *payer;
}

// The file of a bank whose layout the program writes itself, in the bank files' code page.
QByteArray ownLayoutFile(core::AppContext& ctx, const SlipAccount& account, const QList<SlipRow>& slips, int number,
                         const RemittanceOptions& options, QStringList* warnings) {
    db::Connection& db = ctx.db();
    RemittanceBatch batch;
    batch.account = account;
    // The layout receives both the application clock's date and the workstation's date.
    batch.today = ctx.clock().pegaData();
    batch.workstationToday = QDate::currentDate();
    batch.fileNumber = number;
    db::Query e(db, QStringLiteral("SELECT cgc, razsocial FROM empresa WHERE filial = :f"));
    e.bind(QStringLiteral(":f"), account.filial).exec();
    // If the branch has no company row, the company CNPJ and name stay empty; the run does not
    // stop.
    if (e.next()) {
        batch.companyCgc = e.str(QStringLiteral("cgc"));
        batch.companyName = e.str(QStringLiteral("razsocial"));
    }
    // Every payer is looked up before any record is written, so one missing customer stops the
    // file.
    for (const SlipRow& r : slips) batch.slips << RemittanceSlip{r, payerOf(db, r)};
    const RemittanceFile file = WriteBankRemittance(ctx, batch, options);
    *warnings = file.warnings;
    QByteArray out;
    // Each record is converted to Windows-1252 and ends with CR LF.
    for (const QString& record : file.records) out += ParaWindows1252(record) + "\r\n";
    return out;
}

// The file of a bank whose layout the slip component writes.
QByteArray componentFile(core::AppContext& ctx, const SlipAccount& account, const QList<SlipRow>& slips, const QString& memo,
                         int number, const QFileInfo& target) {
    db::Connection& db = ctx.db();
    // Sicoob goes out in CNAB 240; the other component banks go out in CNAB 400.
    const bool sicoob = account.bank() == QLatin1String("756");
    TRIRiBoletoFCClass layout;
    TFrmUtilBoletos engine(ctx, layout);
    for (int i = 0; i < slips.size(); ++i) {
        const SlipRow& r = slips[i];
        const core::Party payer = payerOf(db, r);
        // The first slip creates the slip set with the account and its payer; each later slip only
        // switches the payer.
        if (i == 0) engine.CriaBoletos(QStringLiteral("Padrão"), account, payer);
        else engine.setPayer(payer);
        SlipTitle t;
        t.Rotina = QStringLiteral("Avulso");
        t.Operacao = QStringLiteral("Remessa");
        t.Memo = memo;
        t.NReg = r.nreg;
        t.Grupo = r.grupo;
        t.VlPgto = r.vlpgto;
        t.DtPgto = r.dtpgto;
        // Both the payment date and the due date come from dtpgto.
        t.DtVencto = r.dtpgto;
        t.DtLcto = r.dtlcto;
        // The component cuts the slip number out of the stored nrobanco.
        t.vNossoNumero = engine.AchaNossoNumero(r.nrobanco);
        t.NDocto = r.ndocto;
        t.Compl = r.compl_;
        t.NPed = r.nped > 0 ? QString::number(r.nped) : QString();
        t.NF = r.nf > 0 ? QString::number(r.nf) : QString();
        engine.IncluiTitulo(t);
    }
    TRIRiBoleto& boleto = engine.Boleto();
    boleto.setLayoutRemessa(sicoob ? c240 : c400);
    boleto.setDirArqRemessa(target.absolutePath());
    boleto.setNomeArqRemessa(target.fileName());
    QByteArray content;
    QBuffer buffer(&content);
    buffer.open(QIODevice::WriteOnly);
    // The file content is generated into the in-memory buffer, which WriteRemittance then saves to
    // disk.
    boleto.GerarRemessaStream(number, buffer);

    return content;
}

}  // namespace

bool TemDriverBoleto(const QString& codBanco, QString* message) {
    if (codBanco.trimmed().isEmpty()) {
        if (message) *message = kMsgSelecioneBancoAntes;
        return false;
    }
    // Only the first three characters of codBanco are compared with the list.
    if (kBanksWithWriter.contains(codBanco.left(3))) return true;
    if (message) *message = kMsgSemDriver;
    return false;
}

bool RemittanceByPostingDate(db::Connection& db) {
    return db.scalar(QStringLiteral("SELECT obs FROM base")).toString().startsWith(u'6');
}

QList<SlipRow> SlipsForRemittance(db::Connection& db, const SlipAccount& account, const QDate& today,
                                  const QDate& first, const QDate& last, bool byPostingDate) {
    // BETWEEN includes both first and last.
    const QString column = byPostingDate ? QStringLiteral("movfin.dtlcto") : QStringLiteral("movfin.dt_docto");
    return slipsWhere(db, account, today, column + QStringLiteral(" BETWEEN :first AND :last"),
                      {{QStringLiteral(":first"), first}, {QStringLiteral(":last"), last}});
}

QList<SlipRow> SlipsForSingleRemittance(db::Connection& db, const SlipAccount& account, const QDate& today,
                                        const SlipSearch& search) {
    int number = 0;
    if (!search.pedido.trimmed().isEmpty()) {
        // A non-numeric order returns nothing; it does not fall back to the fiscal document or
        // customer.
        if (!WholeNumber(search.pedido, &number)) return {};
        return slipsWhere(db, account, today, QStringLiteral("movfin.nped = :v"), {{QStringLiteral(":v"), number}});
    }
    // The fiscal document is used only when it is a whole number; otherwise the customer is tried.
    if (WholeNumber(search.nfiscal, &number))
        return slipsWhere(db, account, today, QStringLiteral("movfin.nf = :v"), {{QStringLiteral(":v"), number}});
    if (!search.cliente.trimmed().isEmpty())
        return slipsWhere(db, account, today, QStringLiteral("movfin.cliforn = :v"),
                          {{QStringLiteral(":v"), search.cliente.trimmed()}});
    // "1 = 1" fills the condition slot so the fixed AND clauses still form a valid WHERE.
    return slipsWhere(db, account, today, QStringLiteral("1 = 1"), {});
}

RemittanceRun WriteRemittance(core::AppContext& ctx, const SlipAccount& account, const QList<SlipRow>& slips,
                              const QString& memo, const QString& fileName, const RemittanceOptions& options) {
    const QString name = fileName.trimmed();
    if (name.isEmpty()) throw core::UserMessageError(kMsgDigiteArquivo);
    QString why;
    if (!TemDriverBoleto(account.bank(), &why)) throw core::UserMessageError(why);
    if (slips.isEmpty()) throw core::UserMessageError(QStringLiteral("Lista de Boletos está vazia"));

    RemittanceRun run;
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    // The file number is taken by the update itself: the account's row stays locked until the end, so
    // two workstations never write files of the same number.
    // Itaú files carry no file number: the account's sequence is left as it is.
    const bool numbered = account.bank() != QLatin1String("341");
    const db::Params key{{QStringLiteral(":f"), account.filial}, {QStringLiteral(":c"), account.codigo}};
    // Itaú adds 0, which still locks the row and confirms the account exists. Zero rows updated
    // means the account was deleted.
    if (db.execute(QStringLiteral("UPDATE configbol SET ultarq = COALESCE(ultarq, 0) + :inc WHERE filial = :f AND codigo = :c"),
                   {key[0], key[1], {QStringLiteral(":inc"), numbered ? 1 : 0}}) == 0)
        throw core::UserMessageError(QStringLiteral("A conta de boletos %1 não existe mais.").arg(account.codigo));
    // For a numbered account with ultarq 7, the column becomes 8 and the file is 8. For Itaú with
    // ultarq 7, the column stays 7 and the file number is still 8.
    const int number =
        db.scalar(QStringLiteral("SELECT COALESCE(ultarq, 0) FROM configbol WHERE filial = :f AND codigo = :c"), key).toInt() +
        (numbered ? 0 : 1);

    const QFileInfo target(name);
    // OwnLayout chooses the writer. The component also receives the target path, for its directory
    // and file name.
    const QByteArray content = OwnLayout(account.bank()) ? ownLayoutFile(ctx, account, slips, number, options, &run.warnings)
                                                         : componentFile(ctx, account, slips, memo, number, target);
    // The sent marks are written inside the transaction, so they take effect only with the commit
    // below.
    for (const SlipRow& r : slips)
        db.execute(QStringLiteral("UPDATE movfin SET rem_banco = 1 WHERE nreg = :r"), {{QStringLiteral(":r"), r.nreg}});

    // QSaveFile writes to a temporary file and replaces the target only on commit(). A failed
    // write therefore leaves any earlier file of that name unchanged.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw core::UserMessageError(kMsgErroCriacaoArquivo + QStringLiteral(":\r\n") + name + QStringLiteral("\r\n") +
                                     file.errorString());
    // The file is already in place when the transaction commits. If the commit throws, the file is
    // deleted and the error is rethrown.
    try {
        tx.commit();
    } catch (...) {
        // The bank must not receive a file whose slips are not recorded as sent.
        QFile::remove(name);
        throw;
    }
    run.file = target.absoluteFilePath();
    run.number = number;
    return run;
}

}  // namespace zc::boletos
