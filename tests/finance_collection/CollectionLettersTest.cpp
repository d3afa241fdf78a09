// Collection letters as a user prints them: the customers listed with their stored marks, one page
// per marked customer with its open instalments and total, the document shown per instalment, the
// marks changed by double click and "&Desmarca", and the sheet.
#include "CollectionFixture.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "finance/collection/forms/FrmCartaCobranca.h"
#include "finance/collection/forms/PersonChoice.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::finance;

// 000077 becomes inactive. Order 1200 gives 000100 three overdue instalments of 10, 20 and 30. The
// first has a document number, the second an invoice number and the third neither. 000077 gets one
// of 45, and 000100 gets two more of 99 (nominal UNICA) and 77 (payment form CH) that the letter
// must leave out.
class CollectionLettersTest : public CollectionTest {
protected:
    void SetUp() override {
        CollectionTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("UPDATE cliforn SET ativo = 'N' WHERE codigo = '000077'");
        const int a = inst(1200, "000100", "1", today.addDays(-20), "10");
        conn().execute("UPDATE movfin SET ndocto = 'BOL-1' WHERE nreg = :n", {{":n", a}});
        const int b = inst(1200, "000100", "2", today.addDays(-10), "20");
        conn().execute("UPDATE movfin SET nf = 4321 WHERE nreg = :n", {{":n", b}});
        inst(1200, "000100", "3", today.addDays(-5), "30");
        inst(1201, "000077", "1", today.addDays(-5), "45");
        const int single = inst(1202, "000100", "1", today.addDays(-5), "99");
        conn().execute("UPDATE movfin SET nominal = 'UNICA' WHERE nreg = :n", {{":n", single}});
        inst(1203, "000100", "1", today.addDays(-5), "77", QDate(2026, 1, 5), "CH");
    }
    // Focuses and then double clicks the name cell of a customer row, toggling its mark.
    void dblClick(TFrmcartaCobranca& f, int row) {
        QTableView* v = f.DBGCarta->view();
        QApplication::processEvents();
        const QRect cell = v->visualRect(v->model()->index(row, 1));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

TEST_P(CollectionLettersTest, OneLetterPerMarkedCustomer) {
    core::MessageCapture messages;
    TFrmcartaCobranca f(*ctx);
    f.show();
    QTest::keyClicks(f.Contato, "RENATA");
    QTest::keyClicks(f.Tel, "(11)3333-4444");
    QTest::keyClicks(f.Email, "cobranca@livraria.br");
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    // ESCOLA ALFA (000077) is listed unmarked even though inactive. JOSÉ is marked with 10 + 20 +
    // 30 = 60.
    ASSERT_EQ(f.customers().size(), 2);
    EXPECT_EQ(f.customers()[0].nome, "ESCOLA ALFA");
    EXPECT_FALSE(f.customers()[0].marca);
    EXPECT_TRUE(f.customers()[1].marca);
    EXPECT_EQ(f.customers()[1].valor, Mn("60"));

    report::ReportDocument doc;
    bool previewed = false;
    // Catches the letter and records whether it was previewed or printed.
    f.onReport = [&](core::TFrmModRel& rel, bool preview) {
        doc = rel.prepare();
        previewed = preview;
    };
    // The preview has one page, because only one customer is marked.
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(previewed);
    const QStringList page = doc.pageTexts(0);
    const QString date = QStringLiteral("São Paulo, ") +
                         QLocale(QLocale::Portuguese, QLocale::Brazil).toString(today, QStringLiteral("dd 'de' MMMM 'de' yyyy"));
    // Each instalment shows its document number if set, else the invoice number, else the order
    // number, followed by /instalment: BOL-1/1, 4321/2 and 1200/3.
    for (const QString& t : {date, QStringLiteral("Contato: RENATA  Telefone: (11)3333-4444"), QStringLiteral("Email: cobranca@livraria.br"),
                             QString::fromUtf8("JOSÉ DA SILVA"), QStringLiteral("11010-020 SANTOS  SP"), QStringLiteral("Prezado Cliente,"),
                             QStringLiteral("BOL-1/1"), QStringLiteral("4321/2"), QStringLiteral("1200/3"), QStringLiteral("Total em aberto:"),
                             QStringLiteral("60,00"), QStringLiteral("Atenciosamente,"), QStringLiteral("LIVRARIA CENTRAL")})
        EXPECT_TRUE(page.contains(t)) << t.toStdString();
    // JOSÉ has an empty contact, so his letter has no A/C line.
    EXPECT_FALSE(page.join("|").contains("A/C:"));
    EXPECT_FALSE(page.contains("99,00"));
    EXPECT_FALSE(page.contains("77,00"));

    // Marks ESCOLA ALFA. Printing then gives two pages, the first for that customer with its
    // contact.
    dblClick(f, 0);
    QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    EXPECT_FALSE(previewed);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_TRUE(doc.pageTexts(0).contains("A/C: MARTA"));

    f.askFileName = [&] { return path("cartas.xlsx"); };
    QTest::mouseClick(f.BtnXLS, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Planilha gerada com sucesso.");
    const QString xml = sheetXml(path("cartas.xlsx"));
    for (const char* s : {"Imprime", "BOL-1", "ESCOLA ALFA", "CAMPINAS"}) EXPECT_TRUE(xml.contains(s)) << s;

    QTest::mouseClick(f.BtnMTodos, Qt::LeftButton);
    EXPECT_EQ(f.BtnMTodos->text(), "&Todos");
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Não existem registros marcados");

    TFrmcartaCobranca g(*ctx);
    g.show();
    // A second screen filtered on legal persons only, selected with the keyboard.
    QRadioButton* legal = g.Pessoa->button(PersonKind::Legal);
    legal->setFocus();
    QTest::keyClick(legal, Qt::Key_Space);
    QTest::mouseClick(g.BtnFiltrar, Qt::LeftButton);
    ASSERT_EQ(g.customers().size(), 1);
    EXPECT_EQ(g.customers()[0].codigo, "000077");
}

ZC_DB_TEST_SUITE(CollectionLettersTest);
