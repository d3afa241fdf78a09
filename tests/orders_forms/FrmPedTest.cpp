/*
 * Opens TFrmPed, the counter order form, offscreen against the test database for each mode. It
 * checks what each mode shows, which operation code and line table it uses, and how its buttons
 * route through the replaceable dialogs callbacks into the OrderEngine. The open helper writes the
 * mode word and party kind into the session before building the form, because the form reads them
 * while it is being constructed. MessageCapture records every message box, and its defaultAnswer
 * or answers list decides Yes, No or Cancel. Modal dialogs are driven by a zero-delay QTimer that
 * fires once the dialog's own event loop is running.
 */
#include "CounterFixture.h"
#include "orders/forms/CounterWiring.h"
#include "orders/forms/FrmAltPed.h"
#include "orders/forms/FrmPed.h"
#include "parties/forms/FrmSelAlunos.h"
#include "core/widgets/QueryGrid.h"
#include "shell/forms/CounterActions.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace zc;
using namespace zc::orders;

class FrmPedTest : public CounterDbTest {
protected:
    // The session is written first because the constructor reads Op and vTipoCF. show() is needed
    // so the isVisible checks reflect the mode's layout.
    std::unique_ptr<TFrmPed> open(const QString& word, const QString& kind) {
        ctx->session().Op = word;
        ctx->session().vTipoCF = kind;
        auto f = std::make_unique<TFrmPed>(*ctx);
        f->show();
        return f;
    }
    // The capture lives for the whole test, so it records messages from every form the test opens.
    core::MessageCapture messages;
};

TEST_P(FrmPedTest, EveryModeOpensWithItsCaptionCodeAndLineTable) {
    struct Case {
        const char* word;
        const char* kind;
        const char* caption;
        const char* vOp;
        const char* table;
        bool pending;
    };
    // When pending is true, the PnPed panel shows in place of PnNF. Words with no mode of their
    // own ("Venda Cgr", "Complementar", "Sem Modo") get the generic caption, and "Sem Modo" also
    // gets an empty operation code.
    const Case cases[] = {
        {"Venda", "CL", "Venda ao Cliente", "2", "movcli", false},
        {"Venda EF", "CL", "Venda Entrega Futura", "I", "movcli", false},
        {"Exame", "CL", "Exame/Consignação ao Cliente", "1", "movcli", false},
        {"Reserva", "CL", "Reserva de Produtos", "R", "Reserva", true},
        {"Orçamento", "CL", "Orçamento ao Cliente", "O", "Orc", true},
        {"Pedido", "FF", "Pedido ao Fornecedor", "P", "pedfor", true},
        {"Ped Filial", "FI", "Pedido a Filial", "X", "pedfil", true},
        {"Transf.Saída", "FI", "Transferência entre Filiais - Saída", "9", "movfil", false},
        {"Trf Entrada", "FI", "Transferência entre Filiais - Entrada", "A", "movfil", false},
        {"Dev.Venda", "CL", "Devolução de Venda", "4", "movcli", false},
        {"Dev.Compra", "FF", "Devolução de Compra", "8", "movfor", false},
        {"Compra Csg", "FF", "Acerto/Compra de Consignação", "M", "movfor", false},
        {"Venda Cgr", "CL", "Atendimento ao Cliente", "2", "movcli", false},
        {"Compra", "FF", "Compra de Mercadorias", "6", "movfor", false},
        {"Consignação", "FF", "Consignação", "5", "movfor", false},
        {"Complementar", "FF", "Atendimento ao Cliente", "U", "movfor", false},
        {"Sem Modo", "CL", "Atendimento ao Cliente", "", "movcli", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        auto f = open(QString::fromUtf8(c.word), QString::fromLatin1(c.kind));
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(f->vOp, QString::fromLatin1(c.vOp));
        EXPECT_EQ(f->vNomeArq, QString::fromLatin1(c.table));
        // PnPed and PnNF exclude each other: exactly one of them shows.
        EXPECT_EQ(f->PnPed->isVisible(), c.pending);
        EXPECT_EQ(f->PnNF->isVisible(), !c.pending);
        // Exactly one party button shows, chosen by the kind: BtnCF for "CL", BtnFF for "FF",
        // BtnFilial for "FI".
        EXPECT_EQ(f->BtnCF->isVisible(), QLatin1String(c.kind) == QLatin1String("CL"));
        EXPECT_EQ(f->BtnFF->isVisible(), QLatin1String(c.kind) == QLatin1String("FF"));
        EXPECT_EQ(f->BtnFilial->isVisible(), QLatin1String(c.kind) == QLatin1String("FI"));
        // lblOP shows the session word as given, not the caption.
        EXPECT_EQ(f->lblOP->text(), QString::fromUtf8(c.word));
    }
}

TEST_P(FrmPedTest, ModeControls) {
    auto sale = open("Venda", "CL");
    // A sale opens with party 000001 already set in both the form and the engine header, cash
    // method "R$", one instalment, and "Gerar" in the number label.
    EXPECT_EQ(sale->vCF, QStringLiteral("000001"));
    EXPECT_EQ(sale->engine().header().CLIFORN, QStringLiteral("000001"));
    EXPECT_EQ(sale->vFPG, QStringLiteral("R$"));
    EXPECT_EQ(sale->vParc, 1);
    EXPECT_EQ(sale->LblNPed->text(), QStringLiteral("Gerar"));
    // The date label shows today in the dd/MM/yy format.
    EXPECT_EQ(sale->lblData->text(), today.toString(QStringLiteral("dd/MM/yy")));
    EXPECT_TRUE(sale->DBFpg->isVisible());
    EXPECT_TRUE(sale->BtnX->isVisible());
    EXPECT_FALSE(sale->BtnCupom->isVisible());

    auto exam = open("Exame", "CL");
    // An exam hides the payment method, fills Memo1 with the consignment note and presets no
    // party.
    EXPECT_FALSE(exam->DBFpg->isVisible());
    EXPECT_EQ(exam->Memo1->toPlainText(), QStringLiteral("Envio de produtos em Consignação/Demonstração, sem compromisso."));
    EXPECT_TRUE(exam->vCF.isEmpty());

    auto eventSale = open("Venda Cgr", "CL");
    // "Venda Cgr" relabels BtnDev as "&Venda" and turns off product code entry.
    EXPECT_EQ(eventSale->BtnDev->text(), QStringLiteral("&Venda"));
    EXPECT_FALSE(eventSale->EdtCod->isEnabled());

    // Settling a consignment shows BtnCsg as "&Consign" and hides BtnDev.
    auto settle = open("Compra Csg", "FF");
    EXPECT_TRUE(settle->BtnCsg->isVisible());
    EXPECT_EQ(settle->BtnCsg->text(), QStringLiteral("&Consign"));
    EXPECT_FALSE(settle->BtnDev->isVisible());

    auto ret = open("Dev.Compra", "FF");
    // A purchase return sets the origin to "Dev/Acerto", shows the previous-order row and locks
    // changes through TravaAlteracao.
    EXPECT_EQ(ret->vOrigemNF, QStringLiteral("Dev/Acerto"));
    EXPECT_TRUE(ret->PedidoAnterior->isVisible());
    EXPECT_TRUE(ret->TravaAlteracao);

    // The machine's consumer document decides the consumer button of a sale.
    conn().execute("INSERT INTO cfg (nrohd, filial, tpnfconsumidor) VALUES (:h, '001', 'NC')",
                   {{":h", ctx->session().machineKey()}});
    auto nfce = open("Venda", "CL");
    EXPECT_TRUE(nfce->btnNFCe->isVisible());
    EXPECT_FALSE(nfce->btnNFCe->isEnabled());   // shown; issuing is not connected to this screen yet
}

TEST_P(FrmPedTest, CustomerBlockedByCreditLimitIsRefusedWithTheMessage) {
    addInstalment("000100", today.addDays(20), 150);
    auto f = open("Venda", "CL");
    // The picker must be called with no current selection, and it returns customer 000100.
    f->dialogs.customerPicker = [](const CustomerPickRequest& r) {
        EXPECT_TRUE(r.current.isEmpty());
        return std::optional<QString>(QStringLiteral("000100"));
    };
    // Answering No to the credit-limit question refuses the customer, so the form and the engine
    // both keep 000001.
    messages.defaultAnswer = false;
    f->BtnCFClick();
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_TRUE(messages.shown.back().text.startsWith(QStringLiteral("Limite do cliente ultrapassado = R$ 100,00")));
    EXPECT_EQ(f->vCF, QStringLiteral("000001"));
    EXPECT_EQ(f->engine().header().CLIFORN, QStringLiteral("000001"));

    // Answered Yes, the customer is taken with its labels.
    messages.clear();
    // Answered Yes, BtnNF is enabled and the balance label shows the 150 open instalment.
    messages.defaultAnswer = true;
    f->BtnCFClick();
    EXPECT_EQ(f->vCF, QStringLiteral("000100"));
    EXPECT_EQ(f->engine().header().CLIFORN, QStringLiteral("000100"));
    EXPECT_EQ(f->LblCliente->text(), QStringLiteral("LIVRARIA D'ÁVILA"));
    EXPECT_EQ(f->LblSaldo->text(), QStringLiteral("A Receber: 150,00"));
    EXPECT_TRUE(f->BtnNF->isEnabled());
}

TEST_P(FrmPedTest, ConsumerRefusedForExams) {
    auto f = open("Exame", "CL");
    // Picking the consumer for an exam gives exactly one message and leaves vCF empty.
    f->dialogs.customerPicker = [](const CustomerPickRequest&) { return std::optional<QString>(QStringLiteral("000001")); };
    f->BtnCFClick();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Esta operação não pode ser feita ao CONSUMIDOR"));
    EXPECT_TRUE(f->vCF.isEmpty());
}

TEST_P(FrmPedTest, ProductFromTheSearchRowGoesThroughTheEngine) {
    auto f = open("Venda", "CL");
    QStringList seen;
    f->dialogs.lineDialog = [&seen](LineDialogRequest& r) {
        seen << r.operation + QLatin1Char(' ') + r.nbook;
        AuxPed l;
        l.NBOOK = r.nbook;
        l.TPPROD = r.tpprod;
        l.TITULO = QStringLiteral("O NOME DA ROSA");
        l.QTDE = 2;
        l.PRLISTA = Money::fromUnits(50);
        l.PRUNIT = Money::fromUnits(45);
        l.VALOR = OrderEngine::lineValue(l.PRUNIT, l.QTDE);
        if (r.lineIndex < 0) r.engine->AddItem(l);
        else r.engine->ChangeItem(r.lineIndex, l);
        return true;
    };
    f->EdtCod->setText(QStringLiteral("000010"));
    // The search button sends the typed code to the line dialog as "Inclusão", a new line.
    // Afterwards it clears the code field and enables BtnGravar.
    f->BtnPesqtitClick();
    ASSERT_EQ(seen, QStringList{QStringLiteral("Inclusão 000010")});
    // The net total is 2 × 45 = 90,00 and the gross total is 2 × 50 = 100,00.
    EXPECT_EQ(f->TNF->text(), QStringLiteral("90,00"));
    EXPECT_EQ(f->TBruto->text(), QStringLiteral("100,00"));
    EXPECT_EQ(f->TQtde->text(), QStringLiteral("2"));
    EXPECT_EQ(f->Grid->rowCount(), 1);
    EXPECT_TRUE(f->BtnGravar->isEnabled());
    EXPECT_TRUE(f->EdtCod->text().isEmpty());

    // Deleting marks the line and the totals drop at once.
    messages.defaultAnswer = true;
    // Answering Yes to the delete prompt keeps the line in the engine but marks it excluded. The
    // grid and the totals leave it out.
    f->BtnExcluirClick();
    EXPECT_EQ(messages.lastText(), QStringLiteral("Excluir este registro?"));
    EXPECT_EQ(f->TNF->text(), QStringLiteral("0,00"));
    EXPECT_EQ(f->Grid->rowCount(), 0);
    ASSERT_EQ(f->engine().lines().size(), 1u);
    EXPECT_TRUE(f->engine().lines().front().excluded());
}

TEST_P(FrmPedTest, PreparedLinesGetTheirTotalsOnce) {
    OrderEngine engine(*ctx);
    AuxPed l;
    l.NBOOK = QStringLiteral("000010");
    l.QTDE = 1;
    l.PRLISTA = l.PRUNIT = l.VALOR = Money::fromUnits(50);
    // The line is pushed straight into the engine, so no totals are computed at this point.
    engine.lines().push_back(l);   // loaded without totals
    ctx->session().Op = QStringLiteral("Venda");
    // The third argument hands the form this engine. It is declared before the form, so the form
    // is destroyed first.
    TFrmPed f(*ctx, nullptr, &engine);
    f.show();
    // Building the form works out TOTALNF from the prepared line: 1 × 50 = 50.
    EXPECT_EQ(engine.header().TOTALNF, Money::fromUnits(50));
    EXPECT_EQ(f.TNF->text(), QStringLiteral("50,00"));
    EXPECT_TRUE(f.BtnGravar->isEnabled());
}

TEST_P(FrmPedTest, ClosingAQuoteWithChangesAnswersEveryButton) {
    auto f = open("Orçamento", "CL");
    f->BtnGravar->setEnabled(true);   // changed, but nothing to store: the save refuses
    // Cancel on the close prompt keeps the form open.
    messages.answers = {core::MsgButton::Cancel};
    EXPECT_FALSE(f->close());
    EXPECT_TRUE(f->isVisible());
    // Yes tries to save. Nothing is stored in ctrped, so the form stays open.
    messages.answers = {core::MsgButton::Yes};
    EXPECT_FALSE(f->close());         // the save did not store the quote, so it stays open
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM ctrped").toInt(), 0);
    messages.answers = {core::MsgButton::No};   // "NÃO: Sai sem gravar"
    EXPECT_TRUE(f->close());
}

TEST_P(FrmPedTest, MenuEntriesSetTheSessionAndOpenTheirMode) {
    core::Session& s = ctx->session();
    s.vOP = QStringLiteral("8");   // left by an earlier purchase return
    s.vNPED = 77;
    // PrepareCounterSession maps a menu action id to the session's Op, vTipoCF and vES. It clears
    // vNPED and vOP left by earlier work, and it returns false for an id that is not a counter
    // entry, such as "aSobre".
    ASSERT_TRUE(shell::PrepareCounterSession(s, QStringLiteral("aVenda")));
    EXPECT_EQ(s.Op, QStringLiteral("Venda"));
    EXPECT_EQ(s.vTipoCF, QStringLiteral("CL"));
    EXPECT_EQ(s.vES, QStringLiteral("S"));
    EXPECT_EQ(s.vNPED, 0);
    EXPECT_TRUE(s.vOP.isEmpty());
    EXPECT_FALSE(shell::PrepareCounterSession(s, QStringLiteral("aSobre")));

    struct Case {
        const char* id;
        const char* caption;
        const char* es;
    };
    // Each form is built from the prepared session alone, so its caption proves the id led to the
    // right mode. "aRetProdutos" is the only case here with direction "E".
    const Case cases[] = {{"aVenda", "Venda ao Cliente", "S"},
                          {"aOrcamento", "Orçamento ao Cliente", "S"},
                          {"aExame", "Exame/Consignação ao Cliente", "S"},
                          {"aDevCp_DevCompra", "Devolução de Compra", "S"},
                          {"aFil_Saida", "Transferência entre Filiais - Saída", "S"},
                          {"aRetProdutos", "Retorno de Produtos em Congresso/Evento", "E"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(shell::PrepareCounterSession(s, QString::fromLatin1(c.id)));
        EXPECT_EQ(s.vES, QString::fromLatin1(c.es));
        TFrmPed f(*ctx);
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8(c.caption));
    }
    // CounterActionIds must list the ids that PrepareCounterSession accepts, "aVenda" among them.
    EXPECT_TRUE(shell::CounterActionIds().contains(QStringLiteral("aVenda")));
}

TEST_P(FrmPedTest, SchoolSaleNamesTheStudent) {
    // With base obs set to '5' and customer 000100 of tipo_cli 'I', who has two students at school
    // 000700, the sale offers the student button.
    conn().execute("UPDATE base SET obs = '5'");
    conn().execute("UPDATE cliforn SET tipo_cli = 'I' WHERE codigo = '000100'");
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado) VALUES ('000700', 'C', 'COLÉGIO BETA', 'RJ')");
    conn().execute("INSERT INTO alunos (nreg, codigo, nome, escola, serie) VALUES "
                   "(1, '000100', 'PEDRO', '000700', '5º ANO'), (2, '000100', 'JOANA', '000700', '3º ANO')");
    auto f = open("Venda", "CL");
    f->dialogs.customerPicker = [](const CustomerPickRequest& r) {
        // The picker is asked with eventCustomers set.
        EXPECT_TRUE(r.eventCustomers);
        return std::optional<QString>(QStringLiteral("000100"));
    };
    EXPECT_TRUE(f->BtnAluno->isVisible());
    // BtnAluno shows from the start but stays disabled until a customer is taken.
    EXPECT_FALSE(f->BtnAluno->isEnabled());
    messages.defaultAnswer = true;
    f->BtnCFClick();
    ASSERT_TRUE(f->BtnAluno->isEnabled());
    // The real PickStudent is wired in, so the real student dialog opens modally.
    f->dialogs.studentPicker = [this](const QString& c, const QString& e, const QString& cn, const QString& en) {
        return parties::PickStudent(*ctx, nullptr, c, e, cn, en);
    };
    // The timer runs inside the modal loop. The qobject_cast guard means that, if no student
    // dialog is open, the expectations below fail instead of the test crashing.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<parties::TFrmSelAlunos*>(QApplication::activeModalWidget())) {
            EXPECT_EQ(d->LbEscola->text(), QStringLiteral("Escola: COLÉGIO BETA"));
            EXPECT_FALSE(d->BtnIncluir->isEnabled());
            d->Grid->setCurrentRow(1);   // JOANA
            d->BtnSelecionar->click();
        }
    });
    f->BtnAluno->click();
    // ALUNO takes the chosen student's nreg, 2. The delivery label joins name, school and grade
    // with " / ".
    EXPECT_EQ(f->engine().header().ALUNO, 2);
    EXPECT_EQ(f->LblEntrega->text(), QStringLiteral("JOANA / COLÉGIO BETA / 3º ANO"));
    // IncluiObsAluno puts the same student text into vOBSNF, prefixed with "ALUNO: ".
    f->IncluiObsAluno();
    EXPECT_EQ(f->vOBSNF, QStringLiteral("ALUNO: JOANA / COLÉGIO BETA / 3º ANO"));
    // Disabling BtnGravar keeps the form from asking to save when it closes at teardown, as the
    // quote test shows happens while BtnGravar is enabled.
    f->BtnGravar->setEnabled(false);
}

ZC_DB_TEST_SUITE(FrmPedTest);

// The menu opens the counter form with the real line dialog: accepting it adds the line to the order.
TEST_P(FrmPedTest, WiredLineDialogAddsTheLineThroughTheEngine) {
    auto f = open("Venda", "CL");
    // WireCounterDialogs fills the dialogs callbacks with the real dialogs, and all three must be
    // set.
    WireCounterDialogs(*f);
    ASSERT_TRUE(f->dialogs.lineDialog && f->dialogs.discountDialog && f->dialogs.complement);
    LineDialogRequest req;
    req.operation = QString::fromUtf8("Inclusão");
    req.nbook = "000020";
    req.vOp = "2";
    req.party = "000001";
    req.partyState = "RJ";
    // The timer clicks OK on the TFrmAltPed once it is the active modal widget.
    QTimer::singleShot(0, [] {
        if (auto* dlg = qobject_cast<TFrmAltPed*>(QApplication::activeModalWidget())) dlg->BtnOK->click();
    });
    // The count is taken first, so the check measures exactly one added line whatever the sale
    // started with.
    const int before = int(f->engine().activeLines().size());
    EXPECT_TRUE(f->dialogs.lineDialog(req));
    EXPECT_EQ(int(f->engine().activeLines().size()), before + 1);
    // A product that does not exist is refused with a message, not a crash.
    LineDialogRequest missing = req;
    // An unknown product code is refused with a message and adds no line.
    missing.nbook = "999999";
    EXPECT_FALSE(f->dialogs.lineDialog(missing));
    EXPECT_FALSE(messages.lastText().isEmpty());
    EXPECT_EQ(int(f->engine().activeLines().size()), before + 1);
}
