// Bradesco: 11-digit slip number, check digit with "P", free field and remittance slip number.

#include "BoletoFakes.h"

#include <gtest/gtest.h>

using namespace zc::boletos;
using namespace zc::boletos::testing;

namespace {

// A Bradesco beneficiary whose five-digit account is read back, zero-filled to seven digits, at
// the end of WorkedExamples.
class BancoBradescoTest : public ::testing::Test {
protected:
    TRIRiBoleto boleto;
    void SetUp() override {
        boleto.Banco().setTipoCobranca(cobBradesco);
        preencherCedente(boleto);
        boleto.Cedente().setConta(QStringLiteral("12345"));
    }
};

// Each case draws a title on carteira "9" and checks its 11-digit number, check digit, printed
// number, bar code and typed line.
TEST_F(BancoBradescoTest, WorkedExamples) {
    struct Case {
        const char* numero;
        SlipEsperado esperado;
    };
    const Case kCases[] = {
        {"1",
         {"00000000001", "1", "09/00000000001-1", "23791117400000150501234090000000000100123450",
          "23791.23405 90000.000001 01001.234507 1 11740000015050"}},
        // Remainder 1 prints "P", remainder 0 prints "0".
        {"2",
         {"00000000002", "P", "09/00000000002-P", "23798117400000150501234090000000000200123450",
          "23791.23405 90000.000001 02001.234505 8 11740000015050"}},
        {"7", {"00000000007", "0", "09/00000000007-0", nullptr, nullptr}},
    };
    // SCOPED_TRACE names the failing case by its number.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.numero);
        conferir(boleto, novoTitulo(boleto, QStringLiteral("9"), QLatin1String(c.numero)), c.esperado);
    }
    // The "12345" set in SetUp comes back as "0012345" after the titles are drawn.
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("0012345"));
}

// With the bank issuing the slips, a title without a number goes out as eleven zeros with digit
// "0".
TEST_F(BancoBradescoTest, RemittanceSlipNumberOfBankIssuedSlips) {
    boleto.Cedente().setResponEmissao(tbBancoEmite);
    TRIRiTitulo& t = novoTitulo(boleto, QStringLiteral("09"), QString());
    QString numero, digito;
    boleto.Banco().BancoClass().ObterNossoNumeroEDigitoRemessa(t, numero, digito);
    EXPECT_EQ(numero, QStringLiteral("00000000000"));
    EXPECT_EQ(digito, QStringLiteral("0"));

    t.setNossoNumero(QStringLiteral("2"));  // a number already drawn is sent with its digit
    boleto.Banco().BancoClass().ObterNossoNumeroEDigitoRemessa(t, numero, digito);
    EXPECT_EQ(numero, QStringLiteral("00000000002"));
    EXPECT_EQ(digito, QStringLiteral("P"));
}

// Bank 237 with file version 84. Carteira "9" is stored as "09", and mora code 4 raises the
// message checked below.
TEST_F(BancoBradescoTest, LayoutSettings) {
    EXPECT_EQ(boleto.Banco().Numero(), 237);
    EXPECT_EQ(boleto.Banco().LayoutVersaoArquivo(), 84);
    EXPECT_EQ(boleto.Banco().DensidadeGravacao(), QStringLiteral("06250"));
    TRIRiTitulo& t = boleto.CriarTituloNaLista();
    t.setCarteira(QStringLiteral("9"));
    EXPECT_EQ(t.Carteira(), QStringLiteral("09"));
    EXPECT_EQ(mensagemDe([&] { t.setCodigoMora(QStringLiteral("4")); }),
              QStringLiteral("Código de Mora/Juros informado não é permitido para este banco!"));
}

}  // namespace
