// The notes not authorised as a user settles them, against the local tax-authority server: a note the
// authority never got is voided or recorded as denied (its orders freed, nfinutil written and listed
// in "Notas Inutilizadas/Denegadas"), issued again with the same number, or, when the authority had
// authorised it after all, recovered.

#include "EventosFixture.h"

#include "core/forms/FrmModRel.h"
#include "core/widgets/QueryGrid.h"
#include "invoicing/forms/FrmCNFInutil.h"
#include "invoicing/forms/FrmNFENAOAUT.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

namespace zc::test {

using invoicing::TFrmNFENAOAUT;

// Fixture for the screen of notes not authorised: SetUp readies the product for a new issue,
// notaNaoEnviada builds each pending note the screen lists, and escolher and semNota pick a row
// and check an order afterwards.
class NaoAutorizadasTelaTest : public EventosTelaTest {
protected:
    void SetUp() override
    {
        EventosTelaTest::SetUp();
        // The updates below need the database the base setup opens, so they are skipped when it
        // skipped or failed.
        if (IsSkipped() || HasFatalFailure()) return;
        // What a new issue checks of the product: its barcode and the tax profile of books.
        conn().execute(QStringLiteral("UPDATE livros SET isbn1 = '9788535902778', ativo = 1, statcd = '' WHERE nbook = '000011'"));
        // The tax codes are written on product type 'L', so they apply to every product of that
        // type that a reissued note carries.
        conn().execute(QStringLiteral("UPDATE tipo_produto SET nome = 'Livros', un = 'UN', origem = 0, cstnac = '40', csosn = '300', "
                                      "cstipie = '03', cstipis = '53', cstpis = '07', cstcofins = '07', cstpise = '70', "
                                      "cstcofinse = '70' WHERE codigo = 'L'"));
    }
    // A sale saved with note nf built but never sent: the fiscal record waits with status 9.
    int notaNaoEnviada(int nf)
    {
        // Called for each note, so every sale of a test is saved under the same session settings.
        SetSession(ctx().session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
        PedidoTeste p = venda(QStringLiteral("000100"), nf);
        p.args.TPNF = QStringLiteral("NE");
        // The line's ICMS below is 18% of its value: 18% of 90.00 is 16.20, the same 90 this note
        // stores as vlcontabil and that the reissue test expects back.
        orders::AuxPed& l = p.linha(QStringLiteral("000011"), 2, 50, 45, QStringLiteral("00"), QStringLiteral("5102"));
        l.BASEICMS = l.VALOR;
        l.ALIQICMS = Money::fromDouble(18);
        l.VICMS = Money::fromDouble(16.2);
        p.totalizar();
        int nped = 0;
        // gravarVenda returns the full path of the built file; only its file name is stored in
        // nfiscal.xml.
        const QString arquivo = gravarVenda(p, nped);
        // The fiscal record is written by hand with statusnf 9 and a connection-failure reply; the
        // denial test later overwrites that reply.
        conn().execute(QStringLiteral("INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, es, tipocf, cliforn, nossanf, statusnf, vlcontabil, xml, "
                                      "dtemissao, natop, codfiscal, retorno_sefaz) VALUES (:n, :nf, '1', 'NE', '001', 'S', 'CL', '000100', 1, 9, 90, :x, "
                                      ":d, 'VENDA DE MERCADORIA', '5102', 'Status: 0 - Falha na conexão')"),
                       {{QStringLiteral(":n"), nped}, {QStringLiteral(":nf"), nf}, {QStringLiteral(":x"), QFileInfo(arquivo).fileName()},
                        {QStringLiteral(":d"), ctx().clock().pegaDataHora()}});
        // The number, series and type go onto the order, cash and financial rows, which are the
        // columns semNota expects cleared once the note is settled.
        for (const char* t : {"ctr", "caixa", "movfin"})
            conn().execute(QStringLiteral("UPDATE %1 SET nf = :nf, serie = '1', tpnf = 'NE' WHERE nped = :n").arg(QString::fromLatin1(t)),
                           {{QStringLiteral(":n"), nped}, {QStringLiteral(":nf"), nf}});
        // The order number is the key every later query of the tests uses.
        return nped;
    }
    // Selects the row whose nf matches; with no match the current row stays, with several the last
    // match is selected.
    static void escolher(TFrmNFENAOAUT& f, int nf)
    {
        for (int r = 0; r < f.Grid->rows().rowCount(); ++r)
            if (f.Grid->rows().value(r, QStringLiteral("nf")).toInt() == nf) f.Grid->setCurrentRow(r);
    }
    bool semNota(int nped)
    {
        // True only when no trace of the note is left: ctr.nf null, no caixa or movfin row keeping
        // an nf, and no nfiscal record.
        return coluna(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), nped).isNull() &&
               coluna(QStringLiteral("SELECT COUNT(*) FROM caixa WHERE nped = :n AND nf IS NOT NULL"), nped).toInt() == 0 &&
               coluna(QStringLiteral("SELECT COUNT(*) FROM movfin WHERE nped = :n AND nf IS NOT NULL"), nped).toInt() == 0 &&
               coluna(QStringLiteral("SELECT COUNT(*) FROM nfiscal WHERE nped = :n"), nped).toInt() == 0;
    }
};

// Voiding at the authority, denial recorded without a consult, the list that closes when it empties,
// and both numbers in the list of voided and denied numbers.
TEST_P(NaoAutorizadasTelaTest, InutilizarEDenegarLiberamOsPedidos)
{
    core::MessageCapture msgs;
    // With nothing pending the entry only shows a message, so it is triggered directly; naJanela
    // would wait for a modal screen that never opens.
    janela().menus()->action(QStringLiteral("aDFe_NaoAut"))->trigger();
    EXPECT_EQ(msgs.lastText(), QStringLiteral("Não existem Notas não Autorizadas ou Denegadas"));

    const int p1 = notaNaoEnviada(1001);
    const int p2 = notaNaoEnviada(1002);
    // The stored reply of 1002 now reads as a denial, so Denegar can record it from this text.
    conn().execute(QStringLiteral("UPDATE nfiscal SET retorno_sefaz = 'Rejeição: Uso denegada: irregularidade fiscal do destinatário' WHERE nped = :n"),
                   {{QStringLiteral(":n"), p2}});
    // The key is the first 44 characters of the stored file name; the denial must copy the same
    // value into nfinutil.
    const QString chave2 = coluna(QStringLiteral("SELECT xml FROM nfiscal WHERE nped = :n"), p2).toString().left(44);
    bool fechou = false;
    naJanela<TFrmNFENAOAUT>("aDFe_NaoAut", [&](TFrmNFENAOAUT& f) {
        ASSERT_EQ(f.Grid->rows().rowCount(), 2);
        escolher(f, 1001);
        // The first click gets No and keeps both rows; the second, with no answer queued, voids
        // 1001.
        msgs.answers.push_back(false);
        QTest::mouseClick(f.BtnInutiliza, Qt::LeftButton);
        EXPECT_EQ(f.Grid->rows().rowCount(), 2);
        QTest::mouseClick(f.BtnInutiliza, Qt::LeftButton);
        ASSERT_EQ(f.Grid->rows().rowCount(), 1) << msgs.lastText();
        // Consults are counted before Denegar so the check after it shows none was sent.
        const int consultas = m_sefaz->contar(QStringLiteral("consSitNFe"));
        QTest::mouseClick(f.BtnDenegar, Qt::LeftButton);
        EXPECT_EQ(m_sefaz->contar(QStringLiteral("consSitNFe")), consultas);   // the stored reply says it
        // Denegar empties the list, and the screen then closes as accepted.
        fechou = f.result() == QDialog::Accepted;
    });
    EXPECT_TRUE(fechou);
    // Exactly one void request reached the server: the click answered No sent none.
    EXPECT_EQ(m_sefaz->contar(QStringLiteral("inutNFe")), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT status FROM nfinutil WHERE nf = 1001 AND serie = '1' AND filial = '001'")).toString(), QStringLiteral("I"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT status FROM nfinutil WHERE nf = 1002")).toString(), QStringLiteral("D"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT xml FROM nfinutil WHERE nf = 1002")).toString(), chave2);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT tipo FROM nfinutil WHERE nf = 1002")).toString(), QStringLiteral("C"));
    // Both orders are freed whichever way their note was settled.
    EXPECT_TRUE(semNota(p1));
    EXPECT_TRUE(semNota(p2));

    naJanela<invoicing::TFrmCNFInutil>("aDFe_NFInutil", [&](invoicing::TFrmCNFInutil& f) {
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        // Filtering lists both settled numbers, the voided one first.
        ASSERT_EQ(f.Grid->rows().rowCount(), 2);
        f.Grid->setCurrentRow(0);
        // Column 6 holds the status; a voided note has no key, so Vis refuses it.
        EXPECT_EQ(f.Grid->model()->data(f.Grid->model()->index(0, 6)).toString(), QStringLiteral("Inutilizada"));
        QTest::mouseClick(f.BtnVis, Qt::LeftButton);
        EXPECT_EQ(msgs.lastText(), QStringLiteral("Notas Inutilizadas não possuem Chave NFe"));
        // The denied note's row shows the customer in column 2, and Vis copies its key to the
        // clipboard.
        f.Grid->setCurrentRow(1);
        EXPECT_EQ(f.Grid->model()->data(f.Grid->model()->index(1, 2)).toString(), QStringLiteral("José da Silva"));
        QTest::mouseClick(f.BtnVis, Qt::LeftButton);
        EXPECT_EQ(msgs.lastText(), QStringLiteral("Chave da NFe copiada. Pra colar, use Ctrl V"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), chave2);
        // The two rows fit in a single report page.
        EXPECT_EQ(f.makeReport()->prepare().pageCount(), 1);
    });
}

// A note the authority never got is built and sent again with its number; one it had authorised is
// recovered instead, after the user's password.
TEST_P(NaoAutorizadasTelaTest, EmitirNovamenteERecuperar)
{
    const int p1 = notaNaoEnviada(1001);
    // The note was stored with another total and a boleto: the new issue corrects both first.
    conn().execute(QStringLiteral("UPDATE nfiscal SET vlcontabil = 100 WHERE nped = :n"), {{QStringLiteral(":n"), p1}});
    conn().execute(QStringLiteral("UPDATE movfin SET fpg = 'BR', vlpgto = 100 WHERE nped = :n"), {{QStringLiteral(":n"), p1}});
    int p2 = 0;
    // Note 1002 is issued and authorised, then set back to status 9 so it is listed although the
    // server already holds it.
    notaEmitida(QStringLiteral("NE"), 1002, p2);
    conn().execute(QStringLiteral("UPDATE nfiscal SET statusnf = 9 WHERE nped = :n"), {{QStringLiteral(":n"), p2}});
    core::MessageCapture msgs;
    // Sends are counted first so the end can show that exactly one new send happened.
    const int enviadas = m_sefaz->contar(QStringLiteral("enviNFe"));
    naJanela<TFrmNFENAOAUT>("aDFe_NaoAut", [&](TFrmNFENAOAUT& f) {
        escolher(f, 1002);
        // For 1002 the server already has an authorisation, so issuing stops with a message
        // instead of sending.
        QTest::mouseClick(f.BtnImp, Qt::LeftButton);
        EXPECT_EQ(msgs.lastText(), QStringLiteral("Nota já AUTORIZADA na SEFAZ. Clique no botão Recuperar"));
        // The recovery dialog is modal, so the password is typed by a timer that runs once its
        // event loop starts; another modal widget is left alone.
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<invoicing::TFrmMsgRecuperaNFe*>(QApplication::activeModalWidget())) {
                QTest::keyClicks(d->EdtSenha, QStringLiteral("pw"));
                QTest::mouseClick(d->BtnOK, Qt::LeftButton);
            }
        });
        QTest::mouseClick(f.BtnRecuperarXML, Qt::LeftButton);
        // The recovered note leaves the grid, leaving only 1001.
        ASSERT_EQ(f.Grid->rows().rowCount(), 1) << msgs.lastText();
        // Issues 1001 again, the only row left.
        QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    });
    EXPECT_EQ(coluna(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), p2).toInt(), 0);
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM auditoria WHERE tpev = 'RecupNFe' AND nped = :n"), p2).toInt(), 1);
    // The reissued note is authorised under its old number.
    EXPECT_EQ(coluna(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), p1).toInt(), 0) << msgs.lastText();
    EXPECT_EQ(coluna(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), p1).toInt(), 1001);
    EXPECT_EQ(Money::fromVariant(coluna(QStringLiteral("SELECT SUM(vlpgto) FROM movfin WHERE nped = :n"), p1)), Money::fromUnits(90));
    EXPECT_EQ(Money::fromVariant(coluna(QStringLiteral("SELECT vlcontabil FROM nfiscal WHERE nped = :n"), p1)), Money::fromUnits(90));
    // The warning may not be the last message, so every shown message is searched.
    bool avisou = false;
    for (const auto& m : msgs.shown)
        avisou = avisou || m.text == QStringLiteral("O valor total da NF foi alterado. Gere novamente os boletos, caso já tenham sido emitidos");
    EXPECT_TRUE(avisou);
    // One send in all: the recovery of 1002 sent nothing.
    EXPECT_EQ(m_sefaz->contar(QStringLiteral("enviNFe")), enviadas + 1);
    const QString xml = coluna(QStringLiteral("SELECT xml FROM nfiscal WHERE nped = :n"), p1).toString();
    // The stored file now holds the note with its protocol in an nfeProc element.
    EXPECT_TRUE(lerArquivoTeste(pastaDoMes() + xml).contains("<nfeProc"));
}

// A CF-e SAT sale the authority never got is cancelled here: a cancellation document, the stock back
// and no note record; the button refuses any other kind of note.
TEST_P(NaoAutorizadasTelaTest, CancelarVendaDeSATNaoAutorizado)
{
    const int ne = notaNaoEnviada(1001);
    const int sat = notaNaoEnviada(1002);
    // The second order becomes a CF-e SAT note in every table that records the type.
    for (const char* t : {"nfiscal", "ctr", "caixa", "movfin"})
        conn().execute(QStringLiteral("UPDATE %1 SET tpnf = 'CE' WHERE nped = :n").arg(QString::fromLatin1(t)), {{QStringLiteral(":n"), sat}});
    const int disp = conn().scalar(QStringLiteral("SELECT disp FROM estoque WHERE nbook = '000011' AND filial = '001'")).toInt();
    core::MessageCapture msgs;
    naJanela<TFrmNFENAOAUT>("aDFe_NaoAut", [&](TFrmNFENAOAUT& f) {
        escolher(f, 1001);
        // The NE note is refused by the SAT button.
        QTest::mouseClick(f.BtnCancSAT, Qt::LeftButton);
        EXPECT_EQ(msgs.lastText(), QStringLiteral("Só é possível CANCELAR SAT nesta rotina"));
        escolher(f, 1002);
        QTest::mouseClick(f.BtnCancSAT, Qt::LeftButton);
        EXPECT_EQ(f.Grid->rows().rowCount(), 1);
    });
    EXPECT_EQ(coluna(QStringLiteral("SELECT bx FROM ctr WHERE nped = :n"), sat).toString(), QStringLiteral("0"));
    EXPECT_TRUE(semNota(sat));
    // The cancellation is a new order with op '0' whose value is the negated value of the sale.
    EXPECT_EQ(Money::fromVariant(conn().scalar(QStringLiteral("SELECT vlped FROM ctr WHERE op = '0'"))),
              -Money::fromVariant(coluna(QStringLiteral("SELECT vlped FROM ctr WHERE nped = :n"), sat)));
    // Stock gains back the 2 units the sale took.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT disp FROM estoque WHERE nbook = '000011' AND filial = '001'")).toInt(), disp + 2);
    // The refused NE note is still pending with status 9.
    EXPECT_EQ(coluna(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), ne).toInt(), 9);
}

// 100.00 becoming 100.01 over three boleto instalments: each scaled and rounded, the first taking
// the cent the rounding left.
TEST(RateiaParcelasTest, PrimeiraAbsorveODeArredondamento)
{
    // The parse result is ignored; a text that fails leaves a default Money.
    const auto m = [](const char* t) {
        Money v;
        Money::parse(QString::fromLatin1(t), &v);
        return v;
    };
    // Scaling by 100.01/100.00 gives 33.33, 33.33 and 33.34 after rounding, summing 100.00; the
    // missing cent goes to the first, making 33.34.
    EXPECT_EQ(invoicing::RateiaParcelas({m("33.33"), m("33.33"), m("33.34")}, m("100.00"), m("100.01")),
              (QList<Money>{m("33.34"), m("33.33"), m("33.34")}));
    // Scaling by 90/100 is exact: 45.00 each, nothing left to absorb.
    EXPECT_EQ(invoicing::RateiaParcelas({m("50.00"), m("50.00")}, m("100.00"), m("90.00")), (QList<Money>{m("45.00"), m("45.00")}));
    // With a default Money as the old total the instalments come back unchanged.
    EXPECT_EQ(invoicing::RateiaParcelas({m("10.00")}, Money(), m("90.00")), (QList<Money>{m("10.00")}));
}

ZC_DB_TEST_SUITE(NaoAutorizadasTelaTest);

}  // namespace zc::test
