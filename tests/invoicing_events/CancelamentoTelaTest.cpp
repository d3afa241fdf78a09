// Cancelling documents as a user does: an authorised NF-e from the screen of electronic documents
// (cancelled at the local tax-authority server, then its order: stock back, receivables closed, cash
// reversed by a cancellation document), a reversal that fails after the authority cancelled the note
// (nothing half-written, and the same action repeated finishes it), the order-cancellation screen
// with the fiscal lock date set in its own dialog, and the note-substitution screen.

#include "EventosFixture.h"

#include "core/widgets/DateEdit.h"
#include "invoicing/forms/FrmCancNF.h"
#include "core/forms/FrmMotivoCanc.h"
#include "invoicing/forms/FrmTravaFiscal.h"
#include "invoicing/forms/FrmTrocaNF.h"
#include "orders/forms/FrmPed.h"
#include "common/ModalWindow.h"

#include <QButtonGroup>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

namespace zc::test {

using invoicing::TFrmCancNF;
using invoicing::TFrmConsultaNFe;
using core::TFrmMotivoCanc;

class CancelamentoTelaTest : public EventosTelaTest {
protected:
    void SetUp() override
    {
        EventosTelaTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute(QStringLiteral("UPDATE us SET cancnf = 1, travafiscal = 1, admfin = 1, util = 1 WHERE nome = 'ANA'"));
    }
    int disp() { return conn().scalar(QStringLiteral("SELECT disp FROM estoque WHERE nbook = '000011' AND filial = '001'")).toInt(); }
    int num(const QString& sql, int nped) { return coluna(sql, nped).toInt(); }
    QString txt(const QString& sql, int nped) { return coluna(sql, nped).toString(); }
    Money soma(const QString& sql, int nped) { return Money::fromVariant(coluna(sql, nped)); }

    // The cancellation screen of electronic notes on note nf, with the reason typed and OK pressed.
    void cancelarNaTela(int nf)
    {
        naTela("aDFe_CancNFe", [&](TFrmConsultaNFe& f) {
            f.cmbxTPNF->setCurrentIndex(0);
            buscar(f, QString::number(nf));
            QTest::keyClicks(f.EdMotivo, QStringLiteral("CLIENTE DESISTIU DA COMPRA"));
            QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        });
    }

    // A counter sale without a note, of two units of 000011, paid with an instalment.
    int vendaSemNota(const QDate& data, int nregOrc = 0)
    {
        SetSession(ctx().session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
        auto engine = order(QStringLiteral("000100"), {SaveLine(QStringLiteral("000011"), 2, 50, 40, nregOrc ? QStringLiteral("O") : QString(), nregOrc)});
        core::AxPgtoRow r;
        r.TIPO = QStringLiteral("R$");
        r.DATA = data;
        r.VALOR = Money::fromUnits(80);
        orders::SaveOrderArgs a;
        a.op = QStringLiteral("2");
        a.lineTable = QStringLiteral("movcli");
        orders::OrderSaver saver(ctx(), ui);
        EXPECT_TRUE(saver.SaveOrder(*engine, {r}, a)) << saver.lastMessage;
        conn().execute(QStringLiteral("UPDATE ctr SET dtped = :d WHERE nped = :n"), {{QStringLiteral(":d"), data}, {QStringLiteral(":n"), saver.vNPED}});
        return saver.vNPED;
    }

    // The order-cancellation screen: the order searched by number and "Cancelar" pressed, the reason
    // typed when its dialog opens.
    void cancelarPedido(int nped, const QString& motivo, bool* pediuMotivo = nullptr)
    {
        naJanela<TFrmCancNF>("aAdm_CancPed", [&](TFrmCancNF& f) {
            QTest::keyClicks(f.Ped, QString::number(nped));
            QTest::keyClick(f.Ped, Qt::Key_Return);
            QTimer::singleShot(0, [&] {
                auto* d = qobject_cast<TFrmMotivoCanc*>(QApplication::activeModalWidget());
                if (!d) return;
                if (pediuMotivo) *pediuMotivo = true;
                QTest::keyClicks(d->Memo1, motivo);
                QTest::mouseClick(d->BtnOK, Qt::LeftButton);
                if (d->isVisible()) d->reject();
            });
            QTest::mouseClick(f.BtnVis, Qt::LeftButton);
        });
    }
};

// Consult form in cancel mode: the note is cancelled at the authority, then its order.
TEST_P(CancelamentoTelaTest, NFeCanceladaNaTelaCancelaOPedidoEstoqueEFinanceiro)
{
    const int antes = disp();
    int nped = 0;
    notaEmitida(QStringLiteral("NE"), 1001, nped);
    ASSERT_EQ(disp(), antes - 2);
    const Money caixaVenda = soma(QStringLiteral("SELECT SUM(valor) FROM caixa WHERE nped = :n"), nped);
    ASSERT_GT(num(QStringLiteral("SELECT COUNT(*) FROM movfin WHERE nped = :n AND baixa = 'N'"), nped), 0);
    core::MessageCapture msgs;
    cancelarNaTela(1001);

    EXPECT_EQ(txt(QStringLiteral("SELECT es FROM nfiscal WHERE nped = :n"), nped), QStringLiteral("C"));
    EXPECT_EQ(txt(QStringLiteral("SELECT bx FROM ctr WHERE nped = :n"), nped), QStringLiteral("0"));
    const int canc = conn().scalar(QStringLiteral("SELECT nped FROM ctr WHERE op = '0'")).toInt();
    ASSERT_GT(canc, nped);
    EXPECT_EQ(txt(QStringLiteral("SELECT bx FROM ctr WHERE nped = :n"), canc), QStringLiteral("2"));
    EXPECT_EQ(num(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), canc), 1001);
    EXPECT_EQ(soma(QStringLiteral("SELECT vlped FROM ctr WHERE nped = :n"), canc), -soma(QStringLiteral("SELECT vlped FROM ctr WHERE nped = :n"), nped));
    EXPECT_EQ(num(QStringLiteral("SELECT qtde FROM movcli WHERE nped = :n"), canc), -2);
    EXPECT_EQ(num(QStringLiteral("SELECT qtbaixa FROM movcli WHERE nped = :n"), nped), 2);
    EXPECT_EQ(disp(), antes);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM movfin WHERE nped = :n AND baixa <> 'E'"), nped), 0);
    EXPECT_EQ(soma(QStringLiteral("SELECT SUM(valor) FROM caixa WHERE nped = :n"), canc), -caixaVenda);
    EXPECT_TRUE(txt(QStringLiteral("SELECT descricao FROM caixa WHERE nped = :n"), canc).startsWith(QStringLiteral("Cancelamento NF 1001 ")));
    EXPECT_EQ(txt(QStringLiteral("SELECT motivo FROM auditoria WHERE tpev = 'CANCPED' AND nped = :n"), nped), QStringLiteral("CLIENTE DESISTIU DA COMPRA"));
    EXPECT_TRUE(m_sefaz->registro().join(QLatin1Char('\n')).contains(QStringLiteral("evento 110111 ")));

    // The order-cancellation screen no longer offers it.
    naJanela<TFrmCancNF>("aAdm_CancPed", [&](TFrmCancNF& f) {
        QTest::keyClicks(f.Ped, QString::number(nped));
        QTest::keyClick(f.Ped, Qt::Key_Return);
        EXPECT_EQ(f.DBGrid1->rows().rowCount(), 0);
    });
    EXPECT_EQ(msgs.lastText(), QStringLiteral("Não existem notas/pedidos com estes critérios"));
}

// A closed cash register refuses an ordinary user before anything reaches the authority; a reversal
// that fails after the authority cancelled the note leaves order, stock and money as they were, says
// so, and repeating the action finishes the cancellation.
TEST_P(CancelamentoTelaTest, EstornoQueFalhaDepoisDaSefazFicaRecuperavel)
{
    int nped = 0;
    notaEmitida(QStringLiteral("NE"), 1001, nped);
    const int depoisDaVenda = disp();
    const QString antes = SnapshotSaveTables(conn());
    core::MessageCapture msgs;

    // Dependency refusal first: an instalment already settled.
    conn().execute(QStringLiteral("UPDATE movfin SET baixa = 'S' WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
    cancelarNaTela(1001);
    EXPECT_EQ(msgs.lastText(), QStringLiteral("Não é possível cancelar este pedido/Nota Fiscal.\rPossui movimentação financeira já realizada."));
    EXPECT_EQ(m_sefaz->contar(QStringLiteral("envEvento")), 0);
    conn().execute(QStringLiteral("UPDATE movfin SET baixa = 'N' WHERE nped = :n"), {{QStringLiteral(":n"), nped}});

    // The audit table gone: the last write of the reversal fails, after the event was accepted.
    conn().execute(QStringLiteral("ALTER TABLE auditoria RENAME TO auditoria_fora"));
    cancelarNaTela(1001);
    EXPECT_EQ(m_sefaz->contar(QStringLiteral("envEvento")), 1);
    EXPECT_TRUE(msgs.lastText().startsWith(QStringLiteral("A nota 1001 está cancelada na SEFAZ, mas o pedido ") + QString::number(nped) +
                                           QStringLiteral(" não foi cancelado:")))
        << msgs.lastText();
    EXPECT_TRUE(msgs.lastText().contains(QStringLiteral("repita o cancelamento desta nota")));
    EXPECT_EQ(SnapshotSaveTables(conn()), antes);
    EXPECT_EQ(disp(), depoisDaVenda);
    EXPECT_EQ(txt(QStringLiteral("SELECT es FROM nfiscal WHERE nped = :n"), nped), QStringLiteral("S"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM ctr WHERE op = '0'")).toInt(), 0);

    // Repeated: the authority answers that the note is cancelled, so no second event goes.
    conn().execute(QStringLiteral("ALTER TABLE auditoria_fora RENAME TO auditoria"));
    modos({{QStringLiteral("NfeConsultaProtocolo"), QStringLiteral("cancelada")}});
    msgs.clear();
    cancelarNaTela(1001);
    EXPECT_EQ(msgs.lastText(), QStringLiteral("Nota cancelada com sucesso!"));
    EXPECT_EQ(m_sefaz->contar(QStringLiteral("envEvento")), 1);   // no second event
    EXPECT_EQ(txt(QStringLiteral("SELECT es FROM nfiscal WHERE nped = :n"), nped), QStringLiteral("C"));
    EXPECT_EQ(txt(QStringLiteral("SELECT bx FROM ctr WHERE nped = :n"), nped), QStringLiteral("0"));
    EXPECT_EQ(disp(), depoisDaVenda + 2);
}

// The lock date set in "Trava Fiscal" refuses the cancellation of an order dated on it and accepts
// one dated after it; the order screen refuses an own NF-e and asks before a late cancellation.
TEST_P(CancelamentoTelaTest, TravaFiscalECancelamentoDePedidoSemNota)
{
    const QDate hoje = ctx().clock().pegaData();
    conn().execute(QStringLiteral("INSERT INTO ctrped (nped, op, env) VALUES (700, 'O', 'F')"));
    conn().execute(QStringLiteral("INSERT INTO orc (nped, nbook, qtde, qtbaixa, baixa) VALUES (700, '000011', 5, 0, '')"));
    const int nregOrc = conn().scalar(QStringLiteral("SELECT nreg FROM orc WHERE nped = 700")).toInt();
    const int antigo = vendaSemNota(hoje.addDays(-3), nregOrc);
    ASSERT_EQ(conn().scalar(QStringLiteral("SELECT qtbaixa FROM orc WHERE nped = 700")).toInt(), 2);
    const int novo = vendaSemNota(hoje);
    const int estoque = disp();
    core::MessageCapture msgs;

    // The lock on the older order's date, typed in its dialog; leaving with Cancelar keeps it.
    auto trava = [&](const QDate& d, bool confirma) {
        naJanela<invoicing::TFrmTravaFiscal>("aUtil_TravaFiscal", [&](invoicing::TFrmTravaFiscal& t) {
            t.DBTravaFiscal->clear();
            t.DBTravaFiscal->setCursorPosition(0);
            QTest::keyClicks(t.DBTravaFiscal, d.toString(QStringLiteral("ddMMyy")));
            QTest::mouseClick(confirma ? t.BtnOK : t.BtnCancelar, Qt::LeftButton);
        });
    };
    trava(hoje.addDays(-3), true);
    trava(hoje.addDays(-10), false);
    EXPECT_EQ(db::Query::toDate(conn().scalar(QStringLiteral("SELECT travafiscal FROM empresa WHERE filial = '001'"))), hoje.addDays(-3));

    bool pediu = false;
    cancelarPedido(antigo, QStringLiteral("DIGITADO EM DUPLICIDADE"), &pediu);
    EXPECT_FALSE(pediu);
    EXPECT_EQ(msgs.lastText(), QStringLiteral("A data do pedido é inferior a data da Trava Fiscal\rProcure o departamento financeiro/contábil."));
    EXPECT_EQ(txt(QStringLiteral("SELECT COALESCE(bx, '') FROM ctr WHERE nped = :n"), antigo), QString());

    // The newer order passes: a short reason is refused by its dialog, then the order goes.
    cancelarPedido(novo, QStringLiteral("CURTO"), &pediu);
    EXPECT_TRUE(pediu);
    EXPECT_EQ(txt(QStringLiteral("SELECT COALESCE(bx, '') FROM ctr WHERE nped = :n"), novo), QString());
    cancelarPedido(novo, QStringLiteral("DIGITADO EM DUPLICIDADE"));
    EXPECT_EQ(txt(QStringLiteral("SELECT bx FROM ctr WHERE nped = :n"), novo), QStringLiteral("0"));
    EXPECT_EQ(disp(), estoque + 2);
    const int canc = conn().scalar(QStringLiteral("SELECT nped FROM ctr WHERE op = '0'")).toInt();
    EXPECT_TRUE(txt(QStringLiteral("SELECT descricao FROM caixa WHERE nped = :n ORDER BY nreg"), canc).startsWith(QStringLiteral("Cancelamento Ped ")));
    EXPECT_TRUE(coluna(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), canc).isNull());

    // Without the lock the older order asks first (three days old) and reopens the quote line it settled.
    trava(QDate(), true);
    EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT travafiscal FROM empresa WHERE filial = '001'")).isNull());
    msgs.answers.push_back(false);
    cancelarPedido(antigo, QStringLiteral("DIGITADO EM DUPLICIDADE"));
    EXPECT_EQ(txt(QStringLiteral("SELECT COALESCE(bx, '') FROM ctr WHERE nped = :n"), antigo), QString());
    cancelarPedido(antigo, QStringLiteral("DIGITADO EM DUPLICIDADE"));
    EXPECT_EQ(txt(QStringLiteral("SELECT bx FROM ctr WHERE nped = :n"), antigo), QStringLiteral("0"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT qtbaixa FROM orc WHERE nped = 700")).toInt(), 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT baixa FROM orc WHERE nped = 700")).toString(), QStringLiteral("R"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT env FROM ctrped WHERE nped = 700")).toString(), QStringLiteral("P"));

    // An NF-e of the firm's own issue is cancelled in the screen of electronic documents.
    int nfe = 0;
    notaEmitida(QStringLiteral("NE"), 1001, nfe);
    cancelarPedido(nfe, QStringLiteral("DIGITADO EM DUPLICIDADE"));
    EXPECT_EQ(msgs.lastText(), QStringLiteral("O cancelamento de NFe deve ser feito no menu de NF-e/NFC-e/SAT."));
    EXPECT_EQ(txt(QStringLiteral("SELECT COALESCE(bx, '') FROM ctr WHERE nped = :n"), nfe), QString());
}

// Substitution of a paper note shared by two orders: both are cancelled (two cancellation documents)
// and the counter form opens with the lines of both. The same order, now cancelled, is offered again
// without cancelling anything; an own NF-e still valid at the authority is refused.
TEST_P(CancelamentoTelaTest, SubstituicaoDeNotaCancelaOsPedidosEAbreNovoPedido)
{
    const QDate hoje = ctx().clock().pegaData();
    const int a = vendaSemNota(hoje), b = vendaSemNota(hoje);
    conn().execute(QStringLiteral("UPDATE ctr SET nf = 500, serie = '1', tpnf = 'NF' WHERE nped IN (:a, :b)"),
                   {{QStringLiteral(":a"), a}, {QStringLiteral(":b"), b}});
    conn().execute(QStringLiteral("INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, es, tipocf, cliforn, nossanf, statusnf, vlcontabil) "
                                  "VALUES (:n, 500, '1', 'NF', '001', 'S', 'CL', '000100', 1, 1, 160)"),
                   {{QStringLiteral(":n"), a}});
    const int estoque = disp();
    core::MessageCapture msgs;

    // Drives the screen on order nped: the reason typed if asked, the counter form's lines and
    // caption read, and the counter form left without saving.
    struct Visto {
        bool motivo = false, pedido = false;
        QString titulo;
        int linhas = 0, unidades = 0, nf = -1;
    };
    auto substituir = [&](int nped, int linhasNaLista, bool porNota = true) {
        Visto v;
        naJanela<invoicing::TFrmTrocaNF>("aAdm_TrocaNF", [&](invoicing::TFrmTrocaNF& f) {
            QLineEdit* campo = porNota ? f.NF : f.Ped;
            QTest::keyClicks(campo, porNota ? QStringLiteral("500") : QString::number(nped));
            QTest::keyClick(campo, Qt::Key_Return);
            EXPECT_EQ(f.DBGrid1->rows().rowCount(), linhasNaLista);
            for (int i = 0; i < f.DBGrid1->rows().rowCount(); ++i)
                if (f.DBGrid1->rows().value(i, QStringLiteral("nped")).toInt() == nped) f.DBGrid1->setCurrentRow(i);
            auto motivo = OnModal(QStringLiteral("FrmMotivoCanc"), [&](QWidget* w) {
                auto* d = static_cast<TFrmMotivoCanc*>(w);
                v.motivo = true;
                QTest::keyClicks(d->Memo1, QStringLiteral("NOTA EMITIDA COM ERRO"));
                QTest::mouseClick(d->BtnOK, Qt::LeftButton);
            });
            auto pedido = OnModal(QStringLiteral("FrmPed"), [&](QWidget* w) {
                auto* p = static_cast<orders::TFrmPed*>(w);
                v.pedido = true;
                v.titulo = p->windowTitle();
                v.nf = p->engine().header().NF;
                for (orders::AuxPed* l : p->engine().activeLines()) {
                    ++v.linhas;
                    v.unidades += l->QTDE;
                }
                p->reject();
            });
            QTest::mouseClick(f.BtnVis, Qt::LeftButton);
        });
        return v;
    };

    Visto v = substituir(a, 2);
    EXPECT_TRUE(v.motivo);
    ASSERT_TRUE(v.pedido);
    EXPECT_EQ(v.titulo, QStringLiteral("Substituição NF"));
    EXPECT_EQ(v.linhas, 2);
    EXPECT_EQ(v.unidades, 4);
    EXPECT_EQ(v.nf, 500);   // a paper note of the firm's own issue keeps its number
    for (int n : {a, b}) EXPECT_EQ(txt(QStringLiteral("SELECT bx FROM ctr WHERE nped = :n"), n), QStringLiteral("0"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM ctr WHERE op = '0'")).toInt(), 2);
    EXPECT_EQ(disp(), estoque + 4);
    EXPECT_EQ(janela().context().session().vNPED, 0);
    const int pedidos = conn().scalar(QStringLiteral("SELECT COUNT(*) FROM ctr")).toInt();

    // Already cancelled: listed again (the cancellation documents are not), asked, nothing cancelled twice.
    msgs.clear();
    msgs.answers = {true, false};
    v = substituir(b, 2);
    EXPECT_FALSE(v.motivo);
    EXPECT_FALSE(v.pedido);
    EXPECT_EQ(msgs.shown.size(), 2u);
    EXPECT_EQ(msgs.lastText(), QStringLiteral("Este pedido já foi cancelado.\rDeseja fazer uma nova NF com seus dados?"));
    v = substituir(b, 2);
    EXPECT_TRUE(v.pedido);
    EXPECT_EQ(v.linhas, 2);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM ctr")).toInt(), pedidos);
    EXPECT_EQ(disp(), estoque + 4);

    // An NF-e of the firm's own issue goes to the authority's screen first.
    int nfe = 0;
    notaEmitida(QStringLiteral("NE"), 1001, nfe);
    msgs.clear();
    naJanela<invoicing::TFrmTrocaNF>("aAdm_TrocaNF", [&](invoicing::TFrmTrocaNF& f) {
        QTest::keyClicks(f.Ped, QString::number(nfe));
        QTest::keyClick(f.Ped, Qt::Key_Return);
        QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    });
    EXPECT_TRUE(msgs.lastText().startsWith(QStringLiteral("O cancelamento de NFe/NFCe/SAT deve ser feito no menu de NF-e/NFC-e/SAT."))) << msgs.lastText();
    EXPECT_EQ(txt(QStringLiteral("SELECT COALESCE(bx, '') FROM ctr WHERE nped = :n"), nfe), QString());
    // Once cancelled at the authority it is substituted, and the new order does not inherit its number.
    cancelarNaTela(1001);
    ASSERT_EQ(txt(QStringLiteral("SELECT bx FROM ctr WHERE nped = :n"), nfe), QStringLiteral("0"));
    v = substituir(nfe, 1, false);
    EXPECT_TRUE(v.pedido);
    EXPECT_EQ(v.linhas, 1);
    EXPECT_EQ(v.nf, 0);
}

ZC_DB_TEST_SUITE(CancelamentoTelaTest);

}  // namespace zc::test
