/*
 * Runs the NF-e component: it holds the settings, the security layer, the notes container, the
 * service table and the web services, and wires them together in its constructor. The service
 * table is loaded the first time it is used. The schema files installed in the folder then narrow
 * the version the table gives, and LerServicoDeParams joins the two. Errors go through
 * GerarException, which logs first and raises only when the log handler did not take the line.
 * Enviar and Consultar take the loaded notes through signing, validation and the web services.
 */
#include "fiscal/nfe/RIRiNFe.h"

#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/nfe/TabelaServicos.h"
#include "fiscal/xml/NFeSchemaFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zc::fiscal::nfe {

// The members are built in their declaration order. m_ssl takes m_conf's certificates, and the web
// services take the notes container, so m_conf must stay declared before m_ssl and m_notas before
// m_webServices.
TRIRiNFe::TRIRiNFe(std::shared_ptr<const zc::crypto::SecretBox> box)
    : m_conf(std::move(box)),
      m_ssl(m_conf.Certificados),
      m_notas(std::make_unique<TNotasFiscais>(*this)),
      m_tabela(std::make_unique<TTabelaServicos>()),
      m_webServices(std::make_unique<TWebServices>(*this, *m_notas))
{
    // The NFC-e portal addresses come from the service table ("URL-QRCode", "URL-ConsultaNFCe" of the
    // state's NFC-e section, versioned by the QR-code version) unless a caller sets its own source.
    LerURLNFCe = [this](const QString& chave, const QString& uf, TfscTipoAmbiente ambiente, int versaoQRCode) {
        // The QR-code version (0, 1 or 2) is used as the service version of the table lookup.
        double versao = versaoQRCode;
        QString url, servicoNs, soapAction;
        try {
            // Goes straight to the table, so the schema folder does not change the version here;
            // the key name is passed as the service name.
            TabelaServicos().LerServicoDeParams(QStringLiteral("NFCe"), uf, ambiente, chave, versao, url, servicoNs,
                                                soapAction);
        } catch (const std::exception&) {
            return QString();   // the QR-code step names the missing address
        }
        return url;
    };
}

TRIRiNFe::~TRIRiNFe() = default;

QString TRIRiNFe::GerarNomeArqSchema(double versao) const
{
    // "%.2f" always gives two decimals: version 4 becomes "nfe_v4.00.xsd".
    const QString nome = QString::asprintf("nfe_v%.2f.xsd", versao);
    const QString pasta = m_conf.Arquivos.PathSchemas.trimmed();
    // With no folder configured, the built-in schema location is used without checking for files.
    if (pasta.isEmpty()) return NFeSchemaFile(nome);
    // A configured folder must hold at least one .xsd, but the returned path is not checked to
    // exist.
    if (QDir(pasta).entryList({QStringLiteral("*.xsd")}, QDir::Files).isEmpty())
        throw ERIRiNFeException(QStringLiteral("Nenhum arquivo de Schema encontrado na pasta: ") + pasta);
    return QDir(pasta).filePath(nome);
}

bool TRIRiNFe::Gravar(const QString& nomeArquivo, const QByteArray& conteudo)
{
    // Creates every missing folder of the target path first, so a new save path works on the first
    // write.
    QDir().mkpath(QFileInfo(nomeArquivo).absolutePath());
    // Written under a temporary name and renamed, so a failed write never leaves half a note.
    QSaveFile f(nomeArquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit())
        throw ERIRiNFeException(QStringLiteral("Erro ao salvar.\r\n") + f.errorString());
    return true;
}

void TRIRiNFe::SetStatus(TStatusRIRiNFe novo)
{
    // Listeners hear only real changes; setting the same status twice fires nothing.
    if (novo == m_status) return;
    m_status = novo;
    if (OnStatusChange) OnStatusChange(*this);
}

void TRIRiNFe::FazerLog(const QString& msg, bool& tratado)
{
    // Reset before the handler runs, so an empty message or a missing handler always reports "not
    // handled".
    tratado = false;
    if (!msg.isEmpty() && OnGerarLog) OnGerarLog(msg, tratado);
}

void TRIRiNFe::GerarException(const QString& msg, const std::exception* e)
{
    QString texto = msg;
    if (e) {
        // The component's own exceptions carry their text in message(); any other exception falls
        // back to what(), read as UTF-8.
        const auto* f = dynamic_cast<const ERIRiException*>(e);
        texto += QStringLiteral("\r\n") + (f ? f->message() : QString::fromUtf8(e->what()));
    }
    bool tratado = false;
    FazerLog(QStringLiteral("ERRO: ") + texto, tratado);
    // When the handler took the line, this returns normally, so callers such as Enviar and
    // Consultar must return on their own after calling it.
    if (!tratado) throw ERIRiNFeException(texto);
}

QString TRIRiNFe::GetNomeModeloDFe() const { return m_conf.Geral.NomeModelo(); }

QString TRIRiNFe::GetNameSpaceURI() { return QString::fromLatin1(kNFeNamespace); }

bool TRIRiNFe::EhAutorizacao(TfscVersaoDF versao, TfscModeloDF modelo, int uf)
{
    // For NFC-e at version 3.10 the answer depends on the state code: false only for uf 13. Every
    // other case is true for versions 3.10 and 4.00.
    if (modelo == moNFCe && versao == ve310) return uf != 13;
    return versao == ve310 || versao == ve400;
}

TTabelaServicos& TRIRiNFe::TabelaServicos()
{
    // The table is read once. Later calls reuse it even if the settings' file name changes.
    if (m_tabela->Carregada()) return *m_tabela;
    const TWebServicesConf& ws = m_conf.WebServices;
    QString arquivo = m_conf.Arquivos.IniServicos.trimmed();
    // The application folder is only tried while a QCoreApplication exists; otherwise an unset
    // path leaves the name empty.
    if (arquivo.isEmpty() && QCoreApplication::instance())
        arquivo = QDir(QCoreApplication::applicationDirPath()).filePath(ws.ResourceName + QStringLiteral(".ini"));
    QString texto;
    QFile f(arquivo);
    if (!arquivo.isEmpty() && f.open(QIODevice::ReadOnly)) texto = QString::fromUtf8(f.readAll()).trimmed();
    // A missing, unreadable or blank file (after trimming) falls back to the table compiled into
    // the Qt resources, and raises only if that is missing too.
    if (texto.isEmpty()) {
        QFile r(QStringLiteral(":/fiscal/") + ws.ResourceName + QStringLiteral(".ini"));
        if (!r.open(QIODevice::ReadOnly))
            throw ERIRiNFeException(QStringLiteral("Recurso ") + ws.ResourceName + QStringLiteral(" não encontrado."));
        texto = QString::fromUtf8(r.readAll());
    }
    m_tabela->Carregar(texto, ws.ResourceName);
    return *m_tabela;
}

QString TRIRiNFe::LocalizarArqSchema(const QString& nome, double& versao)
{
    if (nome.isEmpty()) return {};
    QString pasta = m_conf.Arquivos.PathSchemas.trimmed();
    if (pasta.isEmpty()) pasta = NFeSchemaFolder();
    const QStringList arquivos = QDir(pasta).entryList({QStringLiteral("*.xsd")}, QDir::Files, QDir::Name);
    if (arquivos.isEmpty())
        throw ERIRiNFeException(QStringLiteral("Nenhum arquivo de Schema encontrado na pasta: \r\n") + pasta);
    // A version of 0 asks for the bare "name.xsd"; any other version asks for the file with that
    // version in its name, matched case-insensitively.
    const QString desejado = versao != 0 ? nome + QStringLiteral("_v") + TTabelaServicos::FormatarVersao(versao) + QStringLiteral(".xsd")
                                         : nome + QStringLiteral(".xsd");
    for (const QString& a : arquivos)
        if (a.compare(desejado, Qt::CaseInsensitive) == 0) return QDir(pasta).filePath(a);
    // With no version asked for, an inexact match is not searched, and versao stays 0.
    if (versao <= 0) return {};
    const QString prefixo = nome + QStringLiteral("_v");
    double melhor = 0;
    QString usado;
    for (const QString& a : arquivos) {
        if (!a.startsWith(prefixo)) continue;
        // The text between "name_v" and ".xsd" is read as the version. This prefix test is
        // case-sensitive, unlike the exact match above.
        const double v = TTabelaServicos::LerVersao(a.mid(prefixo.size()).chopped(4));
        if (v > melhor && v <= versao) {
            melhor = v;
            usado = a;
        }
    }
    // For example, with files for 3.10 and 4.00 and 4.01 asked for, 4.00 is chosen. With none at
    // or below the asked version, versao becomes 0 and the path is empty.
    versao = melhor;
    return usado.isEmpty() ? QString() : QDir(pasta).filePath(usado);
}

void TRIRiNFe::LerServicoDeParams(const QString& modelo, const QString& uf, TfscTipoAmbiente ambiente,
                                  const QString& servico, double& versao, QString& url, QString& servicoNs,
                                  QString& soapAction)
{
    // The table lookup works on a copy, so the schema search below still starts from the version
    // the caller asked for.
    double v = versao;
    TabelaServicos().LerServicoDeParams(modelo, uf, ambiente, servico, v, url, servicoNs, soapAction);
    const QString schema = NomeServicoToNomeSchema(servico);
    if (!schema.isEmpty()) {
        double vs = versao;
        LocalizarArqSchema(schema, vs);
        // A schema found for the service wins over the table's version: a request for 4.00 with
        // only a 3.10 schema installed gives 3.10.
        if (vs > 0) v = vs;
    }
    // When nothing gives a positive version, the caller's value is kept.
    if (v > 0) versao = v;
}

void TRIRiNFe::LerServicoDeParams(TLayOut layout, double& versao, QString& url, QString& servicoNs, QString& soapAction)
{
    QString uf = m_conf.WebServices.UF();
    // The contingency emission forms send to the contingency servers' table sections instead of
    // the state's own.
    if (m_conf.Geral.FormaEmissao == teSVCAN) uf = QStringLiteral("SVC-AN");
    else if (m_conf.Geral.FormaEmissao == teSVCRS) uf = QStringLiteral("SVC-RS");
    versao = m_conf.Geral.VersaoDFNumero();
    url.clear();
    servicoNs.clear();
    soapAction.clear();
    LerServicoDeParams(GetNomeModeloDFe(), uf, m_conf.WebServices.Ambiente, LayOutToServiceName(layout), versao, url,
                       servicoNs, soapAction);
}

QString TRIRiNFe::LerVersaoDeParams(TLayOut layout)
{
    double versao = m_conf.Geral.VersaoDFNumero();
    QString url, ns, acao;
    LerServicoDeParams(GetNomeModeloDFe(), m_conf.WebServices.UF(), m_conf.WebServices.Ambiente,
                       LayOutToServiceName(layout), versao, url, ns, acao);
    // Same lookup as above but with the plain state, without the contingency substitution. The
    // result always has two decimals, e.g. "4.00".
    return QString::number(versao, 'f', 2);
}

bool TRIRiNFe::Enviar(const QString& ALote, bool Imprimir, bool Sincrono, bool Zipado)
{
    Q_UNUSED(Imprimir);  // printing belongs to the invoicing service, which prints confirmed notes itself
    m_webServices->Enviar().Clear();
    m_webServices->Retorno().Clear();
    const int n = m_notas->Count();
    if (n == 0) {
        GerarException(QStringLiteral("ERRO: Nenhuma NF-e adicionada ao Lote"));
        return false;
    }
    // A batch holds 1 to 50 notes; outside that range nothing is sent, and false is returned when
    // the log handler took the error.
    if (n > 50) {
        GerarException(QStringLiteral("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: ")
                       + QString::number(n));
        return false;
    }
    // A note that arrived signed is sent exactly as signed, and only while its signature still holds:
    // a text changed after signing never leaves. Notes without a signature are signed here.
    for (int i = 0; i < n; ++i) {
        NotaFiscal& nota = m_notas->Items(i);
        if (!nota.TemXMLAssinado()) {
            nota.Assinar();
            continue;
        }
        if (!nota.VerificarAssinatura()) throw ERIRiNFeException(nota.ErroValidacao());
    }
    // Validation runs after every note holds a checked or new signature.
    m_notas->Validar();
    return m_webServices->Envia(ALote, Sincrono, Zipado);
}

bool TRIRiNFe::Consultar(const QString& AChave, bool AExtrairEventos)
{
    if (m_notas->Count() == 0 && AChave.isEmpty()) {
        GerarException(QStringLiteral("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"));
        return false;
    }
    TNFeConsulta& c = m_webServices->Consulta();
    // A given key replaces the loaded notes, so after this call the container is empty and only
    // that key was consulted.
    if (!AChave.isEmpty()) {
        m_notas->Clear();
        c.setNFeChave(AChave);
        c.ExtrairEventos = AExtrairEventos;
        c.Executar();
        return true;
    }
    // Without a key, each loaded note is consulted in turn by its own key.
    for (int i = 0; i < m_notas->Count(); ++i) {
        c.setNFeChave(m_notas->Items(i).NumID());
        c.ExtrairEventos = AExtrairEventos;
        c.Executar();
    }
    return true;
}

}  // namespace zc::fiscal::nfe
