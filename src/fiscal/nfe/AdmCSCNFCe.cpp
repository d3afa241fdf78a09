// NFC-e security code administration: request, answer and the call.
#include "fiscal/nfe/AdmCSCNFCe.h"

#include "fiscal/nfe/LeituraRetorno.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/xml/RIRiXmlDocument.h"
#include "fiscal/xml/RIRiXmlWriter.h"

#include <QDateTime>

namespace zc::fiscal::nfe {

using namespace zc::fiscal::xml;

namespace {

// Line break used inside the fixed error message below.
const QString kCRLF = QStringLiteral("\r\n");

}  // namespace

// Builds the admCscNFCe request as a single string in the NF-e namespace, with the service version
// and the CNPJ root escaped.
QString TAdmCSCNFCe::GerarXML() const
{
    // The values are escaped: a CNPJ root or code typed with markup must not change the message.
    QString x = QStringLiteral("<admCscNFCe xmlns=\"") + TRIRiNFe::GetNameSpaceURI() + QStringLiteral("\" versao=\"")
                + Versao.toHtmlEscaped() + QStringLiteral("\"><tpAmb>") + TipoAmbienteToStr(tpAmb) + QStringLiteral("</tpAmb><indOp>")
                + IndOperacaoToStr(indOP) + QStringLiteral("</indOp><raizCNPJ>") + raizCNPJ.toHtmlEscaped() + QStringLiteral("</raizCNPJ>");
    // Only a revocation carries dadosCsc, with idCsc zero-padded to six digits (42 becomes
    // 000042); a consult or a request for a new code sends only environment, operation and CNPJ
    // root.
    if (indOP == ioRevogaCSC)
        x += QStringLiteral("<dadosCsc><idCsc>") + QStringLiteral("%1").arg(idCsc, 6, 10, QLatin1Char('0'))
             + QStringLiteral("</idCsc><codigoCsc>") + codigoCsc.toHtmlEscaped() + QStringLiteral("</codigoCsc></dadosCsc>");
    return x + QStringLiteral("</admCscNFCe>");
}

QString TAdmCSCNFCe::ObterNomeArquivo() const
{
    // The name is taken from local time to the second, so two requests in the same second get the
    // same name.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral("-ped-csc.xml");
}

bool TRetAdmCSCNFCe::LerXml()
{
    // An empty answer counts as unreadable; a document without a root counts as read and leaves
    // every field at its current value.
    if (XmlRetorno.isEmpty()) return false;
    try {
        TRIRiXmlDocument doc;
        doc.LoadFromXml(XmlRetorno);
        const TRIRiXmlNode* raiz = doc.Root();
        if (!raiz) return true;
        versao = AtributoRet(raiz, "versao");
        bool ok = true;
        // Environment and operation are overwritten only when their text converts; an unknown
        // value keeps the previous one.
        const TfscTipoAmbiente amb = StrToTipoAmbiente(ok, TextoRet(raiz, "tpAmb"));
        if (ok) tpAmb = amb;
        ok = true;
        const TfscIndOperacao op = StrToIndOperacao(ok, TextoRet(raiz, "indOp"));
        if (ok) indOP = op;
        cStat = XmlNodeContent(FilhoRet(raiz, "cStat"), ftInteger).toInt();
        xMotivo = TextoRet(raiz, "xMotivo");
        // The list is emptied first so a reused reader holds only this answer's codes; each
        // dadosCsc group, in any namespace, becomes one item.
        dadosCsc.Clear();
        for (const TRIRiXmlNode* d : raiz->Childrens().FindAllAnyNs(QStringLiteral("dadosCsc"))) {
            TRetdadosCscCollectionItem& i = dadosCsc.New();
            i.idCsc = XmlNodeContent(FilhoRet(d, "idCsc"), ftInteger).toInt();
            i.codigoCsc = TextoRet(d, "codigoCsc");
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

TAdministrarCSCNFCe::TAdministrarCSCNFCe(TRIRiNFe& owner) : TNFeWebService(owner) { Clear(); }

void TAdministrarCSCNFCe::Clear()
{
    TNFeWebService::Clear();
    // Clear re-identifies the service and replaces the answer reader, so nothing read by an
    // earlier call survives.
    Identificar(stAdmCSCNFCe, LayAdministrarCSCNFCe, QStringLiteral("ped-csc"), QStringLiteral("csc"));
    FRetAdmCSCNFCe = std::make_unique<TRetAdmCSCNFCe>();
}

void TAdministrarCSCNFCe::InitService()
{
    TNFeWebService::InitService();
    // This service takes the SOAP header in every layout.
    FHeaderElement = QStringLiteral("nfeCabecMsg");
}

void TAdministrarCSCNFCe::DefinirServicoEAction()
{
    // The action is the service name plus "/admCscNFCe".
    FServico = GetWsdlNamespace() + QStringLiteral("CscNFCe");
    FSoapAction = FServico + QStringLiteral("/admCscNFCe");
}

void TAdministrarCSCNFCe::DefinirDadosMsg()
{
    // The request is built from the fields set by AdministrarCSC plus the configured service
    // version and environment.
    TAdmCSCNFCe a;
    a.Versao = FVersaoServico;
    a.tpAmb = FPConfiguracoesNFe.WebServices.Ambiente;
    a.raizCNPJ = RaizCNPJ;
    a.indOP = indOP;
    a.idCsc = idCsc;
    a.codigoCsc = codigoCsc;
    FDadosMsg = a.GerarXML();
}

bool TAdministrarCSCNFCe::TratarResposta()
{
    // Extract, check, then parse; an unreadable answer or one with cStat 0 goes to
    // RespostaInvalida. Success is only cStat 150 to 153; any other status returns false with
    // xMotivo left in FMsg.
    ExtrairRetorno({QStringLiteral("admCscNFCeResult")});
    CheckReply();
    FRetAdmCSCNFCe->XmlRetorno = FRetWS;
    if (!FRetAdmCSCNFCe->LerXml() || FRetAdmCSCNFCe->cStat == 0) RespostaInvalida();
    FMsg = FRetAdmCSCNFCe->xMotivo;
    return FRetAdmCSCNFCe->cStat >= 150 && FRetAdmCSCNFCe->cStat <= 153;
}

QString TAdministrarCSCNFCe::BuildLogMessage()
{
    const TRetAdmCSCNFCe& r = *FRetAdmCSCNFCe;
    return LinhaLog(QStringLiteral("Versão Layout"), r.versao) + LinhaLog(QStringLiteral("Ambiente"), TipoAmbienteToStr(r.tpAmb))
           + LinhaLog(QStringLiteral("Status Código"), QString::number(r.cStat))
           + LinhaLog(QStringLiteral("Status Descrição"), r.xMotivo);
}

QString TAdministrarCSCNFCe::BuildErrorMessage(const std::exception&)
{
    // The exception is ignored; the message is always the same fixed text.
    return QStringLiteral("WebService Administrar CSC da NFC-e:") + kCRLF + QStringLiteral("- Inativo ou Inoperante tente novamente.");
}

// Loads the parameters into the component's shared service object and runs it; a false result is
// passed to GerarException with the service's message.
bool TRIRiNFe::AdministrarCSC(const QString& ARaizCNPJ, TfscIndOperacao AIndOP, int AIdCSC, const QString& ACodigoCSC)
{
    TAdministrarCSCNFCe& s = WebServices().AdministrarCSCNFCe();
    s.RaizCNPJ = ARaizCNPJ;
    s.indOP = AIndOP;
    s.idCsc = AIdCSC;
    s.codigoCsc = ACodigoCSC;
    const bool r = s.Executar();
    if (!r) GerarException(s.Msg());
    return r;
}

}  // namespace zc::fiscal::nfe
