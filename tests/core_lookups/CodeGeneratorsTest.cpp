/*
 * Tests the generators of product codes, customer and party codes, and internal 979 barcodes over
 * the lookup fixture's database, plus a two-thread run. A code that has been handed out is
 * remembered in codreserva even before its row is written, so it is not handed out again. Some
 * steps delete codreserva to show the next code as derived from the written rows alone. newContext
 * gives each simulated workstation its own connection and session, including its branch.
 */
#include "LookupFixture.h"
#include "core/CodeGenerators.h"
#include "core/Interaction.h"
#include "platform/db/Transaction.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

using namespace zc;
using namespace zc::core;

TEST(CodeOrigin, ThirdCharacter) {
    // A digit in the third position gives one origin; a letter there, or a code shorter than three
    // characters, gives "Livraria".
    EXPECT_EQ(ProductCodeOrigin("012345"), "Orvandel");
    EXPECT_EQ(ProductCodeOrigin("01A345"), "Livraria");
    EXPECT_EQ(ProductCodeOrigin("01"), "Livraria");
}

class CodeGeneratorsTest : public test::LookupTest {
protected:
    void addBook(const QString& nbook, const QString& isbn = {}) {
        // An empty ISBN is stored as NULL rather than an empty text.
        db().execute("INSERT INTO livros (nbook, isbn1) VALUES (:n, :i)", {{":n", nbook}, {":i", isbn.isEmpty() ? QVariant() : QVariant(isbn)}});
    }
    void addCustomer(const QString& code, const QString& type = QStringLiteral("C")) {
        db().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES (:c, :t, 'X')", {{":c", code}, {":t", type}});
    }
};

TEST_P(CodeGeneratorsTest, ProductCodes) {
    EXPECT_EQ(NewProductCode(*ctx), "000001");
    EXPECT_EQ(NewProductCode(*ctx), "000002");   // the first is reserved although not written
    addBook("012345");
    addBook("01A999");                            // a hand-made code with letters is passed over
    // 012345 is the highest all-digit code, so the next is 012346. 01A999 is ignored because it
    // contains a letter.
    EXPECT_EQ(NewProductCode(*ctx), "012346");
    db().execute("DELETE FROM codreserva");
    addBook("099999");
    EXPECT_EQ(NewProductCode(*ctx), "100001");
}

TEST_P(CodeGeneratorsTest, CustomerAndPartyCodesPerBranch) {
    EXPECT_EQ(NewCustomerCode(*ctx), "100001");
    auto branch12 = newContext("TESTE", "12");
    // The branch number leads the code and a five-digit sequence follows: branch 01 gives 100001,
    // and branch 12 gives 1200001.
    EXPECT_EQ(NewCustomerCode(*branch12), "1200001");
    addCustomer("1200457");
    EXPECT_EQ(NewCustomerCode(*branch12), "1200458");
    // Branch 1's range runs into branch 2's codes: the reserve range.
    addCustomer("199999");
    addCustomer("200000");
    // With 200000 taken, branch 1's range is full, so its codes continue from 9900001 and then
    // 9900002.
    EXPECT_EQ(NewCustomerCode(*ctx), "9900001");
    EXPECT_EQ(NewCustomerCode(*ctx), "9900002");

    EXPECT_EQ(NewPartyCode(*ctx, "F"), "100001");
    addCustomer("100001", "F");
    addCustomer("100002", "F");
    // Party codes follow their own type; the type F codes 100001 and 100002 lead to 100003.
    EXPECT_EQ(NewPartyCode(*ctx, "F"), "100003");
    addCustomer("199999", "X");
    addCustomer("899999", "X");
    // The highest type X code is 899999, so the next is 900000.
    EXPECT_EQ(NewPartyCode(*ctx, "X"), "900000");
    auto bad = newContext("TESTE", "A1");
    // A branch that is not a number raises std::invalid_argument.
    EXPECT_THROW(NewCustomerCode(*bad), std::invalid_argument);
}

TEST_P(CodeGeneratorsTest, InternalBarcodes) {
    // The base row supplies the 0058 group that follows 979. The five-digit sequence comes next,
    // and the final digit is the EAN-13 check digit: 979 0058 00001 gives 5.
    db().execute("INSERT INTO base (codigo) VALUES ('58')");
    ScriptedInteraction no(false);
    // When the question is answered No, no code is returned and no reservation is made.
    EXPECT_EQ(NewIsbn979(*ctx, no), "");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM codreserva").toInt(), 0);
    ScriptedInteraction yes(true);
    EXPECT_EQ(NewIsbn979(*ctx, yes), "9790058000015");
    db().execute("DELETE FROM codreserva");
    addBook("000001", "9790058000121");   // sequence 00012
    // The written barcode holds sequence 00012, so the next is 00013, and its EAN-13 check digit
    // is 8.
    EXPECT_EQ(NewIsbn979(*ctx, yes), "9790058000138");
}

// Two workstations take codes at the same time: one writes each product in the same transaction, the
// other only takes codes (and writes its rows later); no code is handed out twice.
TEST_P(CodeGeneratorsTest, TwoWorkstationsNeverGetTheSameCode) {
    constexpr int kEach = 20;
    std::vector<QString> products[2], customers[2];
    std::atomic<int> failures{0};
    // Worker 0 inserts each product in the same transaction that reserved its code. Worker 1 only
    // reserves codes. Both workers also take customer codes.
    auto work = [&](int w) {
        try {
            auto c = newContext(QStringLiteral("WS%1").arg(w));
            for (int i = 0; i < kEach; ++i) {
                if (w == 0) {
                    db::Transaction tx(c->db());
                    const QString code = NewProductCode(*c);
                    c->db().execute("INSERT INTO livros (nbook) VALUES (:n)", {{":n", code}});
                    tx.commit();
                    products[w].push_back(code);
                } else {
                    products[w].push_back(NewProductCode(*c));
                }
                customers[w].push_back(NewCustomerCode(*c));
            }
        } catch (const std::exception& e) {
            // Failures inside a thread are recorded with ADD_FAILURE and counted, so the main
            // thread can stop before comparing the lists.
            ADD_FAILURE() << e.what();
            ++failures;
        }
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    ASSERT_EQ(failures, 0);
    for (auto* lists : {products, customers}) {
        std::set<QString> all(lists[0].begin(), lists[0].end());
        all.insert(lists[1].begin(), lists[1].end());
        // Each set must hold 40 distinct codes; any duplicate would make it smaller.
        EXPECT_EQ(all.size(), size_t(2 * kEach));
    }
    // Worker 1's codes are written only now, after both threads finished.
    for (const QString& code : products[1]) db().execute("INSERT INTO livros (nbook) VALUES (:n)", {{":n", code}});
}

ZC_DB_TEST_SUITE(CodeGeneratorsTest);
