// The event sales file, imported through its dialog: the check refuses a file with problems without
// writing, a good file becomes orders of the event written off against its shipments, and the same
// file a second time writes nothing.
#include "EventsFixture.h"

#include "core/widgets/Lookups.h"
#include "events/forms/FrmImpVdCg.h"

#include <QFileInfo>
#include <QPushButton>

using namespace zc;

namespace {

// Builds a 76-character CTR record. rec pads to the length and puts each text at its column
// counted from 1: file number at 4, operation at 11, party at 12, date at 32, value in cents at
// 45, nf at 57, series at 63, fiscal type at 75.
QString ctrLine(const char* narq, const char* op, const char* party, const char* date, const char* value, const char* nf = "",
                const char* serie = "", const char* tpnf = "") {
    return EventsTest::rec(76, {{1, "CTR"}, {4, narq}, {11, op}, {12, party}, {20, "C"}, {21, "S"}, {22, "CAIXA1"}, {32, date},
                                {40, "10:15"}, {45, value}, {53, "R$"}, {55, "01"}, {57, nf}, {63, serie}, {65, "VEND1"}, {75, tpnf}});
}
// Builds a 447-character CF party record. The municipality code at column 441 is checked later as
// codmun.
QString cfLine(const char* name, const char* uf = "SP") {
    return EventsTest::rec(447, {{1, "CF"}, {3, name}, {53, "RUA DAS FLORES"}, {123, "10"}, {173, "SAO PAULO"}, {193, "01001000"},
                                 {202, uf}, {299, "12345678909"}, {367, "F"}, {441, "3550308"}});
}
// Builds a 65-character CLI item record: product at 4, quantity in 4 digits at 22, sale value in
// 10 digits of cents at 56.
QString cliLine(const char* nbook, const char* qtde, const char* vlvenda) {
    return EventsTest::rec(65, {{1, "CLI"}, {4, nbook}, {10, "D"}, {11, "L"}, {22, qtde}, {26, "0000003000"}, {36, "0000300000"},
                                {46, "0000000000"}, {56, vlvenda}});
}

}  // namespace

class EventSalesImportTest : public EventsTest {
protected:
    // Runs the dialog on the file for the event; returns the texts of the messages shown.
    void runImport(const QString& path, const QString& event = QStringLiteral("EV0001")) {
        // A fresh dialog for each run, so that earlier runs leave no state behind.
        events::TFrmImpVdCg dlg(*ctx, QStringLiteral("Importação de Vendas"));
        dlg.show();
        type(dlg.DBForn->codeEdit(), event);
        type(dlg.NomeArq, path);
        // BtnOK starts the import with the typed event and path.
        QTest::mouseClick(dlg.BtnOK, Qt::LeftButton);
    }
    // Line numbers as the dialog counts them: 1 header, 2 to 7 the sale (CTR, CF, CLI, FIN, CX,
    // NF), 8 to 10 the cancellation (CTR, CF, CX), 11 FIM. The sale is 12 at 30.00, giving 360.00.
    QStringList goodFile() {
        return {QStringLiteral("VD0002131226"),
                ctrLine("0000001", "2", "000500", "10/12/26", "00036000", "   123", "1 ", "NE"),
                cfLine("MARIA LEITORA"),
                cliLine("000011", "0012", "0000036000"),
                rec(104, {{1, "FIN"}, {4, "R$"}, {6, "C"}, {7, "00036000"}, {18, "DOC1"}, {34, "A"}, {38, "PAGTO EVENTO"}, {88, "10/12/26"}}),
                rec(91, {{1, "CX"}, {3, "R$"}, {5, "C"}, {26, "00036000"}, {34, "VENDA EVENTO"}, {84, "10/12/26"}}),
                rec(137, {{1, "NF"}, {3, "S"}, {4, "10/12/26"}, {12, "5102"}, {16, "VENDA"}, {46, "SP"}, {48, "00036000"}, {56, "00000000"},
                          {64, "00000000"}, {72, "00000000"}, {80, "00000000"}, {88, "00000000"}, {96, "00000000"}, {104, "00000000"},
                          {112, "00000000"}}),
                // A cancellation without fiscal document, of the anonymous consumer.
                ctrLine("0000002", "0", "000001", "10/12/26", "000-1234"),
                cfLine("NAO DEVE GRAVAR"),
                rec(91, {{1, "CX"}, {3, "R$"}, {5, "D"}, {26, "00001234"}, {34, "CANCELAMENTO"}, {84, "10/12/26"}}),
                QStringLiteral("FIM")};
    }
};

TEST_P(EventSalesImportTest, ImportsOrdersAgainstTheShipmentsOnceOnly) {
    // The message file of a name is MSG_ plus the name, in the same directory.
    const QString path = writeFile(QStringLiteral("VD101226.TXT"), goodFile());
    runImport(path);
    // Success shows no message at all; otherwise the last text is printed.
    EXPECT_TRUE(messages.shown.empty()) << messages.lastText().toStdString();
    EXPECT_FALSE(QFile::exists(path));   // a file imported whole is removed
    EXPECT_FALSE(QFile::exists(QFileInfo(path).absolutePath() + "/MSG_VD101226.TXT"));

    // The sale: a new order tagged with the event, its fiscal number and series.
    zc::db::Query sale(conn(), "SELECT nped, cgr, narq, filial, vlped, vendedor, caixa, fpg, parc, nf, serie, tpnf FROM ctr WHERE narq = 1");
    sale.exec();
    ASSERT_TRUE(sale.next());
    const int nped = sale.toInt("nped");
    EXPECT_GT(nped, 102);
    EXPECT_EQ(sale.str("cgr"), "EV0001");
    EXPECT_EQ(sale.str("filial"), "001");
    EXPECT_DOUBLE_EQ(sale.toDouble("vlped"), 360.0);
    // The stored caixa is "9", not the CAIXA1 text of the file.
    EXPECT_EQ(sale.str("caixa"), "9");
    // The blank-padded "   123" is read as fiscal number 123.
    EXPECT_EQ(sale.toInt("nf"), 123);
    EXPECT_EQ(sale.str("tpnf"), "NE");
    // 12 sold over shipments of 10 and 5: the older is closed, the newer keeps 2 written off.
    EXPECT_EQ(count("SELECT qtbaixa FROM movcli WHERE nped = 100"), 10);
    EXPECT_EQ(value("SELECT baixa FROM movcli WHERE nped = 100").toString(), "2");
    EXPECT_EQ(count("SELECT qtbaixa FROM movcli WHERE nped = 101 AND nbook = '000011'"), 2);
    EXPECT_TRUE(value("SELECT baixa FROM movcli WHERE nped = 101 AND nbook = '000011'").isNull());
    EXPECT_EQ(count("SELECT qtbaixa FROM movcli WHERE nped = 102"), 0);   // other branch untouched
    zc::db::Query item(conn(), "SELECT qtde, nregant, opant, nf_ant, prcusto, vlvenda FROM movcli WHERE nped = :n");
    item.bind(":n", nped).exec();
    ASSERT_TRUE(item.next());
    EXPECT_EQ(item.toInt("qtde"), 12);
    // The sale line points back to the shipment line of order 100 and copies its operation and
    // fiscal number.
    EXPECT_EQ(item.toInt("nregant"), count("SELECT nreg FROM movcli WHERE nped = 100"));
    EXPECT_EQ(item.str("opant"), "E");
    EXPECT_EQ(item.toInt("nf_ant"), 555);
    EXPECT_DOUBLE_EQ(item.toDouble("prcusto"), 12.0);
    // A sale after an event shipment moves no available stock.
    EXPECT_EQ(count("SELECT COALESCE(disp, 0) FROM estoque WHERE nbook = '000011' AND filial = '001'"), 0);
    // The customer of the file is created as an event customer.
    EXPECT_EQ(value("SELECT nome FROM cliforn WHERE codigo = '000500' AND tipo = 'C'").toString(), "MARIA LEITORA");
    EXPECT_EQ(value("SELECT tipo_cli FROM cliforn WHERE codigo = '000500'").toString(), "V");
    EXPECT_EQ(count("SELECT codmun FROM cliforn WHERE codigo = '000500'"), 3550308);
    EXPECT_EQ(value("SELECT nome FROM cliforn WHERE codigo = '000001'").toString(), "CONSUMIDOR");
    // Instalment, cash entry and fiscal record of the sale.
    zc::db::Query fin(conn(), "SELECT conta, ccusto, nf, serie, cgr, vlpgto, dtvencto FROM movfin WHERE nped = :n");
    fin.bind(":n", nped).exec();
    ASSERT_TRUE(fin.next());
    // The instalment's due date is the date of the FIN record.
    EXPECT_EQ(fin.str("conta"), "1.01");
    EXPECT_EQ(fin.str("ccusto"), "03.012");
    EXPECT_EQ(fin.toInt("nf"), 123);
    EXPECT_EQ(fin.date("dtvencto"), QDate(2026, 12, 10));
    // The sale's cash entry is numbered by its fiscal document.
    EXPECT_EQ(value("SELECT ndocto FROM caixa WHERE nped = :n", {{":n", nped}}).toString(), "123");
    zc::db::Query nf(conn(), "SELECT nf, codfiscal, tipocf, nossanf, tpnf, totprod FROM nfiscal WHERE nped = :n");
    nf.bind(":n", nped).exec();
    ASSERT_TRUE(nf.next());
    EXPECT_EQ(nf.toInt("nf"), 123);
    EXPECT_EQ(nf.str("tipocf"), "CL");
    EXPECT_EQ(nf.str("tpnf"), "CF");
    EXPECT_TRUE(nf.isNull("totprod"));
    // The cancellation: its value from the minus sign on; its cash entry numbered by the order.
    const int cancel = count("SELECT nped FROM ctr WHERE narq = 2");
    EXPECT_DOUBLE_EQ(value("SELECT vlped FROM ctr WHERE nped = :n", {{":n", cancel}}).toDouble(), -12.34);
    EXPECT_TRUE(value("SELECT nf FROM ctr WHERE nped = :n", {{":n", cancel}}).isNull());
    EXPECT_EQ(value("SELECT ndocto FROM caixa WHERE nped = :n", {{":n", cancel}}).toString(), QString::number(cancel));

    // The same file again: every order is already there.
    const int orders = count("SELECT COUNT(*) FROM ctr");
    // The import removed the file, so it is written again under the same path.
    writeFile(QStringLiteral("VD101226.TXT"), goodFile());
    runImport(path);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr"), orders);
    // No order is added and no quantity is written off a second time.
    EXPECT_EQ(count("SELECT qtbaixa FROM movcli WHERE nped = 101 AND nbook = '000011'"), 2);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_P(EventSalesImportTest, FileWithProblemsIsRefusedWhole) {
    struct Case {
        const char* name;
        QStringList lines;
        QStringList problems;   // expected lines of the message file
    };
    // A valid order of 30.00 for customer 000001, shared by most cases.
    const QString ctrOk = ctrLine("0000007", "2", "000001", "11/12/26", "00003000");
    const Case cases[] = {
        {"product never sent", {QStringLiteral("VD"), ctrOk, cfLine("X"), cliLine("000013", "0001", "0000001000"), "FIM"},
         {"000013 - Produto vendido sem envio pro evento/congresso"}},
        {"more sold than sent", {QStringLiteral("VD"), ctrOk, cfLine("X"), cliLine("000012", "0008", "0000016000"), "FIM"},
         {"000012 - Qtde Vendida maior que a enviada"}},
        {"short header line", {QStringLiteral("VD"), ctrOk.left(74), cfLine("X"), cliLine("000011", "0001", "0000003000"), "FIM"},
         {"Linha 2 está com tamanho diferente do esperado"}},
        {"order without its party line", {QStringLiteral("VD"), ctrOk, cliLine("000011", "0001", "0000003000"), "FIM"},
         {"Linha 3 está com tamanho diferente do esperado"}},
        {"a date that is no date",
         {QStringLiteral("VD"), ctrLine("0000007", "2", "000001", "31/02/26", "00003000"), cfLine("X"), cliLine("000011", "0001", "0000003000"), "FIM"},
         {"Linha 2: data do pedido inválido(a)"}},
        {"a phone longer than the customer register holds",
         {QStringLiteral("VD"), ctrOk, rec(447, {{1, "CF"}, {3, "X"}, {204, "11 98765-4321 RAMAL9"}}), cliLine("000011", "0001", "0000003000"), "FIM"},
         {"Linha 3: telefone residencial com mais de 15 caracteres"}},
        // The good orders before a bad one are not written either.
        {"good order then a bad one",
         {QStringLiteral("VD"), ctrLine("0000001", "2", "000001", "10/12/26", "00003000"), cfLine("X"), cliLine("000011", "0001", "0000003000"),
          ctrLine("0000002", "2", "000001", "10/12/26", "00003000"), cfLine("X"), cliLine("000011", "00A1", "0000003000"), "FIM"},
         {"Linha 7: quantidade inválido(a)"}},
    };
    // Taken once: every refused case must leave the order count at this value.
    const int orders = count("SELECT COUNT(*) FROM ctr");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // The file name is lowercase, yet the message file and the message use it uppercased.
        const QString path = writeFile(QStringLiteral("vd111226.txt"), c.lines);
        runImport(path);
        // Exactly one message, pointing to the message file.
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, QStringLiteral("ARQUIVO COM PROBLEMAS!\n\nVerifique o arquivo MSG_VD111226.TXT\nCorrija os erros antes de importar."));
        const QString msg = readAll(QFileInfo(path).absolutePath() + "/MSG_VD111226.TXT");
        EXPECT_TRUE(msg.startsWith(QStringLiteral("MENSAGENS DO ARQUIVO DE IMPORTAÇÃO DE VENDAS VD111226.TXT\r\n\r\n")));
        for (const QString& p : c.problems) EXPECT_TRUE(msg.contains(p)) << msg.toStdString();
        // A refused file is kept; no orders and no write-offs are made.
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_EQ(count("SELECT COUNT(*) FROM ctr"), orders);
        EXPECT_EQ(count("SELECT SUM(qtbaixa) FROM movcli"), 0);
    }
    // Not a transfer file at all.
    messages.clear();
    // A header other than "VD" is refused before any line is checked.
    runImport(writeFile(QStringLiteral("x.txt"), {QStringLiteral("XX"), QStringLiteral("FIM")}));
    EXPECT_EQ(messages.lastText(), QStringLiteral("Este não é um arquivo de transferência válido"));
    // Without the event code Iniciar does nothing.
    messages.clear();
    const QString path = writeFile(QStringLiteral("VD1.TXT"), goodFile());
    // With an empty event code the click shows nothing, and both the file and the orders stay as
    // they were.
    runImport(path, QString());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr"), orders);
}
TEST_P(EventSalesImportTest, AFailureWhileWritingLeavesNothing) {
    // The database refuses the cancellation's cash entry (the last order of the file).
    if (dialect() == zc::db::Dialect::SQLite) {
        exec("CREATE TRIGGER no_debit BEFORE INSERT ON caixa WHEN NEW.dc = 'D' BEGIN SELECT RAISE(ABORT, 'caixa recusado'); END");
    } else {
        exec("CREATE FUNCTION no_debit() RETURNS trigger AS $$ BEGIN IF NEW.dc = 'D' THEN RAISE EXCEPTION 'caixa recusado'; END IF; "
             "RETURN NEW; END $$ LANGUAGE plpgsql");
        exec("CREATE TRIGGER no_debit BEFORE INSERT ON caixa FOR EACH ROW EXECUTE FUNCTION no_debit()");
    }
    const int orders = count("SELECT COUNT(*) FROM ctr");
    const QString path = writeFile(QStringLiteral("VD101226.TXT"), goodFile());
    runImport(path);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Ocorreram problemas na importação do arquivo na linha 10\nEntre em contato com o suporte técnico."));
    // No order, instalment, new customer or write-off survives, and the file is kept.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr"), orders);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfin"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE codigo = '000500'"), 0);
    EXPECT_EQ(count("SELECT SUM(qtbaixa) FROM movcli"), 0);
    EXPECT_TRUE(QFile::exists(path));
}

// The same CTR record appears twice in one file; only the first is imported, and only 1 unit is
// written off the shipment.
TEST_P(EventSalesImportTest, AnOrderTwiceInOneFileGoesInOnce) {
    const QString ctr = ctrLine("0000003", "2", "000001", "12/12/26", "00003000");
    const QString path = writeFile(QStringLiteral("VD121226.TXT"), {QStringLiteral("VD"), ctr, cfLine("X"), cliLine("000011", "0001", "0000003000"),
                                                                    ctr, cfLine("X"), cliLine("000011", "0001", "0000003000"), "FIM"});
    runImport(path);
    EXPECT_TRUE(messages.shown.empty()) << messages.lastText().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr WHERE narq = 3"), 1);
    EXPECT_EQ(count("SELECT qtbaixa FROM movcli WHERE nped = 100"), 1);
}
// Registers the TEST_P cases of this fixture with the suite's parameters.
ZC_DB_TEST_SUITE(EventSalesImportTest);
