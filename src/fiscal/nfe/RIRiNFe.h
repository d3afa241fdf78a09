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
