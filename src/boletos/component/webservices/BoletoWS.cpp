/*
 * Sends slips to a bank's online service. TBoletoWS picks a client and a response reader from the
 * bank type and the configured service version. It passes each title through the client's
 * GerarRemessa and Enviar, then keeps the response on the title and on the reader. The base client
 * and reader throw "not implemented" for every call, which is how unsupported banks fail. All
 * logging goes through DoLog into one file fixed at construction, with credentials masked.
 */
#include "boletos/component/webservices/BoletoWS.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/Windows1252.h"
#include "boletos/component/webservices/BoletoWSREST.h"
#include "boletos/component/webservices/CaixaSOAP.h"
#include "boletos/component/webservices/ItauAPI.h"
#include "boletos/component/webservices/SantanderAPI.h"
#include "boletos/component/webservices/SantanderSOAP.h"
#include "boletos/component/webservices/SicoobAPI.h"
#include "platform/net/HttpClient.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace zc::boletos {

// Only builds the error; callers throw it. The message is the class name followed by the method
// label.
ERIRiBoletoWSException NaoImplementado(const char* classe, const QString& rotulo) {
    return ERIRiBoletoWSException(QString::fromLatin1(classe) +
                                  QStringLiteral("Metodo %1 nao Implementado ").arg(rotulo));
}

// Also stores a default log name in the settings when none is set. If PathGravarRegistro is an
// existing directory, only the file-name part is joined to it: "logs" with "sub/ws.log" gives
// "logs/ws.log".
QString ArquivoLogWS(TRIRiBoleto& boleto) {
    TRIRiArquivos& a = boleto.Configuracoes().Arquivos();
    if (a.NomeArquivoLog().isEmpty()) a.setNomeArquivoLog(QStringLiteral("ArqBoletoWS.log"));
    const QString pasta = a.PathGravarRegistro().trimmed();
    if (!pasta.isEmpty() && QFileInfo(pasta).isDir())
        return QDir(pasta).filePath(QFileInfo(a.NomeArquivoLog()).fileName());
    return a.NomeArquivoLog();
}

// Masks credentials. An Authorization header keeps its first word, so "Authorization: Bearer abc"
// becomes "Authorization: Bearer ***". Form values of client_secret and JSON strings of
// access_token or client_secret become ***. Matching ignores case.
QString OcultarSegredos(QString texto) {
    static const QRegularExpression autorizacao(QStringLiteral("(Authorization:\\s*\\S+)[ \\t]+[^\\r\\n]*"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression parametro(QStringLiteral("(client_secret=)[^&\\s]*"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression token(QStringLiteral("(\"(access_token|client_secret)\"\\s*:\\s*\")[^\"]*"),
                                          QRegularExpression::CaseInsensitiveOption);
    texto.replace(autorizacao, QStringLiteral("\\1 ***"));
    texto.replace(parametro, QStringLiteral("\\1***"));
    texto.replace(token, QStringLiteral("\\1***"));
    return texto;
}

void GravarLogWS(TRIRiBoleto& boleto, const QString& arquivo, const QString& texto, TNivelLog nivel) {
    if (nivel == logNenhum) return;
    // The round trip through Windows-1252 means the handler sees the text as it will read back
    // from the file.
    const QString linha = DeWindows1252(ParaWindows1252(OcultarSegredos(texto)));
    const TRIRiArquivos& a = boleto.Configuracoes().Arquivos();
    bool tratado = false;
    if (a.OnGravarLog()) a.OnGravarLog()(linha, tratado);
    // Lines above the configured level are dropped, unless the OnGravarLog handler set tratado,
    // which forces the write.
    if (!tratado && a.LogNivel() < nivel) return;
    if (arquivo.isEmpty()) return;
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;   // a log never fails a send
    // Each line is appended with a millisecond timestamp and CRLF, encoded as Windows-1252.
    f.write(ParaWindows1252(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy hh:mm:ss:zzz")) +
                            QStringLiteral(" - ") + linha + QStringLiteral("\r\n")));
}

// --- reader and writer bases ---

bool TRetornoEnvioClass::LerListaRetorno() { throw NaoImplementado(ClassName(), QStringLiteral("LerListaRetorno")); }
bool TRetornoEnvioClass::LerRetorno(TRIRiBoletoRetornoWS&) { throw NaoImplementado(ClassName(), QStringLiteral("LerRetorno")); }
bool TRetornoEnvioClass::RetornoEnvio(int) { throw NaoImplementado(ClassName(), QStringLiteral("Retorno Envio")); }

// FOAuth gets a raw pointer to the HTTP client owned by FHTTPSend, so both use the same client.
TBoletoWSClass::TBoletoWSClass(TBoletoWS& ABoletoWS)
    : FBoleto(ABoletoWS.Boleto()), FBoletoWS(ABoletoWS), FHTTPSend(std::make_unique<net::HttpClient>()),
      FOAuth(std::make_unique<TOAuth>(FHTTPSend.get(), ABoletoWS.Boleto())) {}

TBoletoWSClass::~TBoletoWSClass() = default;

// The base client serves banks with no online service. Because Enviar calls GerarRemessa first,
// the first send throws here.
QString TBoletoWSClass::GerarRemessa() { throw NaoImplementado(ClassName(), QStringLiteral("Gerar Remessa")); }
bool TBoletoWSClass::Enviar() { throw NaoImplementado(ClassName(), QStringLiteral("Enviar")); }

// --- dispatcher ---

TBoletoWS::TBoletoWS(TRIRiBoleto& AOwner) : FBoleto(AOwner) {
    TRIRiArquivos& a = FBoleto.Configuracoes().Arquivos();
    // Logging needs a folder. An empty PathGravarRegistro, or one that cannot be created, throws
    // and stops construction.
    if (a.LogNivel() != logNenhum) {
        const QString pasta = a.PathGravarRegistro().trimmed();
        if (pasta.isEmpty() || !QDir().mkpath(pasta))
            throw ERIRiBoletoWSException(QStringLiteral("Não foi possível criar a pasta de registros \"%1\".").arg(pasta));
    }
    FArqLOG = ArquivoLogWS(FBoleto);
    FBoletoWSClass = std::make_unique<TBoletoWSClass>(*this);
}

TBoletoWS::~TBoletoWS() = default;

// Returns true for Caixa at any version, and for Santander only with "V1" in any case or a number
// equal to 1 ("01" counts). Every other bank gives false.
bool TBoletoWS::TemCliente(TRIRiTipoCobranca tipo, const QString& versao) {
    const QString v = versao.toUpper();
    bool ok = false;
    int n = versao.toInt(&ok);
    if (!ok) n = 0;
    if (tipo == cobSantander) return v == QLatin1String("V1") || n == 1;
    if (tipo == cobCaixaEconomica) return true;   // one service, whatever the version
    return false;
}

void TBoletoWS::SelecionarClassesBanco(TRIRiTipoCobranca ABanco) {
    // The clients are kept while the bank stays the same, so changing only VersaoDF does not pick
    // new ones.
    if (ABanco == FBanco) return;
    FBoletoWSClass.reset();
    FRetornoBanco.reset();
    const QString versao = FBoleto.Configuracoes().WebService().VersaoDF();
    const QString V = versao.toUpper();
    bool ok = false;
    int N = versao.toInt(&ok);
    if (!ok) N = 0;
    if (ABanco == cobItau) {
        // Also for "V2": the other Itaú service is not offered, so its settings use this one.
        FBoletoWSClass = std::make_unique<TBoletoW_Itau>(*this);
        FRetornoBanco = std::make_unique<TRetornoEnvio_Itau>(FBoleto);
    } else if (ABanco == cobBancoSicoob || ABanco == cobBancoob) {
        // Also for "V3": the other Sicoob service is not offered, so its settings use this one.
        FBoletoWSClass = std::make_unique<TBoletoW_Sicoob>(*this);
        FRetornoBanco = std::make_unique<TRetornoEnvio_Sicoob>(FBoleto);
    } else if (ABanco == cobCaixaEconomica) {
        FBoletoWSClass = std::make_unique<TBoletoW_Caixa>(*this);
        FRetornoBanco = std::make_unique<TRetornoEnvio_Caixa>(FBoleto);
    } else if (ABanco == cobSantander && (V == QLatin1String("V1") || N == 1)) {
        FBoletoWSClass = std::make_unique<TBoletoW_Santander_API>(*this);
        FRetornoBanco = std::make_unique<TRetornoEnvio_Santander_API>(FBoleto);
    } else if (ABanco == cobSantander) {
        FBoletoWSClass = std::make_unique<TBoletoW_Santander>(*this);
        FRetornoBanco = std::make_unique<TRetornoEnvio_Santander>(FBoleto);
    } else {
        // Banks without an online client here: the first send says so.
        FBoletoWSClass = std::make_unique<TBoletoWSClass>(*this);
        FRetornoBanco = std::make_unique<TRetornoEnvioClass>(FBoleto);
    }
    FBanco = ABanco;
}

bool TBoletoWS::Enviar() {
    SelecionarClassesBanco(FBoleto.Banco().TipoCobranca());
    bool result = false;
    try {
        TListadeBoletos& titulos = FBoleto.ListadeBoletos();
        if (!titulos.isEmpty()) {
            for (int i = 0; i < titulos.Count(); ++i) {
                TRIRiTitulo& titulo = titulos[i];
                FBoletoWSClass->setTitulo(&titulo);
                const QString s = FBoletoWSClass->GerarRemessa();
                // The result is overwritten for each title, so the value returned is that of the
                // last title.
                result = FBoletoWSClass->Enviar();
                FRetornoWS = FBoletoWSClass->RetornoWS();
                FRetornoBanco->RetWS = FRetornoWS;
                FRetornoBanco->EnvWS = s;
                titulo.RetornoWeb().JSON = FRetornoWS;
            }
        } else if (FBoleto.Configuracoes().WebService().Operacao() == tpConsulta) {
            // A query with no titles sends once with a null title, and the reader parses the
            // answer through RetornoEnvio(0). With no titles and any other operation, nothing is
            // sent and false is returned.
            FBoletoWSClass->setTitulo(nullptr);
            FBoletoWSClass->GerarRemessa();
            result = FBoletoWSClass->Enviar();
            FRetornoWS = FBoletoWSClass->RetornoWS();
            FRetornoBanco->RetWS = FRetornoWS;
            FRetornoBanco->RetornoEnvio(0);
        }
    } catch (const std::exception& e) {
        const QString mensagem = QString::fromStdString(e.what());
        // Logs the bank's code and message when the reader has either, otherwise only the
        // exception text. It then rethrows so the caller still sees the failure.
        if (FRetornoBanco && (FRetornoBanco->CodRetorno != 0 || !FRetornoBanco->Msg.trimmed().isEmpty()))
            DoLog(QStringLiteral("Erro Envio: %1\r\n%2\r\n%3").arg(FRetornoBanco->CodRetorno).arg(FRetornoBanco->Msg, mensagem),
                  logSimples);
        else
            DoLog(QStringLiteral("Falha Envio: ") + mensagem, logSimples);
        throw;
    }
    return result;
}

void TBoletoWS::DoLog(const QString& AString, TNivelLog ANivelSeveridadeLog) {
    GravarLogWS(FBoleto, FArqLOG, AString, ANivelSeveridadeLog);
}

}  // namespace zc::boletos
