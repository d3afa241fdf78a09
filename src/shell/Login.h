#pragma once
// The login as a service: find the user, verify the password (with a growing wait after repeated
// failures), choose the branch, and set up the session. The dialog only collects what is typed.

#include "shell/MenuModel.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace zc::core { class AppContext; }

namespace zc::shell {

struct BranchRow {
    QString filial;
    QString nome;
};

// What the menu build and the main window need after a login.
struct LoginSession {
    QString usuario;
    QString filial;
    QString empresaNome;
    bool hasCfgRow = false;
    int tipoMenu = 0;
    int estiloMenu = 0;
    bool textoBtn = false;
    bool temTessaru = false;
    bool temSincRawe = false;
    MenuContext menu;
};

class Login {
public:
    using Clock = std::function<QDateTime()>;

    enum class Outcome { Ok, ChooseBranch, UnknownUser, WrongPassword, Throttled };
    struct Result {
        Outcome outcome = Outcome::UnknownUser;
        QString message;        // to show (caption "Atenção!") unless Ok / ChooseBranch
        int waitSeconds = 0;    // Throttled: how long until the next try
    };

    // The clock decides the waits; tests pass their own.
    explicit Login(core::AppContext& ctx, Clock clock = {});

    // Wait after this many failures in a row: none for the first two, then 5 s doubling up to 5 min.
    static int delaySeconds(int failures);

    // Checks the typed name (exact) and password (case-sensitive). On success the user is remembered
    // as authenticated; a later change of the name box cannot change who logs in. An old plain row is
    // rehashed here.
    Result verificar(const QString& nome, const QString& senha);

    bool authenticated() const { return !m_user.isEmpty(); }
    const QString& authenticatedUser() const { return m_user; }
    const QString& homeBranch() const { return m_homeBranch; }
    bool canChooseBranch() const { return m_multi; }

    // The company rows for the branch box, as "FILIAL;NOME".
    QList<BranchRow> filiais() const;

    // Finishes the login in the branch given (the home branch unless the user may choose): writes the
    // session (bSenha, vUsuario, vFilial, vInstituicao) and reads the machine's row. Throws when no
    // password was verified or the branch is not the user's to take.
    LoginSession concluir(const QString& filial = QString());

    // The menu context of a session already logged in (used again after a change of rights).
    static MenuContext menuContext(core::AppContext& ctx, const QString& usuario, bool temSincRawe);

private:
    core::AppContext& m_ctx;
    Clock m_clock;
    QString m_user;
    QString m_homeBranch;
    bool m_multi = false;
    // Failures of names that are not users: counted here, since there is no row to keep them on.
    int m_unknownFailures = 0;
    QDateTime m_unknownLast;
};

}  // namespace zc::shell
