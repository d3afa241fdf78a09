/*
 * Checks a product found in a search and adds it as a priced line to an order. At construction,
 * ProductInclusion reads whether the branch blocks unavailable products. include then runs its
 * checks in a fixed order: sale price, a pending exam or reservation for the party, stock for
 * operations that take goods out, and the price limit. It asks or informs the user through
 * Interaction, and only then passes the line built by priceLine to the OrderEngine.
 * CustomerDiscountFor resolves a customer's discount from several tables in priority order.
 */
#include "catalog/ProductInclusion.h"

#include "core/AppContext.h"
#include "core/CurrencyRates.h"
#include "core/Interaction.h"
#include "core/PartyLookups.h"
#include "core/ProductLookups.h"
#include "core/TextRoutines.h"
#include "orders/OrderEngine.h"
#include "platform/db/Query.h"

namespace zc::catalog {

namespace {

const QString kMsgSemPreco = QStringLiteral("Não é possível incluir produtos sem preço de venda.");
const QString kMsgExame = QStringLiteral("O cliente possui este produto em exame/reserva. Incluir?");
const QString kMsgSemEstoque = QStringLiteral("Este produto não está disponível em estoque.");
const QString kMsgSemEstoqueIncluir = QStringLiteral("Este produto não está disponível em estoque. Incluir?");
const QString kMsgPrecoAcima = QStringLiteral("O Preço Unitário não pode ser maior que o Preço de Lista");
const QString kConsumer = QStringLiteral("000001");

const QString kSqlBlock = QStringLiteral("SELECT bloqndisp FROM empresa WHERE filial = :f");
const QString kSqlDescN = QStringLiteral("SELECT descn FROM cliforn WHERE codigo = :c AND tipo = 'C'");
const QString kSqlProductDiscount = QStringLiteral("SELECT desccf FROM cflv WHERE cliforn = :c AND nbook = :b");
const QString kSqlPublisherDiscount = QStringLiteral("SELECT desccf FROM cfdesc WHERE cliforn = :c AND fornec = :p");
const QString kSqlPublisherDescCli = QStringLiteral("SELECT desccli FROM cliforn WHERE codigo = :p AND tipo = 'F'");

// The first column of the first row, or nothing when there is no row.
std::optional<double> firstValue(db::Connection& db, const QString& sql, const db::Params& params) {
    db::Query q(db, sql);
    q.bind(params).exec();
    if (!q.next()) return std::nullopt;
    return q.value(0).toDouble();
}

}  // namespace

// Every code other than CL, FF and FI, including an empty one, maps to Other.
PartyKind PartyKindOf(const QString& vTipoCF) {
    if (vTipoCF == QLatin1String("CL")) return PartyKind::Customer;
    if (vTipoCF == QLatin1String("FF")) return PartyKind::Supplier;
    if (vTipoCF == QLatin1String("FI")) return PartyKind::Branch;
    return PartyKind::Other;
}

// These operations take goods out of stock: sale, exam, outgoing transfer and congress shipment.
bool ModeNeedsStock(const QString& op) {
    return op == QLatin1String("Venda") || op == QLatin1String("Exame") || op == QStringLiteral("Transf.Saída") ||
           op == QLatin1String("Envio Congr");
}

ProductInclusion::ProductInclusion(core::AppContext& ctx, core::Interaction& ui, orders::OrderEngine& engine,
                                   InclusionTarget target)
    : m_ctx(ctx), m_ui(ui), m_engine(engine), m_target(std::move(target)) {
    // The block flag is read once per object, so later changes in empresa are not seen by this
    // instance.
    m_blockUnavailable = db::Query::toFlag(ctx.db().scalar(kSqlBlock, {{QStringLiteral(":f"), ctx.session().vFilial}}));
}

// A product is pending when it appears among the target's exam or reservation rows, whatever the
// quantity.
bool ProductInclusion::pendingForParty(const QString& nbook) const {
    for (const core::AxExameRow& r : m_target.exam)
        if (r.nbook == nbook) return true;
    for (const core::AxReservaRow& r : m_target.reserved)
        if (r.nbook == nbook) return true;
    return false;
}

InclusionResult ProductInclusion::include(const core::ProductSearchRow& row, InclusionStyle style) {
    // The named style prefixes messages with the product's code and title, so each message shows
    // which product it concerns.
    const bool named = style == InclusionStyle::Named;
    const QString prefix = named ? row.nbook + QStringLiteral(" - ") + row.title + QLatin1Char('\n') : QString();
    // A zero sale price is refused for every party, before any other check.
    if (row.sellpr.isZero()) {
        m_ui.inform(kAtencao, kMsgSemPreco, core::Interaction::Icon::Error);
        return InclusionResult::Refused;
    }
    if (pendingForParty(row.nbook)) {
        // Only a customer may confirm a pending product; suppliers, branches and other parties are
        // refused.
        switch (PartyKindOf(m_target.partyKind)) {
        case PartyKind::Customer:
            if (!m_ui.ask(kAtencao, prefix + kMsgExame)) return InclusionResult::Refused;
            break;
        case PartyKind::Supplier:
            m_ui.inform(kAtencao, named ? QStringLiteral("Existe pedido em aberto do produto ") + row.nbook
                                        : QStringLiteral("Existe pedido em aberto deste produto"));
            return InclusionResult::Refused;
        case PartyKind::Branch:
            m_ui.inform(kAtencao, named ? QStringLiteral("Existe pedido atendido do produto ") + row.nbook
                                        : QStringLiteral("Existe pedido atendido deste produto"));
            return InclusionResult::Refused;
        case PartyKind::Other:
            return InclusionResult::Refused;
        }
    }
    QString& op = m_ctx.session().Op;
    // disp below 1 also covers negative stock.
    if (ModeNeedsStock(op) && row.disp < 1) {
        bool refused;
        // With the branch block set, the user is only told and the product is refused; without it,
        // the user decides.
        if (m_blockUnavailable) {
            m_ui.inform(kAtencao, prefix + kMsgSemEstoque, core::Interaction::Icon::Error);
            refused = true;
        } else {
            refused = !m_ui.ask(kAtencao, prefix + kMsgSemEstoqueIncluir);
        }
        if (refused) {
            // Only the main search's own choice of document is undone; an order form keeps its mode.
            if (!named && m_target.pesqDir) op = kOpPesq;
            return InclusionResult::Refused;
        }
    }
    // The cost is rounded only for unnamed inclusions.
    const std::optional<orders::AuxPed> line = priceLine(row, !named);
    if (!line) {
        const QString text = named ? row.nbook + QLatin1Char(' ') +
                                         core::ProductDisplayLine(m_ctx, row.author, row.title, row.edition, row.ano) +
                                         QLatin1Char('\n') + kMsgPrecoAcima
                                   : kMsgPrecoAcima;
        m_ui.inform(kAtencao, text, core::Interaction::Icon::Error);
        return InclusionResult::Refused;
    }
    m_engine.AddItem(*line);
    return InclusionResult::Included;
}

double CustomerDiscountFor(core::AppContext& ctx, const QString& customer, const QString& nbook, double productDescCli,
                           const QString& publisher) {
    db::Connection& db = ctx.db();
    const QString& cf = customer;
    const db::Params params = {{QStringLiteral(":c"), cf}};
    // The customer's general discount gates everything else: no customer row, zero or a negative
    // value means no discount at all.
    const double descN = firstValue(db, kSqlDescN, params).value_or(0);
    if (descN <= 0) return 0;
    // A product-specific row wins even when its value is 0. After it, the order is the product's
    // desccli, the customer's row for the publisher, the publisher's desccli, and finally the
    // general discount.
    if (auto d = firstValue(db, kSqlProductDiscount, {{QStringLiteral(":c"), cf}, {QStringLiteral(":b"), nbook}})) return *d;
    if (productDescCli > 0) return productDescCli;
    if (auto d = firstValue(db, kSqlPublisherDiscount, {{QStringLiteral(":c"), cf}, {QStringLiteral(":p"), publisher}})) return *d;
    const double publisherDiscount = firstValue(db, kSqlPublisherDescCli, {{QStringLiteral(":p"), publisher}}).value_or(0);
    if (publisherDiscount > 0) return publisherDiscount;
    return descN;
}

double ProductInclusion::customerDiscount(const core::ProductSearchRow& row) const {
    return CustomerDiscountFor(m_ctx, m_target.customer, row.nbook, row.desccli, row.publisher);
}

std::optional<orders::AuxPed> ProductInclusion::priceLine(const core::ProductSearchRow& row, bool roundCost) const {
    db::Connection& db = m_ctx.db();
    const PartyKind kind = PartyKindOf(m_target.partyKind);
    Money base;
    switch (kind) {
    case PartyKind::Customer: base = row.sellpr; break;
    // A branch is priced at cost when the cost is positive, otherwise at list; suppliers and other
    // parties use the list price.
    case PartyKind::Branch: base = row.prcusto > Money() ? row.prcusto : row.list; break;
    default: base = row.list; break;
    }
    orders::AuxPed l;
    l.NBOOK = row.nbook;
    l.ISBN = row.isbn1;
    l.TITULO = core::ProductDisplayLine(m_ctx, row.author, row.title, row.edition, row.ano);
    l.DI = row.di;
    l.TPPROD = row.tpprod;
    // The base price is converted from the product's currency and rounded before it becomes the
    // list price of the line.
    l.PRLISTA = core::RoundValue(core::PriceInLocalCurrency(db, row.moeda, base), -2);
    const Money cost = core::PriceInLocalCurrency(db, row.moeda, row.prcusto);
    l.PRCUSTO = roundCost ? core::RoundValue(cost, -2) : cost;

    l.PRUNIT = l.PRLISTA;
    if (kind == PartyKind::Supplier) {
        // A supplier gets the product's disc percentage: for example, a list price of 50.00 with
        // disc 20 gives a unit price of 40.00.
        l.PRUNIT = l.PRLISTA * (1.0 - row.disc / 100.0);
    } else if (kind == PartyKind::Customer && !m_target.pesqDir && !m_target.customer.isEmpty() &&
               m_target.customer != kConsumer) {
        const double d = customerDiscount(row);
        if (d != 0) l.PRUNIT = l.PRLISTA * (1.0 - d / 100.0);
    }
    // A unit price above the list price (for example, from a negative discount) returns nothing,
    // and include then shows the price message.
    if (l.PRUNIT > l.PRLISTA) return std::nullopt;
    l.QTDE = 1;
    // A zero list price has nothing to discount from.
    l.DESCONTO = l.PRLISTA.isZero() ? 0.0 : (1.0 - l.PRUNIT.ratio(l.PRLISTA)) * 100.0;
    l.VALOR = l.PRUNIT;
    l.ST = QStringLiteral("I");
    l.FILIAL = m_ctx.session().vFilial;
    l.SHORTN = core::PublisherShortName(db, row.publisher);
    return l;
}

}  // namespace zc::catalog
