// The pending-order summary of the order views, the buyer tax-id question before a consumer document
// and the ICMS code of a stored line under the company's tax regime.
#include "SaveFixture.h"
#include "orders/CompanyRegimeCst.h"
#include "orders/PendingSummary.h"
#include "orders/forms/BuyerTaxId.h"
#include "orders/forms/FrmCPFCupom.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace zc;
using namespace zc::orders;

namespace {

// Each case runs against the orders database that SaveTest prepares; SetUp adds one carrier and
// four order headers that differ in observation, supplier file number, payment code, freight,
// marketplace fields and carrier.
class PendingSummaryTest : public zc::test::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        // When the base setup skipped the test or failed, the inserts are not run, so a missing
        // database does not turn into extra failures.
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("INSERT INTO transp (codigo, nome) VALUES ('T1', 'Transportes Rápidos')");
        // Order 2 names carrier T9, which has no transp row, and order 4 has no carrier; every row
        // shares the one bound date, which VisResPed shows as 13/12/26.
        conn().execute(
            "INSERT INTO ctrped (nped, op, fpg, obs, obs1, obs2, narq, cod_mktplace, usuario, dtped, hora, stsite, vendedor, "
            "transp, npedcli) VALUES "
            "(1, 'P', 'R$', 'Urgente', NULL, 'CIF', 15, NULL, 'ANA', :d, '10:30', 0, NULL, 'T1', NULL), "
            "(2, 'O', 'BR', NULL, 'Mercado', 'FOB', 0, 'MK1', 'BIA', :d, '11:05', 2, 'SITE', 'T9', 'AB-77'), "
            "(3, 'R', 'R$', 'Separar', NULL, NULL, 0, NULL, 'CAU', :d, '09:00', 0, NULL, 'T1', NULL), "
            "(4, 'O', 'R$', NULL, NULL, 'CIF', 0, NULL, 'DIO', :d, '08:00', 0, NULL, NULL, NULL)",
            {{":d", QDate(2026, 12, 13)}});
    }
};

TEST_P(PendingSummaryTest, SummaryLinesByModeAndStatus) {
    struct Case { const char* mode; int nped; const char* status; const char* text; };
    // The expected texts show the rules: the observation comes first, a nonzero narq adds the
    // supplier-order part, fpg R$ reads "a vista" and BR "Faturado", and only VisResPed adds the
    // carrier and user lines; a status of E or P keeps just the observation, and an unknown order
    // gives an empty string.
    const Case cases[] = {
        {"Pedido", 1, "", "Urgente\n#Pedido Fornecedor: 15  Frete: CIF  Forma de Pagto: a vista"},
        {"VisResPed", 1, "",
         "Urgente\nTransp: T1 Transportes Rápidos\n#Pedido Fornecedor: 15  Frete: CIF  Forma de Pagto: a vista\n"
         "Usuário: ANA - 13/12/26 10:30"},
        {"Pedido", 2, "", "#Pedido Mercado SITE: AB-77  Frete: FOB  Forma de Pagto: Faturado"},
        {"VisResPed", 2, "", "Usuário: BIA - 13/12/26 11:05"},   // carrier not registered, not a supplier order
        {"VisResPed", 3, "", "Separar\nTransp: T1 Transportes Rápidos\nUsuário: CAU - 13/12/26 09:00"},
        {"Pedido", 4, "", "  Frete: CIF  Forma de Pagto: a vista"},
        {"Pedido", 1, "E", "Urgente"},
        {"VisResPed", 1, "E", "Urgente"},
        {"VisResPed", 2, "P", ""},
        {"Pedido", 99, "", ""},
    };
    for (const Case& c : cases) {
        // The trace names mode, order and status so that a failing row can be told apart from the
        // others with the same order number.
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.nped) + " " + c.status);
        EXPECT_EQ(DescribePendingOrder(ctx(), c.mode, c.nped, c.status), QString::fromUtf8(c.text));
    }
}

TEST_P(PendingSummaryTest, BuyerTaxIdQuestion) {
    // Party 000100 gets a punctuated CPF, which the dialog is expected to show as bare digits.
    conn().execute("UPDATE cliforn SET cgc = '123.456.789-09' WHERE codigo = '000100'");
    struct Case { const char* party; const char* word; bool yes; const char* name; const char* shown; const char* stored; };
    const Case cases[] = {
        {"000001", "NFCe", false, "CONSUMIDOR", "", "anterior"},
        {"000100", "SAT", true, "José da Silva", "12345678909", "12345678909"},
        {"000001", "NFCe", true, "CONSUMIDOR", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.party);
        // Resetting the stored value before each case shows what the answer does: Cancel keeps
        // "anterior", OK replaces it with the shown digits, which are empty for the consumer party
        // 000001.
        ctx().session().CPFCupom = QStringLiteral("anterior");
        QString question, name, shown;
        // AskBuyerTaxId blocks inside the modal dialog's event loop, so this queued lambda runs
        // there, reads the dialog's labels and field, and answers with one of its buttons.
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TFrmCPFCupom*>(QApplication::activeModalWidget());
            // A failed assertion here leaves only the lambda, not the test body.
            ASSERT_NE(dlg, nullptr);
            question = dlg->LblPergunta->text();
            name = dlg->LblNome->text();
            shown = dlg->NDOCTO->text();
            // The complete-data checkbox is expected to stay hidden whatever the party or document
            // word.
            EXPECT_TRUE(dlg->ChkDadosCompletos->isHidden());
            (c.yes ? dlg->BtnOK : dlg->BtnCancelar)->click();
        });
        EXPECT_EQ(AskBuyerTaxId(ctx(), c.party, c.word), c.yes);
        EXPECT_EQ(question, QStringLiteral("Informar CPF/CNPJ no ") + c.word + "?");
        EXPECT_EQ(name, QString::fromUtf8(c.name));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(ctx().session().CPFCupom, c.stored);
    }
}

// A plain test without the database fixture: the type row gives CST 00 and CSOSN 102, crt 3 takes
// the CST while crt 1 and 2 take the CSOSN.
TEST(CompanyRegimeCst, StoredCodeFollowsTheRegime) {
    TipoProdutoRow tipo;
    tipo.CSTNAC = QStringLiteral("00");
    tipo.CSOSN = QStringLiteral("102");
    struct Case { const char* stored; int crt; const char* expected; };
    const Case cases[] = {
        {"", 3, "00"}, {"", 1, "102"},          // nothing stored: the type's code of the regime
        {"00", 1, "102"}, {"60", 2, "102"},      // a CST under the simplified regime
        {"102", 3, "00"},                        // a CSOSN under the normal regime
        {"102", 1, "102"}, {"40", 3, "40"},      // the right kind stays
    };
    // A stored code of the wrong kind for the regime is swapped for the type's code of the right
    // kind, as 60 under crt 2 becomes 102, while 40 under crt 3 stays.
    for (const Case& c : cases)
        EXPECT_EQ(CstForCompanyRegime(c.stored, tipo, c.crt), c.expected) << c.stored << " crt " << c.crt;
}

ZC_DB_TEST_SUITE(PendingSummaryTest);

}  // namespace
