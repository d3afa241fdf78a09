/*
 * Validates and converts product data before it is offered on marketplaces. ISBN texts are checked
 * and turned into their other form, and weight, dimensions and synopsis are derived from register
 * values. ReadProductRegister loads the livros and lv_mp rows into the two structs that the
 * completeness checks then test. The functions share no state: each reads only its arguments or
 * its own queries.
 */
#include "core/ProductDataRoutines.h"

#include "core/CheckDigits.h"
#include "core/TextRoutines.h"
#include "platform/db/Query.h"

namespace zc::core {

namespace {

// Empty text is not all digits. QChar::isDigit also accepts non-ASCII digits, so code points above
// 127 are rejected to keep only 0 to 9.
bool allDigits(QStringView s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!c.isDigit() || c.unicode() > 127) return false;
    return true;
}

// A number as typed in a dimension text: digits with a comma or point.
double toNumber(const QString& s) {
    bool ok = false;
    // A comma is read as a decimal point, so "14,5" gives 14.5; text that does not convert gives
    // 0.
    const double v = QString(s).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? v : 0;
}

}  // namespace

bool IsPlausibleIsbn(const QString& text) {
    if (text == QLatin1String("ISBN NULO") || text == QStringLiteral("ISBN INVÁLIDO")) return false;
    // Lengths 8 and 12 are tested as they stand, untrimmed, and every character must be a digit.
    if (text.size() == 8 || text.size() == 12) return allDigits(text);
    // Only the ten-character form is trimmed, so a ten-character code padded with blanks still
    // counts. For ten, only the first nine must be digits, which leaves the last character free.
    const bool ten = text.trimmed().size() == 10;
    if (!ten && text.size() != 13) return false;
    const QString s = ten ? text.trimmed() : text;
    if (s.startsWith(QLatin1String("000"))) return false;
    // For 13 characters, a leading blank fails here; a trimmed ten cannot start with one.
    if (s[0] == u' ' || s[1] == u' ') return false;
    return allDigits(ten ? QStringView(s).left(9) : QStringView(s));
}

QString ConvertIsbn(const QString& isbn) {
    if (isbn.size() == 10) return CompleteEan13(QStringLiteral("978") + isbn);
    if (isbn.size() == 13) return CompleteIsbn10(isbn.mid(3, 9));
    return isbn;
}

double ProductWeight(db::Connection& db, const QString& nbook) {
    const QVariant v = db.scalar(QStringLiteral("SELECT peso FROM livros WHERE nbook = :nbook"), {{":nbook", nbook}});
    const double w = v.toDouble();
    // Examples: 0.35 becomes 350 grams, 350 stays 350, and NULL or -1 gives 500.
    if (v.isNull() || w <= 0) return 500;
    return w >= 10 ? w : w * 1000;
}

Dimensions ParseDimensions(const QString& text, const QString& binding, int pages, double weightGrams) {
    Dimensions d;
    const QString t = text.trimmed();
    if (t.size() < 3) {
        if (weightGrams > 1000) { d.width = 22; d.height = 29; }
        else if (weightGrams > 500) { d.width = 17; d.height = 24; }
        else if (weightGrams > 0) { d.width = 14; d.height = 21; }
    } else {
        // Width is the text before the first blank or x: "14,5 x 21" stops at the blank and gives
        // 14.5, then the scan skips " x " and reads "21" as the height. Height digits may carry a
        // comma but not a point. A text with no separator leaves both at 0.
        int i = 0;
        while (i < t.size() && t[i] != u' ' && t[i] != u'x' && t[i] != u'X') ++i;
        if (i < t.size()) d.width = toNumber(t.left(i));
        while (i < t.size() && !t[i].isDigit()) ++i;
        int j = i;
        while (j < t.size() && (t[j].isDigit() || t[j] == u',')) ++j;
        if (j > i) d.height = toNumber(t.mid(i, j - i));
    }
    // Example: 360 pages give 2.0 cm, or 2.5 with binding "C"; zero pages leave the thickness at
    // 0.
    if (pages > 0) {
        d.thickness = RoundValue(pages / 180.0, -1);
        if (binding == QLatin1String("C")) d.thickness += 0.5;
    }
    return d;
}

QString ShortenSynopsis(const QString& text) {
    QString s = text;
    if (s.size() > 1000) {
        s = s.left(1000);
        const int stop = s.lastIndexOf(QLatin1Char('.'));
        if (stop >= 0) s = s.left(stop + 1);
    }
    s.remove(QLatin1Char('"'));
    s.remove(QLatin1Char('|'));
    return s;
}

bool IsProductComplete(const ProductRegister& lv) {
    return !lv.TITLE.isEmpty() && lv.PESO > 0 && !lv.SUBJ1.isEmpty() && !lv.ANO.isEmpty() && !lv.EDITION.isEmpty() &&
           !lv.AUTHOR.isEmpty() && !lv.PUBLISHER.isEmpty() && lv.QTPAG > 0;
}

bool IsMarketplaceProductComplete(const ProductRegister& lv, const MarketplaceProduct& mp) {
    return IsPlausibleIsbn(mp.ISBN) && !lv.TITLE.isEmpty() && lv.PESO > 0 && !lv.SUBJ1.isEmpty() &&
           !lv.ANO.isEmpty() && !mp.SINOPSE.isEmpty() && lv.QTPAG > 0 && !lv.EDITION.isEmpty() && mp.ALTURA > 0 &&
           mp.LARGURA > 0 && mp.LOMBADA > 0 && !mp.LINK_IMG.isEmpty();
}

bool ReadProductRegister(db::Connection& db, const QString& nbook, ProductRegister* lv, MarketplaceProduct* mp) {
    db::Query q(db, QStringLiteral("SELECT title, subj1, ano, edition, author, publisher, peso, qtpag FROM livros WHERE nbook = :nbook"));
    q.bind(":nbook", nbook).exec();
    if (!q.next()) return false;
    // Either pointer may be null to skip that part, but the result is true only when the livros
    // row exists.
    if (lv) {
        lv->TITLE = q.str("title").trimmed();
        lv->SUBJ1 = q.str("subj1").trimmed();
        lv->ANO = q.str("ano").trimmed();
        lv->EDITION = q.str("edition").trimmed();
        lv->AUTHOR = q.str("author").trimmed();
        lv->PUBLISHER = q.str("publisher").trimmed();
        lv->PESO = q.toDouble("peso");
        lv->QTPAG = q.toInt("qtpag");
    }
    if (mp) {
        *mp = MarketplaceProduct{};
        db::Query m(db, QStringLiteral("SELECT isbn, sinopse, link_img, altura, largura, lombada FROM lv_mp WHERE nbook = :nbook"));
        m.bind(":nbook", nbook).exec();
        if (m.next()) {
            mp->ISBN = m.str("isbn");
            mp->SINOPSE = m.str("sinopse").trimmed();
            mp->LINK_IMG = m.str("link_img").trimmed();
            mp->ALTURA = m.toDouble("altura");
            mp->LARGURA = m.toDouble("largura");
            mp->LOMBADA = m.toDouble("lombada");
        }
    }
    return true;
}

}  // namespace zc::core
