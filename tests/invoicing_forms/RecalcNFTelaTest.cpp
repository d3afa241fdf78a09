/*
 * Drives the TFrmRecalcNF screen and checks what it writes to nfiscal, ctr and movfor. A date
 * period, with an entry-or-exit choice, re-totals each note from its lines. A text file of order
 * numbers re-sums only the ICMS columns. An XML file of a supplier's authorised note rewrites the
 * item taxes and totals of the stored note whose xml column holds that key. SetUp seeds four notes
 * whose totals are stale ones; periodo, choose and notaRecebida set the inputs, and totais and
 * itens read the results back as text.
 */
#include "FiscFormsFixture.h"
#include "core/widgets/DateEdit.h"
#include "invoicing/forms/FrmRecalcNF.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

using namespace zc;
using invoicing::TFrmRecalcNF;

class RecalcNFTelaTest : public FiscFormsTest {
protected:
    void SetUp() override {
        FiscFormsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Note 501 covers orders 10 and 11. Note 20 is an entry from supplier 000100 with nossanf
        // 0. Note 30's only line has a NULL value. Note 40 is dated 1 April and has no order or
        // line.
        const char* rows[] = {
            // An own sale note (1) of two orders, a supplier's entry note (2) and a note (3) whose
            // line has no value; all with stale totals.
            "INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, es, tipocf, cliforn, nossanf, dtemissao, totprod, desconto, impicms) "
            "VALUES (10, 501, '1', 'NE', '01', 'S', 'CL', '000001', 1, '2025-03-10 10:00:00', 1, 1, 1)",
            "INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, es, tipocf, cliforn, nossanf, dtemissao, totprod, desconto, impicms) "
            "VALUES (20, 77, '2', 'NE', '01', 'E', 'FF', '000100', 0, '2025-03-20 00:00:00', 1, 1, 1)",
            "INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, es, tipocf, cliforn, nossanf, dtemissao, totprod, desconto, impicms) "
            "VALUES (30, 502, '1', 'NE', '01', 'S', 'CL', '000001', 1, '2025-03-31 23:00:00', 1, 1, 1)",
            "INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, es, tipocf, cliforn, nossanf, dtemissao, totprod) "
            "VALUES (40, 503, '1', 'NE', '01', 'S', 'CL', '000001', 1, '2025-04-01 00:00:00', 1)",
            "INSERT INTO ctr (nped, nf, serie, tpnf, cliforn, filial, es, op, tipo) VALUES (10, 501, '1', 'NE', '000001', '01', 'S', '2', 'C')",
            "INSERT INTO ctr (nped, nf, serie, tpnf, cliforn, filial, es, op, tipo) VALUES (11, 501, '1', 'NE', '000001', '01', 'S', '2', 'C')",
            "INSERT INTO ctr (nped, nf, serie, tpnf, cliforn, filial, es, op, tipo) VALUES (20, 77, '2', 'NE', '000100', '01', 'E', '1', 'F')",
            "INSERT INTO ctr (nped, nf, serie, tpnf, cliforn, filial, es, op, tipo) VALUES (30, 502, '1', 'NE', '000001', '01', 'S', '2', 'C')",
            // Book: list 10 x 3 sold for 25.50; a non-book of an own note counts its value only.
            "INSERT INTO movcli (nped, nbook, tpprod, qtde, prlista, vlvenda, vpis, vcofins, baseicms, vicms, baseicmsst, vst, cfop) "
            "VALUES (10, '000011', 'L', 3, 10, 25.50, 0.5, 2, 25.50, 4.59, 0, 0, '5102')",
            "INSERT INTO movcli (nped, nbook, tpprod, qtde, prlista, vlvenda, vpis, vcofins, baseicms, vicms, baseicmsst, vst, cfop) "
            "VALUES (11, '000012', '002', -1, 20, -12, 0, 0, 10, 1.80, 20, 3.60, '5102')",
            "INSERT INTO movfor (nped, nbook, tpprod, qtde, prlista, vlvenda, baseicms, vicms, cfop) "
            "VALUES (20, '000012', '002', 2, 7.333, 12, 12, 2.16, '1102')",
            "INSERT INTO movcli (nped, nbook, tpprod, qtde, prlista, vlvenda, cfop) VALUES (30, '000011', 'L', 1, 10, NULL, '5102')",
        };
        for (const char* sql : rows) conn().execute(QString::fromUtf8(sql));
    }
    // Sets March 2025. Index 0 takes notes of both directions (three here), and index 1 takes only
    // entries (note 20).
    static void periodo(TFrmRecalcNF& f, int es) {
        f.EdtInicio->setDate(QDate(2025, 3, 1));
        f.EdtFim->setDate(QDate(2025, 3, 31));
        f.TipoES->setCurrentIndex(es);
    }
    // Formats the eight total columns to two decimals, separated by spaces. A NULL column reads as
    // 0.00, and a missing note gives "?".
    QString totais(int nped) {
        zc::db::Query q(conn(), "SELECT totprod, desconto, pis, cofins, baseicms, impicms, baseicmsst, impicmsst FROM nfiscal WHERE nped = :n");
        q.bind(":n", nped).exec();
        if (!q.next()) return "?";
        QStringList out;
        for (int i = 0; i < 8; ++i) out << QString::number(q.value(i).toDouble(), 'f', 2);
        return out.join(' ');
    }
    // The error list goes in the session's data folder.
    QString errorFile() { return QDir(ctx().session().Dirdados).filePath("ERROS_RECALCNF.TXT"); }
    // Picks the file in the dialog "..." opens.
    static void choose(TFrmRecalcNF& f, const QString& path) {
        // The zero-delay timer fires only once the event loop runs, which happens inside the modal
        // dialog the click below opens. It must therefore be scheduled before the click. If the
        // active modal widget is not a QFileDialog, the lambda does nothing.
        QTimer::singleShot(0, [path] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                d->selectFile(path);
                QMetaObject::invokeMethod(d, "accept");
            }
        });
        QTest::mouseClick(f.BtnArqXML, Qt::LeftButton);
    }
    // The supplier's note 20 as received: its key, and three stored rows of 4, 6 and 1 units.
    void notaRecebida(const char* chave) {
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('000100', 'F', 'EDITORA ALFA')");
        conn().execute("INSERT INTO tipo_produto (codigo, nome, cstipie, cstpise, cstcofinse) VALUES ('002', 'JOGOS', '49', '50', '51')");
        conn().execute("UPDATE nfiscal SET xml = :k WHERE nped = 20", {{":k", QString(chave) + "-nfe.xml"}});
        conn().execute("DELETE FROM movfor");
        for (int q : {4, 6, 1})
            conn().execute("INSERT INTO movfor (nped, nbook, tpprod, qtde, vlvenda) VALUES (20, '000012', '002', :q, 1)", {{":q", q}});
    }
    // One line per movfor row of note 20 in nreg order. NULL prints as "-". Columns 0, 1, 8, 10
    // and 12 (origin and the four CSTs) print as trimmed text, and the rest as amounts with two
    // decimals.
    QStringList itens() {
        QStringList out;
        zc::db::Query q(conn(), "SELECT orig, cst, baseicms, aliqicms, vicms, vst, baseicmsst, mva, cstipi, vipi, cstpis, vpis, cstcofins, vcofins "
                                "FROM movfor WHERE nped = 20 ORDER BY nreg");
        q.exec();
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < 14; ++i)
                r << (q.value(i).isNull() ? "-" : i < 2 || i == 8 || i == 10 || i == 12 ? q.value(i).toString().trimmed()
                                                                                         : QString::number(q.value(i).toDouble(), 'f', 2));
            out << r.join(' ');
        }
        return out;
    }
    void writeFile(const QString& path, const QByteArray& content) {
        QFile f(path);
        // A failed ASSERT returns only from this helper; the caller goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
};

// The period takes notes 10, 20 and 30. Note 30 cannot be re-totalled and is the one counted as
// not recalculated.
TEST_P(RecalcNFTelaTest, ThePeriodReTotalsEachNoteAndListsTheOnesItCannot) {
    naJanela<TFrmRecalcNF>("aUtil_Sup_RecNF", [&](TFrmRecalcNF& f) {
        periodo(f, 0);
        messages.answers = {true};
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        // The question is the first message shown, and its lines are joined by \r.
        EXPECT_EQ(messages.shown.front().text, QString::fromUtf8("Existem 3 notas\rcujos totais serão verificados e corrigidos. Continuar?"));
        EXPECT_EQ(messages.lastText(), QString::fromUtf8("Operação concluída. 1 notas não foram recalculadas. Verifique"));
        EXPECT_EQ(f.QtRecalc->text(), "3");
    });
    // 30.00 of the book plus |-12.00| of the other product; 4.50 of discount.
    EXPECT_EQ(totais(10), "42.00 4.50 0.50 2.00 35.50 6.39 20.00 3.60");
    // Not the company's note: list price x quantity rounded to cents, whatever the type.
    EXPECT_EQ(totais(20), "14.67 2.67 0.00 0.00 12.00 2.16 0.00 0.00");
    EXPECT_EQ(totais(30).left(10), "1.00 1.00 ") << "a line without value leaves the note as it was";
    EXPECT_EQ(totais(40).left(4), "1.00") << "outside the period";
    QFile f(errorFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each line of the error file gives the type, number, series, issue date and party of the
    // note.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).trimmed(), "NE 502 1 31/03/2025 Cli/Forn 000001");
}

// Only entries are taken, so the question counts only note 20.
TEST_P(RecalcNFTelaTest, EntriesOnlyAndAnswersThatStop) {
    naJanela<TFrmRecalcNF>("aUtil_Sup_RecNF", [&](TFrmRecalcNF& f) {
        periodo(f, 1);
        messages.answers = {false};
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8("Existem 1 notas\rcujos totais serão verificados e corrigidos. Continuar?"));
        // Answering no writes nothing.
        EXPECT_EQ(totais(20).left(4), "1.00");

        messages.answers = {true};
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8("Operação concluída. Todas as notas foram recalculadas"));
        EXPECT_EQ(totais(20).left(5), "14.67");
        // Note 10 is an exit and keeps its stale total.
        EXPECT_EQ(totais(10).left(4), "1.00") << "an exit note is not an entry";
        EXPECT_FALSE(QFile::exists(errorFile()));

        // A start after the end is refused before any counting.
        f.EdtInicio->setDate(QDate(2025, 4, 2));
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8("Período inválido"));
        // A valid period that holds no note.
        f.EdtInicio->setDate(QDate(2024, 1, 1));
        f.EdtFim->setDate(QDate(2024, 1, 31));
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8("Não existem notas emitidas neste período"));
    });
}

TEST_P(RecalcNFTelaTest, AListFileReSumsTheIcmsOfItsNotes) {
    const QString good = tempPath() + "/pedidos.txt", bad = tempPath() + "/ruim.txt";
    // Both files use CRLF endings. The good one ends with a blank line, and the bad one's second
    // line is not all digits.
    for (const auto& [path, content] : {std::pair{good, QByteArray("10\r\n20\r\n99\r\n\r\n")}, std::pair{bad, QByteArray("10\r\n2O\r\n")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    naJanela<TFrmRecalcNF>("aUtil_Sup_RecNF", [&](TFrmRecalcNF& f) {
        choose(f, bad);
        EXPECT_TRUE(messages.lastText().startsWith(QString::fromUtf8("A linha 2 do arquivo não é um número de pedido"))) << messages.lastText().toStdString();
        // A refused file leaves the field empty.
        EXPECT_TRUE(f.ArqXML->text().isEmpty());

        choose(f, good);
        EXPECT_TRUE(f.ArqXML->text().endsWith("pedidos.txt"));
        messages.answers = {true};
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        // The question counts the three numbers listed; the blank line is not one. The last
        // message follows it.
        EXPECT_EQ(messages.shown[messages.shown.size() - 2].text, QString::fromUtf8("Serão recalculadas 3 notas. Continuar?"));
        EXPECT_EQ(messages.lastText(), "Notas fiscais recalculadas");
        EXPECT_EQ(f.QtRecalc->text(), "2") << "order 99 has no note";
    });
    // Only the ICMS columns change, on the note and on each of its orders.
    EXPECT_EQ(totais(10), "1.00 1.00 0.00 0.00 35.50 6.39 20.00 3.60");
    // Order 11's header gets only its own line's ICMS, not the whole note's.
    EXPECT_DOUBLE_EQ(num("SELECT vlicms FROM ctr WHERE nped = 11"), 1.80);
    EXPECT_DOUBLE_EQ(num("SELECT baseicmsst FROM ctr WHERE nped = 11"), 20);
    EXPECT_DOUBLE_EQ(num("SELECT impicms FROM nfiscal WHERE nped = 20"), 2.16);
}


namespace {

// A supplier's authorised note of two items: 10 units with ICMS and IPI, 1 unit with ICMS ST.
const char* kChave = "35250311222333000181550010000000771000000770";
// Item 1 is 10 units at 10.00 with ICMS 18.00, IPI 10.00, PIS 1.65 and COFINS 7.60. Item 2 is 1
// unit at 50.00 with ICMS 9.00, an ST base of 75.00 and ST of 4.50.
QByteArray notaDoFornecedor(bool simples = false) {
    const QString det1 =
        "<det nItem=\"1\"><prod><cProd>A1</cProd><cEAN>SEM GTIN</cEAN><xProd>LIVRO</xProd><NCM>49019900</NCM><CFOP>5102</CFOP><uCom>UN</uCom>"
        "<qCom>10.0000</qCom><vUnCom>10.00</vUnCom><vProd>100.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>10.0000</qTrib>"
        "<vUnTrib>10.00</vUnTrib><indTot>1</indTot></prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC>"
        "<pICMS>18.00</pICMS><vICMS>18.00</vICMS></ICMS00></ICMS><IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>10.00</pIPI>"
        "<vIPI>10.00</vIPI></IPITrib></IPI><PIS><PISAliq><CST>01</CST><vBC>100.00</vBC><pPIS>1.65</pPIS><vPIS>1.65</vPIS></PISAliq></PIS>"
        "<COFINS><COFINSAliq><CST>01</CST><vBC>100.00</vBC><pCOFINS>7.60</pCOFINS><vCOFINS>7.60</vCOFINS></COFINSAliq></COFINS></imposto></det>";
    const QString det2 =
        "<det nItem=\"2\"><prod><cProd>B2</cProd><cEAN>SEM GTIN</cEAN><xProd>JOGO</xProd><NCM>95049090</NCM><CFOP>5403</CFOP><uCom>UN</uCom>"
        "<qCom>1.0000</qCom><vUnCom>50.00</vUnCom><vProd>50.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>1.0000</qTrib>"
        "<vUnTrib>50.00</vUnTrib><indTot>1</indTot></prod><imposto><ICMS><ICMS10><orig>1</orig><CST>10</CST><modBC>3</modBC><vBC>50.00</vBC>"
        "<pICMS>18.00</pICMS><vICMS>9.00</vICMS><modBCST>4</modBCST><vBCST>75.00</vBCST><pICMSST>18.00</pICMSST><vICMSST>4.50</vICMSST></ICMS10></ICMS>"
        "<PIS><PISNT><CST>06</CST></PISNT></PIS><COFINS><COFINSNT><CST>06</CST></COFINSNT></COFINS></imposto></det>";
    const QString xml =
        QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe "
                "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe%1\"><ide><cUF>35</cUF><cNF>00000077</cNF>"
                "<natOp>VENDA</natOp><mod>55</mod><serie>1</serie><nNF>77</nNF><dhEmi>2025-03-20T10:00:00-03:00</dhEmi><tpNF>1</tpNF><idDest>2</idDest>"
                "<cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>0</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal>"
                "<indPres>9</indPres><procEmi>0</procEmi><verProc>X</verProc></ide><emit><CNPJ>11222333000181</CNPJ><xNome>EDITORA</xNome><enderEmit>"
                "<xLgr>RUA</xLgr><nro>1</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF><CEP>1001000</CEP>"
                "</enderEmit><IE>111222333444</IE><CRT>3</CRT></emit>%2%3<total><ICMSTot><vBC>150.00</vBC><vICMS>27.00</vICMS><vICMSDeson>0.00</vICMSDeson>"
                "<vFCP>0.00</vFCP><vBCST>75.00</vBCST><vST>4.50</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>150.00</vProd>"
                "<vFrete>5.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>10.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>1.65</vPIS>"
                "<vCOFINS>7.60</vCOFINS><vOutro>2.00</vOutro><vNF>176.50</vNF></ICMSTot></total><transp><modFrete>0</modFrete></transp></infNFe></NFe>"
                "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP</verAplic><chNFe>%1</chNFe><dhRecbto>2025-03-20T10:01:00-03:00</dhRecbto>"
                "<nProt>135250000000077</nProt><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>")
            .arg(kChave, det1, det2);
    if (!simples) return xml.toUtf8();
    // The same note of an issuer in the Simples Nacional: ICMS credit on the first item, ST retained
    // earlier on the second.
    QString sn = xml;
    sn.replace("<CRT>3</CRT>", "<CRT>1</CRT>");
    // The 18% ICMS of item 1 becomes a 2.50 credit at 2.50%.
    sn.replace("<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>18.00</pICMS><vICMS>18.00</vICMS></ICMS00>",
               "<ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>2.50</pCredSN><vCredICMSSN>2.50</vCredICMSSN></ICMSSN101>");
    // The pattern matches item 2's ICMS10 block, the only one in the document. It becomes a
    // retained ST of 3.00 on a base of 60.00.
    sn.replace(QRegularExpression("<ICMS10>.*</ICMS10>"),
               "<ICMSSN500><orig>1</orig><CSOSN>500</CSOSN><vBCSTRet>60.00</vBCSTRet><pST>18.00</pST><vICMSSTRet>3.00</vICMSSTRet></ICMSSN500>");
    return sn.toUtf8();
}

}  // namespace

TEST_P(RecalcNFTelaTest, AnXmlFileRewritesTheItemTaxesAndTotalsOfItsNote) {
    const QString arquivo = tempPath() + "/nota.xml", lixo = tempPath() + "/lixo.xml";
    // The second file is truncated XML.
    for (const auto& [path, content] : {std::pair{arquivo, notaDoFornecedor()}, std::pair{lixo, QByteArray("<nfeProc><NFe>")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The first XML item over the stored rows of 4 + 6 units, the second over 1.
    notaRecebida(kChave);
    // Kept to show that the rows change.
    const QStringList antes = itens();
    naJanela<TFrmRecalcNF>("aUtil_Sup_RecNF", [&](TFrmRecalcNF& f) {
        choose(f, lixo);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8("Arquivo XML Inválido"));

        // Rows that do not cover the items: a message and nothing written.
        conn().execute("UPDATE movfor SET qtde = 3 WHERE qtde = 6");
        choose(f, arquivo);
        // Shows the number, the date, a value of 0,00 (vlcontabil is still unset) and the
        // supplier's code and name from cliforn.
        EXPECT_EQ(f.LblNF->text(), "NF: 77 20/03/2025 0,00 - 000100 EDITORA ALFA");
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_TRUE(messages.lastText().startsWith(QString::fromUtf8("O item 1 do XML não corresponde"))) << messages.lastText().toStdString();
        // The refused run leaves all three rows and the note's value untouched.
        EXPECT_EQ(itens().size(), 3);
        EXPECT_EQ(num("SELECT COALESCE(vlcontabil, 0) FROM nfiscal WHERE nped = 20"), 0);

        conn().execute("UPDATE movfor SET qtde = 6 WHERE qtde = 3");
        // The file chosen before is still in use; it is not chosen again.
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), "Nota fiscal recalculada");
    });
    EXPECT_NE(antes, itens());
    // Item 1 is split over the 4- and 6-unit rows in the ratio 40/60. Base 100 gives 40/60, ICMS
    // 18 gives 7.20/10.80, IPI 10 gives 4/6, PIS 1.65 gives 0.66/0.99 and COFINS 7.60 gives
    // 3.04/4.56. The 1-unit row takes item 2 whole; its 50.00 in the mva column equals (75 / 50 −
    // 1) × 100.
    EXPECT_EQ(itens(), QStringList({"0 00 40.00 18.00 7.20 0.00 0.00 0.00 49 4.00 50 0.66 51 3.04",
                                    "0 00 60.00 18.00 10.80 0.00 0.00 0.00 49 6.00 50 0.99 51 4.56",
                                    "1 10 50.00 18.00 9.00 4.50 75.00 50.00 49 0.00 50 0.00 51 0.00"}));
    // The values match the XML's vNF, vST and vOutro.
    EXPECT_EQ(num("SELECT vlcontabil FROM nfiscal WHERE nped = 20"), 176.5);
    EXPECT_EQ(num("SELECT impicmsst FROM nfiscal WHERE nped = 20"), 4.5);
    EXPECT_EQ(num("SELECT vlacess FROM nfiscal WHERE nped = 20"), 2);
    EXPECT_EQ(num("SELECT vlped FROM ctr WHERE nped = 20"), 176.5);
    // The order header takes the XML's total ICMS of 27.00.
    EXPECT_EQ(num("SELECT vlicms FROM ctr WHERE nped = 20"), 27);
    EXPECT_EQ(num("SELECT nped FROM nfiscal WHERE xml LIKE '3525%'"), 20) << "a note of the company with the same key is never chosen";
}

TEST_P(RecalcNFTelaTest, ASimplesNacionalIssuerGivesItsCreditAndTheRetainedSt) {
    const QString arquivo = tempPath() + "/nota-sn.xml";
    writeFile(arquivo, notaDoFornecedor(true));
    notaRecebida(kChave);
    naJanela<TFrmRecalcNF>("aUtil_Sup_RecNF", [&](TFrmRecalcNF& f) {
        choose(f, arquivo);
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), "Nota fiscal recalculada");
    });
    // The 2.50 credit is split 1.00/1.50 over the 4- and 6-unit rows, with base 0 and rate 2.50.
    // The third row carries the retained ST of 3.00 on 60.00, with base and rate 0.
    EXPECT_EQ(itens(), QStringList({"0 101 0.00 2.50 1.00 0.00 0.00 0.00 49 4.00 50 0.66 51 3.04",
                                    "0 101 0.00 2.50 1.50 0.00 0.00 0.00 49 6.00 50 0.99 51 4.56",
                                    "1 500 0.00 0.00 0.00 3.00 60.00 0.00 49 0.00 50 0.00 51 0.00"}));
}

ZC_DB_TEST_SUITE(RecalcNFTelaTest);
