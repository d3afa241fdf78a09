/*
 * Drives the order printing routines against a database fixture and a print sink that keeps every
 * job in memory, comparing the bytes of each job with the expected text. SetUp seeds one company,
 * three parties and a cfg row, then each test builds a TextReceipt through receipt(), hands it to
 * OrderPrinting and reads jobs->docs in the order the jobs were closed. Tests that need another
 * width or page setting call setCfg before building the receipt.
 */
#include "PrintCapture.h"
#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "core/Interaction.h"
#include "orders/OrderPrinting.h"
#include "orders/TextReceipt.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

using namespace zc;
using namespace zc::orders;
using zc::orders::test::CapturedJobs;

namespace {

// Parses a decimal text into Money. The result of Money::parse is not checked, so a text that does
// not parse yields whatever a default Money holds.
Money opm(const char* text) {
    Money m;
    Money::parse(QString::fromLatin1(text), &m);
    return m;
}

// Unit price times quantity, rounded half-even to two decimals. For example, 36 × 2 gives 72,00,
// the Valor expected in the sale receipt.
Money lineValueOf(Money prunit, int qtde) { return (prunit * int64_t(qtde)).roundedHalfEven(2); }

// The job is read as Latin-1 and split on line feeds. A job ending in a line feed would leave an
// empty last entry, so that entry is dropped and indexes and sizes count only printed lines.
QStringList jobLines(const QByteArray& doc) {
    QStringList l = QString::fromLatin1(doc).split(u'\n');
    if (!l.isEmpty() && l.back().isEmpty()) l.removeLast();
    return l;
}

// VALOR comes from the unit price alone, not from list price and discount, so desc only shows in
// layouts with a discount column. For example, item(…, 3, "40", 10, "36") holds VALOR 108,00.
AuxPed item(const char* nbook, const char* titulo, int qtde, const char* prlista, double desc, const char* prunit) {
    AuxPed a;
    a.NBOOK = QString::fromLatin1(nbook);
    a.TITULO = QString::fromUtf8(titulo);
    a.SHORTN = QStringLiteral("EDA");
    a.QTDE = qtde;
    a.PRLISTA = opm(prlista);
    a.DESCONTO = desc;
    a.PRUNIT = opm(prunit);
    a.VALOR = lineValueOf(a.PRUNIT, qtde);
    a.ST = QStringLiteral("I");
    return a;
}

class OrderPrintingTest : public zc::test::DbTest {
protected:
    // NrHDLocal 7 and vFilial "01" are the same values setCfg writes into nrohd and filial. "POS"
    // passes anyPortButAbsent, and only the failure test replaces it with "ausente".
    void SetUp() override {
        DbTest::SetUp();
        core::Session s;
        s.vFilial = "01";
        s.NrHDLocal = 7;
        s.vImpPed = "POS";
        s.vMiniImpPed = "Elgin";
        s.vTipoCF = "CL";
        ctx = std::make_unique<core::AppContext>(openAnother(), s);
        auto& db = ctx->db();
        // vlnf 'V' gives the unit-price receipt layout and the list-price test switches it to 'L'.
        // pedff is toggled between 'V' and 'Q' by the supplier test.
        db.execute("INSERT INTO empresa (filial, nome, razsocial, cgc, cidade, vlnf, descnf, pedff) VALUES "
                   "('01', 'Livraria Sol', 'LIVRARIA SOL LTDA', '11.222.333/0001-81', 'Niterói', 'V', '%', 'Q')");
        // The three parties are a customer with a full address (the default of job()), the
        // consumer 000001, and the supplier F00001 used for supplier orders.
        db.execute("INSERT INTO cliforn (codigo, tipo, nome, endereco, num, complemento, bairro, cep, cidade, estado, "
                   "cgc, contato, telres, fax) VALUES "
                   "('000123', 'C', 'Escola Modelo', 'Rua das Flores', '10', 'Sala 2', 'Centro', '24000-000', 'Niterói', "
                   "'RJ', '123.456.789-09', 'Ana', '2122223333', ''), "
                   "('000001', 'C', 'Consumidor', '', '', '', '', '', '', '', '', '', '', ''), "
                   "('F00001', 'F', 'Editora Lua', 'Av Brasil', '500', '', 'Penha', '21000-000', 'Rio de Janeiro', 'RJ', "
                   "'99.888.777/0001-66', 'Beto', '', '')");
        // Width 48 is the receipt width every test starts from; pagped "1" is the full-page
        // setting.
        setCfg(48, "1");
        // Receipts print the clock's current date, not the job's dtped of 2024-03-05, so expected
        // dates are built from this value.
        today = ctx->clock().pegaData();
    }
    void setCfg(int largura, const char* pagped) {
        auto& db = ctx->db();
        // All cfg rows are deleted first, so the table never holds more than the one row this
        // method inserts.
        db.execute("DELETE FROM cfg");
        db::Query q(db, "INSERT INTO cfg (nrohd, filial, largura, pagped) VALUES ('7', '01', :l, :p)");
        q.bind(":l", largura).bind(":p", QString::fromLatin1(pagped)).exec();
    }
    // Each call makes a new TextReceipt whose sinks append to the shared jobs list. The port check
    // is replaced so that only "ausente" counts as absent.
    std::unique_ptr<TextReceipt> receipt() {
        auto r = std::make_unique<TextReceipt>(*ctx, zc::orders::test::captureFactory(jobs));
        r->MiniImpressora().portAvailable = zc::orders::test::anyPortButAbsent;
        return r;
    }
    // Every job has order number 4512, op "2", date 2024-03-05 and time 09:41. The party defaults
    // to the customer with a full address.
    OrderPrintJob job(const char* titulo, const char* party = "000123") {
        OrderPrintJob j;
        j.titulo = QString::fromUtf8(titulo);
        j.cliforn = QString::fromLatin1(party);
        j.op = "2";
        j.nped = 4512;
        j.dtped = QDate(2024, 3, 5);
        j.hora = "09:41";
        return j;
    }

    std::unique_ptr<core::AppContext> ctx;
    // This is a shared_ptr because captureFactory copies it into every sink it creates.
    std::shared_ptr<CapturedJobs> jobs = std::make_shared<CapturedJobs>();
    QDate today;
};

TEST_P(OrderPrintingTest, ReceiptOfASaleWithUnitPricesIsExactAndCut) {
    auto r = receipt();
    OrderPrinting p(*ctx, *r, nullptr);
    OrderPrintJob j = job("Venda");
    j.frete = opm("5");
    j.memo << "Entregar pela manha";
    std::vector<AuxPed> items{item("000010", "Dom Casmurro", 2, "40", 10, "36"),
                              item("000011", "Excluído", 1, "9", 0, "9")};
    // The line marked "E" is left out of the printed receipt. Only the first line prints, and the
    // totals come from it alone: 72,00 plus freight 5,00 gives 77,00.
    items[1].ST = "E";
    ASSERT_TRUE(p.PrintOrderReceipt(j, items));
    ASSERT_EQ(jobs->docs.size(), 1u);
    const QString d = today.toString("dd/MM/yy");
    const QStringList expected{
        "",
        QString(48, '='),
        "                  LIVRARIA SOL                  ",
        QString(48, '='),
        "Venda: 4512                      " + d + "  09:41",
        "Cli: 000123 Escola Modelo                       ",
        "End: Rua das Flores 10 Sala 2 Centro",
        "     24000-000 Niterói RJ",
        "Tel: 2122223333",
        QString(48, '-'),
        "Cod/Descricao      Qtde      PrUnit        Valor",
        QString(48, '-'),
        "000010 DOM CASMURRO",
        "                2 x         36,00          72,00",
        QString(48, '-'),
        "Qtde:    2             Total Produtos:     72,00",
        "Frete/Outros:     5,00          Total:     77,00",
        QString(48, '-'),
        "Entregar pela manha",
        "Recebido:____________ Exped:________________",
        "********** DOCUMENTO SEM VALOR FISCAL **********",
        QString(5, '\x1D').replace("\x1D\x1D\x1D\x1D\x1D", "\n\n\n\n\n") + "\x1DV",
    };
    // chopped(1) drops the job's final character before splitting. The last expected entry holds
    // five line feeds followed by the ending bytes, so want is joined and split again to get the
    // same line count.
    const QStringList got = QString::fromLatin1(jobs->docs[0]).chopped(1).split('\n');
    const QStringList want = expected.join('\n').split('\n');
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << i;
    // Cupom has one entry fewer than expected because the ending bytes are added only when the
    // receipt is turned into print text (see the TextReceiptCupom test below).
    EXPECT_TRUE(r->Cupom.size() == expected.size() - 1) << "the viewer keeps the receipt as composed";
}

// With vlnf 'L' the Desc% column appears and PrUnit shows the list price. The printed value is
// still VALOR: 3 × 36 = 108,00. The consumer prints as a name without a code.
TEST_P(OrderPrintingTest, ListPriceLayoutAndTheAnonymousConsumer) {
    ctx->db().execute("UPDATE empresa SET vlnf = 'L'");
    auto r = receipt();
    OrderPrinting p(*ctx, *r, nullptr);
    ASSERT_TRUE(p.PrintOrderReceipt(job("Venda", "000001"), {item("000010", "Dom Casmurro", 3, "40", 10, "36")}));
    const QStringList l = jobLines(jobs->docs.at(0));
    EXPECT_TRUE(l.contains("Cli: CONSUMIDOR")) << l.join('\n').toStdString();
    EXPECT_TRUE(l.contains("Cod/Descricao   Qtde    PrUnit  Desc%      Valor")) << l.join('\n').toStdString();
    EXPECT_TRUE(l.contains("                3 x      40,00    10%     108,00")) << l.join('\n').toStdString();
}

TEST_P(OrderPrintingTest, MatrixOrderPagesCarryHeaderAndPageNumber) {
    // Width 136 with pagped "2" asks for half pages, but 60 lines do not fit one, so full 66-line
    // pages are used and two jobs result.
    setCfg(136, "2");
    auto r = receipt();
    OrderPrinting p(*ctx, *r, nullptr);
    std::vector<AuxPed> items;
    for (int i = 0; i < 60; ++i) items.push_back(item("000010", "Iracema", 1, "20", 0, "20"));
    ASSERT_TRUE(p.PrintOrderMatrix(job("Orçamento"), items));
    EXPECT_EQ(r->QtLinhasPag, 66);  // 60 items need full pages even with half pages configured
    ASSERT_EQ(jobs->docs.size(), 2u);
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        const QStringList l = jobLines(jobs->docs[page]);
        EXPECT_EQ(l.size(), 66);
        EXPECT_TRUE(l[0].startsWith("\x1B@\x1B!\x01")) << "reset and condensed";
        // The title "Orçamento" prints without its cedilla and is right-aligned, so the line fills
        // all 136 columns.
        EXPECT_TRUE(l[1].endsWith("Orcamento: 4512"));
        EXPECT_EQ(l[1].size(), 136);
        EXPECT_TRUE(l[3].startsWith("Cli: 000123 Escola Modelo"));
        EXPECT_TRUE(l[3].endsWith(QString("Pag: 00%1").arg(page + 1)));
        EXPECT_EQ(l[3].size(), 136);
        EXPECT_EQ(l[8], QString("Codigo Editora Descricao").leftJustified(101) + "            Qtde   PrUnit     Valor");
    }
    const QStringList first = jobLines(jobs->docs[0]);
    // The line is 22 characters of code, SHORTN and upper-cased title, then 90 spaces (136 − 39 −
    // 7), then 24 characters of numeric columns: 22 + 90 + 24 = 136.
    EXPECT_EQ(first[57], "000010 EDA     IRACEMA" + QString(136 - 39 - 7, ' ') + "    1    20,00     20,00");
    EXPECT_EQ(first[59].trimmed(), TextReceipt::kContinua);
    const QStringList last = jobLines(jobs->docs[1]);
    // The totals appear only on the last page: 60 × 20,00 = 1.200,00.
    EXPECT_TRUE(last.contains("Total Bruto :    1.200,00" + QString(136 - 67, ' ') + "Qtde:    60    Total Produtos :   1.200,00")) << last.join('\n').toStdString();
    EXPECT_EQ(last[59].left(13), "Recebido por:") << "after the blank lines that fill the items area";
}

TEST_P(OrderPrintingTest, PageSizeFollowsTheSettingAndTheItemCount) {
    struct Case { const char* pagped; int qtreg, lines, limit; };
    // With pagped "2", 25 lines fit a 33-line half page with limit 28, while 26 lines need a full
    // 66-line page with limit 58. "1" and an empty setting always give a full page.
    const Case cases[] = {{"2", 25, 33, 28}, {"2", 26, 66, 58}, {"1", 3, 66, 58}, {"", 3, 66, 58}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pagped) + " " + std::to_string(c.qtreg));
        setCfg(136, c.pagped);
        auto r = receipt();
        r->DefinePagina(c.qtreg);
        EXPECT_EQ(r->QtLinhasPag, c.lines);
        EXPECT_EQ(r->LimLinhas, c.limit);
    }
}

TEST_P(OrderPrintingTest, SupplierOrderWithAndWithoutPrices) {
    setCfg(136, "1");
    AuxPedFF a;
    a.NBOOK = "000010";
    a.ISBN = "9788535910667";
    a.SHORTN = "EDL";
    a.TITULO = "Dom Casmurro";
    a.QTDE = 4;
    a.PRLISTA = opm("40");
    a.DESCONTO = 30;
    a.VALOR = opm("112");
    for (const char* pedff : {"V", "Q"}) {
        SCOPED_TRACE(pedff);
        db::Query(ctx->db(), "UPDATE empresa SET pedff = :p").bind(":p", QString::fromLatin1(pedff)).exec();
        // Each pass reads the first job, so jobs from the previous pass are cleared.
        jobs->docs.clear();
        auto r = receipt();
        OrderPrinting p(*ctx, *r, nullptr);
        OrderPrintJob j = job("Pedido", "F00001");
        // tipoCF "FF" with party F00001 makes the party line start with "For:" instead of "Cli:".
        j.tipoCF = "FF";
        j.op = "6";
        ASSERT_TRUE(p.PrintSupplierOrderMatrix(j, {a}));
        const QStringList l = jobLines(jobs->docs.at(0));
        const bool priced = QString(pedff) == "V";
        EXPECT_TRUE(l[3].startsWith("For: F00001 Editora Lua"));
        const QString head = "000010 9788535910667 EDL     DOM CASMURRO";
        if (priced) {
            // The priced layout shows list price 40,00, discount 30,00 and the stored VALOR
            // 112,00, which equals 4 × 40 × 0,70.
            EXPECT_TRUE(l.contains(head + QString(136 - 59 - 12, ' ') + "    4    40,00 30,00    112,00")) << l.join('\n').toStdString();
            EXPECT_TRUE(l.contains("         3. Enviar sempre a ultima edicao do produto pedido.")) << l.join('\n').toStdString();
        } else {
            // Without prices, only the quantity follows the title, and the total row holds just
            // the quantity sum.
            EXPECT_TRUE(l.contains(head + QString(136 - 35 - 12, ' ') + "     4")) << l.join('\n').toStdString();
            EXPECT_TRUE(l.contains("ATENCAO: Enviar sempre a ultima edicao do produto pedido.")) << l.join('\n').toStdString();
            EXPECT_TRUE(l.contains("Total do pedido:" + QString(136 - 6 - 16, ' ') + "     4")) << l.join('\n').toStdString();
        }
        // The numbered note on prices and discounts prints only in the priced layout.
        EXPECT_EQ(l.contains("ATENCAO: 1. O pedido devera ser enviado obedecendo os precos e descontos acima."), priced);
    }
}

TEST_P(OrderPrintingTest, PickingListPrintsSeparatedQuantities) {
    setCfg(136, "1");
    auto r = receipt();
    OrderPrinting p(*ctx, *r, nullptr);
    AuxPedFF a;
    a.NBOOK = "000010";
    a.TITULO = "Iracema";
    a.QTDE = 5;
    // QTSEP fills the aSep column, which sits beside Qtde in both the item line and the total row:
    // 5 and 3.
    a.QTSEP = 3;
    OrderPrintJob j = job("Pedido");
    j.subtitulo = "Itens a Separar";
    ASSERT_TRUE(p.PrintSupplierOrderMatrix(j, {a}));
    const QStringList l = jobLines(jobs->docs.at(0));
    EXPECT_EQ(l[3].trimmed(), "Itens a Separar");
    EXPECT_TRUE(l[9].endsWith(QString(25, ' ') + "Qtde  aSep"));
    EXPECT_TRUE(l.contains("Total do pedido:" + QString(136 - 10 - 16, ' ') + "   5     3")) << l.join('\n').toStdString();
    EXPECT_FALSE(l.join('\n').contains("ATENCAO")) << "a customer's picking list has no supplier notes";
}

TEST_P(OrderPrintingTest, PrinterThatCannotBeOpenedStopsEveryRoutine) {
    // The port "ausente" fails the replaced port check, so none of the four routines produces a
    // job. Each routine shows its own message through ui, giving four messages.
    ctx->session().vImpPed = "ausente";
    auto r = receipt();
    core::ScriptedInteraction ui;
    OrderPrinting p(*ctx, *r, &ui);
    EXPECT_FALSE(p.PrintOrderMatrix(job("Venda"), {item("000010", "X", 1, "1", 0, "1")}));
    EXPECT_FALSE(p.PrintOrderReceipt(job("Venda"), {}));
    EXPECT_FALSE(p.PrintCashMovementReceipt("Sangria", "01", "MARIA", {}, opm("10")));
    EXPECT_FALSE(p.PrintPaymentReceipt(1, {}));
    EXPECT_TRUE(jobs->docs.empty());
    ASSERT_EQ(ui.messages.size(), 4);
    EXPECT_EQ(ui.messages[0], "Ocorreu um problema ao ativar a mini-impressora. Verifique");
}

TEST_P(OrderPrintingTest, FailedJobIsNotReportedAsPrinted) {
    auto r = receipt();
    OrderPrinting p(*ctx, *r, nullptr);
    // An open failure in the sink must surface as a false result, not as a printed receipt.
    jobs->refuseOpen = true;
    EXPECT_FALSE(p.PrintOrderReceipt(job("Venda"), {item("000010", "X", 1, "1", 0, "1")}));
}

TEST_P(OrderPrintingTest, CashVoucher) {
    auto r = receipt();
    OrderPrinting p(*ctx, *r, nullptr);
    ASSERT_TRUE(p.PrintCashMovementReceipt("Sangria", "01", "MARIA", {"Troco do dia"}, opm("1250.5"), "18:02"));
    const QStringList l = jobLines(jobs->docs.at(0));
    // The title is padded to 33 columns before the date and time.
    EXPECT_EQ(l[4], "Sangria" + QString(33 - 7, ' ') + today.toString("dd/MM/yy") + "  18:02");
    EXPECT_EQ(l[5], "Caixa: 01 - Operador: MARIA");
    EXPECT_EQ(l[7], "Troco do dia");
    // The value is right-aligned: 7 + 31 + 10 characters give the 48-column width.
    EXPECT_EQ(l[9], "Valor: " + QString(38 - 7, ' ') + "  1.250,50");
}

TEST_P(OrderPrintingTest, PaymentReceiptListsReceivedAndSettledRows) {
    setCfg(136, "1");
    auto& db = ctx->db();
    // The receipt header comes from ctrrec and its rows from recibos. The dtcad 2024-03-05 is the
    // date written out in words near the end.
    db.execute("INSERT INTO ctrrec (recibo, cliente, dtcad, valor) VALUES (77, '000123', '2024-03-05', 150)");
    db.execute("INSERT INTO recibos (recibo, cliente, dc, tipo, ndocto, nf, dtvencto, valor, valorpg, juros, desconto) VALUES "
               "(77, '000123', 'D', 'DP', '4512/1', 900, '2024-02-10', 100, 100, 2, 0), "
               "(77, '000123', 'C', 'CH', '000555', 0, '2024-03-20', 150, 0, 0, 0), "
               "(77, '000123', 'D', 'DP', '4513/1', 901, '2024-02-20', 50, 50, 0, 2)");
    auto r = receipt();
    OrderPrinting p(*ctx, *r, nullptr);
    ASSERT_TRUE(p.PrintPaymentReceipt(77, "Pagamento parcial"));
    const QStringList l = jobLines(jobs->docs.at(0));
    const QString M(5, ' ');
    EXPECT_EQ(l[0], "\x1B@");
    EXPECT_TRUE(l[1].endsWith("    Recibo: 77"));
    EXPECT_EQ(l[1].size(), 75);
    // The C row (a cheque) shows its due date with a four-digit year and only its value.
    EXPECT_TRUE(l.contains(M + "CH    000555                            20/03/2024              150,00")) << l.join('\n').toStdString();
    // Settled D rows add interest and subtract discount: 100 + 2 = 102,00 here, and 50 − 2 = 48,00
    // on the next row.
    EXPECT_TRUE(l.contains(M + "DP 4512/1       900     10/02/24    100,00   100,00     2,00    102,00")) << l.join('\n').toStdString();
    EXPECT_TRUE(l.contains(M + "DP 4513/1       901     20/02/24     50,00    50,00    -2,00     48,00")) << l.join('\n').toStdString();
    // The settled total is the sum of the D rows, 102 + 48 = 150,00.
    EXPECT_TRUE(l.contains(M + "Total Baixado: " + QString(45, ' ') + "    150,00")) << l.join('\n').toStdString();
    EXPECT_TRUE(l.contains(M + "Descricao: Pagamento parcial")) << l.join('\n').toStdString();
    EXPECT_TRUE(l.contains(M + "Niterói, 05 de março de 2024")) << l.join('\n').toStdString();
    EXPECT_TRUE(l.contains(M + "CNPJ: 11.222.333/0001-81")) << l.join('\n').toStdString();
    EXPECT_EQ(l.size(), 66);
}

ZC_DB_TEST_SUITE(OrderPrintingTest);

}  // namespace

// This test needs only a cfg table in an in-memory SQLite database. Width alone decides the
// output: 64 wraps the text in the condensed tags and adds the cut, 48 adds only the cut, and 40
// adds neither.
TEST(TextReceiptCupom, WidthDecidesCondensedAndCutAndTheTextStays) {
    db::ConnectionParams cp;
    cp.dialect = db::Dialect::SQLite;
    cp.sqlitePath = ":memory:";
    auto conn = std::make_unique<db::Connection>(cp);
    conn->execute("CREATE TABLE cfg (nrohd VARCHAR(40), filial VARCHAR(3), largura INT, pagped VARCHAR(1))");
    core::AppContext ctx(std::move(conn));
    TextReceipt r(ctx);
    // The leading empty entry becomes the leading line feed of each expected text.
    r.Cupom << "" << "A";
    struct Case { int width; const char* text; };
    const Case cases[] = {{64, "<c>\nA\n</c></corte_total>\n"}, {48, "\nA\n</corte_total>\n"}, {40, "\nA\n"}};
    for (const Case& c : cases) {
        r.Largura = c.width;
        EXPECT_EQ(r.cupomText(), QString::fromLatin1(c.text)) << c.width;
        // cupomText builds the text without changing Cupom, so repeated calls start from the same
        // lines.
        EXPECT_EQ(r.Cupom, QStringList({"", "A"}));
    }
}
