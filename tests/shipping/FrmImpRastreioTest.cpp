// The tracking-code import as a user runs it: the spreadsheet checked, each line matched by order,
// note, marketplace code or customer name, a line fixed through "Pesquisa pedidos", and the codes
// saved into the orders with the web-order status.
#include "ShippingFixture.h"

#include "common/XlsxFixture.h"
#include "platform/db/Query.h"
#include "shipping/correios/forms/FrmImpRastreio.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace zc;

class FrmImpRastreioTest : public test::ShippingTest {
protected:
    // The method returns early when the base setup skipped or failed, so the inserts never run
    // without a usable database.
    void SetUp() override {
        test::ShippingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The marketplace code MK-1 and shop number 9001 get a row, so a sheet line can be matched
        // by that code alone.
        conn().execute("INSERT INTO ctrped (nped, nsite, cod_mktplace) VALUES (80, 9001, 'MK-1')");
        // Orders 4 and 5 share note 777, so a line carrying that note is ambiguous.
        conn().execute("UPDATE ctr SET nf = 777 WHERE nped IN (4, 5)");
        // Order 2 gets a user and a note type, which must be copied onto its matched line.
        conn().execute("UPDATE ctr SET usuario = 'ANA', tpnf = 'NE' WHERE nped = 2");
    }
    void abrirArquivo(shipping::TFrmImpRastreio& f, const QString& path) {
        f.EdtArquivo->setText(path);
        // Emitting editingFinished loads the file just as leaving the box would, without showing a
        // file dialog.
        emit f.EdtArquivo->editingFinished();
    }
    // Reads the tracking code currently stored in an order.
    QString rastreio(int nped) { return conn().scalar("SELECT rastreamento FROM ctr WHERE nped = :n", {{":n", nped}}).toString(); }
};

TEST_P(FrmImpRastreioTest, RefusesFilesThatAreNotTheLayout) {
    const QString semArea = tempPath() + "/semarea.xlsx";
    const QString semCampos = tempPath() + "/semcampos.xlsx";
    ASSERT_TRUE(test::WriteXlsx(semArea, test::XlsxTable({{"PEDIDO", "NOME", "OBJETO"}, {"1", "ANA", "X"}})));
    // The two extra arguments name the area DADOS and its range; this range covers only two
    // columns, so OBJETO is missing.
    ASSERT_TRUE(test::WriteXlsx(semCampos, test::XlsxTable({{"PEDIDO", "NOME"}, {"1", "ANA"}}), "DADOS", "Plan1!$A$1:$B$2"));
    QFile lixo(tempPath() + "/lixo.xls");
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write("não é planilha");
    lixo.close();
    struct Case {
        QString path;
        const char* msg;
    } cases[] = {{semArea, "O arquivo selecionado não é uma planilha válida ou não foi definida a área DADOS"},
                 {lixo.fileName(), "O arquivo selecionado não é uma planilha válida ou não foi definida a área DADOS"},
                 {semCampos, "Planilha inválida. Faltam campos obrigatórios"}};
    // Each case gets a new form and a new message capture, so neither the messages nor the button
    // state carry over between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        core::MessageCapture messages;
        shipping::TFrmImpRastreio f(ctx());
        f.show();
        abrirArquivo(f, c.path);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8(c.msg));
        EXPECT_FALSE(f.BtnImportar->isEnabled());
    }
}

TEST_P(FrmImpRastreioTest, MatchesFixesAndSaves) {
    const QString arq = tempPath() + "/rastreio.xlsx";
    ASSERT_TRUE(test::WriteXlsx(arq,
                                test::XlsxTable({{"PEDIDO", "NOTA", "COD_MKTPLACE", "NOME", "OBJETO"},
                                                 {"1", "999", "", "ANA LIMA", "OB000000001BR"},   // by order, not note
                                                 {"", "502", "", "CARLA", "OB000000002BR"},       // by note
                                                 {"", "", "MK-1", "BETO", "OB000000003BR"},       // by marketplace code
                                                 {"", "", "", "ANA LIMA", "OB000000004BR"},       // several orders
                                                 {"", "777", "", "X", "OB000000005BR"}}),         // note of two orders
                                "DADOS", "Plan1!$A$1:$E$6"));
    core::MessageCapture messages;
    shipping::TFrmImpRastreio f(ctx());
    f.show();
    abrirArquivo(f, arq);
    ASSERT_TRUE(f.BtnImportar->isEnabled()) << messages.lastText().toStdString();
    EXPECT_EQ(f.LblTotal->text(), "Total: 5");
    QTest::mouseClick(f.BtnImportar, Qt::LeftButton);
    EXPECT_EQ(f.LblSemCadastro->text(), "Sem Cadastro: 2");
    EXPECT_FALSE(f.BtnImportar->isEnabled());
    EXPECT_TRUE(f.BtnImp->isEnabled());
    db::Query q(conn(), "SELECT nreg, nped, nota, nsite, tpnf, usuario FROM auxrastreio ORDER BY nreg");
    q.exec();
    QList<QVariant> peds;
    while (q.next()) {
        peds << q.value("nped");
        if (q.toInt("nreg") == 3) {
            // The line matched by marketplace code picks up the shop number, the note type and the
            // user of order 2.
            EXPECT_EQ(q.toInt("nsite"), 9001);
            EXPECT_EQ(q.str("tpnf"), "NE");
            EXPECT_EQ(q.str("usuario"), "ANA");
        }
        if (q.toInt("nreg") == 1) EXPECT_EQ(q.toInt("nota"), 501);   // the order's note replaces the sheet's
    }
    q.finish();
    ASSERT_EQ(peds.size(), 5);
    EXPECT_EQ(peds[0].toInt(), 1);
    EXPECT_EQ(peds[1].toInt(), 3);
    EXPECT_EQ(peds[2].toInt(), 2);
    EXPECT_TRUE(peds[3].isNull());
    EXPECT_TRUE(peds[4].isNull());

    // The line of ANA LIMA without an order is fixed with order 6 from the search.
    int linha = -1;
    for (int r = 0; r < f.linhas().size(); ++r)
        if (f.linhas()[r].NPED == 0 && f.linhas()[r].NOME == "ANA LIMA") linha = r;
    ASSERT_GE(linha, 0);
    f.Grid->setCurrentCell(linha, 0);
    // Selecting the row opens the search dialog with the name prefilled; the handler picks the row
    // whose first column shows order 6.
    onModal([](QWidget* w) {
        auto* p = qobject_cast<shipping::TFrmPesqPed*>(w);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->EdtNome->text(), "ANA LIMA");
        for (int r = 0; r < p->Grid->rowCount(); ++r)
            if (p->Grid->item(r, 0)->text() == "6") p->Grid->setCurrentCell(r, 0);
        QTest::mouseClick(p->BtnOK, Qt::LeftButton);
    });
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    EXPECT_EQ(f.LblSemCadastro->text(), "Sem Cadastro: 1");
    EXPECT_EQ(conn().scalar("SELECT nped FROM auxrastreio WHERE nreg = 4").toInt(), 6);

    // Saving asks about the line still without an order, then writes the others.
    messages.answers.push_back(true);
    QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Existem produtos sem Pedidos identificados, que não serão incluidos. Continuar?");
    EXPECT_EQ(rastreio(1), "OB000000001BR");
    EXPECT_EQ(rastreio(3), "OB000000002BR");
    EXPECT_EQ(rastreio(2), "OB000000003BR");
    EXPECT_EQ(rastreio(6), "OB000000004BR");
    // Order 4 keeps no code, because the ambiguous note line was left out of the save.
    EXPECT_EQ(rastreio(4), "");
    EXPECT_EQ(conn().scalar("SELECT stsite FROM logsite WHERE nsite = 9001").toInt(), 198);
    // A successful save closes the form.
    EXPECT_FALSE(f.isVisible());
}

TEST_P(FrmImpRastreioTest, SavingWithNoMatchChangesNothingAndLinesCanBeDropped) {
    const QString arq = tempPath() + "/nada.xlsx";
    ASSERT_TRUE(test::WriteXlsx(arq, test::XlsxTable({{"NOTA", "NOME", "OBJETO"}, {"777", "X", "OB1"}, {"888", "Y", "OB2"}}),
                                "DADOS", "Plan1!$A$1:$C$3"));
    core::MessageCapture messages;
    shipping::TFrmImpRastreio f(ctx());
    f.show();
    abrirArquivo(f, arq);
    QTest::mouseClick(f.BtnImportar, Qt::LeftButton);
    // Both notes match nothing, so both lines stay without an order.
    EXPECT_EQ(f.LblSemCadastro->text(), "Sem Cadastro: 2");
    messages.answers.push_back(false);
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    // The confirmation joins name and code, then a carriage return before the question; answering
    // no keeps both lines.
    EXPECT_EQ(messages.lastText(), "X - OB1\rDeseja excluir este item da planilha?");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM auxrastreio").toInt(), 2);
    // With no answer queued, this second confirmation lets the delete go through.
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM auxrastreio").toInt(), 1);

    messages.answers.push_back(true);
    QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    // With no matched line, saving writes no tracking codes and no web-order status.
    EXPECT_FALSE(conn().exists("SELECT 1 FROM ctr WHERE rastreamento LIKE 'OB%'"));
    EXPECT_FALSE(conn().exists("SELECT 1 FROM logsite"));
}

TEST_P(FrmImpRastreioTest, ClosingWithLinesAsks) {
    const QString arq = tempPath() + "/um.xlsx";
    ASSERT_TRUE(test::WriteXlsx(arq, test::XlsxTable({{"PEDIDO", "NOME", "OBJETO"}, {"1", "ANA", "OB1"}}), "DADOS",
                                "Plan1!$A$1:$C$2"));
    core::MessageCapture messages;
    shipping::TFrmImpRastreio f(ctx());
    f.show();
    abrirArquivo(f, arq);
    QTest::mouseClick(f.BtnImportar, Qt::LeftButton);
    messages.answers.push_back(false);
    QTest::mouseClick(f.BtnSair, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Deseja abandonar os dados e sair?");
    // Answering no keeps the form open with its lines.
    EXPECT_TRUE(f.isVisible());
    // With no answer queued, the second click leaves the form.
    QTest::mouseClick(f.BtnSair, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    // Order 1 keeps the code it already had, not the sheet's OB1, because nothing was saved.
    EXPECT_EQ(rastreio(1), "BR123");
}

ZC_DB_TEST_SUITE(FrmImpRastreioTest);
