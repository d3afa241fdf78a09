/*
 * Tests the lookup fields and their search dialog against the fixture's t_cliforn rows. Short
 * numeric codes are padded to six characters, and other text is upper-cased and kept when no party
 * matches. The party kind and an optional bound filter limit what counts as valid. The search
 * matches part of a name or the start of a code, and the table name must not carry extra SQL.
 */
#include "FormsFixture.h"
#include "core/widgets/LookupSearchDialog.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/QueryGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace zc;
using namespace zc::core;

class LookupFieldTest : public FormsDbTest {
protected:
    // The parties are created only after the base setup has built ctx.
    void SetUp() override {
        FormsDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        createParties();
    }
    // Types into the code box and presses Enter, as a user would.
    static void type(LookupField& f, const char* text) {
        f.codeEdit()->clear();
        QTest::keyClicks(f.codeEdit(), text);
        QTest::keyClick(f.codeEdit(), Qt::Key_Return);
    }
};

// A padded "2" finds D'ÁVILA LIVROS and emits changed once. 000010 exists only as kind X, so it is
// not a customer. "99x" is kept as "99X" and is neither valid nor acceptable. An empty field is
// acceptable only until setRequired(true).
TEST_P(LookupFieldTest, TypedCodeShowsTheNameAndABadCodeIsKept) {
    PartyLookup field(ctx->db(), "C", nullptr, "t_cliforn");
    field.show();
    QSignalSpy changed(&field, &LookupField::changed);
    QSignalSpy valid(&field, &LookupField::valid);

    type(field, "2");  // digits are padded to the six-character code
    EXPECT_EQ(field.code(), "000002");
    EXPECT_TRUE(field.isValid());
    EXPECT_EQ(field.name(), QString::fromUtf8("D'ÁVILA LIVROS"));
    EXPECT_EQ(field.nameLabel()->text(), QString::fromUtf8("D'ÁVILA LIVROS"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "000002");
    ASSERT_GE(valid.count(), 1);
    EXPECT_TRUE(valid.last().at(0).toBool());

    // A code that exists for another kind of party is not a customer.
    field.setCode("000010");
    EXPECT_FALSE(field.isValid());
    EXPECT_EQ(field.nameLabel()->text(), QString::fromUtf8("Código não encontrado"));
    EXPECT_FALSE(valid.last().at(0).toBool());

    type(field, "99x");
    EXPECT_EQ(field.code(), "99X") << "kept as typed (upper case)";
    EXPECT_EQ(field.codeEdit()->text(), "99X");
    EXPECT_FALSE(field.isValid());
    EXPECT_FALSE(field.isAcceptable());

    field.clear();
    EXPECT_TRUE(field.isAcceptable()) << "empty is allowed unless required";
    field.setRequired(true);
    EXPECT_FALSE(field.isAcceptable());
}

// A branch is a t_cliforn row of kind X, found from the short code "10". The same code 000002
// names the supplier under kind F. The bound filter rejects customer 000001, whose tipo_cli is N.
TEST_P(LookupFieldTest, KindsAndBoundFilter) {
    BranchLookup branch(ctx->db(), nullptr, "t_cliforn");
    branch.setCode("10");
    EXPECT_TRUE(branch.isValid());
    EXPECT_EQ(branch.name(), "FILIAL CENTRO");

    PartyLookup supplier(ctx->db(), "F", nullptr, "t_cliforn");
    supplier.setCode("000002");
    EXPECT_EQ(supplier.name(), "EDITORA BETA");

    // Schools only: the filter is a bound condition given by the caller's code.
    PartyLookup school(ctx->db(), "C", nullptr, "t_cliforn");
    school.setFilter("tipo_cli = :tipo_cli", {{":tipo_cli", "I"}});
    school.setCode("000001");
    EXPECT_FALSE(school.isValid());
    school.setCode("000003");
    EXPECT_TRUE(school.isValid());
}

// All 4 kind C rows are listed. The apostrophe search matches one name, "00000" matches every code
// by its start, and "gama" matches regardless of case. Choosing row 0 of the narrowed grid accepts
// the dialog with 000004.
TEST_P(LookupFieldTest, SearchDialogFindsByPartOfTheName) {
    PartyLookup field(ctx->db(), "C", nullptr, "t_cliforn");
    LookupSearchDialog dlg(ctx->db(), field);
    EXPECT_EQ(dlg.grid()->rows().rowCount(), 4) << "customers only";
    dlg.setSearchText("'ÁVILA");
    ASSERT_EQ(dlg.grid()->rows().rowCount(), 1);
    dlg.setSearchText("00000");  // the start of a code
    EXPECT_EQ(dlg.grid()->rows().rowCount(), 4);
    dlg.setSearchText("gama");
    ASSERT_EQ(dlg.grid()->rows().rowCount(), 1);
    dlg.choose(0);
    EXPECT_EQ(dlg.chosenCode(), "000004");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

// A table name that carries a further statement is refused by the constructor.
TEST_P(LookupFieldTest, IdentifiersComeFromCodeOnly) {
    EXPECT_THROW(PartyLookup(ctx->db(), "C", nullptr, "t_cliforn; DROP TABLE t_cliforn"), std::invalid_argument);
}

ZC_DB_TEST_SUITE(LookupFieldTest);
