// The slip run engine: the instalment total of a run, the message lines of single-payment and grouped
// slips, a group's slip issued and cancelled, and online registration reporting per title.
#include "SlipFixture.h"

#include "boletos/FrmUtilBoletos.h"
#include "boletos/OrderSlips.h"
#include "boletos/SlipCancellation.h"
#include "boletos/component/print/BoletoFCFortes.h"
#include "core/PartyLookups.h"
#include "core/UserMessageError.h"

#include <QDir>
#include <QFile>

using namespace zc;
using namespace zc::boletos;

namespace {

class FrmUtilBoletosTest : public test::SlipTest {
protected:
    // Print layout handed to every TFrmUtilBoletos built in a test; as a fixture member it lives
    // as long as each engine made in a test body.
    TRIRiBoletoFCFortes layout;
    // Expects the fixture database to hold party 'C' 000100, the same code every receivable below
    // is inserted under.
    core::Party payer() { return *core::OpenPartyByCode(ctx().db(), QStringLiteral("C"), QStringLiteral("000100")); }
    // Inserts one open ('N') 'BR' receivable for customer 000100, branch 001, due 2030-02-01, with
    // vlpgto and vlvencto both set to valor, and returns its generated nreg, or 0 when no row
    // comes back.
    int receivable(int nped, const QString& compl_, double valor, const QString& extra = {}) {
        // extra is one column=value pair spliced into both lists as raw SQL, e.g.
        // "nominal='UNICA'" adds column nominal with value 'UNICA'; section(u'=', 1) keeps
        // everything after the first '=' so a value may contain '='.
        db::Query q(conn(), QStringLiteral("INSERT INTO movfin (tipo, cliforn, filial, nped, fpg, baixa, compl, vlpgto, "
                                           "vlvencto, dtlcto, dtpgto, dtvencto%1) VALUES ('C', '000100', '001', :n, 'BR', "
                                           "'N', :c, :v, :v, '2030-01-01', '2030-02-01', '2030-02-01'%2) RETURNING nreg")
                                .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra.section(u'=', 0, 0),
                                     extra.isEmpty() ? QString() : QStringLiteral(", ") + extra.section(u'=', 1)));
        // :v is bound once and fills both vlpgto and vlvencto.
        q.bind({{":n", nped}, {":c", compl_}, {":v", valor}}).exec();
        return q.next() ? q.value(0).toInt() : 0;
    }
};

// Ten instalments compl 1 to 10 on order 900; expecting 10 shows compl is compared as a number,
// since as text '9' would rank above '10'.
TEST_P(FrmUtilBoletosTest, InstalmentTotalIsTheNumericHighestOfTheOrder) {
    for (int i = 1; i <= 10; ++i) receivable(900, QString::number(i), 10);
    conn().execute("UPDATE movfin SET baixa = 'E' WHERE compl = '10' AND nped = 901");
    TFrmUtilBoletos engine(ctx(), layout);
    EXPECT_EQ(engine.MaiorParcela(900, QStringLiteral("000100")), 10);
    // Order 0 has no receivables, so the highest instalment is 0.
    EXPECT_EQ(engine.MaiorParcela(0, QStringLiteral("000100")), 0);
}

TEST_P(FrmUtilBoletosTest, SinglePaymentSlipCarriesExactlyItsFourLinesAndOthersTheTypedAndReceivableLines) {
    // nominal 'UNICA' marks this title as the single payment.
    const int unica = receivable(700, QStringLiteral("00"), 90, QStringLiteral("nominal='UNICA'"));
    // vldesc 10 against vlvencto 100 gives the "10% de desconto" in the expected second line.
    conn().execute("UPDATE movfin SET vldesc = 10, vlvencto = 100 WHERE nreg = :r", {{":r", unica}});
    TFrmUtilBoletos engine(ctx(), layout);
    engine.CriaBoletos(QStringLiteral("Padrão"), account("237/09"), payer());
    SlipTitle t;
    t.Operacao = QStringLiteral("PDF");
    t.NF = QStringLiteral("4521");
    t.Compl = QStringLiteral("00");
    t.vNossoNumero = QStringLiteral("58");
    t.VlPgto = Money::fromUnits(90);
    t.DtPgto = t.DtVencto = t.DtLcto = QDate(2030, 2, 1);
    t.NReg = unica;
    // The memo is absent from the single-payment lines below but heads the other slip's message.
    t.Memo = QStringLiteral("NÃO RECEBER APÓS 30 DIAS");
    engine.IncluiTitulo(t);
    // The single-payment slip holds exactly four entries: cashier instruction, discount, a blank,
    // and the NF with 'PARCELA ÚNICA'.
    EXPECT_EQ(engine.Boleto().ListadeBoletos()[0].Mensagem(),
              (QStringList{"Sr(a) Caixa: Não receber após o vencimento. Não receber valor inferior ao do documento.",
                           "Parcela única já calculada com  10% de desconto", "", "NF: 4521 - PARCELA ÚNICA"}));

    // Two instalments on order 701 supply the '/02' in 'Parcela 01/02'.
    receivable(701, QStringLiteral("1"), 30);
    receivable(701, QStringLiteral("2"), 30);
    t.NF = QStringLiteral("4522");
    t.NPed = QStringLiteral("701");
    t.Compl = QStringLiteral("01");
    // This due date appears as 'Vencimento original: 15/01/30', day/month/two-digit year.
    t.DtVencto = QDate(2030, 1, 15);
    engine.IncluiTitulo(t);
    // A slip that is not single payment gets one entry joining memo, customer and NF with
    // instalment, and original due date by newlines.
    EXPECT_EQ(engine.Boleto().ListadeBoletos()[1].Mensagem(),
              QStringList{"NÃO RECEBER APÓS 30 DIAS\nCliente: 000100 - NF: 4522 - Parcela 01/02\nVencimento original: 15/01/30"});
}

// Nine members of group 5 fill three lines: four per line, 'Cliente: 000100' only before the
// first, and the ninth alone on the last.
TEST_P(FrmUtilBoletosTest, GroupedSlipListsItsMembersFourToALine) {
    for (int i = 1; i <= 9; ++i)
        conn().execute("INSERT INTO agrfin (nreg, grupo, nped, nf, compl, vlpgto) VALUES (:r, 5, 800, :nf, '01', 10)",
                       {{":r", i}, {":nf", 100 + i}});
    TFrmUtilBoletos engine(ctx(), layout);
    engine.CriaBoletos(QStringLiteral("Padrão"), account("237/09"), payer());
    QStringList lines;
    // Only the group number is passed; the other three arguments are empty.
    engine.ObsAvulso(lines, {}, {}, {}, 5);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "Cliente: 000100 - NF 101/01 R$10,00 - NF 102/01 R$10,00 - NF 103/01 R$10,00 - NF 104/01 R$10,00");
    EXPECT_EQ(lines[1], "NF 105/01 R$10,00 - NF 106/01 R$10,00 - NF 107/01 R$10,00 - NF 108/01 R$10,00");
    EXPECT_EQ(lines[2], "NF 109/01 R$10,00");
}

TEST_P(FrmUtilBoletosTest, CancellingAnIssuedGroupBringsItsMembersBackAndOnlyItsOwnDiscountEntries) {
    const int a = receivable(600, QStringLiteral("1"), 100);
    const int b = receivable(600, QStringLiteral("2"), 50.5);
    QList<SlipRow> rows = FindSlips(ctx().db(), {QStringLiteral("600"), {}, {}, {}}, SlipListKind::ToIssue, "001");
    ASSERT_EQ(rows.size(), 2);
    for (SlipRow& r : rows) r.imp = QStringLiteral("S");
    const GroupPlan plan = PlanGroup(rows);
    // The plan total is 100 + 50.5 = 150.5.
    EXPECT_EQ(plan.total, Money::fromDouble(150.5));
    const int grupo = SaveGroup(ctx(), rows, plan, QDate(2030, 3, 1), QStringLiteral("000100"), QStringLiteral("José"));
    EXPECT_EQ(grupo, 2);   // the first group ever stored
    // Issue the group's slip, then a discount booked under its document and an unrelated one elsewhere.
    rows = FindSlips(ctx().db(), {QStringLiteral("600"), {}, {}, {}}, SlipListKind::ToIssue, "001");
    // After saving, the two members no longer show up to issue; only the group's single receivable
    // does.
    ASSERT_EQ(rows.size(), 1);
    rows[0].imp = QStringLiteral("S");
    TFrmUtilBoletos engine(ctx(), layout);
    IssueRequest req{QStringLiteral("PDF"), QStringLiteral("Padrão"), {}, QDir(tempPath()).filePath("g.pdf")};
    // IssueSlips writes the issued document number back into rows, read on the next line.
    IssueSlips(ctx(), engine, account("237/09"), payer(), rows, req);
    const QString doc = rows[0].ndocto;
    // A discount of 5 on the group receivable, then two caixa entries under its document: one for
    // 000100/001, one for 000200/002.
    conn().execute("UPDATE movfin SET vldesc = 5 WHERE nreg = :r", {{":r", rows[0].nreg}});
    conn().execute("INSERT INTO caixa (ndocto, valor, cliforn, filial) VALUES (:d, -5, '000100', '001')", {{":d", doc}});
    conn().execute("INSERT INTO caixa (ndocto, valor, cliforn, filial) VALUES (:d, -5, '000200', '002')", {{":d", doc}});

    const QList<SlipRow> issued = FindIssuedSlips(conn(), {QStringLiteral("600"), {}, {}, {}});
    ASSERT_EQ(issued.size(), 1);
    // The cancel question warns that the slip holds grouped orders.
    EXPECT_TRUE(CancelQuestion(conn(), issued[0]).contains("ATENÇÃO! Boleto com pedidos/notas agrupadas!"));
    CancelSlip(ctx(), issued[0]);
    // Two open rows of order 600 totalling 150.5 exist afterwards, while a and b themselves stay
    // at 'E' (line below), so the members come back as new rows.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM movfin WHERE nped = 600 AND baixa = 'N'").toInt(), 2);
    EXPECT_EQ(conn().scalar("SELECT SUM(vlpgto) FROM movfin WHERE nped = 600 AND baixa = 'N'").toDouble(), 150.5);
    EXPECT_EQ(conn().scalar("SELECT baixa FROM movfin WHERE nreg = :r", {{":r", issued[0].nreg}}).toString(), "E");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM movfin WHERE nreg IN (:a, :b) AND baixa = 'E'", {{":a", a}, {":b", b}}).toInt(), 2);
    // Every agrfin link of the group is removed.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM agrfin").toInt(), 0);
    // One of the two caixa entries remains: the entry under another customer and branch is not
    // removed.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM caixa WHERE ndocto = :d", {{":d", doc}}).toInt(), 1);
}

TEST_P(FrmUtilBoletosTest, ReprintKeepsItsNumberNewRowsTakeTheNextAndAnotherAccountIsRefused) {
    const int nped = saveSlipSale();
    // Instalment 2 already carries number 000000000427, account 237/09 and document X1, which
    // makes it a reprint.
    conn().execute("UPDATE movfin SET nrobanco = '000000000427', banco = '237/09', ndocto = 'X1' WHERE nped = :n AND compl = '2'",
                   {{":n", nped}});
    QList<SlipRow> rows = FindSlips(ctx().db(), {QString::number(nped), {}, {}, {}}, SlipListKind::ToIssue, "001");
    ASSERT_EQ(rows.size(), 3);
    for (SlipRow& r : rows) r.imp = QStringLiteral("S");
    TFrmUtilBoletos engine(ctx(), layout);
    IssueRequest req{QStringLiteral("PDF"), QStringLiteral("Padrão"), {}, QDir(tempPath()).filePath("r.pdf")};
    // A slip issued under one account is never reprinted under another; nothing is written.
    QList<SlipRow> copy = rows;
    // Account 237/02 differs from instalment 2's 237/09, so the run throws.
    EXPECT_THROW(IssueSlips(ctx(), engine, account("237/02"), payer(), copy, req), core::UserMessageError);
    // The 237/02 sequence still reads 57 after the refused run, so nothing was written to it.
    EXPECT_EQ(conn().scalar("SELECT seq FROM configbol WHERE codigo = '237/02'").toInt(), 57);
    IssueSlips(ctx(), engine, account("237/09"), payer(), rows, req);
    const QString n = QString::number(nped);
    // Instalments 1 and 3 take new numbers and documents of nped followed by compl; instalment 2
    // keeps 000000000427 and X1.
    EXPECT_EQ(slipColumns(nped), (QStringList{"01|000000000585|" + n + "01|237/09|N", "02|000000000427|X1|237/09|N",
                                              "03|000000000593|" + n + "03|237/09|N"}));
    // The slip shows '00000000042', the stored twelve digits '000000000427' without the last one.
    EXPECT_EQ(engine.Boleto().ListadeBoletos()[1].NossoNumero(), "00000000042");
}

TEST_P(FrmUtilBoletosTest, UndoingAGroupRecreatesDeletedMembersFromTheirCopy) {
    receivable(610, QStringLiteral("1"), 100);
    const int b = receivable(610, QStringLiteral("2"), 50.5);
    QList<SlipRow> rows = FindSlips(ctx().db(), {QStringLiteral("610"), {}, {}, {}}, SlipListKind::ToIssue, "001");
    for (SlipRow& r : rows) r.imp = QStringLiteral("S");
    SaveGroup(ctx(), rows, PlanGroup(rows), QDate(2030, 3, 1), QStringLiteral("000100"), QStringLiteral("José"));
    // Member b is deleted after grouping, so UndoGroup has to recreate it; the expected 50.5 row
    // shows its amount returns.
    conn().execute("DELETE FROM movfin WHERE nreg = :r", {{":r", b}});
    rows = FindSlips(ctx().db(), {QStringLiteral("610"), {}, {}, {}}, SlipListKind::ToIssue, "001");
    ASSERT_EQ(rows.size(), 1);
    UndoGroup(ctx(), rows[0]);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM movfin WHERE nped = 610 AND baixa = 'N'").toInt(), 2);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM movfin WHERE nped = 610 AND baixa = 'N' AND vlpgto = 50.5").toInt(), 1);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM agrfin").toInt(), 0);
}

TEST_P(FrmUtilBoletosTest, RegistrationReportsTitlesWithoutPayloadAndKeepsEachReply) {
    TFrmUtilBoletos engine(ctx(), layout);
    engine.CriaBoletos(QStringLiteral("Padrão"), account("237/09"), payer());
    // Three titles with operation 'Registrar' and nosso número 58 to 60.
    for (int i = 0; i < 3; ++i) {
        SlipTitle t;
        t.Operacao = QStringLiteral("Registrar");
        t.vNossoNumero = QString::number(58 + i);
        t.NDocto = QString::number(i);
        t.VlPgto = Money::fromUnits(10);
        t.DtPgto = t.DtVencto = t.DtLcto = QDate(2030, 2, 1);
        engine.IncluiTitulo(t);
    }
    EXPECT_FALSE(engine.Registra_BoletoWS(tempPath()));   // no bank client yet: refused, not pretended
    SlipWebServiceSettings seen;
    // The injected sender records the settings it gets and returns one reply per title, in order:
    // PIX, error, PIX.
    engine.setWebServiceSend([&](TRIRiBoleto&, const SlipWebServiceSettings& s, QStringList& replies) {
        seen = s;
        // The third reply starts with CR LF before its member, and its PIX is still read.
        replies << "{\"qrCodePix\": \"PIX0\"}" << "{\"erro\": \"x\"}" << "{\r\n\"qrCodePix\": \"PIX2\"}";
        return true;
    });
    // The result is false with one of three replies an error, while the two good replies still
    // fill Instrucao3.
    EXPECT_FALSE(engine.Registra_BoletoWS(tempPath()));
    // The settings handed to the sender for this account are homologation with version V1.
    EXPECT_TRUE(seen.homologacao);
    EXPECT_EQ(seen.versao, "V1");
    EXPECT_EQ(engine.Boleto().ListadeBoletos()[0].Instrucao3(), "PIX0");
    EXPECT_EQ(engine.Boleto().ListadeBoletos()[2].Instrucao3(), "PIX2");
    EXPECT_EQ(engine.registrationErrors().size(), 1);
    // Each reply is saved as RetBolPix_<index>.txt under the given path, the error reply included.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(QFile::exists(QDir(tempPath()).filePath(QStringLiteral("RetBolPix_%1.txt").arg(i))));
}

ZC_DB_TEST_SUITE(FrmUtilBoletosTest);

}  // namespace
