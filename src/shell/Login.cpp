/*
 * Checks a user name and password against table us, then opens the session for a branch. verificar
 * throttles repeated failures and records each try with a compare-and-set update. It upgrades
 * stored plain passwords to hashes and remembers the user, home branch and multi-branch right.
 * concluir needs that state: it fills the session from the company and machine rows and ends by
 * building the menu context. filiais lists the branches for the branch choice.
 */
#include "shell/Login.h"

#include "core/AppContext.h"
#include "core/DataModule.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/db/Query.h"

#include <QLoggingCategory>
#include <optional>

Q_LOGGING_CATEGORY(lcLogin, "zc.login")

namespace zc::shell {

namespace {

QString waitMessage(int seconds) {
    return QStringLiteral("Muitas tentativas sem sucesso. Aguarde %1 segundos e tente novamente.").arg(seconds);
}

// Rows written before passwords were hashed hold the password in upper case, as the old box typed it.
bool matchesPlain(const QString& typed, const QString& stored) {
    // Accepts the typed text as stored or upper-cased; an empty stored password never matches.
    return !stored.isEmpty() && (typed == stored || typed.toUpper() == stored);
}

}  // namespace

Login::Login(core::AppContext& ctx, Clock clock) : m_ctx(ctx), m_clock(std::move(clock)) {
    // Without a clock, the current local time is used.
    if (!m_clock) m_clock = [] { return QDateTime::currentDateTime(); };
}

// No wait for the first two failures, then 5 seconds doubling per failure up to 300. So 3 gives 5,
// 4 gives 10 and 8 gives 160, while 9 gives 320, capped to 300.
int Login::delaySeconds(int failures) {
    if (failures < 3) return 0;
    const int doublings = std::min(failures - 3, 6);
    return std::min(300, 5 << doublings);
}

Login::Result Login::verificar(const QString& nome, const QString& senha) {
    auto& db = m_ctx.db();
    const QDateTime now = m_clock();
    struct Row {
        QString nome, senha, filial;
        bool multi = false;
        int failures = 0;
        QDateTime last;
    };
    // Read and let go before any write: a read left open would make SQLite refuse the update that
    // follows when another workstation wrote in between ("database is locked").
    auto readRow = [&]() -> std::optional<Row> {
        db::Query q(db, QStringLiteral("SELECT nome, senha, filial, acesso_multifilial, falhas_login, dt_falha_login FROM us WHERE nome = :nome"));
        q.bind(QStringLiteral(":nome"), nome).exec();
        if (!q.next()) return std::nullopt;
        Row r{q.str(QStringLiteral("nome")), q.str(QStringLiteral("senha")), q.str(QStringLiteral("filial")),
              q.flag(QStringLiteral("acesso_multifilial")), q.toInt(QStringLiteral("falhas_login")),
              q.dateTime(QStringLiteral("dt_falha_login"))};
        return r;
    };
    std::optional<Row> row = readRow();
    if (!row) {
        // Unknown names are counted in this object only, not in the database. The first unknown
        // try is never throttled, and only a successful login resets the count.
        const int wait = delaySeconds(m_unknownFailures) - int(m_unknownLast.secsTo(now));
        if (m_unknownFailures > 0 && wait > 0) return {Outcome::Throttled, waitMessage(wait), wait};
        ++m_unknownFailures;
        m_unknownLast = now;
        return {Outcome::UnknownUser, QStringLiteral("Usuário não encontrado"), 0};
    }
    // The try is counted before the password is compared, in one statement that only succeeds on the
    // count just read: of several workstations guessing at once, one gets this try and the others
    // read again and wait. A good password clears the count afterwards.
    for (;;) {
        // Example: with 4 recorded failures, the last 3 seconds ago, the wait is 10 - 3 = 7
        // seconds. A row without a failure time is never held back.
        if (row->failures > 0 && row->last.isValid()) {
            const int wait = delaySeconds(row->failures) - int(row->last.secsTo(now));
            if (wait > 0) return {Outcome::Throttled, waitMessage(wait), wait};
        }
        // COALESCE lets a null count match 0. The update counts the try about to be made, even
        // when the password turns out right.
        const int taken = db.execute(
            QStringLiteral("UPDATE us SET falhas_login = :next, dt_falha_login = :d "
                           "WHERE nome = :nome AND COALESCE(falhas_login, 0) = :f"),
            {{QStringLiteral(":next"), row->failures + 1}, {QStringLiteral(":d"), now},
             {QStringLiteral(":nome"), nome}, {QStringLiteral(":f"), row->failures}});
        if (taken == 1) break;
        row = readRow();
        // The user vanished between reads.
        if (!row) return {Outcome::UnknownUser, QStringLiteral("Usuário não encontrado"), 0};
    }
    const bool hashed = crypto::PasswordHash::isHashed(row->senha);
    const bool good = hashed ? crypto::PasswordHash::verify(senha, row->senha) : matchesPlain(senha, row->senha);
    if (!good) {
        // The logged count includes the try just recorded.
        qCInfo(lcLogin) << "wrong password for" << nome << "failures" << row->failures + 1;
        return {Outcome::WrongPassword, QStringLiteral("Senha incorreta! Digite novamente."), 0};
    }
    // A plain password is replaced by its hash only after it matched, so later logins take the
    // hashed path.
    if (!hashed) {
        db.execute(QStringLiteral("UPDATE us SET senha = :s WHERE nome = :nome"),
                   {{QStringLiteral(":s"), crypto::PasswordHash::hash(senha)}, {QStringLiteral(":nome"), nome}});
        qCInfo(lcLogin) << "plain password of" << nome << "replaced by its hash";
    }
    db.execute(QStringLiteral("UPDATE us SET falhas_login = 0, dt_falha_login = NULL WHERE nome = :nome"),
               {{QStringLiteral(":nome"), nome}});
    m_user = row->nome.trimmed();
    m_homeBranch = row->filial.trimmed();
    // Choosing another branch needs both the user's flag and the multi-branch switch of the system
    // row.
    m_multi = row->multi && SystemSwitches::load(db).multiFilial();
    m_unknownFailures = 0;
    // With Ok, concluir given an empty branch uses the home branch; ChooseBranch asks for a choice
    // first.
    return {m_multi ? Outcome::ChooseBranch : Outcome::Ok, {}, 0};
}

QList<BranchRow> Login::filiais() const {
    db::Query q(m_ctx.db(), QStringLiteral("SELECT filial, nome FROM empresa ORDER BY filial"));
    q.exec();
    QList<BranchRow> out;
    while (q.next()) out.append({q.str(QStringLiteral("filial")).trimmed(), q.str(QStringLiteral("nome")).trimmed()});
    return out;
}

MenuContext Login::menuContext(core::AppContext& ctx, const QString& usuario, bool temSincRawe) {
    auto& db = ctx.db();
    const auto& s = ctx.session();
    MenuContext m;
    m.edition = Edition(s.vSfw);
    m.sw = SystemSwitches::load(db);
    m.usuario = usuario;
    m.filial = s.vFilial;
    m.temSincRawe = temSincRawe;
    m.serverDatabase = db.isPostgres();
    m.bookInfo = s.vBookInfo;
    m.esphera = s.vEsphera;
    // One query reads every right column for the user; with no such user, all rights keep their
    // defaults.
    db::Query u(db, QStringLiteral("SELECT ") + rightColumns().join(QStringLiteral(", ")) + QStringLiteral(" FROM us WHERE nome = :nome"));
    u.bind(QStringLiteral(":nome"), usuario).exec();
    if (u.next())
        for (const QString& c : rightColumns()) m.rights.set(c, u.flag(c));
    db::Query e(db, QStringLiteral("SELECT ftp_log, fatconf FROM empresa WHERE filial = :f"));
    e.bind(QStringLiteral(":f"), s.vFilial).exec();
    if (e.next()) {
        m.ftpLog = e.str(QStringLiteral("ftp_log")).trimmed();
        m.fatConf = e.flag(QStringLiteral("fatconf"));
    }
    // A failing EDI check is only logged. ediComprador keeps its default and the menu context is
    // still returned.
    try {
        m.ediComprador = db.exists(QStringLiteral("SELECT 1 FROM edi WHERE comprador = 1"));
    } catch (const std::exception& ex) {
        qCWarning(lcLogin) << "EDI check failed:" << ex.what();
    }
    return m;
}

LoginSession Login::concluir(const QString& filial) {
    // verificar must have succeeded first; m_user is set only after a good password.
    if (m_user.isEmpty()) throw std::logic_error("login not verified");
    auto& db = m_ctx.db();
    auto& s = m_ctx.session();
    // A blank choice means the home branch; any other branch needs the multi-branch right.
    QString chosen = filial.trimmed().isEmpty() ? m_homeBranch : filial.trimmed();
    if (chosen != m_homeBranch && !m_multi) throw std::runtime_error("Usuário sem acesso a outras filiais.");

    QString instituicao, empresaNome;
    db::Query e(db, QStringLiteral("SELECT filial, nome, instituicao FROM empresa WHERE filial = :f"));
    e.bind(QStringLiteral(":f"), chosen).exec();
    if (e.next()) {
        instituicao = e.str(QStringLiteral("instituicao")).trimmed();
        empresaNome = e.str(QStringLiteral("nome")).trimmed();
    } else if (chosen != m_homeBranch || chosen.isEmpty()) {
        // A branch the user picked must exist; an empty home branch falls back to the first company row.
        const auto rows = filiais();
        if (!rows.isEmpty() && chosen.isEmpty()) {
            chosen = rows.first().filial;
            empresaNome = rows.first().nome;
        } else if (chosen != m_homeBranch) {
            throw std::runtime_error("Filial não cadastrada.");
        }
    }

    // The session is written only after the branch checks, so a refused branch leaves it
    // untouched.
    s.vUsuario = m_user;
    s.bSenha = true;
    s.vFilial = chosen;
    s.vInstituicao = instituicao;

    LoginSession out;
    out.usuario = m_user;
    out.filial = chosen;
    out.empresaNome = empresaNome;
    db::Query c(db, QStringLiteral("SELECT tipo_menu, estilo_menu, textobtn, esphera, dtesphera, superpremium, dtspremium FROM cfg WHERE nrohd = :hd AND filial = :f"));
    c.bind(QStringLiteral(":hd"), s.machineKey()).bind(QStringLiteral(":f"), chosen).exec();
    // The add-on flags are cleared first, so values from an earlier login do not survive when this
    // machine has no cfg row for the branch.
    s.vEsphera = false;
    s.vDtEsphera = QDate();
    s.vBookInfo = false;
    s.vDtBookInfo = QDate();
    if (c.next()) {
        s.vEsphera = c.flag(QStringLiteral("esphera"));
        s.vDtEsphera = c.date(QStringLiteral("dtesphera"));
        s.vBookInfo = c.flag(QStringLiteral("superpremium"));
        s.vDtBookInfo = c.date(QStringLiteral("dtspremium"));
        out.hasCfgRow = true;
        out.tipoMenu = c.toInt(QStringLiteral("tipo_menu"));
        out.estiloMenu = c.toInt(QStringLiteral("estilo_menu"));
        out.textoBtn = c.flag(QStringLiteral("textobtn"));
    }
    core::TDM dm(m_ctx);
    dm.Portais_Nulo.clear();
    out.temTessaru = dm.ChecaTessaru();
    // SincRawe is checked only when Tessaru is absent.
    out.temSincRawe = out.temTessaru ? false : dm.ChecaSincRawe();
    // Runs last because menuContext reads the branch and add-on flags just stored in the session.
    out.menu = menuContext(m_ctx, m_user, out.temSincRawe);
    qCInfo(lcLogin) << "user" << m_user << "logged in, branch" << chosen;
    return out;
}

}  // namespace zc::shell
