#pragma once
// The about box: product, maker, support e-mail and site. The two links open in the desktop's mail
// program and browser.

#include "shell/About.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace zc::shell {

class TFrmSobre : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSobre(AboutInfo info, QWidget* parent = nullptr);

    void EmailClick();
    void SiteClick();

    // Opens a link (the desktop's handler; tests record the call instead).
    std::function<void(const QUrl&)> openUrl;

    QLabel* LblEmail;
    QLabel* LblSite;
    QPushButton* BtnOK;

private:
    AboutInfo m_info;
};

}  // namespace zc::shell
