#pragma once
// What the parameters screens need from other areas: the supplier picker of the parties area, the
// certificate functions of the NF-e component, the service status of invoicing and the FTP client of
// the web area. Small interfaces here; the areas that own them plug in the real ones.

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace zc::shell {

struct PickedParty {
    QString codigo;
    QString nome;
};

// The supplier register in pick mode.
class SupplierPicker {
public:
    virtual ~SupplierPicker() = default;
    virtual std::optional<PickedParty> escolherFornecedor() = 0;
};

struct CertificateInfo {
    QString numeroSerie;
    QDate validade;
    QString subjectName;
    QString razaoSocial;
    QString cnpj;
    QString emissor;
    QString certificadora;
};

// Loading a signing certificate: a PKCS#12 file with its password. A Windows-style certificate store
// has no counterpart here; listaStore() stays empty unless a token provider fills it.
class CertificateService {
public:
    virtual ~CertificateService() = default;
    // Throws std::runtime_error with a message for the user when it cannot be loaded.
    virtual CertificateInfo carregar(const QString& arquivoOuSerie, const QString& senha) = 0;
    virtual QList<CertificateInfo> listaStore() { return {}; }
};

// A PKCS#12 reader over OpenSSL.
class Pkcs12CertificateService : public CertificateService {
public:
    CertificateInfo carregar(const QString& arquivo, const QString& senha) override;
};

// The tax authority's status service for a document kind ("NE", "NC").
class NfeStatusService {
public:
    virtual ~NfeStatusService() = default;
    // True when the service answers as active; the reply text for the user goes to *reply.
    virtual bool StatusServicoNFe(const QString& tipo, QString* reply) = 0;
};

// The FTP client for one purpose ("Timbres" for the e-mail letterheads).
class FtpClient {
public:
    virtual ~FtpClient() = default;
    virtual bool Conectar(const QString& purpose) = 0;
    virtual bool Excluir(const QString& remoteName) = 0;
    // Throws std::runtime_error when the upload fails.
    virtual void upload(const QString& localPath, const QString& remoteName) = 0;
    virtual void Desconectar() = 0;
};

// What stands in until an area provides its service: each says that it is not available.
class UnavailableNfeStatus : public NfeStatusService {
public:
    bool StatusServicoNFe(const QString&, QString* reply) override {
        if (reply) *reply = QStringLiteral("Serviço indisponível.\rVerifique a conexão com a internet.");
        return false;
    }
};

struct ParameterHooks {
    std::shared_ptr<SupplierPicker> fornecedores;       // null: the imprint "E" button is disabled
    std::shared_ptr<CertificateService> certificados = std::make_shared<Pkcs12CertificateService>();
    std::shared_ptr<NfeStatusService> statusNFe = std::make_shared<UnavailableNfeStatus>();
    std::shared_ptr<FtpClient> ftp;                     // null: the letterhead upload is disabled
};

}  // namespace zc::shell
