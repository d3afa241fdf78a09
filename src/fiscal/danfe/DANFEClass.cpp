/*
 * Builds the text pieces of the NF-e and NFC-e DANFE from a parsed TNFe: one detail block per item
 * and the additional-data block of the note. Each per-item piece returns empty when the item index
 * is outside Det or the item lacks that group. Otherwise it starts with SeparadorDetalhamentos()
 * and ends every entry with it, and ManterinfAdProd joins these pieces after the base report text.
 * The Det* sets and flags on the object decide which entries appear.
 * ManterInformacoesDadosAdicionais joins the note-level pieces in a fixed order and turns the
 * line-break marker into CR LF.
 */
#include "fiscal/danfe/DANFEClass.h"

#include "fiscal/xml/AccessKey.h"

namespace zc::fiscal::danfe {

using namespace zc::fiscal::xml;

namespace {
// Money goes through its double value, so money and plain doubles share the same FormatarValor
// formatting.
QString dinheiro(const zc::Money& v) { return FormatarValor(v.toDouble()); }
}  // namespace

TRIRiNFeDANFEClass::TRIRiNFeDANFEClass() = default;

// Leaving ptPersonalizado zeroes the custom percentage, so after switching back to ptPersonalizado
// the percentage must be set again.
void TRIRiNFeDANFEClass::setTributosPercentual(TfscPercentualTributos v) {
    m_tribPerc = v;
    if (v != ptPersonalizado) m_tribPercPers = 0;
}

// The value is kept only while the mode is already ptPersonalizado and is stored as 0 otherwise,
// so the mode must be set before the value.
void TRIRiNFeDANFEClass::setTributosPercentualPersonalizado(double v) {
    m_tribPercPers = m_tribPerc == ptPersonalizado ? v : 0;
}

// The base report text comes first, then the approximate taxes. The vehicle, medicine, lot, weapon
// and fuel blocks follow in that order only when ImprimeDetalhamentoEspecifico is set, and each is
// empty when the item lacks its group.
QString TRIRiNFeDANFEClass::ManterinfAdProd(const TNFe& aNFE, int inItem) const {
    QString s = TRIRiDFeDANFeReport::ManterinfAdProd(aNFE, inItem) + ManterValAprox(aNFE, inItem);
    if (ImprimeDetalhamentoEspecifico)
        s += ManterVeiculos(aNFE, inItem) + ManterMedicamentos(aNFE, inItem) + ManterRastro(aNFE, inItem) +
             ManterArma(aNFE, inItem) + ManterCombustivel(aNFE, inItem);
    return s;
}

// Empty when the option is off, the index is out of range or the item's tax total is zero. The
// percentage is taken on vProd, or with ptValorNF on vProd plus freight, other, insurance, IPI and
// ICMS ST. For example, 15 of tax on a base of 100 appends FormatarValor(15) in parentheses with a
// percent sign. A zero base leaves the percentage out.
QString TRIRiNFeDANFEClass::ManterValAprox(const TNFe& aNFE, int inItem) const {
    if (!ExibeTotalTributosItem || inItem < 0 || inItem >= aNFE.Det.Count()) return {};
    const TDetCollectionItem& d = aNFE.Det[inItem];
    if (d.Imposto.vTotTrib.isZero()) return {};
    QString s = SeparadorDetalhamentos() + QStringLiteral("Val Aprox Tributos: ") + dinheiro(d.Imposto.vTotTrib);
    zc::Money base = d.Prod.vProd;
    if (TributosPercentual() == ptValorNF)
        base = d.Prod.vProd + d.Prod.vFrete + d.Prod.vOutro + d.Prod.vSeg + d.Imposto.IPI.vIPI + d.Imposto.ICMS.vICMSST;
    if (!base.isZero())
        s += QStringLiteral(" (") + FormatarValor(d.Imposto.vTotTrib.toDouble() * 100 / base.toDouble()) + QStringLiteral("%)");
    return s;
}

// Only an item with a non-empty chassi gets this block. Each field is written as label, value and
// separator when its key is in DetVeiculos, in the order of the calls below rather than the order
// of the set.
QString TRIRiNFeDANFEClass::ManterVeiculos(const TNFe& aNFE, int inItem) const {
    if (inItem < 0 || inItem >= aNFE.Det.Count()) return {};
    const TveicProd& v = aNFE.Det[inItem].Prod.veicProd;
    if (v.chassi.isEmpty()) return {};
    const QString sep = SeparadorDetalhamentos();
    QString s = sep;
    // Captures s and sep by reference, so each call appends to the block being built.
    const auto linha = [&](TDetVeiculo e, const char* rotulo, const QString& valor) {
        if (DetVeiculos.count(e)) s += QString::fromUtf8(rotulo) + valor + sep;
    };
    linha(dv_tpOp, "TIPO DA OPERAÇÃO: ", TipoOperacaoToDescricao(v.tpOP));
    linha(dv_chassi, "CHASSI: ", v.chassi);
    linha(dv_cCor, "CÓDIGO DA COR: ", v.cCor);
    linha(dv_xCor, "NOME DA COR: ", v.xCor);
    linha(dv_pot, "POTÊNCIA DO MOTOR: ", v.pot);
    linha(dv_cilin, "CILINDRADAS: ", v.Cilin);
    linha(dv_pesoL, "PESO LÍQUIDO: ", v.pesoL);
    linha(dv_pesoB, "PESO BRUTO: ", v.pesoB);
    linha(dv_nSerie, "NÚMERO DE SÉRIE: ", v.nSerie);
    linha(dv_tpComb, "COMBUSTÍVEL: ", VeicCombustivelToDescricao(v.tpComb));
    linha(dv_nMotor, "NÚMERO DO MOTOR: ", v.nMotor);
    linha(dv_CMT, "CAP. MÁX. TRAÇÃO: ", v.CMT);
    linha(dv_dist, "DISTÂNCIA ENTRE EIXOS: ", v.dist);
    // Numeric fields are always turned to text, so a zero year prints as 0 when its key is
    // selected.
    linha(dv_anoMod, "ANO DO MODELO: ", QString::number(v.anoMod));
    linha(dv_anoFab, "ANO DE FABRICAÇÃO: ", QString::number(v.anoFab));
    linha(dv_tpPint, "TIPO DE PINTURA: ", v.tpPint);
    linha(dv_tpVeic, "TIPO DE VEÍCULO: ", VeicTipoToDescricao(v.tpVeic));
    linha(dv_espVeic, "ESPÉCIE DO VEÍCULO: ", VeicEspecieToDescricao(v.espVeic));
    linha(dv_VIN, "VIN (CHASSI): ", VeicVINToDescricao(v.VIN));
    linha(dv_condVeic, "CONDIÇÃO DO VEÍCULO: ", CondicaoVeiculoToDescricao(v.condVeic));
    linha(dv_cMod, "CÓDIGO MARCA MODELO: ", v.cMod);
    linha(dv_cCorDENATRAN, "CÓDIGO COR DENATRAN: ", VeicCorToDescricao(v.cCorDENATRAN));
    linha(dv_lota, "CAPACIDADE MÁXIMA DE LOTAÇÃO: ", QString::number(v.lota));
    linha(dv_tpRest, "RESTRIÇÃO: ", VeicRestricaoToDescricao(v.tpRest));
    return s;
}

QString TRIRiNFeDANFEClass::ManterMedicamentos(const TNFe& aNFE, int inItem) const {
    if (inItem < 0 || inItem >= aNFE.Det.Count()) return {};
    const TProd& p = aNFE.Det[inItem].Prod;
    if (p.med.isEmpty()) return {};
    const QString sep = SeparadorDetalhamentos();
    QString s = sep;
    for (const TmedCollectionItem& m : p.med) {
        // From layout version 4.0 only the ANVISA registration is printed, and that line ignores
        // DetMedicamentos; older versions print lot, quantity and dates as selected. The maximum
        // consumer price follows in both cases when it is selected and above zero.
        if (aNFE.infNFe.Versao >= 4.0) {
            s += QStringLiteral("Registro ANVISA ") + m.cProdANVISA + sep;
        } else {
            if (DetMedicamentos.count(dm_nLote)) s += QStringLiteral("LOTE: ") + m.nLote + sep;
            if (DetMedicamentos.count(dm_qLote)) s += QStringLiteral("QTD: ") + FormatarComMascara(m.qLote, QStringLiteral(",0.000")) + sep;
            if (DetMedicamentos.count(dm_dFab)) s += QStringLiteral("FAB: ") + m.dFab.date().toString(QStringLiteral("dd/MM/yyyy")) + sep;
            if (DetMedicamentos.count(dm_dVal)) s += QStringLiteral("VAL: ") + m.dVal.date().toString(QStringLiteral("dd/MM/yyyy")) + sep;
        }
        if (DetMedicamentos.count(dm_vPMC) && m.vPMC > zc::Money()) s += QStringLiteral("PMC: R$") + dinheiro(m.vPMC) + sep;
    }
    return s;
}

// One group of lines per weapon entry, each field gated by its key in DetArmamentos.
QString TRIRiNFeDANFEClass::ManterArma(const TNFe& aNFE, int inItem) const {
    if (inItem < 0 || inItem >= aNFE.Det.Count()) return {};
    const TProd& p = aNFE.Det[inItem].Prod;
    if (p.arma.isEmpty()) return {};
    const QString sep = SeparadorDetalhamentos();
    QString s = sep;
    for (const TarmaCollectionItem& a : p.arma) {
        if (DetArmamentos.count(da_tpArma)) s += QStringLiteral("TIPO DE ARMA: ") + TipoArmaToDescricao(a.tpArma) + sep;
        if (DetArmamentos.count(da_nSerie)) s += QStringLiteral("No. SÉRIE ARMA: ") + a.nSerie + sep;
        if (DetArmamentos.count(da_nCano)) s += QStringLiteral("No. SÉRIE CANO: ") + a.nCano + sep;
        if (DetArmamentos.count(da_descr)) s += QStringLiteral("DESCRIÇÃO ARMA: ") + a.descr + sep;
    }
    return s;
}

// A non-positive cProdANP counts as no fuel group. CODIF and the ambient-temperature quantity
// print only when present and selected, while the consumption UF prints whenever selected, even if
// empty.
QString TRIRiNFeDANFEClass::ManterCombustivel(const TNFe& aNFE, int inItem) const {
    if (inItem < 0 || inItem >= aNFE.Det.Count()) return {};
    const TComb& c = aNFE.Det[inItem].Prod.comb;
    if (c.cProdANP <= 0) return {};
    const QString sep = SeparadorDetalhamentos();
    QString s = sep;
    if (DetCombustiveis.count(dc_cProdANP)) s += QStringLiteral("CÓD. PRODUTO ANP: ") + QString::number(c.cProdANP) + sep;
    if (DetCombustiveis.count(dc_CODIF) && !c.CODIF.isEmpty()) s += QStringLiteral("AUTORIZAÇÃO/CODIF: ") + c.CODIF + sep;
    if (DetCombustiveis.count(dc_qTemp) && c.qTemp > 0)
        s += QStringLiteral("QTD. FATURADA TEMP. AMBIENTE: ") + FormatarComMascara(c.qTemp, QStringLiteral(",0.0000")) + sep;
    if (DetCombustiveis.count(dc_UFCons)) s += QStringLiteral("UF DE CONSUMO: ") + c.UFcons + sep;
    // The three CIDE lines need a positive CIDE base, and each line also needs its own key.
    if (c.CIDE.qBCProd > 0) {
        if (DetCombustiveis.count(dc_qBCProd))
            s += QStringLiteral("BASE DE CÁLCULO CIDE: ") + FormatarComMascara(c.CIDE.qBCProd, QStringLiteral(",0.0000")) + sep;
        if (DetCombustiveis.count(dc_vAliqProd))
            s += QStringLiteral("ALÍQUOTA CIDE: ") + FormatarComMascara(c.CIDE.vAliqProd.toDouble(), QStringLiteral(",0.0000")) + sep;
        if (DetCombustiveis.count(dc_vCIDE)) s += QStringLiteral("VALOR CIDE: ") + dinheiro(c.CIDE.vCIDE) + sep;
    }
    // The pump-meter block depends on nBico alone and is not gated by DetCombustiveis. The pump
    // number is left out when zero; tank, start and end readings always follow.
    if (c.encerrante.nBico > 0) {
        s += QStringLiteral("ENCERRANTE") + sep + QStringLiteral("BICO: ") + QString::number(c.encerrante.nBico) + sep;
        if (c.encerrante.nBomba > 0) s += QStringLiteral("BOMBA: ") + QString::number(c.encerrante.nBomba) + sep;
        s += QStringLiteral("TANQUE: ") + QString::number(c.encerrante.nTanque) + sep + QStringLiteral("NO INÍCIO: ") +
             FormatarComMascara(c.encerrante.vEncIni, QStringLiteral(",0.000")) + sep + QStringLiteral("NO FINAL: ") +
             FormatarComMascara(c.encerrante.vEncFin, QStringLiteral(",0.000")) + sep;
    }
    return s;
}

// Returns empty at once when no lot field is selected. Each rastro entry gives its selected lines,
// and the aggregation code prints only when non-empty.
QString TRIRiNFeDANFEClass::ManterRastro(const TNFe& aNFE, int inItem) const {
    if (DetRastros.empty() || inItem < 0 || inItem >= aNFE.Det.Count()) return {};
    const TProd& p = aNFE.Det[inItem].Prod;
    if (p.rastro.isEmpty()) return {};
    const QString sep = SeparadorDetalhamentos();
    QString s = sep;
    for (const TRastroCollectionItem& r : p.rastro) {
        if (DetRastros.count(dr_nLote)) s += QStringLiteral("LOTE: ") + r.nLote + sep;
        if (DetRastros.count(dr_qLote)) s += QStringLiteral("QTD: ") + FormatarValor(r.qLote) + sep;
        if (DetRastros.count(dr_dFab)) s += QStringLiteral("FAB: ") + FormatarData(r.dFab) + sep;
        if (DetRastros.count(dr_dVal)) s += QStringLiteral("VAL: ") + FormatarData(r.dVal) + sep;
        if (DetRastros.count(dr_cAgreg) && !r.cAgreg.isEmpty()) s += QStringLiteral("C.AGREGAÇÃO: ") + r.cAgreg + sep;
    }
    return s;
}

// With ImprimeDescPorPercentual off, the discount value passes through unchanged. With it on, the
// discount becomes a percent of unit price times quantity: a discount of 5 on 2 × 10 gives
// 5·100/20 = 25. Any zero or negative input then gives 0.
double TRIRiNFeDANFEClass::ManterVDesc(double dvDesc, double dVUnCom, double dQCom) const {
    if (!ImprimeDescPorPercentual) return dvDesc;
    if (dvDesc > 0 && dVUnCom > 0 && dQCom > 0) return dvDesc * 100 / (dVUnCom * dQCom);
    return 0;
}

// idaiNunca hides the discount column and idaiComValor shows it only for a positive value.
// idaiSempre, like any value not listed, shows it.
bool TRIRiNFeDANFEClass::ManterColunaDesconto(double Value) const {
    switch (ImprimeDescAcrescItem) {
    case idaiNunca: return false;
    case idaiComValor: return Value > 0;
    case idaiSempre: break;
    }
    return true;
}

// Gives the percent of total taxes over products or over the note total, as the mode says, and 0
// when that base is not positive: 30 of taxes on a note of 200 gives 15. ptPersonalizado, and any
// value not listed, returns the stored custom percentage and ignores the arguments.
double TRIRiNFeDANFEClass::ManterVTribPerc(double dVTotTrib, double dVProd, double dVNF) const {
    switch (TributosPercentual()) {
    case ptValorProdutos: return dVProd > 0 ? dVTotTrib * 100 / dVProd : 0;
    case ptValorNF: return dVNF > 0 ? dVTotTrib * 100 / dVNF : 0;
    case ptPersonalizado: break;
    }
    return TributosPercentualPersonalizado();
}

QString TRIRiNFeDANFEClass::ManterDocreferenciados(const TNFe& aNFE) const {
    if (!ExibeDadosDocReferenciados || aNFE.Ide.NFref.isEmpty()) return {};
    QString s;
    // Each label is written once. A later value whose label is already in the text only adds a
    // comma and its parenthesised value, so two NF-e keys then a CT-e give "NFe Ref.:(k1), (k2),
    // CTe Ref.:(k3)".
    const auto acrescentar = [&](const QString& rotulo, const QString& valor) {
        if (s.isEmpty()) s = rotulo;
        else if (s.contains(rotulo)) s += QStringLiteral(", ");
        else s += QStringLiteral(", ") + rotulo;
        s += u'(' + valor + u')';
    };
    for (const TNFrefCollectionItem& r : aNFE.Ide.NFref) {
        if (!r.refNFe.isEmpty()) {
            // The model is read from the two digits at offset 20 of the key's digits. 59 and 65
            // pick the CF-e SAT and NFC-e labels; any other value, including the empty result of a
            // short key, gives the NF-e label.
            const QString modelo = SoDigitos(r.refNFe).mid(20, 2);
            const QString rotulo = modelo == QLatin1String("59")   ? QStringLiteral("CFe-SAT Ref.:")
                                   : modelo == QLatin1String("65") ? QStringLiteral("NFCe Ref.:")
                                                                   : QStringLiteral("NFe Ref.:");
            acrescentar(rotulo, FormatAccessKey(r.refNFe));
        }
        if (!r.refCTe.isEmpty()) acrescentar(QStringLiteral("CTe Ref.:"), FormatAccessKey(r.refCTe));
        // Each kind of reference in one NFref item is checked on its own, so an item carrying
        // several prints them all.
        if (r.RefECF.modelo != ECFModRefVazio)
            acrescentar(QStringLiteral("ECF Ref.:"), QStringLiteral("modelo: ") + ECFModRefToStr(r.RefECF.modelo) +
                                                         QStringLiteral(" ECF: ") + r.RefECF.nECF + QStringLiteral(" COO: ") +
                                                         r.RefECF.nCOO);
        if (!r.RefNF.CNPJ.isEmpty())
            acrescentar(QStringLiteral("NF Ref.:"), QStringLiteral("série: ") + QString::number(r.RefNF.serie) +
                                                        QStringLiteral(" número: ") + QString::number(r.RefNF.nNF) +
                                                        QStringLiteral(" emit: ") + MascaraCNPJCPF(r.RefNF.CNPJ) +
                                                        QStringLiteral(" modelo: ") + QString::number(r.RefNF.modelo));
        if (r.RefNFP.nNF > 0)
            acrescentar(QStringLiteral("NFP Ref.:"), QStringLiteral("série: ") + QString::number(r.RefNFP.serie) +
                                                         QStringLiteral(" número: ") + QString::number(r.RefNFP.nNF) +
                                                         QStringLiteral(" modelo: ") + r.RefNFP.modelo + QStringLiteral(" emit: ") +
                                                         MascaraCNPJCPF(r.RefNFP.CNPJCPF) + QStringLiteral(" IE: ") + r.RefNFP.IE +
                                                         QStringLiteral(" UF: ") + CodigoUFToUF(r.RefNFP.cUF));
    }
    // The separator closes the block only when something was written.
    if (!s.isEmpty()) s += SeparadorDetalhamentos();
    return s;
}

// Normal emission adds nothing. DPEC prints its notice with start time and reason, using a blank
// for either when missing. Every other emission type prints the generic technical-problems notice.
// Lines end with the break marker, which is turned into CR LF later.
QString TRIRiNFeDANFEClass::ManterContingencia(const TNFe& aNFE) const {
    const QString marca = CaractereQuebraDeLinha();
    switch (aNFE.Ide.tpEmis) {
    case teNormal: return {};
    case teDPEC: {
        const QString inicio = aNFE.Ide.dhCont.isValid() ? FormatarDataHora(aNFE.Ide.dhCont) : QStringLiteral(" ");
        const QString motivo = aNFE.Ide.xJust.isEmpty() ? QStringLiteral(" ") : aNFE.Ide.xJust;
        return QStringLiteral("DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL") +
               marca + QStringLiteral("DATA/HORA INÍCIO: ") + inicio + marca + QStringLiteral("MOTIVO CONTINGÊNCIA: ") + motivo + marca;
    }
    default:
        return QStringLiteral("DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS") + marca;
    }
}

QString TRIRiNFeDANFEClass::ManterProtocolo(const TNFe& aNFE) const {
    // Only contingency or FS-DA emission with status 100 gets the protocol line here.
    if ((aNFE.Ide.tpEmis != teContingencia && aNFE.Ide.tpEmis != teFSDA) || aNFE.procNFe.cStat != 100) return {};
    return QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO: ") + aNFE.procNFe.nProt + u' ' +
           FormatarDataHora(aNFE.procNFe.dhRecbto) + CaractereQuebraDeLinha();
}

QString TRIRiNFeDANFEClass::ManterSuframa(const TNFe& aNFE) const {
    // Needs both a SUFRAMA registration on the recipient and the display option.
    if (aNFE.Dest.ISUF.isEmpty() || !ExibeDadosInscricaoSuframa) return {};
    return QStringLiteral("INSCRIÇÃO SUFRAMA: ") + aNFE.Dest.ISUF + CaractereQuebraDeLinha();
}

QString TRIRiNFeDANFEClass::ManterPagamentos(const TNFe& aNFE) const {
    // Printed only when ExibeCampoDePagamento is eipAdicionais. The heading opens the list before
    // the first payment and commas separate the rest, giving "Pagamento(s): (A R$x, B R$y)"
    // followed by the separator.
    if (ExibeCampoDePagamento != eipAdicionais || aNFE.pag.isEmpty()) return {};
    QString s;
    for (const TpagCollectionItem& p : aNFE.pag) {
        s += s.isEmpty() ? QStringLiteral("Pagamento(s): (") : QStringLiteral(", ");
        s += FormaPagamentoToDescricao(p.tPag, p.xPag) + QStringLiteral(" R$") + dinheiro(p.vPag);
    }
    return s + u')' + SeparadorDetalhamentos();
}

QString TRIRiNFeDANFEClass::ManterInformacoesDadosAdicionais(const TNFe& aNFE) const {
    // The pieces are joined in this order, so the block always ends with the contingency notice.
    QString s = ManterProtocolo(aNFE) + ManterSuframa(aNFE) + ManterPagamentos(aNFE) + ManterDocreferenciados(aNFE) +
                ManterInfAdFisco(aNFE) + ManterObsFisco(aNFE) + ManterProcreferenciado(aNFE) + ManterInfContr(aNFE) +
                ManterInfCompl(aNFE) + ManterContingencia(aNFE);
    // The markers the pieces end their lines with become CR LF for the report.
    return s.replace(CaractereQuebraDeLinha(), QStringLiteral("\r\n"));
}

TRIRiNFeDANFCEClass::TRIRiNFeDANFCEClass() = default;

// DescricaoPagamentos chooses the pieces. Type and brand are each followed by a blank, and the
// authorisation code prints only when cAut is non-empty. An empty set gives an empty text.
QString TRIRiNFeDANFCEClass::ManterDescricaoPagamentos(const TpagCollectionItem& aPagto) const {
    QString s;
    if (DescricaoPagamentos.count(icaTipo)) s += FormaPagamentoToDescricao(aPagto.tPag, aPagto.xPag) + u' ';
    // The brand is looked up whatever the payment form, as the receipts have always shown it.
    if (DescricaoPagamentos.count(icaBandeira)) s += BandeiraCartaoToDescricao(aPagto.tBand) + u' ';
    if (DescricaoPagamentos.count(icaAutorizacao) && !aPagto.cAut.isEmpty()) s += QStringLiteral("- Aut: ") + aPagto.cAut;
    return s;
}

}  // namespace zc::fiscal::danfe
