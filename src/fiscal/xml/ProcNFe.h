#pragma once
// TProcNFe holds the authorisation protocol of one NF-e and builds the processed NF-e (nfeProc) that
// joins the signed note and its protNFe. The protocol comes from the properties, from a receipt-consult
// reply or from a situation-consult reply; every problem is an alert in the record's generator, and
// then nothing is written.

#include "fiscal/xml/FiscalCodes.h"
#include "fiscal/xml/StateTimeZone.h"

#include <QDateTime>
#include <QString>
#include <memory>

namespace zc::fiscal::xml {

class TGerador;

// Namespace of the national NF-e layout.
inline constexpr const char* kNFeNamespace = "http://www.portalfiscal.inf.br/nfe";

class TProcNFe {
public:
    TProcNFe();
    ~TProcNFe();
    // Copies every value; the generator is never shared or copied.
    TProcNFe(const TProcNFe& other);
    TProcNFe& operator=(const TProcNFe& other);
    TProcNFe(TProcNFe&& other) noexcept;
    TProcNFe& operator=(TProcNFe&& other) noexcept;

    QString PathNFe;             // file of the NF-e, read when the XML texts are not given
    QString PathRetConsReciNFe;  // receipt-consult reply (protNFe list)
    QString PathRetConsSitNFe;   // situation-consult reply
    TfscTipoAmbiente tpAmb{};
    QString verAplic;
    QString chNFe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    QString Versao;              // layout version written in protNFe and nfeProc ("4.00")
    int cMsg = 0;
    QString xMsg;
    QString XML_NFe;             // the signed NF-e
    QString XML_prot;            // the protNFe element
    // How the UTC offset of dhRecbto is found; the web-service layer copies its own setting here.
    TTimeZoneConf TimeZoneConf;

    TGerador& Gerador();
    void Assign(const TProcNFe& Source) { *this = Source; }

    // Builds nfeProc into Gerador().ArquivoFormatoXML(). True only when it was written; otherwise the
    // text is empty and the alerts say why. Unreadable files raise ERIRiException.
    bool GerarXML();

    bool operator==(const TProcNFe& other) const;

private:
    void gatherTexts();
    QString protocolFromProperties() const;
    void protocolFromReceipt(const QString& path);
    void protocolFromSituation(const QString& path);

    std::unique_ptr<TGerador> m_gerador;
};

}  // namespace zc::fiscal::xml
