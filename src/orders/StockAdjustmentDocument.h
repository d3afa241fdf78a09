#pragma once
// The stock-adjustment document of a bulk stock entry (catalogue spreadsheet "ImpXLS", used books
// "Usados", a used-book marketplace's collection "Acervo"): an order header of operation "G",
// direction "E", whose party is the current branch itself, with one movfil line per product that
// received stock. The importer creates the document, posts each product, then closes it:
//
//   StockAdjustmentDocument doc(ctx);
//   doc.CreateStockAdjustmentHeader(note);
//   for (...) total += doc.PostStockAdjustmentItem(nbook, "ImpXLS", location, quantity);
//   const int nped = doc.CloseStockAdjustmentHeader(total);
//
// The document is whole: stock, lines and header are written in one transaction that the close
// commits, and a document dropped before its close (an import stopped by an error) leaves no stock
// change and no line behind, so running the import again does not add the same quantities twice. The
// number is taken at the close: the order-number counter stays free for other workstations while the
// import runs.

#include "platform/types/Money.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace zc::core { class AppContext; }
namespace zc::db { class Transaction; }

namespace zc::orders {

// One line of a branch stock document.
struct AdjustmentLine {
    QString nbook, di, tpprod, shortn;
    int qtde = 0;
    Money prlista, prcusto, prunit, vlvenda;
};

// Writes a branch stock document (adjustments "G"/"H", the negative-stock entry "B", bulk entries):
// the header of the current branch as its own party (kind "X") with the session's user, dated when,
// and its movfil lines. Runs in the caller's transaction (the number is taken from the counter, which
// needs one) and returns the document number. A party other than the branch (the deposit's "DP") may
// be given.
int WriteBranchStockDocument(core::AppContext& ctx, const QString& op, const QString& es, const QString& obs, Money vlped,
                             const QDateTime& when, const std::vector<AdjustmentLine>& lines, const QString& cliforn = {});

class StockAdjustmentDocument {
public:
    explicit StockAdjustmentDocument(core::AppContext& ctx);
    ~StockAdjustmentDocument();
    StockAdjustmentDocument(const StockAdjustmentDocument&) = delete;
    StockAdjustmentDocument& operator=(const StockAdjustmentDocument&) = delete;

    // Opens the document with its note (the header's OBS).
    void CreateStockAdjustmentHeader(const QString& note);
    // Adds stock of the product in the current branch and returns the value of the line written (0
    // when nothing was added). In mode "Acervo" quantity is the number of copies the branch should
    // hold, and only what is missing is added; in every other mode the whole quantity is added. A
    // location, when given, becomes the row's shelf location (first 40 characters). Throws
    // OrderError for a product not in the catalogue or a negative quantity.
    Money PostStockAdjustmentItem(const QString& product, const QString& mode, const QString& location, int quantity);
    // Writes the header with the value total and its lines, commits and returns the document number.
    int CloseStockAdjustmentHeader(Money total);

    bool isOpen() const { return m_tx != nullptr; }
    // The stock marks include the RAWE portal column (the data module's TemSincRawe).
    bool temSincRawe = false;

private:
    core::AppContext& m_ctx;
    std::unique_ptr<db::Transaction> m_tx;
    QString m_note;
    QDateTime m_opened;
    QStringList m_portals;
    std::vector<AdjustmentLine> m_lines;
};

// Columns of a product's stock row that an import may set besides the counters.
struct StockColumnValues {
    std::optional<QString> locest;   // shelf location, 40 characters
    std::optional<QString> cod_ff;   // product code at the outside supplier, 6 characters
    std::optional<int> disp_ff;      // stock at the outside supplier
};

// Creates the product's stock row in the current branch when missing (every counter 0), stamps it as
// changed and writes the given columns. Values are bound, never put into the statement text; texts
// longer than their columns are cut. Throws the database error.
void UpdateStockColumn(core::AppContext& ctx, const QString& product, const StockColumnValues& values);

}  // namespace zc::orders
