#pragma once
// Enumerations shared by the fiscal documents (NF-e, NFC-e, CF-e, events, distributed documents), each
// with its pair of conversions to and from its code text. A conversion from text takes its flag first
// and never raises: an unknown text gives ok false and the first row of the table.

#include <QString>
#include <cstdint>

namespace zc::fiscal::xml {

enum TfscTipoImpressao : uint8_t { tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica };
enum TfscTipoEmissao : uint8_t { teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine };
enum TfscTipoAmbiente : uint8_t { taProducao, taHomologacao };
enum TfscProcessoEmissao : uint8_t { peAplicativoContribuinte, peAvulsaFisco, peAvulsaContribuinte, peContribuinteAplicativoFisco };
enum TfscOrigemMercadoria : uint8_t { oeNacional, oeEstrangeiraImportacaoDireta, oeEstrangeiraAdquiridaBrasil, oeNacionalConteudoImportacaoSuperior40, oeNacionalProcessosBasicos, oeNacionalConteudoImportacaoInferiorIgual40, oeEstrangeiraImportacaoDiretaSemSimilar, oeEstrangeiraAdquiridaBrasilSemSimilar, oeNacionalConteudoImportacaoSuperior70, oeReservadoParaUsoFuturo, oeVazio };
enum TfscCSOSNIcms : uint8_t { csosnVazio, csosn101, csosn102, csosn103, csosn201, csosn202, csosn203, csosn300, csosn400, csosn500, csosn900 };
enum TfscindRatISSQN : uint8_t { irSim, irNao };
enum TfscindRegra : uint8_t { irArredondamento, irTruncamento };
enum TfscindIEDest : uint8_t { inContribuinte, inIsento, inNaoContribuinte };
enum TfscindIncentivo : uint8_t { iiSim, iiNao };
enum TSituacaoDFe : uint8_t { snAutorizado, snDenegado, snCancelado, snEncerrado };
enum TpcteModal : uint8_t { mdRodoviario, mdAereo, mdAquaviario, mdFerroviario, mdDutoviario, mdMultimodal };
enum TtpIntegra : uint8_t { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };
enum TIndicadorEx : uint8_t { tieNenhum, tieSim, tieNao };
enum TfscTipoNFe : uint8_t { tnEntrada, tnSaida };
enum TfscCstPis : uint8_t { pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09, pis49, pis50, pis51, pis52, pis53, pis54, pis55, pis56, pis60, pis61, pis62, pis63, pis64, pis65, pis66, pis67, pis70, pis71, pis72, pis73, pis74, pis75, pis98, pis99 };
enum TfscCstCofins : uint8_t { cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09, cof49, cof50, cof51, cof52, cof53, cof54, cof55, cof56, cof60, cof61, cof62, cof63, cof64, cof65, cof66, cof67, cof70, cof71, cof72, cof73, cof74, cof75, cof98, cof99 };
enum TfscCodigoMP : uint8_t { mpDinheiro, mpCheque, mpCartaodeCredito, mpCartaodeDebito, mpCreditoLoja, mpValeAlimentacao, mpValeRefeicao, mpValePresente, mpValeCombustivel, mpBoletoBancario, mpDepositoBancario, mpPagamentoInstantaneo, mpTransfBancario, mpProgramaFidelidade, mpSemPagamento, mpOutros };
enum TfscCSTIcms : uint8_t { cst00, cst10, cst20, cst30, cst40, cst41, cst45, cst50, cst51, cst60, cst70, cst80, cst81, cst90, cstPart10, cstPart90, cstRep41, cstVazio, cstICMSOutraUF, cstICMSSN, cstRep60, cst02, cst15, cst53, cst61, cst01, cst12, cst13, cst14, cst21, cst72, cst73, cst74 };
enum TfscRegTrib : uint8_t { RTSimplesNacional, RTRegimeNormal };
enum TfscRegTribISSQN : uint8_t { RTISSMicroempresaMunicipal, RTISSEstimativa, RTISSSociedadeProfissionais, RTISSCooperativa, RTISSMEI, RTISSMEEPP, RTISSNenhum };
enum TSchemaDFe : uint8_t { schresNFe, schresEvento, schprocNFe, schprocEventoNFe, schresCTe, schprocCTe, schprocCTeOS, schprocEventoCTe, schresMDFe, schprocMDFe, schprocEventoMDFe, schresBPe, schprocBPe, schprocEventoBPe, schprocGTVe };
enum TfscTagAssinatura : uint8_t { taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada };
enum TPosRecibo : uint8_t { prCabecalho, prRodape, prEsquerda };
enum TPosReciboLayout : uint8_t { prlPadrao, prlBarra };

QString TipoImpressaoToStr(TfscTipoImpressao value);
TfscTipoImpressao StrToTipoImpressao(bool& ok, const QString& s);
QString TipoEmissaoToStr(TfscTipoEmissao value);
TfscTipoEmissao StrToTipoEmissao(bool& ok, const QString& s);
QString TipoAmbienteToStr(TfscTipoAmbiente value);
TfscTipoAmbiente StrToTipoAmbiente(bool& ok, const QString& s);
QString ProcessoEmissaoToStr(TfscProcessoEmissao value);
TfscProcessoEmissao StrToProcessoEmissao(bool& ok, const QString& s);
QString OrigemMercadoriaToStr(TfscOrigemMercadoria value);
TfscOrigemMercadoria StrToOrigemMercadoria(bool& ok, const QString& s);
QString CSOSNIcmsToStr(TfscCSOSNIcms value);
TfscCSOSNIcms StrToCSOSNIcms(bool& ok, const QString& s);
QString IndRatISSQNToStr(TfscindRatISSQN value);
TfscindRatISSQN StrToIndRatISSQN(bool& ok, const QString& s);
QString IndRegraToStr(TfscindRegra value);
TfscindRegra StrToIndRegra(bool& ok, const QString& s);
QString IndIEDestToStr(TfscindIEDest value);
TfscindIEDest StrToIndIEDest(bool& ok, const QString& s);
QString IndIncentivoToStr(TfscindIncentivo value);
TfscindIncentivo StrToIndIncentivo(bool& ok, const QString& s);
TSituacaoDFe StrToSituacaoDFe(bool& ok, const QString& s);
TpcteModal StrToCteModal(bool& ok, const QString& s);
QString TpIntegraToStr(TtpIntegra value);
TtpIntegra StrToTpIntegra(bool& ok, const QString& s);
QString IndicadorExToStr(TIndicadorEx value);
TIndicadorEx StrToIndicadorEx(bool& ok, const QString& s);
QString TipoNFeToStr(TfscTipoNFe value);
TfscTipoNFe StrToTipoNFe(bool& ok, const QString& s);
QString CstPisToStr(TfscCstPis value);
TfscCstPis StrToCstPis(bool& ok, const QString& s);
QString CstCofinsToStr(TfscCstCofins value);
TfscCstCofins StrToCstCofins(bool& ok, const QString& s);
QString CodigoMPToStr(TfscCodigoMP value);
TfscCodigoMP StrToCodigoMP(bool& ok, const QString& s);
QString CSTIcmsToStr(TfscCSTIcms value);
TfscCSTIcms StrToCSTIcms(bool& ok, const QString& s);
QString RegTribToStr(TfscRegTrib value);
TfscRegTrib StrToRegTrib(bool& ok, const QString& s);
QString RegTribISSQNToStr(TfscRegTribISSQN value);
TfscRegTribISSQN StrToRegTribISSQN(bool& ok, const QString& s);

// Two-letter state of a numeric state code; empty for a code outside the 27 states.
QString CodigoUFToUF(int code);
// Numeric state code of a state abbreviation; 0 for anything else.
int UFToCodigoUF(const QString& UF);
// Layout position of the ICMS group of a CST ("N" goes in front of it) and of a CSOSN, and the suffix
// of the CSOSN group name after "ICMSSN".
QString CSTIcmsToTagPos(TfscCSTIcms value);
QString CSOSNIcmsToGroupSuffix(TfscCSOSNIcms value);
QString CSOSNIcmsToTagPos(TfscCSOSNIcms value);
// Description of a payment means of the CF-e, as printed on its extract.
QString CodigoMPToDescricao(TfscCodigoMP value);
// Kind of a distributed document from the schema attribute of its docZip ("resNFe_v1.01"). Raises
// ERIRiException for a name that is no member.
TSchemaDFe StrToSchemaDFe(const QString& s);
QString SchemaDFeToName(TSchemaDFe value);

}  // namespace zc::fiscal::xml
