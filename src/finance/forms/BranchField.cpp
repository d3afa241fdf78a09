/*
 * Creates a lookup on cliforn limited to rows whose tipo is "X". It returns codigo, shows nome,
 * and searches under the title "Pesquisa de Filiais".
 */
#include "finance/forms/BranchField.h"

namespace zc::finance {

core::LookupField* NewBranchField(db::Connection& conn, QWidget* parent) {
    // The filter names :lk_tipo and the parameter list binds it to "X", so the value is passed as
    // a bound parameter rather than written into the SQL text.
    return new core::LookupField(conn,
                                 core::LookupDef{QStringLiteral("cliforn"), QStringLiteral("codigo"), QStringLiteral("nome"),
                                                 QStringLiteral("Pesquisa de Filiais"), 3, false, QStringLiteral("tipo = :lk_tipo"),
                                                 {{QStringLiteral(":lk_tipo"), QStringLiteral("X")}}},
                                 parent);
}

}  // namespace zc::finance
