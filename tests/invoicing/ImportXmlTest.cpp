// The pieces of the XML import that decide by text alone: the product condition of an item's codes,
// the earlier note named in a description, the referenced notes and the pack division.
#include "fiscal/xml/NFe.h"
#include "invoicing/ImportXml.h"

#include <gtest/gtest.h>

using namespace zc;
using namespace zc::invoicing;

namespace {

// The bound values of the condition, in order.
QStringList Values(const core::SqlClause& c) {
    QStringList out;
    for (const auto& p : c.params) out << p.second.toString();
    return out;
}

TEST(ImportXmlTest, ProductConditionTriesBothIsbnFormsOrTheSupplierCode) {
    struct Case {
        const char* ean;
        const char* prod;
        QStringList values;
        bool supplierCode;
    };
    const Case cases[] = {
        // An ISBN-13 also finds the book registered under its ISBN-10 (check digits recomputed).
        {"9788535902778", "X", {"9788535902778", "8535902775"}, false},
        {"9788535902770", "X", {"9788535902778", "8535902775"}, false},
        // 13 digits of another prefix and 12-digit codes are taken as they are.
        {"7891234567895", "X", {"7891234567895"}, false},
        {"123456789012", "X", {"123456789012"}, false},
        // A 10-digit ISBN of Brazil is looked up in both forms.
        {"", "8535902775", {"8535902775", "9788535902778"}, false},
        // Anything else is the supplier's product code, without leading zeros.
        {"SEM GTIN", "000123", {"ED0001", "123"}, true},
        {"", "AB-0042", {"ED0001", "42"}, true},
        // No digit at all finds nothing, rather than every product the supplier has without a code.
        {"SEM GTIN", "ABC", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ean) + "/" + c.prod);
        bool usa = true;
        const core::SqlClause w = MontaPesqLv(QString::fromLatin1(c.ean), QString::fromLatin1(c.prod), QStringLiteral("ED0001"), usa);
        EXPECT_EQ(Values(w), c.values);
        EXPECT_EQ(usa, c.supplierCode);
        EXPECT_TRUE(w.sql.contains(QStringLiteral("statcd NOT IN ('U', 'S')")));
    }
}

TEST(ImportXmlTest, EarlierNoteNumberOfADescription) {
    const std::pair<const char*, const char*> cases[] = {
        {"DEVOLUCAO REF NF 12345 LIVRO", "12345"},
        {"LIVRO NF X REF NF 777", "777"},
        {"SEM NOTA", ""},
        {"NF 000045678", "000045678"},
    };
    for (const auto& [text, nf] : cases) EXPECT_EQ(AchaNFAntEmitida(QString::fromUtf8(text)), QString::fromUtf8(nf)) << text;
}

TEST(ImportXmlTest, ReferencedNotesAsAListWithTheModelOneWarning) {
    fiscal::xml::TNFe n;
    EXPECT_EQ(pegaNotasReferenciadasXML(n).lista, QStringLiteral("(0)"));
    n.Ide.NFref.Add().refNFe = QStringLiteral("35240133444555000100550010000009001123456780");
    n.Ide.NFref.Add().RefNF.nNF = 55;
    const NotasReferenciadas r = pegaNotasReferenciadasXML(n);
    EXPECT_EQ(r.lista, QStringLiteral("(900,55)"));
    ASSERT_EQ(r.avisos.size(), 1);
    EXPECT_TRUE(r.avisos.front().startsWith(QStringLiteral("Atenção, a nota 55 foi referenciada como nota modelo 1.")));
}

TEST(ImportXmlTest, PackDivisionStartsFromTheFileEachTime) {
    orders::AuxPed l;
    l.QTDE = l.QTDE_XML = 5;
    l.PRUNIT = l.PRLISTA = l.PRCUSTO = Money::fromUnits(120);
    DividirLinha(l, 120.0, 5, Money(), 12);
    EXPECT_EQ(l.QTDE, 60);
    EXPECT_EQ(l.PRUNIT, Money::fromUnits(10));
    EXPECT_EQ(l.PRLISTA, Money::fromUnits(10));
    EXPECT_EQ(l.PRCUSTO, Money::fromUnits(10));
    EXPECT_EQ(l.DESCONTO, 0.0);
    EXPECT_EQ(l.VALOR, Money::fromUnits(600));
    DividirLinha(l, 120.0, 5, Money(), 6);
    EXPECT_EQ(l.QTDE, 30);
    EXPECT_EQ(l.PRUNIT, Money::fromUnits(20));
    // A discount of the item lowers the net price: 5 boxes at 100.00 less 50.00 give 90.00 each.
    EXPECT_EQ(PrecoLiquidoItem(100.0, 5, Money::fromUnits(50)), Money::fromUnits(90));
    // A free item divides without dividing by zero.
    orders::AuxPed free;
    free.QTDE = free.QTDE_XML = 2;
    DividirLinha(free, 0.0, 2, Money(), 4);
    EXPECT_EQ(free.QTDE, 8);
    EXPECT_EQ(free.PRUNIT, Money());
    EXPECT_EQ(free.DESCONTO, 0.0);
}

}  // namespace
