#pragma once
// The menu entries that open the counter form: each writes the current operation into the session
// (mode word, party kind, direction, operation code, no order number) and opens the form modally.

#include <QString>
#include <functional>

namespace zc::core {
class AppContext;
struct Session;
}
class QWidget;
namespace zc::orders {
class TFrmPed;
class TFrmPedCred;
}

namespace zc::shell {

class TFrmPrincipal;

// Sets the session fields of a counter entry; false for an action id that does not open the counter
// form.
bool PrepareCounterSession(core::Session& s, const QString& actionId);
// The action ids PrepareCounterSession knows.
QStringList CounterActionIds();
// Opens the counter form of an entry modally, with its session fields and set-up.
void OpenCounterForm(core::AppContext& ctx, const QString& actionId, QWidget* parent,
                     const std::function<void(orders::TFrmPed&)>& wire = {});
// Connects the form's own dialogs and the pickers of the other registers, as the menu's forms get them.
void WireCounterForm(core::AppContext& ctx, orders::TFrmPed& form);
// Invoices the separated or queued items of a stored quote through the counter form of a sale
// (origin as FaturaOrc knows it). saved is true when the sale was recorded; nf, serie and tpnf name
// its fiscal document.
struct StoredQuoteInvoice {
    bool saved = false;
    int nf = 0;
    QString serie, tpnf;
};
StoredQuoteInvoice InvoiceStoredQuote(core::AppContext& ctx, QWidget* parent, const QString& origem, const QString& cliforn,
                                      bool tqtBaixa, int nped);
// Hooks every counter entry into the main window. wire, when given, connects the neighbouring dialogs
// of each new form before it shows.
// The credit-sale entry ("Venda" of the credit menu) opens the credit-sale form; wireCredit connects
// its pickers.
void RegisterCounterActions(TFrmPrincipal& main, std::function<void(orders::TFrmPed&)> wire = {},
                            std::function<void(orders::TFrmPedCred&)> wireCredit = {});

}  // namespace zc::shell
