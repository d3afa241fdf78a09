/*
 * Checks the supplier register. EncodeCondPg and DecodeCondPg turn the payment terms panel into a
 * short code and back. NewSupplierCode picks the next supplier code. TFrmForn is driven through
 * clicks and direct calls to its slots. messages collects each text shown and supplies queued
 * answers to questions, so each test sets the answers before the click that asks. The tests cover
 * inserting with a contact, the order of the save checks, deactivating a supplier's products, the
 * delete rules, mass price and discount updates, and filling a supplier from an incoming NF-e.
 */
#include "CatalogFixture.h"
#include "parties/SupplierRegister.h"
#include "parties/forms/FrmForn.h"
#include "parties/forms/SubRecordDialog.h"
#include "core/widgets/QueryGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using namespace zc;
using namespace zc::parties;

class SupplierRegisterTest : public CatalogDbTest {};

TEST(SupplierTermsCode, EncodesAndDecodesTheTermsPanel) {
    struct Case {
        bool aVista;
        std::array<int, 4> days;
        char kind;
        const char* code;
    };
    // The code is the number of days, the kind letter, and each day as three digits. Day one is
    // always written and later zero days are left out, so {0,0,45,0} gives "2D000045". A single
    // payment ("à vista") encodes as "0".
    const Case cases[] = {{true, {0, 0, 0, 0}, 'D', "0"},
                          {false, {30, 60, 90, 0}, 'D', "3D030060090"},
                          {false, {30, 60, 0, 0}, 'M', "2M030060"},
                          {false, {0, 0, 45, 0}, 'D', "2D000045"},
                          {false, {15, 0, 0, 0}, 'Q', "1Q015"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        PaymentTerms t;
        t.parcelado = !c.aVista;
        t.dias = c.days;
        t.forma = QChar::fromLatin1(c.kind);
        EXPECT_EQ(EncodeCondPg(t), QString::fromLatin1(c.code));
    }
    // Decoding packs the days that were typed: first day 0 and the third 45 come back as 0 and 45.
    const PaymentTerms back = DecodeCondPg(QStringLiteral("2D000045"));
    EXPECT_TRUE(back.parcelado);
    EXPECT_EQ(back.dias, (std::array<int, 4>{0, 45, 0, 0}));
    EXPECT_EQ(back.forma, QChar(u'D'));
    // A kind letter outside those used above decodes as 'M'.
    EXPECT_EQ(DecodeCondPg(QStringLiteral("2X030060")).forma, QChar(u'M'));
    // An empty code decodes as a single payment.
    EXPECT_FALSE(DecodeCondPg(QString()).parcelado);
}

TEST_P(SupplierRegisterTest, CodesRunFrom800001AndOverflowInto810000) {
    EXPECT_EQ(NewSupplierCode(conn()), "800001");
    addSupplier("800041", "EDITORA A");
    EXPECT_EQ(NewSupplierCode(conn()), "800042");
    addSupplier("809999", "EDITORA B");
    // 809999 plus one is 810000, and numbering carries on past it.
    EXPECT_EQ(NewSupplierCode(conn()), "810000");
    addSupplier("810000", "EDITORA C");
    EXPECT_EQ(NewSupplierCode(conn()), "810001");
}

TEST_P(SupplierRegisterTest, RegisterThroughTheScreenWithTermsAndAContactWrittenWithIt) {
    TFrmForn form(*ctx);
    form.show();
    QTest::mouseClick(form.BtnIncluir, Qt::LeftButton);
    ASSERT_TRUE(form.onRecordPage());
    EXPECT_EQ(form.DBCodigo->text(), "800001");
    // The name is stored upper-cased with its accent kept, and the CNPJ is stored without
    // punctuation.
    type(form.DBNome, QString::fromUtf8("editora d'ávila"));
    type(form.DBShortN, "DAVILA");
    type(form.DBCgc, "11.222.333/0001-81");
    form.CbEstado->setCurrentText("RJ");
    form.CbCidade->setCurrentIndex(form.CbCidade->findText("NITEROI"));
    // Three days typed with 'D' encode to "3D030060090".
    form.RbParcelado->setChecked(true);
    form.EdtDia1->setValue(30);
    form.EdtDia2->setValue(60);
    form.EdtDia3->setValue(90);
    // A contact entered before the first save waits for the supplier's code.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TFrmSubRecord*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        type(dlg->edit("nome"), "JOANA");
        QTest::mouseClick(dlg->BtnOK, Qt::LeftButton);
    });
    // The page holding the button is brought forward so the click reaches it.
    form.PgDados->setCurrentIndex(form.PgDados->indexOf(form.BtnIncContato->parentWidget()));
    QTest::mouseClick(form.BtnIncContato, Qt::LeftButton);
    EXPECT_EQ(form.GrdContatos->rows().rowCount(), 1);
    // The contact waits in the grid until the supplier has a code, and it is written with 800001
    // on save.
    EXPECT_EQ(count("SELECT COUNT(*) FROM contatos"), 0) << "nothing written before the supplier";
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    ASSERT_FALSE(form.onRecordPage()) << messages.lastText().toStdString();

    EXPECT_EQ(text("SELECT nome FROM cliforn WHERE codigo = '800001' AND tipo = 'F'"), QString::fromUtf8("EDITORA D'ÁVILA"));
    EXPECT_EQ(text("SELECT cgc FROM cliforn WHERE codigo = '800001'"), "11222333000181");
    EXPECT_EQ(text("SELECT condpg FROM cliforn WHERE codigo = '800001'"), "3D030060090");
    EXPECT_EQ(text("SELECT cidade FROM cliforn WHERE codigo = '800001'"), "NITEROI");
    // The municipality code comes from the city chosen in the combo.
    EXPECT_EQ(count("SELECT codmun FROM cliforn WHERE codigo = '800001'"), 3303302);
    EXPECT_EQ(count("SELECT contribuinte FROM cliforn WHERE codigo = '800001'"), 1);
    EXPECT_EQ(text("SELECT cadlocal FROM cliforn WHERE codigo = '800001'"), "S");
    EXPECT_FALSE(conn().scalar("SELECT dtcad FROM cliforn WHERE codigo = '800001'").isNull());
    EXPECT_EQ(text("SELECT codigo FROM contatos WHERE nome = 'JOANA' AND tipo = 'F'"), "800001");
    // The list shows the new supplier, ready to be chosen.
    EXPECT_EQ(form.currentRecord().value("codigo").toString().trimmed(), "800001");
}

TEST_P(SupplierRegisterTest, SaveChecksStopWithTheirMessages) {
    TFrmForn form(*ctx);
    form.show();
    ASSERT_TRUE(form.Incluir());
    type(form.DBNome, "SEM ESTADO");
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    // The checks run in order: state, city, CNPJ/CPF digits, person type against the document, and
    // state registration. Each stop leaves the form on its record page.
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("O campo ESTADO é obrigatório."));
    form.CbEstado->setCurrentText("RJ");
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("O campo CIDADE não está preenchido!"));
    form.CbCidade->setCurrentIndex(0);
    // The last check digit is changed, so the number fails.
    type(form.DBCgc, "11222333000182");
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("CNPJ/CPF inválido"));
    // A 14-digit CNPJ does not fit a natural person.
    form.RbFisica->setChecked(true);
    type(form.DBCgc, "11222333000181");
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Tipo (Física/Jurídica) incompatível com CNPJ/CPF"));
    form.RbJuridica->setChecked(true);
    type(form.DBInscr, "12345");
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    EXPECT_TRUE(messages.lastText().contains("Inscrição Estadual")) << messages.lastText().toStdString();
    EXPECT_TRUE(form.onRecordPage());
    EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE tipo = 'F'"), 0);
    // Abroad: no city list and no state registration check.
    form.CbEstado->setCurrentText("EX");
    type(form.DBCidadeEX, "LISBOA");
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    EXPECT_FALSE(form.onRecordPage()) << messages.lastText().toStdString();
    EXPECT_EQ(text("SELECT cidade FROM cliforn WHERE tipo = 'F'"), "LISBOA");
}

TEST_P(SupplierRegisterTest, DeactivatingASupplierDeactivatesItsPublishedProductsOnlyAfterTheSave) {
    addSupplier("800001", "EDITORA A");
    addSupplier("800002", "DISTRIBUIDORA B");
    // The fourth argument is the publisher and the fifth the supplier, as the later checks on
    // AAA001 and AAA002 show.
    addProduct("AAA001", nullptr, "PUBLICADO", "800001", "800002");
    addProduct("AAA002", nullptr, "SO FORNECIDO", "800002", "800001");
    TFrmForn form(*ctx);
    form.show();
    type(form.EdtPesquisa, "800001");
    QTest::keyClick(form.EdtPesquisa, Qt::Key_Return);
    ASSERT_EQ(form.Tabela()->rowCount(), 1);
    ASSERT_TRUE(form.Alterar());
    // A city is set so that the city check lets the save through.
    form.CbCidade->setCurrentIndex(0);
    form.RbInativo->setChecked(true);
    messages.answers = {true};
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    ASSERT_FALSE(form.onRecordPage()) << messages.lastText().toStdString();
    // The first text shown is the question that comes before deactivating.
    EXPECT_EQ(messages.shown.front().text, QString::fromUtf8("Você irá desativar todos os produtos deste fornecedor. Continuar?"));
    EXPECT_EQ(count("SELECT ativo FROM livros WHERE nbook = 'AAA001'"), 0);
    // AAA002 has 800001 only as its supplier, so it stays active.
    EXPECT_EQ(count("SELECT ativo FROM livros WHERE nbook = 'AAA002'"), 1) << "only where it is the publisher";
    EXPECT_EQ(text("SELECT ativo FROM cliforn WHERE codigo = '800001'"), "N");

    // A check that stops the save leaves the products as they were.
    conn().execute("UPDATE livros SET ativo = 0");
    ASSERT_TRUE(form.Alterar());
    form.RbAtivo->setChecked(true);
    // The state is changed so that a save check fails; the products stay inactive.
    form.CbEstado->setCurrentIndex(0);
    messages.clear();
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    EXPECT_TRUE(form.onRecordPage());
    EXPECT_EQ(count("SELECT COUNT(*) FROM livros WHERE ativo = 1"), 0);
}

TEST_P(SupplierRegisterTest, DeleteRulesAndTheLogRowAfterTheDelete) {
    addSupplier("800001", "COM LIVROS");
    addSupplier("800002", "COM PEDIDO");
    addSupplier("800003", "COM NOTA DE CLIENTE");
    addProduct("AAA001", nullptr, "LIVRO", "800001");
    conn().execute("INSERT INTO ctr (nped, cliforn, op) VALUES (1, '800002', '5')");
    conn().execute("INSERT INTO outnf (cliforn, tipo, nf) VALUES ('800003', 'CL', '1')");
    TFrmForn form(*ctx);
    form.show();
    // The code is filtered to a single row, and Excluir returns whether the delete went through.
    auto deleteCode = [&](const char* code) {
        type(form.EdtPesquisa, code);
        form.BtnFiltrarClick();
        return form.Excluir();
    };
    // A supplier that is the publisher of a product cannot be deleted.
    EXPECT_FALSE(deleteCode("800001"));
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Esta Editora possui livros cadastrados. Não é possível excluí-la"));
    // The row in ctr counts as activity and blocks the delete.
    EXPECT_FALSE(deleteCode("800002"));
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Este fornecedor possui movimentação. Não é possível excluí-lo"));
    messages.answers = {false};
    // The customer invoice does not block the delete; only the declined question stops it.
    EXPECT_FALSE(deleteCode("800003"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM logus WHERE op = 'EdExcl'"), 0) << "declined: nothing logged";
    messages.answers = {true};
    EXPECT_TRUE(deleteCode("800003"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE codigo = '800003'"), 0);
    // The log row is written after the delete and holds the deleted code.
    EXPECT_EQ(text("SELECT cliforn FROM logus WHERE op = 'EdExcl'"), "800003");
}

TEST_P(SupplierRegisterTest, MassUpdatesOfTheSuppliersProducts) {
    addSupplier("800001", "EDITORA");
    addSupplier("800009", "DISTRIBUIDORA");
    addProduct("AAA001", nullptr, "NACIONAL", "800001", "800001");
    addProduct("AAA002", nullptr, "FORNECIDO", "800009", "800001");
    addProduct("AAA003", nullptr, "PRECO A MAO", "800001", "800001");
    addProduct("AAA004", nullptr, "OUTRO", "800009", "800009");
    conn().execute("UPDATE livros SET list = 19.90 WHERE nbook IN ('AAA001', 'AAA002')");
    conn().execute("UPDATE livros SET flagpr = 1 WHERE nbook = 'AAA003'");
    conn().execute("UPDATE livros SET di = 'I' WHERE nbook = 'AAA002'");
    TFrmForn form(*ctx);
    form.show();
    type(form.EdtPesquisa, "800001");
    form.BtnFiltrarClick();
    ASSERT_TRUE(form.Alterar());
    form.EdtFator->setValue(1.5);
    // A factor of 1.5 with rounding "1" takes 19.90 to 29.85, which is stored as 29.9.
    form.CbArred->setCurrentText("1");
    messages.answers = {true};
    QTest::mouseClick(form.BtnAplicarFator, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT sellpr FROM livros WHERE nbook = 'AAA001'").toDouble(), 29.9);  // 29.85 rounded up
    // The factor also reaches products where this supplier is only the supplier.
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT sellpr FROM livros WHERE nbook = 'AAA002'").toDouble(), 29.9) << "as supplier too";
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT sellpr FROM livros WHERE nbook = 'AAA003'").toDouble(), 50) << "a price set by hand stays";
    // AAA004 has nothing to do with 800001 and keeps its 50.
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT sellpr FROM livros WHERE nbook = 'AAA004'").toDouble(), 50);

    // Discount: only the publisher's national products, whose supplier becomes the distributor.
    form.DBDescN->setValue(12.5);
    QTest::mouseClick(form.BtnAplicarDesconto, Qt::LeftButton);
    // The discount needs a distributor first.
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Selecione o fornecedor/distribuidor antes de continuar"));
    type(form.DBDistrib, "800009");
    EXPECT_EQ(form.LblDistrib->text(), "DISTRIBUIDORA");
    messages.answers = {true};
    QTest::mouseClick(form.BtnAplicarDesconto, Qt::LeftButton);
    // AAA001 gets the discount, 800009 as its supplier and cadlocal 'F'.
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT disc FROM livros WHERE nbook = 'AAA001'").toDouble(), 12.5);
    EXPECT_EQ(text("SELECT supplier FROM livros WHERE nbook = 'AAA001'"), "800009");
    EXPECT_EQ(text("SELECT cadlocal FROM livros WHERE nbook = 'AAA001'"), "F");
    EXPECT_TRUE(conn().scalar("SELECT disc FROM livros WHERE nbook = 'AAA004'").isNull());
}

// The instantiation also covers the TEST_P below it, because gtest binds parameterized tests when
// the program starts.
ZC_DB_TEST_SUITE(SupplierRegisterTest);

TEST_P(SupplierRegisterTest, AnIncomingNFeStartsANewSupplierOrFillsAChosenOne) {
    TFrmForn form(*ctx);
    form.xRazSocial = "EDITORA NOTA LTDA";
    form.xEnd = "RUA DAS FLORES";
    form.xNum = "10";
    form.xUF = "RJ";
    form.xCodMun = 3304557;
    form.xCNPJ = "11222333000181";
    form.xIE = "";
    // The NF-e fields must be set before DefinirBotoes and show, which open a new record filled
    // from them.
    form.DefinirBotoes(true);
    form.show();
    ASSERT_TRUE(form.onRecordPage()) << "a new supplier starts with the NF-e's data";
    EXPECT_EQ(form.DBNome->text(), "EDITORA NOTA LTDA");
    // The city is found from xCodMun.
    EXPECT_EQ(form.CbCidade->currentText(), "RIO DE JANEIRO");
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    // Confirming saves the record and marks it as the selection handed back, under code 800001.
    EXPECT_TRUE(form.Selecionado) << messages.lastText().toStdString();
    EXPECT_EQ(form.selectedRecord().value("codigo").toString().trimmed(), "800001");

    // Into an existing supplier: a double click refuses one with a CNPJ, Selecionar takes it anyway.
    addSupplier("800002", "VELHA EDITORA");
    conn().execute("UPDATE cliforn SET cgc = '99999999000191' WHERE codigo = '800002'");
    TFrmForn other(*ctx);
    other.xRazSocial = "EDITORA NOTA LTDA";
    other.xEnd = "AV NOVA";
    other.xUF = "RJ";
    other.xCodMun = 3303302;
    other.xCNPJ = "11222333000181";
    other.DefinirBotoes(true);
    other.show();
    // The prefilled new record is dropped so the list can be searched.
    other.Cancelar();
    type(other.EdtPesquisa, "800002");
    other.BtnFiltrarClick();
    // The double click refuses a supplier whose stored CNPJ differs from the NF-e's and stays on
    // the list.
    other.GrdDblClick();
    EXPECT_EQ(messages.lastText(), "Este fornecedor tem CNPJ cadastrado, diferente da NFe");
    EXPECT_FALSE(other.onRecordPage());
    // BtnSelecionar opens the same supplier anyway, filling it with the NF-e data but keeping its
    // name.
    QTest::mouseClick(other.BtnSelecionar, Qt::LeftButton);
    ASSERT_TRUE(other.onRecordPage());
    EXPECT_EQ(other.DBNome->text(), "VELHA EDITORA") << "the name stays";
    EXPECT_EQ(other.DBEndereco->text(), "AV NOVA");
    QTest::mouseClick(other.BtnConfirmar, Qt::LeftButton);
    // The address, CNPJ and city (from xCodMun) are all replaced by the NF-e's values.
    EXPECT_EQ(text("SELECT endereco || '|' || cgc || '|' || cidade FROM cliforn WHERE codigo = '800002'"), "AV NOVA|11222333000181|NITEROI");
}
