/*
 * Exercises shell::Login against a database fixture. verificar checks a name and password, counts
 * failures on the user's row in us and makes later tries wait. concluir then opens the session for
 * the verified user and a branch. A controllable clock lets the tests step time instead of
 * sleeping. The last two tests run several connections from threads to check that failure counting
 * holds when tries come at once.
 */
#include "ShellFixture.h"
#include "platform/db/Query.h"
#include "shell/Login.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace zc;
using shell::Login;

namespace {
class LoginTest : public test::ShellDbTest {
protected:
    // Fixed start time that tests move forward with addSecs to let waits run out.
    QDateTime now = QDateTime(QDate(2024, 5, 10), QTime(9, 0, 0));
    Login::Clock clock() {
        // The lambda reads now on each call, so moving now after a Login is built still changes
        // what that Login sees.
        return [this] { return now; };
    }
};
}  // namespace

TEST(LoginDelay, GrowsAfterRepeatedFailuresAndIsCapped) {
    // No wait up to two failures, then 5 seconds at three, doubling with each further failure (5,
    // 10, 20, … 160) until it is capped at 300 from nine failures on.
    const int expected[] = {0, 0, 0, 5, 10, 20, 40, 80, 160, 300, 300};
    for (int failures = 0; failures <= 10; ++failures) EXPECT_EQ(Login::delaySeconds(failures), expected[failures]) << failures;
}

TEST_P(LoginTest, WrongPasswordIsRefusedAndFurtherTriesWaitEvenAcrossRestarts) {
    addBranch("01", "Matriz");
    addUser("ANA", "Segredo#1");
    auto ctx = context();
    {
        Login login(*ctx, clock());
        for (int i = 0; i < 3; ++i) {
            const auto r = login.verificar("ANA", "errada");
            EXPECT_EQ(r.outcome, Login::Outcome::WrongPassword);
            EXPECT_EQ(r.message, "Senha incorreta! Digite novamente.");
        }
        // Third failure: even the right password waits now, and is not checked.
        auto r = login.verificar("ANA", "Segredo#1");
        EXPECT_EQ(r.outcome, Login::Outcome::Throttled);
        // Three failures give delaySeconds(3) = 5 seconds.
        EXPECT_EQ(r.waitSeconds, 5);
        EXPECT_FALSE(login.authenticated());
    }
    // A new program start (new connection, new service) still waits: the count lives on the user's row.
    ctx.reset();
    auto restarted = context();
    Login again(*restarted, clock());
    now = now.addSecs(3);
    // Three seconds into the 5-second wait, 2 remain. Two more seconds end it, the right password
    // then succeeds and falhas_login goes back to 0.
    EXPECT_EQ(again.verificar("ANA", "Segredo#1").waitSeconds, 2);
    now = now.addSecs(2);
    EXPECT_EQ(again.verificar("ANA", "Segredo#1").outcome, Login::Outcome::Ok);
    EXPECT_EQ(conn().scalar("SELECT falhas_login FROM us WHERE nome = 'ANA'").toInt(), 0);
}

TEST_P(LoginTest, UnknownNamesAreRefusedAndThrottledToo) {
    auto ctx = context();
    Login login(*ctx, clock());
    // Misses on unknown names are counted as well. After three of them even a different unknown
    // name is throttled, so this wait is not kept on any us row.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(login.verificar("NINGUEM", "x").message, "Usuário não encontrado");
    EXPECT_EQ(login.verificar("OUTRO", "x").outcome, Login::Outcome::Throttled);
}

TEST_P(LoginTest, PasswordsAreCaseSensitiveAndNotCutAtTenCharacters) {
    addBranch("01", "Matriz");
    addUser("BETO", "Uma Senha Bem Mais Longa");
    auto ctx = context();
    struct Case { const char* typed; bool ok; };
    const Case cases[] = {{"uma senha bem mais longa", false}, {"UMA SENHA BEM MAIS LONGA", false}, {"Uma Senha ", false},
                          {"Uma Senha Bem Mais Longa", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Ten minutes between cases is far past the 5-second wait that three earlier wrong tries
        // can leave.
        now = now.addSecs(600);  // out of any wait
        Login login(*ctx, clock());
        // Only the exact text passes. Changing the case fails, and so does "Uma Senha ", the first
        // ten characters.
        EXPECT_EQ(login.verificar("BETO", c.typed).outcome == Login::Outcome::Ok, c.ok);
    }
    // User names are exact: a lower-case name is another (unknown) user.
    Login login(*ctx, clock());
    EXPECT_EQ(login.verificar("beto", "Uma Senha Bem Mais Longa").outcome, Login::Outcome::UnknownUser);
}

TEST_P(LoginTest, OldPlainRowIsRehashedAtItsFirstGoodLogin) {
    addBranch("01", "Matriz");
    // Writes the password as plain text straight into the row, bypassing addUser, so verificar
    // meets the unhashed form.
    conn().execute("INSERT INTO us (nome, senha, filial) VALUES ('CAIO', 'SEGREDO', '01')");
    auto ctx = context();
    Login wrong(*ctx, clock());
    EXPECT_EQ(wrong.verificar("CAIO", "OUTRA").outcome, Login::Outcome::WrongPassword);
    EXPECT_EQ(conn().scalar("SELECT senha FROM us WHERE nome = 'CAIO'").toString(), "SEGREDO");  // refused: untouched

    now = now.addSecs(60);
    Login login(*ctx, clock());
    ASSERT_EQ(login.verificar("CAIO", "segredo").outcome, Login::Outcome::Ok);  // the old box typed upper case
    const QString stored = conn().scalar("SELECT senha FROM us WHERE nome = 'CAIO'").toString();
    // After the good login the stored value is a hash that verifies against the typed text, and
    // the old plain text no longer appears in it.
    EXPECT_TRUE(crypto::PasswordHash::isHashed(stored));
    EXPECT_TRUE(crypto::PasswordHash::verify("segredo", stored));
    EXPECT_FALSE(stored.contains("SEGREDO"));
}

TEST_P(LoginTest, AfterOnePasswordNoOtherUserCanBeSlippedIn) {
    // Puts "M" in the system row's obs, which the next test shows the branch choice needs.
    setObs("   M");
    addBranch("01", "Matriz");
    addBranch("02", "Loja Centro");
    addUser("ANA", "a-senha", {"acesso_multifilial"});
    addUser("CHEFE", "outra", {"admin", "usuario"});
    auto ctx = context();
    Login login(*ctx, clock());
    // concluir before any successful verificar throws logic_error.
    EXPECT_THROW(login.concluir("01"), std::logic_error);  // nothing verified yet

    // With the switch, the acesso_multifilial right and two branches, verificar stops at
    // ChooseBranch instead of Ok.
    ASSERT_EQ(login.verificar("ANA", "a-senha").outcome, Login::Outcome::ChooseBranch);
    EXPECT_EQ(login.homeBranch(), "01");
    ASSERT_EQ(login.filiais().size(), 2);
    // The branch step takes no name: whatever the name box says now, ANA logs in.
    const auto session = login.concluir("02");
    EXPECT_EQ(ctx->session().vUsuario, "ANA");
    EXPECT_EQ(session.menu.usuario, "ANA");
    // The session carries ANA's rights, not those of the admin CHEFE.
    EXPECT_FALSE(session.menu.rights.has("admin"));
    EXPECT_EQ(ctx->session().vFilial, "02");
    EXPECT_TRUE(ctx->session().bSenha);
}

TEST_P(LoginTest, BranchChoiceNeedsTheRightAndTheMultiBranchSwitch) {
    addBranch("01", "Matriz");
    addBranch("02", "Loja");
    addUser("ANA", "pw", {"acesso_multifilial"});
    conn().execute("UPDATE empresa SET instituicao = 'ESC001' WHERE filial = '01'");
    auto ctx = context();
    Login login(*ctx, clock());
    // Without "M" in the system row the user goes straight to the home branch.
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
    // Without the switch, asking for another branch throws runtime_error. concluir with no
    // argument still completes on the home branch.
    EXPECT_THROW(login.concluir("02"), std::runtime_error);
    login.concluir();
    EXPECT_EQ(ctx->session().vFilial, "01");
    // vInstituicao comes from the empresa row of the home branch.
    EXPECT_EQ(ctx->session().vInstituicao, "ESC001");
}

TEST_P(LoginTest, SessionReadsTheMachineRowOfTheBranch) {
    addBranch("01", "Matriz");
    addUser("ANA", "pw", {"vcli"});
    // concluir finds this cfg row for branch 01 and copies its menu settings into the session it
    // returns.
    conn().execute("INSERT INTO cfg (nrohd, filial, tipo_menu, estilo_menu, textobtn) VALUES ('4242', '01', 1, 2, 1)");
    auto ctx = context();
    Login login(*ctx, clock());
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
    const auto s = login.concluir();
    EXPECT_TRUE(s.hasCfgRow);
    EXPECT_EQ(s.tipoMenu, 1);
    EXPECT_EQ(s.estiloMenu, 2);
    EXPECT_TRUE(s.textoBtn);
    EXPECT_EQ(s.empresaNome, "Matriz");
    EXPECT_TRUE(s.menu.rights.has("vcli"));
}

namespace {
// Outcome counters shared by the threads of one group, so they are atomic.
struct RaceCount {
    std::atomic<int> wrong{0}, throttled{0}, ok{0}, errors{0};
};
}  // namespace

// Workstations guessing at once, each on its own connection: every password compared was counted on the
// row first, and a legitimate login running alongside never fails.
TEST_P(LoginTest, EveryCheckOfParallelGuessersIsCounted) {
    addBranch("01", "Matriz");
    addUser("ANA", "Segredo#1");
    addUser("BETO", "Outra#Senha");
    std::atomic<int> tick{0};
    const QDateTime base = now;
    // Each clock read, from any thread, is 600 seconds after the previous one, longer than the
    // 300-second cap on waits.
    auto raceClock = [&] { return base.addSecs(600 * ++tick); };
    RaceCount guesses, legit;
    // Each worker opens its own connection and builds a new Login per try. An outcome outside the
    // three expected ones, or an exception, counts as an error.
    auto worker = [&](const char* user, const char* password, int tries, RaceCount& out) {
        try {
            auto ctx = context();
            for (int i = 0; i < tries; ++i) {
                Login login(*ctx, raceClock);
                switch (login.verificar(user, password).outcome) {
                case Login::Outcome::WrongPassword: ++out.wrong; break;
                case Login::Outcome::Throttled: ++out.throttled; break;
                case Login::Outcome::Ok: ++out.ok; break;
                default: ++out.errors; break;
                }
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << user << ": " << e.what();
            ++out.errors;
        }
    };
    std::vector<std::thread> threads;
    // Three threads try a wrong password for ANA 40 times each, while one thread logs BETO in 30
    // times with his right password.
    for (int t = 0; t < 3; ++t) threads.emplace_back(worker, "ANA", "errada", 40, std::ref(guesses));
    threads.emplace_back(worker, "BETO", "Outra#Senha", 30, std::ref(legit));
    for (auto& t : threads) t.join();

    EXPECT_EQ(guesses.errors, 0);
    // Every guess ends either wrong or throttled. The count on ANA's row must equal the wrong
    // answers, so each password that was compared was also recorded.
    EXPECT_EQ(guesses.wrong + guesses.throttled, 120);
    EXPECT_GT(guesses.wrong, 0);
    EXPECT_EQ(conn().scalar("SELECT falhas_login FROM us WHERE nome = 'ANA'").toInt(), guesses.wrong.load());
    EXPECT_EQ(legit.errors, 0);
    // BETO's logins all succeed alongside the failures on ANA's row.
    EXPECT_EQ(legit.ok, 30);
}

// With the wait over, guessers racing for the next try get one check between them; the rest wait.
TEST_P(LoginTest, RacingGuessersShareOneTryPerWait) {
    addBranch("01", "Matriz");
    addUser("ANA", "Segredo#1");
    // ANA starts at 3 failures dated a day ago, so the 5-second wait is long over and one try is
    // due.
    conn().execute("UPDATE us SET falhas_login = 3, dt_falha_login = :d WHERE nome = 'ANA'", {{":d", now.addDays(-1)}});
    RaceCount guesses;
    auto worker = [&] {
        try {
            auto ctx = context();
            for (int i = 0; i < 25; ++i) {
                // This clock never advances. After the one allowed wrong try the count is 4, and
                // its 10-second wait never ends.
                Login login(*ctx, clock());
                const auto r = login.verificar("ANA", "errada");
                if (r.outcome == Login::Outcome::WrongPassword) ++guesses.wrong;
                else if (r.outcome == Login::Outcome::Throttled) ++guesses.throttled;
                else ++guesses.errors;
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            ++guesses.errors;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(worker);
    for (auto& t : threads) t.join();
    EXPECT_EQ(guesses.errors, 0);
    // Of 100 tries over four threads exactly one is checked, the other 99 are throttled, and the
    // row ends at 4.
    EXPECT_EQ(guesses.wrong, 1);
    EXPECT_EQ(guesses.throttled, 99);
    EXPECT_EQ(conn().scalar("SELECT falhas_login FROM us WHERE nome = 'ANA'").toInt(), 4);
}

// Instantiates the parameterised LoginTest cases through the fixture's macro.
ZC_DB_TEST_SUITE(LoginTest);
