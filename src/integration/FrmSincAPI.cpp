#include "integration/FrmSincAPI.h"

namespace zc::integration {

TFrmSincAPI::TFrmSincAPI(core::AppContext& ctx) : m_ctx(ctx) {}

}  // namespace zc::integration
