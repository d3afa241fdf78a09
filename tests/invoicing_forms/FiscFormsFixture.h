#pragma once
// Branch "01" of a company in Rio de Janeiro, a user with every right logged in on the main window,
// and a helper that runs a menu entry and drives the modal screen it opens.

#include "ShellFixture.h"
#include "core/widgets/Messages.h"
#include "shell/Login.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

class FiscFormsTest : public zc::test::ShellDbTest {
protected:
    void SetUp() override {
        ShellDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        addBranch("01", "Matriz");
        conn().execute("UPDATE empresa SET estado = 'RJ', crt = 3");
        addUser("ANA", "pw", zc::shell::rightColumns());
    }
    void TearDown() override {
        m_main.reset();
        ShellDbTest::TearDown();
    }
    zc::shell::TFrmPrincipal& janela() {
        if (m_main) return *m_main;
        m_main = std::make_unique<zc::shell::TFrmPrincipal>(context());
        zc::shell::Login login(m_main->context());
        EXPECT_EQ(login.verificar("ANA", "pw").outcome, zc::shell::Login::Outcome::Ok);
        m_main->AtivaMenu(login.concluir());
        return *m_main;
    }
    zc::core::AppContext& ctx() { return janela().context(); }

    // Runs the menu entry and drives the modal screen it opens; the screen is closed afterwards.
    template <class Form>
    void naJanela(const char* entrada, const std::function<void(Form&)>& dirigir) {
        QAction* action = janela().menus()->action(QString::fromLatin1(entrada));
        ASSERT_TRUE(action) << entrada;
        ASSERT_TRUE(action->isEnabled()) << entrada;
        bool rodou = false;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<Form*>(QApplication::activeModalWidget());
            if (!form) return;
            rodou = true;
            dirigir(*form);
            form->close();
        });
        action->trigger();
        EXPECT_TRUE(rodou) << entrada;
    }

    QString text(const QString& sql, const zc::db::Params& p = {}) { return conn().scalar(sql, p).toString().trimmed(); }
    double num(const QString& sql, const zc::db::Params& p = {}) { return conn().scalar(sql, p).toDouble(); }
    int count(const QString& sql, const zc::db::Params& p = {}) { return conn().scalar(sql, p).toInt(); }

    zc::core::MessageCapture messages;
    std::unique_ptr<zc::shell::TFrmPrincipal> m_main;
};
