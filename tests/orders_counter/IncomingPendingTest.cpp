// The earlier documents an incoming note settles, as the user meets them in "Dados da Nota Fiscal":
// open symbolic returns of a consignment supplier, the outgoing note of a deposit return, the orders
// of a transfer entry, the sale named by a sale return and the sale of exam goods that follows a
// symbolic exam return.
#include "CounterE2EFixture.h"

#include "core/AppContext.h"
#include "core/widgets/MoneyEdit.h"
#include "orders/IncomingPending.h"
#include "orders/forms/FrmAuxER.h"
#include "orders/forms/FrmFat.h"
#include "orders/forms/FrmFatFF.h"
#include "orders/forms/FrmPergImp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::orders;
using zc::test::typeInto;
using zc::test::whenModal;

namespace {

// Seeds a supplier, the deposit DP and branch 002 with CNPJ and state registration, plus the tax
// codes of product type 'L', which every seeded line uses.
class IncomingPendingTest : public zc::test::CounterE2ETest {
protected:
    void SetUp() override {
        CounterE2ETest::SetUp();
        // The seeding is skipped when the base set-up skipped the test or failed fatally.
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado, fj, cgc, inscr) VALUES "
                       "('ED0001', 'F', 'EDITORA UM', 'SP', 'J', '11222333000181', '123'), "
                       "('DP', 'X', 'DEPOSITO', 'RJ', 'J', '33444555000281', '456'), "
                       "('002', 'X', 'FILIAL CENTRO', 'RJ', 'J', '33444555000362', '789')");
        conn().execute("UPDATE tipo_produto SET nome = 'Livros', un = 'UN', origem = 0, cstnac = '40', csosn = '300', "
                       "cstipie = '03', cstipis = '53', cstpis = '07', cstcofins = '07', cstpise = '70', "
                       "cstcofinse = '70' WHERE codigo = 'L'");
    }
    // Writes one ctr header for branch 001, dated five days back and with value 0. A null QVariant
    // for nf gives a document without a note number.
    void document(int nped, const char* op, const char* es, const char* party, const char* tipo, QVariant nf) {
        conn().execute("INSERT INTO ctr (nped, op, es, cliforn, tipo, filial, dtped, vlped, nf) VALUES "
                       "(:n, :o, :e, :c, :t, '001', :d, 0, :nf)",
                       {{":n", nped}, {":o", op}, {":e", es}, {":c", party}, {":t", tipo},
                        {":d", QDate::currentDate().addDays(-5)}, {":nf", nf}});
    }
    // Writes one open line (qtbaixa 0, list price 20) and returns its nreg. vlvenda is prunit ×
    // qtde: line("movfor", 20, "000010", 3, 12) stores 36.
    int line(const char* table, int nped, const char* nbook, int qtde, int prunit = 10) {
        return conn()
            .scalar(QStringLiteral("INSERT INTO %1 (nped, nbook, di, tpprod, qtde, qtbaixa, prlista, prunit, vlvenda, filial) "
                                   "VALUES (:n, :b, 'D', 'L', :q, 0, 20, :p, :v, '001') RETURNING nreg")
                        .arg(QString::fromLatin1(table)),
                    {{":n", nped}, {":b", nbook}, {":q", qtde}, {":p", prunit}, {":v", prunit * qtde}})
            .toInt();
    }
    // A paper note from the party, without number.
    static void typedNote(TFrmCabNF* d, const QString& party) {
        // When the mode fixes the party (DBForn disabled, as for the deposit), nothing is typed.
        // Callers then pass an empty party.
        if (d->DBForn->isEnabled()) typeInto(d->DBForn, party);
        typeInto(d->Serie, QStringLiteral("1"));
        d->TpNF->setCurrentText(QStringLiteral("NF"));
    }
    // The print question's handler is queued before BtnGravar, because the save shows it modally;
    // BtnOK answers it without printing.
    static void saveWithoutPrinting(TFrmPed* f) {
        whenModal<TFrmPergImp>([](TFrmPergImp* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
    }
    // Looks through every message shown, not only the last one, because one OK can show a question
    // followed by a notice.
    bool shownText(const QString& start) const {
        for (const auto& m : messages.shown)
            if (m.text.startsWith(start)) return true;
        return false;
    }
};

// The consignment 10 of 5 x 000010 and 2 x 000020, the symbolic returns 20 (note 700, 3 x 000010)
// and 21 (no note, 4 x 000010) still open.
class ConsignmentSettlementTest : public IncomingPendingTest {
protected:
    // Adds a payable bank slip method and account 99 for the settlement's payment. It then seeds
    // consignment 10 with note 300 and the outgoing symbolic returns 20 and 21.
    void SetUp() override {
        IncomingPendingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("INSERT INTO fpg (codigo, nome, dc, ativo, tipopg, parc, ctarec) VALUES "
                       "('BL', 'BOLETO A PAGAR', 'D', 1, 'BL', 'S', 0)");
        conn().execute("INSERT INTO conta (codigo, numbco, nome) VALUES ('99', '000', 'CAIXA')");
        document(10, "5", "E", "ED0001", "F", 300);
        line("movfor", 10, "000010", 5);
        line("movfor", 10, "000020", 2);
        document(20, "Q", "S", "ED0001", "F", 700);
        // Keeps the nreg of the symbolic line priced 12, which the settlement must point back to.
        symbolic = line("movfor", 20, "000010", 3, 12);
        document(21, "Q", "S", "ED0001", "F", QVariant());
        line("movfor", 21, "000010", 4);
    }
    int symbolic = 0;
};

TEST_P(ConsignmentSettlementTest, OpenSymbolicReturnsAreAskedAboutAndCoveredLinesLeftOut) {
    logIn(QStringLiteral("Tamblor"));
    fromNoteHeader("aAcertoConsig", [this](TFrmCabNF* d) {
        EXPECT_EQ(d->LblProcesso->text(), QStringLiteral("Acerto/Compra de Consignação"));
        typedNote(d, QStringLiteral("ED0001"));
        // The answer queued for the question below; false refuses a different settlement, so the
        // header stays open with focus on NFDevSimb.
        messages.answers = {false};
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        // Returns with a note are listed by note ("NF 700") and those without one by order ("Ped
        // 21").
        EXPECT_TRUE(shownText(QStringLiteral("Este fornecedor tem NF/Ped Dev Simbólica em aberto:\rNF 700 Ped 21 \r"
                                             "Deseja fazer acerto diferente desta(s) nota(s)/pedido(s)?")));
        EXPECT_EQ(messages.lastText(), QStringLiteral("Fornecedor com Dev Simbólica em aberto"));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->focusWidget(), d->NFDevSimb);
        // Settling differently: the 5 consigned units of 000010 are covered by the 3 + 4 symbolic ones.
        messages.answers = {true};
        // Only 000020's 2 consigned units stay to settle, because 000010's 5 are covered by the
        // symbolic 3 + 4.
        EXPECT_TRUE(okOpensOrder(d, [](TFrmPed* f) {
            ASSERT_EQ(f->AxDevFF.size(), 1);
            EXPECT_EQ(f->AxDevFF.at(0).nbook, QStringLiteral("000020"));
            EXPECT_TRUE(f->BtnCsg->isEnabled());
        })) << messages.lastText().toStdString();
        // "Todas" asks nothing and offers every open line.
        QTest::mouseClick(d->BxDevSimbPendentes, Qt::LeftButton);
        // Choosing all pending returns disables the field for naming a single one.
        EXPECT_FALSE(d->NFDevSimb->isEnabled());
        // The earlier question is cleared so the check below only sees what this OK shows.
        messages.clear();
        EXPECT_TRUE(okOpensOrder(d, [](TFrmPed* f) { EXPECT_EQ(f->AxDevFF.size(), 4); }));
        EXPECT_FALSE(shownText(QStringLiteral("Este fornecedor")));
    });
    // Every form in this test was left without saving, so no settlement ('M') exists.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr WHERE op = 'M'"), 0);
}

TEST_P(ConsignmentSettlementTest, NamedSymbolicReturnIsCopiedIntoTheSettlement) {
    logIn(QStringLiteral("Tamblor"));
    fromNoteHeader("aAcertoConsig", [this](TFrmCabNF* d) {
        typedNote(d, QStringLiteral("ED0001"));
        // 701 names no open symbolic return, so OK stops with the message below.
        typeInto(d->NFDevSimb, QStringLiteral("701"));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Devolução simbólica não encontrada ou já baixada"));
        typeInto(d->NFDevSimb, QStringLiteral("700"));
        EXPECT_TRUE(okOpensOrder(d, [this](TFrmPed* f) {
            const auto lines = f->engine().activeLines();
            ASSERT_EQ(lines.size(), size_t(1));
            EXPECT_EQ(lines[0]->NBOOK, QStringLiteral("000010"));
            EXPECT_EQ(lines[0]->QTDE, 3);
            EXPECT_EQ(lines[0]->OPANT, QStringLiteral("Q"));
            EXPECT_EQ(lines[0]->NREGANT, symbolic);
            EXPECT_EQ(lines[0]->NF_ANT, 700);
            // (20 − 12) / 20 = 40%.
            EXPECT_DOUBLE_EQ(lines[0]->DESCONTO, 40.0);   // 12 of 20
            EXPECT_TRUE(lines[0]->TITULO.endsWith(QStringLiteral(" NF 700")));
            EXPECT_TRUE(f->BtnGravar->isEnabled());
            EXPECT_FALSE(f->BtnCsg->isEnabled());
            // The purchase's payment, one instalment.
            whenModal<TFrmFatFF>([](TFrmFatFF* p) {
                QTest::mouseClick(p->BtnOK, Qt::LeftButton);   // the instalments
                if (p->isVisible()) QTest::mouseClick(p->BtnOK, Qt::LeftButton);
                whenModal<TFrmPergImp>([](TFrmPergImp* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
            });
            QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
            EXPECT_FALSE(f->isVisible()) << messages.lastText().toStdString();
        })) << messages.lastText().toStdString();
        // The header records that the form it opened saved a document.
        EXPECT_TRUE(d->Gravou);
    });
    const int nped = count("SELECT MAX(nped) FROM ctr WHERE op = 'M'");
    ASSERT_GT(nped, 0) << messages.lastText().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfor WHERE nped = :n", {{":n", nped}}), 1);
    // The saved settlement line points at the symbolic line copied in, with its source op 'Q'.
    EXPECT_EQ(count("SELECT nregant FROM movfor WHERE nped = :n", {{":n", nped}}), symbolic);
    EXPECT_EQ(conn().scalar("SELECT opant FROM movfor WHERE nped = :n", {{":n", nped}}).toString(), QStringLiteral("Q"));
}

// The symbolic lines cover consignment lines product by product, in order, without writing.
TEST(IncomingPendingRules, SymbolicLinesCoverConsignedQuantities) {
    // Builds a consigned line from a product code and a quantity.
    auto row = [](const char* nbook, int qtde) {
        core::AxDevFFRow r;
        r.nbook = QString::fromLatin1(nbook);
        r.qtde = qtde;
        return r;
    };
    struct Case {
        QList<core::AxDevFFRow> consigned;
        QList<SymbolicLine> symbolic;
        QList<int> left;   // quantities that stay, in product order
    };
    // The third number of a symbolic line is the part already settled: {"A", 5, 2} still covers 3.
    // A consigned line covered to zero is dropped, so a full cover leaves an empty list.
    const Case cases[] = {
        {{row("A", 5)}, {{"A", 3, 0}, {"A", 4, 0}}, {}},                 // 3, then 2 of the 4
        {{row("A", 5)}, {{"A", 3, 0}}, {2}},                             // 2 stay consigned
        {{row("A", 3)}, {{"A", 5, 2}}, {}},                              // exactly what is open
        {{row("A", 2), row("B", 1)}, {{"B", 1, 0}}, {2}},                // other products untouched
        {{row("A", 2), row("A", 2)}, {{"A", 3, 0}}, {1}},                // one symbolic line over two
        {{row("A", 4)}, {{"A", 2, 2}, {"A", 1, 3}}, {4}},                // settled lines cover nothing
    };
    for (const Case& c : cases) {
        // Copied because TakeOutCoveredLines changes the list it is given.
        QList<core::AxDevFFRow> consigned = c.consigned;
        TakeOutCoveredLines(consigned, c.symbolic);
        QList<int> left;
        for (const auto& r : consigned) left << r.qtde;
        EXPECT_EQ(left, c.left);
    }
}

// A symbolic return from the deposit names the outgoing note it brings back; a plain return does not.
TEST_P(IncomingPendingTest, DepositReturnFindsItsOutgoingNote) {
    // The outgoing note 810 to the deposit, with 2 × 000020 and 3 × 000010, is the one the
    // symbolic return names below.
    document(40, "R", "S", "DP", "X", 810);
    line("movfil", 40, "000020", 2);
    line("movfil", 40, "000010", 3);
    logIn(QStringLiteral("Tamblor"));
    fromNoteHeader("aRetSimbDep", [this](TFrmCabNF* d) {
        EXPECT_EQ(d->DBForn->text(), QStringLiteral("DP"));
        // The party is fixed to DP here, so only the note type and series are filled.
        typedNote(d, QString());
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Digite o número da NF Saida ou do Pedido"));
        typeInto(d->NFDevSimb, QStringLiteral("811"));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Nota Fiscal de Saída não encontrada"));
        typeInto(d->NFDevSimb, QStringLiteral("810"));
        EXPECT_TRUE(okOpensOrder(d, [this](TFrmPed* f) {
            EXPECT_EQ(f->vOBSNF, QStringLiteral("REF NOTA FISCAL DE SAIDA: 810"));
            EXPECT_EQ(f->vCFOP, QStringLiteral("5907"));
            // Adds 3 of 000010, the quantity the outgoing note 810 sent.
            addByCode(f, "000010", 3);
            saveWithoutPrinting(f);
            EXPECT_FALSE(f->isVisible()) << messages.lastText().toStdString();
        })) << messages.lastText().toStdString();
        // The outgoing lines, by title, for the items to settle.
        ASSERT_EQ(d->Pending.movFil.size(), 2);
        EXPECT_EQ(d->Pending.movFil.at(0).nbook, QStringLiteral("000020"));   // DOM CASMURRO
        // The second outgoing line is 000010's 3 units, still tied to order 40.
        EXPECT_EQ(d->Pending.movFil.at(1).qtde, 3);
        EXPECT_EQ(d->Pending.movFil.at(1).NPED, 40);
    });
    const int nped = count("SELECT MAX(nped) FROM ctr WHERE op = 'A' AND cliforn = 'DP'");
    // The saved return must be a new document numbered above the seeded order 40.
    ASSERT_GT(nped, 40) << messages.lastText().toStdString();
    EXPECT_EQ(count("SELECT qtde FROM movfil WHERE nped = :n", {{":n", nped}}), 3);
    // The plain return from the deposit asks for no note.
    fromNoteHeader("aRetDep", [this](TFrmCabNF* d) {
        typedNote(d, QString());
        // The plain deposit return opens without naming a note and uses a CFOP of its own.
        EXPECT_TRUE(okOpensOrder(d, [](TFrmPed* f) { EXPECT_EQ(f->vCFOP, QStringLiteral("5906")); }))
            << messages.lastText().toStdString();
    });
}

// A transfer entry offers the open orders this branch placed with the other branches.
TEST_P(IncomingPendingTest, TransferEntryLoadsTheBranchOrders) {
    logIn(QStringLiteral("Tamblor"));
    fromNoteHeader("aFil_Entrada", [this](TFrmCabNF* d) {
        typedNote(d, QStringLiteral("002"));
        // With no open branch orders the form still opens with an empty list, and a notice is
        // shown.
        EXPECT_TRUE(okOpensOrder(d, [](TFrmPed* f) { EXPECT_TRUE(f->AxReserva.isEmpty()); }));
        EXPECT_TRUE(shownText(QStringLiteral("Não existem pedidos abertos para esta Filial")));
    });
    // Order 60 was placed by branch 001 with 002 and is offered. Order 61 belongs to branch 003
    // with 001 as party and must not appear.
    conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, dtped, env) VALUES "
                   "(60, 'X', '002', '001', :d, 'E'), (61, 'X', '001', '003', :d, 'E')",
                   {{":d", QDate::currentDate().addDays(-2)}});
    conn().execute("INSERT INTO pedfil (nped, nbook, filial, qtde, qtbaixa, prlista, prunit, env) VALUES "
                   "(60, '000010', '001', 3, 0, 50, 50, :f), (61, '000020', '003', 2, 0, 30, 30, :f)",
                   {{":f", false}});
    messages.clear();
    fromNoteHeader("aFil_Entrada", [this](TFrmCabNF* d) {
        typedNote(d, QStringLiteral("002"));
        EXPECT_TRUE(okOpensOrder(d, [](TFrmPed* f) {
            ASSERT_EQ(f->AxReserva.size(), 1);
            EXPECT_EQ(f->AxReserva.at(0).NPED, 60);
            EXPECT_EQ(f->AxReserva.at(0).nbook, QStringLiteral("000010"));
            EXPECT_EQ(f->AxReserva.at(0).qtde, 3);
            EXPECT_TRUE(f->BtnPed->isEnabled());
        })) << messages.lastText().toStdString();
        EXPECT_FALSE(shownText(QStringLiteral("Não existem pedidos")));
    });
    // Looking is not writing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr WHERE op = 'A'"), 0);
    // Opening the entry marked no branch order line as received.
    EXPECT_EQ(count("SELECT COUNT(*) FROM pedfil WHERE qtbaixa <> 0"), 0);
}

// A sale return that names its sale's note offers that sale's lines only.
TEST_P(IncomingPendingTest, SaleReturnWithItsNoteNumberLoadsThatSale) {
    // Two sales to 000100 with notes 900 and 901. Only 501's line should be offered once note 901
    // is named.
    document(500, "2", "S", "000100", "C", 900);
    line("movcli", 500, "000010", 4, 50);
    document(501, "2", "S", "000100", "C", 901);
    const int sold = line("movcli", 501, "000020", 2, 30);
    logIn(QStringLiteral("Tamblor"));
    fromNoteHeader("aDev_Venda", [this, sold](TFrmCabNF* d) {
        typedNote(d, QStringLiteral("000100"));
        // 902 matches neither sale, so OK is refused with the message below.
        typeInto(d->NFDevSimb, QStringLiteral("902"));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem vendas/exames (utilizando NFe ou sem Documento "
                                                      "Fiscal),a partir da Data Início, para este cliente"));
        typeInto(d->NFDevSimb, QStringLiteral("901"));
        EXPECT_TRUE(okOpensOrder(d, [this, sold](TFrmPed* f) {
            ASSERT_EQ(f->AxExame.size(), 1);
            EXPECT_EQ(f->AxExame.at(0).nreg, sold);
            // The return picker is queued before BtnDev. It selects the only row, returns 2,
            // confirms and leaves.
            whenModal<TFrmAuxER>([](TFrmAuxER* p) {
                ASSERT_EQ(p->Grid->rowCount(), 1);
                p->Grid->selectRow(0);
                p->EdtQtde->setValue(2);
                QTest::mouseClick(p->BtnOK, Qt::LeftButton);
                QTest::mouseClick(p->BtnSair, Qt::LeftButton);
            });
            QTest::mouseClick(f->BtnDev, Qt::LeftButton);
            whenModal<TFrmPergImp>([](TFrmPergImp* p) { QTest::mouseClick(p->BtnOK, Qt::LeftButton); });
            QTest::mouseClick(f->BtnX, Qt::LeftButton);
            EXPECT_FALSE(f->isVisible()) << messages.lastText().toStdString();
        })) << messages.lastText().toStdString();
    });
    const int nped = count("SELECT MAX(nped) FROM ctr WHERE op = '4'");
    ASSERT_GT(nped, 501) << messages.lastText().toStdString();
    EXPECT_EQ(count("SELECT nregant FROM movcli WHERE nped = :n", {{":n", nped}}), sold);
    // The saved return settled both units of the sold line it points at.
    EXPECT_EQ(count("SELECT qtbaixa FROM movcli WHERE nreg = :r", {{":r", sold}}), 2);
}

// The later note of a "Vale" purchase settles the supplier's open vouchers; without any the kind is
// cleared for the user to choose again.
TEST_P(IncomingPendingTest, LaterNoteOfAVoucherPurchaseNeedsAnOpenVoucher) {
    logIn(QStringLiteral("Tamblor"));
    fromNoteHeader("aCompra", [this](TFrmCabNF* d) {
        typedNote(d, QStringLiteral("ED0001"));
        // A later note of a voucher purchase needs the note number and a supplier with an open
        // voucher.
        d->TpCompra->setCurrentIndex(int(PurchaseKind::Posterior));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Digite o número da Nota Fiscal antes de continuar"));
        typeInto(d->NumNF, QStringLiteral("55"));
        typeInto(d->ValorProdNF, QStringLiteral("30"));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Este fornecedor não possui vales em aberto"));
        // With no open voucher the kind is cleared (index −1), so the next OK asks for the kind.
        EXPECT_EQ(d->TpCompra->currentIndex(), -1);
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Selecione o tipo de compra antes de continuar"));
    });
    document(80, "6", "E", "ED0001", "F", QVariant());
    // A purchase entry without a note: the supplier's open voucher, offered below by its nreg.
    const int voucher = line("movfor", 80, "000030", 3);
    fromNoteHeader("aCompra", [this, voucher](TFrmCabNF* d) {
        typedNote(d, QStringLiteral("ED0001"));
        d->TpCompra->setCurrentIndex(int(PurchaseKind::Posterior));
        typeInto(d->NumNF, QStringLiteral("55"));
        typeInto(d->ValorProdNF, QStringLiteral("30"));
        EXPECT_TRUE(okOpensOrder(d, [this, voucher](TFrmPed* f) {
            // While the later-note form is open the session's operation name is changed, and after
            // it closes the name is set back to "Compra".
            EXPECT_EQ(main->context().session().Op, QStringLiteral("NFP Compra"));
            ASSERT_EQ(f->AxDevFF.size(), 1);
            EXPECT_EQ(f->AxDevFF.at(0).nreg, voucher);
        })) << messages.lastText().toStdString();
        EXPECT_EQ(main->context().session().Op, QStringLiteral("Compra"));
    });
    // Only the seeded voucher exists, so opening the form saved nothing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr WHERE nped <> 80"), 0);
}

// Lines linked to the customer's exams take the oldest open exam line; a line larger than all that is
// open is marked, and lines of other products or already linked stay as they are.
TEST_P(IncomingPendingTest, ReturnedLinesSettleTheOldestOpenExamLine) {
    // Two exam documents for 000100. Order 70 is moved 20 days back below, so its 2 units of
    // 000010 are the oldest open ones, ahead of 71's 1 unit.
    document(70, "1", "S", "000100", "C", 950);
    const int older = line("movcli", 70, "000010", 2, 50);
    document(71, "1", "S", "000100", "C", 951);
    line("movcli", 71, "000010", 1, 50);
    conn().execute("UPDATE ctr SET dtped = :d WHERE nped = 70", {{":d", QDate::currentDate().addDays(-20)}});
    logIn(QStringLiteral("Tamblor"));
    // An order held only in memory, built from the session's context without any form.
    OrderEngine items(main->context());
    for (auto [nbook, qtde, linked] : {std::tuple{"000010", 4, 0}, std::tuple{"000020", 1, 0}, std::tuple{"000010", 1, 99}}) {
        AuxPed l;
        l.NBOOK = QString::fromLatin1(nbook);
        l.TITULO = QStringLiteral("LIVRO");
        l.QTDE = qtde;
        l.NREGANT = linked;
        items.AddItem(l);
    }
    // Links lines of the given mode and customer to open exam lines. It is run once over the three
    // lines built above.
    Inclui_NRegAntDevSimbExame(main->context(), items, QStringLiteral("L"), QStringLiteral("000100"));
    const auto lines = items.activeLines();
    EXPECT_EQ(lines[0]->NREGANT, older);
    // The linked exam document's number is appended to the title.
    EXPECT_EQ(lines[0]->TITULO, QStringLiteral("LIVRO 70"));
    EXPECT_EQ(lines[0]->OPANT, QStringLiteral("1"));
    EXPECT_EQ(lines[0]->STATUS, 1);   // 4 wanted, 3 open
    EXPECT_EQ(lines[1]->NREGANT, 0);
    EXPECT_EQ(lines[1]->TITULO, QStringLiteral("LIVRO"));
    // A line already pointing elsewhere keeps its link and gets no source op.
    EXPECT_EQ(lines[2]->NREGANT, 99);
    EXPECT_TRUE(lines[2]->OPANT.isEmpty());
}

// A symbolic return of exam goods read from the customer's XML is saved at once, and the sale of the
// same goods follows in the counter form, each line settling the customer's oldest open exam line.
TEST_P(IncomingPendingTest, SymbolicExamReturnIsFollowedByTheSaleOfTheExamGoods) {
    document(70, "1", "S", "000100", "C", 950);
    const int older = line("movcli", 70, "000010", 2, 50);
    document(71, "1", "S", "000100", "C", 951);
    line("movcli", 71, "000010", 1, 50);
    // Order 71's line of 000020 is the only open exam line of that product, so the return's 000020
    // line must point to it.
    const int exam20 = line("movcli", 71, "000020", 2, 30);
    conn().execute("UPDATE ctr SET dtped = :d WHERE nped = 70", {{":d", QDate::currentDate().addDays(-20)}});
    logIn(QStringLiteral("Tamblor"));
    // Counts the calls to the import hook, which must have run twice by the end.
    int imports = 0;
    bool saleShown = false;
    fromNoteHeader("aDev_SimbExame", [&](TFrmCabNF* d) {
        EXPECT_EQ(d->vOP, QStringLiteral("T"));
        typedNote(d, QStringLiteral("000100"));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Selecione o arquivo XML"));
        // What reading the customer's XML puts into the header.
        d->ArqXML->setText(QStringLiteral("/tmp/NFE-DEVOLUCAO.XML"));
        d->vCNPJNFe = QStringLiteral("52998224725");
        d->vNotasReferenciadas = {950, 951};
        d->OBSXML = QStringLiteral("DEVOLUCAO SIMBOLICA");
        typeInto(d->NumNF, QStringLiteral("1234"));
        typeInto(d->ValorProdNF, QStringLiteral("210"));
        // The XML's items, as the import puts them into the order held in memory.
        d->importXmlItems = [&imports](OrderEngine& items) {
            ++imports;
            // 3 × 50 + 2 × 30 = 210, the same as the product value typed above and the cash paid
            // for the sale below.
            for (auto [nbook, qtde, price] : {std::tuple{"000010", 3, 50}, std::tuple{"000020", 2, 30}}) {
                AuxPed l;
                l.NBOOK = QString::fromLatin1(nbook);
                l.TITULO = QStringLiteral("LIVRO ") + l.NBOOK;
                l.QTDE = qtde;
                l.PRLISTA = l.PRUNIT = Money::fromUnits(price);
                l.VALOR = OrderEngine::lineValue(l.PRUNIT, qtde);
                l.DI = QStringLiteral("D");
                l.TPPROD = QStringLiteral("L");
                l.CFOP = QStringLiteral("1918");
                l.FILIAL = QStringLiteral("001");
                items.AddItem(l);
            }
            return true;
        };
        // Review hook: it checks the lines linked to exam lines, and true accepts them so the
        // return is saved.
        d->reviewXmlItems = [d, older](bool returnReview) {
            EXPECT_TRUE(returnReview);
            // The return's lines point at the oldest open exam line of their product.
            const auto lines = d->items().activeLines();
            EXPECT_EQ(lines.size(), size_t(2));
            if (lines.size() == 2) {
                EXPECT_EQ(lines[0]->NREGANT, older);
                EXPECT_TRUE(lines[0]->TITULO.endsWith(QStringLiteral(" 70")));
                // Status 0 here, since 3 asked equals the 3 open (2 in order 70 plus 1 in order
                // 71). With 4 asked, as in the test above, it is 1.
                EXPECT_EQ(lines[0]->STATUS, 0);   // 3 of the 3 open
                EXPECT_TRUE(lines[0]->OPANT.isEmpty());
            }
            return true;
        };
        // Print question for the return, which is saved as soon as OK is clicked; it is queued
        // before that OK.
        whenModal<TFrmPergImp>([](TFrmPergImp* p) { QTest::mouseClick(p->BtnOK, Qt::LeftButton); });
        whenModal<TFrmPed>([&](TFrmPed* f) {
            saleShown = true;
            EXPECT_EQ(f->vOp, QStringLiteral("L"));
            EXPECT_EQ(f->vCF, QStringLiteral("000100"));
            EXPECT_EQ(f->vOBSNF, QStringLiteral("Acerto referente Nota Devolução Simbólica 1234"));
            // The sale of returned exam goods cannot change, remove or discount its lines.
            EXPECT_FALSE(f->BtnAlt->isEnabled());
            EXPECT_FALSE(f->BtnExcluir->isEnabled());
            EXPECT_FALSE(f->BtnDesc->isEnabled());
            const auto lines = f->engine().activeLines();
            EXPECT_EQ(lines.size(), size_t(2));
            for (const AuxPed* l : lines) EXPECT_EQ(l->OPANT, QStringLiteral("1")) << l->NBOOK.toStdString();
            whenModal<TFrmFat>([](TFrmFat* p) {
                p->FpgOu->setCurrentIndex(p->FpgOu->findData(QStringLiteral("R$")));
                typeInto(p->ValorOu, QStringLiteral("210"));
                QTest::mouseClick(p->BtnIncluir, Qt::LeftButton);
                QTest::mouseClick(p->BtnOK, Qt::LeftButton);
            });
            whenModal<TFrmPergImp>([](TFrmPergImp* p) { QTest::mouseClick(p->BtnOK, Qt::LeftButton); });
            QTest::mouseClick(f->BtnX, Qt::LeftButton);
            EXPECT_FALSE(f->isVisible()) << messages.lastText().toStdString();
        });
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        EXPECT_TRUE(d->Gravou) << messages.lastText().toStdString();
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_TRUE(saleShown);
    // The import hook ran twice by the end: once for the symbolic return and once more before the
    // sale form opened.
    EXPECT_EQ(imports, 2);
    const int ret = count("SELECT MAX(nped) FROM ctr WHERE op = 'T'");
    ASSERT_GT(ret, 71) << messages.lastText().toStdString();
    EXPECT_EQ(count("SELECT nf FROM ctr WHERE nped = :n", {{":n", ret}}), 1234);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movcli WHERE nped = :n", {{":n", ret}}), 2);
    EXPECT_EQ(count("SELECT nregant FROM movcli WHERE nped = :n AND nbook = '000020'", {{":n", ret}}), exam20);
    const int sale = count("SELECT MAX(nped) FROM ctr WHERE op = 'L'");
    ASSERT_GT(sale, ret) << messages.lastText().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM movcli WHERE nped = :n AND opant = '1'", {{":n", sale}}), 2);
    // 5 = the 3 units of 000010 plus the 2 of 000020 read from the XML.
    EXPECT_EQ(count("SELECT SUM(qtde) FROM movcli WHERE nped = :n", {{":n", sale}}), 5);
}

// Instantiates both parameterised suites, the base fixture's tests and the consignment ones.
ZC_DB_TEST_SUITE(IncomingPendingTest);
ZC_DB_TEST_SUITE(ConsignmentSettlementTest);

}  // namespace
