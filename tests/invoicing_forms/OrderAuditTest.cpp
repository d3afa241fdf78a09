/*
 * Tests the audit of one order (TAuditoriaPedido) and of the SPED fiscal file (TAuditoriaSPED)
 * against a single seeded order. SetUp inserts the order header in ctr, its note in nfiscal and
 * two item lines in movcli. Each test then changes a column, runs the audit and compares the
 * critical errors, the adjustments and the values left in the tables. The SPED test also checks
 * whether a log file appears and what gravaLog returns.
 */
#include "FiscFormsFixture.h"
#include "core/Interaction.h"
#include "invoicing/OrderAudit.h"

#include <QFile>

using namespace zc;
using invoicing::TAuditoriaPedido;
using invoicing::TAuditoriaSPED;

class OrderAuditTest : public FiscFormsTest {
protected:
    void SetUp() override {
        FiscFormsTest::SetUp();
        // When the base fixture skipped or failed, no rows are inserted.
        if (IsSkipped() || HasFatalFailure()) return;
        // Order 1: an issued NF-e of two lines summing 100.00 (90 + 10 freight).
        for (const char* sql : {
                 "INSERT INTO ctr (nped, nf, serie, tpnf, cliforn, filial, es, op, tipo) VALUES (1, 900, '1', 'NE', '000001', '01', 'S', '2', 'C')",
                 "INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, es, tipocf, cliforn, nossanf, xml, natop, vlcontabil) "
                 "VALUES (1, 900, '1', 'NE', '01', 'S', 'CL', '000001', 1, '35250311222333000181550010000009001000009001', 'VENDA', 100)",
                 "INSERT INTO movcli (nped, nbook, qtde, prunit, vlvenda, vfrete, cst, cfop, ncm) VALUES (1, '000011', 2, 30, 60, 10, '00', '5102', '49019900')",
                 "INSERT INTO movcli (nped, nbook, qtde, prunit, vlvenda, cst, cfop, ncm) VALUES (1, '000012', 1, 30, 30, '00', '5102', '49019900')",
             })
            conn().execute(sql);
    }
    // The findings that stop the process and the ones the audit corrected itself.
    struct Achados {
        QStringList criticos, ajustes;
    };
    // Builds a new TAuditoriaPedido for each call and copies both message lists out of it; the
    // second Auditar argument is always false here.
    Achados auditar(int nped, bool permissao) {
        TAuditoriaPedido a(ctx());
        a.Auditar(nped, false, permissao);
        Achados r;
        a.ErrosCriticos().GetLinhas(r.criticos);
        a.Ajustes().GetLinhas(r.ajustes);
        return r;
    }
};

// The items sum to 60 + 30 of sale plus 10 of freight, which is 100. A note of 100.50 is 0.50 off,
// so it is corrected to 100.00 and reported as an adjustment. At 101.00 the difference is a full
// real, so it is refused as critical and left unchanged.
TEST_P(OrderAuditTest, TheTotalIsCorrectedWithinOneRealAndRefusedBeyond) {
    struct Case {
        double vlcontabil;
        bool permissao;
        QStringList criticos, ajustes;
        double depois;
    } cases[] = {
        {100.00, true, {}, {}, 100.00},
        {100.50, true, {}, {"Pedido 1  com diferença no arredondamento (NFISCAL.VLCONTABIL <> SOMA(movcli.VLVENDA))."}, 100.00},
        {101.00, true, {"Pedido 1  com grande diferença entre valores (NFISCAL.VLCONTABIL <> SOMA(movcli.VLVENDA)+movcli.VFRETE)."}, {}, 101.00},
        // Without the permission to change data nothing is written and the difference stops the file.
        {100.50, false, {"Pedido 1  com diferença no arredondamento (NFISCAL.VLCONTABIL <> SOMA(movcli.VLVENDA))."}, {}, 100.50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vlcontabil);
        // Each case sets the value again, because an earlier case may have corrected it to 100.00;
        // the table holds only the one note.
        conn().execute("UPDATE nfiscal SET vlcontabil = :v", {{":v", c.vlcontabil}});
        const Achados a = auditar(1, c.permissao);
        EXPECT_EQ(a.criticos, c.criticos);
        EXPECT_EQ(a.ajustes, c.ajustes);
        EXPECT_DOUBLE_EQ(num("SELECT vlcontabil FROM nfiscal WHERE nped = 1"), c.depois);
    }
}

TEST_P(OrderAuditTest, HeaderItemsExistenceAndReversals) {
    // The note's series and party differ from the order's: the note takes the order's.
    conn().execute("UPDATE nfiscal SET cliforn = '000009'");
    Achados a = auditar(1, true);
    EXPECT_EQ(a.ajustes, QStringList({"Pedido 1  com diferença entre os dados do pedido e da nota (CTR.CLIFORN <> NFISCAL.CLIFORN))"}));
    // The note's party was rewritten to the order's.
    EXPECT_EQ(text("SELECT cliforn FROM nfiscal WHERE nped = 1"), "000001");

    // An empty NCM and a NULL CFOP both count as missing, and NCM is reported before CFOP.
    conn().execute("UPDATE movcli SET cfop = NULL, ncm = '' WHERE nbook = '000012'");
    // Natop begins with 999 and the value is 400 off. Neither appears among the findings, only the
    // two item fields.
    conn().execute("UPDATE nfiscal SET natop = '999 ESTORNO', vlcontabil = 500");
    a = auditar(1, false);
    EXPECT_EQ(a.criticos, QStringList({"Pedido 1  sem o campo movcli.NCM preenchido no item 000012", "Pedido 1  sem o campo movcli.CFOP preenchido no item 000012"}))
        << "a reversal skips the values but not the item fields";

    // Order 2 has a header with no note and no items.
    conn().execute("INSERT INTO ctr (nped, cliforn, filial, es, op, tipo) VALUES (2, '000001', '01', 'S', '2', 'C')");
    EXPECT_EQ(auditar(2, true).criticos, QStringList({"Pedido 2  sem ítens."})) << "an order without note is checked for items only";
    // Order 3 has no header at all.
    EXPECT_EQ(auditar(3, true).criticos, QStringList({"Pedido 3  inexistente."}));
    conn().execute("UPDATE ctr SET nf = 901 WHERE nped = 2");
    // value(0) gives an empty string on an empty list, so this also fails when nothing is
    // reported.
    EXPECT_EQ(auditar(2, true).criticos.value(0),
              "Pedido 2  com o campo CTR.NF preenchido, mas sem registro correspondente na tabela NFISCAL.");
}

TEST_P(OrderAuditTest, TheLogAndTheGateOfTheSpedFile) {
    const QString sped = tempPath() + "/SPEDFISCAL032025.txt";
    const QString log = tempPath() + "/SPEDFISCAL032025_LOG.TXT";
    core::ScriptedInteraction ui;
    {
        TAuditoriaSPED s(ctx(), false, &ui);
        s.AuditaPedidoBlocoC(1);
        EXPECT_TRUE(s.gravaLog(sped));
        EXPECT_FALSE(QFile::exists(log)) << "nothing found, no log";
    }
    // 100.40 is 0.40 off the item sum, inside the one-real margin.
    conn().execute("UPDATE nfiscal SET vlcontabil = 100.40");
    conn().execute("INSERT INTO ctr (nped, cliforn, filial, es, op, tipo) VALUES (2, '000001', '01', 'S', '2', 'C')");
    for (bool admin : {true, false}) {
        SCOPED_TRACE(admin);
        // Set again on every pass, because the admin pass corrects the note to 100.00.
        conn().execute("UPDATE nfiscal SET vlcontabil = 100.40");
        // Cleared so value(0) is this pass's first message.
        ui.messages.clear();
        TAuditoriaSPED s(ctx(), admin, &ui);
        s.AuditaPedidoBlocoC(1);
        s.AuditaPedidoBlocoC(2);
        // With admin, gravaLog returns true even though the log lists one critical error. Without
        // admin it returns false, and the rounding difference is counted as a second critical
        // error.
        EXPECT_EQ(s.gravaLog(sped), admin);
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        const QString eq(45, '=');
        if (admin) {
            // The log has a row of 45 '=', a heading with the count, another row, then the
            // messages; critical errors come first, then adjustments.
            EXPECT_EQ(text, eq + "\nErros críticos: 1\n" + eq + "\nPedido 2  sem ítens.\n" + eq + "\nAjustes: 1\n" + eq +
                                "\nPedido 1  com diferença no arredondamento (NFISCAL.VLCONTABIL <> SOMA(movcli.VLVENDA)).\n");
            EXPECT_EQ(ui.messages.value(0), "Foram encontradas inconsistências nos dados. Verifique o arquivo " + log);
        } else {
            EXPECT_TRUE(text.startsWith(eq + "\nErros críticos: 2\n")) << text.toStdString();
            EXPECT_TRUE(ui.messages.value(0).startsWith(QString::fromUtf8("O SPED FISCAL não foi gerado")));
        }
    }
}

ZC_DB_TEST_SUITE(OrderAuditTest);
