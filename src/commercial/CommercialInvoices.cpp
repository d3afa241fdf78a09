/*
 * Reads, prices, saves and converts commercial invoices kept in the ctrinv header table and the
 * invoice line table. LoadInvoice builds a header and a working list of lines marked "A", with
 * discount and value derived from the stored prices, and NewInvoiceLine builds "I" lines from a
 * product read by ReadInvoiceProduct and priced by ProposePrice. TotalsOf and ApplyInvoiceDiscount
 * work on that list and skip removed lines. SaveInvoice writes the header and the list back in one
 * transaction and only then updates the caller's copies. FillSaleHeader and FillSaleLines copy a
 * saved invoice into an order engine, and MarkInvoiceSold flags the invoice once the sale has its
 * number.
 */
#include "commercial/CommercialInvoices.h"

#include "core/AppContext.h"
#include "core/CurrencyRates.h"
#include "core/NumberCounter.h"
#include "core/PartyLookups.h"
#include "core/ProductLookups.h"
#include "core/ServerClock.h"
#include "core/UserMessageError.h"
#include "orders/OrderEngine.h"
#include "orders/OrderTaxCheck.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::commercial {

namespace {

// Only LoadInvoice reads these columns, each into the InvoiceHeader field of the same name.
const QString kHeaderColumns = QStringLiteral(
    "nped, dtped, cliforn, moeda, via, tipo, txcambio, vlped, vlfrete, vloutros, dtvencto, transp, qtcompl, especie, peso, "
    "pesoliq, filial, venda, npedvd");

// Empty text and invalid dates are bound as typed nulls, so the stored column holds NULL instead
// of an empty string or a bad date.
QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }

}  // namespace

// The product is rounded only once, after multiplying; for example 3 x 10.255 gives 30.765 before
// it is rounded to two places.
Money LineValue(int qtde, Money prunit) { return (prunit * int64_t(qtde)).rounded(2); }

// Example: list 50.00 and unit 40.00 give 10 / 50 x 100 = 20.0. A zero list price returns 0 rather
// than dividing by zero.
double LineDiscount(Money prlista, Money prunit) {
    return prlista == Money() ? 0.0 : (prlista - prunit).ratio(prlista) * 100.0;
}

// A sign of -1 takes a line back out of the running figures. Quantity is multiplied by the sign
// before it widens to 64 bits. TotalNF only gets the line value here; freight and expenses never
// enter it in this method.
void InvoiceTotals::add(const InvoiceLine& l, int sign) {
    Total += l.PRUNIT * int64_t(l.QTDE * sign);
    TotalLista += l.PRLISTA * int64_t(l.QTDE * sign);
    TotalNF += l.PRUNIT * int64_t(l.QTDE * sign);
    Qtde += l.QTDE * sign;
}

InvoiceTotals TotalsOf(const QList<InvoiceLine>& lines, Money freight, Money expenses) {
    InvoiceTotals t;
    for (const InvoiceLine& l : lines)
        if (!l.removed()) t.add(l);
    t.TotalOutros = freight + expenses;
    t.TotalNF = t.Total + t.TotalOutros;
    return t;
}

LoadedInvoice LoadInvoice(core::AppContext& ctx, int nped) {
    db::Connection& db = ctx.db();
    LoadedInvoice r;
    {
        // The header query sits in its own block, so it is gone before the line query opens.
        db::Query h(db, QStringLiteral("SELECT ") + kHeaderColumns + QStringLiteral(" FROM ctrinv WHERE nped = :n"));
        h.bind(QStringLiteral(":n"), nped).exec();
        if (!h.next()) throw core::UserMessageError(QStringLiteral("A invoice %1 não existe mais.").arg(nped));
        InvoiceHeader& x = r.header;
        x.NPED = nped;
        x.DTPED = h.date(QStringLiteral("dtped"));
        x.CLIFORN = h.str(QStringLiteral("cliforn"));
        x.MOEDA = h.str(QStringLiteral("moeda"));
        x.VIA = h.str(QStringLiteral("via"));
        x.TIPO = h.str(QStringLiteral("tipo"));
        x.TXCAMBIO = h.toDouble(QStringLiteral("txcambio"));
        x.VLPED = h.money(QStringLiteral("vlped"));
        x.VLFRETE = h.money(QStringLiteral("vlfrete"));
        x.VLOUTROS = h.money(QStringLiteral("vloutros"));
        x.DTVENCTO = h.date(QStringLiteral("dtvencto"));
        x.TRANSP = h.str(QStringLiteral("transp"));
        x.QTCOMPL = h.toInt(QStringLiteral("qtcompl"));
        x.ESPECIE = h.str(QStringLiteral("especie"));
        x.PESO = h.str(QStringLiteral("peso"));
        x.PESOLIQ = h.str(QStringLiteral("pesoliq"));
        x.FILIAL = h.str(QStringLiteral("filial"));
        x.VENDA = h.str(QStringLiteral("venda"));
        x.NPEDVD = h.toInt(QStringLiteral("npedvd"));
    }
    // The LEFT JOIN still loads a line whose product row no longer exists; its product fields then
    // read empty.
    db::Query q(db, QStringLiteral("SELECT i.nreg, i.nped, i.nbook, i.qtde, i.prlista, i.prunit, lv.autor, lv.title, lv.edition, "
                                   "lv.ano, lv.isbn1, lv.tpprod, lv.prcusto, lv.moeda, lv.publisher "
                                   "FROM invoice i LEFT JOIN livros lv ON lv.nbook = i.nbook WHERE i.nped = :n ORDER BY i.nreg"));
    q.bind(QStringLiteral(":n"), nped).exec();
    QList<std::pair<int, QString>> publishers;
    while (q.next()) {
        InvoiceLine l;
        l.NPED = q.toInt(QStringLiteral("nped"));
        l.NREG = q.toInt(QStringLiteral("nreg"));
        l.NBOOK = q.str(QStringLiteral("nbook"));
        l.QTDE = q.toInt(QStringLiteral("qtde"));
        l.PRLISTA = q.money(QStringLiteral("prlista"));
        l.PRUNIT = q.money(QStringLiteral("prunit"));
        // Discount and value are not stored. They are worked out again here from the list and unit
        // prices.
        l.DESCONTO = LineDiscount(l.PRLISTA, l.PRUNIT);
        l.VALOR = LineValue(l.QTDE, l.PRUNIT);
        l.ST = QStringLiteral("A");
        l.TITULO = core::ProductDisplayLine(ctx, q.str(QStringLiteral("autor")), q.str(QStringLiteral("title")),
                                            q.str(QStringLiteral("edition")), q.str(QStringLiteral("ano")));
        l.ISBN = q.str(QStringLiteral("isbn1"));
        l.TPPROD = q.str(QStringLiteral("tpprod"));
        l.PRCUSTO = q.money(QStringLiteral("prcusto"));
        // A product in currency "D" marks the line "I"; any other currency, blank included, marks
        // it "D". NewInvoiceLine uses the same rule.
        l.DI = q.str(QStringLiteral("moeda")) == u"D" ? QStringLiteral("I") : QStringLiteral("D");
        l.FILIAL = ctx.session().vFilial;
        // The index taken before the append is where the line will sit. The publisher is kept so
        // that its short name can be looked up after the line query has finished.
        publishers << std::pair<int, QString>(int(r.lines.size()), q.str(QStringLiteral("publisher")));
        r.lines << l;
    }
    q.finish();
    // These short-name lookups run only after q.finish(), so no second query runs while the line
    // result is still being read.
    for (const auto& [i, pub] : publishers) r.lines[i].SHORTN = core::PublisherShortName(db, pub);
    return r;
}

// Only rows of type 'C' count; any other code gives nullopt.
std::optional<InvoiceCustomer> ReadInvoiceCustomer(db::Connection& db, const QString& code) {
    db::Query q(db, QStringLiteral("SELECT codigo, nome, razsocial, estado, endereco, num, complemento, cep, cidade, contato, "
                                   "telres, telcom, descn FROM cliforn WHERE codigo = :c AND tipo = 'C'"));
    q.bind(QStringLiteral(":c"), code).exec();
    if (!q.next()) return std::nullopt;
    InvoiceCustomer c;
    c.codigo = q.str(QStringLiteral("codigo"));
    c.nome = q.str(QStringLiteral("nome"));
    c.razsocial = q.str(QStringLiteral("razsocial"));
    // The state is trimmed because InvoiceCustomerRefusal compares it exactly with "EX".
    c.estado = q.str(QStringLiteral("estado")).trimmed();
    c.cidade = q.str(QStringLiteral("cidade"));
    c.telres = q.str(QStringLiteral("telres"));
    c.descn = q.toDouble(QStringLiteral("descn"));
    // Builds "street number complement" and "zip city state", joined by two spaces. Empty parts
    // still get their single separators.
    c.endereco = QStringList{q.str(QStringLiteral("endereco")), q.str(QStringLiteral("num")), q.str(QStringLiteral("complemento"))}
                     .join(QLatin1Char(' ')) +
                 QStringLiteral("  ") +
                 QStringList{q.str(QStringLiteral("cep")), c.cidade, c.estado}.join(QLatin1Char(' '));
    const QString contato = q.str(QStringLiteral("contato")).trimmed();
    const QString phones = q.str(QStringLiteral("telres")) + QStringLiteral("  ") + q.str(QStringLiteral("telcom"));
    // The contact comes first when it has any text. Otherwise only "home  work" phones are shown.
    c.contato = contato.isEmpty() ? phones : contato + QStringLiteral("  ") + phones;
    return c;
}

QString InvoiceCustomerRefusal(const InvoiceCustomer& c) {
    // The consumer is checked first, so it gets its own message even when its state is "EX".
    if (c.codigo == kConsumidor) return kMsgConsumidor;
    if (c.estado != u"EX") return kMsgSoEstrangeiros;
    return {};
}

std::optional<InvoiceProduct> ReadInvoiceProduct(db::Connection& db, const QString& nbook) {
    db::Query q(db, QStringLiteral("SELECT nbook, isbn1, autor, title, edition, ano, moeda, tpprod, publisher, sellpr, prcusto "
                                   "FROM livros WHERE nbook = :n"));
    q.bind(QStringLiteral(":n"), nbook).exec();
    // An unknown product code gives nullopt.
    if (!q.next()) return std::nullopt;
    InvoiceProduct p;
    p.nbook = q.str(QStringLiteral("nbook"));
    p.isbn1 = q.str(QStringLiteral("isbn1"));
    p.author = q.str(QStringLiteral("autor"));
    p.title = q.str(QStringLiteral("title"));
    p.edition = q.str(QStringLiteral("edition"));
    p.ano = q.str(QStringLiteral("ano"));
    p.moeda = q.str(QStringLiteral("moeda"));
    p.tpprod = q.str(QStringLiteral("tpprod"));
    p.publisher = q.str(QStringLiteral("publisher"));
    p.sellpr = q.money(QStringLiteral("sellpr"));
    p.prcusto = q.money(QStringLiteral("prcusto"));
    return p;
}

namespace {
Money listPrice(db::Connection& db, const InvoiceProduct& p) {
    // A blank currency or "R$" means the sale price is already in reais and is used as stored. Any
    // other currency is converted, with no rounding at this point.
    if (p.moeda.trimmed().isEmpty() || p.moeda == u"R$") return p.sellpr;
    return core::PriceInLocalCurrency(db, p.moeda, p.sellpr);
}

// Only a null gives no value. Any other value, zero included, is returned as is, so a stored 0
// ends the fallback in ProposePrice with a 0% discount.
std::optional<double> positiveOrNull(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return v.toDouble();
}
}  // namespace

PriceProposal ProposePrice(core::AppContext& ctx, const InvoiceProduct& p, const QString& customer) {
    db::Connection& db = ctx.db();
    PriceProposal r;
    // Without a customer discount the proposed price is the base, and the discount below comes out
    // as 0.
    r.base = listPrice(db, p);
    r.price = r.base;
    if (ctx.session().vTipoCF == u"CL" && !customer.isEmpty() && customer != kConsumidor) {
        const double descn = db.scalar(QStringLiteral("SELECT descn FROM cliforn WHERE codigo = :c AND tipo = 'C'"),
                                       {{QStringLiteral(":c"), customer}})
                                 .toDouble();
        if (descn > 0) {
            std::optional<double> perc = positiveOrNull(db.scalar(
                QStringLiteral("SELECT desccf FROM cflv WHERE cliforn = :c AND nbook = :n"), {{QStringLiteral(":c"), customer}, {QStringLiteral(":n"), p.nbook}}));
            // The product-specific percentage wins. Then the customer's percentage for the
            // product's publisher, then the publisher's own customer discount, and finally the
            // general one.
            if (!perc)
                perc = positiveOrNull(db.scalar(QStringLiteral("SELECT desccf FROM cfdesc WHERE cliforn = :c AND fornec = :f"),
                                                {{QStringLiteral(":c"), customer}, {QStringLiteral(":f"), p.publisher}}));
            if (!perc) {
                const double pub = db.scalar(QStringLiteral("SELECT desccli FROM cliforn WHERE codigo = :f AND tipo = 'F'"),
                                             {{QStringLiteral(":f"), p.publisher}})
                                       .toDouble();
                // Unlike the two table lookups above, the publisher's discount counts only when it
                // is above zero.
                if (pub > 0) perc = pub;
            }
            // Example: base 100.00, general discount 10, no cflv row and a cfdesc row of 15 give
            // price 85.00 and desconto 15.
            r.price = r.base * (1.0 - perc.value_or(descn) / 100.0);
        }
    }
    // A product without a price proposes no discount.
    r.desconto = r.base == Money() ? 0.0 : (1.0 - r.price.ratio(r.base)) * 100.0;
    return r;
}

bool InvoiceStockAvailable(core::AppContext& ctx, const QString& nbook) {
    const QVariant disp = ctx.db().scalar(QStringLiteral("SELECT disp FROM estoque WHERE nbook = :n AND filial = :f"),
                                          {{QStringLiteral(":n"), nbook}, {QStringLiteral(":f"), ctx.session().vFilial}});
    // A missing stock row for this branch and a quantity of zero or less both count as
    // unavailable.
    return !disp.isNull() && disp.toInt() > 0;
}

bool BlockUnavailable(core::AppContext& ctx) {
    return db::Query::toFlag(ctx.db().scalar(QStringLiteral("SELECT bloqndisp FROM empresa WHERE filial = :f"),
                                             {{QStringLiteral(":f"), ctx.session().vFilial}}));
}

InvoiceLine NewInvoiceLine(core::AppContext& ctx, const InvoiceProduct& p, int qtde, double descPerc, Money prunit) {
    InvoiceLine l;
    l.NBOOK = p.nbook;
    l.TITULO = core::ProductDisplayLine(ctx, p.author, p.title, p.edition, p.ano);
    // In reais the sale price is kept unrounded. A foreign price is converted and then rounded to
    // two places.
    l.PRLISTA = p.moeda.trimmed().isEmpty() || p.moeda == u"R$" ? p.sellpr : listPrice(ctx.db(), p).rounded(2);
    l.DI = p.moeda == u"D" ? QStringLiteral("I") : QStringLiteral("D");
    l.TPPROD = p.tpprod;
    l.PRCUSTO = p.prcusto;
    // Example: list 80.00 and discount 25 give 60.00. At zero or below, the typed unit price is
    // used instead, and DESCONTO is then derived from it.
    l.PRUNIT = descPerc <= 0 ? prunit : l.PRLISTA * (1.0 - descPerc / 100.0);
    l.DESCONTO = LineDiscount(l.PRLISTA, l.PRUNIT);
    // NPED and NREG stay 0, which makes SaveInvoice insert this line.
    l.QTDE = qtde;
    l.VALOR = LineValue(qtde, l.PRUNIT);
    l.ST = QStringLiteral("I");
    l.FILIAL = ctx.session().vFilial;
    l.SHORTN = core::PublisherShortName(ctx.db(), p.publisher);
    l.ISBN = p.isbn1;
    return l;
}

// Every line not removed gets the list price less perc, even one whose unit price was typed. The
// returned total is the sum of the rounded line values.
Money ApplyInvoiceDiscount(QList<InvoiceLine>& lines, double perc) {
    Money total;
    for (InvoiceLine& l : lines) {
        if (l.removed()) continue;
        l.PRUNIT = l.PRLISTA * (1.0 - perc / 100.0);
        l.DESCONTO = perc;
        l.VALOR = LineValue(l.QTDE, l.PRUNIT);
        total += l.VALOR;
    }
    return total;
}

int SaveInvoice(core::AppContext& ctx, InvoiceHeader& h, QList<InvoiceLine>& lines, Money totalNF) {
    // Both checks run before the transaction opens, so a refusal writes nothing.
    if (h.CLIFORN.trimmed().isEmpty()) throw core::UserMessageError(kMsgSemCliente);
    if (h.TXCAMBIO == 0) throw core::UserMessageError(kMsgSemTaxa);
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    // These values are bound both by the UPDATE and by the INSERT below.
    const db::Params fields{{QStringLiteral(":moeda"), textOrNull(h.MOEDA)},
                            {QStringLiteral(":via"), textOrNull(h.VIA)},
                            {QStringLiteral(":qtcompl"), h.QTCOMPL},
                            {QStringLiteral(":peso"), textOrNull(h.PESO)},
                            {QStringLiteral(":pesoliq"), textOrNull(h.PESOLIQ)},
                            {QStringLiteral(":especie"), textOrNull(h.ESPECIE)},
                            {QStringLiteral(":tx"), h.TXCAMBIO},
                            {QStringLiteral(":vlped"), totalNF.toDouble()},
                            {QStringLiteral(":vlfrete"), h.VLFRETE.toDouble()},
                            {QStringLiteral(":dtvencto"), dateOrNull(h.DTVENCTO)},
                            {QStringLiteral(":vloutros"), h.VLOUTROS.toDouble()},
                            {QStringLiteral(":tipo"), textOrNull(h.TIPO)}};
    // Working copies, so that h changes only after the commit.
    int nped = h.NPED;
    QDate dtped = h.DTPED;
    QString filial = h.FILIAL;
    // A stored invoice keeps its number, date, customer and branch. None of them are in the
    // UPDATE.
    if (nped > 0) {
        db::Params p = fields;
        p.push_back({QStringLiteral(":n"), nped});
        QString sql = QStringLiteral("UPDATE ctrinv SET moeda = :moeda, via = :via, qtcompl = :qtcompl, peso = :peso, pesoliq = :pesoliq, "
                                     "especie = :especie, txcambio = :tx, vlped = :vlped, vlfrete = :vlfrete, dtvencto = :dtvencto, "
                                     "vloutros = :vloutros, tipo = :tipo");
        // A stored carrier stays when none is chosen now.
        if (!h.TRANSP.isEmpty()) {
            sql += QStringLiteral(", transp = :transp");
            p.push_back({QStringLiteral(":transp"), h.TRANSP});
        }
        db.execute(sql + QStringLiteral(" WHERE nped = :n"), p);
    } else {
        // Taken inside the save so two workstations never get the same number.
        nped = core::TakeNextNumber(db, QStringLiteral("ctrinv"), QStringLiteral("ctrinv"), QStringLiteral("nped"));
        // A new invoice is dated by the server clock, not the workstation's.
        dtped = ctx.clock().pegaData();
        filial = ctx.session().vFilial;
        db::Params p = fields;
        p.push_back({QStringLiteral(":n"), nped});
        p.push_back({QStringLiteral(":dtped"), dtped});
        p.push_back({QStringLiteral(":cf"), h.CLIFORN});
        p.push_back({QStringLiteral(":fil"), filial});
        p.push_back({QStringLiteral(":transp"), textOrNull(h.TRANSP)});
        db.execute(QStringLiteral("INSERT INTO ctrinv (nped, dtped, cliforn, moeda, via, transp, qtcompl, peso, pesoliq, especie, "
                                  "txcambio, vlped, vlfrete, dtvencto, vloutros, tipo, filial) VALUES (:n, :dtped, :cf, :moeda, :via, "
                                  ":transp, :qtcompl, :peso, :pesoliq, :especie, :tx, :vlped, :vlfrete, :dtvencto, :vloutros, :tipo, :fil)"),
                   p);
    }
    // The list is rebuilt into kept. Removed lines are dropped, and new lines receive their
    // generated keys.
    QList<InvoiceLine> kept;
    for (const InvoiceLine& l : lines) {
        // A line counts as stored only when both its invoice number and row key are set. A removed
        // line that was never stored is just dropped.
        const bool stored = l.NPED != 0 && l.NREG > 0;
        if (l.removed()) {
            if (stored) db.execute(QStringLiteral("DELETE FROM invoice WHERE nreg = :r"), {{QStringLiteral(":r"), l.NREG}});
            continue;
        }
        InvoiceLine k = l;
        const db::Params values{{QStringLiteral(":qt"), l.QTDE}, {QStringLiteral(":pl"), l.PRLISTA.toDouble()}, {QStringLiteral(":pu"), l.PRUNIT.toDouble()}};
        if (stored) {
            db::Params p = values;
            p.push_back({QStringLiteral(":r"), l.NREG});
            // For a stored line only quantity and prices are rewritten; its product is not.
            db.execute(QStringLiteral("UPDATE invoice SET qtde = :qt, prlista = :pl, prunit = :pu WHERE nreg = :r"), p);
        } else {
            db::Query q(db, QStringLiteral("INSERT INTO invoice (nped, nbook, qtde, prlista, prunit) VALUES (:n, :b, :qt, :pl, :pu) RETURNING nreg"));
            q.bind(values).bind(QStringLiteral(":n"), nped).bind(QStringLiteral(":b"), l.NBOOK).exec();
            // Throwing here stops the save before the commit, so h and lines keep their old
            // contents.
            if (!q.next()) throw std::runtime_error("invoice line key not returned");
            k.NREG = q.toInt(QStringLiteral("nreg"));
            q.finish();
        }
        k.NPED = nped;
        kept << k;
    }
    // h and lines are updated only after the commit succeeds.
    tx.commit();
    h.NPED = nped;
    h.DTPED = dtped;
    h.FILIAL = filial;
    h.VLPED = totalNF;
    // Kept lines keep their ST, so lines added in this session still read "I".
    lines = kept;
    return nped;
}

// This performs no sold check. TFrmEdInv::Excluir refuses sold invoices before calling it.
void DeleteInvoice(db::Connection& db, int nped) {
    db::Transaction tx(db);
    db.execute(QStringLiteral("DELETE FROM ctrinv WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
    db.execute(QStringLiteral("DELETE FROM invoice WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
    tx.commit();
}

// The INNER JOIN leaves out invoices whose customer has no cliforn row of type 'C'. BETWEEN
// includes both ends of the period.
report::RowSet FilterInvoices(core::AppContext& ctx, const InvoiceFilter& f) {
    QString sql = QStringLiteral(
        "SELECT ctrinv.nped, ctrinv.cliforn, cliforn.nome, ctrinv.dtped, ctrinv.vlped, ctrinv.venda, ctrinv.moeda, ctrinv.txcambio, "
        "ctrinv.vlfrete, ctrinv.vloutros, ctrinv.transp, ctrinv.tipo, ctrinv.especie, ctrinv.peso, ctrinv.pesoliq, ctrinv.qtcompl, "
        "ctrinv.npedvd FROM ctrinv INNER JOIN cliforn ON (ctrinv.cliforn = cliforn.codigo AND cliforn.tipo = 'C') "
        "WHERE ctrinv.dtped BETWEEN :de AND :ate");
    // :fil is bound here, while its condition is appended to the SQL further down.
    db::Params p{{QStringLiteral(":de"), f.from}, {QStringLiteral(":ate"), f.to}, {QStringLiteral(":fil"), ctx.session().vFilial}};
    if (!f.name.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND cliforn.nome LIKE :nome");
        // The trimmed name is wrapped in % so it matches anywhere in the customer's name.
        p.push_back({QStringLiteral(":nome"), QLatin1Char('%') + f.name.trimmed() + QLatin1Char('%')});
    }
    sql += QStringLiteral(" AND ctrinv.filial = :fil ORDER BY ");
    sql += f.byName ? QStringLiteral("cliforn.nome, ctrinv.nped") : QStringLiteral("ctrinv.nped");
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

void FillSaleHeader(core::AppContext& ctx, orders::OrderEngine& engine, const InvoiceHeader& h) {
    const core::Session& s = ctx.session();
    // The header is reset first. The fields below are then the only ones taken from the invoice.
    engine.NewOrderHeader();
    orders::AuxCtr& c = engine.header();
    c.CLIFORN = h.CLIFORN;
    c.DTPED = h.DTPED;
    c.OP = QStringLiteral("2");
    c.USUARIO = s.vUsuario;
    c.FILIAL = s.vFilial;
    // The carrier is cut to its first five characters for the order header.
    c.TRANSP = h.TRANSP.left(5);
    c.VLPED = h.VLPED;
    c.TIPO = QStringLiteral("C");
    // Packing fields are copied only when the invoice has them, so otherwise the engine's
    // new-header values stay.
    if (!h.ESPECIE.isEmpty()) c.ESPECIE = h.ESPECIE;
    if (h.QTCOMPL > 0) c.QTCOMPL = h.QTCOMPL;
    if (!h.PESO.isEmpty()) c.PESO = h.PESO;
    if (!h.PESOLIQ.isEmpty()) c.PLIQ = h.PESOLIQ;
    c.FRETECTA = h.TIPO == u"CIF" ? QStringLiteral("1") : QStringLiteral("2");
}

void FillSaleLines(core::AppContext& ctx, orders::OrderEngine& engine, const InvoiceHeader& h) {
    engine.ClearItems();
    // Lines are read again from the database by invoice number, so only saved lines go into the
    // sale. A deleted invoice makes this throw UserMessageError.
    const LoadedInvoice inv = LoadInvoice(ctx, h.NPED);
    for (const InvoiceLine& l : inv.lines) {
        orders::AuxPed a;
        a.NBOOK = l.NBOOK;
        a.QTDE = l.QTDE;
        a.PRLISTA = l.PRLISTA;
        a.PRUNIT = l.PRUNIT;
        a.PRCUSTO = l.PRCUSTO;
        a.DESCONTO = l.DESCONTO;
        a.VALOR = l.VALOR;
        a.DI = l.DI;
        a.TPPROD = l.TPPROD;
        // Each copied line is marked "I" and given the current branch.
        a.ST = QStringLiteral("I");
        a.TITULO = l.TITULO;
        a.SHORTN = l.SHORTN;
        a.ISBN = l.ISBN;
        a.FILIAL = ctx.session().vFilial;
        engine.AddItem(a);
    }
    engine.SetOrderFreightAndCosts(h.VLOUTROS, h.VLFRETE);
    engine.header().OBSNF = QStringLiteral("Operação referente a Invoice #") + QString::number(h.NPED);
    // Spreading runs after all items are added and after freight and costs are set, so it covers
    // every line.
    orders::ProrateOrderCostsToItems(engine);
}

// Only sets the sold flag and the order number. Committing is up to the caller's transaction.
void MarkInvoiceSold(db::Connection& db, int nped, int saleOrder) {
    db.execute(QStringLiteral("UPDATE ctrinv SET venda = 'S', npedvd = :npedvd WHERE nped = :nped"),
               {{QStringLiteral(":npedvd"), saleOrder}, {QStringLiteral(":nped"), nped}});
}

}  // namespace zc::commercial
