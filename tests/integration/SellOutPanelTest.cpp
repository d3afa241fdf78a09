// The sell-out posted to the book-market sales panel: documents as JSON, batches of 50, the screen of
// the menu entry, the start-up run and a panel that refuses or is not configured.
#include "shell/ShellFixture.h"

#include "common/FakeHttpServer.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "integration/SellOutPanel.h"
#include "integration/forms/FrmBookInfo.h"
#include "platform/crypto/SecretBox.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"
#include "shell/Login.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zc;
using integration::SellOutInstallment;

// 100 split in 3 gives 33.34, 33.33 and 33.33, the remainder cent going to the first so the parts
// sum to 100. With BR the first term is 30 and the third 90. SellOutSku turns the ISBN-10
// 8535902775 into 9788535902778 by the ISBN-13 rule. An empty code gives 999999. Hyphens are only
// stripped: "978-85-359" becomes "97885359". The table maps op "2" to DS/V, "4" to DE/S, "I" and
// "L" to N/V and "N" to DS/V, each with "DS" as second argument.
TEST(SellOutRulesTest, InstallmentsMethodsAndCodes) {
    auto inst = integration::SellOutInstallments(100.0, 3, integration::SellOutFirstTerm("BR"));
    ASSERT_EQ(inst.size(), 3);
    EXPECT_DOUBLE_EQ(inst[0].amount, 33.34);
    EXPECT_DOUBLE_EQ(inst[1].amount, 33.33);
    EXPECT_DOUBLE_EQ(inst[2].amount, 33.33);
    EXPECT_EQ(inst[0].term, 30);
    EXPECT_EQ(inst[2].term, 90);
    // A count of 0 is one instalment of the whole value.
    inst = integration::SellOutInstallments(10.0, 0, 0);
    ASSERT_EQ(inst.size(), 1);
    EXPECT_DOUBLE_EQ(inst[0].amount, 10.0);
    EXPECT_EQ(integration::SellOutPaymentMethod("CC"), QStringLiteral("Cartão"));
    EXPECT_EQ(integration::SellOutFirstTerm("CC"), 30);
    EXPECT_EQ(integration::SellOutFirstTerm("PX"), 0);
    EXPECT_EQ(integration::SellOutSku("8535902775"), QStringLiteral("9788535902778"));
    EXPECT_EQ(integration::SellOutSku(""), QStringLiteral("999999"));
    EXPECT_EQ(integration::SellOutSku("978-85-359"), QStringLiteral("97885359"));
    const std::tuple<const char*, const char*, const char*> ops[] = {
        {"2", "DS", "V"}, {"4", "DE", "S"}, {"I", "N", "V"}, {"L", "N", "V"}, {"N", "DS", "V"}};
    for (const auto& [op, operation, transaction] : ops) {
        EXPECT_EQ(integration::SellOutOperation(op, "DS"), QString::fromLatin1(operation)) << op;
        EXPECT_EQ(integration::SellOutTransaction(op), QString::fromLatin1(transaction)) << op;
    }
}

// Each test starts with the panel switched on in cfg and a branch whose tax id is punctuated.
// There are two parties: a consumer with an empty tax id and a school with one. There are two
// books: one titled with quotes and an accent and holding an ISBN-10, and one without an ISBN.
class SellOutPanelTest : public test::ShellDbTest {
protected:
    void SetUp() override {
        ShellDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu, superpremium) VALUES ('4242', '01', '1', 0, 1)");
        conn().execute("INSERT INTO empresa (filial, nome, cgc) VALUES ('01', 'Matriz', '12.345.678/0001-90')");
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, cgc) VALUES ('000001', 'C', 'CONSUMIDOR', ''), "
                       "('000777', 'C', 'ESCOLA', '11222333000144')");
        conn().execute("INSERT INTO livros (nbook, title, isbn1) VALUES ('000011', 'O \"Mar\" e o Céu', '8535902775'), "
                       "('000012', 'Vidas', '')");
    }
    void configure(const QString& endpoint) {
        // The token is stored sealed with the key file in the temp folder; the code under test
        // must unseal it, since the server is expected to receive "tok123" itself.
        const QString sealed = crypto::SecretBox(crypto::SecretBox::defaultKeyFile(tempPath() + "/")).encrypt("tok123");
        conn().execute("INSERT INTO painelvendas (endereco, token) VALUES (:e, :t)", {{":e", endpoint}, {":t", sealed}});
    }
    // Every sale is an outgoing 'S' document of branch 01 at 14:35 on checkout '03', series '1'.
    // nf defaults to a null variant. Unlike the daily-file test, an empty bx is stored as an empty
    // string, not as NULL.
    void sale(int nped, const char* op, const QDate& d, double v, const char* party = "000001", const char* fpg = "", int parc = 1,
              QVariant nf = {}, const char* bx = "") {
        conn().execute("INSERT INTO ctr (nped, op, es, bx, tipo, cliforn, filial, dtped, hora, vlped, vlfrete, fpg, parc, caixa, nf, serie, tpnf) "
                       "VALUES (:n, :o, 'S', :bx, 'C', :c, '01', :d, '14:35', :v, 0, :f, :p, '03', :nf, '1', 'NC')",
                       {{":n", nped}, {":o", op}, {":bx", bx}, {":c", party}, {":d", d}, {":v", v}, {":f", fpg}, {":p", parc}, {":nf", nf}});
    }
    QDate lastReported() { return db::Query::toDate(conn().scalar("SELECT dtspremium FROM cfg WHERE nrohd = '4242'")); }
    static void typeDate(core::DateEdit* e, const QDate& d) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, d.toString("ddMMyy"));
        QTest::keyClick(e, Qt::Key_Tab);
        emit e->editingFinished();
        ASSERT_EQ(e->date(), d);
    }
    // Gives ArqBookInfo a factory that makes a new HttpClient on each call.
    static std::function<std::unique_ptr<net::HttpClient>()> plainHttp() {
        return [] { return std::make_unique<net::HttpClient>(); };
    }
};

// The server accepts with 201. Sale 500 carries invoice 77, its access key in nfiscal, two items
// and 3 BR instalments. 501 is a cancelled return (bx "0") to the school, and 502 is a shipment,
// so two documents are posted. The total 112,50 is 100 plus 12,5, with the cancelled return
// counted. "Último Envio" is blank until the send records 3 March.
TEST_P(SellOutPanelTest, MenuEntryPostsThePeriodAsJson) {
    test::FakeHttpServer srv([](const test::FakeHttpServer::Request&) { return test::FakeHttpServer::Reply{201, "{}"}; });
    configure(srv.url(""));
    const QDate day(2025, 3, 3);
    sale(500, "2", day, 100, "000001", "BR", 3, 77);
    conn().execute("INSERT INTO nfiscal (nped, nf, serie, xml) VALUES (500, 77, '1', '35250312345678000190650010000000771000000770')");
    conn().execute("INSERT INTO movcli (nped, nbook, qtde, un, prlista, prunit, cfop, vicms) VALUES "
                   "(500, '000011', 2, 'UN', 50, 45, '5102', 1.5), (500, '000012', 1, 'UN', 10, 10, NULL, 0)");
    sale(501, "4", day, 12.5, "000777", "", 1, {}, "0");   // a cancelled return to a registered school
    sale(502, "E", day, 40);                               // a shipment: not reported
    addUser("ANA", "pw", {});
    shell::TFrmPrincipal main(context());
    shell::Login login(main.context());
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, shell::Login::Outcome::Ok);
    main.AtivaMenu(login.concluir());
    QAction* a = main.menus()->action(QStringLiteral("aUtil_BookInfo"));
    ASSERT_TRUE(a);
    core::MessageCapture messages;
    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<integration::TFrmBookInfo*>(QApplication::activeModalWidget());
        if (!f) return;
        driven = true;
        EXPECT_EQ(f->UltEnvio->text(), QStringLiteral("Último Envio: "));
        typeDate(f->DtInicio, day);
        typeDate(f->DtFim, day);
        QTest::mouseClick(f->BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Arquivo BOOKINFO enviado:\nQtde: 2  Canceladas: 1  Qtde Arquivos: 1  Valor Total: 112,50"));
        EXPECT_EQ(f->UltEnvio->text(), QStringLiteral("Último Envio: 03/03/25"));
        f->close();
    });
    a->trigger();
    ASSERT_TRUE(driven);
    EXPECT_EQ(lastReported(), day);

    // Both documents go in one POST, and the Authorization header carries the unsealed token
    // without a scheme.
    const auto reqs = srv.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "POST");
    EXPECT_EQ(reqs[0].path, "/api/v2/import/sellouts");
    EXPECT_EQ(reqs[0].header("Authorization"), "tok123");
    EXPECT_TRUE(reqs[0].header("Content-Type").startsWith("application/json"));
    QJsonParseError err;
    const QJsonArray docs = QJsonDocument::fromJson(reqs[0].body, &err).array();
    ASSERT_EQ(err.error, QJsonParseError::NoError) << reqs[0].body.constData();
    ASSERT_EQ(docs.size(), 2);
    // store_taxpayer_id is the branch tax id with its punctuation stripped. For the consumer's
    // empty tax id, buyer_taxpayer_id is the string "null", not JSON null. checkout_id 3 comes
    // from caixa '03'. receipt_number and series come from nf and serie. coo is present as JSON
    // null.
    const QJsonObject d = docs[0].toObject();
    EXPECT_EQ(d["id"].toString(), "500");
    EXPECT_EQ(d["sellout_timestamp"].toString(), "2025-03-03T14:35:00");
    EXPECT_EQ(d["store_taxpayer_id"].toString(), "12345678000190");
    EXPECT_EQ(d["buyer_taxpayer_id"].toString(), "null");
    EXPECT_EQ(d["checkout_id"].toInt(), 3);
    EXPECT_EQ(d["receipt_number"].toInt(), 77);
    EXPECT_EQ(d["receipt_series_number"].toInt(), 1);
    EXPECT_TRUE(d.contains("coo") && d["coo"].isNull());
    EXPECT_EQ(d["nfe_access_key"].toString(), "35250312345678000190650010000000771000000770");
    EXPECT_EQ(d["tipo"].toString(), "nfce");
    EXPECT_EQ(d["operation"].toString(), "S");
    EXPECT_EQ(d["transaction_type"].toString(), "V");
    EXPECT_EQ(d["cancellation_flag"].toString(), "N");
    // The description is upper-cased and stripped of accents, and each quote becomes a space,
    // hence the double spaces. item_discount is prlista 50 minus prunit 45, per unit, though the
    // quantity is 2. The item with zero vicms has no icms member, and its empty ISBN becomes sku
    // 999999.
    const QJsonArray items = d["items"].toArray();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toObject()["description"].toString(), "O  MAR  E O CEU");
    EXPECT_EQ(items[0].toObject()["sku"].toDouble(), 9788535902778.0);
    EXPECT_EQ(items[0].toObject()["item_discount"].toDouble(), 5.0);
    EXPECT_EQ(items[0].toObject()["cfop"].toInt(), 5102);
    EXPECT_EQ(items[0].toObject()["icms"].toDouble(), 1.5);
    EXPECT_EQ(items[1].toObject().keys().contains("icms"), false);
    EXPECT_EQ(items[1].toObject()["sku"].toInt(), 999999);
    // BR with 3 instalments maps to Boleto, Parcelado, amounts as in the rules test and terms up
    // to 90.
    const QJsonObject pay = d["payment"].toArray()[0].toObject();
    EXPECT_EQ(pay["method"].toString(), "Boleto");
    EXPECT_EQ(pay["condition"].toString(), "Parcelado");
    EXPECT_EQ(pay["installments"].toArray()[0].toObject()["amount"].toDouble(), 33.34);
    EXPECT_EQ(pay["installments"].toArray()[2].toObject()["payment_term"].toInt(), 90);
    // The members go in the panel's order; an item without CFOP ends on it.
    const QByteArray body = reqs[0].body;
    // QJsonObject keeps its keys sorted, so member order can only be checked on the raw body
    // bytes.
    EXPECT_LT(body.indexOf("\"id\""), body.indexOf("\"sellout_timestamp\""));
    EXPECT_LT(body.indexOf("\"subtotal\":100"), body.indexOf("\"items\""));
    EXPECT_TRUE(body.contains("\"cancellation_flag\":\"N\",\"cfop\":5102}"));
    // With no invoice, receipt_number and receipt_series_number both carry the document number
    // 501. The cancelled return has no coo, tipo or payment members, operation DE and cancellation
    // flag S.
    const QJsonObject r = docs[1].toObject();
    EXPECT_EQ(r["buyer_taxpayer_id"].toString(), "11222333000144");
    EXPECT_EQ(r["receipt_number"].toInt(), 501);
    EXPECT_EQ(r["receipt_series_number"].toInt(), 501);
    EXPECT_FALSE(r.contains("coo") || r.contains("tipo") || r.contains("payment"));
    EXPECT_EQ(r["operation"].toString(), "DE");
    EXPECT_EQ(r["cancellation_flag"].toString(), "S");
}

// 120 documents on two past days go out as 50, 50 and 20, and today's sale waits for the next run.
// The recorded date is expected to be two days ago, the later of the two days posted. A successful
// start-up run shows no message.
TEST_P(SellOutPanelTest, StartUpPostsInBatchesOfFifty) {
    test::FakeHttpServer srv([](const test::FakeHttpServer::Request&) { return test::FakeHttpServer::Reply{200, "{}"}; });
    configure(srv.url(""));
    auto ctx = context();
    const QDate today = ctx->clock().pegaData();
    for (int i = 0; i < 120; ++i) sale(1000 + i, "2", today.addDays(i < 60 ? -3 : -2), 1);
    sale(2000, "2", today, 1);   // today's: the next run's
    auto& s = ctx->session();
    s.vBookInfo = true;
    s.vDtBookInfo = today.addDays(-10);
    core::MessageCapture messages;
    integration::ArqBookInfo(*ctx, nullptr, plainHttp());
    const auto reqs = srv.requests();
    ASSERT_EQ(reqs.size(), 3u);
    EXPECT_EQ(QJsonDocument::fromJson(reqs[0].body).array().size(), 50);
    EXPECT_EQ(QJsonDocument::fromJson(reqs[1].body).array().size(), 50);
    EXPECT_EQ(QJsonDocument::fromJson(reqs[2].body).array().size(), 20);
    EXPECT_EQ(lastReported(), today.addDays(-2));
    EXPECT_TRUE(messages.shown.empty());
}

// Three failures, in order: no painelvendas row, so nothing is posted; a server answering 500
// once; and, after that server is destroyed at the end of its block, a refused connection. None of
// them records dtspremium, and OK stays enabled.
TEST_P(SellOutPanelTest, RefusedDroppedOrUnconfiguredPanelKeepsTheDate) {
    const QDate day(2025, 3, 3);
    sale(500, "2", day, 10);
    auto ctx = context();
    core::MessageCapture messages;
    integration::TFrmBookInfo f(*ctx);
    f.show();
    typeDate(f.DtInicio, day);
    typeDate(f.DtFim, day);
    // Not configured: nothing posted.
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_TRUE(messages.lastText().startsWith("Configure o endereço e o token"));
    {
        auto srv = test::FakeHttpServer::sequence({500});
        configure(srv.url(""));
        messages.clear();
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_TRUE(messages.lastText().startsWith("Erro ao enviar o arquivo")) << messages.lastText().toStdString();
        EXPECT_EQ(srv.requests().size(), 1u);
    }
    // The server is gone: the connection is refused.
    messages.clear();
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_TRUE(messages.lastText().startsWith("Erro ao enviar o arquivo"));
    EXPECT_FALSE(lastReported().isValid());
    EXPECT_TRUE(f.BtnOK->isEnabled());
}

ZC_DB_TEST_SUITE(SellOutPanelTest);
