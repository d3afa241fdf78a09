/*
 * Brings a database without users into use. prepareDatabase seeds the missing system, company and
 * machine rows. needsAdministrator tells whether the users table is still empty, and
 * createAdministrator builds the first account through the users register.
 */
#include "shell/FirstRun.h"

#include "core/AppContext.h"
#include "platform/db/Transaction.h"

#include "core/MachineRoutines.h"

namespace zc::shell {

bool FirstRun::needsAdministrator() const { return !m_ctx.db().exists(QStringLiteral("SELECT 1 FROM us")); }

UserResult FirstRun::createAdministrator(const QString& nome, const QString& senha, const QString& confirmacao) {
    // Once any user exists this refuses, so the call cannot add a second all-rights account.
    if (!needsAdministrator()) return UserResult::fail(QStringLiteral("Já existe um usuário cadastrado."));
    UserSaveInput in;
    in.isNew = true;
    in.nome = nome;
    in.filial = QString::fromLatin1(kFirstBranch);
    in.senha = senha;
    in.confirmacao = confirmacao;
    // Every column listed by rightColumns is granted. Checks and storage are left to Users::save,
    // whose result is returned unchanged.
    for (const QString& c : rightColumns()) in.rights.set(c, true);
    Users users(m_ctx);
    return users.save(in);
}

void FirstRun::prepareDatabase(bool createdDatabase) {
    auto& db = m_ctx.db();
    auto& s = m_ctx.session();
    const QString filial = QString::fromLatin1(kFirstBranch);
    db::Transaction tx(db);
    // An empty code and OBS leave every system switch off.
    if (!db.exists(QStringLiteral("SELECT 1 FROM base"))) db.execute(QStringLiteral("INSERT INTO base (codigo, obs) VALUES ('', '')"));
    if (!db.exists(QStringLiteral("SELECT 1 FROM empresa")))
        db.execute(QStringLiteral("INSERT INTO empresa (filial, nome, servemail) VALUES (:f, :n, 'S')"),
                   {{QStringLiteral(":f"), filial}, {QStringLiteral(":n"), QStringLiteral("Empresa")}});
    // The machine row is added only when this program created the database. hdserv 1 and
    // HDServidor mark this machine as the server.
    if (createdDatabase &&
        !db.exists(QStringLiteral("SELECT 1 FROM cfg WHERE nrohd = :hd"), {{QStringLiteral(":hd"), s.machineKey()}})) {
        db.execute(QStringLiteral("INSERT INTO cfg (nrohd, filial, hdserv, ncaixa, nomecomputador, tipo_menu) "
                                  "VALUES (:hd, :f, 1, '1', :pc, 0)"),
                   {{QStringLiteral(":hd"), s.machineKey()}, {QStringLiteral(":f"), filial},
                    {QStringLiteral(":pc"), core::GetComputerName()}});
        s.HDServidor = true;
    }
    tx.commit();
}

}  // namespace zc::shell
