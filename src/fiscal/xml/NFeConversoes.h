#pragma once
// Coded fields that only the NF-e family uses (NF-e, NFC-e, their events and CSC administration), each
// with its pair of conversions to and from its code text and, where the DANFE shows a text, its
// description. The pairs follow the table rules of CodeConversion.h: to text takes the last row that
// carries the value, from text the last matching row; an unknown text gives ok false and the value of
// the table's first row. Nothing here raises.

#include "fiscal/xml/EventTypes.h"

#include <QString>
#include <cstdint>

namespace zc::fiscal::xml {

enum TfscIndicadorPagamento : uint8_t { ipVista, ipPrazo, ipOutras, ipNenhum };
enum TfscDeterminacaoBaseIcms : uint8_t {
    dbiMargemValorAgregado, dbiPauta, dbiPrecoTabelado, dbiValorOperacao, dbiNenhum
};
// dbisNenhum (255) is no layout member: it stands for "not given" and is written as the empty code.
enum TfscDeterminacaoBaseIcmsST : uint8_t {
    dbisPrecoTabelado, dbisListaNegativa, dbisListaPositiva, dbisListaNeutra, dbisMargemValorAgregado,
    dbisPauta, dbisValordaOperacao,
    dbisNenhum = 255
};
// mdiNenhum (255): "not given", written as the empty code.
enum TfscMotivoDesoneracaoICMS : uint8_t {
    mdiTaxi, mdiDeficienteFisico, mdiProdutorAgropecuario, mdiFrotistaLocadora, mdiDiplomaticoConsular,
    mdiAmazoniaLivreComercio, mdiSuframa, mdiVendaOrgaosPublicos, mdiOutros, mdiDeficienteCondutor,
    mdiDeficienteNaoCondutor, mdiOrgaoFomento, mdiOlimpiadaRio2016, mdiSolicitadoFisco,
    mdiNenhum = 255
};
// Member order is not numeric order.
enum TfscCstIpi : uint8_t {
    ipi00, ipi49, ipi50, ipi99, ipi01, ipi02, ipi03, ipi04, ipi05, ipi51, ipi52, ipi53, ipi54, ipi55
};
enum TfscIndicadorProcesso : uint8_t { ipSEFAZ, ipJusticaFederal, ipJusticaEstadual, ipSecexRFB, ipCONFAZ, ipOutros };
enum TfscCRT : uint8_t { crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal, crtMEI };
// The first member is the one whose code is "1".
enum TfscIndicadorTotal : uint8_t { itSomaTotalNFe, itNaoSomaTotalNFe };
enum TfscECFModRef : uint8_t { ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D };
enum TfscISSQNcSitTrib : uint8_t {
    ISSQNcSitTribVazio, ISSQNcSitTribNORMAL, ISSQNcSitTribRETIDA, ISSQNcSitTribSUBSTITUTA, ISSQNcSitTribISENTA
};
enum TfscDestinoOperacao : uint8_t { doInterna, doInterestadual, doExterior };
enum TfscConsumidorFinal : uint8_t { cfNao, cfConsumidorFinal };
enum TfscPresencaComprador : uint8_t {
    pcNao, pcPresencial, pcInternet, pcTeleatendimento, pcEntregaDomicilio, pcPresencialForaEstabelecimento, pcOutros
};
enum TfscFormaPagamento : uint8_t {
    fpDinheiro, fpCheque, fpCartaoCredito, fpCartaoDebito, fpCreditoLoja, fpValeAlimentacao, fpValeRefeicao,
    fpValePresente, fpValeCombustivel, fpDuplicataMercantil, fpBoletoBancario, fpDepositoBancario,
    fpPagamentoInstantaneo, fpTransfBancario, fpProgramaFidelidade, fpSemPagamento, fpRegimeEspecial, fpOutro,
    fpPagamentoInstantaneoEstatico, fpCreditoEmLojaPorDevolucao, fpFalhaHardware
};
// bcNenhum (255): no card brand; a new payment starts with it and it is written as the empty code.
enum TfscBandeiraCartao : uint8_t {
    bcVisa, bcMasterCard, bcAmericanExpress, bcSorocred, bcDinersClub, bcElo, bcHipercard, bcAura, bcCabal,
    bcAlelo, bcBanesCard, bcCalCard, bcCredz, bcDiscover, bcGoodCard, bcGreenCard, bcHiper, bcJcB, bcMais,
    bcMaxVan, bcPolicard, bcRedeCompras, bcSodexo, bcValeCard, bcVerocheque, bcVR, bcTicket, bcOutros,
    bcNenhum = 255
};
enum TfscTipoViaTransp : uint8_t {
    tvMaritima, tvFluvial, tvLacustre, tvAerea, tvPostal, tvFerroviaria, tvRodoviaria, tvConduto,
    tvMeiosProprios, tvEntradaSaidaFicta, tvCourier, tvEmMaos, tvPorReboque
};
enum TfscTipoIntermedio : uint8_t { tiContaPropria, tiContaOrdem, tiEncomenda };
enum TfscindISS : uint8_t {
    iiExigivel, iiNaoIncidencia, iiIsencao, iiExportacao, iiImunidade, iiExigSuspDecisaoJudicial, iiExigSuspProcessoAdm
};
enum TfscTipoAutor : uint8_t { taEmpresaEmitente, taEmpresaDestinataria, taEmpresa, taFisco, taRFB, taOutros };
enum TfscIndOperacao : uint8_t { ioConsultaCSC, ioNovoCSC, ioRevogaCSC };
enum TIndSomaPISST : uint8_t { ispNenhum, ispPISSTNaoCompoe, ispPISSTCompoe };
enum TIndSomaCOFINSST : uint8_t { iscNenhum, iscCOFINSSTNaoCompoe, iscCOFINSSTCompoe };
enum TfscFinalidadeNFe : uint8_t { fnNormal, fnComplementar, fnAjuste, fnDevolucao };
enum TfscModeloDF : uint8_t { moNFe, moNFCe };
enum TfscVersaoDF : uint8_t { ve200, ve300, ve310, ve400 };
enum TfscTipoOperacao : uint8_t { toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros };
enum TfscCondicaoVeiculo : uint8_t { cvAcabado, cvInacabado, cvSemiAcabado };
enum TfscTipoArma : uint8_t { taUsoPermitido, taUsoRestrito };
enum TfscIndEscala : uint8_t { ieRelevante, ieNaoRelevante, ieNenhum };
enum TfscModalidadeFrete : uint8_t {
    mfContaEmitente, mfContaDestinatario, mfContaTerceiros, mfProprioRemetente, mfProprioDestinatario, mfSemFrete
};
enum TAutorizacao : uint8_t { taNaoPermite, taPermite, taNaoInformar };
enum TindIntermed : uint8_t { iiSemOperacao, iiOperacaoSemIntermediador, iiOperacaoComIntermediador };
enum TtpAto : uint8_t {
    taNenhum, taTermoAcordo, taRegimeEspecial, taAutorizacaoEspecifica, taAjusteSNIEF, taConvenioICMS
};
enum TindImport : uint8_t { iiNacional, iiImportado };
enum TmotRedAdRem : uint8_t { motTranspColetivo, motOutros };
enum TtpMotivo : uint8_t { tmNaoEncontrado, tmRecusa, tmInexistente, tmOutro };

// Members only: no code tables.
enum TfscindISSRet : uint8_t { iirSim, iirNao };
enum TForcarGeracaoTag : uint8_t { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };
enum TfscPercentualTributos : uint8_t { ptValorProdutos, ptValorNF, ptPersonalizado };
enum TfscImprimeDescAcrescItem : uint8_t { idaiSempre, idaiNunca, idaiComValor };
enum TImprimirUnidQtdeValor : uint8_t { iuComercial, iuTributavel, iuComercialETributavel };
enum TfscInformacoesDePagamento : uint8_t { eipNunca, eipAdicionais, eipQuadro };

QString IndicadorPagamentoToStr(TfscIndicadorPagamento value);
TfscIndicadorPagamento StrToIndicadorPagamento(bool& ok, const QString& s);
QString DeterminacaoBaseIcmsToStr(TfscDeterminacaoBaseIcms value);
TfscDeterminacaoBaseIcms StrToDeterminacaoBaseIcms(bool& ok, const QString& s);
QString DeterminacaoBaseIcmsSTToStr(TfscDeterminacaoBaseIcmsST value);
TfscDeterminacaoBaseIcmsST StrToDeterminacaoBaseIcmsST(bool& ok, const QString& s);
QString MotivoDesoneracaoICMSToStr(TfscMotivoDesoneracaoICMS value);
TfscMotivoDesoneracaoICMS StrToMotivoDesoneracaoICMS(bool& ok, const QString& s);
QString CstIpiToStr(TfscCstIpi value);
TfscCstIpi StrToCstIpi(bool& ok, const QString& s);
QString IndicadorProcessoToStr(TfscIndicadorProcesso value);
TfscIndicadorProcesso StrToIndicadorProcesso(bool& ok, const QString& s);
QString CRTToStr(TfscCRT value);
TfscCRT StrToCRT(bool& ok, const QString& s);
QString IndicadorTotalToStr(TfscIndicadorTotal value);
TfscIndicadorTotal StrToIndicadorTotal(bool& ok, const QString& s);
QString ECFModRefToStr(TfscECFModRef value);
TfscECFModRef StrToECFModRef(bool& ok, const QString& s);
QString ISSQNcSitTribToStr(TfscISSQNcSitTrib value);
TfscISSQNcSitTrib StrToISSQNcSitTrib(bool& ok, const QString& s);
QString DestinoOperacaoToStr(TfscDestinoOperacao value);
TfscDestinoOperacao StrToDestinoOperacao(bool& ok, const QString& s);
QString ConsumidorFinalToStr(TfscConsumidorFinal value);
TfscConsumidorFinal StrToConsumidorFinal(bool& ok, const QString& s);
QString PresencaCompradorToStr(TfscPresencaComprador value);
TfscPresencaComprador StrToPresencaComprador(bool& ok, const QString& s);
QString FormaPagamentoToStr(TfscFormaPagamento value);
TfscFormaPagamento StrToFormaPagamento(bool& ok, const QString& s);
QString BandeiraCartaoToStr(TfscBandeiraCartao value);
TfscBandeiraCartao StrToBandeiraCartao(bool& ok, const QString& s);
QString TipoViaTranspToStr(TfscTipoViaTransp value);
TfscTipoViaTransp StrToTipoViaTransp(bool& ok, const QString& s);
QString TipoIntermedioToStr(TfscTipoIntermedio value);
TfscTipoIntermedio StrToTipoIntermedio(bool& ok, const QString& s);
QString IndISSToStr(TfscindISS value);
TfscindISS StrToIndISS(bool& ok, const QString& s);
QString TipoAutorToStr(TfscTipoAutor value);
TfscTipoAutor StrToTipoAutor(bool& ok, const QString& s);
QString IndOperacaoToStr(TfscIndOperacao value);
TfscIndOperacao StrToIndOperacao(bool& ok, const QString& s);
QString IndSomaPISSTToStr(TIndSomaPISST value);
TIndSomaPISST StrToIndSomaPISST(bool& ok, const QString& s);
QString IndSomaCOFINSSTToStr(TIndSomaCOFINSST value);
TIndSomaCOFINSST StrToIndSomaCOFINSST(bool& ok, const QString& s);
QString FinalidadeNFeToStr(TfscFinalidadeNFe value);
TfscFinalidadeNFe StrToFinalidadeNFe(bool& ok, const QString& s);
QString ModeloDFToStr(TfscModeloDF value);
TfscModeloDF StrToModeloDF(bool& ok, const QString& s);
QString TipoOperacaoToStr(TfscTipoOperacao value);
TfscTipoOperacao StrToTipoOperacao(bool& ok, const QString& s);
QString CondicaoVeiculoToStr(TfscCondicaoVeiculo value);
TfscCondicaoVeiculo StrToCondicaoVeiculo(bool& ok, const QString& s);
QString TipoArmaToStr(TfscTipoArma value);
TfscTipoArma StrToTipoArma(bool& ok, const QString& s);
QString IndEscalaToStr(TfscIndEscala value);
TfscIndEscala StrToIndEscala(bool& ok, const QString& s);
QString ModalidadeFreteToStr(TfscModalidadeFrete value);
TfscModalidadeFrete StrToModalidadeFrete(bool& ok, const QString& s);
QString AutorizacaoToStr(TAutorizacao value);
TAutorizacao StrToAutorizacao(bool& ok, const QString& s);
QString IndIntermedToStr(TindIntermed value);
TindIntermed StrToIndIntermed(bool& ok, const QString& s);
QString TpAtoToStr(TtpAto value);
TtpAto StrToTpAto(bool& ok, const QString& s);
QString IndImportToStr(TindImport value);
TindImport StrToIndImport(bool& ok, const QString& s);
QString MotRedAdRemToStr(TmotRedAdRem value);
TmotRedAdRem StrToMotRedAdRem(bool& ok, const QString& s);
QString TpMotivoToStr(TtpMotivo value);
TtpMotivo StrToTpMotivo(bool& ok, const QString& s);

// Layout version: there is no routine from text; a stored layout number reads with DblToVersaoDF,
// which takes every number (below 3.00 is 2.00, 4.00 and above is 4.00) and always sets ok.
QString VersaoDFToStr(TfscVersaoDF value);
double VersaoDFToDbl(TfscVersaoDF value);
TfscVersaoDF DblToVersaoDF(bool& ok, double versao);
// "NFCe" for moNFCe, "NFe" for anything else.
QString ModeloDFToDocName(TfscModeloDF value);

// Descriptions printed on the DANFE and DANFCe.
QString IndicadorProcessoToDescricao(TfscIndicadorProcesso value);
QString BandeiraCartaoToDescricao(TfscBandeiraCartao value);
QString TipoOperacaoToDescricao(TfscTipoOperacao value);
QString CondicaoVeiculoToDescricao(TfscCondicaoVeiculo value);
QString TipoArmaToDescricao(TfscTipoArma value);
// The free description xPag wins only for fpOutro, and only when it is not empty.
QString FormaPagamentoToDescricao(TfscFormaPagamento value, const QString& xPag = QString());
// The payer names changed with layout 4.00 ("0 - REMETENTE" rather than "0 - EMITENTE").
QString ModalidadeFreteToDescricao(TfscModalidadeFrete value, TfscVersaoDF versao);

// Vehicle block of a product. An unknown code gives the input followed directly by "NÃO DEFINIDO" or
// "NÃO DEFINIDA" (no blank between them), as the DANFE has always printed it.
QString VeicRestricaoToDescricao(int tpRest);
QString VeicCorToDescricao(const QString& cCorDENATRAN);
QString VeicVINToDescricao(const QString& VIN);
QString VeicEspecieToDescricao(int espVeic);
QString VeicTipoToDescricao(int tpVeic);
QString VeicCombustivelToDescricao(const QString& tpComb);

// NF-e event codes (the family's own table: "110112" is the cancellation by substitution here).
// Writing an event code uses TpEventoToStr.
TfscTpEvento StrToTpEventoNFe(bool& ok, const QString& s);

// Registers StrToTpEventoNFe in the event-code registry under "NFe". Runs by itself when the program
// starts; calling it again does nothing.
void RegisterNFeEventCodes();

}  // namespace zc::fiscal::xml
