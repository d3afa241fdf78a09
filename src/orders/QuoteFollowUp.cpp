/*
 * Loads one order or quote with its items, works out how much of each item the branch can serve
 * now, and keeps the screen counters in m_t in step with that. It also writes every follow-up
 * action to the database. The constructor reads the header and seeds the v* working fields from
 * it, and load() reads the items and fills availability and counters. calculate(), toggleMark()
 * and markAll() keep m_t current, and the views set each item's inView flag, which the summaries
 * then read. record(), notServed(), newReservation(), setFreight() and close() each write inside
 * one transaction and update the in-memory state only once the commit is reached.
 */
#include "orders/QuoteFollowUp.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/OperationLogs.h"
#include "core/ProductChecks.h"
#include "core/ProductLookups.h"
#include "core/ServerClock.h"
#include "core/StockRows.h"
#include "core/WebOrderRoutines.h"
#include "orders/PaymentInstalments.h"
#include "orders/PendingCancel.h"
#include "orders/StockCounters.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <map>
#include <stdexcept>

namespace zc::orders {

namespace {

const QString kFollowUpN = QStringLiteral(":n");

// Reads one company column for the session's branch as a flag. The column name is spliced into the
// SQL text, so it is only ever passed string literals.
bool followUpCompanyFlag(core::AppContext& ctx, const char* column) {
    return db::Query::toFlag(ctx.db().scalar(QStringLiteral("SELECT %1 FROM empresa WHERE filial = :f").arg(QLatin1String(column)),
                                             {{QStringLiteral(":f"), ctx.session().vFilial}}));
}

// An empty string becomes a typed null QString variant, so the bound column is written as NULL
// rather than as an empty text.
QVariant followUpNullIfEmpty(const QString& s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }

}  // namespace

// Multiplies first and rounds once, so the result is not the sum of per-unit roundings.
Money FollowUpItem::value(int qty) const { return (prunit * int64_t(qty)).rounded(2); }

// readHeader() throws when the order does not exist, so no object is built for a missing order.
// The v* fields start as copies of the header and are what the later actions change.
QuoteFollowUp::QuoteFollowUp(core::AppContext& ctx, int nped) : m_ctx(ctx) {
    m_h.nped = nped;
    readHeader();
    vTipoEnv = m_h.env;
    vFrete = m_h.vloutros;
    vAcess = m_h.vlacess;
    vFPG = m_h.fpg;
    vParc = m_h.parc;
    vAutoriza = m_h.autoriza;
    vDtAutoriza = m_h.dtautoriza;
}

void QuoteFollowUp::readHeader() {
    db::Query q(m_ctx.db(), QStringLiteral("SELECT c.*, cf.nome AS cfnome FROM ctrped c LEFT JOIN cliforn cf ON cf.codigo = c.cliforn "
                                           "AND cf.tipo = 'C' WHERE c.nped = :n"));
    q.bind(kFollowUpN, m_h.nped).exec();
    // Every later read of m_h assumes this row exists.
    if (!q.next()) throw std::runtime_error("Pedido não encontrado");
    m_h.cliforn = q.str(QStringLiteral("cliforn")).trimmed();
    m_h.nome = q.str(QStringLiteral("cfnome"));
    m_h.env = q.str(QStringLiteral("env")).trimmed();
    m_h.fpg = q.str(QStringLiteral("fpg")).trimmed();
    m_h.transp = q.str(QStringLiteral("transp")).trimmed();
    m_h.usuario = q.str(QStringLiteral("usuario")).trimmed();
    m_h.vendedor = q.str(QStringLiteral("vendedor")).trimmed();
    m_h.conf = q.str(QStringLiteral("conf")).trimmed();
    m_h.ndocto = q.str(QStringLiteral("ndocto"));
    m_h.autoriza = q.str(QStringLiteral("autoriza")).trimmed();
    m_h.instituicao = q.str(QStringLiteral("instituicao")).trimmed();
    m_h.obs = q.str(QStringLiteral("obs"));
    m_h.complemento = q.str(QStringLiteral("compl"));
    m_h.validade = q.str(QStringLiteral("validade"));
    m_h.parc = q.toInt(QStringLiteral("parc"));
    m_h.nsite = q.toInt(QStringLiteral("nsite"));
    m_h.stsite = q.toInt(QStringLiteral("stsite"));
    m_h.narq = q.toInt(QStringLiteral("narq"));
    m_h.entrega = q.toInt(QStringLiteral("entrega"));
    m_h.aluno = q.toInt(QStringLiteral("aluno"));
    m_h.vlped = q.money(QStringLiteral("vlped"));
    m_h.vloutros = q.money(QStringLiteral("vloutros"));
    m_h.vlacess = q.money(QStringLiteral("vlacess"));
    m_h.dtped = q.value(QStringLiteral("dtped")).toDate();
    m_h.dtautoriza = q.dateTime(QStringLiteral("dtautoriza"));
}

void QuoteFollowUp::load() {
    // Only the counters result entry shows are reset here; calculate() resets the full set,
    // including the separation counters.
    m_t.MarkedQty = m_t.ReservedQty = m_t.ToInvoiceQty = m_t.InvoicedQty = m_t.NotServedQty = 0;
    m_t.MarkedValue = Money();
    // This runs before the item query, so the rows read below already reflect it.
    if (m_h.webShop() && vTipoEnv == QLatin1String("P")) core::MarkQuoteItemsSent(m_ctx, m_h.nped);
    const core::DescriptionSettings ds = core::ReadDescriptionSettings(m_ctx);
    db::Query q(m_ctx.db(),
                QStringLiteral("SELECT orc.nreg, orc.nbook, orc.shortn, orc.di, orc.filial, orc.baixa, orc.env, orc.qtde, orc.qtbaixa, "
                               "orc.qtsep, orc.prlista, orc.prunit, orc.desconto, lv.author, lv.title, lv.edition, lv.ano, lv.isbn1, "
                               "lv.tpprod, lv.prcusto, est.disp, est.dp "
                               "FROM orc LEFT JOIN estoque est ON (orc.nbook = est.nbook AND est.filial = :f) "
                               "INNER JOIN livros lv ON (orc.nbook = lv.nbook) WHERE orc.nped = :n ORDER BY orc.nreg"));
    // The LEFT JOIN on estoque leaves disp and dp null for products with no stock row at this
    // branch. These are read through toInt() below.
    q.bind({{QStringLiteral(":f"), m_ctx.session().vFilial}, {kFollowUpN, m_h.nped}}).exec();
    m_items.clear();
    while (q.next()) {
        FollowUpItem it;
        it.nreg = q.toInt(QStringLiteral("nreg"));
        it.nbook = q.str(QStringLiteral("nbook"));
        it.shortn = q.str(QStringLiteral("shortn"));
        it.di = q.str(QStringLiteral("di"));
        it.filial = q.str(QStringLiteral("filial")).trimmed();
        it.baixa = q.str(QStringLiteral("baixa")).trimmed();
        it.env = db::Query::toFlag(q.value(QStringLiteral("env")));
        it.qtde = q.toInt(QStringLiteral("qtde"));
        it.qtbaixa = q.toInt(QStringLiteral("qtbaixa"));
        it.qtsep = q.toInt(QStringLiteral("qtsep"));
        it.prlista = q.money(QStringLiteral("prlista"));
        it.prunit = q.money(QStringLiteral("prunit"));
        it.desconto = q.toDouble(QStringLiteral("desconto"));
        it.author = q.str(QStringLiteral("author"));
        it.title = q.str(QStringLiteral("title"));
        it.edition = q.str(QStringLiteral("edition")).trimmed();
        it.isbn1 = q.str(QStringLiteral("isbn1"));
        it.tpprod = q.str(QStringLiteral("tpprod"));
        it.prcusto = q.money(QStringLiteral("prcusto"));
        it.disp = q.toInt(QStringLiteral("disp"));
        it.dp = q.toInt(QStringLiteral("dp"));
        // The description takes the untrimmed edition from the row, while it.edition keeps the
        // trimmed copy.
        it.descricao = core::ProductDisplayLine(ds, it.author, it.title, q.str(QStringLiteral("edition")), q.str(QStringLiteral("ano")));
        m_items.push_back(it);
    }
    if (!followUp()) {
        // Without separation, when the company flag is on, result entry skips the availability
        // query entirely. qtdisp then stays at its default of 0, because m_items was rebuilt
        // above.
        const bool stopAtOrder = !separation && followUpCompanyFlag(m_ctx, "gravar_sair_atorc");
        for (FollowUpItem& it : m_items) {
            if (!stopAtOrder) computeAvailability(it, true);
            if (it.env) {
                m_t.MarkedQty += it.qtde;
                m_t.MarkedValue += it.value(it.qtde);
            }
        }
    } else {
        // An order with state "P", "F" or "C" gets the full counter breakdown; a quote counts only
        // its marked items.
        calculate(true);
    }
    // Freight and accessories are added after counting because calculate() leaves them out.
    // markAll() and jumpQueue() follow the same rule.
    m_t.MarkedValue += vFrete + vAcess;
}

void QuoteFollowUp::computeAvailability(FollowUpItem& it, bool queue) {
    db::Connection& db = m_ctx.db();
    const QString& filial = m_ctx.session().vFilial;
    // Open quantity (qtde - qtbaixa) of rows in this same order for the same product, reserved at
    // this branch, that come before this row by nreg. Earlier rows are served first.
    int ahead = db.scalar(QStringLiteral("SELECT SUM(qtde - qtbaixa) FROM orc WHERE nbook = :b AND nped = :n AND baixa = 'R' "
                                         "AND nreg < :r AND filial = :f"),
                          {{QStringLiteral(":b"), it.nbook}, {kFollowUpN, m_h.nped}, {QStringLiteral(":r"), it.nreg},
                           {QStringLiteral(":f"), filial}})
                    .toInt();
    int available = 0;
    if (queue) {
        // A missing or placeholder authorisation time (year 1900 or earlier) falls back to the
        // server clock, so a quote not yet authorised queues as if authorised now.
        const QDateTime when = m_h.dtautoriza.isValid() && m_h.dtautoriza.date().year() > 1900 ? m_h.dtautoriza
                                                                                                : m_ctx.clock().pegaDataHora();
        ahead += core::PendingQtyAheadOfOrder(m_ctx, it.nbook, m_h.nped, when);
        // Uses the disp and dp counters as they were loaded, not a fresh read.
        available = it.disp + it.dp - ahead;
    } else {
        // Without the queue, the stock row is read again now. Only this order's earlier rows are
        // subtracted.
        available = db.scalar(QStringLiteral("SELECT disp + dp FROM estoque WHERE nbook = :b AND filial = :f"),
                              {{QStringLiteral(":b"), it.nbook}, {QStringLiteral(":f"), filial}})
                        .toInt() -
                    ahead;
    }
    // Negative availability is clamped to 0, so qtdisp is never below 0.
    it.qtdisp = std::max(0, available);
}

void QuoteFollowUp::calculate(bool queue) {
    m_t.MarkedQty = m_t.ReservedQty = m_t.ToInvoiceQty = m_t.InvoicedQty = m_t.NotServedQty = m_t.ToSeparateQty = 0;
    m_t.MarkedValue = m_t.ReservedValue = m_t.ToInvoiceValue = m_t.InvoicedValue = m_t.NotServedValue = m_t.ToSeparateValue = Money();
    // Separation mode always uses the queue, whatever the argument. What can be invoiced is what
    // has been separated.
    if (separation) {
        for (FollowUpItem& it : m_items) {
            computeAvailability(it, true);
            if (!it.env) continue;
            const int out = it.out();
            m_t.InvoicedQty += it.qtbaixa;
            m_t.InvoicedValue += it.value(it.qtbaixa);
            // Invoiced rows only add to the invoiced totals; all other rows are split into the
            // remaining buckets.
            if (it.baixa != ItemState::Invoiced) {
                if (it.qtsep > 0) {
                    m_t.ToInvoiceQty += it.qtsep;
                    m_t.ToInvoiceValue += it.value(it.qtsep);
                }
                if (it.qtsep < it.qtde && it.qtsep < it.qtdisp && !it.notServed()) {
                    // For example, qtde 10, qtbaixa 2, qtsep 3 and qtdisp 5 give out 8 and 2 still
                    // free, and 8 < 2 fails, so sep = 2. Instead, qtde 4, qtbaixa 0, qtsep 1 and
                    // qtdisp 10 give out 4 < 9, so sep = 4 - 0 - 1 = 3.
                    const int sep = out < it.qtdisp - it.qtsep ? it.qtde - it.qtbaixa - it.qtsep : it.qtdisp - it.qtsep;
                    m_t.ToSeparateQty += sep;
                    m_t.ToSeparateValue += it.value(sep);
                }
                // A row in state "N" counts as not served here, but the item's notServed() only
                // treats "C" and "E" that way.
                if (!it.notServed() && it.baixa != QLatin1String("N")) {
                    m_t.ReservedQty += out;
                    m_t.ReservedValue += it.value(out);
                } else {
                    m_t.NotServedQty += out;
                    m_t.NotServedValue += it.value(out);
                }
            }
            m_t.MarkedQty += it.qtde;
            m_t.MarkedValue += it.value(it.qtde);
        }
        return;
    }
    for (FollowUpItem& it : m_items) {
        computeAvailability(it, queue);
        if (!it.env) continue;
        const int out = it.out();
        m_t.InvoicedQty += it.qtbaixa;
        m_t.InvoicedValue += it.value(it.qtbaixa);
        if (it.baixa != ItemState::Invoiced) {
            if (it.notServed()) {
                m_t.NotServedQty += out;
                m_t.NotServedValue += it.value(out);
            } else if (it.qtdisp >= out) {
                m_t.ToInvoiceQty += out;
                m_t.ToInvoiceValue += it.value(out);
            } else {
                if (it.qtdisp > 0) {
                    m_t.ToInvoiceQty += it.qtdisp;
                    m_t.ToInvoiceValue += it.value(it.qtdisp);
                }
                m_t.ReservedQty += out - it.qtdisp;
                m_t.ReservedValue += it.value(out - it.qtdisp);
            }
        }
        m_t.MarkedQty += it.qtde;
        m_t.MarkedValue += it.value(it.qtde);
    }
}

bool QuoteFollowUp::toggleMark(int index) {
    FollowUpItem& it = m_items.at(size_t(index));
    // Reserved or invoiced rows already hold stock or a document, so their mark cannot change.
    if (it.baixa == ItemState::Reserved || it.baixa == ItemState::Invoiced) return false;
    it.env = !it.env;
    // The totals are adjusted by the item's value instead of being recounted, so MarkedValue keeps
    // the freight and accessories already in it.
    const int sign = it.env ? 1 : -1;
    m_t.MarkedQty += sign * it.qtde;
    m_t.MarkedValue += it.value(it.qtde) * int64_t(sign);
    return true;
}

void QuoteFollowUp::markAll(bool on) {
    // With no items, the totals are left as they were, including their freight.
    if (m_items.empty()) return;
    m_t.MarkedQty = 0;
    // Rebuilt from scratch with freight and accessories as the base, matching what load() adds.
    m_t.MarkedValue = vFrete + vAcess;
    for (FollowUpItem& it : m_items) {
        it.env = on;
        if (on) {
            m_t.MarkedQty += it.qtde;
            m_t.MarkedValue += it.value(it.qtde);
        }
    }
}

void QuoteFollowUp::applyView(FollowUpView view) {
    for (FollowUpItem& it : m_items) {
        const int out = it.out();
        bool in = it.env;
        switch (view) {
        case FollowUpView::All: break;
        // Marked, reserved items whose availability is below their open quantity, meaning they
        // still wait for stock.
        case FollowUpView::Reserved: in = in && it.baixa == ItemState::Reserved && it.qtdisp < out; break;
        case FollowUpView::ToInvoice: in = in && it.baixa == ItemState::Reserved && (it.qtdisp > 0 || it.qtdisp >= out); break;
        case FollowUpView::Invoiced: in = in && it.qtbaixa > 0; break;
        case FollowUpView::NotServed: in = in && it.notServed(); break;
        }
        it.inView = in;
    }
}

// Reads the inView flags, so applyView() must have run for the same view.
std::vector<FollowUpSummaryRow> QuoteFollowUp::summary(FollowUpView view) const {
    std::vector<FollowUpSummaryRow> rows;
    QString last;
    for (const FollowUpItem& it : m_items) {
        if (!it.inView) continue;
        int q = it.qtde;
        // A reserved item in the invoice view counts only what can be served now. For example,
        // qtdisp 3 with out 5 gives 3.
        if (view == FollowUpView::ToInvoice && it.baixa == ItemState::Reserved) q = std::min(it.qtdisp, it.out());
        // Only consecutive items of the same product merge. Items are in nreg order, so one
        // product split by another appears as two rows.
        if (rows.empty() || it.nbook != last) {
            FollowUpSummaryRow r;
            r.nbook = it.nbook;
            r.titulo = it.descricao;
            r.shortn = it.shortn;
            r.isbn = it.isbn1;
            r.st = it.baixa;
            r.prlista = it.prlista;
            r.prunit = it.prunit;
            rows.push_back(r);
            last = it.nbook;
        }
        rows.back().qtde += q;
        rows.back().qtbaixa += it.qtbaixa;
    }
    // The stable sort keeps equal publisher and title rows in their item order.
    std::stable_sort(rows.begin(), rows.end(), [](const FollowUpSummaryRow& a, const FollowUpSummaryRow& b) {
        return a.shortn != b.shortn ? a.shortn < b.shortn : a.titulo < b.titulo;
    });
    return rows;
}

void QuoteFollowUp::applySeparationView(SeparationView view) {
    for (FollowUpItem& it : m_items) {
        bool in = it.env;
        switch (view) {
        case SeparationView::All: break;
        case SeparationView::Reserved: in = in && it.baixa == ItemState::Reserved; break;
        case SeparationView::ToSeparate:
            in = in && it.qtbaixa + it.qtsep < it.qtde && it.qtsep < it.qtdisp && !it.notServed();
            break;
        case SeparationView::ToInvoice: in = in && it.qtsep > 0; break;
        case SeparationView::Invoiced: in = in && it.qtbaixa > 0; break;
        case SeparationView::NotServed: in = in && it.notServed(); break;
        }
        it.inView = in;
    }
}

std::vector<FollowUpSummaryRow> QuoteFollowUp::separationSummary(SeparationView view) {
    std::vector<const FollowUpItem*> listed;
    for (const FollowUpItem& it : m_items)
        if (view == SeparationView::ToSeparate ? it.env : it.inView) listed.push_back(&it);
    if (view == SeparationView::ToSeparate)
        std::stable_sort(listed.begin(), listed.end(), [](const FollowUpItem* a, const FollowUpItem* b) { return a->nbook < b->nbook; });
    std::vector<FollowUpSummaryRow> rows;
    QString last;
    for (const FollowUpItem* it : listed) {
        if (rows.empty() || it->nbook != last) {
            FollowUpSummaryRow r;
            r.nbook = it->nbook;
            r.titulo = it->descricao;
            r.shortn = it->shortn;
            r.isbn = it->isbn1;
            r.st = it->baixa;
            r.prlista = it->prlista;
            r.prunit = it->prunit;
            rows.push_back(r);
            last = it->nbook;
        }
        rows.back().qtde += it->qtde;
        rows.back().qtbaixa += it->qtbaixa;
        if (view == SeparationView::ToSeparate && it->baixa == ItemState::Reserved) {
            // What is still to separate is the smaller of the availability not yet separated and
            // the quantity neither invoiced nor separated. For example, qtdisp 6, qtsep 2, qtde 10
            // and qtbaixa 3 give min(4, 5) = 4.
            const int free = it->qtdisp - it->qtsep, rest = it->qtde - it->qtbaixa - it->qtsep;
            rows.back().qtsep += free < rest ? free : rest;
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const FollowUpSummaryRow& a, const FollowUpSummaryRow& b) {
        return a.shortn != b.shortn ? a.shortn < b.shortn : a.titulo < b.titulo;
    });
    // The flags are set only after the list is built, so the other views were listed with the
    // flags left by the previous call.
    applySeparationView(view);
    return rows;
}

QString QuoteFollowUp::separatedRefusal(int index) const {
    const FollowUpItem& it = m_items.at(size_t(index));
    // Refuses only when something was separated and separated plus invoiced covers the whole
    // quantity. A partly separated item may still go on.
    if (it.qtsep > 0 && it.qtsep + it.qtbaixa == it.qtde)
        return QStringLiteral("Item já separado. Deve ser retirado da expedição antes de cancelar");
    return {};
}

bool QuoteFollowUp::conferredForInvoice() const {
    // True when separation is off or the company does not require conference; only then does the
    // header's conf flag decide.
    if (!separation || !followUpCompanyFlag(m_ctx, "fatconf")) return true;
    return m_h.conf == QLatin1String("S");
}

QString QuoteFollowUp::cutNdocto() const {
    const QString t = m_h.ndocto.trimmed();
    // A trimmed document of exactly 16 characters keeps only its last four (positions 12 to 15),
    // but only once an authorisation is set. Any other value is returned untrimmed.
    return t.size() == 16 && !vAutoriza.isEmpty() ? t.mid(12, 4) : m_h.ndocto;
}

void QuoteFollowUp::record(const QuoteResult& r, core::Interaction& ui) {
    // With nothing marked, nothing is written and no transaction opens.
    if (m_t.MarkedQty == 0) return;
    db::Connection& db = m_ctx.db();
    core::Session& s = m_ctx.session();
    const QDateTime now = m_ctx.clock().pegaDataHora();
    int status = 0;
    QString autoriza;
    // The commit comes only at the end of the try block, once every post and update has succeeded.
    db::Transaction tx(db);
    if (!m_h.webShop()) {
        vFPG = r.fpg;
        vParc = r.parc;
        vSinal = r.sinal;
        // The down payment is posted only when it is above zero. A posting failure throws, so the
        // commit is never reached.
        if (vSinal > Money()) {
            OrderFinance f;
            f.nped = m_h.nped;
            f.party = m_h.cliforn;
            f.postingDate = now.date();
            f.seller = m_h.vendedor;
            f.settled = QStringLiteral("N");
            f.orderFpg = vFPG;
            f.op = QStringLiteral("O");
            f.partyKind = QStringLiteral("C");
            if (!PostOrderFinance(m_ctx, ui, f, r.payments)) throw std::runtime_error("Erro ao gravar o sinal");
        }
    } else if (followUpCompanyFlag(m_ctx, "autobrig")) {
        autoriza = r.autoriza;
        const bool slip = m_h.fpg == QLatin1String("BR") || m_h.fpg == QLatin1String("BS");
        // The status depends on whether the header's payment method is one of the two the code
        // treats as slip.
        status = slip ? 3 : 2;
        Money amount = m_h.vlped;
        if (slip)
            amount += Money::fromVariant(db.scalar(QStringLiteral("SELECT vlbolsite FROM empresa WHERE filial = :f"),
                                                   {{QStringLiteral(":f"), s.vFilial}}));
        const core::AxPgto payments =
            BuildPaymentInstalments(m_ctx, m_h.cliforn, m_h.fpg, autoriza, now.date(), amount, std::max(1, m_h.parc));
        OrderFinance f;
        f.nsite = m_h.nsite;
        f.party = m_h.cliforn;
        f.postingDate = now.date();
        f.seller = m_h.vendedor;
        f.orderFpg = m_h.fpg;
        f.op = QStringLiteral("2");
        f.partyKind = QStringLiteral("C");
        f.total = amount;
        f.settled = slip ? QStringLiteral("S") : QStringLiteral("N");
        // The status log is written before the cash and finance posts, inside the same
        // transaction.
        core::WriteSiteStatusLog(m_ctx, status, m_h.nsite, m_h.nped, m_h.usuario, m_h.vendedor, {}, {}, 0);
        if (slip && !PostOrderCashEntry(m_ctx, f)) throw std::runtime_error("Erro ao gravar o caixa");
        if (!PostOrderFinance(m_ctx, ui, f, payments)) throw std::runtime_error("Erro ao gravar o financeiro");
    } else {
        // A web-shop order without the company flag records only this status and posts no payment.
        status = 12;
        core::WriteSiteStatusLog(m_ctx, status, m_h.nsite, m_h.nped, m_h.usuario, m_h.vendedor, {}, {}, 0);
    }
    // Accepted items; a marked item not yet reserved becomes reserved.
    std::vector<FollowUpItem> items = m_items;
    for (FollowUpItem& it : items) {
        if (!it.env) continue;
        db.execute(QStringLiteral("UPDATE orc SET env = :t, qtde = :q WHERE nreg = :r"),
                   {{QStringLiteral(":t"), true}, {QStringLiteral(":q"), it.qtde}, {QStringLiteral(":r"), it.nreg}});
        // A row with no state becomes reserved only when the result reserves. Rows that already
        // have a state keep it.
        if (it.baixa.isEmpty() && r.reserve) it.baixa = ItemState::Reserved;
    }
    const QString oldAutoriza = vAutoriza;
    // This is set before cutNdocto() is called below, because the trimming depends on vAutoriza.
    // The old value is restored if the write throws.
    vAutoriza = autoriza;
    const QString env = r.reserve ? QStringLiteral("P") : QStringLiteral("E");
    QString sql = QStringLiteral("UPDATE ctrped SET env = :env, autoriza = :a, ndocto = :nd, dtautoriza = :dt, atualizar = 'S', "
                                 "usautoriza = :u");
    db::Params p{{QStringLiteral(":env"), env}, {QStringLiteral(":a"), followUpNullIfEmpty(autoriza)}, {QStringLiteral(":nd"), followUpNullIfEmpty(cutNdocto())},
                 {QStringLiteral(":dt"), now}, {QStringLiteral(":u"), s.vUsuario}, {kFollowUpN, m_h.nped}};
    if (status != 0) {
        sql += QStringLiteral(", stsite = :st");
        p.emplace_back(QStringLiteral(":st"), status);
    }
    if (!m_h.webShop()) {
        sql += QStringLiteral(", vlped = :v, vloutros = :fr");
        p.emplace_back(QStringLiteral(":v"), m_t.MarkedValue.toSqlText());
        p.emplace_back(QStringLiteral(":fr"), vFrete.toSqlText());
    }
    // Payment method and instalments are written only for these three methods or when a down
    // payment was made.
    if (vFPG == QLatin1String("EX") || vFPG == QLatin1String("EV") || vFPG == QLatin1String("DO") || vSinal > Money()) {
        sql += QStringLiteral(", fpg = :fpg, parc = :parc");
        p.emplace_back(QStringLiteral(":fpg"), vFPG);
        p.emplace_back(QStringLiteral(":parc"), vParc);
    }
    try {
        db.execute(sql + QStringLiteral(" WHERE nped = :n"), p);
        // Reservation of the accepted items and the supplier demand stock cannot cover.
        std::map<QString, int> wanted;
        for (const FollowUpItem& it : items) {
            if (!it.env || !r.reserve) continue;
            if (it.baixa == ItemState::Reserved) {
                db.execute(QStringLiteral("UPDATE orc SET baixa = 'R' WHERE nreg = :r"), {{QStringLiteral(":r"), it.nreg}});
                core::OpenStockRow(m_ctx, it.nbook, s.vFilial, it.di, it.qtde, QStringLiteral("reserva"));
            }
            wanted[it.nbook] += it.qtde;
        }
        // Supplier demand is queued whenever the result reserves, except when the company flag is
        // on and separation is off.
        if (r.reserve && (separation || !followUpCompanyFlag(m_ctx, "gravar_sair_atorc")))
            for (const auto& [nbook, qtde] : wanted)
                QueueSupplierShortfall(m_ctx, ui, QStringLiteral("O"), s.vFilial, s.vFilial, m_h.nped, qtde, QStringLiteral("R$"), nbook);
        tx.commit();
    } catch (...) {
        vAutoriza = oldAutoriza;
        throw;
    }
    // Runs only after the commit, so the header and items in memory match what was written.
    m_items = items;
    vTipoEnv = env;
    vDtAutoriza = now;
    m_h.dtautoriza = now;
    m_h.env = vTipoEnv;
    if (status != 0) m_h.stsite = status;
    if (!autoriza.isEmpty()) m_h.autoriza = autoriza;
}

bool QuoteFollowUp::notServed(int index, const NotServedChoice& choice) {
    // Works on a copy: nothing in m_items changes here, neither the state nor the quantities.
    FollowUpItem it = m_items.at(size_t(index));
    if (it.baixa == ItemState::Invoiced || it.notServed()) return false;
    // In separation, a row in state "N" or one wholly separated and invoiced is refused.
    if (separation && (it.baixa == QLatin1String("N") || !separatedRefusal(index).isEmpty())) return false;
    QString reason = choice.reason;
    if (ediChannel()) {
        const QString text = choice.ediStatusText.trimmed();
        // For the EDI channel, the typed reason is ignored. A non-empty status text found inside
        // that fixed list gives SoldOut, and anything else gives Cancelled.
        reason = !text.isEmpty() && QStringLiteral("ESGOTADO FORA_CATALOGO").contains(text) ? ItemState::SoldOut : ItemState::Cancelled;
    }
    // With separation what was separated stays on the item: only the rest is not served.
    const int q = separation ? it.out() - it.qtsep : it.out();
    const int kept = it.qtbaixa + (separation ? it.qtsep : 0);
    db::Connection& db = m_ctx.db();
    const QString& filial = m_ctx.session().vFilial;
    const QVariant nregext = ediChannel() ? QVariant(choice.ediStatus) : QVariant(QMetaType(QMetaType::Int));
    {
        db::Transaction tx(db);
        // When part of the row stays (invoiced, or separated in separation mode), a new row
        // carries the not-served quantity with the reason, and the original row shrinks to what
        // stays.
        if (kept != 0) {
            // The discount is stored again as a percentage of the list price derived from the two
            // prices, with 0 when the list price is zero.
            const double desconto = it.prlista.isZero() ? 0.0 : (it.prlista - it.prunit).ratio(it.prlista) * 100.0;
            db.execute(QStringLiteral("INSERT INTO orc (nped, nbook, prlista, prunit, di, baixa, env, qtde, qtbaixa, filial, shortn, "
                                      "vlvenda, desconto, nregext, qtsep) VALUES (:n, :b, :pl, :pu, :di, :bx, :env, :q, 0, :fil, :sh, :vv, "
                                      ":ds, :ext, 0)"),
                       {{kFollowUpN, m_h.nped}, {QStringLiteral(":b"), it.nbook}, {QStringLiteral(":pl"), it.prlista.toSqlText()},
                        {QStringLiteral(":pu"), it.prunit.toSqlText()}, {QStringLiteral(":di"), it.di}, {QStringLiteral(":bx"), reason},
                        {QStringLiteral(":env"), true}, {QStringLiteral(":q"), q}, {QStringLiteral(":fil"), followUpNullIfEmpty(it.filial)},
                        {QStringLiteral(":sh"), it.shortn}, {QStringLiteral(":vv"), it.value(q).toSqlText()},
                        {QStringLiteral(":ds"), desconto}, {QStringLiteral(":ext"), nregext}});
            // The kept part is closed as invoiced ("F") when it is only invoiced quantity.
            // Otherwise, in separation mode, the row keeps its state with qtde cut to the kept
            // quantity.
            if (!separation)
                db.execute(QStringLiteral("UPDATE orc SET baixa = 'F', qtde = :q, qtbaixa = :q WHERE nreg = :r"),
                           {{QStringLiteral(":q"), it.qtbaixa}, {QStringLiteral(":r"), it.nreg}});
            else if (kept == it.qtbaixa)
                db.execute(QStringLiteral("UPDATE orc SET baixa = 'F', qtde = :q WHERE nreg = :r"),
                           {{QStringLiteral(":q"), kept}, {QStringLiteral(":r"), it.nreg}});
            else
                db.execute(QStringLiteral("UPDATE orc SET qtde = :q WHERE nreg = :r"), {{QStringLiteral(":q"), kept}, {QStringLiteral(":r"), it.nreg}});
        } else {
            // Nothing stays on the row, so the whole row takes the reason, and its invoiced
            // quantity is set to 0.
            db.execute(QStringLiteral("UPDATE orc SET baixa = :bx, qtbaixa = 0, nregext = :ext WHERE nreg = :r"),
                       {{QStringLiteral(":bx"), reason}, {QStringLiteral(":ext"), nregext}, {QStringLiteral(":r"), it.nreg}});
        }
        // EDI rows give back no reservation or supplier demand and write no user log.
        if (!ediChannel()) {
            // Only a reserved item holds a reservation to give back.
            if (it.baixa == ItemState::Reserved) core::OpenStockRow(m_ctx, it.nbook, filial, it.di, -q, QStringLiteral("reserva"));
            releaseSupplierDemand(db, it.nbook, filial, q);
            core::WriteUserLog(m_ctx, core::UserLogOp::NaoAtend, m_h.cliforn, it.nbook, QString(), m_h.nped);
        }
        tx.commit();
    }
    // The first reason is kept while later ones match it. A different reason gives "A". The EDI
    // channel always overwrites with its latest reason.
    if (m_t.NotServedReason.isEmpty() || m_t.NotServedReason == reason || ediChannel()) m_t.NotServedReason = reason;
    else m_t.NotServedReason = QStringLiteral("A");
    // Accumulates the value of what stopped being served; newReservation() subtracts it back.
    VlEstornoParcial += it.value(q);
    return true;
}

QString QuoteFollowUp::newReservationRefusal(int index) const {
    const FollowUpItem& it = m_items.at(size_t(index));
    if (!it.notServed()) return QStringLiteral("Só ítens não atendidos podem ser reservados novamente");
    if (vSinal > Money()) return QStringLiteral("Não é possível fazer nova reserva em pedidos com Sinal");
    return {};
}

void QuoteFollowUp::newReservation(int index) {
    // Does nothing when newReservationRefusal() returns a message, so callers check that first to
    // show the reason.
    if (!newReservationRefusal(index).isEmpty()) return;
    FollowUpItem& it = m_items.at(size_t(index));
    db::Connection& db = m_ctx.db();
    {
        db::Transaction tx(db);
        db.execute(QStringLiteral("UPDATE orc SET baixa = 'R' WHERE nreg = :r"), {{QStringLiteral(":r"), it.nreg}});
        // Reserves the open quantity (qtde - qtbaixa) again at the session's branch.
        core::OpenStockRow(m_ctx, it.nbook, m_ctx.session().vFilial, it.di, it.out(), QStringLiteral("reserva"));
        core::WriteUserLog(m_ctx, core::UserLogOp::RetNAt, m_h.cliforn, it.nbook, QString(), m_h.nped);
        tx.commit();
    }
    it.baixa = ItemState::Reserved;
    // Mirrors the amount that notServed() added for the open quantity.
    VlEstornoParcial -= it.value(it.out());
}

void QuoteFollowUp::setFreight(const QString& transp, Money frete) {
    // Swaps the old freight for the new one in the marked value. For example, 110 with freight 10
    // and a new freight of 15 gives 115.
    const Money marked = m_t.MarkedValue + frete - vFrete;
    db::Connection& db = m_ctx.db();
    db::Transaction tx(db);
    db.execute(QStringLiteral("UPDATE ctrped SET transp = :t, vlped = :v, vloutros = :f WHERE nped = :n"),
               {{QStringLiteral(":t"), followUpNullIfEmpty(transp)}, {QStringLiteral(":v"), marked.toSqlText()},
                {QStringLiteral(":f"), frete.toSqlText()}, {kFollowUpN, m_h.nped}});
    tx.commit();
    m_t.MarkedValue = marked;
    vFrete = frete;
    m_h.transp = transp;
}

bool QuoteFollowUp::jumpQueue() {
    try {
        db::Connection& db = m_ctx.db();
        db::Transaction tx(db);
        // Every queue row of the branch is deleted, not only those tied to this order.
        db.execute(QStringLiteral("DELETE FROM axatped WHERE filial = :f"), {{QStringLiteral(":f"), m_ctx.session().vFilial}});
        tx.commit();
    } catch (const std::exception&) {
        // On failure nothing is recomputed, and the counters stay as they were.
        return false;
    }
    // Recomputes availability from the current stock row without the queue. Freight is then added
    // again, since calculate() resets MarkedValue.
    calculate(false);
    m_t.MarkedValue += vFrete + vAcess;
    return true;
}

QString QuoteFollowUp::closingState(const FollowUpTotals& tt) {
    const int t = tt.MarkedQty, n = tt.NotServedQty, v = tt.InvoicedQty;
    // All marked quantity not served gives Cancelled. For example, t 10, n 3 and v 7 give "F",
    // while v 5 gives "P".
    if (n == t) return ItemState::Cancelled;
    return t == n + v ? QStringLiteral("F") : QStringLiteral("P");
}

int QuoteFollowUp::closingSiteStatus(const FollowUpTotals& tt) {
    const int t = tt.MarkedQty, n = tt.NotServedQty, v = tt.InvoicedQty;
    const bool soldOut = tt.NotServedReason == ItemState::SoldOut;
    // An invoice issued now takes precedence over every not-served case; the result then depends
    // only on whether everything is settled.
    if (tt.InvoicedNow) return t != n + v ? 97 : 99;
    // With no not-served reason and no invoice now, no web status is recorded.
    if (tt.NotServedReason.isEmpty()) return 0;
    // All marked quantity not served, then some still open, then all settled. In each case the
    // pair is chosen by whether the reason is SoldOut.
    if (n == t) return soldOut ? 6 : 10;
    if (t != n + v) return soldOut ? 7 : 9;
    return soldOut ? 98 : 96;
}

void QuoteFollowUp::close() {
    // A quote whose result was never recorded, or with nothing marked, is left untouched.
    if (m_t.MarkedQty <= 0) return;
    if (vTipoEnv != QLatin1String("P") && vTipoEnv != QLatin1String("F") && vTipoEnv != QLatin1String("C")) return;
    db::Connection& db = m_ctx.db();
    const QString env = closingState(m_t);
    QString sql = QStringLiteral("UPDATE ctrped SET env = :e, ndocto = :nd, dtautoriza = :dt, atualizar = 'S'");
    db::Params p{{QStringLiteral(":e"), env}, {QStringLiteral(":nd"), followUpNullIfEmpty(cutNdocto())}, {kFollowUpN, m_h.nped}};
    // A placeholder authorisation time (year 1900 or earlier) falls back to the header's time, and
    // an invalid one is written as a typed NULL.
    const QDateTime dt = vDtAutoriza.isValid() && vDtAutoriza.date().year() > 1900 ? vDtAutoriza : m_h.dtautoriza;
    p.emplace_back(QStringLiteral(":dt"), dt.isValid() ? QVariant(dt) : QVariant(QMetaType(QMetaType::QDateTime)));
    // The authorisation is written only when set, so an existing value in the database is not
    // cleared.
    if (!vAutoriza.isEmpty()) {
        sql += QStringLiteral(", autoriza = :a");
        p.emplace_back(QStringLiteral(":a"), vAutoriza);
    }
    const int status = m_h.webShop() ? closingSiteStatus(m_t) : 0;
    if (status != 0) {
        sql += QStringLiteral(", stsite = :st");
        p.emplace_back(QStringLiteral(":st"), status);
    }
    db::Transaction tx(db);
    db.execute(sql + QStringLiteral(" WHERE nped = :n"), p);
    if (status != 0) {
        // The invoice type, series and number go into the log only for an invoice issued now or
        // for these two statuses.
        const bool withNote = m_t.InvoicedNow || status == 96 || status == 98;
        core::WriteSiteStatusLog(m_ctx, status, m_h.nsite, m_h.nped, m_h.usuario, m_h.vendedor,
                                 withNote ? m_t.LastInvoiceType : QString(), withNote ? m_t.LastInvoiceSeries : QString(),
                                 withNote ? m_t.LastInvoiceNumber : 0);
    }
    tx.commit();
    m_h.env = env;
}

}  // namespace zc::orders
