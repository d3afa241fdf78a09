#pragma once
// The backup dialog: proposes a file, lets the user choose another and runs the backup service.

#include "core/forms/FrmPerg.h"
#include "shell/Backup.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::shell {

class TFrmbackup : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmbackup(core::AppContext& ctx, QWidget* parent = nullptr);

    void BDirClick();
    void BtnOKClick();

    // Asks for the file (the file dialog; tests put their own answer here).
    std::function<QString()> OD;
    // The service (tests may point it at another pg_dump).
    Backup& backup() { return m_backup; }

    QLineEdit* EdArq;
    QPushButton* BDir;
    QLabel* LblOK;

private:
    Backup m_backup;
};

}  // namespace zc::shell
