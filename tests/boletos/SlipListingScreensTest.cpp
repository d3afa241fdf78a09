// The slip listing as a user runs it from the menu: the slips each criterion lists, previewed.
#include "SlipFixture.h"

#include "boletos/forms/FrmListaBol.h"
#include "core/forms/FrmPreview.h"
#include "core/widgets/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

using namespace zc;
using namespace zc::boletos;

namespace {

class SlipListingScreensTest : public test::SlipScreenTest {
protected:
    // Returns the nreg of an order's slip receivables in creation order, so a[i] and b[i] stand
    // for the i-th instalment.
    QList<int> receivables(int nped) {
        db::Query q(conn(), "SELECT nreg FROM movfin WHERE nped = :n AND fpg = 'BR' ORDER BY nreg");
        q.bind(":n", nped).exec();
        QList<int> out;
        while (q.next()) out << q.toInt("nreg");
        return out;
    }
};

TEST_P(SlipListingScreensTest, EachCriterionListsItsSlips) {
    const QDate today = QDate::currentDate();
    const int sale = saveSlipSale();
    const QList<int> a = receivables(sale);
    const QList<int> b = receivables(saveSlipSale());
    // Gives a receivable its slip number and invoice number, dates it today, and sets the
    // write-off flag, which defaults to "N" (open).
    const auto set = [&](int nreg, const QVariant& nro, int nf, const char* baixa = "N") {
        conn().execute("UPDATE movfin SET nrobanco = :n, nf = :nf, dt_docto = :d, dtlcto = :d, baixa = :b WHERE nreg = :r",
                       {{":n", nro}, {":nf", nf}, {":d", today}, {":b", QString::fromLatin1(baixa)}, {":r", nreg}});
    };
    set(a[0], "000000000111", 0);
    set(a[1], "000000000222", 900);
    set(a[2], QVariant(), 0);                 // no slip yet (a missing number, not an empty one)
    set(b[0], "000000000333", 0, "E");        // written off
    set(b[1], "000000000444", 0);
    set(b[2], "000000000555", 0);
    // Dating b[1] and b[2] 40 days back, and writing off b[0], keeps every receivable of the
    // second sale out of all the expected lists below.
    conn().execute("UPDATE movfin SET dt_docto = :d, dtlcto = :d WHERE nreg IN (:x, :y)",
                   {{":d", today.addDays(-40)}, {":x", b[1]}, {":y", b[2]}});
    // Invoice 900 of the first sale is issued today at 18:30. The "evening issue" case checks that
    // filtering by invoice date still finds a[1] when the issue time is late in the day.
    conn().execute("INSERT INTO nfiscal (nped, nf, dtemissao) VALUES (:p, 900, :d)",
                   {{":p", sale}, {":d", QDateTime(today, QTime(18, 30))}});
    struct Case {
        const char* name;
        int status, dateKind;
        bool withoutSlip;
        QList<int> expected;
        QString message;
    };
    // status, dateKind and withoutSlip are combo indexes and a check state. a[2] has no slip
    // number and appears only with withoutSlip set. Status 2 combined with date kind 2 lists
    // nothing and shows kMsgStatus2PorNF instead.
    const Case cases[] = {
        {"all", 0, 0, false, {a[0], a[1]}, ""},
        {"with invoice", 1, 0, false, {a[1]}, ""},
        {"by invoice date, evening issue", 1, 2, false, {a[1]}, ""},
        {"without invoice", 2, 1, false, {a[0]}, ""},
        {"without invoice by invoice date", 2, 2, false, {}, kMsgStatus2PorNF},
        {"not issued", 0, 2, true, {a[2]}, ""},
    };
    auto main = mainWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::MessageCapture messages;
        withScreen<TFrmListaBol>(*main, "aBol_Listagem", [&](TFrmListaBol& f) {
            f.Status->setCurrentIndex(c.status);
            f.TpData->setCurrentIndex(c.dateKind);
            f.SemBoleto->setChecked(c.withoutSlip);
            bool previewed = false;
            // The preview hook is installed only when rows are expected. An empty result opens no
            // preview, so previewed must stay false.
            if (!c.expected.isEmpty())
                onModal<core::TFrmPreview>([&](core::TFrmPreview& p) {
                    previewed = true;
                    EXPECT_EQ(p.TituloRelatorio, "Listagem de Boletos");
                    EXPECT_GE(p.pageCount(), 1);
                    p.close();
                });
            QTest::mouseClick(f.BtnVis, Qt::LeftButton);
            EXPECT_EQ(previewed, !c.expected.isEmpty());
            if (c.message.isEmpty()) {
                QList<int> listed;
                // lastRows holds the rows of the most recent run, so the comparison also checks
                // their order.
                for (const SlipListingRow& r : f.lastRows()) listed << r.slip.nreg;
                EXPECT_EQ(listed, c.expected);
            } else {
                EXPECT_EQ(messages.lastText(), c.message);
            }
        });
    }
}

ZC_DB_TEST_SUITE(SlipListingScreensTest);

}  // namespace
