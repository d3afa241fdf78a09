// The slip run of many customers as a user drives it: receivables of a period grouped by customer
// and due date, a group recorded by hand, and a single slip numbered and sent in a remittance file.
#include "SlipFixture.h"

#include "boletos/forms/FrmBol.h"
#include "boletos/forms/FrmGravaRemessa.h"
#include "core/forms/FrmPreview.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace zc;
using namespace zc::boletos;

namespace {

class SlipRunScreensTest : public test::SlipScreenTest {
protected:
    QList<int> receivables(int nped) {
        db::Query q(conn(), "SELECT nreg FROM movfin WHERE nped = :n AND fpg = 'BR' ORDER BY nreg");
        q.bind(":n", nped).exec();
        QList<int> out;
        while (q.next()) out << q.toInt("nreg");
        return out;
    }
};

TEST_P(SlipRunScreensTest, InstalmentsGroupedByCustomerAndDueDateRecordedAndSent) {
    conn().execute("INSERT INTO configbol (filial, codigo, nome, agencia, conta, carteira, localpg, seq) "
                   "VALUES ('001', '341/109', 'Itaú', '12345', '123456', '109', 'Pagável em qualquer banco', 700)");
    const int s1 = saveSlipSale();
    const int s2 = saveSlipSale();
    const QList<int> a = receivables(s1);
    const QList<int> b = receivables(s2);
    // A single-payment slip never takes the next rows into its group.
    conn().execute("UPDATE movfin SET nominal = 'UNICA' WHERE nreg = :r", {{":r", a[0]}});
    auto main = mainWindow();
    core::MessageCapture messages;

    withScreen<TFrmBol>(*main, "aBol_Geral", [&](TFrmBol& f) {
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), kMsgSemBoletosPeriodo);   // the sales have no fiscal document
        f.CkTodos->setChecked(true);
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(f.slips().size(), 6);
        QTest::mouseClick(f.BtnAgrupar, Qt::LeftButton);
        ASSERT_EQ(f.lines().size(), 4);
        EXPECT_EQ(f.lines()[0].members.size(), 1);
        EXPECT_EQ(f.lines()[1].members.size(), 1);
        EXPECT_EQ(f.lines()[2].members.size(), 2);
        EXPECT_EQ(f.lines()[2].descr, "Ped  " + QString::number(s1) + " " + QString::number(s2));
        EXPECT_EQ(f.lines()[2].ndocto, QString::number(s1) + "02");
        chooseAccount(f.CbBanco, "237/09");
        doubleClickRow(f.Grid2, 2);
        EXPECT_EQ(f.LblQtde->text(), "Qtde: 1");
        EXPECT_EQ(f.LblValor->text(), "Valor: 50,00");
        EXPECT_TRUE(f.BtnEmail->isEnabled());   // the menu hands the user's mail account to the screen
        messages.answers.push_back(true);
        QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM movfin WHERE nreg IN (:x, :y) AND baixa = 'E'", {{":x", a[1]}, {":y", b[1]}}).toInt(), 2);
    db::Query g(conn(), "SELECT vlpgto, banco, ndocto, grupo FROM movfin WHERE grupo > 0 AND baixa = 'N'");
    g.exec();
    ASSERT_TRUE(g.next());
    EXPECT_EQ(g.toDouble("vlpgto"), 50.0);
    EXPECT_EQ(g.str("banco"), "237/09");
    EXPECT_EQ(g.str("ndocto"), QString::number(s1) + "02");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM agrfin WHERE grupo = :g", {{":g", g.toInt("grupo")}}).toInt(), 2);
    g.finish();

    // The single-payment slip goes to the bank: numbered on the Itaú account and sent.
    const QString path = tempPath() + "/run.rem";
    withScreen<TFrmBol>(*main, "aBol_Geral", [&](TFrmBol& f) {
        f.CkTodos->setChecked(true);
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        QTest::mouseClick(f.BtnAgrupar, Qt::LeftButton);
        ASSERT_EQ(f.lines().size(), 3);   // the group recorded above is no longer open to grouping
        chooseAccount(f.CbBanco, "341/109");
        doubleClickRow(f.Grid2, 0);
        onModal<TFrmGravaRemessa>([&](TFrmGravaRemessa& d) {
            EXPECT_EQ(d.windowTitle(), "Boleto Bancário - Remessa");
            QTest::keyClicks(d.NomeArq, path);
            onModal<core::TFrmPreview>([](core::TFrmPreview& p) { p.close(); });
            QTest::mouseClick(d.BtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(f.BtnRemessa, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    });
    db::Query s(conn(), "SELECT nrobanco, banco, rem_banco FROM movfin WHERE nreg = :r");
    s.bind(":r", a[0]).exec();
    ASSERT_TRUE(s.next());
    EXPECT_TRUE(s.str("nrobanco").startsWith("10900000701")) << s.str("nrobanco").toStdString();
    EXPECT_EQ(s.str("banco"), "341/109");
    EXPECT_EQ(s.toInt("rem_banco"), 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> records = file.readAll().split('\n');
    ASSERT_GE(records.size(), 3);
    EXPECT_EQ(records[1].mid(62, 8), "00000701");
}

ZC_DB_TEST_SUITE(SlipRunScreensTest);

}  // namespace
