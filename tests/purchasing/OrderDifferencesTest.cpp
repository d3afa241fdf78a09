// "Dif Pedido x Recebido" opened from its menu entry: the criteria are typed as a user does and the
// preview is read back line by line.
#include "ShellFixture.h"

#include "core/forms/FrmPreview.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/LookupField.h"
#include "core/widgets/Messages.h"
#include "purchasing/OrderDifferences.h"
#include "purchasing/forms/FrmDifPed.h"
#include "shell/Login.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"
#include "shell/forms/PurchasingActions.h"

#include <QAction>
#include <QAbstractButton>
#include <QPushButton>
#include <QLabel>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace zc;
using namespace zc::purchasing;

namespace {

// The page texts of the preview a button opens (empty when none opened); the preview is closed.
QStringList PreviewOf(QAbstractButton* button) {
    // The zero-delay timer is queued before the click, so it runs inside the modal loop the
    // preview starts. It collects the text of every page and closes the preview so that mouseClick
    // returns. When no preview becomes modal, the list stays empty.
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        if (auto* pv = qobject_cast<core::TFrmPreview*>(QApplication::activeModalWidget())) {
            for (int p = 0; p < pv->document().pageCount(); ++p) texts << pv->document().pageTexts(p);
            pv->close();
        }
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // Runs the queued timer when no modal loop did, so it cannot fire during a later step.
    QCoreApplication::processEvents();
    return texts;
}

// Types as a user does: focus, select all so the text replaces the old code, type, then Tab.
// editingFinished is also emitted explicitly, so handlers tied to it run even if the Tab does not
// leave the field.
void Type(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
    emit e->editingFinished();
}

}  // namespace

class OrderDifferencesTest : public test::ShellDbTest {
protected:
    void SetUp() override {
        ShellDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // One branch, a user ANA holding the "difped" right, and a cfg row for machine 4242 are
        // what the login and the menu action need.
        addBranch("01", "Matriz");
        setObs("");
        addUser("ANA", "pw", {"difped"});
        conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
        // ED0001 also exists as client 'C' under another name, and the report must show the
        // supplier's name, EDITORA ALFA. ED003 is the five-character code.
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('ED0001', 'F', 'EDITORA ALFA'), "
                       "('ED0002', 'F', 'EDITORA BETA'), ('ED003', 'F', 'EDITORA CURTA'), ('ED0001', 'C', 'CLIENTEHOMONIMO')");
        // Edition '3', NULL and '' yield "DOM CASMURRO − ASSIS 3  ED" but plain "VIDAS SECAS −
        // RAMOS" and "IRACEMA − ALENCAR".
        conn().execute("INSERT INTO livros (nbook, title, author, edition) VALUES ('000011', 'DOM CASMURRO', 'ASSIS', '3'), "
                       "('000012', 'VIDAS SECAS', 'RAMOS', NULL), ('000013', 'IRACEMA', 'ALENCAR', '')");
        // 501 a purchase paid by slip, 502 a voucher purchase (no payment method), 503 a consignment
        // of another supplier, 504 a settlement of the 5-character supplier, 505 out of the period.
        struct Doc { int nped; const char* op; const char* cf; const char* fpg; QDate day; int nf; double vl; };
        // 505 falls on 1 June, outside the May period. A null payment method or an nf of 0 is
        // stored as NULL.
        const Doc docs[] = {{501, "6", "ED0001", "BL", {2026, 5, 4}, 9001, 1234.5},
                            {502, "6", "ED0001", nullptr, {2026, 5, 31}, 0, 80},
                            {503, "5", "ED0002", "BL", {2026, 5, 10}, 9003, 60},
                            {504, "M", "ED003", "BL", {2026, 5, 1}, 9004, 10},
                            {505, "6", "ED0001", "BL", {2026, 6, 1}, 9005, 10}};
        for (const Doc& d : docs)
            conn().execute("INSERT INTO ctr (nped, op, cliforn, filial, dtped, fpg, nf, vlped) VALUES (:n, :op, :cf, '01', :d, :f, :nf, :v)",
                           {{":n", d.nped}, {":op", d.op}, {":cf", d.cf}, {":d", d.day},
                            {":f", d.fpg ? QVariant(QString::fromLatin1(d.fpg)) : QVariant()},
                            {":nf", d.nf ? QVariant(d.nf) : QVariant()}, {":v", d.vl}});
        // Columns are prlista, prunit, prlistaped and prunitped. For the first row: received 27 of
        // 30 is 10% off, ordered 24 of 30 is 20% off, a 10,0 difference.
        const char* diffs[] = {
            "(501, '000012', 4, 'P', 30, 27, 30, 24)",   // price differs: ordered at 20% off, received at 10%
            "(501, '000011', 2, 'I', 50, 45, 0, 0)",     // received without an order
            "(502, '000013', 1, 'D', 20, 20, 0, 15)",    // an order line with a unit price but no list price
            "(503, '000011', 3, 'E', 0, 0, 40, 40)",
            "(504, '000012', 1, 'S', 10, 10, 10, 10)",
            "(505, '000012', 1, 'I', 10, 10, 0, 0)"};
        for (const char* v : diffs)
            conn().execute(QStringLiteral("INSERT INTO difped (nped, nbook, qtde, tipo, prlista, prunit, prlistaped, prunitped) VALUES ") +
                           QString::fromLatin1(v));
    }

    // Opens the screen from its menu entry and runs fn on it.
    void fromMenu(const std::function<void(TFrmDifPed*)>& fn) {
        // Logs ANA in and activates her menu. The action must exist and be enabled for her right.
        auto ctx = context();
        shell::TFrmPrincipal main(std::move(ctx));
        shell::Login login(main.context());
        ASSERT_EQ(login.verificar("ANA", "pw").outcome, shell::Login::Outcome::Ok);
        main.AtivaMenu(login.concluir());
        QAction* a = main.menus()->action("aRel_AC_PedxRec");
        ASSERT_TRUE(a);
        ASSERT_TRUE(a->isEnabled());
        bool opened = false;
        // Queued before trigger so it runs in the screen's modal loop. It runs fn, then closes the
        // screen so trigger returns.
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<TFrmDifPed*>(QApplication::activeModalWidget());
            if (!f) return;
            opened = true;
            fn(f);
            f->close();
        });
        a->trigger();
        EXPECT_TRUE(opened);
        // The screen's action id must also be listed among the purchasing actions.
        EXPECT_TRUE(shell::PurchasingActionIds().contains("aRel_AC_PedxRec"));
    }

    core::MessageCapture messages;
};

TEST_P(OrderDifferencesTest, ReportGroupsTheDifferencesOfEachDocumentOfThePeriod) {
    fromMenu([this](TFrmDifPed* f) {
        // The operation choice starts at 0, every operation.
        EXPECT_EQ(f->RGOp->checkedId(), 0);
        f->dtInicio->setDate({2026, 5, 1});
        f->dtFim->setDate({2026, 5, 31});
        const QStringList page = PreviewOf(f->BtnVis);
        ASSERT_FALSE(page.isEmpty()) << messages.lastText().toStdString();
        const char* expected[] = {
            "Diferença Pedido x Recebido: 01/05/26 a 31/05/26",
            "Ped: 501   Op: Compra   Fornecedor: ED0001 - EDITORA ALFA",
            "DOM CASMURRO - ASSIS 3  ED", "VIDAS SECAS - RAMOS", "30,00", "20,0", "10,0", "50,00",
            "Dt Pedido: 04/05/26   NFiscal: 9001   Valor Ped: 1.234,50",
            "Ped: 502   Op: Vale   Fornecedor: ED0001 - EDITORA ALFA",
            "IRACEMA - ALENCAR",
            "Ped: 503   Op: Consignação   Fornecedor: ED0002 - EDITORA BETA",
            "Ped: 504   Op: Acerto Csg   Fornecedor: ED003 - EDITORA CURTA",
            "Tipo: I-Incluído sem pedido   E-Excluído   S-Incluído por substituição    P-Preço diferente   D-Desconto diferente"};
        for (const char* s : expected) EXPECT_TRUE(page.contains(QString::fromUtf8(s))) << s << "\n" << page.join('|').toStdString();
        // Document 505, dated after the period, never appears.
        EXPECT_FALSE(page.join('|').contains("505"));
        // Order by document, then title: DOM CASMURRO before VIDAS SECAS within 501.
        EXPECT_LT(page.indexOf("DOM CASMURRO - ASSIS 3  ED"), page.indexOf("VIDAS SECAS - RAMOS"));
        EXPECT_LT(page.indexOf("VIDAS SECAS - RAMOS"), page.indexOf("IRACEMA - ALENCAR"));
    });
    // Prices shown as "-" where there is nothing to show, and no division by a zero list price.
    core::AppContext ctx(openAnother());
    // Five rows: 501 has two and 502, 503 and 504 one each. 505 is out of the period.
    const report::RowSet rows = OrderDifferences(ctx, {{2026, 5, 1}, {2026, 5, 31}, {}, DifPedOp::Todas});
    ASSERT_EQ(rows.rowCount(), 5);
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString tipo = rows.value(r, "tipo").toString();
        SCOPED_TRACE(tipo.toStdString());
        // Received without an order (ordered prices 0): the order's price and percentage print as
        // "-".
        if (tipo == "I") {
            EXPECT_EQ(rows.value(r, "precoped").toString(), "-");
            EXPECT_EQ(rows.value(r, "percped").toString(), "-");
        }
        // The list price on the order is 0, so no ordered percentage is computed. The received
        // side, 20 at 20, gives 0,0.
        if (tipo == "D") {
            EXPECT_EQ(rows.value(r, "precoped").toString(), "-");
            EXPECT_EQ(rows.value(r, "percped").toString(), "-");
            EXPECT_EQ(rows.value(r, "descperc").toString(), "0,0");
        }
        // Excluded lines have received prices 0, so no received discount is shown.
        if (tipo == "E") EXPECT_EQ(rows.value(r, "descperc").toString(), "-");
    }
}

TEST_P(OrderDifferencesTest, SupplierAndOperationNarrowTheReport) {
    fromMenu([this](TFrmDifPed* f) {
        f->dtInicio->setDate({2026, 5, 1});
        f->dtFim->setDate({2026, 5, 31});
        // A supplier with only consignments and "Compra" chosen: nothing to show.
        Type(f->DBCF->codeEdit(), "ED0002");
        EXPECT_EQ(f->LblCF->text(), "EDITORA BETA");
        QTest::mouseClick(f->RGOp->button(1), Qt::LeftButton);
        EXPECT_TRUE(PreviewOf(f->BtnVis).isEmpty());
        EXPECT_EQ(messages.lastText(), "Não existem Diferenças com estes critérios");
        QTest::mouseClick(f->RGOp->button(2), Qt::LeftButton);
        QStringList page = PreviewOf(f->BtnVis);
        // With a supplier chosen, the heading ends with that supplier's name.
        EXPECT_TRUE(page.contains("Diferença Pedido x Recebido: 01/05/26 a 31/05/26 - EDITORA BETA")) << page.join('|').toStdString();
        EXPECT_TRUE(page.contains(QString::fromUtf8("Ped: 503   Op: Consignação   Fornecedor: ED0002 - EDITORA BETA")));
        EXPECT_FALSE(page.join('|').contains("Ped: 501"));
        // A five-character code filters, but the heading names no supplier.
        Type(f->DBCF->codeEdit(), "ED003");
        QTest::mouseClick(f->RGOp->button(3), Qt::LeftButton);
        page = PreviewOf(f->BtnVis);
        EXPECT_TRUE(page.contains("Diferença Pedido x Recebido: 01/05/26 a 31/05/26")) << page.join('|').toStdString();
        EXPECT_TRUE(page.contains("Ped: 504   Op: Acerto Csg   Fornecedor: ED003 - EDITORA CURTA"));
        EXPECT_FALSE(page.join('|').contains("Ped: 503"));
    });
}

ZC_DB_TEST_SUITE(OrderDifferencesTest);
