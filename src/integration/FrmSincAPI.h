#pragma once
// Synchronisation with outside platforms (products, stock, prices, orders). One instance lives for the
// whole run, created at start-up.

namespace zc::core { class AppContext; }

namespace zc::integration {

class TFrmSincAPI {
public:
    explicit TFrmSincAPI(core::AppContext& ctx);
    core::AppContext& context() { return m_ctx; }

private:
    core::AppContext& m_ctx;
};

}  // namespace zc::integration
