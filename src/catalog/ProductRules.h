#pragma once
// The rules of one product record: new codes (author letters or numeric), the barcode acceptance
// table, an ISBN already in the catalogue in either of its forms, internal 979 barcodes kept unique
// at the save, the sale price from the type's mark-up, the copy of a product into a used copy, the
// type guessed from an NCM, and the condition phrases of used copies.

#include "platform/types/Money.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace zc::db { class Connection; }

namespace zc::core {
class AppContext;
class Interaction;
}  // namespace zc::core

namespace zc::catalog {

inline const QString kGerar = QStringLiteral("GERAR");
inline const QString kMsgIsbnInvalido = QStringLiteral("ISBN inválido !!!");
inline const QString kMsgCodBarrasInvalido = QStringLiteral("Cod Barras inválido !!!");

// Used copies: "U", and "S" (semi-new) treated like it.
bool IsUsedStatus(const QString& statcd);

// The first three capitals A-Z of the text, other characters skipped; "AAA" when there are fewer.
QString LetrasAutor(const QString& text);

// True for the installations whose product codes are numeric: the "Drevantulo" edition, or the system
// row's OBS with "N" third and nothing (or a blank) fourth.
bool NumericProductCodes(const QString& edition, const QString& baseObs);

// A new product code from the short author. Malformed codes met on the way are reported one by one
// through ui and stepped past.
QString NovoNbook(core::AppContext& ctx, core::Interaction& ui, const QString& shortAuthor);
// The code of the register of other products: the group's letters and the next serial; a full serial
// ("999") goes on to the numeric scheme.
QString NovoNbookGrupo(core::AppContext& ctx, const QString& group);

// Empty when the barcode field may be saved, else the message of the acceptance table.
QString BarcodeProblem(const QString& isbn);

struct ProductMatch {
    QString nbook, isbn1, author, title, ano, edition;
};
// The first product whose column holds the value; an ISBN of 10 or 13 characters beginning with
// "978" or "85" is also sought in its other form. column: "isbn1" or "nbook".
// excludeNbook: a product not to count (the one being changed); skipUsed: used copies not counted.
std::optional<ProductMatch> ExisteProd(db::Connection& db, const QString& column, const QString& value,
                                       const QString& excludeNbook = {}, bool skipUsed = false);
// "Produto já cadastrado:\rCódigo: ..." as the registers show it.
QString DuplicateMessage(const ProductMatch& m);

// The installation code of internal barcodes: base.codigo left-filled with "0" to four characters.
QString InstallationCode(db::Connection& db);
// An internal barcode of this installation that another product took meanwhile is replaced by the
// next free one; any other ISBN comes back unchanged.
QString ChecaNovoISBN(db::Connection& db, const QString& isbn);

// list × (mark-up / 100 + 1), not rounded further than the money type's four decimals.
Money SalePriceFromMarkup(Money list, double markup);
// MARGEM of a product type (0 when the type does not exist).
double TypeMarkup(db::Connection& db, const QString& tpprod);

// The columns a used copy takes from the product it copies (code, status, prices of sale and cost,
// discounts, external code, minimum stock, collection and flags stay out). Empty when not found.
QVariantMap CopiaProduto(db::Connection& db, const QString& nbook);

// Type and section of an NCM: "49..." is the book type "L" in section "1"; otherwise the first type
// with that NCM.
struct TypeAndSection {
    QString tpprod, secao;
};
std::optional<TypeAndSection> AchaTpProd(db::Connection& db, const QString& ncm);

// Condition phrases of used copies in their order.
struct ConditionPhrase {
    int ordem = 0;
    QString descricao;
};
QList<ConditionPhrase> ConditionPhrases(db::Connection& db);
// The memo with each phrase appended after a blank (the phrase alone when the memo is blank).
QString AppendConditionPhrases(const QString& memo, const QStringList& phrases);

}  // namespace zc::catalog
