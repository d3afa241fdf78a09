// The agency remittance as a user makes it: the selection's figures, the file written position by
// position in both layouts, the marking of what was sent, leaving without recording, and a value too
// long for its field refused before any file is written.
#include "CollectionFixture.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "finance/collection/CollectionRemittance.h"
#include "finance/collection/forms/FrmRemCobr.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::finance;

namespace {

// Positions are 1-based and inclusive, as in the layout: at(l, 2, 10) returns the nine characters
// at indices 1 to 9.
QString at(const QString& line, int from, int to) { return line.mid(from - 1, to - from + 1); }

// Reads the file as Latin-1 and splits it on CRLF. The last record must also end in CRLF, so the
// empty piece after it is dropped. A file that cannot be opened gives an empty list, so the size
// checks fail instead of indexing past the end.
QStringList fileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

}  // namespace

class CollectionRemittanceTest : public CollectionTest {
protected:
    // The period runs from 60 to 30 days ago. Instalments 700/1 (-45), 701/1 (-40) and 701/2 (-35)
    // fall inside it. 701/3 (-10) is overdue but after it, and 700/2 (+20) is not yet due. 702
    // (-50) is already flagged cobranca = 1.
    void SetUp() override {
        CollectionTest::SetUp();
        // A skipped or failed base setup leaves no database to insert into.
        if (IsSkipped() || HasFatalFailure()) return;
        from = today.addDays(-60);
        to = today.addDays(-30);
        inst(700, "000100", "1", today.addDays(-45), "100");
        inst(700, "000100", "2", today.addDays(20), "50");
        inst(701, "000077", "1", today.addDays(-40), "200", QDate(2026, 2, 1));
        inst(701, "000077", "2", today.addDays(-35), "200", QDate(2026, 2, 1));
        inst(701, "000077", "3", today.addDays(-10), "200", QDate(2026, 2, 1));
        const int sent = inst(702, "000077", "0", today.addDays(-50), "80");
        conn().execute("UPDATE movfin SET cobranca = 1 WHERE nreg = :n", {{":n", sent}});
    }
    void select(TFrmRemCobr& f) {
        f.show();
        f.EdtInicio->setDate(from);
        f.EdtFim->setDate(to);
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    }
    // Clicking OK generates the file; the layout name is chosen by its visible text.
    void write(TFrmRemCobr& f, const char* layout, const QString& file) {
        f.PadraoArq->setCurrentText(QString::fromLatin1(layout));
        QTest::keyClicks(f.NomeArq, file);
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    }
    // Returns the cobranca flag of one instalment, 0 when it is not marked.
    int inCollection(int nped, const char* parcel) {
        return conn().scalar("SELECT cobranca FROM movfin WHERE nped = :n AND compl = :c",
                             {{":n", nped}, {":c", QString::fromLatin1(parcel)}}).toInt();
    }
    QDate from, to;
};

TEST_P(CollectionRemittanceTest, GnnFileSendsThePeriodAndMarksIt) {
    core::MessageCapture messages;
    TFrmRemCobr f(*ctx);
    select(f);
    // Two orders are selected, 700 and 701; 702 stays out because it is already in collection.
    EXPECT_EQ(f.Total->text(), "2");
    const QStringList shown = {f.QtdeAtr->text(), f.ValorAtr->text(), f.QtdeAtr2->text(), f.ValorAtr2->text(),
                               f.QtdeNvc->text(), f.ValorNvc->text(), f.Qtde->text(), f.Valor->text()};
    // Each figure traced: three overdue instalments in the period, 100 + 200 + 200 = 500,00. One
    // overdue after it, 701/3 at 200,00. One not yet due, 700/2 at 50,00. Totals are 5 instalments
    // and 750,00.
    EXPECT_EQ(shown, QStringList({"3", "500,00", "1", "200,00", "1", "50,00", "5", "750,00"}));
    EXPECT_FALSE(f.BtnFiltrar->isEnabled());
    EXPECT_TRUE(f.BtnOK->isEnabled());
    // Recording is only offered once a file has been written.
    EXPECT_FALSE(f.BtnGravar->isEnabled());

    const QString file = path("remessa.txt");
    write(f, "GNN", file);
    ASSERT_TRUE(f.BtnGravar->isEnabled()) << messages.lastText().toStdString();
    const QStringList lines = fileLines(file);
    // Nine records: the header, then for order 700 a debtor, a debt and one instalment, then for
    // order 701 a debtor, a debt and two instalments, then the trailer.
    ASSERT_EQ(lines.size(), 9);
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].size(), 805);
        // Every record carries its 1-based sequence, so the header holds "000000001" and the
        // trailer "000000009".
        EXPECT_EQ(at(lines[i], 2, 10), QString::number(i + 1).rightJustified(9, '0'));
    }
    const QString gen = today.toString("yyyyMMdd");
    // The record type "0" is followed by the company's 14-digit registration at 11 to 24.
    EXPECT_EQ(at(lines[0], 1, 1) + at(lines[0], 11, 24), "011222333000181");
    EXPECT_EQ(at(lines[0], 25, 84).trimmed(), "LIVRARIA CENTRAL LTDA");
    // Six zeros precede the generation date in yyyyMMdd.
    EXPECT_EQ(at(lines[0], 85, 98), "000000" + gen);
    EXPECT_EQ(at(lines[0], 99, 805).trimmed(), "");

    // Order 700: natural person, no birth date; only the instalment of the period goes with GNN.
    const QString& d = lines[1];
    EXPECT_EQ(at(d, 1, 1), "1");
    EXPECT_EQ(at(d, 11, 24), "00012345678909");
    EXPECT_EQ(at(d, 25, 48), QString(24, ' '));
    EXPECT_EQ(at(d, 49, 49), "1");
    EXPECT_EQ(at(d, 50, 109).trimmed(), QString::fromUtf8("JOSÉ DA SILVA"));
    EXPECT_EQ(at(d, 110, 189), QStringLiteral("RUA A 1 ").leftJustified(80));
    EXPECT_EQ(at(d, 190, 219).trimmed(), "CENTRO");
    EXPECT_EQ(at(d, 220, 251), QStringLiteral("SANTOS").leftJustified(30) + "SP");
    EXPECT_EQ(at(d, 252, 279), "11010020" "0013" "32224455" "00000000");
    EXPECT_EQ(at(d, 280, 321), QString(42, ' '));
    EXPECT_EQ(at(d, 322, 361).trimmed(), "MARIA DA SILVA");
    const QString& debt = lines[2];
    EXPECT_EQ(at(debt, 1, 1), "2");
    EXPECT_EQ(at(debt, 11, 40).trimmed(), "700");
    EXPECT_EQ(at(debt, 41, 54), "00012345678909");
    EXPECT_EQ(at(debt, 61, 76), "20260105" + gen);
    EXPECT_EQ(at(debt, 112, 117), "000999");
    EXPECT_EQ(at(debt, 190, 191), "02");
    // 15000 cents is 150,00, the sum of both of order 700's instalments (100 + 50), even though
    // only one instalment is sent.
    EXPECT_EQ(at(debt, 200, 216), "00000000015000" "0 0");
    EXPECT_EQ(at(debt, 323, 323), "1");
    EXPECT_EQ(at(lines[3], 1, 1) + at(lines[3], 11, 40).trimmed(), "3700");
    // The instalment record holds parcel "01", its due date, 10000 cents (100,00) and "01".
    EXPECT_EQ(at(lines[3], 41, 66), "01" + today.addDays(-45).toString("yyyyMMdd") + "00000000010000" "01");
    // Order 701: legal person with its state registration; two instalments of the period.
    EXPECT_EQ(at(lines[4], 49, 49), "2");
    EXPECT_EQ(at(lines[4], 25, 44), QStringLiteral("123456789110").leftJustified(20));
    EXPECT_EQ(at(lines[5], 190, 191), "03");
    // Order 701's debt is 60000 cents, its three instalments of 200,00, although only two of them
    // are sent.
    EXPECT_EQ(at(lines[5], 200, 213), "00000000060000");
    // Only parcels 01 and 02 of order 701 are sent; 701/3 falls after the period.
    EXPECT_EQ(at(lines[6], 41, 42) + at(lines[7], 41, 42), "0102");
    // Trailer: 2 orders, 2 debts, the 3 instalments of the period, zeros, 2 x 2 + 3.
    EXPECT_EQ(at(lines[8], 1, 55), "9000000009" "000000002" "000000002" "000000003" "000000000" "000000007");

    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    // Recording marks exactly the three instalments in the file and closes the form, keeping the
    // file.
    EXPECT_EQ(inCollection(700, "1") + inCollection(701, "1") + inCollection(701, "2"), 3);
    EXPECT_EQ(inCollection(700, "2") + inCollection(701, "3"), 0);
    EXPECT_TRUE(QFile::exists(file));

    // What was sent is not selected again.
    TFrmRemCobr again(*ctx);
    select(again);
    // With nothing found, Filtrar is enabled again so the user can change the dates.
    EXPECT_EQ(messages.lastText(), "Não existem boletos com estes critérios");
    EXPECT_TRUE(again.BtnFiltrar->isEnabled());
}

// SENARC sends each open instalment of the selected orders regardless of period. That gives two
// for order 700, including 700/2 not yet due, and three for order 701. The record types read 0, 1
// 2 3 3, 1 2 3 3 3, 9.
TEST_P(CollectionRemittanceTest, SenarcSendsEveryOpenInstalmentFromTheStart) {
    core::MessageCapture messages;
    TFrmRemCobr f(*ctx);
    select(f);
    const QString file = path("senarc.txt");
    write(f, "SENARC", file);
    const QStringList lines = fileLines(file);
    ASSERT_EQ(lines.size(), 11);
    QStringList kinds;
    for (const QString& l : lines) kinds << l.left(1);
    EXPECT_EQ(kinds.join(""), "01233123339");
    // Trailer counts are 2 orders, 2 debts, 5 instalments, zero, and 2 + 2 + 5 = 9.
    EXPECT_EQ(at(lines[10], 11, 55), "000000002" "000000002" "000000005" "000000000" "000000009");
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    // Six marked: the five sent plus 702 from setup.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM movfin WHERE cobranca = 1").toInt(), 6);
}

TEST_P(CollectionRemittanceTest, UnknownLayoutWritesAnEmptyFileAndMarksNothing) {
    core::MessageCapture messages;
    TFrmRemCobr f(*ctx);
    select(f);
    const QString file = path("outro.txt");
    write(f, "OUTRO", file);
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(QFile(file).size(), 0);
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    // Only 702 from setup stays marked, since the empty file sent nothing.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM movfin WHERE cobranca = 1").toInt(), 1);
}

TEST_P(CollectionRemittanceTest, LeavingWithoutRecordingAsksAndDropsTheFile) {
    core::MessageCapture messages;
    TFrmRemCobr f(*ctx);
    select(f);
    const QString file = path("deixar.txt");
    write(f, "SENARC", file);
    ASSERT_TRUE(QFile::exists(file));
    // The captured confirmation gets this reply; false keeps the form open with the file in place.
    messages.answers = {false};
    QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(messages.shown.back().caption, "Atenção!!!");
    EXPECT_EQ(messages.lastText(), "O arquivo gerado não foi gravado.\nSair sem gravar?");
    messages.answers = {true};
    QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    // Confirming closes the form and deletes the unrecorded file.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM movfin WHERE cobranca = 1").toInt(), 1);
}

TEST_P(CollectionRemittanceTest, ValueTooLongForItsFieldWritesNoFile) {
    // A three-character parcel cannot fit the two-character parcel field.
    conn().execute("UPDATE movfin SET compl = '123' WHERE nped = 701 AND compl = '2'");
    core::MessageCapture messages;
    TFrmRemCobr f(*ctx);
    select(f);
    const QString file = path("longo.txt");
    write(f, "GNN", file);
    EXPECT_TRUE(messages.lastText().contains("Parcela do pedido 701 (\"123\") tem mais de 2 caracteres")) << messages.lastText().toStdString();
    // The length check runs before the file is created, so no partial file is left behind.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(f.BtnGravar->isEnabled());
    // Layout and file are asked for before anything runs.
    TFrmRemCobr g(*ctx);
    select(g);
    QTest::mouseClick(g.BtnOK, Qt::LeftButton);
    // The layout is checked before the file name.
    EXPECT_EQ(messages.lastText(), "Selecione o padrão do arquivo antes de continuar");
    g.PadraoArq->setCurrentText("GNN");
    QTest::mouseClick(g.BtnOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Digite/Selecione o arquivo de remessa antes de continuar");
}

// The record builders are checked directly, without the database or the form.
TEST(CollectionRemittanceRecords, FieldsKeepTheirPositions) {
    RemittanceCustomer c;
    c.cgc = "12.345.678/0001-95";
    c.nome = QString(70, 'N');
    c.endereco = QString(58, 'E');
    c.num = "123";
    c.complemento = "APTO 9";
    c.estado = "RJ";
    c.cep = "20000-123";
    c.dtnasc = QDate(1980, 7, 9);
    // The first argument lands at position 49, and the 70-character name is cut to the 60
    // positions that follow.
    const QString d = RemittanceDebtor(2, c);
    EXPECT_EQ(d.size(), 805);
    EXPECT_EQ(at(d, 49, 109), "2" + QString(60, 'N'));
    // The address is cut at 60 characters and still fills its 80.
    EXPECT_EQ(at(d, 110, 189), (QString(58, 'E') + " 1").leftJustified(80));
    // State and postal code are adjacent, and the hyphen is stripped from the code: "20000-123"
    // becomes "20000123".
    EXPECT_EQ(at(d, 250, 259), "RJ20000123");
    EXPECT_EQ(at(d, 272, 279), "19800709");
    struct Case { Money amount; const char* cents; };
    // Amounts become 14-digit cents rounded to the nearest cent with halves up: 0.005 gives 1 cent
    // and 1234.564 gives 123456.
    const Case cases[] = {{Mn("0.005"), "00000000000001"}, {Mn("1234.564"), "00000000123456"}, {Mn("0"), "00000000000000"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.cents);
        // Parcel "0" is padded to "00", followed by the due date, the cents and the constant "01".
        EXPECT_EQ(at(RemittanceInstalment(3, 9, "0", QDate(2026, 1, 31), k.amount), 41, 66),
                  QString("0020260131") + k.cents + "01");
    }
    // With counts 3, 3 and 7, the fields read 3, 3, 7, zero, and 13, their sum. The first argument
    // does not appear in positions 11 to 55.
    EXPECT_EQ(at(RemittanceTrailer(12, 3, 7), 11, 55), "000000003000000003000000007000000000000000013");
}

ZC_DB_TEST_SUITE(CollectionRemittanceTest);
