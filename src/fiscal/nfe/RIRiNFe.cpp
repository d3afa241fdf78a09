#include "fiscal/nfe/RIRiNFe.h"

#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/xml/NFeSchemaFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace zc::fiscal::nfe {

TRIRiNFe::TRIRiNFe(std::shared_ptr<const zc::crypto::SecretBox> box)
    : m_conf(std::move(box)), m_ssl(m_conf.Certificados), m_notas(std::make_unique<TNotasFiscais>(*this))
{
}

TRIRiNFe::~TRIRiNFe() = default;

QString TRIRiNFe::GerarNomeArqSchema(double versao) const
{
    const QString nome = QString::asprintf("nfe_v%.2f.xsd", versao);
    const QString pasta = m_conf.Arquivos.PathSchemas.trimmed();
    if (pasta.isEmpty()) return NFeSchemaFile(nome);
    if (QDir(pasta).entryList({QStringLiteral("*.xsd")}, QDir::Files).isEmpty())
        throw ERIRiNFeException(QStringLiteral("Nenhum arquivo de Schema encontrado na pasta: ") + pasta);
    return QDir(pasta).filePath(nome);
}

bool TRIRiNFe::Gravar(const QString& nomeArquivo, const QByteArray& conteudo)
{
    QDir().mkpath(QFileInfo(nomeArquivo).absolutePath());
    // Written under a temporary name and renamed, so a failed write never leaves half a note.
    QSaveFile f(nomeArquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit())
        throw ERIRiNFeException(QStringLiteral("Erro ao salvar.\r\n") + f.errorString());
    return true;
}

}  // namespace zc::fiscal::nfe
