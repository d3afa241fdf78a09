// The main road of the program, driven through its windows: a counter sale opened from the menu, paid
// in the payment dialog and issued as an NF-e or NFC-e, authorised by the local tax-authority server;
// the processed note and its DANFE PDF in the note folder, and the XML and PDF mailed to the customer
// through the local SMTP server. Also the offline NFC-e, a note built with an error (nothing saved, the
// number back, the form open to be corrected), and a refusal (the order saved, the reason shown).

#include "CounterE2EFixture.h"
#include "InvoicingFixture.h"
#include "SefazLocal.h"
#include "SmtpTestServer.h"
#include "TestCertificates.h"

#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "invoicing/FrmNFE.h"
#include "orders/forms/FrmCPFCupom.h"
#include "orders/forms/FrmEmail.h"
#include "orders/forms/FrmFat.h"
#include "core/widgets/Lookups.h"
#include "platform/crypto/SecretBox.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSslConfiguration>
#include <QTableWidget>
#include <ctime>

namespace zc::test {

using orders::TFrmPed;

namespace {

// Types a product code into the entry row and answers the line dialog with the quantity.
void incluirPorCodigo(TFrmPed* f, const char* codigo, int qtde)
{
    whenModal<orders::TFrmAltPed>([qtde](orders::TFrmAltPed* d) {
        typeInto(d->DBQtde, QString::number(qtde));
        d->BtnOK->click();
    });
    f->EdtCod->setFocus();
    QTest::keyClicks(f->EdtCod, QString::fromLatin1(codigo));
    QTest::keyClick(f->EdtCod, Qt::Key_Return);
}

QByteArray lerRoad(const QString& nome)
{
    QFile f(nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class IssueRoadTest : public InvoicingTest {
protected:
    void SetUp() override
    {
        InvoicingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        m_savedSsl = c;
        c.addCaCertificate(SmtpTestServer::certificate());
        QSslConfiguration::setDefaultConfiguration(c);

        const auto& cert = nfetest::CertificadosDeTeste();
        const QString dirdados = tempPath() + QLatin1Char('/');
        const QString csc = crypto::SecretBox(crypto::SecretBox::defaultKeyFile(dirdados)).encrypt(QStringLiteral("CSC-DE-TESTE-0001"));
        db::Connection& db = conn();
        db.execute(QStringLiteral("UPDATE empresa SET homologacao = 1, email = 'fiscal@exemplo.com.br', telcom = '1133335555' "
                                  "WHERE filial = '001'"));
        db.execute(QStringLiteral("INSERT INTO cfg (nrohd, filial, tipo_menu, certificadodigital, senha_cert, snfisc, serienfce, "
                                  "tpnfconsumidor, idcsc, csc) VALUES ('4242', '001', 0, :c, :s, '1', '1', 'NC', '000001', :csc)"),
                   {{QStringLiteral(":c"), cert.valido}, {QStringLiteral(":s"), cert.senha}, {QStringLiteral(":csc"), csc}});
        db.execute(QStringLiteral("INSERT INTO ctrdfe (filial, tpnf, serie, numero, imp) VALUES ('001', 'NE', '1', 1000, 0)"));
        db.execute(QStringLiteral("INSERT INTO ctrdfe (filial, tpnf, serie, numero, imp) VALUES ('001', 'NC', '1', 500, 0)"));
        db.execute(QStringLiteral("INSERT INTO estoque (nbook, filial, disp, dp, reserva) VALUES ('000011', '001', 20, 0, 0)"));
        db.execute(QStringLiteral("UPDATE livros SET isbn1 = '9788535902778', ativo = 1, statcd = '' WHERE nbook = '000011'"));
        db.execute(QStringLiteral("UPDATE fpg SET ativo = 1, tipopg = codigo, parc = 'N', dc = 'C'"));
        // Books: ICMS exempt, PIS and COFINS at rate zero, IPI not taxed.
        db.execute(QStringLiteral("UPDATE tipo_produto SET nome = 'Livros', un = 'UN', origem = 0, cstnac = '40', csosn = '300', "
                                  "cstipie = '03', cstipis = '53', cstpis = '07', cstcofins = '07', cstpise = '70', "
                                  "cstcofinse = '70' WHERE codigo = 'L'"));
        db.execute(QStringLiteral("INSERT INTO us (nome, senha, filial, email, nome_email, servsmtp, portasmtp, ssl, userid, "
                                  "senhaemail) VALUES ('MARIA', :h, '001', 'vendas@livraria.com.br', 'Maria Souza', '127.0.0.1', "
                                  ":p, 0, 'vendas@livraria.com.br', :s)"),
                   {{QStringLiteral(":h"), crypto::PasswordHash::hash(QStringLiteral("pw"), 1000)},
                    {QStringLiteral(":p"), m_smtp.port()},
                    {QStringLiteral(":s"), crypto::SecretBox(crypto::SecretBox::defaultKeyFile(dirdados)).encrypt(QStringLiteral("s3nh@ forte"))}});
        for (const QString& r : shell::rightColumns())
            if (r != QLatin1String("admin")) db.execute(QStringLiteral("UPDATE us SET ") + r + QStringLiteral(" = 1 WHERE nome = 'MARIA'"));
        QDir().mkpath(pastaNFe());
        m_sefaz = std::make_unique<wstest::SefazLocal>();
        m_emissor = std::make_unique<wstest::Emissor>(*m_sefaz);
    }
    void TearDown() override
    {
        main.reset();
        m_emissor.reset();
        m_sefaz.reset();
        QSslConfiguration::setDefaultConfiguration(m_savedSsl);
        InvoicingTest::TearDown();
    }

    void logIn()
    {
        auto c = std::make_unique<core::AppContext>(openAnother());
        core::Session& s = c->session();
        s.vSfw = QStringLiteral("Zelcora");
        s.Dirdados = tempPath() + QLatin1Char('/');
        s.vFilial = QStringLiteral("001");
        s.NrHDLocal = 4242;
        main = std::make_unique<shell::TFrmPrincipal>(std::move(c));
        shell::RegisterCounterActions(*main, [this](TFrmPed& f) {
            f.dialogs.customerPicker = [this](const orders::CustomerPickRequest&) { return std::optional<QString>(customer); };
        });
        shell::Login login(main->context());
        ASSERT_EQ(login.verificar(QStringLiteral("MARIA"), QStringLiteral("pw")).outcome, shell::Login::Outcome::Ok);
        main->AtivaMenu(login.concluir());
        core::Session& ms = main->context().session();
        ms.vSNFisc = QStringLiteral("1");
        ms.vSerieNFCe = QStringLiteral("1");
        // The invoicing service calls the local server with the test chain.
        fiscal::nfe::TConfiguracoesNFe& conf = main->frmNFE().RIRiNFe().Configuracoes();
        const fiscal::nfe::TConfiguracoesNFe& modelo = m_emissor->nfe->Configuracoes();
        conf.Arquivos.IniServicos = modelo.Arquivos.IniServicos;
        conf.WebServices.ArquivoCA = modelo.WebServices.ArquivoCA;
        conf.WebServices.TimeOut = modelo.WebServices.TimeOut;
        conf.WebServices.TimeZoneConf = modelo.WebServices.TimeZoneConf;
    }

    // Opens "Venda" from the menu, takes the customer, adds qtde of product 000011 with the payment
    // method fpg, and presses the issue button; the payment dialog is confirmed as shown.
    void vender(const QString& fpg, bool nfce, std::function<void(TFrmPed*)> depois = {})
    {
        QAction* a = main->menus()->action(QStringLiteral("aVenda"));
        ASSERT_TRUE(a && a->isEnabled());
        bool ran = false;
        whenModal<TFrmPed>([&](TFrmPed* f) {
            ran = true;
            QTest::mouseClick(f->BtnCF, Qt::LeftButton);
            incluirPorCodigo(f, "000011", 2);
            f->DBFpg->setCurrentIndex(f->DBFpg->findData(fpg));
            whenModal<orders::TFrmFat>([this](orders::TFrmFat* d) { pagar(d); });
            if (nfce) whenModal<orders::TFrmCPFCupom>([](orders::TFrmCPFCupom* d) { d->reject(); });
            QPushButton* b = nfce ? f->btnNFCe : f->BtnNF;
            EXPECT_TRUE(b->isEnabled()) << b->toolTip().toStdString();
            QTest::mouseClick(b, Qt::LeftButton);
            if (depois) depois(f);
            if (f->isVisible()) {
                messages.defaultAnswer = true;
                f->BtnSair->click();
            }
        });
        a->trigger();
        ASSERT_TRUE(ran);
    }
    // The payment dialog confirmed with the seller; one that stays open fails the test.
    void pagar(orders::TFrmFat* d)
    {
        d->EdtVendedor->setCode(QStringLiteral("VEND1"));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        if (d->isVisible()) {
            ADD_FAILURE() << "payment dialog stayed open: " << messages.lastText().toStdString();
            d->reject();
        }
    }
    // The customer's mail is sent from its form as shown.
    void enviarEmailQuandoAbrir()
    {
        whenModal<orders::TFrmEmail>(
            [this](orders::TFrmEmail* d) {
                emailAberto = true;
                QTest::mouseClick(d->BtnEnviar, Qt::LeftButton);
            },
            3000);
    }

    struct NotaRegistrada {
        int nped = 0, nf = 0, statusnf = -1;
        QString xml, retorno;
    };
    NotaRegistrada ultimaNota()
    {
        NotaRegistrada n;
        db::Query q(conn(), QStringLiteral("SELECT nped, nf, statusnf, xml, retorno_sefaz FROM nfiscal ORDER BY nped DESC LIMIT 1"));
        q.exec();
        if (!q.next()) return n;
        n.nped = q.toInt(QStringLiteral("nped"));
        n.nf = q.toInt(QStringLiteral("nf"));
        n.statusnf = q.toInt(QStringLiteral("statusnf"));
        n.xml = q.str(QStringLiteral("xml"));
        n.retorno = q.str(QStringLiteral("retorno_sefaz"));
        return n;
    }
    int numeroDaSerie(const char* tpnf)
    {
        return conn().scalar(QStringLiteral("SELECT numero FROM ctrdfe WHERE filial = '001' AND tpnf = :t"),
                             {{QStringLiteral(":t"), QString::fromLatin1(tpnf)}})
            .toInt();
    }
    // The month folder of the note files.
    QString pastaDoMes() const { return pastaNFe() + QLatin1Char('/') + QDate::currentDate().toString(QStringLiteral("yyyyMM")); }

    SmtpTestServer m_smtp;
    QSslConfiguration m_savedSsl;
    std::unique_ptr<wstest::SefazLocal> m_sefaz;
    std::unique_ptr<wstest::Emissor> m_emissor;
    std::unique_ptr<shell::TFrmPrincipal> main;
    core::MessageCapture messages;
    QString customer = QStringLiteral("000100");
    bool emailAberto = false;
};

TEST_P(IssueRoadTest, VendaComNFeAutorizadaGravaNotaPdfEEnviaEmailComAnexos)
{
    logIn();
    enviarEmailQuandoAbrir();
    vender(QStringLiteral("R$"), false, [this](TFrmPed* f) { EXPECT_FALSE(f->isVisible()) << messages.lastText().toStdString(); });

    const NotaRegistrada n = ultimaNota();
    ASSERT_GT(n.nped, 0) << messages.lastText().toStdString();
    EXPECT_EQ(n.statusnf, 0) << n.retorno.toStdString();
    EXPECT_EQ(n.nf, 1001);
    EXPECT_EQ(numeroDaSerie("NE"), 1001);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), {{QStringLiteral(":n"), n.nped}}).toInt(), 1001);
    // The processed note under its key in the month folder, with its DANFE beside it.
    const QString chave = n.xml.left(44);
    const QString arquivo = pastaDoMes() + QLatin1Char('/') + chave + QStringLiteral("-nfe.xml");
    const QByteArray xml = lerRoad(arquivo);
    EXPECT_TRUE(xml.contains("<nfeProc")) << arquivo.toStdString();
    EXPECT_TRUE(xml.contains("<cStat>100</cStat>"));
    EXPECT_TRUE(lerRoad(pastaDoMes() + QLatin1Char('/') + chave + QStringLiteral("-nfe.pdf")).startsWith("%PDF"));

    // The e-mail with the PDF and the XML reached the customer.
    EXPECT_TRUE(emailAberto);
    const QStringList recebidas = m_smtp.messages();
    ASSERT_EQ(recebidas.size(), 1);
    const QString& m = recebidas.first();
    EXPECT_TRUE(m.contains(QStringLiteral("compras@exemplo.edu.br")));
    EXPECT_TRUE(m.contains(QStringLiteral("NF-e 1001 - Livraria Exemplo")));
    EXPECT_TRUE(m.contains(chave + QStringLiteral("-nfe.pdf")));
    EXPECT_TRUE(m.contains(chave + QStringLiteral("-nfe.xml")));
    EXPECT_TRUE(m.contains(QStringLiteral("application/pdf")));
    EXPECT_EQ(m_sefaz->contar(QStringLiteral("enviNFe")), 1);
}

TEST_P(IssueRoadTest, VendaComNFCeAutorizadaGravaNotaEPdf)
{
    customer = QStringLiteral("000001");
    logIn();
    vender(QStringLiteral("R$"), true, [this](TFrmPed* f) { EXPECT_FALSE(f->isVisible()) << messages.lastText().toStdString(); });
    const NotaRegistrada n = ultimaNota();
    ASSERT_GT(n.nped, 0) << messages.lastText().toStdString();
    EXPECT_EQ(n.statusnf, 0) << n.retorno.toStdString();
    EXPECT_EQ(n.nf, 501);
    const QString chave = n.xml.left(44);
    EXPECT_EQ(chave.mid(20, 2), QStringLiteral("65"));
    const QByteArray xml = lerRoad(pastaDoMes() + QLatin1Char('/') + chave + QStringLiteral("-nfe.xml"));
    EXPECT_TRUE(xml.contains("<nfeProc"));
    EXPECT_TRUE(xml.contains("<qrCode>"));
    EXPECT_TRUE(QFileInfo::exists(pastaDoMes() + QLatin1Char('/') + chave + QStringLiteral("-nfe.pdf")));
    // The NFC-e goes synchronously and is not mailed.
    EXPECT_EQ(m_sefaz->contar(QStringLiteral("consReciNFe")), 0);
    EXPECT_TRUE(m_smtp.messages().isEmpty());
}

// A workstation with a receipt printer prints the authorised NFC-e there: the receipt's bytes, with
// the note's QR code, go to the printer's port (here a file, as a device would be written).
TEST_P(IssueRoadTest, NFCeAutorizadaSaiNaImpressoraDeCupom)
{
    const QString porta = tempPath() + QStringLiteral("/cupom.prn");
    QFile(porta).open(QIODevice::WriteOnly);
    conn().execute(QStringLiteral("UPDATE cfg SET mcupom = 'Epson', portac = :p WHERE nrohd = '4242'"),
                   {{QStringLiteral(":p"), porta}});
    customer = QStringLiteral("000001");
    logIn();
    vender(QStringLiteral("R$"), true, [this](TFrmPed* f) { EXPECT_FALSE(f->isVisible()) << messages.lastText().toStdString(); });
    const NotaRegistrada n = ultimaNota();
    ASSERT_EQ(n.statusnf, 0) << n.retorno.toStdString();
    const QByteArray xml = lerRoad(pastaDoMes() + QLatin1Char('/') + n.xml.left(44) + QStringLiteral("-nfe.xml"));
    const qsizetype a = xml.indexOf("<qrCode>") + 8;
    const QByteArray qr = xml.mid(a, xml.indexOf("</qrCode>") - a).replace("<![CDATA[", "").replace("]]>", "");
    const QByteArray bytes = lerRoad(porta);
    ASSERT_FALSE(bytes.isEmpty()) << "nothing reached the receipt printer";
    EXPECT_TRUE(bytes.contains(qr)) << "the receipt carries the note's QR code";
    EXPECT_TRUE(bytes.contains("\x1D" "V")) << "the receipt ends with a cut";
}

// The company issues NFC-e offline while the authority is down: no call at all, the note signed with
// emission form 9 and kept with its number for the later transmission.
TEST_P(IssueRoadTest, NFCeOffLineComServicoForaFicaGuardadaComNumero)
{
    conn().execute(QStringLiteral("UPDATE empresa SET cont_nfce = 2 WHERE filial = '001'"));
    m_emissor->Servicos({{QStringLiteral("NfeStatusServico"), QStringLiteral("recusa")},
                         {QStringLiteral("NfeAutorizacao"), QStringLiteral("recusa")}});
    customer = QStringLiteral("000001");
    logIn();
    vender(QStringLiteral("R$"), true, [this](TFrmPed* f) { EXPECT_FALSE(f->isVisible()) << messages.lastText().toStdString(); });
    const NotaRegistrada n = ultimaNota();
    ASSERT_GT(n.nped, 0) << messages.lastText().toStdString();
    EXPECT_EQ(n.statusnf, 2);
    EXPECT_EQ(n.nf, 501);
    EXPECT_EQ(numeroDaSerie("NC"), 501);
    const QByteArray xml = lerRoad(pastaDoMes() + QLatin1Char('/') + n.xml.left(44) + QStringLiteral("-nfe.xml"));
    EXPECT_TRUE(xml.contains("<tpEmis>9</tpEmis>"));
    EXPECT_TRUE(xml.contains("<Signature"));
    EXPECT_FALSE(xml.contains("<nfeProc"));
    EXPECT_TRUE(m_sefaz->registro().isEmpty()) << m_sefaz->registro().join(QLatin1Char('\n')).toStdString();
}

// A note that cannot be built leaves nothing: no order, the number back in the series, the form open
// with the order; corrected (another payment method), it is issued with the same number.
TEST_P(IssueRoadTest, NotaComErroNaoGravaNadaECorrigidaEhEmitida)
{
    logIn();
    enviarEmailQuandoAbrir();
    vender(QStringLiteral("XX"), false, [this](TFrmPed* f) {
        ASSERT_TRUE(f->isVisible());
        EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("Erro"))) << messages.lastText().toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ctr")), 0);
        EXPECT_EQ(numeroDaSerie("NE"), 1000);
        EXPECT_EQ(f->Grid->rowCount(), 1);
        f->DBFpg->setCurrentIndex(f->DBFpg->findData(QStringLiteral("R$")));
        whenModal<orders::TFrmFat>([this](orders::TFrmFat* d) { pagar(d); });
        QTest::mouseClick(f->BtnNF, Qt::LeftButton);
        EXPECT_FALSE(f->isVisible()) << messages.lastText().toStdString();
    });
    const NotaRegistrada n = ultimaNota();
    EXPECT_EQ(n.nf, 1001);
    EXPECT_EQ(n.statusnf, 0) << n.retorno.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ctr")), 1);
}

// The authority refuses the note (its number already used under another key): the order stays saved
// with the number, the reason is shown and recorded; sent again, the note is consulted first.
TEST_P(IssueRoadTest, RecusaDeixaPedidoGravadoComMotivo)
{
    logIn();
    enviarEmailQuandoAbrir();
    vender(QStringLiteral("R$"), false);
    ASSERT_EQ(ultimaNota().statusnf, 0);
    // The fiscal records and the series go back, as after a restored backup: the next note repeats 1001.
    conn().execute(QStringLiteral("DELETE FROM nfiscal"));
    conn().execute(QStringLiteral("UPDATE ctrdfe SET numero = 1000 WHERE tpnf = 'NE'"));
    messages.shown.clear();
    vender(QStringLiteral("R$"), false, [this](TFrmPed* f) { EXPECT_FALSE(f->isVisible()); });
    bool mostrou = false;
    for (const auto& s : messages.shown)
        mostrou = mostrou || (s.text.startsWith(QStringLiteral("A NFe foi recusada/invalidada pelo motivo:\rStatus: 539")) &&
                              s.text.endsWith(QStringLiteral("O pedido foi gravado e poderá ser impresso em NFe não Autorizadas.")));
    EXPECT_TRUE(mostrou) << messages.lastText().toStdString();
    const NotaRegistrada n = ultimaNota();
    EXPECT_EQ(n.statusnf, 9);
    EXPECT_EQ(n.nf, 1001);
    EXPECT_TRUE(n.retorno.startsWith(QStringLiteral("Status: 539"))) << n.retorno.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ctr")), 2);
    EXPECT_EQ(numeroDaSerie("NE"), 1001);
    const QString arquivo = pastaDoMes() + QLatin1Char('/') + n.xml.left(44) + QStringLiteral("-nfe.xml");
    EXPECT_TRUE(lerRoad(arquivo).contains("<Signature"));

    // Sent again from the service: the authority is asked about the key before the note goes out.
    const int consultas = m_sefaz->contar(QStringLiteral("consSitNFe"));
    EXPECT_FALSE(main->frmNFE().EmitirNotaDoPedido(n.nped, QStringLiteral("NE"), arquivo, QStringLiteral("2")));
    EXPECT_EQ(m_sefaz->contar(QStringLiteral("consSitNFe")), consultas + 1);
    EXPECT_EQ(ultimaNota().statusnf, 9);
}

// A server kept in another zone: the note states the wall-clock time of the issuer's state with its
// offset, the same instant as the server's, and passes the rule of the emission time.
TEST_P(IssueRoadTest, HoraDeEmissaoNoFusoDoEstadoComServidorEmOutroFuso)
{
    const QByteArray tzAntes = qgetenv("TZ");
    qputenv("TZ", "Asia/Tokyo");
    tzset();
    PedidoTeste p = venda(QStringLiteral("000100"), 1001);
    orders::AuxPed& l = p.linha(QStringLiteral("000011"), 2, 50, 45, QStringLiteral("00"), QStringLiteral("5102"));
    l.BASEICMS = l.VALOR;
    l.ALIQICMS = Money::fromUnits(18);
    l.VICMS = Money::fromDouble(16.2);
    p.args.DtEmissao = QDateTime::currentDateTime();   // Tokyo's wall clock
    p.args.DtSaida = p.args.DtEmissao;
    const QString arquivo = criar(p);
    if (tzAntes.isNull()) qunsetenv("TZ");
    else qputenv("TZ", tzAntes);
    tzset();
    ASSERT_FALSE(arquivo.startsWith(QLatin1String("Erro"))) << arquivo.toStdString();

    const QByteArray xml = lerRoad(arquivo);
    const int i = xml.indexOf("<dhEmi>");
    ASSERT_GE(i, 0);
    const QString dhEmi = QString::fromLatin1(xml.mid(i + 7, 25));
    EXPECT_TRUE(dhEmi.endsWith(QStringLiteral("-03:00"))) << dhEmi.toStdString();
    const QDateTime emitida = QDateTime::fromString(dhEmi, Qt::ISODate);
    ASSERT_TRUE(emitida.isValid()) << dhEmi.toStdString();
    EXPECT_LE(std::abs(emitida.secsTo(QDateTime::currentDateTimeUtc())), 120) << dhEmi.toStdString();
    // The rules of the authority see no emission in the future.
    fiscal::nfe::TRIRiNFe& comp = nfe().RIRiNFe();
    comp.NotasFiscais().Clear();
    comp.NotasFiscais().LoadFromFile(arquivo);
    ASSERT_GT(comp.NotasFiscais().Count(), 0);
    fiscal::nfe::NotaFiscal& nota = comp.NotasFiscais().Items(0);
    nota.ValidarRegrasdeNegocios();
    EXPECT_FALSE(nota.ErroRegrasdeNegocios().contains(QStringLiteral("703"))) << nota.ErroRegrasdeNegocios().toStdString();
    EXPECT_FALSE(nota.ErroRegrasdeNegocios().contains(QStringLiteral("228")));
}

ZC_DB_TEST_SUITE(IssueRoadTest);

}  // namespace zc::test
