/*
 * Tests the book register end to end. It covers the pure rules for barcodes, author letters,
 * numeric code schemes and mark-up pricing, and code generation against existing rows. It also
 * drives the form's insert, used-copy, change, delete, publisher picker and internal barcode
 * flows, and the hook a sales counter uses to register a product. Form tests drive widgets with
 * the fixture's typing helpers and answer modal windows from zero-delay timers queued before the
 * click that opens them. They then read back rows, log entries in logus and marketplace levels in
 * st_mp.
 */
#include "CatalogFixture.h"
#include "catalog/ProductRules.h"
#include "catalog/forms/FrmCadLv.h"
#include "catalog/forms/ProductRegisterHook.h"
#include "core/Interaction.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryGrid.h"
#include "parties/forms/FrmForn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using namespace zc;
using namespace zc::catalog;

class ProductRegisterTest : public CatalogDbTest {
protected:
    void SetUp() override {
        CatalogDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        addSupplier("800001", "EDITORA GLOBO");
    }
    // Clears the edit, types the amount as key clicks and presses Return, so the edit handles the
    // text as a user entry.
    static void typeMoney(core::MoneyEdit* e, const char* value) {
        e->clear();
        QTest::keyClicks(e, value);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // Fills what a book needs on the record page.
    void fillBook(TFrmCadLv& form, const char* author, const char* title, const char* isbn = "") {
        type(form.DBISBN, isbn);
        type(form.DBAuthor, author);
        type(form.DBTitle, title);
        type(form.DBEdit, "800001");
        type(form.DBForn, "800001");
    }
    void search(TFrmCadLv& form, const QString& code) {
        // Return on the search edit runs the filter.
        type(form.EdtPesquisa, code);
        QTest::keyClick(form.EdtPesquisa, Qt::Key_Return);
    }
    // Counts the logus rows for one operation name.
    int logs(const char* op) { return count("SELECT COUNT(*) FROM logus WHERE op = :o", {{":o", op}}); }
};

TEST(ProductRules, BarcodeAcceptanceTable) {
    struct Case {
        const char* isbn;
        const char* message;
    };
    // An empty message means the code is accepted. The table covers ISBN-10 and EAN-13 check
    // characters, unchecked prefixes, a letter inside an EAN-13, an eight-digit code that is
    // accepted, and lengths of 5, 9 and 11 that are refused.
    const Case cases[] = {{"", ""},
                          {"8535902775", ""},
                          {"8535902776", "ISBN inválido !!!"},      // "85" with a wrong check character
                          {"8435902776", ""},                        // other prefixes are not checked
                          {"9788535902778", ""},
                          {"9788535902779", "ISBN inválido !!!"},
                          {"9790042000015", "ISBN inválido !!!"},
                          {"7891000000019", ""},                     // not "97": accepted unchecked
                          {"97885359027A8", "ISBN inválido !!!"},    // a letter: invalid, not a crash
                          {"12345678", ""},
                          {"123456789", "Cod Barras inválido !!!"},
                          {"12345", "Cod Barras inválido !!!"},
                          {"12345678901", "Cod Barras inválido !!!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.isbn);
        EXPECT_EQ(BarcodeProblem(QString::fromLatin1(c.isbn)), QString::fromUtf8(c.message));
    }
    // Expected author letters for a name with a comma, for accented letters with a digit, and for
    // a name starting with a lower-case word.
    EXPECT_EQ(LetrasAutor("DE ASSIS, MACHADO"), "DEA");
    EXPECT_EQ(LetrasAutor(QString::fromUtf8("ÉÇ 2")), "AAA");
    EXPECT_EQ(LetrasAutor("o Brien XY"), "BXY");
    // For one edition the result is true whatever the setting. For the other it is true only for
    // 5BN, with trailing spaces ignored, while 5BNF and an empty setting give false.
    EXPECT_TRUE(NumericProductCodes("Drevantulo", "5BNF"));
    EXPECT_TRUE(NumericProductCodes("Zelcora", "5BN"));
    EXPECT_TRUE(NumericProductCodes("Zelcora", "5BN "));
    EXPECT_FALSE(NumericProductCodes("Zelcora", "5BNF"));
    EXPECT_FALSE(NumericProductCodes("Zelcora", ""));
    // A list price of 50 with a 40 % mark-up gives 50 + 20 = 70.
    EXPECT_EQ(SalePriceFromMarkup(Money::fromUnits(50), 40), Money::fromUnits(70));
}

TEST_P(ProductRegisterTest, NewCodesStepPastMalformedOnesAndGoNumericAfter999) {
    core::ScriptedInteraction ui;
    // With no DEA rows yet, the serial starts at 001.
    EXPECT_EQ(NovoNbook(*ctx, ui, "DE ASSIS, MACHADO"), "DEA001");
    addProduct("DEA041", nullptr, "A", "800001");
    // The highest serial, 041, is followed by 042.
    EXPECT_EQ(NovoNbook(*ctx, ui, "DE ASSIS"), "DEA042");
    addProduct("DEAX1Z", nullptr, "B", "800001");
    addProduct("DEA0Q1", nullptr, "C", "800001");
    // Codes that are not three letters followed by three digits are skipped, and each one is
    // reported through the interaction, so both DEAX1Z and DEA0Q1 add a message and 042 is offered
    // again.
    EXPECT_EQ(NovoNbook(*ctx, ui, "DE ASSIS"), "DEA042");
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_TRUE(ui.messages[0].startsWith(QString::fromUtf8("Encontrado produto com código inválido: DEAX1Z")));
    addProduct("DEA999", nullptr, "D", "800001");
    // Once DEA999 exists the letter serials are used up, and a six-digit numeric code is returned
    // instead.
    EXPECT_EQ(NovoNbook(*ctx, ui, "DE ASSIS"), "000001");
    conn().execute("UPDATE base SET obs = '5BN'");
    EXPECT_EQ(NovoNbook(*ctx, ui, "DE ASSIS"), "000002") << "the numeric scheme keeps its reservations";
}

TEST_P(ProductRegisterTest, BookWithAGeneratedCodeThroughTheScreen) {
    TFrmCadLv form(*ctx);
    form.show();
    QTest::mouseClick(form.BtnIncluir, Qt::LeftButton);
    ASSERT_TRUE(form.onRecordPage());
    EXPECT_EQ(form.LblProcesso->text(), QString::fromUtf8("Inclusão de Dados"));
    // The code field shows GERAR until a code is generated at confirmation.
    EXPECT_EQ(form.DBCod->text(), "GERAR");
    fillBook(form, "DE ASSIS, MACHADO", "DOM CASMURRO");
    // Typing the publisher code fills the label with that supplier's name.
    EXPECT_EQ(form.LblEdit->text(), "EDITORA GLOBO");
    // "$": the sale price from the list price and the type's mark-up (40 %).
    typeMoney(form.DBList, "30");
    QTest::mouseClick(form.BtnCalcPrVenda, Qt::LeftButton);
    // A list price of 30 with the type's 40 % mark-up gives 30 + 12 = 42.
    EXPECT_EQ(form.DBSellPr->value(), Money::fromUnits(42));
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    ASSERT_FALSE(form.onRecordPage()) << messages.lastText().toStdString();
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Código do produto: DEA001"));

    EXPECT_EQ(text("SELECT title FROM livros WHERE nbook = 'DEA001'"), "DOM CASMURRO");
    // The concatenated defaults are type L, cst 1, binding P, di D, currency R$ and cadlocal S.
    EXPECT_EQ(text("SELECT tpprod || cst || binding || di || moeda || cadlocal FROM livros WHERE nbook = 'DEA001'"), "L1PDR$S");
    EXPECT_EQ(count("SELECT ativo FROM livros WHERE nbook = 'DEA001'"), 1);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT sellpr FROM livros WHERE nbook = 'DEA001'").toDouble(), 42);
    EXPECT_FALSE(conn().scalar("SELECT dtcad FROM livros WHERE nbook = 'DEA001'").isNull());
    // The insert log keeps the sale price, written with a decimal comma, in its cliforn column.
    EXPECT_EQ(text("SELECT cliforn FROM logus WHERE op = 'IncLv' AND nbook = 'DEA001'"), "42,00");
    EXPECT_EQ(count("SELECT COUNT(*) FROM estoque WHERE nbook = 'DEA001'"), 1) << "a stock row in this branch only";
    // The stock row holds branch 001, atualizar S and di D.
    EXPECT_EQ(text("SELECT filial || atualizar || di FROM estoque WHERE nbook = 'DEA001'"), "001SD");

    // The same book with the same author letters takes the next serial.
    ASSERT_TRUE(form.Incluir());
    fillBook(form, "DE ASSIS, MACHADO", "MEMORIAS POSTUMAS");
    ASSERT_TRUE(form.Confirmar());
    // The same author letters give the next serial, 002.
    EXPECT_EQ(form.vNbook, "DEA002");
}

TEST_P(ProductRegisterTest, Isbn10IsFoundAsItsEan13AndTheOtherFormIsRefused) {
    TFrmCadLv form(*ctx);
    form.show();
    ASSERT_TRUE(form.Incluir());
    fillBook(form, "RAMOS", "VIDAS SECAS", "8535902775");
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    ASSERT_FALSE(form.onRecordPage()) << messages.lastText().toStdString();
    EXPECT_EQ(text("SELECT isbn1 FROM livros WHERE nbook = 'RAM001'"), "8535902775") << "stored as typed";

    // Searching by the EAN-13 form of the stored ISBN-10 finds the row.
    search(form, "9788535902778");
    ASSERT_EQ(form.Tabela()->rowCount(), 1);
    EXPECT_EQ(form.currentRecord().value("nbook").toString(), "RAM001");
    search(form, "RAM001");
    EXPECT_EQ(form.Tabela()->rowCount(), 1) << "six characters or fewer: a product code";

    // A second book under the EAN-13 form: the box when the field is left, and the save refused.
    QTest::mouseClick(form.BtnIncluir, Qt::LeftButton);
    messages.clear();
    fillBook(form, "RAMOS", "VIDAS SECAS 2", "9788535902778");
    QTest::keyClick(form.DBISBN, Qt::Key_Return);   // as a scanner ends the code
    // The duplicate text joins its lines with carriage returns and lists the code, the stored
    // ISBN, the author and the title, with edition and year left empty.
    const QString dup = QString::fromUtf8("Produto já cadastrado:\rCódigo: RAM001   ISBN: 8535902775   Autor: RAMOS\rVIDAS SECAS\rEdição:    Ano: ");
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.front().text, dup);
    EXPECT_EQ(messages.shown.front().caption, QString::fromUtf8("Atenção:"));
    messages.clear();
    // Confirming repeats the same duplicate check and keeps the form open, so neither a second
    // product nor a second insert log entry appears.
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    EXPECT_TRUE(form.onRecordPage());
    EXPECT_EQ(messages.shown.front().text, dup);
    EXPECT_EQ(count("SELECT COUNT(*) FROM livros"), 1);
    EXPECT_EQ(logs("IncLv"), 1);
}

TEST_P(ProductRegisterTest, UsedCopyTakesTheBookAndItsConditionText) {
    addProduct("ECO001", "9788501000002", "O NOME DA ROSA", "800001");
    conn().execute("UPDATE livros SET author = 'ECO', peso = 480, qtpag = 560 WHERE nbook = 'ECO001'");
    TFrmCadLv form(*ctx);
    form.show();
    search(form, "ECO001");
    ASSERT_EQ(form.Tabela()->rowCount(), 1);
    // BtnUsado starts an insert copied from the selected product, with status U.
    QTest::mouseClick(form.BtnUsado, Qt::LeftButton);
    ASSERT_TRUE(form.onRecordPage());
    EXPECT_EQ(form.LblProcesso->text(), QString::fromUtf8("Inclusão - produto Usado"));
    EXPECT_EQ(form.DBStatCd->text(), "U");
    EXPECT_TRUE(form.RbUsado->isChecked());
    EXPECT_EQ(form.DBTitle->text(), "O NOME DA ROSA");
    EXPECT_EQ(form.DBISBN->text(), "9788501000002");
    EXPECT_TRUE(form.ChkFlagPr->isChecked());
    EXPECT_TRUE(form.ChkFlagDados->isChecked());
    // The used-copies tab has to be visible before its condition list can be used.
    ASSERT_TRUE(form.PgFicha->isTabVisible(form.PgFicha->indexOf(form.TabUsados)));

    form.PgFicha->setCurrentWidget(form.TabUsados);
    // Processing events lays out the tab, so the item rectangle is valid before clicking on it.
    QApplication::processEvents();
    QListWidgetItem* first = form.GrdConservacao->item(0);
    const QPoint at = form.GrdConservacao->visualItemRect(first).center();
    QTest::mouseClick(form.GrdConservacao->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(form.GrdConservacao->viewport(), Qt::LeftButton, {}, at);
    // After the click and the double click, the first condition phrase must end up checked.
    EXPECT_EQ(first->checkState(), Qt::Checked);
    form.DBConservacao->setPlainText("Exemplar autografado.");
    // BtnConservacao appends each checked phrase to the existing text, separated by a space.
    QTest::mouseClick(form.BtnConservacao, Qt::LeftButton);
    EXPECT_EQ(form.DBConservacao->toPlainText(), "Exemplar autografado. Capa com marcas de uso");
    typeMoney(form.DBSellPr, "25");
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    ASSERT_FALSE(form.onRecordPage()) << messages.lastText().toStdString();

    // The copy takes the next serial after ECO001, under the author letters ECO set above.
    EXPECT_EQ(form.vNbook, "ECO002");
    EXPECT_EQ(text("SELECT statcd || isbn1 FROM livros WHERE nbook = 'ECO002'"), "U9788501000002");
    EXPECT_EQ(text("SELECT conservacao FROM livros WHERE nbook = 'ECO002'"), "Exemplar autografado. Capa com marcas de uso");
    EXPECT_EQ(count("SELECT flagpr + flagdados + ativo FROM livros WHERE nbook = 'ECO002'"), 3);
    // The page count of 560 is copied from the source book.
    EXPECT_EQ(count("SELECT qtpag FROM livros WHERE nbook = 'ECO002'"), 560);
    EXPECT_EQ(count("SELECT COUNT(*) FROM conservacao WHERE marca = 1"), 0) << "marks stay in this window";
}

TEST_P(ProductRegisterTest, ChangesLogAndMarkTheMarketplaces) {
    addProduct("AAA001", "9788575220948", "LIVRO", "800001");
    conn().execute("INSERT INTO rawe (url) VALUES ('x')");
    conn().execute("INSERT INTO st_mp (nbook, filial, rawe) VALUES ('AAA001', '001', 1)");
    TFrmCadLv form(*ctx);
    form.show();
    search(form, "AAA001");
    // Reads the marketplace level for AAA001, which starts at 1.
    auto rawe = [&] { return count("SELECT rawe FROM st_mp WHERE nbook = 'AAA001'"); };

    QTest::mouseClick(form.BtnAlterar, Qt::LeftButton);
    ASSERT_TRUE(form.onRecordPage());
    EXPECT_FALSE(form.DBCod->isEnabled());
    // Confirming with no change still logs a plain change and sets the level to 7.
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    EXPECT_EQ(logs("AltCadLv"), 1);
    EXPECT_EQ(rawe(), 7);

    ASSERT_TRUE(form.Alterar());
    typeMoney(form.DBSellPr, "55");
    ASSERT_TRUE(form.Confirmar());
    // A price change logs the old price in cliforn and the new one in obs, and sets the level to
    // 6.
    EXPECT_EQ(text("SELECT cliforn || '|' || obs FROM logus WHERE op = 'AltPrLv'"), QString::fromUtf8("50,00|Novo Preço: 55,00"));
    EXPECT_EQ(rawe(), 6);

    ASSERT_TRUE(form.Alterar());
    typeMoney(form.DBSellPr, "60");
    type(form.DBStatCd, "A");
    ASSERT_TRUE(form.Confirmar());
    EXPECT_EQ(logs("AltPrLv"), 2);
    EXPECT_EQ(logs("AltStLv"), 1);
    EXPECT_EQ(logs("AltCadLv"), 1) << "no plain change entry when price or status changed";
    EXPECT_EQ(rawe(), 7) << "price level first, then the status level";
    EXPECT_EQ(count("SELECT COUNT(*) FROM estoque WHERE nbook = 'AAA001'"), 1);

    // Out of print: No keeps the pending documents, Yes runs the out-of-print routine after the save.
    ASSERT_TRUE(form.Alterar());
    type(form.DBStatCd, "D");
    // No to the out-of-print prompt still saves status D and logs the status change.
    messages.answers = {false};
    ASSERT_TRUE(form.Confirmar());
    EXPECT_EQ(text("SELECT statcd FROM livros WHERE nbook = 'AAA001'"), "D");
    EXPECT_EQ(logs("AltStLv"), 2);
    ASSERT_TRUE(form.Alterar());
    type(form.DBStatCd, "X");
    // Yes adds the routine's own status entry, so the count goes up by two.
    messages.answers = {true};
    ASSERT_TRUE(form.Confirmar());
    EXPECT_EQ(logs("AltStLv"), 4) << "the change, then the out-of-print routine's own entry";

    // View: OK still runs the checks.
    conn().execute("UPDATE livros SET supplier = NULL WHERE nbook = 'AAA001'");
    QTest::mouseClick(form.BtnVisualizar, Qt::LeftButton);
    EXPECT_EQ(form.LblProcesso->text(), QString::fromUtf8("Visualização de Dados"));
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    EXPECT_TRUE(form.onRecordPage());
    EXPECT_EQ(messages.lastText(), "Selecione o FORNECEDOR antes de continuar");
}

TEST_P(ProductRegisterTest, ThePublisherPickerIsTheSupplierRegisterWhereOneMayBeCreated) {
    TFrmCadLv form(*ctx);
    form.show();
    ASSERT_TRUE(form.Incluir());
    bool includeEnabled = false;
    // The timer drives the supplier register that BtnEdit opens as a modal. It inserts a supplier
    // in SP with the first city in the list, confirms, and selects it.
    QTimer::singleShot(0, [&] {
        auto* forn = qobject_cast<parties::TFrmForn*>(QApplication::activeModalWidget());
        ASSERT_NE(forn, nullptr);
        includeEnabled = forn->BtnIncluir->isEnabled() && !forn->BtnSelecionar->isHidden();
        QTest::mouseClick(forn->BtnIncluir, Qt::LeftButton);
        forn->DBNome->setText("NOVA EDITORA");
        forn->CbEstado->setCurrentText("SP");
        forn->CbCidade->setCurrentIndex(0);
        QTest::mouseClick(forn->BtnConfirmar, Qt::LeftButton);
        QTest::mouseClick(forn->BtnSelecionar, Qt::LeftButton);
    });
    QTest::mouseClick(form.BtnEdit, Qt::LeftButton);
    EXPECT_TRUE(includeEnabled);
    // The new supplier takes the next code after 800001.
    EXPECT_EQ(form.DBEdit->text(), "800002");
    EXPECT_EQ(form.LblEdit->text(), "NOVA EDITORA");
    EXPECT_EQ(text("SELECT cidade FROM cliforn WHERE codigo = '800002' AND tipo = 'F'"), "SAO PAULO");
}

TEST_P(ProductRegisterTest, DeleteIsRefusedForProductsWithMovements) {
    addProduct("AAA001", nullptr, "RESERVADO", "800001");
    addProduct("AAA002", nullptr, "EXPORTADO", "800001");
    addProduct("AAA003", nullptr, "LIVRE", "800001");
    conn().execute("INSERT INTO reserva (nped, nbook, qtde) VALUES (7, 'AAA001', 1)");
    conn().execute("INSERT INTO invoice (nped, nbook, qtde) VALUES (8, 'AAA002', 1)");
    TFrmCadLv form(*ctx);
    form.show();
    const QString refused = QString::fromUtf8("Este produto possui movimentação. Não é possível excluí-lo");
    for (const char* code : {"AAA001", "AAA002"}) {
        search(form, code);
        // Yes is queued, so the refusal can only come from the movement check.
        messages.answers = {true};
        QTest::mouseClick(form.BtnExcluir, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), refused) << code;
    }
    search(form, "AAA003");
    // A No first leaves AAA003 in place while the prompt text is checked, and the later Yes
    // deletes it.
    messages.answers = {false};
    QTest::mouseClick(form.BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("produto: AAA003 - LIVRE\rConfirma a exclusão?"));
    messages.answers = {true};
    QTest::mouseClick(form.BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM livros"), 2);
    // The deletion log keeps the deleted code in cliforn.
    EXPECT_EQ(text("SELECT cliforn FROM logus WHERE op = 'LvExcl'"), "AAA003");
}

TEST_P(ProductRegisterTest, InternalBarcodesAreOfferedAndKeptUnique) {
    TFrmCadLv form(*ctx);
    form.show();
    ASSERT_TRUE(form.Incluir());
    type(form.DBISBN, "123");
    messages.answers = {false};
    // BtnISBN asks before replacing the typed code with an internal barcode.
    QTest::mouseClick(form.BtnISBN, Qt::LeftButton);
    EXPECT_EQ(form.DBISBN->text(), "123") << "declining keeps what was typed";
    messages.answers = {true};
    QTest::mouseClick(form.BtnISBN, Qt::LeftButton);
    EXPECT_EQ(form.DBISBN->text(), "9790042000014");
    // Another workstation takes that barcode before this product is saved.
    addProduct("XYZ001", "9790042000014", "OUTRO", "800001");
    fillBook(form, "SILVA", "APOSTILA", "9790042000014");
    messages.clear();
    ASSERT_TRUE(form.Confirmar()) << messages.lastText().toStdString();
    // At save, the barcode already taken is replaced with the next internal one instead of the
    // save failing.
    EXPECT_EQ(text("SELECT isbn1 FROM livros WHERE nbook = :n", {{":n", form.vNbook}}), "9790042000021");
}

TEST_P(ProductRegisterTest, TheCounterHookRegistersAProductOrReturnsNothing) {
    // The hook opens the register as a modal on the record page. The timer fills and confirms it,
    // and the hook then returns the new code.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TFrmCadLv*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->onRecordPage());
        fillBook(*form, "LISPECTOR", "A HORA DA ESTRELA");
        QTest::mouseClick(form->BtnConfirmar, Qt::LeftButton);
    });
    EXPECT_EQ(RegisterProductForCounter(*ctx, nullptr), "LIS001");

    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TFrmCadLv*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        // Cancelling makes the hook return an empty code.
        QTest::mouseClick(form->BtnCancelar, Qt::LeftButton);
    });
    EXPECT_EQ(RegisterProductForCounter(*ctx, nullptr), "");

    // Without cadliv the hook returns empty and opens no window, so no timer is queued for this
    // call.
    conn().execute("UPDATE us SET cadliv = 0");
    EXPECT_EQ(RegisterProductForCounter(*ctx, nullptr), "") << "no right: the register does not open";
    EXPECT_EQ(count("SELECT COUNT(*) FROM livros"), 1);
}

ZC_DB_TEST_SUITE(ProductRegisterTest);
