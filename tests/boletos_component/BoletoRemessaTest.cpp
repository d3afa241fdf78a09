// Remittance and return driving of the component, with the layout base's CNAB records and readers:
// checks, file names, character handling, layout and bank recognition.

#include "BoletoFakes.h"

#include "boletos/component/Windows1252.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zc::boletos;
using namespace zc::boletos::testing;

namespace {

// Fixture with a temporary folder for written and read files, Sicoob in CNAB 240, and a clock at
// 15 July 2025 08:00. The clock supplies the generated file names and header dates.
class BoletoRemessaTest : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    TRIRiBoleto boleto;

    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        boleto.Banco().setTipoCobranca(cobBancoSicoob);
        preencherCedente(boleto);
        boleto.Cedente().setCodigoCedente(QStringLiteral("123456"));
        boleto.Cedente().setCNPJCPF(QStringLiteral("11222333000181"));
        boleto.setLayoutRemessa(c240);
        boleto.setRelogio([] { return QDateTime(QDate(2025, 7, 15), QTime(8, 0)); });
    }

    // Adds a title with wallet 1 and nosso número 1 for the given payer name.
    TRIRiTitulo& titulo(const QString& sacado) {
        TRIRiTitulo& t = novoTitulo(boleto, QStringLiteral("1"), QStringLiteral("1"));
        t.Sacado().setNomeSacado(sacado);
        return t;
    }

    // Feeds the bytes to the return reader through a buffer, so no file name is involved.
    void lerRetorno(QByteArray bytes) {
        QBuffer buf(&bytes);
        boleto.LerRetorno(&buf);
    }
};

TEST_F(BoletoRemessaTest, FolderFileNameAndTheFileWritten) {
    const QString dir = pasta.filePath(QStringLiteral("a/b/c"));
    boleto.setDirArqRemessa(dir);
    // An empty list raises the error before the nested folder a/b/c is created.
    EXPECT_EQ(mensagemDe([&] { boleto.GerarRemessa(1); }), QStringLiteral("Lista de Boletos está vazia"));
    EXPECT_FALSE(QDir(dir).exists());  // refused before any folder is made

    titulo(QStringLiteral("JOSÉ ÇÃO"));
    // The default name is "cb", then day and month from the clock (1507), then the remittance
    // number in two digits (01).
    const QString nome = boleto.GerarRemessa(1);
    EXPECT_EQ(nome, dir + QStringLiteral("/cb150701.rem"));
    EXPECT_EQ(boleto.GerarRemessa(2), dir + QStringLiteral("/cb150702.rem"));  // the next free name
    // An explicit file name replaces the generated one.
    boleto.setNomeArqRemessa(QStringLiteral("REM001.TXT"));
    EXPECT_EQ(boleto.GerarRemessa(3), dir + QStringLiteral("/REM001.TXT"));

    // Without accent removal the accented letters go in the 8-bit code page.
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("JOS\xC9 \xC7\xC3O"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 8);  // two headers, four segments, two trailers

    // A regular file sits at the path given as the folder, so the remittance raises an error
    // naming that path.
    QFile bloqueio(pasta.filePath(QStringLiteral("arquivo")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    boleto.setDirArqRemessa(pasta.filePath(QStringLiteral("arquivo")));
    EXPECT_EQ(mensagemDe([&] { boleto.GerarRemessa(4); }),
              QStringLiteral("Diretório inválido:\r\n") + pasta.filePath(QStringLiteral("arquivo")));
}

TEST_F(BoletoRemessaTest, AccentRemovalMapsTheCodePage) {
    // Each character maps to exactly one character, so the length is kept: ß becomes B, Ø becomes
    // 0, × and ÷ become x and /, and º, ª and € become spaces.
    EXPECT_EQ(SemAcentosCNAB(QStringLiteral("JOSÉ ÇÃO àéîõü Ññ ß Ø × ÷ º ª €")),
              QStringLiteral("JOSE CAO aeiou Nn B 0 x /      "));
    // Characters the code page has, including the euro sign, typographic dash and quotes, survive
    // the round trip. A character it lacks becomes "?".
    EXPECT_EQ(DeWindows1252(ParaWindows1252(QStringLiteral("Ação € – “x”"))), QStringLiteral("Ação € – “x”"));
    EXPECT_EQ(ParaWindows1252(QStringLiteral("ő")), QByteArray("?"));
}

TEST_F(BoletoRemessaTest, LayoutsWithoutDetailRecordsWriteNoFile) {
    boleto.Banco().setTipoCobranca(cobBradesco);
    preencherCedente(boleto);
    titulo(QStringLiteral("A"));
    boleto.setDirArqRemessa(pasta.path());
    // Bradesco has no detail records in either layout. Generating the remittance raises an error
    // and leaves no file in the folder, not even an empty one.
    for (const TRIRiLayoutRemessa layout : {c240, c400}) {
        boleto.setLayoutRemessa(layout);
        EXPECT_TRUE(mensagemDe([&] { boleto.GerarRemessa(1); }).contains(QStringLiteral("ainda não disponível")));
    }
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(BoletoRemessaTest, ReturnLayoutAndBankAreRecognised) {
    struct Case {
        QByteArray bytes;
        const char* mensagem;
    };
    const QString remessa240 = registro(240, {{1, "756"}, {143, "1"}});
    // Cases: no bytes at all; a 239-character line that fits neither layout; a 240 record with 1
    // at position 143 (the remittance marker); a 400 record starting with 01REMESSA; and a valid
    // return of bank 341 while the beneficiary is Sicoob 756.
    const Case kCases[] = {
        {QByteArray(), "O Arquivo de Retorno:\r\n\r\nestá vazio.\r\n Não há dados para processar"},
        {arquivo({QString(239, u'0')}), "\r\nNão é um arquivo de  Retorno de cobrança CNAB240 ou CNAB400"},
        {arquivo({remessa240}), "\r\nNão é um arquivo de Retorno de cobrança com layout CNAB240"},
        {arquivo({registro(400, {{1, "01REMESSA"}})}), "\r\nNão é um arquivo de Retorno de cobrança com layout CNAB400"},
        {arquivo({registro(240, {{1, "341"}, {143, "2"}})}), "Arquivo de retorno de banco diferente do Cedente"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mensagem);
        EXPECT_EQ(mensagemDe([&] { lerRetorno(c.bytes); }), QString::fromUtf8(c.mensagem));
    }

    boleto.setNomeArqRetorno(QString());
    EXPECT_EQ(mensagemDe([&] { boleto.LerRetorno(); }), QStringLiteral("NomeArqRetorno deve ser informado."));
    boleto.setDirArqRetorno(pasta.path());
    // No .ret file exists in the folder yet, so the message names the pattern as given.
    boleto.setNomeArqRetorno(QStringLiteral("*.ret"));
    EXPECT_EQ(mensagemDe([&] { boleto.LerRetorno(); }),
              QStringLiteral("Arquivo não encontrado:\r\n") + pasta.path() + QStringLiteral("/*.ret"));

    // With the beneficiary read from the file, a return of another bank selects that bank.
    boleto.setLeCedenteRetorno(true);
    // A header and two blank records are written to itau.ret, which the same *.ret name then
    // finds.
    const QByteArray itau = arquivo({registro(240, {{1, "341"}, {143, "2"}}), registro(240, {}), registro(240, {})});
    QFile f(pasta.filePath(QStringLiteral("itau.ret")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(itau);
    f.close();
    // Because the beneficiary is read from the file, the reader switches the bank to 341 and the
    // layout to 240 instead of refusing the file.
    boleto.LerRetorno();
    EXPECT_EQ(boleto.Banco().Numero(), 341);
    EXPECT_EQ(boleto.LayoutRemessa(), c240);
}

TEST_F(BoletoRemessaTest, Cnab400BaseHeaderTrailerAndMessageRecord) {
    boleto.Banco().setTipoCobranca(cobBradesco);
    preencherCedente(boleto);
    boleto.Cedente().setCodigoCedente(QStringLiteral("4567"));
    boleto.setDataArquivo(QDate(2025, 7, 1));
    TRIRiBancoClass& l = boleto.Banco().BancoClass();
    QStringList r;
    // The header numbers itself 000001 and the trailer 000002 from the records already in the
    // list.
    l.GerarRegistroHeader400(42, r);
    l.GerarRegistroTrailler400(r);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].size(), 400);
    // The code 4567 is padded to twenty digits after 01REMESSA01COBRANCA and seven blanks.
    EXPECT_EQ(r[0].left(46), QStringLiteral("01REMESSA01COBRANCA       00000000000000004567"));
    EXPECT_EQ(r[0].mid(46, 30), QStringLiteral("DISTRIBUIDORA DE LIVROS LTDA  "));
    EXPECT_EQ(r[0].mid(76, 24), QStringLiteral("237BRADESCO       010725"));
    // A blank and MX come before the file number 42 written in seven digits.
    EXPECT_EQ(r[0].mid(107, 10), QStringLiteral(" MX0000042"));
    EXPECT_EQ(r[0].right(6), QStringLiteral("000001"));
    EXPECT_EQ(r[1], QStringLiteral("9") + QString(393, u' ') + QStringLiteral("000002"));
    // 10000000 has eight digits, one more than the header's seven.
    EXPECT_EQ(mensagemDe([&] { l.GerarRegistroHeader400(10000000, r); }),
              QStringLiteral("Número da remessa 10000000 não cabe no cabeçalho CNAB 400 (7 posições)."));

    TRIRiTitulo& t = novoTitulo(boleto, QStringLiteral("9"), QStringLiteral("1"));
    // With no message lines the instruction record comes out empty, so no record is added.
    EXPECT_TRUE(l.MontaInstrucoesCNAB400(t, 3).isEmpty());
    t.Mensagem() << QStringLiteral("linha 1") << QStringLiteral("Atenção") << QStringLiteral("três");
    // Sequence 3 is passed in and the record ends with 000004. Wallet 9 appears as 009 at
    // positions 367 to 369.
    const QString m = l.MontaInstrucoesCNAB400(t, 3);
    EXPECT_EQ(m.size(), 400);
    EXPECT_EQ(m.mid(1, 8), QStringLiteral("Atencao "));
    EXPECT_EQ(m.mid(81, 4), QStringLiteral("três"));
    EXPECT_EQ(m.mid(366, 3), QStringLiteral("009"));
    EXPECT_EQ(m.right(6), QStringLiteral("000004"));
}

TEST_F(BoletoRemessaTest, ProtestAndWriteOffInstructionField) {
    TRIRiBancoClass& l = boleto.Banco().BancoClass();
    TRIRiTitulo& t = novoTitulo(boleto, QStringLiteral("1"), QStringLiteral("1"));
    t.setVencimento(QDate(2025, 8, 10));
    t.setInstrucao1(QStringLiteral("0"));
    t.setInstrucao2(QStringLiteral("7"));
    // With no protest or write-off date, instructions 1 and 2 are written as given: 00 and 07.
    EXPECT_EQ(l.DefineInstrucoesProtestoBaixa400(t), QStringLiteral("0007"));
    t.setDataBaixa(QDate(2025, 8, 30));
    // A write-off date 20 days after the 10 August due date gives code 07 followed by 20.
    EXPECT_EQ(l.DefineInstrucoesProtestoBaixa400(t), QStringLiteral("0720"));
    t.setDataProtesto(QDate(2025, 8, 15));
    // A protest date 5 days after the due date takes precedence over the write-off: 06 followed by
    // 05.
    EXPECT_EQ(l.DefineInstrucoesProtestoBaixa400(t), QStringLiteral("0605"));
    t.setDataProtesto(QDate(2025, 12, 31));  // 143 days would be written as "14"
    // 10 August to 31 December is 143 days: 21 + 30 + 31 + 30 + 31.
    EXPECT_EQ(mensagemDe([&] { l.DefineInstrucoesProtestoBaixa400(t); }),
              QStringLiteral("Prazo de 143 dias após o vencimento não cabe na instrução do arquivo (máximo 99)."));
}

TEST_F(BoletoRemessaTest, Cnab240BaseHeadersAndTrailersCountTheRecordsWritten) {
    boleto.Banco().setTipoCobranca(cobBradesco);
    preencherCedente(boleto);
    boleto.Cedente().setTipoInscricao(pJuridica);
    boleto.Cedente().setCNPJCPF(QStringLiteral("11222333000181"));
    // The account digit has two characters, and the header keeps only the last one, 2.
    boleto.Cedente().setContaDigito(QStringLiteral("12"));
    TRIRiBancoClass& l = boleto.Banco().BancoClass();
    const QStringList h = l.GerarRegistroHeader240(7).split(QStringLiteral("\r\n"));
    ASSERT_EQ(h.size(), 2);
    EXPECT_EQ(h[0].size(), 240);
    EXPECT_EQ(h[1].size(), 240);
    EXPECT_EQ(boleto.Cedente().DigitoVerificadorAgenciaConta(), QStringLiteral("2"));
    EXPECT_EQ(h[0].mid(71, 1), QStringLiteral("2"));
    EXPECT_EQ(h[1].mid(72, 1), QStringLiteral("2"));
    // Positions 143 to 163 hold 1 for a remittance, the date 15072025 and time 080000 from the
    // clock, and file number 7 in six digits.
    EXPECT_EQ(h[0].mid(142, 21), QStringLiteral("115072025080000000007"));
    EXPECT_EQ(h[0].mid(163, 8), QStringLiteral("08406250"));
    EXPECT_EQ(h[0].mid(191, 16), QStringLiteral("REMESSA-PRODUCAO"));

    // Two titles of two segments each: the lot holds the four detail records actually written.
    QStringList itens{h.join(QStringLiteral("\r\n")), QStringLiteral("P\r\nQ"), QStringLiteral("P\r\nQ")};
    // These counters are set as the detail writer would leave them: two titles totalling 301.00.
    l.setQtdRegsCobranca(2);
    l.setVlrRegsCobranca(zc::Money::fromUnits(301));
    const QStringList t = l.GerarRegistroTrailler240(itens).split(QStringLiteral("\r\n"));
    // The lot trailer holds six records (lot header, four segments, lot trailer), two titles, and
    // 301.00 written as 30100 in seventeen digits.
    EXPECT_EQ(t[0].mid(17, 29), QStringLiteral("00000600000200000000000030100"));
    // The file trailer holds one lot and eight records: the file header and file trailer plus the
    // lot's six.
    EXPECT_EQ(t[1].mid(17, 12), QStringLiteral("000001000008"));
    // Writing the trailer resets the counters, so the next file starts from zero.
    EXPECT_EQ(l.QtdRegsLote(), 0);
    EXPECT_EQ(l.VlrRegsCobranca(), zc::Money());
}

TEST_F(BoletoRemessaTest, Cnab400BaseReturnReader) {
    boleto.Banco().setTipoCobranca(cobBradesco);
    preencherCedente(boleto);
    boleto.Cedente().setCodigoCedente(QStringLiteral("4567"));
    boleto.setNomeArqRetorno(QStringLiteral("CB.RET"));
    const QString header = registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "00000000000000004567"},
                                          {47, "DISTRIBUIDORA"}, {77, "237BRADESCO"}, {95, "020725"},
                                          {109, "00012"}, {380, "030725"}});
    const QString liquidado =
        registro(400, {{1, "114112223330001810"}, {26, "12340056789"}, {22, "009"}, {38, "SEU-1"},
                       {71, "00000000001"}, {109, "06"}, {111, "030725"}, {117, "DOC1"}, {147, "150825"},
                       {153, "0000000015050"}, {166, "237"}, {169, "1234"}, {254, "0000000015050"},
                       {296, "040725"}});
    const QString recusado = registro(400, {{1, "1"}, {71, "00000000002"}, {109, "03"}, {319, "  14"}});
    const QString alegacao = registro(400, {{1, "1"}, {71, "00000000003"}, {109, "19"}, {295, "A"}});
    const QString baixado = registro(400, {{1, "1"}, {71, "00000000004"}, {109, "02"}, {319, "0007"}});
    const QString trailer = registro(400, {{1, "9"}});
    // The file number comes from 00012 at position 109 and the file date from 020725 at 95. The
    // credit posting date comes from 030725 at 380.
    lerRetorno(arquivo({header, liquidado, recusado, alegacao, baixado, trailer}));

    EXPECT_EQ(boleto.LayoutRemessa(), c400);
    EXPECT_EQ(boleto.NumeroArquivo(), 12);
    EXPECT_EQ(boleto.DataArquivo(), QDate(2025, 7, 2));
    EXPECT_EQ(boleto.DataCreditoLanc(), QDate(2025, 7, 3));
    EXPECT_EQ(boleto.Cedente().TipoInscricao(), pJuridica);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 4);
    TRIRiTitulo& a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.NossoNumero(), QStringLiteral("00000000001"));
    EXPECT_EQ(a.Carteira(), QStringLiteral("09"));
    EXPECT_EQ(a.Vencimento(), QDate(2025, 8, 15));
    EXPECT_EQ(a.ValorRecebido(), zc::Money::fromRaw(1505000));
    EXPECT_EQ(a.ValorPago(), zc::Money::fromRaw(1505000));
    EXPECT_EQ(a.Liquidacao().Banco(), 237);
    EXPECT_EQ(a.DataCredito(), QDate(2025, 7, 4));
    // Settled (06): the first code always goes, with the bank's text for it.
    EXPECT_EQ(a.MotivoRejeicaoComando(), QStringList{QStringLiteral("00")});
    EXPECT_EQ(a.DescricaoMotivoRejeicaoComando(), QStringList{QStringLiteral("00-Titulo pago com dinheiro")});
    // The blank half of the refused record's reason field at 319 to 322 is read as reason 00,
    // followed by 14.
    EXPECT_EQ(boleto.ListadeBoletos()[1].MotivoRejeicaoComando(),
              QStringList({QStringLiteral("00"), QStringLiteral("14")}));
    EXPECT_EQ(boleto.ListadeBoletos()[1].DescricaoMotivoRejeicaoComando().first(), QStringLiteral("Sem Motivo"));
    // Occurrence 19 takes its single reason letter from position 295.
    EXPECT_EQ(boleto.ListadeBoletos()[2].DescricaoMotivoRejeicaoComando(), QStringList{QStringLiteral("A - Aceito")});
    EXPECT_EQ(boleto.ListadeBoletos()[3].MotivoRejeicaoComando(),
              QStringList({QStringLiteral("00"), QStringLiteral("07")}));

    // Files of another beneficiary are refused.
    boleto.Cedente().setCodigoCedente(QStringLiteral("4568"));
    // Only the beneficiary code differs from the 4567 in the header.
    EXPECT_EQ(mensagemDe([&] { lerRetorno(arquivo({header, liquidado, trailer})); }),
              QStringLiteral("Código da Empresa do arquivo inválido"));
    boleto.Cedente().setCodigoCedente(QStringLiteral("4567"));
    boleto.Cedente().setConta(QStringLiteral("56780"));
    // Account 56780 does not match the file's 0056789.
    EXPECT_EQ(mensagemDe([&] { lerRetorno(arquivo({header, liquidado, trailer})); }),
              QStringLiteral("Agencia: 1234 \\\\ Conta: 0056789 do arquivo não correspondem aos dados do Cedente!"));
    // A header and a trailer with no detail records between them are refused.
    EXPECT_EQ(mensagemDe([&] { lerRetorno(arquivo({header, trailer})); }),
              QStringLiteral("O arquivo de retorno não tem registros de títulos."));
}

TEST_F(BoletoRemessaTest, Cnab240BaseReturnReader) {
    boleto.Banco().setTipoCobranca(cobItau);
    preencherCedente(boleto);
    boleto.Cedente().setCNPJCPF(QStringLiteral("11222333000181"));
    // The name has a trailing blank, which the later error message shows trimmed.
    boleto.setNomeArqRetorno(QStringLiteral("IT.RET "));
    const QString header = registro(240, {{1, "341"}, {18, "2"}, {19, "11222333000181"}, {143, "2"},
                                          {144, "02072025"}, {158, "000031"}});
    const QString u0 = registro(240, {{1, "34100013"}, {14, "U"}, {78, "000000000000999"}});
    // Wallet and slip number at the columns the Itaú layout gives the base reader.
    const QString t1 = registro(240, {{1, "34100013"}, {14, "T"}, {16, "06"}, {38, "109"}, {41, "00000008"},
                                      {58, "1"}, {59, "DOC-1"}, {74, "15082025"}, {82, "000000000015050"},
                                      {214, "0012"}});
    const QString u1 = registro(240, {{1, "34100013"}, {14, "U"}, {78, "000000000015050"}, {138, "14082025"},
                                      {146, "00000000"}});
    const QString u2 =
        registro(240, {{1, "34100013"}, {14, "U"}, {78, "000000000015051"}, {138, "0000000000000000"}});
    const QString trailer = registro(240, {{1, "34199999"}});
    lerRetorno(arquivo({header, u0, t1, u1, u2, trailer}));
    EXPECT_EQ(boleto.NumeroArquivo(), 31);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);  // the U before any T is skipped
    TRIRiTitulo& t = boleto.ListadeBoletos()[0];
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("00000008"));
    EXPECT_EQ(t.Carteira(), QStringLiteral("109"));
    EXPECT_EQ(t.Vencimento(), QDate(2025, 8, 15));
    EXPECT_EQ(t.ValorRecebido(), zc::Money::fromRaw(1505100));  // the second U overwrites the first
    // The second U record has zero dates, so the occurrence date stays 14 August from the first.
    EXPECT_EQ(t.DataOcorrencia(), QDate(2025, 8, 14));
    // A credit date of all zeros at 146 is read as no date.
    EXPECT_FALSE(t.DataCredito().isValid());
    EXPECT_EQ(t.MotivoRejeicaoComando(), QStringList{QStringLiteral("12")});

    boleto.Cedente().setCNPJCPF(QStringLiteral("11444777000161"));
    // The header's CNPJ 11222333000181 no longer matches the beneficiary's 11444777000161.
    EXPECT_EQ(mensagemDe([&] { lerRetorno(arquivo({header, t1, trailer})); }),
              QStringLiteral("CNPJ\\\\CPF: 11222333000181 do arquivo não corresponde aos dados do Cedente!"));
    boleto.Banco().setTipoCobranca(cobBradesco);
    // With Bradesco selected, the 240 reader refuses a file whose header names bank 341.
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().LerRetorno240({header, t1, trailer}); }),
              QStringLiteral("IT.RET não é um arquivo de retorno do BRADESCO"));
}

}  // namespace
