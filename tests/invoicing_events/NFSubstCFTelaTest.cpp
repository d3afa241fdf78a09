// The NF-e that substitutes a consumer receipt, as a user issues it: the NFC-e of a sale found by its
// number, refused for the anonymous consumer and in a state that forbids it, then issued at the local
// tax-authority server for a customer picked with the customer button; the receipt's order unchanged.

#include "EventosFixture.h"

#include "invoicing/forms/FrmNFSubstCF.h"

#include <QComboBox>
#include <QTest>

namespace zc::test {

using invoicing::TFrmNFSubstCF;

class NFSubstCFTelaTest : public EventosTelaTest {};

TEST_P(NFSubstCFTelaTest, NFeSubstitutivaDeNFCeParaClienteEscolhido)
{
    int venda = 0;
    notaEmitida(QStringLiteral("NC"), 2000, venda);
    const QString antes = conn().scalar(QStringLiteral("SELECT COUNT(*) FROM movcli WHERE nped = :n"), {{QStringLiteral(":n"), venda}}).toString();
    const int disp = conn().scalar(QStringLiteral("SELECT disp FROM estoque WHERE nbook = '000011' AND filial = '001'")).toInt();
    const QString ufEmpresa = conn().scalar(QStringLiteral("SELECT estado FROM empresa WHERE filial = '001'")).toString();
    const QString ufCliente = conn().scalar(QStringLiteral("SELECT estado FROM cliforn WHERE codigo = '000100' AND tipo = 'C'")).toString();
    janela().context().session().vSNFisc = QStringLiteral("1");   // this machine's NF-e series
    core::MessageCapture msgs;

    naJanela<TFrmNFSubstCF>("aDFe_SubstCF", [&](TFrmNFSubstCF& f) {
        // No type: the search asks for one.
        QTest::keyClicks(f.NCupom, QStringLiteral("2000"));
        QTest::keyClick(f.NCupom, Qt::Key_Return);
        EXPECT_EQ(msgs.lastText(), QStringLiteral("Selecione o tipo de cupom para continuar"));
        f.cmbxTPNF->setCurrentIndex(f.cmbxTPNF->findText(QStringLiteral("NFCe")));
        QTest::keyClick(f.NCupom, Qt::Key_Return);
        ASSERT_TRUE(f.venda());
        EXPECT_TRUE(f.LblPedido->text().startsWith(QStringLiteral("Pedido: ") + QString::number(venda)));
        EXPECT_TRUE(f.consumidor());

        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_EQ(msgs.lastText(), QStringLiteral("Esta operação não pode ser feita ao consumidor. Inclua/Selecione um cliente"));

        f.customerPicker = [](const orders::CustomerPickRequest&) { return std::optional<QString>(QStringLiteral("000100")); };
        QTest::mouseClick(f.BtnCF, Qt::LeftButton);
        EXPECT_TRUE(f.LblCF->text().startsWith(QStringLiteral("000100 - ")));
        EXPECT_FALSE(f.consumidor());

        conn().execute(QStringLiteral("UPDATE empresa SET estado = 'RJ' WHERE filial = '001'"));
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_EQ(msgs.lastText(), QStringLiteral("SEFAZ estadual não permite essa operação"));
        conn().execute(QStringLiteral("UPDATE empresa SET estado = :u WHERE filial = '001'"), {{QStringLiteral(":u"), ufEmpresa}});

        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    });

    db::Query q(conn(), QStringLiteral("SELECT nped, cliforn, nf, tpnf FROM ctr WHERE op = 'S'"));
    q.exec();
    ASSERT_TRUE(q.next()) << msgs.lastText().toStdString();
    const int nova = q.toInt(QStringLiteral("nped"));
    EXPECT_EQ(q.value(QStringLiteral("cliforn")).toString(), QStringLiteral("000100"));
    EXPECT_EQ(q.toInt(QStringLiteral("nf")), 1001);   // the next of the series
    EXPECT_EQ(q.value(QStringLiteral("tpnf")).toString(), QStringLiteral("NE"));
    const QString cfop = ufCliente == ufEmpresa ? QStringLiteral("5929") : QStringLiteral("6929");
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM movcli WHERE nped = :n AND cfop = :c"),
                            {{QStringLiteral(":n"), nova}, {QStringLiteral(":c"), cfop}}).toInt(), 1);
    EXPECT_NE(conn().scalar(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), {{QStringLiteral(":n"), nova}}).toInt(), 9)
        << msgs.lastText().toStdString();
    // The receipt's sale and the stock as they were.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM movcli WHERE nped = :n"), {{QStringLiteral(":n"), venda}}).toString(), antes);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT disp FROM estoque WHERE nbook = '000011' AND filial = '001'")).toInt(), disp);
}

ZC_DB_TEST_SUITE(NFSubstCFTelaTest);

}  // namespace zc::test
