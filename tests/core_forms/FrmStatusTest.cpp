/*
 * Checks that WidgetInteraction routes questions and notices through the message boxes, where
 * MessageCapture records them and supplies the answer false. It also checks that its progress
 * opens a TfrmStatus window whose label and bar follow setLabel and step. The window is looked up
 * as the active modal widget or among the top-level widgets, and two steps leave the bar at 2.
 */
#include "core/forms/FrmStatus.h"
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

using namespace zc::core;

TEST(WidgetInteraction, QuestionsMessagesAndProgress) {
    MessageCapture cap;
    cap.answers = {false};
    WidgetInteraction ui;
    EXPECT_FALSE(ui.ask("Atenção!", "Continuar?"));
    ui.inform("Atenção!", "Feito", Interaction::Icon::Information);
    ASSERT_EQ(cap.shown.size(), 2u);
    EXPECT_EQ(cap.lastText(), "Feito");
    auto p = ui.progress("Carregando Pedidos...", 3);
    p->setLabel("Carregando pedido/reserva 1/3");
    p->step();
    p->step();
    auto* win = qobject_cast<TfrmStatus*>(QApplication::activeModalWidget());
    if (!win) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<TfrmStatus*>(w)) win = s;
    }
    ASSERT_TRUE(win);
    EXPECT_EQ(win->lbl1->text(), "Carregando pedido/reserva 1/3");
    EXPECT_EQ(win->Barra1->value(), 2);
    EXPECT_FALSE(p->cancelled());
}
