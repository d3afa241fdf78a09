/*
 * Runs a bulk stock entry as one document: opening starts a transaction and reads the portal
 * columns once, each posted product gets its stock row ensured and its disp raised under that
 * transaction while its line is kept in memory, and the close writes header and lines through
 * WriteBranchStockDocument and commits. UpdateStockColumn is separate: it sets a row's free
 * columns in a transaction of its own.
 */
#include "orders/StockAdjustmentDocument.h"

#include "core/AppContext.h"
#include "core/NumberCounter.h"
#include "core/StockRows.h"
#include "orders/OrderError.h"
#include "orders/SaveValues.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <stdexcept>

namespace zc::orders {

StockAdjustmentDocument::StockAdjustmentDocument(core::AppContext& ctx) : m_ctx(ctx) {}

// An open document rolls back with its transaction.
StockAdjustmentDocument::~StockAdjustmentDocument() = default;

void StockAdjustmentDocument::CreateStockAdjustmentHeader(const QString& note) {
    // Opening twice would throw away the lines already posted and start a second transaction over
    // the first.
    if (m_tx) throw std::logic_error("stock-adjustment document already open");
    // Read once here and passed to every OpenStockRow of the document, so all rows get the same
    // portal marks.
    m_portals = core::StockPortalColumns(m_ctx, temSincRawe);
    m_tx = std::make_unique<db::Transaction>(m_ctx.db());
    m_note = note;
    // The opening moment, not the close, becomes the header's date and time.
    m_opened = m_ctx.clock().pegaDataHora();
    m_lines.clear();
}

Money StockAdjustmentDocument::PostStockAdjustmentItem(const QString& product, const QString& mode,
                                                       const QString& location, int quantity) {
    if (!m_tx) throw std::logic_error("stock-adjustment document not open");
    // A negative quantity is rejected before any write, so it can never lower disp through this
    // path.
    if (quantity < 0)
        throw OrderError(QStringLiteral("Quantidade negativa (%1) para o produto %2").arg(quantity).arg(product));
    db::Connection& db = m_ctx.db();
    const QString& filial = m_ctx.session().vFilial;
    AdjustmentLine l;
    l.nbook = product;
    {
        db::Query p(db, QStringLiteral("SELECT di, tpprod, sellpr, list, prcusto FROM livros WHERE nbook = :b"));
        p.bind(QStringLiteral(":b"), product).exec();
        if (!p.next()) throw OrderError(QStringLiteral("Produto não cadastrado: ") + product);
        l.di = p.str(QStringLiteral("di"));
        l.tpprod = p.str(QStringLiteral("tpprod"));
        l.prlista = p.money(QStringLiteral("sellpr"));
        l.prunit = p.money(QStringLiteral("list"));
        l.prcusto = p.money(QStringLiteral("prcusto"));
    }
    // Creates the row with every counter at 0 when missing, marks it to be sent and stamps it.
    core::OpenStockRow(m_ctx, product, filial, l.di, 0, QString(), m_portals);
    int add = quantity;
    // Example in "Acervo": the branch should hold 5 and disp is 3, so 2 are added; with disp 7,
    // nothing is added. FOR UPDATE holds the row until the document commits, so another post
    // cannot read the same disp in between.
    if (mode == QLatin1String("Acervo")) {
        const int disp = db.scalar(QStringLiteral("SELECT disp FROM estoque WHERE nbook = :b AND filial = :f") +
                                       db::DialectSql::forUpdate(db.dialect()),
                                   {{QStringLiteral(":b"), product}, {QStringLiteral(":f"), filial}})
                             .toInt();
        add = disp < quantity ? quantity - disp : 0;
    }
    QString sql = QStringLiteral("UPDATE estoque SET disp = COALESCE(disp, 0) + :q, di = :di");
    db::Params params = {{QStringLiteral(":q"), add}, {QStringLiteral(":di"), NullIfEmpty(l.di)},
                         {QStringLiteral(":b"), product}, {QStringLiteral(":f"), filial}};
    // The update runs even when add is 0, so the location and di are still written for a product
    // that needed no copies.
    if (!location.isEmpty()) {
        sql += QStringLiteral(", locest = :loc");
        params.emplace_back(QStringLiteral(":loc"), location.left(40));
    }
    db.execute(sql + QStringLiteral(" WHERE nbook = :b AND filial = :f"), params);
    // A product that received nothing leaves no movfil line, and its value 0 adds nothing to the
    // caller's total.
    if (add <= 0) return Money();
    l.qtde = add;
    // The unit price is livros.list, truncated rather than rounded: 12.345 × 3 = 37.035 gives
    // 37.03.
    l.vlvenda = (l.prunit * int64_t(add)).truncated(2);
    m_lines.push_back(l);
    return l.vlvenda;
}

// total is whatever the caller summed from the values returned by PostStockAdjustmentItem; it is
// not recomputed from the lines.
int StockAdjustmentDocument::CloseStockAdjustmentHeader(Money total) {
    if (!m_tx) throw std::logic_error("stock-adjustment document not open");
    const int nped = WriteBranchStockDocument(m_ctx, QStringLiteral("G"), QStringLiteral("E"), m_note, total, m_opened, m_lines);
    // If the write throws, m_tx is still set and the destructor rolls everything back; reset only
    // after a successful commit.
    m_tx->commit();
    m_tx.reset();
    m_lines.clear();
    return nped;
}

int WriteBranchStockDocument(core::AppContext& ctx, const QString& op, const QString& es, const QString& obs, Money vlped,
                             const QDateTime& when, const std::vector<AdjustmentLine>& lines, const QString& cliforn) {
    db::Connection& db = ctx.db();
    const core::Session& s = ctx.session();
    // Taken inside the transaction, so two workstations never post the same number.
    const int nped = core::TakeNextNumber(db, QStringLiteral("ctr"), QStringLiteral("ctr"), QStringLiteral("nped"));
    // The party is the branch unless cliforn is given; hora keeps only hours and minutes, dtped
    // the date, dt_docto the full moment.
    db.execute(QStringLiteral("INSERT INTO ctr (nped, op, es, cliforn, tipo, usuario, hora, dtped, dt_docto, obs, filial, "
                              "vlped) VALUES (:n, :op, :es, :cf, 'X', :u, :h, :d, :dd, :obs, :f, :v)"),
               {{QStringLiteral(":n"), nped},
                {QStringLiteral(":op"), op},
                {QStringLiteral(":es"), es},
                {QStringLiteral(":cf"), cliforn.isEmpty() ? s.vFilial : cliforn},
                {QStringLiteral(":u"), s.vUsuario},
                {QStringLiteral(":h"), when.time().toString(QStringLiteral("hh:mm"))},
                {QStringLiteral(":d"), when.date()},
                {QStringLiteral(":dd"), when},
                {QStringLiteral(":obs"), NullIfEmpty(obs)},
                {QStringLiteral(":f"), s.vFilial},
                {QStringLiteral(":v"), MoneyValue(vlped)}});
    // One statement is prepared once and rebound for each line; every line starts with qtbaixa 0.
    db::Query ins(db, QStringLiteral("INSERT INTO movfil (nped, nbook, di, tpprod, shortn, qtde, qtbaixa, prlista, prcusto, "
                                     "prunit, vlvenda, filial) VALUES (:n, :b, :di, :tp, :sn, :q, 0, :pl, :pc, :pu, :vv, :f)"));
    for (const AdjustmentLine& l : lines) {
        ins.bind({{QStringLiteral(":n"), nped},
                  {QStringLiteral(":b"), l.nbook},
                  {QStringLiteral(":di"), NullIfEmpty(l.di)},
                  {QStringLiteral(":tp"), NullIfEmpty(l.tpprod)},
                  {QStringLiteral(":sn"), NullIfEmpty(l.shortn)},
                  {QStringLiteral(":q"), l.qtde},
                  {QStringLiteral(":pl"), MoneyValue(l.prlista)},
                  {QStringLiteral(":pc"), MoneyValue(l.prcusto)},
                  {QStringLiteral(":pu"), MoneyValue(l.prunit)},
                  {QStringLiteral(":vv"), MoneyValue(l.vlvenda)},
                  {QStringLiteral(":f"), s.vFilial}})
            .exec();
    }
    ins.finish();
    return nped;
}

void UpdateStockColumn(core::AppContext& ctx, const QString& product, const StockColumnValues& values) {
    db::Connection& db = ctx.db();
    const QString& filial = ctx.session().vFilial;
    // The product's di is read outside the transaction and only used to create a missing row.
    const QString di = db.scalar(QStringLiteral("SELECT di FROM livros WHERE nbook = :b"), {{QStringLiteral(":b"), product}})
                           .toString();
    // Row creation and the column update commit together; a thrown database error rolls both back.
    db::Transaction tx(db);
    core::OpenStockRow(ctx, product, filial, di, 0, QString());
    // Only these columns can be named, each with a bound value.
    QStringList sets;
    db::Params params = {{QStringLiteral(":b"), product}, {QStringLiteral(":f"), filial}};
    if (values.locest) {
        sets << QStringLiteral("locest = :locest");
        params.emplace_back(QStringLiteral(":locest"), values.locest->left(40));
    }
    if (values.cod_ff) {
        sets << QStringLiteral("cod_ff = :codff");
        params.emplace_back(QStringLiteral(":codff"), values.cod_ff->left(6));
    }
    if (values.disp_ff) {
        sets << QStringLiteral("disp_ff = :dispff");
        params.emplace_back(QStringLiteral(":dispff"), *values.disp_ff);
    }
    // With no column given, only the row creation and its stamp from OpenStockRow are committed.
    if (!sets.isEmpty())
        db.execute(QStringLiteral("UPDATE estoque SET %1 WHERE nbook = :b AND filial = :f").arg(sets.join(QStringLiteral(", "))),
                   params);
    tx.commit();
}

}  // namespace zc::orders
