// The NF-e web services against the local tax-authority server: status, synchronous NFC-e,
// asynchronous NF-e with receipt retries, rejections, recovery of a lost reply by consult, the faults
// a peer can cause, the improper-consumption lock and a note changed after signing.

#include "SefazLocal.h"

#include "fiscal/nfe/AutorizacaoNFe.h"
#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/nfe/TabelaServicos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <zlib.h>

using namespace zc::fiscal::nfe;
using namespace zc::fiscal::xml;
using namespace wstest;

namespace {

// A file that cannot be opened reads as an empty array, and the comparison that uses it then
// fails.
QByteArray LerArquivo(const QString& caminho)
{
    QFile f(caminho);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}  // namespace

TEST(WebServicesTest, StatusDoServicoRespondeEmOperacaoESalvaAsMensagens)
{
    SefazLocal sefaz;
    Emissor e(sefaz);
    e.nfe->Configuracoes().Geral.Salvar = true;
    e.nfe->Configuracoes().WebServices.Salvar = true;
    // With the adjustment on, the call is expected to leave AguardarConsultaRet at 1000.
    e.nfe->Configuracoes().WebServices.AjustaAguardaConsultaRet = true;
    std::vector<TStatusRIRiNFe> estados;
    // Each status change is recorded, so the test can check the order: the service's own state
    // first, then idle.
    e.nfe->OnStatusChange = [&](TRIRiNFe& c) { estados.push_back(c.Status()); };

    TNFeStatusServico& s = e.nfe->WebServices().StatusServico();
    ASSERT_TRUE(s.Executar()) << s.Msg().toStdString();
    EXPECT_EQ(s.cStat, 107);
    EXPECT_EQ(s.xMotivo, QStringLiteral("Serviço em Operação"));
    EXPECT_EQ(s.cUF, 35);
    EXPECT_TRUE(s.dhRecbto.isValid());
    // The message joins its lines with CRLF.
    EXPECT_TRUE(s.Msg().contains(QStringLiteral("\r\n")));
    EXPECT_EQ(e.nfe->Configuracoes().WebServices.AguardarConsultaRet, 1000);
    EXPECT_EQ(estados, (std::vector<TStatusRIRiNFe>{stNFeStatusServico, stIdle}));
    // Layout 4.00: the envelope has no SOAP header; the redirection of SP reached the local authoriser.
    EXPECT_FALSE(s.EnvelopeSoap().contains(QStringLiteral("Header")));
    EXPECT_TRUE(s.EnvelopeSoap().contains(QStringLiteral("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                                         "<tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ>")));
    EXPECT_EQ(s.Servico(), QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4"));
    // The SOAP action is the service namespace followed by the operation name.
    EXPECT_EQ(s.SoapAction(), s.Servico() + QStringLiteral("/nfeStatusServicoNF"));

    // Request and reply saved, payloads and envelopes.
    const QStringList arquivos = QDir(e.nfe->Configuracoes().Arquivos.PathSalvar).entryList(QDir::Files);
    QStringList sufixos;
    // Saved names carry a prefix up to the first '-'. With it removed and the rest sorted, four
    // kinds remain: request and reply, each as payload and as envelope.
    for (const QString& a : arquivos) sufixos << a.section(QLatin1Char('-'), 1);
    sufixos.sort();
    EXPECT_EQ(sufixos, (QStringList{QStringLiteral("ped-sta-soap.xml"), QStringLiteral("ped-sta.xml"),
                                    QStringLiteral("sta-soap.xml"), QStringLiteral("sta.xml")}));
    EXPECT_EQ(sefaz.contar(QStringLiteral("consStatServ")), 1);

    // Layout 3.10 carries the header with the state and the version.
    e.nfe->Configuracoes().Geral.VersaoDF = ve310;
    // The return value is ignored; only the rebuilt envelope is checked.
    s.Executar();
    EXPECT_TRUE(s.EnvelopeSoap().contains(QStringLiteral("<soap12:Header><nfeCabecMsg")));
    EXPECT_TRUE(s.EnvelopeSoap().contains(QStringLiteral("<cUF>35</cUF><versaoDados>")));
}

TEST(WebServicesTest, NFCeAutorizadaDeFormaSincrona)
{
    SefazLocal sefaz;
    Emissor e(sefaz, moNFCe);
    // Only processed notes are saved, so the file under the note's name must hold the nfeProc
    // text.
    e.nfe->Configuracoes().Arquivos.SalvarApenasNFeProcessadas = true;
    NotaFiscal& n = e.NovaNota();
    // Asked asynchronously, an NFC-e still goes synchronously.
    ASSERT_TRUE(e.nfe->Enviar(QStringLiteral("1"), false, false));
    TNFeRecepcao& env = e.nfe->WebServices().Enviar();
    // The request carries indSinc 1, the synchronous form, even though the call asked for
    // asynchronous sending.
    EXPECT_TRUE(env.Sincrono);
    EXPECT_TRUE(env.DadosMsg().contains(QStringLiteral("<idLote>1</idLote><indSinc>1</indSinc><NFe xmlns=")));
    EXPECT_EQ(n.cStat(), 100);
    EXPECT_EQ(n.NFe.procNFe.nProt.size(), 15);
    EXPECT_EQ(env.Protocolo, n.NFe.procNFe.nProt);
    // The protocol's digVal repeats the digest of the note's own signature, which ties the
    // protocol to this signed text.
    EXPECT_EQ(n.NFe.procNFe.digVal, n.NFe.signature.DigestValue);
    // The processed note (nfeProc) became the note's text and was saved under its key.
    EXPECT_TRUE(n.XMLOriginal().contains("<nfeProc versao=\"4.00\""));
    EXPECT_TRUE(n.XMLOriginal().contains("<protNFe"));
    EXPECT_EQ(LerArquivo(n.CalcularNomeArquivoCompleto()), n.XMLOriginal());
    EXPECT_EQ(sefaz.contar(QStringLiteral("enviNFe")), 1);
    // A synchronous answer needs no receipt query, so none reached the server.
    EXPECT_EQ(sefaz.contar(QStringLiteral("consReciNFe")), 0);
}

TEST(WebServicesTest, NFeAutorizadaPorReciboDepoisDeLoteEmProcessamento)
{
    SefazLocal sefaz;
    Emissor e(sefaz);
    // proc=1 makes the receipt service give one "in processing" answer before the result.
    e.Servicos({{QStringLiteral("NfeRetAutorizacao"), QStringLiteral("proc=1")}});
    const QByteArray assinada = e.NotaAssinada();

    QElapsedTimer t;
    t.start();
    // AutorizarNFe takes the signed text and a batch id and returns the whole outcome in a
    // TResultadoAutorizacao.
    const TResultadoAutorizacao r = AutorizarNFe(*e.nfe, assinada, QStringLiteral("20240510103000"));
    ASSERT_TRUE(r.Autorizada) << r.Erro.toStdString();
    EXPECT_FALSE(r.Recuperada);
    EXPECT_EQ(r.cStat, 100);
    EXPECT_EQ(r.xMotivo, QStringLiteral("Autorizado o uso da NF-e"));
    EXPECT_TRUE(r.XMLProcessado.contains("<nProt>" + r.nProt.toUtf8() + "</nProt>"));
    // 103 at the send, 105 at the first query, 104 at the second, one interval (at least 1 s) between.
    EXPECT_EQ(e.nfe->WebServices().Enviar().cStat, 103);
    EXPECT_EQ(e.nfe->WebServices().Retorno().Consultas, 2);
    // There is one wait between the two queries, so the elapsed time must be at least the
    // one-second interval.
    EXPECT_GE(t.elapsed(), 1000);
    EXPECT_EQ(sefaz.contar(QStringLiteral("enviNFe")), 1);
    EXPECT_EQ(sefaz.contar(QStringLiteral("consReciNFe")), 2);
    EXPECT_EQ(e.nfe->Status(), stIdle);

    // The stand-alone receipt query only reports the answer.
    TNFeRetRecepcao& recibo = e.nfe->WebServices().Recibo();
    // The receipt from the earlier send is copied into the stand-alone query, which asks the
    // server again.
    recibo.Recibo = e.nfe->WebServices().Enviar().Recibo();
    EXPECT_TRUE(recibo.Executar());
    EXPECT_EQ(recibo.cStat, 104);
    // The batch reply holds exactly the protocol the authorisation returned.
    ASSERT_EQ(recibo.NFeRetorno().ProtDFe.size(), 1u);
    EXPECT_EQ(recibo.NFeRetorno().ProtDFe[0].nProt, r.nProt);
}

TEST(WebServicesTest, ReciboSempreEmProcessamentoEsgotaAsTentativas)
{
    SefazLocal sefaz;
    Emissor e(sefaz);
    // proc=9 keeps the batch in processing for longer than the attempts allow.
    e.Servicos({{QStringLiteral("NfeRetAutorizacao"), QStringLiteral("proc=9")}});
    e.nfe->Configuracoes().WebServices.Tentativas = 1;
    e.nfe->Configuracoes().WebServices.IntervaloTentativas = 200;  // read as 1000
    NotaFiscal& n = e.NovaNota();
    try {
        // Enviar must throw; reaching FAIL means an unfinished batch was taken as done.
        e.nfe->Enviar(QStringLiteral("7"));
        FAIL() << "lote em processamento aceito como autorizado";
    } catch (const ERIRiNFeException& ex) {
        EXPECT_EQ(ex.message(), QStringLiteral("Lote em processamento"));
    }
    // Even with Tentativas 1, the receipt is queried twice before the component gives up.
    EXPECT_EQ(e.nfe->WebServices().Retorno().Consultas, 2);
    EXPECT_FALSE(n.Confirmada());
}

// Rejections come back with their code and text stored on the note, and the send reports them.
TEST(WebServicesTest, RejeicoesFicamGuardadasNaNotaComOMotivo)
{
    SefazLocal sefaz;
    Emissor e(sefaz);
    // Note 500 is authorised first, so both later sends collide with it.
    const QByteArray original = e.NotaAssinada(500);
    ASSERT_TRUE(AutorizarNFe(*e.nfe, original, QStringLiteral("1")).Autorizada);

    struct Caso {
        const char* nome;
        QByteArray xml;
        int cStat;
        QString motivo;
    };
    // Each case holds the text to send, the expected cStat and the start of the motivo; for 204
    // the motivo goes on with the earlier protocol.
    const Caso casos[] = {
        {"mesma chave", original, 204, QStringLiteral("Rejeição: Duplicidade de NF-e [nProt:")},
        // Same number, another numeric code: another key for a number already used.
        {"mesmo número", e.NotaAssinada(500), 539, QStringLiteral("Rejeição: Duplicidade de NF-e com diferença na Chave de Acesso")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both cases use batch id "2"; each result must say the text was sent but not authorised.
        const TResultadoAutorizacao r = AutorizarNFe(*e.nfe, c.xml, QStringLiteral("2"));
        EXPECT_FALSE(r.Autorizada);
        EXPECT_TRUE(r.Enviada);
        EXPECT_EQ(r.cStat, c.cStat);
        EXPECT_TRUE(r.xMotivo.startsWith(c.motivo)) << r.xMotivo.toStdString();
        // The sent note sits at index 0 of the container, so its stored cStat and message are
        // checked there.
        NotaFiscal& n = e.nfe->NotasFiscais().Items(0);
        EXPECT_EQ(n.cStat(), c.cStat);
        EXPECT_EQ(n.Msg(), r.xMotivo);
        EXPECT_TRUE(n.NFe.procNFe.nProt.isEmpty());
        // A rejected note keeps its plain signed text and never takes the nfeProc form.
        EXPECT_FALSE(n.XMLOriginal().contains("<nfeProc"));
        // Erro lists each unconfirmed note as number->cStat-motivo followed by CRLF, for example
        // "500->204-Rejeição: Duplicidade de NF-e [nProt:...".
        EXPECT_EQ(r.Erro, QStringLiteral("Nota(s) não confirmadas:\r\n500->%1-%2\r\n").arg(c.cStat).arg(r.xMotivo));
    }
    // A rejection is final: no consult follows it.
    EXPECT_EQ(sefaz.contar(QStringLiteral("consSitNFe")), 0);

    // A batch outside the schema is refused whole (sent past the container's own check).
    e.nfe->NotasFiscais().Clear();
    NotaFiscal& semNome = e.NovaNota(501);
    // With an empty issuer name, the batch fails the server's schema check.
    semNome.NFe.Emit.xNome.clear();
    semNome.Assinar();
    try {
        e.nfe->WebServices().Envia(QStringLiteral("3"));
        ADD_FAILURE();
    } catch (const ERIRiNFeException& ex) {
        EXPECT_EQ(ex.message(), QStringLiteral("Rejeição: Falha no Schema XML do lote de NFe"));
    }
    // The server's cStat 225 is kept on the send object even though Envia threw.
    EXPECT_EQ(e.nfe->WebServices().Enviar().cStat, 225);
    EXPECT_FALSE(semNome.Confirmada());
}

TEST(WebServicesTest, ConexaoDerrubadaDepoisDoEnvioRecuperaPelaConsultaSemReenviar)
{
    SefazLocal sefaz;
    Emissor e(sefaz, moNFCe);
    // "queda" cuts the connection of the authorisation call, so the send gets no reply.
    e.Servicos({{QStringLiteral("NfeAutorizacao"), QStringLiteral("queda")}});
    const QByteArray assinada = e.NotaAssinada();

    const TResultadoAutorizacao r = AutorizarNFe(*e.nfe, assinada, QStringLiteral("3"));
    ASSERT_TRUE(r.Autorizada) << r.Erro.toStdString();
    // Recuperada means the authorisation was learned from the consult, not from the send reply.
    EXPECT_TRUE(r.Recuperada);
    EXPECT_EQ(r.cStat, 100);
    EXPECT_EQ(r.nProt.size(), 15);
    EXPECT_TRUE(r.XMLProcessado.contains("<nfeProc"));
    EXPECT_EQ(e.nfe->WebServices().Consulta().Protocolo, r.nProt);
    // One send and one consult: the recovery consults instead of sending the note again.
    EXPECT_EQ(sefaz.contar(QStringLiteral("enviNFe")), 1);
    EXPECT_EQ(sefaz.contar(QStringLiteral("consSitNFe")), 1);

    // A consult of a key the authority does not know is not an authorisation.
    NotaFiscal& outra = e.NovaNota(77);
    outra.Assinar();
    // Consultar does not throw for an unknown key; the result is cStat 217 and a note left
    // unconfirmed.
    EXPECT_NO_THROW(e.nfe->Consultar());
    EXPECT_EQ(e.nfe->WebServices().Consulta().cStat, 217);
    EXPECT_FALSE(e.nfe->NotasFiscais().Items(1).Confirmada());
}

// Every fault a peer can cause ends as a failure with a message, never as an authorisation.
TEST(WebServicesTest, FalhasDoServidorSaoRelatadasComoFalha)
{
    // All cases share one server, but each gets a fresh Emissor, so its table, certificate and log
    // start clean.
    SefazLocal sefaz;
    struct Caso {
        const char* nome;
        QString modo;
        bool semCertificado = false;
        bool portaFechada = false;
    };
    const Caso casos[] = {
        {"resposta cortada", QStringLiteral("malformado")},
        {"mensagem mal formada", QStringLiteral("xmlruim")},
        {"demora além do tempo limite", QStringLiteral("lento=4000")},
        {"serviço recusa", QStringLiteral("recusa")},
        {"conexão derrubada", QStringLiteral("queda")},
        {"sem certificado do cliente", QString(), true},
        {"porta fechada", QString(), false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Emissor e(sefaz);
        // A 1.5 s timeout turns "lento=4000", a 4 s delay, into a timeout.
        e.nfe->Configuracoes().WebServices.TimeOut = 1500;
        // The same mode is set on status, authorisation and consult, so a consult that follows a
        // failed send meets the same fault.
        e.Servicos({{QStringLiteral("NfeStatusServico"), c.modo}, {QStringLiteral("NfeAutorizacao"), c.modo},
                    {QStringLiteral("NfeConsultaProtocolo"), c.modo}});
        if (c.portaFechada) {
            QFile f(e.nfe->Configuracoes().Arquivos.IniServicos);
            f.open(QIODevice::ReadOnly);
            // The port in every address is replaced by port 1, taken here as closed, and the table
            // is reloaded straight from that text.
            const QString ini = QString::fromUtf8(f.readAll()).replace(QStringLiteral(":%1/").arg(sefaz.porta()), QStringLiteral(":1/"));
            e.nfe->TabelaServicos().Carregar(ini, QStringLiteral("RIRiNFeServicos"));
        }
        if (c.semCertificado) {
            e.nfe->Configuracoes().Certificados.ArquivoPFX.clear();
            // Alterado tells the component the certificate settings changed after the PFX path was
            // cleared.
            e.nfe->Configuracoes().Certificados.Alterado();
        }
        TNFeStatusServico& s = e.nfe->WebServices().StatusServico();
        bool ok = true;
        try {
            // A fault must come out as an exception; if Executar returns, the case is recorded as
            // a failure along with the cStat it got.
            ok = s.Executar();
            ADD_FAILURE() << "sem exceção; cStat " << s.cStat;
        } catch (const ERIRiNFeException& ex) {
            ok = false;
            // Every kind of fault is reported under the status service's "Inativo ou Inoperante"
            // heading.
            EXPECT_TRUE(ex.message().startsWith(QStringLiteral("WebService Consulta Status serviço:\r\n- Inativo ou Inoperante")))
                << ex.message().toStdString();
            if (c.modo == QLatin1String("xmlruim")) {
                EXPECT_TRUE(ex.message().contains(QStringLiteral("Resposta do webservice em formato inválido.")));
            }
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(s.cStat, 107);
        // Each failure also writes at least one "ERRO: " log line.
        EXPECT_TRUE(e.log.filter(QStringLiteral("ERRO: ")).size() >= 1);

        // The send: whatever the fault, the note is not authorised and the caller learns why.
        if (c.semCertificado) continue;  // the note could not be signed either
        // &c - casos is the case index, so each case signs a different number: 600 for the first
        // case and 606 for the closed port.
        const QByteArray assinada = e.NotaAssinada(600 + int(&c - casos));
        // Whether the send fails outright or a following consult meets the same fault, the result
        // must carry an error and the note must stay unconfirmed.
        const TResultadoAutorizacao r = AutorizarNFe(*e.nfe, assinada, QStringLiteral("4"));
        EXPECT_FALSE(r.Autorizada);
        EXPECT_FALSE(r.Erro.isEmpty());
        EXPECT_FALSE(e.nfe->NotasFiscais().Items(0).Confirmada());
    }
}

TEST(WebServicesTest, ConsumoIndevidoBloqueiaAsChamadasPorUmaHora)
{
    SefazLocal sefaz;
    Emissor e(sefaz);
    QDateTime agora = QDateTime::currentDateTime();
    // The lock reads the time through Agora, so the test moves the clock instead of waiting an
    // hour.
    e.nfe->BloqueioConsumo.Agora = [&] { return agora; };
    e.Servicos({{QStringLiteral("NfeStatusServico"), QStringLiteral("consumo")}});
    TNFeStatusServico& s = e.nfe->WebServices().StatusServico();
    // "consumo" makes the server answer 656; the call returns false and the lock runs until one
    // hour from now.
    EXPECT_FALSE(s.Executar());
    EXPECT_EQ(s.cStat, 656);
    EXPECT_EQ(e.nfe->BloqueioConsumo.Ate(), agora.addSecs(3600));

    // The authority answers normally again, but nothing is called during the hour.
    e.Servicos();
    // 59 minutes on is still before the lock ends at 60 minutes.
    agora = agora.addSecs(59 * 60);
    try {
        s.Executar();
        FAIL() << "chamada feita durante o bloqueio";
    } catch (const ERIRiNFeException& ex) {
        EXPECT_TRUE(ex.message().startsWith(QStringLiteral("Bloqueio por consumo indevido. Aguarde até ")));
    }
    // Signing is local and works during the lock; only the send is refused, so Enviada stays
    // false.
    const TResultadoAutorizacao r = AutorizarNFe(*e.nfe, e.NotaAssinada(), QStringLiteral("5"));
    EXPECT_FALSE(r.Autorizada);
    EXPECT_FALSE(r.Enviada);
    EXPECT_TRUE(r.Erro.startsWith(QStringLiteral("Bloqueio por consumo indevido")));
    // The server saw only the first status call and no batch.
    EXPECT_EQ(sefaz.contar(QStringLiteral("consStatServ")), 1);
    EXPECT_EQ(sefaz.contar(QStringLiteral("enviNFe")), 0);

    // After the hour the calls go out again.
    agora = agora.addSecs(61);
    EXPECT_TRUE(s.Executar());
    EXPECT_EQ(sefaz.contar(QStringLiteral("consStatServ")), 2);
}

TEST(WebServicesTest, NotaAlteradaDepoisDeAssinadaNuncaEEnviadaEOServidorARecusa)
{
    SefazLocal sefaz;
    Emissor e(sefaz);
    QByteArray alterada = e.NotaAssinada(900);
    const qsizetype pos = alterada.indexOf("<vProd>");
    ASSERT_GT(pos, 0);
    // pos + 7 is the first character after "<vProd>", which is 7 characters long. A 9 becomes 8
    // and anything else becomes 9, so the text always differs from what was signed.
    alterada[pos + 7] = alterada[pos + 7] == '9' ? '8' : '9';

    // The system checks the signature first and refuses to send.
    const TResultadoAutorizacao r = AutorizarNFe(*e.nfe, alterada, QStringLiteral("6"));
    EXPECT_FALSE(r.Autorizada);
    EXPECT_FALSE(r.Enviada);
    // The error must name the signature; the match ignores case.
    EXPECT_TRUE(r.Erro.contains(QStringLiteral("assinatura"), Qt::CaseInsensitive)) << r.Erro.toStdString();
    EXPECT_EQ(sefaz.contar(QStringLiteral("enviNFe")), 0);
    EXPECT_EQ(sefaz.contar(QStringLiteral("consSitNFe")), 0);
    // The component's own send refuses it too.
    e.nfe->NotasFiscais().Clear();
    // Loaded into the container, the altered text must still be refused by Enviar before any
    // request goes out.
    e.nfe->NotasFiscais().LoadFromString(alterada);
    EXPECT_THROW(e.nfe->Enviar(QStringLiteral("6")), ERIRiNFeException);
    EXPECT_EQ(sefaz.contar(QStringLiteral("enviNFe")), 0);

    // Sent anyway by going round the checks, the authority refuses it with 297.
    e.nfe->NotasFiscais().Clear();
    e.nfe->NotasFiscais().LoadFromString(alterada);
    // Envia skips that check, so the server receives the note and rejects it, and the note stores
    // 297 with its motivo.
    EXPECT_THROW(e.nfe->WebServices().Envia(QStringLiteral("8")), ERIRiNFeException);
    NotaFiscal& n = e.nfe->NotasFiscais().Items(0);
    EXPECT_EQ(n.cStat(), 297);
    EXPECT_EQ(n.Msg(), QStringLiteral("Rejeição: Assinatura difere do calculado"));
}

TEST(WebServicesTest, LimitesDoLoteRecusadosAntesDeEnviar)
{
    SefazLocal sefaz;
    Emissor e(sefaz, moNFCe);
    // Two NFC-e notes in one send, while the limit for NFC-e is one.
    e.NovaNota(1);
    e.NovaNota(2);
    try {
        e.nfe->WebServices().Envia(QStringLiteral("9"), true);
        FAIL();
    } catch (const ERIRiNFeException& ex) {
        EXPECT_EQ(ex.message(), QStringLiteral("ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: 2"));
    }
    Emissor muitas(sefaz);
    // 51 notes, one more than the 50-note batch limit.
    for (int i = 1; i <= 51; ++i) muitas.NovaNota(i);
    try {
        muitas.nfe->Enviar(QStringLiteral("9"));
        FAIL();
    } catch (const ERIRiNFeException& ex) {
        EXPECT_EQ(ex.message(), QStringLiteral("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51"));
    }
    // The limit is checked before signing, so not even the first note got a signed text.
    EXPECT_FALSE(muitas.nfe->NotasFiscais().Items(0).TemXMLAssinado());
    // An emitter with no notes fails with a message of its own.
    Emissor vazio(sefaz);
    try {
        vazio.nfe->Enviar(QStringLiteral("9"));
        FAIL();
    } catch (const ERIRiNFeException& ex) {
        EXPECT_EQ(ex.message(), QStringLiteral("ERRO: Nenhuma NF-e adicionada ao Lote"));
    }
    // None of the three cases reached the server.
    EXPECT_EQ(sefaz.contar(QStringLiteral("enviNFe")), 0);
}

// The service table: redirections, the version fall-back and the errors of the lookup.
TEST(TabelaServicosTest, RedirecionamentosVersoesEErros)
{
    // SP redirects to XX, XX has only older versions of the status service with its own WSDL and
    // SoapAction sections, and AA and BB redirect to each other.
    TTabelaServicos t;
    t.Carregar(QStringLiteral("[NFe_SP_P]\nUsar=NFe_XX_P\nNfeConsultaProtocolo_4.00=https://sp/consulta\n"
                              "[NFe_XX_P]\nNfeStatusServico_3.10=https://xx/310\nNfeStatusServico_2.00=https://xx/200\n"
                              "WSDL=WSDL_X\nSoapAction=SOAP_X\n"
                              "[WSDL_X]\nNfeStatusServico_3.10=urn:ns310\n[SOAP_X]\nNfeStatusServico_3.10=*\n"
                              "[NFe_AA_P]\nUsar=NFe_BB_P\n[NFe_BB_P]\nUsar=NFe_AA_P\n[NFe_CC_P]\nx=1\n"),
               QStringLiteral("RIRiNFeServicos"));
    double v = 4.00;
    QString url, ns, acao;
    // SP has no status key, so Usar leads to XX. Asked for 4.00, the lookup falls back to 3.10
    // rather than 2.00, rewrites v to 3.10 and takes that version's namespace and action from the
    // named sections.
    t.LerServicoDeParams(QStringLiteral("NFe"), QStringLiteral("SP"), taProducao, QStringLiteral("NfeStatusServico"), v, url, ns, acao);
    EXPECT_EQ(url, QStringLiteral("https://xx/310"));
    EXPECT_DOUBLE_EQ(v, 3.10);
    EXPECT_EQ(ns, QStringLiteral("urn:ns310"));
    EXPECT_EQ(acao, QStringLiteral("*"));
    // A key of the state's own section is used without following "Usar".
    v = 4.00;
    t.LerServicoDeParams(QStringLiteral("NFe"), QStringLiteral("SP"), taProducao, QStringLiteral("NfeConsultaProtocolo"), v, url, ns, acao);
    EXPECT_EQ(url, QStringLiteral("https://sp/consulta"));

    const struct {
        const char* uf;
        QString erro;
    } erros[] = {
        {"AA", QStringLiteral("Redirecionamento circular detectado: Sessão \"NFe_AA_P\" no arquivo \"RIRiNFeServicos\"")},
        {"ZZ", QStringLiteral("Sessão \"NFe_ZZ_P\", não encontrada no arquivo \"RIRiNFeServicos\"")},
        {"CC", QStringLiteral("URL para o serviço \"NfeStatusServico\" não encontrada na sessão \"NFe_CC_P\" no arquivo \"RIRiNFeServicos\"")},
        {"", QStringLiteral("UF não pode ser vazia")},
    };
    // Each state names its own fault: the loop AA to BB to AA, a missing section, a section
    // without the service, and an empty state.
    for (const auto& c : erros) {
        SCOPED_TRACE(c.uf);
        try {
            v = 4.00;
            t.LerServicoDeParams(QStringLiteral("NFe"), QLatin1String(c.uf), taProducao, QStringLiteral("NfeStatusServico"), v, url, ns, acao);
            ADD_FAILURE();
        } catch (const VEZIzURiZozuvoduv& ex) {
            EXPECT_EQ(ex.message(), c.erro);
        }
    }
}

// The transmission-error hook decides: one retry posts again, a handled error leaves the call without
// a reply, which is reported, never taken as an answer.
TEST(WebServicesTest, GanchoDeErroDeTransmissaoRepeteOuTrata)
{
    SefazLocal sefaz;
    Emissor e(sefaz);
    // "recusa" makes the status service answer HTTP 503 every time.
    e.Servicos({{QStringLiteral("NfeStatusServico"), QStringLiteral("recusa")}});
    int chamadas = 0;
    e.nfe->OnTransmitError = [&](int http, int, const QString&, const QString&, const QString&, bool& retentar, bool& tratado) {
        EXPECT_EQ(http, 503);
        // First call: retentar is true, so the request is posted again. Second call: tratado is
        // true, so there is no retry and the call ends without a reply.
        retentar = ++chamadas == 1;
        tratado = !retentar;
    };
    TNFeStatusServico& s = e.nfe->WebServices().StatusServico();
    try {
        s.Executar();
        FAIL();
    } catch (const ERIRiNFeException& ex) {
        EXPECT_TRUE(ex.message().contains(QStringLiteral("Erro ao obter resposta do webservice."))) << ex.message().toStdString();
    }
    // Two hook calls and two "recusa" lines in the server log, one per post.
    EXPECT_EQ(chamadas, 2);
    EXPECT_EQ(sefaz.registro().filter(QStringLiteral("recusa")).size(), 2);

    // A log handler that takes the errors turns them into a false result, with the error logged.
    Emissor quieto(sefaz);
    quieto.Servicos({{QStringLiteral("NfeStatusServico"), QStringLiteral("recusa")}});
    // Marking "ERRO: " lines as handled turns the exception into a false result.
    quieto.nfe->OnGerarLog = [&](const QString& linha, bool& tratado) {
        quieto.log << linha;
        tratado = linha.startsWith(QStringLiteral("ERRO: "));
    };
    EXPECT_FALSE(quieto.nfe->WebServices().StatusServico().Executar());
    // The error is logged once with the service name, and the component goes back to idle.
    EXPECT_EQ(quieto.log.filter(QStringLiteral("ERRO: WebService Consulta Status serviço:")).size(), 1);
    EXPECT_EQ(quieto.nfe->Status(), stIdle);
}

// The compressed batch: gzip with modification time 0 and system 255, in Base64, in the zip element.
TEST(WebServicesTest, LoteCompactadoEmGzip)
{
    SefazLocal sefaz;
    Emissor e(sefaz);
    e.NovaNota().Assinar();
    // The compressed send is expected to throw here; the request it built stays on the send object
    // and is checked below.
    EXPECT_THROW(e.nfe->WebServices().Envia(QStringLiteral("11"), false, true), ERIRiNFeException);
    const TNFeRecepcao& env = e.nfe->WebServices().Enviar();
    EXPECT_EQ(env.BodyElement(), QStringLiteral("nfeDadosMsgZip"));
    EXPECT_TRUE(env.SoapAction().endsWith(QStringLiteral("nfeAutorizacaoLoteZIP")));
    const QByteArray gz = QByteArray::fromBase64(env.DadosMsg().toLatin1());
    // A gzip stream has a 10-byte header and an 8-byte trailer, so 18 bytes or fewer would hold no
    // data.
    ASSERT_GT(gz.size(), 18);
    // The whole fixed header is compared, so any other time or system value fails.
    EXPECT_EQ(gz.left(10), QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10));
    // The output buffer is 1 MiB, and Z_FINISH must end in one call, so a batch any larger would
    // miss Z_STREAM_END.
    QByteArray texto(1 << 20, Qt::Uninitialized);
    z_stream z{};
    // 16 + 15 tells zlib to expect a gzip wrapper and a 15-bit window.
    ASSERT_EQ(inflateInit2(&z, 16 + 15), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.constData()));
    z.avail_in = uInt(gz.size());
    z.next_out = reinterpret_cast<Bytef*>(texto.data());
    z.avail_out = uInt(texto.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    // The buffer is cut down to the bytes actually produced.
    texto.truncate(qsizetype(z.total_out));
    inflateEnd(&z);
    // The compressed text is the batch with its XML declaration and no line break before enviNFe.
    EXPECT_TRUE(texto.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><enviNFe xmlns="));
    EXPECT_TRUE(texto.contains("<idLote>11</idLote><indSinc>0</indSinc><NFe xmlns="));
}

// A consult of a cancelled note: the protocol reported is the cancellation event's, the note and its
// events are saved together, and each event under its code, key and sequence only.
TEST(WebServicesTest, ConsultaDeNotaCanceladaGuardaOsEventos)
{
    SefazLocal sefaz;
    Emissor e(sefaz);
    // The note is authorised first, so the consult modes answer for a key the server knows.
    const QByteArray assinada = e.NotaAssinada(321);
    const TResultadoAutorizacao autorizada = AutorizarNFe(*e.nfe, assinada, QStringLiteral("1"));
    ASSERT_TRUE(autorizada.Autorizada) << autorizada.Erro.toStdString();
    const QString chave = autorizada.Chave;

    // "cancelada" answers 101 with one cancellation event; "cancelada/idruim" adds a second mode
    // whose event Id cannot be used as a file name.
    for (const QString& modo : {QStringLiteral("cancelada"), QStringLiteral("cancelada/idruim")}) {
        SCOPED_TRACE(modo.toStdString());
        // Each pass sets its mode and loads the signed note again into an empty container.
        e.Servicos({{QStringLiteral("NfeConsultaProtocolo"), modo}});
        e.nfe->NotasFiscais().Clear();
        e.nfe->NotasFiscais().LoadFromString(assinada);
        ASSERT_TRUE(e.nfe->Consultar(QString(), true));
        TNFeConsulta& c = e.nfe->WebServices().Consulta();
        EXPECT_EQ(c.cStat, 101);
        // The protocol reported is the cancellation event's: the authorisation protocol with its
        // first three digits replaced by 135.
        EXPECT_EQ(c.Protocolo, QStringLiteral("135") + autorizada.nProt.mid(3));
        // The authorisation protocol is still available in protNFe.
        EXPECT_EQ(c.protNFe.nProt, autorizada.nProt);
        ASSERT_EQ(c.procEventoNFe.size(), 1u);
        NotaFiscal& n = e.nfe->NotasFiscais().Items(0);
        // The authorisation protocol rebuilds the processed note, which stays cancelled.
        EXPECT_EQ(n.cStat(), 101);
        EXPECT_TRUE(n.Cancelada());
        EXPECT_FALSE(n.Confirmada());
        EXPECT_TRUE(n.XMLOriginal().contains("<nfeProc"));
        // The processed note and its events are joined in one NFeDFe text.
        EXPECT_TRUE(c.RetNFeDFe.contains(QStringLiteral("<NFeDFe><procNFe versao=\"4.00\"><NFe xmlns=")));
        const QString pasta = QFileInfo(n.CalcularNomeArquivoCompleto()).path();
        // That text is saved beside the note as key-NFeDFe.xml.
        EXPECT_TRUE(QFileInfo::exists(pasta + QLatin1Char('/') + chave + QStringLiteral("-NFeDFe.xml")));
        const QStringList eventos = QDir(pasta).entryList({QStringLiteral("*-procEventoNFe.xml")}, QDir::Files);
        if (modo == QLatin1String("cancelada")) {
            // The event file is named with code 110111, then the key, then sequence 01.
            EXPECT_TRUE(eventos.contains(QStringLiteral("110111") + chave + QStringLiteral("01-procEventoNFe.xml"))) << eventos.join(' ').toStdString();
        } else {
            EXPECT_EQ(eventos.size(), 2);  // the second under the date-time, inside the folder
            // A fixed path outside the folder must not exist, which shows the unusable Id did not
            // place a file outside the folder.
            EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/evento-fora-da-pasta-xxxxxxxxxxxxxxxxxxxxxxx-procEventoNFe.xml")));
        }
    }
}

// The virtual authoriser's clock an hour ahead is corrected for its addresses only.
TEST(WebServicesTest, HoraAdiantadaDoAutorizadorVirtualCorrigida)
{
    SefazLocal sefaz;
    Emissor e(sefaz);
    // "adiantado" makes the server report a receipt time one hour ahead.
    e.Servicos({{QStringLiteral("NfeStatusServico"), QStringLiteral("adiantado")}});
    TNFeStatusServico& s = e.nfe->WebServices().StatusServico();
    for (const QString& host : {QStringLiteral("127.0.0.1"), QStringLiteral("svrs.rs.gov.br")}) {
        SCOPED_TRACE(host.toStdString());
        // HostSVRS decides which addresses are taken as the virtual authoriser's: the local
        // address matches the server, the other host does not.
        e.nfe->Configuracoes().WebServices.HostSVRS = host;
        const QDateTime agora = QDateTime::currentDateTime();
        ASSERT_TRUE(s.Executar());
        const qint64 diferenca = agora.secsTo(s.dhRecbto);
        // Corrected, the time is within 2 minutes of the local clock; uncorrected, it is more than
        // 3400 s ahead, close to the 3600 s offset.
        if (host == QLatin1String("127.0.0.1")) EXPECT_LT(std::abs(diferenca), 120) << diferenca;
        else EXPECT_GT(diferenca, 3400) << diferenca;
    }
}
