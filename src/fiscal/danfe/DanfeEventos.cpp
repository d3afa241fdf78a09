/*
 * Produces the printable text of a fiscal event. It gives the issuing-body code, falling back to
 * the key's first two digits when the code is zero, and the event-type code, which is left empty
 * when the conversion returns a value starting with a dash. It also gives two Portuguese names for
 * each event type: an unaccented mixed-case one, empty for unlisted types, and an accented
 * uppercase one, which falls back to a placeholder.
 */
#include "fiscal/danfe/DanfeEventos.h"

namespace zc::fiscal::danfe {

using namespace zc::fiscal::xml;

int TInfEventoImpresso::cOrgaoEfetivo() const {
    // A nonzero cOrgao takes priority. Otherwise the first two characters of chNFe are parsed, so
    // a key starting "35" gives 35. An empty or non-numeric prefix gives 0.
    if (cOrgao != 0) return cOrgao;
    bool ok = false;
    const int uf = chNFe.left(2).toInt(&ok);
    return ok ? uf : 0;
}

QString TInfEventoImpresso::TipoEvento() const {
    // A converted value that starts with '-' is treated as having no code, and an empty string is
    // returned.
    const QString s = TpEventoToStr(tpEvento);
    return s.startsWith(u'-') ? QString() : s;
}

QString TInfEventoImpresso::DescEvento() const {
    switch (tpEvento) {
    case teCCe: return QStringLiteral("Carta de Correcao");
    case teCancelamento: return QStringLiteral("Cancelamento");
    case teManifDestConfirmacao: return QStringLiteral("Confirmacao da Operacao");
    case teManifDestCiencia: return QStringLiteral("Ciencia da Operacao");
    case teManifDestDesconhecimento: return QStringLiteral("Desconhecimento da Operacao");
    case teManifDestOperNaoRealizada: return QStringLiteral("Operacao nao Realizada");
    case teEPECNFe: return QStringLiteral("EPEC");
    // The two request codes share one description. The same holds for the two cancellation codes
    // below.
    case tePedProrrog1: case tePedProrrog2: return QStringLiteral("Pedido de Prorrogacao");
    case teCanPedProrrog1: case teCanPedProrrog2: return QStringLiteral("Cancelamento de Pedido de Prorrogacao");
    case teCancSubst: return QStringLiteral("Cancelamento por substituicao");
    case teComprEntregaNFe: return QStringLiteral("Comprovante de Entrega da NF-e");
    case teCancComprEntregaNFe: return QStringLiteral("Cancelamento Comprovante de Entrega da NF-e");
    case teAtorInteressadoNFe: return QStringLiteral("Ator interessado na NF-e");
    case teInsucessoEntregaNFe: return QStringLiteral("Insucesso na Entrega da NF-e");
    case teCancInsucessoEntregaNFe: return QStringLiteral("Cancelamento Insucesso na Entrega da NF-e");
    default: return {};
    }
}

// This method is static and describes the type passed in, not tpEvento. An unlisted type gets the
// placeholder text instead of an empty string.
QString TInfEventoImpresso::DescricaoTipoEvento(TfscTpEvento tipo) {
    switch (tipo) {
    case teCCe: return QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA");
    case teCancelamento: return QStringLiteral("CANCELAMENTO DE NF-E");
    case teManifDestConfirmacao: return QStringLiteral("CONFIRMAÇÃO DA OPERAÇÃO");
    case teManifDestCiencia: return QStringLiteral("CIÊNCIA DA EMISSÃO/OPERAÇÃO");
    case teManifDestDesconhecimento: return QStringLiteral("DESCONHECIMENTO DA OPERAÇÃO");
    case teManifDestOperNaoRealizada: return QStringLiteral("OPERAÇÃO NÃO REALIZADA");
    case teEPECNFe: return QStringLiteral("EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC");
    case tePedProrrog1: case tePedProrrog2: return QStringLiteral("EVENTO DE PEDIDO DE PRORROGAÇÃO");
    case teCanPedProrrog1: case teCanPedProrrog2: return QStringLiteral("EVENTO DE CANCELAMENTO DO PEDIDO DE PRORROGAÇÃO");
    case teCancSubst: return QStringLiteral("CANCELAMENTO DE NF-E POR SUBSTITUIÇÃO");
    case teComprEntregaNFe: return QStringLiteral("EVENTO DE COMPROVANTE DE ENTREGA");
    case teCancComprEntregaNFe: return QStringLiteral("EVENTO DE CANCELAMENTO DO COMPROVANTE DE ENTREGA");
    case teAtorInteressadoNFe: return QStringLiteral("EVENTO DE ATOR INTERESSADO");
    case teInsucessoEntregaNFe: return QStringLiteral("INSUCESSO DE ENTREGA DE NFE");
    case teCancInsucessoEntregaNFe: return QStringLiteral("CANCELAMENTO DE INSUCESSO DE ENTREGA DE NFE");
    default: return QStringLiteral("NOME DO EVENTO");
    }
}

}  // namespace zc::fiscal::danfe
