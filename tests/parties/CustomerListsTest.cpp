/*
 * Drives two customer-list forms the way a user would, against a seeded database: the
 * credit-bureau list (TFrmSPC) and the service-notes list (TFrmObsCli). Each test inserts rows,
 * sets the period widgets, clicks the filter button, then checks the count label, the grid, the
 * subtitle, the report from makeReport and the spreadsheet written through the askFileName hook.
 * makeReport gives nothing until a filter has found rows. The spreadsheet path has to be set on
 * askFileName before BtnVis is clicked.
 */
#include "PartiesFixture.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/QueryGrid.h"
#include "parties/forms/FrmObsCli.h"
#include "parties/forms/FrmSPC.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>

using namespace zc;
using namespace zc::parties;

class CustomerListsTest : public PartiesDbTest {};

TEST_P(CustomerListsTest, CreditBureauCustomersOnePerOrderInThePeriod) {
    // Only customers with spc = 1 can appear: 100101 and 100103 are not flagged, and 100102 is
    // flagged but its only order is three years old.
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado, cidade, spc, telres) VALUES "
                   "('100100', 'C', 'DEVEDOR', 'RJ', 'NITEROI', 1, '2199990000'), ('100101', 'C', 'EM DIA', 'RJ', 'NITEROI', 0, ''), "
                   "('100102', 'C', 'DEVEDOR ANTIGO', 'RJ', 'NITEROI', 1, ''), ('100103', 'C', 'ESCOLA', 'RJ', 'NITEROI', 0, '')");
    const QDate d(2026, 5, 10);
    conn().execute("INSERT INTO ctr (nped, cliforn, op, dtped, instituicao) VALUES "
                   "(1, '100100', '2', :d1, '100103'), (2, '100100', '2', :d2, ''), (3, '100101', '2', :d1, '100103'), "
                   "(4, '100102', '2', :old, '')",
                   {{":d1", d}, {":d2", d.addDays(5)}, {":old", d.addYears(-3)}});
    TFrmSPC f(*ctx);
    f.show();
    f.DtInicio->setDate(d.addDays(-30));
    f.DtFim->setDate(d.addDays(30));
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    // Two rows, because orders 1 and 2 both belong to 100100 and fall within 10 May ± 30 days; the
    // list has one row per order, not one per customer.
    EXPECT_EQ(f.LblQtde->text(), QStringLiteral("Qtde : 2"));
    EXPECT_EQ(f.Grid->rows().rowCount(), 2);
    // The period runs from 30 days before 10 May 2026 to 30 days after it, that is 10 April to 9
    // June, shown month first with a two-digit year.
    EXPECT_EQ(f.subtitle(), QStringLiteral("Período: '04/10/26' a '06/09/26'  "));

    // The institution is the order's, not the customer of the order.
    type(f.LkInstituicao->codeEdit(), "100103");
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    // Only order 1 has institution 100103. Order 3 has it too, but its customer is not flagged, so
    // one row remains.
    EXPECT_EQ(f.Grid->rows().rowCount(), 1);
    EXPECT_EQ(f.subtitle(), QStringLiteral("Período: '04/10/26' a '06/09/26'  Instituição: ESCOLA"));
    auto rel = f.makeReport();
    ASSERT_TRUE(rel);
    const QString page = rel->prepare().pageTexts(0).join('\n');
    EXPECT_TRUE(page.contains("Cadastro de Clientes no SPC"));
    EXPECT_TRUE(page.contains("DEVEDOR"));
    EXPECT_TRUE(page.contains("Instituição: ESCOLA"));

    const QString path = tempPath() + "/spc.xlsx";
    f.askFileName = [path] { return path; };
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Planilha gerada com sucesso."));
    const QString xml = sheetXml(path);
    // The first order's date, 10 May 2026, appears in the sheet day first, unlike the subtitle.
    for (const char* s : {"Clientes no SPC", "CODIGO", "DTVENDA", "DEVEDOR", "2199990000", "10/05/26"}) EXPECT_TRUE(xml.contains(QString::fromUtf8(s))) << s;
    EXPECT_TRUE(xml.contains("r=\"A4\""));   // data from row 4

    // Nothing found: the message, and no spreadsheet.
    f.DtInicio->setDate(d.addYears(-1));
    f.DtFim->setDate(d.addYears(-1));
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem registros que atendem a estes critérios"));
    EXPECT_FALSE(f.makeReport());
}

TEST_P(CustomerListsTest, ServiceNotesOfThePeriodIncludeTheWholeEndDay) {
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('100100', 'C', 'MARTA')");
    const QDate end(2026, 5, 10);
    // Note a is at 18:00 on the last day and must count, b two days earlier counts, and c on the
    // next day must not. a and b carry different subjects so the subject filter can split them.
    conn().execute("INSERT INTO obs_cli (dtcad, cliente, usuario, assunto, obs) VALUES "
                   "(:a, '100100', 'MARIA', '5', 'LIGOU'), (:b, '100100', 'MARIA', '99', 'RECLAMOU'), (:c, '100100', 'MARIA', '5', 'DEPOIS')",
                   {{":a", QDateTime(end, QTime(18, 0))}, {":b", QDateTime(end.addDays(-2), QTime(9, 0))},
                    {":c", QDateTime(end.addDays(1), QTime(8, 0))}});
    TFrmObsCli f(*ctx);
    f.show();
    EXPECT_FALSE(f.makeReport());   // before any filter: nothing
    f.DtInicio->setDate(end.addDays(-5));
    f.DtFim->setDate(end);
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    // Two notes are found. The 18:00 note on the end day is included, so the end date covers the
    // whole day, and the next day's note is left out.
    EXPECT_EQ(f.LblQtde->text(), QStringLiteral("Qtde: 2"));
    const QString path = tempPath() + "/obs.xlsx";
    f.askFileName = [path] { return path; };
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    QString xml = sheetXml(path);
    EXPECT_TRUE(xml.contains("LIGOU"));
    EXPECT_TRUE(xml.contains("CADASTRO"));
    EXPECT_TRUE(xml.contains("r=\"A4\""));   // headers in row 4 without criteria
    // No C3 cell means row 3 holds no criteria subtitle when no subject is chosen.
    EXPECT_FALSE(xml.contains("r=\"C3\""));

    // With a subject the subtitle takes row 3 and the headers row 5.
    f.CbAssunto->setCurrentIndex(f.CbAssunto->findText("CADASTRO"));
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(f.LblQtde->text(), QStringLiteral("Qtde: 1"));
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    xml = sheetXml(path);
    EXPECT_TRUE(xml.contains("Assunto: CADASTRO"));
    EXPECT_TRUE(xml.contains("r=\"A5\""));
    auto rel = f.makeReport();
    ASSERT_TRUE(rel);
    EXPECT_TRUE(rel->prepare().pageTexts(0).join('\n').contains("100100 - MARTA"));

    // Limpar empties the list, so afterwards both the report and the spreadsheet refuse.
    QTest::mouseClick(f.BtnLimpar, Qt::LeftButton);
    EXPECT_FALSE(f.makeReport());
    messages.clear();
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem dados para gerar a planilha"));
}

ZC_DB_TEST_SUITE(CustomerListsTest);
