// Caixa files: CNAB 240 and CNAB 400 remittances field by field, returns made from them read back,
// refused returns, and the code tables of both layouts.

#include "BoletoFakes.h"

#include "boletos/component/layouts/CaixaEconomica.h"

#include <gtest/gtest.h>

using namespace zc::boletos;
using namespace zc::boletos::testing;

namespace {

// Checks the Caixa Econômica layouts end to end. A fixture fills one boleto with a fixed clock and
// beneficiary and adds titles. Each test generates a CNAB 240 or CNAB 400 remittance and compares
// fixed column ranges of its records with expected text. Return files are built from those same
// remittance records, so values written out must read back unchanged. Damaged or mismatched
// returns must fail with a message and leave the title list empty. A last test checks that the
// occurrence and rejection code tables switch with the remittance layout.
class CaixaEconomicaArquivosTest : public ::testing::Test {
protected:
    // The one boleto each test works on; it holds the bank, layout, clock, beneficiary and title
    // list, and every helper adds its titles to that list.
    TRIRiBoleto boleto;

    // Tests also call this by hand to restore the beneficiary after a case changed it, so only
    // values assigned here are restored; the layout goes back to c240 each time.
    void SetUp() override {
        boleto.Banco().setTipoCobranca(cobCaixaEconomica);
        boleto.setLayoutRemessa(c240);
        // The clock is what the CNAB 240 header shows: with remittance 41, positions 143–171 read
        // 1, then 15072025, then 093005, then 000041.
        boleto.setRelogio([] { return QDateTime(QDate(2025, 7, 15), QTime(9, 30, 5)); });
        // These values reappear in every header, e.g. positions 53–72 hold 01234 (agency padded to
        // five), digit 5, code 123456, then zeros.
        TRIRiCedente& c = boleto.Cedente();
        c.setTipoInscricao(pJuridica);
        c.setCNPJCPF(QStringLiteral("11222333000181"));
        c.setNome(QStringLiteral("Livraria Acao Ltda"));
        c.setAgencia(QStringLiteral("1234"));
        c.setAgenciaDigito(QStringLiteral("5"));
        c.setConta(QStringLiteral("56789"));
        c.setContaDigito(QStringLiteral("0"));
        c.setCodigoCedente(QStringLiteral("123456"));
        // Who issues the boleto is checked by the CNAB 400 writer; the last refusal case changes
        // it to tbBancoReemite.
        c.setResponEmissao(tbCliEmite);
    }

    // The returned reference points into the boleto's list, so it must be used before the list is
    // cleared. The payer's CNPJ and CEP lose their punctuation in the file, as 011444777000161 and
    // 01310100 in the Q segment show.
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

    // A title with interest, discount, fine, protest and two message lines, and one to be written
    // off ten days after its due date, with a guarantor and five message lines.
    void doisTitulos() {
        TRIRiTitulo& a = titulo("RG", "12345");
        // Written in the P segment as code 1, date 16082025 and value 000000000000050.
        a.setValorMoraJuros(0.5);
        a.setDataMoraJuros(QDate(2025, 8, 16));
        // Ten units appear as 1000 in the P discount field, after code 1 and date 10082025.
        a.setValorDesconto(zc::Money::fromUnits(10));
        a.setTipoDesconto(tdValorFixoAteDataInformada);
        a.setDataDesconto(QDate(2025, 8, 10));
        // The 2% fine is written as 200 in the R segment, dated 16082025, one day after the
        // 15/08/2025 due date the P segment shows.
        a.setPercentualMulta(2.0);
        a.setDataProtesto(QDate(2025, 8, 20));
        // Five days give 05 after the protest code 1 at P position 221.
        a.setDiasDeProtesto(5);
        a.Sacado().setEmail(QStringLiteral("compras@aurora.com.br"));
        // Two lines fit in one S segment, joined as "Pedido 1001 / segunda linha"; CNAB 400 writes
        // them uppercased in a type 2 record.
        a.Mensagem() << QStringLiteral("Pedido 1001") << QStringLiteral("segunda linha");
        TRIRiTitulo& b = titulo("RG", "12346");
        // With the bank issuing, P positions 41–42 read 11 instead of 14, and CNAB 400 writes the
        // nosso número as zeros.
        b.setCarteiraEnvio(tceBanco);
        // With no seu número, NF-1001 is written in its place at P positions 196–204.
        b.setSeuNumero(QString());
        // A percentage discount with no date gives 2 followed by zeros in CNAB 240 and 777777 as
        // the date in CNAB 400.
        b.setTipoDesconto(tdPercentualAteDataInformada);
        // 25/08 is ten days after the 15/08 due date, which is the "baixa em dez dias" checked in
        // both layouts.
        b.setDataBaixa(QDate(2025, 8, 25));
        b.setValorDesconto(zc::Money::fromUnits(5));
        // The guarantor lands in Q positions 154–180 as type 1, the CPF digits padded to 15, then
        // the name.
        b.Sacado().SacadoAvalista().setPessoa(pFisica);
        b.Sacado().SacadoAvalista().setCNPJCPF(QStringLiteral("123.456.789-09"));
        b.Sacado().SacadoAvalista().setNomeAvalista(QStringLiteral("Maria Silva"));
        for (int i = 1; i <= 5; ++i) b.Mensagem() << QStringLiteral("linha %1").arg(i);
    }
};

// ---- CNAB 240 ----

TEST_F(CaixaEconomicaArquivosTest, Cnab240RecordsFieldByField) {
    // Twelve records: file header, lot header, eight segments numbered 00001 to 00008, lot trailer
    // and file trailer.
    doisTitulos();
    // gerarRemessa writes remittance number 41, and registrosDe splits the file into 240-column
    // records.
    const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 41), 240);
    ASSERT_EQ(r.size(), 12);
    conferirCampos(r[0], {{"início", 1, 18, "10400000         2"},
                          {"inscrição e zeros", 19, 52, "1122233300018100000000000000000000"},
                          {"agência, código, zeros", 53, 72, "01234512345600000000"},
                          {"banco", 103, 132, "CAIXA ECONOMICA FEDERAL       "},
                          {"data, hora, remessa, versão", 143, 171, "11507202509300500004105000000"},
                          {"produção", 192, 211, "REMESSA-PRODUCAO    "}});
    conferirCampos(r[1], {{"início", 1, 18, "10400011R0100030 2"},
                          {"inscrição, código", 19, 40, "0112223330001811234560"},
                          {"agência, código de seis", 54, 73, "01234512345600000000"},
                          {"remessa e data", 184, 207, "000000411507202500000000"}});
    // Both titles share value 15050 and due date 15082025, which the lot trailer's total of 30100
    // later confirms.
    conferirCampos(r[2], {{"início", 1, 17, "1040001300001P 01"},
                          {"agência e código", 18, 40, "01234512345600000000000"},
                          {"modalidade e nosso número", 41, 57, "14000000000012345"},
                          {"carteira, emissão", 58, 62, "11220"},
                          {"documento", 63, 77, "NF-1001        "},
                          {"vencimento e valor", 78, 100, "15082025000000000015050"},
                          {"espécie e aceite", 101, 117, "00000002N15072025"},
                          {"juros", 118, 141, "116082025000000000000050"},
                          {"desconto", 142, 165, "110082025000000000001000"},
                          {"seu número", 196, 220, "PED-1                    "},
                          {"protesto e baixa", 221, 240, "1052000090000000000 "}});
    conferirCampos(r[3], {{"início", 1, 17, "1040001300002Q 01"},
                          {"pagador", 18, 33, "2011444777000161"},
                          {"endereço", 74, 113, "Rua A 10 sala 2                         "},
                          {"CEP, cidade, UF, sem avalista", 129, 154, "01310100Sao Paulo      SP0"},
                          {"versão 050", 210, 212, "   "}});
    conferirCampos(r[4], {{"início", 1, 17, "1040001300003R 01"},
                          {"multa no dia seguinte", 66, 89, "216082025000000000000200"},
                          {"e-mail", 180, 201, "compras@aurora.com.br "}});
    conferirCampos(r[5], {{"S de duas linhas", 1, 20, "1040001300004S 01200"},
                          {"texto", 21, 50, "Pedido 1001 / segunda linha   "},
                          {"fim", 159, 163, "  00 "}});
    conferirCampos(r[6], {{"início", 1, 17, "1040001300005P 01"},
                          {"emitido pelo banco", 41, 42, "11"},
                          {"sem juros", 118, 141, "300000000000000000000000"},
                          {"desconto percentual sem data", 142, 150, "200000000"},
                          {"documento no lugar do seu número", 196, 204, "NF-1001  "},
                          {"baixa em dez dias", 221, 229, "300101009"}});
    conferirCampos(r[7], {{"avalista", 154, 180, "1000012345678909Maria Silva"}});
    // Each line is padded to 40 columns and the last one fills the range, 40 + 40 + 42 = 122
    // positions from 19 to 140.
    const std::string linhas = "linha 3" + std::string(33, ' ') + "linha 4" + std::string(33, ' ') + "linha 5" +
                               std::string(35, ' ');
    conferirCampos(r[9], {{"S de cinco linhas", 1, 18, "1040001300008S 013"},
                          {"linhas 3 a 5", 19, 140, linhas.c_str()}});
    // 000010 counts the records from lot header to lot trailer, 000002 the titles, and 30100 is
    // 15050 + 15050.
    conferirCampos(r[10], {{"trailer de lote", 1, 46, "10400015         000010000002000000000000301"
                                                      "00"}});
    // One lot and twelve records in the whole file.
    conferirCampos(r[11], {{"trailer de arquivo", 1, 29, "10499999         000001000012"}});
}

TEST_F(CaixaEconomicaArquivosTest, Cnab240SevenDigitCodeAndTestFile) {
    // File version 7 switches the beneficiary code to seven digits and leaves the six-digit field
    // at zeros.
    boleto.Banco().setLayoutVersaoArquivo(7);
    // Homologation mode writes REMESSA-TESTE where the first test shows REMESSA-PRODUCAO.
    boleto.setHomologacao(true);
    // A single plain title with no messages gives seven records in all.
    titulo("SR", "1");
    const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 1), 240);
    ASSERT_EQ(r.size(), 7);
    conferirCampos(r[0], {{"código de sete", 59, 65, "0123456"}, {"teste", 192, 211, "REMESSA-TESTE       "}});
    conferirCampos(r[1], {{"código de sete", 34, 40, "0123456"}, {"sem código de seis", 60, 65, "000000"}});
    // Carteira SR writes modality 24, where RG writes 14.
    conferirCampos(r[2], {{"modalidade sem registro", 41, 42, "24"}});
    // Under version 7 these Q positions hold zeros rather than the blanks of the first test.
    conferirCampos(r[3], {{"outra versão", 210, 212, "000"}});
}

TEST_F(CaixaEconomicaArquivosTest, RemittanceRefusals) {
    struct Caso {
        const char* nome;
        TRIRiLayoutRemessa layout;
        std::function<void(TRIRiTitulo&)> preparar;
        const char* mensagem;
    };
    // Each case names a layout, a change to a fresh title or to the fixture, and the exact message
    // the generator must raise.
    const Caso kCasos[] = {
        {"carteira", c240, [](TRIRiTitulo& t) { t.setCarteira(QStringLiteral("XX")); },
         "Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\""},
        {"protesto de três algarismos", c240,
         [](TRIRiTitulo& t) {
             // 120 days needs three digits, while the field holds two.
             t.setDataProtesto(QDate(2025, 12, 1));
             t.setDiasDeProtesto(120);
         },
         "Caixa: Prazo de protesto de 120 dias não cabe em 2 posições do arquivo de remessa."},
        {"baixa além de 99 dias no CNAB 400", c400, [](TRIRiTitulo& t) { t.setDataBaixa(QDate(2025, 12, 1)); },
         "Caixa: Prazo de baixa de 108 dias não cabe em 2 posições do arquivo de remessa."},
        {"emissão sem código no CNAB 400", c400,
         [this](TRIRiTitulo&) { boleto.Cedente().setResponEmissao(tbBancoReemite); },
         "Caixa CNAB 400: o layout só aceita boletos emitidos pelo cedente ou pelo banco; verifique quem emite o "
         "boleto."},
    };
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nome);
        // Clearing and rerunning SetUp give each case one fresh title and the default beneficiary.
        boleto.ListadeBoletos().Clear();
        SetUp();
        // Set after SetUp, because SetUp puts the layout back to c240.
        boleto.setLayoutRemessa(c.layout);
        c.preparar(titulo("RG", "1"));
        // mensagemDe returns the message raised inside the call, so a case that raised nothing
        // would fail here.
        EXPECT_EQ(mensagemDe([&] { gerarRemessa(boleto, 1); }), QString::fromUtf8(c.mensagem));
    }
    // The counts of a failed file do not reach the next one.
    boleto.ListadeBoletos().Clear();
    SetUp();
    titulo("RG", "1");
    const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 2), 240);
    // The lot trailer counts five records, one title and a total of 15050; any count left over
    // from the failed attempts would raise these numbers.
    conferirCampos(r[5], {{"lote de uma título", 18, 46, "00000500000100000000000015050"}});
}

// The return the bank sends for a CNAB 240 remittance: a T and a U segment per P segment written.
QByteArray retorno240De(const QList<QByteArray>& r, const QList<QByteArray>& ocorrencias) {
    QStringList linhas;
    QByteArray header = r[0];
    // Position 143 holds 1 in the remittance header; the return header carries 2 there.
    header[142] = '2';
    linhas << QString::fromLatin1(header) << QString::fromLatin1(r[1]);
    int seq = 0, titulo = 0;
    // The bound stops before the lot and file trailers, so r[i + 1] always exists when a P segment
    // is found.
    for (qsizetype i = 2; i + 2 < r.size(); ++i) {
        const QByteArray& p = r[i];
        // Index 13 is position 14, the segment letter; only P segments start a title.
        if (p[13] != 'P') continue;
        const QByteArray& q = r[i + 1];
        // There must be one entry per P segment, in order. The first two characters become the
        // occurrence code and the rest go to position 214; for "06010200", that gives 06 and
        // 010200.
        const QByteArray& oc = ocorrencias[titulo++];
        // T copies from P its positions 41–57 (modality and nosso número), 63–73, the due date,
        // the value and the seu número, and from Q positions 18–73 (the payer).
        linhas << registro(240, {{1, "1040001300000T 00"},
                                 {9, QByteArray::number(++seq).rightJustified(5, '0').constData()},
                                 {16, oc.left(2).constData()},
                                 {40, p.mid(40, 17).constData()},
                                 {59, p.mid(62, 11).constData()},
                                 {74, p.mid(77, 8).constData()},
                                 {82, p.mid(85, 15).constData()},
                                 {97, "00000000"},
                                 {106, p.mid(195, 25).constData()},
                                 {133, q.mid(17, 56).constData()},
                                 {199, "000000000000250"},
                                 {214, oc.mid(2).constData()}});
        // U supplies 120, read back as interest 1.2; the value twice, read as paid and received;
        // and at 138 the dates 16082025 and 18082025.
        linhas << registro(240, {{1, "1040001300000U 00"},
                                 {9, QByteArray::number(++seq).rightJustified(5, '0').constData()},
                                 {18, "000000000000120"},
                                 {33, QByteArray(45, '0').constData()},
                                 {78, p.mid(85, 15).constData()},
                                 {93, p.mid(85, 15).constData()},
                                 {108, QByteArray(30, '0').constData()},
                                 {138, "1608202518082025"}});
    }
    // The read-back test expects 52 as the second title's last motive, the same digits this record
    // carries at position 29.
    linhas << registro(240, {{1, "1040001300000W 00"}, {29, "52"}});
    // The trailers are copied unchanged; their counts still describe the remittance, not the T, U
    // and W records.
    linhas << QString::fromLatin1(r[r.size() - 2]) << QString::fromLatin1(r[r.size() - 1]);
    return arquivo(linhas);
}

TEST_F(CaixaEconomicaArquivosTest, Cnab240ReturnMadeFromTheRemittanceReadsBack) {
    doisTitulos();
    const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 41), 240);
    // Clearing the list makes every title after the read come from the return alone.
    boleto.ListadeBoletos().Clear();
    lerRetornoDe(boleto, retorno240De(r, {"06010200", "030800"}));

    // 41 comes from the remittance header that retorno240De copied.
    EXPECT_EQ(boleto.NumeroArquivo(), 41);
    EXPECT_EQ(boleto.DataArquivo(), QDate(2025, 7, 15));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    TRIRiTitulo& a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.OcorrenciaOriginal().Tipo(), toRetornoLiquidado);
    EXPECT_EQ(a.NossoNumero(), QStringLiteral("000000000012345"));
    EXPECT_EQ(a.Carteira(), QStringLiteral("RG"));
    // Only positions 63–73 of the 15-column document field were copied, so the value keeps four
    // trailing blanks.
    EXPECT_EQ(a.NumeroDocumento(), QStringLiteral("NF-1001    "));
    EXPECT_EQ(a.SeuNumero(), QStringLiteral("PED-1"));
    EXPECT_EQ(a.Vencimento(), QDate(2025, 8, 15));
    EXPECT_EQ(a.ValorDocumento(), zc::Money::fromRaw(1505000));
    EXPECT_EQ(a.ValorPago(), zc::Money::fromRaw(1505000));
    EXPECT_EQ(a.ValorRecebido(), zc::Money::fromRaw(1505000));
    EXPECT_EQ(a.ValorDespesaCobranca(), zc::Money::fromRaw(25000));
    // From the 120 written at U position 18.
    EXPECT_EQ(a.ValorMoraJuros(), 1.2);
    EXPECT_EQ(a.DataOcorrencia(), QDate(2025, 8, 16));
    EXPECT_EQ(a.DataCredito(), QDate(2025, 8, 18));
    EXPECT_EQ(a.Sacado().Pessoa(), pJuridica);
    EXPECT_EQ(a.Sacado().NomeSacado().trimmed(), QStringLiteral("Escola Aurora Ltda"));
    EXPECT_EQ(a.Liquidacao().Banco(), 104);
    // The 01 here comes from the "010200" placed after the 06 occurrence code.
    EXPECT_EQ(a.CodigoLiquidacao(), QStringLiteral("01"));
    EXPECT_EQ(a.Liquidacao().FormaPagto(), QStringLiteral("Cheque"));
    EXPECT_TRUE(a.MotivoRejeicaoComando().isEmpty());

    TRIRiTitulo& b = boleto.ListadeBoletos()[1];
    EXPECT_EQ(b.Carteira(), QStringLiteral("RG"));
    EXPECT_EQ(b.OcorrenciaOriginal().Tipo(), toRetornoRegistroRecusado);
    // "0800" after code 03 yields motive 8, followed by the 52; only the 08 has a description.
    EXPECT_EQ(b.MotivoRejeicaoComando(), QStringList({QStringLiteral("8"), QStringLiteral("52")}));
    EXPECT_EQ(b.DescricaoMotivoRejeicaoComando(),
              QStringList({QStringLiteral("08-Nosso Número Inválido"), QString()}));
}

TEST_F(CaixaEconomicaArquivosTest, Cnab240ReturnsRefusedWhole) {
    doisTitulos();
    const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 41), 240);
    // "060000" gives both titles code 06 and no motive codes.
    QByteArray bom = retorno240De(r, {"060000", "060000"});

    QByteArray modalidade = bom;
    modalidade.replace(242 * 4 + 39, 2, "15");  // the second title's T segment
    // Reading the good file first fills the list, so the zero count below shows a failed read
    // discards titles it had already read.
    lerRetornoDe(boleto, bom);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    EXPECT_EQ(mensagemDe([&] { lerRetornoDe(boleto, modalidade); }),
              QStringLiteral("Linha 5 do arquivo de retorno: Código de Modalidade Inválido para Carteira \"RG\" ou \"SR\""));
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);

    // A damaged amount is not read as zero.
    QByteArray valor = bom;
    valor.replace(242 * 3 + 77, 3, "1A2");
    EXPECT_EQ(mensagemDe([&] { lerRetornoDe(boleto, valor); }),
              QStringLiteral("Linha 4 do arquivo de retorno: valor \"1A2000000015050\" inválido nas posições 78 a 92."));
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);

    QByteArray longo = bom;
    longo.insert(242 * 3 + 10, ' ');
    EXPECT_EQ(mensagemDe([&] { lerRetornoDe(boleto, longo); }),
              QStringLiteral("Linha 4 do arquivo de retorno com 241 caracteres; o layout CNAB 240 exige 240."));

    // The return header still carries 123456, so the same good file no longer matches the
    // beneficiary.
    boleto.Cedente().setCodigoCedente(QStringLiteral("654321"));
    EXPECT_FALSE(mensagemDe([&] { lerRetornoDe(boleto, bom); }).isEmpty());
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
}

// ---- CNAB 400 ----

TEST_F(CaixaEconomicaArquivosTest, Cnab400RecordsFieldByField) {
    boleto.setLayoutRemessa(c400);
    doisTitulos();
    // b must be taken before generation, which runs with its messages cleared and with a lowercase
    // accented name.
    TRIRiTitulo& b = boleto.ListadeBoletos()[1];
    b.Mensagem().clear();
    b.Sacado().setNomeSacado(QStringLiteral("escola minúscula"));
    const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 41), 400);
    // Header, a's type 1 record, a's type 2 message record, b's type 1 record and the trailer.
    ASSERT_EQ(r.size(), 5);
    // Agency 1234 and code 123456 follow COBRANCA, and 150725 in the bank range is the clock's
    // date.
    conferirCampos(r[0], {{"início", 1, 46, "01REMESSA01COBRANCA       1234123456          "},
                          {"banco", 77, 103, "104C ECON FEDERAL 150725   "},
                          {"remessa e sequência", 390, 400, "00041000001"}});
    conferirCampos(r[1], {{"beneficiário", 1, 31, "1021122233300018112341234562000"},
                          {"seu número", 32, 56, "PED-1                    "},
                          {"modalidade e nosso número", 57, 73, "14000000000012345"},
                          {"juros e desconto", 74, 84, "    1608251"},
                          {"carteira e ocorrência", 107, 120, "0101NF-1001   "},
                          {"vencimento, valor, banco", 121, 149, "15082500000000150501040000001"},
                          {"aceite, emissão, instruções", 150, 160, "N1507250100"},
                          {"juros", 161, 173, "0000000000050"},
                          {"desconto", 174, 192, "1008250000000001000"},
                          {"pagador", 219, 234, "0211444777000161"},
                          {"endereço", 275, 314, "RUA A, 10 SALA 2                        "},
                          {"multa na data dos juros", 352, 367, "1608250000000301"},
                          {"prazo, moeda, sequência", 390, 400, "00051000002"}});
    // Lines are uppercased and each padded to 40 columns, the second cut to what remains of
    // 143–202.
    const std::string mensagem = "PEDIDO 1001" + std::string(29, ' ') + "SEGUNDA LINHA       ";
    conferirCampos(r[2], {{"mensagem", 1, 31, "202112223330001811234123456    "},
                          {"nosso número", 57, 73, "14000000000012345"},
                          {"linhas", 143, 202, mensagem.c_str()},
                          {"sequência", 395, 400, "000003"}});
    // The name is uppercased accent included, written as one byte per character.
    conferirCampos(r[3], {{"emitido pelo banco: sem nosso número", 57, 73, "11000000000000000"},
                          {"desconto percentual", 84, 84, "2"},
                          {"data do desconto", 174, 179, "777777"},
                          {"maiúsculas", 235, 250, "ESCOLA MIN\xdaSCULA"},
                          {"sem protesto", 157, 160, "0200"},
                          {"baixa em dez dias", 392, 400, "101000004"}});
    conferirCampos(r[4], {{"trailer", 1, 1, "9"}, {"sequência", 395, 400, "000005"}});
    // Generation stores the instruction code it wrote back on the title.
    EXPECT_EQ(boleto.ListadeBoletos()[0].Instrucao1(), QStringLiteral("01"));
}

TEST_F(CaixaEconomicaArquivosTest, Cnab400ReturnMadeFromTheRemittanceReadsBack) {
    boleto.setLayoutRemessa(c400);
    doisTitulos();
    const QList<QByteArray> r = registrosDe(gerarRemessa(boleto, 41), 400);
    QStringList linhas;
    // 00042 at position 390 becomes NumeroArquivo 42, so the return's number replaces the
    // remittance's 41.
    linhas << registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "1234123456"}, {47, "LIVRARIA ACAO LTDA"},
                             {77, "104C ECON FEDERAL"}, {95, "160825"}, {390, "00042"}, {395, "000001"}});
    const char* const ocorrencias[] = {"21", "99"};
    int n = 0;
    for (const QByteArray& d : r) {
        // Skips the header, the trailer and the type 2 message record, leaving one detail line per
        // title.
        if (d[0] != '1') continue;
        // Positions 32–73 (seu número, modality and nosso número), the document range, due date
        // and value are copied from the type 1 record; motive 25 goes only to the second title.
        linhas << registro(400, {{1, "1"},
                                 {32, d.mid(31, 42).constData()},
                                 {80, n == 1 ? "25" : "00"},
                                 {109, ocorrencias[n]},
                                 {111, "160825"},
                                 {117, d.mid(110, 10).constData()},
                                 {147, d.mid(120, 19).constData()},
                                 {176, "0000000000250"},
                                 {254, d.mid(126, 13).constData()},
                                 {294, "180825"}});
        ++n;
    }
    // Sequence 4 counts header, two details and trailer.
    linhas << registro(400, {{1, "9"}, {395, "000004"}});
    boleto.ListadeBoletos().Clear();
    lerRetornoDe(boleto, arquivo(linhas));

    EXPECT_EQ(boleto.NumeroArquivo(), 42);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    TRIRiTitulo& a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.OcorrenciaOriginal().Tipo(), toRetornoLiquidado);
    EXPECT_EQ(a.Carteira(), QStringLiteral("RG"));
    EXPECT_EQ(a.NossoNumero(), QStringLiteral("000000000012345"));
    EXPECT_EQ(a.SeuNumero().trimmed(), QStringLiteral("PED-1"));
    EXPECT_EQ(a.Vencimento(), QDate(2025, 8, 15));
    EXPECT_EQ(a.ValorDocumento(), zc::Money::fromRaw(1505000));
    EXPECT_EQ(a.ValorRecebido(), zc::Money::fromRaw(1505000));
    EXPECT_EQ(a.DataOcorrencia(), QDate(2025, 8, 16));
    EXPECT_EQ(a.DataCredito(), QDate(2025, 8, 18));
    TRIRiTitulo& b = boleto.ListadeBoletos()[1];
    EXPECT_EQ(b.OcorrenciaOriginal().Tipo(), toRetornoRegistroRecusado);
    // The bank-issued title was written with a zero nosso número, so zeros read back.
    EXPECT_EQ(b.NossoNumero(), QStringLiteral("000000000000000"));
    EXPECT_EQ(b.MotivoRejeicaoComando(), QStringList({QStringLiteral("25")}));
    EXPECT_EQ(b.DescricaoMotivoRejeicaoComando(), QStringList({QStringLiteral("Dígito do Nosso Número não confere")}));
}

// ---- Code tables ----

TEST_F(CaixaEconomicaArquivosTest, CodeTablesFollowTheLayout) {
    TRIRiBanco& b = boleto.Banco();
    // The fixture's layout is c240, so these are the CNAB 240 tables.
    EXPECT_EQ(b.CodOcorrenciaToTipo(2), toRetornoRegistroConfirmado);
    EXPECT_EQ(b.CodOcorrenciaToTipo(17), toRetornoLiquidadoAposBaixaOuNaoRegistro);
    // Code 17 maps to this type, but the type has no code or description back.
    EXPECT_EQ(b.TipoOcorrenciaToCod(toRetornoLiquidadoAposBaixaOuNaoRegistro), QString());
    EXPECT_EQ(b.TipoOcorrenciaToDescricao(toRetornoLiquidadoAposBaixaOuNaoRegistro), QString());
    // An unknown code such as 98 maps to toTipoOcorrenciaNenhum.
    EXPECT_EQ(b.CodOcorrenciaToTipo(98), toTipoOcorrenciaNenhum);
    EXPECT_EQ(b.TipoOcorrenciaToDescricao(toRetornoBaixado), QStringLiteral("09-Baixa"));
    // Remittance code 48 maps to this type, yet the type writes back as 01.
    EXPECT_EQ(b.CodOcorrenciaToTipoRemessa(48), toRemessaAlterarValorMinimo);
    EXPECT_EQ(b.TipoOcorrenciaToCodRemessa(toRemessaAlterarValorMinimo), QStringLiteral("01"));
    EXPECT_EQ(b.TipoOcorrenciaToCodRemessa(toRemessaAlterarValorTitulo), QStringLiteral("47"));
    EXPECT_EQ(b.CodMotivoRejeicaoToDescricao(toRetornoLiquidado, 5), QStringLiteral("05-Compensação Convencional"));
    // The same motive 5 has a description under one occurrence type and none under another.
    EXPECT_EQ(b.CodMotivoRejeicaoToDescricao(toRetornoBaixaPorProtesto, 5), QString());
    EXPECT_TRUE(b.CodMotivoRejeicaoToDescricao(toRetornoRegistroRecusado, 60)
                    .endsWith(QStringLiteral("\"Agência Cedente não cadastrada ou desativada\"")));
    EXPECT_EQ(b.CodMotivoRejeicaoToDescricao(toRetornoDebitoTarifas, 45),
              QStringLiteral("45-Emissão de 2ª via de Bloqueto Cobrança Registrada"));

    // The same Banco object switches tables as soon as the layout changes; code 2 now means a
    // manual write-off.
    boleto.setLayoutRemessa(c400);
    EXPECT_EQ(b.CodOcorrenciaToTipo(2), toRetornoBaixaManualConfirmada);
    EXPECT_EQ(b.TipoOcorrenciaToCod(toRetornoRegistroRecusado), QStringLiteral("99"));
    EXPECT_EQ(b.CodMotivoRejeicaoToDescricao(toRetornoLiquidado, 5), QString());
    EXPECT_EQ(b.CodMotivoRejeicaoToDescricao(toRetornoLiquidado, 7), QStringLiteral("07-Correspondente CAIXAqui"));
    EXPECT_EQ(b.CodMotivoRejeicaoToDescricao(toRetornoRegistroRecusado, 53), QStringLiteral("“USO DA EMPRESA” obrigatório"));
    EXPECT_EQ(b.CodMotivoRejeicaoToDescricao(toRetornoTarifaDeManutencaoDeTitulosVencidos, 12),
              QStringLiteral("12-Alteração da opção de Devolução para Protesto"));
    // Called on the class itself, with no boleto.
    EXPECT_EQ(TRIRiCaixaEconomica::CodigoLiquidacao_Descricao(14), QStringLiteral("Protestado"));
}

}  // namespace
