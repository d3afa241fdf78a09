/*
 * Gives each sales report test a seeded database and an application context. SetUp runs the base
 * database setup first and returns early when that skipped or failed. It then inserts the
 * reference rows, then each document into ctr with its lines in movcli, and only then builds ctx
 * on the connection from openAnother(), with branch 001 and user MARIA. Tests change data through
 * conn() and read reports through ctx, and derived fixtures must call this SetUp before their own
 * inserts. The static helpers drive widgets as a user would, while previewOf, hasLine and messages
 * read what a screen printed or said.
 */
#pragma once
// A small bookshop for the sales reports: branch "001", two customers (one person, one company), two
// publishers (one at home, one abroad), three products, two sellers, an event, and the documents of
// May 2026 (sales, a credit sale, a return, a cancelled sale, a settled exam, an event's shipment,
// return and sale), one April sale and one of 2024.
//
//   nped op bx  party   seller day         products (qtde x list/unit)               vlped
//   100  2      000100  V1     04/05 10:15  000011 2x30/27, 000012 3x20/20            114 (freight 6)
//   101  N      000200  V2     10/05 15:40  000011 1x30/30                            30  (note 55)
//   102  4      000100  V1     10/05 16:05  000012 1x20/20                            20  (return)
//   103  2      000200  V2     12/05 11:00  000013 4x10/9                             36
//   104  0  2   000200  V2     20/05 11:30  000013 -4x10/9                            -36 (cancels 103)
//   105  1  2   000100  V1     15/05 09:00  000011 1x30/30                            30
//   106  2      000100  V1     06/05 14:00  000011 5x30/25 at event EV0001            125
//   107  E      EV0001         02/05        000011 10x30/30 (sent to the event)
//   108  F      EV0001         25/05        000011 3x30/30 (back from the event)
//   109  2      000100  V1     10/04/2026   000012 1x20/20                            20
//   110  2      000100  V1     01/03/2024   000011 2x30/30                            60

#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "core/forms/FrmPreview.h"
#include "core/widgets/Messages.h"
#include "sales/reports/SalesSql.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

class SalesDbTest : public zc::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The single base row starts with an empty obs, which setObs rewrites per test.
        const char* rows[] = {
            "INSERT INTO base (obs) VALUES ('')",
            "INSERT INTO empresa (filial, nome, razsocial, cgc, ordemped) VALUES ('001', 'LIVRARIA CENTRAL', 'LIVRARIA CENTRAL LTDA', "
            "'11222333000181', 'T')",
            "INSERT INTO cliforn (codigo, tipo, nome, fj, ativo, vendedor, cgc, telres) VALUES "
            "('000100', 'C', 'JOSE DA SILVA', 'F', 'S', 'V1', '11144477735', '2122223333'), "
            "('000200', 'C', 'ESCOLA MODELO', 'J', 'N', 'V1', '11222333000181', NULL), "
            "('EV0001', 'C', 'FEIRA DO LIVRO', 'J', 'S', NULL, NULL, NULL), "
            "('001', 'X', 'LOJA CENTRO', NULL, 'S', NULL, NULL, NULL)",
            "INSERT INTO cliforn (codigo, tipo, nome, shortn, pais, distrib, descn, fpg, condpg, fatmin, status, desccli, ativo) VALUES "
            "('ED0001', 'F', 'EDITORA ALFA', 'ALFA', NULL, 'DIS001', 40, 'BL', '30/60', 100, 'D', 35, 'S'), "
            "('ED0002', 'F', 'EDITORA BETA', NULL, 249, NULL, 30, NULL, NULL, NULL, NULL, 25, 'N'), "
            "('DIS001', 'F', 'DISTRIBUIDORA UM', NULL, 0, NULL, 0, NULL, NULL, NULL, 'C', 0, 'S')",
            "INSERT INTO vendedor (codigo, nome, comissao, ativo, filial) VALUES ('V1', 'VERA', 2, 1, '001'), ('V2', 'VITOR', 4, 1, '001')",
            "INSERT INTO livros (nbook, isbn1, title, author, publisher, edition, list, prcusto, statcd, cst, ativo) VALUES "
            "('000011', '9788500000011', 'DOM CASMURRO', 'ASSIS', 'ED0001', '1', 30, 0, '', '10', 1), "
            "('000012', '9788500000012', 'VIDAS SECAS', 'RAMOS', 'ED0002', '2', 20, 8, '', '20', 1), "
            "('000013', '9788500000013', 'IRACEMA', 'ALENCAR', 'ED0001', '', 10, NULL, 'P', '10', 1)",
            "INSERT INTO estoque (nbook, filial, disp) VALUES ('000011', '001', 5), ('000012', '001', 0)",
            "INSERT INTO secao (codigo, nome) VALUES ('10', 'ROMANCE'), ('20', 'POESIA')",
            "INSERT INTO paises (codigo, nome) VALUES (249, 'ESTADOS UNIDOS')",
            "INSERT INTO fpg (codigo, nome, dc, ativo) VALUES ('R$', 'DINHEIRO', 'C', 1), ('CH', 'CHEQUE', 'C', 1)",
        };
        // Each statement is converted from UTF-8, so accented text would arrive intact.
        for (const char* sql : rows) conn().execute(QString::fromUtf8(sql));
        struct L { const char* nbook; int qtde; double list, unit; };
        // One ctr header: bx, seller and cgr may be null, and an nf of 0 means no note.
        struct D { int nped; const char* op; const char* bx; const char* party; const char* seller; QDate day; const char* hora;
                   std::initializer_list<L> lines; double vlped, frete; const char* cgr; int nf; };
        const D docs[] = {
            {100, "2", nullptr, "000100", "V1", {2026, 5, 4}, "10:15", {{"000011", 2, 30, 27}, {"000012", 3, 20, 20}}, 114, 6, nullptr, 0},
            {101, "N", nullptr, "000200", "V2", {2026, 5, 10}, "15:40", {{"000011", 1, 30, 30}}, 30, 0, nullptr, 55},
            {102, "4", nullptr, "000100", "V1", {2026, 5, 10}, "16:05", {{"000012", 1, 20, 20}}, 20, 0, nullptr, 0},
            {103, "2", nullptr, "000200", "V2", {2026, 5, 12}, "11:00", {{"000013", 4, 10, 9}}, 36, 0, nullptr, 0},
            {104, "0", "2", "000200", "V2", {2026, 5, 20}, "11:30", {{"000013", -4, 10, 9}}, -36, 0, nullptr, 0},
            {105, "1", "2", "000100", "V1", {2026, 5, 15}, "09:00", {{"000011", 1, 30, 30}}, 30, 0, nullptr, 0},
            {106, "2", nullptr, "000100", "V1", {2026, 5, 6}, "14:00", {{"000011", 5, 30, 25}}, 125, 0, "EV0001", 0},
            {107, "E", nullptr, "EV0001", nullptr, {2026, 5, 2}, "08:00", {{"000011", 10, 30, 30}}, 300, 0, nullptr, 0},
            {108, "F", nullptr, "EV0001", nullptr, {2026, 5, 25}, "08:00", {{"000011", 3, 30, 30}}, 90, 0, nullptr, 0},
            {109, "2", nullptr, "000100", "V1", {2026, 4, 10}, "10:00", {{"000012", 1, 20, 20}}, 20, 0, nullptr, 0},
            {110, "2", nullptr, "000100", "V1", {2024, 3, 1}, "10:00", {{"000011", 2, 30, 30}}, 60, 0, nullptr, 0},
        };
        // Null pointers become null QVariants, so those columns are stored as SQL NULL, not as
        // empty text.
        const auto text = [](const char* s) { return s ? QVariant(QString::fromLatin1(s)) : QVariant(); };
        for (const D& d : docs) {
            // dt_docto is each order day at 10:00, so selection by document date matches the order
            // date until a test moves it. Only 101 is paid by CH, the rest by R$, and nf is bound
            // only when non-zero.
            conn().execute("INSERT INTO ctr (nped, op, bx, cliforn, vendedor, filial, dtped, dt_docto, hora, fpg, vlped, vlfrete, cgr, nf) "
                           "VALUES (:n, :op, :bx, :c, :v, '001', :d, :dd, :h, :fpg, :vl, :fr, :cgr, :nf)",
                           {{":n", d.nped}, {":op", d.op}, {":bx", text(d.bx)}, {":c", d.party}, {":v", text(d.seller)},
                            {":d", d.day}, {":dd", QDateTime(d.day, QTime(10, 0))}, {":h", d.hora},
                            {":fpg", d.nped == 101 ? QStringLiteral("CH") : QStringLiteral("R$")}, {":vl", d.vlped}, {":fr", d.frete},
                            {":cgr", text(d.cgr)}, {":nf", d.nf ? QVariant(d.nf) : QVariant()}});
            // Each line becomes its own movcli row under the document's nped, keeping its sign, as
            // in 104's -4.
            for (const L& l : d.lines)
                conn().execute("INSERT INTO movcli (nped, nbook, qtde, prlista, prunit) VALUES (:n, :b, :q, :l, :u)",
                               {{":n", d.nped}, {":b", l.nbook}, {":q", l.qtde}, {":l", l.list}, {":u", l.unit}});
        }
        zc::core::Session s;
        // The session branch matches the empresa row and every document's filial.
        s.vFilial = QStringLiteral("001");
        s.vUsuario = QStringLiteral("MARIA");
        ctx = std::make_unique<zc::core::AppContext>(openAnother(), s);
    }
    void TearDown() override {
        // The context is released before the base teardown runs, so it does not outlive what the
        // base tears down.
        ctx.reset();
        DbTest::TearDown();
    }
    // Rewrites obs on every base row; the fixture inserts exactly one.
    void setObs(const QString& obs) { conn().execute("UPDATE base SET obs = :o", {{":o", obs}}); }
    // May 2026, from the 1st through the 31st.
    static zc::sales::Period may() { return {{2026, 5, 1}, {2026, 5, 31}}; }
    // Types into a field as a user does and leaves it.
    static void type(QLineEdit* e, const QString& text) {
        e->setFocus();
        // Selecting everything first makes the typed text replace the field's current content.
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
        // Emitted by hand so the field's handlers run even when the Tab did not move focus out of
        // it.
        emit e->editingFinished();
    }
    static void choose(QComboBox* c, const QString& text) {
        // For a missing text, findText gives -1, which clears the combo box and sends
        // activated(-1).
        const int i = c->findText(text);
        c->setCurrentIndex(i);
        // setCurrentIndex alone does not send activated, which Qt keeps for user choices, so it is
        // emitted by hand.
        emit c->activated(i);
    }
    // Clicks a button that opens the report preview and returns the texts of its pages (empty when
    // no preview opened); the preview is closed.
    static QStringList previewOf(QAbstractButton* button) {
        QStringList texts;
        // Queued before the click, the timer fires inside the modal preview's event loop, copies
        // every page's texts and closes the preview so the click returns.
        QTimer::singleShot(0, [&texts] {
            if (auto* pv = qobject_cast<zc::core::TFrmPreview*>(QApplication::activeModalWidget())) {
                for (int p = 0; p < pv->document().pageCount(); ++p) texts << pv->document().pageTexts(p);
                pv->close();
            }
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // When no modal preview opened, the pending timer runs here, so the lambda's reference to
        // texts is used before texts goes out of scope.
        QCoreApplication::processEvents();
        return texts;
    }
    // Matches a whole line exactly, never a substring; tests search page.join('|') when they need
    // substrings.
    static bool hasLine(const QStringList& texts, const QString& line) { return texts.contains(line); }
    std::unique_ptr<zc::core::AppContext> ctx;
    // Gathers the messages the screens show, which tests read through lastText and shown.
    zc::core::MessageCapture messages;
};
