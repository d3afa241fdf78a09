/*
 * Turns an item list into order engine lines, from either a spreadsheet read from the area "DADOS"
 * or a fixed-column text order file. ReadTextOrderFile parses the text file into a TextOrderFile.
 * ChecaXLS and checkSheet store the sheet in m_sheet and record in m_flags which known columns it
 * has, and importSheet reads both for each row. Both import paths pass each item to Inclui, which
 * looks the code up in livros, prices it and adds it to the engine, or replaces an existing line.
 * notFound is reset at the start of each import.
 */
#include "catalog/SheetOrderImport.h"

#include "catalog/CatalogImport.h"
#include "catalog/ProductInclusion.h"
#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/CurrencyRates.h"
#include "core/ProductLookups.h"
#include "core/ProductSearch.h"
#include "core/Session.h"
#include "core/TextRoutines.h"
#include "core/UserMessageError.h"
#include "orders/OrderEngine.h"
#include "platform/db/Connection.h"
#include "platform/report/RowSet.h"

#include <QFile>
#include <QStringDecoder>
#include <cmath>

namespace zc::catalog {

namespace {

// Positions are 1-based as in the file layout: fixed(l, 4, 14) returns characters 4 to 17. A short
// line yields a shorter or empty string instead of failing.
QString fixed(const QString& line, int from, int length) { return line.mid(from - 1, length); }

// If the UTF-8 decoder reports any error, the whole buffer is reread as Latin-1, so one file is
// never decoded in two encodings.
QString decodeText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

}  // namespace

TextOrderFile ReadTextOrderFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw core::UserMessageError(QStringLiteral("Não foi possível abrir o arquivo ") + path);
    // Splitting on LF and then chopping a trailing CR accepts both CR LF and LF files.
    QStringList lines = decodeText(f.readAll()).split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    if (lines.isEmpty() || !lines.front().startsWith(QLatin1String("PED"))) throw core::UserMessageError(kMsgLayoutDiferente);
    TextOrderFile out;
    out.lineCount = int(lines.size());
    // Header fields: CNPJ in columns 4–17, name in 18–77, customer order in 78–84.
    out.cnpj = fixed(lines[0], 4, 14).trimmed();
    out.name = fixed(lines[0], 18, 60).trimmed();
    out.customerOrder = fixed(lines[0], 78, 7).trimmed();
    if (lines.size() > 1) {
        out.contact = fixed(lines[1], 4, 20).trimmed();
        out.phone = fixed(lines[1], 24, 20).trimmed();
    }
    // Records start at the third line and are typed by their first three characters. Any other
    // type is ignored, and a later FIM overwrites an earlier one.
    for (int i = 2; i < lines.size(); ++i) {
        const QString& l = lines[i];
        const QString type = l.left(3);
        if (type == QLatin1String("ITP")) {
            bool ok = false;
            // The quantity is in columns 92–97. An empty or non-integer field throws with the
            // 1-based file line, i + 1.
            const int qtde = fixed(l, 92, 6).trimmed().toInt(&ok);
            if (!ok)
                throw core::UserMessageError(
                    QStringLiteral("Linha %1 do arquivo: a quantidade \"%2\" não é um número inteiro.").arg(i + 1).arg(fixed(l, 92, 6).trimmed()));
            out.items.push_back({fixed(l, 4, 13).trimmed(), fixed(l, 17, 75).trimmed(), qtde});
        } else if (type == QLatin1String("OBS")) {
            out.notes << fixed(l, 4, 100).trimmed();
        } else if (type == QLatin1String("FIM")) {
            bool ok = false;
            const int n = fixed(l, 10, 6).trimmed().toInt(&ok);
            // An unreadable FIM count becomes 0. That differs from any lineCount, since a readable
            // file has at least one line, so importText reports a mismatch.
            out.declaredLines = ok ? n : 0;
        }
    }
    return out;
}

SheetOrderImport::SheetOrderImport(core::AppContext& ctx, orders::OrderEngine& engine) : m_ctx(ctx), m_engine(engine) {}

// Only SheetReadError is turned into a message; any other exception from the reader reaches the
// caller.
bool SheetOrderImport::ChecaXLS(const QString& path, QString* message) {
    m_flags.clear();
    report::SheetTable table;
    try {
        table = report::ReadSheetTable(path, QStringLiteral("DADOS"));
    } catch (const report::SheetReadError&) {
        if (message) *message = kMsgPlanilhaInvalidaPedido;
        return false;
    }
    return checkSheet(std::move(table), message);
}

bool SheetOrderImport::checkSheet(report::SheetTable table, QString* message) {
    // The table is kept even when the check fails, so m_sheet always holds the last sheet
    // examined.
    m_sheet = std::move(table);
    m_flags.clear();
    for (const char* c : {"NBOOK", "ISBN", "TITULO", "QTDE", "PRECO_CAPA", "PRECO_VENDA"})
        if (m_sheet.columns.contains(QString::fromLatin1(c))) m_flags.insert(QString::fromLatin1(c));
    // A sheet is valid with NBOOK or ISBN, plus TITULO and QTDE. Both price columns are optional.
    const bool ok = (m_flags.contains(QStringLiteral("NBOOK")) || m_flags.contains(QStringLiteral("ISBN"))) &&
                    m_flags.contains(QStringLiteral("TITULO")) && m_flags.contains(QStringLiteral("QTDE"));
    if (!ok && message) *message = kMsgFaltamCamposPedido;
    return ok;
}

int SheetOrderImport::importSheet() {
    notFound = 0;
    // A missing column gives an empty cell instead of an index error.
    auto cell = [&](int r, const char* name) {
        const int i = m_sheet.columns.indexOf(QString::fromLatin1(name));
        return i < 0 ? QString() : m_sheet.rows[r][i].trimmed();
    };
    int done = 0;
    for (int r = 0; r < m_sheet.rows.size(); ++r) {
        const int line = m_sheet.rowNumbers.value(r, r + 2);
        auto number = [&](const char* name) {
            const QString t = cell(r, name);
            // An empty cell counts as 0. A zero price stays as an empty Money, which makes Inclui
            // take the product's own price.
            if (t.isEmpty()) return 0.0;
            bool ok = false;
            const double d = t.toDouble(&ok);
            if (!ok)
                throw core::UserMessageError(
                    QStringLiteral("Linha %1 da planilha: \"%2\" não é um número válido na coluna %3.").arg(line).arg(t, QString::fromLatin1(name)));
            return d;
        };
        const Money prunit = m_flags.contains(QStringLiteral("PRECO_VENDA")) ? Money::fromDouble(number("PRECO_VENDA")) : Money();
        const Money prlista = m_flags.contains(QStringLiteral("PRECO_CAPA")) ? Money::fromDouble(number("PRECO_CAPA")) : Money();
        // When the NBOOK column exists it is used even if that cell is empty, and ISBN is then
        // ignored.
        const QString code = m_flags.contains(QStringLiteral("NBOOK")) ? cell(r, "NBOOK") : cell(r, "ISBN");
        // The quantity is rounded to the nearest integer, with ties to even in the default mode,
        // so 2.5 becomes 2.
        const int qtde = int(std::nearbyint(number("QTDE")));
        Inclui(code, cell(r, "TITULO"), prunit, prlista, qtde);
        ++done;
    }
    return done;
}

bool SheetOrderImport::importText(const TextOrderFile& file) {
    notFound = 0;
    for (const TextOrderFile::Item& item : file.items) Inclui(item.code, item.title, Money(), Money(), item.qtde);
    // Returns false when the file had no FIM line (declaredLines -1), and true only when a FIM
    // count differs from lineCount.
    return file.declaredLines >= 0 && file.declaredLines != file.lineCount;
}

void SheetOrderImport::Inclui(const QString& code, const QString& title, Money prunit, Money prlista, int qtde, int refreshIndex) {
    db::Connection& db = m_ctx.db();
    const QString t = code.trimmed();
    static const QString kColumns = QStringLiteral("SELECT nbook, isbn1, author, title, edition, ano, sellpr, moeda, prcusto, di, tpprod, "
                                                   "desccli, publisher FROM livros WHERE ");
    report::RowSet found;
    // A refresh looks up the exact product number already on the line. An empty code runs no query
    // and falls through as not found.
    if (refreshIndex >= 0) {
        found = report::RowSet::fromSql(db, kColumns + QStringLiteral("nbook = :a"), {{QStringLiteral(":a"), t}});
    } else if (!t.isEmpty()) {
        // Codes of up to six characters are product numbers. Longer ones are matched against isbn1
        // together with their other ISBN form.
        if (t.size() <= 6) {
            found = report::RowSet::fromSql(db, kColumns + QStringLiteral("nbook = :a"), {{QStringLiteral(":a"), t}});
        } else {
            QString other = t;
            try {
                // A 13-character code yields the ISBN-10 built from its characters 4–12. A
                // 10-character code is prefixed with "978". If either conversion throws, the code
                // itself is used twice.
                if (t.size() == 13) other = core::CompleteIsbn10(t.mid(3, 9));
                else if (t.size() == 10) other = core::CompleteEan13(QStringLiteral("978") + t);
            } catch (const std::exception&) {
                other = t;
            }
            // Used and second-hand copies are never what a barcode names.
            found = report::RowSet::fromSql(db, kColumns + QStringLiteral("(isbn1 = :a OR isbn1 = :o) AND (statcd IS NULL OR statcd NOT IN ('U', 'S')) "
                                                                          "ORDER BY nbook LIMIT 2"),
                                            {{QStringLiteral(":a"), t}, {QStringLiteral(":o"), other}});
            // An ISBN-10 with a wrong check digit still finds its product by its first nine characters.
            if (found.isEmpty() && t.size() == 10)
                found = report::RowSet::fromSql(db, kColumns + QStringLiteral("isbn1 LIKE :p ESCAPE '\\' ORDER BY nbook LIMIT 2"),
                                                {{QStringLiteral(":p"), core::ContainsPattern(t.left(9))}});
        }
    }

    orders::AuxPed line;
    // A refresh starts from the existing line, so fields not assigned below keep their values.
    if (refreshIndex >= 0) line = m_engine.lines()[size_t(refreshIndex)];
    if (found.rowCount() == 1) {
        auto v = [&](const char* c) { return found.value(0, QString::fromLatin1(c)); };
        const QString nbook = v("nbook").toString().trimmed();
        const QString moeda = v("moeda").toString().trimmed();
        const QString publisher = v("publisher").toString().trimmed();
        line.NBOOK = nbook;
        line.ISBN = v("isbn1").toString().trimmed();
        line.TITULO = core::ProductDisplayLine(m_ctx, v("author").toString().trimmed(), v("title").toString().trimmed(),
                                               v("edition").toString().trimmed(), v("ano").toString().trimmed())
                          .left(75);
        // The list price is the sheet's positive PRECO_CAPA, otherwise the product's sellpr
        // converted from its currency and rounded.
        line.PRLISTA = prlista > Money() ? prlista : core::RoundValue(core::PriceInLocalCurrency(db, moeda, Money::fromVariant(v("sellpr"))), -2);
        line.PRCUSTO = core::PriceInLocalCurrency(db, moeda, Money::fromVariant(v("prcusto")));
        line.DI = v("di").toString().trimmed();
        line.TPPROD = v("tpprod").toString().trimmed();
        if (prunit > Money()) {
            line.PRUNIT = prunit;
        } else {
            // Only parties of kind "C" get a discount. For example, a list price of 50.00 with
            // discount 10 gives a unit price of 45.00.
            const double d = partyKind == QLatin1String("C")
                                 ? CustomerDiscountFor(m_ctx, party, nbook, v("desccli").toDouble(), publisher)
                                 : 0.0;
            line.PRUNIT = d > 0 ? line.PRLISTA * (1.0 - d / 100.0) : line.PRLISTA;
        }
        line.ST = QStringLiteral("I");
        line.FILIAL = m_ctx.session().vFilial;
        line.SHORTN = db.scalar(QStringLiteral("SELECT shortn FROM cliforn WHERE codigo = :p AND tipo = 'F'"), {{QStringLiteral(":p"), publisher}})
                          .toString()
                          .trimmed();
    } else {
        // Several matches mark the line with kDuplic and none leaves NBOOK empty. Both keep the
        // typed code, cut to 13 characters, or "ISBN NULO" when it is empty.
        line.NBOOK = found.rowCount() > 1 ? kDuplic : QString();
        line.ISBN = t.isEmpty() ? kIsbnNulo : t.left(13);
        line.TITULO = title.left(75);
        line.PRLISTA = prlista > Money() ? prlista : Money();
        line.PRUNIT = prunit > Money() ? prunit : Money();
        // Both duplicates and misses are counted, but only for new lines, not refreshes.
        if (refreshIndex < 0) ++notFound;
    }
    // The discount percentage is derived only from a positive list price, which avoids dividing by
    // zero. A list of 50 and a unit price of 45 give 10.
    if (line.PRLISTA > Money()) line.DESCONTO = (line.PRLISTA - line.PRUNIT).toDouble() / line.PRLISTA.toDouble() * 100.0;
    line.QTDE = qtde;
    line.VALOR = orders::OrderEngine::lineValue(line.PRUNIT, qtde);
    if (refreshIndex >= 0) m_engine.ChangeItem(refreshIndex, line);
    else m_engine.AddItem(line);
}

}  // namespace zc::catalog
