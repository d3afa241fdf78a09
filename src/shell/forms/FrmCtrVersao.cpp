/*
 * A version-control dialog with a title and a status label that VersionUpdate drives through a
 * status callback. SincronizaVersao and SincronizaHistoricoVersao each build an updater on the
 * HTTP client, run it under a wait cursor and report what it returns. The client can be passed in;
 * if none is passed, the dialog creates and owns one.
 */
#include "shell/forms/FrmCtrVersao.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace zc::shell {

TFrmCtrVersao::TFrmCtrVersao(core::AppContext& ctx, QWidget* parent, net::HttpClient* http)
    : QDialog(parent), m_ctx(ctx), m_http(http) {
    setObjectName(QStringLiteral("FrmCtrVersao"));
    setWindowTitle(QStringLiteral("Controle de Versão"));
    // A client passed in is not owned and must outlive the dialog; without one, m_ownHttp holds
    // the dialog's own client.
    if (!m_http) {
        m_ownHttp = std::make_unique<net::HttpClient>();
        m_http = m_ownHttp.get();
    }
    auto* lay = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Atualização de Versão"), this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    title->setFont(f);
    lay->addWidget(title);
    m_status = new QLabel(QStringLiteral("Aguarde..."), this);
    m_status->setObjectName(QStringLiteral("LblStatus"));
    lay->addWidget(m_status);
    resize(420, 110);
}

TFrmCtrVersao::~TFrmCtrVersao() = default;

void TFrmCtrVersao::setStatus(const QString& s) {
    m_status->setText(s);
    // processEvents lets the label repaint while the synchronous update is still running.
    QApplication::processEvents();
}

bool TFrmCtrVersao::SincronizaVersao() {
    setWindowTitle(m_ctx.session().vSfw);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    VersionUpdate upd(m_ctx, *m_http, [this](const QString& s) { setStatus(s); });
    const UpdateOutcome out = upd.SincronizaVersao();
    QGuiApplication::restoreOverrideCursor();
    // Whether files were updated is kept apart from the return value, which reports whether the
    // version is current.
    m_updated = out.updated;
    // An empty message shows nothing; otherwise the error flag chooses between a critical box and
    // a warning.
    if (!out.message.isEmpty()) {
        if (out.error)
            core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Controle de Versão de Software"), out.message);
        else
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), out.message);
    }
    // The dialog closes before the result is returned.
    close();
    return out.current;
}

bool TFrmCtrVersao::SincronizaHistoricoVersao(const QString& expected, bool normal) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    VersionUpdate upd(m_ctx, *m_http, [this](const QString& s) { setStatus(s); });
    QString error;
    bool ok = false;
    // An exception becomes the error text, so the cursor is restored on both paths.
    try {
        ok = upd.SincronizaHistoricoVersao(expected, &error);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    QGuiApplication::restoreOverrideCursor();
    // With normal false, errors stay silent; either way the caller gets only ok.
    if (normal && !error.isEmpty())
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Histórico de Versões"), QStringLiteral("Erro ao baixar: ") + error);
    return ok;
}

}  // namespace zc::shell
