#pragma once
// The logged-in user's change of his own password. The new password is stored as a salted hash,
// compared case-sensitively at the next login, with no length cap of the old column.

#include <QString>

namespace zc::core { class AppContext; }

namespace zc::shell {

class PasswordChange {
public:
    struct Result {
        bool ok = false;
        QString message;
        bool clearBoth = false;   // the two boxes are emptied (they differ)
        bool wrongCurrent = false;  // the current password was not right (or tries must wait)
    };

    explicit PasswordChange(core::AppContext& ctx) : m_ctx(ctx) {}

    // Checks, in order: not blank, equal to the confirmation (exactly as typed), the current password
    // right (counted and delayed like a login, so an unattended session cannot be taken over by
    // guessing); then writes the hash.
    Result change(const QString& senhaAtual, const QString& novaSenha, const QString& confirmacao);

private:
    core::AppContext& m_ctx;
};

}  // namespace zc::shell
