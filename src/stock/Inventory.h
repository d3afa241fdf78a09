#pragma once
// The physical inventory ("balanço") of the session's branch: its state in the branch's empresa row
// (start date CTG, count being entered NUMCTG, scope TP_BAL/GR_BAL), the setup steps that move it on,
// the totals of the hub, and the counts in table ctg (store LJ/LJ2, deposit DEP/DEP2) typed at the
// count screen or read from a data collector's file. Every value is bound; the scope code is never
// put into statement text.

#include "platform/db/Connection.h"
#include "platform/report/SheetReader.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace zc::core {
class AppContext;
}

namespace zc::stock {

// TP_BAL: 0 the whole stock, 1 one section (LIVROS.CST), 2 one publisher (LIVROS.PUBLISHER).
enum class InventoryScope { Geral = 0, Secao = 1, Editora = 2 };
// The two places counted.
enum class CountPlace { Loja, Deposito };

struct InventoryState {
    QDateTime ctg;       // start of the inventory; invalid before the first one
    QVariant numctg;     // 1 or 2 as stored (null before the first inventory)
    InventoryScope scope = InventoryScope::Geral;
    QString grBal;       // section or publisher code of the scope
    // The count an entry writes now: 2 only when NUMCTG is 2.
    int count() const { return numctg.toInt() == 2 ? 2 : 1; }
};

InventoryState ReadInventoryState(core::AppContext& ctx);

// " AND (<alias>.cst = :gr_bal)" or the publisher form, binding :gr_bal; empty for a general one.
QString InventoryScopeCondition(const InventoryState& st, const QString& alias, db::Params& params);

// The hub's figures: stock counters of the branch within the scope, and the counts of the branch (any
// product) of the count being entered.
struct InventoryTotals {
    double estLj = 0, estDep = 0, ctLj = 0, ctDep = 0;
    double estTotal() const { return estLj + estDep; }
    double ctTotal() const { return ctLj + ctDep; }
    double difLj() const { return estLj - ctLj; }
    double difDep() const { return estDep - ctDep; }
    double difTotal() const { return estTotal() - ctTotal(); }
};
InventoryTotals ReadInventoryTotals(core::AppContext& ctx, const InventoryState& st);

// "Tipo: Geral", "Seção: <code> - <name>" or "Fabr/Editora: <code> - <name>".
QString InventoryScopeText(core::AppContext& ctx, const InventoryState& st);

// The setup dialog's choices, in the order of its list.
enum class SetupAction { IncluirContagem1 = 0, IncluirContagem2, ZerarContagem1, ZerarContagem2, NovoBalanco };
// Applies one step in one transaction. A new inventory deletes the branch's counts and takes the scope
// given (code ignored for a general one); the other steps keep the scope.
void ApplyInventorySetup(core::AppContext& ctx, SetupAction action, InventoryScope scope = InventoryScope::Geral,
                         const QString& code = {});

// The ctg column an entry of the place changes while the given count is being entered.
QString CountColumn(CountPlace place, int count);

// The refusal of a product outside the scope of the inventory, or nothing when it belongs to it.
std::optional<QString> ScopeRefusal(core::AppContext& ctx, const InventoryState& st, const QString& nbook);

// What the product has counted so far in the column an entry would change (only with a count row), and
// its shelf location in the branch.
struct CountedInfo {
    bool hasRow = false;
    int contado = 0;
    QString locest;
};
CountedInfo ReadCounted(core::AppContext& ctx, const InventoryState& st, CountPlace place, const QString& nbook);

inline const QString kMsgSelecioneProduto = QStringLiteral("Selecione o produto");
inline const QString kMsgQtdeAcima = QStringLiteral("Qtde acima de 10 mil. Verifique.");

// Adds the quantity (negative lowers it) to the count of the place, creating the product's count row
// with its four counters at 0, and, with a location, writes it as the product's shelf location in the
// branch (creating a zeroed stock row). One transaction. Refuses (core::UserMessageError) an empty
// product and a quantity above 9999.
void IncludeCount(core::AppContext& ctx, const InventoryState& st, CountPlace place, const QString& nbook, int quantity,
                  const QString& local);

// A data collector's file: lines starting with "?" or "!" carry a 13-digit barcode at positions 3-15
// and the quantity at 17-22; other lines are skipped. The whole file is checked first: a marked line
// that cannot be read stops the import with its line number and nothing is written; then every line
// is posted to count 1 of the store of the session's branch in one transaction. Barcodes of no
// product are passed over.
struct CollectorImportResult {
    int lines = 0;       // lines of the file, read or skipped
    int counted = 0;     // lines added to a count
    int notFound = 0;    // marked lines whose barcode is no product
};
CollectorImportResult ImportCollectorFile(core::AppContext& ctx, const QString& path,
                                          const std::function<void(int done, int total)>& progress = {});

// A spreadsheet of counts (the area "DADOS": NBOOK or ISBN, TITULO, QTDE, optionally COD_EXT and
// LOCAL) added to count 1 of the store of the session's branch, whatever count is being entered. A
// product is found by NBOOK (a number cell's lost zeros put back), or by ISBN in both its forms (and
// COD_EXT as a product code); rows of no product are listed in "Erros_Importacao.txt" in errorFolder.
// Every quantity is checked first: a bad one stops the import with its row number and nothing is
// written; then all rows go in one transaction. Importing the same sheet twice adds its counts twice.
struct SheetImportResult {
    int included = 0;        // count rows created
    int notRegistered = 0;   // rows of no product
    int total = 0;           // rows of the sheet
    QString errorFile;       // the error list written, or empty
};
inline const QString kMsgPlanilhaInvalida = QStringLiteral("Planilha inválida. Faltam os campos NBOOK ou ISBN, TITULO ou QTDE");
inline const QString kErrosImportacao = QStringLiteral("Erros_Importacao.txt");
SheetImportResult ImportCountSheet(core::AppContext& ctx, const report::SheetTable& sheet, const QString& errorFolder,
                                   const std::function<void(int done, int total)>& progress = {});

}  // namespace zc::stock
