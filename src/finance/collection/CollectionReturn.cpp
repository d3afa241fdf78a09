/*
 * Reads an agency return file and applies each detail line to its order's instalment in one
 * database transaction, collecting messages into a file in the session's data directory. Each line
 * must match exactly one movfin row of its order. Kind '2' settles that row and posts cash
 * entries, and status '4' marks it as in collection. A line that cannot be applied adds a message
 * instead. The message file is committed before the database, so if the message file fails, the
 * database commit is never reached.
 */
#include "finance/collection/CollectionReturn.h"

#include "boletos/component/Windows1252.h"
#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QSaveFile>

namespace zc::finance {

ReturnOutcome ApplyCollectionReturn(core::AppContext& ctx, const QString& path, const QString& conta) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw core::UserMessageError(QStringLiteral("Não foi possível ler o arquivo de retorno %1: %2").arg(path, in.errorString()));
    const QStringList lines = ReturnFileLines(in.readAll());
    const QList<ReturnLine> details = ParseReturnLines(lines);

    db::Query acc(ctx.db(), QStringLiteral("SELECT numbco FROM conta WHERE codigo = :c"));
    acc.bind(QStringLiteral(":c"), conta).exec();
    // An unknown account stops the import before the message file or any row is touched.
    if (!acc.next()) throw core::UserMessageError(QStringLiteral("Conta %1 não cadastrada.").arg(conta));
    const QString numbco = acc.str(QStringLiteral("numbco"));

    // Only the base name: a path in the file box never places the message file elsewhere.
    QString name = path.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1).toUpper();
    ReturnOutcome res;
    res.messageFile = ctx.session().Dirdados.trimmed() + QStringLiteral("MSG_") + name;
    QSaveFile msg(res.messageFile);
    if (!msg.open(QIODevice::WriteOnly))
        throw core::UserMessageError(QStringLiteral("Ocorreu um erro na criação do arquivo de mensagens"));

    db::Transaction tx(ctx.db());
    db::Query find(ctx.db(), QStringLiteral("SELECT nreg, compl, baixa, cliforn FROM movfin WHERE nped = :n ORDER BY nreg"));
    db::Query settle(ctx.db(), QStringLiteral(
        "UPDATE movfin SET vlpgto = :v, baixa = 'S', dtbaixa = :cd, pgcobranca = 1, dtpgto = :next, dtbanco = :next2, "
        "conta = :conta, banco = :banco, ret = 0 WHERE nreg = :nreg"));
    db::Query accept(ctx.db(), QStringLiteral("UPDATE movfin SET cobranca = 1 WHERE nreg = :nreg"));
    db::Query cash(ctx.db(), QStringLiteral(
        "INSERT INTO caixa (nped, dc, data, dtvencto, fpg, descricao, ndocto, valor, cliforn, caixa, filial) "
        "VALUES (0, :dc, :d, :dv, 'BR', :descr, :ndocto, :valor, :cf, :cx, :filial)"));
    // Writes one caixa entry dated on the credit day, for the session's branch and cash register.
    // Its description is the given text plus the line key, cut to 70 characters.
    auto post = [&](const char* dc, const ReturnLine& r, const QString& descr, const Money& value, const QString& cliforn) {
        cash.bind(QStringLiteral(":dc"), QString::fromLatin1(dc)).bind(QStringLiteral(":d"), r.credited)
            .bind(QStringLiteral(":dv"), r.credited).bind(QStringLiteral(":descr"), (descr + r.key).left(70))
            .bind(QStringLiteral(":ndocto"), r.key).bind(QStringLiteral(":valor"), QVariant::fromValue(value))
            .bind(QStringLiteral(":cf"), cliforn).bind(QStringLiteral(":cx"), ctx.session().vNCaixa)
            .bind(QStringLiteral(":filial"), ctx.session().vFilial).exec();
    };
    for (const ReturnLine& r : details) {
        find.bind(QStringLiteral(":n"), r.nped).exec();
        int nreg = 0, found = 0;
        QString baixa, cliforn;
        while (find.next()) {
            const QString parc = find.str(QStringLiteral("compl")).trimmed();
            bool ok = false;
            const int c = parc.toInt(&ok);
            // A row matches when its trimmed compl is "0" or parses to the line's instalment
            // number. Exactly one match is required, so none or several give "Título não
            // encontrado".
            if (parc != QLatin1String("0") && !(ok && c == r.parcela)) continue;
            ++found;
            nreg = find.toInt(QStringLiteral("nreg"));
            baixa = find.str(QStringLiteral("baixa"));
            cliforn = find.str(QStringLiteral("cliforn"));
        }
        if (found != 1) {
            res.messages << r.key + QStringLiteral(" - Título não encontrado");
            continue;
        }
        if (r.kind == '2') {
            // Only a row still open (baixa 'N') is settled; an already settled row is reported
            // together with the line's extra text.
            if (baixa != QLatin1String("N")) {
                res.messages << r.key + QStringLiteral(" - Operação não prevista (Verificar): ") + r.extra;
                continue;
            }
            // The settled value includes the interest, and the payment and bank dates move to the
            // day after the credit: 100.00 plus 2.50 interest credited on the 10th stores 102.50,
            // dated the 11th.
            const QDate next = r.credited.addDays(1);
            settle.bind(QStringLiteral(":v"), QVariant::fromValue(r.amount + r.interest)).bind(QStringLiteral(":cd"), r.credited)
                .bind(QStringLiteral(":next"), next).bind(QStringLiteral(":next2"), next).bind(QStringLiteral(":conta"), conta)
                .bind(QStringLiteral(":banco"), numbco).bind(QStringLiteral(":nreg"), nreg).exec();
            // Interest is posted as its own debit, then the full amount as a credit: 2.50 D and
            // 102.50 C.
            if (r.interest > Money()) post("D", r, QStringLiteral("Juros/Multa Cobrança Bol "), r.interest, cliforn);
            post("C", r, QStringLiteral("Rec Cobrança Bol "), r.amount + r.interest, cliforn);
            ++res.settled;
        } else if (r.status == QLatin1Char('4')) {
            accept.bind(QStringLiteral(":nreg"), nreg).exec();
            ++res.accepted;
        }
    }
    QString text = QStringLiteral("MENSAGENS DO ARQUIVO DE RETORNO DE COBRANÇA") + name + QStringLiteral("\r\n\r\n");
    for (const QString& m : res.messages) text += m + QStringLiteral("\r\n");
    msg.write(boletos::ParaWindows1252(text));
    // The message file is committed before the transaction, so a failure to write it throws with
    // no database change committed.
    if (!msg.commit()) throw core::UserMessageError(QStringLiteral("Ocorreu um erro na criação do arquivo de mensagens"));
    tx.commit();
    return res;
}

}  // namespace zc::finance
