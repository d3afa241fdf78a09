/*
 * Generates new product, customer, party and internal 979-barcode codes without collisions between
 * workstations. Each generator opens a transaction and purges old codreserva rows of its kind. It
 * then finds the highest all-digit code in use, both in the target table and in codreserva, and
 * steps to the next candidate. reserveFrom inserts that candidate into codreserva, whose key
 * refuses a code another workstation already holds. Generators commit only after reserveFrom
 * returns; their failure paths throw or return before that commit.
 */
#include "core/CodeGenerators.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/Interaction.h"
#include "core/TextRoutines.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <functional>
#include <stdexcept>

namespace zc::core {

namespace {

// The upper bound on candidates that reserveFrom tries before giving up.
constexpr int kMaxTries = 1000;

// An empty string is not numeric, so a blank code never counts as the highest.
bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The highest all-digit value of the column within [lo, hi] and of the given length, read downwards
// past codes with letters. Identifiers come from the callers' constants.
QString highestNumeric(db::Connection& db, const QString& table, const QString& column, const QString& where,
                       db::Params params, const QString& lo, const QString& hi, int length) {
    // params is a copy, so these binds never reach the caller's list.
    params.push_back({QStringLiteral(":lo"), lo});
    params.push_back({QStringLiteral(":hi"), hi});
    // length 0: codes of any length, compared as text.
    if (length > 0) params.push_back({QStringLiteral(":len"), length});
    const QString lengthTest = length > 0 ? QStringLiteral(" AND LENGTH(%1) = :len").arg(column) : QString();
    // Rows come in descending pages of 100 so that codes with letters can be skipped. A short page
    // means the rows ran out without an all-digit value, and the result is empty.
    for (int offset = 0;; offset += 100) {
        // where is placed before the column test, which is why callers end it with AND. The
        // chained arg calls fill %1 to %3, then %4 with the offset and %5 with the length test.
        db::Query q(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 %1 >= :lo AND %1 <= :hi%5 "
                                       "ORDER BY %1 DESC LIMIT 100 OFFSET %4")
                            .arg(column, table, where)
                            .arg(offset)
                            .arg(lengthTest));
        q.bind(params).exec();
        QStringList page;
        while (q.next()) page << q.value(0).toString();
        for (const QString& v : page)
            if (allDigits(v)) return v;
        if (page.size() < 100) return {};
    }
}

// Highest of the table and of the reservations of the same kind.
QString highestInUse(db::Connection& db, const QString& table, const QString& column, const QString& where,
                     const db::Params& params, const QString& kind, const QString& lo, const QString& hi, int length) {
    const QString used = highestNumeric(db, table, column, where, params, lo, hi, length);
    const QString reserved = highestNumeric(db, QStringLiteral("codreserva"), QStringLiteral("codigo"),
                                            QStringLiteral("tipo = :kind AND"), {{QStringLiteral(":kind"), kind}}, lo, hi, length);
    return qMax(used, reserved);   // same length, digits only: text order is number order
}

// Keeps the width with leading zeros: 000099 gives 000100. By contrast 99999 grows to 100000,
// which is why callers check for a trailing 99999 first.
QString plusOne(const QString& code) {
    return QString::number(code.toLongLong() + 1).rightJustified(code.size(), u'0');
}

void purgeOldReservations(AppContext& ctx, const QString& kind) {
    ctx.db().execute(QStringLiteral("DELETE FROM codreserva WHERE tipo = :t AND dtres < :limite"),
                     {{QStringLiteral(":t"), kind}, {QStringLiteral(":limite"), ctx.clock().pegaDataHora().addDays(-kCodeReservationDays)}});
}

// Reserves the first free code from the candidate on: a code in use or reserved by another workstation
// (the key of codreserva) moves on to the next one.
QString reserveFrom(AppContext& ctx, const QString& kind, QString candidate, const std::function<bool(const QString&)>& inUse,
                    const std::function<QString(const QString&)>& next) {
    db::Connection& db = ctx.db();
    // Stops when next returns an empty string, meaning the range is exhausted, or after kMaxTries
    // candidates. Codes in use are skipped without an insert but still count as tries.
    for (int i = 0; i < kMaxTries && !candidate.isEmpty(); ++i, candidate = next(candidate)) {
        if (inUse(candidate)) continue;
        try {
            db::Transaction tx(db);
            db.execute(QStringLiteral("INSERT INTO codreserva (tipo, codigo, dtres, usuario) VALUES (:t, :c, :d, :u)"),
                       {{QStringLiteral(":t"), kind}, {QStringLiteral(":c"), candidate},
                        {QStringLiteral(":d"), ctx.clock().pegaDataHora()}, {QStringLiteral(":u"), ctx.session().vUsuario.left(10)}});
            tx.commit();
            return candidate;
        } catch (const db::DbError& e) {
            // A unique-key clash (another workstation holds the code) or a busy database moves on
            // to the next candidate; any other error propagates.
            if (e.kind() != db::DbError::Kind::Unique && e.kind() != db::DbError::Kind::Busy) throw;
        }
    }
    throw std::runtime_error("Não foi possível gerar um código novo. Tente novamente.");
}

// The branch number, 1 to 99, becomes the code prefix: branch 7 gives six-character codes from
// 700001, branch 12 gives seven-character ones.
int branchNumber(AppContext& ctx) {
    bool ok = false;
    const int b = ctx.session().vFilial.trimmed().toInt(&ok);
    if (!ok || b < 1 || b > 99)
        throw std::invalid_argument(QStringLiteral("Filial inválida para gerar o código: %1").arg(ctx.session().vFilial).toStdString());
    return b;
}

bool partyExists(db::Connection& db, const QString& type, const QString& code) {
    return db.exists(QStringLiteral("SELECT 1 FROM cliforn WHERE codigo = :c AND tipo = :t"),
                     {{QStringLiteral(":c"), code}, {QStringLiteral(":t"), type}});
}

// The reservation kind for each party type, such as cliforn:C for type C.
QString partyKind(const QString& type) { return QStringLiteral("cliforn:") + type; }

// The next code of the branch's range ("" when the range is empty: b00001).
QString nextOfBranch(AppContext& ctx, const QString& type, const QString& prefix, QString* highest) {
    const int len = prefix.size() + 5;
    *highest = highestInUse(ctx.db(), QStringLiteral("cliforn"), QStringLiteral("codigo"), QStringLiteral("tipo = :tipo AND"),
                            {{QStringLiteral(":tipo"), type}}, partyKind(type), prefix + QStringLiteral("00000"),
                            prefix + QStringLiteral("99999"), len);
    return highest->isEmpty() ? prefix + QStringLiteral("00001") : plusOne(*highest);
}

}  // namespace

// Scans the ranges d00000 to d99999 for d from 0 to 9 and starts in the first range whose highest
// code does not end in 99999. A full range moves on to the next digit.
QString NewProductCode(AppContext& ctx) {
    db::Connection& db = ctx.db();
    const QString kind = QStringLiteral("livros");
    db::Transaction tx(db);
    purgeOldReservations(ctx, kind);
    QString candidate;
    for (int p = 0; p <= 9 && candidate.isEmpty(); ++p) {
        const QString d = QString::number(p);
        const QString top = highestInUse(db, QStringLiteral("livros"), QStringLiteral("nbook"), {}, {}, kind,
                                         d + QStringLiteral("00000"), d + QStringLiteral("99999"), 6);
        if (top.isEmpty()) candidate = d + QStringLiteral("00001");
        else if (!top.endsWith(QLatin1String("99999"))) candidate = plusOne(top);
    }
    if (candidate.isEmpty()) throw std::runtime_error("Não há mais códigos de produto livres.");
    // next returns empty at 99999, so reserveFrom never crosses into another leading digit.
    const QString code = reserveFrom(
        ctx, kind, candidate,
        [&](const QString& c) { return db.exists(QStringLiteral("SELECT 1 FROM livros WHERE nbook = :c"), {{QStringLiteral(":c"), c}}); },
        [](const QString& c) { return c.endsWith(QLatin1String("99999")) ? QString() : plusOne(c); });
    tx.commit();
    return code;
}

QString NewCustomerCode(AppContext& ctx) {
    db::Connection& db = ctx.db();
    const QString type = QStringLiteral("C");
    const QString prefix = QString::number(branchNumber(ctx));
    db::Transaction tx(db);
    purgeOldReservations(ctx, partyKind(type));
    QString highest;
    QString candidate = nextOfBranch(ctx, type, prefix, &highest);
    auto inUse = [&](const QString& c) { return partyExists(db, type, c); };
    // A branch range that ran into the next branch's codes: the reserve range 99xxxxx.
    const bool overflow = !candidate.startsWith(prefix) || candidate.size() != prefix.size() + 5 || inUse(candidate);
    // For example, branch 3 with highest code 399999 gives 400000, which no longer starts with 3,
    // so the code comes from 9900000 upward instead.
    if (overflow) {
        const QString top = highestInUse(db, QStringLiteral("cliforn"), QStringLiteral("codigo"), QStringLiteral("tipo = :tipo AND"),
                                         {{QStringLiteral(":tipo"), type}}, partyKind(type), QStringLiteral("9900000"),
                                         QStringLiteral("9999999"), 7);
        candidate = top.isEmpty() ? QStringLiteral("9900001") : plusOne(top);
    }
    const QString code = reserveFrom(ctx, partyKind(type), candidate, inUse, [](const QString& c) { return plusOne(c); });
    tx.commit();
    return code;
}

QString NewPartyCode(AppContext& ctx, const QString& type) {
    db::Connection& db = ctx.db();
    const QString prefix = QString::number(branchNumber(ctx));
    db::Transaction tx(db);
    purgeOldReservations(ctx, partyKind(type));
    QString highest;
    QString candidate = nextOfBranch(ctx, type, prefix, &highest);
    // When the branch range is full, the code continues after the highest code of the type between
    // 0 and 9 in text order, of any length.
    if (highest.endsWith(QLatin1String("99999"))) {
        // The branch's range is full: after the highest code of the type that sorts at or below "9".
        const QString top = highestNumeric(db, QStringLiteral("cliforn"), QStringLiteral("codigo"),
                                           QStringLiteral("tipo = :tipo AND codigo <= '9' AND"), {{QStringLiteral(":tipo"), type}},
                                           QStringLiteral("0"), QStringLiteral("9"), 0);
        candidate = top.isEmpty() ? prefix + QStringLiteral("00001") : plusOne(top);
    }
    const QString code = reserveFrom(
        ctx, partyKind(type), candidate, [&](const QString& c) { return partyExists(db, type, c); },
        [](const QString& c) { return plusOne(c); });
    tx.commit();
    return code;
}

QString NewIsbn979(AppContext& ctx, Interaction& ui) {
    if (!ui.ask(QStringLiteral("Atenção:"), QStringLiteral("Utilize este recurso para criar código de barras/isbn somente para\r"
                                                          "produtos que não possuam. Para USADOS, utilize o código do produto novo. Continuar?")))
        return {};
    db::Connection& db = ctx.db();
    // The installation code must come out as exactly four digits; otherwise the user is told and
    // nothing is reserved.
    const QString k = PadLeft(db.scalar(QStringLiteral("SELECT codigo FROM base")).toString().trimmed(), 4, u'0');
    if (k.size() != 4 || !allDigits(k)) {
        ui.inform(QStringLiteral("Atenção!"), QStringLiteral("O código da instalação (%1) não permite criar códigos de barras.").arg(k));
        return {};
    }
    const QString kind = QStringLiteral("isbn979");
    // The seven-character stem is followed by a five-digit sequence at index 7 and then the check
    // digit, 13 characters in all.
    const QString stem = QStringLiteral("979") + k;
    db::Transaction tx(db);
    purgeOldReservations(ctx, kind);
    const QString top = highestInUse(db, QStringLiteral("livros"), QStringLiteral("isbn1"), {}, {}, kind, stem + QStringLiteral("000000"),
                                     stem + QStringLiteral("999999"), 13);
    // The sequence is read back from index 7 of the highest code in use or reserved.
    const int seq = top.isEmpty() ? 1 : top.mid(7, 5).toInt() + 1;
    // CompleteEan13 replaces the trailing placeholder 0 with the real check digit. A sequence
    // above 99999 returns empty, which ends reserveFrom's loop.
    auto codeOf = [&](int s) { return s > 99999 ? QString() : CompleteEan13(stem + QString::number(s).rightJustified(5, u'0') + u'0'); };
    QString code;
    try {
        code = reserveFrom(
            ctx, kind, codeOf(seq),
            [&](const QString& c) { return db.exists(QStringLiteral("SELECT 1 FROM livros WHERE isbn1 = :c"), {{QStringLiteral(":c"), c}}); },
            [&](const QString& c) { return codeOf(c.mid(7, 5).toInt() + 1); });
    } catch (const std::runtime_error&) {
        // The runtime_error that reserveFrom throws when candidates run out becomes the message
        // below.
        code.clear();
    }
    if (code.isEmpty()) {
        ui.inform(QStringLiteral("Atenção!"), QStringLiteral("Não há mais códigos de barras internos livres para esta instalação."));
        return {};
    }
    tx.commit();
    return code;
}

QString ProductCodeOrigin(const QString& code) {
    // A third character coded below ':' (any digit among them) selects the first origin name;
    // shorter codes and all others get the second.
    if (code.size() >= 3 && code[2] < u':') return QStringLiteral("Orvandel");
    return QStringLiteral("Livraria");
}

}  // namespace zc::core
