// The expedition screen as a user drives it: orders listed and marked, labels printed into files
// standing for the printers, spreadsheets written and reports previewed.
#include "ShippingFixture.h"

#include "core/forms/FrmPreview.h"
#include "core/widgets/DateEdit.h"
#include "shipping/expedition/forms/FrmExped.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace zc;
using shipping::TFrmExped;

// Helpers that drive the expedition form only through its widgets and modal dialogs, so each test
// reads as the steps a user would take; the tests use orders 1, 2 and 3 of carrier T1 on the
// fixture day, with order 1 having three volumes.
class FrmExpedTest : public test::ShippingTest {
protected:
    // The screen on the day of the fixture, filtered, optionally by carrier.
    std::unique_ptr<TFrmExped> open(const char* carrier = nullptr) {
        // The form is shown before any typing so that the focus checks made later have a visible
        // window to act on.
        auto f = std::make_unique<TFrmExped>(ctx());
        f->show();
        // Only the start date is set, and the filter runs once, after the date and the carrier are
        // in place, so the list reflects both.
        f->EdtInicio->setDate(day);
        if (carrier) {
            // The carrier is typed key by key, as a user would type it, so the form's own reaction
            // runs; the first test relies on it to fill the carrier's name label.
            QTest::keyClicks(f->Transp, carrier);
        }
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        return f;
    }
    // Typing a number and pressing Enter marks that order in the list, or fills the list first
    // when none is loaded yet, as the second test shows.
    static void typeOrder(TFrmExped& f, const char* nped) {
        QTest::keyClicks(f.Ped, nped);
        QTest::keyClick(f.Ped, Qt::Key_Return);
    }
    // Returns the order numbers of the loaded list in display order, for comparison with list
    // literals.
    static QList<int> listed(const TFrmExped& f) {
        QList<int> n;
        for (const auto& o : f.pedidos()) n << o.nped();
        return n;
    }
    // Answers the labels or report dialog with the entry.
    static void chooseInDialog(const char* combo, const QString& entry) {
        // The handler must be registered before the click that opens the dialog. If the entry text
        // is absent, findText gives -1 and setCurrentIndex(-1) clears the selection, so a misspelt
        // entry shows up as a failing test rather than a crash here.
        onModal([combo, entry](QWidget* w) {
            auto* c = w->findChild<QComboBox*>(QLatin1String(combo));
            c->setCurrentIndex(c->findText(entry));
            QTest::mouseClick(w->findChild<QPushButton*>("BtnOK"), Qt::LeftButton);
        });
    }
    // The same, then takes the texts of the preview's first page and closes it.
    static void chooseThenPreview(const char* combo, const QString& entry, QStringList& texts) {
        onModal([combo, entry, &texts](QWidget* w) {
            auto* c = w->findChild<QComboBox*>(QLatin1String(combo));
            c->setCurrentIndex(c->findText(entry));
            // The preview opens modally from inside this handler once OK is clicked, so its
            // handler is registered first. The qobject_cast leaves texts empty if some other
            // window appears, but that window is still closed so the test cannot hang on it.
            onModal([&texts](QWidget* p) {
                if (auto* pv = qobject_cast<core::TFrmPreview*>(p)) texts = pv->document().pageTexts(0);
                p->close();
            });
            QTest::mouseClick(w->findChild<QPushButton*>("BtnOK"), Qt::LeftButton);
        });
    }
};

// The total label sums the volumes of the marked orders: order 1 gives 3, and order 3, reached
// through its note 502, gives 1.
TEST_P(FrmExpedTest, ListingAndMarkingKeepTheLabelTotal) {
    core::MessageCapture messages;
    auto f = open("T1");
    EXPECT_EQ(f->LblTransp->text(), "RAPIDO LIGEIRO");
    // Today's orders of this branch and carrier; an order without volumes is listed with one.
    EXPECT_EQ(listed(*f), (QList<int>{1, 2, 3}));
    // Row 1 is order 2 and column 9 holds the volume count, which shows 1 even though the order
    // has no volumes of its own.
    EXPECT_EQ(f->DBGrid1->item(1, 9)->text(), "1");
    EXPECT_EQ(f->LblTotal->text(), "0");

    typeOrder(*f, "1");
    EXPECT_EQ(f->LblTotal->text(), "3");
    EXPECT_TRUE(f->Ped->text().isEmpty());
    // After Enter the box clears and keeps the focus, so orders can be entered one after another.
    EXPECT_EQ(f->focusWidget(), f->Ped);
    typeOrder(*f, "1");   // already marked
    typeOrder(*f, "99");  // not listed
    // A repeated number and an unknown number both leave the total unchanged at 3.
    EXPECT_EQ(f->LblTotal->text(), "3");
    QTest::keyClicks(f->NF, "502");
    QTest::keyClick(f->NF, Qt::Key_Return);
    // Note 502 marks order 3, which has one volume: 3 + 1 = 4.
    EXPECT_EQ(f->LblTotal->text(), "4");

    // Enter on a row toggles it; volumes edited in the list count at once.
    f->DBGrid1->setFocus();
    f->DBGrid1->setCurrentCell(0, 0);
    QTest::keyClick(f->DBGrid1, Qt::Key_Return);
    // Row 0 is order 1 with three volumes, so unmarking it gives 4 - 3 = 1.
    EXPECT_EQ(f->LblTotal->text(), "1");
    QTest::keyClick(f->DBGrid1, Qt::Key_Return);
    f->DBGrid1->item(0, 9)->setText("5");
    // The second Enter marks row 0 again, making 4; raising its volumes from 3 to 5 then gives 5 +
    // 1 = 6 without any further click.
    EXPECT_EQ(f->LblTotal->text(), "6");

    QTest::mouseClick(f->BtnVis, Qt::LeftButton);
    EXPECT_EQ(f->LblTotal->text(), "7");
    EXPECT_EQ(f->BtnVis->text(), "Des&marca");
    QTest::mouseClick(f->BtnVis, Qt::LeftButton);
    EXPECT_EQ(f->LblTotal->text(), "0");
    EXPECT_EQ(f->BtnVis->text(), "T&odos");
    // Nothing marked: the outputs do nothing.
    QTest::mouseClick(f->BtnImp, Qt::LeftButton);
    // No dialog is left open and no message was captured, which proves the print path stopped
    // before asking for a label model.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_P(FrmExpedTest, AnOrderNumberFindsItWhateverTheOtherCriteria) {
    core::MessageCapture messages;
    TFrmExped f(ctx());
    f.show();
    f.EdtInicio->setDate(day);
    QTest::keyClicks(f.Transp, "T2");
    // With no list yet, Enter in "Pedido" lists: order 5 is of another branch and carrier.
    typeOrder(f, "5");
    EXPECT_EQ(listed(f), (QList<int>{5}));
    f.Transp->clear();
    QTest::keyClicks(f.NF, "777");
    // A note that matches nothing empties the list and shows the warning, instead of keeping the
    // earlier result.
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    EXPECT_TRUE(f.pedidos().isEmpty());
    EXPECT_EQ(messages.lastText(), "Não existem notas/pedidos com estes critérios");
}

// Orders 1 and 3 together give 3 + 1 = 4 labels, each headed once, and the boxes are numbered per
// order against that order's own total.
TEST_P(FrmExpedTest, MatrixLabelsOnePerVolume) {
    auto f = open("T1");
    typeOrder(*f, "1");
    typeOrder(*f, "3");
    chooseInDialog("ModEtiqueta", "Matricial 1 Coluna - PIMACO 58906");
    QTest::mouseClick(f->BtnImp, Qt::LeftButton);
    // The matrix output goes to the file at the session's order printer path, and its bytes are
    // read as Latin-1.
    const QString out = QString::fromLatin1(readFile(ctx().session().vImpPed));
    for (const char* s : {"DESTINATARIO:", "ANA LIMA", "RUA B 5 ", "13010-100  CAMPINAS  SP  BRASIL",
                          "Caixa 1/3   Nota Fiscal: 501   Peso  : 2,5", "Caixa 3/3", "Transp: RAPIDO LIGEIRO",
                          "CARLA NO TRABALHO", "RUA E 100 ANDAR 4", "BELA VISTA", "Caixa 1/1   Nota Fiscal: 502"})
        EXPECT_TRUE(out.contains(QString::fromLatin1(s))) << s;
    EXPECT_EQ(out.count("DESTINATARIO:"), 4);
    EXPECT_FALSE(out.contains("Caixa 2/1"));

    // A printer that cannot be opened: the message, nothing printed.
    core::MessageCapture messages;
    // This path lies in a folder that is never created, so opening the printer fails.
    ctx().session().vImpPed = tempPath() + "/sem/pasta/lpt";
    chooseInDialog("ModEtiqueta", "Matricial 2 Colunas");
    QTest::mouseClick(f->BtnImp, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Ocorreu um problema ao acessar a impressora. Verifique");
}

TEST_P(FrmExpedTest, TwoAcrossMatrixLeavesTheLastRightHalfEmpty) {
    auto f = open("T1");
    // Three labels across two columns give one full row and a final row with only the left label.
    typeOrder(*f, "1");  // three labels: one full pair and a single one
    chooseInDialog("ModEtiqueta", "Matricial 2 Colunas");
    QTest::mouseClick(f->BtnImp, Qt::LeftButton);
    const QString out = QString::fromLatin1(readFile(ctx().session().vImpPed));
    EXPECT_EQ(out.count("DESTINATARIO:"), 3);
    // In the full row, the left label's heading follows three spaces and is padded by 38 spaces up
    // to the right label's heading.
    EXPECT_TRUE(out.contains(QStringLiteral("   DESTINATARIO:") + QString(38, ' ') + "DESTINATARIO:"));
}

TEST_P(FrmExpedTest, ThermalLabelsGoToTheLabelPrinter) {
    auto f = open("T1");
    typeOrder(*f, "2");
    typeOrder(*f, "3");
    for (const char* model : {"Argox OS214 Plus - Sem Remetente", "Zebra TLP 2844 Destinatário/Remetente", "Argox OS214 Plus - Escolar",
                              "Argox OS214TT"}) {
        SCOPED_TRACE(model);
        // The file is removed before each model so that one model cannot pass on output left by
        // the model before it.
        QFile::remove(ctx().session().vImpEtiq);
        chooseInDialog("ModEtiqueta", QString::fromUtf8(model));
        QTest::mouseClick(f->BtnImp, Qt::LeftButton);
        const QString out = QString::fromLatin1(readFile(ctx().session().vImpEtiq));
        // The texts cover the recipients of both orders, BETO for order 2 and CARLA for order 3,
        // and the carrier's name.
        for (const char* s : {"BETO LIVROS LTDA", "VILA NOVA", "CARLA NO TRABALHO", "RAPIDO LIGEIRO"})
            EXPECT_TRUE(out.contains(QString::fromLatin1(s))) << s;
    }
}

TEST_P(FrmExpedTest, SheetLabelsArePreviewed) {
    auto f = open("T1");
    typeOrder(*f, "2");
    QStringList texts;
    chooseThenPreview("ModEtiqueta", "Deskjet/Laser 2 Col - PIMACO 6183/6283", texts);
    QTest::mouseClick(f->BtnImp, Qt::LeftButton);
    // Polls up to 50 times at 10 ms each while processing events, about half a second in all,
    // until the preview handler has filled texts.
    for (int i = 0; i < 50 && texts.isEmpty(); ++i) QTest::qWait(10);
    const QString all = texts.join('\n');
    for (const char* s : {"BETO LIVROS LTDA", "AV C 77 SALA 3", "Transp:", "RAPIDO LIGEIRO", "Pedido:", "80,00"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(s))) << s;
}

TEST_P(FrmExpedTest, RecipientLabelsShowTheCepOrTheOrderOfASchoolDelivery) {
    auto f = open("T1");
    typeOrder(*f, "3");
    std::vector<report::ReportDocument> printed;
    // Replacing the print hook captures each document instead of sending it to a printer, so its
    // pages can be inspected.
    f->printDocument = [&printed](const report::ReportDocument& d, QPrinter&) { printed.push_back(d); };
    chooseInDialog("ModEtiqueta", "Destinatário - 10x15cm");
    QTest::mouseClick(f->BtnImp, Qt::LeftButton);
    ASSERT_EQ(printed.size(), 1u);
    QString page = printed[0].pageTexts(0).join('\n');
    EXPECT_TRUE(page.contains("01310-000"));
    EXPECT_TRUE(page.contains("SAO PAULO - SP"));
    EXPECT_TRUE(page.contains("CEP:"));

    // School carrier: pupil, school and class; the order code takes the CEP's place.
    auto g = open("T2");
    typeOrder(*g, "6");
    // The second form shares the same capturing hook; f is still alive, so the reference to
    // printed stays valid.
    g->printDocument = f->printDocument;
    chooseInDialog("ModEtiqueta", "Destinatário - 10x15cm");
    QTest::mouseClick(g->BtnImp, Qt::LeftButton);
    ASSERT_EQ(printed.size(), 2u);
    page = printed[1].pageTexts(0).join('\n');
    for (const char* s : {"PEDRO LIMA", "COLEGIO ALFA LTDA", "5 ANO", "LIVRARIA SOL", "Pedido:"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(s))) << s;
    // For the school delivery the order code takes the place of the CEP line, so no "CEP:" label
    // appears.
    EXPECT_FALSE(page.contains("CEP:"));
}

TEST_P(FrmExpedTest, CourierSpreadsheets) {
    core::MessageCapture messages;
    // A carrier whose name has "LIG": the Lig Log layout, one row per order.
    auto f = open("T1");
    typeOrder(*f, "1");
    typeOrder(*f, "2");
    const QString lig = tempPath() + "/lig.xlsx";
    // The file dialog is replaced by a fixed path, so the export runs without any user input.
    f->askFileName = [lig] { return lig; };
    QTest::mouseClick(f->BtnExcel, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Planilha gerada com sucesso.");
    QString xml = sheetXml(lig);
    for (const char* s : {"CNPJ/CPF Embarcador", "Quantidade de volume", "11222333000181", "44555666000177",
                          "35261211222333000181550010000005011000005010", "123.456.789-09", "CAIXA"})
        EXPECT_TRUE(xml.contains(QString::fromLatin1(s))) << s;
    // The access key is written bare, without the "-nfe" suffix.
    EXPECT_FALSE(xml.contains("35261211222333000181550010000005011000005010-nfe"));
    EXPECT_TRUE(xml.contains("r=\"A3\""));
    // Two orders end at row 3; with a row per volume, the three boxes of order 1 would push the
    // sheet past it.
    EXPECT_FALSE(xml.contains("r=\"A4\""));  // one row per order, not per volume

    // No carrier: the standard layout; the web-shop order shows its shop number.
    auto g = open();
    typeOrder(*g, "2");
    const QString std = tempPath() + "/padrao.xlsx";
    g->askFileName = [std] { return std; };
    QTest::mouseClick(g->BtnExcel, Qt::LeftButton);
    xml = sheetXml(std);
    for (const char* s : {"CHAVE NFE", "RASTREAMENTO", "BETO LIVROS LTDA", "<v>9001</v>", "<v>0.8</v>"})
        EXPECT_TRUE(xml.contains(QString::fromLatin1(s))) << s;

    // Cancel in the file dialog writes nothing; a folder that cannot be written says so.
    g->askFileName = [] { return QString(); };
    messages.shown.clear();
    QTest::mouseClick(g->BtnExcel, Qt::LeftButton);
    EXPECT_TRUE(messages.shown.empty());
    // A path in a folder that does not exist makes the save fail with the "Erro" caption.
    g->askFileName = [this] { return tempPath() + "/sem/pasta/x.xlsx"; };
    QTest::mouseClick(g->BtnExcel, Qt::LeftButton);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().caption, "Erro");
    EXPECT_TRUE(messages.lastText().startsWith("Não foi possível gravar o arquivo."));
}

TEST_P(FrmExpedTest, HandOverReports) {
    core::MessageCapture messages;
    auto f = open("T1");
    // Marks orders 1, 2 and 3, which carry 3 + 1 + 1 = 5 volumes between them.
    QTest::mouseClick(f->BtnVis, Qt::LeftButton);  // orders 1 (3 volumes), 2 and 3
    QStringList texts;
    onModal([&texts](QWidget* w) {
        auto* c = w->findChild<QComboBox*>("ModRel");
        // The dialog opens on the carrier report and names the carrier that was filtered.
        EXPECT_EQ(c->currentText(), "Relatório Transportadora");
        EXPECT_EQ(w->findChild<QLabel*>("LblEntidade")->text(), "Transportadora: RAPIDO LIGEIRO");
        QTest::mouseClick(w->findChild<QPushButton*>("BtnOK"), Qt::LeftButton);
        // OK opens the preview modally, so its handler is queued from inside this one. The
        // static_cast assumes the next modal window is the preview.
        onModal([&texts](QWidget* p) {
            texts = static_cast<core::TFrmPreview*>(p)->document().pageTexts(0);
            p->close();
        });
    });
    QTest::mouseClick(f->BtnRel, Qt::LeftButton);
    for (int i = 0; i < 50 && texts.isEmpty(); ++i) QTest::qWait(10);
    QString all = texts.join('\n');
    EXPECT_TRUE(all.contains("Relação de Volumes entregues a Transportadora"));
    EXPECT_TRUE(all.contains("ANA LIMA"));
    const int at = texts.indexOf("Quantidade de Caixas/Pacotes:");
    ASSERT_GE(at, 0);
    // The count line is followed by 3, the number of marked orders, not 5, the number of volumes.
    EXPECT_EQ(texts.value(at + 1), "3");  // orders, not volumes

    // The school list without a school chosen is refused.
    auto g = open("T2");
    QTest::mouseClick(g->BtnVis, Qt::LeftButton);
    // Carrier T2 is filtered but no school is chosen, so the school report is refused.
    chooseInDialog("ModRel", "Relatório Escolar");
    QTest::mouseClick(g->BtnRel, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Selecione a Escola para continuar");
}

TEST_P(FrmExpedTest, BoxLabelsAskThePrinterFirst) {
    auto f = open("T1");
    typeOrder(*f, "1");
    std::vector<report::ReportDocument> printed;
    f->printDocument = [&printed](const report::ReportDocument& d, QPrinter&) { printed.push_back(d); };
    // Cancel in the print dialog prints nothing.
    f->askPrinter = [](QPrinter&) { return false; };
    chooseInDialog("ModEtiqueta", "Etiquetas p/ Caixas (meia página)");
    QTest::mouseClick(f->BtnImp, Qt::LeftButton);
    EXPECT_TRUE(printed.empty());
    f->askPrinter = [](QPrinter&) { return true; };
    chooseInDialog("ModEtiqueta", "Etiquetas p/ Caixas (meia página)");
    QTest::mouseClick(f->BtnImp, Qt::LeftButton);
    ASSERT_EQ(printed.size(), 1u);
    // Three volumes at two labels a sheet fill ceil(3 / 2) = 2 pages.
    EXPECT_EQ(printed[0].pageCount(), 2);  // three volumes, two labels a sheet
    const QStringList page = printed[0].pageTexts(0);
    for (const char* s : {"REMETENTE:", "LIVRARIA SOL", "RUA A 10 LOJA 2", "01001-000  SAO PAULO - SP", "Caixa 1/3", "NF: 501",
                          "13010-100  CAMPINAS - SP"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(s))) << s;
}

TEST_P(FrmExpedTest, SchoolListByClassThenPupil) {
    // Adds two pupils of school 000900, in classes 4 ANO and 5 ANO, and gives each an order on
    // carrier T2 on the fixture day.
    conn().execute("INSERT INTO alunos (nreg, codigo, nome, escola, serie) VALUES (2, '000101', 'ZECA LIMA', '000900', '4 ANO'), "
                   "(3, '000101', 'ABEL LIMA', '000900', '5 ANO')");
    conn().execute("INSERT INTO ctr (nped, cliforn, tipo, filial, es, op, dtped, transp, qtcompl, aluno, instituicao) VALUES "
                   "(7, '000101', 'C', '001', 'S', '2', :d, 'T2', 1, 2, '000900'), (8, '000101', 'C', '001', 'S', '2', :d, 'T2', 1, 3, '000900')",
                   {{":d", day}});
    TFrmExped f(ctx());
    f.show();
    f.EdtInicio->setDate(day);
    // This radio button makes the customer field take a school, and the label reads "all schools"
    // until a code is typed.
    QTest::mouseClick(f.findChild<QRadioButton*>("RbTipo3"), Qt::LeftButton);
    EXPECT_EQ(f.LblCF->text(), "Todas as escolas");
    QTest::keyClicks(f.DBCF, "000900");
    EXPECT_EQ(f.LblCF->text(), "COLEGIO ALFA");
    QTest::keyClicks(f.Transp, "T2");
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    // Order 6 of the fixture joins the two new orders.
    EXPECT_EQ(listed(f), (QList<int>{6, 7, 8}));
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    QStringList texts;
    chooseThenPreview("ModRel", "Relatório Escolar", texts);
    QTest::mouseClick(f.BtnRel, Qt::LeftButton);
    for (int i = 0; i < 50 && texts.isEmpty(); ++i) QTest::qWait(10);
    EXPECT_TRUE(texts.contains("Escola: COLEGIO ALFA LTDA"));
    const int zeca = texts.indexOf("ZECA LIMA"), abel = texts.indexOf("ABEL LIMA"), pedro = texts.indexOf("PEDRO LIMA");
    ASSERT_GE(zeca, 0);
    EXPECT_LT(zeca, abel);   // 4 ANO first
    // Pupils are sorted by class first and then by name, so ZECA (4 ANO) comes before ABEL and
    // PEDRO (both 5 ANO).
    EXPECT_LT(abel, pedro);  // then 5 ANO by name
}

ZC_DB_TEST_SUITE(FrmExpedTest);
