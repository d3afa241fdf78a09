// Issuing the notes the invoicing service writes: a saved sale becomes an NF-e authorised by the local
// tax-authority server, the processed note replaces the file and its DANFE PDF is written beside it;
// a rejection leaves the note signed in its file and the order's fiscal record not authorised with the
// reason, and the corrected note goes through; the improper-consumption lock stops every call.

#include "InvoicingFixture.h"
#include "SefazLocal.h"
#include "TestCertificates.h"

#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/nfe/TabelaServicos.h"
#include "orders/FiscalLink.h"
#include "catalog_register/FtpServer.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "platform/crypto/SecretBox.h"
#include "shipping/logistics/forms/FrmExpedLog.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zc::test {

namespace {

Money Mo(double v) { return Money::fromDouble(v); }

QByteArray lerArquivo(const QString& nome)
{
    QFile f(nome);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}  // namespace

class EmitirNFeTest : public InvoicingTest {
protected:
    void SetUp() override
    {
        InvoicingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const auto& c = nfetest::CertificadosDeTeste();
        conn().execute(QStringLiteral("UPDATE empresa SET homologacao = 1 WHERE filial = '001'"));
        conn().execute(QStringLiteral("DELETE FROM cfg WHERE nrohd = :hd AND filial = '001'"),
                       {{QStringLiteral(":hd"), ctx().session().machineKey()}});
        conn().execute(QStringLiteral("INSERT INTO cfg (nrohd, filial, certificadodigital, senha_cert) VALUES (:hd, '001', :c, :s)"),
                       {{QStringLiteral(":hd"), ctx().session().machineKey()}, {QStringLiteral(":c"), c.valido},
                        {QStringLiteral(":s"), c.senha}});
        conn().execute(QStringLiteral("INSERT INTO ctrdfe (filial, tpnf, serie, numero, imp) VALUES ('001', 'NE', '1', 1000, 0)"));
        m_sefaz = std::make_unique<wstest::SefazLocal>();
        m_emissor = std::make_unique<wstest::Emissor>(*m_sefaz);
        fiscal::nfe::TConfiguracoesNFe& conf = nfe().RIRiNFe().Configuracoes();
        const fiscal::nfe::TConfiguracoesNFe& modelo = m_emissor->nfe->Configuracoes();
        conf.Arquivos.IniServicos = modelo.Arquivos.IniServicos;
        conf.WebServices.ArquivoCA = modelo.WebServices.ArquivoCA;
        conf.WebServices.TimeOut = modelo.WebServices.TimeOut;
        conf.WebServices.TimeZoneConf = modelo.WebServices.TimeZoneConf;
        nfe().interacao = &ui;
    }
    void TearDown() override
    {
        m_emissor.reset();
        m_sefaz.reset();
        InvoicingTest::TearDown();
    }

    // The server's behaviour per service ("NfeAutorizacao" -> "consumo"), seen by the service's component.
    void modos(const QHash<QString, QString>& m)
    {
        m_emissor->Servicos(m);
        fiscal::nfe::TTabelaServicos& t = nfe().RIRiNFe().TabelaServicos();
        if (t.Carregada())
            t.Carregar(QString::fromUtf8(lerArquivo(m_emissor->nfe->Configuracoes().Arquivos.IniServicos)),
                       QStringLiteral("RIRiNFeServicos"));
    }

    // A cash sale of one line saved through the save service, its note built once the order has its
    // number; the order's fiscal record as the number link leaves it.
    QString vendaGravada(int nf, int& nped)
    {
        SetSession(ctx().session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
        PedidoTeste p = venda(QStringLiteral("000100"), nf);
        orders::AuxPed& l = p.linha(QStringLiteral("000011"), 2, 50, 45, QStringLiteral("00"), QStringLiteral("5102"));
        l.BASEICMS = l.VALOR;
        l.ALIQICMS = Mo(18);
        l.VICMS = Mo(16.2);
        p.totalizar();
        const QString arquivo = gravarVenda(p, nped);
        conn().execute(QStringLiteral("INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, es, cliforn, statusnf) "
                                      "VALUES (:n, :nf, '1', 'NE', '001', 'S', '000100', 0)"),
                       {{QStringLiteral(":n"), nped}, {QStringLiteral(":nf"), nf}});
        return arquivo;
    }

    // What the counter form does with the result: the fiscal record takes the answer.
    void registrar(int nped, const QString& arquivo)
    {
        orders::UpdateIssuedOrderStatus(ctx(), nped, arquivo, nfe().MsgRetorno, nfe().MsgMotivo);
    }

    struct Registro {
        int statusnf = -1;
        int nf = 0;
        QString retorno, xml;
    };
    Registro registro(int nped)
    {
        db::Query q(conn(), QStringLiteral("SELECT statusnf, nf, retorno_sefaz, xml FROM nfiscal WHERE nped = :n"));
        q.bind(QStringLiteral(":n"), nped).exec();
        Registro r;
        if (!q.next()) return r;
        r.statusnf = q.toInt(QStringLiteral("statusnf"));
        r.nf = q.toInt(QStringLiteral("nf"));
        r.retorno = q.str(QStringLiteral("retorno_sefaz"));
        r.xml = q.str(QStringLiteral("xml"));
        return r;
    }

    std::unique_ptr<wstest::SefazLocal> m_sefaz;
    std::unique_ptr<wstest::Emissor> m_emissor;
};

// The main road: saved sale → note → authorised → the processed note in its own file → DANFE PDF.
TEST_P(EmitirNFeTest, VendaGravadaAutorizadaGravaNotaProcessadaEPdf)
{
    int nped = 0;
    const QString arquivo = vendaGravada(1001, nped);
    ASSERT_TRUE(arquivo.endsWith(QLatin1String("-nfe.xml"))) << arquivo.toStdString();

    ASSERT_TRUE(nfe().EmitirNotaDoPedido(nped, QStringLiteral("NE"), arquivo, QStringLiteral("2")))
        << nfe().MsgMotivo.toStdString() << " / " << nfe().MsgRetorno.toStdString();
    EXPECT_EQ(nfe().MsgMotivo, QStringLiteral("Autorizada"));
    EXPECT_FALSE(nfe().MsgRetorno.isEmpty());
    // NF-e goes by receipt; the processed note carries the protocol the form reports.
    EXPECT_EQ(m_sefaz->contar(QStringLiteral("consReciNFe")), 1);
    const QByteArray xml = lerArquivo(arquivo);
    EXPECT_TRUE(xml.contains("<nfeProc")) << xml.left(200).toStdString();
    EXPECT_TRUE(xml.contains("<nProt>" + nfe().MsgRetorno.toUtf8() + "</nProt>"));

    const Registro r = registro(nped);
    EXPECT_EQ(r.statusnf, 0);
    EXPECT_EQ(r.nf, 1001);
    EXPECT_EQ(r.xml, QFileInfo(arquivo).fileName());

    const QString pdf = nfe().ArquivoPDF;
    ASSERT_FALSE(pdf.isEmpty()) << nfe().MsgMotivo.toStdString();
    EXPECT_EQ(QFileInfo(pdf).fileName(), QFileInfo(arquivo).fileName().left(44) + QStringLiteral("-nfe.pdf"));
    EXPECT_TRUE(lerArquivo(pdf).startsWith("%PDF"));
    EXPECT_EQ(nfe().ConsultarNFe(QDateTime::currentDateTime(), QFileInfo(arquivo).fileName(), QStringLiteral("Nota"),
                                 QStringLiteral("NE")),
              QStringLiteral("Autorizada"));
}

// The connection dropped after the authority processed the note: the protocol is recovered by the
// consult and the note is not sent twice.
TEST_P(EmitirNFeTest, RespostaPerdidaRecuperadaPelaConsulta)
{
    modos({{QStringLiteral("NfeAutorizacao"), QStringLiteral("queda")}});
    int nped = 0;
    const QString arquivo = vendaGravada(1001, nped);
    ASSERT_TRUE(nfe().EmitirNFe(QStringLiteral("NE"), arquivo, QStringLiteral("2"))) << nfe().MsgMotivo.toStdString();
    EXPECT_EQ(nfe().MsgMotivo, QStringLiteral("Autorizada"));
    EXPECT_EQ(m_sefaz->contar(QStringLiteral("enviNFe")), 1);
    EXPECT_EQ(m_sefaz->contar(QStringLiteral("consSitNFe")), 1);
    EXPECT_TRUE(lerArquivo(arquivo).contains("<nProt>" + nfe().MsgRetorno.toUtf8() + "</nProt>"));
}

// A number already used under another key is refused: the note stays signed in its file, the order's
// record is not authorised with the reason, and the note rebuilt with the next number goes through.
TEST_P(EmitirNFeTest, RejeicaoDeixaRegistroNaoAutorizadoENotaCorrigidaPassa)
{
    int primeiro = 0;
    ASSERT_TRUE(nfe().EmitirNFe(QStringLiteral("NE"), vendaGravada(1001, primeiro), QStringLiteral("2")));

    int nped = 0;
    const QString arquivo = vendaGravada(1001, nped);
    EXPECT_FALSE(nfe().EmitirNFe(QStringLiteral("NE"), arquivo, QStringLiteral("2")));
    EXPECT_EQ(nfe().MsgMotivo, QStringLiteral("Status: 539 - "));
    EXPECT_TRUE(nfe().MsgRetorno.startsWith(QStringLiteral("Rejeição: Duplicidade de NF-e com diferença na Chave")))
        << nfe().MsgRetorno.toStdString();
    const QByteArray xml = lerArquivo(arquivo);
    EXPECT_TRUE(xml.contains("<Signature"));
    EXPECT_FALSE(xml.contains("<nfeProc"));
    registrar(nped, arquivo);
    Registro r = registro(nped);
    EXPECT_EQ(r.statusnf, 9);
    EXPECT_EQ(r.nf, 1001);
    EXPECT_TRUE(r.retorno.startsWith(QStringLiteral("Status: 539 - \r\n\r\nRejeição: Duplicidade"))) << r.retorno.toStdString();

    // Corrected: rebuilt with the next number and issued again.
    PedidoTeste p = venda(QStringLiteral("000100"), 1002);
    orders::AuxPed& l = p.linha(QStringLiteral("000011"), 2, 50, 45, QStringLiteral("00"), QStringLiteral("5102"));
    l.BASEICMS = l.VALOR;
    l.ALIQICMS = Mo(18);
    l.VICMS = Mo(16.2);
    p.args.Nped = nped;
    const QString corrigido = criar(p);
    ASSERT_FALSE(corrigido.startsWith(QLatin1String("Erro"))) << corrigido.toStdString();
    ASSERT_TRUE(nfe().EmitirNFe(QStringLiteral("NE"), corrigido, QStringLiteral("2"))) << nfe().MsgMotivo.toStdString();
    conn().execute(QStringLiteral("UPDATE nfiscal SET nf = 1002 WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
    registrar(nped, corrigido);
    r = registro(nped);
    EXPECT_EQ(r.statusnf, 0);
    EXPECT_EQ(r.xml, QFileInfo(corrigido).fileName());
}

// 656 at the send stores the lock an hour ahead; during it the send makes no call and the consult
// refuses after its message.
TEST_P(EmitirNFeTest, ConsumoIndevidoBloqueiaEnvioEConsultaPorUmaHora)
{
    modos({{QStringLiteral("NfeAutorizacao"), QStringLiteral("consumo")}});
    int nped = 0;
    const QString arquivo = vendaGravada(1001, nped);
    EXPECT_FALSE(nfe().EmitirNFe(QStringLiteral("NE"), arquivo, QStringLiteral("2")));
    EXPECT_TRUE(nfe().MsgMotivo.startsWith(QStringLiteral("Status: 656 - "))) << nfe().MsgMotivo.toStdString();
    const QDateTime ate = db::Query::toDateTime(
        conn().scalar(QStringLiteral("SELECT cons_indev FROM ctrdfe WHERE filial = '001' AND tpnf = 'NE'")));
    const qint64 falta = ctx().clock().pegaDataHora().secsTo(ate);
    EXPECT_GT(falta, 3500);
    EXPECT_LE(falta, 3600);

    modos({});
    const int envios = m_sefaz->contar(QStringLiteral("enviNFe"));
    EXPECT_FALSE(nfe().EmitirNFe(QStringLiteral("NE"), arquivo, QStringLiteral("2")));
    EXPECT_EQ(nfe().MsgMotivo, QStringLiteral("Status: 0 - Bloqueio por consumo indevido"));
    EXPECT_EQ(m_sefaz->contar(QStringLiteral("enviNFe")), envios);
    ui.messages.clear();
    EXPECT_EQ(nfe().ConsultarNFe(QDateTime::currentDateTime(), QFileInfo(arquivo).fileName(), QStringLiteral("Nota"),
                                 QStringLiteral("NE")),
              QStringLiteral("Erro - Serviço indisponível ou Consumo Indevido"));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("Aguarde até ")));
    // Another document type of the branch is not locked.
    EXPECT_TRUE(nfe().Consumo_OK(QStringLiteral("NC"), false));
}

// Failures before the send and the status table of a consult.
TEST_P(EmitirNFeTest, FalhasAntesDoEnvioEStatusDaConsulta)
{
    const QString inexistente = pastaNFe() + QStringLiteral("/nada-nfe.xml");
    EXPECT_FALSE(nfe().EmitirNFe(QStringLiteral("NE"), inexistente, QStringLiteral("2")));
    EXPECT_EQ(nfe().MsgMotivo, QStringLiteral("Arquivo: ") + inexistente);
    EXPECT_EQ(nfe().MsgRetorno, QStringLiteral("Erro ao carregar o arquivo"));

    // The send dropped without an answer and nothing authorised: the communication texts.
    modos({{QStringLiteral("NfeAutorizacao"), QStringLiteral("recusa")}});
    int nped = 0;
    const QString arquivo = vendaGravada(1001, nped);
    EXPECT_FALSE(nfe().EmitirNFe(QStringLiteral("NE"), arquivo, QStringLiteral("2")));
    EXPECT_TRUE(nfe().MsgMotivo.startsWith(QStringLiteral("Status: 0 - "))) << nfe().MsgMotivo.toStdString();
    EXPECT_FALSE(lerArquivo(arquivo).contains("<nfeProc"));

    EXPECT_EQ(nfe().ConsultarNFe(QDateTime::currentDateTime(), QString(), QStringLiteral("Nota"), QStringLiteral("NE")),
              QStringLiteral("Erro - Nota sem XML"));

    const std::vector<std::pair<int, const char*>> casos = {
        {100, "Autorizada"}, {150, "Autorizada"}, {101, "Cancelada"}, {420, "Cancelada"}, {102, "Inutilizada"},
        {563, "Inutilizada"}, {110, "Denegada"}, {302, "Denegada"}, {217, "Inexistente"}, {0, "Inexistente"}};
    for (const auto& [cstat, texto] : casos) EXPECT_EQ(nfe().AchaStatusNfe(cstat, QStringLiteral("NC")), QString::fromUtf8(texto)) << cstat;
    EXPECT_TRUE(nfe().Consumo_OK(QStringLiteral("NE"), false));
}

// The check the front ends run before reserving a number.
TEST_P(EmitirNFeTest, ServicoAtivoAntesDeEmitir)
{
    QDir().mkpath(pastaNFe());
    EXPECT_TRUE(nfe().ServicoNFeAtivo(QStringLiteral("NE")));
    EXPECT_EQ(m_sefaz->contar(QStringLiteral("consStatServ")), 1);

    // Contingency with the normal service back: the company returns to normal emission.
    conn().execute(QStringLiteral("UPDATE empresa SET contingencia = 1 WHERE filial = '001'"));
    ui.messages.clear();
    EXPECT_TRUE(nfe().ServicoNFeAtivo(QStringLiteral("NE")));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT contingencia FROM empresa WHERE filial = '001'")).toInt(), 0);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("Serviço já normalizado.")));

    // Service down: false without a message at normal emission.
    modos({{QStringLiteral("NfeStatusServico"), QStringLiteral("recusa")}});
    ui.messages.clear();
    EXPECT_FALSE(nfe().ServicoNFeAtivo(QStringLiteral("NE")));
    EXPECT_TRUE(ui.messages.isEmpty());
    // The offline NFC-e makes no call.
    conn().execute(QStringLiteral("UPDATE empresa SET cont_nfce = 2 WHERE filial = '001'"));
    const int chamadas = m_sefaz->contar(QStringLiteral("consStatServ"));
    EXPECT_TRUE(nfe().ServicoNFeAtivo(QStringLiteral("NC")));
    EXPECT_EQ(m_sefaz->contar(QStringLiteral("consStatServ")), chamadas);

    // A note folder that does not exist stops everything with its message.
    conn().execute(QStringLiteral("UPDATE empresa SET dirnfe = :d WHERE filial = '001'"),
                   {{QStringLiteral(":d"), pastaNFe() + QStringLiteral("/naoexiste")}});
    EXPECT_FALSE(nfe().ServicoNFeAtivo(QStringLiteral("NC")));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("O diretório \"") + pastaNFe())) << ui.messages[0].toStdString();
}

// The logistics monitor's "Faturar" of an order the operator separated: refused at another status
// and without open instalments (no number taken); then the note is numbered, recorded, authorised
// by the local server and sent with its PDF to the operator's FTP site, and the order moves to 6.
TEST_P(EmitirNFeTest, FaturamentoPelaLogisticaEmiteEEnviaAoOperador)
{
    QDir().mkpath(pastaNFe());
    SetSession(ctx().session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
    PedidoTeste p = venda(QStringLiteral("000100"), 990);
    orders::AuxPed& l = p.linha(QStringLiteral("000011"), 2, 50, 45, QStringLiteral("00"), QStringLiteral("5102"));
    l.BASEICMS = l.VALOR;
    l.ALIQICMS = Mo(18);
    l.VICMS = Mo(16.2);
    p.totalizar();
    int nped = 0;
    ASSERT_FALSE(gravarVenda(p, nped).isEmpty());
    conn().execute(QStringLiteral("UPDATE ctr SET nf = NULL, tpnf = NULL, serie = NULL, st_log = 3 WHERE nped = :n"),
                   {{QStringLiteral(":n"), nped}});
    conn().execute(QStringLiteral("DELETE FROM movfin WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
    // The product type carries what the tax check of the rebuilt note writes into its lines.
    conn().execute(QStringLiteral("UPDATE tipo_produto SET cstnac = '00', un = 'UN', origem = '0', cstpis = '07', cstcofins = '07', "
                                  "cstipis = '53' WHERE codigo = 'L'"));
    conn().execute(QStringLiteral("UPDATE livros SET isbn1 = '9788535902778' WHERE nbook = '000011'"));
    const QString remoto = tempPath() + QStringLiteral("/ftp");
    QDir().mkpath(remoto + QStringLiteral("/Troca/Retornos"));
    LocalFtpServer ftp(remoto, "ftp", QStringLiteral("log"), QStringLiteral("s3nha"), true);
    ASSERT_TRUE(ftp.ready());
    conn().execute(QStringLiteral("UPDATE empresa SET ftp_log = 'Lumbrat', ftp_site = '127.0.0.1', porta_log = :p, userftp_site = 'log', "
                                  "senhaftp_site = :s, ftppassivo_site = 1, dirftp_site = 'Troca', dir_log = :dl WHERE filial = '001'"),
                   {{QStringLiteral(":p"), ftp.port()},
                    {QStringLiteral(":s"), crypto::SecretBox(crypto::SecretBox::defaultKeyFile(ctx().session().Dirdados)).encrypt(QStringLiteral("s3nha"))},
                    {QStringLiteral(":dl"), tempPath() + QStringLiteral("/LOG")}});
    ctx().session().vSNFisc = QStringLiteral("1");

    core::MessageCapture messages;
    shipping::TFrmExpedLog f(ctx());
    f.invoicing = [this] { return &nfe(); };
    int complementos = 0;
    f.complemento = [&complementos](orders::AuxCtr& h) {
        ++complementos;
        h.ESPECIE = QStringLiteral("CAIXA");
        return true;
    };
    f.show();
    f.DtInicio->setDate(QDate::currentDate().addDays(-10));
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    ASSERT_EQ(f.pedidos().size(), 1);
    ASSERT_TRUE(f.BtnImp->isEnabled());
    f.Grd->setCurrentCell(0, 0);
    QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Somente pedidos OK (conferidos) podem ser faturados"));

    conn().execute(QStringLiteral("UPDATE ctr SET st_log = 4 WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    f.Grd->setCurrentCell(0, 0);
    QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Pedido ") + QString::number(nped) + QStringLiteral("  Financeiro não encontrado. Checar."));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT numero FROM ctrdfe WHERE tpnf = 'NE' AND serie = '1'")).toInt(), 1000);
    EXPECT_EQ(complementos, 0);

    conn().execute(QStringLiteral("INSERT INTO movfin (nped, filial, dc, fpg, dtvencto, vlvencto, cliforn, tipo) VALUES "
                                  "(:n, '001', 'C', 'R$', :d, 90, '000100', 'C')"),
                   {{QStringLiteral(":n"), nped}, {QStringLiteral(":d"), QDate::currentDate()}});
    messages.clear();
    QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    // The customer has an e-mail; this installation sends none.
    for (const auto& m : messages.shown) EXPECT_EQ(m.text, QStringLiteral("Envio de e-mail não configurado"));
    EXPECT_EQ(complementos, 1);
    db::Query q(conn(), QStringLiteral("SELECT nf, tpnf, serie, st_log, especie FROM ctr WHERE nped = :n"));
    q.bind(QStringLiteral(":n"), nped).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.toInt(QStringLiteral("nf")), 1001);
    EXPECT_EQ(q.str(QStringLiteral("tpnf")), QStringLiteral("NE"));
    EXPECT_EQ(q.str(QStringLiteral("serie")).trimmed(), QStringLiteral("1"));
    EXPECT_EQ(q.toInt(QStringLiteral("st_log")), 6);
    q.finish();
    EXPECT_EQ(f.pedidos().front().stLog, 6);
    EXPECT_EQ(registro(nped).statusnf, 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT nf FROM movfin WHERE nped = :n"), {{QStringLiteral(":n"), nped}}).toInt(), 1001);
    const QStringList enviados = QDir(remoto + QStringLiteral("/Troca")).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(enviados.size(), 2);
    EXPECT_TRUE(enviados[0].endsWith(QStringLiteral("-nfe.pdf")));
    EXPECT_TRUE(enviados[1].endsWith(QStringLiteral("-nfe.xml")));
}

ZC_DB_TEST_SUITE(EmitirNFeTest);

}  // namespace zc::test
