#pragma once
// Pieces shared by the sales reports: the period, the installation settings they follow, the sets of
// operations each report counts and a statement builder whose values are always bound.

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace zc::sales {

struct Period {
    QDate start, end;   // inclusive
};

// A statement built from constant fragments; every value goes in as a bound parameter.
class SqlText {
public:
    SqlText& operator<<(const QString& s) {
        sql += s;
        return *this;
    }
    // The placeholder of a new bound value.
    QString bind(const QVariant& v);
    // Whole days of the period on a date or date-time column: "(col >= :a AND col < :b)".
    QString inPeriod(const QString& column, const Period& p);

    QString sql;
    db::Params params;
};

// BASE.OBS starting with "6" (credit sales): the reports select documents by DT_DOCTO.
bool CreditSaleSetting(db::Connection& db);
// The fourth character of BASE.OBS "M" (head office): reports start on every branch.
bool HeadOfficeSetting(db::Connection& db);
// The document date the reports select by: "dt_docto" under the credit-sale setting, else "dtped".
QString SalesDateColumn(db::Connection& db);

// The operations a report counts, on the document alias given. `ops` are counted as they stand;
// `bxOps` are counted as the settling operation, of any document or (cancelOnly) only of
// cancellation documents (op "0").
QString OpCondition(const QString& alias, const QStringList& ops, const QStringList& bxOps, bool cancelOnly);
inline const QStringList kSaleOps{QStringLiteral("2"), QStringLiteral("I"), QStringLiteral("L"), QStringLiteral("N")};
inline const QStringList kSaleOpsNoCredit{QStringLiteral("2"), QStringLiteral("I"), QStringLiteral("L")};
inline const QStringList kSaleAndReturnOps{QStringLiteral("2"), QStringLiteral("I"), QStringLiteral("L"), QStringLiteral("N"),
                                           QStringLiteral("4")};

// The event of a criteria form: the event hub writes the event's code (8 places) and name into the
// criteria caption; a caption that does not start with "Crit" means event mode.
QString EventCodeOf(const QString& criteriaCaption);
// The caption the event hub gives a criteria form for an event.
QString EventCaption(const QString& code, const QString& name);

// num / den, and 0 when there is nothing to divide by.
double Ratio(double num, double den);

// The freight, IPI and other charges of the documents "FROM ctr c ..." selects (fromWhere starts at
// FROM). Null columns count as zero.
double OtherCharges(db::Connection& db, const SqlText& fromWhere);

// Name of a party of a kind ("C", "F", "X"); empty when there is none.
QString PartyName(db::Connection& db, const QString& codigo, const QString& tipo);

}  // namespace zc::sales
