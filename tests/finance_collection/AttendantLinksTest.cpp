// Linking customers to collection attendants as a user does it: marks by double click, the round robin
// over the active attendants in name order, the link dialog, the writing of the links, leaving with
// unsaved links, and the list as report and sheet.
#include "CollectionFixture.h"

#include "common/ModalWindow.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/LookupField.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "finance/collection/forms/CollectionCriteria.h"
#include "finance/collection/forms/FrmCobrVincAt.h"
#include "finance/collection/forms/FrmCobrVinculacao.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::finance;

// Fixture with three attendants, where ZECA is inactive. It adds six natural-person customers in
// SANTOS, each with one overdue instalment of 10, and a student row on customer 000201.
class AttendantLinksTest : public CollectionTest {
protected:
    void SetUp() override {
        CollectionTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("INSERT INTO atendente (codigo, nome, bonus, ativo) VALUES ('ATX', 'XAVIER', 5, 1), ('ATY', 'YARA', 3, 1), "
                       "('ATZ', 'ZECA', 1, 0)");
        const char* names[] = {"EVA", "ANA", "BRUNO", "BEATRIZ", "DANIEL", "CARLA"};
        int n = 0;
        for (const char* name : names) {
            // Codes run from 000200 in array order: EVA 000200, ANA 000201, and so on. The student
            // PEDRO therefore belongs to ANA.
            const QString code = QString::number(200 + n).rightJustified(6, '0');
            conn().execute("INSERT INTO cliforn (codigo, tipo, nome, fj, cidade, estado, telres, celular, contato) VALUES "
                           "(:c, 'C', :n, 'F', 'SANTOS', 'SP', '(13)3000-0000', '', 'MAE')",
                           {{":c", code}, {":n", QString::fromLatin1(name)}});
            inst(1000 + n, code.toLatin1().constData(), "1", today.addDays(-20), "10");
            ++n;
        }
        conn().execute("INSERT INTO alunos (nreg, codigo, nome, celular, email) VALUES (1, '000201', 'PEDRO', '(13)99999-0000', 'p@x.br')");
    }
    // Shows the screen and runs the filter with its default criteria.
    void filter(TFrmCobrVinculacao& f) {
        f.show();
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    }
    // Double click on the row showing this customer name.
    void mark(TFrmCobrVinculacao& f, const QString& name) {
        QTableView* v = f.DBGrid1->view();
        QApplication::processEvents();
        for (int r = 0; r < v->model()->rowCount(); ++r) {
            // Column 1 holds the customer name.
            const QModelIndex i = v->model()->index(r, 1);
            if (i.data().toString() != name) continue;
            // Scrolls first so the row has a visible rectangle to click.
            v->scrollTo(i);
            QApplication::processEvents();
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
            return;
        }
        // Reached only when no row shows the name. The test fails and names it.
        ADD_FAILURE() << name.toStdString();
    }
    // Reads the stored link straight from the customer table, not from the screen.
    QString linkOf(const char* name) {
        return conn().scalar("SELECT at_cobranca FROM cliforn WHERE nome = :n", {{":n", QString::fromLatin1(name)}}).toString();
    }
};

TEST_P(AttendantLinksTest, RoundRobinOverActiveAttendantsInNameOrder) {
    core::MessageCapture messages;
    TFrmCobrVinculacao f(*ctx);
    filter(f);
    ASSERT_EQ(f.rows().size(), 6);
    // Distributing with nothing marked only prompts.
    QTest::mouseClick(f.BtnDistribuir, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Marque os clientes que deseja vincular.");
    // Marks everyone but BEATRIZ: five rows at 10 each make 50,00.
    for (const char* n : {"EVA", "ANA", "BRUNO", "CARLA", "DANIEL"}) mark(f, n);
    EXPECT_EQ(f.LblQtde->text(), "Qtde: 5");
    EXPECT_EQ(f.LblTotal->text(), "Total: 50,00");
    // Two double clicks unmark and re-mark DANIEL, so the count is back at 5.
    mark(f, "DANIEL");
    mark(f, "DANIEL");
    EXPECT_EQ(f.LblQtde->text(), "Qtde: 5");
    messages.answers = {true};
    QTest::mouseClick(f.BtnDistribuir, Qt::LeftButton);
    EXPECT_TRUE(f.BtnGravar->isEnabled());
    // Distributing clears the marks and enables saving.
    EXPECT_EQ(f.LblQtde->text(), "Qtde: 0");
    // Nothing reaches the database before "&Gravar".
    EXPECT_TRUE(linkOf("ANA").isEmpty());
    messages.answers = {true};
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    QStringList links;
    for (const char* n : {"ANA", "BEATRIZ", "BRUNO", "CARLA", "DANIEL", "EVA"}) links << linkOf(n);
    // The marked names in name order (ANA, BRUNO, CARLA, DANIEL, EVA) alternate between the active
    // attendants XAVIER and YARA: ATX, ATY, ATX, ATY, ATX. ZECA is skipped and the unmarked
    // BEATRIZ keeps no link.
    EXPECT_EQ(links, QStringList({"ATX", "", "ATY", "ATX", "ATY", "ATX"}));
    // Linked customers get today as their link date. BEATRIZ keeps a null date.
    EXPECT_EQ(db::Query::toDate(conn().scalar("SELECT dt_cobranca FROM cliforn WHERE nome = 'ANA'")), today);
    EXPECT_TRUE(conn().scalar("SELECT dt_cobranca FROM cliforn WHERE nome = 'BEATRIZ'").isNull());
}

TEST_P(AttendantLinksTest, LinkDialogAndLinkedCustomers) {
    core::MessageCapture messages;
    {
        TFrmCobrVinculacao f(*ctx);
        filter(f);
        // Marking all renames the button to its unmark caption.
        QTest::mouseClick(f.BtnTodos, Qt::LeftButton);
        EXPECT_EQ(f.BtnTodos->text(), "Des&marca");
        EXPECT_EQ(f.LblQtde->text(), "Qtde: 6");
        // For this screen the dialog counts customers and hides the bonus field, unlike the
        // adjustment screen.
        auto pending = test::OnModal("FrmCobrVinc_At", [](QWidget* w) {
            auto* d = static_cast<TFrmCobrVincAt*>(w);
            EXPECT_EQ(d->LblQtde->text(), "6 clientes");
            EXPECT_FALSE(d->EdtBonus->isVisible());
            QTest::keyClicks(d->DBVend->codeEdit(), "ATY");
            QTest::keyClick(d->DBVend->codeEdit(), Qt::Key_Return);
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(f.BtnVincular, Qt::LeftButton);
        ASSERT_TRUE(pending.ran());
        for (const LinkRow& r : f.rows()) EXPECT_EQ(r.atendente, "ATY");
        // Leaving asks; No keeps the screen and its links.
        messages.answers = {false};
        // Closing with unsaved links asks first.
        f.reject();
        EXPECT_TRUE(f.isVisible());
        messages.answers = {true};
        // Saved inside the block, so `f` is destroyed before the count is checked.
        QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    }
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM cliforn WHERE at_cobranca = 'ATY'").toInt(), 6);

    // Linked customers are listed only on request or by their attendant.
    TFrmCobrVinculacao g(*ctx);
    filter(g);
    EXPECT_EQ(messages.lastText(), "Não existem registros que atendem a estes critérios");
    QTest::keyClicks(g.Criteria->DBAtendente->codeEdit(), "ATY");
    QTest::keyClick(g.Criteria->DBAtendente->codeEdit(), Qt::Key_Return);
    // Choosing an attendant ticks the linked option by itself. With it unticked, the attendant
    // still brings back all six.
    EXPECT_TRUE(g.Criteria->MostrarVinculados->isChecked());
    g.Criteria->MostrarVinculados->setChecked(false);
    QTest::mouseClick(g.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(g.rows().size(), 6);

    // Confirmed without an attendant: the marked rows lose theirs in memory, and the stored link stays.
    mark(g, "ANA");
    // Confirms the dialog without choosing an attendant.
    auto none = test::OnModal("FrmCobrVinc_At", [](QWidget* w) { QTest::mouseClick(static_cast<TFrmCobrVincAt*>(w)->BtnOK, Qt::LeftButton); });
    QTest::mouseClick(g.BtnVincular, Qt::LeftButton);
    ASSERT_TRUE(none.ran());
    messages.answers = {true};
    QTest::mouseClick(g.BtnGravar, Qt::LeftButton);
    EXPECT_EQ(linkOf("ANA"), "ATY");
}

TEST_P(AttendantLinksTest, ReportAndSheetCarryPhonesAndStudent) {
    core::MessageCapture messages;
    TFrmCobrVinculacao f(*ctx);
    f.show();
    // Before any filter there is nothing to export.
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Não existem dados para gerar a planilha");
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    QStringList texts;
    f.onReport = [&](core::TFrmModRel& rel) {
        const report::ReportDocument doc = rel.prepare();
        for (int p = 0; p < doc.pageCount(); ++p) texts << doc.pageTexts(p);
    };
    QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    EXPECT_TRUE(texts.contains("Vinculação de Clientes a Atendentes de Cobrança"));
    // Residential phone and contact. The empty mobile adds nothing.
    EXPECT_TRUE(texts.contains("Telefones: (13)3000-0000  MAE"));
    // ANA's student row, with its mobile and e-mail.
    EXPECT_TRUE(texts.contains("Aluno: PEDRO  (13)99999-0000  p@x.br"));
    // Six instalments of 10.
    EXPECT_TRUE(texts.contains("60,00"));

    f.askFileName = [&] { return path("vinc"); };
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Planilha gerada com sucesso.");
    const QString xml = sheetXml(path("vinc.xlsx"));
    // The sheet carries the extra contact and student columns and the unmarked BEATRIZ too.
    for (const char* s : {"Vinculação de Clientes aos Atendentes", "WhatsApp", "Email_Aluno", "PEDRO", "p@x.br", "BEATRIZ"})
        EXPECT_TRUE(xml.contains(QString::fromUtf8(s))) << s;
}

TEST_P(AttendantLinksTest, StateOffersItsCitiesAndNarrowsTheList) {
    conn().execute("INSERT INTO municipios (codmun, uf, coduf, municipio) VALUES (3548500, 'SP', 35, 'SANTOS'), "
                   "(3509502, 'SP', 35, 'CAMPINAS')");
    conn().execute("UPDATE cliforn SET cidade = 'CAMPINAS' WHERE nome = 'ANA'");
    core::MessageCapture messages;
    TFrmCobrVinculacao f(*ctx);
    f.show();
    // RJ is refused with a message and the state is cleared.
    f.Criteria->DBESTADO->setCurrentText("RJ");
    EXPECT_EQ(messages.lastText(), "Digite um estado válido.");
    EXPECT_TRUE(f.Criteria->DBESTADO->currentText().isEmpty());
    f.Criteria->DBESTADO->setCurrentText("SP");
    // Three entries are expected while two SP municipalities are seeded here.
    EXPECT_EQ(f.Criteria->DBCidade->count(), 3);
    f.Criteria->DBCidade->setCurrentText("CAMPINAS");
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    // Only ANA was moved to CAMPINAS.
    ASSERT_EQ(f.rows().size(), 1);
    EXPECT_EQ(f.rows()[0].nome, "ANA");
}

ZC_DB_TEST_SUITE(AttendantLinksTest);
