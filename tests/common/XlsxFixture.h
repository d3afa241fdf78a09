#pragma once
// Small .xlsx workbooks for the tests of the spreadsheet imports: cells by address (a text, or a number
// when it parses as one) and, when given, a defined name such as "DADOS" = "Plan1!$A$1:$D$9".

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <xlsxwriter.h>

namespace zc::test {

struct XlsxCell {
    int row;   // 0-based
    int col;
    QString value;
};

inline bool WriteXlsx(const QString& path, const QList<XlsxCell>& cells, const QString& name = {}, const QString& area = {},
                      const QString& sheetName = QStringLiteral("Plan1")) {
    lxw_workbook* wb = workbook_new(path.toUtf8().constData());
    if (!wb) return false;
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.toUtf8().constData());
    for (const XlsxCell& c : cells) {
        bool number = false;
        const double d = c.value.toDouble(&number);
        if (number)
            worksheet_write_number(ws, lxw_row_t(c.row), lxw_col_t(c.col), d, nullptr);
        else
            worksheet_write_string(ws, lxw_row_t(c.row), lxw_col_t(c.col), c.value.toUtf8().constData(), nullptr);
    }
    if (!name.isEmpty()) workbook_define_name(wb, name.toUtf8().constData(), (QStringLiteral("=") + area).toUtf8().constData());
    return workbook_close(wb) == LXW_NO_ERROR;
}

// A table with its header in the first row from (row, col), one list per row.
inline QList<XlsxCell> XlsxTable(const QList<QStringList>& rows, int row = 0, int col = 0) {
    QList<XlsxCell> out;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty()) out << XlsxCell{row + r, col + c, rows[r][c]};
    return out;
}

}  // namespace zc::test
