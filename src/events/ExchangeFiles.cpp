/*
 * Builds and saves the fixed-width exchange files. ExchangeFileName names the file and
 * DocumentItems reads a document's lines. ExchangeFileLines turns the document into a header line
 * plus one line per item, looking up product data in the catalogue. SaveTextLines writes the lines
 * out. Amounts go out as cents through CentsText, and the product weight in its shortest decimal
 * form.
 */
#include "events/ExchangeFiles.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringConverter>

namespace zc::events {

namespace {

// fillRight and fillLeft pad but never cut, so a longer value keeps its full length. cutRight pads
// and also cuts to exactly width characters.
QString fillRight(const QString& s, int width) { return s.leftJustified(width, QLatin1Char(' '), false); }
QString cutRight(const QString& s, int width) { return s.leftJustified(width, QLatin1Char(' '), true); }
QString fillLeft(const QString& s, int width, QChar c = QLatin1Char(' ')) { return s.rightJustified(width, c, false); }

// The product weight in its shortest decimal form ("0.35", "2").
QString weightText(double peso) {
    // Six decimals are written, then trailing zeros and a bare point are dropped. So 0.35 gives
    // "0.350000" and then "0.35", and 2 gives "2.000000" and then "2".
    QString s = QString::number(peso, 'f', 6);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s;
}

}  // namespace

QString CentsText(Money value) {
    const int64_t raw = value.raw();
    // Four decimals kept; cents to the nearest, halves away from zero.
    const int64_t cents = raw >= 0 ? (raw + 50) / 100 : -((-raw + 50) / 100);
    // Padding to three digits keeps a leading zero before the cents: 5 cents gives "005", and
    // minus 5 gives "-005".
    const QString digits = QString::number(cents < 0 ? -cents : cents).rightJustified(3, QLatin1Char('0'));
    return cents < 0 ? QLatin1Char('-') + digits : digits;
}

QChar ExchangeKind(FileRoutine routine) {
    switch (routine) {
    case FileRoutine::TransferenciaSaida: return QLatin1Char('T');
    case FileRoutine::EstoqueCongresso: return QLatin1Char('E');
    case FileRoutine::PedidoFilial: return QLatin1Char('P');
    }
    // A value outside the three routines falls back to "T".
    return QLatin1Char('T');
}

QString ExchangeFileName(FileRoutine routine, const QString& filial, int nped) {
    // Only up to three letters or digits pass, so the branch cannot bring separators or dots into
    // the name. For example, the order routine with branch "01" and document 42 gives "P0142.TXT".
    static const QRegularExpression safe(QStringLiteral("^[0-9A-Za-z]{0,3}$"));
    if (!safe.match(filial).hasMatch() || nped < 0) return {};
    return ExchangeKind(routine) + filial + QString::number(nped) + QStringLiteral(".TXT");
}

QStringList ExchangeFileLines(core::AppContext& ctx, FileRoutine routine, const ExchangeDocument& doc) {
    const bool event = routine == FileRoutine::EstoqueCongresso;
    const QString nped = QString::number(doc.nped);
    QStringList lines;
    // Header layout: kind letter, then the branch in 3 and the document number in 7. Both are
    // right-aligned for an event file and left-aligned otherwise. Then the value in cents,
    // right-aligned in 8 with spaces, NF cut to 6, series cut to 2, and the date as dd/MM/yy.
    lines << ExchangeKind(routine) + (event ? fillLeft(doc.filial, 3) : fillRight(doc.filial, 3)) +
                 (event ? fillLeft(nped, 7) : fillRight(nped, 7)) + fillLeft(CentsText(doc.value), 8) + cutRight(doc.nf, 6) +
                 cutRight(doc.serie, 2) + doc.date.toString(QStringLiteral("dd/MM/yy"));
    db::Connection& db = ctx.db();
    for (const ExchangeItem& it : doc.items) {
        // One catalogue query is run per item. An unknown product leaves every column blank and
        // the weight at 0.
        db::Query q(db, QStringLiteral("SELECT isbn1, author, title, publisher, supplier, statcd, tpprod, subj1, peso "
                                       "FROM livros WHERE nbook = :n"));
        q.bind({{QStringLiteral(":n"), it.nbook}}).exec();
        const bool found = q.next();
        QHash<QString, QString> p;
        for (const char* c : {"isbn1", "author", "title", "publisher", "supplier", "statcd", "tpprod", "subj1"})
            p.insert(QString::fromLatin1(c), found ? q.str(QString::fromLatin1(c)) : QString());
        const double peso = found ? q.toDouble(QStringLiteral("peso")) : 0.0;
        // The product row is finished with before the publisher and section name lookups run their
        // own statements on the same connection.
        q.finish();
        auto col = [&](const char* c) { return p.value(QString::fromLatin1(c)); };
        const QString publisher = col("publisher");
        const QString subj = col("subj1");
        // Item layout: code 6, ISBN 13, author 20, title 75, publisher code 6, supplier 6,
        // publisher name cut to 50, status 1, product type 3, section code 3 and section name cut
        // to 50. Then come weight 5, quantity 4 and both prices in cents 8, all zero-filled on the
        // left. Names are looked up only for non-empty codes.
        lines << fillRight(it.nbook, 6) + fillRight(col("isbn1"), 13) + fillRight(col("author"), 20) + fillRight(col("title"), 75) +
                     fillRight(publisher, 6) + fillRight(col("supplier"), 6) +
                     cutRight(publisher.isEmpty() ? QString() : core::PublisherName(db, publisher), 50) +
                     fillRight(col("statcd"), 1) + fillRight(col("tpprod"), 3) + fillRight(subj, 3) +
                     fillRight(subj.isEmpty() ? QString() : core::SectionName(db, subj), 50) +
                     fillLeft(weightText(peso), 5, QLatin1Char('0')) + fillLeft(QString::number(it.qtde), 4, QLatin1Char('0')) +
                     fillLeft(CentsText(it.prlista), 8, QLatin1Char('0')) + fillLeft(CentsText(it.prunit), 8, QLatin1Char('0'));
    }
    return lines;
}

std::vector<ExchangeItem> DocumentItems(core::AppContext& ctx, int nped) {
    std::vector<ExchangeItem> items;
    // The LEFT JOIN keeps lines whose product is missing from the catalogue. Ordering by NREG
    // keeps the document's line order.
    db::Query q(ctx.db(), QStringLiteral("SELECT m.nbook, m.qtde, m.prlista, m.prunit, l.list FROM movcli m "
                                         "LEFT JOIN livros l ON l.nbook = m.nbook WHERE m.nped = :n ORDER BY m.nreg"));
    q.bind({{QStringLiteral(":n"), nped}}).exec();
    while (q.next()) {
        ExchangeItem it;
        it.nbook = q.str(QStringLiteral("nbook"));
        it.qtde = q.toInt(QStringLiteral("qtde"));
        it.prlista = q.money(QStringLiteral("prlista"));
        // Lines written without their list price carry the catalogue's.
        if (it.prlista == Money()) it.prlista = q.money(QStringLiteral("list"));
        it.prunit = q.money(QStringLiteral("prunit"));
        items.push_back(it);
    }
    q.finish();
    return items;
}

bool SaveTextLines(const QString& path, const QStringList& lines) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // midway leaves any existing file untouched.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QStringEncoder enc(QStringConverter::Latin1);
    for (const QString& l : lines) {
        // Characters outside the code page would shift the columns' bytes; they become '?'.
        QString text = l;
        for (QChar& c : text)
            if (c.unicode() > 0xFF) c = QLatin1Char('?');
        // Every line, the last one included, ends in CR LF.
        f.write(enc.encode(text + QStringLiteral("\r\n")));
    }
    return f.commit();
}

}  // namespace zc::events
