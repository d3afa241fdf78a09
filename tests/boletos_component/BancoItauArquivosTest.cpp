// Itaú files: CNAB 240 and CNAB 400 remittances field by field, the CNAB 400 return reader and
// the code tables.

#include "BoletoFakes.h"

#include "boletos/component/layouts/BancoItau.h"

#include <gtest/gtest.h>

using namespace zc::boletos;
using namespace zc::boletos::testing;

namespace {

// Fixture for each test in this file: a legal-entity cedente at branch 0057, account 12345 with
// digit 6, CNAB 240 by default, and a clock pinned to 15/07/2025 09:30:05, so header dates come
// out as 15072025 or 150725.
class BancoItauArquivosTest : public ::testing::Test {
protected:
    TRIRiBoleto boleto;

    void SetUp() override {
        boleto.Banco().setTipoCobranca(cobItau);
        boleto.setLayoutRemessa(c240);
        boleto.setRelogio([] { return QDateTime(QDate(2025, 7, 15), QTime(9, 30, 5)); });
        TRIRiCedente& c = boleto.Cedente();
        c.setTipoInscricao(pJuridica);
        c.setCNPJCPF(QStringLiteral("11222333000181"));
        c.setNome(QStringLiteral("Livraria Aurora Ltda"));
        c.setAgencia(QStringLiteral("0057"));
        c.setAgenciaDigito(QStringLiteral("0"));
        c.setConta(QStringLiteral("12345"));
        c.setContaDigito(QStringLiteral("6"));
    }

    // Adds a title with the given wallet and slip number 8 to the boleto's list, filled with the
    // document, payer and address data that the expected fields are built from. Two calls give two
    // titles with the same data.
    TRIRiTitulo& titulo(const char* carteira = "109") {
        TRIRiTitulo& t = novoTitulo(boleto, QString::fromLatin1(carteira), QStringLiteral("8"));
        t.setNumeroDocumento(QStringLiteral("NF-1001"));
        t.setSeuNumero(QStringLiteral("PED-1"));
        t.setDataDocumento(QDate(2025, 7, 15));
        t.setEspecieDoc(QStringLiteral("DM"));
        t.setAceite(atNao);
        t.Sacado().setPessoa(pJuridica);
        t.Sacado().setNomeSacado(QStringLiteral("Escola Aurora Ltda"));
        // The punctuated CNPJ lets the records show it reduced to its 14 digits, as in segment Q
        // 18-33 and CNAB 400 record 1 at 219-234.
        t.Sacado().setCNPJCPF(QStringLiteral("11.444.777/0001-61"));
        t.Sacado().setLogradouro(QStringLiteral("Rua A"));
        t.Sacado().setNumero(QStringLiteral("10"));
        t.Sacado().setBairro(QStringLiteral("Centro"));
        // The CEP is given with a hyphen; the files carry only the digits, 01310100.
        t.Sacado().setCEP(QStringLiteral("01310-100"));
        t.Sacado().setCidade(QStringLiteral("Sao Paulo"));
        t.Sacado().setUF(QStringLiteral("SP"));
        return t;
    }

    // Reaches the Itaú layout object for methods the generic bank lacks, such as
    // CodigoLiquidacao_Descricao; the static_cast relies on SetUp having selected cobItau.
    TRIRiBancoItau& itau() { return static_cast<TRIRiBancoItau&>(boleto.Banco().BancoClass()); }
};

// ---- CNAB 240 ----

TEST_F(BancoItauArquivosTest, Cnab240RecordsFieldByField) {
    // The first title has no fine, protest or write-off. The second adds all three, so only the
    // second produces an R segment and its P carries protest and write-off days.
    titulo();
    TRIRiTitulo& b = titulo();
    b.setPercentualMulta(2.0);
    b.setDataProtesto(QDate(2025, 8, 18));
    b.setDataBaixa(QDate(2025, 9, 14));
    b.Sacado().SacadoAvalista().setPessoa(pJuridica);
    b.Sacado().SacadoAvalista().setCNPJCPF(QStringLiteral("12.345.678/0001-90"));
    b.Sacado().SacadoAvalista().setNomeAvalista(QStringLiteral("Editora Sol"));

    const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 7), 240);
    ASSERT_EQ(r.size(), 9);  // headers, P Q, P Q R, trailers
    // The account block is branch 00057, a blank, account 000000012345, a blank and digit 6. The
    // same 20 characters appear in the lot header one position later (54-73) and in each P segment
    // at 18-37.
    conferirCampos(r[0], {{"banco e lote", 1, 8, "34100000"},
                          {"convênio em branco", 33, 52, "                    "},
                          {"agência, conta e DAC", 53, 72, "00057 000000012345 6"},
                          {"banco", 103, 132, "BANCO ITAU SA                 "},
                          {"versão e densidade", 164, 171, "04000000"},
                          {"reservado", 223, 240, "   000            "}});
    conferirCampos(r[1], {{"versão do lote", 14, 16, "030"}, {"agência, conta e DAC", 54, 73, "00057 000000012345 6"}});
    // Segment P of the first title: sequence 00001 in the lot and movement 01. Wallet 109 is
    // followed by nosso número 00000008 and DAC 1, and 78-100 carry the due date 15/08/2025 and
    // the value 150.50.
    conferirCampos(r[2], {{"início", 1, 17, "3410001300001P 01"},
                          {"agência e conta", 18, 37, "00057 000000012345 6"},
                          {"carteira, número, DAC", 38, 49, "109000000081"},
                          {"reservado", 50, 62, "        00000"},
                          {"documento", 63, 72, "NF-1001   "},
                          {"vencimento e valor", 78, 100, "15082025000000000015050"},
                          {"espécie e aceite", 101, 109, "00000001N"},
                          {"emissão, sem juros", 110, 141, "15072025000000000000000000000000"},
                          {"sem desconto", 142, 165, "000000000000000000000000"},
                          {"seu número", 196, 220, "PED-1                    "},
                          {"sem protesto nem baixa", 221, 226, "000000"},
                          {"fim", 227, 240, "0000000000000 "}});
    // The payer is inscription type 2 followed by the CNPJ digits. Street and number are joined as
    // "Rua A 10" and padded to 40.
    conferirCampos(r[3], {{"início", 1, 17, "3410001300002Q 01"},
                          {"pagador", 18, 33, "2011444777000161"},
                          {"endereço", 74, 113, "Rua A 10                                "},
                          {"CEP só com dígitos", 129, 136, "01310100"},
                          {"fim", 210, 212, "000"}});
    // Worked example: the protest date 18/08 is 3 days after the 15/08 due date, and the write-off
    // date 14/09 is 30 days after it. Both counts sit in 221-226.
    conferirCampos(r[4], {{"P do segundo", 1, 17, "3410001300003P 01"},
                          {"protesto em 3 dias e baixa em 30", 221, 226, "003130"}});
    // The second title's avalista goes into its Q segment (r[5]) as type 2 plus the 14 CNPJ
    // digits.
    conferirCampos(r[5], {{"avalista com dígitos", 154, 169, "2012345678000190"},
                          {"nome do avalista", 170, 199, "Editora Sol                   "}});
    // The R segment carries the 2.0% fine as 200 at the end of 66-89. The discount fields stay
    // zero because no discount was set.
    conferirCampos(r[6], {{"início", 1, 17, "3410001300005R 01"},
                          {"descontos", 18, 65, "000000000000000000000000000000000000000000000000"},
                          {"multa", 66, 89, "200000000000000000000200"},
                          {"fim", 200, 240, "0000000000000000 000000000000  0         "}});
    // Worked example: the lot holds 7 records (lot header, five segments, lot trailer) and 2
    // titles, and its total is 301.00, which is 2 × 150.50.
    conferirCampos(r[7], {{"trailer de lote", 1, 46, "34100015         00000700000200000000000030100"}});
    // The file trailer counts 1 lot and 9 records.
    conferirCampos(r[8], {{"trailer de arquivo", 1, 29, "34199999         000001000009"}});

    // The trailer leaves the counters at zero for the next file.
    const QList<QByteArray> again = registrosDe(gerarRemessa(boleto, 8), 240);
    // A second generation with file number 8 again reports 7 records and 2 titles, not 14 and 4.
    conferirCampos(again[7], {{"mesmo lote", 18, 29, "000007000002"}});
}

// Each case builds a single title with a 2.0% fine and checks three things: how its occurrence
// type changes the number of segments, the occurrence code shared by P and Q, and the protest
// days.
TEST_F(BancoItauArquivosTest, Cnab240OccurrenceAndDayCases) {
    struct Caso {
        const char* nome;
        TRIRiTipoOcorrencia tipo;
        QDate protesto;
        int registros;          // segments of the title
        const char* ocorrencia; // 16-17
        const char* dias;       // 222-223
    };
    // A write-off drops R even though a fine is set. A protest date before the 15/08 due date
    // gives 00 days rather than a negative count. Suspending a protest maps to occurrence 18.
    const Caso kCasos[] = {
        {"baixa nunca tem R", toRemessaBaixar, QDate(), 2, "02", "00"},
        {"protesto antes do vencimento", toRemessaRegistrar, QDate(2025, 8, 10), 3, "01", "00"},
        {"sustar protesto", toRemessaSustarProtesto, QDate(), 2, "18", "00"},
    };
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nome);
        // Clearing the list leaves one title per case, so the record count is the 4 fixed header
        // and trailer records plus that title's segments.
        boleto.ListadeBoletos().Clear();
        TRIRiTitulo& t = titulo();
        t.OcorrenciaOriginal().setTipo(c.tipo);
        t.setPercentualMulta(2.0);
        if (c.protesto.isValid()) t.setDataProtesto(c.protesto);
        const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 1), 240);
        ASSERT_EQ(r.size(), 4 + c.registros);
        conferirCampos(r[2], {{"ocorrência", 16, 17, c.ocorrencia}, {"dias", 222, 223, c.dias}});
        conferirCampos(r[3], {{"ocorrência no Q", 16, 17, c.ocorrencia}});
    }
    boleto.ListadeBoletos().Clear();
    // Worked example: 13/12/2025 is 120 days after the 15/08/2025 due date (31 + 30 + 31 + 28).
    // Three digits do not fit the two-position field, so generation fails with the message below.
    titulo().setDataProtesto(QDate(2025, 12, 13));
    EXPECT_EQ(mensagemDe([&] { gerarRemessa(boleto, 1); }),
              QStringLiteral("Itaú: Prazo de protesto/negativação de 120 dias não cabe em 2 posições do arquivo de remessa."));
    boleto.ListadeBoletos().Clear();
    titulo();
    // A two-character account digit is refused in CNAB 240, where the DAC takes a single position
    // in the account block.
    boleto.Cedente().setContaDigito(QStringLiteral("61"));
    EXPECT_EQ(mensagemDe([&] { gerarRemessa(boleto, 1); }),
              QStringLiteral("Itaú CNAB 240: o dígito da conta do cedente deve ter um caractere (informado \"61\")."));
}

// ---- CNAB 400 ----

TEST_F(BancoItauArquivosTest, Cnab400HeaderAndRecordOne) {
    // In CNAB 400 each title takes one type-1 record between the header and the trailer. Every
    // record ends with its sequence number at 395-400, counted from 000001.
    boleto.setLayoutRemessa(c400);
    titulo();
    const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 7), 400);
    ASSERT_EQ(r.size(), 3);
    // The header writes branch 0057, then 00, account 12345 and digit 6, and uppercases the
    // cedente's name. The date 150725 comes from the fixed clock.
    conferirCampos(r[0], {{"início", 1, 26, "01REMESSA01COBRANCA       "},
                          {"agência e conta", 27, 46, "005700123456        "},
                          {"nome", 47, 76, "LIVRARIA AURORA LTDA          "},
                          {"banco", 77, 94, "341BANCO ITAU SA  "},
                          {"data", 95, 100, "150725"},
                          {"sequência", 395, 400, "000001"}});
    conferirCampos(r[1], {{"cedente", 1, 17, "10211222333000181"},
                          {"agência e conta", 18, 37, "005700123456    0000"},
                          {"seu número", 38, 62, "PED-1                    "},
                          {"nosso número", 63, 83, "000000080000000000000"},
                          {"carteira", 84, 86, "109"},
                          {"ocorrência", 108, 110, "I01"},
                          {"documento e vencimento", 111, 126, "NF-1001   150825"},
                          {"valor e banco", 127, 147, "000000001505034100000"},
                          {"espécie, aceite, emissão, instruções", 148, 160, "01N1507250000"},
                          {"pagador", 219, 234, "0211444777000161"},
                          {"nome", 235, 264, "ESCOLA AURORA LTDA            "},
                          {"CEP", 327, 334, "01310100"},
                          {"sem juros e sem protesto", 386, 394, "00000000 "},
                          {"sequência", 395, 400, "000002"}});
    conferirCampos(r[2], {{"trailer", 1, 1, "9"}, {"sequência", 395, 400, "000003"}});
}

// Record 1 carries code 04 and the avalista's CNPJ where the previous test had 02 and the
// cedente's. The fine, PIX key and e-mail then add records 2, 3 and 5 in that order, each taking
// the next sequence number.
TEST_F(BancoItauArquivosTest, Cnab400OptionalRecordsFollowInOrder) {
    boleto.setLayoutRemessa(c400);
    boleto.Cedente().PIX().setChave(QStringLiteral("financeiro@aurora.com.br"));
    TRIRiTitulo& t = titulo();
    t.setPercentualMulta(2.0);
    t.Sacado().setEmail(QStringLiteral("compras@escola.com.br"));
    t.Sacado().SacadoAvalista().setPessoa(pJuridica);
    t.Sacado().SacadoAvalista().setCNPJCPF(QStringLiteral("12.345.678/0001-90"));
    t.setValorDesconto2(zc::Money::fromUnits(5));
    t.setDataDesconto2(QDate(2025, 8, 10));
    const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 7), 400);
    ASSERT_EQ(r.size(), 6);
    conferirCampos(r[1], {{"avalista como inscrição", 1, 17, "10412345678000190"}, {"sequência", 395, 400, "000002"}});
    // Record 2 holds the fine, with 2.0% written as 200 at the end of 1-23.
    conferirCampos(r[2], {{"multa", 1, 23, "22000000000000000000200"}, {"sequência", 395, 400, "000003"}});
    // Record 3 holds the cedente's PIX key, uppercased.
    conferirCampos(r[3], {{"chave PIX", 1, 25, "3FINANCEIRO@AURORA.COM.BR"}, {"sequência", 395, 400, "000004"}});
    // Record 5 holds four things: the payer's e-mail in uppercase, the avalista again as 02 plus
    // the CNPJ digits, and the second discount as date 10/08/25 followed by 5.00. The unused third
    // discount is blank-filled, not zero-filled.
    conferirCampos(r[4], {{"e-mail em maiúsculas", 1, 22, "5COMPRAS@ESCOLA.COM.BR"},
                          {"avalista", 122, 137, "0212345678000190"},
                          {"segundo desconto", 354, 372, "1008250000000000500"},
                          {"sem terceiro", 373, 391, "                   "},
                          {"sequência", 395, 400, "000005"}});
}

// When Instrucao1 is empty, the instruction at 157-158 is chosen from the day type: 81 for
// calendar days and 82 for business days. An explicit 09 is written unchanged.
TEST_F(BancoItauArquivosTest, Cnab400ProtestInstructionIsKeptOnTheTitle) {
    boleto.setLayoutRemessa(c400);
    struct Caso {
        const char* instrucao1;
        TRIRiTipoDiasIntrucao tipo;
        const char* campo;  // 157-158
    };
    const Caso kCasos[] = {{"", diCorridos, "81"}, {"", diUteis, "82"}, {"09", diCorridos, "09"}};
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.campo);
        boleto.ListadeBoletos().Clear();
        TRIRiTitulo& t = titulo();
        t.setInstrucao1(QString::fromLatin1(c.instrucao1));
        t.setTipoDiasProtesto(c.tipo);
        t.setDataProtesto(QDate(2025, 8, 18));
        const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 1), 400);
        conferirCampos(r[1], {{"instrução", 157, 158, c.campo}});
        // The code written to the file is also stored back into the title's Instrucao1, including
        // the chosen 81 or 82.
        EXPECT_EQ(t.Instrucao1(), QString::fromLatin1(c.campo));
    }
}

// Wallet 102 writes a record 61 for each title, where other wallets write a type-1 record. A
// record 62 follows only when the title has messages, so two titles give header, 61, 62, 61 and
// trailer.
TEST_F(BancoItauArquivosTest, Cnab400DebitWalletsWriteRecords61And62) {
    boleto.setLayoutRemessa(c400);
    TRIRiTitulo& t = titulo("102");
    t.Sacado().setPessoa(pFisica);
    t.Sacado().setCNPJCPF(QStringLiteral("12345678901"));
    t.Sacado().SacadoAvalista().setPessoa(pFisica);
    t.Sacado().SacadoAvalista().setCNPJCPF(QStringLiteral("12345678901"));
    t.setLocalPagamento(QStringLiteral("Pagável em qualquer banco"));
    // Each of the three lines starts its own 69-character slot of record 62, at 3, 72 and 141. The
    // fourth and fifth slots, from 210, stay blank.
    t.Mensagem() << QStringLiteral("linha um") << QStringLiteral("linha dois") << QStringLiteral("linha três");
    titulo("102");  // no messages: 61 only
    const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 1), 400);
    ASSERT_EQ(r.size(), 5);
    // The DAC expected at 26 is the last character of the printed nosso número, so no digit is
    // hard-coded.
    const QByteArray dac = boleto.Banco().MontarCampoNossoNumero(t).right(1).toLatin1();
    // The payer's CPF is 01 followed by the 11 digits right-aligned in 15 positions with leading
    // zeros. The avalista uses the same digits left-aligned, with zeros after them.
    conferirCampos(r[1], {{"tipo e conta", 1, 14, "61005700123456"},
                          {"carteira e número", 15, 25, "10200000008"},
                          {"DAC", 26, 26, dac.constData()},
                          {"moeda", 27, 31, "0R$  "},
                          {"pagador CPF", 70, 86, "01000012345678901"},
                          {"local sem acentos", 237, 261, "PAGAVEL EM QUALQUER BANCO"},
                          {"avalista com zeros à direita", 347, 363, "01123456789010000"},
                          {"sequência", 395, 400, "000002"}});
    // Message lines are uppercased but keep their accents: "três" becomes TRÊS, written as the
    // Latin-1 byte 0xCA. The payment place in record 61, by contrast, is stripped of its accents.
    conferirCampos(r[2], {{"tipo", 1, 2, "62"},
                          {"primeira linha", 3, 11, "LINHA UM "},
                          {"segunda linha", 72, 81, "LINHA DOIS"},
                          {"terceira linha", 141, 150, "LINHA TR\xcaS"},
                          {"quarta e quinta em branco", 210, 220, "           "},
                          {"sequência", 395, 400, "000003"}});
    conferirCampos(r[3], {{"61 sem 62", 1, 2, "61"}, {"sequência", 395, 400, "000004"}});
}

// ---- Return ----

QString detalheLiquidado() {
    // A liquidated return record (occurrence 06) for slip 00000008 in wallet 109. It carries the
    // value 150.50, a 2.50 fee, paying bank 341 at 166 and liquidation code b1 at 393.
    return registro(400, {{1, "10211222333000181"}, {38, "PED-1"}, {63, "00000008"}, {83, "109"}, {109, "06"},
                          {111, "030725"}, {117, "NF-1001"}, {147, "150825"}, {153, "0000000015050"},
                          {166, "3410057"}, {174, "01"}, {176, "0000000000250"}, {254, "0000000015050"},
                          {296, "040725"}, {325, "ESCOLA AURORA"}, {393, "b1"}});
}

QString headerRetorno() {
    // Return header for branch 0057, account 123456 and bank 341. Position 109 carries file number
    // 00012 followed by the credit date 030725.
    return registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "0057"}, {33, "123456"}, {47, "LIVRARIA AURORA"},
                          {77, "341BANCO ITAU SA"}, {95, "020725"}, {109, "00012030725"}});
}

// The return holds a liquidated title followed by a PIX record, a refused title and a payer's
// allegation. The PIX record adds no title, so three titles are read.
TEST_F(BancoItauArquivosTest, Cnab400ReturnReadsTitlesReasonsAndPix) {
    const QString pix = registro(400, {{1, "3"}, {2, "00020101021226850014br.gov.bcb.pix"}});
    const QString recusado = registro(400, {{1, "1"}, {63, "00000009"}, {83, "109"}, {109, "03"}, {174, "99"},
                                            {378, "00120005"}});
    const QString alegacao = registro(400, {{1, "1"}, {63, "00000010"}, {83, "109"}, {109, "25"}, {302, "1339"},
                                            {378, "12"}});
    lerRetornoDe(boleto, arquivo({headerRetorno(), detalheLiquidado(), pix, recusado, alegacao,
                                  registro(400, {{1, "9"}})}));

    // From the header: file number 12 from 109, file date 02/07 from 95, and credit date 03/07
    // from the six digits after the file number.
    EXPECT_EQ(boleto.NumeroArquivo(), 12);
    EXPECT_EQ(boleto.DataArquivo(), QDate(2025, 7, 2));
    EXPECT_EQ(boleto.DataCreditoLanc(), QDate(2025, 7, 3));
    // The cedente's name is replaced by the one in the header.
    EXPECT_EQ(boleto.Cedente().Nome(), QStringLiteral("LIVRARIA AURORA"));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);
    TRIRiTitulo& a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.NossoNumero(), QStringLiteral("00000008"));
    EXPECT_EQ(a.Carteira(), QStringLiteral("109"));
    EXPECT_EQ(a.OcorrenciaOriginal().Tipo(), toRetornoLiquidado);
    EXPECT_EQ(a.EspecieDoc(), QStringLiteral("DM"));
    // Raw money units carry four decimals: 150.50 becomes 1505000 and the 2.50 fee becomes 25000.
    EXPECT_EQ(a.ValorRecebido(), zc::Money::fromRaw(1505000));
    EXPECT_EQ(a.ValorDespesaCobranca(), zc::Money::fromRaw(25000));
    EXPECT_EQ(a.Liquidacao().Banco(), 341);
    // The liquidation code is kept as read, in lowercase, and its description is looked up from
    // it.
    EXPECT_EQ(a.CodigoLiquidacao(), QStringLiteral("b1"));
    EXPECT_EQ(a.CodigoLiquidacaoDescricao(), QStringLiteral("OUTROS BANCOS – PELO CÓDIGO DE BARRAS"));
    // DataCredito comes from 296 (040725) and DataBaixa from 111 (030725).
    EXPECT_EQ(a.DataCredito(), QDate(2025, 7, 4));
    EXPECT_EQ(a.DataBaixa(), QDate(2025, 7, 3));
    EXPECT_EQ(a.Sacado().NomeSacado().trimmed(), QStringLiteral("ESCOLA AURORA"));
    // The payload that follows a title is that title's.
    EXPECT_EQ(a.QrCode().emv(), QStringLiteral("00020101021226850014br.gov.bcb.pix"));

    TRIRiTitulo& b = boleto.ListadeBoletos()[1];
    // Espécie code 99 at 174 reads as DV, while 01 in the liquidated record read as DM.
    EXPECT_EQ(b.EspecieDoc(), QStringLiteral("DV"));
    // The reason field 00120005 at 378 yields reasons 12 and 05. Each is described by the table
    // for the refused occurrence.
    EXPECT_EQ(b.MotivoRejeicaoComando(), QStringList({QStringLiteral("12"), QStringLiteral("05")}));
    EXPECT_EQ(b.DescricaoMotivoRejeicaoComando(),
              QStringList({QStringLiteral("SACADOR/AVALISTA - NOME NÃO INFORMADO OU DESLOCADO (BANCOS CORRESPONDENTES)"),
                           QStringLiteral("DATA VENCIMENTO - PRAZO DA OPERAÇÃO MENOR QUE O MÍNIMO OU MAIOR QUE O MÁXIMO")}));
    TRIRiTitulo& c = boleto.ListadeBoletos()[2];
    // For occurrence 25 the reason is the four-digit code at 302; the 12 at 378 is not read.
    EXPECT_EQ(c.MotivoRejeicaoComando(), QStringList{QStringLiteral("1339")});
    EXPECT_EQ(c.DescricaoMotivoRejeicaoComando(), QStringList{QStringLiteral("NÃO RECEBEU A MERCADORIA")});
}

// Each unreadable return throws before changing anything. No titles are added, and the cedente
// keeps the fixture's name, which the header would otherwise have replaced.
TEST_F(BancoItauArquivosTest, Cnab400ReturnsThatCannotBeReadChangeNothing) {
    const QString trailer = registro(400, {{1, "9"}});
    EXPECT_EQ(mensagemDe([&] { lerRetornoDe(boleto, arquivo({headerRetorno(), detalheLiquidado() + u'X', trailer})); }),
              QStringLiteral("Linha 2 do arquivo de retorno com 401 caracteres; o layout CNAB 400 exige 400."));
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
    EXPECT_EQ(boleto.Cedente().Nome(), QStringLiteral("Livraria Aurora Ltda"));

    // Account 12346 differs from the header's 12345, so the file is refused as belonging to
    // another cedente.
    boleto.Cedente().setConta(QStringLiteral("12346"));
    EXPECT_EQ(mensagemDe([&] { lerRetornoDe(boleto, arquivo({headerRetorno(), detalheLiquidado(), trailer})); }),
              QStringLiteral("Agencia: 0057 \\\\ Conta: 12345 do arquivo não correspondem aos dados do Cedente!"));
    EXPECT_EQ(boleto.Cedente().Nome(), QStringLiteral("Livraria Aurora Ltda"));

    // The trailing blank of the file name does not appear in the message.
    boleto.setNomeArqRetorno(QStringLiteral("IT.RET "));
    EXPECT_EQ(mensagemDe([&] {
                  // Calls LerRetorno400 directly with a header whose bank code at 77 is 237.
                  boleto.Banco().LerRetorno400({registro(400, {{77, "237"}}), detalheLiquidado(), trailer});
              }),
              QStringLiteral("IT.RET não é um arquivo de retorno do BANCO ITAU SA"));
}

// One bank object answers from different tables depending on the layout. Code 7 is a partial
// liquidation in CNAB 400 and unknown in CNAB 240, code 94 is the reverse, and a protest maps to
// remittance code 09 in CNAB 400 but 01 in CNAB 240.
TEST_F(BancoItauArquivosTest, CodeTables) {
    TRIRiBanco& banco = boleto.Banco();
    boleto.setLayoutRemessa(c400);
    EXPECT_EQ(banco.CodOcorrenciaToTipo(7), toRetornoLiquidadoParcialmente);
    EXPECT_EQ(banco.CodOcorrenciaToTipo(94), toRetornoOutrasOcorrencias);
    EXPECT_EQ(banco.TipoOcorrenciaToDescricao(toRetornoConfirmacaoEntradaCobrancaSimples),
              QStringLiteral("73-Confirmação de Entrada na Cobrança Simples – Entrada não Aceita na Cobrança Contratual"));
    EXPECT_EQ(banco.TipoOcorrenciaToCodRemessa(toRemessaProtestar), QStringLiteral("09"));
    boleto.setLayoutRemessa(c240);
    EXPECT_EQ(banco.CodOcorrenciaToTipo(7), toRetornoOutrasOcorrencias);
    EXPECT_EQ(banco.CodOcorrenciaToTipo(94), toRetornoConfirmaRecebimentoInstrucaoNaoNegativar);
    EXPECT_EQ(banco.TipoOcorrenciaToCod(toRetornoAlegacaoDoSacado), QStringLiteral("25"));
    EXPECT_EQ(banco.TipoOcorrenciaToDescricao(toRetornoInstrucaoCancelada), QStringLiteral("57-Instrução Cancelada"));
    // A type with no CNAB 240 code gives an empty code and an empty description.
    EXPECT_EQ(banco.TipoOcorrenciaToCod(toRetornoOutrasOcorrencias), QString());
    EXPECT_EQ(banco.TipoOcorrenciaToDescricao(toRetornoOutrasOcorrencias), QString());
    EXPECT_EQ(banco.TipoOcorrenciaToCodRemessa(toRemessaProtestar), QStringLiteral("01"));
    EXPECT_EQ(banco.CodOcorrenciaToTipoRemessa(37), toRemessaAlterarVencimentoSustarProtesto);
    // The unknown remittance code 99 falls back to toRemessaRegistrar.
    EXPECT_EQ(banco.CodOcorrenciaToTipoRemessa(99), toRemessaRegistrar);

    struct Motivo {
        TRIRiTipoOcorrencia tipo;
        int codigo;
        const char* texto;
    };
    // Codes missing from a table fall back to "NN - Outros Motivos". For four-digit codes NN is
    // the first two digits (1314 gives 13, 3104 gives 31); otherwise it is the code zero-padded to
    // two digits (7 gives 07).
    const Motivo kMotivos[] = {
        {toRetornoBaixaRejeitada, 5, "SOLICITAÇÃO DE BAIXA PARA TÍTULO JÁ BAIXADO OU LIQUIDADO"},
        {toRetornoBaixaRejeitada, 99, "99 - Outros Motivos"},
        {toRetornoAlegacaoDoSacado, 1314, "13 - Outros Motivos"},
        {toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 1610, "DOCUMENTAÇÃO SOLICITADA AO CEDENTE"},
        // 310 with its check digit 3 is a notary's code; 3104 is not.
        {toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3103,
         "PENDÊNCIA INFORMADA PELO CARTÓRIO DE PROTESTO - CÓDIGO 3103"},
        {toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3988,
         "PENDÊNCIA INFORMADA PELO CARTÓRIO DE PROTESTO - CÓDIGO 3988"},
        {toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3104, "31 - Outros Motivos"},
        {toRetornoChequeDevolvido, 13, "CONTA ENCERRADA - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
        {toRetornoTituloEmSer, 7, "07 - Outros Motivos"},
    };
    for (const Motivo& m : kMotivos)
        EXPECT_EQ(banco.CodMotivoRejeicaoToDescricao(m.tipo, m.codigo), QString::fromUtf8(m.texto)) << m.codigo;

    // Blanks around the code are ignored. An unknown code gives an empty string.
    EXPECT_EQ(itau().CodigoLiquidacao_Descricao(QStringLiteral(" q0 ")),
              QStringLiteral("AGENDAMENTO – PAGAMENTO AGENDADO VIA BANKLINE OU OUTRO CANAL ELETRÔNICO E LIQUIDADO NA DATA INDICADA"));
    EXPECT_EQ(itau().CodigoLiquidacao_Descricao(QStringLiteral("ZZ")), QString());
}

}  // namespace
