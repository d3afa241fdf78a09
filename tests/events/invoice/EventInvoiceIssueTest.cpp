// The later NF-e and NFC-e of event sales, issued in a batch from "Cupom/NF Posterior", and the NF-e
// of a donation by seller, against the local tax-authority server; the database is checked afterwards.

#include "EventosFixture.h"

#include "core/widgets/Lookups.h"
#include "events/forms/FrmDoacaoCred.h"
#include "events/forms/FrmNFCgr.h"
#include "orders/OrderEngine.h"
#include "orders/OrderSave.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace zc::test {

using events::TFrmNFCgr;

// Fixture whose SetUp readies book 000011 and product type 'L' for invoicing and gives user ANA
// the event entries. Its helpers save an event sale, drive the batch-issue screen and read single
// columns back by order number.
class EventInvoiceIssueTest : public EventosTelaTest {
protected:
    void SetUp() override
    {
        EventosTelaTest::SetUp();
        // When the base setup skipped or failed fatally there is no usable database, so the
        // updates below are not run.
        if (IsSkipped() || HasFatalFailure()) return;
        // Book 000011 is the only item the sales here use; it is made active with an ISBN and an
        // empty status code.
        conn().execute(QStringLiteral("UPDATE livros SET isbn1 = '9788535902778', ativo = 1, statcd = '' WHERE nbook = '000011'"));
        // Fills the unit, origin and every tax situation column of product type 'L' with fixed
        // values before any note is issued.
        conn().execute(QStringLiteral("UPDATE tipo_produto SET nome = 'Livros', un = 'UN', origem = 0, cstnac = '40', csosn = '300', "
                                      "cstipie = '03', cstipis = '53', cstpis = '07', cstcofins = '07', cstpise = '70', "
                                      "cstcofinse = '70' WHERE codigo = 'L'"));
        // mkpath also creates missing parent folders and does nothing when the folder already
        // exists.
        QDir().mkpath(pastaNFe());
        // The event menu of the edition that has it, and the rights to its entries.
        conn().execute(QStringLiteral("UPDATE us SET cupomcgr = 1, doacaocred = 1, crediario = 1 WHERE nome = 'ANA'"));
        ctx().session().vSfw = QStringLiteral("Parvino");
    }

    // A sale of 90.00 at the event, saved without a note and paid in cash today.
    int vendaNoEvento(const QString& cliforn)
    {
        // The session is switched to operation "2" before the order is built; the same code is
        // passed as args.op for the save.
        SetSession(ctx().session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
        PedidoTeste p = venda(cliforn, 0);
        // Two units of book 000011 at 45 each come to the 90.00 that the single cash payment below
        // covers.
        p.linha(QStringLiteral("000011"), 2, 50, 45, QStringLiteral("00"), QStringLiteral("5102"));
        // totalizar fills p.ctr.TOTALNF, which is copied into the engine header two lines down.
        p.totalizar();
        auto engine = order(cliforn, {}, QStringLiteral("R$"));
        for (const orders::AuxPed& l : p.linhas) engine->AddItem(l);
        engine->header().TOTALNF = p.ctr.TOTALNF;
        engine->header().VENDEDOR = QStringLiteral("VEND1");
        // One cash row dated today for the whole 90, so nothing of the sale is left to pay.
        core::AxPgto pagos;
        core::AxPgtoRow r;
        r.TIPO = QStringLiteral("R$");
        r.DATA = ctx().clock().pegaData();
        r.VALOR = Money::fromDouble(90);
        pagos << r;
        orders::OrderSaver saver(ctx(), ui);
        orders::SaveOrderArgs args;
        args.op = QStringLiteral("2");
        args.lineTable = QStringLiteral("movcli");
        args.lateLink = false;
        // EXPECT rather than ASSERT, so a failed save still reaches the return; lastMessage
        // explains the failure.
        EXPECT_TRUE(saver.SaveOrder(*engine, pagos, args)) << saver.lastMessage.toStdString();
        // The event code "EV0001" is written straight into ctr after the save, because SaveOrder
        // is given no event.
        conn().execute(QStringLiteral("UPDATE ctr SET cgr = 'EV0001' WHERE nped = :n"), {{QStringLiteral(":n"), saver.vNPED}});
        return saver.vNPED;
    }

    // Opens the screen from its menu entry, lists every event sale, marks them all and presses `botao`.
    QString emitirTodos(QPushButton* TFrmNFCgr::*botao, QList<int>* restantes)
    {
        // The screen is opened from the main window, so the invoice settings go on that window's
        // session.
        core::Session& s = janela().context().session();
        s.vSNFisc = QStringLiteral("1");
        s.vSerieNFCe = QStringLiteral("1");
        QString memo;
        // naJanela opens the screen through its menu action "aNFPosCgr" and runs the lambda on it.
        naJanela<TFrmNFCgr>("aNFPosCgr", [&](TFrmNFCgr& f) {
            QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
            QTest::mouseClick(f.BtnMTodos, Qt::LeftButton);
            // An ASSERT failure here returns only from the lambda, leaving memo empty and
            // restantes untouched.
            ASSERT_TRUE((f.*botao)->isEnabled());
            // The pointer to member lets one helper press either BtnLista, which issues NF-e, or
            // BtnImp, which issues NFC-e.
            QTest::mouseClick(f.*botao, Qt::LeftButton);
            memo = f.Memo1->toPlainText();
            // Reads the rows that are still on the list after the issue; the tests compare them
            // with the orders expected to be left.
            for (const auto& r : f.rows()) *restantes << r.nped;
        });
        return memo;
    }
    // Types into a lookup field the way a user does. editingFinished is emitted explicitly as
    // well, so the lookup also runs when the Tab alone did not end the edit.
    static void digitar(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
        emit e->editingFinished();
    }
    int inteiro(const QString& sql, int nped) { return coluna(sql, nped).toInt(); }
    // Trimmed, so a padded char column compares equal to its short literal.
    QString texto(const QString& sql, int nped) { return coluna(sql, nped).toString().trimmed(); }
};

// Each marked order gets its own NF-e; one the customer check refuses is named, counted and left as
// it was, and stays on the list.
TEST_P(EventInvoiceIssueTest, NFeDeCadaPedidoMarcado)
{
    const int p1 = vendaNoEvento(QStringLiteral("000100"));
    // The test expects the customer 000200 of p2 to fail the customer check, and 000100 of p1 to
    // pass it.
    const int p2 = vendaNoEvento(QStringLiteral("000200"));
    // Collects every message shown while it is in scope; the first one should be the confirmation.
    core::MessageCapture msgs;
    QList<int> restantes;
    const QString memo = emitirTodos(&TFrmNFCgr::BtnLista, &restantes);
    ASSERT_FALSE(msgs.shown.empty());
    EXPECT_EQ(msgs.shown.front().text,
              QStringLiteral("Você irá emitir 2 Notas Fiscais Eletrônicas (NFe)\rAs notas recusadas irão para Notas Não Autorizadas. Continuar?"));
    EXPECT_TRUE(memo.startsWith(QStringLiteral("Início do processamento: "))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("Pedido %1  Cadastro Incompleto. Nota não gerada").arg(p2))) << memo.toStdString();
    // 1 not generated + 1 issued + 0 refused = Total 2.
    EXPECT_TRUE(memo.contains(QStringLiteral("Notas não geradas: 1  Emitidas: 1  Recusadas: 0  Total: 2"))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("Final do processamento: "))) << memo.toStdString();
    // Only the refused order stays on the list after the issue.
    EXPECT_EQ(restantes, QList<int>{p2});
    EXPECT_GT(inteiro(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), p1), 0);
    EXPECT_EQ(texto(QStringLiteral("SELECT tpnf FROM ctr WHERE nped = :n"), p1), QStringLiteral("NE"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), p1), 0);
    // COALESCE turns a missing note number into 0, so "no note" reads as 0 whether nf is NULL or
    // zero.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COALESCE(nf, 0) FROM ctr WHERE nped = :n"), p2), 0);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM nfiscal WHERE nped = :n"), p2), 0);
}

// The NFC-e is for sales only: another operation is named and left alone, the sale is issued as NFC-e.
TEST_P(EventInvoiceIssueTest, NFCeSomenteDeVendas)
{
    const int venda = vendaNoEvento(QStringLiteral("000001"));
    const int exame = vendaNoEvento(QStringLiteral("000100"));
    // The second order is turned into operation '1' after it is saved, so it is no longer a sale
    // when the screen reads it.
    conn().execute(QStringLiteral("UPDATE ctr SET op = '1' WHERE nped = :n"), {{QStringLiteral(":n"), exame}});
    core::MessageCapture msgs;
    QList<int> restantes;
    const QString memo = emitirTodos(&TFrmNFCgr::BtnImp, &restantes);
    ASSERT_FALSE(msgs.shown.empty());
    EXPECT_EQ(msgs.shown.front().text, QStringLiteral("Você irá emitir 2 Notas Fiscais ao Consumidor Eletrônicas (NFCe)\rAs notas recusadas irão "
                                                      "para Notas Não Autorizadas. Continuar?"));
    // This message has a single space after the order number, while the customer-check message in
    // the test before has two.
    EXPECT_TRUE(memo.contains(QStringLiteral("Pedido %1 Operação diferente de Venda. Nota não gerada").arg(exame))) << memo.toStdString();
    // Same count as before: 1 + 1 + 0 = 2.
    EXPECT_TRUE(memo.contains(QStringLiteral("Notas não geradas: 1  Emitidas: 1  Recusadas: 0  Total: 2"))) << memo.toStdString();
    EXPECT_EQ(restantes, QList<int>{exame});
    EXPECT_GT(inteiro(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), venda), 0);
    // "NC" marks the NFC-e, where the NF-e in the test before got "NE".
    EXPECT_EQ(texto(QStringLiteral("SELECT tpnf FROM ctr WHERE nped = :n"), venda), QStringLiteral("NC"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM nfiscal WHERE nped = :n"), exame), 0);
}

// Pressing an issue button with nothing marked only asks for a mark.
TEST_P(EventInvoiceIssueTest, SemPedidoMarcado)
{
    const int p1 = vendaNoEvento(QStringLiteral("000100"));
    core::MessageCapture msgs;
    janela().context().session().vSNFisc = QStringLiteral("1");
    naJanela<TFrmNFCgr>("aNFPosCgr", [&](TFrmNFCgr& f) {
        // BtnMTodos is never pressed, so no row is marked when BtnLista is pressed.
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        QTest::mouseClick(f.BtnLista, Qt::LeftButton);
    });
    ASSERT_FALSE(msgs.shown.empty());
    // back() takes the last message shown, which should be the request to mark an order.
    EXPECT_EQ(msgs.shown.back().text, QStringLiteral("Marque o(s) pedido(s) desejado(s) antes de continuar"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COALESCE(nf, 0) FROM ctr WHERE nped = :n"), p1), 0);
}

// "&Notas" of a donation by seller records the return from exam and the donation, then issues the NF-e
// of each: every order ends with its note, or without any and named in the message.
TEST_P(EventInvoiceIssueTest, DoacaoComNotas)
{
    // The installation sells on credit, so the donation entry is there.
    conn().execute(QStringLiteral("UPDATE base SET obs = '6AN'"));
    // Seller V9 is linked through cod_cliente to customer 000900, which owns order 210.
    conn().execute(QStringLiteral("INSERT INTO cliforn (codigo, tipo, nome, fj, estado) VALUES ('000900', 'C', 'VERA VENDEDORA', 'F', 'SP')"));
    conn().execute(QStringLiteral("INSERT INTO vendedor (codigo, nome, ativo, filial, cod_cliente) VALUES ('V9', 'VERA', 1, '001', '000900')"));
    // Order 210 of operation '1' for 90, with three units of book 000011 and none taken back yet
    // (qtbaixa 0).
    conn().execute(QStringLiteral("INSERT INTO ctr (nped, op, cliforn, tipo, filial, dtped, vlped) VALUES (210, '1', '000900', 'C', '001', :d, 90)"),
                   {{QStringLiteral(":d"), QDate::currentDate()}});
    conn().execute(QStringLiteral("INSERT INTO movcli (nped, nbook, qtde, qtbaixa, prlista, prunit, filial) VALUES (210, '000011', 3, 0, 50, 50, '001')"));
    janela().context().session().vSNFisc = QStringLiteral("1");
    core::MessageCapture msgs;
    // Any question without a scripted answer is answered no while the screen runs.
    msgs.defaultAnswer = false;
    naJanela<events::TFrmDoacaoCred>("aDoacaoVend", [&](events::TFrmDoacaoCred& f) {
        ASSERT_TRUE(f.BtnConfirmar->isEnabled());
        digitar(f.EdtVend->codeEdit(), QStringLiteral("V9"));
        digitar(f.EdtCF->codeEdit(), QStringLiteral("000100"));
        // The code is typed without a Tab; pressing BtnPesqtit is what looks it up.
        QTest::keyClicks(f.EdtCod, QStringLiteral("000011"));
        QTest::mouseClick(f.BtnPesqtit, Qt::LeftButton);
        // The field is cleared so the 2 replaces any quantity already shown rather than being
        // appended to it.
        f.EdtQtde->clear();
        QTest::keyClicks(f.EdtQtde, QStringLiteral("2"));
        QTest::mouseClick(f.BtnInc, Qt::LeftButton);
        ASSERT_EQ(f.lines().size(), 1);
        QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        // Should the screen stay open, it closes without asking.
        msgs.defaultAnswer = true;
    });
    QString todas;
    // Every message is joined with "|" so one string can be searched and printed when a check
    // fails.
    for (const auto& m : msgs.shown) todas += m.text + QLatin1Char('|');
    // The return is read as the order of operation '3' and the donation as the one of 'K'; each is
    // expected to be the only order of its operation.
    const int devolucao = conn().scalar(QStringLiteral("SELECT nped FROM ctr WHERE op = '3'")).toInt();
    const int doacao = conn().scalar(QStringLiteral("SELECT nped FROM ctr WHERE op = 'K'")).toInt();
    ASSERT_GT(devolucao, 0) << todas.toStdString();
    ASSERT_GT(doacao, 0) << todas.toStdString();
    // Two of the three units of order 210 are now recorded as returned.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT qtbaixa FROM movcli WHERE nped = :n"), 210), 2);
    for (int n : {devolucao, doacao}) {
        SCOPED_TRACE(n);
        const int nf = inteiro(QStringLiteral("SELECT COALESCE(nf, 0) FROM ctr WHERE nped = :n"), n);
        const int fiscais = inteiro(QStringLiteral("SELECT COUNT(*) FROM nfiscal WHERE nped = :n AND nf > 0"), n);
        if (nf > 0) {
            EXPECT_EQ(fiscais, 1);
            // The space after the number keeps order 21 from matching a message about order 210.
            EXPECT_FALSE(todas.contains(QStringLiteral("Pedido %1 ").arg(n))) << todas.toStdString();
        } else {
            EXPECT_EQ(fiscais, 0);
            EXPECT_TRUE(todas.contains(QStringLiteral("Pedido %1 sem NF-e").arg(n))) << todas.toStdString();
        }
    }
    // Whatever happened to the return, the donation itself must end with a note.
    EXPECT_GT(inteiro(QStringLiteral("SELECT COALESCE(nf, 0) FROM ctr WHERE nped = :n"), doacao), 0) << todas.toStdString();
}

ZC_DB_TEST_SUITE(EventInvoiceIssueTest);

}  // namespace zc::test
