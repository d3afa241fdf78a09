#pragma once
#include <QMainWindow>
#include <memory>

class QLabel;

namespace zc::core { class AppContext; }
namespace zc::invoicing { class TFrmNFE; }
namespace zc::integration { class TFrmSincAPI; }
namespace zc::web { class TFrmBdWeb; }

namespace zc::shell {

class TFrmLogo;

// The main window. It owns the application context and the services that live for the whole run,
// and shows the menus the user's rights allow.
class TFrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmPrincipal(std::unique_ptr<core::AppContext> ctx, QWidget* parent = nullptr);
    ~TFrmPrincipal() override;

    core::AppContext& context() { return *m_ctx; }
    invoicing::TFrmNFE& frmNFE() { return *m_frmNFE; }
    integration::TFrmSincAPI& frmSincAPI() { return *m_frmSincAPI; }
    web::TFrmBdWeb& frmBdWeb() { return *m_frmBdWeb; }

    // The splash is freed when the main window first shows.
    void setSplash(TFrmLogo* splash) { m_splash = splash; }
    QLabel* statusPanel(int i) const { return m_panels.value(i); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<core::AppContext> m_ctx;
    std::unique_ptr<invoicing::TFrmNFE> m_frmNFE;
    std::unique_ptr<integration::TFrmSincAPI> m_frmSincAPI;
    std::unique_ptr<web::TFrmBdWeb> m_frmBdWeb;
    TFrmLogo* m_splash = nullptr;
    QList<QLabel*> m_panels;
};

}  // namespace zc::shell
