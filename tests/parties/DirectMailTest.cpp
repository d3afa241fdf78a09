// Direct mail as a user drives it: criteria, "&Visualizar", and the label form's marks, printouts and
// spreadsheets.
#include "PartiesFixture.h"
#include "common/PdfText.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "parties/forms/FrmEtiqCli.h"
#include "parties/forms/FrmMaladir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace zc;
using namespace zc::parties;

namespace {

// Fixture for the direct-mail form: it seeds sellers V1 and V2 and customers 100100 to 100103, of
// which 100103 is inactive. run() opens the label form and returns the codes it received.
class DirectMailTest : public PartiesDbTest {
protected:
    void SetUp() override {
        PartiesDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("INSERT INTO vendedor (codigo, nome) VALUES ('V1', 'CARLOS'), ('V2', 'BETO')");
        conn().execute(
            "INSERT INTO cliforn (codigo, tipo, nome, razsocial, endereco, num, complemento, bairro, cidade, estado, cep, "
            "email, dtnasc, vendedor, ativo, fj, telres) VALUES "
            "('100100', 'C', 'ANA', '', 'RUA A', '10', '', 'CENTRO', 'SAO PAULO', 'SP', '01001-000', 'ana@x.com', '1990-05-05', 'V1', 'S', 'F', '1133334444'), "
            "('100101', 'C', 'BRUNO', 'BRUNO LTDA', 'AV B', '20', 'SALA 3', 'CENTRO', 'SAO GONCALO', 'RJ', '24400-000', '', '1980-07-05', 'V2', 'S', 'J', ''), "
            "('100102', 'C', 'CAIO', '', 'RUA C', '1', '', 'BAIRRO', 'RIO DE JANEIRO', 'RJ', '20000-000', 'caio@x.com', '1970-01-02', 'V1', 'S', 'F', ''), "
            "('100103', 'C', 'CARLA', '', 'RUA D', '2', '', 'BAIRRO', 'SAO PAULO', 'SP', '01002-000', '', '1970-05-05', 'V1', 'N', 'F', '')");
        // Marking 000001 inactive keeps that code out of active-only results, so the expected
        // lists hold only the seeded customers.
        conn().execute("UPDATE cliforn SET ativo = 'N' WHERE codigo = '000001'");
    }
    // The codes the selection hands to the label form; empty when the form did not open.
    QStringList run(TFrmMaladir& f) {
        QStringList codes;
        // The hook runs when the selection opens the label form, and codes collects every row in
        // the order the form holds them.
        f.onLabelForm = [&codes](TFrmEtiqCli& l) {
            for (const MailRow& r : l.rows()) codes << r.codigo;
        };
        messages.clear();
        QTest::mouseClick(f.BtnVis, Qt::LeftButton);
        return codes;
    }
};

TEST_P(DirectMailTest, SelectionByRegisterDataAndSales) {
    conn().execute("INSERT INTO ctr (nped, op, tipo, cliforn, vendedor, dtped) VALUES "
                   "(1, '2', 'C', '100101', 'V1', '2026-03-31'), (2, 'N', 'C', '100102', 'V2', '2026-03-10'), "
                   "(3, '2', 'C', '100100', 'V1', '2026-02-01')");
    // bx = '0' marks order 3 as cancelled, so that sale of 100100 never counts.
    conn().execute("UPDATE ctr SET bx = '0' WHERE nped = 3");   // cancelled
    TFrmMaladir f(*ctx, MailMode::WithSales);
    f.show();
    EXPECT_EQ(f.LbPeriodo->text(), "Com vendas:");
    // With no dates, sales do not restrict the list. 100100 is included although its only order is
    // cancelled, while the inactive 100103 is not.
    EXPECT_EQ(run(f), QStringList({"100100", "100101", "100102"}));   // active customers only
    // Each case sets some criteria after a reset and gives the codes run() must return, in
    // label-form order.
    struct Case {
        const char* what;
        std::function<void()> set;
        QStringList codes;
    };
    // SAO matches SAO PAULO and SAO GONCALO as a prefix. A typed SAO_ returns nothing, although a
    // wildcard would match both through the space. Day 05 matches births on 5 May and 5 July.
    // Names B to C keep 100101 but not 100102, whose name sorts after C. With dates, seller V1 is
    // matched on the order (order 1 of 100101), not on the customer.
    const Case cases[] = {
        {"city prefix", [&] { f.Cidade->setText("SAO"); }, {"100100", "100101"}},
        {"city with a wildcard typed", [&] { f.Cidade->setText("SAO_"); }, {}},
        {"birthday day of any month", [&] { f.Dia->setCurrentText("05"); }, {"100100", "100101"}},
        {"birthday day and month", [&] { f.Dia->setCurrentText("05"); f.Mes->setCurrentText("07"); }, {"100101"}},
        {"whole names compared", [&] { f.NomeInicio->setText("B"); f.NomeFim->setText("C"); }, {"100101"}},
        {"code from", [&] { f.CodInicio->setText("100101"); }, {"100101", "100102"}},
        {"with e-mail", [&] { f.ComEmail->setChecked(true); }, {"100100", "100102"}},
        {"company", [&] { f.PessoaJ->setChecked(true); }, {"100101"}},
        {"own seller without dates", [&] { f.EdtVend->setCode("V1"); }, {"100100", "100102"}},
        {"sales of the period by the documents' seller",
         [&] { f.EdtVend->setCode("V1"); f.dtInicio->setDate(QDate(2026, 1, 1)); f.dtFim->setDate(QDate(2026, 3, 31)); }, {"100101"}},
        {"sales of the period",
         [&] { f.dtInicio->setDate(QDate(2026, 1, 1)); f.dtFim->setDate(QDate(2026, 3, 31)); }, {"100101", "100102"}},
    };
    for (const Case& c : cases) {
        // BtnImp is the clear button here. The combos, the e-mail box, the person type and the
        // seller are also reset explicitly, so each case starts from the same criteria.
        QTest::mouseClick(f.BtnImp, Qt::LeftButton);   // "&Limpar"
        f.Dia->setCurrentIndex(0);
        f.Mes->setCurrentIndex(0);
        f.ComEmail->setChecked(false);
        f.PessoaAmbos->setChecked(true);
        f.EdtVend->clear();
        c.set();
        const QStringList got = run(f);
        EXPECT_EQ(got, c.codes) << c.what;
        // An empty selection opens no label form and shows this message instead.
        if (c.codes.isEmpty()) EXPECT_EQ(messages.lastText(), "Não foram encontrados clientes com estes critérios") << c.what;
    }
    QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    EXPECT_TRUE(f.dtInicio->isEmpty());
    f.dtInicio->setDate(QDate(2026, 1, 1));
    // A start date without an end date is refused before any search.
    EXPECT_TRUE(run(f).isEmpty());
    EXPECT_EQ(messages.lastText(), "As datas de início e fim do período devem ser preenchidas");

    // The company name labels a company; CEP order.
    f.dtInicio->clear();
    // In CEP order, 01001-000 (100100) comes first and 24400-000 (100101) last. 100101 is a
    // company, so its label uses the company name and joins street, number and complement with
    // spaces.
    f.OrdemCep->setChecked(true);
    f.onLabelForm = [](TFrmEtiqCli& l) {
        ASSERT_EQ(l.rows().size(), 3);
        EXPECT_EQ(l.rows()[0].codigo, "100100");
        EXPECT_EQ(l.rows()[2].nome, "BRUNO LTDA");
        EXPECT_EQ(l.rows()[2].endereco, "AV B 20 SALA 3");
    };
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
}

TEST_P(DirectMailTest, CustomersUpToDate) {
    // BR is a receivable method (ctarec 1) and CC is not. Only instalments on BR decide whether a
    // customer is up to date.
    conn().execute("INSERT INTO fpg (codigo, nome, dc, ativo, ctarec) VALUES ('BR', 'BOLETO', 'C', 1, 1), ('CC', 'CARTAO', 'C', 1, 0)");
    const QDate today = ctx->clock().pegaData();
    // doc adds a customer document dated daysAgo days before the clock's date. inst adds an
    // instalment of that document due dueDaysAgo days before it, with the given baixa.
    auto doc = [&](int nped, const char* cf, int daysAgo) {
        conn().execute("INSERT INTO ctr (nped, op, tipo, cliforn, dt_docto, dtped) VALUES (:n, 'N', 'C', :c, :d, :dp)",
                       {{":n", nped}, {":c", cf}, {":d", QDateTime(today.addDays(-daysAgo), QTime(10, 0))}, {":dp", today.addDays(-daysAgo)}});
    };
    auto inst = [&](int nped, const char* cf, const char* fpg, const char* baixa, int dueDaysAgo) {
        conn().execute("INSERT INTO movfin (tipo, dc, cliforn, nped, fpg, baixa, dtpgto) VALUES ('C', 'C', :c, :n, :f, :b, :d)",
                       {{":c", cf}, {":n", nped}, {":f", fpg}, {":b", baixa}, {":d", today.addDays(-dueDaysAgo)}});
    };
    doc(1, "100100", 60);
    inst(1, "100100", "BR", "S", 30);   // paid
    inst(1, "100100", "CC", "N", 20);   // a card: not a receivable
    doc(2, "100101", 60);
    inst(2, "100101", "BR", "S", 30);
    inst(2, "100101", "BR", "N", 20);   // open: not up to date
    doc(3, "100102", 60);
    inst(3, "100102", "BR", "N", 1);    // not yet due enough: no instalment counts
    doc(4, "100100", 0);                // today: the period's last day counts whole
    inst(4, "100100", "BR", "S", 10);
    inst(4, "100100", "CC", "E", 10);   // written off on a method that is no receivable

    TFrmMaladir f(*ctx, MailMode::UpToDate);
    f.show();
    EXPECT_EQ(f.windowTitle(), "Mala Direta - Clientes em Dia");
    EXPECT_EQ(f.LbPeriodo->text(), "Data Docto:");
    // In this mode the end date starts at the clock's date, so the period reaches document 4,
    // dated today.
    EXPECT_EQ(f.dtFim->date(), today);
    // Only 100100 qualifies: its BR instalments are paid and its CC ones are ignored. 100101 has
    // an open BR instalment, and 100102 has no instalment counted at all.
    EXPECT_EQ(run(f), QStringList({"100100"}));
    f.dtFim->clear();
    // With the end date cleared, the search refuses with the period message.
    EXPECT_TRUE(run(f).isEmpty());
    EXPECT_EQ(messages.lastText(), "As datas de início e fim do período devem ser preenchidas");
}

TEST_P(DirectMailTest, MarksPrintoutsAndSpreadsheets) {
    conn().execute("INSERT INTO ctr (nped, op, tipo, cliforn, dtped) VALUES (1, '2', 'C', '100100', '2026-03-31'), "
                   "(2, '2', 'C', '100100', '2026-04-30')");
    conn().execute("UPDATE ctr SET bx = '0' WHERE nped = 2");
    const QString prn = tempPath() + "/etiquetas.prn";
    // Dot-matrix output goes to the file named in vImpPed, so the printed bytes can be read back.
    ctx->session().vImpPed = prn;
    TFrmMaladir f(*ctx, MailMode::WithSales);
    f.show();
    // This adds the last-sale column. Order 2 is cancelled, so the last sale of 100100 is
    // 31/03/2026.
    f.DtUltVenda->setChecked(true);
    bool ran = false;
    f.onLabelForm = [&](TFrmEtiqCli& l) {
        ran = true;
        // Three active customers reach the label form, and model index 2 is preselected.
        EXPECT_EQ(l.Total->text(), "Total: 3");
        EXPECT_EQ(l.Modelo->currentIndex(), 2);
        QTest::mouseClick(l.BtnImp, Qt::LeftButton);   // nothing marked: nothing happens
        EXPECT_FALSE(QFile::exists(prn));

        // BtnVis toggles all marks: the first click marks every row and relabels the button.
        QTest::mouseClick(l.BtnVis, Qt::LeftButton);
        EXPECT_EQ(l.BtnVis->text(), "&Desmarca");
        EXPECT_EQ(l.Qtimp->text(), "Imprimir: 3");
        l.Grid->selectRow(1);
        // Return on the selected row turns its mark off and clears column 4. The click and
        // double-click below turn it back on.
        QTest::keyClick(l.Grid, Qt::Key_Return);
        EXPECT_EQ(l.Qtimp->text(), "Imprimir: 2");
        EXPECT_EQ(l.Grid->model()->index(1, 4).data().toString(), "");
        const QRect cell = l.Grid->visualRect(l.Grid->model()->index(1, 0));
        QTest::mouseClick(l.Grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(l.Grid->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(l.Qtimp->text(), "Imprimir: 3");

        // Two dot-matrix columns, six lines apart; the odd label prints alone on the left.
        l.Modelo->setCurrentIndex(1);
        QTest::mouseClick(l.BtnImp, Qt::LeftButton);
        QFile file(prn);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        auto pad = [](const QString& s) { return s.leftJustified(54, ' ').toLatin1(); };
        QByteArray want = "\x1B@\x1BM\n\n";
        want += pad("   ANA") + "BRUNO LTDA\n\r";
        want += pad("   RUA A 10") + "AV B 20 SALA 3\n\r";
        want += pad("   CENTRO") + "CENTRO\n\r";
        want += pad("   01001-000  SAO PAULO  SP") + "24400-000  SAO GONCALO  RJ\n\n\n\r";
        want += "   CAIO\n\r   RUA C 1 \n\r   BAIRRO\n\r   20000-000  RIO DE JANEIRO  RJ";
        EXPECT_EQ(bytes, want);

        // Letter sheets of three columns on the printer of the dialog.
        const QString pdf = tempPath() + "/etiquetas.pdf";
        // The dialog hook points the printer at a PDF file and accepts, so the sheet's text can be
        // extracted.
        l.askPrinter = [pdf](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return true;
        };
        l.Modelo->setCurrentIndex(3);
        QTest::mouseClick(l.BtnImp, Qt::LeftButton);
        const QString text = test::PdfText(pdf);
        EXPECT_TRUE(text.contains("BRUNO LTDA")) << text.toStdString();
        // Sheet labels join city and state with a dash, unlike the dot-matrix line.
        EXPECT_TRUE(text.contains("RIO DE JANEIRO - RJ"));

        const QString xlsx = tempPath() + "/mala.xlsx";
        l.askFileName = [xlsx] { return xlsx; };
        QTest::mouseClick(l.BtnXLS, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), "Planilha gerada com sucesso.");
        QString xml = sheetXml(xlsx);
        for (const char* s : {"ULT_VENDA", "DT_NASC", "31/03/2026", "05/05/1990", "1133334444", "ana@x.com"})
            EXPECT_TRUE(xml.contains(QString::fromLatin1(s))) << s;
        // The contacts export rewrites the same file with contact columns such as CELULAR, and
        // without the address or last-sale columns.
        QTest::mouseClick(l.BtnContatos, Qt::LeftButton);
        xml = sheetXml(xlsx);
        EXPECT_TRUE(xml.contains("CELULAR"));
        EXPECT_FALSE(xml.contains("ULT_VENDA"));
        EXPECT_FALSE(xml.contains("ENDERECO"));

        // A printer that cannot be opened says so.
        ctx->session().vImpPed = tempPath() + "/no-such-folder/etiquetas.prn";
        l.Modelo->setCurrentIndex(0);
        QTest::mouseClick(l.BtnImp, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), "Ocorreu um problema ao acessar a impressora. Verifique");

        // The second toggle unmarks every row.
        QTest::mouseClick(l.BtnVis, Qt::LeftButton);
        EXPECT_EQ(l.BtnVis->text(), "&Todos");
        EXPECT_EQ(l.Qtimp->text(), "Imprimir: 0");
    };
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    EXPECT_TRUE(ran);
}

// SheetLabels lays rows out on Letter pages of 215.9 by 279.4 mm. Twenty labels fit a page with
// two columns and thirty with three, so 31 labels take two pages in both layouts.
TEST(DirectMailLabels, SheetGeometry) {
    QList<MailRow> rows;
    for (int i = 0; i < 31; ++i) rows << MailRow{QString::number(i), QStringLiteral("N%1").arg(i), "E", "B", "C", "UF", "00000-000", "", true};
    // Converts millimetres to 96-per-inch units: 96 divided by 25.4 mm per inch.
    const double mm = 96.0 / 25.4;
    const report::ReportDocument two = SheetLabels(rows, 2);
    ASSERT_EQ(two.pageCount(), 2);   // twenty labels a page
    EXPECT_NEAR(two.pageSize.width(), 215.9 * mm, 0.1);
    EXPECT_NEAR(two.pageSize.height(), 279.4 * mm, 0.1);
    // The second label of a row: side margin, label width and gap, then the inset; name 6.1 mm down.
    const report::DrawItem& name1 = two.pages[0][4];
    EXPECT_EQ(name1.text, "N1");
    EXPECT_NEAR(name1.rect.left(), (10.16 + 95.25 + 5.08 + 1.6) * mm, 0.01);
    // Label 1 sits in the first row, so its top is only the 12.7 mm margin plus the 6.1 mm name
    // offset.
    EXPECT_NEAR(name1.rect.top(), (12.7 + 6.1) * mm, 0.01);
    EXPECT_EQ(name1.font.size, 8);
    const report::ReportDocument three = SheetLabels(rows, 3);
    ASSERT_EQ(three.pageCount(), 2);   // thirty a page
    // The index counts five items for each earlier label, so 5 * 3 + 4 is the fifth item of label
    // 3, its city line. Since that label is in the second row, its top adds one 25.4 mm step to
    // the margin.
    const report::DrawItem& town = three.pages[0][5 * 3 + 4];   // label 3: second row, first column
    EXPECT_EQ(town.text, "C - UF");
    EXPECT_NEAR(town.rect.left(), (5.08 + 19.8) * mm, 0.01);
    EXPECT_NEAR(town.rect.top(), (12.7 + 25.4 + 17.7) * mm, 0.01);
}

ZC_DB_TEST_SUITE(DirectMailTest);

}  // namespace
