// "Pedidos Clientes x Recebimento" as a user drives it: a new report allocating the goods received to
// the open customer demand, the filters and product search, and the printouts.
#include "ConsignmentFixture.h"

#include "purchasing/forms/FrmPedRec.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace zc;
using zc::purchasing::TFrmPedRec;

namespace {

// Customer quotes, receipts and the report rows written to axreclv for branch 001.
class PedRecTest : public zc::test::ConsignmentTest {
protected:
    // A reserved quote line of a customer, authorised at the given time.
    void reserved(int nped, const char* customer, QDateTime authorised, const char* nbook, int qtde, int qtsep = 0) {
        // A quote header with env 'P' and its authorisation time, which decides which customer is
        // served first, plus one orc line with baixa 'R' and qtsep already separated.
        conn().execute("INSERT INTO ctrped (nped, op, env, cliforn, dtped, filial, dtautoriza) VALUES (:n, 'O', 'P', :c, :d, '001', :a)",
                       {{":n", nped}, {":c", customer}, {":d", authorised.date()}, {":a", authorised}});
        conn().execute("INSERT INTO orc (nped, nbook, qtde, qtbaixa, qtsep, prlista, prunit, baixa) "
                       "VALUES (:n, :b, :q, 0, :s, 50, 40, 'R')",
                       {{":n", nped}, {":b", nbook}, {":q", qtde}, {":s", qtsep}});
    }
    // The report's rows: customer, order and quantity of each, as stored.
    QStringList stored() {
        QStringList out;
        // Rows in nreg order, the order the report wrote them; stock rows have a null nped and
        // show it empty.
        db::Query q(conn(), "SELECT cliforn, nped, nbook, qtde, npedff FROM axreclv WHERE filial = '001' ORDER BY nreg");
        q.exec();
        while (q.next())
            out << QStringLiteral("%1/%2/%3/%4/%5").arg(q.str("cliforn").trimmed(), q.isNull("nped") ? QString() : q.str("nped"), q.str("nbook"), q.str("qtde"),
                                                         q.str("npedff"));
        return out;
    }
};

// Traced: 10 of 000010 go 4 to 501 (authorised first) and 6 to 500 (of its 8); 000020 needs 6-2
// separated-1 on the picking list=3 for 502, 7 to stock; 000030 from 603 goes 2 to branch order
// 503, 1 to stock, while 602 is left out.
TEST_P(PedRecTest, ReceiptsAreAllocatedToTheOldestDemandAndTheRestToStock) {
    const QDateTime t(QDate::currentDate().addDays(-5), QTime(10, 0));
    // Adds customer 000200 and branch 002, whose name ends the Fim header.
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('000200', 'C', 'BRUNO'), ('002', 'X', 'FILIAL NORTE')");
    reserved(500, "000200", t.addDays(1), "000010", 8);          // authorised later
    reserved(501, "000100", t, "000010", 4);                     // authorised first
    reserved(502, "000100", t, "000020", 6, 2);                  // 2 separated, 1 on a picking list
    // The picking list holds 1 more of 000020 for 502, so only 3 of its 6 still need goods.
    conn().execute("INSERT INTO axitsep (filial, napanha, nped, cliforn, nbook, qtde, qtsep) VALUES ('001', 1, 502, '000100', '000020', 1, 0)");
    // A sent order of branch 002 addressed to this branch.
    conn().execute("INSERT INTO ctrped (nped, op, env, cliforn, dtped, filial, dtautoriza) VALUES (503, 'X', 'E', '001', :d, '002', :a)",
                   {{":d", t.date()}, {":a", t}});
    conn().execute("INSERT INTO pedfil (nped, nbook, qtde, qtbaixa, qtsep, prlista, prunit) VALUES (503, '000030', 2, 0, 0, 40, 40)");
    // Received: 10 of 000010 (consignment 600), 10 of 000020 (purchase 601), 5 of 000030 (purchase
    // 602, for an institution: not counted) and 3 of 000030 by transfer (603).
    doc(600, "5", "ED0001", t.date(), "000010", 10);
    doc(601, "6", "ED0001", t.date(), "000020", 10);
    doc(602, "6", "ED0001", t.date(), "000030", 5);
    // Setting an institution on 602 keeps its 5 units out of the allocation.
    conn().execute("UPDATE ctr SET instituicao = '000200' WHERE nped = 602");
    // Transfer 603 from branch 002 with NF 77 is the last document, shown in Fim.
    conn().execute("INSERT INTO ctr (nped, op, es, cliforn, tipo, filial, dtped, hora, nf) VALUES (603, 'A', 'E', '002', 'X', '001', :d, '09:30', 77)",
                   {{":d", t.date()}});
    conn().execute("INSERT INTO movfil (nped, nbook, qtde) VALUES (603, '000030', 3)");
    logInConsignment();

    openFromMenu<TFrmPedRec>("aExped_PedxRec", [this](TFrmPedRec* f) {
        EXPECT_TRUE(f->Inicio->text().isEmpty());
        // Declining the confirmation writes no row.
        messages.answers.push_back(false);
        QTest::mouseClick(f->BtnNovoRel, Qt::LeftButton);
        EXPECT_TRUE(stored().isEmpty());
        messages.answers.push_back(true);
        QTest::mouseClick(f->BtnNovoRel, Qt::LeftButton);
        EXPECT_EQ(stored(), QStringList({"000100/501/000010/4/600", "000200/500/000010/6/600", "000100/502/000020/3/601",
                                         "999999//000020/7/601", "002/503/000030/2/603", "999999//000030/1/603"}))
            << stored().join(' ').toStdString();
        EXPECT_EQ(f->shownRows().rowCount(), 6);
        // Inicio and Fim show the first and last documents the report covered, 600 and 603.
        EXPECT_TRUE(f->Inicio->text().startsWith("Ped 600  NF  ")) << f->Inicio->text().toStdString();
        EXPECT_TRUE(f->Fim->text().startsWith("Ped 603  NF 77 ")) << f->Fim->text().toStdString();
        EXPECT_TRUE(f->Fim->text().endsWith(" - FILIAL NORTE")) << f->Fim->text().toStdString();

        // Nothing received since: the report is kept.
        messages.answers.push_back(true);
        QTest::mouseClick(f->BtnNovoRel, Qt::LeftButton);
        // A second run finds no document after 603 and keeps the 6 stored rows.
        EXPECT_EQ(messages.lastText(), "Não existem novos recebimentos após este período");
        EXPECT_EQ(stored().size(), 6);

        // Filters: a customer, the stock, an order nobody has.
        QTest::keyClicks(f->EdtCF, "000100");
        EXPECT_EQ(f->LblCF->text(), "ANA D'ÁVILA");
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        // Customer 000100 has two rows, orders 501 and 502.
        EXPECT_EQ(f->shownRows().rowCount(), 2);
        f->EdtCF->setText("999999");
        // Code 999999 is labelled as stock and filters the two stock rows.
        EXPECT_EQ(f->LblCF->text(), "Estoque");
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(f->shownRows().rowCount(), 2);
        EXPECT_EQ(f->LblCliente->text(), "ESTOQUE");
        QTest::mouseClick(f->BtnLimpar, Qt::LeftButton);
        EXPECT_EQ(f->LblCF->text(), "Todos os clientes");
        QTest::keyClicks(f->EdPedido, "999");
        QTest::keyClick(f->EdPedido, Qt::Key_Return);
        // The unknown order only warns; the grid keeps all 6 rows.
        EXPECT_EQ(messages.lastText(), "Não existem itens com estes critérios");
        EXPECT_EQ(f->shownRows().rowCount(), 6);

        // A 10-digit ISBN finds the row stored with its EAN-13; an unknown code is said so.
        QTest::keyClicks(f->EdCodProd, "8500000027");
        QTest::mouseClick(f->BtnPesqProd, Qt::LeftButton);
        // The cursor moves to the 000020 row.
        EXPECT_EQ(f->shownRows().value(f->Grid->currentIndex().row(), "nbook").toString(), "000020");
        f->EdCodProd->setText("123");
        QTest::mouseClick(f->BtnPesqProd, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), "código não encontrado");
    });

    // A later receipt: the next report covers only documents after the current one.
    doc(610, "6", "ED0002", QDate::currentDate(), "000040", 2);
    // Fim still shows 603, the end of the kept report.
    openFromMenu<TFrmPedRec>("aExped_PedxRec", [this](TFrmPedRec* f) {
        EXPECT_TRUE(f->Fim->text().startsWith("Ped 603")) << f->Fim->text().toStdString();
        messages.answers.push_back(true);
        QTest::mouseClick(f->BtnNovoRel, Qt::LeftButton);
        // The new report replaces the stored rows and covers only 610; with no demand for 000040
        // all 2 go to stock.
        EXPECT_EQ(stored(), QStringList({"999999//000040/2/610"}));
        EXPECT_EQ(f->shownRows().rowCount(), 1);
    });
}

TEST_P(PedRecTest, PrintoutsGroupByOrder) {
    const QDateTime t(QDate::currentDate().addDays(-2), QTime(9, 0));
    // 700 wants 3 and 701, authorised 60 seconds later, wants 2 of 000010; the 6 received give 3,
    // 2 and 1 to stock, so three rows.
    reserved(700, "000100", t, "000010", 3);
    conn().execute("INSERT INTO ctrped (nped, op, env, cliforn, dtped, filial, dtautoriza) VALUES (701, 'O', 'P', '000100', :d, '001', :a)",
                   {{":d", t.date()}, {":a", t.addSecs(60)}});
    conn().execute("INSERT INTO orc (nped, nbook, qtde, qtbaixa, qtsep, prlista, prunit, baixa) VALUES (701, '000010', 2, 0, 0, 0, 0, 'R')");
    doc(710, "6", "ED0001", t.date(), "000010", 6);
    logInConsignment();
    // The text printer model makes the printout raw text, read back through receiptBytes.
    main->context().session().vModImp = QStringLiteral("Matricial (Texto)");
    openFromMenu<TFrmPedRec>("aExped_PedxRec", [this](TFrmPedRec* f) {
        messages.answers.push_back(true);
        QTest::mouseClick(f->BtnNovoRel, Qt::LeftButton);
        ASSERT_EQ(f->shownRows().rowCount(), 3);
        // Index 1 groups by order, so each of the three orders gets its own page.
        f->Agrupamento->setCurrentIndex(1);
        messages.answers.push_back(true);
        QTest::mouseClick(f->BtnImprimir, Qt::LeftButton);
    });
    const QString text = QString::fromLatin1(receiptBytes());
    // One page per order (700, 701 and the stock), each with its total; the discount of 700 is 20 %.
    EXPECT_EQ(text.count("Pedidos de Cliente x Recebimento"), 3) << text.toStdString();
    EXPECT_TRUE(text.contains("Pedido: 700  Nome: 000100 - ANA D")) << text.toStdString();
    // 700 lists at 50 and sells at 40: (50-40)/50 = 20 % next to its quantity 3.
    EXPECT_TRUE(text.contains(" 20,0    3")) << text.toStdString();
    EXPECT_TRUE(text.contains("Nome: ESTOQUE"));
    EXPECT_EQ(text.count("Total do Pedido"), 3);
    EXPECT_TRUE(text.contains("Total de Itens:"));

    // The graphical report of the other printers.
    main->context().session().vModImp = QStringLiteral("Jato de Tinta");
    openFromMenu<TFrmPedRec>("aExped_PedxRec", [this](TFrmPedRec* f) {
        messages.answers.push_back(true);
        const QString pages = previewText(f->BtnImprimir);
        EXPECT_TRUE(pages.contains("Pedidos de Clientes x Recebimentos")) << pages.toStdString();
        EXPECT_TRUE(pages.contains("Cliente: 000100 - ANA D")) << pages.toStdString();
        EXPECT_TRUE(pages.contains("Cliente: ESTOQUE"));
        EXPECT_TRUE(pages.contains("Endereço: RUA UM - RIO DE JANEIRO RJ CEP:")) << pages.toStdString();
    });
}

ZC_DB_TEST_SUITE(PedRecTest);

}  // namespace
