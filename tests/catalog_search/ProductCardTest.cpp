/*
 * Checks the product card's parts and then the card itself. Cover images are fitted by AjustaImg,
 * addressed by NewBookImagePath and CoverImagePath, and downloaded by FetchCover from a
 * FakeHttpServer, with hand-built JPEG and PNG bodies for good, empty, truncated and oversized
 * replies. Synopses come from a hosted catalogue database that WebCatalogServer creates and drops
 * per test; the test is skipped when no server is configured. The card tests save
 * WebCatalogSettings pointing at the fake image host, open TFrmVisProduto from the results grid,
 * the search form and the picker, and read back picture size, price and synopsis.
 */
#include "SearchFixture.h"

#include "catalog/CatalogSearch.h"
#include "catalog/CoverImage.h"
#include "catalog/WebCatalog.h"
#include "catalog/forms/FrmCons.h"
#include "catalog/forms/FrmPesq.h"
#include "catalog/forms/FrmVisProduto.h"
#include "common/FakeHttpServer.h"
#include "core/Interaction.h"
#include "orders/OrderEngine.h"
#include "platform/net/HttpClient.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

using namespace zc;
using namespace zc::catalog;

namespace {

// Encodes a solid-colour w x h image as JPEG, so a reply's decoded size can be checked against the
// size it was made with.
QByteArray jpeg(int w, int h) {
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(QColor(200, 40, 40));
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG");
    return out;
}

// Bitwise CRC-32 as used by PNG, with the reflected polynomial 0xEDB88320 and start and final
// values of all ones. 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, which
// selects the polynomial without a branch.
quint32 crc32(const QByteArray& data) {
    quint32 c = 0xFFFFFFFFu;
    for (char ch : data) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A well-formed PNG header claiming 100000 x 100000 pixels, with nothing worth decoding behind it.
QByteArray hugeHeader() {
    QImage one(1, 1, QImage::Format_RGB888);
    QByteArray small;
    QBuffer b(&small);
    b.open(QIODevice::WriteOnly);
    one.save(&b, "PNG");
    // IHDR width and height start at byte 16.
    const quint32 big = 100000;
    for (int k = 0; k < 4; ++k) {
        // Writes the value big-endian, as PNG requires: shifts of 24, 16, 8 and 0 bits put the
        // most significant byte first.
        small[16 + k] = char((big >> (24 - 8 * k)) & 0xFF);
        small[20 + k] = char((big >> (24 - 8 * k)) & 0xFF);
    }
    // PNG stores after each chunk the CRC of its 4 type bytes and its data, here 13 IHDR bytes, so
    // 17 bytes from offset 12 are covered and the CRC sits at 29. The forged header therefore
    // still passes the CRC check, and only its size is unusual.
    const quint32 crc = crc32(small.mid(12, 17));
    for (int k = 0; k < 4; ++k) small[29 + k] = char((crc >> (24 - 8 * k)) & 0xFF);
    return small;
}

}  // namespace

TEST(CoverImageTest, FittingSizesAndAddresses) {
    struct Case {
        QSize in, out;
    };
    // The last one: fitted into both limits, not left 693 pixels wide in a 400-pixel area.
    for (const Case& c : {Case{{300, 1040}, {150, 520}}, Case{{1000, 500}, {400, 200}}, Case{{401, 300}, {399, 299}},
                          Case{{400, 520}, {400, 520}}, Case{{800, 600}, {400, 300}}, Case{{5000, 3}, {5000, 3}}}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.in.width()).arg(c.in.height()).toStdString());
        QImage img(c.in, QImage::Format_RGB888);
        img.fill(Qt::white);
        // Tracing the fit: 300x1040 halves to meet the 520 height, 1000x500 and 800x600 shrink to
        // the 400 width, and 400x520 already fits and stays as it is.
        EXPECT_EQ(AjustaImg(img).size(), c.out);
    }
    // A flat colour stays that colour through the resampling.
    QImage blue(640, 900, QImage::Format_RGB888);
    blue.fill(QColor(10, 20, 200));
    const QImage fitted = AjustaImg(blue);
    // Samples the last row, so the fitted image's edge must keep the flat colour too.
    EXPECT_EQ(fitted.pixelColor(fitted.width() / 2, fitted.height() - 1), QColor(10, 20, 200));

    // The folder is the last three digits of the ISBN, here 157.
    EXPECT_EQ(NewBookImagePath("9780306406157"), "/img/157/9780306406157.jpg");
    // Kind U builds a used-copy path from the last two arguments, while kind P uses the new-book
    // path.
    EXPECT_EQ(CoverImagePath("9780306406157", "U", "77", "DEA001"), "/usados/77/DEA001.jpg");
    EXPECT_EQ(CoverImagePath("9780306406157", "P", "77", "DEA001"), "/img/157/9780306406157.jpg");
    // Isbn2 converts between the EAN-13 and ISBN-10 forms in both directions; a 12-digit input has
    // no other form and gives an empty string.
    EXPECT_EQ(Isbn2("9780306406157"), "0306406152");
    EXPECT_EQ(Isbn2("0306406152"), "9780306406157");
    EXPECT_EQ(Isbn2("978030640615"), "");
}

TEST(CoverImageTest, FetchGivesNothingForEveryBadAnswer) {
    // Serves one good JPEG and three bad 200 replies; every other path is a 404.
    test::FakeHttpServer srv([](const test::FakeHttpServer::Request& r) {
        if (r.path == "/ok.jpg") return test::FakeHttpServer::Reply{200, jpeg(60, 90), "image/jpeg"};
        if (r.path == "/empty.jpg") return test::FakeHttpServer::Reply{200, {}, "image/jpeg"};
        // Keeps the first 40 bytes of a real JPEG and fills the rest with junk, so the start looks
        // valid but decoding fails.
        if (r.path == "/corrupt.jpg") return test::FakeHttpServer::Reply{200, jpeg(60, 90).left(40) + QByteArray(200, 'x'), "image/jpeg"};
        if (r.path == "/huge.jpg") return test::FakeHttpServer::Reply{200, hugeHeader(), "image/png"};
        return test::FakeHttpServer::Reply{404, "not found", "text/plain"};
    });
    net::HttpClient http;
    // An empty path gives the server's base address, which serves as the image host.
    const QString host = srv.url(QString());
    const auto ok = FetchCover(http, host, QStringLiteral("/ok.jpg"));
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->size(), QSize(60, 90));
    // The last request must carry exactly this User-Agent header.
    EXPECT_EQ(srv.requests().back().header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV2");
    for (const char* path : {"/missing.jpg", "/empty.jpg", "/corrupt.jpg", "/huge.jpg"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(FetchCover(http, host, QString::fromLatin1(path)).has_value());
    }
    // Refused connection and no host configured.
    EXPECT_FALSE(FetchCover(http, QStringLiteral("http://127.0.0.1:1"), QStringLiteral("/ok.jpg")).has_value());
    EXPECT_FALSE(FetchCover(http, QString(), QStringLiteral("/ok.jpg")).has_value());
}

// The hosted web catalogue: a database of its own on the test MariaDB server (scripts/test.sh starts it).
class WebCatalogServer {
public:
    WebCatalogServer() {
        // Without ZC_MYSQL_HOST nothing is created: dbName stays empty, so available() is false
        // and the destructor drops nothing.
        if (qEnvironmentVariableIsEmpty("ZC_MYSQL_HOST")) return;
        static int n = 0;
        settings.dbHost = qEnvironmentVariable("ZC_MYSQL_HOST");
        settings.dbPort = qEnvironmentVariableIntValue("ZC_MYSQL_PORT");
        settings.dbUser = qEnvironmentVariable("ZC_MYSQL_USER");
        // The process id plus a static counter gives each instance its own database name, so no
        // two servers, in one process or several, share tables.
        settings.dbName = QStringLiteral("zc_card_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
        run(QString(), {QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(settings.dbName)});
        // 000012 is in LIVROS but gets no SINOPSE row, which the synopsis tests rely on.
        run(settings.dbName, {QStringLiteral("CREATE TABLE LIVROS (NBOOK VARCHAR(6), ISBN1 VARCHAR(13))"),
                              QStringLiteral("CREATE TABLE SINOPSE (NBOOK VARCHAR(6), SINOPSE TEXT)"),
                              QStringLiteral("INSERT INTO LIVROS VALUES ('000010', '9780306406157'), ('000012', '9788535900019')"),
                              QStringLiteral("INSERT INTO SINOPSE VALUES ('000010', 'Um mosteiro, sete dias, uma biblioteca.')")});
    }
    ~WebCatalogServer() {
        if (!settings.dbName.isEmpty()) run(QString(), {QStringLiteral("DROP DATABASE %1").arg(settings.dbName)});
    }
    bool available() const { return !settings.dbName.isEmpty(); }
    WebCatalogSettings settings;

private:
    // The inner scope destroys the QSqlDatabase handle before removeDatabase, which Qt expects to
    // be called with no copy of the connection alive. ASSERT_TRUE is allowed here because run
    // returns void.
    void run(const QString& database, const QStringList& statements) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("zc_card_admin"));
            db.setHostName(settings.dbHost);
            db.setPort(settings.dbPort);
            db.setUserName(settings.dbUser);
            db.setDatabaseName(database);
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            for (const QString& s : statements) {
                QSqlQuery q(db);
                ASSERT_TRUE(q.exec(s)) << q.lastError().text().toStdString();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("zc_card_admin"));
    }
};

// Fails the test when zc::test::runningUnderCi() is true, and otherwise skips it; FAIL() returns,
// so the skip is reached only outside CI.
#define ZC_NEED_MARIADB(server)                                                                        \
    if (!(server).available()) {                                                                       \
        if (zc::test::runningUnderCi()) FAIL() << "MariaDB test server not started (ZC_MYSQL_HOST)";   \
        GTEST_SKIP() << "MariaDB test server not started";                                              \
    }

TEST(WebCatalogTest, SynopsisByCodeOrIsbnFromTheHostedCatalogue) {
    WebCatalogServer server;
    ZC_NEED_MARIADB(server);
    // Looked up by code alone, then by ISBN alone; both must give the same text.
    const Synopsis byCode = PesqSinHexol(server.settings, "000010", "");
    EXPECT_EQ(byCode.status, Synopsis::Status::Found);
    EXPECT_EQ(byCode.text, "Um mosteiro, sete dias, uma biblioteca.");
    EXPECT_EQ(PesqSinHexol(server.settings, "", "9780306406157").text, byCode.text);
    // A quote in the code is a value, not SQL.
    EXPECT_EQ(PesqSinHexol(server.settings, "x' OR '1'='1", "").status, Synopsis::Status::NotFound);
    // 000012 has no SINOPSE row, so even with both code and ISBN it is NotFound.
    EXPECT_EQ(PesqSinHexol(server.settings, "000012", "9788535900019").status, Synopsis::Status::NotFound);
    EXPECT_EQ(PesqSinHexol(server.settings, "", "").status, Synopsis::Status::NotFound);
    WebCatalogSettings refused = server.settings;
    // Port 1 refuses the connection, reported as Unreachable, which differs from NotConfigured for
    // empty settings.
    refused.dbPort = 1;
    EXPECT_EQ(PesqSinHexol(refused, "000010", "").status, Synopsis::Status::Unreachable);
    EXPECT_EQ(PesqSinHexol(WebCatalogSettings{}, "000010", "").status, Synopsis::Status::NotConfigured);
}

class ProductCardTest : public SearchDbTest {
protected:
    // Captures the messages shown to the user, read back through lastText().
    core::MessageCapture messages;
};

TEST_P(ProductCardTest, CardFromTheSearchScreensShowsCoverAndSynopsis) {
    test::FakeHttpServer srv([](const test::FakeHttpServer::Request& r) {
        // 000010's EAN-13 path gives an 800x600 JPEG.
        if (r.path == "/img/157/9780306406157.jpg") return test::FakeHttpServer::Reply{200, jpeg(800, 600), "image/jpeg"};
        // 000012 has its picture under the ISBN-10 form of its EAN-13 only.
        if (r.path == "/img/019/9788535900019.jpg") return test::FakeHttpServer::Reply{404, {}, "text/plain"};
        if (r.path == "/img/012/8535900012.jpg")
            return test::FakeHttpServer::Reply{200, jpeg(300, 1040), "image/jpeg"};
        return test::FakeHttpServer::Reply{404, {}, "text/plain"};
    });
    WebCatalogServer server;
    // Copies the database settings, which stay empty when no MariaDB server is available, then
    // points the image host at the fake server.
    WebCatalogSettings settings = server.settings;
    settings.imgHost = srv.url(QString());
    SaveWebCatalogSettings(*ctx, settings);

    // Results grid: one address, the picture fitted, the synopsis read.
    orders::OrderEngine order(*ctx);
    InclusionTarget target;
    target.partyKind = QStringLiteral("CL");
    core::ScriptedInteraction ui;
    SearchCriteria c;
    c.title = QStringLiteral("ROSA");
    c.titleMode = TitleMode::FraseExata;
    FoundProducts found = SearchByCriteria(*ctx, ui, c);
    ASSERT_EQ(found.rows.size(), 2);   // A ROSA DO POVO (000012), O NOME DA ROSA (000010)
    // The grid keeps the title order of the found rows, so row 0 is 000012 and row 1 is 000010.
    TFrmCons cons(*ctx, order, target, found);
    cons.show();
    QSize shown;
    QString synopsis, price;
    // The handler is set before the click that opens the modal card; it records what the card
    // shows and closes it with OK.
    onModal<TFrmVisProduto>([&](TFrmVisProduto* card) {
        shown = card->picture().size();
        synopsis = card->Sinopse->toPlainText();
        price = card->LblPreco->text();
        QTest::mouseClick(card->BtnOK, Qt::LeftButton);
    });
    cons.Grd->setCurrentCell(1, 0);
    QTest::mouseClick(cons.BtnFicha, Qt::LeftButton);
    // 800x600 fitted to the 400 width gives 400x300.
    EXPECT_EQ(shown, QSize(400, 300));
    EXPECT_EQ(price, "50,00");
    // The synopsis is checked only when the hosted catalogue exists.
    if (server.available()) EXPECT_EQ(synopsis, "Um mosteiro, sete dias, uma biblioteca.");
    // No picture at the one address: the message and no card.
    cons.Grd->setCurrentCell(0, 0);
    // Row 0 is 000012, whose EAN-13 address answers 404; the grid tries no other address.
    QTest::mouseClick(cons.BtnFicha, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), kMsgSemImagemResultados);

    // Search form: the other ISBN form is tried too, and the card opens even without a synopsis.
    TFrmPesq pesq(*ctx, order, target);
    pesq.show();
    QTest::keyClicks(pesq.EdtCod, QStringLiteral("000012"));
    // Typing the code and pressing Return must switch to the PagVis page for that product.
    QTest::keyClick(pesq.EdtCod, Qt::Key_Return);
    ASSERT_EQ(pesq.Pages->currentWidget(), pesq.PagVis);
    onModal<TFrmVisProduto>([&](TFrmVisProduto* card) {
        shown = card->picture().size();
        synopsis = card->Sinopse->toPlainText();
        QTest::mouseClick(card->BtnOK, Qt::LeftButton);
    });
    QTest::mouseClick(pesq.BtnFicha, Qt::LeftButton);
    // Found under the ISBN-10 address, and 300x1040 halves to 150x520 to fit the height.
    EXPECT_EQ(shown, QSize(150, 520));
    // 000012 has no synopsis row, and the card still opens with this text.
    if (server.available()) EXPECT_EQ(synopsis, "Sinopse");
}

TEST_P(ProductCardTest, WithoutTheWebCatalogTheCardSaysSo) {
    test::FakeHttpServer srv([](const test::FakeHttpServer::Request&) {
        // Every path serves a 100x100 JPEG, so only the synopsis settings can change what the card
        // shows.
        return test::FakeHttpServer::Reply{200, jpeg(100, 100), "image/jpeg"};
    });
    // Only imgHost is set; the database fields keep their defaults, which PesqSinHexol reports as
    // NotConfigured.
    WebCatalogSettings settings;
    settings.imgHost = srv.url(QString());
    SaveWebCatalogSettings(*ctx, settings);
    const auto row = ReadSearchRow(*ctx, QStringLiteral("000010"));
    ASSERT_TRUE(row.has_value());
    QString synopsis;
    onModal<TFrmVisProduto>([&](TFrmVisProduto* card) {
        synopsis = card->Sinopse->toPlainText();
        card->accept();
    });
    // Opens the card for 000010 with no parent widget; the handler set above reads the synopsis
    // box and accepts the dialog.
    OpenCardFromPicker(*ctx, nullptr, QStringLiteral("000010"));
    // The synopsis box holds the status text for NotConfigured instead of a synopsis.
    EXPECT_EQ(synopsis, SynopsisStatusText(Synopsis::Status::NotConfigured));
}

ZC_DB_TEST_SUITE(ProductCardTest);
