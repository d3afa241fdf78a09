// The ad-hoc label screen prints its list as the five-across matrix text from the start position.
#include "SaveFixture.h"

#include "core/widgets/Messages.h"
#include "core/forms/FrmPreview.h"
#include "labels/forms/FrmEtiqAv.h"

#include <QApplication>
#include <QTimer>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zc;

namespace {

// Finds a descendant widget by object name, recording a non-fatal failure that names it when
// absent.
template <class T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

class FrmEtiqAvTest : public zc::test::SaveTest {};

// Adds six copies of 000011, checks that a non-numeric start position blocks printing, then prints
// from position 2 on the matrix route.
TEST_P(FrmEtiqAvTest, MatrixTextFromTheStartPosition) {
    conn().execute("UPDATE livros SET isbn1 = '8535902775', title = 'Dom Casmurro' WHERE nbook = '000011'");
    const QString printer = tempPath() + QStringLiteral("/matricial.prn");
    ctx().session().vImpPed = printer;
    core::MessageCapture msgs;
    labels::TFrmEtiqAv f(ctx());
    f.show();
    auto* cod = child<QLineEdit>(f, "EdtCod");
    // Return on the code looks the product up; Return on the copies field adds it to the list, so
    // TotalCopias then reads 6.
    QTest::keyClicks(cod, "000011");
    QTest::keyClick(cod, Qt::Key_Return);
    auto* qtde = child<QLineEdit>(f, "EdtQtde");
    qtde->selectAll();
    QTest::keyClicks(qtde, "6");
    QTest::keyClick(qtde, Qt::Key_Return);
    ASSERT_EQ(f.TotalCopias(), 6);

    auto* modelo = child<QComboBox>(f, "Modelo");
    // Model 0, the default, is the matrix text route to vImpPed.
    EXPECT_EQ(modelo->currentIndex(), 0);

    auto* pos = child<QLineEdit>(f, "Posicao");
    pos->selectAll();
    QTest::keyClicks(pos, "x");
    // The bad position is refused before anything is written, so no printer file exists yet.
    QTest::mouseClick(child<QPushButton>(f, "BtnImp"), Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Digite um número válido na posição inicial");
    EXPECT_FALSE(QFile::exists(printer));

    pos->selectAll();
    QTest::keyClicks(pos, "2");
    QTest::mouseClick(child<QPushButton>(f, "BtnImp"), Qt::LeftButton);
    QFile out(printer);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // One empty label (only its price), then six copies: a row of five and a row of two.
    auto pad = [](const std::string& s) { return s + std::string(24 - s.size(), ' '); };
    // Start position 2 leaves the first slot blank apart from a 0,00 price, so row one holds 1 + 4
    // slots and row two the remaining 6 - 4 = 2 copies.
    std::string a1 = pad("0,00"), b1 = pad(""), c1 = pad("");
    for (int i = 0; i < 4; ++i) {
        a1 += pad("000011  R$ 50,00");
        b1 += pad("000011 - Editora U");
        c1 += pad("Dom Casmurro");
    }
    const std::string a2 = pad("000011  R$ 50,00") + pad("000011  R$ 50,00");
    const std::string b2 = pad("000011 - Editora U") + pad("000011 - Editora U");
    const std::string c2 = pad("Dom Casmurro") + pad("Dom Casmurro");
    // Each row of labels prints three lines, and an extra line feed separates the rows.
    const std::string expected = "\x1b@\x1bM\x0f\n   " + a1 + "\n\r   " + b1 + "\n\r   " + c1 + "\n\n\r   " + a2 +
                                 "\n\r   " + b2 + "\n\r   " + c2;
    EXPECT_EQ(out.readAll().toStdString(), expected);
}

TEST_P(FrmEtiqAvTest, SheetModelOpensThePreviewOfTheSheet) {
    conn().execute("UPDATE livros SET isbn1 = '9788500000001' WHERE nbook = '000012'");
    core::MessageCapture msgs;
    labels::TFrmEtiqAv f(ctx());
    f.show();
    auto* cod = child<QLineEdit>(f, "EdtCod");
    QTest::keyClicks(cod, "000012");
    QTest::keyClick(cod, Qt::Key_Return);
    auto* qtde = child<QLineEdit>(f, "EdtQtde");
    qtde->selectAll();
    QTest::keyClicks(qtde, "3");
    QTest::keyClick(qtde, Qt::Key_Return);
    child<QComboBox>(f, "Modelo")->setCurrentIndex(2);
    QStringList texts;
    QString title;
    int pages = 0;
    // The preview is modal, so this zero-delay timer runs inside its event loop: it reads the page
    // count, the text of page 0 and the title, then closes the preview so the click returns.
    QTimer::singleShot(0, [&] {
        if (auto* pv = qobject_cast<core::TFrmPreview*>(QApplication::activeModalWidget())) {
            pages = pv->pageCount();
            texts = pv->document().pageTexts(0);
            title = pv->windowTitle();
            pv->close();
        }
    });
    QTest::mouseClick(child<QPushButton>(f, "BtnImp"), Qt::LeftButton);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(title, "Etiquetas Avulsas");
    // Each of the three copies shows title, price and code once.
    EXPECT_EQ(texts.count("Livro B"), 3);
    EXPECT_EQ(texts.count("40,00"), 3);
    EXPECT_EQ(texts.count("000012"), 3);
}

TEST_P(FrmEtiqAvTest, MissingPrinterIsReported) {
    // A path under a missing folder cannot be opened, so printing reports the printer instead of
    // writing.
    ctx().session().vImpPed = tempPath() + QStringLiteral("/no/such/printer");
    conn().execute("UPDATE livros SET isbn1 = '9788500000001' WHERE nbook = '000012'");
    core::MessageCapture msgs;
    labels::TFrmEtiqAv f(ctx());
    f.show();
    auto* cod = child<QLineEdit>(f, "EdtCod");
    QTest::keyClicks(cod, "000012");
    QTest::keyClick(cod, Qt::Key_Return);
    QTest::keyClick(child<QLineEdit>(f, "EdtQtde"), Qt::Key_Return);
    QTest::mouseClick(child<QPushButton>(f, "BtnImp"), Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Ocorreu um problema ao acessar a impressora. Verifique");
}

ZC_DB_TEST_SUITE(FrmEtiqAvTest);

}  // namespace
