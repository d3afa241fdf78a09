/*
 * These tests cover the user register on a database fixture. They check that a save validates
 * name, branch and password in a fixed order, that passwords are stored hashed, that copying a
 * user carries only rights, that group boxes expand to their member columns, and that the support
 * account and removal guards behave as described. Each test builds its own Users on a fresh
 * context, after seeding rows through the fixture's addUser and conn().
 */
#include "ShellFixture.h"
#include "shell/Login.h"
#include "shell/MenuModel.h"
#include "shell/Users.h"

#include <gtest/gtest.h>

using namespace zc;
using shell::Users;
using shell::UserSaveInput;

namespace {
// All tests of this suite share one helper, which builds an input that passes every check on its
// own. Each case then spoils exactly one field.
class UsersTest : public test::ShellDbTest {
protected:
    // The result is a new user in branch "01" whose confirmation equals the password and who holds
    // the "usuario" right. A valid input therefore needs only a name and a non-blank password.
    UserSaveInput input(const QString& nome, const QString& senha) {
        UserSaveInput in;
        in.isNew = true;
        in.nome = nome;
        in.filial = "01";
        in.senha = senha;
        in.confirmacao = senha;
        in.rights.set("usuario", true);
        return in;
    }
};
}  // namespace

TEST_P(UsersTest, SaveChecksNameBranchAndPasswordInThatOrder) {
    auto ctx = context();
    Users users(*ctx);
    struct Case { const char* nome; const char* filial; const char* senha; const char* conf; const char* message; const char* field; };
    // The rows run in the order the checks apply, and each row leaves every earlier field valid so
    // that only the intended check can fire. The "Abc"/"abc" row shows that the confirmation is
    // compared case-sensitively. NOMEMUITOLONGO has 14 characters, four over the limit.
    const Case cases[] = {
        {"  ", "", "", "", "O Nome do usuário deve ser preenchido", "nome"},
        {"MARIA", " ", "", "", "A filial deve ser selecionada", "filial"},
        {"MARIA", "01", " ", " ", "A senha deve ser incluída", "senha"},
        {"MARIA", "01", "Abc", "abc", "A senha e a confirmação são diferentes", "senha"},
        {"NOMEMUITOLONGO", "01", "x", "x", "O Nome do usuário deve ter no máximo 10 caracteres", "nome"},
    };
    // SCOPED_TRACE labels any failure with the expected message, so a failing row can be told
    // apart inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Only the name and password come from the row. The branch and confirmation are
        // overwritten next, because the helper always fills them with valid values.
        UserSaveInput in = input(c.nome, c.senha);
        in.filial = c.filial;
        in.confirmacao = c.conf;
        const auto r = users.save(in);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.field, c.field);
    }
    EXPECT_TRUE(users.list().isEmpty());  // nothing written by a refused save
}

TEST_P(UsersTest, PasswordIsStoredHashedAndKeptWhenAnAlterationLeavesItEmpty) {
    auto ctx = context();
    Users users(*ctx);
    // The lower-case name comes back upper-cased in vUSAlterado. The later queries and the
    // duplicate check therefore use "MARIA".
    ASSERT_TRUE(users.save(input("maria", "Senha Longa e Mista 123")).ok);
    EXPECT_EQ(users.vUSAlterado, "MARIA");
    // The stored value is not compared with the plain text. It only has to verify against it
    // through PasswordHash.
    const QString stored = conn().scalar("SELECT senha FROM us WHERE nome = 'MARIA'").toString();
    EXPECT_TRUE(crypto::PasswordHash::verify("Senha Longa e Mista 123", stored));

    // An alteration that sends an empty password and confirmation must still pass validation. It
    // must also leave the hashed column untouched, which the equality with `stored` below proves.
    UserSaveInput alter = input("MARIA", "");
    alter.isNew = false;
    alter.rights.set("vcli", true);
    ASSERT_TRUE(users.save(alter).ok);
    EXPECT_EQ(conn().scalar("SELECT senha FROM us WHERE nome = 'MARIA'").toString(), stored);
    EXPECT_TRUE(users.load("MARIA")->rights.has("vcli"));
    EXPECT_FALSE(users.save(input("MARIA", "x")).ok);  // a second MARIA
}

TEST_P(UsersTest, CopyTakesRightsButNotNameBranchPasswordOrProfile) {
    // The source user is in branch "02" and holds "admin" among its rights. The copy must not
    // inherit the branch, and it must keep every listed right.
    addUser("FONTE", "pw", {"vcli", "cadcli", "admin", "usuario"}, "02");
    // The e-mail fields are set directly on the source so the test can check afterwards that
    // saving the copy does not carry them over.
    conn().execute("UPDATE us SET email = 'fonte@x.com', senhaemail = 'enc1:zz' WHERE nome = 'FONTE'");
    auto ctx = context();
    Users users(*ctx);
    const auto copy = users.copyOf("FONTE");
    EXPECT_TRUE(copy.nome.isEmpty());
    EXPECT_EQ(copy.filial, "01");  // the current branch, not the source's
    EXPECT_TRUE(copy.rights.has("vcli") && copy.rights.has("cadcli") && copy.rights.has("admin"));
    EXPECT_FALSE(copy.rights.has("pesq"));
    // The new user is saved with the copied rights. This proves the copy is usable as save input
    // and that only the rights travel.
    UserSaveInput in = input("NOVO", "pw2");
    in.rights = copy.rights;
    ASSERT_TRUE(users.save(in).ok);
    EXPECT_TRUE(conn().scalar("SELECT email FROM us WHERE nome = 'NOVO'").isNull());
    EXPECT_TRUE(conn().scalar("SELECT senhaemail FROM us WHERE nome = 'NOVO'").isNull());
}

TEST_P(UsersTest, GroupBoxesSetTheirMembersIncludingSwitchedOnes) {
    shell::SystemSwitches sw;
    // The lookup is case-insensitive, since both "cadastros" and "CADASTROS" resolve. The "serie"
    // member is present only once sw.obs is "5".
    EXPECT_FALSE(shell::groupMembers("cadastros", sw).contains("serie"));
    sw.obs = "5";
    EXPECT_TRUE(shell::groupMembers("CADASTROS", sw).contains("serie"));
    EXPECT_TRUE(shell::groupMembers("vendas", sw).contains("remef"));  // a column without a box of its own
    // Every member is a column the register writes.
    for (const auto& tab : shell::rightsTabs())
        for (const auto& box : tab.boxes)
            for (const QString& m : shell::groupMembers(box.column, sw)) EXPECT_TRUE(shell::rightColumns().contains(m)) << m.toStdString();
}

// The support account is a name setting with the usual default; it is listed, can be altered and
// deleted, and gets nothing its rights do not give.
TEST_P(UsersTest, SupportAccountIsAnOrdinaryUser) {
    // With no base row changed, supportUserName returns its default name.
    auto ctx = context();
    EXPECT_EQ(shell::supportUserName(conn()), "DASKER");
    EXPECT_TRUE(Users(*ctx).list().isEmpty());  // no account ships with the program
    // setObs("") runs before the support name setting is changed, and the name is then read back
    // as the new value.
    setObs("");
    conn().execute("UPDATE base SET ususuporte = 'SUPORTE'");
    EXPECT_EQ(shell::supportUserName(conn()), "SUPORTE");

    // CHEFE holds "usuario", so it can maintain users. SUPORTE is given only the fixture's default
    // rights.
    addUser("CHEFE", "pw", {"usuario", "admin"});
    addUser("SUPORTE", "pw");
    ctx->session().vUsuario = "CHEFE";
    Users users(*ctx);
    EXPECT_TRUE(users.list().contains("SUPORTE"));
    ASSERT_TRUE(users.load("SUPORTE").has_value());
    // The menu is built from SUPORTE's own rights. None of the three support entries may appear
    // just because of the account name.
    const auto menu = shell::buildMenu(shell::Login::menuContext(*ctx, "SUPORTE", false), shell::MenuKind::Ribbon);
    for (const char* support : {"aUtil_Sup_AtSchemas", "aUtil_SQLDasker", "aUtil_Sup_DownSat"}) EXPECT_FALSE(menu.keys().contains(support)) << support;
    EXPECT_TRUE(users.remove("SUPORTE").ok);
}

TEST_P(UsersTest, NobodyRemovesThemselvesOrTheLastUserKeeper) {
    addUser("CHEFE", "pw", {"usuario", "admin"});
    addUser("ANA", "pw");
    auto ctx = context();
    ctx->session().vUsuario = "ANA";
    Users users(*ctx);
    // ANA is the connected user, so removing herself is refused with this exact message.
    EXPECT_EQ(users.remove("ANA").message, "Não é possível excluir o usuário conectado.");
    EXPECT_FALSE(users.remove("CHEFE").ok);  // the only one who can maintain users
    // isNew is left at its default here. The alteration drops "usuario" from the only holder of
    // that right, and the save is refused.
    UserSaveInput in;
    in.nome = "CHEFE";
    in.filial = "01";
    in.rights.set("admin", true);  // would lose "usuario"
    EXPECT_FALSE(users.save(in).ok);
    // After the refusals above, both users are still listed, in name order.
    EXPECT_EQ(users.list(), QStringList({"ANA", "CHEFE"}));
}

ZC_DB_TEST_SUITE(UsersTest);
