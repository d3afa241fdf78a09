#pragma once
// The marketplace catalogue rows of a product kept in step with its register: the marketplace data
// (lv_mp), the marketplace stock per portal (st_mp), which publishers each portal offers (edit_mp),
// the book fair catalogue row (cad_ev), and the BISAC and outside-catalogue code tables.
//
// Portal codes (tab_mp.cod_mp) name columns of st_mp, edit_mp and estoque that are added at run time;
// a code becomes an identifier in SQL only after it was found among the table's real columns.

#include <QString>

namespace zc::db { class Connection; }

namespace zc::core {

class AppContext;

// The column of the table that holds the portal's value: the portal code in lower case when it is a
// plain name, not a key column, and a real column of the table; empty otherwise.
QString PortalColumn(db::Connection& db, const QString& table, const QString& portal);

// Creates the lv_mp row of the product from its register when it has none (publisher, ISBN, release
// date from a status "A" date, not yet accepted, the register's change date). False when the product
// has no register row (nothing is created for it). Database errors reach the caller.
bool EnsureMarketplaceProductRow(AppContext& ctx, const QString& nbook);

// Sets the marketplace ISBN and publisher of the product. A failure is logged and leaves the row as
// it was; the result says whether the update ran.
bool SetMarketplaceProductIsbn(AppContext& ctx, const QString& nbook, const QString& isbn, const QString& publisher);

// Sets the marketplace stock of the product in the session's branch, only on portals where it already
// has a positive value: the RAWE column when the installation synchronises with RAWE, otherwise the
// column of each portal of the branch that offers the publisher. Portals without a column in st_mp are
// skipped (logged). All rows change in one transaction; database errors reach the caller. Returns the
// number of rows changed.
int UpdateMarketplaceStock(AppContext& ctx, const QString& nbook, const QString& publisher, int quantity,
                           bool temSincRawe);

// Whether the portal offers the publisher's products in the branch (edit_mp). No row, a portal without
// a column, or a failure (logged) give false.
bool PublisherEnabledOnPortal(db::Connection& db, const QString& publisher, const QString& filial,
                              const QString& portal);

// Refreshes the product's book fair row (cad_ev) from its register when it has one. A failure is logged
// and leaves the row as it was. True when the row was refreshed.
bool UpdateEventProductRow(AppContext& ctx, const QString& nbook);

// BISAC subject code of a subject prefix, or empty.
QString BisacCodeByPrefix(db::Connection& db, const QString& prefix);
// The publisher's code in the outside supplier catalogue, or empty.
QString PublisherExternalCode(db::Connection& db, const QString& code);

}  // namespace zc::core
