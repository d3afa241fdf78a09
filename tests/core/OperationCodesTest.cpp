/*
 * Checks the operation-code table. It covers the display and history names built from code,
 * cancellation flag, payment form, status and observation, the party kinds and the operations a
 * return refers to. It then checks that each code has its row in tpop. The table tests derive from
 * DbTest, so ZC_DB_TEST_SUITE runs them on SQLite and on PostgreSQL, each against a new database.
 */
#include "common/DbFixture.h"
#include "core/OperationCodes.h"

#include <gtest/gtest.h>

using namespace zc;
using namespace zc::core;

namespace {
QString u8(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TEST(OperationCodesTest, DisplayNames) {
    struct Case { const char* code; const char* bx; const char* fpg; int status; const char* obs; const char* want; };
    // Columns: code, bx, payment form, status, observation, expected name. Codes are
    // case-sensitive, unknown ones such as l or 22 give an empty name, and status 9 wins over the
    // cancellation flag. For code 6, 5B and 5z give Vale while 5A, 57 and 5 give Compra.
    const Case cases[] = {
        {"2", "", "", 0, "", "Venda"},
        {"2", "0", "", 0, "", "VendaCanc"},
        {"2", "S", "", 0, "", "Venda"},
        {"2", "0", "", 9, "", "NÃO AUT"},
        {"6", "", "", 0, "5B", "Vale"},
        {"6", "", "", 0, "5z", "Vale"},
        {"6", "", "", 0, "5A", "Compra"},
        {"6", "", "", 0, "57", "Compra"},
        {"6", "", "", 0, "5", "Compra"},
        {"6", "", "BR", 0, "5B", "Compra"},
        {"6", "", " ", 0, "5B", "Compra"},  // only an empty payment form counts
        {"6", "0", "", 0, "5B", "ValeCanc"},
        {"O", "", "", 0, "", ""},
        {"O", "0", "", 0, "", "Canc"},
        {"0", "", "", 0, "", "Cancelamento"},
        {"l", "", "", 0, "", ""},
        {"L", "", "", 0, "", "Venda Exame"},
        {"9", "", "", 0, "", "TrfSaída"},
        {"K", "", "", 0, "", "Doação"},
        {"H", "", "", 0, "", "Ajuste"},
        {"T", "", "", 0, "", "DevSimbExa"},
        {"22", "", "", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << "/" << c.bx << "/" << c.fpg << "/" << c.status << "/" << c.obs);
        EXPECT_EQ(OperationName(u8(c.code), u8(c.bx), u8(c.fpg), c.status, u8(c.obs)), u8(c.want));
    }
}

TEST(OperationCodesTest, HistoryNames) {
    struct Case { const char* code; const char* earlier; const char* fpg; const char* obs; const char* want; };
    // The second column is the earlier operation. A known one adds its suffix, so E gives Cgr, R
    // gives Res and O gives Orc, while codes 0, O and X have no history name.
    const Case cases[] = {
        {"1", "", "", "", "Exame"}, {"1", " ", "", "", "Exame"}, {"1", "0", "", "", "Exame"},
        {"1", "E", "", "", "ExameCgr"}, {"1", "R", "", "", "ExameRes"}, {"1", "O", "", "", "ExameOrc"},
        {"2", "", "", "", "Venda"}, {"2", "0", "", "", "Venda"}, {"2", "1", "", "", "VdaExame"},
        {"2", "E", "", "", "VendaCgr"}, {"2", "R", "", "", "VendaRes"}, {"2", "O", "", "", "VendaOrc"},
        {"L", "", "", "", "VdaExame"}, {"N", "O", "", "", "VdaCred"},
        {"H", "E", "", "", "AjusteCgr"}, {"H", "", "", "", "Ajuste"}, {"G", "E", "", "", "Ajuste"},
        {"3", "1", "", "", "DevExame"}, {"4", "", "", "", "DevVenda"}, {"5", "", "", "", "Consig"},
        {"6", "", "", "5B", "Vale"}, {"6", "", " ", "5B", "Vale"}, {"6", "P", "", "5A", "Compra"},
        {"6", "0", "BR", "5B", "Compra"}, {"6", "6", "", "5C", "Vale"}, {"6", "5", "", "5B", "CompraCsg"},
        {"M", "", "", "", "CompraCsg"}, {"T", "", "", "", "DevSimbExame"}, {"I", "", "", "", "VendaEF"},
        {"J", "I", "", "", "RemEF"}, {"U", "", "", "", "NFCompl"}, {"9", "", "", "", "TrfSaída"},
        {"0", "2", "", "", ""}, {"O", "", "", "", ""}, {"X", "", "", "", ""},
        // An earlier operation without a name of its own keeps the plain name, not an empty line.
        {"2", "P", "", "", "Venda"}, {"1", "X", "", "", "Exame"}, {"6", "X", "", "5B", "Vale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << "/" << c.earlier << "/" << c.fpg << "/" << c.obs);
        EXPECT_EQ(HistoryOperationName(u8(c.code), u8(c.earlier), u8(c.fpg), u8(c.obs)), u8(c.want));
    }
}

TEST(OperationCodesTest, PartyKindsAndReferencedOperations) {
    struct Kind { const char* in; const char* table; const char* type; };
    const Kind kinds[] = {
        {"CL", "movcli", "C"}, {"C", "movcli", "X"}, {"FF", "movfor", "F"}, {"F", "movfor", "X"},
        {"FI", "movfil", "X"}, {"X", "movfil", "X"}, {"", "movfil", "X"}, {"cl", "movfil", "X"},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.in);
        EXPECT_EQ(ItemTableOfPartyType(u8(k.in)), u8(k.table));
        EXPECT_EQ(PartyTypeOfKind(u8(k.in)), u8(k.type));
    }
    // The single codes whose operations refer to an earlier invoice; the loop checks each table
    // entry against this set.
    const QString refersTo = QStringLiteral("03478FJLMQST");
    for (const OperationInfo& op : Operations()) {
        SCOPED_TRACE(op.code.toString().toStdString());
        EXPECT_EQ(OpRefersToEarlierInvoice(op.code), refersTo.contains(op.code));
        EXPECT_EQ(ReferencedOpOfReturn(op.code), op.referencedOp.toString());
        // A return refers to an earlier note exactly when it names the operation of that note, except
        // the cancellation, which refers to a note but to no operation.
        if (op.code != u"0") {
            EXPECT_EQ(OpRefersToEarlierInvoice(op.code), !op.referencedOp.isEmpty());
        }
    }
    struct Ref { const char* code; const char* want; };
    const Ref refs[] = {{"3", "1"}, {"L", "1"}, {"T", "1"}, {"4", "2"}, {"S", "2"}, {"7", "5"}, {"M", "5"},
                        {"Q", "5"}, {"8", "6"}, {"F", "E"}, {"J", "I"}, {"0", ""}, {"2", ""}, {"", ""}};
    for (const Ref& r : refs) EXPECT_EQ(ReferencedOpOfReturn(u8(r.code)), u8(r.want)) << r.code;
    // Only a single listed code counts: the whole set, two codes, lower-case t and code 2 are all
    // refused.
    for (const char* c : {"", "34", "03478FJLMQST", "t", "2"}) EXPECT_FALSE(OpRefersToEarlierInvoice(u8(c))) << c;
    EXPECT_EQ(FindOperation(u"E")->partyKind, u"CL");
    EXPECT_EQ(FindOperation(u"A")->direction, u"E");
    EXPECT_EQ(FindOperation(u"B")->partyKind, u"");
    // Must match the count of tpop rows checked in EveryCodeHasItsRowInTpop.
    EXPECT_EQ(Operations().size(), 27u);
}

class OperationTableTest : public test::DbTest {};

TEST_P(OperationTableTest, EveryCodeHasItsRowInTpop) {
    for (const OperationInfo& op : Operations()) {
        SCOPED_TRACE(op.code.toString().toStdString());
        // Every operation needs a tpop name, and where it has a direction the es column must hold
        // it.
        EXPECT_FALSE(OperationTypeName(conn(), op.code.toString()).isEmpty());
        const QString es = conn().scalar("SELECT es FROM tpop WHERE codigo = :c", {{":c", op.code.toString()}}).toString();
        if (!op.direction.isEmpty()) {
            EXPECT_EQ(es, op.direction.toString());
        }
    }
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tpop").toInt(), 27);
    EXPECT_EQ(OperationTypeName(conn(), "2"), "VENDA DE MERCADORIA");
    EXPECT_EQ(OperationTypeName(conn(), "K"), u8("DOAÇÃO"));
    EXPECT_EQ(OperationTypeName(conn(), "O"), "");
    // The lookup is exact and case-sensitive: l finds no row even though L has one.
    EXPECT_EQ(OperationTypeName(conn(), "l"), "");   // exact match
    EXPECT_EQ(conn().scalar("SELECT estado FROM tpop WHERE codigo = '2'").toString(), "5102");
}

TEST_P(OperationTableTest, PurchaseNameFollowsTheSystemRow) {
    // A new database has no system row, so the observation is empty and code 6 reads as Compra.
    EXPECT_EQ(ReadBaseObs(conn()), "");
    EXPECT_EQ(OperationName(u"6", u"", u"", 0, ReadBaseObs(conn())), "Compra");
    // With base row 58 holding 5BSM, the same code reads as Vale in both name routines.
    conn().execute("INSERT INTO base (codigo, obs) VALUES ('58', :obs)", {{":obs", "5BSM"}});
    EXPECT_EQ(OperationName(u"6", u"", u"", 0, ReadBaseObs(conn())), "Vale");
    EXPECT_EQ(HistoryOperationName(u"6", u"", u"", ReadBaseObs(conn())), "Vale");
}

ZC_DB_TEST_SUITE(OperationTableTest);
