#pragma once
// Event types shared by every document family that has events (NF-e, CT-e, MDF-e, BP-e, GTV-e): their
// six-digit codes, their folder names, and the registry through which a reader converts an event code
// by the family's name (the same six digits mean different events in different families).

#include <QString>
#include <cstdint>

namespace zc::fiscal::xml {

enum TfscTpEvento : uint8_t {
    teNaoMapeado,
    teCCe,
    teCancelamento,
    teManifDestConfirmacao,
    teManifDestCiencia,
    teManifDestDesconhecimento,
    teManifDestOperNaoRealizada,
    teEncerramento,
    teEPEC,
    teInclusaoCondutor,
    teMultiModal,
    teRegistroPassagem,
    teRegistroPassagemBRId,
    teEPECNFe,
    teRegistroCTe,
    teRegistroPassagemNFeCancelado,
    teRegistroPassagemNFeRFID,
    teCTeCancelado,
    teMDFeCancelado,
    teVistoriaSuframa,
    tePedProrrog1,
    tePedProrrog2,
    teCanPedProrrog1,
    teCanPedProrrog2,
    teEventoFiscoPP1,
    teEventoFiscoPP2,
    teEventoFiscoCPP1,
    teEventoFiscoCPP2,
    teRegistroPassagemNFe,
    teConfInternalizacao,
    teCTeAutorizado,
    teMDFeAutorizado,
    tePrestDesacordo,
    teGTV,
    teMDFeAutorizado2,
    teNaoEmbarque,
    teMDFeCancelado2,
    teMDFeAutorizadoComCTe,
    teRegPasNfeProMDFe,
    teRegPasNfeProMDFeCte,
    teRegPasAutMDFeComCte,
    teCancelamentoMDFeAutComCTe,
    teAverbacaoExportacao,
    teAutCteComplementar,
    teCancCteComplementar,
    teCTeSubstituicao,
    teCTeAnulacao,
    teLiberacaoEPEC,
    teLiberacaoPrazoCanc,
    teAutorizadoRedespacho,
    teautorizadoRedespIntermed,
    teAutorizadoSubcontratacao,
    teautorizadoServMultimodal,
    teCancSubst,
    teAlteracaoPoltrona,
    teComprEntrega,
    teCancComprEntrega,
    teInclusaoDFe,
    teAutorizadoSubstituicao,
    teAutorizadoAjuste,
    teLiberacaoPrazoCancelado,
    tePagamentoOperacao,
    teExcessoBagagem,
    teEncerramentoFisco,
    teComprEntregaNFe,
    teCancComprEntregaNFe,
    teAtorInteressadoNFe,
    teComprEntregaCTe,
    teCancComprEntregaCTe,
    teConfirmaServMDFe,
    teAlteracaoPagtoServMDFe,
    teCancPrestDesacordo,
    teInsucessoEntregaCTe,
    teCancInsucessoEntregaCTe,
    teInsucessoEntregaNFe,
    teCancInsucessoEntregaNFe,
    teConcFinanceira,
    teCancConcFinanceira,
};

// The six-digit code of an event ("110111"); "-99999" for teNaoMapeado.
QString TpEventoToStr(TfscTpEvento value);
// The folder name of an event; empty for the members that have none.
QString TpEventoToName(TfscTpEvento value);
TfscTpEvento StrToTpEventoName(bool& ok, const QString& s);

// An event-code converter of one document family.
using TStrToTpEvento = TfscTpEvento (*)(bool& ok, const QString& s);

struct TStrToTpEventoDFe {
    TStrToTpEvento StrToTpEventoMethod;
    QString NomeDFe;  // upper case
};

// Registers a family's converter during start-up; the first registration of a name stays.
void RegisterStrToTpEventoDFe(TStrToTpEvento converter, const QString& familyName);
// Converts an event code through the family's converter. With no converter for the family the result
// is teNaoMapeado and ok is left as the caller gave it.
TfscTpEvento StrToTpEventoDFe(bool& ok, const QString& s, const QString& familyName);

}  // namespace zc::fiscal::xml
