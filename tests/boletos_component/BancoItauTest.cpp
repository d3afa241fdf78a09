// Itaú: modulus-10 DAC of the slip number, free field, printed fields and document codes.

#include "BoletoFakes.h"

#include <gtest/gtest.h>

using namespace zc::boletos;
using namespace zc::boletos::testing;

namespace {

// Itaú fixture with branch 0057 and account 12345, digit 6, set over the data from
// preencherCedente. The worked DAC sums below depend on these values.
class BancoItauTest : public ::testing::Test {
protected:
    TRIRiBoleto boleto;
    void SetUp() override {
        boleto.Banco().setTipoCobranca(cobItau);
        preencherCedente(boleto);
        boleto.Cedente().setAgencia(QStringLiteral("0057"));
        boleto.Cedente().setConta(QStringLiteral("12345"));
        boleto.Cedente().setContaDigito(QStringLiteral("6"));
    }
};

TEST_F(BancoItauTest, WorkedExamples) {
    struct Case {
        const char* carteira;
        const char* numero;
        SlipEsperado esperado;
    };
    // Worked DAC: a weighted sum of 49 gives 10 − 9 = 1, and 14 gives 10 − 4 = 6. Wallet 109
    // includes branch and account in the DAC base and in the barcode's free field; wallet 126 does
    // not. Wallet 9 is printed zero-padded as 009.
    const Case kCases[] = {
        // Document 00571234510900000008, weighted sum 49.
        {"109", "8",
         {"00000008", "1", "109/00000008-1", "34192117400000150501090000000810057123456000",
          "34191.09008 00000.810051 71234.560002 2 11740000015050"}},
        // Wallets of the bank's list leave branch and account out: 12600000008, sum 14.
        {"126", "8", {"00000008", "6", "126/00000008-6", nullptr, nullptr}},
        {"9", "8", {"00000008", nullptr, "009/00000008-3", nullptr, nullptr}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.carteira);
        conferir(boleto, novoTitulo(boleto, QLatin1String(c.carteira), QLatin1String(c.numero)), c.esperado);
    }
    // The cedente code field reads branch/account-digit.
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(boleto.ListadeBoletos()[0]), QStringLiteral("0057/12345-6"));
}

// A nine-digit number from the web-service return yields the same field as slip 8 built locally,
// 109/00000008-1.
TEST_F(BancoItauTest, WebServiceNumberLongerThanEightUsesItsFirstDigits) {
    TRIRiTitulo& t = novoTitulo(boleto, QStringLiteral("109"), QString());
    t.RetornoWeb().DadosRet.TituloRet.NossoNumero = QStringLiteral("000000081");
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), QStringLiteral("109/00000008-1"));
}

TEST_F(BancoItauTest, LettersInTheWalletGiveNoBarcode) {
    // A wallet containing a letter makes barcode assembly throw.
    TRIRiTitulo& t = novoTitulo(boleto, QStringLiteral("1A9"), QStringLiteral("8"));
    EXPECT_TRUE(mensagemDe([&] { boleto.Banco().MontarCodigoBarras(t); })
                    .startsWith(QStringLiteral("Código de barras inválido para o BANCO ITAU SA")));
}

TEST_F(BancoItauTest, DocumentKindAndPayerCodes) {
    struct Case {
        TRIRiLayoutRemessa layout;
        const char* especie;
        const char* codigo;
    };
    // The two layouts read espécie text differently. CNAB 240 ignores case but not blanks, and
    // CNAB 400 ignores blanks but not case. CT is known only to CNAB 400, while CNAB 240 needs
    // CTR. Unknown text gives 99.
    const Case kCases[] = {
        {c240, "dm", "01"}, {c400, "dm", "99"}, {c400, " DM ", "01"}, {c240, " DM ", "99"},
        {c400, "CT", "06"}, {c240, "CT", "99"}, {c240, "CTR", "06"},  {c240, "BDP", "18"},
    };
    TRIRiTitulo& t = boleto.CriarTituloNaLista();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.especie);
        boleto.setLayoutRemessa(c.layout);
        t.setEspecieDoc(QLatin1String(c.especie));
        EXPECT_EQ(boleto.Banco().BancoClass().DefineEspecieDoc(t), QLatin1String(c.codigo));
    }
    t.Sacado().setPessoa(pOutras);
    // A payer of type pOutras gets inscription code 9.
    EXPECT_EQ(boleto.Banco().BancoClass().DefineTipoInscricaoSacado(t), QStringLiteral("9"));
    t.setCodigoMora(QStringLiteral("9"));
    EXPECT_EQ(t.CodigoMora(), QStringLiteral("9"));
}

TEST_F(BancoItauTest, SwitchingBanksResetsLayoutSettingsButKeepsTheUsersTexts) {
    TRIRiBanco& banco = boleto.Banco();
    // The layout version set here is reset by the bank switch: coming back to Itaú gives its 40,
    // not 99.
    banco.setLayoutVersaoArquivo(99);
    banco.setTipoCobranca(cobBancoDoBrasil);
    EXPECT_EQ(banco.LocalPagamento(), QStringLiteral("Pagar preferencialmente nas agencias do Banco do Brasil"));
    banco.setTipoCobranca(cobItau);
    EXPECT_EQ(banco.LocalPagamento(), QStringLiteral("Pagar preferencialmente nas agencias do BANCO ITAU SA"));
    EXPECT_EQ(banco.LayoutVersaoArquivo(), 40);
    // A payment place set by the user survives a later bank switch; only the default text follows
    // the bank.
    banco.setLocalPagamento(QStringLiteral("Em qualquer banco"));
    banco.setTipoCobranca(cobSantander);
    EXPECT_EQ(banco.LocalPagamento(), QStringLiteral("Em qualquer banco"));

    // Without a branch check digit the data are complete for Itaú.
    banco.setTipoCobranca(cobItau);
    boleto.Cedente().setAgenciaDigito(QString());
    // ChecarDadosObrigatorios must not throw here; an exception would fail the test.
    boleto.ChecarDadosObrigatorios();
}

}  // namespace
