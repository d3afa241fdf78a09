#pragma once
// Product data checks and conversions shared by the catalogue, the order engine and the marketplace
// synchronisation: plausible ISBN texts and their other form, weight, dimensions and synopsis for
// the marketplaces, and whether a product register is complete enough to be offered.

#include <QString>

namespace zc::db { class Connection; }

namespace zc::core {

// A text that can stand for an ISBN or EAN: 8 or 12 digits; 10 characters (trimmed; the last may be
// "X") or 13 characters of digits that do not begin with "000" nor with a blank. "ISBN NULO" and
// "ISBN INVÁLIDO" are not.
bool IsPlausibleIsbn(const QString& text);
// 10 characters: "978" + the first nine + the EAN-13 check digit; 13 characters: characters 4 to 12
// + the ISBN-10 check character; any other length unchanged.
QString ConvertIsbn(const QString& isbn);

// Weight in grams of a product: 500 when missing or not positive; a value below 10 is taken as kilograms.
double ProductWeight(db::Connection& db, const QString& nbook);

struct Dimensions {
    double width = 0, height = 0, thickness = 0;  // centimetres
};
// Width and height from a text such as "14x21" or "14 x 21"; a text shorter than 3 characters gives
// a format by weight (grams). Thickness from the pages (180 a centimetre, one decimal) plus 0.5 for
// a hard cover (binding "C").
Dimensions ParseDimensions(const QString& text, const QString& binding, int pages, double weightGrams);

// At most 1000 characters, cut back to the last full stop inside them (a text without one keeps its
// first 1000); double quotes and bars removed.
QString ShortenSynopsis(const QString& text);

// The register fields the completeness checks read (livros and lv_mp).
struct ProductRegister {
    QString TITLE, SUBJ1, ANO, EDITION, AUTHOR, PUBLISHER;
    double PESO = 0;
    int QTPAG = 0;
};
struct MarketplaceProduct {
    QString ISBN, SINOPSE, LINK_IMG;
    double ALTURA = 0, LARGURA = 0, LOMBADA = 0;
};
bool IsProductComplete(const ProductRegister& lv);
bool IsMarketplaceProductComplete(const ProductRegister& lv, const MarketplaceProduct& mp);
// Reads the two rows of a product; false when the product has no register row.
bool ReadProductRegister(db::Connection& db, const QString& nbook, ProductRegister* lv, MarketplaceProduct* mp);

}  // namespace zc::core
