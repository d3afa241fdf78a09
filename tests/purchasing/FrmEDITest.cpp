// "Pedidos EDI" and "Cadastro EDI" from their menu entries: the EDI orders listed by date and status,
// cancelled while the supplier has not finished them, copied into a new order; platform accounts with
// their secrets sealed.
#include "PurchasingFixture.h"

#include "core/widgets/DateEdit.h"
#include "purchasing/forms/FrmEDI.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTableWidget>

using namespace zc;
using zc::purchasing::TFrmCadEDI;
using zc::purchasing::TFrmEDI;
using zc::test::typeInto;
using zc::test::whenModal;

namespace {

// ED0001 is tied to platform BOOKINFO with an account for branch 001; four EDI orders of different
// stsite are built, 803 for a supplier with no platform.
class FrmEDITest : public zc::test::PurchasingTest {
protected:
    void SetUp() override {
        PurchasingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("UPDATE cliforn SET edi = 'BOOKINFO' WHERE codigo = 'ED0001'");
        conn().execute("INSERT INTO edi (filial, cod_edi, login, comprador, vendedor) VALUES ('001', 'BOOKINFO', 'compras', 1, 0)");
        const QDate old = QDate::currentDate().addDays(-60);
        ediOrder(800, "ED0001", old, 2);
        // 801 is the order the form later refuses to cancel as finished, and it is listed only
        // once the period is widened.
        ediOrder(801, "ED0001", old, 6);
        ediOrder(802, "ED0001", QDate::currentDate().addDays(-1), 4);
        ediOrder(803, "ED0002", QDate::currentDate(), 1);   // supplier without a platform
        // qtped 5 for 000010; cancelling 802 removes its 3 and leaves 2.
        conn().execute("UPDATE estoque SET qtped = 5 WHERE nbook = '000010'");
    }
    // Every EDI order gets the same two lines, 3 of 000010 and 2 of 000020.
    void ediOrder(int nped, const char* cliforn, const QDate& d, int status) {
        order(nped, cliforn, QStringLiteral("E"), d);
        conn().execute("UPDATE ctrped SET stsite = :s, vendedor = 'BOOKINFO', obs1 = 'Compra' WHERE nped = :n", {{":s", status}, {":n", nped}});
        pedfor(nped, "000010", 3, 0, "001", 50);
        pedfor(nped, "000020", 2, 0, "001", 30);
    }
    // Reads the nped column row by row, so comparisons check the grid's order too.
    static QList<int> listed(TFrmEDI* d) {
        QList<int> out;
        for (int r = 0; r < d->Grid->rows().rowCount(); ++r) out << d->Grid->rows().value(r, "nped").toInt();
        return out;
    }
    // Makes the row with that order current; fails the test without stopping it when the order is
    // not listed.
    static void select(TFrmEDI* d, int nped) {
        for (int r = 0; r < d->Grid->rows().rowCount(); ++r)
            if (d->Grid->rows().value(r, "nped").toInt() == nped) return d->Grid->setCurrentRow(r);
        ADD_FAILURE() << "not listed: " << nped;
    }
};

TEST_P(FrmEDITest, ListCancelAndCopy) {
    logInSales();
    openFromMenu<TFrmEDI>("aPedFF_EDI", [this](TFrmEDI* d) {
        // Unanswered orders stay listed whatever their date.
        EXPECT_EQ(listed(d), QList<int>({800, 802}));
        EXPECT_FALSE(d->BtnSincronizar->isEnabled());
        // Moving the start 70 days back brings 801 in, and the filter button turns into "Limpar".
        d->DtInicio->setDate(QDate::currentDate().addDays(-70));
        QTest::mouseClick(d->BtnFiltrar, Qt::LeftButton);
        EXPECT_EQ(listed(d), QList<int>({800, 801, 802}));
        EXPECT_EQ(d->BtnFiltrar->text(), QStringLiteral("&Limpar"));

        select(d, 801);
        QTest::mouseClick(d->BtnCancelar, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Pedidos finalizados não podem ser excluídos ou cancelados ."));
        select(d, 802);
        // Declining the question leaves 802 unchanged.
        messages.answers = {false};
        QTest::mouseClick(d->BtnCancelar, Qt::LeftButton);
        EXPECT_EQ(text("SELECT env FROM ctrped WHERE nped = 802"), QStringLiteral("E"));
        messages.answers = {true};
        QTest::mouseClick(d->BtnCancelar, Qt::LeftButton);
        EXPECT_EQ(text("SELECT env FROM ctrped WHERE nped = 802"), QStringLiteral("C"));

        // A copy: the same lines, no supplier, nothing stored unless saved.
        select(d, 800);
        bool opened = false;
        whenModal<orders::TFrmPed>([this, &opened](orders::TFrmPed* f) {
            opened = true;
            EXPECT_TRUE(f->vCF.isEmpty());
            EXPECT_EQ(f->engine().activeLines().size(), 2u);
            // Answering No when leaving drops the copy unsaved; no order after 803 exists at the
            // end.
            messages.answers = {core::MsgButton::No};
            f->BtnSair->click();
        });
        QTest::mouseClick(d->BtnPedido, Qt::LeftButton);
        EXPECT_TRUE(opened);

        bool legend = false;
        whenModal<purchasing::TFrmLegenda_StEDI>([&legend](purchasing::TFrmLegenda_StEDI* l) {
            legend = true;
            EXPECT_EQ(l->windowTitle(), QStringLiteral("Status dos Pedidos EDI"));
            l->accept();
        });
        QTest::mouseClick(d->BtnLegenda, Qt::LeftButton);
        EXPECT_TRUE(legend);
    });
    // Cancelling 802 settles both its lines: baixa '0' and qtbaixa equal to qtde.
    EXPECT_EQ(count("SELECT COUNT(*) FROM pedfor WHERE nped = 802 AND baixa = '0' AND qtbaixa = qtde"), 2);
    // The cancelled order's 3 leave "on order".
    EXPECT_EQ(count("SELECT qtped FROM estoque WHERE nbook = '000010' AND filial = '001'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrped WHERE nped > 803"), 0);
}

TEST_P(FrmEDITest, AccountSecretsAreSealed) {
    logInSales();
    openFromMenu<TFrmCadEDI>("aUtil_CadEDI", [this](TFrmCadEDI* d) {
        // Only the account made in SetUp is listed at first.
        ASSERT_EQ(d->Lista->rowCount(), 1);
        QTest::mouseClick(d->BtnNovo, Qt::LeftButton);
        d->Codigo->setCurrentText(QStringLiteral("PUBNET"));
        typeInto(d->Login, QStringLiteral("loja"));
        typeInto(d->Senha, QStringLiteral("s3gredo"));
        d->Token->setPlainText(QStringLiteral("0123456789abcdef0123456789abcdef"));
        d->Comprador->setChecked(true);
        QTest::mouseClick(d->BtnGravar, Qt::LeftButton);
        ASSERT_EQ(d->Lista->rowCount(), 2);
        // The password column shows a mask instead of the text.
        EXPECT_EQ(d->Lista->item(1, 2)->text(), QStringLiteral("********"));
        d->Lista->setCurrentCell(1, 0);
        // Selecting the row brings the password back readable into the editor.
        EXPECT_EQ(d->Senha->text(), QStringLiteral("s3gredo"));
    });
    const QString senha = text("SELECT senha FROM edi WHERE cod_edi = 'PUBNET'");
    // The stored password carries the enc1: prefix, and the token is not stored as typed.
    EXPECT_TRUE(senha.startsWith(QStringLiteral("enc1:")));
    EXPECT_FALSE(text("SELECT token FROM edi WHERE cod_edi = 'PUBNET'").contains(QStringLiteral("0123456789")));
    // The new account is saved for branch 001, like the SetUp one.
    EXPECT_EQ(text("SELECT filial FROM edi WHERE cod_edi = 'PUBNET'"), QStringLiteral("001"));
}

ZC_DB_TEST_SUITE(FrmEDITest);

}  // namespace
