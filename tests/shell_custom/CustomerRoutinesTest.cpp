/*
 * These tests cover two parts of the customer routines. One is parsing of a customer's free-text
 * memo into student names and dated observations by operator. The other is the database routine
 * that filters customers not yet converted and then writes their students and observations. The
 * parsing tests need no database. The fixture seeds customers, a supplier, an already converted
 * customer and an existing student, and each test then runs filtrar and executar against them.
 */
#include "ShellFixture.h"
#include "core/Interaction.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "shell/CustomerRoutines.h"

#include <gtest/gtest.h>

using namespace zc;
using namespace zc::shell;

namespace {

// The fixed reference day is passed to every parse, so that two-digit years and header dates
// resolve the same on any run.
const QDate kToday(2024, 6, 1);

// A header line: date-time in the first 14 characters, the operator from character 27.
QString header(const QString& when, const QString& op) { return when + " Operador:  " + op; }

}  // namespace

// Each row gives the memo lines and the expected students, texts and operators. The lines are
// joined with CRLF, as stored in cliforn.obs.
TEST(CustomerMemoTest, SplitsHeadersAndStudents) {
    struct Case {
        const char* name;
        QStringList lines;
        QStringList students;
        QStringList texts;      // one per observation
        QStringList operators;
    };
    // These rows show several parsing rules. Student prefixes match without regard to case, may
    // have spaces before the colon, and are trimmed, while an empty name is dropped. A header
    // dated earlier than the open one becomes text, and blank lines vanish. Lines before the first
    // header are discarded, as is anything with an invalid day or no operator.
    const Case kCases[] = {
        {"students with colons and blanks", {"Aluno: PEDRO SILVA ", "ALUNA : MARIA", "aluno:", "Alumni X"},
         {"PEDRO SILVA", "MARIA"}, {}, {}},
        {"an earlier header is text", {header("10/03/24 09:15", "ANA"), "primeira", "", header("09/03/24 08:00", "BETO"), "segunda"},
         {}, {"primeira\n" + header("09/03/24 08:00", "BETO") + "\nsegunda"}, {"ANA"}},
        {"a later header opens another", {header("10/03/24 09:15", "ANA"), "um", header("10/03/24 09:16", "CARLOS"), "dois"},
         {}, {"um", "dois"}, {"ANA", "CARLOS"}},
        {"a header at the end has no text", {"lixo", header("01/02/23 10:00", "ANA")}, {}, {""}, {"ANA"}},
        {"no header, no student", {"texto livre", "10/03/24 09:15 sem operador", "32/01/24 10:00 Operador:  X"},
         {}, {}, {}},
        {"student lines inside an observation are text", {header("10/03/24 09:15", "ANA"), "Aluno: JOSE"},
         {}, {"Aluno: JOSE"}, {"ANA"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto memo = CustomerRoutines::parseMemo(c.lines.join("\r\n"), kToday);
        EXPECT_EQ(memo.students, c.students);
        QStringList texts, ops;
        for (const auto& o : memo.observations) {
            texts << o.text;
            ops << o.operador;
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(ops, c.operators);
    }
    // Only the first 14 characters are read as the date and time. Anything after them is ignored.
    EXPECT_EQ(CustomerRoutines::headerDateTime("10/03/24 09:15 x", kToday), QDateTime(QDate(2024, 3, 10), QTime(9, 15)));
    // With kToday in the 2020s, the two-digit year 80 is placed in the previous century.
    EXPECT_EQ(CustomerRoutines::headerDateTime("10/03/80 09:15", kToday).date().year(), 1980);
    // The text is the count, two spaces, then the percentage with one decimal and a comma, as 3 of
    // 4 gives 75,0.
    EXPECT_EQ(CustomerRoutines::progressText(3, 4), "3  75,0%");
}

namespace {

// The seeded parties cover these cases. C1 has a student and two observations, C2 only a student,
// and C3 and C4 have nothing parseable. F1 is a supplier, and C5 already has an obs_cli row.
class CustomerRoutinesTest : public test::ShellDbTest {
protected:
    void SetUp() override {
        test::ShellDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The two headers are in date order, so they open two observations. The blank line after
        // "ligou" is not kept in its text.
        addParty("C1", "C", QStringList{"Aluno: PEDRO D'AVILA", header("10/03/24 09:15", "ANA"), "ligou", "",
                                        header("12/03/24 14:00", "BETO"), "voltou"}.join("\r\n"));
        addParty("C2", "C", "ALUNA : MARIA");
        addParty("C3", "C", "sem nada");
        addParty("C4", "C", "");
        addParty("F1", "F", header("10/03/24 09:15", "ANA"));
        addParty("C5", "C", header("10/03/24 09:15", "ANA"));
        // This row marks C5 as already converted, so filtrar leaves it out unless it is asked for
        // by code.
        conn().execute("INSERT INTO obs_cli (dtcad, cliente, usuario, assunto) VALUES (:d, 'C5', 'X', '1')",
                       {{":d", QDateTime(QDate(2020, 1, 1), QTime(8, 0))}});
        // The existing student holds nreg 7, so new students must be numbered from 8 onward.
        conn().execute("INSERT INTO alunos (nreg, codigo, nome) VALUES (7, 'C9', 'OUTRO')");
    }
    void addParty(const QString& code, const QString& tipo, const QString& obs) {
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, obs) VALUES (:c, :t, :n, :o)",
                       {{":c", code}, {":t", tipo}, {":n", "NOME " + code}, {":o", obs}});
    }
    // Each row is returned as its columns joined with "|", so whole tables can be compared as
    // string lists.
    QStringList rows(const QString& sql) {
        db::Query q(conn(), sql);
        q.exec();
        QStringList out;
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i) cols << q.value(i).toString();
            out << cols.join('|');
        }
        return out;
    }
    QStringList students() { return rows("SELECT nreg, codigo, nome FROM alunos ORDER BY nreg"); }
    QStringList observations() { return rows("SELECT cliente, usuario, assunto, obs FROM obs_cli ORDER BY cliente, dtcad"); }
};

}  // namespace

TEST_P(CustomerRoutinesTest, FiltrarOffersOnlyCustomersNotConverted) {
    auto ctx = context();
    CustomerRoutines routines(*ctx);
    // Only C1, C2 and C3 are offered. C4 has an empty memo, F1 is a supplier and C5 has
    // observations already.
    EXPECT_EQ(routines.filtrar(CustomerRoutines::kHistorico), (QStringList{"C1", "C2", "C3"}));
    // Naming a code returns C5 even though it is converted. F1 is still excluded, being a
    // supplier.
    EXPECT_EQ(routines.filtrar(CustomerRoutines::kHistorico, "C5"), QStringList{"C5"});
    EXPECT_TRUE(routines.filtrar(CustomerRoutines::kHistorico, "F1").isEmpty());
    EXPECT_TRUE(routines.filtrar(CustomerRoutines::kKits).isEmpty());
}

TEST_P(CustomerRoutinesTest, ConvertsOnceAndASecondRunChangesNothing) {
    auto ctx = context();
    CustomerRoutines routines(*ctx);
    const QStringList codes = routines.filtrar(CustomerRoutines::kHistorico);
    core::ScriptedInteraction ui(true);
    const auto r = routines.executar(CustomerRoutines::kHistorico, codes, ui);
    EXPECT_TRUE(r.ran);
    // The question gives the count of codes passed in, and there is one progress step per
    // customer.
    EXPECT_EQ(ui.questions, QStringList{"Você irá criar o Histórico de 3 clientes. Continuar?"});
    EXPECT_EQ(ui.progressSteps, 3);
    EXPECT_EQ(ui.progressLabels.last(), "3  100,0%");
    // New students continue after nreg 7, in the order of the codes: C1 gets 8 and C2 gets 9.
    const QStringList wantStudents{"7|C9|OUTRO", "8|C1|PEDRO D'AVILA", "9|C2|MARIA"};
    const QStringList wantObs{"C1|ANA|1|ligou", "C1|BETO|1|voltou", "C5|X|1|"};
    EXPECT_EQ(students(), wantStudents);
    EXPECT_EQ(observations(), wantObs);
    // Each header yields exactly one row, and its dtcad is the header's date and time.
    EXPECT_EQ(rows("SELECT dtcad FROM obs_cli WHERE cliente = 'C1' AND usuario = 'ANA'").size(), 1);
    db::Query q(conn(), "SELECT dtcad FROM obs_cli WHERE cliente = 'C1' ORDER BY dtcad");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.dateTime("dtcad"), QDateTime(QDate(2024, 3, 10), QTime(9, 15)));

    // The same customers again (no new Filtrar): nothing more is written.
    const auto again = routines.executar(CustomerRoutines::kHistorico, codes, ui);
    // The second run still reports that it ran, but it counts zero new students and observations.
    EXPECT_TRUE(again.ran);
    EXPECT_EQ(again.students + again.observations, 0);
    EXPECT_EQ(students(), wantStudents);
    EXPECT_EQ(observations(), wantObs);
    // C1 drops out because it now has observations. C2 stays because it only has a student, and
    // that student is still not duplicated.
    EXPECT_EQ(routines.filtrar(CustomerRoutines::kHistorico), (QStringList{"C2", "C3"}));
}

TEST_P(CustomerRoutinesTest, NoAnswerOrOtherRoutineWritesNothing) {
    auto ctx = context();
    CustomerRoutines routines(*ctx);
    core::ScriptedInteraction no(false);
    EXPECT_FALSE(routines.executar(CustomerRoutines::kHistorico, {"C1"}, no).ran);
    core::ScriptedInteraction yes(true);
    // Answering no writes nothing. Any routine other than the history conversion returns without
    // asking a question.
    EXPECT_FALSE(routines.executar(CustomerRoutines::kKits, {"C1"}, yes).ran);
    EXPECT_TRUE(yes.questions.isEmpty());
    EXPECT_EQ(students(), QStringList{"7|C9|OUTRO"});
    EXPECT_EQ(observations(), QStringList{"C5|X|1|"});
}

TEST_P(CustomerRoutinesTest, AFailureLeavesNothing) {
    auto ctx = context();
    CustomerRoutines routines(*ctx);
    // C2 writes a student before C1's observation fails on a missing table.
    conn().execute("DROP TABLE obs_cli");
    core::ScriptedInteraction ui(true);
    // C2's student insert runs first. The exception from C1's observation insert must then undo
    // it, as the check below shows.
    EXPECT_THROW(routines.executar(CustomerRoutines::kHistorico, {"C2", "C1"}, ui), db::DbError);
    // Only the seeded student remains, so the whole run is undone and not just the failing
    // customer.
    EXPECT_EQ(students(), QStringList{"7|C9|OUTRO"});
}

ZC_DB_TEST_SUITE(CustomerRoutinesTest);
