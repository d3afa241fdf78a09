#pragma once
// The program as a user meets it (see CounterE2EFixture.h), in an edition that offers reservations,
// future delivery and supplier orders; menu entries open the sales screens, driven from timers.

#include "CounterE2EFixture.h"

#include "core/widgets/QueryGrid.h"

#include <QTableView>

namespace zc::test {

class SalesScreenTest : public CounterE2ETest {
protected:
    void logInSales() { logIn(QStringLiteral("Parvino")); }

    // Triggers a menu entry and drives the dialog of type T it opens; the dialog is closed afterwards.
    template <typename T>
    void openFromMenu(const char* action, std::function<void(T*)> fn) {
        QAction* a = main->menus()->action(QString::fromLatin1(action));
        ASSERT_TRUE(a) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        bool ran = false;
        whenModal<T>([&ran, fn](T* d) {
            ran = true;
            fn(d);
            if (d->isVisible()) d->reject();
        });
        a->trigger();
        EXPECT_TRUE(ran) << action;
    }

    // Double-clicks the grid row whose column holds the text.
    static void doubleClickRow(core::QueryGrid* g, int column, const QString& text) {
        QTableView* v = g->view();
        for (int r = 0; r < v->model()->rowCount(); ++r) {
            const QModelIndex i = v->model()->index(r, column);
            if (i.data().toString() == text) {
                v->scrollTo(i);
                const QPoint p = v->visualRect(i).center();
                QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, p);
                QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, p);
                return;
            }
        }
        ADD_FAILURE() << "no row with " << text.toStdString();
    }
    static QString cell(core::QueryGrid* g, int row, int column) {
        return g->view()->model()->index(row, column).data().toString();
    }
    int rows(core::QueryGrid* g) { return g->view()->model()->rowCount(); }
};

}  // namespace zc::test
