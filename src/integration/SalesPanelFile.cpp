/*
 * Builds the day's sales file for the sales panel from the ctr table, one semicolon-separated line
 * per document. ConfigArqEsphera must run first, because it sets vDirCsv and vNomeArq, which
 * filePath() joins for CriaArqEsphera. PendingDays lists the days to catch up on, and
 * GravarDtEsphera records each reported day in both the database and the session.
 */
#include "integration/SalesPanelFile.h"

#include "core/AppContext.h"
#include "core/MachineRoutines.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QSaveFile>

#include <cmath>

namespace zc::integration {

// The order of the tests matters: op "0" with bx "4" must be caught before the plain op "0" test,
// or a cancelled return would read as a cancelled sale.
QString SalesPanelKind(const SalesPanelRow& r) {
    if (r.op == QLatin1String("0") && r.bx == QLatin1String("4")) return QStringLiteral("CANC DEV");
    if (r.op == QLatin1String("0")) return QStringLiteral("CANC VENDA");
    if (r.op == QLatin1String("4")) return QStringLiteral("DEV");
    return QStringLiteral("VENDA");
}

// Cancelled sales and returns are negative, while sales and cancelled returns stay positive. For
// example, vlped 50 with op "4" gives -50.
double SalesPanelValue(const SalesPanelRow& r) {
    const QString kind = SalesPanelKind(r);
    return kind == QLatin1String("CANC VENDA") || kind == QLatin1String("DEV") ? -r.vlped : r.vlped;
}

namespace {

// Shortest decimal form of an amount in cents: 50 -> "50", 12.5 -> "12,5", -0.05 -> "-0,05".
QString plainAmount(double v) {
    // Rounds to whole cents first, so -0.05 becomes -5 cents, with whole 0 and frac 5, which gives
    // "-0,05".
    const qint64 cents = std::llround(v * 100.0);
    const qint64 whole = std::llabs(cents) / 100, frac = std::llabs(cents) % 100;
    QString s = (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(whole);
    if (frac != 0) {
        QString f = QStringLiteral("%1").arg(frac, 2, 10, QLatin1Char('0'));
        // Drops at most one trailing zero: frac 50 gives "50" and then "5", and frac 10 gives "1".
        if (f.endsWith(QLatin1Char('0'))) f.chop(1);
        s += QLatin1Char(',') + f;
    }
    return s;
}

}  // namespace

QString SalesPanelLine(const SalesPanelRow& r) {
    // Takes characters 0-1 and 3-4 of hora, so "14:35" becomes "14:35:00". A shorter hora gives
    // empty parts.
    const QString time = r.hora.mid(0, 2) + QLatin1Char(':') + r.hora.mid(3, 2) + QStringLiteral(":00");
    return QString::number(r.nped) + QLatin1Char(';') + r.dtped.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time +
           QLatin1Char(';') + plainAmount(SalesPanelValue(r)) + QLatin1Char(';') + SalesPanelKind(r);
}

bool SalesPanelFile::ConfigArqEsphera(const QDate& today) {
    m_error.clear();
    // Falls back to the working folder when the session has no data folder.
    QString base = m_ctx.session().Dirdados;
    if (base.isEmpty()) base = QDir::currentPath();
    // Both members are set before the folder is created, so filePath() is valid even when this
    // returns false.
    vDirCsv = QDir(base).filePath(QStringLiteral("ESPHERA"));
    vNomeArq = QStringLiteral("VENDAS_") + today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt");
    if (!core::ForceDirectory(vDirCsv)) {
        m_error = core::ForceDirectoryMessage(vDirCsv);
        return false;
    }
    return true;
}

bool SalesPanelFile::CriaArqEsphera(const QDate& fim, const QDate& inicio, const std::function<void(int, int)>& progress) {
    m_error.clear();
    // Rows come in when either op or bx is in the set, so cancellations (op "0") are included
    // through bx.
    db::Query q(m_ctx.db(),
                QStringLiteral("SELECT nped, op, bx, dtped, hora, vlped FROM ctr WHERE dtped BETWEEN :ini AND :fim "
                               "AND (op IN ('2', 'I', 'L', '4') OR bx IN ('2', 'I', 'L', '4')) AND vlped > 0 ORDER BY nped"));
    q.bind(QStringLiteral(":ini"), inicio).bind(QStringLiteral(":fim"), fim).exec();
    QList<SalesPanelRow> rows;
    while (q.next()) {
        SalesPanelRow r;
        r.nped = q.toLong(QStringLiteral("nped"));
        r.op = q.str(QStringLiteral("op")).trimmed();
        r.bx = q.str(QStringLiteral("bx")).trimmed();
        r.dtped = q.date(QStringLiteral("dtped"));
        r.hora = q.str(QStringLiteral("hora"));
        r.vlped = q.toDouble(QStringLiteral("vlped"));
        rows.append(r);
    }
    // All rows are read and the query is closed before anything is written.
    q.finish();
    // Returns false with error() left empty, so callers can tell "nothing to report" apart from a
    // write failure.
    if (rows.isEmpty()) return false;

    QByteArray out = "ID;DATA;VALOR;TIPO\r\n";
    for (int i = 0; i < rows.size(); ++i) {
        // Characters outside Latin-1 do not survive toLatin1().
        out += SalesPanelLine(rows[i]).toLatin1() + "\r\n";
        // Progress counts the lines built, so it reaches the total before the file is written.
        if (progress) progress(i + 1, int(rows.size()));
    }
    QSaveFile f(filePath());
    // QSaveFile only replaces the target on commit(), so any failure leaves the previous file
    // untouched.
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit()) {
        m_error = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(filePath()), f.errorString());
        return false;
    }
    return true;
}

void SalesPanelFile::GravarDtEsphera(const QDate& d) {
    const auto& s = m_ctx.session();
    m_ctx.db().execute(QStringLiteral("UPDATE cfg SET dtesphera = :d WHERE nrohd = :hd AND filial = :f"),
                       {{QStringLiteral(":d"), d}, {QStringLiteral(":hd"), s.machineKey()}, {QStringLiteral(":f"), s.vFilial}});
    m_ctx.session().vDtEsphera = d;
}

QList<QDate> SalesPanelFile::PendingDays(const QDate& after, const QDate& before) {
    db::Query q(m_ctx.db(), QStringLiteral("SELECT DISTINCT dtped FROM ctr WHERE dtped > :a AND dtped < :b "
                                           "AND op IN ('2', 'I', 'L') ORDER BY dtped"));
    q.bind(QStringLiteral(":a"), after).bind(QStringLiteral(":b"), before).exec();
    QList<QDate> days;
    while (q.next()) days.append(q.date(QStringLiteral("dtped")));
    q.finish();
    return days;
}

}  // namespace zc::integration
