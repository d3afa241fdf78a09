// The slip component: bank selection, required data, print hand-over, e-mail, standard message lines
// and occurrence lists.

#include "BoletoFakes.h"

#include "boletos/component/layouts/TextConversions.h"

#include <gtest/gtest.h>

using namespace zc::boletos;
using zc::Money;
using zc::boletos::testing::FakeBoletoFC;
using zc::boletos::testing::FakeMail;
using zc::boletos::testing::mensagemDe;
using zc::boletos::testing::preencherCedente;

namespace {

// Each test gets a fresh slip component and a fresh fake print layout, so links and titles made in
// one test never reach another.
class BoletoTest : public ::testing::Test {
protected:
    TRIRiBoleto boleto;
    FakeBoletoFC fc;
};

// The required beneficiary data is checked field by field in a fixed order, and only the first
// missing field is reported. Each pass expects the message for the current field and then fills
// that field, so the next check has to move on to the next message. After all five fields hold
// "1", the check raises nothing.
TEST_F(BoletoTest, RequiredDataErrorsInCheckingOrder) {
    TRIRiCedente& c = boleto.Cedente();
    struct Passo {
        // Pointer to the TRIRiCedente setter that fills the field whose absence the step expects
        // to see reported.
        void (TRIRiCedente::*preencher)(const QString&);
        const char* erro;
    };
    const Passo kPassos[] = {
        {&TRIRiCedente::setNome, "Nome do cedente não informado"},
        {&TRIRiCedente::setConta, "Conta não informada"},
        {&TRIRiCedente::setContaDigito, "Dígito da conta não informado"},
        {&TRIRiCedente::setAgencia, "Agência não informada"},
        {&TRIRiCedente::setAgenciaDigito, "Dígito da agência não informado"},
    };
    for (const Passo& p : kPassos) {
        SCOPED_TRACE(p.erro);
        // mensagemDe runs the call and returns the message it raised; an empty result means
        // nothing was raised.
        EXPECT_EQ(mensagemDe([&] { boleto.ChecarDadosObrigatorios(); }), QString::fromUtf8(p.erro));
        (c.*p.preencher)(QStringLiteral("1"));
    }
    // With name, account, account digit, agency and agency digit all set, ChecarDadosObrigatorios
    // has nothing left to report.
    EXPECT_TRUE(mensagemDe([&] { boleto.ChecarDadosObrigatorios(); }).isEmpty());
}

// Imprimir first needs a linked layout and then a bank. Without the layout it fails with the link
// message, and once linked it fails on the still undefined bank.
TEST_F(BoletoTest, PrintingChecksLinkBankAndData) {
    EXPECT_EQ(mensagemDe([&] { boleto.Imprimir(); }), QStringLiteral("Nenhum componente \"RIRiBoletoFC\" associado"));
    // Linking works both ways: the layout's RIRiBoleto points back to this component afterwards.
    boleto.setRIRiBoletoFC(&fc);
    EXPECT_EQ(fc.RIRiBoleto(), &boleto);
    EXPECT_EQ(mensagemDe([&] { boleto.Imprimir(); }),
              QStringLiteral("Banco não definido, impossivel listar boleto"));
    // PDF does not look at the bank number, only at the beneficiary's data.
    EXPECT_EQ(mensagemDe([&] { boleto.GerarPDF(); }), QStringLiteral("Nome do cedente não informado"));
    preencherCedente(boleto);
    fc.setNomeArquivo(QStringLiteral("/tmp/boletos.pdf"));
    // GerarPDF returns the file name configured on the layout, and the fake records exactly one
    // GerarPDF call.
    EXPECT_EQ(boleto.GerarPDF(), QStringLiteral("/tmp/boletos.pdf"));
    EXPECT_EQ(fc.chamadas, QStringList{QStringLiteral("GerarPDF")});
}

// A title's own GerarPDF prints only that title. It passes its position in the list to the layout,
// and the file name gets that index as a suffix: the second title (index 1) turns "/tmp/b.pdf"
// into "/tmp/b_1.pdf". The fake records the call as "GerarPDF(1)".
TEST_F(BoletoTest, TitleShortcutsUseTheTitlesPosition) {
    TRIRiTitulo& primeiro = boleto.CriarTituloNaLista();
    // Before any layout is linked, the title's shortcut fails with the same message the component
    // gives.
    EXPECT_EQ(mensagemDe([&] { primeiro.GerarPDF(); }), QStringLiteral("Nenhum componente \"RIRiBoletoFC\" associado"));
    boleto.setRIRiBoletoFC(&fc);
    preencherCedente(boleto);
    TRIRiTitulo& segundo = boleto.CriarTituloNaLista();
    fc.setNomeArquivo(QStringLiteral("/tmp/b.pdf"));
    EXPECT_EQ(segundo.GerarPDF(), QStringLiteral("/tmp/b_1.pdf"));
    EXPECT_EQ(fc.chamadas, QStringList{QStringLiteral("GerarPDF(1)")});
}

// The link between component and layout is one to one. Linking a layout to a second component
// takes it away from the first, and a layout that is destroyed clears the pointer of the component
// that held it.
TEST_F(BoletoTest, RelinkingPrintLayoutsKeepsPairs) {
    boleto.setRIRiBoletoFC(&fc);
    TRIRiBoleto outro;
    outro.setRIRiBoletoFC(&fc);  // the layout moves to the other component
    EXPECT_EQ(fc.RIRiBoleto(), &outro);
    EXPECT_EQ(boleto.RIRiBoletoFC(), nullptr);
    {
        FakeBoletoFC temporario;
        boleto.setRIRiBoletoFC(&temporario);
    }
    EXPECT_EQ(boleto.RIRiBoletoFC(), nullptr);  // cleared when the layout goes away
}

// E-mail needs a linked mail component first. After that it generates the document through the
// layout and hands recipients, text, attachments and copies to the mail component.
TEST_F(BoletoTest, EmailSplitsRecipientsAndAttachesThePdf) {
    FakeMail mail;
    EXPECT_EQ(mensagemDe([&] { boleto.EnviarEmail("a@b", "x", {}, true); }),
              QStringLiteral("Componente RIRiMail não associado"));
    boleto.setMAIL(&mail);
    boleto.setRIRiBoletoFC(&fc);
    preencherCedente(boleto);
    fc.setNomeArquivo(QStringLiteral("/tmp/slips/boletos.pdf"));

    // The fourth argument true asks for the PDF, and the HTML body "<p>Segue o <b>boleto</b></p>"
    // becomes the plain alternative text "Segue o boleto" once its tags are removed.
    boleto.EnviarEmail(QStringLiteral("ana;bia,caio"), QStringLiteral("Boletos"),
                       {QStringLiteral("<p>Segue o <b>boleto</b></p>")}, true, {QStringLiteral("cc@x")},
                       {QStringLiteral("/tmp/nota.xml")});
    // When the list holds a ';', it is split on ';' only, so "bia,caio" stays as one recipient.
    EXPECT_EQ(mail.para, (QStringList{QStringLiteral("ana"), QStringLiteral("bia,caio")}));
    EXPECT_EQ(mail.textoAlternativo, QStringLiteral("Segue o boleto"));
    // Each attachment is handed over as "path|file name": the generated PDF first, then the extra
    // files in the order given.
    EXPECT_EQ(mail.anexos, (QStringList{QStringLiteral("/tmp/slips/boletos.pdf|boletos.pdf"),
                                        QStringLiteral("/tmp/nota.xml|nota.xml")}));
    EXPECT_EQ(mail.copias, QStringList{QStringLiteral("cc@x")});
    EXPECT_EQ(mail.enviados, 1);

    // Without a ';' the list is split on commas outside double quotes, and the quotes are dropped,
    // which gives "x, y <z@w>" and "k@l". Passing false as the fourth argument makes the layout
    // generate HTML instead of a PDF.
    boleto.EnviarEmail(QStringLiteral("\"x, y\" <z@w>,k@l"), QString(), {}, false);
    EXPECT_EQ(mail.para, (QStringList{QStringLiteral("x, y <z@w>"), QStringLiteral("k@l")}));
    EXPECT_EQ(fc.chamadas.last(), QStringLiteral("GerarHTML"));

    // A title mails its own PDF and puts the index back afterwards.
    boleto.CriarTituloNaLista();
    // The second title created sits at index 1, so its PDF becomes "boletos_1.pdf". Afterwards the
    // layout's single-print index is back at -1, so later prints cover the whole list again.
    TRIRiTitulo& t = boleto.CriarTituloNaLista();
    t.EnviarEmail(QStringLiteral("a@b"), QString(), {}, true);
    EXPECT_EQ(mail.anexos, QStringList{QStringLiteral("/tmp/slips/boletos_1.pdf|boletos_1.pdf")});
    EXPECT_EQ(fc.IndiceImprimirIndividual(), -1);
}

// The standard lines come out in a fixed order: protest, negative listing, rebate, discounts 1 to
// 3, interest, fine and payment limit. A discount that yields nothing still leaves an empty entry
// in its place.
TEST_F(BoletoTest, StandardMessageLines) {
    TRIRiTitulo& t = boleto.CriarTituloNaLista();
    t.setVencimento(QDate(2025, 10, 10));
    t.setValorDocumento(Money::fromUnits(200));
    // Protest on 15/10 with the due date on 10/10 is 5 calendar days.
    t.setDataProtesto(QDate(2025, 10, 15));
    t.setTipoDiasNegativacao(diUteis);
    // With business days chosen, 13/10/2025 (a Monday) is the first business day after Friday
    // 10/10/2025.
    t.setDataNegativacao(QDate(2025, 10, 13));
    // Raw money values come in ten-thousandths: 12345000 raw is 1234.50 and is shown as "R$
    // 1.234,50". Likewise 5000 raw below is "R$ 0,50".
    t.setValorAbatimento(Money::fromRaw(12345000));
    t.setDataAbatimento(QDate(2025, 10, 5));
    t.setValorDesconto(Money::fromUnits(5));
    t.setTipoDesconto(tdValorFixoAteDataInformada);  // no date: an empty line
    t.setValorDesconto2(Money::fromUnits(10));
    // A percentage discount is shown as an amount of the document value: 10% of 200 gives "R$
    // 20,00".
    t.setTipoDesconto2(tdPercentualAteDataInformada);
    t.setDataDesconto2(QDate(2025, 10, 1));
    t.setValorDesconto3(Money::fromRaw(5000));
    t.setTipoDesconto3(tdValorAntecipacaoDiaUtil);
    t.setCodigoMoraJuros(cjIsento);
    t.setCodigoMora(QStringLiteral("2"));
    t.setValorMoraJuros(1.5);
    t.setPercentualMulta(2);
    // The payment limit on 30/10 is 20 days after the 10/10 due date.
    t.setDataLimitePagto(QDate(2025, 10, 30));

    QStringList linhas;
    boleto.AdicionarMensagensPadroes(t, linhas);
    const QStringList esperado = {
        QStringLiteral("Protestar em 5 dias corridos após o vencimento"),
        QStringLiteral("Negativar no 1º dia útil após o vencimento"),
        QStringLiteral("Conceder abatimento de R$ 1.234,50 para pagamento ate 05/10/2025"),
        QString(),
        QStringLiteral("Conceder desconto de R$ 20,00 para pagamento até 01/10/2025"),
        QStringLiteral("Conceder desconto de R$ 0,50 por dia de antecipaçao útil."),
        QStringLiteral("Cobrar juros de 1,5% ao mês de atraso para pagamento ."),
        QStringLiteral("Cobrar multa de 2,00%  para pagamento após o vencimento."),
        QStringLiteral("Não Receber após 20 dias"),
    };
    EXPECT_EQ(linhas, esperado);
    EXPECT_EQ(t.CodigoMoraJuros(), cjTaxaMensal);  // the bank code decided the kind

    // The second run swaps in a daily interest amount from the due date, a fixed fine from 12/10
    // and a payment limit on the due date. The first six lines stay as before, so only the last
    // three are compared.
    t.setCodigoMoraJuros(cjValorDia);
    t.setDataMoraJuros(t.Vencimento());
    t.setMultaValorFixo(true);
    t.setDataMulta(QDate(2025, 10, 12));
    t.setDataLimitePagto(t.Vencimento());
    linhas.clear();
    boleto.AdicionarMensagensPadroes(t, linhas);
    EXPECT_EQ(linhas.mid(6), (QStringList{
                                 QStringLiteral("Cobrar juros de R$ 1,50 por dia de atraso para pagamento após o vencimento."),
                                 QStringLiteral("Cobrar multa de R$2,00 para pagamento a partir de 12/10/2025."),
                                 QStringLiteral("Não Receber após o Vencimento"),
                             }));

    // With standard messages turned off, AdicionarMensagensPadroes adds nothing, not even empty
    // entries.
    boleto.setImprimirMensagemPadrao(false);
    linhas.clear();
    boleto.AdicionarMensagensPadroes(t, linhas);
    EXPECT_TRUE(linhas.isEmpty());
}

// The component offers two lists of occurrence kinds, one for sending and one for returns, each
// with its description. DescricaoTipoOcorrencia is the same text looked up for a single kind.
TEST_F(BoletoTest, OccurrenceListsAndTexts) {
    const TRIRiOcorrenciasRemessa remessa = TRIRiBoleto::GetOcorrenciasRemessa();
    const TRIRiOcorrenciasRetorno retorno = TRIRiBoleto::GetOcorrenciasRetorno();
    ASSERT_EQ(remessa.size(), 91u);
    ASSERT_EQ(retorno.size(), 253u);  // toTipoOcorrenciaNenhum belongs to neither
    EXPECT_EQ(remessa.front().Tipo, toRemessaRegistrar);
    EXPECT_EQ(remessa.front().Descricao, QStringLiteral("Remessa Registrar"));
    EXPECT_EQ(retorno.back().Tipo, toRetornoAlteracaoQuantidadeParcela);
    EXPECT_EQ(int(toTipoOcorrenciaNenhum), 302);

    struct Case {
        TRIRiTipoOcorrencia tipo;
        const char* texto;
    };
    const Case kCases[] = {
        {toRetornoLiquidado, "Retorno Liquidado"},
        {toRemessaTransfCessaoCreditoIDProd10, "Remessa Transf Cessao Credito IDProd10"},
        {toRemessaAlterarJurosMora, "Remessa Alterar Juros e Mora"},
        {toRemessaHibrido, "Remessa Boleto Hibrido"},
        {toRetornoIOFInvalido, "Retorno IOF Invalido"},
        {toRetornoConfRecPedidoNegativacao, "Retorno Confirmação de Recebimento de Pedido de Negativação"},
        {toRetornoProtestadoEmCartorio, "Retorno Protesto Em Cartório"},
    };
    // Descriptions come from the kind's name split into words, with a few special spellings such
    // as "Juros e Mora", "Boleto Hibrido" and accented words.
    for (const Case& c : kCases) EXPECT_EQ(TRIRiBoleto::DescricaoTipoOcorrencia(c.tipo), QString::fromUtf8(c.texto));
}

// Most banks map to a collection type from the number alone. For 637 and 643 the wallet decides
// the type as well, and a wallet outside the expected values raises an error.
TEST_F(BoletoTest, BankNumberToCollectionType) {
    struct Case {
        int numero;
        const char* carteira;
        TRIRiTipoCobranca tipo;
    };
    const Case kCases[] = {
        {1, "", cobBancoDoBrasil},  {33, "", cobSantander},   {353, "", cobSantander},     {104, "", cobCaixaEconomica},
        {237, "", cobBradesco},     {341, "", cobItau},       {756, "", cobBancoob},       {637, "109", cobBancoSofisaItau},
        {637, "1", cobBancoSofisaSantander}, {643, "9", cobBancoPineBradesco}, {643, "10", cobBancoPine},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(boleto.GetTipoCobranca(c.numero, QLatin1String(c.carteira)), c.tipo);
    }
    // An unknown bank number raises a two-line message that names the number.
    EXPECT_EQ(mensagemDe([&] { boleto.GetTipoCobranca(999); }),
              QStringLiteral("Erro ao configurar o tipo de cobrança.\r\nNúmero do Banco inválido: 999"));
    EXPECT_FALSE(mensagemDe([&] { boleto.GetTipoCobranca(637, QStringLiteral("RG")); }).isEmpty());
}

// Changing the collection type rebuilds the bank layout, but the values set on the bank object
// itself carry over to the new layout.
TEST_F(BoletoTest, BankObjectKeepsItsOwnSettingsAcrossLayouts) {
    TRIRiBanco& banco = boleto.Banco();
    TRIRiBancoClass* antes = &banco.BancoClass();
    // Setting the type the bank already has keeps the same layout instance. The starting layout
    // has number 0 and the name "Não definido".
    banco.setTipoCobranca(cobNenhum);  // the current type: nothing happens
    EXPECT_EQ(&banco.BancoClass(), antes);
    EXPECT_EQ(banco.Numero(), 0);
    EXPECT_EQ(banco.Nome(), QStringLiteral("Não definido"));

    banco.setLocalPagamento(QStringLiteral("Em qualquer banco   "));
    banco.setCIP(QStringLiteral("123"));
    banco.setTamanhoMaximoNossoNum(20);
    banco.setTipoCobranca(cobBancoAilos);  // no layout of its own: a fresh neutral one
    // The maximum size of the bank number is not carried over: the new layout's value of 10
    // replaces the 20 set before. The payment place carries over with its trailing spaces trimmed,
    // and the CIP stays as it was.
    EXPECT_EQ(banco.TamanhoMaximoNossoNum(), 10);
    EXPECT_EQ(banco.LocalPagamento(), QStringLiteral("Em qualquer banco"));
    EXPECT_EQ(banco.CIP(), QStringLiteral("123"));
}

// The text conversions go both ways through tables. Text lookup ignores case ("consulta_boleto",
// "n"), an unknown text returns a default and sets ok to false, and an unknown enum value turns
// into an empty string.
TEST(TextConversionsTest, TablesBothWays) {
    bool ok = false;
    EXPECT_EQ(TextoToOperacao(QStringLiteral("consulta_boleto"), &ok), tpConsulta);
    EXPECT_TRUE(ok);
    EXPECT_EQ(OperacaoToTexto(tpTicket), QStringLiteral("GERA_TICKET"));
    EXPECT_EQ(OperacaoToTexto(tpConsultaDetalhe), QStringLiteral("CONSULTA_BOLETO_DETALHE"));
    EXPECT_EQ(TextoToCodigoJuros(QStringLiteral("XYZ"), &ok), cjValorDia);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TextoToCodigoNegativacao(QStringLiteral("DEVOLVER")), cnNaoProtestar);
    EXPECT_EQ(TipoPagamentoToTexto(tpSomente_Valor_Minimo), QStringLiteral("SOMENTE_VALOR_MINIMO"));
    EXPECT_EQ(TextoToAceite(QStringLiteral("n")), atNao);
    EXPECT_EQ(AceiteToTexto(atSim), QStringLiteral("S"));
    EXPECT_EQ(MetodoHTTPToTexto(htPATCH), QStringLiteral("PATCH"));
    EXPECT_EQ(CodigoJurosToTexto(TRIRiCodigoJuros(99)), QString());
}

}  // namespace
