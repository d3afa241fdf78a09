#pragma once
// The NF-e component as far as the notes container needs it: its settings, its security layer, the
// container itself, the status answers and the file write.

#include "fiscal/nfe/ConfiguracoesNFe.h"
#include "fiscal/nfe/DFeSSL.h"
#include "fiscal/xml/DFeException.h"

#include <functional>
#include <memory>

namespace zc::fiscal::nfe {

class TNotasFiscais;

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

    static bool CstatConfirmada(int v) { return v == 100 || v == 150; }
    static bool CstatProcessado(int v) { return v == 100 || v == 150; }
    static bool CstatCancelada(int v) { return v == 101 || v == 135 || v == 151 || v == 155; }

    // Full path of the schema of the NF-e layout for a version ("nfe_v4.00.xsd").
    QString GerarNomeArqSchema(double versao) const;

    // Writes the bytes as they are, creating the folders; raises "Erro ao salvar." with the cause.
    bool Gravar(const QString& nomeArquivo, const QByteArray& conteudo);

private:
    TConfiguracoesNFe m_conf;
    TDFeSSL m_ssl;
    std::unique_ptr<TNotasFiscais> m_notas;
};

}  // namespace zc::fiscal::nfe
