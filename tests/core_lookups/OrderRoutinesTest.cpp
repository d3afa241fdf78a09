// Lookups over orders and their finance rows, and the small web-order and issuing routines.
#include "LookupFixture.h"
#include "core/CurrencyRates.h"
#include "core/GridTexts.h"
#include "core/Interaction.h"
#include "core/IssueChecks.h"
#include "core/OrderFinanceLookups.h"
#include "core/ProductLookups.h"
#include "core/ProductSearch.h"
#include "core/SingleValueLookups.h"
#include "core/WebOrderRoutines.h"

#include <gtest/gtest.h>

using namespace zc;
using namespace zc::core;

TEST(IssueChecks, FinalConsumerRemoteSaleAndSt) {
    struct Case { const char* fj; bool estrangeiro; const char* estado; const char* inscr; bool contribuinte; const char* mode; bool expected; };
    // Only the last-but-one case is not a final consumer: a contributing company in SP with a
    // registration number, under mode NE. Each other case changes one thing: a person, a
    // foreigner, state EX, an ISENTO or empty registration, mode NC, or a non-contributor.
    const Case cases[] = {
        {"F", false, "SP", "123", true, "NE", true},
        {"J", true, "SP", "123", true, "NE", true},
        {"J", false, "EX", "123", true, "NE", true},
        {"J", false, "SP", "ISENTO", true, "NE", true},
        {"J", false, "SP", "", true, "NE", true},
        {"J", false, "SP", "123", true, "NC", true},
        {"J", false, "SP", "123", true, "NE", false},
        {"J", false, "SP", "123", false, "NE", true},
    };
    for (const Case& c : cases) {
        // The trace joins the case's fields so a failure shows which row it came from.
        SCOPED_TRACE(std::string(c.fj) + c.estado + c.inscr + c.mode);
        Party p;
        p.fj = c.fj;
        p.estrangeiro = c.estrangeiro;
        p.estado = c.estado;
        p.inscr = c.inscr;
        p.contribuinte = c.contribuinte;
        EXPECT_EQ(IsFinalConsumer(p, c.mode), c.expected);
    }
    // TELEVENDAS with 0 and '2' is remote, and 15 with 'N' is remote even in LOJA. LOJA with 0 and
    // '2', and SITE with 15 and 'O', are not.
    EXPECT_TRUE(IsRemoteSale(0, "2", "TELEVENDAS"));
    EXPECT_TRUE(IsRemoteSale(15, "N", "LOJA"));
    EXPECT_FALSE(IsRemoteSale(0, "2", "LOJA"));
    EXPECT_FALSE(IsRemoteSale(15, "O", "SITE"));
    // Only the codes in the first list count as ICMS-ST; empty and the rest do not.
    for (const char* cst : {"10", "30", "60", "70", "201", "202", "203", "500"}) EXPECT_TRUE(IsIcmsStCst(cst)) << cst;
    for (const char* cst : {"00", "40", "101", "900", ""}) EXPECT_FALSE(IsIcmsStCst(cst)) << cst;
    // Two names contain 'Epson' and the result is 2, the later one. No match gives 0, the same
    // value as the first printer.
    EXPECT_EQ(FindPrinterIndex({"HP Laser", "Epson LX", "Epson TM"}, "Epson"), 2);
    EXPECT_EQ(FindPrinterIndex({"HP Laser"}, "Zebra"), 0);
    EXPECT_EQ(BindingName("C"), "Capa Dura");
    EXPECT_EQ(BindingName("X"), "");
}

TEST(ProductTexts, DisplayLineAndFormula) {
    struct Case { const char* descr; const char* ordem; const char* author; const char* edition; const char* year; const char* out; };
    // Descr T gives title, 'N Ed' and year. With descr A, ordem T puts the author after the title
    // and ordem E before it. A blank author drops the author and its separator.
    const Case cases[] = {
        {"T", "T", "ASSIS", "2", "1999", "DOM CASMURRO 2 Ed 1999"},
        {"A", "T", "ASSIS", "", "", "DOM CASMURRO - ASSIS"},
        {"A", "E", "ASSIS", "3", "", "ASSIS - DOM CASMURRO 3 Ed"},
        {"A", "E", " ", "", "2001", "DOM CASMURRO 2001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(ProductDisplayLine({c.descr, c.ordem}, c.author, "DOM CASMURRO", c.edition, c.year), QString(c.out));
    }
    // The formula is compared as text. With no author setting it is title plus edition; with A,
    // the second flag T puts the title first and A puts the author first.
    EXPECT_EQ(ProductDescriptionFormula({"", ""}), "Title+if(Edition<>'',' '+Edition+'  ED','')");
    EXPECT_EQ(ProductDescriptionFormula({"A", "T"}), "Title+' - '+Author+if(Edition<>'',' '+Edition+'  ED','')");
    EXPECT_EQ(ProductDescriptionFormula({"A", "A"}), "Author+' - '+Title+if(Edition<>'',' '+Edition+'  ED','')");
}

class OrderRoutinesTest : public test::LookupTest {};

TEST_P(OrderRoutinesTest, SourceQuoteOfOrder) {
    // Order 10 exists but has no quote item, so, like a missing order, it gives '0'.
    db().execute("INSERT INTO ctr (nped, usuario, dtped, cliforn, cgr) VALUES (10, 'ANA', '2024-05-20', '100001', 'EV1')");
    EXPECT_EQ(SourceQuoteOfOrder(db(), 10), "0");   // no quote items
    EXPECT_EQ(SourceQuoteOfOrder(db(), 99), "0");   // no order
    // The chain runs from the order's movcli row (opant O) through nregant to quote row 7, whose
    // nped 55 finds the ctrped header. A null ndocto yields 55 itself, '0123' yields '123' and a
    // non-numeric ndocto yields '0'.
    db().execute("INSERT INTO orc (nreg, nped, nbook) VALUES (7, 55, '000001')");
    db().execute("INSERT INTO ctrped (nped, ndocto) VALUES (55, NULL)");
    db().execute("INSERT INTO movcli (nped, nbook, opant, nregant) VALUES (10, '000001', 'O', 7)");
    EXPECT_EQ(SourceQuoteOfOrder(db(), 10), "55");
    db().execute("UPDATE ctrped SET ndocto = '0123' WHERE nped = 55");
    EXPECT_EQ(SourceQuoteOfOrder(db(), 10), "123");
    db().execute("UPDATE ctrped SET ndocto = 'ABC' WHERE nped = 55");
    EXPECT_EQ(SourceQuoteOfOrder(db(), 10), "0");

    // Orders of the synchronisation process: an instalment of the event in the 15 days before.
    db().execute("INSERT INTO ctr (nped, usuario, dtped, cliforn, cgr) VALUES (11, 'WZSINC01', :d, '100001', 'EV1')",
                 {{":d", QDate(2024, 5, 20)}});
    // For an order of the sync user, an instalment of the same customer and event is looked for. 4
    // May lies 16 days before the 20 May order and is ignored; 6 May lies 14 days before, so its
    // norc 77 is returned.
    db().execute("INSERT INTO movfin (cliforn, cgr, dtlcto, norc) VALUES ('100001', 'EV1', :d, 88)", {{":d", QDate(2024, 5, 4)}});
    EXPECT_EQ(SourceQuoteOfOrder(db(), 11), "0");
    db().execute("INSERT INTO movfin (cliforn, cgr, dtlcto, norc) VALUES ('100001', 'EV1', :d, 77)", {{":d", QDate(2024, 5, 6)}});
    EXPECT_EQ(SourceQuoteOfOrder(db(), 11), "77");
}

TEST_P(OrderRoutinesTest, SiteOrderFinanceAndPaymentTotal) {
    // Finance row of customer 100001 dated 1 March 2024, paid by BR, with the given site order,
    // order, quote, write-off flag, branch and amount.
    auto fin = [&](qint64 nsite, int nped, int norc, const char* baixa, const char* filial, double pago) {
        db().execute("INSERT INTO movfin (cliforn, nsite, nped, norc, baixa, filial, vlpgto, dtlcto, fpg) "
                     "VALUES ('100001', :s, :p, :o, :b, :f, :v, :d, 'BR')",
                     {{":s", nsite}, {":p", nped}, {":o", norc}, {":b", baixa}, {":f", filial}, {":v", pago}, {":d", QDate(2024, 3, 1)}});
    };
    fin(3456, 20, 0, "N", "01", 10);
    fin(3456, 20, 0, "E", "01", 5);    // written off
    fin(3456, 20, 0, "N", "02", 7);    // other branch
    // Of the three rows only the open one of branch 01 is returned; the written-off row and the
    // other branch's row are left out.
    EXPECT_EQ(OpenSiteOrderFinance(*ctx, 20, 3456).size(), 1);
    EXPECT_EQ(OpenSiteOrderFinance(*ctx, 20, 123456).size(), 1);   // found without the two-digit prefix
    // With site number 0 the order number alone finds the row.
    EXPECT_EQ(OpenSiteOrderFinance(*ctx, 20, 0).size(), 1);
    // The total is 10 + 5 + 7 = 22, so neither the write-off flag nor the branch filters the sum.
    EXPECT_DOUBLE_EQ(SitePaymentTotal(*ctx, 3456, 20, {}, QDate(2024, 3, 1), "BR", "100001"), 22.0);
    EXPECT_DOUBLE_EQ(SitePaymentTotal(*ctx, 0, 20, {}, QDate(2024, 3, 1), "BR", "100001"), 22.0);   // by launch date and form
    EXPECT_DOUBLE_EQ(SitePaymentTotal(*ctx, 999, 20, {}, QDate(2024, 3, 2), "BR", "100001"), 0.0);
    // The quoted fragment is compared as text and matches nothing.
    EXPECT_DOUBLE_EQ(SitePaymentTotal(*ctx, 0, 99, "1' OR '1'='1", QDate(2024, 3, 2), "BR", "100001"), 0.0);
}

TEST_P(OrderRoutinesTest, PickedStatusQuoteItemsAndDroppedImports) {
    db().execute("INSERT INTO ctrped (nped, env, nsite, usuario, vendedor) VALUES (30, 'F', 7001, 'PORTAL', 'V1'), "
                 "(31, NULL, 7002, 'PORTAL', 'V1')");
    db().execute("INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, nossanf, statusnf) VALUES (30, 500, '1', 'NE', '01', 1, 0)");
    // Order 30, which has an invoice, gets stsite 99 and atualizar S, and its logsite row carries
    // nf 500. Order 31, with none, gets 97, and its logsite row has the PORTAL user. The logsite
    // rows are keyed by each order's nsite.
    SetOrderPickedStatus(*ctx, 30, 500, "1", "NE");
    SetOrderPickedStatus(*ctx, 31, 0, "1", "NE");
    SetOrderPickedStatus(*ctx, 32, 0, "1", "NE");   // no such order: nothing
    EXPECT_EQ(db().scalar("SELECT stsite FROM ctrped WHERE nped = 30").toInt(), 99);
    EXPECT_EQ(db().scalar("SELECT stsite FROM ctrped WHERE nped = 31").toInt(), 97);
    EXPECT_EQ(db().scalar("SELECT atualizar FROM ctrped WHERE nped = 30").toString(), "S");
    EXPECT_EQ(db().scalar("SELECT nf FROM logsite WHERE nsite = 7001 AND stsite = 99").toInt(), 500);
    EXPECT_EQ(db().scalar("SELECT portal FROM logsite WHERE nsite = 7002 AND stsite = 97").toString(), "PORTAL");

    db().execute("INSERT INTO orc (nped, nbook, env, baixa) VALUES (40, '000001', 1, NULL), (40, '000002', NULL, NULL), "
                 "(41, '000003', 1, 'X')");
    MarkQuoteItemsSent(*ctx, 40);
    MarkQuoteItemsSent(*ctx, 41);
    // Both items of 40 end with env 1 and baixa R. The item of 41 that already had baixa X keeps
    // it.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM orc WHERE nped = 40 AND env = 1 AND baixa = 'R'").toInt(), 2);
    EXPECT_EQ(db().scalar("SELECT baixa FROM orc WHERE nped = 41").toString(), "X");

    db().execute("INSERT INTO ctrped (nped) VALUES (50)");
    db().execute("INSERT INTO orc (nped, nbook) VALUES (50, '000009')");
    // With reason Cadastro the text asks the user to register the item, with \r between its
    // sentences, and the order's quote items are deleted. Any other reason gives the generic
    // recording error.
    EXPECT_EQ(DropImportedOrder(*ctx, 50, 3, "000009", "Cadastro"),
              "O item 000009 do pedido 3 não consta no cadastro.\rFaça a inclusão do produto para continuar.");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM orc WHERE nped = 50").toInt(), 0);
    EXPECT_EQ(DropImportedOrder(*ctx, 50, 3, "000009", "Outro"), "Ocorreu um erro ao gravar item 000009 do pedido 3");
}

TEST_P(OrderRoutinesTest, CurrencyAndPromotionText) {
    // R$ has a stored rate of 9 yet is returned unconverted, and the unknown EUR uses rate 1. US$
    // gives 10 × 5.5 = 55.
    db().execute("INSERT INTO moedas (codigo, valor) VALUES ('US$', 5.5), ('R$', 9)");
    EXPECT_DOUBLE_EQ(CurrencyRate(db(), "US$"), 5.5);
    EXPECT_DOUBLE_EQ(CurrencyRate(db(), "EUR"), 1.0);
    EXPECT_EQ(PriceInLocalCurrency(db(), "R$", Money::fromUnits(10)), Money::fromUnits(10));
    EXPECT_EQ(PriceInLocalCurrency(db(), "EUR", Money::fromUnits(10)), Money::fromUnits(10));
    EXPECT_EQ(PriceInLocalCurrency(db(), "US$", Money::fromUnits(10)), Money::fromUnits(55));
    ProductSearchRow row;
    row.statcd = "P";
    row.moeda = "US$";
    row.list = Money::fromUnits(1000);
    row.sellpr = Money::fromUnits(10);
    // Status P shows the list price against the selling price, both converted: 1000 × 5.5 =
    // 5.500,00 and 10 × 5.5 = 55,00, in Brazilian number format. Status X shows ESGOTADO with
    // statdt.
    EXPECT_EQ(PromotionPriceText(db(), "P", row).toStdString(), "PROMOÇÃO!  De: R$ 5.500,00 por R$ 55,00");
    row.statcd = "X";
    row.statdt = "01/24";
    EXPECT_EQ(PromotionPriceText(db(), "X", row), "ESGOTADO 01/24");
}

TEST_P(OrderRoutinesTest, CompanyChecksAndSafeIdentifiers) {
    ScriptedInteraction ui;
    EXPECT_TRUE(CheckCompanyEmailData(*ctx, ui));   // no company row at all
    db().execute("INSERT INTO empresa (filial, razsocial, endereco, num, bairro, cep, codmun, estado, cgc, inscr, email, crt) "
                 "VALUES ('01', 'LIVRARIA', 'RUA A', '1', 'CENTRO', '01000-000', 3550308, 'SP', '11222333000181', '123', "
                 "'a@b.com', 4)");
    // Cleared so the next check can show that complete company data raises no message.
    ui.messages.clear();
    EXPECT_FALSE(CheckCompanyEmailData(*ctx, ui));
    EXPECT_TRUE(ui.messages.isEmpty());
    // With crt 4 stored, the consignment-settlement form is blocked and the order form is not.
    // Across both calls exactly one message is shown.
    EXPECT_TRUE(BlockConsignmentForMei(*ctx, ui, "TFrmAcertoCsg"));
    EXPECT_FALSE(BlockConsignmentForMei(*ctx, ui, "TFrmPed"));
    EXPECT_EQ(ui.messages, QStringList{kMsgRotinaMei});
    EXPECT_FALSE(BranchMissing(db(), "01"));
    EXPECT_TRUE(BranchMissing(db(), "02"));

    // The named column of the edi row decides. An unset column is off, and a text that is no
    // column, or names a missing one, gives false instead of an error.
    db().execute("INSERT INTO edi (filial, cod_edi, comprador) VALUES ('01', 'E1', 1)");
    EXPECT_TRUE(IsEdiOptionOn(db(), "comprador"));
    EXPECT_FALSE(IsEdiOptionOn(db(), "vendedor"));
    EXPECT_FALSE(IsEdiOptionOn(db(), "1=1 OR comprador"));
    EXPECT_FALSE(IsEdiOptionOn(db(), "nao_existe"));
    // Views count as tables, and a name with a statement appended is simply not found. livros is
    // checked again to show it is still there.
    EXPECT_TRUE(TableExists(db(), "livros"));
    EXPECT_TRUE(TableExists(db(), "fornec"));   // a view
    EXPECT_FALSE(TableExists(db(), "nao_existe"));
    EXPECT_FALSE(TableExists(db(), "livros; DROP TABLE livros"));
    EXPECT_TRUE(TableExists(db(), "livros"));

    db().execute("INSERT INTO nfiscal (nped, nf, cliforn, es, dtemissao) VALUES (1, 77, '100001', 'S', :d)",
                 {{":d", QDateTime(QDate(2024, 2, 9), QTime(10, 0))}});
    // The date comes out as dd/MM/yy. Another es flag, or an invoice number that is not numeric,
    // gives empty.
    EXPECT_EQ(InvoiceIssueDate(db(), "77", "100001", "S"), "09/02/24");
    EXPECT_EQ(InvoiceIssueDate(db(), "77", "100001", "E"), "");
    EXPECT_EQ(InvoiceIssueDate(db(), "7x", "100001", "S"), "");
}

TEST_P(OrderRoutinesTest, DocumentRefAndInvoiceDescription) {
    const QString longText = QString(60, 'A');
    db().execute("INSERT INTO movcli (nreg, nped, nbook) VALUES (5, 321, '000001')");
    // With operation O the text comes back unchanged. Otherwise it is cut to 50 characters and
    // gets the order of movcli row 5, or the invoice number when one is given.
    EXPECT_EQ(AppendDocumentRef(db(), longText, "movcli", "O", 5, 0), longText);
    EXPECT_EQ(AppendDocumentRef(db(), longText, "movcli", "2", 5, 0), QString(50, 'A') + " Ped 321");
    EXPECT_EQ(AppendDocumentRef(db(), longText, "movcli", "2", 5, 900), QString(50, 'A') + " NF 900");
    // A table name that is not a plain identifier throws std::invalid_argument.
    EXPECT_THROW(AppendDocumentRef(db(), longText, "movcli; DROP TABLE ctr", "2", 5, 0), std::invalid_argument);

    addParty("ED0001", "F", "EDITORA");
    addProduct("000001", {}, "TITULO", "AUTOR", true, {}, "ED0001");
    db().execute("UPDATE livros SET edition = '2', ano = '2020' WHERE nbook = '000001'");
    // Title, author, publisher name, edition and year are joined with ' | '; a second argument of
    // 0 gives empty.
    EXPECT_EQ(ProductInvoiceDescription(db(), "000001", 1), "TITULO | AUTOR | EDITORA | ED. 2 | 2020");
    EXPECT_EQ(ProductInvoiceDescription(db(), "000001", 0), "");
    addStock("000001", 1, "EST-3");
    EXPECT_EQ(GetStockLocation(*ctx, "000001"), "EST-3");
    // A product without a stock row has no location.
    EXPECT_EQ(GetStockLocation(*ctx, "000002"), "");
}

ZC_DB_TEST_SUITE(OrderRoutinesTest);
