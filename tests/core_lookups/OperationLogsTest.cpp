/*
 * Database tests of the operation logs. User and audit rows carry the server time and cut or
 * derived fields. The site-status log keeps one row per order and status, which an authorised
 * invoice completes and freezes. The product-sync log stores its enabled state as a word. addNote
 * seeds invoices with a chosen statusnf, and siteRow reads back the single logsite row so each
 * step can compare it whole.
 */
#include "LookupFixture.h"
#include "core/OperationLogs.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

using namespace zc;
using namespace zc::core;

class OperationLogsTest : public test::LookupTest {
protected:
    // The order number equals the invoice number. The tests treat statusnf 0 as an authorised note
    // and 9 as one that is not.
    void addNote(int nf, QVariant status) {
        db().execute("INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, nossanf, statusnf) VALUES (:p, :nf, '1', 'NE', '01', 1, :s)",
                     {{":p", nf}, {":nf", nf}, {":s", status}});
    }
    // Stored values of the one logsite row of the order's status.
    QVariantList siteRow(qint64 nsite, int st) {
        db::Query q(db(), "SELECT nped, nf, serie, tpnf, vendedor, portal, filial, dtstatus FROM logsite WHERE nsite = :n AND stsite = :s");
        q.bind(":n", nsite).bind(":s", st).exec();
        // Stays empty when no row matches, which callers check through its size.
        QVariantList out;
        if (q.next())
            for (int i = 0; i < 8; ++i) out << q.value(i);
        EXPECT_FALSE(q.next()) << "a status is recorded once";
        return out;
    }
};

TEST_P(OperationLogsTest, UserAndAuditRowsAreDatedByTheServer) {
    // Taken one second back, so the check only asks that the stored time is not before the test
    // started, with a second of slack.
    const QDateTime before = ctx->clock().pegaDataHora().addSecs(-1);
    // usuario, and later filial and caixa, are not arguments here; they come from the context.
    WriteUserLog(*ctx, UserLogOp::AltStLv, "X", "000123", QString(80, 'n'), 0);
    db::Query u(db(), "SELECT dtop, usuario, op, nped, nbook, cliforn, obs FROM logus");
    u.exec();
    ASSERT_TRUE(u.next());
    EXPECT_GE(u.dateTime("dtop"), before);
    EXPECT_EQ(u.str("usuario"), "TESTE");
    EXPECT_EQ(u.str("op"), "AltStLv");
    EXPECT_EQ(u.str("cliforn"), "X");
    EXPECT_EQ(u.str("obs"), QString(50, 'n'));   // a long note is cut, the operation goes on

    struct Case { const char* type; const char* tpev; bool withDescription; };
    // The type is stored cut to ten characters, so CANCRESERVA becomes CANCRESERV. Only ALTFPG
    // keeps the description; the others leave descricao null.
    const Case cases[] = {{"CANCRESERVA", "CANCRESERV", false}, {"ALTFPG", "ALTFPG", true}, {"CANCPED", "CANCPED", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Cleared each round so the single-row read sees only this case's event.
        db().execute("DELETE FROM auditoria");
        WriteAuditEvent(*ctx, c.type, "CL", "100001", "de BR para R$", "cliente desistiu", 55, "123", "");
        db::Query a(db(), "SELECT dtev, tpev, nped, usuario, tipo, cliforn, nf, motivo, filial, caixa, descricao FROM auditoria");
        a.exec();
        ASSERT_TRUE(a.next());
        EXPECT_EQ(a.str("tpev"), c.tpev);
        EXPECT_EQ(a.str("motivo"), "cliente desistiu");
        EXPECT_EQ(a.str("filial"), "01");
        EXPECT_EQ(a.str("caixa"), "01");
        EXPECT_EQ(a.isNull("descricao"), !c.withDescription);
        EXPECT_GE(a.dateTime("dtev"), before);
    }
}

TEST_P(OperationLogsTest, SiteStatusIsRecordedOnceAndCompletedByAnAuthorisedNote) {
    addNote(900, 0);
    addNote(901, 9);
    // Invoice 0 means none, so the first write creates the row with a null nf.
    WriteSiteStatusLog(*ctx, 97, 5001, 10, "MKT", "V1", "NE", "1", 0);
    const QVariantList first = siteRow(5001, 97);
    ASSERT_EQ(first.size(), 8);
    EXPECT_TRUE(first[1].isNull());

    // Again without a note: nothing changes.
    WriteSiteStatusLog(*ctx, 97, 5001, 11, "OTHER", "V2", "NE", "1", 0);
    EXPECT_EQ(siteRow(5001, 97), first);

    // With a note not authorised: the row is rewritten, the note is not stamped.
    WriteSiteStatusLog(*ctx, 97, 5001, 12, "MKT", "V1", "NE", "1", 901);
    QVariantList r = siteRow(5001, 97);
    EXPECT_EQ(r[0].toInt(), 12);
    EXPECT_TRUE(r[1].isNull());

    // With an authorised note: stamped; afterwards the row is final.
    WriteSiteStatusLog(*ctx, 97, 5001, 13, "MKT", "V1", "NE", "1", 900);
    r = siteRow(5001, 97);
    EXPECT_EQ(r[1].toInt(), 900);
    EXPECT_EQ(r[2].toString(), "1");
    EXPECT_EQ(r[3].toString(), "NE");
    // Once a note is stamped, later writes leave the row alone, so nped stays 13.
    WriteSiteStatusLog(*ctx, 97, 5001, 14, "MKT", "V1", "NE", "1", 900);
    EXPECT_EQ(siteRow(5001, 97)[0].toInt(), 13);

    // Rows for statuses 5 and 99 are set up so the next call can show which rows SetSiteLogInvoice
    // leaves alone. Here it returns true and fills nf of the status-97 row.
    WriteSiteStatusLog(*ctx, 5, 5001, 13, "MKT", "V1", "", "", 0);
    WriteSiteStatusLog(*ctx, 99, 5001, 13, "MKT", "V2", "", "", 0);
    EXPECT_TRUE(SetSiteLogInvoice(*ctx, 5001, 777, "2", "V1", "NE"));
    EXPECT_EQ(siteRow(5001, 97)[1].toInt(), 777);
    EXPECT_TRUE(siteRow(5001, 5)[1].isNull());    // below 97
    EXPECT_TRUE(siteRow(5001, 99)[1].isNull());   // another seller
}

TEST_P(OperationLogsTest, SyncLogStoresTheEnabledStateAsWords) {
    // The state text is matched case-sensitively: 'Enabled' is stored as Ativo and 'enabled' as
    // Inativo. Rows are read back in nreg order.
    Inc_Log_SincProd(*ctx, "01", "RAWE", 45.5, 50, 200, 3, "ok", "Enabled", "000001", "9780306406157", "PUT");
    Inc_Log_SincProd(*ctx, "01", "RAWE", 45.5, 50, 400, 0, "erro", "enabled", "000001", "9780306406157", "PUT");
    db::Query q(db(), "SELECT st, disp, cod_ret, prvenda, dtatual FROM log_sincprod ORDER BY nreg");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.str("st"), "Ativo");
    EXPECT_EQ(q.toInt("disp"), 3);
    EXPECT_DOUBLE_EQ(q.toDouble("prvenda"), 45.5);
    EXPECT_TRUE(q.dateTime("dtatual").isValid());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.str("st"), "Inativo");
}

ZC_DB_TEST_SUITE(OperationLogsTest);
