#pragma once
// A database with the parties, products, payment methods and seller the save tests use, and a
// context (another connection, like a workstation) to save through.

#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "core/Interaction.h"
#include "orders/OrderEngine.h"
#include "orders/OrderSave.h"
#include "platform/db/Query.h"

#include <memory>
#include <ostream>

// Readable QString values in assertion messages.
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

namespace zc::test {

void SeedSaveData(db::Connection& db);
// Every row of the tables the save writes, as text, to compare a database before and after.
QString SnapshotSaveTables(db::Connection& db);
// One line of product nbook: qtde x prunit over list price prlista.
orders::AuxPed SaveLine(const QString& nbook, int qtde, double prlista, double prunit, const QString& opant = {},
                        int nregant = 0);
// A sale of the given lines to the customer, paid by the given lines.
void SetSession(core::Session& s, const QString& op, const QString& mode, const QString& es, const QString& tipoCF);

class SaveTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    core::AppContext& ctx() { return *m_ctx; }
    // Engine with the lines; TOTALNF is the sum of their values.
    std::unique_ptr<orders::OrderEngine> order(const QString& cliforn, const QList<orders::AuxPed>& lines,
                                                const QString& fpg = QStringLiteral("R$"));
    int count(const QString& sqlText, const db::Params& p = {});
    QVariant value(const QString& sqlText, const db::Params& p = {}) { return conn().scalar(sqlText, p); }
    core::ScriptedInteraction ui;
    std::unique_ptr<core::AppContext> m_ctx;
};

}  // namespace zc::test
