// The branch import screen from its menu entry: a branch-order file becomes a pending branch order that
// reserves the goods and queues what this branch lacks; wrong or malformed files write nothing; a
// transfer read from the database opens the counter screen with its lines.
#include "shell/ShellFixture.h"

#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "orders/OrderEngine.h"
#include "orders/forms/FrmPed.h"
#include "shell/Login.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"
#include "stock/BranchTransfer.h"
#include "stock/forms/FrmImpTrf.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::shell;

namespace {

// Cuts or pads a value to a fixed width: on the left with zeros when right is set, otherwise on
// the right with spaces. For example, field("9000", 8, true) gives "00009000" and field("02", 3)
// gives "02 ".
QString field(const QString& s, int width, bool right = false) {
    return right ? s.rightJustified(width, QLatin1Char('0'), true) : s.leftJustified(width, QLatin1Char(' '), true);
}
// Header line of an import file: kind, origin branch, number, an 8-digit zero-filled value, two
// blank fields and a date, 35 characters in all.
QString header(char kind, const char* origin = "02") {
    return QString(QLatin1Char(kind)) + field(QString::fromLatin1(origin), 3) + field(QStringLiteral("123"), 7) +
           field(QStringLiteral("9000"), 8, true) + field(QString(), 6) + field(QString(), 2) + QStringLiteral("10/12/26");
}
// Item line of 258 characters. The code is at 0 and the ISBN at 6, the quantity takes the four
// characters from offset 238, and the list and unit prices in cents follow at 242 and 250.
QString item(const char* code, const char* isbn, const char* title, int qtde, int listCents, int unitCents, const char* publisher = "ED1") {
    return field(QString::fromLatin1(code), 6) + field(QString::fromLatin1(isbn), 13) + field(QStringLiteral("AUTOR"), 20) +
           field(QString::fromLatin1(title), 75) + field(QString::fromLatin1(publisher), 6) + field(QString::fromLatin1(publisher), 6) +
           field(QStringLiteral("EDITORA UM"), 50) + QStringLiteral("A") + field(QStringLiteral("L"), 3) + field(QStringLiteral("S1"), 3) +
           field(QStringLiteral("SECAO UM"), 50) + field(QStringLiteral("350"), 5, true) + field(QString::number(qtde), 4, true) +
           field(QString::number(listCents), 8, true) + field(QString::number(unitCents), 8, true);
}

class BranchTransferTest : public test::ShellDbTest {
protected:
    // Creates branch 01 with a user who holds the transfer and import rights, three branches as
    // parties and two products with prices. It then logs in so the menu entries are enabled.
    void SetUp() override {
        ShellDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        addBranch("01", "Matriz");
        setObs("5");
        addUser("ANA", "pw", {"transfil", "impfil"});
        conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('01', 'X', 'MATRIZ'), ('02', 'X', 'LOJA NORTE'), "
                       "('03', 'X', 'LOJA SUL')");
        conn().execute("INSERT INTO livros (nbook, isbn1, title, author, moeda, sellpr) VALUES "
                       "('000010', '9788500000010', 'O NOME DA ROSA', 'ECO', 'R$', 50), ('000020', '9788500000027', 'DOM CASMURRO', 'ASSIS', 'R$', 30)");
        main = std::make_unique<TFrmPrincipal>(context(QStringLiteral("Parvino")));
        Login login(main->context());
        ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
        main->AtivaMenu(login.concluir());
    }
    void TearDown() override {
        // The main window is destroyed before the base fixture's teardown runs.
        main.reset();
        ShellDbTest::TearDown();
    }
    // Each call overwrites the same pedido.txt, writing Latin-1 lines that each end in CRLF, the
    // last one included.
    QString writeFile(const QStringList& lines) {
        const QString path = tempPath() + QStringLiteral("/pedido.txt");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        return path;
    }
    // Opens "Importação Ped/Produtos" and runs fn on the screen.
    void fromMenu(std::function<void(stock::TFrmImpTrf*)> fn) {
        QAction* a = main->menus()->action(QStringLiteral("aFil_ImpPed"));
        ASSERT_TRUE(a && a->isEnabled());
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<stock::TFrmImpTrf*>(QApplication::activeModalWidget());
            ASSERT_TRUE(w);
            ran = true;
            fn(w);
            if (w->isVisible()) w->close();
        });
        a->trigger();
        EXPECT_TRUE(ran);
    }
    void importFile(const QString& path, bool branchOrder) {
        fromMenu([&](stock::TFrmImpTrf* f) {
            // Picks the import kind: a branch order, or a product entry (transfer).
            f->DBFilial->setCurrentText(QStringLiteral("02"));
            (branchOrder ? f->RbPedidoFilial : f->RbEntradaProdutos)->setChecked(true);
            f->RbArquivo->setChecked(true);
            f->NomeArq->setText(path);
            QTest::mouseClick(f->BtnOK, Qt::LeftButton);
        });
    }
    int count(const char* sql) { return conn().scalar(QString::fromLatin1(sql)).toInt(); }
    std::unique_ptr<TFrmPrincipal> main;
    core::MessageCapture messages;
};

// Branch 01 has 1 copy of 000010 available and none of 000020.
TEST_P(BranchTransferTest, BranchOrderFileReservesAndQueuesTheShortfall) {
    conn().execute("INSERT INTO estoque (nbook, filial, disp, reserva) VALUES ('000010', '01', 1, 0)");
    // The first item is a known product under another code; the second's code is taken by another ISBN.
    const QString path = writeFile({header('P'), item("777777", "9788500000010", "O NOME DA ROSA", 3, 5000, 4500),
                                    item("000020", "9780000000999", "LIVRO NOVO", 2, 2000, 2000)});
    importFile(path, true);
    EXPECT_EQ(messages.lastText(), stock::kMsgSucesso);
    // A successful import deletes the file.
    EXPECT_FALSE(QFile::exists(path));
    const int nped = count("SELECT MAX(nped) FROM ctrped");
    ASSERT_GT(nped, 0);
    // The pending order comes from branch 02, is placed with branch 01, and has op X and env E.
    EXPECT_EQ(conn().scalar("SELECT cliforn || '/' || filial || '/' || op || '/' || env FROM ctrped WHERE nped = :n", {{":n", nped}}).toString(),
              QStringLiteral("01/02/X/E"));
    // Item 777777 is matched to 000010 through its ISBN.
    EXPECT_EQ(conn().scalar("SELECT qtde FROM pedfil WHERE nped = :n AND nbook = '000010'", {{":n", nped}}).toInt(), 3);
    const QString created = conn().scalar("SELECT nbook FROM livros WHERE isbn1 = '9780000000999'").toString();
    ASSERT_FALSE(created.isEmpty());
    // Because code 000020 belongs to another ISBN, the new product gets a code of its own.
    EXPECT_NE(created, QStringLiteral("000020"));
    EXPECT_EQ(conn().scalar("SELECT qtde FROM pedfil WHERE nped = :n AND nbook = :b", {{":n", nped}, {":b", created}}).toInt(), 2);
    // The file's publisher is created as a supplier, and its section is created too.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE codigo = 'ED1' AND tipo = 'F'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM espec WHERE codigo = 'S1'"), 1);
    // Reserved here, and what this branch lacks goes to the supplier demand, at most the ordered quantity.
    EXPECT_EQ(count("SELECT reserva FROM estoque WHERE nbook = '000010' AND filial = '01'"), 3);
    // 3 ordered against 1 available leaves 2 in the supplier demand, which is order number 0.
    EXPECT_EQ(count("SELECT SUM(qtde) FROM pedfor WHERE nped = 0 AND nbook = '000010'"), 2);
    // The new product has no stock, so the whole 2 is queued.
    EXPECT_EQ(conn().scalar("SELECT SUM(qtde) FROM pedfor WHERE nped = 0 AND nbook = :b", {{":b", created}}).toInt(), 2);
}

TEST_P(BranchTransferTest, WrongOrMalformedFilesWriteNothing) {
    struct Case {
        const char* name;
        QStringList lines;
        bool branchOrder;
        QString message;
    };
    const Case cases[] = {
        {"order file as a transfer", {header('P'), item("000010", "9788500000010", "X", 1, 100, 100)}, false, stock::kMsgArquivoTransferencia},
        {"transfer file as an order", {header('T'), item("000010", "9788500000010", "X", 1, 100, 100)}, true, stock::kMsgArquivoPedido},
        {"bad quantity on line 3",
         {header('P'), item("000030", "9780000000111", "NOVO", 1, 100, 100),
          item("000010", "9788500000010", "X", 1, 100, 100).replace(238, 4, QStringLiteral("x1y2"))},
         true, QStringLiteral("Linha 3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(c.lines);
        importFile(path, c.branchOrder);
        EXPECT_TRUE(messages.lastText().contains(c.message)) << messages.lastText().toStdString();
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_EQ(count("SELECT COUNT(*) FROM ctrped"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM livros"), 2);
    }
}

TEST_P(BranchTransferTest, TransferFromTheDatabaseOpensTheCounterScreen) {
    // Both are transfers from branch 02, but 40 is addressed to this branch and 41 to branch 03.
    conn().execute("INSERT INTO ctr (nped, op, cliforn, filial, dtped, vlped, nf, serie, tpnf) VALUES "
                   "(40, '9', '01', '02', '2026-12-01', 90, 0, '', ''), (41, '9', '03', '02', '2026-12-01', 10, 0, '', '')");
    conn().execute("INSERT INTO movfil (nped, nbook, qtde, prlista, prunit, vlvenda, di, tpprod) VALUES "
                   "(40, '000010', 2, 50, 45, 90, 'D', 'L'), (41, '000020', 1, 10, 10, 10, 'D', 'L')");
    fromMenu([&](stock::TFrmImpTrf* f) {
        f->DBFilial->setCurrentText(QStringLiteral("02"));
        f->RbPedNFe->setChecked(true);
        f->NomeArq->setText(QStringLiteral("41"));
        QTest::mouseClick(f->BtnOK, Qt::LeftButton);
    });
    // The message names the branch the transfer was addressed to.
    EXPECT_EQ(messages.lastText(), stock::kMsgOutraFilial + QStringLiteral("03"));

    bool opened = false;
    fromMenu([&](stock::TFrmImpTrf* f) {
        f->DBFilial->setCurrentText(QStringLiteral("02"));
        f->RbPedNFe->setChecked(true);
        f->NomeArq->setText(QStringLiteral("40"));
        // Replaces opening the counter screen. The transfer arrives as op A from branch 02 with
        // one line of 2 and its emission date.
        f->openOrder = [&](orders::TFrmPed& p) {
            opened = true;
            EXPECT_EQ(p.engine().header().OP, QStringLiteral("A"));
            EXPECT_EQ(p.engine().header().CLIFORN, QStringLiteral("02"));
            EXPECT_EQ(p.engine().lines().size(), 1u);
            EXPECT_EQ(p.engine().lines()[0].QTDE, 2);
            EXPECT_EQ(p.vDtEmissao, QDate(2026, 12, 1));
            return false;
        };
        QTest::mouseClick(f->BtnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(opened);
    // When the hook returns false, the import reports no success.
    EXPECT_NE(messages.lastText(), stock::kMsgSucesso);
}

ZC_DB_TEST_SUITE(BranchTransferTest);

}  // namespace
