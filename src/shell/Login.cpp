#include "shell/Login.h"

#include "core/AppContext.h"
#include "core/DataModule.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/db/Query.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLogin, "zc.login")

namespace zc::shell {

namespace {

QString waitMessage(int seconds) {
    return QStringLiteral("Muitas tentativas sem sucesso. Aguarde %1 segundos e tente novamente.").arg(seconds);
}

// Rows written before passwords were hashed hold the password in upper case, as the old box typed it.
bool matchesPlain(const QString& typed, const QString& stored) {
    return !stored.isEmpty() && (typed == stored || typed.toUpper() == stored);
}

}  // namespace

Login::Login(core::AppContext& ctx, Clock clock) : m_ctx(ctx), m_clock(std::move(clock)) {
    if (!m_clock) m_clock = [] { return QDateTime::currentDateTime(); };
}

int Login::delaySeconds(int failures) {
    if (failures < 3) return 0;
    const int doublings = std::min(failures - 3, 6);
    return std::min(300, 5 << doublings);
}

Login::Result Login::verificar(const QString& nome, const QString& senha) {
    auto& db = m_ctx.db();
    const QDateTime now = m_clock();
    db::Query q(db, QStringLiteral("SELECT nome, senha, filial, acesso_multifilial, falhas_login, dt_falha_login FROM us WHERE nome = :nome"));
    q.bind(QStringLiteral(":nome"), nome).exec();
    if (!q.next()) {
        const int wait = delaySeconds(m_unknownFailures) - int(m_unknownLast.secsTo(now));
        if (m_unknownFailures > 0 && wait > 0) return {Outcome::Throttled, waitMessage(wait), wait};
        ++m_unknownFailures;
        m_unknownLast = now;
        return {Outcome::UnknownUser, QStringLiteral("Usuário não encontrado"), 0};
    }
    const int failures = q.toInt(QStringLiteral("falhas_login"));
    const QDateTime last = q.dateTime(QStringLiteral("dt_falha_login"));
    if (failures > 0 && last.isValid()) {
        const int wait = delaySeconds(failures) - int(last.secsTo(now));
        if (wait > 0) return {Outcome::Throttled, waitMessage(wait), wait};
    }
    const QString stored = q.str(QStringLiteral("senha"));
    const bool hashed = crypto::PasswordHash::isHashed(stored);
    const bool good = hashed ? crypto::PasswordHash::verify(senha, stored) : matchesPlain(senha, stored);
    if (!good) {
        db.execute(QStringLiteral("UPDATE us SET falhas_login = :f, dt_falha_login = :d WHERE nome = :nome"),
                   {{QStringLiteral(":f"), failures + 1}, {QStringLiteral(":d"), now}, {QStringLiteral(":nome"), nome}});
        qCInfo(lcLogin) << "wrong password for" << nome << "failures" << failures + 1;
        return {Outcome::WrongPassword, QStringLiteral("Senha incorreta! Digite novamente."), 0};
    }
    if (!hashed) {
        db.execute(QStringLiteral("UPDATE us SET senha = :s WHERE nome = :nome"),
                   {{QStringLiteral(":s"), crypto::PasswordHash::hash(senha)}, {QStringLiteral(":nome"), nome}});
        qCInfo(lcLogin) << "plain password of" << nome << "replaced by its hash";
    }
    if (failures != 0)
        db.execute(QStringLiteral("UPDATE us SET falhas_login = 0, dt_falha_login = NULL WHERE nome = :nome"),
                   {{QStringLiteral(":nome"), nome}});
    m_user = q.str(QStringLiteral("nome")).trimmed();
    m_homeBranch = q.str(QStringLiteral("filial")).trimmed();
    m_multi = q.flag(QStringLiteral("acesso_multifilial")) && SystemSwitches::load(db).multiFilial();
    m_unknownFailures = 0;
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
    try {
        m.ediComprador = db.exists(QStringLiteral("SELECT 1 FROM edi WHERE comprador = 1"));
    } catch (const std::exception& ex) {
        qCWarning(lcLogin) << "EDI check failed:" << ex.what();
    }
    return m;
}

LoginSession Login::concluir(const QString& filial) {
    if (m_user.isEmpty()) throw std::logic_error("login not verified");
    auto& db = m_ctx.db();
    auto& s = m_ctx.session();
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

    s.vUsuario = m_user;
    s.bSenha = true;
    s.vFilial = chosen;
    s.vInstituicao = instituicao;

    LoginSession out;
    out.usuario = m_user;
    out.filial = chosen;
    out.empresaNome = empresaNome;
    db::Query c(db, QStringLiteral("SELECT tipo_menu, estilo_menu, textobtn FROM cfg WHERE nrohd = :hd AND filial = :f"));
    c.bind(QStringLiteral(":hd"), s.machineKey()).bind(QStringLiteral(":f"), chosen).exec();
    if (c.next()) {
        out.hasCfgRow = true;
        out.tipoMenu = c.toInt(QStringLiteral("tipo_menu"));
        out.estiloMenu = c.toInt(QStringLiteral("estilo_menu"));
        out.textoBtn = c.flag(QStringLiteral("textobtn"));
    }
    core::TDM dm(m_ctx);
    dm.Portais_Nulo.clear();
    out.temTessaru = dm.ChecaTessaru();
    out.temSincRawe = out.temTessaru ? false : dm.ChecaSincRawe();
    out.menu = menuContext(m_ctx, m_user, out.temSincRawe);
    qCInfo(lcLogin) << "user" << m_user << "logged in, branch" << chosen;
    return out;
}

}  // namespace zc::shell
