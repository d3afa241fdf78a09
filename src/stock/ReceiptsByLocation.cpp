/*
 * Keeps each branch's receipt-by-location report in axreclv and prints it. ReadReceiptPeriod takes
 * the lowest and highest npedff of the branch's rows as the period and describes both documents.
 * NewReceiptReport takes that highest number as the cutoff, gathers later supplier receipts and
 * transfers summed per product, and rewrites the branch's rows. ReceiptReportRows reads them back
 * in print order, and ReceiptReportText lays them out in fixed-width pages. Every step uses the
 * session branch, so the period, the rebuild and the print only agree under the same vFilial.
 */
#include "stock/ReceiptsByLocation.h"

#include "core/AppContext.h"
#include "core/TextRoutines.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::stock {

namespace {

// Describes one document for the period captions; when no ctr row exists it still returns "Ped
// <n>".
QString documentText(db::Connection& db, int nped) {
    db::Query q(db, QStringLiteral("SELECT nped, cliforn, nf, dtped, hora FROM ctr WHERE nped = :nped"));
    q.bind(QStringLiteral(":nped"), nped).exec();
    if (!q.next()) return QStringLiteral("Ped ") + QString::number(nped);
    // Trimmed before its length is tested, so a padded branch code still counts as two characters.
    const QString party = q.str(QStringLiteral("cliforn")).trimmed();
    // A two-character code is a branch; anything else a supplier.
    const QString nome = db.scalar(QStringLiteral("SELECT nome FROM cliforn WHERE codigo = :c AND tipo = :t"),
                                   {{QStringLiteral(":c"), party}, {QStringLiteral(":t"), party.size() == 2 ? QStringLiteral("X") : QStringLiteral("F")}})
                             .toString();
    return QStringLiteral("Ped ") + QString::number(nped) + QStringLiteral("  NF ") + q.str(QStringLiteral("nf")) + QLatin1Char(' ') +
           q.date(QStringLiteral("dtped")).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  ") + q.str(QStringLiteral("hora")) +
           QStringLiteral(" - ") + nome;
}

// Cuts or pads to exactly w characters so every column starts at a fixed offset: fit("ABCDEFGHI",
// 7) gives "ABCDEFG" and fit("AB", 4) gives "AB  ".
QString fit(const QString& s, int w) { return s.left(w).leftJustified(w, QLatin1Char(' ')); }

}  // namespace

ReceiptPeriod ReadReceiptPeriod(core::AppContext& ctx) {
    ReceiptPeriod p;
    // Aggregates without GROUP BY return one row even when the branch has no report rows, with
    // NULL in both columns.
    db::Query q(ctx.db(), QStringLiteral("SELECT MIN(npedff) AS menorped, MAX(npedff) AS maiorped FROM axreclv WHERE filial = :f"));
    q.bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    if (q.next()) {
        p.menorped = q.toInt(QStringLiteral("menorped"));
        p.maiorped = q.toInt(QStringLiteral("maiorped"));
    }
    // A branch with no report keeps maiorped at 0 and empty captions; NewReceiptReport then takes
    // every receipt numbered above 0.
    if (p.maiorped > 0) {
        p.inicio = documentText(ctx.db(), p.menorped);
        p.fim = documentText(ctx.db(), p.maiorped);
    }
    return p;
}

report::RowSet ReceiptReportRows(core::AppContext& ctx) {
    // Rows without a location sort together with the empty location, ahead of the located ones.
    return report::RowSet::fromSql(ctx.db(),
                                   QStringLiteral("SELECT locest, shortn, nped, nbook, isbn, title, qtde, publisher, npedff FROM axreclv "
                                                  "WHERE filial = :f ORDER BY COALESCE(locest, ''), publisher, title, nbook, npedff"),
                                   {{QStringLiteral(":f"), ctx.session().vFilial}});
}

int NewReceiptReport(core::AppContext& ctx) {
    db::Connection& db = ctx.db();
    const QString branch = ctx.session().vFilial;
    // The cutoff is the highest document already in the report, so a run only picks up documents
    // numbered after it.
    const int last = ReadReceiptPeriod(ctx).maiorped;
    // Supplier documents of op '5' or '6' without instituicao, and branch documents of op 'A',
    // each summed per product and publisher short name; MAX(nped) becomes the row's npedff. A
    // product can come out once from each half, and UNION merges only rows equal in all four
    // columns.
    db::Query q(db, QStringLiteral(
                        "SELECT mov.nbook, mov.shortn, SUM(mov.qtde) AS qtde, MAX(mov.nped) AS nped FROM movfor mov JOIN ctr ON mov.nped = ctr.nped "
                        "WHERE ctr.nped > :l1 AND ctr.op IN ('5', '6') AND (ctr.instituicao IS NULL OR ctr.instituicao = '') AND ctr.filial = :f1 "
                        "GROUP BY mov.nbook, mov.shortn "
                        "UNION "
                        "SELECT mov.nbook, mov.shortn, SUM(mov.qtde) AS qtde, MAX(mov.nped) AS nped FROM movfil mov JOIN ctr ON mov.nped = ctr.nped "
                        "WHERE ctr.nped > :l2 AND ctr.op = 'A' AND ctr.filial = :f2 GROUP BY mov.nbook, mov.shortn"));
    // Each half of the UNION has its own placeholders, so the cutoff and branch are bound twice.
    q.bind(QStringLiteral(":l1"), last).bind(QStringLiteral(":l2"), last).bind(QStringLiteral(":f1"), branch).bind(QStringLiteral(":f2"), branch).exec();
    struct Receipt {
        QString nbook, shortn;
        int qtde, nped;
    };
    std::vector<Receipt> receipts;
    while (q.next())
        receipts.push_back({q.str(QStringLiteral("nbook")), q.str(QStringLiteral("shortn")), q.toInt(QStringLiteral("qtde")),
                            q.toInt(QStringLiteral("nped"))});
    // Thrown before the transaction opens, so the branch's existing report rows stay as they were.
    if (receipts.empty()) throw core::UserMessageError(QStringLiteral("Não existem novos recebimentos após este período"));

    // The delete and every insert are committed together at the end of the loop.
    db::Transaction tx(db);
    db.execute(QStringLiteral("DELETE FROM axreclv WHERE filial = :f"), {{QStringLiteral(":f"), branch}});
    // Prepared once and re-run for each receipt; the LEFT JOIN keeps the product when the branch
    // has no stock row for it, leaving locest null.
    db::Query lv(db, QStringLiteral("SELECT lv.publisher, lv.isbn1, lv.title, lv.author, lv.edition, lv.ano, est.locest FROM livros lv "
                                    "LEFT JOIN estoque est ON est.nbook = lv.nbook AND est.filial = :f WHERE lv.nbook = :b"));
    db::Query ins(db, QStringLiteral("INSERT INTO axreclv (filial, cliforn, nbook, publisher, isbn, shortn, title, qtde, npedff, locest) "
                                     "VALUES (:f, '999999', :b, :p, :i, :s, :t, :q, :n, :l)"));
    for (const Receipt& r : receipts) {
        lv.bind(QStringLiteral(":f"), branch).bind(QStringLiteral(":b"), r.nbook).exec();
        QString publisher, isbn, title, locest;
        // A code missing from livros still gets a row, with empty publisher, ISBN, title and
        // location.
        if (lv.next()) {
            publisher = lv.str(QStringLiteral("publisher"));
            isbn = lv.str(QStringLiteral("isbn1"));
            locest = lv.str(QStringLiteral("locest"));
            title = lv.str(QStringLiteral("title")).trimmed();
            const QString author = lv.str(QStringLiteral("author")).trimmed(), ed = lv.str(QStringLiteral("edition")).trimmed(),
                          ano = lv.str(QStringLiteral("ano")).trimmed();
            // Example: title "A", author "B", edition "3" and an empty year give "A - B - 3 ed",
            // later cut to 75 characters.
            if (!author.isEmpty()) title += QStringLiteral(" - ") + author;
            if (!ed.isEmpty()) title += QStringLiteral(" - ") + ed + QStringLiteral(" ed");
            if (!ano.isEmpty()) title += QLatin1Char(' ') + ano;
        }
        // Releases the result set so the same query can be bound and run again for the next
        // receipt.
        lv.finish();
        ins.bind(QStringLiteral(":f"), branch)
            .bind(QStringLiteral(":b"), r.nbook)
            .bind(QStringLiteral(":p"), publisher)
            .bind(QStringLiteral(":i"), isbn)
            .bind(QStringLiteral(":s"), r.shortn)
            .bind(QStringLiteral(":t"), title.left(75))
            .bind(QStringLiteral(":q"), r.qtde)
            .bind(QStringLiteral(":n"), r.nped)
            .bind(QStringLiteral(":l"), locest.isEmpty() ? QVariant() : QVariant(locest))
            .exec();
    }
    tx.commit();
    return int(receipts.size());
}

// Each page opens with the seven lines the header lambda writes, which also advances the page
// number; the total and its rules go only on the last page.
QList<QStringList> ReceiptReportText(const report::RowSet& rows, int width, int limLinhas, const QString& company, const QDate& today) {
    const int W = width;
    QList<QStringList> pages;
    QStringList page;
    int pageNo = 0;
    auto header = [&] {
        ++pageNo;
        page.clear();
        page << QStringLiteral("</zera><c>");
        const QString name = company.trimmed();
        // The centre field is the width less 16: 8 characters for the "dd/MM/yy" date and 8 for
        // "Pag: nnn". Example: W 80 and a 20-character name give room 64 and a left margin of (64
        // - 20) / 2 = 22.
        const int room = W - 16;
        const int left = std::max(0, (room - int(name.size())) / 2);
        page << today.toString(QStringLiteral("dd/MM/yy")) + fit(QString(left, QLatin1Char(' ')) + name, room) + QStringLiteral("Pag: ") +
                    QStringLiteral("%1").arg(pageNo, 3, 10, QLatin1Char('0'));
        page << QString(W, QLatin1Char('='));
        const QString title = QStringLiteral("Recebimento por Localizacao");
        page << fit(QString(std::max(0, (W - int(title.size())) / 2), QLatin1Char(' ')) + title, W);
        page << QString(W, QLatin1Char('-'));
        page << fit(QStringLiteral("Local  Editora Pedido  Codigo ISBN           Descricao"), W - 5) + QStringLiteral(" Qtde");
        page << QString(W, QLatin1Char('-'));
    };
    header();
    // The total is accumulated in 64 bits; rightJustified does not truncate, so a total wider than
    // five digits makes its line longer.
    qint64 total = 0;
    for (int i = 0; i < rows.rowCount(); ++i) {
        auto text = [&](const char* c) { return rows.value(i, QLatin1String(c)).toString(); };
        const int qtde = rows.value(i, QStringLiteral("qtde")).toInt();
        // A document number of 0 or less prints blank; the title is converted by PlainUpperText
        // and cut to W - 46 characters.
        page << fit(text("locest"), 7) + fit(text("shortn"), 8) + fit(rows.value(i, QStringLiteral("nped")).toInt() > 0 ? text("nped") : QString(), 8) +
                    fit(text("nbook"), 7) + fit(text("isbn"), 14) + fit(core::PlainUpperText(text("title")), W - 46) +
                    QString::number(qtde).rightJustified(5, QLatin1Char(' '));
        total += qtde;
        // page.size() includes the seven header lines, so limLinhas 60 leaves 53 rows per page. No
        // new page is started after the last row, so the three footer lines can push the last page
        // past limLinhas.
        if (page.size() >= limLinhas && i + 1 < rows.rowCount()) {
            pages << page;
            header();
        }
    }
    page << QString(W, QLatin1Char('-'));
    page << fit(QStringLiteral("Total de Itens:"), W - 5) + QString::number(total).rightJustified(5, QLatin1Char(' '));
    page << QString(W, QLatin1Char('-'));
    pages << page;
    return pages;
}

}  // namespace zc::stock
