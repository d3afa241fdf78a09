// Taxpayer-register query and the generic send.
#include "fiscal/nfe/ConsultaCadastro.h"

#include "fiscal/nfe/LeituraRetorno.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/xml/FiscalCodes.h"
#include "fiscal/xml/RIRiXmlDocument.h"
#include "fiscal/xml/RIRiXmlWriter.h"

#include <QRegularExpression>

namespace zc::fiscal::nfe {

using namespace zc::fiscal::xml;

namespace {

// Line break that joins the lines of the fixed error messages below.
const QString kCRLF = QStringLiteral("\r\n");

// Registers carry CNPJ and CPF without their leading zeros at times.
QString PreencherCNPJ(const QString& s) { return s.isEmpty() || s.size() >= 14 ? s : s.rightJustified(14, QLatin1Char('0')); }
// A CPF of 11 characters or more stays as it is, and an empty one stays empty so a missing field
// reads empty. A shorter one is zero-padded on the left, so "1234567890" becomes "01234567890".
QString PreencherCPF(const QString& s) { return s.isEmpty() || s.size() > 10 ? s : s.rightJustified(11, QLatin1Char('0')); }

// Builds <nome>valor</nome> with the value HTML-escaped, so an identifier holding & or < cannot
// break the request message. The element name is used as given.
QString Elemento(const char* nome, const QString& valor)
{
    return QLatin1Char('<') + QLatin1String(nome) + QLatin1Char('>') + valor.toHtmlEscaped() + QStringLiteral("</")
           + QLatin1String(nome) + QLatin1Char('>');
}

}  // namespace

// A reply that parses but has no root, or no infCons, still returns true with the fields left as
// they were. Because of this, the caller also treats cStat 0 as an invalid answer.
bool TRetConsCad::LerXML()
{
    if (XmlRetorno.isEmpty()) return false;
    try {
        TRIRiXmlDocument doc;
        doc.LoadFromXml(XmlRetorno);
        const TRIRiXmlNode* raiz = doc.Root();
        if (!raiz) return true;
        versao = AtributoRet(raiz, "versao");
        const TRIRiXmlNode* inf = FilhoRet(raiz, "infCons");
        if (!inf) return true;
        CNPJ = PreencherCNPJ(TextoRet(inf, "CNPJ"));
        CPF = PreencherCPF(TextoRet(inf, "CPF"));
        verAplic = TextoRet(inf, "verAplic");
        cStat = InteiroRet(inf, "cStat");
        xMotivo = TextoRet(inf, "xMotivo");
        UF = TextoRet(inf, "UF");
        IE = TextoRet(inf, "IE");
        dhCons = XmlNodeContent(FilhoRet(inf, "dhCons"), ftDateTime).toDateTime();
        cUF = InteiroRet(inf, "cUF");
        // Emptied before refilling, so reading a second reply does not append to the registrations
        // of the first.
        InfCad.Clear();
        // Each infCad child, in any namespace and in document order, becomes one item.
        for (const TRIRiXmlNode* c : inf->Childrens().FindAllAnyNs(QStringLiteral("infCad"))) {
            TInfCadCollectionItem& i = InfCad.New();
            i.CNPJ = PreencherCNPJ(TextoRet(c, "CNPJ"));
            i.CPF = PreencherCPF(TextoRet(c, "CPF"));
            i.IE = TextoRet(c, "IE");
            i.UF = TextoRet(c, "UF");
            i.cSit = InteiroRet(c, "cSit");
            i.indCredNFe = InteiroRet(c, "indCredNFe");
            i.indCredCTe = InteiroRet(c, "indCredCTe");
            i.xNome = TextoRet(c, "xNome");
            i.xFant = TextoRet(c, "xFant");
            i.xRegApur = TextoRet(c, "xRegApur");
            i.CNAE = InteiroRet(c, "CNAE");
            i.dIniAtiv = DataRet(c, "dIniAtiv");
            i.dUltSit = DataRet(c, "dUltSit");
            i.dBaixa = DataRet(c, "dBaixa");
            i.IEUnica = TextoRet(c, "IEUnica");
            i.IEAtual = TextoRet(c, "IEAtual");
            // The address fields are set only when ender is present; otherwise they keep their
            // defaults (empty text, 0).
            if (const TRIRiXmlNode* e = FilhoRet(c, "ender")) {
                i.xLgr = TextoRet(e, "xLgr");
                i.nro = TextoRet(e, "nro");
                i.xCpl = TextoRet(e, "xCpl");
                i.xBairro = TextoRet(e, "xBairro");
                i.cMun = InteiroRet(e, "cMun");
                i.xMun = TextoRet(e, "xMun");
                i.CEP = InteiroRet(e, "CEP");
            }
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QString TConsCad::GerarXML() const
{
    QString id;
    // Only one identifier goes into the request, in the order IE, CNPJ, CPF. With all three empty,
    // an empty <CPF></CPF> is sent.
    if (!IE.isEmpty()) id = Elemento("IE", IE);
    else if (!CNPJ.isEmpty()) id = Elemento("CNPJ", CNPJ);
    else id = Elemento("CPF", CPF);
    // The version attribute is escaped like the element values. The namespace comes from the
    // component as it is.
    return QStringLiteral("<ConsCad xmlns=\"") + TRIRiNFe::GetNameSpaceURI() + QStringLiteral("\" versao=\"") + Versao.toHtmlEscaped()
           + QStringLiteral("\"><infCons><xServ>CONS-CAD</xServ>") + Elemento("UF", UF) + id + QStringLiteral("</infCons></ConsCad>");
}

// ---------------------------------------------------------------------------------------------------
// Register query

TNFeConsultaCadastro::TNFeConsultaCadastro(TRIRiNFe& owner) : TNFeWebService(owner) { Clear(); }

void TNFeConsultaCadastro::Clear()
{
    TNFeWebService::Clear();
    // Re-identifies the service with its layout and the two names used for its request and reply
    // after the base Clear resets it.
    Identificar(stNFeCadastro, LayNfeCadastro, QStringLiteral("ped-cad"), QStringLiteral("cad"));
    versao.clear();
    verAplic.clear();
    xMotivo.clear();
    cStat = 0;
    DhCons = {};
    // Defaults to the code of the configured state until a reply's cUF replaces it.
    cUF = FPConfiguracoesNFe.WebServices.UFCodigo();
    // A fresh reader on every Clear, so nothing from an earlier reply survives into the next one.
    FRetConsCad = std::make_unique<TRetConsCad>();
}

void TNFeConsultaCadastro::setIE(const QString& v)
{
    FIE = v;
    if (!v.isEmpty()) {
        FCNPJ.clear();
        FCPF.clear();
    }
}

void TNFeConsultaCadastro::setCNPJ(const QString& v)
{
    FCNPJ = v;
    if (!v.isEmpty()) {
        FIE.clear();
        FCPF.clear();
    }
}

void TNFeConsultaCadastro::setCPF(const QString& v)
{
    FCPF = v;
    if (!v.isEmpty()) {
        FIE.clear();
        FCNPJ.clear();
    }
}

bool TNFeConsultaCadastro::ConsultaMT() const
{
    // True only for layout 4.00 with UF "MT", compared case-insensitively.
    return FPConfiguracoesNFe.Geral.VersaoDF == ve400 && UF.toUpper() == QLatin1String("MT");
}

void TNFeConsultaCadastro::InitService()
{
    TNFeWebService::InitService();
    // Keeps the original body element so FinishService can restore it. Without that, later calls
    // on this object would keep "consultaCadastro".
    FOldBodyElement = FBodyElement;
    // Mato Grosso's service of layout 4.00 takes the message inside an operation element of its own.
    if (ConsultaMT()) FBodyElement = QStringLiteral("consultaCadastro");
}

void TNFeConsultaCadastro::FinishService()
{
    TNFeWebService::FinishService();
    // Restores only when InitService saved a non-empty element.
    if (!FOldBodyElement.isEmpty()) FBodyElement = FOldBodyElement;
}

void TNFeConsultaCadastro::DefinirURL()
{
    FVersaoServico.clear();
    FURL.clear();
    FServico.clear();
    FSoapAction.clear();
    // An empty UF takes the configured state and keeps it for later calls on this object.
    if (UF.isEmpty()) UF = FPConfiguracoesNFe.WebServices.UF();
    double versao = FPConfiguracoesNFe.Geral.VersaoDFNumero();
    // The address, service and action come from the service table, keyed by model name, state,
    // environment, service name and version. The version is formatted with two decimals
    // afterwards, so 4.0 becomes "4.00".
    FOwner.LerServicoDeParams(FPConfiguracoesNFe.Geral.NomeModelo(), UF.toUpper(), FPConfiguracoesNFe.WebServices.Ambiente,
                              LayOutToServiceName(LayNfeCadastro), versao, FURL, FServico, FSoapAction);
    FVersaoServico = QString::number(versao, 'f', 2);
}

void TNFeConsultaCadastro::DefinirServicoEAction()
{
    // Layouts other than 4.00 always use CadConsultaCadastro2, with the action equal to the
    // service, whatever the table gave.
    if (FPConfiguracoesNFe.Geral.VersaoDF != ve400) {
        FServico = GetWsdlNamespace() + QStringLiteral("CadConsultaCadastro2");
        FSoapAction = FServico;
        return;
    }
    // For 4.00 a service found in the table is kept. Only an empty one gets CadConsultaCadastro4
    // with the "/consultaCadastro" operation as action.
    if (FServico.isEmpty()) {
        FServico = GetWsdlNamespace() + QStringLiteral("CadConsultaCadastro4");
        FSoapAction = FServico + QStringLiteral("/consultaCadastro");
    }
}

QString TNFeConsultaCadastro::GerarUFSoap()
{
    // The header's cUF follows the query's UF, not the configured state; "SP" gives 35.
    return QStringLiteral("<cUF>") + QString::number(UFToCodigoUF(UF.toUpper())) + QStringLiteral("</cUF>");
}

void TNFeConsultaCadastro::DefinirDadosMsg()
{
    TConsCad c;
    c.UF = UF;
    c.IE = FIE;
    c.CNPJ = FCNPJ;
    c.CPF = FCPF;
    c.Versao = FVersaoServico;
    FDadosMsg = c.GerarXML();
    // For Mato Grosso the message goes inside nfeDadosMsg, within the operation element
    // InitService chose.
    if (ConsultaMT()) FDadosMsg = QStringLiteral("<nfeDadosMsg>") + FDadosMsg + QStringLiteral("</nfeDadosMsg>");
}

bool TNFeConsultaCadastro::TratarResposta()
{
    // The result is taken from whichever of these wrapper elements the state's service uses.
    ExtrairRetorno({QStringLiteral("consultaCadastroResult"), QStringLiteral("consultaCadastro2Result"),
                    QStringLiteral("nfeResultMsg"), QStringLiteral("consultaCadastro4Result")});
    CheckReply();
    FRetConsCad->XmlRetorno = FRetWS;
    // An unreadable reply, or one without a status, goes to RespostaInvalida before its fields are
    // copied.
    if (!FRetConsCad->LerXML() || FRetConsCad->cStat == 0) RespostaInvalida();
    versao = FRetConsCad->versao;
    verAplic = FRetConsCad->verAplic;
    cStat = FRetConsCad->cStat;
    xMotivo = FRetConsCad->xMotivo;
    DhCons = FRetConsCad->dhCons;
    cUF = FRetConsCad->cUF;
    FMsg = xMotivo;
    // Success only for status 111 or 112. Any other status returns false with the reply's reason
    // in FMsg.
    return cStat == 111 || cStat == 112;
}

QString TNFeConsultaCadastro::BuildLogMessage()
{
    // The query time is shown as dd/MM/yyyy HH:mm:ss only when the reply carried a valid one; the
    // UF line turns the reply's code back into its abbreviation.
    return LinhaLog(QStringLiteral("Versão Layout"), versao) + LinhaLog(QStringLiteral("Versão Aplicativo"), verAplic)
           + LinhaLog(QStringLiteral("Status Código"), QString::number(cStat)) + LinhaLog(QStringLiteral("Status Descrição"), xMotivo)
           + LinhaLog(QStringLiteral("UF"), CodigoUFToUF(cUF))
           + LinhaLog(QStringLiteral("Consulta"), DhCons.isValid() ? DhCons.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString());
}

QString TNFeConsultaCadastro::BuildErrorMessage(const std::exception&)
{
    // The exception's own text is not used; the message is always the same.
    return QStringLiteral("WebService Consulta Cadastro:") + kCRLF + QStringLiteral("- Inativo ou Inoperante tente novamente.");
}

// ---------------------------------------------------------------------------------------------------
// Generic send

TNFeEnvioWebService::TNFeEnvioWebService(TRIRiNFe& owner) : TNFeWebService(owner) { Clear(); }

void TNFeEnvioWebService::Clear()
{
    TNFeWebService::Clear();
    // No request or reply files: the message is the caller's.
    Identificar(stEnvioWebService, LayNfeStatusServico, QString(), QString());
    // Starts idle until a send begins.
    FPStatus = stIdle;
    FVersao.clear();
}

// The address is the caller's as it is; no service table is read.
void TNFeEnvioWebService::DefinirURL() { FURL = URLEnvio; }

void TNFeEnvioWebService::DefinirServicoEAction()
{
    FSoapAction = SoapActionEnvio;
    // Both the service and the action are the caller's action.
    FServico = SoapActionEnvio;
}

void TNFeEnvioWebService::DefinirDadosMsg()
{
    // Takes the first versao attribute in the message: <consStatServ versao="4.00" ...> gives
    // "4.00", and no match leaves it empty.
    static const QRegularExpression versao(QStringLiteral("versao\\s*=\\s*[\"']([^\"']*)[\"']"));
    FVersao = versao.match(XMLEnvio).captured(1);
    FDadosMsg = XMLEnvio;
}

// The SOAP header carries the version read from the message, so a message without one sends an
// empty versaoDados.
QString TNFeEnvioWebService::GerarVersaoDadosSoap() { return QStringLiteral("<versaoDados>") + FVersao + QStringLiteral("</versaoDados>"); }

bool TNFeEnvioWebService::TratarResposta()
{
    // The whole SOAP Body content becomes the answer. No status inside it is read, so the method
    // returns true whatever the service replied.
    ExtrairRetorno({QStringLiteral("Body")});
    CheckReply();
    return true;
}

QString TNFeEnvioWebService::BuildErrorMessage(const std::exception&)
{
    return QStringLiteral("WebService: ") + FServico + kCRLF + QStringLiteral("- Inativo ou Inoperante tente novamente.");
}

}  // namespace zc::fiscal::nfe
