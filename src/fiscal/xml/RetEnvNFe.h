#pragma once
// TretEnvNFe reads the tax authority's reply to an NF-e batch sent for authorisation (retEnviNFe): the
// batch status and, for a batch accepted for later processing, the receipt to consult. The
// authorisation service puts the reply text into Leitor.Arquivo and calls LerXml.

#include "fiscal/xml/FiscalCodes.h"
#include "fiscal/xml/Leitor.h"

#include <QDateTime>
#include <QString>

namespace zc::fiscal::xml {

struct TInfREC {
    QString nRec;        // receipt number
    QDateTime dhRecbto;  // null when the reply carries none
    int tMed = 0;        // average processing time announced, in seconds
};

class TretEnvNFe {
public:
    TLeitor Leitor;
    QString versao;
    TfscTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    TInfREC infRec;

    // True when a retEnviNFe group was found and read. Never raises: a reply without the group (a SOAP
    // fault, an empty text) or one that fails while being read gives false, keeping what was read.
    bool LerXml();
};

}  // namespace zc::fiscal::xml
