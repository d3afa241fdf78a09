/*
 * Keeps the marketplace tables lv_mp, st_mp and cad_ev in step with the livros catalogue, and
 * answers per-portal questions from tab_mp and edit_mp. A portal code becomes a column name only
 * through PortalColumn, which UpdateMarketplaceStock and PublisherEnabledOnPortal call before
 * splicing a column into SQL text. SetMarketplaceProductIsbn, PublisherEnabledOnPortal and
 * UpdateEventProductRow run through bestEffort, which logs a failure and returns false. The other
 * routines let exceptions from the database layer reach the caller, including the UPDATEs inside
 * UpdateMarketplaceStock.
 */
#include "core/MarketplaceRows.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <cmath>
#include <optional>

Q_LOGGING_CATEGORY(lcMarketplace, "zc.marketplace")

namespace zc::core {

namespace {

// Inside a caller's transaction a failed statement would spoil it on PostgreSQL; a savepoint keeps the
// failure of a best-effort write to itself. Outside one, the statement runs on its own.
template <class Fn>
bool bestEffort(db::Connection& db, const char* what, Fn&& fn) {
    try {
        std::optional<db::Transaction> sp;
        if (db.transactionDepth() > 0) sp.emplace(db);
        // A false result from fn still commits the savepoint; only an exception skips the commit
        // and makes the result false.
        const bool done = fn();
        if (sp) sp->commit();
        return done;
    } catch (const std::exception& e) {
        // Only std::exception is caught; the log line names the routine passed as what.
        qCWarning(lcMarketplace).noquote() << what << "failed:" << e.what();
        return false;
    }
}

// The status date is kept as the text typed on the register ("dd/mm/yy"); two-digit years fall within
// fifty years of today.
QDate statusDate(const QString& text) {
    const QString t = text.trimmed();
    // The compact yyyyMMdd form is tried first and taken as it is, with no century adjustment.
    QDate d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
    if (d.isValid()) return d;
    // The padded pattern is tried before the unpadded one, so both "05/03/07" and "5/3/07" parse.
    for (const char* f : {"dd/MM/yy", "d/M/yy"}) {
        d = QDate::fromString(t, QLatin1String(f));
        if (!d.isValid()) continue;
        // Two digits yy become 20yy, or 19yy when 20yy would lie more than fifty years after the
        // current year.
        const int year = 2000 + d.year() % 100;
        const int thisYear = QDate::currentDate().year();
        return QDate(year > thisYear + 50 ? year - 100 : year, d.month(), d.day());
    }
    return {};
}

}  // namespace

QString PortalColumn(db::Connection& db, const QString& table, const QString& portal) {
    // The pattern allows 1 to 30 characters beginning with a lowercase letter; the input is
    // trimmed and lowercased first, so " ML " is tested as "ml".
    static const QRegularExpression kName(QStringLiteral("^[a-z][a-z0-9_]{0,29}$"));
    static const QStringList kKeys = {QStringLiteral("nbook"), QStringLiteral("filial"), QStringLiteral("codigo")};
    const QString c = portal.trimmed().toLower();
    // Key columns are refused, so a portal code equal to nbook, filial or codigo never becomes the
    // column an UPDATE sets or a SELECT reads.
    if (!kName.match(c).hasMatch() || kKeys.contains(c)) return {};
    // Because the result is spliced into SQL by arg, a name is returned only when it also appears
    // among the table's columns; otherwise the result is empty.
    return db.columnsOf(table).contains(c) ? c : QString();
}

bool EnsureMarketplaceProductRow(AppContext& ctx, const QString& nbook) {
    db::Connection& db = ctx.db();
    // When a row already exists the routine returns true at once, without reading livros.
    if (db.exists(QStringLiteral("SELECT 1 FROM lv_mp WHERE nbook = :nbook"), {{":nbook", nbook}})) return true;
    db::Query lv(db, QStringLiteral("SELECT publisher, isbn1, statcd, statdt, dtatual FROM livros WHERE nbook = :nbook"));
    lv.bind(":nbook", nbook).exec();
    // With no catalogue row the routine returns false and inserts nothing.
    if (!lv.next()) return false;
    QVariant dtlcto;
    // dtlcto is set only for status "A" with a statdt that parses; in every other case it is bound
    // as null.
    if (lv.str("statcd") == QLatin1String("A") && !lv.isNull("statdt")) {
        const QDate d = statusDate(lv.str("statdt"));
        if (d.isValid()) dtlcto = d;
    }
    const QDate dtatual = lv.date("dtatual");
    // Another workstation may create the row meanwhile; the key keeps the first.
    db.execute(QStringLiteral("INSERT INTO lv_mp (nbook, publisher, isbn, dtlcto, cad_ok, dtatual) "
                              "VALUES (:nbook, :publisher, :isbn, :dtlcto, 0, :dtatual) ON CONFLICT (nbook) DO NOTHING"),
               {{":nbook", nbook},
                {":publisher", lv.value("publisher")},
                {":isbn", lv.value("isbn1")},
                {":dtlcto", dtlcto},
                {":dtatual", dtatual.isValid() ? QVariant(dtatual) : QVariant()}});
    // Also true when the insert was skipped by the conflict clause.
    return true;
}

bool SetMarketplaceProductIsbn(AppContext& ctx, const QString& nbook, const QString& isbn, const QString& publisher) {
    db::Connection& db = ctx.db();
    return bestEffort(db, "SetMarketplaceProductIsbn", [&] {
        db.execute(QStringLiteral("UPDATE lv_mp SET isbn = :isbn, publisher = :publisher WHERE nbook = :nbook"),
                   {{":isbn", isbn}, {":publisher", publisher}, {":nbook", nbook}});
        // True even when no lv_mp row matched; only an exception yields false.
        return true;
    });
}

int UpdateMarketplaceStock(AppContext& ctx, const QString& nbook, const QString& publisher, int quantity,
                           bool temSincRawe) {
    db::Connection& db = ctx.db();
    const QString filial = ctx.session().vFilial;
    // With temSincRawe only the rawe column of the session branch is set, with no per-portal
    // publisher check, and the affected-row count is returned.
    if (temSincRawe)
        return db.execute(QStringLiteral("UPDATE st_mp SET rawe = :q WHERE nbook = :nbook AND rawe IS NOT NULL "
                                         "AND rawe > 0 AND filial = :filial"),
                          {{":q", quantity}, {":nbook", nbook}, {":filial", filial}});

    struct Target { QString column, filial; };
    QList<Target> targets;
    {
        // The WHERE clause means every portalBranch equals the session branch.
        db::Query q(db, QStringLiteral("SELECT cod_mp, filial FROM tab_mp WHERE filial = :filial ORDER BY cod_mp"));
        q.bind(":filial", filial).exec();
        QList<std::pair<QString, QString>> portals;
        while (q.next()) portals.append({q.str("cod_mp"), q.str("filial")});
        for (const auto& [portal, portalBranch] : portals) {
            if (!PublisherEnabledOnPortal(db, publisher, portalBranch, portal)) continue;
            const QString column = PortalColumn(db, QStringLiteral("st_mp"), portal);
            if (column.isEmpty()) {
                qCWarning(lcMarketplace).noquote() << "portal" << portal << "has no stock column in st_mp; skipped";
                continue;
            }
            targets.append({column, portalBranch});
        }
    }
    // With no eligible portal the routine returns 0 and opens no transaction.
    if (targets.isEmpty()) return 0;
    // All the per-portal UPDATEs share one transaction, and commit runs only after each of them
    // has succeeded.
    db::Transaction tx(db);
    int changed = 0;
    // Only rows that already hold a positive quantity in the portal's column are changed, so rows
    // with null or zero there keep that value.
    for (const Target& t : targets)
        changed += db.execute(QStringLiteral("UPDATE st_mp SET %1 = :q WHERE nbook = :nbook AND %1 IS NOT NULL "
                                             "AND %1 > 0 AND filial = :filial").arg(t.column),
                              {{":q", quantity}, {":nbook", nbook}, {":filial", t.filial}});
    tx.commit();
    return changed;
}

bool PublisherEnabledOnPortal(db::Connection& db, const QString& publisher, const QString& filial,
                              const QString& portal) {
    return bestEffort(db, "PublisherEnabledOnPortal", [&] {
        const QString column = PortalColumn(db, QStringLiteral("edit_mp"), portal);
        if (column.isEmpty()) {
            qCWarning(lcMarketplace).noquote() << "portal" << portal << "has no column in edit_mp";
            return false;
        }
        db::Query q(db, QStringLiteral("SELECT %1 FROM edit_mp WHERE codigo = :codigo AND filial = :filial").arg(column));
        q.bind(":codigo", publisher).bind(":filial", filial).exec();
        // False when edit_mp has no row for the publisher and branch, or when its flag for the
        // portal is off.
        return q.next() && q.flag(column);
    });
}

bool UpdateEventProductRow(AppContext& ctx, const QString& nbook) {
    db::Connection& db = ctx.db();
    return bestEffort(db, "UpdateEventProductRow", [&] {
        // The row is updated only when exactly one cad_ev row has this nbook; zero or duplicate
        // rows give false.
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM cad_ev WHERE nbook = :nbook"), {{":nbook", nbook}}).toInt() != 1)
            return false;
        db::Query lv(db, QStringLiteral("SELECT isbn1, autor, author, title, publisher, ano, subj1, sellpr, list, "
                                        "conservacao, peso, statcd, edition, volume, binding FROM livros WHERE nbook = :nbook"));
        lv.bind(":nbook", nbook).exec();
        if (!lv.next()) return false;
        const QString autor = lv.str("autor");
        // A blank autor falls back to author, a null sellpr falls back to list, and the
        // publisher's fair name is cut to 60 characters.
        db::Params params{
            {":isbn", lv.value("isbn1")},
            {":autor", autor.trimmed().isEmpty() ? lv.value("author") : QVariant(autor)},
            {":titulo", lv.value("title")},
            // The fair's name of a publisher may be longer than the catalogue keeps.
            {":editora", SupplierEventName(db, lv.str("publisher")).left(60)},
            {":ano", lv.value("ano")},
            {":estante", SectionShelf(db, lv.str("subj1"))},
            {":preco", lv.isNull("sellpr") ? lv.value("list") : lv.value("sellpr")},
            {":conservacao", lv.value("conservacao")},
            {":statcd", lv.value("statcd")},
            {":edicao", lv.value("edition")},
            {":volume", lv.value("volume")},
            {":binding", lv.value("binding")},
            {":nbook", nbook}};
        QString sql = QStringLiteral("UPDATE cad_ev SET isbn = :isbn, autor = :autor, titulo = :titulo, editora = :editora, "
                                     "ano = :ano, estante = :estante, preco = :preco, conservacao = :conservacao, "
                                     "statcd = :statcd, edicao = :edicao, volume = :volume, binding = :binding");
        // A product without a weight keeps the weight the fair row has.
        if (!lv.isNull("peso")) {
            sql += QStringLiteral(", peso = :peso");
            // llround rounds halves away from zero, so 1.5 becomes 2 and 0.4 becomes 0; the whole
            // number is bound as a double.
            params.emplace_back(":peso", double(std::llround(lv.toDouble("peso"))));
        }
        db.execute(sql + QStringLiteral(" WHERE nbook = :nbook"), params);
        return true;
    });
}

QString BisacCodeByPrefix(db::Connection& db, const QString& prefix) {
    // Gives an empty string when the scalar comes back null.
    return db.scalar(QStringLiteral("SELECT codigo FROM pref_bisac WHERE prefixo = :p"), {{":p", prefix}}).toString();
}

QString PublisherExternalCode(db::Connection& db, const QString& code) {
    // Maps a publisher code to its code in ed_ext, and gives an empty string when the scalar comes
    // back null.
    return db.scalar(QStringLiteral("SELECT codigo FROM ed_ext WHERE editora = :e"), {{":e", code}}).toString();
}

}  // namespace zc::core
