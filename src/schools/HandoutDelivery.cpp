/*
 * Builds and reads apostilas, the branch's table of handout lines that can be delivered.
 * BuildHandoutReport first reads the branch's pending handout quote lines along with each
 * product's branch stock. Then, in one transaction, it deletes the branch's old rows and inserts
 * one row per served line, all stamped with the same server time that HandoutReportTime reads back
 * as MAX(hora). HandoutOrders sums each pending quote's quantities, including what apostilas holds
 * for it, and ServedClass turns those sums into a class from 0 to 3. So tqtsep reflects only the
 * latest BuildHandoutReport run.
 */
#include "schools/HandoutDelivery.h"

#include "core/AppContext.h"
#include "core/Edition.h"
#include "core/OperationCodes.h"
#include "core/ServerClock.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <cmath>

namespace zc::schools {

namespace {

// Joins title, author, "<edition> ed" and year, skipping empty parts, then cuts the result to 75
// characters. Title "Matemática", author "A", edition "2" and an empty year give "Matemática - A -
// 2 ed".
QString handoutTitle(const QString& title, const QString& author, const QString& edition, const QString& ano) {
    QString t = title.trimmed();
    if (!author.trimmed().isEmpty()) t += QStringLiteral(" - ") + author.trimmed();
    if (!edition.trimmed().isEmpty()) t += QStringLiteral(" - ") + edition.trimmed() + QStringLiteral(" ed");
    if (!ano.trimmed().isEmpty()) t += QLatin1Char(' ') + ano.trimmed();
    return t.left(75);
}

}  // namespace

// A null MAX means the branch has no rows, and it maps to nullopt.
std::optional<QDateTime> HandoutReportTime(core::AppContext& ctx) {
    const QVariant v = ctx.db().scalar(QStringLiteral("SELECT MAX(hora) FROM apostilas WHERE filial = :f"),
                                       {{QStringLiteral(":f"), ctx.session().vFilial}});
    if (v.isNull()) return std::nullopt;
    return db::Query::toDateTime(v);
}

int ServedClass(int tqtde, int tqtbaixa, int tqtnat, int tqtsep) {
    if (tqtsep < 1 || tqtde == 0) return 0;
    const long perc = std::lround(double(tqtbaixa + tqtnat + tqtsep) / double(tqtde) * 100.0);
    if (perc == 100) return 3;
    if (perc >= 50) return 2;
    return perc > 0 ? 1 : 0;
}

// Reads every line before writing anything, so an empty query returns -1 with the table untouched.
// Lines arrive ordered by product, then dtautoriza, then nreg, and that is the order in which
// stock is handed out.
int BuildHandoutReport(core::AppContext& ctx) {
    db::Connection& db = ctx.db();
    const QString filial = ctx.session().vFilial;
    struct Line {
        int nreg, nped, qtde, qtbaixa, qtsep, disp;
        QString cliforn, orderBranch, nbook, publisher, shortn, isbn, title;
        QDate dtped;
    };
    QList<Line> lines;
    {
        // disp is the summed estoque.disp of the product in the session's branch, repeated on
        // every line of that product. The allocation below reads it only from the product's first
        // line.
        db::Query q(db, QStringLiteral(
                            "SELECT o.nreg, o.nped, o.qtde, o.qtbaixa, o.qtsep, c.cliforn, c.filial AS cfilial, c.dtped, o.nbook, "
                            "lv.publisher, lv.isbn1, lv.title, lv.autor, lv.edition, lv.ano, f.shortn, "
                            "(SELECT COALESCE(SUM(e.disp), 0) FROM estoque e WHERE e.nbook = o.nbook AND e.filial = :f) AS disp "
                            "FROM orc o INNER JOIN ctrped c ON c.nped = o.nped INNER JOIN livros lv ON lv.nbook = o.nbook "
                            "LEFT JOIN cliforn f ON f.codigo = lv.publisher AND f.tipo = 'F' "
                            "WHERE c.instituicao IS NOT NULL AND o.env = 1 AND o.baixa = 'R' AND o.qtde > o.qtbaixa AND lv.cst = '4' "
                            "AND c.filial = :f ORDER BY o.nbook, c.dtautoriza, o.nreg"));
        q.bind(QStringLiteral(":f"), filial).exec();
        while (q.next()) {
            Line l;
            l.nreg = q.toInt(QStringLiteral("nreg"));
            l.nped = q.toInt(QStringLiteral("nped"));
            l.qtde = q.toInt(QStringLiteral("qtde"));
            l.qtbaixa = q.toInt(QStringLiteral("qtbaixa"));
            l.qtsep = q.toInt(QStringLiteral("qtsep"));
            l.disp = q.toInt(QStringLiteral("disp"));
            l.cliforn = q.str(QStringLiteral("cliforn"));
            l.orderBranch = q.str(QStringLiteral("cfilial"));
            l.dtped = q.value(QStringLiteral("dtped")).toDate();
            l.nbook = q.str(QStringLiteral("nbook"));
            l.publisher = q.str(QStringLiteral("publisher"));
            l.shortn = q.str(QStringLiteral("shortn"));
            l.isbn = q.str(QStringLiteral("isbn1"));
            l.title = handoutTitle(q.str(QStringLiteral("title")), q.str(QStringLiteral("autor")), q.str(QStringLiteral("edition")),
                                   q.str(QStringLiteral("ano")));
            lines << l;
        }
    }
    if (lines.isEmpty()) return -1;
    const core::Edition edition(ctx.session().vSfw);
    // In these two editions each line's qtsep is written as it is, and no stock is allocated.
    const bool bySeparated = edition.is(core::EditionId::Tamblor) || edition.is("Sorvanth");
    // One timestamp for every row of this run, so that MAX(hora) in HandoutReportTime gives the
    // run time.
    const QDateTime now = ctx.clock().pegaDataHora();
    db::Transaction tx(db);
    // A failing delete is reported as another user holding the routine, and tx is never committed
    // on that path.
    try {
        db.execute(QStringLiteral("DELETE FROM apostilas WHERE filial = :f"), {{QStringLiteral(":f"), filial}});
    } catch (const std::exception&) {
        throw core::UserMessageError(kMsgOutroUsuario);
    }
    int written = 0;
    // :cf takes the order's branch when the trimmed customer code is 2 characters long, and the
    // customer code otherwise. The ISBN is cut to 10 characters.
    auto write = [&](const Line& l, int qt) {
        db.execute(QStringLiteral("INSERT INTO apostilas (nreg, nped, cliforn, nbook, publisher, shortn, isbn, title, qtde, hora, dtped, filial) "
                                  "VALUES (:r, :n, :cf, :b, :pub, :sh, :isbn, :t, :q, :h, :d, :f)"),
                   {{QStringLiteral(":r"), l.nreg},
                    {QStringLiteral(":n"), l.nped},
                    {QStringLiteral(":cf"), l.cliforn.trimmed().size() == 2 ? l.orderBranch : l.cliforn},
                    {QStringLiteral(":b"), l.nbook},
                    {QStringLiteral(":pub"), l.publisher},
                    {QStringLiteral(":sh"), l.shortn},
                    {QStringLiteral(":isbn"), l.isbn.left(10)},
                    {QStringLiteral(":t"), l.title},
                    {QStringLiteral(":q"), qt},
                    {QStringLiteral(":h"), now},
                    {QStringLiteral(":d"), l.dtped},
                    {QStringLiteral(":f"), filial}});
        ++written;
    };
    if (bySeparated) {
        for (const Line& l : lines) write(l, l.qtsep);
    } else {
        // available holds each product's remaining stock and is shared by all its lines. Take disp
        // 5 with lines pending 3, 4 and 2: the first gets 3 (2 left), the second gets 2 (0 left),
        // and the third writes no row.
        QHash<QString, int> available;
        for (const Line& l : lines) {
            if (!available.contains(l.nbook)) available.insert(l.nbook, l.disp);
            int& disp = available[l.nbook];
            if (disp <= 0) continue;
            const int pending = l.qtde - l.qtbaixa;
            if (pending <= 0) continue;
            const int qt = std::min(disp, pending);
            disp -= qt;
            write(l, qt);
        }
    }
    // written can be 0 when no stock was available, and the branch's old rows are still deleted in
    // that case.
    tx.commit();
    return written;
}

// Without a school, only orders with separated units (tqtsep > 0) are kept, which is filtered
// after the query. With a school, every one of its quotes with env 'P' and at least one orc line
// with env 1 comes back.
report::RowSet HandoutOrders(core::AppContext& ctx, const QString& school) {
    db::Params p{{QStringLiteral(":f"), ctx.session().vFilial}};
    QString where = QStringLiteral("c.env = 'P' AND c.filial = :f");
    if (!school.trimmed().isEmpty()) {
        where += QStringLiteral(" AND c.instituicao = :inst");
        p.push_back({QStringLiteral(":inst"), school.trimmed()});
    }
    // tqtde, tqtbaixa and tqtnat sum only orc lines with env = 1, and tqtnat only those with baixa
    // E or C. %1 receives the condition built above, whose values stay bound parameters.
    const QString sql = QStringLiteral(
        "SELECT c.nped, c.dtped, c.cliforn, cf.nome, cf.fj, c.vendedor, c.nsite, c.stsite, c.instituicao, c.vlped, c.fpg, c.entrega, "
        "c.autoriza, c.conf, c.transp, "
        "(SELECT COALESCE(SUM(o.qtde), 0) FROM orc o WHERE o.nped = c.nped AND o.env = 1) AS tqtde, "
        "(SELECT COALESCE(SUM(o.qtbaixa), 0) FROM orc o WHERE o.nped = c.nped AND o.env = 1) AS tqtbaixa, "
        "(SELECT COALESCE(SUM(o.qtde - o.qtbaixa), 0) FROM orc o WHERE o.nped = c.nped AND o.env = 1 AND o.baixa IN ('E', 'C')) AS tqtnat, "
        "(SELECT COALESCE(SUM(a.qtde), 0) FROM apostilas a WHERE a.nped = c.nped AND a.filial = :f) AS tqtsep "
        "FROM ctrped c INNER JOIN cliforn cf ON cf.codigo = c.cliforn AND cf.tipo = 'C' "
        "WHERE %1 AND EXISTS (SELECT 1 FROM orc o WHERE o.nped = c.nped AND o.env = 1) ORDER BY c.nped").arg(where);
    const report::RowSet all = report::RowSet::fromSql(ctx.db(), sql, p);
    QStringList cols = all.columns();
    cols << QStringLiteral("classe");
    // Copies every column of the query and appends classe, which ServedClass fills for each row
    // kept.
    report::RowSet out(cols);
    for (int r = 0; r < all.rowCount(); ++r) {
        QVariantMap m = all.rowMap(r);
        const int tqtsep = m.value(QStringLiteral("tqtsep")).toInt();
        if (school.trimmed().isEmpty() && tqtsep <= 0) continue;
        m.insert(QStringLiteral("classe"), ServedClass(m.value(QStringLiteral("tqtde")).toInt(), m.value(QStringLiteral("tqtbaixa")).toInt(),
                                                       m.value(QStringLiteral("tqtnat")).toInt(), tqtsep));
        out.addRow(m);
    }
    return out;
}

}  // namespace zc::schools
