// The items of the NF-e writer: det, the product and the driver of the item's taxes.

#include "fiscal/xml/NFeW.h"

#include "fiscal/xml/DFeUtil.h"
#include "fiscal/xml/DocumentValidators.h"

namespace zc::fiscal::xml {

namespace {
// This placeholder replaces blank cEAN and cEANTrib when versao(400) holds. It also marks a code
// that is skipped by GTIN validation.
const char* const kSemGtin = "SEM GTIN";
// This text replaces the description of item 1 of a model 65 document in homologation.
const char* const kHomologacaoItem = "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";
}  // namespace

void TNFeW::GerarGrupoDet()
{
    // Items are written in collection order. The nItem attribute comes from each item's Prod.nItem
    // rather than the loop index, so numbering is whatever the caller stored.
    const int n = m_nfe.Det.Count();
    // One string is reused for every det tag. assign clears the previous item's text before the
    // new number is appended.
    std::string tag;
    for (int i = 0; i < n; ++i) {
        const TDetCollectionItem& det = m_nfe.Det[i];
        tag.assign("det nItem=\"");
        tag.append(std::to_string(det.Prod.nItem));
        tag.push_back('"');
        m_g.wGrupo(tag, "H01");
        GerarGrupoProd(i);
        GerarGrupoImposto(i);
        // The returned-goods tax group is written only when pDevol is above zero.
        if (det.pDevol > zc::Money()) GerarGrupoImpostoDevol(i);
        txtNivel("H01");
        // infAdProd and obsItem come after the tax groups inside det. Moving them changes the
        // element order.
        m_g.wCampo(tcStr, "V01", "infAdProd", 1, 500, 0, det.infAdProd, "Informações adicionais do Produto");
        GerarGrupoObsItem(i);
        m_g.wGrupo("/det");
    }
    // Like the other limits, this only warns after all items are written. For example, 991 items
    // are all emitted.
    if (n > 990) wAlertaOcorrencias("H02", "nItem", 990, "Numero do item");
}

void TNFeW::GerarGrupoProd(int i)
{
    // Prod is taken by non-const reference because blank EAN codes are overwritten in the document
    // itself. After writing, the model holds the placeholder.
    TProd& p = m_nfe.Det[i].Prod;
    if (versao(400) && QStringView(p.cEAN).trimmed().isEmpty()) p.cEAN = QString::fromLatin1(kSemGtin);

    m_g.wGrupo("prod", "I01");
    m_g.wCampo(tcStr, "I02", "cProd", 1, 60, 1, p.cProd, "Código do produto ou serviço");
    m_g.wCampo(tcStr, "I03", "cEAN", 0, 14, 1, p.cEAN, "Código de Barra do Item");
    QString erroEAN;
    // Validation is skipped for an empty code and for the placeholder. erroEAN is kept so that
    // cEANTrib can reuse the result.
    const bool validarEAN = !p.cEAN.isEmpty() && p.cEAN != QLatin1String(kSemGtin);
    if (validarEAN) {
        erroEAN = ValidarGTIN(p.cEAN);
        if (!erroEAN.isEmpty()) m_g.wAlerta("I03", "cEAN", "Código de Barra do Item", erroEAN);
    }
    m_g.wCampo(tcStr, "I03a", "cBarra", 3, 30, 0, p.cBarra, "Código de Barras próprio ou de terceiros");
    // Only item 1 gets the fixed homologation text. Later items keep their own descriptions.
    if (m_nfe.Ide.modelo == 65 && m_nfe.Ide.tpAmb == taHomologacao && p.nItem == 1)
        m_g.wCampo(tcStr, "I04", "xProd", 1, 120, 1, kHomologacaoItem, "Descrição do Produto ou Serviço");
    else
        m_g.wCampo(tcStr, "I04", "xProd", 1, 120, 1, p.xProd, "Descrição do Produto ou Serviço");
    // NCM has occurrence 1 when versao(200) holds and 0 otherwise. The raw p.NCM is written, while
    // the check below counts Digitos(p.NCM).
    m_g.wCampo(tcStr, "I05", "NCM", 2, 8, versao(200) ? 1 : 0, p.NCM, "Código NCM");
    const qsizetype digitosNCM = Digitos(p.NCM).size();
    // A count of exactly 2 or 8 passes. Any other count, such as 3, raises the alert, but the
    // field is still written.
    if (digitosNCM != 2 && digitosNCM != 8) wAlerta("I05", "NCM", "Código NCM", kInvalido);
    GerarGrupoNVE(i);
    const QString cest = Digitos(p.CEST);
    // Under versao(400), CEST goes under I05c as required and brings indEscala and CNPJFab, but
    // only when its digits are non-empty. cBenef and gCred are written either way. Otherwise CEST
    // is optional under I05w.
    if (versao(400)) {
        if (!cest.isEmpty()) {
            m_g.wCampo(tcStr, "I05c", "CEST", 7, 7, 1, cest, "Código Identificador da Substitução Tributária");
            m_g.wCampo(tcStr, "I05d", "indEscala", 1, 1, 0, IndEscalaToStr(p.indEscala),
                       "Indicador de Escala de Produção");
            m_g.wCampo(tcStr, "I05e", "CNPJFab", 14, 14, 0, p.CNPJFab, "CNPJ do Fabricante da Mercadoria");
        }
        m_g.wCampo(tcStr, "I05f", "cBenef", 8, 10, 0, p.cBenef, "Código de Benefício Fiscal na UF aplicado ao item");
        GerarGrupoCredPresumido(i);
    } else {
        m_g.wCampo(tcStr, "I05w", "CEST", 7, 7, 0, cest, "Código Identificador da Substitução Tributária");
    }
    m_g.wCampo(tcStr, "I06", "EXTIPI", 2, 3, 0, p.EXTIPI, "EX_TIPI");
    m_g.wCampo(tcEsp, "I08", "CFOP", 4, 4, 1, Digitos(p.CFOP), "CFOP");
    m_g.wCampo(tcStr, "I09", "uCom", 1, 6, 1, p.uCom, "Unidade Comercial");
    m_g.wCampo(tcDe4, "I10", "qCom", 0, 15, 1, p.qCom, "Quantidade Comercial");
    // Both unit prices use the member format m_fmt10ou4, so their precision always changes
    // together.
    m_g.wCampo(m_fmt10ou4, "I10a", "vUnCom", 0, 21, 1, p.vUnCom, "Valor Unitário de Comercialização");
    m_g.wCampo(tcDe2, "I11", "vProd", 0, 15, 1, p.vProd, "Valor Total Bruto dos Produtos ou Serviços");
    if (versao(400) && QStringView(p.cEANTrib).trimmed().isEmpty()) p.cEANTrib = QString::fromLatin1(kSemGtin);
    m_g.wCampo(tcStr, "I12", "cEANTrib", 0, 14, 1, p.cEANTrib, "Código de Barra do Item Tributação");
    // The cached erroEAN is reused only when cEAN was itself validated and both codes are equal.
    // Otherwise cEANTrib is validated on its own.
    if (!p.cEANTrib.isEmpty() && p.cEANTrib != QLatin1String(kSemGtin)) {
        // The taxable unit's code is most often the product's own, already checked.
        const QString erro = validarEAN && p.cEANTrib == p.cEAN ? erroEAN : ValidarGTIN(p.cEANTrib);
        if (!erro.isEmpty()) m_g.wAlerta("I12", "cEANTrib", "Código de Barra do Item Tributação", erro);
    }
    m_g.wCampo(tcStr, "I12a", "cBarraTrib", 3, 30, 0, p.cBarraTrib,
               "Código de Barras próprio ou de terceiros (Tributação)");
    m_g.wCampo(tcStr, "I13", "uTrib", 1, 6, 1, p.uTrib, "Unidade Tributável");
    m_g.wCampo(tcDe4, "I14", "qTrib", 0, 15, 1, p.qTrib, "Quantidade Tributável");
    m_g.wCampo(m_fmt10ou4, "I14a", "vUnTrib", 0, 21, 1, p.vUnTrib, "Valor unitário de Tributação");
    m_g.wCampo(tcDe2, "I15", "vFrete", 0, 15, 0, p.vFrete, "Valor Total do Frete");
    m_g.wCampo(tcDe2, "I16", "vSeg", 0, 15, 0, p.vSeg, "Valor Total do Seguro");
    m_g.wCampo(tcDe2, "I17", "vDesc", 0, 15, 0, p.vDesc, "Valor do desconto");
    m_g.wCampo(tcDe2, "I17a", "vOutro", 0, 15, 0, p.vOutro, "Outras Despesas Acessórias");
    // indTot is written, as required, only when versao(200) holds.
    if (versao(200))
        m_g.wCampo(tcStr, "I17b", "indTot", 1, 1, 1, IndicadorTotalToStr(p.IndTot), "Indicador de soma no total da NFe");
    GerarGrupoDI(i);
    GerarGrupoDetExport(i);
    m_g.wCampo(tcStr, "I30", "xPed", 1, 15, 0, p.xPed, "Pedido");
    m_g.wCampo(tcStr, "I31", "nItemPed", 1, 6, 0, Digitos(p.nItemPed), "Item do Pedido de Compra da DI – adição");
    m_g.wCampo(tcStr, "I70", "nFCI", 36, 36, 0, p.nFCI, "Número de Controle da FCI");
    // rastro is written only under versao(400). The other subgroup calls run unconditionally.
    if (versao(400)) GerarGrupoRastro(i);
    GerarGrupoVeicProd(i);
    GerarGrupoMed(i);
    GerarGrupoArma(i);
    GerarGrupoComb(i);
    m_g.wCampo(tcStr, "L109", "nRECOPI", 20, 20, 0, p.nRECOPI, "Número do RECOPI");
    // RECOPI is validated only when it is non-blank after trimming. The field has already been
    // written by then.
    if (!QStringView(p.nRECOPI).trimmed().isEmpty() && !ValidateRecopiNumber(p.nRECOPI))
        wAlerta("L109", "nRECOPI", "Número do RECOPI", kInvalido);
    m_g.wGrupo("/prod");
}

void TNFeW::GerarGrupoNVE(int i)
{
    const TNVECollection& lista = m_nfe.Det[i].Prod.NVE;
    // Each NVE becomes a bare element, not a group. Invalid values stay in the output next to
    // their alert.
    for (const TNVECollectionItem& nve : lista) {
        m_g.wCampo(tcStr, "I05a", "NVE", 6, 6, 0, nve.NVE, "Nomenclatura de Valor Aduaneiro e Estatística");
        if (!ValidateNVE(nve.NVE))
            wAlerta("I05a", "NVE", "Nomenclatura de Valor Aduaneiro e Estatística", kInvalido);
    }
    if (lista.Count() > 8) wAlertaOcorrencias("I05a", "NVE", 8, "Numero do item");
}

void TNFeW::GerarGrupoCredPresumido(int i)
{
    const TCredPresumidoCollection& lista = m_nfe.Det[i].Prod.CredPresumido;
    for (const TCredPresumidoCollectionItem& c : lista) {
        m_g.wGrupo("gCred", "I05g");
        m_g.wCampo(tcStr, "I05h", "cCredPresumido", 8, 10, 1, c.cCredPresumido,
                   "Código de Benefício Fiscal de Crédito Presumido na UF aplicado ao item");
        // The percentage format and its maximum length follow m_usarDe4: 7 characters with it and
        // 5 without.
        m_g.wCampo(m_fmt4ou2, "I05i", "pCredPresumido", 1, m_usarDe4 ? 7 : 5, 1, c.pCredPresumido,
                   "Percentual do Crédito Presumido");
        m_g.wCampo(tcDe2, "I05j", "vCredPresumido", 1, 15, 1, c.vCredPresumido, "Valor do Crédito Presumido");
        m_g.wGrupo("/gCred");
    }
    // More than 4 gCred groups only warns. All of them have already been written above.
    if (lista.Count() > 4) wAlertaOcorrencias("I05g", "gCred", 4, "Numero do item");
}

void TNFeW::GerarGrupoImposto(int i)
{
    const TImposto& imp = m_nfe.Det[i].Imposto;
    m_g.wGrupo("imposto", "M01");
    m_g.wCampo(tcDe2, "M02", "vTotTrib", 1, 15, 0, imp.vTotTrib, "Valor Aproximado Total de Tributos");
    // An item is a service when its ISSQN situation is set, or, when m_ver is above 300, when
    // cListServ is non-empty. Services write ISSQN (plus IPI when versao(300) holds) instead of
    // ICMS, IPI and II. PIS and COFINS follow in both cases.
    const bool servico = imp.ISSQN.cSitTrib != ISSQNcSitTribVazio
                         || (m_ver > 300 && !imp.ISSQN.cListServ.isEmpty());
    if (servico) {
        if (versao(300)) GerarGrupoIPI(i);
        GerarGrupoISSQN(i);
    } else {
        GerarGrupoICMS(i);
        GerarGrupoIPI(i);
        GerarGrupoII(i);
    }
    GerarGrupoPIS(i);
    GerarGrupoPISST(i);
    GerarGrupoCOFINS(i);
    GerarGrupoCOFINSST(i);
    // ICMSUFDest is written only when pICMSInterPart is above zero.
    if (imp.ICMSUFDest.pICMSInterPart > zc::Money()) GerarGrupoICMSUFDest(i);
    m_g.wGrupo("/imposto");
}

}  // namespace zc::fiscal::xml
