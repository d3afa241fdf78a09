#pragma once
// The multi-criteria search of the catalogue search screen: a code search (product code, ISBN-10 or
// EAN-13, each also found under the other form) or a search by author, speciality, publisher and
// title in one of three modes, narrowed by origin and status and put in the chosen order. The
// products are counted first; more than 200 are listed only when the user says so. The list carries
// each product's stock counters at the session's branch and its publisher's distribution status.

#include "core/ProductSearch.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zc::db { class Connection; }
namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::catalog {

enum class TitleMode { Inicio, Palavras, FraseExata };
enum class SearchOrder { Titulo, Autor, Codigo };
enum class Origin { Ambos, Nacional, Importado };
enum class StockFilter { ComEstoque, Comercializaveis, Ativos, Todos };

inline const QString kMsgNenhumProduto = QStringLiteral("Não existem Produtos com estes critérios");

struct SearchCriteria {
    QString author, espec, publisher, title;
    TitleMode titleMode = TitleMode::Inicio;
    SearchOrder order = SearchOrder::Titulo;
    Origin origin = Origin::Ambos;
    StockFilter status = StockFilter::Comercializaveis;
};

struct FoundProducts {
    bool opened = false;          // a list was produced
    int count = 0;                // products counted
    QList<core::ProductSearchRow> rows;
    QStringList publisherStatus;  // per row: the publisher's STATUS ("D", "C", "N" or empty)
};

// The code search: every product of that code or ISBN whatever its origin or status.
FoundProducts SearchByCode(core::AppContext& ctx, core::Interaction& ui, const QString& code);
// The criteria search. Says what is missing or that nothing matched, and asks above 200 products.
FoundProducts SearchByCriteria(core::AppContext& ctx, core::Interaction& ui, const SearchCriteria& criteria);

// The WHERE clause of the criteria with the origin and status filters; empty sql when none of
// author, speciality, publisher and title is given.
core::SqlClause CriteriaClause(const SearchCriteria& criteria, db::Connection& db);

// The search list over the products of a tail (more joins, WHERE and ORDER BY) written from code
// constants, after the product's stock row at the branch and its publisher are joined.
FoundProducts ReadSearchList(core::AppContext& ctx, const QString& tail, const db::Params& params);

// The product with its stock row and publisher status, as the search lists it (for the card and
// the picker's "Ficha"); nothing when the code does not exist.
std::optional<core::ProductSearchRow> ReadSearchRow(core::AppContext& ctx, const QString& nbook);

using core::EnsureSearchIndexes;

using core::ContainsPattern;

}  // namespace zc::catalog
