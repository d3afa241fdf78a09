// The point-of-sale register file, imported through the event import dialog in its second mode.
#include "EventsFixture.h"

#include "core/widgets/Lookups.h"
#include "events/forms/FrmImpVdCg.h"

#include <QFileInfo>
#include <QPushButton>

using namespace zc;

class RegisterImportTest : public EventsTest {
protected:
    // Gives the dialog the caption of the menu entry, fills in the event code and the file path,
    // and clicks OK; the outcome is read from messages.
    void runImport(const QString& path) {
        events::TFrmImpVdCg dlg(*ctx, QStringLiteral("Importação QUANRO"));
        dlg.show();
        type(dlg.DBForn->codeEdit(), QStringLiteral("EV0001"));
        type(dlg.NomeArq, path);
        QTest::mouseClick(dlg.BtnOK, Qt::LeftButton);
    }
    // Branch "001", register "01", serial "BE0912345" (padded to 20).
    static QString common(const char* kind) { return QString::fromLatin1(kind) + "001" + "01" + QString("BE0912345").leftJustified(20) + " "; }
    // common() spans 3 + 3 + 2 + 20 + 1 = 29 characters, so each record's own fields start at
    // position 30.
    static QString r01() {
        return rec(299, {{1, common("R01")}, {30, "ECF-IF"}, {37, "BEMATECH"}, {57, "MP-4000"}, {87, "20260101"}, {264, "ABCDEF"}});
    }
    static QString r04(const char* value) {
        // The name at 100 is written with blanks around it, and the test expects it stored trimmed
        // as JOAO.
        return rec(173, {{1, common("R04")}, {30, "MP-4000"}, {52, "000010"}, {58, "000020"}, {64, "20261210"}, {72, value},
                         {86, "0000000000000"}, {99, "N"}, {100, "  JOAO  "}, {154, "10/12/26"}, {162, "10:20"}, {167, "0000042"}});
    }
    static QString r05(const char* qtde) {
        // The product code at 64 is likewise padded with blanks and expected back as 000011.
        return rec(187, {{1, common("R05")}, {30, "MP-4000"}, {52, "000020"}, {58, "000010"}, {64, "  000011  "}, {78, "DOM CASMURRO"},
                         {128, qtde}, {135, "UN "}, {138, "00003000"}, {146, "00000000"}, {154, "00003000"}, {170, "10/12/26"},
                         {178, "0000042"}, {185, "001"}});
    }
};

TEST_P(RegisterImportTest, RecordsReplaceTheirKeyAndOtherKindsArePassedOver) {
    // The first line is the file header, and the "X99" line is of a kind the import passes over.
    const QStringList lines = {QStringLiteral("VCX131226"), r01(), r04("00000000004550"), QStringLiteral("X99 qualquer coisa"), r05("0000001")};
    const QString path = writeFile(QStringLiteral("VCX131226.txt"), lines);
    runImport(path);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Importação concluida"));
    // Twice, with the coupon's value changed: still one row per key, with the new value.
    writeFile(QStringLiteral("VCX131226.txt"), {lines[0], lines[1], r04("00000000005000"), lines[3], lines[4]});
    runImport(path);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Importação concluida"));
    // One row per table after two imports shows that a re-imported record replaces the row with
    // its key.
    EXPECT_EQ(count("SELECT COUNT(*) FROM r01"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM r04"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM r05"), 1);
    EXPECT_EQ(value("SELECT marcadoecf FROM r01").toString(), "BEMATECH");
    EXPECT_EQ(value("SELECT numerodefabricacao FROM r01").toString(), "BE0912345");
    EXPECT_TRUE(value("SELECT stsinc FROM r01").isNull());
    zc::db::Query c(conn(), "SELECT vlped, dtped, data, nomecli, numerodefabricacao, stsinc, nped FROM r04");
    c.exec();
    ASSERT_TRUE(c.next());
    // The last two digits of "00000000005000" are read as cents, giving 50.0; "00003000" likewise
    // gives 30.0 in r05.
    EXPECT_DOUBLE_EQ(c.toDouble("vlped"), 50.0);
    EXPECT_EQ(c.date("dtped"), QDate(2026, 12, 10));   // year, month, day
    EXPECT_EQ(c.date("data"), QDate(2026, 12, 10));    // dd/mm/yy
    EXPECT_EQ(c.str("nomecli"), "JOAO");
    // r04 keeps the serial padded to 20 characters, while r01 stores it trimmed.
    EXPECT_EQ(c.str("numerodefabricacao"), QString("BE0912345").leftJustified(20));
    EXPECT_EQ(c.toInt("stsinc"), 0);
    EXPECT_EQ(value("SELECT codigo FROM r05").toString(), "000011");
    EXPECT_DOUBLE_EQ(value("SELECT vlunit FROM r05").toDouble(), 30.0);
    // The imported file is left in place.
    EXPECT_TRUE(QFile::exists(path));
}

TEST_P(RegisterImportTest, ARecordThatDoesNotReadRefusesTheFile) {
    const QString path = writeFile(QStringLiteral("vcx2.txt"), {QStringLiteral("VCX"), r04("00000000004550"), r05("00000X1"), r01()});
    runImport(path);
    // The message file is named MSG_ plus the upper-cased base name and is written beside the
    // imported file.
    EXPECT_EQ(messages.lastText(), QStringLiteral("Ocorreram erros na importação. Verifique no arquivo MSG_VCX2.TXT"));
    const QString msg = readAll(QFileInfo(path).absolutePath() + "/MSG_VCX2.TXT");
    EXPECT_TRUE(msg.startsWith(QStringLiteral("MENSAGENS DO ARQUIVO DE IMPORTAÇÃO QUANRO MSG_VCX2.TXT")));
    EXPECT_TRUE(msg.contains(QStringLiteral("Linha: 3 não foi importada")));
    // Neither the r04 before the bad line nor the r01 after it is kept: the whole file is refused.
    EXPECT_EQ(count("SELECT COUNT(*) FROM r04"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM r01"), 0);
    // A file of its header alone.
    runImport(writeFile(QStringLiteral("vcx3.txt"), {QStringLiteral("VCX")}));
    EXPECT_EQ(messages.lastText(), QStringLiteral("Importação concluida"));
}
ZC_DB_TEST_SUITE(RegisterImportTest);
