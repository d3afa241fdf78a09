#pragma once
// Readers of the tax authority's replies to the NF-e web services: service status (retConsStatServ),
// batch receipt result (retConsReciNFe, one protocol per note), situation consult (retConsSitNFe,
// with the note's protocol, an old-style cancellation and the processed events of the key) and the
// processed events themselves. Replies come from outside: they are parsed without entities, DTD or
// network, and a reply that does not parse makes LerXml answer false, never a half-read success.

#include "fiscal/nfe/EventoNFe.h"
#include "fiscal/xml/EventTypes.h"
#include "fiscal/xml/FiscalCodes.h"
#include "fiscal/xml/Leitor.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace zc::fiscal::nfe {

using zc::fiscal::xml::TfscTipoAmbiente;
using zc::fiscal::xml::TfscTpEvento;

class TRetConsStatServ {
public:
    explicit TRetConsStatServ(const QString& tagGrupoMsg = {}) : FtagGrupoMsg(tagGrupoMsg) {}
    QString versao;
    TfscTipoAmbiente tpAmb = zc::fiscal::xml::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto;
    int tMed = 0;
    QDateTime dhRetorno;
    QString xObs;
    QString XmlRetorno;
    bool LerXml();

private:
    QString FtagGrupoMsg;
};

struct TProtDFeCollectionItem {
    QString Id;
    TfscTipoAmbiente tpAmb = zc::fiscal::xml::taHomologacao;
    QString verAplic;
    QString chDFe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    QString XMLprotDFe;
    int cMSg = 0;
    QString xMsg;
};

class TRetConsReciDFe {
public:
    explicit TRetConsReciDFe(const QString& tagGrupoMsg) : FtagGrupoMsg(tagGrupoMsg) {}
    zc::fiscal::xml::TLeitor Leitor;
    QString versao;
    TfscTipoAmbiente tpAmb = zc::fiscal::xml::taHomologacao;
    QString verAplic;
    QString nRec;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    int cMsg = 0;
    QString xMsg;
    std::vector<TProtDFeCollectionItem> ProtDFe;
    bool LerXML();

private:
    QString FtagGrupoMsg;
};

// Reader of retEnvEvento, procEventoNFe, envEvento and a bare evento.
class TRetEventoNFe {
public:
    qint64 idLote = 0;
    QString versao;
    TfscTipoAmbiente tpAmb = zc::fiscal::xml::taHomologacao;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    TInfEvento InfEvento;
    zc::fiscal::xml::TSignature signature;
    std::vector<TRetInfEvento> retEvento;
    QString XML;
    QString XmlRetorno;
    bool LerXml();
};

struct TRetCancNFe {
    QString versao;
    TfscTipoAmbiente tpAmb = zc::fiscal::xml::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QString chNFE;
    QDateTime dhRecbto;
    QString nProt;
};

// The authorisation protocol of a consult reply.
struct TProcDFe {
    TfscTipoAmbiente tpAmb = zc::fiscal::xml::taHomologacao;
    QString verAplic;
    QString chDFe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    int cMsg = 0;
    QString xMotivo;
    QString xMsg;
};

class TRetConsSitNFe {
public:
    QString versao;
    TfscTipoAmbiente tpAmb = zc::fiscal::xml::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto;
    QString chNfe;
    QString nRec;
    TProcDFe protNFe;
    TRetCancNFe retCancNFe;
    QString XMLprotNFe;
    std::vector<TRetEventoNFe> procEventoNFe;
    QString XmlRetorno;
    bool LerXml();
};

}  // namespace zc::fiscal::nfe
