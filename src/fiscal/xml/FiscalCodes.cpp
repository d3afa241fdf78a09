/*
 * Converts the shared fiscal enumerations to and from their code texts through constant tables of
 * text and member rows, each public conversion being one lookup in one table by the table helpers.
 * Most enumerations use one table in both directions; the ICMS CST has one table for writing and
 * another for reading, and the layout positions, group suffixes and payment descriptions go one
 * way only. State codes and schema names are searched by hand, and the schema names depend on
 * their array following the order of TSchemaDFe. InternedCode keeps a per-thread cache of QString
 * copies of the tables' texts.
 */
#include "fiscal/xml/FiscalCodes.h"

#include "fiscal/xml/CodeConversion.h"
#include "fiscal/xml/DFeException.h"

#include <array>

namespace zc::fiscal::xml {

// Gives a table's code text as a QString, reusing the text already made for that address while it
// still holds its slot, instead of converting the Latin-1 bytes each time.
QString detail::InternedCode(const char* code)
{
    // Keyed by the address (the codes are the tables' own static texts) in a small direct-mapped
    // cache: a code that meets another in its slot is made again, never mixed up with it.
    struct Slot {
        const char* code = nullptr;
        QString text;
    };
    // One cache per thread, so lookups need no lock; each slot keeps only the last code placed in
    // it.
    thread_local std::array<Slot, 256> cache;
    // The slot comes from the address with its lowest bit dropped, masked to 0..255: a text at
    // 0x1000 lands in slot (0x1000 >> 1) & 255 = 0, and one at 0x1202 in slot 0x901 & 255 = 1.
    Slot& slot = cache[(reinterpret_cast<uintptr_t>(code) >> 1) & 255];
    // A miss replaces the slot's text and key together; the returned QString is a copy, so a later
    // replacement does not change what a caller already holds.
    if (slot.code != code) {
        slot.text = QString::fromLatin1(code);
        slot.code = code;
    }
    return slot.text;
}

namespace {

// Each row pairs a code text with a member; the ToStr and StrTo functions below search the same
// table, so a new code for a member is one new row.
constexpr TConvRow<TfscTipoImpressao> kTipoImpressao[] = {
    {"0", tiSemGeracao},
    {"1", tiRetrato},
    {"2", tiPaisagem},
    {"3", tiSimplificado},
    {"4", tiNFCe},
    {"5", tiMsgEletronica},
};
constexpr TConvRow<TfscTipoEmissao> kTipoEmissao[] = {
    {"1", teNormal},
    {"2", teContingencia},
    {"3", teSCAN},
    {"4", teDPEC},
    {"5", teFSDA},
    {"6", teSVCAN},
    {"7", teSVCRS},
    {"8", teSVCSP},
    {"9", teOffLine},
};
constexpr TConvRow<TfscTipoAmbiente> kTipoAmbiente[] = {
    {"1", taProducao},
    {"2", taHomologacao},
};
constexpr TConvRow<TfscProcessoEmissao> kProcessoEmissao[] = {
    {"0", peAplicativoContribuinte},
    {"1", peAvulsaFisco},
    {"2", peAvulsaContribuinte},
    {"3", peContribuinteAplicativoFisco},
};
// oeVazio pairs with the empty text, so an absent origin is the empty code.
constexpr TConvRow<TfscOrigemMercadoria> kOrigemMercadoria[] = {
    {"0", oeNacional},
    {"1", oeEstrangeiraImportacaoDireta},
    {"2", oeEstrangeiraAdquiridaBrasil},
    {"3", oeNacionalConteudoImportacaoSuperior40},
    {"4", oeNacionalProcessosBasicos},
    {"5", oeNacionalConteudoImportacaoInferiorIgual40},
    {"6", oeEstrangeiraImportacaoDiretaSemSimilar},
    {"7", oeEstrangeiraAdquiridaBrasilSemSimilar},
    {"8", oeNacionalConteudoImportacaoSuperior70},
    {"9", oeReservadoParaUsoFuturo},
    {"", oeVazio},
};
// csosnVazio pairs with the empty text and every other CSOSN with its three digits.
constexpr TConvRow<TfscCSOSNIcms> kCSOSNIcms[] = {
    {"", csosnVazio},
    {"101", csosn101},
    {"102", csosn102},
    {"103", csosn103},
    {"201", csosn201},
    {"202", csosn202},
    {"203", csosn203},
    {"300", csosn300},
    {"400", csosn400},
    {"500", csosn500},
    {"900", csosn900},
};
constexpr TConvRow<TfscindRatISSQN> kIndRatISSQN[] = {
    {"S", irSim},
    {"N", irNao},
};
constexpr TConvRow<TfscindRegra> kIndRegra[] = {
    {"A", irArredondamento},
    {"T", irTruncamento},
};
constexpr TConvRow<TfscindIEDest> kIndIEDest[] = {
    {"1", inContribuinte},
    {"2", inIsento},
    {"9", inNaoContribuinte},
};
constexpr TConvRow<TfscindIncentivo> kIndIncentivo[] = {
    {"1", iiSim},
    {"2", iiNao},
};
constexpr TConvRow<TSituacaoDFe> kSituacaoDFe[] = {
    {"1", snAutorizado},
    {"2", snDenegado},
    {"3", snCancelado},
    {"4", snEncerrado},
};
// Modal codes carry a leading zero, so "1" is not the text of mdRodoviario; this table is only
// read, through StrToCteModal.
constexpr TConvRow<TpcteModal> kCteModal[] = {
    {"01", mdRodoviario},
    {"02", mdAereo},
    {"03", mdAquaviario},
    {"04", mdFerroviario},
    {"05", mdDutoviario},
    {"06", mdMultimodal},
};
constexpr TConvRow<TtpIntegra> kTpIntegra[] = {
    {"", tiNaoInformado},
    {"1", tiPagIntegrado},
    {"2", tiPagNaoIntegrado},
};
// Here "1" is tieSim and "0" tieNao, the empty text being tieNenhum; the row order differs from
// the member order.
constexpr TConvRow<TIndicadorEx> kIndicadorEx[] = {
    {"", tieNenhum},
    {"1", tieSim},
    {"0", tieNao},
};
constexpr TConvRow<TfscTipoNFe> kTipoNFe[] = {
    {"0", tnEntrada},
    {"1", tnSaida},
};
constexpr TConvRow<TfscCstPis> kCstPis[] = {
    {"01", pis01},
    {"02", pis02},
    {"03", pis03},
    {"04", pis04},
    {"05", pis05},
    {"06", pis06},
    {"07", pis07},
    {"08", pis08},
    {"09", pis09},
    {"49", pis49},
    {"50", pis50},
    {"51", pis51},
    {"52", pis52},
    {"53", pis53},
    {"54", pis54},
    {"55", pis55},
    {"56", pis56},
    {"60", pis60},
    {"61", pis61},
    {"62", pis62},
    {"63", pis63},
    {"64", pis64},
    {"65", pis65},
    {"66", pis66},
    {"67", pis67},
    {"70", pis70},
    {"71", pis71},
    {"72", pis72},
    {"73", pis73},
    {"74", pis74},
    {"75", pis75},
    {"98", pis98},
    {"99", pis99},
};
constexpr TConvRow<TfscCstCofins> kCstCofins[] = {
    {"01", cof01},
    {"02", cof02},
    {"03", cof03},
    {"04", cof04},
    {"05", cof05},
    {"06", cof06},
    {"07", cof07},
    {"08", cof08},
    {"09", cof09},
    {"49", cof49},
    {"50", cof50},
    {"51", cof51},
    {"52", cof52},
    {"53", cof53},
    {"54", cof54},
    {"55", cof55},
    {"56", cof56},
    {"60", cof60},
    {"61", cof61},
    {"62", cof62},
    {"63", cof63},
    {"64", cof64},
    {"65", cof65},
    {"66", cof66},
    {"67", cof67},
    {"70", cof70},
    {"71", cof71},
    {"72", cof72},
    {"73", cof73},
    {"74", cof74},
    {"75", cof75},
    {"98", cof98},
    {"99", cof99},
};
constexpr TConvRow<TfscCodigoMP> kCodigoMP[] = {
    {"01", mpDinheiro},
    {"02", mpCheque},
    {"03", mpCartaodeCredito},
    {"04", mpCartaodeDebito},
    {"05", mpCreditoLoja},
    {"10", mpValeAlimentacao},
    {"11", mpValeRefeicao},
    {"12", mpValePresente},
    {"13", mpValeCombustivel},
    {"15", mpBoletoBancario},
    {"16", mpDepositoBancario},
    {"17", mpPagamentoInstantaneo},
    {"18", mpTransfBancario},
    {"19", mpProgramaFidelidade},
    {"90", mpSemPagamento},
    {"99", mpOutros},
};
// Writing table of the ICMS CST: several members share a text ("90" for cst90, cstICMSOutraUF and
// cstPart90; "10" for cst10 and cstPart10; "41" and "60" for the plain and cstRep members), so
// reading through it could not tell them apart.
constexpr TConvRow<TfscCSTIcms> kCSTIcmsTo[] = {
    {"", cstVazio},
    {"00", cst00},
    {"10", cst10},
    {"20", cst20},
    {"30", cst30},
    {"40", cst40},
    {"41", cst41},
    {"45", cst45},
    {"50", cst50},
    {"51", cst51},
    {"60", cst60},
    {"70", cst70},
    {"80", cst80},
    {"81", cst81},
    {"90", cst90},
    {"90", cstICMSOutraUF},
    {"SN", cstICMSSN},
    {"10", cstPart10},
    {"90", cstPart90},
    {"41", cstRep41},
    {"60", cstRep60},
    {"02", cst02},
    {"15", cst15},
    {"53", cst53},
    {"61", cst61},
};
// Reading table: each member with a row has its own text ("91", "10part", "41rep" and so on), so
// StrToCSTIcms can reach every one of them; it is not the inverse of kCSTIcmsTo.
constexpr TConvRow<TfscCSTIcms> kCSTIcmsFrom[] = {
    {"", cstVazio},
    {"00", cst00},
    {"10", cst10},
    {"20", cst20},
    {"30", cst30},
    {"40", cst40},
    {"41", cst41},
    {"45", cst45},
    {"50", cst50},
    {"51", cst51},
    {"60", cst60},
    {"70", cst70},
    {"80", cst80},
    {"81", cst81},
    {"90", cst90},
    {"91", cstICMSOutraUF},
    {"SN", cstICMSSN},
    {"10part", cstPart10},
    {"90part", cstPart90},
    {"41rep", cstRep41},
    {"60rep", cstRep60},
    {"02", cst02},
    {"15", cst15},
    {"53", cst53},
    {"61", cst61},
};
// Both "0" and "3" read as RTRegimeNormal; RTSimplesNacional has the text "1".
constexpr TConvRow<TfscRegTrib> kRegTrib[] = {
    {"0", RTRegimeNormal},
    {"1", RTSimplesNacional},
    {"3", RTRegimeNormal},
};
constexpr TConvRow<TfscRegTribISSQN> kRegTribISSQN[] = {
    {"0", RTISSNenhum},
    {"1", RTISSMicroempresaMunicipal},
    {"2", RTISSEstimativa},
    {"3", RTISSSociedadeProfissionais},
    {"4", RTISSCooperativa},
    {"5", RTISSMEI},
    {"6", RTISSMEEPP},
};
// Two-letter state abbreviations with their numeric codes, searched one row at a time in both
// directions by CodigoUFToUF and UFToCodigoUF.
constexpr TConvRow<int> kUF[] = {
    {"AC", 12},
    {"AL", 27},
    {"AP", 16},
    {"AM", 13},
    {"BA", 29},
    {"CE", 23},
    {"DF", 53},
    {"ES", 32},
    {"GO", 52},
    {"MA", 21},
    {"MT", 51},
    {"MS", 50},
    {"MG", 31},
    {"PA", 15},
    {"PB", 25},
    {"PR", 41},
    {"PE", 26},
    {"PI", 22},
    {"RJ", 33},
    {"RN", 24},
    {"RS", 43},
    {"RO", 11},
    {"RR", 14},
    {"SC", 42},
    {"SP", 35},
    {"SE", 28},
    {"TO", 17},
};
// Writing-only positions of the ICMS group of each CST; members sharing a group share a position,
// such as "06" for cst40, cst41 and cst50.
constexpr TConvRow<TfscCSTIcms> kCSTTagPos[] = {
    {"02", cst00},
    {"03", cst10},
    {"04", cst20},
    {"05", cst30},
    {"06", cst40},
    {"06", cst41},
    {"06", cst50},
    {"07", cst51},
    {"08", cst60},
    {"09", cst70},
    {"10", cst80},
    {"11", cst81},
    {"12", cst90},
    {"10a", cstPart10},
    {"10a", cstPart90},
    {"10b", cstRep41},
    {"10b", cstRep60},
    {"13", cst02},
    {"14", cst15},
    {"15", cst53},
    {"16", cst61},
};
// Several CSOSNs share one group, such as "102" for csosn102, csosn103, csosn300 and csosn400, so
// this table is read from member to text only.
constexpr TConvRow<TfscCSOSNIcms> kCSOSNGroup[] = {
    {"101", csosn101},
    {"102", csosn102},
    {"102", csosn103},
    {"102", csosn300},
    {"102", csosn400},
    {"201", csosn201},
    {"202", csosn202},
    {"202", csosn203},
    {"500", csosn500},
    {"900", csosn900},
    {"", csosnVazio},
};
// Follows kCSOSNGroup row for row: the members of one group share one position, such as "10d" for
// the "102" group.
constexpr TConvRow<TfscCSOSNIcms> kCSOSNTagPos[] = {
    {"10c", csosn101},
    {"10d", csosn102},
    {"10d", csosn103},
    {"10d", csosn300},
    {"10d", csosn400},
    {"10e", csosn201},
    {"10f", csosn202},
    {"10f", csosn203},
    {"10g", csosn500},
    {"10h", csosn900},
    {"", csosnVazio},
};
// Descriptions carry accented letters; CodigoMPToDescricao decodes them as UTF-8, unlike the code
// texts, which are read as Latin-1.
constexpr TConvRow<TfscCodigoMP> kCodigoMPDescricao[] = {
    {"Dinheiro", mpDinheiro},
    {"Cheque", mpCheque},
    {"Cartão de Crédito", mpCartaodeCredito},
    {"Cartão de Débito", mpCartaodeDebito},
    {"Crédito Loja", mpCreditoLoja},
    {"Vale Alimentação", mpValeAlimentacao},
    {"Vale Refeição", mpValeRefeicao},
    {"Vale Presente", mpValePresente},
    {"Vale Combustível", mpValeCombustivel},
    {"Boleto Bancário", mpBoletoBancario},
    {"Depósito Bancário", mpDepositoBancario},
    {"Pagamento Instantâneo (PIX)", mpPagamentoInstantaneo},
    {"Transferência Bancária", mpTransfBancario},
    {"Programa de Fidelidade", mpProgramaFidelidade},
    {"Sem Pagamento", mpSemPagamento},
    {"Outros", mpOutros},
};
// The index of each name is the value of its TSchemaDFe member: SchemaDFeToName reads by index and
// StrToSchemaDFe casts the index it finds, so this order must follow the enumeration's.
constexpr const char* kSchemaNames[] = {"schresNFe", "schresEvento", "schprocNFe", "schprocEventoNFe", "schresCTe", "schprocCTe", "schprocCTeOS", "schprocEventoCTe", "schresMDFe", "schprocMDFe", "schprocEventoMDFe", "schresBPe", "schprocBPe", "schprocEventoBPe", "schprocGTVe"};

}  // namespace

// Each pair shares one table, so the text written for a member reads back into that member, except
// for the ICMS CST, whose two directions use different tables.
QString TipoImpressaoToStr(TfscTipoImpressao value) { return EnumToStrByTable<TfscTipoImpressao>(value, kTipoImpressao); }
TfscTipoImpressao StrToTipoImpressao(bool& ok, const QString& s) { return StrToEnumByTable<TfscTipoImpressao>(ok, s, kTipoImpressao); }
QString TipoEmissaoToStr(TfscTipoEmissao value) { return EnumToStrByTable<TfscTipoEmissao>(value, kTipoEmissao); }
TfscTipoEmissao StrToTipoEmissao(bool& ok, const QString& s) { return StrToEnumByTable<TfscTipoEmissao>(ok, s, kTipoEmissao); }
QString TipoAmbienteToStr(TfscTipoAmbiente value) { return EnumToStrByTable<TfscTipoAmbiente>(value, kTipoAmbiente); }
TfscTipoAmbiente StrToTipoAmbiente(bool& ok, const QString& s) { return StrToEnumByTable<TfscTipoAmbiente>(ok, s, kTipoAmbiente); }
QString ProcessoEmissaoToStr(TfscProcessoEmissao value) { return EnumToStrByTable<TfscProcessoEmissao>(value, kProcessoEmissao); }
TfscProcessoEmissao StrToProcessoEmissao(bool& ok, const QString& s) { return StrToEnumByTable<TfscProcessoEmissao>(ok, s, kProcessoEmissao); }
QString OrigemMercadoriaToStr(TfscOrigemMercadoria value) { return EnumToStrByTable<TfscOrigemMercadoria>(value, kOrigemMercadoria); }
TfscOrigemMercadoria StrToOrigemMercadoria(bool& ok, const QString& s) { return StrToEnumByTable<TfscOrigemMercadoria>(ok, s, kOrigemMercadoria); }
QString CSOSNIcmsToStr(TfscCSOSNIcms value) { return EnumToStrByTable<TfscCSOSNIcms>(value, kCSOSNIcms); }
TfscCSOSNIcms StrToCSOSNIcms(bool& ok, const QString& s) { return StrToEnumByTable<TfscCSOSNIcms>(ok, s, kCSOSNIcms); }
QString IndRatISSQNToStr(TfscindRatISSQN value) { return EnumToStrByTable<TfscindRatISSQN>(value, kIndRatISSQN); }
TfscindRatISSQN StrToIndRatISSQN(bool& ok, const QString& s) { return StrToEnumByTable<TfscindRatISSQN>(ok, s, kIndRatISSQN); }
QString IndRegraToStr(TfscindRegra value) { return EnumToStrByTable<TfscindRegra>(value, kIndRegra); }
TfscindRegra StrToIndRegra(bool& ok, const QString& s) { return StrToEnumByTable<TfscindRegra>(ok, s, kIndRegra); }
QString IndIEDestToStr(TfscindIEDest value) { return EnumToStrByTable<TfscindIEDest>(value, kIndIEDest); }
TfscindIEDest StrToIndIEDest(bool& ok, const QString& s) { return StrToEnumByTable<TfscindIEDest>(ok, s, kIndIEDest); }
QString IndIncentivoToStr(TfscindIncentivo value) { return EnumToStrByTable<TfscindIncentivo>(value, kIndIncentivo); }
TfscindIncentivo StrToIndIncentivo(bool& ok, const QString& s) { return StrToEnumByTable<TfscindIncentivo>(ok, s, kIndIncentivo); }
// Situation and modal are only read, so only the text-to-member direction exists for them.
TSituacaoDFe StrToSituacaoDFe(bool& ok, const QString& s) { return StrToEnumByTable<TSituacaoDFe>(ok, s, kSituacaoDFe); }
TpcteModal StrToCteModal(bool& ok, const QString& s) { return StrToEnumByTable<TpcteModal>(ok, s, kCteModal); }
QString TpIntegraToStr(TtpIntegra value) { return EnumToStrByTable<TtpIntegra>(value, kTpIntegra); }
TtpIntegra StrToTpIntegra(bool& ok, const QString& s) { return StrToEnumByTable<TtpIntegra>(ok, s, kTpIntegra); }
QString IndicadorExToStr(TIndicadorEx value) { return EnumToStrByTable<TIndicadorEx>(value, kIndicadorEx); }
TIndicadorEx StrToIndicadorEx(bool& ok, const QString& s) { return StrToEnumByTable<TIndicadorEx>(ok, s, kIndicadorEx); }
QString TipoNFeToStr(TfscTipoNFe value) { return EnumToStrByTable<TfscTipoNFe>(value, kTipoNFe); }
TfscTipoNFe StrToTipoNFe(bool& ok, const QString& s) { return StrToEnumByTable<TfscTipoNFe>(ok, s, kTipoNFe); }
QString CstPisToStr(TfscCstPis value) { return EnumToStrByTable<TfscCstPis>(value, kCstPis); }
TfscCstPis StrToCstPis(bool& ok, const QString& s) { return StrToEnumByTable<TfscCstPis>(ok, s, kCstPis); }
QString CstCofinsToStr(TfscCstCofins value) { return EnumToStrByTable<TfscCstCofins>(value, kCstCofins); }
TfscCstCofins StrToCstCofins(bool& ok, const QString& s) { return StrToEnumByTable<TfscCstCofins>(ok, s, kCstCofins); }
QString CodigoMPToStr(TfscCodigoMP value) { return EnumToStrByTable<TfscCodigoMP>(value, kCodigoMP); }
TfscCodigoMP StrToCodigoMP(bool& ok, const QString& s) { return StrToEnumByTable<TfscCodigoMP>(ok, s, kCodigoMP); }
// The directions differ: CSTIcmsToStr(cstPart90) gives "90", while "90" reads back as cst90 and
// only "90part" reads as cstPart90.
QString CSTIcmsToStr(TfscCSTIcms value) { return EnumToStrByTable<TfscCSTIcms>(value, kCSTIcmsTo); }
TfscCSTIcms StrToCSTIcms(bool& ok, const QString& s) { return StrToEnumByTable<TfscCSTIcms>(ok, s, kCSTIcmsFrom); }
QString RegTribToStr(TfscRegTrib value) { return EnumToStrByTable<TfscRegTrib>(value, kRegTrib); }
TfscRegTrib StrToRegTrib(bool& ok, const QString& s) { return StrToEnumByTable<TfscRegTrib>(ok, s, kRegTrib); }
QString RegTribISSQNToStr(TfscRegTribISSQN value) { return EnumToStrByTable<TfscRegTribISSQN>(value, kRegTribISSQN); }
TfscRegTribISSQN StrToRegTribISSQN(bool& ok, const QString& s) { return StrToEnumByTable<TfscRegTribISSQN>(ok, s, kRegTribISSQN); }

// Linear search by numeric code: 35 gives "SP", and any code without a row, 0 included, gives the
// empty text.
QString CodigoUFToUF(int code)
{
    for (const auto& r : kUF)
        if (r.value == code) return QString::fromLatin1(r.code);
    return QString();
}

// The comparison is exact and counts case, so "sp" or " SP" gives 0 like any unknown text.
int UFToCodigoUF(const QString& UF)
{
    for (const auto& r : kUF)
        if (UF == QLatin1String(r.code)) return r.value;
    return 0;
}

// One-way lookups by member; a member without a row, such as cstVazio in kCSTTagPos, falls to
// whatever the table helper gives for a missing member.
QString CSTIcmsToTagPos(TfscCSTIcms value) { return EnumToStrByTable<TfscCSTIcms>(value, kCSTTagPos); }
QString CSOSNIcmsToGroupSuffix(TfscCSOSNIcms value) { return EnumToStrByTable<TfscCSOSNIcms>(value, kCSOSNGroup); }
QString CSOSNIcmsToTagPos(TfscCSOSNIcms value) { return EnumToStrByTable<TfscCSOSNIcms>(value, kCSOSNTagPos); }

// Linear search, as for the states; a member without a description gives the empty text.
QString CodigoMPToDescricao(TfscCodigoMP value)
{
    for (const auto& r : kCodigoMPDescricao)
        if (r.value == value) return QString::fromUtf8(r.code);
    return QString();
}

QString SchemaDFeToName(TSchemaDFe value) { return EnumToStrByIndex<TSchemaDFe>(value, kSchemaNames); }

// Reads a schema attribute such as "procEventoNFe_v1.00": the part before the first '_' is
// "procEventoNFe", "sch" goes in front, and the case-blind search finds "schprocEventoNFe" at
// index 3.
TSchemaDFe StrToSchemaDFe(const QString& s)
{
    // section(0, 0) of a text without '_' is the whole text, so "resNFe" works as well as
    // "resNFe_v1.01".
    QString name = s.section(QLatin1Char('_'), 0, 0);
    // The prefix test counts letter case; the member lookup does not.
    if (!name.startsWith(QLatin1String("sch"))) name.prepend(QLatin1String("sch"));
    for (size_t i = 0; i < std::size(kSchemaNames); ++i)
        if (name.compare(QLatin1String(kSchemaNames[i]), Qt::CaseInsensitive) == 0) return TSchemaDFe(i);
    // Unlike the table conversions this raises ERIRiException, quoting the name after "sch" was
    // put in front.
    throw ERIRiException(QLatin1Char('"') + name + QStringLiteral("\" não é um valor TSchemaDFe válido."));
}

}  // namespace zc::fiscal::xml
