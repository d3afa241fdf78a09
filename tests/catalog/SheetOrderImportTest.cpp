// Item lists turned into pending documents: the text order file read by its positions, the matching
// and pricing of each line for the party, and the screen driven as a user does up to the saved quote.
#include "ImportFixture.h"
#include "common/ModalWindow.h"

#include "catalog/SheetOrderImport.h"
#include "catalog/forms/FrmImpXLS.h"
#include "catalog/forms/FrmXMLDupl.h"
#include "core/UserMessageError.h"
#include "core/widgets/QueryGrid.h"
#include "orders/OrderEngine.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace zc;
using namespace zc::catalog;

// Customer 000200 has a general discount of 10, 20 on product 000001 and 15 on publisher 000100.
// Marking 000004 as U leaves ISBN 9780000000019 naming only 000003.
class SheetOrderImportTest : public ImportDbTest {
protected:
    void SetUp() override {
        ImportDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, cgc, fj, descn, vendedor, ativo) "
                       "VALUES ('000200', 'C', 'LIVRARIA AZUL', '11222333000181', 'J', 10, '01', 'S')");
        conn().execute("INSERT INTO cflv (cliforn, nbook, desccf) VALUES ('000200', '000001', 20)");
        conn().execute("INSERT INTO cfdesc (cliforn, fornec, desccf) VALUES ('000200', '000100', 15)");
        conn().execute("UPDATE livros SET statcd = 'U' WHERE nbook = '000004'");
    }
    // Lines are joined with CRLF, and a CRLF also ends the last line.
    QString writeText(const QStringList& lines) {
        const QString path = tempPath() + "/pedido.txt";
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join("\r\n").toUtf8() + "\r\n");
        return path;
    }
    // Truncation is on, so every field is exactly n characters and longer text is cut.
    static QString pad(const QString& s, int n) { return s.leftJustified(n, u' ', true); }
    // Item line layout: "ITP", a 13-character code, a 75-character title, and the quantity
    // right-aligned in 6 characters.
    static QString itemLine(const QString& code, const QString& title, int qtde) {
        return "ITP" + pad(code, 13) + pad(title, 75) + QString::number(qtde).rightJustified(6);
    }
};

TEST_P(SheetOrderImportTest, TextFileLinesArePricedForTheCustomer) {
    // Header: "PED", a 14-character CNPJ, a 60-character name and the customer's order number. The
    // next line holds a 20-character contact and a 20-character phone.
    const QString path = writeText({"PED" + pad("11222333000181", 14) + pad("LIVRARIA AZUL", 60) + "0004711",
                                    "   " + pad("Rita", 20) + pad("21 5555-0000", 20),
                                    itemLine("000001", "Livro um", 2),
                                    itemLine("8571641230", "Livro dois com digito errado", 3),
                                    itemLine("9780000000019", "Livro tres", 1),
                                    "OBS" + pad("Entregar pela manhã", 100),
                                    "FIM      000009"});
    const TextOrderFile file = ReadTextOrderFile(path);
    EXPECT_EQ(file.cnpj, "11222333000181");
    EXPECT_EQ(file.name, "LIVRARIA AZUL");
    EXPECT_EQ(file.customerOrder, "0004711");
    EXPECT_EQ(file.contact, "Rita");
    EXPECT_EQ(file.phone, "21 5555-0000");
    EXPECT_EQ(file.notes, QStringList{"Entregar pela manhã"});

    orders::OrderEngine engine(*ctx);
    SheetOrderImport imp(*ctx, engine);
    imp.party = "000200";
    // The end line counts nine lines; the file has seven.
    EXPECT_TRUE(imp.importText(file));
    ASSERT_EQ(engine.lines().size(), 3u);
    const orders::AuxPed& um = engine.lines()[0];
    EXPECT_EQ(um.NBOOK, "000001");
    // The list price is 50; the customer's 20% on this product gives 40, and 2 × 40 = 80.
    EXPECT_EQ(um.PRLISTA.toDouble(), 50.0);
    // The customer's discount for the product wins over the publisher's.
    EXPECT_EQ(um.PRUNIT.toDouble(), 40.0);
    EXPECT_DOUBLE_EQ(um.DESCONTO, 20.0);
    EXPECT_EQ(um.VALOR.toDouble(), 80.0);
    // A wrong check digit still finds the product; the customer's discount for the publisher.
    EXPECT_EQ(engine.lines()[1].NBOOK, "000002");
    // The publisher discount of 15% on 50 gives 42.5. The total adds 2×40, 3×42.5 = 127.5 and
    // 1×42.5 for 000003.
    EXPECT_EQ(engine.lines()[1].PRUNIT.toDouble(), 42.5);
    // A used copy is not what a barcode names: one product left.
    EXPECT_EQ(engine.lines()[2].NBOOK, "000003");
    EXPECT_EQ(imp.notFound, 0);
    EXPECT_EQ(engine.header().TOTALNF.toDouble(), 80.0 + 127.5 + 42.5);

    // Without a general discount the list price stands.
    conn().execute("UPDATE cliforn SET descn = 0 WHERE codigo = '000200'");
    orders::OrderEngine plain(*ctx);
    SheetOrderImport noDiscount(*ctx, plain);
    noDiscount.party = "000200";
    // With descn 0, even the product discount that gave 40 above is not applied, and the unit
    // price stays at 50.
    noDiscount.Inclui("000001", "x", Money(), Money(), 1);
    EXPECT_EQ(plain.lines()[0].PRUNIT.toDouble(), 50.0);

    // A first line in an unknown layout must throw the user-facing layout error; returning
    // normally fails the test.
    try {
        ReadTextOrderFile(writeText({"XYZ", "", itemLine("000001", "a", 1)}));
        FAIL() << "accepted";
    } catch (const core::UserMessageError& e) {
        EXPECT_EQ(e.message(), kMsgLayoutDiferente);
    }
}

TEST_P(SheetOrderImportTest, ScreenImportsASheetAndSavesTheQuote) {
    const QString path = sheet({{"ISBN", "TITULO", "QTDE", "PRECO_VENDA", "PRECO_CAPA"},
                                {"8535902775", "Livro um", "2", "", ""},
                                {"9788571641235", "Livro dois", "3", "30", "60"},
                                {"9780000000019", "Livro tres", "1", "", ""},
                                {"9999999999", "Desconhecido", "4", "", ""}});
    conn().execute("UPDATE livros SET statcd = NULL WHERE nbook = '000004'");
    TFrmImpXLS form(*ctx);
    form.vOp = "O";
    form.vTipo = "C";
    form.vNomeArq = "Orc";
    // These callbacks stand in for the file dialog and the customer picker with fixed answers.
    form.askFile = [&] { return path; };
    form.pickCustomer = [] { return std::optional<QString>("000200"); };
    form.show();
    QTest::mouseClick(form.BtnSelArq, Qt::LeftButton);
    // Importing before a customer is chosen is refused.
    QTest::mouseClick(form.BtnImpXLS, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Selecione o cliente/fornecedor antes de continuar");
    QTest::mouseClick(form.BtnCF, Qt::LeftButton);
    EXPECT_EQ(form.LblCliente->text(), "LIVRARIA AZUL");
    EXPECT_EQ(form.LblCGC->text(), "11.222.333/0001-81");
    QTest::mouseClick(form.BtnImpXLS, Qt::LeftButton);
    // The two not found are the unknown ISBN and the ISBN naming two products; both stay in the
    // grid as 4 rows.
    EXPECT_EQ(messages.lastText(), "Não foram encontrados 2 ítens na Base de dados");
    ASSERT_EQ(form.Grid->rows().rowCount(), 4);
    // A sheet price stays as it came; the discount is computed against the sheet's list price.
    EXPECT_DOUBLE_EQ(form.engine().lines()[1].DESCONTO, 50.0);

    // A line still naming several products cannot be saved.
    form.Grid->setCurrentRow(3);
    messages.answers = {true};
    QTest::mouseClick(form.BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(form.Grid->rows().rowCount(), 3);
    QTest::mouseClick(form.BtnOrc, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "A planilha possui itens que não constam no cadastro. Corrija antes de continuar");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrped"), 0);

    form.Grid->setCurrentRow(2);
    // Handles the chooser dialog when it opens modally: its quantity is the line's 1, and it picks
    // the first candidate.
    auto chooser = test::OnModal("TfrmXMLDupl", [&](QWidget* w) {
        auto* d = static_cast<TfrmXMLDupl*>(w);
        EXPECT_EQ(d->QtdeXML->text(), "Quantidade: 1");
        d->Grd->setCurrentRow(0);
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    QTest::mouseClick(form.BtnVis, Qt::LeftButton);
    EXPECT_TRUE(chooser.ran());
    EXPECT_EQ(form.engine().lines()[2].NBOOK, "000003");

    QTest::mouseClick(form.BtnOrc, Qt::LeftButton);
    // After the save the form closes. 000002 keeps the sheet price 30, and 000001 is priced 40 by
    // the customer's product discount.
    EXPECT_TRUE(form.PedGravado) << messages.lastText().toStdString();
    EXPECT_FALSE(form.isVisible());
    ASSERT_GT(form.vNPED, 0);
    EXPECT_EQ(text("SELECT op || '/' || cliforn FROM ctrped WHERE nped = :n", {{":n", form.vNPED}}), "O/000200");
    EXPECT_EQ(count("SELECT COUNT(*) FROM orc WHERE nped = :n", {{":n", form.vNPED}}), 3);
    EXPECT_EQ(conn().scalar("SELECT prunit FROM orc WHERE nped = :n AND nbook = '000002'", {{":n", form.vNPED}}).toDouble(), 30.0);
    EXPECT_EQ(conn().scalar("SELECT prunit FROM orc WHERE nped = :n AND nbook = '000001'", {{":n", form.vNPED}}).toDouble(), 40.0);
}

TEST_P(SheetOrderImportTest, ScreenReadsATextFileAndASchoolList) {
    const QString path = writeText({"PED" + pad("11222333000181", 14) + pad("LIVRARIA AZUL", 60) + "0004711",
                                    "   " + pad("Rita", 20) + pad("21 5555-0000", 20), itemLine("000001", "Livro um", 2),
                                    "OBS" + pad("Entregar pela manhã", 100), "FIM      000009"});
    {
        TFrmImpXLS form(*ctx);
        form.vOp = "O";
        form.askFile = [&] { return path; };
        form.show();
        // Index 1 selects the text order layout.
        form.TipoArq->setCurrentIndex(1);
        QTest::mouseClick(form.BtnSelArq, Qt::LeftButton);
        // The customer comes from the file's CNPJ.
        EXPECT_EQ(form.vCF, "000200");
        EXPECT_EQ(form.Total->text(), "Total: 5");
        QTest::mouseClick(form.BtnImpXLS, Qt::LeftButton);
        // The warning is shown, yet the item line is still loaded, as the saved quote below
        // proves.
        EXPECT_EQ(messages.lastText(), "Arquivo corrompido! Verifique.");
        // The memo gets the order number, contact and phone, then each note line.
        EXPECT_EQ(form.Memo->toPlainText(), "#Pedido: 0004711  Contato: Rita  Tel: 21 5555-0000\nEntregar pela manhã");
        QTest::mouseClick(form.BtnOrc, Qt::LeftButton);
        ASSERT_TRUE(form.PedGravado) << messages.lastText().toStdString();
        // count() here reads the qtde column itself, which must be 2.
        EXPECT_EQ(count("SELECT qtde FROM orc WHERE nped = :n AND nbook = '000001'", {{":n", form.vNPED}}), 2);
    }
    // An unknown CNPJ is refused with the customer's name.
    conn().execute("UPDATE cliforn SET cgc = '99' WHERE codigo = '000200'");
    {
        TFrmImpXLS form(*ctx);
        form.askFile = [&] { return path; };
        form.show();
        form.TipoArq->setCurrentIndex(1);
        QTest::mouseClick(form.BtnSelArq, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), "LIVRARIA AZUL\n CNPJ 11222333000181\nCliente não encontrado. Cadastre antes de continuar.");
        EXPECT_FALSE(form.BtnImpXLS->isEnabled());
    }
    // A school list: the items are stored as the school's list of the grade.
    const QString sheetPath = sheet({{"ISBN", "TITULO", "QTDE"}, {"9788571641235", "Livro dois", "1"}});
    TFrmImpXLS form(*ctx);
    form.setWindowTitle("Importação de Arquivo com Lista de Preço");
    form.BtnCF->setText("&Escola");
    form.TitContato->setText("Lista:");
    form.LblContato->setText("5 ANO");
    form.askFile = [&] { return sheetPath; };
    form.pickCustomer = [] { return std::optional<QString>("000200"); };
    form.show();
    // Here the customer is chosen before the file is selected.
    QTest::mouseClick(form.BtnCF, Qt::LeftButton);
    QTest::mouseClick(form.BtnSelArq, Qt::LeftButton);
    QTest::mouseClick(form.BtnImpXLS, Qt::LeftButton);
    QTest::mouseClick(form.BtnOrc, Qt::LeftButton);
    ASSERT_TRUE(form.PedGravado) << messages.lastText().toStdString();
    EXPECT_EQ(text("SELECT cliforn || '/' || serie FROM ctrlista WHERE nped = :n", {{":n", form.vNPED}}), "000200/5 ANO");
    EXPECT_EQ(count("SELECT COUNT(*) FROM lista WHERE nped = :n AND nbook = '000002'", {{":n", form.vNPED}}), 1);
}

// Registers the parameterised TEST_P cases of this fixture.
ZC_DB_TEST_SUITE(SheetOrderImportTest);
