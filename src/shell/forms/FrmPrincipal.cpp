#include "shell/forms/FrmPrincipal.h"

#include "core/AppContext.h"
#include "integration/FrmSincAPI.h"
#include "invoicing/FrmNFE.h"
#include "shell/forms/FrmLogo.h"
#include "web/FrmBdWeb.h"

#include <QLabel>
#include <QStatusBar>

namespace zc::shell {

TFrmPrincipal::TFrmPrincipal(std::unique_ptr<core::AppContext> ctx, QWidget* parent)
    : QMainWindow(parent), m_ctx(std::move(ctx)) {
    setObjectName(QStringLiteral("FrmPrincipal"));
    setWindowTitle(m_ctx->session().vSfw);
    resize(1024, 700);
    // The services that live for the whole run, in their order of creation.
    m_frmNFE = std::make_unique<invoicing::TFrmNFE>(*m_ctx);
    m_frmSincAPI = std::make_unique<integration::TFrmSincAPI>(*m_ctx);
    m_frmBdWeb = std::make_unique<web::TFrmBdWeb>(*m_ctx);
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(this);
        statusBar()->addWidget(l, i == 3 ? 1 : 0);
        m_panels << l;
    }
    m_panels[0]->setText(m_ctx->db().isSQLite() ? QStringLiteral("Banco local") : m_ctx->session().vBaseDados);
}

TFrmPrincipal::~TFrmPrincipal() = default;

void TFrmPrincipal::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (m_splash) {
        m_splash->deleteLater();
        m_splash = nullptr;
    }
}

}  // namespace zc::shell
