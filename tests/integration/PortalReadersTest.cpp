/*
 * Checks the TFrmSincAPI readers that turn portal replies into axmkt and atrib_mp rows: WPress and
 * B2W JSON, Tray attribute JSON and F1 XML pages. The fixture builds an AppContext for branch 01
 * on a separate connection. product() reads selected axmkt columns back by cod_mkt and returns an
 * empty map when no row exists. The counters QtReg and vTotal that the readers leave on the API
 * are checked alongside the rows.
 */
#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "integration/FrmSincAPI.h"
#include "platform/db/Query.h"

using namespace zc;

namespace {

class PortalReadersTest : public test::DbTest {
protected:
    // Builds a fresh context with branch 01 and the temp directory as data directory, on a
    // connection separate from conn(), which the tests use only to check results.
    std::unique_ptr<core::AppContext> ctx() {
        core::Session s;
        s.vFilial = "01";
        s.Dirdados = tempPath() + "/";
        return std::make_unique<core::AppContext>(openAnother(), s);
    }
    int count(const QString& sql) { return conn().scalar(sql).toInt(); }
    QVariantMap product(const QString& code) {
        db::Query q(conn(), "SELECT * FROM axmkt WHERE cod_mkt = :c");
        q.bind(":c", code).exec();
        QVariantMap m;
        // Reads only the first matching row; finish releases the query before the next lookup.
        if (q.next())
            for (const char* k : {"sku", "isbn", "titulo", "preco", "pr_mkt", "qtde", "ativo"}) m[k] = q.value(k);
        q.finish();
        return m;
    }
};

TEST_P(PortalReadersTest, ShopProductListBecomesWorkRowsAndABadPriceWritesNothing) {
    auto c = ctx();
    integration::TFrmSincAPI api(*c);
    // An empty array returns 0 rows read.
    EXPECT_EQ(api.JSONToProdutosWPress("[]"), 0);
    // The float id 15.0 becomes cod_mkt 15. Hyphens are stripped from the SKU, which is also
    // copied to isbn. regular_price goes to preco and price to pr_mkt. Product 16, without
    // on_sale, is stored with ativo false.
    EXPECT_EQ(api.JSONToProdutosWPress("[{\"id\":15.0,\"sku\":\"978-85-359-0277-8\",\"name\":\"Livro A\",\"regular_price\":\"59.90\","
                                       "\"price\":\"49.5\",\"on_sale\":true},{\"id\":16,\"name\":\"Livro B\"}]"),
              2);
    EXPECT_EQ(api.QtReg, 2);
    const QVariantMap a = product("15");
    EXPECT_EQ(a["sku"].toString(), "9788535902778");
    EXPECT_EQ(a["isbn"].toString(), "9788535902778");
    EXPECT_DOUBLE_EQ(a["preco"].toDouble(), 59.90);
    EXPECT_DOUBLE_EQ(a["pr_mkt"].toDouble(), 49.5);
    EXPECT_TRUE(a["ativo"].toBool());
    EXPECT_FALSE(product("16")["ativo"].toBool());

    // 18 has a comma price and throws; the count staying at 2 shows that 17, though valid and
    // earlier, isn't written either.
    EXPECT_THROW(api.JSONToProdutosWPress("[{\"id\":17,\"regular_price\":\"10.00\"},{\"id\":18,\"regular_price\":\"10,00\"}]"),
                 core::UserMessageError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM axmkt"), 2);
}

TEST_P(PortalReadersTest, AttributeListsAreReadOncePerBranchPortalAndCode) {
    auto c = ctx();
    integration::TFrmSincAPI api(*c);
    const QString tray = "{\"Properties\":[{\"Property\":{\"id\":\"11\",\"name\":\"Cor\",\"x\":1}},"
                         "{\"Property\":{\"id\":\"12\",\"name\":\"Encaderna\\u00e7\\u00e3o\"}},"
                         "{\"Property\":{\"id\":\"13\",\"name\":\"Idioma\"}}]}";
    // The first read, with true, stores ids 11, 12 and 13. The second, with false, renames 11 to
    // Cores and marks it not visible; 13 is missing from that list but is not removed.
    api.JSONToAtributosTray(tray, true);
    api.JSONToAtributosTray(tray.left(tray.indexOf("{\"Property\":{\"id\":\"13\"")) + "{\"Property\":{\"id\":\"11\",\"name\":\"Cores\"}}]}", false);
    // The WPress attribute is stored under portal WPRESS, apart from the Tray rows.
    api.JSONToAtributosWPress("[{\"id\":7,\"name\":\"Autor\",\"slug\":\"pa_autor\"}]", true);
    EXPECT_EQ(count("SELECT COUNT(*) FROM atrib_mp WHERE filial = '01' AND portal = 'TRAY'"), 3);
    EXPECT_EQ(conn().scalar("SELECT nome FROM atrib_mp WHERE portal = 'TRAY' AND codigo = 11").toString(), "Cores");
    EXPECT_FALSE(conn().scalar("SELECT visivel FROM atrib_mp WHERE portal = 'TRAY' AND codigo = 11").toBool());
    EXPECT_EQ(conn().scalar("SELECT nome FROM atrib_mp WHERE portal = 'TRAY' AND codigo = 12").toString(), "Encadernação");
    EXPECT_EQ(conn().scalar("SELECT nome FROM atrib_mp WHERE portal = 'WPRESS' AND codigo = 7").toString(), "Autor");
    // An id that is not a number is not written.
    api.JSONToAtributosTray("{\"Property\":{\"id\":\"1 OR 1=1\",\"name\":\"X\"}}", true);
    // Four rows: three for TRAY and one for WPRESS.
    EXPECT_EQ(count("SELECT COUNT(*) FROM atrib_mp"), 4);
}

TEST_P(PortalReadersTest, XmlShopPageAddsNewProductsOnlyAndAMalformedPageNothing) {
    auto c = ctx();
    conn().execute("INSERT INTO axmkt (cod_mkt, titulo, qtde) VALUES ('P1', 'Antigo', 9)");
    integration::TFrmSincAPI api(*c);
    // Text before the XML declaration is skipped. " P1 " is trimmed and matches the existing row.
    // P2 is new, with 3 in stock. P3 has a non-numeric price and no ISBN.
    const QString page = "lixo<?xml version=\"1.0\"?><integracao><carga quantidade=\"2\" total=\"40\">"
                         "<produto codigo_produto=\" P1 \" nome_produto=\"Novo\" isbn13=\"9788535902778\" valor_vigente_de=\"10.5\" "
                         "valor_vigente_por=\"9\" qtd_disponivel=\"3\"/>"
                         "<produto codigo_produto=\"P2\" nome_produto=\"Dois &amp;amp; Tres\" isbn13=\"9788535902778\" valor_vigente_de=\"10.5\" "
                         "valor_vigente_por=\"9\" qtd_disponivel=\"3\"/>"
                         "<produto codigo_produto=\"P3\" nome_produto=\"Sem estoque\" valor_vigente_de=\"x\" qtd_disponivel=\"5\"/>"
                         "</carga></integracao>";
    // total 40 comes from the carga attribute; QtReg is 3 because every produto is counted, the
    // existing P1 included.
    EXPECT_TRUE(api.XMLToProdutosF1(page, 1));
    EXPECT_EQ(api.vTotal, 40);
    EXPECT_EQ(api.QtReg, 3);
    // The existing P1 row keeps its old title, since only new products are added.
    EXPECT_EQ(product("P1")["titulo"].toString(), "Antigo");
    EXPECT_EQ(product("P2")["qtde"].toInt(), 3);
    EXPECT_TRUE(product("P2")["ativo"].toBool());
    // Despite qtd_disponivel 5, P3 is stored with 0 stock and inactive.
    EXPECT_EQ(product("P3")["qtde"].toInt(), 0);
    EXPECT_FALSE(product("P3")["ativo"].toBool());

    // A page whose carga has quantidade 0 returns false.
    EXPECT_FALSE(api.XMLToProdutosF1("<?xml version=\"1.0\"?><integracao><carga quantidade=\"0\" total=\"0\">"
                                     "<produto codigo_produto=\"P4\" nome_produto=\"Q\"/></carga></integracao>", 2));
    // Text with no XML declaration returns false.
    EXPECT_FALSE(api.XMLToProdutosF1("sem xml", 3));
    // A page cut off mid-element throws, and none of its products, not even the complete P5, is
    // written.
    EXPECT_THROW(api.XMLToProdutosF1("<?xml version=\"1.0\"?><integracao><carga quantidade=\"1\">"
                                     "<produto codigo_produto=\"P5\"/><produto", 4),
                 core::UserMessageError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM axmkt WHERE cod_mkt = 'P5'"), 0);

    // The quote in the product code is escaped as &quot; in the generated attribute.
    const QString off = integration::TFrmSincAPI::XMLF1_Inativo("A\"1");
    EXPECT_TRUE(off.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(off.contains("<integracao versao=\"4\"><meta><ignorar-novos-produtos/></meta><carga>"
                             "<produtos codigo_produto=\"A&quot;1\" estoque_produto=\"0\" status_produto=\"Inativo\"/></carga></integracao>"));
}

TEST_P(PortalReadersTest, MarketplacePageStoresProductsAndKeepsTheNextPageOnThePortalServer) {
    auto c = ctx();
    // url_mp holds the listing address; after each page it is overwritten with the reply's next
    // link.
    conn().execute("INSERT INTO tab_mp (cod_mp, filial, sinc, url_mp) VALUES ('B2W', '01', 1, 'https://api.b2w.test/produtos')");
    integration::TFrmSincAPI api(*c);
    EXPECT_TRUE(api.JSONToProdutosB2W("{\"products\":[{\"sku\":\"9788535902778\",\"name\":\"Um\",\"price\":20.5,\"promotional_price\":18,"
                                      "\"qty\":4,\"status\":\"enabled\"},{\"sku\":\"X2\",\"name\":\"Dois\",\"price\":1,\"qty\":0,"
                                      "\"status\":\"disabled\"}],\"total\":120,\"next\":\"https://api.b2w.test/produtos?page=2\"}",
                                      1));
    // vTotal takes the reply's total of 120.
    EXPECT_EQ(api.vTotal, 120);
    EXPECT_TRUE(product("9788535902778")["ativo"].toBool());
    EXPECT_FALSE(product("X2")["ativo"].toBool());
    EXPECT_EQ(conn().scalar("SELECT url_mp FROM tab_mp WHERE cod_mp = 'B2W'").toString(), "https://api.b2w.test/produtos?page=2");

    // A next page on another server is not followed; an empty page ends the listing.
    EXPECT_FALSE(api.JSONToProdutosB2W("{\"products\":[],\"next\":\"https://outro.test/roubo\"}", 2));
    // A next link on another host clears url_mp instead of keeping the previous page's address.
    EXPECT_EQ(conn().scalar("SELECT url_mp FROM tab_mp WHERE cod_mp = 'B2W'").toString(), "");
    EXPECT_FALSE(api.JSONToProdutosB2W("{\"total\":3,\"products\":[{\"sku\":\"Z\"}]}", 3));  // first member is not the list
    // Only the two products of the first page exist; the later calls added nothing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM axmkt"), 2);
}

ZC_DB_TEST_SUITE(PortalReadersTest);

}  // namespace
