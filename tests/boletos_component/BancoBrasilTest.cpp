// Banco do Brasil: slip-number length and composition by agreement length, check digit, barcode.

#include "BoletoFakes.h"

#include "boletos/component/layouts/BancoBrasil.h"

#include <gtest/gtest.h>

using namespace zc::boletos;
using namespace zc::boletos::testing;

namespace {

class BancoBrasilTest : public ::testing::Test {
protected:
    // The slip under test. Within one test it is reused across table rows, so the agreement set
    // for one row stays in place until the next row replaces it.
    TRIRiBoleto boleto;
    // The collection type is set before the assignor is filled. The account check digit "X"
    // reappears as the last part of the printed assignor code "1234-5/56789-X".
    void SetUp() override {
        boleto.Banco().setTipoCobranca(cobBancoDoBrasil);
        preencherCedente(boleto);
        boleto.Cedente().setContaDigito(QStringLiteral("X"));
    }
};

TEST_F(BancoBrasilTest, WorkedExamples) {
    // The agreement's length decides how many digits the number keeps and whether the composed
    // number carries a check digit, so the rows cover 7-, 6- and 4-digit agreements.
    struct Case {
        const char* convenio;
        const char* carteira;
        const char* numero;
        SlipEsperado esperado;
    };
    // How each row is composed: with a 7-digit agreement, 123 is padded to ten digits and appended
    // with no digit. With a 6-digit agreement in wallet 18, a 17-digit number is kept whole, while
    // 77 becomes 00077 plus "-7". With a 4-digit agreement the number is padded to seven digits,
    // giving 1234 + 0000077 + "-1".
    const Case kCases[] = {
        {"1234567", "17", "123",
         {"0000000123", "0", "12345670000000123", "00192117400000150500000001234567000000012317",
          "00190.00009 01234.567004 00000.123174 2 11740000015050"}},
        // Free 17-digit number: the agreement is not part of it.
        {"123456", "18", "12345678901234567",
         {"12345678901234567", "5", "12345678901234567", "00191117400000150501234561234567890123456721",
          "00191.23454 61234.567891 01234.567210 1 11740000015050"}},
        {"123456", "18", "77",
         {"00077", "7", "12345600077-7", "00191117400000150501234560007712340005678918",
          "00191.23454 60007.712346 00056.789183 1 11740000015050"}},
        {"1234", "11", "77",
         {"0000077", "1", "12340000077-1", "00198117400000150501234000007712340005678911",
          "00191.23405 00007.712342 00056.789118 8 11740000015050"}},
        // Remainder 10 prints "X", remainder 0 prints "0".
        {"1234", "11", "2", {"0000002", "X", "12340000002-X", nullptr, nullptr}},
        {"1234", "11", "7", {"0000007", "0", "12340000007-0", nullptr, nullptr}},
    };
    // Each row adds its own title through novoTitulo after changing the agreement on the same
    // slip.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.numero);
        boleto.Cedente().setConvenio(QLatin1String(c.convenio));
        conferir(boleto, novoTitulo(boleto, QLatin1String(c.carteira), QLatin1String(c.numero)), c.esperado);
    }
}

TEST_F(BancoBrasilTest, MaximumSlipNumberLengthByAgreementAndWallet) {
    struct Case {
        const char* convenio;
        const char* carteira;
        const char* numero;
        int maximo;
    };
    // Limits by agreement length: 4 digits allow 7 and 5 digits allow 5. A 6-digit agreement
    // allows 5 in wallet 12 but 11 in wallets 11 and 16. Agreements of 7 and 8 digits allow 10.
    // Given an 11-digit number, the limit rises to 17 for a 6-digit agreement in wallet 16 or a
    // 7-digit one in wallet 18, but stays 10 in wallet 11.
    const Case kCases[] = {
        {"1234", "11", "", 7},     {"12345", "11", "", 5},          {"123456", "12", "", 5},
        {"123456", "11", "", 11},  {"123456", "16", "", 11},        {"1234567", "17", "", 10},
        {"12345678", "11", "", 10}, {"123456", "16", "12345678901", 17}, {"1234567", "18", "12345678901", 17},
        {"1234567", "11", "12345678901", 10},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.convenio) + "/" + c.carteira);
        boleto.Cedente().setConvenio(QLatin1String(c.convenio));
        EXPECT_EQ(boleto.Banco().CalcularTamMaximoNossoNumero(QString::fromLatin1(c.carteira),
                                                             QString::fromLatin1(c.numero)),
                  c.maximo);
    }
}

TEST_F(BancoBrasilTest, AgreementAndWalletAreRequiredBeforeTheNumber) {
    // The title starts with no wallet, so successive setNossoNumero calls meet the checks in
    // order: agreement first, then wallet, then length.
    TRIRiTitulo& t = boleto.CriarTituloNaLista();
    EXPECT_EQ(mensagemDe([&] { t.setNossoNumero(QStringLiteral("1")); }),
              QStringLiteral("Banco do Brasil requer que o Convênio do Cedente seja informado."));
    boleto.Cedente().setConvenio(QStringLiteral("1234567"));
    EXPECT_EQ(mensagemDe([&] { t.setNossoNumero(QStringLiteral("1")); }),
              QStringLiteral("Banco do Brasil requer que a carteira seja informada antes do Nosso Número."));
    t.setCarteira(QStringLiteral("9"));
    // A one-digit wallet is stored left-padded to two digits.
    EXPECT_EQ(t.Carteira(), QStringLiteral("09"));
    // A 7-digit agreement allows 10 digits, the same limit the length table gives, so this
    // 11-digit number is refused as soon as it is set.
    EXPECT_EQ(mensagemDe([&] { t.setNossoNumero(QStringLiteral("12345678901")); }),
              QStringLiteral("Tamanho Máximo do Nosso Número é: 10"));
}

// A stored number longer than the agreement's field lost its leading digits in the barcode: 17
// digits stored, 10 encoded with a 7-digit agreement; 5 of 11 with a 6-digit one.
TEST_F(BancoBrasilTest, NumberLongerThanTheAgreementFieldIsRefusedNotCut) {
    struct Case {
        const char* convenio;
        const char* carteira;
        const char* numero;
        const char* mensagem;
        const char* composto;  // when it fits: only leading zeros are dropped
    };
    // "00000001234567890" has 17 characters but only 10 significant digits, so it fits a 7-digit
    // agreement and is composed as 1234567 + 1234567890. "123456" has six significant digits
    // against a limit of 5, so it is refused.
    const Case kCases[] = {
        {"1234567", "17", "12345678901", "Tamanho Máximo do Nosso Número é: 10", nullptr},
        {"1234567", "18", "00000001234567890", nullptr, "12345671234567890"},
        {"123456", "11", "123456", "Tamanho Máximo do Nosso Número é: 5", nullptr},
        {"123456", "11", "77", nullptr, "12345600077"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.convenio) + "/" + c.numero);
        boleto.Cedente().setConvenio(QLatin1String(c.convenio));
        // The title is created with the number already set. A refusal is expected later, with the
        // same length message, from both the barcode and the printed number field.
        TRIRiTitulo& t = novoTitulo(boleto, QLatin1String(c.carteira), QLatin1String(c.numero));
        if (c.mensagem) {
            const QString esperado = QString::fromUtf8(c.mensagem);
            EXPECT_EQ(mensagemDe([&] { boleto.Banco().MontarCodigoBarras(t); }), esperado);
            EXPECT_EQ(mensagemDe([&] { boleto.Banco().MontarCampoNossoNumero(t); }), esperado);
        } else {
            // FormatarNossoNumero belongs to the Banco do Brasil layout, so the cast relies on
            // BancoClass() returning that layout under the collection type set in SetUp.
            auto& bb = static_cast<TRIRiBancoBrasil&>(boleto.Banco().BancoClass());
            EXPECT_EQ(bb.FormatarNossoNumero(t), c.composto);
            // A number that fits still yields the full 44-position barcode.
            EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t).size(), 44);
        }
    }
}

TEST_F(BancoBrasilTest, AgreementsThatGiveNoValidFreeFieldAreRefused) {
    // Creating the title with an 8-digit agreement in wallet 17 raises nothing. The refusal comes
    // only when the barcode is assembled, and only the start of its message is compared.
    boleto.Cedente().setConvenio(QStringLiteral("12345678"));
    TRIRiTitulo& t = novoTitulo(boleto, QStringLiteral("17"), QStringLiteral("123"));
    EXPECT_TRUE(mensagemDe([&] { boleto.Banco().MontarCodigoBarras(t); })
                    .startsWith(QStringLiteral("Código de barras inválido para o Banco do Brasil")));
}

TEST_F(BancoBrasilTest, AmountCentsRoundHalfToEven) {
    boleto.Cedente().setConvenio(QStringLiteral("1234567"));
    TRIRiTitulo& t = novoTitulo(boleto, QStringLiteral("17"), QStringLiteral("123"));
    zc::Money m;
    // 1234.565 lies exactly halfway between two cent values. Half-to-even keeps the even 6, so the
    // amount field (barcode positions 10 to 19) reads 0000123456, not 0000123457.
    ASSERT_TRUE(zc::Money::parse(QStringLiteral("1234.565"), &m));
    t.setValorDocumento(m);
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t).mid(9, 10), QStringLiteral("0000123456"));
}

TEST_F(BancoBrasilTest, PrintedFieldsAndTheApiCollectionType) {
    boleto.Cedente().setConvenio(QStringLiteral("1234567"));
    TRIRiTitulo& t = novoTitulo(boleto, QStringLiteral("17"), QStringLiteral("123"));
    // Built under the ordinary collection type so it can be compared with the barcode built after
    // switching to the API type.
    const QString codigoBarras = boleto.Banco().MontarCodigoBarras(t);
    // The account is stored padded to 12 digits. The printed assignor code drops that padding and
    // adds the agency and account digits.
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("000000056789"));
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("1234-5/56789-X"));
    EXPECT_EQ(boleto.Banco().MontarCampoCarteira(t), QStringLiteral("17"));
    // A modality, once set, is appended to the printed wallet after a slash.
    boleto.Cedente().setModalidade(QStringLiteral("019"));
    EXPECT_EQ(boleto.Banco().MontarCampoCarteira(t), QStringLiteral("17/019"));

    boleto.Banco().setTipoCobranca(cobBancoDoBrasilAPI);
    boleto.Cedente().setAgenciaDigito(QString());
    boleto.Cedente().setContaDigito(QString());
    boleto.ChecarDadosObrigatorios();  // no check digits needed through the API
    // Under the API type the number field is the 17-digit composed number behind three zeros, 20
    // positions, with no check digit.
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), QStringLiteral("00012345670000000123"));
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("1234/56789"));
    // The barcode does not change with the collection type.
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t), codigoBarras);

    // Going back to the ordinary type while the digits are still empty makes the mandatory-data
    // check fail on the account digit.
    boleto.Banco().setTipoCobranca(cobBancoDoBrasil);
    EXPECT_EQ(mensagemDe([&] { boleto.ChecarDadosObrigatorios(); }), QStringLiteral("Dígito da conta não informado"));
}

}  // namespace
