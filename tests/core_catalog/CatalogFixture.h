#pragma once
// A database test with an application context (user TESTE, branch 01) and short helpers for the rows
// the catalogue and document checks read.

#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "platform/db/Query.h"

#include <memory>

namespace zc::test {

class CatalogTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        core::Session s;
        s.vUsuario = QStringLiteral("TESTE");
        s.vFilial = QStringLiteral("01");
        ctx = std::make_unique<core::AppContext>(openAnother(), s);
    }
    void TearDown() override {
        ctx.reset();
        DbTest::TearDown();
    }

    db::Connection& db() { return ctx->db(); }

    // Inserts one row; columns and values in the same order.
    void insert(const QString& table, const QStringList& columns, const QVariantList& values) {
        QStringList holders;
        db::Params params;
        for (int i = 0; i < columns.size(); ++i) {
            holders << QStringLiteral(":v%1").arg(i);
            params.emplace_back(holders.last(), values.value(i));
        }
        db().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(table, columns.join(QStringLiteral(", ")), holders.join(QStringLiteral(", "))),
                     params);
    }
    QVariant value(const QString& sql, const db::Params& params = {}) { return db().scalar(sql, params); }

    std::unique_ptr<core::AppContext> ctx;
};

}  // namespace zc::test
