/*
 * Sets up a shared event scenario for the event screen tests, on top of the database fixture.
 * SetUp writes reference rows for parties, a payment form and three products, then the three event
 * orders with their lines, and finally builds an application context whose session is in branch
 * "001". Subclasses call EventsTest::SetUp first and add their own rows after it. Tests drive
 * screens built on ctx and check the database through conn() with count and value.
 */
#pragma once
// An event "EV0001" of branch "001" with two shipments of product 000011 (10 and 5 copies) and one of
// 000012 (3 copies), and the helpers that write the fixed-width lines of the event computers' files.
//
//   nped op  party   filial  nf   lines (nbook qtde/qtbaixa prunit)
//   100  E   EV0001  001     555  000011 10/0 30
//   101  E   EV0001  001     -    000011 5/0 30;  000012 3/0 20
//   102  E   EV0001  002     -    000011 4/0 30   (another branch)

#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <initializer_list>
#include <memory>
#include <utility>

class EventsTest : public zc::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Stops when the base fixture skipped the test or failed fatally, since the inserts below
        // would then run against a setup that did not complete.
        if (IsSkipped() || HasFatalFailure()) return;
        const char* rows[] = {
            "INSERT INTO base (obs) VALUES ('00S')",
            "INSERT INTO cliforn (codigo, tipo, nome, fj) VALUES ('EV0001', 'C', 'FEIRA DO LIVRO', 'J'), "
            "('000001', 'C', 'CONSUMIDOR', 'F'), ('ED0001', 'F', 'EDITORA ALFA', 'J'), ('001', 'X', 'LOJA CENTRO', NULL)",
            "UPDATE cliforn SET shortn = 'ALFA' WHERE codigo = 'ED0001'",
            "INSERT INTO fpg (codigo, nome, conta) VALUES ('R$', 'DINHEIRO', '1.01')",
            "INSERT INTO livros (nbook, title, author, publisher, edition, list, sellpr, prcusto, di, tpprod) VALUES "
            "('000011', 'DOM CASMURRO', 'ASSIS', 'ED0001', '1', 30, 30, 12, 'D', 'L'), "
            "('000012', 'VIDAS SECAS', 'RAMOS', 'ED0001', '', 20, 20, 8, 'D', 'L'), "
            "('000013', 'IRACEMA', 'ALENCAR', 'ED0001', '', 10, 10, 4, 'D', 'L')",
        };
        for (const char* sql : rows) exec(sql);
        // Each document becomes one ctr row plus one movcli row per line, and every line carries
        // its document's branch, qtbaixa 0 and shortn 'ALFA'.
        struct L { const char* nbook; int qtde; double prunit; };
        struct D { int nped; const char* filial; QVariant nf; std::initializer_list<L> lines; };
        const D docs[] = {{100, "001", 555, {{"000011", 10, 30}}},
                          {101, "001", QVariant(), {{"000011", 5, 30}, {"000012", 3, 20}}},
                          {102, "002", QVariant(), {{"000011", 4, 30}}}};
        for (const D& d : docs) {
            conn().execute("INSERT INTO ctr (nped, op, cliforn, tipo, filial, dtped, nf, vlped) VALUES (:n, 'E', 'EV0001', 'C', :f, :d, :nf, 1)",
                           {{":n", d.nped}, {":f", d.filial}, {":d", QDate(2026, 12, 1)}, {":nf", d.nf}});
            for (const L& l : d.lines)
                conn().execute("INSERT INTO movcli (nped, nbook, qtde, qtbaixa, prunit, shortn, filial) VALUES (:n, :b, :q, 0, :p, 'ALFA', :f)",
                               {{":n", d.nped}, {":b", l.nbook}, {":q", l.qtde}, {":p", l.prunit}, {":f", d.filial}});
        }
        // The session's branch "001" matches orders 100 and 101, while order 102 stays in branch
        // "002".
        zc::core::Session s;
        s.vFilial = QStringLiteral("001");
        s.vUsuario = QStringLiteral("MARIA");
        // The context is given the connection from openAnother(), not conn(), which the test keeps
        // for its own checks.
        ctx = std::make_unique<zc::core::AppContext>(openAnother(), s);
    }
    void TearDown() override {
        // Resets the context before the base teardown, so it is destroyed while the database setup
        // it was built on is still in place.
        ctx.reset();
        DbTest::TearDown();
    }
    void exec(const char* sql) { conn().execute(QString::fromUtf8(sql)); }
    // A NULL scalar, such as SUM over no rows, converts to 0 here.
    int count(const QString& sql, const zc::db::Params& p = {}) { return conn().scalar(sql, p).toInt(); }
    QVariant value(const QString& sql, const zc::db::Params& p = {}) { return conn().scalar(sql, p); }

public:
    // A line of the given width, blank but for the texts placed at their 1-based positions.
    static QString rec(int width, std::initializer_list<std::pair<int, QString>> fields) {
        QString s(width, QLatin1Char(' '));
        // Fields are applied in order, so a later one overwrites an overlapping earlier one, and
        // text running past the width is cut by left(width): rec(5, {{4, "XYZ"}}) gives "   XY".
        for (const auto& [pos, text] : fields) s.replace(pos - 1, text.size(), text);
        return s.left(width);
    }
protected:
    // Writes the lines (Windows-1252, CR LF) into the test's folder and returns the path.
    QString writeFile(const QString& name, const QStringList& lines) {
        const QString path = QDir(tempPath()).filePath(name);
        QFile f(path);
        // Truncate makes a second write under the same name replace the earlier content, which the
        // register import test relies on when it imports twice.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (const QString& l : lines) f.write((l + QStringLiteral("\r\n")).toLatin1());
        return path;
    }
    static void type(QLineEdit* e, const QString& text) {
        // Focus and selectAll make the typed text replace what the field held; the explicit
        // editingFinished makes the field's handlers run even if the Tab did not move focus.
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
        emit e->editingFinished();
    }
    static QString readAll(const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QString::fromLatin1(f.readAll());
    }

    std::unique_ptr<zc::core::AppContext> ctx;
    // Collects the messages the screens raise; tests read lastText() and preset answers for
    // questions.
    zc::core::MessageCapture messages;
};
