// The neutral bank layout: due-date factor, barcode check digit, typed line, calculator and the
// field codes the remittance writers build on.

#include "BoletoFakes.h"

#include "boletos/component/Boleto.h"

#include <gtest/gtest.h>

using namespace zc::boletos;
using zc::boletos::testing::mensagemDe;

namespace {

class BancoClassTest : public ::testing::Test {
protected:
    TRIRiBoleto boleto;
    // The fixture never sets a collection type, so this reaches the layout the slip starts with.
    TRIRiBancoClass& layout() { return boleto.Banco().BancoClass(); }
};

TEST_F(BancoClassTest, FatorVencimentoRestartsEvery9000Days) {
    struct Case {
        QDate data;
        const char* fator;
    };
    // Factors count days from 1997-10-07, so 1997-10-08 is 0001 and 2000-07-03 is 1000. After 9999
    // (2025-02-21) the count restarts at 1000, which spans 9000 days and reaches 9999 again on
    // 2049-10-13. A null QDate gives 0000.
    const Case kCases[] = {
        {QDate(2000, 7, 3), "1000"},   {QDate(2025, 2, 21), "9999"}, {QDate(2025, 2, 22), "1000"},
        {QDate(2025, 8, 15), "1174"},  {QDate(1997, 10, 8), "0001"}, {QDate(2049, 10, 13), "9999"},
        {QDate(2049, 10, 14), "1000"}, {QDate(), "0000"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.data.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(layout().ObterFatorVencimento(c.data), c.fator);
    }
}

// The base date and the days before it gave 0000 ("no due date") or a later date's factor.
TEST_F(BancoClassTest, DueDateOnOrBeforeTheBaseDateIsRefused) {
    // The base date itself and every date before it are refused, with the date shown as dd/MM/yyyy
    // in the message.
    for (const QDate& d : {QDate(1997, 10, 7), QDate(1990, 1, 1), QDate(1970, 1, 1)}) {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        EXPECT_TRUE(mensagemDe([&] { layout().ObterFatorVencimento(d); })
                        .startsWith(QStringLiteral("Data de vencimento ") + d.toString(QStringLiteral("dd/MM/yyyy")) +
                                    QStringLiteral(" inválida")));
    }
}

TEST_F(BancoClassTest, BarcodeCheckDigitIsOneForRemaindersZeroAndOneAndAboveNine) {
    struct Case {
        const char* codigo43;
        const char* digito;
    };
    // Rows two to four change only the last digit of the same all-ones code, moving the remainder
    // onto 0, 10 and 1. The last row is a real barcode without its fifth digit, and the 2 expected
    // here is that digit.
    const Case kCases[] = {
        {"1111111111111111111111111111111111111111110", "4"},
        {"1111111111111111111111111111111111111111112", "1"},  // remainder 0
        {"1111111111111111111111111111111111111111117", "1"},  // remainder 10
        {"1111111111111111111111111111111111111111118", "1"},  // remainder 1
        {"3419117400000150501090000000810057123456000", "2"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.codigo43);
        EXPECT_EQ(layout().ObterDigitoCodigoBarras(c.codigo43), c.digito);
    }
}

TEST_F(BancoClassTest, LinhaDigitavelFieldsAndCheckDigits) {
    struct Case {
        const char* codigoBarras;
        const char* linha;
    };
    // In row one the free field (barcode positions 20 to 44) is split 5/10/10. "3419" plus "10900"
    // gets mod-10 digit 8, "0000081005" gets 1 and "7123456000" gets 2. These are followed by the
    // barcode check digit 2, then the factor 1174 and the amount 0000015050.
    const Case kCases[] = {
        {"34192117400000150501090000000810057123456000",
         "34191.09008 00000.810051 71234.560002 2 11740000015050"},
        {"75693117400000150501432101012345600000018001",
         "75691.43212 01012.345607 00000.180018 3 11740000015050"},
        {"00000000000000000000000000000000000000000000",
         "00090.00001 00000.000000 00000.000000 0 00000000000000"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.codigoBarras);
        const SlipText linha = layout().MontarLinhaDigitavel(c.codigoBarras, nullptr);
        EXPECT_EQ(linha, c.linha);
        EXPECT_EQ(linha.size(), 54);
    }
    // The calculator keeps the typed line's settings afterwards.
    EXPECT_EQ(layout().Modulo().FormulaDigito(), frModulo10);
    // A short barcode gives short fields instead of reading past its end.
    EXPECT_EQ(layout().MontarLinhaDigitavel("3419", nullptr), "3419.9 .0 .0  ");
}

TEST_F(BancoClassTest, ConverterCodigoBarrasKeepsOnlyDigits) {
    // The result is the 47 digits of the typed line with its dots and spaces removed.
    EXPECT_EQ(boleto.Banco().ConverterCodigoBarrasITF25ParaLinhaDigitavel(
                  QStringLiteral("34192117400000150501090000000810057123456000")),
              QStringLiteral("34191090080000081005171234560002211740000015050"));
}

TEST_F(BancoClassTest, CalculatorFormulasAndWeightWalks) {
    // One calculator serves all rows, and each row sets every input again, so nothing carries over
    // between rows.
    TRIRiCalcDigito calc;
    struct Case {
        const char* doc;
        int inicial, final, atual;
        TRIRiCalcDigFormula formula;
        int soma, digito;
    };
    // Mod 10 uses weights 2,1 from the right and adds product digits, so "55" sums 1 + 5 = 6 and
    // gives 10 - 6 = 4. Mod 11 weights rise from 2, so "1A1" sums 1x2 + 0x3 + 1x4 = 6 and gives 11
    // - 6 = 5. With weights 9 down to 2, nine ones sum 44 + 9 = 53, remainder 9, digit 2.
    const Case kCases[] = {
        {"9", 1, 2, 2, frModulo10, 9, 1},             // 2 x 9 = 18 adds 9
        {"55", 1, 2, 2, frModulo10, 6, 4},            // 5 x 2 = 10 adds 1
        {"0000000000", 1, 2, 2, frModulo10, 0, 0},    // multiple of 10 gives 0
        {"00000000006", 2, 9, 0, frModulo11, 12, 0},  // remainder 1 gives 0
        {"00000000001", 2, 9, 0, frModulo11, 2, 9},
        {"1A1", 2, 9, 0, frModulo11, 6, 5},           // a letter counts 0
        {"111111111", 9, 2, 0, frModulo11, 53, 2},    // descending 9..2, then 9 again
        {"123", 2, 9, 0, frModulo10PIS, 16, 6},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.doc);
        calc.setDocumento(std::string_view(c.doc));
        calc.setMultiplicadorInicial(c.inicial);
        calc.setMultiplicadorFinal(c.final);
        calc.setMultiplicadorAtual(c.atual);
        calc.setFormulaDigito(c.formula);
        calc.Calcular();
        EXPECT_EQ(calc.SomaDigitos(), c.soma);
        EXPECT_EQ(calc.DigitoFinal(), c.digito);
    }
}

TEST_F(BancoClassTest, BarcodeRefusesAmountsThatDoNotFitTenPositions) {
    TRIRiTitulo& t = boleto.CriarTituloNaLista();
    t.setValorDocumento(zc::Money::fromRaw(999999999999LL));  // 99,999,999.9999 -> rounds up
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().MontarCodigoBarras(t); }),
              QStringLiteral("Valor do documento 100.000.000,00 fora do limite do código de barras "
                             "(de 0,00 a 99.999.999,99)"));
    t.setValorDocumento(zc::Money::fromUnits(-5));
    EXPECT_FALSE(mensagemDe([&] { boleto.Banco().MontarCodigoBarras(t); }).isEmpty());
    // Raw amounts carry four decimals, so this is exactly 99,999,999.99, the largest value that
    // fills all ten amount positions.
    t.setValorDocumento(zc::Money::fromRaw(999999999900LL));
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t).mid(9, 10), QStringLiteral("9999999999"));
    // A default Money encodes as ten zeros rather than being refused.
    t.setValorDocumento(zc::Money());
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t).mid(9, 10), QStringLiteral("0000000000"));
}

TEST_F(BancoClassTest, FieldCodesOfTheNeutralLayout) {
    // A due date is set but no interest or fine yet.
    TRIRiTitulo& t = boleto.CriarTituloNaLista();
    t.setVencimento(QDate(2025, 8, 15));
    const QString fmt = QStringLiteral("ddMMyyyy");

    // With no interest, the interest date is all zeros in the requested format.
    EXPECT_EQ(layout().DefineDataMora(t, fmt), QStringLiteral("00000000"));
    t.setValorMoraJuros(1.5);
    // 1.50 is written with two implied decimals and left-padded to the requested width of 13.
    EXPECT_EQ(layout().FormatarValorMoraJuros(13, t), QStringLiteral("0000000000150"));
    // The interest code is 1 until a monthly rate type is chosen, which makes it 2.
    EXPECT_EQ(layout().DefineCodigoMora(t), QStringLiteral("1"));
    t.setCodigoMoraJuros(cjTaxaMensal);
    EXPECT_EQ(layout().DefineCodigoMora(t), QStringLiteral("2"));

    t.setPercentualMulta(2);
    EXPECT_EQ(layout().DefineCodigoMulta(t), QStringLiteral("2"));
    // With a 2% fine the fine code is 2, and the fine date is the day after the due date.
    EXPECT_EQ(layout().DefineDataMulta(t, fmt), QStringLiteral("16082025"));

    struct Especie {
        TRIRiLayoutRemessa layout;
        const char* especie;
        const char* codigo;
    };
    // The species text is matched regardless of case. An unknown species becomes 99 in the
    // 240-position layout but is passed through unchanged in the 400-position layout.
    const Especie kEspecies[] = {
        {c240, "dm", "02"}, {c400, "dm", "01"}, {c240, "XYZ", "99"}, {c400, "XYZ", "XYZ"},
        {c240, "CPR", "25"}, {c400, "BDP", "32"},
    };
    for (const Especie& e : kEspecies) {
        SCOPED_TRACE(e.especie);
        boleto.setLayoutRemessa(e.layout);
        t.setEspecieDoc(QLatin1String(e.especie));
        EXPECT_EQ(layout().DefineEspecieDoc(t), QLatin1String(e.codigo));
    }
    EXPECT_EQ(layout().TipoDescontoToString(tdCancelamentoDesconto), QStringLiteral("7"));
    EXPECT_EQ(layout().DefineCampoReservadoHeader240().size(), 69);
}

TEST_F(BancoClassTest, RemittanceSlipNumberOfBankIssuedSlipsIsZeros) {
    // When the bank issues the slip, the stored number 123 is ignored: the remittance gets ten
    // zeros and digit 0.
    boleto.Cedente().setResponEmissao(tbBancoEmite);
    TRIRiTitulo& t = boleto.CriarTituloNaLista();
    t.setNossoNumero(QStringLiteral("123"));
    QString numero, digito;
    layout().ObterNossoNumeroEDigitoRemessa(t, numero, digito);
    EXPECT_EQ(numero, QStringLiteral("0000000000"));
    EXPECT_EQ(digito, QStringLiteral("0"));
}

}  // namespace
