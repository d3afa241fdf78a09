#pragma once
// Single-product lookups and the description texts of order lines and printed documents.

#include <QString>

namespace zc::db { class Connection; }

namespace zc::core {

class AppContext;

// Shelf location (estoque.locest) of the product in the session's branch; empty without a stock row.
QString GetStockLocation(AppContext& ctx, const QString& nbook);

// The company's choice of product description (EMPRESA.DESCRICAOPED and ORDEMPED of the branch).
struct DescriptionSettings {
    QString descricaoped;   // "A": author and title; anything else: title only
    QString ordemped;       // with "A": "T" title first, anything else author first
};
DescriptionSettings ReadDescriptionSettings(AppContext& ctx);

// The report expression that prints a product's description.
QString ProductDescriptionFormula(const DescriptionSettings& s);
QString ProductDescriptionFormula(AppContext& ctx);
// The same rule as plain text, with " Ed" after a non-blank edition and the year at the end.
QString ProductDisplayLine(const DescriptionSettings& s, const QString& author, const QString& title,
                           const QString& edition, const QString& year);
QString ProductDisplayLine(AppContext& ctx, const QString& author, const QString& title, const QString& edition,
                           const QString& year);

// Title, author, edition and year of a product with its publisher's name; found is false when the
// product or its publisher row does not exist.
struct ProductInvoiceInfo {
    bool found = false;
    QString title, author, edition, ano, nome;
};
ProductInvoiceInfo ReadProductInvoiceInfo(db::Connection& db, const QString& nbook);
// Mode 1: TITLE | AUTHOR | PUBLISHER | ED. EDITION | YEAR; any other mode (or no product): empty.
QString ProductInvoiceDescription(db::Connection& db, const QString& nbook, int mode);

// An order line's description with the reference of the earlier document it settles: unchanged for the
// kinds "", "R", "O" and "P"; otherwise cut to 50 characters and followed by " NF " and the note number
// (when above 0) or " Ped " and the order of the earlier line in itemTable. itemTable must be one of
// the line tables (movcli, movfor, movfil, orc, reserva, pedfor, pedfil); another name throws
// std::invalid_argument.
QString AppendDocumentRef(db::Connection& db, const QString& description, const QString& itemTable,
                          const QString& earlierKind, int earlierLine, int noteNumber);

}  // namespace zc::core
