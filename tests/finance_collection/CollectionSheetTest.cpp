// The collection spreadsheet as a user makes it: which instalments each date choice selects, the
// sheet written under an .xlsx name, and the marking that keeps them from being selected again.
#include "CollectionFixture.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "finance/collection/CollectionSheet.h"
#include "finance/collection/forms/FrmPlanCobr.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::finance;

class CollectionSheetTest : public CollectionTest {
protected:
    // All five orders share a sale date 40 days ago. 900/1 (kept in overdue) is due 5 days ago and
    // 900/2 yesterday. 901 passes "CH" to inst, 902 starts in collection, and 903 belongs to
    // customer 000001.
    void SetUp() override {
        CollectionTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const QDate sold = today.addDays(-40);
        overdue = inst(900, "000100", "1", today.addDays(-5), "120", sold);
        inst(900, "000100", "2", today.addDays(-1), "130", sold);
        inst(901, "000100", "1", today.addDays(-5), "140", sold, "CH");
        const int sent = inst(902, "000077", "1", today.addDays(-5), "150", sold);
        conn().execute("UPDATE movfin SET cobranca = 1 WHERE nreg = :n", {{":n", sent}});
        inst(903, "000001", "1", today.addDays(-5), "160", sold);
    }
    void filter(TFrmPlanCobr& f, bool due, const QDate& from, const QDate& to) {
        f.show();
        // Clicking the radio switches the filter from sale date to due date.
        if (due) QTest::mouseClick(f.TpDataVencto, Qt::LeftButton);
        f.EdtInicio->setDate(from);
        f.EdtFim->setDate(to);
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    }
    int overdue = 0;
};

TEST_P(CollectionSheetTest, SaleDateTakesOverdueSlipsAndMarksThem) {
    core::MessageCapture messages;
    TFrmPlanCobr f(*ctx);
    filter(f, false, today.addDays(-45), today.addDays(-35));
    EXPECT_EQ(f.Total->text(), "1");
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    // Validation runs in order: an empty name, then a folder that does not exist, then generation.
    EXPECT_EQ(messages.lastText(), "Selecione um diretório de destino antes de continuar.");
    QTest::keyClicks(f.NomeArq, path("nada/cobr"));
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Selecione um diretório válido.");
    f.NomeArq->clear();
    QTest::keyClicks(f.NomeArq, path("cobr.xls"));
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Planilha gerada com sucesso.");
    // The .xls name is written as .xlsx.
    ASSERT_TRUE(QFile::exists(path("cobr.xlsx")));
    const QString xml = sheetXml(path("cobr.xlsx"));
    for (const char* s : {"NPED", "PARC", "CPF/CNPJ", "RECADOS", "SPC", "123.456.789-09", "120,00", "(13)3222-4455", "MARIA DA SILVA"})
        EXPECT_TRUE(xml.contains(QString::fromUtf8(s))) << s;
    // 900/2's 130,00 stays out of the sheet.
    EXPECT_FALSE(xml.contains("130,00"));
    ASSERT_TRUE(f.BtnGravar->isEnabled());
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    // Two marked: 902 from setup and the overdue 900/1 just recorded.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM movfin WHERE cobranca = 1").toInt(), 2);
    EXPECT_EQ(conn().scalar("SELECT cobranca FROM movfin WHERE nreg = :n", {{":n", overdue}}).toInt(), 1);

    // Due dates in the period, overdue or not; what is in collection now stays out.
    TFrmPlanCobr g(*ctx);
    filter(g, true, today.addDays(-10), today);
    EXPECT_EQ(g.Total->text(), "1");
    TFrmPlanCobr h(*ctx);
    filter(h, false, today.addDays(-45), today.addDays(-35));
    // The same sale-date range now finds nothing, since 900/1 is marked, and OK stays disabled.
    EXPECT_EQ(messages.lastText(), "Não existem boletos com estes critérios");
    EXPECT_FALSE(h.BtnOK->isEnabled());
}

ZC_DB_TEST_SUITE(CollectionSheetTest);
