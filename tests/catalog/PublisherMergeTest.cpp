// "Editora/Fornecedor Duplicado" as a user drives it: the origin rules of the maker's publishers, the
// merge that moves every reference and completes the surviving row, and the database afterwards.
#include "CatalogFixture.h"
#include "catalog/PublisherMerge.h"
#include "catalog/forms/FrmEdDupl.h"
#include "platform/db/Query.h"

#include <QLabel>
#include <QPushButton>

using namespace zc;
using namespace zc::catalog;

// Codes 001234 and 005678 play the maker's publishers and the 800 codes local ones, as the refusal
// messages in the test below show.
class PublisherMergeTest : public CatalogDbTest {
protected:
    void SetUp() override {
        CatalogDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        addSupplier("001234", "EDITORA DO CATALOGO");
        addSupplier("005678", "OUTRA DO CATALOGO");
        addSupplier("800123", "EDITORA LOCAL");
        addSupplier("800456", "EDITORA LOCAL REPETIDA");
    }
    // Fills both codes and clicks OK with a single confirmation answer; answer false replies "No".
    void merge(TFrmEdDupl& f, const char* oldCode, const char* newCode, bool answer = true) {
        type(f.Edit1, oldCode);
        type(f.Edit2, newCode);
        messages.answers = {answer};
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    }
};

// Each case must be refused with its message: an empty field, the same code, a maker's code into a
// local one, a maker's code still owning product 000010, and an unknown old code.
TEST_P(PublisherMergeTest, OriginRulesProtectTheMakersPublishers) {
    addProduct("000010", "9788500000010", "LIVRO", "001234");
    TFrmEdDupl f(*ctx);
    f.show();
    struct Case {
        const char *oldCode, *newCode, *message;
    };
    const Case cases[] = {
        {"", "800123", "Preencha os dois campos para continuar."},
        {"800123", "800123", "Os fornecedores selecionados possuem o mesmo código"},
        {"001234", "800123", "Fornecedores criados pela Orvandel não podem ser juntados com fornecedores cadastrados localmente"},
        {"001234", "005678",
         "Fornecedores criados pela Orvandel só podem ser juntados se o que for excluído não possuir produtos cadastrados"},
        {"800999", "800123", "Fornecedor não encontrado: 800999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oldCode);
        merge(f, c.oldCode, c.newCode);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8(c.message));
    }
    // After all the refusals, the four suppliers and the product's publisher are untouched.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE tipo = 'F'"), 4);
    EXPECT_EQ(text("SELECT publisher FROM livros"), "001234");

    // A maker's publisher without products may go into another of the maker's.
    conn().execute("UPDATE livros SET publisher = '005678'");
    merge(f, "001234", "005678");
    EXPECT_EQ(messages.lastText(), "Operação efetuada com sucesso!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE codigo = '001234'"), 0);
}

TEST_P(PublisherMergeTest, MergeMovesEveryReferenceAndCompletesTheSurvivingRow) {
    // The fifth argument ends in supplier, as the publisher || supplier checks show; each product
    // references 800123 in one of the two columns.
    addProduct("000010", "9788500000010", "LIVRO UM", "800123", "001234");
    addProduct("000020", "9788500000020", "LIVRO DOIS", "001234", "800123");
    // Controls for partial moves: ctrped op P moves but op R stays; ctr type F moves but type C
    // stays; contatos type F moves but type C stays; edit_mp is deleted rather than moved.
    const char* rows[] = {
        "UPDATE cliforn SET email = 'local@editora.com.br', ddd = '1,25', cidade = 'NITEROI' WHERE codigo = '800123'",
        "UPDATE cliforn SET email = NULL, ddd = NULL, cidade = 'SAO PAULO' WHERE codigo = '001234'",
        "INSERT INTO ctrped (nped, op, cliforn) VALUES (10, 'P', '800123'), (11, 'R', '800123')",
        "INSERT INTO ctr (nped, op, tipo, cliforn) VALUES (1, 'E', 'F', '800123'), (2, '2', 'C', '800123')",
        "INSERT INTO movfin (tipo, cliforn, nped) VALUES ('F', '800123', 1)",
        "INSERT INTO nfiscal (nped, nf, serie, tipocf, cliforn) VALUES (1, 5, '1', 'FF', '800123')",
        "INSERT INTO entrega (tipo, codigo, ende) VALUES ('F', '800123', 'RUA A')",
        "INSERT INTO contatos (tipo, codigo, nome) VALUES ('F', '800123', 'JOANA'), ('C', '800123', 'CLIENTE')",
        "INSERT INTO credff (nreg, cliforn) VALUES (1, '800123')",
        "INSERT INTO lv_mp (nbook, publisher) VALUES ('000010', '800123')",
        "INSERT INTO edit_mp (codigo, filial, rawe) VALUES ('800123', '001', 1)",
    };
    for (const char* sql : rows) conn().execute(QString::fromUtf8(sql));

    TFrmEdDupl f(*ctx);
    f.show();
    type(f.Edit1, "800123");
    // Typing alone, with no Return, fills the publisher label.
    EXPECT_EQ(f.LblEditora->text(), "EDITORA LOCAL");
    merge(f, "800123", "001234", false);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE codigo = '800123'"), 1);   // "No" changes nothing

    merge(f, "800123", "001234");
    EXPECT_EQ(messages.lastText(), "Operação efetuada com sucesso!");
    // On success the old field is cleared and the new code stays, ready for the next merge.
    EXPECT_TRUE(f.Edit1->text().isEmpty());
    EXPECT_EQ(f.Edit2->text(), "001234");
    EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE codigo = '800123'"), 0);
    EXPECT_EQ(text("SELECT cliforn FROM ctrped WHERE nped = 10"), "001234");
    EXPECT_EQ(text("SELECT cliforn FROM ctrped WHERE nped = 11"), "800123");   // not a supplier order
    EXPECT_EQ(text("SELECT cliforn FROM ctr WHERE nped = 1"), "001234");
    EXPECT_EQ(text("SELECT cliforn FROM ctr WHERE nped = 2"), "800123");
    for (const char* sql : {"SELECT COUNT(*) FROM movfin WHERE cliforn = '001234'", "SELECT COUNT(*) FROM nfiscal WHERE cliforn = '001234'",
                            "SELECT COUNT(*) FROM entrega WHERE codigo = '001234'", "SELECT COUNT(*) FROM contatos WHERE codigo = '001234'",
                            "SELECT COUNT(*) FROM credff WHERE cliforn = '001234'", "SELECT COUNT(*) FROM lv_mp WHERE publisher = '001234'"})
        EXPECT_EQ(count(QString::fromLatin1(sql)), 1) << sql;
    EXPECT_EQ(text("SELECT codigo FROM contatos WHERE nome = 'CLIENTE'"), "800123");
    EXPECT_EQ(count("SELECT COUNT(*) FROM edit_mp"), 0);
    EXPECT_EQ(text("SELECT publisher || supplier || cadlocal FROM livros WHERE nbook = '000010'"), "001234001234S");
    EXPECT_EQ(text("SELECT publisher || supplier || cadlocal FROM livros WHERE nbook = '000020'"), "001234001234S");
    // Two stock rows at branch 001 end flagged atualizar = 'S'.
    EXPECT_EQ(count("SELECT COUNT(*) FROM estoque WHERE filial = '001' AND atualizar = 'S'"), 2);
    // Only what the surviving row lacked is taken over.
    EXPECT_EQ(text("SELECT email || '|' || ddd || '|' || cidade FROM cliforn WHERE codigo = '001234'"), "local@editora.com.br|1,25|SAO PAULO");
    EXPECT_EQ(text("SELECT cliforn || '>' || nbook FROM logus WHERE op = 'JuntarEd'"), "800123>001234");
}

ZC_DB_TEST_SUITE(PublisherMergeTest);
