#pragma once
// Branch "001" receiving consignments: a logged-in main window (consignment edition) whose purchasing
// entries open the real screens, two suppliers, products with stock, and helpers that store
// consignment documents and symbolic returns as the counter form leaves them.

#include "orders_counter/CounterE2EFixture.h"

#include "common/ModalWindow.h"
#include "core/forms/FrmPreview.h"
#include "platform/report/ReportDocument.h"
#include "shell/forms/PurchasingActions.h"

#include <QAbstractItemModel>
#include <QTableView>

namespace zc::test {

class ConsignmentTest : public CounterE2ETest {
protected:
    void SetUp() override {
        CounterE2ETest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, shortn, estado, fj, cgc) VALUES "
                       "('ED0001', 'F', 'EDITORA UM', 'EDUM', 'SP', 'J', '11222333000181'), "
                       "('ED0002', 'F', 'EDITORA DOIS', 'EDDOIS', 'SP', 'J', '11444777000161')");
        conn().execute("UPDATE livros SET publisher = 'ED0001'");
    }

    // Logs in on an edition that receives consignments, with the purchasing entries wired like the counter's.
    void logInConsignment() {
        logIn(QStringLiteral("Tamblor"));
        shell::RegisterPurchasingActions(*main, [this](orders::TFrmPed& f) { wire(f); });
    }

    // A stored document of a supplier (header and one line); returns the line's key.
    int doc(int nped, const char* op, const char* cliforn, QDate d, const char* nbook, int qtde, int qtbaixa = 0,
            double prunit = 10, double prlista = 20, QVariant nf = {}, QVariant baixa = {}, const char* filial = "001",
            QVariant nfAnt = {}) {
        if (conn().scalar("SELECT COUNT(*) FROM ctr WHERE nped = :n", {{":n", nped}}).toInt() == 0)
            conn().execute("INSERT INTO ctr (nped, op, es, cliforn, tipo, filial, dtped, nf, vlped) "
                           "VALUES (:n, :op, :es, :c, 'F', :f, :d, :nf, 0)",
                           {{":n", nped}, {":op", op}, {":es", QString(op) == "Q" ? "S" : "E"}, {":c", cliforn}, {":f", filial},
                            {":d", d}, {":nf", nf}});
        return conn()
            .scalar("INSERT INTO movfor (nped, nbook, filial, qtde, qtbaixa, prunit, prlista, baixa, nf_ant) "
                    "VALUES (:n, :b, :f, :q, :qb, :p, :pl, :bx, :na) RETURNING nreg",
                    {{":n", nped}, {":b", nbook}, {":f", filial}, {":q", qtde}, {":qb", qtbaixa}, {":p", prunit}, {":pl", prlista},
                     {":bx", baixa}, {":na", nfAnt}})
            .toInt();
    }
    void stock(const char* nbook, int disp, int dp = 0, int exame = 0, int ev = 0, int qtped = 0, const char* filial = "001") {
        conn().execute("DELETE FROM estoque WHERE nbook = :b AND filial = :f", {{":b", nbook}, {":f", filial}});
        conn().execute("INSERT INTO estoque (nbook, filial, disp, dp, exame, ev, qtped) VALUES (:b, :f, :d, :dp, :e, :ev, :q)",
                       {{":b", nbook}, {":f", filial}, {":d", disp}, {":dp", dp}, {":e", exame}, {":ev", ev}, {":q", qtped}});
    }
    // Triggers a menu entry; fn drives the window it opens (of type T), which is closed afterwards.
    template <typename T>
    void openFromMenu(const char* action, std::function<void(T*)> fn) {
        QAction* a = main->menus()->action(QString::fromLatin1(action));
        ASSERT_TRUE(a) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        bool ran = false;
        whenModal<T>([&ran, fn](T* w) {
            ran = true;
            fn(w);
            if (w->isVisible()) w->close();
        });
        a->trigger();
        EXPECT_TRUE(ran) << action;
    }
    // Clicks a button that previews a report and returns the text of its pages.
    static QString previewText(QAbstractButton* button) {
        QString text;
        auto pending = OnModal(QStringLiteral("zc::core::TFrmPreview"), [&text](QWidget* w) {
            const auto& doc = static_cast<core::TFrmPreview*>(w)->document();
            for (int p = 0; p < doc.pageCount(); ++p) text += doc.pageTexts(p).join('\n') + '\n';
            w->close();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        return text;
    }
    static QString cell(QTableView* g, int r, int c) { return g->model()->index(r, c).data().toString(); }
};

}  // namespace zc::test
