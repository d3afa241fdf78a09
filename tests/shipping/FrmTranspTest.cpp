// The carriers register as a user drives it: a carrier typed in and saved, the name filter, and the
// delete refused while an order, a customer or a fiscal document names the carrier.
#include "ShippingFixture.h"

#include "shipping/expedition/forms/FrmTransp.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace zc;

class FrmTranspTest : public test::ShippingTest {};

// Texts are stored in upper case, the mail in lower case, and both the creation and update dates
// are filled in.
TEST_P(FrmTranspTest, IncludesACarrierWithUpperCaseTextsAndLowerCaseMail) {
    shipping::TFrmTransp f(ctx());
    f.show();
    QTest::mouseClick(f.BtnIncluir, Qt::LeftButton);
    // The code is typed in lower case and stored as T9.
    QTest::keyClicks(f.DBCodigo, "t9");
    QTest::keyClicks(f.DBNome, "transportes d'agua");
    QTest::keyClicks(f.DBContato, "jose");
    QTest::keyClicks(f.DBEmail, "Frete@Agua.COM");
    QTest::keyClicks(f.DBObs, "so manha");
    QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
    db::Query q(conn(), "SELECT nome, contato, email, obs, dtcad, dtatual FROM transp WHERE codigo = 'T9'");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.str("nome"), "TRANSPORTES D'AGUA");
    EXPECT_EQ(q.str("contato"), "JOSE");
    EXPECT_EQ(q.str("email"), "frete@agua.com");
    EXPECT_EQ(q.str("obs"), "SO MANHA");
    EXPECT_TRUE(q.date("dtcad").isValid());
    EXPECT_FALSE(q.isNull("dtatual"));

    // The filter takes the text as typed, quote included, and an empty box shows every carrier again.
    f.EdtPesquisa->setText("D'AGUA");
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    ASSERT_EQ(f.Tabela()->rowCount(), 1);
    EXPECT_EQ(f.currentRecord().value("codigo").toString(), "T9");
    f.EdtPesquisa->clear();
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    // The four fixture carriers T1 to T4, plus T9.
    EXPECT_EQ(f.Tabela()->rowCount(), 5);
}

TEST_P(FrmTranspTest, DeleteRefusedWhileTheCarrierIsInUse) {
    // Carrier T3 is tied to a customer, and the new carrier T5 is tied only to a fiscal document.
    conn().execute("UPDATE cliforn SET transp = 'T3' WHERE codigo = '000102'");
    conn().execute("INSERT INTO transp (codigo, nome) VALUES ('T5', 'DA NOTA')");
    conn().execute("INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, transp) VALUES (99, 1, '1', 'NE', '001', 'T5')");
    struct Case {
        const char* code;
        bool deleted;
    } cases[] = {{"T1", false},   // orders
                 {"T3", false},   // a customer
                 {"T5", false},   // a fiscal document
                 {"T4", true}};   // only a supplier names it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        core::MessageCapture messages;
        // The queued yes answers the delete confirmation, so only the usage check can stop the
        // delete.
        messages.answers.push_back(true);
        shipping::TFrmTransp f(ctx());
        f.show();
        // Filtering by the carrier's own name makes it the current record; the code is compared
        // trimmed.
        f.EdtPesquisa->setText(conn().scalar("SELECT nome FROM transp WHERE codigo = :c", {{":c", c.code}}).toString());
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(f.currentRecord().value("codigo").toString().trimmed(), c.code);
        QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
        const bool exists = conn().exists("SELECT 1 FROM transp WHERE codigo = :c", {{":c", c.code}});
        EXPECT_EQ(exists, !c.deleted);
        if (!c.deleted) {
            ASSERT_FALSE(messages.shown.empty());
            // The first message shown carries the warning caption, and the last one is the
            // refusal.
            EXPECT_EQ(messages.shown.front().caption, "Atenção:");
            EXPECT_EQ(messages.lastText(), "Há movimentação com esta transportadora. Não é possível excluí-la");
        }
    }
}

TEST_P(FrmTranspTest, PickModeReturnsTheChosenCarrier) {
    std::optional<std::pair<QString, QString>> picked;
    // The handler is registered before the register opens modally inside PickCarrier; it filters
    // by name and then selects.
    onModal([](QWidget* w) {
        auto* f = static_cast<shipping::TFrmTransp*>(w);
        f->EdtPesquisa->setText("ESCOLA");
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        QTest::mouseClick(f->BtnSelecionar, Qt::LeftButton);
    });
    picked = shipping::PickCarrier(ctx(), nullptr);
    ASSERT_TRUE(picked);
    // The returned pair holds the code, compared trimmed, and the name.
    EXPECT_EQ(picked->first.trimmed(), "T2");
    EXPECT_EQ(picked->second, "ENTREGA ESCOLA");
}

ZC_DB_TEST_SUITE(FrmTranspTest);
