// The expedition list of the marked orders: which address, name and box text each model gets.
#include "ShippingFixture.h"

#include "shipping/expedition/ExpeditionLayouts.h"
#include "shipping/expedition/ExpeditionList.h"

#include <gtest/gtest.h>

using namespace zc;
using namespace zc::shipping;

class ExpeditionListTest : public test::ShippingTest {
protected:
    QList<PedidoExped> marked(std::initializer_list<int> orders) {
        FiltroExped f;
        f.inicio = day;
        f.filial = "001";
        QList<PedidoExped> list = FiltrarPedidos(conn(), f);
        for (PedidoExped& o : list) o.marcado = std::find(orders.begin(), orders.end(), o.nped()) != orders.end();
        return list;
    }
    QList<LinhaMalaDir> build(std::initializer_list<int> orders, const QString& model, bool school = false) {
        ContextoMalaDir c;
        c.transpEscola = school;
        c.empresa = LerRemetente(conn(), "001");
        return GeraMalaDir(conn(), marked(orders), model, c);
    }
};

TEST_P(ExpeditionListTest, AddressesNamesAndBoxesPerModel) {
    struct Case {
        int order;
        const char* model;
        int rows;
        const char *codigo, *nome, *endereco, *bairro, *caixa, *pais;
    } cases[] = {
        // A complement goes on the street line, except on the Argox library model.
        {2, "Zebra TLP 2844", 1, "000102", "BETO LIVROS LTDA", "AV C 77 SALA 3", "VILA NOVA", "Caixa 1/1", ""},
        {2, "Argox OS214TT", 1, "000102", "BETO LIVROS LTDA", "AV C 77", "SALA 3 - VILA NOVA", "Caixa 1/1", ""},
        // The delivery address replaces the customer's, with its contact and country.
        {3, "Matricial 1 Coluna - PIMACO 58906", 1, "000103", "CARLA NO TRABALHO", "RUA E 100 ANDAR 4", "BELA VISTA",
         "Caixa 1/1", "BRASIL"},
        // Three volumes: three labels; the Argox Plus models carry the order number as code.
        {1, "Argox OS214 Plus", 3, "1", "ANA LIMA", "RUA B 5 ", "CENTRO", "Caixa 1/3", "BRASIL"},
        // One row per order, the volumes as the box and the invoice date in the country's place.
        {1, "Minuta de Entrega", 1, "000101", "ANA LIMA", "RUA B 5 ", "CENTRO", "3", "10/12/2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.order));
        const QList<LinhaMalaDir> rows = build({c.order}, QString::fromUtf8(c.model));
        ASSERT_EQ(rows.size(), c.rows);
        const LinhaMalaDir& r = rows.first();
        EXPECT_EQ(r.CODIGO, QString::fromUtf8(c.codigo));
        EXPECT_EQ(r.NOME, QString::fromUtf8(c.nome));
        EXPECT_EQ(r.ENDERECO, QString::fromUtf8(c.endereco));
        EXPECT_EQ(r.BAIRRO, QString::fromUtf8(c.bairro));
        EXPECT_EQ(r.CAIXA, QString::fromUtf8(c.caixa));
        EXPECT_EQ(r.PAIS, QString::fromUtf8(c.pais));
        EXPECT_EQ(r.ASSIN, "RAPIDO LIGEIRO");
    }
    const QList<LinhaMalaDir> three = build({1}, "Zebra TLP 2844");
    EXPECT_EQ(three[2].CAIXA, "Caixa 3/3");
    EXPECT_EQ(three[0].CNPJ, "123.456.789-09");
    EXPECT_EQ(three[0].TEL, "1911112222");  // a customer's home phone
}

TEST_P(ExpeditionListTest, SpreadsheetRowsShowTheShopNumberAndTheWeight) {
    const QList<LinhaMalaDir> rows = build({2, 3}, "Planilha Lig Log");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].NPED, 9001);
    EXPECT_EQ(rows[0].pedido, 2);
    EXPECT_EQ(rows[0].PESO, "0,8");  // no gross weight: the net one
    EXPECT_EQ(rows[0].CAIXA, "1");
    // Lig Log splits the street, number and complement.
    EXPECT_EQ(rows[1].ENDERECO, "RUA E");
    EXPECT_EQ(rows[1].NUM, "100");
    EXPECT_EQ(rows[1].COMPL, "ANDAR 4");
    EXPECT_EQ(rows[1].NPED, 3);
    // Labels show the order number itself.
    EXPECT_EQ(build({2}, "Zebra TLP 2844").first().NPED, 2);
}

TEST_P(ExpeditionListTest, SchoolDeliveryAndInstalments) {
    const QList<LinhaMalaDir> school = build({6}, "Destinatário - 10x15cm", true);
    ASSERT_EQ(school.size(), 1);
    EXPECT_EQ(school[0].NOME, "PEDRO LIMA");
    EXPECT_EQ(school[0].ENDERECO, "COLEGIO ALFA LTDA");
    EXPECT_EQ(school[0].BAIRRO, "5 ANO");
    EXPECT_EQ(school[0].ASSIN, "LIVRARIA SOL");
    EXPECT_EQ(school[0].NF, "503");
    EXPECT_TRUE(school[0].CIDADE.isEmpty());
    EXPECT_TRUE(school[0].CEP.isEmpty());

    for (int i = 0; i < 5; ++i)
        conn().execute("INSERT INTO movfin (nreg, cliforn, baixa, fpg, dtvencto, vlvencto) VALUES (:n, '000101', 'N', :f, :d, :v)",
                       {{":n", i + 1}, {":f", i % 2 ? "BR" : "RR"}, {":d", day.addMonths(i)}, {":v", 100.0 + i}});
    conn().execute("INSERT INTO movfin (nreg, cliforn, baixa, fpg, dtvencto, vlvencto) VALUES (9, '000101', 'S', 'RR', :d, 1)",
                   {{":d", day}});
    const QList<LinhaMalaDir> seller = build({1}, "Pimaco A4262");
    ASSERT_EQ(seller.size(), 3);
    EXPECT_EQ(seller[0].BAIRRO, "PAGAR: 10/12/2026  100,00  10/01/2027  101,00  10/02/2027  102,00  ");
    EXPECT_EQ(seller[0].ASSIN, "10/03/2027  103,00  10/04/2027  104,00  ");
    EXPECT_EQ(seller[0].PAIS, "GERENTE");
    EXPECT_EQ(seller[0].CIDADE, "LIVRARIA SOL  Tel: 1133334444");
}

TEST_P(ExpeditionListTest, RecipientLabelPrintsTheCepDigitsAndSwitchesBackAfterASchoolLabel) {
    LinhaMalaDir school;
    school.NOME = "PEDRO";
    school.NPED = 6;
    LinhaMalaDir address;
    address.NOME = "CARLA";
    address.CIDADE = "SAO PAULO";
    address.ESTADO = "SP";
    address.CEP = "01310-000";
    const report::ReportDocument doc = GerarEtiquetas(LayoutEtiqueta::EtiqDest, {school, address}, "t");
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.pageTexts(0).count("Pedido:"), 2);  // the heading and the barcode's caption
    EXPECT_EQ(doc.pageTexts(1).count("Pedido:"), 1);
    EXPECT_FALSE(doc.pageTexts(0).contains("CEP:"));
    EXPECT_TRUE(doc.pageTexts(1).contains("CEP:"));
    EXPECT_TRUE(doc.pageTexts(1).contains("01310-000"));
    // Two labels per half-page sheet, three per sheet without sender.
    EXPECT_EQ(GerarEtiquetas(LayoutEtiqueta::EtiqCx, {address, address, address}, "t").pageCount(), 2);
    EXPECT_EQ(GerarEtiquetas(LayoutEtiqueta::EtiqCx2, {address, address, address}, "t").pageCount(), 1);
}

ZC_DB_TEST_SUITE(ExpeditionListTest);
