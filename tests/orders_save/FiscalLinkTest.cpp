// The fiscal number linked to a saved order through the shared fiscal numbering, and the fiscal record.
#include "SaveFixture.h"

#include "core/FiscalNumbering.h"
#include "core/PaymentWorkSet.h"
#include "orders/FiscalLink.h"

using namespace zc;
using namespace zc::orders;
using zc::test::SaveLine;
using zc::test::SetSession;

namespace {

// Table name that a failed link reports, both through its out parameter and in its user message,
// once movfin is renamed away.
const QString kTable = QStringLiteral("Tabela de Movimentação Financeira");

// Builds a payment row from its kind, due date and value in whole units.
core::AxPgtoRow pay(const char* tipo, const QDate& date, int units) {
    core::AxPgtoRow r;
    r.TIPO = QString::fromLatin1(tipo);
    r.DATA = date;
    r.VALOR = Money::fromUnits(units);
    return r;
}

SaveOrderArgs saveArgs(const char* op, const char* lineTable) {
    SaveOrderArgs a;
    a.op = QString::fromLatin1(op);
    a.lineTable = QString::fromLatin1(lineTable);
    return a;
}

// Saves sales and links fiscal numbers against one fiscal series, NE series 1 at branch 001, which
// starts unlocked with last number 1233, so the first reservation yields 1234.
class FiscalLinkTest : public zc::test::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        // Skips seeding when the base setup skipped the test or failed fatally.
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute(QStringLiteral("INSERT INTO ctrdfe (filial, tpnf, serie, numero, imp) VALUES ('001', 'NE', '1', 1233, 0)"));
    }
    // A sale saved for a late link, paid in cash and by a single-payment bank slip.
    int saveSale(AuxCtr* header = nullptr) {
        SetSession(ctx().session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
        m_order = order(QStringLiteral("000100"), {SaveLine(QStringLiteral("000011"), 2, 50, 40)});
        OrderSaver saver(ctx(), ui);
        EXPECT_TRUE(saver.SaveOrder(*m_order, {pay("R$", QDate(2030, 1, 10), 30), pay("BR", QDate(2030, 2, 10), 50)},
                                    saveArgs("2", "movcli")))
            << saver.lastMessage;
        // Marking the slip UNICA makes the linked description end with PARCELA UNICA.
        conn().execute(QStringLiteral("UPDATE movfin SET nominal = 'UNICA' WHERE fpg = 'BR'"));
        // Copies the saved header so the caller can pass it to LinkFiscalNumber and check the NF
        // it stamps.
        if (header) *header = m_order->header();
        return saver.vNPED;
    }
    // Link arguments for an NE series 1 note. An empty accessKey is the case with no XML built
    // yet, and status 9 ends up in nfiscal.statusnf.
    LinkArgs link(const QString& note, const QString& accessKey = {}) {
        LinkArgs a;
        a.op = QStringLiteral("2");
        a.tpnf = QStringLiteral("NE");
        a.serie = QStringLiteral("1");
        a.note = note;
        a.cfop = QStringLiteral("5102");
        a.natop = QStringLiteral("VENDA DE MERCADORIA");
        a.uf = QStringLiteral("SP");
        a.personType = QStringLiteral("F");
        a.accessKey = accessKey;
        a.emission = QDateTime(QDate(2030, 1, 10), QTime(10, 0));
        a.status = 9;
        return a;
    }
    // Reads the series row as its last number, lock flag and holder.
    std::tuple<int, bool, QString> series() {
        db::Query q(conn(), QStringLiteral("SELECT numero, imp, imp_por FROM ctrdfe WHERE filial = '001' AND tpnf = 'NE'"));
        q.exec();
        EXPECT_TRUE(q.next());
        return {q.toInt("numero"), q.flag("imp"), q.str("imp_por")};
    }
    // A second context on its own connection with the same session, acting as another workstation
    // that competes for the series lock.
    std::unique_ptr<core::AppContext> otherWorkstation() {
        return std::make_unique<core::AppContext>(openAnother(), ctx().session());
    }
    std::unique_ptr<OrderEngine> m_order;
};

TEST_P(FiscalLinkTest, LinkStampsTheOrderAndUnlocksTheSeriesKeepingTheNumber) {
    AuxCtr h;
    const int nped = saveSale(&h);
    // Reserving takes 1233 + 1 and locks the series; after the link the last number must stay 1234
    // and the lock must be released.
    ASSERT_EQ(core::NextFiscalNumber(ctx(), ui, QStringLiteral("NE"), QStringLiteral("1")), "1234");
    // Starts non-empty so the test can show the link clears it on success.
    QString table = QStringLiteral("not cleared");
    ASSERT_TRUE(LinkFiscalNumber(ctx(), ui, h, QStringLiteral("5102"), link(QStringLiteral("1234"), QStringLiteral("3530")),
                                 &table));
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(h.NF, 1234);
    EXPECT_EQ(series(), std::make_tuple(1234, false, QString()));
    const db::Params n = {{":n", nped}};
    EXPECT_EQ(count(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), n), 1234);
    // Two caixa rows of the order get the number and type NE.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM caixa WHERE nped = :n AND nf = 1234 AND tpnf = 'NE'"), n), 2);
    // Each finance and cash description is prefixed with NFE and the number, and the bank slip's
    // also gains PARCELA UNICA.
    EXPECT_TRUE(value(QStringLiteral("SELECT descricao FROM caixa WHERE nped = :n AND dc = 'C'"), n).toString().endsWith(" NFE 1234"));
    EXPECT_EQ(value(QStringLiteral("SELECT descricao FROM movfin WHERE nped = :n AND fpg = 'R$'"), n).toString(),
              "NFE 1234 JOSE DA SILVA");
    EXPECT_EQ(value(QStringLiteral("SELECT descricao FROM movfin WHERE nped = :n AND fpg = 'BR'"), n).toString(),
              "NFE 1234 JOSE DA SILVA - PARCELA UNICA");
    db::Query nf(conn(), QStringLiteral("SELECT nf, serie, statusnf, nossanf, codfiscal, natop, xml FROM nfiscal WHERE nped = :n"));
    nf.bind(n).exec();
    ASSERT_TRUE(nf.next());
    EXPECT_EQ(nf.toInt("nf"), 1234);
    EXPECT_EQ(nf.toInt("statusnf"), 9);
    EXPECT_TRUE(nf.flag("nossanf"));
    EXPECT_EQ(nf.str("natop"), "VENDA DE MERCADORIA");
    // The access key passed to the link is stored in the xml column.
    EXPECT_EQ(nf.str("xml"), "3530");
    // The number was used: the next reservation takes the one after it.
    EXPECT_EQ(core::NextFiscalNumber(ctx(), ui, QStringLiteral("NE"), QStringLiteral("1")), "1235");
}

// A failed link leaves the order without the number; the number goes back to the series only while
// no XML carries it.
TEST_P(FiscalLinkTest, FailedLinkGivesTheNumberBackOnlyWhileNoDocumentCarriesIt) {
    struct Case {
        const char* name;
        QString accessKey;
        int numeroAfter;
        const char* nextNumber;
    };
    // Without a key the reserved 1234 goes back, leaving 1233, so the next reservation is 1234
    // again. With a key 1234 stays used and the next is 1235.
    const Case cases[] = {{"no XML yet", {}, 1233, "1234"}, {"XML built", QStringLiteral("35300000"), 1234, "1235"}};
    AuxCtr h;
    const int nped = saveSale(&h);
    // Renaming movfin makes the finance write fail in every case; it stays renamed because each
    // case expects the link to fail.
    conn().execute(QStringLiteral("ALTER TABLE movfin RENAME TO movfin_off"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(core::NextFiscalNumber(ctx(), ui, QStringLiteral("NE"), QStringLiteral("1")), "1234");
        ui.messages.clear();
        QString table;
        // Afterwards h.NF is 0 and no ctr, caixa or nfiscal row carries the number, so nothing of
        // the failed link remains.
        EXPECT_FALSE(LinkFiscalNumber(ctx(), ui, h, {}, link(QStringLiteral("1234"), c.accessKey), &table));
        EXPECT_EQ(table, kTable);
        EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Ocorreu um erro ao gravar: ") + kTable +
                                           QStringLiteral("\r Pedido: %1  Nota Fiscal: 1234\r Entre em contato com a "
                                                          "Orvandel e informe este erro").arg(nped)});
        EXPECT_EQ(h.NF, 0);
        EXPECT_TRUE(value(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), {{":n", nped}}).isNull());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM caixa WHERE nf IS NOT NULL")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM nfiscal")), 0);
        EXPECT_EQ(series(), std::make_tuple(c.numeroAfter, false, QString()));
        EXPECT_EQ(core::NextFiscalNumber(ctx(), ui, QStringLiteral("NE"), QStringLiteral("1")), c.nextNumber);
        // Back to the series as it was before the case.
        conn().execute(QStringLiteral("UPDATE ctrdfe SET numero = 1233, imp = 0, imp_por = NULL, imp_em = NULL"));
    }
}

// The link acts on the series only as the holder of its lock: a refused reservation, or a lock that
// another workstation took over as stale, leaves the other's number and lock alone.
TEST_P(FiscalLinkTest, LinkLeavesASeriesHeldByAnotherWorkstation) {
    AuxCtr h;
    const int nped = saveSale(&h);
    auto other = otherWorkstation();
    core::ScriptedInteraction otherUi;

    // Refused: the other workstation holds the series; the failed link gives nothing back.
    ASSERT_EQ(core::NextFiscalNumber(*other, otherUi, QStringLiteral("NE"), QStringLiteral("1")), "1234");
    const QString holder = core::FiscalLockOwner(*other);
    EXPECT_EQ(core::NextFiscalNumber(ctx(), ui, QStringLiteral("NE"), QStringLiteral("1")), "");
    EXPECT_FALSE(LinkFiscalNumber(ctx(), ui, h, {}, link(QString())));
    EXPECT_EQ(series(), std::make_tuple(1234, true, holder));
    // After this call our workstation can reserve again, getting 1235.
    core::SetFiscalSeriesLock(*other, QStringLiteral("NE"), QStringLiteral("1"));

    // Ours went stale and was taken over before the link.
    ASSERT_EQ(core::NextFiscalNumber(ctx(), ui, QStringLiteral("NE"), QStringLiteral("1")), "1235");
    // Backdating imp_em lets the other workstation treat our lock as stale and take it over with
    // 1236.
    conn().execute(QStringLiteral("UPDATE ctrdfe SET imp_em = :t"), {{":t", QDateTime(QDate(2020, 1, 1), QTime(8, 0))}});
    ASSERT_EQ(core::NextFiscalNumber(*other, otherUi, QStringLiteral("NE"), QStringLiteral("1")), "1236");
    conn().execute(QStringLiteral("ALTER TABLE movfin RENAME TO movfin_off"));
    // With movfin renamed the link fails, and because ours no longer holds the lock it neither
    // gives 1235 back nor unlocks the series.
    EXPECT_FALSE(LinkFiscalNumber(ctx(), ui, h, {}, link(QStringLiteral("1235"))));
    EXPECT_EQ(series(), std::make_tuple(1236, true, holder));
    conn().execute(QStringLiteral("ALTER TABLE movfin_off RENAME TO movfin"));
    // With movfin restored the link succeeds and stamps 1235 on the order, yet the series keeps
    // the other's 1236 and lock.
    EXPECT_TRUE(LinkFiscalNumber(ctx(), ui, h, {}, link(QStringLiteral("1235"))));
    EXPECT_EQ(count(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), {{":n", nped}}), 1235);
    EXPECT_EQ(series(), std::make_tuple(1236, true, holder));
}

// Without a CFOP the record takes the first line's, and a sale to a company in the free-trade zone
// gets the zone's nature of operation.
TEST_P(FiscalLinkTest, FreeTradeZoneNatureWhenTheCfopComesFromTheLines) {
    // Listing MANAUS in zfm puts customer 000200 in the zone; 000201 in RS stays outside.
    conn().execute(QStringLiteral("INSERT INTO zfm (nome) VALUES ('MANAUS')"));
    conn().execute(QStringLiteral("INSERT INTO cliforn (codigo, tipo, nome, estado, cidade) VALUES ('000200', 'C', 'Livraria Norte', 'AM', 'MANAUS')"));
    conn().execute(QStringLiteral("INSERT INTO cliforn (codigo, tipo, nome, estado, cidade) VALUES ('000201', 'C', 'Livraria Sul', 'RS', 'PORTO ALEGRE')"));
    struct Case {
        const char *name, *party, *op, *personType, *cfop, *natop, *expected;
    };
    // Only a company (J) buying on a sale (op 2) in the zone with no CFOP gets ZFM appended. A
    // person, a return (op 4) or a passed CFOP keeps the given nature, and the case with an empty
    // nature gets VENDA DE MERCADORIA.
    const Case cases[] = {
        {"company in the zone", "000200", "2", "J", "", "VENDA DE MERCADORIA", "VENDA DE MERCADORIA ZFM"},
        {"person in the zone", "000200", "2", "F", "", "VENDA A CONSUMIDOR", "VENDA A CONSUMIDOR"},
        {"return from the zone", "000200", "4", "J", "", "DEVOLUÇÃO", "DEVOLUÇÃO"},
        {"outside, none passed", "000201", "2", "J", "", "", "VENDA DE MERCADORIA"},
        {"CFOP passed", "000200", "2", "J", "6110", "VENDA", "VENDA"},
    };
    int nped = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh order number per case, so each query finds only that case's nfiscal row.
        ctx().session().vNPED = ++nped;
        SetSession(ctx().session(), QString::fromLatin1(c.op), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
        AuxCtr h;
        h.CLIFORN = QString::fromLatin1(c.party);
        FiscalRecordArgs a;
        a.op = QString::fromLatin1(c.op);
        a.personType = QString::fromLatin1(c.personType);
        a.cfop = QString::fromLatin1(c.cfop);
        a.natop = QString::fromUtf8(c.natop);
        // 6110 is passed as the lines' CFOP, so codfiscal is 6110 in every case, including the one
        // that also passes 6110 as its own CFOP.
        PostOrderFiscalRecord(ctx(), h, QStringLiteral("6110"), a);
        db::Query q(conn(), QStringLiteral("SELECT natop, codfiscal FROM nfiscal WHERE nped = :n"));
        q.bind(":n", nped).exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.str("natop"), QString::fromUtf8(c.expected));
        EXPECT_EQ(q.str("codfiscal"), "6110");
    }
}

// The party named in finance, credit and fiscal descriptions is the one of the order's party type:
// a supplier that shares its code with a customer keeps its own name.
TEST_P(FiscalLinkTest, PartyNamesFollowThePartyTypeOfTheOrder) {
    // Code 000100 is the customer that saveSale uses; here a supplier with the same code is added.
    conn().execute(QStringLiteral("INSERT INTO cliforn (codigo, tipo, nome, estado) VALUES ('000100', 'F', 'Distribuidora Cem', 'SP')"));
    // A purchase (op 6) with party kind FF, so names must come from the supplier row.
    SetSession(ctx().session(), QStringLiteral("6"), QStringLiteral("Compra"), QStringLiteral("E"), QStringLiteral("FF"));
    auto purchase = order(QStringLiteral("000100"), {SaveLine(QStringLiteral("000012"), 2, 40, 30)}, QStringLiteral("BR"));
    OrderSaver saver(ctx(), ui);
    ASSERT_TRUE(saver.SaveOrder(*purchase, {pay("BR", QDate(2030, 1, 10), 60)}, saveArgs("6", "movfor")))
        << saver.lastMessage;
    const int nped = saver.vNPED;
    EXPECT_EQ(value(QStringLiteral("SELECT descricao FROM movfin WHERE nped = :n"), {{":n", nped}}).toString(),
              QStringLiteral("Ped %1 Distribuidora Cem").arg(nped));

    ASSERT_EQ(core::NextFiscalNumber(ctx(), ui, QStringLiteral("NE"), QStringLiteral("1")), "1234");
    AuxCtr h = purchase->header();
    ASSERT_TRUE(h.TIPO.isEmpty());   // the party type comes from the session's party kind
    LinkArgs entry = link(QStringLiteral("1234"));
    // Op 6 links the note to the purchase, and the finance description then carries the supplier's
    // name in capitals.
    entry.op = QStringLiteral("6");
    ASSERT_TRUE(LinkFiscalNumber(ctx(), ui, h, {}, entry));
    EXPECT_EQ(value(QStringLiteral("SELECT descricao FROM movfin WHERE nped = :n"), {{":n", nped}}).toString(),
              "NFE 1234 DISTRIBUIDORA CEM");

    // A purchase return (op 8) with no payments posts a credit in credff, which is also named
    // after the supplier.
    SetSession(ctx().session(), QStringLiteral("8"), QStringLiteral("Dev Compra"), QStringLiteral("S"), QStringLiteral("FF"));
    auto ret = order(QStringLiteral("000100"), {SaveLine(QStringLiteral("000012"), 1, 40, 30)});
    ASSERT_TRUE(saver.SaveOrder(*ret, {}, saveArgs("8", "movfor"))) << saver.lastMessage;
    EXPECT_EQ(value(QStringLiteral("SELECT descricao FROM credff WHERE nped = :n"), {{":n", saver.vNPED}}).toString(),
              QStringLiteral("Cred Dev Compra Ped %1 Distribuidora Cem").arg(saver.vNPED));
}

ZC_DB_TEST_SUITE(FiscalLinkTest);

}  // namespace
