/*
 * Converts TfscTpEvento values to event codes and names and back, passing two fixed tables to the
 * helpers of CodeConversion.h. Converting text back to an event is delegated per document family.
 * Each family registers a converter under its name, upper-cased in ASCII, and StrToTpEventoDFe
 * forwards to the matching converter. A lookup for a family that has not registered yet finds
 * nothing and answers teNaoMapeado.
 */
#include "fiscal/xml/EventTypes.h"

#include "fiscal/xml/CodeConversion.h"

#include <vector>

namespace zc::fiscal::xml {

namespace {

// The static_assert below fixes this table at 78 entries, so any change to the list must also
// change that count. Some codes appear more than once, so the same code text can come from
// different values.
constexpr const char* kCodes[] = {
    "-99999",
    "110110",
    "110111",
    "210200",
    "210210",
    "210220",
    "210240",
    "110112",
    "110113",
    "110114",
    "110160",
    "310620",
    "510620",
    "110140",
    "610600",
    "610501",
    "610550",
    "610601",
    "610611",
    "990900",
    "111500",
    "111501",
    "111502",
    "111503",
    "411500",
    "411501",
    "411502",
    "411503",
    "610500",
    "990910",
    "000000",
    "610610",
    "610110",
    "110170",
    "310610",
    "110115",
    "310611",
    "610614",
    "610510",
    "610514",
    "610554",
    "610615",
    "790700",
    "240130",
    "240131",
    "240140",
    "240150",
    "240160",
    "240170",
    "440130",
    "440140",
    "440150",
    "440160",
    "110112",
    "110116",
    "110180",
    "110181",
    "110115",
    "240140",
    "240150",
    "240170",
    "110116",
    "110117",
    "310112",
    "110130",
    "110131",
    "110150",
    "610130",
    "610131",
    "110117",
    "110118",
    "610111",
    "110190",
    "110191",
    "110192",
    "110193",
    "110750",
    "110751",
};
static_assert(std::size(kCodes) == 78);

// Name and value pairs used by TpEventoToName and StrToTpEventoName; the names drop the te prefix,
// e.g. teCCe is paired with "CCe".
constexpr TConvRow<TfscTpEvento> kNames[] = {
    {"NaoMapeado", teNaoMapeado},
    {"CCe", teCCe},
    {"Cancelamento", teCancelamento},
    {"ManifDestConfirmacao", teManifDestConfirmacao},
    {"ManifDestCiencia", teManifDestCiencia},
    {"ManifDestDesconhecimento", teManifDestDesconhecimento},
    {"ManifDestOperNaoRealizada", teManifDestOperNaoRealizada},
    {"Encerramento", teEncerramento},
    {"EPEC", teEPEC},
    {"InclusaoCondutor", teInclusaoCondutor},
    {"MultiModal", teMultiModal},
    {"RegistroPassagem", teRegistroPassagem},
    {"RegistroPassagemBRId", teRegistroPassagemBRId},
    {"EPECNFe", teEPECNFe},
    {"RegistroCTe", teRegistroCTe},
    {"RegistroPassagemNFeCancelado", teRegistroPassagemNFeCancelado},
    {"RegistroPassagemNFeRFID", teRegistroPassagemNFeRFID},
    {"CTeCancelado", teCTeCancelado},
    {"MDFeCancelado", teMDFeCancelado},
    {"VistoriaSuframa", teVistoriaSuframa},
    {"PedProrrog1", tePedProrrog1},
    {"PedProrrog2", tePedProrrog2},
    {"CanPedProrrog1", teCanPedProrrog1},
    {"CanPedProrrog2", teCanPedProrrog2},
    {"EventoFiscoPP1", teEventoFiscoPP1},
    {"EventoFiscoPP2", teEventoFiscoPP2},
    {"EventoFiscoCPP1", teEventoFiscoCPP1},
    {"EventoFiscoCPP2", teEventoFiscoCPP2},
    {"RegistroPassagemNFe", teRegistroPassagemNFe},
    {"ConfInternalizacao", teConfInternalizacao},
    {"CTeAutorizado", teCTeAutorizado},
    {"MDFeAutorizado", teMDFeAutorizado},
    {"PrestDesacordo", tePrestDesacordo},
    {"GTV", teGTV},
    {"MDFeAutorizado2", teMDFeAutorizado2},
    {"NaoEmbarque", teNaoEmbarque},
    {"MDFeCancelado2", teMDFeCancelado2},
    {"MDFeAutorizadoComCTe", teMDFeAutorizadoComCTe},
    {"RegPasNfeProMDFe", teRegPasNfeProMDFe},
    {"RegPasNfeProMDFeCte", teRegPasNfeProMDFeCte},
    {"RegPasAutMDFeComCte", teRegPasAutMDFeComCte},
    {"CancelamentoMDFeAutComCTe", teCancelamentoMDFeAutComCTe},
    {"AverbacaoExportacao", teAverbacaoExportacao},
    {"AutCteComplementar", teAutCteComplementar},
    {"CancCteComplementar", teCancCteComplementar},
    {"CTeSubstituicao", teCTeSubstituicao},
    {"CTeAnulacao", teCTeAnulacao},
    {"LiberacaoEPEC", teLiberacaoEPEC},
    {"LiberacaoPrazoCanc", teLiberacaoPrazoCanc},
    {"AutorizadoRedespacho", teAutorizadoRedespacho},
    {"AutorizadoRedespIntermed", teautorizadoRedespIntermed},
    {"AutorizadoSubcontratacao", teAutorizadoSubcontratacao},
    {"AutorizadoServMultimodal", teautorizadoServMultimodal},
    {"CancelamentoPorSubstituicao", teCancSubst},
    {"AlteracaoPoltrona", teAlteracaoPoltrona},
    {"ExcessoBagagem", teExcessoBagagem},
    {"EncerramentoFisco", teEncerramentoFisco},
    {"ComprEntregaNFe", teComprEntregaNFe},
    {"CancComprEntregaNFe", teCancComprEntregaNFe},
    {"AtorInteressadoNFe", teAtorInteressadoNFe},
    {"ComprEntregaCTe", teComprEntregaCTe},
    {"CancComprEntregaCTe", teCancComprEntregaCTe},
    {"CancPrestDesacordo", teCancPrestDesacordo},
    {"InsucessoEntregaCTe", teInsucessoEntregaCTe},
    {"CancInsucessoEntregaCTe", teCancInsucessoEntregaCTe},
    {"ConcFinanceira", teConcFinanceira},
    {"CancConcFinanceira", teCancConcFinanceira},
};

// Filled during start-up, before any document is read; read-only afterwards.
std::vector<TStrToTpEventoDFe>& registry()
{
    // A function-local static, so the vector is built on the first call whatever the order of
    // static initialisation across files.
    static std::vector<TStrToTpEventoDFe> rows;
    return rows;
}

QString upperAscii(const QString& s)
{
    // Only a to z are shifted; accented and other letters stay as they are, so family names match
    // case-insensitively in ASCII only.
    QString out = s;
    for (QChar& c : out)
        if (c.unicode() >= 'a' && c.unicode() <= 'z') c = QChar(c.unicode() - 32);
    return out;
}

}  // namespace

// TpEventoToStr yields the numeric code text from kCodes, while TpEventoToName yields the name
// from kNames.
QString TpEventoToStr(TfscTpEvento value) { return EnumToStrByIndex<TfscTpEvento>(value, kCodes); }
QString TpEventoToName(TfscTpEvento value) { return EnumToStrByTable<TfscTpEvento>(value, kNames); }
TfscTpEvento StrToTpEventoName(bool& ok, const QString& s) { return StrToEnumByTable<TfscTpEvento>(ok, s, kNames); }

void RegisterStrToTpEventoDFe(TStrToTpEvento converter, const QString& familyName)
{
    // A family that is already present keeps its first converter; later calls with the same name,
    // in any ASCII letter case, are ignored.
    const QString name = upperAscii(familyName);
    for (const auto& row : registry())
        if (row.NomeDFe == name) return;
    registry().push_back({converter, name});
}

TfscTpEvento StrToTpEventoDFe(bool& ok, const QString& s, const QString& familyName)
{
    // Names are unique in the registry, so at most one row matches. When none matches, or the
    // matching row has no converter, teNaoMapeado is returned and ok is left as the caller set it.
    TfscTpEvento result = teNaoMapeado;
    const QString name = upperAscii(familyName);
    for (const auto& row : registry())
        if (row.NomeDFe == name && row.StrToTpEventoMethod) result = row.StrToTpEventoMethod(ok, s);
    return result;
}

}  // namespace zc::fiscal::xml
