/*
 * Merges one customer into another and renumbers customers whose codes start with 99. Both
 * operations drive the same table of statements, kMoves, through moveReferences. Each entry is
 * flagged for merging, renumbering or both, and reads the old code from :e and writes the new one
 * to :m. A merge runs in one transaction: the references move, takeOverData fills gaps in the kept
 * record from the eliminated one, the eliminated record is deleted and a user log entry is
 * written. Renumbering gives each 99 code the next number after the highest code below 99, with
 * one transaction per customer.
 */
#include "parties/CustomerMerge.h"

#include "core/AppContext.h"
#include "core/OperationLogs.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

#include <QLoggingCategory>
#include <QSqlRecord>

Q_LOGGING_CATEGORY(lcMerge, "zc.parties.merge")

namespace zc::parties {

namespace {

const QString kE = QStringLiteral(":e"), kM = QStringLiteral(":m");

bool customerExists(db::Connection& db, const QString& code) {
    return db.exists(QStringLiteral("SELECT 1 FROM cliforn WHERE codigo = :c AND tipo = 'C'"), {{QStringLiteral(":c"), code}});
}

QVariantMap customerRow(db::Connection& db, const QString& code) {
    db::Query q(db, QStringLiteral("SELECT * FROM cliforn WHERE codigo = :c AND tipo = 'C'"));
    q.bind(QStringLiteral(":c"), code).exec();
    QVariantMap row;
    if (!q.next()) return row;
    const QSqlRecord rec = q.record();
    // Field names are lowercased so they match the lowercased schema names used in takeOverData.
    for (int i = 0; i < rec.count(); ++i) row.insert(rec.fieldName(i).toLower(), q.value(i));
    return row;
}

bool isText(db::Column::Type t) { return t == db::Column::Type::VarChar || t == db::Column::Type::Text; }

// The kept record takes every value the eliminated one has and it lacks: a text when its own is blank,
// any other value above zero when its own is null or zero. The key columns are never copied.
void takeOverData(db::Connection& db, const QString& eliminated, const QString& kept) {
    const db::Table* table = db::Schema::builtIn().table(QStringLiteral("cliforn"));
    const QVariantMap e = customerRow(db, eliminated), m = customerRow(db, kept);
    QStringList sets;
    db::Params params{{kM, kept}};
    for (const db::Column& c : table->columns) {
        const QString name = c.name.toLower();
        if (name == QLatin1String("codigo") || name == QLatin1String("tipo")) continue;
        const QVariant ev = e.value(name), mv = m.value(name);
        // A null on the eliminated side never overwrites anything.
        if (ev.isNull()) continue;
        bool copy = false;
        if (isText(c.type)) {
            copy = !ev.toString().trimmed().isEmpty() && mv.toString().trimmed().isEmpty();
        } else if (c.type == db::Column::Type::Date || c.type == db::Column::Type::DateTime) {
            copy = mv.isNull();
        } else if (c.type != db::Column::Type::Blob) {
            // An eliminated value of 500 is copied when the kept record has 0 or null, but not
            // when it has 300. Blob columns are never copied.
            copy = ev.toDouble() > 0 && (mv.isNull() || mv.toDouble() == 0);
        }
        if (!copy) continue;
        // Placeholders are numbered :v0, :v1, and so on, in the order columns qualify, matching
        // the parameters added alongside them.
        const QString p = QStringLiteral(":v%1").arg(sets.size());
        sets << name + QStringLiteral(" = ") + p;
        params.emplace_back(p, ev);
    }
    // When nothing qualifies, no statement is run.
    if (sets.isEmpty()) return;
    db.execute(QStringLiteral("UPDATE cliforn SET ") + sets.join(QStringLiteral(", ")) +
                   QStringLiteral(" WHERE codigo = :m AND tipo = 'C'"),
               params);
}

// The references of a customer code that follow it to another code, as (statement, moves the merge,
// moves the renumbering). Statements read the old code from :e and write the new one as :m.
struct Move {
    const char* sql;
    bool merge, renumber;
};
// Order matters. Each cfdesc and cflv delete runs before its update, so the kept customer ends
// with only its own row for a shared publisher or product. The change of the customer key itself
// comes last and is renumber-only; a merge deletes the record instead.
const Move kMoves[] = {
    // Pending documents of the customer; supplier and branch orders name suppliers and branches.
    {"UPDATE ctrped SET cliforn = :m WHERE cliforn = :e AND (op IS NULL OR op NOT IN ('P', 'X'))", true, true},
    {"UPDATE ctr SET cliforn = :m WHERE cliforn = :e AND tipo = 'C'", true, true},
    {"UPDATE ctr SET cgr = :m WHERE cgr = :e", true, true},
    {"UPDATE ctrinv SET cliforn = :m WHERE cliforn = :e", true, true},
    {"UPDATE movfin SET cliforn = :m WHERE cliforn = :e AND tipo = 'C'", true, true},
    {"UPDATE caixa SET cliforn = :m WHERE cliforn = :e", true, true},
    {"UPDATE nfiscal SET cliforn = :m WHERE cliforn = :e AND tipocf = 'CL'", true, true},
    // The kept customer's own discounts win over the eliminated one's for the same publisher or product.
    {"DELETE FROM cfdesc WHERE cliforn = :e AND fornec IN (SELECT fornec FROM cfdesc WHERE cliforn = :m)", true, false},
    {"UPDATE cfdesc SET cliforn = :m WHERE cliforn = :e", true, false},
    {"DELETE FROM cflv WHERE cliforn = :e AND nbook IN (SELECT nbook FROM cflv WHERE cliforn = :m)", true, false},
    {"UPDATE cflv SET cliforn = :m WHERE cliforn = :e", true, false},
    {"UPDATE entrega SET codigo = :m WHERE codigo = :e AND tipo = 'C'", true, true},
    {"UPDATE contatos SET codigo = :m WHERE codigo = :e AND tipo = 'C'", true, true},
    {"UPDATE credcl SET cliforn = :m WHERE cliforn = :e", true, true},
    {"UPDATE obs_cli SET cliente = :m WHERE cliente = :e", true, true},
    // What else names the customer, so that nothing is left pointing at a deleted record.
    {"UPDATE alunos SET codigo = :m WHERE codigo = :e", true, false},
    {"UPDATE wa_log SET cliforn = :m WHERE cliforn = :e", true, false},
    {"UPDATE recibos SET cliente = :m WHERE cliente = :e", true, false},
    {"UPDATE ctrlista SET cliforn = :m WHERE cliforn = :e", true, false},
    {"UPDATE agrfin SET cliforn = :m WHERE cliforn = :e AND tipo = 'C'", true, false},
    {"UPDATE comcli SET cliente = :m WHERE cliente = :e", true, false},
    {"UPDATE vendedor SET cod_cliente = :m WHERE cod_cliente = :e", true, false},
    {"UPDATE movfin SET cgr = :m WHERE cgr = :e", true, false},
    {"UPDATE caixa SET cgr = :m WHERE cgr = :e", true, false},
    {"UPDATE ctr SET instituicao = :m WHERE instituicao = :e", true, false},
    {"UPDATE ctrped SET instituicao = :m WHERE instituicao = :e", true, false},
    {"UPDATE cliforn SET instituicao = :m WHERE instituicao = :e AND tipo = 'C'", true, false},
    {"UPDATE cliforn SET codigo = :m WHERE codigo = :e AND tipo = 'C'", false, true},
};

void moveReferences(db::Connection& db, const QString& from, const QString& to, bool merge) {
    const bool inventories = db.tableExists(QStringLiteral("ctrinv"));
    for (const Move& mv : kMoves) {
        // A merge runs only the entries flagged merge, and a renumbering runs only those flagged
        // renumber.
        if (merge ? !mv.merge : !mv.renumber) continue;
        const QString sql = QString::fromLatin1(mv.sql);
        // A database without the inventory table skips that table's statement.
        if (!inventories && sql.contains(QLatin1String("ctrinv"))) continue;
        db.execute(sql, {{kE, from}, {kM, to}});
    }
}

}  // namespace

void MergeCustomers(core::AppContext& ctx, const QString& eliminated, const QString& kept) {
    const QString e = eliminated.trimmed(), m = kept.trimmed();
    // This is checked before blanks, so two blank codes report the same-code message.
    if (e == m) throw core::UserMessageError(kMergeSameCode);
    if (e.isEmpty() || m.isEmpty()) throw core::UserMessageError(kMergeFillBoth);
    db::Connection& db = ctx.db();
    for (const QString& code : {e, m})
        if (!customerExists(db, code)) throw core::UserMessageError(kMergeNotFound + code);
    db::Transaction tx(db);
    // References move before the data is taken over and before the delete; the eliminated record
    // still exists for takeOverData to read, because a merge never changes its key.
    moveReferences(db, e, m, true);
    takeOverData(db, e, m);
    db.execute(QStringLiteral("DELETE FROM cliforn WHERE codigo = :e AND tipo = 'C'"), {{kE, e}});
    core::WriteUserLog(ctx, core::UserLogOp::JuntarCL, e, m, QString(), 0);
    tx.commit();
}

QStringList CustomersToRenumber(core::AppContext& ctx) {
    // Codes starting with 99, in text order.
    db::Query q(ctx.db(), QStringLiteral("SELECT codigo FROM cliforn WHERE tipo = 'C' AND codigo LIKE '99%' ORDER BY codigo"));
    q.exec();
    QStringList out;
    while (q.next()) out << q.str(QStringLiteral("codigo"));
    return out;
}

int RenumberCustomers99(core::AppContext& ctx, const std::function<void(int, int)>& progress) {
    db::Connection& db = ctx.db();
    const QStringList codes = CustomersToRenumber(ctx);
    // The highest code that sorts before '99'; with no such customer, numbering starts at 1.
    const QString highest =
        db.scalar(QStringLiteral("SELECT MAX(codigo) FROM cliforn WHERE tipo = 'C' AND codigo < '99'")).toString().trimmed();
    bool ok = true;
    qlonglong next = highest.isEmpty() ? 0 : highest.toLongLong(&ok);
    // A non-numeric highest code stops everything before any code is changed.
    if (!ok)
        throw core::UserMessageError(QStringLiteral("O maior código de cliente abaixo de 99 (") + highest +
                                     QStringLiteral(") não é numérico. Nenhum código foi trocado."));
    int done = 0, renumbered = 0;
    for (const QString& old : codes) {
        // The number is taken before the attempt, so a failed customer still uses one up: counting
        // from 1234, codes 9901 and 9902 become 1235 and 1236, even if 9901 fails and keeps its
        // code.
        const QString code = QString::number(++next);
        try {
            db::Transaction tx(db);
            moveReferences(db, old, code, false);
            tx.commit();
            ++renumbered;
        } catch (const std::exception& ex) {
            qCWarning(lcMerge) << "customer" << old << "kept its code:" << ex.what();
        }
        // progress gets the number handled so far, failures included, and the total.
        if (progress) progress(++done, int(codes.size()));
    }
    return renumbered;
}

}  // namespace zc::parties
