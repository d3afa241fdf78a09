#pragma once
// What the catalogue import does with its whole buffer: the automatic registration of the products
// still missing (with internal barcodes for rows without a valid one when the user wants), the
// writing of every coded row into the catalogue, the branch stock (one stock-adjustment document),
// the shelf location, an outside supplier's stock and the marketplace promotion price, and the
// clearing of an outside supplier's stock. Each operation is one transaction: an error leaves the
// catalogue, the stock and the buffer as they were.

#include <QString>
#include <QVariantMap>
#include <functional>

namespace zc::core { class AppContext; }

namespace zc::catalog {

inline const QString kNotaAcervoPlanilha = QStringLiteral("INCLUSÃO DE ACERVO VIA PLANILHA");

// Buffer rows without a single product (none, or several).
int UnregisteredRowCount(core::AppContext& ctx);
// Buffer rows whose barcode is missing or failed the plausibility test.
int RowsWithoutBarcode(core::AppContext& ctx);

struct AutoRegistration {
    QString publisher;          // the publisher code typed on the screen
    bool internalBarcodes = false;
    bool usedCopies = false;    // the sheet carried the condition of used copies
};
// Registers (or, for rows with a code, updates) the products of the buffer rows not yet written that
// have a code, or a publisher and a subject; skips rows marked as duplicates or with an invalid
// barcode. Returns the number of products written.
int CadGeral(core::AppContext& ctx, const AutoRegistration& options, const std::function<void(int)>& progress = {});

// Writes one buffer row into a new or existing product and sets its code and CAD_OK in the buffer.
QString CadAutomatico(core::AppContext& ctx, const QVariantMap& row, const AutoRegistration& options);
// Writes the buffer row's data into its product (fields that differ) and its marketplace record.
void GravaItemPlanilha(core::AppContext& ctx, const QVariantMap& row);
// The product's promotion price on every marketplace portal of the branch.
void Inclui_Promocao(core::AppContext& ctx, const QString& nbook, double price);

// Writes every buffer row with a single product into the catalogue and removes those rows; rows
// without one stay. Returns the number of rows written.
int GravarPlanilha(core::AppContext& ctx, const std::function<void(int)>& progress = {});

// Clears the stock the outside supplier holds for the products of the branch and its buffer rows.
// Returns the stock rows changed.
int ZerarEstoqueExterno(core::AppContext& ctx, const QString& supplier);

}  // namespace zc::catalog
