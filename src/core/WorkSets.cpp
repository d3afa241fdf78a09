/*
 * Builds the in-memory work sets that order forms settle from. Each filler prepares its queries
 * once, then binds each header's order number and walks that header's lines. For every line it
 * adds the product columns through a ProductCache that lives for one fill, and the stock found by
 * singleInt. A row is appended to a plain list for each line the filler keeps. The headers decide
 * the order and the branch, and the caller's session decides the edition and the branch-wide
 * settings.
 */
#include "core/WorkSets.h"

#include "core/Edition.h"
#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/OperationCodes.h"
#include "platform/db/Query.h"

#include <QHash>
#include <cmath>

namespace zc::core {

namespace {

// Product rows are read once per product for a whole fill.
class ProductCache {
public:
    // The product query is prepared once and only re-bound for each nbook.
    explicit ProductCache(db::Connection& c)
        : m_q(c, QStringLiteral("SELECT title, author, edition, ano, di, sellpr, tpprod, prcusto, isbn1, moeda, list, publisher "
                                "FROM livros WHERE nbook = :nbook")) {}
    // Returns a reference into the hash, so copy it before the next get: inserting another product
    // may rehash and move entries.
    const WorkSetProduct& get(const QString& nbook) {
        auto it = m_cache.find(nbook);
        if (it != m_cache.end()) return *it;
        WorkSetProduct p;
        m_q.bind(QStringLiteral(":nbook"), nbook).exec();
        if (m_q.next()) {
            p.title = m_q.str("title");
            p.author = m_q.str("author");
            p.edition = m_q.str("edition");
            p.ano = m_q.str("ano");
            p.di = m_q.str("di");
            p.sellpr = m_q.money("sellpr");
            p.tpprod = m_q.str("tpprod");
            p.prcusto = m_q.money("prcusto");
            p.isbn1 = m_q.str("isbn1");
            p.moeda = m_q.str("moeda");
            p.list = m_q.money("list");
            p.publisher = m_q.str("publisher");
        }
        // A product with no livros row is cached as an empty product, so repeated lines of it do
        // not query again.
        return *m_cache.insert(nbook, p);
    }

private:
    db::Query m_q;
    QHash<QString, WorkSetProduct> m_cache;
};

// A lookup that does not return exactly one row gives 0.
int singleInt(db::Query& q) {
    // Zero rows and more than one row both give 0. Two estoque rows for the same product and
    // branch therefore count as no stock.
    q.exec();
    if (!q.next()) return 0;
    const int v = q.value(0).toInt();
    return q.next() ? 0 : v;
}

}  // namespace

QList<AxExameRow> PreencheAxExame(AppContext& ctx, const QList<ExamHeader>& headers, const QString& mode) {
    QList<AxExameRow> out;
    if (headers.isEmpty()) return out;
    auto& c = ctx.db();
    // The first header's party type picks the item table for every header in the list.
    const QString table = ItemTableOfPartyType(headers.first().tipo);
    const bool allLines = mode == QLatin1String("Retorno Cgr") &&
                          db::Query::toFlag(c.scalar(QStringLiteral("SELECT retsimbcgr FROM base")));
    // In all-lines mode every line is read with its full qtde. Otherwise only lines with a blank
    // baixa are read, with their open quantity qtde minus qtbaixa.
    db::Query items(c, allLines
                           ? QStringLiteral("SELECT nreg, nbook, shortn, qtde, prunit, prlista, opant, nregant FROM %1 "
                                            "WHERE nped = :n ORDER BY nbook").arg(table)
                           : QStringLiteral("SELECT nreg, nbook, shortn, (qtde - COALESCE(qtbaixa, 0)) AS qtde, prunit, prlista, opant, nregant "
                                            "FROM %1 WHERE nped = :n AND (baixa IS NULL OR baixa = '') ORDER BY nbook").arg(table));
    db::Query stock(c, QStringLiteral("SELECT disp FROM estoque WHERE nbook = :b AND filial = :f"));
    db::Query separated(c, QStringLiteral("SELECT qtsep FROM orc WHERE nreg = :r"));
    // Sums the quantities of movcli lines whose nregant points back at this item line, taken from
    // ctr documents with op "F" whose bx is not "0".
    db::Query returned(c, QStringLiteral("SELECT SUM(mov.qtde) FROM ctr INNER JOIN movcli mov ON ctr.nped = mov.nped "
                                         "WHERE ctr.op = 'F' AND (ctr.bx IS NULL OR ctr.bx <> '0') AND mov.nbook = :b AND mov.nregant = :r"));
    ProductCache products(c);
    const bool tamblor = Edition(ctx.session().vSfw).is(EditionId::Tamblor);
    for (const ExamHeader& h : headers) {
        items.bind(QStringLiteral(":n"), h.nped).exec();
        while (items.next()) {
            const QString nbook = items.str("nbook");
            const WorkSetProduct& p = products.get(nbook);
            int disp = 0;
            // In the Tamblor edition, op "I" lines whose opant is "O" take their availability from
            // qtsep of the earlier orc line they point to through nregant. Every other line takes
            // it from the stock of the header's branch.
            if (h.op == QLatin1String("I") && items.str("opant") == QLatin1String("O") && tamblor) {
                separated.bind(QStringLiteral(":r"), items.toInt("nregant"));
                disp = singleInt(separated);
            } else {
                stock.bind(QStringLiteral(":b"), nbook).bind(QStringLiteral(":f"), h.filial);
                disp = singleInt(stock);
            }
            int qtde = items.toInt("qtde");
            if (allLines) {
                returned.bind(QStringLiteral(":b"), nbook).bind(QStringLiteral(":r"), items.toInt("nreg")).exec();
                const int back = returned.next() ? returned.value(0).toInt() : 0;
                // Example: qtde 5 with 2 already brought back leaves 3. With 5 brought back it
                // leaves 0, and the line is dropped below.
                if (back > 0) qtde -= back;
            }
            if (qtde <= 0) continue;
            AxExameRow r;
            // Copies the cached product columns into the base part of the row. The header and line
            // fields are set afterwards.
            static_cast<WorkSetProduct&>(r) = p;
            r.dtped = h.dtped;
            r.NPED = h.nped;
            r.NF = h.NF;
            r.op = h.op;
            r.vendedor = h.vendedor;
            r.filial = h.filial;
            r.nbook = nbook;
            r.qtde = qtde;
            r.prunit = items.money("prunit");
            r.nreg = items.toInt("nreg");
            r.prlista = items.money("prlista");
            r.shortn = items.str("shortn");
            r.disp = disp;
            out.append(r);
        }
    }
    return out;
}

QList<AxReservaRow> FillAxReserva(AppContext& ctx, const QList<PendingHeader>& headers, const QString& vOp, Interaction* ui) {
    QList<AxReservaRow> out;
    const int n = int(headers.size());
    if (n == 0) return out;
    // Without an Interaction there is no question and no progress, whatever the count. The first
    // header's date is shown as the start of the pending period.
    if (n > 50 && ui) {
        const QString since = headers.first().dtped.date().toString(QStringLiteral("dd/MM/yy"));
        if (!ui->ask(QStringLiteral("Atenção!"),
                     QStringLiteral("Existem %1 pedidos/reservas com pendências desde %2. Continuar?").arg(n).arg(since)))
            return out;
    }
    std::unique_ptr<Progress> progress;
    if (n > 10 && ui) progress = ui->progress(QStringLiteral("Carregando Pedidos..."), n);

    auto& c = ctx.db();
    const auto& s = ctx.session();
    // Here the Tamblor test compares the session's vSfw text directly.
    const bool tamblor = s.vSfw == QLatin1String("Tamblor");
    const bool fatconf = db::Query::toFlag(c.scalar(QStringLiteral("SELECT fatconf FROM empresa WHERE filial = :f"),
                                                    {{QStringLiteral(":f"), s.vFilial}}));
    // Fills %1 with the quantity expression, %2 with the table and %3 with an extra condition that
    // starts with " AND". All six line queries are prepared from it once, before the loop.
    auto lines = [&](const QString& table, const QString& qtyExpr, const QString& cond) {
        return QStringLiteral("SELECT nreg, nbook, shortn, %1 AS qtde, prunit, prlista, filial FROM %2 WHERE nped = :n%3 ORDER BY nbook")
            .arg(qtyExpr, table, cond);
    };
    const QString open = QStringLiteral(" AND (baixa IS NULL OR baixa = '')");
    const QString openQty = QStringLiteral("(qtde - COALESCE(qtbaixa, 0))");
    db::Query qRes(c, lines(QStringLiteral("reserva"), openQty, open));
    db::Query qPed(c, lines(QStringLiteral("pedfor"), openQty, open));
    db::Query qFil(c, lines(QStringLiteral("pedfil"), openQty, open));
    db::Query qFilSep(c, lines(QStringLiteral("pedfil"), QStringLiteral("qtsep"), QStringLiteral(" AND qtsep > 0")));
    db::Query qOrc(c, lines(QStringLiteral("orc"), QStringLiteral("qtde"), QStringLiteral(" AND baixa = 'R'")));
    db::Query qOrcSep(c, lines(QStringLiteral("orc"), QStringLiteral("qtsep"), QStringLiteral(" AND qtsep > 0")));
    db::Query stock(c, QStringLiteral("SELECT disp FROM estoque WHERE nbook = :b AND filial = :f"));
    ProductCache products(c);

    for (int i = 0; i < n; ++i) {
        const PendingHeader& h = headers[i];
        if (progress) {
            progress->setLabel(QStringLiteral("Carregando pedido/reserva %1/%2").arg(i + 1).arg(n));
            progress->step();
        }
        const bool special = h.Op == QLatin1String("R") || h.Op == QLatin1String("X") || h.Op == QLatin1String("P");
        // Reservations, supplier orders and branch orders are never skipped. Example: in Tamblor
        // with fatconf set, a quote header whose conf is not "S" is skipped when vOp is "K". With
        // any other vOp except "I", it is skipped only when it is a web order (nsite not 0).
        if (!special && tamblor && vOp != QLatin1String("I") && fatconf && h.conf != QLatin1String("S") &&
            (vOp == QLatin1String("K") || h.nsite != 0))
            continue;
        // Quotes default to orc lines with baixa "R" and their full qtde. In Tamblor with vOp
        // other than "I", quotes use the separated quantity instead. Branch orders use qtsep only
        // in Tamblor with vOp "9".
        db::Query* q = &qOrc;
        if (h.Op == QLatin1String("R")) q = &qRes;
        else if (h.Op == QLatin1String("P")) q = &qPed;
        else if (h.Op == QLatin1String("X")) q = (tamblor && vOp == QLatin1String("9")) ? &qFilSep : &qFil;
        else if (tamblor && vOp != QLatin1String("I")) q = &qOrcSep;
        q->bind(QStringLiteral(":n"), h.nped).exec();
        while (q->next()) {
            const QString nbook = q->str("nbook");
            AxReservaRow r;
            static_cast<WorkSetProduct&>(r) = products.get(nbook);
            // Stock is always taken for the session's branch, while the row's filial comes from
            // the line.
            stock.bind(QStringLiteral(":b"), nbook).bind(QStringLiteral(":f"), s.vFilial);
            r.disp = singleInt(stock);
            r.NPED = h.nped;
            r.dtped = h.dtped;
            r.op = h.Op;
            r.travapr = h.travapr;
            r.nbook = nbook;
            r.filial = q->str("filial");
            r.nreg = q->toInt("nreg");
            r.shortn = q->str("shortn");
            r.qtde = q->toInt("qtde");
            r.prunit = q->money("prunit");
            r.prlista = q->money("prlista");
            out.append(r);
        }
    }
    return out;
}

QList<AxDevFFRow> FillAxDevFF(AppContext& ctx, const QList<ExamHeader>& headers) {
    QList<AxDevFFRow> out;
    auto& c = ctx.db();
    db::Query items(c, QStringLiteral("SELECT nreg, nregant, opant, nf_ant, nbook, shortn, (qtde - COALESCE(qtbaixa, 0)) AS qtde, "
                                      "prcusto, prunit, prlista, desconto, vlvenda FROM movfor "
                                      "WHERE nped = :n AND (baixa IS NULL OR baixa = '') ORDER BY nbook"));
    db::Query stock(c, QStringLiteral("SELECT disp FROM estoque WHERE nbook = :b AND filial = :f"));
    ProductCache products(c);
    for (const ExamHeader& h : headers) {
        items.bind(QStringLiteral(":n"), h.nped).exec();
        while (items.next()) {
            const QString nbook = items.str("nbook");
            AxDevFFRow r;
            static_cast<WorkSetProduct&>(r) = products.get(nbook);
            // The line's own cost overrides the product's.
            r.prcusto = items.money("prcusto");
            stock.bind(QStringLiteral(":b"), nbook).bind(QStringLiteral(":f"), h.filial);
            r.disp = singleInt(stock);
            r.dtped = h.dtped;
            r.NPED = h.nped;
            r.NF = h.NF;
            r.op = h.op;
            r.filial = h.filial;
            r.nbook = nbook;
            r.qtde = items.toInt("qtde");
            r.prunit = items.money("prunit");
            r.prlista = items.money("prlista");
            r.nreg = items.toInt("nreg");
            r.shortn = items.str("shortn");
            r.vlvenda = items.money("vlvenda");
            r.desconto = items.toDouble("desconto");
            out.append(r);
        }
    }
    return out;
}

AuxListaCalc AuxListaCalcFields(int qtde, Money prunit, Money prlista) {
    // A list price of zero or less returns both fields as zero without computing anything.
    if (prlista <= Money()) return {};
    const Money value = prunit * int64_t(qtde);
    // The value is the absolute line total. Example: qtde -3 at prunit 8.00 gives 24.00. Reading
    // ratio as prunit over prlista, a list price of 10.00 gives (1 - 0.8) * 100 = 20.
    return {value < Money() ? -value : value, (1.0 - prunit.ratio(prlista)) * 100.0};
}

}  // namespace zc::core
