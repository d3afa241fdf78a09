// Customers by seller, the publisher list and the register listings.
#include "SalesFixture.h"

#include "core/widgets/LookupField.h"
#include "sales/reports/RegisterListings.h"
#include "sales/reports/forms/FrmCCad.h"
#include "sales/reports/forms/FrmClipVend.h"
#include "sales/reports/forms/FrmListaEd.h"

#include <QCheckBox>
#include <QPushButton>

using namespace zc;
using namespace zc::sales;

// Adds the rows only these listings need. SetUp stops early just as the base does when the test is
// skipped or failed, so no insert runs after the base setup gave up.
class ListingsTest : public SalesDbTest {
protected:
    void SetUp() override {
        SalesDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A party that was quoted but never bought, with no activity flag.
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, vendedor, ativo, endereco, bairro, cep, cidade, estado) VALUES "
                       "('000300', 'C', 'ANA COSTA', 'V1', NULL, 'RUA A 10', 'CENTRO', '20000000', 'RIO', 'RJ')");
        // Quote 900 of 2 March gives ANA COSTA a non-null ultorc, printed as 02/03/26. She has no
        // ctr document, so her ultvenda stays null.
        conn().execute("INSERT INTO ctrped (nped, op, cliforn, dtped) VALUES (900, 'O', '000300', :d)", {{":d", QDate(2026, 3, 2)}});
        // Document 901, op 6, is for publisher ED0001 and dated 3 February. It is the last
        // purchase that EDITORA ALFA shows below, both as ultcompra and as 03/02/26.
        conn().execute("INSERT INTO ctr (nped, op, cliforn, filial, dtped) VALUES (901, '6', 'ED0001', '001', :d)", {{":d", QDate(2026, 2, 3)}});
    }
};

TEST_P(ListingsTest, CustomersOfASellerWithTheirLastQuoteAndSale) {
    struct Case { Activity a; QStringList names; };
    // Names come back in name order. ANA COSTA has a NULL ativo, so she appears only under Ambos;
    // Ativos takes the 'S' row and Inativos the 'N' row.
    const Case cases[] = {{Activity::Ambos, {"ANA COSTA", "ESCOLA MODELO", "JOSE DA SILVA"}},
                          {Activity::Ativos, {"JOSE DA SILVA"}},
                          {Activity::Inativos, {"ESCOLA MODELO"}}};
    for (const Case& c : cases) {
        const report::RowSet r = CustomersOfSeller(*ctx, "V1", c.a);
        QStringList names;
        for (int i = 0; i < r.rowCount(); ++i) names << r.value(i, "nome").toString();
        EXPECT_EQ(names, c.names);
    }
    // In name order, row 0 is ANA COSTA and row 2 is JOSE DA SILVA. Document 105 of 15 May is
    // later than 106, yet it is not taken as his last sale.
    const report::RowSet all = CustomersOfSeller(*ctx, "V1", Activity::Ambos);
    EXPECT_FALSE(all.value(0, "ultorc").isNull());
    EXPECT_TRUE(all.value(0, "ultvenda").isNull());
    EXPECT_EQ(db::Query::toDate(all.value(2, "ultvenda")), QDate(2026, 5, 6));   // 106; 109 is older

    TFrmClipVend form(*ctx);
    form.show();
    // With no seller typed, the button opens no preview and only warns.
    EXPECT_TRUE(previewOf(form.BtnVis).isEmpty());
    EXPECT_EQ(messages.lastText(), "Selecione o vendedor antes de continuar");
    type(form.EdtVend->codeEdit(), "V1");
    form.MostrarEndereco->setChecked(true);
    // With the address shown, street, district, CEP, city and state print on one line. The total
    // counts the three customers of V1.
    const QStringList page = previewOf(form.BtnVis);
    for (const char* s : {"Clientes por Vendedor: VERA", "UltOrc", "ANA COSTA", "02/03/26", "RUA A 10 CENTRO CEP: 20000000 RIO RJ", "Total:", "3"})
        EXPECT_TRUE(hasLine(page, QString::fromUtf8(s))) << s << page.join('|').toStdString();
    type(form.EdtVend->codeEdit(), "V2");
    // Every customer with a seller belongs to V1, so V2 finds nothing and warns.
    EXPECT_TRUE(previewOf(form.BtnVis).isEmpty());
    EXPECT_EQ(messages.lastText(), "Não existem clientes para este vendedor");
}

TEST_P(ListingsTest, PublisherListBySupplierAndActivity) {
    // Three publisher rows come back: ED0001, ED0002 and DIS001.
    EXPECT_EQ(PublisherList(*ctx, {}, Activity::Ambos).rowCount(), 3);
    EXPECT_EQ(PublisherList(*ctx, "DIS00", Activity::Ambos).rowCount(), 3);   // five places: no filter
    const report::RowSet dis = PublisherList(*ctx, "DIS001", Activity::Ambos);
    // Only EDITORA ALFA has distrib DIS001.
    ASSERT_EQ(dis.rowCount(), 1);
    EXPECT_EQ(db::Query::toDate(dis.value(0, "ultcompra")), QDate(2026, 2, 3));

    TFrmListaEd form(*ctx);
    form.show();
    type(form.EdtForn->codeEdit(), "DIS001");
    choose(form.Tipo, "Ativas");
    QStringList page = previewOf(form.BtnVis);
    // 40,00, 30/60 and 100,00 are ALFA's descn, condpg and fatmin.
    for (const char* s : {"Editoras por Fornecedor: DISTRIBUIDORA UM", "EDITORA ALFA", "40,00", "30/60", "100,00", "03/02/26"})
        EXPECT_TRUE(hasLine(page, QString::fromUtf8(s))) << s << page.join('|').toStdString();
    form.EdtForn->clear();
    // With the supplier cleared, Inativas keeps EDITORA BETA, whose ativo is 'N', and drops ALFA.
    choose(form.Tipo, "Inativas");
    page = previewOf(form.BtnVis);
    EXPECT_TRUE(hasLine(page, "Editoras Inativas"));
    EXPECT_TRUE(hasLine(page, "EDITORA BETA"));
    EXPECT_FALSE(hasLine(page, "EDITORA ALFA"));
}

TEST_P(ListingsTest, RegisterListingsAndSellerCommissionBands) {
    // V1 gets one publisher band and one section band. V2 gets none.
    conn().execute("INSERT INTO comeditora (vendedor, editora, descmin, descmax, comissao) VALUES ('V1', 'ED0001', 0, 10, 3)");
    conn().execute("INSERT INTO comsecao (vendedor, secao, descmin, descmax, comissao) VALUES ('V1', '10', 0, 20, 2)");
    TFrmCCad form(*ctx);
    form.show();
    // The four registers are the type C rows 000100, 000200 and EV0001, plus the 000300 added in
    // SetUp.
    QStringList page = previewOf(form.BtnVis);
    for (const char* s : {"Cadastro de Clientes", "Telefone", "2122223333", "Qtde de Registros:  4"})
        EXPECT_TRUE(hasLine(page, QString::fromUtf8(s))) << s << page.join('|').toStdString();
    choose(form.Cad, "Vendedores");
    // The commission choice is visible once the Vendedores register is chosen.
    EXPECT_FALSE(form.TpComissao->isHidden());
    choose(form.TpComissao, "Seção/Editoras");
    choose(form.Ordem, "Nome");
    page = previewOf(form.BtnVis);
    for (const char* s : {"Cadastro de Vendedores - Comissão por Seção/Editora", "Editora: EDITORA ALFA", "Seção: ROMANCE", "Qtde de Registros:  2"})
        EXPECT_TRUE(hasLine(page, QString::fromUtf8(s))) << s << page.join('|').toStdString();
    EXPECT_FALSE(page.join('|').contains("VITOR"));   // without bands of his own

    const report::RowSet none = RegisterRows(*ctx, Register::Editoras, false, PublisherStatus::NaoComercializadas);
    // ED0002 is the only publisher with a NULL status; ED0001 has 'D' and DIS001 has 'C'.
    ASSERT_EQ(none.rowCount(), 1);
    EXPECT_EQ(none.value(0, "codigo").toString(), "ED0002");   // empty status
    EXPECT_TRUE(RegisterRows(*ctx, Register::Status, true).columns().contains("valor"));
}

ZC_DB_TEST_SUITE(ListingsTest);
