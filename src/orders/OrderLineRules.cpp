/*
 * Builds and checks one order line held by an OrderEngine. ReadLineProduct loads the product with
 * its branch stock row and its publisher and supplier rows, and ProposeNewLinePrices derives a new
 * line's list price, unit price and discount from the party kind and the currencies.
 * OrderLineEditor is built either for a product code (a new line, index -1) or for an existing
 * engine line, and holds the prices, import values and declaration the dialog edits. reconcile
 * keeps the three prices consistent while they are typed. accept runs ProdutoOK, which ends in
 * stockOK, then writes the line through ChangeItem or AddItem and stores the declaration under the
 * line's NINT.
 */
#include "orders/OrderLineRules.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/CurrencyRates.h"
#include "core/PartyLookups.h"
#include "core/ProductLookups.h"
#include "core/StockRows.h"
#include "core/TextRoutines.h"
#include "orders/OrderEngine.h"
#include "orders/OrderError.h"
#include "orders/OrderItemTaxes.h"
#include "orders/TaxTables.h"
#include "platform/db/Query.h"

#include <QStringList>
#include <algorithm>

namespace zc::orders {

namespace {
// The LEFT JOINs keep the product row when it has no stock row in the branch or no publisher or
// supplier row, so the product is still found without them; ReadLineProduct binds both :tp and :ts
// to F.
const QString kSqlLineProduct = QStringLiteral(
    "SELECT lv.nbook, lv.isbn1, lv.author, lv.autor, lv.title, lv.colecao, lv.edition, lv.ano, lv.publisher, "
    "lv.supplier, lv.moeda, lv.tpprod, lv.di, lv.statcd, lv.binding, lv.subj1, lv.subj2, lv.subj3, lv.list, "
    "lv.sellpr, lv.prcusto, lv.disc, lv.desccli, e.disp, e.dp, e.locest, e.exame, e.ev, e.reserva, e.qtped, "
    "e.consig, p.nome AS pub_nome, p.shortn AS pub_shortn, p.desccli AS pub_desccli, p.descn AS pub_descn, "
    "s.nome AS sup_nome FROM livros lv "
    "LEFT JOIN estoque e ON e.nbook = lv.nbook AND e.filial = :filial "
    "LEFT JOIN cliforn p ON p.codigo = lv.publisher AND p.tipo = :tp "
    "LEFT JOIN cliforn s ON s.codigo = lv.supplier AND s.tipo = :ts "
    "WHERE lv.nbook = :nbook");
const QString kSqlLineStatusName = QStringLiteral("SELECT nome FROM status WHERE codigo = :c");
const QString kSqlLineStockFlags = QStringLiteral("SELECT sodisp, mostrarcsg FROM empresa WHERE filial = :filial");
// Only rows with a non-null desccf count, so a registered row with no discount falls through to
// the next source in customerDiscountFor.
const QString kSqlLineProductDiscount =
    QStringLiteral("SELECT desccf FROM cflv WHERE cliforn = :c AND nbook = :n AND desccf IS NOT NULL");
const QString kSqlLinePublisherDiscount =
    QStringLiteral("SELECT desccf FROM cfdesc WHERE cliforn = :c AND fornec = :f AND desccf IS NOT NULL");

// Modes in which a line takes goods out of the stock it is checked against.
const QStringList kStockCheckedModes = {QStringLiteral("Venda"),      QStringLiteral("Exame"),
                                        QStringLiteral("Doação"),     QStringLiteral("Dev.Compra"),
                                        QStringLiteral("Dev.Consig"), QStringLiteral("Transf.Saída"),
                                        QStringLiteral("Envio Congr")};

// Prices proposed for new lines go through this, with the same RoundValue precision (-2) that
// lineDiscount2 uses for percents.
Money lineRound2(Money m) { return core::RoundValue(m, -2); }

// A customer code is named when it is neither empty nor 000001; only named customers reach the
// discount chain in ProposeNewLinePrices.
bool namedCustomer(const QString& code) { return !code.isEmpty() && code != QLatin1String("000001"); }

// An empty currency code counts as reais, so a product without a currency is never converted.
bool productInReais(const QString& moeda) { return moeda.isEmpty() || moeda == QLatin1String("R$"); }

// The first discount the customer has for the product: its own for the product, the product's
// customer discount, its own for the publisher, the publisher's customer discount, its general one.
double customerDiscountFor(core::AppContext& ctx, const QString& customer, const LineProduct& p, double descn) {
    auto& db = ctx.db();
    db::Query byProduct(db, kSqlLineProductDiscount);
    byProduct.bind(QStringLiteral(":c"), customer).bind(QStringLiteral(":n"), p.nbook).exec();
    // A cflv row wins even when its desccf is 0, since the query only excludes nulls; the product
    // and publisher discounts after it must be above 0 to be used.
    if (byProduct.next()) return byProduct.toDouble(QStringLiteral("desccf"));
    if (p.desccli > 0) return p.desccli;
    db::Query byPublisher(db, kSqlLinePublisherDiscount);
    byPublisher.bind(QStringLiteral(":c"), customer).bind(QStringLiteral(":f"), p.publisher).exec();
    if (byPublisher.next()) return byPublisher.toDouble(QStringLiteral("desccf"));
    if (p.publisherDesccli > 0) return p.publisherDesccli;
    // descn is the customer's own discount, already read by the caller, which only calls here when
    // it is above 0.
    return descn;
}

// Discount shown with the edit's two decimals; typed values are compared at that precision.
double lineDiscount2(double d) { return core::RoundValue(d, -2); }
}  // namespace

LineDocument LineDocument::fromSession(const core::Session& s) {
    LineDocument d;
    d.mode = s.Op;
    d.direction = s.vES;
    d.partyKind = s.vTipoCF;
    return d;
}

LineProduct ReadLineProduct(core::AppContext& ctx, const QString& nbook) {
    LineProduct p;
    db::Query q(ctx.db(), kSqlLineProduct);
    q.bind(QStringLiteral(":filial"), ctx.session().vFilial)
        .bind(QStringLiteral(":tp"), QStringLiteral("F"))
        .bind(QStringLiteral(":ts"), QStringLiteral("F"))
        .bind(QStringLiteral(":nbook"), nbook)
        .exec();
    // An unknown code returns found == false with only nbook set; the new-line constructor throws
    // on it, and the change constructor fills in the line's own values.
    if (!q.next()) {
        p.nbook = nbook;
        return p;
    }
    p.found = true;
    // Every text column is trimmed before it is stored, so the codes later passed to lookups and
    // compared with lines carry no surrounding spaces.
    auto s = [&q](const char* c) { return q.str(QString::fromLatin1(c)).trimmed(); };
    p.nbook = s("nbook");
    p.isbn1 = s("isbn1");
    p.author = s("author");
    p.autor = s("autor");
    p.title = s("title");
    p.colecao = s("colecao");
    p.edition = s("edition");
    p.ano = s("ano");
    p.publisher = s("publisher");
    p.supplier = s("supplier");
    p.moeda = s("moeda");
    p.tpprod = s("tpprod");
    p.di = s("di");
    p.statcd = s("statcd");
    p.binding = s("binding");
    p.subj1 = s("subj1");
    p.subj2 = s("subj2");
    p.subj3 = s("subj3");
    p.list = q.money(QStringLiteral("list"));
    p.sellpr = q.money(QStringLiteral("sellpr"));
    p.prcusto = q.money(QStringLiteral("prcusto"));
    p.disc = q.toDouble(QStringLiteral("disc"));
    p.desccli = q.toDouble(QStringLiteral("desccli"));
    p.disp = q.toInt(QStringLiteral("disp"));
    p.dp = q.toInt(QStringLiteral("dp"));
    p.publisherName = s("pub_nome");
    p.publisherShortn = s("pub_shortn");
    p.publisherDesccli = q.toDouble(QStringLiteral("pub_desccli"));
    p.publisherDescn = q.toDouble(QStringLiteral("pub_descn"));
    p.supplierName = s("sup_nome");

    // The status name is looked up only when the product has a status code; otherwise statusName
    // stays empty.
    if (!p.statcd.isEmpty())
        p.statusName = ctx.db().scalar(kSqlLineStatusName, {{QStringLiteral(":c"), p.statcd}}).toString().trimmed();
    QStringList subjects;
    // Empty subject codes and subjects whose section name is empty are skipped, so two named
    // subjects give "A / B" with no empty part between them.
    for (const QString& code : {p.subj1, p.subj2, p.subj3}) {
        if (code.isEmpty()) continue;
        const QString name = core::SectionName(ctx.db(), code).trimmed();
        if (!name.isEmpty()) subjects << name;
    }
    p.subjectNames = subjects.join(QStringLiteral(" / "));
    // Both promotion values are converted from the product's own currency, whatever the document's
    // currency or rate.
    p.promotionList = core::PriceInLocalCurrency(ctx.db(), p.moeda, p.list);
    p.promotionPrice = core::PriceInLocalCurrency(ctx.db(), p.moeda, p.sellpr);

    // The summary uses the stock row read above plus the branch's sodisp and mostrarcsg flags;
    // when the branch has no empresa row, both flags are false.
    core::StockInfoRow row;
    row.locest = s("locest");
    row.disp = p.disp;
    row.dp = p.dp;
    row.exame = q.toInt(QStringLiteral("exame"));
    row.ev = q.toInt(QStringLiteral("ev"));
    row.reserva = q.toInt(QStringLiteral("reserva"));
    row.qtped = q.toInt(QStringLiteral("qtped"));
    row.consig = q.toInt(QStringLiteral("consig"));
    db::Query f(ctx.db(), kSqlLineStockFlags);
    f.bind(QStringLiteral(":filial"), ctx.session().vFilial).exec();
    const bool hasFlags = f.next();
    p.stockText = core::StockInfoLine(row, hasFlags && f.flag(QStringLiteral("sodisp")),
                                      hasFlags && f.flag(QStringLiteral("mostrarcsg")));
    return p;
}

LinePrices ProposeNewLinePrices(core::AppContext& ctx, const LineDocument& doc, const LineProduct& p) {
    const bool customer = doc.partyKind == QLatin1String("CL");
    // Party kind FI is priced at cost only when the product has a positive cost; otherwise it
    // falls back to the sale price like the other kinds.
    const bool branchAtCost = doc.partyKind == QLatin1String("FI") && p.prcusto > Money();

    Money unit = p.sellpr;
    // FF takes the list price less the product's disc percent (list 100,00 with disc 40 gives
    // 60,00); FI with a cost takes the cost; a named CL customer with an own discount above 0
    // takes sellpr less the first discount customerDiscountFor finds; everything else keeps
    // sellpr.
    if (doc.partyKind == QLatin1String("FF")) {
        unit = p.list * (1 - p.disc / 100);
    } else if (branchAtCost) {
        unit = lineRound2(p.prcusto);
    } else if (customer && namedCustomer(doc.vCF)) {
        const double descn = CustomerOwnDiscount(ctx.db(), doc.vCF);
        if (descn > 0) unit = p.sellpr * (1 - customerDiscountFor(ctx, doc.vCF, p, descn) / 100);
    }

    LinePrices r;
    r.qtde = 1;
    // A document rate above 1 converts both prices by that rate alone, with p.list as the list
    // price for every party kind; list 20,00 at rate 5,5 gives 110,00.
    if (doc.vCambio > 1) {
        r.prlista = lineRound2(p.list * doc.vCambio);
        r.prunit = lineRound2(unit * doc.vCambio);
    } else if (productInReais(p.moeda) || doc.vMoeda != QLatin1String("R$")) {
        r.prlista = lineRound2(customer ? p.sellpr : branchAtCost ? p.prcusto : p.list);
        r.prunit = lineRound2(unit);
    } else {
        const double rate = core::CurrencyRate(ctx.db(), p.moeda);
        r.prlista = lineRound2(customer ? p.sellpr * rate : branchAtCost ? p.prcusto : p.list * rate);
        r.prunit = lineRound2(core::PriceInLocalCurrency(ctx.db(), p.moeda, unit));
    }
    // With a zero list price the discount stays 0; otherwise list 250,00 and unit 212,50 give 15.
    if (r.prlista > Money()) r.desconto = DiscountPercent(r.prlista, r.prunit);
    return r;
}

OrderLineEditor::OrderLineEditor(core::AppContext& ctx, OrderEngine& engine, const LineDocument& doc,
                                 const QString& nbook, QList<ImportDeclaration>* declarations)
    : m_ctx(ctx), m_engine(engine), m_doc(doc), m_declarations(declarations) {
    m_product = ReadLineProduct(ctx, nbook);
    // The throw comes before anything else is read, so an editor built for a new line always holds
    // a found product.
    if (!m_product.found) throw OrderError(kMsgProdutoNaoCadastrado);
    m_limits = PriceLimits::read(ctx);
    filial = ctx.session().vFilial;
    m_prices = ProposeNewLinePrices(ctx, doc, m_product);
    // Import lines get the product type's fiscal values and the last declaration typed, since nint
    // 0 matches no line's own declaration.
    if (importMode()) {
        proposeImportValues();
        proposeDeclaration(0);
    }
    // A proposed unit price above the list price is capped at it with discount 0, so ProdutoOK's
    // unit-over-list refusal is not met on opening.
    if (m_prices.prunit > m_prices.prlista) {
        m_prices.prunit = m_prices.prlista;
        m_prices.desconto = 0;
    }
}

OrderLineEditor::OrderLineEditor(core::AppContext& ctx, OrderEngine& engine, const LineDocument& doc, int lineIndex,
                                 QList<ImportDeclaration>* declarations)
    : m_ctx(ctx), m_engine(engine), m_doc(doc), m_declarations(declarations), m_index(lineIndex) {
    const AuxPed& l = engine.lines().at(size_t(lineIndex));
    // Excluded lines are refused before any product lookup.
    if (l.excluded()) throw OrderError(QStringLiteral("O item foi excluído do pedido."));
    m_product = ReadLineProduct(ctx, l.NBOOK);
    if (!m_product.found) {
        // A product removed from the register since: the line still carries what it needs.
        m_product.isbn1 = l.ISBN;
        m_product.title = l.TITULO;
        m_product.tpprod = l.TPPROD;
        m_product.prcusto = l.PRCUSTO;
    }
    m_limits = PriceLimits::read(ctx);
    // The branch comes from the line, not the session, so a change keeps the branch the line was
    // written with.
    filial = l.FILIAL;
    m_prices = {l.PRLISTA, l.DESCONTO, l.PRUNIT, l.QTDE};
    // stockOK subtracts this, because the line's current quantity is already counted among the
    // engine's active lines.
    m_rememberedQtde = l.QTDE;
    // Unlike the new-line constructor, a zero list price leaves the stored unit price alone, since
    // capping would zero it.
    if (m_prices.prunit > m_prices.prlista && m_prices.prlista > Money()) {
        m_prices.prunit = m_prices.prlista;
        m_prices.desconto = 0;
    }
    // Import values are copied from the line as stored rather than proposed, and the declaration
    // is the one carrying the line's NINT if the list has it.
    if (importMode()) {
        import.NCM = l.NCM;
        import.ORIG = l.ORIG;
        import.CFOP = l.CFOP;
        import.UN = l.UN;
        import.CST = l.CST;
        import.CSTIPI = l.CSTIPI;
        import.CSTPIS = l.CSTPIS;
        import.CSTCOFINS = l.CSTCOFINS;
        import.BASEICMS = l.BASEICMS;
        import.ALIQICMS = l.ALIQICMS;
        import.VICMS = l.VICMS;
        import.BASEIPI = l.BASEIPI;
        import.ALIQIPI = l.ALIQIPI;
        import.VIPI = l.VIPI;
        import.VFRETE = l.VFRETE;
        import.VSEG = l.VSEG;
        import.VOUTRO = l.VOUTRO;
        import.PIS = l.PIS;
        import.VPIS = l.VPIS;
        import.COFINS = l.COFINS;
        import.VCOFINS = l.VCOFINS;
        proposeDeclaration(l.NINT);
    }
}

// True only for an entry (direction E) from a party in state EX, in any mode but Pedido.
bool OrderLineEditor::importMode() const {
    return m_doc.mode != QLatin1String("Pedido") && m_doc.direction == QLatin1String("E") &&
           m_doc.vUF == QLatin1String("EX");
}

// A price lock blocks every party; without it only customer documents need the company's
// altprlista flag.
bool OrderLineEditor::listPriceEditable() const {
    if (m_doc.TravaAlteracao) return false;
    return m_doc.partyKind != QLatin1String("CL") || m_limits.altprlista;
}

Money OrderLineEditor::total() const { return OrderEngine::lineValue(m_prices.prunit, m_prices.qtde); }

void OrderLineEditor::proposeImportValues() {
    TaxTables tables = TaxTables::load(m_ctx.db(), m_ctx.session().vFilial);
    // Without a product-type row the fiscal codes keep their current values (empty for a new
    // line); the CFOP below is chosen either way.
    if (const TipoProdutoRow* t = tables.tipoProduto(m_product.tpprod)) {
        import.UN = t->UN;
        import.NCM = t->NCM;
        import.ORIG = t->ORIGEM;
        import.CST = t->CSTNAC;
        import.CSTIPI = t->CSTIPIE;
        import.CSTPIS = t->CSTPISE;
        import.CSTCOFINS = t->CSTCOFINSE;
    }
    OrderItemTaxes taxes(tables);
    // The party is given state EX whatever m_doc.vUF holds, matching the test in importMode.
    PartyTaxFacts party;
    party.codigo = m_doc.vCF;
    party.estado = QStringLiteral("EX");
    import.CFOP = taxes.ChooseCfop(QStringLiteral("6"), QStringLiteral("J"), QStringLiteral("EX"), false, true,
                                   QStringLiteral("Comercial"), m_product.nbook, party);
}

void OrderLineEditor::proposeDeclaration(int nint) {
    // A missing or empty list leaves a blank declaration to be typed.
    if (!m_declarations || m_declarations->isEmpty()) {
        declaration = ImportDeclaration{};
        return;
    }
    // The line's own declaration, else the last one typed (usually the previous line's).
    declaration = m_declarations->last();
    // A nint of 0 never matches, so new lines keep the last declaration; when several share the
    // line's nint, the last of them wins.
    for (const ImportDeclaration& d : *m_declarations)
        if (nint != 0 && d.nint == nint) declaration = d;
}

QString OrderLineEditor::reconcile(Money typedList, double typedDiscount, Money typedUnit, int typedQty) {
    // Worked on a copy, so a zero refusal below keeps the held prices and only takes the typed
    // quantity.
    LinePrices next = m_prices;
    next.qtde = typedQty;
    // An edit that still shows the value held keeps the held (more precise) value.
    const bool listChanged = typedList != m_prices.prlista.rounded(2);
    // Both sides are rounded to two decimals, so typing 15,00 over a held 14,999 counts as
    // unchanged and keeps 14,999.
    const bool discountChanged = lineDiscount2(typedDiscount) != lineDiscount2(m_prices.desconto);
    const bool unitChanged = typedUnit != m_prices.prunit.rounded(2);
    if (listChanged) next.prlista = typedList;
    if (discountChanged) next.desconto = typedDiscount;
    if (unitChanged) next.prunit = typedUnit;

    // The zero test uses the typed values before the recomputation below.
    if (next.prunit.isZero() || next.prlista.isZero()) {
        m_prices.qtde = typedQty;
        return kMsgValoresZerados;
    }
    // The field the person just changed wins; the original compared with the values of the opening,
    // so a unit price typed after any discount change was silently replaced.
    if (listChanged || discountChanged)
        next.prunit = next.prlista - next.prlista * (next.desconto / 100);
    else if (unitChanged)
        next.desconto = DiscountPercent(next.prlista, next.prunit);
    // List 250,00 with the discount changed to 15 gives unit 250,00 - 37,50 = 212,50; only the
    // unit changed to 200,00 gives discount 20. When the unit and the list price or discount
    // change together, the list and discount win.
    m_prices = next;
    return {};
}

bool OrderLineEditor::declarationComplete(QString* message) const {
    const ImportDeclaration& d = declaration;
    // Texts must be non-blank after trimming, both dates valid, adicao above 0 and the CNPJ hold
    // at least one digit.
    const bool filled = !d.di.trimmed().isEmpty() && d.dtdi.isValid() && !d.uf.trimmed().isEmpty() &&
                        d.dtdesemb.isValid() && !d.locdesemb.trimmed().isEmpty() && !d.codexp.trimmed().isEmpty() &&
                        d.adicao > 0 && !d.seqadicao.trimmed().isEmpty() && !d.codfab.trimmed().isEmpty() &&
                        !core::DigitsOnly(d.cnpj).isEmpty();
    // message must be non-null: it receives kMsgFaltaDi here, or whatever ValidateCnpjCpf sets.
    if (!filled) {
        *message = kMsgFaltaDi;
        return false;
    }
    const QString digits = core::DigitsOnly(d.cnpj);
    // Only the digits are validated, as a company number (J), with ufterceiro passed along.
    return core::ValidateCnpjCpf(u"J", digits, d.ufterceiro, message);
}

bool OrderLineEditor::stockOK(LineCheckUi& ui) {
    // Modes outside kStockCheckedModes pass without looking at stock.
    if (!kStockCheckedModes.contains(m_doc.mode)) return true;
    const int available = m_product.disp + m_product.dp;
    // With nothing available the quantity sum is skipped and the block or confirmation below
    // decides.
    if (available > 0) {
        // This edit's quantity plus every active line of the product, less the changed line's
        // starting quantity; with disp + dp 10, a line of 4 changed to 7 and another line of 3: 7
        // - 4 + 4 + 3 = 10, allowed.
        int needed = m_prices.qtde - (isNew() ? 0 : m_rememberedQtde);
        for (const AuxPed* l : m_engine.activeLines())
            if (l->NBOOK == m_product.nbook) needed += l->QTDE;
        if (needed <= available) return true;
    }
    // With the company's stock block, non-administrators are refused outright; administrators, and
    // everyone without the block, are asked without No preselected.
    if (m_limits.bloqndisp && !m_limits.admin) {
        ui.refuse(kMsgSemEstoque, LineCheckUi::Field::Quantity);
        return false;
    }
    return ui.confirm(kMsgSemEstoqueContinuar, false);
}

bool OrderLineEditor::ProdutoOK(LineCheckUi& ui) {
    using F = LineCheckUi::Field;
    const LinePrices& v = m_prices;
    // The checks stop at the first refusal or declined confirmation, and the repeated-product
    // question comes after every price check.
    if (v.qtde <= 0 || v.prlista <= Money() || v.prunit <= Money()) {
        ui.refuse(kMsgPrecosZerados, F::Quantity);
        return false;
    }
    // Quantities above kLineQuantityConfirmAbove need a confirmation with No preselected.
    if (v.qtde > kLineQuantityConfirmAbove && !ui.confirm(kMsgQuantidadeAlta, true)) return false;
    if (v.prunit > v.prlista) {
        ui.refuse(kMsgUnitarioMaior, F::UnitPrice);
        return false;
    }
    if (importMode()) {
        QString message;
        if (!declarationComplete(&message)) {
            ui.refuse(message, F::Declaration);
            return false;
        }
    }
    // The discount is recomputed from list and unit rather than read from m_prices.desconto, so it
    // matches the prices that will be written.
    if (MaxDiscountApplies(m_limits, m_doc.partyKind, m_doc.vCF, CustomerOwnDiscount(m_ctx.db(), m_doc.vCF)) &&
        DiscountPercent(v.prlista, v.prunit) > m_limits.descmax) {
        ui.refuse(kMsgDescontoAcima, F::Discount);
        return false;
    }
    // Margin applies only to customer documents when the base sets one; a factor of 0 means no
    // cost to compare and skips it. Unit 90,00 over cost 80,00 gives 1,125, below a margem of 1,2.
    if (m_doc.partyKind == QLatin1String("CL") && m_limits.margem > 0) {
        const double m =
            MarginFactor(v.prunit, m_product.prcusto, v.prlista, m_product.disc, m_product.publisherDescn);
        if (m > 0 && m < m_limits.margem) {
            if (!m_limits.admin) {
                ui.refuse(kMsgMargemAcima, F::Discount);
                return false;
            }
            if (!ui.confirm(kMsgMargemContinuar, false)) return false;
        }
    }
    // Only the first active line of the same product is asked about; NewLine leaves the editor
    // new, Cancel stops, and AddToExisting turns it into a change of that line with the quantities
    // summed.
    if (isNew()) {
        const std::vector<AuxPed>& lines = m_engine.lines();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].excluded() || lines[i].NBOOK != m_product.nbook) continue;
            const LineCheckUi::Duplicate answer = ui.askDuplicate(kMsgProdutoIncluido);
            if (answer == LineCheckUi::Duplicate::Cancel) return false;
            if (answer == LineCheckUi::Duplicate::AddToExisting) {
                // From here on this is a change of that line with the quantities added.
                m_index = int(i);
                m_rememberedQtde = lines[i].QTDE;
                m_prices.qtde += lines[i].QTDE;
            }
            break;
        }
    }
    // Stock comes last, after any merge, with m_rememberedQtde set to the existing line's quantity
    // so it is not counted twice.
    return stockOK(ui);
}

void OrderLineEditor::writeLine(AuxPed& l) const {
    l.PRLISTA = m_prices.prlista;
    l.QTDE = m_prices.qtde;
    l.PRUNIT = m_prices.prunit;
    l.DESCONTO = m_prices.desconto;
    // Texts are cut to fixed lengths here and below: 3 for the branch and for CST, 2 for the other
    // CSTs.
    l.FILIAL = filial.left(3);
    // VALOR is recomputed from the written price and quantity, the same way total() computes it.
    l.VALOR = OrderEngine::lineValue(l.PRUNIT, l.QTDE);
    // Lines outside import mode keep whatever fiscal values they already had.
    if (!importMode()) return;
    l.NCM = import.NCM;
    l.ORIG = import.ORIG;
    l.CFOP = import.CFOP;
    l.UN = import.UN;
    l.CST = import.CST.left(3);
    l.CSTIPI = import.CSTIPI.left(2);
    l.CSTPIS = import.CSTPIS.left(2);
    l.CSTCOFINS = import.CSTCOFINS.left(2);
    l.BASEICMS = import.BASEICMS;
    l.ALIQICMS = import.ALIQICMS;
    l.VICMS = import.VICMS;
    l.BASEIPI = import.BASEIPI;
    l.ALIQIPI = import.ALIQIPI;
    l.VIPI = import.VIPI;
    l.VFRETE = import.VFRETE;
    l.VSEG = import.VSEG;
    l.VOUTRO = import.VOUTRO;
    l.PIS = import.PIS;
    l.VPIS = import.VPIS;
    l.COFINS = import.COFINS;
    l.VCOFINS = import.VCOFINS;
}

bool OrderLineEditor::accept(LineCheckUi& ui) {
    // The three values a merge in ProdutoOK may change are saved before it runs.
    const int indexBefore = m_index;
    const LinePrices pricesBefore = m_prices;
    const int rememberedBefore = m_rememberedQtde;
    // A refused check after "add to the existing line" leaves the dialog as a new line again.
    auto undo = [&] {
        m_index = indexBefore;
        m_prices = pricesBefore;
        m_rememberedQtde = rememberedBefore;
    };
    if (!ProdutoOK(ui)) {
        undo();
        return false;
    }
    int nint = 0;
    if (!isNew()) {
        const AuxPed& current = m_engine.lines().at(size_t(m_index));
        // A line with NREGANT above 0 may only keep or lower its quantity; since this follows
        // ProdutoOK, a merge into such a line is refused here and undone.
        if (m_prices.qtde > current.QTDE && current.NREGANT > 0) {
            ui.refuse(kMsgQuantidadeOriginal, LineCheckUi::Field::Quantity);
            undo();
            return false;
        }
        // The engine's line is copied, rewritten and handed to ChangeItem, so fields writeLine
        // does not set keep their stored values.
        AuxPed changed = current;
        writeLine(changed);
        m_engine.ChangeItem(m_index, changed);
        nint = current.NINT;
    } else {
        AuxPed l;
        l.NBOOK = m_product.nbook;
        // The title is the product display line cut to 75 characters, DI to 1 and SHORTN to 6.
        l.TITULO = core::ProductDisplayLine(m_ctx, m_product.author, m_product.title, m_product.edition,
                                            m_product.ano)
                       .left(75);
        l.DI = m_product.di.left(1);
        l.PRCUSTO = m_product.prcusto;
        l.TPPROD = m_product.tpprod;
        l.SHORTN = m_product.publisherShortn.left(6);
        l.ISBN = m_product.isbn1;
        // New lines are written with status I.
        l.ST = QStringLiteral("I");
        writeLine(l);
        // AddItem returns the new line's index, which becomes m_index, so afterwards the editor is
        // a change of that line and lineIndex() reports it.
        m_index = m_engine.AddItem(l);
        nint = m_engine.lines().at(size_t(m_index)).NINT;
    }
    // The declaration is stored under the line's NINT, replacing an earlier one with the same
    // NINT, with the CNPJ reduced to at most 14 digits.
    if (importMode() && m_declarations) {
        ImportDeclaration d = declaration;
        d.nint = nint;
        d.cnpj = core::DigitsOnly(d.cnpj).left(14);
        auto it = std::find_if(m_declarations->begin(), m_declarations->end(),
                               [nint](const ImportDeclaration& x) { return x.nint == nint; });
        if (it != m_declarations->end())
            *it = d;
        else
            m_declarations->append(d);
    }
    return true;
}

}  // namespace zc::orders
