// "Produto Duplicado" as a user drives it, and the merge engine behind it: references moved, counters
// added per branch, marketplace and fair rows kept once, the locks of the old row honoured, and a
// failure that leaves both codes as they were.
#include "CatalogFixture.h"
#include "catalog/ProductMerge.h"
#include "catalog/forms/FrmLvDupl.h"
#include "platform/db/Query.h"

#include <QLabel>
#include <QPushButton>

using namespace zc;
using namespace zc::catalog;

// Fixture for merging products: one publisher and two products sharing an ISBN, where 000010 is
// always the old code that disappears and 000020 the new code that receives its references.
class ProductMergeTest : public CatalogDbTest {
protected:
    // The base SetUp may skip the test or fail fatally; seeding products after that would run
    // against a connection that was never prepared.
    void SetUp() override {
        CatalogDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        addSupplier("000100", "EDITORA UM");
        addProduct("000010", "9788500000010", "O NOME DA ROSA", "000100");
        addProduct("000020", "9788500000010", "NOME DA ROSA, O", "000100");
    }
    // Old 000010 with lines, counts and stock at two branches; new 000020 with stock at one.
    void references() {
        // Each row is a control for one rule. Order 3 names 000099 and must not move. estoque and
        // ctg branch 001 exist for both codes, so their values are added; branch 002 exists only
        // for the old code, so its row is moved. cflv C1 exists for both, so the new code's
        // discount wins; C2 exists only for the old code, so it is moved.
        const char* rows[] = {
            "INSERT INTO movcli (nped, nbook, qtde) VALUES (1, '000010', 2), (2, '000010', 1), (3, '000099', 1)",
            "INSERT INTO orc (nped, nbook, qtde) VALUES (4, '000010', 3)",
            "INSERT INTO pedfor (nped, nbook, qtde) VALUES (5, '000010', 3)",
            "INSERT INTO difped (nped, nbook, qtde) VALUES (6, '000010', 1)",
            "INSERT INTO estoque (nbook, filial, di, disp, reserva, qtped, exame, consig, dp, ev, qtsep) "
            "VALUES ('000010', '001', 'I', 5, 1, 2, 0, 3, 0, 0, 1), ('000010', '002', '', 7, 0, 0, 1, 0, 0, 0, 0), "
            "('000020', '001', 'D', 10, 0, 1, 0, 0, 2, 0, 0)",
            "INSERT INTO ctg (nbook, filial, lj, dep, lj2, dep2) VALUES ('000010', '001', 1, 2, 3, 4), ('000020', '001', 10, 20, 30, 40), "
            "('000010', '002', 5, 0, 0, 0)",
            "INSERT INTO lv_mp (nbook, publisher, sinopse) VALUES ('000010', '000100', 'Sinopse antiga')",
            "INSERT INTO st_mp (nbook, filial, rawe) VALUES ('000010', '001', 3)",
            "INSERT INTO cad_ev (nbook, titulo) VALUES ('000010', 'O NOME DA ROSA')",
            "INSERT INTO cflv (cliforn, nbook, desccf) VALUES ('C1', '000010', 5), ('C1', '000020', 10), ('C2', '000010', 7)",
        };
        for (const char* sql : rows) conn().execute(QString::fromUtf8(sql));
    }
    // Reads one stock row as its nine counters plus atualizar, joined by spaces, or "none" when
    // the row does not exist. A blank atualizar shows as a trailing space, as the failure test
    // expects.
    QString stock(const char* nbook, const char* filial) {
        db::Query q(conn(), "SELECT * FROM estoque WHERE nbook = :n AND filial = :f");
        q.bind(":n", nbook).bind(":f", filial).exec();
        if (!q.next()) return QStringLiteral("none");
        return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10")
            .arg(q.str("di"), q.str("disp"), q.str("reserva"), q.str("qtped"), q.str("exame"), q.str("consig"), q.str("dp"),
                 q.str("ev"), q.str("qtsep"), q.str("atualizar"));
    }
};

// Drives the screen end to end: look up both codes, refuse once, then confirm and check every
// table that holds the product code.
TEST_P(ProductMergeTest, ScreenMergesEveryReferenceAddsTheCountersAndDeletesTheOldRow) {
    references();
    TFrmLvDupl f(*ctx);
    // show() is needed first, because isVisible() is false for any widget whose window is not
    // shown; the button check would otherwise pass without testing the role.
    f.show();
    EXPECT_FALSE(f.BtnOrfaos->isVisible());   // only the support role sees the orphan list
    // Typing the code and pressing Return fills the title and price labels, with the price shown
    // using a comma as the decimal separator.
    type(f.Edit1, "000010");
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    EXPECT_EQ(f.LblTitulo1->text(), "O NOME DA ROSA");
    EXPECT_EQ(f.LblValor1->text(), "50,00");
    type(f.Edit2, "000020");
    QTest::keyClick(f.Edit2, Qt::Key_Return);
    EXPECT_EQ(f.LblTitulo2->text(), "NOME DA ROSA, O");
    // The answers list feeds the confirmation prompts in order; false answers the first OK with
    // "No".
    messages.answers = {false};
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movcli WHERE nbook = '000010'"), 2);   // "No" changes nothing

    messages.answers = {true};
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Operação efetuada com sucesso!");
    EXPECT_TRUE(f.Edit1->text().isEmpty());
    EXPECT_EQ(f.Edit2->text(), "000020");
    EXPECT_EQ(f.result(), 0);   // opened from the menu it stays open for the next pair

    // livros is in the list, so the screen also deletes the old product row, whereas a bare
    // JuntarLv keeps it (see NewCodeKeepsItsOwnMarketplaceAndFairRows).
    for (const char* t : {"movcli", "orc", "pedfor", "difped", "ctg", "estoque", "lv_mp", "st_mp", "cad_ev", "cflv", "livros"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE nbook = '000010'").arg(t)), 0) << t;
    // Both movcli lines of 000010 now belong to 000020, while order 3 keeps 000099.
    EXPECT_EQ(count("SELECT COUNT(*) FROM movcli WHERE nbook = '000020'"), 2);
    EXPECT_EQ(text("SELECT nbook FROM movcli WHERE nped = 3"), "000099");
    // The shared branch adds up; the other branch gets the old row's counters, its blank origin read as "D".
    EXPECT_EQ(stock("000020", "001"), "D 15 1 3 0 3 2 0 1 S");
    EXPECT_EQ(stock("000020", "002"), "D 7 0 0 1 0 0 0 0 S");
    // ctg at the shared branch is summed per column: 1+10, 2+20, 3+30, 4+40.
    EXPECT_EQ(text("SELECT lj || '/' || dep || '/' || lj2 || '/' || dep2 FROM ctg WHERE nbook = '000020' AND filial = '001'"),
              "11/22/33/44");
    // Only the old code had branch 002, so its row moves with lj 5.
    EXPECT_EQ(text("SELECT lj FROM ctg WHERE nbook = '000020' AND filial = '002'"), "5");
    // Marketplace and fair rows pass to the new code when it has none; its own customer discount wins.
    EXPECT_EQ(text("SELECT sinopse FROM lv_mp WHERE nbook = '000020'"), "Sinopse antiga");
    EXPECT_EQ(text("SELECT rawe FROM st_mp WHERE nbook = '000020'"), "3");
    EXPECT_EQ(text("SELECT titulo FROM cad_ev WHERE nbook = '000020'"), "O NOME DA ROSA");
    // C1 had discounts on both codes: the new code's 10 is kept and the old 5 is dropped. C2 (line
    // below) is moved with its 7.
    EXPECT_EQ(text("SELECT desccf FROM cflv WHERE nbook = '000020' AND cliforn = 'C1'").toDouble(), 10.0);
    EXPECT_EQ(text("SELECT desccf FROM cflv WHERE nbook = '000020' AND cliforn = 'C2'").toDouble(), 7.0);
    // The new title survives because the old row has no lock flags; cadlocal is set to S on the
    // surviving row.
    EXPECT_EQ(text("SELECT title || '|' || cadlocal FROM livros WHERE nbook = '000020'"), "NOME DA ROSA, O|S");
    // The merge is logged as op JuntarLv, with the old code in cliforn and the new code in nbook.
    EXPECT_EQ(text("SELECT cliforn || '>' || nbook FROM logus WHERE op = 'JuntarLv'"), "000010>000020");
}

// Calls the merge engine directly. When the new code already has marketplace and fair rows, the
// old code's rows are dropped rather than moved.
TEST_P(ProductMergeTest, NewCodeKeepsItsOwnMarketplaceAndFairRows) {
    conn().execute("INSERT INTO lv_mp (nbook, sinopse) VALUES ('000010', 'velha'), ('000020', 'nova')");
    conn().execute("INSERT INTO st_mp (nbook, filial, rawe) VALUES ('000010', '001', 3), ('000020', '001', 1)");
    conn().execute("INSERT INTO cad_ev (nbook, titulo) VALUES ('000010', 'velha'), ('000020', 'nova')");
    JuntarLv(*ctx, "000010", "000020");
    EXPECT_EQ(count("SELECT COUNT(*) FROM lv_mp"), 1);
    EXPECT_EQ(text("SELECT sinopse FROM lv_mp"), "nova");
    EXPECT_EQ(count("SELECT COUNT(*) FROM st_mp"), 1);
    EXPECT_EQ(text("SELECT titulo FROM cad_ev"), "nova");
    // Unlike the screen path, a bare JuntarLv leaves the old livros row in place.
    EXPECT_EQ(count("SELECT COUNT(*) FROM livros WHERE nbook = '000010'"), 1);   // JuntarLv alone keeps the old row
}

// Inventory snapshot rows are merged per branch. At branch 001: disp 2+10=12, exame 1+0=1, sdant
// 3+10=13, and the new title "Novo" stays. Branch 002 only had the old row, which moves with its
// title "Velho". In est_corte_csg, op 1 for C1 adds 1+2=3, and op 2 for F1 moves with its 3.
TEST_P(ProductMergeTest, InventoryResultsOfBothCodesAreAddedUnderOneKey) {
    conn().execute("INSERT INTO est_corte (filial, nbook, titulo, disp, exame, sdant, preco) VALUES "
                   "('001', '000010', 'Velho', 2, 1, 3, 5), ('002', '000010', 'Velho', 4, 0, 4, 5), ('001', '000020', 'Novo', 10, 0, 10, 6)");
    conn().execute("INSERT INTO est_corte_csg (filial, nbook, op, cliforn, qtde) VALUES "
                   "('001', '000010', '1', 'C1', 1), ('001', '000020', '1', 'C1', 2), ('001', '000010', '2', 'F1', 3)");
    JuntarLv(*ctx, "000010", "000020");
    EXPECT_EQ(text("SELECT titulo || ':' || disp || ':' || exame || ':' || sdant FROM est_corte WHERE filial = '001'"), "Novo:12:1:13");
    EXPECT_EQ(text("SELECT nbook || ':' || titulo || ':' || disp FROM est_corte WHERE filial = '002'"), "000020:Velho:4");
    EXPECT_EQ(count("SELECT COUNT(*) FROM est_corte"), 2);
    EXPECT_EQ(text("SELECT qtde FROM est_corte_csg WHERE nbook = '000020' AND op = '1' AND cliforn = 'C1'"), "3");
    EXPECT_EQ(text("SELECT qtde FROM est_corte_csg WHERE nbook = '000020' AND op = '2' AND cliforn = 'F1'"), "3");
    EXPECT_EQ(count("SELECT COUNT(*) FROM est_corte_csg WHERE nbook = '000010'"), 0);
}

// The old product's locks decide which row and which prices survive.
TEST_P(ProductMergeTest, OldRowLocksDecideWhatSurvives) {
    // One lock combination on the old row and what 000020 must hold afterwards.
    struct Case {
        bool flagDados, flagPr;
        const char* title;   // title left under 000020
        const char* prices;  // list/sellpr left under 000020
    };
    // Old prices are 30/27 and the new row keeps 50/50 unless a lock says otherwise. flagdados
    // alone carries both the old title and the old prices; flagpr alone carries only the prices.
    const Case cases[] = {
        {false, false, "NOVO", "50/50"},
        {true, false, "VELHO", "30/27"},
        {false, true, "NOVO", "30/27"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("dados %1 preço %2").arg(c.flagDados).arg(c.flagPr).toStdString());
        // Each case rebuilds both products from scratch, because the previous merge deleted 000010
        // and wrote a log row.
        conn().execute("DELETE FROM livros");
        conn().execute("DELETE FROM logus");
        addProduct("000020", "9788500000010", "NOVO", "000100");
        addProduct("000010", "9788500000010", "VELHO", "000100");
        conn().execute("UPDATE livros SET list = 30, sellpr = 27, flagdados = :d, flagpr = :p WHERE nbook = '000010'",
                       {{":d", c.flagDados ? 1 : 0}, {":p", c.flagPr ? 1 : 0}});
        // MergeDuplicateProduct deletes the old row, so exactly one livros row must remain.
        MergeDuplicateProduct(*ctx, "000010", "000020");
        EXPECT_EQ(count("SELECT COUNT(*) FROM livros"), 1);
        EXPECT_EQ(text("SELECT title FROM livros WHERE nbook = '000020'"), c.title);
        // The casts make the stored numbers compare as "30", not as a decimal rendering.
        EXPECT_EQ(text("SELECT CAST(list AS INTEGER) || '/' || CAST(sellpr AS INTEGER) FROM livros WHERE nbook = '000020'"), c.prices);
    }
}

// Covers the refusals (same code, unknown code) and then a mid-way failure, which must undo all
// earlier steps of the merge.
TEST_P(ProductMergeTest, RefusalsAndFailuresLeaveBothCodesAsTheyWere) {
    references();
    TFrmLvDupl f(*ctx);
    f.show();
    type(f.Edit1, "000010");
    QTest::keyClick(f.Edit1, Qt::Key_Return);
    // Edit2 gets the same code without Return; OK itself detects that both codes are the same.
    type(f.Edit2, "000010");
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Os produtos selecionados possuem o mesmo código");
    type(f.Edit2, "999999");
    QTest::keyClick(f.Edit2, Qt::Key_Return);
    EXPECT_EQ(messages.lastText(), "Código não encontrado!");
    // Clearing the messages makes lastText reflect only what this OK click shows.
    messages.clear();
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_NE(messages.lastText(), "Operação efetuada com sucesso!");   // a code not found is no merge
    EXPECT_EQ(count("SELECT COUNT(*) FROM movcli WHERE nbook = '000010'"), 2);

    // A step that fails half-way (the fair table is gone) undoes the steps before it.
    conn().execute("DROP TABLE cad_ev");
    type(f.Edit2, "000020");
    QTest::keyClick(f.Edit2, Qt::Key_Return);
    messages.answers = {true};
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(messages.shown.back().icon, core::MsgIcon::Critical);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movcli WHERE nbook = '000010'"), 2);
    // The blank atualizar (trailing space) proves the stock flags were not set either.
    EXPECT_EQ(stock("000010", "001"), "I 5 1 2 0 3 0 0 1 ");
    EXPECT_EQ(stock("000020", "001"), "D 10 0 1 0 0 2 0 0 ");
    EXPECT_EQ(count("SELECT COUNT(*) FROM livros"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM logus"), 0);
    // On failure Edit1 keeps the old code; on success it is cleared.
    EXPECT_EQ(f.Edit1->text(), "000010");
}

// The orphan list maps codes without a product row to their replacements and merges each one,
// without touching livros.
TEST_P(ProductMergeTest, SupportMergesTheOrphanList) {
    // A user named SUPORTE becomes the session user, which makes BtnOrfaos visible.
    conn().execute("INSERT INTO us (nome, sql_, admin) VALUES ('SUPORTE', 1, 1)");
    ctx->session().vUsuario = "SUPORTE";
    conn().execute("INSERT INTO movcli (nped, nbook, qtde) VALUES (1, 'ORF001', 2), (2, 'ORF002', 1), (3, 'ORF003', 1)");
    // ORF002 has no target, so it is skipped: two merges (LblQtde "2") and two log rows.
    conn().execute("INSERT INTO orfaos (nbook, novo) VALUES ('ORF001', '000020'), ('ORF002', NULL), ('ORF003', '000010')");
    TFrmLvDupl f(*ctx);
    f.show();
    ASSERT_TRUE(f.BtnOrfaos->isVisible());
    QTest::mouseClick(f.BtnOrfaos, Qt::LeftButton);
    EXPECT_EQ(f.LblQtde->text(), "2");
    EXPECT_EQ(text("SELECT nbook FROM movcli WHERE nped = 1"), "000020");
    EXPECT_EQ(text("SELECT nbook FROM movcli WHERE nped = 2"), "ORF002");
    EXPECT_EQ(text("SELECT nbook FROM movcli WHERE nped = 3"), "000010");
    EXPECT_EQ(count("SELECT COUNT(*) FROM livros"), 2);   // the product rows are not touched
    EXPECT_EQ(count("SELECT COUNT(*) FROM logus WHERE op = 'JuntarLv'"), 2);
}

// Registers the parameterised TEST_P cases of this fixture.
ZC_DB_TEST_SUITE(ProductMergeTest);
