// The attendants' follow-up screens as a user drives them: the bonus of instalments received in the
// period (detailed, summarised and as a sheet), the receivables of customers linked in a period, and
// the adjustment of the agreement attendant and bonus of marked instalments.
#include "CollectionFixture.h"

#include "common/ModalWindow.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/LookupField.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "finance/collection/forms/CollectionCriteria.h"
#include "finance/collection/forms/FrmCobrAjuste.h"
#include "finance/collection/forms/FrmCobrAtd.h"
#include "finance/collection/forms/FrmCobrBonus.h"
#include "finance/collection/forms/FrmCobrVincAt.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::finance;

// Fixture with two active attendants (ATX at 5%, ATY at 3%). Customer 000100 is linked to ATX
// three days ago and 000077 to ATY on 2025-01-01. The instalments are: `paid` (order 1100/1 for
// 200, settled five days ago by ATX at 5%), 1100/2 open, an old open one for 000077, 1102 settled
// but marked 'E', 1103 settled tomorrow, and 1104 for 50 settled two days ago by ATY with no
// bonus.
class AttendantFollowUpTest : public CollectionTest {
protected:
    void SetUp() override {
        CollectionTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("INSERT INTO atendente (codigo, nome, bonus, ativo) VALUES ('ATX', 'XAVIER', 5, 1), ('ATY', 'YARA', 3, 1)");
        conn().execute("UPDATE cliforn SET at_cobranca = 'ATX', dt_cobranca = :d WHERE codigo = '000100'",
                       {{":d", QDateTime(today.addDays(-3), QTime(10, 30))}});
        conn().execute("UPDATE cliforn SET at_cobranca = 'ATY', dt_cobranca = :d WHERE codigo = '000077'",
                       {{":d", QDateTime(QDate(2025, 1, 1), QTime(0, 0))}});
        paid = settled(1100, "1", today.addDays(-10), "200", today.addDays(-5), "ATX", 5);
        inst(1100, "000100", "2", today.addDays(20), "150");
        inst(1101, "000077", "1", today.addDays(-200), "80");
        const int off = settled(1102, "1", today.addDays(-9), "300", today.addDays(-5), "ATX", 5);
        conn().execute("UPDATE movfin SET baixa = 'E' WHERE nreg = :n", {{":n", off}});
        settled(1103, "1", today.addDays(-8), "200", today.addDays(1), "ATX", 5);
        settled(1104, "0", today.addDays(-4), "50", today.addDays(-2), "ATY", -1);
    }
    // Creates an instalment for 000100 and then marks it settled on paidOn, with the given
    // attendant and bonus. A negative bonus stores a null double instead of a number. Returns the
    // new nreg.
    int settled(int nped, const char* parcel, const QDate& due, const char* value, const QDate& paidOn, const char* at, double bonus) {
        const int n = inst(nped, "000100", parcel, due, value);
        conn().execute("UPDATE movfin SET baixa = 'S', dtbaixa = :d, at_cobranca = :a, bonus_cobranca = :b WHERE nreg = :n",
                       {{":d", paidOn}, {":a", QString::fromLatin1(at)}, {":b", bonus < 0 ? QVariant(QMetaType::fromType<double>()) : QVariant(bonus)},
                        {":n", n}});
        return n;
    }
    // Prepares the report and joins the text items of every page, in page order.
    static QStringList texts(core::TFrmModRel& rel) {
        QStringList out;
        const report::ReportDocument doc = rel.prepare();
        for (int p = 0; p < doc.pageCount(); ++p) out << doc.pageTexts(p);
        return out;
    }
    // nreg of order 1100/1, the instalment the adjustment test moves.
    int paid = 0;
};

TEST_P(AttendantFollowUpTest, BonusOfInstalmentsReceivedInThePeriod) {
    core::MessageCapture messages;
    TFrmCobrBonus f(*ctx);
    f.show();
    EXPECT_EQ(f.LblAtendente->text(), "Todos os Atendentes");
    // With the default criteria only the 200 and 50 settlements count, giving 250,00. 1102 ('E')
    // and 1103 (settled tomorrow) stay out.
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    ASSERT_EQ(f.rows().rowCount(), 2);
    EXPECT_EQ(f.LblTotal->text(), "Total: 250,00");
    // 10 is 5% of 200. 1104's null bonus stays null instead of becoming zero.
    EXPECT_DOUBLE_EQ(f.rows().value(0, "vlbonus").toDouble(), 10.0);
    EXPECT_TRUE(f.rows().value(1, "vlbonus").isNull());

    QStringList detail;
    report::RowSet summary;
    // Replaces showing the report. The detailed type (index 0) collects page texts and any other
    // type keeps the summary row set.
    f.onReport = [&](core::TFrmModRel& rel) {
        if (f.TipoRel->currentIndex() == 0) detail = texts(rel);
        else summary = rel.rows();
    };
    QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    EXPECT_TRUE(detail.contains("Bonificação de Cobrança Recebida"));
    EXPECT_TRUE(detail.contains("Atendente: ATX"));
    EXPECT_TRUE(detail.contains("10,00"));
    f.TipoRel->setCurrentIndex(1);
    QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    ASSERT_EQ(summary.rowCount(), 2);
    // One summary row per attendant: ATX has one instalment of 200 with a bonus of 10.
    EXPECT_EQ(summary.rowMap(0), QVariantMap({{"atd_acordo", "ATX"}, {"qtde", 1}, {"vlpgto", QVariant::fromValue(Mn("200"))},
                                              {"vlbonus", QVariant::fromValue(Mn("10"))}}));
    // ATY's only bonus is null and sums to an empty Money.
    EXPECT_EQ(Money::fromVariant(summary.value(1, "vlbonus")), Money());

    // Replaces the file dialog with a path inside the fixture's temporary directory.
    f.askFileName = [&] { return path("bonus.xlsx"); };
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Planilha gerada com sucesso.");
    EXPECT_TRUE(sheetXml(path("bonus.xlsx")).contains("Bonificação de Cobrança Recebida"));

    // One attendant only, and a period without settlements.
    QTest::keyClicks(f.Criteria->DBAtendente->codeEdit(), "ATY");
    // Return commits the typed attendant code to the lookup.
    QTest::keyClick(f.Criteria->DBAtendente->codeEdit(), Qt::Key_Return);
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    // Only 1104 was settled by ATY.
    EXPECT_EQ(f.rows().rowCount(), 1);
    // An end date 30 days back falls before every settlement, so the filter finds nothing.
    f.Criteria->EdtFim->setDate(today.addDays(-30));
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Não existem registros que atendem a estes critérios");
}

TEST_P(AttendantFollowUpTest, ReceivablesOfCustomersLinkedInThePeriod) {
    core::MessageCapture messages;
    TFrmCobrAtd f(*ctx);
    f.show();
    // Index 2 is the date choice that selects customers by link date, as the row count below
    // shows.
    f.Criteria->TpData->setCurrentIndex(2);
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    // Linked three days ago: every instalment but the written-off one, whatever its due date.
    ASSERT_EQ(f.rows().rowCount(), 4);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(f.rows().value(r, "codigo").toString(), "000100");
    // This display choice drops one of the four instalments.
    f.Criteria->MostrarTitulos->setCurrentIndex(2);
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(f.rows().rowCount(), 3);
    QStringList report;
    f.onReport = [&](core::TFrmModRel& rel) { report = texts(rel); };
    QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    EXPECT_TRUE(report.contains("Contas a Receber - Pessoa Física"));
    const QString all = report.join("|");
    // One report line holds name, code, attendant and phone, separated by two spaces.
    EXPECT_TRUE(all.contains(QString::fromUtf8("JOSÉ DA SILVA  000100  ATX  Tel: (13)3222-4455  "))) << all.toStdString();
    EXPECT_TRUE(all.contains("RUA A  1  CENTRO  SANTOS - SP  CEP: 11010-020")) << all.toStdString();
    f.askFileName = [&] { return path("atd"); };
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    // The name was given without an extension. The file is still read back as atd.xlsx.
    const QString xml = sheetXml(path("atd.xlsx"));
    EXPECT_TRUE(xml.contains("Cobrança por Atendente"));
    EXPECT_TRUE(xml.contains("atd_acordo"));
    EXPECT_TRUE(xml.contains(">OBS<"));
}

TEST_P(AttendantFollowUpTest, AdjustsAttendantAndBonusOfMarkedInstalments) {
    core::MessageCapture messages;
    TFrmCobrAjuste f(*ctx);
    f.show();
    // Date choice 1 yields three instalments.
    f.Criteria->TpData->setCurrentIndex(1);
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    ASSERT_EQ(f.rows().size(), 3);
    // Adjusting with nothing marked only shows the prompt.
    QTest::mouseClick(f.BtnAjustar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Marque os clientes que deseja vincular.");
    int target = -1;
    // Finds the row by nreg so the test does not depend on row order.
    for (int r = 0; r < f.rows().size(); ++r)
        if (f.rows()[r].nreg == paid) target = r;
    ASSERT_GE(target, 0);
    QTableView* v = f.DBGrid1->view();
    // Lets the grid lay out before its cell rectangles are read.
    QApplication::processEvents();
    const QRect cell = v->visualRect(v->model()->index(target, 1));
    // A click to focus, then a double click to mark. Quantity 1 and total 200 are the `paid`
    // instalment.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(f.LblQtde->text(), "Qtde: 1");
    EXPECT_EQ(f.LblTotal->text(), "Total: 200,00");
    // Answers the dialog when it opens: the count reads in records and the bonus field is shown.
    // It picks ATY and confirms.
    auto pending = test::OnModal("FrmCobrVinc_At", [](QWidget* w) {
        auto* d = static_cast<TFrmCobrVincAt*>(w);
        EXPECT_EQ(d->LblQtde->text(), "1 registros");
        EXPECT_TRUE(d->EdtBonus->isVisible());
        QTest::keyClicks(d->DBVend->codeEdit(), "ATY");
        QTest::keyClick(d->DBVend->codeEdit(), Qt::Key_Return);
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    QTest::mouseClick(f.BtnAjustar, Qt::LeftButton);
    ASSERT_TRUE(pending.ran());
    // The new attendant is held in memory only. The database still has ATX until Gravar.
    EXPECT_TRUE(f.BtnGravar->isEnabled());
    EXPECT_EQ(conn().scalar("SELECT at_cobranca FROM movfin WHERE nreg = :n", {{":n", paid}}).toString(), "ATX");
    // Yes to the save confirmation. After saving, the screen closes.
    messages.answers = {true};
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    // An attendant without a percentage stores a percentage of 0; the other rows keep theirs.
    EXPECT_EQ(conn().scalar("SELECT at_cobranca FROM movfin WHERE nreg = :n", {{":n", paid}}).toString(), "ATY");
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT bonus_cobranca FROM movfin WHERE nreg = :n", {{":n", paid}}).toDouble(), 0.0);
    // 1102 and 1103 keep ATX. Only `paid` moved.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM movfin WHERE at_cobranca = 'ATX'").toInt(), 2);
    // Saving writes one audit row with the user, the customer and a reason naming the instalment
    // and its new values.
    EXPECT_EQ(row("SELECT tpev, usuario, cliforn, motivo FROM auditoria"),
              QVariantMap({{"tpev", "AJCOBR"}, {"usuario", "ANA"}, {"cliforn", "000100"},
                           {"motivo", QStringLiteral("Parcela %1: atendente ATY, bônus 0%").arg(paid)}}));
}

ZC_DB_TEST_SUITE(AttendantFollowUpTest);
