// Event registration: batch signing, sending, answers per event and the processed event files.
#include "fiscal/nfe/NFeWSEvento.h"

#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/xml/AccessKey.h"
#include "fiscal/xml/DFeUtil.h"
#include "fiscal/xml/DocumentValidators.h"

#include <QRegularExpression>

namespace zc::fiscal::nfe {

using namespace zc::fiscal::xml;

namespace {

// CR LF, used to join the generator's alerts and to put a signing failure's message on its own
// line after the fixed text.
const QString kQuebraEvento = QStringLiteral("\r\n");

// Layout and state part of the address of an event type.
bool EventoNacional(TfscTpEvento t)
{
    // True for every type not named here, so DefinirURL sends any such type to the national
    // address ("AN"). The named types stay with the key's state, apart from the four that
    // EventoSVRS checks first.
    switch (t) {
    case teCCe: case teCancelamento: case tePedProrrog1: case tePedProrrog2: case teCanPedProrrog1:
    case teCanPedProrrog2: case teCancSubst: case teInsucessoEntregaNFe: case teCancInsucessoEntregaNFe:
    case teConcFinanceira: case teCancConcFinanceira:
        return false;
    default:
        return true;
    }
}

bool EventoSVRS(TfscTpEvento t)
{
    // DefinirURL tests this before EventoNacional, so these four types go to "SVRS" even though
    // EventoNacional also returns false for them.
    return t == teInsucessoEntregaNFe || t == teCancInsucessoEntregaNFe || t == teConcFinanceira || t == teCancConcFinanceira;
}

// The whole element `nome` (first occurrence from `de`) of a text, or empty.
QString ElementoEvento(const QString& texto, const QString& nome, qsizetype de = 0)
{
    // The opening tag may carry a namespace prefix and must be followed by whitespace or '>', so a
    // search for "evento" does not stop at "<eventos" or "<eventoX".
    const QRegularExpression ini(QStringLiteral("<(?:\\w+:)?") + nome + QStringLiteral("[\\s>]"));
    const QRegularExpressionMatch m = ini.match(texto, de);
    if (!m.hasMatch()) return {};
    const QString fecho = QStringLiteral("</") + nome + QLatin1Char('>');
    // The end is the first literal "</nome>" after the opening tag, with no prefix, so the result
    // runs to the nearest closing tag of that name.
    const qsizetype f = texto.indexOf(fecho, m.capturedStart());
    // Runs from '<' of the opening tag through '>' of the closing tag; empty when either tag is
    // missing.
    return f < 0 ? QString() : texto.mid(m.capturedStart(), f + fecho.size() - m.capturedStart());
}

}  // namespace

// Keeps a reference to the caller's batch, which must outlive the service: DefinirDadosMsg and
// TratarResposta write Ids and answers back into it.
TNFeEnvEvento::TNFeEnvEvento(TRIRiNFe& owner, TEventoNFe& evento) : TNFeWebService(owner), FEvento(evento) { Clear(); }

void TNFeEnvEvento::Clear()
{
    TNFeWebService::Clear();
    Identificar(stNFeEvento, LayNFeEvento, QStringLiteral("ped-eve"), QStringLiteral("eve"));
    cStat = 0;
    xMotivo.clear();
    FCNPJ.clear();
    FIE.clear();
    // Only a default: DefinirURL replaces it with the first event's environment and TratarResposta
    // with the reply's.
    TpAmb = FPConfiguracoesNFe.WebServices.Ambiente;
    FEventoRetorno = TRetEventoNFe();
}

void TNFeEnvEvento::DefinirURL()
{
    FPLayout = LayNFeEvento;
    // Checked again here because the service can run on a batch that did not pass through
    // EnviarEvento.
    if (FEvento.Evento.empty()) throw ERIRiNFeException(QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    // The first event alone decides the author CNPJ, environment, model, layout and address for
    // the whole batch.
    const TInfEvento& primeiro = FEvento.Evento.front().InfEvento;
    FCNPJ = primeiro.CNPJ;
    TpAmb = primeiro.tpAmb;
    const QString chave = OnlyNumber(primeiro.chNFe);
    const TfscModeloDF modelo = ModeloDaChave(chave);
    // The first two digits of the key are the state code; CodigoUFToUF turns them into the state,
    // and ParteUF then gives the address part for it.
    QString uf = ParteUF(CodigoUFToUF(chave.left(2).toInt()));
    if (EventoSVRS(primeiro.tpEvento)) {
        uf = QStringLiteral("SVRS");
    } else if (EventoNacional(primeiro.tpEvento)) {
        FPLayout = LayNFeEventoAN;
        uf = QStringLiteral("AN");
        // An EPEC for NFC-e from settings with state code 35 uses its own layout and the key's
        // state without ParteUF. Any other EPEC goes to "AN".
        if (primeiro.tpEvento == teEPECNFe && FPConfiguracoesNFe.WebServices.UFCodigo() == 35
            && FPConfiguracoesNFe.Geral.ModeloDF == moNFCe) {
            FPLayout = LayNFCeEPEC;
            uf = CodigoUFToUF(chave.left(2).toInt());
        }
    }
    // ParteUF is applied only to the key's state; the national parts stay as they are.
    FVersaoServico.clear();
    FURL.clear();
    FServico.clear();
    FSoapAction.clear();
    // Starts from the settings' version and is handed to LerServicoDeParams. The value it holds
    // afterwards becomes the service version with two decimals, e.g. 4 gives "4.00".
    double versao = FPConfiguracoesNFe.Geral.VersaoDFNumero();
    // The model read from the key picks the NFCe or NFe parameter group. The NFC-e EPEC layout
    // reads "EventoEPEC", and every other case reads "RecepcaoEvento".
    FOwner.LerServicoDeParams(modelo == moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe"), uf, TpAmb,
                              FPLayout == LayNFCeEPEC ? QStringLiteral("EventoEPEC") : QStringLiteral("RecepcaoEvento"),
                              versao, FURL, FServico, FSoapAction);
    FVersaoServico = QString::number(versao, 'f', 2);
}

void TNFeEnvEvento::DefinirServicoEAction()
{
    // Version 4.00 uses the fixed V4 service and method names. Older versions use the WSDL
    // namespace plus "RecepcaoEvento" as both the service and the action.
    if (FPConfiguracoesNFe.Geral.VersaoDF == ve400) {
        DefinirServicoV4(QStringLiteral("NFeRecepcaoEvento4"), QStringLiteral("nfeRecepcaoEvento"));
    } else {
        FServico = GetWsdlNamespace() + QStringLiteral("RecepcaoEvento");
        FSoapAction = FServico;
    }
}

void TNFeEnvEvento::DefinirDadosMsg()
{
    // A working batch: the writer fills each event's Id, which goes back to the caller's batch.
    TEventoNFe lote;
    lote.idLote = idLote;
    lote.Versao = FVersaoServico;
    lote.TimeZoneConf = FPConfiguracoesNFe.WebServices.TimeZoneConf;
    for (const TInfEventoCollectionItem& item : FEvento.Evento) {
        TInfEventoCollectionItem copia;
        copia.InfEvento = item.InfEvento;
        // Every copy takes the environment chosen in DefinirURL, so all events in the message
        // carry the first event's tpAmb.
        copia.InfEvento.tpAmb = TpAmb;
        copia.InfEvento.setcOrgao(item.InfEvento.cOrgao());
        lote.Evento.push_back(copia);
    }
    lote.GerarXml();
    const QString xml = lote.XmlEnvio;
    // No "<evento " in the generated text means generation failed, so the generator's alerts
    // become the error.
    const qsizetype ini = xml.indexOf(QLatin1String("<evento "));
    if (ini < 0) throw ERIRiNFeException(QStringLiteral("Falha na validação da Mensagem do Evento: ") + lote.ListaDeAlertas.join(kQuebraEvento));
    QString cabecalho = xml.left(ini);
    // The header is everything before the first event, with the XML declaration cut off, so it
    // holds only the opening envEvento part.
    if (cabecalho.startsWith(QLatin1String("<?"))) cabecalho = cabecalho.mid(cabecalho.indexOf(QLatin1String("?>")) + 2);

    QString assinados;
    static const QString fecho = QStringLiteral("</evento>");
    // Each event is cut out and signed on its own over infEvento. The next search starts one past
    // the current event's start.
    for (qsizetype p = ini; p >= 0; p = xml.indexOf(QLatin1String("<evento "), p + 1)) {
        const qsizetype f = xml.indexOf(fecho, p);
        // An event without a closing tag ends the loop, so it and any later events are left out of
        // the message.
        if (f < 0) break;
        const QString evento = xml.mid(p, f + fecho.size() - p);
        try {
            TSignature assinatura;
            QString s = QString::fromUtf8(FOwner.SSL().Assinar(evento.toUtf8(), QStringLiteral("evento"), QStringLiteral("infEvento"), assinatura));
            if (s.startsWith(QLatin1String("<?"))) s = s.mid(s.indexOf(QLatin1String("?>")) + 2);
            assinados += s;
        } catch (const ERIRiException& e) {
            throw ERIRiNFeException(QStringLiteral("Falha ao assinar o Envio de Evento ") + kQuebraEvento + e.message());
        }
    }
    // The message is the header, each signed event with its declaration removed, and a
    // hand-written close of envEvento.
    FDadosMsg = cabecalho + assinados + QStringLiteral("</envEvento>");

    double versao = FVersaoServico.toDouble();
    const QString esquema = FOwner.LocalizarArqSchema(QStringLiteral("envEvento"), versao);
    QString erro;
    // A missing schema or a zero version also fails. With no validator text, the error says
    // "Schema do Evento não foi definido".
    if (esquema.isEmpty() || versao == 0 || !TDFeSSL::Validar(FDadosMsg.toUtf8(), esquema, erro))
        throw ERIRiNFeException(QStringLiteral("Falha na validação da Mensagem do Evento: ")
                                + (erro.isEmpty() ? QStringLiteral("Schema do Evento não foi definido") : erro));

    // Each event's details against the schema of its type.
    const QString ns = TRIRiNFe::GetNameSpaceURI();
    for (const TInfEventoCollectionItem& item : lote.Evento) {
        const QString idAttr = QStringLiteral("Id=\"") + item.InfEvento.id + QLatin1Char('"');
        // The detail is found in the unsigned text by the event's Id; the Id is assigned by
        // GerarXml.
        const qsizetype p = xml.indexOf(idAttr);
        const QString det = p < 0 ? QString() : ElementoEvento(xml, QStringLiteral("detEvento"), p);
        const qsizetype abre = det.indexOf(QLatin1Char('>'));
        // Takes what lies between the end of the opening tag and the closing "</detEvento>" (12
        // characters), so the detail can be rewrapped with the service version and the namespace.
        const QString conteudo = abre < 0 ? QString() : det.mid(abre + 1, det.size() - abre - 1 - int(QStringLiteral("</detEvento>").size()));
        double vDet = FVersaoServico.toDouble();
        // The schema name is "e" followed by the event's type code, looked up for the service
        // version.
        const QString esquemaDet = FOwner.LocalizarArqSchema(QStringLiteral("e") + item.InfEvento.TipoEvento(), vDet);
        QString erroDet;
        if (esquemaDet.isEmpty() || vDet == 0 || det.isEmpty())
            throw ERIRiNFeException(QStringLiteral("Falha na validação da Mensagem do Evento: Schema do Evento não foi definido"));
        const QString envelope = QStringLiteral("<detEvento versao=\"") + FVersaoServico + QStringLiteral("\" xmlns=\"") + ns
                                 + QStringLiteral("\">") + conteudo + QStringLiteral("</detEvento>");
        if (!TDFeSSL::Validar(envelope.toUtf8(), esquemaDet, erroDet))
            throw ERIRiNFeException(QStringLiteral("Falha na validação dos dados do Evento: ") + erroDet);
    }

    // Ids go back by position: lote was built from FEvento in the same order, so index i is the
    // same event in both.
    for (size_t i = 0; i < FEvento.Evento.size() && i < lote.Evento.size(); ++i) FEvento.Evento[i].InfEvento.id = lote.Evento[i].InfEvento.id;
}

QString TNFeEnvEvento::PastaEvento() const
{
    const TInfEvento& ev = FEvento.Evento.front().InfEvento;
    // The model comes from the key: 65 for an NFC-e key, 55 otherwise.
    const int modelo = ModeloDaChave(ev.chNFe) == moNFCe ? 65 : 55;
    // The path uses the current date and time, not the event's date, and adds an "Evento/"
    // subfolder.
    return FPConfiguracoesNFe.Arquivos.GetPathNFe(QDateTime::currentDateTime(), OnlyNumber(ev.CNPJ), FIE, modelo) + QStringLiteral("Evento/");
}

bool TNFeEnvEvento::TratarResposta()
{
    // The caller's batch records the lot number it was sent with, even when the reply turns out to
    // be invalid.
    FEvento.idLote = idLote;
    // The reply body is taken from whichever of these three result elements the answer holds.
    ExtrairRetorno({QStringLiteral("nfeRecepcaoEventoResult"), QStringLiteral("nfeRecepcaoEventoNFResult"), QStringLiteral("nfeResultMsg")});
    CheckReply();
    FEventoRetorno = TRetEventoNFe();
    FEventoRetorno.XmlRetorno = FRetWS;
    // An unreadable reply goes to RespostaInvalida before any status is copied.
    if (!FEventoRetorno.LerXml()) RespostaInvalida();
    cStat = FEventoRetorno.cStat;
    xMotivo = FEventoRetorno.xMotivo;
    FMsg = xMotivo;
    TpAmb = FEventoRetorno.tpAmb;
    // Only status 128 goes on to per-event answers. Any other returns false, with the authority's
    // text already in FMsg.
    if (cStat != 128) return false;

    // The processed-event wrapper uses the version from the parameters for the event layout, not
    // the service version.
    const QString versao = FOwner.LerVersaoDeParams(LayNFeEvento);
    const QString ns = TRIRiNFe::GetNameSpaceURI();
    for (TInfEventoCollectionItem& item : FEvento.Evento) {
        const QString chave = OnlyNumber(item.InfEvento.chNFe);
        size_t j = 0;
        while (j < FEventoRetorno.retEvento.size() && FEventoRetorno.retEvento[j].chNFe != chave) ++j;
        // An event whose key has no answer keeps its RetInfEvento as it was.
        if (j == FEventoRetorno.retEvento.size()) continue;
        TRetInfEvento& ret = FEventoRetorno.retEvento[j];
        item.RetInfEvento.tpAmb = ret.tpAmb;
        item.RetInfEvento.nProt = ret.nProt;
        item.RetInfEvento.dhRegEvento = ret.dhRegEvento;
        item.RetInfEvento.cStat = ret.cStat;
        item.RetInfEvento.xMotivo = ret.xMotivo;
        // Only statuses 135, 136 and 155 lead to a processed-event document. Other answers keep
        // just their status, reason, protocol and time.
        if (ret.cStat != 135 && ret.cStat != 136 && ret.cStat != 155) continue;

        // The signed event as it was sent and the authority's answer for the same key.
        const QString idAttr = QStringLiteral("Id=\"") + item.InfEvento.id + QLatin1Char('"');
        const qsizetype pos = FDadosMsg.indexOf(idAttr);
        // The Id is found in the sent message, then the code goes back to the "<evento " that
        // opens it and takes that whole element, signature included.
        const qsizetype iniEvento = pos < 0 ? -1 : FDadosMsg.lastIndexOf(QLatin1String("<evento "), pos);
        const QString evento = iniEvento < 0 ? QString() : ElementoEvento(FDadosMsg, QStringLiteral("evento"), iniEvento);
        const QString infEnv = ElementoEvento(evento, QStringLiteral("infEvento"));
        QString assinatura = ElementoEvento(evento, QStringLiteral("Signature"));
        QString infRet;
        // The answer's infEvento comes from the first retEvento whose chNFe element holds exactly
        // this key.
        for (qsizetype p = FRetWS.indexOf(QLatin1String("<retEvento")); p >= 0; p = FRetWS.indexOf(QLatin1String("<retEvento"), p + 1)) {
            const QString r = ElementoEvento(FRetWS, QStringLiteral("retEvento"), p);
            if (r.contains(QStringLiteral("<chNFe>") + chave + QStringLiteral("</chNFe>"))) {
                infRet = ElementoEvento(r, QStringLiteral("infEvento"));
                break;
            }
        }
        // If the sent infEvento, its Signature or the answer's infEvento is missing, no document
        // is built for this event.
        if (infEnv.isEmpty() || assinatura.isEmpty() || infRet.isEmpty()) continue;
        const QString proc = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe versao=\"") + versao
                             + QStringLiteral("\" xmlns=\"") + ns + QStringLiteral("\"><evento versao=\"") + versao
                             + QStringLiteral("\">") + infEnv + assinatura + QStringLiteral("</evento><retEvento versao=\"") + versao
                             + QStringLiteral("\">") + infRet + QStringLiteral("</retEvento></procEventoNFe>");
        // The file is written only when saving is on. The built XML is stored on the reply and on
        // the event either way.
        if (FPConfiguracoesNFe.Arquivos.Salvar) {
            // The name is the event's own Id (code, key and sequence), never the reply's.
            const QString nome = PastaEvento() + OnlyNumber(item.InfEvento.id) + QStringLiteral("-procEventoNFe.xml");
            FOwner.Gravar(nome, proc.toUtf8());
            ret.NomeArquivo = nome;
            item.RetInfEvento.NomeArquivo = nome;
        }
        ret.XML = proc;
        item.RetInfEvento.XML = proc;
    }
    return true;
}

QString TNFeEnvEvento::BuildLogMessage()
{
    QString s = LogCabecalho(FEventoRetorno.versao, FEventoRetorno.tpAmb, FEventoRetorno.verAplic)
                + LinhaLog(QStringLiteral("Status Código"), QString::number(FEventoRetorno.cStat))
                + LinhaLog(QStringLiteral("Status Descrição"), FEventoRetorno.xMotivo);
    if (!FEventoRetorno.retEvento.empty()) {
        const QDateTime d = FEventoRetorno.retEvento.front().dhRegEvento;
        // The receipt time comes from the first answer only, as dd/MM/yyyy HH:mm:ss, or stays
        // empty when it is not a valid date and time.
        s += LinhaLog(QStringLiteral("Recebimento"), d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString());
    }
    return s;
}

// ---------------------------------------------------------------------------------------------------
// Component operations

bool EnviarEvento(TRIRiNFe& nfe, TEventoNFe& evento, qint64 idLote)
{
    if (evento.Evento.empty()) {
        nfe.GerarException(QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
        return false;
    }
    // More than 20 events raises the error with the current count, and nothing is sent.
    if (evento.Evento.size() > 20) {
        nfe.GerarException(QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: ")
                           + QString::number(evento.Evento.size()));
        return false;
    }
    TNotasFiscais& notas = nfe.NotasFiscais();
    for (TInfEventoCollectionItem& item : evento.Evento) {
        TInfEvento& ev = item.InfEvento;
        if (ev.nSeqEvento == 0) ev.nSeqEvento = 1;
        // A letter built without its condition of use carries the standard one, not an empty text.
        if (ev.tpEvento == teCCe && ev.detEvento.xCondUso().trimmed().isEmpty()) ev.detEvento.setxCondUso(QString());
        // Each event takes the settings' environment. DefinirURL later uses the first event's for
        // the whole batch.
        ev.tpAmb = nfe.Configuracoes().WebServices.Ambiente;
        // With no notes loaded, the CNPJ, key and protocol are left as the caller set them.
        if (notas.Count() == 0) continue;
        const QString chave = OnlyNumber(ev.chNFe);
        NotaFiscal* nota = nullptr;
        for (int i = 0; i < notas.Count() && !nota; ++i)
            if (chave.isEmpty() || notas.Items(i).NumID() == chave) nota = &notas.Items(i);
        if (!nota) {
            nfe.GerarException(QStringLiteral("Não existe NFe com a chave [") + chave + QStringLiteral("] carregada"));
            return false;
        }
        if (ev.CNPJ.trimmed().isEmpty()) ev.CNPJ = nota->NFe.Emit.CNPJCPF;
        if (chave.isEmpty()) ev.chNFe = nota->NumID();
        // A cancellation without a protocol takes the note's protocol. If the note has none, the
        // authority is consulted for the key, and a failed consult raises its message.
        if (ev.tpEvento == teCancelamento && ev.detEvento.nProt.trimmed().isEmpty()) {
            ev.detEvento.nProt = nota->NFe.procNFe.nProt;
            if (ev.detEvento.nProt.trimmed().isEmpty()) {
                TNFeConsulta& c = nfe.WebServices().Consulta();
                c.setNFeChave(ev.chNFe);
                if (!c.Executar()) {
                    nfe.GerarException(c.Msg());
                    return false;
                }
                ev.detEvento.nProt = c.Protocolo;
            }
        }
    }
    // Executar drives the service through the overrides above. On failure its message is raised
    // through the component.
    TNFeEnvEvento envio(nfe, evento);
    envio.idLote = idLote;
    if (!envio.Executar()) {
        nfe.GerarException(envio.Msg());
        return false;
    }
    return true;
}

bool Cancelamento(TRIRiNFe& nfe, TEventoNFe& evento, const QString& justificativa, qint64 lote)
{
    TNotasFiscais& notas = nfe.NotasFiscais();
    if (notas.Count() == 0) {
        nfe.GerarException(QStringLiteral("ERRO: Nenhuma Nota Fiscal Eletrônica Informada!"));
        return false;
    }
    // Each loaded note is consulted first. Its key and protocol come from the answer, and the
    // state code is the answer key's first two digits.
    for (int i = 0; i < notas.Count(); ++i) {
        NotaFiscal& nota = notas.Items(i);
        TNFeConsulta& c = nfe.WebServices().Consulta();
        c.setNFeChave(nota.NumID());
        if (!c.Executar()) {
            nfe.GerarException(c.Msg());
            return false;
        }
        // The batch is emptied for each note, so it is sent with a single cancellation and
        // afterwards holds only the last note's event.
        evento.Evento.clear();
        TInfEventoCollectionItem item;
        item.InfEvento.CNPJ = nota.NFe.Emit.CNPJCPF;
        item.InfEvento.setcOrgao(c.NFeChave().left(2).toInt());
        item.InfEvento.dhEvento = QDateTime::currentDateTime();
        item.InfEvento.tpEvento = teCancelamento;
        item.InfEvento.chNFe = c.NFeChave();
        item.InfEvento.detEvento.nProt = c.Protocolo;
        item.InfEvento.detEvento.xJust = justificativa;
        evento.Evento.push_back(item);
        // The result of EnviarEvento is not checked; after the loop the function returns true.
        EnviarEvento(nfe, evento, lote);
    }
    return true;
}

bool EnviarCartaCorrecao(TRIRiNFe& nfe, TEventoNFe& evento, const TCartaCorrecao& cartas, qint64 idLote)
{
    evento.Evento.clear();
    // Each letter is copied, forced to the correction-letter type and appended to the emptied
    // batch. The letters in `cartas` stay unchanged.
    for (const TInfEventoCollectionItem& carta : cartas.CCe.Evento) {
        TInfEventoCollectionItem item;
        item.InfEvento = carta.InfEvento;
        item.InfEvento.setcOrgao(carta.InfEvento.cOrgao());
        item.InfEvento.tpEvento = teCCe;
        evento.Evento.push_back(item);
    }
    return EnviarEvento(nfe, evento, idLote);
}

TEventoNFe& TRIRiNFe::EventoNFe()
{
    // Created on first use; every later call returns the same shared instance, so the batch
    // persists between operations.
    if (!m_evento) m_evento = std::make_shared<TEventoNFe>();
    return *m_evento;
}

TCartaCorrecao& TRIRiNFe::CartaCorrecao()
{
    if (!m_cartaCorrecao) m_cartaCorrecao = std::make_shared<TCartaCorrecao>();
    return *m_cartaCorrecao;
}

bool TRIRiNFe::EnviarEvento(qint64 idLote) { return zc::fiscal::nfe::EnviarEvento(*this, EventoNFe(), idLote); }

bool TRIRiNFe::Cancelamento(const QString& AJustificativa, qint64 ALote)
{
    return zc::fiscal::nfe::Cancelamento(*this, EventoNFe(), AJustificativa, ALote);
}

bool TRIRiNFe::EnviarCartaCorrecao(qint64 idLote)
{
    return zc::fiscal::nfe::EnviarCartaCorrecao(*this, EventoNFe(), CartaCorrecao(), idLote);
}

}  // namespace zc::fiscal::nfe
