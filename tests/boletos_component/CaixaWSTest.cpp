// Caixa's SOAP collection services against the local bank server: the registration envelope (header,
// authentication value, title groups), the hybrid PIX title, the detail query, the bank's refusals,
// refused, dropped and cut replies, and the reading of the answers.
#include "BoletoFakes.h"
#include "common/BancoLocal.h"

#include "boletos/component/webservices/BoletoWS.h"
#include "boletos/component/webservices/CaixaSOAP.h"
#include "boletos/component/layouts/TextConversions.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

using namespace zc;
using namespace zc::boletos;
using namespace zc::boletos::testing;

namespace {

// Each test gets a local bank server that records every request by method and path, a temporary
// folder for written registers, and a beneficiary whose code and CNPJ feed both
// CODIGO_BENEFICIARIO and the AUTENTICACAO hash.
class CaixaWSTest : public ::testing::Test {
protected:
    TRIRiBoleto boleto;
    // QTemporaryDir removes the folder when the fixture ends, so files written through
    // PathGravarRegistro do not outlive the test.
    QTemporaryDir pasta;
    test::BancoLocal banco;

    void SetUp() override {
        boleto.Banco().setTipoCobranca(cobCaixaEconomica);
        preencherCedente(boleto);
        boleto.Cedente().setCodigoCedente(QStringLiteral("123456"));
        boleto.Cedente().setCNPJCPF(QStringLiteral("11.222.333/0001-81"));
        // The timeout bounds the wait in the exchanges with the failing server variants used
        // below.
        boleto.Configuracoes().WebService().setTimeOut(3000);
        boleto.Configuracoes().WebService().setServidor(banco.host());
        boleto.Configuracoes().Arquivos().setPathGravarRegistro(pasta.path());
    }

    // Builds a registrable title with a valid CPF by default; passing an empty QString leaves the
    // payer document blank, which provokes the bank's refusal.
    TRIRiTitulo& titulo(const QString& nn, const QString& cpf = QStringLiteral("123.456.789-09")) {
        TRIRiTitulo& t = boleto.CriarTituloNaLista();
        t.setNossoNumero(nn);
        t.setNumeroDocumento(QStringLiteral("NF000000001"));
        t.setVencimento(QDate(2030, 2, 1));
        t.setDataDocumento(QDate(2030, 1, 2));
        t.setValorDocumento(Money::fromDouble(150.5));
        t.setEspecieDoc(QStringLiteral("DM"));
        TRIRiSacado& s = t.Sacado();
        s.setNomeSacado(QStringLiteral("José da Silva"));
        s.setCNPJCPF(cpf);
        s.setLogradouro(QStringLiteral("Rua das Flores"));
        s.setBairro(QStringLiteral("Centro"));
        s.setCidade(QStringLiteral("São Paulo"));
        s.setUF(QStringLiteral("SP"));
        s.setCEP(QStringLiteral("01234567"));
        return t;
    }
    // Base64 of the SHA-256 of the Latin-1 bytes, the form the envelope's AUTENTICACAO must carry.
    static QString sha(const char* texto) {
        return QString::fromLatin1(QCryptographicHash::hash(texto, QCryptographicHash::Sha256).toBase64());
    }
    // Returns the exception text from Enviar, or "(sem erro)" when it returns normally. The
    // boolean result is ignored, so only a throw counts as an error.
    static QString erroDe(TBoletoWS& ws) {
        try {
            ws.Enviar();
        } catch (const std::exception& e) {
            return QString::fromStdString(e.what());
        }
        return QStringLiteral("(sem erro)");
    }
};

TEST_F(CaixaWSTest, RegistrationSendsTheEnvelopeAndReadsTheSlip) {
    TRIRiTitulo& t = titulo(QStringLiteral("123"));
    // Exempt interest gives JUROS_MORA TIPO ISENTO with an empty VALOR. A write-off date three
    // days after the 2030-02-01 due date gives DEVOLVER with NUMERO_DIAS 003.
    t.setCodigoMoraJuros(cjIsento);
    t.setDataBaixa(QDate(2030, 2, 4));
    TBoletoWS ws(boleto);
    ASSERT_TRUE(ws.Enviar());
    EXPECT_STREQ(ws.ClasseEscritor(), "TBoletoW_Caixa");
    const QStringList pedidos = banco.pedidos("POST /sibar/ManutencaoCobrancaBancaria/Boleto/Externo");
    ASSERT_EQ(pedidos.size(), 1);
    const QString& p = pedidos[0];
    // Number 123 becomes 14000000000000123, the prefix 14 plus the number zero-filled to 15; the
    // true flag would cut a longer number to 15. In the hash, 0123456 is 123456 over seven digits,
    // 01022030 is the due date day first, and 000000000015050 is 150.50 in cents over 15 digits.
    const QString nn = QStringLiteral("14") + t.NossoNumero().rightJustified(15, u'0', true);
    // Beneficiary code to seven digits, slip number, due date, cents and the beneficiary's CNPJ.
    const QString autenticacao = sha(("0123456" + nn + "01022030" + "000000000015050" + "11222333000181").toLatin1().constData());
    // The envelope is checked in two pieces split at DATA_HORA, whose value is the send time and
    // cannot be fixed. Accents are stripped (José to Jose, São to Sao), DM becomes TIPO_ESPECIE
    // 02, and the CPF keeps only digits. Without a ClientID, USUARIO_SERVICO holds QTRVX71K.
    for (const QString& trecho : {
             QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
                            "<manutencaocobrancabancaria:SERVICO_ENTRADA xmlns:manutencaocobrancabancaria=\"http://caixa.gov.br/sibar/"
                            "manutencao_cobranca_bancaria/boleto/externo\" xmlns:sib=\"http://caixa.gov.br/sibar\"><sib:HEADER>"
                            "<VERSAO>3.0</VERSAO><AUTENTICACAO>") + autenticacao +
                 QStringLiteral("</AUTENTICACAO><USUARIO_SERVICO>QTRVX71K</USUARIO_SERVICO><OPERACAO>INCLUI_BOLETO</OPERACAO>"
                                "<SISTEMA_ORIGEM>SIGCB</SISTEMA_ORIGEM><UNIDADE>01234</UNIDADE><DATA_HORA>"),
             QStringLiteral("</sib:HEADER><DADOS><INCLUI_BOLETO><CODIGO_BENEFICIARIO>123456</CODIGO_BENEFICIARIO><TITULO>"
                            "<NOSSO_NUMERO>") + nn +
                 QStringLiteral("</NOSSO_NUMERO><NUMERO_DOCUMENTO>NF000000001</NUMERO_DOCUMENTO><DATA_VENCIMENTO>2030-02-01"
                                "</DATA_VENCIMENTO><VALOR>150.50</VALOR><TIPO_ESPECIE>02</TIPO_ESPECIE><FLAG_ACEITE>N</FLAG_ACEITE>"
                                "<DATA_EMISSAO>2030-01-02</DATA_EMISSAO><JUROS_MORA><TIPO>ISENTO</TIPO><VALOR/></JUROS_MORA>"
                                "<VALOR_ABATIMENTO/><POS_VENCIMENTO><ACAO>DEVOLVER</ACAO><NUMERO_DIAS>003</NUMERO_DIAS>"
                                "</POS_VENCIMENTO><CODIGO_MOEDA>9</CODIGO_MOEDA><PAGADOR><CPF>12345678909</CPF>"
                                "<NOME>Jose da Silva</NOME><ENDERECO><LOGRADOURO>Rua das Flores</LOGRADOURO><BAIRRO>Centro</BAIRRO>"
                                "<CIDADE>Sao Paulo</CIDADE><UF>SP</UF><CEP>01234567</CEP></ENDERECO></PAGADOR><PAGAMENTO>"
                                "<TIPO>ACEITA_QUALQUER_VALOR</TIPO><PERCENTUAL_MINIMO/><PERCENTUAL_MAXIMO/></PAGAMENTO></TITULO>"
                                "</INCLUI_BOLETO></DADOS></manutencaocobrancabancaria:SERVICO_ENTRADA></soapenv:Body></soapenv:Envelope>")})
        EXPECT_TRUE(p.contains(trecho)) << trecho.toStdString() << "\n" << p.toStdString();
    // Sending records the envelope version used, which is 3.0 for a plain registration.
    EXPECT_EQ(boleto.Configuracoes().WebService().VersaoDF(), "3.0");

    // RetornoEnvio(0) parses the reply for the first title in the list into that title's
    // RetornoWeb.
    ASSERT_TRUE(ws.RetornoBanco()->RetornoEnvio(0));
    const TRIRiBoletoRetornoWS& r = t.RetornoWeb();
    EXPECT_EQ(r.HTTPResultCode, 200);
    EXPECT_EQ(r.CodRetorno, "0");
    EXPECT_EQ(r.MsgRetorno, "OK");
    EXPECT_EQ(r.Header.Operacao, tpInclui);
    // UNIDADE comes back as 01234 and is read as the integer 1234.
    EXPECT_EQ(r.Header.Agencia, 1234);   // the number of the unit echoed
    EXPECT_EQ(r.Header.Data_Hora, QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(r.DadosRet.ControleNegocial.CodRetorno, "0");
    EXPECT_EQ(r.DadosRet.IDBoleto.NossoNum, nn);
    // The digitable line and URL expected here are what the local server sends back for this slip
    // number, and the reader copies them as received.
    EXPECT_EQ(r.DadosRet.IDBoleto.LinhaDig, "10490." + nn.rightJustified(42, u'0'));
    EXPECT_EQ(r.DadosRet.IDBoleto.URL, "https://boletoonline.caixa.gov.br/" + nn);
    EXPECT_TRUE(r.DadosRet.TituloRet.EMV.isEmpty());   // no PIX on this account
    // JSONEnvio holds the XML envelope that was sent, despite its name.
    EXPECT_TRUE(r.JSONEnvio.contains("<INCLUI_BOLETO>"));
}

TEST_F(CaixaWSTest, HybridTitleThenDetailQuery) {
    TRIRiCedenteWS& cws = boleto.Cedente().CedenteWS();
    // A PIX-enabled account switches the title to TIPO HIBRIDO and the envelope to version 3.2,
    // and the ClientID replaces the default USUARIO_SERVICO.
    cws.setIndicadorPix(true);
    cws.setClientID(QStringLiteral("USR00001"));
    // A CNPJ payer under pJuridica is sent as CNPJ with RAZAO_SOCIAL instead of CPF with NOME.
    TRIRiTitulo& t = titulo(QStringLiteral("77"), QStringLiteral("11.222.333/0001-81"));
    t.Sacado().setPessoa(pJuridica);
    t.setValorDesconto(Money::fromDouble(5));
    t.setDataDesconto(QDate(2030, 1, 20));
    t.setTipoDesconto(tdValorFixoAteDataInformada);
    // A second discount is set so the envelope can be shown to carry only the first.
    t.setValorDesconto2(Money::fromDouble(2));
    t.setDataDesconto2(QDate(2030, 1, 25));
    // Calendar-day protest with 5 days becomes ACAO PROTESTAR with NUMERO_DIAS 005, in place of
    // the DEVOLVER seen in the plain registration.
    t.setCodigoNegativacao(cnProtestarCorrido);
    t.setDiasDeProtesto(5);
    t.setPercentualMulta(2);
    t.setDataMulta(QDate(2030, 2, 2));
    // The newline splits the message into two MENSAGEM elements.
    t.Mensagem() << QStringLiteral("Linha um\nLinha dois");
    {
        // The scope destroys the first service object before the query, which builds its own from
        // the changed configuration.
        TBoletoWS ws(boleto);
        ASSERT_TRUE(ws.Enviar());
        // A shorter path than the plain registration's still finds the request. value(0) gives an
        // empty string when nothing was sent, so the checks fail instead of indexing an empty
        // list.
        const QString p = banco.pedidos("POST /sibar/ManutencaoCobrancaBancaria").value(0);
        EXPECT_TRUE(p.contains("<VERSAO>3.2</VERSAO>")) << p.toStdString();
        EXPECT_TRUE(p.contains("<USUARIO_SERVICO>USR00001</USUARIO_SERVICO>"));
        EXPECT_TRUE(p.contains("</NOSSO_NUMERO><TIPO>HIBRIDO</TIPO><NUMERO_DOCUMENTO>"));
        EXPECT_TRUE(p.contains("<PAGADOR><CNPJ>11222333000181</CNPJ><RAZAO_SOCIAL>Jose da Silva</RAZAO_SOCIAL>"));
        EXPECT_TRUE(p.contains("<POS_VENCIMENTO><ACAO>PROTESTAR</ACAO><NUMERO_DIAS>005</NUMERO_DIAS></POS_VENCIMENTO>"));
        EXPECT_TRUE(p.contains("<MULTA><DATA>2030-02-02</DATA><PERCENTUAL>2.0000</PERCENTUAL></MULTA>"));
        // One discount only on a hybrid title, and no payment group.
        EXPECT_TRUE(p.contains("<DESCONTOS><DESCONTO><DATA>2030-01-20</DATA><VALOR>5.00</VALOR></DESCONTO></DESCONTOS>"));
        EXPECT_TRUE(p.contains("<FICHA_COMPENSACAO><MENSAGENS><MENSAGEM>Linha um</MENSAGEM><MENSAGEM>Linha dois</MENSAGEM>"));
        EXPECT_FALSE(p.contains("<PAGAMENTO>"));
        ASSERT_TRUE(ws.RetornoBanco()->RetornoEnvio(0));
        // The server's reply for a PIX account carries an EMV payload, and the reader stores it on
        // the title.
        EXPECT_TRUE(t.RetornoWeb().DadosRet.TituloRet.EMV.startsWith("00020101021226870014br.gov.bcb.pix"));
    }

    // tpConsultaDetalhe goes to another service path with header version 5.4 and operation
    // CONSULTA_BOLETO, carrying only the beneficiary code and the slip number.
    boleto.Configuracoes().WebService().setOperacao(tpConsultaDetalhe);
    TBoletoWS ws(boleto);
    ASSERT_TRUE(ws.Enviar());
    const QString p = banco.pedidos("POST /sibar/ConsultaCobrancaBancaria/Boleto").value(0);
    // The same 14-prefixed 17-digit number as in the registration, rebuilt from the title.
    const QString nn = QStringLiteral("14") + t.NossoNumero().rightJustified(15, u'0', true);
    EXPECT_TRUE(p.contains("<consultacobrancabancaria:SERVICO_ENTRADA xmlns:consultacobrancabancaria=\"http://caixa.gov.br/sibar/"
                           "consulta_cobranca_bancaria/boleto\" xmlns:sib=\"http://caixa.gov.br/sibar\"><sib:HEADER><VERSAO>5.4</VERSAO>"))
        << p.toStdString();
    EXPECT_TRUE(p.contains("<OPERACAO>CONSULTA_BOLETO</OPERACAO>"));
    EXPECT_TRUE(p.contains("<DADOS><CONSULTA_BOLETO><CODIGO_BENEFICIARIO>123456</CODIGO_BENEFICIARIO><NOSSO_NUMERO>" + nn +
                           "</NOSSO_NUMERO></CONSULTA_BOLETO></DADOS>"));
    // Zeros in place of due date and value.
    EXPECT_TRUE(p.contains("<AUTENTICACAO>" +
                           sha(("0123456" + nn + "00000000" + QString(15, u'0') + "11222333000181").toLatin1().constData())));
    ASSERT_TRUE(ws.RetornoBanco()->RetornoEnvio(0));
    // The detail reply refills TituloRet with the data the registration sent, in the accent-free
    // form the server returned.
    const TRIRiBoletoTituloRet& r = t.RetornoWeb().DadosRet.TituloRet;
    EXPECT_EQ(r.CodigoEstadoTituloCobranca, "01");
    EXPECT_EQ(r.Vencimento, QDate(2030, 2, 1));
    EXPECT_EQ(r.ValorDocumento, Money::fromDouble(150.5));
    EXPECT_EQ(r.Sacado.CNPJCPF, "11222333000181");
    EXPECT_EQ(r.Sacado.NomeSacado, "Jose da Silva");
    EXPECT_EQ(r.Sacado.Cidade, "Sao Paulo");
    EXPECT_EQ(r.DiasDeProtesto, 5);
    EXPECT_EQ(r.PercentualMulta, 2);
    // A percentage fine reads back with MultaValorFixo false.
    EXPECT_FALSE(r.MultaValorFixo);
    EXPECT_EQ(r.ValorDesconto, Money::fromDouble(5));
    EXPECT_EQ(r.Mensagem, (QStringList{"Linha um", "Linha dois"}));
}

TEST_F(CaixaWSTest, RefusalsAndBrokenExchanges) {
    // The blank payer document is sent as it is, and the bank answers with refusal code X5.
    TRIRiTitulo& t = titulo(QStringLiteral("5"), QString());
    {
        // The bank's refusal arrives with status 200: the return codes tell it.
        TBoletoWS ws(boleto);
        // Enviar succeeds because the HTTP exchange succeeds; the refusal shows only in the parsed
        // codes.
        ASSERT_TRUE(ws.Enviar());
        ASSERT_TRUE(ws.RetornoBanco()->RetornoEnvio(0));
        const TRIRiBoletoRetornoWS& r = t.RetornoWeb();
        EXPECT_EQ(r.CodRetorno, "X5");
        EXPECT_EQ(r.MsgRetorno, "(SIGCB) CPF/CNPJ DO PAGADOR INVALIDO & OBRIGATORIO");
        EXPECT_EQ(r.DadosRet.ControleNegocial.CodRetorno, "1");
        EXPECT_TRUE(r.DadosRet.IDBoleto.LinhaDig.isEmpty());
    }
    t.Sacado().setCNPJCPF(QStringLiteral("123.456.789-09"));
    // host(name) selects a server behaviour by name. Each of these breaks the exchange, and Enviar
    // reports that by throwing.
    for (const char* palavra : {"recusa", "queda"}) {
        boleto.Configuracoes().WebService().setServidor(banco.host(QString::fromLatin1(palavra)));
        TBoletoWS ws(boleto);
        EXPECT_NE(erroDe(ws), "(sem erro)") << palavra;
    }
    {
        // A cut answer reads nothing of the slip and does not fail the reading of the codes.
        boleto.Configuracoes().WebService().setServidor(banco.host(QStringLiteral("malformado")));
        TBoletoWS ws(boleto);
        ASSERT_TRUE(ws.Enviar());
        // The result is ignored: only a thrown exception would fail here, and the slip fields must
        // stay empty.
        ws.RetornoBanco()->RetornoEnvio(0);
        EXPECT_TRUE(t.RetornoWeb().DadosRet.IDBoleto.LinhaDig.isEmpty());
    }
    // A beneficiary code that is not a number stops before anything is sent.
    boleto.Configuracoes().WebService().setServidor(banco.host());
    boleto.Cedente().setCodigoCedente(QStringLiteral("12A"));
    // Counting the POSTs before the send shows the invalid code is caught before any request
    // leaves.
    const int antes = banco.pedidos("POST").size();
    TBoletoWS ws(boleto);
    EXPECT_TRUE(erroDe(ws).contains("Código do beneficiário \"12A\" inválido"));
    EXPECT_EQ(banco.pedidos("POST").size(), antes);
    // The same ws is reused. It reads the operation from the configuration at each Enviar, so
    // tpConsulta gets its own refusal.
    boleto.Cedente().setCodigoCedente(QStringLiteral("123456"));
    boleto.Configuracoes().WebService().setOperacao(tpConsulta);
    EXPECT_EQ(erroDe(ws), "Metodo tpConsulta nao Implementado utilizar tpConsultaDetalhe.");
}

// TRetornoEnvio_Caixa is fed reply text through RetWS with no server, so each XML part can be
// checked on its own.
TEST(CaixaRetornoTest, ReadsTheAnswerParts) {
    TRIRiBoleto boleto;
    TRetornoEnvio_Caixa leitor(boleto);
    struct Caso {
        const char* situacao;
        const char* codigo;
    };
    for (const Caso& c : {Caso{"EM ABERTO", "01"}, Caso{"BAIXA POR ESTORNO", "07"}, Caso{"BAIXA POR PROTESTO", "13"},
                          Caso{"ENVIADO AO CARTORIO", "02"}, Caso{"LIQUIDADO NO CARTORIO", "10"}, Caso{"LIQUIDADO", "06"},
                          Caso{"TITULO JA PAGO NO DIA", "06"}, Caso{"OUTRA", ""}})
        EXPECT_EQ(TRetornoEnvio_Caixa::CodigoEstadoTitulo(QLatin1String(c.situacao)), c.codigo) << c.situacao;

    // %1 lets the second run add one element at the end of TITULO while the rest stays identical.
    const QString corpo = QStringLiteral(
        "<S:Envelope xmlns:S=\"x\"><S:Body><r><sibar_base:HEADER><OPERACAO>CONSULTA_BOLETO</OPERACAO></sibar_base:HEADER>"
        "<COD_RETORNO>0</COD_RETORNO><DADOS><CONTROLE_NEGOCIAL><COD_RETORNO>7</COD_RETORNO></CONTROLE_NEGOCIAL>"
        "<CONSULTA_BOLETO><TITULO><SITUACAO>Liquidado no cartorio</SITUACAO><VALOR>10.5</VALOR>"
        "<JUROS_MORA><TIPO>TAXA_MENSAL</TIPO><VALOR>9.99</VALOR><PERCENTUAL>1.5</PERCENTUAL></JUROS_MORA>"
        "<MULTA><VALOR>0</VALOR><PERCENTUAL>2.00</PERCENTUAL></MULTA>"
        "<RECIBO_PAGADOR><MENSAGENS><MENSAGEM>A</MENSAGEM><MENSAGEM>B</MENSAGEM></MENSAGENS></RECIBO_PAGADOR>"
        "%1</TITULO></CONSULTA_BOLETO></DADOS></r></S:Body></S:Envelope>");
    TRIRiTitulo& t = boleto.CriarTituloNaLista();
    leitor.RetWS = corpo.arg(QString());
    ASSERT_TRUE(leitor.RetornoEnvio(0));
    const TRIRiBoletoRetornoWS& r = t.RetornoWeb();
    // The document has two COD_RETORNO. The top-level one fills CodRetorno, and the one under
    // CONTROLE_NEGOCIAL fills its own field.
    EXPECT_EQ(r.CodRetorno, "0");   // the first of the document
    EXPECT_EQ(r.DadosRet.ControleNegocial.CodRetorno, "7");
    EXPECT_EQ(r.Header.Operacao, TextoToOperacao(QStringLiteral("CONSULTA_BOLETO")));
    EXPECT_EQ(r.DadosRet.TituloRet.CodigoEstadoTituloCobranca, "10");
    EXPECT_EQ(r.DadosRet.TituloRet.ValorDocumento, Money::fromDouble(10.5));
    // With TIPO TAXA_MENSAL the interest comes from PERCENTUAL 1.5, not from VALOR 9.99.
    EXPECT_EQ(r.DadosRet.TituloRet.ValorMoraJuros, Money::fromDouble(1.5));
    // A zero VALOR and a 2.00 PERCENTUAL give a percentage fine.
    EXPECT_EQ(r.DadosRet.TituloRet.PercentualMulta, 2);
    EXPECT_FALSE(r.DadosRet.TituloRet.MultaValorFixo);
    // Instrucao2 takes the second of the payer-receipt messages.
    EXPECT_EQ(r.DadosRet.TituloRet.Instrucao2, "B");

    // A malformed date fails the reading and keeps what was read before it.
    TRIRiTitulo& t2 = boleto.CriarTituloNaLista();
    // RetornoEnvio(1) writes into the second title. The bad DATA_HORA_PAGAMENTO makes it return
    // false after VALOR has already been stored.
    leitor.RetWS = corpo.arg(QStringLiteral("<DATA_HORA_PAGAMENTO>ontem</DATA_HORA_PAGAMENTO>"));
    EXPECT_FALSE(leitor.RetornoEnvio(1));
    EXPECT_EQ(t2.RetornoWeb().DadosRet.TituloRet.ValorDocumento, Money::fromDouble(10.5));
}

}  // namespace
