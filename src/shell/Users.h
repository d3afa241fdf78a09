#pragma once
// Users and their rights (table us): list, read, copy, save and delete. Passwords are stored as salted
// hashes and never read back into a screen; an empty password on an existing user keeps the stored one.

#include "shell/Rights.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace zc::core { class AppContext; }
namespace zc::db { class Connection; }

namespace zc::shell {

// Name of the support account (base.ususuporte, "DASKER" by default). It is an ordinary user: listed,
// editable and governed by its rights like any other; the name grants nothing by itself.
QString supportUserName(db::Connection& conn);

struct UserRecord {
    QString nome;
    QString filial;
    UserRights rights;      // every right column, admin and acesso_multifilial included
    bool hasPassword = false;
};

struct UserSaveInput {
    bool isNew = false;
    QString nome;
    QString filial;
    QString senha;          // empty on an existing user: keep the stored password
    QString confirmacao;
    UserRights rights;
};

// Outcome of a save or delete: ok, or the message to show and the field to focus.
struct UserResult {
    bool ok = false;
    QString message;
    QString field;          // "nome", "filial", "senha"
    static UserResult fail(const QString& msg, const QString& field = QString()) { return {false, msg, field}; }
};

class Users {
public:
    static constexpr int kNameWidth = 10;

    explicit Users(core::AppContext& ctx) : m_ctx(ctx) {}

    // Names in order; a non-empty search keeps the names that contain it.
    QStringList list(const QString& search = QString()) const;
    std::optional<UserRecord> load(const QString& nome) const;
    // A new user in the current branch with no rights.
    UserRecord newUser() const;
    // A new user with every right of the source user but not its name, password, branch or e-mail profile.
    UserRecord copyOf(const QString& source) const;

    // Checks in this order: name, branch, password, confirmation; then writes the row and its rights
    // in one transaction. vUSAlterado takes the saved name.
    UserResult save(const UserSaveInput& in);
    UserResult remove(const QString& nome);

    // The name of the last user saved; the caller compares it with the logged-in user.
    QString vUSAlterado;

private:
    core::AppContext& m_ctx;
};

}  // namespace zc::shell
