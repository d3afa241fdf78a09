/*
 * Prints NFC-e receipts, events and voidings on the POS printer and returns the bytes last sent.
 * Each public routine first copies its inputs and passes every free-text field through
 * ReceiptLiteral, so text from parties and users cannot act as printer tags. cupomImprimir then
 * sets up the printer from the stored configuration, activates it, configures the ESC/POS DANFE
 * and runs the print call it is given. LerCupomConfig loads that configuration row.
 */
#include "fiscal/danfe/ImprimirCupom.h"

#include "fiscal/danfe/DANFeESCPOS.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "platform/db/Query.h"
#include "platform/print/PosPrinter.h"

#include <functional>
#include <optional>

namespace zc::fiscal::danfe {

// With no row for the machine and branch, the default CupomConfig comes back.
CupomConfig LerCupomConfig(db::Connection& db, const QString& nrohd, const QString& filial) {
    db::Query q(db, QStringLiteral("SELECT mcupom, portac, salto_cupom, imprime1linha FROM cfg "
                                   "WHERE nrohd = :hd AND filial = :f"));
    q.bind({{QStringLiteral(":hd"), nrohd}, {QStringLiteral(":f"), filial}}).exec();
    CupomConfig c;
    if (!q.next()) return c;
    c.MCUPOM = q.str(QStringLiteral("mcupom")).trimmed();
    c.PORTAC = q.str(QStringLiteral("portac")).trimmed();
    c.SALTO_CUPOM = q.value(QStringLiteral("salto_cupom")).toInt();
    c.IMPRIME1LINHA = q.flag(QStringLiteral("imprime1linha"));
    return c;
}

// Unknown text keeps the current model; Epson and Elgin share the plain ESC/POS model.
print::ReceiptModel ModeloCupomPorTexto(const QString& texto, print::ReceiptModel atual) {
    if (texto == u"Epson" || texto == u"Elgin") return print::ReceiptModel::EscPos;
    if (texto == u"Bematech") return print::ReceiptModel::BematechEsc;
    if (texto == u"Daruma") return print::ReceiptModel::DarumaEsc;
    if (texto == u"Diebold") return print::ReceiptModel::DieboldEsc;
    return atual;
}

namespace {

// The printer and the layout set up as the invoicing service always sets them, then one print.
QByteArray cupomImprimir(const CupomOpcoes& o, const std::function<void(TRIRiNFeDANFeESCPOS&)>& imprimir) {
    print::TRIRiPosPrinter pos(o.destino);
    // The printer is deactivated, then model, port and spacing are set, then it is activated; a
    // failed activation throws with the printer's error text.
    pos.Desativar();
    pos.Modelo = ModeloCupomPorTexto(o.cfg.MCUPOM.trimmed());
    pos.Porta = o.cfg.PORTAC;
    pos.LinhasEntreCupons = o.cfg.SALTO_CUPOM;
    if (!pos.Ativar())
        throw nfe::ERIRiNFeException(QStringLiteral("Ocorreu um problema ao ativar a mini-impressora. Verifique\r") +
                                     pos.lastError());
    TRIRiNFeDANFeESCPOS danfe;
    danfe.PosPrinter = &pos;
    danfe.setImprimeEmUmaLinha(o.cfg.IMPRIME1LINHA);
    danfe.ImprimeNomeFantasia = true;
    danfe.ImprimeTotalLiquido = true;
    danfe.CasasDecimais.setvUnCom(o.casasValorUnitario);
    danfe.Sistema = o.sistema;
    danfe.Site = o.site.trimmed().isEmpty() ? QString() : QStringLiteral(" Site: ") + o.site.trimmed();
    danfe.Logo = o.logo;
    danfe.ViaConsumidor = o.viaConsumidor;
    danfe.vTroco = o.troco;
    danfe.setNumCopias(o.copias);
    danfe.setRIRiNFe(o.componente);
    imprimir(danfe);
    // Taken after the print call, so it holds the output of this print.
    return pos.UltimoEnvio();
}

// The note with every text that came from a party or a user made literal for the tag language.
template <typename Endereco>
void cupomEnderecoLiteral(Endereco& e) {
    for (QString* t : {&e.xLgr, &e.nro, &e.xCpl, &e.xBairro, &e.xMun, &e.xPais, &e.fone})
        *t = print::ReceiptLiteral(*t);
}

xml::TNFe cupomNotaLiteral(const xml::TNFe& original) {
    xml::TNFe n = original;
    // Names, trade name and the additional-information texts; the addresses, items and
    // observations follow below.
    for (QString* t : {&n.Emit.xNome, &n.Emit.xFant, &n.Dest.xNome, &n.InfAdic.infCpl, &n.InfAdic.infAdFisco})
        *t = print::ReceiptLiteral(*t);
    cupomEnderecoLiteral(n.Emit.EnderEmit);
    cupomEnderecoLiteral(n.Dest.EnderDest);
    for (auto& item : n.Det) {
        for (QString* t : {&item.Prod.cProd, &item.Prod.xProd, &item.Prod.uCom, &item.infAdProd})
            *t = print::ReceiptLiteral(*t);
    }
    for (auto& o : n.InfAdic.obsCont) {
        o.xCampo = print::ReceiptLiteral(o.xCampo);
        o.xTexto = print::ReceiptLiteral(o.xTexto);
    }
    return n;
}

}  // namespace

QByteArray ImprimirCupomNFCe(const xml::TNFe& nota, const CupomOpcoes& opcoes) {
    const xml::TNFe literal = cupomNotaLiteral(nota);
    return cupomImprimir(opcoes, [&](TRIRiNFeDANFeESCPOS& d) { d.ImprimirDANFE(&literal); });
}

QByteArray ImprimirCupomEvento(const xml::TNFe& nota, const TEventoImpresso& evento, const CupomOpcoes& opcoes) {
    const xml::TNFe literal = cupomNotaLiteral(nota);
    TEventoImpresso ev = evento;
    for (QString* t : {&ev.InfEvento.detEvento.xCondUso, &ev.InfEvento.detEvento.xCorrecao,
                       &ev.InfEvento.detEvento.xJust, &ev.InfEvento.detEvento.xJustMotivo})
        *t = print::ReceiptLiteral(*t);
    return cupomImprimir(opcoes, [&](TRIRiNFeDANFeESCPOS& d) {
        d.EventoNFe = {ev};
        d.ImprimirEVENTO(&literal);
    });
}

QByteArray ImprimirCupomInutilizacao(const TInutNFeImpressa& inutilizacao, const xml::TNFe* nota,
                                     const CupomOpcoes& opcoes) {
    TInutNFeImpressa inut = inutilizacao;
    inut.RetInutNFe.xJust = print::ReceiptLiteral(inut.RetInutNFe.xJust);
    std::optional<xml::TNFe> literal;
    if (nota) literal = cupomNotaLiteral(*nota);
    // From here nota points at the literal copy, or is null. The copy outlives the lambda because
    // cupomImprimir runs it before returning.
    nota = literal ? &*literal : nullptr;
    return cupomImprimir(opcoes, [&](TRIRiNFeDANFeESCPOS& d) {
        d.InutNFe = inut;
        d.TemInutilizacao = true;
        // Without a note the receipt goes without the issuer's header.
        nfe::TRIRiNFe semNotas;
        // An empty component is set only when there is no note and none is set already. It lives
        // only inside this lambda, so it is cleared at the end before it is destroyed.
        if (!nota && !d.RIRiNFe()) d.setRIRiNFe(&semNotas);
        d.ImprimirINUTILIZACAO(nota);
        d.setRIRiNFe(nullptr);
    });
}

}  // namespace zc::fiscal::danfe
