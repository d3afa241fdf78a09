// The specific groups of a product: import declarations, export details, batches, vehicle, medicines,
// weapons and fuel.

#include "fiscal/xml/NFeW.h"

#include "fiscal/xml/AccessKey.h"
#include "fiscal/xml/DFeUtil.h"
#include "fiscal/xml/DocumentValidators.h"

namespace zc::fiscal::xml {

namespace {
// Compared with cProdANP in GerarGrupoComb to decide whether the pGLP, pGNn, pGNi and vPart fields
// are written.
constexpr int kGLP = 210203001;  // liquefied petroleum gas
}  // namespace

// Writes one DI group per import declaration of item i, each holding its adi children from
// GerarGrupoAdi, and closes DI only after them, so additions nest inside their declaration. The
// count check runs after the loop, so an oversized list is still written in full and only flagged
// afterwards: 101 declarations give 101 DI groups plus one alert citing the limit of 100.
void TNFeW::GerarGrupoDI(int i)
{
    const TDICollection& lista = m_nfe.Det[i].Prod.DI;
    for (int j = 0; j < lista.Count(); ++j) {
        const TDICollectionItem& di = lista[j];
        m_g.wGrupo("DI", "I18");
        m_g.wCampo(tcStr, "I19", "nDI", 1, 15, 1, di.nDi, "Numero do Documento de Importação DI/DSI/DA");
        m_g.wCampo(tcDat, "I20", "dDI", 10, 10, 1, di.dDi, "Data de registro da DI/DSI/DA");
        m_g.wCampo(tcStr, "I21", "xLocDesemb", 1, 60, 1, di.xLocDesemb, "Local de Desembaraço");
        m_g.wCampo(tcStr, "I22", "UFDesemb", 2, 2, 1, di.UFDesemb, "Sigla da UF onde ocorreu o Desembaraço Aduaneiro");
        // Validation follows the field call, so an invalid UF gets both the field call and the
        // alert; UFDesemb is checked even when empty.
        if (!IsValidUF(di.UFDesemb))
            wAlerta("I22", "UFDesemb", "Sigla da UF onde ocorreu o Desembaraço Aduaneiro", kInvalido);
        m_g.wCampo(tcDat, "I23", "dDesemb", 10, 10, 1, di.dDesemb, "Data do Desembaraço Aduaneiro");
        // Fields I23a to I23e exist only when versao(300) holds; otherwise the DI goes straight
        // from dDesemb to cExportador.
        if (versao(300)) {
            m_g.wCampo(tcStr, "I23a", "tpViaTransp", 1, 2, 1, TipoViaTranspToStr(di.tpViaTransp),
                       "Via de Transporte Internacional");
            // The sixth argument becomes 1 only when tpViaTransp is tvMaritima, the same value
            // other mandatory fields pass; every other transport route passes 0 for vAFRMM.
            m_g.wCampo(tcDe2, "I23b", "vAFRMM", 0, 15, di.tpViaTransp == tvMaritima ? 1 : 0, di.vAFRMM, "Valor da AFRMM");
            m_g.wCampo(tcStr, "I23c", "tpIntermedio", 1, 1, 1, TipoIntermedioToStr(di.tpIntermedio),
                       "Forma de Importação");
            m_g.wCampoCNPJCPF("I23d", "I23d1", di.CNPJ, false, true);
            m_g.wCampo(tcStr, "I23e", "UFTerceiro", 2, 2, 0, di.UFTerceiro, "Sigla da UF");
            // UFTerceiro is optional, so an empty value skips the check, unlike UFDesemb above.
            if (!di.UFTerceiro.isEmpty() && !IsValidUF(di.UFTerceiro))
                wAlerta("I23e", "UFTerceiro", "Sigla da UF", kInvalido);
        }
        m_g.wCampo(tcStr, "I24", "cExportador", 1, 60, 1, di.cExportador, "Código do exportador");
        // Indexes are passed instead of the item, so GerarGrupoAdi re-reads the addition from
        // m_nfe by position; the adi groups therefore fall between cExportador and the closing DI
        // tag.
        for (int k = 0; k < di.adi.Count(); ++k) GerarGrupoAdi(i, j, k);
        // The test is >= 1000 while the cited limit is 999, so 999 additions pass silently and
        // 1000 raise the alert.
        if (di.adi.Count() >= 1000) wAlertaOcorrencias("I25", "adi", 999, "Numero do item");
        m_g.wGrupo("/DI");
    }
    if (lista.Count() > 100) wAlertaOcorrencias("I18", "DI", 100, "Numero do item");
}

// Emits a single adi group for addition k of declaration j of item i; the indexes are used
// unchecked on Det, DI and adi, so the caller must pass positions that exist.
void TNFeW::GerarGrupoAdi(int i, int j, int k)
{
    const TAdiCollectionItem& a = m_nfe.Det[i].Prod.DI[j].adi[k];
    m_g.wGrupo("adi", "I25");
    m_g.wCampo(tcInt, "I26", "nAdicao", 1, 3, 0, a.nAdicao, "Numero da Adição");
    m_g.wCampo(tcInt, "I27", "nSeqAdic", 1, 5, 1, a.nSeqAdi, "Numero seqüencial do item dentro da adição");
    m_g.wCampo(tcStr, "I28", "cFabricante", 1, 60, 1, a.cFabricante, "Fabricante");
    m_g.wCampo(tcDe2, "I29", "vDescDI", 0, 15, 0, a.vDescDI, "Valor do desconto do item da DI – adição");
    m_g.wCampo(tcStr, "I29a", "nDraw", 1, 20, 0, a.nDraw, "Número do Drawback");
    // The drawback number is validated only when non-blank after trimming, so an all-space nDraw
    // skips validation but is still passed to wCampo untrimmed.
    if (!a.nDraw.trimmed().isEmpty() && !ValidateDrawbackNumber(a.nDraw))
        wAlerta("I29a", "nDraw", "Número do Drawback", kInvalido);
    m_g.wGrupo("/adi");
}

// Writes one detExport group per export entry of item i; the nested exportInd group opens only
// when nRE or chNFe is filled, so an entry with only nDraw yields detExport holding just the
// drawback field.
void TNFeW::GerarGrupoDetExport(int i)
{
    const TdetExportCollection& lista = m_nfe.Det[i].Prod.detExport;
    for (const TdetExportCollectionItem& d : lista) {
        m_g.wGrupo("detExport", "I50");
        m_g.wCampo(tcStr, "I51", "nDraw", 1, 20, 0, d.nDraw, "Número do Drawback");
        if (!d.nDraw.trimmed().isEmpty() && !ValidateDrawbackNumber(d.nDraw))
            wAlerta("I51", "nDraw", "Número do Drawback", kInvalido);
        // Either field alone opens exportInd, and then nRE, chNFe and qExport are all written and
        // both nRE and chNFe are validated, so an entry with only chNFe also gets an nRE alert
        // whenever ValidateExportRegistrationNumber rejects the empty string.
        if (!d.nRE.isEmpty() || !d.chNFe.isEmpty()) {
            m_g.wGrupo("exportInd", "I52");
            m_g.wCampo(tcStr, "I53", "nRE", 0, 12, 1, d.nRE, "Número do Registro de Exportação");
            if (!ValidateExportRegistrationNumber(d.nRE))
                wAlerta("I53", "nRE", "Número do Registro de Exportação", kInvalido);
            // The Digitos result is what both the field and ValidateAccessKey receive, so the
            // written key and the checked key are always the same string.
            const QString chave = Digitos(d.chNFe);
            m_g.wCampo(tcEsp, "I54", "chNFe", 44, 44, 1, chave, "Chave de acesso das NF-e referenciadas");
            if (!ValidateAccessKey(chave)) wAlerta("I54", "chNFe", "Chave de acesso das NF-e referenciadas", kInvalido);
            m_g.wCampo(tcDe4, "I55", "qExport", 0, 15, 1, d.qExport, "Qtde Exportada");
            m_g.wGrupo("/exportInd");
        }
        m_g.wGrupo("/detExport");
    }
    if (lista.Count() > 500) wAlertaOcorrencias("I50", "detExport", 500, "Numero do item");
}

// Writes one rastro batch group per traceability entry of item i, with lot, quantity, manufacture
// and expiry dates and the optional cAgreg; more than 500 entries are all written, then flagged
// once.
void TNFeW::GerarGrupoRastro(int i)
{
    const TRastroCollection& lista = m_nfe.Det[i].Prod.rastro;
    for (const TRastroCollectionItem& r : lista) {
        m_g.wGrupo("rastro", "I80");
        m_g.wCampo(tcStr, "I81", "nLote", 1, 20, 1, r.nLote, "Número do Lote do medicamento");
        m_g.wCampo(tcDe3, "I82", "qLote", 0, 11, 1, r.qLote, "Quantidade de produto no Lote do medicamento");
        m_g.wCampo(tcDat, "I83", "dFab", 10, 10, 1, r.dFab, "Data de fabricação");
        m_g.wCampo(tcDat, "I84", "dVal", 10, 10, 1, r.dVal, "Data de validade");
        m_g.wCampo(tcStr, "I85", "cAgreg", 1, 20, 0, r.cAgreg, "Código de Agregação");
        m_g.wGrupo("/rastro");
    }
    if (lista.Count() > 500) wAlertaOcorrencias("I80", "rastro", 500, "Numero do item");
}

// Writes the vehicle group for item i only when chassi has non-blank text, so a vehicle with every
// other field filled but a blank chassi produces nothing. versao(200) is read once and selects
// between two tag spellings for J07 and J13 and adds J24 to J26.
void TNFeW::GerarGrupoVeicProd(int i)
{
    const TveicProd& v = m_nfe.Det[i].Prod.veicProd;
    // QStringView::trimmed returns a view, so blankness is tested without building a trimmed copy.
    if (QStringView(v.chassi).trimmed().isEmpty()) return;
    const bool v2 = versao(200);
    m_g.wGrupo("veicProd", "J01");
    m_g.wCampo(tcStr, "J02", "tpOp", 1, 1, 1, TipoOperacaoToStr(v.tpOP), "Tipo da operação");
    m_g.wCampo(tcStr, "J03", "chassi", 17, 17, 1, v.chassi, "Número do chassi");
    m_g.wCampo(tcStr, "J04", "cCor", 1, 4, 1, v.cCor, "Cor do Veículo");
    m_g.wCampo(tcStr, "J05", "xCor", 1, 40, 1, v.xCor, "Descrição da Cor");
    m_g.wCampo(tcStr, "J06", "pot", 1, 4, 1, v.pot, "Potência Motor");
    // Same id J07 and same value Cilin; only the tag and the length range change, 1 to 4
    // characters for cilin and exactly 4 for CM3.
    if (v2)
        m_g.wCampo(tcStr, "J07", "cilin", 1, 4, 1, v.Cilin, "Cilindradas");
    else
        m_g.wCampo(tcStr, "J07", "CM3", 4, 4, 1, v.Cilin, "Cilindradas");
    m_g.wCampo(tcStr, "J08", "pesoL", 0, 9, 1, v.pesoL, "Peso Líquido (em kg)");
    m_g.wCampo(tcStr, "J09", "pesoB", 0, 9, 1, v.pesoB, "Peso Bruto (em kg)");
    m_g.wCampo(tcStr, "J10", "nSerie", 0, 9, 1, v.nSerie, "Número de série");
    m_g.wCampo(tcStr, "J11", "tpComb", 1, 2, 1, v.tpComb, "Tipo de combustível");
    m_g.wCampo(tcStr, "J12", "nMotor", 0, 21, 1, v.nMotor, "Número de Motor");
    // CMT takes 1 to 9 characters and CMKG exactly 9, so a value such as 12345 fits the first
    // range but not the second.
    if (v2)
        m_g.wCampo(tcStr, "J13", "CMT", 1, 9, 1, v.CMT, "Capacidade Máxima de Tração");
    else
        m_g.wCampo(tcStr, "J13", "CMKG", 9, 9, 1, v.CMT, "Capacidade Máxima de Tração");
    m_g.wCampo(tcStr, "J14", "dist", 0, 4, 1, v.dist, "Distância entre os eixos");
    m_g.wCampo(tcInt, "J16", "anoMod", 0, 4, 1, v.anoMod, "Ano do Modelo de Fabricação");
    m_g.wCampo(tcInt, "J17", "anoFab", 0, 4, 1, v.anoFab, "Ano de Fabricação");
    m_g.wCampo(tcStr, "J18", "tpPint", 0, 1, 1, v.tpPint, "Tipo de Pintura");
    m_g.wCampo(tcInt, "J19", "tpVeic", 0, 2, 1, v.tpVeic, "Tipo de Veículo");
    m_g.wCampo(tcInt, "J20", "espVeic", 0, 1, 1, v.espVeic, "Espécie de veículo");
    m_g.wCampo(tcStr, "J21", "VIN", 0, 1, 1, v.VIN, "Condição do VIN");
    m_g.wCampo(tcStr, "J22", "condVeic", 0, 1, 1, CondicaoVeiculoToStr(v.condVeic), "Condições do Veículo");
    m_g.wCampo(tcStr, "J23", "cMod", 0, 6, 1, v.cMod, "Modelo do Veículo");
    // These three fields exist only under versao(200) and follow cMod as the last fields of the
    // group.
    if (v2) {
        m_g.wCampo(tcStr, "J24", "cCorDENATRAN", 0, 2, 1, v.cCorDENATRAN, "Código da Cor DENATRAN");
        m_g.wCampo(tcInt, "J25", "lota", 1, 3, 1, v.lota, "Indicador de lotação");
        m_g.wCampo(tcInt, "J26", "tpRest", 1, 1, 1, v.tpRest, "Restrição");
    }
    m_g.wGrupo("/veicProd");
}

// Writes one med group per medicine entry of item i; under versao(400) an entry carries the ANVISA
// code and exemption reason, otherwise the lot data K02 to K05, and vPMC closes the group in both
// cases.
void TNFeW::GerarGrupoMed(int i)
{
    const TmedCollection& lista = m_nfe.Det[i].Prod.med;
    const bool v4 = versao(400);
    for (const TmedCollectionItem& m : lista) {
        m_g.wGrupo("med", "K01");
        if (v4) {
            // The 6 to 13 range admits a full code and the six-letter exemption word checked
            // below; ABC123 has six characters but is not ISENTO, so it raises the alert.
            m_g.wCampo(tcStr, "K01a", "cProdANVISA", 6, 13, 1, m.cProdANVISA, "Código de Produto da ANVISA");
            // Six characters are only right for the word that marks an exempt product.
            if (m.cProdANVISA.size() == 6 && m.cProdANVISA != QLatin1String("ISENTO"))
                wAlerta("K01a", "cProdANVISA", "Código de Produto da ANVISA", "Valor inválido.");
            m_g.wCampo(tcStr, "K01b", "xMotivoIsencao", 1, 255, 0, m.xMotivoIsencao, "Código de Produto da ANVISA");
        } else {
            m_g.wCampo(tcStr, "K02", "nLote", 1, 20, 1, m.nLote, "Número do Lote do medicamento");
            m_g.wCampo(tcDe3, "K03", "qLote", 0, 11, 1, m.qLote, "Quantidade de produto no Lote do medicamento");
            m_g.wCampo(tcDat, "K04", "dFab", 10, 10, 1, m.dFab, "Data de fabricação");
            m_g.wCampo(tcDat, "K05", "dVal", 10, 10, 1, m.dVal, "Data de validade");
        }
        m_g.wCampo(tcDe2, "K06", "vPMC", 0, 15, 1, m.vPMC, "Preço Máximo ao Consumidor");
        m_g.wGrupo("/med");
    }
    // Under versao(400) only one med entry is allowed, so two entries already trigger the alert;
    // otherwise the limit is 500.
    const int maximo = v4 ? 1 : 500;
    if (lista.Count() > maximo) wAlertaOcorrencias("K01", "med", maximo, "Numero do item");
}

// Writes one arma group per firearm of item i, with type, serial number, barrel number and
// description all passed with flag 1; beyond 500 entries the list is written and then flagged.
void TNFeW::GerarGrupoArma(int i)
{
    const TarmaCollection& lista = m_nfe.Det[i].Prod.arma;
    for (const TarmaCollectionItem& a : lista) {
        m_g.wGrupo("arma", "L01");
        m_g.wCampo(tcStr, "L02", "tpArma", 1, 1, 1, TipoArmaToStr(a.tpArma), "Indicador do tipo de arma de fogo");
        m_g.wCampo(tcStr, "L03", "nSerie", 1, 15, 1, a.nSerie, "Número de série");
        m_g.wCampo(tcStr, "L04", "nCano", 1, 15, 1, a.nCano, "Numero de série do cano");
        m_g.wCampo(tcStr, "L05", "descr", 1, 256, 1, a.descr, "Descrição completa");
        m_g.wGrupo("/arma");
    }
    if (lista.Count() > 500) wAlertaOcorrencias("L01", "arma", 500, "Numero do item");
}

// Writes the fuel group for item i only when cProdANP is positive, so zero or negative codes skip
// it entirely. versao(400) chooses descANP and the LPG percentages over pMixGN, and versao(200) or
// an all-zero legacy ICMS set chooses UFCons, CIDE, encerrante, pBio and origComb over the
// ICMSComb, ICMSInter and ICMSCons groups.
void TNFeW::GerarGrupoComb(int i)
{
    const TComb& c = m_nfe.Det[i].Prod.comb;
    if (c.cProdANP <= 0) return;
    m_g.wGrupo("comb", "L01");
    m_g.wCampo(tcInt, "L102", "cProdANP", 9, 9, 1, c.cProdANP, "Código do produto ANP");
    if (versao(400)) {
        m_g.wCampo(tcStr, "LA03", "descANP", 2, 95, 1, c.descANP, "Descrição do produto conforme ANP");
        // Only the LPG code adds the four LA03 fields; any other code writes descANP alone.
        if (c.cProdANP == kGLP) {
            // A whole 100 percent is written with two decimals, as the layout's examples show it.
            const auto percentualGLP = [this](const char* id, const char* tag, zc::Money v, const char* desc) {
                // Exactly 100 goes out as tcDe2 with flag 0, giving 100.00; any other value, such
                // as 60.5, goes out as tcDe4 with flag 1, giving 60.5000.
                if (v == zc::Money::fromUnits(100))
                    m_g.wCampo(tcDe2, id, tag, 1, 7, 0, v, desc);
                else
                    m_g.wCampo(tcDe4, id, tag, 1, 7, 1, v, desc);
            };
            percentualGLP("LA03a", "pGLP", c.pGLP, "Percentual do GLP derivado do petróleo no produto GLP");
            percentualGLP("LA03b", "pGNn", c.pGNn, "Percentual de Gás Natural Nacional – GLGNn para o produto GLP");
            percentualGLP("LA03c", "pGNi", c.pGNi, "Percentual de Gás Natural Importado – GLGNi para o produto GLP");
            m_g.wCampo(tcDe2, "LA03d", "vPart", 1, 15, 1, c.vPart, "Valor de partida");
        }
    } else {
        m_g.wCampo(tcDe4, "L102a", "pMixGN", 0, 6, 0, c.pMixGN, "Percentual de Gás Natural");
    }
    // CODIF is omitted when blank after trimming; otherwise it is passed untrimmed as tcEsp.
    if (!c.CODIF.trimmed().isEmpty())
        m_g.wCampo(tcEsp, "L103", "CODIF", 0, 21, 1, c.CODIF, "Código de autorização / registro do CODIF");
    // qTemp is written only when nonzero, so a zero quantity leaves L104 out.
    if (c.qTemp != 0)
        m_g.wCampo(tcDe4, "L104", "qTemp", 1, 16, 1, c.qTemp,
                   "Quantidade de combustível faturada à temperatura ambiente.");

    // A default-constructed Money serves as zero for the comparisons below.
    const zc::Money zero;
    // True when every legacy amount in ICMS, ICMSInter and ICMSCons is zero or negative; a single
    // positive amount, say vICMS of 10, makes it false.
    const bool semImpostoAntigo = c.ICMS.vBCICMS <= zero && c.ICMS.vICMS <= zero && c.ICMS.vBCICMSST <= zero
                                  && c.ICMS.vICMSST <= zero && c.ICMSInter.vBCICMSSTDest <= zero
                                  && c.ICMSInter.vICMSSTDest <= zero && c.ICMSCons.vBCICMSSTCons <= zero
                                  && c.ICMSCons.vICMSSTCons <= zero;
    // With versao(200) the legacy tax groups are never written, whatever their values; without it,
    // an invoice with no positive legacy amount also takes this branch, so UFCons and the newer
    // fields replace the empty tax groups.
    if (versao(200) || semImpostoAntigo) {
        m_g.wCampo(tcStr, "L120", "UFCons", 2, 2, 1, c.UFcons, "Sigla da UF de consumo");
        if (!IsValidUF(c.UFcons)) wAlerta("L120", "UFcons", "Sigla da UF de consumo", kInvalido);
        GerarGrupoCIDE(i);
        // GerarGrupoEncerrante does not test nBico itself, so this guard is the only thing keeping
        // an empty encerrante out.
        if (c.encerrante.nBico > 0) GerarGrupoEncerrante(i);
        m_g.wCampo(tcDe4, "LA17", "pBio", 1, 7, 0, c.pBio, "Percentual do índice de mistura do Biodiesel");
        if (c.origComb.Count() > 0) GerarGrupoOrigComb(i);
    } else {
        // GerarGrupoCIDE comes first in both branches; here ICMSComb is written unconditionally
        // while ICMSInter and ICMSCons each decide for themselves.
        GerarGrupoCIDE(i);
        GerarGrupoICMSComb(i);
        GerarGrupoICMSInter(i);
        GerarGrupoICMSCons(i);
    }
    m_g.wGrupo("/comb");
}

// Writes CIDE only when the base quantity, rate or value is positive; all three then go out with
// flag 1, so a CIDE with only vCIDE of 5 also passes qBCProd and vAliqProd at their zero values.
void TNFeW::GerarGrupoCIDE(int i)
{
    const TCIDE& c = m_nfe.Det[i].Prod.comb.CIDE;
    if (!(c.qBCProd > 0 || c.vAliqProd > zc::Money() || c.vCIDE > zc::Money())) return;
    m_g.wGrupo("CIDE", "L105");
    m_g.wCampo(tcDe4, "L106", "qBCProd", 1, 16, 1, c.qBCProd, "BC da CIDE");
    m_g.wCampo(tcDe4, "L107", "vAliqProd", 1, 15, 1, c.vAliqProd, "Valor da alíquota (em reais)");
    m_g.wCampo(tcDe2, "L108", "vCIDE", 1, 15, 1, c.vCIDE, "Valor da CIDE");
    m_g.wGrupo("/CIDE");
}

// Writes the pump-meter group unconditionally, so the caller must check nBico first; nBomba alone
// carries flag 0, while bico, tank and the start and end readings carry 1.
void TNFeW::GerarGrupoEncerrante(int i)
{
    const Tencerrante& e = m_nfe.Det[i].Prod.comb.encerrante;
    m_g.wGrupo("encerrante", "LA11");
    m_g.wCampo(tcInt, "LA12", "nBico", 1, 3, 1, e.nBico, "Número de identificação do bico");
    m_g.wCampo(tcInt, "LA13", "nBomba", 1, 3, 0, e.nBomba, "Número de identificação da bomba");
    m_g.wCampo(tcInt, "LA14", "nTanque", 1, 3, 1, e.nTanque, "Número de identificação do tanque");
    m_g.wCampo(tcDe3, "LA15", "vEncIni", 1, 15, 1, e.vEncIni, "Valor do Encerrante no início do abastecimento");
    m_g.wCampo(tcDe3, "LA16", "vEncFin", 1, 15, 1, e.vEncFin, "Valor do Encerrante no final do abastecimento");
    m_g.wGrupo("/encerrante");
}

// Writes one origComb group per origin entry with import indicator, UF code and percentage; lists
// above 30 are written in full and flagged once.
void TNFeW::GerarGrupoOrigComb(int i)
{
    const TorigCombCollection& lista = m_nfe.Det[i].Prod.comb.origComb;
    for (const TorigCombCollectionItem& o : lista) {
        m_g.wGrupo("origComb", "LA18");
        m_g.wCampo(tcStr, "LA19", "indImport", 1, 1, 1, IndImportToStr(o.indImport), "indicador de importação");
        m_g.wCampo(tcInt, "LA20", "cUFOrig", 2, 2, 1, o.cUFOrig, "Código IBGE da UF");
        m_g.wCampo(tcDe4, "LA21", "pOrig", 1, 7, 1, o.pOrig, "Percentual originário para a UF");
        m_g.wGrupo("/origComb");
    }
    if (lista.Count() > 30) wAlertaOcorrencias("LA18", "origComb", 30, "Numero do item");
}

// Writes all four legacy ICMS amounts with no guard; it is reached only from the legacy branch of
// GerarGrupoComb.
void TNFeW::GerarGrupoICMSComb(int i)
{
    const TICMSComb& c = m_nfe.Det[i].Prod.comb.ICMS;
    m_g.wGrupo("ICMSComb", "L109");
    m_g.wCampo(tcDe2, "L110", "vBCICMS", 1, 15, 1, c.vBCICMS, "BC do ICMS");
    m_g.wCampo(tcDe2, "L111", "vICMS", 1, 15, 1, c.vICMS, "Valor do ICMS");
    m_g.wCampo(tcDe2, "L112", "vBCICMSST", 1, 15, 1, c.vBCICMSST, "BC do ICMS ST retido");
    m_g.wCampo(tcDe2, "L113", "vICMSST", 1, 15, 1, c.vICMSST, "Valor do ICMS Substituição Tributaria");
    m_g.wGrupo("/ICMSComb");
}

// ICMSInter appears only when the destination base or value is positive.
void TNFeW::GerarGrupoICMSInter(int i)
{
    const TICMSInter& c = m_nfe.Det[i].Prod.comb.ICMSInter;
    if (!(c.vBCICMSSTDest > zc::Money() || c.vICMSSTDest > zc::Money())) return;
    m_g.wGrupo("ICMSInter", "L114");
    m_g.wCampo(tcDe2, "L115", "vBCICMSSTDest", 1, 15, 1, c.vBCICMSSTDest, "BC do ICMS ST da UF de destino");
    m_g.wCampo(tcDe2, "L116", "vICMSSTDest", 1, 15, 1, c.vICMSSTDest,
               "Valor do ICMS Substituição Tributaria da UF de Destino");
    m_g.wGrupo("/ICMSInter");
}

// Written when either consumption amount is positive or UFcons is non-blank, so a bare UF also
// opens the group with both amounts at zero. This UFcons belongs to ICMSCons and is separate from
// comb.UFcons in GerarGrupoComb.
void TNFeW::GerarGrupoICMSCons(int i)
{
    const TICMSCons& c = m_nfe.Det[i].Prod.comb.ICMSCons;
    if (!(c.vBCICMSSTCons > zc::Money() || c.vICMSSTCons > zc::Money() || !c.UFcons.trimmed().isEmpty())) return;
    m_g.wGrupo("ICMSCons", "L117");
    m_g.wCampo(tcDe2, "L118", "vBCICMSSTCons", 1, 15, 1, c.vBCICMSSTCons, "Valor do ICMS ST da UF de consumo");
    m_g.wCampo(tcDe2, "L119", "vICMSSTCons", 1, 15, 1, c.vICMSSTCons,
               "Valor do ICMS Substituição Tributaria da UF de Consumo");
    m_g.wCampo(tcStr, "L120", "UFCons", 2, 2, 1, c.UFcons, "Sigla da UF de consumo");
    if (!IsValidUF(c.UFcons)) wAlerta("L120", "UFcons", "Sigla da UF de consumo", kInvalido);
    m_g.wGrupo("/ICMSCons");
}

}  // namespace zc::fiscal::xml
