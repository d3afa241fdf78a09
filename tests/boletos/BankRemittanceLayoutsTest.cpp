// The remittance layouts the program writes itself, bank by bank: the records of each model checked
// field by field against the bank's layout, and one run of each bank driven through the remittance
// screens with the receivables checked afterwards.
#include "SlipFixture.h"

#include "boletos/BankRemittance.h"
#include "boletos/SlipRemittance.h"
#include "boletos/forms/FrmGravaRemessa.h"
#include "boletos/forms/FrmRemBB.h"
#include "boletos/forms/FrmRemessa.h"
#include "core/PartyLookups.h"
#include "core/UserMessageError.h"
#include "core/forms/FrmPreview.h"
#include "core/widgets/Messages.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace zc;
using namespace zc::boletos;

namespace {

// An expected field: the record index (0 is the header), the 1-based inclusive start and end
// positions, and the expected text.
struct FieldCase {
    int record, from, to;
    const char* value;
};

class BankRemittanceLayoutsTest : public test::SlipScreenTest {
protected:
    void SetUp() override {
        SlipScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Today's date is read once, so issued dates and expected fields agree even if the date
        // changes during a run.
        today = QDate::currentDate();
        // Customer 000100 gets a full name, tax id and address, so the detail fields have content
        // to check.
        conn().execute("UPDATE cliforn SET razsocial = 'José da Silva ME', cgc = '12345678909', endereco = 'Rua Um', "
                       "num = '5', complemento = 'ap 2', bairro = 'Jardim América do Sul', cep = '01001-000', "
                       "cidade = 'São Paulo', estado = 'SP' WHERE codigo = '000100'");
    }
    // Creates an account in branch 001 with fixed agency, account, portfolio, variation, interest
    // 0.03, protest on, and seq 41; extra is inserted unchanged into a SET clause for columns
    // specific to a test.
    void addAccount(const QString& codigo, const QString& convenio, const QString& extra = {}) {
        conn().execute("INSERT INTO configbol (filial, codigo, nome, agencia, conta, convenio, carteira, variacao, juros, "
                       "protestar, diasprot, seq) VALUES ('001', :c, 'Conta', '1234', '56789', :v, '17', '19', 0.03, 1, 0, 41)",
                       {{":c", codigo}, {":v", convenio}});
        if (!extra.isEmpty()) conn().execute("UPDATE configbol SET " + extra + " WHERE codigo = :c", {{":c", codigo}});
    }
    // The receivables of a new sale, issued on the account with slip numbers n1, n2, n3.
    QList<int> issuedSale(const QString& codigo, const QStringList& numbers, const QString& docPrefix = "D") {
        const int nped = saveSlipSale();
        db::Query q(conn(), "SELECT nreg FROM movfin WHERE nped = :n AND fpg = 'BR' ORDER BY nreg");
        q.bind(":n", nped).exec();
        QList<int> out;
        while (q.next()) out << q.toInt("nreg");
        // numbers.value(i) gives an empty string past the end of the list, so a short list leaves
        // later receivables without a number; each document is the prefix plus the register
        // number, so register 12 gives "D12".
        for (int i = 0; i < out.size(); ++i)
            conn().execute("UPDATE movfin SET banco = :b, nrobanco = :n, ndocto = :d, dt_docto = :t WHERE nreg = :r",
                           {{":b", codigo}, {":n", numbers.value(i)}, {":d", docPrefix + QString::number(out[i])}, {":t", today},
                            {":r", out[i]}});
        return out;
    }
    RemittanceBatch batch(const QString& codigo, const QList<int>& nregs) {
        // The batch feeds the writer functions directly, with a fixed company, fixed dates and
        // file number 7 in place of what the screens would supply.
        RemittanceBatch b;
        b.account = account(codigo);
        b.companyName = "Livraria Modelo Ltda";
        b.companyCgc = "11.222.333/0001-81";
        b.today = QDate(2026, 12, 13);
        b.workstationToday = QDate(2026, 12, 14);
        b.fileNumber = 7;
        for (int nreg : nregs) {
            db::Query q(conn(), "SELECT movfin.*, cliforn.nome AS nome FROM movfin INNER JOIN cliforn ON "
                                "cliforn.codigo = movfin.cliforn AND cliforn.tipo = 'C' WHERE nreg = :r");
            q.bind(":r", nreg).exec();
            // Each register must belong to a customer (tipo 'C'); the slip read by ReadSlipRow is
            // paired with that customer's record.
            EXPECT_TRUE(q.next());
            const SlipRow r = ReadSlipRow(q, true);
            b.slips << RemittanceSlip{r, *core::OpenCustomerByCode(conn(), "C", r.cliforn)};
        }
        return b;
    }
    static void expectFields(const QStringList& rec, const std::vector<FieldCase>& cases) {
        for (const FieldCase& c : cases) {
            // ASSERT_LT ends the check at the first case whose record index lies past the end of
            // the file.
            ASSERT_LT(c.record, rec.size());
            EXPECT_EQ(rec[c.record].mid(c.from - 1, c.to - c.from + 1), QString::fromUtf8(c.value))
                << "record " << c.record << " positions " << c.from << "-" << c.to;
        }
    }
    static QStringList records(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QByteArray all = f.readAll();
        // The file must end with CRLF, so the last split piece is always empty and is removed
        // without a check.
        EXPECT_TRUE(all.endsWith("\r\n"));
        QStringList out = QString::fromLatin1(all).split(QStringLiteral("\r\n"));
        out.removeLast();
        return out;
    }
    // Every receivable marked as sent, from any sale, in register order.
    QList<int> sent() {
        QList<int> out;
        db::Query q(conn(), "SELECT nreg FROM movfin WHERE rem_banco = 1 ORDER BY nreg");
        q.exec();
        while (q.next()) out << q.toInt("nreg");
        return out;
    }
    // Runs the period remittance of the account through the screens into path; chooseModel answers
    // the Banco do Brasil question when the bank asks it.
    void runRemittance(const QString& codigo, const QString& path, std::function<void(TFrmRemBB&)> chooseModel = {}) {
        auto main = mainWindow();
        core::MessageCapture messages;
        withScreen<TFrmRemessa>(*main, "aBol_Remessa", [&](TFrmRemessa& f) {
            chooseAccount(f.CbBanco, codigo);
            QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
            onModal<TFrmGravaRemessa>([&](TFrmGravaRemessa& d) {
                // Clears the proposed file name before typing the path.
                d.NomeArq->clear();
                QTest::keyClicks(d.NomeArq, path);
                if (chooseModel) onModal<TFrmRemBB>([&](TFrmRemBB& q) { chooseModel(q); });
                onModal<core::TFrmPreview>([](core::TFrmPreview& p) { p.close(); });
                QTest::mouseClick(d.BtnOK, Qt::LeftButton);
            });
            QTest::mouseClick(f.BtnArquivo, Qt::LeftButton);
        });
        // Any message captured during the run fails the test.
        EXPECT_TRUE(messages.lastText().isEmpty()) << messages.lastText().toStdString();
    }
    QDate today;
};

TEST_P(BankRemittanceLayoutsTest, BancoDoBrasilTextModelThroughTheScreens) {
    addAccount("001/17", "123456");
    const QList<int> a = issuedSale("001/17", {"12345600042", "12345600043", "12345600044"});
    const QString path = tempPath() + "/bb.rem";
    core::MessageCapture messages;
    // Cancelling the model question writes and records nothing; the dialog stays for another try.
    auto main = mainWindow();
    withScreen<TFrmRemessa>(*main, "aBol_Remessa", [&](TFrmRemessa& f) {
        chooseAccount(f.CbBanco, "001/17");
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        onModal<TFrmGravaRemessa>([&](TFrmGravaRemessa& d) {
            // The save dialog proposes the current day and month followed by ".REM".
            EXPECT_EQ(d.NomeArq->text(), QDate::currentDate().toString("ddMM") + ".REM");
            d.NomeArq->clear();
            QTest::keyClicks(d.NomeArq, path);
            onModal<TFrmRemBB>([](TFrmRemBB& q) {
                EXPECT_EQ(q.windowTitle(), "Remessa - Boleto Banco do Brasil");
                EXPECT_TRUE(q.ModArqItems[0]->isChecked());
                EXPECT_TRUE(q.TpCarteiraItems[0]->isChecked());
                QTest::mouseClick(q.BtnCancelar, Qt::LeftButton);
            });
            QTest::mouseClick(d.BtnOK, Qt::LeftButton);
            // After the cancel, the dialog is still open and no file exists.
            EXPECT_TRUE(d.isVisible());
            EXPECT_FALSE(QFile::exists(path));
            d.close();
        });
        QTest::mouseClick(f.BtnArquivo, Qt::LeftButton);
    });
    EXPECT_TRUE(sent().isEmpty());

    runRemittance("001/17", path, [](TFrmRemBB& q) {
        // The click lands near the left edge at half height, so it hits the radio button's
        // indicator rather than empty space.
        QTest::mouseClick(q.TpCarteiraItems[1], Qt::LeftButton, {}, QPoint(8, q.TpCarteiraItems[1]->height() / 2));   // discounted
        QTest::mouseClick(q.BtnOK, Qt::LeftButton);
    });
    EXPECT_EQ(sent(), a);
    // ultarq has counted one file, and seq stays at 41 because every slip already had a number.
    EXPECT_EQ(conn().scalar("SELECT ultarq FROM configbol WHERE codigo = '001/17'").toInt(), 1);
    EXPECT_EQ(conn().scalar("SELECT seq FROM configbol WHERE codigo = '001/17'").toInt(), 41);   // not advanced
    const QStringList rec = records(path);
    ASSERT_EQ(rec.size(), 5);
    for (const QString& r : rec) EXPECT_EQ(r.size(), 500);
    const QString t = today.toString("ddMMyyyy");
    const QString d0 = "D" + QString::number(a[0]);
    // Record 0 is the header, records 1 to 3 are the three slips and record 4 is the trailer.
    expectFields(rec, {
        {0, 1, 4, "0002"}, {0, 5, 18, "11222333000181"}, {0, 19, 48, "Livraria Modelo Ltda          "},
        {0, 49, 500, std::string(452, '0').c_str()},
        {1, 1, 2, "01"}, {1, 3, 8, "123456"}, {1, 9, 10, "17"}, {1, 11, 13, "019"},
        {1, 24, 43, "123456000424        "}, {2, 24, 43, "123456000432        "},   // SEQ 41 + 1, + 2 with their digits
        {1, 69, 73, "DM   "}, {1, 82, 89, "10012030"}, {1, 90, 102, "0000000003000"}, {1, 103, 107, "09   "},
        {1, 121, 121, "N"}, {1, 122, 134, "0000000000001"},   // 0.03 x 30.00 rounded
        {1, 171, 210, "INCLUIR INSTRUCAO                       "}, {1, 211, 219, "         "},
        {1, 304, 306, "S01"}, {1, 307, 320, "12345678909   "}, {1, 321, 357, "José da Silva ME                     "},
        {1, 358, 394, "Rua Um 5 ap 2                        "}, {1, 395, 402, "01001000"},
        {1, 403, 417, "São Paulo      "}, {1, 418, 419, "SP"}, {1, 481, 484, "0409"},
        {4, 1, 8, "99000004"},
    });
    // mid(73, 8) covers positions 74-81; it and positions 14-23 depend on today and on the
    // register number, so they are checked apart from the table.
    EXPECT_EQ(rec[1].mid(73, 8), t);
    EXPECT_EQ(rec[1].mid(13, 10), d0.leftJustified(10));
}

TEST_P(BankRemittanceLayoutsTest, BancoDoBrasilModelsAndAgreementVariants) {
    addAccount("001/17", "1234567");
    addAccount("001/18", "123456", "tipoimp = 'B'");
    const QList<int> a = issuedSale("001/17", {"0000000051", "", ""});
    // The transaction is opened and never committed.
    db::Transaction tx(conn());

    // Text model, 7-digit agreement: the agreement moves to 211-219 and the document makes the number.
    RemittanceBatch b = batch("001/17", {a[0]});
    const QString d0 = "D" + QString::number(a[0]);
    QStringList rec = Remessa001(conn(), b, {BbFileModel::Text, "01"}).records;
    expectFields(rec, {{1, 3, 8, "      "}, {1, 211, 219, "001234567"}, {1, 481, 484, "0109"}});
    // Positions 24-43 hold the agreement, then the document right-aligned in 10 places with zeros,
    // then three blanks; "D57" becomes "0000000D57".
    EXPECT_EQ(rec[1].mid(23, 20), "1234567" + d0.rightJustified(10, '0') + "   ");

    // CNAB 500: a CPF is filled with zeros on the right.
    rec = Remessa001(conn(), b, {BbFileModel::Cnab500, "01"}).records;
    expectFields(rec, {{1, 307, 320, "12345678909000"}, {1, 481, 484, "0109"}});

    // CNAB 400 with a 7-digit agreement: the stored number is used, a slip without one draws the next.
    b = batch("001/17", {a[0], a[1]});
    RemittanceFile file = Remessa001(conn(), b, {BbFileModel::Cnab400, "02"});
    rec = file.records;
    ASSERT_EQ(rec.size(), 4);
    for (const QString& r : rec) EXPECT_EQ(r.size(), 400);
    expectFields(rec, {
        {0, 1, 26, "01REMESSA01COBRANCA       "}, {0, 27, 31, "01234"}, {0, 32, 40, "000056789"}, {0, 41, 46, "000000"},
        {0, 77, 94, "001BANCO DO BRASIL"}, {0, 95, 100, "131226"}, {0, 101, 107, "0000042"}, {0, 130, 136, "1234567"},
        {0, 395, 400, "000001"},
        {1, 1, 3, "702"}, {1, 4, 17, "11222333000181"}, {1, 18, 31, "01234000056789"}, {1, 32, 38, "1234567"},
        {1, 64, 80, "12345670000000051"}, {2, 64, 80, "12345670000000042"},   // the next of SEQ 41
        {1, 81, 84, "0000"}, {1, 92, 94, "019"}, {1, 95, 101, "0000000"}, {1, 102, 106, "02VIN"}, {1, 107, 110, "1701"},
        {1, 121, 126, "100130"}, {1, 127, 139, "0000000003000"}, {1, 140, 150, "0010000 01N"}, {1, 151, 156, "131226"},
        {1, 157, 160, "0701"}, {1, 161, 173, "0000000000003"}, {1, 219, 234, "0100012345678909"},
        {1, 235, 274, "José da Silva ME                        "}, {1, 315, 326, "Jardim Améri"},
        {1, 327, 334, "01001000"}, {1, 350, 351, "SP"}, {1, 352, 394, "APOS VENCIMENTO SUJEITO A PROTESTO         "},
        {1, 395, 400, "000002"}, {2, 395, 400, "000003"}, {3, 1, 2, "9 "}, {3, 395, 400, "000004"},
    });
    // Positions 111-120 carry the document right-aligned with blanks.
    EXPECT_EQ(rec[1].mid(110, 10), d0.rightJustified(10));
    EXPECT_TRUE(file.warnings.isEmpty());

    // Short agreement printed by the bank: zeros in place of the number, and no number is drawn.
    conn().execute("UPDATE cliforn SET endc = :e, cepc = '02002-000', cidc = 'Santos', ufc = 'SP' WHERE codigo = '000100'",
                   {{":e", QString(41, u'x')}});
    b = batch("001/18", {a[2]});
    file = Remessa001(conn(), b, {BbFileModel::Cnab400, "01"});
    rec = file.records;
    expectFields(rec, {{0, 41, 46, "123456"}, {0, 101, 136, std::string(36, ' ').c_str()}, {1, 1, 1, "1"},
                       {1, 32, 37, "123456"}, {1, 63, 74, "000000000000"}, {1, 102, 106, "     "},
                       {1, 275, 314, QString(40, u'x').toUtf8().constData()}, {1, 327, 334, "02002000"}});
    EXPECT_EQ(rec[1].mid(110, 10), ("D" + QString::number(a[2])).leftJustified(10));
    ASSERT_EQ(file.warnings.size(), 1);
    EXPECT_TRUE(file.warnings[0].endsWith("tem endereço maior que 40 caracteres. Corrija antes de gravar o arquivo"));
    // Only the account that drew a number has moved its seq, from 41 to 42.
    EXPECT_EQ(conn().scalar("SELECT seq FROM configbol WHERE codigo = '001/17'").toInt(), 42);   // drawn for the slip above
    EXPECT_EQ(conn().scalar("SELECT seq FROM configbol WHERE codigo = '001/18'").toInt(), 41);

    // A document longer than its place refuses the file instead of shifting the record.
    conn().execute("UPDATE movfin SET ndocto = 'DOC-MUITO-LONGO1' WHERE nreg = :r", {{":r", a[0]}});
    // Writing must throw a UserMessageError whose message names the document; reaching the next
    // line fails the test.
    try {
        Remessa001(conn(), batch("001/17", {a[0]}), {BbFileModel::Text, "01"});
        ADD_FAILURE() << "a document of 16 characters fits no 10-place field";
    } catch (const core::UserMessageError& e) {
        EXPECT_TRUE(e.message().contains("DOC-MUITO-LONGO1")) << e.message().toStdString();
    }
}

TEST_P(BankRemittanceLayoutsTest, SantanderWithPixRecordsNumbersTheSlipsAndTotalsTheTrailer) {
    conn().execute("INSERT INTO configbol (filial, codigo, nome, agencia, conta, convenio, carteira, multa, juros, pix, "
                   "tipo_pix, chave_pix, seq) VALUES ('001', '033/01', 'Santander', '1234', '13000123', '1234567', '101', "
                   "2, 0.03, 1, 2, 'pix@livraria.com', 41)");
    const QList<int> a = issuedSale("033/01", {"1234567", "", ""});
    const int nped = conn().scalar("SELECT nped FROM movfin WHERE nreg = :r", {{":r", a[0]}}).toInt();
    // The expected document is the sale number followed by the receivable's compl padded to two
    // digits, the whole padded on the left with zeros to 8: sale 15 with compl "1" gives
    // "00001501".
    const auto doc = [&](int i) {
        const QString compl_ = conn().scalar("SELECT compl FROM movfin WHERE nreg = :r", {{":r", a[i]}}).toString().trimmed();
        return QString::number(nped).append(compl_.rightJustified(2, '0')).rightJustified(8, '0');
    };
    // Remessa033 takes the context and runs inside a transaction that is committed, so later
    // queries read what it stored.
    db::Transaction tx(ctx().db());
    const QStringList rec = Remessa033(ctx(), batch("033/01", a)).records;
    tx.commit();
    ASSERT_EQ(rec.size(), 8);   // header, three pairs of detail and PIX, trailer
    for (const QString& r : rec) EXPECT_EQ(r.size(), 400);
    expectFields(rec, {
        {0, 1, 26, "01REMESSA01COBRANCA       "}, {0, 27, 30, "1234"}, {0, 31, 38, "01234567"}, {0, 39, 46, "00130001"},
        {0, 77, 88, "033SANTANDER"}, {0, 95, 100, "131226"}, {0, 101, 116, "0000000000000000"}, {0, 392, 400, "000000001"},
        {1, 1, 3, "102"}, {1, 4, 17, "11222333000181"}, {1, 18, 37, "12340123456700130001"},
        {1, 63, 70, "12345679"}, {3, 63, 70, "00000426"},   // the stored number and the next of SEQ 41, with their digits
        {1, 71, 84, "000000 4020000"}, {1, 108, 110, "501"}, {1, 121, 126, "100130"}, {1, 127, 139, "0000000003000"},
        {1, 140, 150, "0330000001N"}, {1, 148, 156, "01N131226"}, {1, 161, 173, "0000000000001"},
        {1, 219, 234, "0100012345678909"}, {1, 275, 314, "Rua Um 5 ap 2                           "},
        {1, 315, 326, "Jardim Améri"}, {1, 383, 385, "I23"}, {1, 392, 400, "00 000002"},
        {2, 1, 6, "803012"}, {2, 7, 42, "000000000300000000000000000300000000"}, {2, 43, 43, "1"},
        {2, 44, 60, "pix@livraria.com "}, {2, 121, 155, "YKT001234567000001234567914122026  "}, {2, 395, 400, "000003"},
        {7, 1, 20, "90000060000000008000"}, {7, 395, 400, "000008"},
    });
    EXPECT_EQ(rec[1].mid(37, 25), doc(0).leftJustified(25));
    EXPECT_EQ(rec[1].mid(110, 10), doc(0).leftJustified(10));
    // Every receivable carries its number and document number afterwards.
    EXPECT_EQ(conn().scalar("SELECT nrobanco FROM movfin WHERE nreg = :r", {{":r", a[1]}}).toString().trimmed(), "0000042");
    EXPECT_EQ(conn().scalar("SELECT ndocto FROM movfin WHERE nreg = :r", {{":r", a[0]}}).toString().trimmed(), doc(0));
    EXPECT_EQ(conn().scalar("SELECT banco FROM movfin WHERE nreg = :r", {{":r", a[2]}}).toString().trimmed(), "033/01");

    // A PIX account without a valid key type refuses the file.
    conn().execute("UPDATE configbol SET tipo_pix = 9 WHERE codigo = '033/01'");
    // The second transaction is never committed.
    db::Transaction tx2(ctx().db());
    EXPECT_THROW(Remessa033(ctx(), batch("033/01", a)), core::UserMessageError);
}

TEST_P(BankRemittanceLayoutsTest, BradescoThroughTheScreensNumbersTheSlipWithoutOne) {
    // An empty prefix makes each document the bare register number.
    const QList<int> a = issuedSale("237/09", {"00000000051", "", "00000000002"}, "");
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, razsocial) VALUES ('F00001', 'F', 'Cobradora', 'Cobradora Ltda')");
    // The beneficiary's razsocial is what header positions 47-76 must show.
    conn().execute("UPDATE configbol SET benef = 'F00001' WHERE codigo = '237/09'");
    const QString path = tempPath() + "/bradesco.rem";
    runRemittance("237/09", path);
    EXPECT_EQ(sent(), a);
    EXPECT_EQ(conn().scalar("SELECT ultarq FROM configbol WHERE codigo = '237/09'").toInt(), 1);
    EXPECT_EQ(conn().scalar("SELECT nrobanco FROM movfin WHERE nreg = :r", {{":r", a[1]}}).toString().trimmed(),
              "00000000058");   // the next of the bank's highest sequence (57)
    const QStringList rec = records(path);
    ASSERT_EQ(rec.size(), 5);
    for (const QString& r : rec) EXPECT_EQ(r.size(), 400);
    const QString d1 = QString::number(a[0]);
    expectFields(rec, {
        {0, 1, 26, "01REMESSA01COBRANCA       "}, {0, 27, 46, "00000000000001234567"},
        {0, 47, 76, "Cobradora Ltda                "}, {0, 77, 94, "237BRADESCO       "}, {0, 109, 117, "MX0000001"},
        {1, 1, 21, "100000000000000000000"}, {1, 22, 37, "0090123400012345"}, {1, 63, 70, "00020200"},
        {1, 71, 82, "000000000518"}, {2, 71, 82, "000000000585"}, {3, 71, 82, "00000000002P"},   // check digits, "P" for 1
        {1, 83, 94, "00000000002N"}, {1, 106, 110, "2  01"}, {1, 121, 139, "1001300000000003000"},
        {1, 140, 150, "0000000001N"}, {1, 148, 150, "01N"}, {1, 161, 173, "0000000000001"},
        {1, 219, 234, "0100012345678909"}, {1, 235, 274, "José da Silva ME                        "},
        {1, 275, 314, "Rua Um 5 ap 2 São Paulo SP              "}, {1, 315, 334, "            01001000"},
        {1, 335, 394, "Multa de 2,00% após vencimento e R$0,01 por dia de atraso   "}, {1, 395, 400, "000002"},
        {4, 1, 1, "9"}, {4, 395, 400, "000005"},
    });
    EXPECT_EQ(rec[1].mid(37, 25), d1.leftJustified(25));
    // Positions 111-120 hold the document right-aligned and padded with zeros.
    EXPECT_EQ(rec[1].mid(110, 10), d1.rightJustified(10, '0'));
    // The header date comes from the current date when run through the screens, not from the fixed
    // batch date.
    EXPECT_EQ(rec[0].mid(94, 6), QDate::currentDate().toString("ddMMyy"));
}

TEST_P(BankRemittanceLayoutsTest, ItauStoresOnlyTheNumbersItDraws) {
    // The account starts at seq 100 with an empty agreement.
    conn().execute("INSERT INTO configbol (filial, codigo, nome, agencia, conta, convenio, carteira, seq) "
                   "VALUES ('001', '341/109', 'Itaú', '0057', '123456', '', '109', 100)");
    const QList<int> a = issuedSale("341/109", {"109000002014", "", ""});
    db::Transaction tx(ctx().db());
    const QStringList rec = Remessa341(ctx(), batch("341/109", {a[0], a[1]})).records;
    tx.commit();
    ASSERT_EQ(rec.size(), 4);
    expectFields(rec, {
        {0, 1, 26, "01REMESSA01COBRANCA       "}, {0, 27, 38, "005700123456"}, {0, 77, 100, "341BANCO ITAU S.A.141226"},
        {1, 1, 17, "10211222333000181"}, {1, 18, 29, "005700123456"}, {1, 63, 70, "00000201"}, {2, 63, 70, "00000101"},
        {1, 84, 86, "109"}, {1, 108, 110, "I01"}, {1, 140, 150, "3410000001N"}, {1, 235, 274, "José da Silva ME                        "},
        {1, 275, 314, "Rua Um 5 ap 2                           "}, {1, 315, 326, "Jardim Améri"}, {1, 350, 351, "SP"},
        {1, 386, 400, "00000000 000002"}, {3, 395, 400, "000004"},
    });
    // A number already stored is kept unchanged.
    EXPECT_EQ(conn().scalar("SELECT nrobanco FROM movfin WHERE nreg = :r", {{":r", a[0]}}).toString().trimmed(), "109000002014");
    const QString drawn = conn().scalar("SELECT nrobanco FROM movfin WHERE nreg = :r", {{":r", a[1]}}).toString().trimmed();
    // The drawn number is 12 characters long, and its first 11 are the portfolio 109 followed by
    // the next number after seq 100, padded with zeros.
    EXPECT_EQ(drawn.left(11), "10900000101");
    EXPECT_EQ(drawn.size(), 12);
}

ZC_DB_TEST_SUITE(BankRemittanceLayoutsTest);

}  // namespace
