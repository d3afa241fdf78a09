// "Zera Congresso/Evento": the support password, the stock written off to zero and the purge.
#include "EventsFixture.h"

#include "events/forms/FrmZeraCgr.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using namespace zc;

// Fixture for the purge: stock in two branches, orders of zero or NULL value, and orc and ctrped
// rows in their different states.
class EventCloseTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Branch 001 gets positive, negative and zero stock; the row of branch 002 must come
        // through untouched.
        exec("INSERT INTO estoque (nbook, filial, disp) VALUES ('000011', '001', 4), ('000012', '001', -2), "
             "('000013', '001', 0), ('000011', '002', 7)");
        // One order of value 0 and one of NULL value, in different branches: both must be purged
        // with their lines.
        exec("INSERT INTO ctr (nped, op, cliforn, filial, vlped) VALUES (300, '2', '000001', '002', 0), (301, '4', '000001', '001', NULL)");
        exec("INSERT INTO movcli (nped, nbook, qtde) VALUES (300, '000011', 1), (301, '000011', 1)");
        // Of the three orc and three ctrped rows, two of each are expected to be marked after the
        // purge.
        exec("INSERT INTO orc (nped, baixa, env) VALUES (1, 'R', 1), (2, NULL, 0), (3, NULL, 1)");
        exec("INSERT INTO ctrped (nped, env) VALUES (1, 'P'), (2, NULL), (3, 'E')");
    }
    // The form is returned as a unique_ptr so it outlives the call. checkPassword is replaced by
    // an exact comparison, so the test does not depend on the real support password.
    std::unique_ptr<events::TFrmZeraCgr> form() {
        auto f = std::make_unique<events::TFrmZeraCgr>(*ctx);
        f->checkPassword = [](const QString& typed) { return typed == QStringLiteral("segredo"); };
        f->show();
        return f;
    }
};

TEST_P(EventCloseTest, ZeraEventoWritesTheStockOffAndPurges) {
    auto f = form();
    // Wrong passwords (a trailing blank, capitals) change nothing and keep the button.
    for (const char* typed : {"segredo ", "SEGREDO"}) {
        messages.clear();
        type(f->Senha, QString::fromLatin1(typed));
        QTest::mouseClick(f->BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Digite a senha para continuar."));
        EXPECT_TRUE(f->BtnOK->isEnabled());
    }
    // Declining the question changes nothing either.
    messages.answers = {false};
    type(f->Senha, QStringLiteral("segredo"));
    QTest::mouseClick(f->BtnOK, Qt::LeftButton);
    EXPECT_EQ(count("SELECT disp FROM estoque WHERE nbook = '000011' AND filial = '001'"), 4);

    messages.clear();
    // This run completes: LblOK is shown and BtnOK is disabled, so the purge cannot run twice from
    // the same form.
    QTest::mouseClick(f->BtnOK, Qt::LeftButton);
    EXPECT_FALSE(f->LblOK->isHidden());
    EXPECT_FALSE(f->BtnOK->isEnabled());
    // The write-off document is found by its obs text.
    zc::db::Query doc(conn(), "SELECT nped, op, cliforn, tipo, es, obs, vlped, usuario FROM ctr WHERE obs = 'Zera Congresso'");
    doc.exec();
    ASSERT_TRUE(doc.next());
    EXPECT_EQ(doc.str("op"), "C");
    EXPECT_EQ(doc.str("cliforn"), "001");
    EXPECT_EQ(doc.str("tipo"), "X");
    // 4 x 30 for 000011 plus -2 x 20 for 000012 gives 80. The zero stock of 000013 adds nothing
    // and gets no line, hence the two lines checked below.
    EXPECT_DOUBLE_EQ(doc.toDouble("vlped"), 4 * 30.0 - 2 * 20.0);
    const int nped = doc.toInt("nped");
    // Negative stock is written off as a negative quantity.
    EXPECT_EQ(count("SELECT qtde FROM movfil WHERE nped = :n AND nbook = '000012'", {{":n", nped}}), -2);
    EXPECT_EQ(value("SELECT shortn FROM movfil WHERE nped = :n AND nbook = '000011'", {{":n", nped}}).toString(), "ALFA");
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfil WHERE nped = :n", {{":n", nped}}), 2);
    // Only branch 001 is brought to zero; the 7 in branch 002 stays.
    EXPECT_EQ(count("SELECT COUNT(*) FROM estoque WHERE filial = '001' AND disp <> 0"), 0);
    EXPECT_EQ(count("SELECT disp FROM estoque WHERE filial = '002'"), 7);
    // Orders of no value go, in every branch, with their lines.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr WHERE nped IN (300, 301)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movcli WHERE nped IN (300, 301)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM orc WHERE baixa = 'C'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrped WHERE env = 'F'"), 2);
}

TEST_P(EventCloseTest, ZeraTudoKeepsTheHighestNumbersAndTheCustomers) {
    auto f = form();
    // The second tab selects the full purge, which has its own password field.
    f->PC->setCurrentWidget(f->TabZeraTudo);
    type(f->SenhaTudo, QStringLiteral("segredo"));
    // Inserted after the password is typed and before the click; ZZ0001 is expected to be the only
    // book left.
    exec("INSERT INTO livros (nbook, title) VALUES ('ZZ0001', 'FICA')");
    QTest::mouseClick(f->BtnOK, Qt::LeftButton);
    EXPECT_FALSE(f->LblOK->isHidden());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr"), 1);
    // Only the highest-numbered order survives, 301 of the fixture's orders.
    EXPECT_EQ(count("SELECT nped FROM ctr"), 301);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrped"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM orc"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movcli"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM estoque"), 0);
    EXPECT_EQ(value("SELECT nbook FROM livros").toString(), "ZZ0001");
    // The event customer is kept, and base.obs is expected to read "50S" afterwards.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE codigo = 'EV0001'"), 1);
    EXPECT_EQ(value("SELECT obs FROM base").toString(), "50S");
}
ZC_DB_TEST_SUITE(EventCloseTest);
