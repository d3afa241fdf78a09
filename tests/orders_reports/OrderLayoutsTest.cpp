/*
 * Checks the printed order layouts end to end. The fixture seeds one company, a customer and a
 * supplier, two books with shelf locations, firm order 501 and quote 900, and both orders carry
 * the same lines and prices. Each test loads an order through OrderReportService, renders it with
 * one of four layout classes and compares text extracted from the PDF. LineWith matches whole
 * lines, so each check covers column order and number formatting together. The layout-fit test
 * uses prepare and cutTexts instead of a PDF to find values clipped by their column.
 */
#include "common/PdfText.h"
#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "orders/reports/FrmRItSep.h"
#include "orders/reports/FrmROrc.h"
#include "orders/reports/FrmRPed.h"
#include "orders/reports/FrmRPed2.h"
#include "orders/reports/OrderReportData.h"
#include "platform/report/ReportDocument.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::orders;


// Declared in Qt's namespace so gtest finds it by argument-dependent lookup and prints a failing
// QString as quoted text instead of its default byte dump.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {



// Each test gets branch 01 data plus a context on a second connection from openAnother, and every
// seeded row uses the session's branch.
class OrderLayoutsTest : public zc::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        core::Session s;
        s.vFilial = "01";
        ctx = std::make_unique<core::AppContext>(openAnother(), s);
        auto& db = ctx->db();
        db.execute("INSERT INTO empresa (filial, nome, ltimbre1) VALUES ('01', 'Livraria Sol', 'LIVRARIA SOL LTDA')");
        db.execute("INSERT INTO cliforn (codigo, tipo, nome, endereco, num, cidade, estado, contato, telres, fax) VALUES "
                   "('000123', 'C', 'Escola Modelo', 'Rua das Flores', '10', 'Niterói', 'RJ', 'Ana', '2122223333', '2144445555'), "
                   "('F00001', 'F', 'Editora Lua', '', '', '', '', '', '', '')");
        db.execute("INSERT INTO livros (nbook, isbn1, title, edition, ano, autor, author, publisher) VALUES "
                   "('000010', '9788535900001', 'O CORTICO', '2', '2020', '', 'AZEVEDO', 'F00001'), "
                   "('000011', '9788535900002', 'DOM CASMURRO', '', '', 'Machado de Assis', 'MACHADO', 'F00001')");
        db.execute("INSERT INTO estoque (nbook, filial, locest) VALUES ('000010', '01', 'A-12'), ('000011', '01', 'B-03')");
        db.execute("INSERT INTO vendedor (codigo, nome) VALUES ('V1', 'Carla')");
        db.execute("INSERT INTO transp (codigo, nome) VALUES ('T1', 'Rapido Sul')");
        // Shelf locations start off and a test turns them on itself; order 501's note has two
        // lines so both can be checked in the printout.
        setLocalizador(false);
        const QDate d(2024, 3, 5);
        db.execute("INSERT INTO ctr (nped, op, cliforn, tipo, filial, dtped, nf, obs, vlfrete, vlseg, vlacess, vloutros) "
                   "VALUES (501, '2', '000123', 'C', '01', :d, 77, :obs, 0, 0, 0, 0)",
                   {{":d", d}, {":obs", QStringLiteral("Entregar pela manhã\nPortaria 2")}});
        db.execute("INSERT INTO ctrped (nped, op, cliforn, filial, dtped, vendedor, transp, vloutros, vlacess, obs) "
                   "VALUES (900, 'O', '000123', '01', :d, 'V1', 'T1', 0, 0, 'Separar hoje')",
                   {{":d", d}});
        // Each book goes into movcli for order 501 and into orc for quote 900 with the same
        // prices, but only the quote keeps qtsep, so the firm order has nothing to separate.
        // Totals come to 2222.10 + 120 = 2342.10 for 2 + 3 copies.
        struct Line { const char* nbook; int qtde, qtsep; double prlista, prunit, desconto, valor; };
        for (const Line& l : {Line{"000010", 2, 0, 1234.50, 1111.05, 10, 2222.10}, Line{"000011", 3, 3, 40, 40, 0, 120}}) {
            for (const char* table : {"movcli", "orc"}) {
                const bool quote = QLatin1String(table) == QLatin1String("orc");
                db.execute(QStringLiteral("INSERT INTO %1 (nped, nbook, filial, shortn, qtde, qtsep, prlista, prunit, desconto, "
                                          "vlvenda) VALUES (:n, :b, '01', 'EDA', :q, :s, :pl, :pu, :d, :v)").arg(table),
                           {{":n", quote ? 900 : 501}, {":b", l.nbook}, {":q", l.qtde}, {":s", quote ? l.qtsep : 0},
                            {":pl", l.prlista}, {":pu", l.prunit}, {":d", l.desconto}, {":v", l.valor}});
            }
        }
    }
    // Deleting before inserting keeps base at a single row, so the layouts read exactly this flag.
    void setLocalizador(bool on) {
        ctx->db().execute("DELETE FROM base");
        ctx->db().execute("INSERT INTO base (codigo, imp_localizador) VALUES ('1', :f)", {{":f", on ? 1 : 0}});
    }
    // Every call writes the same r.pdf in the temp directory, so each call overwrites the last;
    // the text is extracted before returning.
    template <class Layout>
    QString print(const OrderReportData& d) {
        Layout rel(*ctx);
        rel.setPrinters({});
        rel.setOrder(d);
        const QString path = QDir(tempPath()).filePath(QStringLiteral("r.pdf"));
        rel.writePdf(path);
        return zc::test::PdfText(path);
    }
    // Builds the pages without writing a PDF and gathers every page's cut texts; an empty list
    // means no value was clipped.
    template <class Layout>
    QStringList cutTexts(const OrderReportData& d) {
        Layout rel(*ctx);
        rel.setPrinters({});
        rel.setOrder(d);
        const report::ReportDocument doc = rel.prepare();
        QStringList cut;
        for (int p = 0; p < doc.pageCount(); ++p) cut << doc.cutTexts(p);
        return cut;
    }
    // Sets the freight on order 501 before loading, so each call sees the requested value. A
    // failed load is recorded as a test failure but returns empty data, so the caller can go on.
    OrderReportData firm(Money frete = Money()) {
        ctx->db().execute("UPDATE ctr SET vlfrete = :f WHERE nped = 501", {{":f", frete.toDouble()}});
        auto d = OrderReportService(*ctx).load(StoredOrder::Firm, 501, QStringLiteral("Venda"));
        EXPECT_TRUE(d.has_value());
        return d ? *d : OrderReportData{};
    }
    std::unique_ptr<core::AppContext> ctx;
};

TEST_P(OrderLayoutsTest, OrderPrintsHeaderLinesAndTotals) {
    const QString t = print<TFrmRPed>(firm());
    ASSERT_FALSE(t.isEmpty()) << "pdftotext gave no text";
    for (const char* s : {"LIVRARIA SOL LTDA", "Venda Nº: 501", "Nome: 000123 - Escola Modelo", "Data: 05/03/24", "NF: 77",
                          "Endereço: Rua das Flores 10 Niterói RJ", "Contato: Ana", "Tel: 2122223333", "Fax: 2144445555",
                          "Observações:", "Entregar pela manhã", "Portaria 2"})
        EXPECT_TRUE(t.simplified().contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    EXPECT_EQ(zc::test::LineWith(t, "#Livro"), "#Livro Descrição Editora ISBN/CBarras Pr Unit Qtde Desc% Valor");
    EXPECT_EQ(zc::test::LineWith(t, "000010"), "000010 O CORTICO EDA 9788535900001 1.234,50 2 10,0 2.222,10");
    EXPECT_EQ(zc::test::LineWith(t, "Total Bruto:"), "Total Bruto: 2.342,10 Qtde: 5 Total Produtos : 2.342,10");
}

// With 15 units of freight the second totals row appears in all three layouts, with 2342.10 + 15 =
// 2357.10.
TEST_P(OrderLayoutsTest, SecondTotalsRowOnlyWithOtherCosts) {
    struct Case { Money frete; bool secondRow; };
    for (const Case& c : {Case{Money(), false}, Case{Money::fromUnits(15), true}}) {
        for (const QString& t : {print<TFrmRPed>(firm(c.frete)), print<TFrmRPed2>(firm(c.frete)), print<TFrmROrc>(firm(c.frete))}) {
            EXPECT_EQ(t.contains("Frete/Outros:"), c.secondRow) << t.toStdString();
            EXPECT_EQ(t.contains("Total do Pedido:"), c.secondRow);
            if (c.secondRow) EXPECT_EQ(zc::test::LineWith(t, "Frete/Outros:"), "Frete/Outros: 15,00 Total do Pedido: 2.357,10");
        }
    }
}

// In both order layouts the flag swaps the publisher column for the estoque location; 000011's
// B-03 appears only when the flag is on.
TEST_P(OrderLayoutsTest, ShelfLocationReplacesPublisherWhenAsked) {
    struct Case { bool on; const char* heading; const char* line10; };
    for (const Case& c : {Case{false, "Editora", "EDA"}, Case{true, "Localiz", "A-12"}}) {
        setLocalizador(c.on);
        for (const QString& t : {print<TFrmRPed>(firm()), print<TFrmRPed2>(firm())}) {
            EXPECT_TRUE(zc::test::LineWith(t, "#Livro").contains(QString::fromLatin1(c.heading))) << t.toStdString();
            EXPECT_TRUE(zc::test::LineWith(t, "000010").contains(QString::fromLatin1(c.line10))) << t.toStdString();
            EXPECT_EQ(zc::test::LineWith(t, "000011").contains("B-03"), c.on);
        }
    }
}

// TFrmRPed2 drops the discount column, prints the net unit price 1111.05, and counts items instead
// of showing Total Bruto.
TEST_P(OrderLayoutsTest, SecondOrderLayoutShowsNetPricesAndTheBarcode) {
    const QString t = print<TFrmRPed2>(firm());
    EXPECT_EQ(zc::test::LineWith(t, "#Livro"), "#Livro Descrição Editora ISBN/CBarras Pr Unit Qtde Valor");
    EXPECT_EQ(zc::test::LineWith(t, "000010"), "000010 O CORTICO EDA 9788535900001 1.111,05 2 2.222,10");
    EXPECT_EQ(zc::test::LineWith(t, "Qtde ítens:"), "Qtde ítens: 5");
    EXPECT_FALSE(t.contains("Total Bruto:"));
}

// Uses CriaPDF rather than writePdf. Edition 2 prints as 2 Ed beside the year. A non-empty autor
// wins over author (Machado de Assis over MACHADO), otherwise author prints (AZEVEDO). Publisher
// code F00001 is resolved to the supplier name Editora Lua.
TEST_P(OrderLayoutsTest, QuoteLinesReadTitleEditionYearAuthorAndPublisher) {
    auto d = OrderReportService(*ctx).load(StoredOrder::Quote, 900, QStringLiteral("Orçamento"));
    ASSERT_TRUE(d);
    TFrmROrc rel(*ctx);
    rel.setPrinters({});
    rel.setOrder(*d);
    const QString path = QDir(tempPath()).filePath("orcamento.pdf");
    rel.CriaPDF(path);
    const QString t = zc::test::PdfText(path);
    EXPECT_TRUE(t.contains(QStringLiteral("Orçamento Nº: 900"))) << t.toStdString();
    EXPECT_EQ(zc::test::LineWith(t, "ISBN/CBarras"), "ISBN/CBarras Título Autor Editora Pr Unit Qtde Desc% Valor");
    EXPECT_EQ(zc::test::LineWith(t, "9788535900001"), "9788535900001 O CORTICO 2 Ed 2020 AZEVEDO Editora Lua 1.234,50 2 10,0 2.222,10");
    EXPECT_EQ(zc::test::LineWith(t, "9788535900002"), "9788535900002 DOM CASMURRO Machado de Assis Editora Lua 40,00 3 0,0 120,00");
}

// Reads quote 900's qtsep. Book 000010 has 0 to separate, so its ASep cell stays blank; 000011 has
// 3, so the totals are 5 copies and 3 to separate.
TEST_P(OrderLayoutsTest, PickingListCountsOnlyWhatIsToSeparate) {
    auto d = OrderReportService(*ctx).loadPickingList(900);
    ASSERT_TRUE(d);
    const QString t = print<TFrmRItSep>(*d);
    for (const char* s : {"Nº: 900", "Itens a Separar", "Vendedor: Carla", "T1 - Rapido Sul", "Separar hoje"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    EXPECT_EQ(zc::test::LineWith(t, "#Livro"), "#Livro Editora Descrição ISBN/CBarras Qtde ASep Local");
    EXPECT_EQ(zc::test::LineWith(t, "000010"), "000010 EDA O CORTICO 9788535900001 2 A-12");  // nothing to separate: blank
    EXPECT_EQ(zc::test::LineWith(t, "000011"), "000011 EDA DOM CASMURRO 9788535900002 3 3 B-03");
    EXPECT_EQ(zc::test::LineWith(t, "Total:"), "Total: 5 3");
}

// Every heading, and values as wide as an order line takes them, print whole in the report font.
TEST_P(OrderLayoutsTest, HeadingsAndWidestValuesFitTheirColumns) {
    // The font is checked first because clipping depends on the widths of the installed font.
    ASSERT_TRUE(report::reportFontInstalled()) << "report font missing: run scripts/deps.sh";
    // Widens book 000010 in both line tables and the quote's other costs, then checks every kind
    // of order with and without shelf locations, since the flag changes the columns.
    for (const char* table : {"movcli", "orc"})
        ctx->db().execute(QStringLiteral("UPDATE %1 SET qtde = 9999, qtsep = 9999, prlista = 99999.99, prunit = 99999.99, "
                                         "desconto = 100, vlvenda = 999999.99 WHERE nbook = '000010'").arg(table));
    ctx->db().execute("UPDATE ctrped SET vloutros = 99999.99");
    struct Case { const char* layout; QStringList cut; };
    for (bool localizador : {false, true}) {
        setLocalizador(localizador);
        const OrderReportData order = firm(Money::fromUnits(99999));
        const auto quote = OrderReportService(*ctx).load(StoredOrder::Quote, 900, QStringLiteral("Orçamento"));
        const auto picking = OrderReportService(*ctx).loadPickingList(900);
        ASSERT_TRUE(quote && picking);
        const Case cases[] = {{"TFrmRPed", cutTexts<TFrmRPed>(order)},
                              {"TFrmRPed2", cutTexts<TFrmRPed2>(order)},
                              {"TFrmROrc", cutTexts<TFrmROrc>(*quote)},
                              {"TFrmRItSep", cutTexts<TFrmRItSep>(*picking)}};
        for (const Case& c : cases) EXPECT_TRUE(c.cut.isEmpty()) << c.layout << ": " << c.cut.join(" | ").toStdString();
    }
}

// Order 502 does not exist, 900 exists only in ctrped and 501 only in ctr, so each load comes back
// empty.
TEST_P(OrderLayoutsTest, UnknownOrWrongKindOfOrderLoadsNothing) {
    OrderReportService svc(*ctx);
    EXPECT_FALSE(svc.load(StoredOrder::Firm, 502, "Venda"));
    EXPECT_FALSE(svc.load(StoredOrder::Reservation, 900, "Reserva"));  // 900 is a quote
    EXPECT_FALSE(svc.loadPickingList(501));
}

// lines() fills the title and ISBN from livros for in-memory rows and drops the one with ST E; the
// kept row has no publisher code, so none prints.
TEST_P(OrderLayoutsTest, InMemoryLinesLeaveExcludedOnesOut) {
    AuxPed a;
    a.NBOOK = "000011";
    a.QTDE = 4;
    a.PRLISTA = a.PRUNIT = Money::fromUnits(40);
    a.VALOR = Money::fromUnits(160);
    a.ST = "I";
    AuxPed gone = a;
    gone.NBOOK = "000010";
    gone.ST = "E";
    OrderReportData d;
    d.titulo = "Pedido Nº: 7";
    d.lines = OrderReportService(*ctx).lines({a, gone});
    const QString t = print<TFrmRPed>(d);
    EXPECT_EQ(zc::test::LineWith(t, "000011"), "000011 DOM CASMURRO 9788535900002 40,00 4 0,0 160,00");
    EXPECT_TRUE(zc::test::LineWith(t, "000010").isEmpty());
}

ZC_DB_TEST_SUITE(OrderLayoutsTest);

}  // namespace
