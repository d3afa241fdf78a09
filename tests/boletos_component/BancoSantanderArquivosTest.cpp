// Santander files: CNAB 240 and CNAB 400 remittances field by field, returns made from them read
// back, refused returns, and the code tables of both layouts.

#include "BoletoFakes.h"

#include "boletos/component/layouts/BancoSantander.h"

#include <deque>
#include <gtest/gtest.h>

using namespace zc::boletos;
using namespace zc::boletos::testing;

namespace {

// A text kept alive until the end of the run, for the expected fields built from pieces.
const char* fixa(const std::string& s) {
    // A deque keeps existing elements in place when one is added at the end, so pointers returned
    // earlier stay valid. A vector could move its strings as it grows and leave those pointers
    // dangling.
    static std::deque<std::string> guardadas;
    return guardadas.emplace_back(s).c_str();
}

// Santander fixture: registered wallet, issued by the client, cedente code 7654321, transmission
// code 123400007654321, CNAB 240 by default and the clock fixed at 15/07/2025.
class BancoSantanderArquivosTest : public ::testing::Test {
protected:
    TRIRiBoleto boleto;

    void SetUp() override {
        boleto.Banco().setTipoCobranca(cobSantander);
        boleto.setLayoutRemessa(c240);
        boleto.setRelogio([] { return QDateTime(QDate(2025, 7, 15), QTime(9, 30, 5)); });
        TRIRiCedente& c = boleto.Cedente();
        c.setTipoInscricao(pJuridica);
        c.setCNPJCPF(QStringLiteral("11222333000181"));
        c.setNome(QStringLiteral("Livraria Acao Ltda"));
        c.setAgencia(QStringLiteral("1234"));
        c.setAgenciaDigito(QStringLiteral("5"));
        c.setConta(QStringLiteral("12345678"));
        c.setContaDigito(QStringLiteral("9"));
        c.setCodigoCedente(QStringLiteral("7654321"));
        c.setCodigoTransmissao(QStringLiteral("123400007654321"));
        c.setTipoCarteira(tctRegistrada);
        c.setResponEmissao(tbCliEmite);
    }

    // Adds a wallet-101 title with the given slip number. Its CEP has only seven digits, which
    // shows how each layout places it.
    TRIRiTitulo& titulo(const char* numero) {
        TRIRiTitulo& t = novoTitulo(boleto, QStringLiteral("101"), QString::fromLatin1(numero));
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
        t.Sacado().setBairro(QStringLiteral("Centro"));
        t.Sacado().setCEP(QStringLiteral("1310-100"));
        t.Sacado().setCidade(QStringLiteral("Sao Paulo"));
        t.Sacado().setUF(QStringLiteral("SP"));
        return t;
    }

    // The slip number and its check digit as the files carry them, zero-filled.
    QString nossoNumeroComDigito(TRIRiTitulo& t, int largura) {
        // Appends the check digit, keeps the rightmost largura characters and zero-fills on the
        // left. This matches the 13-position field of segment P and the 8-position field of CNAB
        // 400 record 1.
        return (t.NossoNumero() + boleto.Banco().CalcularDigitoVerificador(t)).right(largura).rightJustified(largura, u'0');
    }
};

// ---- CNAB 240 ----

TEST_F(BancoSantanderArquivosTest, Cnab240RecordsFieldByField) {
    // Title a: instruction 7, a 30-day protest, zero interest with mora code 1, a CPF avalista and
    // four message lines.
    TRIRiTitulo& a = titulo("123");
    a.setInstrucao1(QStringLiteral("7"));
    a.setDataProtesto(QDate(2025, 9, 14));
    a.setDiasDeProtesto(30);
    a.setValorMoraJuros(0.0);
    a.setCodigoMora(QStringLiteral("1"));
    a.Sacado().SacadoAvalista().setPessoa(pFisica);
    a.Sacado().SacadoAvalista().setCNPJCPF(QStringLiteral("123.456.789-09"));
    a.Sacado().SacadoAvalista().setNomeAvalista(QStringLiteral("Maria Silva"));
    for (int i = 1; i <= 4; ++i) a.Mensagem() << QStringLiteral("linha %1").arg(i);
    // Title b is a write-off only, with its espécie already given as code 04.
    TRIRiTitulo& b = titulo("124");
    b.OcorrenciaOriginal().setTipo(toRemessaBaixar);
    b.setEspecieDoc(QStringLiteral("04"));
    b.setDataBaixa(QDate(2025, 8, 25));

    // The file has eight records: the two headers, P Q S for a, P alone for b, and the two
    // trailers.
    const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 41), 240);
    ASSERT_EQ(r.size(), 8);
    // The header carries the transmission code at 33-47, then remittance number 41 and layout
    // version 040 at 158-166.
    conferirCampos(r[0], {{"início", 1, 17, "03300000        2"},
                          {"inscrição", 18, 32, "011222333000181"},
                          {"transmissão", 33, 47, "123400007654321"},
                          {"nome e banco", 73, 132, "Livraria Acao Ltda            BANCO SANTANDER               "},
                          {"data", 143, 157, "115072025      "},
                          {"remessa e versão", 158, 166, "000041040"}});
    conferirCampos(r[1], {{"início", 1, 18, "03300011R01  030 2"},
                          {"transmissão", 54, 73, "123400007654321     "},
                          {"remessa e data", 184, 199, "0000004115072025"}});
    const std::string nossoA = nossoNumeroComDigito(a, 13).toStdString();
    // The account block is branch 1234 with digit 5, followed twice by account 012345678 with
    // digit 9. With a zero interest value the interest code is 3, even though CodigoMora is 1.
    conferirCampos(r[2], {{"início", 1, 17, "0330001300001P 01"},
                          {"agência e contas", 18, 44, "1234501234567890123456789  "},
                          {"nosso número", 45, 57, nossoA.c_str()},
                          {"característica, cadastramento, documento", 58, 62, "111  "},
                          {"vencimento e valor", 78, 100, "15082025000000000015050"},
                          {"espécie e aceite", 101, 109, "00000 02N"},
                          {"juros zero: código 3", 118, 141, "300000000000000000000000"},
                          {"protesto e baixa", 221, 229, "130200000"}});
    // The seven-digit CEP 1310-100 is written as 13101000. The avalista is type 1 followed by the
    // CPF digits zero-padded to 15.
    conferirCampos(r[3], {{"início", 1, 17, "0330001300002Q 01"},
                          {"pagador", 18, 33, "2011444777000161"},
                          {"CEP de sete algarismos", 129, 136, "13101000"},
                          {"avalista pelos algarismos", 154, 169, "1000012345678909"},
                          {"zeros", 210, 221, "000000000000"}});
    conferirCampos(r[4], {{"S", 1, 18, "0330001300003S 012"},
                          {"linhas 3 e 4", 19, 98, fixa("linha 3" + std::string(33, ' ') + "linha 4" + std::string(33, ' '))}});
    // Title b's write-off date 25/08 is 10 days after its 15/08 due date. As a write-off it has no
    // Q segment.
    conferirCampos(r[5], {{"só P na baixa", 1, 17, "0330001300004P 02"},
                          {"espécie já em código", 107, 108, "04"},
                          {"dias até a baixa", 221, 229, "000201000"}});
    // The lot counts 6 records: lot header, four segments and lot trailer.
    conferirCampos(r[6], {{"trailer de lote", 1, 23, "03300015         000006"}});
    conferirCampos(r[7], {{"trailer de arquivo", 1, 29, "03399999         000001000008"}});
    // Generation stores the codes it used back into the title: instruction 7 becomes 1, and
    // Instrucao2 becomes 2.
    EXPECT_EQ(a.Instrucao1(), QStringLiteral("1"));
    EXPECT_EQ(a.Instrucao2(), QStringLiteral("2"));
}

TEST_F(BancoSantanderArquivosTest, Cnab240FineAndPixSegments) {
    boleto.Cedente().PIX().setTipoChavePIX(tchEmail);
    boleto.Cedente().PIX().setChave(QStringLiteral("pix@livraria.com.br"));
    TRIRiTitulo& a = titulo("123");
    a.setPercentualMulta(2.0);
    a.setDataMulta(QDate(2025, 8, 16));
    a.setTipoDesconto2(tdValorFixoAteDataInformada);
    a.setDataDesconto2(QDate(2025, 8, 12));
    a.setValorDesconto2(zc::Money::fromUnits(5));
    a.QrCode().setemv(QStringLiteral("000201"));
    a.QrCode().settxId(QStringLiteral("TX123"));
    a.Mensagem() << QStringLiteral("primeira") << QStringLiteral("segunda");
    titulo("124");

    const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 1), 240);
    // With a fine, a second discount, a PIX key and messages, a gets P Q R Y S. Title b has none
    // of its own but shares the cedente's PIX key, and gets P Q Y S.
    ASSERT_EQ(r.size(), 13);  // P Q R Y S, then P Q Y S
    const QByteArray segmentos = "PQRYSPQYS";
    for (int i = 0; i < segmentos.size(); ++i) {
        SCOPED_TRACE(i);
        // Index 13 is position 14, the segment letter. mid(8, 5) is positions 9-13, the sequence,
        // which runs from 1 to 9 across both titles without restarting.
        EXPECT_EQ(r[2 + i][13], segmentos[i]);
        EXPECT_EQ(r[2 + i].mid(8, 5), QByteArray::number(i + 1).rightJustified(5, '0'));
    }
    // Segment R holds the second discount (type 1, 12/08/2025, 5.00) and the fine (code 2,
    // 16/08/2025, 2.00%). The first two message lines take 40 positions each from 100.
    conferirCampos(r[4], {{"segundo desconto", 18, 41, "112082025000000000000500"},
                          {"terceiro", 42, 65, "000000000000000000000000"},
                          {"multa", 66, 89, "216082025000000000000200"},
                          {"mensagens", 100, 147, fixa("primeira" + std::string(32, ' ') + "segunda ")}});
    // Segment Y holds 03 at 18-19. The key is prefixed with 4 for the e-mail key type, and the
    // txid starts at 159.
    conferirCampos(r[5], {{"PIX", 18, 19, "03"},
                          {"chave", 81, 100, "4pix@livraria.com.br"},
                          {"txid", 159, 163, "TX123"}});
    // Worked example: 11 = nine segments + lot header + lot trailer.
    conferirCampos(r[11], {{"trailer de lote", 18, 23, "000011"}});
}

TEST_F(BancoSantanderArquivosTest, RemittanceRefusals) {
    struct Caso {
        const char* nome;
        TRIRiLayoutRemessa layout;
        std::function<void(TRIRiTitulo&)> preparar;
        const char* mensagem;
    };
    // Each case clears the list, sets its layout and builds a new title. For the third, 01/12/2025
    // is 108 days after the 15/08 due date (92 to 15/11 plus 16).
    const Caso kCasos[] = {
        {"espécie", c240, [](TRIRiTitulo& t) { t.setEspecieDoc(QStringLiteral("XX")); },
         "Espécie de documento informada incorretamente!"},
        {"código de baixa", c240, [](TRIRiTitulo& t) { t.setInstrucao2(QStringLiteral("7")); },
         "Código de Baixa/Devolução informado incorretamente!"},
        {"protesto de três algarismos", c400, [](TRIRiTitulo& t) { t.setDataProtesto(QDate(2025, 12, 1)); },
         "Santander: Prazo de protesto de 108 dias não cabe em 2 posições do arquivo de remessa."},
    };
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nome);
        boleto.ListadeBoletos().Clear();
        boleto.setLayoutRemessa(c.layout);
        c.preparar(titulo("1"));
        EXPECT_EQ(mensagemDe([&] { gerarRemessa(boleto, 1); }), QString::fromUtf8(c.mensagem));
    }
}

// A CNAB 240 return of the remittance: header of the bank, a T and a U segment per title.
QByteArray retorno240De(const QList<QByteArray>& r, const char* ocorrencias, const char* motivos) {
    // The header names the fixture's cedente, file date 16/08/2025 and file number 000042. The lot
    // header is copied from the remittance.
    QStringList linhas;
    linhas << registro(240, {{1, "03300000"}, {17, "2"}, {19, "11222333000181"}, {33, "12345012345678"},
                             {47, "9"}, {53, "007654321"}, {73, "LIVRARIA ACAO LTDA"}, {143, "2"},
                             {144, "16082025"}, {158, "000042"}});
    linhas << QString::fromLatin1(r[1]);
    int n = 0, seq = 0;
    // Stopping two records short of the end skips the lot and file trailers. Each P is paired with
    // the Q that follows it.
    for (qsizetype i = 2; i + 2 < r.size(); ++i) {
        const QByteArray& p = r[i];
        if (p[13] != 'P') continue;
        const QByteArray& q = r[i + 1];
        // mid offsets are 0-based: mid(44, 13) takes nosso número from 45-57, mid(62, 15) the
        // document from 63-77, mid(77, 23) due date and value from 78-100, and mid(195, 25) seu
        // número. Occurrences take two characters per title; reasons go only to the second title.
        linhas << registro(240, {{1, "0330001300000T "},
                                 {9, QByteArray::number(++seq).rightJustified(5, '0').constData()},
                                 {16, QByteArray(ocorrencias + 2 * n, 2).constData()},
                                 {41, p.mid(44, 13).constData()},
                                 {54, "5"},
                                 {55, p.mid(62, 15).constData()},
                                 {70, p.mid(77, 23).constData()},
                                 {101, p.mid(195, 25).constData()},
                                 {128, q.mid(17, 16).constData()},
                                 {144, q.mid(33, 40).constData()},
                                 {194, "000000000000250"},
                                 {209, n == 1 ? motivos : "0000000000"}});
        // Segment U repeats the value from P 86-100 as the paid amount, followed by the occurrence
        // date 16/08/2025 and the credit date 18/08/2025.
        linhas << registro(240, {{1, "0330001300000U "},
                                 {9, QByteArray::number(++seq).rightJustified(5, '0').constData()},
                                 {18, QByteArray(60, '0').constData()},
                                 {78, p.mid(85, 15).constData()},
                                 {93, p.mid(85, 15).constData()},
                                 {108, QByteArray(30, '0').constData()},
                                 {138, "1608202518082025"}});
        ++n;
    }
    linhas << QString::fromLatin1(r[r.size() - 2]) << QString::fromLatin1(r[r.size() - 1]);
    return arquivo(linhas);
}

TEST_F(BancoSantanderArquivosTest, Cnab240ReturnMadeFromTheRemittanceReadsBack) {
    titulo("123");
    titulo("124").setNumeroDocumento(QStringLiteral("NF-1002"));
    const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 41), 240);
    // With occurrences 0603 the first title is liquidated and the second refused, with reasons 08
    // and 09.
    const QByteArray retorno = retorno240De(r, "0603", "0800090000");

    lerRetornoDe(boleto, retorno);
    EXPECT_EQ(boleto.NumeroArquivo(), 42);
    EXPECT_EQ(boleto.DataArquivo(), QDate(2025, 8, 16));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    TRIRiTitulo& a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.OcorrenciaOriginal().Tipo(), toRetornoLiquidado);
    // By default nosso número is read as 12 digits, without the check digit.
    EXPECT_EQ(a.NossoNumero(), QStringLiteral("000000000123"));
    EXPECT_EQ(a.NumeroDocumento().trimmed(), QStringLiteral("NF-1001"));
    EXPECT_EQ(a.SeuNumero().trimmed(), QStringLiteral("PED-1"));
    EXPECT_EQ(a.Vencimento(), QDate(2025, 8, 15));
    EXPECT_EQ(a.ValorDocumento(), zc::Money::fromRaw(1505000));
    EXPECT_EQ(a.ValorPago(), zc::Money::fromRaw(1505000));
    EXPECT_EQ(a.ValorDespesaCobranca(), zc::Money::fromRaw(25000));
    EXPECT_EQ(a.DataCredito(), QDate(2025, 8, 18));
    EXPECT_EQ(a.Sacado().Pessoa(), pJuridica);
    EXPECT_EQ(a.Sacado().NomeSacado(), QStringLiteral("Escola Aurora Ltda"));
    TRIRiTitulo& b = boleto.ListadeBoletos()[1];
    EXPECT_EQ(b.OcorrenciaOriginal().Tipo(), toRetornoRegistroRecusado);
    EXPECT_EQ(b.NumeroDocumento().trimmed(), QStringLiteral("NF-1002"));
    EXPECT_EQ(b.MotivoRejeicaoComando(), QStringList({QStringLiteral("08"), QStringLiteral("09")}));
    EXPECT_EQ(b.DescricaoMotivoRejeicaoComando(),
              QStringList({QStringLiteral("Nosso numero invalido"), QStringLiteral("Nosso numero duplicado")}));

    // The full slip number: twelve digits and the check digit.
    SetUp();
    boleto.setLerNossoNumeroCompleto(true);
    lerRetornoDe(boleto, retorno);
    EXPECT_EQ(boleto.ListadeBoletos()[0].NossoNumero(), QString::fromLatin1(r[2].mid(44, 13)));
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 12);
}

TEST_F(BancoSantanderArquivosTest, Cnab240ReturnsRefusedWhole) {
    titulo("123");
    const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 41), 240);
    const QByteArray bom = retorno240De(r, "06", "");

    QByteArray curto = bom;
    curto.remove(242 * 3 + 5, 1);
    EXPECT_EQ(mensagemDe([&] { lerRetornoDe(boleto, curto); }),
              QStringLiteral("Linha 4 do arquivo de retorno com 239 caracteres; o layout CNAB 240 exige 240."));
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);

    // Account 999 does not match the file's 00012345678, so the whole return is refused.
    boleto.Cedente().setConta(QStringLiteral("999"));
    EXPECT_EQ(mensagemDe([&] { lerRetornoDe(boleto, bom); }),
              QStringLiteral("Agencia: 1234 \\\\ Conta: 00012345678 do arquivo não correspondem aos dados do Cedente!"));
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
}

// ---- CNAB 400 ----

TEST_F(BancoSantanderArquivosTest, Cnab400RecordsFieldByField) {
    // Title a has a PIX key, a protest, interest, a fine, one installment and an accented message.
    // Title b is 100.00 in wallet 201 and refuses divergent values.
    boleto.setLayoutRemessa(c400);
    boleto.Cedente().PIX().setTipoChavePIX(tchEmail);
    boleto.Cedente().PIX().setChave(QStringLiteral("pix@livraria.com.br"));
    TRIRiTitulo& a = titulo("1234567");
    a.setDataProtesto(QDate(2025, 9, 19));
    a.setValorMoraJuros(0.5);
    a.setPercentualMulta(2.0);
    a.setDataMulta(QDate(2025, 8, 16));
    a.setQtdeParcelas(1);
    a.Mensagem() << QStringLiteral("Não receber após 30 dias");
    TRIRiTitulo& b = titulo("8");
    b.setValorDocumento(zc::Money::fromUnits(100));
    b.setCarteira(QStringLiteral("201"));
    b.setTipoPagamento(tpNao_Aceita_Valor_Divergente);

    const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 41), 400);
    ASSERT_EQ(r.size(), 8);
    // The header carries the transmission code zero-padded to 20 at 27-46 and bank code 033 at 77.
    conferirCampos(r[0], {{"início", 1, 46, "01REMESSA01COBRANCA       00000123400007654321"},
                          {"banco", 77, 116, "033SANTANDER      1507250000000000000000"},
                          {"fim", 392, 400, "000000001"}});
    const std::string nossoA = nossoNumeroComDigito(a, 8).toStdString();
    // Worked example: the 19/09 protest is 35 days after the 15/08 due date (31 + 4), written at
    // 392-393 before the sequence.
    conferirCampos(r[1], {{"beneficiário", 1, 37, "1021122233300018112340000765432100000"},
                          {"nosso número e dígito", 63, 70, nossoA.c_str()},
                          {"multa", 71, 84, "000000 4020000"},
                          {"data da multa, carteira, ocorrência", 102, 110, "160825501"},
                          {"valor, banco, agência", 127, 147, "0000000015050033"
                                                              "12345"},
                          {"espécie, aceite, emissão", 148, 156, "01N150725"},
                          {"instruções", 157, 160, "0600"},
                          {"juros", 161, 173, "0000000000050"},
                          {"pagador", 219, 234, "0211444777000161"},
                          {"endereço", 275, 286, "RUA A 10    "},
                          {"CEP", 327, 334, "1310100 "},
                          {"conta", 382, 385, " I89"},
                          {"protesto e sequência", 392, 400, "35 000002"}});
    // Record 2 writes each message line as a two-digit number and 50 characters, uppercased and
    // stripped of accents. Unused lines are blank-filled.
    conferirCampos(r[2], {{"mensagem", 1, 17, "2                "},
                          {"transmissão", 18, 37, "00000123400007654321"},
                          {"linha 1 sem acentos", 48, 99, fixa("01NAO RECEBER APOS 30 DIAS" + std::string(26, ' '))},
                          {"linhas vazias", 100, 153, fixa("02" + std::string(50, ' ') + "02")},
                          {"conta", 383, 385, "I89"},
                          {"sequência", 395, 400, "000003"}});
    // Record 8 carries a's PIX data: the value 150.50 twice and the key in uppercase.
    conferirCampos(r[3], {{"PIX", 1, 6, "801012"},
                          {"valores", 7, 42, "000000001505000000000000001505000000"},
                          {"chave em maiúsculas", 43, 63, "4PIX@LIVRARIA.COM.BR "},
                          {"sequência", 395, 400, "000004"}});
    conferirCampos(r[4], {{"carteira 201", 108, 108, "6"}, {"sem agência", 143, 147, "00000"}});
    conferirCampos(r[6], {{"tipo de pagamento", 1, 3, "803"}});
    // Worked example: the trailer counts 8 records and totals 250.50, which is 150.50 + 100.00.
    conferirCampos(r[7], {{"trailer", 1, 20, "90000080000000025050"}, {"sequência", 395, 400, "000008"}});
    // The protest instruction used, 06, is stored back into the title.
    EXPECT_EQ(a.Instrucao1(), QStringLiteral("06"));
}

// Builds a CNAB 400 return from the remittance, copying seu número, nosso número, document, due
// date and value from each type-1 record's positions.
TEST_F(BancoSantanderArquivosTest, Cnab400ReturnMadeFromTheRemittanceReadsBack) {
    boleto.setLayoutRemessa(c400);
    titulo("1234567");
    titulo("8");
    const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 41), 400);
    QStringList linhas;
    linhas << registro(400, {{1, "02RETORNO01COBRANCA"}, {47, "LIVRARIA ACAO LTDA"}, {77, "353SANTANDER"},
                             {95, "160825"}, {109, "007654321"}, {392, "042"}, {395, "000001"}});
    const char* const ocorrencias[] = {"06", "03"};
    int n = 0;
    for (const QByteArray& d : r) {
        // Only records starting with 1 become details, so the message and PIX records of the
        // remittance are skipped.
        if (d[0] != '1') continue;
        linhas << registro(400, {{1, d.mid(0, 17).constData()},
                                 {18, "123401234567"},
                                 {38, d.mid(37, 32).constData()},
                                 {108, "5"},
                                 {109, ocorrencias[n]},
                                 {111, "160825"},
                                 {117, d.mid(110, 10).constData()},
                                 {135, n == 1 ? "01008023   " : "00"},
                                 {147, d.mid(120, 19).constData()},
                                 {174, "01"},
                                 {202, "0000000000100"},
                                 {254, d.mid(126, 13).constData()},
                                 {267, "0000000000020"},
                                 {294, "N 000000"},
                                 {302, "ESCOLA AURORA LTDA"},
                                 {384, "89"}});
        ++n;
    }
    linhas << registro(400, {{1, "7"}, {395, "000004"}});
    linhas << registro(400, {{1, "9"}, {395, "000005"}});
    lerRetornoDe(boleto, arquivo(linhas));

    EXPECT_EQ(boleto.NumeroArquivo(), 42);
    EXPECT_EQ(boleto.DataArquivo(), QDate(2025, 8, 16));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    TRIRiTitulo& a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.OcorrenciaOriginal().Tipo(), toRetornoLiquidado);
    // The eight-character slip field comes back as the 12-digit nosso número, without its check
    // digit.
    EXPECT_EQ(a.NossoNumero(), QStringLiteral("000001234567"));
    EXPECT_EQ(a.SeuNumero().trimmed(), QStringLiteral("PED-1"));
    EXPECT_EQ(a.Vencimento(), QDate(2025, 8, 15));
    EXPECT_EQ(a.ValorDocumento(), zc::Money::fromRaw(1505000));
    EXPECT_EQ(a.ValorRecebido(), zc::Money::fromRaw(1505000));
    EXPECT_EQ(a.ValorMoraJuros(), 1.2);
    EXPECT_EQ(a.EspecieDoc(), QStringLiteral("DM"));
    EXPECT_EQ(a.Aceite(), atNao);
    EXPECT_FALSE(a.DataCredito().isValid());
    TRIRiTitulo& b = boleto.ListadeBoletos()[1];
    EXPECT_EQ(b.OcorrenciaOriginal().Tipo(), toRetornoRegistroRecusado);
    // Reasons are read as three digits each. 023 is not in the table and gets the fallback text.
    EXPECT_EQ(b.MotivoRejeicaoComando(), QStringList({QStringLiteral("008"), QStringLiteral("023")}));
    EXPECT_EQ(b.DescricaoMotivoRejeicaoComando(),
              QStringList({QStringLiteral("008-UNIDADE DE VALOR NAO NUMERICA"), QStringLiteral("023 - Outros Motivos")}));
}

// ---- Code tables ----

TEST_F(BancoSantanderArquivosTest, CodeTablesFollowTheLayout) {
    // SetUp leaves CNAB 240. The same calls then switch tables with the layout: code 24 is a
    // removal from the notary in CNAB 240 and notary costs in CNAB 400. The reason text also
    // depends on the occurrence type, as code 8 shows.
    TRIRiBanco& b = boleto.Banco();
    EXPECT_EQ(b.TipoOcorrenciaToCodRemessa(toRemessaConcederDesconto), QStringLiteral("10"));
    EXPECT_EQ(b.CodOcorrenciaToTipo(24), toRetornoRetiradoDeCartorio);
    EXPECT_EQ(b.CodOcorrenciaToTipo(99), toRetornoOutrasOcorrencias);
    EXPECT_EQ(b.TipoOcorrenciaToDescricao(toRetornoTituloDDAReconhecidoPagador),
              QStringLiteral("35-Título DDA Reconhecido Pelo Sacado"));
    EXPECT_EQ(b.TipoOcorrenciaToCod(toRetornoRecebimentoInstrucaoProtestar), QStringLiteral("19"));
    EXPECT_EQ(b.CodMotivoRejeicaoToDescricao(toRetornoRegistroRecusado, 8), QStringLiteral("Nosso numero invalido"));
    EXPECT_EQ(b.CodMotivoRejeicaoToDescricao(toRetornoLiquidado, 8), QStringLiteral("08-Em cartório"));
    EXPECT_EQ(b.CodMotivoRejeicaoToDescricao(toRetornoBaixaAutomatica, 8), QStringLiteral("08 - Outros Motivos"));
    EXPECT_EQ(b.CodOcorrenciaToTipoRemessa(49), toRemessaAlterarValorMaximo);

    boleto.setLayoutRemessa(c400);
    EXPECT_EQ(b.TipoOcorrenciaToCodRemessa(toRemessaConcederDesconto), QStringLiteral("01"));
    EXPECT_EQ(b.CodOcorrenciaToTipo(24), toRetornoCustasCartorio);
    EXPECT_EQ(b.TipoOcorrenciaToDescricao(toRetornoTituloDDAReconhecidoPagador),
              QStringLiteral("51-Título DDA Reconhecido Pelo Sacado"));
    EXPECT_EQ(b.TipoOcorrenciaToCod(toRetornoRetiradoDeCartorio), QStringLiteral("22"));
    EXPECT_EQ(b.CodMotivoRejeicaoToDescricao(toRetornoLiquidado, 52), QStringLiteral("052-OCOR.  NAO ACATADA, TITULO  LIQUIDADO"));
    // The static CodEspecieDocToTipo maps 07 to LS and gives an empty string for 04.
    EXPECT_EQ(TRIRiBancoSantander::CodEspecieDocToTipo(QStringLiteral("07")), QStringLiteral("LS"));
    EXPECT_EQ(TRIRiBancoSantander::CodEspecieDocToTipo(QStringLiteral("04")), QString());
}

}  // namespace
