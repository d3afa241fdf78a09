/*
 * Tests fiscal numbering on the ctrdfe series row, selected by branch, note type and series. The
 * row holds the counter (numero) and a lock flag (imp). NextFiscalNumber locks the series and
 * moves the counter to the first number not used by the branch's own notes. ReleaseFiscalNumber
 * gives the number back and unlocks. SetFiscalSeriesLock unlocks and keeps the number.
 * BreakFiscalSeriesLock clears a lock when it is stale or when forced. A caller reserves a number,
 * then writes its note and unlocks in a single transaction.
 */
#include "LookupFixture.h"
#include "core/FiscalNumbering.h"
#include "core/Interaction.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace zc;
using namespace zc::core;

class FiscalNumberingTest : public test::LookupTest {
protected:
    void addSeries(int numero, const QString& filial = QStringLiteral("01")) {
        // The series starts unlocked (imp 0) at the given counter.
        db().execute("INSERT INTO ctrdfe (filial, tpnf, serie, numero, imp) VALUES (:f, 'NE', '1', :n, 0)",
                     {{":f", filial}, {":n", numero}});
    }
    void addNote(int nped, int nf, bool own = true, QVariant status = 0) {
        // nossanf marks the note as the branch's own; status defaults to 0, and a null QVariant
        // stores NULL.
        db().execute("INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, nossanf, statusnf) VALUES (:p, :nf, '1', 'NE', '01', :o, :s)",
                     {{":p", nped}, {":nf", nf}, {":o", own}, {":s", status}});
    }
    std::pair<int, bool> series() {
        // Returns (numero, imp) for branch 01, type NE, series 1, which is the only series that
        // addSeries writes by default.
        db::Query q(db(), "SELECT numero, imp FROM ctrdfe WHERE filial = '01' AND tpnf = 'NE' AND serie = '1'");
        q.exec();
        EXPECT_TRUE(q.next());
        return {q.toInt("numero"), q.flag("imp")};
    }
    ScriptedInteraction ui;
};

TEST_P(FiscalNumberingTest, ReserveSkipsOwnNumbersAndReleaseGivesBack) {
    addSeries(120);
    addNote(1, 121);
    addNote(2, 122);
    addNote(3, 124, false);   // a supplier's note does not count
    // From 120, the own notes 121 and 122 are skipped, so 123 is reserved and the series is
    // locked.
    EXPECT_EQ(NextFiscalNumber(*ctx, ui, "NE", "1"), "123");
    EXPECT_EQ(series(), std::make_pair(123, true));

    // Locked: refused, nothing changes.
    EXPECT_EQ(NextFiscalNumber(*ctx, ui, "NE", "1"), "");
    EXPECT_EQ(ui.messages, QStringList{kMsgOutroUsuarioImprimindo});
    EXPECT_EQ(series(), std::make_pair(123, true));

    // Releasing moves the counter back to 122, unlocks, and shows the given message.
    ReleaseFiscalNumber(*ctx, ui, "NE", "1", "Erro ao gerar número da nota!");
    EXPECT_EQ(ui.messages.last(), "Erro ao gerar número da nota!");
    EXPECT_EQ(series(), std::make_pair(122, false));
    EXPECT_EQ(NextFiscalNumber(*ctx, ui, "NE", "1"), "123");

    // Used: unlocked, the number stays taken.
    SetFiscalSeriesLock(*ctx, "NE", "1");
    EXPECT_EQ(series(), std::make_pair(123, false));
    // Once 123 is kept, the next number is 124, because the supplier's note numbered 124 does not
    // block it.
    EXPECT_EQ(NextFiscalNumber(*ctx, ui, "NE", "1"), "124");

    ui.messages.clear();
    EXPECT_EQ(NextFiscalNumber(*ctx, ui, "NC", "1"), "");
    // Type NC has no series row, so the result is empty with the not-registered message.
    EXPECT_EQ(ui.messages, QStringList{kMsgSerieNaoCadastrada});
}

TEST_P(FiscalNumberingTest, NegativeCounterStartsAtOne) {
    addSeries(-5);
    // A counter of -5 starts at 1, not at -4.
    EXPECT_EQ(FirstFreeFiscalNumber(*ctx, "NE", "1", -4), 1);
    EXPECT_EQ(NextFiscalNumber(*ctx, ui, "NE", "1"), "1");
}

TEST_P(FiscalNumberingTest, OnlyTheHolderReleasesAndStaleLocksAreTakenOver) {
    addSeries(10);
    auto other = newContext("OUTRO");
    ScriptedInteraction otherUi;
    // ctx reserves 11 and holds the lock for the remaining steps.
    EXPECT_EQ(NextFiscalNumber(*ctx, ui, "NE", "1"), "11");

    // The refused workstation "gives back" what it never got: the holder's lock and number stay.
    EXPECT_EQ(NextFiscalNumber(*other, otherUi, "NE", "1"), "");
    // Neither the release nor the unlock from the workstation that did not hold the lock has any
    // effect.
    ReleaseFiscalNumber(*other, otherUi, "NE", "1", {});
    SetFiscalSeriesLock(*other, "NE", "1");
    EXPECT_EQ(series(), std::make_pair(11, true));
    EXPECT_FALSE(BreakFiscalSeriesLock(*other, "NE", "1"));   // not stale yet

    // The holder stops mid-issue (its session is gone) and the lock grows old.
    ctx.reset();
    // imp_em is moved back kStaleFiscalLockMinutes + 1 minutes, which makes the lock stale so
    // other can take over with 12.
    other->db().execute("UPDATE ctrdfe SET imp_em = :t", {{":t", other->clock().pegaDataHora().addSecs(-(kStaleFiscalLockMinutes + 1) * 60)}});
    EXPECT_EQ(NextFiscalNumber(*other, otherUi, "NE", "1"), "12");
    EXPECT_EQ(other->db().scalar("SELECT imp_por FROM ctrdfe").toString(), FiscalLockOwner(*other));

    // A late release of the old holder cannot undo the new reservation.
    ctx = newContext("TESTE");
    ReleaseFiscalNumber(*ctx, ui, "NE", "1", {});
    EXPECT_EQ(series(), std::make_pair(12, true));
    SetFiscalSeriesLock(*other, "NE", "1");
    EXPECT_EQ(series(), std::make_pair(12, false));

    // The administrator's break.
    EXPECT_EQ(NextFiscalNumber(*ctx, ui, "NE", "1"), "13");
    EXPECT_FALSE(BreakFiscalSeriesLock(*other, "NE", "1"));
    // Only the forced break clears a fresh lock, and the counter stays at 13.
    EXPECT_TRUE(BreakFiscalSeriesLock(*other, "NE", "1", true));
    EXPECT_EQ(series(), std::make_pair(13, false));
}

// Each workstation reserves, writes its fiscal record with the number and unlocks in one transaction,
// as the order engine does; a refused reservation is tried again.
TEST_P(FiscalNumberingTest, TwoWorkstationsNeverGetTheSameNumber) {
    // Starting from 0, the 50 reservations must be exactly 1 through 50.
    addSeries(0);
    constexpr int kEach = 25;
    std::vector<int> got[2];
    std::atomic<int> failures{0};
    auto work = [&](int w) {
        try {
            auto c = newContext(QStringLiteral("WS%1").arg(w));
            ScriptedInteraction wui;
            while (int(got[w].size()) < kEach) {
                const QString n = NextFiscalNumber(*c, wui, "NE", "1");
                // An empty result means the other worker holds the lock; the thread yields and
                // tries again.
                if (n.isEmpty()) {
                    std::this_thread::yield();
                    continue;
                }
                db::Transaction tx(c->db());
                // The series is unlocked inside the same transaction that writes the note, as the
                // comment above the test describes.
                SetFiscalSeriesLock(*c, "NE", "1");
                c->db().execute("INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, nossanf, statusnf) "
                                "VALUES (:p, :nf, '1', 'NE', '01', 1, 0)",
                                {{":p", w * 1000 + int(got[w].size())}, {":nf", n.toInt()}});
                tx.commit();
                got[w].push_back(n.toInt());
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            ++failures;
        }
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    ASSERT_EQ(failures, 0);
    std::vector<int> all = got[0];
    all.insert(all.end(), got[1].begin(), got[1].end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), size_t(2 * kEach));
    for (int i = 0; i < 2 * kEach; ++i) EXPECT_EQ(all[i], i + 1);
    // After both threads finish, the series stands at 50 and is unlocked.
    EXPECT_EQ(series(), std::make_pair(2 * kEach, false));
}

TEST_P(FiscalNumberingTest, FiscalLockDateAndInvoiceStatus) {
    // Without any company row, no lock message is shown.
    EXPECT_FALSE(ShowFiscalLockMessage(*ctx, ui, QDateTime(QDate(2020, 1, 1), QTime(0, 0))));   // no company row
    db().execute("INSERT INTO empresa (filial, travafiscal) VALUES ('01', NULL)");
    EXPECT_FALSE(ShowFiscalLockMessage(*ctx, ui, QDateTime(QDate(2020, 1, 1), QTime(0, 0))));
    db().execute("UPDATE empresa SET travafiscal = :d", {{":d", QDate(2024, 1, 31)}});
    struct Case { QDateTime when; bool refused; };
    // Dates up to the end of 31 January are refused; from 1 February they are accepted.
    const Case cases[] = {
        {QDateTime(QDate(2024, 1, 30), QTime(9, 0)), true},
        {QDateTime(QDate(2024, 1, 31), QTime(0, 0)), true},
        {QDateTime(QDate(2024, 1, 31), QTime(15, 30)), true},   // the lock day, whatever the time
        {QDateTime(QDate(2024, 2, 1), QTime(0, 0)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when.toString(Qt::ISODate).toStdString());
        ui.messages.clear();
        EXPECT_EQ(ShowFiscalLockMessage(*ctx, ui, c.when), c.refused);
        EXPECT_EQ(ui.messages, c.refused ? QStringList{"A data do pedido é inferior a data da Trava Fiscal\r"
                                                       "Procure o departamento financeiro/contábil."}
                                         : QStringList{});
    }
    addNote(1, 50, true, 0);
    addNote(2, 51, true, 9);
    addNote(3, 52, true, QVariant());
    addNote(4, 53, false, 0);
    // Only an own note with status 0 counts. Status 9, a NULL status, a supplier's note and
    // another branch all give false.
    EXPECT_TRUE(InvoiceStatus(*ctx, 50, "1", "NE"));
    EXPECT_FALSE(InvoiceStatus(*ctx, 51, "1", "NE"));
    EXPECT_FALSE(InvoiceStatus(*ctx, 52, "1", "NE"));
    EXPECT_FALSE(InvoiceStatus(*ctx, 53, "1", "NE"));
    EXPECT_FALSE(InvoiceStatus(*ctx, 50, "1", "NE", "02"));
}

ZC_DB_TEST_SUITE(FiscalNumberingTest);
