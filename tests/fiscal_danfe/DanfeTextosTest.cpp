// The texts every DANFE prints alike: codes, CST, quantities, item details, the additional-data block
// and the value calculations.

#include "fiscal/danfe/DANFEClass.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal_danfe/DanfeTestSupport.h"

using namespace zc::fiscal::danfe;
using namespace zc::fiscal::xml;
namespace t = zc::fiscal::danfe::teste;
using zc::Money;

namespace {
// Wraps Money::fromDouble so fixture fields can be set from plain literals, as in M(12.5) for a
// price of 12,50.
Money M(double v) { return Money::fromDouble(v); }
}  // namespace

// Each expectation pins the exact printed text, so a change of separator, padding, trimming or
// decimal format in one formatter makes this test fail.
TEST(DanfeTextosTest, CodigoCstQuantidadesEDocumento) {
    TRIRiNFeDANFEClass d;
    d.ImprimeCodigoEan = true;
    // With EAN printing on, a "SEM GTIN" EAN gives way to the product code, trimmed; a real EAN
    // wins over the code and is trimmed too.
    EXPECT_EQ(d.ManterCodigo(QStringLiteral("SEM GTIN"), QStringLiteral(" 123 ")), QStringLiteral("123"));
    EXPECT_EQ(d.ManterCodigo(QStringLiteral(" 789 "), QStringLiteral("123")), QStringLiteral("789"));
    // The regime picks the column: normal regime prints the CST (41). Simples Nacional prints the
    // CSOSN (102), except with CST 61, where the CST is printed instead.
    EXPECT_EQ(d.ManterCst(crtRegimeNormal, csosn102, cst41), QStringLiteral("41"));
    EXPECT_EQ(d.ManterCst(crtSimplesNacional, csosn102, cst41), QStringLiteral("102"));
    EXPECT_EQ(d.ManterCst(crtSimplesNacional, csosn102, cst61), QStringLiteral("61"));
    // A zero second quantity prints only the first one; a non-zero one adds a CR LF line. Both are
    // printed with two decimals and a comma.
    EXPECT_EQ(d.ManterQuantidades(5, 0), QStringLiteral("5,00"));
    EXPECT_EQ(d.ManterQuantidades(5, 10), QStringLiteral("5,00\r\n10,00"));
    // The digit count picks the mask: 14 digits print as CNPJ and 11 as CPF, each after a leading
    // blank.
    EXPECT_EQ(d.TrataDocumento(QStringLiteral("11222333000181")), QStringLiteral(" CNPJ: 11.222.333/0001-81"));
    EXPECT_EQ(d.TrataDocumento(QStringLiteral("12345678909")), QStringLiteral(" CPF: 123.456.789-09"));
    // Under the default options the value 12.3 is still printed as "0,00".
    EXPECT_EQ(d.ManterdvTotTrib(12.3), QStringLiteral("0,00"));
    d.ImprimeTotalLiquido = true;
    // With the net total on, a value of 100 with a discount of 10 prints as 90,00.
    EXPECT_EQ(d.ManterVprod(100, 10), QStringLiteral("90,00"));

    TNFe n = t::NotaFixture();
    d.ImprimeXPedNItemPed = true;
    d.QuebraLinhaEmDetalhamentos = false;
    n.Det[0].Prod.nItemPed = QStringLiteral("7");
    // The fixture item has no order number, so only blanks stand between the two labels before the
    // item number 7.
    EXPECT_EQ(d.ManterXPedNItemPed(n, 0), QStringLiteral(" - N.Pedido =   N.Item = 7"));
    // An index past the one fixture item returns an empty string instead of failing.
    EXPECT_EQ(d.ManterXPedNItemPed(n, 5), QString()) << "an index outside the note";
}

// Every detail formatter returns text that starts with CR LF, so it can follow the product
// description directly.
TEST(DanfeTextosTest, DetalhesDoItem) {
    TRIRiNFeDANFEClass d;
    TNFe n = t::NotaFixture();
    TProd& p = n.Det[0].Prod;
    // The item's own text with its marker turned into the separator.
    EXPECT_EQ(d.ManterinfAdProd(n, 0), QStringLiteral("\r\nLIVRO ISENTO\r\nART. 150 CF"));

    p.veicProd.xCor = QStringLiteral("AZUL");
    // A colour alone gives no vehicle block; the lines appear only once a chassis is set.
    EXPECT_FALSE(d.ManterVeiculos(n, 0).contains(QStringLiteral("AZUL"))) << "no chassis, no vehicle lines";
    p.veicProd.chassi = QStringLiteral("9BWZZZ377VT004251");
    p.veicProd.anoMod = 2024;
    // Unset vehicle fields are still printed, so the unset year of manufacture shows as 0 at the
    // end.
    const QString veiculo = d.ManterVeiculos(n, 0);
    EXPECT_TRUE(veiculo.startsWith(QStringLiteral("\r\nCHASSI: 9BWZZZ377VT004251\r\nNOME DA COR: AZUL\r\n")));
    EXPECT_TRUE(veiculo.endsWith(QStringLiteral("ANO DO MODELO: 2024\r\nANO DE FABRICAÇÃO: 0\r\n")));

    TmedCollectionItem& med = p.med.New();
    med.cProdANVISA = QStringLiteral("1234567890123");
    med.nLote = QStringLiteral("L1");
    med.vPMC = M(12.5);
    // Only the ANVISA code and the PMC are expected; the lot L1 set above does not appear in the
    // text.
    const QString remedio = d.ManterMedicamentos(n, 0);
    EXPECT_EQ(remedio, QStringLiteral("\r\nRegistro ANVISA 1234567890123\r\nPMC: R$12,50\r\n"));

    p.comb.cProdANP = 210203001;
    p.comb.UFcons = QStringLiteral("SP");
    p.comb.encerrante.nBico = 3;
    p.comb.encerrante.nTanque = 1;
    p.comb.encerrante.vEncIni = 1000.5;
    // The starting meter reading keeps three decimals with a dot for thousands: 1000.5 prints as
    // 1.000,500. With only a nozzle and a tank set, no pump line appears.
    const QString comb = d.ManterCombustivel(n, 0);
    EXPECT_TRUE(comb.contains(QStringLiteral("BICO: 3\r\nTANQUE: 1\r\nNO INÍCIO: 1.000,500")));
    EXPECT_FALSE(comb.contains(QStringLiteral("BOMBA")));

    TRastroCollectionItem& r = p.rastro.New();
    r.nLote = QStringLiteral("X9");
    r.qLote = 3;
    r.dFab = QDateTime(QDate(2024, 1, 2), QTime());
    // The quantity has two decimals and the date is day/month/year; the unset expiry date leaves
    // "VAL: " empty.
    EXPECT_EQ(d.ManterRastro(n, 0), QStringLiteral("\r\nLOTE: X9\r\nQTD: 3,00\r\nFAB: 02/01/2024\r\nVAL: \r\n"));

    d.ExibeTotalTributosItem = true;
    // The figures 12,34 and 13,56% come from the fixture item's own tax values.
    EXPECT_TRUE(d.ManterValAprox(n, 0).contains(QStringLiteral("Val Aprox Tributos: 12,34 (13,56%)")));
}

TEST(DanfeTextosTest, DadosAdicionais) {
    TRIRiNFeDANFEClass d;
    TNFe n = t::NotaFixture();
    EXPECT_EQ(d.ManterProtocolo(n), QString()) << "a normal note carries its protocol in the header";
    // The authority's text gets "| " appended unless it already ends with '|'. The pipe marks
    // where the full block later breaks lines.
    EXPECT_EQ(d.ManterInfAdFisco(n), QStringLiteral("DOCUMENTO EMITIDO POR ME OU EPP| "));
    n.InfAdic.infAdFisco += u'|';
    EXPECT_EQ(d.ManterInfAdFisco(n), QStringLiteral("DOCUMENTO EMITIDO POR ME OU EPP|"));

    TobsFiscoCollectionItem& o1 = n.InfAdic.obsFisco.New();
    o1.xCampo = QStringLiteral("A");
    o1.xTexto = QStringLiteral("1");
    TobsFiscoCollectionItem& o2 = n.InfAdic.obsFisco.New();
    o2.xCampo = QStringLiteral("B");
    o2.xTexto = QStringLiteral("2");
    // Each observation prints as "field: text|", and the list ends with a blank.
    EXPECT_EQ(d.ManterObsFisco(n), QStringLiteral("A: 1|B: 2| "));
    TprocRefCollectionItem& pr = n.InfAdic.procRef.New();
    pr.nProc = QStringLiteral("77");
    pr.indProc = ipJusticaFederal;
    EXPECT_EQ(d.ManterProcreferenciado(n), QStringLiteral("PROCESSO OU ATO CONCESSÓRIO Nº: 77 - ORIGEM: JUSTIÇA FEDERAL| "));

    TNFrefCollectionItem& r1 = n.Ide.NFref.New();
    r1.refNFe = QString::fromLatin1(t::kChave);
    TNFrefCollectionItem& r2 = n.Ide.NFref.New();
    r2.RefNF.CNPJ = QStringLiteral("11222333000181");
    r2.RefNF.serie = 1;
    r2.RefNF.nNF = 123;
    r2.RefNF.modelo = 1;
    // An electronic reference prints the key in groups of four digits. A paper reference prints
    // series, number, masked CNPJ and model. The references are comma-separated and the list ends
    // with CR LF.
    EXPECT_EQ(d.ManterDocreferenciados(n),
              QStringLiteral("NFe Ref.:(3524 0511 2223 3300 0181 5500 1000 0012 3412 0240 5176), NF Ref.:(série: 1 número: 123 "
                             "emit: 11.222.333/0001-81 modelo: 1)\r\n"));

    // Payments reach the additional data only with eipAdicionais. The first entry, left without a
    // type, prints as Dinheiro.
    d.ExibeCampoDePagamento = eipAdicionais;
    n.pag.Clear();
    n.pag.New().vPag = M(10);
    TpagCollectionItem& cartao = n.pag.New();
    cartao.tPag = fpCartaoCredito;
    cartao.vPag = M(5);
    EXPECT_EQ(d.ManterPagamentos(n), QStringLiteral("Pagamento(s): (Dinheiro R$10,00, Cartão de Crédito R$5,00)\r\n"));

    // The block gathers every part, and "PEDIDO: 5555" comes from the fixture's own additional
    // text.
    const QString bloco = d.ManterInformacoesDadosAdicionais(n);
    EXPECT_FALSE(bloco.contains(u'|')) << "every marker became a line break";
    EXPECT_TRUE(bloco.contains(QStringLiteral("PEDIDO: 5555")));

    n.Ide.tpEmis = teDPEC;
    // DPEC contingency adds a fixed heading, then start time and reason fields that stay blank
    // here, each ended by '|'.
    EXPECT_EQ(d.ManterContingencia(n),
              QStringLiteral("DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL|"
                             "DATA/HORA INÍCIO:  |MOTIVO CONTINGÊNCIA:  |"));
    n.Ide.tpEmis = teFSDA;
    // With FSDA emission, the protocol number, date and time move into the additional data.
    EXPECT_EQ(d.ManterProtocolo(n), QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO: 135240001234567 17/05/2024 10:21:05|"));
}

TEST(DanfeTextosTest, CalculosEOpcoes) {
    TRIRiNFeDANFEClass d;
    TNFe n = t::NotaFixture();
    TProd& p = n.Det[0].Prod;
    p.vProd = M(100);
    p.vDesc = M(10);
    p.vFrete = M(5);
    p.vSeg = M(2);
    // The expected 97 is 100 − 10 + 5 + 2, so insurance is counted along with freight and
    // discount.
    EXPECT_DOUBLE_EQ(d.CalcularValorLiquidoItem(n, 0, TVLFrete | TVLDesconto), 97.0);
    // An index outside the note yields 0.
    EXPECT_DOUBLE_EQ(d.CalcularValorLiquidoItem(n, 3), 0.0);
    d.ExibeICMSDesoneradoComoDesconto = true;
    n.Det[0].Imposto.ICMS.vICMSDeson = M(1);
    // With relieved ICMS shown as a discount, the item discount becomes 10 + 1 = 11.
    EXPECT_DOUBLE_EQ(d.CalcularValorDescontoItem(n, 0), 11.0);

    // The default base returns 0. With ptValorNF, 15 on a value of 100 gives 15.
    EXPECT_DOUBLE_EQ(d.ManterVTribPerc(15, 0, 100), 0.0);
    d.setTributosPercentual(ptValorNF);
    EXPECT_DOUBLE_EQ(d.ManterVTribPerc(15, 0, 100), 15.0);
    d.setTributosPercentualPersonalizado(3);
    EXPECT_DOUBLE_EQ(d.TributosPercentualPersonalizado(), 0.0) << "only with the custom base";

    d.ImprimeDescPorPercentual = true;
    EXPECT_DOUBLE_EQ(d.ManterVDesc(10, 50, 2), 10.0);
    d.ImprimeDescAcrescItem = idaiComValor;
    // The discount column appears only for a non-zero value: 0 hides it and 0.01 shows it.
    EXPECT_FALSE(d.ManterColunaDesconto(0));
    EXPECT_TRUE(d.ManterColunaDesconto(0.01));

    TRIRiNFeDANFCEClass c;
    // The one-line and two-line options exclude each other, and the last one set wins.
    c.setImprimeEmDuasLinhas(true);
    c.setImprimeEmUmaLinha(true);
    EXPECT_TRUE(c.ImprimeEmUmaLinha());
    EXPECT_FALSE(c.ImprimeEmDuasLinhas());
    TpagCollectionItem pag;
    pag.tPag = fpCartaoDebito;
    pag.tBand = bcVisa;
    pag.cAut = QStringLiteral("999");
    // The parts follow the list order: type, then brand, then "- Aut:" with the code.
    c.DescricaoPagamentos = {icaTipo, icaBandeira, icaAutorizacao};
    EXPECT_EQ(c.ManterDescricaoPagamentos(pag), QStringLiteral("Cartão de Débito Visa - Aut: 999"));
}

TEST(DanfeTextosTest, OperacoesSemLayoutLevantamErro) {
    TRIRiNFeDANFEClass d;
    try {
        // Printing without a layout throws ERIRiNFeException, naming the method and the class.
        d.ImprimirEVENTO();
        ADD_FAILURE() << "no error";
    } catch (const zc::fiscal::nfe::ERIRiNFeException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("ImprimirEVENTO não implementado em: TRIRiNFeDANFEClass"));
    }
    EXPECT_THROW(d.ImprimirDANFECancelado(), zc::fiscal::nfe::ERIRiNFeException);
    EXPECT_FALSE(d.Cancelada) << "cleared after a failed print";
    zc::fiscal::nfe::TRIRiNFe nfe;
    nfe.Configuracoes().WebServices.QuebradeLinha = QStringLiteral(";");
    // Once a component is attached, the line-break character comes from its web-service settings.
    d.setRIRiNFe(&nfe);
    EXPECT_EQ(d.CaractereQuebraDeLinha(), QStringLiteral(";"));
}
