/*
 * Turns what another branch sends into order lines for this branch. ReadTransferFromDatabase reads
 * the origin's transfer-out document and its items from the shared tables, and refuses documents
 * addressed to another branch or already entered here. ReadBranchFile parses a fixed-width file
 * and checks every line, then registers the products it lacks in one transaction and builds the
 * lines from the stored product data. Both return a BranchImport whose items are AuxPed lines with
 * status "I" and this branch as FILIAL, and SaveBranchOrder stores such an import as an "X" order
 * under a freshly taken number. The helpers in the anonymous namespace provide product reading,
 * the discount formula and line-numbered error text to both readers.
 */
#include "stock/BranchTransfer.h"

#include "core/AppContext.h"
#include "core/CodeGenerators.h"
#include "core/NumberCounter.h"
#include "core/PartyLookups.h"
#include "core/ProductLookups.h"
#include "core/ServerClock.h"
#include "core/StockRows.h"
#include "core/UserMessageError.h"
#include "orders/StockCounters.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace zc::stock {

namespace {

// Gives the percentage off the list price. For example, prlista 50.00 and prunit 40.00 give (1 −
// 0.8) × 100 = 20.0. A zero list price gives 0 instead of dividing by it.
double transferDiscount(Money prlista, Money prunit) { return prlista == Money() ? 0.0 : (1.0 - prunit.ratio(prlista)) * 100.0; }

// Holds the stored product fields that the imported lines take their title, ISBN, type, DI,
// publisher and cost from.
struct ProductText {
    QString author, title, edition, ano, isbn1, tpprod, di, publisher;
    Money prcusto;
};

// Looks up one product by code. An unknown code gives no value: ReadTransferFromDatabase collects
// it as an error, and ReadBranchFile uses the file's own fields instead. The author is the "autor"
// column unless that is blank, in which case it is "author".
std::optional<ProductText> readTransferProduct(db::Connection& db, const QString& nbook) {
    db::Query q(db, QStringLiteral("SELECT autor, author, title, edition, ano, isbn1, tpprod, di, publisher, prcusto FROM livros WHERE nbook = :n"));
    q.bind(QStringLiteral(":n"), nbook).exec();
    if (!q.next()) return std::nullopt;
    ProductText p;
    p.author = q.str(QStringLiteral("autor")).trimmed().isEmpty() ? q.str(QStringLiteral("author")) : q.str(QStringLiteral("autor"));
    p.title = q.str(QStringLiteral("title"));
    p.edition = q.str(QStringLiteral("edition"));
    p.ano = q.str(QStringLiteral("ano"));
    p.isbn1 = q.str(QStringLiteral("isbn1"));
    p.tpprod = q.str(QStringLiteral("tpprod"));
    p.di = q.str(QStringLiteral("di"));
    p.publisher = q.str(QStringLiteral("publisher"));
    p.prcusto = q.money(QStringLiteral("prcusto"));
    return p;
}

QString transferLineError(int number, const QString& what) { return QStringLiteral("Linha %1 do arquivo: %2").arg(number).arg(what); }

// A whole number of the given field; throws naming the line.
qint64 fieldNumber(const QString& line, int pos, int len, int lineNo, const QString& field) {
    // pos counts from 1, so pos 12 with len 8 reads characters 12 to 19 (mid(11, 8)). Blanks
    // around the digits are dropped. An empty or non-numeric field fails toLongLong and throws,
    // quoting the text found.
    const QString t = line.mid(pos - 1, len).trimmed();
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok) throw core::UserMessageError(transferLineError(lineNo, field + QStringLiteral(" inválido: \"") + t + QLatin1Char('"')));
    return v;
}

}  // namespace

BranchImport ReadTransferFromDatabase(core::AppContext& ctx, const QString& origin, const QString& nped, const QString& nfIn) {
    db::Connection& db = ctx.db();
    const QString here = ctx.session().vFilial;
    // Only transfer-out documents (op '9') of the chosen origin are read. read() appends the key
    // condition and orders the items by m.nreg, so the lines keep the origin's order.
    const QString select = QStringLiteral(
        "SELECT ctr.nped, ctr.filial, ctr.cliforn, ctr.nf AS docnf, ctr.serie, ctr.tpnf, ctr.dtped, ctr.vlped, m.nbook, m.qtde, m.prlista, "
        "m.prcusto, m.prunit, m.desconto, m.vlvenda, m.di, m.tpprod, m.nregant, m.opant, m.shortn, m.vfrete, m.vseg, m.voutro "
        "FROM ctr INNER JOIN movfil m ON m.nped = ctr.nped WHERE ctr.op = '9' AND ctr.filial = :orig ");
    // Holds the raw item values until every product is checked. desconto stays a QVariant so that
    // a NULL can be told apart from zero.
    struct Row {
        QString nbook, di, tpprod, opant, shortn;
        int qtde = 0, nregant = 0;
        Money prlista, prcusto, prunit, vlvenda, vfrete, vseg, voutro;
        QVariant desconto;
    };
    BranchImport imp;
    QString cliforn;
    QString nf = nfIn.trimmed();
    std::vector<Row> rows;
    // Fills rows, and takes cliforn and the document fields from the first row only. It clears
    // rows first, so a second call replaces the first call's items. The fiscal-number search also
    // requires cliforn to be this branch, so it never finds another branch's document.
    auto read = [&](bool byNumber) {
        rows.clear();
        db::Query q(db, select + (byNumber ? QStringLiteral("AND ctr.nped = :n") : QStringLiteral("AND ctr.nf = :nf AND ctr.cliforn = :here")) +
                            QStringLiteral(" ORDER BY m.nreg"));
        q.bind(QStringLiteral(":orig"), origin);
        // The order number is bound as an integer, so blanks around it don't matter and non-digits
        // give 0.
        if (byNumber) q.bind(QStringLiteral(":n"), nped.trimmed().toInt());
        else q.bind(QStringLiteral(":nf"), nf.toInt()).bind(QStringLiteral(":here"), here);
        q.exec();
        while (q.next()) {
            if (rows.empty()) {
                cliforn = q.str(QStringLiteral("cliforn")).trimmed();
                imp.doc.origin = q.str(QStringLiteral("filial"));
                imp.doc.nped = q.str(QStringLiteral("nped"));
                if (!q.isNull(QStringLiteral("docnf"))) imp.doc.nf = q.str(QStringLiteral("docnf"));
                imp.doc.serie = q.str(QStringLiteral("serie"));
                imp.doc.tpnf = q.str(QStringLiteral("tpnf"));
                imp.doc.date = q.date(QStringLiteral("dtped"));
                imp.doc.value = q.money(QStringLiteral("vlped"));
            }
            Row r;
            r.nbook = q.str(QStringLiteral("nbook"));
            r.qtde = q.toInt(QStringLiteral("qtde"));
            r.prlista = q.money(QStringLiteral("prlista"));
            r.prcusto = q.money(QStringLiteral("prcusto"));
            r.prunit = q.money(QStringLiteral("prunit"));
            r.desconto = q.value(QStringLiteral("desconto"));
            r.vlvenda = q.money(QStringLiteral("vlvenda"));
            r.di = q.str(QStringLiteral("di"));
            r.tpprod = q.str(QStringLiteral("tpprod"));
            r.nregant = q.toInt(QStringLiteral("nregant"));
            r.opant = q.str(QStringLiteral("opant"));
            r.shortn = q.str(QStringLiteral("shortn"));
            r.vfrete = q.money(QStringLiteral("vfrete"));
            r.vseg = q.money(QStringLiteral("vseg"));
            r.voutro = q.money(QStringLiteral("voutro"));
            rows.push_back(r);
        }
    };
    // A typed order number wins; the fiscal number is used only when the order number is blank.
    const bool byNumber = !nped.trimmed().isEmpty();
    if (byNumber) read(true);
    else read(false);
    if (rows.empty()) throw core::UserMessageError(kMsgSemTransferencia);
    // This check can only fail for a search by order number, because the fiscal-number search
    // already requires this branch. The message ends with the branch the document was sent to.
    if (cliforn != here) throw core::UserMessageError(kMsgOutraFilial + cliforn);
    // Every document under the fiscal number of the order comes in together.
    if (byNumber && imp.doc.nf.toInt() > 0) {
        // The second read replaces both the items and the header fields with those found under the
        // note number, searching only documents addressed here.
        nf = imp.doc.nf;
        read(false);
    }
    // If this origin's note has already been entered here ('E' in nfiscal with the same number,
    // type and series), the import is refused. Otherwise chave takes the first 44 characters of
    // the xml column of the origin's outgoing ('S') note.
    if (imp.doc.nf.toInt() > 0) {
        // The later lookup reuses the first four parameters, leaving out :here, because the
        // outgoing note is filed under the origin as filial.
        const db::Params p{{QStringLiteral(":o"), imp.doc.origin}, {QStringLiteral(":nf"), imp.doc.nf.toInt()},
                           {QStringLiteral(":tp"), imp.doc.tpnf}, {QStringLiteral(":s"), imp.doc.serie}, {QStringLiteral(":here"), here}};
        if (db.exists(QStringLiteral("SELECT 1 FROM nfiscal WHERE cliforn = :o AND nf = :nf AND tpnf = :tp AND serie = :s "
                                     "AND filial = :here AND es = 'E'"),
                      p))
            throw core::UserMessageError(kMsgNotaIncluida);
        imp.doc.chave = db.scalar(QStringLiteral("SELECT xml FROM nfiscal WHERE filial = :o AND nf = :nf AND tpnf = :tp AND serie = :s "
                                                 "AND es = 'S'"),
                                  {p[0], p[1], p[2], p[3]})
                            .toString()
                            .left(44);
    }
    // Products unknown here are gathered instead of thrown at once, so the message lists every
    // missing code together.
    QStringList failed;
    for (const Row& r : rows) {
        const auto p = readTransferProduct(db, r.nbook);
        if (!p) {
            failed << r.nbook;
            continue;
        }
        orders::AuxPed a;
        a.NBOOK = r.nbook;
        a.QTDE = r.qtde;
        a.PRLISTA = r.prlista;
        a.PRCUSTO = r.prcusto;
        a.PRUNIT = r.prunit;
        // A stored discount is kept as it is; only a NULL one is recomputed from the prices.
        a.DESCONTO = r.desconto.isNull() ? transferDiscount(r.prlista, r.prunit) : r.desconto.toDouble();
        a.VALOR = r.vlvenda;
        a.DI = r.di;
        a.TPPROD = r.tpprod;
        a.ST = QStringLiteral("I");
        a.NREGANT = r.nregant;
        a.OPANT = r.opant;
        // The title is built from this database's product fields, not from the origin's.
        a.TITULO = core::ProductDisplayLine(ctx, p->author, p->title, p->edition, p->ano);
        a.SHORTN = r.shortn;
        a.ISBN = p->isbn1;
        // Every line is marked as this branch's, whatever the origin.
        a.FILIAL = here;
        a.VFRETE = r.vfrete;
        a.VSEG = r.vseg;
        a.VOUTRO = r.voutro;
        imp.items.push_back(a);
    }
    if (!failed.isEmpty())
        throw core::UserMessageError(QStringLiteral("Ítens não Incluidos:\n") + failed.join(QLatin1Char('\n')) + QLatin1Char('\n') +
                                     QLatin1Char('\n') + kMsgCorrija);
    return imp;
}

// branchOrder only chooses which header letter is accepted and which refusal text is shown; the
// item layout is the same either way.
BranchImport ReadBranchFile(core::AppContext& ctx, const QString& path, bool branchOrder, const std::function<void(int, int)>& progress) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw core::UserMessageError(QStringLiteral("Não foi possível ler o arquivo ") + QFileInfo(path).fileName());
    // The exchange files are written in the Windows Latin code page.
    QStringList lines = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
    // The CR of CRLF endings is dropped and trailing blank lines are removed, so a final newline
    // is never taken as an item line.
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    if (lines.isEmpty()) throw core::UserMessageError(branchOrder ? kMsgArquivoPedido : kMsgArquivoTransferencia);
    const QString head = lines.first();
    // An empty header gives a null QChar, which matches no kind and is refused.
    const QChar kind = head.isEmpty() ? QChar() : head.at(0);
    if (branchOrder ? kind != u'P' : (kind != u'T' && kind != u'E'))
        throw core::UserMessageError(branchOrder ? kMsgArquivoPedido : kMsgArquivoTransferencia);
    // A header alone is refused: at least one item line must follow.
    if (lines.size() < 2) throw core::UserMessageError(QStringLiteral("O arquivo não tem ítens"));

    BranchImport imp;
    // Header layout, counting from index 0: kind letter, origin 1–3, order number 4–10, value
    // 11–18, fiscal number 19–24, series 25–26 and date 27–34 as dd/MM/yy. The value's raw Money
    // is the whole number times 100, so "     350" gives 35000.
    imp.doc.origin = head.mid(1, 3).trimmed();
    imp.doc.nped = head.mid(4, 7).trimmed();
    imp.doc.value = Money::fromRaw(fieldNumber(head, 12, 8, 1, QStringLiteral("valor")) * 100);
    imp.doc.nf = head.mid(19, 6).trimmed();
    imp.doc.serie = head.mid(25, 2).trimmed();
    imp.doc.date = QDate::fromString(head.mid(27, 8), QStringLiteral("dd/MM/yy"));
    // Qt reads a two-digit year as 19yy, so years below 1950 are moved on a century: "05/03/24"
    // gives 2024, while "05/03/87" stays 1987.
    if (imp.doc.date.isValid() && imp.doc.date.year() < 1950) imp.doc.date = imp.doc.date.addYears(100);
    // The origin must be registered as a branch (cliforn tipo 'X'). This is checked before any
    // item line is read.
    if (imp.doc.origin.isEmpty() ||
        !ctx.db().exists(QStringLiteral("SELECT 1 FROM cliforn WHERE codigo = :c AND tipo = 'X'"), {{QStringLiteral(":c"), imp.doc.origin}}))
        throw core::UserMessageError(transferLineError(1, QStringLiteral("filial de origem não cadastrada: ") + imp.doc.origin));

    // Holds the item fields as the file gives them. code is later replaced by the product code
    // found or created here.
    struct Item {
        QString code, isbn, author, title, publisher, supplier, pubName, statcd, tpprod, subj, subjName;
        double peso = 0;
        int qtde = 0;
        Money prlista, prunit;
    };
    std::vector<Item> items;
    for (int i = 1; i < lines.size(); ++i) {
        const QString& l = lines[i];
        const int lineNo = i + 1;
        // Item layout, counting from index 0: code 0–5, ISBN 6–18, author 19–38, title 39–113,
        // publisher 114–119, supplier 120–125, publisher name 126–175, statcd 176, tpprod 177–179,
        // subject 180–182, subject name 183–232, peso 233–237, quantity 238–241, list price
        // 242–249 and unit price 250–257. That is why 258 characters is the minimum line length.
        if (l.size() < 258) throw core::UserMessageError(transferLineError(lineNo, QStringLiteral("linha incompleta")));
        Item it;
        it.code = l.mid(0, 6).trimmed();
        // Only one to six ASCII letters or digits pass, checked after the blanks are trimmed.
        static const QRegularExpression codeRx(QStringLiteral("^[0-9A-Za-z]{1,6}$"));
        if (!codeRx.match(it.code).hasMatch()) throw core::UserMessageError(transferLineError(lineNo, QStringLiteral("código do produto inválido")));
        it.isbn = l.mid(6, 13).trimmed();
        it.author = l.mid(19, 20).trimmed();
        it.title = l.mid(39, 75).trimmed();
        it.publisher = l.mid(114, 6).trimmed();
        it.supplier = l.mid(120, 6).trimmed();
        it.pubName = l.mid(126, 50).trimmed();
        it.statcd = l.mid(176, 1).trimmed();
        it.tpprod = l.mid(177, 3).trimmed();
        it.subj = l.mid(180, 3).trimmed();
        it.subjName = l.mid(183, 50).trimmed();
        bool ok = false;
        // peso is read as a decimal number with a dot, such as "0.450"; an empty field fails.
        it.peso = l.mid(233, 5).trimmed().toDouble(&ok);
        if (!ok) throw core::UserMessageError(transferLineError(lineNo, QStringLiteral("peso inválido")));
        it.qtde = int(fieldNumber(l, 239, 4, lineNo, QStringLiteral("quantidade")));
        it.prlista = Money::fromRaw(fieldNumber(l, 243, 8, lineNo, QStringLiteral("preço de lista")) * 100);
        it.prunit = Money::fromRaw(fieldNumber(l, 251, 8, lineNo, QStringLiteral("preço unitário")) * 100);
        // These checks run after parsing. A quantity of zero or less, or a list price of zero or
        // less, refuses the line, but the unit price may be zero.
        if (it.qtde <= 0) throw core::UserMessageError(transferLineError(lineNo, QStringLiteral("quantidade inválida")));
        if (it.prlista <= Money()) throw core::UserMessageError(transferLineError(lineNo, QStringLiteral("preço de lista zerado")));
        items.push_back(it);
    }

    // Everything checked: the products the file brings are registered together.
    db::Connection& db = ctx.db();
    const QString here = ctx.session().vFilial;
    {
        // All lookups and inserts share one transaction, so a product created for an earlier line
        // is visible to later lines. A repeated ISBN therefore resolves to the product created for
        // its first line.
        db::Transaction tx(db);
        for (Item& it : items) {
            QString nbook;
            // An existing product with the same ISBN is used, taking the lowest code when several
            // share it. An item without an ISBN always gets a new product.
            if (!it.isbn.isEmpty())
                nbook = db.scalar(QStringLiteral("SELECT nbook FROM livros WHERE isbn1 = :i ORDER BY nbook LIMIT 1"), {{QStringLiteral(":i"), it.isbn}})
                            .toString();
            if (nbook.isEmpty()) {
                const bool taken = db.exists(QStringLiteral("SELECT 1 FROM livros WHERE nbook = :n"), {{QStringLiteral(":n"), it.code}});
                // The file's code is kept when it is free; otherwise a new code is generated, so
                // an existing product is never overwritten.
                nbook = taken ? core::NewProductCode(ctx) : it.code;
                db.execute(QStringLiteral("INSERT INTO livros (nbook, isbn1, author, autor, title, publisher, supplier, statcd, tpprod, subj1, peso) "
                                          "VALUES (:n, :i, :a, :a, :t, :p, :s, :st, :tp, :sj, :peso)"),
                           {{QStringLiteral(":n"), nbook}, {QStringLiteral(":i"), it.isbn}, {QStringLiteral(":a"), it.author},
                            {QStringLiteral(":t"), it.title}, {QStringLiteral(":p"), it.publisher}, {QStringLiteral(":s"), it.supplier},
                            {QStringLiteral(":st"), it.statcd}, {QStringLiteral(":tp"), it.tpprod}, {QStringLiteral(":sj"), it.subj},
                            {QStringLiteral(":peso"), it.peso}});
                // A publisher or subject is registered only together with a new product, and only
                // when its code is not empty and not yet known. The subject name is cut to 45
                // characters.
                if (!it.publisher.isEmpty() &&
                    !db.exists(QStringLiteral("SELECT 1 FROM cliforn WHERE codigo = :c AND tipo = 'F'"), {{QStringLiteral(":c"), it.publisher}}))
                    db.execute(QStringLiteral("INSERT INTO cliforn (codigo, tipo, nome, ativo, fj) VALUES (:c, 'F', :n, 'S', 'J')"),
                               {{QStringLiteral(":c"), it.publisher}, {QStringLiteral(":n"), it.pubName}});
                if (!it.subj.isEmpty() && !db.exists(QStringLiteral("SELECT 1 FROM espec WHERE codigo = :c"), {{QStringLiteral(":c"), it.subj}}))
                    db.execute(QStringLiteral("INSERT INTO espec (codigo, nome) VALUES (:c, :n)"),
                               {{QStringLiteral(":c"), it.subj}, {QStringLiteral(":n"), it.subjName.left(45)}});
            }
            // From here on, it.code is the code that is valid in this database.
            it.code = nbook;
        }
        // The products are committed before the lines are built, so they stay registered even if
        // the caller drops the import.
        tx.commit();
    }
    int done = 0;
    for (const Item& it : items) {
        // Product data is re-read after the commit. When no row is found, the file's title, type,
        // publisher and ISBN are used, and cost and DI are left empty.
        const auto p = readTransferProduct(db, it.code);
        orders::AuxPed a;
        a.NBOOK = it.code;
        a.QTDE = it.qtde;
        a.PRLISTA = it.prlista;
        a.PRCUSTO = p ? p->prcusto : Money();
        a.PRUNIT = it.prunit;
        // Unlike the database path, discount and value are always computed here. For example, list
        // price 50, unit price 40 and quantity 3 give 20.0% and a value of 120, rounded to 2
        // places.
        a.DESCONTO = transferDiscount(it.prlista, it.prunit);
        a.VALOR = (it.prunit * int64_t(it.qtde)).rounded(2);
        a.DI = p ? p->di : QString();
        a.TPPROD = p ? p->tpprod : it.tpprod;
        a.ST = QStringLiteral("I");
        a.TITULO = p ? core::ProductDisplayLine(ctx, p->author, p->title, p->edition, p->ano) : it.title;
        a.SHORTN = core::PublisherShortName(db, p ? p->publisher : it.publisher);
        a.ISBN = p ? p->isbn1 : it.isbn;
        a.FILIAL = here;
        imp.items.push_back(a);
        // Progress is reported once per item, after its line is built.
        if (progress) progress(++done, int(items.size()));
    }
    return imp;
}

// The origin becomes the order's filial and this branch its cliforn. The date and hh:mm time come
// from the server clock, not from the document, and vlped is the header's total, not a sum of the
// items.
int SaveBranchOrder(core::AppContext& ctx, core::Interaction& ui, const BranchImport& imp) {
    db::Connection& db = ctx.db();
    const core::Session& s = ctx.session();
    db::Transaction tx(db);
    // Taken inside the save: two workstations never clash on the number.
    const int nped = core::TakeNextNumber(db, QStringLiteral("ctrped"), QStringLiteral("ctrped"), QStringLiteral("nped"));
    const QDateTime now = ctx.clock().pegaDataHora();
    db.execute(QStringLiteral("INSERT INTO ctrped (nped, cliforn, filial, dtped, vlped, op, usuario, hora, dtatual, env) "
                              "VALUES (:n, :cf, :fil, :dt, :vl, 'X', :us, :hora, :dta, 'E')"),
               {{QStringLiteral(":n"), nped}, {QStringLiteral(":cf"), s.vFilial}, {QStringLiteral(":fil"), imp.doc.origin},
                {QStringLiteral(":dt"), now.date()}, {QStringLiteral(":vl"), QVariant::fromValue(imp.doc.value)},
                {QStringLiteral(":us"), s.vUsuario}, {QStringLiteral(":hora"), now.time().toString(QStringLiteral("hh:mm"))},
                {QStringLiteral(":dta"), now}});
    for (const orders::AuxPed& a : imp.items) {
        // Each item starts with nothing delivered or separated (qtbaixa and qtsep are 0).
        db.execute(QStringLiteral("INSERT INTO pedfil (nped, nbook, qtde, prlista, prunit, desconto, vlvenda, di, filial, qtbaixa, qtsep, "
                                  "shortn, env) VALUES (:n, :b, :q, :pl, :pu, :d, :v, :di, :fil, 0, 0, :sh, 0)"),
                   {{QStringLiteral(":n"), nped}, {QStringLiteral(":b"), a.NBOOK}, {QStringLiteral(":q"), a.QTDE},
                    {QStringLiteral(":pl"), QVariant::fromValue(a.PRLISTA)}, {QStringLiteral(":pu"), QVariant::fromValue(a.PRUNIT)},
                    {QStringLiteral(":d"), a.DESCONTO}, {QStringLiteral(":v"), QVariant::fromValue(a.VALOR)}, {QStringLiteral(":di"), a.DI},
                    {QStringLiteral(":fil"), a.FILIAL}, {QStringLiteral(":sh"), a.SHORTN}});
        // For each item, the stock row of this branch is opened with the quantity under "reserva",
        // and the supplier shortfall is queued for the same quantity and order number. Both happen
        // inside the order's transaction, before the commit.
        core::OpenStockRow(ctx, a.NBOOK, s.vFilial, a.DI, a.QTDE, QStringLiteral("reserva"));
        orders::QueueSupplierShortfall(ctx, ui, QStringLiteral("X"), s.vFilial, imp.doc.origin, nped, a.QTDE, QStringLiteral("R$"), a.NBOOK);
    }
    tx.commit();
    return nped;
}

}  // namespace zc::stock
