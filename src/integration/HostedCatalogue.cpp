// Catalogue data from the maker's hosted catalogue, and the lookup chain of an import-buffer row.

#include "integration/FrmSincAPI.h"

#include "catalog/ImportMappings.h"
#include "catalog/WebCatalog.h"
#include "core/AppContext.h"
#include "core/ProductDataRoutines.h"
#include "platform/db/Query.h"

#include <QDate>

namespace zc::integration {

namespace {

// A value counts as blank when it is null or only whitespace; a numeric 0 is not blank here, since
// fillNumber handles numbers.
bool blank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// Copies the hosted value into the target's column when the column is empty (0 for numbers) and the
// hosted value is present (above 0 for numbers).
void fillText(QVariantMap& to, const char* column, const QVariantMap& from, const char* hosted, int width) {
    const QString key = QString::fromLatin1(column);
    const QString value = from.value(QString::fromLatin1(hosted)).toString().trimmed();
    // The hosted text is trimmed and cut to the column width: a hosted "ano" of "2019-03" with
    // width 4 is stored as "2019".
    if (blank(to.value(key)) && !value.isEmpty()) to.insert(key, value.left(width));
}
void fillNumber(QVariantMap& to, const char* column, const QVariantMap& from, const char* hosted) {
    const QString key = QString::fromLatin1(column);
    const double value = from.value(QString::fromLatin1(hosted)).toDouble();
    // A negative or unconvertible hosted value counts as absent; an existing nonzero value is
    // never overwritten.
    if (to.value(key).toDouble() == 0 && value > 0) to.insert(key, value);
}

}  // namespace

bool TFrmSincAPI::BaixaDadosHEXOL(const QString& Tipo, LookupRecord& rec) {
    // QVariantMap::value falls back to the product row only when the marketplace map lacks the key
    // entirely, not when it holds an empty value; on the product side the ISBN is read from
    // "isbn1".
    const QString nbook = rec.marketplace.value(QStringLiteral("nbook"), rec.product.value(QStringLiteral("nbook"))).toString().trimmed();
    const QString isbn = rec.marketplace.value(QStringLiteral("isbn"), rec.product.value(QStringLiteral("isbn1"))).toString().trimmed();
    const auto hosted = catalog::PesqLvHexol(catalog::ReadWebCatalogSettings(m_ctx), nbook, isbn);
    // Without a hosted record the record is left untouched, so the caller can try another source.
    if (!hosted) return false;
    QVariantMap& lv = rec.product;
    fillText(lv, "author", *hosted, "author", 20);
    fillText(lv, "autor", *hosted, "autor", 100);
    fillText(lv, "subj1", *hosted, "subj1", 3);
    fillNumber(lv, "peso", *hosted, "peso");
    fillText(lv, "ano", *hosted, "ano", 4);
    fillText(lv, "edition", *hosted, "edition", 4);
    fillNumber(lv, "qtpag", *hosted, "qtpag");
    fillText(lv, "binding", *hosted, "binding", 1);
    // Only the "Catálogo" type touches the marketplace map; any other Tipo fills the register data
    // alone.
    if (Tipo == QStringLiteral("Catálogo")) {
        QVariantMap& mp = rec.marketplace;
        fillNumber(mp, "altura", *hosted, "altura");
        fillNumber(mp, "largura", *hosted, "largura");
        fillNumber(mp, "lombada", *hosted, "lombada");
        if (blank(mp.value(QStringLiteral("sinopse"))) && !blank(hosted->value(QStringLiteral("sinopse"))))
            mp.insert(QStringLiteral("sinopse"), hosted->value(QStringLiteral("sinopse")).toString());
        const QDate launch = hosted->value(QStringLiteral("dtlcto")).toDate();
        // The launch date is set only when the key is null or absent; a hosted date that does not
        // convert is ignored.
        if (mp.value(QStringLiteral("dtlcto")).isNull() && launch.isValid()) mp.insert(QStringLiteral("dtlcto"), launch);
    }
    return true;
}

bool TFrmSincAPI::BaixaDADOS_AuxPlan(const QString& vNbook, const QString& vISBN, QVariantMap& row) {
    const auto hosted = catalog::PesqLvHexol(catalog::ReadWebCatalogSettings(m_ctx), vNbook, vISBN);
    if (!hosted) return false;
    // The hosted "title" and "edition" land in the buffer's own columns "titulo" and "edicao".
    fillText(row, "titulo", *hosted, "title", 100);
    fillText(row, "author", *hosted, "author", 20);
    fillText(row, "autor", *hosted, "autor", 100);
    fillText(row, "publisher", *hosted, "publisher", 6);
    fillText(row, "subj1", *hosted, "subj1", 3);
    fillNumber(row, "peso", *hosted, "peso");
    fillText(row, "ano", *hosted, "ano", 4);
    fillText(row, "edicao", *hosted, "edition", 4);
    fillNumber(row, "qtpag", *hosted, "qtpag");
    fillText(row, "binding", *hosted, "binding", 1);
    fillNumber(row, "altura", *hosted, "altura");
    fillNumber(row, "largura", *hosted, "largura");
    fillNumber(row, "lombada", *hosted, "lombada");
    // Unlike the trimmed text fields, a hosted synopsis made only of spaces still counts as
    // present here.
    if (blank(row.value(QStringLiteral("sinopse"))) && !hosted->value(QStringLiteral("sinopse")).toString().isEmpty())
        row.insert(QStringLiteral("sinopse"), hosted->value(QStringLiteral("sinopse")).toString());
    return true;
}

void TFrmSincAPI::IncluiSinopse(const QString& nbook) {
    db::Connection& db = m_ctx.db();
    db::Query q(db, QStringLiteral("SELECT isbn, sinopse FROM lv_mp WHERE nbook = :b"));
    q.bind(QStringLiteral(":b"), nbook).exec();
    if (!q.next()) return;
    const QString isbn = q.str(QStringLiteral("isbn")).trimmed();
    const QString current = q.str(QStringLiteral("sinopse"));
    q.finish();
    QString text;
    // An existing synopsis is shortened again; only a missing one is fetched.
    if (!current.trimmed().isEmpty()) {
        text = core::ShortenSynopsis(current);
    } else {
        const catalog::Synopsis hosted = catalog::PesqSinHexol(catalog::ReadWebCatalogSettings(m_ctx), nbook, isbn);
        // Any outcome other than Found leaves the stored synopsis as it is.
        if (hosted.status != catalog::Synopsis::Status::Found) return;
        text = core::ShortenSynopsis(hosted.text);
    }
    // The UPDATE runs only when shortening or fetching changed the text.
    if (text != current)
        db.execute(QStringLiteral("UPDATE lv_mp SET sinopse = :s WHERE nbook = :b"), {{QStringLiteral(":s"), text}, {QStringLiteral(":b"), nbook}});
}

bool TFrmSincAPI::ChecaAuxPlan_OnLine(const QString& vISBN, QVariantMap& row) {
    // The sources work on a copy of the row, held as the product side of a record; the marketplace
    // side stays empty.
    LookupRecord rec{row, {}};
    // The || chain stops at the first source that returns true, so later sources run only after
    // earlier ones fail. The hosted lookup gets an empty product code.
    const bool found = BaixaDADOS_AuxPlan(QString(), vISBN, rec.product) || AchaMVB(vISBN, QStringLiteral("AuxPlan"), rec) ||
                       AchaBookInfo(vISBN, QStringLiteral("AuxPlan"), rec);
    // The row is copied back even on failure, so fields a failing source wrote before giving up
    // reach the caller; an exception from AchaBookInfo skips this copy and leaves row unchanged.
    row = rec.product;
    if (!found) return false;
    db::Connection& db = m_ctx.db();
    const QString subject = row.value(QStringLiteral("subj1")).toString().trimmed();
    const QString category = row.value(QStringLiteral("assunto")).toString().trimmed();
    // A subject mapping is recorded only when both the local subject code and the outside category
    // are known; the same holds for the publisher pair below.
    if (!subject.isEmpty() && !category.isEmpty()) catalog::IncluiCategoriaFFExt(db, subject, category);
    const QString publisher = row.value(QStringLiteral("publisher")).toString().trimmed();
    const QString outside = row.value(QStringLiteral("editora")).toString().trimmed();
    if (!publisher.isEmpty() && !outside.isEmpty()) catalog::IncluiEd_Ext(db, publisher, outside);
    return true;
}

}  // namespace zc::integration
