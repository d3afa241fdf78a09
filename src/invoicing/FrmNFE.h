#pragma once
// The invoicing service: builds, issues, prints, mails and cancels the fiscal documents of orders for
// every order front end. One instance lives for the whole run, created at start-up.

namespace zc::core { class AppContext; }

namespace zc::invoicing {

class TFrmNFE {
public:
    explicit TFrmNFE(core::AppContext& ctx);
    core::AppContext& context() { return m_ctx; }

private:
    core::AppContext& m_ctx;
};

}  // namespace zc::invoicing
