#pragma once
// The hosted web-catalogue database. One instance lives for the whole run, created at start-up.

namespace zc::core { class AppContext; }

namespace zc::web {

class TFrmBdWeb {
public:
    explicit TFrmBdWeb(core::AppContext& ctx);
    core::AppContext& context() { return m_ctx; }

private:
    core::AppContext& m_ctx;
};

}  // namespace zc::web
