/*
 * Holds the rules shared by the product registers. New codes are built as three capital letters of
 * the author plus a three-digit serial, or with the numeric generator. The file also holds the
 * barcode length and check-digit rules, the duplicate lookup under either ISBN form and the
 * assignment of free internal barcodes. Its smaller helpers compute a price from a markup, copy a
 * product as a template, pick the product type from a fiscal code and handle the condition
 * phrases.
 */
#include "catalog/ProductRules.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/CodeGenerators.h"
#include "core/Interaction.h"
#include "core/ProductDataRoutines.h"
#include "core/TextRoutines.h"
#include "platform/db/Query.h"

namespace zc::catalog {

namespace {

// The upper bound :lim lets NovoNbook search again below a code it has rejected.
const QString kSqlMaxBelow = QStringLiteral("SELECT MAX(nbook) FROM livros WHERE nbook LIKE :p AND nbook < :lim");
const QString kSqlMaxPrefix = QStringLiteral("SELECT MAX(nbook) FROM livros WHERE nbook LIKE :p");
const QString kSqlMatch = QStringLiteral("SELECT nbook, isbn1, author, title, ano, edition FROM livros");

// An empty string counts as not numeric, and callers test for empty first.
bool digitsOnly(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// An empty serial starts at "001", and "041" becomes "042". At "999" the letter prefix is full, so
// the numeric generator gives the code instead.
QString nextSerialCode(core::AppContext& ctx, const QString& prefix, const QString& serial) {
    if (serial.isEmpty()) return prefix + QStringLiteral("001");
    if (serial == QLatin1String("999")) return core::NewProductCode(ctx);
    return prefix + QString::number(serial.toInt() + 1).rightJustified(3, u'0');
}

}  // namespace

// U and S are the used statuses, so used copies may share a new book's ISBN.
bool IsUsedStatus(const QString& statcd) {
    const QString s = statcd.trimmed();
    return s == QLatin1String("U") || s == QLatin1String("S");
}

// The first three capitals A–Z are taken in order and anything else is skipped: "MACHADO" gives
// "MAC". With fewer than three capitals, as in "de Souza, Ana", the result is "AAA".
QString LetrasAutor(const QString& text) {
    QString out;
    for (QChar c : text.trimmed()) {
        if (c >= u'A' && c <= u'Z') out += c;
        if (out.size() == 3) return out;
    }
    return QStringLiteral("AAA");
}

// Numeric codes are used for the edition "Drevantulo", or when the third character of base.obs is
// 'N' followed by nothing or a space. "XXN" gives true and "XXNA" gives false.
bool NumericProductCodes(const QString& edition, const QString& baseObs) {
    if (edition == QLatin1String("Drevantulo")) return true;
    if (baseObs.size() < 3 || baseObs.at(2) != u'N') return false;
    return baseObs.size() < 4 || baseObs.at(3) == u' ';
}

QString NovoNbook(core::AppContext& ctx, core::Interaction& ui, const QString& shortAuthor) {
    db::Connection& db = ctx.db();
    const QString obs = db.scalar(QStringLiteral("SELECT obs FROM base")).toString();
    if (NumericProductCodes(ctx.session().vSfw, obs)) return core::NewProductCode(ctx);
    const QString prefix = LetrasAutor(shortAuthor);
    QString limit = prefix + QStringLiteral("ZZZ");
    QString serial;
    // The loop takes the highest code under the prefix and below the limit. If that code's serial
    // is not digits, the user is told and the limit moves down to it. With MAC041 and MACX12,
    // MACX12 is rejected first, then MAC042 results.
    for (;;) {
        const QString top = db.scalar(kSqlMaxBelow, {{QStringLiteral(":p"), prefix + QLatin1Char('%')}, {QStringLiteral(":lim"), limit}})
                                .toString()
                                .trimmed();
        // The serial is the three characters after the prefix. When no code is found, top is empty
        // and the serial is empty too.
        serial = top.mid(3, 3).trimmed();
        if (serial.isEmpty() || digitsOnly(serial)) break;
        ui.inform(QStringLiteral("Atenção!"), QStringLiteral("Encontrado produto com código inválido: %1\rCadastre novamente e junte os "
                                                             "códigos em Produtos Duplicados")
                                                  .arg(top));
        limit = top;
    }
    return nextSerialCode(ctx, prefix, serial);
}

QString NovoNbookGrupo(core::AppContext& ctx, const QString& group) {
    const QString prefix = LetrasAutor(group);
    const QString top = ctx.db().scalar(kSqlMaxPrefix, {{QStringLiteral(":p"), prefix + QLatin1Char('%')}}).toString().trimmed();
    const QString serial = top.mid(3, 3).trimmed();
    // Unlike NovoNbook, an invalid top code throws here instead of being stepped past.
    if (!serial.isEmpty() && !digitsOnly(serial))
        throw std::runtime_error(QStringLiteral("Código inválido no cadastro: %1").arg(top).toStdString());
    return nextSerialCode(ctx, prefix, serial);
}

QString BarcodeProblem(const QString& isbn) {
    const QString t = isbn.trimmed();
    const int n = int(t.size());
    // An empty or 8-character code passes. From 12 characters up, only codes starting "97" are
    // checked, and at 10 only "85". Lengths 1–7, 9 and 11 are refused.
    if (n == 0 || n == 8) return {};
    if (n >= 12) return (t.startsWith(QLatin1String("97")) && !core::IsEanValid(t)) ? kMsgIsbnInvalido : QString();
    if (n == 10) return (t.startsWith(QLatin1String("85")) && !core::IsIsbn10Valid(t)) ? kMsgIsbnInvalido : QString();
    return kMsgCodBarrasInvalido;
}

std::optional<ProductMatch> ExisteProd(db::Connection& db, const QString& column, const QString& value,
                                       const QString& excludeNbook, bool skipUsed) {
    const QString v = value.trimmed();
    QString sql = kSqlMatch;
    db::Params p{{QStringLiteral(":v"), v}};
    if (column == QLatin1String("isbn1")) {
        QString other;
        // The other form is computed only for 10 or 13 characters starting "85" or "978". When it
        // equals the typed value, a single condition is used.
        if ((v.size() == 13 || v.size() == 10) && (v.startsWith(QLatin1String("978")) || v.startsWith(QLatin1String("85")))) {
            try {
                other = core::ConvertIsbn(v);
            } catch (const std::invalid_argument&) {
                other.clear();  // not digits: only the form typed is sought
            }
        }
        if (!other.isEmpty() && other != v) {
            sql += QStringLiteral(" WHERE (isbn1 = :v OR isbn1 = :o)");
            p.push_back({QStringLiteral(":o"), other});
        } else {
            sql += QStringLiteral(" WHERE isbn1 = :v");
        }
    } else if (column == QLatin1String("nbook")) {
        sql += QStringLiteral(" WHERE nbook = :v");
    } else {
        throw std::invalid_argument("ExisteProd: unknown column");
    }
    if (!excludeNbook.isEmpty()) {
        sql += QStringLiteral(" AND nbook <> :x");
        p.push_back({QStringLiteral(":x"), excludeNbook});
    }
    // COALESCE makes a NULL status count as not used.
    if (skipUsed) sql += QStringLiteral(" AND COALESCE(statcd, '') NOT IN ('U', 'S')");
    // Of several matches, the lowest code is returned.
    sql += QStringLiteral(" ORDER BY nbook LIMIT 1");
    db::Query q(db, sql);
    q.bind(p).exec();
    if (!q.next()) return std::nullopt;
    auto s = [&](const char* c) { return q.str(QString::fromLatin1(c)).trimmed(); };
    return ProductMatch{s("nbook"), s("isbn1"), s("author"), s("title"), s("ano"), s("edition")};
}

QString DuplicateMessage(const ProductMatch& m) {
    return QStringLiteral("Produto já cadastrado:\rCódigo: %1   ISBN: %2   Autor: %3\r%4\rEdição: %5   Ano: %6")
        .arg(m.nbook, m.isbn1, m.author, m.title, m.edition, m.ano);
}

QString InstallationCode(db::Connection& db) {
    return core::PadLeft(db.scalar(QStringLiteral("SELECT codigo FROM base")).toString().trimmed(), 4, u'0');
}

QString ChecaNovoISBN(db::Connection& db, const QString& isbn) {
    const QString stem = QStringLiteral("979") + InstallationCode(db);
    QString current = isbn.trimmed();
    // Only codes in this installation's internal range, "979" plus the installation code, are
    // checked; other values return trimmed.
    if (!current.startsWith(stem)) return current;
    while (db.exists(QStringLiteral("SELECT 1 FROM livros WHERE isbn1 = :i"), {{QStringLiteral(":i"), current}})) {
        // While the code is taken, the highest 13-character code in the range gives the serial,
        // read as five digits after the first seven characters. That serial plus one, for example
        // 00041 to 00042, gets a trailing '0' before completion. The loop repeats until a free
        // code is found.
        const QString top = db.scalar(QStringLiteral("SELECT MAX(isbn1) FROM livros WHERE isbn1 LIKE :p AND LENGTH(isbn1) = 13"),
                                      {{QStringLiteral(":p"), stem + QLatin1Char('%')}})
                                .toString();
        const int serial = top.mid(7, 5).toInt() + 1;
        if (serial > 99999) throw std::runtime_error("Não há mais códigos de barras internos livres para esta instalação.");
        current = core::CompleteEan13(stem + QString::number(serial).rightJustified(5, u'0') + u'0');
    }
    return current;
}

// The markup is a percentage: a list price of 40 with markup 25 gives 40 × 1.25 = 50.
Money SalePriceFromMarkup(Money list, double markup) { return list * (markup / 100.0 + 1.0); }

double TypeMarkup(db::Connection& db, const QString& tpprod) {
    return db.scalar(QStringLiteral("SELECT margem FROM tipo_produto WHERE codigo = :c"), {{QStringLiteral(":c"), tpprod}}).toDouble();
}

QVariantMap CopiaProduto(db::Connection& db, const QString& nbook) {
    // The copy carries descriptive fields and the list price, but not the code, sale price, status
    // or dates.
    static const QStringList cols = {"publisher", "isbn1", "author", "title", "supplier", "edition", "subj1", "subj2",
                                     "subj3", "volume", "binding", "tpprod", "di", "list", "cst", "moeda",
                                     "formato", "qtpag", "peso", "ano", "autor", "conservacao"};
    db::Query q(db, QStringLiteral("SELECT %1 FROM livros WHERE nbook = :n").arg(cols.join(QStringLiteral(", "))));
    q.bind(QStringLiteral(":n"), nbook).exec();
    QVariantMap out;
    if (!q.next()) return out;
    for (const QString& c : cols) out.insert(c, q.value(c));
    return out;
}

std::optional<TypeAndSection> AchaTpProd(db::Connection& db, const QString& ncm) {
    const QString n = ncm.trimmed();
    // A fiscal code starting "49" maps straight to type "L", section "1". Any other code takes the
    // lowest tipo_produto code with that classfisc, or nothing when none exists.
    if (n.startsWith(QLatin1String("49"))) return TypeAndSection{QStringLiteral("L"), QStringLiteral("1")};
    db::Query q(db, QStringLiteral("SELECT codigo, secao FROM tipo_produto WHERE classfisc = :n ORDER BY codigo"));
    q.bind(QStringLiteral(":n"), n).exec();
    if (!q.next()) return std::nullopt;
    return TypeAndSection{q.str(QStringLiteral("codigo")).trimmed(), q.str(QStringLiteral("secao")).trimmed()};
}

QList<ConditionPhrase> ConditionPhrases(db::Connection& db) {
    db::Query q(db, QStringLiteral("SELECT ordem, descricao FROM conservacao ORDER BY ordem"));
    q.exec();
    QList<ConditionPhrase> out;
    while (q.next()) out.append({q.toInt(QStringLiteral("ordem")), q.str(QStringLiteral("descricao")).trimmed()});
    return out;
}

QString AppendConditionPhrases(const QString& memo, const QStringList& phrases) {
    QString out = memo;
    // Phrases are joined by single spaces. While the text is blank, a phrase replaces it, so ""
    // with "A" and "B" gives "A B".
    for (const QString& p : phrases) out = out.trimmed().isEmpty() ? p : out + QLatin1Char(' ') + p;
    return out;
}

}  // namespace zc::catalog
