/*
 * The value groups closing a TNFe: TTotal bundles the three totals groups, TTransp the carrier,
 * retention, vehicle, volumes and trailers, TCobr the bill and its instalments, and TpagCollection
 * the payment list plus change. Lists are TNFeCollection members, so volumes nest their own seal
 * lists. Every struct defaults operator== memberwise, so comparing two TNFe compares all these
 * fields, nested lists included. Currency values use zc::Money, while quantities and weights use
 * double.
 */
#pragma once
// Totals and closing groups of the NF-e document model: total, transp, cobr, pag, infIntermed,
// infAdic, exporta, compra, cana and infRespTec. Same conventions and precision as NFeItem.h.

#include "fiscal/xml/FiscalCodes.h"
#include "fiscal/xml/NFeCollection.h"
#include "fiscal/xml/NFeConversoes.h"
#include "platform/types/Money.h"

#include <QDateTime>
#include <QString>

namespace zc::fiscal::xml {

// Copied from the order by the invoicing service; the writer writes them as they are (no sums).
struct TICMSTot {
    zc::Money vBC;
    zc::Money vICMS;
    zc::Money vICMSDeson;
    zc::Money vFCPUFDest;
    zc::Money vICMSUFDest;
    zc::Money vICMSUFRemet;
    zc::Money vFCP;
    zc::Money vBCST;
    zc::Money vST;
    zc::Money vFCPST;
    zc::Money vFCPSTRet;
    zc::Money vProd;
    zc::Money vFrete;
    zc::Money vSeg;
    zc::Money vDesc;
    zc::Money vII;
    zc::Money vIPI;
    zc::Money vIPIDevol;
    zc::Money vPIS;
    zc::Money vCOFINS;
    zc::Money vOutro;
    zc::Money vNF;
    zc::Money vTotTrib;
    zc::Money vICMSMono;
    zc::Money vICMSMonoReten;
    zc::Money vICMSMonoRet;
    // Quantities rather than currency, so they are double and not Money.
    double qBCMono = 0;
    double qBCMonoReten = 0;
    double qBCMonoRet = 0;
    bool operator==(const TICMSTot&) const = default;
};

struct TISSQNtot {
    zc::Money vServ;
    zc::Money vBC;
    zc::Money vISS;
    zc::Money vPIS;
    zc::Money vCOFINS;
    // A default QDateTime is null, which is what an absent dCompet looks like.
    QDateTime dCompet;
    zc::Money vDeducao;
    zc::Money vOutro;
    zc::Money vDescIncond;
    zc::Money vDescCond;
    zc::Money vISSRet;
    // Braces value-initialise the enumeration to its zero value, not to a chosen enumerator; the
    // same holds for every {} initialiser in these groups.
    TfscRegTribISSQN cRegTrib{};
    bool operator==(const TISSQNtot&) const = default;
};

struct TretTrib {
    zc::Money vRetPIS;
    zc::Money vRetCOFINS;
    zc::Money vRetCSLL;
    zc::Money vBCIRRF;
    zc::Money vIRRF;
    zc::Money vBCRetPrev;
    zc::Money vRetPrev;
    bool operator==(const TretTrib&) const = default;
};

// Defaulted equality compares ICMSTot, ISSQNtot and retTrib in turn, so a change in any single
// total makes two documents unequal.
struct TTotal {
    TICMSTot ICMSTot;
    TISSQNtot ISSQNtot;
    TretTrib retTrib;
    bool operator==(const TTotal&) const = default;
};

struct TTransporta {
    QString CNPJCPF;
    QString xNome;
    QString IE;
    QString xEnder;
    QString xMun;
    QString UF;
    bool operator==(const TTransporta&) const = default;
};

struct TretTransp {
    zc::Money vServ;
    zc::Money vBCRet;
    zc::Money pICMSRet;
    zc::Money vICMSRet;
    QString CFOP;
    int cMunFG = 0;
    bool operator==(const TretTransp&) const = default;
};

struct TveicTransp {
    QString placa;
    QString UF;
    QString RNTC;
    bool operator==(const TveicTransp&) const = default;
};

// Same fields as TveicTransp, but a separate type, so the single vehicle and the trailer list
// cannot be mixed up.
struct TreboqueCollectionItem {
    QString placa;
    QString UF;
    QString RNTC;
    bool operator==(const TreboqueCollectionItem&) const = default;
};
using TreboqueCollection = TNFeCollection<TreboqueCollectionItem>;

struct TLacresCollectionItem {
    QString nLacre;
    bool operator==(const TLacresCollectionItem&) const = default;
};
using TLacresCollection = TNFeCollection<TLacresCollectionItem>;

struct TVolCollectionItem {
    int qVol = 0;
    QString esp;
    QString marca;
    QString nVol;
    double pesoL = 0;  // kg, three decimals in the layout
    double pesoB = 0;
    // Each volume owns its seal list, so copying a volume copies its seals too.
    TLacresCollection Lacres;
    bool operator==(const TVolCollectionItem&) const = default;
};
using TVolCollection = TNFeCollection<TVolCollectionItem>;

struct TTransp {
    // Zero value until set; no default freight mode is chosen here.
    TfscModalidadeFrete modFrete{};
    TTransporta Transporta;
    TretTransp retTransp;
    TveicTransp veicTransp;
    TVolCollection Vol;
    TreboqueCollection Reboque;
    QString vagao;
    QString balsa;
    bool operator==(const TTransp&) const = default;
};

struct TFat {
    QString nFat;
    zc::Money vOrig;
    zc::Money vDesc;
    zc::Money vLiq;
    bool operator==(const TFat&) const = default;
};

struct TDupCollectionItem {
    QString nDup;
    QDateTime dVenc;
    zc::Money vDup;
    bool operator==(const TDupCollectionItem&) const = default;
};
using TDupCollection = TNFeCollection<TDupCollectionItem>;

struct TCobr {
    TFat Fat;
    TDupCollection Dup;
    bool operator==(const TCobr&) const = default;
};

struct TpagCollectionItem {
    // ipNenhum is the value that kIndicadorPagamento pairs with the empty code.
    TfscIndicadorPagamento indPag = ipNenhum;
    TfscFormaPagamento tPag{};
    QString xPag;
    zc::Money vPag;
    TtpIntegra tpIntegra{};
    QString CNPJ;
    // kBandeiraCartao pairs bcNenhum with the empty code, and kBandeiraCartaoDesc has no row for
    // it, so BandeiraCartaoToDescricao returns an empty text for a payment without a brand.
    TfscBandeiraCartao tBand = bcNenhum;  // no card brand
    QString cAut;
    QDateTime dPag;
    QString CNPJPag;
    QString UFPag;
    QString CNPJReceb;
    QString idTermPag;
    bool operator==(const TpagCollectionItem&) const = default;
};

// The payments (detPag) and the change given.
class TpagCollection : public TNFeCollection<TpagCollectionItem> {
public:
    // Defaulted equality of TpagCollection compares the inherited list first and then vTroco, so
    // equal payments with different change are unequal.
    zc::Money vTroco;
    bool operator==(const TpagCollection&) const = default;
};

struct TinfIntermed {
    QString CNPJ;
    QString idCadIntTran;
    bool operator==(const TinfIntermed&) const = default;
};

struct TobsContCollectionItem {
    QString xCampo;
    QString xTexto;
    bool operator==(const TobsContCollectionItem&) const = default;
};
using TobsContCollection = TNFeCollection<TobsContCollectionItem>;

// Same shape as TobsContCollectionItem, kept as its own type so the two observation lists stay
// distinct.
struct TobsFiscoCollectionItem {
    QString xCampo;
    QString xTexto;
    bool operator==(const TobsFiscoCollectionItem&) const = default;
};
using TobsFiscoCollection = TNFeCollection<TobsFiscoCollectionItem>;

struct TprocRefCollectionItem {
    QString nProc;
    // indProc and tpAto start at their zero values; kTpAto pairs taNenhum with the empty code.
    TfscIndicadorProcesso indProc{};
    TtpAto tpAto{};
    bool operator==(const TprocRefCollectionItem&) const = default;
};
using TprocRefCollection = TNFeCollection<TprocRefCollectionItem>;

struct TInfAdic {
    QString infAdFisco;
    QString infCpl;
    TobsContCollection obsCont;
    TobsFiscoCollection obsFisco;
    TprocRefCollection procRef;
    bool operator==(const TInfAdic&) const = default;
};

struct TExporta {
    QString UFembarq;
    QString xLocEmbarq;
    QString UFSaidaPais;
    QString xLocExporta;
    QString xLocDespacho;
    bool operator==(const TExporta&) const = default;
};

struct TCompra {
    QString xNEmp;
    QString xPed;
    QString xCont;
    bool operator==(const TCompra&) const = default;
};

struct TForDiaCollectionItem {
    int dia = 0;
    // Quantity of one day; dia is stored as a plain int with 0 as unset.
    double qtde = 0;  // ten decimals in the layout
    bool operator==(const TForDiaCollectionItem&) const = default;
};
using TForDiaCollection = TNFeCollection<TForDiaCollectionItem>;

struct TDeducCollectionItem {
    QString xDed;
    zc::Money vDed;
    bool operator==(const TDeducCollectionItem&) const = default;
};
using TDeducCollection = TNFeCollection<TDeducCollectionItem>;

struct TCana {
    QString safra;
    QString ref;
    TForDiaCollection fordia;
    // Monthly, previous and overall quantities, held as double like qtde.
    double qTotMes = 0;
    double qTotAnt = 0;
    double qTotGer = 0;
    TDeducCollection deduc;
    zc::Money vFor;
    zc::Money vTotDed;
    zc::Money vLiqFor;
    bool operator==(const TCana&) const = default;
};

struct TinfRespTec {
    QString CNPJ;
    QString xContato;
    QString email;
    QString fone;
    // 0 marks an unset CSRT identifier.
    int idCSRT = 0;
    QString hashCSRT;
    bool operator==(const TinfRespTec&) const = default;
};

}  // namespace zc::fiscal::xml
