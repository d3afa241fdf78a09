// Later invoices as a user makes them from "Nota Fiscal Posterior": saved sales without a note are
// found, marked and invoiced one by one, grouped into one note, or issued in a batch at the local
// tax-authority server; the database is checked afterwards.

#include "EventosFixture.h"
#include "NotaEmitidaFora.h"
#include "common/ModalWindow.h"

#include "invoicing/LaterInvoice.h"
#include "invoicing/forms/FrmNFPos.h"
#include "invoicing/forms/FrmNFPos2.h"
#include "invoicing/forms/FrmGravaNFePos.h"
#include "finance/forms/FrmAltFpg2.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "orders/OrderEngine.h"
#include "orders/OrderSave.h"
#include "orders/StoredOrderLoader.h"
#include "orders/TaxTables.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QToolButton>
#include <QTableWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>

namespace zc::test {

using invoicing::TFrmNFPos;
using invoicing::TFrmNFPos2;

// Fixture for the later-invoice window: SetUp prepares a sellable item, its tax codes and a
// paper-pad series, and the helpers save sales without a note, open the list window and drive its
// note dialog.
class NFPosTelaTest : public EventosTelaTest {
protected:
    // Every test depends on this data: the book sold by vendaSemNota, the tax codes of its product
    // type, and a series "D" counter that paper-pad notes reserve from.
    void SetUp() override
    {
        EventosTelaTest::SetUp();
        // Stops before touching the database when the base fixture skipped the test or already
        // failed fatally.
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute(QStringLiteral("UPDATE us SET nfp = 1 WHERE nome = 'ANA'"));
        // Book 000011 is the only item vendaSemNota sells, so each sale's note is built from this
        // row.
        conn().execute(QStringLiteral("UPDATE livros SET isbn1 = '9788535902778', ativo = 1, statcd = '' WHERE nbook = '000011'"));
        // Product type "L" supplies the tax situation codes the note lines take.
        conn().execute(QStringLiteral("UPDATE tipo_produto SET nome = 'Livros', un = 'UN', origem = 0, cstnac = '40', csosn = '300', "
                                      "cstipie = '03', cstipis = '53', cstpis = '07', cstcofins = '07', cstpise = '70', "
                                      "cstcofinse = '70' WHERE codigo = 'L'"));
        // The series "D" counter starts at 300, so the first paper-pad number reserved is 301; its
        // imp column is checked again after each issue.
        conn().execute(QStringLiteral("INSERT INTO ctrdfe (filial, tpnf, serie, numero, imp) VALUES ('001', 'NF', 'D', 300, 0)"));
        ctx().session().vSNFisc = QStringLiteral("1");
        // The notes' folder, which the issue checks before it reserves a number.
        QDir().mkpath(pastaNFe());
    }

    // A sale of 90.00 saved without a note, paid by the given instalments (days from today, value).
    int vendaSemNota(const QString& fpg, const QList<std::pair<int, double>>& parcelas, const QString& cliforn = QStringLiteral("000100"))
    {
        // Later calls read the session, so it is set to the sales operation before the order is
        // built.
        SetSession(ctx().session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
        PedidoTeste p = venda(cliforn, 0);
        p.linha(QStringLiteral("000011"), 2, 50, 45, QStringLiteral("00"), QStringLiteral("5102"));
        // Computes the order totals; the header total below is copied from them.
        p.totalizar();
        auto engine = order(cliforn, {}, fpg);
        // Each line totalled by the test order is copied into the engine, which is what gets
        // saved.
        for (const orders::AuxPed& l : p.linhas) engine->AddItem(l);
        engine->header().TOTALNF = p.ctr.TOTALNF;
        engine->header().VENDEDOR = QStringLiteral("VEND1");
        core::AxPgto pagos;
        const QDate hoje = ctx().clock().pegaData();
        // Each pair becomes one payment row of the given method, due today plus the given days;
        // for example {{30, 45}, {60, 45}} gives two rows of 45.00 that together match the 90.00
        // total.
        for (const auto& [dias, valor] : parcelas) {
            core::AxPgtoRow r;
            r.TIPO = fpg;
            r.DATA = hoje.addDays(dias);
            r.VALOR = Money::fromDouble(valor);
            pagos << r;
        }
        orders::OrderSaver saver(ctx(), ui);
        orders::SaveOrderArgs args;
        args.op = QStringLiteral("2");
        args.lineTable = QStringLiteral("movcli");
        // lateLink is false, so the sale is saved without a note and later appears in the
        // later-invoice list.
        args.lateLink = false;
        // EXPECT rather than ASSERT lets the helper still return; callers that need a valid order
        // check the number they get back.
        EXPECT_TRUE(saver.SaveOrder(*engine, pagos, args)) << saver.lastMessage.toStdString();
        return saver.vNPED;
    }

    // Opens the window behind action "aAdm_NFPos" and runs dirigir on it; vSNFisc is set on the
    // window's own context because that context, not the fixture's, is read there.
    void naLista(const std::function<void(TFrmNFPos&)>& dirigir)
    {
        janela().context().session().vSNFisc = QStringLiteral("1");
        naJanela<TFrmNFPos>("aAdm_NFPos", dirigir);
    }

    // Searches the order by its number; a single order opens the dialog at once, driven by `dialogo`.
    static void buscarPedido(TFrmNFPos& f, int nped, const std::function<void(TFrmNFPos2&)>& dialogo, bool* abriu)
    {
        // The hook is registered before Return is pressed because the dialog opens modally inside
        // that key handling and the test code would not run again until it closed.
        auto pendente = OnModal(QStringLiteral("FrmNFPos2"), [&](QWidget* w) { dialogo(*static_cast<TFrmNFPos2*>(w)); });
        // Clearing first keeps an earlier number from being joined to the new one.
        f.Ped->clear();
        QTest::keyClicks(f.Ped, QString::number(nped));
        QTest::keyClick(f.Ped, Qt::Key_Return);
        *abriu = pendente.ran();
    }

    // Joins every captured message with " | " so a failed check prints all of them at once.
    static QString todas(const core::MessageCapture& m)
    {
        QStringList t;
        for (const auto& s : m.shown) t << s.text;
        return t.join(QStringLiteral(" | "));
    }
    int inteiro(const QString& sql, int nped) { return coluna(sql, nped).toInt(); }
    // Trims the value so padding stored in the column does not affect comparisons.
    QString texto(const QString& sql, int nped) { return coluna(sql, nped).toString().trimmed(); }
};

// One credit sale found by its number is issued as an NF-e from the dialog, and the note number,
// fiscal record, instalment and series counter are then checked.
TEST_P(NFPosTelaTest, PedidoUnicoAchadoAbreODialogoEEmiteANFe)
{
    const int nped = vendaSemNota(QStringLiteral("BR"), {{30, 90}});
    ASSERT_GT(nped, 0);
    core::MessageCapture msgs;
    bool abriu = false;
    naLista([&](TFrmNFPos& f) {
        buscarPedido(f, nped, [](TFrmNFPos2& d) {
            // Before the issue the dialog shows "GERAR" in a read-only number field, so the user
            // cannot type the number.
            EXPECT_EQ(d.NumNF->text(), QStringLiteral("GERAR"));
            EXPECT_TRUE(d.NumNF->isReadOnly());
            QTest::mouseClick(d.BtnImp, Qt::LeftButton);
            EXPECT_FALSE(d.isVisible());
            // Closes the dialog only if the issue left it open, so a failure cannot leave the
            // modal loop waiting.
            if (d.isVisible()) d.close();
        }, &abriu);
        // The order now has a note and leaves the list.
        EXPECT_EQ(f.DBGrid1->rows().rowCount(), 0);
    });
    ASSERT_TRUE(abriu);
    const int nf = inteiro(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), nped);
    // ASSERT stops here because the remaining checks compare against nf; 1001 is the series "1"
    // counter after one issue, matching the counter read at the end.
    ASSERT_EQ(nf, 1001) << todas(msgs).toStdString();
    EXPECT_EQ(texto(QStringLiteral("SELECT tpnf FROM ctr WHERE nped = :n"), nped), QStringLiteral("NE"));
    EXPECT_EQ(texto(QStringLiteral("SELECT atualizar FROM ctr WHERE nped = :n"), nped), QStringLiteral("S"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), nped), 0) << msgs.lastText().toStdString();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT nf FROM nfiscal WHERE nped = :n"), nped), nf);
    // The single instalment carries the note, numbered "0".
    EXPECT_EQ(inteiro(QStringLiteral("SELECT nf FROM movfin WHERE nped = :n AND baixa = 'N'"), nped), nf);
    EXPECT_EQ(texto(QStringLiteral("SELECT compl FROM movfin WHERE nped = :n AND baixa = 'N'"), nped), QStringLiteral("0"));
    // imp is back at 0 after a successful issue.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT imp FROM ctrdfe WHERE tpnf = 'NE' AND serie = '1' AND filial = '001'")).toInt(), 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT numero FROM ctrdfe WHERE tpnf = 'NE' AND serie = '1' AND filial = '001'")).toInt(), 1001);
}

// A paper-pad note: its number is reserved when series "D" is chosen and recorded without sending.
TEST_P(NFPosTelaTest, NotaDeTalaoGravaONumeroReservadoSemEnviar)
{
    // A cash sale ("R$", due today) issued on the paper-pad series, which takes the number
    // reserved from series "D".
    const int nped = vendaSemNota(QStringLiteral("R$"), {{0, 90}});
    core::MessageCapture msgs;
    bool abriu = false;
    QString numero;
    naLista([&](TFrmNFPos& f) {
        buscarPedido(f, nped, [&](TFrmNFPos2& d) {
            const int i = d.TipoNF->findText(QStringLiteral("D1 - Nota Fiscal Consumidor"));
            ASSERT_GE(i, 0);
            d.TipoNF->setCurrentIndex(i);
            // setCurrentIndex alone does not emit activated, so the signal is emitted by hand;
            // handling it is what reserves and shows the number.
            emit d.TipoNF->activated(i);
            numero = d.NumNF->text();
            // Printing is disabled for a paper-pad note; BtnVis records it instead, after the
            // confirmation checked below.
            EXPECT_FALSE(d.BtnImp->isEnabled());
            QTest::mouseClick(d.BtnVis, Qt::LeftButton);
            if (d.isVisible()) d.close();
        }, &abriu);
    });
    ASSERT_TRUE(abriu);
    // 301 is the SetUp counter of 300 plus one.
    EXPECT_EQ(numero, QStringLiteral("301"));
    EXPECT_EQ(msgs.shown.front().text, QStringLiteral("Esta opção deve ser utilizada com Talão de Nota Fiscal.\rO sistema gravará esta nota sem imprimir. Continuar?"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), nped), 301) << msgs.lastText().toStdString();
    EXPECT_EQ(texto(QStringLiteral("SELECT tpnf FROM ctr WHERE nped = :n"), nped), QStringLiteral("NF"));
    EXPECT_EQ(texto(QStringLiteral("SELECT serie FROM ctr WHERE nped = :n"), nped), QStringLiteral("D"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), nped), 0);
    EXPECT_EQ(texto(QStringLiteral("SELECT codfiscal FROM nfiscal WHERE nped = :n"), nped), QStringLiteral("5102"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT imp FROM ctrdfe WHERE tpnf = 'NF' AND serie = 'D'")).toInt(), 0);
    // The counter keeps 301, so the reservation survives the recording.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT numero FROM ctrdfe WHERE tpnf = 'NF' AND serie = 'D'")).toInt(), 301);
    // No XML file is written, confirming nothing was prepared for sending.
    EXPECT_TRUE(arquivosXml().isEmpty());
}

// An NF-e issued elsewhere is recorded from its XML, with the file's number, series and date; nothing
// is sent and the series of this installation is not touched.
TEST_P(NFPosTelaTest, NFeEmitidaForaGravadaPeloSeuXml)
{
    const int nped = vendaSemNota(QStringLiteral("R$"), {{0, 90}});
    // Builds an XML of a note from another system whose total, 90.00, matches the sale.
    fora::Nota nota;
    nota.total = "90.00";
    nota.destCnpj = "11444777000161";
    nota.destUf = "SP";
    const QString arquivo = tempPath() + QStringLiteral("/emitida-fora.xml");
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fora::notaEmitidaFora(nota));
    }
    core::MessageCapture msgs;
    bool abriu = false, gravou = false;
    naLista([&](TFrmNFPos& f) {
        buscarPedido(f, nped, [&](TFrmNFPos2& d) {
            // Hooks are nested: BtnVis opens FrmGravaNFePos, whose BtnArqXML opens a file dialog;
            // the chooser picks the file and accepts, then BtnOK records the note.
            auto xml = OnModal(QStringLiteral("FrmGravaNFePos"), [&](QWidget* w) {
                auto& g = *static_cast<invoicing::TFrmGravaNFePos*>(w);
                auto escolha = OnModal(QStringLiteral("QFileDialog"), [&](QWidget* fd) {
                    static_cast<QFileDialog*>(fd)->selectFile(arquivo);
                    QMetaObject::invokeMethod(fd, "accept");
                });
                QTest::mouseClick(g.BtnArqXML, Qt::LeftButton);
                EXPECT_TRUE(escolha.ran());
                QTest::mouseClick(g.BtnOK, Qt::LeftButton);
                if (g.isVisible()) g.close();
            });
            QTest::mouseClick(d.BtnVis, Qt::LeftButton);
            // gravou holds only whether the recording window opened; what it stored is checked
            // against the database below.
            gravou = xml.ran();
            if (d.isVisible()) d.close();
        }, &abriu);
    });
    ASSERT_TRUE(abriu);
    ASSERT_TRUE(gravou);
    EXPECT_EQ(msgs.shown.front().text,
              QStringLiteral("Esta opção deve ser utilizada para gravar NFe\remitida em sistema anterior ou pelo Emissor da SEFAZ.\rContinuar?"));
    // 1234, series "1" and the emission date are taken from the XML, not from this installation's
    // counter.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), nped), 1234) << todas(msgs).toStdString();
    EXPECT_EQ(texto(QStringLiteral("SELECT serie FROM ctr WHERE nped = :n"), nped), QStringLiteral("1"));
    EXPECT_EQ(texto(QStringLiteral("SELECT tpnf FROM ctr WHERE nped = :n"), nped), QStringLiteral("NE"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), nped), 0);
    // The xml column stores the note's key followed by "-nfe.xml".
    EXPECT_EQ(texto(QStringLiteral("SELECT xml FROM nfiscal WHERE nped = :n"), nped), QString::fromLatin1(fora::kChave) + QStringLiteral("-nfe.xml"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT dtemissao FROM nfiscal WHERE nped = :n"), nped).toDateTime().date(), QDate(2025, 3, 5));
    // The series "1" counter stays at 1000, so recording an outside note reserves nothing.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT numero FROM ctrdfe WHERE tpnf = 'NE' AND serie = '1' AND filial = '001'")).toInt(), 1000);
}

// A paper-pad number reserved and then abandoned goes back to the series.
TEST_P(NFPosTelaTest, NumeroDeTalaoAbandonadoVoltaParaASerie)
{
    // Reserves a paper-pad number and leaves the dialog with BtnSair instead of recording.
    const int nped = vendaSemNota(QStringLiteral("R$"), {{0, 90}});
    bool abriu = false;
    naLista([&](TFrmNFPos& f) {
        buscarPedido(f, nped, [&](TFrmNFPos2& d) {
            const int i = d.TipoNF->findText(QStringLiteral("D1 - Nota Fiscal Consumidor"));
            d.TipoNF->setCurrentIndex(i);
            emit d.TipoNF->activated(i);
            EXPECT_EQ(d.NumNF->text(), QStringLiteral("301"));
            QTest::mouseClick(d.BtnSair, Qt::LeftButton);
        }, &abriu);
    });
    ASSERT_TRUE(abriu);
    // The counter is back at 300 and the order still has no note, so the next reservation gets 301
    // again.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT numero FROM ctrdfe WHERE tpnf = 'NF' AND serie = 'D'")).toInt(), 300);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT imp FROM ctrdfe WHERE tpnf = 'NF' AND serie = 'D'")).toInt(), 0);
    EXPECT_EQ(coluna(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), nped).toInt(), 0);
}

// Two sales on credit with instalments due the same day become one note with one rebuilt instalment.
TEST_P(NFPosTelaTest, DuasVendasAPrazoAgrupadasNumaNota)
{
    // Both sales have one instalment of 90 due in 30 days, the case in which they can share a
    // note.
    const int p1 = vendaSemNota(QStringLiteral("BR"), {{30, 90}});
    const int p2 = vendaSemNota(QStringLiteral("BR"), {{30, 90}});
    core::MessageCapture msgs;
    bool abriu = false;
    naLista([&](TFrmNFPos& f) {
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(f.DBGrid1->rows().rowCount(), 2);
        // Marks every listed order; Qtde counts them and the button's caption switches to the
        // unmark text.
        QTest::mouseClick(f.BtnMTodos, Qt::LeftButton);
        EXPECT_EQ(f.Qtde->text(), QStringLiteral("2"));
        EXPECT_EQ(f.BtnMTodos->text(), QStringLiteral("&Desm."));
        auto pendente = OnModal(QStringLiteral("FrmNFPos2"), [&](QWidget* w) {
            auto& d = *static_cast<TFrmNFPos2*>(w);
            // 180,00 is the sum of the two 90.00 orders, shown with a comma decimal.
            EXPECT_EQ(d.LblValor->text(), QStringLiteral("Valor: 180,00"));
            // The note's observations list each order number followed by a space, in marking
            // order.
            EXPECT_EQ(d.Obs->toPlainText(), QStringLiteral("Ped %1 %2 ").arg(p1).arg(p2));
            d.Volumes->setValue(3);
            QTest::mouseClick(d.BtnImp, Qt::LeftButton);
            EXPECT_FALSE(d.isVisible());
            if (d.isVisible()) d.close();
        });
        // BtnVis on the list opens one dialog for all marked orders; afterwards the marked count
        // returns to 0.
        QTest::mouseClick(f.BtnVis, Qt::LeftButton);
        abriu = pendente.ran();
        EXPECT_EQ(f.Qtde->text(), QStringLiteral("0"));
    });
    ASSERT_TRUE(abriu);
    const int nf = inteiro(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), p1);
    ASSERT_GT(nf, 0) << todas(msgs).toStdString();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), p2), nf);
    // The volumes typed in the dialog are stored only on the first order's header; the second
    // keeps a null.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT qtcompl FROM ctr WHERE nped = :n"), p1), 3);
    EXPECT_TRUE(coluna(QStringLiteral("SELECT qtcompl FROM ctr WHERE nped = :n"), p2).isNull());
    EXPECT_EQ(inteiro(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), p1), 0) << msgs.lastText().toStdString();
    // The stored instalments are closed; one instalment of the summed value replaces them.
    for (int n : {p1, p2}) EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM movfin WHERE nped = :n AND baixa <> 'E'"), n), n == p1 ? 1 : 0);
    EXPECT_EQ(Money::fromVariant(coluna(QStringLiteral("SELECT vlpgto FROM movfin WHERE nped = :n AND baixa = 'N'"), p1)), Money::fromDouble(180));
    EXPECT_EQ(texto(QStringLiteral("SELECT compl FROM movfin WHERE nped = :n AND baixa = 'N'"), p1), QStringLiteral("0"));
    // The single rebuilt instalment is numbered "0", has value 180.00 and type/side "CC".
    EXPECT_EQ(texto(QStringLiteral("SELECT tipo || dc FROM movfin WHERE nped = :n AND baixa = 'N'"), p1), QStringLiteral("CC"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT nf FROM movfin WHERE nped = :n AND baixa = 'N'"), p1), nf);
    // A receivable method writes no cash entry of its own.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM caixa WHERE nped = :n AND dc = 'C'"), p1), 0);
    // The note's XML is read from the month folder by the file name stored in nfiscal, and its
    // total must equal the summed 180.00.
    const fiscal::xml::TNFe nota = lerNota(pastaDoMes() + texto(QStringLiteral("SELECT xml FROM nfiscal WHERE nped = :n"), p1));
    EXPECT_EQ(nota.Total.ICMSTot.vNF, Money::fromDouble(180));
}

// "Cobrança" splits the instalment of the order in two; the note's instalments are rebuilt from them.
TEST_P(NFPosTelaTest, CobrancaAlteradaReconstroiAsParcelasDaNota)
{
    // The order has one instalment of 90 in 30 days that "Cobrança" replaces with two of 45.
    const int nped = vendaSemNota(QStringLiteral("BR"), {{30, 90}});
    const QDate hoje = ctx().clock().pegaData();
    core::MessageCapture msgs;
    bool abriu = false, alterou = false;
    naLista([&](TFrmNFPos& f) {
        buscarPedido(f, nped, [&](TFrmNFPos2& d) {
            ASSERT_TRUE(d.BtnFat->isEnabled());
            auto cobranca = OnModal(QStringLiteral("FrmAltFpg2"), [&](QWidget* w) {
                auto& a = *static_cast<finance::TFrmAltFpg2*>(w);
                // The reason field stays hidden while this payment change is made.
                EXPECT_FALSE(a.Motivo->isVisible());
                a.Grid->setCurrentCell(0, 0);
                // Deletes the single existing row before the two new ones are added, so the total
                // stays 90.00.
                QTest::mouseClick(a.BtnExcluir, Qt::LeftButton);
                for (int dias : {30, 60}) {
                    a.DBFpg->setCurrentIndex(a.DBFpg->findText(QStringLiteral("BR")));
                    a.EdtVencto->setDate(hoje.addDays(dias));
                    a.EdtValor->setValue(Money::fromDouble(45));
                    QTest::mouseClick(a.BtnIncluir, Qt::LeftButton);
                }
                QTest::mouseClick(a.BtnOK, Qt::LeftButton);
            });
            QTest::mouseClick(d.BtnFat, Qt::LeftButton);
            alterou = cobranca.ran();
            // The issue runs after the change, so the note takes the new instalments.
            QTest::mouseClick(d.BtnImp, Qt::LeftButton);
            if (d.isVisible()) d.close();
        }, &abriu);
    });
    ASSERT_TRUE(abriu);
    ASSERT_TRUE(alterou);
    const int nf = inteiro(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), nped);
    ASSERT_GT(nf, 0) << todas(msgs).toStdString();
    // The replaced instalment remains, closed with baixa 'E'.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM movfin WHERE nped = :n AND baixa = 'E'"), nped), 1);
    db::Query q(conn(), QStringLiteral("SELECT compl, vlpgto, dtvencto, nf FROM movfin WHERE nped = :n AND baixa = 'N' ORDER BY dtvencto"));
    q.bind(QStringLiteral(":n"), nped).exec();
    QStringList parcelas;
    // Each live instalment is turned into "number value days-to-due note-matches", for example "1
    // 45.00 30 1", so order and contents are compared at once.
    while (q.next())
        parcelas << q.str(QStringLiteral("compl")).trimmed() + QLatin1Char(' ') + q.money(QStringLiteral("vlpgto")).toString(2) + QLatin1Char(' ') +
                        QString::number(hoje.daysTo(q.date(QStringLiteral("dtvencto")))) + QLatin1Char(' ') + QString::number(q.toInt(QStringLiteral("nf")) == nf);
    EXPECT_EQ(parcelas, (QStringList{QStringLiteral("1 45.00 30 1"), QStringLiteral("2 45.00 60 1")}));
}

// The checks before an issue stop it with their message and write nothing; a departure 30 days after
// the issue is still accepted.
TEST_P(NFPosTelaTest, ConferenciasAntesDaEmissao)
{
    // The same order is used in every case; the accepted case is last because a successful issue
    // gives the order a note and removes it from the list.
    const int nped = vendaSemNota(QStringLiteral("BR"), {{30, 90}});
    const QDate hoje = ctx().clock().pegaData();
    struct Caso {
        const char* nome;
        const char* peso;
        int saida;          // days after the issue
        const char* mensagem;
    };
    // The weight is typed with a comma decimal; the departure is set relative to today, the issue
    // date; a null message marks the case that must succeed.
    const Caso casos[] = {
        {"peso sem transportadora", "1,500", 0, "Selecione a transportadora!"},
        {"saída depois de 31 dias", "", 31, "Data de saída inválida"},
        {"saída antes da emissão", "", -1, "Data de saída inválida"},
        {"saída depois de 30 dias", "", 30, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A snapshot of the saved tables taken before each case shows that a refused issue wrote
        // nothing.
        const QString antes = SnapshotSaveTables(conn());
        core::MessageCapture msgs;
        bool abriu = false, ficouAberto = false;
        naLista([&](TFrmNFPos& f) {
            buscarPedido(f, nped, [&](TFrmNFPos2& d) {
                d.Peso->setText(QString::fromLatin1(c.peso));
                d.DtSaida->setDate(hoje.addDays(c.saida));
                QTest::mouseClick(d.BtnImp, Qt::LeftButton);
                // A refused issue leaves the dialog open, which is recorded before it is closed.
                ficouAberto = d.isVisible();
                if (d.isVisible()) d.close();
            }, &abriu);
        });
        ASSERT_TRUE(abriu);
        if (c.mensagem) {
            EXPECT_TRUE(ficouAberto);
            EXPECT_EQ(msgs.lastText(), QString::fromUtf8(c.mensagem));
            EXPECT_EQ(SnapshotSaveTables(conn()), antes);
        } else {
            EXPECT_FALSE(ficouAberto) << todas(msgs).toStdString();
            EXPECT_EQ(inteiro(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), nped), 0);
        }
    }
}

// A note the authority refuses keeps the order, its number and its fiscal record (status 9) for the
// notes not authorised.
TEST_P(NFPosTelaTest, NotaRecusadaFicaParaNaoAutorizadas)
{
    const int nped = vendaSemNota(QStringLiteral("BR"), {{30, 90}});
    // Puts the authorisation service into refusal mode for this test.
    modos({{QStringLiteral("NfeAutorizacao"), QStringLiteral("recusa")}});
    core::MessageCapture msgs;
    bool abriu = false;
    naLista([&](TFrmNFPos& f) {
        buscarPedido(f, nped, [&](TFrmNFPos2& d) {
            QTest::mouseClick(d.BtnImp, Qt::LeftButton);
            EXPECT_FALSE(d.isVisible());
            if (d.isVisible()) d.close();
        }, &abriu);
    });
    ASSERT_TRUE(abriu);
    EXPECT_TRUE(msgs.lastText().startsWith(QStringLiteral("A NFe foi recusada/invalidada pelo motivo:\r"))) << todas(msgs).toStdString();
    // The refused note keeps the number taken from the series, 1001.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), nped), 1001);
    // Status 9 is the fiscal record the refused note is kept under.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), nped), 9);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT imp FROM ctrdfe WHERE tpnf = 'NE' AND serie = '1' AND filial = '001'")).toInt(), 0);
}

// Orders that cannot share one note are refused with the reason; nothing is prepared.
TEST_P(NFPosTelaTest, PedidosQueNaoPodemSerAgrupados)
{
    // Builds orders to combine: two cash sales, two credit sales of one customer, one of another
    // customer, and one whose instalment is marked as received.
    const int avista1 = vendaSemNota(QStringLiteral("R$"), {{0, 90}});
    const int avista2 = vendaSemNota(QStringLiteral("R$"), {{0, 90}});
    const int prazo1 = vendaSemNota(QStringLiteral("BR"), {{30, 90}});
    const int prazo2 = vendaSemNota(QStringLiteral("BR"), {{30, 90}});
    const int outroCliente = vendaSemNota(QStringLiteral("BR"), {{30, 90}}, QStringLiteral("000200"));
    const int pago = vendaSemNota(QStringLiteral("BR"), {{30, 90}});
    // baixa 'S' marks the instalment as received, giving the "com recebimento" case.
    conn().execute(QStringLiteral("UPDATE movfin SET baixa = 'S' WHERE nped = :n"), {{QStringLiteral(":n"), pago}});
    struct Caso {
        const char* nome;
        int kind;
        QList<int> pedidos;
        QString mensagem;
    };
    // An empty expected message means grouping is accepted. The supplier case uses the same two
    // orders that are accepted with kind 0, so its refusal comes from the kind alone.
    const Caso casos[] = {
        {"nenhum", 0, {}, QStringLiteral("Marque o(s) pedido(s) desejado(s) antes de continuar")},
        {"à vista", 0, {avista1, avista2}, QStringLiteral("Só é possível agrupar Vendas a prazo")},
        {"outro cliente", 0, {prazo1, outroCliente},
         QStringLiteral("Só é possível agrupar pedidos de um mesmo cliente/fornecedor, mesma operação, mesma forma de Pagto")},
        {"com recebimento", 0, {prazo1, pago}, QStringLiteral("Só é possível agrupar vendas sem recebimentos")},
        {"fornecedor", 1, {prazo1, prazo2}, QStringLiteral("Não é possível agrupar pedidos de Fornecedor")},
        {"a prazo", 0, {prazo1, prazo2}, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        invoicing::LaterInvoiceGroup g;
        // GroupLaterInvoice returns the refusal text, or an empty string when the orders can share
        // one note.
        EXPECT_EQ(invoicing::GroupLaterInvoice(ctx(), c.kind, c.pedidos, g), c.mensagem);
    }
}

// A batch issues one note per marked sale; an order that cannot be issued is logged, counted and left
// as it was, and the batch goes on.
TEST_P(NFPosTelaTest, LoteEmiteCadaVendaEDeixaIntactaAQueFalha)
{
    const int p1 = vendaSemNota(QStringLiteral("BR"), {{30, 90}});
    // The second sale is for customer 000200 and is the one the batch cannot issue.
    const int p2 = vendaSemNota(QStringLiteral("BR"), {{30, 90}}, QStringLiteral("000200"));
    // The third sale has two instalments of 45, so a two-instalment order is issued in the batch
    // too.
    const int p3 = vendaSemNota(QStringLiteral("BR"), {{30, 45}, {60, 45}});
    // Sum of ICMS and largest CFOP of the failing order's lines, compared again after the batch to
    // show its lines were left unchanged.
    const QString movcliAntes = texto(QStringLiteral("SELECT COALESCE(SUM(vicms), 0) || '/' || COALESCE(MAX(cfop), '') FROM movcli WHERE nped = :n"), p2);
    core::MessageCapture msgs;
    QString memo;
    naLista([&](TFrmNFPos& f) {
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(f.DBGrid1->rows().rowCount(), 3);
        QTest::mouseClick(f.BtnMTodos, Qt::LeftButton);
        // BtnLista runs the batch after the confirmation; the processing log is written to Memo1,
        // and only the order not issued stays listed.
        QTest::mouseClick(f.BtnLista, Qt::LeftButton);
        memo = f.Memo1->toPlainText();
        EXPECT_EQ(f.DBGrid1->rows().rowCount(), 1);
    });
    // The confirmation counts every marked order, including the one that later fails.
    EXPECT_EQ(msgs.shown.front().text,
              QStringLiteral("Você irá emitir 3 Notas Fiscais Eletrônicas (NFe)\rAs notas recusadas irão para Notas Não Autorizadas. Continuar?"));
    EXPECT_TRUE(memo.startsWith(QStringLiteral("Início do processamento: "))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("Pedido %1  Cadastro Incompleto. Nota não gerada").arg(p2))) << memo.toStdString();
    // Totals line of the log: 2 issued, 1 not generated, 0 refused, out of 3.
    EXPECT_TRUE(memo.contains(QStringLiteral("Notas Emitidas: 2  Não geradas: 1  Recusadas: 0  Total: 3"))) << memo.toStdString();
    for (int n : {p1, p3}) {
        SCOPED_TRACE(n);
        EXPECT_GT(inteiro(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), n), 0);
        EXPECT_EQ(inteiro(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), n), 0);
    }
    // Each order in the batch gets its own note number.
    EXPECT_NE(inteiro(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), p1), inteiro(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), p3));
    const fiscal::xml::TNFe nota = lerNota(pastaDoMes() + texto(QStringLiteral("SELECT xml FROM nfiscal WHERE nped = :n"), p3));
    // The two-instalment order's note total is 45 + 45 = 90.00.
    EXPECT_EQ(nota.Total.ICMSTot.vNF, Money::fromDouble(90));
    EXPECT_EQ(coluna(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), p2).toInt(), 0);
    // The failing order has no note number and no fiscal record.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM nfiscal WHERE nped = :n"), p2), 0);
    EXPECT_EQ(texto(QStringLiteral("SELECT COALESCE(SUM(vicms), 0) || '/' || COALESCE(MAX(cfop), '') FROM movcli WHERE nped = :n"), p2), movcliAntes);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT imp FROM ctrdfe WHERE tpnf = 'NE' AND serie = '1' AND filial = '001'")).toInt(), 0);
}

// A recording that fails at its last steps leaves every order, instalment and cash entry as it was.
TEST_P(NFPosTelaTest, GravacaoQueFalhaNaoDeixaNadaGravado)
{
    // GravaNFPos is called directly, without the dialog, with the engine filled as the dialog
    // fills it.
    const int p1 = vendaSemNota(QStringLiteral("R$"), {{0, 90}});
    const int p2 = vendaSemNota(QStringLiteral("R$"), {{0, 90}});
    const QString antes = SnapshotSaveTables(conn());
    orders::OrderEngine engine(ctx());
    ctx().session().vNPED = p1;
    // Header data comes from the first order's CTR row in "NFPos" mode; vNPED is set beforehand
    // because the copy reads it from the session.
    ASSERT_TRUE(orders::CopyOrderHeader(engine, QStringLiteral("2"), QStringLiteral("CTR"), p1, QStringLiteral("NFPos"), &ui));
    orders::TaxTables tabelas = orders::TaxTables::load(conn(), QStringLiteral("001"));
    // The lines of both orders are loaded into one engine with their prices kept, as when two
    // orders share one note.
    for (int n : {p1, p2}) {
        orders::LoadItemsOptions o;
        o.op = QStringLiteral("2");
        o.lineState = QStringLiteral("A");
        o.keepPrices = true;
        o.lineTable = QStringLiteral("movcli");
        o.mode = QStringLiteral("NFPos");
        orders::LoadOrderItems(engine, tabelas, {QStringLiteral("SELECT * FROM movcli WHERE nped = :n ORDER BY nreg"), {{QStringLiteral(":n"), n}}}, o, &ui);
    }
    invoicing::LaterInvoiceNote n;
    n.orders = {p1, p2};
    n.itemTable = QStringLiteral("movcli");
    n.op = QStringLiteral("2");
    n.tpnf = QStringLiteral("NF");
    n.serie = QStringLiteral("D");
    // 301 is the number the series "D" counter would give next.
    n.nf = 301;
    n.cfop = QStringLiteral("5102");
    n.cliforn = QStringLiteral("000100");
    n.emissao = ctx().clock().pegaDataHora();
    // altFat makes the recording rebuild the instalments from AxRec.
    n.altFat = true;
    // A payment with customer credit the customer does not have.
    invoicing::AxRecRow credito;
    credito.TIPO = QStringLiteral("CL");
    credito.GRUPO = 1;
    credito.DTVENCTO = ctx().clock().pegaData();
    credito.VALOR = Money::fromDouble(180);
    n.AxRec = {credito};
    // boleto is passed by pointer so the function can change it.
    bool boleto = true;
    QString erro;
    // The recording fails with a message; the snapshot comparison shows that no order, instalment
    // or cash entry was changed.
    EXPECT_FALSE(invoicing::GravaNFPos(ctx(), ui, engine, n, &boleto, &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(SnapshotSaveTables(conn()), antes);
    // No fiscal record exists at all, so nothing of the failed note is kept.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM nfiscal")), 0);
}

// The TEST_P cases above run only once the suite is instantiated, and this macro is given the
// fixture for that.
ZC_DB_TEST_SUITE(NFPosTelaTest);

}  // namespace zc::test
