// The parties of the NF-e writer: emit, avulsa, dest, retirada, entrega and autXML.

#include "fiscal/xml/NFeW.h"

#include "fiscal/xml/AccessKey.h"
#include "fiscal/xml/DFeUtil.h"
#include "fiscal/xml/DocumentValidators.h"
#include "fiscal/xml/Municipalities.h"

namespace zc::fiscal::xml {

namespace {

// This text replaces the recipient's name in the homologation environment for every model.
const char* const kHomologacaoDest = "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";

// Holds the element ids of one address block in the order wEndereco writes them, so that one
// writer serves four groups.
struct IdsEndereco {
    const char *xLgr, *nro, *xCpl, *xBairro, *cMun, *xMun, *UF, *CEP, *cPais, *xPais, *fone, *email;
};

// The email id is empty for emit and dest because their callers pass a null email, so that id is
// never used.
constexpr IdsEndereco kIdsEmit{"C06", "C07", "C08", "C09", "C10", "C11", "C12", "C13", "C14", "C15", "C16", ""};
constexpr IdsEndereco kIdsDest{"E06", "E07", "E08", "E09", "E10", "E11", "E12", "E13", "E14", "E15", "E16", ""};
constexpr IdsEndereco kIdsRetirada{"F03", "F04", "F05", "F06", "F07", "F08", "F09", "F10", "F11", "F12", "F13", "F14"};
constexpr IdsEndereco kIdsEntrega{"G03", "G04", "G05", "G06", "G07", "G08", "G09", "G10", "G11", "G12", "G13", "G14"};

// Holds references to the caller's strings. It is built only as a temporary call argument, which
// keeps the references valid for the call.
struct Endereco {
    const QString& xLgr;
    const QString& nro;
    const QString& xCpl;
    const QString& xBairro;
    int cMun;
    const QString& xMun;
    const QString& UF;
    int CEP;
    int cPais;
    const QString& xPais;
    const QString& fone;
    const QString* email;  // only the pick-up and delivery places carry one
};

// The address fields shared by enderEmit, enderDest, retirada and entrega; the issuer's address has a
// few sizes of its own and always names Brazil.
void wEndereco(TGerador& g, const IdsEndereco& id, const Endereco& e, bool emitente)
{
    g.wCampo(tcStr, id.xLgr, "xLgr", 2, 60, 1, e.xLgr, "Logradouro");
    g.wCampo(tcStr, id.nro, "nro", 1, 60, 1, e.nro, "Número do Logradouro");
    g.wCampo(tcStr, id.xCpl, "xCpl", 1, 60, 0, e.xCpl, "Complemento");
    // Issuer addresses use a minimum of 2 for xBairro and occurrence 1 for CEP. Other addresses
    // use a minimum of 1 and occurrence 0.
    g.wCampo(tcStr, id.xBairro, "xBairro", emitente ? 2 : 1, 60, 1, e.xBairro, "Bairro");
    g.wCampo(tcInt, id.cMun, "cMun", 1, 7, 1, e.cMun, "Código IBGE do município");
    // An invalid municipality code is still written, and the alert is extra.
    if (!ValidateMunicipalityCode(e.cMun))
        g.wAlerta(id.cMun, "cMun", "Código IBGE do município", QString::fromUtf8(kInvalido));
    g.wCampo(tcStr, id.xMun, "xMun", 2, 60, 1, e.xMun, "Nome do município");
    g.wCampo(tcStr, id.UF, "UF", 2, 2, 1, e.UF, "Sigla da UF");
    if (!IsValidUF(e.UF)) g.wAlerta(id.UF, "UF", "Sigla da UF", QString::fromUtf8(kInvalido));
    g.wCampo(tcInt, id.CEP, "CEP", 8, 8, emitente ? 1 : 0, e.CEP, "CEP");
    if (emitente) {
        // The issuer branch writes 1058 whatever the input. Other addresses write their own cPais
        // and check it only when it is positive, so 0 is written unchecked.
        g.wCampo(tcInt, id.cPais, "cPais", 4, 4, 0, 1058, "Código do País");
        g.wCampo(tcStr, id.xPais, "xPais", 1, 60, 0, e.xPais, "Nome do País");
    } else {
        g.wCampo(tcInt, id.cPais, "cPais", 2, 4, 0, e.cPais, "Código do País");
        if (e.cPais > 0 && CheckCountryCode(e.cPais) != 1)
            g.wAlerta(id.cPais, "cPais", "Código do País", QString::fromUtf8(kInvalido));
        g.wCampo(tcStr, id.xPais, "xPais", 2, 60, 0, e.xPais, "Nome do País");
    }
    // The phone is written as OnlyNumber of the input, and that result must fit 6 to 14
    // characters.
    g.wCampo(tcStr, id.fone, "fone", 6, 14, 0, OnlyNumber(e.fone), "Telefone");
    if (e.email) g.wCampo(tcStr, id.email, "email", 1, 60, 0, *e.email, "Endereço de E-mail");
}

}  // namespace

// With cPais 1058, the municipality code, name and UF pass through. Any other country replaces
// them with 9999999, EXTERIOR and EX. With NormatizarMunicipios on, a zero code is looked up by
// name and UF, and an empty name is filled from the code, but never for the foreign values.
void TNFeW::ResolverMunicipio(int cMun, const QString& xMun, const QString& UF, int cPais, int& outCMun,
                              QString& outXMun, QString& outUF) const
{
    if (cPais == 1058) {
        outCMun = cMun;
        outXMun = xMun;
        outUF = UF;
    } else {
        outCMun = 9999999;
        outXMun = QStringLiteral("EXTERIOR");
        outUF = QStringLiteral("EX");
    }
    if (!m_opcoes.NormatizarMunicipios) return;
    // Only one lookup runs per call. A zero code with an empty name takes this first branch and
    // looks up by the empty name.
    if (outCMun == 0 && outXMun != QLatin1String("EXTERIOR")) {
        outCMun = LookupMunicipalityCodeByName(outXMun, outUF);
    } else if (outXMun.isEmpty() && outCMun != 9999999) {
        LookupMunicipalityByCode(outCMun, outUF, outXMun, true);
    }
}

void TNFeW::GerarGrupoEmit()
{
    const TEmit& e = m_nfe.Emit;
    m_g.wGrupo("emit", "C01");
    m_g.wCampoCNPJCPF("C02", "C02a", e.CNPJCPF, true, true);
    m_g.wCampo(tcStr, "C03", "xNome", 2, 60, 1, e.xNome, "Razão social ou Nome");
    m_g.wCampo(tcStr, "C04", "xFant", 1, 60, 0, e.xFant, "Nome fantasia");
    GerarGrupoEnderEmit();
    txtNivel("C01");
    // A value that Isento accepts is written as kIsento. Any other value is written as its digits.
    m_g.wCampo(tcStr, "C17", "IE", 0, 14, 1, Isento(e.IE) ? QString::fromLatin1(kIsento) : Digitos(e.IE),
               "Inscrição Estadual");
    // Validation is skipped for documents with procEmi peAvulsaFisco. An empty IE gets its own
    // message, and other values are checked against m_ufEmit, which must be set beforehand.
    if (m_opcoes.ValidarInscricoes() && m_nfe.Ide.procEmi != peAvulsaFisco) {
        if (e.IE.isEmpty())
            wAlerta("C17", "IE", "Inscrição Estadual", "Nenhum valor informado");
        else if (!ValidateStateRegistration(e.IE, m_ufEmit))
            wAlerta("C17", "IE", "Inscrição Estadual", kInvalido);
    }
    m_g.wCampo(tcStr, "C18", "IEST", 2, 14, 0, e.IEST, "Inscrição Estadual do Substituto tributário");
    m_g.wCampo(tcStr, "C19", "IM", 1, 15, 0, e.IM, "Inscrição Municipal");
    // CNAE is written only when IM is non-empty.
    if (!e.IM.isEmpty())
        m_g.wCampo(tcStr, "C20", "CNAE", 7, 7, 0, e.CNAE, "Classificação Nacional de Atividades Econômicas");
    // CRT is written, as required, only when versao(200) holds.
    if (versao(200)) m_g.wCampo(tcStr, "C21", "CRT", 1, 1, 1, CRTToStr(e.CRT), "Código de Regime Tributário");
    m_g.wGrupo("/emit");
}

void TNFeW::GerarGrupoEnderEmit()
{
    const TenderEmit& e = m_nfe.Emit.EnderEmit;
    int cMun = 0;
    QString xMun, UF;
    ResolverMunicipio(e.cMun, e.xMun, e.UF, 1058, cMun, xMun, UF);
    m_g.wGrupo("enderEmit", "C05");
    wEndereco(m_g, kIdsEmit, {e.xLgr, e.nro, e.xCpl, e.xBairro, cMun, xMun, UF, e.CEP, 1058, e.xPais, e.fone, nullptr},
              true);
    m_g.wGrupo("/enderEmit");
}

void TNFeW::GerarGrupoAvulsa()
{
    const TAvulsa& a = m_nfe.Avulsa;
    m_g.wGrupo("avulsa", "D01");
    m_g.wCampo(tcStr, "D02", "CNPJ", 14, 14, 1, a.CNPJ, "CNPJ(MF)");
    m_g.wCampo(tcStr, "D03", "xOrgao", 1, 60, 1, a.xOrgao, "Orgão emitente");
    m_g.wCampo(tcStr, "D04", "matr", 1, 60, 1, a.matr, "Matrícula do agente");
    m_g.wCampo(tcStr, "D05", "xAgente", 1, 60, 1, a.xAgente, "Nome do agente");
    m_g.wCampo(tcStr, "D06", "fone", 6, 14, 0, Digitos(a.fone), "Telefone");
    m_g.wCampo(tcStr, "D07", "UF", 2, 2, 1, a.UF, "Sigla da UF");
    if (!IsValidUF(a.UF)) wAlerta("D07", "UF", "Sigla da UF", kInvalido);
    m_g.wCampo(tcStr, "D08", "nDAR", 1, 60, 0, a.nDAR, "Número do Documento Arrecadação de Receita");
    m_g.wCampo(tcDat, "D09", "dEmi", 10, 10, 0, a.dEmi, "Data de emissão");
    m_g.wCampo(tcDe2, "D10", "vDAR", 1, 15, 0, a.vDAR,
               "Valor total constante no Documento de arrecadação de Receita");
    m_g.wCampo(tcStr, "D11", "repEmi", 1, 60, 1, a.repEmi, "Repartição Fiscal emitente");
    m_g.wCampo(tcDat, "D12", "dPag", 10, 10, 0, a.dPag, "Data de pagamento do Documento de Arrecadação");
    m_g.wGrupo("/avulsa");
}

void TNFeW::GerarGrupoDest()
{
    TDest& d = m_nfe.Dest;
    // Model 55 makes the CNPJ/CPF and name required and always writes enderDest. Other models pass
    // occurrence 0 for the name and write enderDest only when xLgr is filled.
    const bool nfe = m_nfe.Ide.modelo == 55;
    const int cPais = d.EnderDest.cPais;
    m_g.wGrupo("dest", "E01");
    // A recipient abroad is named by its foreign document, whether the country or the state "EX"
    // says so (an address that is not written still marks the recipient as foreign).
    if (versao(300) && (!d.idEstrangeiro.isEmpty() || (cPais != 0 && cPais != 1058) || d.EnderDest.UF == QLatin1String("EX")))
        m_g.wCampo(tcStr, "E03a", "idEstrangeiro", 0, 20, 1, d.idEstrangeiro, "Documento de Identificação do Estrangeiro");
    else
        m_g.wCampoCNPJCPF("E02", "E03", d.CNPJCPF, nfe, true);
    if (m_nfe.Ide.tpAmb == taHomologacao)
        m_g.wCampo(tcStr, "E04", "xNome", 2, 60, nfe ? 1 : 0, kHomologacaoDest, "Razão social ou Nome");
    else
        m_g.wCampo(tcStr, "E04", "xNome", 2, 60, nfe ? 1 : 0, d.xNome, "Razão social ou Nome");

    QString UF;
    // Without enderDest, the municipality is still resolved so that UF is known for the IE check
    // below.
    if (nfe || !d.EnderDest.xLgr.isEmpty()) {
        GerarGrupoEnderDest(UF);
        txtNivel("E01");
    } else {
        int cMun = 0;
        QString xMun;
        ResolverMunicipio(d.EnderDest.cMun, d.EnderDest.xMun, d.EnderDest.UF, cPais, cMun, xMun, UF);
    }

    // When versao(310) is false, indIEDest is forced to inContribuinte in the document itself,
    // because d is a non-const reference. This keeps the IE branch below active.
    if (!versao(310))
        d.indIEDest = inContribuinte;
    else
        m_g.wCampo(tcStr, "E16a", "indIEDest", 1, 1, 1, IndIEDestToStr(d.indIEDest), "Indicador da IE do Destinatário");

    // An exempt indicator writes no IE at all. An empty IE is written only before versao(300).
    if (d.indIEDest != inIsento) {
        if (d.IE.isEmpty()) {
            if (!versao(300)) m_g.wCampo(tcStr, "E17", "IE", 0, 14, 1, d.IE, "Inscrição Estadual");
        } else if (Isento(d.IE)) {
            m_g.wCampo(tcStr, "E17", "IE", 0, 14, 1, kIsento, "Inscrição Estadual");
            // From 3.10 an exempt recipient says so in indIEDest; the schema takes digits only here.
            if (versao(310)) wAlerta("E17", "IE", "Inscrição Estadual", kInvalido);
        } else if (nfe || !d.IE.trimmed().isEmpty()) {
            m_g.wCampo(tcStr, "E17", "IE", 0, 14, 1, Digitos(d.IE), "Inscrição Estadual");
            if (m_opcoes.ValidarInscricoes() && !ValidateStateRegistration(d.IE, UF))
                wAlerta("E17", "IE", "Inscrição Estadual", kInvalido);
        }
    }
    m_g.wCampo(tcStr, "E18", "ISUF", 8, 9, 0, d.ISUF, "Inscrição na SUFRAMA");
    // ISUF is checked only when inscription validation is on and the value is non-empty. It has
    // already been written either way.
    if (m_opcoes.ValidarInscricoes() && !d.ISUF.isEmpty() && !ValidateSuframa(d.ISUF))
        wAlerta("E18", "ISUF", "Inscrição na SUFRAMA", kInvalido);
    m_g.wCampo(tcStr, "E18a", "IM", 1, 15, 0, d.IM, "Inscrição Municipal");
    m_g.wCampo(tcStr, "E19", "email", 1, 60, 0, d.Email, "Endereço de E-mail");
    m_g.wGrupo("/dest");
}

void TNFeW::GerarGrupoEnderDest(QString& UF)
{
    const TenderDest& e = m_nfe.Dest.EnderDest;
    int cMun = 0;
    QString xMun;
    ResolverMunicipio(e.cMun, e.xMun, e.UF, e.cPais, cMun, xMun, UF);
    m_g.wGrupo("enderDest", "E05");
    wEndereco(m_g, kIdsDest, {e.xLgr, e.nro, e.xCpl, e.xBairro, cMun, xMun, UF, e.CEP, e.cPais, e.xPais, e.fone, nullptr},
              false);
    m_g.wGrupo("/enderDest");
}

void TNFeW::GerarGrupoRetirada()
{
    const TRetirada& r = m_nfe.Retirada;
    int cMun = 0;
    QString xMun, UF;
    // ResolverMunicipio receives the issuer's cPais here, while wEndereco writes r.cPais.
    ResolverMunicipio(r.cMun, r.xMun, r.UF, m_nfe.Emit.EnderEmit.cPais, cMun, xMun, UF);
    m_g.wGrupo("retirada", "F01");
    m_g.wCampoCNPJCPF("F02", "F02a", r.CNPJCPF, true, false);
    m_g.wCampo(tcStr, "F02b", "xNome", 2, 60, 0, r.xNome, "Razão social ou Nome");
    wEndereco(m_g, kIdsRetirada, {r.xLgr, r.nro, r.xCpl, r.xBairro, cMun, xMun, UF, r.CEP, r.cPais, r.xPais, r.fone, &r.Email},
              false);
    // A non-exempt IE is optional, with a minimum of 2 digits. An exempt one writes kIsento with
    // occurrence 1.
    if (!Isento(r.IE))
        m_g.wCampo(tcStr, "F15", "IE", 2, 14, 0, Digitos(r.IE), "Inscrição Estadual");
    else
        m_g.wCampo(tcStr, "F15", "IE", 0, 14, 1, kIsento, "Inscrição Estadual");
    m_g.wGrupo("/retirada");
}

void TNFeW::GerarGrupoEntrega()
{
    const TEntrega& e = m_nfe.Entrega;
    m_g.wGrupo("entrega", "G01");
    m_g.wCampoCNPJCPF("G02", "G02a", e.CNPJCPF, true, false);
    m_g.wCampo(tcStr, "G02b", "xNome", 2, 60, 0, e.xNome, "Razão social ou Nome");
    // Entrega passes its municipality, name and UF straight through, without ResolverMunicipio.
    wEndereco(m_g, kIdsEntrega, {e.xLgr, e.nro, e.xCpl, e.xBairro, e.cMun, e.xMun, e.UF, e.CEP, e.cPais, e.xPais, e.fone, &e.Email},
              false);
    if (!Isento(e.IE))
        m_g.wCampo(tcStr, "G15", "IE", 2, 14, 0, Digitos(e.IE), "Inscrição Estadual");
    else
        m_g.wCampo(tcStr, "G15", "IE", 0, 14, 1, kIsento, "Inscrição Estadual");
    m_g.wGrupo("/entrega");
}

void TNFeW::GerarGrupoAutXML()
{
    const TautXMLCollection& lista = m_nfe.autXML;
    // Each authorized party gets its own autXML group with one CNPJ or CPF. More than 10 only
    // warns after all are written.
    for (const TautXMLCollectionItem& a : lista) {
        m_g.wGrupo("autXML", "G50");
        m_g.wCampoCNPJCPF("G51", "G52", a.CNPJCPF, true, true);
        m_g.wGrupo("/autXML");
    }
    if (lista.Count() > 10) wAlertaOcorrencias("G50", "autXML", 10, "");
}

}  // namespace zc::fiscal::xml
