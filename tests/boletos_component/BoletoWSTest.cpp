// The bank web services of the slip component against the local bank API: the dispatcher's choice of
// client, registration with one shared token, the bank's replies stored per title, refused, dropped,
// slow, compressed and malformed replies, token failures and expiry, the log (with no secret in it),
// the Santander request body and reader, and the return model.
#include "BoletoFakes.h"
#include "common/BancoLocal.h"

#include "boletos/component/webservices/BoletoWS.h"
#include "boletos/component/webservices/ItauAPI.h"
#include "boletos/component/webservices/SantanderAPI.h"
#include "boletos/component/webservices/SicoobAPI.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace zc;
using namespace zc::boletos;
using namespace zc::boletos::testing;

namespace {

// Each test starts from a Santander beneficiary with web service credentials, service version
// "V1", a 3 s timeout and the temporary folder as the log folder.
class BoletoWSTest : public ::testing::Test {
protected:
    TRIRiBoleto boleto;
    QTemporaryDir pasta;

    void SetUp() override {
        boleto.Banco().setTipoCobranca(cobSantander);
        preencherCedente(boleto);
        boleto.Cedente().setConvenio(QStringLiteral("3567206"));
        TRIRiCedenteWS& ws = boleto.Cedente().CedenteWS();
        ws.setClientID(QStringLiteral("app-santander"));
        ws.setClientSecret(QStringLiteral("s3gr&do=1"));
        ws.setKeyUser(QStringLiteral("ws-01"));
        boleto.Configuracoes().WebService().setVersaoDF(QStringLiteral("V1"));
        boleto.Configuracoes().WebService().setTimeOut(3000);
        boleto.Configuracoes().Arquivos().setPathGravarRegistro(pasta.path());
    }

    // Adds a title with a full payer. The seven-digit CEP and the punctuated CPF check that the
    // request body pads and strips them.
    TRIRiTitulo& titulo(const QString& nn, const QString& cpf = QStringLiteral("123.456.789-09")) {
        TRIRiTitulo& t = boleto.CriarTituloNaLista();
        t.setNossoNumero(nn);
        t.setNumeroDocumento(QStringLiteral("DOC") + nn);
        t.setVencimento(QDate(2030, 2, 1));
        t.setValorDocumento(Money::fromDouble(150.5));
        t.setEspecieDoc(QStringLiteral("DM"));
        TRIRiSacado& s = t.Sacado();
        s.setNomeSacado(QStringLiteral("José da Silva"));
        s.setCNPJCPF(cpf);
        s.setLogradouro(QStringLiteral("Rua das Flores"));
        s.setNumero(QStringLiteral("10"));
        s.setBairro(QStringLiteral("Centro"));
        s.setCidade(QStringLiteral("São Paulo"));
        s.setUF(QStringLiteral("SP"));
        s.setCEP(QStringLiteral("1234567"));
        return t;
    }
    // Runs the send and returns the exception's message, or "(sem erro)" when nothing was raised,
    // so tests can compare error texts directly.
    QString enviarErro() {
        try {
            boleto.Enviar();
        } catch (const ERIRiBoletoException& e) {
            return e.mensagem();
        }
        return QStringLiteral("(sem erro)");
    }
    QString log() {
        QFile f(QDir(pasta.path()).filePath(QStringLiteral("ArqBoletoWS.log")));
        // The log file is read as Windows-1252, so accented words in it can be compared as
        // QString.
        return f.open(QIODevice::ReadOnly) ? DeWindows1252(f.readAll()) : QString();
    }
    // Parses a JSON array and returns its first element as an object; the bank's replies are
    // stored as arrays.
    static QJsonObject primeiro(const QString& json) { return QJsonDocument::fromJson(json.toUtf8()).array().first().toObject(); }
};

// The dispatcher picks the writer class from the bank and, for Santander only, from the service
// version. "V1", "v1" and "1" pick the REST client, while "1.2" picks the SOAP one. Itaú and
// Sicoob ignore the version, and banks without a client fall back to the base class.
TEST_F(BoletoWSTest, DispatcherChoosesTheClientByBankAndServiceVersion) {
    struct Caso {
        TRIRiTipoCobranca banco;
        const char* versao;
        const char* escritor;
    };
    const Caso casos[] = {
        {cobSantander, "V1", "TBoletoW_Santander_API"}, {cobSantander, "v1", "TBoletoW_Santander_API"},
        {cobSantander, "1", "TBoletoW_Santander_API"},  {cobSantander, "1.2", "TBoletoW_Santander"},
        {cobItau, "1.2", "TBoletoW_Itau"},              {cobItau, "V1", "TBoletoW_Itau"},
        {cobBancoSicoob, "1.2", "TBoletoW_Sicoob"},     {cobBancoob, "V1", "TBoletoW_Sicoob"},
        {cobBradesco, "V1", "TBoletoWSClass"},          {cobBancoDoBrasil, "V1", "TBoletoWSClass"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.versao);
        boleto.Configuracoes().WebService().setVersaoDF(QLatin1String(c.versao));
        TBoletoWS ws(boleto);
        ws.SelecionarClassesBanco(c.banco);
        EXPECT_STREQ(ws.ClasseEscritor(), c.escritor);
    }
}

// A bank without a client fails at once with the base class's "not implemented" message. At the
// simple log level that failure is the only line written to the log, and it ends with "Falha
// Envio:" plus the message.
TEST_F(BoletoWSTest, BankWithoutClientFailsAtOnceAndLogsTheReason) {
    boleto.Banco().setTipoCobranca(cobBradesco);
    titulo(QStringLiteral("1"));
    boleto.Configuracoes().Arquivos().setLogNivel(logSimples);
    EXPECT_EQ(enviarErro(), "Erro: TBoletoWSClassMetodo Gerar Remessa nao Implementado ");
    const QStringList linhas = log().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_TRUE(linhas[0].endsWith(" - Falha Envio: TBoletoWSClassMetodo Gerar Remessa nao Implementado ")) << linhas[0].toStdString();
    EXPECT_EQ(boleto.Configuracoes().Arquivos().NomeArquivoLog(), "ArqBoletoWS.log");
}

TEST_F(BoletoWSTest, EmptyListIsRefusedBeforeAnyConnection) {
    EXPECT_EQ(enviarErro(), "Lista de Boletos está vazia");
}

// One token request serves all three registrations, and each registration carries that token and
// the client id. The second title's cleared CPF makes the bank refuse it, yet Enviar returns true
// because only the last title's exchange counts for the result. Each title still keeps its own
// reply, in list order.
TEST_F(BoletoWSTest, ThreeTitlesRegisteredWithOneTokenEachWithItsOwnReply) {
    test::BancoLocal banco;
    boleto.Configuracoes().WebService().setServidor(banco.host());
    boleto.Cedente().PIX().setTipoChavePIX(tchCNPJ);
    boleto.Cedente().PIX().setChave(QStringLiteral("11222333000181"));
    for (const char* nn : {"101", "102", "103"}) titulo(QLatin1String(nn));
    boleto.ListadeBoletos()[1].Sacado().setCNPJCPF(QString());   // refused by the bank
    EXPECT_TRUE(boleto.Enviar());   // the last title's exchange decides
    EXPECT_EQ(banco.pedidos("POST /auth/").size(), 1);
    const QStringList registros = banco.pedidos("POST /collection_bill_management/v2/workspaces/ws-01/bank_slips");
    ASSERT_EQ(registros.size(), 3);
    for (const QString& r : registros) EXPECT_TRUE(r.contains(" bearer:tk-1 app:app-santander ")) << r.toStdString();
    ASSERT_EQ(boleto.TotalListaRetornoWeb(), 3);
    EXPECT_EQ(primeiro(boleto.GetListaRetornoWeb(0).JSON).value("bankNumber").toString(), "000000000101");
    EXPECT_EQ(primeiro(boleto.GetListaRetornoWeb(1).JSON).value("_errors").toArray().size(), 1);
    EXPECT_EQ(primeiro(boleto.GetListaRetornoWeb(2).JSON).value("bankNumber").toString(), "000000000103");
    // The request as the bank received it.
    const QJsonObject corpo = QJsonDocument::fromJson(registros[0].section(' ', 4).toUtf8()).object();
    EXPECT_EQ(corpo.value("environment").toString(), "PRODUCAO");
    // 150.5 is written with two decimals, the seven-digit CEP is padded to "01234-567", and the
    // CPF is reduced to its digits.
    EXPECT_EQ(corpo.value("nominalValue").toString(), "150.50");
    EXPECT_EQ(corpo.value("payer").toObject().value("zipCode").toString(), "01234-567");
    EXPECT_EQ(corpo.value("payer").toObject().value("documentType").toString(), "CPF");
    EXPECT_EQ(corpo.value("payer").toObject().value("documentNumber").toString(), "12345678909");
    EXPECT_EQ(corpo.value("key").toObject().value("type").toString(), "CNPJ");
    // No discount was set on the title, so the body has no discount object.
    EXPECT_FALSE(corpo.contains("discount"));
}

// The reader fills the title's return from the bank's reply. It can also be driven by hand:
// setting HTTPResultCode and RetWS and calling LerRetorno shows how refusals, empty answers and
// broken JSON are read.
TEST_F(BoletoWSTest, ReplyReadIntoTheTitlesReturn) {
    test::BancoLocal banco;
    boleto.Configuracoes().WebService().setServidor(banco.host());
    TRIRiTitulo& t = titulo(QStringLiteral("0"));
    t.setNossoNumero(QStringLiteral("4321"));
    TBoletoWS ws(boleto);
    ASSERT_TRUE(ws.Enviar());
    TRetornoEnvioClass& leitor = *ws.RetornoBanco();
    EXPECT_EQ(leitor.HTTPResultCode, 201);
    EXPECT_TRUE(leitor.RetornoEnvio(0));
    const TRIRiBoletoRetornoWS& r = t.RetornoWeb();
    // The bank number "4321" comes back padded to 12 digits.
    EXPECT_EQ(r.DadosRet.TituloRet.NossoNumero, "000000004321");
    EXPECT_EQ(r.DadosRet.TituloRet.ValorDocumento, Money::fromDouble(150.5));
    EXPECT_EQ(r.DadosRet.TituloRet.Vencimento, QDate(2030, 2, 1));
    EXPECT_TRUE(r.DadosRet.TituloRet.EMV.startsWith("000201"));
    EXPECT_EQ(t.QrCode().emv(), r.DadosRet.TituloRet.EMV);
    // The return keeps the exact request that was sent, the same text as the reader's EnvWS.
    EXPECT_EQ(r.JSONEnvio, leitor.EnvWS);

    // A refusal: the bank's code, message and one rejection per error.
    leitor.HTTPResultCode = 400;
    leitor.RetWS = QStringLiteral(R"([{"_errorCode":400,"_message":"Bad Request","_errors":[)"
                                  R"({"_code":"1","_field":"a","_message":"m1"},{"_code":"2","_field":"b","_message":"m2"}]}])");
    TRIRiBoletoRetornoWS recusa;
    // LerRetorno still returns true for a refusal. The status becomes CodRetorno, and each entry
    // of "_errors" becomes one rejection with an empty Valor.
    EXPECT_TRUE(leitor.LerRetorno(recusa));
    EXPECT_EQ(recusa.CodRetorno, "400");
    ASSERT_EQ(recusa.ListaRejeicao.size(), 2u);
    EXPECT_EQ(recusa.ListaRejeicao[1].Campo, "b");
    EXPECT_TRUE(recusa.ListaRejeicao[1].Valor.isEmpty());
    // An empty answer with a known status.
    leitor.HTTPResultCode = 501;
    leitor.RetWS.clear();
    TRIRiBoletoRetornoWS vazio;
    // An empty body with a known status gives a single rejection whose code is the status and
    // whose message is that status's standard text.
    EXPECT_TRUE(leitor.LerRetorno(vazio));
    ASSERT_EQ(vazio.ListaRejeicao.size(), 1u);
    EXPECT_EQ(vazio.ListaRejeicao[0].Codigo, "501");
    EXPECT_EQ(vazio.ListaRejeicao[0].Mensagem,
              "O servidor não oferece suporte à funcionalidade necessária para atender à solicitação");
    // Not a JSON list: refused with a message.
    leitor.HTTPResultCode = 201;
    leitor.RetWS = QStringLiteral("[ {\"bankNumber\": ");
    TRIRiBoletoRetornoWS cortado;
    // A reply that cut off in the middle of the JSON is not read as a refusal; it raises
    // ERIRiBoletoWSException.
    EXPECT_THROW(leitor.LerRetorno(cortado), ERIRiBoletoWSException);
}

// The local bank behaves according to the words in its host. A refused connection and a status of
// 208 keep that status and code 0. A dropped connection, or a reply slower than the 500 ms
// timeout, gives status 500 with code 1. Compressed and malformed replies are still accepted with
// 201. Each pass uses a new bank number (300, 301, ...), so the bank never sees a duplicate.
TEST_F(BoletoWSTest, RefusedDroppedSlowCompressedAndCutReplies) {
    test::BancoLocal banco;
    TRIRiWebService& ws = boleto.Configuracoes().WebService();
    ws.setTimeOut(500);
    titulo(QStringLiteral("201"));
    struct Caso {
        const char* palavras;
        bool aceito;
        int status;
        int codigo;
    };
    const Caso casos[] = {
        {"recusa", false, 503, 0}, {"status=208", false, 208, 0}, {"queda", false, 500, 1},
        {"lento=1500", false, 500, 1}, {"gzip", true, 201, 0}, {"malformado", true, 201, 0},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.palavras);
        boleto.ListadeBoletos()[0].setNossoNumero(QString::number(300 + n++));
        ws.setServidor(banco.host(QLatin1String(c.palavras)));
        TBoletoWS d(boleto);
        EXPECT_EQ(d.Enviar(), c.aceito);
        EXPECT_EQ(d.RetornoBanco()->HTTPResultCode, c.status);
        EXPECT_EQ(d.RetornoBanco()->CodRetorno, c.codigo);
        // Msg always starts with the HTTP status, whatever the outcome was.
        EXPECT_TRUE(d.RetornoBanco()->Msg.startsWith(QStringLiteral("HTTP_Code=%1").arg(c.status)));
    }
    // The compressed reply was stored inflated.
    TBoletoWS d(boleto);
    ws.setServidor(banco.host(QStringLiteral("gzip")));
    boleto.ListadeBoletos()[0].setNossoNumero(QStringLiteral("399"));
    ASSERT_TRUE(d.Enviar());
    // The gzip reply is stored inflated, so its bankNumber can be read straight from the title's
    // JSON.
    EXPECT_EQ(primeiro(boleto.ListadeBoletos()[0].RetornoWeb().JSON).value("bankNumber").toString(), "000000000399");
}

// Each kind of token failure stops the send with "Falha na Autenticação" and the status or
// connection error. An empty client secret is refused before any request is made. The final check
// shows that no registration request reached the bank in any of these cases.
TEST_F(BoletoWSTest, TokenFailuresStopTheSendBeforeTheBankIsCalled) {
    test::BancoLocal banco;
    TRIRiWebService& ws = boleto.Configuracoes().WebService();
    titulo(QStringLiteral("501"));
    ws.setServidor(banco.host(QStringLiteral("token-recusa")));
    EXPECT_EQ(enviarErro(), "Erro: Falha na Autenticação: HTTP_Code=503 Erro=");
    ws.setServidor(banco.host(QStringLiteral("token-queda")));
    EXPECT_TRUE(enviarErro().startsWith("Erro: Falha na Autenticação: Falha na comunicação com"));
    ws.setServidor(banco.host(QStringLiteral("token-malformado")));
    EXPECT_TRUE(enviarErro().startsWith("Erro: Falha na Autenticação: HTTP_Code=200 Erro={"));
    ws.setServidor(banco.host());
    boleto.Cedente().CedenteWS().setClientSecret(QStringLiteral("errado"));
    EXPECT_EQ(enviarErro(), "Erro: Falha na Autenticação: HTTP_Code=401 Erro=Credenciais inválidas");
    boleto.Cedente().CedenteWS().setClientSecret(QString());
    EXPECT_EQ(enviarErro(), "Erro: Client_Secret não Informado");
    EXPECT_TRUE(banco.pedidos("POST /collection").isEmpty());
}

// Against the "expirado" host the first token expires before the second title, so a second token
// is requested and the second registration carries tk-2.
TEST_F(BoletoWSTest, ExpiredTokenIsRequestedAgainAndAKeptOneIsReused) {
    test::BancoLocal banco;
    boleto.Configuracoes().WebService().setServidor(banco.host(QStringLiteral("expirado")));
    titulo(QStringLiteral("601"));
    titulo(QStringLiteral("602"));
    ASSERT_TRUE(boleto.Enviar());
    EXPECT_EQ(banco.pedidos("POST /auth/").size(), 2);
    const QStringList r = banco.pedidos("POST /collection");
    ASSERT_EQ(r.size(), 2);
    EXPECT_TRUE(r[1].contains("bearer:tk-2"));

    // A handler hands a token it kept, valid for an hour: no request, and it hears of it afterwards.
    boleto.Configuracoes().WebService().setServidor(banco.host());
    QStringList ouvidos;
    // The server only knows the tokens it gave: tk-1 is one.
    boleto.setOnAntesAutenticar([](QString& token, QDateTime& validade) {
        token = QStringLiteral("tk-1");
        validade = QDateTime::currentDateTime().addSecs(3600);
    });
    // The after-authentication handler is called once per title, even when the token came from the
    // before handler, which gives two "tk-1" entries.
    boleto.setOnDepoisAutenticar([&](const QString& token, const QDateTime&) { ouvidos << token; });
    boleto.ListadeBoletos()[0].setNossoNumero(QStringLiteral("603"));
    boleto.ListadeBoletos()[1].setNossoNumero(QStringLiteral("604"));
    ASSERT_TRUE(boleto.Enviar());
    EXPECT_EQ(banco.pedidos("POST /auth/").size(), 2);
    EXPECT_EQ(ouvidos, (QStringList{"tk-1", "tk-1"}));
}

// Even at the most detailed log level, the client secret is written as "***" and the bearer token
// never appears in the log.
TEST_F(BoletoWSTest, LogKeepsNoSecret) {
    test::BancoLocal banco;
    boleto.Configuracoes().WebService().setServidor(banco.host());
    boleto.Configuracoes().Arquivos().setLogNivel(logParanoico);
    titulo(QStringLiteral("701"));
    ASSERT_TRUE(boleto.Enviar());
    const QString texto = log();
    EXPECT_TRUE(texto.contains("Comando Enviar: TBoletoW_Santander_API"));
    EXPECT_TRUE(texto.contains("Código do Envio: 201"));
    EXPECT_TRUE(texto.contains("client_secret=***"));
    EXPECT_FALSE(texto.contains("s3gr")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("tk-1")) << texto.toStdString();

    // A handler that takes the lines gets them all, also with the log off.
    boleto.Configuracoes().Arquivos().setLogNivel(logNenhum);
    int linhas = 0;
    // A log handler that sets tratado receives every log line, even with logging off.
    boleto.Configuracoes().Arquivos().setOnGravarLog([&](const QString&, bool& tratado) {
        ++linhas;
        tratado = true;
    });
    boleto.ListadeBoletos()[0].setNossoNumero(QStringLiteral("702"));
    ASSERT_TRUE(boleto.Enviar());
    EXPECT_GT(linhas, 5);
}

// A write-off that the bank answers as already written off is sent a second time. Both answers are
// kept in the title's JSON as a two-element array, and the second one decides the result.
TEST_F(BoletoWSTest, WriteOffAnsweredBaixadoIsSentAgainAndTheSecondAnswerDecides) {
    test::BancoLocal banco;
    boleto.Configuracoes().WebService().setServidor(banco.host());
    titulo(QStringLiteral("801"));
    ASSERT_TRUE(boleto.Enviar());
    boleto.Configuracoes().WebService().setOperacao(tpBaixa);
    ASSERT_TRUE(boleto.Enviar());
    EXPECT_EQ(banco.pedidos("PATCH ").size(), 2);
    const QJsonArray respostas = QJsonDocument::fromJson(boleto.ListadeBoletos()[0].RetornoWeb().JSON.toUtf8()).array();
    EXPECT_EQ(respostas.size(), 2);
}

// The Santander body rules refuse daily interest, a fixed fine and a percentage discount up to a
// date. Each refusal is raised before the request is sent, so the bank gets no registration.
TEST_F(BoletoWSTest, BodyRulesRefuseWhatTheBankCannotTake) {
    test::BancoLocal banco;
    boleto.Configuracoes().WebService().setServidor(banco.host());
    TRIRiTitulo& t = titulo(QStringLiteral("901"));
    t.setValorMoraJuros(1.5);
    t.setCodigoMoraJuros(cjValorDia);
    EXPECT_EQ(enviarErro(), "Erro: Permitido apenas taxa mensal de juros");
    t.setCodigoMoraJuros(cjTaxaMensal);
    t.setPercentualMulta(2);
    t.setMultaValorFixo(true);
    EXPECT_EQ(enviarErro(), "Erro: Permitido multa apenas como percentual!");
    t.setMultaValorFixo(false);
    t.setValorDesconto(Money::fromUnits(5));
    t.setDataDesconto(QDate(2030, 1, 20));
    t.setTipoDesconto(tdPercentualAteDataInformada);
    EXPECT_EQ(enviarErro(), "Erro: Modalidade de desconto não permitida");
    EXPECT_TRUE(banco.pedidos("POST /collection").isEmpty());
}

// Itaú needs a scope before anything is sent. Its registration carries the token and the
// beneficiary's CNPJ in the app field instead of the client id, and the body uses the bank's
// fixed-width fields.
TEST_F(BoletoWSTest, ItauRegistrationWithBasicTokenCompanyKeyAndItsReplyRead) {
    test::BancoLocal banco;
    boleto.Banco().setTipoCobranca(cobItau);
    preencherCedente(boleto);
    boleto.Cedente().setTipoInscricao(pJuridica);
    boleto.Cedente().setCNPJCPF(QStringLiteral("11222333000181"));
    TRIRiCedenteWS& cws = boleto.Cedente().CedenteWS();
    cws.setClientID(QStringLiteral("app-itau"));
    cws.setClientSecret(QStringLiteral("segredo-itau"));
    cws.setKeyUser(QStringLiteral("chave-itau"));
    boleto.Configuracoes().WebService().setServidor(banco.host());
    TRIRiTitulo& t = titulo(QStringLiteral("12345678"));
    t.setCarteira(QStringLiteral("109"));
    t.setDataDocumento(QDate(2030, 1, 2));
    EXPECT_EQ(enviarErro(), "Erro: Scope não Informado");
    cws.setScope(QStringLiteral("readonly"));

    TBoletoWS ws(boleto);
    ASSERT_TRUE(ws.Enviar());
    const QStringList pedidos = banco.pedidos("POST /router-gateway-app/public/codigo_barras/registro bearer:tk-1 app:11222333000181 ");
    ASSERT_EQ(pedidos.size(), 1);
    const QJsonObject corpo = QJsonDocument::fromJson(pedidos[0].section(' ', 4).toUtf8()).object();
    EXPECT_EQ(corpo.value("tipo_ambiente").toInt(), 1);
    // 150.50 is written in cents and zero-padded to 17 digits; the "DM" kind becomes "01", and the
    // CEP is padded without a hyphen.
    EXPECT_EQ(corpo.value("valor_cobrado").toString(), "00000000000015050");
    EXPECT_EQ(corpo.value("especie").toString(), "01");
    EXPECT_EQ(corpo.value("tipo_carteira_titulo").toInt(), 109);
    EXPECT_EQ(corpo.value("beneficiario").toObject().value("conta_beneficiario").toString(), "0056789");
    EXPECT_EQ(corpo.value("pagador").toObject().value("cep_pagador").toString(), "01234567");
    // With no discount set, the body still carries one discount group of type 0.
    EXPECT_EQ(corpo.value("grupo_desconto").toArray(), (QJsonArray{QJsonObject{{"tipo_desconto", 0}}}));
    EXPECT_EQ(corpo.value("recebimento_divergente").toObject(), (QJsonObject{{"tipo_autorizacao_recebimento", "1"}}));

    TRetornoEnvioClass& leitor = *ws.RetornoBanco();
    ASSERT_TRUE(leitor.RetornoEnvio(0));
    const TRIRiBoletoTituloRet& r = t.RetornoWeb().DadosRet.TituloRet;
    EXPECT_EQ(r.NossoNumero, "12345678");
    EXPECT_EQ(t.RetornoWeb().DadosRet.IDBoleto.NossoNum, "12345678");
    EXPECT_EQ(r.ValorDocumento, Money::fromDouble(150.5));
    EXPECT_EQ(r.Mensagem, QStringList{"ATÉ O VENCIMENTO PAGUE EM QUALQUER BANCO"});

    // The bank's refusal read into the return: code, message and one rejection per detail.
    t.Sacado().setCNPJCPF(QString());
    EXPECT_FALSE(ws.Enviar());
    TRIRiBoletoRetornoWS recusa;
    ASSERT_TRUE(leitor.LerRetorno(recusa));
    EXPECT_EQ(recusa.CodRetorno, "400");
    EXPECT_EQ(recusa.OriRetorno, "Erro de validação");
    ASSERT_EQ(recusa.ListaRejeicao.size(), 1u);
    EXPECT_EQ(recusa.ListaRejeicao[0].Campo, "cpf_cnpj_pagador");
    // The same TBoletoWS sent twice asked for only one token.
    EXPECT_EQ(banco.pedidos("POST /identity/").size(), 1);   // the token served both titles
}

// Sicoob uses the sandbox unless production is set. There it sends the bank's fixed bearer without
// asking for a token, and the body is a JSON array of slips.
TEST_F(BoletoWSTest, SicoobRegistrationInSandboxAndProductionAndItsReplyRead) {
    test::BancoLocal banco;
    boleto.Banco().setTipoCobranca(cobBancoSicoob);
    preencherCedente(boleto);
    boleto.Cedente().setCodigoCedente(QStringLiteral("123456"));
    boleto.Cedente().setModalidade(QStringLiteral("1"));
    TRIRiCedenteWS& cws = boleto.Cedente().CedenteWS();
    cws.setClientID(QStringLiteral("coop-1"));
    cws.setClientSecret(QString());
    cws.setScope(QStringLiteral("cobranca_boletos_incluir"));
    TRIRiWebService& ws = boleto.Configuracoes().WebService();
    ws.setServidor(banco.host());
    TRIRiTitulo& t = titulo(QStringLiteral("1234"));

    // The sandbox takes the bank's fixed token: no token request.
    {
        TBoletoWS d(boleto);
        ASSERT_TRUE(d.Enviar());
        EXPECT_TRUE(banco.pedidos("POST /auth/").isEmpty());
        const QStringList pedidos = banco.pedidos("POST /sicoob/sandbox/cobranca-bancaria/v2/boletos bearer:7d2e5a90");
        ASSERT_EQ(pedidos.size(), 1);
        const QJsonArray corpo = QJsonDocument::fromJson(pedidos[0].section(' ', 4).toUtf8()).array();
        ASSERT_EQ(corpo.size(), 1);
        const QJsonObject b = corpo.first().toObject();
        EXPECT_EQ(b.value("numeroContrato").toInt(), 123456);
        EXPECT_EQ(b.value("numeroContaCorrente").toInteger(), 567890);
        EXPECT_EQ(b.value("valor").toDouble(), 150.5);
        // The due date is sent as an ISO date-time at midnight.
        EXPECT_TRUE(b.value("dataVencimento").toString().startsWith("2030-02-01T00:00:00"));
        EXPECT_EQ(b.value("tipoJurosMora").toInt(), 1);
        ASSERT_TRUE(d.RetornoBanco()->RetornoEnvio(0));
        EXPECT_EQ(t.RetornoWeb().DadosRet.TituloRet.EMV.left(14), "00020101021226");
        EXPECT_EQ(t.RetornoWeb().DadosRet.TituloRet.ValorDocumento, Money::fromDouble(150.5));
        EXPECT_TRUE(t.RetornoWeb().ListaRejeicao.empty());
    }
    // Production asks for a token with the client id (and the id as secret).
    ws.setAmbiente(taProducao);
    t.Sacado().setCNPJCPF(QString());
    TBoletoWS d(boleto);
    EXPECT_FALSE(d.Enviar());
    ASSERT_EQ(banco.pedidos("POST /auth/realms/cooperado/protocol/openid-connect/token").size(), 1);
    EXPECT_EQ(banco.pedidos("POST /cobranca-bancaria/v2/boletos bearer:tk-1 app:coop-1").size(), 1);
    EXPECT_EQ(cws.ClientSecret(), "coop-1");
    TRIRiBoletoRetornoWS recusa;
    d.RetornoBanco()->LerRetorno(recusa);
    ASSERT_EQ(recusa.ListaRejeicao.size(), 1u);
    EXPECT_EQ(recusa.ListaRejeicao[0].Codigo, "5001");
    // A query of the whole list is not offered by this client.
    ws.setOperacao(tpConsulta);
    EXPECT_EQ(enviarErro(), "Erro: TBoletoW_SicoobOperação CONSULTA_BOLETO nao Implementado para este Banco");
}

// Version "1.2" selects the Santander SOAP client, which posts a single envelope. The NSU is the
// document number followed by the installment, the NSU date is the document date as ddMMyyyy, and
// the ticket comes from the title's message.
TEST_F(BoletoWSTest, SantanderSoapRegistrationPostsTheEnvelopeAndReadsTheAnswer) {
    test::BancoLocal banco;
    boleto.Configuracoes().WebService().setVersaoDF(QStringLiteral("1.2"));
    boleto.Configuracoes().WebService().setServidor(banco.host());
    TRIRiTitulo& t = titulo(QStringLiteral("1"));
    t.setNumeroDocumento(QStringLiteral("NF<1>&"));
    t.setParcela(2);
    t.setDataDocumento(QDate(2030, 1, 2));
    t.Mensagem() << QStringLiteral("TICKET-123");
    TBoletoWS ws(boleto);
    ASSERT_TRUE(ws.Enviar());
    const QStringList pedidos = banco.pedidos("POST /ymbsrv/CobrancaV3EndpointService");
    ASSERT_EQ(pedidos.size(), 1);
    // The data escaped inside the envelope; the sandbox environment.
    EXPECT_TRUE(pedidos[0].contains("<soapenv:Header/><soapenv:Body><impl:registraTitulo><dto><dtNsu>02012030</dtNsu>"
                                    "<estacao>app-santander</estacao><nsu>NF&lt;1&gt;&amp;2</nsu><ticket>TICKET-123</ticket>"
                                    "<tpAmbiente>T</tpAmbiente></dto></impl:registraTitulo></soapenv:Body>"))
        << pedidos[0].toStdString();
    ASSERT_TRUE(ws.RetornoBanco()->RetornoEnvio(0));
    const TRIRiBoletoRetornoWS& r = t.RetornoWeb();
    EXPECT_EQ(r.DadosRet.ControleNegocial.NSU, "NF<1>&2");
    EXPECT_EQ(r.DadosRet.IDBoleto.LinhaDig, "03399.12345");
    EXPECT_EQ(r.DadosRet.Excecao, "00000 - Título registrado & aceito");

    // A fault of the service is an error with the bank's status kept for the message.
    t.Mensagem().clear();
    // With no ticket in the message, the service answers with a fault. The error message carries
    // the HTTP 500 status and the envelope, and ends with the bank's status text.
    const QString erro = enviarErro();
    EXPECT_TRUE(erro.startsWith("Erro: 0\r\nHTTP_Code=500 <soapenv:Envelope")) << erro.toStdString();
    EXPECT_TRUE(erro.endsWith("\r\nErro HTTP 500 do serviço do banco.")) << erro.toStdString();
}

// Assign appends the source's rejections to the ones already in the target, so the target has one
// old and two new entries. Paid value and EMV are copied, while the fee and the request JSON are
// not.
TEST(RetornoWSTest, AssignAppendsRejectionsAndKeepsTheFee) {
    TRIRiBoletoRetornoWS de, para;
    para.CriarRejeicaoLista().Campo = QStringLiteral("antiga");
    for (const char* c : {"a", "b"}) {
        TRIRiBoletoRejeicao& r = de.CriarRejeicaoLista();
        r.Campo = QLatin1String(c);
        r.Mensagem = QStringLiteral("m");
        r.Ocorrencia = QStringLiteral("o");
    }
    de.JSONEnvio = QStringLiteral("pedido");
    de.DadosRet.TituloRet.ValorTarifa = 2.5;
    de.DadosRet.TituloRet.ValorPago = Money::fromUnits(7);
    de.DadosRet.TituloRet.EMV = QStringLiteral("emv");
    para.Assign(de);
    ASSERT_EQ(para.ListaRejeicao.size(), 3u);
    EXPECT_EQ(para.ListaRejeicao[2].Campo, "b");
    EXPECT_EQ(para.ListaRejeicao[2].Ocorrencia, "o");
    EXPECT_EQ(para.DadosRet.TituloRet.ValorTarifa, 0);
    EXPECT_EQ(para.DadosRet.TituloRet.ValorPago, Money::fromUnits(7));
    EXPECT_EQ(para.DadosRet.TituloRet.EMV, "emv");
    EXPECT_TRUE(para.JSONEnvio.isEmpty());
}

}  // namespace
