#pragma once
// Tax-authority services of the NF-e component: the layout of each call, the service name under which
// the service table keeps its address and version, the schema that validates its message, and the
// QR-code version and component status enumerations. Nothing here raises.

#include <QString>
#include <cstdint>

namespace zc::fiscal::xml {

enum TLayOut : uint8_t {
    LayNfeRecepcao, LayNfeRetRecepcao, LayNfeCancelamento, LayNfeInutilizacao, LayNfeConsulta,
    LayNfeStatusServico, LayNfeCadastro, LayNFeCCe, LayNFeEvento, LayNFeEventoAN, LayNFeConsNFeDest,
    LayNFeDownloadNFe, LayNfeAutorizacao, LayNfeRetAutorizacao, LayAdministrarCSCNFCe, LayDistDFeInt,
    LayNFCeEPEC, LayNFeURLQRCode, LayURLConsultaNFe, LayURLConsultaNFCe
};

enum TSchemaNFe : uint8_t {
    schErro, schNfe, schcancNFe, schInutNFe, schEnvCCe, schEnvEventoCancNFe, schEnvConfRecebto, schEnvEPEC,
    schconsReciNFe, schconsSitNFe, schconsStatServ, schconsCad, schenvEvento, schconsNFeDest, schdownloadNFe,
    schretEnviNFe, schadmCscNFCe, schdistDFeInt, scheventoEPEC, schCancSubst, schPedProrrog1, schPedProrrog2,
    schCanPedProrrog1, schCanPedProrrog2, schManifDestConfirmacao, schManifDestCiencia,
    schManifDestDesconhecimento, schManifDestOperNaoRealizada, schCompEntrega, schCancCompEntrega,
    schAtorInteressadoNFe, schInsucessoEntregaNFe, schCancInsucessoEntregaNFe, schConcFinanceira,
    schCancConcFinanceira
};

enum TfscVersaoQrCode : uint8_t { veqr000, veqr100, veqr200 };

enum TStatusRIRiNFe : uint8_t {
    stIdle, stNFeStatusServico, stNFeRecepcao, stNFeRetRecepcao, stNFeConsulta, stNFeCancelamento,
    stNFeInutilizacao, stNFeRecibo, stNFeCadastro, stNFeEmail, stNFeCCe, stNFeEvento, stConsNFeDest,
    stDownloadNFe, stAdmCSCNFCe, stDistDFeInt, stEnvioWebService
};

// The three URL layouts have no service name (empty text). Three layouts share "RecepcaoEvento";
// reading it back gives the last of them, LayNFeEventoAN.
QString LayOutToServiceName(TLayOut value);
TLayOut ServiceNameToLayOut(bool& ok, const QString& s);

TSchemaNFe LayOutToSchema(TLayOut value);
// The member's name without "sch" (schNfe gives "Nfe", schconsReciNFe "consReciNFe").
QString SchemaNFeToStr(TSchemaNFe value);
// The event code stem of an event schema ("e110111"); empty for any other schema.
QString SchemaEventoToStr(TSchemaNFe value);
// Stem of the schema file of a service name: empty when the name is no service.
QString NomeServicoToNomeSchema(const QString& servico);

QString VersaoQrCodeToStr(TfscVersaoQrCode value);
double VersaoQrCodeToDbl(TfscVersaoQrCode value);

}  // namespace zc::fiscal::xml
