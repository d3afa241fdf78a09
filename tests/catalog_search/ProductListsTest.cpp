/*
 * Drives the catalogue's list screens over the small catalogue that SearchDbTest seeds: the
 * publisher price list and its promotion variant, the rule that a list needs at least one
 * criterion, the new-products search by date and kind, and printing of the marked rows in the
 * results grid. Each test changes rows through conn(), then works a form through QTest clicks, or
 * calls the Run* functions with a ScriptedInteraction. Modal windows are handled by queuing an
 * onModal handler before the click that opens them. Printed output is checked as text extracted
 * from a PDF.
 */
#include "common/PdfText.h"
#include "SearchFixture.h"

#include "catalog/ProductLists.h"
#include "catalog/forms/FrmCNovos.h"
#include "catalog/forms/FrmClista.h"
#include "catalog/forms/FrmCons.h"
#include "core/Interaction.h"
#include "core/forms/FrmPreview.h"
#include "orders/OrderEngine.h"

#include "core/widgets/DateEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>
#include <QDir>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace zc;
using namespace zc::catalog;


class ProductListsTest : public SearchDbTest {
protected:
    // Previews the list of the screen as it stands and exports the preview as PDF; its text.
    QString previewAsPdf(TFrmClista& form) {
        // The fixed name is reused on every call, so the old file is removed first; otherwise a
        // preview that failed to export would leave an earlier PDF to be read.
        const QString path = QDir(tempPath()).filePath(QStringLiteral("lista.pdf"));
        QFile::remove(path);
        bool exported = false;
        // Queued before the click, because clicking BtnVis blocks inside the preview's exec()
        // until the handler closes it.
        onModal<core::TFrmPreview>([&path, &exported](core::TFrmPreview* pv) {
            exported = pv->exportPdf(path);
            pv->close();
        });
        QTest::mouseClick(form.BtnVis, Qt::LeftButton);
        // EXPECT rather than ASSERT, so the helper still returns and the caller's emptiness check
        // reports the failure.
        EXPECT_TRUE(exported);
        return zc::test::PdfText(path);
    }
    // Collects the message boxes the forms show, for the lastText() checks.
    core::MessageCapture messages;
};

TEST_P(ProductListsTest, PriceListPdfShowsEveryProductWithItsPrice) {
    TFrmClista form(*ctx);
    form.show();
    // Typing the publisher code is enough for the form to look up and show the publisher's name.
    QTest::keyClicks(form.EdtEdit, QStringLiteral("ED0001"));
    EXPECT_EQ(form.LblEditora->text(), "EDITORA UM");
    const QString t = previewAsPdf(form);
    ASSERT_FALSE(t.isEmpty()) << "pdftotext gave no text";
    EXPECT_TRUE(t.contains(QStringLiteral("Editora: EDITORA UM")));
    EXPECT_EQ(zc::test::LineWith(t, "#Livro"), "#Livro Editora Descrição Ano St ISBN Preço R$");
    // Every marketable product of the publisher, the dollar price in reais.
    EXPECT_EQ(zc::test::LineWith(t, "000010"), "000010 EDUM O NOME DA ROSA 1 ED 2001 9780306406157 50,00");
    // 000015 is priced in US$: a sale price of 10 times the US$ rate of 5 in the fixture gives
    // 50,00.
    EXPECT_EQ(zc::test::LineWith(t, "000011"), "000011 EDUM NOME PROPRIO 1 ED 2001 9788535900002 40,00");
    // 000014 is inactive (ativo 0) and still appears on the list.
    EXPECT_EQ(zc::test::LineWith(t, "000014"), "000014 EDUM O NOME INATIVO 1 ED 2001 9788535900033 10,00");
    EXPECT_EQ(zc::test::LineWith(t, "000015"), "000015 EDUM NOME IMPORTADO 1 ED 2001 9788535900040 50,00");
    // 000012 belongs to ED0002, so a list filtered on ED0001 leaves it out.
    EXPECT_FALSE(t.contains(QStringLiteral("000012")));
    // The four ED0001 products are 000010, 000011, 000014 and 000015.
    EXPECT_EQ(zc::test::LineWith(t, "Qtde de ítens:"), "Qtde de ítens: 4");
    EXPECT_TRUE(t.simplified().contains(QStringLiteral("Status: A - No Prelo X - Esgotado, fora de Catálogo")));

    // Promotions: "De:" the list price and "Por:" the sale price, whatever the status choice.
    conn().execute("UPDATE livros SET statcd = 'P', list = 30, sellpr = 24 WHERE nbook = '000012'");
    // Clearing the publisher lets the promotion list span both publishers.
    form.EdtEdit->clear();
    form.EdtPromocao->setChecked(true);
    form.RBComStatus->setChecked(true);
    const QString promo = previewAsPdf(form);
    EXPECT_TRUE(promo.contains(QStringLiteral("PROMOÇÃO!")));
    EXPECT_EQ(zc::test::LineWith(promo, "#Livro"), "#Livro Editora Descrição Ano St ISBN De: Por:");
    // With status P the row shows the list price 30 under "De:" and the sale price 24 under
    // "Por:".
    EXPECT_EQ(zc::test::LineWith(promo, "000012"), "000012 EDDOIS A ROSA DO POVO 1 ED 2001 P 9788535900019 30,00 24,00");
    // The status legend is left off the promotion list even though RBComStatus is checked.
    EXPECT_FALSE(promo.contains(QStringLiteral("Status: A - No Prelo")));
}

TEST_P(ProductListsTest, ListNeedsACriterionUnlessTheSystemRowSaysOtherwise) {
    core::ScriptedInteraction ui;
    ProductListCriteria none;
    // An empty ProductListCriteria is refused with ok false and a single message.
    EXPECT_FALSE(RunProductList(*ctx, ui, none).ok);
    EXPECT_EQ(ui.messages, QStringList{"É necessário preencher pelo menos 1 campo de pesquisa."});
    // After this change to the base row's obs, the same empty criteria are accepted.
    conn().execute("UPDATE base SET obs = '2 N'");
    const ProductList all = RunProductList(*ctx, ui, none);
    ASSERT_TRUE(all.ok);
    EXPECT_EQ(all.rows.size(), 5);   // every marketable product ("X" left out)
    ProductListCriteria withStatus;
    withStatus.status = ListStatus::ComStatus;
    // Asking for products with a status returns only 000013, the one product seeded with status X.
    const ProductList x = RunProductList(*ctx, ui, withStatus);
    ASSERT_EQ(x.rows.size(), 1);
    EXPECT_EQ(x.rows.first().product.nbook, "000013");
}

TEST_P(ProductListsTest, NewProductsBySinceDateAndKind) {
    // Dates come from the context's clock, so the seeded rows and the since date agree with what
    // the search sees as today.
    const QDate today = ctx->clock().pegaData();
    const QDate jan1(today.year(), 1, 1);
    const QString year = QString::number(today.year());
    // Sets the registration date, update date, year and product type of one product.
    auto set = [this](const char* nbook, const QDate& cad, const QDate& atual, const QString& ano, const char* tp) {
        conn().execute("UPDATE livros SET dtcad = :c, dtatual = :a, ano = :y, tpprod = :t WHERE nbook = :b",
                       {{":c", cad}, {":a", atual}, {":y", ano}, {":t", tp}, {":b", nbook}});
    };
    set("000010", jan1, jan1, year, "L");                                      // new this year
    set("000011", jan1, jan1, QString::number(today.year() - 1), "L");         // registered now, last year's book
    set("000012", jan1.addYears(-2), jan1.addDays(1), year, "L");              // changed
    set("000015", jan1, jan1, year, "CD");                                     // not a book
    // One kind of search paired with the codes it must return, in order.
    struct Case {
        NewKind kind;
        QStringList expected;
    };
    for (const Case& c : {Case{NewKind::Lancamentos, {"000010"}}, Case{NewKind::Alterados, {"000012"}},
                          Case{NewKind::Incluidos, {"000010", "000011"}}, Case{NewKind::Todos, {"000010", "000011", "000012"}}}) {
        // A fresh ScriptedInteraction per case keeps messages from one case out of the next.
        core::ScriptedInteraction ui;
        NewProductsCriteria crit;
        crit.since = jan1;
        crit.kind = c.kind;
        QStringList got;
        for (const auto& r : RunNewProducts(*ctx, ui, crit).rows) got << r.nbook;
        EXPECT_EQ(got, c.expected);
    }
    // The screen shows them in the results grid, from which a sale is started.
    orders::OrderEngine order(*ctx);
    // Set to Pesq so the later check can show that starting the sale switched the session to
    // Venda.
    ctx->session().Op = QStringLiteral("Pesq");
    TFrmCNovos form(*ctx, order);
    form.show();
    form.dtInicio->setDate(jan1);
    form.RBAlterados->setChecked(true);
    QString caption;
    // The form calls this hook with the results window before showing it, so the handler can be
    // queued ahead of that window's modal exec().
    form.beforeResults = [&caption](TFrmCons& cons) {
        caption = cons.windowTitle();
        onModal<TFrmCons>([](TFrmCons* c) {
            // Return on the grid opens a chooser; its BtnVenda is clicked only if that button
            // exists.
            QTest::keyClick(c->Grd, Qt::Key_Return);
            onModal<QDialog>([](QDialog* chooser) {
                if (auto* b = chooser->findChild<QPushButton*>(QStringLiteral("BtnVenda"))) QTest::mouseClick(b, Qt::LeftButton);
            });
            // Including the chosen row adds 000012 to the order, which closes both forms.
            QTest::mouseClick(c->BtnIncluir, Qt::LeftButton);
        });
    };
    QTest::mouseClick(form.BtnPesq, Qt::LeftButton);
    // The caption shows the since date in two-digit-year form.
    EXPECT_EQ(caption, "Produtos alterados a partir de " + jan1.toString("dd/MM/yy"));
    EXPECT_EQ(ctx->session().Op, "Venda");
    ASSERT_EQ(order.lines().size(), 1u);
    EXPECT_EQ(order.lines()[0].NBOOK, "000012");
    EXPECT_FALSE(form.isVisible());
}

TEST_P(ProductListsTest, ResultsPrintOnlyTheMarkedProducts) {
    orders::OrderEngine order(*ctx);
    // The results grid needs an inclusion target even when the test only prints.
    InclusionTarget target;
    target.partyKind = QStringLiteral("CL");
    core::ScriptedInteraction ui;
    SearchCriteria c;
    c.title = QStringLiteral("NOME");
    c.titleMode = TitleMode::FraseExata;
    // Rows come from an exact-phrase title search for NOME.
    TFrmCons cons(*ctx, order, target, SearchByCriteria(*ctx, ui, c));
    cons.show();
    // A PDF printer handed to the form through printerOverride, so printing writes to a file
    // instead of opening a print dialog.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = QDir(tempPath()).filePath(QStringLiteral("marcados.pdf"));
    printer.setOutputFileName(path);
    cons.printerOverride = &printer;
    QTest::mouseClick(cons.BtnImprimir, Qt::LeftButton);
    // With nothing marked, printing stops with this message and writes no file.
    EXPECT_EQ(messages.lastText(), "Não existem produtos marcados para impressão\nDê um clique duplo ou ENTER sobre os produtos desejados");
    // NOME IMPORTADO, NOME PROPRIO, O NOME DA ROSA: the first and the last marked.
    cons.toggleMark(0);
    // Marks rows 0 and 2, which are 000015 and 000010.
    cons.toggleMark(2);
    QTest::mouseClick(cons.BtnImprimir, Qt::LeftButton);
    const QString t = zc::test::PdfText(path);
    ASSERT_FALSE(t.isEmpty());
    // The dollar-priced 000015 prints at 50,00, its 10 times the rate of 5.
    EXPECT_EQ(zc::test::LineWith(t, "000015"), "000015 BLAKE NOME IMPORTADO 1 2001 50,00");
    EXPECT_EQ(zc::test::LineWith(t, "000010"), "000010 ECO O NOME DA ROSA 1 2001 50,00");
    EXPECT_FALSE(t.contains(QStringLiteral("000011")));
    // Only the two marked rows are counted.
    EXPECT_EQ(zc::test::LineWith(t, "Qtde de Livros:"), "Qtde de Livros: 2");
    EXPECT_TRUE(t.contains(QStringLiteral("Os preços poderão sofrer alteração pelo câmbio ou pela editora")));
}

// Instantiates the parameterised suite.
ZC_DB_TEST_SUITE(ProductListsTest);
