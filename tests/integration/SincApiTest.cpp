/*
 * Tests TFrmSincAPI against a local fake HTTP server and a test database. They cover generic
 * requests through CmdHTTP with the last good reply kept in Memo1, and the upload of an invoice
 * XML with a token unsealed from the edi row. They also cover the portal column fragment built
 * from tab_mp, the book ISBN check, the cover lookup that fills lv_mp.link_img, and the
 * completeness check of a marketplace row. Each database test builds a fresh AppContext on a
 * second connection, with branch 01 and the temp folder as data folder.
 */
#include "common/DbFixture.h"
#include "common/FakeHttpServer.h"
#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "integration/FrmSincAPI.h"
#include "platform/crypto/SecretBox.h"
#include "platform/db/Query.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTcpServer>

using namespace zc;
using test::FakeHttpServer;

namespace {

// Real JPEG bytes let the cover lookup tell a picture from the HTML page another path returns.
QByteArray jpeg() {
    QImage img(20, 30, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG");
    return out;
}

// A port on which nothing listens.
int closedPort() {
    // The server listens on a free port and closes when it goes out of scope on return, so a later
    // connection to that port is refused.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
}

class SincApiTest : public test::DbTest {
protected:
    std::unique_ptr<core::AppContext> ctx() {
        core::Session s;
        s.vFilial = "01";
        s.Dirdados = tempPath() + "/";
        return std::make_unique<core::AppContext>(openAnother(), s);
    }
    int count(const QString& sql) { return conn().scalar(sql).toInt(); }
};

// Method names in any case are sent upper-cased. A GET sends no body even when given one, and the
// Authorization value passes through unchanged. Memo1 takes the reply body on 200 and 201.
TEST_P(SincApiTest, CommandSendsJsonWithTheAuthorizationAndKeepsTheLastGoodReply) {
    int status = 200;
    FakeHttpServer srv([&](const FakeHttpServer::Request& r) { return FakeHttpServer::Reply{status, "{\"ok\":\"" + r.method + "\"}"}; });
    auto c = ctx();
    integration::TFrmSincAPI api(*c);
    EXPECT_TRUE(api.CmdHTTP("Get", srv.url("/pedidos"), "Bearer abc", "{\"ignored\":1}"));
    EXPECT_EQ(api.Memo1, "{\"ok\":\"GET\"}");
    EXPECT_TRUE(srv.requests().back().body.isEmpty());
    EXPECT_EQ(srv.requests().back().header("Authorization"), "Bearer abc");
    EXPECT_EQ(srv.requests().back().header("Content-Type"), "application/json");

    status = 201;
    EXPECT_TRUE(api.CmdHTTP("Patch", srv.url("/pedido/7"), "Bearer abc", "{\"s\":1}"));
    EXPECT_EQ(srv.requests().back().method, "PATCH");
    EXPECT_EQ(srv.requests().back().body, "{\"s\":1}");
    EXPECT_EQ(api.Memo1, "{\"ok\":\"PATCH\"}");

    // A 204, an error status and a refused connection are failures that keep the last reply.
    for (int s : {204, 500}) {
        status = s;
        EXPECT_FALSE(api.CmdHTTP("Post", srv.url("/x"), "t", "{}")) << s;
    }
    EXPECT_FALSE(api.CmdHTTP("Put", QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort()), "t", "{}"));
    // This DELETE fails because the fake server still answers with the 500 left by the loop.
    EXPECT_FALSE(api.CmdHTTP("Delete", srv.url("/x"), "t", ""));
    EXPECT_EQ(api.Memo1, "{\"ok\":\"PATCH\"}");
}

// The order id is percent-encoded into the path: "A/1 2" becomes "A%2F1%202". The file goes as
// multipart field "arquivo" typed text/xml, and the token is unsealed from the branch's BOOKINFO
// edi row.
TEST_P(SincApiTest, InvoiceUploadSendsTheMonthFolderFileWithTheSealedToken) {
    int status = 201;
    FakeHttpServer srv([&](const FakeHttpServer::Request&) { return FakeHttpServer::Reply{status, "{}"}; });
    auto c = ctx();
    const QString nfeDir = tempPath() + "/nfe";
    const QString name = "35240512345678000190550010000001231000001234-nfe.xml";
    QDir().mkpath(nfeDir + "/202405");
    QFile f(nfeDir + "/202405/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<nfeProc>nota</nfeProc>");
    f.close();
    QFile decoy(nfeDir + "/" + name);  // the NF-e folder itself is never read
    ASSERT_TRUE(decoy.open(QIODevice::WriteOnly));
    decoy.write("<errado/>");
    decoy.close();
    conn().execute("INSERT INTO empresa (filial, dirnfe) VALUES ('01', :d)", {{":d", nfeDir}});
    const QString sealed = crypto::SecretBox(crypto::SecretBox::defaultKeyFile(tempPath() + "/")).encrypt("Token xyz");
    conn().execute("INSERT INTO edi (filial, cod_edi, token, url_api) VALUES ('01', 'BOOKINFO', :t, :u)",
                   {{":t", sealed}, {":u", srv.url("/api")}});

    integration::TFrmSincAPI api(*c);
    EXPECT_TRUE(api.Up_NFBookInfo("A/1 2", nfeDir + "/202405/" + name));
    ASSERT_EQ(srv.requests().size(), 1u);
    const auto& r = srv.requests().back();
    EXPECT_EQ(r.path, "/api/pedido/A%2F1%202/nota-fiscal");
    EXPECT_EQ(r.header("Authorization"), "Token xyz");
    EXPECT_TRUE(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
    EXPECT_TRUE(r.body.contains("name=\"arquivo\""));
    EXPECT_TRUE(r.body.contains("Content-Type: text/xml"));
    EXPECT_TRUE(r.body.contains("<nfeProc>nota</nfeProc>"));

    status = 200;
    // The bare file name still reaches the server, raising the count to 2, and fails because the
    // reply is 200 rather than 201. The name for which no file exists sends nothing.
    EXPECT_FALSE(api.Up_NFBookInfo("1", name));
    EXPECT_FALSE(api.Up_NFBookInfo("1", "35240699999999000190550010000009991000009999-nfe.xml"));
    EXPECT_EQ(srv.requests().size(), 2u);  // a missing file sends nothing
}

TEST_P(SincApiTest, PortalFragmentListsOnlyTheBranchSynchronisedPortalColumns) {
    auto c = ctx();
    integration::TFrmSincAPI api(*c);
    // With no tab_mp rows the fragment is empty.
    api.Config_Portais();
    EXPECT_EQ(api.Portais_Nulo, "");
    conn().execute("INSERT INTO tab_mp (cod_mp, filial, sinc) VALUES ('RAWE', '01', 1)");
    conn().execute("INSERT INTO tab_mp (cod_mp, filial, sinc) VALUES ('RAWE', '02', 1)");
    conn().execute("INSERT INTO tab_mp (cod_mp, filial, sinc) VALUES ('X=1;--', '01', 1)");
    conn().execute("INSERT INTO tab_mp (cod_mp, filial, sinc) VALUES ('NAOHA', '01', 0)");
    api.Config_Portais();
    // Only branch 01 rows with sinc 1 count. The code 'X=1;--' is also left out, and the code kept
    // is lower-cased and written as ",rawe=null".
    EXPECT_EQ(api.Portais_Nulo, ",rawe=null");
}

// A 13-digit code needs the 978 prefix, and a 10-digit code is accepted. A leading 0, 11 digits or
// a 789 prefix are rejected.
TEST(SincApiIsbnTest, BookIsbnNeedsABookPrefixAndAPlausibleCode) {
    EXPECT_TRUE(integration::TFrmSincAPI::IsbnLivro("9788535902778"));
    EXPECT_TRUE(integration::TFrmSincAPI::IsbnLivro("8535902775"));
    EXPECT_FALSE(integration::TFrmSincAPI::IsbnLivro("0788535902778"));
    EXPECT_FALSE(integration::TFrmSincAPI::IsbnLivro("97885359027"));
    EXPECT_FALSE(integration::TFrmSincAPI::IsbnLivro("7891234567895"));
}

// For 000001 the ISBN-13 path answers 404, and the cover is then found under the ISBN-10 form
// 0306406152, in a folder named by the code's last three digits. The used book U00001 is looked
// for under /usados/<base codigo>/<nbook>.jpg. An HTML reply leaves link_img null, and a book that
// already has a link causes no request.
TEST_P(SincApiTest, CoverIsLookedForUnderTheIsbnThenItsOtherForm) {
    const QByteArray pic = jpeg();
    FakeHttpServer srv([&](const FakeHttpServer::Request& r) {
        if (r.path == "/img/152/0306406152.jpg" || r.path == "/usados/77/U00001.jpg") return FakeHttpServer::Reply{200, pic, "image/jpeg"};
        if (r.path == "/img/999/9788500000999.jpg") return FakeHttpServer::Reply{200, "<html>not a picture</html>", "text/html"};
        return FakeHttpServer::Reply{404, "no", "text/plain"};
    });
    auto c = ctx();
    auto& db = conn();
    db.execute("INSERT INTO cfgweb (imghost) VALUES (:h)", {{":h", srv.url("/")}});
    db.execute("INSERT INTO base (codigo) VALUES ('77')");
    db.execute("INSERT INTO livros (nbook, statcd) VALUES ('000001', 'D'), ('U00001', 'U'), ('000002', 'D'), ('000003', 'D')");
    db.execute("INSERT INTO lv_mp (nbook, isbn, link_img) VALUES ('000001', '9780306406157', NULL), ('U00001', '9780306406157', NULL), "
               "('000002', '9788500000999', NULL), ('000003', '9780306406157', 'http://x/ja.jpg')");
    integration::TFrmSincAPI api(*c);
    api.IncluiImagem("000001");
    api.IncluiImagem("U00001");
    api.IncluiImagem("000002");
    const auto before = srv.requests().size();
    api.IncluiImagem("000003");
    EXPECT_EQ(srv.requests().size(), before);
    EXPECT_EQ(db.scalar("SELECT link_img FROM lv_mp WHERE nbook = '000001'").toString(), srv.url("/img/152/0306406152.jpg"));
    EXPECT_EQ(db.scalar("SELECT link_img FROM lv_mp WHERE nbook = 'U00001'").toString(), srv.url("/usados/77/U00001.jpg"));
    EXPECT_TRUE(db.scalar("SELECT link_img FROM lv_mp WHERE nbook = '000002'").isNull());  // a page is not a cover
    EXPECT_EQ(db.scalar("SELECT link_img FROM lv_mp WHERE nbook = '000003'").toString(), "http://x/ja.jpg");
}

// All nine fields make the row complete, and removing any one of the five listed makes it
// incomplete.
TEST(SincApiRowTest, BufferRowIsCompleteOnlyWithEveryMarketplaceField) {
    QVariantMap row{{"peso", 300}, {"ano", "2020"}, {"qtpag", 120}, {"edicao", "1"}, {"altura", 21.0},
                    {"largura", 14.0}, {"lombada", 1.2}, {"link_img", "http://x/a.jpg"}, {"sinopse", "Texto."}};
    EXPECT_TRUE(integration::TFrmSincAPI::AuxPlan_CadOK(row));
    for (const char* k : {"peso", "ano", "lombada", "link_img", "sinopse"}) {
        QVariantMap r = row;
        r.remove(k);
        EXPECT_FALSE(integration::TFrmSincAPI::AuxPlan_CadOK(r)) << k;
    }
}

ZC_DB_TEST_SUITE(SincApiTest);

}  // namespace
