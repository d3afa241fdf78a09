#pragma once
// Voiding of a range of NF-e / NFC-e numbers of one series ("inutilização"): the request document
// inutNFe and its reader, the reader of the authority's answer, and the service that signs and sends
// the request and keeps the processed voiding document (request + answer) as a file.

#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/xml/Signature.h"

#include <QDateTime>

namespace zc::fiscal::nfe {

class TRetInutNFe {
public:
    QString versao;
    QString Id;
    zc::fiscal::xml::TfscTipoAmbiente tpAmb = zc::fiscal::xml::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QString xJust;
    int cUF = 0;
    int ano = 0;
    QString CNPJ;
    int Modelo = 0;
    int Serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    QDateTime dhRecbto;
    QString nProt;
    QString XmlRetorno;
    // Reads a bare retInutNFe or a processed document that holds one.
    bool LerXml();
};

class TinutNFe {
public:
    zc::fiscal::xml::TfscTipoAmbiente tpAmb = zc::fiscal::xml::taHomologacao;
    int cUF = 0;
    int ano = 0;
    QString CNPJ;
    int modelo = 55;
    int serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    QString xJust;
    QString ID;
    QString Versao = QStringLiteral("4.00");
    TRetInutNFe RetInutNFe;
    zc::fiscal::xml::TSignature signature;
    QString XML;

    // The request text; computes ID first and then keeps `ano` in two digits.
    QString GerarXML();
    QString ObterNomeArquivo() const;
    bool LerXML(const QString& caminho);
    bool LerXMLFromString(const QString& xml);
};

class TNFeInutilizacao : public TNFeWebService {
public:
    explicit TNFeInutilizacao(TRIRiNFe& owner);
    QString NomeClasse() const override { return QStringLiteral("TNFeInutilizacao"); }
    void Clear() override;
    int CStatRetorno() const override { return cStat; }

    QString ID;
    QString Protocolo;
    int Modelo = 55;
    int Serie = 0;
    QString CNPJ;
    int Ano = 0;
    int NumeroInicial = 0;
    int NumeroFinal = 0;
    QString NomeArquivo;
    const QString& Justificativa() const { return FJustificativa; }
    // Trimmed; empty or under 15 characters raises.
    void setJustificativa(const QString& v);

    QString versao;
    zc::fiscal::xml::TfscTipoAmbiente TpAmb{};
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto;
    QString XML_ProcInutNFe;

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString BuildLogMessage() override;
    QString FileNamePrefix() override;

private:
    QString PastaInutilizacao() const;
    QString FJustificativa;
};

// Voids a range: checks the CNPJ, fills the service and runs it; raises the component's exception
// with the authority's text unless the range was voided (102).
bool Inutilizar(TRIRiNFe& nfe, TNFeInutilizacao& servico, const QString& cnpj, const QString& justificativa, int ano,
                int modelo, int serie, int numeroInicial, int numeroFinal);

}  // namespace zc::fiscal::nfe
