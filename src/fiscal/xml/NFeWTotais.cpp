// The totals of the NF-e writer: ICMSTot, ISSQNtot and retTrib, copied from the model as they stand.

#include "fiscal/xml/NFeW.h"

namespace zc::fiscal::xml {

// Opens total and writes its children in a fixed order, ICMSTot, then ISSQNtot, then retTrib;
// ICMSTot is always written, while the other two skip themselves when all their tested amounts are
// zero or negative.
void TNFeW::GerarGrupoTotal()
{
    m_g.wGrupo("total", "W01");
    GerarGrupoICMSTot();
    GerarGrupoISSQNtot();
    GerarGrupoRetTrib();
    m_g.wGrupo("/total");
}

// Copies the totals in m_nfe.Total.ICMSTot field by field and recomputes nothing, so the model
// must already hold the sums. versao(310) and versao(400) are each read once and insert their
// fields at fixed points among the base fields, which keeps schema order.
void TNFeW::GerarGrupoICMSTot()
{
    const TICMSTot& t = m_nfe.Total.ICMSTot;
    const bool v310 = versao(310), v400 = versao(400);
    m_g.wGrupo("ICMSTot", "W02");
    m_g.wCampo(tcDe2, "W03", "vBC", 1, 15, 1, t.vBC, "Valor da BC do ICMS");
    m_g.wCampo(tcDe2, "W04", "vICMS", 1, 15, 1, t.vICMS, "Valor do ICMS");
    if (v310) {
        m_g.wCampo(tcDe2, "W04a", "vICMSDeson", 1, 15, 1, t.vICMSDeson, "Valor do ICMS Desoneração");
        // The three interstate fields carry flag 0, unlike vICMSDeson before them.
        m_g.wCampo(tcDe2, "W04c", "vFCPUFDest", 1, 15, 0, t.vFCPUFDest, "Valor do ICMS");
        m_g.wCampo(tcDe2, "W04e", "vICMSUFDest", 1, 15, 0, t.vICMSUFDest, "Valor do ICMS");
        m_g.wCampo(tcDe2, "W04g", "vICMSUFRemet", 1, 15, 0, t.vICMSUFRemet, "Valor do ICMS");
    }
    // vFCP must sit between vICMS and vBCST, so it cannot join the later versao(400) block.
    if (v400)
        m_g.wCampo(tcDe2, "W04h", "vFCP", 1, 15, 1, t.vFCP, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
    m_g.wCampo(tcDe2, "W05", "vBCST", 1, 15, 1, t.vBCST, "Valor da BC do ICMS ST");
    m_g.wCampo(tcDe2, "W06", "vST", 1, 15, 1, t.vST, "Valor TOTAL Icms substituição Tributária");
    if (v400) {
        m_g.wCampo(tcDe2, "W06a", "vFCPST", 1, 15, 1, t.vFCPST, "Valor do FCP retido por Substituição Tributária");
        m_g.wCampo(tcDe2, "W06b", "vFCPSTRet", 1, 15, 1, t.vFCPSTRet, "Valor do FCP retido por Substituição Tributária");
        // The monophase quantity and value fields carry flag 0, while vFCPST and vFCPSTRet carry
        // 1.
        m_g.wCampo(tcDe2, "W06b1", "qBCMono", 1, 15, 0, t.qBCMono, "Quantidade tributada");
        m_g.wCampo(tcDe2, "W06c", "vICMSMono", 1, 15, 0, t.vICMSMono, "Valor do ICMS próprio");
        m_g.wCampo(tcDe2, "W06c1", "qBCMonoReten", 1, 15, 0, t.qBCMonoReten, "Quantidade tributada sujeita a retenção");
        m_g.wCampo(tcDe2, "W06d", "vICMSMonoReten", 1, 15, 0, t.vICMSMonoReten, "Valor do ICMS com retenção");
        m_g.wCampo(tcDe2, "W06d1", "qBCMonoRet", 1, 15, 0, t.qBCMonoRet, "Quantidade tributada retida anteriormente");
        m_g.wCampo(tcDe2, "W06e", "vICMSMonoRet", 1, 15, 0, t.vICMSMonoRet, "Valor do ICMS retido anteriormente");
    }
    m_g.wCampo(tcDe2, "W07", "vProd", 1, 15, 1, t.vProd, "Valor Total Bruto dos Produtos ou Serviços");
    m_g.wCampo(tcDe2, "W08", "vFrete", 1, 15, 1, t.vFrete, "Valor Total do Frete");
    m_g.wCampo(tcDe2, "W09", "vSeg", 1, 15, 1, t.vSeg, "Valor Total do Seguro");
    m_g.wCampo(tcDe2, "W10", "vDesc", 1, 15, 1, t.vDesc, "Valor do desconto");
    m_g.wCampo(tcDe2, "W11", "vII", 1, 15, 1, t.vII, "Valor do Imposto de Importação");
    m_g.wCampo(tcDe2, "W12", "vIPI", 1, 15, 1, t.vIPI, "Valor do Imposto sobre Produtos Industrializados");
    if (v400) m_g.wCampo(tcDe2, "W12a", "vIPIDevol", 1, 15, 1, t.vIPIDevol, "Valor do IPI Devolvido");
    m_g.wCampo(tcDe2, "W13", "vPIS", 1, 15, 1, t.vPIS, "Valor do PIS");
    m_g.wCampo(tcDe2, "W14", "vCOFINS", 1, 15, 1, t.vCOFINS, "Valor do COFINS");
    m_g.wCampo(tcDe2, "W15", "vOutro", 1, 15, 1, t.vOutro, "Outras Despesas Acessórias");
    m_g.wCampo(tcDe2, "W16", "vNF", 1, 15, 1, t.vNF, "Valor Total do DF-e");
    // vTotTrib is the only closing total passed with flag 0.
    m_g.wCampo(tcDe2, "W16a", "vTotTrib", 1, 15, 0, t.vTotTrib, "Valor Aproximado Total de Tributos");
    m_g.wGrupo("/ICMSTot");
}

// Writes the service totals only when vServ, vBC, vISS, vPIS or vCOFINS is positive; the
// versao(310) fields are not tested, so a total with only vISSRet of 50 produces no group.
void TNFeW::GerarGrupoISSQNtot()
{
    const TISSQNtot& t = m_nfe.Total.ISSQNtot;
    const zc::Money zero;
    if (!(t.vServ > zero || t.vBC > zero || t.vISS > zero || t.vPIS > zero || t.vCOFINS > zero)) return;
    m_g.wGrupo("ISSQNtot", "W17");
    m_g.wCampo(tcDe2, "W18", "vServ", 1, 15, 0, t.vServ,
               "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço");
    m_g.wCampo(tcDe2, "W19", "vBC", 1, 15, 0, t.vBC, "Valor da BC do ICMS");
    m_g.wCampo(tcDe2, "W20", "vISS", 1, 15, 0, t.vISS, "Valor do Imposto sobre Serviço");
    m_g.wCampo(tcDe2, "W21", "vPIS", 1, 15, 0, t.vPIS, "Valor do PIS");
    m_g.wCampo(tcDe2, "W22", "vCOFINS", 1, 15, 0, t.vCOFINS, "Valor do COFINS");
    if (versao(310)) {
        m_g.wCampo(tcDat, "W22a", "dCompet", 10, 10, 1, t.dCompet, "Data da Prestação do Serviço");
        m_g.wCampo(tcDe2, "W22b", "vDeducao", 1, 15, 0, t.vDeducao, "Valor da Dedução");
        m_g.wCampo(tcDe2, "W22c", "vOutro", 1, 15, 0, t.vOutro, "Valor Outras Deduções");
        m_g.wCampo(tcDe2, "W22d", "vDescIncond", 1, 15, 0, t.vDescIncond, "Valor Desconto Incondicionado");
        m_g.wCampo(tcDe2, "W22e", "vDescCond", 1, 15, 0, t.vDescCond, "Valor Desconto Condicionado");
        m_g.wCampo(tcDe2, "W22f", "vISSRet", 1, 15, 0, t.vISSRet, "Valor Retenção ISS");
        // cRegTrib is left out when it equals RTISSNenhum, so that value never reaches the output.
        if (t.cRegTrib != RTISSNenhum)
            m_g.wCampo(tcStr, "W22g", "cRegTrib", 1, 1, 0, RegTribISSQNToStr(t.cRegTrib),
                       "Código do Regime Especial de Tributação");
    }
    m_g.wGrupo("/ISSQNtot");
}

// Writes retTrib only when one of its seven retention amounts is positive; each field then goes
// out with flag 0.
void TNFeW::GerarGrupoRetTrib()
{
    const TretTrib& t = m_nfe.Total.retTrib;
    const zc::Money zero;
    if (!(t.vRetPIS > zero || t.vRetCOFINS > zero || t.vRetCSLL > zero || t.vBCIRRF > zero || t.vIRRF > zero
          || t.vBCRetPrev > zero || t.vRetPrev > zero))
        return;
    m_g.wGrupo("retTrib", "W23");
    m_g.wCampo(tcDe2, "W24", "vRetPIS", 1, 15, 0, t.vRetPIS, "Valor Retido do PIS");
    m_g.wCampo(tcDe2, "W25", "vRetCOFINS", 1, 15, 0, t.vRetCOFINS, "Valor Retido do COFINS");
    m_g.wCampo(tcDe2, "W26", "vRetCSLL", 1, 15, 0, t.vRetCSLL, "Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO");
    m_g.wCampo(tcDe2, "W27", "vBCIRRF", 1, 15, 0, t.vBCIRRF, "Base de Cálculo do IRRF");
    m_g.wCampo(tcDe2, "W28", "vIRRF", 1, 15, 0, t.vIRRF, "Valor do Imposto de Renda Retido na Fonte");
    m_g.wCampo(tcDe2, "W29", "vBCRetPrev", 1, 15, 0, t.vBCRetPrev, "Base de Cálculo da Retenção da Previdência Social");
    m_g.wCampo(tcDe2, "W30", "vRetPrev", 1, 15, 0, t.vRetPrev, "Valor da Retenção da Previdência Social");
    m_g.wGrupo("/retTrib");
}

}  // namespace zc::fiscal::xml
