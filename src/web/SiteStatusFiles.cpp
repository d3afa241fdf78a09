/*
 * Builds the two files the web shop gets back and marks the database rows they report.
 * GeraExportEstoque moves the branch's stock flag from 'S' to 'T', writes one line for each
 * flagged product with its free quantity, and clears the flag only after the file is saved.
 * GeraLogSite reads the branch's logsite rows that have no file yet and writes them to a LOG file
 * numbered one above the highest number in use. It stamps the order items it reported, and it
 * keeps the rows and the number in m_rows and m_log. GravaLogSite must be called after
 * GeraLogSite, because it stamps exactly those rows with that number.
 */
#include "web/SiteStatusFiles.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace zc::web {

namespace {

// The lines are written as Latin-1 with CRLF endings through QSaveFile, so the target only changes
// on commit. A failed open, a short write or a failed commit throws, which also skips every step
// after the save in the callers.
void save(const QString& path, const QStringList& lines) {
    QSaveFile f(path);
    QByteArray data;
    for (const QString& l : lines) data += l.toLatin1() + "\r\n";
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1").arg(path).toStdString());
}

// Left-pads with zeros to the width, e.g. zeros(7, 3) gives "007"; a number wider than the width
// is kept whole.
QString zeros(qint64 v, int width) { return QString::number(v).rightJustified(width, QLatin1Char('0')); }

// For these statuses GeraLogSite writes an invoice line, and GravaLogSite leaves the row unstamped
// while nf is not set.
bool invoiced(int st) { return st == 97 || st == 99 || st == 198; }

}  // namespace

// Only rows that are 'T' at this point are read and later cleared. A product flagged 'S' after the
// first update keeps 'S' for the next run.
QString SiteStatusFiles::GeraExportEstoque(const QString& folder, const QDateTime& now) {
    auto& db = m_ctx.db();
    const db::Params branch{{QStringLiteral(":f"), m_ctx.session().vFilial}};
    db::Transaction tx(db);
    db.execute(QStringLiteral("UPDATE estoque SET atualizar = 'T' WHERE atualizar = 'S' AND filial = :f"), branch);
    QStringList lines;
    // emsite sums this product's item quantities in shop orders (nsite > 0) that are not yet sent
    // (env is null) and whose items have baixa 'R'.
    db::Query q(db, QStringLiteral("SELECT est.nbook, est.disp, est.dp, est.disp_ff, est.reserva, lv.isbn1, "
                                   "(SELECT SUM(o.qtde) FROM ctrped c JOIN orc o ON o.nped = c.nped "
                                   " WHERE o.nbook = est.nbook AND c.env IS NULL AND c.nsite > 0 AND o.baixa = 'R') AS emsite "
                                   "FROM estoque est JOIN livros lv ON est.nbook = lv.nbook "
                                   "WHERE est.atualizar = 'T' AND est.filial = :f ORDER BY est.nbook"));
    q.bind(QStringLiteral(":f"), m_ctx.session().vFilial).exec();
    while (q.next()) {
        // Worked example: disp 5, dp 2, reserva 1 and emsite 3 give 3, and disp_ff is added when
        // not null. With emsite 10 the sum is -4, and qMax writes it as 0.
        qint64 qt = qint64(q.toInt(QStringLiteral("disp"))) + q.toInt(QStringLiteral("dp")) - q.toInt(QStringLiteral("reserva")) -
                    q.toInt(QStringLiteral("emsite"));
        if (!q.isNull(QStringLiteral("disp_ff"))) qt += q.toInt(QStringLiteral("disp_ff"));
        // Each line is the quoted nbook padded on the right to 6, then the quantity, then the
        // trimmed isbn1, as in '42    ',3,<isbn>.
        lines << QStringLiteral("'%1',%2,%3").arg(q.str(QStringLiteral("nbook")).leftJustified(6)).arg(qMax<qint64>(qt, 0))
                     .arg(q.str(QStringLiteral("isbn1")).trimmed());
    }
    q.finish();
    // Nothing to report: the transaction is committed, no file is written and the empty name tells
    // the caller so.
    if (lines.isEmpty()) {
        tx.commit();
        return {};
    }
    // The file name carries the 14-digit timestamp of now, down to the second.
    const QString name = QStringLiteral("EST_%1.TXT").arg(now.toString(QStringLiteral("yyyyMMddHHmmss")));
    save(QDir(folder).filePath(name), lines);
    // The flags are cleared only after save returned, so a failed save leaves the 'T' rows to be
    // read again.
    db.execute(QStringLiteral("UPDATE estoque SET atualizar = NULL WHERE atualizar = 'T' AND filial = :f"), branch);
    tx.commit();
    return name;
}

// Scans every branch, because there is no filial filter. A value that does not parse as a number
// counts as 0. The result is also stored in m_log.
int SiteStatusFiles::AchaUltLog() {
    // arq is text: the highest number is found among the values, not by text order.
    int max = 0;
    db::Query q(m_ctx.db(), QStringLiteral("SELECT DISTINCT arq FROM logsite WHERE arq IS NOT NULL"));
    q.exec();
    while (q.next()) max = qMax(max, q.str(QStringLiteral("arq")).trimmed().toInt());
    q.finish();
    m_log = max;
    return max;
}

QString SiteStatusFiles::GeraLogSite(const QString& folder) {
    auto& db = m_ctx.db();
    // Emptied first, so GravaLogSite stamps only the rows of this run. If no row is found it stays
    // empty.
    m_rows.clear();
    struct Row {
        int nreg, stsite, nped, nf;
        qint64 nsite;
        QString serie, tpnf;
    };
    QList<Row> rows;
    db::Query q(db, QStringLiteral("SELECT nreg, stsite, nsite, nped, nf, serie, tpnf FROM logsite "
                                   "WHERE arq IS NULL AND vendedor = 'SITE' AND filial = :f ORDER BY nreg"));
    q.bind(QStringLiteral(":f"), m_ctx.session().vFilial).exec();
    while (q.next())
        rows.push_back({q.toInt(QStringLiteral("nreg")), q.toInt(QStringLiteral("stsite")), q.toInt(QStringLiteral("nped")),
                        q.toInt(QStringLiteral("nf")), q.value(QStringLiteral("nsite")).toLongLong(), q.str(QStringLiteral("serie")),
                        q.str(QStringLiteral("tpnf"))});
    q.finish();
    if (rows.isEmpty()) return {};

    // The new number is one above the highest in logsite. m_log takes it only once the file is
    // saved, at the end.
    const int log = AchaUltLog() + 1;
    db::Transaction tx(db);
    QStringList lines;
    // Every line starts with a 3-digit stsite and an 8-digit nsite, e.g. stsite 7 and nsite 12345
    // give "00700012345".
    auto status = [](const Row& r) { return zeros(r.stsite, 3) + zeros(r.nsite, 8); };
    for (const Row& r : rows) {
        // Every fetched row is recorded, including rows that add no line, so GravaLogSite stamps
        // them too unless they are invoiced without an nf.
        m_rows.push_back({r.nreg, r.stsite, r.nf});
        // Statuses 7 and 9 report the order items with baixa 'E' or 'C' that no log has reported
        // yet. Each item line is nbook plus the 2-digit remaining quantity qtde - qtbaixa. The
        // items are then stamped with the log number so the next run skips them.
        if (r.stsite == 7 || r.stsite == 9) {
            db::Query it(db, QStringLiteral("SELECT nreg, nbook, qtde, qtbaixa FROM orc WHERE nped = :p AND baixa = :b AND logsite IS NULL "
                                            "ORDER BY nreg"));
            it.bind(QStringLiteral(":p"), r.nped).bind(QStringLiteral(":b"), r.stsite == 7 ? QStringLiteral("E") : QStringLiteral("C")).exec();
            QStringList items;
            QList<int> nregs;
            while (it.next()) {
                items << it.str(QStringLiteral("nbook")) + zeros(it.toInt(QStringLiteral("qtde")) - it.toInt(QStringLiteral("qtbaixa")), 2);
                nregs << it.toInt(QStringLiteral("nreg"));
            }
            it.finish();
            if (items.isEmpty()) continue;
            lines << status(r) + QString(24, QLatin1Char(' '));
            lines << items;
            for (int n : nregs)
                db.execute(QStringLiteral("UPDATE orc SET logsite = :l WHERE nreg = :n"), {{QStringLiteral(":l"), log}, {QStringLiteral(":n"), n}});
        } else if (invoiced(r.stsite)) {
            // An invoiced status without an invoice adds no line. GravaLogSite also skips it, so
            // it comes back in a later run.
            if (r.nf <= 0) continue;
            // These are the sales (op '2') that carry this invoice. Carrier and tracking code come
            // from the first one, the lowest nped.
            db::Query s(db, QStringLiteral("SELECT nped, transp, rastreamento FROM ctr WHERE nf = :nf AND serie = :s AND tpnf = :t AND op = '2' "
                                           "ORDER BY nped"));
            s.bind(QStringLiteral(":nf"), r.nf).bind(QStringLiteral(":s"), r.serie).bind(QStringLiteral(":t"), r.tpnf).exec();
            QList<int> sales;
            QString transp, rastreio;
            while (s.next()) {
                if (sales.isEmpty()) {
                    transp = s.str(QStringLiteral("transp")).trimmed();
                    rastreio = s.str(QStringLiteral("rastreamento")).trimmed();
                }
                sales << s.toInt(QStringLiteral("nped"));
            }
            s.finish();
            if (sales.isEmpty()) continue;
            // The last field is the first 44 characters of the trimmed xml column of the first
            // sale's nfiscal row, or empty when there is none.
            const QString key = db.scalar(QStringLiteral("SELECT xml FROM nfiscal WHERE nped = :p"), {{QStringLiteral(":p"), sales.front()}})
                                    .toString().trimmed().left(44);
            // The invoice line is status + 9-digit nf + carrier padded or cut to 6 + tracking code
            // padded or cut to 12 + that key.
            lines << status(r) + zeros(r.nf, 9) + transp.leftJustified(6).left(6) + rastreio.leftJustified(12).left(12) + key;
            // Only status 97 adds item lines. They come from the first sale whose movcli rows
            // point (nregant) at this order's items, and the loop stops there.
            if (r.stsite != 97) continue;
            for (int sale : sales) {
                db::Query m(db, QStringLiteral("SELECT movcli.nbook, movcli.qtde FROM movcli JOIN orc ON movcli.nregant = orc.nreg "
                                               "WHERE movcli.nped = :s AND orc.nped = :p ORDER BY movcli.nreg"));
                m.bind(QStringLiteral(":s"), sale).bind(QStringLiteral(":p"), r.nped).exec();
                QStringList items;
                while (m.next()) items << m.str(QStringLiteral("nbook")) + zeros(m.toInt(QStringLiteral("qtde")), 2);
                m.finish();
                if (items.isEmpty()) continue;
                lines << items;
                break;
            }
        } else {
            lines << status(r) + QString(24, QLatin1Char(' '));
        }
    }
    if (lines.isEmpty()) {
        tx.commit();
        return {};
    }
    // A "000" line closes the file.
    lines << QStringLiteral("000");
    const QString name = QStringLiteral("LOG%1.TXT").arg(log);
    save(QDir(folder).filePath(name), lines);
    tx.commit();
    // m_log is set only after the save and the commit, so GravaLogSite stamps with this file's
    // number.
    m_log = log;
    return name;
}

// Writes m_log as text into arq for each recorded row, all in one transaction. It then empties
// m_rows, so a second call stamps nothing.
void SiteStatusFiles::GravaLogSite() {
    auto& db = m_ctx.db();
    db::Transaction tx(db);
    for (const LogRow& r : std::as_const(m_rows)) {
        if (invoiced(r.stsite) && r.nf <= 0) continue;
        db.execute(QStringLiteral("UPDATE logsite SET arq = :a WHERE nreg = :n"),
                   {{QStringLiteral(":a"), QString::number(m_log)}, {QStringLiteral(":n"), r.nreg}});
    }
    tx.commit();
    m_rows.clear();
}

}  // namespace zc::web
