// The Correios label layouts and their Data Matrix text: the postal-code validator (two characters
// when the digit sum ends in 0), the padded fields, the party's or the delivery address, and the
// registered-letter notices on every such label of the two-column sheet.
#include "ShippingFixture.h"

#include "shipping/correios/CorreiosLayouts.h"
#include "shipping/correios/PrePostagemBody.h"

using namespace zc;

TEST(CorreiosLayouts, DataMatrixText) {
    EXPECT_EQ(shipping::DVCep("01001-000"), "8");    // sum 2
    EXPECT_EQ(shipping::DVCep("13010-100"), "4");    // sum 6
    EXPECT_EQ(shipping::DVCep("19000-000"), "10");   // sum 10: two characters
    shipping::RemetenteCorreios rem;
    rem.cep = "01001-000";
    rem.num = "10";
    shipping::DestinatarioCorreios d;
    d.cep = "19000-000";
    d.numero = "n 77";
    d.complemento = "BLOCO B APARTAMENTO 1203 FUNDOS";
    shipping::EtiquetaCorreios e;
    e.ETIQUETA = "AB000000011BR";
    e.SERVICO = "T1";
    const QString t = shipping::TextoDataMatrix(rem, d, e, "0076543210", "3298");
    EXPECT_EQ(t, "01001000" "00010" "19000000" "00077" "10" "0" "51" "AB000000011BR" "250000000000" "0076543210"
                 "32980" "00" "00077" "BLOCO B APARTAMENTO " "00000" "000000000000" "-00.000000-00.000000|");
    e.SERVICO = "MODIC";
    d.telefone = "(11) 3333-4444";
    const QString m = shipping::TextoDataMatrix(rem, d, e, "0076543210", "");
    EXPECT_EQ(m.mid(28, 1), "3");
    EXPECT_TRUE(m.contains("00000" "001133334444" "-00.000000"));
}

class CorreiosLayoutsTest : public test::ShippingTest {};

TEST_P(CorreiosLayoutsTest, LabelsOfBothLayouts) {
    conn().execute("UPDATE empresa SET bairro = 'CENTRO' WHERE filial = '001'");
    shipping::EtiquetaCorreios pac;
    pac.NPED = 1;
    pac.NF = 501;
    pac.CLIFORN = "000101";
    pac.TIPO = "C";
    pac.FILIAL = "001";
    pac.SERVICO = "PAC";
    pac.ETIQUETA = "AB000000011BR";
    pac.PLP = "PRE1";
    shipping::EtiquetaCorreios carta = pac;
    carta.NPED = 3;
    carta.CLIFORN = "000103";
    carta.ENTREGA = 7;
    carta.SERVICO = "MODIC";
    carta.ETIQUETA = "SS123456799BR";
    carta.PLP.clear();
    shipping::DadosContratoEtiqueta dados{"9912345678", "0076543210", "", tempPath() + "/nao-existe.png"};

    const report::ReportDocument um = shipping::GerarEtiquetasCorreios(conn(), {pac, carta}, dados, false);
    ASSERT_EQ(um.pageCount(), 2);
    const QStringList p1 = um.pageTexts(0);
    for (const char* t : {"PAC", " DESTINATÁRIO ", "ANA LIMA", "RUA B, 5", "CAMPINAS - SP", "13010-100", "Nota Fiscal: 501",
                          "PLP: PRE1", "Contrato: 9912345678", "Volume 1/1", "CENTRO - SAO PAULO - SP", "01001-000",
                          "NÃO DOBRAR, NÃO AMASSAR.", "FRÁGIL: CONTÉM LIVROS!"}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(p1.contains(QString::fromUtf8(t)));
    }
    EXPECT_FALSE(p1.contains("Impresso Fechado"));
    // The registered letter to the delivery address; without a suffix the contract line is "Contrato: ...".
    const QStringList p2 = um.pageTexts(1);
    for (const char* t : {"CARLA NO TRABALHO", "RUA E, 100", "ANDAR 4", "SAO PAULO - SP", "01310-000", "MODICO",
                          "Contrato: 9912345678", "Impresso Fechado"}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(p2.contains(QString::fromUtf8(t)));
    }
    EXPECT_FALSE(p2.contains("PLP: "));

    // Two columns: letters after an ordinary label keep their notices; the contract line has the suffix.
    dados.Sufixo = "SP";
    carta.NPED = 4;
    const report::ReportDocument dois = shipping::GerarEtiquetasCorreios(conn(), {pac, carta, carta}, dados, true);
    ASSERT_EQ(dois.pageCount(), 2);
    for (int pg : {0, 1}) {
        SCOPED_TRACE(pg);
        const QStringList t = dois.pageTexts(pg);
        EXPECT_TRUE(t.contains("9912345678 SP - LIVRARIA S"));
        EXPECT_TRUE(t.contains("Entrega no Vizinho Não Autorizada"));
        EXPECT_TRUE(t.contains("SAO PAULO - SP"));
    }
    EXPECT_EQ(dois.pageTexts(1).count("Volume 1/1"), 0);
}

ZC_DB_TEST_SUITE(CorreiosLayoutsTest);
