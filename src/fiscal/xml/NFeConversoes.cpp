/*
 * Maps the NF-e enumerations to and from their layout codes and to the texts shown on printed
 * documents. Each conversion is a constexpr table of code and enumerator rows; ZC_NFE_PAIR turns a
 * table into a ToStr and a StrTo function through the shared table helpers. Separate description
 * tables, read by descByTable, serve the display functions. Vehicle fields use 1-based text lists
 * through numbered() with a "not defined" fallback. The event-code parser is registered under the
 * NFe family while static objects are initialised.
 */
#include "fiscal/xml/NFeConversoes.h"

#include "fiscal/xml/CodeConversion.h"

#include <span>

namespace zc::fiscal::xml {

namespace {

// Rows pair a layout code with an enumerator; the "" row gives the none value an empty code.
constexpr TConvRow<TfscIndicadorPagamento> kIndicadorPagamento[] = {
    {"0", ipVista}, {"1", ipPrazo}, {"2", ipOutras}, {"", ipNenhum},
};
constexpr TConvRow<TfscDeterminacaoBaseIcms> kDeterminacaoBaseIcms[] = {
    {"0", dbiMargemValorAgregado}, {"1", dbiPauta}, {"2", dbiPrecoTabelado}, {"3", dbiValorOperacao}, {"", dbiNenhum},
};
constexpr TConvRow<TfscDeterminacaoBaseIcmsST> kDeterminacaoBaseIcmsST[] = {
    {"0", dbisPrecoTabelado}, {"1", dbisListaNegativa}, {"2", dbisListaPositiva}, {"3", dbisListaNeutra},
    {"4", dbisMargemValorAgregado}, {"5", dbisPauta}, {"6", dbisValordaOperacao}, {"", dbisNenhum},
};
// Codes are not contiguous: no row exists for 13 to 15 or for 17 to 89.
constexpr TConvRow<TfscMotivoDesoneracaoICMS> kMotivoDesoneracaoICMS[] = {
    {"1", mdiTaxi}, {"2", mdiDeficienteFisico}, {"3", mdiProdutorAgropecuario}, {"4", mdiFrotistaLocadora},
    {"5", mdiDiplomaticoConsular}, {"6", mdiAmazoniaLivreComercio}, {"7", mdiSuframa},
    {"8", mdiVendaOrgaosPublicos}, {"9", mdiOutros}, {"10", mdiDeficienteCondutor},
    {"11", mdiDeficienteNaoCondutor}, {"12", mdiOrgaoFomento}, {"16", mdiOlimpiadaRio2016},
    {"90", mdiSolicitadoFisco}, {"", mdiNenhum},
};
// Rows are not in numeric order; each code and each enumerator still appears exactly once.
constexpr TConvRow<TfscCstIpi> kCstIpi[] = {
    {"00", ipi00}, {"49", ipi49}, {"50", ipi50}, {"99", ipi99}, {"01", ipi01}, {"02", ipi02}, {"03", ipi03},
    {"04", ipi04}, {"05", ipi05}, {"51", ipi51}, {"52", ipi52}, {"53", ipi53}, {"54", ipi54}, {"55", ipi55},
};
// No row exists for codes 5 to 8.
constexpr TConvRow<TfscIndicadorProcesso> kIndicadorProcesso[] = {
    {"0", ipSEFAZ}, {"1", ipJusticaFederal}, {"2", ipJusticaEstadual}, {"3", ipSecexRFB}, {"4", ipCONFAZ},
    {"9", ipOutros},
};
// UTF-8 texts with accents, read only by IndicadorProcessoToDescricao.
constexpr TConvRow<TfscIndicadorProcesso> kIndicadorProcessoDesc[] = {
    {"SEFAZ", ipSEFAZ}, {"JUSTIÇA FEDERAL", ipJusticaFederal}, {"JUSTIÇA ESTADUAL", ipJusticaEstadual},
    {"SECEX / RFB", ipSecexRFB}, {"CONFAZ", ipCONFAZ}, {"OUTROS", ipOutros},
};
// The empty text reads as the normal regime; the normal regime is written "3" (its last row).
constexpr TConvRow<TfscCRT> kCRT[] = {
    {"", crtRegimeNormal}, {"1", crtSimplesNacional}, {"2", crtSimplesExcessoReceita}, {"3", crtRegimeNormal},
    {"4", crtMEI},
};
// No empty-code row, unlike the indicator tables above.
constexpr TConvRow<TfscIndicadorTotal> kIndicadorTotal[] = {
    {"0", itNaoSomaTotalNFe}, {"1", itSomaTotalNFe},
};
constexpr TConvRow<TfscECFModRef> kECFModRef[] = {
    {"", ECFModRefVazio}, {"2B", ECFModRef2B}, {"2C", ECFModRef2C}, {"2D", ECFModRef2D},
};
constexpr TConvRow<TfscISSQNcSitTrib> kISSQNcSitTrib[] = {
    {"", ISSQNcSitTribVazio}, {"N", ISSQNcSitTribNORMAL}, {"R", ISSQNcSitTribRETIDA},
    {"S", ISSQNcSitTribSUBSTITUTA}, {"I", ISSQNcSitTribISENTA},
};
constexpr TConvRow<TfscDestinoOperacao> kDestinoOperacao[] = {
    {"1", doInterna}, {"2", doInterestadual}, {"3", doExterior},
};
constexpr TConvRow<TfscConsumidorFinal> kConsumidorFinal[] = {
    {"0", cfNao}, {"1", cfConsumidorFinal},
};
constexpr TConvRow<TfscPresencaComprador> kPresencaComprador[] = {
    {"0", pcNao}, {"1", pcPresencial}, {"2", pcInternet}, {"3", pcTeleatendimento}, {"4", pcEntregaDomicilio},
    {"5", pcPresencialForaEstabelecimento}, {"9", pcOutros},
};
// Codes 20 to 22 follow the 99 row; each code appears once.
constexpr TConvRow<TfscFormaPagamento> kFormaPagamento[] = {
    {"01", fpDinheiro}, {"02", fpCheque}, {"03", fpCartaoCredito}, {"04", fpCartaoDebito},
    {"05", fpCreditoLoja}, {"10", fpValeAlimentacao}, {"11", fpValeRefeicao}, {"12", fpValePresente},
    {"13", fpValeCombustivel}, {"14", fpDuplicataMercantil}, {"15", fpBoletoBancario},
    {"16", fpDepositoBancario}, {"17", fpPagamentoInstantaneo}, {"18", fpTransfBancario},
    {"19", fpProgramaFidelidade}, {"90", fpSemPagamento}, {"98", fpRegimeEspecial}, {"99", fpOutro},
    {"20", fpPagamentoInstantaneoEstatico}, {"21", fpCreditoEmLojaPorDevolucao}, {"22", fpFalhaHardware},
};
// Read only by FormaPagamentoToDescricao, which takes xPag instead for fpOutro.
constexpr TConvRow<TfscFormaPagamento> kFormaPagamentoDesc[] = {
    {"Dinheiro", fpDinheiro}, {"Cheque", fpCheque}, {"Cartão de Crédito", fpCartaoCredito},
    {"Cartão de Débito", fpCartaoDebito}, {"Cartão da Loja (Private Label)", fpCreditoLoja},
    {"Vale Alimentação", fpValeAlimentacao}, {"Vale Refeição", fpValeRefeicao},
    {"Vale Presente", fpValePresente}, {"Vale Combustível", fpValeCombustivel},
    {"Duplicata Mercantil", fpDuplicataMercantil}, {"Boleto Bancário", fpBoletoBancario},
    {"Deposito Bancário", fpDepositoBancario}, {"PIX - Dinâmico", fpPagamentoInstantaneo},
    {"Transferência Bancária", fpTransfBancario}, {"Programa Fidelidade", fpProgramaFidelidade},
    {"Sem Pagamento", fpSemPagamento}, {"Regime Especial NFF", fpRegimeEspecial}, {"Outro", fpOutro},
    {"PIX - Estático", fpPagamentoInstantaneoEstatico}, {"Crédito em Loja", fpCreditoEmLojaPorDevolucao},
    {"Falha de hardware do sistema emissor", fpFalhaHardware},
};
// Ends with the empty code for bcNenhum; the description table below has no such row.
constexpr TConvRow<TfscBandeiraCartao> kBandeiraCartao[] = {
    {"01", bcVisa}, {"02", bcMasterCard}, {"03", bcAmericanExpress}, {"04", bcSorocred}, {"05", bcDinersClub},
    {"06", bcElo}, {"07", bcHipercard}, {"08", bcAura}, {"09", bcCabal}, {"10", bcAlelo}, {"11", bcBanesCard},
    {"12", bcCalCard}, {"13", bcCredz}, {"14", bcDiscover}, {"15", bcGoodCard}, {"16", bcGreenCard},
    {"17", bcHiper}, {"18", bcJcB}, {"19", bcMais}, {"20", bcMaxVan}, {"21", bcPolicard},
    {"22", bcRedeCompras}, {"23", bcSodexo}, {"24", bcValeCard}, {"25", bcVerocheque}, {"26", bcVR},
    {"27", bcTicket}, {"99", bcOutros}, {"", bcNenhum},
};
constexpr TConvRow<TfscBandeiraCartao> kBandeiraCartaoDesc[] = {
    {"Visa", bcVisa}, {"MasterCard", bcMasterCard}, {"AmericanExpress", bcAmericanExpress},
    {"Sorocred", bcSorocred}, {"Diners Club", bcDinersClub}, {"Elo", bcElo}, {"Hipercard", bcHipercard},
    {"Aura", bcAura}, {"Cabal", bcCabal}, {"Alelo", bcAlelo}, {"BanesCard", bcBanesCard},
    {"CalCard", bcCalCard}, {"Credz", bcCredz}, {"Discover", bcDiscover}, {"GoodCard", bcGoodCard},
    {"GreenCard", bcGreenCard}, {"Hiper", bcHiper}, {"JcB", bcJcB}, {"Mais", bcMais}, {"MaxVan", bcMaxVan},
    {"Policard", bcPolicard}, {"RedeCompras", bcRedeCompras}, {"Sodexo", bcSodexo},
    {"ValeCard", bcValeCard}, {"Verocheque", bcVerocheque}, {"VR", bcVR}, {"Ticket", bcTicket},
    {"Outros", bcOutros},
};
constexpr TConvRow<TfscTipoViaTransp> kTipoViaTransp[] = {
    {"1", tvMaritima}, {"2", tvFluvial}, {"3", tvLacustre}, {"4", tvAerea}, {"5", tvPostal},
    {"6", tvFerroviaria}, {"7", tvRodoviaria}, {"8", tvConduto}, {"9", tvMeiosProprios},
    {"10", tvEntradaSaidaFicta}, {"11", tvCourier}, {"12", tvEmMaos}, {"13", tvPorReboque},
};
constexpr TConvRow<TfscTipoIntermedio> kTipoIntermedio[] = {
    {"1", tiContaPropria}, {"2", tiContaOrdem}, {"3", tiEncomenda},
};
constexpr TConvRow<TfscindISS> kIndISS[] = {
    {"1", iiExigivel}, {"2", iiNaoIncidencia}, {"3", iiIsencao}, {"4", iiExportacao}, {"5", iiImunidade},
    {"6", iiExigSuspDecisaoJudicial}, {"7", iiExigSuspProcessoAdm},
};
constexpr TConvRow<TfscTipoAutor> kTipoAutor[] = {
    {"1", taEmpresaEmitente}, {"2", taEmpresaDestinataria}, {"3", taEmpresa}, {"5", taFisco}, {"6", taRFB},
    {"9", taOutros},
};
constexpr TConvRow<TfscIndOperacao> kIndOperacao[] = {
    {"1", ioConsultaCSC}, {"2", ioNovoCSC}, {"3", ioRevogaCSC},
};
constexpr TConvRow<TIndSomaPISST> kIndSomaPISST[] = {
    {"", ispNenhum}, {"0", ispPISSTNaoCompoe}, {"1", ispPISSTCompoe},
};
constexpr TConvRow<TIndSomaCOFINSST> kIndSomaCOFINSST[] = {
    {"", iscNenhum}, {"0", iscCOFINSSTNaoCompoe}, {"1", iscCOFINSSTCompoe},
};
constexpr TConvRow<TfscFinalidadeNFe> kFinalidadeNFe[] = {
    {"1", fnNormal}, {"2", fnComplementar}, {"3", fnAjuste}, {"4", fnDevolucao},
};
constexpr TConvRow<TfscModeloDF> kModeloDF[] = {
    {"55", moNFe}, {"65", moNFCe},
};
// Only VersaoDFToStr uses this table; reading goes through DblToVersaoDF, so no StrTo function is
// generated for it.
constexpr TConvRow<TfscVersaoDF> kVersaoDF[] = {
    {"2.00", ve200}, {"3.00", ve300}, {"3.10", ve310}, {"4.00", ve400},
};
// The "0" row comes last; each code appears once.
constexpr TConvRow<TfscTipoOperacao> kTipoOperacao[] = {
    {"1", toVendaConcessionaria}, {"2", toFaturamentoDireto}, {"3", toVendaDireta}, {"0", toOutros},
};
constexpr TConvRow<TfscTipoOperacao> kTipoOperacaoDesc[] = {
    {"1-VENDA CONCESSIONÁRIA", toVendaConcessionaria}, {"2-FAT. DIRETO CONS. FINAL", toFaturamentoDireto},
    {"3-VENDA DIRETA", toVendaDireta}, {"0-OUTROS", toOutros},
};
constexpr TConvRow<TfscCondicaoVeiculo> kCondicaoVeiculo[] = {
    {"1", cvAcabado}, {"2", cvInacabado}, {"3", cvSemiAcabado},
};
constexpr TConvRow<TfscCondicaoVeiculo> kCondicaoVeiculoDesc[] = {
    {"1-ACABADO", cvAcabado}, {"2-INACABADO", cvInacabado}, {"3-SEMI-ACABADO", cvSemiAcabado},
};
constexpr TConvRow<TfscTipoArma> kTipoArma[] = {
    {"0", taUsoPermitido}, {"1", taUsoRestrito},
};
constexpr TConvRow<TfscTipoArma> kTipoArmaDesc[] = {
    {"0-USO PERMITIDO", taUsoPermitido}, {"1-USO RESTRITO", taUsoRestrito},
};
// Single letters S and N, with an empty row for ieNenhum.
constexpr TConvRow<TfscIndEscala> kIndEscala[] = {
    {"S", ieRelevante}, {"N", ieNaoRelevante}, {"", ieNenhum},
};
constexpr TConvRow<TfscModalidadeFrete> kModalidadeFrete[] = {
    {"0", mfContaEmitente}, {"1", mfContaDestinatario}, {"2", mfContaTerceiros}, {"3", mfProprioRemetente},
    {"4", mfProprioDestinatario}, {"9", mfSemFrete},
};
// The two freight description tables differ only in the texts of codes 0 and 1;
// ModalidadeFreteToDescricao chooses between them by layout version.
constexpr TConvRow<TfscModalidadeFrete> kModalidadeFreteDesc[] = {
    {"0 - EMITENTE", mfContaEmitente}, {"1 - DEST/REM", mfContaDestinatario},
    {"2 - TERCEIROS", mfContaTerceiros}, {"3 - PROP/REMT", mfProprioRemetente},
    {"4 - PROP/DEST", mfProprioDestinatario}, {"9 - SEM FRETE", mfSemFrete},
};
constexpr TConvRow<TfscModalidadeFrete> kModalidadeFreteDesc400[] = {
    {"0 - REMETENTE", mfContaEmitente}, {"1 - DESTINATARIO", mfContaDestinatario},
    {"2 - TERCEIROS", mfContaTerceiros}, {"3 - PROP/REMT", mfProprioRemetente},
    {"4 - PROP/DEST", mfProprioDestinatario}, {"9 - SEM FRETE", mfSemFrete},
};
constexpr TConvRow<TAutorizacao> kAutorizacao[] = {
    {"0", taNaoPermite}, {"1", taPermite}, {"", taNaoInformar},
};
constexpr TConvRow<TindIntermed> kIndIntermed[] = {
    {"", iiSemOperacao}, {"0", iiOperacaoSemIntermediador}, {"1", iiOperacaoComIntermediador},
};
constexpr TConvRow<TtpAto> kTpAto[] = {
    {"", taNenhum}, {"08", taTermoAcordo}, {"10", taRegimeEspecial}, {"12", taAutorizacaoEspecifica},
    {"14", taAjusteSNIEF}, {"15", taConvenioICMS},
};
constexpr TConvRow<TindImport> kIndImport[] = {
    {"0", iiNacional}, {"1", iiImportado},
};
constexpr TConvRow<TmotRedAdRem> kMotRedAdRem[] = {
    {"1", motTranspColetivo}, {"9", motOutros},
};
constexpr TConvRow<TtpMotivo> kTpMotivo[] = {
    {"1", tmNaoEncontrado}, {"2", tmRecusa}, {"3", tmInexistente}, {"4", tmOutro},
};
// Read only by StrToTpEventoNFe, the parser that RegisterNFeEventCodes registers; no ToStr exists
// for it.
constexpr TConvRow<TfscTpEvento> kTpEventoNFe[] = {
    {"-99999", teNaoMapeado}, {"110110", teCCe}, {"110111", teCancelamento}, {"110112", teCancSubst},
    {"110140", teEPECNFe}, {"111500", tePedProrrog1}, {"111501", tePedProrrog2},
    {"111502", teCanPedProrrog1}, {"111503", teCanPedProrrog2}, {"210200", teManifDestConfirmacao},
    {"210210", teManifDestCiencia}, {"210220", teManifDestDesconhecimento},
    {"210240", teManifDestOperNaoRealizada}, {"610600", teRegistroCTe}, {"610614", teMDFeAutorizadoComCTe},
    {"790700", teAverbacaoExportacao}, {"990900", teVistoriaSuframa}, {"990910", teConfInternalizacao},
    {"110180", teComprEntrega}, {"610554", teRegPasAutMDFeComCte}, {"610510", teRegPasNfeProMDFe},
    {"610615", teCancelamentoMDFeAutComCTe}, {"610610", teMDFeAutorizado}, {"110130", teComprEntregaNFe},
    {"110131", teCancComprEntregaNFe}, {"110150", teAtorInteressadoNFe}, {"610130", teComprEntregaCTe},
    {"610131", teCancComprEntregaCTe}, {"610601", teCTeCancelado}, {"110192", teInsucessoEntregaNFe},
    {"110193", teCancInsucessoEntregaNFe}, {"610514", teRegPasNfeProMDFeCte},
    {"610500", teRegistroPassagemNFe}, {"110750", teConcFinanceira}, {"110751", teCancConcFinanceira},
};

// Description tables hold UTF-8 texts (the code tables are ASCII); same last-row rule.
template <class E>
QString descByTable(E value, std::span<const TConvRow<E>> rows)
{
    // Every row is scanned without stopping, so the last match wins. With no match the result is a
    // null QString, e.g. bcNenhum gives an empty description.
    const char* found = nullptr;
    for (const auto& r : rows)
        if (r.value == value) found = r.code;
    return found ? QString::fromUtf8(found) : QString();
}

// The integer a text holds, 0 when it is not one (blanks around are allowed).
int textAsInt(const QString& s)
{
    // Failed conversions give 0: "", "abc" and "1.5" all return 0, and 0 sends numbered() to its
    // fallback. For example, " 07 " gives 7.
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Text of a numbered list (1-based) or the fallback.
QString numbered(int code, std::span<const char* const> texts, const QString& fallback)
{
    // Code 1 reads texts[0], and the list size is the highest accepted code. With kCores, 16 gives
    // its last text and 17 or 0 gives the fallback.
    if (code >= 1 && size_t(code) <= texts.size()) return QString::fromUtf8(texts[size_t(code) - 1]);
    return fallback;
}

// Masculine and feminine forms, appended directly after the code with no separator, e.g.
// VeicTipoToDescricao(30) gives "30NÃO DEFINIDO".
const QString kNaoDefinido = QStringLiteral("NÃO DEFINIDO");
const QString kNaoDefinida = QStringLiteral("NÃO DEFINIDA");

constexpr const char* kCores[] = {
    "01-AMARELO", "02-AZUL", "03-BEGE", "04-BRANCA", "05-CINZA", "06-DOURADA", "07-GRENÁ", "08-LARANJA",
    "09-MARROM", "10-PRATA", "11-PRETA", "12-ROSA", "13-ROXA", "14-VERDE", "15-VERMELHA", "16-FANTASIA",
};
constexpr const char* kEspecies[] = {
    "01-PASSAGEIRO", "02-CARGA", "03-MISTO", "04-CORRIDA", "05-TRAÇÃO", "06-ESPECIAL", "07-COLEÇÃO",
};
constexpr const char* kTiposVeiculo[] = {
    "01-BICICLETA", "02-CICLOMOTOR", "03-MOTONETA", "04-MOTOCICLETA", "05-TRICICLO", "06-AUTOMÓVEL",
    "07-MICROONIBUS", "08-ONIBUS", "09-BONDE", "10-REBOQUE", "11-SEMI-REBOQUE", "12-CHARRETE",
    "13-CAMIONETA", "14-CAMINHÃO", "15-CARROÇA", "16-CARRO DE MÃO", "17-CAMINHÃO TRATOR",
    "18-TRATOR DE RODAS", "19-TRATOR DE ESTEIRAS", "20-TRATOR MISTO", "21-QUADRICICLO",
    "22-CHASSI/PLATAFORMA", "23-CAMINHONETE", "24-SIDE-CAR", "25-UTILITÁRIO", "26-MOTOR-CASA",
};
constexpr const char* kCombustiveis[] = {
    "01-ÁLCOOL", "02-GASOLINA", "03-DIESEL", "04-GASOGÊNIO", "05-GÁS METANO", "06-ELETRICO/F INTERNA",
    "07-ELETRICO/F EXTERNA", "08-GASOLINA/GNC", "09-ÁLCOOL/GNC", "10-DIESEL / GNC",
    "11-VIDE CAMPO OBSERVAÇÃO", "12-ÁLCOOL/GNV", "13-GASOLINA/GNV", "14-DIESEL/GNV",
    "15-GÁS NATURAL VEICULAR", "16-ÁLCOOL/GASOLINA", "17-GASOLINA/ÁLCOOL/GNV", "18-GASOLINA/ELÉTRICO",
};

// Registered while the program starts, so that readers of distributed documents find the family.
[[maybe_unused]] const bool kRegistered = (RegisterNFeEventCodes(), true);

}  // namespace

// Each use defines two functions; for example ZC_NFE_PAIR(CRT, TfscCRT, kCRT) yields CRTToStr and
// StrToCRT, both over the same table, so one table serves writing and reading.
#define ZC_NFE_PAIR(Name, Enum, table)                                                                    \
    QString Name##ToStr(Enum value) { return EnumToStrByTable<Enum>(value, table); }                      \
    Enum StrTo##Name(bool& ok, const QString& s) { return StrToEnumByTable<Enum>(ok, s, table); }

// One ToStr/StrTo pair per enumeration below; VersaoDF and the event codes are handled separately
// after the list.
ZC_NFE_PAIR(IndicadorPagamento, TfscIndicadorPagamento, kIndicadorPagamento)
ZC_NFE_PAIR(DeterminacaoBaseIcms, TfscDeterminacaoBaseIcms, kDeterminacaoBaseIcms)
ZC_NFE_PAIR(DeterminacaoBaseIcmsST, TfscDeterminacaoBaseIcmsST, kDeterminacaoBaseIcmsST)
ZC_NFE_PAIR(MotivoDesoneracaoICMS, TfscMotivoDesoneracaoICMS, kMotivoDesoneracaoICMS)
ZC_NFE_PAIR(CstIpi, TfscCstIpi, kCstIpi)
ZC_NFE_PAIR(IndicadorProcesso, TfscIndicadorProcesso, kIndicadorProcesso)
ZC_NFE_PAIR(CRT, TfscCRT, kCRT)
ZC_NFE_PAIR(IndicadorTotal, TfscIndicadorTotal, kIndicadorTotal)
ZC_NFE_PAIR(ECFModRef, TfscECFModRef, kECFModRef)
ZC_NFE_PAIR(ISSQNcSitTrib, TfscISSQNcSitTrib, kISSQNcSitTrib)
ZC_NFE_PAIR(DestinoOperacao, TfscDestinoOperacao, kDestinoOperacao)
ZC_NFE_PAIR(ConsumidorFinal, TfscConsumidorFinal, kConsumidorFinal)
ZC_NFE_PAIR(PresencaComprador, TfscPresencaComprador, kPresencaComprador)
ZC_NFE_PAIR(FormaPagamento, TfscFormaPagamento, kFormaPagamento)
ZC_NFE_PAIR(BandeiraCartao, TfscBandeiraCartao, kBandeiraCartao)
ZC_NFE_PAIR(TipoViaTransp, TfscTipoViaTransp, kTipoViaTransp)
ZC_NFE_PAIR(TipoIntermedio, TfscTipoIntermedio, kTipoIntermedio)
ZC_NFE_PAIR(IndISS, TfscindISS, kIndISS)
ZC_NFE_PAIR(TipoAutor, TfscTipoAutor, kTipoAutor)
ZC_NFE_PAIR(IndOperacao, TfscIndOperacao, kIndOperacao)
ZC_NFE_PAIR(IndSomaPISST, TIndSomaPISST, kIndSomaPISST)
ZC_NFE_PAIR(IndSomaCOFINSST, TIndSomaCOFINSST, kIndSomaCOFINSST)
ZC_NFE_PAIR(FinalidadeNFe, TfscFinalidadeNFe, kFinalidadeNFe)
ZC_NFE_PAIR(ModeloDF, TfscModeloDF, kModeloDF)
ZC_NFE_PAIR(TipoOperacao, TfscTipoOperacao, kTipoOperacao)
ZC_NFE_PAIR(CondicaoVeiculo, TfscCondicaoVeiculo, kCondicaoVeiculo)
ZC_NFE_PAIR(TipoArma, TfscTipoArma, kTipoArma)
ZC_NFE_PAIR(IndEscala, TfscIndEscala, kIndEscala)
ZC_NFE_PAIR(ModalidadeFrete, TfscModalidadeFrete, kModalidadeFrete)
ZC_NFE_PAIR(Autorizacao, TAutorizacao, kAutorizacao)
ZC_NFE_PAIR(IndIntermed, TindIntermed, kIndIntermed)
ZC_NFE_PAIR(TpAto, TtpAto, kTpAto)
ZC_NFE_PAIR(IndImport, TindImport, kIndImport)
ZC_NFE_PAIR(MotRedAdRem, TmotRedAdRem, kMotRedAdRem)
ZC_NFE_PAIR(TpMotivo, TtpMotivo, kTpMotivo)

#undef ZC_NFE_PAIR

QString VersaoDFToStr(TfscVersaoDF value) { return EnumToStrByTable<TfscVersaoDF>(value, kVersaoDF); }

// The switch covers the four enumerators; any other value, such as an out-of-range cast, falls
// through to 0.
double VersaoDFToDbl(TfscVersaoDF value)
{
    switch (value) {
    case ve200: return 2.00;
    case ve300: return 3.00;
    case ve310: return 3.10;
    case ve400: return 4.00;
    }
    return 0;
}

TfscVersaoDF DblToVersaoDF(bool& ok, double versao)
{
    ok = true;
    if (versao < 3.00) return ve200;
    if (versao < 3.10) return ve300;
    if (versao < 4.00) return ve310;
    return ve400;
}

QString ModeloDFToDocName(TfscModeloDF value)
{
    // Any value other than moNFCe, moNFe included, gives "NFe".
    return value == moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe");
}

QString IndicadorProcessoToDescricao(TfscIndicadorProcesso value)
{
    return descByTable<TfscIndicadorProcesso>(value, kIndicadorProcessoDesc);
}
QString BandeiraCartaoToDescricao(TfscBandeiraCartao value)
{
    return descByTable<TfscBandeiraCartao>(value, kBandeiraCartaoDesc);
}
QString TipoOperacaoToDescricao(TfscTipoOperacao value)
{
    return descByTable<TfscTipoOperacao>(value, kTipoOperacaoDesc);
}
QString CondicaoVeiculoToDescricao(TfscCondicaoVeiculo value)
{
    return descByTable<TfscCondicaoVeiculo>(value, kCondicaoVeiculoDesc);
}
QString TipoArmaToDescricao(TfscTipoArma value) { return descByTable<TfscTipoArma>(value, kTipoArmaDesc); }

QString FormaPagamentoToDescricao(TfscFormaPagamento value, const QString& xPag)
{
    // The free text replaces the table text only for fpOutro and only when it is not empty; other
    // forms ignore xPag.
    if (value == fpOutro && !xPag.isEmpty()) return xPag;
    return descByTable<TfscFormaPagamento>(value, kFormaPagamentoDesc);
}

QString ModalidadeFreteToDescricao(TfscModalidadeFrete value, TfscVersaoDF versao)
{
    // Only ve400 uses the newer texts; every other version gets the older table.
    if (versao == ve400) return descByTable<TfscModalidadeFrete>(value, kModalidadeFreteDesc400);
    return descByTable<TfscModalidadeFrete>(value, kModalidadeFreteDesc);
}

QString VeicRestricaoToDescricao(int tpRest)
{
    // Codes 5 to 8 and anything else fall to the number followed by kNaoDefinido.
    switch (tpRest) {
    case 0: return QStringLiteral("0-NÃO HÁ");
    case 1: return QStringLiteral("1-ALIENAÇÃO FIDUCIÁRIA");
    case 2: return QStringLiteral("2-RESERVA DE DOMICÍLIO");
    case 3: return QStringLiteral("3-RESERVA DE DOMÍNIO");
    case 4: return QStringLiteral("4-PENHOR DE VEÍCULOS");
    case 9: return QStringLiteral("9-OUTRAS");
    }
    return QString::number(tpRest) + kNaoDefinido;
}

QString VeicCorToDescricao(const QString& cCorDENATRAN)
{
    // The colour arrives as text, so "5" gives "05-CINZA", while "xx" becomes 0 and gives "xxNÃO
    // DEFINIDA".
    return numbered(textAsInt(cCorDENATRAN), kCores, cCorDENATRAN + kNaoDefinida);
}

QString VeicVINToDescricao(const QString& VIN)
{
    // Exact, case-sensitive match: "r" or " R" gives kNaoDefinida.
    if (VIN == QLatin1String("R")) return QStringLiteral("R-REMARCADO");
    if (VIN == QLatin1String("N")) return QStringLiteral("N-NORMAL");
    return kNaoDefinida;
}

QString VeicEspecieToDescricao(int espVeic)
{
    // Species 1 to 7 are listed; e.g. 8 gives "8NÃO DEFINIDA".
    return numbered(espVeic, kEspecies, QString::number(espVeic) + kNaoDefinida);
}

QString VeicTipoToDescricao(int tpVeic)
{
    // Types 1 to 26 are listed; any other number gives the number followed by kNaoDefinido.
    return numbered(tpVeic, kTiposVeiculo, QString::number(tpVeic) + kNaoDefinido);
}

QString VeicCombustivelToDescricao(const QString& tpComb)
{
    // Text code like the colour, so " 2" gives "02-GASOLINA", while an empty text gives only
    // kNaoDefinido.
    return numbered(textAsInt(tpComb), kCombustiveis, tpComb + kNaoDefinido);
}

TfscTpEvento StrToTpEventoNFe(bool& ok, const QString& s)
{
    // Matches the text against kTpEventoNFe, including its teNaoMapeado row.
    return StrToEnumByTable<TfscTpEvento>(ok, s, kTpEventoNFe);
}

void RegisterNFeEventCodes()
{
    // Called from the static kRegistered initialiser, so the parser is registered under "NFe"
    // during static initialisation, before any caller would normally look it up.
    RegisterStrToTpEventoDFe(&StrToTpEventoNFe, QStringLiteral("NFe"));
}

}  // namespace zc::fiscal::xml
