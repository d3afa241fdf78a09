/*
 * Answers two kinds of question about carrier codes: whether any order, customer or fiscal
 * document still refers to a code, and what name or CNPJ a code has. The in-use check runs one
 * COUNT query per table and stops at the first positive count. The two lookups share one helper
 * that selects a single column of the carrier row.
 */
#include "shipping/expedition/Carriers.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace zc::shipping {

bool CarrierInUse(db::Connection& db, const QString& code) {
    const db::Params p{{QStringLiteral(":c"), code}};
    // Orders, then customers (a supplier may name it and still let it go), then fiscal documents.
    for (const char* sql : {"SELECT COUNT(transp) FROM ctr WHERE transp = :c",
                            "SELECT COUNT(transp) FROM cliforn WHERE tipo = 'C' AND transp = :c",
                            "SELECT COUNT(transp) FROM nfiscal WHERE transp = :c"}) {
        // The loop returns as soon as one table has a match, so each later query runs only while
        // every earlier count is zero.
        if (db.scalar(QString::fromLatin1(sql), p).toInt() > 0) return true;
    }
    return false;
}

namespace {
QString carrierColumn(db::Connection& db, const char* column, const QString& code) {
    // A blank or whitespace-only code returns an empty string without touching the database.
    if (code.trimmed().isEmpty()) return {};
    return db.scalar(QStringLiteral("SELECT %1 FROM transp WHERE codigo = :c").arg(QLatin1String(column)),
                     {{QStringLiteral(":c"), code}})
        .toString();
}
}  // namespace

QString CarrierName(db::Connection& db, const QString& code) { return carrierColumn(db, "nome", code); }
QString CarrierCnpj(db::Connection& db, const QString& code) { return carrierColumn(db, "cgc", code); }

}  // namespace zc::shipping
