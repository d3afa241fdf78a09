/*
 * Undoes a remittance file. It reads the slip number of each detail line and clears the slip
 * columns of the single receivable that number names. Every line is checked before the database is
 * touched, so a bad line cancels nothing, and the return value counts the receivables cleared.
 */
#include "boletos/SlipFileCancellation.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFile>

namespace zc::boletos {

int CancelRemittanceFile(core::AppContext& ctx, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw core::UserMessageError(QStringLiteral("Não foi possível ler o arquivo:\r\n%1\r\n%2").arg(path, f.errorString()));
    // Splitting on LF alone leaves any CR on each line; the fields read lie well before the end of
    // the line, so the CR does no harm.
    QList<QByteArray> lines = f.readAll().split('\n');
    // A trailing line break would leave an empty last line, which would otherwise be taken as the
    // trailer.
    if (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    struct Key {
        qint64 nped;
        int compl_;
    };
    QList<Key> keys;
    // The first and last lines, header and trailer, are skipped; with fewer than three lines, no
    // key is read and the result is 0.
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QByteArray& l = lines[i];
        bool okPed = false, okCompl = false;
        // Positions 111 to 120: "0000123403" gives order 1234 and instalment 3.
        const qint64 nped = l.mid(110, 8).toLongLong(&okPed);
        const int compl_ = l.mid(118, 2).toInt(&okCompl);
        if (!okPed || !okCompl)
            throw core::UserMessageError(
                QStringLiteral("Linha %1 do arquivo: o número do boleto (posições 111 a 120) não é numérico. Nenhum boleto "
                               "foi cancelado.")
                    .arg(i + 1));
        keys << Key{nped, compl_};
    }
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    int cleared = 0;
    for (const Key& k : keys) {
        // The instalment is stored as text ("1" or "01"): compared as a number.
        db::Query q(db, QStringLiteral("SELECT nreg, compl FROM movfin WHERE nped = :n"));
        q.bind(QStringLiteral(":n"), k.nped).exec();
        QList<int> found;
        while (q.next()) {
            bool ok = false;
            if (q.str(QStringLiteral("compl")).trimmed().toInt(&ok) == k.compl_ && ok) found << q.toInt(QStringLiteral("nreg"));
        }
        // The select is closed before the update runs on the same connection.
        q.finish();
        // Zero matches, or several rows with the same order and instalment, are skipped and not
        // counted.
        if (found.size() != 1) continue;
        db.execute(QStringLiteral("UPDATE movfin SET ndocto = '', banco = '', nrobanco = '' WHERE nreg = :r"),
                   {{QStringLiteral(":r"), found.first()}});
        ++cleared;
    }
    tx.commit();
    return cleared;
}

}  // namespace zc::boletos
