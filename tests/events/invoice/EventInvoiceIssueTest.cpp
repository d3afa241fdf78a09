// The later NF-e and NFC-e of event sales, issued in a batch from "Cupom/NF Posterior" against the
// local tax-authority server; the database is checked afterwards.

#include "EventosFixture.h"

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

class EventInvoiceIssueTest : public EventosTelaTest {
protected:
    void SetUp() override
    {
        EventosTelaTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute(QStringLiteral("UPDATE livros SET isbn1 = '9788535902778', ativo = 1, statcd = '' WHERE nbook = '000011'"));
        conn().execute(QStringLiteral("UPDATE tipo_produto SET nome = 'Livros', un = 'UN', origem = 0, cstnac = '40', csosn = '300', "
                                      "cstipie = '03', cstipis = '53', cstpis = '07', cstcofins = '07', cstpise = '70', "
                                      "cstcofinse = '70' WHERE codigo = 'L'"));
        QDir().mkpath(pastaNFe());
        // The event menu of the edition that has it, and the rights to its entries.
        conn().execute(QStringLiteral("UPDATE us SET cupomcgr = 1 WHERE nome = 'ANA'"));
        ctx().session().vSfw = QStringLiteral("Parvino");
    }

    // A sale of 90.00 at the event, saved without a note and paid in cash today.
    int vendaNoEvento(const QString& cliforn)
    {
        SetSession(ctx().session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
        PedidoTeste p = venda(cliforn, 0);
        p.linha(QStringLiteral("000011"), 2, 50, 45, QStringLiteral("00"), QStringLiteral("5102"));
        p.totalizar();
        auto engine = order(cliforn, {}, QStringLiteral("R$"));
        for (const orders::AuxPed& l : p.linhas) engine->AddItem(l);
        engine->header().TOTALNF = p.ctr.TOTALNF;
        engine->header().VENDEDOR = QStringLiteral("VEND1");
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
        EXPECT_TRUE(saver.SaveOrder(*engine, pagos, args)) << saver.lastMessage.toStdString();
        conn().execute(QStringLiteral("UPDATE ctr SET cgr = 'EV0001' WHERE nped = :n"), {{QStringLiteral(":n"), saver.vNPED}});
        return saver.vNPED;
    }

    // Opens the screen from its menu entry, lists every event sale, marks them all and presses `botao`.
    QString emitirTodos(QPushButton* TFrmNFCgr::*botao, QList<int>* restantes)
    {
        core::Session& s = janela().context().session();
        s.vSNFisc = QStringLiteral("1");
        s.vSerieNFCe = QStringLiteral("1");
        QString memo;
        naJanela<TFrmNFCgr>("aNFPosCgr", [&](TFrmNFCgr& f) {
            QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
            QTest::mouseClick(f.BtnMTodos, Qt::LeftButton);
            ASSERT_TRUE((f.*botao)->isEnabled());
            QTest::mouseClick(f.*botao, Qt::LeftButton);
            memo = f.Memo1->toPlainText();
            for (const auto& r : f.rows()) *restantes << r.nped;
        });
        return memo;
    }
    int inteiro(const QString& sql, int nped) { return coluna(sql, nped).toInt(); }
    QString texto(const QString& sql, int nped) { return coluna(sql, nped).toString().trimmed(); }
};

// Each marked order gets its own NF-e; one the customer check refuses is named, counted and left as
// it was, and stays on the list.
TEST_P(EventInvoiceIssueTest, NFeDeCadaPedidoMarcado)
{
    const int p1 = vendaNoEvento(QStringLiteral("000100"));
    const int p2 = vendaNoEvento(QStringLiteral("000200"));
    core::MessageCapture msgs;
    QList<int> restantes;
    const QString memo = emitirTodos(&TFrmNFCgr::BtnLista, &restantes);
    ASSERT_FALSE(msgs.shown.empty());
    EXPECT_EQ(msgs.shown.front().text,
              QStringLiteral("Você irá emitir 2 Notas Fiscais Eletrônicas (NFe)\rAs notas recusadas irão para Notas Não Autorizadas. Continuar?"));
    EXPECT_TRUE(memo.startsWith(QStringLiteral("Início do processamento: "))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("Pedido %1  Cadastro Incompleto. Nota não gerada").arg(p2))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("Notas não geradas: 1  Emitidas: 1  Recusadas: 0  Total: 2"))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("Final do processamento: "))) << memo.toStdString();
    EXPECT_EQ(restantes, QList<int>{p2});
    EXPECT_GT(inteiro(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), p1), 0);
    EXPECT_EQ(texto(QStringLiteral("SELECT tpnf FROM ctr WHERE nped = :n"), p1), QStringLiteral("NE"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), p1), 0);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COALESCE(nf, 0) FROM ctr WHERE nped = :n"), p2), 0);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM nfiscal WHERE nped = :n"), p2), 0);
}

// The NFC-e is for sales only: another operation is named and left alone, the sale is issued as NFC-e.
TEST_P(EventInvoiceIssueTest, NFCeSomenteDeVendas)
{
    const int venda = vendaNoEvento(QStringLiteral("000001"));
    const int exame = vendaNoEvento(QStringLiteral("000100"));
    conn().execute(QStringLiteral("UPDATE ctr SET op = '1' WHERE nped = :n"), {{QStringLiteral(":n"), exame}});
    core::MessageCapture msgs;
    QList<int> restantes;
    const QString memo = emitirTodos(&TFrmNFCgr::BtnImp, &restantes);
    ASSERT_FALSE(msgs.shown.empty());
    EXPECT_EQ(msgs.shown.front().text, QStringLiteral("Você irá emitir 2 Notas Fiscais ao Consumidor Eletrônicas (NFCe)\rAs notas recusadas irão "
                                                      "para Notas Não Autorizadas. Continuar?"));
    EXPECT_TRUE(memo.contains(QStringLiteral("Pedido %1 Operação diferente de Venda. Nota não gerada").arg(exame))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("Notas não geradas: 1  Emitidas: 1  Recusadas: 0  Total: 2"))) << memo.toStdString();
    EXPECT_EQ(restantes, QList<int>{exame});
    EXPECT_GT(inteiro(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), venda), 0);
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
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        QTest::mouseClick(f.BtnLista, Qt::LeftButton);
    });
    ASSERT_FALSE(msgs.shown.empty());
    EXPECT_EQ(msgs.shown.back().text, QStringLiteral("Marque o(s) pedido(s) desejado(s) antes de continuar"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COALESCE(nf, 0) FROM ctr WHERE nped = :n"), p1), 0);
}

ZC_DB_TEST_SUITE(EventInvoiceIssueTest);

}  // namespace zc::test
