/*
 * Drives the credit-customer form through its widgets and checks each outcome by querying cliforn,
 * obs_cli and alunos directly. A document typed into EdtDoc decides whether the form opens an
 * inclusion or a change. The OK button runs the birth-date, age and student-CPF checks in that
 * order. The steps build on each other: the change half reuses the code the inclusion half
 * produced.
 */
#include "PartiesFixture.h"
#include "core/widgets/DateEdit.h"
#include "parties/CreditCustomer.h"
#include "parties/forms/FrmCadCliCred.h"
#include "platform/db/Query.h"

#include <QLabel>
#include <QPushButton>

using namespace zc;
using namespace zc::parties;

class FrmCadCliCredTest : public PartiesDbTest {};

TEST_P(FrmCadCliCredTest, NewCreditCustomerWithStudentAndFirstNote) {
    TFrmCadCliCred f(*ctx);
    f.show();
    // Ten digits cannot be a CPF, so the warning appears and the text stays as typed for the user
    // to correct.
    type(f.EdtDoc, "5299822472");
    EXPECT_EQ(messages.lastText(), QStringLiteral("CPF inválido"));
    EXPECT_EQ(f.EdtDoc->text(), QStringLiteral("5299822472"));
    messages.clear();
    type(f.EdtDoc, "52998224725");
    // A valid document that is not yet on file switches the form to inclusion.
    EXPECT_EQ(f.LblTitulo->text(), QStringLiteral("Inclusão de Cliente"));
    EXPECT_EQ(f.CbCidade->currentText(), QStringLiteral("RIO DE JANEIRO"));   // the company's city
    type(f.DBNome, "CARLOS CREDIARIO");
    type(f.EdtAlunoNome, "PEDRINHO");
    type(f.EdtAlunoCpf, "111.111.111-12");

    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Informe a data de nascimento."));
    const QDate today = ctx->clock().pegaData();
    // One day short of 18 years counts as a minor. The date set on the following lines, exactly 18
    // years back, passes the age check.
    f.DBDtNasc->setDate(today.addYears(-18).addDays(1));
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Cliente menor de idade."));
    f.DBDtNasc->setDate(today.addYears(-18));
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("CPF do aluno incorreto!"));
    // A failed check writes nothing, so the customer row is still absent.
    EXPECT_EQ(value("SELECT COUNT(*) FROM cliforn WHERE nome = 'CARLOS CREDIARIO'").toInt(), 0);

    messages.clear();
    type(f.EdtAlunoCpf, "390.533.447-05");
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_TRUE(messages.shown.empty()) << messages.lastText().toStdString();
    const QString code = value("SELECT codigo FROM cliforn WHERE nome = 'CARLOS CREDIARIO'").toString().trimmed();
    // The first customer created in this test receives code 100001.
    EXPECT_EQ(code, "100001");
    {
        db::Query q(conn(), "SELECT * FROM cliforn WHERE codigo = :c");
        q.bind(":c", code).exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.str("cgc"), "52998224725");
        EXPECT_EQ(q.str("tipo_cli").trimmed(), "C");
        EXPECT_EQ(q.str("razsocial"), "CARLOS CREDIARIO");
        EXPECT_EQ(q.toInt("spc"), 0);
    }
    // The inclusion also posts the fixed first note under subject 5. It stores the student's CPF
    // with its punctuation removed.
    EXPECT_EQ(value("SELECT obs FROM obs_cli WHERE cliente = :c AND assunto = '5'", {{":c", code}}).toString(), kNotaCadastroInicial);
    EXPECT_EQ(value("SELECT cpf FROM alunos WHERE codigo = :c", {{":c", code}}).toString(), "39053344705");
    EXPECT_TRUE(f.EdtDoc->text().isEmpty());   // ready for the next customer

    // The same document again finds the customer for change, with its student.
    type(f.EdtDoc, "52998224725");
    // Typing the saved document again loads the record for change, student included.
    EXPECT_EQ(f.LblTitulo->text(), QString::fromUtf8("Alteração de Cliente"));
    EXPECT_EQ(f.DBNome->text(), QStringLiteral("CARLOS CREDIARIO"));
    EXPECT_EQ(f.EdtAlunoNome->text(), QStringLiteral("PEDRINHO"));
    type(f.DBTelCom, "2122223333");
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(value("SELECT telcom FROM cliforn WHERE codigo = :c", {{":c", code}}).toString(), "2122223333");
    // Saving the change updates the phone without duplicating the student or the first note.
    EXPECT_EQ(value("SELECT COUNT(*) FROM alunos WHERE codigo = :c", {{":c", code}}).toInt(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM obs_cli WHERE cliente = :c", {{":c", code}}).toInt(), 1);
}

ZC_DB_TEST_SUITE(FrmCadCliCredTest);
