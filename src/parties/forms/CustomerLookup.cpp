/*
 * Swaps the party lookup's search for the customer picker, opened with no current code, and
 * commits the picked code to the field.
 */
#include "parties/forms/CustomerLookup.h"

#include "core/AppContext.h"
#include "parties/forms/CustomerPicker.h"

#include <QToolButton>

namespace zc::parties {

CustomerLookup::CustomerLookup(core::AppContext& ctx, QWidget* parent)
    : core::PartyLookup(ctx.db(), QStringLiteral("C"), parent), m_ctx(ctx) {
    searchButton()->setText(QStringLiteral("&C"));
    searchButton()->setToolTip(QStringLiteral("Seleção/Inclusão de Cliente"));
}

bool CustomerLookup::search() {
    const std::optional<QString> code = PickCustomer(m_ctx, window(), false, QString());
    // Cancel or an empty code leaves the field untouched and returns false.
    if (!code || code->isEmpty()) return false;
    setCode(*code);
    return true;
}

}  // namespace zc::parties
