/*
 * Builds the row sets behind the physical-count reports of the session's branch, limited to the
 * scope read from the inventory state. There are two kinds: lists where the two counts differ or
 * where a stock counter differs from a count, and the count sheets. Each function runs one SQL
 * query over ctg, livros and, for stock comparisons, estoque. It joins publisher names by code so
 * that rows with an unregistered publisher still appear, then copies the rows into a new RowSet
 * with extra computed or blank columns. CountReportTitle gives the heading that goes with each
 * report.
 */
#include "stock/InventoryReports.h"

#include "stock/Inventory.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"

namespace zc::stock {

namespace {

// Product and publisher columns shared by both difference queries; ff.nome comes from the LEFT
// JOIN below, so it is null when the publisher code has no cliforn row of type F.
const char* const kDifLvCols = "lv.author, lv.title, lv.edition, lv.ano, lv.publisher, lv.cst, ff.nome";
const char* const kDifPublisher = "LEFT JOIN cliforn ff ON lv.publisher = ff.codigo AND ff.tipo = 'F'";

}  // namespace

report::RowSet CountDifferences(core::AppContext& ctx, CountReport item, CountPlace place) {
    const InventoryState st = ReadInventoryState(ctx);
    const QString filial = ctx.session().vFilial;
    const bool deposit = place == CountPlace::Deposito;
    QString sql;
    db::Params p;
    // Count 1 against count 2: only products that have a ctg row in this branch and a livros row,
    // and whose two count columns differ.
    if (item == CountReport::Ctg1xCtg2) {
        p.emplace_back(QStringLiteral(":f"), filial);
        const QString c1 = CountColumn(place, 1), c2 = CountColumn(place, 2);
        sql = QStringLiteral("SELECT * FROM (SELECT ctg.nbook, ctg.%1 AS pos1, ctg.%2 AS pos2, %3 FROM ctg JOIN livros lv ON "
                             "ctg.nbook = lv.nbook AND ctg.filial = :f %4 WHERE ctg.%1 <> ctg.%2%5) difctg")
                  .arg(c1, c2, QLatin1String(kDifLvCols), QLatin1String(kDifPublisher), InventoryScopeCondition(st, QStringLiteral("lv"), p));
    } else {
        // The deposit is compared through the dp counter, the store through disp; item 2 compares
        // with count 2, item 1 with count 1.
        const QString stock = deposit ? QStringLiteral("dp") : QStringLiteral("disp");
        const QString cnt = CountColumn(place, item == CountReport::EstxCtg2 ? 2 : 1);
        // pa only yields the scope text and its values are not used. The second SELECT of the
        // UNION uses its own placeholder names, :f2 and :gr_bal2, bound by hand to the same values
        // as :f and :gr_bal. The scope values are bound only outside the Geral scope.
        db::Params pa{{QStringLiteral(":f"), filial}};
        const QString scopeA = InventoryScopeCondition(st, QStringLiteral("lv"), pa);
        p.emplace_back(QStringLiteral(":f"), filial);
        p.emplace_back(QStringLiteral(":f2"), filial);
        if (st.scope != InventoryScope::Geral) {
            p.emplace_back(QStringLiteral(":gr_bal"), st.grBal);
            p.emplace_back(QStringLiteral(":gr_bal2"), st.grBal);
        }
        // The same scope condition with its placeholder renamed for the second SELECT.
        const QString scopeB = QString(scopeA).replace(QStringLiteral(":gr_bal"), QStringLiteral(":gr_bal2"));
        // A: stock rows whose counter differs from the count or has none; B: counted products without
        // a stock row. Every product appears once, with its publisher whether registered or not.
        sql = QStringLiteral("SELECT * FROM (SELECT est.nbook, est.%1 AS pos1, ctg.%2 AS pos2, %3 FROM estoque est JOIN livros lv "
                             "ON est.nbook = lv.nbook AND est.filial = :f LEFT JOIN ctg ON est.nbook = ctg.nbook AND est.filial = "
                             "ctg.filial %4 WHERE est.%1 <> 0 AND (est.%1 <> ctg.%2 OR ctg.nbook IS NULL)%5 "
                             "UNION ALL SELECT ctg.nbook, est.%1 AS pos1, ctg.%2 AS pos2, %3 FROM ctg JOIN livros lv ON ctg.nbook = "
                             "lv.nbook AND ctg.filial = :f2 LEFT JOIN estoque est ON ctg.nbook = est.nbook AND ctg.filial = est.filial "
                             "%4 WHERE ctg.%2 <> 0 AND est.nbook IS NULL%6) difctg")
                  .arg(stock, cnt, QLatin1String(kDifLvCols), QLatin1String(kDifPublisher), scopeA, scopeB);
    }
    // COALESCE makes rows without a registered publisher sort under an empty name, ahead of the
    // named ones.
    sql += QStringLiteral(" ORDER BY COALESCE(nome, ''), title, nbook");
    const report::RowSet in = report::RowSet::fromSql(ctx.db(), sql, p);
    QStringList cols = in.columns();
    cols << QStringLiteral("dif");
    report::RowSet out(cols);
    for (int i = 0; i < in.rowCount(); ++i) {
        QVector<QVariant> v = in.row(i);
        // An empty side (no stock row, no count) stays empty on every database.
        for (const char* c : {"pos1", "pos2"}) {
            const int k = in.indexOf(QString::fromLatin1(c));
            if (v[k].isNull()) v[k] = QVariant();
        }
        // A missing side counts as 0 here: a stock of 5 with no count gives dif 5, and a count of
        // 3 with no stock row gives -3.
        v << in.value(i, QStringLiteral("pos1")).toInt() - in.value(i, QStringLiteral("pos2")).toInt();
        out.addRow(v);
    }
    return out;
}

report::RowSet CountSheet(core::AppContext& ctx, CountReport item, CountPlace place) {
    const InventoryState st = ReadInventoryState(ctx);
    db::Params p{{QStringLiteral(":f"), ctx.session().vFilial}};
    // Item Contagem2 prints count 2 and any other item count 1; only products with a non-zero
    // count in that column are listed.
    const QString cnt = CountColumn(place, item == CountReport::Contagem2 ? 2 : 1);
    const QString sql =
        QStringLiteral("SELECT c.nbook, c.%1 AS disp, lv.author, lv.title, lv.ano, lv.edition, lv.sellpr, lv.di, lv.publisher, "
                       "lv.subj1, lv.cst, ff.nome AS editora FROM ctg c JOIN livros lv ON c.filial = :f AND c.nbook = lv.nbook %2 "
                       "WHERE c.%1 <> 0%3 ORDER BY COALESCE(ff.nome, ''), lv.title, c.nbook")
            .arg(cnt, QLatin1String(kDifPublisher), InventoryScopeCondition(st, QStringLiteral("lv"), p));
    const report::RowSet in = report::RowSet::fromSql(ctx.db(), sql, p);
    QStringList cols = in.columns();
    // The sheet's barcode, location, deposit and checker columns are left blank for the person counting.
    cols << QStringLiteral("descricao") << QStringLiteral("isbn1") << QStringLiteral("locest") << QStringLiteral("dp")
         << QStringLiteral("valor");
    report::RowSet out(cols);
    for (int i = 0; i < in.rowCount(); ++i) {
        QVector<QVariant> v = in.row(i);
        // The description is the title, then " - author" and " <edition> Ed" when they are
        // present: title T, author A and edition 2 give "T - A 2 Ed", and with no author the
        // result is "T 2 Ed".
        QString d = in.value(i, QStringLiteral("title")).toString().trimmed();
        const QString author = in.value(i, QStringLiteral("author")).toString().trimmed();
        const QString edition = in.value(i, QStringLiteral("edition")).toString().trimmed();
        if (!author.isEmpty()) d += QStringLiteral(" - ") + author;
        if (!edition.isEmpty()) d += QStringLiteral(" ") + edition + QStringLiteral(" Ed");
        v << d << QVariant() << QVariant() << QVariant() << QVariant();
        out.addRow(v);
    }
    return out;
}

QString CountReportTitle(CountReport item, CountPlace place, const QString& scopeText) {
    const bool dep = place == CountPlace::Deposito;
    QString t;
    // A value outside the five items leaves t empty, so the title then starts with the place.
    switch (item) {
    case CountReport::Ctg1xCtg2: t = QStringLiteral("Contagem 1 x Contagem 2"); break;
    case CountReport::EstxCtg1: t = QStringLiteral("Estoque x Contagem 1"); break;
    case CountReport::EstxCtg2: t = QStringLiteral("Estoque x Contagem 2"); break;
    case CountReport::Contagem1: t = QStringLiteral("Contagem 1"); break;
    case CountReport::Contagem2: t = QStringLiteral("Contagem 2"); break;
    }
    t += dep ? QStringLiteral(" - DEPOSITO - ") : QStringLiteral(" - LOJA - ");
    return t + scopeText;
}

}  // namespace zc::stock
