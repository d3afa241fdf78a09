/*
 * Handles branch stock and branch orders. A stock-position file named after a branch is parsed and
 * checked in full, then replaces that branch's estoque rows in one transaction, and is removed
 * once the commit is done. BranchesWithStockFiles lists the other branches that have such a file
 * in the data directory. PendingBranchItems queries open branch-order items in either direction
 * with optional date, code and title filters. CancelPendingBranchItems takes rows of that shape
 * and settles the marked ones while lowering stock counters.
 */
#include "stock/BranchStock.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/ServerClock.h"
#include "core/StockRows.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zc::stock {

namespace {

// Splits a line of comma-separated values; texts stand between single quotes (a doubled quote is a
// quote). Returns false on an unterminated text.
bool splitStockValues(const QString& line, QStringList& values, QList<bool>& quoted) {
    // The outputs are cleared first; on a false return they hold the values read up to the fault.
    values.clear();
    quoted.clear();
    int i = 0;
    const int n = int(line.size());
    while (true) {
        while (i < n && line[i] == u' ') ++i;
        QString v;
        bool q = false;
        // A quoted value runs up to its closing quote, and a doubled quote inside adds one quote:
        // 'O''BRIEN' reads as O'BRIEN.
        if (i < n && line[i] == u'\'') {
            q = true;
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == u'\'') {
                    if (i + 1 < n && line[i + 1] == u'\'') {
                        v += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                v += line[i++];
            }
            // A text with no closing quote makes the whole line invalid.
            if (!closed) return false;
            while (i < n && line[i] == u' ') ++i;
        } else {
            while (i < n && line[i] != u',') v += line[i++];
            // Unquoted values are trimmed; quoted ones keep their inner spaces.
            v = v.trimmed();
        }
        values << v;
        quoted << q;
        // A trailing comma adds one empty value: "a," gives two values, "a" and "".
        if (i >= n) return true;
        // After a quoted value, anything but a comma fails, for example 'a'b.
        if (line[i] != u',') return false;
        ++i;
    }
}

QString stockLineError(int number, const QString& what) {
    return QStringLiteral("Linha %1 do arquivo de posição de estoque: %2").arg(number).arg(what);
}

}  // namespace

// For example, branch "02" gives "EST02.TXT".
QString StockPositionFileName(const QString& branch) { return QStringLiteral("EST") + branch + QStringLiteral(".TXT"); }

QList<StockPositionRow> ReadStockPositionFile(const QString& path, const QString& branch) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw core::UserMessageError(QStringLiteral("Não foi possível ler o arquivo ") + QFileInfo(path).fileName());
    // The file is read as Latin-1.
    const QString text = QString::fromLatin1(f.readAll());
    QList<StockPositionRow> rows;
    int number = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        ++number;
        // The carriage return of CRLF line ends is removed so it does not end up in the last
        // value.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        // Blank lines are skipped but still counted, so error messages give the line number as it
        // stands in the file.
        if (line.trimmed().isEmpty()) continue;
        QStringList v;
        QList<bool> q;
        // Each line must have exactly 11 values; quoting errors get the same message.
        if (!splitStockValues(line, v, q) || v.size() != 11)
            throw core::UserMessageError(stockLineError(number, QStringLiteral("são esperados 11 valores separados por vírgulas")));
        StockPositionRow r;
        r.nbook = v[0].trimmed();
        r.filial = v[1].trimmed();
        // A product code must have 1 to 6 characters.
        if (r.nbook.isEmpty() || r.nbook.size() > 6) throw core::UserMessageError(stockLineError(number, QStringLiteral("código do produto inválido")));
        // Each line must belong to the branch being imported, so a file for another branch is
        // refused.
        if (r.filial != branch)
            throw core::UserMessageError(stockLineError(number, QStringLiteral("a linha é da filial %1, não da filial %2").arg(r.filial, branch)));
        // Values 3 to 9 fill the counters in this order; each must be an unquoted integer, so '5'
        // in quotes is refused.
        int* counters[] = {&r.disp, &r.reserva, &r.qtped, &r.exame, &r.consig, &r.dp, &r.ev};
        for (int c = 0; c < 7; ++c) {
            bool ok = false;
            *counters[c] = v[2 + c].toInt(&ok);
            if (!ok || q[2 + c]) throw core::UserMessageError(stockLineError(number, QStringLiteral("quantidade inválida: ") + v[2 + c]));
        }
        // Only the first character of di and at most 40 characters of the location are kept.
        r.di = v[9].trimmed().left(1);
        r.locest = v[10].trimmed().left(40);
        rows << r;
    }
    return rows;
}

int ImportStockPosition(core::AppContext& ctx, const QString& branch, const QString& path,
                        const std::function<void(int, int)>& progress) {
    // The whole file is checked before anything is written.
    const QList<StockPositionRow> rows = ReadStockPositionFile(path, branch);
    db::Connection& db = ctx.db();
    // One timestamp marks every row of this import.
    const QDateTime stamp = ctx.clock().pegaDataHora();
    {
        db::Transaction tx(db);
        // The dtatu of all the branch's rows is cleared; the rows from the file get the new stamp,
        // so the delete at the end removes the products absent from the file.
        db.execute(QStringLiteral("UPDATE estoque SET dtatu = NULL WHERE filial = :f"), {{QStringLiteral(":f"), branch}});
        // Each product is deleted and inserted again; when a code appears twice in the file, the
        // later line wins.
        db::Query del(db, QStringLiteral("DELETE FROM estoque WHERE nbook = :n AND filial = :f"));
        db::Query ins(db, QStringLiteral("INSERT INTO estoque (nbook, filial, disp, reserva, qtped, exame, consig, dp, ev, di, locest, dtatu) "
                                         "VALUES (:n, :f, :disp, :res, :qtped, :exame, :consig, :dp, :ev, :di, :loc, :dt)"));
        int done = 0;
        for (const StockPositionRow& r : rows) {
            del.bind(QStringLiteral(":n"), r.nbook).bind(QStringLiteral(":f"), branch).exec();
            ins.bind({{QStringLiteral(":n"), r.nbook},
                      {QStringLiteral(":f"), branch},
                      {QStringLiteral(":disp"), r.disp},
                      {QStringLiteral(":res"), r.reserva},
                      {QStringLiteral(":qtped"), r.qtped},
                      {QStringLiteral(":exame"), r.exame},
                      {QStringLiteral(":consig"), r.consig},
                      {QStringLiteral(":dp"), r.dp},
                      {QStringLiteral(":ev"), r.ev},
                      {QStringLiteral(":di"), r.di},
                      {QStringLiteral(":loc"), r.locest},
                      {QStringLiteral(":dt"), stamp}})
                .exec();
            // The progress callback gets the rows done so far and the total, for example (3, 10).
            if (progress) progress(++done, int(rows.size()));
        }
        db.execute(QStringLiteral("DELETE FROM estoque WHERE filial = :f AND dtatu IS NULL"), {{QStringLiteral(":f"), branch}});
        tx.commit();
    }
    // The file is removed only after the commit; the result of the removal is not checked.
    QFile::remove(path);
    // The count excludes blank lines.
    return int(rows.size());
}

QStringList BranchesWithStockFiles(core::AppContext& ctx) {
    const QDir dir(ctx.session().Dirdados);
    QStringList out;
    // Only branches (type 'X') other than the session's own are considered.
    db::Query q(ctx.db(), QStringLiteral("SELECT codigo FROM cliforn WHERE tipo = 'X' AND codigo <> :f ORDER BY codigo"));
    q.bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    while (q.next()) {
        const QString code = q.str(QStringLiteral("codigo")).trimmed();
        // A branch code makes a file name only when it is a plain code.
        if (code.isEmpty() || code.contains(QLatin1Char('/')) || code.contains(QLatin1Char('\\')) || code.contains(QLatin1String("..")))
            continue;
        if (QFileInfo::exists(dir.filePath(StockPositionFileName(code)))) out << code;
    }
    return out;
}

report::RowSet PendingBranchItems(core::AppContext& ctx, const PendingBranchFilter& f) {
    const QString here = ctx.session().vFilial;
    QString sql = QStringLiteral(
        "SELECT ctr.dtped, ctr.nped, ctr.op, ctr.cliforn AS filial, res.nreg, res.nbook, "
        "COALESCE(res.qtde, 0) - COALESCE(res.qtbaixa, 0) AS qtde, res.prunit, res.prlista, res.env, lv.isbn1, lv.author, lv.title, "
        "lv.edition, lv.ano, lv.di, lv.sellpr, lv.tpprod, lv.moeda, lv.prcusto, lv.list, lv.publisher "
        "FROM pedfil res INNER JOIN ctrped ctr ON ctr.nped = res.nped INNER JOIN livros lv ON lv.nbook = res.nbook "
        "WHERE ctr.op = 'X' AND (res.baixa IS NULL OR res.baixa = '') AND COALESCE(res.env, 0) = 0 "
        "AND ctr.filial = :orig AND ctr.cliforn = :dest AND ctr.dtped <= :ate");
    // fromHere makes this branch the issuer and f.branch the recipient; otherwise the roles are
    // reversed.
    db::Params p{{QStringLiteral(":orig"), f.fromHere ? here : f.branch},
                 {QStringLiteral(":dest"), f.fromHere ? f.branch : here},
                 {QStringLiteral(":ate"), f.to}};
    // The lower date bound is optional; the upper bound is always applied.
    if (f.from.isValid()) {
        sql += QStringLiteral(" AND ctr.dtped >= :de");
        p.push_back({QStringLiteral(":de"), f.from});
    }
    const QString code = f.code.trimmed().toUpper();
    if (!code.isEmpty()) {
        // Codes of up to 6 characters are product codes; longer ones are matched as ISBNs.
        if (code.size() <= 6) {
            sql += QStringLiteral(" AND res.nbook = :cod");
            p.push_back({QStringLiteral(":cod"), code});
        } else {
            // The product may be stored under the other form of the ISBN.
            const QString other = code.size() == 13 ? core::CompleteIsbn10(code.mid(3, 9)) : core::CompleteEan13(QStringLiteral("978") + code);
            sql += QStringLiteral(" AND (lv.isbn1 = :cod OR lv.isbn1 = :other)");
            p.push_back({QStringLiteral(":cod"), code});
            p.push_back({QStringLiteral(":other"), other});
        }
    }
    const QString title = f.title.trimmed().toUpper();
    if (!title.isEmpty()) {
        sql += QStringLiteral(" AND lv.title LIKE :tit");
        // A prefix match: "DOM" finds titles that begin with DOM.
        p.push_back({QStringLiteral(":tit"), title + QLatin1Char('%')});
    }
    sql += QStringLiteral(" ORDER BY ctr.dtped, ctr.nped, res.nreg");
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

// All marked rows are settled in one transaction; marked holds row indexes into rows, whose qtde
// is already the open quantity.
void CancelPendingBranchItems(core::AppContext& ctx, const report::RowSet& rows, const QList<int>& marked, bool fromHere) {
    db::Connection& db = ctx.db();
    const QString here = ctx.session().vFilial;
    db::Transaction tx(db);
    for (int r : marked) {
        const int nreg = rows.value(r, QStringLiteral("nreg")).toInt();
        const QString nbook = rows.value(r, QStringLiteral("nbook")).toString();
        // filial is the query's alias of the order's recipient: the other branch when fromHere,
        // this branch otherwise.
        const QString supplier = rows.value(r, QStringLiteral("filial")).toString();
        const int qtde = rows.value(r, QStringLiteral("qtde")).toInt();
        // baixa '0' counts as settled, so the item leaves the queries that select an empty baixa.
        db.execute(QStringLiteral("UPDATE pedfil SET baixa = '0' WHERE nreg = :r"), {{QStringLiteral(":r"), nreg}});
        const auto lower = [&](const char* column, const QString& branch) {
            // The column name is pasted into the SQL text; it is only ever called with the fixed
            // names below.
            db.execute(QStringLiteral("UPDATE estoque SET %1 = %1 - :q WHERE nbook = :n AND filial = :f").arg(QLatin1String(column)),
                       {{QStringLiteral(":q"), qtde}, {QStringLiteral(":n"), nbook}, {QStringLiteral(":f"), branch}});
        };
        // For orders from here, the ordered quantity here and the reserve at the other branch are
        // lowered; otherwise only this branch's reserve is lowered.
        if (fromHere) {
            lower("qtped", here);
            lower("reserva", supplier);
        } else {
            lower("reserva", here);
        }
        core::TouchStockRow(ctx, nbook, supplier);
    }
    tx.commit();
}

}  // namespace zc::stock
