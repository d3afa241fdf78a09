#pragma once
// A context on the test database as the shell sees it after start-up: branch "01", a fixed machine
// key, and the data folder (where the installation key lives) in the test's own folder.

#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "platform/crypto/PasswordHash.h"
#include "shell/Rights.h"

#include <QStringList>

namespace zc::test {

class ShellDbTest : public DbTest {
protected:
    std::unique_ptr<core::AppContext> context(const QString& edition = QStringLiteral("Zelcora")) {
        auto ctx = std::make_unique<core::AppContext>(openAnother());
        auto& s = ctx->session();
        s.vSfw = edition;
        s.Dirdados = tempPath() + QLatin1Char('/');
        s.vFilial = QStringLiteral("01");
        s.NrHDLocal = 4242;
        return ctx;
    }
    // A user row with a hashed password (few iterations: the cost is not what these tests check).
    void addUser(const QString& nome, const QString& senha, const QStringList& rights = {}, const QString& filial = "01") {
        conn().execute("INSERT INTO us (nome, senha, filial) VALUES (:n, :s, :f)",
                       {{":n", nome}, {":s", crypto::PasswordHash::hash(senha, 1000)}, {":f", filial}});
        for (const QString& r : rights) conn().execute("UPDATE us SET " + r + " = 1 WHERE nome = :n", {{":n", nome}});
    }
    void addBranch(const QString& filial, const QString& nome) {
        conn().execute("INSERT INTO empresa (filial, nome) VALUES (:f, :n)", {{":f", filial}, {":n", nome}});
    }
    void setObs(const QString& obs) {
        conn().execute("DELETE FROM base");
        conn().execute("INSERT INTO base (codigo, obs) VALUES ('77', :o)", {{":o", obs}});
    }
};

}  // namespace zc::test
