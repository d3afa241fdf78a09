#pragma once
// The NF-e component as far as the notes container needs it: its settings, its security layer, the
// container itself, the status answers and the file write.

#include "fiscal/nfe/ConfiguracoesNFe.h"
#include "fiscal/nfe/DFeSSL.h"
#include "fiscal/xml/DFeException.h"
#include "fiscal/xml/NFe.h"
#include "fiscal/xml/NFeLayOut.h"

#include <QDateTime>
#include <functional>
#include <memory>

namespace zc::fiscal::nfe {

class TNotasFiscais;
class TWebServices;
class TEventoNFe;
struct TCartaCorrecao;
class TTabelaServicos;

// Lock after an improper-consumption rejection (656): no call reaches the tax authority until it
// ends. Kept in memory by default; the invoicing service binds Ler/Gravar to its numbering row so
// every workstation of the branch sees it, and Agora to the server clock.
struct TBloqueioConsumo {
    std::function<QDateTime()> Agora;
    std::function<QDateTime()> Ler;
    std::function<void(const QDateTime&)> Gravar;
    int Minutos = 60;
    QDateTime EmMemoria;

    QDateTime AgoraOuRelogio() const { return Agora ? Agora() : QDateTime::currentDateTime(); }
    QDateTime Ate() const { return Ler ? Ler() : EmMemoria; }
    bool Livre() const
    {
        const QDateTime ate = Ate();
        return !ate.isValid() || AgoraOuRelogio() >= ate;
    }
    void Registrar()
    {
        const QDateTime ate = AgoraOuRelogio().addSecs(qint64(Minutos) * 60);
        if (Gravar) Gravar(ate);
        else EmMemoria = ate;
    }
};

class ERIRiNFeException : public VEZIzURiZozuvoduv {
public:
    using VEZIzURiZozuvoduv::VEZIzURiZozuvoduv;
};

class TRIRiNFe {
public:
    explicit TRIRiNFe(std::shared_ptr<const zc::crypto::SecretBox> box = {});
    ~TRIRiNFe();

    TConfiguracoesNFe& Configuracoes() { return m_conf; }
    TDFeSSL& SSL() { return m_ssl; }
    TNotasFiscais& NotasFiscais() { return *m_notas; }

    // When set, signing skips the check of the emitter against the certificate.
    std::function<void()> OnAntesDeAssinar;

    // Addresses of the NFC-e consumer portal, kept in the service table: the key ("URL-QRCode" or
    // "URL-ConsultaNFCe") of a state, environment and QR-code version (0, 1 or 2). Without it, or with
    // no address for the state, the NFC-e QR code is refused with a message.
    std::function<QString(const QString& chave, const QString& uf, TfscTipoAmbiente ambiente, int versaoQRCode)>
        LerURLNFCe;
    // The NFC-e QR code text and the consumer-query address (NFCeQRCode.cpp).
    QString GetURLQRCode(int cUF, TfscTipoAmbiente TipoAmbiente, const QString& AChaveNFe, const QString& Destinatario,
                         const QDateTime& DataHoraEmissao, zc::Money ValorTotalNF, zc::Money ValorTotalICMS,
                         const QString& DigestValue, double Versao);
    QString GetURLConsultaNFCe(int cUF, TfscTipoAmbiente TipoAmbiente, double Versao);
    // The 36-digit key printed with its barcode on a DANFE issued on security paper in contingency
    // (FS-DA): recipient's state, emission form, recipient's number, total in cents, ICMS and ST
    // marks, day of issue and a check digit.
    static QString GerarChaveContingencia(const zc::fiscal::xml::TNFe& nfe);
    // Check digit of the 35 digits of that key (0 for a text that is not 35 digits).
    static int DigitoChaveContingencia(const QString& digitos);

    static bool CstatConfirmada(int v) { return v == 100 || v == 150; }
    static bool CstatProcessado(int v) { return v == 100 || v == 150; }
    static bool CstatCancelada(int v) { return v == 101 || v == 135 || v == 151 || v == 155; }

    // Full path of the schema of the NF-e layout for a version ("nfe_v4.00.xsd").
    QString GerarNomeArqSchema(double versao) const;

    // Writes the bytes as they are, creating the folders; raises "Erro ao salvar." with the cause.
    bool Gravar(const QString& nomeArquivo, const QByteArray& conteudo);

    // Web services.
    TWebServices& WebServices() { return *m_webServices; }
    zc::fiscal::xml::TStatusRIRiNFe Status() const { return m_status; }
    void SetStatus(zc::fiscal::xml::TStatusRIRiNFe novo);
    std::function<void(TRIRiNFe&)> OnStatusChange;
    // Receives every log line; setting `tratado` takes the line over (an error is then not raised).
    std::function<void(const QString& linha, bool& tratado)> OnGerarLog;
    // Shows a line to the user when WebServices.Visualizar is set and no log handler took it.
    std::function<void(const QString& linha)> OnVisualizar;
    // Transport failure: may ask for the post to run again (`retentar`) or drop the error (`tratado`).
    std::function<void(int httpErro, int erroInterno, const QString& url, const QString& dados,
                       const QString& soapAction, bool& retentar, bool& tratado)>
        OnTransmitError;
    TBloqueioConsumo BloqueioConsumo;

    void FazerLog(const QString& msg, bool& tratado);
    // Logs "ERRO: " + the text (+ CR LF + the cause) and raises it unless the log handler took it.
    void GerarException(const QString& msg, const std::exception* e = nullptr);

    QString GetNomeModeloDFe() const;
    static QString GetNameSpaceURI();
    static bool EhAutorizacao(zc::fiscal::xml::TfscVersaoDF versao, zc::fiscal::xml::TfscModeloDF modelo, int uf);
    // The service table, from the file Arquivos.IniServicos when it exists, else the built-in one.
    TTabelaServicos& TabelaServicos();
    // Address, namespace and action of a service (the table lookup, then the installed schema's version).
    void LerServicoDeParams(const QString& modelo, const QString& uf, zc::fiscal::xml::TfscTipoAmbiente ambiente,
                            const QString& servico, double& versao, QString& url, QString& servicoNs,
                            QString& soapAction);
    void LerServicoDeParams(zc::fiscal::xml::TLayOut layout, double& versao, QString& url, QString& servicoNs,
                            QString& soapAction);
    QString LerVersaoDeParams(zc::fiscal::xml::TLayOut layout);
    // Full path of a schema file of the folder for a name and version (the highest version not above
    // the one asked for when the exact file is missing; version 0 when none).
    QString LocalizarArqSchema(const QString& nome, double& versao);

    // Signs and validates the loaded notes and sends them as one batch (Part of the issuing road).
    bool Enviar(const QString& ALote, bool Imprimir = false, bool Sincrono = false, bool Zipado = false);
    bool Enviar(qint64 ALote, bool Imprimir = false, bool Sincrono = false, bool Zipado = false)
    {
        return Enviar(QString::number(ALote), Imprimir, Sincrono, Zipado);
    }
    // Consults one key (emptying the loaded notes first) or every loaded note.
    bool Consultar(const QString& AChave = {}, bool AExtrairEventos = false);
    // Events (NFeWSEvento.cpp): the batch the invoicing form fills, its sending, the cancellation of
    // the loaded notes and the correction letters waiting in CartaCorrecao().
    TEventoNFe& EventoNFe();
    TCartaCorrecao& CartaCorrecao();
    bool EnviarEvento(qint64 idLote);
    bool Cancelamento(const QString& AJustificativa, qint64 ALote = 1);
    bool EnviarCartaCorrecao(qint64 idLote);
    // NFC-e security code administration; a refused call raises the component's error with its text.
    bool AdministrarCSC(const QString& ARaizCNPJ, zc::fiscal::xml::TfscIndOperacao AIndOP, int AIdCSC,
                        const QString& ACodigoCSC);
    // Distribution of the documents addressed to the taxpayer (DistribuicaoDFe.cpp): from the last
    // sequence number received, one sequence number or one access key. A refused call raises.
    bool DistribuicaoDFe(int AcUFAutor, const QString& ACNPJCPF, const QString& AultNSU, const QString& ANSU,
                         const QString& AchNFe);
    bool DistribuicaoDFePorUltNSU(int AcUFAutor, const QString& ACNPJCPF, const QString& AultNSU);
    bool DistribuicaoDFePorNSU(int AcUFAutor, const QString& ACNPJCPF, const QString& ANSU);
    bool DistribuicaoDFePorChaveNFe(int AcUFAutor, const QString& ACNPJCPF, const QString& AchNFe);

private:
    bool ExecutarDistribuicao(int AcUFAutor, const QString& ACNPJCPF, const QString& AultNSU, const QString& ANSU,
                              const QString& AchNFe);
    TConfiguracoesNFe m_conf;
    TDFeSSL m_ssl;
    std::unique_ptr<TNotasFiscais> m_notas;
    std::unique_ptr<TTabelaServicos> m_tabela;
    std::unique_ptr<TWebServices> m_webServices;
    zc::fiscal::xml::TStatusRIRiNFe m_status = zc::fiscal::xml::stIdle;
    std::shared_ptr<TEventoNFe> m_evento;
    std::shared_ptr<TCartaCorrecao> m_cartaCorrecao;
};

}  // namespace zc::fiscal::nfe
