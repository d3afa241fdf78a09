/*
 * The dialog that attaches a note issued elsewhere to an order, driven end to end. gravar writes a
 * generated note file, opens the dialog for an order of 150.99 to customer 000100, picks the file
 * through the file dialog and presses Gravar, returning the copy's path only when the dialog
 * accepts. The tests check the copy into the folder of the issue month and each check that refuses
 * a note, each case changing one field of the default Nota.
 */
#include "FiscFormsFixture.h"
#include "NotaEmitidaFora.h"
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

using namespace zc::test::fora;

class GravaNFePosTelaTest : public FiscFormsTest {
protected:
    using MessageAnswer = core::MessageCapture::Answer;
    // Opens the dialog for orders of 150.99 of a sale to the party, picks the file and presses
    // "Gravar"; returns the copied file (empty when the dialog stayed open).
    QString gravar(const Nota& n, const QList<MessageAnswer>& answers = {}) {
        const QString arquivo = tempPath() + "/externa.xml";
        // Removing first makes each call write a fresh file for its own case.
        QFile::remove(arquivo);
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(notaEmitidaFora(n));
        f.close();
        // The order side the note is compared with: party code, recipient CNPJ, total 150.99 and
        // the operation name.
        TFrmGravaNFePos::Pedidos p{"000100", "44.555.666/0001-99", Money::fromDouble(150.99), "2", "VENDA DE MERCADORIA", "01"};
        TFrmGravaNFePos dlg(ctx(), janela().frmNFE(), p);
        dlg.vES = "S";
        dlg.show();
        // The file dialog is modal, so a queued timer selects the file and accepts it.
        QTimer::singleShot(0, [arquivo] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                d->selectFile(arquivo);
                QMetaObject::invokeMethod(d, "accept");
            }
        });
        QTest::mouseClick(dlg.BtnArqXML, Qt::LeftButton);
        // Number and date are read from the file when it is picked, before OK.
        numero = dlg.Numero->text();
        data = dlg.DtEmissao->text();
        // Cleared so the last message is the one produced by OK.
        messages.clear();
        for (const auto& a : answers) messages.answers.push_back(a);
        QTest::mouseClick(dlg.BtnOK, Qt::LeftButton);
        // Only an accepted dialog returns the path of the copy.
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
    // The folder name comes from the year and month of the issue date, the file name from the key.
    EXPECT_TRUE(copia.endsWith(QString("/202503/") + kChave + "-nfe.xml")) << copia.toStdString();
    QFile f(copia);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), notaEmitidaFora(n));
    // The dialog only copies the file.
    EXPECT_EQ(count("SELECT COUNT(*) FROM nfiscal"), 0) << "the dialog records nothing itself";
}

TEST_P(GravaNFePosTelaTest, EachCheckRefusesWithItsMessage) {
    // A record with the same number, series and party makes the note count as already stored.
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
    // Shown when the note's operation differs from the order's; a shipment CFOP appends a
    // question.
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
    // A case with a message must be refused with it; 5152 is refused with the operations text; the
    // rest are accepted.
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
    // With no CNPJ and UF EX the recipient is not compared, so the note is accepted.
    EXPECT_FALSE(gravar(exterior).isEmpty()) << messages.lastText().toStdString();

    // A shipment CFOP asks; No keeps the dialog open, Yes records.
    Nota remessa;
    remessa.cfop = "5949";
    // No keeps the dialog open and nothing is copied; Yes copies.
    EXPECT_TRUE(gravar(remessa, {false}).isEmpty());
    EXPECT_EQ(messages.lastText(), operacoes + QString::fromUtf8("\rFoi utilizado CFOP Remessa/Outros. Continuar?"));
    EXPECT_FALSE(gravar(remessa, {true}).isEmpty());
}

ZC_DB_TEST_SUITE(GravaNFePosTelaTest);
