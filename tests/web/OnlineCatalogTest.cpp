#include "CatalogFixture.h"
#include "catalog/WebCatalog.h"
#include "common/FakeHttpServer.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryGrid.h"
#include "web/forms/FrmCatalogo.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QProcess>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

using namespace zc;
using namespace zc::web;

// Catalogue fixture: every product it adds belongs to the one supplier created in SetUp.
class OnlineCatalogTest : public CatalogDbTest {
protected:
    void SetUp() override {
        CatalogDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        addSupplier("800001", "EDITORA GLOBO");
    }
    // A product with its catalogue row (when mp) and stock row (when disp is given).
    void addOffered(const char* nbook, const char* title, bool mp, std::optional<int> disp, int dispFF = 0) {
        addProduct(nbook, nullptr, title, "800001");
        if (mp) conn().execute("INSERT INTO lv_mp (nbook, cad_ok, ativo) VALUES (:n, 0, 1)", {{":n", nbook}});
        if (disp)
            conn().execute("INSERT INTO estoque (nbook, filial, disp, reserva, disp_ff) VALUES (:n, '001', :d, 0, :f)",
                           {{":n", nbook}, {":d", *disp}, {":f", dispFF}});
    }
    // Reads the codes the grid shows through sourceRowAt, so the view's filtering counts. It then
    // sorts them so cases compare without regard to grid order.
    static QStringList codes(TFrmCatalogo& form) {
        QStringList out;
        const auto* grid = form.GrdManutencao;
        for (int v = 0; v < grid->visibleRowCount(); ++v) {
            out << grid->rows().value(grid->sourceRowAt(v), QStringLiteral("nbook")).toString().trimmed();
        }
        out.sort();
        return out;
    }
    // Clears the money box, types the value and presses Return so it is committed before
    // confirming.
    static void typeMoney(core::MoneyEdit* e, const char* value) {
        e->clear();
        QTest::keyClicks(e, value);
        QTest::keyClick(e, Qt::Key_Return);
    }
};

TEST_P(OnlineCatalogTest, CriteriaOnTheListPage) {
    addOffered("AAA001", "ALFA", true, 5);
    addOffered("AAA002", "BETA", true, std::nullopt);        // catalogue row, no stock row
    addOffered("AAA003", "GAMA", false, 0);                  // no catalogue row, empty stock
    addOffered("AAA004", "DELTA", true, 0, 4);               // only the outside supplier's stock
    // AAA004 gets subject '001' in subj3 for the speciality case. AAA001 gets mark 1 and AAA002
    // mark 0; the others get no mark row.
    conn().execute("UPDATE livros SET subj3 = '001' WHERE nbook = 'AAA004'");
    conn().execute("INSERT INTO st_mp (nbook, filial, rawe) VALUES ('AAA001', '001', 1)");
    conn().execute("INSERT INTO st_mp (nbook, filial, rawe) VALUES ('AAA002', '001', 0)");
    TFrmCatalogo form(*ctx);
    form.show();
    // Three catalogue rows exist, so the total counts AAA001, AAA002 and AAA004 but not AAA003.
    EXPECT_EQ(form.LblTotal->text(), "Qtde: 3");

    // One filter state: the stock-situation index, the speciality text, the not-synced box and the
    // sorted codes expected.
    struct Case {
        int estoque;
        const char* espec;
        bool naoSinc;
        QStringList expected;
    };
    const Case cases[] = {
        {4, "", false, {"AAA001", "AAA002", "AAA004"}},  // no criteria: the catalogue itself
        {0, "", false, {"AAA001", "AAA004"}},            // with stock, the outside supplier's counted
        {1, "", false, {"AAA001"}},
        {2, "", false, {"AAA004"}},
        {3, "", false, {"AAA003"}},                      // never a product without a stock row
        {4, "001", false, {"AAA004"}},                   // the subject found in the third column
        {4, "", true, {"AAA002", "AAA003", "AAA004"}},   // no mark row, a mark below 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.estoque);
        // Each case sets all three filters, because the form keeps the previous case's choices.
        form.SitEstoque->setCurrentIndex(c.estoque);
        type(form.EdtEspec, c.espec);
        form.ChkNaoSinc->setChecked(c.naoSinc);
        QTest::mouseClick(form.BtnFiltrar, Qt::LeftButton);
        EXPECT_EQ(codes(form), c.expected);
    }
    // The last case listed three products.
    EXPECT_EQ(form.LblQtde->text(), "Total: 3");
    // "Todos" lists the catalogue's available stock without the outside supplier's.
    type(form.EdtEspec, "");
    form.ChkNaoSinc->setChecked(false);
    QTest::mouseClick(form.BtnFiltrar, Qt::LeftButton);
    // AAA004 appears with disp 0 because its 4 copies are only in disp_ff.
    const auto& rows = form.GrdManutencao->rows();
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.value(r, "nbook").toString() == "AAA004") EXPECT_EQ(rows.value(r, "disp").toInt(), 0);

    // A code box text longer than 6 characters is an ISBN in either form.
    conn().execute("UPDATE livros SET isbn1 = '9788535902778' WHERE nbook = 'AAA003'");
    // The 10-digit form typed here finds the product stored under the 13-digit form. Both share
    // the nine digits that follow the 978 prefix.
    type(form.EdtPesquisa, "8535902775");
    QTest::keyClick(form.EdtPesquisa, Qt::Key_Return);
    EXPECT_EQ(codes(form), QStringList{"AAA003"});

    // Limpar clears the search text and the condition choice, but leaves the stock situation and
    // the not-synced box as they were.
    form.SitEstoque->setCurrentIndex(3);
    form.SitCondicao->setCurrentIndex(2);
    form.ChkNaoSinc->setChecked(true);
    QTest::mouseClick(form.BtnLimpar, Qt::LeftButton);
    EXPECT_EQ(form.EdtPesquisa->text(), "");
    EXPECT_EQ(form.SitEstoque->currentIndex(), 3);
    EXPECT_EQ(form.SitCondicao->currentIndex(), 0);
    EXPECT_TRUE(form.ChkNaoSinc->isChecked());

    // A title that matches nothing shows the no-products message.
    type(form.EdtTit, "NADA");
    QTest::mouseClick(form.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Não existem produtos com estes critérios"));
}

TEST_P(OnlineCatalogTest, AlteringWritesTheCatalogueRowAndThePriceLog) {
    // AAA001 has no catalogue row, yet the code search on index 4 still finds it; confirming then
    // creates its lv_mp row.
    addOffered("AAA001", "ALFA", false, 2);
    TFrmCatalogo form(*ctx);
    form.show();
    form.SitEstoque->setCurrentIndex(4);
    type(form.EdtPesquisa, "AAA001");
    QTest::keyClick(form.EdtPesquisa, Qt::Key_Return);
    ASSERT_EQ(codes(form), QStringList{"AAA001"});
    QTest::mouseClick(form.BtnAlterar, Qt::LeftButton);
    ASSERT_TRUE(form.onRecordPage());
    EXPECT_EQ(form.LblDisp->text(), "2");
    form.MemoSinopse->setPlainText(QStringLiteral("Uma história."));
    QTest::mouseClick(form.RbInativo, Qt::LeftButton);
    typeMoney(form.DBSellPr, "60");
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    ASSERT_FALSE(form.onRecordPage()) << messages.lastText().toStdString();

    EXPECT_EQ(text("SELECT sinopse FROM lv_mp WHERE nbook = 'AAA001'"), QString::fromUtf8("Uma história."));
    // Inativo stores ativo 0, and the publisher is filled with the supplier code '800001' given to
    // the product.
    EXPECT_EQ(count("SELECT ativo FROM lv_mp WHERE nbook = 'AAA001'"), 0);
    EXPECT_EQ(text("SELECT publisher FROM lv_mp WHERE nbook = 'AAA001'"), "800001");
    EXPECT_EQ(count("SELECT COUNT(*) FROM logus WHERE op = 'AltPrLv' AND nbook = 'AAA001'"), 1);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT sellpr FROM livros WHERE nbook = 'AAA001'").toDouble(), 60);
}

TEST_P(OnlineCatalogTest, IncludingNeedsAnEmptyListAndASalePrice) {
    addOffered("AAA001", "ALFA", true, 1);
    TFrmCatalogo form(*ctx);
    form.show();
    // With a product on the list, Incluir stays on the list and shows the already-registered
    // message.
    QTest::mouseClick(form.BtnFiltrar, Qt::LeftButton);
    QTest::mouseClick(form.BtnIncluir, Qt::LeftButton);
    EXPECT_FALSE(form.onRecordPage());
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Produto já cadastrado"));

    QTest::mouseClick(form.BtnLimpar, Qt::LeftButton);
    // A barcode typed in the code box that a product already has, in its other ISBN form.
    conn().execute("UPDATE livros SET isbn1 = '9788535902778' WHERE nbook = 'AAA001'");
    // A code box holding the 10-digit form of an existing ISBN is refused with a message naming
    // that product's code.
    form.EdtPesquisa->setText("8535902775");
    QTest::mouseClick(form.BtnIncluir, Qt::LeftButton);
    EXPECT_FALSE(form.onRecordPage());
    EXPECT_TRUE(messages.lastText().startsWith(QString::fromUtf8("Produto já cadastrado:\rCódigo: AAA001"))) << messages.lastText().toStdString();
    form.EdtPesquisa->clear();
    // With an empty code box and an emptied list, the record page opens.
    QTest::mouseClick(form.BtnIncluir, Qt::LeftButton);
    ASSERT_TRUE(form.onRecordPage());
    type(form.DBAuthor, "DE ASSIS, MACHADO");
    type(form.DBTitle, "DOM CASMURRO");
    type(form.DBEdit, "800001");
    type(form.DBForn, "800001");
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    EXPECT_TRUE(form.onRecordPage());
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("O Preço de Venda é obrigatório"));
    // The refused confirm wrote nothing, so livros still holds only AAA001.
    EXPECT_EQ(count("SELECT COUNT(*) FROM livros"), 1);

    typeMoney(form.DBSellPr, "30");
    form.EdtLargura->setValue(14);
    // With price 30 and width 14 the save goes through under code DEA001. The product is active,
    // list is taken from the price, and flagpr is 1.
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    ASSERT_FALSE(form.onRecordPage()) << messages.lastText().toStdString();
    EXPECT_EQ(form.vNbook, "DEA001");
    EXPECT_EQ(count("SELECT ativo FROM lv_mp WHERE nbook = 'DEA001'"), 1);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT largura FROM lv_mp WHERE nbook = 'DEA001'").toDouble(), 14);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT list FROM livros WHERE nbook = 'DEA001'").toDouble(), 30) << "list 0 takes the sale price";
    EXPECT_EQ(count("SELECT flagpr FROM livros WHERE nbook = 'DEA001'"), 1);
}

TEST_P(OnlineCatalogTest, UsedCopyStockAdjustmentOnConfirm) {
    addOffered("AAA001", "ALFA", true, 5);
    // statcd 'U' marks a used copy, which shows LblUsado on the record page.
    conn().execute("UPDATE livros SET statcd = 'U' WHERE nbook = 'AAA001'");
    TFrmCatalogo form(*ctx);
    form.show();
    form.SitEstoque->setCurrentIndex(4);
    type(form.EdtPesquisa, "AAA001");
    QTest::keyClick(form.EdtPesquisa, Qt::Key_Return);
    QTest::mouseClick(form.BtnAlterar, Qt::LeftButton);
    ASSERT_TRUE(form.onRecordPage());
    EXPECT_TRUE(form.LblUsado->isVisible());
    QTest::mouseClick(form.ChkIncluirEst, Qt::LeftButton);
    // Adding -3 at location A1 takes the stock from 5 to 2 and replaces its location.
    form.EdtQtdeEst->setValue(-3);
    type(form.EdtLocalEst, "A1");
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    ASSERT_FALSE(form.onRecordPage()) << messages.lastText().toStdString();
    EXPECT_EQ(count("SELECT disp FROM estoque WHERE nbook = 'AAA001' AND filial = '001'"), 2);
    EXPECT_EQ(text("SELECT locest FROM estoque WHERE nbook = 'AAA001' AND filial = '001'"), "A1");
}

// The stored link does not answer; the cover is found under the ISBN's 10-character form, stored
// shrunk to 800 pixels high in the local copy, and its link saved with the product.
TEST_P(OnlineCatalogTest, CoverFoundThroughTheOtherIsbnFormAndItsLinkSaved) {
    // Encodes a solid-colour image of the given size as JPEG bytes in memory.
    const auto jpeg = [](int w, int h) {
        QImage img(w, h, QImage::Format_RGB888);
        img.fill(QColor(200, 40, 40));
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "JPEG");
        return out;
    };
    // Serves a real JPEG only at a path made of the 10-digit ISBN's last three characters and the
    // whole ISBN. For /broken.jpg it sends 300 bytes that are no image; everything else gets a
    // 404.
    test::FakeHttpServer srv([&](const test::FakeHttpServer::Request& r) {
        if (r.path == "/img/775/8535902775.jpg") return test::FakeHttpServer::Reply{200, jpeg(1000, 1200), "image/jpeg"};
        if (r.path == "/broken.jpg") return test::FakeHttpServer::Reply{200, QByteArray(300, 'x'), "image/jpeg"};
        return test::FakeHttpServer::Reply{404, "not found", "text/plain"};
    });
    catalog::WebCatalogSettings settings;
    // The image host is the server's root, so the form's lookup paths are built on it.
    settings.imgHost = srv.url(QString());
    catalog::SaveWebCatalogSettings(*ctx, settings);
    addOffered("AAA001", "ALFA", true, 1);
    conn().execute("UPDATE livros SET isbn1 = '9788535902778', sellpr = 50 WHERE nbook = 'AAA001'");
    // The stored link answers with bytes that do not decode, which sends the form on to the ISBN
    // lookup.
    conn().execute("UPDATE lv_mp SET link_img = :l WHERE nbook = 'AAA001'", {{":l", srv.url("/broken.jpg")}});

    TFrmCatalogo form(*ctx);
    form.show();
    form.SitEstoque->setCurrentIndex(4);
    type(form.EdtPesquisa, "AAA001");
    QTest::keyClick(form.EdtPesquisa, Qt::Key_Return);
    QTest::mouseClick(form.BtnAlterar, Qt::LeftButton);
    ASSERT_TRUE(form.onRecordPage());
    EXPECT_EQ(form.LinkImg, srv.url("/img/775/8535902775.jpg"));
    // 1000 × 1200 scaled to 800 high gives 1000 × 800 / 1200 = 666.7, so 667 wide.
    EXPECT_EQ(form.LblTam->text(), "Tam: 667 x 800 px");
    ASSERT_FALSE(form.Capa->pixmap().isNull());
    EXPECT_EQ(form.Capa->pixmap().size(), QSize(300, 359));  // 334 x 400 first (333.5 to the even pixel), then 300 wide
    // The local copy is named after the 13-digit ISBN in the temp folder.
    const QString local = tempPath() + "/9788535902778.jpg";
    EXPECT_EQ(QImage(local).size(), QSize(667, 800));

    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    ASSERT_FALSE(form.onRecordPage()) << messages.lastText().toStdString();
    EXPECT_EQ(text("SELECT link_img FROM lv_mp WHERE nbook = 'AAA001'"), srv.url("/img/775/8535902775.jpg"));
    EXPECT_FALSE(QFile::exists(local)) << "the local copy goes once the product is saved";

    // A product whose cover is found nowhere shows no picture and keeps no link.
    conn().execute("UPDATE livros SET isbn1 = '9781234567897' WHERE nbook = 'AAA001'");
    conn().execute("UPDATE lv_mp SET link_img = NULL WHERE nbook = 'AAA001'");
    QTest::mouseClick(form.BtnAlterar, Qt::LeftButton);
    EXPECT_EQ(form.LblTam->text(), "Imagem:");
    EXPECT_TRUE(form.LinkImg.isEmpty());
    // Cancel leaves the record page without saving.
    QTest::mouseClick(form.BtnCancelar, Qt::LeftButton);
}

// "&Planilha": the listed products in the list's order, text columns as texts, the synopsis with CR LF.
TEST_P(OnlineCatalogTest, SpreadsheetOfTheListedProducts) {
    addOffered("AAA001", "ALFA", true, 3);
    addOffered("AAA002", "BETA", true, 4);
    conn().execute("UPDATE lv_mp SET sinopse = :s WHERE nbook = 'AAA002'", {{":s", "linha 1\nlinha 2"}});
    TFrmCatalogo form(*ctx);
    form.show();
    const QString path = tempPath() + "/catalogo.xlsx";
    // The save prompt is replaced by a fixed path.
    form.askSheetFile = [&] { return path; };
    // Nothing is filtered yet, so the list is empty and no file appears.
    QTest::mouseClick(form.BtnPlanilha, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(path)) << "an empty list writes nothing";

    QTest::mouseClick(form.BtnFiltrar, Qt::LeftButton);
    // Two clicks on the title heading: descending.
    QHeaderView* header = form.GrdManutencao->view()->horizontalHeader();
    // Section 3 is the title column, and a point 5 pixels in from its left edge lands inside the
    // heading.
    const QPoint at(header->sectionViewportPosition(3) + 5, 5);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseClick(form.BtnPlanilha, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Planilha gerada com sucesso.");
    // Reads the shared strings and the first sheet straight out of the xlsx archive. This needs an
    // unzip program on the PATH and waits at most 30 seconds.
    QProcess unzip;
    unzip.start("unzip", {"-p", path, "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"});
    unzip.waitForFinished(30000);
    const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
    for (const char* h : {"NBOOK", "AUTOR_COMPLETO", "NOME_SUBJ1", "DT_LCTO", "LINK_IMG", "SINOPSE", "EDITORA GLOBO"})
        EXPECT_TRUE(xml.contains(h)) << h;
    // The column headings and the supplier name must be present, but no COD_FF column.
    EXPECT_FALSE(xml.contains("COD_FF"));
    // Accepts each form an xlsx writer may use for the CR before the LF.
    EXPECT_TRUE(xml.contains("linha 1&#13;\nlinha 2") || xml.contains("linha 1\r\nlinha 2") || xml.contains("linha 1_x000D_\nlinha 2"))
        << "CR LF line breaks";
    // BETA placed before ALFA shows the sheet follows the descending title order.
    EXPECT_LT(xml.indexOf("BETA"), xml.indexOf("ALFA")) << "the list's order";
}

ZC_DB_TEST_SUITE(OnlineCatalogTest);
