// The agency's return file as a user reads it: payments settle with their cash entries, accepted
// instalments are marked, the notes go to the message file; a second reading settles nothing twice;
// a malformed line stops the whole file before anything changes.
#include "CollectionFixture.h"

#include "core/widgets/LookupField.h"
#include "core/widgets/Messages.h"
#include "finance/collection/CollectionReturn.h"
#include "finance/collection/forms/FrmRetCobr.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::finance;

namespace {

// Overwrites text.size() characters from a 1-based position, so the line keeps its length when it
// was pre-filled with blanks.
void put(QString& line, int from, const QString& text) { line.replace(from - 1, text.size(), text); }

// Payment record, 120 wide: type "2", order at 33, parcel at 67, payment date at 75, credit date
// at 83, 14-digit amount in cents at 91 and 11-digit interest in cents at 105.
QString payment(const char* order, const char* parc, const char* paid, const char* credited, const char* cents,
                const char* interest) {
    QString l(120, ' ');
    put(l, 1, "2");
    put(l, 33, order);
    put(l, 67, parc);
    put(l, 75, paid);
    put(l, 83, credited);
    put(l, 91, QString::fromLatin1(cents).rightJustified(14, '0'));
    put(l, 105, QString::fromLatin1(interest).rightJustified(11, '0'));
    return l;
}

// Status record, 80 wide: type "3", order right-aligned in eight positions at 30, parcel at 41 and
// the status character at 66.
QString status(const char* order, const char* parc, char st) {
    QString l(80, ' ');
    put(l, 1, "3");
    put(l, 30, QString::fromLatin1(order).rightJustified(8, ' '));
    put(l, 41, parc);
    put(l, 66, QString(QChar(st)));
    return l;
}

}  // namespace

class CollectionReturnTest : public CollectionTest {
protected:
    // 800 has two instalments, 801 a single one with parcel "0", and 802/1 is already settled
    // (baixa 'S').
    void SetUp() override {
        CollectionTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        inst(800, "000100", "1", QDate(2026, 2, 10), "100");
        inst(800, "000100", "2", QDate(2026, 3, 10), "100");
        inst(801, "000077", "0", QDate(2026, 2, 20), "60");
        const int settled = inst(802, "000077", "1", QDate(2026, 2, 20), "70");
        conn().execute("UPDATE movfin SET baixa = 'S' WHERE nreg = :n", {{":n", settled}});
    }
    // Header and trailer wrap the details. With a byte order mark the details are written in
    // UTF-8, otherwise in Latin-1, each ending in CRLF.
    QString writeReturn(const QString& name, const QStringList& details, const QByteArray& bom = {}) {
        const QString file = path(name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes = bom + "0HEADER\r\n";
        for (const QString& d : details) bytes += (bom.isEmpty() ? d.toLatin1() : d.toUtf8()) + "\r\n";
        f.write(bytes + "9TRAILER\r\n");
        return file;
    }
    // The account is only typed when the lookup is empty, so a second run on the same form reuses
    // ITAU1.
    void run(TFrmRetCobr& f, const QString& file) {
        f.show();
        if (f.DBConta->code().isEmpty()) {
            QTest::keyClicks(f.DBConta->codeEdit(), "ITAU1");
            QTest::keyClick(f.DBConta->codeEdit(), Qt::Key_Return);
        }
        QTest::keyClicks(f.NomeArq, file);
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    }
    int count(const char* sql) { return conn().scalar(sql).toInt(); }
    // Six details: a payment of 100,00 plus 5,00 interest for 800/01, status 4 for 801, status 1
    // for 800/02, an unknown record type "5", a payment for the nonexistent order 999 and one for
    // the already settled 802.
    QStringList paymentFile() {
        return {payment("00000800", "01", "20260309", "20260310", "10000", "500"), status("801", "07", '4'),
                status("800", "02", '1'), "5 OUTRO REGISTRO",
                payment("00000999", "01", "20260309", "20260310", "5000", "0"),
                payment("00000802", "01", "20260309", "20260310", "7000", "0")};
    }
};

TEST_P(CollectionReturnTest, SettlesMarksAndNotes) {
    core::MessageCapture messages;
    TFrmRetCobr f(*ctx);
    const QString file = writeReturn("ret.txt", paymentFile());
    run(f, file);
    ASSERT_EQ(f.DBConta->code(), "ITAU1");
    ASSERT_TRUE(f.LblOK->isVisible()) << messages.lastText().toStdString();
    // The file field is cleared after a successful reading.
    EXPECT_TRUE(f.NomeArq->text().isEmpty());

    auto inst800 = [&](const char* parcel) {
        return row("SELECT vlpgto, baixa, dtbaixa, dtpgto, dtbanco, conta, banco, pgcobranca, ret FROM movfin "
                          "WHERE nped = 800 AND compl = :c", {{":c", QString::fromLatin1(parcel)}});
    };
    const QVariantMap paid = inst800("1");
    // 105 is the 10000-cent amount plus the 500-cent interest.
    EXPECT_EQ(Money::fromVariant(paid["vlpgto"]), Mn("105"));
    EXPECT_EQ(paid["baixa"].toString(), "S");
    // Settlement takes the credit date, 10 March, while payment and bank dates are the day after
    // it, 11 March.
    EXPECT_EQ(db::Query::toDate(paid["dtbaixa"]), QDate(2026, 3, 10));
    EXPECT_EQ(db::Query::toDate(paid["dtpgto"]), QDate(2026, 3, 11));
    EXPECT_EQ(db::Query::toDate(paid["dtbanco"]), QDate(2026, 3, 11));
    EXPECT_EQ(paid["conta"].toString() + paid["banco"].toString(), "ITAU1341");
    EXPECT_EQ(paid["pgcobranca"].toInt(), 1);
    EXPECT_EQ(paid["ret"].toInt(), 0);
    // Status 1 on 800/02 leaves it unsettled.
    EXPECT_EQ(inst800("2")["baixa"].toString(), "N");
    // The interest goes out and the whole amount comes in: the net effect is the amount collected.
    const QVariantMap out = row("SELECT valor, descricao, ndocto, fpg, cliforn, caixa, filial, data FROM caixa WHERE dc = 'D'");
    // The debit is the 500-cent interest. The slip number 0000080001 is the eight-digit order
    // followed by the two-digit parcel.
    EXPECT_EQ(Money::fromVariant(out["valor"]), Mn("5"));
    EXPECT_EQ(out["descricao"].toString(), QString::fromUtf8("Juros/Multa Cobrança Bol 0000080001"));
    EXPECT_EQ(out["ndocto"].toString() + out["fpg"].toString() + out["cliforn"].toString() + out["caixa"].toString() +
                  out["filial"].toString(), "0000080001BR000100101");
    EXPECT_EQ(db::Query::toDate(out["data"]), QDate(2026, 3, 10));
    const QVariantMap in = row("SELECT valor, descricao FROM caixa WHERE dc = 'C'");
    EXPECT_EQ(Money::fromVariant(in["valor"]), Mn("105"));
    EXPECT_EQ(in["descricao"].toString(), QString::fromUtf8("Rec Cobrança Bol 0000080001"));
    // Status "4" on a single payment matches whatever instalment the line names; other statuses change nothing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfin WHERE cobranca = 1"), 1);
    EXPECT_EQ(count("SELECT cobranca FROM movfin WHERE nped = 801"), 1);

    QFile msg(path("MSG_RET.TXT"));
    ASSERT_TRUE(msg.open(QIODevice::ReadOnly));
    // The message file is named MSG_ plus the return file's upper-case name. It holds a title, a
    // blank line and one line per rejected payment; the unknown record type adds nothing.
    EXPECT_EQ(msg.readAll(), QByteArray("MENSAGENS DO ARQUIVO DE RETORNO DE COBRAN\xC7" "ARET.TXT\r\n\r\n"
                                        "0000099901 - T\xEDtulo n\xE3o encontrado\r\n"
                                        "0000080201 - Opera\xE7\xE3o n\xE3o prevista (Verificar): 03\r\n"));

    // The same file again settles nothing twice.
    run(f, file);
    // The rerun adds no cash entries and leaves vlpgto at 105; the already-settled 800/01 is
    // reported instead.
    EXPECT_EQ(count("SELECT COUNT(*) FROM caixa"), 2);
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT vlpgto FROM movfin WHERE nped = 800 AND compl = '1'")), Mn("105"));
    msg.close();
    ASSERT_TRUE(msg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(msg.readAll().contains("0000080001 - Opera\xE7\xE3o n\xE3o prevista"));
}

TEST_P(CollectionReturnTest, MalformedLineChangesNothing) {
    core::MessageCapture messages;
    TFrmRetCobr f(*ctx);
    f.show();
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    // The receiving account is checked before the file is read.
    EXPECT_EQ(messages.lastText(), "Selecione a conta que receberá os valores antes de continuar");

    QStringList lines = paymentFile();
    // Inserted fourth among the details, it is the file's fifth line after the header; month 13
    // makes its credit date invalid.
    lines.insert(3, payment("00000800", "02", "20260309", "20261345", "10000", "0"));
    run(f, writeReturn("ruim.txt", lines));
    EXPECT_EQ(messages.lastText(), "Arquivo de retorno inválido: a linha 5 não traz uma data de crédito válida nas posições 83 a 90. "
                                   "Nenhum título foi baixado.");
    EXPECT_FALSE(f.LblOK->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM caixa"), 0);
    // The only settled or marked instalment is 802 from setup, and no message file is written.
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfin WHERE baixa = 'S' OR cobranca = 1"), 1);
    EXPECT_FALSE(QFile::exists(path("MSG_RUIM.TXT")));
}

TEST_P(CollectionReturnTest, OnlyHeaderAndTrailerWritesTheTitleOnly) {
    core::MessageCapture messages;
    TFrmRetCobr f(*ctx);
    // A BOM-prefixed file with no details still gets a message file with just the title and a
    // blank line.
    run(f, writeReturn("vazio.txt", {}, "\xEF\xBB\xBF"));
    QFile msg(path("MSG_VAZIO.TXT"));
    ASSERT_TRUE(msg.open(QIODevice::ReadOnly));
    EXPECT_EQ(msg.readAll(), QByteArray("MENSAGENS DO ARQUIVO DE RETORNO DE COBRAN\xC7" "AVAZIO.TXT\r\n\r\n"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM caixa"), 0);
}

TEST(CollectionReturnLines, EncodingComesFromTheByteOrderMark) {
    struct Case { QByteArray bytes; QStringList lines; };
    const Case cases[] = {
        {"0A\r\n2\xC7\r\n9\r\n", {"0A", QString::fromUtf8("2Ç"), "9"}},
        {"\xEF\xBB\xBF" "0A\n2\xC3\x87\n9\n\n", {"0A", QString::fromUtf8("2Ç"), "9"}},
        {QByteArray("\xFF\xFE", 2) + QByteArray("0\0\r\0\n\0" "2\0\xC7\0", 10), {"0", QString::fromUtf8("2Ç")}},
    };
    // No BOM reads Latin-1 with CRLF, and a UTF-8 BOM reads UTF-8 with LF, dropping the final
    // empty line. FF FE reads UTF-16LE, so the ten bytes decode to "0\r\n2Ç" and give two lines.
    for (const Case& c : cases) EXPECT_EQ(ReturnFileLines(c.bytes), c.lines);
}

ZC_DB_TEST_SUITE(CollectionReturnTest);
