/*
 * Exercises the online metadata lookups of TFrmSincAPI: ReadMvb and ReadBookInfo parse replies
 * into a LookupRecord for the Cadastro, Catalogo and AuxPlan targets; AchaMVB and AchaBookInfo
 * make the HTTP calls against a FakeHttpServer; the online-search button of TFrmCadLv uses them;
 * and RevisaCatalogo completes products. The fixture registers supplier 800001 as EDITORA GLOBO
 * and maps BISAC prefix FIC to subject 001. That is how replies naming Editora Globo or subject
 * FIC000000 come back as publisher 800001 and subj1 001. Service accounts live in edi, so
 * account() must be called before any lookup that needs a service.
 */
#include "catalog/forms/FrmCadLv.h"
#include "catalog_register/CatalogFixture.h"
#include "common/FakeHttpServer.h"
#include "core/UserMessageError.h"
#include "core/widgets/MoneyEdit.h"
#include "integration/FrmSincAPI.h"
#include "platform/crypto/SecretBox.h"

#include <QBuffer>
#include <QImage>
#include <QPushButton>
#include <QToolButton>
#include <QSpinBox>

using namespace zc;
using test::FakeHttpServer;
using Api = integration::TFrmSincAPI;

namespace {

class MetadataLookupsTest : public CatalogDbTest {
protected:
    void SetUp() override {
        CatalogDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        addSupplier("800001", "EDITORA GLOBO");
        conn().execute("INSERT INTO pref_bisac (prefixo, codigo) VALUES ('FIC', '001')");
    }
    // Stores a service address and its token for branch 001. The token is sealed with the
    // SecretBox key file in the temp directory; the lookups send it back in plain form, as
    // access_token=tok-1 and Authorization Bearer bi show below.
    void account(const char* code, const QString& url, const QString& token) {
        const QString sealed = crypto::SecretBox(crypto::SecretBox::defaultKeyFile(tempPath() + "/")).encrypt(token);
        conn().execute("INSERT INTO edi (filial, cod_edi, url_api, token) VALUES ('001', :c, :u, :t)", {{":c", code}, {":u", url}, {":t", sealed}});
    }
};

// One Metabooks product whose fields feed the values checked below: height 235 becomes altura
// 23.5, three contributors become S1/S2/S3, the escaped quotes drop out of the synopsis, and the
// year alone becomes 1 January 2019.
const char* kMvb = R"({"publicationDate":"2019","titles":[{"title":"O Livro"}],"edition":{"editionNumber":2},
  "form":{"height":235,"width":160,"thickness":12,"weight":412.8},"extent":{"mainContentPageCount":300},
  "contributors":[{"lastName":"S1","firstName":"F1"},{"lastName":"S2","firstName":"F2"},{"lastName":"S3","firstName":"F3"}],
  "prices":[{"priceAmount":59.9}],"publishers":[{"publisherName":"Editora Globo"}],"languages":[{"languageCode":"spa"}],
  "textContents":[{"text":"Uma \"historia\". Fim"}],"subjects":[{"subjectCode":"FIC000000"}]})";

TEST_P(MetadataLookupsTest, MetabooksReplyFillsOnlyEmptyFieldsOfEachTarget) {
    Api api(*ctx);
    Api::LookupRecord cat;
    // Fields already present: title must be kept, and peso 100, being non-zero, must be kept too.
    cat.product = {{"title", "JA TEM"}, {"peso", 100}};
    ASSERT_TRUE(api.ReadMvb(kMvb, Api::LookupTarget::Catalogo, cat));
    // On the catalogue target a bare year becomes the first of January of that year.
    EXPECT_EQ(cat.marketplace["dtlcto"].toDate(), QDate(2019, 1, 1));
    EXPECT_EQ(cat.product["ano"].toString(), "2019");
    // author joins surnames only, while autor joins "surname,first name" pairs; both use slashes
    // between contributors.
    EXPECT_EQ(cat.product["author"].toString(), "S1/S2/S3");
    EXPECT_EQ(cat.product["autor"].toString(), "S1,F1/S2,F2/S3,F3");
    // Height 235 divided by 10 gives 23.5, and it goes to the marketplace map, not the product
    // map.
    EXPECT_DOUBLE_EQ(cat.marketplace["altura"].toDouble(), 23.5);
    EXPECT_EQ(cat.product["peso"].toInt(), 100);
    EXPECT_EQ(cat.product["qtpag"].toInt(), 300);
    EXPECT_EQ(cat.product["edition"].toString(), "2");
    EXPECT_EQ(cat.marketplace["idioma"].toString(), "spa");
    EXPECT_EQ(cat.marketplace["sinopse"].toString(), "Uma historia. Fim");
    EXPECT_EQ(cat.marketplace["bisac"].toString(), "FIC000000");
    // FIC000000 reaches subj1 001 through the pref_bisac row for prefix FIC added in SetUp.
    EXPECT_EQ(cat.product["subj1"].toString(), "001");
    EXPECT_EQ(cat.product["title"].toString(), "JA TEM");

    Api::LookupRecord cad;
    // An empty record on the register target takes the title and a whole-number peso of 412 from
    // the 412.8 weight.
    ASSERT_TRUE(api.ReadMvb(kMvb, Api::LookupTarget::Cadastro, cad));
    EXPECT_EQ(cad.product["title"].toString(), "O Livro");
    EXPECT_EQ(cad.product["peso"].toInt(), 412);
    // The single price fills both list and sellpr.
    EXPECT_DOUBLE_EQ(cad.product["list"].toDouble(), 59.9);
    EXPECT_DOUBLE_EQ(cad.product["sellpr"].toDouble(), 59.9);
    // Both publisher and supplier resolve the publisher name to code 800001.
    EXPECT_EQ(cad.product["publisher"].toString(), "800001");
    EXPECT_EQ(cad.product["supplier"].toString(), "800001");
    // Measures go only to the catalogue's marketplace map, so a register record never gets altura.
    EXPECT_FALSE(cad.product.contains("altura"));

    // On the buffer a year alone is not a date; without a language the catalogue record stops early.
    Api::LookupRecord buf;
    EXPECT_FALSE(api.ReadMvb(kMvb, Api::LookupTarget::AuxPlan, buf));
    Api::LookupRecord noLang;
    QString reply = kMvb;
    // Emptying the languages array; author, read before the language, is still filled, but sinopse
    // is never set.
    reply.replace("\"languages\":[{\"languageCode\":\"spa\"}]", "\"languages\":[]");
    EXPECT_FALSE(api.ReadMvb(reply, Api::LookupTarget::Catalogo, noLang));
    EXPECT_EQ(noLang.product["author"].toString(), "S1/S2/S3");
    EXPECT_FALSE(noLang.marketplace.contains("sinopse"));
}

// Wraps book objects in the reply shape ReadBookInfo accepts, with status.success set to true.
QString bookInfo(const QString& books) { return R"({"books":[)" + books + R"(],"status":{"success":true}})"; }

TEST_P(MetadataLookupsTest, BookMarketReplyMeasuresStatusAndTheFirstBookWins) {
    Api api(*ctx);
    struct Case {
        const char* medidas;
        int peso, qtpag;
        const char* binding;
        double altura;
    };
    // Each row gives the measures object, then the expected peso, qtpag, binding and altura. A
    // dotted kilogram weight becomes grams: 0.35kg gives 350, 0.2 gives 200, 1KG gives 1000. A
    // comma weight such as 0,35 leaves every measure at zero. encadernacao 5 gives binding C and
    // an empty one gives P. A non-numeric altura leaves altura and qtpag at 0 but keeps the
    // weight.
    const Case cases[] = {
        {R"({"peso":"0.35kg","altura":"23.5","largura":"16","espessura":"1.2","paginas":"240","encadernacao":"5"})", 350, 240, "C", 23.5},
        {R"({"peso":"0.2","encadernacao":""})", 200, 0, "P", 0},
        {R"({"peso":"0,35","altura":"23.5","paginas":"240","encadernacao":"5"})", 0, 0, "", 0},
        {R"({"peso":"1KG","altura":"x","paginas":"240"})", 1000, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.medidas);
        Api::LookupRecord rec;
        // data_publicacao 01.02.2020 is read day first, giving 1 February 2020.
        ASSERT_TRUE(api.ReadBookInfo(bookInfo(QStringLiteral(R"({"data_publicacao":"01.02.2020","medidas":%1})").arg(c.medidas)),
                                     Api::LookupTarget::AuxPlan, rec));
        EXPECT_EQ(rec.product["peso"].toInt(), c.peso);
        EXPECT_EQ(rec.product["qtpag"].toInt(), c.qtpag);
        EXPECT_EQ(rec.product["binding"].toString(), c.binding);
        EXPECT_DOUBLE_EQ(rec.product["altura"].toDouble(), c.altura);
        EXPECT_EQ(rec.product["dtlcto"].toDate(), QDate(2020, 2, 1));
    }
    Api::LookupRecord two;
    // Only the first of the two books is read. title joins titulo and subtitulo with " - ", status
    // 4 becomes statcd A, and autor is "surname, name".
    ASSERT_TRUE(api.ReadBookInfo(bookInfo(R"({"titulo":"Primeiro","subtitulo":"Sub","status":"4","ano_edicao":"2001",
        "contribuicao":[{"sobrenome":"ASSIS","nome":"MACHADO"}],"editora":{"nome_fantasia":"Editora Globo"}},
        {"titulo":"Segundo","status":"3","ano_edicao":"2002"})"),
                                 Api::LookupTarget::Cadastro, two));
    EXPECT_EQ(two.product["title"].toString(), "Primeiro - Sub");
    EXPECT_EQ(two.product["ano"].toString(), "2001");
    EXPECT_EQ(two.product["statcd"].toString(), "A");
    EXPECT_EQ(two.product["autor"].toString(), "ASSIS, MACHADO");
    EXPECT_EQ(two.product["publisher"].toString(), "800001");

    // A reply with success false returns false and leaves the single existing field as it was.
    Api::LookupRecord failed{{{"title", "X"}}, {}};
    EXPECT_FALSE(api.ReadBookInfo(R"({"status":{"success":false},"books":[{"titulo":"Y","status":"3"}]})", Api::LookupTarget::Cadastro, failed));
    EXPECT_EQ(failed.product.size(), 1);
    Api::LookupRecord noDate;
    // On the catalogue target, a book without a publication date raises UserMessageError instead
    // of returning false.
    EXPECT_THROW(api.ReadBookInfo(bookInfo(R"({"titulo":"Y"})"), Api::LookupTarget::Catalogo, noDate), core::UserMessageError);
}

TEST_P(MetadataLookupsTest, LookupsAskTheConfiguredServicesAndKeepOnlyRealCovers) {
    // A real PNG, so a cover address that reaches this server is told apart from one that doesn't.
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    int mvbCalls = 0;
    FakeHttpServer srv([&](const FakeHttpServer::Request& r) {
        // Answers 503 twice before replying 200, so mvbCalls ending at 3 shows AchaMVB retries
        // until it succeeds.
        if (r.path.startsWith("/mvb/api/v2/product/9788535902778/isbn13"))
            return ++mvbCalls < 3 ? FakeHttpServer::Reply{503, "busy"} : FakeHttpServer::Reply{200, kMvb};
        if (r.path == "/bi/api/v1.2/book?isbn=9788535902778")
            return FakeHttpServer::Reply{200, bookInfo(R"({"isbn":"9788535902778","data_publicacao":"01/02/2020",
                "imagens":{"imagem_primeira_capa":{"grande":"http:\/\/127.0.0.1:PORT\/capa.png"}}})").toUtf8()};
        if (r.path == "/bi/api/v1.2/book?isbn=9788535902779") return FakeHttpServer::Reply{200, R"({"books":[]})"};
        if (r.path == "/capa.png") return FakeHttpServer::Reply{200, png, "image/png"};
        return FakeHttpServer::Reply{404, "no"};
    });
    Api api(*ctx);
    Api::LookupRecord rec;
    EXPECT_FALSE(api.AchaMVB("9788535902778", "Cadastro", rec)) << "no account";
    account("METABOOKS", srv.url("/mvb"), "tok-1");
    ASSERT_TRUE(api.AchaMVB("9788535902778", "Cadastro", rec));
    EXPECT_EQ(mvbCalls, 3);
    // The token travels as the access_token query parameter of the final Metabooks request.
    EXPECT_TRUE(srv.requests().back().path.endsWith("access_token=tok-1"));
    EXPECT_EQ(rec.product["title"].toString(), "O Livro");

    account("BOOKINFO", srv.url("/bi"), "Bearer bi");
    // The reply's cover address names this server's port.
    Api::LookupRecord buf;
    // An empty books list returns false and writes nothing into the record.
    EXPECT_FALSE(api.AchaBookInfo("9788535902779", "AuxPlan", buf));
    EXPECT_TRUE(buf.product.isEmpty());
    // An ISBN containing a non-digit character returns false.
    EXPECT_FALSE(api.AchaBookInfo("97885359027'8", "AuxPlan", buf));
    const auto before = srv.requests().size();
    Api::LookupRecord cat;
    ASSERT_TRUE(api.AchaBookInfo("9788535902778", QString::fromUtf8("Catálogo"), cat));
    // The first request after `before` is the book lookup, and it carries the stored token
    // unchanged as its Authorization header.
    EXPECT_EQ(srv.requests()[before].header("Authorization"), "Bearer bi");
    EXPECT_TRUE(cat.marketplace["link_img"].toString().isEmpty()) << "the address names no real picture (PORT)";
}

// Drives the book form end to end: include a record, type an ISBN, press the online search,
// confirm, then read livros.
TEST_P(MetadataLookupsTest, OnlineSearchButtonCompletesTheRecordBeingIncluded) {
    FakeHttpServer srv([&](const FakeHttpServer::Request& r) {
        if (r.path.startsWith("/bi/api/v1.2/book?isbn=9788535902778"))
            return FakeHttpServer::Reply{200, bookInfo(R"({"isbn":"9788535902778","titulo":"Dom Casmurro","status":"3","edicao":"3",
                "ano_edicao":"1899","bisac_principal":"FIC000000","contribuicao":[{"sobrenome":"ASSIS","nome":"MACHADO"}],
                "medidas":{"peso":"0.3","paginas":"256","encadernacao":"1"},"editora":{"nome_fantasia":"Editora Globo"}})").toUtf8()};
        return FakeHttpServer::Reply{404, "no"};
    });
    account("BOOKINFO", srv.url("/bi"), "t");
    catalog::TFrmCadLv form(*ctx);
    form.show();
    QTest::mouseClick(form.BtnIncluir, Qt::LeftButton);
    ASSERT_TRUE(form.onRecordPage());
    // 0008535902 fails the ISBN check, so the search shows the message and fills no field.
    type(form.DBISBN, "0008535902");
    QTest::mouseClick(form.BtnPesqOnLine, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("ISBN não preenchido ou inválido"));
    EXPECT_TRUE(form.DBTitle->text().isEmpty());

    type(form.DBISBN, "9788535902778");
    QTest::mouseClick(form.BtnPesqOnLine, Qt::LeftButton);
    EXPECT_EQ(form.DBTitle->text(), "Dom Casmurro");
    // DBEdit shows the publisher code resolved from the name Editora Globo.
    EXPECT_EQ(form.DBEdit->text(), "800001");
    EXPECT_EQ(form.DBQtPag->value(), 256);
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    ASSERT_FALSE(form.onRecordPage()) << messages.lastText().toStdString();
    EXPECT_EQ(text("SELECT title FROM livros WHERE isbn1 = '9788535902778'"), "Dom Casmurro");
    // Expected values: author is the surname, autor is "surname, name", status 3 also gives statcd
    // A, and encadernacao 1 gives binding P.
    EXPECT_EQ(text("SELECT author || '|' || autor || '|' || edition || '|' || ano || '|' || subj1 || '|' || statcd || '|' || binding "
                   "FROM livros WHERE isbn1 = '9788535902778'"),
              "ASSIS|ASSIS, MACHADO|3|1899|001|A|P");
    // count returns the first column as an int, so this compares qtpag itself.
    EXPECT_EQ(count("SELECT qtpag FROM livros WHERE isbn1 = '9788535902778'"), 256);
    // The reply's weight of 0.3 is stored as 300.
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT peso FROM livros WHERE isbn1 = '9788535902778'").toDouble(), 300);
    // Confirming also records the publisher-name mapping in ed_ext.
    EXPECT_EQ(text("SELECT codigo FROM ed_ext WHERE editora = 'Editora Globo'"), "800001");
}

TEST_P(MetadataLookupsTest, ReviewCompletesTheProductForTheMarketplacesAndMovesItsPortalStatuses) {
    QImage img(10, 14, QImage::Format_RGB32);
    img.fill(Qt::green);
    QByteArray jpg;
    QBuffer b(&jpg);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG");
    FakeHttpServer srv([&](const FakeHttpServer::Request& r) {
        // The image host's cover path; its folder 778 matches the ISBN's last three digits, and
        // RevisaCatalogo stores this address as link_img.
        if (r.path == "/img/778/9788535902778.jpg") return FakeHttpServer::Reply{200, jpg, "image/jpeg"};
        if (r.path == "/bi/api/v1.2/book?isbn=9788535902778")
            return FakeHttpServer::Reply{200, bookInfo(R"({"isbn":"9788535902778","sinopse":"Um livro. Bom.","data_publicacao":"10/03/2015"})").toUtf8()};
        return FakeHttpServer::Reply{404, "no"};
    });
    account("BOOKINFO", srv.url("/bi"), "t");
    conn().execute("INSERT INTO cfgweb (imghost) VALUES (:h)", {{":h", srv.url("/")}});
    // RAWE is a marketplace with sinc 1 for branch 001, and st_mp tracks each product's status in
    // its rawe column.
    conn().execute("INSERT INTO tab_mp (cod_mp, filial, sinc) VALUES ('RAWE', '001', 1)");
    addProduct("000001", "9788535902778", "O LIVRO", "800001");
    addProduct("000002", "1234", "SEM ISBN", "800001");
    // formato 14x21 is what gives largura 14 and altura 21 in lv_mp.
    conn().execute("UPDATE livros SET peso = 300, subj1 = '001', ano = '2015', edition = '1', qtpag = 180, formato = '14x21', binding = 'P'");
    conn().execute("INSERT INTO st_mp (nbook, filial, rawe) VALUES ('000001', '001', 1), ('000002', '001', 1)");

    Api api(*ctx);
    int steps = 0;
    // 000001 has a full ISBN and the review succeeds; 000002, with ISBN 1234, fails. The step
    // callback still runs once for each call.
    EXPECT_TRUE(api.RevisaCatalogo("000001", [&] { ++steps; }));
    EXPECT_FALSE(api.RevisaCatalogo("000002", [&] { ++steps; }));
    EXPECT_EQ(steps, 2);
    // count reads the flag's value, so cad_ok is 1 only for the product that passed.
    EXPECT_EQ(count("SELECT cad_ok FROM lv_mp WHERE nbook = '000001'"), 1);
    EXPECT_EQ(count("SELECT cad_ok FROM lv_mp WHERE nbook = '000002'"), 0);
    EXPECT_EQ(text("SELECT sinopse FROM lv_mp WHERE nbook = '000001'"), "Um livro. Bom.");
    EXPECT_EQ(text("SELECT link_img FROM lv_mp WHERE nbook = '000001'"), srv.url("/img/778/9788535902778.jpg"));
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT altura FROM lv_mp WHERE nbook = '000001'").toDouble(), 21);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT largura FROM lv_mp WHERE nbook = '000001'").toDouble(), 14);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT lombada FROM lv_mp WHERE nbook = '000001'").toDouble(), 1);
    // Both products' rawe status moves to 7, including the one that failed review.
    EXPECT_EQ(count("SELECT COUNT(*) FROM st_mp WHERE rawe = 7"), 2);
    // The review leaves an estoque row in branch 001 for each product.
    EXPECT_EQ(count("SELECT COUNT(*) FROM estoque WHERE filial = '001' AND nbook IN ('000001', '000002')"), 2);
}

ZC_DB_TEST_SUITE(MetadataLookupsTest);

}  // namespace
