#include "FiscFormsFixture.h"
#include "invoicing/FrmNFE.h"
#include "invoicing/forms/FrmGravaNFePos.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace zc;
using invoicing::TFrmGravaNFePos;

namespace {

const char* kChave = "33250311222333000181550010000012341000012345";

struct Nota {
    const char* cfop = "5102";
    const char* total = "150.99";
    const char* destCnpj = "44555666000199";
    const char* destUf = "RJ";
    bool protocolo = true;
};

// An authorised NF-e issued elsewhere by the company to the party, of one line.
QByteArray notaEmitidaFora(const Nota& n) {
    const QString prot = n.protocolo ? QString("<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>RJ</verAplic><chNFe>%1</chNFe>"
                                               "<dhRecbto>2025-03-05T10:01:00-03:00</dhRecbto><nProt>133250000001234</nProt><cStat>100</cStat>"
                                               "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>")
                                           .arg(kChave)
                                     : QString();
    return QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe "
                   "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe%1\"><ide><cUF>33</cUF><cNF>00001234</cNF>"
                   "<natOp>VENDA DE LIVROS</natOp><mod>55</mod><serie>1</serie><nNF>1234</nNF><dhEmi>2025-03-05T10:00:00-03:00</dhEmi><tpNF>1</tpNF>"
                   "<idDest>1</idDest><cMunFG>3304557</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>5</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe>"
                   "<indFinal>0</indFinal><indPres>9</indPres><procEmi>0</procEmi><verProc>X</verProc></ide><emit><CNPJ>11222333000181</CNPJ>"
                   "<xNome>LIVRARIA</xNome><enderEmit><xLgr>RUA</xLgr><nro>1</nro><xBairro>CENTRO</xBairro><cMun>3304557</cMun><xMun>RIO DE JANEIRO</xMun>"
                   "<UF>RJ</UF><CEP>20000000</CEP></enderEmit><IE>11222333</IE><CRT>3</CRT></emit><dest><CNPJ>%2</CNPJ><xNome>DISTRIBUIDORA ALFA</xNome>"
                   "<enderDest><xLgr>AV</xLgr><nro>2</nro><xBairro>CENTRO</xBairro><cMun>3304557</cMun><xMun>RIO DE JANEIRO</xMun><UF>%3</UF></enderDest>"
                   "<indIEDest>9</indIEDest></dest><det nItem=\"1\"><prod><cProd>000011</cProd><cEAN>SEM GTIN</cEAN><xProd>LIVRO</xProd><NCM>49019900</NCM>"
                   "<CFOP>%4</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>%5</vUnCom><vProd>%5</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib>"
                   "<qTrib>1.0000</qTrib><vUnTrib>%5</vUnTrib><indTot>1</indTot></prod><imposto><ICMS><ICMS40><orig>0</orig><CST>41</CST></ICMS40></ICMS>"
                   "<PIS><PISNT><CST>06</CST></PISNT></PIS><COFINS><COFINSNT><CST>06</CST></COFINSNT></COFINS></imposto></det><total><ICMSTot>"
                   "<vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP><vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST>"
                   "<vFCPSTRet>0.00</vFCPSTRet><vProd>%5</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
                   "<vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>%5</vNF></ICMSTot></total><transp>"
                   "<modFrete>9</modFrete></transp></infNFe></NFe>%6</nfeProc>")
        .arg(kChave, n.destCnpj, n.destUf, n.cfop, n.total, prot)
        .toUtf8();
}

}  // namespace

class GravaNFePosTelaTest : public FiscFormsTest {
protected:
    using MessageAnswer = core::MessageCapture::Answer;
    // Opens the dialog for orders of 150.99 of a sale to the party, picks the file and presses
    // "Gravar"; returns the copied file (empty when the dialog stayed open).
    QString gravar(const Nota& n, const QList<MessageAnswer>& answers = {}) {
        const QString arquivo = tempPath() + "/externa.xml";
        QFile::remove(arquivo);
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(notaEmitidaFora(n));
        f.close();
        TFrmGravaNFePos::Pedidos p{"000100", "44.555.666/0001-99", Money::fromDouble(150.99), "2", "VENDA DE MERCADORIA", "01"};
        TFrmGravaNFePos dlg(ctx(), janela().frmNFE(), p);
        dlg.vES = "S";
        dlg.show();
        QTimer::singleShot(0, [arquivo] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                d->selectFile(arquivo);
                QMetaObject::invokeMethod(d, "accept");
            }
        });
        QTest::mouseClick(dlg.BtnArqXML, Qt::LeftButton);
        numero = dlg.Numero->text();
        data = dlg.DtEmissao->text();
        messages.clear();
        for (const auto& a : answers) messages.answers.push_back(a);
        QTest::mouseClick(dlg.BtnOK, Qt::LeftButton);
        return dlg.result() == QDialog::Accepted ? dlg.XML : QString();
    }
    QString numero, data;
};

TEST_P(GravaNFePosTelaTest, AMatchingNoteIsCopiedIntoTheMonthFolder) {
    Nota n;
    const QString copia = gravar(n);
    EXPECT_EQ(numero, "1234");
    EXPECT_EQ(data, "05/03/25");
    ASSERT_FALSE(copia.isEmpty()) << messages.lastText().toStdString();
    EXPECT_TRUE(copia.endsWith(QString("/202503/") + kChave + "-nfe.xml")) << copia.toStdString();
    QFile f(copia);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), notaEmitidaFora(n));
    EXPECT_EQ(count("SELECT COUNT(*) FROM nfiscal"), 0) << "the dialog records nothing itself";
}

TEST_P(GravaNFePosTelaTest, EachCheckRefusesWithItsMessage) {
    conn().execute("INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, es, cliforn) VALUES (7, 1234, '1', 'NE', '01', 'S', '000100')");
    Nota ja;
    EXPECT_TRUE(gravar(ja).isEmpty());
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("NFe já cadastrada!"));
    conn().execute("DELETE FROM nfiscal");

    struct Case {
        const char* name;
        Nota nota;
        const char* message;   // nullptr: accepted
    };
    const QString operacoes = QString::fromUtf8("Operação NFe : VENDA DE LIVROS\rOperação do Pedido: VENDA DE MERCADORIA");
    Nota semChave, outroDest, exterior, centavo, cfop5929, cfop5405, cfop5152, cfop5118;
    semChave.protocolo = false;
    outroDest.destCnpj = "99888777000166";
    exterior.destCnpj = "";
    exterior.destUf = "EX";
    centavo.total = "151.00";
    cfop5929.cfop = "5929";
    cfop5405.cfop = "5405";
    cfop5152.cfop = "5152";
    cfop5118.cfop = "5118";
    const Case cases[] = {
        {"a file without protocol of the taxpayer's own program", semChave, "XML sem chave de autorização"},
        {"another recipient", outroDest, "Destinatário da NFe diferente do Pedido"},
        {"a value differing in the cents", centavo, "Valor da NFe diferente do Pedido"},
        {"another operation", cfop5152, nullptr},
        {"5929 read as 5102", cfop5929, nullptr},
        {"the ST CFOP of the operation", cfop5405, nullptr},
        {"a sale of goods of a future delivery", cfop5118, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString copia = gravar(c.nota);
        if (c.message) {
            EXPECT_TRUE(copia.isEmpty());
            EXPECT_EQ(messages.lastText(), QString::fromUtf8(c.message));
        } else if (QString(c.nota.cfop) == "5152") {
            EXPECT_TRUE(copia.isEmpty());
            EXPECT_EQ(messages.lastText(), operacoes);
        } else {
            EXPECT_FALSE(copia.isEmpty()) << messages.lastText().toStdString();
        }
    }
    // The recipient abroad is not compared.
    exterior.cfop = "5102";
    EXPECT_FALSE(gravar(exterior).isEmpty()) << messages.lastText().toStdString();

    // A shipment CFOP asks; No keeps the dialog open, Yes records.
    Nota remessa;
    remessa.cfop = "5949";
    EXPECT_TRUE(gravar(remessa, {false}).isEmpty());
    EXPECT_EQ(messages.lastText(), operacoes + QString::fromUtf8("\rFoi utilizado CFOP Remessa/Outros. Continuar?"));
    EXPECT_FALSE(gravar(remessa, {true}).isEmpty());
}

ZC_DB_TEST_SUITE(GravaNFePosTelaTest);
