#include "orders/CounterModes.h"

#include <gtest/gtest.h>

using namespace zc::orders;

TEST(CounterModes, GroupsDecideTheControls) {
    struct Case {
        const char* word;
        const char* kind;
        bool payment, search, dev, csg, ped, res, previous;
    };
    const Case cases[] = {
        {"Venda", "CL", true, true, false, false, false, true, false},
        {"Transf.Saída", "FI", false, true, false, false, true, false, false},
        {"Rem Depósito", "FI", false, true, false, false, false, false, false},
        {"Envio Congr", "CL", false, true, false, false, false, true, false},
        {"Dev.Exame", "CL", false, false, true, false, false, false, false},
        {"Dev.Consig", "FF", false, false, true, false, false, false, true},
        {"Venda Exame", "CL", true, false, false, true, false, false, false},
        {"Remessa EF", "CL", false, false, true, false, false, false, false},
        {"Compra", "FF", false, true, false, false, true, false, false},
        {"NFP Compra", "FF", false, true, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const CounterMode m = CounterModeOf(QString::fromUtf8(c.word), QString::fromLatin1(c.kind));
        EXPECT_EQ(m.paymentRow, c.payment);
        EXPECT_EQ(m.searchEnabled, c.search);
        EXPECT_EQ(m.btnDevVisible, c.dev);
        EXPECT_EQ(m.btnCsgVisible, c.csg);
        EXPECT_EQ(m.btnPedVisible, c.ped);
        EXPECT_EQ(m.btnResVisible, c.res);
        EXPECT_EQ(m.previousOrderRow, c.previous);
    }
    EXPECT_EQ(CounterModeOf(QStringLiteral("NFP Compra"), QStringLiteral("FF")).btnResCaption, QStringLiteral("Vales"));
    EXPECT_EQ(CounterModeOf(QStringLiteral("Remessa EF"), QStringLiteral("CL")).btnDevCaption, QStringLiteral("&Venda"));
    EXPECT_TRUE(CounterModeOf(QStringLiteral("Doação"), QStringLiteral("CL")).caption.isEmpty());
    EXPECT_EQ(CounterModeOf(QStringLiteral("Doação"), QStringLiteral("CL")).vOp, QStringLiteral("K"));
}
