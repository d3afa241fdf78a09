#pragma once
// The order-save database plus what slips need: a company with a valid CNPJ, two Bradesco accounts
// of the branch, and a sale of three slip instalments saved through the order save.

#include "SaveFixture.h"
#include "boletos/SlipAccount.h"
#include "core/widgets/QueryGrid.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace zc::test {

class SlipTest : public SaveTest {
protected:
    void SetUp() override;
    // Saves a sale to customer 000100 of 80.00 in three slips of 30, 25 and 25; returns its number.
    int saveSlipSale();
    boletos::SlipAccount account(const QString& codigo);
    // Slip columns of the receivables of an order, "compl|nrobanco|ndocto|banco|baixa" per row.
    QStringList slipColumns(int nped);
};

// The slip database with a user ANA (password "pw") who has the slip rights, for the screens opened
// from the main window's menu.
class SlipScreenTest : public SlipTest {
protected:
    void SetUp() override;
    std::unique_ptr<shell::TFrmPrincipal> mainWindow();
    // Runs the menu entry and drives the modal screen it opens.
    template <typename Form>
    void withScreen(shell::TFrmPrincipal& main, const char* entry, std::function<void(Form&)> drive) {
        QAction* action = main.menus()->action(QString::fromLatin1(entry));
        ASSERT_TRUE(action);
        ASSERT_TRUE(action->isEnabled());
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<Form*>(QApplication::activeModalWidget());
            if (!form) return;
            ran = true;
            drive(*form);
            form->close();
        });
        action->trigger();
        EXPECT_TRUE(ran);
    }
    // Drives the next modal window of the kind once it is on screen (a dialog a button opens).
    template <typename W>
    static void onModal(std::function<void(W&)> drive) {
        auto* t = new QTimer;
        t->setInterval(5);
        QObject::connect(t, &QTimer::timeout, [t, drive] {
            auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
            if (!w) return;
            t->stop();
            t->deleteLater();
            drive(*w);
        });
        t->start();
    }
    static void doubleClickRow(core::QueryGrid* grid, int row) {
        QTableView* v = grid->view();
        const QRect r = v->visualRect(v->model()->index(row, 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
    }
    static void chooseAccount(QComboBox* box, const QString& codigo) { box->setCurrentIndex(box->findData(codigo)); }
};

}  // namespace zc::test
