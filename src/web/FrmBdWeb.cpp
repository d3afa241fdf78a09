/*
 * Keeps the application context it is given, returned by context().
 */
#include "web/FrmBdWeb.h"

namespace zc::web {

TFrmBdWeb::TFrmBdWeb(core::AppContext& ctx) : m_ctx(ctx) {}

}  // namespace zc::web
