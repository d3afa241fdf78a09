#pragma once
// The product list as a spreadsheet: the products of a publisher, of a subject (any of the three),
// with stock in the branch, or any combination, one row each under the header NBOOK, ISBN, EDITORA,
// AUTOR, TITULO, EDIÇÃO, ANO, PREÇO and STATUS (bold). Codes, ISBN and edition are text cells, the
// price a number with two decimals. The area of the rows is named "PRODUTOS".

#include <QString>

#include <functional>

namespace zc::core { class AppContext; }

namespace zc::integration {

struct ProductSheetCriteria {
    QString publisher;   // code; empty: every publisher
    QString subject;     // code; empty: every subject
    bool withStock = false;
};

class ProductSheetExport {
public:
    explicit ProductSheetExport(core::AppContext& ctx) : m_ctx(ctx) {}

    // Number of products the criteria select.
    int count(const ProductSheetCriteria& c);
    // Writes the workbook (replacing a file of that name); the number of products written. Throws
    // std::runtime_error with the reason when the file cannot be written; nothing is left behind.
    int write(const ProductSheetCriteria& c, const QString& path, const std::function<void(int, int)>& progress = {});

private:
    QString sql(const ProductSheetCriteria& c, bool countOnly) const;
    core::AppContext& m_ctx;
};

}  // namespace zc::integration
