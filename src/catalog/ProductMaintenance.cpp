/*
 * Backs the promotion and active-product maintenance screens. MaintenanceClause turns a filter
 * into a WHERE clause; PromotionList and ActiveProducts each run it, keep the rows in memory for
 * edits, and in save re-read each product with a row lock inside one transaction, update only the
 * products that differ from the stored values, stamp them through OpenStockRow, then commit and
 * clear. save writes nothing unless filter succeeded since the last clear, so the calls go filter,
 * edits, save. A database error while writing a product is rethrown with that product's code in
 * the message.
 */
#include "catalog/ProductMaintenance.h"

#include "catalog/CatalogSearch.h"
#include "catalog/ProductInclusion.h"
#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/Interaction.h"
#include "core/StockRows.h"
#include "core/TextRoutines.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::catalog {

namespace {

// An empty string counts as digits only.
bool digitsOnly(const QString& s) {
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}

// The other form of a typed ISBN: the ISBN-10 of characters 4-12 of thirteen, else the EAN-13 of "978" + text.
QString otherForm(const QString& code) {
    // Thirteen characters: characters 4-12 must be digits and go to CompleteIsbn10, else the
    // second form is empty. Otherwise "978" is prefixed, and the first twelve characters must be
    // digits: "123456789X" gives "978123456789X", passed to CompleteEan13; a seven-character code
    // gives ten characters and an empty form.
    if (code.size() == 13) return digitsOnly(code.mid(3, 9)) ? core::CompleteIsbn10(code.mid(3, 9)) : QString();
    const QString base = QStringLiteral("978") + code;
    return base.size() >= 12 && digitsOnly(base.left(12)) ? core::CompleteEan13(base) : QString();
}

// Stamps a written product for the branches, the web shop and the stock file.
void markWritten(core::AppContext& ctx, const core::ProductSearchRow& p) {
    core::OpenStockRow(ctx, p.nbook, ctx.session().vFilial, p.di, 0, QString());
}

}  // namespace

bool MaintenanceFilter::empty() const {
    return code.trimmed().isEmpty() && title.trimmed().isEmpty() && author.trimmed().isEmpty() &&
           publisher.trimmed().isEmpty() && status.trimmed().isEmpty() && espec.trimmed().isEmpty();
}

core::SqlClause MaintenanceClause(const MaintenanceFilter& f) {
    core::SqlClause c;
    // The code is uppercased so a lowercase check character matches.
    const QString code = f.code.trimmed().toUpper();
    if (!code.isEmpty()) {
        // More than six characters is taken as an ISBN and matched in either form; up to six as
        // the product code, e.g. "12345" matches nbook. The early return makes a code override
        // every other field.
        if (code.size() > 6) {
            c.sql = QStringLiteral(" WHERE (lv.isbn1 = :code OR lv.isbn1 = :code2)");
            c.params = {{QStringLiteral(":code"), code}, {QStringLiteral(":code2"), otherForm(code)}};
        } else {
            c.sql = QStringLiteral(" WHERE lv.nbook = :code");
            c.params = {{QStringLiteral(":code"), code}};
        }
        return c;
    }
    QStringList parts;
    const QString author = f.author.trimmed().toUpper();
    if (!author.isEmpty()) {
        // The author and title parameters drop the first character of ContainsPattern's result,
        // while the autor column gets the whole pattern.
        parts << QStringLiteral("((UPPER(lv.author) LIKE :a1 ESCAPE '\\\\') OR (UPPER(lv.autor) LIKE :a2 ESCAPE '\\\\'))");
        c.params.push_back({QStringLiteral(":a1"), ContainsPattern(author).mid(1)});
        c.params.push_back({QStringLiteral(":a2"), ContainsPattern(author)});
    }
    if (!f.publisher.trimmed().isEmpty()) {
        parts << QStringLiteral("(lv.publisher = :pub)");
        c.params.push_back({QStringLiteral(":pub"), f.publisher.trimmed().toUpper()});
    }
    const QString title = f.title.trimmed().toUpper();
    if (!title.isEmpty()) {
        parts << QStringLiteral("(UPPER(lv.title) LIKE :t ESCAPE '\\\\')");
        c.params.push_back({QStringLiteral(":t"), ContainsPattern(title).mid(1)});
    }
    if (!f.status.trimmed().isEmpty()) {
        parts << QStringLiteral("(lv.statcd = :st)");
        c.params.push_back({QStringLiteral(":st"), f.status.trimmed().toUpper()});
    }
    if (!f.espec.trimmed().isEmpty()) {
        parts << QStringLiteral("((lv.subj1 = :espec) OR (lv.subj2 = :espec) OR (lv.subj3 = :espec))");
        c.params.push_back({QStringLiteral(":espec"), f.espec.trimmed().toUpper()});
    }
    // No field given leaves sql empty, so the caller decides whether to add WHERE or AND.
    if (!parts.isEmpty()) c.sql = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    return c;
}

QString PromoStockExpression(PromoStock s) {
    switch (s) {
    // ComEstoque leaves the switch and gets the plain disp + dp sum below.
    case PromoStock::EstoqueProprio: return QStringLiteral("(COALESCE(disp, 0) + COALESCE(dp, 0) - COALESCE(consig, 0))");
    case PromoStock::Consignado: return QStringLiteral("COALESCE(consig, 0)");
    case PromoStock::Distribuidoras: return QStringLiteral("COALESCE(disp_ff, 0)");
    case PromoStock::ComEstoque: break;
    }
    return QStringLiteral("(COALESCE(disp, 0) + COALESCE(dp, 0))");
}

double DiscountPercent(Money list, Money sellpr) {
    // Guards the division; e.g. list 50 and sale price 40 give (10 / 50) * 100 = 20.
    if (list.isZero()) return 0;
    return (list - sellpr).ratio(list) * 100.0;
}

bool PromotionList::filter(core::AppContext& ctx, core::Interaction& ui, const MaintenanceFilter& f, PromoStock stock) {
    clear();
    core::SqlClause c = MaintenanceClause(f);
    const QString expr = PromoStockExpression(stock);
    // A code lists the product whatever its stock; otherwise the stock expression must be
    // positive, joined with WHERE or AND by whether the clause is empty. The same expression also
    // goes to ProductSelectSql.
    if (f.code.trimmed().isEmpty())
        c.sql += (c.sql.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + expr + QStringLiteral(" > 0");
    m_rows = core::ProductSelectSql(ctx, c, expr);
    if (m_rows.isEmpty()) {
        ui.inform(kAtencao, kMsgNenhumProdutoMin);
        return false;
    }
    m_open = true;
    return true;
}

void PromotionList::applyDiscount(double discount, int decimals) {
    for (core::ProductSearchRow& r : m_rows) {
        // Example: list 39.90, discount 10, decimals 2 gives 39.90 * 0.9 = 35.91 with status "P".
        r.sellpr = core::RoundValue(r.list * (1.0 - discount / 100.0), -decimals);
        r.statcd = QStringLiteral("P");
    }
}

void PromotionList::removePromotions() {
    for (core::ProductSearchRow& r : m_rows) {
        // Rows not marked "P", after trimming padding, keep their prices.
        if (r.statcd.trimmed() != QLatin1String("P")) continue;
        r.sellpr = r.list;
        r.desccli = 0;
        r.statcd.clear();
    }
}

void PromotionList::changeOne(int row, Money list, Money sellpr) {
    // A row outside the list is ignored.
    if (row < 0 || row >= m_rows.size()) return;
    m_rows[row].list = list;
    m_rows[row].sellpr = sellpr;
    m_rows[row].statcd = QStringLiteral("P");
}

int PromotionList::save(core::AppContext& ctx) {
    // Nothing is written unless filter succeeded since the last clear.
    if (!m_open) return 0;
    db::Connection& db = ctx.db();
    int written = 0;
    db::Transaction tx(db);
    for (const core::ProductSearchRow& r : m_rows) {
        // The stored prices are read under a row lock; products no longer stored, and those whose
        // list and sale price both match, are skipped and not counted.
        db::Query q(db, QStringLiteral("SELECT list, sellpr FROM livros WHERE nbook = :b") + db::DialectSql::forUpdate(db.dialect()));
        q.bind(QStringLiteral(":b"), r.nbook).exec();
        if (!q.next()) continue;
        if (Money::fromVariant(q.value(0)) == r.list && Money::fromVariant(q.value(1)) == r.sellpr) continue;
        // A promotion keeps its prices through the catalogue update; without one the maker's prices
        // apply again.
        const bool promotion = r.sellpr < r.list;
        // Only a sale price below the list price writes status "P" and flagpr 1; a row set through
        // changeOne with equal prices is written with null status and flagpr 0.
        try {
            db.execute(QStringLiteral("UPDATE livros SET statcd = :st, flagpr = :f, list = :l, sellpr = :s, dtatual = :d, "
                                      "cadlocal = 'S' WHERE nbook = :b"),
                       {{QStringLiteral(":st"), promotion ? QVariant(QStringLiteral("P")) : QVariant()},
                        {QStringLiteral(":f"), promotion ? 1 : 0},
                        {QStringLiteral(":l"), r.list.toSqlText()},
                        {QStringLiteral(":s"), r.sellpr.toSqlText()},
                        {QStringLiteral(":d"), ctx.clock().pegaData()},
                        {QStringLiteral(":b"), r.nbook}});
            markWritten(ctx, r);
        } catch (const db::DbError& e) {
            // Keeps the error kind, driver text and SQL, adding the product code to the message.
            throw db::DbError(e.kind(), QStringLiteral("Gravando o preço promocional do produto %1: %2").arg(r.nbook, e.message()),
                              e.driverText(), e.sql());
        }
        ++written;
    }
    // The list is cleared after the commit, so another save needs a new filter.
    tx.commit();
    clear();
    return written;
}

void PromotionList::clear() {
    m_rows.clear();
    m_open = false;
}

bool ActiveProducts::filter(core::AppContext& ctx, core::Interaction& ui, const MaintenanceFilter& f, ActiveShow show) {
    clear();
    const bool byCode = !f.code.trimmed().isEmpty();
    // A code alone is enough; otherwise at least one field must be given.
    if (!byCode && f.empty()) {
        ui.inform(kAtencao, core::kMsgPesquisaVazia);
        return false;
    }
    core::SqlClause c = MaintenanceClause(f);
    // A filter that is not empty always yields a WHERE clause, so these conditions can start with
    // AND.
    if (!byCode) {
        if (show == ActiveShow::Ativos) c.sql += QStringLiteral(" AND (lv.ativo = 1)");
        if (show == ActiveShow::Inativos) c.sql += QStringLiteral(" AND (lv.ativo = 0)");
        c.sql += QStringLiteral(" ORDER BY lv.title, lv.nbook");
    }
    m_rows = ReadSearchList(ctx, c.sql, c.params).rows;
    if (m_rows.isEmpty()) {
        // A code that matches nothing is reported as not registered rather than as an empty
        // search.
        ui.inform(kAtencao, byCode ? QStringLiteral("Código não cadastrado") : kMsgNenhumProdutoMin);
        return false;
    }
    m_open = true;
    return true;
}

void ActiveProducts::toggle(int row) {
    // A row outside the list is ignored.
    if (row >= 0 && row < m_rows.size()) m_rows[row].ativo = !m_rows[row].ativo;
}

int ActiveProducts::save(core::AppContext& ctx) {
    if (!m_open) return 0;
    db::Connection& db = ctx.db();
    int written = 0;
    db::Transaction tx(db);
    for (const core::ProductSearchRow& r : m_rows) {
        db::Query q(db, QStringLiteral("SELECT ativo FROM livros WHERE nbook = :b") + db::DialectSql::forUpdate(db.dialect()));
        q.bind(QStringLiteral(":b"), r.nbook).exec();
        // Products no longer stored, or whose stored flag already equals the row's, are skipped
        // and not counted.
        if (!q.next() || db::Query::toFlag(q.value(0)) == r.ativo) continue;
        try {
            db.execute(QStringLiteral("UPDATE livros SET ativo = :a, dtatual = :d, cadlocal = 'S' WHERE nbook = :b"),
                       {{QStringLiteral(":a"), r.ativo ? 1 : 0}, {QStringLiteral(":d"), ctx.clock().pegaData()},
                        {QStringLiteral(":b"), r.nbook}});
            markWritten(ctx, r);
        } catch (const db::DbError& e) {
            throw db::DbError(e.kind(), QStringLiteral("Gravando o produto %1: %2").arg(r.nbook, e.message()), e.driverText(), e.sql());
        }
        ++written;
    }
    tx.commit();
    clear();
    return written;
}

void ActiveProducts::clear() {
    m_rows.clear();
    m_open = false;
}

}  // namespace zc::catalog
