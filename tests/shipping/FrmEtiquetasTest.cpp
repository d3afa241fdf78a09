// The Correios label screen as the dispatch staff use it: collecting the orders of the contract's
// services (and the gap when the start moves back), marking, the pre-posting at the local
// postal-service API with the parcel measures, the registered-letter range, printing with its
// checks and the web-order status, manual codes and the posting list.
#include "CorreiosLocal.h"

#include "core/forms/FrmPreview.h"
#include "core/widgets/DateEdit.h"
#include "platform/db/Query.h"
#include "shipping/correios/forms/FrmCorreios.h"
#include "shipping/correios/forms/FrmEtiquetas.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace zc;

// The fixture's contract points at the local server and holds a registered-letter range of 10
// codes. MODIC and T1 are the contract's services, and order 7 ships by MODIC. P1, P2 and P3 give
// every case of product measures, and web order 80 links a site number to the collected rows.
class FrmEtiquetasTest : public test::ShippingTest {
protected:
    void SetUp() override {
        test::ShippingTest::SetUp();
        // Stops before the inserts when the base setup skipped the test or failed.
        if (IsSkipped() || HasFatalFailure()) return;
        auto& db = conn();
        test::GravarContratoLocal(ctx(), server.host());
        db.execute("UPDATE correios SET modico = 'SS123456785BR', qtmodico = 10");
        db.execute("INSERT INTO transp (codigo, nome) VALUES ('MODIC', 'REGISTRO MODICO')");
        db.execute("INSERT INTO serv_correios (contrato, servico, codigo, descricao) VALUES "
                   "('9912345678', 'T1', '03298', 'PAC CONTRATO'), ('9912345678', 'MODIC', '', 'MODICO')");
        // Order 7 belongs to branch 001, is dated on the fixture day and ships by MODIC, so it is
        // collected together with the T1 orders.
        db.execute("INSERT INTO ctr (nped, cliforn, tipo, filial, es, op, dtped, transp, nf, vlped, vendedor) VALUES "
                   "(7, '000102', 'C', '001', 'S', '2', :d, 'MODIC', 504, 30, 'V1')", {{":d", day}});
        // P1 gets full measures in lv_mp below. P2 has only a "16x23" format, and P3 has no format
        // and a zero weight, so only P3 needs the dimensions dialog.
        db.execute("INSERT INTO livros (nbook, isbn1, title, peso, formato, qtpag, publisher) VALUES "
                   "('P1', '9788500000011', 'MEDIDO', 300, '', 100, 'ED1'), "
                   "('P2', '9788500000028', 'SO FORMATO', 150, '16x23', 180, 'ED1'), "
                   "('P3', '9788500000035', 'SEM NADA', 0, '', 0, 'ED1')");
        db.execute("INSERT INTO lv_mp (nbook, altura, largura, lombada) VALUES ('P1', 21, 14, 1.5)");
        // Order 2 carries P1 twice and P2 once; order 3 carries P3.
        db.execute("INSERT INTO movcli (nped, nbook, qtde) VALUES (2, 'P1', 2), (2, 'P2', 1), (3, 'P3', 1)");
        // The etiquetas row of order 2 shows this site number 9001, which the printing test uses
        // for the web-order status.
        db.execute("INSERT INTO ctrped (nped, nsite, cod_mktplace) VALUES (80, 9001, 'MK-1')");
        // The label model that printing accepts; the printing test switches to another model to
        // get the refusal.
        ctx().session().vModEtiq = "Correios/B2W - 10x15cm";
    }
    // Opens the screen and moves the start back to the fixture's day.
    std::unique_ptr<shipping::TFrmEtiquetas> abrir() {
        auto f = std::make_unique<shipping::TFrmEtiquetas>(ctx());
        // Replaces real printing, so each printed document and the printer name are recorded in
        // impressos and impressora.
        f->printDocument = [this](const report::ReportDocument& doc, const QString& printer) {
            impressos.push_back(doc);
            impressora = printer;
        };
        f->show();
        // Starting one day before the fixture day collects that day's orders but not the older
        // one, which the first test reaches by moving back six days.
        f->DtAtual->setDate(day.addDays(-1));
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        return f;
    }
    // Returns the grid row of an order by searching linhas(), which the grid shows in the same
    // order; returns -1 when the order is absent.
    int linhaDo(shipping::TFrmEtiquetas& f, int nped) {
        for (int r = 0; r < f.linhas().size(); ++r)
            if (f.linhas()[r].NPED == nped) return r;
        return -1;
    }
    void duploClique(shipping::TFrmEtiquetas& f, int nped) {
        const int r = linhaDo(f, nped);
        // A failed ASSERT here leaves only this helper, so the calling test goes on running.
        ASSERT_GE(r, 0);
        QTableWidget* g = f.Grid;
        const QRect cell = g->visualRect(g->model()->index(r, 1));
        // Clicks, then double-clicks, the order's row in column 1; each double-click toggles its
        // mark.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // A missing row or a NULL st reads as 0 through toInt, so "never marked" and "unmarked" look
    // the same here.
    int st(int nped) { return conn().scalar("SELECT st FROM etiquetas WHERE nped = :n", {{":n", nped}}).toInt(); }
    QString etiqueta(int nped) { return conn().scalar("SELECT etiqueta FROM etiquetas WHERE nped = :n", {{":n", nped}}).toString(); }

    test::CorreiosLocal server;
    std::vector<report::ReportDocument> impressos;
    QString impressora;
};

TEST_P(FrmEtiquetasTest, CollectsTheContractOrdersOfTheGapAndMarks) {
    core::MessageCapture messages;
    auto f = abrir();
    // On failure the streamed text prints the unexpected message.
    EXPECT_TRUE(messages.shown.empty()) << messages.lastText().toStdString();
    // T1 and MODIC orders of branch 001 from the day on; not the older one, the other branch or T2.
    QList<int> peds;
    for (const auto& e : f->linhas()) peds << e.NPED;
    EXPECT_EQ(peds, (QList<int>{1, 2, 3, 7}));
    db::Query q(conn(), "SELECT nome, etiqueta, nsite, servico, vlped, st FROM etiquetas WHERE nped = 1");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.str("nome"), "ANA LIMA");
    EXPECT_EQ(q.str("etiqueta"), "BR123");   // the order's tracking code
    // Order 1 has no site number, while order 2 takes 9001 from its web order.
    EXPECT_TRUE(q.isNull("nsite"));
    EXPECT_TRUE(q.isNull("st"));
    q.finish();
    EXPECT_EQ(conn().scalar("SELECT nsite FROM etiquetas WHERE nped = 2").toString(), "9001");

    // Moving the start further back collects the older order too; the others are not duplicated.
    f->DtAtual->setDate(day.addDays(-6));
    QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
    // Five rows: the four collected before plus the older order, so filtering again inserts only
    // the orders that are missing.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM etiquetas").toInt(), 5);

    duploClique(*f, 2);
    // The first double-click sets st to 1 and the counter to 1; the second sets both back to 0.
    EXPECT_EQ(st(2), 1);
    EXPECT_EQ(f->LblQtde->text(), "Qtde: 1");
    duploClique(*f, 2);
    EXPECT_EQ(st(2), 0);
    EXPECT_EQ(f->LblQtde->text(), "Qtde: 0");

    conn().execute("UPDATE etiquetas SET st = 3 WHERE nped = 3");
    QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
    QTest::mouseClick(f->BtnTodos, Qt::LeftButton);
    EXPECT_EQ(f->LblQtde->text(), "Qtde: 4");
    EXPECT_EQ(st(3), 3);   // an error row is not marked by "Todos"
    EXPECT_EQ(st(4), 1);
}

TEST_P(FrmEtiquetasTest, WithoutAContractAsksForIt) {
    conn().execute("DELETE FROM correios");
    core::MessageCapture messages;
    shipping::TFrmEtiquetas f(ctx());
    f.show();
    // The screen stops at opening and collects nothing into etiquetas.
    EXPECT_EQ(messages.lastText(), "Configure o Contrato com os Correios para continuar");
    EXPECT_FALSE(conn().exists("SELECT 1 FROM etiquetas"));
}

TEST_P(FrmEtiquetasTest, PrePostingGivesCodesFromTheApiAndTheRange) {
    core::MessageCapture messages;
    auto f = abrir();
    QTest::mouseClick(f->BtnTodos, Qt::LeftButton);
    // The product without measures is asked for them.
    onModal([](QWidget* w) {
        auto* d = qobject_cast<shipping::TFrmDimensoes*>(w);
        ASSERT_NE(d, nullptr);
        d->EdtLargura->setText("12");
        // The comma decimal is saved as 18.5, as the lv_mp check below shows.
        d->EdtAltura->setText("18,5");
        d->EdtLombada->setText("2");
        d->EdtPeso->setText("200");
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    QTest::mouseClick(f->BtnPrePostagem, Qt::LeftButton);
    EXPECT_TRUE(messages.shown.empty()) << messages.lastText().toStdString();

    // Order 1 already had a code: not posted again.
    EXPECT_EQ(etiqueta(1), "BR123");
    // Order 1 keeps its mark, st 1, because it was not posted.
    EXPECT_EQ(st(1), 1);
    for (int nped : {2, 3}) {
        SCOPED_TRACE(nped);
        EXPECT_EQ(st(nped), 2);
        // Each posted order gets a 13-character code and a PLP starting with "PRE", and its st
        // becomes 2.
        EXPECT_EQ(etiqueta(nped).size(), 13);
        EXPECT_TRUE(conn().scalar("SELECT plp FROM etiquetas WHERE nped = :n", {{":n", nped}}).toString().startsWith("PRE"));
    }
    // Order 2: P1 (300 g, once whatever its quantity) and P2 (150 g, 16 x 23 from its format).
    const QStringList posts = server.registro().filter("POST /prepostagem");
    ASSERT_EQ(posts.size(), 2);
    // The posted 470 is 20 above 300 + 150, and order 3's post below is likewise 20 above the 200
    // typed in the dialog.
    EXPECT_TRUE(posts[0].contains("\"pesoInformado\": \"470\"")) << posts[0].toStdString();
    // 24 and 17 are each one above P2's 23 and 16, as order 3's 19.5 is one above the typed 18.5.
    EXPECT_TRUE(posts[0].contains("\"alturaInformada\": \"24\""));
    EXPECT_TRUE(posts[0].contains("\"larguraInformada\": \"17\""));
    EXPECT_TRUE(posts[0].contains("\"codigoServico\": \"03298\""));
    EXPECT_TRUE(posts[1].contains("\"pesoInformado\": \"220\""));
    EXPECT_TRUE(posts[1].contains("\"alturaInformada\": \"19.5\""));
    // Both posts share one token request.
    EXPECT_EQ(server.contar("POST /token/v1/autentica/cartaopostagem"), 1);
    // P2's format is written into lv_mp as its measures, and P3's typed measures and weight are
    // saved into lv_mp and livros.
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT largura FROM lv_mp WHERE nbook = 'P2'").toDouble(), 16);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT altura FROM lv_mp WHERE nbook = 'P2'").toDouble(), 23);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT altura FROM lv_mp WHERE nbook = 'P3'").toDouble(), 18.5);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT peso FROM livros WHERE nbook = 'P3'").toDouble(), 200);

    // The registered letter takes the next number of the range and stays marked for printing.
    EXPECT_EQ(etiqueta(7), "SS123456799BR");
    // The registered letter stays marked with st 1, so it is still printed later.
    EXPECT_EQ(st(7), 1);
    EXPECT_EQ(conn().scalar("SELECT modico FROM correios").toString(), "SS123456799BR");
    // The stored range now holds the code just issued, and the quantity left drops from 10 to 9.
    EXPECT_EQ(conn().scalar("SELECT qtmodico FROM correios").toInt(), 9);
}

TEST_P(FrmEtiquetasTest, PrePostingFailuresAreCollected) {
    // Clearing T1's code and the range makes both services fail before any request, in the order
    // MODIC then T1, as the two messages show.
    conn().execute("UPDATE serv_correios SET codigo = '' WHERE servico = 'T1'");
    conn().execute("UPDATE correios SET modico = NULL");
    core::MessageCapture messages;
    auto f = abrir();
    QTest::mouseClick(f->BtnTodos, Qt::LeftButton);
    QTest::mouseClick(f->BtnPrePostagem, Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].caption, "Correios");
    EXPECT_EQ(messages.shown[0].text, "Serviço Registro Módico não configurado no sistema");
    EXPECT_EQ(messages.shown[1].text, "Serviço T1não configurado no sistema");
    EXPECT_EQ(st(2), 1);   // left untouched
    EXPECT_EQ(server.contar("POST"), 0);

    // A product without measures whose dialog is cancelled fails its order; a refused token fails the rest.
    conn().execute("UPDATE serv_correios SET codigo = '03298' WHERE servico = 'T1'");
    // This host makes the local server refuse the token request.
    conn().execute("UPDATE correios SET host_api = :h", {{":h", server.host("recusa")}});
    messages.clear();
    // The contract form is closed at once; the screen reads the contract again.
    onModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    QTest::mouseClick(f->BtnContrato, Qt::LeftButton);
    // The second handler rejects P3's dimensions dialog, so order 3 fails for lack of measures.
    onModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    QTest::mouseClick(f->BtnPrePostagem, Qt::LeftButton);
    // Both orders end in error state 3: order 2 because the token was refused, order 3 because its
    // dialog was cancelled.
    EXPECT_EQ(st(2), 3);
    EXPECT_EQ(st(3), 3);
    ASSERT_GE(messages.shown.size(), 2u);
    // The token message comes just before the final summary.
    EXPECT_EQ(messages.shown[messages.shown.size() - 2].text, "Erro ao obter o token nos Correios. Verifique suas credenciais.");
    EXPECT_EQ(messages.shown.back().caption, "Correios - Pré-Postagem");
    // The summary gives each failed order's invoice and client, then its reason, with \r between
    // lines, and ends with a note that the rows were taken off the list.
    EXPECT_EQ(messages.shown.back().text,
              "Nota Fiscal 0 - BETO\rErro ao fazer pré-postagem\r"
              "Nota Fiscal 502 - CARLA\rProduto P3 sem peso ou dimensões\r\r"
              "Estas etiquetas foram excluidas da lista e os\rpesos/dimensões precisam ser corrigidos.");
}

TEST_P(FrmEtiquetasTest, PrintingChecksThenRecordsTheWebOrderStatus) {
    core::MessageCapture messages;
    auto f = abrir();
    // With nothing marked, printing stops at a message.
    QTest::mouseClick(f->BtnImp, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Marque as etiquetas para imprimir");

    // Order 2 gets a code and a PLP so it can be printed; order 3 has neither.
    conn().execute("UPDATE etiquetas SET etiqueta = 'AB000000011BR', plp = 'PRE9' WHERE nped = 2");
    duploClique(*f, 2);
    duploClique(*f, 3);
    ctx().session().vModEtiq = "Correios/Outra";
    // Any label model other than the accepted one is refused before the postal codes are checked.
    QTest::mouseClick(f->BtnImp, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Configure o modelo de etiquetas no sistema de gestão");
    ctx().session().vModEtiq = "Correios/B2W - 10x15cm";

    // A seven-digit postal code blocks the whole batch.
    conn().execute("UPDATE cliforn SET cep = '1102020' WHERE codigo = '000102'");
    // One seven-digit postal code blocks the whole batch: nothing is printed and order 2 keeps st
    // 1.
    QTest::mouseClick(f->BtnImp, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "CEP inválido no cadastro de Cobrança ou Entrega:\r1102020 - BETO\r");
    EXPECT_TRUE(impressos.empty());
    EXPECT_EQ(st(2), 1);

    // The eight-digit code with a hyphen passes the check.
    conn().execute("UPDATE cliforn SET cep = '11020-200' WHERE codigo = '000102'");
    QTest::mouseClick(f->BtnImp, Qt::LeftButton);
    ASSERT_EQ(impressos.size(), 1u);
    // The printer is taken from the session's label-printer setting.
    EXPECT_EQ(impressora, ctx().session().vImpEtiq);
    ASSERT_EQ(impressos[0].pageCount(), 1);   // order 3 has no code yet: not printed
    const QStringList textos = impressos[0].pageTexts(0);
    for (const char* t : {"AB000000011BR", "BETO", "AV C, 77", "SALA 3", "SANTOS - SP", "11020-200", "PLP: PRE9",
                          "Contrato: 9912345678", "Remetente:", "LIVRARIA SOL"}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t)));
    }
    // The printed order goes to st 2, while order 3 stays marked.
    EXPECT_EQ(st(2), 2);
    EXPECT_EQ(st(3), 1);
    // The web order gets the site status 198 with the tracking code, once.
    EXPECT_EQ(conn().scalar("SELECT rastreamento FROM ctr WHERE nped = 2").toString(), "AB000000011BR");
    db::Query q(conn(), "SELECT stsite, nped FROM logsite WHERE nsite = 9001");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.toInt("stsite"), 198);
    EXPECT_EQ(q.toInt("nped"), 80);
    EXPECT_FALSE(q.next());
    q.finish();
    // Both the site status and the tracking code are written to web order 80.
    EXPECT_EQ(conn().scalar("SELECT stsite FROM ctrped WHERE nped = 80").toInt(), 198);
    EXPECT_EQ(conn().scalar("SELECT rastreamento FROM ctrped WHERE nped = 80").toString(), "AB000000011BR");

    // Marking order 2 again and printing again adds no second logsite row.
    conn().execute("UPDATE etiquetas SET st = 1 WHERE nped = 2");
    QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
    QTest::mouseClick(f->BtnImp, Qt::LeftButton);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM logsite WHERE nsite = 9001").toInt(), 1);
}

TEST_P(FrmEtiquetasTest, ManualCodeClearDeleteAndPostingList) {
    core::MessageCapture messages;
    auto f = abrir();
    // The current row picks the order that receives the manual code.
    f->Grid->setCurrentCell(linhaDo(*f, 3), 0);
    onModal([](QWidget* w) {
        auto* d = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Inclusão de Código de Rastreamento");
        EXPECT_EQ(d->labelText(), "Cod Etiqueta:");
        // The surrounding spaces are trimmed before the code is saved.
        d->setTextValue("  XY123456789BR ");
        d->accept();
    });
    QTest::mouseClick(f->BtnEtqManual, Qt::LeftButton);
    EXPECT_EQ(etiqueta(3), "XY123456789BR");
    // A manual code sets st to 2, the same as a code from pre-posting.
    EXPECT_EQ(st(3), 2);

    f->Grid->setCurrentCell(linhaDo(*f, 3), 0);
    // "Limpar" clears the selected order's code and puts st back to 0.
    QTest::mouseClick(f->BtnLimpar, Qt::LeftButton);
    EXPECT_TRUE(etiqueta(3).isEmpty());
    EXPECT_EQ(st(3), 0);

    QTest::mouseClick(f->BtnVis, Qt::LeftButton);
    // The posting list needs marked rows, and none is marked at this point.
    EXPECT_EQ(messages.lastText(), "Marque as etiquetas da listagem");
    duploClique(*f, 7);
    duploClique(*f, 1);
    QStringList textos;
    // Takes the text of the preview's first page, then closes the preview so the click returns.
    onModal([&textos](QWidget* w) {
        auto* p = qobject_cast<core::TFrmPreview*>(w);
        ASSERT_NE(p, nullptr);
        textos = p->document().pageTexts(0);
        p->close();
    });
    QTest::mouseClick(f->BtnVis, Qt::LeftButton);
    // Two marked orders give two volumes and two invoices.
    for (const char* t : {"CORREIOS", "LISTAGEM", "Remetente: LIVRARIA SOL", "Total de Volumes: 2", "Total de Notas: 2"}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t)));
    }
    // By service: "MODIC" before "T1".
    EXPECT_LT(textos.indexOf("7"), textos.indexOf("1"));

    // Deleting asks, and the next collection brings the order back while it qualifies.
    f->Grid->setCurrentCell(linhaDo(*f, 1), 0);
    // The false answer keeps the row; the second click, with no queued answer, deletes it.
    messages.answers.push_back(false);
    QTest::mouseClick(f->BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Pedido 1 ANA LIMA\rExcluir este pedido da lista?\r(Será re-incluido enquanto estiver disponível do MarketPlace)");
    EXPECT_TRUE(conn().exists("SELECT 1 FROM etiquetas WHERE nped = 1"));
    QTest::mouseClick(f->BtnExcluir, Qt::LeftButton);
    EXPECT_FALSE(conn().exists("SELECT 1 FROM etiquetas WHERE nped = 1"));
}

ZC_DB_TEST_SUITE(FrmEtiquetasTest);
