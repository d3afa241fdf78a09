/*
 * The backup dialog, built on TFrmPerg, whose OK and Cancel buttons become "Iniciar" and "Sair".
 * The Backup service proposes the file, OD can replace it, and BtnOKClick runs the service
 * synchronously under a wait cursor. On success the dialog shows the done label and closes; on
 * failure it shows the service's message, with the detail added when there is one.
 */
#include "shell/forms/FrmBackup.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::shell {

TFrmbackup::TFrmbackup(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent), m_backup(ctx) {
    setObjectName(QStringLiteral("Frmbackup"));
    setWindowTitle(ctx.session().vSfw);
    setMinimumWidth(422);
    // Widgets go into the base dialog's content area; the buttons belong to TFrmPerg.
    auto* lay = new QVBoxLayout(content());
    auto* titulo = new QLabel(QStringLiteral("Rotina de Backup"), content());
    QFont f = titulo->font();
    f.setBold(true);
    f.setPixelSize(16);
    titulo->setFont(f);
    lay->addWidget(titulo);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Arquivo :"), content()));
    EdArq = new QLineEdit(content());
    EdArq->setObjectName(QStringLiteral("EdArq"));
    EdArq->setMinimumWidth(320);
    EdArq->setToolTip(QStringLiteral("Digite o endereço e nome do arquivo"));
    row->addWidget(EdArq, 1);
    BDir = new QPushButton(QStringLiteral("..."), content());
    BDir->setObjectName(QStringLiteral("BDir"));
    BDir->setFixedWidth(22);
    BDir->setAutoDefault(false);
    BDir->setToolTip(QStringLiteral("Selecione o endereço e nome do arquivo"));
    row->addWidget(BDir);
    lay->addLayout(row);
    LblOK = new QLabel(QStringLiteral("Backup concluído!"), content());
    LblOK->setObjectName(QStringLiteral("LblOK"));
    QFont okFont = LblOK->font();
    okFont.setBold(true);
    okFont.setPixelSize(13);
    LblOK->setFont(okFont);
    LblOK->setStyleSheet(QStringLiteral("color: red;"));
    LblOK->setAlignment(Qt::AlignCenter);
    LblOK->hide();
    lay->addWidget(LblOK);

    BtnOK->setText(QStringLiteral("&Iniciar"));
    BtnOK->setToolTip(QStringLiteral("Efetua o backup"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    BtnCancelar->setToolTip(QStringLiteral("Sai da rotina"));

    // The path is shown with native separators and converted back before it goes to the service.
    EdArq->setText(QDir::toNativeSeparators(m_backup.proposedFile()));
    // The default asker is the save-file dialog starting at the current path; DontConfirmOverwrite
    // means picking an existing file brings up no prompt.
    OD = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Diretório de backup"), EdArq->text(), QString(), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    connect(BDir, &QPushButton::clicked, this, [this] { BDirClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
}

void TFrmbackup::BDirClick() {
    // With no OD, or when the dialog is cancelled, the result is empty and the path shown stays
    // unchanged.
    const QString f = OD ? OD() : QString();
    if (!f.isEmpty()) EdArq->setText(QDir::toNativeSeparators(f));
}

void TFrmbackup::BtnOKClick() {
    // A blank or all-space path does nothing, with no message.
    if (EdArq->text().trimmed().isEmpty()) return;
    // Both buttons are turned off while the run blocks the event loop, so a second click cannot
    // start another backup.
    BtnOK->setEnabled(false);
    BtnCancelar->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BackupResult r = m_backup.run(QDir::fromNativeSeparators(EdArq->text().trimmed()));
    QApplication::restoreOverrideCursor();
    BtnCancelar->setEnabled(true);
    if (r.ok) {
        // The label is shown just before accept closes the dialog.
        LblOK->show();
        accept();
        return;
    }
    // When the service gives a detail, it follows the message after a blank line.
    core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                      r.detail.isEmpty() ? r.message : r.message + QStringLiteral("\n\n") + r.detail);
}

}  // namespace zc::shell
