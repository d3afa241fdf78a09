// Setter rules of titles and of the beneficiary.

#include "BoletoFakes.h"

#include "boletos/component/PixBRCode.h"

#include <gtest/gtest.h>

using namespace zc::boletos;
using zc::Money;
using zc::boletos::testing::FakeBoletoFC;
using zc::boletos::testing::mensagemDe;

namespace {

// Without setTipoCobranca the boleto uses the neutral layout, whose limits these tests rely on:
// numbers up to 10 digits, branch width 4 and account width 10.
class TituloTest : public ::testing::Test {
protected:
    TRIRiBoleto boleto;
    // The member initializer needs boleto declared above it; putting the title first would create
    // it from a boleto not yet constructed.
    TRIRiTitulo& titulo = boleto.CriarTituloNaLista();
};

TEST_F(TituloTest, NewTitleDefaults) {
    EXPECT_EQ(titulo.EspecieDoc(), QStringLiteral("DM"));
    EXPECT_EQ(titulo.Aceite(), atNao);
    EXPECT_EQ(titulo.TipoImpressao(), tipNormal);
    EXPECT_EQ(titulo.CodigoGeracao(), QStringLiteral("2"));
    EXPECT_EQ(titulo.CarteiraEnvio(), tceCedente);
    EXPECT_EQ(titulo.LocalPagamento(), QStringLiteral("Pagar preferencialmente nas agencias do Não definido"));
    EXPECT_EQ(titulo.OcorrenciaOriginal().Tipo(), toRemessaRegistrar);
    // The neutral layout has no occurrence codes or texts.
    EXPECT_TRUE(titulo.OcorrenciaOriginal().CodigoBanco().isEmpty());
    EXPECT_TRUE(titulo.OcorrenciaOriginal().Descricao().isEmpty());

    // After tbBancoEmite, a newly created title defaults to tceBanco; the fixture's title was
    // created before the change.
    boleto.Cedente().setResponEmissao(tbBancoEmite);
    EXPECT_EQ(boleto.CriarTituloNaLista().CarteiraEnvio(), tceBanco);
}

TEST_F(TituloTest, NossoNumeroKeepsDigitsZeroFilledToTheBankMaximum) {
    // Non-digits are dropped and the rest is zero-filled to 10, so 12-34/5 becomes 0000012345 and
    // an empty value becomes ten zeros.
    titulo.setNossoNumero(QStringLiteral("12-34/5"));
    EXPECT_EQ(titulo.NossoNumero(), QStringLiteral("0000012345"));
    titulo.setNossoNumero(QString());
    EXPECT_EQ(titulo.NossoNumero(), QStringLiteral("0000000000"));

    titulo.setNossoNumero(QStringLiteral("77"));
    // Eleven digits exceed the neutral maximum of 10 and throw.
    EXPECT_EQ(mensagemDe([&] { titulo.setNossoNumero(QStringLiteral("12345678901")); }),
              QStringLiteral("Tamanho Máximo do Nosso Número é: 10"));
    EXPECT_EQ(titulo.NossoNumero(), QStringLiteral("0000000077"));  // old value kept
}

TEST_F(TituloTest, NossoNumeroReadsTheNumberTheBankAssigned) {
    titulo.setNossoNumero(QString());
    // After clearing, when the reply holds a bank-assigned number, NossoNumero returns it as
    // stored, not zero-filled.
    titulo.RetornoWeb().DadosRet.TituloRet.NossoNumero = QStringLiteral("98765");
    EXPECT_EQ(titulo.NossoNumero(), QStringLiteral("98765"));

    // A number of our own is never replaced.
    TRIRiTitulo& outro = boleto.CriarTituloNaLista();
    outro.setNossoNumero(QStringLiteral("12"));
    outro.RetornoWeb().DadosRet.TituloRet.NossoNumero = QStringLiteral("98765");
    EXPECT_EQ(outro.NossoNumero(), QStringLiteral("0000000012"));
}

TEST_F(TituloTest, CarteiraNumbersWithoutABankWidthAreKept) {
    // The neutral layout sets no wallet width: the number must not be cut to nothing.
    for (const char* c : {"9", "RG", "0"}) {
        SCOPED_TRACE(c);
        // With no wallet width in the layout, each value is stored unchanged, including 0.
        titulo.setCarteira(QLatin1String(c));
        EXPECT_EQ(titulo.Carteira(), QLatin1String(c));
    }
}

TEST_F(TituloTest, ValorDocumentoRoundsHalfToEvenCent) {
    struct Case {
        const char* valor;
        const char* esperado;
    };
    // Ties on the third decimal go to the even cent: 10.125 goes down to 10.12 and 10.135 up to
    // 10.14. 10.1251 is above half and rounds up, and -0.005 rounds to zero.
    const Case kCases[] = {
        {"10.125", "10.12"}, {"10.135", "10.14"}, {"10.1251", "10.13"}, {"1234.565", "1234.56"}, {"-0.005", "0.00"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.valor);
        Money m;
        ASSERT_TRUE(Money::parse(QLatin1String(c.valor), &m));
        titulo.setValorDocumento(m);
        EXPECT_EQ(titulo.ValorDocumento().toString(2), QLatin1String(c.esperado));
        // Raw values carry four decimals, so a whole number of cents leaves raw divisible by 100;
        // for example, 10.12 is raw 101200.
        EXPECT_EQ(titulo.ValorDocumento().raw() % 100, 0);
    }
}

TEST_F(TituloTest, BookletChecksInstalmentsOnlyWithTheBookletLayout) {
    FakeBoletoFC fc;
    // The FC object supplies the layout, and instalment checks run only when it reports lCarne.
    boleto.setRIRiBoletoFC(&fc);
    fc.setLayOut(lPadrao);
    titulo.setParcela(4);  // standard layout: nothing checked
    titulo.setParcela(0);

    fc.setLayOut(lCarne);
    titulo.setTotalParcelas(3);
    // With 3 instalments in total, 4 is refused and the old 0 is kept, while 3 itself is accepted.
    EXPECT_EQ(mensagemDe([&] { titulo.setParcela(4); }),
              QStringLiteral("Numero da Parcela Atual deve ser menor que o Total de Parcelas do Carnê"));
    EXPECT_EQ(titulo.Parcela(), 0);
    titulo.setParcela(3);
    // Lowering the total below the current instalment 3 is refused, and the total stays 3.
    EXPECT_EQ(mensagemDe([&] { titulo.setTotalParcelas(2); }),
              QStringLiteral("Numero da Parcela Atual deve ser menor ou igual o Total de Parcelas do Carnê"));
    EXPECT_EQ(titulo.TotalParcelas(), 3);
}

TEST_F(TituloTest, ProtestDateAndDaysFollowTheDueDate) {
    const QDate sexta(2025, 10, 10);
    titulo.setVencimento(sexta);
    // The slip screen's order: date first, then the day kind.
    titulo.setDataProtesto(sexta.addDays(5));
    // A date five calendar days after Friday 10 October gives a count of 5.
    EXPECT_EQ(titulo.DiasDeProtesto(), 5);
    titulo.setTipoDiasProtesto(diUteis);
    // Switching to business days keeps the count of 5 and recomputes the date: Monday 13 through
    // Friday 17.
    EXPECT_EQ(titulo.DataProtesto(), QDate(2025, 10, 17));
    EXPECT_EQ(titulo.DiasDeProtesto(), 5);

    titulo.setDiasDeProtesto(1);
    EXPECT_EQ(titulo.DataProtesto(), QDate(2025, 10, 13));  // Friday + 1 business day = Monday

    titulo.setDataProtesto(QDate(2025, 10, 18));  // a Saturday moves to Monday
    EXPECT_EQ(titulo.DataProtesto(), QDate(2025, 10, 20));
    // Monday 20 is the sixth business day after Friday 10, so the count becomes 6.
    EXPECT_EQ(titulo.DiasDeProtesto(), 6);

    titulo.setTipoDiasProtesto(diCorridos);  // count kept, date recomputed in calendar days
    // Six calendar days from 10 October is 16 October.
    EXPECT_EQ(titulo.DataProtesto(), QDate(2025, 10, 16));

    titulo.setVencimento(QDate(2025, 10, 1));  // a new due date recomputes the count from the date
    // 16 October is 15 calendar days after 1 October: the date is kept and the count follows it.
    EXPECT_EQ(titulo.DiasDeProtesto(), 15);
}

TEST_F(TituloTest, DaysWithoutADueDateWaitForIt) {
    titulo.setDiasDeNegativacao(3);
    // A count alone gives no date while there is no due date.
    EXPECT_FALSE(titulo.DataNegativacao().isValid());
    titulo.setTipoDiasNegativacao(diUteis);
    titulo.setVencimento(QDate(2025, 10, 10));
    // Once the due date is set, 3 business days from Friday 10 October give Wednesday 15. The
    // protest date stays invalid because no protest count was set.
    EXPECT_EQ(titulo.DataNegativacao(), QDate(2025, 10, 15));
    EXPECT_FALSE(titulo.DataProtesto().isValid());
}

TEST_F(TituloTest, BankCodesAreCheckedAgainstTheLayout) {
    // The neutral layout accepts mora code 1 but not 3.
    EXPECT_EQ(mensagemDe([&] { titulo.setCodigoMora(QStringLiteral("3")); }),
              QStringLiteral("Código de Mora/Juros informado não é permitido para este banco!"));
    titulo.setCodigoMora(QStringLiteral("1"));
    EXPECT_EQ(titulo.CodigoMora(), QStringLiteral("1"));
    titulo.setCodigoMora(QString());  // clearing goes back to "derive from the interest kind"
    EXPECT_TRUE(titulo.CodigoMora().isEmpty());

    // While the beneficiary issues, a generation code is refused both as X and as ABC; once the
    // bank issues, ABC is accepted.
    EXPECT_EQ(mensagemDe([&] { titulo.setCodigoGeracao(QStringLiteral("X")); }),
              QStringLiteral("Código de Geração Inválido!"));
    EXPECT_EQ(mensagemDe([&] { titulo.setCodigoGeracao(QStringLiteral("ABC")); }),
              QStringLiteral("Código de Geração Inválido!"));
    boleto.Cedente().setResponEmissao(tbBancoEmite);
    titulo.setCodigoGeracao(QStringLiteral("ABC"));
    EXPECT_EQ(titulo.CodigoGeracao(), QStringLiteral("ABC"));
}

TEST_F(TituloTest, CedenteDocumentIsCheckedAndFormatted) {
    TRIRiCedente& c = boleto.Cedente();
    struct Case {
        TRIRiPessoa tipo;
        const char* entrada;
        const char* guardado;
    };
    // Formatting follows the digit count rather than the person kind. Eleven digits under
    // pJuridica are formatted as a CPF, 14 digits under pFisica keep the last 11, and an empty
    // value stays empty.
    const Case kCases[] = {
        {pJuridica, "11.222.333/0001-81", "11.222.333/0001-81"},
        {pJuridica, "52998224725", "529.982.247-25"},  // 11 digits under pJuridica: a CPF
        {pFisica, "529.982.247-25", "529.982.247-25"},
        {pFisica, "00052998224725", "529.982.247-25"},  // last 11 digits
        {pJuridica, "", ""},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.entrada);
        c.setTipoInscricao(k.tipo);
        c.setCNPJCPF(QLatin1String(k.entrada));
        EXPECT_EQ(c.CNPJCPF(), QLatin1String(k.guardado));
    }
    c.setTipoInscricao(pJuridica);
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    // A wrong check digit throws and leaves the previous, formatted document in place.
    EXPECT_EQ(mensagemDe([&] { c.setCNPJCPF(QStringLiteral("11222333000182")); }),
              QStringLiteral("CNPJ inválido: 11222333000182"));
    EXPECT_EQ(c.CNPJCPF(), QStringLiteral("11.222.333/0001-81"));
    // 11111111111 passes the CPF check-digit arithmetic, since both digits come out as 1, yet it
    // is still refused.
    EXPECT_FALSE(mensagemDe([&] { c.setCNPJCPF(QStringLiteral("11111111111")); }).isEmpty());
}

TEST_F(TituloTest, CedenteBranchAndAccountAreZeroFilledWhenNumeric) {
    TRIRiCedente& c = boleto.Cedente();
    struct Case {
        const char* entrada;
        const char* agencia;  // width 4
        const char* conta;    // width 10
    };
    // Purely numeric values are trimmed and zero-filled to the width. 123-4 holds a non-digit and
    // is kept as entered, and 0 stays 0 rather than becoming 0000.
    const Case kCases[] = {
        {"0123", "0123", "0000000123"}, {"123", "0123", "0000000123"}, {"123-4", "123-4", "123-4"},
        {"0", "0", "0"},                {" 77 ", "0077", "0000000077"},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.entrada);
        c.setAgencia(QLatin1String(k.entrada));
        c.setConta(QLatin1String(k.entrada));
        EXPECT_EQ(c.Agencia(), QLatin1String(k.agencia));
        EXPECT_EQ(c.Conta(), QLatin1String(k.conta));
    }
}

TEST_F(TituloTest, PixQrCodeFromTheBankReturnOrBuiltHere) {
    // When the bank's reply holds an EMV and a TxId, QrCode reports those instead of building a
    // payload.
    titulo.RetornoWeb().DadosRet.TituloRet.EMV = QStringLiteral("000201...");
    titulo.RetornoWeb().DadosRet.TituloRet.TxId = QStringLiteral("tx1");
    EXPECT_EQ(titulo.QrCode().emv(), QStringLiteral("000201..."));
    EXPECT_EQ(titulo.QrCode().txId(), QStringLiteral("tx1"));

    TRIRiTitulo& t = boleto.CriarTituloNaLista();
    // An empty URL throws before anything is built.
    EXPECT_EQ(mensagemDe([&] { t.QrCode().PIXQRCodeDinamico(QString(), QStringLiteral("x"), t); }),
              QStringLiteral("URL e TXID é obrigatório!"));
    boleto.Cedente().setNome(QStringLiteral("Livraria São João"));
    boleto.Cedente().setCidade(QStringLiteral("São Paulo"));
    boleto.Cedente().setCEP(QStringLiteral(" 1310100 "));
    t.QrCode().PIXQRCodeDinamico(QStringLiteral("pix.banco.com.br/qr/v2/abc"), QStringLiteral("TX9"), t);
    const QString emv = t.QrCode().emv();
    // BR Code fields are an ID, a two-digit length and a value. Field 26 has length 48 and holds
    // 0014br.gov.bcb.pix (18 characters) plus 25 26 and the 26-character URL: 18 + 4 + 26 = 48.
    EXPECT_TRUE(emv.startsWith(QStringLiteral("00020101021226480014br.gov.bcb.pix2526pix.banco.com.br/qr/v2/abc")));
    // Accents are stripped, giving a 17-character name, and " 1310100 " is trimmed and zero-filled
    // to the eight digits 01310100.
    EXPECT_TRUE(emv.contains(QStringLiteral("5917Livraria Sao Joao6009Sao Paulo610801310100")));
    // The last four characters are the CRC16 over everything before them; 29B1 is the standard
    // CRC-16/CCITT-FALSE check value for 123456789.
    EXPECT_EQ(emv.right(4), PixCRC16(emv.chopped(4).toLatin1()));
    EXPECT_EQ(t.QrCode().url(), QStringLiteral("pix.banco.com.br/qr/v2/abc"));
    EXPECT_EQ(PixCRC16("123456789"), QStringLiteral("29B1"));
}

// What cannot be encoded is refused: a cut location points elsewhere, a postal code with a dash
// lost a digit, and an empty name, city or postal code gave an empty field.
TEST_F(TituloTest, PixPayloadRefusesWhatCannotBeEncoded) {
    TRIRiTitulo& t = boleto.CriarTituloNaLista();
    boleto.Cedente().setNome(QStringLiteral("Livraria"));
    boleto.Cedente().setCidade(QStringLiteral("Recife"));
    boleto.Cedente().setCEP(QStringLiteral("50030-230"));
    // 77 is the longest URL accepted, since 18 + 4 + 77 = 99 is the most a two-digit length
    // allows. The dash of 50030-230 is dropped to give 61 08 50030230.
    t.QrCode().PIXQRCodeDinamico(QString(77, u'a'), QStringLiteral("TX"), t);
    EXPECT_TRUE(t.QrCode().emv().contains(QStringLiteral("610850030230")));
    // valido keeps the last accepted payload so that every refused case below can be compared with
    // it.
    const QString valido = t.QrCode().emv();

    struct Case {
        const char* nome;
        const char* cidade;
        const char* cep;
        int tamanhoUrl;
        const char* mensagem;
    };
    // Each case changes one input from the valid set: 78 URL characters, a name that is blank
    // after trimming, an empty city, a postal code with no digits, and one with nine digits.
    const Case kCases[] = {
        {"Livraria", "Recife", "50030-230", 78, "PIX: a URL do QR Code tem 78 caracteres; o máximo permitido é 77."},
        {" ", "Recife", "50030230", 20, "PIX: nome do beneficiário não informado."},
        {"Livraria", "", "50030230", 20, "PIX: cidade do beneficiário não informada."},
        {"Livraria", "Recife", " - ", 20, "PIX: CEP do beneficiário não informado."},
        {"Livraria", "Recife", "500302301", 20, "PIX: CEP do beneficiário inválido: \"500302301\"."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mensagem);
        boleto.Cedente().setNome(QString::fromUtf8(c.nome));
        boleto.Cedente().setCidade(QString::fromUtf8(c.cidade));
        boleto.Cedente().setCEP(QString::fromUtf8(c.cep));
        EXPECT_EQ(mensagemDe([&] { t.QrCode().PIXQRCodeDinamico(QString(c.tamanhoUrl, u'a'), QStringLiteral("TX"), t); }),
                  QString::fromUtf8(c.mensagem));
        EXPECT_EQ(t.QrCode().emv(), valido);  // a refused payload leaves the title's data as it was
    }
}

}  // namespace
