/*
 * Builds and reads the envEvento batch of NF-e events. GerarXml walks Evento in order and works
 * out each event's Id, author document, organ code and local timestamp. It then writes the
 * detEvento body that matches the event type and appends the stored signature, recording data
 * problems as writer alerts. The finished text, with line breaks removed, is kept in XmlEnvio.
 * TInfEvento supplies the type code, descriptions and organ code the writer needs.
 * ObterNomeArquivo names a saved batch from idLote or from the first event's key, and the readers
 * parse one event text through TRetEventoNFe and append it to Evento.
 */
#include "fiscal/nfe/EventoNFe.h"

#include "fiscal/nfe/RetornosNFe.h"
#include "fiscal/xml/AccessKey.h"
#include "fiscal/xml/DocumentValidators.h"
#include "fiscal/xml/ProcNFe.h"

#include <QFile>

namespace zc::fiscal::nfe {

using namespace zc::fiscal::xml;

// Correction-letter condition of use that setxCondUso stores when it is given an empty value;
// GerarXml writes it as xCondUso for teCCe.
const char* const kCondicaoUsoCCe =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de 1970 e "
    "pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o erro nao "
    "esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de calculo, "
    "aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de dados "
    "cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";

int TInfEvento::cOrgao() const
{
    // An explicitly set nonzero code wins. Otherwise the first two characters of chNFe are read as
    // a number, so a key beginning "35" yields 35, and an empty key or one starting with
    // non-digits yields 0.
    if (m_cOrgao != 0) return m_cOrgao;
    bool ok = false;
    const int v = chNFe.left(2).toInt(&ok);
    return ok ? v : 0;
}

QString TInfEvento::TipoEvento() const
{
    const QString s = TpEventoToStr(tpEvento);
    // A type text beginning with '-' is treated as having no code, so the Id and tpEvento are then
    // written without one.
    return s.startsWith(QLatin1Char('-')) ? QString() : s;
}

QString TInfEvento::DescEvento() const
{
    // Short description that GerarXml writes into descEvento; an empty result marks a type that
    // gets no detEvento. Several codes share a text: for example, both prorrogation requests give
    // "Pedido de Prorrogacao".
    switch (tpEvento) {
    case teCCe: return QStringLiteral("Carta de Correcao");
    case teCancelamento: return QStringLiteral("Cancelamento");
    case teCancSubst: return QStringLiteral("Cancelamento por substituicao");
    case teComprEntregaNFe: return QStringLiteral("Comprovante de Entrega da NF-e");
    case teCancComprEntregaNFe: return QStringLiteral("Cancelamento Comprovante de Entrega da NF-e");
    case teEPECNFe: return QStringLiteral("EPEC");
    case teAtorInteressadoNFe: return QStringLiteral("Ator interessado na NF-e");
    case teInsucessoEntregaNFe: return QStringLiteral("Insucesso na Entrega da NF-e");
    case teCancInsucessoEntregaNFe: return QStringLiteral("Cancelamento Insucesso na Entrega da NF-e");
    case teConcFinanceira: return QStringLiteral("ECONF");
    case teCancConcFinanceira: return QStringLiteral("Cancelamento Conciliação Financeira");
    case tePedProrrog1: case tePedProrrog2: return QStringLiteral("Pedido de Prorrogacao");
    case teCanPedProrrog1: case teCanPedProrrog2: return QStringLiteral("Cancelamento de Pedido de Prorrogacao");
    case teManifDestConfirmacao: return QStringLiteral("Confirmacao da Operacao");
    case teManifDestCiencia: return QStringLiteral("Ciencia da Operacao");
    case teManifDestDesconhecimento: return QStringLiteral("Desconhecimento da Operacao");
    case teManifDestOperNaoRealizada: return QStringLiteral("Operacao nao Realizada");
    case teEncerramento: return QStringLiteral("Encerramento");
    case teEPEC: return QStringLiteral("EPEC");
    case teInclusaoCondutor: return QStringLiteral("Inclusao Condutor");
    case teMultiModal: return QStringLiteral("Registro Multimodal");
    case teRegistroPassagem: return QStringLiteral("Registro de Passagem");
    case teRegistroPassagemBRId: return QStringLiteral("Registro de Passagem BRId");
    case teRegistroCTe: return QStringLiteral("CT-e Autorizado para NF-e");
    case teRegistroPassagemNFeCancelado: return QStringLiteral("Registro de Passagem para NF-e Cancelado");
    case teRegistroPassagemNFeRFID: return QStringLiteral("Registro de Passagem para NF-e RFID");
    case teCTeCancelado: return QStringLiteral("CT-e Cancelado");
    case teMDFeCancelado: case teMDFeCancelado2: return QStringLiteral("MDF-e Cancelado");
    case teVistoriaSuframa: return QStringLiteral("Vistoria SUFRAMA");
    case teEventoFiscoPP1: case teEventoFiscoPP2: case teEventoFiscoCPP1: case teEventoFiscoCPP2:
        return QStringLiteral("Evento Fisco");
    case teRegistroPassagemNFe: return QStringLiteral("Registro de Passagem NF-e");
    case teConfInternalizacao: return QStringLiteral("Confirmacao de Internalizacao da Mercadoria na SUFRAMA");
    case teCTeAutorizado: return QStringLiteral("CT-e Autorizado");
    case teMDFeAutorizado: case teMDFeAutorizado2: return QStringLiteral("MDF-e Autorizado");
    case teComprEntrega: return QStringLiteral("Comprovante de Entrega do CT-e");
    default: return {};
    }
}

// Capitalised display labels exist for twelve common types. Every other type falls back to
// DescEvento through a temporary event, and a type with no description gives "Não Definido".
QString TInfEvento::DescricaoTipoEvento(TfscTpEvento tipo)
{
    switch (tipo) {
    case teCCe: return QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA");
    case teCancelamento: return QStringLiteral("CANCELAMENTO DE NF-e");
    case teManifDestConfirmacao: return QStringLiteral("CONFIRMAÇÃO DA OPERAÇÃO");
    case teManifDestCiencia: return QStringLiteral("CIÊNCIA DA OPERAÇÃO");
    case teManifDestDesconhecimento: return QStringLiteral("DESCONHECIMENTO DA OPERAÇÃO");
    case teManifDestOperNaoRealizada: return QStringLiteral("OPERAÇÃO NÃO REALIZADA");
    case teEncerramento: return QStringLiteral("ENCERRAMENTO");
    case teInclusaoCondutor: return QStringLiteral("INCLUSAO CONDUTOR");
    case teMultiModal: return QStringLiteral("REGISTRO MULTIMODAL");
    case teRegistroPassagem: return QStringLiteral("REGISTRO DE PASSAGEM");
    case teRegistroPassagemBRId: return QStringLiteral("REGISTRO DE PASSAGEM BRId");
    case teRegistroPassagemNFe: return QStringLiteral("REGISTRO DE PASSAGEM NF-e");
    default: break;
    }
    TInfEvento e;
    e.tpEvento = tipo;
    const QString d = e.DescEvento();
    return d.isEmpty() ? QStringLiteral("Não Definido") : d;
}

namespace {

// Appends a field (null when the writer leaves it out).
void Campo(TRIRiXmlNode* pai, std::unique_ptr<TRIRiXmlNode> no)
{
    if (no) pai->AppendChild(std::move(no));
}

// True only for the four recipient-manifestation types; for these GerarXml keeps all 14 digits of
// a key-derived author.
bool ManifestacaoDestinatario(TfscTpEvento t)
{
    return t == teManifDestConfirmacao || t == teManifDestCiencia || t == teManifDestDesconhecimento
           || t == teManifDestOperNaoRealizada;
}

}  // namespace

bool TEventoNFe::GerarXml()
{
    // Alerts are cleared on each call, so after generation only this batch's problems remain.
    ListaDeAlertas.clear();
    const QString ns = QString::fromLatin1(kNFeNamespace);
    std::unique_ptr<TRIRiXmlNode> raiz = CreateElement(QStringLiteral("envEvento"), ns);
    // The same Versao is written on envEvento, on each evento and detEvento, and as verEvento.
    raiz->SetAttribute(QStringLiteral("versao"), Versao);
    Campo(raiz.get(), AddNode(ftInt64, QStringLiteral("#1"), QStringLiteral("idLote"), 1, 15, 1, idLote,
                              QStringLiteral("Numero do Lote")));
    // Writer options are saved here because a finance-reconciliation cancellation switches accent
    // removal off inside the loop; they are restored after it.
    const TRIRiXmlWriterOptions opcoesAntes = Opcoes();
    for (TInfEventoCollectionItem& item : Evento) {
        TInfEvento& ev = item.InfEvento;
        std::unique_ptr<TRIRiXmlNode> evento = CreateElement(QStringLiteral("evento"));
        evento->SetNamespace(ns);
        evento->SetAttribute(QStringLiteral("versao"), Versao);
        const QString chave = OnlyNumber(ev.chNFe);
        // Id is "ID" + six-digit type code + 44-digit key + two-digit sequence. A full key with
        // nSeqEvento 3 gives 2+6+44+2 = 54 characters ending in "03". A missing type code or a
        // short key falls below 54 and raises HP07.
        ev.id = QStringLiteral("ID") + ev.TipoEvento() + chave + QStringLiteral("%1").arg(ev.nSeqEvento, 2, 10, QLatin1Char('0'));
        if (ev.id.size() < 54) AddAlert(QStringLiteral("HP07"), QStringLiteral("ID"), QString(), QStringLiteral("ID de Evento inválido"));
        std::unique_ptr<TRIRiXmlNode> inf = CreateElement(QStringLiteral("infEvento"));
        inf->SetAttribute(QStringLiteral("Id"), ev.id);
        TRIRiXmlNode* i = inf.get();
        Campo(i, AddNode(ftInteger, QStringLiteral("HP08"), QStringLiteral("cOrgao"), 1, 2, 1, ev.cOrgao()));
        Campo(i, AddNode(ftText, QStringLiteral("HP09"), QStringLiteral("tpAmb"), 1, 1, 1, TipoAmbienteToStr(ev.tpAmb),
                         QStringLiteral("Identificação do Ambiente")));
        // The author: the given document, else the issuer's in the key. A CPF issuer (series 910-969)
        // sits in the key's CNPJ positions, except for the recipient's manifestations.
        QString autor = OnlyNumber(ev.CNPJ);
        // Without an explicit document, the issuer's document is taken from the access key.
        if (autor.isEmpty()) autor = ExtractIssuerDocumentFromAccessKey(chave);
        // The three digits at offset 22 of the key are read as the series; a key too short for
        // them gives 0, so no trimming happens.
        const int serie = chave.mid(22, 3).toInt();
        // Dropping the first three digits leaves an 11-digit CPF. For example, with series 920 a
        // 14-digit value becomes its last 11 digits.
        if (autor.size() == 14 && serie >= 910 && serie <= 969 && !ManifestacaoDestinatario(ev.tpEvento)) autor = autor.mid(3);
        // Exactly fourteen digits are written as CNPJ; any other length, empty included, goes
        // through the CPF check and is written as CPF.
        if (autor.size() == 14) {
            if (!IsValidCNPJ(autor)) AddAlert(QStringLiteral("HP10"), QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"), QStringLiteral("Conteúdo inválido"));
            Campo(i, AddNode(ftText, QStringLiteral("HP10"), QStringLiteral("CNPJ"), 14, 14, 1, autor, QStringLiteral("CNPJ(MF)")));
        } else {
            if (!IsValidCPF(autor)) AddAlert(QStringLiteral("HP11"), QStringLiteral("CPF"), QStringLiteral("CPF"), QStringLiteral("Conteúdo inválido"));
            Campo(i, AddNode(ftText, QStringLiteral("HP11"), QStringLiteral("CPF"), 11, 11, 1, autor, QStringLiteral("CPF")));
        }
        // An invalid key only raises an alert; it is still written.
        if (!IsValidAccessKey(chave)) AddAlert(QStringLiteral("HP12"), QStringLiteral("chNFe"), QString(), QStringLiteral("Chave de NFe inválida"));
        Campo(i, AddNode(ftText, QStringLiteral("HP12"), QStringLiteral("chNFe"), 44, 44, 1, chave, QStringLiteral("Chave do DFe")));
        // The UF used for the timestamp's offset comes from the organ code, with 90 and 91
        // replaced by 53 before conversion.
        const QString uf = CodigoUFToUF(ev.cOrgao() == 90 || ev.cOrgao() == 91 ? 53 : ev.cOrgao());
        Campo(i, AddNode(ftText, QStringLiteral("HP13"), QStringLiteral("dhEvento"), 1, 50, 1,
                         ev.dhEvento.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + GetUTC(TimeZoneConf, uf, ev.dhEvento)));
        Campo(i, AddNode(ftInteger, QStringLiteral("HP14"), QStringLiteral("tpEvento"), 6, 6, 1, ev.TipoEvento()));
        Campo(i, AddNode(ftInteger, QStringLiteral("HP15"), QStringLiteral("nSeqEvento"), 1, 2, 1, ev.nSeqEvento));
        Campo(i, AddNode(ftText, QStringLiteral("HP16"), QStringLiteral("verEvento"), 1, 4, 1, Versao));

        const TDetEvento& d = ev.detEvento;
        // Types with a description get a detEvento, except four that have one but whose body is
        // not built here. Those four raise HP17 and are sent without detEvento. Types with no
        // description get neither a detEvento nor an alert.
        const bool conhecido = !ev.DescEvento().isEmpty() && ev.tpEvento != teEPECNFe && ev.tpEvento != teAtorInteressadoNFe
                               && ev.tpEvento != teInsucessoEntregaNFe && ev.tpEvento != teConcFinanceira;
        if (!ev.DescEvento().isEmpty() && !conhecido)
            AddAlert(QStringLiteral("HP17"), QStringLiteral("detEvento"), QString(), QStringLiteral("Tipo de evento não suportado"));
        if (conhecido) {
            std::unique_ptr<TRIRiXmlNode> det = CreateElement(QStringLiteral("detEvento"));
            det->SetAttribute(QStringLiteral("versao"), Versao);
            TRIRiXmlNode* t = det.get();
            const bool p = ev.tpEvento == teCancConcFinanceira;
            // Its description carries accents the layout expects; they stay for the rest of the batch.
            if (p) Opcoes().RetirarAcentos = false;
            // The finance-reconciliation cancellation uses field code P19; every other type uses
            // HP19.
            Campo(t, AddNode(ftText, p ? QStringLiteral("P19") : QStringLiteral("HP19"), QStringLiteral("descEvento"), 4, 60, 1, ev.DescEvento()));
            switch (ev.tpEvento) {
            case teCCe:
                Campo(t, AddNode(ftText, QStringLiteral("HP20"), QStringLiteral("xCorrecao"), 15, 1000, 1, d.xCorrecao));
                // An xCondUso that was never set is written empty; only a call to setxCondUso with
                // an empty value stores the standard text.
                Campo(t, AddNode(ftText, QStringLiteral("HP20a"), QStringLiteral("xCondUso"), 1, 5000, 1, d.xCondUso()));
                break;
            case teCancelamento:
                Campo(t, AddNode(ftText, QStringLiteral("HP20"), QStringLiteral("nProt"), 15, 15, 1, d.nProt));
                Campo(t, AddNode(ftText, QStringLiteral("HP21"), QStringLiteral("xJust"), 15, 255, 1, d.xJust));
                break;
            case teManifDestOperNaoRealizada:
                Campo(t, AddNode(ftText, QStringLiteral("HP20"), QStringLiteral("xJust"), 15, 255, 1, d.xJust));
                break;
            case tePedProrrog1: case tePedProrrog2: {
                Campo(t, AddNode(ftText, QStringLiteral("HP20"), QStringLiteral("nProt"), 15, 15, 1, d.nProt));
                // Every item is written even past 990; the limit only raises an alert afterwards.
                for (const TitemPedido& it : d.itemPedido) {
                    std::unique_ptr<TRIRiXmlNode> ip = CreateElement(QStringLiteral("itemPedido"));
                    ip->SetAttribute(QStringLiteral("numItem"), QString::number(it.numItem));
                    Campo(ip.get(), AddNode(ftDec2, QStringLiteral("HP22"), QStringLiteral("qtdeItem"), 1, 15, 1, it.qtdeItem));
                    t->AppendChild(std::move(ip));
                }
                if (d.itemPedido.size() > 990)
                    AddAlert(QStringLiteral("#1"), QStringLiteral("itemPedido"), QString(),
                             QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo 990"));
                break;
            }
            case teCanPedProrrog1: case teCanPedProrrog2:
                Campo(t, AddNode(ftText, QStringLiteral("HP20"), QStringLiteral("idPedidoCancelado"), 54, 54, 1, d.idPedidoCancelado));
                Campo(t, AddNode(ftText, QStringLiteral("HP21"), QStringLiteral("nProt"), 15, 15, 1, d.nProt));
                break;
            case teCancSubst:
                Campo(t, AddNode(ftInteger, QStringLiteral("HP20"), QStringLiteral("cOrgaoAutor"), 1, 2, 1, d.cOrgaoAutor));
                // tpAutor is written as "1" whatever detEvento.tpAutor holds.
                Campo(t, AddNode(ftText, QStringLiteral("HP21"), QStringLiteral("tpAutor"), 1, 1, 1, QStringLiteral("1")));
                Campo(t, AddNode(ftText, QStringLiteral("HP22"), QStringLiteral("verAplic"), 1, 20, 1, d.verAplic));
                Campo(t, AddNode(ftText, QStringLiteral("HP23"), QStringLiteral("nProt"), 15, 15, 1, d.nProt));
                Campo(t, AddNode(ftText, QStringLiteral("HP24"), QStringLiteral("xJust"), 15, 255, 1, d.xJust));
                // The reference key is checked with non-digits removed but written as given.
                if (!IsValidAccessKey(OnlyNumber(d.chNFeRef)))
                    AddAlert(QStringLiteral("HP31"), QStringLiteral("chNFeRef"), QString(), QStringLiteral("Chave de NFe Refenciada inválida"));
                Campo(t, AddNode(ftText, QStringLiteral("HP25"), QStringLiteral("chNFeRef"), 44, 44, 1, d.chNFeRef, QStringLiteral("Chave do DFe")));
                break;
            case teComprEntregaNFe: {
                const QString ufA = CodigoUFToUF(d.cOrgaoAutor);
                // Delivery timestamps take the UTC offset of the author's UF (cOrgaoAutor), not
                // that of the event's organ.
                auto dh = [&](const QDateTime& x) { return x.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + GetUTC(TimeZoneConf, ufA, x); };
                Campo(t, AddNode(ftInteger, QStringLiteral("HP20"), QStringLiteral("cOrgaoAutor"), 1, 2, 1, d.cOrgaoAutor));
                Campo(t, AddNode(ftText, QStringLiteral("HP21"), QStringLiteral("tpAutor"), 1, 1, 1, QStringLiteral("1")));
                Campo(t, AddNode(ftText, QStringLiteral("HP22"), QStringLiteral("verAplic"), 1, 20, 1, d.verAplic));
                Campo(t, AddNode(ftText, QStringLiteral("HP23"), QStringLiteral("dhEntrega"), 25, 25, 1, dh(d.dhEntrega), QStringLiteral("Data de emissão")));
                Campo(t, AddNode(ftText, QStringLiteral("HP24"), QStringLiteral("nDoc"), 2, 20, 1, d.nDoc));
                Campo(t, AddNode(ftText, QStringLiteral("HP25"), QStringLiteral("xNome"), 2, 60, 1, d.xNome));
                // The coordinates allow zero occurrences, so AddNode may leave them out, and Campo
                // then skips them.
                Campo(t, AddNode(ftDec6, QStringLiteral("HP26"), QStringLiteral("latGPS"), 1, 10, 0, d.latGPS));
                Campo(t, AddNode(ftDec6, QStringLiteral("HP27"), QStringLiteral("longGPS"), 1, 11, 0, d.longGPS));
                Campo(t, AddNode(ftText, QStringLiteral("HP28"), QStringLiteral("hashComprovante"), 28, 28, 1, d.hashComprovante));
                Campo(t, AddNode(ftText, QStringLiteral("HP29"), QStringLiteral("dhHashComprovante"), 25, 25, 1, dh(d.dhHashComprovante),
                                 QStringLiteral("Data de emissão")));
                break;
            }
            case teCancComprEntregaNFe:
                Campo(t, AddNode(ftInteger, QStringLiteral("HP20"), QStringLiteral("cOrgaoAutor"), 1, 2, 1, d.cOrgaoAutor));
                Campo(t, AddNode(ftText, QStringLiteral("HP21"), QStringLiteral("tpAutor"), 1, 1, 1, QStringLiteral("1")));
                Campo(t, AddNode(ftText, QStringLiteral("HP22"), QStringLiteral("verAplic"), 1, 20, 1, d.verAplic));
                Campo(t, AddNode(ftText, QStringLiteral("HP23"), QStringLiteral("nProtEvento"), 15, 15, 1, d.nProtEvento));
                break;
            case teCancInsucessoEntregaNFe:
                Campo(t, AddNode(ftInteger, QStringLiteral("P20"), QStringLiteral("cOrgaoAutor"), 1, 2, 1, d.cOrgaoAutor));
                Campo(t, AddNode(ftText, QStringLiteral("P21"), QStringLiteral("verAplic"), 1, 20, 1, d.verAplic));
                Campo(t, AddNode(ftText, QStringLiteral("HP23"), QStringLiteral("nProtEvento"), 15, 15, 1, d.nProtEvento));
                break;
            case teCancConcFinanceira:
                Campo(t, AddNode(ftText, QStringLiteral("P22"), QStringLiteral("verAplic"), 1, 20, 1, d.verAplic));
                Campo(t, AddNode(ftText, QStringLiteral("P23"), QStringLiteral("nProtEvento"), 15, 15, 1, d.nProtEvento));
                break;
            default:
                break;
            }
            inf->AppendChild(std::move(det));
        }
        evento->AppendChild(std::move(inf));
        // The signature is appended only when its URI is set; otherwise the evento goes out
        // unsigned.
        if (!item.signature.URI.isEmpty()) evento->AppendChild(WriteSignature(item.signature));
        raiz->AppendChild(std::move(evento));
    }
    // Restoring the options here undoes the accent setting changed inside the loop.
    Opcoes() = opcoesAntes;
    // The limit of 20 events is checked after building, so the XML still holds every event.
    if (Evento.size() > 20)
        AddAlert(QStringLiteral("#1"), QStringLiteral("evento"), QString(),
                 QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo 20"));
    Document().SetRoot(std::move(raiz));
    // XmlEnvio is rebuilt on each call from the whole document, with every CR and LF removed.
    XmlEnvio = Document().Xml().remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    // The result is always true, so callers must read ListaDeAlertas to learn of invalid data.
    return true;
}

QString TEventoNFe::ObterNomeArquivo(TfscTpEvento tpEvento) const
{
    const QString lote = QString::number(idLote);
    // Key-based names use the first event's key. With no events the key is empty and the name is
    // only the suffix, for example "-ped-epec.xml".
    const QString chave = Evento.empty() ? QString() : OnlyNumber(Evento.front().InfEvento.chNFe);
    // Batch-based names use idLote: idLote 15 with a correction letter gives "15-cce.xml".
    switch (tpEvento) {
    case teCCe: return lote + QStringLiteral("-cce.xml");
    case teCancelamento: case teCancSubst: return lote + QStringLiteral("-can-eve.xml");
    case teManifDestConfirmacao: case teManifDestCiencia: case teManifDestDesconhecimento: case teManifDestOperNaoRealizada:
        return lote + QStringLiteral("-man-des.xml");
    case teEPECNFe: return chave + QStringLiteral("-ped-epec.xml");
    case tePedProrrog1: case tePedProrrog2: return chave + QStringLiteral("-ped-prorr.xml");
    case teCanPedProrrog1: case teCanPedProrrog2: return chave + QStringLiteral("-can-prorr.xml");
    case teComprEntregaNFe: return chave + QStringLiteral("-comp-entr.xml");
    case teCancComprEntregaNFe: return chave + QStringLiteral("-can-entr.xml");
    case teAtorInteressadoNFe: return chave + QStringLiteral("-ator-inter.xml");
    default: break;
    }
    // Types not listed above reach this throw, including several that have descriptions.
    throw ERIRiException(QStringLiteral("Obter nome do arquivo de Evento não Implementado!"));
}

bool TEventoNFe::LerXMLFromString(const QString& AXML)
{
    // Parsing is delegated to TRetEventoNFe; its event data, signature parts and first reply fill
    // one new collection item.
    TRetEventoNFe leitor;
    leitor.XmlRetorno = AXML;
    const bool ok = leitor.LerXml();
    TInfEventoCollectionItem item;
    item.XML = AXML;
    item.InfEvento = leitor.InfEvento;
    item.signature.URI = leitor.signature.URI;
    item.signature.DigestValue = leitor.signature.DigestValue;
    item.signature.SignatureValue = leitor.signature.SignatureValue;
    item.signature.X509Certificate = leitor.signature.X509Certificate;
    // Only the first reply is kept, and its pending keys and file name are cleared.
    if (!leitor.retEvento.empty()) {
        item.RetInfEvento = leitor.retEvento.front();
        item.RetInfEvento.chNFePend.clear();
        item.RetInfEvento.NomeArquivo.clear();
    }
    // The item is appended even when parsing failed, so a bad text still adds an entry; only the
    // return value reports the failure.
    Evento.push_back(std::move(item));
    return ok;
}

bool TEventoNFe::LerXML(const QString& CaminhoArquivo)
{
    QFile f(CaminhoArquivo);
    // A file that cannot be opened raises an exception instead of returning false; the content is
    // decoded as UTF-8.
    if (!f.open(QIODevice::ReadOnly)) throw ERIRiException(QStringLiteral("Arquivo não encontrado: ") + CaminhoArquivo);
    return LerXMLFromString(QString::fromUtf8(f.readAll()));
}

}  // namespace zc::fiscal::nfe
