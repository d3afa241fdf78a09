/*
 * Dialog that creates the first administrator. The name, password and confirmation go to
 * FirstRun::createAdministrator, and the dialog is accepted only when that succeeds; Cancel
 * rejects it.
 */
#include "shell/forms/FrmPrimeiroAcesso.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "shell/FirstRun.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::shell {

TFrmPrimeiroAcesso::TFrmPrimeiroAcesso(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmPrimeiroAcesso"));
    setWindowTitle(ctx.session().vSfw + QStringLiteral(" - Primeiro Acesso"));
    auto* top = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("Nenhum usuário cadastrado.\nInforme o nome e a senha do administrador do sistema."), this);
    top->addWidget(intro);
    EdtNome = new QLineEdit(this);
    EdtNome->setObjectName(QStringLiteral("EdtNome"));
    EdtNome->setMaxLength(Users::kNameWidth);
    // Each edit upper-cases the whole name as it is typed; the length is capped at
    // Users::kNameWidth.
    connect(EdtNome, &QLineEdit::textEdited, this, [this](const QString& t) { EdtNome->setText(t.toUpper()); });
    EdtSenha = new QLineEdit(this);
    EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
    EdtSenha->setEchoMode(QLineEdit::Password);
    EdtConfirme = new QLineEdit(this);
    EdtConfirme->setObjectName(QStringLiteral("EdtConfirme"));
    EdtConfirme->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nome"), EdtNome);
    form->addRow(QStringLiteral("Senha"), EdtSenha);
    form->addRow(QStringLiteral("Confirme"), EdtConfirme);
    top->addLayout(form);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    BtOk = box->button(QDialogButtonBox::Ok);
    top->addWidget(box);
    // OK is wired to clicked rather than to the box's accepted signal, so pressing it does not
    // close the dialog until creation succeeds.
    connect(BtOk, &QPushButton::clicked, this, [this] { BtOkClick(); });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool TFrmPrimeiroAcesso::BtOkClick() {
    FirstRun fr(m_ctx);
    // FirstRun receives both password entries, so comparing them is left to it, not to this
    // dialog.
    const UserResult r = fr.createAdministrator(EdtNome->text(), EdtSenha->text(), EdtConfirme->text());
    if (!r.ok) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), r.message);
        // A password problem clears both password boxes so they are retyped together; a problem
        // with any other field puts focus on the name.
        if (r.field == QLatin1String("senha")) {
            EdtSenha->clear();
            EdtConfirme->clear();
            EdtSenha->setFocus();
        } else {
            EdtNome->setFocus();
        }
        return false;
    }
    accept();
    return true;
}

}  // namespace zc::shell
