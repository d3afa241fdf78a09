// The program's main block: application object, splash, connection, main window, message loop.
#include "core/AppContext.h"
#include "core/forms/WindowGeometry.h"
#include "shell/FirstRun.h"
#include "shell/Startup.h"
#include "shell/forms/FrmLogo.h"
#include "shell/forms/FrmPrimeiroAcesso.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/ZcApplication.h"
#include "platform/db/SqliteNative.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QTimer>

int main(int argc, char** argv) {
    zc::shell::ZcApplication app(argc, argv);
    const QString title = QStringLiteral("Zelcora");
    // No display name: Qt would append it to every window title, and ours already begin with it.
    QApplication::setApplicationName(title);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Qt's own texts (standard buttons, dialogs) in Portuguese.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    auto* splash = new zc::shell::TFrmLogo(title);
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    zc::shell::StartupResult start = zc::shell::Startup::ConectaBancoDados(zc::shell::Startup::defaultDataFolder(), title);
    if (!start.ctx) {
        splash->hide();
        zc::shell::ZcApplication::messageSink()(start.error);
        delete splash;
        return 1;
    }
    // Sizes and places of the windows, kept in the data folder from one run to the next.
    zc::core::WindowGeometry geometry(start.ctx->session().Dirdados + QStringLiteral("Janelas.ini"));
    app.installEventFilter(&geometry);

    const bool goOn = zc::shell::Startup::AposConexao(*start.ctx, start.createdDatabase,
                                                      [](const QString&, const QString& text) {
                                                          zc::shell::ZcApplication::messageSink()(text);
                                                      });
    if (!goOn) {
        delete splash;
        return 1;
    }

    // Lets the start-up test run the real program offscreen and end it. Only then are the login
    // answers taken from the environment; they pass the same checks as typed ones.
    const int quitAfter = qEnvironmentVariableIntValue("ZC_QUIT_AFTER_MS");
    const QString testUser = quitAfter > 0 ? qEnvironmentVariable("ZC_LOGIN_USER") : QString();
    const QString testPassword = quitAfter > 0 ? qEnvironmentVariable("ZC_LOGIN_PASSWORD") : QString();
    if (quitAfter > 0) QTimer::singleShot(quitAfter, &app, [] { QApplication::quit(); });

    // First start of a database: system and company rows, this machine, and the first administrator.
    zc::shell::FirstRun firstRun(*start.ctx);
    firstRun.prepareDatabase(start.createdDatabase);
    if (firstRun.needsAdministrator()) {
        splash->hide();
        if (!testUser.isEmpty()) {
            if (!firstRun.createAdministrator(testUser, testPassword, testPassword).ok) return 1;
        } else {
            zc::shell::TFrmPrimeiroAcesso first(*start.ctx);
            if (first.exec() != QDialog::Accepted) {
                delete splash;
                return 1;
            }
        }
    }

    const QString embeddedFile = start.ctx->db().isSQLite() ? start.ctx->db().params().sqlitePath : QString();
    int rc = 0;
    {
        zc::shell::TFrmPrincipal main(std::move(start.ctx));
        if (!testUser.isEmpty()) main.setAutoLogin(testUser, testPassword);
        main.setSplash(splash);
        // The main window opens where it was left, or maximised the first time.
        if (!geometry.restore(&main)) main.setWindowState(Qt::WindowMaximized);
        main.show();
        rc = app.exec();
    }
    // The database is closed with the main window: the next start need not read every page of it.
    if (!embeddedFile.isEmpty()) zc::db::sqlite::rememberCleanClose(embeddedFile);
    return rc;
}
