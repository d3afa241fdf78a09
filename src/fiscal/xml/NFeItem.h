/*
 * Holds one invoice item as plain value structs. TDetCollectionItem joins the product (TProd), the
 * item's taxes (TImposto) and the return and observation fields, and TDetCollection lists the
 * items. Repeating groups are TNFeCollection lists of small item structs, and groups that occur at
 * most once per item are nested by value, so they are always present. Apart from TveicProd's fuel
 * description, the only behaviour is a defaulted equality. Every member starts at a default: zero
 * numbers, empty strings, null dates and enumerations at value zero.
 */
#pragma once
// Item groups of the NF-e document model: det with its product, the product's specific groups and
// every tax group of the item. Every tax group exists for every item; the writer decides from the
// values which of them go into the XML.
//
// Precision: money values and rates are zc::Money (four decimals; the layout never gives them more).
// Quantities, weights and meter readings (q*, pesoL, pesoB, vEncIni, vEncFin) and the unit values
// (vUnCom, vUnTrib: ten decimals) are double, as are the few fields the layout keeps in floating point.

#include "fiscal/xml/FiscalCodes.h"
#include "fiscal/xml/NFeCollection.h"
#include "fiscal/xml/NFeConversoes.h"
#include "platform/types/Money.h"

#include <QDateTime>
#include <QString>

namespace zc::fiscal::xml {

// One observation pair of an item (not the lists of the same names in TInfAdic).
struct TobsItem {
    QString xCampo;
    QString xTexto;
    bool operator==(const TobsItem&) const = default;
};

// Wraps a single code so that the codes can live in a TNFeCollection like every other repeating
// group; TProd::NVE holds them.
struct TNVECollectionItem {
    QString NVE;
    bool operator==(const TNVECollectionItem&) const = default;
};
using TNVECollection = TNFeCollection<TNVECollectionItem>;

// One presumed-credit entry per code, listed in TProd::CredPresumido. Its rate and value are among
// the few fields kept in floating point rather than zc::Money.
struct TCredPresumidoCollectionItem {
    QString cCredPresumido;
    double pCredPresumido = 0;
    double vCredPresumido = 0;
    bool operator==(const TCredPresumidoCollectionItem&) const = default;
};
using TCredPresumidoCollection = TNFeCollection<TCredPresumidoCollectionItem>;

// One addition of an import declaration, reachable only through TDICollectionItem::adi.
struct TAdiCollectionItem {
    int nAdicao = 0;
    int nSeqAdi = 0;
    QString cFabricante;
    zc::Money vDescDI;
    QString nDraw;
    bool operator==(const TAdiCollectionItem&) const = default;
};
using TAdiCollection = TNFeCollection<TAdiCollectionItem>;

// An import declaration.
struct TDICollectionItem {
    QString nDi;
    // Dates are kept as QDateTime. A default QDateTime is null, so an absent date stays
    // recognisable rather than reading as some real day.
    QDateTime dDi;
    QString xLocDesemb;
    QString UFDesemb;
    QDateTime dDesemb;
    // An enumeration initialised with {} starts at value zero, whatever enumerator that is, so an
    // unset code cannot be told apart from the zero code.
    TfscTipoViaTransp tpViaTransp{};
    zc::Money vAFRMM;
    TfscTipoIntermedio tpIntermedio{};
    QString CNPJ;
    QString UFTerceiro;
    QString cExportador;
    TAdiCollection adi;
    bool operator==(const TDICollectionItem&) const = default;
};
using TDICollection = TNFeCollection<TDICollectionItem>;

struct TdetExportCollectionItem {
    QString nDraw;
    QString nRE;
    QString chNFe;
    double qExport = 0;
    bool operator==(const TdetExportCollectionItem&) const = default;
};
using TdetExportCollection = TNFeCollection<TdetExportCollectionItem>;

struct TRastroCollectionItem {
    QString nLote;
    double qLote = 0;
    QDateTime dFab;
    QDateTime dVal;
    QString cAgreg;
    bool operator==(const TRastroCollectionItem&) const = default;
};
using TRastroCollection = TNFeCollection<TRastroCollectionItem>;

// Vehicle group. Most measures are text kept as written, while years and type codes are int, so a
// missing year reads as 0.
struct TveicProd {
    TfscTipoOperacao tpOP{};
    QString chassi;
    QString cCor;
    QString xCor;
    QString pot;
    QString Cilin;
    QString pesoL;
    QString pesoB;
    QString nSerie;
    QString tpComb;
    QString nMotor;
    QString CMT;
    QString dist;
    int anoMod = 0;
    int anoFab = 0;
    QString tpPint;
    int tpVeic = 0;
    int espVeic = 0;
    QString VIN;
    TfscCondicaoVeiculo condVeic{};
    QString cMod;
    QString cCorDENATRAN;
    int lota = 0;
    int tpRest = 0;

    // Description of the fuel type, from tpComb read as an integer; an unknown code gives tpComb itself.
    QString CombDescricao() const;

    bool operator==(const TveicProd&) const = default;
};

// One medicine batch: vPMC is money, while qLote is a double quantity.
struct TmedCollectionItem {
    QString cProdANVISA;
    QString xMotivoIsencao;
    QString nLote;
    double qLote = 0;
    QDateTime dFab;
    QDateTime dVal;
    zc::Money vPMC;
    bool operator==(const TmedCollectionItem&) const = default;
};
using TmedCollection = TNFeCollection<TmedCollectionItem>;

struct TarmaCollectionItem {
    TfscTipoArma tpArma{};
    QString nSerie;
    QString nCano;
    QString descr;
    bool operator==(const TarmaCollectionItem&) const = default;
};
using TarmaCollection = TNFeCollection<TarmaCollectionItem>;

struct TCIDE {
    double qBCProd = 0;
    zc::Money vAliqProd;
    zc::Money vCIDE;
    bool operator==(const TCIDE&) const = default;
};

struct TICMSComb {
    zc::Money vBCICMS;
    zc::Money vICMS;
    zc::Money vBCICMSST;
    zc::Money vICMSST;
    bool operator==(const TICMSComb&) const = default;
};

struct TICMSInter {
    zc::Money vBCICMSSTDest;
    zc::Money vICMSSTDest;
    bool operator==(const TICMSInter&) const = default;
};

struct TICMSCons {
    zc::Money vBCICMSSTCons;
    zc::Money vICMSSTCons;
    QString UFcons;
    bool operator==(const TICMSCons&) const = default;
};

// Pump meter readings of a fuel sale.
struct Tencerrante {
    int nBico = 0;
    int nBomba = 0;
    int nTanque = 0;
    double vEncIni = 0;
    double vEncFin = 0;
    bool operator==(const Tencerrante&) const = default;
};

// One origin share of the fuel; pOrig is a rate held in zc::Money with four decimals.
struct TorigCombCollectionItem {
    TindImport indImport{};
    int cUFOrig = 0;
    zc::Money pOrig;
    bool operator==(const TorigCombCollectionItem&) const = default;
};
using TorigCombCollection = TNFeCollection<TorigCombCollectionItem>;

// Fuel group. The CIDE, ICMS, interstate, consumption and meter subgroups are nested by value and
// so exist even on a non-fuel item; only origComb repeats.
struct TComb {
    int cProdANP = 0;
    zc::Money pMixGN;
    QString descANP;
    zc::Money pGLP;
    zc::Money pGNn;
    zc::Money pGNi;
    zc::Money vPart;
    QString CODIF;
    double qTemp = 0;
    QString UFcons;
    TCIDE CIDE;
    TICMSComb ICMS;
    TICMSInter ICMSInter;
    TICMSCons ICMSCons;
    Tencerrante encerrante;
    zc::Money pBio;
    TorigCombCollection origComb;
    bool operator==(const TComb&) const = default;
};

// Product of one item. Quantity and unit value come in two sets, commercial (uCom, qCom, vUnCom)
// and taxable (uTrib, qTrib, vUnTrib), with the unit values in double to keep ten decimals. The
// specific groups veicProd, med, arma and comb sit on every product, and the repeating ones are
// collections.
struct TProd {
    QString cProd;
    int nItem = 0;
    QString cEAN;
    QString cBarra;
    QString xProd;
    QString NCM;
    TNVECollection NVE;
    QString EXTIPI;
    QString CFOP;
    QString uCom;
    double qCom = 0;
    double vUnCom = 0;
    zc::Money vProd;
    QString cEANTrib;
    QString cBarraTrib;
    QString uTrib;
    double qTrib = 0;
    double vUnTrib = 0;
    zc::Money vFrete;
    zc::Money vSeg;
    zc::Money vDesc;
    zc::Money vOutro;
    TfscIndicadorTotal IndTot{};
    TDICollection DI;
    QString xPed;
    QString nItemPed;
    TdetExportCollection detExport;
    TRastroCollection rastro;
    TveicProd veicProd;
    TmedCollection med;
    TarmaCollection arma;
    TComb comb;
    QString nRECOPI;
    QString nFCI;
    QString CEST;
    // Starts at ieNenhum rather than value zero, so an unset scale indicator is a named member.
    TfscIndEscala indEscala = ieNenhum;
    QString CNPJFab;
    QString cBenef;
    TCredPresumidoCollection CredPresumido;
    bool operator==(const TProd&) const = default;
};

// ICMS of an item; CST (regular regime) or CSOSN (simple regime) picks the variant the writer writes.
struct TICMS {
    TfscOrigemMercadoria orig{};
    TfscCSTIcms CST{};
    TfscCSOSNIcms CSOSN{};
    TfscDeterminacaoBaseIcms modBC{};
    zc::Money pRedBC;
    zc::Money vBC;
    zc::Money pICMS;
    zc::Money vICMS;
    TfscDeterminacaoBaseIcmsST modBCST{};
    zc::Money pMVAST;
    zc::Money pRedBCST;
    zc::Money vBCST;
    zc::Money pICMSST;
    zc::Money vICMSST;
    QString UFST;
    zc::Money pBCOp;
    zc::Money vBCSTRet;
    zc::Money vICMSSTRet;
    TfscMotivoDesoneracaoICMS motDesICMS{};
    zc::Money pCredSN;
    zc::Money vCredICMSSN;
    zc::Money vBCSTDest;
    zc::Money vICMSSTDest;
    zc::Money vICMSDeson;
    zc::Money vICMSOp;
    zc::Money pDif;
    zc::Money vICMSDif;
    zc::Money vBCFCP;
    zc::Money pFCP;
    zc::Money vFCP;
    zc::Money vBCFCPST;
    zc::Money pFCPST;
    zc::Money vFCPST;
    zc::Money vBCFCPSTRet;
    zc::Money pFCPSTRet;
    zc::Money vFCPSTRet;
    zc::Money pST;
    zc::Money pRedBCEfet;
    zc::Money vBCEfet;
    zc::Money pICMSEfet;
    zc::Money vICMSEfet;
    zc::Money vICMSSubstituto;
    zc::Money vICMSSTDeson;
    TfscMotivoDesoneracaoICMS motDesICMSST{};
    zc::Money pFCPDif;
    zc::Money vFCPDif;
    zc::Money vFCPEfet;
    zc::Money adRemICMS;
    zc::Money vICMSMono;
    // The single-phase quantities qBCMono, qBCMonoReten and qBCMonoRet are double quantities,
    // while the ad rem rates and values around them are money.
    double qBCMono = 0;
    zc::Money adRemICMSReten;
    zc::Money vICMSMonoReten;
    double qBCMonoReten = 0;
    zc::Money pRedAdRem;
    TmotRedAdRem motRedAdRem{};
    zc::Money vICMSMonoOp;
    zc::Money vICMSMonoDif;
    zc::Money adRemICMSRet;
    zc::Money vICMSMonoRet;
    double qBCMonoRet = 0;
    // Starts at tieNenhum, like indEscala, instead of value zero.
    TIndicadorEx indDeduzDeson = tieNenhum;
    QString cBenefRBC;
    bool operator==(const TICMS&) const = default;
};

struct TIPI {
    QString clEnq;
    QString CNPJProd;
    QString cSelo;
    int qSelo = 0;
    QString cEnq;
    TfscCstIpi CST{};
    zc::Money vBC;
    double qUnid = 0;
    zc::Money vUnid;
    zc::Money pIPI;
    zc::Money vIPI;
    bool operator==(const TIPI&) const = default;
};

struct TII {
    // The base is spelled vBc here and in TPISST, but vBC in the other tax groups; code that maps
    // members by name must use these spellings as they stand.
    zc::Money vBc;
    zc::Money vDespAdu;
    zc::Money vII;
    zc::Money vIOF;
    bool operator==(const TII&) const = default;
};

struct TPIS {
    TfscCstPis CST{};
    zc::Money vBC;
    zc::Money pPIS;
    zc::Money vPIS;
    double qBCProd = 0;
    zc::Money vAliqProd;
    bool operator==(const TPIS&) const = default;
};

struct TPISST {
    zc::Money vBc;
    zc::Money pPis;
    double qBCProd = 0;
    zc::Money vAliqProd;
    zc::Money vPIS;
    TIndSomaPISST indSomaPISST{};
    bool operator==(const TPISST&) const = default;
};

// Has both vBCProd as money and qBCProd as a double quantity, whereas TPIS has only the quantity.
struct TCOFINS {
    TfscCstCofins CST{};
    zc::Money vBC;
    zc::Money pCOFINS;
    zc::Money vCOFINS;
    zc::Money vBCProd;
    zc::Money vAliqProd;
    double qBCProd = 0;
    bool operator==(const TCOFINS&) const = default;
};

struct TCOFINSST {
    zc::Money vBC;
    zc::Money pCOFINS;
    double qBCProd = 0;
    zc::Money vAliqProd;
    zc::Money vCOFINS;
    TIndSomaCOFINSST indSomaCOFINSST{};
    bool operator==(const TCOFINSST&) const = default;
};

struct TISSQN {
    zc::Money vBC;
    zc::Money vAliq;
    zc::Money vISSQN;
    int cMunFG = 0;
    QString cListServ;
    TfscISSQNcSitTrib cSitTrib{};
    zc::Money vDeducao;
    zc::Money vOutro;
    zc::Money vDescIncond;
    zc::Money vDescCond;
    TfscindISSRet indISSRet{};
    zc::Money vISSRet;
    TfscindISS indISS{};
    QString cServico;
    int cMun = 0;
    int cPais = 0;
    QString nProcesso;
    TfscindIncentivo indIncentivo{};
    bool operator==(const TISSQN&) const = default;
};

// ICMS shared with the state of destination (interstate sale to a final consumer).
struct TICMSUFDest {
    zc::Money vBCUFDest;
    zc::Money vBCFCPUFDest;
    zc::Money pFCPUFDest;
    zc::Money pICMSUFDest;
    zc::Money pICMSInter;
    zc::Money pICMSInterPart;
    zc::Money vFCPUFDest;
    zc::Money vICMSUFDest;
    zc::Money vICMSUFRemet;
    bool operator==(const TICMSUFDest&) const = default;
};

// vTotTrib is the only money member kept directly. Every tax group is nested by value, so each
// TImposto carries all of them, and equality compares all of them.
struct TImposto {
    zc::Money vTotTrib;
    TICMS ICMS;
    TIPI IPI;
    TII II;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
    TICMSUFDest ICMSUFDest;
    bool operator==(const TImposto&) const = default;
};

// The whole det of one item. obsCont and obsFisco are single TobsItem pairs, not lists.
struct TDetCollectionItem {
    TProd Prod;
    TImposto Imposto;
    zc::Money pDevol;
    zc::Money vIPIDevol;
    QString infAdProd;
    TobsItem obsCont;
    TobsItem obsFisco;
    // The defaulted equality compares every member in declaration order, nested groups included,
    // so a field added to any of these structs takes part in comparisons without further code.
    bool operator==(const TDetCollectionItem&) const = default;
};
using TDetCollection = TNFeCollection<TDetCollectionItem>;

}  // namespace zc::fiscal::xml
