// The review of one product for the marketplace catalogue.

#include "integration/FrmSincAPI.h"

#include "core/AppContext.h"
#include "core/MarketplaceRows.h"
#include "core/ProductDataRoutines.h"
#include "core/StockRows.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDate>

namespace zc::integration {

namespace {

// Read from livros into rec.product; formato, di and dtatual are used by the review but are not
// written back to livros.
const QStringList kProductColumns = {"title", "author", "autor", "publisher", "supplier", "subj1", "peso", "ano",
                                     "edition", "qtpag", "binding", "statcd", "formato", "di", "dtatual"};
// Read from lv_mp into rec.marketplace; nbook and isbn are read but not written back.
const QStringList kMarketplaceColumns = {"nbook", "isbn", "altura", "largura", "lombada", "sinopse", "dtlcto", "link_img", "idioma", "bisac"};

// Returns an empty map when nbook has no row, so later lookups get invalid values; only the first
// matching row is read.
QVariantMap readRow(db::Connection& db, const QString& table, const QStringList& columns, const QString& nbook) {
    db::Query q(db, QStringLiteral("SELECT %1 FROM %2 WHERE nbook = :b").arg(columns.join(QStringLiteral(", ")), table));
    q.bind(QStringLiteral(":b"), nbook).exec();
    QVariantMap row;
    if (q.next())
        for (const QString& c : columns) row.insert(c, q.value(c));
    q.finish();
    return row;
}

// Copies the two rows into the structures the completeness rule takes, trimming text and reading
// numbers as doubles; missing keys give empty text and 0.
bool completeFor(const TFrmSincAPI::LookupRecord& rec) {
    const QVariantMap& v = rec.product;
    const QVariantMap& m = rec.marketplace;
    auto t = [](const QVariantMap& r, const char* k) { return r.value(QString::fromLatin1(k)).toString().trimmed(); };
    auto n = [](const QVariantMap& r, const char* k) { return r.value(QString::fromLatin1(k)).toDouble(); };
    core::ProductRegister lv;
    lv.TITLE = t(v, "title");
    lv.SUBJ1 = t(v, "subj1");
    lv.ANO = t(v, "ano");
    lv.EDITION = t(v, "edition");
    lv.AUTHOR = t(v, "author");
    lv.PUBLISHER = t(v, "publisher");
    lv.PESO = n(v, "peso");
    lv.QTPAG = int(n(v, "qtpag"));
    core::MarketplaceProduct mp;
    mp.ISBN = t(m, "isbn");
    mp.SINOPSE = t(m, "sinopse");
    mp.LINK_IMG = t(m, "link_img");
    mp.ALTURA = n(m, "altura");
    mp.LARGURA = n(m, "largura");
    mp.LOMBADA = n(m, "lombada");
    return core::IsMarketplaceProductComplete(lv, mp);
}

}  // namespace

// Returns whether the product is complete after the review; when given, step is called once before
// either return.
bool TFrmSincAPI::RevisaCatalogo(const QString& vNbook, const std::function<void()>& step) {
    db::Connection& db = m_ctx.db();
    const QString filial = m_ctx.session().vFilial;
    // Without a marketplace row the product is skipped with nothing read or written, yet step
    // still advances.
    if (!core::EnsureMarketplaceProductRow(m_ctx, vNbook)) {
        if (step) step();
        return false;
    }
    LookupRecord rec{readRow(db, QStringLiteral("livros"), kProductColumns, vNbook), readRow(db, QStringLiteral("lv_mp"), kMarketplaceColumns, vNbook)};
    const QString catalogue = QStringLiteral("Catálogo");
    BaixaDadosHEXOL(catalogue, rec);
    QVariantMap& mp = rec.marketplace;
    // Dimensions are derived from format, binding, page count and weight only when height or width
    // is 0, and each derived value is stored only if it is positive.
    if (mp.value(QStringLiteral("altura")).toDouble() == 0 || mp.value(QStringLiteral("largura")).toDouble() == 0) {
        const core::Dimensions d = core::ParseDimensions(rec.product.value(QStringLiteral("formato")).toString().trimmed(),
                                                         rec.product.value(QStringLiteral("binding")).toString().trimmed(),
                                                         rec.product.value(QStringLiteral("qtpag")).toInt(),
                                                         rec.product.value(QStringLiteral("peso")).toDouble());
        if (d.height > 0) mp.insert(QStringLiteral("altura"), d.height);
        if (d.width > 0) mp.insert(QStringLiteral("largura"), d.width);
        if (d.thickness > 0) mp.insert(QStringLiteral("lombada"), d.thickness);
    }
    // Cover and synopsis work on the stored record: their results are read back.
    IncluiImagem(vNbook);
    IncluiSinopse(vNbook);
    const QVariantMap stored = readRow(db, QStringLiteral("lv_mp"), {QStringLiteral("link_img"), QStringLiteral("sinopse")}, vNbook);
    // A value already in rec wins; the stored one fills in only an empty link or synopsis.
    for (const char* c : {"link_img", "sinopse"})
        if (mp.value(QString::fromLatin1(c)).toString().trimmed().isEmpty()) mp.insert(QString::fromLatin1(c), stored.value(QString::fromLatin1(c)));
    const QString isbn = mp.value(QStringLiteral("isbn")).toString().trimmed();
    try {
        // AchaBookInfo is asked only if the record is still incomplete after AchaMVB.
        if (!completeFor(rec)) AchaMVB(isbn, catalogue, rec);
        if (!completeFor(rec)) AchaBookInfo(isbn, catalogue, rec);
    } catch (const std::exception&) {
        // A reply that could not be read leaves the product as the other sources left it.
    }
    // Judged once more after all sources, and this one value goes both to cad_ok and to the
    // caller.
    const bool complete = completeFor(rec);

    // Both updates, the stock row and the portal flags run inside one transaction, which is
    // committed only at the end.
    db::Transaction tx(db);
    QStringList sets;
    db::Params p = {{QStringLiteral(":b"), vNbook}};
    for (const QString& c : kProductColumns) {
        if (c == QLatin1String("dtatual") || c == QLatin1String("di") || c == QLatin1String("formato")) continue;
        sets << c + QStringLiteral(" = :") + c;
        p.emplace_back(QLatin1Char(':') + c, rec.product.value(c));
    }
    // The column names come from the constant lists; only their values are bound.
    db.execute(QStringLiteral("UPDATE livros SET %1 WHERE nbook = :b").arg(sets.join(QStringLiteral(", "))), p);
    sets.clear();
    p = {{QStringLiteral(":b"), vNbook}, {QStringLiteral(":ok"), complete}, {QStringLiteral(":dt"), rec.product.value(QStringLiteral("dtatual"))}};
    for (const QString& c : kMarketplaceColumns) {
        if (c == QLatin1String("nbook") || c == QLatin1String("isbn")) continue;
        sets << c + QStringLiteral(" = :") + c;
        p.emplace_back(QLatin1Char(':') + c, mp.value(c));
    }
    db.execute(QStringLiteral("UPDATE lv_mp SET %1, cad_ok = :ok, dtatual = :dt WHERE nbook = :b").arg(sets.join(QStringLiteral(", "))), p);
    core::OpenStockRow(m_ctx, vNbook, filial, rec.product.value(QStringLiteral("di")).toString().trimmed(), 0, QStringLiteral("disp"));
    // Portals that hold the product as waiting (1) are asked for its catalogue data (7).
    db::Query portals(db, QStringLiteral("SELECT cod_mp FROM tab_mp WHERE sinc = 1 AND filial = :f"));
    portals.bind(QStringLiteral(":f"), filial).exec();
    QStringList columns;
    // All portal column names are collected and the query is finished before any UPDATE runs on
    // the same connection.
    while (portals.next()) {
        const QString c = core::PortalColumn(db, QStringLiteral("st_mp"), portals.value(0).toString());
        if (!c.isEmpty()) columns << c;
    }
    portals.finish();
    // Only columns still holding 1 for this product and branch change, so a portal in any other
    // state keeps its value.
    for (const QString& c : columns)
        db.execute(QStringLiteral("UPDATE st_mp SET %1 = 7 WHERE nbook = :b AND filial = :f AND %1 = 1").arg(c),
                   {{QStringLiteral(":b"), vNbook}, {QStringLiteral(":f"), filial}});
    tx.commit();
    if (step) step();
    return complete;
}

}  // namespace zc::integration
