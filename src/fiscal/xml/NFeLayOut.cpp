/*
 * Maps NF-e service layouts to service names, schema enumerators to their stems and event codes,
 * and QR-code versions to text and numbers. kServiceNames and kEventSchemas pair text with
 * enumerators for the table lookups from CodeConversion.h, and kSchemaNames is indexed by the
 * enumerator value. LayOutToSchema and VersaoQrCodeToDbl are switches instead.
 * NomeServicoToNomeSchema chains them: name to layout, layout to schema, schema to stem.
 */
#include "fiscal/xml/NFeLayOut.h"

#include "fiscal/xml/CodeConversion.h"

#include <iterator>

namespace zc::fiscal::xml {

namespace {

// Layouts without a row, namely the three URL layouts, get no service name.
constexpr TConvRow<TLayOut> kServiceNames[] = {
    {"NfeRecepcao", LayNfeRecepcao},
    {"NfeRetRecepcao", LayNfeRetRecepcao},
    {"NfeCancelamento", LayNfeCancelamento},
    {"NfeInutilizacao", LayNfeInutilizacao},
    {"NfeConsultaProtocolo", LayNfeConsulta},
    {"NfeStatusServico", LayNfeStatusServico},
    {"NfeConsultaCadastro", LayNfeCadastro},
    {"RecepcaoEvento", LayNFeCCe},
    {"RecepcaoEvento", LayNFeEvento},
    {"RecepcaoEvento", LayNFeEventoAN},
    {"NfeConsultaDest", LayNFeConsNFeDest},
    {"NfeDownloadNF", LayNFeDownloadNFe},
    {"NfeAutorizacao", LayNfeAutorizacao},
    {"NfeRetAutorizacao", LayNfeRetAutorizacao},
    {"AdministrarCSCNFCe", LayAdministrarCSCNFCe},
    {"NFeDistribuicaoDFe", LayDistDFeInt},
    {"EventoEPEC", LayNFCeEPEC},
};

// Member identifiers, in member order, as the schema names are derived from them.
constexpr const char* kSchemaNames[] = {
    "schErro", "schNfe", "schcancNFe", "schInutNFe", "schEnvCCe", "schEnvEventoCancNFe", "schEnvConfRecebto",
    "schEnvEPEC", "schconsReciNFe", "schconsSitNFe", "schconsStatServ", "schconsCad", "schenvEvento",
    "schconsNFeDest", "schdownloadNFe", "schretEnviNFe", "schadmCscNFCe", "schdistDFeInt", "scheventoEPEC",
    "schCancSubst", "schPedProrrog1", "schPedProrrog2", "schCanPedProrrog1", "schCanPedProrrog2",
    "schManifDestConfirmacao", "schManifDestCiencia", "schManifDestDesconhecimento",
    "schManifDestOperNaoRealizada", "schCompEntrega", "schCancCompEntrega", "schAtorInteressadoNFe",
    "schInsucessoEntregaNFe", "schCancInsucessoEntregaNFe", "schConcFinanceira", "schCancConcFinanceira",
};
// Fails the build when TSchemaNFe gains a member without a name here, since the lookup indexes
// this array by the enumerator value.
static_assert(std::size(kSchemaNames) == size_t(schCancConcFinanceira) + 1);

// Only event schemas have rows; any other schema, schenvEvento included, has no event code.
constexpr TConvRow<TSchemaNFe> kEventSchemas[] = {
    {"e110110", schEnvCCe},
    {"e110111", schcancNFe},
    {"e110112", schCancSubst},
    {"e110140", schEnvEPEC},
    {"e111500", schPedProrrog1},
    {"e111501", schPedProrrog2},
    {"e111502", schCanPedProrrog1},
    {"e111503", schCanPedProrrog2},
    {"e210200", schManifDestConfirmacao},
    {"e210210", schManifDestCiencia},
    {"e210220", schManifDestDesconhecimento},
    {"e210240", schManifDestOperNaoRealizada},
    {"e110130", schCompEntrega},
    {"e110131", schCancCompEntrega},
    {"e110150", schAtorInteressadoNFe},
    {"e110192", schInsucessoEntregaNFe},
    {"e110193", schCancInsucessoEntregaNFe},
    {"e110750", schConcFinanceira},
    {"e110751", schCancConcFinanceira},
};

constexpr TConvRow<TfscVersaoQrCode> kVersaoQrCode[] = {
    {"0", veqr000},
    {"1", veqr100},
    {"2", veqr200},
};

}  // namespace

QString LayOutToServiceName(TLayOut value) { return EnumToStrByTable<TLayOut>(value, kServiceNames); }

TLayOut ServiceNameToLayOut(bool& ok, const QString& s) { return StrToEnumByTable<TLayOut>(ok, s, kServiceNames); }

TSchemaNFe LayOutToSchema(TLayOut value)
{
    switch (value) {
    case LayNfeRecepcao: return schNfe;
    case LayNfeRetRecepcao: return schconsReciNFe;
    case LayNfeCancelamento: return schcancNFe;
    case LayNfeInutilizacao: return schInutNFe;
    case LayNfeConsulta: return schconsSitNFe;
    case LayNfeStatusServico: return schconsStatServ;
    case LayNfeCadastro: return schconsCad;
    case LayNFeCCe:
    case LayNFeEvento:
    case LayNFeEventoAN: return schenvEvento;
    case LayNFeConsNFeDest: return schconsNFeDest;
    case LayNFeDownloadNFe: return schdownloadNFe;
    case LayNfeAutorizacao: return schNfe;
    case LayNfeRetAutorizacao: return schretEnviNFe;
    case LayAdministrarCSCNFCe: return schadmCscNFCe;
    case LayDistDFeInt: return schdistDFeInt;
    case LayNFCeEPEC: return scheventoEPEC;
    // URL layouts have no message to validate, so they share schErro with the fallback below.
    case LayNFeURLQRCode:
    case LayURLConsultaNFe:
    case LayURLConsultaNFCe: return schErro;
    }
    // Reached only for a value outside the enumeration, such as a cast integer.
    return schErro;
}

QString SchemaNFeToStr(TSchemaNFe value)
{
    // mid(3) drops the "sch" that begins every name in kSchemaNames; schretEnviNFe gives
    // "retEnviNFe".
    return EnumToStrByIndex<TSchemaNFe>(value, kSchemaNames).mid(3);
}

QString SchemaEventoToStr(TSchemaNFe value) { return EnumToStrByTable<TSchemaNFe>(value, kEventSchemas); }

QString NomeServicoToNomeSchema(const QString& servico)
{
    bool ok = false;
    const TLayOut layout = ServiceNameToLayOut(ok, servico);
    // For example, "NfeStatusServico" gives LayNfeStatusServico, then schconsStatServ, then
    // "consStatServ". An unknown name gives empty text rather than the stem of schErro.
    return ok ? SchemaNFeToStr(LayOutToSchema(layout)) : QString();
}

QString VersaoQrCodeToStr(TfscVersaoQrCode value) { return EnumToStrByTable<TfscVersaoQrCode>(value, kVersaoQrCode); }

// Numeric counterpart of kVersaoQrCode: veqr200 gives 2, and a value outside the enumeration gives
// 0, like veqr000.
double VersaoQrCodeToDbl(TfscVersaoQrCode value)
{
    switch (value) {
    case veqr000: return 0;
    case veqr100: return 1;
    case veqr200: return 2;
    }
    return 0;
}

}  // namespace zc::fiscal::xml
