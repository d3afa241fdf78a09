/*
 * Queries and updates sales for future delivery, which are ctr headers of operation "I" with their
 * lines in movcli. The list functions build SQL from the filter, adding each criterion only when
 * it is given and binding every value as a parameter. The write functions re-read each line inside
 * one transaction, so a line closed elsewhere in the meantime is skipped or refused rather than
 * written twice. A line is open while its baixa is null or empty.
 */
#include "sales/FutureDelivery.h"

#include "core/AppContext.h"
#include "core/DocumentChecks.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "sales/ProductCodeFilter.h"

namespace zc::sales {

namespace {
// A sale is found only while its header has no bx value, and only when its party exists in cliforn
// with tipo 'C'.
const QString kSqlOpenFutureSale = QStringLiteral(
    "SELECT ctr.nped, ctr.cliforn, ctr.nf, ctr.dtped, ctr.vlped, cf.nome FROM ctr INNER JOIN cliforn cf "
    "ON ctr.cliforn = cf.codigo AND cf.tipo = 'C' WHERE ctr.nped = :nped AND ctr.op = 'I' AND ctr.bx IS NULL");
// Returns only lines whose baixa is null or empty, in nreg order, joined to the catalogue for the
// descriptive columns.
const QString kSqlOpenItems = QStringLiteral(
    "SELECT mov.nreg, mov.qtde, mov.qtbaixa, mov.nbook, lv.isbn1, lv.author, lv.title, lv.edition, lv.ano, lv.sellpr "
    "FROM movcli mov INNER JOIN livros lv ON mov.nbook = lv.nbook WHERE mov.nped = :nped AND mov.nbook = :nbook "
    "AND (mov.baixa IS NULL OR mov.baixa = '') ORDER BY mov.nreg");

// The text is trimmed before parsing, so " 123 " gives 123. "12a" throws, and the message shows
// the trimmed text.
int documentNumber(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok) throw core::UserMessageError(QStringLiteral("Número de pedido inválido: ") + text.trimmed());
    return n;
}
}  // namespace

report::RowSet FutureDeliveryList(core::AppContext& ctx, const FutureDeliveryFilter& f) {
    // Here qtde is the amount still to deliver: a line of 10 with qtbaixa 4 reports 6, and a null
    // qtbaixa counts as 0. There is no branch condition, so every branch is listed.
    QString sql = QStringLiteral(
        "SELECT ctr.dtped, ctr.nped, ctr.cliforn, ctr.nf, mov.nbook, (mov.qtde - COALESCE(mov.qtbaixa, 0)) AS qtde, "
        "livros.author, livros.title, livros.edition, cf.nome, cf.contato, cf.telres FROM ctr "
        "INNER JOIN movcli mov ON ctr.nped = mov.nped INNER JOIN livros ON mov.nbook = livros.nbook "
        "INNER JOIN cliforn cf ON ctr.cliforn = cf.codigo AND cf.tipo = 'C' "
        "WHERE ctr.op = 'I' AND (mov.baixa IS NULL OR mov.baixa = '')");
    db::Params p;
    // An invalid start date adds no lower bound, but the end-date bound is always added.
    if (f.start.isValid()) {
        sql += QStringLiteral(" AND ctr.dtped >= :start");
        p.emplace_back(QStringLiteral(":start"), f.start);
    }
    sql += QStringLiteral(" AND ctr.dtped <= :end");
    p.emplace_back(QStringLiteral(":end"), f.end);
    if (!f.customer.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ctr.cliforn = :cf");
        p.emplace_back(QStringLiteral(":cf"), f.customer.trimmed());
    }
    if (!f.seller.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ctr.vendedor = :vend");
        p.emplace_back(QStringLiteral(":vend"), f.seller.trimmed());
    }
    sql += QStringLiteral(" ORDER BY ctr.cliforn, ctr.nped, livros.title");
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

QList<OpenFutureLine> ListOpenFutureLines(core::AppContext& ctx, const OpenFutureLineFilter& f) {
    QString sql = QStringLiteral(
        "SELECT ctr.dtped, ctr.nped, mov.nreg, mov.nbook, mov.qtde, mov.qtbaixa, mov.prunit, lv.isbn1, lv.author, lv.title, "
        "lv.edition FROM ctr INNER JOIN movcli mov ON ctr.nped = mov.nped INNER JOIN livros lv ON mov.nbook = lv.nbook "
        "WHERE (ctr.op = 'I')");
    db::Params p;
    // A document number overrides the customer, code and title. Only the branch and open-line
    // conditions still apply.
    if (!f.nped.trimmed().isEmpty()) {
        sql += QStringLiteral(" and (ctr.nped = :nped)");
        p.emplace_back(QStringLiteral(":nped"), documentNumber(f.nped));
    } else {
        if (!f.customer.trimmed().isEmpty()) {
            sql += QStringLiteral(" and (ctr.cliforn = :cf)");
            p.emplace_back(QStringLiteral(":cf"), f.customer.trimmed());
        }
        sql += ProductCodeCondition(f.code, QStringLiteral("mov.nbook"), p);
        if (!f.title.trimmed().isEmpty()) {
            sql += QStringLiteral(" and (lv.title LIKE :title)");
            // The title matches as a prefix: "Dom" becomes "Dom%".
            p.emplace_back(QStringLiteral(":title"), f.title.trimmed() + QLatin1Char('%'));
        }
    }
    // These conditions end the WHERE on both paths of the filter and limit the result to the
    // session branch.
    sql += QStringLiteral(" and (ctr.filial = :filial) and ((mov.baixa IS NULL) or (mov.baixa = '')) "
                          "ORDER BY ctr.dtped, ctr.nped, mov.nreg");
    p.emplace_back(QStringLiteral(":filial"), ctx.session().vFilial);
    db::Query q(ctx.db(), sql);
    q.bind(p).exec();
    QList<OpenFutureLine> out;
    while (q.next()) {
        OpenFutureLine l;
        l.dtped = q.value(QStringLiteral("dtped")).toDate();
        l.nped = q.value(QStringLiteral("nped")).toInt();
        l.nreg = q.value(QStringLiteral("nreg")).toInt();
        l.nbook = q.value(QStringLiteral("nbook")).toString();
        l.qtde = q.value(QStringLiteral("qtde")).toInt();
        l.qtbaixa = q.value(QStringLiteral("qtbaixa")).toInt();
        l.prunit = Money::fromVariant(q.value(QStringLiteral("prunit")));
        l.isbn1 = q.value(QStringLiteral("isbn1")).toString();
        l.author = q.value(QStringLiteral("author")).toString();
        l.title = q.value(QStringLiteral("title")).toString();
        l.edition = q.value(QStringLiteral("edition")).toString();
        out << l;
    }
    return out;
}

int WriteOffFutureLines(core::AppContext& ctx, const QList<OpenFutureLine>& lines) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    int done = 0;
    for (const OpenFutureLine& l : lines) {
        // The delivered quantity as it stands now.
        const QVariant delivered = db.scalar(
            QStringLiteral("SELECT COALESCE(qtbaixa, 0) FROM movcli WHERE nreg = :nreg AND (baixa IS NULL OR baixa = '')"),
            {{QStringLiteral(":nreg"), l.nreg}});
        // A null result means the line is no longer open or no longer exists. It is skipped and
        // not counted.
        if (delivered.isNull()) continue;
        // When nothing was delivered, the whole line is marked "B" and qtbaixa is set to qtde.
        // When part was delivered (for example 4 of 10), the line goes to SplitMovementLine with
        // the marks "J" and "B".
        if (delivered.toInt() == 0)
            db.execute(QStringLiteral("UPDATE movcli SET qtbaixa = qtde, baixa = 'B' WHERE nreg = :nreg"),
                       {{QStringLiteral(":nreg"), l.nreg}});
        else
            core::SplitMovementLine(db, QStringLiteral("movcli"), l.nreg, QString(), QStringLiteral("J"), QStringLiteral("B"));
        ++done;
    }
    tx.commit();
    return done;
}

std::optional<FutureSale> FindOpenFutureSale(db::Connection& db, int nped) {
    db::Query q(db, kSqlOpenFutureSale);
    q.bind(QStringLiteral(":nped"), nped).exec();
    // No row means there is no open sale with that number.
    if (!q.next()) return std::nullopt;
    FutureSale s;
    s.nped = q.value(QStringLiteral("nped")).toInt();
    s.cliforn = q.value(QStringLiteral("cliforn")).toString();
    s.nome = q.value(QStringLiteral("nome")).toString();
    // A null nf reads as 0 through toInt, which is the "no fiscal note" value.
    s.nf = q.value(QStringLiteral("nf")).toInt();
    s.dtped = q.value(QStringLiteral("dtped")).toDate();
    s.vlped = Money::fromVariant(q.value(QStringLiteral("vlped")));
    return s;
}

QList<FutureSaleItem> OpenItemsOfProduct(db::Connection& db, int nped, const QString& nbook) {
    db::Query q(db, kSqlOpenItems);
    q.bind(QStringLiteral(":nped"), nped).bind(QStringLiteral(":nbook"), nbook).exec();
    QList<FutureSaleItem> out;
    while (q.next()) {
        FutureSaleItem i;
        i.nreg = q.value(QStringLiteral("nreg")).toInt();
        i.qtde = q.value(QStringLiteral("qtde")).toInt();
        i.qtbaixa = q.value(QStringLiteral("qtbaixa")).toInt();
        i.nbook = q.value(QStringLiteral("nbook")).toString();
        i.isbn1 = q.value(QStringLiteral("isbn1")).toString();
        i.author = q.value(QStringLiteral("author")).toString();
        i.title = q.value(QStringLiteral("title")).toString();
        i.edition = q.value(QStringLiteral("edition")).toString();
        i.ano = q.value(QStringLiteral("ano")).toString();
        i.sellpr = Money::fromVariant(q.value(QStringLiteral("sellpr")));
        out << i;
    }
    return out;
}

// nreg, qtde and qtbaixa keep their defaults of 0, because a catalogue row has no movement line.
std::optional<FutureSaleItem> CatalogueItem(db::Connection& db, const QString& nbook) {
    db::Query q(db, QStringLiteral("SELECT nbook, isbn1, author, title, edition, ano, sellpr FROM livros WHERE nbook = :nbook"));
    q.bind(QStringLiteral(":nbook"), nbook).exec();
    if (!q.next()) return std::nullopt;
    FutureSaleItem i;
    i.nbook = q.value(QStringLiteral("nbook")).toString();
    i.isbn1 = q.value(QStringLiteral("isbn1")).toString();
    i.author = q.value(QStringLiteral("author")).toString();
    i.title = q.value(QStringLiteral("title")).toString();
    i.edition = q.value(QStringLiteral("edition")).toString();
    i.ano = q.value(QStringLiteral("ano")).toString();
    i.sellpr = Money::fromVariant(q.value(QStringLiteral("sellpr")));
    return i;
}

int ReplaceFutureItem(core::AppContext& ctx, int nped, const QString& oldNbook, const QString& newNbook) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    // All three checks run inside the transaction before any write, so a refusal changes nothing.
    // The sale must still be open, the new code must exist in livros, and the old product must
    // still have open lines in the sale.
    if (!FindOpenFutureSale(db, nped))
        throw core::UserMessageError(QStringLiteral("Não existe NF Venda Entrega Futura em aberto com este número de pedido"));
    if (!CatalogueItem(db, newNbook)) throw core::UserMessageError(QStringLiteral("Código não encontrado!"));
    const QList<FutureSaleItem> items = OpenItemsOfProduct(db, nped, oldNbook);
    if (items.isEmpty()) throw core::UserMessageError(QStringLiteral("Código não encontrado neste pedido, ou já baixado!"));
    for (const FutureSaleItem& i : items) {
        // A line with some delivery is split with the new code, the mark "J" and an empty closing
        // mark for the copy. An undelivered line only changes nbook, so its quantity and price
        // stay.
        if (i.qtbaixa > 0)
            core::SplitMovementLine(db, QStringLiteral("movcli"), i.nreg, newNbook, QStringLiteral("J"), QString());
        else
            db.execute(QStringLiteral("UPDATE movcli SET nbook = :nbook WHERE nreg = :nreg"),
                       {{QStringLiteral(":nbook"), newNbook}, {QStringLiteral(":nreg"), i.nreg}});
    }
    tx.commit();
    // The count is the number of open lines found, each of which was either split or updated.
    return int(items.size());
}

}  // namespace zc::sales
