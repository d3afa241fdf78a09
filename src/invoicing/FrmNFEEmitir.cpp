// Issuing a note written by CriarXML: simulation, FS-DA contingency or transmission; the recovery of a
// lost protocol, the consult, the service status and the improper-consumption lock of the branch.

#include "invoicing/FrmNFE.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "fiscal/danfe/ImprimirDanfe.h"
#include "fiscal/nfe/AutorizacaoNFe.h"
#include "fiscal/nfe/BloqueioConsumoCtrdfe.h"
#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "integration/FrmSincAPI.h"
#include "orders/FiscalLink.h"
#include "orders/SystemRow.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>

namespace zc::invoicing {

using namespace zc::fiscal::nfe;
using zc::fiscal::xml::ERIRiException;

namespace {

const QString kTituloNFe = QStringLiteral("Nota Fiscal Eletrônica");

// Hourglass while the tax authority is called; nothing when no screen runs.
struct CursorEspera {
    // Decided once at construction: only a QGuiApplication can change the cursor, so under a
    // console QCoreApplication, or with no application, the guard does nothing. The destructor
    // restores only what the constructor set, which keeps the override-cursor stack balanced when
    // the guard leaves its scope.
    bool ativo = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    CursorEspera()
    {
        if (ativo) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~CursorEspera()
    {
        if (ativo) QGuiApplication::restoreOverrideCursor();
    }
};

// The check runs on every call and uses a relative path, so it looks in the process's current
// working directory. When the file is there, EnviarNFe shows a dialog before each step and
// StatusServicoNFe reports the service as up without calling it.
bool emitirDepuracao() { return QFileInfo::exists(QStringLiteral("DEBUGNFE.TXT")); }

}  // namespace

// The method takes one of three paths: simulation when the database flag is set, FS-DA when a NE
// note is issued with CONTINGENCIA 2, and EnviarNFe otherwise. Both message fields are cleared
// first, so a previous note's text never carries over. Under simulation it returns true even when
// rules fail, and the caller reads MsgRetorno to learn the result.
bool TFrmNFE::EmitirNFe(const QString& TpNF, const QString& XML, const QString& vOP)
{
    MsgMotivo.clear();
    MsgRetorno.clear();
    db::Connection& db = m_ctx.db();
    // An empty MsgRetorno means the note passed the business rules. Otherwise it holds the rule
    // errors or the loader's exception text, while the method still returns true.
    if (orders::BaseFlag(db, QStringLiteral("simulanfe"))) {
        // Nothing is signed or sent: the note is only checked against the business rules.
        ConfiguraNFe(TpNF, QStringLiteral("Nota"), m_ctx.clock().pegaDataHora());
        TNotasFiscais& notas = RIRiNFe().NotasFiscais();
        try {
            notas.LoadFromFile(XML);
            QString erros;
            notas.ValidarRegrasdeNegocios(erros);
            MsgRetorno = erros;
        } catch (const ERIRiException& e) {
            MsgRetorno = e.message();
        }
        return true;
    }
    // The branch's settings are read again on each issue, so a contingency mode that
    // ServicoNFeAtivo or another workstation changed is seen here.
    m_empr = ReadEmprNFe(db, m_ctx.session().vFilial);
    // Only NE takes this path. An NC note under CONTINGENCIA 2 goes on to EnviarNFe like any
    // other.
    if (TpNF == QLatin1String("NE") && m_empr.CONTINGENCIA == 2) {
        // FS-DA: signed and checked here, the file itself is transmitted later.
        try {
            ConfiguraNFe(TpNF, QStringLiteral("Nota"), m_ctx.clock().pegaDataHora());
            TNotasFiscais& notas = RIRiNFe().NotasFiscais();
            // A file that does not load returns false with MsgMotivo still empty.
            if (!notas.LoadFromFile(XML)) return false;
            notas.Assinar();
            notas.Validar();
        } catch (const std::exception& e) {
            MsgMotivo = QString::fromUtf8(e.what());
            return false;
        }
        // "Autorizada" paired with this MsgRetorno is the exact combination EmitirNotaDoPedido
        // tests for when it skips the PDF of a contingency note.
        MsgMotivo = QStringLiteral("Autorizada");
        MsgRetorno = QStringLiteral("Nota emitida em contingência");
        return true;
    }
    return EnviarNFe(TpNF, XML, vOP);
}

// The steps run in order: load, sign, write the signed note back into its file, check the schema,
// check the business rules, check the lock, send, and store the processed note. Each failure fills
// MsgMotivo and MsgRetorno and returns false. On success MsgMotivo is "Autorizada" and MsgRetorno
// holds the protocol number.
bool TFrmNFE::EnviarNFe(const QString& TpNF, const QString& XML, const QString& vOP)
{
    MsgMotivo.clear();
    MsgRetorno.clear();
    const bool depuracao = emitirDepuracao();
    // The dialogs appear only when the debug file exists and an interaction is attached. Each one
    // waits for the user before the next step runs.
    auto passo = [&](const char* texto) {
        if (depuracao && interacao)
            interacao->inform(kTituloNFe, QString::fromUtf8(texto), core::Interaction::Icon::Information);
    };
    ConfiguraNFe(TpNF, QStringLiteral("Nota"), m_ctx.clock().pegaDataHora());
    TRIRiNFe& nfe = RIRiNFe();
    TNotasFiscais& notas = nfe.NotasFiscais();

    passo("Vai fazer o carregamento do arquivo XML");
    bool carregou = false;
    try {
        // A file that loads but holds no note counts as a failure, because Items(0) below needs at
        // least one note.
        carregou = notas.LoadFromFile(XML) && notas.Count() > 0;
    } catch (const ERIRiException&) {
        carregou = false;
    }
    if (!carregou) {
        MsgMotivo = QStringLiteral("Arquivo: ") + XML;
        MsgRetorno = QStringLiteral("Erro ao carregar o arquivo");
        return false;
    }
    // Only this first note is signed, validated and sent.
    NotaFiscal& nota = notas.Items(0);

    passo("Vai assinar o XML");
    try {
        // A library exception shows its own message. Any other exception is reported as a
        // certificate problem.
        nota.Assinar();
    } catch (const ERIRiException& e) {
        MsgMotivo = QStringLiteral("Erro ao assinar o XML.");
        MsgRetorno = e.message();
        return false;
    } catch (const std::exception&) {
        MsgMotivo = QStringLiteral("Erro ao assinar o XML.");
        MsgRetorno = QStringLiteral("Verifique se o certificado digital está instalado corretamente.");
        return false;
    }

    passo("Vai validar o XML");
    // The signed bytes are written into the note's own file before validation. A later attempt
    // then finds "<Signature" in it, and RecuperarAntesDeReemitir consults the authority before
    // anything is sent again. The same bytes are the ones transmitted below.
    const QByteArray assinado = nota.XMLAssinado();
    try {
        nfe.Gravar(XML, assinado);
        nota.Validar();
    } catch (const std::exception& e) {
        MsgMotivo = QString::fromUtf8(e.what());
        // Some exceptions carry no text, and this gives the user a reason anyway.
        if (MsgMotivo.isEmpty()) MsgMotivo = QStringLiteral("Erro na validação do xml");
        MsgRetorno = QStringLiteral("Verifique a pasta ") + QCoreApplication::applicationDirPath() +
                     QStringLiteral("/Schemas");
        return false;
    }
    passo("Vai validar as regras de negócio");
    // Sales only: transfers, returns and the like follow rules of their own at the authority.
    if (vOP.size() == 1 && QStringLiteral("2ILN").contains(vOP) && !nota.ValidarRegrasdeNegocios()) {
        MsgMotivo = nota.ErroRegrasdeNegocios();
        MsgRetorno = QStringLiteral("Erro ao validar as Regras de Negócio da NFe");
        return false;
    }

    // An NFC-e issued offline waits for its later transmission.
    if (nota.NFe.Ide.tpEmis == zc::fiscal::xml::teOffLine) return true;

    passo("Vai enviar para o webservices");
    // cStat stays 0 when the lock blocks the send or nothing comes back, and CstatProcessado is
    // then asked about 0 at the end.
    int cStat = 0;
    TResultadoAutorizacao r;
    {
        // The hourglass covers only the lock check and the network call. It is gone before the
        // result is formatted.
        CursorEspera espera;
        // Msg is false here, so no dialog opens. The lock's reason goes into the two messages and
        // reaches the final status text.
        if (!Consumo_OK(TpNF, false)) {
            MsgMotivo = QStringLiteral("Bloqueio por consumo indevido");
            MsgRetorno = QStringLiteral("Aguarde o período indicado para voltar a emitir notas");
        } else {
            // The batch number is the local time down to the second, as 14 digits.
            const QString lote = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
            // The last argument is true only for an NFC-e (NC).
            r = AutorizarNFe(nfe, assinado, lote, TpNF == QLatin1String("NC"));
            cStat = r.cStat;
            if (r.Enviada) {
                passo("Vai salvar o XML com o retorno.");
                // The authorised note replaces the signed one in its file; a refused one stays signed
                // so it can be corrected and issued again.
                if (r.Autorizada && !r.XMLProcessado.isEmpty()) {
                    try {
                        // A failed write puts its text into MsgMotivo. The final check below then
                        // reports the send with a "Status:" prefix and returns false.
                        nfe.Gravar(XML, r.XMLProcessado);
                    } catch (const ERIRiException& e) {
                        MsgMotivo = e.message();
                    }
                }
                // Every answer that came back passes through here, but only status 656 sets the
                // lock.
                Grava_ConsIndev(cStat, TpNF);
            } else if (r.Erro.isEmpty()) {
                MsgMotivo = QStringLiteral("Erro na comunicação com o web services");
                MsgRetorno = QStringLiteral("Verifique a conexão de rede e/ou a internet.");
            } else {
                MsgMotivo = r.Erro;
            }
        }
    }
    // The send fails when any reason was recorded or the status is not a processed one. The
    // authority's xMotivo, when present, replaces MsgRetorno. For example, when the lock blocks
    // the send: cStat 0, MsgMotivo becomes "Status: 0 - Bloqueio por consumo indevido", and
    // MsgRetorno keeps "Aguarde…" because r.xMotivo is empty.
    if (!MsgMotivo.isEmpty() || !TRIRiNFe::CstatProcessado(cStat)) {
        const QString resposta = r.xMotivo.isEmpty() ? MsgRetorno : r.xMotivo;
        MsgMotivo = QStringLiteral("Status: ") + QString::number(cStat) + QStringLiteral(" - ") + MsgMotivo;
        MsgRetorno = resposta;
        return false;
    }
    MsgMotivo = QStringLiteral("Autorizada");
    MsgRetorno = r.nProt;
    return true;
}

// Only a file whose bytes contain "<Signature" is treated as sent before. An unreadable or
// unsigned file returns false, and the caller then issues the note normally. The note is loaded
// into the component because RecuperaNFe consults the component's first note. Exceptions are
// logged and turned into false, so a consult that fails leads to a normal issue.
bool TFrmNFE::RecuperarAntesDeReemitir(const QString& TpNF, const QString& XML)
{
    QFile f(XML);
    if (!f.open(QIODevice::ReadOnly) || !f.readAll().contains("<Signature")) return false;
    f.close();
    try {
        ConfiguraNFe(TpNF, QStringLiteral("Nota"), m_ctx.clock().pegaDataHora());
        TNotasFiscais& notas = RIRiNFe().NotasFiscais();
        if (!notas.LoadFromFile(XML) || notas.Count() == 0) return false;
        if (!RecuperaNFe(TpNF, XML)) return false;
        MsgMotivo = QStringLiteral("Autorizada");
        // The protocol is read from the note as the consult and GravarXML left it.
        MsgRetorno = notas.Items(0).NFe.procNFe.nProt;
        return true;
    } catch (const std::exception& e) {
        qWarning("consult before re-issue of %s failed: %s", qPrintable(XML), e.what());
        return false;
    }
}

// The order status is updated in every outcome, with the messages as they stand at that point. A
// PDF is made only for an authorised note that was not issued in contingency. ArquivoPDF stays
// empty otherwise.
bool TFrmNFE::EmitirNotaDoPedido(int nped, const QString& TpNF, const QString& XML, const QString& vOP)
{
    ArquivoPDF.clear();
    MsgMotivo.clear();
    MsgRetorno.clear();
    // A note signed in its file went to the authority before: its answer may have been lost while the
    // note was authorised. The authority is asked first, so the note is never issued twice.
    bool ok = RecuperarAntesDeReemitir(TpNF, XML);
    if (!ok) {
        try {
            ok = EmitirNFe(TpNF, XML, vOP);
        } catch (const std::exception& e) {
            // Recorded as not authorised with the reason; the next issue consults before sending.
            qWarning("issue of %s failed: %s", qPrintable(XML), e.what());
            ok = false;
            MsgMotivo = QStringLiteral("Status: 0 - ") + QString::fromUtf8(e.what());
            MsgRetorno = QStringLiteral("Verifique a conexão de rede e/ou a internet.");
        }
    }
    integration::TFrmSincAPI sinc(m_ctx);
    // The callback captures sinc by reference. It stays valid because sinc lives until this method
    // returns.
    orders::UpdateIssuedOrderStatus(m_ctx, nped, XML, MsgRetorno, MsgMotivo,
                                    [&sinc](const QString& id, const QString& xml) { return sinc.Up_NFBookInfo(id, xml); });
    // A failure, a reason other than "Autorizada" (including the empty one of an offline NFC-e),
    // or a contingency note ends here without a PDF.
    if (!ok || MsgMotivo != QLatin1String("Autorizada") || MsgRetorno == QLatin1String("Nota emitida em contingência"))
        return ok;
    // A DANFE that cannot be written does not undo the authorisation; the reason is shown.
    const QString motivo = MsgMotivo;
    ArquivoPDF = GerarPdfNFe(XML);
    if (ArquivoPDF.isEmpty() && interacao)
        interacao->inform(kTituloNFe, QStringLiteral("Erro ao gerar o PDF da nota: ") + MsgMotivo,
                          core::Interaction::Icon::Error);
    MsgMotivo = motivo;
    return ok;
}

// The XML argument is not read. The method works on the first note already loaded in the
// component, so the caller must load it first. The lock is checked with a dialog. A consult
// exception is stored in MsgMotivo, but the run goes on so that the status returned still reaches
// the lock. The method returns true only when a protocol came back, the note is processed and
// GravarXML succeeds.
bool TFrmNFE::RecuperaNFe(const QString& TpNF, const QString& XML)
{
    Q_UNUSED(XML);
    if (!Consumo_OK(TpNF, true)) return false;
    TRIRiNFe& nfe = RIRiNFe();
    TNotasFiscais& notas = nfe.NotasFiscais();
    if (notas.Count() == 0) return false;
    NotaFiscal& nota = notas.Items(0);
    TNFeConsulta& c = nfe.WebServices().Consulta();
    try {
        c.setNFeChave(nota.NumID());
        c.Executar();
    } catch (const ERIRiException& e) {
        MsgMotivo = e.message();
    }
    // This runs after an exception too, with whatever cStat the consult left behind.
    Grava_ConsIndev(c.cStat, TpNF);
    if (c.Protocolo.isEmpty() || !nota.Processada()) return false;
    try {
        return nota.GravarXML();
    } catch (const ERIRiException& e) {
        MsgMotivo = e.message();
        return false;
    }
}

// Under simulation or debug mode this returns true without calling the service. The component is
// configured only when the certificate path is empty. Otherwise the current configuration,
// including a FormaEmissao the caller has just set, is used as it stands.
bool TFrmNFE::StatusServicoNFe(const QString& TpNF, bool Msg)
{
    if (orders::BaseFlag(m_ctx.db(), QStringLiteral("simulanfe")) || emitirDepuracao()) return true;
    TRIRiNFe& nfe = RIRiNFe();
    const TConfiguracoesNFe& c = nfe.Configuracoes();
    if (c.Certificados.ArquivoPFX.isEmpty()) ConfiguraNFe(TpNF, QStringLiteral("Nota"), m_ctx.clock().pegaDataHora());
    bool respondeu = false;
    try {
        // Visualizar is left false after the call.
        nfe.Configuracoes().WebServices.Visualizar = false;
        respondeu = nfe.WebServices().StatusServico().Executar();
    } catch (const ERIRiException& e) {
        if (Msg && interacao) interacao->inform(kTituloNFe, e.message(), core::Interaction::Icon::Error);
        return false;
    }
    // Msg controls only the dialogs. The result is the same either way.
    if (!respondeu && Msg && interacao)
        interacao->inform(kTituloNFe, QStringLiteral("Serviço indisponível.\rVerifique a conexão com a internet."),
                          core::Interaction::Icon::Error);
    return respondeu;
}

// The checks run in this order: the NFe directory, the operator exemption, simulation, NFC-e
// offline mode, then the branch's contingency mode. Each branch returns at once.
bool TFrmNFE::ServicoNFeAtivo(const QString& TpNF)
{
    auto aviso = [this](const QString& titulo, const QString& texto, core::Interaction::Icon icone) {
        if (interacao) interacao->inform(titulo, texto, icone);
    };
    db::Connection& db = m_ctx.db();
    m_empr = ReadEmprNFe(db, m_ctx.session().vFilial);
    // DIRNFE must be an existing directory. Any other value blocks issuing with a warning.
    if (!QFileInfo(m_empr.DIRNFE).isDir()) {
        aviso(QStringLiteral("Atenção!"),
              QStringLiteral("O diretório \"") + m_empr.DIRNFE +
                  QStringLiteral("\" não existe ou não está acessível. \rVá até o menu Utilitários > Parâmetros Empresa e "
                                 "verifique se o diretório está correto \rou se há um problema técnico impedindo o acesso "
                                 "deste computador.\rSe necessário, entre em contato com a Orvandel e informe o problema"),
              core::Interaction::Icon::Warning);
        return false;
    }
    const QString operador = db.scalar(QStringLiteral("SELECT ftp_log FROM empresa WHERE filial = :f"),
                                       {{QStringLiteral(":f"), m_ctx.session().vFilial}})
                                 .toString()
                                 .trimmed();
    // Two fixed operator values read from the database skip every later check, including the
    // service status.
    if (operador == QLatin1String("Ferrolda") || operador == QLatin1String("Lumbrat")) return true;
    // Simulation is allowed to issue, but only after the warning.
    if (orders::BaseFlag(db, QStringLiteral("simulanfe"))) {
        aviso(QStringLiteral("Atenção!"),
              QStringLiteral("Você está utilizando o ambiente de SIMULAÇÃO DE NFE\rO documento gerado não terá valor legal "
                             "e não pode ser\rentregue ao destinatário."),
              core::Interaction::Icon::Error);
        return true;
    }
    // An NFC-e under CONT_NFCE 2 is allowed with no call to the service.
    if (TpNF == QLatin1String("NC") && m_empr.CONT_NFCE == 2) return true;
    CursorEspera espera;
    switch (m_empr.CONTINGENCIA) {
    case 0: return StatusServicoNFe(TpNF, false);
    // The normal service is tested first. When it answers, the branch is switched back to mode 0
    // in the database and in m_empr. Otherwise the virtual service is picked by state: ESTADO "SP"
    // is in the list and takes teSVCAN, while a state outside the list takes teSVCRS. ConfiguraNFe
    // runs first so that StatusServicoNFe finds a configured component and keeps the FormaEmissao
    // set here.
    case 1: {
        ConfiguraNFe(TpNF, QStringLiteral("Nota"), m_ctx.clock().pegaDataHora());
        TConfiguracoesNFe& c = RIRiNFe().Configuracoes();
        c.Geral.FormaEmissao = zc::fiscal::xml::teNormal;
        if (StatusServicoNFe(TpNF, false)) {
            aviso(kTituloNFe,
                  QStringLiteral("Serviço já normalizado. Forma de emissão alterada para \"Normal\" automaticamente."),
                  core::Interaction::Icon::Information);
            db.execute(QStringLiteral("UPDATE empresa SET contingencia = 0 WHERE filial = :f"),
                       {{QStringLiteral(":f"), m_ctx.session().vFilial}});
            m_empr.CONTINGENCIA = 0;
            return true;
        }
        static const QStringList svcAN = QStringLiteral("AC,AL,AP,MG,PB,RJ,RS,RO,RR,SC,SE,SP,TO,DF").split(QLatin1Char(','));
        c.Geral.FormaEmissao = svcAN.contains(m_empr.ESTADO) ? zc::fiscal::xml::teSVCAN : zc::fiscal::xml::teSVCRS;
        if (StatusServicoNFe(TpNF, false)) return true;
        aviso(kTituloNFe,
              QStringLiteral("Serviço indisponível em contingência.\rAguarde a normalização dos serviços da SEFAZ"),
              core::Interaction::Icon::Error);
        return false;
    }
    // FS-DA issues on paper with no call; the issuing itself signs and keeps the note for later.
    case 2: return TpNF == QLatin1String("NE");
    // Any mode other than 0, 1 or 2 blocks issuing.
    default: return false;
    }
}

// The key is the first 44 characters of the file name, so the file must be named after its key.
// The reply's first "<cStat>" is read as the three characters after the 7-character tag. For
// example, "<cStat>100</cStat>" gives 100, which AchaStatusNfe turns into "Autorizada". A reply
// without the tag gives 0 and "Inexistente". Failures return text that starts with "Erro -".
QString TFrmNFE::ConsultarNFe(const QDateTime& DtEmissao, const QString& XML, const QString& Rotina, const QString& Tpnf)
{
    if (XML.trimmed().isEmpty()) {
        if (interacao)
            interacao->inform(kTituloNFe, QStringLiteral("Falta XML na Nota Fiscal. Verifique"), core::Interaction::Icon::Error);
        return QStringLiteral("Erro - Nota sem XML");
    }
    // Both checks show their own dialogs before this returns.
    if (!Consumo_OK(Tpnf, true) || !StatusServicoNFe(Tpnf, true))
        return QStringLiteral("Erro - Serviço indisponível ou Consumo Indevido");
    CursorEspera espera;
    try {
        ConfiguraNFe(Tpnf, QStringLiteral("Nota"), DtEmissao);
        TNFeConsulta& c = RIRiNFe().WebServices().Consulta();
        // The Visualizar setting is turned on only when the routine is "Consulta".
        RIRiNFe().Configuracoes().WebServices.Visualizar = Rotina == QLatin1String("Consulta");
        c.setNFeChave(QFileInfo(XML).fileName().left(44));
        c.Executar();
        RetornoConsulta = c.RetornoWS();
        const int i = RetornoConsulta.indexOf(QLatin1String("<cStat>"));
        const int cStat = i < 0 ? 0 : RetornoConsulta.mid(i + 7, 3).toInt();
        return AchaStatusNfe(cStat, Tpnf);
    } catch (const std::exception&) {
        if (interacao)
            interacao->inform(kTituloNFe, QStringLiteral("Erro ao consultar a nota fiscal eletrônica."),
                              core::Interaction::Icon::Error);
        return QStringLiteral("Erro - NFe não consultada");
    }
}

// Several codes map to one text. Status 656 also records the lock as a side effect. Any other
// code, 0 included, gives "Inexistente".
QString TFrmNFE::AchaStatusNfe(int Status, const QString& TpNF)
{
    switch (Status) {
    case 100: case 150: return QStringLiteral("Autorizada");
    case 101: case 151: case 218: case 420: return QStringLiteral("Cancelada");
    case 102: case 206: case 256: case 563: return QStringLiteral("Inutilizada");
    case 110: case 205: case 301: case 302: return QStringLiteral("Denegada");
    case 656:
        Grava_ConsIndev(Status, TpNF);
        return QStringLiteral("Erro - Consumido Indevido. Aguarde 1 hora e tente novamente");
    default: return QStringLiteral("Inexistente");
    }
}

// Returns true when the branch has no lock for this kind of note. Msg decides only whether the
// lock's end time is shown.
bool TFrmNFE::Consumo_OK(const QString& TpNF, bool Msg)
{
    // The lock is read with the server's clock, so every workstation of the branch agrees on its end.
    TBloqueioConsumo bloqueio;
    VincularBloqueioConsumo(bloqueio, m_ctx.db(), m_ctx.clock(), m_ctx.session().vFilial, TpNF);
    if (bloqueio.Livre()) return true;
    if (Msg && interacao)
        interacao->inform(QStringLiteral("Bloqueio por Consumo Indevido"),
                          QStringLiteral("Aguarde até ") + bloqueio.Ate().toString(QStringLiteral("dd/MM/yy HH:mm:ss")) +
                              QStringLiteral("\rpara utilizar os serviços da SEFAZ"),
                          core::Interaction::Icon::Error);
    return false;
}

// Only status 656 creates a lock, so callers can pass every status they receive.
void TFrmNFE::Grava_ConsIndev(int StatusNFe, const QString& TpNF)
{
    if (StatusNFe != 656) return;
    TBloqueioConsumo bloqueio;
    VincularBloqueioConsumo(bloqueio, m_ctx.db(), m_ctx.clock(), m_ctx.session().vFilial, TpNF);
    try {
        bloqueio.Registrar();
    } catch (const std::exception&) {
        // Reported by the statement runner; the send's own result stands.
    }
}

// The PDF is written in the XML's own folder. The method returns the PDF's path, or an empty
// string with the reason in MsgMotivo.
QString TFrmNFE::GerarPdfNFe(const QString& XML)
{
    QFile f(XML);
    if (!f.open(QIODevice::ReadOnly)) {
        MsgMotivo = QStringLiteral("Arquivo: ") + XML;
        return {};
    }
    try {
        fiscal::danfe::DanfeImpressao op;
        op.pastaPDF = QFileInfo(XML).absolutePath();
        op.usuario = m_ctx.session().vUsuario;
        return fiscal::danfe::GerarPdfDanfe(fiscal::danfe::LerNotaParaDanfe(f.readAll()), op);
    } catch (const std::exception& e) {
        MsgMotivo = QString::fromUtf8(e.what());
        return {};
    }
}

}  // namespace zc::invoicing
