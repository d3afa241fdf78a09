#pragma once
// The in-memory NF-e / NFC-e of layout 4.00: a tree of plain value groups that follow the tax
// authority's layout. The invoicing service fills one per invoice, the writer turns it into XML, the
// reader fills it from files and the DANFE reads it. Every group and list exists from construction on;
// a group the document does not need keeps its zero values. Copying a TNFe copies the whole document
// (signature and protocol included, their generators excepted).

#include "fiscal/xml/NFeClosing.h"
#include "fiscal/xml/NFeHeader.h"
#include "fiscal/xml/NFeItem.h"
#include "fiscal/xml/ProcNFe.h"
#include "fiscal/xml/Signature.h"

#include <QString>

namespace zc::fiscal::xml {

struct TInfNFe {
    QString ID;        // "NFe" followed by the 44-digit access key
    double Versao = 0; // layout version (4.00); the notes container sets the configured one
    bool operator==(const TInfNFe&) const = default;
};

// NFC-e only.
struct TinfNFeSupl {
    QString qrCode;
    QString urlChave;
    bool operator==(const TinfNFeSupl&) const = default;
};

class TNFe {
public:
    TInfNFe infNFe;
    TIde Ide;
    TEmit Emit;
    TAvulsa Avulsa;
    TDest Dest;
    TRetirada Retirada;
    TEntrega Entrega;
    TautXMLCollection autXML;
    TDetCollection Det;
    TTotal Total;
    TTransp Transp;
    TCobr Cobr;
    TpagCollection pag;
    TinfIntermed infIntermed;
    TInfAdic InfAdic;
    TExporta exporta;
    TCompra compra;
    TCana cana;
    TinfNFeSupl infNFeSupl;
    TSignature signature;
    TProcNFe procNFe;
    TinfRespTec infRespTec;

    void Assign(const TNFe& Source) { *this = Source; }
    // Back to a new, empty document with its defaults.
    void Clear() { *this = TNFe(); }
    // Fills this document from an NF-e XML text (a bare NFe or an nfeProc) with the NF-e reader; the
    // reader's errors (a missing Id or version, a malformed date) reach the caller.
    void SetXMLString(const QString& AValue);

    bool operator==(const TNFe&) const = default;
};

}  // namespace zc::fiscal::xml
