// Files of picked instalments from the instalment-credit menu: the Banco do Brasil remittance of
// instalments picked by order, and the collection agency's write-off file of the settled ones; the
// files checked position by position and the receivables afterwards.
#include "SlipFixture.h"

#include "boletos/forms/FrmRemBolCredAv.h"
#include "core/widgets/Messages.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace zc;
using namespace zc::boletos;

namespace {

// The customer's CPF/CNPJ, address and CEP are filled in because the detail records carry them.
// User ANA gets both flags the two menus check. The '001/17' account carries variacao 019, which
// the screen shows once the account is selected.
class SingleRemittanceScreensTest : public test::SlipScreenTest {
protected:
    void SetUp() override {
        SlipScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("UPDATE base SET obs = '6'");
        conn().execute("UPDATE us SET rembolcred = 1, remcobcred = 1 WHERE nome = 'ANA'");
        conn().execute("UPDATE cliforn SET cgc = '11144477735', endereco = 'Rua A', num = '5', cep = '01310-100', "
                       "cidade = 'São Paulo' WHERE codigo = '000100'");
        conn().execute("INSERT INTO configbol (filial, codigo, nome, agencia, conta, convenio, carteira, variacao, diasprot, seq) "
                       "VALUES ('001', '001/17', 'Banco do Brasil', '12345', '123456', '1234567', '17', '019', 5, 0)");
    }
    QList<int> receivables(int nped) {
        db::Query q(conn(), "SELECT nreg FROM movfin WHERE nped = :n AND fpg = 'BR' ORDER BY nreg");
        q.bind(":n", nped).exec();
        QList<int> out;
        while (q.next()) out << q.toInt("nreg");
        return out;
    }
    // Unlike the other file's helper, this one does not check for a final CRLF. Without one,
    // removeLast() would drop the last real record.
    static QStringList records(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        out.removeLast();
        return out;
    }
    // 1-based and inclusive: at(r, 1, 3) is the first three characters.
    static QString at(const QString& r, int from, int to) { return r.mid(from - 1, to - from + 1); }
};

// An empty search shows a message. The picker opened by the order search stays open on a
// double-click, and BtnTodos closes it. One of three instalments is removed after a yes answer. OK
// without an account shows a message; with '001/17' chosen, the file is written and the screen
// closes.
TEST_P(SingleRemittanceScreensTest, PickedInstalmentsWrittenForBancoDoBrasil) {
    const int sale = saveSlipSale();
    const QList<int> a = receivables(sale);
    const QString path = tempPath() + "/avulsos.txt";
    auto main = mainWindow();
    core::MessageCapture messages;
    withScreen<TFrmRemBolCredAv>(*main, "aRemBolCredAv", [&](TFrmRemBolCredAv& f) {
        EXPECT_EQ(f.windowTitle(), "Remessa de boletos avulsos");
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), "Digite o nº do pedido ou nome para pesquisa");
        onModal<TFrmAxRem>([&](TFrmAxRem& d) {
            doubleClickRow(d.Grid, 0);
            EXPECT_TRUE(d.isVisible());
            QTest::mouseClick(d.BtnTodos, Qt::LeftButton);
        });
        QTest::keyClicks(f.EdPed, QString::number(sale));
        QTest::keyClick(f.EdPed, Qt::Key_Return);
        ASSERT_EQ(f.list().size(), 3);
        EXPECT_EQ(f.Valor->text(), "80,00");
        f.DBGrid->setCurrentRow(1);
        // The queued true answers the confirmation that BtnExcluir asks for.
        messages.answers.push_back(true);
        QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
        EXPECT_EQ(f.LbQuant->text(), "2");
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_TRUE(messages.lastText().startsWith("Não existe rotina de remessa")) << messages.lastText().toStdString();
        f.DBSetBol->setCurrentIndex(f.DBSetBol->findData("001/17"));
        EXPECT_EQ(f.Variacao->text(), "019");
        QTest::keyClicks(f.NomeArq, path);
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
    });
    // Order number padded to eight digits plus the instalment: order 42 gives "0000004201".
    const QString s1 = QString::number(sale).rightJustified(8, u'0') + "01";
    const QStringList rec = records(path);
    ASSERT_EQ(rec.size(), 4);
    for (const QString& r : rec) EXPECT_EQ(r.size(), 400);
    EXPECT_EQ(at(rec[0], 1, 26), "01REMESSA01COBRANCA       ");
    EXPECT_EQ(at(rec[0], 27, 40), "12345000123456");
    EXPECT_EQ(at(rec[0], 77, 94), "001BANCO DO BRASIL");
    EXPECT_EQ(at(rec[0], 130, 136), "1234567");
    EXPECT_EQ(at(rec[1], 1, 3), "702");
    EXPECT_EQ(at(rec[1], 89, 94), "AI 019");
    EXPECT_EQ(at(rec[1], 111, 120), s1);
    EXPECT_EQ(at(rec[1], 121, 126), "100130");
    EXPECT_EQ(at(rec[1], 127, 139), "0000000003000");
    EXPECT_EQ(at(rec[1], 157, 158), "07");
    EXPECT_EQ(at(rec[1], 219, 234), "0100011144477735");
    EXPECT_EQ(at(rec[1], 275, 285), "Rua A 5    ");
    EXPECT_EQ(at(rec[1], 327, 334), "01310100");
    EXPECT_EQ(at(rec[1], 395, 400), "000002");
    EXPECT_EQ(at(rec[2], 119, 120), "03");
    // Trailer: "9", 393 spaces and sequence 000004, making 400 characters.
    EXPECT_EQ(rec[3], "9" + QString(393, u' ') + "000004");
    db::Query q(conn(), "SELECT ndocto, banco FROM movfin WHERE nped = :n AND fpg = 'BR' ORDER BY nreg");
    q.bind(":n", sale).exec();
    QStringList got;
    while (q.next()) got << q.str("ndocto") + u'|' + q.str("banco");
    // The removed middle instalment keeps an empty ndocto and banco. The other two get their slip
    // number and the account.
    EXPECT_EQ(got, (QStringList{s1 + "|001/17", "|", s1.left(8) + "03|001/17"}));
}

TEST_P(SingleRemittanceScreensTest, SettledInstalmentsUnderCollectionWrittenOffForTheAgency) {
    const int sale = saveSlipSale();
    const QList<int> a = receivables(sale);
    // All three instalments are put under collection, and only a[0] is settled.
    conn().execute("UPDATE movfin SET cobranca = 1, pgcobranca = 0 WHERE nped = :n", {{":n", sale}});
    conn().execute("UPDATE movfin SET baixa = 'S' WHERE nreg = :r", {{":r", a[0]}});
    const QString path = tempPath() + "/baixa.txt";
    auto main = mainWindow();
    core::MessageCapture messages;
    withScreen<TFrmRemBolCredAv>(*main, "aBaixaCobCredAv", [&](TFrmRemBolCredAv& f) {
        EXPECT_EQ(f.windowTitle(), "Baixa de cobrança avulsa");
        ASSERT_EQ(f.list().size(), 3);
        QTest::keyClicks(f.NomeArq, path);
        messages.answers.push_back(true);
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        // The queued true answers yes to this question, so the file is followed by the collection
        // being cleared.
        EXPECT_EQ(messages.lastText(), "Arquivo gerado com sucesso. Baixar cobrança?");
    });
    const QStringList rec = records(path);
    // Five records: the header, three details and the trailer. The header is 796 characters wide,
    // and each detail 805.
    ASSERT_EQ(rec.size(), 5);
    EXPECT_EQ(rec[0].size(), 796);
    EXPECT_EQ(at(rec[0], 1, 24), "000000000111222333000181");
    EXPECT_EQ(at(rec[0], 91, 98), QDate::currentDate().toString("yyyyMMdd"));
    EXPECT_EQ(rec[1].size(), 805);
    EXPECT_EQ(at(rec[1], 1, 10), "3000000002");
    // The order number is left-justified over 30 characters.
    EXPECT_EQ(at(rec[1], 11, 40), QString::number(sale).leftJustified(30, u' '));
    EXPECT_EQ(at(rec[1], 41, 66), "01203001100000000000300004");
    EXPECT_EQ(at(rec[2], 65, 66), "03");
    EXPECT_EQ(at(rec[4], 1, 55), "9000000005000000000000000000000000003000000000000000003");
    // After the yes answer, no instalment of the order keeps cobranca = 1.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM movfin WHERE nped = :n AND cobranca = 1", {{":n", sale}}).toInt(), 0);
}

ZC_DB_TEST_SUITE(SingleRemittanceScreensTest);

}  // namespace
