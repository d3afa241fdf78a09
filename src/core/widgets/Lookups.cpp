/*
 * Builds each lookup field by handing LookupField a LookupDef that names the table, its code
 * column (codigo or nbook), its name column and a dialog title. Only PartyLookup adds a row
 * filter, tipo = :lk_tipo, with the kind bound as a parameter.
 */
#include "core/widgets/Lookups.h"

namespace zc::core {

namespace {
// Any kind other than "C", "F" or "X" gets the generic title, so an unknown kind still builds a
// working lookup.
QString partyTitle(const QString& tipo) {
    if (tipo == QLatin1String("C")) return QStringLiteral("Pesquisa de Clientes");
    if (tipo == QLatin1String("F")) return QStringLiteral("Pesquisa de Fornecedores");
    if (tipo == QLatin1String("X")) return QStringLiteral("Pesquisa de Filiais");
    return QStringLiteral("Pesquisa");
}
}  // namespace

// The kind reaches the SQL only as a bound value; the 6 here fills the slot that CodeTableLookup
// calls codeWidth.
PartyLookup::PartyLookup(db::Connection& conn, const QString& tipo, QWidget* parent, const QString& table)
    : LookupField(conn,
                  LookupDef{table, QStringLiteral("codigo"), QStringLiteral("nome"), partyTitle(tipo), 6, true,
                            QStringLiteral("tipo = :lk_tipo"), {{QStringLiteral(":lk_tipo"), tipo}}},
                  parent) {}

ProductLookup::ProductLookup(db::Connection& conn, QWidget* parent, const QString& table)
    : LookupField(conn,
                  LookupDef{table, QStringLiteral("nbook"), QStringLiteral("title"), QStringLiteral("Pesquisa de Produtos"), 6, true,
                            {}, {}},
                  parent) {}

SellerLookup::SellerLookup(db::Connection& conn, QWidget* parent, const QString& table)
    : LookupField(conn,
                  LookupDef{table, QStringLiteral("codigo"), QStringLiteral("nome"), QStringLiteral("Pesquisa de Vendedores"), 6,
                            false, {}, {}},
                  parent) {}

// The code width is the caller's, 3 by default against 6 for the other lookups.
CodeTableLookup::CodeTableLookup(db::Connection& conn, const QString& table, const QString& title, QWidget* parent, int codeWidth)
    : LookupField(conn, LookupDef{table, QStringLiteral("codigo"), QStringLiteral("nome"), title, codeWidth, false, {}, {}}, parent) {}

}  // namespace zc::core
