#pragma once
// The branch field of the purchasing screens: a branch party ("X") of cliforn by its own code, which
// is as wide as the branch codes of the orders (no padding to a customer code).

namespace zc::core {
class AppContext;
class LookupField;
}
class QWidget;

namespace zc::purchasing {

core::LookupField* NewBranchPartyLookup(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::purchasing
