// Bradesco returns: the type-4 PIX record, refusal of malformed files and the code tables.

#include "BoletoFakes.h"

#include <gtest/gtest.h>

using namespace zc::boletos;
using namespace zc::boletos::testing;

namespace {

// Builds Bradesco CNAB 400 return files with registro, which places each text at its 1-based
// position in a line of the given length. SetUp gives the beneficiary the code 4567 that the
// header repeats.
class BancoBradescoRetornoTest : public ::testing::Test {
protected:
    TRIRiBoleto boleto;

    void SetUp() override {
        boleto.Banco().setTipoCobranca(cobBradesco);
        preencherCedente(boleto);
        boleto.Cedente().setCodigoCedente(QStringLiteral("4567"));
        boleto.Cedente().setCidade(QStringLiteral("Sao Paulo"));
        boleto.Cedente().setCEP(QStringLiteral("01310100"));
    }

    // The beneficiary code 4567 sits zero-filled in the 20 positions from 27, and the bank number
    // 237 sits at 77.
    static QString header() {
        return registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "00000000000000004567"}, {47, "DISTRIBUIDORA"},
                              {77, "237BRADESCO"}, {95, "020725"}});
    }
    // A type-1 detail with the slip number at 71 and the occurrence code at 109; "02" gives a
    // confirmed entry.
    static QString detalhe(const char* numero, const char* ocorrencia) {
        return registro(400, {{1, "114112223330001810"}, {22, "009"}, {26, "12340056789"}, {71, numero},
                              {109, ocorrencia}});
    }
    // A type-4 record carries the QR URL at 29 and the transaction id at 106, and it applies to
    // the detail just before it.
    static QString tipo4(const char* url, const char* txId) { return registro(400, {{1, "4"}, {29, url}, {106, txId}}); }
};

TEST_F(BancoBradescoRetornoTest, Type4RecordGivesTheTitleItsDynamicPix) {
    const QString trailer = registro(400, {{1, "9"}});
    lerRetornoDe(boleto, arquivo({header(), detalhe("00000000001", "02"),
                                  tipo4("qr.bradesco.com.br/v2/cobv/abc", "TX123"), detalhe("00000000002", "02"),
                                  tipo4("qr.bradesco.com.br/v2/cobv/def", ""), trailer}));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    TRIRiTitulo& a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.QrCode().url(), QStringLiteral("qr.bradesco.com.br/v2/cobv/abc"));
    EXPECT_EQ(a.QrCode().txId(), QStringLiteral("TX123"));
    // The EMV payload is built around the URL of the record.
    EXPECT_TRUE(a.QrCode().emv().contains(QStringLiteral("qr.bradesco.com.br/v2/cobv/abc")));
    // A URL without identifier leaves the title's PIX data untouched.
    EXPECT_TRUE(boleto.ListadeBoletos()[1].QrCode().url().isEmpty());
    // Occurrence 02 maps to a confirmed registration, and a blank reason becomes the
    // accepted-occurrence text.
    EXPECT_EQ(a.OcorrenciaOriginal().Tipo(), toRetornoRegistroConfirmado);
    EXPECT_EQ(a.DescricaoMotivoRejeicaoComando(), QStringList{QStringLiteral("00-Ocorrencia aceita")});
}

TEST_F(BancoBradescoRetornoTest, MalformedFilesAreRefusedWhole) {
    const QString trailer = registro(400, {{1, "9"}});
    EXPECT_EQ(mensagemDe([&] { lerRetornoDe(boleto, arquivo({header(), detalhe("1", "02"), QStringLiteral("4"), trailer})); }),
              QStringLiteral("Linha 3 do arquivo de retorno com 1 caracteres; o layout CNAB 400 exige 400."));
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
    // A reason the base reader cannot read drops the titles read before it.
    QString ruim = detalhe("00000000002", "03");
    // Index 318 of the string is position 319 of the record, where "X1" replaces the reason.
    ruim.replace(318, 2, QStringLiteral("X1"));
    EXPECT_FALSE(mensagemDe([&] { lerRetornoDe(boleto, arquivo({header(), detalhe("00000000001", "02"), ruim, trailer})); })
                     .isEmpty());
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
}

TEST_F(BancoBradescoRetornoTest, CodeTables) {
    TRIRiBanco& banco = boleto.Banco();
    struct Motivo {
        TRIRiTipoOcorrencia tipo;
        const char* codigo;
        const char* texto;
    };
    const Motivo kMotivos[] = {
        {toRetornoVencimentoAlterado, "P8", "P8-Alteração não Permitida - QR CODE Pago ou Cancelado"},
        {toRetornoVencimentoAlterado, "P1", "P1 - Outros Motivos"},
        {toRetornoRegistroConfirmado, "P3", "P3-Chave Pix Inválida"},
        {toRetornoRegistroConfirmado, "00", "00-Ocorrencia aceita"},
        {toRetornoBaixaRejeitada, "77", "70-Transferencia para desconto nao permitido para a carteira"},
        {toRetornoRegistroRecusado, "09", "Nosso numero duplicado"},
        {toRetornoOcorrenciasDoSacado, "116", "116-Pagador aceita/reconhece o faturamento"},
        {toRetornoDebitoTarifas, "85", "85-Sem uso"},
        {toRetornoTituloEmSer, "12", "12 - Outros Motivos"},
    };
    // The description depends on the occurrence type as well as the code: P8 and P1 under a
    // due-date change, P3 and 00 under a confirmed entry.
    for (const Motivo& m : kMotivos)
        EXPECT_EQ(banco.BancoClass().CodMotivoRejeicaoToDescricao(m.tipo, QString::fromLatin1(m.codigo)),
                  QString::fromUtf8(m.texto))
            << m.codigo;

    // The occurrence codes and texts checked here are the same in both layouts; the layout is then
    // set explicitly for the codes that differ.
    for (TRIRiLayoutRemessa layout : {c240, c400}) {
        boleto.setLayoutRemessa(layout);
        EXPECT_EQ(banco.TipoOcorrenciaToDescricao(toRetornoRegistroConfirmado), QStringLiteral("02-Entrada Confirmada"));
        EXPECT_EQ(banco.CodOcorrenciaToTipo(6), toRetornoLiquidado);
        EXPECT_EQ(banco.CodOcorrenciaToTipo(99), toRetornoOutrasOcorrencias);
    }
    boleto.setLayoutRemessa(c240);
    // Halting a protest is code 46 in CNAB 240 and 20 in CNAB 400, and a refused instruction reads
    // 26 or 32.
    EXPECT_EQ(banco.TipoOcorrenciaToCod(toRetornoRecebimentoInstrucaoSustarProtesto), QStringLiteral("46"));
    EXPECT_EQ(banco.CodOcorrenciaToTipo(26), toRetornoComandoRecusado);
    EXPECT_EQ(banco.TipoOcorrenciaToDescricao(toRetornoComandoRecusado), QStringLiteral("26-Instrução Rejeitada"));
    boleto.setLayoutRemessa(c400);
    EXPECT_EQ(banco.TipoOcorrenciaToCod(toRetornoRecebimentoInstrucaoSustarProtesto), QStringLiteral("20"));
    EXPECT_EQ(banco.TipoOcorrenciaToDescricao(toRetornoComandoRecusado), QStringLiteral("32-Instrução Rejeitada"));
    EXPECT_EQ(banco.TipoOcorrenciaToCod(toRetornoInstrucaoCancelada), QStringLiteral("02"));
}

}  // namespace
