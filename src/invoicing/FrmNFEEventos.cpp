// The events of our own notes: cancellation and correction letter, their prints and e-mails, and the
// cancellation receipt of an NFC-e. The event goes as a batch of one; its processed XML is stored beside
// the note under the names the query screen looks for (key + "-Canc", key + nn + "-CCE"), and only
// once the authority accepted it.

#include "invoicing/FrmNFE.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/TextRoutines.h"
#include "fiscal/danfe/ImprimirDanfe.h"
#include "fiscal/nfe/NFeWSEvento.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/xml/FiscalCodes.h"
#include "orders/TextReceipt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zc::invoicing {

using namespace zc::fiscal::nfe;
using zc::fiscal::xml::ERIRiException;

namespace {

// The outcome of a batch of one event.
struct LoteEventoEnviado {
    bool enviado = false;      // the batch was processed (128); the event's own answer is in the item
    qint64 lote = 0;
    // The environment is filled only when a status came back, and the agency only when its code is
    // not zero. A batch with no answer therefore prints empty fields instead of default values.
    QString ambiente, orgao, cStat, xMotivo;
    TRetInfEvento ret;
};

// Exceptions become text, and the batch answer is read even after a failure, so the caller always
// gets a complete result. The event's own answer is copied only when the batch was processed and
// holds an event.
LoteEventoEnviado enviarLoteDeUmEvento(TRIRiNFe& nfe, TEventoNFe& ev)
{
    LoteEventoEnviado r;
    TNFeEnvEvento envio(nfe, ev);
    envio.idLote = ev.idLote;
    QString falha;
    try {
        r.enviado = envio.Executar();
    } catch (const ERIRiException& e) {
        falha = e.message();
    } catch (const std::exception& e) {
        falha = QString::fromUtf8(e.what());
    }
    const TRetEventoNFe& b = envio.EventoRetorno();
    r.lote = ev.idLote;
    r.ambiente = b.cStat ? zc::fiscal::xml::TipoAmbienteToStr(b.tpAmb) : QString();
    r.orgao = b.cOrgao ? QString::number(b.cOrgao) : QString();
    r.cStat = QString::number(b.cStat);
    // A dropped connection or a broken reply has no batch answer: its own text says what happened.
    r.xMotivo = b.xMotivo.isEmpty() ? falha : b.xMotivo;
    if (r.enviado && !ev.Evento.empty()) r.ret = ev.Evento.front().RetInfEvento;
    return r;
}

// Lays out the batch's lote, environment, agency, status and reason on separate lines under the
// title, for the exception text.
QString textoLoteNaoEnviado(const QString& titulo, const LoteEventoEnviado& r)
{
    return titulo + QStringLiteral("\r\nLote: ") + QString::number(r.lote) + QStringLiteral("\r\nAmbiente: ") + r.ambiente +
           QStringLiteral("\r\nOrgao: ") + r.orgao + QStringLiteral("\r\n\r\nStatus: ") + r.cStat + QStringLiteral("\r\nMotivo: ") +
           r.xMotivo;
}

// Writes the processed event under its stored name; the component's own copy goes.
void gravarEventoProcessado(const TRetInfEvento& ret, const QString& destino)
{
    // Any earlier file with this name is removed before writing. A write failure throws after the
    // authority has already registered the event, and the message says so.
    QFile::remove(destino);
    QFile f(destino);
    if (!f.open(QIODevice::WriteOnly) || f.write(ret.XML.toUtf8()) < 0)
        throw TFrmNFE::EventoRecusado(QStringLiteral("Evento registrado, mas não foi possível gravar o arquivo ") + destino);
    f.close();
    // The component's copy is removed only when it is a different file, so writing to the same
    // path does not delete what was just stored.
    if (!ret.NomeArquivo.isEmpty() && QFileInfo(ret.NomeArquivo).absoluteFilePath() != QFileInfo(destino).absoluteFilePath())
        QFile::remove(ret.NomeArquivo);
}

// The CNPJ is key characters 7 to 20, and the agency code is the first two digits. For example, a
// key starting with "35" gives cOrgao 35. The environment follows the component's web-service
// setting.
TInfEventoCollectionItem novoEvento(TRIRiNFe& nfe, const QString& chave, zc::fiscal::xml::TfscTpEvento tipo, int seq,
                                    const QDateTime& quando)
{
    TInfEventoCollectionItem item;
    TInfEvento& i = item.InfEvento;
    i.chNFe = chave;
    i.CNPJ = chave.mid(6, 14);
    i.dhEvento = quando;
    i.tpEvento = tipo;
    i.nSeqEvento = seq;
    i.tpAmb = nfe.Configuracoes().WebServices.Ambiente;
    i.setcOrgao(chave.left(2).toInt());
    return item;
}

// Fills the e-mail form of the screens with an event's documents; the subject ends with the company.
bool mostrarEmailDoEvento(TFrmNFE& nfe, const std::function<bool(const QString&)>& erro, const QString& lblOp,
                          const QString& descricao, const QString& email, const QString& assunto, const QStringList& anexos,
                          const QString& nomeEmpresa, const TFrmNFE::EmailDocumentoFiscal& evento = {})
{
    // Without a form, the erro callback shows the text and returns false.
    if (!nfe.FormularioEmail) return erro(QStringLiteral("E-mail não disponível nesta estação."));
    // This changes the shared session's Op for every screen that reads it afterwards.
    nfe.context().session().Op = QStringLiteral("Outras");
    TFrmNFE::EmailDocumentoFiscal d = evento;
    d.LblOp = lblOp;
    d.LblDescricao = descricao;
    d.Emailto = email;
    d.EdAssunto = assunto + QStringLiteral(" - ") + nomeEmpresa;
    d.Anexos = anexos;
    try {
        // An exception thrown by the form counts as not sent.
        return nfe.FormularioEmail(d);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

// Every refusal throws EventoRecusado, and the method returns true otherwise. The kind of note is
// read from key characters 21 and 22: "55" gives NE, any other value gives NC. The folder is
// caminhoXML as it stands after ConfiguraNFe. The note's protocol is carried into the event, which
// is sent as lote 1 with sequence 1.
bool TFrmNFE::EvCancelaNFe(const QString& NPed, const QString& XML, const QString& NF, const QString& Motivo,
                           const QDateTime& DtEmissao)
{
    Q_UNUSED(NF);
    const QString chave = XML.left(44);
    const QString tipo = XML.mid(20, 2) == QLatin1String("55") ? QStringLiteral("NE") : QStringLiteral("NC");
    ConfiguraNFe(tipo, QStringLiteral("Canc"), DtEmissao);
    const QString pasta = caminhoXML + QLatin1Char('/');
    TRIRiNFe& nfe = RIRiNFe();
    TNotasFiscais& notas = nfe.NotasFiscais();
    try {
        // A load exception and a missing file give the same message.
        if (!notas.LoadFromFile(pasta + XML) || notas.Count() == 0)
            throw EventoRecusado(QStringLiteral("Arquivo XML da nota não foi encontrado"));
    } catch (const ERIRiException&) {
        throw EventoRecusado(QStringLiteral("Arquivo XML da nota não foi encontrado"));
    }
    const QString nProt = notas.Items(0).NFe.procNFe.nProt;

    TEventoNFe& ev = nfe.EventoNFe();
    ev.Evento.clear();
    ev.idLote = 1;
    TInfEventoCollectionItem item =
        novoEvento(nfe, chave, zc::fiscal::xml::teCancelamento, 1, QDateTime::currentDateTime());
    item.InfEvento.detEvento.nProt = nProt;
    item.InfEvento.detEvento.xJust = Motivo;
    ev.Evento.push_back(item);

    const LoteEventoEnviado r = enviarLoteDeUmEvento(nfe, ev);
    if (!r.enviado)
        throw EventoRecusado(textoLoteNaoEnviado(QStringLiteral("Ocorreram erros ao tentar efetuar o cancelamento:"), r));
    // 155 is a cancellation the authority registered after the deadline: the note is cancelled all the
    // same, so it is stored like 135 and the user is told.
    if (r.ret.cStat != 135 && r.ret.cStat != 155)
        throw EventoRecusado(QStringLiteral("Ocorreu o seguinte erro ao cancelar a nota fiscal eletrônica:\r\nCódigo:%1\r\nMotivo: %2")
                                 .arg(r.ret.cStat)
                                 .arg(r.ret.xMotivo));
    // The event is stored only after 135 or 155.
    gravarEventoProcessado(r.ret, pasta + chave + QStringLiteral("-Canc.XML"));
    if (tipo == QLatin1String("NC")) {
        // An NFC-e prints a receipt instead of the event PDF. It takes the series from key
        // characters 23 to 25 and the number from characters 26 to 34.
        ImprimeCupomCancNFCe(chave.mid(22, 3).toInt(), chave.mid(25, 9).toInt(), r.ret.dhRegEvento, NPed, chave, r.ret.nProt);
    } else {
        ImprimeEvento(QStringLiteral("Imprimir"), QStringLiteral("Cancelamento"), chave + QStringLiteral("-Canc"), DtEmissao);
    }
    if (interacao) {
        QString texto = QStringLiteral("Nota Fiscal cancelada com sucesso!");
        // For 155, the authority's reason is appended so the user sees why the cancellation was
        // late.
        if (r.ret.cStat == 155) texto += QStringLiteral("\r") + r.ret.xMotivo;
        interacao->inform(QStringLiteral("Nota Fiscal Eletrônica"), texto, core::Interaction::Icon::Information);
    }
    return true;
}

// The caller supplies the sequence. The stored name is the key, then the sequence as two digits,
// then "-CCE": for nSeq 3 that is key + "03-CCE". Answers 135 and 136 are accepted. The letter is
// stored and printed in the folder of the current date, not of the note's issue date.
bool TFrmNFE::EvCartaCorrecao(const QString& XML, const QString& NF, int nSeq, const QString& Correcao)
{
    Q_UNUSED(NF);
    const QString chave = XML.left(44);
    const QDateTime agora = m_ctx.clock().pegaDataHora();
    ConfiguraNFe(QStringLiteral("NE"), QStringLiteral("CCE"), agora);
    TRIRiNFe& nfe = RIRiNFe();
    TEventoNFe& ev = nfe.EventoNFe();
    ev.Evento.clear();
    ev.idLote = 1;
    TInfEventoCollectionItem item = novoEvento(nfe, chave, zc::fiscal::xml::teCCe, nSeq, agora);
    item.InfEvento.detEvento.xCorrecao = Correcao;
    item.InfEvento.detEvento.setxCondUso(QString());  // the fixed condition of use
    ev.Evento.push_back(item);
    const QString nome = chave + QStringLiteral("%1").arg(nSeq, 2, 10, QLatin1Char('0')) + QStringLiteral("-CCE");

    const LoteEventoEnviado r = enviarLoteDeUmEvento(nfe, ev);
    if (!r.enviado) throw EventoRecusado(textoLoteNaoEnviado(QStringLiteral("Ocorreram erros ao enviar a Carta de Correção:"), r));
    if (r.ret.cStat != 135 && r.ret.cStat != 136)
        throw EventoRecusado(QStringLiteral("Ocorreu o seguinte erro ao enviar a carta de correção:\r\nCódigo:%1\r\nMotivo: %2")
                                 .arg(r.ret.cStat)
                                 .arg(r.ret.xMotivo));
    DefineCaminho(agora);
    gravarEventoProcessado(r.ret, caminhoXML + QLatin1Char('/') + nome + QStringLiteral(".XML"));
    ImprimeEvento(QStringLiteral("Imprimir"), QStringLiteral("Carta"), nome, agora);
    if (interacao)
        interacao->inform(QStringLiteral("Carta de Correção Eletrônica"), QStringLiteral("Carta de correção registrada. Envie o email."),
                          core::Interaction::Icon::Information);
    return true;
}

// XML is the event file's name without its extension, inside the folder for DtEmissao. The event's
// fields are copied into the print structure. A missing ID is rebuilt from "ID", an event code
// chosen by TpEvento, the key and the two-digit sequence. Errors go to MsgMotivo and return false.
bool TFrmNFE::ImprimeEvento(const QString& Acao, const QString& TpEvento, const QString& XML, const QDateTime& DtEmissao)
{
    DefineCaminho(DtEmissao);
    const QString base = caminhoXML + QLatin1Char('/') + XML;
    if (!QFileInfo::exists(base + QStringLiteral(".XML"))) {
        if (interacao)
            interacao->inform(QStringLiteral("Atenção!"), QStringLiteral("Arquivo XML do Evento não encontrado"),
                              core::Interaction::Icon::Error);
        return false;
    }
    try {
        TEventoNFe lido;
        if (!lido.LerXML(base + QStringLiteral(".XML")) || lido.Evento.empty()) return false;
        const TInfEventoCollectionItem& e = lido.Evento.front();
        fiscal::danfe::TEventoImpresso imp;
        imp.InfEvento.ID = e.InfEvento.id;
        imp.InfEvento.chNFe = e.InfEvento.chNFe;
        imp.InfEvento.cOrgao = e.InfEvento.cOrgao();
        imp.InfEvento.tpAmb = e.InfEvento.tpAmb;
        imp.InfEvento.dhEvento = e.InfEvento.dhEvento;
        imp.InfEvento.tpEvento = e.InfEvento.tpEvento;
        imp.InfEvento.nSeqEvento = e.InfEvento.nSeqEvento;
        imp.InfEvento.detEvento.xCondUso = e.InfEvento.detEvento.xCondUso();
        imp.InfEvento.detEvento.xCorrecao = e.InfEvento.detEvento.xCorrecao;
        imp.InfEvento.detEvento.xJust = e.InfEvento.detEvento.xJust;
        imp.RetInfEvento.tpAmb = e.RetInfEvento.tpAmb;
        imp.RetInfEvento.cStat = e.RetInfEvento.cStat;
        imp.RetInfEvento.xMotivo = e.RetInfEvento.xMotivo;
        imp.RetInfEvento.nProt = e.RetInfEvento.nProt;
        imp.RetInfEvento.dhRegEvento = e.RetInfEvento.dhRegEvento;
        if (imp.InfEvento.ID.isEmpty())
            imp.InfEvento.ID = QStringLiteral("ID") + (TpEvento == QLatin1String("Carta") ? QStringLiteral("110110") : QStringLiteral("110111")) +
                               imp.InfEvento.chNFe + QStringLiteral("%1").arg(imp.InfEvento.nSeqEvento, 2, 10, QLatin1Char('0'));

        // The note, when it lies in the same folder, fills the issuer and recipient of the print.
        std::optional<fiscal::xml::TNFe> nota;
        // When the note file is missing or does not parse, the event is printed without issuer and
        // recipient data.
        QFile fn(caminhoXML + QLatin1Char('/') + imp.InfEvento.chNFe + QStringLiteral("-nfe.xml"));
        if (fn.open(QIODevice::ReadOnly)) {
            try {
                nota = fiscal::danfe::LerNotaParaDanfe(fn.readAll());
            } catch (const std::exception&) {
                nota.reset();
            }
        }
        fiscal::danfe::DanfeImpressao op;
        op.pastaPDF = caminhoXML;
        op.usuario = m_ctx.session().vUsuario;
        op.preview = false;
        auto danfe = fiscal::danfe::CriarComponenteDanfe(op);
        danfe->EventoNFe = {imp};
        danfe->ImprimirEVENTOPDF(nota ? &*nota : nullptr);
        const QString gerado = danfe->ArquivoPDF();
        const QString pdf = base + QStringLiteral(".PDF");
        // The generated file replaces any earlier PDF of this name. When nothing was generated, an
        // existing PDF still counts.
        if (!gerado.isEmpty() && QFileInfo::exists(gerado)) {
            QFile::remove(pdf);
            if (!QFile::rename(gerado, pdf)) return false;
        }
        if (!QFileInfo::exists(pdf)) return false;
        ArquivoEvento = pdf;
        // It is sent to the printer only for "Imprimir" and only when a print callback is
        // attached. "GravarPDF" just leaves the file.
        if (Acao == QLatin1String("Imprimir") && imprimirPdf) imprimirPdf(pdf);
        return true;
    } catch (const std::exception& e) {
        MsgMotivo = QString::fromUtf8(e.what());
        return false;
    }
}

// The cancellation PDF is made only when it is missing. The note, the event XML and the PDF are
// attached. The company name comes from m_empr as last read.
bool TFrmNFE::EmailCanc(const QString& XML, const QString& email, const QString& NF, const QString& Serie, const QString& Nome,
                        const QDateTime& DtEmissao)
{
    const std::function<bool(const QString&)> erro = [this](const QString& texto) {
        if (interacao) interacao->inform(QStringLiteral("Cancelamento NF Eletrônica"), texto, core::Interaction::Icon::Error);
        return false;
    };
    DefineCaminho(DtEmissao);
    const QString pasta = caminhoXML + QLatin1Char('/');
    const QString chave = XML.left(44);
    const QString xmlEvento = pasta + chave + QStringLiteral("-Canc.XML");
    const QString pdfEvento = pasta + chave + QStringLiteral("-Canc.PDF");
    if (!QFileInfo::exists(pdfEvento) &&
        !ImprimeEvento(QStringLiteral("GravarPDF"), QStringLiteral("Cancelamento"), chave + QStringLiteral("-Canc"), DtEmissao))
        return erro(QStringLiteral("Arquivo PDF não gerado."));
    // The note itself, the cancellation event and its print.
    EmailDocumentoFiscal ev;
    ev.Evento = QStringLiteral("Canc");
    ev.NF = NF;
    ev.Serie = Serie;
    ev.Chave = chave;
    return mostrarEmailDoEvento(*this, erro,
                                QStringLiteral("Canc NFe: "), NF + QStringLiteral(" - ") + Nome, email,
                                QStringLiteral("Cancelamento de NF Eletrônica: ") + NF, {pasta + XML, xmlEvento, pdfEvento},
                                m_empr.NOME, ev);
}

// Arq is the full path without extension and is used to check the files and attach them. XML is
// the base name that ImprimeEvento looks for. The company settings are read again before the
// subject is built.
bool TFrmNFE::EmailCarta(const QString& XML, const QString& Arq, const QString& email, const QString& NF, const QString& Serie,
                         const QString& Correcao, const QString& Nome, const QDateTime& DtEmissao)
{
    const std::function<bool(const QString&)> erro = [this](const QString& texto) {
        if (interacao) interacao->inform(QStringLiteral("Carta de Correção Eletrônica"), texto, core::Interaction::Icon::Error);
        return false;
    };
    if (!QFileInfo::exists(Arq + QStringLiteral(".XML"))) return erro(QStringLiteral("Arquivo XML não encontrado."));
    if (!QFileInfo::exists(Arq + QStringLiteral(".PDF")) && !ImprimeEvento(QStringLiteral("GravarPDF"), QStringLiteral("Carta"), XML, DtEmissao))
        return erro(QStringLiteral("Arquivo PDF não foi gerado."));
    m_empr = ReadEmprNFe(m_ctx.db(), m_ctx.session().vFilial);
    EmailDocumentoFiscal ev;
    ev.Evento = QStringLiteral("Carta");
    ev.NF = NF;
    ev.Serie = Serie;
    ev.Chave = XML.left(44);
    ev.Correcao = Correcao;
    return mostrarEmailDoEvento(*this, erro,
                                QStringLiteral("Carta: "), NF + QStringLiteral(" - ") + Nome, email,
                                QStringLiteral("Carta de Correção Eletrônica: ") + NF, {Arq + QStringLiteral(".XML"), Arq + QStringLiteral(".PDF")},
                                m_empr.NOME, ev);
}

QStringList TFrmNFE::CupomCancNFCe(int Serie, int Numero, const QDateTime& DhRegEvento, const QString& NPed, const QString& Chave,
                                   const QString& nProt)
{
    using core::PadCenter;
    m_empr = ReadEmprNFe(m_ctx.db(), m_ctx.session().vFilial);
    const QString numero = QString::number(Numero);
    const core::Session& s = m_ctx.session();
    // Most lines are sized for the 48-column mini printer. The company name is turned into plain
    // upper-case text and cut to 48 characters before it is centred.
    return {QString(),
            core::ReplicateChar(u'=', 48),
            PadCenter(core::PlainUpperText(m_empr.NOME).left(48), 48),
            PadCenter(QStringLiteral("CNPJ: ") + m_empr.CGC, 48),
            core::ReplicateChar(u'-', 48),
            PadCenter(QStringLiteral("CANCELAMENTO DE NFCE # ") + numero, 48),
            core::ReplicateChar(u'-', 48),
            QStringLiteral("Chave NFCe  :"),
            Chave,
            QStringLiteral("Número NFCe : ") + numero + QStringLiteral(" Série: ") + QString::number(Serie),
            QStringLiteral("Dt Registro : ") + DhRegEvento.toString(QStringLiteral("dd/MM/yy HH:mm:ss")),
            QStringLiteral("Nr Protocolo: ") + nProt,
            core::ReplicateChar(u'=', 48),
            QStringLiteral("Filial: ") + core::PadRight(s.vFilial, 11) + QStringLiteral("Pedido: ") + PadCenter(NPed, 17) +
                QStringLiteral("Usuário: ") + core::PadLeft(s.vUsuario, 20)};
}

// The mini printer is activated first, and a failure returns false. When a receipt viewer is
// attached, the receipt goes to it instead of the printer and counts as printed.
bool TFrmNFE::ImprimeCupomCancNFCe(int Serie, int Numero, const QDateTime& DhRegEvento, const QString& NPed, const QString& Chave,
                                   const QString& nProt)
{
    orders::TextReceipt r(m_ctx);
    r.Largura = 48;
    if (!r.AtivaMiniImpressora(interacao)) return false;
    r.Cupom = CupomCancNFCe(Serie, Numero, DhRegEvento, NPed, Chave, nProt);
    if (mostrarCupom) {
        mostrarCupom(r);
        return true;
    }
    return r.ImprimeCupom();
}

}  // namespace zc::invoicing
