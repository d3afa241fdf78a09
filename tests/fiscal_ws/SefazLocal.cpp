/*
 * Runs the local tax-authority server as a child process for the length of a test and builds NF-e
 * components that call it. SefazLocal starts the program with the server certificate, key, CA,
 * schema folder and a log path in its own temporary folder, then waits until it prints its port.
 * registro and contar read that log to count the requests the server handled. Emissor configures a
 * TRIRiNFe with the test client certificate, SP in homologation and a fixed -03:00 offset, and
 * writes a service table that points at that port. NotaAssinada returns a signed sample note and
 * leaves the container empty again.
 */
#include "SefazLocal.h"

#include "NFeWTestSupport.h"
#include "TestCertificates.h"

#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/nfe/TabelaServicos.h"
#include "fiscal/xml/NFeSchemaFolder.h"
#include "platform/crypto/SecretBox.h"

#include <QFile>

#include <stdexcept>

namespace wstest {

using namespace zc::fiscal::nfe;
using namespace zc::fiscal::xml;

SefazLocal::SefazLocal()
{
    const auto& c = nfetest::CertificadosDeTeste();
    m_proc.setProgram(QStringLiteral(ZC_SEFAZ_SERVER));
    m_proc.setArguments({QStringLiteral("--cert"), c.servidorPem, QStringLiteral("--chave"), c.servidorChave,
                         QStringLiteral("--ca"), c.caPem, QStringLiteral("--esquemas"), NFeSchemaFolder(),
                         QStringLiteral("--log"), m_dir.filePath(QStringLiteral("sefaz.log"))});
    // Only stderr is forwarded to the test's own output, so stdout stays readable here for the
    // port line.
    m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_proc.start();
    // Throwing from the constructor fails the test at once, instead of leaving a server without a
    // known port.
    if (!m_proc.waitForStarted(10000)) throw std::runtime_error("servidor local da SEFAZ não iniciou");
    // Reads one stdout line per wait of up to 10 s until a "PORTA n" line appears; if the server
    // stays silent for 10 s, the loop ends with the port still 0.
    while (m_porta == 0 && m_proc.waitForReadyRead(10000)) {
        const QByteArray linha = m_proc.readLine().trimmed();
        // mid(6) skips "PORTA ", so "PORTA 45123" gives 45123; text that does not parse gives 0
        // and the loop keeps reading.
        if (linha.startsWith("PORTA ")) m_porta = linha.mid(6).toInt();
    }
    if (m_porta == 0) throw std::runtime_error("servidor local da SEFAZ não informou a porta");
}

SefazLocal::~SefazLocal()
{
    m_proc.kill();
    // The wait of up to 5 s lets the process end before the members are destroyed and the
    // temporary folder holding the log is removed.
    m_proc.waitForFinished(5000);
}

QStringList SefazLocal::registro() const
{
    QFile f(m_dir.filePath(QStringLiteral("sefaz.log")));
    // Before the server writes anything the log may not exist, and that reads as no requests.
    if (!f.open(QIODevice::ReadOnly)) return {};
    // SkipEmptyParts drops the empty piece after the final newline, so each entry is one request.
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int SefazLocal::contar(const QString& raiz) const
{
    int n = 0;
    for (const QString& l : registro())
        if (l.section(QLatin1Char(' '), 1, 1) == raiz) ++n;
    return n;
}

Emissor::Emissor(SefazLocal& s, TfscModeloDF modelo) : sefaz(s)
{
    const auto& c = nfetest::CertificadosDeTeste();
    // The SecretBox key file and all saved documents stay inside this emitter's own temporary
    // folder.
    auto box = std::make_shared<zc::crypto::SecretBox>(dir.filePath(QStringLiteral("zelcora.key")));
    nfe = std::make_unique<TRIRiNFe>(box);
    TConfiguracoesNFe& conf = nfe->Configuracoes();
    conf.Certificados.ArquivoPFX = c.valido;
    conf.Certificados.setSenha(c.senha);
    conf.Arquivos.PathSalvar = dir.filePath(QStringLiteral("Docs"));
    conf.Arquivos.IniServicos = dir.filePath(QStringLiteral("RIRiNFeServicos.ini"));
    conf.WebServices.TimeZoneConf.ModoDeteccao = tzManual;
    conf.WebServices.TimeZoneConf.TimeZoneStr = QStringLiteral("-03:00");
    conf.WebServices.Ambiente = taHomologacao;
    conf.WebServices.setUF(QStringLiteral("SP"));
    conf.WebServices.ArquivoCA = c.caPem;
    conf.WebServices.TimeOut = 5000;
    conf.Geral.ModeloDF = modelo;
    conf.Geral.IdCSC = QStringLiteral("000001");
    conf.Geral.CSC = QStringLiteral("CSC-DE-TESTE-0001");
    // Every log line of the component is appended to log, which tests filter for "ERRO: " entries.
    nfe->OnGerarLog = [this](const QString& linha, bool&) { log << linha; };
    // The first table has no modes, so by default every service answers normally.
    Servicos();
}

void Emissor::Servicos(const QHash<QString, QString>& modos)
{
    QString ini;
    const QStringList servicos = {QStringLiteral("NfeStatusServico"), QStringLiteral("NfeAutorizacao"),
                                  QStringLiteral("NfeRetAutorizacao"), QStringLiteral("NfeConsultaProtocolo"),
                                  QStringLiteral("RecepcaoEvento"), QStringLiteral("NfeInutilizacao"),
                                  QStringLiteral("NfeConsultaCadastro"), QStringLiteral("AdministrarCSCNFCe")};
    for (const QString& modelo : {QStringLiteral("NFe"), QStringLiteral("NFCe")}) {
        // SP names the virtual authoriser, which serves it: the redirection is part of every call.
        ini += QStringLiteral("[%1_SP_H]\nUsar=%1_SVLOCAL_H\n[%1_MT_H]\nUsar=%1_SVLOCAL_H\n[%1_SVLOCAL_H]\n").arg(modelo);
        // The consumer portal printed in the NFC-e QR code.
        if (modelo == QLatin1String("NFCe"))
            ini += QStringLiteral("URL-QRCode=https://127.0.0.1/nfce/qrcode\nURL-ConsultaNFCe=https://127.0.0.1/nfce/consulta\n");
        for (const QString& s : servicos) {
            QString caminho = modos.value(s);
            if (!caminho.isEmpty()) caminho += QLatin1Char('/');
            for (const char* versao : {"3.10", "4.00"})
                ini += QStringLiteral("%1_%4=https://127.0.0.1:%2/%3%1\n").arg(s).arg(sefaz.porta()).arg(caminho, QLatin1String(versao));
        }
    }
    // The national environment's distribution of documents.
    QString dist = modos.value(QStringLiteral("NFeDistribuicaoDFe"));
    if (!dist.isEmpty()) dist += QLatin1Char('/');
    // The distribution service has its own section, version 1.01, and takes a mode the same way.
    ini += QStringLiteral("[NFe_AN_H]\nNFeDistribuicaoDFe_1.01=https://127.0.0.1:%1/%2NFeDistribuicaoDFe\n").arg(sefaz.porta()).arg(dist);
    QFile f(nfe->Configuracoes().Arquivos.IniServicos);
    // Truncate replaces the whole table, so a later call drops the modes set by an earlier one.
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(ini.toUtf8());
    f.close();
    // The table is read once per component: a new one sees the new file.
    if (nfe->TabelaServicos().Carregada()) nfe->TabelaServicos().Carregar(ini, QStringLiteral("RIRiNFeServicos"));
}

NotaFiscal& Emissor::NovaNota(int nNF)
{
    const bool nfce = nfe->Configuracoes().Geral.ModeloDF == moNFCe;
    NotaFiscal& n = nfe->NotasFiscais().Add();
    // The model configured in the component picks the sample: 65 for NFC-e, 55 otherwise.
    n.NFe = nfewtest::NotaBase(nfce ? 65 : 55);
    n.NFe.Ide.tpAmb = taHomologacao;
    n.NFe.Ide.nNF = nNF;
    n.NFe.Ide.dEmi = QDateTime::currentDateTime();
    return n;
}

QByteArray Emissor::NotaAssinada(int nNF)
{
    NotaFiscal& n = NovaNota(nNF);
    n.Assinar();
    const QByteArray xml = n.XMLAssinado();
    // The signed text is copied out before Clear, so afterwards the note no longer sits in the
    // container.
    nfe->NotasFiscais().Clear();
    return xml;
}

}  // namespace wstest
