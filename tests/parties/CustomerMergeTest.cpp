// "Cliente Duplicado" as a user drives it: two codes, OK, the question, and the database afterwards.
#include "PartiesFixture.h"
#include "parties/CustomerMerge.h"
#include "parties/forms/FrmClDupl.h"
#include "platform/db/Query.h"

#include <QLabel>
#include <QPushButton>

using namespace zc;
using namespace zc::parties;

// Fixture for the duplicate-customer form: customers() seeds the code to remove and the code to
// keep, and count() reads one integer from a query.
class CustomerMergeTest : public PartiesDbTest {
protected:
    void customers() {
        // 000100 is the code to remove. It holds the data the kept customer lacks: an e-mail, a
        // limit of 500 and the spc flag.
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, email, limite, cidade, spc) "
                       "VALUES ('000100', 'C', 'JOAO DA SILVA', 'joao@exemplo.com.br', 500, 'NITEROI', 1)");
        // 000200 is the code to keep. Its blank e-mail (spaces only), zero limit and cleared flag
        // are the values the merge must fill, while its name and city must survive.
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, email, limite, cidade, spc) "
                       "VALUES ('000200', 'C', 'JOAO SILVA', '  ', 0, 'RIO DE JANEIRO', 0)");
    }
    int count(const QString& sql) { return value(sql).toInt(); }
};

TEST_P(CustomerMergeTest, MovesEveryReferenceTakesOverMissingDataAndDeletesTheDuplicate) {
    customers();
    // Each row points at 000100 through a different table or column. The supplier document (tipo
    // F) and the supplier order (op P) must still point at 000100 after the merge.
    const char* rows[] = {
        "INSERT INTO ctr (nped, op, tipo, cliforn) VALUES (1, '2', 'C', '000100')",
        "INSERT INTO ctr (nped, op, tipo, cliforn) VALUES (2, '2', 'F', '000100')",   // not a customer document
        "INSERT INTO ctr (nped, op, tipo, cliforn, cgr) VALUES (3, 'E', 'C', '000001', '000100')",
        "INSERT INTO ctrped (nped, op, cliforn) VALUES (10, 'R', '000100')",
        "INSERT INTO ctrped (nped, op, cliforn) VALUES (11, 'P', '000100')",           // supplier order
        "INSERT INTO movfin (tipo, cliforn, nped) VALUES ('C', '000100', 1)",
        "INSERT INTO caixa (cliforn, nped) VALUES ('000100', 1)",
        "INSERT INTO credcl (nreg, cliforn) VALUES (1, '000100')",
        "INSERT INTO contatos (tipo, codigo, nome) VALUES ('C', '000100', 'MARIA')",
        "INSERT INTO alunos (nreg, codigo, nome) VALUES (1, '000100', 'PEDRINHO')",
        "INSERT INTO obs_cli (dtcad, cliente, obs) VALUES ('2026-01-02 10:00:00', '000100', 'ligou')",
        // Both have a discount for the same publisher: the kept customer's stays.
        "INSERT INTO cfdesc (cliforn, fornec, desccf) VALUES ('000100', 'ED0001', 10), ('000200', 'ED0001', 20)",
    };
    for (const char* sql : rows) conn().execute(QString::fromUtf8(sql));

    TFrmClDupl f(*ctx);
    f.show();
    QTest::keyClicks(f.EdtExcluir, "000100");
    EXPECT_EQ(f.LblExcluir->text(), "JOAO DA SILVA");
    QTest::keyClicks(f.EdtManter, "000200");
    EXPECT_EQ(f.LblManter->text(), "JOAO SILVA");
    // The first confirmation is answered No. Only the second click, answered Yes, performs the
    // merge.
    messages.answers = {false};
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE codigo = '000100'"), 1);   // "No" changes nothing

    messages.answers = {true};
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Operação efetuada com sucesso!");
    // A successful merge clears the code to remove, ready for the next pair.
    EXPECT_TRUE(f.EdtExcluir->text().isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE codigo = '000100'"), 0);
    EXPECT_EQ(value("SELECT cliforn FROM ctr WHERE nped = 1").toString(), "000200");
    EXPECT_EQ(value("SELECT cliforn FROM ctr WHERE nped = 2").toString(), "000100");
    // Order 3 belongs to another party and refers to 000100 only through cgr, which is moved as
    // well.
    EXPECT_EQ(value("SELECT cgr FROM ctr WHERE nped = 3").toString(), "000200");
    EXPECT_EQ(value("SELECT cliforn FROM ctrped WHERE nped = 10").toString(), "000200");
    EXPECT_EQ(value("SELECT cliforn FROM ctrped WHERE nped = 11").toString(), "000100");
    for (const char* sql : {"SELECT COUNT(*) FROM movfin WHERE cliforn = '000200'", "SELECT COUNT(*) FROM caixa WHERE cliforn = '000200'",
                            "SELECT COUNT(*) FROM credcl WHERE cliforn = '000200'", "SELECT COUNT(*) FROM contatos WHERE codigo = '000200'",
                            "SELECT COUNT(*) FROM alunos WHERE codigo = '000200'", "SELECT COUNT(*) FROM obs_cli WHERE cliente = '000200'"})
        EXPECT_EQ(count(QString::fromLatin1(sql)), 1) << sql;
    // After moving, the two discounts for ED0001 would collide. One row remains, and it carries
    // the kept customer's 20, not the removed customer's 10.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cfdesc"), 1);
    EXPECT_EQ(value("SELECT desccf FROM cfdesc WHERE cliforn = '000200'").toDouble(), 20.0);

    // Blank and zero values are taken over; what the kept customer has is never replaced.
    db::Query q(conn(), "SELECT * FROM cliforn WHERE codigo = '000200' AND tipo = 'C'");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.str("nome"), "JOAO SILVA");
    EXPECT_EQ(q.str("cidade"), "RIO DE JANEIRO");
    // The kept e-mail held only spaces, so it counts as blank and takes the removed customer's
    // address.
    EXPECT_EQ(q.str("email"), "joao@exemplo.com.br");
    // Zero counts as missing: the limit 0 becomes 500, and the cleared spc flag becomes set.
    EXPECT_EQ(q.money("limite"), Money::fromUnits(500));
    EXPECT_TRUE(q.flag("spc"));
    // The log entry pairs the removed code with the kept one, giving 000100>000200.
    EXPECT_EQ(value("SELECT cliforn || '>' || nbook FROM logus WHERE op = 'JuntarCL'").toString(), "000100>000200");
}

TEST_P(CustomerMergeTest, RefusalsChangeNothing) {
    customers();
    TFrmClDupl f(*ctx);
    f.show();
    struct Case {
        const char *e, *m, *message;
    };
    // Two empty codes are equal, so the same-code check answers before the filled-fields check. A
    // Yes is queued for every case, yet each one must end on its refusal message.
    const Case cases[] = {
        {"", "", "Os clientes selecionados possuem o mesmo código"},
        {"000100", "000100", "Os clientes selecionados possuem o mesmo código"},
        {"000100", "", "Preencha os dois campos para continuar."},
        {"000100", "999999", "Cliente não encontrado: 999999"},
    };
    for (const Case& c : cases) {
        f.EdtExcluir->setText(QString::fromLatin1(c.e));
        f.EdtManter->setText(QString::fromLatin1(c.m));
        messages.clear();
        messages.answers = {true};
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8(c.message)) << c.e << "/" << c.m;
    }
    // After all the refusals, both customers still exist.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE codigo IN ('000100', '000200')"), 2);

    // A failing statement rolls the whole merge back.
    conn().execute("INSERT INTO ctr (nped, op, tipo, cliforn) VALUES (1, '2', 'C', '000100')");
    // Dropping credcl makes one of the merge's statements fail. The checks below show that neither
    // the ctr update nor the deletion of 000100 survives.
    conn().execute("DROP TABLE credcl");
    f.EdtExcluir->setText("000100");
    f.EdtManter->setText("000200");
    messages.answers = {true};
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Não foi possível excluir o código. Verifique");
    EXPECT_EQ(value("SELECT cliforn FROM ctr WHERE nped = 1").toString(), "000100");
    EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE codigo = '000100'"), 1);
}

TEST_P(CustomerMergeTest, RenumberingOfNinetyNineCodesIsForTheSupportRole) {
    // The highest code not starting with 99 is 100250. So 990001, 990002 and 990003 are expected
    // to become 100251, 100252 and 100253 in that order, and their references in ctr and obs_cli
    // follow them.
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('100250', 'C', 'A'), ('990001', 'C', 'B'), "
                   "('990002', 'C', 'C'), ('990003', 'C', 'D')");
    conn().execute("INSERT INTO ctr (nped, op, tipo, cliforn) VALUES (1, '2', 'C', '990002')");
    conn().execute("INSERT INTO obs_cli (dtcad, cliente, obs) VALUES ('2026-01-02 10:00:00', '990003', 'x')");
    {
        TFrmClDupl f(*ctx);
        // Without the role flags the renumbering button stays hidden. This form is destroyed at
        // the end of the block, before the flags change.
        EXPECT_FALSE(f.BtnTroca->isVisibleTo(&f));
    }
    // Setting sql_ and admin on this user row is what makes the second form show the button.
    conn().execute("UPDATE us SET sql_ = 1, admin = 1 WHERE nome = 'MARIA'");
    TFrmClDupl f(*ctx);
    f.show();
    ASSERT_TRUE(f.BtnTroca->isVisible());
    messages.answers = {true};
    QTest::mouseClick(f.BtnTroca, Qt::LeftButton);
    // The first message is the confirmation with the number of codes to change, and the last one
    // reports completion.
    EXPECT_EQ(messages.shown.front().text, "Você irá trocar 3 códigos");
    EXPECT_EQ(messages.lastText(), "Códigos trocados");
    EXPECT_EQ(f.LblQtde->text(), "Proc: 3/3");
    EXPECT_EQ(value("SELECT nome FROM cliforn WHERE codigo = '100251'").toString(), "B");
    EXPECT_EQ(value("SELECT cliforn FROM ctr WHERE nped = 1").toString(), "100252");
    EXPECT_EQ(value("SELECT cliente FROM obs_cli").toString(), "100253");
    EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE codigo LIKE '99%'"), 0);

    // A highest code that is not a number stops before any change.
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('1A0001', 'C', 'E'), ('990009', 'C', 'F')");
    messages.answers = {true};
    QTest::mouseClick(f.BtnTroca, Qt::LeftButton);
    EXPECT_TRUE(messages.lastText().contains("não é numérico")) << messages.lastText().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE codigo = '990009'"), 1);
}

ZC_DB_TEST_SUITE(CustomerMergeTest);
