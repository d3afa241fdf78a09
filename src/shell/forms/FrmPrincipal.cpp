/*
 * Main window of the shell. It owns the application context and the long-lived services, keeps a
 * table of menu handlers keyed by entry id, and builds menus only after a login. Construction
 * fills the status bar and registers the shell's own handlers plus those of each feature area; the
 * first show then defers the login to startAfterShow. ChecaSenha runs an automatic or interactive
 * login and passes the session to AtivaMenu, which stores it and replaces the menu widget.
 * refreshMenus reuses that stored session after rights or menu settings change. A failed login
 * ends the application with exit code 1.
 */
#include "shell/forms/FrmPrincipal.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "integration/FrmSincAPI.h"
#include "invoicing/FrmNFE.h"
#include "shell/Migrations.h"
#include "shell/ParameterHooks.h"
#include "shell/forms/CatalogSearchActions.h"
#include "shell/forms/CatalogRegisterActions.h"
#include "shell/forms/WebCatalogActions.h"
#include "shell/forms/UsedBookActions.h"
#include "shell/forms/CommercialActions.h"
#include "shell/forms/CatalogMergeActions.h"
#include "shell/forms/HeldGoodsActions.h"
#include "shell/forms/WebShopActions.h"
#include "shell/forms/LabelActions.h"
#include "shell/forms/ShippingActions.h"
#include "shell/forms/PickingActions.h"
#include "shell/forms/PurchasingActions.h"
#include "shell/forms/SchoolActions.h"
#include "shell/forms/EventActions.h"
#include "shell/forms/SupplierOrderActions.h"
#include "shell/forms/IntegrationFilesActions.h"
#include "integration/forms/FrmBookInfo.h"
#include "integration/forms/FrmEsphera.h"
#include "shell/forms/UpdateActions.h"
#include "shell/forms/CounterActions.h"
#include "shell/forms/PendingActions.h"
#include "shell/forms/PartiesActions.h"
#include "shell/forms/SellerActions.h"
#include "shell/forms/SalesReportActions.h"
#include "shell/forms/FinanceActions.h"
#include "shell/forms/FiscalDocActions.h"
#include "shell/forms/SlipActions.h"
#include "shell/forms/SalesActions.h"
#include "shell/forms/StockActions.h"
#include "shell/forms/FrmAltSen.h"
#include "shell/forms/FrmBackup.h"
#include "shell/forms/FrmDirUS.h"
#include "shell/forms/FrmEmpr.h"
#include "shell/forms/FrmFeriado.h"
#include "shell/forms/FrmLogo.h"
#include "shell/forms/FrmPerfil.h"
#include "shell/forms/FrmRotinasVesquin.h"
#include "shell/forms/FrmSQL.h"
#include "shell/forms/FrmSenha.h"
#include "shell/forms/FrmSobre.h"
#include "shell/forms/MenuIcons.h"
#include "shell/forms/MenuWidgets.h"
#include "web/FrmBdWeb.h"

#include <QApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QStatusBar>
#include <QTimer>

// Logging category for the startup and login messages written below.
Q_LOGGING_CATEGORY(lcMain, "zc.main")

namespace zc::shell {

TFrmPrincipal::TFrmPrincipal(std::unique_ptr<core::AppContext> ctx, QWidget* parent)
    : QMainWindow(parent), m_ctx(std::move(ctx)), m_hooks(std::make_unique<ParameterHooks>()) {
    setObjectName(QStringLiteral("FrmPrincipal"));
    setWindowTitle(m_ctx->session().vSfw);
    resize(1024, 700);
    // The services that live for the whole run, in their order of creation.
    m_frmNFE = std::make_unique<invoicing::TFrmNFE>(*m_ctx);
    m_frmSincAPI = std::make_unique<integration::TFrmSincAPI>(*m_ctx);
    m_frmBdWeb = std::make_unique<web::TFrmBdWeb>(*m_ctx);
    // Four status panels: version, user (filled in AtivaMenu), a fixed caption and the database.
    // Only the last one stretches.
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(this);
        statusBar()->addWidget(l, i == 3 ? 1 : 0);
        m_panels << l;
    }
    m_panels[0]->setText(QStringLiteral("Versão %1").arg(QString::fromLatin1(kProgramVersion)));
    m_panels[2]->setText(QStringLiteral("Sistema de Gerenciamento de Empresas"));
    // A SQLite database is shown as a local database instead of by name.
    m_panels[3]->setText(m_ctx->db().isSQLite() ? QStringLiteral("Banco local") : m_ctx->session().vBaseDados);
    useIconTheme();
    // The work area behind the forms shows the edition's name, quietly, in the middle.
    auto* fundo = new QLabel(m_ctx->session().vSfw, this);
    fundo->setObjectName(QStringLiteral("Fundo"));
    fundo->setAlignment(Qt::AlignCenter);
    QFont big = fundo->font();
    big.setPointSizeF(big.pointSizeF() * 4);
    big.setBold(true);
    fundo->setFont(big);
    // The label is disabled so it is drawn greyed out.
    fundo->setEnabled(false);
    setCentralWidget(fundo);
    registerShellHandlers();
}

TFrmPrincipal::~TFrmPrincipal() = default;

void TFrmPrincipal::registerShellHandlers() {
    setHandler(QStringLiteral("aTrocaUsuario"), [this] { BtnSenhaClick(); });
    setHandler(QStringLiteral("aSair"), [this] { close(); });
    setHandler(QStringLiteral("aSobre"), [this] { MnuSobreClick(); });
    setHandler(QStringLiteral("aUtil_Usuarios"), [this] { MnuUsuariosClick(); });
    setHandler(QStringLiteral("aParamEmpresa"), [this] { mntParametrosEmpresaClick(); });
    setHandler(QStringLiteral("aParamMaquina"), [this] { mntParametrosMaquinaClick(); });
    // Support tools: the console answers the support entry and both "SQL" entries.
    for (const char* id : {"aUtil_Suporte", "aUtil_SQLDasker", "MnuSQL"})
        setHandler(QString::fromLatin1(id), [this] { SQLClick(); });
    setHandler(QStringLiteral("aUtil_Backup"), [this] { MnuBackupClick(); });
    setHandler(QStringLiteral("aCad_Feriados"), [this] { MnuFeriadosClick(); });
    setHandler(QStringLiteral("aPerfil"), [this] { MnuPerfilClick(); });
    setHandler(QStringLiteral("aSenha"), [this] { MnuSenhasClick(); });
    setHandler(QStringLiteral("aUtil_RotinasVesquin"), [this] {
        TFrmRotinasVesquin form(*m_ctx, this);
        form.exec();
    });
    // Each Register call adds the handlers of one feature area through setHandler on this window.
    RegisterCounterActions(*this);
    RegisterPendingActions(*this);
    RegisterPartiesActions(*this);
    RegisterSellerActions(*this);
    RegisterCatalogSearchActions(*this);
    RegisterCatalogRegisterActions(*this);
    RegisterWebCatalogActions(*this);
    RegisterUsedBookActions(*this);
    RegisterCatalogMergeActions(*this);
    RegisterFinanceActions(*this);
    RegisterSlipActions(*this);
    RegisterStockActions(*this);
    RegisterSalesActions(*this);
    RegisterFiscalDocActions(*this);
    RegisterSalesReportActions(*this);
    RegisterLabelActions(*this);
    RegisterShippingActions(*this);
    RegisterHeldGoodsActions(*this);
    RegisterPickingActions(*this);
    RegisterSchoolActions(*this);
    RegisterCommercialActions(*this);
    RegisterPurchasingActions(*this);
    RegisterEventActions(*this);
    RegisterSupplierOrderActions(*this);
    RegisterIntegrationFilesActions(*this);
    RegisterWebShopActions(*this);
    RegisterUpdateActions(*this);
}

std::function<void()> TFrmPrincipal::handlerFor(const MenuEntry& e) const {
    // The entry's id is tried first, then its classic id. An empty function is returned when
    // neither has a handler.
    if (!e.id.isEmpty() && m_handlers.contains(e.id)) return m_handlers.value(e.id);
    if (!e.classicId.isEmpty() && m_handlers.contains(e.classicId)) return m_handlers.value(e.classicId);
    return {};
}

void TFrmPrincipal::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // The splash is freed through deleteLater once the main window is shown, and the pointer is
    // cleared so later shows skip this.
    if (m_splash) {
        m_splash->deleteLater();
        m_splash = nullptr;
    }
    // m_started limits the login to the first show. The zero timer runs it after this show event
    // has returned.
    if (!m_started) {
        m_started = true;
        // The login runs once the window is on screen.
        QTimer::singleShot(0, this, [this] { startAfterShow(); });
    }
}

void TFrmPrincipal::startAfterShow() {
    // Without a logged-in user, the window closes and the event loop exits with code 1.
    if (!ChecaSenha()) {
        qCInfo(lcMain) << "no user logged in; ending";
        close();
        QCoreApplication::exit(1);
        return;
    }
    auto& s = m_ctx->session();
    // These session values are reset on each start, before the checks below run.
    s.TrocaNF = 0;
    s.vES = QStringLiteral("S");
    s.RotImpNFe = false;
    ChecaNFCeOffLine(*this);
    integration::ArqBookInfo(*m_ctx, this);
    integration::ArqEsphera(*m_ctx, this);
    qCInfo(lcMain) << "main window ready for" << s.vUsuario << "with" << (m_menus ? m_menus->actions().size() : 0) << "menu entries";
}

bool TFrmPrincipal::ChecaSenha() {
    auto& s = m_ctx->session();
    // bSenha is cleared before either path, and a failed login leaves it false.
    s.bSenha = false;
    std::optional<LoginSession> session;
    if (m_autoLogin) {
        Login login(*m_ctx);
        const auto r = login.verificar(m_autoLogin->first, m_autoLogin->second);
        // ChooseBranch is accepted like Ok, and concluir completes the session without a dialog.
        // Any other outcome is only logged and leaves the session empty.
        if (r.outcome == Login::Outcome::Ok || r.outcome == Login::Outcome::ChooseBranch) session = login.concluir();
        else qCWarning(lcMain) << "automatic login refused:" << r.message;
    } else {
        TFrmSenha dlg(*m_ctx, {}, this);
        if (dlg.exec() == QDialog::Accepted) session = dlg.session();
    }
    if (!session) {
        s.bSenha = false;
        return false;
    }
    AtivaMenu(*session);
    return true;
}

void TFrmPrincipal::AtivaMenu(const LoginSession& session) {
    // The session is kept so refreshMenus can rebuild the menus from it later.
    m_login = session;
    auto& s = m_ctx->session();
    s.vTipoMenu = session.tipoMenu;
    m_panels[1]->setText(s.vUsuario);
    const MenuLayout layout = buildMenu(session.menu, menuKindFor(session.tipoMenu));
    if (layout.kind == MenuKind::Ribbon) setWindowTitle(s.vSfw);
    else setWindowTitle(s.vSfw + QStringLiteral(" - ") + session.empresaNome);
    // Each entry's handler is looked up through handlerFor, so an entry with no registered id gets
    // an empty function.
    auto* menus = new MenuWidgets(layout, [this](const MenuEntry& e) { return handlerFor(e); }, session.textoBtn, this);
    setMenuWidget(menus);  // replaces (and deletes) the previous menus
    m_menus = menus;
    // In the ribbon layout the company name is left out of the title, so it is given as the
    // ribbon's tooltip instead.
    if (layout.kind == MenuKind::Ribbon && !session.empresaNome.isEmpty()) menus->ribbon()->setToolTip(session.empresaNome);
}

void TFrmPrincipal::refreshMenus() {
    // Does nothing before the first successful login.
    if (!m_login) return;
    auto& s = m_ctx->session();
    LoginSession again = *m_login;
    // Only the menu context and the menu type are refreshed; every other field of the stored login
    // is reused unchanged.
    again.menu = Login::menuContext(*m_ctx, s.vUsuario, again.temSincRawe);
    again.tipoMenu = s.vTipoMenu;
    AtivaMenu(again);
}

void TFrmPrincipal::BtnSenhaClick() {
    // A change of user runs the login again in place and rebuilds the menus for the new user.
    if (!ChecaSenha()) {
        close();
        QCoreApplication::exit(1);
    }
}

void TFrmPrincipal::MnuUsuariosClick() {
    // The fair edition's event computers get the reduced register.
    std::unique_ptr<TFrmDirUS> form = Edition(m_ctx->session().vSfw).fair() ? std::make_unique<TFrmDirFair>(*m_ctx, this)
                                                                            : std::make_unique<TFrmDirUS>(*m_ctx, this);
    form->exec();
    // Rights take effect at once for the logged-in user.
    if (form->users().vUSAlterado == m_ctx->session().vUsuario) refreshMenus();
}

void TFrmPrincipal::mntParametrosEmpresaClick() {
    TFrmEmpr form(*m_ctx, TFrmEmpr::Mode::Empresa, *m_hooks, this);
    form.exec();
}

void TFrmPrincipal::mntParametrosMaquinaClick() {
    TFrmEmpr form(*m_ctx, TFrmEmpr::Mode::Maquina, *m_hooks, this);
    // The menu type and style are captured before the form runs, so a change can be detected once
    // it is accepted.
    const int tipoAntes = m_ctx->session().vTipoMenu;
    const int estiloAntes = m_login ? m_login->estiloMenu : 0;
    if (form.exec() != QDialog::Accepted) return;
    if (form.tipoMenu() != tipoAntes || form.estiloMenu() != estiloAntes) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"),
                          QStringLiteral("O Layout/Estilo do menu foi alterado e o sistema será reiniciado."));
        // The new values are copied into the session and the stored login before refreshMenus,
        // which rebuilds the menus from them in place.
        m_ctx->session().vTipoMenu = form.tipoMenu();
        if (m_login) {
            m_login->estiloMenu = form.estiloMenu();
            m_login->textoBtn = form.textoBtn();
        }
        refreshMenus();
    }
}

void TFrmPrincipal::MnuSobreClick() {
    TFrmSobre form(AboutInfo::forEdition(m_ctx->session().vSfw, QString::fromLatin1(kProgramVersion)), this);
    form.exec();
}

TFrmSQL& TFrmPrincipal::frmSQL() {
    // The console is created on first use, parented to the window, and reused by every later
    // SQLClick.
    if (!m_frmSQL) m_frmSQL = new TFrmSQL(*m_ctx, this);
    return *m_frmSQL;
}

void TFrmPrincipal::SQLClick() {
    // The console opens only when podeAbrir allows it.
    if (frmSQL().podeAbrir()) frmSQL().exec();
}

void TFrmPrincipal::MnuBackupClick() {
    TFrmbackup form(*m_ctx, this);
    form.exec();
}

void TFrmPrincipal::MnuFeriadosClick() {
    TFrmFeriado form(*m_ctx, this);
    form.exec();
}

void TFrmPrincipal::MnuPerfilClick() {
    TFrmPerfil form(*m_ctx, this);
    form.exec();
}

void TFrmPrincipal::MnuSenhasClick() {
    TFrmAltSen form(*m_ctx, this);
    form.exec();
}

}  // namespace zc::shell
