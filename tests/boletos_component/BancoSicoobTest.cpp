// Sicoob: 3-1-9-7 slip-number digit, barcode with wallet, modality and instalment.

#include "BoletoFakes.h"

#include <gtest/gtest.h>

using namespace zc::boletos;
using namespace zc::boletos::testing;

namespace {

// Fixture with agency 4321, beneficiary code 123456 and modality 01, the values that go into the
// check-digit text and the barcode's free field.
class BancoSicoobTest : public ::testing::Test {
protected:
    TRIRiBoleto boleto;
    void SetUp() override {
        boleto.Banco().setTipoCobranca(cobBancoSicoob);
        preencherCedente(boleto);
        boleto.Cedente().setAgencia(QStringLiteral("4321"));
        boleto.Cedente().setCodigoCedente(QStringLiteral("123456"));
        boleto.Cedente().setModalidade(QStringLiteral("01"));
    }
};

TEST_F(BancoSicoobTest, WorkedExamples) {
    struct Case {
        const char* numero;
        int parcela;
        SlipEsperado esperado;
    };
    // Check-digit example: the text is the agency, the code padded to ten digits and nosso número
    // padded to seven. Weights 3, 1, 9, 7 repeat from the left, giving a sum of 124; 124 mod 11 is
    // 3, and 11 - 3 gives digit 8. For nosso número 2 the sum 127 leaves 6, which gives digit 5.
    const Case kCases[] = {
        // Text 432100001234560000001, weighted sum 124.
        {"1", 0,
         {"0000001", "8", "0000001-8", "75693117400000150501432101012345600000018001",
          "75691.43212 01012.345607 00000.180018 3 11740000015050"}},
        {"0000001", 1, {nullptr, "8", nullptr, "75693117400000150501432101012345600000018001", nullptr}},
        {"2", 0, {"0000002", "5", "0000002-5", nullptr, nullptr}},  // sum 127
    };
    // Instalment 0 and instalment 1 produce the same barcode, both ending in 001.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.numero);
        // The barcode of the first case breaks down as bank 756, currency 9, check digit 3, factor
        // 1174 and value 0000015050. The free field follows: wallet 1, agency 4321, modality 01,
        // code padded to seven (0123456), nosso número with its digit (00000018) and instalment
        // 001.
        TRIRiTitulo& t = novoTitulo(boleto, QStringLiteral("1"), QLatin1String(c.numero));
        t.setParcela(c.parcela);
        conferir(boleto, t, c.esperado);
    }
    // The printed beneficiary field splits off the code's last character as a digit, so 123456
    // appears as 12345-6 after agency 4321.
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(boleto.ListadeBoletos()[0]), QStringLiteral("4321/12345-6"));
}

TEST_F(BancoSicoobTest, WalletAndInstalmentInTheBarcode) {
    TRIRiTitulo& t = novoTitulo(boleto, QStringLiteral("01"), QStringLiteral("1"));
    // Wallet "01" is stored as "1" because the wallet field is one character wide.
    EXPECT_EQ(t.Carteira(), QStringLiteral("1"));  // wallet width 1
    t.setCarteira(QStringLiteral("2"));
    // Only wallets 1 and 3 are accepted when the barcode is built.
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().MontarCodigoBarras(t); }),
              QStringLiteral("Carteira Inválida.\r\nUtilize \"1\" ou \"3\"."));
    t.setCarteira(QStringLiteral("3"));
    t.setParcela(12);
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    // Index 19 is position 20, the first character of the free field, which holds the wallet.
    EXPECT_EQ(codigo.mid(19, 1), QStringLiteral("3"));
    EXPECT_EQ(codigo.right(3), QStringLiteral("012"));
    // A negative instalment is written as 001, the same as instalment 0.
    t.setParcela(-1);
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t).right(3), QStringLiteral("001"));
    // Instalment 1000 was encoded as 100.
    t.setParcela(999);
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t).right(3), QStringLiteral("999"));
    // 999 is the largest instalment the three barcode digits hold, so 1000 raises an error.
    t.setParcela(1000);
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().MontarCodigoBarras(t); }),
              QStringLiteral("Parcela 1000 não cabe no código de barras do SICOOB (máximo 999)."));
}

TEST_F(BancoSicoobTest, LettersInTheCheckDigitTextAreRefused) {
    // A letter in the beneficiary code makes the check-digit text non-numeric, so the digit
    // calculation raises an error.
    boleto.Cedente().setCodigoCedente(QStringLiteral("12A456"));
    TRIRiTitulo& t = novoTitulo(boleto, QStringLiteral("1"), QStringLiteral("1"));
    EXPECT_TRUE(mensagemDe([&] { boleto.Banco().CalcularDigitoVerificador(t); })
                    .startsWith(QStringLiteral("Dígito do Nosso Número")));

    // A long beneficiary code gives its first 7 characters to the barcode, its first 10 to the digit.
    boleto.Cedente().setCodigoCedente(QStringLiteral("123456789"));
    // mid(26, 7) covers positions 27 to 33, the part after wallet, agency and modality.
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t).mid(26, 7), QStringLiteral("1234567"));
    boleto.Cedente().setCodigoCedente(QString());
    // An empty code prints as the agency and a slash, with nothing on either side of the dash.
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("4321/-"));
}

TEST_F(BancoSicoobTest, SettingsComeFromTheLayoutChosenLast) {
    TRIRiBoleto outro;
    // The version is set before the bank is chosen, and choosing the bank replaces it with the
    // layout's own 81.
    outro.Banco().setLayoutVersaoArquivo(81 + 1);
    outro.Banco().setTipoCobranca(cobBancoob);  // same layout as cobBancoSicoob
    EXPECT_EQ(outro.Banco().LayoutVersaoArquivo(), 81);
    EXPECT_EQ(outro.Banco().Numero(), 756);
}

TEST_F(BancoSicoobTest, PrintingOneTitleRestoresTheIndexEvenOnFailure) {
    FakeBoletoFC fc;
    boleto.setRIRiBoletoFC(&fc);
    // The index starts at -1. Imprimir(2) sets it to 2 for the duration of the print, and it must
    // be back at -1 after the print raises.
    fc.setIndiceImprimirIndividual(-1);
    fc.falhar = true;
    EXPECT_EQ(mensagemDe([&] { boleto.Imprimir(2); }), QStringLiteral("falha na impressora"));
    EXPECT_EQ(fc.indiceDuranteImpressao, 2);
    EXPECT_EQ(fc.IndiceImprimirIndividual(), -1);
    fc.falhar = false;
    boleto.Imprimir();
    // One call comes from the failed print and one from this print of the whole list.
    EXPECT_EQ(fc.chamadas.size(), 2);
}

}  // namespace
