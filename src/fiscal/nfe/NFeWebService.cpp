// The NF-e call base, the service holder, the status query and the protocol consult.
#include "fiscal/nfe/NFeWebServices.h"

#include "fiscal/nfe/AdmCSCNFCe.h"
#include "fiscal/nfe/ConsultaCadastro.h"
#include "fiscal/nfe/DistribuicaoDFe.h"

#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/xml/AccessKey.h"
#include "fiscal/xml/DFeUtil.h"
#include "fiscal/xml/DocumentValidators.h"
#include "fiscal/xml/ProcNFe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

namespace zc::fiscal::nfe {

using namespace zc::fiscal::xml;

namespace {

// Line ending shared by every log line, error text and alert list built in this file.
const QString kCRLF = QStringLiteral("\r\n");

QString NsNFe() { return QString::fromLatin1(kNFeNamespace); }

// Invalid (never set) dates log as an empty value instead of a placeholder date.
QString DataHoraLog(const QDateTime& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

// Brazilian summer time as the date utilities knew it (third Sunday of October to the third Sunday of
// February; none since 2019).
bool HorarioDeVeraoWS(const QDateTime& d, const QString& uf)
{
    // Only these units of the federation are ever treated as observing summer time; any other
    // code, or an invalid date, returns false at once.
    static const QStringList ufs = {QStringLiteral("MT"), QStringLiteral("MS"), QStringLiteral("GO"), QStringLiteral("MG"),
                                    QStringLiteral("ES"), QStringLiteral("RJ"), QStringLiteral("SP"), QStringLiteral("PR"),
                                    QStringLiteral("SC"), QStringLiteral("RS"), QStringLiteral("DF")};
    if (!ufs.contains(uf) || !d.isValid()) return false;
    // A season starting in October belongs to the following year. For example, 10 Nov 2018 gives
    // ano 2019 and a window from October 2018 to February 2019, and 20 Jan 2019 also gives 2019.
    const int ano = d.date().year() + (d.date().month() > 9 ? 1 : 0);
    auto terceiroDomingo = [](int a, int m) {
        QDate x(a, m, 1);
        while (x.dayOfWeek() != 7) x = x.addDays(1);
        // Walks from the 1st to the first Sunday, then adds two weeks. For October 2018 that is
        // the 7th plus 14, giving the 21st.
        return x.addDays(14);
    };
    // Seasons whose October start falls in 2019 or later never match. A date in October 2019 gives
    // ano 2020 and returns false here.
    if (ano - 1 >= 2019) return false;
    const QDate inicio = terceiroDomingo(ano - 1, 10);
    const QDate fim = terceiroDomingo(ano, 2);
    // Both ends are inclusive. With the 2018/19 window of 21 Oct 2018 to 17 Feb 2019, the date 10
    // Nov 2018 is true and 18 Feb 2019 is false.
    return d.date() >= inicio && d.date() <= fim;
}

}  // namespace

// Pauses without freezing the window: events keep being processed while the call waits.
void EsperarWS(int ms)
{
    // Zero or negative waits return without touching the event loop.
    if (ms <= 0) return;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        // Events are pumped only when an application object exists, so the wait also works from
        // code with no Qt application.
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // Sleeps in slices of at most 20 ms, or the remaining time if smaller. With 45 ms left it
        // sleeps 20, with 7 ms left it sleeps 7, so the loop ends close to the requested time.
        QThread::msleep(ulong(std::min<qint64>(20, ms - t.elapsed() > 0 ? ms - t.elapsed() : 0)));
    }
}

// ---------------------------------------------------------------------------------------------------
// Call base

TNFeWebService::TNFeWebService(TRIRiNFe& owner) : TDFeWebService(owner), FPConfiguracoesNFe(owner.Configuracoes()) {}

void TNFeWebService::Clear()
{
    TDFeWebService::Clear();
    // The base clear does not reset the status this layer reports to the owner, so it is set back
    // to idle here.
    FPStatus = stIdle;
}

bool TNFeWebService::Executar()
{
    // After an improper-consumption rejection nothing is sent until the lock ends.
    if (!FOwner.BloqueioConsumo.Livre()) {
        // Raises through the owner; the return below only matters if GerarException returns
        // instead of throwing.
        FOwner.GerarException(QStringLiteral("Bloqueio por consumo indevido. Aguarde até ")
                              + FOwner.BloqueioConsumo.Ate().toString(QStringLiteral("dd/MM/yy HH:mm:ss"))
                              + QStringLiteral(" para utilizar os serviços da SEFAZ"));
        return false;
    }
    bool r = false;
    try {
        r = TDFeWebService::Executar();
    } catch (...) {
        // The improper-consumption lock is registered whether the call threw or returned, so a 656
        // rejection always starts the waiting period before the exception reaches the caller.
        if (CStatRetorno() == 656) FOwner.BloqueioConsumo.Registrar();
        throw;
    }
    if (CStatRetorno() == 656) FOwner.BloqueioConsumo.Registrar();
    return r;
}

void TNFeWebService::InitService()
{
    TDFeWebService::InitService();
    // Saves the header so FinishService can put it back. In layout 4.00 the SOAP header is sent
    // empty, while other versions keep it.
    FOldHeaderElement = FHeaderElement;
    if (FPConfiguracoesNFe.Geral.VersaoDF == ve400) FHeaderElement.clear();
    // The owner sees the status set by Identificar, for example status query or protocol consult,
    // for the whole call.
    FOwner.SetStatus(FPStatus);
}

void TNFeWebService::FinishService()
{
    // An empty saved header is not restored, so a service that never went through InitService
    // keeps its current header.
    if (!FOldHeaderElement.isEmpty()) FHeaderElement = FOldHeaderElement;
    // Only services with FMudaStatus set return the owner to idle; the others leave the status for
    // a later step.
    if (FMudaStatus) FOwner.SetStatus(stIdle);
}

void TNFeWebService::DefinirURL()
{
    // All four values are cleared first, so anything the parameter lookup does not fill stays
    // empty and can be filled by DefinirServicoV4.
    FVersaoServico.clear();
    FURL.clear();
    FServico.clear();
    FSoapAction.clear();
    double versao = 0;
    FOwner.LerServicoDeParams(FPLayout, versao, FURL, FServico, FSoapAction);
    // The version is kept with two decimals, for example 4.0 becomes "4.00", which is the text
    // placed in versao attributes and versaoDados.
    FVersaoServico = QString::number(versao, 'f', 2);
}

QString TNFeWebService::GerarVersaoDadosSoap()
{
    // Falls back to the layout's version from the parameters when DefinirURL left none.
    if (FVersaoServico.isEmpty()) FVersaoServico = FOwner.LerVersaoDeParams(FPLayout);
    return QStringLiteral("<versaoDados>") + FVersaoServico + QStringLiteral("</versaoDados>");
}

TfscModeloDF TNFeWebService::ModeloDaChave(const QString& chave) const
{
    const QString d = OnlyNumber(chave.trimmed());
    // Uses the two digits at offsets 20–21 of the numeric key. "55" means NF-e and "65" means
    // NFC-e. A shorter key or another pair uses the configured model.
    if (d.size() >= 22) {
        const QString m = d.mid(20, 2);
        if (m == QLatin1String("55")) return moNFe;
        if (m == QLatin1String("65")) return moNFCe;
    }
    return FPConfiguracoesNFe.Geral.ModeloDF;
}

QString TNFeWebService::ParteUF(const QString& uf) const
{
    switch (FPConfiguracoesNFe.Geral.FormaEmissao) {
    // Under the contingency emission forms, the contingency authoriser is looked up in place of
    // the state's own.
    case teSVCAN: return QStringLiteral("SVC-AN");
    case teSVCRS: return QStringLiteral("SVC-RS");
    default: return uf;
    }
}

void TNFeWebService::DefinirURLPara(TfscModeloDF modelo, const QString& uf, TfscTipoAmbiente ambiente, double versao)
{
    FVersaoServico.clear();
    FURL.clear();
    FServico.clear();
    FSoapAction.clear();
    // Unlike DefinirURL, this picks model, UF, environment and version explicitly, so a consult
    // can target the authority of the key being queried rather than the configured one.
    FOwner.LerServicoDeParams(modelo == moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe"), ParteUF(uf), ambiente,
                              LayOutToServiceName(FPLayout), versao, FURL, FServico, FSoapAction);
    FVersaoServico = QString::number(versao, 'f', 2);
}

void TNFeWebService::DefinirServicoV4(const QString& palavra, const QString& operacao)
{
    // Only fills what the parameters left empty. For the status service this gives the namespace
    // plus "NFeStatusServico4", with action "…/nfeStatusServicoNF".
    if (FServico.isEmpty()) FServico = GetWsdlNamespace() + palavra;
    if (FSoapAction.isEmpty()) FSoapAction = FServico + QLatin1Char('/') + operacao;
}

void TNFeWebService::AplicarProtocolo(NotaFiscal& nota, const TProtDFeCollectionItem& p, bool gerarProcessada)
{
    // The digest check is skipped when the protocol carries no digest value.
    if (FPConfiguracoesNFe.Geral.ValidarDigest && !p.digVal.isEmpty() && p.digVal != nota.NFe.signature.DigestValue)
        throw ERIRiNFeException(QStringLiteral("DigestValue do documento ") + nota.NumID() + QStringLiteral(" não confere."));
    TProcNFe& proc = nota.NFe.procNFe;
    proc.tpAmb = p.tpAmb;
    proc.verAplic = p.verAplic;
    proc.chNFe = p.chDFe;
    proc.dhRecbto = p.dhRecbto;
    proc.nProt = p.nProt;
    proc.digVal = p.digVal;
    proc.cStat = p.cStat;
    proc.xMotivo = p.xMotivo;
    proc.cMsg = p.cMSg;
    proc.xMsg = p.xMsg;
    proc.XML_prot = p.XMLprotDFe;
    // Without gerarProcessada only the protocol fields of the note change; no XML is rebuilt or
    // saved.
    if (!gerarProcessada) return;

    TProcNFe montador;
    QString assinado = QString::fromUtf8(nota.XMLAssinado());
    // Drops an XML declaration so it does not end up inside the processed document. "<?xml
    // …?><NFe…" keeps only "<NFe…".
    if (assinado.startsWith(QLatin1String("<?"))) assinado = assinado.mid(assinado.indexOf(QLatin1String("?>")) + 2);
    montador.XML_NFe = assinado;
    montador.XML_prot = p.XMLprotDFe;
    montador.Versao = FVersaoServico;
    if (!montador.GerarXML())
        throw ERIRiNFeException(QStringLiteral("Não foi possível montar o XML processado da nota ") + nota.NumID()
                                + kCRLF + montador.Gerador().ListaDeAlertas().join(kCRLF));
    // The processed text (note plus protocol) replaces the note's original XML, so later saves
    // write the processed form.
    nota.setXMLOriginal(montador.Gerador().ArquivoFormatoXML().toUtf8());

    const TArquivosConfNFe& a = FPConfiguracoesNFe.Arquivos;
    // With SalvarApenasNFeProcessadas set, unprocessed notes are not written.
    if (a.Salvar && (!a.SalvarApenasNFeProcessadas || nota.Processada())) {
        const QString completo = nota.CalcularNomeArquivoCompleto();
        // An existing file under the note's current name is overwritten with the new XML.
        if (!nota.NomeArq().isEmpty() && QFileInfo::exists(nota.NomeArq())) FOwner.Gravar(nota.NomeArq(), nota.XMLOriginal());
        // GravarXML is called only when the computed full name differs from the note's current
        // name.
        if (nota.NomeArq() != completo) nota.GravarXML();
    }
}

void TNFeWebService::Identificar(TStatusRIRiNFe status, TLayOut layout, const QString& arqEnv, const QString& arqResp)
{
    // Each service calls this from Clear, so the status, layout and file suffixes are fixed before
    // InitService and DefinirURL read them.
    FPStatus = status;
    FPLayout = layout;
    FArqEnv = arqEnv;
    FArqResp = arqResp;
}

TProtDFeCollectionItem TNFeWebService::ProtocoloDe(const TRetConsSitNFe& r)
{
    TProtDFeCollectionItem p;
    p.tpAmb = r.protNFe.tpAmb;
    p.verAplic = r.protNFe.verAplic;
    p.chDFe = r.protNFe.chDFe;
    p.dhRecbto = r.protNFe.dhRecbto;
    p.nProt = r.protNFe.nProt;
    p.digVal = r.protNFe.digVal;
    p.cStat = r.protNFe.cStat;
    p.xMotivo = r.protNFe.xMotivo;
    p.cMSg = r.protNFe.cMsg;
    p.xMsg = r.protNFe.xMsg;
    p.XMLprotDFe = r.XMLprotNFe;
    return p;
}

QString TNFeWebService::LinhaLog(const QString& rotulo, const QString& valor)
{
    // Each line ends in a space plus CRLF, for example "UF: SP \r\n".
    return rotulo + QStringLiteral(": ") + valor + QStringLiteral(" ") + kCRLF;
}

QString TNFeWebService::LogCabecalho(const QString& versao, TfscTipoAmbiente amb, const QString& verAplic)
{
    return LinhaLog(QStringLiteral("Versão Layout"), versao) + LinhaLog(QStringLiteral("Ambiente"), TipoAmbienteToStr(amb))
           + LinhaLog(QStringLiteral("Versão Aplicativo"), verAplic);
}

QString TNFeWebService::LogStatus(int cStat, const QString& xMotivo, int cUF)
{
    return LinhaLog(QStringLiteral("Status Código"), QString::number(cStat)) + LinhaLog(QStringLiteral("Status Descrição"), xMotivo)
           + LinhaLog(QStringLiteral("UF"), CodigoUFToUF(cUF));
}

// ---------------------------------------------------------------------------------------------------
// Status

void TNFeStatusServico::Clear()
{
    TNFeWebService::Clear();
    // The suffixes "ped-sta" and "sta" go to Identificar as the request and answer file names.
    Identificar(stNFeStatusServico, LayNfeStatusServico, QStringLiteral("ped-sta"), QStringLiteral("sta"));
    versao.clear();
    verAplic.clear();
    xMotivo.clear();
    xObs.clear();
    cStat = 0;
    TMed = 0;
    dhRecbto = {};
    dhRetorno = {};
    // Until a reply arrives, the environment and UF come from the configuration.
    tpAmb = FPConfiguracoesNFe.WebServices.Ambiente;
    cUF = FPConfiguracoesNFe.WebServices.UFCodigo();
}

void TNFeStatusServico::DefinirServicoEAction()
{
    const TGeralConfNFe& g = FPConfiguracoesNFe.Geral;
    if (g.VersaoDF == ve400) {
        DefinirServicoV4(QStringLiteral("NFeStatusServico4"), QStringLiteral("nfeStatusServicoNF"));
    } else if (FPConfiguracoesNFe.WebServices.UFCodigo() == 29 && g.ModeloDF == moNFe && g.VersaoDF == ve310
               && g.FormaEmissao == teNormal) {
        FServico = GetWsdlNamespace() + QStringLiteral("NfeStatusServico");
        FSoapAction = FServico + QStringLiteral("/NfeStatusServicoNF");
    } else {
        FServico = GetWsdlNamespace() + QStringLiteral("NfeStatusServico2");
        FSoapAction = FServico;
    }
}

void TNFeStatusServico::DefinirDadosMsg()
{
    // Environment and UF come from the configuration, not from any note, and the version attribute
    // is the text formatted by DefinirURL.
    FDadosMsg = QStringLiteral("<consStatServ xmlns=\"") + NsNFe() + QStringLiteral("\" versao=\"") + FVersaoServico
                + QStringLiteral("\"><tpAmb>") + TipoAmbienteToStr(FPConfiguracoesNFe.WebServices.Ambiente)
                + QStringLiteral("</tpAmb><cUF>") + QString::number(FPConfiguracoesNFe.WebServices.UFCodigo())
                + QStringLiteral("</cUF><xServ>STATUS</xServ></consStatServ>");
}

bool TNFeStatusServico::TratarResposta()
{
    // The answer element is looked for under each of these names, covering the 2.00/3.10 and 4.00
    // wrappers.
    ExtrairRetorno({QStringLiteral("nfeStatusServicoNF2Result"), QStringLiteral("NfeStatusServicoNFResult"),
                    QStringLiteral("nfeResultMsg")});
    CheckReply();
    TRetConsStatServ r;
    r.XmlRetorno = FRetWS;
    // RespostaInvalida handles an answer that cannot be read; the copies below assume a parsed
    // reply.
    if (!r.LerXml()) RespostaInvalida();
    versao = r.versao;
    tpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cStat = r.cStat;
    xMotivo = r.xMotivo;
    cUF = r.cUF;
    // The virtual authoriser's clock ran an hour ahead outside summer time.
    const QDateTime agora = QDateTime::currentDateTime();
    const QString& svrs = FPConfiguracoesNFe.WebServices.HostSVRS;
    // Applies only when the SVRS host is configured and appears in the URL. The reply time must
    // differ from the local clock by more than 50 minutes and fall outside summer time. Example: a
    // reply of 15:10 at local 14:05 differs by 65 minutes and becomes 14:10.
    if (!svrs.isEmpty() && FURL.contains(svrs, Qt::CaseInsensitive) && r.dhRecbto.isValid()
        && std::abs(r.dhRecbto.secsTo(agora)) > 50 * 60 && !HorarioDeVeraoWS(r.dhRecbto, CodigoUFToUF(r.cUF)))
        dhRecbto = r.dhRecbto.addSecs(-3600);
    else
        dhRecbto = r.dhRecbto;
    TMed = r.tMed;
    dhRetorno = r.dhRetorno;
    xObs = r.xObs;
    FMsg = xMotivo + kCRLF + xObs;
    // TMed is in seconds and the wait in milliseconds, so a TMed of 3 sets AguardarConsultaRet to
    // 3000.
    if (FPConfiguracoesNFe.WebServices.AjustaAguardaConsultaRet) FPConfiguracoesNFe.WebServices.AguardarConsultaRet = TMed * 1000;
    // Only 107 (service running) counts as success; every other status returns false with FMsg
    // filled.
    return cStat == 107;
}

QString TNFeStatusServico::BuildLogMessage()
{
    return LogCabecalho(versao, tpAmb, verAplic) + LogStatus(cStat, xMotivo, cUF)
           + LinhaLog(QStringLiteral("Recebimento"), DataHoraLog(dhRecbto))
           + LinhaLog(QStringLiteral("Tempo Médio"), QString::number(TMed))
           + LinhaLog(QStringLiteral("Retorno"), DataHoraLog(dhRetorno)) + LinhaLog(QStringLiteral("Observação"), xObs);
}

QString TNFeStatusServico::BuildErrorMessage(const std::exception&)
{
    // The exception is not used; the caller always gets the same inactive-service text.
    return QStringLiteral("WebService Consulta Status serviço:") + kCRLF + QStringLiteral("- Inativo ou Inoperante tente novamente.");
}

// ---------------------------------------------------------------------------------------------------
// Protocol consult

TNFeConsulta::TNFeConsulta(TRIRiNFe& owner, TNotasFiscais& notas) : TNFeWebService(owner), FNotasFiscais(notas)
{
    // Clearing at construction fixes the consult's status, layout and file names before first use.
    Clear();
}

void TNFeConsulta::setNFeChave(const QString& chave)
{
    // A value equal to the stored key is accepted without validation. Otherwise the stored key is
    // the digits only, so "3519 0112…" is kept without spaces once it passes the key check.
    if (chave == FNFeChave) return;
    const QString d = OnlyNumber(chave);
    if (!IsValidAccessKey(d))
        throw ERIRiNFeException(QStringLiteral("Chave \"") + chave + QStringLiteral("\" inválida."));
    FNFeChave = d;
}

void TNFeConsulta::Clear()
{
    TNFeWebService::Clear();
    Identificar(stNFeConsulta, LayNfeConsulta, QStringLiteral("ped-sit"), QStringLiteral("sit"));
    verAplic.clear();
    XMotivo.clear();
    Protocolo.clear();
    versao.clear();
    RetNFeDFe.clear();
    cStat = 0;
    DhRecbto = {};
    TpAmb = FPConfiguracoesNFe.WebServices.Ambiente;
    cUF = FPConfiguracoesNFe.WebServices.UFCodigo();
    protNFe = {};
    retCancNFe = {};
    procEventoNFe.clear();
}

void TNFeConsulta::DefinirURL()
{
    // The environment follows the first loaded note, if any, so a consult for a homologation note
    // goes to homologation even when the configuration says otherwise.
    FAmbiente = FNotasFiscais.Count() > 0 ? FNotasFiscais.Items(0).NFe.Ide.tpAmb : FPConfiguracoesNFe.WebServices.Ambiente;
    FPLayout = LayNfeConsulta;
    // The authority comes from the key: its first two digits are the UF code, for example "35…"
    // gives code 35.
    DefinirURLPara(ModeloDaChave(FNFeChave), CodigoUFToUF(FNFeChave.left(2).toInt()), FAmbiente,
                   FPConfiguracoesNFe.Geral.VersaoDFNumero());
}

void TNFeConsulta::DefinirServicoEAction()
{
    const TGeralConfNFe& g = FPConfiguracoesNFe.Geral;
    if (g.VersaoDF == ve400) {
        DefinirServicoV4(QStringLiteral("NFeConsultaProtocolo4"), QStringLiteral("nfeConsultaNF"));
        return;
    }
    const bool ba = FPConfiguracoesNFe.WebServices.UFCodigo() == 29 && g.ModeloDF == moNFe && g.VersaoDF == ve310
                    && g.FormaEmissao == teNormal;
    FServico = GetWsdlNamespace() + (ba ? QStringLiteral("NfeConsulta") : QStringLiteral("NfeConsulta2"));
    FSoapAction = FServico;
}

// The UF sent in the SOAP header is the key's first two digits as they stand.
QString TNFeConsulta::GerarUFSoap() { return QStringLiteral("<cUF>") + FNFeChave.left(2) + QStringLiteral("</cUF>"); }

void TNFeConsulta::DefinirDadosMsg()
{
    FDadosMsg = QStringLiteral("<consSitNFe xmlns=\"") + NsNFe() + QStringLiteral("\" versao=\"") + FVersaoServico
                + QStringLiteral("\"><tpAmb>") + TipoAmbienteToStr(FAmbiente)
                + QStringLiteral("</tpAmb><xServ>CONSULTAR</xServ><chNFe>") + FNFeChave
                + QStringLiteral("</chNFe></consSitNFe>");
}

bool TNFeConsulta::TratarResposta()
{
    ExtrairRetorno({QStringLiteral("NfeConsultaNF2Result"), QStringLiteral("NfeConsultaNFResult"), QStringLiteral("nfeResultMsg")});
    CheckReply();
    TRetConsSitNFe r;
    r.XmlRetorno = FRetWS;
    if (!r.LerXml()) RespostaInvalida();
    versao = r.versao;
    TpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cStat = r.cStat;
    XMotivo = r.xMotivo;
    cUF = r.cUF;
    FMsg = XMotivo;
    bool achou = false;
    // The protocol and receipt time shown to the caller are chosen in order: a cancellation reply
    // first, then any cancellation event, where the last one found wins, then the authorisation
    // protocol only if neither was found.
    if (r.retCancNFe.cStat > 0) {
        retCancNFe = r.retCancNFe;
        Protocolo = r.retCancNFe.nProt;
        DhRecbto = r.retCancNFe.dhRecbto;
        achou = true;
    }
    protNFe = r.protNFe;
    if (!r.procEventoNFe.empty()) {
        procEventoNFe = r.procEventoNFe;
        for (const TRetEventoNFe& ev : procEventoNFe)
            for (const TRetInfEvento& re : ev.retEvento)
                if (re.tpEvento == teCancelamento || re.tpEvento == teCancSubst) {
                    Protocolo = re.nProt;
                    DhRecbto = re.dhRegEvento;
                    FMsg = re.xMotivo;
                    achou = true;
                }
    }
    if (!achou && !r.protNFe.nProt.isEmpty()) {
        Protocolo = r.protNFe.nProt;
        DhRecbto = r.protNFe.dhRecbto;
        FMsg = r.protNFe.xMotivo;
    }
    // Statuses that are neither processed nor cancelled stop here, so notes are never touched and
    // nothing is saved.
    const bool resultado = TRIRiNFe::CstatProcessado(cStat) || TRIRiNFe::CstatCancelada(cStat);
    if (!resultado) return false;

    for (int i = 0; i < FNotasFiscais.Count(); ++i) {
        NotaFiscal& nota = FNotasFiscais.Items(i);
        // Only the first loaded note whose key equals the queried key is updated; the loop returns
        // after it.
        if (nota.NumID() != FNFeChave) continue;
        const bool cancelada = TRIRiNFe::CstatCancelada(cStat);
        // The note's XML is rebuilt when a protocol came back. For a cancelled note this happens
        // only with AtualizarXMLCancelado, unless the protocol itself carries a processed status.
        bool atualizar = !r.XMLprotNFe.isEmpty();
        if (cancelada && !FPConfiguracoesNFe.Geral.AtualizarXMLCancelado) atualizar = false;
        if (TRIRiNFe::CstatProcessado(r.protNFe.cStat)) atualizar = true;
        // The digests are compared ignoring case, and only when both sides have one.
        if (FPConfiguracoesNFe.Geral.ValidarDigest && !r.protNFe.digVal.isEmpty()
            && !nota.NFe.signature.DigestValue.isEmpty()
            && r.protNFe.digVal.toUpper() != nota.NFe.signature.DigestValue.toUpper())
            throw ERIRiNFeException(QStringLiteral("DigestValue do documento ") + nota.NumID() + QStringLiteral(" não confere."));
        nota.NFe.procNFe.cStat = cStat;
        if (atualizar) {
            TProtDFeCollectionItem p = ProtocoloDe(r);
            // Single quotes in the returned protocol are turned into double quotes before it is
            // embedded in the note.
            p.XMLprotDFe.replace(QLatin1Char('\''), QLatin1Char('"'));
            if (cancelada && FPConfiguracoesNFe.Geral.AtualizarXMLCancelado) {
                // With AtualizarXMLCancelado, the rebuilt note records the cancellation's time,
                // protocol, status and reason instead of the authorisation's.
                p.dhRecbto = DhRecbto;
                p.nProt = Protocolo;
                p.cStat = cStat;
                p.xMotivo = XMotivo;
            }
            // Uses the reply's version when DefinirURL set none, so the processed document gets a
            // versao attribute.
            if (FVersaoServico.isEmpty()) FVersaoServico = versao;
            AplicarProtocolo(nota, p, true);
            nota.NFe.procNFe.Versao = versao;
            // A cancelled note keeps the reply's status: its authorisation protocol only rebuilds
            // the processed XML, it must not make the note look authorised.
            if (cancelada) nota.NFe.procNFe.cStat = cStat;
        }
        // The note and its events in one text.
        const qsizetype iniEv = FRetWS.indexOf(QLatin1String("<procEventoNFe"));
        const qsizetype fimEv = FRetWS.indexOf(QLatin1String("</retConsSitNFe"));
        // Takes everything from the first event up to the closing of the reply. With no events, or
        // if the end comes first, nothing is combined or extracted.
        const QString parte = iniEv >= 0 && fimEv > iniEv ? FRetWS.mid(iniEv, fimEv - iniEv) : QString();
        if (!parte.isEmpty()) {
            const QString x = QString::fromUtf8(nota.XMLOriginal());
            const qsizetype a = x.indexOf(QLatin1String("<nfeProc"));
            const qsizetype b = a < 0 ? -1 : x.indexOf(QLatin1Char('>'), a);
            const qsizetype c = x.lastIndexOf(QLatin1String("</nfeProc>"));
            // The inner content of the note's nfeProc, without its own root tag, goes inside
            // procNFe of the combined document.
            const QString interno = b >= 0 && c > b ? x.mid(b + 1, c - b - 1) : QString();
            RetNFeDFe = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe versao=\"") + versao
                        + QStringLiteral("\">") + interno + QStringLiteral("</procNFe><procEventoNFe versao=\"") + versao
                        + QStringLiteral("\">") + parte + QStringLiteral("</procEventoNFe></NFeDFe>");
        }
        if (FPConfiguracoesNFe.Arquivos.Salvar && atualizar) {
            const QString pasta = QFileInfo(nota.CalcularNomeArquivoCompleto()).path();
            // The combined note-and-events file is written beside the note's computed file as
            // "<key>-NFeDFe.xml".
            if (!RetNFeDFe.isEmpty()) FOwner.Gravar(pasta + QLatin1Char('/') + FNFeChave + QStringLiteral("-NFeDFe.xml"), RetNFeDFe.toUtf8());
            if (ExtrairEventos) GravarEventosConsulta(parte, pasta);
        }
        return true;
    }
    // When no loaded note matched, events can still be saved, under the folder computed from
    // today's date, the issuer document in the key and its model.
    if (ExtrairEventos && FPConfiguracoesNFe.Arquivos.Salvar && FRetWS.contains(QLatin1String("<procEventoNFe"))) {
        const qsizetype iniEv = FRetWS.indexOf(QLatin1String("<procEventoNFe"));
        const qsizetype fimEv = FRetWS.indexOf(QLatin1String("</retConsSitNFe"));
        const QString cnpj = ExtractIssuerDocumentFromAccessKey(FNFeChave);
        // If the closing tag is missing or comes before the first event, -1 makes mid take the
        // rest of the reply.
        GravarEventosConsulta(FRetWS.mid(iniEv, fimEv > iniEv ? fimEv - iniEv : -1),
                              FPConfiguracoesNFe.Arquivos.GetPathNFe(QDateTime::currentDateTime(), cnpj, QString(),
                                                                     ModeloDaChave(FNFeChave) == moNFCe ? 65 : 55));
    }
    return true;
}

void TNFeConsulta::GravarEventosConsulta(QString parte, const QString& pasta)
{
    static const QString fecho = QStringLiteral("</procEventoNFe>");
    // Each pass cuts one complete procEventoNFe off the front of the copy; an opening tag without
    // its closing ends the loop.
    for (;;) {
        const qsizetype ini = parte.indexOf(QLatin1String("<procEventoNFe"));
        const qsizetype fim = ini < 0 ? -1 : parte.indexOf(fecho, ini);
        if (fim < 0) break;
        const QString evento = parte.mid(ini, fim + fecho.size() - ini);
        parte.remove(0, fim + fecho.size());
        const qsizetype fimTag = evento.indexOf(QLatin1Char('>'));
        // Keeps only what lies between the event's opening tag and its closing tag, so the element
        // can be rewritten with the reply's version and the NF-e namespace.
        const QString conteudo = evento.mid(fimTag + 1, evento.size() - fecho.size() - fimTag - 1);
        const QString texto = QStringLiteral("<procEventoNFe versao=\"") + versao + QStringLiteral("\" xmlns=\"") + NsNFe()
                              + QStringLiteral("\">") + conteudo + fecho;
        // The name comes from the reply: only the 52 digits of code, key and sequence are taken.
        const qsizetype id = texto.indexOf(QLatin1String("Id="));
        // Skips the four characters of Id=" and the next two, then takes 52 characters. Anything
        // other than 52 digits is replaced by the current timestamp, for example "20190115143000".
        QString nome = id >= 0 ? texto.mid(id + 6, 52) : QString();
        if (nome.size() != 52 || !IsDigitsOnly(nome)) nome = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
        FOwner.Gravar(pasta + QLatin1Char('/') + nome + QStringLiteral("-procEventoNFe.xml"), texto.toUtf8());
    }
}

QString TNFeConsulta::BuildLogMessage()
{
    return LinhaLog(QStringLiteral("Versão Layout"), versao) + LinhaLog(QStringLiteral("Identificador"), FNFeChave)
           + LinhaLog(QStringLiteral("Ambiente"), TipoAmbienteToStr(TpAmb)) + LinhaLog(QStringLiteral("Versão Aplicativo"), verAplic)
           + LogStatus(cStat, XMotivo, cUF) + LinhaLog(QStringLiteral("Chave Acesso"), FNFeChave) + LinhaLog(QStringLiteral("Recebimento"), DataHoraLog(DhRecbto))
           + LinhaLog(QStringLiteral("Protocolo"), Protocolo) + LinhaLog(QStringLiteral("Digest Value"), protNFe.digVal);
}

// Files of a consult are named by the queried key.
QString TNFeConsulta::FileNamePrefix() { return FNFeChave.trimmed(); }

// ---------------------------------------------------------------------------------------------------
// Holder

TWebServices::TWebServices(TRIRiNFe& owner, TNotasFiscais& notas)
    : FOwner(owner),
      FStatusServico(std::make_unique<TNFeStatusServico>(owner)),
      FEnviar(std::make_unique<TNFeRecepcao>(owner, notas)),
      FRetorno(std::make_unique<TNFeRetRecepcao>(owner, &notas)),
      FRecibo(std::make_unique<TNFeRetRecepcao>(owner, nullptr)),
      FConsulta(std::make_unique<TNFeConsulta>(owner, notas)),
      FConsultaCadastro(std::make_unique<TNFeConsultaCadastro>(owner)),
      FAdministrarCSCNFCe(std::make_unique<TAdministrarCSCNFCe>(owner)),
      FDistribuicaoDFe(std::make_unique<TDistribuicaoDFe>(owner)),
      FEnvioWebService(std::make_unique<TNFeEnvioWebService>(owner))
{
    // Only the status service is cleared here; the others are cleared by their own constructors or
    // by the calls that use them.
    FStatusServico->Clear();
}

TWebServices::~TWebServices() = default;

bool TWebServices::Envia(const QString& ALote, bool ASincrono, bool AZipado)
{
    // The receipt query is cleared along with the sending service, so it never carries a receipt
    // from an earlier batch.
    FEnviar->Clear();
    FRetorno->Clear();
    FEnviar->Lote = ALote;
    FEnviar->Sincrono = ASincrono;
    FEnviar->Zipado = AZipado;
    if (!FEnviar->Executar()) {
        FOwner.GerarException(FEnviar->Msg());
        return false;
    }
    // The mode actually used decides: an NFC-e always goes synchronously, and its authorisation must
    // not be followed by a receipt query for a receipt it never had.
    if ((ASincrono || FEnviar->Sincrono) && (FEnviar->Recibo().isEmpty() || FEnviar->cStat != 103)) return true;
    // The receipt query uses the same notes, so its answer updates the batch just sent.
    FRetorno->Recibo = FEnviar->Recibo();
    if (!FRetorno->Executar()) {
        FOwner.GerarException(FRetorno->Msg());
        return false;
    }
    return true;
}

}  // namespace zc::fiscal::nfe
