/*
 * Settings helpers of the NF-e component: the numeric schema version, the state chosen by its
 * code, the certificate password kept only sealed with the installation key, and the folder layout
 * for saved and downloaded XML. The path methods all end in GetPath, which appends the enabled
 * separation levels, creates the folder and returns it with a trailing slash.
 */
#include "fiscal/nfe/ConfiguracoesNFe.h"

#include "fiscal/xml/EventTypes.h"
#include "fiscal/xml/FiscalCodes.h"
#include "platform/crypto/SecretBox.h"

#include <QDir>
#include <QRegularExpression>

namespace zc::fiscal::nfe {

double TGeralConfNFe::VersaoDFNumero() const
{
    // ve400 and any value outside the listed cases give 4.00.
    switch (VersaoDF) {
    case ve200: return 2.00;
    case ve300: return 3.00;
    case ve310: return 3.10;
    case ve400: break;
    }
    return 4.00;
}

void TWebServicesConf::setUF(const QString& uf)
{
    // Scans codes 11 to 53; an unknown or empty UF leaves the previous state and code unchanged.
    for (int codigo = 11; codigo <= 53; ++codigo) {
        if (CodigoUFToUF(codigo) == uf && !uf.isEmpty()) {
            m_uf = uf;
            m_ufCodigo = codigo;
            return;
        }
    }
}

TCertificadosConf::TCertificadosConf(std::shared_ptr<const zc::crypto::SecretBox> box) : m_box(std::move(box)) {}

void TCertificadosConf::setSenha(const QString& senha)
{
    if (!m_box) throw std::runtime_error("Chave da instalação não configurada para guardar a senha do certificado.");
    // Re-setting the password already sealed changes nothing and skips Alterado; an empty password
    // drops the seal.
    if (!m_senhaSelada.isEmpty() && m_box->decrypt(m_senhaSelada) == senha) return;
    m_senhaSelada = senha.isEmpty() ? QString() : m_box->encrypt(senha);
    Alterado();
}

QString TCertificadosConf::SenhaAberta() const
{
    // With no seal the result is empty, even without a box.
    if (m_senhaSelada.isEmpty()) return {};
    if (!m_box) throw std::runtime_error("Chave da instalação não configurada para abrir a senha do certificado.");
    return m_box->decrypt(m_senhaSelada);
}

QString TArquivosConfNFe::GetPath(QString path, const QString& literal, const QString& CNPJ, const QString& IE,
                                  const QDateTime& data, const QString& modelo) const
{
    // Falls back from the given path to PathSalvar, then to "Docs" under the current folder.
    path = path.trimmed();
    if (path.isEmpty()) path = PathSalvar.trimmed();
    if (path.isEmpty()) path = QDir::currentPath() + QStringLiteral("/Docs");
    const QDateTime quando = data.isValid() ? data : QDateTime::currentDateTime();
    QStringList partes;
    static const QRegularExpression naoDigito(QStringLiteral("\\D"));
    // CNPJ and IE keep digits only; levels go CNPJ, IE, model, year, month. With year and month
    // on, the tail is yyyy/MM; month alone gives yyyyMM.
    if (SepararPorCNPJ) partes << QString(CNPJ).remove(naoDigito);
    if (SepararPorIE) partes << QString(IE).remove(naoDigito);
    if (SepararPorModelo) partes << modelo;
    if (SepararPorAno) partes << quando.toString(QStringLiteral("yyyy"));
    if (SepararPorMes) partes << quando.toString(SepararPorAno ? QStringLiteral("MM") : QStringLiteral("yyyyMM"));
    // The literal is added unless the path already ends with it; empty levels are skipped.
    if (AdicionarLiteral && !path.endsWith(literal)) partes << literal;
    for (const QString& p : partes)
        if (!p.isEmpty()) path += QLatin1Char('/') + p;
    QDir().mkpath(path);
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

QString TArquivosConfNFe::GetPathNFe(const QDateTime& data, const QString& CNPJ, const QString& IE, int modelo) const
{
    // Model 65 gets the "NFCe" level, any other model "NFe".
    return GetPath(QString(), QStringLiteral("NFe"), CNPJ, IE, data, modelo == 65 ? QStringLiteral("NFCe") : QStringLiteral("NFe"));
}

namespace {

// A party's name as a folder level: its letters and digits only, so a name from outside can never
// climb out of the download folder.
QString NomeComoPasta(const QString& xNome)
{
    QString r;
    for (const QChar c : xNome)
        if (c.isLetterOrNumber()) r += c;
    return r;
}

}  // namespace

QString TArquivosConfNFe::GetPathDownload(const QString& xNome, const QString& CNPJ, const QString& IE,
                                          const QDateTime& data) const
{
    // Base is the download folder, else PathSalvar; the name level is added only with
    // SepararPorNome, a non-empty cleaned name and a non-empty base.
    QString base = DownloadDFe.PathDownload.trimmed();
    if (base.isEmpty()) base = PathSalvar.trimmed();
    const QString nome = NomeComoPasta(xNome);
    if (DownloadDFe.SepararPorNome && !nome.isEmpty() && !base.isEmpty())
        base = (base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/')) + nome;
    return GetPath(base, QStringLiteral("Down"), CNPJ, IE, data, QStringLiteral("NFe"));
}

QString TArquivosConfNFe::GetPathDownloadEvento(TfscTpEvento tipoEvento, const QString& xNome, const QString& CNPJ,
                                                const QString& IE, const QDateTime& data) const
{
    QString base = DownloadDFe.PathDownload.trimmed();
    if (base.isEmpty()) base = PathSalvar.trimmed();
    const QString nome = NomeComoPasta(xNome);
    if (DownloadDFe.SepararPorNome && !nome.isEmpty() && !base.isEmpty())
        base = (base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/')) + nome;
    QString path = GetPath(base, QStringLiteral("Evento"), CNPJ, IE, data, QStringLiteral("NFe"));
    // The cleaned event name becomes the last level only when AdicionarLiteral is on.
    const QString evento = NomeComoPasta(TpEventoToName(tipoEvento));
    if (AdicionarLiteral && !evento.isEmpty()) {
        path += evento + QLatin1Char('/');
        QDir().mkpath(path);
    }
    return path;
}

}  // namespace zc::fiscal::nfe
