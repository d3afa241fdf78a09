/*
 * Turns the criteria into one SQL text, used both for counting and for listing, and into the
 * matching parameters, then streams the listing into an xlsx workbook through libxlsxwriter. sql()
 * and paramsOf() must add each placeholder under the same condition, or the query gets unbound or
 * extra parameters. write() counts first for progress, builds the workbook in a temporary file
 * beside the destination, closes it and only then renames it over the destination.
 */
#include "integration/ProductSheetExport.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <stdexcept>
#include <xlsxwriter.h>

namespace zc::integration {

namespace {

// The subject is bound three times because each OR branch in sql() has its own placeholder.
db::Params paramsOf(const ProductSheetCriteria& c, const QString& filial) {
    db::Params p;
    if (!c.publisher.trimmed().isEmpty()) p.emplace_back(QStringLiteral(":ed"), c.publisher.trimmed());
    if (!c.subject.trimmed().isEmpty())
        for (const char* name : {":esp1", ":esp2", ":esp3"}) p.emplace_back(QString::fromLatin1(name), c.subject.trimmed());
    if (c.withStock) p.emplace_back(QStringLiteral(":fil"), filial);
    return p;
}

}  // namespace

// The count form drops the columns and the ordering. The LEFT JOIN keeps books whose publisher has
// no type 'F' row, with editora null.
QString ProductSheetExport::sql(const ProductSheetCriteria& c, bool countOnly) const {
    QString s = countOnly ? QStringLiteral("SELECT COUNT(*)")
                          : QStringLiteral("SELECT lv.nbook, lv.isbn1, ff.nome AS editora, lv.author, lv.title, lv.edition, lv.ano, "
                                           "lv.sellpr, lv.statcd");
    s += QStringLiteral(" FROM livros lv LEFT JOIN cliforn ff ON (lv.publisher = ff.codigo AND ff.tipo = 'F')");
    // The inner join keeps only books with a stock row in the session's branch.
    if (c.withStock) s += QStringLiteral(" INNER JOIN estoque est ON (lv.nbook = est.nbook AND est.filial = :fil)");
    QStringList where;
    if (!c.publisher.trimmed().isEmpty()) where << QStringLiteral("lv.publisher = :ed");
    if (!c.subject.trimmed().isEmpty()) where << QStringLiteral("(lv.subj1 = :esp1 OR lv.subj2 = :esp2 OR lv.subj3 = :esp3)");
    // With UsaEstFornecedor, own and supplier availability are added, with nulls counted as 0.
    if (c.withStock)
        where << (m_ctx.session().UsaEstFornecedor ? QStringLiteral("(COALESCE(est.disp, 0) + COALESCE(est.disp_ff, 0)) > 0")
                                                   : QStringLiteral("est.disp > 0"));
    if (!where.isEmpty()) s += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!countOnly) s += QStringLiteral(" ORDER BY lv.nbook");
    return s;
}

int ProductSheetExport::count(const ProductSheetCriteria& c) {
    return m_ctx.db().scalar(sql(c, true), paramsOf(c, m_ctx.session().vFilial)).toInt();
}

int ProductSheetExport::write(const ProductSheetCriteria& c, const QString& path, const std::function<void(int, int)>& progress) {
    const int total = count(c);
    // Written beside the destination, then put in its place.
    QTemporaryFile tmp(QFileInfo(path).absolutePath() + QStringLiteral("/.produtosXXXXXX.xlsx"));
    if (!tmp.open()) throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo.").toStdString());
    const QString tmpPath = tmp.fileName();
    // The handle is closed so libxlsxwriter can create the file by its name.
    tmp.close();
    lxw_workbook* wb = workbook_new(QFile::encodeName(tmpPath).constData());
    if (!wb) throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo.").toStdString());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* text = workbook_add_format(wb);
    // The "@" text format keeps codes such as ISBNs from being turned into numbers.
    format_set_num_format(text, "@");
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "0.00");
    const char* headers[] = {"NBOOK", "ISBN", "EDITORA", "AUTOR", "TITULO", "EDIÇÃO", "ANO", "PREÇO", "STATUS"};
    int widths[9];
    for (int i = 0; i < 9; ++i) {
        worksheet_write_string(ws, 0, lxw_col_t(i), headers[i], bold);
        // Starting width: header length plus 2, at least 12; "EDITORA" (7 characters) gives 12.
        widths[i] = std::max(12, int(QString::fromUtf8(headers[i]).size()) + 2);
    }
    db::Query q(m_ctx.db(), sql(c, false));
    q.bind(paramsOf(c, m_ctx.session().vFilial)).exec();
    int row = 0;
    // Writes a cell in the current row and widens its column to the text length plus 2; widths are
    // capped at 80.
    auto put = [&](int col, const QString& v, lxw_format* f) {
        worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(col), v.toUtf8().constData(), f);
        widths[col] = std::max(widths[col], int(v.size()) + 2);
    };
    while (q.next()) {
        // Data starts at row 1, under the header, so row ends equal to the number of products.
        ++row;
        put(0, q.str(QStringLiteral("nbook")), text);
        put(1, q.str(QStringLiteral("isbn1")), text);
        put(2, q.str(QStringLiteral("editora")), nullptr);
        put(3, q.str(QStringLiteral("author")), nullptr);
        put(4, q.str(QStringLiteral("title")), nullptr);
        put(5, q.str(QStringLiteral("edition")), text);
        put(6, q.str(QStringLiteral("ano")), nullptr);
        worksheet_write_number(ws, lxw_row_t(row), 7, q.toDouble(QStringLiteral("sellpr")), money);
        put(8, q.str(QStringLiteral("statcd")), nullptr);
        if (progress) progress(row, total);
    }
    q.finish();
    for (int i = 0; i < 9; ++i) worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), std::min(widths[i], 80), nullptr);
    // The name covers the header and all rows: 3 products give $A$1:$I$4. Sheet1 is the default
    // name of the sheet added without one.
    workbook_define_name(wb, "PRODUTOS", QStringLiteral("=Sheet1!$A$1:$I$%1").arg(row + 1).toUtf8().constData());
    if (workbook_close(wb) != LXW_NO_ERROR) {
        QFile::remove(tmpPath);
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo.").toStdString());
    }
    // QFile::rename does not overwrite, so the old file is removed first; if the rename then
    // fails, it is already gone.
    QFile::remove(path);
    if (!QFile::rename(tmpPath, path)) {
        QFile::remove(tmpPath);
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo.").toStdString());
    }
    return row;
}

}  // namespace zc::integration
