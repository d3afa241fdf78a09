// A quote turned into a customer order with freight and a down payment, from the menu through the
// real windows: the freight dialog, "Pagamento do Sinal" and the checkout, then what the database holds.
#include "CounterE2EFixture.h"

#include "core/widgets/Lookups.h"
#include "core/widgets/MoneyEdit.h"
#include "orders/forms/FrmFat.h"
#include "orders/forms/FrmFreteOrc.h"
#include "orders/forms/FrmPergImp.h"
#include "orders/forms/FrmSinal.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::orders;
using zc::test::typeInto;
using zc::test::whenModal;

namespace {

class QuoteDownPaymentTest : public zc::test::CounterE2ETest {
protected:
    void SetUp() override {
        CounterE2ETest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("UPDATE empresa SET transf_orc_ped = 1, pedirsinal = 1 WHERE filial = '001'");
        conn().execute("INSERT INTO transp (codigo, nome) VALUES ('T01', 'RODOVIARIO VELOZ')");
    }
    // Opens the quote entry and enters 2 x 000010 and 1 x 000030 for the customer (140,00).
    void quoteOf140(const std::function<void(TFrmPed*)>& fn) {
        logIn(QStringLiteral("Tamblor"));
        main->context().session().vModImp = QStringLiteral("Matricial (Texto)");
        fromMenu("aOrcamento", [this, fn](TFrmPed* f) {
            QTest::mouseClick(f->BtnCF, Qt::LeftButton);
            addByCode(f, "000010", 2);
            addByCode(f, "000030", 1);
            ASSERT_EQ(f->TNF->text(), QStringLiteral("140,00"));
            fn(f);
        });
    }
    // Answers the freight dialog with a carrier and a freight.
    static void freight(const char* carrier, const char* value, std::function<void()> next) {
        whenModal<TFrmFreteOrc>([carrier, value, next](TFrmFreteOrc* d) {
            typeInto(d->Transp->codeEdit(), QString::fromLatin1(carrier));
            typeInto(d->Vlfrete, QString::fromLatin1(value));
            next();
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
    }
    // Answers "Pagamento do Sinal" with an amount in the method; then runs next (the checkout's answer).
    static void downPayment(const char* value, const char* fpg, std::function<void()> next) {
        whenModal<TFrmSinal>([value, fpg, next](TFrmSinal* d) {
            d->DBFpg->setCurrentIndex(d->DBFpg->findData(QString::fromLatin1(fpg)));
            typeInto(d->valor, QString::fromLatin1(value));
            next();
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
    }
    // Pays the checkout in cash with what the customer handed over.
    static void cashCheckout(const char* tendered) {
        whenModal<TFrmFat>([tendered](TFrmFat* d) {
            typeInto(d->VlReais, QString::fromLatin1(tendered));
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
    }
    int rows(const char* table) { return count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))); }
    int reserved(const char* nbook) {
        return count("SELECT reserva FROM estoque WHERE nbook = :b AND filial = '001'", {{":b", QString::fromLatin1(nbook)}});
    }
    bool wasShown(const QString& text) const {
        for (const auto& m : messages.shown)
            if (m.text == text) return true;
        return false;
    }
};

TEST_P(QuoteDownPaymentTest, QuoteBecomesAnOrderWithFreightAndItsDownPayment) {
    // An open credit of the customer is shown beside the amount.
    conn().execute("INSERT INTO credcl (nreg, cliforn, credito, vlbaixa, baixa) VALUES (1, '000100', 30, 5, 'N')");
    QString carrierShown, totalShown, customerShown, creditShown;
    quoteOf140([&](TFrmPed* f) {
        whenModal<TFrmFreteOrc>([&](TFrmFreteOrc* d) {
            typeInto(d->Transp->codeEdit(), QStringLiteral("T01"));
            typeInto(d->Vlfrete, QStringLiteral("10"));
            carrierShown = d->LblTransp->text();
            whenModal<TFrmSinal>([&](TFrmSinal* s) {
                totalShown = s->LblTotal->text();
                customerShown = s->LblCli->text();
                if (s->CredCliente->isVisible()) creditShown = s->CredCliente->text();
                typeInto(s->valor, QStringLiteral("50"));
                cashCheckout("60");
                QTest::mouseClick(s->BtnOK, Qt::LeftButton);
            });
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        EXPECT_FALSE(f->isVisible()) << messages.lastText().toStdString();
    });
    EXPECT_EQ(carrierShown, QStringLiteral("RODOVIARIO VELOZ"));
    EXPECT_EQ(totalShown, QStringLiteral("150,00"));   // the freight is part of what may be paid
    EXPECT_EQ(customerShown, QStringLiteral("Cliente: ANA D'ÁVILA"));
    EXPECT_EQ(creditShown, QStringLiteral("25,00"));

    const int nped = conn().scalar("SELECT MAX(nped) FROM ctrped").toInt();
    ASSERT_GT(nped, 0) << messages.lastText().toStdString();
    const db::Params n = {{":n", nped}};
    // The order: sent ("P"), paid in cash in one instalment, carrier and freight in the header.
    EXPECT_EQ(conn().scalar("SELECT op || '|' || env || '|' || fpg || '|' || parc || '|' || transp FROM ctrped "
                            "WHERE nped = :n", n).toString(),
              QStringLiteral("O|P|R$|1|T01"));
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT vlped FROM ctrped WHERE nped = :n", n)), Money::fromUnits(150));
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT vloutros FROM ctrped WHERE nped = :n", n)), Money::fromUnits(10));
    EXPECT_EQ(count("SELECT COUNT(*) FROM orc WHERE nped = :n AND baixa = 'R'", n), 2);
    EXPECT_EQ(reserved("000010"), 2);
    // The down payment: 60,00 handed over, 10,00 back; one receivable and one cash entry of the quote.
    EXPECT_EQ(rows("movfin"), 1);
    EXPECT_EQ(conn().scalar("SELECT fpg || '|' || nped || '|' || baixa || '|' || vendedor FROM movfin WHERE norc = :n", n)
                  .toString(),
              QStringLiteral("R$|0|N|V01"));
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT vlpgto FROM movfin WHERE norc = :n", n)), Money::fromUnits(50));
    EXPECT_EQ(rows("caixa"), 1);
    EXPECT_EQ(conn().scalar("SELECT descricao FROM caixa WHERE norc = :n AND dc = 'C'", n).toString(),
              QStringLiteral("Sinal DINHEIRO Orçamento ") + QString::number(nped));
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT valor FROM caixa WHERE norc = :n", n)), Money::fromUnits(50));
    // Then the picking list, as for any quote sent in this edition.
    EXPECT_TRUE(wasShown(QStringLiteral("Imprimir Itens a Separar e Sair?")));
}

// The dialog refuses an amount above the total and, when the company asks for one, no amount; giving
// up there or in the checkout writes nothing and leaves the quote as it was, freight included.
TEST_P(QuoteDownPaymentTest, RefusedOrAbandonedDownPaymentWritesNothing) {
    conn().execute("UPDATE empresa SET sinalobrig = 1 WHERE filial = '001'");
    QStringList refusals;
    quoteOf140([&](TFrmPed* f) {
        freight("T01", "10", [&] {
            whenModal<TFrmSinal>([&](TFrmSinal* d) {
                // Instalments only for a method that has them.
                EXPECT_EQ(d->DBFpg->currentData().toString(), QStringLiteral("R$"));
                EXPECT_FALSE(d->DBParc->isEnabled());
                d->DBFpg->setCurrentIndex(d->DBFpg->findData(QStringLiteral("BR")));
                EXPECT_TRUE(d->DBParc->isEnabled());
                d->DBParc->setValue(3);
                d->DBFpg->setCurrentIndex(d->DBFpg->findData(QStringLiteral("CC")));
                EXPECT_FALSE(d->DBParc->isEnabled());
                EXPECT_EQ(d->DBParc->value(), 1);
                typeInto(d->valor, QStringLiteral("150,01"));
                QTest::mouseClick(d->BtnOK, Qt::LeftButton);
                refusals << messages.lastText();
                typeInto(d->valor, QStringLiteral("0"));
                QTest::mouseClick(d->BtnOK, Qt::LeftButton);
                refusals << messages.lastText();
                EXPECT_TRUE(d->isVisible());
                QTest::mouseClick(d->BtnCancelar, Qt::LeftButton);
            });
        });
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->TNF->text(), QStringLiteral("140,00"));

        // Again, this time leaving the checkout.
        freight("T01", "10", [&] {
            downPayment("150", "R$", [&] {
                whenModal<TFrmFat>([](TFrmFat* d) { QTest::mouseClick(d->BtnCancelar, Qt::LeftButton); });
            });
        });
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->TNF->text(), QStringLiteral("140,00"));
        EXPECT_TRUE(f->BtnGravar->isEnabled());
        EXPECT_EQ(f->LblNPed->text(), QStringLiteral("Gerar"));
        messages.defaultAnswer = false;   // leaving without saving
    });
    EXPECT_EQ(refusals, (QStringList{QStringLiteral("O Valor do sinal não pode ser maior que o total do pedido."),
                                     QStringLiteral("Digite o valor do sinal para fazer o pedido.")}));
    for (const char* t : {"ctrped", "orc", "movfin", "caixa"}) EXPECT_EQ(rows(t), 0) << t;
    EXPECT_EQ(reserved("000010"), 0);
}

// A quote kept as a quote at first, then sent as an order from the same form: the second save takes
// the stored quote (same number, same lines). A failure while its down payment is posted leaves the
// quote as stored, and the save that works posts the down payment once.
TEST_P(QuoteDownPaymentTest, StoredQuoteSentLaterPostsItsDownPaymentOnce) {
    int stored = 0;
    quoteOf140([&](TFrmPed* f) {
        messages.answers = {true, false};   // items without discount: go on; not an order yet
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        ASSERT_TRUE(f->isVisible());
        stored = f->LblNPed->text().toInt();
        ASSERT_GT(stored, 0);
        addByCode(f, "000050", 1);   // the customer adds a book: 165,00
        ASSERT_TRUE(f->BtnGravar->isEnabled());

        // The cash register table is out of reach while the down payment is posted.
        conn().execute("ALTER TABLE caixa RENAME TO caixa_fora");
        freight("", "0", [] { downPayment("65", "R$", [] { cashCheckout("65"); }); });
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        conn().execute("ALTER TABLE caixa_fora RENAME TO caixa");
        ASSERT_TRUE(f->isVisible());
        EXPECT_TRUE(wasShown(QStringLiteral("Ocorreu um problema durante a gravação. Aguarde um pouco e tente novamente")));
        EXPECT_EQ(count("SELECT COUNT(*) FROM orc WHERE nped = :n", {{":n", stored}}), 2);   // as first stored
        EXPECT_TRUE(conn().scalar("SELECT env FROM ctrped WHERE nped = :n", {{":n", stored}}).isNull());
        EXPECT_EQ(rows("movfin"), 0);
        EXPECT_EQ(reserved("000010"), 0);

        freight("", "0", [] { downPayment("65", "R$", [] { cashCheckout("65"); }); });
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        EXPECT_FALSE(f->isVisible()) << messages.lastText().toStdString();
    });
    const db::Params n = {{":n", stored}};
    EXPECT_EQ(rows("ctrped"), 1);
    EXPECT_EQ(conn().scalar("SELECT env FROM ctrped WHERE nped = :n", n).toString(), QStringLiteral("P"));
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT vlped FROM ctrped WHERE nped = :n", n)), Money::fromUnits(165));
    EXPECT_EQ(count("SELECT COUNT(*) FROM orc WHERE nped = :n AND baixa = 'R'", n), 3);
    EXPECT_EQ(rows("orc"), 3);
    EXPECT_EQ(reserved("000010"), 2);
    EXPECT_EQ(reserved("000050"), 1);
    EXPECT_EQ(rows("movfin"), 1);
    EXPECT_EQ(rows("caixa"), 1);
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT SUM(vlpgto) FROM movfin WHERE norc = :n", n)), Money::fromUnits(65));
}

// The order, once separated, is invoiced from the expedition through the counter form: the down
// payment already received counts against the sale, which posts only the balance.
TEST_P(QuoteDownPaymentTest, OrderInvoicedLaterPostsOnlyTheBalance) {
    int quote = 0;
    quoteOf140([&](TFrmPed* f) {
        freight("", "0", [] { downPayment("40", "R$", [] { cashCheckout("40"); }); });
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        EXPECT_FALSE(f->isVisible()) << messages.lastText().toStdString();
        quote = f->LblNPed->text().toInt();
    });
    ASSERT_GT(quote, 0);
    conn().execute("UPDATE orc SET qtsep = qtde WHERE nped = :n", {{":n", quote}});   // all separated

    core::AppContext& app = main->context();
    ASSERT_TRUE(shell::PrepareCounterSession(app.session(), QStringLiteral("aVenda")));
    TFrmPed form(app, main.get());
    wire(form);
    ASSERT_TRUE(form.FaturaOrc(QStringLiteral("ExpedOrc"), QStringLiteral("000100"), false, quote));
    EXPECT_EQ(form.vSinal, Money::fromUnits(40));
    QString balance;
    whenModal<TFrmPed>([&](TFrmPed* f) {
        f->DBFpg->setCurrentIndex(f->DBFpg->findData(QStringLiteral("R$")));
        whenModal<TFrmFat>([&](TFrmFat* d) {
            balance = d->LblValor->text();
            typeInto(d->VlReais, QStringLiteral("100"));
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        whenModal<TFrmPergImp>([](TFrmPergImp* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
        QTest::mouseClick(f->BtnX, Qt::LeftButton);
    });
    form.exec();
    ASSERT_TRUE(form.savedOnClose()) << messages.lastText().toStdString();
    EXPECT_EQ(balance, QStringLiteral("Valor: 140,00 - Sinal: 40,00 = Saldo: 100,00"));
    const int sale = conn().scalar("SELECT MAX(nped) FROM ctr WHERE op = '2'").toInt();
    ASSERT_GT(sale, 0);
    // The down payment stays the quote's one receivable; the sale adds the balance, not the whole.
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfin WHERE norc = :n", {{":n", quote}}), 1);
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT SUM(vlpgto) FROM movfin WHERE nped = :n", {{":n", sale}})),
              Money::fromUnits(100));
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT SUM(vlpgto) FROM movfin")), Money::fromUnits(140));
}

ZC_DB_TEST_SUITE(QuoteDownPaymentTest);

}  // namespace

// The down-payment code read by position, as the callers of SinalOrc know it.
TEST(DownPaymentCode, MethodInstalmentsAndHundredths) {
    struct Case {
        const char* fpg;
        int parc;
        const char* valor;
        const char* code;
    };
    const Case cases[] = {{"BR", 3, "1234.56", "BR0300123456"}, {"BR", 3, "150.50", "BR0300015050"},
                          {"R$", 1, "0", "R$0100000000"}, {"CC", 12, "0.01", "CC1200000001"}};
    for (const Case& c : cases) {
        DownPayment d;
        d.fpg = QString::fromLatin1(c.fpg);
        d.parc = c.parc;
        ASSERT_TRUE(Money::parse(QString::fromLatin1(c.valor), &d.valor));
        EXPECT_EQ(d.code(), QString::fromLatin1(c.code)) << c.valor;
    }
}
