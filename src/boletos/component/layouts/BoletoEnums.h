/*
 * Byte-sized, unscoped enumerations that describe a slip: which bank layout applies, the
 * remittance format, who issues and delivers the slip, interest, fine, discount and protest codes,
 * print layouts, web-service operations and PIX key kinds. Each enumerator converts to its
 * position as a small integer, so code that writes or reads positions depends on the listed order.
 */
#pragma once
// Vocabulary shared by the slip component, the bank layouts, printing and the web-service clients.
// Several operations map a value by its position and settings store values by name: keep the
// declaration order.

#include "boletos/component/layouts/TipoOcorrencia.h"

#include <cstdint>

namespace zc::boletos {

// Collection type: selects the bank layout.
enum TRIRiTipoCobranca : uint8_t {
    // cobNenhum is 0 and every bank after it takes its position in the list as its value.
    cobNenhum, cobBancoDoBrasil, cobSantander, cobCaixaEconomica, cobCaixaSicob, cobBradesco, cobItau,
    cobBancoMercantil, cobSicred, cobBancoob, cobBanrisul, cobBanestes, cobHSBC, cobBancoDoNordeste, cobBRB,
    cobBicBanco, cobBradescoSICOOB, cobBancoSafra, cobSafraBradesco, cobBancoCECRED, cobBancoDaAmazonia,
    cobBancoDoBrasilSICOOB, cobUniprime, cobUnicredRS, cobBanese, cobCrediSIS, cobUnicredES,
    cobBancoCresolSCRS, cobCitiBank, cobBancoABCBrasil, cobDaycoval, cobUniprimeNortePR, cobBancoPine,
    cobBancoPineBradesco, cobUnicredSC, cobBancoAlfa, cobBancoDoBrasilAPI, cobBancoDoBrasilWS, cobBancoCresol,
    cobMoneyPlus, cobBancoC6, cobBancoRendimento, cobBancoInter, cobBancoSofisaSantander, cobBS2,
    cobPenseBankAPI, cobBTGPactual, cobBancoOriginal, cobBancoVotorantim, cobBancoPefisa, cobBancoFibra,
    cobBancoSofisaItau, cobBancoIndustrialBrasil, cobBancoAthenaBradesco, cobBancoQITechSCD, cobBancoUY3,
    cobBancoBocomBBM, cobBancoSicoob, cobBancoSisprime, cobBancoAilos
};
// Fails the build if a bank is inserted before cobBancoAilos or removed, since that would shift
// the numeric value of every later bank.
static_assert(int(cobBancoAilos) == 59);

// c400 is 0 and c240 is 1; the Caixa layout compares LayoutRemessa() with c240 and treats any
// other value as CNAB 400.
enum TRIRiLayoutRemessa : uint8_t { c400, c240 };
// The Caixa CNAB 240 writer maps the first four kinds to "20", "11", "41" and "50" and refuses
// tbBancoPreEmite; its CNAB 400 writer accepts only tbCliEmite and tbBancoEmite.
enum TRIRiResponEmissao : uint8_t {
    tbCliEmite, tbBancoEmite, tbBancoReemite, tbBancoNaoReemite, tbBancoPreEmite
};
enum TRIRiIdentDistribuicao : uint8_t { tbBancoDistribui, tbClienteDistribui };
enum TRIRiTipoCarteira : uint8_t { tctSimples, tctRegistrada, tctEletronica };
// The Caixa layout makes the issuer digit '4' for tceCedente and '1' for either bank option.
enum TRIRiCarteiraEnvio : uint8_t { tceCedente, tceBanco, tceBancoEmail };
enum TRIRiCaracTitulo : uint8_t {
    tcSimples, tcVinculada, tcCaucionada, tcDescontada, tcVendor, tcDireta, tcSimplesRapComReg,
    tcCaucionadaRapComReg, tcDiretaEspecial
};

// Person kind of payer and guarantor; the beneficiary uses only pFisica and pJuridica.
enum TRIRiPessoa : uint8_t { pFisica, pJuridica, pOutras, pNenhum };
using TRIRiPessoaCedente = TRIRiPessoa;

// The Caixa layout writes atSim as "A" and any other value as "N".
enum TRIRiAceiteTitulo : uint8_t { atSim, atNao };
enum TRIRiTipoDiasIntrucao : uint8_t { diCorridos, diUteis };
enum TRIRiTipoImpressao : uint8_t { tipCarne, tipNormal };
enum TRIRiCodigoJuros : uint8_t { cjValorDia, cjTaxaMensal, cjIsento, cjValorMensal, cjTaxaDiaria };
enum TRIRiCodigoMulta : uint8_t { cmValorFixo, cmPercentual, cmIsento };
enum TRIRiCodigoDesconto : uint8_t { cdSemDesconto, cdValorFixo, cdPercentual };
// The Caixa CNAB 400 writer uses the position as the discount code when it is 1 to 6. For example,
// tdPercentualSobreValorNominalDiaUtil is written as "6", while tdNaoConcederDesconto (0) and
// tdCancelamentoDesconto (7) fall back to "1".
enum TRIRiTipoDesconto : uint8_t {
    tdNaoConcederDesconto, tdValorFixoAteDataInformada, tdPercentualAteDataInformada,
    tdValorAntecipacaoDiaCorrido, tdValorAntecipacaoDiaUtil, tdPercentualSobreValorNominalDiaCorrido,
    tdPercentualSobreValorNominalDiaUtil, tdCancelamentoDesconto
};
enum TRIRiCodigoNegativacao : uint8_t {
    cnNenhum, cnProtestarCorrido, cnProtestarUteis, cnNaoProtestar, cnNegativar, cnNaoNegativar,
    cnCancelamento, cnNegativarUteis
};
enum TTipo_Pagamento : uint8_t {
    tpAceita_Qualquer_Valor, tpAceita_Valores_entre_Minimo_Maximo, tpNao_Aceita_Valor_Divergente,
    tpSomente_Valor_Minimo
};
enum TRIRiComplementoOcorrenciaOutrosDados : uint8_t {
    TCompDesconto, TCompJurosDia, TCompDescontoDiasAntecipacao, TCompDataLimiteDesconto,
    TCompCancelaProtestoAutomatico, TCompCarteiraCobranca, TCompCancelaNegativacaoAutomatica
};

enum TRIRiBolLayOut : uint8_t {
    lPadrao, lCarne, lFatura, lPadraoEntrega, lReciboTopo, lPadraoEntrega2, lFaturaDetal, lTermica80mm,
    lPadraoPIX, lPrestaServicos, lCarneA5
};
enum TRIRiBoletoFCFiltro : uint8_t { fiNenhum, fiPDF, fiHTML, fiJPG };
enum TOperacao : uint8_t {
    tpInclui, tpAltera, tpBaixa, tpConsulta, tpConsultaDetalhe, tpPIXCriar, tpPIXCancelar, tpPIXConsultar,
    tpCancelar, tpTicket
};
enum TMetodoHTTP : uint8_t { htPOST, htGET, htPATCH, htPUT, htDELETE };
enum TRIRiIndicadorSituacaoBoleto : uint8_t { isbNenhum, isbAberto, isbBaixado, isbCancelado };
enum TRIRiIndicadorBoletoVencido : uint8_t { ibvNenhum, ibvNao, ibvSim };

// Beneficiary's PIX key kind.
enum TRIRiPIXTipoChave : uint8_t { tchNenhuma, tchEmail, tchCPF, tchCNPJ, tchCelular, tchAleatoria };

}  // namespace zc::boletos
