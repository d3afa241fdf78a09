#pragma once
// The logged-in user's e-mail profile (his row of us): sender name, position, telephone and the SMTP
// settings used when the system sends e-mail in his name. The SMTP password is sealed with the
// installation key and never read back into a screen: an empty password on save keeps the stored one.

#include "platform/net/SmtpClient.h"

#include <QString>

namespace zc::core { class AppContext; }

namespace zc::shell {

struct UserProfileData {
    QString email;          // stored in lower case
    QString nomeEmail;
    QString cargoEmail;
    QString telEmail;
    QString servSmtp;
    int portaSmtp = 0;      // 0: none
    bool ssl = false;
    QString userId;
    QString senhaEmail;     // typed in this dialog; empty keeps the stored one
    bool hasSenhaEmail = false;   // a password is stored (load only)
};

class UserProfile {
public:
    struct Result {
        bool ok = false;
        QString message;
        QString field;      // "email", "nome_email", "cargo_email", "tel_email", "servsmtp", "portasmtp", "userid"
    };

    explicit UserProfile(core::AppContext& ctx) : m_ctx(ctx) {}

    // The row of the logged-in user (exact name); throws std::runtime_error when it is gone.
    UserProfileData load() const;
    // Checks the widths, then writes the profile of the logged-in user.
    Result save(const UserProfileData& data);

    // The SMTP password of a user in clear, for the mail sender only (empty when none).
    QString smtpPassword(const QString& usuario) const;
    // The logged-in user's mail account for sending (password unsealed); throws std::runtime_error
    // with the user's message when no SMTP server or sender address is configured.
    net::MailAccount mailAccount() const;

private:
    core::AppContext& m_ctx;
};

}  // namespace zc::shell
