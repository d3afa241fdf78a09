/*
 * Declares two report classes derived from TRIRiDFeDANFeReport and the enums whose values key the
 * sets that choose which detail lines appear. TRIRiNFeDANFEClass holds public options read by its
 * Manter* methods. It keeps the tax-percentage mode behind setters that tie the custom percentage
 * to that mode. TRIRiNFeDANFCEClass holds the receipt options, including two layout flags of which
 * at most one is true.
 */
#pragma once
// The texts every NF-e DANFE (model 55) and every NFC-e DANFE (model 65) print alike: item details
// (vehicle, medicine, weapon, fuel, lot), approximate taxes, and the additional-data block with
// protocol, SUFRAMA, payments, referenced documents, observations and the contingency notice.

#include "fiscal/danfe/DANFeReport.h"

#include <set>

namespace zc::fiscal::danfe {

// Each value selects one vehicle line in ManterVeiculos; the print order is set by the calls
// there, not by this order.
enum TDetVeiculo {
    dv_tpOp, dv_chassi, dv_cCor, dv_xCor, dv_pot, dv_cilin, dv_pesoL, dv_pesoB, dv_nSerie, dv_tpComb, dv_nMotor,
    dv_CMT, dv_dist, dv_anoMod, dv_anoFab, dv_tpPint, dv_tpVeic, dv_espVeic, dv_VIN, dv_condVeic, dv_cMod,
    dv_cCorDENATRAN, dv_lota, dv_tpRest
};
// Keys for the optional medicine lines; only dm_vPMC still applies from layout version 4.0.
enum TDetMedicamento { dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC };
enum TDetArmamento { da_tpArma, da_nSerie, da_nCano, da_descr };
enum TDetCombustivel { dc_cProdANP, dc_CODIF, dc_qTemp, dc_UFCons, dc_CIDE, dc_qBCProd, dc_vAliqProd, dc_vCIDE };
enum TDetRastro { dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg };
// Pieces of a payment description chosen in ManterDescricaoPagamentos.
enum TDescricaoPagamento { icaTipo, icaBandeira, icaAutorizacao };

class TRIRiNFeDANFEClass : public TRIRiDFeDANFeReport {
public:
    TRIRiNFeDANFEClass();

    xml::TImprimirUnidQtdeValor ImprimeValor = xml::iuComercial;
    bool ImprimeDescPorPercentual = false;
    bool ImprimeDetalhamentoEspecifico = true;
    xml::TfscImprimeDescAcrescItem ImprimeDescAcrescItem = xml::idaiSempre;
    xml::TPosRecibo PosCanhoto = xml::prCabecalho;
    xml::TPosReciboLayout PosCanhotoLayout = xml::prlPadrao;
    bool ExibeResumoCanhoto = true;
    QString TextoResumoCanhoto;
    bool ExibeCampoFatura = true;
    bool ExibeDadosISSQN = false;
    bool ExibeDadosDocReferenciados = true;
    bool ExibeDadosInscricaoSuframa = true;
    // Only these seven vehicle fields print by default, while every medicine, weapon, fuel and lot
    // field is on.
    std::set<TDetVeiculo> DetVeiculos{dv_chassi, dv_xCor, dv_nSerie, dv_tpComb, dv_nMotor, dv_anoMod, dv_anoFab};
    std::set<TDetMedicamento> DetMedicamentos{dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC};
    std::set<TDetArmamento> DetArmamentos{da_tpArma, da_nSerie, da_nCano, da_descr};
    std::set<TDetCombustivel> DetCombustiveis{dc_cProdANP, dc_CODIF, dc_qTemp, dc_UFCons,
                                              dc_CIDE, dc_qBCProd, dc_vAliqProd, dc_vCIDE};
    std::set<TDetRastro> DetRastros{dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg};
    bool ExpandirDadosAdicionaisAuto = false;
    // eipNunca by default, so ManterPagamentos prints nothing until this is set to eipAdicionais.
    xml::TfscInformacoesDePagamento ExibeCampoDePagamento = xml::eipNunca;
    bool FormatarNumeroDocumento = true;

    xml::TfscPercentualTributos TributosPercentual() const { return m_tribPerc; }
    void setTributosPercentual(xml::TfscPercentualTributos v);
    double TributosPercentualPersonalizado() const { return m_tribPercPers; }
    void setTributosPercentualPersonalizado(double v);

    QString ManterinfAdProd(const xml::TNFe& aNFE, int inItem) const override;
    virtual QString ManterVeiculos(const xml::TNFe& aNFE, int inItem) const;
    virtual QString ManterMedicamentos(const xml::TNFe& aNFE, int inItem) const;
    virtual QString ManterArma(const xml::TNFe& aNFE, int inItem) const;
    virtual QString ManterCombustivel(const xml::TNFe& aNFE, int inItem) const;
    virtual QString ManterRastro(const xml::TNFe& aNFE, int inItem) const;
    virtual double ManterVDesc(double dvDesc, double dVUnCom, double dQCom) const;
    virtual QString ManterDocreferenciados(const xml::TNFe& aNFE) const;
    virtual QString ManterContingencia(const xml::TNFe& aNFE) const;
    virtual double ManterVTribPerc(double dVTotTrib, double dVProd, double dVNF) const;
    virtual QString ManterValAprox(const xml::TNFe& aNFE, int inItem) const;

    // Not virtual, unlike the Manter* methods above, so a subclass cannot change which discount
    // column rule applies through a base pointer.
    bool ManterColunaDesconto(double Value) const;
    QString ManterProtocolo(const xml::TNFe& aNFE) const;
    QString ManterSuframa(const xml::TNFe& aNFE) const;
    QString ManterPagamentos(const xml::TNFe& aNFE) const;
    // The additional-data block, markers turned into CR LF.
    QString ManterInformacoesDadosAdicionais(const xml::TNFe& aNFE) const;

    QString NomeDaClasse() const override { return QStringLiteral("TRIRiNFeDANFEClass"); }

private:
    // Starts as ptValorProdutos with no custom percentage. Both setters keep m_tribPercPers at 0
    // whenever the mode is not ptPersonalizado.
    xml::TfscPercentualTributos m_tribPerc = xml::ptValorProdutos;
    double m_tribPercPers = 0;
};

class TRIRiNFeDANFCEClass : public TRIRiDFeDANFeReport {
public:
    TRIRiNFeDANFCEClass();

    int LarguraBobina = 302;
    bool ImprimeDescAcrescItem = true;
    bool ImprimeItens = true;
    bool ImprimeQRCodeLateral = false;
    bool ImprimeLogoLateral = false;
    int EspacoFinal = 38;
    // Type and brand by default; the authorisation code is off.
    std::set<TDescricaoPagamento> DescricaoPagamentos{icaTipo, icaBandeira};
    bool FormatarNumeroDocumento = true;
    zc::Money vTroco;
    bool ViaConsumidor = false;

    bool ImprimeEmUmaLinha() const { return m_umaLinha; }
    // Turning one layout on turns the other off, so at most one is true; both may be false, and
    // turning one off leaves the other unchanged.
    void setImprimeEmUmaLinha(bool v) { m_umaLinha = v; if (v) m_duasLinhas = false; }
    bool ImprimeEmDuasLinhas() const { return m_duasLinhas; }
    void setImprimeEmDuasLinhas(bool v) { m_duasLinhas = v; if (v) m_umaLinha = false; }

    virtual QString ManterDescricaoPagamentos(const xml::TpagCollectionItem& aPagto) const;

    QString NomeDaClasse() const override { return QStringLiteral("TRIRiNFeDANFCEClass"); }

private:
    bool m_umaLinha = false;
    bool m_duasLinhas = false;
};

}  // namespace zc::fiscal::danfe
