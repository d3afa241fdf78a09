// The pending-documents browser's services: the list query and its criteria, cancellation with the
// release of reserved stock and supplier demand and the refund of down payments, the partial reversal,
// the payment of open quotes, the urgency flag and the copy of pending lines into a sale.
#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "core/Interaction.h"
#include "orders/OrderEngine.h"
#include "orders/PendingCancel.h"
#include "orders/PendingDocuments.h"
#include "orders/PendingSale.h"
#include "orders/QuotePayment.h"
#include "platform/db/Query.h"
#include "platform/report/RowSet.h"

#include <memory>
#include <ostream>

// Printers for QString so gtest failure messages show the text. PrintTo sits in Qt's namespace,
// where argument-dependent lookup finds it.
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

using namespace zc;
using namespace zc::orders;

namespace {

// Matches the session branch and the '001' used in every seeded and inserted row.
const QString kBranch = QStringLiteral("001");

class PendingDocumentsTest : public zc::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Seed data the tests lean on. Company 001 starts with bloqndisp 0. SOUZA is both a
        // customer code and part of customer 000100's name. 002, of type X, is the supplying
        // branch. Product 000010 starts with 10 reserved and 2 separated in 001. Product 000020
        // starts with 1 available and 4 ordered in 001, and 4 reserved in 002.
        const char* rows[] = {
            "INSERT INTO base (codigo, obs) VALUES ('77', '')",
            "INSERT INTO empresa (filial, nome, estado, bloqndisp, gravar_sair_atorc) VALUES ('001', 'LIVRARIA', 'RJ', 0, 0)",
            "INSERT INTO fpg (codigo, nome, dc, ativo, tipopg, parc, conta) VALUES ('R$', 'DINHEIRO', 'C', 1, 'R$', 'N', '1.1'), "
            "('CC', 'CARTAO', 'C', 1, 'CC', 'N', '1.2'), ('EV', 'VIRTUAL', 'C', 1, 'EV', 'N', '')",
            "INSERT INTO cliforn (codigo, tipo, nome, estado, cgc) VALUES ('000100', 'C', 'ANA SOUZA', 'RJ', '52998224725'), "
            "('000200', 'C', 'BRUNO LIMA DE ALMEIDA', 'SP', '11144477735'), ('SOUZA', 'C', 'OUTRO', 'RJ', ''), "
            "('002', 'X', 'FILIAL NORTE', 'RJ', '')",
            "INSERT INTO livros (nbook, title, author, sellpr, prcusto, tpprod, moeda, isbn1) VALUES "
            "('000010', 'O NOME DA ROSA', 'ECO', 50, 20, 'L', 'R$', '9788500000010'), "
            "('000020', 'DOM CASMURRO', 'ASSIS', 30, 10, 'L', 'R$', '9788500000027')",
            "INSERT INTO estoque (nbook, filial, disp, dp, reserva, qtsep, qtped) VALUES ('000010', '001', 20, 0, 10, 2, 0), "
            "('000020', '001', 1, 0, 0, 0, 4), ('000020', '002', 5, 0, 4, 0, 0)",
        };
        for (const char* sql : rows) conn().execute(QString::fromUtf8(sql));
        core::Session s;
        s.vUsuario = QStringLiteral("ANA");
        s.vFilial = kBranch;
        s.vNCaixa = QStringLiteral("01");
        s.vTipoCF = QStringLiteral("CL");
        // The context gets its own connection. today comes from its clock, so header dates match
        // the date the services read.
        ctx = std::make_unique<core::AppContext>(openAnother(), s);
        today = ctx->clock().pegaData();
    }
    void TearDown() override {
        ctx.reset();
        DbTest::TearDown();
    }
    // A pending header of the branch dated today.
    void header(int nped, const QString& op, const QString& party, const QString& env, double vlped,
                const QString& extra = {}, const QString& extraValues = {}) {
        // extra and extraValues each start with a comma when given, adding columns to the insert.
        // An empty env is stored as NULL, which the list treats as open.
        conn().execute(QStringLiteral("INSERT INTO ctrped (nped, op, cliforn, filial, dtped, env, vlped, vloutros, vlacess%1) "
                                      "VALUES (:n, :op, :cf, '001', :d, :env, :v, 0, 0%2)")
                           .arg(extra, extraValues),
                       {{":n", nped}, {":op", op}, {":cf", party}, {":d", today},
                        {":env", env.isEmpty() ? QVariant() : QVariant(env)}, {":v", vlped}});
    }
    void line(const QString& table, int nped, const QString& nbook, int qtde, double prunit, const QString& baixa,
              int qtbaixa = 0, int qtsep = 0, double prlista = 50) {
        // Only orc and pedfil take a qtsep column, so both the column list and the parameter set
        // change with the table. vlvenda is prunit × qtde, and an empty baixa is stored as NULL.
        const bool sep = table == QLatin1String("orc") || table == QLatin1String("pedfil");
        conn().execute(QStringLiteral("INSERT INTO %1 (nped, nbook, qtde, qtbaixa, %2 prlista, prunit, vlvenda, baixa, filial, di) "
                                      "VALUES (:n, :b, :q, :qb, %3 :pl, :pu, :v, :bx, '001', 'D')")
                           .arg(table, sep ? QStringLiteral("qtsep,") : QString(), sep ? QStringLiteral(":qs,") : QString()),
                       sep ? db::Params{{":n", nped}, {":b", nbook}, {":q", qtde}, {":qb", qtbaixa}, {":qs", qtsep}, {":pl", prlista},
                                        {":pu", prunit}, {":v", prunit * qtde}, {":bx", baixa.isEmpty() ? QVariant() : QVariant(baixa)}}
                           : db::Params{{":n", nped}, {":b", nbook}, {":q", qtde}, {":qb", qtbaixa}, {":pl", prlista},
                                        {":pu", prunit}, {":v", prunit * qtde}, {":bx", baixa.isEmpty() ? QVariant() : QVariant(baixa)}});
    }
    PendingRow row(int nped) {
        const PendingMode mode = PendingModeOf(QStringLiteral("Orçamento"));
        const report::RowSet rs = report::RowSet::fromSql(
            conn(),
            QStringLiteral("SELECT ped.*, cf.nome FROM ctrped ped LEFT JOIN cliforn cf ON cf.codigo = ped.cliforn WHERE ped.nped = :n"),
            {{":n", nped}});
        Q_UNUSED(mode);
        // Builds the row the services expect from the header joined with the party's name.
        return PendingRow::fromRecord(rs.rowMap(0));
    }
    QList<int> listed(const QString& opWord, const PendingFilter& f) {
        // Returns the nped values in the order the built query yields them, so expectations
        // compare as ordered lists.
        const PendingListQuery q = BuildPendingListQuery(*ctx, PendingModeOf(opWord), f);
        db::Query r(conn(), q.sql);
        r.bind(q.params).exec();
        QList<int> out;
        while (r.next()) out << r.toInt("nped");
        return out;
    }
    PendingFilter period() {
        // Covers the last 15 days through today, which leaves out header 6, dated 40 days back.
        PendingFilter f;
        f.inicio = today.addDays(-15);
        f.fim = today;
        return f;
    }
    int num(const QString& sql, const db::Params& p = {}) { return conn().scalar(sql, p).toInt(); }
    double dbl(const QString& sql, const db::Params& p = {}) { return conn().scalar(sql, p).toDouble(); }
    QString text(const QString& sql, const db::Params& p = {}) { return conn().scalar(sql, p).toString(); }
    int stock(const QString& nbook, const QString& counter, const QString& filial = kBranch) {
        return num(QStringLiteral("SELECT %1 FROM estoque WHERE nbook = :b AND filial = :f").arg(counter), {{":b", nbook}, {":f", filial}});
    }
    PendingCancelResult cancel(const QString& opWord, int nped) {
        const PendingMode mode = PendingModeOf(opWord);
        const PendingRow r = row(nped);
        QList<PendingRow> docs;
        // A quote is cancelled together with the quotes RelatedQuotesQuery returns for it; the
        // three-quote test shows the row itself among them. Other modes cancel only the row. The
        // refundable balance always comes from ObtemSaldoEstorno.
        if (mode.quote()) {
            const PendingListQuery q = RelatedQuotesQuery(*ctx, r);
            const report::RowSet rs = report::RowSet::fromSql(conn(), q.sql, q.params);
            for (int i = 0; i < rs.rowCount(); ++i) docs << PendingRow::fromRecord(rs.rowMap(i));
        } else {
            docs << r;
        }
        return CancelPendingDocuments(*ctx, ui, mode, r, docs, ObtemSaldoEstorno(*ctx, r));
    }
    // A down payment of a quote, as the checkout books it.
    void paid(int norc, double value, const QString& fpg = QStringLiteral("CC"), int nsite = 0) {
        // Booked as an open receivable of customer 000100, with vlpgto and vlvencto both equal to
        // value. nsite ties it to a site order.
        conn().execute("INSERT INTO movfin (tipo, dc, cliforn, filial, norc, nsite, fpg, baixa, vlpgto, vlvencto) VALUES "
                       "('C', 'C', '000100', '001', :n, :s, :f, 'N', :v, :v)",
                       {{":n", norc}, {":s", nsite}, {":f", fpg}, {":v", value}});
    }

    std::unique_ptr<core::AppContext> ctx;
    core::ScriptedInteraction ui;
    QDate today;
};

// Headers 1 to 3 are this branch's quotes with env NULL, E and F. Header 4 is a reservation, 5
// belongs to branch 002, and 6 is 40 days old.
TEST_P(PendingDocumentsTest, ListQueryAppliesOneSelectionAndTheModesRestrictions) {
    header(1, "O", "000100", "", 10);
    header(2, "O", "000200", "E", 20, ", vendedor", ", 'V1'");
    header(3, "O", "SOUZA", "F", 30);
    header(4, "R", "000100", "", 40);
    header(5, "O", "000100", "", 50, ", nsite", ", 777");
    conn().execute("UPDATE ctrped SET filial = '002' WHERE nped = 5");
    conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, dtped) VALUES (6, 'O', '000100', '001', :d)",
                   {{":d", today.addDays(-40)}});
    struct Case {
        const char* name;
        std::function<void(PendingFilter&)> set;
        QList<int> expected;
    };
    // Traces: SOUZA matches header 1 by name and header 3 by code. Without geral the party name is
    // ignored. The tax id is compared by digits, so 111.444.777-35 finds 000200. Abertos, Enviados
    // and Finalizados select env NULL, E and F. The quote in the name stays inside the literal and
    // matches nothing.
    const Case cases[] = {
        {"period of the branch's quotes", [](PendingFilter&) {}, {1, 2, 3}},
        {"number overrides period, status and seller",
         [](PendingFilter& f) { f.nped = 6; f.status = "Abertos"; f.vendedor = "XX"; }, {6}},
        {"number of another operation", [](PendingFilter& f) { f.nped = 4; }, {}},
        {"short name also matches a code", [](PendingFilter& f) { f.geral = true; f.nome = "SOUZA"; }, {1, 3}},
        {"long name matches names only", [](PendingFilter& f) { f.geral = true; f.nome = "LIMA DE ALMEIDA"; }, {2}},
        {"party criteria only through Filtrar", [](PendingFilter& f) { f.nome = "SOUZA"; }, {1, 2, 3}},
        {"tax id by its digits", [](PendingFilter& f) { f.geral = true; f.tipoPesq = "CPF/CNPJ"; f.nome = "111.444.777-35"; }, {2}},
        {"open ones", [](PendingFilter& f) { f.status = "Abertos"; }, {1}},
        {"sent ones", [](PendingFilter& f) { f.status = "Enviados"; }, {2}},
        {"finished ones", [](PendingFilter& f) { f.status = "Finalizados"; }, {3}},
        {"seller", [](PendingFilter& f) { f.vendedor = "V1"; }, {2}},
        {"a name with a quote in it is only text", [](PendingFilter& f) { f.geral = true; f.nome = "X' OR '1'='1"; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PendingFilter f = period();
        c.set(f);
        EXPECT_EQ(listed("Orçamento", f), c.expected);
    }
    PendingFilter f = period();
    EXPECT_EQ(listed("Reserva", f), QList<int>{4});
    // Sent reservations are saved as "P": their "Enviados" are those.
    conn().execute("UPDATE ctrped SET env = 'P' WHERE nped = 4");
    f.status = "Enviados";
    EXPECT_EQ(listed("Reserva", f), QList<int>{4});
}

// Nothing was reserved for an open quote, so it is deleted outright, the reserve stays at 10 and
// no cash row is written.
TEST_P(PendingDocumentsTest, OpenQuoteIsDeletedWithItsLinesAndMovesNoStock) {
    header(10, "O", "000100", "", 100);
    line("orc", 10, "000010", 2, 50, "");
    const PendingCancelResult r = cancel("Orçamento", 10);
    EXPECT_EQ(r.deleted, QList<int>{10});
    EXPECT_EQ(num("SELECT COUNT(*) FROM ctrped WHERE nped = 10"), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM orc WHERE nped = 10"), 0);
    EXPECT_EQ(stock("000010", "reserva"), 10);
    EXPECT_EQ(num("SELECT COUNT(*) FROM caixa"), 0);
}

TEST_P(PendingDocumentsTest, SentQuoteReleasesReservationSplitsInvoicedLinesAndReducesDemand) {
    header(11, "O", "000100", "E", 500);
    line("orc", 11, "000010", 10, 50, "R", 3, 2);
    line("orc", 11, "000020", 4, 30, "R");
    // Demand queued for the quote: 3 and 5 units of product 20.
    conn().execute("INSERT INTO pedfor (nped, nbook, qtde, filial) VALUES (0, '000020', 3, '001'), (0, '000020', 5, '001')");
    // The first line has 10 units, 3 invoiced and 2 separated. The 7 still reserved are released,
    // and the line splits into a 3-unit F part and a 7-unit C part worth 7 × 50 = 350. The
    // separated count goes from 2 to 0.
    const PendingCancelResult r = cancel("Orçamento", 11);
    EXPECT_EQ(r.status.value(11), QStringLiteral("F"));
    EXPECT_EQ(text("SELECT env FROM ctrped WHERE nped = 11"), QStringLiteral("F"));
    EXPECT_EQ(stock("000010", "reserva"), 3);   // 10 - 7
    EXPECT_EQ(stock("000010", "qtsep"), 0);
    EXPECT_EQ(num("SELECT qtde FROM orc WHERE nped = 11 AND nbook = '000010' AND baixa = 'F'"), 3);
    EXPECT_EQ(num("SELECT qtde FROM orc WHERE nped = 11 AND nbook = '000010' AND baixa = 'C'"), 7);
    EXPECT_DOUBLE_EQ(dbl("SELECT vlvenda FROM orc WHERE nped = 11 AND nbook = '000010' AND baixa = 'C'"), 350.0);
    EXPECT_EQ(text("SELECT baixa FROM orc WHERE nped = 11 AND nbook = '000020'"), QStringLiteral("C"));
    // 4 units released: the 3-unit demand line goes, the 5-unit one keeps 4.
    EXPECT_EQ(num("SELECT COUNT(*) FROM pedfor WHERE nped = 0"), 1);
    EXPECT_EQ(num("SELECT qtde FROM pedfor WHERE nped = 0"), 4);
    EXPECT_EQ(num("SELECT COUNT(*) FROM auditoria"), 0);   // the reason's row is written by the caller
}

TEST_P(PendingDocumentsTest, RelatedQuotesAreCancelledTogetherWithOneRefundAndCredit) {
    // All three quotes are sent and share ndocto 21, and only quote 21 holds the 300 paid. The
    // cancel of 21 still covers all three.
    for (int n : {21, 22, 23}) {
        header(n, "O", "000100", "P", 100, ", fpg, ndocto", ", 'CC', '21'");
        line("orc", n, "000010", 1, 100, "R");
    }
    paid(21, 300);
    const PendingRow first = row(21);
    EXPECT_EQ(ObtemSaldoEstorno(*ctx, first), Money::fromUnits(300));
    const PendingCancelResult r = cancel("Orçamento", 21);
    EXPECT_EQ(r.status.size(), 3);
    EXPECT_EQ(num("SELECT COUNT(*) FROM ctrped WHERE env = 'C'"), 3);
    // One unit per quote is released, 10 − 3 = 7. The single refund names all three numbers, and
    // the whole 300 becomes customer credit.
    EXPECT_EQ(stock("000010", "reserva"), 7);
    EXPECT_EQ(num("SELECT COUNT(*) FROM caixa"), 1);
    EXPECT_EQ(text("SELECT dc FROM caixa"), QStringLiteral("D"));
    EXPECT_EQ(text("SELECT descricao FROM caixa"), QStringLiteral("Estorno Ref Cancelamento Orçamento 21,22,23"));
    EXPECT_DOUBLE_EQ(dbl("SELECT valor FROM caixa"), 300.0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM credcl WHERE cliforn = '000100'"), 1);
    EXPECT_DOUBLE_EQ(dbl("SELECT credito FROM credcl"), 300.0);
}

TEST_P(PendingDocumentsTest, RefundDependsOnTheOrderKindAndPaymentMethod) {
    // A site order: money in and out in the cash register, its open receivables written off, no credit.
    header(31, "O", "000100", "P", 80, ", fpg, nsite, usuario", ", 'CC', 555, 'APP_Vesqui'");
    line("orc", 31, "000010", 1, 80, "R");
    paid(31, 80, "CC", 555);
    cancel("Orçamento", 31);
    // MIN||MAX of dc gives CD only when both a credit row and a debit row exist for the order.
    EXPECT_EQ(text("SELECT MIN(dc) || MAX(dc) FROM caixa WHERE norc = 31"), QStringLiteral("CD"));
    EXPECT_EQ(num("SELECT COUNT(*) FROM movfin WHERE nsite = 555 AND baixa = 'E'"), 1);
    EXPECT_EQ(num("SELECT COUNT(*) FROM credcl"), 0);
    // A virtual-shelf payment is never refunded.
    header(32, "O", "000100", "P", 40, ", fpg", ", 'EV'");
    line("orc", 32, "000020", 1, 40, "R");
    paid(32, 40, "EV");
    cancel("Orçamento", 32);
    EXPECT_EQ(num("SELECT COUNT(*) FROM caixa WHERE norc = 32"), 0);
    EXPECT_EQ(text("SELECT env FROM ctrped WHERE nped = 32"), QStringLiteral("C"));
}

TEST_P(PendingDocumentsTest, ReservationsAndBranchOrdersGiveBackWhatTheirSaveCounted) {
    header(41, "R", "000100", "P", 100, ", fpg", ", 'R$'");
    line("reserva", 41, "000010", 4, 25, "");
    paid(41, 30, "R$");
    // The four reserved units go back, 10 − 4 = 6, and the reservation line's baixa becomes 0.
    cancel("Reserva", 41);
    EXPECT_EQ(text("SELECT env FROM ctrped WHERE nped = 41"), QStringLiteral("C"));
    EXPECT_EQ(stock("000010", "reserva"), 6);
    EXPECT_EQ(text("SELECT baixa FROM reserva WHERE nped = 41"), QStringLiteral("0"));
    // The refund: cash out and a negative receivable on the method's account.
    EXPECT_DOUBLE_EQ(dbl("SELECT valor FROM caixa WHERE norc = 41 AND dc = 'D'"), 30.0);
    EXPECT_DOUBLE_EQ(dbl("SELECT vlpgto FROM movfin WHERE norc = 41 AND vlpgto < 0"), -30.0);
    // 1.1 is the conta of the R$ method in fpg.
    EXPECT_EQ(text("SELECT conta FROM movfin WHERE norc = 41 AND vlpgto < 0"), QStringLiteral("1.1"));
    EXPECT_EQ(text("SELECT ccusto FROM movfin WHERE norc = 41 AND vlpgto < 0"), QStringLiteral("00.01"));

    // A sent branch order counted its lines as ordered here and reserved in the supplying branch.
    header(42, "X", "002", "P", 0);
    line("pedfil", 42, "000020", 4, 0, "");
    // The 4 units leave both counters: qtped goes from 4 to 0 here, and reserva from 4 to 0 in
    // branch 002.
    cancel("Ped Filial", 42);
    EXPECT_EQ(stock("000020", "qtped"), 0);
    EXPECT_EQ(stock("000020", "reserva", "002"), 0);

    // An open one is only closed.
    header(43, "R", "000100", "", 0);
    line("reserva", 43, "000020", 2, 30, "");
    cancel("Reserva", 43);
    EXPECT_EQ(text("SELECT env FROM ctrped WHERE nped = 43"), QStringLiteral("C"));
    // Its 2 units are recorded in qtbaixa.
    EXPECT_EQ(num("SELECT qtbaixa FROM reserva WHERE nped = 43"), 2);
}

TEST_P(PendingDocumentsTest, FailedCancellationLeavesNothingBehind) {
    header(51, "O", "000100", "P", 100, ", fpg", ", 'CC'");
    line("orc", 51, "000010", 2, 50, "R");
    paid(51, 100);
    // Renaming caixa makes the cancellation fail when it writes the cash row. The checks after the
    // throw find the header, the line, the stock and the credit unchanged.
    conn().execute("ALTER TABLE caixa RENAME TO caixa_fora");
    EXPECT_ANY_THROW(cancel("Orçamento", 51));
    conn().execute("ALTER TABLE caixa_fora RENAME TO caixa");
    EXPECT_EQ(text("SELECT env FROM ctrped WHERE nped = 51"), QStringLiteral("P"));
    EXPECT_EQ(text("SELECT baixa FROM orc WHERE nped = 51"), QStringLiteral("R"));
    EXPECT_EQ(stock("000010", "reserva"), 10);
    EXPECT_EQ(num("SELECT COUNT(*) FROM credcl"), 0);
}

// Each header trips one check. 61 is finalized, 62 is a site order, and 63 differs from 62 only by
// its usuario and is allowed. 64 is an open quote with a separated unit, 65 carries a usuario that
// sends the user to cancel line by line, and 66 is a supplier order seen in Pedido mode.
TEST_P(PendingDocumentsTest, RefusalsComeInTheirOrder) {
    const PendingMode quote = PendingModeOf(QStringLiteral("Orçamento"));
    header(61, "O", "000100", "F", 1);
    header(62, "O", "000100", "E", 1, ", nsite", ", 9");
    header(63, "O", "000100", "E", 1, ", nsite, usuario", ", 9, 'APP_Vesqui'");
    header(64, "O", "000100", "", 1);
    line("orc", 64, "000010", 1, 1, "", 0, 1);
    header(65, "O", "000100", "E", 1, ", usuario", ", 'BOOKINFO'");
    header(66, "P", "000100", "E", 1);
    EXPECT_EQ(PendingCancelRefusal(*ctx, quote, row(61)), "Pedidos finalizados não podem ser excluídos ou cancelados.");
    EXPECT_EQ(PendingCancelRefusal(*ctx, quote, row(62)), "Pedidos do site não podem ser excluídos ou cancelados .");
    EXPECT_EQ(PendingCancelRefusal(*ctx, quote, row(63)), "");
    EXPECT_EQ(PendingCancelRefusal(*ctx, quote, row(64)),
              "Pedidos com itens separados. Para cancelar retire os itens na expedição");
    EXPECT_EQ(PendingCancelRefusal(*ctx, quote, row(65)), "Entre no orçamento e cancele os itens individualmente");
    EXPECT_EQ(PendingCancelRefusal(*ctx, PendingModeOf("Pedido"), row(66)),
              "Cancele este pedido em Pedidos ao Fornecedor/Pendências");
}

TEST_P(PendingDocumentsTest, PartialReversalBooksWhatWasPaidBeyondTheGoodsStillToInvoice) {
    // The C line's 50 counts neither as paid goods nor as owed. The 50 given back appears as a
    // cash refund, as customer credit and as a CANCORC audit row.
    header(71, "O", "000100", "P", 150, ", fpg", ", 'CC'");
    line("orc", 71, "000010", 2, 50, "R");
    line("orc", 71, "000020", 1, 50, "C");
    paid(71, 150);
    // Paid 150, 100 still to invoice: at most 50 goes back.
    EXPECT_EQ(EstornoParcial(*ctx, ui, row(71), Money::fromUnits(80)), Money::fromUnits(50));
    EXPECT_EQ(text("SELECT descricao FROM caixa"), QStringLiteral("Estorno Ref Canc Parcial Orçamento 71"));
    EXPECT_DOUBLE_EQ(dbl("SELECT credito FROM credcl"), 50.0);
    EXPECT_EQ(text("SELECT tpev FROM auditoria"), QStringLiteral("CANCORC"));
}

// Customer 000100's open quotes total 150 and 120 is paid, so every price scales by 0.8. Quote 81
// goes to 80 with unit price 40. Quote 82 goes to 40 with desconto 20, which is (50 − 40) / 50 as
// a percentage of list price 50.
TEST_P(PendingDocumentsTest, PaymentScalesPricesReservesLinesAndTiesTheQuotes) {
    header(81, "O", "000100", "", 100, ", obs", ", 'LEVAR NA PORTA'");
    line("orc", 81, "000010", 2, 50, "");
    header(82, "O", "000100", "", 50);
    line("orc", 82, "000020", 1, 50, "");
    header(83, "O", "000200", "", 70);   // another customer's
    const OpenQuotes q = GatherOpenQuotes(*ctx, "000100");
    ASSERT_EQ(q.numbers, (QList<int>{81, 82}));
    EXPECT_EQ(q.saleTotal, Money::fromUnits(150));
    // numbersText keeps a space after each number. The same text is appended to obs, after a
    // newline when obs already had text.
    EXPECT_EQ(q.numbersText, QStringLiteral("81 82 "));
    QuotePaymentArgs a;
    a.party = "000100";
    a.fpg = "R$";
    a.amount = Money::fromUnits(120);
    core::AxPgtoRow p;
    p.TIPO = "R$";
    p.VALOR = a.amount;
    p.DATA = today;
    p.COMPL = "1";
    a.payments.push_back(p);
    const QuotePaymentResult r = PayOpenQuotes(*ctx, ui, q, a);
    EXPECT_EQ(r.grandTotal, Money::fromUnits(120));
    EXPECT_DOUBLE_EQ(dbl("SELECT vlped FROM ctrped WHERE nped = 81"), 80.0);
    EXPECT_DOUBLE_EQ(dbl("SELECT vlped FROM ctrped WHERE nped = 82"), 40.0);
    EXPECT_DOUBLE_EQ(dbl("SELECT prunit FROM orc WHERE nped = 81"), 40.0);
    EXPECT_NEAR(dbl("SELECT desconto FROM orc WHERE nped = 82"), 20.0, 1e-9);
    // Both quotes take the first quote's number as ndocto, and the paid method as fpg.
    EXPECT_EQ(num("SELECT COUNT(*) FROM ctrped WHERE env = 'P' AND ndocto = '81' AND fpg = 'R$'"), 2);
    EXPECT_EQ(text("SELECT obs FROM ctrped WHERE nped = 81"),
              QStringLiteral("LEVAR NA PORTA\nPAGTO REFERENTE AOS ORÇAMENTOS: 81 82 "));
    EXPECT_EQ(text("SELECT obs FROM ctrped WHERE nped = 82"), QStringLiteral("PAGTO REFERENTE AOS ORÇAMENTOS: 81 82 "));
    EXPECT_EQ(num("SELECT COUNT(*) FROM orc WHERE baixa = 'R' AND env = 1"), 2);
    // Paying reserves the lines: 10 + 2 = 12 and 0 + 1 = 1.
    EXPECT_EQ(stock("000010", "reserva"), 12);
    EXPECT_EQ(stock("000020", "reserva"), 1);
    EXPECT_GE(num("SELECT COUNT(*) FROM movfin WHERE norc = 81"), 1);
    EXPECT_EQ(text("SELECT env FROM ctrped WHERE nped = 83"), QString());
}

TEST_P(PendingDocumentsTest, PaymentWithinACentOrOfNothingKeepsPrices) {
    header(91, "O", "000100", "", 150);
    line("orc", 91, "000010", 3, 50, "");
    QuotePaymentArgs a;
    a.party = "000100";
    a.fpg = "R$";
    a.amount = Money();   // nothing paid: no finance, but reserved and "P"
    PayOpenQuotes(*ctx, ui, GatherOpenQuotes(*ctx, "000100"), a);
    EXPECT_DOUBLE_EQ(dbl("SELECT prunit FROM orc WHERE nped = 91"), 50.0);
    EXPECT_EQ(text("SELECT env FROM ctrped WHERE nped = 91"), QStringLiteral("P"));
    EXPECT_EQ(text("SELECT ndocto FROM ctrped WHERE nped = 91"), QString());
    EXPECT_EQ(num("SELECT COUNT(*) FROM movfin"), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM caixa"), 0);
    // A quote without list prices stops everything.
    header(92, "O", "000200", "", 10);
    // This direct insert leaves prlista NULL, which GatherOpenQuotes reports as an error naming
    // the quote.
    conn().execute("INSERT INTO orc (nped, nbook, qtde, prunit) VALUES (92, '000010', 1, 10)");
    EXPECT_EQ(GatherOpenQuotes(*ctx, "000200").error,
              QStringLiteral("Foram encontrados valores nulos no orçamento 92. Verifique o preço de lista dos produtos"));
}

TEST_P(PendingDocumentsTest, UrgencyTiesTheMatchingDemandLineAndToggles) {
    header(101, "O", "000100", "P", 100);
    line("orc", 101, "000010", 5, 20, "R");
    // Two demand rows of product 000010, of 3 and 5 units, while the quote's line has 5.
    conn().execute("INSERT INTO pedfor (nped, nbook, qtde, filial) VALUES (0, '000010', 3, '001'), (0, '000010', 5, '001')");
    // Each call flips the flag and returns its new value. Returning 1 ties the 5-unit row to norc
    // 101 with priori 1 and leaves the 3-unit row untied. Returning 0 clears priori on that row. A
    // sent quote is refused with −1.
    EXPECT_EQ(TogglePendingUrgency(*ctx, row(101)), 1);
    EXPECT_EQ(num("SELECT priori FROM ctrped WHERE nped = 101"), 1);
    EXPECT_EQ(num("SELECT qtde FROM pedfor WHERE norc = 101 AND priori = 1"), 5);
    EXPECT_EQ(num("SELECT COUNT(*) FROM pedfor WHERE norc IS NULL"), 1);
    EXPECT_EQ(TogglePendingUrgency(*ctx, row(101)), 0);
    EXPECT_EQ(num("SELECT priori FROM pedfor WHERE norc = 101"), 0);
    header(102, "O", "000100", "E", 1);
    EXPECT_EQ(TogglePendingUrgency(*ctx, row(102)), -1);
}

TEST_P(PendingDocumentsTest, SaleLinesComeFromOpenOrReservedLinesAndPointBack) {
    header(111, "O", "000100", "", 80);
    // Quote 111 has two open lines: 000010 at 40 against list 50, and 3 of 000020, of which 1 is
    // available in the branch. It also has one reserved line.
    line("orc", 111, "000010", 1, 40, "", 0, 0, 50);
    line("orc", 111, "000020", 3, 30, "", 0, 0, 30);   // 1 unit available: asked about
    line("orc", 111, "000010", 1, 40, "R");
    {
        OrderEngine order(*ctx);
        core::ScriptedInteraction no(false);
        // Answering no to the stock question drops the 000020 line. One line comes over, pointing
        // back to the first orc row, with desconto (50 − 40) / 50 = 20.
        EXPECT_EQ(IncluiVenda(*ctx, no, order, "O", PendingSaleMode::Open, 111), 1);
        ASSERT_EQ(order.lines().size(), 1u);
        const AuxPed& l = order.lines().front();
        EXPECT_EQ(l.OPANT, QStringLiteral("O"));
        EXPECT_EQ(l.NREGANT, num("SELECT MIN(nreg) FROM orc WHERE nped = 111"));
        EXPECT_EQ(l.PRUNIT, Money::fromUnits(40));
        EXPECT_NEAR(l.DESCONTO, 20.0, 1e-9);
        EXPECT_EQ(no.questions.size(), 1);
    }
    {
        // With unavailable products blocked they are listed once, never asked about.
        conn().execute("UPDATE empresa SET bloqndisp = 1");
        OrderEngine order(*ctx);
        core::ScriptedInteraction yes(true);
        // The unavailable line is dropped without a question and named in one message.
        EXPECT_EQ(IncluiVenda(*ctx, yes, order, "O", PendingSaleMode::Open, 111), 1);
        EXPECT_TRUE(yes.questions.isEmpty());
        ASSERT_EQ(yes.messages.size(), 1);
        EXPECT_TRUE(yes.messages.first().startsWith("O ítens abaixo não possuem estoque disponível"));
    }
    {
        OrderEngine order(*ctx);
        // In Paid mode one line comes over, and the quote has one reserved line.
        EXPECT_EQ(IncluiVenda(*ctx, ui, order, "O", PendingSaleMode::Paid, 111), 1);
    }
}

ZC_DB_TEST_SUITE(PendingDocumentsTest);

}  // namespace
