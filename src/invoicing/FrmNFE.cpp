#include "invoicing/FrmNFE.h"

namespace zc::invoicing {

TFrmNFE::TFrmNFE(core::AppContext& ctx) : m_ctx(ctx) {}

}  // namespace zc::invoicing
