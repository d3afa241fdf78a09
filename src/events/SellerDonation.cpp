/*
 * Records a donation from a seller's exam stock as two orders: the seller's exam account returns
 * the goods, then the customer receives them. Every check that can refuse the donation runs and
 * reports through ui before the transaction opens. Both saves then run inside one transaction,
 * each after the session is set the way the counter sets it, and the commit comes only after the
 * second save succeeds.
 */
#include "events/SellerDonation.h"

#include "core/AppContext.h"
#include "core/DocumentChecks.h"
#include "core/Interaction.h"
#include "core/PartyLookups.h"
#include "orders/OrderEngine.h"
#include "orders/OrderSave.h"
#include "orders/SellerExamStock.h"
#include "platform/db/Transaction.h"

namespace zc::events {

namespace {

const QString kCaption = QStringLiteral("Doação por Vendedor");

// Copies a list line into an order line, cutting the title to 75 characters and taking the branch
// from the session.
orders::AuxPed orderLine(const core::AppContext& ctx, const schools::ListLine& l) {
    orders::AuxPed a;
    a.NBOOK = l.NBOOK;
    a.ISBN = l.ISBN;
    a.TITULO = l.TITULO.left(75);
    a.PRLISTA = l.PRLISTA;
    a.PRCUSTO = l.PRCUSTO;
    a.PRUNIT = l.PRUNIT;
    a.DI = l.DI;
    a.TPPROD = l.TPPROD;
    a.QTDE = l.QTDE;
    a.DESCONTO = l.DESCTO();
    a.VALOR = l.VALOR();
    a.ST = QStringLiteral("I");
    a.FILIAL = ctx.session().vFilial;
    a.SHORTN = l.SHORTN;
    return a;
}

// Sets the session as the counter does for the operation (the save reads it).
void counterSession(core::AppContext& ctx, const QString& modeWord, const QString& op, const QString& es) {
    // The save reads these session fields. vNPED is zeroed so each save starts with no order
    // number.
    core::Session& s = ctx.session();
    s.Op = modeWord;
    s.vTipoCF = QStringLiteral("CL");
    s.vOP = op;
    s.vES = es;
    s.vNPED = 0;
}

}  // namespace

SellerDonationResult DoacaoVendedor(core::AppContext& ctx, core::Interaction& ui, const SellerDonation& d) {
    SellerDonationResult r;
    db::Connection& db = ctx.db();
    if (d.vendedor.trimmed().isEmpty() || d.cliente.trimmed().isEmpty()) {
        ui.inform(QStringLiteral("Atenção!"), QStringLiteral("O Vendedor e o Cliente são obrigatórios"));
        return r;
    }
    const auto customer = core::OpenPartyByCode(db, QStringLiteral("C"), d.cliente);
    if (!customer) {
        ui.inform(QStringLiteral("Atenção!"), QStringLiteral("Cliente não cadastrado: ") + d.cliente);
        return r;
    }
    if (!core::CheckInvoiceCustomerData(db, ui, *customer, 0, true)) return r;
    const QString account = orders::SellerExamAccount(ctx, d.vendedor);
    // Every line is checked against the seller's exam stock before anything is written, and the
    // first short line stops the donation.
    for (const schools::ListLine& l : d.lines)
        if (!orders::SellerHasExamStock(ctx, ui, kCaption, account, l.NBOOK, l.QTDE)) return r;
    const auto holder = core::OpenPartyByCode(db, QStringLiteral("C"), account);
    if (!holder) {
        ui.inform(kCaption, QStringLiteral("Cliente do vendedor não cadastrado: ") + account);
        return r;
    }

    // Any return from here on without commit() leaves tx uncommitted, so a failed second save does
    // not keep the return order either.
    db::Transaction tx(db);
    // The seller's account gives the goods back from exam.
    counterSession(ctx, QStringLiteral("Dev.Exame"), QStringLiteral("3"), QStringLiteral("E"));
    orders::OrderEngine back(ctx);
    back.NewOrderHeader();
    back.SetOrderParty(QStringLiteral("3"), holder->codigo, holder->tipo, 0, 0, QString(), QString(), holder->vendedor);
    back.header().UF = holder->estado;
    back.header().TPNF = QStringLiteral("NE");
    for (const schools::ListLine& l : d.lines) back.AddItem(orderLine(ctx, l));
    // Only the return order is tied to the seller's exam, with the word "Doação".
    orders::LinkItemsToSellerExam(ctx, back, account, QStringLiteral("Doação"));
    orders::OrderSaver saver(ctx, ui);
    orders::SaveOrderArgs args;
    args.op = QStringLiteral("3");
    args.cfop = QStringLiteral("1904");
    args.lineTable = QStringLiteral("movcli");
    args.lateLink = false;
    if (!saver.SaveOrder(back, core::AxPgto{}, args)) {
        if (!saver.lastMessage.isEmpty()) ui.inform(kCaption, saver.lastMessage, core::Interaction::Icon::Error);
        return r;
    }
    r.devolucao = saver.vNPED;
    // Then the customer receives them.
    counterSession(ctx, QStringLiteral("Doação"), QStringLiteral("K"), QStringLiteral("S"));
    orders::OrderEngine gift(ctx);
    gift.NewOrderHeader();
    gift.SetOrderParty(QStringLiteral("K"), customer->codigo, customer->tipo, 0, 0, QString(), QString(), customer->vendedor);
    gift.header().UF = customer->estado;
    gift.header().TPNF = QStringLiteral("NE");
    gift.header().OBS = d.obs;
    gift.header().OBSNF = d.obs;
    for (const schools::ListLine& l : d.lines) gift.AddItem(orderLine(ctx, l));
    orders::OrderSaver giftSaver(ctx, ui);
    // args keeps lineTable and lateLink from the first save; only the operation, the CFOP and the
    // nature change.
    args.op = QStringLiteral("K");
    args.cfop = QStringLiteral("5910");
    args.natop = QStringLiteral("DOAÇÃO");
    if (!giftSaver.SaveOrder(gift, core::AxPgto{}, args)) {
        if (!giftSaver.lastMessage.isEmpty()) ui.inform(kCaption, giftSaver.lastMessage, core::Interaction::Icon::Error);
        // Cleared so the result shows no order number when the donation fails.
        r.devolucao = 0;
        return r;
    }
    r.doacao = giftSaver.vNPED;
    tx.commit();
    // The session's order number is cleared once both orders are committed.
    ctx.session().vNPED = 0;
    r.ok = true;
    return r;
}

}  // namespace zc::events
