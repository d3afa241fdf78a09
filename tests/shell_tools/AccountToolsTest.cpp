/*
 * Parameterized tests, run per database dialect, of changing one's own password and of editing
 * one's e-mail profile. The helper as() returns a context whose session user is the given name.
 * stored() reads one column of that user's row in us directly from the database, so every check
 * looks at what was written rather than at what the tools report. Password changes are checked for
 * refusals, throttling after repeated wrong tries, and the hash left behind. Profile saves are
 * checked for the sealed SMTP password, the lower-cased e-mail and the length and range limits.
 */
#include "ShellFixture.h"
#include "platform/crypto/PasswordHash.h"
#include "shell/Login.h"
#include "shell/PasswordChange.h"
#include "shell/UserProfile.h"

#include <gtest/gtest.h>

using namespace zc;
using namespace zc::shell;

namespace {

class AccountToolsTest : public test::ShellDbTest {
protected:
    // The caller owns the returned context, and only its session user differs from the fixture's
    // default.
    std::unique_ptr<core::AppContext> as(const QString& user) {
        auto ctx = context();
        ctx->session().vUsuario = user;
        return ctx;
    }
    // col is pasted into the SQL text, so only fixed column names go there; the user name is a
    // bound parameter and defaults to ANA.
    QString stored(const char* col, const QString& user = "ANA") {
        return conn().scalar(QStringLiteral("SELECT %1 FROM us WHERE nome = :n").arg(col), {{":n", user}}).toString();
    }
};

}  // namespace

TEST_P(AccountToolsTest, PasswordChangeChecksThenStoresAHash) {
    addUser("ANA", "antiga");
    auto ctx = as("ANA");
    PasswordChange change(*ctx);
    // clearBoth says whether the dialog must empty both new-password fields after that refusal:
    // true on a mismatch, false on an empty entry.
    struct Case { const char* nova; const char* conf; const char* message; bool clearBoth; };
    const Case kRefused[] = {
        {"", "", "A senha deve ser incluída", false},
        {"   ", "   ", "A senha deve ser incluída", false},
        {"abc", "ABC", "A senha e a confirmação são diferentes", true},   // case counts
        {"abc", "abc ", "A senha e a confirmação são diferentes", true},
    };
    // Snapshot of the stored password, compared after every refused attempt below to show that
    // none of them wrote.
    const QString before = stored("senha");
    // Blank-only input counts as empty, and the confirmation is compared exactly, so a difference
    // in case or a trailing space is refused.
    for (const Case& c : kRefused) {
        SCOPED_TRACE(c.nova);
        const auto r = change.change("antiga", c.nova, c.conf);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.clearBoth, c.clearBoth);
    }
    // The current password must be given, exactly; a wrong one changes nothing.
    for (const char* atual : {"", "ANTIGA", "outra"}) {
        SCOPED_TRACE(atual);
        const auto r = change.change(atual, "Nova", "Nova");
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.wrongCurrent);
        EXPECT_EQ(r.message, QString::fromUtf8("Senha atual incorreta! Digite novamente."));
    }
    EXPECT_EQ(stored("senha"), before);
    // Guessing it is slowed down like a login: the fourth wrong try in a row must wait.
    const auto waiting = change.change("outra", "Nova", "Nova");
    // The three wrong current passwords above plus this one make four in a row, so this try is
    // throttled; it still reports wrongCurrent, but with the waiting message.
    EXPECT_TRUE(waiting.wrongCurrent);
    EXPECT_TRUE(waiting.message.startsWith("Muitas tentativas")) << waiting.message.toStdString();
    // Clearing the failure counter and its time lets the correct change below run without the
    // wait.
    conn().execute("UPDATE us SET falhas_login = 0, dt_falha_login = NULL");

    // Longer than the 10 characters of the old column, mixed case.
    const QString nova = "Nova-Senha-Bem-Longa-2024";
    ASSERT_TRUE(change.change("antiga", nova, nova).ok);
    const QString hash = stored("senha");
    // The column now holds a hash form, and the new text appears nowhere in it.
    EXPECT_TRUE(crypto::PasswordHash::isHashed(hash));
    EXPECT_FALSE(hash.contains(nova));

    Login login(*ctx);
    // The upper-cased password is rejected, so the stored hash keeps the case of what was typed.
    EXPECT_EQ(login.verificar("ANA", nova.toUpper()).outcome, Login::Outcome::WrongPassword);
    Login again(*ctx);
    EXPECT_EQ(again.verificar("ANA", nova).outcome, Login::Outcome::Ok);
    // The old password no longer opens the account.
    EXPECT_EQ(again.verificar("ANA", "antiga").outcome, Login::Outcome::WrongPassword);
}

TEST_P(AccountToolsTest, ProfileSealsTheSmtpPasswordAndNeverReadsItBack) {
    addUser("ANA", "pw");
    addUser("BETO", "pw");
    auto ctx = as("ANA");
    UserProfile profile(*ctx);
    // A user with nothing saved has no SMTP password on record.
    UserProfileData d = profile.load();
    EXPECT_FALSE(d.hasSenhaEmail);
    d.email = "Ana.Silva@Editora.COM.br";
    d.nomeEmail = "Ana Silva";
    d.cargoEmail = "Vendas";
    d.telEmail = "(11) 5555-0000";
    d.servSmtp = "smtp.editora.com.br";
    d.portaSmtp = 587;
    d.ssl = true;
    d.userId = "ana";
    d.senhaEmail = "smtp-Secreta";
    ASSERT_TRUE(profile.save(d).ok);

    // The SMTP password is stored sealed behind an enc1: prefix and never as plain text.
    EXPECT_TRUE(stored("senhaemail").startsWith("enc1:"));
    EXPECT_FALSE(stored("senhaemail").contains("smtp-Secreta"));
    // load() reports that a password exists but leaves senhaEmail empty; only smtpPassword() gives
    // back the decrypted text.
    UserProfileData back = profile.load();
    EXPECT_EQ(back.email, "ana.silva@editora.com.br");
    EXPECT_EQ(back.portaSmtp, 587);
    EXPECT_TRUE(back.ssl);
    EXPECT_TRUE(back.hasSenhaEmail);
    EXPECT_TRUE(back.senhaEmail.isEmpty());
    EXPECT_EQ(profile.smtpPassword("ANA"), "smtp-Secreta");

    // Saving again without typing a password keeps the stored one; other users are untouched.
    back.cargoEmail = "Diretoria";
    // back.senhaEmail is empty here, so this save must keep the stored password rather than clear
    // it.
    ASSERT_TRUE(profile.save(back).ok);
    EXPECT_EQ(profile.smtpPassword("ANA"), "smtp-Secreta");
    EXPECT_EQ(stored("cargo_email"), "Diretoria");
    // BETO's row stays empty, so a save writes only the session user's row.
    EXPECT_TRUE(stored("email", "BETO").isEmpty());
}

TEST_P(AccountToolsTest, ProfileRefusesOverlongFieldsWithoutWriting) {
    addUser("ANA", "pw");
    auto ctx = as("ANA");
    UserProfile profile(*ctx);
    UserProfileData d = profile.load();
    // 21 characters, one past the 20 that Tel accepts.
    d.telEmail = QString(21, '9');
    const auto r = profile.save(d);
    EXPECT_FALSE(r.ok);
    // The refusal names the database column, not the label on the form.
    EXPECT_EQ(r.field, "tel_email");
    EXPECT_EQ(r.message, "O campo Tel aceita no máximo 20 caracteres.");
    d.telEmail.clear();
    // A port of 70000 is out of range and is refused on the portasmtp column.
    d.portaSmtp = 70000;
    EXPECT_EQ(profile.save(d).field, "portasmtp");
    // Neither refused save wrote anything to the row.
    EXPECT_TRUE(stored("tel_email").isEmpty());
}

ZC_DB_TEST_SUITE(AccountToolsTest);
