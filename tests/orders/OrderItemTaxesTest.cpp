/*
 * Checks OrderItemTaxes, which fills a line's CST, CFOP and tax amounts from tax tables and a sale
 * or purchase context and returns a status code. Most checks run through a table of worked cases:
 * each starts from the sample tables, a one-unit line of type L worth 100 and an in-state sale,
 * lets the case alter any of the three, then computes and compares the status and only the fields
 * the case names. Further tests cover the rate, MVA, free-trade-zone nature and CFOP lookups, the
 * copy of tax columns into movement parameters, and the exact decimal helpers.
 */
#include "OrderTestSupport.h"
#include "orders/OrderItemTaxes.h"

#include <gtest/gtest.h>
#include <functional>

using namespace zc;
using namespace zc::orders;
using test::M;
using test::tipo;

namespace {

// A sale (direction S, operation 2) by a taxpayer legal entity for commercial use, with the party
// in the destination state; cases that assign sale() again start over from these values.
ItemTaxContext sale(const char* destUF = "RJ", const char* tpnf = "NE") {
    ItemTaxContext c;
    c.direction = "S";
    c.op = "2";
    c.taxpayer = true;
    c.use = "Comercial";
    c.origin = "Direta";
    c.personKind = "J";
    c.serie = "1";
    c.tpnf = tpnf;
    c.destUF = destUF;
    c.party = {"000100", destUF, "RIO DE JANEIRO", "99888777000166"};
    return c;
}

// The unit price is the value spread over the quantity, e.g. 160 over 2 gives 80, while VALOR
// keeps the given total.
AuxPed taxLine(const char* tpprod, int qtde, const char* lista, const char* valor) {
    AuxPed l;
    l.NBOOK = "000001";
    l.TPPROD = tpprod;
    l.QTDE = qtde;
    l.PRLISTA = M(lista);
    l.PRUNIT = ScaledBy(M(valor), 1, qtde);
    l.VALOR = M(valor);
    return l;
}

// Expected values; a null pointer leaves the field unchecked.
struct Expect {
    // A case that sets no code expects success.
    const char* code = "OK";
    const char* cst = nullptr;
    const char* cfop = nullptr;
    const char* baseicms = nullptr;
    const char* aliqicms = nullptr;
    const char* vicms = nullptr;
    const char* baseicmsst = nullptr;
    const char* vst = nullptr;
    const char* vipi = nullptr;
    const char* pis = nullptr;
    const char* vpis = nullptr;
    const char* vcofins = nullptr;
};

struct Case {
    const char* name;
    // Receives all three inputs by reference, so a case may change the tables, replace the line or
    // replace the context.
    std::function<void(TaxTables&, AuxPed&, ItemTaxContext&)> setup;
    Expect e;
};

void check(const Case& c) {
    SCOPED_TRACE(c.name);
    TaxTables t = test::sampleTables();
    AuxPed l = taxLine("L", 1, "100", "100");
    ItemTaxContext ctx = sale();
    // The setup runs before OrderItemTaxes is built over the tables, so table changes made by a
    // case are in effect for the computation.
    c.setup(t, l, ctx);
    OrderItemTaxes taxes(t);
    EXPECT_EQ(taxes.ComputeItemTaxes(l, ctx), c.e.code);
    // Compares a money field only when the case gives a value, and names the field on failure.
    auto money = [&](const char* expected, Money actual, const char* field) {
        if (expected) EXPECT_EQ(actual, M(expected)) << field;
    };
    if (c.e.cst) EXPECT_EQ(l.CST, c.e.cst);
    if (c.e.cfop) EXPECT_EQ(l.CFOP, c.e.cfop);
    money(c.e.baseicms, l.BASEICMS, "BASEICMS");
    money(c.e.aliqicms, l.ALIQICMS, "ALIQICMS");
    money(c.e.vicms, l.VICMS, "VICMS");
    money(c.e.baseicmsst, l.BASEICMSST, "BASEICMSST");
    money(c.e.vst, l.VST, "VST");
    money(c.e.vipi, l.VIPI, "VIPI");
    money(c.e.pis, l.PIS, "PIS");
    money(c.e.vpis, l.VPIS, "VPIS");
    money(c.e.vcofins, l.VCOFINS, "VCOFINS");
}

// A product type from tipo with its ICMS rate set.
TipoProdutoRow taxed(const char* code, const char* cst, int origem, const char* icms) {
    TipoProdutoRow t = tipo(code, cst, origem);
    t.ICMS = M(icms);
    return t;
}

TEST(OrderItemTaxes, WorkedExamples) {
    const Case cases[] = {
        {"book sale within the state: CFOP of the operation, no ICMS, PIS and COFINS on the full value",
         [](TaxTables&, AuxPed&, ItemTaxContext&) {},
         {.code = "OK", .cst = "41", .cfop = "5102", .baseicms = "0", .vicms = "0", .vst = "0", .vipi = "0",
          .pis = "0.65", .vpis = "0.65", .vcofins = "3"}},
        {"ICMS on the list value before discount",
         [](TaxTables& t, AuxPed& l, ItemTaxContext&) {
             // The base is list price × quantity, 100 × 2 = 200, not the discounted 160; 18% of
             // 200 is 36.
             t.addTipoProduto(taxed("T18", "00", 0, "18"));
             l = taxLine("T18", 2, "100", "160");
         },
         {.cst = "00", .baseicms = "200", .aliqicms = "18", .vicms = "36"}},
        {"ICMS on the line value when the company says so",
         [](TaxTables& t, AuxPed& l, ItemTaxContext&) {
             // With PRVDICMS the base is the line value: 18% of 160 = 28.80; PIS and COFINS then
             // fall on 160 − 28.80 = 131.20, giving 0.8528 → 0.85 and 3.936 → 3.94.
             t.addTipoProduto(taxed("T18", "00", 0, "18"));
             EmpresaTaxRow e = t.empresa();
             e.PRVDICMS = true;
             t.setEmpresa(e);
             l = taxLine("T18", 2, "100", "160");
         },
         {.baseicms = "160", .vicms = "28.80", .vpis = "0.85", .vcofins = "3.94"}},
        {"interstate sale of foreign goods at 4%",
         [](TaxTables& t, AuxPed&, ItemTaxContext& c) {
             // Origin 1 to another state takes 4%: 4 on 100.
             t.addTipoProduto(taxed("L", "00", 1, "18"));
             c = sale("SP");
         },
         {.aliqicms = "4", .vicms = "4"}},
        {"interstate sale of national goods with more than 40% imported content at 4%",
         [](TaxTables& t, AuxPed&, ItemTaxContext& c) {
             t.addTipoProduto(taxed("L", "00", 8, "18"));
             c = sale("SP");
         },
         {.aliqicms = "4"}},
        {"origin 5 is national goods: the interstate rate of the state, not 4%",
         [](TaxTables& t, AuxPed&, ItemTaxContext& c) {
             // Origin 5 takes the interstate rate the tables give for SP, 12 on 100.
             t.addTipoProduto(taxed("L", "00", 5, "18"));
             c = sale("SP");
         },
         {.aliqicms = "12", .vicms = "12"}},
        {"CST 10 of national goods within the state becomes 60: no ICMS, no ST, CFOP 5405 on a consumer note",
         [](TaxTables& t, AuxPed&, ItemTaxContext& c) {
             // CEST is filled, so the status stays OK while the CST changes.
             TipoProdutoRow tp = taxed("L", "10", 0, "18");
             tp.ST = 1;
             tp.CEST = "2803800";
             t.addTipoProduto(tp);
             c = sale("RJ", "NC");
         },
         {.cst = "60", .cfop = "5405", .vicms = "0", .vst = "0"}},
        {"ICMS-ST on top of the own ICMS",
         [](TaxTables& t, AuxPed&, ItemTaxContext& c) {
             // The ST base is 100 raised by the 40% MVA of SP, 140; 18% of it is 25.20, less the
             // own ICMS of 12, gives 13.20.
             TipoProdutoRow tp = taxed("L", "10", 0, "18");
             tp.ST = 1;
             tp.CEST = "2803800";
             tp.MVA[size_t(MvaStateIndex(u"SP"))] = M("40");
             t.addTipoProduto(tp);
             c = sale("SP");
         },
         {.cst = "10", .cfop = "6404", .baseicms = "100", .vicms = "12", .baseicmsst = "140", .vst = "13.20"}},
        {"ICMS base reduction of 20%",
         [](TaxTables& t, AuxPed&, ItemTaxContext&) {
             // A 20% reduction takes the base from 100 to 80; 18% of 80 is 14.40.
             TipoProdutoRow tp = taxed("L", "20", 0, "18");
             tp.REDICMS = M("20");
             t.addTipoProduto(tp);
         },
         {.baseicms = "80", .vicms = "14.40"}},
        {"a PIS rate already on the line is kept",
         [](TaxTables&, AuxPed& l, ItemTaxContext&) { l.PIS = M("1.65"); },
         {.pis = "1.65", .vpis = "1.65"}},
        {"purchase from a supplier in the simplified regime: no ICMS, ST or IPI",
         [](TaxTables& t, AuxPed&, ItemTaxContext& c) {
             // An entry with operation 6 from a party in the simplified regime yields CFOP 1102
             // and zero ICMS and IPI even for a type taxed at 18%, while PIS and COFINS are still
             // 0.65 and 3.
             t.addTipoProduto(taxed("L", "00", 1, "18"));
             c.direction = "E";
             c.op = "6";
             c.partySimples = true;
         },
         {.cfop = "1102", .baseicms = "0", .vicms = "0", .vipi = "0", .vpis = "0.65", .vcofins = "3"}},
        {"export, normal regime",
         [](TaxTables& t, AuxPed& l, ItemTaxContext& c) {
             t.addTipoProduto(taxed("L", "00", 0, "18"));
             // VICMS set to 9 beforehand shows that the export case clears it to 0.
             l.VICMS = M("9");
             c = sale("EX");
         },
         {.cst = "41", .cfop = "7102", .vicms = "0", .baseicmsst = "0", .vst = "0"}},
        {"export, simplified regime",
         [](TaxTables& t, AuxPed&, ItemTaxContext& c) {
             EmpresaTaxRow e = t.empresa();
             // CRT 1 puts the company in the simplified regime, giving CST 300 on export.
             e.CRT = 1;
             t.setEmpresa(e);
             c = sale("EX");
         },
         {.cst = "300", .cfop = "7102"}},
        {"consumer note of an own imprint",
         [](TaxTables& t, AuxPed&, ItemTaxContext& c) {
             // The product is tied to the registered imprint ED0001, turning the consumer note
             // CFOP into 5101.
             t.addSelo("ED0001");
             t.setProduct("000001", {true, "ED0001", false});
             c = sale("RJ", "NC");
         },
         {.cfop = "5101"}},
        {"consigned stock sold to another state",
         [](TaxTables& t, AuxPed&, ItemTaxContext& c) {
             t.setProduct("000001", {true, "ED0002", true});
             c = sale("SP");
         },
         {.cfop = "6115"}},
        {"free-trade zone",
         [](TaxTables& t, AuxPed&, ItemTaxContext& c) {
             // MANAUS must be listed as a free-trade-zone city and match the party's city to give
             // 6110; with an own imprint it gives 6109.
             t.addZfmCity("MANAUS");
             c = sale("AM");
             c.party.cidade = "MANAUS";
         },
         {.cfop = "6110"}},
        {"free-trade zone of an own imprint",
         [](TaxTables& t, AuxPed&, ItemTaxContext& c) {
             t.addZfmCity("MANAUS");
             t.addSelo("ED0001");
             t.setProduct("000001", {true, "ED0001", false});
             c = sale("AM");
             c.party.cidade = "MANAUS";
         },
         {.cfop = "6109"}},
        {"transfer to the deposit of another company, within the state",
         [](TaxTables&, AuxPed&, ItemTaxContext& c) {
             // Operation 9 with party code DP gives 5905 within the state and 6905 to another
             // state, and no PIS.
             c.op = "9";
             c.party.codigo = "DP";
         },
         {.cfop = "5905", .vpis = "0"}},
        {"transfer to the deposit of another company, to another state",
         [](TaxTables&, AuxPed&, ItemTaxContext& c) {
             c = sale("SP");
             c.op = "9";
             c.party.codigo = "DP";
         },
         {.cfop = "6905"}},
        {"transfer to a deposit of the same company root",
         [](TaxTables&, AuxPed&, ItemTaxContext& c) {
             c.op = "9";
             c.party.codigo = "DP";
             // A party CNPJ sharing the company's root turns the transfer into 5152.
             c.party.cgc = "11222333000262";
         },
         {.cfop = "5152"}},
        {"sale to another state for a buyer who is not a taxpayer",
         [](TaxTables&, AuxPed&, ItemTaxContext& c) {
             c = sale("SP");
             // A natural person in another state who is not a taxpayer gets 6108.
             c.taxpayer = false;
             c.personKind = "F";
         },
         {.cfop = "6108"}},
        {"typed CFOP",
         [](TaxTables&, AuxPed&, ItemTaxContext& c) {
             // With origin Manual the typed CFOP is used as it is.
             c.origin = "Manual";
             c.manualCfop = "5949";
         },
         {.cfop = "5949"}},
        {"a product type that does not exist is reported",
         [](TaxTables&, AuxPed& l, ItemTaxContext&) { l.TPPROD = "ZZZ"; },
         {.code = "TPPROD", .cst = "", .cfop = ""}},
        {"an incomplete product type is reported",
         [](TaxTables& t, AuxPed& l, ItemTaxContext&) {
             TipoProdutoRow tp = tipo("INC", "00");
             // Clearing CSTPISE makes the type incomplete, reported as TPPROD with the CST left
             // empty.
             tp.CSTPISE.clear();
             t.addTipoProduto(tp);
             l.TPPROD = "INC";
         },
         {.code = "TPPROD", .cst = ""}},
        {"goods under ST without CEST are still computed",
         [](TaxTables& t, AuxPed& l, ItemTaxContext&) {
             // The type carries no CEST; the line is still computed, as CST 60 with CFOP 5405, but
             // the status is CEST.
             t.addTipoProduto(taxed("S10", "10", 0, "18"));
             l.TPPROD = "S10";
         },
         {.code = "CEST", .cst = "60", .cfop = "5405"}},
        {"a destination state without an MVA column fails the line",
         [](TaxTables& t, AuxPed&, ItemTaxContext& c) {
             TipoProdutoRow tp = taxed("L", "10", 0, "18");
             tp.ST = 1;
             tp.CEST = "2803800";
             t.addTipoProduto(tp);
             // XX has no MVA column, so the line fails with ERRO and its CST, CFOP and ICMS are
             // cleared.
             c = sale("XX");
         },
         {.code = "ERRO", .cst = "", .cfop = "", .vicms = "0"}},
    };
    // Each case builds its own tables, line and context, so cases cannot affect one another.
    for (const Case& c : cases) check(c);
}

TEST(OrderItemTaxes, RateAndNatureLookups) {
    TaxTables t = test::sampleTables();
    t.addZfmCity("MANAUS");
    OrderItemTaxes taxes(t);
    // An empty state under Interna means the company's own state, 20%; a state missing from the
    // table gives zero.
    EXPECT_EQ(taxes.IcmsRateForState("Interna", ""), M("20"));     // the company's state
    EXPECT_EQ(taxes.IcmsRateForState("Destino", "BA"), M("7"));
    EXPECT_EQ(taxes.IcmsRateForState("Destino", "PI"), Money());  // not in the table
    TipoProdutoRow tp = tipo("X", "10");
    tp.MVA[size_t(MvaStateIndex(u"TO"))] = M("35.5");
    // An MVA set for TO is read back; EX gives zero, and an unknown state gives no value at all.
    EXPECT_EQ(OrderItemTaxes::MvaForState(tp, "TO"), M("35.5"));
    EXPECT_EQ(OrderItemTaxes::MvaForState(tp, "EX"), Money());
    EXPECT_FALSE(OrderItemTaxes::MvaForState(tp, "ZZ").has_value());
    const PartyTaxFacts manaus{"000100", "AM", "MANAUS", ""};
    // Only a legal entity in a free-trade-zone city gets the ZFM nature.
    EXPECT_EQ(taxes.ZfmSaleNature("2", "J", manaus), "VENDA DE MERCADORIA ZFM");
    EXPECT_EQ(taxes.ZfmSaleNature("2", "F", manaus), "VENDA DE MERCADORIA");
    // Use and state steer the CFOP: consumption with RJ gives 1556, fixed assets with EX 3551, and
    // operation 4 with SP 2411.
    EXPECT_EQ(taxes.ChooseCfop("6", "J", "RJ", false, true, "Consumo", "", {}), "1556");
    EXPECT_EQ(taxes.ChooseCfop("6", "J", "EX", false, true, "Imobilizado", "", {}), "3551");
    EXPECT_EQ(taxes.ChooseCfop("4", "J", "SP", true, true, "Comercial", "", {}), "2411");
}

TEST(OrderItemTaxes, MovementCopyCarriesEveryTaxColumn) {
    AuxPed l;
    l.CFOP = "5102";
    l.VICMS = M("3.5");
    db::Params row;
    // One named parameter per tax column, in ItemTaxColumns order with a leading colon, so CFOP
    // lands at index 3 and VICMS at index 7.
    CopyItemTaxesToMovement(l, row);
    ASSERT_EQ(row.size(), size_t(ItemTaxColumns().size()));
    for (size_t i = 0; i < row.size(); ++i) EXPECT_EQ(row[i].first, ":" + ItemTaxColumns()[int(i)]);
    EXPECT_EQ(row[3].second.toString(), "5102");
    EXPECT_EQ(row[7].second.value<Money>(), M("3.5"));
}

TEST(OrderTaxArithmetic, IsExactDecimal) {
    EXPECT_EQ(PercentOfRounded(M("12.25"), M("18")), M("2.20"));   // 2.205: half to the even cent
    EXPECT_EQ(PercentOfRounded(M("12.75"), M("18")), M("2.30"));   // 2.295
    // A negative base keeps its sign: 7.6% of −100 is −7.60.
    EXPECT_EQ(PercentOfRounded(M("-100"), M("7.6")), M("-7.60"));
    // ReducedBy takes the percentage off, 100 − 33.33 = 66.67; ScaledBy keeps four decimals, so 10
    // / 3 = 3.3333 and 10 / 4 = 2.5.
    EXPECT_EQ(ReducedBy(M("100"), M("33.33")), M("66.67"));
    EXPECT_EQ(ScaledBy(M("10"), 1, 4), M("2.5"));
    EXPECT_EQ(ScaledBy(M("10"), 1, 3), M("3.3333"));
}

}  // namespace
