// Batch send (synchronous NFC-e, asynchronous NF-e) and the result by receipt with its retries.
#include "fiscal/nfe/NFeWebServices.h"

#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/xml/DFeUtil.h"
#include "fiscal/xml/DocumentValidators.h"
#include "fiscal/xml/ProcNFe.h"
#include "fiscal/xml/RetEnvNFe.h"
#include "fiscal/xml/XmlText.h"

#include <QRegularExpression>
#include <zlib.h>

namespace zc::fiscal::nfe {

using namespace zc::fiscal::xml;

// Called by TNFeRetRecepcao::Executar with AguardarConsultaRet before the first query and with the
// retry interval between queries, both in milliseconds.
void EsperarWS(int ms);

namespace {

// Line break placed after each entry of the unconfirmed-notes message that AplicarProtocolos
// builds.
const QString kCRLFAut = QStringLiteral("\r\n");

// The batch version comes from the first note's infNFe version, and later notes are not looked at.
// A null list, an empty list, or a version DblToVersaoDF cannot map (ok comes back false) falls
// back to the configured VersaoDF.
TfscVersaoDF VersaoDoLote(TNotasFiscais* notas, const TConfiguracoesNFe& conf)
{
    if (!notas || notas->Count() == 0) return conf.Geral.VersaoDF;
    bool ok = true;
    const TfscVersaoDF v = DblToVersaoDF(ok, notas->Items(0).NFe.infNFe.Versao);
    return ok ? v : conf.Geral.VersaoDF;
}

// Maps the version enum to the number that DefinirURLPara receives. The switch returns early only
// for the three older versions, so ve400 and any value outside the listed cases both give 4.00.
double VersaoNumero(TfscVersaoDF v)
{
    switch (v) {
    case ve200: return 2.00;
    case ve300: return 3.00;
    case ve310: return 3.10;
    case ve400: break;
    }
    return 4.00;
}

// gzip (RFC 1952) with modification time 0 and operating system 255, as the compressed batch is sent.
QByteArray GzipLote(const QByteArray& dados)
{
    // The ten-byte gzip header is written by hand because the deflate stream set up below has no
    // wrapper of its own.
    QByteArray saida("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    z_stream z{};
    // A windowBits of -15 asks zlib for a raw deflate stream with no zlib header or trailer. That
    // is why this function adds the gzip header above and the CRC-32/size trailer below itself.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw VEZIzURiZozuvoduv(QStringLiteral("Falha ao compactar o lote."));
    // deflateBound gives an output size that one deflate call with Z_FINISH can always complete
    // into. A single call is therefore enough, and Z_STREAM_END is the only accepted result.
    QByteArray buf(int(deflateBound(&z, uLong(dados.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(buf.data());
    z.avail_out = uInt(buf.size());
    const int rc = deflate(&z, Z_FINISH);
    // total_out is read before deflateEnd releases the stream state.
    const qsizetype n = qsizetype(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw VEZIzURiZozuvoduv(QStringLiteral("Falha ao compactar o lote."));
    saida.append(buf.constData(), n);
    // The gzip trailer is the CRC-32 of the uncompressed input followed by its length modulo 2^32.
    // The loop writes each value least significant byte first, so a length of 300 (0x12C) is
    // written as 2C 01 00 00.
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(dados.constData()), uInt(dados.size()));
    const quint32 tam = quint32(dados.size());
    for (quint32 v : {quint32(crc), tam})
        for (int i = 0; i < 4; ++i) saida.append(char((v >> (8 * i)) & 0xff));
    return saida;
}

// The model and state of a batch: the first note's, or the settings' when there is none; a note of
// another environment than the configured one stops the call.
void ModeloEUFDoLote(TNotasFiscais* notas, const TConfiguracoesNFe& conf, TfscModeloDF& modelo, int& uf)
{
    if (!notas || notas->Count() == 0) {
        modelo = conf.Geral.ModeloDF;
        uf = conf.WebServices.UFCodigo();
        return;
    }
    const TNFe& n = notas->Items(0).NFe;
    // Any model number other than 65 is treated as NF-e.
    modelo = n.Ide.modelo == 65 ? moNFCe : moNFe;
    uf = n.Ide.cUF;
    // Only the first note's environment is compared with the configuration.
    if (n.Ide.tpAmb != conf.WebServices.Ambiente)
        throw ERIRiNFeException(QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                                               "(Configuracoes.WebServices.Ambiente)"));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Batch send

TNFeRecepcao::TNFeRecepcao(TRIRiNFe& owner, TNotasFiscais& notas) : TNFeWebService(owner), FNotasFiscais(notas)
{
    // Clear runs in the constructor so the service identity, the layout and the status fields hold
    // their initial values before the first call.
    Clear();
}

void TNFeRecepcao::Clear()
{
    TNFeWebService::Clear();
    // Registers this service as stNFeRecepcao with the LayNfeRecepcao layout. DefinirURL may later
    // switch FPLayout to LayNfeAutorizacao.
    Identificar(stNFeRecepcao, LayNfeRecepcao, QStringLiteral("env-lot"), QStringLiteral("rec"));
    versao.clear();
    verAplic.clear();
    xMotivo.clear();
    FRecibo.clear();
    Protocolo.clear();
    cStat = 0;
    FcStatProt = 0;
    TMed = 0;
    dhRecbto = {};
    // Environment and state start from the configuration. TratarResposta overwrites them with the
    // reply's values.
    TpAmb = FPConfiguracoesNFe.WebServices.Ambiente;
    cUF = FPConfiguracoesNFe.WebServices.UFCodigo();
}

void TNFeRecepcao::InitService()
{
    // Batch limits: an NFC-e batch is always synchronous and may hold at most one note, while an
    // NF-e batch may hold up to 50. On a breach the message goes to RaiseError and
    // EChamadaInterrompida stops the call.
    const int n = FNotasFiscais.Count();
    // The model here comes from the configuration, not from the notes as in DefinirURL.
    if (FPConfiguracoesNFe.Geral.ModeloDF == moNFCe) {
        Sincrono = true;
        if (n > 1) {
            RaiseError(QStringLiteral("ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: ")
                       + QString::number(n));
            throw EChamadaInterrompida();
        }
    } else if (n > 50) {
        RaiseError(QStringLiteral("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: ")
                   + QString::number(n));
        throw EChamadaInterrompida();
    }
    // FVersaoDF is read by DefinirURL, DefinirServicoEAction, DefinirDadosMsg and LeituraSincrona,
    // so it is fixed here from the batch itself.
    FVersaoDF = VersaoDoLote(&FNotasFiscais, FPConfiguracoesNFe);
    TNFeWebService::InitService();
    // The batch's own version decides the SOAP header: none for 4.00.
    FHeaderElement = FVersaoDF == ve400 ? QString() : FOldHeaderElement;
}

void TNFeRecepcao::DefinirURL()
{
    TfscModeloDF modelo = moNFe;
    int uf = 0;
    ModeloEUFDoLote(&FNotasFiscais, FPConfiguracoesNFe, modelo, uf);
    TpAmb = FPConfiguracoesNFe.WebServices.Ambiente;
    // EhAutorizacao picks between the authorisation layout and the older reception layout for this
    // version, model and state. DefinirServicoEAction and DefinirDadosMsg both branch on the
    // layout chosen here.
    FPLayout = TRIRiNFe::EhAutorizacao(FVersaoDF, modelo, uf) ? LayNfeAutorizacao : LayNfeRecepcao;
    DefinirURLPara(modelo, CodigoUFToUF(uf), TpAmb, VersaoNumero(FVersaoDF));
}

void TNFeRecepcao::DefinirServicoEAction()
{
    // There are three cases: the old reception service, authorisation before 4.00, and 4.00, where
    // DefinirServicoV4 sets the service and the action.
    if (FPLayout == LayNfeRecepcao) {
        FServico = GetWsdlNamespace() + QStringLiteral("NfeRecepcao2");
        FSoapAction = FServico;
    } else if (FVersaoDF != ve400) {
        FServico = GetWsdlNamespace() + QStringLiteral("NfeAutorizacao");
        FSoapAction = FServico;
    } else {
        DefinirServicoV4(QStringLiteral("NFeAutorizacao4"), QStringLiteral("nfeAutorizacaoLote"));
    }
    // Compressed sending appends "ZIP" (4.00) or "LoteZip" (older) to the action and uses the
    // nfeDadosMsgZip body. DefinirDadosMsg compresses the message under the same Zipado flag.
    if (Zipado) {
        FSoapAction += FVersaoDF == ve400 ? QStringLiteral("ZIP") : QStringLiteral("LoteZip");
        FBodyElement = QStringLiteral("nfeDadosMsgZip");
    } else {
        FBodyElement = QStringLiteral("nfeDadosMsg");
    }
}

void TNFeRecepcao::DefinirDadosMsg()
{
    // indSinc is sent for the authorisation layout, for NFC-e, or from version 3.10 on. The value
    // 1 asks for a synchronous reply.
    QString indSinc;
    if (FPLayout == LayNfeAutorizacao || FPConfiguracoesNFe.Geral.ModeloDF == moNFCe || FVersaoDF >= ve310)
        indSinc = QStringLiteral("<indSinc>") + (Sincrono ? QLatin1Char('1') : QLatin1Char('0')) + QStringLiteral("</indSinc>");
    QString notas;
    for (int i = 0; i < FNotasFiscais.Count(); ++i) {
        // Only the <NFe ...>...</NFe> element of each signed XML is copied, dropping any
        // declaration or wrapper around it. A note missing either tag is left out of the batch.
        // fim + 6 keeps the six characters of "</NFe>"; for example, ini 38 and fim 1000 give
        // mid(38, 968).
        const QString xml = QString::fromUtf8(FNotasFiscais.Items(i).XMLAssinado());
        const qsizetype ini = xml.indexOf(QLatin1String("<NFe"));
        const qsizetype fim = xml.indexOf(QLatin1String("</NFe>"), ini);
        if (ini < 0 || fim < 0) continue;
        notas += xml.mid(ini, fim + 6 - ini);
    }
    FDadosMsg = QStringLiteral("<enviNFe xmlns=\"") + QLatin1String(kNFeNamespace) + QStringLiteral("\" versao=\"")
                + FVersaoServico + QStringLiteral("\"><idLote>") + Lote + QStringLiteral("</idLote>") + indSinc + notas
                + QStringLiteral("</enviNFe>");
    if (Zipado) {
        // The text stays UTF-8: it declares UTF-8, so an 8-bit code page would corrupt every accent.
        const QByteArray texto = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + FDadosMsg.toUtf8();
        // Base64 output is plain ASCII, so reading it as Latin-1 keeps every character.
        FDadosMsg = QString::fromLatin1(GzipLote(texto).toBase64());
    }
    // The 512000-character limit (500 × 1024) applies to the final message, after gzip and Base64
    // when Zipado. The size reported is truncated to whole kilobytes.
    if (FDadosMsg.size() > 512000)
        throw VEZIzURiZozuvoduv(QStringLiteral("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: ")
                                + QString::number(FDadosMsg.size() / 1024) + QStringLiteral(" Kbytes"));
    // The receipt is cleared so no value from an earlier send survives into this one's reply
    // handling.
    FRecibo.clear();
}

bool TNFeRecepcao::LeituraSincrona() const
{
    // A send is read as synchronous when Sincrono is set, except NF-e below 3.10, which is always
    // read as asynchronous.
    return Sincrono && !(FPConfiguracoesNFe.Geral.ModeloDF == moNFe && FVersaoDF < ve310);
}

bool TNFeRecepcao::TratarResposta()
{
    ExtrairRetorno({QStringLiteral("nfeAutorizacaoLoteResult"), QStringLiteral("nfeAutorizacaoResult"),
                    QStringLiteral("nfeAutorizacaoLoteZipResult"), QStringLiteral("nfeResultMsg"),
                    QStringLiteral("nfeResultMsgZip"), QStringLiteral("nfeRecepcaoLote2Result")});
    CheckReply();
    // Asynchronous path: the reply carries the receipt number that TNFeRetRecepcao later queries,
    // and success is cStat 103.
    if (!LeituraSincrona()) {
        TretEnvNFe r;
        r.Leitor.Arquivo = DecodeXmlEntities(FRetWS);
        if (!r.LerXml()) RespostaInvalida();
        versao = r.versao;
        TpAmb = r.tpAmb;
        verAplic = r.verAplic;
        cStat = r.cStat;
        xMotivo = r.xMotivo;
        cUF = r.cUF;
        dhRecbto = r.infRec.dhRecbto;
        TMed = r.infRec.tMed;
        FRecibo = r.infRec.nRec;
        FMsg = xMotivo;
        return cStat == 103;
    }

    // The synchronous reply is renamed to retConsSitNFe so TRetConsSitNFe can read it. retEnviNFe
    // is replaced when present, otherwise retConsReciNFe. Matching ignores case.
    QString texto = FRetWS;
    static const QRegularExpression env(QStringLiteral("retEnviNFe"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reci(QStringLiteral("retConsReciNFe"), QRegularExpression::CaseInsensitiveOption);
    if (texto.contains(env)) texto.replace(env, QStringLiteral("retConsSitNFe"));
    else texto.replace(reci, QStringLiteral("retConsSitNFe"));
    TRetConsSitNFe r;
    r.XmlRetorno = texto;
    if (!r.LerXml()) RespostaInvalida();
    versao = r.versao;
    TpAmb = r.tpAmb;
    verAplic = r.verAplic;
    dhRecbto = r.dhRecbto;
    cUF = r.cUF;
    FRecibo = r.nRec;
    FcStatProt = r.protNFe.cStat;
    // The protocol's own status and reason win. The batch-level cStat and xMotivo are used when
    // the protocol status is 0 or its reason is empty.
    cStat = r.protNFe.cStat > 0 ? r.protNFe.cStat : r.cStat;
    xMotivo = !r.protNFe.xMotivo.isEmpty() ? r.protNFe.xMotivo : r.xMotivo;
    FMsg = xMotivo;
    // Success needs batch status 104 and a protocol status that CstatProcessado accepts. On
    // failure cStat, xMotivo and FMsg still carry the reply's values.
    if (!(r.cStat == 104 && TRIRiNFe::CstatProcessado(r.protNFe.cStat))) return false;

    Protocolo = r.protNFe.nProt;
    // The returned key is reduced to digits before it is compared with each note's NumID.
    const QString chave = OnlyNumber(r.protNFe.chDFe);
    for (int i = 0; i < FNotasFiscais.Count(); ++i) {
        NotaFiscal& nota = FNotasFiscais.Items(i);
        // Only the first note with the matching key receives the protocol, because the loop
        // returns there.
        if (nota.NumID() != chave) continue;
        // The environment and application version are the reply's.
        TProtDFeCollectionItem p = ProtocoloDe(r);
        p.tpAmb = r.tpAmb;
        p.verAplic = r.verAplic;
        AplicarProtocolo(nota, p, true);
        return true;
    }
    // An authorisation for a key that was not in the batch authorises none of the notes sent.
    FMsg = QStringLiteral("Protocolo recebido para a chave ") + chave + QStringLiteral(", que não pertence ao lote enviado.");
    return false;
}

QString TNFeRecepcao::BuildLogMessage()
{
    // The synchronous log shows the reception time and the first note's key. The asynchronous log
    // shows the receipt and the average time TMed.
    if (LeituraSincrona())
        return LogCabecalho(versao, TpAmb, verAplic) + LogStatus(cStat, xMotivo, cUF)
               + LinhaLog(QStringLiteral("dhRecbto"), dhRecbto.isValid() ? dhRecbto.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString())
               + LinhaLog(QStringLiteral("chNFe"), FNotasFiscais.Count() ? FNotasFiscais.Items(0).NumID() : QString());
    return LogCabecalho(versao, TpAmb, verAplic) + LogStatus(cStat, xMotivo, cUF) + LinhaLog(QStringLiteral("Recibo"), Recibo())
           + LinhaLog(QStringLiteral("Recebimento"), dhRecbto.isValid() ? dhRecbto.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString())
           + LinhaLog(QStringLiteral("Tempo Médio"), QString::number(TMed));
}

// Asynchronous sends are named after the lot. Synchronous sends use the receipt when one came
// back, setting FArqResp to "pro-rec". Otherwise they use the lot, with FArqResp set to "pro-lot"
// when any reply text exists.
QString TNFeRecepcao::FileNamePrefix()
{
    if (!LeituraSincrona()) return Lote;
    if (!Recibo().isEmpty()) {
        FArqResp = QStringLiteral("pro-rec");
        return Recibo();
    }
    if (!FRetWS.isEmpty()) FArqResp = QStringLiteral("pro-lot");
    return Lote;
}

// ---------------------------------------------------------------------------------------------------
// Result by receipt

TNFeRetRecepcao::TNFeRetRecepcao(TRIRiNFe& owner, TNotasFiscais* notas) : TNFeWebService(owner), FNotasFiscais(notas)
{
    // Without a note list the service only queries a receipt (stNFeRecibo in Clear) and
    // FMudaStatus is set. With notes it applies the returned protocols to them.
    FMudaStatus = notas == nullptr;
    Clear();
}

void TNFeRetRecepcao::Clear()
{
    TNFeWebService::Clear();
    Identificar(FNotasFiscais ? stNFeRetRecepcao : stNFeRecibo, LayNfeRetRecepcao, QStringLiteral("ped-rec"),
                QStringLiteral("pro-rec"));
    verAplic.clear();
    xMotivo.clear();
    versao.clear();
    xMsg.clear();
    cStat = 0;
    cMsg = 0;
    TpAmb = FPConfiguracoesNFe.WebServices.Ambiente;
    cUF = FPConfiguracoesNFe.WebServices.UFCodigo();
    // The protocols the previous reply put into the notes go with it.
    if (FNotasFiscais && FNFeRetorno) {
        for (const TProtDFeCollectionItem& p : FNFeRetorno->ProtDFe) {
            const QString chave = OnlyNumber(p.chDFe);
            for (int i = 0; i < FNotasFiscais->Count(); ++i) {
                TProcNFe& proc = FNotasFiscais->Items(i).NFe.procNFe;
                // Keys are compared as digits only, and every note with a matching key is cleared,
                // since the inner loop does not break.
                if (FNotasFiscais->Items(i).NumID() != chave) continue;
                proc.verAplic.clear();
                proc.chNFe.clear();
                proc.dhRecbto = {};
                proc.nProt.clear();
                proc.digVal.clear();
                proc.cStat = 0;
                proc.xMotivo.clear();
                proc.cMsg = 0;
                proc.xMsg.clear();
            }
        }
    }
    // Each Clear replaces the reply object with a fresh one of kind "NFe", after the old one's
    // protocols were used above.
    FNFeRetorno = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
}

void TNFeRetRecepcao::InitService()
{
    // FNotasFiscais may be null here; VersaoDoLote then returns the configured version.
    FVersaoDF = VersaoDoLote(FNotasFiscais, FPConfiguracoesNFe);
    TNFeWebService::InitService();
    FHeaderElement = FVersaoDF == ve400 ? QString() : FOldHeaderElement;
}

void TNFeRetRecepcao::DefinirURL()
{
    TfscModeloDF modelo = moNFe;
    int uf = 0;
    ModeloEUFDoLote(FNotasFiscais, FPConfiguracoesNFe, modelo, uf);
    TpAmb = FPConfiguracoesNFe.WebServices.Ambiente;
    FPLayout = TRIRiNFe::EhAutorizacao(FVersaoDF, modelo, uf) ? LayNfeRetAutorizacao : LayNfeRetRecepcao;
    DefinirURLPara(modelo, CodigoUFToUF(uf), TpAmb, VersaoNumero(FVersaoDF));
}

void TNFeRetRecepcao::DefinirServicoEAction()
{
    if (FPLayout == LayNfeRetRecepcao) {
        FServico = GetWsdlNamespace() + QStringLiteral("NfeRetRecepcao2");
        FSoapAction = FServico;
    } else if (FVersaoDF != ve400) {
        FServico = GetWsdlNamespace() + QStringLiteral("NfeRetAutorizacao");
        FSoapAction = FServico;
    } else {
        DefinirServicoV4(QStringLiteral("NFeRetAutorizacao4"), QStringLiteral("nfeRetAutorizacaoLote"));
    }
}

void TNFeRetRecepcao::DefinirDadosMsg()
{
    // The receipt is trimmed and HTML-escaped before it goes into nRec. tpAmb is the configured
    // environment that DefinirURL set.
    FDadosMsg = QStringLiteral("<consReciNFe xmlns=\"") + QLatin1String(kNFeNamespace) + QStringLiteral("\" versao=\"")
                + FVersaoServico + QStringLiteral("\"><tpAmb>") + TipoAmbienteToStr(TpAmb) + QStringLiteral("</tpAmb><nRec>")
                + Recibo.trimmed().toHtmlEscaped() + QStringLiteral("</nRec></consReciNFe>");
}

bool TNFeRetRecepcao::TratarResposta()
{
    ExtrairRetorno({QStringLiteral("nfeRetAutorizacaoResult"), QStringLiteral("nfeRetAutorizacaoLoteResult"),
                    QStringLiteral("nfeResultMsg"), QStringLiteral("nfeRetRecepcao2Result")});
    CheckReply();
    FNFeRetorno->Leitor.Arquivo = DecodeXmlEntities(FRetWS);
    if (!FNFeRetorno->LerXML()) RespostaInvalida();
    versao = FNFeRetorno->versao;
    TpAmb = FNFeRetorno->tpAmb;
    verAplic = FNFeRetorno->verAplic;
    cStat = FNFeRetorno->cStat;
    cUF = FNFeRetorno->cUF;
    xMotivo = FNFeRetorno->xMotivo;
    cMsg = FNFeRetorno->cMsg;
    xMsg = FNFeRetorno->xMsg;
    FMsg = xMotivo;
    // With notes, true means status 105, which Executar treats as "still processing" and queries
    // again. A bare receipt query returns true only on 104.
    return FNotasFiscais ? cStat == 105 : cStat == 104;
}

void TNFeRetRecepcao::FinishService()
{
    TNFeWebService::FinishService();
}

bool TNFeRetRecepcao::Executar()
{
    // Consultas counts the queries made. A bare receipt query runs exactly once through the base
    // Executar.
    Consultas = 0;
    if (!FNotasFiscais) {
        Consultas = 1;
        return TNFeWebService::Executar();
    }
    const TWebServicesConf& ws = FPConfiguracoesNFe.WebServices;
    FOwner.SetStatus(stNFeRetRecepcao);
    try {
        EsperarWS(ws.AguardarConsultaRet);
        // The retry interval is at least 1000 ms, and a non-positive Tentativas means 5.
        const int intervalo = std::max(1000, ws.IntervaloTentativas);
        const int tentativas = ws.Tentativas <= 0 ? 5 : ws.Tentativas;
        int contador = 0;
        for (;;) {
            ++Consultas;
            const bool emProcessamento = TNFeWebService::Executar();
            // After the first query, up to Tentativas more are made while the reply stays 105. For
            // example, Tentativas 3 gives at most 4 queries: contador reaches 3 and the fourth
            // pass breaks.
            if (!emProcessamento || tentativas <= contador) break;
            EsperarWS(intervalo);
            ++contador;
        }
    } catch (...) {
        // The status returns to stIdle on the exception path too, before the exception is
        // rethrown.
        FOwner.SetStatus(stIdle);
        throw;
    }
    FOwner.SetStatus(stIdle);
    // Protocols are applied only when the last reply's batch status is 104.
    return cStat == 104 ? AplicarProtocolos() : false;
}

bool TNFeRetRecepcao::AplicarProtocolos()
{
    // FMsg and xMotivo first take the first protocol's reason. Each protocol then goes to the
    // first note with the same digits-only key, marked as processed according to CstatProcessado.
    const auto& protocolos = FNFeRetorno->ProtDFe;
    if (!protocolos.empty()) {
        FMsg = protocolos.front().xMotivo;
        xMotivo = FMsg;
    }
    for (const TProtDFeCollectionItem& p : protocolos) {
        const QString chave = OnlyNumber(p.chDFe);
        for (int i = 0; i < FNotasFiscais->Count(); ++i) {
            NotaFiscal& nota = FNotasFiscais->Items(i);
            if (nota.NumID() != chave) continue;
            AplicarProtocolo(nota, p, TRIRiNFe::CstatProcessado(p.cStat));
            break;
        }
    }
    bool algumaConfirmada = false;
    QString naoConfirmadas;
    for (int i = 0; i < FNotasFiscais->Count(); ++i) {
        NotaFiscal& nota = FNotasFiscais->Items(i);
        if (nota.Confirmada()) {
            algumaConfirmada = true;
            continue;
        }
        // Each unconfirmed note adds one line, for example nNF 12 with cStat 301 gives "12->301-"
        // plus the note's message and CRLF.
        naoConfirmadas += QString::number(nota.NFe.Ide.nNF) + QStringLiteral("->") + QString::number(nota.cStat())
                          + QLatin1Char('-') + nota.Msg() + kCRLFAut;
    }
    // When any note is unconfirmed, FMsg is replaced by the whole list, even if other notes were
    // confirmed.
    if (!naoConfirmadas.isEmpty()) FMsg = QStringLiteral("Nota(s) não confirmadas:") + kCRLFAut + naoConfirmadas;
    if (!protocolos.empty()) {
        // From here cStat holds the first protocol's status instead of the batch's 104.
        ChaveNFe = protocolos.front().chDFe;
        Protocolo = protocolos.front().nProt;
        cStat = protocolos.front().cStat;
    }
    // Returns true when at least one note in the list is confirmed.
    return algumaConfirmada;
}

QString TNFeRetRecepcao::BuildLogMessage()
{
    QString s = LogCabecalho(versao, TpAmb, verAplic) + LinhaLog(QStringLiteral("Recibo"), Recibo) + LogStatus(cStat, xMotivo, cUF);
    if (FNotasFiscais) s += LinhaLog(QStringLiteral("cMsg"), QString::number(cMsg)) + LinhaLog(QStringLiteral("xMsg"), xMsg);
    return s;
}

QString TNFeRetRecepcao::FileNamePrefix()
{
    // With notes, files are named after the trimmed receipt; otherwise the base naming applies.
    return FNotasFiscais ? Recibo.trimmed() : TNFeWebService::FileNamePrefix();
}

}  // namespace zc::fiscal::nfe
