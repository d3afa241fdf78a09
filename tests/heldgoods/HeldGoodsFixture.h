/*
 * Fills a test database with the party, seller, product, stock, school list and held goods rows
 * described above, then builds an AppContext for branch 001 and user MARIA for the held goods
 * tests to work on. SetUp runs the fixed statements first and then writes each document as one ctr
 * header followed by its movcli lines. The context is created only after all rows exist, and
 * TearDown drops it before the base fixture's own teardown runs. Two helpers drive widgets as a
 * user would: one types into a line edit, and one collects the page texts of a report preview that
 * a button opens.
 */
#pragma once
// Goods held in branch "001": two customers, an event, a seller booked to its own account (000900)
// and two school lists assigned to the seller.
//
//   nped op  party   cgr    day         filial  lines (nbook qtde/qtbaixa baixa prunit opant)
//   200  1   000100         04/05/2026  001     000011 3/1 -  27;  000012 5/5 - 20 (held 0, unsettled)
//   201  1   000100         10/05/2026  001     000013 2/0 "3" 9 (settled)
//   202  1   000200         12/05/2026  001     000011 4/0 - 30
//   203  1   000200         20/06/2026  001     000011 7/0 - 30 (after May)
//   204  E   EV0001         02/05/2026  001     000011 10/0 - 30
//   205  1   000100         05/05/2026  002     000012 2/0 - 20 (other branch)
//   206  3   000100         20/05/2026  001     000011 1 (opant 1: back from exam)
//   207  2   000100  EV0001 21/05/2026  001     000011 2 (opant E: sold at the event)
//   208  F   EV0001         25/05/2026  001     000011 3 (back from the event)
//   210  1   000900         01/05/2026  001     000011 3, 000012 3, 000013 5 (the seller's goods)
// School lists: 1 "LISTA A" (000011, 000012) at position 1, 2 "LISTA B" (000012, 000013) at position 2.

#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "core/forms/FrmPreview.h"
#include "core/widgets/Messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>

class HeldGoodsTest : public zc::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // When the base fixture skipped the test or failed fatally, no rows are written and ctx
        // stays null, so the test bodies must not reach it in that case.
        if (IsSkipped() || HasFatalFailure()) return;
        const char* rows[] = {
            "INSERT INTO base (obs) VALUES ('')",
            "INSERT INTO empresa (filial, nome, razsocial, ordemped) VALUES ('001', 'LIVRARIA CENTRAL', 'LIVRARIA CENTRAL LTDA', 'T')",
            "INSERT INTO cliforn (codigo, tipo, nome, fj, telres, contato) VALUES "
            "('000100', 'C', 'JOSE DA SILVA', 'F', '2122223333', 'JOSE'), ('000200', 'C', 'ESCOLA MODELO', 'J', NULL, 'ANA'), "
            "('EV0001', 'C', 'FEIRA DO LIVRO', 'J', NULL, NULL), ('000900', 'C', 'VERA VENDEDORA', 'F', NULL, NULL), "
            "('ED0001', 'F', 'EDITORA ALFA', 'J', NULL, NULL), ('001', 'X', 'LOJA CENTRO', NULL, NULL, NULL)",
            "INSERT INTO vendedor (codigo, nome, ativo, filial, cod_cliente) VALUES ('V1', 'VERA', 1, '001', '000900'), "
            "('V2', 'VITOR', 1, '001', NULL)",
            "INSERT INTO livros (nbook, isbn1, title, author, publisher, edition, ano, list, sellpr, prcusto, ativo) VALUES "
            "('000011', '9788500000011', 'DOM CASMURRO', 'ASSIS', 'ED0001', '1', '2001', 30, 30, 12, 1), "
            "('000012', '9788500000012', 'VIDAS SECAS', 'RAMOS', 'ED0001', '', '', 20, 20, 8, 1), "
            "('000013', '9788500000013', 'IRACEMA', 'ALENCAR', 'ED0001', '', '', 10, 10, 4, 1)",
            "INSERT INTO estoque (nbook, filial, disp, dp) VALUES ('000011', '001', 5, 1)",
            "INSERT INTO ctrlista (nped, serie, cliforn) VALUES (1, 'LISTA A', '000200'), (2, 'LISTA B', '000200'), (3, 'LISTA C', '000200')",
            "INSERT INTO lista (nped, nbook, qtde) VALUES (1, '000011', 1), (1, '000012', 1), (2, '000012', 1), (2, '000013', 1)",
            "INSERT INTO vd_listas (vendedor, nped, nome, ordem) VALUES ('V1', 1, 'LISTA A', 1), ('V1', 2, 'LISTA B', 2)",
        };
        // The statements run one by one in the order listed.
        for (const char* sql : rows) conn().execute(QString::fromUtf8(sql));
        // L holds one movcli line and D holds one ctr header with its lines. A null pointer in the
        // text fields means the column is left NULL.
        struct L { const char* nbook; int qtde, qtbaixa; const char* baixa; double prunit; const char* opant; };
        struct D { int nped; const char* op; const char* party; const char* cgr; QDate day; const char* filial; std::initializer_list<L> lines; };
        const D docs[] = {
            {200, "1", "000100", nullptr, {2026, 5, 4}, "001", {{"000011", 3, 1, nullptr, 27, nullptr}, {"000012", 5, 5, nullptr, 20, nullptr}}},
            {201, "1", "000100", nullptr, {2026, 5, 10}, "001", {{"000013", 2, 0, "3", 9, nullptr}}},
            {202, "1", "000200", nullptr, {2026, 5, 12}, "001", {{"000011", 4, 0, nullptr, 30, nullptr}}},
            {203, "1", "000200", nullptr, {2026, 6, 20}, "001", {{"000011", 7, 0, nullptr, 30, nullptr}}},
            {204, "E", "EV0001", nullptr, {2026, 5, 2}, "001", {{"000011", 10, 0, nullptr, 30, nullptr}}},
            {205, "1", "000100", nullptr, {2026, 5, 5}, "002", {{"000012", 2, 0, nullptr, 20, nullptr}}},
            {206, "3", "000100", nullptr, {2026, 5, 20}, "001", {{"000011", 1, 0, nullptr, 27, "1"}}},
            {207, "2", "000100", "EV0001", {2026, 5, 21}, "001", {{"000011", 2, 0, nullptr, 30, "E"}}},
            {208, "F", "EV0001", nullptr, {2026, 5, 25}, "001", {{"000011", 3, 0, nullptr, 30, nullptr}}},
            {210, "1", "000900", nullptr, {2026, 5, 1}, "001",
             {{"000011", 3, 0, nullptr, 30, nullptr}, {"000012", 3, 0, nullptr, 20, nullptr}, {"000013", 5, 0, nullptr, 10, nullptr}}},
        };
        // Turns a null pointer into a null QVariant, so cgr, baixa and opant are stored as SQL
        // NULL rather than as empty text. For example, order 201 stores baixa '3', while every
        // other line stores NULL.
        const auto text = [](const char* s) { return s ? QVariant(QString::fromLatin1(s)) : QVariant(); };
        for (const D& d : docs) {
            // tipo is 'C' for every document. Only order 207 has a cgr (EV0001).
            conn().execute("INSERT INTO ctr (nped, op, cliforn, tipo, cgr, filial, dtped) VALUES (:n, :op, :c, 'C', :cgr, :f, :d)",
                           {{":n", d.nped}, {":op", d.op}, {":c", d.party}, {":cgr", text(d.cgr)}, {":f", d.filial}, {":d", d.day}});
            for (const L& l : d.lines)
                conn().execute("INSERT INTO movcli (nped, nbook, qtde, qtbaixa, baixa, prlista, prunit, opant, shortn) "
                               "VALUES (:n, :b, :q, :qb, :bx, :pl, :pu, :oa, 'ALFA')",
                               {{":n", d.nped}, {":b", l.nbook}, {":q", l.qtde}, {":qb", l.qtbaixa}, {":bx", text(l.baixa)},
                                {":pl", l.prunit}, {":pu", l.prunit}, {":oa", text(l.opant)}});
        }
        zc::core::Session s;
        s.vFilial = QStringLiteral("001");
        s.vUsuario = QStringLiteral("MARIA");
        // The context is given the connection returned by openAnother() rather than conn() itself,
        // together with the session that sets branch 001 and user MARIA.
        ctx = std::make_unique<zc::core::AppContext>(openAnother(), s);
    }
    void TearDown() override {
        // The context is released first, while the base fixture's database is still in place.
        ctx.reset();
        DbTest::TearDown();
    }
    static void type(QLineEdit* e, const QString& text) {
        e->setFocus();
        // Selecting all first makes the typed text replace what the field already holds.
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
        // editingFinished is emitted explicitly so its handlers run even when Tab does not move
        // the focus. Handlers connected to it may therefore see the signal twice.
        emit e->editingFinished();
    }
    // Clicks a button that opens the report preview and returns the texts of its pages (empty when
    // no preview opened); the preview is closed.
    static QStringList previewOf(QAbstractButton* button) {
        QStringList texts;
        // Queued before the click so it runs inside the preview's modal event loop while the click
        // is blocked. If the active modal widget is not a TFrmPreview, nothing is read.
        QTimer::singleShot(0, [&texts] {
            if (auto* pv = qobject_cast<zc::core::TFrmPreview*>(QApplication::activeModalWidget())) {
                for (int p = 0; p < pv->document().pageCount(); ++p) texts << pv->document().pageTexts(p);
                pv->close();
            }
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // When no modal window opened, the click returns at once and this flushes the queued
        // lambda now, before texts goes out of scope.
        QCoreApplication::processEvents();
        return texts;
    }
    // Created at the end of SetUp; null when SetUp returned early.
    std::unique_ptr<zc::core::AppContext> ctx;
    // Records the messages the screens show. Tests read lastText() and shown, and queue answers to
    // questions in answers.
    zc::core::MessageCapture messages;
};
