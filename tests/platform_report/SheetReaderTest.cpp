// Reading the named area of a workbook as a table.
#include "common/XlsxFixture.h"
#include "platform/report/SheetReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::report;

namespace {

// The workbook defines the name DADOS for Plan1!$B$2:$E$6, the table is written one row and one
// column in, and the reader asks for "dados", so the name lookup ignores case. Header text is
// trimmed and numbers stay text. rowNumbers keep the sheet's own row numbers, so the skipped empty
// row 4 shows as a gap.
TEST(SheetReaderTest, NamedAreaIsReadAsATableWithTextCells) {
    QTemporaryDir dir;
    const QString path = dir.filePath("contagem.xlsx");
    // The area starts at B2; cells outside it, and an empty row inside it, are left out.
    ASSERT_TRUE(test::WriteXlsx(path,
                                test::XlsxTable({{"ignored"}}) +
                                    test::XlsxTable({{" NBOOK ", "ISBN", "TITULO", "QTDE"},
                                                     {"", "9788535902778", "O Nome da Rosa", "3"},
                                                     {},
                                                     {"12", "", "Ação & Reação", "-2.5"},
                                                     {"", "", "", "7"}},
                                                    1, 1) +
                                    QList<test::XlsxCell>{{2, 5, "fora"}},
                                "DADOS", "Plan1!$B$2:$E$6"));
    const SheetTable t = ReadSheetTable(path, "dados");
    EXPECT_EQ(t.columns, (QStringList{"NBOOK", "ISBN", "TITULO", "QTDE"}));
    ASSERT_EQ(t.rows.size(), 3);
    EXPECT_EQ(t.rows[0], (QStringList{"", "9788535902778", "O Nome da Rosa", "3"}));
    EXPECT_EQ(t.rows[1], (QStringList{"12", "", "Ação & Reação", "-2.5"}));
    EXPECT_EQ(t.rowNumbers, (QList<int>{3, 5, 6}));
    // Column names match regardless of case, and an unknown column gives an empty string rather
    // than throwing.
    EXPECT_EQ(t.value(2, "qtde"), "7");
    EXPECT_EQ(t.value(0, "LOCAL"), "");
}

// A sheet name with a space is quoted in the defined name, and a whole-column range is accepted.
// Three inputs are refused with a SheetReadError carrying a message: a workbook without the name,
// a text file with an xlsx extension, and a file that does not exist.
TEST(SheetReaderTest, WorkbooksThatCannotBeReadAreRefused) {
    QTemporaryDir dir;
    const QString noName = dir.filePath("semnome.xlsx");
    ASSERT_TRUE(test::WriteXlsx(noName, test::XlsxTable({{"NBOOK"}, {"1"}})));
    const QString text = dir.filePath("texto.xlsx");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("NBOOK;QTDE\n1;2\n");
    f.close();
    const QString quoted = dir.filePath("aspas.xlsx");
    ASSERT_TRUE(test::WriteXlsx(quoted, test::XlsxTable({{"QTDE"}, {"4"}}), "DADOS", "'Minha Plan'!$A:$A", "Minha Plan"));
    EXPECT_EQ(ReadSheetTable(quoted, "DADOS").value(0, "QTDE"), "4");
    for (const QString& p : {noName, text, dir.filePath("nada.xlsx")}) {
        try {
            ReadSheetTable(p, "DADOS");
            ADD_FAILURE() << p.toStdString();
        } catch (const SheetReadError& e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
}

}  // namespace
