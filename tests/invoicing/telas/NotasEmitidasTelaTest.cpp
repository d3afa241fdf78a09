// "Imp Notas Emitidas" driven from the menu: the month folder of the branch's notes holds notes the
// company issued (written with our own NF-e writer), their cancellation and correction-letter files and
// files of no use; "Carregar" lists and checks them, "Importar" brings them into the system.
#include "CounterE2EFixture.h"

#include "core/CheckDigits.h"
#include "fiscal/xml/NFe.h"
#include "fiscal/xml/NFeW.h"
#include "invoicing/forms/FrmNFEmitidas.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

using namespace zc;
using namespace zc::fiscal::xml;
using invoicing::TFrmNFEmitidas;
using zc::test::whenModal;

namespace {

// Emitter CNPJ written into every key, note and correction letter built here.
const QString kEmpresa = QStringLiteral("33444555000100");

// Default values describe a sale of two units at 50. Aggregate initialisation such as {501} sets
// only nNF, and {502, 65} sets nNF and the model.
struct Nota {
    int nNF = 0;
    int modelo = 55;
    QString natOp = QStringLiteral("VENDA DE MERCADORIA");
    QString destCnpj = QStringLiteral("52998224725");
    QString destNome = QStringLiteral("ANA D'ÁVILA");
    QString ean = QStringLiteral("9788500000010");
    QString xProd = QStringLiteral("O NOME DA ROSA");
    int qtde = 2;
    double preco = 50;
};

QString Chave(int modelo, int nNF)
{
    // The parts are concatenated to 43 characters, e.g. for (55, 501): "332503", the 14-digit
    // CNPJ, "55", "001", "000000501", "1", "12345678". The model must have two digits to keep that
    // length.
    const QString k43 = QStringLiteral("332503") + kEmpresa + QString::number(modelo) + QStringLiteral("001") +
                        QStringLiteral("%1").arg(nNF, 9, 10, QLatin1Char('0')) + QStringLiteral("1") + QStringLiteral("12345678");
    // Appending the Mod11 check digit makes the 44-character key that file names and nfiscal.xml
    // are compared against.
    return k43 + core::Mod11CheckDigit(k43);
}

QByteArray Escrever(const Nota& s)
{
    // Builds a one-item note with its authorisation block and returns the XML written by TNFeW.
    // The key inside is computed with Chave from the same model and number, so a file named with
    // Chave matches its content.
    TNFe n;
    n.infNFe.Versao = 4.00;
    n.Ide.cUF = 33;
    n.Ide.natOp = s.natOp;
    n.Ide.modelo = s.modelo;
    n.Ide.serie = 1;
    n.Ide.nNF = s.nNF;
    n.Ide.dEmi = QDateTime(QDate(2025, 3, 10), QTime(9, 0));
    n.Ide.tpNF = tnSaida;
    n.Ide.cMunFG = 3304557;
    n.Ide.tpEmis = teNormal;
    n.Ide.tpAmb = taProducao;
    n.Emit.CNPJCPF = kEmpresa;
    n.Emit.xNome = QStringLiteral("LIVRARIA CENTRAL LTDA");
    n.Emit.EnderEmit.UF = QStringLiteral("RJ");
    n.Emit.CRT = crtRegimeNormal;
    n.Dest.CNPJCPF = s.destCnpj;
    n.Dest.xNome = s.destNome;
    n.Dest.EnderDest.xLgr = QStringLiteral("RUA DAS FLORES");
    n.Dest.EnderDest.nro = QStringLiteral("12");
    n.Dest.EnderDest.xMun = QStringLiteral("NITEROI");
    n.Dest.EnderDest.cMun = 3303302;
    n.Dest.EnderDest.UF = QStringLiteral("RJ");
    n.Dest.IE = QStringLiteral("77889900");
    TDetCollectionItem& d = n.Det.Add();
    d.Prod.nItem = 1;
    d.Prod.cEAN = s.ean;
    d.Prod.cProd = QStringLiteral("000010");
    d.Prod.xProd = s.xProd;
    d.Prod.NCM = QStringLiteral("49019900");
    d.Prod.CFOP = QStringLiteral("5102");
    d.Prod.uCom = QStringLiteral("UN");
    d.Prod.qCom = s.qtde;
    d.Prod.vUnCom = s.preco;
    // 2 × 50 = 100 with the defaults. The screen later shows this total as "Valor: 100,00".
    d.Prod.vProd = Money::fromDouble(s.qtde * s.preco);
    d.Prod.IndTot = itSomaTotalNFe;
    d.Imposto.ICMS.CST = cst40;
    n.Total.ICMSTot.vProd = d.Prod.vProd;
    n.Total.ICMSTot.vNF = d.Prod.vProd;
    // The same key goes into the ID, with the "NFe" prefix, and into procNFe.chNFe.
    const QString key = Chave(s.modelo, s.nNF);
    n.infNFe.ID = QStringLiteral("NFe") + key;
    n.procNFe.chNFe = key;
    n.procNFe.nProt = QStringLiteral("133250000000001");
    n.procNFe.cStat = 100;
    n.procNFe.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    n.procNFe.dhRecbto = n.Ide.dEmi;
    TNFeW w(n);
    // A manual zone of -03:00 keeps the written dates the same on any machine.
    w.TimeZoneConf.ModoDeteccao = tzManual;
    w.TimeZoneConf.TimeZoneStr = QStringLiteral("-03:00");
    w.GerarXml();
    return QByteArray::fromStdString(w.Gerador().xml());
}

// The correction letter of a key as the authority returns it.
QByteArray CartaCorrecao(const QString& chave, const QString& texto)
{
    // %1 is the key, used in the Id after "ID110110" and before "01", and in chNFe. %2 is the CNPJ
    // and %3 the text. A multi-argument arg() replaces them in one pass, so a "%" in the text is
    // not read as a marker.
    return QStringLiteral("<procEventoNFe versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><evento versao=\"1.00\">"
                          "<infEvento Id=\"ID110110%101\"><cOrgao>33</cOrgao><tpAmb>1</tpAmb><CNPJ>%2</CNPJ><chNFe>%1</chNFe>"
                          "<dhEvento>2025-03-12T09:00:00-03:00</dhEvento><tpEvento>110110</tpEvento><nSeqEvento>1</nSeqEvento>"
                          "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Carta de Correcao</descEvento>"
                          "<xCorrecao>%3</xCorrecao><xCondUso>Condicao</xCondUso></detEvento></infEvento></evento></procEventoNFe>")
        .arg(chave, kEmpresa, texto)
        .toUtf8();
}

}  // namespace

class NotasEmitidasTelaTest : public zc::test::CounterE2ETest {
protected:
    void SetUp() override {
        CounterE2ETest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        pasta = tempPath() + QStringLiteral("/NFE");
        // The month folder 202503 is created because carregar always loads March 2025.
        QDir().mkpath(pasta + QStringLiteral("/202503"));
        conn().execute("UPDATE empresa SET dirnfe = :d", {{":d", pasta}});
        // Customer 000100, whom the imported sale is expected to land on.
        conn().execute("UPDATE cliforn SET inscr = 'ISENTO' WHERE codigo = '000100'");
        conn().execute("UPDATE tipo_produto SET nome = 'Livros', un = 'UN', origem = 0, cstnac = '40', csosn = '300', cstipie = '03', "
                       "cstipis = '53', cstpis = '07', cstcofins = '07', cstpise = '70', cstcofinse = '70' WHERE codigo = 'L'");
        // A support routine: the administrator's.
        conn().execute("UPDATE us SET admin = 1 WHERE nome = 'MARIA'");
        logIn();
    }
    // An ASSERT failing in this void helper only returns from the helper. The calling test goes on
    // without the file.
    void arquivo(const QString& nome, const QByteArray& conteudo) {
        QFile f(pasta + QStringLiteral("/202503/") + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    // Opens the screen from the menu and drives it; the screen is closed afterwards.
    void naTela(const std::function<void(TFrmNFEmitidas*)>& fn) {
        bool abriu = false;
        whenModal<TFrmNFEmitidas>([&abriu, fn](TFrmNFEmitidas* f) {
            abriu = true;
            fn(f);
            f->close();
        });
        QAction* a = main->menus()->action(QStringLiteral("aUtil_ImpNFEmitidas"));
        ASSERT_TRUE(a && a->isEnabled());
        a->trigger();
        EXPECT_TRUE(abriu);
    }
    // Picks March 2025 on the month field, then loads that month's folder.
    static void carregar(TFrmNFEmitidas* f) {
        f->AnoMes->setDate(QDate(2025, 3, 1));
        QTest::mouseClick(f->BtnCarregar, Qt::LeftButton);
    }
    // Joins the asked columns of the nfemitidas row for one file name. Values are trimmed, a null
    // becomes "-", and "(nenhuma)" means no row, e.g. "- -" for op and prod_ok both null.
    QString linha(const QString& arq, const char* colunas) {
        zc::db::Query q(conn(), QStringLiteral("SELECT ") + QString::fromLatin1(colunas) + QStringLiteral(" FROM nfemitidas WHERE arqxml = :a"));
        q.bind(":a", arq).exec();
        if (!q.next()) return QStringLiteral("(nenhuma)");
        QStringList out;
        for (int i = 0; i < q.record().count(); ++i) out << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString().trimmed());
        return out.join(QLatin1Char(' '));
    }
    QString pasta;
};

TEST_P(NotasEmitidasTelaTest, LoadChecksEveryFileAndImportSavesTheReadyNotes) {
    // Notes end in "-nfe.xml" and cancellations in "-Canc.XML", after the 44-character key.
    const QString venda = Chave(55, 501) + QStringLiteral("-nfe.xml");
    const QString nfce = Chave(65, 502) + QStringLiteral("-nfe.xml");
    const QString canc = Chave(55, 900) + QStringLiteral("-Canc.XML");
    arquivo(venda, Escrever({501}));
    // A consumer note to a new customer with a product the catalogue does not have.
    Nota n2{502, 65};
    n2.destCnpj = QStringLiteral("11444777000161");
    n2.destNome = QStringLiteral("PAPELARIA NOVA LTDA");
    n2.ean = QStringLiteral("9780000000002");
    arquivo(nfce, Escrever(n2));
    arquivo(canc, "<procEventoNFe/>");   // the cancellation of a note never recorded here
    // A nature no operation begins with.
    Nota n3{503};
    n3.natOp = QStringLiteral("BRINDE DE FIM DE ANO");
    const QString brinde = Chave(55, 503) + QStringLiteral("-nfe.xml");
    arquivo(brinde, Escrever(n3));
    // One XML file that does not parse and one text file outside the filter. Only the first is
    // reported.
    arquivo(QStringLiteral("lixo.xml"), "<isto nao e uma nota");
    arquivo(QStringLiteral("leiame.txt"), "fora do filtro");

    naTela([&](TFrmNFEmitidas* f) {
        EXPECT_TRUE(f->BtnCarregar->isEnabled());
        EXPECT_FALSE(f->OptSAT->isEnabled());
        carregar(f);
        // Four rows: the sale, the consumer note, the cancellation and the gift note. lixo.xml is
        // only reported, and leiame.txt is never read.
        EXPECT_EQ(f->LblQtde->text(), QStringLiteral("Qtde: 4"));
        const QString memo = f->Memo1->toPlainText();
        EXPECT_TRUE(memo.contains(QStringLiteral("Nenhuma operação cadastrada para a natureza: BRINDE DE FIM DE ANO"))) << memo.toStdString();
        EXPECT_TRUE(memo.contains(QStringLiteral("Erros da Nota Fiscal 502"))) << memo.toStdString();
        // The one unregistered product is the unknown EAN of note 502.
        EXPECT_TRUE(memo.contains(QStringLiteral("Não Cadastrados: 1   Duplicados: 0   Sem referência: 0"))) << memo.toStdString();
        EXPECT_TRUE(memo.contains(QStringLiteral("Arquivo não reconhecido: lixo.xml"))) << memo.toStdString();
        // A loaded month disables Carregar until the list is emptied.
        EXPECT_FALSE(f->BtnCarregar->isEnabled());
        // "Notas com erro" shows the unmarked rows only.
        f->NotasErro->setChecked(true);
        // The error filter leaves two rows, and two notes are later left unimported: 502, with its
        // unknown product, and 503, with no operation.
        EXPECT_EQ(f->LblQtde->text(), QStringLiteral("Qtde: 2"));
        f->NotasErro->setChecked(false);

        // The single true answers the confirmation shown first, before the import.
        messages.answers = {true};
        QTest::mouseClick(f->BtnImp, Qt::LeftButton);
        EXPECT_EQ(messages.shown.front().text, QStringLiteral("Somente as notas sem pendências serão importadas\rContinuar?."));
        EXPECT_EQ(messages.lastText(), QStringLiteral("Notas importadas"));
    });

    // The consumer note's customer was created, looked up here by CNPJ with tipo 'C'.
    const QString novo = conn().scalar("SELECT codigo FROM cliforn WHERE cgc = '11444777000161' AND tipo = 'C'").toString().trimmed();
    EXPECT_FALSE(novo.isEmpty()) << "the new customer of the consumer note is registered";
    EXPECT_EQ(linha(nfce, "tpnf, op, es, cliforn, fj, contribuinte, prod_ok"), QStringLiteral("NC 2 S ") + novo + QStringLiteral(" J 1 -"));
    // The cancellation of an unrecorded note is kept with op 0, customer 000001 and nped 0, so it
    // creates no order.
    EXPECT_EQ(linha(canc, "op, natop, cliforn, nome, tipo, prod_ok, nped"), QStringLiteral("0 Cancelamento 000001 Consumidor C 2 0"));
    EXPECT_EQ(linha(QStringLiteral("lixo.xml"), "nf"), QStringLiteral("(nenhuma)"));

    // The sale became an order of the customer with its note recorded as the branch's own.
    const int nped = conn().scalar("SELECT nped FROM nfemitidas WHERE arqxml = :a", {{":a", venda}}).toInt();
    ASSERT_GT(nped, 0) << linha(venda, "prod_ok, nped").toStdString();
    EXPECT_EQ(linha(venda, "prod_ok, tpnf"), QStringLiteral("2 NE"));
    zc::db::Query c(conn(), "SELECT op, cliforn, nf, tpnf FROM ctr WHERE nped = :n");
    c.bind(":n", nped).exec();
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.str("op").trimmed() + " " + c.str("cliforn").trimmed() + " " + QString::number(c.toInt("nf")) + " " + c.str("tpnf"),
              QStringLiteral("2 000100 501 NE"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM movcli WHERE nped = :n AND nbook = '000010' AND qtde = 2", {{":n", nped}}), 1);
    // The note record holds number 501, and its xml starts with the key.
    EXPECT_EQ(count("SELECT COUNT(*) FROM nfiscal WHERE nped = :n AND nf = 501 AND xml LIKE :k", {{":n", nped}, {":k", Chave(55, 501) + "%"}}), 1);
    EXPECT_EQ(linha(brinde, "op, prod_ok"), QStringLiteral("- -"));
    // Only the sale made an order: 502 and 503 were skipped, and the cancellation has nped 0.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr"), 1) << "the notes with errors are not imported";
}

TEST_P(NotasEmitidasTelaTest, ANoteItsCancellationAndLetterAreImportedOnceAndTheMonthIsThenDone) {
    const QString chave = Chave(55, 601);
    // A note, its cancellation and its correction letter share one key. The letter file adds "01"
    // before "-CCE.XML".
    arquivo(chave + QStringLiteral("-nfe.xml"), Escrever({601}));
    arquivo(chave + QStringLiteral("-Canc.XML"), "<procEventoNFe/>");
    arquivo(chave + QStringLiteral("01-CCE.XML"), CartaCorrecao(chave, QStringLiteral("Onde se le RUA DAS FLORES leia-se RUA DOS CRAVOS")));

    naTela([&](TFrmNFEmitidas* f) {
        carregar(f);
        EXPECT_EQ(f->LblQtde->text(), QStringLiteral("Qtde: 3"));
        // An empty memo means none of the three files raised a problem.
        EXPECT_TRUE(f->Memo1->toPlainText().isEmpty()) << f->Memo1->toPlainText().toStdString();
        // Cleared so lastText comes from the import, not the load.
        messages.clear();
        QTest::mouseClick(f->BtnImp, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Notas importadas"));
        // After a full import the list is empty and Carregar is enabled again.
        EXPECT_EQ(f->LblQtde->text(), QStringLiteral("Qtde: 0")) << f->Memo1->toPlainText().toStdString();
        EXPECT_TRUE(f->BtnCarregar->isEnabled());
    });
    const int nped = conn().scalar("SELECT nped FROM nfiscal WHERE nf = 601").toInt();
    ASSERT_GT(nped, 0);
    // bx "0" on the note's order is the mark that the cancellation was applied.
    EXPECT_EQ(conn().scalar("SELECT bx FROM ctr WHERE nped = :n", {{":n", nped}}).toString(), QStringLiteral("0")) << "cancelled";
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr WHERE op = '0'"), 1) << "one cancellation document";
    zc::db::Query q(conn(), "SELECT filial, seq, cliforn, tipo, correcao, xml FROM cce WHERE nf = 601");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.str("filial").trimmed() + " " + QString::number(q.toInt("seq")) + " " + q.str("cliforn").trimmed() + " " + q.str("tipo"),
              QStringLiteral("001 1 000100 C"));
    EXPECT_EQ(q.str("correcao"), QStringLiteral("Onde se le RUA DAS FLORES leia-se RUA DOS CRAVOS"));
    // The letter's xml column holds the file name without its ".XML".
    EXPECT_EQ(q.str("xml"), chave + QStringLiteral("01-CCE"));

    // Loading the month again finds everything in the system: nothing is imported twice.
    naTela([&](TFrmNFEmitidas* f) {
        messages.clear();
        carregar(f);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Todas as notas desse período já foram importadas"));
        EXPECT_EQ(f->LblQtde->text(), QStringLiteral("Qtde: 0"));
    });
    // A load that finds everything imported leaves no rows in nfemitidas and adds nothing to ctr
    // or cce.
    EXPECT_EQ(count("SELECT COUNT(*) FROM nfemitidas"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr WHERE op <> '0'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cce"), 1);
}

TEST_P(NotasEmitidasTelaTest, AnEmptyMonthSaysSoAndPendingRowsComeBackWithTheirMonth) {
    naTela([&](TFrmNFEmitidas* f) {
        // An empty folder gives the same "already imported" message as a month done earlier.
        carregar(f);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Todas as notas desse período já foram importadas"));
    });
    arquivo(Chave(55, 701) + QStringLiteral("-nfe.xml"), Escrever({701}));
    // The screen is closed without importing, so the row of note 701 stays in nfemitidas.
    naTela([&](TFrmNFEmitidas* f) { carregar(f); });
    // The screen opened again shows the month left pending and keeps "Carregar" off until "Limpar".
    naTela([&](TFrmNFEmitidas* f) {
        EXPECT_EQ(f->AnoMes->date().toString("yyyyMM"), QStringLiteral("202503"));
        EXPECT_FALSE(f->BtnCarregar->isEnabled());
        EXPECT_EQ(f->Grid->rowCount(), 1);
        // Visualizar shows the note's items on the details tab.
        f->Grid->selectRow(0);
        // Details are shown for the selected row: recipient, total and one item 000010.
        QTest::mouseClick(f->BtnAnalisar1, Qt::LeftButton);
        EXPECT_EQ(f->LblCliforn->text(), QStringLiteral("Dest: ANA D'ÁVILA"));
        EXPECT_EQ(f->LblValor->text(), QStringLiteral("Valor: 100,00"));
        ASSERT_EQ(f->GridItens->rowCount(), 1);
        EXPECT_EQ(f->GridItens->item(0, 0)->text(), QStringLiteral("000010"));
        // Limpar drops the pending rows and enables Carregar, so nfemitidas is empty afterwards.
        QTest::mouseClick(f->BtnLimpar, Qt::LeftButton);
        EXPECT_TRUE(f->BtnCarregar->isEnabled());
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM nfemitidas"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr"), 0);
}

TEST_P(NotasEmitidasTelaTest, TheDetailsTabImportsOneNoteAndAStoredNameNeverLeavesTheFolder) {
    const QString venda = Chave(55, 801) + QStringLiteral("-nfe.xml");
    arquivo(venda, Escrever({801}));
    naTela([&](TFrmNFEmitidas* f) {
        carregar(f);
        // A row whose stored name points elsewhere reads nothing.
        conn().execute("INSERT INTO nfemitidas (arqxml, chavenfe, nf, op, es, cliforn, tipo) "
                       "VALUES ('../../fora.xml', :k, 802, '2', 'S', '000100', 'C')",
                       {{":k", Chave(55, 802)}});
        // Toggling the filter on and off reloads the grid, which then shows the inserted row
        // beside note 801.
        f->NotasErro->setChecked(true);
        f->NotasErro->setChecked(false);
        ASSERT_EQ(f->Grid->rowCount(), 2);
        f->Grid->selectRow(1);
        QTest::mouseClick(f->BtnAnalisar1, Qt::LeftButton);
        // The unreadable row reports its file in the memo and shows no items.
        EXPECT_TRUE(f->Memo1->toPlainText().contains("Não foi possível ler o arquivo ../../fora.xml")) << f->Memo1->toPlainText().toStdString();
        EXPECT_EQ(f->GridItens->rowCount(), 0);

        f->Grid->selectRow(0);
        QTest::mouseClick(f->BtnAnalisar1, Qt::LeftButton);
        EXPECT_EQ(f->LblNota->text(), QStringLiteral("Nota: 801  10/03/2025"));
        ASSERT_TRUE(f->BtnImporta1->isEnabled());
        // Importing from the details tab brings in this one note and leaves only the list tab
        // open.
        QTest::mouseClick(f->BtnImporta1, Qt::LeftButton);
        EXPECT_EQ(f->Abas->count(), 1) << "back to the list";
    });
    EXPECT_EQ(linha(venda, "prod_ok"), QStringLiteral("2"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr WHERE nf = 801 AND op = '2'"), 1);
    // The outside row is left with prod_ok null.
    EXPECT_EQ(linha("../../fora.xml", "prod_ok"), QStringLiteral("-"));
}

// A reversal note (nature "999") of a note not cancelled in time cancels the order of the note it
// names in its first item, and the cancellation document takes the reversal's number and record.
TEST_P(NotasEmitidasTelaTest, AReversalNoteCancelsTheNoteItNames) {
    const QString venda = Chave(55, 901) + QStringLiteral("-nfe.xml");
    const QString estorno = Chave(55, 902) + QStringLiteral("-nfe.xml");
    arquivo(venda, Escrever({901}));
    Nota e{902};
    // The nature starts with "999", which marks a reversal. Its first item names note 901.
    e.natOp = QStringLiteral("999 - ESTORNO DE NF-E NAO CANCELADA NO PRAZO");
    e.xProd = QStringLiteral("ESTORNO DA NF 901");
    arquivo(estorno, Escrever(e));
    naTela([&](TFrmNFEmitidas* f) {
        carregar(f);
        QTest::mouseClick(f->BtnImp, Qt::LeftButton);
        // The general import leaves the reversal with op 0 and prod_ok 1 and does not apply it.
        EXPECT_EQ(linha(estorno, "op, prod_ok"), QStringLiteral("0 1")) << "a reversal waits for its own button";
        // The reversal's row is found by file name, not by a fixed position.
        for (int r = 0; r < f->linhas().size(); ++r)
            if (f->linhas().at(r).arqxml == estorno) f->Grid->selectRow(r);
        QTest::mouseClick(f->BtnAnalisar1, Qt::LeftButton);
        // Cancelar on the details tab applies the reversal. An empty memo means it raised no
        // problem.
        QTest::mouseClick(f->BtnCancelar1, Qt::LeftButton);
        EXPECT_TRUE(f->Memo1->toPlainText().isEmpty()) << f->Memo1->toPlainText().toStdString();
    });
    const int nped = conn().scalar("SELECT nped FROM nfiscal WHERE nf = 901").toInt();
    ASSERT_GT(nped, 0);
    EXPECT_EQ(conn().scalar("SELECT bx FROM ctr WHERE nped = :n", {{":n", nped}}).toString(), QStringLiteral("0"));
    const int doc = conn().scalar("SELECT nped FROM ctr WHERE op = '0'").toInt();
    ASSERT_GT(doc, 0);
    // After cancelling, the reversal's row points at the new cancellation document and at customer
    // 000100.
    EXPECT_EQ(linha(estorno, "prod_ok, nped, cliforn"), QStringLiteral("2 %1 000100").arg(doc));
    zc::db::Query q(conn(), "SELECT nf, tpnf, codfiscal, xml, statusnf, tipocf, nossanf FROM nfiscal WHERE nped = :n");
    q.bind(":n", doc).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.toInt("nf"), 902);
    EXPECT_EQ(q.str("codfiscal") + " " + q.str("tpnf") + " " + q.str("tipocf") + " " + QString::number(q.toInt("statusnf")),
              QStringLiteral("1917 NE FF 0"));
    EXPECT_EQ(q.str("xml"), Chave(55, 902));
    EXPECT_EQ(conn().scalar("SELECT nf FROM ctr WHERE nped = :n", {{":n", doc}}).toInt(), 902);
}

ZC_DB_TEST_SUITE(NotasEmitidasTelaTest);
