// Importing the web shop's order files into branch "01": customers, delivery addresses, pending
// orders, reservations, the file counter, reruns and status lines; and the integration screen.
#include "ShellFixture.h"
#include "SiteFileBuilder.h"

#include "core/widgets/Messages.h"
#include "platform/db/Query.h"
#include "shell/Login.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"
#include "web/FrmIntSite.h"
#include "core/forms/FrmPreview.h"

#include <QComboBox>
#include "web/SiteOrderImport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::web;
using zc::test::SwzLine;

// Fixture for importing site order files into branch "01". It registers publisher ED0001 with
// short name ALFA and two books: 000011 with DI 'D' and 000012 with a null DI.
class SiteOrderImportTest : public test::ShellDbTest {
protected:
    void SetUp() override {
        ShellDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        addBranch("01", "Matriz");
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, shortn) VALUES ('ED0001', 'F', 'EDITORA ALFA', 'ALFA')");
        conn().execute("INSERT INTO livros (nbook, isbn1, title, publisher, di, list, sellpr, ativo) VALUES "
                       "('000011', '9788500000011', 'DOM CASMURRO', 'ED0001', 'D', 30, 30, 1), "
                       "('000012', '9788500000012', 'VIDAS SECAS', 'ED0001', NULL, 20, 20, 1)");
        ctx = context();
    }
    void TearDown() override {
        ctx.reset();
        ShellDbTest::TearDown();
    }
    // Writes the lines into the temporary folder with CRLF after each one, Latin-1 encoded, so
    // that accented names such as José Ávila keep one byte per character. EXPECT is used because
    // the path must still be returned.
    QString write(const QString& name, const QStringList& lines) {
        const QString path = tempPath() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        return path;
    }
    int count(const QString& sql) { return conn().scalar(sql).toInt(); }
    QString one(const QString& sql) { return conn().scalar(sql).toString(); }

    // Two customers: an authorised order with its companion, and a second customer's order awaiting
    // authorisation with a delivery address and a seller of its own.
    QStringList twoCustomers() {
        // The header announces 3 blocks. The first block is 501: CC, 3 instalments, goods 40,
        // second amount 10. The second is the companion 502, with goods 00000,00. The third is
        // Bia's order 503 with a delivery address and seller V1. Its order line has 00004,00
        // written over position 84, and the test expects that amount as a CL cash entry.
        return {zc::test::swzHeader(3),
                zc::test::swzCustomer("000077", "José Ávila", "123.456.789-01"),
                zc::test::swzOrder(501, "00040,00", "00010,00", "CC", 3, "AUT123"),
                zc::test::swzItem("000011", "00020,00", 2),
                zc::test::swzCustomer("000077", "José Ávila", "123.456.789-01"),
                zc::test::swzOrder(502, "00000,00", "00000,00", "XX", 1),
                zc::test::swzItem("000012", "00015,00", 1),
                zc::test::swzCustomer("000078", "Bia", "12.345.678/0001-99", "Bia Souza", "V1"),
                SwzLine().at(1, zc::test::swzOrder(503, "00030,00", "00005,00", "BB", 1)).at(84, "00004,00"),
                zc::test::swzItem("000012", "00015,00", 2)};
    }

    std::unique_ptr<core::AppContext> ctx;
    core::MessageCapture messages;
};

TEST_P(SiteOrderImportTest, WritesOrdersAndAdvancesTheCounter) {
    const QString path = write("SWZ1.TXT", twoCustomers());
    SiteOrderImporter imp(*ctx);
    // File number 1 is imported from the temporary folder through an explicit path. On failure,
    // message holds the text to print.
    ASSERT_TRUE(imp.ImportaDados(1, tempPath(), path)) << imp.message.toStdString();
    EXPECT_TRUE(imp.message.isEmpty());
    // The branch's file counter is left at the number just imported.
    EXPECT_EQ(count("SELECT swz FROM empresa WHERE filial = '01'"), 1);

    // The two blocks of site customer 000077 give one customer, so there are two customers for
    // three blocks.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE tipo = 'C'"), 2);
    // The name is stored in upper case without accents: "José Ávila" becomes "JOSE AVILA".
    EXPECT_EQ(one("SELECT nome FROM cliforn WHERE cgc = '123.456.789-01'"), QStringLiteral("JOSE AVILA"));
    // A CPF written with its dots and dash is a person.
    EXPECT_EQ(one("SELECT fj FROM cliforn WHERE cgc = '123.456.789-01'"), QStringLiteral("F"));
    EXPECT_EQ(one("SELECT fj FROM cliforn WHERE cgc = '12.345.678/0001-99'"), QStringLiteral("J"));
    EXPECT_EQ(one("SELECT email FROM cliforn WHERE cgc = '123.456.789-01'"), QStringLiteral("cliente@exemplo.com.br"));
    EXPECT_EQ(one("SELECT obs FROM cliforn WHERE cgc = '123.456.789-01'"), QStringLiteral("Código do Cliente no site: 000077"));

    struct Row { int nsite; int stsite; const char* env; const char* vendedor; const char* fpg; double vlped; int items; };
    // 501's value of 50 is goods 40 plus 10. 502 takes 501's CC and status and is worth its single
    // item, 15. 503 is 30 plus 5, awaits authorisation with status 1 and no env, keeps seller V1,
    // and is stored with OU.
    for (const Row& r : {Row{501, 2, "P", "SITE", "CC", 50, 1}, Row{502, 2, "P", "SITE", "CC", 15, 1}, Row{503, 1, "", "V1", "OU", 35, 1}}) {
        SCOPED_TRACE(r.nsite);
        db::Query q(conn(), "SELECT nped, stsite, env, vendedor, fpg, vlped, narq, op, usuario, entrega FROM ctrped WHERE nsite = :n");
        q.bind(":n", r.nsite).exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.toInt("stsite"), r.stsite);
        EXPECT_EQ(q.str("env"), QString::fromLatin1(r.env));
        EXPECT_EQ(q.str("vendedor"), QString::fromLatin1(r.vendedor));
        EXPECT_EQ(q.str("fpg"), QString::fromLatin1(r.fpg));
        EXPECT_DOUBLE_EQ(q.toDouble("vlped"), r.vlped);
        EXPECT_EQ(q.toInt("narq"), 1);
        EXPECT_EQ(q.str("op"), QStringLiteral("O"));
        EXPECT_EQ(q.str("usuario"), QStringLiteral("SITE"));
        // Only 503, whose customer line has a recipient, is expected to point at a delivery
        // address.
        EXPECT_EQ(q.isNull("entrega"), r.nsite != 503);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM orc WHERE nped = %1").arg(q.toInt("nped"))), r.items);
    }
    // Lines of authorised orders are reserved; the product without a DI gets "D".
    EXPECT_EQ(one("SELECT baixa FROM orc o JOIN ctrped c ON c.nped = o.nped WHERE c.nsite = 501"), QStringLiteral("R"));
    // Book 000012 has no DI, and its line is expected to get 'D'.
    EXPECT_EQ(one("SELECT di FROM orc o JOIN ctrped c ON c.nped = o.nped WHERE c.nsite = 503"), QStringLiteral("D"));
    EXPECT_EQ(one("SELECT shortn FROM orc o JOIN ctrped c ON c.nped = o.nped WHERE c.nsite = 503"), QStringLiteral("ALFA"));
    // Only authorised lines reserve stock. 000011 gets 2 from 501, and 000012 gets 1 from
    // companion 502 but not the 2 units of 503.
    EXPECT_EQ(count("SELECT reserva FROM estoque WHERE nbook = '000011' AND filial = '01'"), 2);
    EXPECT_EQ(count("SELECT reserva FROM estoque WHERE nbook = '000012' AND filial = '01'"), 1);
    // The recipient "Bia Souza" is stored upper-cased as the delivery contact.
    EXPECT_EQ(one("SELECT contatoe FROM entrega"), QStringLiteral("BIA SOUZA"));
    // The authorised order's payment is booked; the companion and the order awaiting authorisation
    // book nothing yet, but the loyalty-card credit of the latter is a cash entry.
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT SUM(vlvencto) FROM movfin WHERE nsite = 501").toDouble(), 50.0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfin WHERE nsite IN (502, 503)"), 0);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT valor FROM caixa WHERE nsite = 503 AND fpg = 'CL'").toDouble(), 4.0);
    EXPECT_EQ(one("SELECT fpg FROM ctrped WHERE nsite = 503"), QStringLiteral("OU"));

    // The same file again (the counter put back): nothing is written twice, and the file completes.
    conn().execute("UPDATE empresa SET swz = 0");
    SiteOrderImporter again(*ctx);
    ASSERT_TRUE(again.ImportaDados(1, tempPath(), path)) << again.message.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrped"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE tipo = 'C'"), 2);
    EXPECT_EQ(count("SELECT reserva FROM estoque WHERE nbook = '000011'"), 2);
    EXPECT_EQ(count("SELECT swz FROM empresa"), 1);
}

TEST_P(SiteOrderImportTest, BadFilesWriteNothing) {
    struct Case { const char* name; QStringList lines; const char* message; };
    QStringList unknown = twoCustomers();
    // Index 9 is 503's item, so the first two blocks stay valid.
    unknown[9] = zc::test::swzItem("000099", "00015,00", 2);  // the last order names a product not registered
    // The first nine lines end on 503's order line, with no item after it.
    QStringList shortFile = twoCustomers().mid(0, 9);
    QStringList badAmount = twoCustomers();
    badAmount[8] = zc::test::swzOrder(503, "000a0,00", "00005,00", "BB", 1);
    QStringList miscounted = twoCustomers();
    // The header announces 2 blocks while the file holds 3.
    miscounted[0] = zc::test::swzHeader(2);
    const Case cases[] = {
        {"unknown product", unknown, "O item 000099 do pedido 503 não consta no cadastro.\nFaça a inclusão do produto para continuar."},
        {"too short", shortFile, "O arquivo SWZ1.TXT está corrompido.\nEntre em contato com o suporte do Site"},
        {"unreadable amount", badAmount, "O arquivo SWZ1.TXT tem um campo ilegível na linha 9"},
    };
    // Each case uses a new importer on an empty database. The case with the unknown product must
    // leave even its two valid blocks unwritten, and the counter at 0; COALESCE counts a null
    // counter as 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SiteOrderImporter imp(*ctx);
        EXPECT_FALSE(imp.ImportaDados(1, tempPath(), write("SWZ1.TXT", c.lines)));
        EXPECT_TRUE(imp.message.startsWith(QString::fromUtf8(c.message))) << imp.message.toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM ctrped"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE tipo = 'C'"), 0);
        EXPECT_EQ(count("SELECT COALESCE(swz, 0) FROM empresa"), 0);
    }
    // A file whose blocks do not match the count it announces keeps the counter for a new try.
    SiteOrderImporter imp(*ctx);
    EXPECT_FALSE(imp.ImportaDados(1, tempPath(), write("SWZ1.TXT", miscounted)));
    // A count mismatch gives a generic message rather than the corrupted-file one.
    EXPECT_EQ(imp.message, QStringLiteral("Ocorreram problemas na integração do site\nEntre em contato com o suporte técnico"));
    EXPECT_EQ(count("SELECT COALESCE(swz, 0) FROM empresa"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrped"), 0);
    // A missing file.
    EXPECT_FALSE(imp.ImportaDados(1, tempPath() + QStringLiteral("/vazio")));
    EXPECT_EQ(imp.message, QStringLiteral("Não foi possível ler o arquivo SWZ1.TXT\nEntre em contato com o suporte do Site"));
}

TEST_P(SiteOrderImportTest, StatusLinesChangeEarlierOrders) {
    SiteOrderImporter first(*ctx);
    // The first file brings 501, 502 and 503 in, and the counter ends at 1.
    ASSERT_TRUE(first.ImportaDados(1, tempPath(), write("SWZ1.TXT", twoCustomers()))) << first.message.toStdString();
    // A second file from the folder: no orders, status changes only.
    write("SWZ2.TXT", {zc::test::swzHeader(0), QStringLiteral("STATUS"),
                       zc::test::swzStatus(5, 501),        // cancel refused: 501 is authorised
                       zc::test::swzStatus(3, 503),        // payment received
                       SwzLine().at(1, "008").at(4, "00000502").at(12, "00012,00").at(20, "00003,00"),
                       SwzLine().at(1, "011").at(4, "00000501").at(28, "BB").at(30, "02").at(32, "DOC").at(56, "NOVAAUT"),
                       zc::test::swzStatus(44, 999),       // no such order
                       QStringLiteral("FIM")});
    SiteOrderImporter imp(*ctx);
    ASSERT_TRUE(imp.ImportaDados(1, tempPath())) << imp.message.toStdString();
    EXPECT_EQ(count("SELECT swz FROM empresa"), 2);
    // The cancellation of 501 is refused. Its 011 line then sets status 11, payment BB and the new
    // code.
    EXPECT_EQ(count("SELECT stsite FROM ctrped WHERE nsite = 501"), 11);
    EXPECT_EQ(one("SELECT fpg FROM ctrped WHERE nsite = 501"), QStringLiteral("BB"));
    // Compared after trimming, so blanks around the stored code do not matter.
    EXPECT_EQ(one("SELECT autoriza FROM ctrped WHERE nsite = 501").trimmed(), QStringLiteral("NOVAAUT"));
    EXPECT_EQ(count("SELECT stsite FROM ctrped WHERE nsite = 503"), 3);
    EXPECT_EQ(one("SELECT env FROM ctrped WHERE nsite = 503"), QStringLiteral("P"));
    // Receiving payment for 503 reserves its 2 units of 000012 on top of the 1 from 502, which
    // gives 3.
    EXPECT_EQ(count("SELECT reserva FROM estoque WHERE nbook = '000012'"), 3);
    EXPECT_EQ(count("SELECT stsite FROM ctrped WHERE nsite = 502"), 8);
    // The 008 line carries 12,00 and 3,00, yet 502's value stays at 15.
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT vlped FROM ctrped WHERE nsite = 502").toDouble(), 15.0);
}

TEST_P(SiteOrderImportTest, ScreenImportsThePickedFile) {
    const QString path = write("pedidos.txt", twoCustomers());
    TFrmIntSite form(*ctx);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Integração com site"));
    EXPECT_TRUE(form.RBFtp->isEnabled());
    EXPECT_TRUE(form.RBArq->isChecked());
    // With the counter at 0, the form proposes SWZ1.TXT in the INTSITE folder as the next file.
    EXPECT_TRUE(form.NomeArq->text().endsWith(QStringLiteral("INTSITE/SWZ1.TXT"))) << form.NomeArq->text().toStdString();
    EXPECT_EQ(form.UltSincr->text(), QStringLiteral("SWZ0.TXT  WZB0.TXT"));
    form.NomeArq->setFocus();
    form.NomeArq->selectAll();
    // selectAll makes the typed path replace the proposal. The file's own name, pedidos.txt, plays
    // no part in the import.
    QTest::keyClicks(form.NomeArq, path);
    QTest::mouseClick(form.BtnOK, Qt::LeftButton);
    EXPECT_TRUE(messages.shown.empty()) << (messages.shown.empty() ? "" : messages.shown.front().text.toStdString());
    EXPECT_TRUE(form.LblOK->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrped WHERE op = 'O'"), 3);
    // After the import, the last-file label shows SWZ1 and the proposal moves on to SWZ2.
    EXPECT_EQ(form.UltSincr->text(), QStringLiteral("SWZ1.TXT  WZB0.TXT"));
    EXPECT_TRUE(form.NomeArq->text().endsWith(QStringLiteral("SWZ2.TXT")));

    // A bad file: the message is shown and nothing more is written.
    QTest::keyClicks(form.NomeArq, QString());
    // The header announces 4 orders, but the file has one customer line and no order.
    form.NomeArq->setText(write("ruim.txt", {zc::test::swzHeader(4), zc::test::swzCustomer("1", "Ana", "")}));
    QTest::mouseClick(form.BtnOK, Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown.front().text.contains(QStringLiteral("corrompido")));
    // After the failure, the success label stays hidden, OK can be pressed again, and the three
    // earlier orders are untouched.
    EXPECT_FALSE(form.LblOK->isVisible());
    EXPECT_TRUE(form.BtnOK->isEnabled());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrped"), 3);
}

TEST_P(SiteOrderImportTest, OrderListOfAFile) {
    SiteOrderImporter imp(*ctx);
    ASSERT_TRUE(imp.ImportaDados(1, tempPath(), write("SWZ1.TXT", twoCustomers()))) << imp.message.toStdString();
    TFrmIntSite form(*ctx);
    form.show();
    ASSERT_TRUE(form.BtnListaPed->isEnabled());
    // Runs the list for a file number and choice; returns the preview's texts.
    auto list = [&](const QString& number, const QString& choice) {
        QStringList texts;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TFrmNArqSite*>(QApplication::activeModalWidget());
            if (!d) return;
            d->nArq->setText(number);
            d->RGMostrar->setCurrentText(choice);
            QTimer::singleShot(0, [&texts] {
                if (auto* pv = qobject_cast<core::TFrmPreview*>(QApplication::activeModalWidget())) {
                    for (int p = 0; p < pv->document().pageCount(); ++p) texts << pv->document().pageTexts(p);
                    pv->close();
                }
            });
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
            if (d->isVisible()) d->reject();  // refused number
        });
        QTest::mouseClick(form.BtnListaPed, Qt::LeftButton);
        return texts.join(QLatin1Char('|'));
    };
    const QString pedidos = list("1", "Pedidos");
    EXPECT_TRUE(pedidos.contains(QStringLiteral("Lista de Pedidos - Arquivo SWZ1.TXT - Pedidos"))) << pedidos.toStdString();
    EXPECT_TRUE(pedidos.contains(QStringLiteral("Qtde Pedidos: 2")));
    EXPECT_TRUE(list("1", "Abertos").contains(QStringLiteral("Qtde Pedidos: 1")));
    // File 2 has no orders, so no preview opens and a message is shown.
    EXPECT_TRUE(list("2", "Todos").isEmpty());
    EXPECT_EQ(messages.shown.back().text, QStringLiteral("Não foram encontrados pedidos do site com estes critérios"));
    // A non-numeric number is refused by the dialog itself.
    EXPECT_TRUE(list("x", "Todos").isEmpty());
    EXPECT_EQ(messages.shown.back().text, QStringLiteral("Número inválido"));
}

TEST_P(SiteOrderImportTest, MenuEntriesOpenTheirScreens) {
    // The user holds exactly the five permissions that the site menu entries need.
    addUser("ANA", "pw", {"intsite", "bxrecsite", "trocafpg", "finsite", "pendsite"});
    // A workstation configuration row for branch 01 with menu type 0, which the main window reads
    // when it builds its menus.
    conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
    shell::TFrmPrincipal main(context());
    shell::Login login(main.context());
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, shell::Login::Outcome::Ok);
    // The menus are enabled from the result of a completed login.
    main.AtivaMenu(login.concluir());
    const std::pair<const char*, const char*> entries[] = {{"aSite_integracao", "Integração com site"},
                                                           {"aSite_Rec", "Site - Autorização/Confirmação de Recebimentos"},
                                                           {"aSite_TrocaFpg", "Troca forma de Pagto"},
                                                           {"aSite_FinSite", "Alteração de Status - Envio/Entrega"},
                                                           {"aSite_Pendencias", "Site"}};
    for (const auto& [id, caption] : entries) {
        SCOPED_TRACE(id);
        QAction* a = main.menus()->action(QString::fromLatin1(id));
        ASSERT_TRUE(a);
        ASSERT_TRUE(a->isEnabled());
        QString opened;
        // Records the title of the modal screen that the action opens and closes it. If the screen
        // is not modal, opened stays empty and the expectation fails.
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                opened = w->windowTitle();
                w->close();
            }
        });
        a->trigger();
        EXPECT_EQ(opened, QString::fromUtf8(caption));
    }
}

ZC_DB_TEST_SUITE(SiteOrderImportTest);
