// The logistics exchange and its monitor as a user sees them: the operator's replies read from a real
// FTP server (separation, dispatch, an operator's note, a broken file left on the server), a note
// whose upload failed sent again, the product file and the exchange key, and the monitor's buttons.
#include "ShippingFixture.h"

#include "catalog_register/FtpServer.h"
#include "core/widgets/DateEdit.h"
#include "fiscal/xml/AccessKey.h"
#include "orders/OrderEngine.h"
#include "orders/forms/FrmPed.h"
#include "platform/crypto/SecretBox.h"
#include "platform/db/Query.h"
#include "shipping/logistics/LogisticsExchange.h"
#include "shipping/expedition/forms/FrmExped.h"
#include "shipping/logistics/forms/FrmExpedLog.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace zc;

namespace {

// Creates the parent folders, then writes the file, which QFile closes on destruction; a failed
// open ends only this helper.
void escrever(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Builds an operator's invoice XML whose tracking code, order number and invoice number come from
// the arguments. NUM fills both the Id and nNF, so for invoice 77 the Id reads "...0020000" +
// "0077" + "110000" + "0077", which is the file name the sync test expects in nfiscal.xml.
QByteArray notaDoOperador(int nped, int nf, const char* rastreio) {
    // Pads the invoice number to four digits: 77 becomes "0077".
    const QString numero = QStringLiteral("%1").arg(nf, 4, 10, QLatin1Char('0'));
    return (QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe>"
               "<infNFe Id=\"NFe35261211222333000181550020000NUM110000NUM\" versao=\"4.00\"><ide><natOp>VENDA</natOp><serie>2</serie>"
               "<nNF>NUM</nNF><dhEmi>2026-12-11T10:20:30-03:00</dhEmi></ide><det nItem=\"1\"><prod><CFOP>5102</CFOP></prod></det>"
               "<total><ICMSTot><vProd>90.00</vProd><vFrete>10.00</vFrete><vNF>100.00</vNF></ICMSTot></total>"
               "<infAdic><obsCont xCampo=\"codigo_rastreio\"><xTexto>RASTREIO</xTexto></obsCont>"
               "<obsCont xCampo=\"cIdPedidoERP\"><xTexto>PEDIDO</xTexto></obsCont></infAdic></infNFe></NFe></nfeProc>")
                .replace(QStringLiteral("RASTREIO"), QString::fromLatin1(rastreio))
                .replace(QStringLiteral("PEDIDO"), QString::number(nped))
                .replace(QStringLiteral("NUM"), numero))
        .toUtf8();
}

}  // namespace

// Each test gets an FTP server over a temp folder with Troca/Retornos and NFe, and branch 001 is
// pointed at it with operator Ferrolda and local LOG and NFE folders. P1 has a 10-digit ISBN.
// Orders 1, 2, 3 and 6 are put in the exchange with st_log 1.
class FrmExpedLogTest : public test::ShippingTest {
protected:
    void SetUp() override {
        test::ShippingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        remoto = tempPath() + "/ftp";
        QDir().mkpath(remoto + "/Troca/Retornos");
        QDir().mkpath(remoto + "/NFe");
        ftp = std::make_unique<LocalFtpServer>(remoto, "ftp", "log", "s3nha", true);
        // The tests cannot run without the server, so a failed start stops here.
        ASSERT_TRUE(ftp->ready());
        // The FTP password is stored sealed with the key file of the data folder, the same way the
        // form stores secrets.
        const QString selada = crypto::SecretBox(crypto::SecretBox::defaultKeyFile(ctx().session().Dirdados)).encrypt("s3nha");
        conn().execute("UPDATE empresa SET ftp_log = 'Ferrolda', ftp_site = '127.0.0.1', porta_log = :p, userftp_site = 'log', "
                       "senhaftp_site = :s, ftppassivo_site = 1, dirftp_site = 'Troca', dir_log = :dl, dirnfe = :dn, coduf = '35' "
                       "WHERE filial = '001'",
                       {{":p", ftp->port()}, {":s", selada}, {":dl", tempPath() + "/LOG"}, {":dn", tempPath() + "/NFE"}});
        conn().execute("INSERT INTO livros (nbook, isbn1, title, author, peso, sellpr, publisher) VALUES "
                       "('P1', '8535902775', 'A & B', 'AUTOR', 350, 42.5, 'ED1'), ('P2', '9788500000028', 'OUTRO', '', 150, 10, 'ED1')");
        conn().execute("INSERT INTO movcli (nped, nbook, qtde) VALUES (2, 'P1', 3), (2, 'P2', 1), (3, 'P2', 2)");
        // st_log 1 places these orders in the exchange, so the replies for them are applied.
        conn().execute("UPDATE ctr SET st_log = 1 WHERE nped IN (1, 2, 3, 6)");
        ctx().session().vSNFisc = "1";
    }
    int stLog(int nped) { return conn().scalar("SELECT st_log FROM ctr WHERE nped = :n", {{":n", nped}}).toInt(); }

    QString remoto;
    std::unique_ptr<LocalFtpServer> ftp;
};

TEST_P(FrmExpedLogTest, ExchangeKeyProductFileAndOperations) {
    // Key for order 2: the first 43 characters are fixed by the branch's data and the date, and
    // the 44th is checked only through IsValidAccessKey.
    const QString chave = shipping::GerarChaveXML(ctx(), 2, QDate(2026, 12, 10));
    EXPECT_EQ(chave.left(43), "352612" "11222333000181" "55" "001" "0000000001" "00000002");
    EXPECT_TRUE(fiscal::xml::IsValidAccessKey(chave));

    // Writes the product file and returns its 44-character key; the file sits under LOG in a
    // folder named "20" plus key characters 2 to 5, giving "202612" here.
    const QString k = shipping::CriaProdLog(ctx(), 2, "movcli");
    ASSERT_EQ(k.size(), 44);
    QFile f(tempPath() + "/LOG/20" + k.mid(2, 4) + "/" + k + "-pro.xml");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    const QString xml = QString::fromUtf8(f.readAll());
    // The ampersand is escaped, and the 10-digit ISBN 8535902775 becomes the 13-digit barcode
    // 9788535902778 while isbn keeps the 10 digits.
    EXPECT_TRUE(xml.contains("<descricao>A &amp; B</descricao><codBarras>9788535902778</codBarras><isbn>8535902775</isbn>"
                             "<codInterno>P1</codInterno><autor>AUTOR</autor>"));
    // The weight of 350 is written as 0.35 and the price as 42.5.
    EXPECT_TRUE(xml.contains("<preco>42.5</preco><claFiscal>LIVROS</claFiscal><peso>0.35</peso>"));
    EXPECT_TRUE(xml.contains("<codBarras>9788500000028</codBarras>"));
    // Order 4 gives the string "ERRO" instead of a key.
    EXPECT_EQ(shipping::CriaProdLog(ctx(), 4, "movcli"), "ERRO");

    struct Case {
        const char* operador;
        const char* op;
        bool logistica;
    } cases[] = {{"Ferrolda", "2", true}, {"Lumbrat", "2", true}, {"Lumbrat", "Q", false}, {"", "2", false}, {"Outro", "2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operador) + c.op);
        conn().execute("UPDATE empresa SET ftp_log = :o", {{":o", c.operador}});
        EXPECT_EQ(shipping::IsLogisticsOperation(ctx(), c.op), c.logistica);
    }
}

TEST_P(FrmExpedLogTest, SynchronisingAppliesTheOperatorsReplies) {
    const QString ret = remoto + "/Troca/Retornos/";
    // Order 2's separation reply lists one item with an unknown EAN, which is ignored, plus its
    // delivery data.
    escrever(ret + "35261211222333000181550010000000011000000020-sep.xml",
             "<retorno><cIdPedidoERP>2</cIdPedidoERP><cstatus>Faturar</cstatus><itens>"
             "<item><cean>8535902775</cean><qsep>3.0</qsep></item><item><cean>9788500000028</cean><qsep>0</qsep></item>"
             "<item><cean>000</cean><qsep>9</qsep></item></itens>"
             "<dados_para_entrega><pesoB>1.5</pesoB><pesoL>1.2</pesoL><qvol>2</qvol><esp>CAIXA</esp><obs>ok</obs></dados_para_entrega></retorno>");
    // Order 3's reply has "faturar" in lower case.
    escrever(ret + "35261211222333000181550010000000011000000030-sep.xml",
             "<retorno><cIdPedidoERP>3</cIdPedidoERP><cstatus>faturar</cstatus></retorno>");
    escrever(ret + "35261211222333000181550010000000011000000010-exp.xml",
             "<retorno><cIdPedidoERP>1</cIdPedidoERP><numerocoleta>COL123</numerocoleta></retorno>");
    // A truncated reply that cannot be parsed.
    escrever(ret + "35261211222333000181550010000000011000000099-sep.xml", "<retorno><cIdPedidoERP>2</cId");
    escrever(remoto + "/NFe/35261211222333000181550020000077110000077-nfe.xml", notaDoOperador(6, 77, "RT999"));
    // A note for order 555, which is not in the exchange.
    escrever(remoto + "/NFe/35261211222333000181550020000078110000078-nfe.xml", notaDoOperador(555, 78, "X"));
    escrever(remoto + "/NFe/35261211222333000181550020000077110000077.pdf", "%PDF");

    core::MessageCapture messages;
    shipping::TFrmExpedLog f(ctx());
    f.show();
    QTest::mouseClick(f.BtnSinc, Qt::LeftButton);

    // "Faturar" moves order 2 to st_log 4 and writes each item's separated quantity, 3 for P1 and
    // 0 for P2.
    EXPECT_EQ(stLog(2), 4);
    EXPECT_EQ(conn().scalar("SELECT qtsep FROM movcli WHERE nped = 2 AND nbook = 'P1'").toInt(), 3);
    EXPECT_EQ(conn().scalar("SELECT qtsep FROM movcli WHERE nped = 2 AND nbook = 'P2'").toInt(), 0);
    db::Query q(conn(), "SELECT peso, pliq, qtcompl, especie, obs2 FROM ctr WHERE nped = 2");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.str("peso"), "1.5");
    EXPECT_EQ(q.str("pliq"), "1.2");
    EXPECT_EQ(q.toInt("qtcompl"), 2);
    EXPECT_EQ(q.str("especie"), "CAIXA");
    EXPECT_EQ(q.str("obs2"), "ok");
    q.finish();
    // Another case of "Faturar" is a problem, with the text kept.
    EXPECT_EQ(stLog(3), 3);
    EXPECT_EQ(conn().scalar("SELECT obs1 FROM ctr WHERE nped = 3").toString(), "faturar");
    // A dispatch reply moves order 1 to 9 and stores the pickup number as its tracking code.
    EXPECT_EQ(stLog(1), 9);
    EXPECT_EQ(conn().scalar("SELECT rastreamento FROM ctr WHERE nped = 1").toString(), "COL123");
    // The operator's note.
    EXPECT_EQ(stLog(6), 8);
    db::Query n(conn(), "SELECT nf, serie, tpnf, rastreamento FROM ctr WHERE nped = 6");
    n.exec();
    ASSERT_TRUE(n.next());
    EXPECT_EQ(n.toInt("nf"), 77);
    EXPECT_EQ(n.str("serie"), "2");
    EXPECT_EQ(n.str("tpnf"), "NE");
    EXPECT_EQ(n.str("rastreamento"), "RT999");
    n.finish();
    db::Query nf(conn(), "SELECT xml, codfiscal, natop, tipocf, vlcontabil, vlfrete, nossanf FROM nfiscal WHERE nped = 6");
    nf.exec();
    ASSERT_TRUE(nf.next());
    // The stored XML name is built from the note's Id, not from the name of the file on the
    // server.
    EXPECT_EQ(nf.str("xml"), "3526121122233300018155002000000771100000077-nfe.xml");
    EXPECT_EQ(nf.str("codfiscal"), "5102");
    EXPECT_EQ(nf.str("natop"), "VENDA");
    EXPECT_EQ(nf.str("tipocf"), "CL");
    // vlcontabil takes vNF, which is 100.
    EXPECT_DOUBLE_EQ(nf.toDouble("vlcontabil"), 100);
    EXPECT_TRUE(nf.flag("nossanf"));
    nf.finish();

    // Applied files leave the server; the broken one and the note of an unknown order stay.
    QStringList restantes = QDir(ret).entryList(QDir::Files);
    // Only the broken reply is left; the note for the unknown order stays too, while the PDF
    // beside the applied note is gone.
    EXPECT_EQ(restantes, QStringList{"35261211222333000181550010000000011000000099-sep.xml"});
    restantes = QDir(remoto + "/NFe").entryList(QDir::Files);
    EXPECT_EQ(restantes, QStringList{"35261211222333000181550020000078110000078-nfe.xml"});
    // Applied replies are kept locally under LOG in the year-month folder.
    EXPECT_TRUE(QFile::exists(tempPath() + "/LOG/202612/35261211222333000181550010000000011000000020-sep.xml"));

    // The list: orders of the exchange dated after the start.
    f.DtInicio->setDate(day.addDays(-1));
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    QList<int> peds;
    for (const auto& p : f.pedidos()) peds << p.nped;
    EXPECT_EQ(peds, (QList<int>{2, 3}));   // the ones with item rows
    // The "Limpar" button is visible after filtering, and printing is disabled.
    EXPECT_TRUE(f.BtnLimpar->isVisible());
    EXPECT_FALSE(f.BtnImp->isEnabled());
}

TEST_P(FrmExpedLogTest, NoteUploadIsRetriedUntilItGoesUp) {
    // st_log 5 marks a note still to be uploaded; its XML waits in the NFE year-month folder.
    conn().execute("UPDATE ctr SET st_log = 5 WHERE nped = 1");
    const QString nota = tempPath() + "/NFE/202612/35261211222333000181550010000005011000005010-nfe.xml";
    escrever(nota, "<NFe/>");
    core::MessageCapture messages;
    shipping::TFrmExpedLog f(ctx());
    f.show();
    QTest::mouseClick(f.BtnSinc, Qt::LeftButton);
    // Without the PDF nothing goes up and the status stays 5; once the PDF exists, the next sync
    // uploads and sets 6.
    EXPECT_EQ(stLog(1), 5);   // the PDF is missing: still to send
    escrever(nota.left(nota.size() - 3) + "pdf", "%PDF");
    QTest::mouseClick(f.BtnSinc, Qt::LeftButton);
    EXPECT_EQ(stLog(1), 6);
    // right(52) covers a 44-character key plus "-nfe.xml", which here is the whole file name.
    EXPECT_TRUE(QFile::exists(remoto + "/Troca/" + QFileInfo(nota).fileName().right(52)));
}

TEST_P(FrmExpedLogTest, CourierSpreadsheetOfLoggiSendsPendingNotesFirst) {
    // Order 3 ships by LOGGI with an upload pending, and its nfiscal row points to a note in the
    // NFE folder.
    conn().execute("INSERT INTO transp (codigo, nome) VALUES ('LOGGI', 'LOGGI ENTREGAS')");
    conn().execute("UPDATE ctr SET transp = 'LOGGI', st_log = 5 WHERE nped = 3");
    conn().execute("INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, xml) VALUES "
                   "(3, 502, '1', 'NE', '001', '35261211222333000181550010000005021000005020-nfe.xml')");
    escrever(tempPath() + "/NFE/202612/35261211222333000181550010000005021000005020-nfe.xml", "<NFe/>");
    core::MessageCapture messages;
    shipping::TFrmExped f(ctx());
    f.show();
    f.EdtInicio->setDate(day);
    QTest::keyClicks(f.Transp, "LOGGI");
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    // Typing the order number and pressing Return picks order 3 for the spreadsheet.
    QTest::keyClicks(f.Ped, "3");
    QTest::keyClick(f.Ped, Qt::Key_Return);
    const QString planilha = tempPath() + "/loggi.xlsx";
    // Replaces the file dialog with a fixed path, so the export runs without user input.
    f.askFileName = [planilha] { return planilha; };
    QTest::mouseClick(f.BtnExcel, Qt::LeftButton);
    // Exporting first uploads the pending note to Troca, then moves order 3 to 9, and finally
    // writes the spreadsheet.
    EXPECT_EQ(stLog(3), 9);
    EXPECT_TRUE(QFile::exists(remoto + "/Troca/35261211222333000181550010000005021000005020-nfe.xml"));
    EXPECT_TRUE(QFile::exists(planilha));
}

TEST_P(FrmExpedLogTest, ButtonsByStatus) {
    // Order 2 is given status 3 and order 3 status 4, one for each button rule below.
    conn().execute("UPDATE ctr SET st_log = 3 WHERE nped = 2");
    conn().execute("UPDATE ctr SET st_log = 4 WHERE nped = 3");
    core::MessageCapture messages;
    shipping::TFrmExpedLog f(ctx());
    int preparados = 0;
    // openOrder is replaced so no window opens: the test builds the order form itself, applies
    // prepare and checks its title, usage, number and first line.
    f.openOrder = [&](const shipping::TFrmExpedLog::Prepare& prepare) {
        orders::TFrmPed form(ctx());
        prepare(form);
        ++preparados;
        EXPECT_EQ(form.windowTitle(), "Alteração de Pedido para Logística");
        EXPECT_EQ(form.vTipoUtilizacao, "AltPedLog");
        EXPECT_EQ(form.LblNPed->text(), "2");
        ASSERT_EQ(form.engine().activeLines().size(), 2u);
        EXPECT_EQ(form.engine().activeLines()[0]->NBOOK, "P1");
        EXPECT_EQ(form.engine().activeLines()[0]->QTDE, 3);
    };
    f.show();
    f.DtInicio->setDate(day.addDays(-1));
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    // Only orders 2 and 3 have item rows, so the list holds two.
    ASSERT_EQ(f.pedidos().size(), 2);

    f.Grd->setCurrentCell(1, 0);   // order 3, status 4
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    // "Vis" accepts only error orders, and "Cancelar" accepts only orders with a stock problem, so
    // neither acts on order 3.
    EXPECT_EQ(messages.lastText(), "Somente pedidos com erro podem ser alterados");
    QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Somente pedidos com problema de estoque podem ser alterados");
    EXPECT_EQ(preparados, 0);

    f.Grd->setCurrentCell(0, 0);   // order 2, status 3, nothing separated
    QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
    // On order 2 the cancel click only shows its notice, and st_log stays 3.
    EXPECT_EQ(messages.lastText(), "Este pedido será cancelado");
    EXPECT_EQ(stLog(2), 3);
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    // "Vis" on order 2 opens it through openOrder once and sets the session operation to "Venda".
    EXPECT_EQ(preparados, 1);
    EXPECT_EQ(ctx().session().Op, "Venda");

    QStringList legendas;
    // Reads the labels Legenda0 to Legenda9 of the legend dialog, then accepts it.
    onModal([&legendas](QWidget* w) {
        for (int st = 0; st <= 9; ++st)
            if (auto* l = w->findChild<QLabel*>(QStringLiteral("Legenda%1").arg(st))) legendas << l->text();
        static_cast<QDialog*>(w)->accept();
    });
    QTest::mouseClick(f.BtnLegenda, Qt::LeftButton);
    // The legend has ten entries, one for each status from 0 to 9.
    ASSERT_EQ(legendas.size(), 10);
    EXPECT_EQ(legendas[0], "Pedido Gravado");
    EXPECT_EQ(legendas[9], "Expedição OK - Processo concluído");
}

ZC_DB_TEST_SUITE(FrmExpedLogTest);
