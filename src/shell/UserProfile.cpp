/*
 * Reads and writes the logged-in user's e-mail profile in table us, and turns it into a mail
 * account for sending. load and save both find the row by the session's vUsuario. save checks
 * field widths and the port, then builds an UPDATE; the password clause is added only when a new
 * password was typed, sealed with the SecretBox key file of the data folder. mailAccount builds on
 * load, fills in the port and security defaults, and calls smtpPassword to unseal the stored
 * password only when there is an SMTP user.
 */
#include "shell/UserProfile.h"

#include "core/AppContext.h"
#include "platform/crypto/SecretBox.h"
#include "platform/db/Query.h"

#include <stdexcept>

namespace zc::shell {

UserProfileData UserProfile::load() const {
    db::Query q(m_ctx.db(), QStringLiteral("SELECT email, nome_email, cargo_email, tel_email, servsmtp, portasmtp, ssl, userid, "
                                           "senhaemail FROM us WHERE nome = :nome"));
    q.bind(QStringLiteral(":nome"), m_ctx.session().vUsuario).exec();
    // Throws rather than returning empty data, so mailAccount also fails when the row is gone.
    if (!q.next()) throw std::runtime_error("Usuário não encontrado");
    UserProfileData d;
    d.email = q.str(QStringLiteral("email")).trimmed();
    d.nomeEmail = q.str(QStringLiteral("nome_email")).trimmed();
    d.cargoEmail = q.str(QStringLiteral("cargo_email")).trimmed();
    d.telEmail = q.str(QStringLiteral("tel_email")).trimmed();
    d.servSmtp = q.str(QStringLiteral("servsmtp")).trimmed();
    d.portaSmtp = q.toInt(QStringLiteral("portasmtp"));
    d.ssl = q.flag(QStringLiteral("ssl"));
    d.userId = q.str(QStringLiteral("userid")).trimmed();
    // Only the presence of a sealed password is reported; the stored text itself is not returned.
    d.hasSenhaEmail = !q.str(QStringLiteral("senhaemail")).isEmpty();
    return d;
}

UserProfile::Result UserProfile::save(const UserProfileData& in) {
    struct Width { const QString* value; int max; const char* field; const char* caption; };
    const Width widths[] = {{&in.email, 50, "email", "E-mail"},          {&in.nomeEmail, 60, "nome_email", "Nome"},
                            {&in.cargoEmail, 60, "cargo_email", "Cargo"}, {&in.telEmail, 20, "tel_email", "Tel"},
                            {&in.servSmtp, 50, "servsmtp", "Servidor SMTP"}, {&in.userId, 50, "userid", "Usuário"}};
    // Widths are checked on the trimmed text, which is what gets stored, and the first field that
    // is too long stops the save; for example, a 51-character e-mail returns the "E-mail" message
    // with field "email".
    for (const Width& w : widths)
        if (w.value->trimmed().size() > w.max)
            return {false,
                    QStringLiteral("O campo %1 aceita no máximo %2 caracteres.").arg(QString::fromUtf8(w.caption)).arg(w.max),
                    QString::fromLatin1(w.field)};
    // Port 0 passes this check and is written as NULL below, meaning no port is configured.
    if (in.portaSmtp < 0 || in.portaSmtp > 65535)
        return {false, QStringLiteral("A porta SMTP deve estar entre 0 e 65535."), QStringLiteral("portasmtp")};

    // Blank or whitespace-only fields become NULL, not empty strings.
    const auto text = [](const QString& s) { return s.trimmed().isEmpty() ? QVariant() : QVariant(s.trimmed()); };
    db::Params p{{QStringLiteral(":email"), text(in.email.toLower())},
                 {QStringLiteral(":nome_email"), text(in.nomeEmail)},
                 {QStringLiteral(":cargo_email"), text(in.cargoEmail)},
                 {QStringLiteral(":tel_email"), text(in.telEmail)},
                 {QStringLiteral(":servsmtp"), text(in.servSmtp)},
                 {QStringLiteral(":portasmtp"), in.portaSmtp > 0 ? QVariant(in.portaSmtp) : QVariant()},
                 {QStringLiteral(":ssl"), in.ssl ? 1 : 0},
                 {QStringLiteral(":userid"), text(in.userId)},
                 {QStringLiteral(":nome"), m_ctx.session().vUsuario}};
    QString sql = QStringLiteral("UPDATE us SET email = :email, nome_email = :nome_email, cargo_email = :cargo_email, "
                                 "tel_email = :tel_email, servsmtp = :servsmtp, portasmtp = :portasmtp, ssl = :ssl, "
                                 "userid = :userid");
    // With an empty password, senhaemail is left out of the UPDATE, so the stored sealed value
    // stays as it was.
    if (!in.senhaEmail.isEmpty()) {
        crypto::SecretBox box(crypto::SecretBox::defaultKeyFile(m_ctx.session().Dirdados));
        sql += QStringLiteral(", senhaemail = :senhaemail");
        p.emplace_back(QStringLiteral(":senhaemail"), box.encrypt(in.senhaEmail));
    }
    sql += QStringLiteral(" WHERE nome = :nome");
    // Zero updated rows means the logged-in name no longer exists in us.
    if (m_ctx.db().execute(sql, p) != 1) return {false, QStringLiteral("Usuário não encontrado"), {}};
    return {true, {}, {}};
}

QString UserProfile::smtpPassword(const QString& usuario) const {
    const QString stored =
        m_ctx.db().scalar(QStringLiteral("SELECT senhaemail FROM us WHERE nome = :nome"), {{QStringLiteral(":nome"), usuario}}).toString();
    if (stored.isEmpty()) return {};
    // Unseals with the same key file that save uses to seal.
    crypto::SecretBox box(crypto::SecretBox::defaultKeyFile(m_ctx.session().Dirdados));
    return box.decrypt(stored);
}

net::MailAccount UserProfile::mailAccount() const {
    const UserProfileData d = load();
    if (d.servSmtp.isEmpty() || d.email.isEmpty())
        throw std::runtime_error("Configure o seu e-mail e o servidor SMTP em \"Email Usuário\" antes de enviar e-mails.");
    net::MailAccount a;
    a.address = d.email;
    a.name = d.nomeEmail.isEmpty() ? m_ctx.session().vUsuario : d.nomeEmail;
    a.position = d.cargoEmail;
    a.phone = d.telEmail;
    a.smtp.host = d.servSmtp;
    // With no stored port, the default follows the SSL flag: 465 with SSL and 587 without, which
    // are the standard SMTP ports for those modes.
    a.smtp.port = d.portaSmtp > 0 ? d.portaSmtp : (d.ssl ? 465 : 587);
    a.smtp.security = net::SmtpSettings::securityFor(d.ssl, a.smtp.port);
    // With no user id but a stored password, the address is used as the login; with neither, the
    // user stays empty and no password is unsealed.
    a.smtp.user = d.userId.isEmpty() && d.hasSenhaEmail ? d.email : d.userId;
    if (!a.smtp.user.isEmpty()) a.smtp.password = smtpPassword(m_ctx.session().vUsuario);
    return a;
}

}  // namespace zc::shell
