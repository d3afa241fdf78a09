// The branch stock screens from their menu entries: the stock position files of the other branches
// replace those branches' rows (a bad file changes nothing), and the pending branch-order items
// marked are cancelled with their counters given back.
#include "shell/MenuEntry.h"
#include "shell/ShellFixture.h"

#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "shell/Login.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"
#include "stock/BranchStock.h"
#include "stock/forms/FrmBxFil.h"
#include "stock/forms/FrmImpEst.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::shell;

namespace {

class BranchStockTest : public test::ShellDbTest {
protected:
    void SetUp() override {
        ShellDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        addBranch("01", "Matriz");
        setObs("5");
        addUser("ANA", "pw", {"transfil", "bxfil", "impfil"});
        conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('01', 'X', 'MATRIZ'), ('02', 'X', 'LOJA NORTE'), "
                       "('03', 'X', 'LOJA SUL')");
        conn().execute("INSERT INTO livros (nbook, isbn1, title, author) VALUES ('000010', '9788500000010', 'O NOME DA ROSA', 'ECO'), "
                       "('000020', '8500000023', 'DOM CASMURRO', 'ASSIS')");
        main = std::make_unique<TFrmPrincipal>(context(QStringLiteral("Parvino")));
        Login login(main->context());
        ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
        main->AtivaMenu(login.concluir());
    }
    void TearDown() override {
        main.reset();
        ShellDbTest::TearDown();
    }
    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(tempPath() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    bool fileExists(const QString& name) { return QFile::exists(tempPath() + QLatin1Char('/') + name); }
    int stock(const char* column, const char* nbook, const char* filial) {
        return conn().scalar(QStringLiteral("SELECT %1 FROM estoque WHERE nbook = :n AND filial = :f").arg(QLatin1String(column)),
                             {{":n", QString::fromLatin1(nbook)}, {":f", QString::fromLatin1(filial)}}).toInt();
    }
    // Triggers the entry and runs fn on the screen it opens.
    template <typename T>
    void fromMenu(const char* id, std::function<void(T*)> fn) {
        QAction* a = main->menus()->action(QString::fromLatin1(id));
        ASSERT_TRUE(a && a->isEnabled()) << id;
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
            ASSERT_TRUE(w);
            ran = true;
            fn(w);
            if (w->isVisible()) w->close();
        });
        a->trigger();
        EXPECT_TRUE(ran);
    }
    std::unique_ptr<TFrmPrincipal> main;
    core::MessageCapture messages;
};

TEST_P(BranchStockTest, StockPositionFilesReplaceOtherBranchesRows) {
    conn().execute("INSERT INTO estoque (nbook, filial, disp, reserva) VALUES ('000010', '01', 7, 0), ('000010', '02', 1, 0), "
                   "('000020', '02', 4, 1), ('000010', '03', 9, 0)");
    writeFile("EST02.TXT", "'000010','02',12,3,1,0,0,2,0,'D','A, 1'\r\n");
    writeFile("EST01.TXT", "'000010','01',99,0,0,0,0,0,0,'D',''\r\n");      // this branch's own file
    writeFile("EST03.TXT", "'000010','03',5,0,0,0,0,0,0,'D',''\r\n'000020','03',x,0,0,0,0,0,0,'D',''\r\n");
    fromMenu<stock::TFrmImpEst>("aFil_ImpEst", [](stock::TFrmImpEst* f) {
        EXPECT_EQ(f->LblFilial->text(), stock::kMsgImpEstInicio);
        QTest::mouseClick(f->BtnOK, Qt::LeftButton);
        EXPECT_EQ(f->LblFilial->text(), stock::kMsgImpEstFim);
        EXPECT_FALSE(f->BtnOK->isEnabled());
    });
    // Branch 02: its one product with the file's counters; the product missing from the file is gone.
    EXPECT_EQ(stock("disp", "000010", "02"), 12);
    EXPECT_EQ(stock("reserva", "000010", "02"), 3);
    EXPECT_EQ(stock("dp", "000010", "02"), 2);
    EXPECT_EQ(conn().scalar("SELECT locest FROM estoque WHERE nbook = '000010' AND filial = '02'").toString(), QStringLiteral("A, 1"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM estoque WHERE filial = '02'").toInt(), 1);
    EXPECT_FALSE(fileExists("EST02.TXT"));
    // This branch keeps its rows and its file is not read.
    EXPECT_EQ(stock("disp", "000010", "01"), 7);
    EXPECT_TRUE(fileExists("EST01.TXT"));
    // A bad file names its line and changes nothing; it stays for a later run.
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("Linha 2"))) << messages.lastText().toStdString();
    EXPECT_EQ(stock("disp", "000010", "03"), 9);
    EXPECT_TRUE(fileExists("EST03.TXT"));
}

TEST_P(BranchStockTest, MarkedPendingItemsAreCancelledWithTheirCounters) {
    const QDate today = QDate::currentDate();
    // Orders this branch placed with 02 (two items of one product), and one 02 placed with this branch.
    conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, dtped) VALUES (1, 'X', '02', '01', :d), (2, 'X', '01', '02', :d)",
                   {{":d", today}});
    conn().execute("INSERT INTO pedfil (nped, nbook, filial, qtde, qtbaixa, env) VALUES (1, '000010', '01', 5, 1, 0), "
                   "(1, '000010', '01', 2, 0, 0), (1, '000020', '01', 3, 0, 0), (2, '000010', '02', 6, 0, 0)");
    conn().execute("INSERT INTO estoque (nbook, filial, disp, reserva, qtped) VALUES ('000010', '01', 0, 10, 20), "
                   "('000010', '02', 0, 30, 0), ('000020', '01', 0, 0, 9), ('000020', '02', 0, 8, 0)");
    fromMenu<stock::TFrmBxFil>("aPedFil_BxPend", [&](stock::TFrmBxFil* f) {
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), stock::kMsgSelecioneFilial);
        f->EdtFilial->setCurrentText(QStringLiteral("02"));
        EXPECT_EQ(f->LblFilial->text(), QStringLiteral("LOJA NORTE"));
        // A 10-character code finds the product stored under its EAN-13.
        f->EdtCod->setText(QStringLiteral("8500000010"));
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(f->DBGrid1->rows().rowCount(), 2);
        // A 13-character code finds the product stored under its ISBN-10.
        f->EdtCod->setText(QStringLiteral("9788500000027"));
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(f->DBGrid1->rows().rowCount(), 1);
        EXPECT_EQ(f->DBGrid1->rows().value(0, QStringLiteral("nbook")).toString(), QStringLiteral("000020"));
        f->EdtCod->clear();
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(f->DBGrid1->rows().rowCount(), 3);
        EXPECT_FALSE(f->BtnOK->isEnabled());
        // Mark both items of product 000010 (open quantities 4 and 2).
        for (int r : {0, 1}) {
            f->DBGrid1->setCurrentRow(r);
            f->ToggleMark();
        }
        EXPECT_TRUE(f->BtnOK->isEnabled());
        QTest::mouseClick(f->BtnOK, Qt::LeftButton);
    });
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM pedfil WHERE baixa = '0'").toInt(), 2);
    EXPECT_EQ(stock("qtped", "000010", "01"), 14);
    EXPECT_EQ(stock("reserva", "000010", "02"), 24);
    EXPECT_EQ(stock("reserva", "000010", "01"), 10);
    EXPECT_EQ(stock("qtped", "000020", "01"), 9);

    // The other direction lowers only this branch's reserved counter.
    fromMenu<stock::TFrmBxFil>("aPedFil_BxPend", [&](stock::TFrmBxFil* f) {
        f->EdtFilial->setCurrentText(QStringLiteral("02"));
        f->RbDaFilial->setChecked(true);
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(f->DBGrid1->rows().rowCount(), 1);
        QTest::mouseClick(f->BtnMTodos, Qt::LeftButton);
        EXPECT_EQ(f->BtnMTodos->text(), QStringLiteral("&Desmarcar"));
        QTest::mouseClick(f->BtnOK, Qt::LeftButton);
    });
    EXPECT_EQ(stock("reserva", "000010", "01"), 4);
    EXPECT_EQ(stock("reserva", "000010", "02"), 24);
    EXPECT_EQ(stock("qtped", "000010", "01"), 14);
}

ZC_DB_TEST_SUITE(BranchStockTest);

}  // namespace
