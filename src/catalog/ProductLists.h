#pragma once
// The two catalogue lists of the main menu: the price list of products chosen by publisher,
// speciality, origin, promotion, manual price and status, and the books registered or changed since
// a date, which go to the results grid like any search.

#include "catalog/CatalogSearch.h"
#include "catalog/ProductInclusion.h"
#include "core/ProductSearch.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zc::core { class AppContext; class Interaction; struct DescriptionSettings; }

namespace zc::catalog {

enum class ListStatus { Comercializaveis, ComStatus, Todos };

struct ProductListCriteria {
    QString publisher, espec;
    Origin origin = Origin::Ambos;
    bool promocao = false;   // "Somente ítens em PROMOÇÃO!"
    bool prManual = false;   // "Produtos c/ Alt Manual de Preços"
    ListStatus status = ListStatus::Comercializaveis;
};

struct ProductListRow {
    core::ProductSearchRow product;
    QString shortn;          // the publisher's short name
};

struct ProductList {
    bool ok = false;
    QString title;           // the report's title line
    QList<ProductListRow> rows;
};

// Runs the list; says what is missing or that nothing matched (ok false then).
ProductList RunProductList(core::AppContext& ctx, core::Interaction& ui, const ProductListCriteria& criteria);
// "PROMOÇÃO! Editora: ...  Especialidade: ... - Nacionais".
QString ProductListTitle(core::AppContext& ctx, const ProductListCriteria& criteria);
// The description column: title (and author, by the company's choice) and the edition.
QString ListDescription(const core::DescriptionSettings& s, const core::ProductSearchRow& p);

enum class NewKind { Lancamentos, Alterados, Incluidos, Todos };

struct NewProductsCriteria {
    QString publisher, espec;
    QDate since;
    NewKind kind = NewKind::Lancamentos;
    SearchOrder order = SearchOrder::Codigo;
    Origin origin = Origin::Ambos;
};

inline const QString kMsgSemRegistros = QStringLiteral("Não existem registros com estes critérios");

// The books of the criteria with their stock at the branch; says when there are none.
FoundProducts RunNewProducts(core::AppContext& ctx, core::Interaction& ui, const NewProductsCriteria& criteria);
// The results grid's caption for the criteria.
QString NewProductsCaption(const NewProductsCriteria& criteria);

}  // namespace zc::catalog
