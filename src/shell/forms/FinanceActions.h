#pragma once
// The menu entries of receivables and payment tables: each opens its screen modally.

namespace zc::shell {

class TFrmPrincipal;

void RegisterFinanceActions(TFrmPrincipal& main);

}  // namespace zc::shell
