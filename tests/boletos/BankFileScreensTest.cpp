// The Caixa and Santander bank files as a user reaches them: the remittance screen writes their
// CNAB 400 files and records the slips as sent, and the return screen settles a Caixa slip from
// the bank's file. Files and receivables are checked afterwards.
#include "SlipFixture.h"

#include "boletos/forms/FrmGravaRemessa.h"
#include "boletos/forms/FrmRemessa.h"
#include "boletos/forms/FrmRetBolCred.h"
#include "core/forms/FrmPreview.h"
#include "core/widgets/Messages.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace zc;
using namespace zc::boletos;

namespace {

// Adds two slip accounts to branch 001, each starting at seq 0, on top of the shared slip fixture.
class BankFileScreensTest : public test::SlipScreenTest {
protected:
    void SetUp() override {
        SlipScreenTest::SetUp();
        // Stops if the base skipped the test or failed fatally, so the inserts never run without a
        // usable database.
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("INSERT INTO configbol (filial, codigo, nome, agencia, conta, convenio, carteira, seq) "
                       "VALUES ('001', '104/RG', 'Caixa', '12345', '00123455', '123456', 'RG', 0)");
        conn().execute("INSERT INTO configbol (filial, codigo, nome, agencia, conta, convenio, carteira, seq) "
                       "VALUES ('001', '033/101', 'Santander', '12345', '001234567', '7654321', '101', 0)");
    }
    // Returns the register numbers of the sale's receivables with payment form 'BR', in register
    // order.
    QList<int> receivables(int nped) {
        db::Query q(conn(), "SELECT nreg FROM movfin WHERE nped = :n AND fpg = 'BR' ORDER BY nreg");
        q.bind(":n", nped).exec();
        QList<int> out;
        while (q.next()) out << q.toInt("nreg");
        return out;
    }
    // Joins baixa, vlpgto with two decimals, and rem_banco with '|', for example "S|30.00|1"; an
    // unknown register gives an empty string.
    QString row(int nreg) {
        db::Query q(conn(), "SELECT baixa, vlpgto, rem_banco FROM movfin WHERE nreg = :r");
        q.bind(":r", nreg).exec();
        if (!q.next()) return {};
        return q.str("baixa") + u'|' + QString::number(q.toDouble("vlpgto"), 'f', 2) + u'|' + q.str("rem_banco");
    }
    // Reads the file as Latin-1, splits it on CRLF and drops the empty piece left after the final
    // CRLF; a file that cannot be opened gives an empty list.
    static QStringList records(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
        return out;
    }
    // Positions are 1-based and inclusive, as in bank layouts: at(r, 77, 79) returns the
    // characters at indexes 76 to 78.
    static QString at(const QString& record, int from, int to) { return record.mid(from - 1, to - from + 1); }
    static QString record(std::initializer_list<std::pair<int, QString>> fields) {
        // Starts from 400 blanks and writes each value at its 1-based position; where fields
        // overlap, a later one overwrites an earlier one, and the record stays 400 characters
        // long.
        QString r(400, u' ');
        for (const auto& [pos, v] : fields) r.replace(pos - 1, v.size(), v);
        return r;
    }
};

// Santander's remittance is written by the program's own writer, tested with its layouts.
TEST_P(BankFileScreensTest, RemittanceScreenWritesCaixaFiles) {
    // Each case gives the account, the slip number stored on the receivable, the bank code
    // expected in header positions 77-79, and the detail positions where the number must appear,
    // padded to that width.
    struct Case {
        const char* conta;
        const char* nrobanco;
        const char* banco;          // header 77-79
        int numeroDe, numeroAte;    // slip-number field of the detail
        const char* numero;
    };
    const Case cases[] = {
        {"104/RG", "000000101", "104", 59, 73, "000000000000101"},
    };
    auto main = mainWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conta);
        // Only the first receivable receives the account, number and document, so the filter must
        // find exactly one slip.
        const QList<int> a = receivables(saveSlipSale());
        conn().execute("UPDATE movfin SET banco = :b, nrobanco = :n, ndocto = 'DOC1', dt_docto = :t WHERE nreg = :r",
                       {{":b", c.conta}, {":n", c.nrobanco}, {":t", QDate::currentDate()}, {":r", a[0]}});
        const QString path = tempPath() + u'/' + QString::fromLatin1(c.banco) + ".rem";
        core::MessageCapture messages;
        withScreen<TFrmRemessa>(*main, "aBol_Remessa", [&](TFrmRemessa& f) {
            chooseAccount(f.CbBanco, QString::fromLatin1(c.conta));
            QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
            ASSERT_EQ(f.slips().size(), 1);
            onModal<TFrmGravaRemessa>([&](TFrmGravaRemessa& d) {
                QTest::keyClicks(d.NomeArq, path);
                // The preview shown while saving is closed as soon as it opens.
                onModal<core::TFrmPreview>([](core::TFrmPreview& p) { p.close(); });
                QTest::mouseClick(d.BtnOK, Qt::LeftButton);
                // A refused file keeps the dialog open with its message: the test must not wait on it.
                if (d.isVisible()) {
                    ADD_FAILURE() << messages.lastText().toStdString();
                    d.reject();
                }
            });
            QTest::mouseClick(f.BtnArquivo, Qt::LeftButton);
            EXPECT_EQ(f.lastFile(), QFileInfo(path).absoluteFilePath()) << messages.lastText().toStdString();
        });
        // rem_banco 1 means the slip was recorded as sent.
        EXPECT_TRUE(row(a[0]).endsWith("|1"));
        const QStringList rec = records(path);
        // At least a header, one detail and a trailer; every record must be exactly 400
        // characters.
        ASSERT_GE(rec.size(), 3);
        for (const QString& r : rec) EXPECT_EQ(r.size(), 400);
        EXPECT_EQ(at(rec[0], 1, 11), "01REMESSA01");
        EXPECT_EQ(at(rec[0], 77, 79), QString::fromLatin1(c.banco));
        EXPECT_EQ(at(rec[1], c.numeroDe, c.numeroAte), QString::fromLatin1(c.numero));
        // The detail's value field holds the sale's slip value of 30.00 as thirteen digits with
        // two implied decimals.
        EXPECT_EQ(at(rec[1], 127, 139), "0000000003000");
        EXPECT_EQ(at(rec.last(), 1, 1), "9");
    }
}

TEST_P(BankFileScreensTest, ReturnScreenSettlesACaixaSlip) {
    // The first receivable becomes a sent slip on account 104/RG, with the number and document
    // that the return file below refers to.
    const QList<int> a = receivables(saveSlipSale());
    conn().execute("UPDATE movfin SET banco = '104/RG', nrobanco = '000000101', ndocto = 'DOC101', vlvencto = vlpgto, "
                   "rem_banco = 1 WHERE nreg = :r",
                   {{":r", a[0]}});
    const QString path = tempPath() + "/caixa.ret";
    {
        // Writes a header, one detail and a trailer, each encoded as Latin-1 and ended with CRLF;
        // values sit at 1-based positions inside 400-character records.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QStringList lines = {
            record({{1, "02RETORNO01COBRANCA"}, {27, "1234123456"}, {47, "LIVRARIA MODELO"}, {77, "104C ECON FEDERAL"},
                    {95, "101226"}, {390, "00007"}}),
            record({{1, "1"}, {57, "14000000000000101"}, {109, "21"}, {111, "101226"}, {117, "DOC101"},
                    {147, "100130"}, {153, "0000000003000"}, {254, "0000000003000"}, {294, "111226"}}),
            record({{1, "9"}}),
        };
        for (const QString& l : lines) f.write(l.toLatin1() + "\r\n");
    }
    auto main = mainWindow();
    core::MessageCapture messages;
    withScreen<TFrmRetBolCred>(*main, "aBol_Retorno", [&](TFrmRetBolCred& f) {
        // Picks the account by its item data rather than its text, and picks the first return
        // type.
        f.DBSetBol->setCurrentIndex(f.DBSetBol->findData(QStringLiteral("104/RG")));
        f.Tipo->setCurrentIndex(0);
        QTest::keyClicks(f.NomeArq, path);
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_TRUE(f.Memo->toPlainText().contains("Boleto liquidado - R$ 30,00")) << f.Memo->toPlainText().toStdString();
    });
    // After processing, the receivable is settled ('S'), paid 30.00, and still marked as sent.
    EXPECT_EQ(row(a[0]), "S|30.00|1");
}

ZC_DB_TEST_SUITE(BankFileScreensTest);

}  // namespace
