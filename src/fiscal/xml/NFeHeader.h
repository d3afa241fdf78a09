#pragma once
// Header and party groups of the NF-e / NFC-e document model (layout 4.00): ide with its referenced
// documents, emit, avulsa, dest, retirada, entrega and autXML. Plain value classes: members carry the
// layout's tag names (modelo holds the tag mod; CNPJCPF holds either number, the writer picks the tag
// by its digits). Every member starts zero, empty, null or the first member of its enumeration unless
// a default is given here. A null QDateTime means "no date".

#include "fiscal/xml/FiscalCodes.h"
#include "fiscal/xml/NFeCollection.h"
#include "fiscal/xml/NFeConversoes.h"
#include "platform/types/Money.h"

#include <QDateTime>
#include <QString>

namespace zc::fiscal::xml {

// A paper note (models 1 and 2).
struct TRefNF {
    int cUF = 0;
    QString AAMM;  // YYMM
    QString CNPJ;
    int modelo = 0;
    int serie = 0;
    int nNF = 0;
    bool operator==(const TRefNF&) const = default;
};

// A rural producer's note.
struct TRefNFP {
    int cUF = 0;
    QString AAMM;
    QString CNPJCPF;
    QString IE;
    QString modelo;
    int serie = 0;
    int nNF = 0;
    bool operator==(const TRefNFP&) const = default;
};

// A fiscal printer coupon.
struct TRefECF {
    TfscECFModRef modelo{};
    QString nECF;
    QString nCOO;
    bool operator==(const TRefECF&) const = default;
};

// One referenced document; the writer writes every kind that is filled.
struct TNFrefCollectionItem {
    QString refNFe;
    QString refNFeSig;
    QString refCTe;
    TRefNF RefNF;
    TRefNFP RefNFP;
    TRefECF RefECF;
    bool operator==(const TNFrefCollectionItem&) const = default;
};
using TNFrefCollection = TNFeCollection<TNFrefCollectionItem>;

struct TIde {
    int cUF = 0;
    int cNF = 0;
    QString natOp;
    TfscIndicadorPagamento indPag{};
    int modelo = 0;  // 55 NF-e, 65 NFC-e
    int serie = 0;
    int nNF = 0;
    QDateTime dEmi;
    QDateTime dSaiEnt;
    QDateTime hSaiEnt;
    TfscTipoNFe tpNF{};
    TfscDestinoOperacao idDest{};
    int cMunFG = 0;
    TNFrefCollection NFref;
    TfscTipoImpressao tpImp{};
    TfscTipoEmissao tpEmis{};
    int cDV = 0;
    TfscTipoAmbiente tpAmb{};
    TfscFinalidadeNFe finNFe{};
    TfscConsumidorFinal indFinal{};
    TfscPresencaComprador indPres{};
    TindIntermed indIntermed{};
    TfscProcessoEmissao procEmi{};
    QString verProc;
    QDateTime dhCont;
    QString xJust;
    bool operator==(const TIde&) const = default;
};

// Address of the issuer; the recipient's has the same members.
struct TenderEmit {
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString UF;
    int CEP = 0;
    int cPais = 1058;
    QString xPais = QStringLiteral("BRASIL");
    QString fone;
    bool operator==(const TenderEmit&) const = default;
};

struct TenderDest {
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString UF;
    int CEP = 0;
    int cPais = 1058;
    QString xPais = QStringLiteral("BRASIL");
    QString fone;
    bool operator==(const TenderDest&) const = default;
};

struct TEmit {
    QString CNPJCPF;
    QString xNome;
    QString xFant;
    TenderEmit EnderEmit;
    QString IE;
    QString IEST;
    QString IM;
    QString CNAE;
    TfscCRT CRT = crtRegimeNormal;
    bool operator==(const TEmit&) const = default;
};

// Issue by a tax office.
struct TAvulsa {
    QString CNPJ;
    QString xOrgao;
    QString matr;
    QString xAgente;
    QString fone;
    QString UF;
    QString nDAR;
    QDateTime dEmi;
    zc::Money vDAR;
    QString repEmi;
    QDateTime dPag;
    bool operator==(const TAvulsa&) const = default;
};

struct TDest {
    QString CNPJCPF;
    QString idEstrangeiro;
    QString xNome;
    TenderDest EnderDest;
    TfscindIEDest indIEDest{};
    QString IE;
    QString ISUF;
    QString IM;
    QString Email;
    bool operator==(const TDest&) const = default;
};

// Pick-up and delivery places: unlike the party addresses, cPais starts at 0.
struct TRetirada {
    QString CNPJCPF;
    QString xNome;
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString UF;
    int CEP = 0;
    int cPais = 0;
    QString xPais;
    QString fone;
    QString Email;
    QString IE;
    bool operator==(const TRetirada&) const = default;
};

struct TEntrega {
    QString CNPJCPF;
    QString xNome;
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString UF;
    int CEP = 0;
    int cPais = 0;
    QString xPais;
    QString fone;
    QString Email;
    QString IE;
    bool operator==(const TEntrega&) const = default;
};

// A party authorised to download the XML.
struct TautXMLCollectionItem {
    QString CNPJCPF;
    bool operator==(const TautXMLCollectionItem&) const = default;
};
using TautXMLCollection = TNFeCollection<TautXMLCollectionItem>;

}  // namespace zc::fiscal::xml
