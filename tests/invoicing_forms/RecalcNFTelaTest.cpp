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
#include <QToolButton>

using namespace zc;
using invoicing::TFrmRecalcNF;

class RecalcNFTelaTest : public FiscFormsTest {
protected:
    void SetUp() override {
        FiscFormsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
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
    static void periodo(TFrmRecalcNF& f, int es) {
        f.EdtInicio->setDate(QDate(2025, 3, 1));
        f.EdtFim->setDate(QDate(2025, 3, 31));
        f.TipoES->setCurrentIndex(es);
    }
    QString totais(int nped) {
        zc::db::Query q(conn(), "SELECT totprod, desconto, pis, cofins, baseicms, impicms, baseicmsst, impicmsst FROM nfiscal WHERE nped = :n");
        q.bind(":n", nped).exec();
        if (!q.next()) return "?";
        QStringList out;
        for (int i = 0; i < 8; ++i) out << QString::number(q.value(i).toDouble(), 'f', 2);
        return out.join(' ');
    }
    QString errorFile() { return QDir(ctx().session().Dirdados).filePath("ERROS_RECALCNF.TXT"); }
};

TEST_P(RecalcNFTelaTest, ThePeriodReTotalsEachNoteAndListsTheOnesItCannot) {
    naJanela<TFrmRecalcNF>("aUtil_Sup_RecNF", [&](TFrmRecalcNF& f) {
        periodo(f, 0);
        messages.answers = {true};
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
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
    EXPECT_EQ(QString::fromUtf8(f.readAll()).trimmed(), "NE 502 1 31/03/2025 Cli/Forn 000001");
}

TEST_P(RecalcNFTelaTest, EntriesOnlyAndAnswersThatStop) {
    naJanela<TFrmRecalcNF>("aUtil_Sup_RecNF", [&](TFrmRecalcNF& f) {
        periodo(f, 1);
        messages.answers = {false};
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8("Existem 1 notas\rcujos totais serão verificados e corrigidos. Continuar?"));
        EXPECT_EQ(totais(20).left(4), "1.00");

        messages.answers = {true};
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8("Operação concluída. Todas as notas foram recalculadas"));
        EXPECT_EQ(totais(20).left(5), "14.67");
        EXPECT_EQ(totais(10).left(4), "1.00") << "an exit note is not an entry";
        EXPECT_FALSE(QFile::exists(errorFile()));

        f.EdtInicio->setDate(QDate(2025, 4, 2));
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8("Período inválido"));
        f.EdtInicio->setDate(QDate(2024, 1, 1));
        f.EdtFim->setDate(QDate(2024, 1, 31));
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8("Não existem notas emitidas neste período"));
    });
}

TEST_P(RecalcNFTelaTest, AListFileReSumsTheIcmsOfItsNotes) {
    const QString good = tempPath() + "/pedidos.txt", bad = tempPath() + "/ruim.txt";
    for (const auto& [path, content] : {std::pair{good, QByteArray("10\r\n20\r\n99\r\n\r\n")}, std::pair{bad, QByteArray("10\r\n2O\r\n")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    auto choose = [](TFrmRecalcNF& f, const QString& path) {
        QTimer::singleShot(0, [path] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                d->selectFile(path);
                QMetaObject::invokeMethod(d, "accept");
            }
        });
        QTest::mouseClick(f.BtnArqXML, Qt::LeftButton);
    };
    naJanela<TFrmRecalcNF>("aUtil_Sup_RecNF", [&](TFrmRecalcNF& f) {
        choose(f, bad);
        EXPECT_TRUE(messages.lastText().startsWith(QString::fromUtf8("A linha 2 do arquivo não é um número de pedido"))) << messages.lastText().toStdString();
        EXPECT_TRUE(f.ArqXML->text().isEmpty());

        choose(f, good);
        EXPECT_TRUE(f.ArqXML->text().endsWith("pedidos.txt"));
        messages.answers = {true};
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.shown[messages.shown.size() - 2].text, QString::fromUtf8("Serão recalculadas 3 notas. Continuar?"));
        EXPECT_EQ(messages.lastText(), "Notas fiscais recalculadas");
        EXPECT_EQ(f.QtRecalc->text(), "2") << "order 99 has no note";
    });
    // Only the ICMS columns change, on the note and on each of its orders.
    EXPECT_EQ(totais(10), "1.00 1.00 0.00 0.00 35.50 6.39 20.00 3.60");
    EXPECT_DOUBLE_EQ(num("SELECT vlicms FROM ctr WHERE nped = 11"), 1.80);
    EXPECT_DOUBLE_EQ(num("SELECT baseicmsst FROM ctr WHERE nped = 11"), 20);
    EXPECT_DOUBLE_EQ(num("SELECT impicms FROM nfiscal WHERE nped = 20"), 2.16);
}

ZC_DB_TEST_SUITE(RecalcNFTelaTest);
