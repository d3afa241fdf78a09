/*
 * Looks up parties, schools, suppliers, delivery addresses, students, sections and municipalities
 * with bound queries, and runs the customer search behind the pick lists. Four private helpers
 * shape the results: one row or nothing, every row, the value of exactly one row, and the value of
 * the first row. Each helper checks every text parameter with CheckSearchText before its query
 * runs. Routines that build their own query call CheckSearchText on their raw inputs instead.
 */
#include "core/PartyLookups.h"

#include "core/StatementCache.h"

#include "core/SearchTextCheck.h"
#include "core/TextRoutines.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <stdexcept>

namespace zc::core {

namespace {

const QString kCodigo = QStringLiteral(":codigo");
const QString kTipo = QStringLiteral(":tipo");

// "%text%" for a case-insensitive contains test against UPPER(column).
QString containsPattern(const QString& text) { return QLatin1Char('%') + text.toUpper() + QLatin1Char('%'); }

// Typed texts (bare or as a LIKE pattern) are checked before they reach the database.
void checkTexts(const db::Params& params) {
    // Only string values are checked; numbers and dates pass through untouched.
    for (const auto& [name, value] : params) {
        if (value.typeId() != QMetaType::QString) continue;
        QString text = value.toString();
        // One leading and one trailing '%' are stripped, so a pattern built by containsPattern is
        // checked as the text the user typed. For example, "%ab%" is checked as "ab".
        if (text.startsWith(QLatin1Char('%'))) text.remove(0, 1);
        if (text.endsWith(QLatin1Char('%'))) text.chop(1);
        CheckSearchText(text);
    }
}

// Not found and found twice both give nullopt, so callers cannot tell the two apart.
std::optional<Party> onePartyRow(db::Connection& db, const QString& sql, const db::Params& params) {
    checkTexts(params);
    db::Query q(db, sql);
    q.bind(params).exec();
    if (!q.next()) return std::nullopt;
    Party p = Party::read(q);
    // "Exactly one row": a second row means the lookup is ambiguous.
    if (q.next()) return std::nullopt;
    return p;
}

QList<Party> partyRows(db::Connection& db, const QString& sql, const db::Params& params) {
    checkTexts(params);
    db::Query q(db, sql);
    q.bind(params).exec();
    QList<Party> out;
    while (q.next()) out.append(Party::read(q));
    return out;
}

// The value of the one row the statement returns; empty when none or more than one.
QString singleValue(db::Connection& db, const QString& sql, const db::Params& params) {
    checkTexts(params);
    // Lookups by key run for every order saved: their statements stay prepared on the connection.
    StatementCache keep(db);
    Stmt q(db, &keep, sql);
    q->bind(params).exec();
    // An empty result stands alike for no row, for two or more rows, and for an empty column
    // value.
    if (!q->next()) return {};
    const QString v = q->value(0).toString();
    return q->next() ? QString() : v;
}

// The value of the first row; empty when none.
QString firstValue(db::Connection& db, const QString& sql, const db::Params& params) {
    checkTexts(params);
    db::Query q(db, sql);
    q.bind(params).exec();
    // With several rows, the first row in the database's order wins. Only the section search gives
    // these statements an ORDER BY.
    return q.next() ? q.value(0).toString() : QString();
}

}  // namespace

std::optional<Party> OpenPartyByCode(db::Connection& db, const QString& type, const QString& code) {
    auto p = onePartyRow(db, QStringLiteral("SELECT * FROM cliforn WHERE codigo = :codigo AND tipo = :tipo"),
                         {{kCodigo, code}, {kTipo, type}});
    // Only type "C" takes the home phone; every other type, such as "F" or "X", takes the business
    // phone.
    if (p) p->tel = type == QLatin1String("C") ? p->telres : p->telcom;
    return p;
}

std::optional<Party> OpenCustomerByCode(db::Connection& db, const QString& type, const QString& code) {
    return onePartyRow(db, QStringLiteral("SELECT * FROM cliforn WHERE codigo = :codigo AND tipo = :tipo"),
                       {{kCodigo, code}, {kTipo, type}});
}

QList<Party> OpenSchools(db::Connection& db, const QString& code) {
    // Given a code, the school is returned only if that customer has tipo_cli "I"; a customer of
    // another type gives an empty list.
    if (!code.isEmpty())
        return partyRows(db, QStringLiteral("SELECT * FROM cliforn WHERE codigo = :codigo AND tipo = 'C' AND tipo_cli = 'I'"),
                         {{kCodigo, code}});
    return partyRows(db, QStringLiteral("SELECT * FROM cliforn WHERE tipo = 'C' AND tipo_cli = 'I' ORDER BY nome"), {});
}

std::optional<Party> OpenSupplierByCode(db::Connection& db, const QString& code) {
    return onePartyRow(db, QStringLiteral("SELECT * FROM fornec WHERE codigo = :codigo"), {{kCodigo, code}});
}

QString PublisherShortName(db::Connection& db, const QString& code) {
    return singleValue(db, QStringLiteral("SELECT shortn FROM editoras WHERE codigo = :codigo"), {{kCodigo, code}});
}

QString SupplierName(db::Connection& db, const QString& code) {
    return singleValue(db, QStringLiteral("SELECT nome FROM fornec WHERE codigo = :codigo"), {{kCodigo, code}});
}

QStringList SupplierCodeByName(db::Connection& db, const QString& namePart) {
    // The raw text is checked here because this query does not pass through the helpers. The LIKE
    // pattern is built only after the check.
    CheckSearchText(namePart);
    db::Query q(db, QStringLiteral("SELECT codigo FROM fornec WHERE UPPER(nome) LIKE :nome ORDER BY codigo"));
    q.bind(QStringLiteral(":nome"), containsPattern(namePart)).exec();
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
}

QString CustomerName(db::Connection& db, const QString& code) {
    // This goes through firstValue, so a code held by two customers still yields a name, whereas
    // PartyName yields an empty text.
    return firstValue(db, QStringLiteral("SELECT nome FROM cliforn WHERE codigo = :codigo AND tipo = 'C'"), {{kCodigo, code}});
}

QString CustomerNameForNotes(db::Connection& db, const QString& code) { return CustomerName(db, code); }

QString CustomerCompanyName(db::Connection& db, const QString& code) {
    return firstValue(db, QStringLiteral("SELECT razsocial FROM cliforn WHERE codigo = :codigo AND tipo = 'C'"),
                      {{kCodigo, code}});
}

QString SupplierEventName(db::Connection& db, const QString& code) {
    db::Query q(db, QStringLiteral("SELECT nome, nome_ev FROM cliforn WHERE codigo = :codigo AND tipo = 'F'"));
    q.bind(kCodigo, code).exec();
    if (!q.next()) return {};
    const QString nome = q.str(QStringLiteral("nome"));
    const QString ev = q.str(QStringLiteral("nome_ev"));
    // Both columns are read before the second-row test, and a code held by two suppliers returns
    // empty rather than either name.
    if (q.next()) return {};
    return ev.isEmpty() ? nome : ev;
}

QString PublisherName(db::Connection& db, const QString& code) { return SupplierName(db, code); }

QString PartyName(db::Connection& db, const QString& code, const QString& type) {
    return singleValue(db, QStringLiteral("SELECT nome FROM cliforn WHERE codigo = :codigo AND tipo = :tipo"),
                       {{kCodigo, code}, {kTipo, type}});
}

std::optional<Delivery> OpenDelivery(db::Connection& db, int nreg) {
    db::Query q(db, QStringLiteral("SELECT * FROM entrega WHERE nreg = :nreg"));
    q.bind(QStringLiteral(":nreg"), nreg).exec();
    if (!q.next()) return std::nullopt;
    return Delivery::read(q);
}

std::optional<Student> OpenStudent(db::Connection& db, const QString& customerCode, int nreg) {
    db::Query q(db, QStringLiteral("SELECT * FROM alunos WHERE codigo = :codigo AND nreg = :nreg"));
    q.bind(kCodigo, customerCode).bind(QStringLiteral(":nreg"), nreg).exec();
    if (!q.next()) return std::nullopt;
    return Student::read(q);
}

QString SectionCodeByShelfOrName(db::Connection& db, const QString& text) {
    // Matches a section whose shelf equals the text exactly or whose name contains it. When
    // several match, the lowest code is returned.
    return firstValue(db, QStringLiteral("SELECT codigo FROM espec WHERE (estante = :texto) OR (UPPER(nome) LIKE :nome) "
                                         "ORDER BY codigo"),
                      {{QStringLiteral(":texto"), text}, {QStringLiteral(":nome"), containsPattern(text)}});
}

QString SectionShelf(db::Connection& db, const QString& code) {
    return firstValue(db, QStringLiteral("SELECT estante FROM espec WHERE codigo = :codigo"), {{kCodigo, code}});
}

QString SectionName(db::Connection& db, const QString& code) {
    return firstValue(db, QStringLiteral("SELECT nome FROM espec WHERE codigo = :codigo"), {{kCodigo, code}});
}

QList<Municipality> OpenMunicipalityByName(db::Connection& db, const QString& uf, const QString& namePrefix) {
    CheckSearchText(uf);
    CheckSearchText(namePrefix);
    QString sql = QStringLiteral("SELECT * FROM municipios WHERE uf = :uf");
    // A blank or whitespace-only prefix lists every municipality of the state. The check runs on
    // the inputs before they are trimmed.
    const QString name = namePrefix.trimmed();
    if (!name.isEmpty()) sql += QStringLiteral(" AND UPPER(municipio) LIKE :nome");
    sql += QStringLiteral(" ORDER BY municipio");
    db::Query q(db, sql);
    q.bind(QStringLiteral(":uf"), uf.trimmed());
    // Only a trailing '%' is added, so the name must begin with the text: "sao" matches names
    // starting with SAO.
    if (!name.isEmpty()) q.bind(QStringLiteral(":nome"), name.toUpper() + QLatin1Char('%'));
    q.exec();
    QList<Municipality> out;
    while (q.next()) out.append(Municipality::read(q));
    return out;
}

QList<Municipality> OpenMunicipalityByCode(db::Connection& db, const QString& uf, const QString& codmun) {
    CheckSearchText(uf);
    QString sql = QStringLiteral("SELECT * FROM municipios WHERE uf = :uf");
    const QString code = codmun.trimmed();
    bool ok = true;
    // toInt fails on an empty text, but ok is only tested when the code is not empty. An empty
    // code lists the whole state.
    const int n = code.toInt(&ok);
    if (!code.isEmpty()) {
        // For example, "12a" returns an empty list without querying the database.
        if (!ok) return {};  // a code that is not a number matches nothing
        sql += QStringLiteral(" AND codmun = :codmun");
    }
    db::Query q(db, sql);
    q.bind(QStringLiteral(":uf"), uf.trimmed());
    if (!code.isEmpty()) q.bind(QStringLiteral(":codmun"), n);
    q.exec();
    QList<Municipality> out;
    while (q.next()) out.append(Municipality::read(q));
    return out;
}

QList<Party> SearchCustomers(db::Connection& db, const QString& field, const QString& text,
                             const QString& customerType, bool activeOnly) {
    QString sql = QStringLiteral("SELECT * FROM cliforn WHERE (tipo = 'C')");
    db::Params params;
    const QString like = containsPattern(text);
    const QString digits = DigitsOnly(text);
    // Each field adds exactly one condition after the customer type. An unknown field throws
    // before any query runs.
    if (field == kBuscaCodigoNome) {
        // The length counts the raw text, spaces included. "SILVA" (5 characters) searches code or
        // name; "SILVA SANTOS" searches the name only.
        if (text.size() > 8) {
            sql += QStringLiteral(" AND (UPPER(nome) LIKE :t)");
        } else {
            // Code and name use separate placeholders that carry the same pattern.
            sql += QStringLiteral(" AND ((UPPER(codigo) LIKE :t) OR (UPPER(nome) LIKE :t2))");
            params.push_back({QStringLiteral(":t2"), like});
        }
        params.push_back({QStringLiteral(":t"), like});
    } else if (field == kBuscaCpfCnpj) {
        sql += QStringLiteral(" AND (cgc = :t)");
        // CPF/CNPJ compares exact digits, so "123.456.789-00" is searched as "12345678900".
        params.push_back({QStringLiteral(":t"), digits});
    } else if (field == kBuscaRazSocial) {
        sql += QStringLiteral(" AND (UPPER(razsocial) LIKE :t)");
        params.push_back({QStringLiteral(":t"), like});
    } else if (field == kBuscaEmail) {
        sql += QStringLiteral(" AND (UPPER(email) LIKE :t)");
        params.push_back({QStringLiteral(":t"), like});
    } else if (field == kBuscaTelefone) {
        // Phone columns are compared without UPPER, and the three placeholders carry the same
        // contains pattern.
        sql += QStringLiteral(" AND ((telres LIKE :t) OR (celular LIKE :t2) OR (telcom LIKE :t3))");
        params.push_back({QStringLiteral(":t"), like});
        params.push_back({QStringLiteral(":t2"), like});
        params.push_back({QStringLiteral(":t3"), like});
    } else if (field == kBuscaAluno) {
        // Returns the customers that have at least one student whose name contains the text.
        sql += QStringLiteral(" AND codigo IN (SELECT codigo FROM alunos WHERE UPPER(nome) LIKE :t)");
        params.push_back({QStringLiteral(":t"), like});
    } else if (field == kBuscaCpfAluno) {
        sql += QStringLiteral(" AND codigo IN (SELECT codigo FROM alunos WHERE cpf = :t)");
        params.push_back({QStringLiteral(":t"), digits});
    } else {
        throw std::invalid_argument("Campo de pesquisa de clientes desconhecido");
    }
    // These filters are added after the field condition, so they narrow any field search.
    if (activeOnly) sql += QStringLiteral(" AND (ativo = 'S')");
    if (!customerType.isEmpty()) {
        sql += QStringLiteral(" AND (tipo_cli = :tipocli)");
        params.push_back({QStringLiteral(":tipocli"), customerType});
    }
    sql += QStringLiteral(" ORDER BY nome");
    // partyRows checks every string parameter, including the digits and the customer type, before
    // the query runs.
    return partyRows(db, sql, params);
}

}  // namespace zc::core
