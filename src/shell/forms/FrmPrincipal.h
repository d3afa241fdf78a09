#pragma once
#include "shell/Login.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace zc::core { class AppContext; }
namespace zc::invoicing { class TFrmNFE; }
namespace zc::integration { class TFrmSincAPI; }
namespace zc::web { class TFrmBdWeb; }

namespace zc::shell {

class TFrmLogo;
class TFrmSQL;
class MenuWidgets;
struct ParameterHooks;

// The main window. It owns the application context and the services that live for the whole run,
// runs the login when it first shows, and shows the menus the user's rights allow.
class TFrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmPrincipal(std::unique_ptr<core::AppContext> ctx, QWidget* parent = nullptr);
    ~TFrmPrincipal() override;

    core::AppContext& context() { return *m_ctx; }
    invoicing::TFrmNFE& frmNFE() { return *m_frmNFE; }
    integration::TFrmSincAPI& frmSincAPI() { return *m_frmSincAPI; }
    web::TFrmBdWeb& frmBdWeb() { return *m_frmBdWeb; }
    // The support console, created with the main window and shown again on each call.
    TFrmSQL& frmSQL();  // built when first asked for: the start does not need it
    ParameterHooks& parameterHooks() { return *m_hooks; }

    // The splash is freed when the main window first shows.
    void setSplash(TFrmLogo* splash) { m_splash = splash; }
    QLabel* statusPanel(int i) const { return m_panels.value(i); }

    // Screens register here by the entry's action id (the classic item of the same command shares
    // it). Entries without a handler stay visible and disabled.
    void setHandler(const QString& entryId, std::function<void()> fn) { m_handlers.insert(entryId, std::move(fn)); }
    // Login without the dialog (the start-up test hook): same checks as the dialog.
    void setAutoLogin(const QString& user, const QString& password) { m_autoLogin = {user, password}; }

    // Shows the login; true when a user logged in (then the menus are built).
    bool ChecaSenha();
    // Builds the menus of a finished login (also used by tests).
    void AtivaMenu(const LoginSession& session);
    // Rebuilds the menus from the current rights (after a user's rights or the menu layout changed).
    void refreshMenus();
    MenuWidgets* menus() const { return m_menus; }
    const std::optional<LoginSession>& loginSession() const { return m_login; }

    // Handlers of the shell's own entries.
    void BtnSenhaClick();
    void MnuUsuariosClick();
    void mntParametrosEmpresaClick();
    void mntParametrosMaquinaClick();
    void MnuSobreClick();
    // The support tools.
    void SQLClick();
    void MnuBackupClick();
    void MnuFeriadosClick();
    void MnuPerfilClick();
    void MnuSenhasClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void registerShellHandlers();
    void startAfterShow();
    std::function<void()> handlerFor(const MenuEntry& e) const;

    std::unique_ptr<core::AppContext> m_ctx;
    std::unique_ptr<invoicing::TFrmNFE> m_frmNFE;
    std::unique_ptr<integration::TFrmSincAPI> m_frmSincAPI;
    std::unique_ptr<web::TFrmBdWeb> m_frmBdWeb;
    TFrmSQL* m_frmSQL = nullptr;   // child of the main window
    std::unique_ptr<ParameterHooks> m_hooks;
    TFrmLogo* m_splash = nullptr;
    QList<QLabel*> m_panels;
    QHash<QString, std::function<void()>> m_handlers;
    std::optional<std::pair<QString, QString>> m_autoLogin;
    std::optional<LoginSession> m_login;
    MenuWidgets* m_menus = nullptr;
    bool m_started = false;
};

}  // namespace zc::shell
