#pragma once
// A customer code field whose search button ("&C") and F2 open the customer register in pick mode,
// with inclusion allowed, instead of the search by name; the chosen customer's code is committed.

#include "core/widgets/Lookups.h"

namespace zc::core { class AppContext; }

namespace zc::parties {

class CustomerLookup : public core::PartyLookup {
    Q_OBJECT
public:
    explicit CustomerLookup(core::AppContext& ctx, QWidget* parent = nullptr);
    bool search() override;

private:
    core::AppContext& m_ctx;
};

}  // namespace zc::parties
