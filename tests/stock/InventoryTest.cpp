// The physical inventory: its setup steps, totals, counts typed or read from a collector file, the
// adjustment that makes counters equal counts, and the difference reports.
#include "SaveFixture.h"

#include "core/UserMessageError.h"
#include "stock/Inventory.h"
#include "stock/InventoryAdjustment.h"
#include "stock/InventoryReports.h"

#include <QFile>

using namespace zc;
using namespace zc::stock;

namespace {

// Fixture for the physical inventory: stock() writes per-branch counters, counted() writes count
// rows, and the readers return them as short strings or numbers for one-line checks.
class InventoryTest : public zc::test::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        // Skipped or fatally failed base setup leaves no database to seed, so the updates below
        // must not run.
        if (IsSkipped() || HasFatalFailure()) return;
        // 000015 lies in another section and its publisher is no registered supplier.
        conn().execute("UPDATE livros SET cst = 'S02', publisher = 'XX0001' WHERE nbook = '000015'");
        // 000011 is registered under an EAN-13 and 000012 under an ISBN-10, so the collector and
        // sheet tests reach each by the other barcode form (9780306406157 for 000012, 8535902775
        // for 000011).
        conn().execute("UPDATE livros SET isbn1 = '9788535902778' WHERE nbook = '000011'");
        conn().execute("UPDATE livros SET isbn1 = '0306406152' WHERE nbook = '000012'");
        // Only S01 gets a registered name; the scope text check expects "S01 - Romances".
        conn().execute("INSERT INTO secao (codigo, nome) VALUES ('S01', 'Romances')");
    }
    void stock(const char* nbook, int disp, int dp, const char* filial = "001") {
        conn().execute("INSERT INTO estoque (nbook, filial, disp, dp) VALUES (:b, :f, :d, :p)",
                       {{":b", nbook}, {":f", filial}, {":d", disp}, {":p", dp}});
    }
    // Missing arguments bind as NULL. The four count columns, as the tests below fill them, are
    // the store and deposit of count 1, then the store and deposit of count 2.
    void counted(const char* nbook, QVariant lj, QVariant dep = {}, QVariant lj2 = {}, QVariant dep2 = {}, const char* filial = "001") {
        conn().execute("INSERT INTO ctg (nbook, filial, lj, dep, lj2, dep2) VALUES (:b, :f, :l, :d, :l2, :d2)",
                       {{":b", nbook}, {":f", filial}, {":l", lj}, {":d", dep}, {":l2", lj2}, {":d2", dep2}});
    }
    QString ctgRow(const char* nbook, const char* filial = "001") {
        db::Query q(conn(), "SELECT lj, dep, lj2, dep2 FROM ctg WHERE nbook = :b AND filial = :f");
        q.bind({{":b", nbook}, {":f", filial}}).exec();
        // A product with no count row reads as "none" and each NULL column as "-", so an unset
        // count is told apart from a zero.
        if (!q.next()) return "none";
        QStringList out;
        for (const char* c : {"lj", "dep", "lj2", "dep2"}) out << (q.isNull(c) ? QString("-") : QString::number(q.toInt(c)));
        return out.join(' ');
    }
    int counter(const char* nbook, const char* col = "disp") {
        // The column name goes in by arg so the same helper reads the deposit counter with "dp";
        // only branch 001 is read.
        return count(QString("SELECT %1 FROM estoque WHERE nbook = :b AND filial = '001'").arg(col), {{":b", nbook}});
    }
    QString writeFile(const QByteArray& data) {
        // Every call writes the same path, so each malformed-file case below replaces the previous
        // file.
        const QString path = tempPath() + "/coletor.txt";
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return path;
    }
};

TEST_P(InventoryTest, SetupStepsMoveTheStateAndTotalsFollowTheScope) {
    stock("000011", 10, 2);
    stock("000012", 0, 0);
    stock("000015", 7, 1);          // other section
    stock("000011", 100, 100, "002");
    counted("000015", 3, 1, 9, 9);  // counted before the new inventory: deleted by it
    // A new inventory deletes all earlier counts, as 000015 shows, and starts count 1 on today's
    // date with the section as scope.
    ApplyInventorySetup(ctx(), SetupAction::NovoBalanco, InventoryScope::Secao, "S01");
    InventoryState st = ReadInventoryState(ctx());
    EXPECT_EQ(st.scope, InventoryScope::Secao);
    EXPECT_EQ(st.grBal, "S01");
    EXPECT_EQ(st.count(), 1);
    EXPECT_EQ(st.ctg.date(), ctx().clock().pegaData());
    EXPECT_EQ(ctgRow("000015"), "none");
    EXPECT_EQ(InventoryScopeText(ctx(), st), "Seção: S01 - Romances");

    // Counts of products outside the scope still count in the count totals.
    counted("000015", 4, 2, 6, 1);
    counted("000011", 8, 2, 10, 0);
    // Stock totals follow scope and branch: estLj 10 and estDep 2 come only from 000011, since
    // 000015 is in S02 and the 100s belong to branch 002. Count totals take every count-1 row:
    // ctLj 8 + 4 = 12, ctDep 2 + 2 = 4. difTotal is stock minus count: 12 - 16 = -4.
    InventoryTotals t = ReadInventoryTotals(ctx(), st);
    EXPECT_EQ(t.estLj, 10);
    EXPECT_EQ(t.estDep, 2);
    EXPECT_EQ(t.ctLj, 12);
    EXPECT_EQ(t.ctDep, 4);
    EXPECT_EQ(t.difTotal(), -4);

    // Zeroing count 2 makes it the active count and clears the third and fourth columns while the
    // scope stays; totals now read count 2, hence ctTotal 0.
    ApplyInventorySetup(ctx(), SetupAction::ZerarContagem2);
    st = ReadInventoryState(ctx());
    EXPECT_EQ(st.count(), 2);
    EXPECT_EQ(st.grBal, "S01");
    EXPECT_EQ(ctgRow("000011"), "8 2 0 0");
    EXPECT_EQ(ReadInventoryTotals(ctx(), st).ctTotal(), 0);
    // Selecting count 1 only switches the active count; zeroing count 1 then clears the first two
    // columns and keeps count 2 (6 and 1).
    ApplyInventorySetup(ctx(), SetupAction::IncluirContagem1);
    EXPECT_EQ(ReadInventoryState(ctx()).count(), 1);
    conn().execute("UPDATE ctg SET lj2 = 6, dep2 = 1 WHERE nbook = '000015'");
    ApplyInventorySetup(ctx(), SetupAction::ZerarContagem1);
    EXPECT_EQ(ctgRow("000015"), "0 0 6 1");

    ApplyInventorySetup(ctx(), SetupAction::NovoBalanco, InventoryScope::Editora, "ED0001");
    st = ReadInventoryState(ctx());
    EXPECT_EQ(InventoryScopeText(ctx(), st), "Fabr/Editora: ED0001 - Editora Um");
    // 000015's publisher XX0001 differs from ED0001, so the store total is again only 000011's 10.
    EXPECT_EQ(ReadInventoryTotals(ctx(), st).estLj, 10);
    // The group code is ignored for a general scope; estTotal 20 is 10 + 2 from 000011 plus 7 + 1
    // from 000015, still without branch 002.
    ApplyInventorySetup(ctx(), SetupAction::NovoBalanco, InventoryScope::Geral, "IGNORED");
    st = ReadInventoryState(ctx());
    EXPECT_EQ(InventoryScopeText(ctx(), st), "Tipo: Geral");
    EXPECT_EQ(ReadInventoryTotals(ctx(), st).estTotal(), 20);
}

TEST_P(InventoryTest, CountsAddUpInTheColumnOfPlaceAndCount) {
    InventoryState st = ReadInventoryState(ctx());
    IncludeCount(ctx(), st, CountPlace::Loja, "000011", 3, "");
    EXPECT_EQ(ctgRow("000011"), "3 0 0 0");
    // Counts add up: 3 + 9999 - 5 = 9997, a negative quantity subtracting and 9999 being accepted.
    IncludeCount(ctx(), st, CountPlace::Loja, "000011", 9999, "a1");
    IncludeCount(ctx(), st, CountPlace::Loja, "000011", -5, "");
    EXPECT_EQ(ctgRow("000011"), "9997 0 0 0");
    // The location goes to a new stock row of the branch.
    EXPECT_EQ(value("SELECT locest FROM estoque WHERE nbook = '000011' AND filial = '001'").toString(), "A1");
    // The location is stored upper-cased (a1 becomes A1) and the new stock row's counter is 0; the
    // calls with a blank location leave it.
    EXPECT_EQ(counter("000011"), 0);
    // ReadCounted reports whether a row exists, its total in the column of place and count, and
    // the location.
    CountedInfo c = ReadCounted(ctx(), st, CountPlace::Loja, "000011");
    EXPECT_TRUE(c.hasRow);
    EXPECT_EQ(c.contado, 9997);
    EXPECT_EQ(c.locest, "A1");
    EXPECT_FALSE(ReadCounted(ctx(), st, CountPlace::Loja, "000012").hasRow);

    ApplyInventorySetup(ctx(), SetupAction::IncluirContagem2);
    st = ReadInventoryState(ctx());
    // With count 2 active a deposit count lands in the fourth column only.
    IncludeCount(ctx(), st, CountPlace::Deposito, "000011", 4, "");
    EXPECT_EQ(ctgRow("000011"), "9997 0 0 4");
    EXPECT_EQ(ReadCounted(ctx(), st, CountPlace::Deposito, "000011").contado, 4);

    struct Case { const char* nbook; int qtde; QString message; };
    // Each bad input throws a user message: 10000 is above the limit and a code of spaces selects
    // no product; neither leaves a row, as checked after the loop.
    for (const Case& k : {Case{"000012", 10000, kMsgQtdeAcima}, Case{"  ", 1, kMsgSelecioneProduto}}) {
        try {
            IncludeCount(ctx(), st, CountPlace::Loja, k.nbook, k.qtde, "X");
            ADD_FAILURE() << k.nbook;
        } catch (const core::UserMessageError& e) {
            EXPECT_EQ(e.message(), k.message);
        }
    }
    EXPECT_EQ(ctgRow("000012"), "none");
}

TEST_P(InventoryTest, ScopeRefusesProductsOfAnotherSectionOrPublisher) {
    ApplyInventorySetup(ctx(), SetupAction::NovoBalanco, InventoryScope::Secao, "S01");
    InventoryState st = ReadInventoryState(ctx());
    // An in-scope product gets no refusal; 000015 is refused once for its section S02 and once for
    // its publisher XX0001.
    EXPECT_FALSE(ScopeRefusal(ctx(), st, "000011"));
    EXPECT_EQ(ScopeRefusal(ctx(), st, "000015").value_or(""),
              "Produto com seção diferente da que está sendo contada. Corrija o Cadastro para continuar.");
    ApplyInventorySetup(ctx(), SetupAction::NovoBalanco, InventoryScope::Editora, "ED0001");
    st = ReadInventoryState(ctx());
    EXPECT_FALSE(ScopeRefusal(ctx(), st, "000011"));
    EXPECT_EQ(ScopeRefusal(ctx(), st, "000015").value_or(""),
              "Produto com Fabricante/Editora diferente do que está sendo contado. Corrija o Cadastro para continuar.");
}

TEST_P(InventoryTest, CollectorFileAddsToStoreCountOneOfTheBranch) {
    counted("000011", 2, 5, 0, 0);
    counted("000011", 50, {}, {}, {}, "002");
    const QString path = writeFile("?x9788535902778x000003\r\n"
                                   "header line without mark\r\n"
                                   "!x9780306406157x12\r\n"    // 000012 registered under its ISBN-10
                                   "?x9780000000002x000001\r\n"  // no such product
                                   "?x9788535902778x000004 trailing text\r\n");
    // lines counts every line read, the unmarked header included; counted takes the three lines
    // that matched a product and notFound the one barcode with none.
    const CollectorImportResult r = ImportCollectorFile(ctx(), path);
    EXPECT_EQ(r.lines, 5);
    EXPECT_EQ(r.counted, 3);
    EXPECT_EQ(r.notFound, 1);
    // Quantities add into the count-1 store column of branch 001: 2 + 3 + 4 = 9, with the deposit
    // 5 kept, text after a quantity ignored and the branch 002 row untouched. 000012 gets a new
    // row with only that column set.
    EXPECT_EQ(ctgRow("000011"), "9 5 0 0");
    EXPECT_EQ(ctgRow("000011", "002"), "50 - - -");
    EXPECT_EQ(ctgRow("000012"), "12 - - -");
}

TEST_P(InventoryTest, MalformedCollectorLineIsNamedAndNothingIsWritten) {
    struct Case { QByteArray file; QString message; };
    const Case cases[] = {
        {"?x9788535902778x000003\n!x9780306406157x00A2\n",
         "Linha 2 do arquivo: quantidade inválida (\"00A2\"). Nenhuma contagem foi importada."},
        {"?x9788535902778x000003\nx\n?x97885359027\n",
         "Linha 3 do arquivo: registro incompleto, sem a quantidade. Nenhuma contagem foi importada."},
        {"!x978853590277Xx000001\n", "Linha 1 do arquivo: código de barras inválido (\"978853590277X\"). Nenhuma contagem foi importada."},
    };
    for (const Case& c : cases) {
        const QString path = writeFile(c.file);
        try {
            ImportCollectorFile(ctx(), path);
            ADD_FAILURE() << c.file.toStdString();
        } catch (const core::UserMessageError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM ctg"), 0);
    }
    try {
        // A missing file gives a message whose fixed start is checked; the rest is not compared.
        ImportCollectorFile(ctx(), tempPath() + "/missing.txt");
        ADD_FAILURE();
    } catch (const core::UserMessageError& e) {
        EXPECT_TRUE(e.message().startsWith("Não foi possível ler o arquivo"));
    }
}

TEST_P(InventoryTest, CountSheetAddsToStoreCountOneAndListsUnknownProducts) {
    ApplyInventorySetup(ctx(), SetupAction::IncluirContagem2);   // the sheet writes count 1 anyway
    counted("000013", 1, 2, 3, 4);
    report::SheetTable sheet;
    sheet.columns = {"NBOOK", "ISBN", "TITULO", "QTDE", "COD_EXT", "LOCAL"};
    sheet.rows = {{"000011", "", "Livro A", "3", "", "A1"},
                  {"", "9780306406157", "Livro B", "2", "", "B1"},    // registered under its ISBN-10
                  {"", "8535902775", "Livro A", "1", "", "A2"},       // ISBN-10 of a product registered as EAN-13
                  {"", "", "Livro C", "5", "13", ""},                 // the supplier's code as product code
                  {"", "9789999999999", "Sem cadastro", "7", "", ""},
                  {"", "", "Sem código", "1", "", ""}};
    sheet.rowNumbers = {2, 3, 4, 5, 6, 7};
    const QString folder = tempPath();
    // total counts all six rows and notRegistered the two with no product found, by barcode or for
    // lack of any code. included 2 matches the two products that had no count row before; 000013
    // already had one.
    SheetImportResult r = ImportCountSheet(ctx(), sheet, folder);
    EXPECT_EQ(r.included, 2);
    EXPECT_EQ(r.notRegistered, 2);
    EXPECT_EQ(r.total, 6);
    // 000011 gets 3 by code plus 1 by its ISBN-10, making 4, and its location becomes A2 from the
    // later row. 000013 is reached through the supplier code 13 and adds 5 to its 1 in count 1,
    // though count 2 is active.
    EXPECT_EQ(ctgRow("000011"), "4 - - -");
    EXPECT_EQ(ctgRow("000012"), "2 - - -");
    EXPECT_EQ(ctgRow("000013"), "6 2 3 4");
    EXPECT_EQ(value("SELECT local FROM ctg WHERE nbook = '000011'").toString(), "A2");
    QFile errors(folder + "/Erros_Importacao.txt");
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    // The error file lists each unregistered row as barcode, the quantity right-aligned in five
    // places and the title, with CRLF line ends; a row without code starts with the padded
    // quantity.
    EXPECT_EQ(errors.readAll(), QByteArray("COD_DE_BARRAS QTDE TITULO\r\n9789999999999    7 Sem cadastro\r\n    1 Sem código\r\n"));
    // The same sheet again doubles the counts.
    r = ImportCountSheet(ctx(), sheet, folder);
    // Importing again adds 4 more to 000011, and included is 0 since every product now has a row.
    EXPECT_EQ(r.included, 0);
    EXPECT_EQ(ctgRow("000011"), "8 - - -");

    // Row index 3 carries sheet row number 5 from rowNumbers, which the message uses; the error
    // leaves every count as it was (8).
    sheet.rows[3][3] = "2,5";
    try {
        ImportCountSheet(ctx(), sheet, folder);
        ADD_FAILURE();
    } catch (const core::UserMessageError& e) {
        EXPECT_EQ(e.message(), "Linha 5 da planilha: quantidade inválida (\"2,5\"). Nenhuma contagem foi importada.");
    }
    EXPECT_EQ(ctgRow("000011"), "8 - - -");
    // Renaming the QTDE column makes the whole sheet invalid.
    sheet.columns[3] = "QUANTIDADE";
    try {
        ImportCountSheet(ctx(), sheet, folder);
        ADD_FAILURE();
    } catch (const core::UserMessageError& e) {
        EXPECT_EQ(e.message(), kMsgPlanilhaInvalida);
    }
}

TEST_P(InventoryTest, StoreAdjustmentMakesCountersEqualTheCountInOneEntryAndOneExit) {
    stock("000011", 10, 0);   // count 7: exit 3
    stock("000012", 4, 0);    // count 9: entry 5
    stock("000013", 6, 0);    // no count: exit 6
    stock("000014", -2, 0);   // no count: entry 2
    counted("000011", 7, {}, {}, {});
    counted("000012", 9, {}, {}, {});
    counted("000015", 5, {}, {}, {});   // no stock row: entry 5
    conn().execute("UPDATE ctg SET local = 'B2' WHERE nbook = '000011'");
    // Worked on count 1 of the store: entries 000012 +5, 000014 +2 (from -2 to 0) and 000015 +5
    // with no stock row; exits 000011 -3 and 000013 -6 with no count. Each direction goes in one
    // document.
    const InventoryAdjustmentResult r = PostInventoryAdjustment(ctx(), CountPlace::Loja, 1, AdjustmentOperation::AjustarEstoque);
    ASSERT_TRUE(r.posted);
    EXPECT_EQ(r.entradaItens, 3);
    EXPECT_EQ(r.saidaItens, 2);
    // The entry document is numbered first, so the exit has the higher number and is the one left
    // in the session.
    EXPECT_GT(r.saida, r.entrada);
    EXPECT_EQ(ctx().session().vNPED, r.saida);
    db::Query h(conn(), "SELECT op, es, cliforn, tipo, obs, vlped FROM ctr WHERE nped = :n");
    h.bind(":n", r.entrada).exec();
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.str("op") + h.str("es") + h.str("cliforn") + h.str("tipo"), "BE001X");
    EXPECT_EQ(h.str("obs"), "Ajuste de Estoque");
    // vlped sums quantity times price over the three entry lines of 5, 2 and 5 copies.
    EXPECT_EQ(h.money("vlped"), Money::fromUnits(5 * 40 + 2 * 20 + 5 * 10));
    h.finish();
    EXPECT_EQ(value("SELECT op FROM ctr WHERE nped = :n", {{":n", r.saida}}).toString(), "C");
    // The exit lines hold 3 + 6 = 9 copies; 000013's 6 copies are valued at 180.
    EXPECT_EQ(count("SELECT SUM(qtde) FROM movfil WHERE nped = :n", {{":n", r.saida}}), 9);
    EXPECT_EQ(value("SELECT vlvenda FROM movfil WHERE nped = :n AND nbook = '000013'", {{":n", r.saida}}).toDouble(), 180);
    EXPECT_EQ(value("SELECT shortn FROM movfil WHERE nped = :n AND nbook = '000012'", {{":n", r.entrada}}).toString(), "EDUM");
    for (auto [nbook, want] : std::initializer_list<std::pair<const char*, int>>{
             {"000011", 7}, {"000012", 9}, {"000013", 0}, {"000014", 0}, {"000015", 5}})
        EXPECT_EQ(counter(nbook), want) << nbook;
    // The count row's location moves into the stock row.
    EXPECT_EQ(value("SELECT locest FROM estoque WHERE nbook = '000011' AND filial = '001'").toString(), "B2");
    // The counts stay; nothing is left to adjust.
    EXPECT_EQ(ctgRow("000011"), "7 - - -");
    const int docs = count("SELECT COUNT(*) FROM ctr");
    // A second run finds every counter equal to its count, posts nothing and adds no document.
    EXPECT_FALSE(PostInventoryAdjustment(ctx(), CountPlace::Loja, 1, AdjustmentOperation::AjustarEstoque).posted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr"), docs);
}

TEST_P(InventoryTest, StoreRunWithNothingToLeaveWritesNoExitDocument) {
    stock("000011", 1, 0);
    counted("000011", 0, {}, 4, {});
    conn().execute("UPDATE livros SET list = 0, sellpr = 0 WHERE nbook = '000011'");
    // Count 2 here: 000011 counted 4 against 1 gives one entry of 3 and no exit, hence a single
    // ctr row; zero prices do not stop the entry.
    const InventoryAdjustmentResult r = PostInventoryAdjustment(ctx(), CountPlace::Loja, 2, AdjustmentOperation::AjustarEstoque);
    EXPECT_EQ(r.saida, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr"), 1);
    EXPECT_EQ(counter("000011"), 4);
    // An exit whose lines are all priced at zero keeps its header.
    counted("000012", 0, {}, 0, {});
    stock("000012", 3, 0);
    conn().execute("UPDATE livros SET list = 0, sellpr = 0 WHERE nbook = '000012'");
    // 000012 counted 0 against 3: the exit is written with its one line even though that line is
    // worth nothing, and 000011, now equal at 4, adds no line.
    const InventoryAdjustmentResult z = PostInventoryAdjustment(ctx(), CountPlace::Loja, 2, AdjustmentOperation::AjustarEstoque);
    ASSERT_NE(z.saida, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfil WHERE nped = :n", {{":n", z.saida}}), 1);
    EXPECT_EQ(counter("000012"), 0);
}

TEST_P(InventoryTest, DepositAndIncludeCountAndScope) {
    stock("000011", 5, 8);
    stock("000012", 2, 0);
    stock("000015", 1, 4);
    counted("000011", 6, 3, {}, {});
    counted("000013", 2, 0, {}, {});
    // Deposit run on count 1: 000011 goes from 8 to its count 3 and 000015's uncounted 4 to 0.
    // Deposit documents use ops G and H with DP as party, and store counters stay as they were.
    const InventoryAdjustmentResult d = PostInventoryAdjustment(ctx(), CountPlace::Deposito, 1, AdjustmentOperation::IncluirContagem);
    ASSERT_TRUE(d.posted);
    EXPECT_EQ(value("SELECT op || cliforn FROM ctr WHERE nped = :n", {{":n", d.entrada}}).toString(), "GDP");
    EXPECT_EQ(value("SELECT op || cliforn FROM ctr WHERE nped = :n", {{":n", d.saida}}).toString(), "HDP");
    EXPECT_EQ(counter("000011", "dp"), 3);
    EXPECT_EQ(counter("000015", "dp"), 0);
    EXPECT_EQ(counter("000011"), 5);   // the store is untouched

    // "Incluir contagem" posts each counted store product's whole count, and nothing leaves.
    const InventoryAdjustmentResult i = PostInventoryAdjustment(ctx(), CountPlace::Loja, 1, AdjustmentOperation::IncluirContagem);
    // Including the count adds each store count to the counter instead of replacing it: 5 + 6 =
    // 11, and 000013 gets 2 from nothing; no exit document is made.
    EXPECT_EQ(i.saida, 0);
    EXPECT_EQ(i.entradaItens, 2);
    EXPECT_EQ(counter("000011"), 11);
    EXPECT_EQ(counter("000013"), 2);

    // With a section scope a counted product of another section counts as having no stock row.
    ApplyInventorySetup(ctx(), SetupAction::NovoBalanco, InventoryScope::Secao, "S01");
    // The new inventory cleared earlier counts, so all four are entered again; 000012, 000011 and
    // 000013 now match their counters.
    counted("000015", 2, {}, {}, {});
    counted("000012", 2, {}, {}, {});
    counted("000011", 11, {}, {}, {});
    counted("000013", 2, {}, {}, {});
    const InventoryAdjustmentResult s = PostInventoryAdjustment(ctx(), CountPlace::Loja, 1, AdjustmentOperation::AjustarEstoque);
    // Outside the section, 000015 is treated as having no stock row, so its whole count of 2 is
    // added to the 1 already there and nothing is taken out.
    EXPECT_EQ(s.entradaItens, 1);
    EXPECT_EQ(s.saidaItens, 0);
    EXPECT_EQ(counter("000015"), 1 + 2);
}

TEST_P(InventoryTest, DifferenceReportsListEachDisagreementOnce) {
    stock("000011", 10, 2);
    stock("000012", 0, 0);     // stock 0 with a row: in no stock x count report
    stock("000013", 4, 0);     // no count
    counted("000011", 8, 2, 8, 2);
    counted("000012", 4, {}, {}, {});
    counted("000014", 3, {}, 1, {});   // no stock row
    counted("000015", 5, {}, {}, {});  // no stock row, publisher not registered, other section
    auto nbooks = [](const report::RowSet& rows) {
        QStringList out;
        for (int i = 0; i < rows.rowCount(); ++i)
            out << rows.value(i, "nbook").toString() + ":" + rows.value(i, "pos1").toString() + "/" +
                       rows.value(i, "pos2").toString() + "=" + rows.value(i, "dif").toString();
        return out.join(' ');
    };
    // Count 1 against count 2 of the store lists only 000014 (3 - 1 = 2); 000011 agrees, and
    // 000012 and 000015 have no count 2.
    EXPECT_EQ(nbooks(CountDifferences(ctx(), CountReport::Ctg1xCtg2, CountPlace::Loja)), "000014:3/1=2");
    EXPECT_TRUE(CountDifferences(ctx(), CountReport::Ctg1xCtg2, CountPlace::Deposito).isEmpty());
    // Stock against count 1: a missing side shows empty and counts as zero in dif, which is stock
    // minus count (10 - 8 = 2, 0 - 5 = -5).
    EXPECT_EQ(nbooks(CountDifferences(ctx(), CountReport::EstxCtg1, CountPlace::Loja)),
              "000015:/5=-5 000011:10/8=2 000013:4/=4 000014:/3=-3");
    EXPECT_TRUE(CountDifferences(ctx(), CountReport::EstxCtg1, CountPlace::Deposito).isEmpty());
    ApplyInventorySetup(ctx(), SetupAction::IncluirContagem1);
    // The scope is written into empresa directly; with section S01 the report drops 000015.
    conn().execute("UPDATE empresa SET tp_bal = 1, gr_bal = 'S01'");
    EXPECT_EQ(nbooks(CountDifferences(ctx(), CountReport::EstxCtg1, CountPlace::Loja)), "000011:10/8=2 000013:4/=4 000014:/3=-3");
    const report::RowSet sheet = CountSheet(ctx(), CountReport::Contagem1, CountPlace::Loja);
    // The count-1 sheet of the store under the S01 scope has three rows, the first described as
    // "Livro A".
    ASSERT_EQ(sheet.rowCount(), 3);
    EXPECT_EQ(sheet.value(0, "descricao").toString(), "Livro A");
    // The title joins report name, place in capitals and scope text with " - ".
    EXPECT_EQ(CountReportTitle(CountReport::EstxCtg2, CountPlace::Deposito, "Tipo: Geral"), "Estoque x Contagem 2 - DEPOSITO - Tipo: Geral");
}

ZC_DB_TEST_SUITE(InventoryTest);

}  // namespace
