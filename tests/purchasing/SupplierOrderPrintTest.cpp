// Which layout a supplier order prints on: the company's "V" asks for the one with prices, anything
// else (empty included) for quantities only.
#include "PurchasingFixture.h"

#include "orders/CounterSave.h"

using namespace zc;

namespace {

class SupplierOrderPrintTest : public zc::test::PurchasingTest {};

TEST_P(SupplierOrderPrintTest, PricedLayoutOnlyWhenTheCompanyAsksForIt) {
    logInSales();
    const std::pair<const char*, bool> cases[] = {{"V", true}, {"Q", false}, {"", false}};
    for (const auto& [pedff, priced] : cases) {
        SCOPED_TRACE(pedff);
        conn().execute("UPDATE empresa SET pedff = :p WHERE filial = '001'", {{":p", QString::fromLatin1(pedff)}});
        EXPECT_EQ(orders::ReadCounterSaveSettings(main->context()).pricedSupplierOrders(), priced);
    }
}

ZC_DB_TEST_SUITE(SupplierOrderPrintTest);

}  // namespace
