/*
 * Holds three document routines that work through db::Query, db::Transaction and
 * Connection::execute. The quote re-pricing loads every line, asks the person about each line
 * before any write, then writes the chosen prices in one transaction and sums the lines. The
 * customer check builds one problem message in a fixed order: registration fields, phone length,
 * phone characters, then delivery address. The Interaction wrapper only shows that message. The
 * line split reads the row under an update lock, inserts a copy for the unsettled share and
 * shrinks the old row, all in the same transaction.
 */
#include "core/DocumentChecks.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/PartyLookups.h"
#include "core/TextRoutines.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

#include <QSet>
#include <stdexcept>

namespace zc::core {

// Lines are loaded in nreg order, so questions follow the quote's line order. The returned total
// also covers lines that were not repriced.
Money CheckQuoteListPrices(AppContext& ctx, Interaction& ui, int nped, const QString& mode, const QString& lineTable) {
    // The table name is spliced into the SQL text rather than bound, so only these two names get
    // past this point.
    if (lineTable != QLatin1String("orc") && lineTable != QLatin1String("reserva"))
        throw std::invalid_argument("Tabela de itens desconhecida");
    const QString table = lineTable;
    db::Connection& db = ctx.db();
    struct Line {
        int nreg = 0, qtde = 0;
        QString nbook;
        Money prlista, prunit, vlvenda;
    };
    QList<Line> lines;
    {
        db::Query q(db, QStringLiteral("SELECT nreg, nbook, qtde, prlista, prunit, vlvenda FROM ") + table +
                            QStringLiteral(" WHERE nped = :nped ORDER BY nreg"));
        q.bind(":nped", nped).exec();
        while (q.next())
            lines.append({q.toInt("nreg"), q.toInt("qtde"), q.str("nbook"), q.money("prlista"), q.money("prunit"),
                          q.money("vlvenda")});
    }
    // Decide every line first, so no question is asked while rows are locked.
    QList<int> repriced;
    QList<Money> newPrices;
    for (int i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        db::Query lv(db, QStringLiteral("SELECT sellpr, title FROM livros WHERE nbook = :nbook"));
        lv.bind(":nbook", l.nbook).exec();
        // Lines whose product has no livros row are skipped and keep their stored values.
        if (!lv.next()) continue;
        const Money price = lv.money("sellpr");
        // Re-pricing needs the catalogue price to exceed the quoted list price by more than
        // Money::fromRaw(100). Equal, cheaper or only slightly dearer products are left alone.
        if (price - l.prlista <= Money::fromRaw(100)) continue;
        // The ratio below divides by the quoted list price, so zero or negative list prices are
        // skipped.
        if (l.prlista <= Money()) continue;
        // In the update mode the short-circuit means ui.ask is never called. Otherwise a true
        // answer (keep the old price) skips the line.
        if (mode != kQuotePricesUpdate &&
            ui.ask(QStringLiteral("Checagem de Preços de Lista"),
                   QStringLiteral("%1 - %2\rO Preço de Lista atual: %3 é maior que o preço orçado: %4\r"
                                  "Manter o preço antigo?")
                       .arg(l.nbook, lv.str("title"), price.toDisplay(), l.prlista.toDisplay())))
            continue;
        // repriced and newPrices are parallel lists: index k of both describes the same line.
        repriced << i;
        newPrices << price;
    }
    // The transaction is opened only when at least one line changes, so a quote with nothing to
    // reprice writes nothing.
    if (!repriced.isEmpty()) {
        db::Transaction tx(db);
        for (int k = 0; k < repriced.size(); ++k) {
            Line& l = lines[repriced[k]];
            const Money list = newPrices[k];
            // Keeps the old discount ratio. Example: a quoted list of 50.00 and unit of 40.00 with
            // a new list of 60.00 give a unit of 60.00 × 0.8 = 48.00. With qtde 3 the value
            // becomes 144.00 and desconto is (60 − 48) / 60 × 100 = 20.
            const Money unit = list * l.prunit.ratio(l.prlista);
            // The in-memory line is updated as well, so the total summed after the loop shows the
            // new value.
            l.prlista = list;
            l.prunit = unit;
            l.vlvenda = RoundValue(unit * int64_t(l.qtde), -2);
            const double desconto = (list - unit).ratio(list) * 100.0;
            db.execute(QStringLiteral("UPDATE ") + table +
                           QStringLiteral(" SET prlista = :prlista, prunit = :prunit, vlvenda = :vlvenda, "
                                          "desconto = :desconto WHERE nreg = :nreg"),
                       {{":prlista", QVariant::fromValue(list)}, {":prunit", QVariant::fromValue(unit)},
                        {":vlvenda", QVariant::fromValue(l.vlvenda)}, {":desconto", desconto}, {":nreg", l.nreg}});
        }
        tx.commit();
    }
    // The total is the sum of vlvenda over all loaded lines, repriced or not. A quote with no
    // lines returns a default Money.
    Money total;
    for (const Line& l : lines) total += l.vlvenda;
    return total;
}

namespace {

// Whitespace-only text counts as empty.
bool blank(const QString& s) { return s.trimmed().isEmpty(); }

}  // namespace

QString InvoiceCustomerDataProblem(db::Connection& db, const Party& cf, int deliveryNreg) {
    const QString who = cf.codigo + QStringLiteral(" - ") + cf.nome + QLatin1Char('\r');
    // A party in state "EX" is exempt from both the CNPJ/CPF and the IE/RG checks; estrangeiro
    // alone exempts only CNPJ/CPF.
    const bool abroad = cf.estado == QLatin1String("EX");
    QString missing;
    if (blank(cf.cgc) && !abroad && !cf.estrangeiro) missing += QStringLiteral("CNPJ/CPF, ");
    if (blank(cf.inscr) && !abroad) missing += QStringLiteral("IE/RG, ");
    if (blank(cf.razsocial)) missing += QStringLiteral("Razão Social, ");
    // CEP is judged by its digits, so a value made only of separators or spaces is reported as
    // missing.
    if (DigitsOnly(cf.cep).isEmpty()) missing += QStringLiteral("CEP, ");
    if (blank(cf.endereco)) missing += QStringLiteral("Endereço, ");
    if (blank(cf.num)) missing += QStringLiteral("Número, ");
    if (blank(cf.bairro)) missing += QStringLiteral("Bairro, ");
    if (blank(cf.cidade)) missing += QStringLiteral("Cidade, ");
    if (blank(cf.estado)) missing += QStringLiteral("UF");
    // Every missing field goes into one message, so the person sees the whole list at once. The
    // phone and delivery checks run only once the registration is complete.
    if (!missing.isEmpty())
        return who + QStringLiteral("Cadastro incompleto (") + missing + QStringLiteral("). Corrija antes de prosseguir.");

    // The length test counts digits only: 15 or more digits, whatever the punctuation, is refused.
    if (DigitsOnly(cf.tel).size() >= 15)
        return who + QStringLiteral("Telefone com mais de 14 dígitos. Corrija antes de prosseguir.");
    // Characters not in this list pass, so digits, spaces, parentheses and hyphens are allowed, as
    // in "(11) 5555-1234".
    static const QString kRefused =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ`~'\"!@#$%^&*_+=|/\\{}[]:;,.<>");
    for (const QChar c : cf.tel)
        if (kRefused.contains(c)) return QStringLiteral("Telefone contém letras ou símbolos. Corrija antes de prosseguir.");

    // A number of 0 or below, or one for which OpenDelivery gives nothing, skips the delivery
    // checks entirely.
    if (deliveryNreg > 0) {
        if (const auto d = OpenDelivery(db, deliveryNreg)) {
            QString items;
            if (blank(d->nume)) items += QStringLiteral("Número, ");
            if (blank(d->bairroe)) items += QStringLiteral("Bairro, ");
            if (blank(d->cide)) items += QStringLiteral("Cidade, ");
            if (blank(d->ufe)) items += QStringLiteral("Estado");
            if (!items.isEmpty())
                return who + QStringLiteral("Cadastro de Entrega incompleto (") + items +
                       QStringLiteral("). Corrija antes de prosseguir.");
        }
    }
    return {};
}

bool CheckInvoiceCustomerData(db::Connection& db, Interaction& ui, const Party& cf, int deliveryNreg,
                              bool showMessage) {
    const QString problem = InvoiceCustomerDataProblem(db, cf, deliveryNreg);
    // An empty text from InvoiceCustomerDataProblem is the only success signal.
    if (problem.isEmpty()) return true;
    // With showMessage false nothing is shown and the caller gets only the result.
    if (showMessage) ui.inform(QStringLiteral("Atenção"), problem, Interaction::Icon::Error);
    return false;
}

int SplitMovementLine(db::Connection& db, const QString& table, int nreg, const QString& newNbook,
                      const QString& oldMark, const QString& newMark) {
    // The trimmed, lower-cased name is used for the kSplitLineTables check, the schema lookup and
    // the SQL text alike.
    const QString t = table.trimmed().toLower();
    if (!kSplitLineTables.contains(t)) throw std::invalid_argument("Tabela de itens desconhecida");
    // Totals are the money columns; unit prices and cost stay per unit, and rates (discount, tax
    // rates, commission) stay as they are.
    QSet<QString> totals;
    // Columns of Money type in the built-in schema count as totals to split. A table the schema
    // does not describe splits no column.
    if (const db::Table* desc = db::Schema::builtIn().table(t))
        for (const db::Column& c : desc->columns)
            if (c.type == db::Column::Type::Money) totals.insert(c.name.toLower());
    // Per-unit columns are taken out of the totals so both rows keep the same unit price and cost.
    for (const char* perUnit : {"prcusto", "prlista", "prunit"}) totals.remove(QLatin1String(perUnit));

    db::Transaction tx(db);
    // The dialect's FOR UPDATE suffix, read inside the transaction, holds this row until the
    // commit below.
    db::Query q(db, QStringLiteral("SELECT * FROM %1 WHERE nreg = :nreg").arg(t) + db::DialectSql::forUpdate(db.dialect()));
    q.bind(":nreg", nreg).exec();
    if (!q.next())
        throw std::invalid_argument(QStringLiteral("Item %1 não encontrado em %2.").arg(nreg).arg(t).toStdString());
    const int qtde = q.toInt("qtde");
    const int qtbaixa = q.toInt("qtbaixa");
    // qtde 0 is refused here because restShare divides by it.
    if (qtde == 0)
        throw std::invalid_argument(
            QStringLiteral("O item %1 não tem quantidade e não pode ser dividido.").arg(nreg).toStdString());
    // Example: qtde 10 and qtbaixa 4 give rest 6 and restShare 0.6. A vlvenda of 100.00 becomes
    // 60.00 on the copy and 100.00 − 60.00 = 40.00 on the old row.
    const int rest = qtde - qtbaixa;
    const double restShare = double(rest) / double(qtde);

    QStringList columns, holders, oldSets;
    db::Params insertParams, updateParams;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i).toLower();
        const QVariant v = q.value(i);
        // nreg is left for the database to assign, and NULL columns are left out of the insert.
        if (name == QLatin1String("nreg") || v.isNull()) continue;
        QVariant copy = v;
        // The old row's share is whole minus part rather than a separately rounded value, so the
        // two shares always add up to the old total.
        if (totals.contains(name)) {
            const Money whole = Money::fromVariant(v);
            const Money part = RoundValue(whole * restShare, -2);
            copy = QVariant::fromValue(part);
            oldSets << QStringLiteral("%1 = :o%2").arg(name).arg(i);
            updateParams.emplace_back(QStringLiteral(":o%1").arg(i), QVariant::fromValue(whole - part));
        }
        // columns, holders and insertParams grow together, so a column's index is also its
        // parameter's index in insertParams; setCopy relies on this.
        columns << name;
        holders << QStringLiteral(":c%1").arg(i);
        insertParams.emplace_back(QStringLiteral(":c%1").arg(i), copy);
    }
    // Overrides a copied column, or appends it when the old row had it as NULL. Appended
    // placeholders use the :x prefix so they never clash with the :c ones.
    auto setCopy = [&](const QString& column, const QVariant& value) {
        const int at = columns.indexOf(column);
        if (at >= 0) {
            insertParams[at].second = value;
        } else {
            columns << column;
            holders << QStringLiteral(":x%1").arg(columns.size());
            insertParams.emplace_back(holders.last(), value);
        }
    };
    if (!newNbook.isEmpty()) setCopy(QStringLiteral("nbook"), newNbook);
    setCopy(QStringLiteral("qtde"), rest);
    // With newMark the copy is settled in full (qtbaixa = rest). Without it the copy is open, with
    // qtbaixa 0, and keeps the old row's baixa.
    if (!newMark.isEmpty()) {
        setCopy(QStringLiteral("baixa"), newMark);
        setCopy(QStringLiteral("qtbaixa"), rest);
    } else {
        setCopy(QStringLiteral("qtbaixa"), 0);
    }
    db::Query ins(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING nreg")
                          .arg(t, columns.join(QStringLiteral(", ")), holders.join(QStringLiteral(", "))));
    ins.bind(insertParams).exec();
    // 0 is returned when the INSERT gives back no row.
    const int newNreg = ins.next() ? ins.value(0).toInt() : 0;
    // SQLite will not commit while a statement is still open.
    ins.finish();
    q.finish();

    // The old row ends with qtde equal to its settled quantity and baixa set to oldMark, even when
    // oldMark is empty.
    oldSets << QStringLiteral("baixa = :baixa") << QStringLiteral("qtde = :qtde");
    updateParams.emplace_back(":baixa", oldMark);
    updateParams.emplace_back(":qtde", qtbaixa);
    updateParams.emplace_back(":nreg", nreg);
    db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE nreg = :nreg").arg(t, oldSets.join(QStringLiteral(", "))),
               updateParams);
    tx.commit();
    return newNreg;
}

}  // namespace zc::core
