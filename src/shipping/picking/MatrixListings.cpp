/*
 * Lays out picking lists and order-service listings as fixed-width text pages for a text printer,
 * and prints them. Each listing walks its row set once, treats consecutive rows with the same key
 * as one group, and pushes lines into a Pager. The Pager calls a header callback whenever a page
 * starts and stores closed pages with a continuation flag. The header callbacks read variables
 * that the loop sets (the current customer, or the first row of the group), so those must be set
 * before startPage. Each result pairs its pages with the physical page length, which is larger
 * than the Pager's line limit.
 */
#include "shipping/picking/MatrixListings.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/TextRoutines.h"
#include "orders/TextReceipt.h"
#include "platform/db/Query.h"

#include <functional>

namespace zc::shipping {

using core::PadCenter;
using core::PadLeft;
using core::PadRight;
using core::ReplicateChar;

namespace {

// Fills pages: a header at the start of each, a page closed when asked or when full.
class Pager {
public:
    // The limit counts header lines too, and it is tested only where a caller asks full(); lines
    // added without that test, such as group and grand totals, may run past it into the rest of
    // the page.
    Pager(int limit, std::function<QStringList(int page)> header) : m_limit(limit), m_header(std::move(header)) {}
    // Pages are numbered from 1: the count of pages already closed, plus one.
    void startPage() { m_lines += m_header(int(m_pages.size()) + 1); }
    void add(const QString& l) { m_lines << l; }
    bool full() const { return m_lines.size() >= m_limit; }
    void print(bool continues) {
        m_pages.push_back({m_lines, continues});
        m_lines.clear();
    }
    QList<MatrixPage> take() { return m_pages; }

private:
    int m_limit;
    std::function<QStringList(int)> m_header;
    QStringList m_lines;
    QList<MatrixPage> m_pages;
};

// Two-digit-year form, for example 05/03/24.
QString Date8(const QVariant& v) { return db::Query::toDate(v).toString(QStringLiteral("dd/MM/yy")); }

// Editora, Pedido, Data, Código, ISBN, the title in what is left, Qtde: exactly the width.
QString DetailLine(const report::RowSet& rows, int r, int w) {
    // The fixed columns add up to 8+8+9+7+14+5 = 51 characters, so the title gets w - 51 and is
    // cut to it: 29 characters at the default width of 80. At a width of 51 or less the title is
    // dropped.
    auto t = [&](const char* c) { return rows.value(r, QLatin1String(c)).toString(); };
    const int titleWidth = std::max(0, w - 51);
    return PadRight(t("shortn").left(8), 8) + PadRight(t("nped"), 8) + PadRight(Date8(rows.value(r, QStringLiteral("dtped"))), 9) +
           PadRight(t("nbook"), 7) + PadRight(t("isbn"), 14) + PadRight(t("title").left(titleWidth), titleWidth) + PadLeft(t("qtde"), 5);
}

}  // namespace

// One customer's rows must be consecutive; a customer that shows up again later starts another
// page with a separate total.
MatrixListing CustomerPickingListing(const report::RowSet& rows, const MatrixHeading& h) {
    const int w = h.width;
    QString cliforn, nomecli;
    // The header reads cliforn and nomecli by reference, so every page, continuation pages
    // included, names the customer being listed.
    Pager pager(28, [&](int page) {
        return QStringList{QStringLiteral("</zera><c>"),
                           h.date.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral("  ") + PadCenter(h.company.trimmed(), w - 18) +
                               PadLeft(QStringLiteral("Pag: %1").arg(page), 8),
                           ReplicateChar(u'=', w), QString(), PadCenter(QStringLiteral("Itens a Separar (Geral): ") + h.listTime, w), QString(),
                           QStringLiteral("Nome: ") + cliforn + QStringLiteral(" - ") + nomecli, ReplicateChar(u'-', w),
                           PadRight(QStringLiteral("Editora Pedido  DtPedido Codigo ISBN          Descricao"), w - 4) + QStringLiteral("Qtde"),
                           ReplicateChar(u'-', w)};
    });
    long long grand = 0;
    int r = 0;
    while (r < rows.rowCount()) {
        // These are set before startPage so that the header callback sees this customer.
        cliforn = rows.value(r, QStringLiteral("cliforn")).toString();
        nomecli = rows.value(r, QStringLiteral("nomecli")).toString();
        pager.startPage();
        long long total = 0;
        for (; r < rows.rowCount() && rows.value(r, QStringLiteral("cliforn")).toString() == cliforn; ++r) {
            pager.add(DetailLine(rows, r, w));
            total += rows.value(r, QStringLiteral("qtde")).toLongLong();
            // A page closes early only when it is full and the same customer still has rows, so
            // the last row's page stays open for the customer total.
            const bool more = r + 1 < rows.rowCount() && rows.value(r + 1, QStringLiteral("cliforn")).toString() == cliforn;
            if (pager.full() && more) {
                pager.print(true);
                pager.startPage();
            }
        }
        grand += total;
        pager.add(ReplicateChar(u'-', w));
        pager.add(PadRight(QStringLiteral("Total do cliente"), w - 5) + PadLeft(QString::number(total), 5));
        pager.add(ReplicateChar(u'-', w));
        // Each customer's page closes after its total except the last, which stays open so the
        // grand total lands under it. With no rows, startPage never runs and the single page holds
        // only the grand total, without a header.
        if (r < rows.rowCount()) pager.print(false);
    }
    pager.add(QString());
    pager.add(ReplicateChar(u'-', w));
    pager.add(PadRight(QStringLiteral("Total de Itens:"), w - 5) + PadLeft(QString::number(grand), 5));
    pager.add(ReplicateChar(u'-', w));
    pager.print(false);
    // 33 physical lines against the 28-line limit.
    return {33, pager.take()};
}

// Rows of one product must follow each other within their publisher to merge. For example, three
// rows of the same book with 2, 1 and 4 print one line with 7.
MatrixListing NumberedPickingListing(const report::RowSet& rows, const MatrixHeading& h) {
    const int w = h.width;
    Pager pager(60, [&](int page) {
        return QStringList{QStringLiteral("</zera><c>"),
                           h.date.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral("  ") + PadCenter(h.company.trimmed(), w - 20) +
                               PadLeft(QStringLiteral("Pag: %1").arg(page), 10),
                           ReplicateChar(u'=', w), QString(), PadCenter(QStringLiteral("Itens a Separar (Apanha): ") + h.listTime, w), QString(),
                           ReplicateChar(u'-', w),
                           PadRight(QStringLiteral("Codigo  ISBN           Descricao"), w - 4) + QStringLiteral("Qtde"), ReplicateChar(u'-', w)};
    });
    // One page is opened up front, and publishers follow each other on it, each under its own Nome
    // line, with no new page per publisher.
    pager.startPage();
    long long grand = 0;
    int r = 0;
    auto t = [&](int row, const char* c) { return rows.value(row, QLatin1String(c)).toString(); };
    while (r < rows.rowCount()) {
        const QString publisher = t(r, "publisher");
        pager.add(QStringLiteral("Nome: ") + publisher + QStringLiteral(" - ") + t(r, "nomeff"));
        while (r < rows.rowCount() && t(r, "publisher") == publisher) {
            const QString nbook = t(r, "nbook");
            const int first = r;
            long long qty = 0;
            for (; r < rows.rowCount() && t(r, "publisher") == publisher && t(r, "nbook") == nbook; ++r)
                qty += rows.value(r, QStringLiteral("qtde")).toLongLong();
            grand += qty;
            // Code 7, ISBN 14 and quantity 5 leave w - 26 for the title, so the line is exactly w
            // wide; the ISBN and title come from the group's first row.
            pager.add(PadRight(nbook, 7) + PadRight(t(first, "isbn"), 14) + PadRight(t(first, "title").left(w - 26), w - 26) +
                      PadLeft(QString::number(qty), 5));
            // A page breaks only while rows remain, so the closing lines always share the last
            // page.
            if (pager.full() && r < rows.rowCount()) {
                pager.print(true);
                pager.startPage();
            }
        }
        pager.add(ReplicateChar(u'-', w));
    }
    pager.add(QString());
    pager.add(ReplicateChar(u'-', w));
    pager.add(PadRight(QStringLiteral("Total de Itens:"), 89) + PadLeft(QString::number(grand), 6));
    pager.add(ReplicateChar(u'-', w));
    pager.print(false);
    // 66 physical lines against the 60-line limit.
    return {66, pager.take()};
}

// SelectedOrder lists only the first group, using 58 of 66 lines, with no grand total.
// ServedOrders and ByPublisher list every group using 28 of 33 lines and end with a grand total,
// laid out differently for each.
MatrixListing OrderServiceListing(core::AppContext& ctx, ServiceListing kind, const report::RowSet& rows, const MatrixHeading& h) {
    const int w = h.width;
    const bool byPublisher = kind == ServiceListing::ByPublisher;
    const QString key = byPublisher ? QStringLiteral("publisher") : QStringLiteral("cliforn");
    int current = 0;   // first row of the group being listed
    // The header looks up the group key of row current every time a page starts. ByPublisher shows
    // the publisher code and name. The customer listings show the customer and, when the row's
    // entrega is positive and that delivery exists, its contact and address; otherwise they show
    // the customer's own address, or none when the customer is not found. The page number is
    // zero-padded to three digits, as in Pag: 007.
    Pager pager(kind == ServiceListing::SelectedOrder ? 58 : 28, [&](int page) {
        QStringList l{QStringLiteral("</zera><c>"),
                      h.date.toString(QStringLiteral("dd/MM/yy")) + PadCenter(h.company.trimmed(), w - 16) +
                          QStringLiteral("Pag: ") + QStringLiteral("%1").arg(page, 3, 10, QLatin1Char('0')),
                      ReplicateChar(u'=', w)};
        if (byPublisher) {
            const QString code = rows.value(current, key).toString();
            l << QStringLiteral("Nome: ") + code + QStringLiteral(" - ") + core::PublisherName(ctx.db(), code);
        } else {
            l << PadCenter(QStringLiteral("Itens a Separar"), w);
            const QString code = rows.value(current, key).toString();
            const auto c = core::OpenCustomerByCode(ctx.db(), QStringLiteral("C"), code);
            const int entrega = rows.value(current, QStringLiteral("entrega")).toInt();
            const auto d = entrega > 0 ? core::OpenDelivery(ctx.db(), entrega) : std::nullopt;
            QString name = QStringLiteral("Nome: ") + code + QStringLiteral(" - ") + (c ? c->nome : QString());
            if (d) {
                if (!d->contatoe.trimmed().isEmpty()) name += QStringLiteral(" / ") + d->contatoe;
                l << name << QStringLiteral("End : ") + d->ende + u' ' + d->nume + u' ' + d->comple + QStringLiteral("   ") + d->bairroe
                  << QString(6, u' ') + d->cide + u' ' + d->ufe + QStringLiteral(" CEP: ") + d->cepe;
            } else {
                l << name;
                if (c)
                    l << QStringLiteral("End : ") + c->endereco + u' ' + c->num + u' ' + c->complemento + QStringLiteral("   ") + c->bairro
                      << QString(6, u' ') + c->cidade + u' ' + c->estado + QStringLiteral(" CEP: ") + c->cep;
            }
        }
        l << ReplicateChar(u'-', w)
          << PadRight(QStringLiteral("Editora Pedido  DtPedido Codigo ISBN           Descricao"), w - 5) + QStringLiteral(" Qtde")
          << ReplicateChar(u'-', w);
        return l;
    });
    long long grand = 0;
    int r = 0;
    while (r < rows.rowCount()) {
        // This is set before startPage so the header reads this group's first row; continuation
        // pages of the group reuse it.
        current = r;
        const QString group = rows.value(r, key).toString();
        pager.startPage();
        long long total = 0;
        for (; r < rows.rowCount() && rows.value(r, key).toString() == group; ++r) {
            pager.add(DetailLine(rows, r, w));
            total += rows.value(r, QStringLiteral("qtde")).toLongLong();
            const bool more = r + 1 < rows.rowCount() && rows.value(r + 1, key).toString() == group;
            if (pager.full() && more) {
                pager.print(true);
                pager.startPage();
            }
        }
        grand += total;
        pager.add(ReplicateChar(u'-', w));
        pager.add(PadRight(byPublisher ? QStringLiteral("Total do Editora") : QStringLiteral("Total do cliente"), w - 5) +
                  PadLeft(QString::number(total), 5));
        pager.add(ReplicateChar(u'-', w));
        // SelectedOrder closes its page after the first group and stops, even when more groups
        // follow.
        if (kind == ServiceListing::SelectedOrder) {
            pager.print(false);
            break;
        }
        // The last group's page stays open so that the grand total is added to it.
        if (r < rows.rowCount()) pager.print(false);
    }
    if (kind == ServiceListing::ServedOrders) {
        pager.add(QString());
        pager.add(ReplicateChar(u'=', w));
        pager.add(PadRight(QStringLiteral("Total de Itens:"), w - 5) + PadLeft(QString::number(grand), 5));
        pager.add(ReplicateChar(u'-', w));
        pager.print(false);
    } else if (kind == ServiceListing::ByPublisher) {
        pager.add(QString());
        pager.add(ReplicateChar(u'=', w));
        pager.add(QStringLiteral("Total de Itens:"));
        pager.add(PadLeft(QString::number(grand), 4));
        pager.add(ReplicateChar(u'=', w));
        pager.print(false);
    }
    return {kind == ServiceListing::SelectedOrder ? 66 : 33, pager.take()};
}

// An order counts as served when tqtde is positive and tqtbaixa + tqtnat + tqtsep equals it
// exactly. For example, 10 ordered with 6 + 1 + 3 qualifies, while 6 + 1 + 2 does not.
report::RowSet ServedOrdersRows(const report::RowSet& orderList, const report::RowSet& queue) {
    report::RowSet out(queue.columns());
    QStringList done;
    for (int o = 0; o < orderList.rowCount(); ++o) {
        auto n = [&](const char* c) { return orderList.value(o, QLatin1String(c)).toLongLong(); };
        if (n("tqtde") <= 0 || n("tqtbaixa") + n("tqtnat") + n("tqtsep") != n("tqtde")) continue;
        const QString cliforn = orderList.value(o, QStringLiteral("cliforn")).toString();
        // A customer with several served orders is listed once, with the rows of all of them.
        if (done.contains(cliforn)) continue;
        done << cliforn;
        // Every queue row of the customer is copied, whatever order it belongs to, in queue order;
        // each qualifying customer rescans the whole queue.
        for (int r = 0; r < queue.rowCount(); ++r)
            if (queue.value(r, QStringLiteral("cliforn")).toString() == cliforn) out.addRow(queue.row(r));
    }
    return out;
}

// The page length is set once before any page is sent. Printing stops at the first page that fails
// and returns false, with the pages before it already printed.
bool PrintMatrixListing(core::AppContext& ctx, core::Interaction& ui, const MatrixListing& listing) {
    orders::TextReceipt receipt(ctx);
    if (!receipt.AtivaMiniImpressora(&ui)) return false;
    receipt.QtLinhasPag = listing.linesPerPage;
    for (const MatrixPage& p : listing.pages) {
        receipt.Lista = p.lines;
        if (!receipt.ImprimePagMatricial(p.continues)) return false;
        // Lista is emptied after each page so that no lines stay behind in the receipt between
        // pages.
        receipt.Lista.clear();
    }
    return true;
}

}  // namespace zc::shipping
