// The ide group of the NF-e writer with its referenced documents.

#include "fiscal/xml/NFeW.h"

#include "fiscal/xml/AccessKey.h"
#include "fiscal/xml/DFeUtil.h"
#include "fiscal/xml/DocumentValidators.h"
#include "fiscal/xml/XmlText.h"

namespace zc::fiscal::xml {

namespace {
}

// Writes the ide group one field at a time. The order of the calls is the order of the elements in
// the output, so moving a wCampo moves its element. Fields that exist only in some layouts are
// chosen with versao checks. A code that fails validation is still written as given; wAlerta only
// records an alert beside it.
void TNFeW::GerarGrupoIde()
{
    TIde& ide = m_nfe.Ide;
    m_g.wGrupo("ide", "B01");
    m_g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, ide.cUF, "Código IBGE da UF");
    // The UF code is written first and checked afterwards, so an invalid value still reaches the
    // output and is reported only as an alert.
    if (!IsValidUFCode(ide.cUF)) wAlerta("B02", "cUF", "Código IBGE da UF", kInvalido);
    // cNF goes through IntToStrZeroPad with width 8, matching the fixed 8..8 length bounds of the
    // field.
    m_g.wCampo(tcStr, "B03", "cNF", 8, 8, 1, IntToStrZeroPad(ide.cNF, 8), "Código do Documento Fiscal");
    m_g.wCampo(tcStr, "B04", "natOp", 1, 60, 1, ide.natOp, "Descrição da Natureza da Operação");
    // indPag is written only when versao(400) does not hold.
    if (!versao(400))
        m_g.wCampo(tcStr, "B05", "indPag", 1, 1, 1, IndicadorPagamentoToStr(ide.indPag),
                   "Indicador da forma de pagamento");
    m_g.wCampo(tcInt, "B06", "mod", 2, 2, 1, ide.modelo, "Modelo do Documento Fiscal");
    m_g.wCampo(tcInt, "B07", "serie", 1, 3, 1, ide.serie, "Série do Documento Fiscal");
    m_g.wCampo(tcInt, "B08", "nNF", 1, 9, 1, ide.nNF, "Numero do Documento Fiscal");
    // When versao(300) holds, emission and exit/entry are single 25-character date-times with time
    // zone. Otherwise the date and the time are separate fields.
    if (versao(300)) {
        m_g.wCampo(tcStr, "B09", "dhEmi", 25, 25, 1, DataHoraComFuso(ide.dEmi), "Data de emissão");
        // dhSaiEnt is written only for model 55 and only when a valid date was set. Its minimum
        // occurrence of 0 marks it optional.
        if (ide.modelo == 55 && ide.dSaiEnt.isValid())
            m_g.wCampo(tcStr, "B10", "dhSaiEnt", 25, 25, 0, DataHoraComFuso(ide.dSaiEnt),
                       "Data de saída ou entrada da mercadoria/produto");
    } else {
        m_g.wCampo(tcDat, "B09", "dEmi", 10, 10, 1, ide.dEmi, "Data de emissão");
        m_g.wCampo(tcDat, "B10", "dSaiEnt", 10, 10, 0, ide.dSaiEnt, "Data de saída ou entrada da mercadoria/produto");
        // The time of exit/entry follows only a valid date, so no hSaiEnt is written without its
        // dSaiEnt.
        if (ide.dSaiEnt.isValid())
            m_g.wCampo(tcHor, "B10a", "hSaiEnt", 8, 8, 0, ide.hSaiEnt, "Hora de saída ou entrada da mercadoria/produto");
    }
    m_g.wCampo(tcStr, "B11", "tpNF", 1, 1, 1, TipoNFeToStr(ide.tpNF), "Tipo do Documento Fiscal");
    if (versao(300))
        m_g.wCampo(tcStr, "B11a", "idDest", 1, 1, 1, DestinoOperacaoToStr(ide.idDest), "Destino da Operação");
    m_g.wCampo(tcInt, "B12", "cMunFG", 7, 7, 1, ide.cMunFG, "Código do Município FG");
    if (!ValidateMunicipalityCode(ide.cMunFG)) wAlerta("B12", "cMunFG", "Código do Município FG", kInvalido);
    // NFref sits in a different place in each layout: before tpImp here, at the end of ide from
    // versao(300) on (see the call near the end). Exactly one of the two calls runs.
    if (!versao(300)) GerarGrupoNFref();
    m_g.wCampo(tcStr, "B21", "tpImp", 1, 1, 1, TipoImpressaoToStr(ide.tpImp),
               "Formato de Impressão do Documento Auxiliar");
    m_g.wCampo(tcStr, "B22", "tpEmis", 1, 1, 1, TipoEmissaoToStr(ide.tpEmis), "Tipo de Emissão");
    m_g.wCampo(tcInt, "B23", "cDV", 1, 1, 1, ide.cDV, "Digito Verificador");
    m_g.wCampo(tcStr, "B24", "tpAmb", 1, 1, 1, TipoAmbienteToStr(ide.tpAmb), "Identificação do Ambiente");
    m_g.wCampo(tcStr, "B25", "finNFe", 1, 1, 1, FinalidadeNFeToStr(ide.finNFe), "Finalidade de emissão da NFe");
    if (versao(300)) {
        m_g.wCampo(tcStr, "B25a", "indFinal", 1, 1, 1, ConsumidorFinalToStr(ide.indFinal),
                   "Indicador de Operação com Consumidor Final");
        m_g.wCampo(tcStr, "B25b", "indPres", 1, 1, 1, PresencaCompradorToStr(ide.indPres),
                   "Indicador de Presença do Consumidor Final");
    }
    // indIntermed exists only when versao(400) holds and is optional (minimum 0).
    if (versao(400))
        m_g.wCampo(tcStr, "B25b", "indIntermed", 1, 1, 0, IndIntermedToStr(ide.indIntermed),
                   "Indicador de Intermediador/marketplace");
    m_g.wCampo(tcStr, "B26", "procEmi", 1, 1, 1, ProcessoEmissaoToStr(ide.procEmi), "Processo de emissão do DF-e");
    m_g.wCampo(tcStr, "B27", "verProc", 1, 20, 1, ide.verProc, "Versão do processo de emissão");
    // The contingency pair is written when either half is filled. Both fields are then passed as
    // required (minimum 1), even if only one of them was set.
    if (ide.dhCont.isValid() || !ide.xJust.isEmpty()) {
        if (versao(300))
            m_g.wCampo(tcStr, "B28", "dhCont", 25, 25, 1, DataHoraComFuso(ide.dhCont),
                       "Data e Hora da entrada em contingência");
        else
            m_g.wCampo(tcStr, "B28", "dhCont", 19, 19, 1,
                       ide.dhCont.isValid() ? ide.dhCont.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString(),
                       "Data e Hora da entrada em contingência");
        m_g.wCampo(tcStr, "B29", "xJust", 1, 256, 1, ide.xJust, "Justificativa da entrada em contingência");
    }
    if (versao(300)) GerarGrupoNFref();
    txtNivel("B01");
    m_g.wGrupo("/ide");
}

// Writes one NFref element per referenced document. Inside it, every kind whose key field is
// filled gets its own subgroup. An item with several kinds filled therefore yields several
// subgroups in one NFref, and an item with none yields an empty NFref.
void TNFeW::GerarGrupoNFref()
{
    const TNFrefCollection& refs = m_nfe.Ide.NFref;
    for (int i = 0; i < refs.Count(); ++i) {
        const TNFrefCollectionItem& r = refs[i];
        m_g.wGrupo("NFref", "B12a");
        if (!r.refNFe.isEmpty() || !r.refNFeSig.isEmpty()) GerarGrupoRefNFe(i);
        if (r.RefNF.nNF > 0) GerarGrupoRefNF(i);
        if (r.RefNFP.nNF > 0) GerarGrupoRefNFP(i);
        if (!r.refCTe.isEmpty()) GerarGrupoRefCTe(i);
        if (!r.RefECF.nCOO.isEmpty()) GerarGrupoRefECF(i);
        m_g.wGrupo("/NFref");
    }
    // The count is checked after the loop. More than 999 references are all written, and the
    // excess is reported only as an alert.
    if (refs.Count() > 999) wAlertaOcorrencias("B12a", "NFref", 999, "Quantidade de Documento Fiscal");
}

void TNFeW::GerarGrupoRefNFe(int i)
{
    const TNFrefCollectionItem& r = m_nfe.Ide.NFref[i];
    // refNFeSig is used only when refNFe is empty. When both are set, refNFe is the one written.
    const bool assinada = r.refNFe.isEmpty();
    // The key is reduced to its digits before the 44..44 length check and ValidateAccessKey. For
    // example, a key typed with spaces between its groups of digits is written as the bare 44
    // digits.
    const QString chave = Digitos(assinada ? r.refNFeSig : r.refNFe);
    const char* tag = assinada ? "refNFeSig" : "refNFe";
    m_g.wCampo(tcEsp, "B13", tag, 44, 44, 1, chave, "Chave de acesso das NF-e referenciadas");
    if (!ValidateAccessKey(chave)) wAlerta("B13", tag, "Chave de acesso das NF-e referenciadas", kInvalido);
}

// Runs only for references whose RefNF.nNF is above zero. The model check takes the document's own
// infNFe.Versao, so whether a model is accepted can depend on the layout being written.
void TNFeW::GerarGrupoRefNF(int i)
{
    const TRefNF& r = m_nfe.Ide.NFref[i].RefNF;
    m_g.wGrupo("refNF", "B14");
    m_g.wCampo(tcInt, "B15", "cUF", 2, 2, 1, r.cUF, "Código IBGE da UF");
    if (!IsValidUFCode(r.cUF)) wAlerta("B15", "cUF", "Código IBGE da UF", kInvalido);
    m_g.wCampo(tcEsp, "B16", "AAMM", 4, 4, 1, r.AAMM, "Ano e Mês");
    // An AAMM that fails ValidateYearMonth is still written; only the alert text differs from the
    // other checks.
    if (!ValidateYearMonth(r.AAMM)) wAlerta("B16", "AAMM", "Ano e Mês", "Periodo inválido");
    m_g.wCampoCNPJ("B17", r.CNPJ, 1058, true);
    m_g.wCampo(tcInt, "B18", "mod", 2, 2, 1, r.modelo, "Modelo do Documento Fiscal");
    if (!IsValidReferencedNFModel(r.modelo, m_nfe.infNFe.Versao))
        wAlerta("B18", "mod", "Modelo do Documento Fiscal", "Modelo de documento inválido");
    m_g.wCampo(tcInt, "B19", "serie", 1, 3, 1, r.serie, "Série do Documento Fiscal");
    m_g.wCampo(tcInt, "B20", "nNF", 1, 9, 1, r.nNF, "Numero do Documento Fiscal");
    m_g.wGrupo("/refNF");
}

// Runs only for references whose RefNFP.nNF is above zero. The issuer is written through
// wCampoCNPJCPF, which takes a CNPJ or a CPF in one value.
void TNFeW::GerarGrupoRefNFP(int i)
{
    const TRefNFP& r = m_nfe.Ide.NFref[i].RefNFP;
    m_g.wGrupo("refNFP", "B20a");
    m_g.wCampo(tcInt, "B20b", "cUF", 2, 2, 1, r.cUF, "Código IBGE da UF");
    if (!IsValidUFCode(r.cUF)) wAlerta("B20b", "cUF", "Código IBGE da UF", kInvalido);
    m_g.wCampo(tcEsp, "B20c", "AAMM", 4, 4, 1, r.AAMM, "Ano e Mês");
    if (!ValidateYearMonth(r.AAMM)) wAlerta("B20c", "AAMM", "Ano e Mês", "Periodo inválido");
    m_g.wCampoCNPJCPF("B20d", "B20e", r.CNPJCPF, true, true);
    m_g.wCampo(tcStr, "B20f", "IE", 1, 14, 1, r.IE, "Inscrição Estadual");
    m_g.wCampo(tcInt, "B20f", "mod", 2, 2, 1, r.modelo, "Modelo do Documento Fiscal");
    m_g.wCampo(tcInt, "B20g", "serie", 1, 3, 1, r.serie, "Série do Documento Fiscal");
    m_g.wCampo(tcInt, "B20h", "nNF", 1, 9, 1, r.nNF, "Numero do Documento Fiscal");
    m_g.wGrupo("/refNFP");
}

void TNFeW::GerarGrupoRefCTe(int i)
{
    // Like the NF-e key, the CT-e key is stripped to digits before it is written and validated.
    const QString chave = Digitos(m_nfe.Ide.NFref[i].refCTe);
    m_g.wCampo(tcEsp, "B20i", "refCTe", 44, 44, 1, chave, "Chave de acesso do CT-e referenciado");
    if (!ValidateAccessKey(chave)) wAlerta("B20i", "refCTe", "Chave de acesso do CT-e referenciado", kInvalido);
}

// Runs only for references whose RefECF.nCOO is not empty. The ECF model is written as text
// through ECFModRefToStr rather than as a number.
void TNFeW::GerarGrupoRefECF(int i)
{
    const TRefECF& r = m_nfe.Ide.NFref[i].RefECF;
    m_g.wGrupo("refECF", "B20j");
    m_g.wCampo(tcStr, "B20k", "mod", 2, 2, 1, ECFModRefToStr(r.modelo), "Modelo do Documento Fiscal");
    m_g.wCampo(tcInt, "B20l", "nECF", 3, 3, 1, r.nECF, "Número de ordem seqüencial do ECF");
    m_g.wCampo(tcInt, "B20m", "nCOO", 6, 6, 1, r.nCOO, "Número do Contador de Ordem de Operação - COO");
    m_g.wGrupo("/refECF");
}

}  // namespace zc::fiscal::xml
