/*
 * Links outside publisher and category names to local codes through the ed_ext and cat_ext tables,
 * and applies those links to the auxplan import buffer. The lookups read an existing link first
 * and then fall back to a search in cliforn or espec. EditoraFFExt records the link it finds,
 * while AssuntoFFExt does not. The review functions list buffer names that still have no code and
 * search candidates by name. They then link or create publishers inside one transaction, so the
 * link table and the buffer rows are committed together.
 */
#include "catalog/ImportMappings.h"

#include "core/ProductSearch.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::catalog {

namespace {

// Every database value is compared trimmed, and a null becomes an empty string.
QString bare(const QVariant& v) { return v.toString().trimmed(); }

}  // namespace

QString EditoraFFExt(db::Connection& db, const QString& name) {
    if (name.trimmed().isEmpty()) return {};
    const QString linked = bare(db.scalar(QStringLiteral("SELECT codigo FROM ed_ext WHERE editora = :e"), {{QStringLiteral(":e"), name}}));
    if (!linked.isEmpty()) return linked;
    // Falls back to a supplier whose name equals the upper-case name; when several match, the
    // lowest code is taken.
    db::Query q(db, QStringLiteral("SELECT codigo, nome FROM cliforn WHERE nome = :n AND tipo = 'F' ORDER BY codigo"));
    q.bind(QStringLiteral(":n"), name.toUpper()).exec();
    if (!q.next()) return {};
    const QString code = bare(q.value(0));
    // The result is released before IncluiEd_Ext runs its own statements on the same connection.
    q.finish();
    IncluiEd_Ext(db, code, name);
    return code;
}

void IncluiEd_Ext(db::Connection& db, const QString& publisher, const QString& name) {
    if (name.trimmed().isEmpty()) return;
    // The name is checked and stored cut to 60 characters, so names equal in their first 60
    // characters share one link; an existing link is never replaced.
    if (db.exists(QStringLiteral("SELECT 1 FROM ed_ext WHERE editora = :e"), {{QStringLiteral(":e"), name.left(60)}})) return;
    // The supplier's name is copied into the link row, cut to 70 characters; it is empty when the
    // code is not a supplier.
    const QString nome = bare(db.scalar(QStringLiteral("SELECT nome FROM cliforn WHERE codigo = :c AND tipo = 'F'"),
                                        {{QStringLiteral(":c"), publisher}}));
    db.execute(QStringLiteral("INSERT INTO ed_ext (editora, codigo, nome) VALUES (:e, :c, :n)"),
               {{QStringLiteral(":e"), name.left(60)}, {QStringLiteral(":c"), publisher}, {QStringLiteral(":n"), nome.left(70)}});
}

QString AssuntoFFExt(db::Connection& db, const QString& category) {
    if (category.trimmed().isEmpty()) return {};
    const QString linked =
        bare(db.scalar(QStringLiteral("SELECT codigo FROM cat_ext WHERE categoria = :c"), {{QStringLiteral(":c"), category.left(50)}}));
    if (!linked.isEmpty()) return linked;
    // The text is matched as it is, never as a pattern.
    return bare(db.scalar(QStringLiteral("SELECT codigo FROM espec WHERE UPPER(nome) LIKE :t ESCAPE '\\' ORDER BY codigo LIMIT 1"),
                          {{QStringLiteral(":t"), core::ContainsPattern(category.toUpper())}}));
}

void IncluiCategoriaFFExt(db::Connection& db, const QString& subject, const QString& category) {
    // Both a category and a subject code are needed; the subject code is stored cut to 3
    // characters.
    if (category.trimmed().isEmpty() || subject.isEmpty()) return;
    if (db.exists(QStringLiteral("SELECT 1 FROM cat_ext WHERE categoria = :c"), {{QStringLiteral(":c"), category.left(50)}})) return;
    const QString nome = bare(db.scalar(QStringLiteral("SELECT nome FROM espec WHERE codigo = :s"), {{QStringLiteral(":s"), subject}}));
    db.execute(QStringLiteral("INSERT INTO cat_ext (categoria, codigo, nome) VALUES (:c, :s, :n)"),
               {{QStringLiteral(":c"), category.left(50)}, {QStringLiteral(":s"), subject.left(3)}, {QStringLiteral(":n"), nome.left(50)}});
}

QString PublisherOfImprint(db::Connection& db, const QString& name) {
    if (name.trimmed().isEmpty()) return {};
    return bare(db.scalar(QStringLiteral("SELECT codigo FROM ed_ext WHERE editora = :e"), {{QStringLiteral(":e"), name}}));
}

QStringList UnmappedPublisherNames(db::Connection& db) {
    // A row counts as unmapped when its publisher is null or empty but its outside name is not;
    // each name appears once, sorted.
    db::Query q(db, QStringLiteral("SELECT DISTINCT editora FROM auxplan WHERE COALESCE(publisher, '') = '' AND COALESCE(editora, '') <> '' "
                                   "ORDER BY editora"));
    q.exec();
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
}

QStringList UnmappedCategories(db::Connection& db) {
    db::Query q(db, QStringLiteral("SELECT DISTINCT assunto FROM auxplan WHERE COALESCE(subj1, '') = '' AND COALESCE(assunto, '') <> '' "
                                   "ORDER BY assunto"));
    q.exec();
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
}

report::RowSet SuppliersNamed(db::Connection& db, const QString& text) {
    return report::RowSet::fromSql(db, QStringLiteral("SELECT codigo, nome FROM cliforn WHERE UPPER(nome) LIKE :t ESCAPE '\\' AND tipo = 'F' "
                                                      "ORDER BY nome"),
                                   {{QStringLiteral(":t"), core::ContainsPattern(text.toUpper())}});
}

report::RowSet SubjectsNamed(db::Connection& db, const QString& text) {
    return report::RowSet::fromSql(db, QStringLiteral("SELECT codigo, nome FROM espec WHERE UPPER(nome) LIKE :t ESCAPE '\\' ORDER BY nome"),
                                   {{QStringLiteral(":t"), core::ContainsPattern(text.toUpper())}});
}

void LinkPublisherName(db::Connection& db, const QString& name, const QString& publisher) {
    // The link and the buffer update commit together; the buffer column takes the code cut to 6
    // characters.
    db::Transaction tx(db);
    IncluiEd_Ext(db, publisher, name);
    db.execute(QStringLiteral("UPDATE auxplan SET publisher = :p WHERE editora = :e"),
               {{QStringLiteral(":p"), publisher.left(6)}, {QStringLiteral(":e"), name}});
    tx.commit();
}

void LinkCategory(db::Connection& db, const QString& category, const QString& subject) {
    db::Transaction tx(db);
    // IncluiCategoriaFFExt takes the subject first and the category second, the reverse of this
    // function's parameters.
    IncluiCategoriaFFExt(db, subject, category);
    db.execute(QStringLiteral("UPDATE auxplan SET subj1 = :s WHERE assunto = :a"),
               {{QStringLiteral(":s"), subject.left(3)}, {QStringLiteral(":a"), category}});
    tx.commit();
}

QStringList CreatePublishersForNames(db::Connection& db, const QStringList& names) {
    db::Transaction tx(db);
    // The highest numeric code of the range; codes with letters are passed over.
    qlonglong last = 800000;
    {
        db::Query q(db, QStringLiteral("SELECT codigo FROM cliforn WHERE codigo LIKE '8%'"));
        q.exec();
        while (q.next()) {
            bool ok = false;
            const qlonglong n = q.value(0).toString().trimmed().toLongLong(&ok);
            if (ok && n > last) last = n;
        }
    }
    QStringList codes;
    for (const QString& name : names) {
        QString code;
        // Steps past every code already in cliforn, including codes that do not parse as numbers,
        // so each inserted code is unused.
        do {
            code = QString::number(++last);
        } while (db.exists(QStringLiteral("SELECT 1 FROM cliforn WHERE codigo = :c"), {{QStringLiteral(":c"), code}}));
        db.execute(QStringLiteral("INSERT INTO cliforn (tipo, codigo, nome) VALUES ('F', :c, :n)"),
                   {{QStringLiteral(":c"), code}, {QStringLiteral(":n"), name.left(70)}});
        // Each name gets its supplier, its link and its buffer rows before the next name is
        // handled; all of them are committed together at the end.
        IncluiEd_Ext(db, code, name);
        db.execute(QStringLiteral("UPDATE auxplan SET publisher = :p WHERE editora = :e"),
                   {{QStringLiteral(":p"), code.left(6)}, {QStringLiteral(":e"), name}});
        codes << code;
    }
    tx.commit();
    return codes;
}

}  // namespace zc::catalog
