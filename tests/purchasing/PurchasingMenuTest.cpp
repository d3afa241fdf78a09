// The purchasing entries of the program's own menus open their screens (no test wiring), and the
// new Compras entries follow the consignment editions.
#include "ConsignmentFixture.h"

#include "purchasing/forms/FrmBxDevSimb.h"
#include "purchasing/forms/FrmCCsg.h"
#include "purchasing/forms/FrmPedRec.h"
#include "purchasing/forms/FrmPendEd.h"
#include "purchasing/forms/FrmPendEsc.h"
#include "purchasing/forms/FrmRepCsg.h"

using namespace zc;

namespace {

class PurchasingMenuTest : public zc::test::ConsignmentTest {};

// Each entry is checked twice: its id must be among shell::PurchasingActionIds(), and opening it
// from the real menu must show a dialog whose title equals the caption paired with it.
TEST_P(PurchasingMenuTest, EntriesOpenTheirScreens) {
    conn().execute("UPDATE base SET obs = '5'");   // schools: the pendency entries
    logIn(QStringLiteral("Tamblor"));
    const std::pair<const char*, const char*> entries[] = {
        {"aPedFF_AcertoConsig", "Pedido de Acerto de Consignação"}, {"aPedFF_BxDevSimb", "Baixa de Devolução Simbólica"},
        {"aRel_ProdConsig", "Produtos Consignados"},                {"aPedFF_RelPendEditora", "Pendências de Compra por Editora"},
        {"aPedFF_RelPendEscola", "Pendências de Compra por Escola"}, {"aExped_PedxRec", "Ped Cliente x Recebimento"}};
    for (const auto& [id, caption] : entries) {
        EXPECT_TRUE(shell::PurchasingActionIds().contains(QLatin1String(id))) << id;
        // The captions carry accented letters, so they are read with fromUtf8, while the plain
        // ASCII ids use fromLatin1.
        openFromMenu<QDialog>(id, [caption](QDialog* d) { EXPECT_EQ(d->windowTitle(), QString::fromUtf8(caption)); });
    }
}

// An edition without consignments must not let the user reach the two settlement entries.
TEST_P(PurchasingMenuTest, SettlementEntriesNeedAConsignmentEdition) {
    logIn(QStringLiteral("Kebrun"));
    for (const char* id : {"aPedFF_AcertoConsig", "aPedFF_BxDevSimb"}) {
        QAction* a = main->menus()->action(QString::fromLatin1(id));
        // Any one of these counts as unreachable: the action is absent, hidden or disabled.
        EXPECT_TRUE(!a || !a->isVisible() || !a->isEnabled()) << id;
    }
}

ZC_DB_TEST_SUITE(PurchasingMenuTest);

}  // namespace
