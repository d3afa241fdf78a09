#pragma once
// Settings of the NF-e component: document model and layout, environment and state, the A1
// certificate (PKCS#12 file and its password), document folders and the writer's options. The
// invoicing service sets them before issuing; the notes container and the security layer read them.

#include "fiscal/xml/FiscalCodes.h"
#include "fiscal/xml/Gerador.h"
#include "fiscal/xml/NFeConversoes.h"
#include "fiscal/xml/NFeLayOut.h"
#include "fiscal/xml/StateTimeZone.h"

#include <QDateTime>
#include <QString>
#include <memory>

namespace zc::crypto {
class SecretBox;
}

namespace zc::fiscal::nfe {

using namespace zc::fiscal::xml;

struct TGeralConfNFe {
    TfscModeloDF ModeloDF = moNFe;
    TfscVersaoDF VersaoDF = ve400;
    TfscTipoEmissao FormaEmissao = teNormal;
    bool ExibirErroSchema = true;
    QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    bool IdentarXML = false;
    TfscVersaoQrCode VersaoQRCode = veqr200;
    bool CamposFatObrigatorios = true;
    QString IdCSC;
    QString CSC;
    // Web-service calls save their request and reply messages (the system keeps it off).
    bool Salvar = false;
    // A protocol's digest must equal the signed note's.
    bool ValidarDigest = true;
    // A consult that finds the note cancelled updates the note's protocol and XML only when set.
    bool AtualizarXMLCancelado = false;

    int ModeloDFCodigo() const { return ModeloDF == moNFCe ? 65 : 55; }
    double VersaoDFNumero() const;
    // "NFe" or "NFCe", as folders and messages name the model.
    QString NomeModelo() const { return ModeloDF == moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe"); }
};

struct TWebServicesConf {
    TfscTipoAmbiente Ambiente = taHomologacao;
    QString QuebradeLinha = QStringLiteral("|");
    TTimeZoneConf TimeZoneConf;
    // Log lines meant for the user that no log handler took are shown.
    bool Visualizar = false;
    // Receipt query: pause before the first query, number of retries and pause between them (ms);
    // the retries read 5 for a value not above 0 and the pause is never under 1000 ms.
    int AguardarConsultaRet = 0;
    int Tentativas = 5;
    int IntervaloTentativas = 1000;
    // A status reply's average time sets AguardarConsultaRet.
    bool AjustaAguardaConsultaRet = false;
    // The calls also save the SOAP envelopes.
    bool Salvar = false;
    // Transport time-out in milliseconds.
    int TimeOut = 5000;
    // Name of the built-in service-address table and base name of the file that replaces it.
    QString ResourceName = QStringLiteral("RIRiNFeServicos");
    // Extra CA bundle trusted for the tax authority's servers; empty: the system store only.
    QString ArquivoCA;
    // Host part of the virtual authoriser SVRS's addresses, whose reception time the status query corrects.
    QString HostSVRS = QStringLiteral("svrs.rs.gov.br");

    const QString& UF() const { return m_uf; }
    int UFCodigo() const { return m_ufCodigo; }
    // Only one of the 27 state abbreviations (upper case) is taken; anything else is ignored.
    void setUF(const QString& uf);

private:
    QString m_uf = QStringLiteral("SP");
    int m_ufCodigo = 35;
};

// The certificate password is kept sealed with the installation key: it never sits in memory or in
// the settings as plain text, and is only opened to read the PKCS#12 file.
class TCertificadosConf {
public:
    explicit TCertificadosConf(std::shared_ptr<const zc::crypto::SecretBox> box = {});

    QString ArquivoPFX;
    QByteArray DadosPFX;
    bool VerificarValidade = true;

    void setSenha(const QString& senha);
    // The sealed form, as stored in the database.
    const QString& SenhaSelada() const { return m_senhaSelada; }
    void setSenhaSelada(const QString& selada) { m_senhaSelada = selada; }
    // Opens the sealed password; only the security layer calls it.
    QString SenhaAberta() const;
    // Whether anything about the certificate changed since `versao` (lets the security layer keep
    // its loaded key).
    quint64 Versao() const { return m_versao; }
    void Alterado() { ++m_versao; }

private:
    std::shared_ptr<const zc::crypto::SecretBox> m_box;
    QString m_senhaSelada;
    quint64 m_versao = 0;
};

// Folders of the documents the distribution service hands over.
struct TDownloadConf {
    QString PathDownload;  // empty: PathSalvar
    bool SepararPorNome = false;
};

struct TArquivosConfNFe {
    QString PathSalvar;
    QString PathSchemas;  // empty: the schema package of the installation
    bool Salvar = true;
    bool SalvarApenasNFeProcessadas = false;
    // Event documents received through the distribution service are saved only when set.
    bool SalvarEvento = false;
    bool EmissaoPathNFe = false;
    bool AdicionarLiteral = false;
    bool SepararPorCNPJ = false;
    bool SepararPorIE = false;
    bool SepararPorModelo = false;
    bool SepararPorAno = false;
    bool SepararPorMes = false;
    bool NormatizarMunicipios = false;
    QString PathArquivoMunicipios;
    // File that replaces the built-in service-address table when it exists; empty: the program
    // folder + ResourceName + ".ini".
    QString IniServicos;
    TDownloadConf DownloadDFe;

    // Folder of the notes of one date and emitter, created when missing; ends with a delimiter.
    QString GetPathNFe(const QDateTime& data, const QString& CNPJ, const QString& IE, int modelo) const;
    // Folders of distributed notes and summaries ("Down"), and of distributed events ("Evento", with
    // the event's name below it when AdicionarLiteral is set): under DownloadDFe.PathDownload, with
    // the party's name (letters and digits only) as a level of its own when SepararPorNome is set.
    QString GetPathDownload(const QString& xNome, const QString& CNPJ, const QString& IE, const QDateTime& data) const;
    QString GetPathDownloadEvento(TfscTpEvento tipoEvento, const QString& xNome, const QString& CNPJ, const QString& IE,
                                  const QDateTime& data) const;

private:
    QString GetPath(QString base, const QString& literal, const QString& CNPJ, const QString& IE, const QDateTime& data,
                    const QString& modelo) const;
};

struct TRespTecConf {
    int IdCSRT = 0;
    QString CSRT;
};

class TConfiguracoesNFe {
public:
    explicit TConfiguracoesNFe(std::shared_ptr<const zc::crypto::SecretBox> box = {}) : Certificados(std::move(box)) {}
    TGeralConfNFe Geral;
    TWebServicesConf WebServices;
    TCertificadosConf Certificados;
    TArquivosConfNFe Arquivos;
    TRespTecConf RespTec;
};

}  // namespace zc::fiscal::nfe
