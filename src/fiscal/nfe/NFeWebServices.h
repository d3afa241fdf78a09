#pragma once
// The NF-e calls to the tax authority: the NF-e call base (address, namespace and action from the
// service table by model, state, contingency authoriser, environment and layout version; no SOAP
// header for layout 4.00; the reply payload cut out of the SOAP answer) and the services the system
// uses: service status, batch send (synchronous NFC-e, asynchronous NF-e), result by receipt with its
// retries, and protocol consult. TWebServices holds one object of each; the NF-e component owns it.

#include "fiscal/nfe/DFeWebService.h"
#include "fiscal/nfe/RetornosNFe.h"
#include "fiscal/xml/NFeConversoes.h"
#include "fiscal/xml/NFeLayOut.h"

#include <QDateTime>
#include <memory>

namespace zc::fiscal::nfe {

using zc::fiscal::xml::TLayOut;
using zc::fiscal::xml::TStatusRIRiNFe;
using zc::fiscal::xml::TfscModeloDF;
using zc::fiscal::xml::TfscVersaoDF;

class TNotasFiscais;
class TNFeConsultaCadastro;
class TAdministrarCSCNFCe;
class TDistribuicaoDFe;
class TNFeEnvioWebService;

class TNFeWebService : public TDFeWebService {
public:
    explicit TNFeWebService(TRIRiNFe& owner);
    void Clear() override;
    TStatusRIRiNFe Status() const { return FPStatus; }
    TLayOut Layout() const { return FPLayout; }
    // Status code of the last reply (0 when none was read); the component watches it for 656.
    virtual int CStatRetorno() const { return 0; }
    bool Executar() override;

protected:
    void InitService() override;
    void DefinirURL() override;
    void FinishService() override;
    QString GerarVersaoDadosSoap() override;
    // Model of an access key (digits 21-22), or the configured one.
    TfscModeloDF ModeloDaChave(const QString& chave) const;
    // Looks up the address for the model, state part, environment and version given, and sets URL
    // and VersaoServico (and Servico/SoapAction when the table has them).
    void DefinirURLPara(TfscModeloDF modelo, const QString& uf, zc::fiscal::xml::TfscTipoAmbiente ambiente,
                        double versao);
    // "SVC-AN", "SVC-RS" in contingency, else `uf`.
    QString ParteUF(const QString& uf) const;
    // Servico and SoapAction for layout 4.00 when the table gave none.
    void DefinirServicoV4(const QString& palavra, const QString& operacao);
    // Applies an authorisation protocol to a note: digest check, procNFe fields, processed XML and files.
    void AplicarProtocolo(class NotaFiscal& nota, const TProtDFeCollectionItem& p, bool gerarProcessada);
    // What a service sets when it is cleared: its status, layout and the suffixes of its files.
    void Identificar(TStatusRIRiNFe status, TLayOut layout, const QString& arqEnv, const QString& arqResp);
    // The protocol of a consult-form reply, as a receipt reply lists it.
    static TProtDFeCollectionItem ProtocoloDe(const TRetConsSitNFe& r);
    // The lines every service logs first after a reply ("label: value" each).
    static QString LinhaLog(const QString& rotulo, const QString& valor);
    static QString LogCabecalho(const QString& versao, zc::fiscal::xml::TfscTipoAmbiente amb, const QString& verAplic);
    static QString LogStatus(int cStat, const QString& xMotivo, int cUF);

    QString FOldHeaderElement;
    TStatusRIRiNFe FPStatus = zc::fiscal::xml::stIdle;
    TLayOut FPLayout = zc::fiscal::xml::LayNfeStatusServico;
    TConfiguracoesNFe& FPConfiguracoesNFe;
    bool FMudaStatus = true;
};

class TNFeStatusServico : public TNFeWebService {
public:
    using TNFeWebService::TNFeWebService;
    QString NomeClasse() const override { return QStringLiteral("TNFeStatusServico"); }
    void Clear() override;
    int CStatRetorno() const override { return cStat; }

    QString versao;
    zc::fiscal::xml::TfscTipoAmbiente tpAmb{};
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime dhRecbto;
    int TMed = 0;
    QDateTime dhRetorno;
    QString xObs;

protected:
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString BuildLogMessage() override;
    QString BuildErrorMessage(const std::exception&) override;
};

class TNFeRecepcao : public TNFeWebService {
public:
    TNFeRecepcao(TRIRiNFe& owner, TNotasFiscais& notas);
    QString NomeClasse() const override { return QStringLiteral("TNFeRecepcao"); }
    void Clear() override;
    int CStatRetorno() const override { return cStat; }

    QString Lote;
    QString Recibo() const { return FRecibo.trimmed(); }
    bool Sincrono = false;
    bool Zipado = false;
    QString versao;
    zc::fiscal::xml::TfscTipoAmbiente TpAmb{};
    QString verAplic;
    int cStat = 0;
    int cUF = 0;
    QString xMotivo;
    QDateTime dhRecbto;
    int TMed = 0;
    QString Protocolo;

protected:
    void InitService() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString BuildLogMessage() override;
    QString FileNamePrefix() override;

private:
    bool LeituraSincrona() const;
    TNotasFiscais& FNotasFiscais;
    QString FRecibo;
    TfscVersaoDF FVersaoDF = zc::fiscal::xml::ve400;
    int FcStatProt = 0;
};

// Receipt result: what the holder's send runs after an asynchronous batch (with retries), and the
// single stand-alone query of the same service.
class TNFeRetRecepcao : public TNFeWebService {
public:
    TNFeRetRecepcao(TRIRiNFe& owner, TNotasFiscais* notas);
    QString NomeClasse() const override { return FNotasFiscais ? QStringLiteral("TNFeRetRecepcao") : QStringLiteral("TNFeRecibo"); }
    void Clear() override;
    int CStatRetorno() const override { return cStat; }
    // With notes: waits, queries while the batch is in processing (105), then applies the protocols.
    // Without (the stand-alone query): one query, true for 104.
    bool Executar() override;

    QString Recibo;
    QString Protocolo;
    QString ChaveNFe;
    QString versao;
    zc::fiscal::xml::TfscTipoAmbiente TpAmb{};
    QString verAplic;
    int cStat = 0;
    int cUF = 0;
    QString xMotivo;
    int cMsg = 0;
    QString xMsg;
    const TRetConsReciDFe& NFeRetorno() const { return *FNFeRetorno; }
    // Number of queries the last Executar made.
    int Consultas = 0;

protected:
    void InitService() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    void FinishService() override;
    QString BuildLogMessage() override;
    QString FileNamePrefix() override;

private:
    bool AplicarProtocolos();
    TNotasFiscais* FNotasFiscais;
    TfscVersaoDF FVersaoDF = zc::fiscal::xml::ve400;
    std::unique_ptr<TRetConsReciDFe> FNFeRetorno;
};

class TNFeConsulta : public TNFeWebService {
public:
    TNFeConsulta(TRIRiNFe& owner, TNotasFiscais& notas);
    QString NomeClasse() const override { return QStringLiteral("TNFeConsulta"); }
    void Clear() override;
    int CStatRetorno() const override { return cStat; }

    // Digits of a valid access key; an invalid one raises "Chave "…" inválida.".
    void setNFeChave(const QString& chave);
    const QString& NFeChave() const { return FNFeChave; }
    bool ExtrairEventos = false;

    QString Protocolo;
    QDateTime DhRecbto;
    QString XMotivo;
    QString versao;
    zc::fiscal::xml::TfscTipoAmbiente TpAmb{};
    QString verAplic;
    int cStat = 0;
    int cUF = 0;
    QString RetNFeDFe;
    TProcDFe protNFe;
    TRetCancNFe retCancNFe;
    std::vector<TRetEventoNFe> procEventoNFe;

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    QString GerarUFSoap() override;
    bool TratarResposta() override;
    QString BuildLogMessage() override;
    QString FileNamePrefix() override;

private:
    // Saves each processed event of the text under its event code, key and sequence.
    void GravarEventosConsulta(QString parte, const QString& pasta);
    TNotasFiscais& FNotasFiscais;
    QString FNFeChave;
    zc::fiscal::xml::TfscTipoAmbiente FAmbiente{};
};

class TWebServices {
public:
    TWebServices(TRIRiNFe& owner, TNotasFiscais& notas);
    ~TWebServices();
    TRIRiNFe& RIRiNFe() { return FOwner; }
    TNFeStatusServico& StatusServico() { return *FStatusServico; }
    TNFeRecepcao& Enviar() { return *FEnviar; }
    TNFeRetRecepcao& Retorno() { return *FRetorno; }
    TNFeRetRecepcao& Recibo() { return *FRecibo; }
    TNFeConsulta& Consulta() { return *FConsulta; }
    TNFeConsultaCadastro& ConsultaCadastro() { return *FConsultaCadastro; }
    TAdministrarCSCNFCe& AdministrarCSCNFCe() { return *FAdministrarCSCNFCe; }
    TDistribuicaoDFe& DistribuicaoDFe() { return *FDistribuicaoDFe; }
    TNFeEnvioWebService& EnvioWebService() { return *FEnvioWebService; }

    // Sends the loaded notes as one batch; in asynchronous mode then fetches the result by receipt.
    // Raises the component's exception with the authority's text when the batch is not authorised.
    bool Envia(const QString& ALote, bool ASincrono = false, bool AZipado = false);
    bool Envia(qint64 ALote, bool ASincrono = false, bool AZipado = false)
    {
        return Envia(QString::number(ALote), ASincrono, AZipado);
    }

private:
    TRIRiNFe& FOwner;
    std::unique_ptr<TNFeStatusServico> FStatusServico;
    std::unique_ptr<TNFeRecepcao> FEnviar;
    std::unique_ptr<TNFeRetRecepcao> FRetorno;
    std::unique_ptr<TNFeRetRecepcao> FRecibo;
    std::unique_ptr<TNFeConsulta> FConsulta;
    std::unique_ptr<TNFeConsultaCadastro> FConsultaCadastro;
    std::unique_ptr<TAdministrarCSCNFCe> FAdministrarCSCNFCe;
    std::unique_ptr<TDistribuicaoDFe> FDistribuicaoDFe;
    std::unique_ptr<TNFeEnvioWebService> FEnvioWebService;
};

}  // namespace zc::fiscal::nfe
