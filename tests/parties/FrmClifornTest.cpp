/*
 * Exercises the customer register and the forms around it through their widgets, checking every
 * effect by querying the tables. The fixture opens TFrmCliforn with its right-hand tabs enabled.
 * It also offers helpers to start an inclusion, run a search and find a customer code by name.
 * Most tests seed rows with SQL, then click through the form and compare the stored columns. Modal
 * dialogs such as the picker and the line dialog are driven from a zero-delay timer queued before
 * the blocking call, since the dialog's own event loop is what fires it. Warnings and yes/no
 * answers pass through the messages object, whose answers must be queued before the click that
 * asks.
 */
#include "PartiesFixture.h"
#include "common/FakeHttpServer.h"
#include "core/widgets/Lookups.h"
#include "orders/forms/CounterWiring.h"
#include "orders/forms/FrmAltPed.h"
#include "orders/forms/FrmPed.h"
#include "parties/CustomerRegister.h"
#include "parties/forms/CustomerPicker.h"
#include "parties/forms/FrmClifair.h"
#include "parties/forms/FrmSelAlunos.h"
#include "parties/forms/FrmCliforn.h"
#include "parties/forms/SubRecordTab.h"

#include "core/widgets/QueryGrid.h"
#include "platform/db/Query.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>
#include <thread>

using namespace zc;
using namespace zc::parties;

class FrmClifornTest : public PartiesDbTest {
protected:
    // Ownership passes to the test, so the form is destroyed when the pointer goes out of scope at
    // the end of each test.
    std::unique_ptr<TFrmCliforn> openRegister() {
        auto f = std::make_unique<TFrmCliforn>(*ctx);
        f->enableRightTabs();
        f->show();
        return f;
    }
    // Incluir, the name, the person kind, the document, the state and city.
    void fillNew(TFrmCliforn& f, const QString& name, bool company, const QString& cgc, const QString& uf, const QString& city,
                 const QString& ie = {}) {
        // Each call starts a fresh inclusion, so a rejected attempt must be cancelled before the
        // next call. The IE is typed only when one is given.
        QTest::mouseClick(f.BtnIncluir, Qt::LeftButton);
        type(f.DBNome, name);
        (company ? f.RbJuridica : f.RbFisica)->click();
        type(f.DBCgc, cgc);
        if (!ie.isEmpty()) type(f.DBInscr, ie);
        choose(f.CbEstado, uf);
        choose(f.CbCidade, city);
    }
    void search(TFrmCliforn& f, const QString& text) {
        type(f.EdtPesquisa, text);
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    }
    // The code is trimmed before comparison. A name with no customer row gives an empty string.
    QString customerByName(const QString& name) {
        return value("SELECT codigo FROM cliforn WHERE tipo = 'C' AND nome = :n", {{":n", name}}).toString().trimmed();
    }
};

TEST_P(FrmClifornTest, CompanyAndPersonAreSavedWithBranchCodesAndChecks) {
    auto f = openRegister();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Cadastro de Clientes"));
    EXPECT_EQ(f->GrdManutencao->rows().rowCount(), 0);   // the list starts empty

    fillNew(*f, "LIVRARIA PAULISTA LTDA", true, "11.222.333/0001-81", "SP", "SAO PAULO", "110.042.490.114");
    // Before saving, the code field shows the kGerar placeholder; the real code is assigned by the
    // save.
    EXPECT_EQ(f->DBCodigo->text(), kGerar);
    EXPECT_TRUE(f->CkContribuinte->isChecked());
    EXPECT_EQ(f->DBRazSocial->text(), QStringLiteral("LIVRARIA PAULISTA LTDA"));
    QTest::mouseClick(f->BtnConfirmar, Qt::LeftButton);
    EXPECT_TRUE(messages.shown.empty()) << messages.lastText().toStdString();
    // A successful save returns the form to the list page.
    EXPECT_FALSE(f->onRecordPage());
    {
    db::Query q(conn(), "SELECT * FROM cliforn WHERE codigo = '100001' AND tipo = 'C'");
    q.exec();
    ASSERT_TRUE(q.next());
    // The CNPJ is stored with its punctuation stripped, while the IE keeps the dots as typed.
    EXPECT_EQ(q.str("cgc"), "11222333000181");
    EXPECT_EQ(q.str("inscr"), "110.042.490.114");
    EXPECT_EQ(q.str("fj"), "J");
    EXPECT_EQ(q.str("cidade"), "SAO PAULO");
    // codmun is filled from the chosen state and city and is never typed by the user.
    EXPECT_EQ(q.toInt("codmun"), 3550308);
    EXPECT_EQ(q.str("cadlocal"), "S");
    EXPECT_EQ(q.str("condpg"), "0");
    EXPECT_EQ(q.str("ativo"), "S");
    // dtcad takes the fixture clock's date, not the machine's.
    EXPECT_EQ(db::Query::toDate(q.value("dtcad")), ctx->clock().pegaData());
    }

    fillNew(*f, "ANA SOUZA", false, "529.982.247-25", "RJ", "NITEROI");
    QTest::mouseClick(f->BtnConfirmar, Qt::LeftButton);
    EXPECT_TRUE(messages.shown.empty()) << messages.lastText().toStdString();
    EXPECT_EQ(customerByName("ANA SOUZA"), "100002");
    EXPECT_EQ(value("SELECT cgc FROM cliforn WHERE codigo = '100002'").toString(), "52998224725");

    // The same CPF again: the question names the customer; No keeps the record in edit, unsaved.
    messages.answers = {false};
    // The first answer queued is No, so the duplicate question below stops the save.
    fillNew(*f, "ANA SOUZA DUPLICADA", false, "52998224725", "RJ", "NITEROI");
    QTest::mouseClick(f->BtnConfirmar, Qt::LeftButton);
    ASSERT_FALSE(messages.shown.empty());
    // The question separates its lines with carriage returns and names the code and name of the
    // existing holder of the CPF.
    EXPECT_EQ(messages.lastText(), QStringLiteral("CGC/CPF já cadastrado:\r100002 - ANA SOUZA\rContinuar?"));
    EXPECT_EQ(messages.shown.back().caption, QStringLiteral("Atenção:"));
    EXPECT_TRUE(f->onRecordPage());
    EXPECT_TRUE(customerByName("ANA SOUZA DUPLICADA").isEmpty());
    QTest::mouseClick(f->BtnCancelar, Qt::LeftButton);

    // The save checks, in their order, each leaving nothing written.
    struct Case {
        const char* name;
        bool company;
        const char* cgc;
        const char* uf;
        const char* ie;
        const char* message;
    };
    const Case cases[] = {
        {"", false, "", "RJ", "", "O Campo NOME é obrigatório!"},
        {"EMPRESA COM CPF", true, "39053344705", "RJ", "", "Tipo (Física/Jurídica) incompatível com CNPJ/CPF"},
        {"CPF ERRADO", false, "52998224726", "RJ", "", "CNPJ/CPF inválido"},
        {"IE ERRADA", true, "11444777000161", "SP", "110.042.490.115", "Dígito verificador da Inscrição Estadual inválido para SP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        messages.clear();
        // The city follows the state, so no state/city mismatch can mask the intended message.
        fillNew(*f, c.name, c.company, c.cgc, c.uf, c.uf == QLatin1String("SP") ? "SAO PAULO" : "NITEROI", c.ie);
        QTest::mouseClick(f->BtnConfirmar, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8(c.message));
        EXPECT_TRUE(f->onRecordPage());
        QTest::mouseClick(f->BtnCancelar, Qt::LeftButton);
    }
    // Three customers means the company, ANA SOUZA and the earlier COLEGIO-free run only: none of
    // the rejected attempts or the declined duplicate were written.
    EXPECT_EQ(value("SELECT COUNT(*) FROM cliforn WHERE tipo = 'C'").toInt(), 3);
}

TEST_P(FrmClifornTest, TypedPrefixAndPaymentTermsThroughTheScreen) {
    // An existing AB0012 is the highest code with that prefix, so the next one generated is
    // AB0013.
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('AB0012', 'C', 'OUTRO')");
    auto f = openRegister();
    fillNew(*f, "PRAZO CERTO", false, "", "RJ", "NITEROI");
    // Typing a bare prefix into the code field completes it to the next free code with that
    // prefix.
    type(f->DBCodigo, "AB");
    EXPECT_EQ(f->DBCodigo->text(), QStringLiteral("AB0013"));
    f->Tabs->setCurrentWidget(f->TabFaturamento);
    f->RbParcelado->click();
    // Days go in slots 0 and 2, with slot 1 left at zero. The reload below shows the gap closed:
    // 30 and 60 come back in slots 0 and 1.
    f->SpDias[0]->setValue(30);
    f->SpDias[2]->setValue(60);
    f->CbFormaPg->setCurrentIndex(f->CbFormaPg->findText(QString::fromUtf8("Fora Mês")));
    QTest::mouseClick(f->BtnConfirmar, Qt::LeftButton);
    // The stored terms string carries the day counts as 030 and 060, in order.
    EXPECT_EQ(value("SELECT condpg FROM cliforn WHERE codigo = 'AB0013'").toString(), "2M030060");
    search(*f, "PRAZO");
    QTest::mouseClick(f->BtnAlterar, Qt::LeftButton);
    EXPECT_TRUE(f->RbParcelado->isChecked());
    EXPECT_EQ(f->SpDias[0]->value(), 30);
    EXPECT_EQ(f->SpDias[1]->value(), 60);
    EXPECT_EQ(f->SpDias[2]->value(), 0);
    EXPECT_EQ(f->CbFormaPg->currentText(), QString::fromUtf8("Fora Mês"));
}

TEST_P(FrmClifornTest, ChangedDocumentIsCheckedForDuplicates) {
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado, cidade, fj, cgc) VALUES "
                   "('100001', 'C', 'PRIMEIRO', 'RJ', 'NITEROI', 'F', '52998224725'), "
                   "('100002', 'C', 'SEGUNDO', 'RJ', 'NITEROI', 'F', '39053344705')");
    auto f = openRegister();
    search(*f, "SEGUNDO");
    QTest::mouseClick(f->BtnAlterar, Qt::LeftButton);
    // Stored digits are shown formatted as a CPF when the record is loaded.
    EXPECT_EQ(f->DBCgc->text(), QStringLiteral("390.533.447-05"));
    // The code cannot be edited on an existing record.
    EXPECT_FALSE(f->DBCodigo->isEnabled());
    messages.answers = {false};
    // Changing the document to another customer's CPF raises the duplicate question, which names
    // 100001.
    type(f->DBCgc, "529.982.247-25");
    QTest::mouseClick(f->BtnConfirmar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("CGC/CPF já cadastrado:\r100001 - PRIMEIRO\rContinuar?"));
    // Answering No leaves the stored document as it was.
    EXPECT_EQ(value("SELECT cgc FROM cliforn WHERE codigo = '100002'").toString(), "39053344705");
    // Saving it unchanged asks nothing.
    messages.clear();
    type(f->DBCgc, "390.533.447-05");
    QTest::mouseClick(f->BtnConfirmar, Qt::LeftButton);
    EXPECT_TRUE(messages.shown.empty());
    // The save also stamps dtatual with the clock date.
    EXPECT_EQ(db::Query::toDate(value("SELECT dtatual FROM cliforn WHERE codigo = '100002'")), ctx->clock().pegaData());
}

// The postal-code service answers on 127.0.0.1; every failure leaves the typed address as it was.
TEST_P(FrmClifornTest, PostalCodeFillsTheAddressAndFailuresLeaveItAlone) {
    // The found reply comes in mixed case with an accented city. The form uppercases the street
    // and district and matches Niterói to NITEROI.
    const QByteArray found = R"({"cep":"20040-002","logradouro":"Rua da Assembleia","complemento":"lado par",)"
                             R"("bairro":"Centro","localidade":"Niterói","uf":"RJ","ibge":"3303302","ddd":"21"})";
    // mode is atomic because the handler may run on a different thread from the test, which
    // changes it between lookups.
    std::atomic<int> mode{0};
    test::FakeHttpServer srv([&](const test::FakeHttpServer::Request&) -> test::FakeHttpServer::Reply {
        switch (mode.load()) {
        case 0: return {200, found};
        case 1: return {404, "{}"};
        case 2: return {200, R"({"erro": true})"};
        case 3: return {200, "{\"logradouro\": \"Rua"};
        // Mode 4 answers after three seconds, past the one-second timeout set below, so the lookup
        // fails by timing out.
        default: std::this_thread::sleep_for(std::chrono::seconds(3)); return {200, found};
        }
    });
    // The URL keeps the {cep} placeholder for the form to substitute. timeout 1 keeps the slow
    // case short.
    conn().execute("UPDATE cepservico SET url = :u, timeout = 1", {{":u", srv.url("/ws/{cep}/json/")}});

    auto f = openRegister();
    QTest::mouseClick(f->BtnIncluir, Qt::LeftButton);
    type(f->DBCep, "20040-002");
    QTest::mouseClick(f->BtnCEP, Qt::LeftButton);
    EXPECT_TRUE(messages.shown.empty()) << messages.lastText().toStdString();
    EXPECT_EQ(f->DBEndereco->text(), QStringLiteral("RUA DA ASSEMBLEIA"));
    EXPECT_EQ(f->DBBairro->text(), QStringLiteral("CENTRO"));
    EXPECT_EQ(f->CbEstado->currentText(), QStringLiteral("RJ"));
    EXPECT_EQ(f->CbCidade->currentText(), QStringLiteral("NITEROI"));
    // The residential phone receives the area code from the reply's ddd, in parentheses.
    EXPECT_EQ(f->DBTelRes->text(), QStringLiteral("(21)"));
    ASSERT_FALSE(srv.requests().empty());
    // The CEP is sent with its hyphen removed: 20040-002 becomes 20040002.
    EXPECT_EQ(srv.requests().back().path, QByteArray("/ws/20040002/json/"));

    struct Case {
        int mode;
        const char* message;
    };
    // A 404 and an erro flag both read as not found, and a cut-off JSON body is an invalid reply.
    // The timeout gives the generic failure, whose text continues with the error detail, hence the
    // startsWith check.
    const Case cases[] = {
        {1, "CEP não encontrado. Verifique!"},
        {2, "CEP não encontrado. Verifique!"},
        {3, "Resposta inválida do serviço de CEP."},
        {4, "Não foi possível consultar o CEP: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        mode = c.mode;
        messages.clear();
        // The street is retyped before each lookup so the check below can see whether a failure
        // overwrote it.
        type(f->DBEndereco, "RUA DIGITADA");
        QTest::mouseClick(f->BtnCEP, Qt::LeftButton);
        EXPECT_TRUE(messages.lastText().startsWith(QString::fromUtf8(c.message))) << messages.lastText().toStdString();
        EXPECT_EQ(f->DBEndereco->text(), QStringLiteral("RUA DIGITADA"));
    }

    // A refused connection: a port where nothing listens.
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // Binding to port 0 lets the system pick a free loopback port. Closing the socket without
    // listening leaves a port where a connection is refused.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    const int closedPort = ntohs(a.sin_port);
    ::close(s);
    // Only the URL changes; the timeout stays at 1 from the earlier update.
    conn().execute("UPDATE cepservico SET url = :u", {{":u", QStringLiteral("http://127.0.0.1:%1/ws/{cep}/json/").arg(closedPort)}});
    messages.clear();
    QTest::mouseClick(f->BtnCEP, Qt::LeftButton);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("Não foi possível consultar o CEP: ")));
    EXPECT_EQ(f->DBEndereco->text(), QStringLiteral("RUA DIGITADA"));
}

TEST_P(FrmClifornTest, StudentsAndContactsOfANewCustomerTakeItsCode) {
    // With this base setting the register shows the students tab and hides the publisher-discount
    // tab, as the next two checks confirm.
    conn().execute("UPDATE base SET obs = '6'");
    // A student of another customer already holds nreg 7, and the new student receives 8.
    // Numbering is not per customer.
    conn().execute("INSERT INTO alunos (nreg, codigo, nome) VALUES (7, 'X', 'OUTRO')");
    auto f = openRegister();
    EXPECT_TRUE(f->Tabs->isTabVisible(f->Tabs->indexOf(f->TabAlunos)));
    EXPECT_FALSE(f->Tabs->isTabVisible(f->Tabs->indexOf(f->TabDescEditora)));
    fillNew(*f, "MAE DO ALUNO", false, "", "RJ", "NITEROI");
    f->Tabs->setCurrentWidget(f->TabAlunos);
    QTest::mouseClick(f->TabAlunos->BtnIncluir, Qt::LeftButton);
    QTest::mouseClick(f->TabAlunos->BtnOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("O nome é obrigatório"));
    type(f->TabAlunos->findChild<QLineEdit*>("EdtAlunoNome"), "JOAOZINHO");
    QTest::mouseClick(f->TabAlunos->BtnOK, Qt::LeftButton);
    f->Tabs->setCurrentWidget(f->TabContatos);
    QTest::mouseClick(f->TabContatos->BtnIncluir, Qt::LeftButton);
    // The contact tab builds its fields at run time. The field of its first form row is the
    // contact name.
    auto* contato = qobject_cast<QLineEdit*>(f->TabContatos->detailLayout()->itemAt(0, QFormLayout::FieldRole)->widget());
    type(contato, "PAI");
    QTest::mouseClick(f->TabContatos->BtnOK, Qt::LeftButton);
    EXPECT_EQ(value("SELECT COUNT(*) FROM alunos WHERE codigo = 'GERAR'").toInt(), 0);   // nothing written yet

    QTest::mouseClick(f->BtnConfirmar, Qt::LeftButton);
    const QString code = customerByName("MAE DO ALUNO");
    EXPECT_EQ(code, "100001");
    // On confirm, the students and contacts held by the tabs are written under the newly generated
    // code.
    EXPECT_EQ(value("SELECT nome FROM alunos WHERE codigo = :c", {{":c", code}}).toString(), "JOAOZINHO");
    EXPECT_EQ(value("SELECT nreg FROM alunos WHERE codigo = :c", {{":c", code}}).toInt(), 8);
    EXPECT_EQ(value("SELECT nome FROM contatos WHERE codigo = :c AND tipo = 'C'", {{":c", code}}).toString(), "PAI");

    // A saved customer's student is written by its own OK.
    search(*f, "MAE");
    QTest::mouseClick(f->BtnAlterar, Qt::LeftButton);
    f->Tabs->setCurrentWidget(f->TabAlunos);
    EXPECT_EQ(f->TabAlunos->rowCount(), 1);
    QTest::mouseClick(f->TabAlunos->BtnIncluir, Qt::LeftButton);
    type(f->TabAlunos->findChild<QLineEdit*>("EdtAlunoNome"), "MARIAZINHA");
    type(f->TabAlunos->findChild<QLineEdit*>("EdtAlunoCpf"), "529.982.247-25");
    // For a saved customer, the student's OK writes it at once. Cancelling the customer afterwards
    // does not remove it, hence two rows.
    QTest::mouseClick(f->TabAlunos->BtnOK, Qt::LeftButton);
    EXPECT_EQ(value("SELECT cpf FROM alunos WHERE nome = 'MARIAZINHA' AND codigo = :c", {{":c", code}}).toString(), "52998224725");
    QTest::mouseClick(f->BtnCancelar, Qt::LeftButton);
    EXPECT_EQ(value("SELECT COUNT(*) FROM alunos WHERE codigo = :c", {{":c", code}}).toInt(), 2);
}

// The discount per publisher entered on the register is the one the counter form applies to a line of
// that publisher, for the customer chosen in its picker; the customer arrives with its address and
// its delivery address.
TEST_P(FrmClifornTest, PublisherDiscountReachesTheCounterLine) {
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado, cidade, codmun, fj, endereco, num, bairro, ativo, descn) VALUES "
                   "('100100', 'C', 'ESCOLA CENTRAL', 'RJ', 'NITEROI', 3303302, 'F', 'RUA DO INGA', '10', 'INGA', 'S', 5)");
    auto f = openRegister();
    // Not before the customer exists.
    QTest::mouseClick(f->BtnIncluir, Qt::LeftButton);
    f->Tabs->setCurrentWidget(f->TabDescEditora);
    QTest::mouseClick(f->TabDescEditora->BtnIncluir, Qt::LeftButton);
    QTest::mouseClick(f->TabDescEditora->BtnOK, Qt::LeftButton);
    // The discount needs the customer's code, which an inclusion does not have yet.
    EXPECT_EQ(messages.lastText(), QStringLiteral("Grave o cliente antes de incluir o desconto"));
    QTest::mouseClick(f->BtnCancelar, Qt::LeftButton);

    search(*f, "ESCOLA");
    QTest::mouseClick(f->BtnAlterar, Qt::LeftButton);
    ASSERT_TRUE(f->Tabs->isTabEnabled(f->Tabs->indexOf(f->TabDescEditora)));
    f->Tabs->setCurrentWidget(f->TabDescEditora);
    QTest::mouseClick(f->TabDescEditora->BtnIncluir, Qt::LeftButton);
    // The lookup fills the publisher's name from the typed code.
    auto* fornec = f->TabDescEditora->findChild<core::PartyLookup*>("LkFornec");
    type(fornec->codeEdit(), "ED0001");
    EXPECT_EQ(fornec->name(), QStringLiteral("EDITORA UM"));
    auto* desc = f->TabDescEditora->findChild<QDoubleSpinBox*>("SpDescCF");
    desc->setValue(12);
    QTest::mouseClick(f->TabDescEditora->BtnOK, Qt::LeftButton);
    // The discount's OK writes cfdesc directly, without waiting for the customer's confirm.
    EXPECT_DOUBLE_EQ(value("SELECT desccf FROM cfdesc WHERE cliforn = '100100' AND fornec = 'ED0001'").toDouble(), 12.0);
    // A delivery address confirmed during the visit.
    f->Tabs->setCurrentWidget(f->TabEntrega);
    QTest::mouseClick(f->TabEntrega->BtnIncluir, Qt::LeftButton);
    // The field of row 1 of the delivery detail form holds the street.
    auto* ende = qobject_cast<QLineEdit*>(f->TabEntrega->detailLayout()->itemAt(1, QFormLayout::FieldRole)->widget());
    type(ende, "AV AMARAL PEIXOTO");
    QTest::mouseClick(f->TabEntrega->BtnOK, Qt::LeftButton);
    // A positive vEntrega shows the delivery record was stored and selected.
    EXPECT_GT(f->vEntrega, 0);
    QTest::mouseClick(f->BtnCancelar, Qt::LeftButton);
    f->close();

    // The counter form picks the customer through the register in pick mode.
    ctx->session().Op = QStringLiteral("Venda");
    orders::TFrmPed ped(*ctx);
    orders::WireCounterDialogs(ped);
    // The picker hook is replaced so choosing a customer opens the register in pick mode, parented
    // to the counter form.
    ped.dialogs.customerPicker = [this, &ped](const orders::CustomerPickRequest& r) {
        return PickCustomer(*ctx, &ped, r.eventCustomers, r.current);
    };
    ped.show();
    // Queued before BtnCFClick; the modal picker's event loop runs it once the picker is open.
    QTimer::singleShot(0, [] {
        auto* picker = qobject_cast<TFrmCliforn*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->BtnSelecionar->isVisible());
        EXPECT_TRUE(picker->BtnExcluir->isHidden());
        // In pick mode the billing tab is disabled along with deletion.
        EXPECT_FALSE(picker->Tabs->isTabEnabled(picker->Tabs->indexOf(picker->TabFaturamento)));
        picker->EdtPesquisa->setText("ESCOLA");
        QTest::keyClick(picker->EdtPesquisa, Qt::Key_Return);   // one hit: chosen at once
    });
    ped.BtnCFClick();
    EXPECT_EQ(ped.vCF, QStringLiteral("100100"));
    EXPECT_EQ(ped.LblCliente->text(), QStringLiteral("ESCOLA CENTRAL"));
    // Street and number are joined with two spaces.
    EXPECT_TRUE(ped.LblEndereco->text().startsWith(QStringLiteral("RUA DO INGA  10")));
    EXPECT_TRUE(ped.LblEntrega->text().startsWith(QStringLiteral("AV AMARAL PEIXOTO")));
    EXPECT_GT(ped.engine().header().ENTREGA, 0);

    // The line request names the chosen customer and its state; the timer below accepts the dialog
    // as it opens.
    orders::LineDialogRequest req;
    req.operation = QString::fromUtf8("Inclusão");
    req.nbook = "000010";
    req.vOp = ped.vOp;
    req.party = ped.vCF;
    req.partyState = "RJ";
    QTimer::singleShot(0, [] {
        if (auto* dlg = qobject_cast<orders::TFrmAltPed*>(QApplication::activeModalWidget())) dlg->BtnOK->click();
    });
    ASSERT_TRUE(ped.dialogs.lineDialog(req));
    ASSERT_EQ(ped.engine().activeLines().size(), 1u);
    // The line carries the 12 entered for the publisher on the register.
    EXPECT_DOUBLE_EQ(ped.engine().activeLines().front()->DESCONTO, 12.0);
    EXPECT_EQ(ped.engine().activeLines().front()->PRUNIT, Money::fromUnits(44));
}

// A caller with a customer opens the register straight on it; OK saves and chooses it.
TEST_P(FrmClifornTest, PickModeOpensOnTheCurrentCustomer) {
    // Both names start with JOSE, but only the active one may be offered.
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado, cidade, fj, ativo) VALUES "
                   "('100100', 'C', 'JOSE', 'RJ', 'NITEROI', 'F', 'S'), ('100101', 'C', 'JOSE INATIVO', 'RJ', 'NITEROI', 'F', 'N')");
    QTimer::singleShot(0, [] {
        auto* picker = qobject_cast<TFrmCliforn*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->onRecordPage());
        EXPECT_EQ(picker->DBNome->text(), QStringLiteral("JOSE"));
        picker->DBTelRes->setText("(21) 5555-0000");
        QTest::mouseClick(picker->BtnConfirmar, Qt::LeftButton);
    });
    // Given a current code, the picker opens on that record's page. Confirming saves the edit and
    // returns that code.
    EXPECT_EQ(PickCustomer(*ctx, nullptr, false, "100100"), std::optional<QString>("100100"));
    EXPECT_EQ(value("SELECT telres FROM cliforn WHERE codigo = '100100'").toString(), "(21) 5555-0000");

    // Cancel gives nothing; inactive customers are never offered.
    QTimer::singleShot(0, [] {
        auto* picker = qobject_cast<TFrmCliforn*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        picker->EdtPesquisa->setText("JOSE");
        QTest::mouseClick(picker->BtnFiltrar, Qt::LeftButton);   // the inactive one is left out: one hit
    });
    // With a single hit, PickCustomer returns 100100 without any Select click.
    EXPECT_EQ(PickCustomer(*ctx, nullptr, false, {}), std::optional<QString>("100100"));
    QTimer::singleShot(0, [] {
        auto* picker = qobject_cast<TFrmCliforn*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        QTest::mouseClick(picker->BtnCancelar2, Qt::LeftButton);
    });
    // BtnCancelar2 closes the picker without a choice, which comes back as nullopt.
    EXPECT_EQ(PickCustomer(*ctx, nullptr, false, {}), std::nullopt);
}

TEST_P(FrmClifornTest, WithoutTheEditRightRecordsAreOnlyViewed) {
    // Without editacli the fixture user gets the View button in place of Alter and Delete.
    conn().execute("UPDATE us SET editacli = 0");
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado) VALUES ('100100', 'C', 'SO VER', 'RJ')");
    auto f = openRegister();
    EXPECT_TRUE(f->BtnAlterar->isHidden());
    EXPECT_TRUE(f->BtnExcluir->isHidden());
    EXPECT_FALSE(f->BtnVisualizar->isHidden());
    search(*f, "SO VER");
    // A double click opens the record read-only instead of for change.
    f->GrdManutencaoDblClick();
    EXPECT_TRUE(f->onRecordPage());
    EXPECT_FALSE(f->isEditing());
    EXPECT_TRUE(f->DBNome->isReadOnly());
    EXPECT_FALSE(f->Tabs->isTabEnabled(f->Tabs->indexOf(f->TabFaturamento)));
}

TEST_P(FrmClifornTest, CustomerWithMovementsIsNotDeleted) {
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado) VALUES ('100100', 'C', 'COM PEDIDO', 'RJ'), "
                   "('100101', 'C', 'SEM PEDIDO', 'RJ')");
    // An order row in ctr gives 100100 a movement, which blocks its deletion.
    conn().execute("INSERT INTO ctr (nped, cliforn, op) VALUES (1, '100100', '2')");
    conn().execute("INSERT INTO contatos (tipo, codigo, nome) VALUES ('C', '100101', 'FICA NAO')");
    auto f = openRegister();
    search(*f, "COM PEDIDO");
    QTest::mouseClick(f->BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), kMsgComMovimento);
    EXPECT_EQ(value("SELECT COUNT(*) FROM cliforn WHERE codigo = '100100'").toInt(), 1);
    search(*f, "SEM PEDIDO");
    // Yes confirms deleting the customer with no orders, and its contacts are removed with it.
    messages.answers = {true};
    QTest::mouseClick(f->BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(value("SELECT COUNT(*) FROM cliforn WHERE codigo = '100101'").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM contatos WHERE codigo = '100101'").toInt(), 0);
}

TEST_P(FrmClifornTest, EventCustomerNeedsACompleteRecordWhenTheCompanyAsks) {
    // cadcfcompleto makes the event register demand the extra fields checked below.
    conn().execute("UPDATE empresa SET cadcfcompleto = 1");
    TFrmClifair f(*ctx);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Cadastro de Clientes em Eventos"));
    EXPECT_FALSE(f.Tabs->isTabVisible(f.Tabs->indexOf(f.TabFaturamento)));
    QTest::mouseClick(f.BtnIncluir, Qt::LeftButton);
    type(f.DBNome, "EMPRESA DO EVENTO");
    f.RbJuridica->click();
    for (auto [e, t] : {std::pair{f.DBRazSocial, "EMPRESA DO EVENTO"}, {f.DBTelRes, "2133334444"}, {f.DBEndereco, "RUA A"},
                        {f.DBNum, "1"}, {f.DBBairro, "CENTRO"}, {f.DBCep, "20040002"}, {f.DBCgc, "11222333000181"}})
        type(e, QString::fromLatin1(t));
    QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
    // The missing fields are listed by label in one message, each followed by a space.
    EXPECT_EQ(messages.lastText(), QStringLiteral("Campos obrigatórios não preenchidos: IE EMAIL "));
    // A student needs the school first.
    f.Tabs->setCurrentWidget(f.TabAlunos);
    QTest::mouseClick(f.TabAlunos->BtnIncluir, Qt::LeftButton);
    type(f.TabAlunos->findChild<QLineEdit*>("EdtAlunoNome"), "ALUNO");
    QTest::mouseClick(f.TabAlunos->BtnOK, Qt::LeftButton);
    // No school was chosen in the lookup, so the student is refused.
    EXPECT_EQ(messages.lastText(), QStringLiteral("Selecione a escola para continuar"));
    // Neither failure saved the customer.
    EXPECT_EQ(value("SELECT COUNT(*) FROM cliforn WHERE nome = 'EMPRESA DO EVENTO'").toInt(), 0);
}

TEST_P(FrmClifornTest, SearchKindsAndTypedWildcards) {
    // The supplier 200100 has 100100 in its name, so a code search must also filter by customer
    // kind to leave it out.
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, razsocial, estado, cgc, ativo) VALUES "
                   "('100100', 'C', 'MARIA 100% LIVROS', 'MARIA COMERCIO LTDA', 'RJ', '11222333000181', 'S'), "
                   "('100101', 'C', 'JOAO', 'JOAO ME', 'RJ', '', 'N'), ('200100', 'F', 'FORNECEDOR 100100', '', 'RJ', '', 'S')");
    auto f = openRegister();
    struct Case {
        const char* kind;
        const char* text;
        int rows;
    };
    const Case cases[] = {
        {"Código/Nome", "1001", 2},          // codes or names, customers only, inactive ones too
        {"Código/Nome", "100%", 1},          // the percent sign is a character, not a wildcard
        {"Código/Nome", "_ARIA", 0},
        {"Código/Nome", "MARIA 100", 1},     // more than 8 characters: names only
        {"CPF/CNPJ", "11.222.333/0001-81", 1},
        {"Raz Social", "COMERCIO", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.text);
        f->CbPesquisa->setCurrentIndex(f->CbPesquisa->findText(QString::fromUtf8(c.kind)));
        search(*f, QString::fromUtf8(c.text));
        EXPECT_EQ(f->GrdManutencao->rows().rowCount(), c.rows);
    }
    // Column 1 of the list is labelled with the razão social.
    EXPECT_EQ(f->GrdManutencao->model()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Razão Social"));
}

TEST_P(FrmClifornTest, DeliveryAddressCityIsMatchedOnChange) {
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado, cidade, fj) VALUES ('100100', 'C', 'ENTREGA', 'RJ', 'NITEROI', 'F')");
    // A city absent from the city table, with codmune 0, triggers the mismatch warning when the
    // row is changed.
    conn().execute("INSERT INTO entrega (tipo, codigo, ende, ufe, cide, codmune) VALUES ('C', '100100', 'RUA X', 'RJ', 'CIDADE SUMIDA', 0)");
    auto f = openRegister();
    search(*f, "ENTREGA");
    QTest::mouseClick(f->BtnAlterar, Qt::LeftButton);
    f->Tabs->setCurrentWidget(f->TabEntrega);
    f->TabEntrega->Grid->setCurrentRow(0);
    QTest::mouseClick(f->TabEntrega->BtnAlterar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("CIDADE SUMIDA não foi encontrada na tabela de cidades. Selecione o registro correspondente"));
    // The field of row 6 of the delivery detail form holds the city combo.
    auto* cide = qobject_cast<QComboBox*>(f->TabEntrega->detailLayout()->itemAt(6, QFormLayout::FieldRole)->widget());
    ASSERT_TRUE(cide);
    EXPECT_EQ(cide->count(), 2);   // the municipalities of the delivery state are offered
    choose(cide, "NITEROI");
    QTest::mouseClick(f->TabEntrega->BtnOK, Qt::LeftButton);
    // Choosing NITEROI replaces codmune 0 with that city's municipality code.
    EXPECT_EQ(value("SELECT codmune FROM entrega WHERE codigo = '100100'").toInt(), 3303302);
    EXPECT_EQ(value("SELECT cide FROM entrega WHERE codigo = '100100'").toString(), "NITEROI");
}

// The event register, as the counter's picker opens it: a new customer of the main form's school, with
// a student in one of the school's classes, chosen at once.
TEST_P(FrmClifornTest, EventCustomerWithSchoolAndStudentThroughThePicker) {
    // A school customer and its one class, 5 ANO, for the student below.
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, tipo_cli) VALUES ('100900', 'C', 'COLEGIO', 'I')");
    conn().execute("INSERT INTO series (instituicao, nome) VALUES ('100900', '5 ANO')");
    // The session institution is what the event register's school lookup starts with on a new
    // customer.
    ctx->session().vInstituicao = "100900";
    QTimer::singleShot(0, [this] {
        auto* f = qobject_cast<TFrmClifair*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        QTest::mouseClick(f->BtnIncluir, Qt::LeftButton);
        EXPECT_EQ(f->LkEscola->code(), QStringLiteral("100900"));
        EXPECT_EQ(f->LkEscola->name(), QStringLiteral("COLEGIO"));
        type(f->DBNome, "RESPONSAVEL");
        f->Tabs->setCurrentWidget(f->TabAlunos);
        QTest::mouseClick(f->TabAlunos->BtnIncluir, Qt::LeftButton);
        type(f->TabAlunos->findChild<QLineEdit*>("EdtAlunoNome"), "TIAGO");
        QTest::mouseClick(f->TabAlunos->BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("A série é obrigatória"));
        QComboBox* serie = nullptr;
        // The class combo is found by its contents, as the one that lists 5 ANO.
        for (QComboBox* c : f->TabAlunos->findChildren<QComboBox*>())
            if (c->findText("5 ANO") >= 0) serie = c;
        ASSERT_NE(serie, nullptr);
        serie->setCurrentIndex(serie->findText("5 ANO"));
        QTest::mouseClick(f->TabAlunos->BtnOK, Qt::LeftButton);
        QTest::mouseClick(f->BtnConfirmar, Qt::LeftButton);
        // Saved; the new customer is listed and chosen.
        f->EdtPesquisa->setText("RESPONSAVEL");
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
    });
    // eventCustomers true makes the picker open the event register, TFrmClifair, instead of the
    // main one.
    const auto picked = PickCustomer(*ctx, nullptr, true, {});
    ASSERT_TRUE(picked);
    EXPECT_EQ(value("SELECT nome FROM cliforn WHERE codigo = :c", {{":c", *picked}}).toString(), "RESPONSAVEL");
    // The new customer is tied to the session's school, and its student is tied to the class
    // chosen above.
    EXPECT_EQ(value("SELECT instituicao FROM cliforn WHERE codigo = :c", {{":c", *picked}}).toString(), "100900");
    EXPECT_EQ(value("SELECT serie FROM alunos WHERE codigo = :c AND escola = '100900'", {{":c", *picked}}).toString(), "5 ANO");
}

TEST_P(FrmClifornTest, ServiceNotesOnTheObservationsTab) {
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado, cidade, fj) VALUES ('100100', 'C', 'NOTADA', 'RJ', 'NITEROI', 'F')");
    auto f = openRegister();
    QTest::mouseClick(f->BtnIncluir, Qt::LeftButton);
    f->MemoNovaObs->setPlainText("LIGOU");
    QTest::mouseClick(f->BtnGravarObs, Qt::LeftButton);
    // A note needs a saved customer, so on an inclusion it is refused.
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Grave o cliente antes de incluir a observação"));
    QTest::mouseClick(f->BtnCancelar, Qt::LeftButton);

    search(*f, "NOTADA");
    QTest::mouseClick(f->BtnAlterar, Qt::LeftButton);
    EXPECT_FALSE(f->ObsPages->isTabVisible(f->ObsPages->indexOf(f->TabWhatsApp)));   // no messages
    f->MemoNovaObs->setPlainText("PEDIU CATALOGO");
    // CkDestaque sets flag 1 on the posted note.
    f->CkDestaque->setChecked(true);
    QTest::mouseClick(f->BtnGravarObs, Qt::LeftButton);
    EXPECT_EQ(value("SELECT obs FROM obs_cli WHERE cliente = '100100' AND assunto = '5' AND usuario = 'MARIA' AND flag = 1").toString(),
              "PEDIU CATALOGO");
    // After posting, the memo clears and the grid lists the note with its subject name and the
    // highlight label.
    EXPECT_TRUE(f->MemoNovaObs->toPlainText().isEmpty());
    ASSERT_EQ(f->GrdObs->rows().rowCount(), 1);
    EXPECT_EQ(f->GrdObs->rows().value(0, "nome").toString(), "CADASTRO");
    EXPECT_EQ(f->GrdObs->rows().value(0, "txt_flag").toString(), QString::fromUtf8("Atenção!"));
    // Changed in place, the note is posted with the customer's OK.
    f->GrdObs->setCurrentRow(0);
    EXPECT_EQ(f->MemoObsHist->toPlainText(), QStringLiteral("PEDIU CATALOGO"));
    f->MemoObsHist->setPlainText("PEDIU CATALOGO DE 2027");
    f->CkDestaqueHist->setChecked(false);
    // The edited text and the cleared highlight are written only when the customer itself is
    // confirmed.
    QTest::mouseClick(f->BtnConfirmar, Qt::LeftButton);
    EXPECT_EQ(value("SELECT obs FROM obs_cli WHERE cliente = '100100'").toString(), "PEDIU CATALOGO DE 2027");
    EXPECT_EQ(value("SELECT flag FROM obs_cli WHERE cliente = '100100'").toInt(), 0);
    QTest::mouseClick(f->BtnAlterar, Qt::LeftButton);
    messages.answers = {true};
    f->GrdObs->setCurrentRow(0);
    // The queued Yes confirms the deletion, which is written at once.
    QTest::mouseClick(f->BtnExcluirObs, Qt::LeftButton);
    EXPECT_EQ(value("SELECT COUNT(*) FROM obs_cli WHERE cliente = '100100'").toInt(), 0);
    QTest::mouseClick(f->BtnCancelar, Qt::LeftButton);

    // The message log shows when the customer has one.
    conn().execute("INSERT INTO wa_log (id_msg, dt_msg, id_local, tipo, id_contato, contato, cliforn, atendente, st, msg) VALUES "
                   "('m1', :d, 'L1', 'Env', '5521', 'NOTADA', '100100', 'MARIA', 1, 'Bom dia')",
                   {{":d", QDateTime(QDate(2026, 5, 10), QTime(9, 30))}});
    // Reopening the record reloads the message log, now holding the inserted row.
    QTest::mouseClick(f->BtnAlterar, Qt::LeftButton);
    EXPECT_TRUE(f->ObsPages->isTabVisible(f->ObsPages->indexOf(f->TabWhatsApp)));
    EXPECT_EQ(f->GrdWhatsApp->rows().rowCount(), 1);
}

TEST_P(FrmClifornTest, StudentDialogChoosesOrAddsAStudent) {
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, tipo_cli) VALUES ('100100', 'C', 'MAE', 'C'), ('100900', 'C', 'ESCOLA', 'I')");
    conn().execute("INSERT INTO series (instituicao, nome) VALUES ('100900', '1 ANO'), ('100900', '2 ANO')");
    conn().execute("INSERT INTO alunos (nreg, codigo, nome, escola, serie) VALUES (3, '100100', 'ZECA', '100900', '1 ANO')");
    {
        // Opened for a customer and school; the existing ZECA is the current row, so Select
        // returns it.
        TFrmSelAlunos dlg(*ctx, "100100", "100900");
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Selecione o aluno"));
        QTest::mouseClick(dlg.BtnSelecionar, Qt::LeftButton);
        ASSERT_TRUE(dlg.selected());
        EXPECT_EQ(dlg.selected()->nome, "ZECA");
        EXPECT_EQ(dlg.selected()->nreg, 3);
    }
    TFrmSelAlunos dlg(*ctx, "100100", "100900");
    dlg.show();
    QTest::mouseClick(dlg.BtnIncluir, Qt::LeftButton);
    QTest::mouseClick(dlg.BtnIncluirOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("O nome é obrigatório"));
    // An empty name keeps the dialog open for correction.
    EXPECT_TRUE(dlg.isVisible());
    type(dlg.EdtNome, "LUIZA");
    QTest::mouseClick(dlg.BtnIncluirOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("A série é obrigatória"));
    // Index 1 of the class list is 2 ANO.
    dlg.CbSerie->setCurrentIndex(1);
    QTest::mouseClick(dlg.BtnIncluirOK, Qt::LeftButton);
    ASSERT_TRUE(dlg.selected());
    // The new student receives nreg 4, the next after the existing 3.
    EXPECT_EQ(dlg.selected()->nreg, 4);
    EXPECT_EQ(value("SELECT serie FROM alunos WHERE nreg = 4 AND codigo = '100100' AND escola = '100900'").toString(), "2 ANO");
}

ZC_DB_TEST_SUITE(FrmClifornTest);
