#pragma once
// The NF-e event batch (envEvento): the event records (correction letter, cancellation and the other
// statements about an authorised NF-e) and the XML the batch sends, each evento declaring the NF-e
// namespace itself so it can be cut out and signed alone. Problems in the data are alerts of the
// writer, never exceptions. The authority's answer for each event is a TRetInfEvento.

#include "fiscal/xml/EventTypes.h"
#include "fiscal/xml/FiscalCodes.h"
#include "fiscal/xml/NFeConversoes.h"
#include "fiscal/xml/RIRiXmlWriter.h"
#include "fiscal/xml/Signature.h"
#include "fiscal/xml/StateTimeZone.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace zc::fiscal::nfe {

using zc::fiscal::xml::TfscTipoAmbiente;
using zc::fiscal::xml::TfscTpEvento;

// The condition of use of the correction letter, stored when an empty one is given.
extern const char* const kCondicaoUsoCCe;

struct TitemPedido {
    int numItem = 0;
    double qtdeItem = 0;
};

struct TDetEvento {
    QString versao;
    QString descEvento;
    QString xCorrecao;
    QString nProt;
    QString xJust;
    int cOrgaoAutor = 0;
    zc::fiscal::xml::TfscTipoAutor tpAutor = zc::fiscal::xml::taEmpresaEmitente;
    QString verAplic;
    QString chNFeRef;
    std::vector<TitemPedido> itemPedido;
    QString idPedidoCancelado;
    QDateTime dhEntrega;
    QString nDoc;
    QString xNome;
    double latGPS = 0;
    double longGPS = 0;
    QString hashComprovante;
    QDateTime dhHashComprovante;
    QString nProtEvento;

    const QString& xCondUso() const { return m_xCondUso; }
    // An empty value stores the correction letter's condition of use.
    void setxCondUso(const QString& v) { m_xCondUso = v.isEmpty() ? QString::fromUtf8(kCondicaoUsoCCe) : v; }
    bool xCondUsoAtribuido() const { return !m_xCondUso.isNull(); }

private:
    QString m_xCondUso;
};

struct TInfEvento {
    QString id;
    TfscTipoAmbiente tpAmb = zc::fiscal::xml::taHomologacao;
    QString CNPJ;
    QString chNFe;
    QDateTime dhEvento;
    TfscTpEvento tpEvento = zc::fiscal::xml::teNaoMapeado;
    int nSeqEvento = 1;
    QString versaoEvento;
    TDetEvento detEvento;

    // The explicit code, else the key's first two digits (0 when they are not digits).
    int cOrgao() const;
    void setcOrgao(int v) { m_cOrgao = v; }
    QString DescEvento() const;
    QString TipoEvento() const;
    static QString DescricaoTipoEvento(TfscTpEvento tipo);

private:
    int m_cOrgao = 0;
};

// The authority's answer for one event.
struct TRetInfEvento {
    QString Id;
    TfscTipoAmbiente tpAmb = zc::fiscal::xml::taHomologacao;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    QString chNFe;
    TfscTpEvento tpEvento = zc::fiscal::xml::teNaoMapeado;
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest;
    QString emailDest;
    int cOrgaoAutor = 0;
    QDateTime dhRegEvento;
    QString nProt;
    QStringList chNFePend;
    QString XML;
    QString NomeArquivo;
};

struct TInfEventoCollectionItem {
    TInfEvento InfEvento;
    zc::fiscal::xml::TSignature signature;
    TRetInfEvento RetInfEvento;
    QString XML;
};

class TEventoNFe : public zc::fiscal::xml::TRIRiXmlWriter {
public:
    qint64 idLote = 0;
    std::vector<TInfEventoCollectionItem> Evento;
    QString Versao = QStringLiteral("1.00");
    QString XmlEnvio;
    zc::fiscal::xml::TTimeZoneConf TimeZoneConf;

    bool GerarXml() override;
    // File name of a batch of this event type; raises for the types without one.
    QString ObterNomeArquivo(TfscTpEvento tpEvento) const;
    // Appends the event of a text (retEnvEvento, procEventoNFe, envEvento or a bare evento).
    bool LerXMLFromString(const QString& AXML);
    bool LerXML(const QString& CaminhoArquivo);
};

}  // namespace zc::fiscal::nfe
