// Banco do Brasil files: CNAB 240 and CNAB 400 remittances field by field, the return readers
// and the code tables.

#include "BoletoFakes.h"

#include "boletos/component/layouts/BancoBrasil.h"

#include <gtest/gtest.h>

using namespace zc::boletos;
using namespace zc::boletos::testing;

namespace {

// Banco do Brasil fixture on CNAB 240 with a fixed clock, so the date and time fields of every
// file are the same on each run. The beneficiary is a company with a seven-digit agreement and
// variation 019 that issues its own slips.
class BancoBrasilArquivosTest : public ::testing::Test {
protected:
    TRIRiBoleto boleto;

    void SetUp() override {
        boleto.Banco().setTipoCobranca(cobBancoDoBrasil);
        boleto.setLayoutRemessa(c240);
        // The clock's time of day appears as "093005" at the end of the file header's
        // date-and-time field.
        boleto.setRelogio([] { return QDateTime(QDate(2025, 7, 15), QTime(9, 30, 5)); });
        TRIRiCedente& c = boleto.Cedente();
        c.setTipoInscricao(pJuridica);
        c.setCNPJCPF(QStringLiteral("11222333000181"));
        c.setNome(QStringLiteral("Livraria Ação Ltda"));
        c.setAgencia(QStringLiteral("1234"));
        c.setAgenciaDigito(QStringLiteral("5"));
        c.setConta(QStringLiteral("56789"));
        c.setContaDigito(QStringLiteral("0"));
        c.setConvenio(QStringLiteral("1234567"));
        c.setModalidade(QStringLiteral("019"));
        c.setResponEmissao(tbCliEmite);
    }

    // Adds a title with document, payer and address data. The punctuated CNPJ and CEP given here
    // come out as digits only in the records, e.g. "11444777000161" and "01310100".
    TRIRiTitulo& titulo(const char* carteira, const char* numero) {
        TRIRiTitulo& t = novoTitulo(boleto, QString::fromLatin1(carteira), QString::fromLatin1(numero));
        t.setNumeroDocumento(QStringLiteral("NF-1001"));
        t.setSeuNumero(QStringLiteral("PED-1"));
        t.setDataDocumento(QDate(2025, 7, 15));
        t.setEspecieDoc(QStringLiteral("DM"));
        t.setAceite(atNao);
        t.Sacado().setPessoa(pJuridica);
        t.Sacado().setNomeSacado(QStringLiteral("Escola Aurora Ltda"));
        t.Sacado().setCNPJCPF(QStringLiteral("11.444.777/0001-61"));
        t.Sacado().setLogradouro(QStringLiteral("Rua A"));
        t.Sacado().setNumero(QStringLiteral("10"));
        t.Sacado().setComplemento(QStringLiteral("sala 2"));
        t.Sacado().setBairro(QStringLiteral("Centro"));
        t.Sacado().setCEP(QStringLiteral("01310-100"));
        t.Sacado().setCidade(QStringLiteral("Sao Paulo"));
        t.Sacado().setUF(QStringLiteral("SP"));
        return t;
    }
};

// ---- CNAB 240 ----

TEST_F(BancoBrasilArquivosTest, Cnab240RecordsFieldByField) {
    // Title a carries every optional field of the P and R segments: protest days, interest, two
    // discounts, a fine, a payment limit and two message lines.
    TRIRiTitulo& a = titulo("17", "123");
    a.setDiasDeProtesto(5);
    a.setValorMoraJuros(0.5);
    a.setDataMoraJuros(QDate(2025, 8, 16));
    // The amount is in whole currency units: 10 appears in the records as 1000 cents in a 15-digit
    // field.
    a.setValorDesconto(zc::Money::fromUnits(10));
    a.setTipoDesconto(tdValorFixoAteDataInformada);
    a.setDataDesconto(QDate(2025, 8, 10));
    a.setValorDesconto2(zc::Money::fromUnits(5));
    a.setDataDesconto2(QDate(2025, 8, 12));
    a.setPercentualMulta(2.0);
    a.setDataMulta(QDate(2025, 8, 16));
    a.setDataLimitePagto(QDate(2025, 9, 14));
    a.Mensagem() << QStringLiteral("Pedido 1001") << QStringLiteral("segunda linha");
    // Title b is sent by the bank by e-mail and has a guarantor. This adds an S segment and fills
    // the guarantor field of its Q segment.
    TRIRiTitulo& b = titulo("17", "124");
    b.setCarteiraEnvio(tceBancoEmail);
    b.Sacado().setEmail(QStringLiteral("compras@aurora.com.br"));
    b.Sacado().SacadoAvalista().setPessoa(pFisica);
    b.Sacado().SacadoAvalista().setCNPJCPF(QStringLiteral("123.456.789-09"));
    b.Sacado().SacadoAvalista().setNomeAvalista(QStringLiteral("Maria Silva"));

    // 41 is the remittance number, written "000041" at 158 of the file header and again as
    // "00000041" at 184 of the lot header.
    const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 41), 240);
    // Headers, P Q R for the first title, P Q R S for the second, trailers.
    ASSERT_EQ(r.size(), 11);
    // In the file header the name is upper-cased with accents removed, while the lot header below
    // keeps it as given, in Latin-1 bytes.
    conferirCampos(r[0], {{"banco", 1, 8, "00100000"},
                          {"inscrição", 18, 32, "211222333000181"},
                          {"convênio e serviço", 33, 45, "0012345670014"},
                          {"carteira e variação", 46, 52, "17019  "},
                          {"agência e conta", 53, 72, "0123450000000567890 "},
                          {"nome sem acentos", 73, 102, "LIVRARIA ACAO LTDA            "},
                          {"banco", 103, 132, "BANCO DO BRASIL               "},
                          {"data e hora", 143, 157, "115072025093005"},
                          {"remessa, versão, densidade", 158, 171, "00004103000000"},
                          {"zeros", 192, 211, "00000000000000000000"},
                          {"versão 030", 223, 228, "CSP000"}});
    // The lot header ends with the remittance number, the fixed clock's date as ddmmyyyy, and
    // zeros.
    conferirCampos(r[1], {{"lote", 1, 17, "00100011R01  020 "},
                          {"inscrição", 18, 33, "2011222333000181"},
                          {"convênio", 34, 53, "001234567001417019  "},
                          {"agência e conta", 54, 73, "0123450000000567890 "},
                          {"nome como informado", 74, 103, "Livraria A\xe7\xe3o Ltda            "},
                          {"remessa e data", 184, 207, "000000411507202500000000"}});
    // With a seven-digit agreement the slip number is the agreement followed by the number
    // zero-filled to ten digits, 1234567 then 0000000123, with no check digit. The value 150,50
    // appears as 15050 cents, the species DM as code 02, and the interest as 50 cents.
    conferirCampos(r[2], {{"início", 1, 17, "0010001300001P 01"},
                          {"agência e conta", 18, 37, "0123450000000567890 "},
                          {"nosso número sem dígito", 38, 57, "12345670000000123   "},
                          {"carteira, cadastro, documento, emissão", 58, 62, "71122"},
                          {"documento", 63, 77, "NF-1001        "},
                          {"vencimento e valor", 78, 100, "15082025000000000015050"},
                          {"espécie e aceite", 101, 109, "00000 02N"},
                          {"emissão e juros", 110, 141, "15072025116082025000000000000050"},
                          {"desconto", 142, 165, "110082025000000000001000"},
                          {"seu número", 196, 220, "PED-1                    "},
                          {"protesto e baixa", 221, 229, "105003009"},
                          {"fim", 230, 240, "0000000000 "}});
    // The Q segment joins street, number and complement into the address. With no guarantor, it
    // fills the guarantor's type and document with zeros.
    conferirCampos(r[3], {{"início", 1, 17, "0010001300002Q 01"},
                          {"pagador", 18, 33, "2011444777000161"},
                          {"endereço", 74, 113, "Rua A 10 sala 2                         "},
                          {"CEP, cidade, UF", 129, 153, "01310100Sao Paulo      SP"},
                          {"sem avalista", 154, 169, "0000000000000000"},
                          {"fim", 210, 212, "000"}});
    // The R segment holds the second discount with its code and date, an empty third discount, the
    // fine as code 2 with 2,00 written as 200, and the first message line.
    conferirCampos(r[4], {{"início", 1, 17, "0010001300003R 01"},
                          {"segundo desconto", 18, 41, "112082025000000000000500"},
                          {"terceiro desconto", 42, 65, "100000000000000000000000"},
                          {"multa", 66, 89, "216082025000000000000200"},
                          {"mensagem", 100, 139, "Pedido 1001                             "},
                          {"zeros", 200, 231, "00000000000000000000000000000000"}});
    // Title b has no payment limit, so the write-off days stay "000".
    conferirCampos(r[5], {{"P do segundo título", 1, 17, "0010001300004P 01"},
                          {"sem data de baixa", 225, 227, "000"}});
    // The guarantor of b is a person: type 1 and the CPF as digits.
    conferirCampos(r[6], {{"avalista", 154, 169, "1000012345678909"}});
    // The S segment is record 7 of the lot, after b's P, Q and R.
    conferirCampos(r[8], {{"início", 1, 17, "0010001300007S 01"},
                          {"código", 18, 20, "800"},
                          {"e-mail", 21, 41, "compras@aurora.com.br"},
                          {"fim", 161, 162, "00"}});
    // 3 x 3 + 1 - 1 records in the lot, 3 x 3 + 1 + 1 in the file.
    conferirCampos(r[9], {{"trailer de lote", 1, 23, "00100015         000009"}});
    // File trailer: one lot, eleven records.
    conferirCampos(r[10], {{"trailer de arquivo", 1, 29, "00199999         000001000011"}});
    EXPECT_EQ(a.EspecieDoc(), QStringLiteral("02"));  // the code stays on the title
    // Generating the file also leaves the interest code set on the title.
    EXPECT_EQ(a.CodigoMora(), QStringLiteral("1"));
}

// Each case changes the agreement length, who issues the slips and the file version. It then
// checks the slip-number field and the version fields of both headers.
TEST_F(BancoBrasilArquivosTest, Cnab240SlipNumberAndVersionCases) {
    struct Caso {
        const char* nome;
        const char* convenio;
        const char* carteira;
        const char* numero;
        TRIRiResponEmissao emissao;
        int versao;
        const char* campo38a57;
        const char* versaoArquivo;  // 164-166
        const char* reservado;      // 223-228
        const char* versaoLote;     // lot header 14-16
    };
    // With agreement 123456 and number 77, the field holds 123456, 00077 and the digit 7. Carteira
    // 17 issued by the bank without a number leaves 20 zeros. Version 40 puts 030 in the lot
    // header and 84 puts 043, while 31 is written as 030; CSP000 appears only where the file
    // version is 030.
    const Caso kCasos[] = {
        {"7 dígitos: 17 posições sem dígito", "1234567", "17", "123", tbCliEmite, 0, "12345670000000123   ", "030",
         "CSP000", "020"},
        {"carteira 17 emitida pelo banco sem número", "1234567", "17", "0", tbBancoEmite, 84,
         "00000000000000000000", "084", "      ", "043"},
        {"6 dígitos: número e dígito", "123456", "18", "77", tbCliEmite, 40, "123456000777        ", "040",
         "      ", "030"},
        {"versão desconhecida vira 030", "1234", "11", "77", tbCliEmite, 31, "123400000771        ", "030",
         "CSP000", "020"},
    };
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nome);
        // The list is emptied so each case makes one title: file header, lot header, P, Q, R and
        // two trailers, seven records.
        boleto.ListadeBoletos().Clear();
        boleto.Cedente().setConvenio(QString::fromLatin1(c.convenio));
        boleto.Cedente().setResponEmissao(c.emissao);
        boleto.Banco().setLayoutVersaoArquivo(c.versao);
        titulo(c.carteira, c.numero);
        const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 1), 240);
        ASSERT_EQ(r.size(), 7);
        conferirCampos(r[0], {{"versão", 164, 166, c.versaoArquivo}, {"reservado", 223, 228, c.reservado}});
        conferirCampos(r[1], {{"versão do lote", 14, 16, c.versaoLote}});
        conferirCampos(r[2], {{"nosso número", 38, 57, c.campo38a57}});
    }
}

TEST_F(BancoBrasilArquivosTest, Cnab240ProtestAndCountsStartAfreshEachFile) {
    TRIRiTitulo& t = titulo("17", "123");
    // cnNaoProtestar writes code 3 with "00" days even though 10 days are set.
    t.setCodigoNegativacao(cnNaoProtestar);
    t.setDiasDeProtesto(10);
    t.setCarteiraEnvio(tceBancoEmail);
    // Homologation writes "TS" at 52-53 of the lot header.
    boleto.setHomologacao(true);
    // A file stopped after its details leaves an S segment counted.
    boleto.Banco().GerarRegistroHeader240(1);
    boleto.Banco().GerarRegistroTransacao240(t);
    const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 2), 240);
    ASSERT_EQ(r.size(), 8);
    conferirCampos(r[1], {{"homologação", 52, 53, "TS"}});
    conferirCampos(r[2], {{"não protestar, qualquer prazo", 221, 223, "300"}, {"sequência", 9, 13, "00001"}});
    // The lot counts its header, the P, Q, R and S segments and its trailer, six records; the file
    // adds its own header and trailer, eight.
    conferirCampos(r[6], {{"lote com uma S", 18, 23, "000006"}});
    conferirCampos(r[7], {{"arquivo com uma S", 24, 29, "000008"}});
}

TEST_F(BancoBrasilArquivosTest, Cnab240RefusesDaysThatDoNotFit) {
    TRIRiTitulo& t = titulo("17", "123");
    // 120 needs three digits but the field has two, so generation stops with the message.
    t.setDiasDeProtesto(120);
    EXPECT_EQ(mensagemDe([&] { gerarRemessa(boleto, 1); }),
              QStringLiteral("Prazo de protesto/negativação de 120 dias não cabe no arquivo de remessa (2 posições)."));
}

// ---- CNAB 400 ----

TEST_F(BancoBrasilArquivosTest, Cnab400HeaderDetailFineAndTrailer) {
    // CNAB 400 with a six-digit agreement and carteira 18 gives four records: header, type-1
    // detail, a fine record and trailer.
    boleto.setLayoutRemessa(c400);
    boleto.Cedente().setConvenio(QStringLiteral("123456"));
    TRIRiTitulo& t = titulo("18", "77");
    t.setValorDesconto(zc::Money::fromUnits(3));
    t.setPercentualMulta(2.0);
    t.setDataMulta(QDate(2025, 8, 16));
    t.setDataLimitePagto(QDate(2025, 8, 25));
    const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 41), 400);
    ASSERT_EQ(r.size(), 4);
    // A short branch and account are zero-filled: the header keeps its 400 positions.
    conferirCampos(r[0], {{"início", 1, 26, "01REMESSA01COBRANCA       "},
                          {"agência e conta", 27, 40, "1234500056789"
                                                      "0"},
                          {"convênio de 6", 41, 46, "123456"},
                          {"banco", 77, 94, "001BANCO DO BRASIL"},
                          {"data e remessa", 95, 107, "1507250000041"},
                          {"sequência", 395, 400, "000001"}});
    // A six-digit agreement makes the detail type 1, and the slip number is 123456, 00077 and
    // digit 7. A discount without a date fills the date places with 777777 before the 300 cents.
    // The address is upper-cased and joined with commas.
    conferirCampos(r[1], {{"tipo 1 e cedente", 1, 17, "10211222333000181"},
                          {"agência e conta", 18, 31, "1234500056789"
                                                      "0"},
                          {"convênio à direita", 32, 37, "123456"},
                          {"nosso número e dígito", 63, 74, "12345600077"
                                                            "7"},
                          {"variação", 86, 88, "019"},
                          {"tipo de cobrança, carteira, ocorrência", 102, 110, "     1801"},
                          {"espécie e aceite", 148, 150, "01N"},
                          {"instruções sem protesto", 157, 160, "0000"},
                          {"desconto sem data", 174, 192, "7777770000000000300"},
                          {"pagador", 219, 234, "0211444777000161"},
                          {"endereço", 275, 314, "RUA A, 10, SALA 2                       "},
                          {"CEP à direita", 327, 334, "01310100"},
                          {"sem prazo de protesto", 392, 394, "   "},
                          {"sequência", 395, 400, "000002"}});
    // The fine record carries the fine date as ddmmyy and 2,00 as 200. Sequences run from 1 to 4
    // across all records.
    conferirCampos(r[2], {{"multa", 1, 25, "5992160825000000000200010"}, {"sequência", 395, 400, "000003"}});
    conferirCampos(r[3], {{"trailer", 1, 1, "9"}, {"sequência", 395, 400, "000004"}});
}

TEST_F(BancoBrasilArquivosTest, Cnab400InstructionsAndProtestDays) {
    boleto.setLayoutRemessa(c400);
    struct Caso {
        const char* nome;
        const char* instrucao1;
        int diasProtesto;
        TRIRiTipoDiasIntrucao tipo;
        int diasNegativacao;
        const char* instrucoes;  // 157-160
        const char* dias;        // 392-393
        int registros;           // of the title
    };
    const Caso kCasos[] = {
        // 15/08/2025 is a Friday: 4 business days end on Thursday 21/08.
        {"4 dias úteis", "", 4, diUteis, 0, "0400", "  ", 2},
        {"10 dias corridos", "", 10, diCorridos, 0, "0006", "10", 2},
        {"10 dias com instrução 10", "10", 10, diCorridos, 0, "1000", "  ", 2},
        {"negativação 88", "88", 5, diCorridos, 0, "8800", "05", 3},
        {"negativação 88 com prazo próprio", "88", 5, diCorridos, 7, "8800", "07", 3},
    };
    // Each case builds one title on carteira 17 with the fixture's seven-digit agreement, so the
    // detail is type 7.
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nome);
        boleto.ListadeBoletos().Clear();
        TRIRiTitulo& t = titulo("17", "123");
        t.setInstrucao1(QString::fromLatin1(c.instrucao1));
        t.setTipoDiasProtesto(c.tipo);
        // Instruction 88 takes its days directly. The others get a protest date, from which the
        // days are counted: 10 calendar days after the due date, or the business-day date of the
        // comment above.
        if (QByteArray(c.instrucao1) == "88")
            t.setDiasDeProtesto(c.diasProtesto);
        else
            t.setDataProtesto(c.tipo == diUteis ? QDate(2025, 8, 21) : QDate(2025, 8, 25));
        // Negativation days, when given, replace the protest days at 392-393: 07 instead of 05.
        if (c.diasNegativacao) t.setDiasDeNegativacao(c.diasNegativacao);
        t.setOrgaoNegativador(QStringLiteral("1"));
        const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 1), 400);
        // Header and trailer plus the title's records. Instruction 88 gives the title three
        // records, and the third is checked as the negativation record.
        ASSERT_EQ(r.size(), 2 + c.registros);
        conferirCampos(r[1], {{"tipo 7", 1, 1, "7"}, {"instruções", 157, 160, c.instrucoes}, {"dias", 392, 393, c.dias}});
        if (c.registros == 3) conferirCampos(r[3], {{"negativação", 1, 10, "50801     "}});
    }
}

// Two equal instructions 07 are refused before GerarRegistroTransacao400 writes any line. 00 twice
// passes and leaves Instrucao1 empty, and a non-numeric carteira is refused with the document
// named.
TEST_F(BancoBrasilArquivosTest, Cnab400EqualInstructionsAreRefusedBeforeAnyRecord) {
    boleto.setLayoutRemessa(c400);
    TRIRiTitulo& t = titulo("17", "123");
    t.setInstrucao1(QStringLiteral("07"));
    t.setInstrucao2(QStringLiteral("07"));
    QStringList linhas;
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().GerarRegistroTransacao400(t, linhas); }),
              QStringLiteral("A Instrução1 não pode ser igual a Instrução2."));
    EXPECT_TRUE(linhas.isEmpty());
    t.setInstrucao1(QStringLiteral("00"));
    t.setInstrucao2(QStringLiteral("00"));
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().GerarRegistroTransacao400(t, linhas); }), QString());
    EXPECT_EQ(t.Instrucao1(), QString());
    t.setCarteira(QStringLiteral("AB"));
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().GerarRegistroTransacao400(t, linhas); }),
              QStringLiteral("Carteira \"AB\" do título NF-1001 não é numérica."));
}

// ---- Returns ----

TEST_F(BancoBrasilArquivosTest, Cnab240ReturnReadsSegmentsTAndU) {
    // The header gives file number 31 at 158 and the file date at 144. A U segment before any T is
    // skipped, and each later U fills the T read before it.
    const QString header = registro(240, {{1, "00100000"}, {18, "2"}, {19, "11222333000181"}, {33, "001234567"},
                                          {73, "LIVRARIA"}, {143, "2"}, {144, "02072025"}, {158, "000031"}});
    const QString lote = registro(240, {{1, "00100011"}});
    const QString u0 = registro(240, {{1, "00100013"}, {14, "U"}, {93, "000000000000999"}});
    // In the T segment: slip number at 45, carteira 7 at 58 (read back as 07), occurrence 03 at
    // 16, fee 2,50 at 199, and reasons at 214 in two-character slots. The slots hold "A3", a blank
    // and "09", and the blank one is dropped.
    const QString t1 = registro(240, {{1, "00100013"}, {14, "T"}, {16, "03"}, {45, "0000000123"}, {58, "7"},
                                      {59, "NF-1001"}, {74, "15082025"}, {82, "000000000015050"},
                                      {106, "PED-1"}, {199, "000000000000250"}, {214, "A3  09"}});
    // In the U segment: settlement code 04, paid 150,50, received 148,00, the occurrence date at
    // 138, and an all-zero credit date that gives an invalid QDate.
    const QString u1 = registro(240, {{1, "00100013"}, {14, "U"}, {16, "04"}, {78, "000000000015050"},
                                      {93, "000000000014800"}, {138, "14082025"}, {146, "00000000"}});
    const QString t2 = registro(240, {{1, "00100013"}, {14, "T"}, {16, "11"}, {45, "0000000124"}, {58, "7"},
                                      {214, "07"}});
    const QString trailer = registro(240, {{1, "00199999"}});
    lerRetornoDe(boleto, arquivo({header, lote, u0, t1, u1, t2, trailer}));

    EXPECT_EQ(boleto.NumeroArquivo(), 31);
    EXPECT_EQ(boleto.DataArquivo(), QDate(2025, 7, 2));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);  // the U before any T is skipped
    TRIRiTitulo& t = boleto.ListadeBoletos()[0];
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("0000000123"));
    EXPECT_EQ(t.Carteira(), QStringLiteral("07"));
    EXPECT_EQ(t.SeuNumero().trimmed(), QStringLiteral("PED-1"));
    EXPECT_EQ(t.Vencimento(), QDate(2025, 8, 15));
    // fromRaw holds 100 times the cents of the file: 15050 becomes 1505000.
    EXPECT_EQ(t.ValorDocumento(), zc::Money::fromRaw(1505000));
    EXPECT_EQ(t.ValorDespesaCobranca(), zc::Money::fromRaw(25000));
    EXPECT_EQ(t.OcorrenciaOriginal().Tipo(), toRetornoRegistroRecusado);
    EXPECT_EQ(t.MotivoRejeicaoComando(), QStringList({QStringLiteral("A3"), QStringLiteral("09")}));
    EXPECT_EQ(t.DescricaoMotivoRejeicaoComando(),
              QStringList({QStringLiteral("Rejeição da alteração dos dados do Sacador/avalista"),
                           QStringLiteral("09-Nosso numero duplicado")}));
    EXPECT_EQ(t.CodigoLiquidacao(), QStringLiteral("04"));
    EXPECT_EQ(t.ValorPago(), zc::Money::fromRaw(1505000));
    EXPECT_EQ(t.ValorRecebido(), zc::Money::fromRaw(1480000));
    EXPECT_EQ(t.DataOcorrencia(), QDate(2025, 8, 14));
    EXPECT_FALSE(t.DataCredito().isValid());
    // A reason without its own text gets "Outros Motivos" after its code.
    EXPECT_EQ(boleto.ListadeBoletos()[1].DescricaoMotivoRejeicaoComando(),
              QStringList{QStringLiteral("07 - Outros Motivos")});
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 10);
}

TEST_F(BancoBrasilArquivosTest, ReturnsCanNameTheBeneficiary) {
    // With LeCedenteRetorno set, the header fills the beneficiary: type 1 is a person, the name is
    // at 73, the agreement at 33, the agency digit at 58 and the account digit at 71.
    boleto.setLeCedenteRetorno(true);
    boleto.Cedente().setConvenio(QString());
    const QString header = registro(240, {{1, "00100000"}, {18, "1"}, {19, "00012345678909"}, {33, "001234567"},
                                          {53, "04321"}, {58, "9"}, {59, "000000098765"}, {71, "1"},
                                          {73, "MARIA LIVROS"}, {143, "2"}});
    const QString t1 = registro(240, {{1, "00100013"}, {14, "T"}, {16, "02"}, {45, "0000000123"}, {58, "7"}});
    lerRetornoDe(boleto, arquivo({header, t1, registro(240, {{1, "00199999"}})}));
    const TRIRiCedente& c = boleto.Cedente();
    EXPECT_EQ(c.TipoInscricao(), pFisica);
    EXPECT_EQ(c.Nome(), QStringLiteral("MARIA LIVROS"));
    EXPECT_EQ(c.Convenio(), QStringLiteral("1234567"));
    EXPECT_EQ(c.AgenciaDigito(), QStringLiteral("9"));
    EXPECT_EQ(c.ContaDigito(), QStringLiteral("1"));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
    EXPECT_EQ(boleto.ListadeBoletos()[0].NossoNumero(), QStringLiteral("0000000123"));

    // CNAB 400: the agreement comes from the header before the reader is chosen.
    boleto.Cedente().setConvenio(QString());
    // The CNAB 400 header has agreement 1234567 at 150, so the seven-digit reader takes the type-7
    // detail with its number at 71.
    const QString h400 = registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "43219000987651"}, {41, "000000"},
                                        {77, "001"}, {150, "1234567"}});
    const QString d7 = registro(400, {{1, "7"}, {71, "0000000124"}, {107, "17"}, {109, "02"}});
    lerRetornoDe(boleto, arquivo({h400, d7, registro(400, {{1, "9"}})}));
    EXPECT_EQ(c.Convenio(), QStringLiteral("1234567"));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
    EXPECT_EQ(boleto.ListadeBoletos()[0].NossoNumero(), QStringLiteral("0000000124"));
}

// Each bad file is refused whole: the title read from the line before the error is not kept.
TEST_F(BancoBrasilArquivosTest, ReturnsThatCannotBeReadLeaveNoTitle) {
    const QString header = registro(240, {{1, "00100000"}, {18, "2"}, {19, "11222333000181"}, {143, "2"}});
    const QString t1 = registro(240, {{1, "00100013"}, {14, "T"}, {16, "02"}, {45, "0000000123"}, {58, "7"}});
    // Eleven digits where the agreement allows ten.
    const QString longo = registro(240, {{1, "00100013"}, {14, "T"}, {16, "02"}, {38, "12345678901234567890"},
                                         {58, "7"}});
    const QString trailer = registro(240, {{1, "00199999"}});
    boleto.Cedente().setConvenio(QStringLiteral("12345678"));
    EXPECT_EQ(mensagemDe([&] { lerRetornoDe(boleto, arquivo({header, t1, longo, trailer})); }),
              QStringLiteral("Linha 3 do arquivo de retorno: Tamanho Máximo do Nosso Número é: 10"));
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);

    boleto.Cedente().setConvenio(QStringLiteral("1234567"));
    EXPECT_EQ(mensagemDe([&] { lerRetornoDe(boleto, arquivo({header, t1.left(200), trailer})); }),
              QStringLiteral("Linha 2 do arquivo de retorno com 200 caracteres; o layout CNAB 240 exige 240."));
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);

    // The file name is shown trimmed, and a header starting with 341 is not taken as a Banco do
    // Brasil file.
    boleto.setNomeArqRetorno(QStringLiteral("BB.RET "));
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().LerRetorno240({registro(240, {{1, "341"}}), t1, trailer}); }),
              QStringLiteral("BB.RET não é um arquivo de retorno do Banco do Brasil"));
}

TEST_F(BancoBrasilArquivosTest, Cnab400ReturnsOfBothAgreements) {
    struct Caso {
        const char* nome;
        const char* convenio;
        std::initializer_list<std::pair<int, const char*>> detalhe;
        const char* nossoNumero;
        const char* liquidacao;
        const char* motivo;
    };
    // With a six-digit agreement the detail is type 1: the number 77 follows the agreement prefix
    // with its digit removed, and settlement is "6". With seven digits it is type 7: the full ten
    // digits at 71, settlement "06". Occurrence 03 with reason 33 at 81 gives a refused command.
    const Caso kCasos[] = {
        {"convênio de 6", "123456",
         {{1, "1"}, {38, "PED-1"}, {63, "12345600077"}, {81, "00"}, {107, "18"}, {109, "06"}, {111, "030725"},
          {147, "150825"}, {153, "0000000015050"}, {176, "040725"}, {254, "0000000015050"}},
         "00077", "6", nullptr},
        {"convênio de 7", "1234567",
         {{1, "7"}, {39, "PED-1"}, {71, "0000000123"}, {87, "  "}, {107, "17"}, {109, "06"}, {111, "030725"},
          {147, "150825"}, {153, "0000000015050"}, {176, "040725"}, {254, "0000000015050"}},
         "0000000123", "06", nullptr},
        {"recusa com motivo", "123456",
         {{1, "1"}, {63, "12345600078"}, {81, "33"}, {107, "18"}, {109, "03"}}, "00078", "", "33-Nosso número já existente"},
    };
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nome);
        boleto.Cedente().setConvenio(QString::fromLatin1(c.convenio));
        // The header's file number 0000012 at 101 gives NumeroArquivo 12 in every case.
        const QString header = registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "12345000567890"}, {41, "123456"},
                                              {77, "001BANCO DO BRASIL"}, {95, "020725"}, {101, "0000012"},
                                              {150, "1234567"}});
        lerRetornoDe(boleto, arquivo({header, registro(400, c.detalhe), registro(400, {{1, "9"}})}));
        ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
        TRIRiTitulo& t = boleto.ListadeBoletos()[0];
        EXPECT_EQ(boleto.NumeroArquivo(), 12);
        EXPECT_EQ(t.NossoNumero(), QString::fromLatin1(c.nossoNumero));
        EXPECT_EQ(t.CodigoLiquidacao(), QString::fromLatin1(c.liquidacao));
        if (c.motivo) {
            EXPECT_EQ(t.OcorrenciaOriginal().Tipo(), toRetornoComandoRecusado);
            EXPECT_EQ(t.DescricaoMotivoRejeicaoComando(), QStringList{QString::fromUtf8(c.motivo)});
        } else {
            EXPECT_EQ(t.OcorrenciaOriginal().Tipo(), toRetornoLiquidado);
            EXPECT_EQ(t.CodigoLiquidacaoDescricao(), QStringLiteral("06-Liquidação Normal"));
            EXPECT_EQ(t.ValorRecebido(), zc::Money::fromRaw(1505000));
            // The credit date at 176 is read as ddmmyy.
            EXPECT_EQ(t.DataCredito(), QDate(2025, 7, 4));
        }
    }
    // The first reader stops at a reason that is not a number, and keeps nothing.
    boleto.Cedente().setConvenio(QStringLiteral("123456"));
    const QString header = registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "12345000567890"}, {77, "001"}});
    const QString ruim = registro(400, {{1, "1"}, {63, "12345600077"}, {81, "X1"}, {107, "18"}, {109, "03"}});
    EXPECT_EQ(mensagemDe([&] { lerRetornoDe(boleto, arquivo({header, ruim, registro(400, {{1, "9"}})})); }),
              QStringLiteral("Linha 2 do arquivo de retorno: motivo de rejeição \"X1\" não é numérico."));
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
}

// The same code maps differently by layout. In CNAB 400, occurrence 21 is a name-change request
// whose own code is 02, while the name-changed return is 21.
TEST_F(BancoBrasilArquivosTest, CodeTablesFollowTheLayout) {
    TRIRiBanco& banco = boleto.Banco();
    boleto.setLayoutRemessa(c400);
    EXPECT_EQ(banco.CodOcorrenciaToTipo(21), toRetornoRecebimentoInstrucaoAlterarNomeSacado);
    EXPECT_EQ(banco.TipoOcorrenciaToCod(toRetornoNomeSacadoAlterado), QStringLiteral("21"));
    EXPECT_EQ(banco.TipoOcorrenciaToCod(toRetornoRecebimentoInstrucaoAlterarNomeSacado), QStringLiteral("02"));
    EXPECT_EQ(banco.TipoOcorrenciaToDescricao(toRetornoDebitoEmConta), QStringLiteral("20-Débito em Conta"));
    EXPECT_EQ(banco.CodMotivoRejeicaoToDescricao(toRetornoComandoRecusado, 73),
              QStringLiteral("73–Numero do controle do participante inválido"));
    EXPECT_EQ(banco.CodMotivoRejeicaoToDescricao(toRetornoTipoCobrancaAlterado, 52),
              QStringLiteral("52-Reembolso de título vendor ou descontado"));
    boleto.setLayoutRemessa(c240);
    // In CNAB 240, occurrence 3 is a refused registration, and the unknown 99 falls to other
    // occurrences.
    EXPECT_EQ(banco.CodOcorrenciaToTipo(3), toRetornoRegistroRecusado);
    EXPECT_EQ(banco.CodOcorrenciaToTipo(99), toRetornoOutrasOcorrencias);
    EXPECT_EQ(banco.TipoOcorrenciaToDescricao(toRetornoRegistroConfirmado), QStringLiteral("02 – Entrada confirmada"));
    // Write-off reasons of the second pass replace the settlement texts.
    EXPECT_EQ(banco.CodMotivoRejeicaoToDescricao(toRetornoBaixaAutomatica, 1), QStringLiteral("01-Por saldo"));
    EXPECT_EQ(banco.CodMotivoRejeicaoToDescricao(toRetornoBaixaAutomatica, 14), QStringLiteral("14-Protestado"));
    EXPECT_EQ(banco.CodMotivoRejeicaoToDescricao(toRetornoExclusaoNegativacao, 15),
              QStringLiteral("09-Exclusão negativação recusada - motivos diversos"));
    // Remittance codes are mapped too: 10 to cancelling a protest instruction, 3 to registering.
    EXPECT_EQ(banco.CodOcorrenciaToTipoRemessa(10), toRemessaCancelarInstrucaoProtestoBaixa);
    EXPECT_EQ(banco.CodOcorrenciaToTipoRemessa(3), toRemessaRegistrar);
}

}  // namespace
