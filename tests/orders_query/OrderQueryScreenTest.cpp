// The query of stored orders and notes as a user meets it: opened from its menu entry, searched by
// order, note, or period and status, the selected document viewed, re-printed and written to a
// spreadsheet; and the cost analysis of a quote opened from the pending-documents browser.
#include "orders_counter/CounterE2EFixture.h"

#include "core/OperationCodes.h"
#include "core/forms/FrmPreview.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/QueryGrid.h"
#include "orders/forms/FrmCNF.h"
#include "orders/forms/FrmCustosOrc.h"
#include "orders/forms/FrmEdPed.h"
#include "orders/forms/FrmVisPed.h"
#include "shell/forms/PendingActions.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTableView>
#include <QToolButton>

using namespace zc;
using namespace zc::orders;
using zc::test::whenModal;

namespace {

class OrderQueryScreenTest : public zc::test::CounterE2ETest {
protected:
    void SetUp() override
    {
        CounterE2ETest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        today = QDate::currentDate();
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado) VALUES ('000200', 'C', 'BRUNO', 'SP')");
    }
    // A stored order with its header and the given lines (nbook, qtde, prlista, prunit).
    void order(int nped, const char* op, const char* cliforn, const QDate& d, QVariant nf = {}, const char* bx = nullptr,
               const char* filial = "001", double frete = 0)
    {
        conn().execute("INSERT INTO ctr (nped, op, es, cliforn, tipo, filial, usuario, dtped, hora, vlped, vlfrete, vlacess, vlseg, nf, tpnf, serie, bx, fpg) "
                       "VALUES (:n, :op, 'S', :cf, 'C', :f, 'MARIA', :d, '10:30', 0, :fr, 0, 0, :nf, :tp, :s, :bx, 'OU')",
                       {{":n", nped}, {":op", QString::fromLatin1(op)}, {":cf", QString::fromLatin1(cliforn)}, {":f", QString::fromLatin1(filial)},
                        {":d", d}, {":fr", frete}, {":nf", nf}, {":tp", nf.isNull() ? QVariant() : QVariant(QStringLiteral("NF"))},
                        {":s", nf.isNull() ? QVariant() : QVariant(QStringLiteral("1"))}, {":bx", bx ? QVariant(QString::fromLatin1(bx)) : QVariant()}});
    }
    void line(int nped, const char* nbook, int qtde, double prlista, double prunit, QVariant desconto = {})
    {
        conn().execute("INSERT INTO movcli (nped, nbook, filial, qtde, prlista, prunit, vlvenda, desconto) VALUES (:n, :b, '001', :q, :pl, :pu, :v, :d)",
                       {{":n", nped}, {":b", QString::fromLatin1(nbook)}, {":q", qtde}, {":pl", prlista}, {":pu", prunit}, {":v", qtde * prunit},
                        {":d", desconto}});
    }
    // Opens the query from its menu entry; fn drives it.
    void query(std::function<void(TFrmCNF*)> fn)
    {
        QAction* a = main->menus()->action(QStringLiteral("aNFPed"));
        ASSERT_TRUE(a && a->isEnabled());
        bool ran = false;
        whenModal<TFrmCNF>([&ran, fn](TFrmCNF* f) {
            ran = true;
            fn(f);
            if (f->isVisible()) f->BtnSair->click();
        });
        a->trigger();
        EXPECT_TRUE(ran);
    }
    static QList<int> listed(TFrmCNF* f)
    {
        QList<int> out;
        for (int r = 0; r < f->DBGrid1->rows().rowCount(); ++r) out << f->DBGrid1->rows().value(r, "nped").toInt();
        return out;
    }
    static void select(TFrmCNF* f, int nped)
    {
        for (int r = 0; r < f->DBGrid1->rows().rowCount(); ++r)
            if (f->DBGrid1->rows().value(r, "nped").toInt() == nped) return f->DBGrid1->setCurrentRow(r);
        ADD_FAILURE() << "not listed: " << nped;
    }
    // Clicks a button that opens a report preview; the texts of its pages, the preview closed.
    static QStringList previewOf(QAbstractButton* b)
    {
        QStringList texts;
        bool opened = false;
        whenModal<core::TFrmPreview>([&](core::TFrmPreview* pv) {
            opened = true;
            for (int p = 0; p < pv->document().pageCount(); ++p) texts << pv->document().pageTexts(p);
            pv->close();
        });
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_TRUE(opened);
        return texts;
    }
    static QString sheetXml(const QString& path)
    {
        QProcess unzip;
        unzip.start("unzip", {"-p", path, "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"});
        unzip.waitForFinished(30000);
        return QString::fromUtf8(unzip.readAllStandardOutput());
    }
    QDate today;
};

// The criteria: an order number wins over everything but the branch; a note number that is not a
// number is ignored; the status splits by note number; cancellation documents are listed here.
TEST_P(OrderQueryScreenTest, SearchCriteriaAsTyped)
{
    order(10, "2", "000100", today, {});
    line(10, "000010", 1, 50, 50);
    order(11, "2", "000100", today.addDays(-2), 0);
    line(11, "000020", 1, 30, 30);
    order(12, "2", "000200", today.addDays(-1), 77);
    line(12, "000030", 2, 40, 40);
    order(13, "0", "000100", today, 77, "2");
    line(13, "000030", -2, 40, 40);
    order(14, "2", "000100", today.addDays(-40), {});
    line(14, "000010", 1, 50, 50);
    order(15, "2", "000100", today, {}, nullptr, "002");
    line(15, "000010", 1, 50, 50);
    order(16, "2", "000100", today, {});   // no lines of customers: not of this party kind
    logIn();
    query([this](TFrmCNF* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Consulta Nota Fiscal/Pedido"));
        EXPECT_EQ(f->LblCF->text(), QStringLiteral("Todos os clientes"));
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        EXPECT_EQ(listed(f), (QList<int>{10, 11, 12, 13}));
        EXPECT_EQ(f->DBGrid1->rows().value(3, "NOP").toString(), core::OperationName(u"0", u"2", u"OU", 0, u""));

        struct Case { const char *ped, *nf, *cf; int status; QList<int> expected; };
        const Case cases[] = {
            {"14", "77", "000200", 2, {14}},            // the order number alone decides
            {"15", "", "", 0, {}},                        // another branch's order is never found
            {"", "77", "", 0, {12, 13}},
            {"", "12A", "", 0, {10, 11, 12, 13}},         // not a number: the period search
            {"", "", "", 1, {11, 12, 13}},                // a note number, 0 included
            {"", "", "", 2, {10, 11}},                    // no note number or 0
            {"", "", "000200", 0, {12}},
            {"1 OR 1=1", "", "", 0, {}},                  // typed text is a value, never SQL
        };
        for (const Case& c : cases) {
            f->Ped->setText(QString::fromLatin1(c.ped));
            f->NF->setText(QString::fromLatin1(c.nf));
            f->DBCF->setText(QString::fromLatin1(c.cf));
            f->Status->setCurrentIndex(c.status);
            QTest::keyClick(f->Ped, Qt::Key_Return);
            EXPECT_EQ(listed(f), c.expected) << c.ped << "|" << c.nf << "|" << c.cf << "|" << c.status;
        }
        EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem notas/pedidos com estes critérios"));
        // A six-character code names the party; Limpar resets the criteria.
        f->DBCF->setText(QStringLiteral("000200"));
        EXPECT_EQ(f->LblCF->text(), QStringLiteral("BRUNO"));
        QTest::mouseClick(f->OD->button(2), Qt::LeftButton, {}, QPoint(6, f->OD->button(2)->height() / 2));
        EXPECT_EQ(f->TitCF->text(), QStringLiteral("Filial"));
        EXPECT_EQ(f->vNomeArq, QStringLiteral("movfil"));
        QTest::mouseClick(f->BtnLimpar, Qt::LeftButton);
        EXPECT_EQ(f->vTipo, QStringLiteral("C"));
        EXPECT_TRUE(f->Ped->text().isEmpty());
        EXPECT_EQ(f->dtInicio->date(), today.addDays(-7));
    });
}

// The listing: one line per operation of the customer range, cancelled orders left out of the totals.
TEST_P(OrderQueryScreenTest, ListingTotalsPerOperation)
{
    order(20, "2", "000100", today, {});
    line(20, "000010", 1, 50, 50);
    order(21, "2", "000100", today, {}, "0");
    line(21, "000010", 1, 50, 50);
    conn().execute("UPDATE ctr SET vlped = 50 WHERE nped IN (20, 21)");
    logIn();
    query([this](TFrmCNF* f) {
        // Nothing searched yet: nothing happens.
        QTest::mouseClick(f->BtnLista, Qt::LeftButton);
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        const QStringList texts = previewOf(f->BtnLista);
        const QString all = texts.join(QLatin1Char('\n'));
        EXPECT_TRUE(all.contains(QStringLiteral("Relação de Notas Fiscais - Clientes"))) << all.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("Total de Operações: 2")));
        EXPECT_TRUE(all.contains(core::OperationName(u"2", u"", u"", 0, u"") + QStringLiteral(" :  50,00"))) << all.toStdString();
        EXPECT_FALSE(all.contains(QStringLiteral(":  100,00")));
    });
}

// A note shared by two orders: the view merges their lines and totals, counts the freight once in the
// note total, warns of the missing finance and completes a line stored without a list price.
TEST_P(OrderQueryScreenTest, ViewOfANoteSharedByTwoOrders)
{
    conn().execute("UPDATE empresa SET ordemped = 'E'");
    order(30, "2", "000100", today, 500, nullptr, "001", 10);
    line(30, "000010", 2, 50, 40);
    order(31, "2", "000100", today, 500, nullptr, "001", 5);
    line(31, "000020", 1, 0, 12.5);
    conn().execute("UPDATE ctr SET vendedor = 'V01', obsnf = 'ENTREGAR PELA MANHA' WHERE nped = 30");
    logIn();
    query([this](TFrmCNF* f) {
        f->NF->setText(QStringLiteral("500"));
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(listed(f), (QList<int>{30, 31}));
        select(f, 30);
        bool shown = false;
        whenModal<TFrmVisPed>([&](TFrmVisPed* v) {
            shown = true;
            const report::RowSet& it = v->DBGrid1->rows();
            ASSERT_EQ(it.rowCount(), 2);
            EXPECT_EQ(it.value(1, "NBOOK").toString(), QStringLiteral("000020"));
            EXPECT_DOUBLE_EQ(it.value(1, "PRLISTA").toDouble(), 12.5);
            EXPECT_DOUBLE_EQ(it.value(1, "DESCONTO").toDouble(), 0.0);
            EXPECT_DOUBLE_EQ(it.value(0, "DESCONTO").toDouble(), 20.0);
            EXPECT_EQ(v->LblCliente->text(), QStringLiteral("000100 - ANA D'ÁVILA"));
            EXPECT_EQ(v->LblNF->text(), QStringLiteral("500"));
            EXPECT_EQ(v->TQtde->text(), QStringLiteral("3"));
            EXPECT_EQ(v->TProd->text(), QStringLiteral("112,50"));
            EXPECT_EQ(v->TDesconto->text(), QStringLiteral("20,00"));
            EXPECT_EQ(v->TFrete->text(), QStringLiteral("15,00"));
            EXPECT_EQ(v->TOutros->text(), QStringLiteral("15,00"));
            EXPECT_EQ(v->TNF->text(), QStringLiteral("107,50"));
            const QStringList memo = v->Memo->toPlainText().split(QLatin1Char('\n'));
            EXPECT_EQ(memo.value(0), QStringLiteral("Vendedor: V01   Operador: MARIA  "));
            EXPECT_TRUE(memo.contains(QStringLiteral("ATENÇÃO: NÃO EXISTE MOVIMENTO FINANCEIRO DESTE PEDIDO!")));
            EXPECT_TRUE(memo.contains(QStringLiteral("ENTREGAR PELA MANHA")));

            // The spreadsheet: titles in row 7, the two lines in rows 8 and 9, the total in row 10.
            const QString xlsx = tempPath() + "/pedido.xlsx";
            v->askSheetFile = [xlsx](QWidget*) { return xlsx; };
            QTest::mouseClick(v->BtnPlanilha, Qt::LeftButton);
            EXPECT_EQ(messages.lastText(), QStringLiteral("Arquivo gerado com sucesso."));
            const QString xml = sheetXml(xlsx);
            for (const char* s : {"CÓDIGO", "DESCRIÇÃO", "r=\"A9\"", "r=\"A10\"", "r=\"G10\"", "Total", "107.5"})
                EXPECT_TRUE(xml.contains(QString::fromUtf8(s))) << s;
            EXPECT_FALSE(xml.contains(QStringLiteral("r=\"A11\"")));
            // A file that cannot be written says so and changes nothing.
            v->askSheetFile = [this](QWidget*) { return tempPath() + "/no-such-folder/x.xlsx"; };
            QTest::mouseClick(v->BtnPlanilha, Qt::LeftButton);
            EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("Não foi possível gravar o arquivo.")));

            // Printing again notes who did it, each time, in the printed observations too.
            const QStringList texts = previewOf(v->BtnImp);
            previewOf(v->BtnImp);
            EXPECT_EQ(v->Memo->toPlainText().count(QStringLiteral("OBS: reimpresso por MARIA em ")), 2);
            EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(QStringLiteral("O NOME DA ROSA"))) << texts.join('\n').toStdString();
            v->BtnSair->click();
        });
        QTest::mouseClick(f->BtnVis, Qt::LeftButton);
        EXPECT_TRUE(shown);
    });
}

// A cancelled order: the first line says so and the note status reads cancelled, unless the note was
// never authorised.
TEST_P(OrderQueryScreenTest, CancelledOrderAndNoteStatus)
{
    order(40, "2", "000100", today, 600, "0");
    line(40, "000010", 1, 50, 50);
    conn().execute("INSERT INTO nfiscal (nped, nf, serie, tpnf, es, filial, cliforn, statusnf, natop) VALUES (40, 600, '1', 'NF', 'C', '001', '000100', 0, 'VENDA')");
    logIn();
    for (int status : {0, 9}) {
        conn().execute("UPDATE nfiscal SET statusnf = :s", {{":s", status}});
        query([&](TFrmCNF* f) {
            f->Ped->setText(QStringLiteral("40"));
            QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
            ASSERT_EQ(listed(f), QList<int>{40});
            whenModal<TFrmVisPed>([&](TFrmVisPed* v) {
                EXPECT_TRUE(v->Memo->toPlainText().split('\n').value(0).endsWith(QStringLiteral("   OPERAÇÃO CANCELADA")));
                EXPECT_EQ(v->LblStatusNF->text(), status == 9 ? QStringLiteral("NF NÃO AUTORIZADA!") : QStringLiteral("NOTA CANCELADA!"));
                EXPECT_EQ(v->LblNatOp->text(), QStringLiteral("VENDA"));
                v->BtnSair->click();
            });
            QTest::keyClick(f->DBGrid1->view(), Qt::Key_Return);
        });
    }
}

// The cost analysis of a quote at the products' current cost, from the browser's Custos button.
TEST_P(OrderQueryScreenTest, QuoteCostsFromTheBrowser)
{
    conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, dtped, vlped, vloutros, vlacess, obs) VALUES (70, 'O', '000100', '001', :d, 160, 0, 0, 'PRAZO 30 DIAS')",
                   {{":d", today}});
    conn().execute("INSERT INTO orc (nped, nbook, qtde, qtbaixa, prlista, prunit, vlvenda, filial, di) VALUES "
                   "(70, '000010', 3, 0, 50, 40, 120, '001', 'D'), (70, '000020', 2, 0, 20, 20, 40, '001', 'D')");
    conn().execute("UPDATE livros SET prcusto = 25 WHERE nbook = '000010'");
    conn().execute("UPDATE livros SET prcusto = 0 WHERE nbook = '000020'");
    // The pending-documents browser behind the quote entry, as the program wires it.
    ctx = std::make_unique<core::AppContext>(openAnother());
    ctx->session().vSfw = QStringLiteral("Zelcora");
    ctx->session().vFilial = QStringLiteral("001");
    ctx->session().NrHDLocal = 4242;
    main = std::make_unique<shell::TFrmPrincipal>(std::move(ctx));
    shell::RegisterPendingActions(*main, [this](TFrmPed& f) { wire(f); });
    shell::Login login(main->context());
    ASSERT_EQ(login.verificar(QStringLiteral("MARIA"), QStringLiteral("pw")).outcome, shell::Login::Outcome::Ok);
    main->AtivaMenu(login.concluir());
    QAction* a = main->menus()->action(QStringLiteral("aOrcamento"));
    ASSERT_TRUE(a && a->isEnabled());
    bool ran = false;
    whenModal<TFrmEdPed>([&](TFrmEdPed* b) {
        QTest::mouseClick(b->BtnFiltrar, Qt::LeftButton);
        ASSERT_TRUE(b->BtnCustos->isVisible());
        ASSERT_TRUE(b->BtnCustos->isEnabled());
        whenModal<TFrmCustosOrc>([&](TFrmCustosOrc* c) {
            ran = true;
            const report::RowSet& it = c->DBGrid1->rows();
            ASSERT_EQ(it.rowCount(), 2);
            EXPECT_DOUBLE_EQ(it.value(0, "DESCONTO").toDouble(), 20.0);
            EXPECT_DOUBLE_EQ(it.value(0, "VALOR").toDouble(), 120.0);
            EXPECT_DOUBLE_EQ(it.value(0, "VOUTRO").toDouble(), 60.0);
            EXPECT_DOUBLE_EQ(it.value(1, "VOUTRO").toDouble(), 0.0);   // no cost: no margin
            EXPECT_EQ(c->TQtde->text(), QStringLiteral("5"));
            EXPECT_EQ(c->Total->text(), QStringLiteral("160,00"));
            EXPECT_EQ(c->TCusto->text(), QStringLiteral("75,00"));
            EXPECT_EQ(c->TMargem->text(), QStringLiteral("113,3%"));
            EXPECT_EQ(c->Memo->toPlainText(), QStringLiteral("PRAZO 30 DIAS"));
            const QString all = previewOf(c->BtnImp).join('\n');
            EXPECT_TRUE(all.contains(QStringLiteral("Análise de Custos do Orçamento")));
            EXPECT_TRUE(all.contains(QStringLiteral("PRAZO 30 DIAS")));
            // Titles in row 3, the two lines in rows 4 and 5, the totals in row 6.
            const QString xlsx = tempPath() + "/custos.xlsx";
            c->askSheetFile = [xlsx](QWidget*) { return xlsx; };
            QTest::mouseClick(c->BtnXLS, Qt::LeftButton);
            EXPECT_EQ(messages.lastText(), QStringLiteral("Planilha gerada com sucesso."));
            const QString xml = sheetXml(xlsx);
            for (const char* s : {"MARGEM%", "Totais:", "r=\"A6\"", "r=\"J6\"", "r=\"A5\""})
                EXPECT_TRUE(xml.contains(QString::fromUtf8(s))) << s;
            EXPECT_FALSE(xml.contains(QStringLiteral("r=\"A7\"")));
            c->BtnSair->click();
        });
        QTest::mouseClick(b->BtnCustos, Qt::LeftButton);
        if (b->isVisible()) b->BtnSair->click();
    });
    a->trigger();
    EXPECT_TRUE(ran) << messages.lastText().toStdString();
    // The analysis reads; it writes nothing.
    EXPECT_EQ(conn().scalar("SELECT vlped FROM ctrped WHERE nped = 70").toDouble(), 160.0);
}

}  // namespace

ZC_DB_TEST_SUITE(OrderQueryScreenTest);
