// The classes register: new classes, the school filter and the deletion guard of enrolled classes.
#include "SaveFixture.h"

#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "schools/forms/FrmSerie.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace zc;
using namespace zc::schools;

namespace {

class FrmSerieTest : public zc::test::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        conn().execute("INSERT INTO cliforn (codigo, tipo, tipo_cli, nome) VALUES ('ESC001', 'C', 'I', 'Colégio Alfa')");
        conn().execute("INSERT INTO cliforn (codigo, tipo, tipo_cli, nome) VALUES ('ESC002', 'C', 'I', 'Escola Beta')");
    }
    // Each class is printed as "school name atualizar", sorted, so the whole table compares at
    // once. An empty atualizar leaves a trailing space.
    QStringList classes() {
        QStringList out;
        db::Query q(conn(), "SELECT instituicao, nome, atualizar FROM series ORDER BY instituicao, nome");
        q.exec();
        while (q.next()) out << q.str("instituicao") + " " + q.str("nome") + " " + q.str("atualizar");
        return out;
    }
};

TEST_P(FrmSerieTest, NewClassesFilterAndEnrolledClassesStay) {
    // This class is inserted without atualizar, so it prints with an empty value.
    conn().execute("INSERT INTO series (instituicao, nome) VALUES ('ESC002', '1 ANO')");
    core::MessageCapture msgs;
    TFrmSerie f(ctx());
    f.show();
    // Each new class is typed in lower case and stored in upper case with atualizar 'S'. The same
    // name is accepted for two different schools.
    for (const char* school : {"ESC001", "ESC002"}) {
        QTest::mouseClick(f.BtnIncluir, Qt::LeftButton);
        QTest::keyClicks(f.DBNome, "2 ano a");
        f.DBInstituicao->setCode(school);
        QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
    }
    EXPECT_EQ(classes(), QStringList({"ESC001 2 ANO A S", "ESC002 1 ANO ", "ESC002 2 ANO A S"}));

    // A class without a school is refused with a message.
    QTest::mouseClick(f.BtnIncluir, Qt::LeftButton);
    QTest::keyClicks(f.DBNome, "3 ano");
    QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
    // The test only checks that some message was shown, not its text.
    EXPECT_FALSE(msgs.shown.empty());
    QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
    EXPECT_EQ(classes().size(), 3);

    f.EdtEscola->setCode("ESC002");
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    // The filter keeps only ESC002's two classes. The first column shows the school's name.
    ASSERT_EQ(f.GrdManutencao->rows().rowCount(), 2);
    EXPECT_EQ(f.GrdManutencao->model()->index(0, 0).data().toString(), "Escola Beta");

    // A student of the same school in "1 ANO" keeps it; one of another school does not hold "2 ANO A".
    conn().execute("INSERT INTO alunos (nreg, codigo, nome, escola, serie) VALUES (1, '000100', 'Ana', 'ESC002', '1 ANO')");
    conn().execute("INSERT INTO alunos (nreg, codigo, nome, escola, serie) VALUES (2, '000100', 'Rui', 'ESC001', '2 ANO A')");
    f.setCurrentRow(0);
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    // Row 0 is ESC002's "1 ANO", where Ana is enrolled, so deletion is refused with
    // kMsgSerieEmUso.
    EXPECT_EQ(msgs.lastText(), kMsgSerieEmUso);
    f.setCurrentRow(1);
    msgs.answers.push_back(true);
    // The queued true confirms the deletion of ESC002's "2 ANO A". Rui's class at ESC001 has the
    // same name but stays.
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(classes(), QStringList({"ESC001 2 ANO A S", "ESC002 1 ANO "}));
}

ZC_DB_TEST_SUITE(FrmSerieTest);

}  // namespace
