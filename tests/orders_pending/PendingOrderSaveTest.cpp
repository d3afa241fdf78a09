// Pending documents (quotes, reservations, supplier and branch orders) and school lists saved, saved
// again while edited, and a failed save that leaves nothing behind.
#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/PaymentWorkSet.h"
#include "orders/OrderEngine.h"
#include "orders/OrderSave.h"
#include "orders/PendingOrderSave.h"
#include "platform/db/Query.h"

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>

// Printing a QString as UTF-8 text lets gtest show it readably in failure messages and in values
// streamed into an assertion.
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }
// gtest finds PrintTo by argument-dependent lookup, so it has to be declared in the namespace
// QString lives in.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

using namespace zc;
using namespace zc::orders;

namespace {

// kBranch is the session branch and the branch of every test line. kOtherBranch is the party of
// branch ("X") orders and the supplying branch whose reserva counter is checked.
const QString kBranch = QStringLiteral("001");
const QString kOtherBranch = QStringLiteral("002");

// The list price is fixed at 50. VALOR is PRUNIT times quantity, and DESCONTO is the percent off
// list. For example, prunit 40 with qtde 2 gives VALOR 80 and DESCONTO (50−40)/50×100 = 20.
AuxPed Line(const QString& nbook, int qtde, double prunit) {
    AuxPed l;
    l.NBOOK = nbook;
    l.QTDE = qtde;
    l.PRLISTA = Money::fromDouble(50);
    l.PRUNIT = Money::fromDouble(prunit);
    l.VALOR = l.PRUNIT * int64_t(qtde);
    l.DESCONTO = (50 - prunit) / 50 * 100;
    l.DI = QStringLiteral("D");
    l.SHORTN = QStringLiteral("EDUM");
    l.FILIAL = kBranch;
    return l;
}

// Saves run through an AppContext on a connection from openAnother(), while the checks read
// through conn(). The session user and branch are fixed, so they can be asserted in stored rows.
class PendingSaveTest : public zc::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // If the base setup skipped or failed, there is no usable database, so nothing is seeded.
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* sql : {"INSERT INTO livros (nbook, title) VALUES ('000011', 'Livro Um')",
                                "INSERT INTO livros (nbook, title) VALUES ('000012', 'Livro Dois')",
                                "INSERT INTO livros (nbook, title) VALUES ('000013', 'Livro Três')"})
            conn().execute(QString::fromUtf8(sql));
        core::Session s;
        s.vUsuario = QStringLiteral("ANA");
        s.vFilial = kBranch;
        m_ctx = std::make_unique<core::AppContext>(openAnother(), s);
        // The saver shows its messages through the scripted ui, so tests can count them in
        // ui.messages.
        saver = std::make_unique<PendingOrderSaver>(*m_ctx, ui);
    }
    void TearDown() override {
        // The saver holds a reference to the context, so it is released first.
        saver.reset();
        m_ctx.reset();
        DbTest::TearDown();
    }
    // The header total is fixed at 123.45 whatever the lines add up to, to match
    // args().orderValue.
    std::unique_ptr<OrderEngine> document(const QString& cliforn, const QList<AuxPed>& lines) {
        auto e = std::make_unique<OrderEngine>(*m_ctx);
        e->header().CLIFORN = cliforn;
        e->header().VENDEDOR = QStringLiteral("VEND1");
        for (const AuxPed& l : lines) e->AddItem(l);
        e->header().TOTALNF = Money::fromDouble(123.45);
        return e;
    }
    // The line table comes from the op through PendingLineTable. The tests build expected rows
    // from payment code BR, two installments and this note.
    PendingOrderArgs args(const QString& op, bool sent) {
        PendingOrderArgs a;
        a.op = op;
        a.lineTable = PendingLineTable(op);
        a.fpg = QStringLiteral("BR");
        a.enviado = sent;
        a.orderValue = Money::fromDouble(123.45);
        a.parc = 2;
        a.obs = QStringLiteral("entregar à tarde");
        return a;
    }
    int num(const QString& sql, const db::Params& p = {}) { return conn().scalar(sql, p).toInt(); }
    QString text(const QString& sql, const db::Params& p = {}) { return conn().scalar(sql, p).toString(); }
    // The counter name is pasted into the SQL as a column name, so only fixed counter names from
    // these tests are passed.
    int stock(const QString& nbook, const QString& counter, const QString& filial = kBranch) {
        return num(QStringLiteral("SELECT %1 FROM estoque WHERE nbook = :b AND filial = :f").arg(counter),
                   {{QStringLiteral(":b"), nbook}, {QStringLiteral(":f"), filial}});
    }
    // Every row of the tables a pending save writes, as text.
    QString snapshot() {
        QString out;
        for (const char* t : {"ctrped", "orc", "reserva", "pedfor", "pedfil", "estoque", "ctrlista", "lista", "numeracao", "movfin", "caixa"}) {
            db::Query q(conn(), QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t)));
            q.exec();
            QStringList rows;
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
                rows << cells.join(u'|');
            }
            // Rows are sorted, so the order the database returns them in does not matter. Each
            // table name precedes its rows, so a row that moves between tables still shows as a
            // difference.
            rows.sort();
            out += QLatin1String(t) + QLatin1Char('\n') + rows.join(u'\n') + QLatin1Char('\n');
        }
        return out;
    }

    core::ScriptedInteraction ui;
    std::unique_ptr<core::AppContext> m_ctx;
    std::unique_ptr<PendingOrderSaver> saver;
};

// First save of an unsent quote: it takes number 1, publishes it to the session too, and marks
// every line with status A and that number. The second save after an edit must reuse the number
// and the line's NREG, update the orc row in place, and create no estoque row.
TEST_P(PendingSaveTest, UnsentQuoteSavedTwiceRewritesItsRowsAndMovesNoStock) {
    auto doc = document(QStringLiteral("000100"), {Line(QStringLiteral("000011"), 2, 40), Line(QStringLiteral("000012"), 1, 45)});
    ASSERT_TRUE(saver->SavePendingOrder(*doc, args(QStringLiteral("O"), false)));
    const int nped = saver->vNPED;
    EXPECT_EQ(nped, 1);
    EXPECT_EQ(m_ctx->session().vNPED, nped);
    EXPECT_EQ(text(QStringLiteral("SELECT op || '|' || cliforn || '|' || filial || '|' || usuario || '|' || priori || '|' || "
                                  "vendedor || '|' || obs || '|' || atualizar FROM ctrped WHERE nped = 1")),
              QStringLiteral("O|000100|001|ANA|0|VEND1|entregar à tarde|S"));
    EXPECT_EQ(text(QStringLiteral("SELECT hora FROM ctrped")).size(), 5);
    // An unsent document has neither a send state nor an authorization date.
    EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT env FROM ctrped")).isNull());
    EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT dtautoriza FROM ctrped")).isNull());
    // NREG is written back into the in-memory line by the save. It is kept to prove that the
    // second save updates this row instead of inserting a new one.
    const int nreg1 = doc->lines()[0].NREG;
    ASSERT_NE(nreg1, 0);
    for (const AuxPed& l : doc->lines()) {
        EXPECT_EQ(l.ST, QStringLiteral("A"));
        EXPECT_EQ(l.NPED, nped);
    }

    doc->lines()[0].QTDE = 3;
    // Quantity 3 at unit price 40 gives 120, so the edited line stays consistent.
    doc->lines()[0].VALOR = Money::fromDouble(120);
    ASSERT_TRUE(saver->SavePendingOrder(*doc, args(QStringLiteral("O"), false)));
    EXPECT_EQ(saver->vNPED, nped);
    EXPECT_EQ(doc->lines()[0].NREG, nreg1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ctrped")), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM orc WHERE nped = :n"), {{QStringLiteral(":n"), nped}}), 2);
    EXPECT_EQ(num(QStringLiteral("SELECT qtde FROM orc WHERE nreg = :r"), {{QStringLiteral(":r"), nreg1}}), 3);
    EXPECT_EQ(num(QStringLiteral("SELECT qtsep FROM orc WHERE nreg = :r"), {{QStringLiteral(":r"), nreg1}}), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM estoque")), 0);
}

// Sending each kind of document: its header state and the counters its lines move.
TEST_P(PendingSaveTest, SentDocumentsMarkTheHeaderAndMoveTheirCounters) {
    // Each case is one op saved as sent. It lists the header env, the estoque counter that must
    // rise by the line's quantity of 4, the supplying branch counter if one moves, and the env and
    // baixa flags expected on the line row.
    struct Case {
        const char* op;
        const char* env;
        const char* counter;          // moved in the current branch
        const char* supplierReserva;  // reserva of the supplying branch, or null
        bool lineEnv;
        const char* baixa;
    };
    // Only the quote gets header state P, and its line is flagged env with baixa R. The
    // reservation, supplier order and branch order get E with an unflagged line. Only the branch
    // order also reserves in the supplying branch.
    const Case cases[] = {
        {"O", "P", "reserva", nullptr, true, "R"},
        {"R", "E", "reserva", nullptr, false, ""},
        {"P", "E", "qtped", nullptr, false, ""},
        {"X", "E", "qtped", "reserva", false, ""},
    };
    // vNPED is reset to 0 before each save to ask for a new number, so the four documents must be
    // numbered 1, 2, 3, 4 in order.
    int expectedNped = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        const QString op = QString::fromLatin1(c.op);
        const QString party = op == QLatin1String("X") ? kOtherBranch : QStringLiteral("000100");
        // estoque is emptied per case, so a count of 4 can only come from this save.
        conn().execute(QStringLiteral("DELETE FROM estoque"));
        auto doc = document(party, {Line(QStringLiteral("000011"), 4, 40)});
        saver->vNPED = 0;
        ASSERT_TRUE(saver->SavePendingOrder(*doc, args(op, true)));
        EXPECT_EQ(saver->vNPED, ++expectedNped);
        const db::Params n = {{QStringLiteral(":n"), saver->vNPED}};
        EXPECT_EQ(text(QStringLiteral("SELECT env || '|' || usautoriza || '|' || fpg || '|' || parc FROM ctrped WHERE nped = :n"), n),
                  QString::fromLatin1(c.env) + QStringLiteral("|ANA|BR|2"));
        EXPECT_FALSE(conn().scalar(QStringLiteral("SELECT dtautoriza FROM ctrped WHERE nped = :n"), n).isNull());
        db::Query q(conn(), QStringLiteral("SELECT env, baixa FROM %1 WHERE nped = :n").arg(PendingLineTable(op)));
        q.bind(n).exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.flag(QStringLiteral("env")), c.lineEnv);
        EXPECT_EQ(q.str(QStringLiteral("baixa")), QString::fromLatin1(c.baixa));
        EXPECT_EQ(stock(QStringLiteral("000011"), QString::fromLatin1(c.counter)), 4);
        // Moving reserva or qtped must not change disp.
        EXPECT_EQ(stock(QStringLiteral("000011"), QStringLiteral("disp")), 0);
        EXPECT_EQ(stock(QStringLiteral("000011"), QStringLiteral("reserva"), kOtherBranch), c.supplierReserva ? 4 : 0);
    }
}

// The steps are applied one after another to the same sent reservation, and each is followed by a
// save with unchanged args. After each save, the reserva counter of every book must equal the
// quantity currently on the document.
TEST_P(PendingSaveTest, ReservationCountersFollowTheSentDocumentAcrossSaves) {
    auto doc = document(QStringLiteral("000100"), {Line(QStringLiteral("000011"), 2, 40), Line(QStringLiteral("000012"), 3, 45)});
    const PendingOrderArgs a = args(QStringLiteral("R"), true);
    ASSERT_TRUE(saver->SavePendingOrder(*doc, a));
    EXPECT_EQ(stock(QStringLiteral("000011"), QStringLiteral("reserva")), 2);
    EXPECT_EQ(stock(QStringLiteral("000012"), QStringLiteral("reserva")), 3);

    struct Step {
        const char* what;
        std::function<void(OrderEngine&)> edit;
        int reserva11, reserva12, reserva13, rows;
    };
    const Step steps[] = {
        {"saved again as sent", [](OrderEngine&) {}, 2, 3, 0, 2},
        {"quantity raised", [](OrderEngine& e) { e.lines()[0].QTDE = 5; }, 5, 3, 0, 2},
        {"line removed", [](OrderEngine& e) { e.RemoveItem(1); }, 5, 0, 0, 1},
        {"line added", [](OrderEngine& e) { e.AddItem(Line(QStringLiteral("000013"), 1, 30)); }, 5, 0, 1, 2},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.edit(*doc);
        ASSERT_TRUE(saver->SavePendingOrder(*doc, a));
        EXPECT_EQ(stock(QStringLiteral("000011"), QStringLiteral("reserva")), st.reserva11);
        EXPECT_EQ(stock(QStringLiteral("000012"), QStringLiteral("reserva")), st.reserva12);
        EXPECT_EQ(stock(QStringLiteral("000013"), QStringLiteral("reserva")), st.reserva13);
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM reserva")), st.rows);
        EXPECT_EQ(int(doc->lines().size()), st.rows);
    }
    // The removed line leaves no row behind, not even one with zero quantity.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM reserva WHERE nbook = '000012'")), 0);
}

// A queued pedfor row with nped 0 is offered as the document's line through its NREG. For a
// supplier order ("P"), that same row becomes the order line and gets filorigem set to the session
// branch. For a branch order ("X"), the row leaves pedfor and the line gets a new NREG in its own
// table.
TEST_P(PendingSaveTest, QueuedSupplierOrderLinesAreOrderedOrMovedToTheBranchOrder) {
    struct Case {
        const char* op;
        int pedforRows;     // pedfor rows left
        bool sameRow;       // the queued row itself became the order line
    };
    for (const Case& c : {Case{"P", 1, true}, Case{"X", 0, false}}) {
        SCOPED_TRACE(c.op);
        const QString op = QString::fromLatin1(c.op);
        // pedfor is emptied per case, so MAX(nreg) is the row just inserted.
        conn().execute(QStringLiteral("DELETE FROM pedfor"));
        conn().execute(QStringLiteral("INSERT INTO pedfor (nped, nbook, qtde, filial) VALUES (0, '000011', 6, '001')"));
        const int queued = num(QStringLiteral("SELECT MAX(nreg) FROM pedfor"));
        AuxPed l = Line(QStringLiteral("000011"), 6, 40);
        l.NREG = queued;
        auto doc = document(op == QLatin1String("X") ? kOtherBranch : QStringLiteral("ED0001"), {l});
        saver->vNPED = 0;
        ASSERT_TRUE(saver->SavePendingOrder(*doc, args(op, false)));
        const int nped = saver->vNPED;
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM pedfor")), c.pedforRows);
        EXPECT_EQ(doc->lines()[0].NREG == queued, c.sameRow);
        const QString table = PendingLineTable(op);
        // Whichever NREG the line ends with must name a row of the op's line table that carries
        // the new document number.
        EXPECT_EQ(num(QStringLiteral("SELECT nped FROM %1 WHERE nreg = :r").arg(table), {{QStringLiteral(":r"), doc->lines()[0].NREG}}),
                  nped);
        if (op == QLatin1String("P")) {
            EXPECT_EQ(text(QStringLiteral("SELECT filorigem FROM pedfor WHERE nreg = :r"), {{QStringLiteral(":r"), queued}}), kBranch);
        }
    }
}

// A step that fails rolls everything back, whether the document is new or stored, and leaves the
// lines in memory as they were.
TEST_P(PendingSaveTest, FailedSaveLeavesNothingBehind) {
    // A stored sent reservation whose number the stored-document case reuses. Its rows and
    // counters are part of every snapshot, so each failure must leave them as they are.
    auto doc = document(QStringLiteral("000100"), {Line(QStringLiteral("000011"), 2, 40), Line(QStringLiteral("000012"), 3, 45)});
    ASSERT_TRUE(saver->SavePendingOrder(*doc, args(QStringLiteral("R"), true)));
    const int stored = saver->vNPED;
    struct Case {
        const char* what;
        bool newDocument;
        const char* failAt;
    };
    // Each failAt is a step name handed to afterStep. Failing at the second line's step means the
    // work done for the header and first line must be undone as well.
    const Case cases[] = {{"new, header", true, "CABEÇALHO DO PEDIDO"},
                          {"new, second line", true, "ITEM DO PEDIDO - 000012"},
                          {"stored, after a removal", false, "ÍTENS DO PEDIDO"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<OrderEngine> edited;
        if (c.newDocument) {
            edited = document(QStringLiteral("000100"), {Line(QStringLiteral("000011"), 1, 40), Line(QStringLiteral("000012"), 1, 45)});
            saver->vNPED = 0;
        } else {
            // The stored case edits a copy of the saved document and sets vNPED to its number, so
            // the save rewrites existing rows and counters, including deleting the removed line.
            edited = std::make_unique<OrderEngine>(*m_ctx);
            edited->header() = doc->header();
            edited->lines() = doc->lines();
            edited->lines()[0].QTDE = 9;
            edited->RemoveItem(1);
            saver->vNPED = stored;
        }
        const std::vector<AuxPed> before = edited->lines();
        const QString tables = snapshot();
        const QString failAt = QString::fromUtf8(c.failAt);
        // The hook throws on the chosen step. The saver must turn that into a false result, a
        // lastMessage made of kSaveFailedPrefix plus the step name, and exactly one message in the
        // ui.
        saver->afterStep = [&](const QString& step) {
            if (step == failAt) throw std::runtime_error("forced");
        };
        ui.messages.clear();
        EXPECT_FALSE(saver->SavePendingOrder(*edited, args(QStringLiteral("R"), true)));
        // The hook is cleared so the saves after the loop run normally.
        saver->afterStep = nullptr;
        EXPECT_EQ(snapshot(), tables);
        EXPECT_EQ(saver->lastMessage, kSaveFailedPrefix + failAt);
        EXPECT_EQ(ui.messages.size(), 1);
        ASSERT_EQ(edited->lines().size(), before.size());
        // The in-memory lines must keep their status, row id and number, so the same document can
        // be saved again after the failure.
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(edited->lines()[i].ST, before[i].ST);
            EXPECT_EQ(edited->lines()[i].NREG, before[i].NREG);
            EXPECT_EQ(edited->lines()[i].NPED, before[i].NPED);
        }
    }
    // The numbers of failed new documents were not given away.
    saver->vNPED = 0;
    // Getting stored + 1 shows the two failed new documents rolled back the numbers they took.
    auto next = document(QStringLiteral("000100"), {Line(QStringLiteral("000013"), 1, 30)});
    ASSERT_TRUE(saver->SavePendingOrder(*next, args(QStringLiteral("O"), false)));
    EXPECT_EQ(saver->vNPED, stored + 1);
}

// The down payment of a quote turned into an order goes with the save that sends the quote: a failure
// there leaves nothing, and saving the sent quote again never posts it twice.
TEST_P(PendingSaveTest, QuoteDownPaymentIsPostedOnlyByTheSaveThatSendsIt) {
    // The payment code and the seller with commission 3 are what the down-payment posting looks
    // up.
    conn().execute(QStringLiteral("INSERT INTO fpg (codigo, nome, dc, ativo, parc, ctarec) VALUES ('R$', 'DINHEIRO', 'C', 1, 'N', 0)"));
    conn().execute(QStringLiteral("INSERT INTO vendedor (codigo, nome, comissao) VALUES ('VEND1', 'VERA', 3)"));
    auto doc = document(QStringLiteral("000100"), {Line(QStringLiteral("000011"), 2, 40)});
    // A quote saved as sent with one cash down payment of 50, at one installment, for seller
    // VEND1.
    PendingOrderArgs a = args(QStringLiteral("O"), true);
    a.fpg = QStringLiteral("R$");
    a.parc = 1;
    a.orderValue = Money::fromUnits(50);
    core::AxPgtoRow cash;
    cash.TIPO = QStringLiteral("R$");
    cash.DATA = QDate::currentDate();
    cash.VALOR = Money::fromUnits(50);
    a.downPayment = {cash};
    a.seller = QStringLiteral("VEND1");

    const QString empty = snapshot();
    // The first save is a new document that fails at the finance step. Since header and lines were
    // written before that step, matching the empty snapshot shows the whole save was rolled back.
    saver->afterStep = [](const QString& step) {
        if (step == SaveStep::Finance) throw std::runtime_error("forced");
    };
    EXPECT_FALSE(saver->SavePendingOrder(*doc, a));
    saver->afterStep = nullptr;
    EXPECT_EQ(snapshot(), empty);
    EXPECT_EQ(saver->lastMessage, kSaveFailedPrefix + SaveStep::Finance);

    ASSERT_TRUE(saver->SavePendingOrder(*doc, a));
    const int nped = saver->vNPED;
    const db::Params n = {{QStringLiteral(":n"), nped}};
    EXPECT_EQ(text(QStringLiteral("SELECT env || '|' || fpg FROM ctrped WHERE nped = :n"), n), QStringLiteral("P|R$"));
    // The finance row is tied to the quote through norc with nped 0, is left with baixa N, and
    // takes the seller's commission of 3. A credit cash row describes the down payment with the
    // quote number.
    EXPECT_EQ(text(QStringLiteral("SELECT fpg || '|' || nped || '|' || baixa || '|' || tipo || '|' || vendedor FROM movfin "
                                  "WHERE norc = :n"), n),
              QStringLiteral("R$|0|N|C|VEND1"));
    EXPECT_EQ(Money::fromVariant(conn().scalar(QStringLiteral("SELECT vlpgto FROM movfin WHERE norc = :n"), n)),
              Money::fromUnits(50));
    EXPECT_DOUBLE_EQ(conn().scalar(QStringLiteral("SELECT comissao FROM movfin WHERE norc = :n"), n).toDouble(), 3.0);
    EXPECT_EQ(text(QStringLiteral("SELECT dc || '|' || descricao FROM caixa WHERE norc = :n"), n),
              QStringLiteral("C|Sinal DINHEIRO Orçamento ") + QString::number(nped));

    // Saved again as sent, with the same payment lines still in hand.
    ASSERT_TRUE(saver->SavePendingOrder(*doc, a));
    // A.downPayment still holds the cash row, yet a second save of the already sent quote adds no
    // movfin or caixa row.
    EXPECT_EQ(saver->vNPED, nped);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM movfin")), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM caixa")), 1);
}

TEST_P(PendingSaveTest, SchoolListIsSavedAndReadBack) {
    // With a list numbered 7 already in ctrlista, the new list is expected to get number 8.
    conn().execute(QStringLiteral("INSERT INTO ctrlista (nped, cliforn) VALUES (7, '000100')"));
    auto doc = document(QStringLiteral("000100"), {Line(QStringLiteral("000011"), 30, 40), Line(QStringLiteral("000012"), 25, 45)});
    // 000012 is removed and 000013 added before the save, so only 000011 and 000013 may reach
    // lista.
    doc->RemoveItem(1);
    doc->AddItem(Line(QStringLiteral("000013"), 10, 30));
    ASSERT_TRUE(saver->SaveSchoolList(*doc, QStringLiteral("000100"), QStringLiteral("5º ano B"), Money::fromDouble(1500)));
    EXPECT_EQ(saver->listNumber, 8);
    EXPECT_EQ(text(QStringLiteral("SELECT cliforn || '|' || serie || '|' || usuario || '|' || filial || '|' || atualizar "
                                  "FROM ctrlista WHERE nped = 8")),
              QStringLiteral("000100|5º ano B|ANA|001|S"));
    EXPECT_EQ(Money::fromVariant(conn().scalar(QStringLiteral("SELECT vlped FROM ctrlista WHERE nped = 8"))), Money::fromDouble(1500));
    db::Query q(conn(), QStringLiteral("SELECT nbook, qtde, prunit, prlista, di, shortn, filial FROM lista WHERE nped = 8 ORDER BY nbook"));
    q.exec();
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                    .arg(q.str(QStringLiteral("nbook")))
                    .arg(q.toInt(QStringLiteral("qtde")))
                    .arg(q.money(QStringLiteral("prunit")).toDouble())
                    .arg(q.money(QStringLiteral("prlista")).toDouble())
                    .arg(q.str(QStringLiteral("di")), q.str(QStringLiteral("shortn")), q.str(QStringLiteral("filial")));
    EXPECT_EQ(rows, QStringList({QStringLiteral("000011 30 40 50 D EDUM 001"), QStringLiteral("000013 10 30 50 D EDUM 001")}));
    // cadlocal is S for the added book 000013 and stays null for the removed 000012.
    EXPECT_EQ(text(QStringLiteral("SELECT cadlocal FROM livros WHERE nbook = '000013'")), QStringLiteral("S"));
    EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT cadlocal FROM livros WHERE nbook = '000012'")).isNull());

    // A failure returns false, shows nothing and leaves nothing behind.
    const QString tables = snapshot();
    // The list save is failed at its 000013 line step. Unlike SavePendingOrder, a failed
    // SaveSchoolList must show no message, only return false and roll back.
    saver->afterStep = [](const QString& step) {
        if (step == QStringLiteral("ITEM DO PEDIDO - 000013")) throw std::runtime_error("forced");
    };
    ui.messages.clear();
    EXPECT_FALSE(saver->SaveSchoolList(*doc, QStringLiteral("000100"), QStringLiteral("6º ano"), Money::fromDouble(10)));
    EXPECT_EQ(snapshot(), tables);
    EXPECT_TRUE(ui.messages.isEmpty());
}

ZC_DB_TEST_SUITE(PendingSaveTest);

}  // namespace
