/*
 * Works the counter's search windows: the criteria search opened from TFrmPed, the title picker
 * TfrmPesqTit, the results grid TFrmCons with its marking, the main-menu search whose chooser
 * starts a sale or a quote, and the picker's status texts and branch stock. counter() builds a
 * TFrmPed wired the way the program wires it. The tests then queue onModal handlers for each
 * window that opens, and read the OrderEngine's lines to check codes and prices. Prices come from
 * the fixture's sale prices, the customer's discount and the publishers' discounts.
 */
#include "SearchFixture.h"

#include "catalog/forms/CounterHooks.h"
#include "catalog/forms/FrmCons.h"
#include "catalog/forms/FrmPedOrc.h"
#include "catalog/forms/FrmPesq.h"
#include "catalog/forms/FrmPesqTit.h"
#include "catalog/forms/FrmPosEst.h"
#include "orders/OrderEngine.h"
#include "orders/forms/CounterWiring.h"
#include "orders/forms/FrmAltPed.h"
#include "orders/forms/FrmPed.h"
#include "shell/forms/CatalogSearchActions.h"

#include "core/Interaction.h"

#include <QLabel>
#include <QStackedWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace zc;
using namespace zc::catalog;

namespace {
// Lists the order's line codes, skipping excluded lines.
QStringList lineCodes(const orders::OrderEngine& e) {
    QStringList out;
    for (const orders::AuxPed& l : e.lines())
        if (!l.excluded()) out << l.NBOOK;
    return out;
}
}  // namespace

class SearchFormsTest : public SearchDbTest {
protected:
    // Builds a counter form for a customer sale, with its dialogs and search wired, and shows it.
    std::unique_ptr<orders::TFrmPed> counter() {
        ctx->session().Op = QStringLiteral("Venda");
        ctx->session().vTipoCF = QStringLiteral("CL");
        auto f = std::make_unique<orders::TFrmPed>(*ctx);
        orders::WireCounterDialogs(*f);
        shell::WireCounterSearch(*f);
        f->show();
        return f;
    }
    core::MessageCapture messages;
};

TEST_P(SearchFormsTest, CounterSearchFindsByIsbnAuthorAndTheThreeTitleModes) {
    auto f = counter();
    // The customer picker always answers 000100, whose default discount is 10%.
    f->dialogs.customerPicker = [](const orders::CustomerPickRequest&) { return std::optional<QString>(QStringLiteral("000100")); };
    f->BtnCFClick();
    ASSERT_EQ(f->vCF, "000100");
    // One search: the criteria to type and the product code expected on the product page.
    struct Case {
        const char* name;
        const char* code;
        const char* author;
        const char* title;
        TitleMode mode;
        const char* expected;
    };
    const Case cases[] = {
        {"ISBN-10 of an EAN-13", "0306406152", "", "", TitleMode::Inicio, "000010"},
        {"author", "", "DRUMMOND", "", TitleMode::Inicio, "000012"},
        {"title start", "", "", "A ROSA", TitleMode::Inicio, "000012"},
        {"title words", "", "", "O NOME DA ROSA", TitleMode::Palavras, "000010"},
        {"exact phrase", "", "", "PROPRIO", TitleMode::FraseExata, "000011"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString shown;
        // Queued before BtnPesq is clicked, because the search window is modal.
        onModal<TFrmPesq>([&c, &shown](TFrmPesq* p) {
            QTest::keyClicks(p->EdtAutor, QString::fromUtf8(c.author));
            QTest::keyClicks(p->EdtChaves, QString::fromUtf8(c.title));
            (c.mode == TitleMode::Palavras ? p->RBPalavras : c.mode == TitleMode::FraseExata ? p->RBFrase : p->RBInicio)->click();
            QTest::keyClicks(p->EdtCod, QString::fromUtf8(c.code));
            QTest::mouseClick(p->BtnPesq, Qt::LeftButton);
            // Records the product code only when the search reached the product page; an empty
            // string means it did not.
            shown = p->Pages->currentWidget() == p->PagVis ? p->LblNbook->text() : QString();
            // Including a product adds it to the counter's order.
            if (!shown.isEmpty()) QTest::mouseClick(p->BtnIncluir, Qt::LeftButton);
            // Back on the criteria page for the next product.
            EXPECT_EQ(p->Pages->currentWidget(), p->PagPesq);
            QTest::mouseClick(p->BtnSair, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnPesq, Qt::LeftButton);
        EXPECT_EQ(shown, QString::fromLatin1(c.expected));
    }
    // Each case adds one line, in case order.
    EXPECT_EQ(lineCodes(f->engine()), (QStringList{"000010", "000012", "000012", "000010", "000011"}));
    // Customer 000100: default discount 10%, but 25% from the publisher of 000012.
    const auto& lines = f->engine().lines();
    EXPECT_EQ(lines[0].PRLISTA, Money::fromUnits(50));
    // 000010 costs 50 less 10%, which is 45.
    EXPECT_EQ(lines[0].PRUNIT, Money::fromUnits(45));
    // 000012 costs 30 less ED0002's 25%, which is 22.5, and not 27 from the customer's 10%.
    EXPECT_EQ(lines[1].PRUNIT, Money::fromDouble(22.5));
    // 000011 costs 40 less 10%, which is 36.
    EXPECT_EQ(lines[4].PRUNIT, Money::fromUnits(36));
    // The net total adds up to 171.
    EXPECT_EQ(f->engine().header().TOTALLIQ, Money::fromDouble(45 + 22.5 + 22.5 + 45 + 36));
    EXPECT_TRUE(f->BtnGravar->isEnabled());
    // 000011 has no stock: the sale asked before taking it.
    ASSERT_FALSE(messages.shown.empty());
    // This question comes from the inclusion of 000011, which has no stock.
    EXPECT_EQ(messages.lastText(), "Este produto não está disponível em estoque. Incluir?");
}

TEST_P(SearchFormsTest, PickerChoiceBecomesAPricedLine) {
    auto f = counter();
    QStringList listed;
    // Records each row's code and the price in column 9, then takes row 0.
    onModal<TfrmPesqTit>([&listed](TfrmPesqTit* p) {
        for (int r = 0; r < p->Grd->rowCount(); ++r) listed << p->Grd->item(r, 0)->text() + QLatin1Char(' ') + p->Grd->item(r, 9)->text();
        p->Grd->setCurrentCell(0, 3);   // NOME IMPORTADO, in dollars
        QTest::mouseClick(p->BtnOK, Qt::LeftButton);
        // Queued from inside the picker handler, since the line dialog opens only after the picker
        // closes.
        onModal<orders::TFrmAltPed>([](orders::TFrmAltPed* d) { d->BtnOKClick(); });
    });
    QTest::keyClicks(f->EdtTit, QStringLiteral("NOME"));
    QTest::mouseClick(f->BtnPesqtit, Qt::LeftButton);
    // Both titles begin with NOME; 000015 is listed at 50,00, its 10 US$ at the rate of 5.
    EXPECT_EQ(listed, (QStringList{"000015 50,00", "000011 40,00"}));
    ASSERT_EQ(lineCodes(f->engine()), QStringList{"000015"});
    // The line keeps the converted price of 50 with no discount.
    EXPECT_EQ(f->engine().lines()[0].PRUNIT, Money::fromUnits(50));
    EXPECT_EQ(f->engine().lines()[0].VALOR, Money::fromUnits(50));

    // A single product is taken without the picker; a cancelled picker takes nothing.
    core::ProductSearchRow one;
    one.nbook = QStringLiteral("000010");
    // With a single row the product is returned at once.
    EXPECT_EQ(PickProduct(*ctx, f.get(), {one}, false)->nbook, "000010");
    onModal<TfrmPesqTit>([](TfrmPesqTit* p) { QTest::mouseClick(p->BtnCancelar, Qt::LeftButton); });
    // With two rows the picker opens; cancelling it gives an empty optional.
    EXPECT_FALSE(PickProduct(*ctx, f.get(), {one, one}, false).has_value());
}

TEST_P(SearchFormsTest, ResultsGridMarksAndIncludesInBulk) {
    orders::OrderEngine order(*ctx);
    // The engine needs an order header before the grid can add lines.
    order.NewOrderHeader();
    InclusionTarget target;
    target.partyKind = QStringLiteral("CL");
    target.customer = QStringLiteral("000001");
    // A zero sale price makes 000011 a row that bulk inclusion must skip.
    conn().execute("UPDATE livros SET sellpr = 0 WHERE nbook = '000011'");
    core::ScriptedInteraction ui;
    SearchCriteria c;
    c.title = QStringLiteral("NOME");
    c.titleMode = TitleMode::FraseExata;
    // Code order puts the rows in the order 000010, 000011, 000015.
    c.order = SearchOrder::Codigo;
    FoundProducts found = SearchByCriteria(*ctx, ui, c);
    ASSERT_EQ(found.rows.size(), 3);   // 000010, 000011 (no price), 000015
    TFrmCons cons(*ctx, order, target, found);
    int added = 0;
    // Counts each line the grid reports as added.
    cons.lineAdded = [&added] { ++added; };
    cons.show();
    EXPECT_EQ(cons.LblQtde->text(), "3");
    // Twice on a row leaves the count unchanged; "Marca todos" and back leaves nothing marked.
    QTest::keyClick(cons.Grd, Qt::Key_Return);
    // A second Return on the same row unmarks it again.
    QTest::keyClick(cons.Grd, Qt::Key_Return);
    EXPECT_EQ(cons.Qtmarcados, 0);
    // The button marks every row and changes its caption to the unmark text.
    QTest::mouseClick(cons.BtnMTodos, Qt::LeftButton);
    EXPECT_EQ(cons.LblQtMarcados->text(), "3");
    EXPECT_EQ(cons.BtnMTodos->text(), "Des&marca");
    QTest::mouseClick(cons.BtnMTodos, Qt::LeftButton);
    EXPECT_EQ(cons.Qtmarcados, 0);
    QTest::mouseClick(cons.BtnIncluir, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Não existem produtos marcados para inclusão\nDê um clique duplo ou ENTER sobre os produtos desejados");
    QTest::mouseClick(cons.BtnMTodos, Qt::LeftButton);
    // Row 2 (000015) ends its column 3 with a check mark and says Importado in column 1.
    EXPECT_TRUE(cons.cellTexts(2).at(3).endsWith(QStringLiteral("\u2714")));
    EXPECT_TRUE(cons.cellTexts(2).at(1).contains(QStringLiteral("Importado")));
    // Row 0 (000010) shows its price in reais.
    EXPECT_TRUE(cons.cellTexts(0).at(2).startsWith(QStringLiteral("R$ 50,00")));
    // Three rows are marked; 000011 has no price, so two lines are added and the grid closes.
    QTest::mouseClick(cons.BtnIncluir, Qt::LeftButton);
    // The product without price is skipped; the others are lines.
    EXPECT_EQ(lineCodes(order), (QStringList{"000010", "000015"}));
    EXPECT_EQ(added, 2);
    EXPECT_FALSE(cons.isVisible());
}

TEST_P(SearchFormsTest, MainSearchChooserStartsTheDocument) {
    orders::OrderEngine order(*ctx);
    // Cancelling the chooser includes nothing and keeps the search open.
    onModal<TFrmPesq>([this](TFrmPesq* p) {
        QTest::keyClicks(p->EdtCod, QStringLiteral("000010"));
        // Return on the code field opens the product page without BtnPesq.
        QTest::keyClick(p->EdtCod, Qt::Key_Return);
        // Rejecting the dialog on failure ends its exec(), so MainMenuSearch returns and the test
        // does not hang.
        if (p->Pages->currentWidget() != p->PagVis) {
            ADD_FAILURE() << "the product page did not open: " << messages.lastText().toStdString();
            p->reject();
            return;
        }
        // Each chooser handler is queued just before the BtnIncluir click that opens it.
        onModal<TFrmPedOrc>([](TFrmPedOrc* o) { QTest::mouseClick(o->BtnCancelar, Qt::LeftButton); });
        QTest::mouseClick(p->BtnIncluir, Qt::LeftButton);
        // A cancelled chooser leaves the session operation as Pesq.
        EXPECT_EQ(ctx->session().Op, "Pesq");
        EXPECT_TRUE(p->isVisible());
        // Picking Orcamento includes the product as a quote and ends the search.
        onModal<TFrmPedOrc>([](TFrmPedOrc* o) { QTest::mouseClick(o->BtnOrcamento, Qt::LeftButton); });
        QTest::mouseClick(p->BtnIncluir, Qt::LeftButton);
    });
    // MainMenuSearch returns true once a product has been included.
    EXPECT_TRUE(MainMenuSearch(*ctx, nullptr, order));
    EXPECT_EQ(ctx->session().Op, "Orçamento");
    ASSERT_EQ(lineCodes(order), QStringList{"000010"});
    // From the main menu there is no customer yet: the sale price without discount.
    EXPECT_EQ(order.lines()[0].PRUNIT, Money::fromUnits(50));
}

TEST_P(SearchFormsTest, PickerColumnsAndBranchStock) {
    // Status codes and the text the picker shows for each; X and D share one text, and P or an
    // empty status shows nothing.
    for (const auto& [st, text] : std::vector<std::pair<const char*, const char*>>{
             {"X", "Esgotado"}, {"D", "Esgotado"}, {"A", "PreVd"}, {"U", "Usado"}, {"S", "Semi"}, {"P", ""}, {"", ""}})
        EXPECT_EQ(TfrmPesqTit::StatusText(QString::fromLatin1(st)), QString::fromLatin1(text)) << st;
    // The year column is compared with the given current year; a non-numeric or empty year is
    // never a new release.
    EXPECT_TRUE(TfrmPesqTit::IsNewRelease("2027", 2026));
    EXPECT_FALSE(TfrmPesqTit::IsNewRelease("S/D", 2026));
    EXPECT_FALSE(TfrmPesqTit::IsNewRelease("", 2026));

    // A fourth system-row character shows the branch stock button.
    conn().execute("UPDATE base SET obs = '2  X'");
    // A stock row at branch 002 gives 000011 a second branch row.
    conn().execute("INSERT INTO estoque (nbook, filial, disp, locest) VALUES ('000011', '002', 4, 'B-2')");
    // With edition and year blank, the stock window's price label carries only the price.
    conn().execute("UPDATE livros SET edition = '', ano = '' WHERE nbook = '000011'");
    // Builds the picker rows straight from the database instead of running a search.
    auto rows = QList<core::ProductSearchRow>{*ReadSearchRow(*ctx, "000010"), *ReadSearchRow(*ctx, "000011")};
    TfrmPesqTit picker(*ctx, rows);
    picker.show();
    // Column 8 shows 000010's three available units.
    EXPECT_EQ(picker.Grd->item(0, 8)->text(), "3");
    EXPECT_EQ(picker.Grd->item(1, 8)->text(), "");   // nothing available: blank
    // Column 7 shows the publisher's short name.
    EXPECT_EQ(picker.Grd->item(0, 7)->text(), "EDUM");
    ASSERT_TRUE(picker.BtnEstoque->isVisible());
    QString third;
    int branches = 0;
    // Records the third label and the number of branch rows, then closes the stock window.
    onModal<TFrmPosEst>([&](TFrmPosEst* d) {
        third = d->Label3->text();
        branches = d->PosEst->rowCount();
        d->accept();
    });
    // The stock button works on the current row, 000011.
    picker.Grd->setCurrentCell(1, 0);
    QTest::mouseClick(picker.BtnEstoque, Qt::LeftButton);
    EXPECT_EQ(third, "Preço: R$ 40,00");   // no edition, no year
    // 000011 has rows at branch 001 and branch 002.
    EXPECT_EQ(branches, 2);   // its rows at every branch
}

// Instantiates the parameterised suite.
ZC_DB_TEST_SUITE(SearchFormsTest);
