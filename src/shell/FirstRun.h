#pragma once
// The first start of a database without users: the first administrator is asked for (no account or
// password ships with the program), the company row of branch "01" is created when there is none, and
// this machine is registered (as the server when this program created the database).

#include "shell/Users.h"

namespace zc::core { class AppContext; }

namespace zc::shell {

class FirstRun {
public:
    static constexpr const char* kFirstBranch = "01";

    explicit FirstRun(core::AppContext& ctx) : m_ctx(ctx) {}

    // True when the users table is empty.
    bool needsAdministrator() const;

    // Creates the administrator with every right, after the same checks as the users register.
    UserResult createAdministrator(const QString& nome, const QString& senha, const QString& confirmacao);

    // The system row, the company row of branch "01" and this machine's row, each only when missing.
    // The machine becomes the server on a database this program has just created.
    void prepareDatabase(bool createdDatabase);

private:
    core::AppContext& m_ctx;
};

}  // namespace zc::shell
