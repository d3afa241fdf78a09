// The catalogue import rules and the operations on the whole buffer, on both databases: matching by
// either ISBN form, joining repeated rows, conversions, Metabooks sheets, product types for new
// classifications, automatic registration, writing into the catalogue and stock, and the outside
// name mappings.
#include "ImportFixture.h"

#include "catalog/CatalogImport.h"
#include "catalog/CatalogImportWriter.h"
#include "catalog/ImportMappings.h"
#include "core/UserMessageError.h"

using namespace zc;
using namespace zc::catalog;

// Binding and status come from the same input text. Matching is case-sensitive: "Esgotado" gives
// status "X" but "esgotado" gives nothing, and "Z" passes through as status "Z".
TEST(CatalogImportRules, BindingStatusAndShortAuthor) {
    struct Case {
        const char* in;
        const char* binding;
        const char* status;
    };
    const Case cases[] = {{"Livro brochura", "P", ""},
                          {"capa dura com sobrecapa", "C", ""},
                          {"Espiral", "S", ""},
                          {"Esgotado", "", "X"},
                          {"Print-on-demand", "", "O"},
                          {"Em Prelo", "", "A"},
                          {"Disponível", "", ""},
                          {"esgotado", "", ""},
                          {"Z", "", "Z"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(AchaBinding(QString::fromUtf8(c.in)), QString::fromUtf8(c.binding));
        EXPECT_EQ(AchaStatus(QString::fromUtf8(c.in)), QString::fromUtf8(c.status));
    }
    // In Normal style the first given name is dropped and the rest is put in capitals. In Abnt
    // style the part before the comma is used.
    EXPECT_EQ(ShortAuthor("Ema Vilar Neto", AuthorStyle::Normal), "VILAR NETO");
    EXPECT_EQ(ShortAuthor("Ema Vilar", AuthorStyle::Normal), "VILAR");
    EXPECT_EQ(ShortAuthor("Vilar, Ema", AuthorStyle::Abnt), "VILAR");
    // With no comma, Abnt keeps the whole name in capitals cut to 20 characters: "MARIA EDUARDA DE
    // ALB".
    EXPECT_EQ(ShortAuthor("Maria Eduarda de Albuquerque Vilar", AuthorStyle::Abnt), "MARIA EDUARDA DE ALB");
}

class CatalogImportTest : public ImportDbTest {
protected:
    // A failed check is reported with its message but the import is still returned. "Today" is
    // fixed at 2026-12-13, so a 2099 release counts as still to come.
    CatalogImport open(const QString& path, const QString& publisher = QStringLiteral("000100")) {
        CatalogImport imp(*ctx);
        QString message;
        EXPECT_TRUE(imp.ChecaXLS(path, &message)) << message.toStdString();
        imp.settings.publisher = publisher;
        imp.settings.today = QDate(2026, 12, 13);
        return imp;
    }
};

TEST_P(CatalogImportTest, GeneralSheetMatchesJoinsAndConverts) {
    const QString path = sheet({
        {"ISBN", "TITULO", "PRECO_VENDA", "PRECO_CAPA", "AUTOR_COMPLETO", "DISP", "PESO", "DT_LCTO", "STATUS"},
        {"978-85-359-0277-8", "Livro \"um\"", "40", "55.5", "Ema Vilar Neto", "2", "350.5", "", ""},
        {"9788535902778", "Livro um", "41", "56", "", "3", "", "", ""},
        {"8571641234", "Livro dois", "30", "", "", "", "350.6", "01/02/2099", "X"},
        {"9780000000019", "Livro tres", "20", "", "", "", "", "", ""},
        {"123", "Sem cadastro", "10", "", "Ema Vilar", "", "", "", ""},
        {"", "Sem isbn", "10", "", "", "", "", "", ""},
    });
    CatalogImport imp = open(path);
    // Six data rows are read, but the buffer ends with five rows, because the first two rows name
    // the same product.
    EXPECT_EQ(imp.importSheet(true), 6);
    // Three of the five buffer rows end without a single product number: the DUPLIC row, the
    // invalid ISBN and the empty one.
    EXPECT_EQ(imp.naoCad, 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM auxplan"), 5);
    const QStringList cols = {"nbook", "isbn", "titulo", "preco", "pr_venda", "qtde", "peso", "publisher", "di", "moeda"};
    // The two rows of the same product (ISBN-10 stored, EAN-13 in the sheet) are one buffer row.
    EXPECT_EQ(buffer(1, cols), "000001|8535902775|Livro um|56|41|5|350|000100|D|R$");
    // EAN-13 stored, ISBN-10 in the sheet; a release to come makes it forthcoming whatever the status.
    EXPECT_EQ(buffer(2, cols + QStringList{"statcd", "ano"}), "000002|9788571641235|Livro dois|0|30|-|351|000100|D|R$|A|2099");
    // DUPLIC leaves the product number unset, so no prices, quantity or weight are taken into this
    // row.
    EXPECT_EQ(buffer(3, cols), "DUPLIC|9780000000019|Livro tres|0|0|-|-|000100|D|R$");
    // The unusable ISBN "123" is replaced by "ISBN INVÁLIDO". The full author is still shortened
    // to VILAR.
    EXPECT_EQ(buffer(4, {"nbook", "isbn", "author", "autor"}), "-|ISBN INVÁLIDO|VILAR|Ema Vilar");
    EXPECT_EQ(buffer(5, {"nbook", "isbn"}), "-|-");
}

TEST_P(CatalogImportTest, UnreadableCellNamesTheRowAndKeepsTheBuffer) {
    addBufferRow(7, "000001", "8535902775", "ANTERIOR");
    const QString path = sheet({{"ISBN", "TITULO", "PRECO_VENDA"},
                                {"8535902775", "Um", "10"},
                                {"8571641234", "Dois", "12,50"}});
    CatalogImport imp = open(path);
    try {
        imp.importSheet(true);
        FAIL() << "the import went through";
    } catch (const core::UserMessageError& e) {
        EXPECT_EQ(e.message(), "Linha 3 da planilha: \"12,50\" não é um número válido na coluna PRECO_VENDA.");
    }
    // The buffer still holds only its earlier row with title ANTERIOR, so a failed read writes
    // none of its rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM auxplan"), 1);
    EXPECT_EQ(text("SELECT titulo FROM auxplan WHERE nreg = 7"), "ANTERIOR");

    // Column names are matched exactly; a used-copy sheet needs its STATUS column.
    QString message;
    // A lowercase "isbn" header does not count as the ISBN column.
    EXPECT_FALSE(imp.ChecaXLS(sheet({{"isbn", "TITULO", "PRECO_VENDA"}, {"1", "a", "1"}}, "b.xlsx"), &message));
    EXPECT_EQ(message, kMsgFaltamCampos);
    EXPECT_FALSE(imp.ChecaXLS(tempPath() + "/nao-existe.xlsx", &message));
    EXPECT_EQ(message, kMsgPlanilhaInvalidaArea);
    // The CONSERVACAO sheet passes ChecaXLS; the refusal only comes from importRefusal.
    ASSERT_TRUE(imp.ChecaXLS(sheet({{"ISBN", "TITULO", "PRECO_VENDA", "CONSERVACAO"}, {"1", "a", "1", "x"}}, "c.xlsx"), &message));
    EXPECT_EQ(imp.importRefusal(), "Planilha inválida. A coluna CONSERVACAO exige a coluna STATUS");
}

TEST_P(CatalogImportTest, KeptBufferResumesAfterItsHighestNumberAndKeepsOutsidePublishers) {
    addSupplier("800000", "FORNECEDORES EXTERNOS");
    addBufferRow(1, "000001", "8535902775", "UM");
    addBufferRow(2, "000002", "9788571641235", "DOIS");
    const QString path = sheet({{"NREG", "ISBN", "TITULO", "PRECO_VENDA", "PUBLISHER"},
                                {"1", "8535902775", "Um", "10", "000100"},
                                {"2", "8571641234", "Dois", "10", "000100"},
                                {"3", "9999999999", "Tres", "10", "FX0555"}});
    CatalogImport imp = open(path, kOutsideSupplierCode);
    // With false the buffer is kept. Rows 1 and 2 are already there, so only row 3 is added and
    // the count is 1.
    EXPECT_EQ(imp.importSheet(false), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM auxplan"), 3);
    // With kOutsideSupplierCode as the publisher, the sheet's own code FX0555 is kept.
    EXPECT_EQ(buffer(3, {"titulo", "publisher"}), "Tres|FX0555");
}

TEST_P(CatalogImportTest, MetabooksSheet) {
    // Maps the imprint "Selo Claro" to publisher 000100, which the Metabooks row uses below.
    conn().execute("INSERT INTO ed_ext (editora, codigo, nome) VALUES ('Selo Claro', '000100', 'EDITORA SOL')");
    const QString path = sheet({{"GTIN", "Título", "Autor", "Selo", "Preço R$", "Peso", "Status de disponibilidade", "Data de lançamento",
                                 "Número de páginas", "Formato"},
                                {"9788571641235", "Livro dois", "Vilar, Ema", "Selo Claro", "49,90", "350,6", "Esgotado", "2021", "240 p.",
                                 "Brochura"},
                                {"9789999999999", "Novo", "Sá, Rui", "Outro selo", "10", "", "Em Prelo", "", "", ""}});
    // The sheet is recognised as Metabooks from its column set, with no publisher given.
    CatalogImport imp = open(path, QString());
    ASSERT_TRUE(imp.isMetabooks());
    EXPECT_EQ(imp.importSheet(true), 2);
    // Here comma decimals are read ("49,90" gives 49.9, used as both list and sale price). "240
    // p." gives 240 pages, "Brochura" gives binding P, "Esgotado" gives status X, and the weight
    // 350,6 rounds to 350.
    EXPECT_EQ(buffer(1, {"nbook", "titulo", "autor", "author", "publisher", "preco", "pr_venda", "peso", "statcd", "ano", "qtpag", "binding"}),
              "000002|Livro dois|Vilar, Ema|Vilar|000100|49.9|49.9|350|X|2021|240|P");
    // An imprint with no mapping leaves publisher and di unset. "Em Prelo" gives status A.
    EXPECT_EQ(buffer(2, {"nbook", "isbn", "author", "publisher", "statcd", "di"}), "-|9789999999999|Sá|-|A|-");
    EXPECT_EQ(imp.naoCad, 1);
}

TEST_P(CatalogImportTest, NewClassificationsGetOneProductTypeEach) {
    conn().execute("INSERT INTO ibpt (ncm, descricao) VALUES ('48202000', 'Cadernos')");
    const QString path = sheet({{"ISBN", "TITULO", "PRECO_VENDA", "NCM", "SECAO"},
                                {"1111111111", "A", "1", "49019900", "1"},
                                {"2222222222", "B", "1", "48202000", "2"},
                                {"3333333333", "C", "1", "48202000", "3"},
                                {"4444444444", "D", "1", "95030000", ""},
                                {"5555555555", "E", "1", "", ""}});
    CatalogImport imp = open(path);
    imp.importSheet(true);
    // After the import the table holds three product types; the rows for 48202000 share a single
    // one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tipo_produto"), 3);
    // The type for 48202000 is named from the ibpt description. Its section comes from the first
    // row with that code (2, not 3), and its unit is UN.
    EXPECT_EQ(text("SELECT codigo || '/' || nome || '/' || CAST(secao AS VARCHAR(3)) || '/' || un FROM tipo_produto WHERE classfisc = '48202000'"),
              "001/Cadernos/2/UN");
    // A code missing from ibpt gets the name "NCM não encontrado", and section 1 when SECAO is
    // empty. Type codes count up as 001, 002.
    EXPECT_EQ(text("SELECT codigo || '/' || nome || '/' || CAST(secao AS VARCHAR(3)) FROM tipo_produto WHERE classfisc = '95030000'"),
              "002/NCM não encontrado/1");
}

TEST_P(CatalogImportTest, AutomaticRegistrationWithInternalBarcodes) {
    addProduct("000009", "9790042000052", "INTERNO", "000100");
    conn().execute("INSERT INTO auxplan (nreg, isbn, titulo, author, publisher, subj1, preco, pr_venda, ncm, cod_ext) "
                   "VALUES (1, 'ISBN INVÁLIDO', 'Novo livro', 'VILAR', '000100', '001', 30, 27, '', '000777')");
    conn().execute("INSERT INTO auxplan (nreg, isbn, titulo, publisher, subj1, preco, pr_venda) "
                   "VALUES (2, NULL, 'Outro novo', '000100', '001', 12, 12)");
    conn().execute("INSERT INTO auxplan (nreg, nbook, isbn, titulo) VALUES (3, 'DUPLIC', '9780000000019', 'Duplo')");
    conn().execute("INSERT INTO auxplan (nreg, isbn, titulo) VALUES (4, '9788500000001', 'Sem editora')");
    conn().execute("INSERT INTO auxplan (nreg, nbook, isbn, titulo, publisher, preco, pr_venda) "
                   "VALUES (5, '000001', '8535902775', 'Livro um corrigido', '000100', 60, 55)");
    AutoRegistration options;
    options.publisher = "000100";
    options.internalBarcodes = true;
    // Rows 1 and 2 have no usable barcode: one invalid ISBN and one NULL.
    EXPECT_EQ(RowsWithoutBarcode(*ctx), 2);
    // Rows 1, 2 and 5 are the ones changed. The two new products and the correction of 000001 make
    // the 3.
    EXPECT_EQ(CadGeral(*ctx, options), 3);
    // Row 1 takes its product number from cod_ext 000777. Internal barcodes continue after the
    // stored 9790042000052: body 979004200006 with EAN check digit 9, then 979004200007 with check
    // digit 6.
    EXPECT_EQ(buffer(1, {"nbook", "isbn", "cad_ok"}), "000777|9790042000069|1");
    EXPECT_EQ(text("SELECT isbn1 || '/' || title || '/' || publisher || '/' || tpprod || '/' || cadlocal FROM livros WHERE nbook = '000777'"),
              "9790042000069/Novo livro/000100/L/S");
    EXPECT_EQ(buffer(2, {"isbn", "cad_ok"}), "9790042000076|1");
    // DUPLIC and the row with no publisher are skipped and keep no cad_ok mark.
    EXPECT_EQ(buffer(3, {"nbook", "cad_ok"}), "DUPLIC|-");
    EXPECT_EQ(buffer(4, {"nbook", "cad_ok"}), "-|-");
    EXPECT_EQ(text("SELECT title FROM livros WHERE nbook = '000001'"), "Livro um corrigido");
    // A second run passes over what the first wrote.
    EXPECT_EQ(CadGeral(*ctx, options), 0);
}

TEST_P(CatalogImportTest, WritingUpdatesProductsStockAndPromotionThenDropsWrittenRows) {
    // Sets up marketplace ML for branch 001 with its price and stock columns, so that rows with
    // pr_mkt write into st_mp.
    conn().execute("INSERT INTO tab_mp (cod_mp, filial, sinc) VALUES ('ML', '001', 1)");
    conn().execute("ALTER TABLE st_mp ADD COLUMN pr_ml FLOAT");
    conn().execute("ALTER TABLE estoque ADD COLUMN ml INTEGER");
    conn().execute("INSERT INTO estoque (nbook, filial, disp, ml) VALUES ('000001', '001', 1, 4)");
    conn().execute("INSERT INTO auxplan (nreg, nbook, isbn, titulo, preco, pr_venda, qtde, local, codff, disp_ff, pr_mkt, sinopse) "
                   "VALUES (1, '000001', '8535902775', 'Livro um', 0, 45, 3, 'A-1', '800001', 7, 39.9, 'Uma sinopse.')");
    conn().execute("INSERT INTO auxplan (nreg, nbook, isbn, titulo, preco, pr_venda, local) "
                   "VALUES (2, '000002', '9788571641235', 'Livro dois', 50, 50, 'B-2')");
    addBufferRow(3, "DUPLIC", "9780000000019", "Duplo");
    addBufferRow(4, "", "123", "Sem cadastro");
    // Only rows 1 and 2 have a product number. The DUPLIC row and the row with an empty number are
    // neither counted nor written.
    EXPECT_EQ(UnregisteredRowCount(*ctx), 2);
    EXPECT_EQ(GravarPlanilha(*ctx), 2);
    // A price of 0 in the buffer is written as a list price of 0; it is not skipped.
    EXPECT_EQ(conn().scalar("SELECT list FROM livros WHERE nbook = '000001'").toDouble(), 0.0);
    EXPECT_EQ(conn().scalar("SELECT sellpr FROM livros WHERE nbook = '000001'").toDouble(), 45.0);
    EXPECT_EQ(text("SELECT title FROM livros WHERE nbook = '000001'"), "Livro um");
    // Stock adds the quantity to what was on hand (1 + 3 = 4). Location and outside supplier are
    // set, and the ML column ends NULL.
    EXPECT_EQ(text("SELECT CAST(disp AS VARCHAR(9)) || '/' || locest || '/' || cod_ff || '/' || CAST(disp_ff AS VARCHAR(9)) || '/' || "
                   "COALESCE(CAST(ml AS VARCHAR(9)), 'null') FROM estoque WHERE nbook = '000001' AND filial = '001'"),
              "4/A-1/800001/7/null");
    EXPECT_EQ(text("SELECT locest FROM estoque WHERE nbook = '000002' AND filial = '001'"), "B-2");
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT pr_ml FROM st_mp WHERE nbook = '000001' AND filial = '001'").toDouble(), 39.9);
    EXPECT_EQ(text("SELECT sinopse FROM lv_mp WHERE nbook = '000001'"), "Uma sinopse.");
    // One stock document with the sheet note holds the movement of 3 units.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr WHERE obs = :o", {{":o", kNotaAcervoPlanilha}}), 1);
    EXPECT_EQ(count("SELECT SUM(qtde) FROM movfil WHERE nbook = '000001'"), 3);
    // Written rows leave the buffer; only the two skipped rows remain.
    EXPECT_EQ(count("SELECT COUNT(*) FROM auxplan"), 2);

    // Without quantities no stock document is written.
    conn().execute("INSERT INTO auxplan (nreg, nbook, preco, pr_venda, local) VALUES (5, '000002', 50, 50, 'C-3')");
    GravarPlanilha(*ctx);
    // Row 5 has no qtde, so the location is updated without a second stock document.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr"), 1);
    EXPECT_EQ(text("SELECT locest FROM estoque WHERE nbook = '000002' AND filial = '001'"), "C-3");
}

TEST_P(CatalogImportTest, FailedWriteChangesNothing) {
    conn().execute("INSERT INTO auxplan (nreg, nbook, titulo, preco, pr_venda, qtde) VALUES (1, '000001', 'Novo titulo', 70, 70, 10)");
    conn().execute("INSERT INTO auxplan (nreg, nbook, titulo, preco, pr_venda, qtde) VALUES (2, '000002', 'Outro', 70, 70, -5)");
    // When the write throws, row 1's changes are not kept either. Title, stock, documents and
    // buffer are as before, and row 2 carries -5.
    EXPECT_ANY_THROW(GravarPlanilha(*ctx));
    EXPECT_EQ(text("SELECT title FROM livros WHERE nbook = '000001'"), "LIVRO UM");
    EXPECT_EQ(count("SELECT COUNT(*) FROM estoque WHERE disp <> 0"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM auxplan"), 2);
}

TEST_P(CatalogImportTest, ClearingAnOutsideSupplierTouchesOnlyItsRows) {
    conn().execute("INSERT INTO estoque (nbook, filial, disp, cod_ff, disp_ff) VALUES ('000001', '001', 2, '800000', 9)");
    conn().execute("INSERT INTO estoque (nbook, filial, disp, cod_ff, disp_ff) VALUES ('000002', '001', 2, '800009', 4)");
    conn().execute("INSERT INTO auxplan (nreg, nbook, codff) VALUES (1, '000001', '800000')");
    conn().execute("INSERT INTO auxplan (nreg, nbook, codff) VALUES (2, '000002', '800009')");
    // Only the stock rows of supplier 800000 are cleared: their outside quantity is set to 0 and
    // their supplier code to NULL, while the own disp of 2 stays. That supplier's buffer row is
    // removed.
    EXPECT_EQ(ZerarEstoqueExterno(*ctx, "800000"), 1);
    EXPECT_EQ(text("SELECT CAST(disp_ff AS VARCHAR(9)) || '/' || COALESCE(cod_ff, 'null') || '/' || CAST(disp AS VARCHAR(9)) FROM estoque "
                   "WHERE nbook = '000001'"),
              "0/null/2");
    EXPECT_EQ(text("SELECT cod_ff FROM estoque WHERE nbook = '000002'"), "800009");
    EXPECT_EQ(count("SELECT COUNT(*) FROM auxplan"), 1);
}

TEST_P(CatalogImportTest, OutsideNamesLinkAndNewPublishersContinueTheRange) {
    conn().execute("INSERT INTO auxplan (nreg, editora, assunto, subj1) VALUES (1, 'Editora D''Ávila', 'Romance policial', '')");
    conn().execute("INSERT INTO auxplan (nreg, editora, assunto) VALUES (2, 'Editora D''Ávila', 'Poesia')");
    conn().execute("INSERT INTO auxplan (nreg, editora) VALUES (3, 'Casa 100%')");
    conn().execute("INSERT INTO auxplan (nreg, editora, publisher) VALUES (4, 'Editora Sol', '000100')");
    // Names come out distinct and sorted. The row that already has a publisher is left out.
    EXPECT_EQ(UnmappedPublisherNames(conn()), (QStringList{"Casa 100%", "Editora D'Ávila"}));
    EXPECT_EQ(UnmappedCategories(conn()), (QStringList{"Poesia", "Romance policial"}));
    // "ROMAN" finds category 001. "%" finds nothing, so the percent sign is not a match-all.
    EXPECT_EQ(AssuntoFFExt(conn(), "ROMAN"), "001");
    EXPECT_EQ(AssuntoFFExt(conn(), "%"), "");

    // The link stores the category's code and name, and fills subj1 in the buffer rows with that
    // outside category.
    LinkCategory(conn(), "Poesia", "001");
    EXPECT_EQ(text("SELECT codigo || '/' || nome FROM cat_ext WHERE categoria = 'Poesia'"), "001/ROMANCE");
    EXPECT_EQ(buffer(2, {"subj1"}), "001");

    // New suppliers get codes after the highest one, in the order of the sorted name list. Every
    // buffer row with the name receives its code.
    EXPECT_EQ(CreatePublishersForNames(conn(), UnmappedPublisherNames(conn())), (QStringList{"800001", "800002"}));
    EXPECT_EQ(text("SELECT nome FROM cliforn WHERE codigo = '800002' AND tipo = 'F'"), "Editora D'Ávila");
    EXPECT_EQ(buffer(1, {"publisher"}), "800002");
    EXPECT_EQ(buffer(2, {"publisher"}), "800002");
    EXPECT_EQ(buffer(3, {"publisher"}), "800001");
    EXPECT_EQ(EditoraFFExt(conn(), "Casa 100%"), "800001");
    // A supplier named as the outside name in capitals is found and linked.
    EXPECT_EQ(EditoraFFExt(conn(), "Editora Sol"), "000100");
    EXPECT_EQ(text("SELECT codigo FROM ed_ext WHERE editora = 'Editora Sol'"), "000100");
    // A later call continues the range at 800003.
    EXPECT_EQ(CreatePublishersForNames(conn(), {"Nova"}), QStringList{"800003"});
}

// Runs every TEST_P above once for each database the suite is set up for.
ZC_DB_TEST_SUITE(CatalogImportTest);
