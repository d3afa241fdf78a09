#pragma once
// The local tax-authority server started for a test, and an NF-e component configured to call it with
// the test certificate. Each service address can carry the server's misbehaviour words in its path
// ("queda", "lento=3000", "malformado", "recusa", "consumo", "proc=1").

#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/xml/NFe.h"

#include <QHash>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace wstest {

class SefazLocal {
public:
    SefazLocal();
    ~SefazLocal();
    int porta() const { return m_porta; }
    // Requests the server handled, one line each: service, message root, modes.
    QStringList registro() const;
    int contar(const QString& raiz) const;

private:
    QTemporaryDir m_dir;
    QProcess m_proc;
    int m_porta = 0;
};

struct Emissor {
    explicit Emissor(SefazLocal& sefaz, zc::fiscal::xml::TfscModeloDF modelo = zc::fiscal::xml::moNFe);
    // Writes the service table with the modes of each service ("NfeAutorizacao" -> "queda").
    void Servicos(const QHash<QString, QString>& modos = {});
    // A note of the sample corpus for this environment and model, added to the container.
    zc::fiscal::nfe::NotaFiscal& NovaNota(int nNF = 1234);
    // The same note signed, as text.
    QByteArray NotaAssinada(int nNF = 1234);

    SefazLocal& sefaz;
    QTemporaryDir dir;
    std::unique_ptr<zc::fiscal::nfe::TRIRiNFe> nfe;
    QStringList log;
};

}  // namespace wstest
