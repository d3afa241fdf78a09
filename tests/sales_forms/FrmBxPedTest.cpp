// "Baixa/Cancelamento" of reservations and of supplier orders, from their menu entries: lines are
// listed, marked and closed, with the stock counters, waiting order lines and document status.
#include "SalesScreenFixture.h"

#include "core/CheckDigits.h"
#include "core/ProductDataRoutines.h"
#include "core/widgets/DateEdit.h"
#include "sales/forms/FrmBxPed.h"
#include "sales/forms/SalesFormParts.h"
#include "stock/forms/FrmFichaLv.h"

#include <QLabel>
#include <QLineEdit>

using namespace zc;
using zc::sales::TFrmBxPed;
using zc::test::typeInto;

namespace {

// The helpers insert lines into the table whose name is passed in (reserva or pedfor), write
// ctrped headers dated three days back, and read ctrped.env and the branch 001 estoque counters.
class FrmBxPedTest : public zc::test::SalesScreenTest {
protected:
    void SetUp() override {
        SalesScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado) VALUES ('ED0001', 'F', 'EDITORA UM', 'SP')");
    }
    // The table name is spliced into the SQL through arg(), so only fixed table names may be
    // passed. A default QVariant stores a null baixa.
    int line(const char* table, int nped, const char* nbook, int qtde, int qtbaixa, const QVariant& baixa = {}) {
        return conn()
            .scalar(QStringLiteral("INSERT INTO %1 (nped, nbook, filial, qtde, qtbaixa, prunit, baixa) VALUES "
                                   "(:n, :b, '001', :q, :qb, 10, :bx) RETURNING nreg")
                        .arg(QLatin1String(table)),
                    {{":n", nped}, {":b", nbook}, {":q", qtde}, {":qb", qtbaixa}, {":bx", baixa}})
            .toInt();
    }
    void header(int nped, const char* op, const char* party, const QVariant& env) {
        conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, dtped, env) VALUES (:n, :op, :cf, '001', :d, :env)",
                       {{":n", nped}, {":op", op}, {":cf", party}, {":d", QDate::currentDate().addDays(-3)}, {":env", env}});
    }
    QString env(int nped) { return conn().scalar("SELECT env FROM ctrped WHERE nped = :n", {{":n", nped}}).toString(); }
    // The column name is spliced in the same way, and count() reads the single value.
    int counter(const char* column, const char* nbook) {
        return count(QStringLiteral("SELECT %1 FROM estoque WHERE nbook = :b AND filial = '001'").arg(QLatin1String(column)),
                     {{":b", nbook}});
    }
};

TEST_P(FrmBxPedTest, ReservationLinesClosedGiveBackTheReservedStockAndDropTheirWaitingOrderLine) {
    header(500, "R", "000100", "E");
    // Line a has 5 - 2 = 3 open and b has 4 open. Both products start with 4 reserved.
    const int a = line("reserva", 500, "000010", 5, 2);
    const int b = line("reserva", 500, "000020", 4, 0);
    line("reserva", 500, "000030", 1, 0);
    conn().execute("UPDATE estoque SET reserva = 4 WHERE nbook IN ('000010', '000020')");
    // Waiting supplier-order lines: only the one of the same quantity goes.
    const int waiting4 = line("pedfor", 0, "000020", 4, 0);
    const int waiting3 = line("pedfor", 0, "000020", 3, 0);
    logInSales();

    openFromMenu<TFrmBxPed>("aRes_BxPed", [this](TFrmBxPed* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Baixa/Cancelamento de Reservas"));
        EXPECT_EQ(d->DBCF->label->text(), QStringLiteral("Todos os clientes"));
        EXPECT_FALSE(d->BtnGravar->isEnabled());
        // The order number wins over every other criterion (this product has no lines).
        typeInto(d->EdtCod, QStringLiteral("000050"));
        typeInto(d->EdtNPed, QStringLiteral("500"));
        QTest::mouseClick(d->BtnFiltrar, Qt::LeftButton);
        // All three lines of order 500 are listed even though product 000050 has none.
        ASSERT_EQ(rows(d->Grid), 3);
        // doubleClickRow toggles the mark on the row whose column 2 holds the code. Marked rows
        // show kMarkTick in column 8.
        doubleClickRow(d->Grid, 2, QStringLiteral("000010"));
        doubleClickRow(d->Grid, 2, QStringLiteral("000020"));
        EXPECT_TRUE(d->BtnGravar->isEnabled());
        EXPECT_EQ(cell(d->Grid, 0, 8), sales::kMarkTick);
        // The history card of the current line's product.
        QString historyOf;
        // The history card opens for the current line, which is the last one double-clicked,
        // 000020.
        zc::test::whenModal<stock::TFrmFichaLv>([&historyOf](stock::TFrmFichaLv* h) {
            if (auto* cod = h->findChild<QLineEdit*>(QStringLiteral("EdtCod"))) historyOf = cod->text();
            h->reject();
        });
        QTest::mouseClick(d->BtnHist, Qt::LeftButton);
        EXPECT_EQ(historyOf, QStringLiteral("000020"));
        // Unmarking keeps "Gravar" available.
        doubleClickRow(d->Grid, 2, QStringLiteral("000030"));
        doubleClickRow(d->Grid, 2, QStringLiteral("000030"));
        EXPECT_TRUE(d->BtnGravar->isEnabled());
        QTest::mouseClick(d->BtnGravar, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    });
    // Closed lines get baixa '0' and qtbaixa set to qtde: a becomes 5 and b becomes 4.
    EXPECT_EQ(conn().scalar("SELECT baixa FROM reserva WHERE nreg = :r", {{":r", a}}).toString(), "0");
    EXPECT_EQ(count("SELECT qtbaixa FROM reserva WHERE nreg = :r", {{":r", a}}), 5);
    EXPECT_EQ(count("SELECT qtbaixa FROM reserva WHERE nreg = :r", {{":r", b}}), 4);
    EXPECT_EQ(counter("reserva", "000010"), 1);   // 4 - (5 - 2)
    EXPECT_EQ(counter("reserva", "000020"), 0);
    // b's open 4 matches waiting4's quantity, so that waiting line is deleted. waiting3, with 3,
    // stays.
    EXPECT_EQ(count("SELECT COUNT(*) FROM pedfor WHERE nreg = :r", {{":r", waiting4}}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pedfor WHERE nreg = :r", {{":r", waiting3}}), 1);
    // env stays 'E' because the 000030 line is still open, but the save still stamps dtatual.
    EXPECT_EQ(env(500), "E");
    EXPECT_FALSE(conn().scalar("SELECT dtatual FROM ctrped WHERE nped = 500").isNull());

    // The last line, found by customer: every line cancelled here, the reservation is cancelled.
    openFromMenu<TFrmBxPed>("aRes_BxPed", [this](TFrmBxPed* d) {
        typeInto(d->DBCF->edit, QStringLiteral("000100"));
        EXPECT_EQ(d->DBCF->label->text(), QStringLiteral("ANA D'ÁVILA"));
        QTest::mouseClick(d->BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(rows(d->Grid), 1);
        // BtnTodos toggles. The first click marks all rows and relabels the button, the second
        // unmarks them and disables Gravar, and the third marks them again before saving.
        QTest::mouseClick(d->BtnTodos, Qt::LeftButton);
        EXPECT_EQ(d->BtnTodos->text(), QStringLiteral("&Desmarcar"));
        QTest::mouseClick(d->BtnTodos, Qt::LeftButton);
        EXPECT_FALSE(d->BtnGravar->isEnabled());
        QTest::mouseClick(d->BtnTodos, Qt::LeftButton);
        QTest::mouseClick(d->BtnGravar, Qt::LeftButton);
    });
    // With every line of reservation 500 now closed, its env becomes 'C'.
    EXPECT_EQ(env(500), "C");
}

TEST_P(FrmBxPedTest, SupplierOrderFoundByEitherIsbnFormIsFinishedAndLogged) {
    // CompleteEan13 adds the check digit to the 12 digits. The product stores the EAN form, and
    // the search below types the form ConvertIsbn gives.
    const QString ean = core::CompleteEan13(QStringLiteral("978850000001"));
    conn().execute("UPDATE livros SET isbn1 = :i WHERE nbook = '000010'", {{":i", ean}});
    header(600, "P", "ED0001", "E");
    // This line is already fully delivered (2 of 2, baixa 'T'), so only the open 000010 line can
    // be listed.
    line("pedfor", 600, "000020", 2, 2, "T");
    const int open = line("pedfor", 600, "000010", 3, 0);
    header(601, "P", "ED0001", QVariant());   // not sent: never listed
    line("pedfor", 601, "000010", 1, 0);
    conn().execute("UPDATE estoque SET qtped = 1 WHERE nbook = '000010'");
    logInSales();

    openFromMenu<TFrmBxPed>("aPedFF_BxPed", [&](TFrmBxPed* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Baixa/Cancelamento de Pedidos"));
        EXPECT_EQ(d->LblParty->text(), QStringLiteral("Fornec:"));
        // A limit date that is not a date lists nothing.
        typeInto(d->EdtData, QStringLiteral("31/02/26"));
        QTest::mouseClick(d->BtnFiltrar, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Data inválida"));
        d->EdtData->setDate(QDate::currentDate());
        // The letter O makes the order number invalid, and the message echoes the text typed.
        typeInto(d->EdtNPed, QStringLiteral("60O"));
        QTest::mouseClick(d->BtnFiltrar, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Número de pedido inválido: 60O"));
        d->EdtNPed->clear();
        // The ISBN-10 of the product stored under its EAN-13.
        typeInto(d->EdtCod, core::ConvertIsbn(ean));
        QTest::mouseClick(d->BtnFiltrar, Qt::LeftButton);
        // Order 601 also has a 000010 line, but its null env keeps it out, leaving order 600 alone
        // in column 1.
        ASSERT_EQ(rows(d->Grid), 1);
        EXPECT_EQ(cell(d->Grid, 0, 1), QStringLiteral("600"));
        // Nothing before the documents' date.
        d->EdtData->setDate(QDate::currentDate().addDays(-10));
        QTest::mouseClick(d->BtnFiltrar, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem pedidos abertos com estes critérios"));
        EXPECT_FALSE(d->BtnTodos->isEnabled());
        d->EdtData->setDate(QDate::currentDate());
        QTest::mouseClick(d->BtnFiltrar, Qt::LeftButton);
        QTest::mouseClick(d->BtnTodos, Qt::LeftButton);
        QTest::mouseClick(d->BtnGravar, Qt::LeftButton);
    });
    EXPECT_EQ(conn().scalar("SELECT baixa FROM pedfor WHERE nreg = :r", {{":r", open}}).toString(), "0");
    // A supplier order whose lines are all closed gets env 'F', where the reservation above got
    // 'C'.
    EXPECT_EQ(env(600), "F");
    EXPECT_EQ(counter("qtped", "000010"), 0);   // 1 - 3 stops at zero
    // Closing the supplier-order line writes one ExcItPedFF entry to logus for that product and
    // order.
    EXPECT_EQ(count("SELECT COUNT(*) FROM logus WHERE op = 'ExcItPedFF' AND nbook = '000010' AND nped = 600"), 1);
    EXPECT_TRUE(env(601).isEmpty());
}

TEST_P(FrmBxPedTest, AFailedSaveClosesNothing) {
    header(700, "R", "000100", "E");
    const int a = line("reserva", 700, "000010", 2, 0);
    const int b = line("reserva", 700, "000020", 2, 0);
    conn().execute("UPDATE estoque SET reserva = 2 WHERE nbook IN ('000010', '000020')");
    logInSales();
    openFromMenu<TFrmBxPed>("aRes_BxPed", [&](TFrmBxPed* d) {
        typeInto(d->EdtNPed, QStringLiteral("700"));
        QTest::mouseClick(d->BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(rows(d->Grid), 2);
        QTest::mouseClick(d->BtnTodos, Qt::LeftButton);
        // The document's status cannot be written (its column is gone): the lines closed before stay open.
        conn().execute("ALTER TABLE ctrped RENAME COLUMN dtatual TO dtatual_x");
        QTest::mouseClick(d->BtnGravar, Qt::LeftButton);
        // The failed save keeps the form open and reports the failure.
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("Nenhuma linha foi baixada")));
        // The column is renamed back inside the handler, so the schema is whole again before the
        // checks below.
        conn().execute("ALTER TABLE ctrped RENAME COLUMN dtatual_x TO dtatual");
    });
    // Neither line is closed, and the reserved counter keeps its 2.
    EXPECT_TRUE(conn().scalar("SELECT baixa FROM reserva WHERE nreg = :r", {{":r", a}}).isNull());
    EXPECT_TRUE(conn().scalar("SELECT baixa FROM reserva WHERE nreg = :r", {{":r", b}}).isNull());
    EXPECT_EQ(counter("reserva", "000010"), 2);
}

ZC_DB_TEST_SUITE(FrmBxPedTest);

}  // namespace
