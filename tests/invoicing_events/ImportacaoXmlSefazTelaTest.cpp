// The authorised XML of an own NF-e, downloaded from the tax authority, attached to its order from
// "Importação XML SEFAZ": a note not authorised in the system becomes authorised with the file's
// protocol and key, an order without a note gets one (its value checked to the cent), and a note of
// another issuer is refused with nothing changed.

#include "EventosFixture.h"

#include "invoicing/forms/FrmImpXMLSEFAZ.h"

#include <QDir>
#include <QTemporaryDir>

namespace zc::test {

using invoicing::TFrmImpXMLSEFAZ;

class ImportacaoXmlSefazTelaTest : public EventosTelaTest {
protected:
    // The processed note of an issued sale, copied elsewhere as if downloaded; its key.
    QString baixada(int nf, int& nped, QString& copia)
    {
        const QString nota = notaEmitida(QStringLiteral("NE"), nf, nped);
        const QString chave = QFileInfo(nota).fileName().left(44);
        copia = m_baixados.filePath(chave + QStringLiteral("-baixada.xml"));
        QByteArray xml = lerArquivoTeste(nota);
        EXPECT_TRUE(xml.contains("<protNFe")) << "the issued file must be the processed note";
        // Issued in the test environment the recipient is the authority's fixed one: the download is
        // made to name the real customer, as a note of production would.
        xml.replace("<dest><CNPJ>99999999000191</CNPJ>", "<dest><CNPJ>11444777000161</CNPJ>");
        QFile f(copia);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml);
        return chave;
    }
    void importar(const QString& arquivo, const std::function<void(TFrmImpXMLSEFAZ&)>& dirigir)
    {
        naJanela<TFrmImpXMLSEFAZ>("aDFe_ImpXMLSEFAZ", [&](TFrmImpXMLSEFAZ& f) {
            f.escolherArquivoXML = [&](QWidget*, const QString&) { return arquivo; };
            QTest::mouseClick(f.BtnArqXML, Qt::LeftButton);
            dirigir(f);
        });
    }
    int num(const QString& sql, int nped) { return coluna(sql, nped).toInt(); }
    QTemporaryDir m_baixados;
};

TEST_P(ImportacaoXmlSefazTelaTest, XmlDaSefazAutorizaANotaOuCriaANotaDoPedido)
{
    int nped = 0;
    QString arquivo;
    const QString chave = baixada(1001, nped, arquivo);
    core::MessageCapture msgs;

    // The note is in the system but not authorised: it becomes authorised with the file's protocol.
    conn().execute(QStringLiteral("UPDATE nfiscal SET statusnf = 9, xml = NULL, retorno_sefaz = NULL WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
    const QString mes = pastaNFe() + QStringLiteral("/20") + chave.mid(2, 4);
    QFile::remove(mes + QLatin1Char('/') + chave + QStringLiteral("-nfe.xml"));
    importar(arquivo, [&](TFrmImpXMLSEFAZ& f) {
        EXPECT_EQ(f.LblStatusNF->text(), QStringLiteral("Status: Nota não Autorizada"));
        EXPECT_EQ(f.EdNPed->text(), QString::number(nped));
        EXPECT_FALSE(f.BtnAchaPedido->isEnabled());
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    });
    EXPECT_EQ(msgs.lastText(), QStringLiteral("XML associado ao pedido"));
    EXPECT_EQ(num(QStringLiteral("SELECT statusnf FROM nfiscal WHERE nped = :n"), nped), 0);
    EXPECT_EQ(coluna(QStringLiteral("SELECT xml FROM nfiscal WHERE nped = :n"), nped).toString(), chave);
    EXPECT_FALSE(coluna(QStringLiteral("SELECT retorno_sefaz FROM nfiscal WHERE nped = :n"), nped).toString().isEmpty());
    EXPECT_TRUE(QFile::exists(mes + QLatin1Char('/') + chave + QStringLiteral("-nfe.xml")));

    // No note recorded: the order is named; one cent off is refused, the right order gets its note.
    conn().execute(QStringLiteral("DELETE FROM nfiscal WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
    conn().execute(QStringLiteral("UPDATE ctr SET nf = NULL, serie = NULL, dtped = :d WHERE nped = :n"),
                   {{QStringLiteral(":n"), nped}, {QStringLiteral(":d"), QDate(2020, 1, 2)}});
    const Money valor = Money::fromVariant(coluna(QStringLiteral("SELECT vlped FROM ctr WHERE nped = :n"), nped));
    conn().execute(QStringLiteral("UPDATE ctr SET vlped = :v WHERE nped = :n"),
                   {{QStringLiteral(":n"), nped}, {QStringLiteral(":v"), QVariant::fromValue(valor + Money::fromRaw(100))}});
    importar(arquivo, [&](TFrmImpXMLSEFAZ& f) {
        EXPECT_EQ(f.LblStatusNF->text(), QStringLiteral("Status: Nota não encontrada"));
        ASSERT_TRUE(f.EdNPed->isEnabled());
        QTest::keyClicks(f.EdNPed, QString::number(nped));
        QTest::keyClick(f.EdNPed, Qt::Key_Return);
        EXPECT_EQ(msgs.lastText(), QStringLiteral("Cliente/Fornecedor ou Valor do Pedido diferente da Nota Fiscal"));
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);  // no order: nothing happens
    });
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM nfiscal WHERE nped = :n"), nped), 0);
    conn().execute(QStringLiteral("UPDATE ctr SET vlped = :v WHERE nped = :n"), {{QStringLiteral(":n"), nped}, {QStringLiteral(":v"), QVariant::fromValue(valor)}});
    importar(arquivo, [&](TFrmImpXMLSEFAZ& f) {
        QTest::keyClicks(f.EdNPed, QString::number(nped));
        QTest::mouseClick(f.BtnAchaPedido, Qt::LeftButton);
        EXPECT_TRUE(f.LblPedido->text().startsWith(QStringLiteral("Data Pedido: 02/01/20")));
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    });
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM nfiscal WHERE nped = :n AND statusnf = 0 AND nossanf = 1"), nped), 1);
    EXPECT_EQ(coluna(QStringLiteral("SELECT xml FROM nfiscal WHERE nped = :n"), nped).toString(), chave);
    EXPECT_EQ(num(QStringLiteral("SELECT nf FROM ctr WHERE nped = :n"), nped), 1001);
    EXPECT_EQ(coluna(QStringLiteral("SELECT dtped FROM ctr WHERE nped = :n"), nped).toDate(), QDate::currentDate());

    // An authorised note asks before its file is replaced; "Não" changes nothing.
    msgs.answers.push_back(false);
    importar(arquivo, [&](TFrmImpXMLSEFAZ& f) {
        EXPECT_EQ(f.LblStatusNF->text(), QStringLiteral("Status: Nota autorizada"));
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible());
    });

    // A note of another issuer is refused before any lookup.
    QByteArray outro = lerArquivoTeste(arquivo);
    outro.replace("<emit><CNPJ>11222333000181</CNPJ>", "<emit><CNPJ>11444777000161</CNPJ>");
    const QString arquivoOutro = m_baixados.filePath(QStringLiteral("outro.xml"));
    QFile f(arquivoOutro);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(outro);
    f.close();
    importar(arquivoOutro, [&](TFrmImpXMLSEFAZ& form) {
        EXPECT_TRUE(msgs.lastText().endsWith(QStringLiteral("Não é possível importar notas de terceiros."))) << msgs.lastText().toStdString();
        EXPECT_TRUE(form.LblStatusNF->text().isEmpty());
    });
}

ZC_DB_TEST_SUITE(ImportacaoXmlSefazTelaTest);

}  // namespace zc::test
