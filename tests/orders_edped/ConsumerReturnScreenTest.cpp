// A consumer's return at the counter as the clerk makes it: the sale found by its number, the customer
// identified, the items returned through the item dialog and the return saved; the database is
// checked afterwards.
#include "orders_counter/CounterE2EFixture.h"

#include "core/widgets/QueryGrid.h"
#include "orders/ConsumerReturn.h"
#include "orders/forms/FrmPergImp.h"
#include "orders/forms/FrmTroca.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace zc;
using namespace zc::orders;
using zc::test::whenModal;

namespace {

class ConsumerReturnScreenTest : public zc::test::CounterE2ETest {
protected:
    // Inserts a sale header (op '2') dated today, worth 250 and sold by V01. tpnf and nf are the
    // document type and number the return form is expected to show.
    void sale(int nped, const char* party, const char* tpnf, int nf) {
        conn().execute("INSERT INTO ctr (nped, op, cliforn, filial, dtped, vlped, vendedor, tpnf, nf, serie) "
                       "VALUES (:n, '2', :c, '001', :d, 250, 'V01', :t, :nf, '1')",
                       {{":n", nped}, {":c", QString::fromLatin1(party)}, {":d", QDate::currentDate()}, {":t", QString::fromLatin1(tpnf)},
                        {":nf", nf}});
    }
    // qtbaixa starts at 0, so the whole quantity can be returned. vlvenda is prunit × qtde.
    void saleLine(int nped, const char* nbook, int qtde, double prunit) {
        conn().execute("INSERT INTO movcli (nped, nbook, filial, di, tpprod, shortn, qtde, qtbaixa, prlista, prunit, desconto, vlvenda) "
                       "VALUES (:n, :b, '001', 'D', 'L', 'ED', :q, 0, :p, :p, 0, :v)",
                       {{":n", nped}, {":b", QString::fromLatin1(nbook)}, {":q", qtde}, {":p", prunit}, {":v", prunit * qtde}});
    }
    // The handler is registered before the menu action is triggered, because the return form opens
    // modally. If fn leaves the form open it is closed with BtnSair, and ran shows that the form
    // actually appeared.
    void openReturn(std::function<void(TFrmTroca*)> fn) {
        QAction* a = main->menus()->action(QStringLiteral("aDev_Consumidor"));
        ASSERT_TRUE(a && a->isEnabled());
        bool ran = false;
        whenModal<TFrmTroca>([&ran, fn](TFrmTroca* f) {
            ran = true;
            fn(f);
            if (f->isVisible()) f->BtnSair->click();
        });
        a->trigger();
        EXPECT_TRUE(ran);
    }
    // Registers the item dialog's handler before clicking Incluir. The handler types the code,
    // presses Return so the code is looked up, then sets the quantity and confirms.
    static void include(TFrmTroca* f, const char* code, int qty) {
        whenModal<TFrmItTroca>([code, qty](TFrmItTroca* d) {
            d->EdtCodigo->setText(QString::fromLatin1(code));
            QTest::keyClick(d->EdtCodigo, Qt::Key_Return);
            d->EdtQtde->setValue(qty);
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnIncluir, Qt::LeftButton);
    }
    // Reads one value from the database as trimmed text, so string and number results compare
    // alike.
    QString text(const char* sql) { return conn().scalar(QString::fromLatin1(sql)).toString().trimmed(); }
};

TEST_P(ConsumerReturnScreenTest, ReturnOfAConsumerSaleGivesTheIdentifiedCustomerTheCredit) {
    sale(900, "000001", "CF", 123);
    saleLine(900, "000010", 5, 50);
    saleLine(900, "000020", 1, 30);
    logIn();
    // Sale 900 belongs to 000001, the anonymous consumer in this test, and returns start from it.
    openReturn([this](TFrmTroca* f) {
        f->EdtPedido->setText("999");
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("Não existe venda em aberto com estes critérios")));
        f->EdtPedido->setText("900");
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        EXPECT_EQ(f->LblVendedor->text(), QStringLiteral("V01"));
        EXPECT_EQ(f->EdtNF->text(), QStringLiteral("123"));
        // The anonymous consumer gets no credit: the customer must be identified first.
        QTest::mouseClick(f->BtnIncluir, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Cadastre/Selecione o cliente para continuar"));
        // The customer picker is replaced by a function that returns 000100, so no picker window
        // opens. Identifying the customer sets CFOP 1202.
        f->pickCustomer = [] { return std::optional<QString>(QStringLiteral("000100")); };
        QTest::mouseClick(f->BtnCliente, Qt::LeftButton);
        EXPECT_EQ(f->vCFOP, QStringLiteral("1202"));
        // Nothing to save yet.
        QTest::mouseClick(f->BtnPedido, Qt::LeftButton);
        EXPECT_TRUE(f->isVisible());
        // More than was sold is refused; the same sale line twice makes one return line.
        whenModal<TFrmItTroca>([this](TFrmItTroca* d) {
            d->EdtCodigo->setText("000010");
            QTest::keyClick(d->EdtCodigo, Qt::Key_Return);
            // 6 is more than the 5 sold, so the item is refused and the dialog is cancelled.
            d->EdtQtde->setValue(6);
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
            EXPECT_EQ(messages.lastText(), QStringLiteral("A quantidade não pode ser maior que a original"));
            QTest::mouseClick(d->BtnCancelar, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnIncluir, Qt::LeftButton);
        // The 2 and 1 units of 000010 merge into one line worth 3 × 50 = 150, and 000020 adds 30,
        // for 180 over two rows.
        include(f, "000010", 2);
        include(f, "000010", 1);
        include(f, "000020", 1);
        EXPECT_EQ(f->Grid->rows().rowCount(), 2);
        EXPECT_EQ(f->Saldo->text(), QStringLiteral("180,00"));
        // Removing a line takes its amount off the credit.
        f->Grid->setCurrentRow(1);
        messages.answers.push_back(true);
        QTest::mouseClick(f->BtnExcluir, Qt::LeftButton);
        EXPECT_EQ(f->Saldo->text(), QStringLiteral("150,00"));
        // Saving asks about printing the credit document, and the dialog is confirmed.
        whenModal<TFrmPergImp>([](TFrmPergImp* d) {
            EXPECT_EQ(d->LblProcesso->text().left(18), QStringLiteral("Documento Crédito "));
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnPedido, Qt::LeftButton);
        EXPECT_FALSE(f->isVisible());
    });
    // One return header (op '4') is saved for 000100, with the sale's NF 123 in obs1 and its
    // series 1 in obs2. Its line holds 3 units with opant 2, the sale's op, and the sale line's
    // qtbaixa is raised to 3.
    EXPECT_EQ(text("SELECT COUNT(*) FROM ctr WHERE op = '4'"), QStringLiteral("1"));
    EXPECT_EQ(text("SELECT cliforn || '/' || obs1 || '/' || obs2 FROM ctr WHERE op = '4'"), QStringLiteral("000100/123/1"));
    EXPECT_EQ(text("SELECT m.qtde || '/' || m.opant FROM movcli m JOIN ctr c ON c.nped = m.nped WHERE c.op = '4'"), QStringLiteral("3/2"));
    EXPECT_EQ(text("SELECT qtbaixa FROM movcli WHERE nped = 900 AND nbook = '000010'"), QStringLiteral("3"));
    EXPECT_EQ(text("SELECT qtbaixa FROM movcli WHERE nped = 900 AND nbook = '000020'"), QStringLiteral("0"));
    // The consumer sale now belongs to the customer who returned it.
    EXPECT_EQ(text("SELECT cliforn FROM ctr WHERE nped = 900"), QStringLiteral("000100"));
}

TEST_P(ConsumerReturnScreenTest, LeavingWithoutSavingWritesNothing) {
    sale(901, "000100", "NC", 77);
    saleLine(901, "000010", 2, 50);
    logIn();
    openReturn([this](TFrmTroca* f) {
        f->EdtPedido->setText("901");
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        EXPECT_EQ(f->Tipo->currentText(), QStringLiteral("NC NFC-e"));
        // The 13-digit barcode finds product 000010 just as its code does, and 2 units are all
        // that was sold.
        include(f, "9788500000010", 2);
        EXPECT_EQ(f->Grid->rows().rowCount(), 1);
        // Everything sold is already in the return.
        whenModal<TFrmItTroca>([this](TFrmItTroca* d) {
            d->EdtCodigo->setText("000010");
            QTest::keyClick(d->EdtCodigo, Qt::Key_Return);
            // Once the whole sold quantity is in the return, the product is refused as already
            // included.
            EXPECT_EQ(messages.lastText(), QStringLiteral("Item já incluido!"));
            QTest::mouseClick(d->BtnCancelar, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnIncluir, Qt::LeftButton);
        EXPECT_EQ(f->Grid->rows().rowCount(), 1);
    });
    // The form is closed without saving, so there is no return header and the sale line's qtbaixa
    // stays 0.
    EXPECT_EQ(text("SELECT COUNT(*) FROM ctr WHERE op = '4'"), QStringLiteral("0"));
    EXPECT_EQ(text("SELECT qtbaixa FROM movcli WHERE nped = 901"), QStringLiteral("0"));
}

ZC_DB_TEST_SUITE(ConsumerReturnScreenTest);

TEST(ConsumerReturnCodes, CfopFollowsTheDocumentTypeAndTheCustomersState) {
    struct Case { const char* tipo; const char* uf; const char* cfop; bool reversal; };
    // The company's state is RJ. The "CF" and "CE" types give an in-state code even for an SP
    // customer. "NC" and "NF" follow the customer's state: 2202 for SP, 3202 for EX and 1202 for
    // RJ. Only "CE" gives a nature of operation that starts with 999.
    const Case cases[] = {{"CF Cupom Fiscal", "SP", "1202", false}, {"CE SAT", "RJ", "1102", true}, {"NC NFC-e", "SP", "2202", false},
                          {"NF Nota Fiscal", "EX", "3202", false}, {"NC NFC-e", "RJ", "1202", false}};
    for (const Case& c : cases) {
        const ReturnFiscalCodes r = ReturnCfopFor(QString::fromLatin1(c.tipo), QString::fromLatin1(c.uf), QStringLiteral("RJ"));
        EXPECT_EQ(r.cfop, QLatin1String(c.cfop)) << c.tipo << " " << c.uf;
        EXPECT_EQ(r.natop.startsWith(QLatin1String("999")), c.reversal) << c.tipo;
    }
}

}  // namespace
