// The last groups of infNFe: additional information, export, purchase, sugar cane and the technical
// responsible.

#include "fiscal/xml/NFeW.h"

#include "fiscal/xml/DFeUtil.h"

namespace zc::fiscal::xml {

namespace {
}

// Writes nothing unless at least one part has content. Both free texts count only if they are
// non-blank after trimming, and the three lists count only if they are non-empty, so text made
// only of spaces never opens infAdic on its own.
void TNFeW::GerarGrupoInfAdic()
{
    const TInfAdic& a = m_nfe.InfAdic;
    if (a.infAdFisco.trimmed().isEmpty() && a.infCpl.trimmed().isEmpty() && a.obsCont.Count() == 0
        && a.obsFisco.Count() == 0 && a.procRef.Count() == 0)
        return;
    // Children are written in a fixed order: infAdFisco, infCpl, obsCont, obsFisco, then procRef.
    // The loops write nothing for an empty list, so an infAdic opened only because of procRef
    // holds just the procRef groups and the two text fields.
    m_g.wGrupo("infAdic", "Z01");
    m_g.wCampo(tcStr, "Z02", "infAdFisco", 1, 2000, 0, a.infAdFisco, "Informações adicionais de interesse do Fisco");
    m_g.wCampo(tcStr, "Z03", "infCpl", 1, 5000, 0, a.infCpl, "Informações complementares de interesse do Contribuinte");
    GerarGrupoObsCont();
    GerarGrupoObsFisco();
    GerarGrupoProcRef();
    m_g.wGrupo("/infAdic");
}

void TNFeW::GerarGrupoObsCont()
{
    const TobsContCollection& lista = m_nfe.InfAdic.obsCont;
    // Exceeding 10 entries only raises an alert and the list is never trimmed. For example, an
    // 11-entry list yields 11 obsCont groups plus the warning.
    if (lista.Count() > 10) wAlertaOcorrencias("Z04", "obsCont", 10, "Observações de interesse do Contribuite");
    for (const TobsContCollectionItem& o : lista) {
        // AbrirGrupoObservacao opens the group with the entry's xCampo value, and the matching
        // close comes after xTexto, so the two must stay paired inside the loop.
        AbrirGrupoObservacao("obsCont", "Z04", "ZO5", o.xCampo);
        m_g.wCampo(tcStr, "Z06", "xTexto", 1, 60, 1, o.xTexto, "Conteúdo do Campo");
        m_g.wGrupo("/obsCont");
    }
}

void TNFeW::GerarGrupoObsFisco()
{
    const TobsFiscoCollection& lista = m_nfe.InfAdic.obsFisco;
    // Same rule as obsCont: more than 10 entries only warns, and every entry is still written.
    if (lista.Count() > 10) wAlertaOcorrencias("Z07", "obsFisco", 10, "Observações de interesse do Fisco");
    for (const TobsFiscoCollectionItem& o : lista) {
        AbrirGrupoObservacao("obsFisco", "Z07", "ZO8", o.xCampo);
        m_g.wCampo(tcStr, "Z09", "xTexto", 1, 60, 1, o.xTexto, "Conteúdo do Campo");
        m_g.wGrupo("/obsFisco");
    }
}

void TNFeW::GerarGrupoProcRef()
{
    const TprocRefCollection& lista = m_nfe.InfAdic.procRef;
    // Each reference always writes nProc and indProc. tpAto is left out when it is taNenhum, so
    // taNenhum never reaches TpAtoToStr.
    for (const TprocRefCollectionItem& p : lista) {
        m_g.wGrupo("procRef", "Z10");
        m_g.wCampo(tcStr, "Z11", "nProc", 1, 60, 1, p.nProc, "Identificador do processo ou ato concessório");
        m_g.wCampo(tcStr, "Z12", "indProc", 1, 1, 1, IndicadorProcessoToStr(p.indProc), "Indicador da origem do processo");
        if (p.tpAto != taNenhum) m_g.wCampo(tcStr, "Z13", "tpAto", 2, 2, 0, TpAtoToStr(p.tpAto), "Tipo do Ato Concessório");
        m_g.wGrupo("/procRef");
    }
    // This check runs after all groups are written. Like the other limits, it only warns and never
    // drops entries.
    if (lista.Count() > 100) wAlertaOcorrencias("Z10", "procRef", 100, "");
}

void TNFeW::GerarGrupoExporta()
{
    const TExporta& e = m_nfe.exporta;
    const char* const descUF = "Sigla da UF onde ocorrerá o embarque dos produtos";
    const char* const descLocal = "Local onde ocorrerá o embarque dos produtos";
    // Two layouts share the ZA ids and descriptions. When versao(310) is false,
    // UFembarq/xLocEmbarq are written. Otherwise UFSaidaPais/xLocExporta are written, plus an
    // optional xLocDespacho.
    if (!versao(310)) {
        // Concatenating the trimmed values tests in one step that both are blank. For example,
        // UFembarq "SP" with an empty place still opens the group.
        if ((e.UFembarq.trimmed() + e.xLocEmbarq.trimmed()).isEmpty()) return;
        m_g.wGrupo("exporta", "ZA01");
        m_g.wCampo(tcStr, "ZA02", "UFEmbarq", 2, 2, 1, e.UFembarq, descUF);
        // An invalid UF is still written, and the alert is added alongside it.
        if (!IsValidUF(e.UFembarq)) wAlerta("ZA02", "UFEmbarq", descUF, kInvalido);
        m_g.wCampo(tcStr, "ZA03", "xLocEmbarq", 1, 60, 1, e.xLocEmbarq, descLocal);
    } else {
        if ((e.UFSaidaPais.trimmed() + e.xLocExporta.trimmed()).isEmpty()) return;
        m_g.wGrupo("exporta", "ZA01");
        m_g.wCampo(tcStr, "ZA02", "UFSaidaPais", 2, 2, 1, e.UFSaidaPais, descUF);
        if (!IsValidUF(e.UFSaidaPais)) wAlerta("ZA02", "UFSaidaPais", descUF, kInvalido);
        m_g.wCampo(tcStr, "ZA03", "xLocExporta", 1, 60, 1, e.xLocExporta, descLocal);
        m_g.wCampo(tcStr, "ZA04", "xLocDespacho", 1, 60, 0, e.xLocDespacho, "Local de Despacho");
    }
    // Both branches share this close. Each early return happens before the group is opened, so an
    // empty export writes neither tag.
    m_g.wGrupo("/exporta");
}

void TNFeW::GerarGrupoCompra()
{
    const TCompra& c = m_nfe.compra;
    // Any one of the three fields being non-blank after trimming is enough to write compra. All
    // three are optional inside it.
    if ((c.xNEmp.trimmed() + c.xPed.trimmed() + c.xCont.trimmed()).isEmpty()) return;
    m_g.wGrupo("compra", "ZB01");
    m_g.wCampo(tcStr, "ZB02", "xNEmp", 1, 22, 0, c.xNEmp, "Nota de Empenho");
    m_g.wCampo(tcStr, "ZB03", "xPed", 1, 60, 0, c.xPed, "Pedido");
    m_g.wCampo(tcStr, "ZB04", "xCont", 1, 60, 0, c.xCont, "Contrato");
    m_g.wGrupo("/compra");
}

void TNFeW::GerarGrupoCana()
{
    const TCana& c = m_nfe.cana;
    // Only safra, ref and the two lists decide whether cana appears. The totals qTotMes through
    // vLiqFor are not consulted, so nonzero totals with everything else empty write nothing.
    if (c.safra.trimmed().isEmpty() && c.ref.trimmed().isEmpty() && c.fordia.Count() == 0 && c.deduc.Count() == 0)
        return;
    m_g.wGrupo("cana", "ZC01");
    m_g.wCampo(tcStr, "ZC02", "safra", 4, 9, 0, c.safra, "Identificação da safra");
    m_g.wCampo(tcStr, "ZC03", "ref", 4, 9, 0, c.ref, "Mês e ano de referência");
    // forDia groups must sit between ref and the monthly totals, and deduc between the totals and
    // vFor. Moving either call changes the element order.
    GerarGrupoForDia();
    m_g.wCampo(tcDe10, "ZC07", "qTotMes", 1, 21, 1, c.qTotMes, "Quantidade Total do Mês");
    m_g.wCampo(tcDe10, "ZC08", "qTotAnt", 1, 21, 1, c.qTotAnt, "Quantidade Total Anterior");
    m_g.wCampo(tcDe10, "ZC09", "qTotGer", 1, 21, 1, c.qTotGer, "Quantidade Total Geral");
    GerarGrupoDeduc();
    m_g.wCampo(tcDe2, "ZC13", "vFor", 1, 15, 1, c.vFor, "Valor dos Fornecimentos");
    m_g.wCampo(tcDe2, "ZC14", "vTotDed", 1, 15, 1, c.vTotDed, "Valor Total da Dedução");
    m_g.wCampo(tcDe2, "ZC15", "vLiqFor", 1, 15, 1, c.vLiqFor, "Valor Líquido dos Fornecimentos");
    m_g.wGrupo("/cana");
}

void TNFeW::GerarGrupoForDia()
{
    const TForDiaCollection& lista = m_nfe.cana.fordia;
    // A count of 32 or more is the same as more than the limit of 31 passed to the alert. The
    // entries are all written regardless.
    if (lista.Count() >= 32) wAlertaOcorrencias("ZC04", "forDia", 31, "Grupo de Fornecimento diário de cana");
    for (const TForDiaCollectionItem& f : lista) {
        // dia goes into the opening tag text as an attribute, so dia 5 gives forDia dia="5". The
        // closing tag carries only the name.
        m_g.wGrupo("forDia dia=\"" + std::to_string(f.dia) + "\"", "ZC04");
        m_g.wCampo(tcDe10, "ZC06", "qtde", 11, 21, 1, f.qtde, "Quantidade");
        m_g.wGrupo("/forDia");
    }
}

void TNFeW::GerarGrupoDeduc()
{
    const TDeducCollection& lista = m_nfe.cana.deduc;
    // More than 10 deductions only warns, and each is written with both xDed and vDed as required.
    if (lista.Count() > 10) wAlertaOcorrencias("ZC10", "deduc", 10, "Grupo de Deduções – Taxas e Contribuições");
    for (const TDeducCollectionItem& d : lista) {
        m_g.wGrupo("deduc", "ZC10");
        m_g.wCampo(tcStr, "ZC11", "xDed", 1, 60, 1, d.xDed, "Descrição da Dedução");
        m_g.wCampo(tcDe2, "ZC12", "vDed", 1, 15, 1, d.vDed, "Valor da Dedução");
        m_g.wGrupo("/deduc");
    }
}

void TNFeW::GerarGrupoInfRespTec()
{
    const TinfRespTec& r = m_nfe.infRespTec;
    // Only a non-empty CNPJ decides whether infRespTec is written. xContato, email and fone are
    // then passed with occurrence 1 whatever their content.
    if (r.CNPJ.isEmpty()) return;
    m_g.wGrupo("infRespTec", "#081");
    m_g.wCampoCNPJ("#82", r.CNPJ, 1058, true);
    m_g.wCampo(tcStr, "#083", "xContato", 2, 60, 1, r.xContato, "Nome da pessoa a ser contatada");
    m_g.wCampo(tcStr, "#084", "email", 6, 60, 1, r.email, "Endereço de E-mail");
    m_g.wCampo(tcStr, "#085", "fone", 7, 12, 1, r.fone, "Telefone");
    // idCSRT and hashCSRT appear together or not at all, and both need a nonzero IdCSRT and a
    // non-empty CSRT. The hash is computed from CSRT and m_chave, so m_chave must already hold its
    // final value when this runs.
    if (IdCSRT != 0 && !CSRT.isEmpty()) {
        m_g.wCampo(tcInt, "#086", "idCSRT", 2, 2, 1, IdCSRT, "Identificador do código de segurança do responsável técnico");
        m_g.wCampo(tcStr, "#087", "hashCSRT", 28, 28, 1, ComputeCsrtHash(CSRT, m_chave),
                   "Hash do token do código de segurança do responsável técnico");
    }
    m_g.wGrupo("/infRespTec");
}

}  // namespace zc::fiscal::xml
