/*
 * Loads a book-catalogue spreadsheet into the auxplan buffer table. ChecaXLS reads the "DADOS"
 * area, and checkSheet picks one of two layouts: the general one, which needs ISBN, TITULO and
 * PRECO_VENDA, or the one marked by a "Status de disponibilidade" column (m_metabooks).
 * importSheet must come after a successful check. In one transaction it matches each row with
 * livros by nbook or ISBN through findProducts, fills a buffer row from the product, the settings
 * and the sheet columns, and writes it with WriteAuxPlanRow. For the general layout it then turns
 * new NCM codes into product types. m_sheet, m_flags, lastNreg and naoCad carry state between
 * these calls.
 */
#include "catalog/CatalogImport.h"

#include "catalog/ImportMappings.h"
#include "core/AppContext.h"
#include "core/NameTextRoutines.h"
#include "core/ProductDataRoutines.h"
#include "core/TextRoutines.h"
#include "core/UserMessageError.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/RowSet.h"

#include <QDateTime>
#include <cmath>

namespace zc::catalog {

namespace {

// How stored() converts a sheet value before it reaches the column; width is the most characters
// kept for text, and 0 means no cut.
enum class Kind { Text, Int, Real, DateTime, Bool };
struct Column {
    const char* name;
    Kind kind;
    int width;
};
// The auxplan columns that WriteAuxPlanRow can write; a key in a row map that is not listed here
// is never written.
const Column kColumns[] = {
    {"nreg", Kind::Int, 0},        {"nbook", Kind::Text, 6},       {"isbn", Kind::Text, 13},      {"titulo", Kind::Text, 100},
    {"autor", Kind::Text, 100},    {"author", Kind::Text, 20},     {"preco", Kind::Real, 0},      {"pr_venda", Kind::Real, 0},
    {"prcusto", Kind::Real, 0},    {"pr_mkt", Kind::Real, 0},      {"moeda", Kind::Text, 3},      {"di", Kind::Text, 1},
    {"ano", Kind::Text, 4},        {"edicao", Kind::Text, 4},      {"qtpag", Kind::Int, 0},       {"peso", Kind::Real, 0},
    {"altura", Kind::Real, 0},     {"largura", Kind::Real, 0},     {"lombada", Kind::Real, 0},    {"formato", Kind::Text, 10},
    {"binding", Kind::Text, 1},    {"subj1", Kind::Text, 3},       {"subj2", Kind::Text, 3},      {"subj3", Kind::Text, 3},
    {"assunto", Kind::Text, 100},  {"publisher", Kind::Text, 6},   {"editora", Kind::Text, 60},   {"supplier", Kind::Text, 6},
    {"fornecedor", Kind::Text, 50}, {"statcd", Kind::Text, 1},     {"dtlcto", Kind::DateTime, 0}, {"idioma", Kind::Text, 20},
    {"sinopse", Kind::Text, 0},    {"conservacao", Kind::Text, 0}, {"link_img", Kind::Text, 100}, {"qtde", Kind::Int, 0},
    {"local", Kind::Text, 40},     {"codff", Kind::Text, 6},       {"disp_ff", Kind::Int, 0},     {"ncm", Kind::Text, 8},
    {"secao", Kind::Text, 1},      {"cod_ext", Kind::Text, 6},     {"cad_ok", Kind::Bool, 0},     {"sinc", Kind::Int, 0},
};

// Null stays null. Text is cut to the column width and becomes null when only blanks are left, so
// "   " is stored as NULL while "  abc" keeps its spaces. Bool is stored as 1 or 0, and a date
// goes through unchanged.
QVariant stored(const Column& c, const QVariant& v) {
    if (v.isNull()) return {};
    switch (c.kind) {
    case Kind::Text: {
        QString t = v.toString();
        if (c.width > 0) t = t.left(c.width);
        return t.trimmed().isEmpty() ? QVariant() : QVariant(t);
    }
    case Kind::Int: return v.toInt();
    case Kind::Real: return v.toDouble();
    case Kind::Bool: return v.toBool() ? 1 : 0;
    case Kind::DateTime: return v;
    }
    return v;
}

QString text(const QVariant& v) { return v.toString().trimmed(); }

// Whole numbers as the sheets' rounding does: halves to the even neighbour.
int roundEven(double d) { return int(std::nearbyint(d)); }

// The day count from the spreadsheets' day zero; the fraction that holds the time of day is
// floored away, so 2.9 is two days after the base date.
QDate excelSerialDate(double serial) { return QDate(1899, 12, 30).addDays(qint64(std::floor(serial))); }

// A date cell: a serial number, an ISO text (.xls dates), or day, month and year in the given order.
QDate readDate(const QString& cell, DateOrder order) {
    const QString t = cell.trimmed();
    bool number = false;
    const double serial = t.toDouble(&number);
    // Four digits are a year, not a day number.
    if (number) return serial > 0 && !(t.size() == 4 && serial >= 1000) ? excelSerialDate(serial) : QDate();
    const QDate iso = QDate::fromString(t.left(10), Qt::ISODate);
    // ISO only when the text has a '-' at index 4 and at least ten characters; only the first ten
    // are read, so a trailing time is ignored.
    if (iso.isValid() && t.size() >= 10 && t[4] == u'-') return iso;
    // Whatever follows the first space, such as a time, is dropped, and the date needs exactly
    // three parts split by '/'.
    const QStringList parts = t.section(u' ', 0, 0).split(u'/');
    if (parts.size() != 3) return {};
    bool okA = false, okB = false, okY = false;
    const int a = parts[0].toInt(&okA), b = parts[1].toInt(&okB);
    int y = parts[2].toInt(&okY);
    if (!okA || !okB || !okY) return {};
    // Years of one or two digits are pivoted: "21" becomes 2021, "75" becomes 1975 and "5" becomes
    // 2005.
    if (parts[2].size() <= 2) y += y < 50 ? 2000 : 1900;
    // The order says which part is the day; an impossible pair such as month 13 gives an invalid
    // date, which callers treat as a bad cell.
    return order == DateOrder::DayMonth ? QDate(y, b, a) : QDate(y, a, b);
}

// A number written with a decimal comma (thousands by points), or as a numeric cell gives it.
bool readCommaNumber(const QString& cell, double* out) {
    QString t = cell.trimmed();
    // When a comma is present, points are thousand separators: "1.234,5" becomes "1234.5". Without
    // a comma the text is parsed as it is, so "12.5" reads as 12.5.
    if (t.contains(u',')) t = t.remove(u'.').replace(u',', u'.');
    bool ok = false;
    *out = t.toDouble(&ok);
    return ok;
}

}  // namespace

// Case does not matter, since the text is upper-cased; the first phrase found wins, and text with
// none of them gives an empty code.
QString AchaBinding(const QString& text) {
    const QString t = text.toUpper();
    if (t.contains(QLatin1String("CAPA DURA"))) return QStringLiteral("C");
    if (t.contains(QLatin1String("BROCHURA"))) return QStringLiteral("P");
    if (t.contains(QLatin1String("ESPIRAL"))) return QStringLiteral("S");
    return {};
}

QString AchaStatus(const QString& text) {
    // One character or none is taken as a status code already; longer text maps only from the
    // exact phrases checked or from containing "Prelo", and anything else gives an empty status.
    if (text.size() <= 1) return text;
    if (text == QLatin1String("Esgotado")) return QStringLiteral("X");
    if (text == QLatin1String("Print-on-demand")) return QStringLiteral("O");
    return text.contains(QLatin1String("Prelo")) ? QStringLiteral("A") : QString();
}

QString ShortAuthor(const QString& autor, AuthorStyle style) {
    // Upper-cased and cut to 20 characters, the width of the author column in kColumns.
    if (style == AuthorStyle::Abnt) return core::FirstAuthorName(autor).toUpper().left(20);
    return core::AuthorLastWords(autor.trimmed()).toUpper().left(20);
}

// Can run on every import: the table is created only when missing, and the column is added only
// when ed_ext lacks it.
void EnsureImportTables(db::Connection& db) {
    if (!db.tableExists(QStringLiteral("cat_ext")))
        db.execute(QStringLiteral("CREATE TABLE cat_ext (categoria VARCHAR(50) NOT NULL, codigo VARCHAR(3), nome VARCHAR(50), "
                                  "PRIMARY KEY (categoria))"));
    const QStringList edCols = db.columnsOf(QStringLiteral("ed_ext"));
    if (!edCols.contains(QStringLiteral("nome"), Qt::CaseInsensitive)) {
        db.execute(QStringLiteral("ALTER TABLE ed_ext ADD COLUMN nome VARCHAR(70)"));
        // Outside names are longer than the codes the table first held.
        if (db.isPostgres()) db.execute(QStringLiteral("ALTER TABLE ed_ext ALTER COLUMN editora TYPE VARCHAR(60)"));
    }
}

// Built once, in kColumns order.
const QStringList& AuxPlanColumns() {
    static const QStringList names = [] {
        QStringList n;
        for (const Column& c : kColumns) n << QString::fromLatin1(c.name);
        return n;
    }();
    return names;
}

// Keys are lower-cased so they match the kColumns names whatever case the driver returns; an empty
// map means no buffer row has that number.
QVariantMap ReadAuxPlanRow(db::Connection& db, int nreg) {
    const report::RowSet rs = report::RowSet::fromSql(db, QStringLiteral("SELECT * FROM auxplan WHERE nreg = :n"), {{QStringLiteral(":n"), nreg}});
    if (rs.isEmpty()) return {};
    QVariantMap out;
    const QVariantMap raw = rs.rowMap(0);
    for (auto it = raw.begin(); it != raw.end(); ++it) out.insert(it.key().toLower(), it.value());
    return out;
}

// Only keys present in the row and listed in kColumns are written, and a null key stays NULL. nreg
// is left out of the SET list but is still bound, so the UPDATE finds the row by it. An update
// with no column besides nreg runs no statement.
void WriteAuxPlanRow(db::Connection& db, const QVariantMap& row, bool inserting) {
    QStringList names, values, sets;
    db::Params params;
    for (const Column& c : kColumns) {
        const QString name = QString::fromLatin1(c.name);
        if (!row.contains(name)) continue;
        const QString p = QLatin1Char(':') + name;
        params.emplace_back(p, stored(c, row.value(name)));
        names << name;
        values << p;
        if (name != QLatin1String("nreg")) sets << name + QStringLiteral(" = ") + p;
    }
    if (inserting)
        db.execute(QStringLiteral("INSERT INTO auxplan (%1) VALUES (%2)").arg(names.join(u','), values.join(u',')), params);
    else if (!sets.isEmpty())
        db.execute(QStringLiteral("UPDATE auxplan SET %1 WHERE nreg = :nreg").arg(sets.join(u',')), params);
}

CatalogImport::CatalogImport(core::AppContext& ctx) : m_ctx(ctx) {}

// The state is reset before the read, so a sheet that fails to read leaves nothing open for
// importSheet. A missing "DADOS" area gives kMsgPlanilhaInvalidaArea, and other exceptions go to
// the caller.
bool CatalogImport::ChecaXLS(const QString& path, QString* message) {
    m_flags.clear();
    m_sheetOpen = false;
    m_metabooks = false;
    report::SheetTable table;
    try {
        table = report::ReadSheetTable(path, QStringLiteral("DADOS"));
    } catch (const report::SheetReadError&) {
        if (message) *message = kMsgPlanilhaInvalidaArea;
        return false;
    }
    return checkSheet(std::move(table), message);
}

// Takes the sheet over, and marks it open only when it fits one of the two layouts; otherwise
// message gets kMsgFaltamCampos.
bool CatalogImport::checkSheet(report::SheetTable table, QString* message) {
    m_sheet = std::move(table);
    m_flags.clear();
    m_sheetOpen = false;
    static const QStringList kFlagged = {QStringLiteral("ISBN"),        QStringLiteral("TITULO"), QStringLiteral("PRECO_VENDA"),
                                         QStringLiteral("PRECO_CAPA"),  QStringLiteral("NBOOK"),  QStringLiteral("PUBLISHER"),
                                         QStringLiteral("SUBJ1"),       QStringLiteral("NCM"),    QStringLiteral("Status de disponibilidade"),
                                         QStringLiteral("CONSERVACAO"), QStringLiteral("NREG")};
    // Column names are matched exactly: "isbn" is not "ISBN".
    for (const QString& c : m_sheet.columns)
        if (kFlagged.contains(c)) m_flags.insert(c);
    m_metabooks = hasColumn(QStringLiteral("Status de disponibilidade"));
    // A sheet with the availability column needs none of the three general columns.
    if (!m_metabooks &&
        !(hasColumn(QStringLiteral("ISBN")) && hasColumn(QStringLiteral("TITULO")) && hasColumn(QStringLiteral("PRECO_VENDA")))) {
        if (message) *message = kMsgFaltamCampos;
        return false;
    }
    m_sheetOpen = true;
    return true;
}

// Empty when importing may go ahead. The second layout skips every check; the general one needs an
// open sheet, a publisher from a column or from the settings, and STATUS beside CONSERVACAO.
QString CatalogImport::importRefusal() const {
    if (m_metabooks) return {};
    if (!m_sheetOpen) return kMsgSelecionePlanilha;
    if (!hasColumn(QStringLiteral("PUBLISHER")) && settings.publisher.trimmed().isEmpty()) return kMsgSelecioneEditora;
    if (hasColumn(QStringLiteral("CONSERVACAO")) && !m_sheet.columns.contains(QStringLiteral("STATUS")))
        return QStringLiteral("Planilha inválida. A coluna CONSERVACAO exige a coluna STATUS");
    return {};
}

// importSheet seeds lastNreg with the buffer's highest number, so new numbers continue after the
// rows already there.
int CatalogImport::newNumber() { return ++lastNreg; }

// Returns the number of sheet rows handled. Commit comes only after every row and the NCM step, so
// a row that throws, for example on a bad number, never reaches it.
int CatalogImport::importSheet(bool emptyBuffer, const std::function<void(int)>& progress) {
    const QString refusal = importRefusal();
    if (!refusal.isEmpty()) throw core::UserMessageError(refusal);
    db::Connection& db = m_ctx.db();
    naoCad = 0;
    db::Transaction tx(db);
    if (emptyBuffer) db.execute(QStringLiteral("DELETE FROM auxplan"));
    // An empty buffer gives MAX = NULL, which toInt turns into 0, so numbering starts at 1.
    lastNreg = db.scalar(QStringLiteral("SELECT MAX(nreg) FROM auxplan")).toInt();
    const int nregCol = m_sheet.columns.indexOf(QStringLiteral("NREG"));
    int start = 0;
    bool skipNumbered = false;
    // Example: the buffer's highest number is 120 and the sheet row at index 119 has NREG 120, so
    // the loop starts at index 120. When no row has 120, skipNumbered stays set and every row with
    // NREG up to 120 is skipped.
    if (lastNreg > 0 && nregCol >= 0 && !m_metabooks) {
        // Resumes an interrupted import: the rows up to the highest number buffered are there already.
        skipNumbered = true;
        for (int r = 0; r < m_sheet.rows.size(); ++r)
            if (m_sheet.rows[r][nregCol].trimmed().toInt() == lastNreg) {
                start = r + 1;
                skipNumbered = false;
                break;
            }
    }
    int done = 0;
    for (int r = start; r < m_sheet.rows.size(); ++r) {
        if (skipNumbered && m_sheet.rows[r][nregCol].trimmed().toInt() <= lastNreg) continue;
        // The second layout takes its code from the GTIN column as it stands; the general one
        // keeps only the ISBN characters of the ISBN cell.
        if (m_metabooks)
            IncluiMB(r, m_sheet.value(r, QStringLiteral("GTIN")).trimmed());
        else
            Inclui(r, core::IsbnCharsOnly(m_sheet.rows[r][m_sheet.columns.indexOf(QStringLiteral("ISBN"))]));
        ++done;
        // progress receives the count of rows handled so far, not the row index.
        if (progress) progress(done);
    }
    // New NCM codes become product types only for the general layout, and only when the sheet has
    // an NCM column.
    if (!m_metabooks && hasColumn(QStringLiteral("NCM"))) IncluiNCM();
    tx.commit();
    return done;
}

// Looks up by nbook when it is given, else by the code together with the other form ConvertIsbn
// gives for a 10- or 13-character code; with neither, count is 0. LIMIT 2 is enough to tell none,
// one and several apart.
CatalogImport::Match CatalogImport::findProducts(const QString& nbookCell, const QString& code) {
    QString where;
    db::Params params;
    if (!nbookCell.isEmpty()) {
        where = QStringLiteral("nbook = :a");
        params = {{QStringLiteral(":a"), nbookCell}};
    } else if (!code.isEmpty()) {
        const QString t = code.trimmed();
        QString other;
        if (t.size() == 10 || t.size() == 13) {
            try {
                other = core::ConvertIsbn(t);
            } catch (const std::exception&) {
                other.clear();  // letters where digits belong: only the code itself can match
            }
        }
        where = other.isEmpty() ? QStringLiteral("isbn1 = :a") : QStringLiteral("(isbn1 = :a OR isbn1 = :o)");
        params = {{QStringLiteral(":a"), code}};
        if (!other.isEmpty()) params.emplace_back(QStringLiteral(":o"), other);
    } else {
        return {};
    }
    const report::RowSet rs =
        report::RowSet::fromSql(m_ctx.db(), QStringLiteral("SELECT * FROM livros WHERE %1 ORDER BY nbook LIMIT 2").arg(where), params);
    Match m;
    m.count = rs.rowCount();
    if (m.count == 1) {
        const QVariantMap raw = rs.rowMap(0);
        // Keys are lower-cased so fromProduct can read them by fixed names.
        for (auto it = raw.begin(); it != raw.end(); ++it) m.product.insert(it.key().toLower(), it.value());
    }
    return m;
}

// Copies the product's identity into the buffer row; subject and publisher only for the general
// layout.
void CatalogImport::fromProduct(QVariantMap& row, const QVariantMap& p, bool general) {
    row[QStringLiteral("nbook")] = text(p.value(QStringLiteral("nbook")));
    row[QStringLiteral("isbn")] = text(p.value(QStringLiteral("isbn1")));
    row[QStringLiteral("author")] = p.value(QStringLiteral("author"));
    row[QStringLiteral("autor")] = p.value(QStringLiteral("autor"));
    row[QStringLiteral("ano")] = p.value(QStringLiteral("ano"));
    row[QStringLiteral("edicao")] = p.value(QStringLiteral("edition"));
    if (general) {
        row[QStringLiteral("subj1")] = p.value(QStringLiteral("subj1"));
        row[QStringLiteral("publisher")] = p.value(QStringLiteral("publisher"));
    }
    // A product with no weight leaves the row's weight as it was.
    if (p.value(QStringLiteral("peso")).toDouble() > 0) row[QStringLiteral("peso")] = p.value(QStringLiteral("peso"));
}

void CatalogImport::Inclui(int r, const QString& code) {
    db::Connection& db = m_ctx.db();
    const QStringList& cols = m_sheet.columns;
    const QStringList& cells = m_sheet.rows[r];
    auto cell = [&](const QString& name) {
        const int i = cols.indexOf(name);
        return i < 0 ? QString() : cells[i];
    };
    const int line = m_sheet.rowNumbers.value(r, r + 2);
    // A blank cell counts as 0; any other text that is not a number throws an error naming the
    // line and column, which stops the whole import.
    auto number = [&](const QString& name) {
        const QString t = cell(name).trimmed();
        if (t.isEmpty()) return 0.0;
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            throw core::UserMessageError(
                QStringLiteral("Linha %1 da planilha: \"%2\" não é um número válido na coluna %3.").arg(line).arg(t, name));
        return d;
    };

    const QString nbookCell = hasColumn(QStringLiteral("NBOOK")) ? cell(QStringLiteral("NBOOK")).trimmed() : QString();
    const Match m = findProducts(nbookCell, code);

    // A row of a product already in the buffer adds to that row; used copies stay one row each.
    QVariantMap row;
    bool inserting = true;
    // With CONSERVACAO in the sheet, a row with a STATUS value is a single used copy and always
    // gets a buffer row of its own.
    const bool eachCopy = hasColumn(QStringLiteral("CONSERVACAO")) && !cell(QStringLiteral("STATUS")).trimmed().isEmpty();
    // Merging looks for a buffer row without a status, by the product's nbook when exactly one
    // product matched, else by the code. Exactly one such row is read back and updated; none or
    // several means a new row.
    if (!eachCopy && (m.count == 1 || !code.isEmpty())) {
        const report::RowSet found =
            m.count == 1 ? report::RowSet::fromSql(db, QStringLiteral("SELECT nreg FROM auxplan WHERE nbook = :k AND statcd IS NULL"),
                                                   {{QStringLiteral(":k"), m.product.value(QStringLiteral("nbook")).toString().trimmed()}})
                         : report::RowSet::fromSql(db, QStringLiteral("SELECT nreg FROM auxplan WHERE isbn = :k AND statcd IS NULL"),
                                                   {{QStringLiteral(":k"), code}});
        if (found.rowCount() == 1) {
            row = ReadAuxPlanRow(db, found.value(0, 0).toInt());
            inserting = false;
        }
    }
    if (inserting) {
        int nreg = 0;
        // A positive NREG from the sheet that is not in use is kept, and lastNreg is raised past
        // it so newNumber never hands it out again. "0", blank text or a number already taken gets
        // a new number.
        if (hasColumn(QStringLiteral("NREG"))) {
            nreg = cell(QStringLiteral("NREG")).trimmed().toInt();
            if (nreg <= 0 || db.exists(QStringLiteral("SELECT 1 FROM auxplan WHERE nreg = :n"), {{QStringLiteral(":n"), nreg}}))
                nreg = 0;
            else
                lastNreg = std::max(lastNreg, nreg);
        }
        row[QStringLiteral("nreg")] = nreg > 0 ? nreg : newNumber();
    }

    const double pv = number(QStringLiteral("PRECO_VENDA"));
    // Without a PRECO_CAPA column the list price is the sale price.
    const double pc = hasColumn(QStringLiteral("PRECO_CAPA")) ? number(QStringLiteral("PRECO_CAPA")) : pv;
    if (m.count == 1) {
        fromProduct(row, m.product, true);
        row[QStringLiteral("preco")] = pc;
        row[QStringLiteral("pr_venda")] = pv;
    } else if (m.count == 0) {
        // The ISBN is written only when the sheet's ISBN cell has text, and a code that does not
        // look like an ISBN is written as kIsbnInvalido.
        if (!cell(QStringLiteral("ISBN")).trimmed().isEmpty())
            row[QStringLiteral("isbn")] = core::IsPlausibleIsbn(code) ? code : kIsbnInvalido;
        row[QStringLiteral("preco")] = pc;
        row[QStringLiteral("pr_venda")] = pv;
        ++naoCad;
    } else {
        row[QStringLiteral("nbook")] = kDuplic;
        row[QStringLiteral("isbn")] = code;
        row[QStringLiteral("preco")] = 0.0;
        row[QStringLiteral("pr_venda")] = 0.0;
        ++naoCad;
    }

    row[QStringLiteral("di")] = settings.origem;
    row[QStringLiteral("moeda")] = settings.moeda;
    const QString pub = settings.publisher.trimmed();
    // The settings' publisher replaces the product's, unless it is blank or the outside-supplier
    // code; PUBLISHER or EDITORA columns applied next still win over both.
    if (!pub.isEmpty() && pub != kOutsideSupplierCode) row[QStringLiteral("publisher")] = pub;
    applyGeneralColumns(r, row);
    WriteAuxPlanRow(db, row, inserting);
}

// Walks the sheet columns from left to right, so when two columns set the same field the one
// further right wins; for example, EDITORA and PUBLISHER both write publisher. Number and date
// cells that do not parse throw an error naming the line and column.
void CatalogImport::applyGeneralColumns(int r, QVariantMap& row) {
    db::Connection& db = m_ctx.db();
    const int line = m_sheet.rowNumbers.value(r, r + 2);
    // Builds the error for the caller to throw, so the lambdas that use it can stop at the bad
    // cell.
    auto fail = [&](const QString& value, const QString& column, bool date) {
        return core::UserMessageError(date ? QStringLiteral("Linha %1 da planilha: \"%2\" não é uma data válida na coluna %3.").arg(line).arg(value, column)
                                           : QStringLiteral("Linha %1 da planilha: \"%2\" não é um número válido na coluna %3.").arg(line).arg(value, column));
    };
    auto num = [&](const QString& t, const QString& column) {
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok) throw fail(t, column, false);
        return d;
    };
    auto set = [&](const char* name, const QVariant& v) { row[QString::fromLatin1(name)] = v; };
    for (int c = 0; c < m_sheet.columns.size(); ++c) {
        const QString& name = m_sheet.columns[c];
        const QString raw = m_sheet.rows[r][c];
        const QString t = raw.trimmed();
        // The title is cut to 100 characters before quote characters are removed.
        if (name == QLatin1String("TITULO")) {
            set("titulo", core::RemoveQuoteChars(raw.left(100)));
        } else if (name == QLatin1String("PUBLISHER")) {
            set("publisher", t);
        } else if (name == QLatin1String("EDITORA")) {
            set("editora", raw);
            set("publisher", EditoraFFExt(db, raw));
        } else if (name == QLatin1String("AUTHOR") || name == QLatin1String("AUTOR_REDUZIDO")) {
            set("author", core::RemoveQuoteChars(raw));
        } else if (name == QLatin1String("AUTOR") || name == QLatin1String("AUTOR_COMPLETO")) {
            const QString autor = core::RemoveQuoteChars(raw);
            set("autor", autor);
            // AUTOR fills the short author only when it is still empty, so an AUTHOR column to its
            // left is kept, while one to its right overwrites the derived name.
            if (text(row.value(QStringLiteral("author"))).isEmpty()) set("author", ShortAuthor(autor, settings.authorStyle));
        } else if (name == QLatin1String("SINOPSE")) {
            set("sinopse", core::ReplaceDisallowedChars(raw));
        } else if (name == QLatin1String("CONSERVACAO")) {
            // A blank cell leaves the condition as it was, which matters when the row is merged
            // into an existing one.
            if (!t.isEmpty()) set("conservacao", core::ReplaceDisallowedChars(raw));
        } else if (name == QLatin1String("ENCADERNACAO")) {
            set("binding", AchaBinding(raw));
        } else if (name == QLatin1String("BINDING")) {
            set("binding", raw);
        } else if (name == QLatin1String("ANO")) {
            set("ano", raw);
        } else if (name == QLatin1String("EDICAO")) {
            set("edicao", raw);
        } else if (name == QLatin1String("STATUS")) {
            if (!t.isEmpty()) set("statcd", raw);
        } else if (name == QLatin1String("DT_LCTO")) {
            if (!t.isEmpty()) {
                const QDate d = readDate(t, settings.dateOrder);
                // The date order comes from the settings, so "05/06/21" is 5 June 2021 read
                // day-first and May 6 read month-first.
                if (!d.isValid()) throw fail(t, name, true);
                set("dtlcto", QDateTime(d, QTime(0, 0)));
            }
        } else if (name == QLatin1String("FORMATO")) {
            set("formato", raw);
        } else if (name == QLatin1String("ASSUNTO")) {
            set("assunto", raw);
            // A subject that has a code also gets its category recorded; one without a code leaves
            // subj1 blank.
            const QString subject = AssuntoFFExt(db, raw);
            set("subj1", subject);
            if (!subject.isEmpty()) IncluiCategoriaFFExt(db, subject, raw);
        } else if (name == QLatin1String("SUBJ1") || name == QLatin1String("SUBJ2") || name == QLatin1String("SUBJ3")) {
            row[name.toLower()] = raw;
        } else if (name == QLatin1String("IDIOMA")) {
            set("idioma", raw);
        } else if (name == QLatin1String("LINK_IMG")) {
            set("link_img", raw);
        } else if (name == QLatin1String("ALTURA") || name == QLatin1String("LARGURA") || name == QLatin1String("LOMBADA") ||
                   name == QLatin1String("PESO")) {
            // Dimensions and weight are rounded to whole numbers but kept as real: "20.5" is
            // stored as 20.0 and "21.5" as 22.0.
            if (!t.isEmpty()) row[name.toLower()] = double(roundEven(num(t, name)));
        } else if (name == QLatin1String("QTPAG")) {
            if (!t.isEmpty()) set("qtpag", roundEven(num(t, name)));
        } else if (name == QLatin1String("DISP")) {
            // Adds to the row's stock, so a merged row holding 3 with a DISP of 2 ends with 5; a
            // new row starts from 0.
            if (!t.isEmpty()) set("qtde", row.value(QStringLiteral("qtde")).toInt() + roundEven(num(t, name)));
        } else if (name == QLatin1String("COD_FF")) {
            set("codff", raw);
        } else if (name == QLatin1String("DISP_FF")) {
            if (!t.isEmpty()) set("disp_ff", roundEven(num(t, name)));
        } else if (name == QLatin1String("NCM")) {
            set("ncm", raw);
        } else if (name == QLatin1String("SECAO")) {
            set("secao", raw);
        } else if (name == QLatin1String("COD_EXT")) {
            set("cod_ext", t.isEmpty() ? QString() : core::ZeroPadLeft(t, 6));
        } else if (name == QLatin1String("LOCAL")) {
            set("local", raw);
        } else if (name == QLatin1String("SUPPLIER")) {
            set("supplier", t);
        } else if (name == QLatin1String("FORNECEDOR")) {
            set("fornecedor", raw);
            set("supplier", EditoraFFExt(db, raw));
        } else if (name == QLatin1String("PRECO_CUSTO")) {
            set("prcusto", t.isEmpty() ? 0.0 : num(t, name));
        } else if (name == QLatin1String("PR_MKT")) {
            set("pr_mkt", t.isEmpty() ? 0.0 : num(t, name));
        }
    }
    // After all columns: a release date fills a blank year, and a future release sets status "A"
    // even when STATUS gave another code.
    const QDateTime lcto = row.value(QStringLiteral("dtlcto")).toDateTime();
    if (lcto.isValid()) {
        if (text(row.value(QStringLiteral("ano"))).isEmpty()) row[QStringLiteral("ano")] = QString::number(lcto.date().year());
        // A release still to come makes the title forthcoming, whatever the sheet's status.
        if (lcto.date() > settings.today) row[QStringLiteral("statcd")] = QStringLiteral("A");
    }
}

// Rows of the second layout never merge and never take a sheet number: each one is a new buffer
// row with the next number.
void CatalogImport::IncluiMB(int r, const QString& code) {
    db::Connection& db = m_ctx.db();
    const Match m = findProducts({}, code);
    QVariantMap row;
    row[QStringLiteral("nreg")] = newNumber();
    const int line = m_sheet.rowNumbers.value(r, r + 2);
    // A sheet without the "Preço R$" column reads as an empty cell, since value() on a missing
    // index gives an empty string, so the price is 0.
    const QString priceText = m_sheet.rows[r].value(m_sheet.columns.indexOf(QStringLiteral("Preço R$"))).trimmed();
    double price = 0;
    if (!priceText.isEmpty() && !readCommaNumber(priceText, &price))
        throw core::UserMessageError(
            QStringLiteral("Linha %1 da planilha: \"%2\" não é um número válido na coluna Preço R$.").arg(line).arg(priceText));
    if (m.count == 1) {
        fromProduct(row, m.product, false);
        row[QStringLiteral("preco")] = price;
        row[QStringLiteral("pr_venda")] = price;
    } else if (m.count == 0) {
        if (!code.isEmpty()) row[QStringLiteral("isbn")] = core::IsPlausibleIsbn(code) ? code : kIsbnInvalido;
        row[QStringLiteral("preco")] = price;
        row[QStringLiteral("pr_venda")] = price;
        ++naoCad;
    } else {
        row[QStringLiteral("nbook")] = kDuplic;
        row[QStringLiteral("isbn")] = code;
        row[QStringLiteral("preco")] = 0.0;
        row[QStringLiteral("pr_venda")] = 0.0;
        ++naoCad;
    }
    applyMetabooksColumns(r, row);
    WriteAuxPlanRow(db, row, true);
}

// Fills a row of the second layout. Numbers here use a decimal comma, and cuts to column widths
// happen later, in WriteAuxPlanRow, such as the author names kept here at full length.
void CatalogImport::applyMetabooksColumns(int r, QVariantMap& row) {
    db::Connection& db = m_ctx.db();
    const int line = m_sheet.rowNumbers.value(r, r + 2);
    auto num = [&](const QString& t, const QString& column) {
        double d = 0;
        if (!readCommaNumber(t, &d))
            throw core::UserMessageError(QStringLiteral("Linha %1 da planilha: \"%2\" não é um número válido na coluna %3.").arg(line).arg(t, column));
        return d;
    };
    const bool hasPublisher = hasColumn(QStringLiteral("PUBLISHER"));
    for (int c = 0; c < m_sheet.columns.size(); ++c) {
        const QString& name = m_sheet.columns[c];
        const QString raw = m_sheet.rows[r][c];
        const QString t = raw.trimmed();
        if (name == QStringLiteral("Título")) {
            row[QStringLiteral("titulo")] = raw.left(100);
        } else if (name == QLatin1String("PUBLISHER")) {
            row[QStringLiteral("publisher")] = t;
        } else if (name == QLatin1String("Selo")) {
            // The imprint gives the publisher only when the sheet has no PUBLISHER column, so that
            // column wins whatever its position.
            if (!hasPublisher) row[QStringLiteral("publisher")] = PublisherOfImprint(db, raw);
        } else if (name == QLatin1String("Autor")) {
            row[QStringLiteral("autor")] = raw;
            row[QStringLiteral("author")] = core::FirstAuthorName(raw);
        } else if (name == QLatin1String("Sinopse")) {
            row[QStringLiteral("sinopse")] = core::ReplaceDisallowedChars(raw);
        } else if (name == QLatin1String("Formato")) {
            row[QStringLiteral("binding")] = AchaBinding(raw);
        } else if (name == QStringLiteral("Data de lançamento")) {
            // Release dates are always read day-first. One that cannot be read still yields a year
            // from its last four characters, so "03/2021", with only two parts, gives "2021".
            const QDate d = t.isEmpty() ? QDate() : readDate(t, DateOrder::DayMonth);
            if (d.isValid()) {
                row[QStringLiteral("dtlcto")] = QDateTime(d, QTime(0, 0));
                row[QStringLiteral("ano")] = QString::number(d.year());
            } else {
                row[QStringLiteral("ano")] = raw.size() == 4 ? raw : core::RightChars(raw, 4);
            }
        } else if (name == QStringLiteral("Número da edição")) {
            // Only the digits are kept, so "2ª edição" becomes "2".
            row[QStringLiteral("edicao")] = core::DigitsOnly(raw);
        } else if (name == QLatin1String("Status de disponibilidade")) {
            row[QStringLiteral("statcd")] = AchaStatus(raw);
        } else if (name == QLatin1String("SUBJ1")) {
            row[QStringLiteral("subj1")] = raw;
        } else if (name == QLatin1String("Idiomas do produto")) {
            row[QStringLiteral("idioma")] = raw;
        } else if (name == QLatin1String("Capa")) {
            row[QStringLiteral("link_img")] = raw;
        } else if (name == QLatin1String("Altura (cm)")) {
            if (!t.isEmpty()) row[QStringLiteral("altura")] = num(t, name);
        } else if (name == QLatin1String("Largura (cm)")) {
            if (!t.isEmpty()) row[QStringLiteral("largura")] = num(t, name);
        } else if (name == QLatin1String("Profundidade (cm)")) {
            if (!t.isEmpty()) row[QStringLiteral("lombada")] = num(t, name);
        } else if (name == QLatin1String("Peso")) {
            const QString n = core::NumericCharsOnly(raw);
            // The weight is truncated, not rounded: 350.7 is stored as 350.
            if (!n.isEmpty()) row[QStringLiteral("peso")] = std::trunc(num(n, name));
        } else if (name == QStringLiteral("Número de páginas")) {
            const QString d = core::DigitsOnly(raw);
            if (!d.isEmpty()) row[QStringLiteral("qtpag")] = d.toInt();
        }
    }
}

// Refreshes a buffer row from the catalogue. It is false when the nbook does not match exactly one
// product or the buffer has no such row. Prices come from the product's list and sellpr columns,
// not from the sheet.
bool CatalogImport::refreshRow(int nreg, const QString& nbook) {
    db::Connection& db = m_ctx.db();
    const Match m = findProducts(nbook, {});
    if (m.count != 1) return false;
    QVariantMap row = ReadAuxPlanRow(db, nreg);
    if (row.isEmpty()) return false;
    fromProduct(row, m.product, !m_metabooks);
    row[QStringLiteral("preco")] = m.product.value(QStringLiteral("list")).toDouble();
    row[QStringLiteral("pr_venda")] = m.product.value(QStringLiteral("sellpr")).toDouble();
    WriteAuxPlanRow(db, row, false);
    return true;
}

// Gives each new NCM in the buffer a product type. Codes continue from the highest numeric code
// among the types other than 'L', padded to three digits: if the highest is "007", the next is
// "008", and codes that are not numbers are ignored.
void CatalogImport::IncluiNCM() {
    db::Connection& db = m_ctx.db();
    db::Transaction tx(db);
    int last = 0;
    {
        db::Query q(db, QStringLiteral("SELECT codigo FROM tipo_produto WHERE codigo <> 'L'"));
        q.exec();
        while (q.next()) {
            bool ok = false;
            const int n = q.value(0).toString().trimmed().toInt(&ok);
            if (ok) last = std::max(last, n);
        }
    }
    const report::RowSet pairs = report::RowSet::fromSql(
        db, QStringLiteral("SELECT ncm, secao, COUNT(*) AS qtde FROM auxplan GROUP BY ncm, secao ORDER BY ncm, secao"));
    for (int i = 0; i < pairs.rowCount(); ++i) {
        const QString ncm = text(pairs.value(i, QStringLiteral("ncm")));
        // A type without a classification would be no use to the fiscal documents.
        if (ncm.isEmpty()) continue;
        // Once an NCM is inserted, a later pair with the same NCM and another section finds it and
        // is skipped, so each NCM gets one type, with the first section in the query's order.
        if (db.exists(QStringLiteral("SELECT 1 FROM tipo_produto WHERE classfisc = :n"), {{QStringLiteral(":n"), ncm}})) continue;
        const report::RowSet ibpt =
            report::RowSet::fromSql(db, QStringLiteral("SELECT descricao FROM ibpt WHERE ncm = :n"), {{QStringLiteral(":n"), ncm}});
        // The description is used only when exactly one ibpt row matches, cut to 50 characters.
        const QString nome = ibpt.rowCount() == 1 ? ibpt.value(0, 0).toString().left(50) : QStringLiteral("NCM não encontrado");
        bool ok = false;
        // A section that is not a number becomes section 1.
        const int secao = text(pairs.value(i, QStringLiteral("secao"))).toInt(&ok);
        db.execute(QStringLiteral("INSERT INTO tipo_produto (codigo, secao, classfisc, nome, un, arred, margem, origem) "
                                  "VALUES (:c, :s, :n, :nome, 'UN', 2, 0, 0)"),
                   {{QStringLiteral(":c"), core::ZeroPadLeft(QString::number(++last), 3)},
                    {QStringLiteral(":s"), ok ? secao : 1},
                    {QStringLiteral(":n"), ncm},
                    {QStringLiteral(":nome"), nome}});
    }
    tx.commit();
}

}  // namespace zc::catalog
