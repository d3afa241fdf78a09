// Sicoob CNAB 240: the remittance against a reviewed file, its fields, and the return reader.

#include "BoletoFakes.h"

#include "boletos/component/Windows1252.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace zc::boletos;
using namespace zc::boletos::testing;

namespace {

class BancoSicoob240Test : public ::testing::Test {
protected:
    TRIRiBoleto boleto;

    void SetUp() override {
        boleto.Banco().setTipoCobranca(cobBancoSicoob);
        boleto.setLayoutRemessa(c240);
        boleto.setRemoveAcentosArqRemessa(true);
        // A fixed clock makes the header's date and time deterministic: positions 144-157 read
        // 15072025093005.
        boleto.setRelogio([] { return QDateTime(QDate(2025, 7, 15), QTime(9, 30, 5)); });
        TRIRiCedente& c = boleto.Cedente();
        c.setTipoInscricao(pJuridica);
        c.setCNPJCPF(QStringLiteral("11222333000181"));
        c.setNome(QStringLiteral("Livraria Ação & Cia Ltda"));
        c.setAgencia(QStringLiteral("4321"));
        c.setAgenciaDigito(QStringLiteral("0"));
        c.setConta(QStringLiteral("56789"));
        c.setContaDigito(QStringLiteral("3"));
        c.setCodigoCedente(QStringLiteral("123456"));
        c.setModalidade(QStringLiteral("01"));
        c.setConvenio(QStringLiteral("123456"));
        c.setOperacao(QStringLiteral("0"));
        c.setResponEmissao(tbCliEmite);
    }

    // Two titles: a plain one, and one with every instruction the layout carries.
    void preencherTitulos() {
        TRIRiTitulo& a = boleto.CriarTituloNaLista();
        a.setCarteira(QStringLiteral("1"));
        a.setNossoNumero(QStringLiteral("1"));
        a.setNumeroDocumento(QStringLiteral("000123/1"));
        a.setSeuNumero(QStringLiteral("123-1"));
        a.setDataDocumento(QDate(2025, 7, 15));
        a.setVencimento(QDate(2025, 8, 15));
        // fromRaw counts ten-thousandths, so 1505000 is 150,50.
        a.setValorDocumento(zc::Money::fromRaw(1505000));
        a.setParcela(1);
        a.Sacado().setNomeSacado(QStringLiteral("JOSÉ ÇÃO"));
        a.Sacado().setCNPJCPF(QStringLiteral("123.456.789-09"));
        a.Sacado().setLogradouro(QStringLiteral("Rua das Acácias"));
        a.Sacado().setNumero(QStringLiteral("15"));
        a.Sacado().setComplemento(QStringLiteral("ap 2"));
        a.Sacado().setBairro(QStringLiteral("Centro"));
        a.Sacado().setCEP(QStringLiteral("12345-678"));
        a.Sacado().setCidade(QStringLiteral("São Paulo"));
        a.Sacado().setUF(QStringLiteral("SP"));

        TRIRiTitulo& b = boleto.CriarTituloNaLista();
        b.setCarteira(QStringLiteral("1"));
        b.setNossoNumero(QStringLiteral("2"));
        b.setNumeroDocumento(QStringLiteral("000124/2"));
        b.setSeuNumero(QStringLiteral("124-2"));
        b.setDataDocumento(QDate(2025, 7, 15));
        b.setVencimento(QDate(2025, 9, 15));
        b.setValorDocumento(zc::Money::fromRaw(12345678900));  // 1.234.567,89
        b.setParcela(2);
        b.setEspecieDoc(QStringLiteral("NP"));
        b.setAceite(atSim);
        b.setValorMoraJuros(0.5);
        b.setCodigoMoraJuros(cjValorDia);
        b.setDataMoraJuros(QDate(2025, 9, 16));
        b.setValorDesconto(zc::Money::fromUnits(10));
        b.setTipoDesconto(tdValorFixoAteDataInformada);
        b.setDataDesconto(QDate(2025, 9, 10));
        b.setPercentualMulta(2.0);
        b.setDataMulta(QDate(2025, 9, 16));
        b.setDataLimitePagto(QDate(2025, 10, 15));
        b.setDiasDeProtesto(5);
        b.Mensagem() << QStringLiteral("Não receber após 30 dias.") << QStringLiteral("Pedido 124.");
        b.Sacado().setNomeSacado(QStringLiteral("Escola Pequeno Príncipe Ltda"));
        b.Sacado().setCNPJCPF(QStringLiteral("11.444.777/0001-61"));
        b.Sacado().setLogradouro(QStringLiteral("Av. Brasil"));
        b.Sacado().setNumero(QStringLiteral("1000"));
        b.Sacado().setBairro(QStringLiteral("Jardim América"));
        b.Sacado().setCEP(QStringLiteral("01430000"));
        b.Sacado().setCidade(QStringLiteral("São Paulo"));
        b.Sacado().setUF(QStringLiteral("SP"));
    }

    // The remittance is written to an in-memory buffer, so no file is created on disk.
    QByteArray gerar(int numero) {
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        boleto.GerarRemessaStream(numero, buf);
        return bytes;
    }
};

QByteArray golden(const char* nome) {
    QFile f(QStringLiteral(ZC_BOLETOS_GOLDEN_DIR "/") + QLatin1String(nome));
    // EXPECT rather than ASSERT: when the file is missing, the test goes on with an empty array
    // and the comparison that follows fails.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "missing golden file " << nome;
    return f.readAll();
}

// Positions are 1-based and inclusive, as in the bank's layout, so campo(l, 9, 13) takes mid(8,
// 5).
QString campo(const QByteArray& linha, int de, int ate) {
    return QString::fromLatin1(linha.mid(de - 1, ate - de + 1));
}

TEST_F(BancoSicoob240Test, RemittanceMatchesTheReviewedFile) {
    preencherTitulos();
    const QByteArray bytes = gerar(41);
    const bool igual = bytes == golden("sicoob_cnab240.rem");
    EXPECT_TRUE(igual) << "written beside the build as sicoob_cnab240.rem.actual for review";
    if (!igual) {
        // The actual output is written to the working directory only on a mismatch, so it can be
        // compared by hand.
        QFile atual(QStringLiteral("sicoob_cnab240.rem.actual"));
        if (atual.open(QIODevice::WriteOnly)) atual.write(bytes);
    }

    // Independent reading of what the bank checks: CR LF after every record, 240 bytes each,
    // plain ASCII, eight segments numbered in order, and the trailer counts and total.
    QList<QByteArray> linhas = bytes.split('\n');
    // Splitting on LF leaves an empty last element only when the final record also ends in CR LF.
    ASSERT_TRUE(linhas.takeLast().isEmpty());  // the trailer ends with CR LF too
    // The 12 records are the file header, the lot header, four segments for each of the two
    // titles, the lot trailer and the file trailer.
    ASSERT_EQ(linhas.size(), 12);
    for (const QByteArray& l : linhas) {
        ASSERT_TRUE(l.endsWith('\r'));
        // 241 because the CR stays on each line after splitting on LF.
        EXPECT_EQ(l.size(), 241);
        for (char ch : l) EXPECT_TRUE(uchar(ch) < 0x80);
    }
    const QByteArray segmentos = "PQRSPQRS";
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(campo(linhas[2 + i], 9, 13), QString::number(i + 1).rightJustified(5, u'0'));
        // Index 13 is position 14, the segment letter.
        EXPECT_EQ(linhas[2 + i][13], segmentos[i]);
    }
    EXPECT_EQ(campo(linhas[10], 18, 23), QStringLiteral("000010"));  // 4 x 2 + 2 records
    EXPECT_EQ(campo(linhas[10], 24, 29), QStringLiteral("000002"));
    // 150,50 + 1.234.567,89 = 1.234.718,39, written in cents and padded to 17 digits.
    EXPECT_EQ(campo(linhas[10], 30, 46), QStringLiteral("00000000123471839"));  // 150,50 + 1.234.567,89
    EXPECT_EQ(campo(linhas[11], 24, 29), QStringLiteral("000012"));
    // The file number passed to gerar(41) goes into header positions 158-163.
    EXPECT_EQ(campo(linhas[0], 158, 163), QStringLiteral("000041"));
    EXPECT_EQ(campo(linhas[0], 144, 157), QStringLiteral("15072025093005"));
    // Accents removed: "JOSÉ ÇÃO" and the beneficiary's "Ação".
    EXPECT_EQ(campo(linhas[3], 34, 41), QStringLiteral("JOSE CAO"));
    EXPECT_EQ(campo(linhas[0], 73, 96), QStringLiteral("Livraria Acao & Cia Ltda"));
}

TEST_F(BancoSicoob240Test, DetailFieldsAndWhatTheWriterSetsOnTheTitle) {
    preencherTitulos();
    // A third title with number zero, no instalment and a 250-character message exercises the
    // defaults and the truncations. Its CNPJ has 14 digits.
    TRIRiTitulo& zero = boleto.CriarTituloNaLista();
    zero.setCarteira(QStringLiteral("1"));
    zero.setNossoNumero(QStringLiteral("0"));
    zero.setVencimento(QDate(2025, 8, 15));
    zero.setValorDocumento(zc::Money::fromUnits(1));
    zero.Mensagem() << QString(250, u'x');
    zero.Sacado().setCNPJCPF(QStringLiteral("12345678000199"));
    boleto.Cedente().setModalidade(QStringLiteral(" "));

    const QList<QByteArray> l = gerar(1234567).split('\n');
    // Each title takes four records P, Q, R, S after the two headers, so title A starts at 2, B at
    // 6 and the zero title at 10.
    const QByteArray &pA = l[2], &qA = l[3], &pB = l[6], &rB = l[8], &sB = l[9], &pZ = l[10], &qZ = l[11],
                     &sZ = l[13];
    EXPECT_EQ(campo(pA, 38, 47), QStringLiteral("0000000018"));  // number 0000001, digit 8
    EXPECT_EQ(campo(pZ, 38, 47), QStringLiteral("0000000000"));  // zeros go without a digit
    EXPECT_EQ(campo(pZ, 48, 51), QStringLiteral("0102"));        // instalment 0 as 01, blank modality as 02
    // Title A has no interest, so its interest block is a single 0 followed by zeros.
    EXPECT_EQ(campo(pA, 118, 141), QStringLiteral("0") + QString(23, u'0'));
    // With no protest days set, title A gets 300; title B, with 5 days, gets 105.
    EXPECT_EQ(campo(pA, 221, 223), QStringLiteral("300"));
    // The document species NP becomes 12, and accept atSim becomes A.
    EXPECT_EQ(campo(pB, 107, 109), QStringLiteral("12A"));
    // Interest code 1, date 16/09/2025 and 0,50 a day in cents, padded to 15 digits.
    EXPECT_EQ(campo(pB, 118, 141), QStringLiteral("116092025000000000000050"));
    // Discount code 1, up to 10/09/2025, and 10,00 written as 1000.
    EXPECT_EQ(campo(pB, 142, 165), QStringLiteral("110092025000000000001000"));
    EXPECT_EQ(campo(pB, 221, 223), QStringLiteral("105"));
    // Fine code 2 from 16/09/2025, and 2.0% written as 200.
    EXPECT_EQ(campo(rB, 66, 89), QStringLiteral("216092025000000000000200"));
    EXPECT_EQ(campo(rB, 200, 207), QStringLiteral("15102025"));
    // The two messages are joined with no separator, their accents removed and the result padded
    // to 40.
    EXPECT_EQ(campo(sB, 19, 58), QStringLiteral("Nao receber apos 30 dias.Pedido 124.").leftJustified(40));
    // The 250-character message is cut to 200, and the rest of the record is blank.
    EXPECT_EQ(campo(sZ, 19, 218), QString(200, u'x'));
    EXPECT_EQ(campo(sZ, 219, 240), QString(22, u' '));
    // Inscription type 1 for the 11-digit CPF, followed by its digits padded to 15.
    EXPECT_EQ(campo(qA, 18, 33), QStringLiteral("1000012345678909"));
    EXPECT_EQ(campo(qZ, 18, 18), QStringLiteral("2"));
    EXPECT_EQ(campo(qA, 129, 136), QStringLiteral("12345678"));  // digits only: the dash cost a digit
    // File number 1234567 does not fit the header's six positions, so only 123456 is kept; the lot
    // header at 184-191 has room for all of it.
    EXPECT_EQ(campo(l[0], 158, 163), QStringLiteral("123456"));
    EXPECT_EQ(campo(l[1], 184, 191), QStringLiteral("01234567"));

    // The writer sets the payer's kind on each title from its document: 11 digits give pFisica and
    // 14 give pJuridica. It also sets the interest code to 0 for A and 1 for B.
    EXPECT_EQ(boleto.ListadeBoletos()[0].Sacado().Pessoa(), pFisica);
    EXPECT_EQ(boleto.ListadeBoletos()[2].Sacado().Pessoa(), pJuridica);
    EXPECT_EQ(boleto.ListadeBoletos()[0].CodigoMora(), QStringLiteral("0"));
    EXPECT_EQ(boleto.ListadeBoletos()[1].CodigoMora(), QStringLiteral("1"));
}

TEST_F(BancoSicoob240Test, FailuresWriteNothing) {
    struct Case {
        std::function<void(TRIRiBoleto&)> preparar;
        // When mensagem is null, the check only requires that some message was raised.
        const char* mensagem;  // null: any message
    };
    const Case kCases[] = {
        {[](TRIRiBoleto& b) { b.Cedente().setCodigoCedente(QStringLiteral("12A")); }, nullptr},
        {[](TRIRiBoleto& b) { b.ListadeBoletos()[1].setDiasDeProtesto(120); },
         "SICOOB CNAB 240: prazo de 120 dias para protesto/negativação não cabe em 2 posições."},
        {[](TRIRiBoleto& b) { b.Cedente().setResponEmissao(tbBancoPreEmite); },
         "SICOOB CNAB 240: a emissão \"banco pré-emite\" não tem código no layout; escolha quem emite o boleto."},
        // Fails on the second title, after the first one's value was added to the lot total.
        {[](TRIRiBoleto& b) { b.ListadeBoletos()[1].setParcela(100); },
         "SICOOB CNAB 240: parcela 100 não cabe no arquivo de remessa (de 1 a 99)."},
    };
    const QString dir = QDir::tempPath() + QStringLiteral("/zc-sicoob-falha");
    // The directory is cleared first, so a file left by an earlier run cannot hide or fake a
    // write.
    QDir(dir).removeRecursively();
    // Each case starts over with a fresh beneficiary and two fresh titles, so one case's change
    // does not carry into the next.
    const auto reiniciar = [&] {
        boleto.ListadeBoletos().Clear();
        SetUp();
        preencherTitulos();
        boleto.setDirArqRemessa(dir);
        boleto.setNomeArqRemessa(QStringLiteral("REM.TXT"));
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mensagem ? c.mensagem : "letters in the beneficiary code");
        reiniciar();
        c.preparar(boleto);
        const QString msg = mensagemDe([&] { boleto.GerarRemessa(1); });
        if (c.mensagem)
            EXPECT_EQ(msg, QString::fromUtf8(c.mensagem));
        else
            EXPECT_FALSE(msg.isEmpty());
        // A failure, even one reached after the first title was processed, must leave no
        // remittance file behind.
        EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/REM.TXT")));
    }
    // The next file of the same layout starts its total from zero.
    reiniciar();
    // Same total as in the full run, not increased by what the failed attempt had added.
    EXPECT_EQ(campo(gerar(2).split('\n')[10], 30, 46), QStringLiteral("00000000123471839"));
    QDir(dir).removeRecursively();
}

// A return the bank would send for the remittance: T and U segments built from the P and Q
// segments written, the first title settled and the second refused with a W reason.
QByteArray retornoDe(const QByteArray& remessa) {
    // chopped(2) drops the final CR LF, so the split has no empty last element.
    const QList<QByteArray> r = remessa.chopped(2).split('\n');
    const auto linha = [](QByteArray l) { return l.endsWith('\r') ? l.chopped(1) : l; };
    QList<QByteArray> ret;
    QByteArray header = linha(r[0]);
    // Position 143 of the copied header is changed to 2 so that it reads as a return, not a
    // remittance.
    header[142] = '2';
    ret << header << linha(r[1]);
    int seq = 0;
    for (int t = 0; t < 2; ++t) {
        // The P and Q of title t sit at 2 + 4t and 3 + 4t; the R and S segments are skipped.
        const QByteArray p = linha(r[2 + 4 * t]), q = linha(r[3 + 4 * t]);
        QByteArray T(240, ' '), U(240, ' ');
        const auto por = [](QByteArray& dst, int de, const QByteArray& v) { dst.replace(de - 1, v.size(), v); };
        // T takes the remittance's number, wallet, document, due date, value, the 25 positions
        // 196-220 of P, and the payer from Q. Occurrence 06 settles title A and 03 refuses title
        // B.
        por(T, 1, "7560001300000T 0");
        por(T, 9, QByteArray::number(++seq).rightJustified(5, '0'));
        por(T, 16, t == 0 ? "06" : "03");
        por(T, 38, p.mid(37, 10));
        por(T, 58, p.mid(57, 1));
        por(T, 59, p.mid(62, 15));
        por(T, 74, p.mid(77, 8));
        por(T, 82, p.mid(85, 15));
        por(T, 106, p.mid(195, 25));
        por(T, 133, q.mid(17, 16));
        por(T, 149, q.mid(33, 40));
        // A fee of 2,50 in cents, which reads back as fromRaw(25000).
        por(T, 199, "000000000000250");
        // Rejection reason 45 for title B, followed by zeros.
        por(T, 214, t == 0 ? "0000000000" : "0045000000");
        por(U, 1, "7560001300000U 06");
        por(U, 9, QByteArray::number(++seq).rightJustified(5, '0'));
        por(U, 18, QByteArray(75, '0'));
        por(U, 78, p.mid(85, 15));
        por(U, 93, p.mid(85, 15));
        por(U, 108, QByteArray(30, '0'));
        // Two dates: 16/08/2025, then the credit date 18/08/2025 that DataCredito reads back.
        por(U, 138, "1608202518082025");
        ret << T << U;
    }
    // W segment number 5, of type 03, adds reason 52 at positions 29-30 to the title before it, so
    // B ends with reasons 45 and 52.
    QByteArray W(240, ' ');
    W.replace(0, 17, "7560001300005W 03");
    W.replace(28, 2, "52");
    // The lot and file trailers are copied from the remittance unchanged.
    ret << W << linha(r[10]) << linha(r[11]);
    return ret.join("\r\n") + "\r\n";
}

TEST_F(BancoSicoob240Test, ReturnMadeFromTheRemittanceReadsBack) {
    preencherTitulos();
    QByteArray retorno = retornoDe(gerar(41));
    QBuffer buf(&retorno);

    // A separate reader, set up only with the beneficiary fields that the return is checked
    // against. Its CNPJ is given with punctuation.
    TRIRiBoleto leitor;
    leitor.Banco().setTipoCobranca(cobBancoSicoob);
    leitor.Cedente().setTipoInscricao(pJuridica);
    leitor.Cedente().setCNPJCPF(QStringLiteral("11.222.333/0001-81"));
    leitor.Cedente().setNome(QStringLiteral("x"));
    leitor.Cedente().setAgencia(QStringLiteral("4321"));
    leitor.Cedente().setConta(QStringLiteral("56789"));
    leitor.Cedente().setContaDigito(QStringLiteral("3"));
    leitor.LerRetorno(&buf);

    EXPECT_EQ(leitor.LayoutRemessa(), c240);
    EXPECT_EQ(leitor.NumeroArquivo(), 41);
    EXPECT_EQ(leitor.DataArquivo(), QDate(2025, 7, 15));
    ASSERT_EQ(leitor.ListadeBoletos().Count(), 2);
    TRIRiTitulo& a = leitor.ListadeBoletos()[0];
    EXPECT_EQ(a.NossoNumero(), QStringLiteral("0000001"));
    EXPECT_EQ(a.Carteira(), QStringLiteral("1"));
    // The document number comes back at its full field width of 15, with trailing blanks.
    EXPECT_EQ(a.NumeroDocumento(), QStringLiteral("000123/1       "));
    EXPECT_EQ(a.SeuNumero(), QStringLiteral("123-1"));
    EXPECT_EQ(a.Vencimento(), QDate(2025, 8, 15));
    EXPECT_EQ(a.ValorDocumento(), zc::Money::fromRaw(1505000));
    EXPECT_EQ(a.ValorPago(), zc::Money::fromRaw(1505000));
    EXPECT_EQ(a.ValorDespesaCobranca(), zc::Money::fromRaw(25000));
    EXPECT_EQ(a.DataCredito(), QDate(2025, 8, 18));
    EXPECT_EQ(a.OcorrenciaOriginal().Tipo(), toRetornoLiquidado);
    EXPECT_EQ(a.Sacado().Pessoa(), pFisica);
    EXPECT_EQ(a.Sacado().CNPJCPF(), QStringLiteral("12345678909"));
    // The name is read without accents, as the remittance wrote it.
    EXPECT_EQ(a.Sacado().NomeSacado(), QStringLiteral("JOSE CAO"));
    EXPECT_TRUE(a.MotivoRejeicaoComando().isEmpty());

    TRIRiTitulo& b = leitor.ListadeBoletos()[1];
    EXPECT_EQ(b.NossoNumero(), QStringLiteral("0000002"));
    EXPECT_EQ(b.ValorDocumento(), zc::Money::fromRaw(12345678900));
    EXPECT_EQ(b.OcorrenciaOriginal().Tipo(), toRetornoRegistroRecusado);
    EXPECT_EQ(b.Sacado().Pessoa(), pJuridica);
    EXPECT_EQ(b.Sacado().CNPJCPF(), QStringLiteral("11444777000161"));
    EXPECT_EQ(b.MotivoRejeicaoComando(), QStringList({QStringLiteral("45"), QStringLiteral("52")}));
}

TEST_F(BancoSicoob240Test, ReturnOfAnotherBeneficiaryIsRefused) {
    preencherTitulos();
    const QByteArray retorno = retornoDe(gerar(41));
    struct Case {
        std::function<void(TRIRiCedente&)> mudar;
        const char* mensagem;
    };
    const Case kCases[] = {
        {[](TRIRiCedente& c) { c.setCNPJCPF(QStringLiteral("11444777000161")); }, "CNPJ\\CPF do arquivo inválido"},
        {[](TRIRiCedente& c) { c.setAgencia(QStringLiteral("4322")); }, "Agencia do arquivo 04321 inválida, config 4322"},
        {[](TRIRiCedente& c) { c.setContaDigito(QStringLiteral("4")); },
         "Conta do arquivo 000000056789 inválida, config 0000000567894"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mensagem);
        // SetUp restores the beneficiary before each change, so each case differs from the file in
        // one field only.
        SetUp();
        c.mudar(boleto.Cedente());
        // Each read gets its own copy and buffer, so it starts from the beginning of the data.
        QByteArray copia = retorno;
        QBuffer buf(&copia);
        EXPECT_EQ(mensagemDe([&] { boleto.LerRetorno(&buf); }), QString::fromUtf8(c.mensagem));
    }
    // With the beneficiary read from the file, it is taken from there.
    boleto.setLeCedenteRetorno(true);
    QByteArray copia = retorno;
    QBuffer buf(&copia);
    boleto.LerRetorno(&buf);
    // The last case left the account digit at 4; reading 3 shows that the beneficiary was taken
    // from the file. The beneficiary code becomes the account and digit padded to 13.
    EXPECT_EQ(boleto.Cedente().ContaDigito(), QStringLiteral("3"));
    EXPECT_EQ(boleto.Cedente().CodigoCedente(), QStringLiteral("0000000567893"));
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 2);
}

}  // namespace
