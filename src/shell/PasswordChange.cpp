#include "shell/PasswordChange.h"

#include "core/AppContext.h"
#include "platform/crypto/PasswordHash.h"

namespace zc::shell {

PasswordChange::Result PasswordChange::change(const QString& novaSenha, const QString& confirmacao) {
    if (novaSenha.trimmed().isEmpty()) return {false, QStringLiteral("A senha deve ser incluída"), false};
    if (novaSenha != confirmacao) return {false, QStringLiteral("A senha e a confirmação são diferentes"), true};
    const int n = m_ctx.db().execute(
        QStringLiteral("UPDATE us SET senha = :senha, falhas_login = 0, dt_falha_login = NULL WHERE nome = :nome"),
        {{QStringLiteral(":senha"), crypto::PasswordHash::hash(novaSenha)}, {QStringLiteral(":nome"), m_ctx.session().vUsuario}});
    if (n != 1) return {false, QStringLiteral("Usuário não encontrado"), false};
    return {true, {}, false};
}

}  // namespace zc::shell
