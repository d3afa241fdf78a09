// The item taxes besides ICMS (IPI, II, PIS, COFINS and their ST forms, ISSQN, the interstate share),
// the returned IPI and the item observations.

#include "fiscal/xml/NFeW.h"

#include "fiscal/xml/DFeUtil.h"

namespace zc::fiscal::xml {

namespace {

// This is the shared description of every CST field in this file.
const char* const kDescCST = "Código da situação tributária ";

// A pair of values counts as filled when its sum, taken as double, is above zero. For example,
// vUnid 0 and qUnid 10 sum to 10, so the pair is filled.
bool positivo(double v) { return v > 0; }
double soma(zc::Money a, zc::Money b) { return a.toDouble() + b.toDouble(); }
double soma(zc::Money a, double b) { return a.toDouble() + b; }

// PIS and COFINS share their rules; only tags, ids and texts differ.
struct TextosContribuicao {
    std::string_view grupo;        // PIS / COFINS
    std::string_view idGrupo;      // Q01 / S01
    std::string_view aliq;         // PISAliq
    std::string_view idAliq;
    std::string_view qtde;
    std::string_view idQtde;
    std::string_view nt;
    std::string_view idNT;
    std::string_view outr;
    std::string_view idOutr;
    std::string_view idCST;
    std::string_view idVBC;
    std::string_view tagAliquota;  // pPIS / pCOFINS
    std::string_view idAliquota;
    std::string_view descAliquota;
    std::string_view idQBCProd;
    std::string_view idVAliqProd;
    std::string_view tagValor;     // vPIS / vCOFINS
    std::string_view idValor;
    std::string_view descValor;
    std::string_view alertaMisto;
};

// The values are positional. Inserting a field in TextosContribuicao shifts every later value of
// both constants.
constexpr TextosContribuicao kPIS{
    "PIS", "Q01", "PISAliq", "Q02", "PISQtde", "Q03", "PISNT", "Q04", "PISOutr", "Q05", "Q06", "Q07",
    "pPIS", "Q08", "Alíquota do PIS (em percentual)", "Q10", "Q11", "vPIS", "Q09", "Valor do PIS",
    "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"};
constexpr TextosContribuicao kCOFINS{
    "COFINS", "S01", "COFINSAliq", "S02", "COFINSQtde", "S03", "COFINSNT", "S04", "COFINSOutr", "S05", "S06", "S07",
    "pCOFINS", "S08", "Alíquota da COFINS (em percentual)", "S09", "S10", "vCOFINS", "S11", "Valor do COFINS",
    "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"};

// The number of a situation code: the codes of the tables are two digits, read at once; any other text
// the way QString reads a number.
int numeroDoCodigo(const QString& cst)
{
    if (cst.size() == 2) {
        const char16_t a = cst[0].unicode(), b = cst[1].unicode();
        if (a >= '0' && a <= '9' && b >= '0' && b <= '9') return (a - '0') * 10 + (b - '0');
    }
    return cst.toInt();
}

// The forms of a PIS or COFINS situation code (two digits).
enum class FormaContribuicao { Aliq, Qtde, NT, Outr };
// CST 01 and 02 take the rate form, 03 the quantity form, and 04 to 09 the non-taxed form. Every
// other number falls to Outr, including 49, 99 and the 0 of unreadable text.
FormaContribuicao formaDoCodigo(const QString& cst)
{
    const int n = numeroDoCodigo(cst);
    if (n == 1 || n == 2) return FormaContribuicao::Aliq;
    if (n == 3) return FormaContribuicao::Qtde;
    if (n >= 4 && n <= 9) return FormaContribuicao::NT;
    return FormaContribuicao::Outr;
}

// Lists the codes whose group is written even when all its values are zero, which
// semValoresEscritos relies on.
bool codigoSempreEscrito(const QString& cst)
{
    const int n = numeroDoCodigo(cst);
    return (n >= 4 && n <= 9) || n == 49 || n == 99;
}

}  // namespace

void TNFeW::GerarGrupoIPI(int i)
{
    // Only model 55 carries IPI. Any other model leaves the item without the group.
    if (m_nfe.Ide.modelo != 55) return;
    TIPI& ipi = m_nfe.Det[i].Imposto.IPI;
    // These codes are written under IPINT with only the CST. When GerarTagIPIparaNaoTributado is
    // off, they produce no IPI group at all.
    const bool naoTributado = ipi.CST == ipi01 || ipi.CST == ipi02 || ipi.CST == ipi03 || ipi.CST == ipi04
                              || ipi.CST == ipi05 || ipi.CST == ipi51 || ipi.CST == ipi52 || ipi.CST == ipi53
                              || ipi.CST == ipi54 || ipi.CST == ipi55;
    if (naoTributado && !m_opcoes.GerarTagIPIparaNaoTributado) return;
    // An item with CST ipi00, no cEnq and every value at zero is treated as having no IPI and is
    // skipped.
    if (ipi.cEnq.isEmpty() && ipi.CST == ipi00 && ipi.vBC.isZero() && ipi.qUnid == 0 && ipi.vUnid.isZero()
        && ipi.pIPI.isZero() && ipi.vIPI.isZero())
        return;

    m_g.wGrupo("IPI", "O01");
    if (!versao(400))
        m_g.wCampo(tcStr, "O02", "clEnq", 1, 5, 0, ipi.clEnq, "Classe de enquadramento do IPI para Cigarros e Bebidas");
    m_g.wCampo(tcStr, "O03", "CNPJProd", 14, 14, 0, ipi.CNPJProd, "CNPJ do produtor da mercadoria, quando diferente do emitente");
    m_g.wCampo(tcStr, "O04", "cSelo", 1, 60, 0, ipi.cSelo, "Código do selo");
    m_g.wCampo(tcInt, "O05", "qSelo", 1, 12, 0, ipi.qSelo, "Quantidade de selo de controle");
    // ipi is a non-const reference, so the default "999" is stored back into the item in m_nfe and
    // stays there after writing.
    if (ipi.cEnq.isEmpty()) ipi.cEnq = QStringLiteral("999");
    m_g.wCampo(tcStr, "O06", "cEnq", 3, 3, 1, ipi.cEnq, "Código de Enquadramento Legal do IPI");
    const QString cst = CstIpiToStr(ipi.CST);
    if (naoTributado) {
        m_g.wGrupo("IPINT", "O08");
        m_g.wCampo(tcStr, "O09", "CST", 2, 2, 1, cst, kDescCST);
        m_g.wGrupo("/IPINT");
    } else {
        // Decides between rate and per-unit fields. If both pairs are filled, the alert is raised
        // and the per-unit fields are written. For example, vBC 100 with qUnid 5 gives an alert,
        // then qUnid and vUnid.
        const bool porUnidade = positivo(soma(ipi.vUnid, ipi.qUnid));
        if (positivo(soma(ipi.pIPI, ipi.vBC)) && porUnidade)
            wAlerta("O07", "IPITrib",  "IPI Tributável",
                    "As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>");
        m_g.wGrupo("IPITrib", "O07");
        m_g.wCampo(tcStr, "O09", "CST", 2, 2, 1, cst, kDescCST);
        if (!porUnidade) {
            m_g.wCampo(tcDe2, "O10", "vBC", 1, 15, 1, ipi.vBC, "Valor da BC do ICMS");
            wPerc("O13", "pIPI", 1, ipi.pIPI, "Alíquota do IPI");
        } else {
            m_g.wCampo(tcDe4, "O11", "qUnid", 1, 16, 1, ipi.qUnid,
                       "Quantidade total na unidade padrão para tributação (somente para os produtos tributados por unidade)");
            m_g.wCampo(tcDe4, "O12", "vUnid", 1, 15, 1, ipi.vUnid, "Valor por Unidade Tributável");
        }
        m_g.wCampo(tcDe2, "O14", "vIPI", 1, 15, 1, ipi.vIPI, "Valor do Imposto sobre Produtos Industrializados");
        m_g.wGrupo("/IPITrib");
    }
    m_g.wGrupo("/IPI");
}

void TNFeW::GerarGrupoII(int i)
{
    const TDetCollectionItem& det = m_nfe.Det[i];
    const TII& ii = det.Imposto.II;
    // An import CFOP always carries the group, zero values and all. Judged on the code as it is written
    // (digits only), so a stray character in front does not hide or invent an import.
    const bool importacao = Digitos(det.Prod.CFOP).startsWith(QLatin1Char('3'));
    // II is skipped when all four values are zero, unless the CFOP marks an import, in which case
    // zeros are written.
    if (ii.vBc.isZero() && ii.vDespAdu.isZero() && ii.vII.isZero() && ii.vIOF.isZero() && !importacao) return;
    m_g.wGrupo("II", "P01");
    m_g.wCampo(tcDe2, "P02", "vBC", 1, 15, 1, ii.vBc, "Valor da BC do ICMS");
    m_g.wCampo(tcDe2, "P03", "vDespAdu", 1, 15, 1, ii.vDespAdu, "Valor das despesas aduaneiras");
    m_g.wCampo(tcDe2, "P04", "vII", 1, 15, 1, ii.vII, "Valor do Imposto de Importação");
    m_g.wCampo(tcDe2, "P05", "vIOF", 1, 15, 1, ii.vIOF, "Valor do Imposto sobre operações Financeiras");
    m_g.wGrupo("/II");
}

namespace {

// The writing of PIS or COFINS from its values, shared by both.
struct Contribuicao {
    const TextosContribuicao& t;
    QString cst;
    zc::Money vBC, aliquota, valor, vAliqProd;
    double qBCProd;
};

// PIS and COFINS differ only in names; one routine writes both.
void wContribuicao(TGerador& g, const Contribuicao& c, TfscTipoCampo fmtPerc, int16_t maxPerc)
{
    const TextosContribuicao& t = c.t;
    FormaContribuicao forma = formaDoCodigo(c.cst);
    const bool porQuantidade = positivo(soma(c.vAliqProd, c.qBCProd));
    std::string_view grupo;
    std::string_view idGrupo;
    switch (forma) {
    case FormaContribuicao::Aliq: grupo = t.aliq; idGrupo = t.idAliq; break;
    case FormaContribuicao::Qtde: grupo = t.qtde; idGrupo = t.idQtde; break;
    case FormaContribuicao::NT: grupo = t.nt; idGrupo = t.idNT; break;
    case FormaContribuicao::Outr:
        grupo = t.outr;
        idGrupo = t.idOutr;
        if (positivo(soma(c.aliquota, c.vBC)) && porQuantidade)
            g.wAlerta(t.idOutr, t.outr, "Grupo PIS outras operações",
                      QString::fromUtf8(t.alertaMisto.data(), qsizetype(t.alertaMisto.size())));
        // Outr keeps its own subgroup but is turned into one of the two valued forms for the
        // fields below. The per-quantity form wins when its pair is filled; otherwise the rate
        // fields are written, zeros included.
        forma = porQuantidade ? FormaContribuicao::Qtde : FormaContribuicao::Aliq;
        break;
    }
    g.wGrupo(t.grupo, t.idGrupo);
    g.wGrupo(grupo, idGrupo);
    g.wCampo(tcStr, t.idCST, "CST", 2, 2, 1, c.cst, kDescCST);
    if (forma == FormaContribuicao::Aliq) {
        g.wCampo(tcDe2, t.idVBC, "vBC", 1, 15, 1, c.vBC, "Valor da BC do ICMS");
        g.wCampo(fmtPerc, t.idAliquota, t.tagAliquota, 1, maxPerc, 1, c.aliquota, t.descAliquota);
    } else if (forma == FormaContribuicao::Qtde) {
        g.wCampo(tcDe4, t.idQBCProd, "qBCProd", 1, 16, 1, c.qBCProd, "BC da CIDE");
        g.wCampo(tcDe4, t.idVAliqProd, "vAliqProd", 1, 15, 1, c.vAliqProd, "Valor da alíquota (em reais)");
    }
    // Every form except the non-taxed one ends with the value of the tax.
    if (forma != FormaContribuicao::NT) g.wCampo(tcDe2, t.idValor, t.tagValor, 1, 15, 1, c.valor, t.descValor);
    g.wGrupoFim(grupo);
    g.wGrupoFim(t.grupo);
}

// An NFC-e leaves out a PIS or COFINS whose group would carry only zeros; the values the situation
// code's group does not write (a base and rate under a per-quantity code) do not count, so the note
// read back from its own text is written the same way.
bool semValoresEscritos(const Contribuicao& c)
{
    // For example, CST 01 with base, rate and value all zero returns true, so an NFC-e drops the
    // group. CST 49 always returns false and is always written.
    if (codigoSempreEscrito(c.cst)) return false;
    const bool qtdeZero = c.qBCProd == 0 && c.vAliqProd.isZero();
    const bool aliqZero = c.vBC.isZero() && c.aliquota.isZero();
    switch (formaDoCodigo(c.cst)) {
    case FormaContribuicao::Aliq: return aliqZero && c.valor.isZero();
    case FormaContribuicao::Qtde: return qtdeZero && c.valor.isZero();
    default: return aliqZero && qtdeZero && c.valor.isZero();
    }
}

}  // namespace

void TNFeW::GerarGrupoPIS(int i)
{
    const TPIS& pis = m_nfe.Det[i].Imposto.PIS;
    const QString cst = CstPisToStr(pis.CST);
    const Contribuicao c{kPIS, cst, pis.vBC, pis.pPIS, pis.vPIS, pis.vAliqProd, pis.qBCProd};
    // The zero test applies only to model 65. Every other model always writes PIS.
    if (m_nfe.Ide.modelo == 65 && semValoresEscritos(c)) return;
    // The percent's format and maximum width follow m_usarDe4: 7 characters with it, 5 without.
    wContribuicao(m_g, c, m_fmt4ou2, m_usarDe4 ? 7 : 5);
}

void TNFeW::GerarGrupoCOFINS(int i)
{
    const TCOFINS& cofins = m_nfe.Det[i].Imposto.COFINS;
    const QString cst = CstCofinsToStr(cofins.CST);
    const Contribuicao c{kCOFINS, cst, cofins.vBC, cofins.pCOFINS, cofins.vCOFINS, cofins.vAliqProd, cofins.qBCProd};
    // Same rule as PIS: only model 65 may drop a COFINS that would carry only zeros.
    if (m_nfe.Ide.modelo == 65 && semValoresEscritos(c)) return;
    wContribuicao(m_g, c, m_fmt4ou2, m_usarDe4 ? 7 : 5);
}

namespace {

// Filled positionally by kPISST and kCOFINSST, so the order of the fields must match those
// initializers.
struct TextosST {
    std::string_view grupo;  // PISST / COFINSST
    std::string_view id;     // R01 / T01
    std::string_view descAlerta;
    std::string_view alertaMisto;
    std::string_view idVBC;
    std::string_view tagAliquota;
    std::string_view idAliquota;
    std::string_view descAliquota;
    std::string_view idQBCProd;
    std::string_view idVAliqProd;
    std::string_view tagValor;
    std::string_view idValor;
    std::string_view descValor;
    std::string_view tagIndicador;
    std::string_view idIndicador;
    std::string_view descIndicador;
};

constexpr TextosST kPISST{
    "PISST", "R01", "Grupo PIS outras operações",
    "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>",
    "R02", "pPIS", "R03", "Alíquota do PIS (em percentual)", "R04", "R05", "vPIS", "R06", "Valor do PIS",
    "indSomaPISST", "R07", "Indica se o valor do PIS ST compõe o valor total da NF-e"};
constexpr TextosST kCOFINSST{
    "COFINSST", "T01", "Grupo de COFINS Substituição Tributária",
    "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>",
    "T02", "pCOFINS", "T03", "Alíquota da COFINS (em percentual)", "T04", "T05", "vCOFINS", "T06", "Valor do COFINS",
    "indSomaCOFINSST", "T07", "Indica se o valor da COFINS ST compõe o valor total da NF-e"};

// Callers fill this with a brace list, so their values must follow this field order: base, rate,
// per-quantity rate, value, quantity, indicator.
struct ContribuicaoST {
    const TextosST& t;
    zc::Money vBC, aliquota, vAliqProd, valor;
    double qBCProd;
    QString indicador;  // empty: not written
};

void wContribuicaoST(TGerador& g, const ContribuicaoST& c, TfscTipoCampo fmtPerc, int16_t maxPerc, bool v400)
{
    const TextosST& t = c.t;
    // With all five values at zero, nothing is written at all.
    if (c.vBC.isZero() && c.aliquota.isZero() && c.qBCProd == 0 && c.vAliqProd.isZero() && c.valor.isZero()) return;
    const bool porAliquota = positivo(soma(c.aliquota, c.vBC));
    const bool porQuantidade = positivo(soma(c.vAliqProd, c.qBCProd));
    // The two forms are judged independently. Each block below opens and closes its own group only
    // when its own pair sums above zero.
    if (porAliquota && porQuantidade)
        g.wAlerta(t.id, t.grupo, t.descAlerta, QString::fromUtf8(t.alertaMisto.data(), qsizetype(t.alertaMisto.size())));
    // Shared ending of either form: the value, then the indicator, then the closing of the group.
    // The indicator is written only when v400 holds and it is not empty.
    const auto fecho = [&] {
        g.wCampo(tcDe2, t.idValor, t.tagValor, 1, 15, 1, c.valor, t.descValor);
        if (v400 && !c.indicador.isEmpty())
            g.wCampo(tcStr, t.idIndicador, t.tagIndicador, 1, 1, 1, c.indicador, t.descIndicador);
        g.wGrupoFim(t.grupo);
    };
    if (porAliquota) {
        g.wGrupo(t.grupo, t.id);
        g.wCampo(tcDe2, t.idVBC, "vBC", 1, 15, 1, c.vBC, "Valor da BC do ICMS");
        g.wCampo(fmtPerc, t.idAliquota, t.tagAliquota, 1, maxPerc, 1, c.aliquota, t.descAliquota);
        fecho();
    }
    if (porQuantidade) {
        g.wGrupo(t.grupo, t.id);
        g.wCampo(tcDe4, t.idQBCProd, "qBCProd", 1, 16, 1, c.qBCProd, "BC da CIDE");
        g.wCampo(tcDe4, t.idVAliqProd, "vAliqProd", 1, 15, 1, c.vAliqProd, "Valor da alíquota (em reais)");
        fecho();
    }
}

}  // namespace

void TNFeW::GerarGrupoPISST(int i)
{
    const TPISST& p = m_nfe.Det[i].Imposto.PISST;
    // ispNenhum becomes an empty indicator, which wContribuicaoST leaves out.
    const QString indicador = p.indSomaPISST == ispNenhum ? QString() : IndSomaPISSTToStr(p.indSomaPISST);
    wContribuicaoST(m_g, {kPISST, p.vBc, p.pPis, p.vAliqProd, p.vPIS, p.qBCProd, indicador}, m_fmt4ou2,
                    m_usarDe4 ? 7 : 5, versao(400));
}

void TNFeW::GerarGrupoCOFINSST(int i)
{
    const TCOFINSST& c = m_nfe.Det[i].Imposto.COFINSST;
    // iscNenhum becomes an empty indicator, so indSomaCOFINSST is left out.
    const QString indicador = c.indSomaCOFINSST == iscNenhum ? QString() : IndSomaCOFINSSTToStr(c.indSomaCOFINSST);
    wContribuicaoST(m_g, {kCOFINSST, c.vBC, c.pCOFINS, c.vAliqProd, c.vCOFINS, c.qBCProd, indicador}, m_fmt4ou2,
                    m_usarDe4 ? 7 : 5, versao(400));
}

void TNFeW::GerarGrupoISSQN(int i)
{
    const TISSQN& s = m_nfe.Det[i].Imposto.ISSQN;
    const zc::Money zero;
    // ISSQN is written only when some value is above zero, a municipality code is set, or a
    // service list code is filled.
    if (!(s.vBC > zero || s.vAliq > zero || s.vISSQN > zero || s.cMunFG > 0 || !s.cListServ.isEmpty())) return;
    m_g.wGrupo("ISSQN", "U01");
    m_g.wCampo(tcDe2, "U02", "vBC", 1, 15, 1, s.vBC, "Valor da Base de Cálculo do ISSQN");
    wPerc("U03", "vAliq", 1, s.vAliq, "Alíquota");
    m_g.wCampo(tcDe2, "U04", "vISSQN", 1, 15, 1, s.vISSQN, "Valor do Imposto sobre Serviço de Qualquer Natureza");
    m_g.wCampo(tcInt, "U05", "cMunFG", 7, 7, 1, s.cMunFG, "Código do Município FG");
    if (!ValidateMunicipalityCode(s.cMunFG)) wAlerta("U05", "cMunFG", "Código do Município FG", kInvalido);
    QString numeroServico;
    if (versao(310)) {
        m_g.wCampo(tcStr, "U06", "cListServ", 5, 5, 1, s.cListServ, "Lista Prestação de Serviços");
        // The five-character code keeps characters 0–1 and 3–4 and skips the separator at index 2.
        // For example, "14.01" becomes "1401", which toInt reads as 1401.
        numeroServico = s.cListServ.mid(0, 2) + s.cListServ.mid(3, 2);
    } else {
        m_g.wCampo(tcStr, "U06", "cListServ", 3, 4, 1, s.cListServ, "Lista Prestação de Serviços");
        numeroServico = s.cListServ;
    }
    // The list check runs only when the option asks for it and a code was given. Text that toInt
    // cannot read becomes 0 before IsServiceListCode.
    if (m_opcoes.ValidarListaServicos() && !s.cListServ.isEmpty() && !IsServiceListCode(numeroServico.toInt()))
        wAlerta("U06", "cListServ", "Lista Prestação de Serviços", kInvalido);
    // cSitTrib exists only when versao(200) holds and versao(300) does not.
    if (versao(200) && !versao(300))
        m_g.wCampo(tcStr, "U07", "cSitTrib", 1, 1, 1, ISSQNcSitTribToStr(s.cSitTrib), "Código de Tributação do ISSQN");
    if (versao(310)) {
        m_g.wCampo(tcDe2, "U07", "vDeducao", 1, 15, 0, s.vDeducao, "Valor da Dedução");
        m_g.wCampo(tcDe2, "U08", "vOutro", 1, 15, 0, s.vOutro, "Valor Outras Deduções");
        m_g.wCampo(tcDe2, "U09", "vDescIncond", 1, 15, 0, s.vDescIncond, "Valor Desconto Incondicionado");
        m_g.wCampo(tcDe2, "U10", "vDescCond", 1, 15, 0, s.vDescCond, "Valor Desconto Condicionado");
        m_g.wCampo(tcDe2, "U12", "vISSRet", 1, 15, 0, s.vISSRet, "Valor Retenção ISS");
        m_g.wCampo(tcStr, "U13", "indISS", 1, 1, 1, IndISSToStr(s.indISS), "Indicador da Exigibilidade do ISS");
        m_g.wCampo(tcStr, "U14", "cServico", 1, 20, 0, s.cServico, "Código do Serviço");
        m_g.wCampo(tcInt, "U15", "cMun", 1, 7, 0, s.cMun, "Código IBGE do município");
        m_g.wCampo(tcInt, "U16", "cPais", 1, 4, 0, s.cPais, "Código do País");
        m_g.wCampo(tcStr, "U17", "nProcesso", 1, 30, 0, s.nProcesso, "Número do Processo");
        m_g.wCampo(tcStr, "U18", "indIncentivo", 1, 1, 1, IndIncentivoToStr(s.indIncentivo),
                   "Indicador de Incentivo Fiscal");
    }
    m_g.wGrupo("/ISSQN");
}

// Writes the group unconditionally; whether an item has it is left to the caller. vBCFCPUFDest is
// added only when versao(400) holds.
void TNFeW::GerarGrupoICMSUFDest(int i)
{
    const TICMSUFDest& u = m_nfe.Det[i].Imposto.ICMSUFDest;
    m_g.wGrupo("ICMSUFDest", "NA01");
    m_g.wCampo(tcDe2, "NA03", "vBCUFDest", 1, 15, 1, u.vBCUFDest, "Valor da BC do ICMS na UF do destinatário");
    if (versao(400))
        m_g.wCampo(tcDe2, "NA04", "vBCFCPUFDest", 1, 15, 1, u.vBCFCPUFDest, "Valor da BC do ICMS na UF do destinatário");
    wPerc("NA05", "pFCPUFDest", 1, u.pFCPUFDest, "Alíquota do ICMS realtivo ao Fundo de Combate à Pobreza");
    wPerc("NA07", "pICMSUFDest", 1, u.pICMSUFDest, "Alíquota interna da UF do destinatário");
    m_g.wCampo(tcDe2, "NA09", "pICMSInter", 1, 5, 1, u.pICMSInter, "Alíquota interestadual das UF envolvidas");
    wPerc("NA11", "pICMSInterPart", 1, u.pICMSInterPart, "Percentual provisório de partilha entre os Estados");
    m_g.wCampo(tcDe2, "NA13", "vFCPUFDest", 1, 15, 1, u.vFCPUFDest, "Valor do ICMS realtivo ao Fundo de Combate à Pobreza");
    m_g.wCampo(tcDe2, "NA15", "vICMSUFDest", 1, 15, 1, u.vICMSUFDest, "Valor do ICMS de partilha para a UF do destinatário");
    m_g.wCampo(tcDe2, "NA17", "vICMSUFRemet", 1, 15, 1, u.vICMSUFRemet, "Valor do ICMS de partilha para a UF do remetente");
    m_g.wGrupo("/ICMSUFDest");
}

// Writes the returned percentage, then nests an IPI group inside impostoDevol that holds only the
// returned IPI value.
void TNFeW::GerarGrupoImpostoDevol(int i)
{
    const TDetCollectionItem& det = m_nfe.Det[i];
    m_g.wGrupo("impostoDevol", "U50");
    m_g.wCampo(tcDe2, "U51", "pDevol", 1, 5, 1, det.pDevol, "Percentual da Mercadoria Devolvida");
    m_g.wGrupo("IPI", "U60");
    m_g.wCampo(tcDe2, "U61", "vIPIDevol", 1, 15, 1, det.vIPIDevol, "Valor do IPI Devolvido");
    m_g.wGrupo("/IPI");
    m_g.wGrupo("/impostoDevol");
}

void TNFeW::GerarGrupoObsItem(int i)
{
    const TDetCollectionItem& det = m_nfe.Det[i];
    // With both texts empty, no obsItem is written. Below that, each observation is written only
    // when its own xTexto is filled.
    if (det.obsCont.xTexto.isEmpty() && det.obsFisco.xTexto.isEmpty()) return;
    // One routine serves both observations. The tag and the ids are passed in; xCampo goes to
    // AbrirGrupoObservacao and the text is written as xTexto.
    const auto observacao = [this](const TobsItem& o, const char* grupo, const char* idGrupo, const char* idCampo,
                                   const char* idTexto) {
        if (o.xTexto.isEmpty()) return;
        AbrirGrupoObservacao(grupo, idGrupo, idCampo, o.xCampo);
        m_g.wCampo(tcStr, idTexto, "xTexto", 1, 60, 1, o.xTexto, "Conteúdo do Campo");
        m_g.wGrupoFim(grupo);
    };
    m_g.wGrupo("obsItem", "VA01");
    observacao(det.obsCont, "obsCont", "VA02", "VA03", "VA04");
    observacao(det.obsFisco, "obsFisco", "VA05", "VA06", "VA07");
    m_g.wGrupo("/obsItem");
}

}  // namespace zc::fiscal::xml
