// The bank return screen as a user drives it: a Bradesco return file confirms, refuses and settles
// slips (receivables and cash entries checked afterwards), a malformed file changes nothing, and the
// checks made before reading a file.
#include "SlipFixture.h"

#include "boletos/SlipNumbers.h"
#include "boletos/SlipReturn.h"
#include "boletos/forms/FrmRetBolCred.h"
#include "core/widgets/Messages.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace zc;
using namespace zc::boletos;

namespace {

// Two accounts are inserted. '237/77' is the one returns are read on; '756/01' exists for the case
// that refuses its layout.
class ReturnScreensTest : public test::SlipScreenTest {
protected:
    void SetUp() override {
        SlipScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("INSERT INTO configbol (filial, codigo, nome, agencia, conta, convenio, carteira, seq) "
                       "VALUES ('001', '237/77', 'Bradesco Cobrança', '12345', '00123455', '4567', '09', 0)");
        conn().execute("INSERT INTO configbol (filial, codigo, nome, agencia, conta, convenio, carteira, seq) "
                       "VALUES ('001', '756/01', 'Sicoob', '12345', '00123455', '4567', '1', 0)");
    }
    // Converts a typed slip number into the form movfin keeps for account '237/77', using
    // StoredNossoNumero. Rows are compared against this value, not against the raw number.
    QString stored(const QString& nn) { return StoredNossoNumero(account("237/77"), nn); }
    // Issues a receivable as a Bradesco slip of the account.
    void issue(int nreg, const QString& nn, const QString& banco = "237/77") {
        // vlvencto is set from vlpgto, so the original value stays available after a payment
        // overwrites vlpgto. rem_banco = 1 marks the slip as already sent. ndocto is "DOC" plus
        // the last three digits: "00000000101" becomes "DOC101", the name seen in the cash
        // descriptions.
        conn().execute("UPDATE movfin SET banco = :b, nrobanco = :n, ndocto = :d, vlvencto = vlpgto, rem_banco = 1 "
                       "WHERE nreg = :r",
                       {{":b", banco}, {":n", stored(nn)}, {":d", "DOC" + nn.right(3)}, {":r", nreg}});
    }
    QList<int> receivables(int nped) {
        db::Query q(conn(), "SELECT nreg FROM movfin WHERE nped = :n AND fpg = 'BR' ORDER BY nreg");
        q.bind(":n", nped).exec();
        QList<int> out;
        while (q.next()) out << q.toInt("nreg");
        return out;
    }
    // Pipe-joined row with amounts to two decimals, or an empty string when nreg does not exist.
    QString row(int nreg) {
        db::Query q(conn(), "SELECT baixa, vlpgto, vlacresc, rem_banco, nrobanco, banco, conta FROM movfin WHERE nreg = :r");
        q.bind(":r", nreg).exec();
        if (!q.next()) return {};
        return QStringList{q.str("baixa"), QString::number(q.toDouble("vlpgto"), 'f', 2),
                           QString::number(q.toDouble("vlacresc"), 'f', 2), q.str("rem_banco"), q.str("nrobanco"),
                           q.str("banco"), q.str("conta")}
            .join(u'|');
    }
    QStringList cash() {
        // The entries of the returns (the sales book their own).
        db::Query q(conn(), "SELECT dc, valor, descricao FROM caixa WHERE descricao <> 'Venda Boleto' ORDER BY nreg");
        q.exec();
        QStringList out;
        while (q.next())
            out << q.str("dc") + u'|' + QString::number(q.toDouble("valor"), 'f', 2) + u'|' + q.str("descricao");
        return out;
    }
    // Starts from `width` spaces and overwrites each value at its 1-based position, so unlisted
    // positions stay blank.
    static QString record(std::initializer_list<std::pair<int, QString>> fields, int width = 400) {
        QString r(width, u' ');
        for (const auto& [pos, v] : fields) r.replace(pos - 1, v.size(), v);
        return r;
    }
    static QString header() {
        return record({{1, "02RETORNO01COBRANCA"}, {27, "00000000000000004567"}, {47, "LIVRARIA MODELO"},
                       {77, "237BRADESCO"}, {95, "101226"}});
    }
    // A detail record: slip number, occurrence, paid amount in cents, occurrence and credit dates.
    static QString detail(const QString& nn, const QString& code, const QString& paid = "0000000000000") {
        // Every detail shares the same fixed fields and differs only in slip number, occurrence
        // code and paid amount. An unpaid slip gets thirteen zeros.
        return record({{1, "102112223330001810"}, {22, "009"}, {26, "1234"}, {30, "0012345"}, {37, "5"}, {71, nn},
                       {109, code}, {111, "101226"}, {117, "DOC" + nn.right(3)}, {147, "100130"},
                       {153, "0000000003000"}, {254, paid}, {296, "111226"}});
    }
    // Each line is written in Latin-1 followed by CRLF. An empty list gives an empty file, which
    // the "empty" case relies on. The QFile closes when it goes out of scope on return.
    QString writeFile(const QString& name, const QStringList& lines) {
        const QString path = tempPath() + u'/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& l : lines) f.write(l.toLatin1() + "\r\n");
        return path;
    }
    // Opens the return screen, reads the file on the account and hands the screen to check.
    void readReturn(shell::TFrmPrincipal& main, const QString& codigo, int tipo, const QString& path,
                    const std::function<void(TFrmRetBolCred&)>& check) {
        withScreen<TFrmRetBolCred>(main, "aBol_Retorno", [&](TFrmRetBolCred& f) {
            // The account combo is selected by its data, the account code, not by its index.
            f.DBSetBol->setCurrentIndex(f.DBSetBol->findData(codigo));
            f.Tipo->setCurrentIndex(tipo);
            QTest::keyClicks(f.NomeArq, path);
            QTest::mouseClick(f.BtnOK, Qt::LeftButton);
            check(f);
        });
    }
};

TEST_P(ReturnScreensTest, BradescoReturnConfirmsRefusesAndSettlesSlipsWithTheirCashEntries) {
    const QList<int> a = receivables(saveSlipSale());
    const QList<int> b = receivables(saveSlipSale());
    issue(a[0], "00000000101");
    issue(a[1], "00000000102");
    issue(a[2], "00000000103");
    // b[0] is issued under '237/09'. After the return, its row shows '237/77' and the account's
    // conta, but it is not settled.
    issue(b[0], "00000000104", "237/09");
    issue(b[1], "00000000105");
    // Marking b[1] settled beforehand makes its "06" occurrence a duplicate, which must change
    // neither its row nor the cash entries.
    conn().execute("UPDATE movfin SET baixa = 'S' WHERE nreg = :r", {{":r", b[1]}});
    const QString path = writeFile("CB101201.RET",
                                   {header(), detail("00000000101", "06", "0000000003000"),
                                    detail("00000000102", "06", "0000000002501"), detail("00000000103", "03"),
                                    detail("00000000104", "02"), detail("00000000999", "06", "0000000001000"),
                                    detail("00000000105", "06", "0000000002500"), record({{1, "9"}})});
    auto main = mainWindow();
    core::MessageCapture messages;
    const QString historyFile = tempPath() + "/historico.txt";
    readReturn(*main, "237/77", 0, path, [&](TFrmRetBolCred& f) {
        EXPECT_EQ(f.LblSetBol->text(), "Bradesco Cobrança    Conta: 00123455    Convênio: 4567");
        EXPECT_TRUE(f.LblOK->isVisible());
        // A successful read shows LblOK and clears the file name field.
        EXPECT_TRUE(f.NomeArq->text().isEmpty());
        const QStringList memo = f.Memo->toPlainText().split(u'\n');
        EXPECT_EQ(memo.first(), "MENSAGENS DO ARQUIVO DE RETORNO CB101201.RET");
        EXPECT_TRUE(f.Memo->toPlainText().contains("00000000999 - Boleto não encontrado - "))
            << f.Memo->toPlainText().toStdString();
        EXPECT_TRUE(f.Memo->toPlainText().contains("00000000103 - Entrada rejeitada pelo banco"));
        EXPECT_TRUE(f.Memo->toPlainText().contains("00000000105 - Boleto já baixado anteriormente"));
        EXPECT_EQ(memo.last(), "Atenção: este arquivo contém boletos já baixados anteriormente. Verifique!");
        // The history is saved under the proposed name's folder of the user's choice.
        EXPECT_EQ(f.proposedHistoryName(), "MSG_CB101201.TXT");
        // The history is saved through a modal file dialog, so the handler is registered before
        // BtnGravar. It picks the path and accepts the dialog through its slot.
        onModal<QFileDialog>([&](QFileDialog& d) {
            d.selectFile(historyFile);
            QMetaObject::invokeMethod(&d, "accept");
        });
        QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    });
    QFile saved(historyFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("MENSAGENS DO ARQUIVO DE RETORNO CB101201.RET\n"));

    // baixa|vlpgto|vlacresc|rem_banco|nrobanco|banco|conta
    EXPECT_EQ(row(a[0]), "S|30.00|0.00|1|" + stored("00000000101") + "|237/77|00123455");
    EXPECT_EQ(row(a[1]), "S|25.01|0.01|1|" + stored("00000000102") + "|237/77|00123455");
    EXPECT_TRUE(row(a[2]).startsWith("N|25.00|0.00|0|"));
    // b[0] keeps baixa N and vlpgto 30.00. Only its banco and conta change.
    EXPECT_EQ(row(b[0]), "N|30.00|0.00|1|" + stored("00000000104") + "|237/77|00123455");
    EXPECT_TRUE(row(b[1]).startsWith("S|25.00|"));
    // Only a[0] and a[1] produce cash entries, one credit each, plus the 0.01 surplus of a[1] as a
    // separate debit.
    EXPECT_EQ(cash(), (QStringList{"C|30.00|Boleto DOC101 Parcela 1 Bco/Cart 237/77",
                                   "D|0.01|Juros/Multa Boleto DOC102 Parcela 2",
                                   "C|25.01|Boleto DOC102 Parcela 2 Bco/Cart 237/77"}));
}

// Each case is refused, either before reading or with nothing applied. After all six, a[0] is
// unchanged and there are no cash entries.
TEST_P(ReturnScreensTest, FilesRefusedBeforeAnythingChanges) {
    const QList<int> a = receivables(saveSlipSale());
    issue(a[0], "00000000101");
    QString shortLine = detail("00000000101", "06", "0000000003000");
    // Chopping one character leaves a 399-character third line. The file is refused with a message
    // naming "Linha 3", even though its second line is a valid payment of a[0].
    shortLine.chop(1);
    struct Case {
        const char* name;
        QString codigo;
        int tipo;
        QStringList lines;
        // When `message` is empty, no message box may be shown at all.
        QString message;   // the message shown; empty: none
        QString history;   // an entry the history must hold
    };
    const QString trailer = record({{1, "9"}});
    const Case cases[] = {
        {"line of 399", "237/77", 0, {header(), detail("00000000101", "06", "0000000003000"), shortLine, trailer},
         "Linha 3", "ARQUIVO RECUSADO: nenhum boleto foi alterado."},
        {"other account", "237/09", 0, {header(), detail("00000000101", "06", "0000000003000"), trailer}, "Cedente",
         "ARQUIVO RECUSADO: nenhum boleto foi alterado."},
        {"sicoob on 400", "756/01", 0, {header(), trailer}, kMsgSicoob240, ""},
        {"cbr643 not bb", "237/77", 2, {header(), trailer}, kMsgSoBancoBrasil, ""},
        {"empty", "237/77", 0, {}, "", kMsgArquivoVazio},
        {"not a return", "237/77", 0, {record({{1, "01REMESSA"}}), trailer}, "", kMsgArquivoInvalido},
    };
    auto main = mainWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::MessageCapture messages;
        // Spaces in the case name become underscores, so each case writes its own file.
        const QString path = writeFile(QString::fromLatin1(c.name).replace(u' ', u'_') + ".ret", c.lines);
        readReturn(*main, c.codigo, c.tipo, path, [&](TFrmRetBolCred& f) {
            // A fresh MessageCapture per case keeps messages from earlier cases out of this check.
            if (c.message.isEmpty()) EXPECT_TRUE(messages.shown.empty());
            else EXPECT_TRUE(messages.lastText().contains(c.message)) << messages.lastText().toStdString();
            if (!c.history.isEmpty()) EXPECT_TRUE(f.Memo->toPlainText().contains(c.history)) << f.Memo->toPlainText().toStdString();
        });
    }
    EXPECT_TRUE(row(a[0]).startsWith("N|30.00|0.00|1|"));
    EXPECT_TRUE(cash().isEmpty());
}

TEST(ReturnHistoryName, LastThreeCharactersOfTheNameGiveWayToTxt) {
    // The last three characters of the name are dropped, the rest is uppercased, "MSG_" goes in
    // front and "TXT" at the end. The folder is left out: "RETORNO" becomes "MSG_RETO" + "TXT".
    EXPECT_EQ(HistoryFileName("CB0105.RET"), "MSG_CB0105.TXT");
    EXPECT_EQ(HistoryFileName("/dados/retornos/cb0105.ret"), "MSG_CB0105.TXT");
    EXPECT_EQ(HistoryFileName("RETORNO"), "MSG_RETOTXT");
}

ZC_DB_TEST_SUITE(ReturnScreensTest);

}  // namespace
