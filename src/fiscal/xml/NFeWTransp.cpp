// The transport group of the NF-e writer: freight, carrier, retained ICMS, vehicle, trailers, volumes.

#include "fiscal/xml/NFeW.h"

#include "fiscal/xml/DFeUtil.h"
#include "fiscal/xml/DocumentValidators.h"

namespace zc::fiscal::xml {

namespace {
}

// Writes the transport group in schema order: modFrete, carrier, retained ICMS, vehicle, trailers,
// vagao, balsa, volumes. Each helper decides on its own whether its group appears, so this method
// only fixes the order.
void TNFeW::GerarGrupoTransp()
{
    const TTransp& t = m_nfe.Transp;
    m_g.wGrupo("transp", "X01");
    m_g.wCampo(tcStr, "X02", "modFrete", 1, 1, 1, ModalidadeFreteToStr(t.modFrete), "Modalidade do Frete");
    GerarGrupoTransporta();
    GerarGrupoRetTransp();
    GerarGrupoVeicTransp();
    GerarGrupoReboque();
    m_g.wCampo(tcStr, "X25a", "vagao", 1, 20, 0, t.vagao, "Identificação do vagão");
    m_g.wCampo(tcStr, "X25b", "balsa", 1, 20, 0, t.balsa, "Identificação da balsa");
    GerarGrupoVol();
    m_g.wGrupo("/transp");
}

// Skips the carrier group when all six identity and address fields are blank after trimming;
// otherwise the fields are written, with CNPJCPF and UF left out when blank.
void TNFeW::GerarGrupoTransporta()
{
    const TTransporta& t = m_nfe.Transp.Transporta;
    if (t.CNPJCPF.trimmed().isEmpty() && t.xNome.trimmed().isEmpty() && t.IE.trimmed().isEmpty()
        && t.xEnder.trimmed().isEmpty() && t.xMun.trimmed().isEmpty() && t.UF.trimmed().isEmpty())
        return;
    m_g.wGrupo("transporta", "X03");
    if (!t.CNPJCPF.trimmed().isEmpty()) m_g.wCampoCNPJCPF("X04", "X05", t.CNPJCPF, true, true);
    // The schema asks for two characters at least, like every other name of the layout.
    m_g.wCampo(tcStr, "X06", "xNome", 2, 60, 0, t.xNome, "Razão social ou Nome");
    // Isento decides whether kIsento replaces the registration; otherwise the Digitos form is
    // written, and the unmodified IE is checked against the carrier UF only when ValidarInscricoes
    // is on and IE is not empty.
    if (Isento(t.IE)) {
        m_g.wCampo(tcStr, "X07", "IE", 2, 14, 0, kIsento, "Inscrição Estadual");
    } else {
        m_g.wCampo(tcStr, "X07", "IE", 2, 14, 0, Digitos(t.IE), "Inscrição Estadual");
        if (m_opcoes.ValidarInscricoes() && !t.IE.isEmpty() && !ValidateStateRegistration(t.IE, t.UF))
            wAlerta("X07", "IE", "Inscrição Estadual", kInvalido);
    }
    m_g.wCampo(tcStr, "X08", "xEnder", 1, 60, 0, t.xEnder, "Endereço Completo");
    m_g.wCampo(tcStr, "X09", "xMun", 1, 60, 0, t.xMun, "Nome do município");
    if (!t.UF.trimmed().isEmpty()) {
        m_g.wCampo(tcStr, "X10", "UF", 1, 2, 0, t.UF, "Sigla da UF");
        if (!IsValidUF(t.UF)) wAlerta("X10", "UF", "Sigla da UF", kInvalido);
    }
    m_g.wGrupo("/transporta");
}

// Written when any amount is positive, CFOP is non-blank or cMunFG is positive; all six fields
// then carry flag 1 and cMunFG is validated, so a group opened by vServ alone with cMunFG 0 writes
// "0" and alerts if ValidateMunicipalityCode rejects 0.
void TNFeW::GerarGrupoRetTransp()
{
    const TretTransp& r = m_nfe.Transp.retTransp;
    const zc::Money zero;
    if (!(r.vServ > zero || r.vBCRet > zero || r.pICMSRet > zero || r.vICMSRet > zero || !r.CFOP.trimmed().isEmpty()
          || r.cMunFG > 0))
        return;
    m_g.wGrupo("retTransp", "X11");
    m_g.wCampo(tcDe2, "X12", "vServ", 1, 15, 1, r.vServ,
               "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço");
    m_g.wCampo(tcDe2, "X13", "vBCRet", 1, 15, 1, r.vBCRet, "BC da Retenção do ICMS");
    m_g.wCampo(tcDe2, "X14", "pICMSRet", 1, 5, 1, r.pICMSRet, "Alíquota da Retenção");
    m_g.wCampo(tcDe2, "X15", "vICMSRet", 1, 15, 1, r.vICMSRet, "Valor do ICMS Retido");
    m_g.wCampo(tcEsp, "X16", "CFOP", 4, 4, 1, Digitos(r.CFOP), "CFOP");
    // QString::number keeps only the digits of the integer, so 1234567 gives seven characters and
    // any shorter code gives a shorter string.
    m_g.wCampo(tcStr, "X17", "cMunFG", 7, 7, 1, QString::number(r.cMunFG), "Código do Município FG");
    if (!ValidateMunicipalityCode(r.cMunFG)) wAlerta("X17", "cMunFG", "Código do Município FG", kInvalido);
    m_g.wGrupo("/retTransp");
}

void TNFeW::GerarGrupoVeicTransp()
{
    const TveicTransp& v = m_nfe.Transp.veicTransp;
    // Skipped when plate, UF and RNTC are all blank; any one of them opens the group, with placa
    // passed with flag 1.
    if (v.placa.trimmed().isEmpty() && v.UF.trimmed().isEmpty() && v.RNTC.trimmed().isEmpty()) return;
    m_g.wGrupo("veicTransp", "X18");
    m_g.wCampo(tcStr, "X19", "placa", 6, 7, 1, v.placa, "Placa do Veículo");
    m_g.wCampo(tcStr, "X20", "UF", 2, 2, 0, v.UF, "Sigla da UF");
    if (!v.UF.isEmpty() && !IsValidUF(v.UF)) wAlerta("X20", "UF", "Sigla da UF", kInvalido);
    m_g.wCampo(tcStr, "X21", "RNTC", 1, 20, 0, v.RNTC, "Registro Nacional de Transportador de Carga (ANTT)");
    m_g.wGrupo("/veicTransp");
}

void TNFeW::GerarGrupoReboque()
{
    const TreboqueCollection& lista = m_nfe.Transp.Reboque;
    // The count alert runs before the loop, but all trailers are still written; six trailers give
    // six groups and one alert citing 5.
    if (lista.Count() > 5) wAlertaOcorrencias("X22", "reboque", 5, "Reboque");
    for (const TreboqueCollectionItem& r : lista) {
        m_g.wGrupo("reboque", "X22");
        m_g.wCampo(tcStr, "X23", "placa", 6, 7, 1, r.placa, "Placa do Veículo");
        m_g.wCampo(tcStr, "X24", "UF", 2, 2, 0, r.UF, "Sigla da UF");
        if (!r.UF.isEmpty() && !IsValidUF(r.UF)) wAlerta("X24", "UF", "Sigla da UF", kInvalido);
        m_g.wCampo(tcStr, "X25", "RNTC", 1, 20, 0, r.RNTC, "Registro Nacional de Transportador de Carga (ANTT)");
        m_g.wGrupo("/reboque");
    }
}

// Uses an index loop because GerarGrupoLacres needs the volume's position to read its seals from
// m_nfe.
void TNFeW::GerarGrupoVol()
{
    const TVolCollection& lista = m_nfe.Transp.Vol;
    for (int i = 0; i < lista.Count(); ++i) {
        const TVolCollectionItem& v = lista[i];
        m_g.wGrupo("vol", "X26");
        m_g.wCampo(tcInt, "X27", "qVol", 1, 15, 1, v.qVol, "Quantidade de volumes transportados");
        m_g.wCampo(tcStr, "X28", "esp", 1, 60, 0, v.esp, "Espécie dos volumes transportados");
        m_g.wCampo(tcStr, "X29", "marca", 1, 60, 0, v.marca, "Marca dos volumes transportados");
        m_g.wCampo(tcStr, "X30", "nVol", 1, 60, 0, v.nVol, "Numeração dos volumes transportados");
        m_g.wCampo(tcDe3, "X31", "pesoL", 1, 15, 0, v.pesoL, "Peso Líquido (em kg)");
        m_g.wCampo(tcDe3, "X32", "pesoB", 1, 15, 0, v.pesoB, "Peso Bruto (em kg)");
        // Seals are written after the weights and before /vol, so they nest inside their own
        // volume.
        GerarGrupoLacres(i);
        m_g.wGrupo("/vol");
    }
}

// Writes one lacres group per seal of volume i; an empty seal list writes nothing, and no count
// limit is checked.
void TNFeW::GerarGrupoLacres(int i)
{
    for (const TLacresCollectionItem& l : m_nfe.Transp.Vol[i].Lacres) {
        m_g.wGrupo("lacres", "X33");
        m_g.wCampo(tcStr, "X34", "nLacre", 1, 60, 1, l.nLacre, "Número dos Lacres");
        m_g.wGrupo("/lacres");
    }
}

}  // namespace zc::fiscal::xml
