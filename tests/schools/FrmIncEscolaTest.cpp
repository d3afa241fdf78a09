// Web orders from school lists without school or student: which are listed, and the assignment
// written on every header of the same web order and customer.
#include "SaveFixture.h"

#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "schools/forms/FrmIncEscola.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace zc;
using namespace zc::schools;

namespace {

class FrmIncEscolaTest : public zc::test::SaveTest {
protected:
    // Student nreg 4 belongs to customer 000100 at ESC001 in "1 ANO". List 1 of ESC001 holds
    // 000011, so a web quote whose first item is 000011 counts as coming from a school list.
    void SetUp() override {
        SaveTest::SetUp();
        ctx().session().vFilial = "01";
        conn().execute("INSERT INTO cliforn (codigo, tipo, tipo_cli, nome) VALUES ('ESC001', 'C', 'I', 'Colégio Alfa')");
        conn().execute("INSERT INTO alunos (nreg, codigo, nome, escola, serie) VALUES (4, '000100', 'Bia', 'ESC001', '1 ANO')");
        conn().execute("INSERT INTO ctrlista (nped, cliforn, serie) VALUES (1, 'ESC001', '1 ANO')");
        conn().execute("INSERT INTO lista (nped, nbook, qtde, prlista, prunit) VALUES (1, '000011', 1, 50, 50)");
    }
    // A web quote of the customer 000100 with its items in order.
    void addQuote(int nped, int nsite, const QStringList& items, const QVariant& inst = {}, const QVariant& aluno = {}) {
        // Every quote is dated today, in branch '01', with seller 'SITE'. The school and the
        // student stay null unless they are given.
        conn().execute("INSERT INTO ctrped (nped, cliforn, dtped, nsite, filial, vendedor, vlped, instituicao, aluno) "
                       "VALUES (:n, '000100', :d, :s, '01', 'SITE', 80, :i, :a)",
                       {{":n", nped}, {":d", QDate::currentDate()}, {":s", nsite}, {":i", inst}, {":a", aluno}});
        for (const QString& b : items)
            conn().execute("INSERT INTO orc (nped, nbook, qtde, prunit) VALUES (:n, :b, 1, 40)", {{":n", nped}, {":b", b}});
    }
};

TEST_P(FrmIncEscolaTest, ListsOrdersWhoseFirstItemIsOnAListAndAssignsSchoolAndStudent) {
    addQuote(10, 500, {"000011", "000012"});
    addQuote(11, 501, {"000012", "000011"});                  // first item on no list
    addQuote(12, 502, {"000011"}, "ESC001", 4);               // complete already
    // A school code of "000000" counts as missing, so quote 13 is listed together with quote 10.
    // That makes the count 2 below.
    addQuote(13, 503, {"000011"}, "000000", 4);               // school missing
    // Header 90 shares web order 500 and customer 000100 with quote 10, so it gets the same
    // assignment. Header 91 has the same web order but another customer, so it is left alone.
    conn().execute("INSERT INTO ctr (nped, cliforn, nsite, op) VALUES (90, '000100', 500, '2')");
    conn().execute("INSERT INTO ctr (nped, cliforn, nsite, op) VALUES (91, '000200', 500, '2')");   // another customer
    core::MessageCapture msgs;
    TFrmInc_Escola f(ctx());
    f.show();
    EXPECT_EQ(f.LblQtde->text(), "Qtde: 2");
    ASSERT_EQ(f.Grid->currentRecord().value("nped").toInt(), 10);

    QTest::mouseClick(f.BtnAlterar, Qt::LeftButton);
    ASSERT_TRUE(f.onRecordPage());
    EXPECT_EQ(f.GrdItens->rows().rowCount(), 2);
    // Picking a student before a school is refused with kMsgSelecioneEscola.
    QTest::mouseClick(f.BtnAluno, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), kMsgSelecioneEscola);
    f.EdtEscola->setCode("ESC001");
    // Typing the student's nreg fills the label with the name and the series.
    QTest::keyClicks(f.EdtAluno, "4");
    EXPECT_EQ(f.LblAluno->text(), "Bia / 1 ANO");
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_FALSE(f.onRecordPage());
    // Quote 10 now has both school and student, so it drops out of the list and only quote 13
    // remains.
    EXPECT_EQ(f.LblQtde->text(), "Qtde: 1");
    EXPECT_EQ(value("SELECT instituicao FROM ctrped WHERE nped = 10").toString(), "ESC001");
    EXPECT_EQ(value("SELECT aluno FROM ctrped WHERE nped = 10").toInt(), 4);
    EXPECT_EQ(value("SELECT instituicao FROM ctr WHERE nped = 90").toString(), "ESC001");
    EXPECT_EQ(value("SELECT aluno FROM ctr WHERE nped = 90").toInt(), 4);
    EXPECT_TRUE(value("SELECT instituicao FROM ctr WHERE nped = 91").isNull());

    // Only the school: the student already stored stays.
    QTest::mouseClick(f.BtnAlterar, Qt::LeftButton);
    f.EdtEscola->setCode("ESC001");
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    // With the school set, quote 13 is complete, so nothing is left to list.
    EXPECT_EQ(f.LblQtde->text(), "Qtde: 0");
    EXPECT_EQ(value("SELECT instituicao FROM ctrped WHERE nped = 13").toString(), "ESC001");
    EXPECT_EQ(value("SELECT aluno FROM ctrped WHERE nped = 13").toInt(), 4);

    // Sales are their own list.
    f.CbOperacao->setCurrentIndex(1);
    EXPECT_EQ(f.LblQtde->text(), "Qtde: 0");
}

ZC_DB_TEST_SUITE(FrmIncEscolaTest);

}  // namespace
