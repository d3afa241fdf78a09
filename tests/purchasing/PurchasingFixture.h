#pragma once
// The program as a buyer meets it: the sales-screen world (branch "001", products with stock, a
// logged-in main window) plus a supplier, opened on the purchasing entries of the menu.

#include "SalesScreenFixture.h"

#include "core/forms/FrmPreview.h"
#include "platform/report/ReportDocument.h"

namespace zc::test {

class PurchasingTest : public SalesScreenTest {
protected:
    void SetUp() override {
        SalesScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, shortn, estado, contato, telcom, email, fatmin) VALUES "
                       "('ED0001', 'F', 'EDITORA UM', 'EDUM', 'SP', 'JOAO', '1111-2222', 'pedidos@editoraum.com.br', 150), "
                       "('ED0002', 'F', 'EDITORA DOIS', 'EDDOIS', 'SP', 'RITA', '3333-4444', '', 0), "
                       "('002', 'X', 'FILIAL DOIS', 'FIL2', 'RJ', '', '', '', 0)");
        conn().execute("UPDATE livros SET publisher = 'ED0001', supplier = 'ED0001', cst = 'S01'");
        conn().execute("UPDATE livros SET publisher = 'ED0002', supplier = 'ED0002', cst = 'S02' WHERE nbook = '000050'");
    }
    // A stored supplier-order header.
    void order(int nped, const char* cliforn, const QVariant& env, const QDate& dtped, const char* filial = "001") {
        conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, dtped, env) VALUES (:n, 'P', :c, :f, :d, :e)",
                       {{":n", nped}, {":c", QString::fromLatin1(cliforn)}, {":f", QString::fromLatin1(filial)}, {":d", dtped}, {":e", env}});
    }
    // A supplier-order line (nped 0: still without order).
    int pedfor(int nped, const char* nbook, int qtde, int qtbaixa = 0, const char* filorigem = "001", double price = 0) {
        return conn()
            .scalar("INSERT INTO pedfor (nped, nbook, qtde, qtbaixa, prlista, prunit, vlvenda, di, filial, filorigem, shortn, priori) "
                    "VALUES (:n, :b, :q, :qb, :p, :p2, :v, 'D', :fo, :fo2, 'EDUM', 0) RETURNING nreg",
                    {{":n", nped}, {":b", QString::fromLatin1(nbook)}, {":q", qtde}, {":qb", qtbaixa}, {":p", price}, {":p2", price},
                     {":v", price * qtde}, {":fo", QString::fromLatin1(filorigem)}, {":fo2", QString::fromLatin1(filorigem)}})
            .toInt();
    }
    // Clicks a button that opens a report preview; the texts of its pages, the preview closed.
    static QStringList previewOf(QAbstractButton* b) {
        QStringList texts;
        bool opened = false;
        whenModal<core::TFrmPreview>([&](core::TFrmPreview* pv) {
            opened = true;
            for (int p = 0; p < pv->document().pageCount(); ++p) texts << pv->document().pageTexts(p);
            pv->close();
        });
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_TRUE(opened);
        return texts;
    }
    QString text(const QString& sql, const db::Params& p = {}) { return conn().scalar(sql, p).toString(); }
};

}  // namespace zc::test
