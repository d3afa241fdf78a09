// Exam stock of a seller in kits of its school lists, and the exam and event inventory at a date.
#include "HeldGoodsFixture.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/LookupField.h"
#include "heldgoods/ExamInventory.h"
#include "heldgoods/SellerExamStock.h"
#include "heldgoods/forms/FrmEstVend.h"
#include "heldgoods/forms/FrmInvcli.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::heldgoods;

namespace {

QStringList kitRows(const KitResult& k) {
    QStringList out;
    // Kit rows show codprod_ff 0 with the list number in nbook, and loose products show 1 with
    // their code, as in "0:1=3" and "1:000013=3".
    for (const SellerStockRow& r : k.rows) out << QStringLiteral("%1:%2=%3").arg(r.codprod_ff).arg(r.nbook).arg(r.qtde);
    return out;
}

SellerStockRow product(const char* nbook, int qtde) { return {QString::fromLatin1(nbook), {}, {}, 0, qtde, 1}; }

}  // namespace

TEST(KitsTest, EarlierListsTakeSharedProductsFirst) {
    // Each list gives its number, name and position, followed by its products.
    const KitList a{{1, QStringLiteral("A"), 1}, {QStringLiteral("000011"), QStringLiteral("000012")}};
    const KitList b{{2, QStringLiteral("B"), 2}, {QStringLiteral("000012"), QStringLiteral("000013")}};
    const KitList missing{{3, QStringLiteral("C"), 3}, {QStringLiteral("000011"), QStringLiteral("000099")}};
    const KitList empty{{4, QStringLiteral("D"), 4}, {}};
    struct Case {
        const char* name;
        QList<SellerStockRow> held;
        QList<KitList> lists;
        QStringList rows;
        int kits;
    };
    // First case: list A takes min(3, 3) = 3 kits and uses up 000012, so B gets 0 kits and 000013
    // stays loose at 3. Second case: A takes min(2, 5) = 2, leaving 3 of 000012; B then takes
    // min(3, 4) = 3, leaving 1 of 000013, for 2 + 3 = 5 kits.
    const Case cases[] = {
        {"shared product used up by the first list", {product("000011", 3), product("000012", 3), product("000013", 3)}, {a, b},
         {"0:1=3", "1:000013=3"}, 3},
        {"scarcest product sets the count", {product("000011", 2), product("000012", 5), product("000013", 4)}, {a, b},
         {"0:1=2", "0:2=3", "1:000013=1"}, 5},
        {"a product not held gives no kit", {product("000011", 3)}, {missing}, {"1:000011=3"}, 0},
        // A list without products would otherwise count as any number of kits.
        {"a list without products gives no kit", {product("000011", 3)}, {empty}, {"1:000011=3"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KitResult k = GroupIntoKits(c.held, c.lists);
        EXPECT_EQ(kitRows(k), c.rows);
        EXPECT_EQ(k.kits, c.kits);
    }
}

TEST(InventoryEffectTest, MovementsChangeExamOrEvents) {
    struct Case { const char* op; const char* opant; const char* baixa; int exame, consig; };
    // Each case gives the change to the exam and event counts. With op 0 the effect follows opant,
    // and when opant is 2 it follows baixa. Op 2 or N counts only when opant is 1 or E as shown,
    // and 2 after E changes the event count.
    const Case cases[] = {
        {"1", "", "", 1, 0},  {"0", "1", "", 1, 0},  {"E", "", "", 0, 1},  {"0", "E", "", 0, 1},  {"3", "1", "", -1, 0},
        {"0", "3", "", -1, 0}, {"F", "", "", 0, -1}, {"2", "1", "", -1, 0}, {"N", "1", "", -1, 0}, {"2", "E", "", 0, -1},
        {"0", "2", "1", -1, 0}, {"0", "2", "E", 0, -1}, {"L", "", "", -1, 0}, {"0", "L", "", -1, 0},
        {"2", "", "", 0, 0},  {"N", "E", "", 0, 0},  {"0", "2", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + "/" + c.opant + "/" + c.baixa);
        const InventoryEffect e = InventoryEffectOf(QString::fromLatin1(c.op), QString::fromLatin1(c.opant), QString::fromLatin1(c.baixa));
        EXPECT_EQ(e.exame, c.exame);
        EXPECT_EQ(e.consig, c.consig);
    }
}

class SellerStockTest : public HeldGoodsTest {
protected:
    QStringList inventory(const QString& party, const QString& product, bool byName = false) {
        QStringList out;
        // The inventory date is fixed at 31/05/2026, so order 203, dated in June, is left out.
        for (const InventoryRow& r : ExamInventory(*ctx, {2026, 5, 31}, party, product, byName))
            out << QStringLiteral("%1 %2 %3/%4").arg(r.code, r.titulo).arg(r.exame).arg(r.consig);
        return out;
    }
};

TEST_P(SellerStockTest, InventoryPerHolderAndPerProduct) {
    // Each customer and the event that still hold the product; the event's sale counts on the event.
    EXPECT_EQ(inventory({}, QStringLiteral("000011")),
              (QStringList{"000100 JOSE DA SILVA 2/0", "000200 ESCOLA MODELO 4/0", "000900 VERA VENDEDORA 3/0", "EV0001 FEIRA DO LIVRO 0/5"}));
    // Settled lines count too; a product whose exam and event movements cancel out is left out.
    EXPECT_EQ(inventory(QStringLiteral("000100"), {}), (QStringList{"000012 RAMOS - VIDAS SECAS 7/0", "000013 ALENCAR - IRACEMA 2/0"}));
    // byName orders the rows by the author and title text, so ALENCAR comes before RAMOS.
    EXPECT_EQ(inventory(QStringLiteral("000100"), {}, true), (QStringList{"000013 ALENCAR - IRACEMA 2/0", "000012 RAMOS - VIDAS SECAS 7/0"}));
    // Only 000011 has an edition and a year, and these appear in its description.
    EXPECT_EQ(inventory(QStringLiteral("000900"), {}).first(), QStringLiteral("000011 ASSIS - DOM CASMURRO 2001 1 Ed 3/0"));
}

TEST_P(SellerStockTest, SellerScreenKeepsItsListsAndFormsKits) {
    TFrmEstVend form(*ctx);
    form.show();
    type(form.EdtVend->codeEdit(), QStringLiteral("V1"));
    ASSERT_EQ(form.GridListas->rowCount(), 2);
    EXPECT_EQ(form.LblListas->text(), QStringLiteral("2"));

    // The added list takes its name from ctrlista and the next position, 3.
    type(form.EdtLista, QStringLiteral("3"));
    QTest::mouseClick(form.BtnAdicionar, Qt::LeftButton);
    ASSERT_EQ(form.GridListas->rowCount(), 3);
    EXPECT_EQ(conn().scalar("SELECT nome || '@' || ordem FROM vd_listas WHERE vendedor = 'V1' AND nped = 3").toString(), QStringLiteral("LISTA C@3"));
    type(form.EdtLista, QStringLiteral("99"));
    QTest::mouseClick(form.BtnAdicionar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Lista não encontrada: 99"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM vd_listas").toInt(), 3);

    form.GridListas->selectRow(2);
    // The yes answer is queued before the click, so the delete confirmation is accepted.
    messages.answers.push_back(true);
    QTest::mouseClick(form.BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(messages.shown.back().text, QStringLiteral("Excluir a lista LISTA C deste vendedor?"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM vd_listas WHERE vendedor = 'V1'").toInt(), 2);

    QTest::mouseClick(form.BtnFiltrar, Qt::LeftButton);
    // 3 + 3 + 5 from the seller's order 210.
    EXPECT_EQ(form.LblQtde->text(), QStringLiteral("Qtde: 11"));
    QTest::mouseClick(form.RGKit, Qt::LeftButton);
    EXPECT_EQ(form.LblQtde->text(), QStringLiteral("Qtde: 0"));
    QTest::mouseClick(form.BtnFiltrar, Qt::LeftButton);
    // LISTA A makes min(3, 3) = 3 kits and uses up 000012, so LISTA B makes none. Toggling RGKit
    // cleared the count until the filter ran again.
    EXPECT_EQ(form.LblQtde->text(), QStringLiteral("Qtde: 11     Kits: 3"));
    const QString page = previewOf(form.BtnVis).join(QLatin1Char('\n'));
    EXPECT_TRUE(page.contains(QStringLiteral("Listas/Kits completos"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("LISTA A")));
    EXPECT_TRUE(page.contains(QStringLiteral("Produtos avulsos")));

    // V2 has no cod_cliente, so there is no held stock to list.
    type(form.EdtVend->codeEdit(), QStringLiteral("V2"));   // no account of its own
    QTest::mouseClick(form.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem Produtos com estes critérios"));
}

TEST_P(SellerStockTest, InventoryScreenAsksForACodeAndPreviews) {
    TFrmInvcli form(*ctx);
    form.show();
    form.dtFim->setDate({2026, 5, 31});
    // Without a party or product code the message is shown and no preview opens.
    EXPECT_TRUE(previewOf(form.BtnVis).isEmpty());
    EXPECT_EQ(messages.lastText(), QStringLiteral("Preencha o código do cliente ou do produto"));
    type(form.EdtCod->codeEdit(), QStringLiteral("000011"));
    const QString page = previewOf(form.BtnVis).join(QLatin1Char('\n'));
    // The date appears as dd/MM/yy, followed by the product code and title.
    EXPECT_TRUE(page.contains(QStringLiteral("Inventário: 31/05/26 - 000011 DOM CASMURRO"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("FEIRA DO LIVRO")));
    EXPECT_TRUE(page.contains(QStringLiteral("Congressos:")));
}

ZC_DB_TEST_SUITE(SellerStockTest);
