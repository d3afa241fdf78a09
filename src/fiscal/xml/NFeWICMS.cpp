// The ICMS group of an item: the variant chosen from the CST or CSOSN and the issuer's regime, and the
// fields of every variant with the layout versions and values that decide them.

#include "fiscal/xml/NFeW.h"

namespace zc::fiscal::xml {

namespace {

// Names every field the ICMS group can write. Each value indexes kCatalogo and picks its member in
// IcmsCampos::valor, so a new field needs an entry in both, at the same place in the catalogue as
// here. pDif and pDifMono are two entries for the same pDif tag: one is the writer's percentage,
// the other is four-decimal monophasic.
enum Campo : uint8_t {
    orig, CST, CSOSN, modBC, pRedBC, cBenefRBC, vBC, pICMS, vICMSOp, pDif, vICMSDif, vICMS, vBCFCP, pFCP, vFCP,
    pFCPDif, vFCPDif, vFCPEfet, modBCST, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST, vBCFCPST, pFCPST, vFCPST,
    UFST, pBCOp, vBCSTRet, pST, vICMSSubstituto, vICMSSTRet, vBCFCPSTRet, pFCPSTRet, vFCPSTRet, vICMSDeson,
    motDesICMS, indDeduzDeson, pCredSN, vCredICMSSN, vBCSTDest, vICMSSTDest, vICMSSTDeson, motDesICMSST,
    pRedBCEfet, vBCEfet, pICMSEfet, vICMSEfet,
    // Monophasic fuel.
    qBCMono, adRemICMS, vICMSMono, qBCMonoReten, adRemICMSReten, vICMSMonoReten, pRedAdRem, motRedAdRem,
    vICMSMonoOp, pDifMono, vICMSMonoDif, qBCMonoRet, adRemICMSRet, vICMSMonoRet,
    kCampos
};

// T text, D2/D4 decimals, P the writer's percentage format.
enum Formato : uint8_t { T, D2, D4, P };

// How a field is written when no variant adjusts it: its tag, its layout id, its format, its
// length bounds and the description used in alerts.
struct Definicao {
    std::string_view tag;
    std::string_view id;
    Formato fmt;
    int8_t min, max;
    std::string_view descricao;
};

// Indexed by Campo, so entries must follow the enum's order one for one. The 0, 0 bounds of the P
// entries are not used: IcmsCampos::w gives percentages 1 to 7 characters, or 1 to 5 before 3.10,
// unless an Ajuste sets them.
constexpr Definicao kCatalogo[kCampos] = {
    {"orig", "N11", T, 1, 1, "Origem da mercadoria"},
    {"CST", "N12", T, 2, 2, "Código da situação tributária "},
    {"CSOSN", "N12a", T, 3, 3, "Código de Situação da Operação – Simples Nacional"},
    {"modBC", "N13", T, 1, 1, "Modalidade de determinação da BC do ICMS"},
    {"pRedBC", "N14", P, 0, 0, "Percentual da Redução de BC"},
    {"cBenefRBC", "N14a", T, 8, 10, "Código de Benefício Fiscal na UF aplicado ao item quando houver RBC."},
    {"vBC", "N15", D2, 1, 15, "Valor da BC do ICMS"},
    {"pICMS", "N16", P, 0, 0, "Alíquota do imposto"},
    {"vICMSOp", "N16a", D2, 1, 15, "Valor do ICMS"},
    {"pDif", "N16b", P, 0, 0, "Percentual do diferimento"},
    {"vICMSDif", "N16c", D2, 1, 15, "Valor do ICMS"},
    {"vICMS", "N17", D2, 1, 15, "Valor do ICMS"},
    {"vBCFCP", "N17a", D2, 1, 15, "Valor da Base de Cálculo do FCP"},
    {"pFCP", "N17b", P, 0, 0, "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {"vFCP", "N17c", D2, 1, 15, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {"pFCPDif", "N17d", P, 0, 0, "Percentual do diferimento do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {"vFCPDif", "N17e", D2, 1, 15, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP) diferido"},
    {"vFCPEfet", "N17f", D2, 1, 15, "Valor efetivo do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {"modBCST", "N18", T, 1, 1, "Modalidade de determinação da BC do ICMS ST"},
    {"pMVAST", "N19", P, 0, 0, "Percentual da margem de valor Adicionado do ICMS ST"},
    {"pRedBCST", "N20", P, 0, 0, "Percentual da Redução de BC do ICMS ST"},
    {"vBCST", "N21", D2, 1, 15, "Valor da BC do ICMS ST"},
    {"pICMSST", "N22", P, 0, 0, "Alíquota do imposto do ICMS ST"},
    {"vICMSST", "N23", D2, 1, 15, "Valor do ICMS Substituição Tributaria"},
    {"vBCFCPST", "N23a", D2, 1, 15, "Valor da Base de Cálculo do FCP por Substituição Tributária"},
    {"pFCPST", "N23b", P, 0, 0, "Percentual do FCP retido por Substituição Tributária"},
    {"vFCPST", "N23d", D2, 1, 15, "Valor do FCP retido por Substituição Tributária"},
    {"UFST", "N24", T, 2, 2, "UF para qual é devido o ICMS ST"},
    {"pBCOp", "N25", P, 0, 0, "Percentual da BC operação própria"},
    {"vBCSTRet", "N26", D2, 1, 15, "Valor da BC do ICMS ST Retido"},
    {"pST", "N26a", P, 0, 0, "Alíquota suportada pelo Consumidor Final"},
    {"vICMSSubstituto", "N26b", D2, 1, 15, "Valor do ICMS Substituto"},
    {"vICMSSTRet", "N27", D2, 1, 15, "Valor do ICMS Substituição Tributaria Retido"},
    {"vBCFCPSTRet", "N27a", D2, 1, 15, "Valor da Base de Cálculo do FCP por Substituição Tributária"},
    {"pFCPSTRet", "N27b", P, 0, 0, "Percentual do FCP retido anteriormente por Substituição Tributária"},
    {"vFCPSTRet", "N27d", D2, 1, 15, "Valor do FCP retido por Substituição Tributária"},
    {"vICMSDeson", "N27a", D2, 1, 15, "Valor do ICMS Desoneração"},
    {"motDesICMS", "N28", T, 1, 2, "Motivo da desoneração do ICMS"},
    {"indDeduzDeson", "N28b", T, 1, 1, ""},
    {"pCredSN", "N29", P, 0, 0, "Alíquota aplicável de cálculo do crédito (Simples Nacional)."},
    {"vCredICMSSN", "N30", D2, 1, 15,
     "Valor crédito do ICMS que pode ser aproveitado nos termos do art. 23 da LC 123 (Simples Nacional)"},
    {"vBCSTDest", "N31", D2, 1, 15, "BC do ICMS ST da UF de destino"},
    {"vICMSSTDest", "N32", D2, 1, 15, "BC do ICMS ST da UF de destino"},
    {"vICMSSTDeson", "N33a", D2, 1, 15, "Valor do ICMS- ST desonerado"},
    {"motDesICMSST", "N33b", T, 1, 2, "Motivo da desoneração do ICMS- ST"},
    {"pRedBCEfet", "N34", P, 0, 0, "Percentual de redução da base de cálculo efetiva"},
    {"vBCEfet", "N35", D2, 1, 15, "Valor da base de cálculo efetiva"},
    {"pICMSEfet", "N36", P, 0, 0, "Alíquota do ICMS efetiva"},
    {"vICMSEfet", "N37", D2, 1, 15, "Valor do ICMS efetivo"},
    {"qBCMono", "N15", D4, 1, 15, "Quantidade tributada"},
    {"adRemICMS", "N15", D4, 1, 5, "Alíquota ad rem do imposto"},
    {"vICMSMono", "N17", D2, 1, 15, "Valor do ICMS próprio"},
    {"qBCMonoReten", "N15", D4, 1, 15, "Quantidade tributada sujeita a retenção"},
    {"adRemICMSReten", "N15", D4, 1, 5, "Alíquota ad rem do imposto com retenção "},
    {"vICMSMonoReten", "N17", D2, 1, 15, "Valor do ICMS com retenção"},
    {"pRedAdRem", "N17", D2, 1, 5, "Percentual de redução do valor da alíquota adrem do ICMS"},
    {"motRedAdRem", "N33b", T, 1, 1, "Motivo da redução do adrem"},
    {"vICMSMonoOp", "N17", D2, 1, 15, "Valor do ICMS da operação"},
    {"pDif", "N17", D4, 1, 15, "Percentual do diferimento"},
    {"vICMSMonoDif", "N17", D2, 1, 15, "Valor do ICMS diferido"},
    {"qBCMonoRet", "N15", D4, 1, 15, "Quantidade tributada retida anteriormente"},
    {"adRemICMSRet", "N15", D4, 1, 5, "Alíquota ad rem do imposto retido anteriormente"},
    {"vICMSMonoRet", "N17", D2, 1, 15, "Valor do ICMS retido anteriormente"},
};

// Occurrence values passed to wCampo: 1 for a field the variant requires, 0 for one it may leave
// out.
constexpr int8_t kReq = 1;
constexpr int8_t kOpt = 0;

// What a variant changes of a catalogue entry.
struct Ajuste {
    // A default-constructed view has a null data(), which is what selects the catalogue's value.
    // An Ajuste that sets "" therefore replaces the catalogue text with an empty one instead of
    // keeping it.
    std::string_view id = {};  // a null view keeps the catalogue's
    int8_t fmt = -1;           // a Formato, or -1 to keep the catalogue's
    int8_t min = -1, max = -1;
    std::string_view descricao = {};
};

// Writes the fields of one item's ICMS; the text of the CST is the one of the chosen variant.
class IcmsCampos {
public:
    // Holds references to the generator and to the item's ICMS, so it must not outlive either. It
    // is built once per item in GerarGrupoICMS.
    IcmsCampos(TGerador& g, const TICMS& icms, bool usarDe4, TfscTipoCampo fmtPerc)
        : m_g(g), m_icms(icms), m_usarDe4(usarDe4), m_fmtPerc(fmtPerc) {}

    QString cstTexto;

    // Resolves the field's definition in two steps: catalogue first, then any member the Ajuste
    // sets. For example, pRedBC with {.fmt = D2, .min = 1, .max = 5} is written as tcDe2 with 1 to
    // 5 characters instead of as a percentage.
    void w(Campo c, int8_t occ, const Ajuste& a = {})
    {
        const Definicao& d = kCatalogo[c];
        // A negative fmt keeps the catalogue's format. Any value of 0 or more is read as a
        // Formato.
        const Formato fmt = a.fmt >= 0 ? Formato(a.fmt) : d.fmt;
        TfscTipoCampo tipo = tcStr;
        int16_t min = a.min >= 0 ? a.min : d.min;
        int16_t max = a.max >= 0 ? a.max : d.max;
        switch (fmt) {
        case T: tipo = tcStr; break;
        case D2: tipo = tcDe2; break;
        case D4: tipo = tcDe4; break;
        // A percentage takes the writer's format (tcDe4 from 3.10, tcDe2 before). The default
        // bounds apply separately to min and max: an Ajuste that sets only max still gets min 1.
        case P:
            tipo = m_fmtPerc;
            if (a.min < 0) min = 1;
            if (a.max < 0) max = m_usarDe4 ? 7 : 5;
            break;
        }
        // Only the id and the description can be overridden. The tag always comes from the
        // catalogue.
        const std::string_view id = a.id.data() ? a.id : d.id;
        const std::string_view descricao = a.descricao.data() ? a.descricao : d.descricao;
        m_g.wCampo(tipo, id, d.tag, min, max, occ, valor(c), descricao);
    }

private:
    // Maps a field to its value in the item's ICMS. Enumerated values are first converted to their
    // layout text.
    FieldValue valor(Campo c)
    {
        const TICMS& i = m_icms;
        switch (c) {
        // Converted text is stored in m_texto so the returned value refers to a member that lives
        // as long as the writer. Each conversion overwrites the text of the one before.
        case orig: m_texto = OrigemMercadoriaToStr(i.orig); return m_texto;
        case CST: return cstTexto;
        case CSOSN: m_texto = CSOSNIcmsToStr(i.CSOSN); return m_texto;
        case modBC: m_texto = DeterminacaoBaseIcmsToStr(i.modBC); return m_texto;
        case pRedBC: return i.pRedBC;
        case cBenefRBC: return i.cBenefRBC;
        case vBC: return i.vBC;
        case pICMS: return i.pICMS;
        case vICMSOp: return i.vICMSOp;
        case pDif: return i.pDif;
        case vICMSDif: return i.vICMSDif;
        case vICMS: return i.vICMS;
        case vBCFCP: return i.vBCFCP;
        case pFCP: return i.pFCP;
        case vFCP: return i.vFCP;
        case pFCPDif: return i.pFCPDif;
        case vFCPDif: return i.vFCPDif;
        case vFCPEfet: return i.vFCPEfet;
        case modBCST: m_texto = DeterminacaoBaseIcmsSTToStr(i.modBCST); return m_texto;
        case pMVAST: return i.pMVAST;
        case pRedBCST: return i.pRedBCST;
        case vBCST: return i.vBCST;
        case pICMSST: return i.pICMSST;
        case vICMSST: return i.vICMSST;
        case vBCFCPST: return i.vBCFCPST;
        case pFCPST: return i.pFCPST;
        case vFCPST: return i.vFCPST;
        case UFST: return i.UFST;
        case pBCOp: return i.pBCOp;
        case vBCSTRet: return i.vBCSTRet;
        case pST: return i.pST;
        case vICMSSubstituto: return i.vICMSSubstituto;
        case vICMSSTRet: return i.vICMSSTRet;
        case vBCFCPSTRet: return i.vBCFCPSTRet;
        case pFCPSTRet: return i.pFCPSTRet;
        case vFCPSTRet: return i.vFCPSTRet;
        case vICMSDeson: return i.vICMSDeson;
        case motDesICMS: m_texto = MotivoDesoneracaoICMSToStr(i.motDesICMS); return m_texto;
        case indDeduzDeson: m_texto = IndicadorExToStr(i.indDeduzDeson); return m_texto;
        case pCredSN: return i.pCredSN;
        case vCredICMSSN: return i.vCredICMSSN;
        case vBCSTDest: return i.vBCSTDest;
        case vICMSSTDest: return i.vICMSSTDest;
        case vICMSSTDeson: return i.vICMSSTDeson;
        case motDesICMSST: m_texto = MotivoDesoneracaoICMSToStr(i.motDesICMSST); return m_texto;
        case pRedBCEfet: return i.pRedBCEfet;
        case vBCEfet: return i.vBCEfet;
        case pICMSEfet: return i.pICMSEfet;
        case vICMSEfet: return i.vICMSEfet;
        case qBCMono: return i.qBCMono;
        case adRemICMS: return i.adRemICMS;
        case vICMSMono: return i.vICMSMono;
        case qBCMonoReten: return i.qBCMonoReten;
        case adRemICMSReten: return i.adRemICMSReten;
        case vICMSMonoReten: return i.vICMSMonoReten;
        case pRedAdRem: return i.pRedAdRem;
        case motRedAdRem: m_texto = MotRedAdRemToStr(i.motRedAdRem); return m_texto;
        case vICMSMonoOp: return i.vICMSMonoOp;
        // The monophasic deferral percentage reads the same pDif member as the ordinary deferral.
        // Only its catalogue entry differs: D4 with 1 to 15 characters.
        case pDifMono: return i.pDif;
        case vICMSMonoDif: return i.vICMSMonoDif;
        case qBCMonoRet: return i.qBCMonoRet;
        case adRemICMSRet: return i.adRemICMSRet;
        case vICMSMonoRet: return i.vICMSMonoRet;
        // kCampos is only the count. It falls through to an empty value.
        case kCampos: break;
        }
        return {};
    }

    TGerador& m_g;
    const TICMS& m_icms;
    bool m_usarDe4;
    TfscTipoCampo m_fmtPerc;
    QString m_texto;
};

// Strictly greater than zero: a zero or negative amount counts as absent. This decides whether
// optional blocks are written.
bool positivo(zc::Money v) { return v > zc::Money(); }
// True as soon as one of the values is above zero. For example {0, 0, 1.50} gives true and {0, -1}
// gives false.
bool algumPositivo(std::initializer_list<zc::Money> valores)
{
    for (zc::Money v : valores)
        if (v > zc::Money()) return true;
    return false;
}

// Selects the inner group for a CST. The group is named "ICMS" plus sufixo, and its layout id is
// "N" plus posicao.
struct Variante {
    const char* sufixo;
    const char* posicao;
    const char* cst;  // text written in CST; nullptr: the conversion's own
};

// Several CSTs share a group and differ only in the CST text written. For example 41 and 50 are
// written in ICMS40 at N06 with "41" or "50". Both partilha CSTs use ICMSPart, and both repasse
// CSTs use ICMSST.
Variante varianteCST(TfscCSTIcms cst, bool v400)
{
    switch (cst) {
    case cst00: return {"00", "02", "00"};
    case cst10: return {"10", "03", "10"};
    case cst20: return {"20", "04", "20"};
    case cst30: return {"30", "05", "30"};
    case cst40: return {"40", "06", "40"};
    case cst41: return {"40", "06", "41"};
    case cst50: return {"40", "06", "50"};
    case cst51: return {"51", "07", "51"};
    case cst60: return {"60", "08", "60"};
    case cst70: return {"70", "09", "70"};
    case cst80: return {"80", "10", "80"};
    case cst81: return {"81", "11", "81"};
    case cst90: return {"90", "12", "90"};
    case cstPart10: return {"Part", "10a", "10"};
    case cstPart90: return {"Part", "10a", "90"};
    case cstRep41: return {"ST", "10b", "41"};
    // Before 4.00, repasse of CST 60 is written in the ICMS60 group, not ICMSST.
    case cstRep60: return {v400 ? "ST" : "60", "10b", "60"};
    case cst02: return {"02", "13", "02"};
    case cst15: return {"15", "14", "15"};
    case cst53: return {"53", "15", "53"};
    case cst61: return {"61", "16", "61"};
    // An unlisted CST gives the bare name "ICMS" and id "N", and its CST text comes from
    // CSTIcmsToStr.
    default: return {"", "", nullptr};
    }
}

// Decides whether a forcing option applies in the note's environment. fgtNunca, and any value not
// listed, never forces.
bool forcar(TForcarGeracaoTag opcao, TfscTipoAmbiente ambiente)
{
    switch (opcao) {
    case fgtSempre: return true;
    case fgtSomenteProducao: return ambiente == taProducao;
    case fgtSomenteHomologacao: return ambiente == taHomologacao;
    case fgtNunca: break;
    }
    return false;
}

}  // namespace

// Forces the retained-ST substitute fields (pST, vICMSSubstituto and the blocks that carry them)
// even when they are zero.
bool TNFeW::ForcarRejeicao938() const
{
    return forcar(m_opcoes.ForcarGerarTagRejeicao938, m_nfe.Ide.tpAmb);
}

// Forces the effective ICMS block, but only on a note to a final consumer.
bool TNFeW::ForcarRejeicao906() const
{
    return m_nfe.Ide.indFinal == cfConsumidorFinal && forcar(m_opcoes.ForcarGerarTagRejeicao906, m_nfe.Ide.tpAmb);
}

// Writes the item's ICMS group, then one inner group picked by one of two things. CST items, and
// every item before 2.00, use the CST. Other Simples Nacional items use the CSOSN. Optional blocks
// appear only when one of their values is above zero, or when a forcing option applies.
void TNFeW::GerarGrupoICMS(int i)
{
    const TICMS& icms = m_nfe.Det[i].Imposto.ICMS;
    // The percentage format follows the layout version, chosen in GerarXml.
    IcmsCampos f(m_g, icms, m_usarDe4, m_fmt4ou2);
    const bool v300 = versao(300), v310 = versao(310), v400 = versao(400);
    const bool f938 = ForcarRejeicao938();
    const bool f906 = ForcarRejeicao906();

    // Retained ST and effective ICMS: written alike by CST 60 and CSOSN 500.
    const auto blocoEfetivo = [&] {
        // All four effective fields are required once any one is positive. Forcing 906 writes them
        // even when all are zero.
        if (algumPositivo({icms.pRedBCEfet, icms.vBCEfet, icms.pICMSEfet, icms.vICMSEfet}) || f906) {
            f.w(pRedBCEfet, kReq);
            f.w(vBCEfet, kReq);
            f.w(pICMSEfet, kReq);
            f.w(vICMSEfet, kReq);
        }
    };
    // Shared by CST 60 and CSOSN 500. Before 4.00 only the retained base and the retained ICMS are
    // written.
    const auto blocoST60 = [&] {
        if (algumPositivo({icms.vBCSTRet, icms.pST, icms.vICMSSubstituto, icms.vICMSSTRet}) || f938) {
            f.w(vBCSTRet, kReq);
            // With forcing 938, vICMSSubstituto becomes required. Without it the field is
            // optional.
            if (v400) {
                f.w(pST, kReq);
                f.w(vICMSSubstituto, f938 ? kReq : kOpt);
            }
            f.w(vICMSSTRet, kReq);
        }
        // Retained FCP and the effective block exist only from 4.00.
        if (v400) {
            if (algumPositivo({icms.vBCFCPSTRet, icms.pFCPSTRet, icms.vFCPSTRet})) {
                f.w(vBCFCPSTRet, kReq);
                f.w(pFCPSTRet, kReq);
                f.w(vFCPSTRet, kReq);
            }
            blocoEfetivo();
        }
    };

    // The outer ICMS group opens here and is closed by "/ICMS" at the end, after the inner group.
    m_g.wGrupo("ICMS", "N01");
    // Monophasic fuel CSTs are always written with their CST, whatever the issuer's regime.
    const bool monofasico = icms.CST == cst02 || icms.CST == cst15 || icms.CST == cst53 || icms.CST == cst61;
    // Layouts before 2.00 have neither the regime code nor the Simples Nacional groups: every item is
    // written with its CST, so the note read back chooses the same groups.
    const bool regimeNormal =
        !versao(200) || m_nfe.Emit.CRT == crtSimplesExcessoReceita || m_nfe.Emit.CRT == crtRegimeNormal;

    // The CST branch. Every path below closes the inner group it opens, through wGrupoFim.
    if (monofasico || regimeNormal) {
        const Variante var = varianteCST(icms.CST, v400);
        // The CST text comes from the variant table. For example CST Part10 writes "10", not the
        // conversion's own text.
        f.cstTexto = var.cst ? QString::fromLatin1(var.cst) : CSTIcmsToStr(icms.CST);
        const std::string grupo = std::string("ICMS") + var.sufixo;
        m_g.wGrupo(grupo, std::string("N") + var.posicao);
        f.w(orig, kReq);
        f.w(CST, kReq);

        // Blocks several variants share.
        const auto blocoFCP = [&](int8_t occ) {
            if (v400 && algumPositivo({icms.vBCFCP, icms.pFCP, icms.vFCP})) {
                f.w(vBCFCP, occ);
                f.w(pFCP, occ);
                f.w(vFCP, occ);
            }
        };
        const auto blocoFCPST = [&](int8_t occ) {
            if (v400 && algumPositivo({icms.vBCFCPST, icms.pFCPST, icms.vFCPST})) {
                f.w(vBCFCPST, occ);
                f.w(pFCPST, occ);
                f.w(vFCPST, occ);
            }
        };
        // The Ajuste applies only to pMVAST, letting CST 90 write the margin as D2 with 1 to 5
        // characters.
        const auto blocoST = [&](const Ajuste& mva) {
            f.w(modBCST, kReq);
            f.w(pMVAST, kOpt, mva);
            f.w(pRedBCST, kOpt);
            f.w(vBCST, kReq);
            f.w(pICMSST, kReq);
            f.w(vICMSST, kReq);
        };
        // The argument is the version check of the calling CST. Desoneration starts at 3.10 for
        // CST 20, 30 and 90, and at 3.00 for CST 70.
        const auto blocoDeson = [&](bool aPartirDe) {
            if (aPartirDe && positivo(icms.vICMSDeson)) {
                f.w(vICMSDeson, kReq);
                f.w(motDesICMS, kReq);
                if (v400) f.w(indDeduzDeson, kOpt);
            }
        };
        const auto blocoSTDeson = [&] {
            if (v400 && positivo(icms.vICMSSTDeson)) {
                f.w(vICMSSTDeson, kReq);
                f.w(motDesICMSST, kReq);
            }
        };
        // Both fields are required once the destination UF is filled or pBCOp is non-zero.
        const auto blocoPartilha = [&] {
            if (!icms.UFST.isEmpty() || !icms.pBCOp.isZero()) {
                f.w(pBCOp, kReq);
                f.w(UFST, kReq);
            }
        };

        switch (icms.CST) {
        // CST 00 has no FCP base field: only pFCP and vFCP, written when either is positive.
        case cst00:
            f.w(modBC, kReq);
            f.w(vBC, kReq);
            f.w(pICMS, kReq);
            f.w(vICMS, kReq);
            if (v400 && algumPositivo({icms.pFCP, icms.vFCP})) {
                f.w(pFCP, kReq);
                f.w(vFCP, kReq);
            }
            break;
        // The partilha form adds an optional two-decimal pRedBC after vBC. It skips the own FCP
        // block and closes with the partilha fields instead of ST desoneration.
        case cst10:
        case cstPart10: {
            const bool partilha = icms.CST == cstPart10;
            f.w(modBC, kReq);
            f.w(vBC, kReq);
            if (partilha) f.w(pRedBC, kOpt, {.fmt = D2, .min = 1, .max = 5});
            f.w(pICMS, kReq);
            f.w(vICMS, kReq);
            if (!partilha) blocoFCP(kReq);
            blocoST({});
            blocoFCPST(kReq);
            if (partilha) blocoPartilha();
            else blocoSTDeson();
            break;
        }
        case cst20:
            f.w(modBC, kReq);
            f.w(pRedBC, kReq);
            f.w(vBC, kReq);
            f.w(pICMS, kReq);
            f.w(vICMS, kReq);
            blocoFCP(kReq);
            blocoDeson(v310);
            break;
        case cst30:
            blocoST({});
            blocoFCPST(kReq);
            blocoDeson(v310);
            break;
        case cst40:
        case cst41:
        case cst50:
            // Before 3.10 these variants carry an optional vICMS. motDesICMS follows it only when
            // vICMS is positive, as a single character with id N28.
            if (!v310) {
                f.w(vICMS, kOpt);
                if (positivo(icms.vICMS)) f.w(motDesICMS, kOpt, {.id = "N28", .min = 1, .max = 1});
            } else if (positivo(icms.vICMSDeson)) {
                f.w(vICMSDeson, kReq, {.id = "N13a"});
                f.w(motDesICMS, kReq, {.id = "N13b"});
                if (v400) f.w(indDeduzDeson, kOpt, {.id = "N13c"});
            }
            break;
        case cst51:
            // modBC is left out when no modality is set, instead of writing an empty required
            // field.
            if (icms.modBC != dbiNenhum) f.w(modBC, kReq);
            f.w(pRedBC, kReq);
            f.w(cBenefRBC, kOpt);
            f.w(vBC, kReq);
            f.w(pICMS, kReq);
            f.w(vICMSOp, kReq);
            f.w(pDif, kReq);
            f.w(vICMSDif, kReq);
            f.w(vICMS, kReq);
            blocoFCP(kReq);
            // Deferred FCP is written from 4.00 when any of its values is positive. vFCPEfet stays
            // optional within it.
            if (v400 && algumPositivo({icms.pFCPDif, icms.vFCPDif, icms.vFCPEfet})) {
                f.w(pFCPDif, kReq);
                f.w(vFCPDif, kReq);
                f.w(vFCPEfet, kOpt);
            }
            break;
        case cst60:
            // Layouts before 2.00 write the item's ST base and value (vBCST, vICMSST), not the
            // retained ones.
            if (versao(200)) {
                blocoST60();
            } else {
                f.w(vBCST, kReq);
                f.w(vICMSST, kReq);
            }
            break;
        case cst70:
            f.w(modBC, kReq);
            f.w(pRedBC, kReq);
            f.w(vBC, kReq);
            f.w(pICMS, kReq);
            f.w(vICMS, kReq);
            blocoFCP(kReq);
            blocoST({});
            blocoFCPST(kReq);
            blocoDeson(v300);
            blocoSTDeson();
            break;
        case cst90:
        case cstPart90: {
            const bool partilha = icms.CST == cstPart90;
            // The own-ICMS fields are written together, only when the base or the value is
            // positive. A CST 90 with only ST keeps just origin and CST before the ST block.
            if (positivo(icms.vBC) || positivo(icms.vICMS)) {
                f.w(modBC, kReq);
                f.w(vBC, kReq);
                f.w(pRedBC, kOpt);
                f.w(pICMS, kReq);
                f.w(vICMS, kReq);
            }
            if (!partilha) blocoFCP(kOpt);
            // This variant has always written the margin with two decimals.
            if (positivo(icms.vBCST) || positivo(icms.vICMSST)) blocoST({.fmt = D2, .min = 1, .max = 5});
            blocoFCPST(kOpt);
            if (partilha) {
                blocoPartilha();
            } else {
                blocoDeson(v310);
                blocoSTDeson();
            }
            break;
        }
        // Retained ST fields are written in every version. The substitute fields are added only
        // from 4.00.
        case cstRep41:
        case cstRep60:
            f.w(vBCSTRet, kReq, {.descricao = "BC do ICMS ST retido"});
            if (v400) {
                f.w(pST, f938 ? kReq : kOpt);
                f.w(vICMSSubstituto, f938 ? kReq : kOpt);
            }
            f.w(vICMSSTRet, kReq);
            // Unlike blocoST60, this retained-FCP block has no 4.00 check. Its fields are
            // optional, and vFCPSTRet takes id N27c.
            if (algumPositivo({icms.vBCFCPSTRet, icms.pFCPSTRet, icms.vFCPSTRet})) {
                f.w(vBCFCPSTRet, kOpt, {.descricao = "Valor da Base de Cálculo do FCP"});
                f.w(pFCPSTRet, kOpt, {.descricao = "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"});
                f.w(vFCPSTRet, kOpt,
                    {.id = "N27c", .descricao = "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"});
            }
            f.w(vBCSTDest, kReq);
            f.w(vICMSSTDest, kReq);
            blocoEfetivo();
            break;
        case cst02:
            f.w(qBCMono, kReq);
            f.w(adRemICMS, kReq);
            f.w(vICMSMono, kReq);
            break;
        case cst15:
            f.w(qBCMono, kReq);
            f.w(adRemICMS, kReq);
            f.w(vICMSMono, kReq);
            f.w(qBCMonoReten, kReq);
            f.w(adRemICMSReten, kReq);
            f.w(vICMSMonoReten, kReq);
            // The ad rem reduction and its reason appear only with a non-zero reduction.
            if (!icms.pRedAdRem.isZero()) {
                f.w(pRedAdRem, kReq);
                f.w(motRedAdRem, kReq);
            }
            break;
        // In CST 53 only the quantity is required. Every other monophasic field is optional.
        case cst53:
            f.w(qBCMono, kReq);
            f.w(adRemICMS, kOpt);
            f.w(vICMSMonoOp, kOpt);
            f.w(pDifMono, kOpt);
            f.w(vICMSMonoDif, kOpt);
            f.w(vICMSMono, kOpt);
            break;
        case cst61:
            f.w(qBCMonoRet, kReq);
            f.w(adRemICMSRet, kReq);
            f.w(vICMSMonoRet, kReq);
            break;
        default:
            // 80, 81 and any CST without a variant of its own: origin and CST only.
            break;
        }
        // Closes the inner group named by the variant, for example ICMS40 for CST 41.
        m_g.wGrupoFim(grupo);
    } else {
        // The Simples Nacional branch. The group name and its id both come from the CSOSN. The CST
        // text is not written here.
        const QString sufixo = CSOSNIcmsToGroupSuffix(icms.CSOSN);
        const std::string grupo = "ICMSSN" + sufixo.toStdString();
        m_g.wGrupo(grupo, "N" + CSOSNIcmsToTagPos(icms.CSOSN).toStdString());
        const TfscCSOSNIcms csosn = icms.CSOSN;
        // Origin is optional for these CSOSNs and required for 101, 201, 202, 203 and 500.
        const bool origemOpcional = csosn == csosn102 || csosn == csosn103 || csosn == csosn300 || csosn == csosn400
                                    || csosn == csosn900;
        f.w(orig, origemOpcional ? kOpt : kReq);
        f.w(CSOSN, kReq);
        // Unlike the CST variants, pMVAST here always uses the writer's percentage format.
        const auto blocoST = [&] {
            f.w(modBCST, kReq);
            f.w(pMVAST, kOpt);
            f.w(pRedBCST, kOpt);
            f.w(vBCST, kReq);
            f.w(pICMSST, kReq);
            f.w(vICMSST, kReq);
        };
        const auto blocoFCPST = [&] {
            if (v400 && algumPositivo({icms.vBCFCPST, icms.pFCPST, icms.vFCPST})) {
                f.w(vBCFCPST, kReq);
                f.w(pFCPST, kReq);
                f.w(vFCPST, kReq);
            }
        };
        switch (csosn) {
        case csosn101:
            f.w(pCredSN, kReq);
            f.w(vCredICMSSN, kReq);
            break;
        case csosn201:
            blocoST();
            blocoFCPST();
            f.w(pCredSN, kReq);
            f.w(vCredICMSSN, kReq);
            break;
        case csosn202:
        case csosn203:
            blocoST();
            blocoFCPST();
            break;
        // CSOSN 500 writes the same retained-ST and effective blocks as CST 60, including both
        // forcing options.
        case csosn500:
            blocoST60();
            break;
        case csosn900:
            if (positivo(icms.vBC) || positivo(icms.vICMS)) {
                f.w(modBC, kReq);
                f.w(vBC, kReq);
                f.w(pRedBC, kOpt);
                f.w(pICMS, kReq);
                f.w(vICMS, kReq);
            }
            if (positivo(icms.vBCST) || positivo(icms.vICMSST)) blocoST();
            blocoFCPST();
            // The credit pair is written only when pCredSN is positive. A value in vCredICMSSN
            // alone is not written.
            if (positivo(icms.pCredSN)) {
                f.w(pCredSN, kReq);
                f.w(vCredICMSSN, kReq);
            }
            break;
        default:
            // 102, 103, 300, 400 and an empty CSOSN: origin and CSOSN only.
            break;
        }
        m_g.wGrupoFim(grupo);
    }
    // Closes the outer ICMS group opened at the top, after whichever branch ran.
    m_g.wGrupo("/ICMS");
}

}  // namespace zc::fiscal::xml
