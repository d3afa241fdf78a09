// The order files of a purchase order mailed to a supplier, layout by layout.
#include "integration/SupplierOrderFiles.h"

#include <gtest/gtest.h>

using namespace zc::integration;

namespace {

// The company name ends in a space: fixed-width layouts trim it and the ';' layouts keep it.
SupplierOrderHeader header() {
    SupplierOrderHeader h;
    h.taxId = "12345678000190";
    h.razSocial = "LIVRARIA CENTRAL LTDA ";
    h.contato = "JOSE";
    h.telRes = "1133334444";
    h.companyEmail = "loja@central.com.br";
    h.usuario = "ANA";
    h.filial = "01";
    h.remarks = {"Entregar pela manha", "Nota com pedido"};
    h.today = QDate(2025, 3, 3);
    h.vNPed = 4321;
    return h;
}
// The second code carries three trailing spaces, trimmed the same way as the company name.
const QList<SupplierOrderItem> kItems = {{4321, "9788535902778", "DOM CASMURRO", 3}, {4321, "8535902775   ", "VIDAS SECAS", 12}};

QString pad(const QString& s, int w) { return s.leftJustified(w, ' '); }

}  // namespace

// Totals trace back to the items: 15 is 3 + 12. PedidoWZ ends with FIM, the total quantity and the
// line count 7, trailer included. TextoFixo and CSV end with 15 and their own 4 lines. Oxford
// numbers every record 0001 to 0005 and joins the remarks with ';' where the others use a space.
TEST(SupplierOrderFilesTest, Layouts) {
    const SupplierOrderHeader h = header();
    struct Case { SupplierOrderLayout layout; QString name; QStringList lines; };
    const Case cases[] = {
        {SupplierOrderLayout::PedidoWZ, "PED_12345678000190_004321.TXT",
         {"PED" + pad("12345678000190", 14) + pad("LIVRARIA CENTRAL LTDA", 60) + "0004321" + "03032025",
          "CTT" + pad("JOSE", 20) + pad("1133334444", 20),
          "ITP" + pad("9788535902778", 13) + pad("DOM CASMURRO", 75) + "000003",
          "ITP" + pad("8535902775", 13) + pad("VIDAS SECAS", 75) + "000012",
          "OBSEntregar pela manha", "OBSNota com pedido", "FIM000015000007"}},
        {SupplierOrderLayout::TextoFixo, "PED01004321.TXT",
         {"0" + pad("12345678000190", 14) + pad("LIVRARIA CENTRAL LTDA", 60) + "03032025" + pad("ANA", 10) +
              pad("Entregar pela manha Nota com pedido", 100),
          "10004321" + pad("9788535902778", 13) + "000003", "10004321" + pad("8535902775", 13) + "000012", "5000015000004"}},
        {SupplierOrderLayout::TextoCSV, "PED01004321.TXT",
         {"0;12345678000190;LIVRARIA CENTRAL LTDA ;03032025;ANA;Entregar pela manha Nota com pedido", "1;4321;9788535902778;3",
          "1;4321;8535902775   ;12", "5;15;4"}},
        {SupplierOrderLayout::Pearson, "PED01004321.TXT",
         {"0;12345678000190;LIVRARIA CENTRAL LTDA ;ANA;Entregar pela manha Nota com pedido;20250303;1",
          "1;4321;20250303;9788535902778;3;DOM CASMURRO;1", "1;4321;20250303;8535902775   ;12;VIDAS SECAS;2", "5;15;1;3"}},
        {SupplierOrderLayout::Loyola, "PedidoLoyola004321.TXT",
         {"M03/03/2025004321" + QString(20, ' ') + "12345678000190", "I39788535902778" + QString(17, ' ') + "000010000000003",
          "I38535902775   " + QString(17, ' ') + "000020000000012"}},
        {SupplierOrderLayout::Oxford, "PED01004321.TXT",
         {"00" + pad("12345678000190", 14) + pad("LIVRARIA CENTRAL LTDA", 40) + pad("ANA", 30) +
              pad("Entregar pela manha;Nota com pedido", 100) + "20250303" + "0001",
          "01" + QString("0000004321") + "20250303" + pad("9788535902778", 20) + "00003" + QString(100, ' ') + "0002",
          "01" + QString("0000004321") + "20250303" + pad("8535902775", 20) + "00012" + QString(100, ' ') + "0003",
          "02" + QString("0000004321") + "01  007" + "0004" + pad("loja@central.com.br", 100), "05" + QString("0015") + "      0005"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SupplierOrderLayoutNames().at(int(c.layout)).toStdString());
        EXPECT_EQ(SupplierOrderFileName(c.layout, h, kItems), c.name);
        EXPECT_EQ(SupplierOrderLines(c.layout, h, kItems), c.lines);
    }
    // The user's signature replaces the company contact; Pearson's own name on the installations that use it.
    SupplierOrderHeader u = h;
    u.userEmail = "ana@central.com.br";
    u.userName = "Ana Maria de Souza Albuquerque";
    u.userPhone = "11 99999-0000";
    u.baseObs = "00S";
    EXPECT_EQ(SupplierOrderLines(SupplierOrderLayout::PedidoWZ, u, kItems).at(1), "CTT" + pad("Ana Maria de Souza A", 20) + pad("11 99999-0000", 20));
    EXPECT_TRUE(SupplierOrderLines(SupplierOrderLayout::Oxford, u, kItems).at(3).endsWith(pad("ana@central.com.br", 100)));
    EXPECT_EQ(SupplierOrderFileName(SupplierOrderLayout::Pearson, u, kItems), "SBS25030301.TXT");
}
