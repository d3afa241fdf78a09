/*
 * Checks and writes the supplier register, the cliforn rows with tipo 'F'. It covers code
 * numbering, search conditions, field validation, the save with delivery addresses and contacts,
 * deletion after movement checks, and bulk discount and price changes on the supplier's products.
 * Writes that touch several rows run inside one db::Transaction that is committed only after every
 * statement. Sub-record table names pass through checkedSubTable before they reach SQL, and all
 * values are bound. SaveSupplier does not call SupplierProblem; it uses StatusCascadeQuestion only
 * to tell whether ativo changed.
 */
#include "parties/SupplierRegister.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/Interaction.h"
#include "core/OperationLogs.h"
#include "core/ProductRepricing.h"
#include "core/RowWrites.h"
#include "core/TextRoutines.h"
#include "fiscal/xml/DocumentValidators.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/types/Money.h"

#include <stdexcept>

namespace zc::parties {

namespace {

const QString kAtencaoFornecedor = QStringLiteral("Atenção:");

// Trimmed text of a field; empty when the field is absent.
QString t(const QVariantMap& r, const char* c) { return r.value(QString::fromLatin1(c)).toString().trimmed(); }

// Returns its own static string rather than the argument, so SQL gets a fixed name; any table
// other than entrega or contatos throws std::invalid_argument.
const QString& checkedSubTable(const QString& table) {
    static const QString e = QStringLiteral("entrega"), c = QStringLiteral("contatos");
    if (table == e) return e;
    if (table == c) return c;
    throw std::invalid_argument("not a sub-record table");
}

// codigo and tipo 'F' are forced over whatever the row carries; the row is taken by value, so the
// caller's map is unchanged.
void insertSub(db::Connection& db, const QString& table, const QString& code, SubRecord row) {
    row.insert(QStringLiteral("codigo"), code);
    row.insert(QStringLiteral("tipo"), QStringLiteral("F"));
    core::InsertRow(db, checkedSubTable(table), SubRecordColumns(table), row);
}

int countOf(db::Connection& db, const QString& sql, const QString& code) {
    return db.scalar(sql, {{QStringLiteral(":c"), code}}).toInt();
}

}  // namespace

// The cliforn columns that InsertRow and UpdateRow get for a supplier. contribuinte is not among
// them and is set by its own statement in SaveSupplier.
const QStringList& SupplierColumns() {
    static const QStringList c = {"codigo", "tipo", "dtcad", "nome", "shortn", "razsocial", "fj", "ativo", "status", "cgc",
                                  "inscr", "endereco", "num", "complemento", "bairro", "cep", "estado", "cidade", "codmun",
                                  "pais", "telcom", "tel2", "fax", "contato", "email", "emailnfe", "ddd", "arred",
                                  "desccli", "descn", "desci", "fatmin", "condpg", "fpg", "distrib", "simples", "ipi",
                                  "edi", "obs", "cadlocal"};
    return c;
}

// The arithmetic reads the four characters after the first two, so it fits a two-character prefix
// and six-character codes. With prefix "XY", a highest "XY0041" gives "XY0042" and no code gives
// "XY0001". Once "XY9999" is reached, numbering moves to codes starting "8": "800123" gives
// "800124", and none gives "800001". MAX compares strings, which works because every matched code
// has the same length.
QString NewSupplierCode(db::Connection& db, const QString& prefix) {
    auto maxOf = [&](const QString& p) {
        return db.scalar(QStringLiteral("SELECT MAX(codigo) FROM cliforn WHERE tipo = 'F' AND codigo LIKE :p AND LENGTH(codigo) = 6"),
                         {{QStringLiteral(":p"), p + QLatin1Char('%')}})
            .toString()
            .trimmed();
    };
    const QString top = maxOf(prefix);
    if (top.isEmpty()) return prefix + QStringLiteral("0001");
    if (top.mid(2, 4) != QLatin1String("9999")) return prefix + QString::number(top.mid(2, 4).toInt() + 1).rightJustified(4, u'0');
    const QString wide = maxOf(QStringLiteral("8"));
    if (wide.isEmpty()) return QStringLiteral("800001");
    return QStringLiteral("8") + QString::number(wide.mid(1, 5).toInt() + 1).rightJustified(5, u'0');
}

// "CNPJ/CPF" matches cgc exactly on its digits, and "Raz Social" matches razsocial containing the
// text. Any other mode searches the name only for texts longer than six characters, the length of
// the codes NewSupplierCode makes. Shorter texts search code or name, both using the one :t
// binding.
SupplierSearch SupplierSearchCondition(db::Dialect dialect, const QString& mode, const QString& text) {
    const QString s = text.trimmed();
    const QString like = db::DialectSql::ilike(dialect);
    const QString kind = QStringLiteral("tipo = 'F' AND ");
    if (mode == QLatin1String("CNPJ/CPF")) return {kind + QStringLiteral("cgc = :d"), {{QStringLiteral(":d"), core::DigitsOnly(s)}}};
    const db::Params p{{QStringLiteral(":t"), QLatin1Char('%') + s + QLatin1Char('%')}};
    if (mode == QLatin1String("Raz Social")) return {kind + QStringLiteral("razsocial") + like + QStringLiteral(":t"), p};
    if (s.size() > 6) return {kind + QStringLiteral("nome") + like + QStringLiteral(":t"), p};
    return {kind + QStringLiteral("(codigo") + like + QStringLiteral(":t OR nome") + like + QStringLiteral(":t)"), p};
}

SupplierSearch SupplierByCodeCondition(const QString& code) {
    return {QStringLiteral("tipo = 'F' AND codigo = :c"), {{QStringLiteral(":c"), code}}};
}

// Returns the first problem found and names its field through field; an empty result means every
// check passed. Checks run in order: state, city code (not for "EX"), CNPJ/CPF, then the state
// registration, which is checked only for fj "J" outside "EX" when filled in.
QString SupplierProblem(const QVariantMap& rec, QString* field) {
    auto fail = [&](const char* f, const QString& m) {
        if (field) *field = QString::fromLatin1(f);
        return m;
    };
    const QString uf = t(rec, "estado");
    if (uf.isEmpty()) return fail("estado", QStringLiteral("O campo ESTADO é obrigatório."));
    // toInt gives 0 for a missing or non-numeric codmun, so these fail too.
    if (uf != QLatin1String("EX") && rec.value(QStringLiteral("codmun")).toInt() <= 0)
        return fail("codmun", QStringLiteral("O campo CIDADE não está preenchido!"));
    QString msg;
    if (!core::ValidateCnpjCpf(t(rec, "fj"), t(rec, "cgc"), uf, &msg)) return fail("cgc", msg);
    const QString ie = t(rec, "inscr");
    if (t(rec, "fj") == QLatin1String("J") && uf != QLatin1String("EX") && !ie.isEmpty()) {
        const QString ieMsg = fiscal::xml::ValidarIE(ie, uf);
        if (!ieMsg.isEmpty()) return fail("inscr", ieMsg);
    }
    return {};
}

// Empty when ativo is unchanged after trimming. A new value "N" asks to deactivate; any other new
// value, blank included, asks to reactivate.
QString StatusCascadeQuestion(const QString& oldAtivo, const QString& newAtivo) {
    if (oldAtivo.trimmed() == newAtivo.trimmed()) return {};
    return newAtivo.trimmed() == QLatin1String("N") ? QStringLiteral("Você irá desativar todos os produtos deste fornecedor. Continuar?")
                                                    : QStringLiteral("Você irá reativar todos os produtos deste fornecedor. Continuar?");
}

QString SaveSupplier(core::AppContext& ctx, SupplierSave s) {
    db::Connection& db = ctx.db();
    QVariantMap& rec = s.rec;
    // tipo, cadlocal and a digits-only cgc are forced on every save.
    rec.insert(QStringLiteral("tipo"), QStringLiteral("F"));
    rec.insert(QStringLiteral("cadlocal"), QStringLiteral("S"));
    rec.insert(QStringLiteral("cgc"), core::DigitsOnly(t(rec, "cgc")));
    // The transaction is opened before the code is checked, so choosing the code and writing the
    // row are in one transaction.
    db::Transaction tx(db);
    QString code = t(rec, "codigo");
    if (s.inserting) {
        rec.insert(QStringLiteral("dtcad"), ctx.clock().pegaData());
        // An empty code, or one another supplier already has, is replaced by NewSupplierCode with
        // its default prefix.
        if (code.isEmpty() || db.exists(QStringLiteral("SELECT 1 FROM cliforn WHERE codigo = :c AND tipo = 'F'"), {{QStringLiteral(":c"), code}}))
            code = NewSupplierCode(db);
        rec.insert(QStringLiteral("codigo"), code);
    }
    if (s.inserting) {
        core::InsertRow(db, QStringLiteral("cliforn"), SupplierColumns(), rec);
        db.execute(QStringLiteral("UPDATE cliforn SET contribuinte = 1 WHERE codigo = :c AND tipo = 'F'"), {{QStringLiteral(":c"), code}});
        // New addresses and contacts are written here only when the supplier is new; for an
        // existing supplier they go through SaveSubRecord.
        for (const SubRecord& a : s.newAddresses) insertSub(db, QStringLiteral("entrega"), code, a);
        for (const SubRecord& c : s.newContacts) insertSub(db, QStringLiteral("contatos"), code, c);
    } else {
        core::UpdateRow(db, QStringLiteral("cliforn"), SupplierColumns(), rec, QStringLiteral("codigo = :key AND tipo = 'F'"),
                        {{QStringLiteral(":key"), code}});
        // The cascade runs only when the caller asked for it and ativo changed. Products whose
        // publisher is this code get ativo 0 for "N" and 1 otherwise.
        if (s.cascadeStatus && !StatusCascadeQuestion(s.oldAtivo, t(rec, "ativo")).isEmpty())
            db.execute(QStringLiteral("UPDATE livros SET ativo = :a WHERE publisher = :c"),
                       {{QStringLiteral(":a"), t(rec, "ativo") == QLatin1String("N") ? 0 : 1}, {QStringLiteral(":c"), code}});
    }
    tx.commit();
    return code;
}

// Refusals come in order: products, then documents in ctr, ctrped or outnf (type 'FF'), then the
// user's confirmation. True only once the row is deleted and the log is committed.
bool DeleteSupplier(core::AppContext& ctx, core::Interaction& ui, const QString& code) {
    db::Connection& db = ctx.db();
    if (countOf(db, QStringLiteral("SELECT COUNT(nbook) FROM livros WHERE publisher = :c"), code) > 0) {
        ui.inform(kAtencaoFornecedor, QStringLiteral("Esta Editora possui livros cadastrados. Não é possível excluí-la"));
        return false;
    }
    if (countOf(db, QStringLiteral("SELECT COUNT(nped) FROM ctr WHERE cliforn = :c"), code) > 0 ||
        countOf(db, QStringLiteral("SELECT COUNT(nped) FROM ctrped WHERE cliforn = :c"), code) > 0 ||
        countOf(db, QStringLiteral("SELECT COUNT(cliforn) FROM outnf WHERE cliforn = :c AND tipo = 'FF'"), code) > 0) {
        ui.inform(kAtencaoFornecedor, QStringLiteral("Este fornecedor possui movimentação. Não é possível excluí-lo"));
        return false;
    }
    if (!ui.ask(QStringLiteral("Atenção"), QStringLiteral("Confirma a exclusão do registro?"))) return false;
    db::Transaction tx(db);
    // When no row was deleted, the user is told and the transaction is left uncommitted.
    if (db.execute(QStringLiteral("DELETE FROM cliforn WHERE codigo = :c AND tipo = 'F'"), {{QStringLiteral(":c"), code}}) == 0) {
        ui.inform(QStringLiteral("Atenção"), QStringLiteral("Registro não disponível para exclusão\rTente novamente mais tarde"));
        return false;
    }
    // The log entry is written inside the transaction, so it commits with the deletion.
    core::WriteUserLog(ctx, core::UserLogOp::EdExcl, code, QString(), QString(), 0);
    tx.commit();
    return true;
}

// descn applies to products with di 'D' and desci to those with di 'I'. A rate of 0 or less leaves
// its group untouched, so with both at 0 nothing changes and 0 is returned. Each rate is rounded
// to two decimals through Money. The same update also sets supplier to distrib and cadlocal to
// 'F'. Returns the rows updated over both groups.
int ApplySupplierDiscount(core::AppContext& ctx, const QString& code, const QString& distrib, double descn, double desci) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    int n = 0;
    for (const auto& [disc, di] : {std::pair{descn, "D"}, std::pair{desci, "I"}}) {
        if (disc <= 0) continue;
        n += db.execute(QStringLiteral("UPDATE livros SET disc = :d, supplier = :s, cadlocal = 'F' WHERE publisher = :c AND di = :di"),
                        {{QStringLiteral(":d"), Money::fromDouble(disc).rounded(2).toDouble()}, {QStringLiteral(":s"), distrib},
                         {QStringLiteral(":c"), code}, {QStringLiteral(":di"), QString::fromLatin1(di)}});
    }
    tx.commit();
    return n;
}

int ApplySupplierFactor(core::AppContext& ctx, const QString& code, double factor, int decimals) {
    // The factor counts with the two decimals its field shows.
    return core::RepriceProducts(ctx.db(), QStringLiteral("publisher = :c OR supplier = :c"), {{QStringLiteral(":c"), code}},
                                 Money::fromDouble(factor).rounded(2).toDouble(), decimals, QStringLiteral("F"));
}

// nreg is not in either list; SubRecords selects it separately, and SaveSubRecord uses it as the
// key.
const QStringList& SubRecordColumns(const QString& table) {
    static const QStringList entrega = {"tipo", "codigo", "contatoe", "ende", "nume", "comple", "bairroe", "cepe", "ufe", "cide", "codmune", "tele"};
    static const QStringList contatos = {"tipo", "codigo", "nome", "depto", "cargo", "email", "telefone", "celular", "dtnasc"};
    return checkedSubTable(table) == QLatin1String("entrega") ? entrega : contatos;
}

report::RowSet SubRecords(db::Connection& db, const QString& table, const QString& code) {
    return report::RowSet::fromSql(db, QStringLiteral("SELECT nreg, %1 FROM %2 WHERE codigo = :c AND tipo = 'F' ORDER BY nreg")
                                           .arg(SubRecordColumns(table).join(QStringLiteral(", ")), checkedSubTable(table)),
                                   {{QStringLiteral(":c"), code}});
}

// A row without a positive nreg is inserted and 0 is returned, not the new number. Otherwise the
// row is updated by nreg alone.
int SaveSubRecord(db::Connection& db, const QString& table, const QString& code, SubRecord row) {
    const int nreg = row.value(QStringLiteral("nreg")).toInt();
    if (nreg <= 0) {
        insertSub(db, table, code, row);
        return 0;
    }
    row.remove(QStringLiteral("codigo"));   // an address or contact never changes hands here
    row.remove(QStringLiteral("tipo"));
    core::UpdateRow(db, checkedSubTable(table), SubRecordColumns(table), row, QStringLiteral("nreg = :nreg"), {{QStringLiteral(":nreg"), nreg}});
    return nreg;
}

void DeleteSubRecord(db::Connection& db, const QString& table, int nreg) {
    // Deletes by nreg alone, in the checked table.
    db.execute(QStringLiteral("DELETE FROM %1 WHERE nreg = :n").arg(checkedSubTable(table)), {{QStringLiteral(":n"), nreg}});
}

QString SupplierNameOf(db::Connection& db, const QString& code) {
    return db.scalar(QStringLiteral("SELECT nome FROM cliforn WHERE codigo = :c AND tipo = 'F'"), {{QStringLiteral(":c"), code}}).toString().trimmed();
}

// False when the session user has no us row; otherwise the editafor flag.
bool UserMayEditSuppliers(core::AppContext& ctx) {
    db::Query q(ctx.db(), QStringLiteral("SELECT editafor FROM us WHERE nome = :u"));
    q.bind(QStringLiteral(":u"), ctx.session().vUsuario).exec();
    return q.next() && q.flag(QStringLiteral("editafor"));
}

}  // namespace zc::parties
