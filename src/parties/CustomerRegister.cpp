/*
 * Implements the customer register over the cliforn table: proposing codes, finding a customer
 * with the same CPF/CNPJ, the checks run before a save, the save itself, the delete, and small
 * reads of company and user settings. CheckCustomerBeforeSave and SaveCustomer take the same
 * column map. The checks report each refusal through core::Interaction. The save then normalises
 * the map and writes it, together with the pending sub-record rows, inside one db::Transaction.
 * DeleteCustomer does not look at movements; CustomerHasMovements is the separate test a caller
 * makes before it.
 */
#include "parties/CustomerRegister.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/CodeGenerators.h"
#include "core/Interaction.h"
#include "core/PartyLookups.h"
#include "core/TextRoutines.h"
#include "core/widgets/SqlIdentifier.h"
#include "fiscal/xml/DocumentValidators.h"
#include "parties/SubRecords.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

#include <stdexcept>

namespace zc::parties {

namespace {

const QString kAtencao = QStringLiteral("Atenção!");

// A missing key gives an invalid QVariant and so an empty string, which means an absent column and
// a blank one are treated alike by every check below.
QString text(const QVariantMap& r, const char* column) { return r.value(QLatin1String(column)).toString().trimmed(); }

// Tables that name a customer in a movement, with their customer column and an optional kind.
struct MovementTable {
    const char* table;
    const char* column;
    const char* tipo;   // value of the tipo column, or nullptr
};
// Only outnf is narrowed by its tipo column ('CL'); in the other tables any row whose customer
// column holds the code counts.
const MovementTable kMovementTables[] = {
    {"ctr", "cliforn", nullptr},   {"ctrped", "cliforn", nullptr}, {"assin", "cliente", nullptr},
    {"outnf", "cliforn", "CL"},    {"ctrinv", "cliforn", nullptr},
};

// Label put into SaveCustomer's error message; kinds without their own label, such as CFDesc and
// CFLV, get the generic one.
QString pendingStepName(SubKind kind) {
    switch (kind) {
    case SubKind::Entrega: return QStringLiteral("ENDEREÇOS DE ENTREGA");
    case SubKind::Contatos: return QStringLiteral("CONTATOS");
    case SubKind::Alunos: return QStringLiteral("ALUNOS");
    case SubKind::ObsCli: return QStringLiteral("OBSERVAÇÕES");
    default: return QStringLiteral("CADASTROS DO CLIENTE");
    }
}

}  // namespace

// MAX compares text, so the highest code is the last in string order. Example: prefix "AB" with
// top "AB0041" takes characters 3 to 6, "0041", adds one and pads to "AB0042". Non-numeric
// characters there read as 0 and give "0001". Past 9999 the number has five digits, because
// rightJustified never truncates.
QString ProposeCodeForPrefix(core::AppContext& ctx, const QString& prefix) {
    const QString top = ctx.db()
                            .scalar(QStringLiteral("SELECT MAX(codigo) FROM cliforn WHERE tipo = 'C' AND codigo LIKE :codigo"),
                                    {{QStringLiteral(":codigo"), prefix + QLatin1Char('%')}})
                            .toString()
                            .trimmed();
    if (top.isEmpty()) return prefix + QStringLiteral("0001");
    return top.left(2) + QString::number(top.mid(2, 4).toInt() + 1).rightJustified(4, QLatin1Char('0'));
}

// Ordered by code, so when several customers share the digits the one with the lowest code is
// returned.
std::optional<core::Party> FindCustomerByCgc(core::AppContext& ctx, const QString& digits, const QString& exceptCode) {
    // COALESCE: an empty code is bound as NULL, and no code must match "<> NULL".
    db::Query q(ctx.db(), QStringLiteral("SELECT * FROM cliforn WHERE cgc = :cgc AND tipo = 'C' AND codigo <> COALESCE(:codigo, '') "
                                         "ORDER BY codigo"));
    q.bind(QStringLiteral(":cgc"), digits).bind(QStringLiteral(":codigo"), exceptCode).exec();
    if (!q.next()) return std::nullopt;
    return core::Party::read(q);
}

// Dots, slashes and dashes are stripped before the emptiness test, so a mask with no digits typed
// counts as empty. The state is upper-cased, so "go" is skipped like "GO". Whatever text
// fiscal::xml::ValidarIE returns is the problem.
QString StateRegistrationProblem(const QString& fj, const QString& inscr, const QString& estado, CustomerRules rules) {
    if (fj != QLatin1String("J")) return {};
    QString number = inscr;
    number.remove(QLatin1Char('.')).remove(QLatin1Char('/')).remove(QLatin1Char('-'));
    if (number.trimmed().isEmpty()) return {};
    const QString uf = estado.trimmed().toUpper();
    if (rules == CustomerRules::Register && (uf == QLatin1String("EX") || uf == QLatin1String("GO"))) return {};
    return fiscal::xml::ValidarIE(number.trimmed(), uf);
}

bool CompanyRequiresCompleteRecord(core::AppContext& ctx) {
    db::Query q(ctx.db(), QStringLiteral("SELECT cadcfcompleto FROM empresa WHERE filial = :f"));
    q.bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    // No company row for the session's branch reads as the setting being off.
    return q.next() && q.value(0).toInt() != 0;
}

// Each missing name is followed by a space, giving for example "NOME CEP " with a trailing space.
// CEP and CPF/CNPJ count as missing when they hold no digits at all, and IE is asked only of a
// company ("J").
QString MissingEventFields(core::AppContext& ctx, const QVariantMap& r) {
    if (!CompanyRequiresCompleteRecord(ctx)) return {};
    QString missing;
    auto need = [&](const char* column, const char* name) {
        if (text(r, column).isEmpty()) missing += QString::fromUtf8(name) + QLatin1Char(' ');
    };
    need("nome", "NOME");
    need("estado", "ESTADO");
    need("cidade", "CIDADE");
    need("telres", "TELEFONE");
    need("razsocial", "RAZÃO SOCIAL");
    need("endereco", "ENDEREÇO");
    need("num", "NÚMERO");
    need("bairro", "BAIRRO");
    if (core::DigitsOnly(text(r, "cep")).isEmpty()) missing += QStringLiteral("CEP ");
    if (core::DigitsOnly(text(r, "cgc")).isEmpty()) missing += QStringLiteral("CPF/CNPJ ");
    if (text(r, "fj") == QLatin1String("J")) need("inscr", "IE");
    need("email", "EMAIL");
    return missing;
}

// Register order: name, duplicate question, state, city, then documents. Event order: the
// company's required fields, name, documents, then the duplicate question. The first refusal stops
// everything after it.
bool CheckCustomerBeforeSave(core::AppContext& ctx, core::Interaction& ui, const QVariantMap& r, const QString& originalCgc,
                             CustomerRules rules) {
    const QString fj = text(r, "fj"), cgc = core::DigitsOnly(text(r, "cgc")), estado = text(r, "estado");
    // The search excludes the record's own code, so reopening a customer never matches itself;
    // answering no refuses the save.
    auto duplicateAccepted = [&]() {
        // Asked whenever the document changes, so a changed document cannot slip in a duplicate.
        if (cgc.isEmpty() || cgc == core::DigitsOnly(originalCgc)) return true;
        const auto other = FindCustomerByCgc(ctx, cgc, text(r, "codigo"));
        if (!other) return true;
        return ui.ask(QStringLiteral("Atenção:"), QStringLiteral("CGC/CPF já cadastrado:\r%1 - %2\rContinuar?")
                                                    .arg(other->codigo.trimmed(), other->nome.trimmed()));
    };
    auto documentsValid = [&]() {
        QString message;
        // The CPF/CNPJ check runs first, so a record with a bad document never reaches the
        // state-registration check.
        if (!core::ValidateCnpjCpf(fj, cgc, estado, &message)) {
            ui.inform(kAtencao, message);
            return false;
        }
        const QString ie = StateRegistrationProblem(fj, text(r, "inscr"), estado, rules);
        if (!ie.isEmpty()) {
            ui.inform(kAtencao, ie);
            return false;
        }
        return true;
    };

    if (rules == CustomerRules::Event) {
        const QString missing = MissingEventFields(ctx, r);
        if (!missing.isEmpty()) {
            ui.inform(kAtencao, QStringLiteral("Campos obrigatórios não preenchidos: ") + missing, core::Interaction::Icon::Error);
            return false;
        }
        // Still needed when the complete-record setting is off, because MissingEventFields then
        // returns empty without looking at any field.
        if (text(r, "nome").isEmpty()) {
            ui.inform(kAtencao, kMsgNomeObrigatorio);
            return false;
        }
        return documentsValid() && duplicateAccepted();
    }
    if (text(r, "nome").isEmpty()) {
        ui.inform(kAtencao, kMsgNomeObrigatorio);
        return false;
    }
    if (!duplicateAccepted()) return false;
    if (estado.isEmpty()) {
        ui.inform(kAtencao, kMsgEstadoVazio);
        return false;
    }
    if (text(r, "cidade").isEmpty()) {
        ui.inform(kAtencao, kMsgCidadeVazia);
        return false;
    }
    return documentsValid();
}

// r is a copy, so the caller's map keeps its typed values while this one is normalised.
CustomerSaveResult SaveCustomer(core::AppContext& ctx, QVariantMap r, bool isNew, const QString& originalCode,
                                const QList<SubRecordRow>& pending) {
    db::Connection& db = ctx.db();
    CustomerSaveResult out;
    db::Transaction tx(db);
    QString code = text(r, "codigo");
    // Only a new record gets a generated code; an existing one keeps whatever codigo the map
    // holds.
    if (isNew && (code.isEmpty() || code == kGerar)) code = core::NewPartyCode(ctx, QStringLiteral("C"));
    r.insert(QStringLiteral("codigo"), code);
    r.insert(QStringLiteral("tipo"), QStringLiteral("C"));
    r.insert(QStringLiteral("cadlocal"), QStringLiteral("S"));
    r.insert(QStringLiteral("cgc"), core::DigitsOnly(text(r, "cgc")));
    // The date comes from ctx.clock(). A new record gets dtcad and a changed one dtatual, and the
    // other column is not touched.
    const QDate today = ctx.clock().pegaData();
    if (isNew) r.insert(QStringLiteral("dtcad"), today);
    else r.insert(QStringLiteral("dtatual"), today);

    QStringList cols, marks, sets;
    db::Params params;
    int i = 0;
    // Every key in the map becomes a column, with parameters :v0, :v1 and so on in the map's key
    // order.
    for (auto it = r.begin(); it != r.end(); ++it) {
        const QString p = QStringLiteral(":v%1").arg(i++);
        cols << core::checkedIdentifier(it.key());
        marks << p;
        sets << it.key() + QStringLiteral(" = ") + p;
        params.emplace_back(p, StoredValue(it.value()));
    }
    if (isNew) {
        db.execute(QStringLiteral("INSERT INTO cliforn (%1) VALUES (%2)").arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                   params);
    } else {
        // The WHERE uses originalCode while SET writes the map's codigo, so a changed code is
        // written onto the row found by the old one.
        params.emplace_back(QStringLiteral(":oldcode"), originalCode);
        db.execute(QStringLiteral("UPDATE cliforn SET %1 WHERE codigo = :oldcode AND tipo = 'C'").arg(sets.join(QStringLiteral(", "))),
                   params);
    }
    // A row with an empty key is inserted under the final code and its new key is appended to
    // newKeys in pending order. A row with a key is updated in place.
    for (const SubRecordRow& row : pending) {
        try {
            SubRecordStore store(ctx, row.kind);
            if (row.key.isEmpty()) out.newKeys << store.insert(code, row.values);
            else store.update(row.key, row.values);
        } catch (const db::DbError& e) {
            // The whole save is undone; the message names the rows that could not be written.
            throw std::runtime_error((QStringLiteral("Não foi possível gravar o cliente na operação: ") + pendingStepName(row.kind) +
                                      QLatin1Char('\n') + e.translatorText())
                                         .toStdString());
        }
    }
    tx.commit();
    out.codigo = code;
    return out;
}

bool CustomerHasMovements(core::AppContext& ctx, const QString& code) {
    const db::Schema& schema = db::Schema::builtIn();
    // Tables are checked in array order and the loop stops at the first one with a matching row.
    for (const MovementTable& m : kMovementTables) {
        const QString table = QString::fromLatin1(m.table);
        // Tables of subsystems this installation does not have yet hold no movement.
        if (!schema.table(table)) continue;
        QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :c").arg(table, QLatin1String(m.column));
        db::Params params{{QStringLiteral(":c"), code}};
        if (m.tipo) {
            sql += QStringLiteral(" AND tipo = :t");
            params.emplace_back(QStringLiteral(":t"), QString::fromLatin1(m.tipo));
        }
        if (ctx.db().scalar(sql, params).toLongLong() > 0) return true;
    }
    return false;
}

// Everything is done in one transaction, and the sub-record rows are removed only after the
// customer row itself was found.
bool DeleteCustomer(core::AppContext& ctx, const QString& code) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    const int n = db.execute(QStringLiteral("DELETE FROM cliforn WHERE codigo = :c AND tipo = 'C'"), {{QStringLiteral(":c"), code}});
    // Returning here skips commit, so nothing is committed when no customer row matched.
    if (n == 0) return false;
    for (SubKind k : {SubKind::Entrega, SubKind::Contatos, SubKind::Alunos, SubKind::CFDesc, SubKind::CFLV, SubKind::ObsCli}) {
        const SubRecordDef& d = subRecordDef(k);
        QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = :c").arg(d.table, d.codeColumn);
        // Sub-tables shared with other party kinds are narrowed to customer rows, so a supplier
        // with the same code keeps its own.
        if (d.withTipo) sql += QStringLiteral(" AND tipo = 'C'");
        db.execute(sql, {{QStringLiteral(":c"), code}});
    }
    tx.commit();
    return true;
}

bool UserCanEditCustomers(core::AppContext& ctx) {
    db::Query q(ctx.db(), QStringLiteral("SELECT editacli FROM us WHERE nome = :u"));
    q.bind(QStringLiteral(":u"), ctx.session().vUsuario).exec();
    // A session user with no us row has no right to edit.
    return q.next() && q.value(0).toInt() != 0;
}

CompanyPlace CompanyDefaultPlace(core::AppContext& ctx) {
    db::Query q(ctx.db(), QStringLiteral("SELECT cidade, estado, codmun FROM empresa WHERE filial = :f"));
    q.bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    CompanyPlace p;
    // Without a company row the place stays empty with codmun 0.
    if (q.next()) {
        p.cidade = q.value(0).toString().trimmed();
        p.estado = q.value(1).toString().trimmed();
        p.codmun = q.value(2).toInt();
    }
    return p;
}

bool StateKnown(core::AppContext& ctx, const QString& uf) {
    // The state is trimmed and upper-cased, so " sp" finds "SP".
    return ctx.db().exists(QStringLiteral("SELECT 1 FROM tabicms WHERE codigo = :c"), {{QStringLiteral(":c"), uf.trimmed().toUpper()}});
}

}  // namespace zc::parties
