#pragma once
// The support console: a statement box, a grid with the result and the spreadsheet export. One
// instance lives with the main window and is shown again each time. A user with the console right
// but not the administrator right first confirms his own password (three wrong tries close the
// console), and may then only run queries; the service decides what runs and how.

#include "shell/SqlConsole.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace zc::core {
class AppContext;
class QueryGrid;
}  // namespace zc::core

namespace zc::shell {

class TFrmSQL : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinPanel = 129;
    static constexpr int kMaxPanel = 329;

    explicit TFrmSQL(core::AppContext& ctx, QWidget* parent = nullptr);

    // Whether the logged-in user may open the console (else the message was shown): the right, and for
    // a non-administrator the restricted connection his queries run on.
    bool podeAbrir();
    // What showing the form does: the counter back to 0, the page and the buttons by the user's rights.
    void FormShow();

    void BtnOKClick();
    void btnEditarClick();
    void btnExecutarClick();
    void btnPlanilhaClick();
    void btnLimparClick();
    void btnSairClick();
    void BitBtn1Click();
    void BitBtn2Click();

    int wrongPasswords() const { return m_wrong; }
    bool onStatementPage() const;
    const report::RowSet& result() const { return m_rows; }

    // Asks for the spreadsheet file (the save dialog; tests put their own answer here).
    std::function<QString()> SD;

    QStackedWidget* PG;
    QWidget* Senha;
    QWidget* Tab;
    QLineEdit* EdtSenha;
    QPushButton* BtnOK;
    QWidget* pnlSQL;
    QPlainTextEdit* Memo1;
    QPushButton *btnEditar, *btnExecutar, *btnPlanilha, *btnLimpar, *btnSair, *BitBtn1, *BitBtn2;
    core::QueryGrid* DBGrid1;
    QLabel* sttBar;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    QString currentStatement() const;
    void showError(const std::exception& e);

    core::AppContext& m_ctx;
    SqlConsole m_console;
    ConsoleAccess m_access;
    report::RowSet m_rows;
    int m_wrong = 0;
};

}  // namespace zc::shell
