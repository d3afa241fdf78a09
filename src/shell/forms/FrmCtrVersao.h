#pragma once
// "Controle de Versão": the update form. It shows its status line while the update client works and
// tells the user the outcome.

#include "shell/VersionUpdate.h"

#include <QDialog>

class QLabel;

namespace zc::core { class AppContext; }

namespace zc::shell {

class TFrmCtrVersao : public QDialog {
    Q_OBJECT
public:
    // http: the transport (the program's own when null).
    TFrmCtrVersao(core::AppContext& ctx, QWidget* parent = nullptr, net::HttpClient* http = nullptr);
    ~TFrmCtrVersao() override;

    // The version check and update; true only when the installation was already current.
    bool SincronizaVersao();
    // The history fetch; true when the newest stored version is the expected one. With normal set,
    // a failure is shown.
    bool SincronizaHistoricoVersao(const QString& expected, bool normal);

    QLabel* status() const { return m_status; }
    // The program file was replaced by the last check: the program must end.
    bool updated() const { return m_updated; }

private:
    void setStatus(const QString& s);

    core::AppContext& m_ctx;
    std::unique_ptr<net::HttpClient> m_ownHttp;
    net::HttpClient* m_http;
    QLabel* m_status;
    bool m_updated = false;
};

}  // namespace zc::shell
