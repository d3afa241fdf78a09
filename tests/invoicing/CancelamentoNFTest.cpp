// The cancellation service on stored documents written straight into the tables: the stock counters
// each kind of line gives back, a paper note shared by two sales (number kept or freed), a purchase
// with the supplier's note deleted, a sale paid with customer credit, and the dependencies that
// refuse or ask first.

#include "SaveFixture.h"

#include "invoicing/CancelamentoNF.h"

namespace zc::test {

using invoicing::CancelamentoNF;

class CancelamentoNFTest : public SaveTest {
protected:
    // Filial "001" matches the filial of every row the helpers insert.
    void SetUp() override
    {
        SaveTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ctx().session().vFilial = QStringLiteral("001");
        ctx().session().vUsuario = QStringLiteral("ANA");
    }
    // A stored order with one line of 000011 (qtde units at 10.00), dated today.
    void pedido(int nped, const QString& op, const QString& tipo, const QString& cliforn, const QString& es, int nf = 0,
                const QString& tpnf = {}, int qtde = 3, const QString& opant = {}, int nregant = 0)
    {
        // The line table follows the order's tipo: C uses movcli, F uses movfor, any other value
        // uses movfil (the 'X' transfer case below).
        const QString tabela = tipo == QLatin1String("C") ? QStringLiteral("movcli") : tipo == QLatin1String("F") ? QStringLiteral("movfor") : QStringLiteral("movfil");
        // vlped is 10 per unit, so the default qtde 3 gives 30; nf, serie and tpnf stay NULL
        // unless nf > 0, and serie is then '1'.
        conn().execute(QStringLiteral("INSERT INTO ctr (nped, op, es, cliforn, tipo, filial, dtped, vlped, fpg, nf, serie, tpnf) "
                                      "VALUES (:n, :op, :es, :c, :t, '001', :d, :v, 'R$', :nf, :s, :tp)"),
                       {{QStringLiteral(":n"), nped}, {QStringLiteral(":op"), op}, {QStringLiteral(":es"), es}, {QStringLiteral(":c"), cliforn},
                        {QStringLiteral(":t"), tipo}, {QStringLiteral(":d"), ctx().clock().pegaData()},
                        {QStringLiteral(":v"), QVariant::fromValue(Money::fromUnits(10 * qtde))}, {QStringLiteral(":nf"), nf > 0 ? QVariant(nf) : QVariant()},
                        {QStringLiteral(":s"), nf > 0 ? QVariant(QStringLiteral("1")) : QVariant()}, {QStringLiteral(":tp"), nf > 0 ? QVariant(tpnf) : QVariant()}});
        // prunit 10 and vlvenda 10 × qtde match the header; opant and nregant are written as NULL
        // when empty or zero.
        conn().execute(QStringLiteral("INSERT INTO %1 (nped, nbook, filial, qtde, prunit, vlvenda, opant, nregant) VALUES (:n, '000011', '001', :q, 10, :v, :oa, :ra)")
                           .arg(tabela),
                       {{QStringLiteral(":n"), nped}, {QStringLiteral(":q"), qtde}, {QStringLiteral(":v"), 10 * qtde},
                        {QStringLiteral(":oa"), opant.isEmpty() ? QVariant() : QVariant(opant)}, {QStringLiteral(":ra"), nregant ? QVariant(nregant) : QVariant()}});
        // A note row exists only when nf is given; nossanf is 1 for tipo C and 0 otherwise.
        if (nf > 0)
            conn().execute(QStringLiteral("INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, es, cliforn, nossanf, statusnf) VALUES (:n, :nf, '1', :tp, '001', :es, :c, :own, 0)"),
                           {{QStringLiteral(":n"), nped}, {QStringLiteral(":nf"), nf}, {QStringLiteral(":tp"), tpnf}, {QStringLiteral(":es"), es},
                            {QStringLiteral(":c"), cliforn}, {QStringLiteral(":own"), tipo == QLatin1String("C") ? 1 : 0}});
    }
    // Cash entry for customer 000100 dated today; with nf 0 both nf and serie are NULL.
    void caixa(int nped, const QString& fpg, int valor, int nf = 0)
    {
        conn().execute(QStringLiteral("INSERT INTO caixa (nped, dc, fpg, valor, cliforn, filial, data, nf, serie) VALUES (:n, 'C', :f, :v, '000100', '001', :d, :nf, :s)"),
                       {{QStringLiteral(":n"), nped}, {QStringLiteral(":f"), fpg}, {QStringLiteral(":v"), valor}, {QStringLiteral(":d"), ctx().clock().pegaData()},
                        {QStringLiteral(":nf"), nf ? QVariant(nf) : QVariant()}, {QStringLiteral(":s"), nf ? QVariant(QStringLiteral("1")) : QVariant()}});
    }
    // Installment of 30, the value of the default three units; baixa, rem and nfecha are the
    // inputs the financial checks look at.
    void parcela(int nped, const QString& baixa = QStringLiteral("N"), int rem = 0, int nfecha = 0, int nf = 0)
    {
        conn().execute(QStringLiteral("INSERT INTO movfin (nped, filial, tipo, cliforn, fpg, baixa, vlpgto, rem, ret, nfecha, nf, serie) "
                                      "VALUES (:n, '001', 'C', '000100', 'BR', :b, 30, :r, 1, :fe, :nf, :s)"),
                       {{QStringLiteral(":n"), nped}, {QStringLiteral(":b"), baixa}, {QStringLiteral(":r"), rem}, {QStringLiteral(":fe"), nfecha},
                        {QStringLiteral(":nf"), nf ? QVariant(nf) : QVariant()}, {QStringLiteral(":s"), nf ? QVariant(QStringLiteral("1")) : QVariant()}});
    }
    int estoque(const char* col)
    {
        return value(QStringLiteral("SELECT %1 FROM estoque WHERE nbook = '000011' AND filial = '001'").arg(QLatin1String(col))).toInt();
    }
    // Check and cancellation as the order screen runs them (the answers come from ui).
    bool cancelar(int nped, const QString& tipo = QStringLiteral("C"))
    {
        // Runs the steps in the screen's order: load, then check, then the memo, then
        // cancellation; a failed load or a refused check returns false without cancelling.
        CancelamentoNF c(ctx(), ui);
        c.defineTipo(tipo);
        if (!c.CarregaPedido(nped) || !c.ChecaCancNF()) return false;
        c.Memo = QStringLiteral("LANÇADO EM DUPLICIDADE");
        const bool ok = c.CancelaNF();
        // Even a failed cancellation must leave Erro empty here, and on failure the output shows
        // Erro.
        EXPECT_TRUE(c.Erro.isEmpty()) << c.Erro;
        return ok;
    }
};

// Which counters each kind of line gives back; a product without a stock row gets one.
TEST_P(CancelamentoNFTest, EstoqueDevolvidoPorTipoDeLinha)
{
    // op, opant, tipo, cliforn and es describe the order; the five ints are the counters expected
    // after cancelling three units.
    struct Caso {
        const char *op, *opant, *tipo, *cliforn, *es;
        int disp, exame, consig, dp, reserva;
    };
    // Example: a purchase ('6') of 3 units cancelled with no stock row gives disp −3; a sale gives
    // back +3.
    const Caso casos[] = {
        {"2", "", "C", "000100", "S", 3, 0, 0, 0, 0},     // sale: back to the shelf
        {"L", "1", "C", "000100", "S", 0, 3, 0, 0, 0},    // sale of goods on exam: back on exam
        {"2", "O", "C", "000100", "S", 3, 0, 0, 0, 3},    // sale of a quote: reserved again
        {"6", "", "F", "ED0001", "E", -3, 0, 0, 0, 0},    // purchase: out again
        {"6", "5", "F", "ED0001", "E", 0, 0, 3, 0, 0},    // purchase of consigned goods
        {"1", "", "C", "000100", "S", 3, -3, 0, 0, 0},    // goods sent on exam
        {"9", "", "X", "DP", "S", 3, 0, 0, -3, 0},        // transfer to the deposit
    };
    int nped = 100;
    for (const Caso& c : casos) {
        // Every case starts with no stock row, so each counter shows only what that case's
        // cancellation wrote.
        conn().execute(QStringLiteral("DELETE FROM estoque"));
        nped += 10;   // above the cancellation document of the case before
        pedido(nped, QString::fromLatin1(c.op), QString::fromLatin1(c.tipo), QString::fromLatin1(c.cliforn), QString::fromLatin1(c.es), 0, {}, 3,
               QString::fromLatin1(c.opant));
        // The DP partner is inserted only when missing, so repeated runs on one database do not
        // duplicate it.
        if (QString::fromLatin1(c.cliforn) == QLatin1String("DP") && !value(QStringLiteral("SELECT 1 FROM cliforn WHERE codigo = 'DP'")).isValid())
            conn().execute(QStringLiteral("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('DP', 'X', 'Depósito')"));
        // Stops at the first refused case and prints op, opant and every message shown.
        ASSERT_TRUE(cancelar(nped, QString::fromLatin1(c.tipo))) << c.op << c.opant << " " << ui.messages.join(QLatin1Char('|'));
        EXPECT_EQ(estoque("disp"), c.disp) << c.op << c.opant;
        EXPECT_EQ(estoque("exame"), c.exame) << c.op << c.opant;
        EXPECT_EQ(estoque("consig"), c.consig) << c.op << c.opant;
        EXPECT_EQ(estoque("dp"), c.dp) << c.op << c.opant;
        EXPECT_EQ(estoque("reserva"), c.reserva) << c.op << c.opant;
        // The cancelled order is left with bx '0'.
        EXPECT_EQ(value(QStringLiteral("SELECT bx FROM ctr WHERE nped = :n"), {{QStringLiteral(":n"), nped}}).toString(), QStringLiteral("0"));
    }
}

// A paper note of two sales: keeping the number cancels the notes; freeing it deletes them and takes
// the number off the orders and their money, and the cancellation documents carry none.
TEST_P(CancelamentoNFTest, NotaDePapelComDoisPedidos)
{
    // Same scenario twice: keeping the note number (true), then freeing it (false); the tables are
    // emptied so the second run starts clean.
    for (bool manter : {true, false}) {
        conn().execute(QStringLiteral("DELETE FROM ctr"));
        conn().execute(QStringLiteral("DELETE FROM movcli"));
        conn().execute(QStringLiteral("DELETE FROM nfiscal"));
        conn().execute(QStringLiteral("DELETE FROM caixa"));
        conn().execute(QStringLiteral("DELETE FROM movfin"));
        // Orders 201 and 202 share paper note 55, so loading either one finds both.
        pedido(201, QStringLiteral("2"), QStringLiteral("C"), QStringLiteral("000100"), QStringLiteral("S"), 55, QStringLiteral("NF"));
        pedido(202, QStringLiteral("2"), QStringLiteral("C"), QStringLiteral("000100"), QStringLiteral("S"), 55, QStringLiteral("NF"));
        // 201 has 30 in cash and 202 has an open installment, both carrying note 55, so freeing
        // the number has money rows to clear.
        caixa(201, QStringLiteral("R$"), 30, 55);
        parcela(202, QStringLiteral("N"), 0, 0, 55);
        ui.questions.clear();
        // The scripted answer to the single question is manter; the expectations below require
        // LimparNF to be its opposite.
        core::ScriptedInteraction resposta(manter);
        CancelamentoNF c(ctx(), resposta);
        // Loads only 201; AxNF still has to list both orders of the note.
        ASSERT_TRUE(c.CarregaPedido(201));
        ASSERT_TRUE(c.ChecaCancNF());
        ASSERT_EQ(c.AxNF.size(), 2);
        ASSERT_EQ(resposta.questions.size(), 1);
        EXPECT_TRUE(resposta.questions[0].startsWith(QStringLiteral("ATENÇÃO! Nota Fiscal com vários pedidos!\r")));
        EXPECT_EQ(c.LimparNF, !manter);
        ASSERT_TRUE(c.CancelaNF()) << c.Erro;
        ASSERT_EQ(c.Cancelamentos.size(), 2);
        // One cancellation document per order, numbered one after the other.
        EXPECT_EQ(c.Cancelamentos[1], c.Cancelamentos[0] + 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ctr WHERE nped IN (201, 202) AND bx = '0'")), 2);
        if (manter) {
            // Kept number: both note rows are now es 'C', and the cancellation documents (op '0')
            // carry nf 55.
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM nfiscal WHERE es = 'C'")), 2);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ctr WHERE op = '0' AND nf = 55")), 2);
        } else {
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM nfiscal")), 0);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ctr WHERE nf IS NOT NULL")), 0);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM caixa WHERE nf > 0")), 0);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM movfin WHERE nf > 0")), 0);
        }
        // In both runs every installment ends with baixa 'E'.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM movfin WHERE baixa <> 'E'")), 0);
        // The first cancellation document holds −30 in cash, undoing the 30 received on 201.
        EXPECT_EQ(value(QStringLiteral("SELECT SUM(valor) FROM caixa WHERE nped = :n"), {{QStringLiteral(":n"), c.Cancelamentos[0]}}).toInt(), -30);
    }
}

// The supplier's note: No leaves the purchase as it was; Yes deletes it, its note and its price
// differences, and takes the goods back out.
TEST_P(CancelamentoNFTest, CompraComNotaDoFornecedorExcluida)
{
    pedido(301, QStringLiteral("6"), QStringLiteral("F"), QStringLiteral("ED0001"), QStringLiteral("E"), 777, QStringLiteral("NE"));
    conn().execute(QStringLiteral("INSERT INTO difped (nped, nbook, qtde, tipo) VALUES (301, '000011', 1, 'P')"));
    // Stock starts at 3 so that taking the three purchased units back out ends at 0.
    conn().execute(QStringLiteral("INSERT INTO estoque (nbook, filial, disp) VALUES ('000011', '001', 3)"));
    // The snapshot proves that answering No writes nothing.
    const QString antes = SnapshotSaveTables(conn());
    core::ScriptedInteraction nao(false);
    CancelamentoNF c(ctx(), nao);
    c.defineTipo(QStringLiteral("F"));
    ASSERT_TRUE(c.CarregaPedido(301));
    EXPECT_FALSE(c.ChecaCancNF());
    // The question's ending must say that the movement and the note will be deleted.
    EXPECT_TRUE(nao.questions.value(0).endsWith(QStringLiteral("A movimentação e a Nota serão excluídas. Continuar?")));
    EXPECT_EQ(SnapshotSaveTables(conn()), antes);

    // The second pass goes through cancelar, which has to get past the same question.
    ASSERT_TRUE(cancelar(301, QStringLiteral("F")));
    // The order, its lines, its note and its price differences are all gone.
    for (const char* t : {"ctr", "movfor", "nfiscal", "difped"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE nped = 301").arg(QLatin1String(t))), 0) << t;
    EXPECT_EQ(estoque("disp"), 0);
    // Exactly one CANCPED audit row for the order.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM auditoria WHERE tpev = 'CANCPED' AND nped = 301")), 1);
}

// Customer credit used to pay is free again; money already received, a closed cash and a remittance
// refuse or ask first.
TEST_P(CancelamentoNFTest, CreditoDevolvidoEDependenciasFinanceiras)
{
    pedido(401, QStringLiteral("2"), QStringLiteral("C"), QStringLiteral("000100"), QStringLiteral("S"));
    caixa(401, QStringLiteral("CL"), 30);
    // The credit row below points at this cash entry through nregcx.
    const int nregcx = value(QStringLiteral("SELECT nreg FROM caixa WHERE nped = 401")).toInt();
    // Credit of 30 fully used (baixa 'S', vlbaixa 30) by the cash entry of order 401.
    conn().execute(QStringLiteral("INSERT INTO credcl (nreg, cliforn, credito, vlbaixa, baixa, nregcx, nregfin) VALUES (1, '000100', 30, 30, 'S', :c, 9)"),
                   {{QStringLiteral(":c"), nregcx}});
    ASSERT_TRUE(cancelar(401));
    // After cancelling, the credit is open again (baixa 'N') and no longer points at the cash
    // entry.
    EXPECT_EQ(value(QStringLiteral("SELECT baixa FROM credcl WHERE nreg = 1")).toString(), QStringLiteral("N"));
    EXPECT_EQ(value(QStringLiteral("SELECT nregcx FROM credcl WHERE nreg = 1")).toInt(), 0);
    // The reversing cash entry's description names the order and the customer.
    EXPECT_TRUE(value(QStringLiteral("SELECT descricao FROM caixa WHERE valor < 0")).toString().startsWith(QStringLiteral("Cancelamento Ped 401 José da Silva")));

    // Cash closing 7 of filial 001 is closed; cases with nfecha 7 hit it.
    conn().execute(QStringLiteral("INSERT INTO ctrcx (filial, caixa, nfecha, fechado) VALUES ('001', '1', 7, 1)"));
    // ANA is the session user from SetUp; her admin flag is switched per case below.
    conn().execute(QStringLiteral("INSERT INTO us (nome, filial, admin) VALUES ('ANA', '001', 0)"));
    // baixa, rem and nfecha feed parcela; admin and resposta set the user and the scripted answer;
    // passa is the expected check result; texto is what must be shown.
    struct Caso {
        const char* baixa;
        int rem, nfecha;
        bool admin, resposta, passa;
        const char* texto;
    };
    // Paid installment: refused whatever the answer; rem 1: asked, and No stops; closed cash:
    // refused for a non-admin, asked for an admin, and only Yes lets it pass.
    const Caso casos[] = {
        {"S", 0, 0, false, true, false, "Não é possível cancelar este pedido/Nota Fiscal.\rPossui movimentação financeira já realizada."},
        {"N", 1, 0, false, false, false, "O movimento financeiro já foi enviado para a Matriz.\rCertifique-se que ainda não foi baixado. Continuar?"},
        {"N", 0, 7, false, true, false, "O Caixa que inclui este pedido já foi fechado e não pode mais ser alterado"},
        {"N", 0, 7, true, false, false, "O Caixa deste pedido já foi fechado. Continuar a operação?"},
        {"N", 0, 7, true, true, true, "O Caixa deste pedido já foi fechado. Continuar a operação?"},
    };
    // Orders 420 to 460, one per case.
    int nped = 410;
    for (const Caso& c : casos) {
        nped += 10;
        pedido(nped, QStringLiteral("2"), QStringLiteral("C"), QStringLiteral("000100"), QStringLiteral("S"));
        parcela(nped, QString::fromLatin1(c.baixa), c.rem, c.nfecha);
        conn().execute(QStringLiteral("UPDATE us SET admin = :a WHERE nome = 'ANA'"), {{QStringLiteral(":a"), c.admin ? 1 : 0}});
        core::ScriptedInteraction r(c.resposta);
        CancelamentoNF s(ctx(), r);
        ASSERT_TRUE(s.CarregaPedido(nped));
        EXPECT_EQ(s.ChecaCancNF(), c.passa) << nped;
        // Uses the first message if one was shown, else the first question (an empty string when
        // there was none), so texto can be either.
        const QString dito = r.messages.isEmpty() ? r.questions.value(0) : r.messages.value(0);
        EXPECT_EQ(dito, QString::fromUtf8(c.texto)) << nped;
    }
}

ZC_DB_TEST_SUITE(CancelamentoNFTest);

}  // namespace zc::test
