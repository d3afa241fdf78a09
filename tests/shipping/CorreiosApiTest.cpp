// The Correios API client against the local postal-service server: the token kept sealed and reused,
// three attempts on failure (wrong status, refused, dropped, malformed, slow and closed ports), the
// contract lookups, the pre-posting and the body it sends.
#include "CorreiosLocal.h"

#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"
#include "shipping/correios/CorreiosApi.h"
#include "shipping/correios/PrePostagemBody.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>

using namespace zc;

// Each test gets a fresh local postal server, started when the fixture is built, so its request
// log holds only that test's calls.
class CorreiosApiTest : public test::ShippingTest {
protected:
    void SetUp() override {
        test::ShippingTest::SetUp();
        // If the base setup skipped or failed, the contract is not written, since the database may
        // not be usable.
        if (IsSkipped() || HasFatalFailure()) return;
        test::GravarContratoLocal(ctx(), server.host());
    }
    // Only branch 001's host is changed, and only objects created or reloaded after this call go
    // to the new address.
    void apontar(const QString& host) {
        conn().execute("UPDATE correios SET host_api = :h WHERE filial = '001'", {{":h", host}});
    }
    test::CorreiosLocal server;
    net::HttpClient http;
};

TEST_P(CorreiosApiTest, TokenIsKeptSealedAndReusedUntilTheKindChanges) {
    shipping::CorreiosApi api(ctx(), http, "001");
    ASSERT_TRUE(api.Autoriza_Correios(shipping::kTokenContrato));
    EXPECT_TRUE(api.Autoriza_Correios(shipping::kTokenContrato));
    // The log line is method, path, authentication and body, so a count of 1 proves the second
    // call reused the first token.
    EXPECT_EQ(server.contar("POST /token/v1/autentica/contrato basic:loja:chave-api {\"numero\": \"9912345678\"}"), 1);

    // The stored secrets must carry the enc1: prefix and must not contain their plain values,
    // while dt_token must lie in the future for the token to be reusable.
    db::Query q(conn(), "SELECT senha, cod_api, token, cod_adm, dt_token FROM correios WHERE filial = '001'");
    q.exec();
    ASSERT_TRUE(q.next());
    for (const char* c : {"senha", "cod_api", "token"}) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(q.str(c).startsWith("enc1:"));
    }
    EXPECT_FALSE(q.str("token").contains("tk-"));
    EXPECT_FALSE(q.str("cod_api").contains("chave-api"));
    EXPECT_EQ(q.str("cod_adm"), "CONTRATO");
    EXPECT_GT(q.dateTime("dt_token"), QDateTime::currentDateTime());
    q.finish();

    // Another session reads the stored token and needs no request for the same kind.
    shipping::CorreiosApi outra(ctx(), http, "001");
    // The prefix "POST /token" covers both the contract and card endpoints, so a count still at 1
    // means the new session made no request of either kind.
    EXPECT_TRUE(outra.Autoriza_Correios(shipping::kTokenContrato));
    EXPECT_EQ(server.contar("POST /token"), 1);
    // The card's token replaces it.
    EXPECT_TRUE(outra.Autoriza_Correios(shipping::kTokenCartao));
    // Switching to the card kind authenticates with the card number instead of the contract number
    // and records CARTAO as the stored kind.
    EXPECT_EQ(server.contar("POST /token/v1/autentica/cartaopostagem basic:loja:chave-api {\"numero\": \"0076543210\"}"), 1);
    EXPECT_EQ(conn().scalar("SELECT cod_adm FROM correios").toString(), "CARTAO");
}

TEST_P(CorreiosApiTest, TokenFailsAfterThreeAttempts) {
    // Listening on port 0 takes a free port, and closing it leaves an address where connections
    // are refused, so that case logs no requests at all.
    QTcpServer livre;
    ASSERT_TRUE(livre.listen(QHostAddress::LocalHost, 0));
    const QString fechado = QStringLiteral("http://127.0.0.1:%1").arg(livre.serverPort());
    livre.close();
    struct Case {
        QString host;
        int pedidos;
    } cases[] = {{server.host("status=200"), 3},  // only 201 gives a token
                 {server.host("recusa"), 3},
                 {server.host("queda"), 3},
                 {server.host("malformado"), 3},
                 {server.host("lento=2000"), 3},
                 {fechado, 0}};
    // The server log is cumulative, so each case compares the difference against the previous
    // total.
    int antes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        apontar(c.host);
        shipping::CorreiosApi api(ctx(), http, "001");
        // 300 ms is well under the 2000 ms delay of the slow case, so that case times out on each
        // attempt.
        api.timeoutMs = 300;
        EXPECT_FALSE(api.Autoriza_Correios(shipping::kTokenContrato));
        EXPECT_EQ(api.lastError(), "Erro ao obter o token nos Correios. Verifique suas credenciais.");
        EXPECT_EQ(server.contar("POST /token") - antes, c.pedidos);
        antes = server.contar("POST /token");
        // A failed authorization must leave no token stored.
        EXPECT_TRUE(conn().scalar("SELECT token FROM correios").isNull());
    }
    // Wrong credentials.
    apontar(server.host());
    // The contract is rewritten with an API key the server does not accept, while the host again
    // points at the working server.
    shipping::DadosContrato d;
    d.CONTRATO = "9912345678";
    d.COD_API = "outra";
    shipping::GravarContratoCorreios(ctx(), "001", d);
    shipping::CorreiosApi api(ctx(), http, "001");
    EXPECT_FALSE(api.Autoriza_Correios(shipping::kTokenContrato));
}

TEST_P(CorreiosApiTest, ContractLookupsAndTheirErrors) {
    shipping::CorreiosApi api(ctx(), http, "001");
    ASSERT_TRUE(api.Autoriza_Correios(shipping::kTokenContrato));
    // The CEP is accepted with a hyphen here and without one further down.
    EXPECT_EQ(api.CEP_Correios("01001-000"), "Praça da Sé\r\nBairro: Sé\r\nSão Paulo - SP\r\n");
    EXPECT_EQ(api.CEP_Correios("99999-999"), "CEP inválido ou não encontrado");
    const QString servicos = api.Servicos_Correios("11.222.333/0001-81", "9912345678");
    // Fifty line breaks means exactly fifty services, one per line.
    EXPECT_EQ(servicos.count("\r\n"), 50);  // the first page only
    EXPECT_TRUE(servicos.startsWith("03001  SERVICO 1 (ENCOMENDA)\r\n"));
    EXPECT_EQ(api.Servicos_Correios("11222333000181", "123"), "Não foram encontrados Serviços para este CNPJ ou Contrato");
    EXPECT_EQ(api.Cartoes_Correios("11222333000181", "9912345678"),
              "Cartão: 0076543210\r\nInício Vigência: 02/01/2025\r\nFim da Vigência: 31/12/2027\r\nStatus: ATIVO\r\n");
    EXPECT_EQ(api.Cartoes_Correios("11222333000181", "123"),
              "Não foram encontrados Cartões de postagem para este CNPJ ou Contrato");
    // A contract number cannot lead the request elsewhere on the host.
    EXPECT_EQ(api.Servicos_Correios("11222333000181", "9912345678/servicos?x="),
              "Não foram encontrados Serviços para este CNPJ ou Contrato");

    // The host is changed for every branch, and recarregar makes the existing api use the refusing
    // server.
    conn().execute("UPDATE correios SET host_api = :h", {{":h", server.host("recusa")}});
    api.recarregar();
    EXPECT_EQ(api.CEP_Correios("01001000"), "Erro ao consultar o CEP");
    EXPECT_EQ(api.Servicos_Correios("11222333000181", "9912345678"), "Erro ao consultar Serviços");
    EXPECT_EQ(api.Cartoes_Correios("11222333000181", "9912345678"), "Erro ao consultar Cartões de postagem");
}

TEST_P(CorreiosApiTest, PrePostingCountsOnlyAReadable200) {
    shipping::CorreiosApi api(ctx(), http, "001");
    ASSERT_TRUE(api.Autoriza_Correios(shipping::kTokenCartao));
    // A minimal body is enough, because the server's answer alone decides the result.
    const QByteArray corpo = R"({"destinatario": {"endereco": {"cep": "13010100"}}})";
    shipping::ObjetoPostal o;
    ASSERT_TRUE(api.PrePostagem(corpo, &o));
    EXPECT_TRUE(o.id.startsWith("PRE"));
    EXPECT_EQ(o.codigoObjeto.size(), 13);
    // A 201, a malformed body, a dropped connection and a refused request must all count as
    // failures and leave the object's code empty.
    for (const char* palavras : {"status=201", "malformado", "queda", "recusa"}) {
        SCOPED_TRACE(palavras);
        conn().execute("UPDATE correios SET host_api = :h", {{":h", server.host(palavras)}});
        api.recarregar();
        shipping::ObjetoPostal nada;
        EXPECT_FALSE(api.PrePostagem(corpo, &nada));
        EXPECT_TRUE(nada.codigoObjeto.isEmpty());
    }
}

TEST_P(CorreiosApiTest, PrePostingBodyInOrderCleanedAndEscaped) {
    // The T1 service maps to code 03298 only under contract 9912345678, which is the contract
    // passed below.
    conn().execute("INSERT INTO serv_correios (contrato, servico, codigo) VALUES ('9912345678', 'T1', '03298')");
    conn().execute("UPDATE empresa SET bairro = 'CENTRO' WHERE filial = '001'");
    // The name's comma becomes a space, so "ANA, " turns into "ANA  ", the final period is dropped
    // and the quotes are escaped. The number "5-A" is sent as "5".
    conn().execute("UPDATE cliforn SET nome = 'ANA, \"A\" LIMA.', num = '5-A' WHERE codigo = '000101'");
    shipping::EtiquetaCorreios e;
    e.NPED = 1;
    e.NF = 501;
    e.CLIFORN = "000101";
    e.TIPO = "C";
    e.FILIAL = "001";
    e.SERVICO = "T1";
    // The dimensions list runs weight, length, width, height, so 470, 12, 17 and 24 land in
    // pesoInformado, comprimentoInformado, larguraInformada and alturaInformada.
    const QByteArray corpo = shipping::EtiquetaToJson(ctx(), e, "9912345678", {"470", "12", "17", "24"});
    EXPECT_EQ(corpo,
              "{\"remetente\": {\"nome\": \"LIVRARIA SOL\", \"cpfCnpj\": \"11222333000181\", \"endereco\": {\"cep\": "
              "\"01001000\", \"logradouro\": \"RUA A\", \"numero\": \"10\", \"complemento\": \"LOJA 2\", \"bairro\": "
              "\"CENTRO\", \"cidade\": \"SAO PAULO\", \"uf\": \"SP\"}}, \"destinatario\": {\"nome\": \"ANA  \\\"A\\\" LIMA\", "
              "\"endereco\": {\"cep\": \"13010100\", \"logradouro\": \"RUA B\", \"numero\": \"5\", \"complemento\": \"\", "
              "\"bairro\": \"CENTRO\", \"cidade\": \"CAMPINAS\", \"uf\": \"SP\"}}, \"codigoServico\": \"03298\", "
              "\"numeroNotaFiscal\": \"501\", \"chaveNFe\": \"35261211222333000181550010000005011000005010\", "
              "\"pesoInformado\": \"470\", \"codigoFormatoObjetoInformado\": \"2\", \"alturaInformada\": \"24\", "
              "\"larguraInformada\": \"17\", \"comprimentoInformado\": \"12\", \"cienteObjetoNaoProibido\": \"1\", "
              "\"solicitarColeta\": \"N\"}");
    // The escaped output must also parse as JSON.
    EXPECT_FALSE(QJsonDocument::fromJson(corpo).isNull());

    // An order without its fiscal record sends an empty key; a delivery address gives the recipient.
    e.NPED = 3;
    e.ENTREGA = 7;
    // An empty dimensions list still has to produce valid JSON.
    const QJsonObject o = QJsonDocument::fromJson(shipping::EtiquetaToJson(ctx(), e, "9912345678", {})).object();
    EXPECT_EQ(o["chaveNFe"].toString(), "");
    EXPECT_EQ(o["destinatario"].toObject()["nome"].toString(), "CARLA NO TRABALHO");
    EXPECT_EQ(o["destinatario"].toObject()["endereco"].toObject()["cep"].toString(), "01310000");
    EXPECT_EQ(o["destinatario"].toObject()["endereco"].toObject()["complemento"].toString(), "ANDAR 4");
}

TEST(CorreiosRoutines, CheckDigitAndLineBreaks) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"SS12345678 BR", "SS123456785BR"},   // sum 204, remainder 6: 11 - 6
                 {"AA00000000 BR", "AA000000005BR"},   // remainder 0 gives 5
                 {"AB00000008 BR", "AB000000080BR"},   // 56: remainder 1 gives 0
                 {"AA00000001 BR", "AA000000014BR"},   // 7: 11 - 7
                 {"XX1234567 BR", "XX1234567 BR"}};    // not the shape: unchanged
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(shipping::geraDV(c.in), c.out);
    }
    // Both spaces and CR/LF characters are removed.
    EXPECT_EQ(shipping::LimpaQuebras(" a b\r\nc \n"), "abc");
}

// The TEST_P cases above run only once the suite is instantiated here.
ZC_DB_TEST_SUITE(CorreiosApiTest);
