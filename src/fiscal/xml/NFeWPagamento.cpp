// Billing, payment and intermediary groups of the NF-e writer.

#include "fiscal/xml/NFeW.h"

namespace zc::fiscal::xml {

void TNFeW::GerarGrupoCobr()
{
    const TCobr& c = m_nfe.Cobr;
    // A default-constructed Money serves as the zero for every amount comparison below.
    const zc::Money zero;
    // fat counts as present when nFat is non-blank or any of the three amounts is above zero. For
    // example, only vLiq 10.00 is enough, while all zeros with a blank number omit fat even if dup
    // entries still open cobr.
    const bool temFatura = !c.Fat.nFat.trimmed().isEmpty() || c.Fat.vOrig > zero || c.Fat.vDesc > zero
                           || c.Fat.vLiq > zero;
    if (!temFatura && c.Dup.Count() == 0) return;
    m_g.wGrupo("cobr", "Y01");
    if (temFatura) GerarGrupoFat();
    GerarGrupoDup();
    m_g.wGrupo("/cobr");
}

void TNFeW::GerarGrupoFat()
{
    const TFat& f = m_nfe.Cobr.Fat;
    // The fat fields get occurrence 1 only when CamposFatObrigatorios is on and versao(400) holds.
    // Otherwise all four are passed as 0.
    const int16_t occ = m_opcoes.CamposFatObrigatorios && versao(400) ? 1 : 0;
    m_g.wGrupo("fat", "Y02");
    m_g.wCampo(tcStr, "Y03", "nFat", 1, 60, occ, f.nFat, "Número da fatura");
    m_g.wCampo(tcDe2, "Y04", "vOrig", 1, 15, occ, f.vOrig, "Valor Original da Fatura");
    m_g.wCampo(tcDe2, "Y05", "vDesc", 1, 15, occ, f.vDesc, "Valor do desconto");
    m_g.wCampo(tcDe2, "Y06", "vLiq", 1, 15, occ, f.vLiq, "Valor Líquido da Fatura");
    m_g.wGrupo("/fat");
}

void TNFeW::GerarGrupoDup()
{
    const TDupCollection& lista = m_nfe.Cobr.Dup;
    // nDup and dVenc are required only under versao(400). vDup is always passed with occurrence 1.
    const int16_t occ = versao(400) ? 1 : 0;
    for (const TDupCollectionItem& d : lista) {
        m_g.wGrupo("dup", "Y07");
        m_g.wCampo(tcStr, "Y08", "nDup", 1, 60, occ, d.nDup, "Número da duplicata");
        m_g.wCampo(tcDat, "Y09", "dVenc", 10, 10, occ, d.dVenc, "Data de vencimento");
        m_g.wCampo(tcDe2, "Y10", "vDup", 1, 15, 1, d.vDup, "Valor da duplicata");
        m_g.wGrupo("/dup");
    }
    // More than 120 duplicates only warns. Every entry has already been written.
    if (lista.Count() > 120) wAlertaOcorrencias("Y07", "dup", 120, "Numero do item");
}

void TNFeW::GerarGrupoPag()
{
    const TpagCollection& lista = m_nfe.pag;
    // Under versao(400), one pag wraps every entry as detPag and ends with a single vTroco.
    // Otherwise each entry is its own pag group. The close at the end of the loop uses the same
    // flag, so open and close always match.
    const bool v400 = versao(400);
    if (v400) m_g.wGrupo("pag", "YA01");
    for (const TpagCollectionItem& p : lista) {
        if (v400) {
            m_g.wGrupo("detPag", "YA01a");
            m_g.wCampo(tcStr, "YA01b", "indPag", 1, 1, 0, IndicadorPagamentoToStr(p.indPag),
                       "Indicador da forma de pagamento");
        } else {
            m_g.wGrupo("pag", "YA01");
        }
        m_g.wCampo(tcStr, "YA02", "tPag", 2, 2, 1, FormaPagamentoToStr(p.tPag), "Forma de Pagamento");
        m_g.wCampo(tcStr, "YA02a", "xPag", 2, 60, 0, p.xPag, "Descrição da forma de Pagamento");
        m_g.wCampo(tcDe2, "YA03", "vPag", 1, 15, 1, p.vPag, "Valor do Pagamento");
        m_g.wCampo(tcDat, "YA03a", "dPag", 10, 10, 0, p.dPag, "Data de pagamento do Documento de Arrecadação");
        // CNPJPag and UFPag are written as a pair, both with occurrence 1, as soon as either one
        // is filled.
        if (!p.CNPJPag.isEmpty() || !p.UFPag.isEmpty()) {
            m_g.wCampo(tcStr, "YA03c", "CNPJPag", 14, 14, 1, p.CNPJPag, "CNPJ Transacional do Pagamento");
            m_g.wCampo(tcStr, "YA03d", "UFPag", 2, 2, 1, p.UFPag,
                       "UF do CNPJ do estabelecimento onde o pagamento foi processado/transacionado/recebido");
        }
        // The card group appears only when tpIntegra is anything other than tiNaoInformado. All
        // its other fields are optional.
        if (p.tpIntegra != tiNaoInformado) {
            m_g.wGrupo("card", "YA04");
            m_g.wCampo(tcStr, "YA04a", "tpIntegra", 1, 1, 1, TpIntegraToStr(p.tpIntegra), "Tipo de Integração para pagamento");
            m_g.wCampo(tcStr, "YA05", "CNPJ", 14, 14, 0, p.CNPJ, "CNPJ(MF)");
            m_g.wCampo(tcStr, "YA06", "tBand", 2, 2, 0, BandeiraCartaoToStr(p.tBand), "Bandeira da Operadora de Cartão");
            m_g.wCampo(tcStr, "YA07", "cAut", 1, 128, 0, p.cAut, "Número da Autorização");
            m_g.wCampo(tcStr, "YA07a", "CNPJReceb", 14, 14, 0, p.CNPJReceb, "CNPJ do beneficiário do pagamento");
            m_g.wCampo(tcStr, "YA07b", "idTermPag", 0, 40, 0, p.idTermPag, "Identificador do terminal de pagamento");
            m_g.wGrupo("/card");
        }
        m_g.wGrupo(v400 ? "/detPag" : "/pag");
    }
    // vTroco is read from the collection itself, outside the loop, so it is written once for all
    // payments.
    if (v400) {
        m_g.wCampo(tcDe2, "YA09", "vTroco", 1, 15, 0, lista.vTroco, "Valor do Pagamento");
        m_g.wGrupo("/pag");
    }
    // More than 100 payments only warns, and no entry is dropped.
    if (lista.Count() > 100) wAlertaOcorrencias("YA01", "pag", 100, "");
}

void TNFeW::GerarGrupoInfIntermed()
{
    const TinfIntermed& i = m_nfe.infIntermed;
    // Either field being non-blank after trimming writes the group. Both are then passed as
    // required.
    if ((i.CNPJ.trimmed() + i.idCadIntTran.trimmed()).isEmpty()) return;
    m_g.wGrupo("infIntermed", "YB01");
    m_g.wCampo(tcStr, "YB02", "CNPJ", 14, 14, 1, i.CNPJ, "CNPJ do Intermediador da Transação");
    m_g.wCampo(tcStr, "YB03", "idCadIntTran", 2, 60, 1, i.idCadIntTran,
               "Nome do usuário ou identificação do perfil do vendedor no site do intermediador");
    m_g.wGrupo("/infIntermed");
}

}  // namespace zc::fiscal::xml
