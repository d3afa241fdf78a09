// Caixa: 17-digit slip number from wallet and issuer, its check digits and the barcode free field.

#include "BoletoFakes.h"

#include "boletos/component/layouts/CaixaEconomica.h"

#include <gtest/gtest.h>

using namespace zc::boletos;
using namespace zc::boletos::testing;

namespace {

// Each test starts from a fresh boleto with the bank chosen and the beneficiary filled by
// preencherCedente, so every case shares branch 1234 and changes only what it exercises.
class CaixaEconomicaTest : public ::testing::Test {
protected:
    TRIRiBoleto boleto;
    void SetUp() override {
        boleto.Banco().setTipoCobranca(cobCaixaEconomica);
        preencherCedente(boleto);
    }
    // The static_cast relies on SetUp having chosen cobCaixaEconomica, so it must be called only
    // while that collection type is set.
    TRIRiCaixaEconomica& caixa() { return static_cast<TRIRiCaixaEconomica&>(boleto.Banco().BancoClass()); }
};

TEST_F(CaixaEconomicaTest, WorkedExamples) {
    struct Case {
        const char* carteira;
        TRIRiCarteiraEnvio envio;
        const char* codigoCedente;
        const char* numero;
        SlipEsperado esperado;
    };
    // Wallet and sending party pick the two leading digits of the 17-digit number: RG with
    // tceCedente gives 14, SR with tceBanco 21, RG with tceBanco or tceBancoEmail 11, and SR with
    // tceCedente 24. In the first barcode, 104 9 3 1174 0000015050 is followed by the free field
    // 123456 0 000 1 000 4 000012345 0. That field is the six-digit code, one more digit, the
    // 15-digit number split 3/3/9 with the two leading digits between the parts, and a final check
    // digit.
    const Case kCases[] = {
        {"RG", tceCedente, "123456", "12345",
         {"000000000012345", "0", "14000000000012345-0", "10493117400000150501234560000100040000123450",
          "10491.23456 60000.100044 00001.234509 3 11740000015050"}},
        {"SR", tceBanco, "123456", "12345",
         {"000000000012345", "3", "21000000000012345-3", "10495117400000150501234560000200010000123451",
          "10491.23456 60000.200018 00001.234517 5 11740000015050"}},
        {"RG", tceBanco, "654321", "987654321",
         {"000000987654321", "6", "11000000987654321-6", "10494117400000150506543219000100019876543212",
          "10496.54328 19000.100016 98765.432129 4 11740000015050"}},
        {"RG", tceCedente, "123456", "9", {nullptr, "0", "14000000000000009-0", nullptr, nullptr}},  // remainder 10
        {"SR", tceCedente, "123456", "12345", {nullptr, nullptr, "24000000000012345-9", nullptr, nullptr}},
        {"RG", tceBancoEmail, "123456", "12345", {nullptr, nullptr, "11000000000012345-5", nullptr, nullptr}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.carteira) + "/" + c.numero);
        boleto.Cedente().setCodigoCedente(QLatin1String(c.codigoCedente));
        // Titles pile up in the list across rows, and each row checks only the one it has just
        // created.
        TRIRiTitulo& t = boleto.CriarTituloNaLista();
        t.setCarteiraEnvio(c.envio);
        t.setVencimento(QDate(2025, 8, 15));
        // fromRaw(1505000) is 150.50, which appears as 0000015050 in the barcode; the due date
        // 2025-08-15 gives factor 1174.
        t.setValorDocumento(zc::Money::fromRaw(1505000));
        t.setCarteira(QLatin1String(c.carteira));
        t.setNossoNumero(QLatin1String(c.numero));
        conferir(boleto, t, c.esperado);
    }
}

TEST_F(CaixaEconomicaTest, WalletsAndModalities) {
    // A lowercase wallet is not accepted when the barcode is built.
    TRIRiTitulo& t = novoTitulo(boleto, QStringLiteral("rg"), QStringLiteral("1"));
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().MontarCodigoBarras(t); }),
              QStringLiteral("Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\""));
    // ModalidadeCarteiraNum takes the wallet text apart from the title's own wallet, and it gives
    // the same refusal for an unknown one.
    EXPECT_EQ(mensagemDe([&] { caixa().ModalidadeCarteiraNum(QStringLiteral("XX"), t); }),
              QStringLiteral("Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\""));
    t.setCarteira(QStringLiteral("SR"));
    EXPECT_EQ(caixa().ModalidadeCarteiraNum(QStringLiteral("SR"), t), 24);
    // CarteiraDaModalidade maps back from the prefixes 11 and 24; another value, such as 12,
    // throws.
    EXPECT_EQ(TRIRiCaixaEconomica::CarteiraDaModalidade(11), QStringLiteral("RG"));
    EXPECT_EQ(TRIRiCaixaEconomica::CarteiraDaModalidade(24), QStringLiteral("SR"));
    EXPECT_EQ(mensagemDe([] { TRIRiCaixaEconomica::CarteiraDaModalidade(12); }),
              QStringLiteral("Código de Modalidade Inválido para Carteira \"RG\" ou \"SR\""));
}

TEST_F(CaixaEconomicaTest, SevenDigitBeneficiaryCodeEntersTheFreeFieldWithoutItsDigit) {
    boleto.Cedente().setCodigoCedente(QStringLiteral("1234567"));
    boleto.Banco().setLayoutVersaoArquivo(7);
    TRIRiTitulo& t = novoTitulo(boleto, QStringLiteral("RG"), QStringLiteral("12345"));
    t.setCarteiraEnvio(tceCedente);
    // Under layout version 7, 1234567 is followed directly by 000 1 000 4 with no digit of its
    // own, and the bank check digit becomes 8. The printed field below still shows the code's
    // digit 9.
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t), QStringLiteral("10498117400000150501234567000100040000123450"));
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("1234/1234567-9"));

    boleto.Banco().setLayoutVersaoArquivo(50);
    boleto.Cedente().setCodigoCedente(QStringLiteral("54321"));  // shown as entered, digit over 054321
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("1234/54321-7"));
}

TEST_F(CaixaEconomicaTest, BankTextsAndChecks) {
    EXPECT_EQ(boleto.Banco().LocalPagamento(), QStringLiteral("Preferencialmente nas Casas Lotéricas até o valor limite"));
    EXPECT_EQ(boleto.Banco().OrientacoesBanco().size(), 1);
    // Clearing the branch digit does not make ChecarDadosObrigatorios throw, and afterwards the
    // branch reads back as five digits, 01234.
    boleto.Cedente().setAgenciaDigito(QString());
    boleto.ChecarDadosObrigatorios();  // no branch check digit at Caixa
    EXPECT_EQ(boleto.Cedente().Agencia(), QStringLiteral("01234"));
    // A 16-digit number is refused when it is set, before any slip is built, against the bank
    // maximum of 15.
    EXPECT_EQ(mensagemDe([&] { novoTitulo(boleto, QStringLiteral("RG"), QStringLiteral("1234567890123456")); }),
              QStringLiteral("Tamanho Máximo do Nosso Número é: 15"));
}

}  // namespace
