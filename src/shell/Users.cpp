/*
 * Manages the rows of table us: listing names, loading a user with its right flags, preparing new
 * or copied records, saving with validation, and deleting. load and save both take the right
 * columns from rightColumns(), so each flag is one column of us. save checks the input, then that
 * the name is unique, then that some other user keeps the usuario right; it writes the row and
 * every right flag under one transaction. remove keeps the same usuario rule and refuses to delete
 * the session's own user. Names are stored trimmed and in upper case.
 */
#include "shell/Users.h"

#include "core/AppContext.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::shell {

// A blank or missing base.ususuporte falls back to the built-in name.
QString supportUserName(db::Connection& conn) {
    const QString n = conn.scalar(QStringLiteral("SELECT ususuporte FROM base")).toString().trimmed();
    return n.isEmpty() ? QStringLiteral("DASKER") : n;
}

QStringList Users::list(const QString& search) const {
    QString sql = QStringLiteral("SELECT nome FROM us");
    // The WHERE clause and the bind below test the same trimmed search, so the placeholder exists
    // exactly when it is bound.
    if (!search.trimmed().isEmpty()) sql += QStringLiteral(" WHERE nome LIKE :busca");
    sql += QStringLiteral(" ORDER BY nome");
    db::Query q(m_ctx.db(), sql);
    // The search is upper-cased because save stores names in upper case; "jo" becomes "%JO%" and
    // matches JOAO.
    if (!search.trimmed().isEmpty()) q.bind(QStringLiteral(":busca"), QLatin1Char('%') + search.trimmed().toUpper() + QLatin1Char('%'));
    q.exec();
    QStringList out;
    while (q.next()) out << q.value(0).toString().trimmed();
    return out;
}

std::optional<UserRecord> Users::load(const QString& nome) const {
    // Column names come from the rights list (code constants), never from input.
    db::Query q(m_ctx.db(), QStringLiteral("SELECT nome, filial, senha, ") + rightColumns().join(QStringLiteral(", ")) +
                                QStringLiteral(" FROM us WHERE nome = :nome"));
    q.bind(QStringLiteral(":nome"), nome).exec();
    if (!q.next()) return std::nullopt;
    UserRecord r;
    r.nome = q.str(QStringLiteral("nome")).trimmed();
    r.filial = q.str(QStringLiteral("filial")).trimmed();
    // Only the presence of a hash is reported; the hash itself stays in the database.
    r.hasPassword = !q.str(QStringLiteral("senha")).isEmpty();
    for (const QString& c : rightColumns()) r.rights.set(c, q.flag(c));
    return r;
}

UserRecord Users::newUser() const {
    UserRecord r;
    r.filial = m_ctx.session().vFilial;
    // Every right column is set to false explicitly, so the record carries the full set of columns
    // that save writes.
    for (const QString& c : rightColumns()) r.rights.set(c, false);
    return r;
}

UserRecord Users::copyOf(const QString& source) const {
    UserRecord r = newUser();
    // An unknown source name leaves every right false, as newUser does.
    if (auto src = load(source)) r.rights = src->rights;
    return r;
}

UserResult Users::save(const UserSaveInput& in) {
    // The name is normalized before any check, so the width limit applies to the trimmed text;
    // with kNameWidth 10, an 11-character name is rejected.
    const QString nome = in.nome.trimmed().toUpper();
    if (nome.isEmpty()) return UserResult::fail(QStringLiteral("O Nome do usuário deve ser preenchido"), QStringLiteral("nome"));
    if (nome.size() > kNameWidth)
        return UserResult::fail(QStringLiteral("O Nome do usuário deve ter no máximo %1 caracteres").arg(kNameWidth),
                                QStringLiteral("nome"));
    if (in.filial.trimmed().isEmpty()) return UserResult::fail(QStringLiteral("A filial deve ser selecionada"), QStringLiteral("filial"));
    // An existing user with both password fields empty keeps the stored hash, while a new user
    // always needs a password. Typing only the confirmation is not keeping, so it fails the next
    // check.
    const bool keepPassword = !in.isNew && in.senha.isEmpty() && in.confirmacao.isEmpty();
    // A password made only of spaces is rejected, but the text that is compared and hashed is the
    // untrimmed one.
    if (!keepPassword && in.senha.trimmed().isEmpty())
        return UserResult::fail(QStringLiteral("A senha deve ser incluída"), QStringLiteral("senha"));
    if (!keepPassword && in.senha != in.confirmacao)
        return UserResult::fail(QStringLiteral("A senha e a confirmação são diferentes"), QStringLiteral("senha"));

    auto& db = m_ctx.db();
    // Existence is checked on the normalized name and must agree with isNew: insert only a new
    // name, update only an existing one.
    const bool exists = db.exists(QStringLiteral("SELECT 1 FROM us WHERE nome = :nome"), {{QStringLiteral(":nome"), nome}});
    if (in.isNew && exists) return UserResult::fail(QStringLiteral("Já existe um usuário com este nome."), QStringLiteral("nome"));
    if (!in.isNew && !exists) return UserResult::fail(QStringLiteral("Usuário não encontrado"), QStringLiteral("nome"));

    // Somebody must keep the right to maintain users, or nobody could fix rights again.
    if (!in.rights.has(QStringLiteral("usuario")) &&
        !db.exists(QStringLiteral("SELECT 1 FROM us WHERE usuario = 1 AND nome <> :nome"), {{QStringLiteral(":nome"), nome}}))
        return UserResult::fail(QStringLiteral("Deve existir ao menos um usuário com o direito \"Usuários\"."));

    // Both the row write and the rights update below run inside this transaction, which is
    // committed only after the rights UPDATE.
    db::Transaction tx(db);
    // A hash is computed only when the password changes.
    const QString hash = keepPassword ? QString() : crypto::PasswordHash::hash(in.senha);
    if (in.isNew) {
        db.execute(QStringLiteral("INSERT INTO us (nome, senha, filial) VALUES (:nome, :senha, :filial)"),
                   {{QStringLiteral(":nome"), nome}, {QStringLiteral(":senha"), hash}, {QStringLiteral(":filial"), in.filial.trimmed()}});
    } else if (keepPassword) {
        db.execute(QStringLiteral("UPDATE us SET filial = :filial WHERE nome = :nome"),
                   {{QStringLiteral(":filial"), in.filial.trimmed()}, {QStringLiteral(":nome"), nome}});
    } else {
        // Setting a new password also resets falhas_login to 0.
        db.execute(QStringLiteral("UPDATE us SET senha = :senha, filial = :filial, falhas_login = 0 WHERE nome = :nome"),
                   {{QStringLiteral(":senha"), hash}, {QStringLiteral(":filial"), in.filial.trimmed()}, {QStringLiteral(":nome"), nome}});
    }
    // One UPDATE sets every right column, each bound as 1 or 0; for example, "usuario = :usuario"
    // with :usuario bound to 1.
    QStringList sets;
    db::Params params{{QStringLiteral(":nome"), nome}};
    for (const QString& c : rightColumns()) {
        sets << c + QStringLiteral(" = :") + c;
        params.push_back({QLatin1Char(':') + c, in.rights.has(c) ? 1 : 0});
    }
    db.execute(QStringLiteral("UPDATE us SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE nome = :nome"), params);
    tx.commit();
    // This is reached only after the commit, so a save that throws leaves the previous value in
    // place.
    vUSAlterado = nome;
    return {true, {}, {}};
}

UserResult Users::remove(const QString& nome) {
    auto& db = m_ctx.db();
    // An empty table is reported before the other checks.
    if (!db.exists(QStringLiteral("SELECT 1 FROM us"))) return UserResult::fail(QStringLiteral("Não há usuários para excluir."));
    // The comparison is case-sensitive against the session name, which matches because stored
    // names are upper case.
    if (nome.compare(m_ctx.session().vUsuario, Qt::CaseSensitive) == 0)
        return UserResult::fail(QStringLiteral("Não é possível excluir o usuário conectado."));
    // The usuario rule is checked excluding the user being deleted, so deleting the last holder of
    // that right is refused.
    if (!db.exists(QStringLiteral("SELECT 1 FROM us WHERE usuario = 1 AND nome <> :nome"), {{QStringLiteral(":nome"), nome}}))
        return UserResult::fail(QStringLiteral("Deve existir ao menos um usuário com o direito \"Usuários\"."));
    db.execute(QStringLiteral("DELETE FROM us WHERE nome = :nome"), {{QStringLiteral(":nome"), nome}});
    return {true, {}, {}};
}

}  // namespace zc::shell
