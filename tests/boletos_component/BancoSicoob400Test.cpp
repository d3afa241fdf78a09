// Sicoob CNAB 400: the remittance field by field, a return made from it read back, refused
// returns, and the bank's code tables.

#include "BoletoFakes.h"

#include <gtest/gtest.h>

using namespace zc::boletos;
using namespace zc::boletos::testing;

namespace {

// Fixture for the Sicoob CNAB 400 remittance. It sets up a legal-entity beneficiary with agency
// 4321-0, account 123456789-3, code 123456 and modality 1, and a fixed clock so the header date
// always comes out as 150725.
class BancoSicoob400Test : public ::testing::Test {
protected:
    TRIRiBoleto boleto;

    void SetUp() override {
        boleto.Banco().setTipoCobranca(cobBancoSicoob);
        boleto.setLayoutRemessa(c400);
        // The clock is fixed at 15 July 2025 09:30:05, which gives the 150725 written ahead of the
        // file number in the header.
        boleto.setRelogio([] { return QDateTime(QDate(2025, 7, 15), QTime(9, 30, 5)); });
        TRIRiCedente& c = boleto.Cedente();
        c.setTipoInscricao(pJuridica);
        c.setCNPJCPF(QStringLiteral("11222333000181"));
        c.setNome(QStringLiteral("Livraria Ação Ltda"));
        c.setAgencia(QStringLiteral("4321"));
        c.setAgenciaDigito(QStringLiteral("0"));
        c.setConta(QStringLiteral("123456789"));
        c.setContaDigito(QStringLiteral("3"));
        c.setCodigoCedente(QStringLiteral("123456"));
        c.setModalidade(QStringLiteral("1"));
        // Emission by the client shows up as the leading 2 of the detail's
        // emission-modality-movement field "20101", followed by modality 1 padded to 01 and
        // movement 01.
        c.setResponEmissao(tbCliEmite);
    }

    // Adds one title with every field the detail record reads. The seller number carries outer
    // spaces and lower case, and the payer's tax number and postal code carry punctuation, so the
    // records can show trimming, upper-casing and digit extraction. Returns the list's own title
    // so callers can change it further.
    TRIRiTitulo& titulo(const char* numero) {
        TRIRiTitulo& t = novoTitulo(boleto, QStringLiteral("1"), QString::fromLatin1(numero));
        t.setNumeroDocumento(QStringLiteral("NF-1001"));
        t.setSeuNumero(QStringLiteral(" ped-1 "));
        t.setDataDocumento(QDate(2025, 7, 15));
        t.setEspecieDoc(QStringLiteral("DM"));
        t.setAceite(atNao);
        t.Sacado().setPessoa(pJuridica);
        t.Sacado().setNomeSacado(QStringLiteral("Escola Aurora Ltda"));
        t.Sacado().setCNPJCPF(QStringLiteral("11.444.777/0001-61"));
        t.Sacado().setLogradouro(QStringLiteral("Rua A"));
        t.Sacado().setNumero(QStringLiteral("10"));
        t.Sacado().setBairro(QStringLiteral("Centro"));
        t.Sacado().setCEP(QStringLiteral("01310-100"));
        t.Sacado().setCidade(QStringLiteral("Sao Paulo"));
        t.Sacado().setUF(QStringLiteral("SP"));
        return t;
    }
};

TEST_F(BancoSicoob400Test, RecordsFieldByField) {
    // A two-digit agency is padded to four digits and followed by its digit 0, so the header field
    // reads 00120.
    boleto.Cedente().setAgencia(QStringLiteral("12"));
    TRIRiTitulo& a = titulo("1");
    a.setValorMoraJuros(1.5);
    a.setPercentualMulta(2.0);
    a.setDiasDeProtesto(5);
    a.setInstrucao1(QStringLiteral("1"));
    a.setValorDesconto(zc::Money::fromUnits(10));
    a.setDataDesconto(QDate(2025, 8, 10));
    // Three message lines with outer spaces. The record trims each one, joins them with no
    // separator and upper-cases the result into 40 positions.
    a.Mensagem() << QStringLiteral(" Pedido 1001 ") << QStringLiteral("não receber ") << QStringLiteral("após 30d");
    TRIRiTitulo& b = titulo("2");
    // Species DMI gets no numeric code. The record keeps its first two letters, and the accepted
    // flag adds 1, giving DM1 where DM gave 010.
    b.setEspecieDoc(QStringLiteral("DMI"));
    b.setAceite(atSim);
    b.setParcela(3);
    // A payer of the other-persons type is written as inscription type 99.
    b.Sacado().setPessoa(pOutras);

    // Header, two details and trailer, each 400 characters wide. File number 41 appears after the
    // date, padded to seven digits (0000041).
    const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 41), 400);
    ASSERT_EQ(r.size(), 4);
    conferirCampos(r[0], {{"início", 1, 26, "01REMESSA01COBRAN\xc7" "A       "},
                          {"agência", 27, 31, "00120"},
                          {"código", 32, 46, "000123456      "},
                          {"nome à direita, maiúsculas", 47, 76, "            LIVRARIA A\xe7\xe3O LTDA"},
                          {"banco", 77, 94, "756BANCOOBCED     "},
                          {"data e remessa", 95, 107, "1507250000041"},
                          {"sequência", 395, 400, "000001"}});
    // Worked values for this record. The account keeps its last eight digits (123456789 gives
    // 23456789) between agency 0012-0 and digit 3. Nosso número 1 is padded to eleven digits plus
    // its check digit 3. 150.50 is written in cents over 13 digits (0000000015050). Mora 1.5 and
    // fine 2.0 take six digits each (015000, 020000). The discount carries its date 100825 and
    // 10.00 as 0000000001000. An instalment never set is written as 01.
    conferirCampos(r[1], {{"beneficiário", 1, 17, "10211222333000181"},
                          {"agência, conta", 18, 31, "00120234567893"},
                          {"seu número", 38, 62, "PED-1                    "},
                          {"nosso número e dígito", 63, 74, "000000000013"},
                          {"parcela", 75, 78, "0100"},
                          {"emissão, modalidade, movimento", 106, 110, "20101"},
                          {"documento e vencimento", 111, 126, "NF-1001   150825"},
                          {"valor", 127, 139, "0000000015050"},
                          {"banco e agência", 140, 147, "75600120"},
                          {"espécie e aceite", 148, 150, "010"},
                          {"instruções", 157, 160, "0100"},
                          {"juros e multa", 161, 172, "015000020000"},
                          {"desconto", 173, 192, "21008250000000001000"},
                          {"pagador", 219, 234, "0211444777000161"},
                          {"endereço", 275, 311, "RUA A 10                             "},
                          {"CEP só com algarismos", 327, 334, "01310100"},
                          {"mensagem", 352, 391, "PEDIDO 1001N\xe3O RECEBERAP\xf3S 30D          "},
                          {"protesto e sequência", 392, 400, "05 000002"}});
    // The second title has no discount, so the discount date and value are all zeros, and
    // instalment 3 is padded to 03.
    conferirCampos(r[2], {{"parcela", 75, 76, "03"},
                          {"espécie cortada", 148, 150, "DM1"},
                          {"sem desconto", 174, 192, "0000000000000000000"},
                          {"pagador de outro tipo", 219, 220, "99"},
                          {"sequência", 395, 400, "000003"}});
    // The trailer's sequence 000004 counts the header, both details and the trailer itself.
    conferirCampos(r[3], {{"trailer", 1, 1, "9"}, {"sequência", 395, 400, "000004"}});
}

TEST_F(BancoSicoob400Test, FailuresWriteNothing) {
    struct Caso {
        const char* nome;
        std::function<void(TRIRiTitulo&)> preparar;
        const char* mensagem;
    };
    // Each value sits just outside its field: instalment 100 is beyond the two-digit range 1 to
    // 99, 120 protest days needs three positions, and mora 100.0 overflows the six-position mora
    // field.
    const Caso kCasos[] = {
        {"sem carteira", [](TRIRiTitulo& t) { t.setCarteira(QString()); }, "Carteira Inválida.\r\n"},
        {"parcela de três algarismos", [](TRIRiTitulo& t) { t.setParcela(100); },
         "SICOOB CNAB 400: parcela 100 não cabe no arquivo de remessa (de 1 a 99)."},
        {"protesto de três algarismos", [](TRIRiTitulo& t) { t.setDiasDeProtesto(120); },
         "SICOOB CNAB 400: prazo de 120 dias para protesto não cabe em 2 posições."},
        {"juros que não cabem", [](TRIRiTitulo& t) { t.setValorMoraJuros(100.0); },
         "Valor 10.000,00 não cabe no campo juros de mora do arquivo (6 posições)."},
    };
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nome);
        // Clearing the list keeps each case at exactly one title, so a title broken by an earlier
        // case cannot raise its message instead.
        boleto.ListadeBoletos().Clear();
        c.preparar(titulo("1"));
        EXPECT_EQ(mensagemDe([&] { gerarRemessa(boleto, 1); }), QString::fromUtf8(c.mensagem));
    }
}

// The return the bank sends for the remittance: one record per title, built from its detail.
QByteArray retornoDe(const QList<QByteArray>& remessa, const char* ocorrencias) {
    QStringList linhas;
    linhas << registro(400, {{1, "02RETORNO01COBRANCA"}, {32, "00123456"}, {47, "LIVRARIA ACAO LTDA"},
                             {77, "756BANCOOBCED"}, {95, "160825"}, {101, "0000042"}, {395, "000001"}});
    // Skips the remittance header (index 0) and the trailer (last index). Each detail in between
    // yields one return record.
    for (int i = 1; i + 1 < remessa.size(); ++i) {
        const QByteArray& d = remessa[i];
        // Two characters of the occurrence string are taken per title, in order. For example,
        // "0603" gives 06 to the first title and 03 to the second.
        const QByteArray ocorrencia(ocorrencias + 2 * (i - 1), 2);
        // The remittance holds the amount at positions 127 to 139. The return carries it twice: as
        // the title value at 153 and as the amount received at 254.
        const QByteArray valor = d.mid(126, 13);
        // Remittance positions are copied to return positions: inscription type and number, agency
        // and account, seller number, and the eleven-digit nosso número without its check digit.
        // The document number (positions 111 to 120) moves to 117, and the due date (121 to 126)
        // moves to 147. The fixed 0000250 and 0000000000120 are read back as the bank charge 2.50
        // and mora 1.2.
        linhas << registro(400, {{1, "1"},
                                 {2, d.mid(1, 2).constData()},
                                 {4, d.mid(3, 14).constData()},
                                 {18, d.mid(17, 14).constData()},
                                 {38, d.mid(37, 25).constData()},
                                 {63, d.mid(62, 11).constData()},
                                 {86, "001"},
                                 {109, ocorrencia.constData()},
                                 {111, "160825"},
                                 {117, d.mid(110, 10).constData()},
                                 {147, d.mid(120, 6).constData()},
                                 {153, valor.constData()},
                                 {176, "180825"},
                                 {182, "0000250"},
                                 {254, valor.constData()},
                                 {267, "0000000000120"}});
    }
    linhas << registro(400, {{1, "9"}, {395, "000009"}});
    return arquivo(linhas);
}

// The reader is a second component holding only the bank and the beneficiary's identity. Layout,
// file number, file date and titles can therefore come only from the file.
TEST_F(BancoSicoob400Test, ReturnMadeFromTheRemittanceReadsBack) {
    titulo("1");
    titulo("22").setNumeroDocumento(QStringLiteral("NF-1002"));
    const QList<QByteArray> remessa = registrosDe(gerarRemessa(boleto, 41), 400);

    TRIRiBoleto leitor;
    leitor.Banco().setTipoCobranca(cobBancoSicoob);
    leitor.Cedente().setTipoInscricao(pJuridica);
    leitor.Cedente().setCNPJCPF(QStringLiteral("11.222.333/0001-81"));
    leitor.Cedente().setAgencia(QStringLiteral("4321"));
    leitor.Cedente().setConta(QStringLiteral("123456789"));
    // Occurrences 0603: the first title is settled, the second refused.
    lerRetornoDe(leitor, retornoDe(remessa, "0603"));

    // CNAB 400 is recognised from the 400-character records even though the reader never chose a
    // layout.
    EXPECT_EQ(leitor.LayoutRemessa(), c400);
    EXPECT_EQ(leitor.NumeroArquivo(), 42);
    EXPECT_EQ(leitor.DataArquivo(), QDate(2025, 8, 16));
    ASSERT_EQ(leitor.ListadeBoletos().Count(), 2);
    TRIRiTitulo& a = leitor.ListadeBoletos()[0];
    // The eleven digits 00000000001 in the file come back as their last seven, 0000001.
    EXPECT_EQ(a.NossoNumero(), QStringLiteral("0000001"));
    EXPECT_EQ(a.SeuNumero().trimmed(), QStringLiteral("PED-1"));
    // The document number keeps the trailing blanks of its ten-character field.
    EXPECT_EQ(a.NumeroDocumento(), QStringLiteral("NF-1001   "));
    EXPECT_EQ(a.Carteira(), QStringLiteral("1"));
    EXPECT_EQ(a.Vencimento(), QDate(2025, 8, 15));
    // fromRaw(1505000) is 150.50, the same amount written in cents as 0000000015050.
    EXPECT_EQ(a.ValorDocumento(), zc::Money::fromRaw(1505000));
    EXPECT_EQ(a.ValorRecebido(), zc::Money::fromRaw(1505000));
    EXPECT_EQ(a.ValorDespesaCobranca(), zc::Money::fromRaw(25000));
    EXPECT_EQ(a.ValorMoraJuros(), 1.2);
    EXPECT_EQ(a.DataOcorrencia(), QDate(2025, 8, 16));
    EXPECT_EQ(a.DataCredito(), QDate(2025, 8, 18));
    EXPECT_EQ(a.OcorrenciaOriginal().Tipo(), toRetornoLiquidado);
    TRIRiTitulo& b = leitor.ListadeBoletos()[1];
    EXPECT_EQ(b.NossoNumero(), QStringLiteral("0000022"));
    EXPECT_EQ(b.OcorrenciaOriginal().Tipo(), toRetornoRegistroRecusado);
}

// Each damaged file must raise its message and leave the title list empty, although the list held
// the two remittance titles before the read.
TEST_F(BancoSicoob400Test, ReturnsRefusedWhole) {
    titulo("1");
    titulo("2");
    const QList<QByteArray> remessa = registrosDe(gerarRemessa(boleto, 41), 400);
    const QByteArray bom = retornoDe(remessa, "0606");

    // Another beneficiary's file.
    boleto.Cedente().setConta(QStringLiteral("99999"));
    // The file carries account 23456789 (the last eight digits of 123456789), which does not match
    // 99999.
    EXPECT_EQ(mensagemDe([&] { lerRetornoDe(boleto, bom); }),
              QStringLiteral("Agencia: 4321 \\\\ Conta: 23456789 do arquivo não correspondem aos dados do Cedente!"));
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
    // Restores the account and the rest of the fixture before the next damaged file.
    SetUp();

    // A damaged amount names its line; nothing is kept.
    QByteArray valor = bom;
    // Each line is 400 characters plus CR LF, so 402*2 is the start of the third line. Offset 152
    // is position 153, the amount field of the second title.
    valor.replace(402 * 2 + 152, 13, "00000000150X0");
    EXPECT_EQ(mensagemDe([&] { lerRetornoDe(boleto, valor); }),
              QStringLiteral("Linha 3 do arquivo de retorno: valor \"00000000150X0\" inválido nas posições 153 a 165."));
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);

    // A short line names its line; nothing is kept.
    QByteArray curto = bom;
    curto.replace(400 * 2 + 2 * 2 - 10, 1, "");
    EXPECT_EQ(mensagemDe([&] { lerRetornoDe(boleto, curto); }),
              QStringLiteral("Linha 2 do arquivo de retorno com 399 caracteres; o layout CNAB 400 exige 400."));
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
}

TEST_F(BancoSicoob400Test, CodeTables) {
    TRIRiBanco& b = boleto.Banco();
    // Code 99 maps to the refused type, as 03 does when read from a file, while refused maps back
    // only to 03.
    EXPECT_EQ(b.CodOcorrenciaToTipo(99), toRetornoRegistroRecusado);
    EXPECT_EQ(b.TipoOcorrenciaToCod(toRetornoRegistroRecusado), QStringLiteral("03"));
    EXPECT_EQ(b.TipoOcorrenciaToDescricao(toRetornoRegistroConfirmado), QStringLiteral("02-CONFIRMAÇÃO ENTRADA TÍTULO"));
    EXPECT_EQ(b.TipoOcorrenciaToCod(toRetornoBaixaTransferenciaParaDesconto), QStringLiteral("07"));
    // The discount-transfer write-off has code 07 but no description text.
    EXPECT_EQ(b.TipoOcorrenciaToDescricao(toRetornoBaixaTransferenciaParaDesconto), QString());
    // Remittance code 34 is a write-off paid directly to the beneficiary, while 7 gives a plain
    // registration.
    EXPECT_EQ(b.CodOcorrenciaToTipoRemessa(34), toRemessaBaixaporPagtoDiretoCedente);
    EXPECT_EQ(b.CodOcorrenciaToTipoRemessa(7), toRemessaRegistrar);

    struct Motivo {
        TRIRiTipoOcorrencia tipo;
        int codigo;
        const char* texto;
    };
    // Reason texts depend on the occurrence type. Code 15 has its own text for a settlement; 16
    // and 90 get their code prefixed to "Outros Motivos"; code 0 of a refused record gets the bare
    // text; and a title still outstanding gets an empty text.
    const Motivo kMotivos[] = {
        {toRetornoLiquidado, 15, "Título Excluído"},
        {toRetornoLiquidado, 16, "16 - Outros Motivos"},
        {toRetornoRegistroRecusado, 0, "Outros Motivos"},
        {toRetornoRegistroRecusado, 90, "90 - Outros Motivos"},
        {toRetornoInstrucaoRejeitada, 105, "Registro Rejeitado – Título já Liquidado"},
        {toRetornoRegistroConfirmado, 205, "Valor Mínimo/Percentual Inválido"},
        {toRetornoDebitoTarifas, 20, "Tarifa Sobre Emissão de Boleto de Pagamento Pré-Emitido pelo Banco"},
        {toRetornoTituloEmSer, 1, ""},
    };
    for (const Motivo& m : kMotivos)
        EXPECT_EQ(b.CodMotivoRejeicaoToDescricao(m.tipo, m.codigo), QString::fromUtf8(m.texto)) << m.codigo;
}

}  // namespace
