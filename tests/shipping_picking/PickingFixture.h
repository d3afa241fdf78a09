#pragma once
// A branch "01" with its stock, two customers, another branch that orders from it, a publisher and
// three products; helpers that write authorised quotes and branch orders, and a context (another
// connection, like a workstation) to work through.

#include "common/DbFixture.h"
#include "core/AppContext.h"

#include <QDateTime>
#include <QList>
#include <memory>
#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

namespace zc::test {

struct OrderLine {
    QString nbook;
    int qtde = 0, qtbaixa = 0, qtsep = 0;
    QString baixa = QStringLiteral("R");
};

class PickingTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    core::AppContext& ctx() { return *m_ctx; }

    // An authorised quote of the branch ("P") for the customer; returns the first line's nreg.
    int addQuote(int nped, const QString& cliforn, const QDateTime& dtautoriza, const QList<OrderLine>& lines,
                 const QString& env = QStringLiteral("P"), const QString& fpg = QStringLiteral("R$"));
    // An order branch "02" placed with branch "01" ("E").
    int addBranchOrder(int nped, const QDateTime& dtautoriza, const QList<OrderLine>& lines);
    void setStock(const QString& nbook, int disp, int dp = 0);
    int count(const QString& sql, const db::Params& p = {}) { return conn().scalar(sql, p).toInt(); }
    QVariant value(const QString& sql, const db::Params& p = {}) { return conn().scalar(sql, p); }
    QDateTime minutesAgo(int m) const { return QDateTime::currentDateTime().addSecs(-60 * m); }

    std::unique_ptr<core::AppContext> m_ctx;
};

}  // namespace zc::test
