/*
 * Reads and applies a catalogue update package: fixed-width Windows-1252 text whose header gives
 * the line count and date, then one record per line whose first character picks the action.
 * ReadCatalogPackage decodes the bytes, checks the header and checks every numeric field before
 * returning the records, so applying never meets a price that does not parse. ApplyCatalogPackage
 * runs the records in file order through one Applier inside a single transaction, then stores the
 * package number and date in base. The Applier caches publisher rows across records. Publisher
 * records and publisher merges drop entries from that cache so that later records see the change.
 */
#include "catalog/CatalogPackage.h"

#include "catalog/PublisherMerge.h"
#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/DataModule.h"
#include "core/MarketplaceRows.h"
#include "core/OperationLogs.h"
#include "core/ProductChecks.h"
#include "core/StockRows.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <optional>

Q_LOGGING_CATEGORY(lcCatalogPackage, "zc.catalog.package")

namespace zc::catalog {

namespace {

// Positions of the layout are counted from 1.
QString field(const QString& line, int from, int width) { return line.mid(from - 1, width); }
QString trimmedField(const QString& line, int from, int width) { return field(line, from, width).trimmed(); }

// A price field: its whole-units part followed by its hundredths part (the separator between them is
// skipped, whatever it is), in hundredths. False when it is not a number.
bool priceCents(const QString& line, int wholeFrom, int wholeWidth, int hundredthsFrom, qint64* cents) {
    static const QRegularExpression kDigits(QStringLiteral("^[0-9]+$"));
    // The whole and hundredths parts are joined before trimming, so blanks are allowed only at the
    // outer ends: "  012" with "50" gives "01250", which is 1250 hundredths or 12.50. A blank
    // inside, a sign or a point fails the match.
    const QString text = (field(line, wholeFrom, wholeWidth) + field(line, hundredthsFrom, 2)).trimmed();
    if (!kDigits.match(text).hasMatch()) return false;
    bool ok = false;
    *cents = text.toLongLong(&ok);
    return ok;
}

bool pagesField(const QString& line, std::optional<int>* pages) {
    // Pages are at 162, four wide. Blank means no count: pages is reset and the result is true.
    // Text that does not parse returns false and leaves pages as it was.
    const QString text = trimmedField(line, 162, 4);
    if (text.isEmpty()) {
        pages->reset();
        return true;
    }
    bool ok = false;
    const int n = text.toInt(&ok);
    if (ok) *pages = n;
    return ok;
}

// "dd/mm/yy": the years 00-79 are this century's.
QDate packageDate(const QString& text) {
    static const QRegularExpression kDate(QStringLiteral("^(\\d\\d)/(\\d\\d)/(\\d\\d)$"));
    const auto m = kDate.match(text);
    if (!m.hasMatch()) return {};
    const int yy = m.captured(3).toInt();
    // "05/03/79" gives 2079-03-05 and "05/03/80" gives 1980-03-05. An impossible day or month
    // yields an invalid QDate, which ReadCatalogPackage rejects.
    return QDate(yy < 80 ? 2000 + yy : 1900 + yy, m.captured(2).toInt(), m.captured(1).toInt());
}

// The price factor of a publisher row (DDD, a comma or a point as separator); none when blank.
std::optional<Money> factorOf(const QString& ddd) {
    QString t = ddd.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // "1,25" and "1.25" both parse as 1.25. Text that still does not parse throws while the
    // package is applied, and ApplyCatalogPackage passes that error on without a line number.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) throw CatalogPackageError(QStringLiteral("Fator de preço inválido no cadastro do fornecedor: ") + ddd);
    return Money::fromDouble(v);
}

// One hundredth is 100 raw units here, so 1250 hundredths becomes raw 125000.
Money fromCents(qint64 cents) { return Money::fromRaw(cents * 100); }
// Sale price of a product record: the list price times the factor, unrounded.
Money salePrice(qint64 cents, const std::optional<Money>& factor) {
    return factor ? Money::fromRaw(cents * factor->raw() / 100) : fromCents(cents);
}
// Sale price of a price record: the same, cut after the second decimal.
Money salePriceCut(qint64 cents, const std::optional<Money>& factor) {
    // The integer division by Money::kScale happens before fromCents rescales, so any fraction of
    // a hundredth is dropped rather than rounded.
    return factor ? fromCents(cents * factor->raw() / Money::kScale) : fromCents(cents);
}

// Package files are fixed-width Windows-1252 text: one byte is one character of the layout.
QString fromWindows1252(const QByteArray& bytes) {
    static const char16_t k80[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                     0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                     0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    // Each byte gives one character, so the string can be sized to the byte count up front. Bytes
    // 0x80–0x9F go through the 32-entry table, and every other byte maps to the code point of the
    // same value.
    QString out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes.at(i));
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(k80[b - 0x80]) : QChar(b);
    }
    return out;
}

// The other form of an ISBN: the ISBN-10 of a 13-character code, else the EAN-13 of "978" + the code.
QString otherIsbnForm(const QString& isbn) {
    try {
        // A 13-character code gives the ISBN-10 built from its characters 4 to 12. Any other
        // length gets "978" in front and its EAN-13 check completed.
        return isbn.size() == 13 ? core::CompleteIsbn10(isbn.mid(3, 9)) : core::CompleteEan13(QStringLiteral("978") + isbn);
    } catch (const std::exception&) {
        return {};   // not digits: only the ISBN itself is compared
    }
}

// These defaults (no factor, no distributor, active) are what publisherRow caches for a code that
// has no supplier row.
struct Publisher {
    std::optional<Money> factor;
    QString distrib;
    bool ativo = true;
};

// Holds the state of one package application: the connection, the package, the progress callbacks,
// the marketplace flag read once in the constructor, and the publisher cache. record handles one
// line, and every write runs inside the caller's transaction.
class Applier {
public:
    Applier(core::AppContext& ctx, const CatalogPackage& p, const CatalogPackageProgress& progress)
        : m_ctx(ctx), m_db(ctx.db()), m_p(p), m_progress(progress) {
        core::TDM dm(ctx);
        // Read once per package, and passed by every mark() to UpdateMarketplaceStock.
        m_rawe = dm.ChecaSincRawe();
    }

    void record(const QString& line) {
        const QChar type = line.isEmpty() ? QChar() : line.at(0);
        const QString code = trimmedField(line, 2, 6);
        switch (type.unicode()) {
        case 'I':
        case 'A':
            EdLv(line);
            mark(code, trimmedField(line, 8, 6), 7);
            break;
        case 'P':
        case 'D':
            AltPrSt(type, line);
            mark(code, storedPublisher(code), type == QLatin1Char('P') ? 6 : 7);
            break;
        case 'E':
            removal(code);
            mark(code, trimmedField(line, 8, 6), 7);
            break;
        case 'F': publisher(line); break;
        case 'S': subject(line); break;
        case 'Q': statement(line); break;
        case 'J': productMerge(line); break;
        case 'U': publisherMerge(line); break;
        default: break;   // unknown record types still count as lines
        }
    }

private:
    void mark(const QString& nbook, const QString& publisher, int level) {
        // A blank code marks nothing.
        if (!nbook.isEmpty()) core::UpdateMarketplaceStock(m_ctx, nbook, publisher, level, m_rawe);
    }

    QString storedPublisher(const QString& nbook) {
        return m_db.scalar(QStringLiteral("SELECT publisher FROM livros WHERE nbook = :n"), {{QStringLiteral(":n"), nbook}}).toString().trimmed();
    }

    // The publisher row of a code, as earlier records of the package left it. A publisher the
    // installation does not have gives no factor, no distributor and an active product.
    Publisher publisherRow(const QString& code) {
        // A hit returns the cached copy. A miss queries cliforn and caches the result, including
        // the defaults of a missing publisher, so each code is read at most once until publisher()
        // or publisherMerge() drop it.
        if (auto it = m_publishers.constFind(code); it != m_publishers.constEnd()) return *it;
        Publisher p;
        db::Query q(m_db, QStringLiteral("SELECT ddd, distrib, ativo FROM cliforn WHERE codigo = :c AND tipo = 'F'"));
        q.bind(QStringLiteral(":c"), code).exec();
        if (q.next()) {
            p.factor = factorOf(q.str(QStringLiteral("ddd")));
            p.distrib = q.str(QStringLiteral("distrib")).trimmed();
            p.ativo = q.str(QStringLiteral("ativo")).trimmed() == QLatin1String("S");
        }
        m_publishers.insert(code, p);
        return p;
    }

    void EdLv(const QString& line) {
        const QString code = trimmedField(line, 2, 6);
        const QString publisherCode = trimmedField(line, 8, 6);
        // Lines of at least 185 characters carry a 13-character ISBN at 185; shorter lines carry
        // the 10-character one at 14.
        const QString isbn = line.size() >= 185 ? trimmedField(line, 185, 13) : trimmedField(line, 14, 10);
        qint64 cents = 0;
        priceCents(line, 146, 5, 152, &cents);
        std::optional<int> pages;
        pagesField(line, &pages);
        const Publisher pub = publisherRow(publisherCode);
        // The publisher's distributor, when set, wins over the supplier given at column 156.
        const QString supplier = pub.distrib.isEmpty() ? trimmedField(line, 156, 6) : pub.distrib;
        const QString moeda = field(line, 176, 1) == QLatin1String("R") ? QStringLiteral("R$") : QStringLiteral("US$");
        // Blank pages are stored as a null integer, not as zero.
        const QVariant qtpag = pages ? QVariant(*pages) : QVariant(QMetaType(QMetaType::Int));
        const Money list = fromCents(cents), sellpr = salePrice(cents, pub.factor);

        // A duplicate: another new product with the same ISBN in either form.
        QString duplicate;
        if (!isbn.isEmpty()) {
            QString other = otherIsbnForm(isbn);
            if (other.isEmpty()) other = isbn;
            // Finds the lowest other nbook that shares the ISBN in either form, leaving out
            // statuses U and S. When the other form cannot be computed, both placeholders carry
            // the ISBN itself.
            db::Query d(m_db, QStringLiteral("SELECT nbook FROM livros WHERE (isbn1 = :i OR isbn1 = :o) "
                                             "AND (statcd IS NULL OR statcd NOT IN ('U', 'S')) AND nbook <> :n ORDER BY nbook LIMIT 1"));
            d.bind(QStringLiteral(":i"), isbn).bind(QStringLiteral(":o"), other).bind(QStringLiteral(":n"), code).exec();
            if (d.next()) duplicate = d.str(QStringLiteral("nbook")).trimmed();
        }

        db::Query q(m_db, QStringLiteral("SELECT flagdados, flagpr FROM livros WHERE nbook = :n"));
        q.bind(QStringLiteral(":n"), code).exec();
        if (q.next()) {
            const bool flagDados = q.flag(QStringLiteral("flagdados")), flagPr = q.flag(QStringLiteral("flagpr"));
            q.finish();
            if (flagDados && flagPr) return;   // kept by hand in full: the package leaves it alone
            QStringList sets;
            db::Params params{{QStringLiteral(":n"), code}};
            auto set = [&](const QString& column, const QVariant& value) {
                // Placeholders are numbered from the current parameter count. With :n already
                // present, the first column gets :v1 and the next :v2. At most one flag is set
                // here, so sets is never empty.
                const QString p = QStringLiteral(":v%1").arg(params.size());
                sets << column + QStringLiteral(" = ") + p;
                params.emplace_back(p, value);
            };
            // Blank edition, volume, binding and subject keep what is stored.
            auto keepIfBlank = [&](const QString& column, const QString& value) {
                if (value.isEmpty()) return;
                set(column, value);
            };
            // With flagdados set, every descriptive column keeps its stored value.
            if (!flagDados) {
                set(QStringLiteral("publisher"), publisherCode);
                set(QStringLiteral("isbn1"), isbn);
                set(QStringLiteral("author"), trimmedField(line, 24, 20));
                set(QStringLiteral("title"), trimmedField(line, 44, 75));
                keepIfBlank(QStringLiteral("edition"), trimmedField(line, 119, 4));
                keepIfBlank(QStringLiteral("volume"), trimmedField(line, 127, 6));
                keepIfBlank(QStringLiteral("binding"), trimmedField(line, 133, 1));
                keepIfBlank(QStringLiteral("subj1"), trimmedField(line, 134, 3));
                set(QStringLiteral("tpprod"), trimmedField(line, 154, 1));
                set(QStringLiteral("ano"), trimmedField(line, 123, 4));
                set(QStringLiteral("di"), trimmedField(line, 155, 1));
                set(QStringLiteral("supplier"), supplier);
                set(QStringLiteral("qtpag"), qtpag);
                set(QStringLiteral("dtatual"), m_p.date);
                set(QStringLiteral("moeda"), moeda);
                set(QStringLiteral("ativo"), pub.ativo);
            }
            // With flagpr set, the list price, sale price and status keep their stored values.
            if (!flagPr) {
                set(QStringLiteral("list"), QVariant::fromValue(list));
                set(QStringLiteral("sellpr"), QVariant::fromValue(sellpr));
                set(QStringLiteral("statcd"), trimmedField(line, 137, 1));
                set(QStringLiteral("statdt"), trimmedField(line, 138, 8));
            }
            m_db.execute(QStringLiteral("UPDATE livros SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE nbook = :n"), params);
        } else {
            q.finish();
            // A blank year is inserted as a single space. New products get cst '1', flagpr 0, and
            // the package date as both creation and update date.
            const QString ano = trimmedField(line, 123, 4);
            m_db.execute(
                QStringLiteral("INSERT INTO livros (nbook, publisher, isbn1, author, title, edition, volume, binding, subj1, statcd, statdt, "
                               "list, sellpr, tpprod, cst, ano, di, supplier, qtpag, nsuppl, dtcad, dtatual, moeda, flagpr, ativo) VALUES "
                               "(:n, :pub, :isbn, :author, :title, :edition, :volume, :binding, :subj1, :statcd, :statdt, :list, :sellpr, "
                               ":tpprod, '1', :ano, :di, :supplier, :qtpag, :nsuppl, :d, :d, :moeda, 0, :ativo)"),
                {{QStringLiteral(":n"), code},
                 {QStringLiteral(":pub"), publisherCode},
                 {QStringLiteral(":isbn"), isbn},
                 {QStringLiteral(":author"), trimmedField(line, 24, 20)},
                 {QStringLiteral(":title"), trimmedField(line, 44, 75)},
                 {QStringLiteral(":edition"), trimmedField(line, 119, 4)},
                 {QStringLiteral(":volume"), trimmedField(line, 127, 6)},
                 {QStringLiteral(":binding"), trimmedField(line, 133, 1)},
                 {QStringLiteral(":subj1"), trimmedField(line, 134, 3)},
                 {QStringLiteral(":statcd"), trimmedField(line, 137, 1)},
                 {QStringLiteral(":statdt"), trimmedField(line, 138, 8)},
                 {QStringLiteral(":list"), QVariant::fromValue(list)},
                 {QStringLiteral(":sellpr"), QVariant::fromValue(sellpr)},
                 {QStringLiteral(":tpprod"), trimmedField(line, 154, 1)},
                 {QStringLiteral(":ano"), ano.isEmpty() ? QStringLiteral(" ") : ano},
                 {QStringLiteral(":di"), trimmedField(line, 155, 1)},
                 {QStringLiteral(":supplier"), supplier},
                 {QStringLiteral(":qtpag"), qtpag},
                 {QStringLiteral(":nsuppl"), trimmedField(line, 166, 10)},
                 {QStringLiteral(":d"), m_p.date},
                 {QStringLiteral(":moeda"), moeda},
                 {QStringLiteral(":ativo"), pub.ativo}});
        }

        // The record's code survives; the duplicate's references, and its manual work, move to it.
        if (!duplicate.isEmpty()) {
            // Any duplicate is merged after the record's own product is written, so its references
            // move onto a row that already exists.
            if (m_progress.merging) m_progress.merging(duplicate, code);
            MergeDuplicateProduct(m_ctx, duplicate, code, m_progress.mergeProgress);
            if (m_progress.mergeDone) m_progress.mergeDone();
        }
        // Reached after any insert or update: opens this branch's stock row with the record's di
        // value.
        core::OpenStockRow(m_ctx, code, m_ctx.session().vFilial, trimmedField(line, 155, 1), 0, QString());
        core::WriteUserLog(m_ctx, core::UserLogOp::AltCadLv_WZ, QString(), code, QString(), 0);
        mark(code, publisherCode, 7);
    }

    void AltPrSt(QChar type, const QString& line) {
        const QString code = trimmedField(line, 2, 6);
        db::Query q(m_db, QStringLiteral("SELECT flagpr, list, publisher, di FROM livros WHERE nbook = :n"));
        q.bind(QStringLiteral(":n"), code).exec();
        // A missing product, or one with a hand-kept price, is skipped without a stock row, a log
        // entry or a mark.
        if (!q.next() || q.flag(QStringLiteral("flagpr"))) return;
        const Money oldList = q.money(QStringLiteral("list"));
        const QString publisherCode = q.str(QStringLiteral("publisher")).trimmed(), di = q.str(QStringLiteral("di")).trimmed();
        q.finish();
        qint64 cents = 0;
        // P and D prices are at 8–12 for whole units and 14–15 for hundredths.
        priceCents(line, 8, 5, 14, &cents);
        // Unlike EdLv, this uses the truncated sale price and the publisher stored in livros
        // rather than one from the line.
        const Money list = fromCents(cents), sellpr = salePriceCut(cents, publisherRow(publisherCode).factor);
        QString sql = QStringLiteral("UPDATE livros SET dtatual = :d, list = :l, sellpr = :s");
        db::Params params{{QStringLiteral(":d"), m_p.date},
                          {QStringLiteral(":l"), QVariant::fromValue(list)},
                          {QStringLiteral(":s"), QVariant::fromValue(sellpr)},
                          {QStringLiteral(":n"), code}};
        // D also carries the status at 16 and the status date at 17–24.
        if (type == QLatin1Char('D')) {
            sql += QStringLiteral(", statcd = :st, statdt = :sd");
            params.emplace_back(QStringLiteral(":st"), trimmedField(line, 16, 1));
            params.emplace_back(QStringLiteral(":sd"), trimmedField(line, 17, 8));
        }
        m_db.execute(sql + QStringLiteral(" WHERE nbook = :n"), params);
        core::OpenStockRow(m_ctx, code, m_ctx.session().vFilial, di, 0, QString());
        QString old = oldList.toString(2);
        // The old list price is logged with a comma, so 12.50 is written as "12,50".
        old.replace(QLatin1Char('.'), QLatin1Char(','));
        core::WriteUserLog(m_ctx, core::UserLogOp::AltPrSt_WZ, old, code, QStringLiteral("Novo Preço: ") + list.toDisplay(2), 0);
        mark(code, publisherCode, 6);
    }

    // A product is removed only when exactly it exists with manual data and no manual price; with
    // movements it is marked withdrawn instead.
    void removal(const QString& code) {
        db::Query q(m_db, QStringLiteral("SELECT flagdados, flagpr FROM livros WHERE nbook = :n"));
        q.bind(QStringLiteral(":n"), code).exec();
        if (!q.next() || !q.flag(QStringLiteral("flagdados")) || q.flag(QStringLiteral("flagpr"))) return;
        q.finish();
        // With movements the product stays but gets status X and becomes inactive; without them
        // the row is deleted.
        if (core::ProductHasMovements(m_db, code))
            m_db.execute(QStringLiteral("UPDATE livros SET statcd = 'X', ativo = 0 WHERE nbook = :n"), {{QStringLiteral(":n"), code}});
        else
            m_db.execute(QStringLiteral("DELETE FROM livros WHERE nbook = :n"), {{QStringLiteral(":n"), code}});
    }

    // New publishers only: a publisher the installation has is never changed by a package.
    void publisher(const QString& line) {
        const QString code = trimmedField(line, 2, 6);
        if (m_db.exists(QStringLiteral("SELECT 1 FROM cliforn WHERE codigo = :c AND tipo = 'F'"), {{QStringLiteral(":c"), code}})) return;
        // With a blank factor field, ddd is stored as a null string.
        QVariant ddd(QMetaType(QMetaType::QString));
        if (!field(line, 44, 5).trimmed().isEmpty()) {
            qint64 hundredths = 0;
            priceCents(line, 44, 2, 47, &hundredths);
            // The factor is two whole digits at 44 and hundredths at 47: "01,50" gives 150, then
            // "1.5", which is stored as "1,5".
            QString text = QString::number(double(hundredths) / 100.0);
            text.replace(QLatin1Char('.'), QLatin1Char(','));
            ddd = text;
        }
        // A line of 50 characters or fewer after trimming carries no address, and every address
        // column is then null.
        const bool address = line.trimmed().size() > 50;
        auto addr = [&](int from, int width) { return address ? QVariant(trimmedField(line, from, width)) : QVariant(QMetaType(QMetaType::QString)); };
        m_db.execute(QStringLiteral("INSERT INTO cliforn (codigo, tipo, shortn, nome, ddd, endereco, bairro, cidade, estado, cep, telcom, ramal, "
                                    "fax, contato, email, dtcad, ativo) VALUES (:c, 'F', :shortn, :nome, :ddd, :endereco, :bairro, :cidade, "
                                    ":estado, :cep, :telcom, :ramal, :fax, :contato, :email, :dtcad, 'S')"),
                     {{QStringLiteral(":c"), code},
                      {QStringLiteral(":shortn"), trimmedField(line, 8, 6)},
                      {QStringLiteral(":nome"), trimmedField(line, 14, 30)},
                      {QStringLiteral(":ddd"), ddd},
                      {QStringLiteral(":endereco"), addr(49, 50)},
                      {QStringLiteral(":bairro"), addr(99, 20)},
                      {QStringLiteral(":cidade"), addr(119, 20)},
                      {QStringLiteral(":estado"), addr(139, 2)},
                      {QStringLiteral(":cep"), addr(141, 9)},
                      {QStringLiteral(":telcom"), addr(150, 15)},
                      {QStringLiteral(":ramal"), addr(165, 4)},
                      {QStringLiteral(":fax"), addr(169, 15)},
                      {QStringLiteral(":contato"), addr(184, 25)},
                      {QStringLiteral(":email"), addr(209, 50)},
                      {QStringLiteral(":dtcad"), m_ctx.clock().pegaData()}});
        // Drops any cached entry, which may hold the defaults from a lookup made before this
        // record, so later records read the new row.
        m_publishers.remove(code);
    }

    void subject(const QString& line) {
        const QString name = trimmedField(line, 8, 45), code = trimmedField(line, 2, 3);
        if (name.isEmpty()) return;
        const db::Params p{{QStringLiteral(":c"), code}, {QStringLiteral(":nome"), name}};
        // Updates first and inserts only when no row changed, so a subject code repeated in the
        // package just renames it.
        if (m_db.execute(QStringLiteral("UPDATE espec SET nome = :nome WHERE codigo = :c"), p) == 0)
            m_db.execute(QStringLiteral("INSERT INTO espec (codigo, nome) VALUES (:c, :nome)"), p);
    }

    // The maker's own statement; the package it comes in was verified as the maker's before reading.
    void statement(const QString& line) {
        // Everything after the type letter, minus trailing whitespace, runs as one statement;
        // blank ones are skipped.
        QString sql = line.mid(1);
        while (!sql.isEmpty() && sql.back().isSpace()) sql.chop(1);
        if (!sql.isEmpty()) m_db.execute(sql);
    }

    void productMerge(const QString& line) {
        const QString o = trimmedField(line, 2, 6), n = trimmedField(line, 8, 6);
        // A merge of a code into itself would only lose its stock rows.
        if (o.isEmpty() || n.isEmpty() || o == n) {
            qCWarning(lcCatalogPackage) << "package" << m_p.number << "product merge" << o << ">" << n << "skipped";
            return;
        }
        if (m_progress.merging) m_progress.merging(o, n);
        // As with duplicates in EdLv, the start and end of the merge are reported through the
        // optional callbacks.
        MergeProductReferences(m_ctx, o, n, m_progress.mergeProgress);
        if (m_progress.mergeDone) m_progress.mergeDone();
    }

    void publisherMerge(const QString& line) {
        const QString o = trimmedField(line, 2, 6), n = trimmedField(line, 8, 6);
        // Moving a publisher onto a code the installation lacks would leave its products pointing at nothing.
        if (o.isEmpty() || o == n ||
            !m_db.exists(QStringLiteral("SELECT 1 FROM cliforn WHERE codigo = :c AND tipo = 'F'"), {{QStringLiteral(":c"), n}})) {
            qCWarning(lcCatalogPackage) << "package" << m_p.number << "publisher merge" << o << ">" << n << "skipped";
            return;
        }
        JuntarEd(m_ctx, o, n);
        // Every cached publisher row is dropped, because the merge may have changed rows that are
        // already cached.
        m_publishers.clear();
    }

    core::AppContext& m_ctx;
    db::Connection& m_db;
    const CatalogPackage& m_p;
    const CatalogPackageProgress& m_progress;
    bool m_rawe = false;
    QHash<QString, Publisher> m_publishers;
};

}  // namespace

QString PackageFileName(int number, const QString& extension) {
    // PackageFileName(7, ".txt") gives "VP7.txt".
    return QStringLiteral("VP") + QString::number(number) + extension;
}

CatalogPackage ReadCatalogPackage(const QByteArray& text, int number) {
    const QString file = PackageFileName(number, QStringLiteral(".txt"));
    QStringList lines = fromWindows1252(text).split(QLatin1Char('\n'));
    // The empty piece left after a final newline is dropped, and a trailing \r is removed, so
    // files with CRLF endings keep the same column widths.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);

    CatalogPackage p;
    p.number = number;
    static const QRegularExpression kCount(QStringLiteral("^[0-9]{6}$"));
    const QString header = lines.value(0);
    // The line count at header columns 8–13 must be six digits, such as "000120".
    if (!kCount.match(field(header, 8, 6)).hasMatch())
        throw CatalogPackageError(QStringLiteral("O cabeçalho do arquivo %1 não informa o número de linhas.").arg(file));
    p.count = field(header, 8, 6).toInt();
    p.date = packageDate(field(header, 14, 8));
    if (!p.date.isValid())
        throw CatalogPackageError(QStringLiteral("O cabeçalho do arquivo %1 não informa uma data válida (dd/mm/aa).").arg(file));
    if (p.count < 1 || p.count > lines.size())
        throw CatalogPackageError(QStringLiteral("O arquivo %1 tem %2 linhas e o cabeçalho indica %3. Nenhum dado foi alterado.")
                                      .arg(file)
                                      .arg(lines.size())
                                      .arg(p.count));
    p.records = lines.mid(1, p.count - 1);

    // Every number is checked before anything is written.
    for (int i = 0; i < p.records.size(); ++i) {
        const QString& line = p.records.at(i);
        const QChar type = line.isEmpty() ? QChar() : line.at(0);
        qint64 cents = 0;
        std::optional<int> pages;
        bool ok = true;
        if (type == QLatin1Char('I') || type == QLatin1Char('A')) ok = priceCents(line, 146, 5, 152, &cents) && pagesField(line, &pages);
        else if (type == QLatin1Char('P') || type == QLatin1Char('D')) ok = priceCents(line, 8, 5, 14, &cents);
        else if (type == QLatin1Char('F') && !field(line, 44, 5).trimmed().isEmpty()) ok = priceCents(line, 44, 2, 47, &cents);
        if (!ok)
            throw CatalogPackageError(QStringLiteral("Linha %1 do arquivo %2 com valor numérico inválido. Nenhum dado foi alterado.\r%3")
                                          .arg(i + 2)
                                          .arg(file, line));
    }
    return p;
}

void ApplyCatalogPackage(core::AppContext& ctx, const CatalogPackage& package, const CatalogPackageProgress& progress) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    Applier applier(ctx, package, progress);
    // position is the record's place, counted from 1, in error messages. After the increment,
    // recordApplied receives the number of records done plus one, so the first record reports 2.
    int position = 1;
    for (const QString& line : package.records) {
        try {
            applier.record(line);
        } catch (const db::DbError& e) {
            throw CatalogPackageError(QStringLiteral("Erro ao executar linha %1:\r%2\r%3").arg(position).arg(line, e.message()));
        } catch (const CatalogPackageError&) {
            throw;
        } catch (const core::UserMessageError& e) {
            throw CatalogPackageError(QStringLiteral("Erro ao executar linha %1:\r%2\r%3").arg(position).arg(line, e.message()));
        }
        ++position;
        if (progress.recordApplied) progress.recordApplied(position);
    }
    // The package counts as applied only with the last of its records.
    if (db.execute(QStringLiteral("UPDATE base SET ultarq = :n, bdatual = :d"), {{QStringLiteral(":n"), package.number}, {QStringLiteral(":d"), package.date}}) == 0)
        db.execute(QStringLiteral("INSERT INTO base (ultarq, bdatual) VALUES (:n, :d)"), {{QStringLiteral(":n"), package.number}, {QStringLiteral(":d"), package.date}});
    // Reached only after every record and the base row have been written.
    tx.commit();
}

}  // namespace zc::catalog
