// "Nota Fiscal Posterior/Lote": the event sales without fiscal document, their marks and the swap of
// the anonymous consumer for a registered customer.
#include "EventsFixture.h"

#include "common/ModalWindow.h"
#include "core/widgets/Lookups.h"
#include "events/forms/FrmNFCgr.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace zc;

class LaterInvoicesTest : public EventsTest {
protected:
    // Adds five orders dated the day before the run. Orders 400 and 401 are event sales to the
    // consumer and to the registered customer 000500; 402 already has nf 10, 403 has op "0", and
    // 404 has no event. The tests expect only 400 and 401 by default, with 404 added by CbTodas.
    void SetUp() override {
        EventsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        exec("INSERT INTO cliforn (codigo, tipo, nome, cgc, cidade, estado) VALUES ('000500', 'C', 'MARIA LEITORA', '12345678909', 'SAO PAULO', 'SP')");
        const QDate day = QDate::currentDate().addDays(-1);
        struct O { int nped; const char* op; const char* party; const char* cgr; QVariant nf; int narq; };
        // narq is what PedEvento filters on: typing 6 lists order 401 alone.
        const O orders[] = {{400, "2", "000001", "EV0001", QVariant(), 5}, {401, "2", "000500", "EV0001", QVariant(), 6},
                            {402, "2", "000001", "EV0001", 10, 7},        {403, "0", "000001", "EV0001", QVariant(), 8},
                            {404, "2", "000001", nullptr, QVariant(), 0}};
        for (const O& o : orders) {
            conn().execute("INSERT INTO ctr (nped, op, cliforn, tipo, cgr, filial, dtped, nf, narq, fpg, vlped) "
                           "VALUES (:n, :op, :c, 'C', :cgr, '001', :d, :nf, :narq, 'R$', 50)",
                           {{":n", o.nped}, {":op", o.op}, {":c", o.party}, {":cgr", o.cgr ? QVariant(o.cgr) : QVariant()},
                            {":d", day}, {":nf", o.nf}, {":narq", o.narq}});
            conn().execute("INSERT INTO movcli (nped, nbook, qtde) VALUES (:n, '000011', 1)", {{":n", o.nped}});
            conn().execute("INSERT INTO movcli (nped, nbook, qtde) VALUES (:n, '000012', 1)", {{":n", o.nped}});
        }
        // Order 400 is also recorded under the consumer in caixa (two rows, debit and credit),
        // movfin and nfiscal, so the swap can be checked in each of those tables.
        exec("INSERT INTO caixa (nped, cliforn, dc, valor) VALUES (400, '000001', 'D', 50), (400, '000001', 'C', 50)");
        exec("INSERT INTO movfin (nped, cliforn, vlpgto) VALUES (400, '000001', 50)");
        exec("INSERT INTO nfiscal (nped, cliforn) VALUES (400, '000001')");
    }
    QList<int> listed(events::TFrmNFCgr& f) {
        QList<int> out;
        // Keeps the grid's row order, so the expectations compare ordered lists.
        for (const auto& r : f.rows()) out << r.nped;
        return out;
    }
};

TEST_P(LaterInvoicesTest, ListsMarksAndSwapsTheConsumer) {
    events::TFrmNFCgr f(*ctx);
    f.show();
    EXPECT_FALSE(f.BtnLista->isEnabled());   // issuing is not available here
    EXPECT_FALSE(f.BtnImp->isEnabled());
    type(f.DBCF->codeEdit(), QStringLiteral("EV0001"));
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(listed(f), (QList<int>{400, 401}));
    EXPECT_EQ(f.rows()[0].nop.isEmpty(), false);
    // RbConsumidor keeps only the consumer's sale and RbCadastrados only the registered
    // customer's.
    f.RbConsumidor->setChecked(true);
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(listed(f), (QList<int>{400}));
    f.RbCadastrados->setChecked(true);
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(listed(f), (QList<int>{401}));
    // The event order number wins over the party choice.
    f.RbConsumidor->setChecked(true);
    type(f.PedEvento, QStringLiteral("6"));
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(listed(f), (QList<int>{401}));
    // Without an event: every event's sales, or every sale with "Todas as Vendas".
    f.PedEvento->clear();
    f.RbTodos->setChecked(true);
    f.DBCF->clear();
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(listed(f), (QList<int>{400, 401}));
    f.CbTodas->setChecked(true);
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(listed(f), (QList<int>{400, 401, 404}));

    // Marks: a double click toggles one, Todos marks all and turns into Desm.
    const QRect cell = f.DBGrid1->visualRect(f.DBGrid1->model()->index(1, 0));
    QTest::mouseClick(f.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(f.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(f.Qtde->text(), "1");
    EXPECT_TRUE(f.rows()[1].marked);
    QTest::mouseClick(f.BtnMTodos, Qt::LeftButton);
    EXPECT_EQ(f.Qtde->text(), "3");
    EXPECT_EQ(f.BtnMTodos->text(), "&Desm.");
    QTest::mouseClick(f.BtnMTodos, Qt::LeftButton);
    EXPECT_EQ(f.Qtde->text(), "0");

    // The consumer of order 400 becomes the registered customer everywhere the order is recorded.
    f.DBGrid1->selectRow(0);
    // Registered before the click that opens the dialog. Typing 000500 fills in the name and shows
    // the stored '12345678909' formatted as 123.456.789-09.
    auto pending = test::OnModal(QStringLiteral("FrmNFCgr_Cli"), [](QWidget* w) {
        auto* d = static_cast<events::TFrmNFCgr_Cli*>(w);
        EXPECT_EQ(d->LblCliente->text(), "CONSUMIDOR");
        type(d->BtnCF->codeEdit(), QStringLiteral("000500"));
        EXPECT_EQ(d->LblCliente->text(), "MARIA LEITORA");
        EXPECT_EQ(d->LblCnpj->text(), "123.456.789-09");
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    QTest::mouseClick(f.BtnClienteNFe, Qt::LeftButton);
    EXPECT_TRUE(pending.ran());
    EXPECT_EQ(f.rows()[0].nome, "MARIA LEITORA");
    // caixa holds two rows for order 400, so it expects 2; each of the other tables holds one.
    for (const char* t : {"ctr", "caixa", "movfin", "nfiscal"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE nped = 400 AND cliforn = '000500'").arg(t)),
                  QString(t) == "caixa" ? 2 : 1)
            << t;
}
ZC_DB_TEST_SUITE(LaterInvoicesTest);
