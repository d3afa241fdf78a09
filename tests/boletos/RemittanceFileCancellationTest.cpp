// Undoing a Banco do Brasil remittance file of instalments from the instalment-credit menu: the
// instalments the file names lose their slip data; a file with a malformed record changes nothing.
#include "SlipFixture.h"

#include "boletos/SlipFileCancellation.h"
#include "boletos/forms/FrmCancBol.h"
#include "core/widgets/Messages.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace zc;
using namespace zc::boletos;

namespace {

// Screen fixture for undoing a remittance file: builds fixed-width records and files, reads back
// an order's slip columns, and drives the cancel screen.
class RemittanceFileCancellationTest : public test::SlipScreenTest {
protected:
    void SetUp() override {
        SlipScreenTest::SetUp();
        // Stops when the base setup skipped or failed, so no SQL runs without a ready database.
        if (IsSkipped() || HasFatalFailure()) return;
        // Setup the screen run relies on: base.obs '6', user ANA given rembolcred 1, and a
        // branch-001 account 0012 named 'Banco do Brasil' for the combo box.
        conn().execute("UPDATE base SET obs = '6'");
        conn().execute("UPDATE us SET rembolcred = 1 WHERE nome = 'ANA'");
        conn().execute("INSERT INTO configbol (filial, codigo, nome, agencia, conta, convenio, carteira, seq) "
                       "VALUES ('001', '0012', 'Banco do Brasil', '12345', '123456', '1234567', '17', 0)");
    }
    // A 400-byte blank record with '702' at offsets 0-2 and the slip text written over the ten
    // bytes from offset 110.
    static QByteArray record(const QString& slip) {
        QByteArray r(400, ' ');
        r.replace(0, 3, "702");
        r.replace(110, 10, slip.toLatin1());
        return r;
    }
    QString writeFile(const QString& name, const QList<QByteArray>& details) {
        const QString path = tempPath() + u'/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(400, '0') + "\r\n");
        for (const QByteArray& d : details) f.write(d + "\r\n");
        f.write("9" + QByteArray(399, ' ') + "\r\n");
        return path;
    }
    // One 'ndocto|banco|nrobanco|conta' string per 'BR' instalment of the order, in nreg order.
    QStringList slipData(int nped) {
        db::Query q(conn(), "SELECT ndocto, banco, nrobanco, conta FROM movfin WHERE nped = :n AND fpg = 'BR' ORDER BY nreg");
        q.bind(":n", nped).exec();
        QStringList out;
        while (q.next()) out << QStringList{q.str("ndocto"), q.str("banco"), q.str("nrobanco"), q.str("conta")}.join(u'|');
        return out;
    }
    // Opens the screen through action 'aCancRemBolCred', picks account 0012, types the path,
    // clicks OK, then runs check while the screen is still open.
    void run(shell::TFrmPrincipal& main, const QString& path, const std::function<void(TFrmCancBol&)>& check) {
        withScreen<TFrmCancBol>(main, "aCancRemBolCred", [&](TFrmCancBol& f) {
            f.DBSetBol->setCurrentIndex(f.DBSetBol->findData("0012"));
            EXPECT_EQ(f.LblSetBol->text(), "Banco do Brasil");
            QTest::keyClicks(f.NomeArq, path);
            QTest::mouseClick(f.BtnOK, Qt::LeftButton);
            check(f);
        });
    }
};

TEST_P(RemittanceFileCancellationTest, InstalmentsOfTheFileLoseTheirSlipData) {
    const int sale = saveSlipSale();
    // Every instalment gets document 'D'+compl, bank 0012, number 'N'+compl and account 123456, so
    // cleared fields stand out.
    conn().execute("UPDATE movfin SET ndocto = 'D' || compl, banco = '0012', nrobanco = 'N' || compl, conta = '123456' "
                   "WHERE nped = :n",
                   {{":n", sale}});
    // Order number padded to eight digits; with a two-digit instalment it fills the ten-byte slip
    // field.
    const QString ped = QString::number(sale).rightJustified(8, u'0');
    auto main = mainWindow();
    core::MessageCapture messages;

    // A record that is not a number refuses the whole file.
    const QString bad = writeFile("ruim.rem", {record(ped + "01"), record("ABC")});
    // Queued answer true for the confirmation the screen asks.
    messages.answers.push_back(true);
    run(*main, bad, [&](TFrmCancBol& f) {
        EXPECT_TRUE(messages.lastText().startsWith("Linha 3 do arquivo")) << messages.lastText().toStdString();
        EXPECT_FALSE(f.LblOK->isVisible());
        EXPECT_TRUE(f.BtnOK->isEnabled());
    });
    // Instalment 1, valid in the refused file, keeps all its slip data.
    EXPECT_EQ(slipData(sale).first(), "D1|0012|N1|123456");

    // Instalments 1 and 3 of the sale, and one of an order that does not exist.
    const QString good = writeFile("cb.rem", {record(ped + "01"), record(ped + "03"), record("9999999901")});
    messages.answers.push_back(true);
    run(*main, good, [&](TFrmCancBol& f) {
        EXPECT_TRUE(f.LblOK->isVisible());
        EXPECT_FALSE(f.BtnOK->isEnabled());
    });
    // Instalments 1 and 3 lose document, bank and number but keep account 123456; instalment 2 is
    // untouched, and the unknown order stops nothing.
    EXPECT_EQ(slipData(sale), (QStringList{"|||123456", "D2|0012|N2|123456", "|||123456"}));
}

ZC_DB_TEST_SUITE(RemittanceFileCancellationTest);

}  // namespace
