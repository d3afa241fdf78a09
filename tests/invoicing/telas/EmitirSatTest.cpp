// The wait for the companion SAT service on a saved CF-e sale, against the local stand-in of the
// service working on the same database: an answer after 12 seconds, no answer, a refusal, a reply
// that names no file, and a CF-e printed after the month turned.
#include "CounterE2EFixture.h"
#include "SatLocal.h"

#include "core/forms/FrmStatus.h"
#include "core/widgets/Lookups.h"
#include "invoicing/FrmNFE.h"
#include "core/widgets/QueryGrid.h"
#include "invoicing/forms/FrmNFENAOAUT.h"
#include "orders/forms/FrmCPFCupom.h"
#include "orders/forms/FrmFat.h"
#include "orders/forms/FrmPedCred.h"

#include <QComboBox>
#include <QDir>
#include <QSpinBox>
#include <QTableWidget>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace zc;
using zc::test::typeInto;
using zc::test::whenModal;

class EmitirSatTest : public zc::test::CounterE2ETest {
protected:
    void SetUp() override {
        CounterE2ETest::SetUp();
        // When the base setup has skipped the test or failed fatally there is no usable login or
        // connection, so the fixture data is not written.
        if (IsSkipped() || HasFatalFailure()) return;
        // The folder is kept in pasta so that emitir hands SatLocal the same folder that the form
        // reads through empresa.dirnfe.
        pasta = tempPath() + QStringLiteral("/NFE");
        QDir().mkpath(pasta);
        // The update has no WHERE, so every empresa row gets the folder.
        conn().execute("UPDATE empresa SET dirnfe = :d", {{":d", pasta}});
        conn().execute("UPDATE cfg SET imprconsumidor = 'EXTRATOS'");
        // The ctr row and the nfiscal row share nped 50 and tpnf 'CE'. Every test passes "50" to
        // EmitirSAT and reads the record back by that number, so all three must agree.
        conn().execute("INSERT INTO ctr (nped, op, es, cliforn, tipo, tpnf, filial, vlped) VALUES (50, '2', 'S', '000001', 'C', 'CE', '001', 30)");
        // The record starts with statusnf 5 and nossanf true. The tests then expect 0 after an
        // answer and 9 after silence or a refusal.
        conn().execute("INSERT INTO nfiscal (nped, tpnf, serie, filial, nossanf, statusnf, es, cliforn, tipocf) "
                       "VALUES (50, 'CE', '1', '001', :t, 5, 'S', '000001', 'CL')",
                       {{":t", true}});
        logIn();
        // This is set after logIn, on the main window's session. A test that rebuilds main must
        // set it again, as the credit-sale test does.
        main->context().session().vSerieSAT = QStringLiteral("1");
    }
    // Runs the wait of order 50 with the stand-in in mode modo answering from tick apos on.
    bool emitir(const QString& modo, int apos, const QString& mes = QStringLiteral("202503"), QDateTime inicio = {}) {
        // SatLocal gets the connection parameters, the folder, the month folder mes (yyyyMM), the
        // mode and the tick it answers from. It lives only for this call, so the hooks below
        // capture it by reference and must not outlive it.
        SatLocal sat(params(), pasta, mes, modo, apos);
        // An invalid default inicio leaves SatLocal's own start time. The month-turn test passes
        // 00:00:05 on 1 April 2025 while mes stays 202503.
        if (inicio.isValid()) sat.inicio = inicio;
        invoicing::TFrmNFE& nfe = main->frmNFE();
        core::WidgetInteraction ui(main.get());
        nfe.interacao = &ui;
        // The form's clock and each pause go through SatLocal, so the seconds the tests check are
        // sat.ticks and not wall time.
        nfe.relogioSAT = [&sat] { return sat.agora(); };
        nfe.aguardarSAT = [&sat] { sat.aguardar(); };
        // Nothing is printed here. Each call adds "month folder/file name operation" to impressos
        // and reports success. The third argument is ignored.
        nfe.imprimirExtratoSAT = [this](const QString& xml, const QString& op, const QString&) {
            impressos << QFileInfo(xml).dir().dirName() + "/" + QFileInfo(xml).fileName() + " " + op;
            return true;
        };
        // EmitirSAT returns true for "ok" and "malformado" and false for "queda" and "recusa", as
        // the tests below expect.
        const bool r = nfe.EmitirSAT(QStringLiteral("50"));
        // Ticks are read before sat is destroyed at the end of this function.
        segundos = sat.ticks;
        // Cleared so the form keeps no pointer to ui, which dies when this call returns.
        nfe.interacao = nullptr;
        return r;
    }
    // Joins statusnf and retorno_sefaz of order 50 and trims the result, so status 0 with an empty
    // return text reads "0". It gives "?" when the row is missing.
    QString registro() {
        zc::db::Query q(conn(), "SELECT statusnf, retorno_sefaz FROM nfiscal WHERE nped = 50");
        q.exec();
        return q.next() ? (QString::number(q.toInt("statusnf")) + " " + q.str("retorno_sefaz")).trimmed() : QString("?");
    }
    QString pasta;
    // Print lines recorded by the print hook. One entry per extract the form asked to print.
    QStringList impressos;
    // Tick count of the last emitir, copied from SatLocal.
    int segundos = 0;
};

TEST_P(EmitirSatTest, AnAnswerAfterTwelveSecondsIsPrintedAndTheRecordDone) {
    EXPECT_TRUE(emitir("ok", 12));
    // SatLocal answers from tick 12 on, and the wait stops at that first answer, so exactly 12
    // ticks pass.
    EXPECT_EQ(segundos, 12);
    ASSERT_EQ(impressos.size(), 1);
    // The extract is looked up in the 202503 folder given to SatLocal, and its name carries the
    // key returned for the sale.
    EXPECT_TRUE(impressos.front().startsWith("202503/AD3525")) << impressos.front().toStdString();
    EXPECT_TRUE(impressos.front().endsWith(".xml Venda"));
    EXPECT_EQ(registro(), "0");
    // Besides status 0, a successful issue sets the order's atualizar flag to 'S'.
    EXPECT_EQ(conn().scalar("SELECT atualizar FROM ctr WHERE nped = 50").toString(), "S");
    EXPECT_TRUE(messages.shown.empty()) << messages.lastText().toStdString();
}

TEST_P(EmitirSatTest, NoAnswerInTwentySecondsMarksTheRecordFailedAndKeepsTheOrder) {
    // In mode "queda" SatLocal never answers, so the wait runs to its 20-tick limit.
    EXPECT_FALSE(emitir("queda", 0));
    EXPECT_EQ(segundos, 20);
    EXPECT_EQ(registro(), "9 Erro de comunicação. Verificar se Irvak está aberto, se o equipamento SAT está ligado e se os cabos "
                          "estão conectados.");
    EXPECT_TRUE(messages.lastText().startsWith("Status 5 - Ocorreu um problema de comunicação com o SAT."));
    // A failed issue keeps the ctr row of order 50, so the sale can be issued later.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr WHERE nped = 50"), 1);
    EXPECT_TRUE(impressos.isEmpty());
}

TEST_P(EmitirSatTest, ARefusalShowsTheServicesReasonAndStaysRefused) {
    EXPECT_FALSE(emitir("recusa", 3));
    // The service's reason goes into retorno_sefaz with status 9. The message repeats it between
    // "\r" separators.
    EXPECT_EQ(registro(), "9 Rejeição 1999: CNPJ do emitente não credenciado");
    EXPECT_EQ(messages.lastText(), "Status 9 - O cupom foi recusado/invalidado pelo motivo:\rRejeição 1999: CNPJ do emitente não "
                                   "credenciado\rO pedido foi gravado e poderá ser impresso em Notas não Autorizadas.");
    EXPECT_TRUE(impressos.isEmpty());
}

TEST_P(EmitirSatTest, AKeyThatIsNoKeyOpensNoFileAndAsksForALaterPrint) {
    // The service answers, so EmitirSAT returns true and the record becomes 0. Only the lookup of
    // the extract fails, since the returned text is not a key.
    EXPECT_TRUE(emitir("malformado", 1));
    EXPECT_TRUE(impressos.isEmpty()) << "the stored text never becomes a path";
    EXPECT_EQ(messages.lastText(), "Ocorreu um erro na Impressão do Cupom\rEntre em Consulta > NF/Pedido e imprima posteriormente");
    EXPECT_EQ(registro(), "0");
}

TEST_P(EmitirSatTest, ACFeIssuedBeforeMidnightIsFoundInItsMonthAfterIt) {
    // The clock reads 1 April, but the answer is written in the 202503 folder. The print path must
    // come from that folder, not from the clock's month.
    EXPECT_TRUE(emitir("ok", 0, "202503", QDateTime(QDate(2025, 4, 1), QTime(0, 0, 5))));
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_TRUE(impressos.front().startsWith("202503/")) << impressos.front().toStdString();
    EXPECT_EQ(registro(), "0");
}

TEST_P(EmitirSatTest, WithoutTheExtractPrintingTheIssueIsKeptAndTheUserTold) {
    SatLocal sat(params(), pasta, "202503", "ok", 0);
    invoicing::TFrmNFE& nfe = main->frmNFE();
    core::WidgetInteraction ui(main.get());
    nfe.interacao = &ui;
    nfe.relogioSAT = [&sat] { return sat.agora(); };
    nfe.aguardarSAT = [&sat] { sat.aguardar(); };
    // With no print hook at all, the issue still succeeds: EmitirSAT returns true and shows the
    // later-print message.
    nfe.imprimirExtratoSAT = nullptr;
    EXPECT_TRUE(nfe.EmitirSAT("50"));
    nfe.interacao = nullptr;
    EXPECT_EQ(messages.lastText(), "Ocorreu um erro na Impressão do Cupom\rEntre em Consulta > NF/Pedido e imprima posteriormente");
    EXPECT_EQ(registro(), "0");
    // The returned key is stored in xml even though nothing printed. Only its first six characters
    // are compared.
    EXPECT_EQ(conn().scalar("SELECT xml FROM nfiscal WHERE nped = 50").toString().left(6), "352503");
}

// The counter sale of a machine that issues CF-e: "CF-e" saves the order with its record waiting for
// the companion service, which issues it while the form waits; the extract prints and the order is
// marked for the outside synchronisation.
TEST_P(EmitirSatTest, ACounterSaleWithCFeIsSavedAndIssuedByTheCompanionService) {
    // CF-e as the consumer note type. With it the test expects BtnCupom visible and enabled. When
    // it is disabled, its tooltip explains why in the failure.
    conn().execute("UPDATE cfg SET tpnfconsumidor = 'CE'");
    conn().execute("UPDATE empresa SET email = 'fiscal@exemplo.com.br', telcom = '2133335555', endereco = 'RUA A', num = '1', "
                   "bairro = 'CENTRO', cep = '20000000', codmun = 3304557, inscr = '12345678'");
    // Each payment form's tipopg becomes its own code, so "R$" chosen below has type "R$".
    conn().execute("UPDATE fpg SET tipopg = codigo");
    // Tax fields of product type 'L', which the sold item 000010 is expected to use when the CF-e
    // is built.
    conn().execute("UPDATE tipo_produto SET nome = 'Livros', un = 'UN', origem = 0, cstnac = '40', csosn = '300', cstipie = '03', "
                   "cstipis = '53', cstpis = '07', cstcofins = '07', cstpise = '70', cstcofinse = '70' WHERE codigo = 'L'");
    // The sale is dated now, so SatLocal's month is today's. It answers from tick 2.
    SatLocal sat(params(), pasta, QDate::currentDate().toString("yyyyMM"), "ok", 2);
    invoicing::TFrmNFE& nfe = main->frmNFE();
    nfe.relogioSAT = [&sat] { return sat.agora(); };
    nfe.aguardarSAT = [&sat] { sat.aguardar(); };
    nfe.imprimirExtratoSAT = [this](const QString& xml, const QString& op, const QString&) {
        impressos << QFileInfo(xml).fileName() + " " + op;
        return true;
    };
    fromMenu("aVenda", [&](orders::TFrmPed* f) {
        QTest::mouseClick(f->BtnCF, Qt::LeftButton);
        addByCode(f, "000010", 1);
        f->DBFpg->setCurrentIndex(f->DBFpg->findData(QStringLiteral("R$")));
        EXPECT_TRUE(f->BtnCupom->isVisible());
        ASSERT_TRUE(f->BtnCupom->isEnabled()) << f->BtnCupom->toolTip().toStdString();
        // The handler is registered before BtnCupom is clicked, because the payment dialog opens
        // modally inside that click. A dialog left open is rejected so the test cannot hang.
        whenModal<orders::TFrmFat>([this](orders::TFrmFat* d) {
            d->EdtVendedor->setCode(QStringLiteral("V01"));
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
            if (d->isVisible()) {
                ADD_FAILURE() << "payment dialog stayed open: " << messages.lastText().toStdString();
                d->reject();
            }
        });
        // Any CPF request that appears is declined. The 50 is passed to whenModal as given.
        whenModal<orders::TFrmCPFCupom>([](orders::TFrmCPFCupom* d) { d->reject(); }, 50);
        QTest::mouseClick(f->BtnCupom, Qt::LeftButton);
    });
    // The new sale is the highest nped in nfiscal other than the fixture's 50.
    const int nped = conn().scalar("SELECT MAX(nped) FROM nfiscal WHERE nped <> 50").toInt();
    // Messages shown during the sale are gathered only to explain a failed assertion.
    QStringList vistos;
    for (const auto& m : messages.shown) vistos << m.text;
    ASSERT_GT(nped, 0) << vistos.join(" | ").toStdString();
    zc::db::Query q(conn(), "SELECT tpnf, statusnf, xml, nossanf FROM nfiscal WHERE nped = :n");
    q.bind(":n", nped).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.str("tpnf"), "CE");
    EXPECT_EQ(q.toInt("statusnf"), 0);
    // xml holds the 44-character key. The printed file is "AD" + key + ".xml" with operation
    // "Venda".
    EXPECT_EQ(q.str("xml").size(), 44);
    EXPECT_EQ(sat.ticks, 2);
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_EQ(impressos.front(), "AD" + q.str("xml") + ".xml Venda");
    EXPECT_EQ(conn().scalar("SELECT atualizar FROM ctr WHERE nped = :n", {{":n", nped}}).toString(), "S");
    EXPECT_EQ(count("SELECT COUNT(*) FROM movcli WHERE nped = :n AND nbook = '000010'", {{":n", nped}}), 1);
}

// "Emitir" on a refused CF-e among the notes not authorised hands it back to the companion service.
TEST_P(EmitirSatTest, ARefusedCFeIsIssuedAgainFromTheNotesNotAuthorised) {
    // Record 50 is turned into a refused CF-e dated March 2025, which matches SatLocal's month
    // 202503.
    conn().execute("UPDATE nfiscal SET statusnf = 9, retorno_sefaz = 'Erro de comunicação', dtemissao = '2025-03-10 10:00:00' "
                   "WHERE nped = 50");
    // One item and one payment of 30 give the reissue an order with content, matching vlped 30
    // from the fixture.
    conn().execute("INSERT INTO movcli (nped, nbook, tpprod, qtde, prlista, vlvenda, cfop) VALUES (50, '000010', 'L', 1, 30, 30, '5102')");
    conn().execute("UPDATE tipo_produto SET nome = 'Livros', un = 'UN', origem = 0, cstnac = '40', csosn = '300', cstipie = '03', "
                   "cstipis = '53', cstpis = '07', cstcofins = '07', cstpise = '70', cstcofinse = '70' WHERE codigo = 'L'");
    conn().execute("INSERT INTO movfin (nped, fpg, vlpgto, dtpgto, ndocto, filial) VALUES (50, 'R$', 30, '2025-03-10', '50', '001')");
    SatLocal sat(params(), pasta, "202503", "ok", 1);
    invoicing::TFrmNFE& nfe = main->frmNFE();
    nfe.relogioSAT = [&sat] { return sat.agora(); };
    nfe.aguardarSAT = [&sat] { sat.aguardar(); };
    nfe.imprimirExtratoSAT = [this](const QString& xml, const QString& op, const QString&) {
        impressos << QFileInfo(xml).fileName() + " " + op;
        return true;
    };
    bool abriu = false;
    // Registered before the menu action, since the screen opens modally inside trigger(). It
    // selects the first row and clicks BtnImp, then closes the screen if it is still open.
    whenModal<invoicing::TFrmNFENAOAUT>([&](invoicing::TFrmNFENAOAUT* f) {
        abriu = true;
        f->Grid->setCurrentRow(0);
        QTest::mouseClick(f->BtnImp, Qt::LeftButton);
        if (f->isVisible()) f->reject();
    });
    QAction* a = main->menus()->action(QStringLiteral("aDFe_NaoAut"));
    ASSERT_TRUE(a && a->isEnabled());
    a->trigger();
    EXPECT_TRUE(abriu);
    QStringList vistos;
    for (const auto& m : messages.shown) vistos << m.text;
    // "0 " means status 0 with a non-empty retorno_sefaz, because registro trims only the ends.
    EXPECT_EQ(registro().left(2), "0 ") << vistos.join(" | ").toStdString();
    EXPECT_EQ(sat.ticks, 1);
    EXPECT_EQ(impressos.size(), 1);
}

// The credit sale's "CF-e": the sale saved with its record waiting, issued by the companion service, and
// the form cleared for the next sale.
TEST_P(EmitirSatTest, ACreditSaleWithCFeIsIssuedByTheCompanionService) {
    conn().execute("UPDATE cfg SET tpnfconsumidor = 'CE'");
    // Settings and rows that the credit form reads: base.obs, institution 000900, seller V01
    // linked to customer CV01, and an order 900 of two units of 000010 for CV01.
    conn().execute("UPDATE base SET obs = '6'");
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado, tipo_cli, vendedor) VALUES ('000900', 'C', 'ESCOLA ALFA', 'RJ', 'I', 'V01')");
    conn().execute("UPDATE vendedor SET cod_cliente = 'CV01' WHERE codigo = 'V01'");
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado) VALUES ('CV01', 'C', 'VERA EXAME', 'RJ')");
    conn().execute("INSERT INTO ctr (nped, op, cliforn, tipo, vendedor) VALUES (900, '1', 'CV01', 'C', 'V01')");
    conn().execute("INSERT INTO movcli (nped, nbook, qtde, qtbaixa, prlista, prunit) VALUES (900, '000010', 2, 0, 50, 50)");
    // The credit menu follows the installation's settings read at the login.
    main.reset();
    logIn();
    main->context().session().vSerieSAT = QStringLiteral("1");
    SatLocal sat(params(), pasta, QDate::currentDate().toString("yyyyMM"), "ok", 1);
    invoicing::TFrmNFE& nfe = main->frmNFE();
    nfe.relogioSAT = [&sat] { return sat.agora(); };
    nfe.aguardarSAT = [&sat] { sat.aguardar(); };
    nfe.imprimirExtratoSAT = [this](const QString& xml, const QString& op, const QString&) {
        impressos << QFileInfo(xml).fileName() + " " + op;
        return true;
    };
    bool ran = false;
    whenModal<orders::TFrmPedCred>([&](orders::TFrmPedCred* f) {
        ran = true;
        ASSERT_TRUE(f->BtnCupom->isEnabled()) << f->BtnCupom->toolTip().toStdString();
        // The form is filled as a user would: CPF, seller, institution, then product 9788500000010
        // by code with Return, quantity 1, and Incluir.
        typeInto(f->MECPFCNPJ, QStringLiteral("52998224725"));
        f->DBVendedor->setCurrentIndex(f->DBVendedor->findData(QStringLiteral("V01")));
        f->DBInstituicao->setCurrentIndex(f->DBInstituicao->findData(QStringLiteral("000900")));
        f->EdtCod->setFocus();
        QTest::keyClicks(f->EdtCod, QStringLiteral("9788500000010"));
        QTest::keyClick(f->EdtCod, Qt::Key_Return);
        f->EdtQtde->setValue(1);
        QTest::mouseClick(f->BtnIncluir, Qt::LeftButton);
        f->DBFpg->setCurrentIndex(f->DBFpg->findData(QStringLiteral("R$")));
        // OK is clicked a second time if the first click leaves the payment dialog open.
        whenModal<orders::TFrmFat>([](orders::TFrmFat* d) {
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
            if (d->isVisible()) QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        whenModal<orders::TFrmCPFCupom>([](orders::TFrmCPFCupom* d) { d->reject(); }, 50);
        QTest::mouseClick(f->BtnCupom, Qt::LeftButton);
        // Checked while the form is still open: after the CF-e, the item grid is empty for the
        // next sale.
        EXPECT_EQ(f->Grid->rowCount(), 0) << "cleared for the next sale";
        if (f->isVisible()) f->BtnSair->click();
    });
    QAction* a = main->menus()->action(QStringLiteral("aVendaCred"));
    ASSERT_TRUE(a && a->isEnabled());
    a->trigger();
    EXPECT_TRUE(ran);
    // The credit sale is found as the highest ctr nped with op 'N'.
    const int nped = conn().scalar("SELECT MAX(nped) FROM ctr WHERE op = 'N'").toInt();
    QStringList vistos;
    for (const auto& m : messages.shown) vistos << m.text;
    ASSERT_GT(nped, 0) << vistos.join(" | ").toStdString();
    zc::db::Query q(conn(), "SELECT tpnf, statusnf, xml FROM nfiscal WHERE nped = :n");
    q.bind(":n", nped).exec();
    ASSERT_TRUE(q.next()) << vistos.join(" | ").toStdString();
    EXPECT_EQ(q.str("tpnf") + " " + QString::number(q.toInt("statusnf")), "CE 0");
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_EQ(impressos.front(), "AD" + q.str("xml") + ".xml Venda");
}

ZC_DB_TEST_SUITE(EmitirSatTest);
