#pragma once
// The taxpayer-register query of a state tax authority (consCad / retConsCad): who is registered under
// a CNPJ, CPF or state registration, with status, activity and address of each registration. Also the
// generic send of a ready message to a given address and action. The program's own screens do not
// drive them; they complete the NF-e component's services.

#include "fiscal/nfe/NFeWebServices.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

namespace zc::fiscal::nfe {

struct TInfCadCollectionItem {
    QString IE;
    QString CNPJ;
    QString CPF;
    QString UF;
    int cSit = 0;
    int indCredNFe = 0;
    int indCredCTe = 0;
    QString xNome;
    QString xFant;
    QString xRegApur;
    int CNAE = 0;
    QDate dIniAtiv;
    QDate dUltSit;
    QDate dBaixa;
    QString IEUnica;
    QString IEAtual;
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    int CEP = 0;
};

class TInfCadCollection {
public:
    int Count() const { return int(m_itens.size()); }
    TInfCadCollectionItem& New() { return m_itens.emplace_back(); }
    TInfCadCollectionItem& GetItem(int i) { return m_itens.at(size_t(i)); }
    const TInfCadCollectionItem& GetItem(int i) const { return m_itens.at(size_t(i)); }
    void SetItem(int i, const TInfCadCollectionItem& v) { m_itens.at(size_t(i)) = v; }
    void Clear() { m_itens.clear(); }

private:
    std::vector<TInfCadCollectionItem> m_itens;
};

// Reader of the register query's answer.
class TRetConsCad {
public:
    QString versao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QString UF;
    QString IE;
    QString CNPJ;  // left-padded with zeros to 14 digits
    QString CPF;   // left-padded with zeros to 11 digits
    QDateTime dhCons;
    int cUF = 0;
    TInfCadCollection InfCad;
    QString XmlRetorno;

    // False for an empty or unreadable text (what was read before the failure stays).
    bool LerXML();
};

// The register query's request message: one identifier, IE before CNPJ before CPF.
class TConsCad {
public:
    QString UF;
    QString IE;
    QString CNPJ;
    QString CPF;
    QString Versao;
    QString GerarXML() const;
};

class TNFeConsultaCadastro : public TNFeWebService {
public:
    explicit TNFeConsultaCadastro(TRIRiNFe& owner);
    QString NomeClasse() const override { return QStringLiteral("TNFeConsultaCadastro"); }
    void Clear() override;
    int CStatRetorno() const override { return cStat; }

    QString UF;
    const QString& IE() const { return FIE; }
    const QString& CNPJ() const { return FCNPJ; }
    const QString& CPF() const { return FCPF; }
    // Each identifier written non-empty empties the other two: the last one written is the query.
    void setIE(const QString& v);
    void setCNPJ(const QString& v);
    void setCPF(const QString& v);

    QString versao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QDateTime DhCons;
    int cUF = 0;
    const TRetConsCad& RetConsCad() const { return *FRetConsCad; }

protected:
    void InitService() override;
    void FinishService() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    QString GerarUFSoap() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString BuildLogMessage() override;
    QString BuildErrorMessage(const std::exception&) override;

private:
    bool ConsultaMT() const;
    QString FIE, FCNPJ, FCPF;
    QString FOldBodyElement;
    std::unique_ptr<TRetConsCad> FRetConsCad;
};

// Sends XMLEnvio as it is to URLEnvio with the action SoapActionEnvio; RetWS is the content of the
// answer's SOAP body.
class TNFeEnvioWebService : public TNFeWebService {
public:
    explicit TNFeEnvioWebService(TRIRiNFe& owner);
    QString NomeClasse() const override { return QStringLiteral("TNFeEnvioWebService"); }
    void Clear() override;

    QString XMLEnvio;
    QString URLEnvio;
    QString SoapActionEnvio;
    const QString& Versao() const { return FVersao; }

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    QString GerarVersaoDadosSoap() override;
    bool TratarResposta() override;
    QString BuildErrorMessage(const std::exception&) override;

private:
    QString FVersao;
};

}  // namespace zc::fiscal::nfe
