/*
 * Decides whether a party's credit limit stops an operation, and writes the credit a party gets
 * for a return or for a cancelled quote. The limit check only reads its arguments and talks
 * through the Interaction. Posting picks credcl or credff from the session's party kind. It
 * rewrites credit rows already stored for the order, or else inserts one under a counter key. For
 * a customer it can then write off single-payment receivables. A database failure is reported and
 * rethrown so the caller's save can roll back.
 */
#include "orders/PartyCredit.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/NumberCounter.h"
#include "core/OperationCodes.h"
#include "core/PartyLookups.h"
#include "orders/SystemRow.h"
#include "platform/db/Query.h"

namespace zc::orders {

bool CheckCreditLimit(core::Interaction& ui, const QString& op, const QString& mode, Money limit, Money orderValue,
                      Money exam, Money balance) {
    // A zero limit means the party has no limit, so nothing is checked.
    if (limit.isZero()) return false;
    // The size test matters because every string contains the empty string; without it an empty op
    // would count as a sale.
    const bool sale = op.size() == 1 && QStringLiteral("2ILN").contains(op);
    // Under "Bloquear" a sale with no order value is let through even when the balance alone is
    // over the limit.
    if (mode == QLatin1String("Bloquear") && sale && orderValue.isZero()) return false;
    const Money total = orderValue + exam + balance;
    // Example: limit 1000, order 300, exam 200, balance 600 gives 1100, which is over, so the
    // message follows; a total of exactly 1000 passes.
    if (total <= limit) return false;
    const QString head = QStringLiteral("Limite do cliente ultrapassado = R$ ") + limit.toDisplay() + QStringLiteral("\r");
    const QString detail = QStringLiteral("Saldo: ") + balance.toDisplay() + QStringLiteral(" + Exame: ") + exam.toDisplay() +
                           QStringLiteral(" + Vd Prazo: ") + orderValue.toDisplay() + QStringLiteral(" = Total: ") +
                           total.toDisplay() + QStringLiteral("\r");
    if (mode == QLatin1String("Bloquear")) {
        ui.inform(QStringLiteral("Atenção!"), head + detail + QStringLiteral("Por favor, procurar Depto Financeiro"));
        return true;
    }
    // The answer is inverted: "yes, continue" returns false, meaning the operation is not stopped.
    if (mode == QLatin1String("Pedido"))
        return !ui.ask(QStringLiteral("Atenção!"), head + detail + QStringLiteral("Continuar esta operação?"));
    // The exam value counts in the test but is not shown here.
    const QString brief = QStringLiteral("Saldo: ") + balance.toDisplay() + QStringLiteral(" + Pedido: ") +
                          orderValue.toDisplay() + QStringLiteral(" = Total: ") + (orderValue + balance).toDisplay() +
                          QStringLiteral("\r");
    return !ui.ask(QStringLiteral("Atenção!"), head + brief + QStringLiteral("Continuar esta operação?"));
}

bool PostPartyCredit(core::AppContext& ctx, core::Interaction& ui, int nped, const QString& party, const QString& note,
                     Money value, const QString& quoteFlag, const QString& lineTable) {
    db::Connection& db = ctx.db();
    const core::Session& s = ctx.session();
    const bool supplier = s.vTipoCF == QLatin1String("FF");
    // The session's party kind, not the party code, chooses the credit table.
    const QString table = supplier ? QStringLiteral("credff") : QStringLiteral("credcl");
    // Quote credits are stored with tipo 'O' and return credits with a null tipo, so both kinds
    // for the same order stay in separate rows.
    const bool quote = quoteFlag == QLatin1String("O");
    const QString name = core::PartyName(db, party, core::PartyTypeOfKind(s.vTipoCF));
    const QDate today = ctx.clock().pegaData();
    bool hasNote = false;
    // A note that is not a whole number stores a null nf; the raw text still goes into the
    // description.
    const int noteNumber = note.trimmed().toInt(&hasNote);
    const QVariant nf = hasNote ? QVariant(noteNumber) : QVariant();
    const QString kind = supplier ? QStringLiteral("Cred Dev Compra ") : QStringLiteral("Cred Dev Venda ");

    try {
        // Only the table name and a fixed tipo condition are spliced into the SQL; the order
        // number is bound.
        db::Query existing(db, QStringLiteral("SELECT nreg FROM %1 WHERE nped = :n AND %2 ORDER BY nreg")
                                   .arg(table, quote ? QStringLiteral("tipo = 'O'") : QStringLiteral("tipo IS NULL")));
        existing.bind(QStringLiteral(":n"), nped).exec();
        QList<int> keys;
        while (existing.next()) keys << existing.value(0).toInt();
        if (!keys.isEmpty()) {
            const QString desc = (kind + QStringLiteral("NF ") + note + QLatin1Char(' ') + name).left(70);
            // Each matching row gets the same value, date and description, so duplicate credit
            // rows for one order all end up equal.
            for (int key : keys)
                db.execute(QStringLiteral("UPDATE %1 SET nf = :nf, dtped = :d, vlnf = :v, credito = :v2, descricao = :desc "
                                          "WHERE nreg = :r")
                               .arg(table),
                           {{QStringLiteral(":nf"), nf},
                            {QStringLiteral(":d"), today},
                            {QStringLiteral(":v"), QVariant::fromValue(value)},
                            {QStringLiteral(":v2"), QVariant::fromValue(value)},
                            {QStringLiteral(":desc"), desc},
                            {QStringLiteral(":r"), key}});
        } else {
            QString desc;
            // A quote credit is described by order number; otherwise any non-blank note is used,
            // and the order number only when no note was given.
            if (quote) desc = QStringLiteral("Cred Cancelamento Orc  ") + QString::number(nped) + QLatin1Char(' ') + name;
            else if (hasNote || !note.trimmed().isEmpty()) desc = kind + QStringLiteral("NF ") + note + QLatin1Char(' ') + name;
            else desc = kind + QStringLiteral("Ped ") + QString::number(nped) + QLatin1Char(' ') + name;
            // The key comes from the counter, so two workstations crediting at once cannot clash.
            const int key = core::TakeNextNumber(db, table, table, QStringLiteral("nreg"));
            db.execute(QStringLiteral("INSERT INTO %1 (nreg, cliforn, nf, nped, filial, vlnf, credito, vlbaixa, dtped, "
                                      "usuario, baixa, tipo, descricao) VALUES (:r, :c, :nf, :n, :fil, :v, :v2, 0, :d, :u, "
                                      "'N', :t, :desc)")
                           .arg(table),
                       {{QStringLiteral(":r"), key},
                        {QStringLiteral(":c"), party},
                        {QStringLiteral(":nf"), nf},
                        {QStringLiteral(":n"), nped},
                        {QStringLiteral(":fil"), s.vFilial},
                        {QStringLiteral(":v"), QVariant::fromValue(value)},
                        {QStringLiteral(":v2"), QVariant::fromValue(value)},
                        {QStringLiteral(":d"), today},
                        {QStringLiteral(":u"), s.vUsuario},
                        {QStringLiteral(":t"), quote ? QVariant(QStringLiteral("O")) : QVariant()},
                        {QStringLiteral(":desc"), desc.left(70)}});
        }
    } catch (const std::exception&) {
        // The message names the table that failed, and the rethrow hands the original exception on
        // to the caller.
        ui.inform(QStringLiteral("Atenção!"), QStringLiteral("Não conseguiu gravar a Tabela ") + table.toUpper() +
                                                  QStringLiteral("\rEntrar em contato com o suporte da Orvandel"),
                  core::Interaction::Icon::Error);
        throw;
    }

    // Only the single-payment receivables of the orders this return refers to are written off; other
    // orders of the customer keep theirs.
    if (s.vTipoCF == QLatin1String("CL") && BaseFlag(db, QStringLiteral("parc_unica"))) {
        // The subquery follows each returned line's nregant to the original sale line to find the
        // orders it came from; only their open 'UNICA' receivables for this customer are marked
        // 'E'.
        db.execute(QStringLiteral("UPDATE movfin SET baixa = 'E', ret = 0 WHERE cliforn = :c AND tipo = 'C' AND "
                                  "nominal = 'UNICA' AND baixa = 'N' AND nped IN (SELECT o.nped FROM %1 r JOIN %1 o "
                                  "ON o.nreg = r.nregant WHERE r.nped = :n)")
                       .arg(CheckedLineTable(lineTable)),
                   {{QStringLiteral(":c"), party}, {QStringLiteral(":n"), nped}});
    }
    // Every path that does not throw returns true.
    return true;
}

}  // namespace zc::orders
