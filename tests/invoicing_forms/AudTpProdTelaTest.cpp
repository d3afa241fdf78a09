#include "FiscFormsFixture.h"
#include "core/widgets/QueryGrid.h"
#include "invoicing/forms/FrmAudTpProd.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

using namespace zc;
using invoicing::TFrmAudTpProd;

// Fixture holding the seeded purchases and the helpers that drive and inspect the audit screen.
class AudTpProdTelaTest : public FiscFormsTest {
protected:
    void SetUp() override {
        FiscFormsTest::SetUp();
        // The inserts need the database the base setup opens.
        if (IsSkipped() || HasFatalFailure()) return;
        const char* rows[] = {
            "INSERT INTO cliforn (codigo, tipo, nome) VALUES ('000100', 'F', 'EDITORA ALFA')",
            "INSERT INTO cliforn (codigo, tipo, nome) VALUES ('000200', 'F', 'DISTRIBUIDORA BETA')",
            "INSERT INTO tipo_produto (codigo, nome, classfisc) VALUES ('L', 'LIVROS', '49019900')",
            "INSERT INTO tipo_produto (codigo, nome, classfisc) VALUES ('002', 'CELULARES', '85171231')",
            "INSERT INTO livros (nbook, title, tpprod, unid) VALUES ('000011', 'DOM CASMURRO', 'L', 'UN')",
            "INSERT INTO livros (nbook, title, tpprod, unid) VALUES ('000012', 'TELEFONE', '002', 'UN')",
            "INSERT INTO livros (nbook, title, tpprod, unid) VALUES ('000013', 'IRACEMA', 'L', 'UN')",
            "INSERT INTO ctr (nped, cliforn, tipo, filial) VALUES (1, '000100', 'F', '01')",
            "INSERT INTO ctr (nped, cliforn, tipo, filial) VALUES (2, '000200', 'F', '01')",
            // Supplier 100: a book typed as a phone, a phone without NCM, a book that is right.
            "INSERT INTO movfor (nped, nbook, tpprod, ncm) VALUES (1, '000011', '002', '85171231')",
            "INSERT INTO movfor (nped, nbook, tpprod, ncm) VALUES (1, '000012', '002', NULL)",
            "INSERT INTO movfor (nped, nbook, tpprod, ncm) VALUES (1, '000013', 'L', '49019900')",
            // Supplier 200 has the same wrong book.
            "INSERT INTO movfor (nped, nbook, tpprod, ncm) VALUES (2, '000011', '002', '85171231')",
        };
        // Inserted in order so every movfor row finds its order and product already present.
        for (const char* sql : rows) conn().execute(QString::fromUtf8(sql));
    }
    static void filtrar(TFrmAudTpProd& f, const QString& code) {
        // keyClicks appends, so the field is cleared first.
        f.EdtForn->clear();
        QTest::keyClicks(f.EdtForn, code);
        QTest::mouseClick(f.btnFiltrar, Qt::LeftButton);
    }
    static QStringList produtos(TFrmAudTpProd& f) {
        QStringList out;
        // Maps each visible row to its source row, so rows hidden after a correction are not
        // reported.
        for (int v = 0; v < f.DBGrid1->visibleRowCount(); ++v)
            out << f.DBGrid1->rows().value(f.DBGrid1->sourceRowAt(v), "nbook").toString().trimmed();
        return out;
    }
    QString linhas(int nped) {
        QStringList out;
        // A null NCM is read as '-', giving one comparable string such as "000012 002 -".
        zc::db::Query q(conn(), "SELECT nbook, tpprod, COALESCE(ncm, '-') FROM movfor WHERE nped = :n ORDER BY nbook");
        q.bind(":n", nped).exec();
        while (q.next()) out << q.value(0).toString().trimmed() + " " + q.value(1).toString().trimmed() + " " + q.value(2).toString().trimmed();
        return out.join(", ");
    }
};

TEST_P(AudTpProdTelaTest, ADoubleClickCorrectsTheRowOnTheSuppliersNotesOnly) {
    naJanela<TFrmAudTpProd>("aUtil_AudTpProd", [&](TFrmAudTpProd& f) {
        QTest::keyClicks(f.EdtForn, "00010");
        // The supplier's name appears only once six characters are typed.
        EXPECT_EQ(f.LblEditora->text(), "") << "fewer than 6 characters";
        QTest::keyClicks(f.EdtForn, "0");
        EXPECT_EQ(f.LblEditora->text(), "EDITORA ALFA");
        QTest::mouseClick(f.btnFiltrar, Qt::LeftButton);
        ASSERT_EQ(produtos(f), QStringList({"000011", "000012"}));
        EXPECT_EQ(f.Qtde->text(), "2");
        EXPECT_EQ(f.DBGrid1->rows().value(0, "mov_tipo").toString(), "002");
        // The shown NCM is the one of the product's type 'L', not the line's.
        EXPECT_EQ(f.DBGrid1->rows().value(0, "ncm").toString(), "49019900");

        // The grid's inner view is found so that clicks land on a real cell.
        auto* view = f.DBGrid1->findChild<QTableView*>();
        ASSERT_TRUE(view);
        const QRect cell = view->visualRect(view->model()->index(0, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        // The double click corrects the first row, which then leaves the list and the count.
        EXPECT_EQ(produtos(f), QStringList({"000012"}));
        EXPECT_EQ(f.Qtde->text(), "1");

        // Corrigir corrects the one remaining row.
        QTest::mouseClick(f.BtnCorrigir, Qt::LeftButton);
        EXPECT_TRUE(produtos(f).isEmpty());
        EXPECT_EQ(f.Qtde->text(), "0");
    });
    // 000011 takes type L and its NCM; 000012 gets type 002's NCM; 000013 is untouched.
    EXPECT_EQ(linhas(1), "000011 L 49019900, 000012 002 85171231, 000013 L 49019900");
    // Supplier 200 has the same wrong line, yet only supplier 100's lines change.
    EXPECT_EQ(linhas(2), "000011 002 85171231") << "another supplier's note is not touched";
}

TEST_P(AudTpProdTelaTest, TodosCorrectsEveryRowAfterTheQuestion) {
    naJanela<TFrmAudTpProd>("aUtil_AudTpProd", [&](TFrmAudTpProd& f) {
        filtrar(f, "000100");
        // Answering No leaves the list and the stored lines as they were.
        messages.answers = {false};
        QTest::mouseClick(f.BtnImp, Qt::LeftButton);
        EXPECT_EQ(produtos(f).size(), 2);
        EXPECT_EQ(linhas(1), "000011 002 85171231, 000012 002 -, 000013 L 49019900");

        messages.answers = {true};
        QTest::mouseClick(f.BtnImp, Qt::LeftButton);
        EXPECT_EQ(messages.shown.back().caption, "Atenção - Muito Cuidado!");
        EXPECT_TRUE(produtos(f).isEmpty());
        EXPECT_EQ(f.Qtde->text(), "0");
        // The progress bar is hidden once every row is done.
        EXPECT_TRUE(f.Barra1->isHidden());
    });
    EXPECT_EQ(linhas(1), "000011 L 49019900, 000012 002 85171231, 000013 L 49019900");
}

TEST_P(AudTpProdTelaTest, MessagesForNoSupplierAndNoDifferencesAndTheReport) {
    naJanela<TFrmAudTpProd>("aUtil_AudTpProd", [&](TFrmAudTpProd& f) {
        QTest::mouseClick(f.btnFiltrar, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), "Selecione fornecedor para filtrar");
        // Supplier 200's line is made right, so filtering it finds nothing.
        conn().execute("UPDATE movfor SET tpprod = 'L', ncm = '49019900' WHERE nped = 2");
        filtrar(f, "000200");
        EXPECT_EQ(messages.lastText(), QString::fromUtf8("Não foram encontradas diferenças para este fornecedor"));
        EXPECT_EQ(f.Qtde->text(), "0");

        filtrar(f, "000100");
        QString opened;
        // The preview is modal; the timer records its title and closes it so the click returns,
        // and the check against the audit screen ignores it when no preview opened.
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget(); w && w != &f) {
                opened = w->windowTitle();
                w->close();
            }
        });
        QTest::mouseClick(f.BtnVis, Qt::LeftButton);
        EXPECT_FALSE(opened.isEmpty()) << "the report preview opens";
    });
}

ZC_DB_TEST_SUITE(AudTpProdTelaTest);
