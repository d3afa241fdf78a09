// The purchasing reports as a user runs them from the menu: consigned products (detail and summary)
// and the purchase pendencies by publisher and by school, checked on the previewed pages.
#include "ConsignmentFixture.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "purchasing/forms/FrmCCsg.h"
#include "purchasing/forms/FrmPendEd.h"
#include "purchasing/forms/FrmPendEsc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace zc;
using namespace zc::purchasing;

namespace {

// Uses the consignment fixture as it stands.
class PurchaseReportsTest : public zc::test::ConsignmentTest {};

TEST_P(PurchaseReportsTest, ConsignedProductsDetailAndSummary) {
    const QDate d = QDate::currentDate();
    // 10 consigned, 4 returned: 6 open at 7,50 = 45,00.
    doc(200, "5", "ED0001", d.addDays(-40), "000010", 10, 4, 7.5);    // 6 open: 45,00
    doc(201, "5", "ED0001", d.addDays(-5), "000020", 2, 0, 10);
    doc(202, "5", "ED0002", d.addDays(-3), "000030", 3, 0, 20);
    // Fully returned, so never listed.
    doc(203, "5", "ED0001", d, "000040", 9, 9, 10, 20, {}, "6");       // settled: never listed
    doc(204, "5", "ED0001", d.addDays(2), "000050", 1);               // after the end date
    // Branch 002 is outside the logged branch.
    doc(205, "5", "ED0001", d, "000050", 1, 0, 10, 20, {}, {}, "002"); // another branch
    conn().execute("INSERT INTO secao (codigo, nome) VALUES ('LIT', 'LITERATURA')");
    // Only 000020 and 000030 belong to section LIT.
    conn().execute("UPDATE livros SET cst = 'LIT' WHERE nbook IN ('000020', '000030')");
    logInConsignment();
    openFromMenu<TFrmCCsg>("aRel_ProdConsig", [this](TFrmCCsg* f) {
        EXPECT_EQ(f->LblEditora->text(), "Todos os fornecedores");
        EXPECT_EQ(f->dtFim->date(), QDate::currentDate());
        // Without start date every open consignment up to the end date.
        QString text = previewText(f->BtnVis);
        EXPECT_TRUE(text.contains("Fornecedor: ED0001 EDITORA UM")) << text.toStdString();
        EXPECT_TRUE(text.contains("Fornecedor: ED0002 EDITORA DOIS"));
        EXPECT_TRUE(text.contains("45,00"));
        EXPECT_FALSE(text.contains("000040"));
        EXPECT_FALSE(text.contains("000050"));
        EXPECT_TRUE(text.contains("Total de consignações:"));
        // 45 + 2 × 10 + 3 × 20 = 125.
        EXPECT_TRUE(text.contains("125,00")) << text.toStdString();   // 45 + 20 + 60

        // One product, found by its code.
        QTest::keyClicks(f->EdtCod, "000020");
        QTest::keyClick(f->EdtCod, Qt::Key_Return);
        EXPECT_EQ(f->EdtTit->text(), "DOM CASMURRO");
        text = previewText(f->BtnVis);
        EXPECT_TRUE(text.contains("000020"));
        EXPECT_FALSE(text.contains("000030"));
        f->EdtCod->clear();

        // One supplier and a start date.
        QTest::keyClicks(f->EdtForn, "ED0001");
        EXPECT_EQ(f->LblEditora->text(), "EDITORA UM");
        // Ten days back excludes document 200 (40 days). Supplier ED0001 excludes 202.
        f->dtInicio->setDate(QDate::currentDate().addDays(-10));
        text = previewText(f->BtnVis);
        EXPECT_TRUE(text.contains("000020"));
        EXPECT_FALSE(text.contains("000010"));
        EXPECT_FALSE(text.contains("EDITORA DOIS"));
        EXPECT_TRUE(text.contains(" - ED0001 EDITORA UM"));

        // The summary ignores the supplier; the section keeps its products only.
        f->dtInicio->clear();
        f->Resumo->setChecked(true);
        f->EdtSecao->setCode("LIT");
        text = previewText(f->BtnVis);
        EXPECT_TRUE(text.contains("Resumo") || text.contains("Produtos Consignados")) << text.toStdString();
        EXPECT_TRUE(text.contains("EDITORA DOIS"));
        EXPECT_TRUE(text.contains(" - Seção: LIT - LITERATURA")) << text.toStdString();
        EXPECT_TRUE(text.contains("80,00")) << text.toStdString();   // 20 + 60
        EXPECT_FALSE(text.contains("45,00"));

        // Nothing open for the criteria; an unreadable end date.
        f->Resumo->setChecked(false);
        f->EdtSecao->clear();
        f->EdtForn->setText("ED0002");
        // ED0002's only open consignment is 3 days old, after an end date 30 days back.
        f->dtFim->setDate(QDate::currentDate().addDays(-30));
        QTest::mouseClick(f->BtnVis, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), "Não existe consignação em aberto deste fornecedor");
        // 31 February cannot be read as a date.
        f->dtFim->setText("31/02/26");
        QTest::keyClick(f->dtFim, Qt::Key_Tab);
        QTest::mouseClick(f->BtnVis, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), "Data inválida");
    });
}

TEST_P(PurchaseReportsTest, PendenciesByPublisherAndBySchool) {
    const QDate d = QDate::currentDate();
    // ED0003 exists only as a client, so 000030's publisher is no registered supplier.
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, shortn) VALUES ('ED0003', 'C', 'NAO E EDITORA', 'X')");
    conn().execute("UPDATE livros SET publisher = 'ED0002' WHERE nbook = '000020'");
    conn().execute("UPDATE livros SET publisher = 'ED0003' WHERE nbook = '000030'");   // no supplier row
    conn().execute("UPDATE estoque SET reserva = 2, disp = 7, qtped = 4 WHERE nbook = '000010' AND filial = '001'");
    // 300 is sent ('E') and 301 is not. 302 and 303 are school quotes for ESC001, and 303 has no
    // env.
    conn().execute("INSERT INTO ctrped (nped, op, env, cliforn, dtped, filial, instituicao) VALUES "
                   "(300, 'P', 'E', 'ED0001', :d, '001', NULL), (301, 'P', NULL, 'ED0001', :d, '001', NULL), "
                   "(302, 'O', 'P', '000100', :d, '001', 'ESC001'), (303, 'O', NULL, '000100', :d, '001', 'ESC001')",
                   {{":d", d.addDays(-3)}});
    // 000010 in 300 has 4 pending. 000020 was received in full (5 of 5, 'T').
    conn().execute("INSERT INTO pedfor (nped, nbook, qtde, qtbaixa, baixa) VALUES "
                   "(300, '000010', 10, 6, NULL), (300, '000020', 5, 5, 'T'), (300, '000030', 2, 0, NULL), "
                   "(301, '000010', 8, 0, NULL)");
    conn().execute("INSERT INTO orc (nped, nbook, qtde, qtbaixa, qtsep, baixa) VALUES "
                   "(302, '000010', 5, 1, 2, 'R'), (302, '000020', 3, 0, 0, 'R'), (303, '000010', 9, 0, 0, 'R')");
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('ESC001', 'C', 'ESCOLA MODELO')");
    conn().execute("UPDATE base SET obs = '5'");
    logInConsignment();
    openFromMenu<TFrmPendEd>("aPedFF_RelPendEditora", [this](TFrmPendEd* f) {
        EXPECT_EQ(f->LblEditora->text(), "Todas as Editoras");
        QString text = previewText(f->BtnVis);
        EXPECT_TRUE(text.contains("Editora: ED0001 EDITORA UM")) << text.toStdString();
        EXPECT_TRUE(text.contains("EDUM"));          // the order supplier's short name
        EXPECT_FALSE(text.contains("000020"));       // received in full
        EXPECT_FALSE(text.contains("000030"));       // publisher not registered as supplier
        EXPECT_FALSE(text.contains("301"));          // not sent
        EXPECT_TRUE(text.contains("Total do Relatório:"));
        f->Resumido->setChecked(true);
        text = previewText(f->BtnVis);
        EXPECT_TRUE(text.contains("Resumo de Pendências de Compra por Editora")) << text.toStdString();
        QTest::keyClicks(f->EdtEdit, "ED0002");
        EXPECT_EQ(f->LblEditora->text(), "EDITORA DOIS");
        QTest::mouseClick(f->BtnVis, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), "Não existem pedidos pendentes com estes critérios");
    });
    openFromMenu<TFrmPendEsc>("aPedFF_RelPendEscola", [this](TFrmPendEsc* f) {
        QTest::mouseClick(f->BtnVis, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), "Digite/Selecione uma escola");
        QTest::keyClicks(f->EdtEscola, "ESC001");
        EXPECT_EQ(f->LblEscola->text(), "ESCOLA MODELO");
        const QString text = previewText(f->BtnVis);
        EXPECT_TRUE(text.contains("ESC001 - ESCOLA MODELO")) << text.toStdString();
        EXPECT_TRUE(text.contains("Editora: ED0001 EDITORA UM"));
        EXPECT_TRUE(text.contains("Editora: ED0002 EDITORA DOIS"));
        // 303's 9 would appear if the open quote counted.
        EXPECT_FALSE(text.contains("\n9\n")) << text.toStdString();   // the open quote is not counted
    });
}

ZC_DB_TEST_SUITE(PurchaseReportsTest);

}  // namespace
