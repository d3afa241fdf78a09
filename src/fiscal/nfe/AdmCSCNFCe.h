#pragma once
// Administration of the NFC-e security code (CSC) at the tax authority: consult the active codes, ask
// for a new one, or revoke one (admCscNFCe / retAdmCscNFCe). The program takes its CSC from its own
// settings; this call is part of the NF-e component's services.

#include "fiscal/nfe/NFeWebServices.h"

#include <QString>
#include <memory>
#include <vector>

namespace zc::fiscal::nfe {

using zc::fiscal::xml::TfscIndOperacao;

// The request message.
class TAdmCSCNFCe {
public:
    QString Versao;
    zc::fiscal::xml::TfscTipoAmbiente tpAmb = zc::fiscal::xml::taHomologacao;
    TfscIndOperacao indOP = zc::fiscal::xml::ioConsultaCSC;
    QString raizCNPJ;
    int idCsc = 0;
    QString codigoCsc;

    // One line, no declaration; the CSC group only when revoking.
    QString GerarXML() const;
    // Local date and time + "-ped-csc.xml".
    QString ObterNomeArquivo() const;
};

struct TRetdadosCscCollectionItem {
    int idCsc = 0;
    QString codigoCsc;
};

class TRetdadosCscCollection {
public:
    int Count() const { return int(m_itens.size()); }
    TRetdadosCscCollectionItem& New() { return m_itens.emplace_back(); }
    TRetdadosCscCollectionItem& Add() { return New(); }
    TRetdadosCscCollectionItem& GetItem(int i) { return m_itens.at(size_t(i)); }
    const TRetdadosCscCollectionItem& GetItem(int i) const { return m_itens.at(size_t(i)); }
    void SetItem(int i, const TRetdadosCscCollectionItem& v) { m_itens.at(size_t(i)) = v; }
    void Clear() { m_itens.clear(); }

private:
    std::vector<TRetdadosCscCollectionItem> m_itens;
};

// Reader of the answer.
class TRetAdmCSCNFCe {
public:
    QString versao;
    zc::fiscal::xml::TfscTipoAmbiente tpAmb = zc::fiscal::xml::taHomologacao;
    TfscIndOperacao indOP = zc::fiscal::xml::ioConsultaCSC;
    int cStat = 0;
    QString xMotivo;
    TRetdadosCscCollection dadosCsc;
    QString XmlRetorno;
    bool LerXml();
};

class TAdministrarCSCNFCe : public TNFeWebService {
public:
    explicit TAdministrarCSCNFCe(TRIRiNFe& owner);
    QString NomeClasse() const override { return QStringLiteral("TAdministrarCSCNFCe"); }
    void Clear() override;
    int CStatRetorno() const override { return FRetAdmCSCNFCe ? FRetAdmCSCNFCe->cStat : 0; }

    QString RaizCNPJ;
    TfscIndOperacao indOP = zc::fiscal::xml::ioConsultaCSC;
    int idCsc = 0;
    QString codigoCsc;
    const TRetAdmCSCNFCe& retAdmCSCNFCe() const { return *FRetAdmCSCNFCe; }

protected:
    void InitService() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString BuildLogMessage() override;
    QString BuildErrorMessage(const std::exception&) override;

private:
    std::unique_ptr<TRetAdmCSCNFCe> FRetAdmCSCNFCe;
};

}  // namespace zc::fiscal::nfe
