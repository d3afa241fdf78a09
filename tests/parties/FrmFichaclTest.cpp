// The customer card as a user drives it: code, start date, "&Filtrar", the pages and their filters,
// a new service note, and the printouts.
#include "PartiesFixture.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/RowSetModel.h"
#include "parties/forms/FrmCliforn.h"
#include "parties/forms/FrmFichacl.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace zc;
using namespace zc::parties;

namespace {

// Fixture for the customer card: it adds customer 000100 with spc set, an attendant, a home phone
// and a city, which the card header displays.
class FrmFichaclTest : public PartiesDbTest {
protected:
    void SetUp() override {
        PartiesDbTest::SetUp();
        // Returns before any SQL when the base setup skipped this database parameter or failed.
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, spc, at_cobranca, telres, cidade, estado) "
                       "VALUES ('000100', 'C', 'ANA LEITORA', 1, 'PAULO', '2133334444', 'NITEROI', 'RJ')");
    }
    // A customer document with one item of product 000010.
    void doc(int nped, const char* op, QDate d, int qtde, int qtbaixa, double prunit, const char* opant = "",
             const char* baixa = "", const char* bx = nullptr, const char* cliforn = "000100", const char* cgr = nullptr,
             const char* obs = nullptr) {
        // Writes a ctr header of tipo 'C' with nf 0; cgr, bx and obs stay NULL unless passed, and
        // obs is read as UTF-8 so accented text survives.
        conn().execute("INSERT INTO ctr (nped, op, tipo, cliforn, cgr, dtped, filial, usuario, bx, obs, nf) "
                       "VALUES (:n, :op, 'C', :c, :g, :d, '001', 'MARIA', :bx, :obs, 0)",
                       {{":n", nped}, {":op", op}, {":c", cliforn}, {":g", cgr ? QVariant(cgr) : QVariant()}, {":d", d},
                        {":bx", bx ? QVariant(bx) : QVariant()}, {":obs", obs ? QVariant(QString::fromUtf8(obs)) : QVariant()}});
        // Each document gets one movcli line of product 000010; the open quantity is qtde minus
        // qtbaixa.
        conn().execute("INSERT INTO movcli (nped, nbook, filial, qtde, qtbaixa, prunit, opant, baixa) "
                       "VALUES (:n, '000010', '001', :q, :qb, :p, :oa, :b)",
                       {{":n", nped}, {":q", qtde}, {":qb", qtbaixa}, {":p", prunit}, {":oa", opant}, {":b", baixa}});
    }
    static QString cell(QTableView* g, int r, int c) { return g->model()->index(r, c).data().toString(); }
    // Clears the code first because keyClicks appends to what the field already holds. It then
    // fixes the start date and filters, so each call shows one customer from the same start.
    static void filter(TFrmFichacl& f, const QString& code) {
        f.DBCF->clear();
        QTest::keyClicks(f.DBCF, code);
        f.EdtInicio->setDate(QDate(2026, 1, 1));
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    }
};

TEST_P(FrmFichaclTest, ProductLinesNamesTotalsAndFilters) {
    doc(1, "1", QDate(2026, 1, 1), 9, 0, 10);                        // on the start date: left out
    doc(2, "1", QDate(2026, 2, 1), 5, 2, 10);                        // exam, 3 open
    doc(3, "I", QDate(2026, 2, 2), 4, 1, 20);                        // future delivery counts whole
    doc(4, "0", QDate(2026, 2, 3), -1, 0, 10, "L", "");              // cancelled: no total
    doc(5, "2", QDate(2026, 2, 4), 2, 0, 30, "2", "", "0");          // cancel mark after the name, still counts
    doc(6, "E", QDate(2026, 2, 5), 6, 0, 5, "", "", nullptr, "000001", "000100");   // an event of the customer
    doc(7, "3", QDate(2026, 2, 6), 1, 0, 10, "", "", nullptr, "000100", nullptr, "Retorno Simbólico de Evento");
    doc(8, "1", QDate(2026, 2, 7), 1, 1, 10, "", "3");               // settled exam line

    TFrmFichacl f(*ctx);
    f.show();
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Selecione um cliente antes de continuar");
    // "&C" picks from the register, without inclusion.
    QTimer::singleShot(0, [] {
        auto* picker = qobject_cast<TFrmCliforn*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        // When the picker is opened from the card, it must not offer inclusion.
        EXPECT_FALSE(picker->BtnIncluir->isEnabled() && picker->BtnIncluir->isVisible());
        picker->EdtPesquisa->setText("ANA LEITORA");
        QTest::keyClick(picker->EdtPesquisa, Qt::Key_Return);   // one hit: chosen at once
    });
    QTest::mouseClick(f.BtnCF, Qt::LeftButton);
    EXPECT_EQ(f.DBCF->text(), "000100");
    filter(f, "000100");
    EXPECT_EQ(f.LblCF->text(), "ANA LEITORA");
    EXPECT_TRUE(f.LbSPC->isVisible());
    EXPECT_EQ(f.LblAtendente->text(), "PAULO");
    EXPECT_EQ(f.PG->currentWidget(), f.TabLv);
    QTableView* g = f.GridLv;
    // Seven rows with document 1 left out on the start date; document 6 belongs to another cliforn
    // but is listed because its cgr names this customer.
    ASSERT_EQ(g->model()->rowCount(), 7);
    const char* names[] = {"Exame", "VendaEF", "CancVdaExa", "VendaCanc", "EnvCongr", "RetSimbCgr", "Exame"};
    for (int r = 0; r < 7; ++r) EXPECT_EQ(cell(g, r, 5), QString::fromLatin1(names[r])) << r;
    EXPECT_EQ(cell(g, 0, 3), "O NOME DA ROSA");
    // Exam: 5 - 2 = 3 open at 10 = 30,00; the settled exam line adds 1 - 1 = 0.
    EXPECT_EQ(f.LblQtExame->text(), "3");
    EXPECT_EQ(f.LblVlExame->text(), "30,00");
    // Event: 6 units at 5 = 30,00.
    EXPECT_EQ(f.LblQtCongr->text(), "6");
    EXPECT_EQ(f.LblVlCongr->text(), "30,00");
    // Sales: the future delivery counts whole, 4 rather than 4 - 1, plus the 2 marked cancelled,
    // giving 6 units worth 4*20 + 2*30 = 140,00; the -1 cancellation adds nothing.
    EXPECT_EQ(f.LblQtVendas->text(), "6");
    EXPECT_EQ(f.LblVlVendas->text(), "140,00");
    EXPECT_FALSE(f.PG->isTabVisible(f.PG->indexOf(f.TabFin)));   // no cash entries

    // Exam filter: open exam lines only, with the settled column; the event filter turns it off.
    ASSERT_TRUE(f.FiltraExa->isEnabled());
    QTest::mouseClick(f.FiltraExa, Qt::LeftButton);
    // Only document 2 remains, because document 8 is fully settled.
    ASSERT_EQ(g->model()->rowCount(), 1);
    EXPECT_EQ(g->model()->headerData(7, Qt::Horizontal).toString(), "Baixa");
    EXPECT_EQ(cell(g, 0, 7), "2");
    // The event filter turns the exam filter off, so only one line filter is active at a time.
    QTest::mouseClick(f.FiltraEv, Qt::LeftButton);
    EXPECT_FALSE(f.FiltraExa->isChecked());
    ASSERT_EQ(g->model()->rowCount(), 1);
    EXPECT_EQ(cell(g, 0, 5), "EnvCongr");
    auto rel = f.makeReport();
    ASSERT_TRUE(rel);
    QString page = rel->prepare().pageTexts(0).join('\n');
    EXPECT_TRUE(page.contains("Ficha de Clientes - Produtos em Congresso"));
    EXPECT_TRUE(page.contains("Cliente: 000100 - ANA LEITORA"));
    QTest::mouseClick(f.FiltraEv, Qt::LeftButton);
    EXPECT_EQ(g->model()->rowCount(), 7);

    // Product filter: counted by name, values hidden; "&Limpar" brings the whole totals back.
    conn().execute("INSERT INTO livros (nbook, title, author, publisher, ativo) VALUES ('000011', 'OUTRO', 'X', 'ED0001', 1)");
    f.EdtCod->setText("000011");
    QTest::mouseClick(f.BtnFiltrarLv, Qt::LeftButton);
    // There is no line of product 000011, so the grid and the counted totals are empty.
    EXPECT_EQ(g->model()->rowCount(), 0);
    EXPECT_EQ(f.LblQtVendas->text(), "0");
    EXPECT_FALSE(f.LblVlVendas->isVisible());
    // This click clears the previous product filter before 000010 is applied.
    QTest::mouseClick(f.BtnFiltrarLv, Qt::LeftButton);
    f.EdtCod->setText("000010");
    QTest::mouseClick(f.BtnFiltrarLv, Qt::LeftButton);
    EXPECT_EQ(f.BtnFiltrarLv->text(), "&Limpar");
    EXPECT_EQ(g->model()->rowCount(), 7);
    EXPECT_EQ(f.LblQtExame->text(), "3");
    EXPECT_EQ(f.LblQtVendas->text(), "5");   // "VendaEF" and "VendaCanc", by the beginning of their names
    QTest::mouseClick(f.BtnFiltrarLv, Qt::LeftButton);
    EXPECT_EQ(f.BtnFiltrarLv->text(), "Fil&trar");
    EXPECT_TRUE(f.EdtCod->text().isEmpty());
    EXPECT_EQ(f.LblVlVendas->text(), "140,00");
    EXPECT_TRUE(f.LblVlVendas->isVisible());

    // Changing the code empties the card until it is filtered again.
    f.DBCF->setText("000001");
    EXPECT_EQ(g->model()->rowCount(), 0);
    EXPECT_EQ(f.LblQtVendas->text(), "0");
    QTest::mouseClick(f.BtnFiltrarLv, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Filtre o cliente antes de continuar");
    EXPECT_FALSE(f.makeReport());
}

TEST_P(FrmFichaclTest, FinanceReceivablesReservationsAndCredits) {
    const char* rows[] = {
        "INSERT INTO caixa (nreg, nped, cliforn, data, dc, valor, descricao, filial) VALUES "
        "(2, 10, '000100', '2026-03-01', 'C', 40, 'PAGAMENTO', '001'), (1, 10, '000100', '2026-03-01', 'D', 100, 'VENDA', '001'), "
        "(3, 11, '000100', '2026-02-01', 'D', 5, 'TAXA', '001')",
        "INSERT INTO movfin (nreg, tipo, cliforn, baixa, fpg, dtpgto, vlvencto, vlpgto, nped, cobranca) VALUES "
        "(1, 'C', '000100', 'N', 'BR', '2026-04-01', 50, 50, 10, 1), (2, 'C', '000100', 'N', 'DC', '2026-05-01', 30, 30, 10, 0)",
        "UPDATE movfin SET nominal = 'TERCEIRO' WHERE nreg = 2",
        "INSERT INTO ctrped (nped, op, cliforn, dtped, filial, usuario) VALUES (20, 'R', '000100', '2026-03-02', '001', 'MARIA'), "
        "(21, 'O', '000100', '2026-03-03', '001', 'MARIA'), (22, 'P', 'ED0001', '2026-03-04', '001', 'MARIA')",
        "UPDATE ctrped SET env = 'E' WHERE nped = 22",
        "INSERT INTO reserva (nped, nbook, qtde, qtbaixa, prunit, baixa) VALUES (20, '000010', 3, 1, 10, NULL), (20, '000010', 5, 0, 10, 'S')",
        "INSERT INTO orc (nped, nbook, qtde, qtbaixa, qtsep, prunit, baixa) VALUES (21, '000010', 4, 0, 2, 10, 'R'), (21, '000010', 9, 0, 0, 10, '')",
        "INSERT INTO pedfor (nped, nbook, qtde) VALUES (22, '000010', 10)",
        "UPDATE cliforn SET shortn = 'EDUM' WHERE codigo = 'ED0001'",
        "INSERT INTO credcl (nreg, cliforn, baixa, credito, vlbaixa) VALUES (1, '000100', 'N', 80, 30), (2, '000100', 'S', 10, 0)",
    };
    // Executes each seed statement in turn; the statements that follow an INSERT fill columns the
    // INSERT left out.
    for (const char* sql : rows) conn().execute(QString::fromUtf8(sql));
    conn().execute("UPDATE base SET obs = '6'");

    TFrmFichacl f(*ctx);
    f.show();
    filter(f, "000100");
    ASSERT_TRUE(f.PG->isTabVisible(f.PG->indexOf(f.TabFin)));
    QTableView* fin = f.GridFin;
    // Three cash entries, ordered by date and then by nreg.
    ASSERT_EQ(fin->model()->rowCount(), 3);
    // By date, then by entry: a credit lowers the balance.
    EXPECT_EQ(cell(fin, 0, 2), "TAXA");
    EXPECT_EQ(cell(fin, 1, 2), "VENDA");
    // Running balance: 5 + 100 - 40 = 65,00, where debits add and the credit subtracts.
    EXPECT_EQ(cell(fin, 2, 7), "65,00");
    EXPECT_EQ(f.LblSaldo->text(), "65,00");

    EXPECT_EQ(f.GridRec->model()->rowCount(), 2);
    EXPECT_EQ(f.LblTBruto->text(), "50,00");   // the nominal instalment is left out of the footer
    EXPECT_EQ(f.GridRec->model()->headerData(12, Qt::Horizontal).toString(), "Cobr");
    // The instalment with cobranca 1 shows 'S' in red.
    EXPECT_EQ(cell(f.GridRec, 0, 12), "S");
    EXPECT_EQ(f.GridRec->model()->index(0, 12).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    ASSERT_EQ(f.GridRes->model()->rowCount(), 2);
    // The two rows are the open reserve line, 3 - 1 = 2, and the quote line marked 'R', 4. That is
    // 6 units at 10 = 60,00. The settled reserve line and the unmarked quote line are not listed.
    EXPECT_EQ(f.LblReservado->text(), "6");
    EXPECT_EQ(f.LblVlReservado->text(), "60,00");
    EXPECT_TRUE(f.LblSeparado->isHidden());
    EXPECT_EQ(cell(f.GridRes, 0, 7), "EDUM");   // the supplier order already sent

    EXPECT_EQ(f.GridCred->model()->rowCount(), 1);
    // One open credit: 80 minus the 30 already used = 50,00; the settled credit is left out.
    EXPECT_EQ(f.LblDisponivel->text(), "50,00");
    EXPECT_TRUE(f.PG->isTabVisible(f.PG->indexOf(f.TabObs)));

    // Printouts by page; the pages that cannot be printed say so.
    f.PG->setCurrentWidget(f.TabFin);
    auto rel = f.makeReport();
    ASSERT_TRUE(rel);
    EXPECT_TRUE(rel->prepare().pageTexts(0).join('\n').contains("Ficha Financeira de Cliente"));
    f.PG->setCurrentWidget(f.TabRes);
    rel = f.makeReport();
    ASSERT_TRUE(rel);
    // In this edition the reservation printout is portrait.
    EXPECT_FALSE(rel->QR().landscape);
    EXPECT_TRUE(rel->prepare().pageTexts(0).join('\n').contains("Livros Reservados: 6"));
    f.PG->setCurrentWidget(f.TabCred);
    // The credits page refuses to print and says so through the message sink.
    EXPECT_FALSE(f.makeReport());
    EXPECT_EQ(messages.lastText(), "Os Créditos do cliente não podem ser impressos.");

    // The edition that separates reserved goods shows and prints the separated quantities.
    ctx->session().vSfw = "Tamblor";
    TFrmFichacl t(*ctx);
    t.show();
    filter(t, "000100");
    EXPECT_FALSE(t.LblSeparado->isHidden());
    // The separated quantity is the qtsep 2 of the quote line marked 'R'.
    EXPECT_EQ(t.LblSeparado->text(), "2");
    t.PG->setCurrentWidget(t.TabRes);
    rel = t.makeReport();
    ASSERT_TRUE(rel);
    EXPECT_TRUE(rel->QR().landscape);
    EXPECT_TRUE(rel->prepare().pageTexts(0).join('\n').contains("Livros Separados: 2"));
}

TEST_P(FrmFichaclTest, NewServiceNoteAndMessageLog) {
    conn().execute("UPDATE base SET obs = '6'");
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('000200', 'C', 'OUTRO CLIENTE')");
    const QString longText = QString("Bom dia, gostaria de saber se o livro que encomendei semana passada ja chegou na loja ") +
                             "porque preciso dele para a aula de segunda-feira e tambem de outros dois titulos da mesma serie";
    conn().execute("INSERT INTO wa_log (id_msg, dt_msg, id_local, tipo, contato, cliforn, atendente, st, msg) VALUES "
                   "('A', '2026-03-01 09:00:00', '7', 'Env', 'ANA', '000100', 'PAULO', 2, 'Ola'), "
                   "('B', '2026-03-01 10:00:00', '7', 'Rec', 'ANA', '000100', 'PAULO', 1, :m)",
                   {{":m", longText}});
    TFrmFichacl f(*ctx);
    f.show();
    filter(f, "000100");
    f.PG->setCurrentWidget(f.TabObs);
    f.PGObs->setCurrentWidget(f.TabNovo);
    QTest::keyClicks(f.MemoNova, "Cliente pediu retorno");
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    // Without a subject, the note is refused and nothing is written.
    EXPECT_EQ(messages.lastText(), "selecione o assunto");
    EXPECT_EQ(value("SELECT COUNT(*) FROM obs_cli").toInt(), 0);
    choose(f.CbAssunto, "CADASTRO");
    f.ChkDestaque->setChecked(true);
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    // The note is stored with this customer, the session user, the subject's code rather than its
    // label, and the memo text.
    EXPECT_EQ(value("SELECT cliente || '|' || usuario || '|' || assunto || '|' || obs FROM obs_cli").toString(),
              "000100|MARIA|5|Cliente pediu retorno");
    // The highlight box is stored as flag 1; after saving, the memo is cleared, the history page
    // is shown, and the header and grid mark the note.
    EXPECT_EQ(value("SELECT flag FROM obs_cli").toInt(), 1);
    EXPECT_TRUE(f.MemoNova->toPlainText().isEmpty());
    EXPECT_EQ(f.PGObs->currentWidget(), f.TabHist);
    EXPECT_EQ(f.LblAtencao->text(), "Atenção!");
    EXPECT_EQ(f.LblNotaAssunto->text(), "CADASTRO");
    EXPECT_EQ(f.GridObs->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // An empty memo stores nothing.
    f.PGObs->setCurrentWidget(f.TabNovo);
    // With an empty memo, Gravar stores nothing: the count stays at 1.
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    EXPECT_EQ(value("SELECT COUNT(*) FROM obs_cli").toInt(), 1);

    // Another customer's card does not show it.
    filter(f, "000200");
    // The note belongs to 000100 only, so this card lists none.
    EXPECT_EQ(f.GridObs->model()->rowCount(), 0);
    // This customer has no logged messages, so the messages page is hidden.
    EXPECT_FALSE(f.PGObs->isTabVisible(f.PGObs->indexOf(f.TabWhats)));

    filter(f, "000100");
    ASSERT_TRUE(f.PGObs->isTabVisible(f.PGObs->indexOf(f.TabWhats)));
    ASSERT_EQ(f.GridWA->model()->rowCount(), 2);
    // UserRole + 1 holds the message as display lines: a header with time, local id and attendant,
    // then the text wrapped. The third line must fit 80 characters, and the long text is cut with
    // "...".
    const QStringList lines = f.GridWA->model()->index(1, 0).data(Qt::UserRole + 1).toStringList();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "01/03/26 10:00:00 - Id Local: 7 PAULO");
    EXPECT_LE(lines[2].size(), 80);
    EXPECT_TRUE(lines[3].endsWith("...")) << lines[3].toStdString();
    // The sent message, first by time, is shown in dark green.
    EXPECT_EQ(f.GridWA->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkGreen));
    f.PG->setCurrentWidget(f.TabObs);
    f.PGObs->setCurrentWidget(f.TabWhats);
    f.GridWA->selectRow(1);
    const QRect cellRect = f.GridWA->visualRect(f.GridWA->model()->index(1, 0));
    QTest::mouseClick(f.GridWA->viewport(), Qt::LeftButton, {}, cellRect.center());
    // A click selects the cell, then a double-click opens the whole message through the message
    // sink, ending with the uncut text.
    QTest::mouseDClick(f.GridWA->viewport(), Qt::LeftButton, {}, cellRect.center());
    EXPECT_TRUE(messages.lastText().endsWith(longText)) << messages.lastText().toStdString();

    // Contacts: the detail page from the list and back.
    conn().execute("INSERT INTO contatos (tipo, codigo, nome, depto, email) VALUES ('C', '000100', 'JOSE', 'COMPRAS', 'jose@x.com')");
    // The card is filtered again so that the contact inserted after the last filter is loaded.
    filter(f, "000100");
    f.PG->setCurrentWidget(f.TabContatos);
    f.GridContatos->selectRow(0);
    // Alterar opens the detail page of the selected contact, and OK returns to the list.
    QTest::mouseClick(f.BtnAltContatos, Qt::LeftButton);
    EXPECT_TRUE(f.LblContato->text().contains("E-mail: jose@x.com"));
    QTest::mouseClick(f.BtnOKContatos, Qt::LeftButton);
    EXPECT_TRUE(f.GridContatos->isVisible());
}

ZC_DB_TEST_SUITE(FrmFichaclTest);

}  // namespace
