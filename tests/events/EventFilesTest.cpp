// The exchange files written for branches and event computers: their fixed columns, the round trip
// through the branch transfer import, and the event stock export screen producing the file.
#include "EventsFixture.h"

#include "common/ModalWindow.h"
#include "core/widgets/Lookups.h"
#include "events/ExchangeFiles.h"
#include "events/forms/FrmEtiqEv.h"
#include "events/forms/FrmRotEmail.h"
#include "stock/BranchTransfer.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace zc;

// Checks the fixed-column lines that ExchangeFileLines writes: a header line and one line per
// item.
TEST_P(EventsTest, TransferHeaderAndItemColumns) {
    // Catalogue fields are filled in so that they show up in the item line; espec supplies the
    // subject's name.
    exec("UPDATE livros SET isbn1 = '9788500000011', peso = 0.35, statcd = 'A', subj1 = 'LIT' WHERE nbook = '000011'");
    exec("INSERT INTO espec (codigo, nome) VALUES ('LIT', 'LITERATURA')");
    events::ExchangeDocument doc;
    doc.filial = "01";
    doc.nped = 815;
    doc.value = Money::fromDouble(150);
    doc.date = QDate(2026, 12, 13);
    // The second item is not in the catalogue and has a negative price with three decimals.
    doc.items = {{"000011", 12, Money::fromDouble(30), Money::fromDouble(27.5)}, {"NOPROD", 2, Money::fromDouble(2), Money::fromDouble(-1.234)}};
    const QStringList t = events::ExchangeFileLines(*ctx, events::FileRoutine::TransferenciaSaida, doc);
    ASSERT_EQ(t.size(), 3);
    // Header of the transfer: "T", branch padded to 3, number left-aligned in 7, value in cents
    // right-aligned in 8 (150 gives 15000), 8 blanks, then the date as dd/MM/yy.
    EXPECT_EQ(t[0], QString("T") + "01 " + "815    " + "   15000" + "      " + "  " + "13/12/26");
    // Every item line is exactly 258 characters long.
    ASSERT_EQ(t[1].size(), 258);
    // The 6-character product code is followed at once by the 13-digit ISBN.
    EXPECT_EQ(t[1].mid(0, 19), "0000119788500000011");
    EXPECT_EQ(t[1].mid(114, 6), "ED0001");
    EXPECT_EQ(t[1].mid(126, 12), "EDITORA ALFA");
    EXPECT_EQ(t[1].mid(176, 7), "AL  LIT");
    EXPECT_EQ(t[1].mid(183, 10), "LITERATURA");
    // From column 233: weight in 5 ("00.35"), quantity in 4 ("0012"), list price in 8 cents
    // ("00003000") and unit price in 8 cents ("00002750"), ending at 258.
    EXPECT_EQ(t[1].mid(233), QString("00.35") + "0012" + "00003000" + "00002750");
    // A product missing from the catalogue: blank fields, weight 0; the sign stays before the digits.
    EXPECT_EQ(t[2].mid(6, 227).trimmed(), QString());
    // -1.234 becomes -123 cents, zero-padded on the left to "0000-123".
    EXPECT_EQ(t[2].mid(233), QString("00000") + "0002" + "00000200" + "0000-123");
    // The event header right-aligns branch and number; a branch order starts with "P".
    EXPECT_EQ(events::ExchangeFileLines(*ctx, events::FileRoutine::EstoqueCongresso, doc)[0], QString("E") + " 01" + "    815" + "   15000" + "        " + "13/12/26");
    EXPECT_EQ(events::ExchangeFileLines(*ctx, events::FileRoutine::PedidoFilial, doc)[0].left(1), "P");
    // CentsText gives the sign and digits only; padding with zeros puts the zeros before the sign.
    EXPECT_EQ(events::CentsText(Money::fromDouble(-12.34)).rightJustified(8, '0'), "000-1234");
    // The name is the routine letter, the branch, the number and ".TXT"; a branch containing path
    // characters yields an empty name.
    EXPECT_EQ(events::ExchangeFileName(events::FileRoutine::EstoqueCongresso, "001", 101), "E001101.TXT");
    EXPECT_EQ(events::ExchangeFileName(events::FileRoutine::EstoqueCongresso, "../", 101), QString());
}

// Each of the three routines is written to disk and read back by the branch import; only the
// branch order is read as an order.
TEST_P(EventsTest, ExchangeFilesReadBackByTheBranchImport) {
    // An ISBN derived from each code lets the importer match the products already registered.
    exec("UPDATE livros SET isbn1 = '97885' || nbook");
    events::ExchangeDocument doc;
    doc.filial = "001";
    doc.nped = 101;
    doc.value = Money::fromDouble(210);
    doc.nf = "4321";
    doc.serie = "1";
    doc.date = QDate(2026, 12, 13);
    // Shipment 101 gives two items: 5 of 000011 at list price 30 and 3 of 000012 at unit price 20.
    doc.items = events::DocumentItems(*ctx, 101);
    struct Case { events::FileRoutine routine; bool order; };
    for (const Case c : {Case{events::FileRoutine::TransferenciaSaida, false}, Case{events::FileRoutine::EstoqueCongresso, false},
                         Case{events::FileRoutine::PedidoFilial, true}}) {
        const QString path = QDir(tempPath()).filePath(events::ExchangeFileName(c.routine, doc.filial, doc.nped));
        ASSERT_TRUE(events::SaveTextLines(path, events::ExchangeFileLines(*ctx, c.routine, doc)));
        const stock::BranchImport imp = stock::ReadBranchFile(*ctx, path, c.order);
        EXPECT_EQ(imp.doc.origin, "001");
        EXPECT_EQ(imp.doc.nped, "101");
        EXPECT_EQ(imp.doc.nf, "4321");
        EXPECT_EQ(imp.doc.serie, "1");
        EXPECT_EQ(imp.doc.value, Money::fromDouble(210));
        EXPECT_EQ(imp.doc.date, QDate(2026, 12, 13));
        ASSERT_EQ(imp.items.size(), 2u);
        EXPECT_EQ(imp.items[0].NBOOK, "000011");
        EXPECT_EQ(imp.items[0].QTDE, 5);
        EXPECT_EQ(imp.items[0].PRLISTA, Money::fromDouble(30));
        EXPECT_EQ(imp.items[1].NBOOK, "000012");
        EXPECT_EQ(imp.items[1].QTDE, 3);
        EXPECT_EQ(imp.items[1].PRUNIT, Money::fromDouble(20));
    }
    // Nothing new was registered: the products were known.
    EXPECT_EQ(count("SELECT COUNT(*) FROM livros"), 3);
}

TEST_P(EventsTest, StockExportScreenWritesTheShipmentFile) {
    exec("UPDATE livros SET isbn1 = '97885' || nbook");
    exec("UPDATE ctr SET nf = 4321, serie = '1' WHERE nped = 100");
    // Dirdados points at the temp directory, so any default path of the export lands there.
    ctx->session().Dirdados = tempPath() + "/";
    events::TFrmExpCgr f(*ctx);
    f.show();
    auto* imp = f.findChild<QPushButton*>("BtnImp");
    EXPECT_TRUE(imp->isEnabled());
    type(f.DBForn->codeEdit(), QStringLiteral("EV0001"));
    QTest::mouseClick(f.findChild<QPushButton*>("BtnFiltrar"), Qt::LeftButton);
    auto* grid = f.findChild<QTableView*>("DBGrid1");
    // Two shipments of EV0001 in the branch are listed; row 0 is shipment 100.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    grid->setCurrentIndex(grid->model()->index(0, 0));
    const QString target = QDir(tempPath()).filePath("copia.txt");
    QString shown;
    auto pending = test::OnModal("FrmRotEmail", [&](QWidget* w) {
        auto* rot = static_cast<events::TFrmRotEmail*>(w);
        shown = rot->NomeArq->text();
        // The e-mail button is disabled in this window.
        EXPECT_FALSE(rot->BtnEmail->isEnabled());
        // A cancelled save dialog writes nothing.
        rot->askSaveFile = [](const QString&) { return QString(); };
        QTest::mouseClick(rot->BtnDisk, Qt::LeftButton);
        EXPECT_FALSE(QFile::exists(QDir(rot->sPath()).filePath(shown)));
        rot->askSaveFile = [&](const QString& suggested) {
            // The suggested name follows ExchangeFileName: "E", branch 001, order 100.
            EXPECT_EQ(suggested, "E001100.TXT");
            return target;
        };
        QTest::mouseClick(rot->BtnDisk, Qt::LeftButton);
        QTest::mouseClick(rot->BtnCancelar, Qt::LeftButton);
    });
    QTest::mouseClick(imp, Qt::LeftButton);
    ASSERT_TRUE(pending.ran());
    EXPECT_EQ(shown, "E001100.TXT");
    const QString text = readAll(target);
    // Header with branch 001, number right-aligned in 7, value in 8, nf left-aligned in 6 and
    // series in 2. On failure the streamed text shows the whole file.
    ASSERT_TRUE(text.startsWith(QString("E") + "001" + "    100" + "     100" + "4321  " + "1 ")) << text.toStdString();
    // Lines end in CRLF.
    EXPECT_TRUE(text.endsWith("\r\n"));
    const stock::BranchImport back = stock::ReadBranchFile(*ctx, target, false);
    ASSERT_EQ(back.items.size(), 1u);
    EXPECT_EQ(back.items[0].NBOOK, "000011");
    EXPECT_EQ(back.items[0].QTDE, 10);
    // The shipment is left as it was.
    EXPECT_EQ(count("SELECT COUNT(*) FROM movcli WHERE nped = 100 AND qtbaixa = 0"), 1);
}
