// The keys of a folder of supplier XML files written into the notes recorded on entry, from the key
// inclusion screen as the support user runs it: one note gets its key, two candidate notes get none
// (logged), a note with a key keeps it, an unreadable file is logged, and a second run changes nothing.

#include "EventosFixture.h"
#include "NFeWTestSupport.h"

#include "core/TextRoutines.h"
#include "fiscal/xml/NFeW.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QTemporaryDir>

namespace zc::test {

// Fixture for the key-import screen: notaDoFornecedor fills emitente, which the test needs before
// it records the supplier, and m_seq keeps each inserted entry note's nped distinct.
class ImportacaoChavesTelaTest : public EventosTelaTest {
protected:
    // A supplier's processed note numbered nNF, written into the folder; its key.
    QString notaDoFornecedor(const QString& pasta, int nNF)
    {
        fiscal::xml::TNFe n = nfewtest::NotaBase();
        n.Ide.nNF = nNF;
        n.Ide.serie = 1;
        fiscal::xml::TNFeW w(n);
        w.GerarXml();
        // The key is the ID from the first generation without its first three characters; it is
        // put into the protocol before the second generation writes the processed note.
        n.procNFe.chNFe = n.infNFe.ID.mid(3);
        n.procNFe.nProt = QStringLiteral("135240000000123");
        n.procNFe.cStat = 100;
        n.procNFe.tpAmb = fiscal::xml::taHomologacao;
        n.procNFe.dhRecbto = QDateTime::currentDateTime();
        w.GerarXml();
        QFile f(QDir(pasta).filePath(QStringLiteral("nota%1.xml").arg(nNF)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(w.Gerador().xml()));
        // Only digits are kept: the test formats them again for the supplier's cgc and expects
        // them bare in the log line.
        emitente = core::DigitsOnly(n.Emit.CNPJCPF);
        return n.infNFe.ID.mid(3);
    }
    void entrada(int nf, const QString& xml = QString())
    {
        // nped is 9000 + nf·10 + the running count, so entrada(101), entrada(102), entrada(102)
        // give 10011, 10022 and 10023. An empty xml is stored as NULL so the note counts as one
        // without a key.
        conn().execute(QStringLiteral("INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, es, tipocf, cliforn, nossanf, xml) "
                                      "VALUES (:p, :nf, '1', 'NE', '001', 'E', 'FO', 'F00001', 0, :x)"),
                       {{QStringLiteral(":p"), 9000 + nf * 10 + ++m_seq}, {QStringLiteral(":nf"), nf},
                        {QStringLiteral(":x"), xml.isEmpty() ? QVariant() : QVariant(xml)}});
    }
    QStringList chaves(int nf)
    {
        QStringList out;
        // Ordered by nped so that two notes with the same number come back in insertion order.
        db::Query q(conn(), QStringLiteral("SELECT xml FROM nfiscal WHERE nf = :n ORDER BY nped"));
        q.bind(QStringLiteral(":n"), nf).exec();
        while (q.next()) out << q.str(QStringLiteral("xml"));
        return out;
    }
    void rodar(const QString& pasta, bool log, QString* importada, QString* processada, bool* visivel = nullptr)
    {
        // If the batch group is hidden, only its visibility is reported and nothing else is
        // touched. Otherwise the folder is typed, the log box is optionally ticked, the import
        // runs and both counters are read back.
        naTela("aDFe_ChaveAcesso", [&](TFrmConsultaNFe& f) {
            if (visivel) *visivel = f.gbImportacaoAutomatica->isVisible();
            if (!f.gbImportacaoAutomatica->isVisible()) return;
            QTest::keyClicks(f.edtPastaImportacaoAutomatica, pasta);
            // The click lands at (5,5), near the box's left edge, rather than at its centre.
            if (log) QTest::mouseClick(f.chkbxGeraLog, Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseClick(f.btnImportacaoAutomatica, Qt::LeftButton);
            if (importada) *importada = f.lbQtdImportadaAutomatica->text();
            if (processada) *processada = f.lbQtdProcessada->text();
            // The import button is expected to be usable again once the run ends.
            EXPECT_TRUE(f.btnImportacaoAutomatica->isEnabled());
        });
    }
    QString emitente;
    int m_seq = 0;
};

TEST_P(ImportacaoChavesTelaTest, ChavesDaPastaEntramNasNotasDeEntradaSemChave)
{
    QTemporaryDir pasta;
    const QString chave = notaDoFornecedor(pasta.path(), 101);
    notaDoFornecedor(pasta.path(), 102);
    notaDoFornecedor(pasta.path(), 103);
    QFile lixo(pasta.filePath(QStringLiteral("lixo.xml")));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write("<NFe><infNFe");
    lixo.close();
    conn().execute(QStringLiteral("INSERT INTO cliforn (codigo, tipo, nome, cgc) VALUES ('F00001', 'F', 'EDITORA', :c)"),
                   {{QStringLiteral(":c"), core::FormatCnpjCpf(emitente)}});
    entrada(101);
    entrada(102);
    entrada(102);
    entrada(103, QStringLiteral("CHAVE-ANTERIOR"));

    // Only the support user sees the batch.
    bool visivel = true;
    // ANA is not yet the support user, so this run only confirms that the group is hidden.
    rodar(pasta.path(), false, nullptr, nullptr, &visivel);
    EXPECT_FALSE(visivel);
    conn().execute(QStringLiteral("UPDATE us SET sql_ = 1 WHERE nome = 'ANA'"));

    core::MessageCapture msgs;
    QString importada, processada;
    // Four files are processed: the three notes and the broken one. Only 101 matches exactly one
    // entry without a key, so the imported count is 1.
    rodar(pasta.path(), true, &importada, &processada);
    EXPECT_EQ(importada, QStringLiteral("Qtd. Importada: 1"));
    EXPECT_EQ(processada, QStringLiteral("Qtd. Processada: 4"));
    EXPECT_EQ(chaves(101), QStringList{chave});
    // Two entries share number 102, so neither gets the key and the case goes to the log.
    EXPECT_EQ(chaves(102), (QStringList{QString(), QString()}));
    EXPECT_EQ(chaves(103), QStringList{QStringLiteral("CHAVE-ANTERIOR")});
    const QString log = QString::fromUtf8(lerArquivoTeste(pasta.filePath(QStringLiteral("log.txt"))));
    EXPECT_TRUE(log.contains(QStringLiteral("Mais de uma nota seria editada, nota: 000102 - Emit: ") + emitente
                             + QStringLiteral(" Arquivo: nota102.xml")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Erro ao carregar arquivo: ") + QDir(pasta.path()).filePath(QStringLiteral("lixo.xml"))));

    // Again without the log: nothing left to change, and no log written.
    QFile::remove(pasta.filePath(QStringLiteral("log.txt")));
    // 101 already holds its key and the other files still have no single keyless match, so nothing
    // is imported.
    rodar(pasta.path(), false, &importada, nullptr);
    EXPECT_EQ(importada, QStringLiteral("Qtd. Importada: 0"));
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("log.txt"))));

    // A folder without XML files says so.
    QTemporaryDir vazia;
    rodar(vazia.path(), false, nullptr, nullptr);
    EXPECT_EQ(msgs.lastText(), QStringLiteral("Nenhuma NFe encontrada na pasta selecionada!"));
}

ZC_DB_TEST_SUITE(ImportacaoChavesTelaTest);

}  // namespace zc::test
