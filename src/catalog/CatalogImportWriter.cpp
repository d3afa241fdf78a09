/*
 * Turns the catalogue import buffer (auxplan) into product master, marketplace and stock data.
 * CadGeral can first give rows with an invalid or missing ISBN an internal EAN-13 code, then
 * registers each row still lacking a product through CadAutomatico. GravarPlanilha applies every
 * row that names a product through GravaItemPlanilha, posts its quantity on one stock adjustment
 * document, sets promotional prices and stock columns, and finally deletes those rows. Changes to
 * product data or prices flag the branch's portals in st_mp so the product is sent again.
 * ZerarEstoqueExterno clears the stock and buffer rows of one outside supplier.
 */
#include "catalog/CatalogImportWriter.h"

#include "catalog/CatalogImport.h"
#include "catalog/ProductRegister.h"
#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/CodeGenerators.h"
#include "core/MarketplaceRows.h"
#include "core/RowWrites.h"
#include "core/ServerClock.h"
#include "core/Session.h"
#include "core/TextRoutines.h"
#include "core/UserMessageError.h"
#include "orders/StockAdjustmentDocument.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <memory>

namespace zc::catalog {

namespace {

// A missing column reads as empty text or 0, so the callers' isEmpty and "> 0" checks treat an
// absent column like a blank cell.
QString text(const QVariant& v) { return v.toString().trimmed(); }
QString str(const QVariantMap& row, const char* name) { return text(row.value(QString::fromLatin1(name))); }
double num(const QVariantMap& row, const char* name) { return row.value(QString::fromLatin1(name)).toDouble(); }

// The condition is spliced into the SQL and only its values are bound; numbers come back
// ascending, so rows are handled in buffer order.
QList<int> bufferNumbers(db::Connection& db, const QString& where, const db::Params& params) {
    db::Query q(db, QStringLiteral("SELECT nreg FROM auxplan WHERE %1 ORDER BY nreg").arg(where));
    q.bind(params).exec();
    QList<int> out;
    while (q.next()) out << q.value(0).toInt();
    return out;
}

// Portal codes of the session's branch, trimmed because they are used to build column names;
// synchronisedOnly keeps only those with sinc = 1.
QStringList branchPortals(core::AppContext& ctx, bool synchronisedOnly) {
    db::Query q(ctx.db(), synchronisedOnly ? QStringLiteral("SELECT cod_mp FROM tab_mp WHERE filial = :f AND sinc = 1 ORDER BY cod_mp")
                                           : QStringLiteral("SELECT cod_mp FROM tab_mp WHERE filial = :f ORDER BY cod_mp"));
    q.bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    QStringList out;
    while (q.next()) out << q.value(0).toString().trimmed();
    return out;
}

// The stock columns of the portals that must be synchronised again, as real columns of estoque.
QStringList portalStockColumns(core::AppContext& ctx) {
    QStringList out;
    db::Connection& db = ctx.db();
    // The "rawe" portal counts only when its table exists, and a portal whose column PortalColumn
    // cannot find (empty result) is skipped.
    if (db.tableExists(QStringLiteral("rawe"))) {
        const QString c = core::PortalColumn(db, QStringLiteral("estoque"), QStringLiteral("rawe"));
        if (!c.isEmpty()) out << c;
    }
    for (const QString& p : branchPortals(ctx, true)) {
        const QString c = core::PortalColumn(db, QStringLiteral("estoque"), p);
        // Duplicates are dropped because the list becomes a SET clause, where a column may appear
        // only once.
        if (!c.isEmpty() && !out.contains(c)) out << c;
    }
    return out;
}

// Asks the portals that offer the publisher to send the product again (7: data, 6: prices).
void markForPortals(core::AppContext& ctx, const QString& nbook, const QString& publisher, int status) {
    db::Connection& db = ctx.db();
    const QString filial = ctx.session().vFilial;
    for (const QString& portal : branchPortals(ctx, false)) {
        const QString c = core::PortalColumn(db, QStringLiteral("st_mp"), portal);
        // Portals without an st_mp column, or on which the publisher is not enabled for this
        // branch, are left untouched.
        if (c.isEmpty() || !core::PublisherEnabledOnPortal(db, publisher, filial, portal)) continue;
        const db::Params p = {{QStringLiteral(":b"), nbook}, {QStringLiteral(":f"), filial}};
        // Order matters: -1 is first turned into NULL so the next update, which only touches
        // non-NULL values, leaves it alone. A value of 3 becomes the status, -1 becomes NULL, NULL
        // stays NULL.
        db.execute(QStringLiteral("UPDATE st_mp SET %1 = NULL WHERE nbook = :b AND filial = :f AND %1 = -1").arg(c), p);
        db::Params q = p;
        q.emplace_back(QStringLiteral(":s"), status);
        db.execute(QStringLiteral("UPDATE st_mp SET %1 = :s WHERE nbook = :b AND filial = :f AND %1 IS NOT NULL").arg(c), q);
    }
}

// The marketplace record of the product from the buffer row: what the row has replaces what the
// record had.
void writeMarketplaceData(core::AppContext& ctx, const QString& nbook, const QVariantMap& row) {
    db::Connection& db = ctx.db();
    // Without a marketplace row nothing is written.
    if (!core::EnsureMarketplaceProductRow(ctx, nbook)) return;
    QStringList sets;
    db::Params params = {{QStringLiteral(":b"), nbook}};
    auto add = [&](const char* column, const QVariant& v) {
        const QString c = QString::fromLatin1(column);
        sets << c + QStringLiteral(" = :") + c;
        params.emplace_back(QLatin1Char(':') + c, v);
    };
    // The synopsis keeps its full untrimmed text; the other texts are cut to their column widths,
    // and blank cells keep the record's value.
    if (!str(row, "sinopse").isEmpty()) add("sinopse", row.value(QStringLiteral("sinopse")).toString());
    if (!str(row, "link_img").isEmpty()) add("link_img", str(row, "link_img").left(100));
    if (!str(row, "idioma").isEmpty()) add("idioma", str(row, "idioma").left(20));
    for (const char* c : {"altura", "largura", "lombada"})
        if (num(row, c) > 0) add(c, num(row, c));
    const QDateTime lcto = row.value(QStringLiteral("dtlcto")).toDateTime();
    if (lcto.isValid()) add("dtlcto", lcto.date());
    // ISBN, publisher and dtatual are always set from the product master and the server clock, so
    // the SET list is never empty.
    const QVariantMap lv = ReadProduct(ctx, nbook);
    add("isbn", lv.value(QStringLiteral("isbn1")));
    add("publisher", lv.value(QStringLiteral("publisher")));
    add("dtatual", ctx.clock().pegaData());
    db.execute(QStringLiteral("UPDATE lv_mp SET %1 WHERE nbook = :b").arg(sets.join(QStringLiteral(", "))), params);
}

// The product type and section for a fiscal classification.
void typeAndSection(db::Connection& db, const QVariantMap& row, QVariantMap& product) {
    // Defaults: type "L" and the section of the row itself.
    QString tipo = QStringLiteral("L"), secao = str(row, "secao");
    const QString ncm = str(row, "ncm");
    if (!ncm.isEmpty()) {
        // The type with the lowest code for the classification wins; its section is used only when
        // the row has none, and "1" when both are empty.
        db::Query q(db, QStringLiteral("SELECT codigo, secao FROM tipo_produto WHERE classfisc = :n ORDER BY codigo LIMIT 1"));
        q.bind(QStringLiteral(":n"), ncm).exec();
        if (q.next()) {
            tipo = q.value(0).toString().trimmed();
            if (secao.isEmpty() && !q.value(1).isNull()) secao = q.value(1).toString();
        }
    }
    product[QStringLiteral("tpprod")] = tipo;
    product[QStringLiteral("cst")] = secao.isEmpty() ? QStringLiteral("1") : secao;
}

}  // namespace

// Counts the rows GravarPlanilha skips: without a product code or marked DUPLIC.
int UnregisteredRowCount(core::AppContext& ctx) {
    return ctx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM auxplan WHERE COALESCE(nbook, '') = '' OR nbook = :d"),
                           {{QStringLiteral(":d"), kDuplic}}).toInt();
}

// Counts the rows CadGeral can give internal barcodes: ISBN missing or marked invalid.
int RowsWithoutBarcode(core::AppContext& ctx) {
    return ctx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM auxplan WHERE isbn = :i OR isbn IS NULL"),
                           {{QStringLiteral(":i"), kIsbnInvalido}}).toInt();
}

// Registers a new product for a buffer row, or updates the one its nbook names, then marks the
// buffer row registered and flags the portals with status 7.
QString CadAutomatico(core::AppContext& ctx, const QVariantMap& row, const AutoRegistration& options) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    const QDate today = ctx.clock().pegaData();
    QString publisher = str(row, "publisher");
    // The screen's publisher fills an empty publisher cell, except when it is the outside supplier
    // code.
    if (publisher.isEmpty() && options.publisher.trimmed() != kOutsideSupplierCode) publisher = options.publisher.trimmed();
    QString code = str(row, "nbook");
    const bool existing = !code.isEmpty() && db.exists(QStringLiteral("SELECT 1 FROM livros WHERE nbook = :b"), {{QStringLiteral(":b"), code}});

    QVariantMap v;
    // Null values and blank texts are skipped, so an update never blanks a field of an existing
    // product; texts are trimmed and cut to width, other values kept as they are.
    auto put = [&](const char* column, const QVariant& value, int width = 0) {
        if (value.isNull()) return;
        QVariant x = value;
        if (value.typeId() == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            if (t.isEmpty()) return;
            x = width > 0 ? t.left(width) : t;
        }
        v[QString::fromLatin1(column)] = x;
    };
    const QString isbn = str(row, "isbn");
    if (isbn != kIsbnInvalido) put("isbn1", isbn, 13);
    put("title", str(row, "titulo"), 75);
    put("author", str(row, "author"), 20);
    put("autor", str(row, "autor"), 100);
    put("publisher", publisher, 6);
    // An empty supplier falls back to the publisher.
    put("supplier", str(row, "supplier").isEmpty() ? publisher : str(row, "supplier"), 6);
    for (const char* c : {"subj1", "subj2", "subj3"}) put(c, str(row, c), 3);
    put("binding", str(row, "binding"), 1);
    put("formato", str(row, "formato"), 7);
    put("statcd", str(row, "statcd"), 1);
    put("ano", str(row, "ano"), 4);
    put("edition", str(row, "edicao"), 4);
    if (num(row, "qtpag") > 0) put("qtpag", row.value(QStringLiteral("qtpag")).toInt());
    if (num(row, "peso") > 0) put("peso", num(row, "peso"));
    put("conservacao", row.value(QStringLiteral("conservacao")).toString());
    // Prices are always written, so an empty price cell stores 0.
    v[QStringLiteral("list")] = num(row, "preco");
    v[QStringLiteral("sellpr")] = num(row, "pr_venda");
    if (num(row, "prcusto") > 0) v[QStringLiteral("prcusto")] = num(row, "prcusto");
    v[QStringLiteral("cadlocal")] = QStringLiteral("S");
    v[QStringLiteral("ativo")] = 1;
    v[QStringLiteral("dtatual")] = today;

    if (existing) {
        core::UpdateRow(db, QStringLiteral("livros"), ProductColumns(), v, QStringLiteral("nbook = :key"), {{QStringLiteral(":key"), code}});
    } else {
        // The sheet's own code is used when no product has it yet; otherwise a new code is
        // generated.
        const QString wanted = str(row, "cod_ext");
        if (!wanted.isEmpty() && !db.exists(QStringLiteral("SELECT 1 FROM livros WHERE nbook = :b"), {{QStringLiteral(":b"), wanted}}))
            code = wanted;
        else
            code = core::NewProductCode(ctx);
        v[QStringLiteral("nbook")] = code;
        // Currency, origin, registration date, type and section are set only for new products.
        v[QStringLiteral("moeda")] = str(row, "moeda").isEmpty() ? QStringLiteral("R$") : str(row, "moeda");
        v[QStringLiteral("di")] = str(row, "di").isEmpty() ? QStringLiteral("D") : str(row, "di");
        v[QStringLiteral("dtcad")] = today;
        typeAndSection(db, row, v);
        WriteProductRow(db, v, true, {});
    }
    writeMarketplaceData(ctx, code, row);
    QVariantMap done;
    done[QStringLiteral("nreg")] = row.value(QStringLiteral("nreg"));
    done[QStringLiteral("nbook")] = code;
    done[QStringLiteral("cad_ok")] = true;
    // Storing nbook and cad_ok lets CadGeral skip the row later and GravarPlanilha write it.
    WriteAuxPlanRow(db, done, false);
    markForPortals(ctx, code, publisher, 7);
    tx.commit();
    return code;
}

// Returns the number of rows registered; progress is called for every row visited, registered or
// not.
int CadGeral(core::AppContext& ctx, const AutoRegistration& options, const std::function<void(int)>& progress) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    // Barcodes are given before the rows are selected, so a row that receives one then passes the
    // ISBN filter below.
    if (options.internalBarcodes) {
        const QList<int> rows = bufferNumbers(db, QStringLiteral("isbn = :inv OR isbn IS NULL"), {{QStringLiteral(":inv"), kIsbnInvalido}});
        if (!rows.isEmpty()) {
            // The installation code, padded to four digits, must be all digits: "12" becomes
            // "0012" and the stem "9790012".
            const QString prefix = core::PadLeft(text(db.scalar(QStringLiteral("SELECT codigo FROM base"))), 4, u'0');
            if (prefix.size() != 4 || !core::DigitsOnly(prefix).size() || core::DigitsOnly(prefix) != prefix)
                throw core::UserMessageError(QStringLiteral("O código da instalação (%1) não permite criar códigos de barras.").arg(prefix));
            const QString stem = QStringLiteral("979") + prefix;
            const QString top = text(db.scalar(QStringLiteral("SELECT MAX(isbn1) FROM livros WHERE isbn1 LIKE :p AND LENGTH(isbn1) = 13"),
                                               {{QStringLiteral(":p"), stem + QLatin1Char('%')}}));
            // The sequence continues from the five digits after the stem in the highest existing
            // code: "9790012000457" gives "00045", so the next code starts from 46.
            int seq = top.isEmpty() ? 0 : core::DigitsOnly(top.mid(7, 5)).toInt();
            for (int nreg : rows) {
                QString code;
                do {
                    if (++seq > 99999)
                        throw core::UserMessageError(QStringLiteral("Não há mais códigos de barras internos livres para esta instalação."));
                    // The stem, five sequence digits and a trailing "0" are handed to
                    // CompleteEan13; codes already used by a product are skipped, and sequences
                    // past 99999 stop with a message.
                    code = core::CompleteEan13(stem + QString::number(seq).rightJustified(5, u'0') + u'0');
                } while (db.exists(QStringLiteral("SELECT 1 FROM livros WHERE isbn1 = :c"), {{QStringLiteral(":c"), code}}));
                db.execute(QStringLiteral("UPDATE auxplan SET isbn = :c WHERE nreg = :n"), {{QStringLiteral(":c"), code}, {QStringLiteral(":n"), nreg}});
            }
        }
    }
    int written = 0, visited = 0;
    const QList<int> rows = bufferNumbers(db, QStringLiteral("COALESCE(cad_ok, 0) = 0 AND COALESCE(nbook, '') <> :dup AND COALESCE(isbn, '') <> :inv"),
                                         {{QStringLiteral(":dup"), kDuplic}, {QStringLiteral(":inv"), kIsbnInvalido}});
    for (int nreg : rows) {
        const QVariantMap row = ReadAuxPlanRow(db, nreg);
        // Only rows with a product code, or with both a publisher and a first subject, are
        // registered; the rest stay in the buffer.
        if (!str(row, "nbook").isEmpty() || (!str(row, "publisher").isEmpty() && !str(row, "subj1").isEmpty())) {
            CadAutomatico(ctx, row, options);
            ++written;
        }
        if (progress) progress(++visited);
    }
    tx.commit();
    return written;
}

// Applies one buffer row to its registered product, changing only what differs; an unregistered
// code throws with the sheet row.
void GravaItemPlanilha(core::AppContext& ctx, const QVariantMap& row) {
    db::Connection& db = ctx.db();
    const QString nbook = str(row, "nbook");
    const QVariantMap lv = ReadProduct(ctx, nbook);
    if (lv.isEmpty())
        throw core::UserMessageError(QStringLiteral("O produto %1 da linha %2 da planilha não está cadastrado.").arg(nbook).arg(num(row, "nreg")));
    QVariantMap changes;
    bool dataChanged = false, priceChanged = false;
    auto copyText = [&](const char* from, const char* to, int width) {
        // A width of 0 means no practical cut (1 << 20 characters); blank or equal cells change
        // nothing.
        const QString value = str(row, from).left(width > 0 ? width : 1 << 20);
        if (!value.isEmpty() && value != text(lv.value(QString::fromLatin1(to)))) {
            changes[QString::fromLatin1(to)] = value;
            dataChanged = true;
        }
    };
    copyText("author", "author", 20);
    copyText("autor", "autor", 100);
    copyText("titulo", "title", 75);
    copyText("publisher", "publisher", 6);
    copyText("supplier", "supplier", 6);
    copyText("subj1", "subj1", 3);
    copyText("subj2", "subj2", 3);
    copyText("subj3", "subj3", 3);
    copyText("binding", "binding", 1);
    copyText("formato", "formato", 7);
    copyText("statcd", "statcd", 1);
    copyText("ano", "ano", 4);
    copyText("edicao", "edition", 4);
    copyText("conservacao", "conservacao", 0);
    if (num(row, "peso") > 0 && num(row, "peso") != lv.value(QStringLiteral("peso")).toDouble()) {
        changes[QStringLiteral("peso")] = num(row, "peso");
        dataChanged = true;
    }
    if (num(row, "qtpag") > 0 && int(num(row, "qtpag")) != lv.value(QStringLiteral("qtpag")).toInt()) {
        changes[QStringLiteral("qtpag")] = int(num(row, "qtpag"));
        dataChanged = true;
    }
    // Prices follow the sheet whenever they differ: a 0 there sets 0.
    if (qRound64(num(row, "preco") * 10000) != qRound64(lv.value(QStringLiteral("list")).toDouble() * 10000)) {
        changes[QStringLiteral("list")] = num(row, "preco");
        priceChanged = true;
    }
    if (qRound64(num(row, "pr_venda") * 10000) != qRound64(lv.value(QStringLiteral("sellpr")).toDouble() * 10000)) {
        changes[QStringLiteral("sellpr")] = num(row, "pr_venda");
        priceChanged = true;
    }
    if (!changes.isEmpty()) {
        // The update date changes only when something else does.
        changes[QStringLiteral("dtatual")] = ctx.clock().pegaData();
        core::UpdateRow(db, QStringLiteral("livros"), ProductColumns(), changes, QStringLiteral("nbook = :key"), {{QStringLiteral(":key"), nbook}});
    }
    writeMarketplaceData(ctx, nbook, row);
    // The publisher is read again after the update, so the portal check uses the new one.
    const QString publisher = text(ReadProduct(ctx, nbook).value(QStringLiteral("publisher")));
    // When both kinds changed, the price status 6 is written last and replaces 7 in each flagged
    // column.
    if (dataChanged) markForPortals(ctx, nbook, publisher, 7);
    if (priceChanged) markForPortals(ctx, nbook, publisher, 6);
}

// Sets the promotional price in each branch portal's "pr_" column; the st_mp row is created once,
// and only when at least one such column exists.
void Inclui_Promocao(core::AppContext& ctx, const QString& nbook, double price) {
    db::Connection& db = ctx.db();
    const QString filial = ctx.session().vFilial;
    bool rowReady = false;
    for (const QString& portal : branchPortals(ctx, false)) {
        const QString c = core::PortalColumn(db, QStringLiteral("st_mp"), QStringLiteral("pr_") + portal);
        if (c.isEmpty()) continue;
        if (!rowReady) {
            db.execute(QStringLiteral("INSERT INTO st_mp (nbook, filial) VALUES (:b, :f) ON CONFLICT (nbook, filial) DO NOTHING"),
                       {{QStringLiteral(":b"), nbook}, {QStringLiteral(":f"), filial}});
            rowReady = true;
        }
        db.execute(QStringLiteral("UPDATE st_mp SET %1 = :p WHERE nbook = :b AND filial = :f").arg(c),
                   {{QStringLiteral(":p"), price}, {QStringLiteral(":b"), nbook}, {QStringLiteral(":f"), filial}});
    }
}

int GravarPlanilha(core::AppContext& ctx, const std::function<void(int)>& progress) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    // The quantity sum covers every buffer row; a NULL sum reads as 0, and then no stock document
    // is created.
    const int total = db.scalar(QStringLiteral("SELECT SUM(qtde) FROM auxplan")).toInt();
    std::unique_ptr<orders::StockAdjustmentDocument> doc;
    if (total > 0) {
        doc = std::make_unique<orders::StockAdjustmentDocument>(ctx);
        doc->CreateStockAdjustmentHeader(kNotaAcervoPlanilha);
    }
    // The portal stock columns are looked up once for the whole run.
    const QStringList resetColumns = portalStockColumns(ctx);
    Money value;
    int written = 0;
    // Rows with no product or marked DUPLIC are left for later; an unregistered code throws from
    // GravaItemPlanilha before the commit.
    const QList<int> rows =
        bufferNumbers(db, QStringLiteral("COALESCE(nbook, '') <> '' AND nbook <> :dup"), {{QStringLiteral(":dup"), kDuplic}});
    for (int nreg : rows) {
        const QVariantMap row = ReadAuxPlanRow(db, nreg);
        const QString nbook = str(row, "nbook");
        GravaItemPlanilha(ctx, row);
        // Each row's quantity is posted at its location and the returned values add up to the
        // document's total.
        if (doc) value += doc->PostStockAdjustmentItem(nbook, QStringLiteral("ImpXLS"), str(row, "local"), row.value(QStringLiteral("qtde")).toInt());
        if (num(row, "pr_mkt") > 0) Inclui_Promocao(ctx, nbook, num(row, "pr_mkt"));
        orders::StockColumnValues columns;
        if (!str(row, "local").isEmpty()) columns.locest = str(row, "local");
        const QString codff = str(row, "codff");
        if (!codff.isEmpty()) {
            columns.cod_ff = codff;
            columns.disp_ff = row.value(QStringLiteral("disp_ff")).toInt();
        }
        // The stock row is updated only when the buffer row gives a location or an outside
        // supplier.
        if (columns.locest || columns.cod_ff) orders::UpdateStockColumn(ctx, nbook, columns);
        // Rows from an outside supplier clear the portal stock columns of this branch's stock row.
        if (!codff.isEmpty() && !resetColumns.isEmpty()) {
            QStringList sets;
            for (const QString& c : resetColumns) sets << c + QStringLiteral(" = NULL");
            db.execute(QStringLiteral("UPDATE estoque SET %1 WHERE nbook = :b AND filial = :f").arg(sets.join(QStringLiteral(", "))),
                       {{QStringLiteral(":b"), nbook}, {QStringLiteral(":f"), ctx.session().vFilial}});
        }
        ++written;
        if (progress) progress(written);
    }
    // The header is closed with the sum of the posted items.
    if (doc) doc->CloseStockAdjustmentHeader(value);
    // Deletes exactly the rows written above, keeping the unregistered and DUPLIC rows.
    db.execute(QStringLiteral("DELETE FROM auxplan WHERE nbook IS NOT NULL AND nbook <> '' AND nbook <> :d"), {{QStringLiteral(":d"), kDuplic}});
    tx.commit();
    return written;
}

// Zeroes availability, drops the supplier code and clears the portal stock columns of every stock
// row of that supplier, and deletes its buffer rows; returns what execute reports for the stock
// update.
int ZerarEstoqueExterno(core::AppContext& ctx, const QString& supplier) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    QStringList sets = {QStringLiteral("disp_ff = 0"), QStringLiteral("cod_ff = NULL"), QStringLiteral("dtatu = :agora")};
    for (const QString& c : portalStockColumns(ctx)) sets << c + QStringLiteral(" = NULL");
    const int changed = db.execute(QStringLiteral("UPDATE estoque SET %1 WHERE cod_ff = :c").arg(sets.join(QStringLiteral(", "))),
                                   {{QStringLiteral(":agora"), ctx.clock().pegaDataHora()}, {QStringLiteral(":c"), supplier}});
    db.execute(QStringLiteral("DELETE FROM auxplan WHERE codff = :c"), {{QStringLiteral(":c"), supplier}});
    tx.commit();
    return changed;
}

}  // namespace zc::catalog
