// Santander: slip-number check digit in both remittance layouts, printed number and barcode.

#include "BoletoFakes.h"

#include <gtest/gtest.h>

using namespace zc::boletos;
using namespace zc::boletos::testing;

namespace {

// Each test starts from a Santander slip whose beneficiary is filled by preencherCedente and then
// given the seven-digit code 1234567 and modality 101, both of which reappear in the barcode.
class BancoSantanderTest : public ::testing::Test {
protected:
    TRIRiBoleto boleto;
    void SetUp() override {
        boleto.Banco().setTipoCobranca(cobSantander);
        preencherCedente(boleto);
        boleto.Cedente().setCodigoCedente(QStringLiteral("1234567"));
        boleto.Cedente().setModalidade(QStringLiteral("101"));
    }
};

// The digit is 11 minus the remainder of the weighted sum, and remainders 0 and 1 both give 0:
// 000000000006 weighs its 6 by 2, 12 leaves 1, so 0; 000000000005 gives 10, and 11 - 10 = 1.
TEST_F(BancoSantanderTest, CheckDigitOverTwelveOrSevenDigits) {
    struct Case {
        const char* numero;
        const char* digito240;
        const char* digito400;
    };
    const Case kCases[] = {
        {"000000000001", "9", "9"},  // sum 2
        {"000000000006", "0", "0"},  // remainder 1
        {"000000000005", "1", "1"},  // remainder 10
        {"000000123456", "0", "0"},  // remainder 0
        {"000012345678", "9", "7"},  // c400 weighs only 2345678
        {"123456789012", "3", "1"},
    };
    TRIRiTitulo& t = boleto.CriarTituloNaLista();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.numero);
        t.setNossoNumero(QLatin1String(c.numero));
        // The same title is reused and only the layout changes between the two calls, so any
        // difference between the digits comes from the layout alone.
        boleto.setLayoutRemessa(c240);
        EXPECT_EQ(boleto.Banco().CalcularDigitoVerificador(t), QLatin1String(c.digito240));
        boleto.setLayoutRemessa(c400);
        EXPECT_EQ(boleto.Banco().CalcularDigitoVerificador(t), QLatin1String(c.digito400));
    }
}

TEST_F(BancoSantanderTest, WorkedExamples) {
    struct Case {
        TRIRiLayoutRemessa layout;
        const char* versao;
        const char* numero;
        SlipEsperado esperado;
    };
    const Case kCases[] = {
        {c400, "1.2", "123",
         {"000000000123", "6", "000000000123 6", "03398117400000150509123456700000000012360101",
          "03399.12347 56700.000005 00123.601015 8 11740000015050"}},
        {c240, "1.2", "12345678",
         {"000012345678", "9", "000012345678 9", "03397117400000150509123456700001234567890101",
          "03399.12347 56700.001235 45678.901013 7 11740000015050"}},
        // The version-1 web service takes the number without its check digit.
        {c400, "V1", "123",
         {"000000000123", "6", "000000000123", "03396117400000150509123456700000000001230101",
          "03399.12347 56700.000005 00012.301016 6 11740000015050"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.numero);
        boleto.setLayoutRemessa(c.layout);
        // The web service version changes the result as well as the layout: with V1 the printed
        // number loses its digit, and the barcode and the digitable line change with it.
        boleto.Configuracoes().WebService().setVersaoDF(QLatin1String(c.versao));
        conferir(boleto, novoTitulo(boleto, QStringLiteral("101"), QLatin1String(c.numero)), c.esperado);
    }
}

TEST_F(BancoSantanderTest, PrintingNormalisesShortWalletsAndFieldWidths) {
    // The wallet is padded to three digits when set, and building the barcode replaces it with the
    // modality 101.
    TRIRiTitulo& t = novoTitulo(boleto, QStringLiteral("5"), QStringLiteral("1"));
    EXPECT_EQ(t.Carteira(), QStringLiteral("005"));
    boleto.Banco().MontarCodigoBarras(t);
    EXPECT_EQ(t.Carteira(), QStringLiteral("101"));

    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("1234-5/1234567"));
    boleto.Cedente().setModalidade(QString());
    boleto.Cedente().setCodigoCedente(QStringLiteral("123456789"));
    // The free field starts after the first 19 barcode positions. Of the nine-digit code only the
    // first seven digits go in, and an empty modality leaves 000 at the end.
    const QString livre = boleto.Banco().MontarCodigoBarras(t).mid(19);
    EXPECT_EQ(livre.mid(1, 7), QStringLiteral("1234567"));
    EXPECT_EQ(livre.right(3), QStringLiteral("000"));
}

}  // namespace
