/*
 * Reads, edits and stores school book lists, each made of a ctrlista header and lista lines
 * holding a product with its list price, unit price and quantity. LoadList and NewLine produce
 * ListLine values in memory (ST 'A' when loaded, 'I' when new). ApplyGeneralDiscount and TotalsOf
 * reprice and total them, and SaveList writes the header and the lines in one transaction,
 * deleting the stored lines that were removed. UpdateListPrices rebases stored lists on current
 * product prices. SchoolListSheet exports a school's lists, and ImportSchoolListSheet builds a new
 * list from a sheet through NewLine and SaveList.
 */
#include "schools/SchoolLists.h"

#include "core/AppContext.h"
#include "core/CurrencyRates.h"
#include "core/NumberCounter.h"
#include "core/ProductLookups.h"
#include "core/ServerClock.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QRegularExpression>

#include <cstdlib>

namespace zc::schools {

namespace {

// Only customers with tipo 'C' and tipo_cli 'I' join, so a list whose cliforn is any other
// customer never shows in FilterLists. SaveList uses the same rule through kIsSchool.
const QString kListSelect = QStringLiteral(
    "SELECT ctr.nped, ctr.dtped, ctr.cliforn, ctr.serie, ctr.vlped, ctr.usuario, ctr.ativa, ctr.atualpr, ctr.subj1, cf.nome "
    "FROM ctrlista ctr INNER JOIN cliforn cf ON ctr.cliforn = cf.codigo AND cf.tipo = 'C' AND cf.tipo_cli = 'I'");
const QString kIsSchool = QStringLiteral("SELECT 1 FROM cliforn WHERE codigo = :c AND tipo = 'C' AND tipo_cli = 'I'");

QVariant moneyValue(Money m) { return QVariant::fromValue(m); }
// An empty text is bound as a typed null string, so an empty serie, obs, di or shortn is stored as
// NULL rather than ''.
QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); }

}  // namespace

// Text that Money::parse rejects gives a zero Money instead of an error.
Money MoneyOfText(const QString& text) {
    Money m;
    return Money::parse(text, &m) ? m : Money();
}

// Gives no value when the list price is zero or negative. Otherwise it is the unit price times the
// absolute quantity, so a line of -3 at 10,00 is worth 30,00.
Money ListLine::VALOR() const { return PRLISTA <= Money() ? Money() : PRUNIT * int64_t(std::abs(QTDE)); }

// A list price of 50 and a unit price of 40 give (1 - 0.8) * 100 = 20. A list price that is not
// positive gives 0, so the ratio is never taken.
double ListLine::DESCTO() const { return PRLISTA <= Money() ? 0.0 : (1.0 - PRUNIT.ratio(PRLISTA)) * 100.0; }

// Uses |QTDE| times sign, so add(l, -1) takes back what add(l) put in. Both money totals and itens
// move by the same amount.
void ListTotals::add(const ListLine& l, int sign) {
    const int q = std::abs(l.QTDE);
    Total += l.PRUNIT * int64_t(q * sign);
    TotalPrCapa += l.PRLISTA * int64_t(q * sign);
    itens += q * sign;
}

// Removed lines count in none of the totals.
ListTotals TotalsOf(const QList<ListLine>& lines) {
    ListTotals t;
    for (const ListLine& l : lines)
        if (!l.removed()) t.add(l);
    return t;
}

// A numero that parses as an integer selects that list alone and ignores escola and serie.
// Otherwise escola must match exactly and serie matches as a substring, so "5" finds "5º ano".
// ativas applies in either case, and with no condition at all every list is returned.
report::RowSet FilterLists(db::Connection& db, const ListFilter& f) {
    QStringList where;
    db::Params p;
    bool isNumber = false;
    const int numero = f.numero.trimmed().toInt(&isNumber);
    if (isNumber) {
        where << QStringLiteral("ctr.nped = :nped");
        p.push_back({QStringLiteral(":nped"), numero});
    } else {
        if (!f.escola.trimmed().isEmpty()) {
            where << QStringLiteral("ctr.cliforn = :cf");
            p.push_back({QStringLiteral(":cf"), f.escola.trimmed()});
        }
        if (!f.serie.trimmed().isEmpty()) {
            where << QStringLiteral("ctr.serie LIKE :serie");
            p.push_back({QStringLiteral(":serie"), QLatin1Char('%') + f.serie.trimmed() + QLatin1Char('%')});
        }
    }
    if (f.ativas) where << QStringLiteral("COALESCE(ctr.ativa, 1) = 1");   // lists written before the column had a default
    QString sql = kListSelect;
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY cf.nome, ctr.serie, ctr.nped");
    return report::RowSet::fromSql(db, sql, p);
}

// Returns nullopt when no product has that nbook. di becomes "I" for moeda "D" and "D" for any
// other moeda; NewLine copies it into the line.
std::optional<ListProduct> ReadListProduct(db::Connection& db, const QString& nbook) {
    db::Query q(db, QStringLiteral("SELECT nbook, isbn1, autor, title, edition, ano, moeda, tpprod, publisher, sellpr, prcusto "
                                   "FROM livros WHERE nbook = :n"));
    q.bind(QStringLiteral(":n"), nbook).exec();
    if (!q.next()) return std::nullopt;
    ListProduct p;
    p.nbook = q.str(QStringLiteral("nbook"));
    p.isbn1 = q.str(QStringLiteral("isbn1"));
    p.author = q.str(QStringLiteral("autor"));
    p.title = q.str(QStringLiteral("title"));
    p.edition = q.str(QStringLiteral("edition"));
    p.ano = q.str(QStringLiteral("ano"));
    p.moeda = q.str(QStringLiteral("moeda"));
    p.tpprod = q.str(QStringLiteral("tpprod"));
    p.publisher = q.str(QStringLiteral("publisher"));
    p.sellpr = q.money(QStringLiteral("sellpr"));
    p.prcusto = q.money(QStringLiteral("prcusto"));
    p.di = p.moeda == u"D" ? QStringLiteral("I") : QStringLiteral("D");
    return p;
}

namespace {
QString publisherShort(db::Connection& db, const QString& publisher) {
    return db.scalar(QStringLiteral("SELECT shortn FROM cliforn WHERE codigo = :c AND tipo = 'F'"), {{QStringLiteral(":c"), publisher}})
        .toString();
}
}  // namespace

// The list price is the sell price converted to local currency and rounded to 2 places, and the
// given prunit is used when that comes out zero. With descPerc > 0 the unit price is the list
// price less that percent (40 at 10% gives 36); otherwise it is prunit. The line has no NPED or
// NREG, so SaveList inserts it.
ListLine NewLine(core::AppContext& ctx, const ListProduct& p, int qtde, double descPerc, Money prunit) {
    ListLine l;
    l.NBOOK = p.nbook;
    l.TITULO = core::ProductDisplayLine(ctx, p.author, p.title, p.edition, p.ano);
    l.PRLISTA = core::PriceInLocalCurrency(ctx.db(), p.moeda, p.sellpr).rounded(2);
    if (l.PRLISTA == Money()) l.PRLISTA = prunit;
    l.DI = p.di;
    l.TPPROD = p.tpprod;
    l.PRCUSTO = p.prcusto;
    l.SHORTN = publisherShort(ctx.db(), p.publisher);
    l.ISBN = p.isbn1;
    l.PRUNIT = descPerc <= 0 ? prunit : l.PRLISTA * (1.0 - descPerc / 100.0);
    l.QTDE = qtde;
    l.ST = QStringLiteral("I");
    l.FILIAL = ctx.session().vFilial;
    return l;
}

// Throws when the header no longer exists. Lines are read in nreg order and numbered NINT 1, 2, 3
// and so on, which is the order SaveList sorts by. The LEFT JOIN keeps lines whose product row is
// missing.
LoadedList LoadList(core::AppContext& ctx, int nped) {
    db::Connection& db = ctx.db();
    LoadedList r;
    {
        db::Query h(db, QStringLiteral("SELECT nped, dtped, cliforn, serie, usuario, atualpr, ativa, subj1, obs FROM ctrlista WHERE nped = :n"));
        h.bind(QStringLiteral(":n"), nped).exec();
        if (!h.next()) throw core::UserMessageError(QStringLiteral("A lista %1 não existe mais.").arg(nped));
        r.header.NPED = nped;
        r.header.DTPED = h.value(QStringLiteral("dtped")).toDate();
        r.header.CLIFORN = h.str(QStringLiteral("cliforn"));
        r.header.SERIE = h.str(QStringLiteral("serie"));
        r.header.USUARIO = h.str(QStringLiteral("usuario"));
        r.header.ATUALPR = h.toInt(QStringLiteral("atualpr")) != 0;
        r.header.ATIVA = h.toInt(QStringLiteral("ativa")) != 0;
        r.header.SUBJ1 = h.str(QStringLiteral("subj1"));
        r.header.OBS = h.str(QStringLiteral("obs"));
    }
    db::Query q(db, QStringLiteral("SELECT l.nreg, l.nped, l.nbook, l.qtde, l.prlista, l.prunit, l.di, l.shortn, l.filial, "
                                   "lv.autor, lv.title, lv.edition, lv.ano, lv.isbn1, lv.tpprod, lv.prcusto "
                                   "FROM lista l LEFT JOIN livros lv ON lv.nbook = l.nbook WHERE l.nped = :n ORDER BY l.nreg"));
    q.bind(QStringLiteral(":n"), nped).exec();
    int nint = 0;
    while (q.next()) {
        ListLine l;
        l.NPED = q.toInt(QStringLiteral("nped"));
        l.NREG = q.toInt(QStringLiteral("nreg"));
        l.NBOOK = q.str(QStringLiteral("nbook"));
        l.QTDE = q.toInt(QStringLiteral("qtde"));
        l.PRLISTA = q.money(QStringLiteral("prlista"));
        l.PRUNIT = q.money(QStringLiteral("prunit"));
        l.DI = q.str(QStringLiteral("di"));
        l.SHORTN = q.str(QStringLiteral("shortn"));
        l.FILIAL = q.str(QStringLiteral("filial"));
        l.TITULO = core::ProductDisplayLine(ctx, q.str(QStringLiteral("autor")), q.str(QStringLiteral("title")),
                                            q.str(QStringLiteral("edition")), q.str(QStringLiteral("ano")));
        l.ISBN = q.str(QStringLiteral("isbn1"));
        l.TPPROD = q.str(QStringLiteral("tpprod"));
        l.PRCUSTO = q.money(QStringLiteral("prcusto"));
        l.ST = QStringLiteral("A");
        l.NINT = ++nint;
        r.lines << l;
    }
    return r;
}

// The save is refused before any transaction when the header's customer is empty or is not a
// school customer. A non-positive NPED takes the next number from the counter, and a positive NPED
// with no header row is inserted under that same number. The remaining header columns are then
// updated in every case, with total as vlped and the server date as dtatual. Returns the number
// the list was saved under.
int SaveList(core::AppContext& ctx, const ListHeader& h, const QList<ListLine>& lines, Money total) {
    db::Connection& db = ctx.db();
    const QString school = h.CLIFORN.trimmed();
    if (school.isEmpty() || !db.exists(kIsSchool, {{QStringLiteral(":c"), school}})) throw core::UserMessageError(kMsgSemEscola);
    const core::Session& s = ctx.session();
    db::Transaction tx(db);
    const QDate today = ctx.clock().pegaData();
    int nped = h.NPED;
    if (nped <= 0 || !db.exists(QStringLiteral("SELECT 1 FROM ctrlista WHERE nped = :n"), {{QStringLiteral(":n"), nped}})) {
        if (nped <= 0) nped = core::TakeNextNumber(db, QStringLiteral("ctrlista"), QStringLiteral("ctrlista"), QStringLiteral("nped"));
        db.execute(QStringLiteral("INSERT INTO ctrlista (nped, dtped, cliforn) VALUES (:n, :dt, :cf)"),
                   {{QStringLiteral(":n"), nped}, {QStringLiteral(":dt"), today}, {QStringLiteral(":cf"), school}});
    }
    db.execute(QStringLiteral("UPDATE ctrlista SET serie = :serie, vlped = :vl, dtatual = :dt, obs = :obs, atualpr = :apr, ativa = :at, "
                              "usuario = :us, filial = :fil, atualizar = 'S', subj1 = :subj1 WHERE nped = :n"),
               {{QStringLiteral(":serie"), textOrNull(h.SERIE)},
                {QStringLiteral(":vl"), moneyValue(total)},
                {QStringLiteral(":dt"), today},
                {QStringLiteral(":obs"), textOrNull(h.OBS)},
                {QStringLiteral(":apr"), h.ATUALPR ? 1 : 0},
                {QStringLiteral(":at"), h.ATIVA ? 1 : 0},
                {QStringLiteral(":us"), s.vUsuario},
                {QStringLiteral(":fil"), s.vFilial},
                {QStringLiteral(":subj1"), textOrNull(h.SUBJ1.trimmed())},
                {QStringLiteral(":n"), nped}});
    QList<ListLine> ordered = lines;
    // A stable sort keeps lines with equal NINT in their given order, so the writes follow the
    // screen order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const ListLine& a, const ListLine& b) { return a.NINT < b.NINT; });
    for (const ListLine& l : ordered) {
        // A line counts as stored only when both NPED and NREG are set. Removed lines that were
        // never stored are simply dropped.
        const bool stored = l.NPED > 0 && l.NREG > 0;
        if (l.removed()) {
            if (stored) db.execute(QStringLiteral("DELETE FROM lista WHERE nreg = :r"), {{QStringLiteral(":r"), l.NREG}});
            continue;
        }
        // values holds the columns shared by the update and the insert; p adds :r for an update,
        // or :n and :b for an insert.
        const db::Params values{{QStringLiteral(":qt"), l.QTDE},
                                {QStringLiteral(":pl"), moneyValue(l.PRLISTA)},
                                {QStringLiteral(":pu"), moneyValue(l.PRUNIT)},
                                {QStringLiteral(":di"), textOrNull(l.DI)},
                                {QStringLiteral(":sh"), textOrNull(l.SHORTN)},
                                {QStringLiteral(":fil"), s.vFilial}};
        db::Params p = values;
        if (stored) {
            p.push_back({QStringLiteral(":r"), l.NREG});
            db.execute(QStringLiteral("UPDATE lista SET qtde = :qt, prlista = :pl, prunit = :pu, di = :di, shortn = :sh, filial = :fil "
                                      "WHERE nreg = :r"),
                       p);
        } else {
            p.push_back({QStringLiteral(":n"), nped});
            p.push_back({QStringLiteral(":b"), l.NBOOK});
            db.execute(QStringLiteral("INSERT INTO lista (nped, nbook, qtde, prlista, prunit, di, shortn, filial) "
                                      "VALUES (:n, :b, :qt, :pl, :pu, :di, :sh, :fil)"),
                       p);
        }
        // Every kept line, whether new or updated, also sets cadlocal 'S' on its product.
        db.execute(QStringLiteral("UPDATE livros SET cadlocal = 'S' WHERE nbook = :b"), {{QStringLiteral(":b"), l.NBOOK}});
    }
    tx.commit();
    return nped;
}

void DeleteList(db::Connection& db, int nped) {
    db::Transaction tx(db);
    // The lines are deleted before their header, and both deletes run in one transaction.
    db.execute(QStringLiteral("DELETE FROM lista WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
    db.execute(QStringLiteral("DELETE FROM ctrlista WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
    tx.commit();
}

// Prices each kept line at its list price less perc and returns the sum of unit price times
// |QTDE|. A list price of 30, a quantity of 2 and 10% give 27 each and add 54. Lines with ST 'I'
// keep it.
Money ApplyGeneralDiscount(QList<ListLine>& lines, double perc) {
    Money total;
    for (ListLine& l : lines) {
        if (l.removed()) continue;
        l.PRUNIT = l.PRLISTA * (1.0 - perc / 100.0);
        if (l.ST != u"I") l.ST = QStringLiteral("A");
        total += l.PRUNIT * int64_t(std::abs(l.QTDE));
    }
    return total;
}

// Covers lists whose atualpr is 0 or null, all in one transaction, and returns how many lists
// changed. vlped is rewritten only for a list with a changed line, as the sum over all its lines
// of unit price times |qtde|.
int UpdateListPrices(db::Connection& db) {
    struct Line {
        int nreg, qtde;
        Money prlista, prunit, sellpr;
        bool hasSellpr;
    };
    db::Transaction tx(db);
    QList<int> lists;
    {
        db::Query q(db, QStringLiteral("SELECT nped FROM ctrlista WHERE COALESCE(atualpr, 0) = 0 ORDER BY nped"));
        q.exec();
        while (q.next()) lists << q.toInt(QStringLiteral("nped"));
    }
    int changedLists = 0;
    for (int nped : lists) {
        QList<Line> lines;
        {
            db::Query q(db, QStringLiteral("SELECT l.nreg, l.qtde, l.prlista, l.prunit, lv.sellpr FROM lista l "
                                           "LEFT JOIN livros lv ON lv.nbook = l.nbook WHERE l.nped = :n ORDER BY l.nreg"));
            q.bind(QStringLiteral(":n"), nped).exec();
            while (q.next())
                lines << Line{q.toInt(QStringLiteral("nreg")), q.toInt(QStringLiteral("qtde")), q.money(QStringLiteral("prlista")),
                              q.money(QStringLiteral("prunit")), q.money(QStringLiteral("sellpr")), !q.isNull(QStringLiteral("sellpr"))};
        }
        bool changed = false;
        Money sum;
        for (Line& l : lines) {
            const Money diff = l.sellpr - l.prlista;
            // A line is rebased only when the product has a positive sell price, the stored list
            // price is positive and the two differ by more than Money::fromRaw(100). The unit
            // price keeps its ratio to the list price: list 50, unit 40 and sell price 60 become
            // list 60 and unit 48.
            if (l.hasSellpr && l.sellpr > Money() && l.prlista > Money() && (diff < Money() ? -diff : diff) > Money::fromRaw(100)) {
                l.prunit = l.sellpr * l.prunit.ratio(l.prlista);
                l.prlista = l.sellpr;
                db.execute(QStringLiteral("UPDATE lista SET prlista = :pl, prunit = :pu WHERE nreg = :r"),
                           {{QStringLiteral(":pl"), moneyValue(l.prlista)}, {QStringLiteral(":pu"), moneyValue(l.prunit)}, {QStringLiteral(":r"), l.nreg}});
                changed = true;
            }
            sum += l.prunit * int64_t(std::abs(l.qtde));
        }
        if (changed) {
            db.execute(QStringLiteral("UPDATE ctrlista SET vlped = :vl WHERE nped = :n"), {{QStringLiteral(":vl"), moneyValue(sum)}, {QStringLiteral(":n"), nped}});
            ++changedLists;
        }
    }
    tx.commit();
    return changedLists;
}

}  // namespace zc::schools

#include "parties/SheetExport.h"
#include "platform/report/SheetReader.h"

namespace zc::schools {

// Row 1 holds the seven headers, and the data starts at row 2 with one row per line of every list
// of the school, ordered by series and then title. Columns 3 and 4 are listed in textColumns. QTDE
// and PRVENDA go in as numbers with empty text.
parties::SheetContent SchoolListSheet(db::Connection& db, const QString& school) {
    parties::SheetContent s;
    s.defaultColumnWidth = 7;
    s.textColumns = {3, 4};
    s.boldRows = {};
    const QStringList head{QStringLiteral("ESCOLA"), QStringLiteral("SERIE"), QStringLiteral("NBOOK"), QStringLiteral("ISBN"),
                           QStringLiteral("TITULO"), QStringLiteral("QTDE"), QStringLiteral("PRVENDA")};
    for (int c = 0; c < head.size(); ++c) s.cells << parties::SheetCell{1, c + 1, head[c], std::nullopt};
    db::Query q(db, QStringLiteral("SELECT ctr.cliforn, ctr.serie, lis.nbook, lv.isbn1, lv.title, lis.qtde, lis.prunit "
                                   "FROM ctrlista ctr INNER JOIN lista lis ON ctr.nped = lis.nped "
                                   "INNER JOIN livros lv ON lis.nbook = lv.nbook WHERE ctr.cliforn = :cf "
                                   "ORDER BY ctr.cliforn, ctr.serie, lv.title, lis.nreg"));
    q.bind(QStringLiteral(":cf"), school).exec();
    int row = 2;
    while (q.next()) {
        s.cells << parties::SheetCell{row, 1, q.str(QStringLiteral("cliforn")), std::nullopt}
                << parties::SheetCell{row, 2, q.str(QStringLiteral("serie")), std::nullopt}
                << parties::SheetCell{row, 3, q.str(QStringLiteral("nbook")), std::nullopt}
                << parties::SheetCell{row, 4, q.str(QStringLiteral("isbn1")), std::nullopt}
                << parties::SheetCell{row, 5, q.str(QStringLiteral("title")), std::nullopt}
                << parties::SheetCell{row, 6, QString(), double(q.toInt(QStringLiteral("qtde")))}
                << parties::SheetCell{row, 7, QString(), q.money(QStringLiteral("prunit")).toDouble()};
        ++row;
    }
    return s;
}

namespace {
// Pads a code of 1 to 5 digits to 6 with zeros, so "123" becomes "000123". A non-empty nbook is
// looked up on its own, even when an ISBN is given. The ISBN is used only when nbook is empty, and
// then the lowest nbook with that isbn1 is taken.
std::optional<ListProduct> findImported(db::Connection& db, QString nbook, const QString& isbn) {
    // A code typed as a number in the sheet loses its leading zeros.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (digits.match(nbook).hasMatch()) nbook = nbook.rightJustified(6, QLatin1Char('0'));
    if (!nbook.isEmpty()) return ReadListProduct(db, nbook);
    if (isbn.isEmpty()) return std::nullopt;
    const QString code = db.scalar(QStringLiteral("SELECT nbook FROM livros WHERE isbn1 = :i ORDER BY nbook"),
                                   {{QStringLiteral(":i"), isbn}})
                             .toString();
    return code.isEmpty() ? std::nullopt : ReadListProduct(db, code);
}
}  // namespace

// Needs an NBOOK or ISBN column, plus TITULO and QTDE columns. Each row must resolve to a product
// and carry a non-zero integer quantity, and any price given must parse and be non-negative. The
// first failure throws with the sheet row number, and since SaveList runs only after every row
// passes, nothing is saved. TITULO cells are never read, because titles come from the product.
int ImportSchoolListSheet(core::AppContext& ctx, const report::SheetTable& sheet, const QString& school, const QString& serie) {
    if (!(sheet.has(QStringLiteral("NBOOK")) || sheet.has(QStringLiteral("ISBN"))) || !sheet.has(QStringLiteral("TITULO")) ||
        !sheet.has(QStringLiteral("QTDE")))
        throw core::UserMessageError(kMsgPlanilhaInvalida);
    const bool capa = sheet.has(QStringLiteral("PRECO_CAPA")), venda = sheet.has(QStringLiteral("PRECO_VENDA"));
    QList<ListLine> lines;
    for (int i = 0; i < sheet.rows.size(); ++i) {
        // When rowNumbers has no entry for a row, row i is taken to be sheet line i + 2, below the
        // header line.
        const int rowNumber = sheet.rowNumbers.value(i, i + 2);
        const auto p = findImported(ctx.db(), sheet.value(i, QStringLiteral("NBOOK")).trimmed(), sheet.value(i, QStringLiteral("ISBN")).trimmed());
        if (!p) throw core::UserMessageError(kMsgItensSemCadastro + QStringLiteral(" (linha %1)").arg(rowNumber));
        bool ok = false;
        const QString qtext = sheet.value(i, QStringLiteral("QTDE")).trimmed();
        const int qtde = qtext.toInt(&ok);
        if (!ok || qtde == 0)
            throw core::UserMessageError(QStringLiteral("Linha %1 da planilha: quantidade inválida (\"%2\"). Nenhuma lista foi importada.")
                                             .arg(rowNumber)
                                             .arg(qtext));
        auto price = [&](const QString& column, Money fallback) {
            const QString t = sheet.value(i, column).trimmed();
            if (t.isEmpty()) return fallback;
            Money m;
            if (!Money::parse(t, &m) || m < Money())
                throw core::UserMessageError(QStringLiteral("Linha %1 da planilha: preço inválido (\"%2\"). Nenhuma lista foi importada.")
                                                 .arg(rowNumber)
                                                 .arg(t));
            return m;
        };
        // The price columns are optional. A missing column or an empty cell falls back: PRECO_CAPA
        // to the product's sellpr, and PRECO_VENDA to the list price just resolved.
        const Money prlista = capa ? price(QStringLiteral("PRECO_CAPA"), p->sellpr) : p->sellpr;
        const Money prunit = venda ? price(QStringLiteral("PRECO_VENDA"), prlista) : prlista;
        // With a discount of 0, NewLine keeps prunit as it is. Its converted list price is then
        // overwritten with the sheet's value, and NINT follows the sheet order.
        ListLine l = NewLine(ctx, *p, qtde, 0, prunit);
        l.PRLISTA = prlista;
        l.NINT = i + 1;
        lines << l;
    }
    // A sheet with headers but no data rows is refused as well.
    if (lines.isEmpty()) throw core::UserMessageError(kMsgPlanilhaInvalida);
    ListHeader h;
    h.CLIFORN = school;
    h.SERIE = serie.trimmed().toUpper();
    // h has no NPED, so SaveList takes a new number and inserts the header, with serie stored in
    // upper case. The number taken is returned.
    return SaveList(ctx, h, lines, TotalsOf(lines).Total);
}

}  // namespace zc::schools
