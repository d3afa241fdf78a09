/*
 * Table tests for the enum/text converters of NFeConversoes. checkPair runs each ToStr/StrTo pair
 * both ways, and the remaining cases cover the DANFE description functions, layout version
 * conversions and NFe event-code lookup, including lookup through a registered family name. The
 * unknown rows pin down which member each StrTo function returns with ok false, and so which input
 * is rejected. Rows with lower case or padded digits show where matching ignores letter case and
 * where it is exact.
 */
#include "fiscal/xml/NFeConversoes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

using namespace zc::fiscal::xml;

namespace {

// Decodes UTF-8 literals for the accented expected texts; checkPair uses fromLatin1 because its
// codes are plain ASCII.
QString u8(const char* s) { return QString::fromUtf8(s); }

// One conversion pair checked as a table: every (member, code) row both ways, extra texts that read
// as a member with ok true (aliases, letter case), and unknown texts that give ok false and the
// table's first row.
template <class E>
void checkPair(const char* name, QString (*toStr)(E), E (*fromStr)(bool&, const QString&),
               std::initializer_list<std::pair<E, const char*>> rows,
               std::initializer_list<std::pair<const char*, E>> unknown,
               std::initializer_list<std::pair<const char*, E>> alsoReads = {})
{
    // Nested traces make a failure report both the pair name and the row text.
    SCOPED_TRACE(name);
    for (const auto& [value, code] : rows) {
        SCOPED_TRACE(code);
        // Member to code direction.
        EXPECT_EQ(toStr(value), QString::fromLatin1(code));
        // ok starts false so only a successful lookup can make the check pass.
        bool ok = false;
        // Enums are compared as int so failures print numbers.
        EXPECT_EQ(int(fromStr(ok, QString::fromLatin1(code))), int(value));
        EXPECT_TRUE(ok);
    }
    for (const auto& [text, value] : alsoReads) {
        SCOPED_TRACE(text);
        bool ok = false;
        EXPECT_EQ(int(fromStr(ok, QString::fromLatin1(text))), int(value));
        EXPECT_TRUE(ok);
    }
    for (const auto& [text, fallback] : unknown) {
        SCOPED_TRACE(text);
        // ok starts true so the converter must actively clear it for an unknown text.
        bool ok = true;
        EXPECT_EQ(int(fromStr(ok, QString::fromLatin1(text))), int(fallback));
        EXPECT_FALSE(ok);
    }
}

}  // namespace

TEST(NFeConversoesTest, IdeAndPartyCodesBothWays)
{
    // ipNenhum owns the empty code. "0 " shows no trimming: the trailing space makes it unknown,
    // falling back to the first row, ipVista.
    checkPair<TfscIndicadorPagamento>("IndicadorPagamento", IndicadorPagamentoToStr, StrToIndicadorPagamento,
        {{ipVista, "0"}, {ipPrazo, "1"}, {ipOutras, "2"}, {ipNenhum, ""}}, {{"3", ipVista}, {"0 ", ipVista}});
    // The normal regime is written "3" (its last row); the empty text also reads as it.
    checkPair<TfscCRT>("CRT", CRTToStr, StrToCRT,
        {{crtSimplesNacional, "1"}, {crtSimplesExcessoReceita, "2"}, {crtRegimeNormal, "3"}, {crtMEI, "4"}},
        {{"5", crtRegimeNormal}, {"0", crtRegimeNormal}}, {{"", crtRegimeNormal}});
    // Lower-case "2b" and "2d" are accepted, while the unknown "2E" gives ECFModRefVazio, the
    // first row with the empty code.
    checkPair<TfscECFModRef>("ECFModRef", ECFModRefToStr, StrToECFModRef,
        {{ECFModRefVazio, ""}, {ECFModRef2B, "2B"}, {ECFModRef2C, "2C"}, {ECFModRef2D, "2D"}},
        {{"2E", ECFModRefVazio}}, {{"2b", ECFModRef2B}, {"2d", ECFModRef2D}});
    // Unlike CRT, the empty text is unknown here and gives doInterna.
    checkPair<TfscDestinoOperacao>("DestinoOperacao", DestinoOperacaoToStr, StrToDestinoOperacao,
        {{doInterna, "1"}, {doInterestadual, "2"}, {doExterior, "3"}}, {{"", doInterna}, {"4", doInterna}});
    checkPair<TfscConsumidorFinal>("ConsumidorFinal", ConsumidorFinalToStr, StrToConsumidorFinal,
        {{cfNao, "0"}, {cfConsumidorFinal, "1"}}, {{"2", cfNao}, {"", cfNao}});
    checkPair<TfscPresencaComprador>("PresencaComprador", PresencaCompradorToStr, StrToPresencaComprador,
        {{pcNao, "0"}, {pcPresencial, "1"}, {pcInternet, "2"}, {pcTeleatendimento, "3"},
         {pcEntregaDomicilio, "4"}, {pcPresencialForaEstabelecimento, "5"}, {pcOutros, "9"}},
        {{"6", pcNao}, {"", pcNao}});
    // Codes just outside 1 to 4, such as "0" and "5", both fall back to fnNormal.
    checkPair<TfscFinalidadeNFe>("FinalidadeNFe", FinalidadeNFeToStr, StrToFinalidadeNFe,
        {{fnNormal, "1"}, {fnComplementar, "2"}, {fnAjuste, "3"}, {fnDevolucao, "4"}}, {{"0", fnNormal}, {"5", fnNormal}});
    // Only "55" and "65" are codes; any other text, empty included, gives moNFe with ok false.
    checkPair<TfscModeloDF>("ModeloDF", ModeloDFToStr, StrToModeloDF, {{moNFe, "55"}, {moNFCe, "65"}},
        {{"57", moNFe}, {"", moNFe}});
    // The empty text is a real code for iiSemOperacao and also the fallback member, so only ok
    // tells "" apart from "2".
    checkPair<TindIntermed>("IndIntermed", IndIntermedToStr, StrToIndIntermed,
        {{iiSemOperacao, ""}, {iiOperacaoSemIntermediador, "0"}, {iiOperacaoComIntermediador, "1"}},
        {{"2", iiSemOperacao}});
    // The gap at 4 is unknown and gives taEmpresaEmitente.
    checkPair<TfscTipoAutor>("TipoAutor", TipoAutorToStr, StrToTipoAutor,
        {{taEmpresaEmitente, "1"}, {taEmpresaDestinataria, "2"}, {taEmpresa, "3"}, {taFisco, "5"}, {taRFB, "6"},
         {taOutros, "9"}},
        {{"4", taEmpresaEmitente}, {"", taEmpresaEmitente}});
    checkPair<TfscIndOperacao>("IndOperacao", IndOperacaoToStr, StrToIndOperacao,
        {{ioConsultaCSC, "1"}, {ioNovoCSC, "2"}, {ioRevogaCSC, "3"}}, {{"0", ioConsultaCSC}});
    // taNaoInformar owns "" but the fallback is still the first row, taNaoPermite.
    checkPair<TAutorizacao>("Autorizacao", AutorizacaoToStr, StrToAutorizacao,
        {{taNaoPermite, "0"}, {taPermite, "1"}, {taNaoInformar, ""}}, {{"2", taNaoPermite}});
    checkPair<TtpMotivo>("TpMotivo", TpMotivoToStr, StrToTpMotivo,
        {{tmNaoEncontrado, "1"}, {tmRecusa, "2"}, {tmInexistente, "3"}, {tmOutro, "4"}}, {{"5", tmNaoEncontrado}});
}

TEST(NFeConversoesTest, ItemAndTaxCodesBothWays)
{
    // dbiNenhum reads and writes ""; the unknown "4" gives the first row, not dbiNenhum.
    checkPair<TfscDeterminacaoBaseIcms>("DeterminacaoBaseIcms", DeterminacaoBaseIcmsToStr, StrToDeterminacaoBaseIcms,
        {{dbiMargemValorAgregado, "0"}, {dbiPauta, "1"}, {dbiPrecoTabelado, "2"}, {dbiValorOperacao, "3"},
         {dbiNenhum, ""}},
        {{"4", dbiMargemValorAgregado}});
    // 255 is "not given": the empty code both ways, distinct from every member.
    checkPair<TfscDeterminacaoBaseIcmsST>("DeterminacaoBaseIcmsST", DeterminacaoBaseIcmsSTToStr,
        StrToDeterminacaoBaseIcmsST,
        {{dbisPrecoTabelado, "0"}, {dbisListaNegativa, "1"}, {dbisListaPositiva, "2"}, {dbisListaNeutra, "3"},
         {dbisMargemValorAgregado, "4"}, {dbisPauta, "5"}, {dbisValordaOperacao, "6"}, {dbisNenhum, ""}},
        {{"7", dbisPrecoTabelado}});
    // Single-digit codes are unpadded, so "01" is unknown; "13" falls in the gap between 12 and
    // 16.
    checkPair<TfscMotivoDesoneracaoICMS>("MotivoDesoneracaoICMS", MotivoDesoneracaoICMSToStr,
        StrToMotivoDesoneracaoICMS,
        {{mdiTaxi, "1"}, {mdiDeficienteFisico, "2"}, {mdiProdutorAgropecuario, "3"}, {mdiFrotistaLocadora, "4"},
         {mdiDiplomaticoConsular, "5"}, {mdiAmazoniaLivreComercio, "6"}, {mdiSuframa, "7"},
         {mdiVendaOrgaosPublicos, "8"}, {mdiOutros, "9"}, {mdiDeficienteCondutor, "10"},
         {mdiDeficienteNaoCondutor, "11"}, {mdiOrgaoFomento, "12"}, {mdiOlimpiadaRio2016, "16"},
         {mdiSolicitadoFisco, "90"}, {mdiNenhum, ""}},
        {{"13", mdiTaxi}, {"01", mdiTaxi}});
    // Codes are two digits, so "1" is unknown; "56" lies past the last code; both give ipi00.
    checkPair<TfscCstIpi>("CstIpi", CstIpiToStr, StrToCstIpi,
        {{ipi00, "00"}, {ipi49, "49"}, {ipi50, "50"}, {ipi99, "99"}, {ipi01, "01"}, {ipi02, "02"}, {ipi03, "03"},
         {ipi04, "04"}, {ipi05, "05"}, {ipi51, "51"}, {ipi52, "52"}, {ipi53, "53"}, {ipi54, "54"}, {ipi55, "55"}},
        {{"1", ipi00}, {"", ipi00}, {"56", ipi00}});
    // The int value is a position, not a code, so code "01" must not be derived from it.
    EXPECT_EQ(int(ipi01), 4);  // member order is not numeric order
    checkPair<TfscIndicadorTotal>("IndicadorTotal", IndicadorTotalToStr, StrToIndicadorTotal,
        {{itNaoSomaTotalNFe, "0"}, {itSomaTotalNFe, "1"}}, {{"2", itNaoSomaTotalNFe}, {"", itNaoSomaTotalNFe}});
    // Lower-case "r" is accepted, while "X" gives ISSQNcSitTribVazio.
    checkPair<TfscISSQNcSitTrib>("ISSQNcSitTrib", ISSQNcSitTribToStr, StrToISSQNcSitTrib,
        {{ISSQNcSitTribVazio, ""}, {ISSQNcSitTribNORMAL, "N"}, {ISSQNcSitTribRETIDA, "R"},
         {ISSQNcSitTribSUBSTITUTA, "S"}, {ISSQNcSitTribISENTA, "I"}},
        {{"X", ISSQNcSitTribVazio}}, {{"r", ISSQNcSitTribRETIDA}});
    checkPair<TfscindISS>("IndISS", IndISSToStr, StrToIndISS,
        {{iiExigivel, "1"}, {iiNaoIncidencia, "2"}, {iiIsencao, "3"}, {iiExportacao, "4"}, {iiImunidade, "5"},
         {iiExigSuspDecisaoJudicial, "6"}, {iiExigSuspProcessoAdm, "7"}},
        {{"8", iiExigivel}});
    checkPair<TIndSomaPISST>("IndSomaPISST", IndSomaPISSTToStr, StrToIndSomaPISST,
        {{ispNenhum, ""}, {ispPISSTNaoCompoe, "0"}, {ispPISSTCompoe, "1"}}, {{"2", ispNenhum}});
    checkPair<TIndSomaCOFINSST>("IndSomaCOFINSST", IndSomaCOFINSSTToStr, StrToIndSomaCOFINSST,
        {{iscNenhum, ""}, {iscCOFINSSTNaoCompoe, "0"}, {iscCOFINSSTCompoe, "1"}}, {{"2", iscNenhum}});
    // The fallback is ieRelevante, the first row with code "S", not ieNenhum; lower-case "n" reads
    // as ieNaoRelevante.
    checkPair<TfscIndEscala>("IndEscala", IndEscalaToStr, StrToIndEscala,
        {{ieRelevante, "S"}, {ieNaoRelevante, "N"}, {ieNenhum, ""}}, {{"X", ieRelevante}}, {{"n", ieNaoRelevante}});
    // Codes 1 to 9 are unpadded, so "01" is unknown, as is "14", past the last code.
    checkPair<TfscTipoViaTransp>("TipoViaTransp", TipoViaTranspToStr, StrToTipoViaTransp,
        {{tvMaritima, "1"}, {tvFluvial, "2"}, {tvLacustre, "3"}, {tvAerea, "4"}, {tvPostal, "5"},
         {tvFerroviaria, "6"}, {tvRodoviaria, "7"}, {tvConduto, "8"}, {tvMeiosProprios, "9"},
         {tvEntradaSaidaFicta, "10"}, {tvCourier, "11"}, {tvEmMaos, "12"}, {tvPorReboque, "13"}},
        {{"14", tvMaritima}, {"01", tvMaritima}});
    checkPair<TfscTipoIntermedio>("TipoIntermedio", TipoIntermedioToStr, StrToTipoIntermedio,
        {{tiContaPropria, "1"}, {tiContaOrdem, "2"}, {tiEncomenda, "3"}}, {{"4", tiContaPropria}});
    // toOutros is code "0" but sits last, so an unknown text gives toVendaConcessionaria rather
    // than the "0" member.
    checkPair<TfscTipoOperacao>("TipoOperacao", TipoOperacaoToStr, StrToTipoOperacao,
        {{toVendaConcessionaria, "1"}, {toFaturamentoDireto, "2"}, {toVendaDireta, "3"}, {toOutros, "0"}},
        {{"4", toVendaConcessionaria}});
    checkPair<TfscCondicaoVeiculo>("CondicaoVeiculo", CondicaoVeiculoToStr, StrToCondicaoVeiculo,
        {{cvAcabado, "1"}, {cvInacabado, "2"}, {cvSemiAcabado, "3"}}, {{"0", cvAcabado}});
    // An unknown code gives the first row, taUsoPermitido.
    checkPair<TfscTipoArma>("TipoArma", TipoArmaToStr, StrToTipoArma,
        {{taUsoPermitido, "0"}, {taUsoRestrito, "1"}}, {{"2", taUsoPermitido}});
    checkPair<TindImport>("IndImport", IndImportToStr, StrToIndImport, {{iiNacional, "0"}, {iiImportado, "1"}},
        {{"2", iiNacional}});
    // Only 1 and 9 are codes, so "2" is unknown.
    checkPair<TmotRedAdRem>("MotRedAdRem", MotRedAdRemToStr, StrToMotRedAdRem,
        {{motTranspColetivo, "1"}, {motOutros, "9"}}, {{"2", motTranspColetivo}});
}

TEST(NFeConversoesTest, ClosingCodesBothWays)
{
    // Codes 5 to 8 and the empty text are unknown and give mfContaEmitente.
    checkPair<TfscModalidadeFrete>("ModalidadeFrete", ModalidadeFreteToStr, StrToModalidadeFrete,
        {{mfContaEmitente, "0"}, {mfContaDestinatario, "1"}, {mfContaTerceiros, "2"}, {mfProprioRemetente, "3"},
         {mfProprioDestinatario, "4"}, {mfSemFrete, "9"}},
        {{"5", mfContaEmitente}, {"", mfContaEmitente}});
    checkPair<TfscIndicadorProcesso>("IndicadorProcesso", IndicadorProcessoToStr, StrToIndicadorProcesso,
        {{ipSEFAZ, "0"}, {ipJusticaFederal, "1"}, {ipJusticaEstadual, "2"}, {ipSecexRFB, "3"}, {ipCONFAZ, "4"},
         {ipOutros, "9"}},
        {{"5", ipSEFAZ}});
    // The code is "08": a lone 8 is unknown.
    checkPair<TtpAto>("TpAto", TpAtoToStr, StrToTpAto,
        {{taNenhum, ""}, {taTermoAcordo, "08"}, {taRegimeEspecial, "10"}, {taAutorizacaoEspecifica, "12"},
         {taAjusteSNIEF, "14"}, {taConvenioICMS, "15"}},
        {{"8", taNenhum}, {"13", taNenhum}});
    // The empty text is no payment code: the invoicing service stops on ok false.
    checkPair<TfscFormaPagamento>("FormaPagamento", FormaPagamentoToStr, StrToFormaPagamento,
        {{fpDinheiro, "01"}, {fpCheque, "02"}, {fpCartaoCredito, "03"}, {fpCartaoDebito, "04"},
         {fpCreditoLoja, "05"}, {fpValeAlimentacao, "10"}, {fpValeRefeicao, "11"}, {fpValePresente, "12"},
         {fpValeCombustivel, "13"}, {fpDuplicataMercantil, "14"}, {fpBoletoBancario, "15"},
         {fpDepositoBancario, "16"}, {fpPagamentoInstantaneo, "17"}, {fpTransfBancario, "18"},
         {fpProgramaFidelidade, "19"}, {fpSemPagamento, "90"}, {fpRegimeEspecial, "98"}, {fpOutro, "99"},
         {fpPagamentoInstantaneoEstatico, "20"}, {fpCreditoEmLojaPorDevolucao, "21"}, {fpFalhaHardware, "22"}},
        {{"", fpDinheiro}, {"1", fpDinheiro}, {"06", fpDinheiro}, {"23", fpDinheiro}});
    // Codes are two digits, so "1" is unknown; bcNenhum owns "" yet is not the fallback, which is
    // bcVisa.
    checkPair<TfscBandeiraCartao>("BandeiraCartao", BandeiraCartaoToStr, StrToBandeiraCartao,
        {{bcVisa, "01"}, {bcMasterCard, "02"}, {bcAmericanExpress, "03"}, {bcSorocred, "04"},
         {bcDinersClub, "05"}, {bcElo, "06"}, {bcHipercard, "07"}, {bcAura, "08"}, {bcCabal, "09"},
         {bcAlelo, "10"}, {bcBanesCard, "11"}, {bcCalCard, "12"}, {bcCredz, "13"}, {bcDiscover, "14"},
         {bcGoodCard, "15"}, {bcGreenCard, "16"}, {bcHiper, "17"}, {bcJcB, "18"}, {bcMais, "19"},
         {bcMaxVan, "20"}, {bcPolicard, "21"}, {bcRedeCompras, "22"}, {bcSodexo, "23"}, {bcValeCard, "24"},
         {bcVerocheque, "25"}, {bcVR, "26"}, {bcTicket, "27"}, {bcOutros, "99"}, {bcNenhum, ""}},
        {{"28", bcVisa}, {"1", bcVisa}});
    // bcNenhum stands apart from the consecutive members, so the description loop below stops at
    // bcOutros without reaching it.
    EXPECT_EQ(int(bcNenhum), 255);
}

TEST(NFeConversoesTest, DanfeDescriptions)
{
    const std::pair<TfscFormaPagamento, const char*> pagamentos[] = {
        {fpDinheiro, "Dinheiro"}, {fpCheque, "Cheque"}, {fpCartaoCredito, "Cartão de Crédito"},
        {fpCartaoDebito, "Cartão de Débito"}, {fpCreditoLoja, "Cartão da Loja (Private Label)"},
        {fpValeAlimentacao, "Vale Alimentação"}, {fpValeRefeicao, "Vale Refeição"},
        {fpValePresente, "Vale Presente"}, {fpValeCombustivel, "Vale Combustível"},
        {fpDuplicataMercantil, "Duplicata Mercantil"}, {fpBoletoBancario, "Boleto Bancário"},
        {fpDepositoBancario, "Deposito Bancário"}, {fpPagamentoInstantaneo, "PIX - Dinâmico"},
        {fpTransfBancario, "Transferência Bancária"}, {fpProgramaFidelidade, "Programa Fidelidade"},
        {fpSemPagamento, "Sem Pagamento"}, {fpRegimeEspecial, "Regime Especial NFF"}, {fpOutro, "Outro"},
        {fpPagamentoInstantaneoEstatico, "PIX - Estático"}, {fpCreditoEmLojaPorDevolucao, "Crédito em Loja"},
        {fpFalhaHardware, "Falha de hardware do sistema emissor"},
    };
    // Each row checks the default description, with no free text given.
    for (const auto& [v, text] : pagamentos) EXPECT_EQ(FormaPagamentoToDescricao(v), u8(text)) << text;
    // The free description wins only for "other", and only when given.
    EXPECT_EQ(FormaPagamentoToDescricao(fpOutro, u8("Permuta")), u8("Permuta"));
    // A null QString counts as not given, so "other" falls back to its fixed text.
    EXPECT_EQ(FormaPagamentoToDescricao(fpOutro, QString()), u8("Outro"));
    // A free text passed with any member except fpOutro is ignored.
    EXPECT_EQ(FormaPagamentoToDescricao(fpDinheiro, u8("Permuta")), u8("Dinheiro"));

    // The names are indexed by the enum's int value: the loop below needs members 0 through
    // bcOutros to be consecutive, with bcOutros at 27 for these 28 names.
    const char* bandeiras[] = {"Visa", "MasterCard", "AmericanExpress", "Sorocred", "Diners Club", "Elo",
                               "Hipercard", "Aura", "Cabal", "Alelo", "BanesCard", "CalCard", "Credz", "Discover",
                               "GoodCard", "GreenCard", "Hiper", "JcB", "Mais", "MaxVan", "Policard",
                               "RedeCompras", "Sodexo", "ValeCard", "Verocheque", "VR", "Ticket", "Outros"};
    for (int i = 0; i <= int(bcOutros); ++i) EXPECT_EQ(BandeiraCartaoToDescricao(TfscBandeiraCartao(i)), u8(bandeiras[i]));
    // bcNenhum has no description, so the result is an empty QString.
    EXPECT_EQ(BandeiraCartaoToDescricao(bcNenhum), QString());

    // Process descriptions are upper-case names without a code prefix.
    EXPECT_EQ(IndicadorProcessoToDescricao(ipSEFAZ), u8("SEFAZ"));
    EXPECT_EQ(IndicadorProcessoToDescricao(ipJusticaFederal), u8("JUSTIÇA FEDERAL"));
    EXPECT_EQ(IndicadorProcessoToDescricao(ipJusticaEstadual), u8("JUSTIÇA ESTADUAL"));
    EXPECT_EQ(IndicadorProcessoToDescricao(ipSecexRFB), u8("SECEX / RFB"));
    EXPECT_EQ(IndicadorProcessoToDescricao(ipCONFAZ), u8("CONFAZ"));
    EXPECT_EQ(IndicadorProcessoToDescricao(ipOutros), u8("OUTROS"));
    // These descriptions start with the code and a hyphen, e.g. toOutros gives "0-OUTROS".
    EXPECT_EQ(TipoOperacaoToDescricao(toVendaConcessionaria), u8("1-VENDA CONCESSIONÁRIA"));
    EXPECT_EQ(TipoOperacaoToDescricao(toFaturamentoDireto), u8("2-FAT. DIRETO CONS. FINAL"));
    EXPECT_EQ(TipoOperacaoToDescricao(toVendaDireta), u8("3-VENDA DIRETA"));
    EXPECT_EQ(TipoOperacaoToDescricao(toOutros), u8("0-OUTROS"));
    EXPECT_EQ(CondicaoVeiculoToDescricao(cvAcabado), u8("1-ACABADO"));
    EXPECT_EQ(CondicaoVeiculoToDescricao(cvInacabado), u8("2-INACABADO"));
    EXPECT_EQ(CondicaoVeiculoToDescricao(cvSemiAcabado), u8("3-SEMI-ACABADO"));
    EXPECT_EQ(TipoArmaToDescricao(taUsoPermitido), u8("0-USO PERMITIDO"));
    EXPECT_EQ(TipoArmaToDescricao(taUsoRestrito), u8("1-USO RESTRITO"));

    // antes is the text for layouts before 4.00 and v400 the text for 4.00; only the first two
    // rows differ between them.
    struct Frete { TfscModalidadeFrete v; const char* antes; const char* v400; };
    const Frete fretes[] = {
        {mfContaEmitente, "0 - EMITENTE", "0 - REMETENTE"},
        {mfContaDestinatario, "1 - DEST/REM", "1 - DESTINATARIO"},
        {mfContaTerceiros, "2 - TERCEIROS", "2 - TERCEIROS"},
        {mfProprioRemetente, "3 - PROP/REMT", "3 - PROP/REMT"},
        {mfProprioDestinatario, "4 - PROP/DEST", "4 - PROP/DEST"},
        {mfSemFrete, "9 - SEM FRETE", "9 - SEM FRETE"},
    };
    for (const auto& f : fretes) {
        // Layouts 3.10 and 2.00 must give the same text.
        EXPECT_EQ(ModalidadeFreteToDescricao(f.v, ve310), u8(f.antes));
        EXPECT_EQ(ModalidadeFreteToDescricao(f.v, ve200), u8(f.antes));
        EXPECT_EQ(ModalidadeFreteToDescricao(f.v, ve400), u8(f.v400));
    }
}

TEST(NFeConversoesTest, VehicleDescriptionsAndTheirFallbacks)
{
    // Restriction codes 0, 1, 4 and 9 map to texts.
    EXPECT_EQ(VeicRestricaoToDescricao(0), u8("0-NÃO HÁ"));
    EXPECT_EQ(VeicRestricaoToDescricao(1), u8("1-ALIENAÇÃO FIDUCIÁRIA"));
    EXPECT_EQ(VeicRestricaoToDescricao(4), u8("4-PENHOR DE VEÍCULOS"));
    EXPECT_EQ(VeicRestricaoToDescricao(9), u8("9-OUTRAS"));
    // An unknown code is echoed and followed by the fallback text with no hyphen: 5 gives "5NÃO
    // DEFINIDO".
    EXPECT_EQ(VeicRestricaoToDescricao(5), u8("5NÃO DEFINIDO"));

    // A lone digit is padded to two in the output: "1" gives "01-AMARELO".
    EXPECT_EQ(VeicCorToDescricao(u8("1")), u8("01-AMARELO"));
    EXPECT_EQ(VeicCorToDescricao(u8("07")), u8("07-GRENÁ"));
    EXPECT_EQ(VeicCorToDescricao(u8("16")), u8("16-FANTASIA"));
    // The unknown text is echoed as given, e.g. "ABC" becomes "ABCNÃO DEFINIDA"; "17" is just past
    // the last colour.
    EXPECT_EQ(VeicCorToDescricao(u8("ABC")), u8("ABCNÃO DEFINIDA"));
    EXPECT_EQ(VeicCorToDescricao(u8("17")), u8("17NÃO DEFINIDA"));

    EXPECT_EQ(VeicVINToDescricao(u8("R")), u8("R-REMARCADO"));
    EXPECT_EQ(VeicVINToDescricao(u8("N")), u8("N-NORMAL"));
    EXPECT_EQ(VeicVINToDescricao(u8("r")), u8("NÃO DEFINIDA"));  // compared exactly

    // Known species print two digits, but the unknown 8 is echoed unpadded.
    EXPECT_EQ(VeicEspecieToDescricao(5), u8("05-TRAÇÃO"));
    EXPECT_EQ(VeicEspecieToDescricao(7), u8("07-COLEÇÃO"));
    EXPECT_EQ(VeicEspecieToDescricao(8), u8("8NÃO DEFINIDA"));

    EXPECT_EQ(VeicTipoToDescricao(6), u8("06-AUTOMÓVEL"));
    EXPECT_EQ(VeicTipoToDescricao(16), u8("16-CARRO DE MÃO"));
    EXPECT_EQ(VeicTipoToDescricao(26), u8("26-MOTOR-CASA"));
    // 0 is not a vehicle type and is echoed before the fallback text.
    EXPECT_EQ(VeicTipoToDescricao(0), u8("0NÃO DEFINIDO"));

    // Fuel is looked up by its two-character text; "XX" is echoed before the fallback.
    EXPECT_EQ(VeicCombustivelToDescricao(u8("01")), u8("01-ÁLCOOL"));
    EXPECT_EQ(VeicCombustivelToDescricao(u8("10")), u8("10-DIESEL / GNC"));
    EXPECT_EQ(VeicCombustivelToDescricao(u8("18")), u8("18-GASOLINA/ELÉTRICO"));
    EXPECT_EQ(VeicCombustivelToDescricao(u8("XX")), u8("XXNÃO DEFINIDO"));
}

TEST(NFeConversoesTest, LayoutVersionAndModelNames)
{
    const std::pair<TfscVersaoDF, const char*> textos[] = {{ve200, "2.00"}, {ve300, "3.00"}, {ve310, "3.10"}, {ve400, "4.00"}};
    for (const auto& [v, t] : textos) EXPECT_EQ(VersaoDFToStr(v), u8(t));
    // Exact double comparison holds because the result is checked with EXPECT_DOUBLE_EQ.
    EXPECT_DOUBLE_EQ(VersaoDFToDbl(ve310), 3.10);
    EXPECT_DOUBLE_EQ(VersaoDFToDbl(ve400), 4.00);

    // Each number maps to the highest layout at or below it: below 3.0 gives ve200, negatives
    // included, [3.0, 3.1) gives ve300, [3.1, 4.0) gives ve310, and 4.0 or more gives ve400. For
    // example, 3.09 gives ve300 and 5 gives ve400.
    const std::pair<double, TfscVersaoDF> numeros[] = {
        {-1, ve200}, {0, ve200}, {1, ve200}, {2.99, ve200}, {3.0, ve300}, {3.09, ve300},
        {3.1, ve310}, {3.10, ve310}, {3.99, ve310}, {4.0, ve400}, {5, ve400},
    };
    for (const auto& [n, v] : numeros) {
        bool ok = false;
        EXPECT_EQ(DblToVersaoDF(ok, n), v) << n;
        // ok is true for every number in the table, out-of-range ones included.
        EXPECT_TRUE(ok);
    }
    // A version stored as text and read back as a number lands on its own layout.
    bool ok = false;
    EXPECT_EQ(DblToVersaoDF(ok, u8("3.10").toDouble()), ve310);

    // Document names for the two models.
    EXPECT_EQ(ModeloDFToDocName(moNFe), u8("NFe"));
    EXPECT_EQ(ModeloDFToDocName(moNFCe), u8("NFCe"));
}

TEST(NFeConversoesTest, EventCodesOfTheNFeFamily)
{
    // Every row reads with ok true, "-99999" included: it maps to teNaoMapeado yet counts as
    // known.
    const std::pair<const char*, TfscTpEvento> rows[] = {
        {"110110", teCCe}, {"110111", teCancelamento}, {"110112", teCancSubst}, {"110140", teEPECNFe},
        {"111500", tePedProrrog1}, {"111501", tePedProrrog2}, {"111502", teCanPedProrrog1},
        {"111503", teCanPedProrrog2}, {"210200", teManifDestConfirmacao}, {"210210", teManifDestCiencia},
        {"210220", teManifDestDesconhecimento}, {"210240", teManifDestOperNaoRealizada},
        {"610600", teRegistroCTe}, {"610614", teMDFeAutorizadoComCTe}, {"790700", teAverbacaoExportacao},
        {"990900", teVistoriaSuframa}, {"990910", teConfInternalizacao}, {"110180", teComprEntrega},
        {"610554", teRegPasAutMDFeComCte}, {"610510", teRegPasNfeProMDFe}, {"610615", teCancelamentoMDFeAutComCTe},
        {"610610", teMDFeAutorizado}, {"110130", teComprEntregaNFe}, {"110131", teCancComprEntregaNFe},
        {"110150", teAtorInteressadoNFe}, {"610130", teComprEntregaCTe}, {"610131", teCancComprEntregaCTe},
        {"610601", teCTeCancelado}, {"110192", teInsucessoEntregaNFe}, {"110193", teCancInsucessoEntregaNFe},
        {"610514", teRegPasNfeProMDFeCte}, {"610500", teRegistroPassagemNFe}, {"110750", teConcFinanceira},
        {"110751", teCancConcFinanceira}, {"-99999", teNaoMapeado},
    };
    for (const auto& [code, ev] : rows) {
        bool ok = false;
        EXPECT_EQ(StrToTpEventoNFe(ok, u8(code)), ev) << code;
        EXPECT_TRUE(ok) << code;
    }
    // Matching is exact: a trailing space or a neighbouring code such as "110113" gives
    // teNaoMapeado with ok false.
    for (const char* unknown : {"999999", "", "110111 ", "110113"}) {
        bool ok = true;
        EXPECT_EQ(StrToTpEventoNFe(ok, u8(unknown)), teNaoMapeado) << unknown;
        EXPECT_FALSE(ok) << unknown;
    }

    // Registered under the family name at start-up; family names compare upper-cased, and a second
    // registration keeps the first converter.
    RegisterNFeEventCodes();
    bool ok = false;
    // The lower-case family name "nfe" finds the converter registered under NFe.
    EXPECT_EQ(StrToTpEventoDFe(ok, u8("110112"), u8("nfe")), teCancSubst);
    EXPECT_TRUE(ok);
    ok = true;
    // Under a registered family, an unknown code still gives teNaoMapeado with ok false.
    EXPECT_EQ(StrToTpEventoDFe(ok, u8("123456"), u8("NFe")), teNaoMapeado);
    EXPECT_FALSE(ok);
}
