// An NFC-e printed by a workstation whose consumer printer is a small-format printer ("Cupom - Impr
// Windows"): the invoicing service lays the DANFCe out on the machine's receipt roll, with the roll
// width and margins of its settings row.

#include "InvoicingFixture.h"

#include "fiscal/nfe/RIRiNFe.h"
#include "platform/crypto/SecretBox.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace zc::test {

namespace {

QString Executar(const QString& programa, const QStringList& args)
{
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class ImpressaoConsumidorTest : public InvoicingTest {};

TEST_P(ImpressaoConsumidorTest, NFCeNaBobinaDaImpressoraDoConsumidor)
{
    PedidoTeste p = venda(QStringLiteral("000001"));
    p.args.TPNF = QStringLiteral("NC");
    orders::AuxPed& l = p.linha(QStringLiteral("000013"), 1, 30, 30, QStringLiteral("00"), QStringLiteral("5102"));
    l.BASEICMS = l.VALOR;
    l.ALIQICMS = Money::fromUnits(18);
    l.VICMS = Money::fromDouble(5.4);
    const QString xml = criar(p);
    ASSERT_FALSE(xml.isEmpty());

    // The machine: no receipt printer of its own, the consumer printer on a 58 mm roll.
    core::Session& s = ctx().session();
    const QString csc = crypto::SecretBox(crypto::SecretBox::defaultKeyFile(s.Dirdados)).encrypt(QStringLiteral("CSC-DE-TESTE-0001"));
    db::Connection& db = conn();
    db.execute(QStringLiteral("DELETE FROM cfg WHERE nrohd = :h AND filial = :f"),
               {{QStringLiteral(":h"), s.machineKey()}, {QStringLiteral(":f"), s.vFilial}});
    db.execute(QStringLiteral("INSERT INTO cfg (nrohd, filial, mcupom, miniimpconsumidor, imprconsumidor, largurabobinaimp, "
                              "margemtopoimp, margemfundoimp, margemesquerdaimp, margemdireitaimp, idcsc, csc) "
                              "VALUES (:h, :f, '', 1, '', 219, 2, 2, 1, 1, '000001', :csc)"),
               {{QStringLiteral(":h"), s.machineKey()}, {QStringLiteral(":f"), s.vFilial}, {QStringLiteral(":csc"), csc}});

    // The state's consumer-portal addresses, as the service table of an installation names them.
    const QString servicos = tempPath() + QStringLiteral("/servicos.ini");
    QFile f(servicos);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[NFCe_SP_P]\nURL-QRCode=https://nfce.exemplo.sp/qrcode\nURL-ConsultaNFCe=https://nfce.exemplo.sp/consulta\n");
    f.close();
    nfe().RIRiNFe().Configuracoes().Arquivos.IniServicos = servicos;

    ASSERT_TRUE(nfe().CriarPDF(QStringLiteral("NC"), xml));
    const QString pdf = nfe().ArquivoPDF;
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    const QString info = Executar(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+16[45]")))) << info.toStdString();
    const QString texto = Executar(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
    EXPECT_TRUE(texto.contains(QStringLiteral("DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("VALOR TOTAL R$"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("https://nfce.exemplo.sp/consulta"))) << texto.toStdString();
}

ZC_DB_TEST_SUITE(ImpressaoConsumidorTest);

}  // namespace zc::test
