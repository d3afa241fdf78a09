/*
 * Changes the session user's own password. It refuses a blank or unconfirmed new value, then
 * checks the current password through Login, so a failure counts like a login attempt. On success
 * it stores the PasswordHash hash and clears the failed-login counters.
 */
#include "shell/PasswordChange.h"

#include "core/AppContext.h"
#include "shell/Login.h"
#include "platform/crypto/PasswordHash.h"

namespace zc::shell {

PasswordChange::Result PasswordChange::change(const QString& senhaAtual, const QString& novaSenha, const QString& confirmacao) {
    if (novaSenha.trimmed().isEmpty()) return {false, QStringLiteral("A senha deve ser incluída"), false};
    if (novaSenha != confirmacao) return {false, QStringLiteral("A senha e a confirmação são diferentes"), true};
    Login login(m_ctx);
    const Login::Result current = login.verificar(m_ctx.session().vUsuario, senhaAtual);
    if (!login.authenticated()) {
        // Only a wrong password gets the fixed retry text; any other refusal from Login passes its
        // own message on.
        const QString message = current.outcome == Login::Outcome::WrongPassword
                                    ? QStringLiteral("Senha atual incorreta! Digite novamente.")
                                    : current.message;
        return {false, message, false, true};
    }
    // Exactly one row must change; any other count is reported as a missing user.
    const int n = m_ctx.db().execute(
        QStringLiteral("UPDATE us SET senha = :senha, falhas_login = 0, dt_falha_login = NULL WHERE nome = :nome"),
        {{QStringLiteral(":senha"), crypto::PasswordHash::hash(novaSenha)}, {QStringLiteral(":nome"), m_ctx.session().vUsuario}});
    if (n != 1) return {false, QStringLiteral("Usuário não encontrado"), false};
    return {true, {}, false};
}

}  // namespace zc::shell
