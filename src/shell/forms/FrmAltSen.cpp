/*
 * A dialog for the logged-in user to change their own password: three password boxes, where OK
 * hands the typed texts to PasswordChange. The dialog only reacts to the result, either closing
 * when the change succeeds or showing the message and then clearing and refocusing boxes according
 * to the result's flags. An event filter on the boxes makes Enter move the focus on, and the
 * buttons do not take Enter by default.
 */
#include "shell/forms/FrmAltSen.h"

#include "core/AppContext.h"
#include "core/forms/FrmPerg.h"
#include "core/widgets/ButtonImages.h"
#include "core/widgets/Messages.h"
#include "shell/PasswordChange.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zc::shell {

TFrmAltSen::TFrmAltSen(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmAltSen"));
    setWindowTitle(QStringLiteral("Alteração de Senha"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumWidth(345);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Usuário:"), this), 0, 0, Qt::AlignRight);
    // The user name is taken from the session once, when the dialog is built.
    LblUsuario = new QLabel(ctx.session().vUsuario, this);
    LblUsuario->setObjectName(QStringLiteral("LblUsuario"));
    g->addWidget(LblUsuario, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Senha Atual:"), this), 1, 0, Qt::AlignRight);
    EdtAtual = new QLineEdit(this);
    EdtAtual->setObjectName(QStringLiteral("EdtAtual"));
    EdtAtual->setToolTip(QStringLiteral("Digite a senha atual"));
    g->addWidget(EdtAtual, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Nova Senha:"), this), 2, 0, Qt::AlignRight);
    EdtSenha = new QLineEdit(this);
    EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
    EdtSenha->setToolTip(QStringLiteral("Digite a nova senha"));
    g->addWidget(EdtSenha, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Confirme:"), this), 3, 0, Qt::AlignRight);
    EdtConf = new QLineEdit(this);
    EdtConf->setObjectName(QStringLiteral("EdtConf"));
    EdtConf->setToolTip(QStringLiteral("Digite a nova senha outra vez"));
    g->addWidget(EdtConf, 3, 1);
    // The filter is installed on each box so its key events reach eventFilter first.
    for (QLineEdit* e : {EdtAtual, EdtSenha, EdtConf}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMinimumWidth(121);
        e->installEventFilter(this);
    }
    BtOk = new QPushButton(QStringLiteral("&OK"), this);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtOk->setToolTip(QStringLiteral("Clique OK para confirmar o Usuário e Senha"));
    core::setButtonTag(BtOk, 9);
    BtCancela = new QPushButton(QStringLiteral("Cancela&r"), this);
    BtCancela->setObjectName(QStringLiteral("BtCancela"));
    BtCancela->setToolTip(QStringLiteral("Clique Cancela pra sair do sistema"));
    core::setButtonTag(BtCancela, 10);
    for (QPushButton* b : {BtOk, BtCancela}) {
        // With autoDefault off, no button becomes the default, so Enter in a box is left to the
        // filter.
        b->setAutoDefault(false);
        b->setMinimumWidth(85);
    }
    g->addWidget(BtOk, 1, 2);
    g->addWidget(BtCancela, 2, 2);
    g->setColumnStretch(1, 1);
    // Runs after every widget is in the layout, so the hint covers the whole grid.
    setMinimumWidth(sizeHint().width());
    connect(BtOk, &QPushButton::clicked, this, [this] { BtOkClick(); });
    connect(BtCancela, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmAltSen::eventFilter(QObject* obj, QEvent* e) {
    // Enter moves on to the next box; it never presses a button.
    if (core::enterMovesFocus(this, obj, e)) return true;
    return QDialog::eventFilter(obj, e);
}

void TFrmAltSen::BtOkClick() {
    PasswordChange service(m_ctx);
    // The service checks the current password, the match of the new one and any other rule, and
    // the form only acts on the flags it returns.
    const PasswordChange::Result r = service.change(EdtAtual->text(), EdtSenha->text(), EdtConf->text());
    if (r.ok) {
        accept();
        return;
    }
    core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), r.message);
    // A wrong current password clears only that box; the new password and its confirmation stay as
    // typed.
    if (r.wrongCurrent) {
        EdtAtual->clear();
        EdtAtual->setFocus();
        return;
    }
    // When clearBoth is not set, both new boxes keep their text, and the focus still goes back to
    // the new password.
    if (r.clearBoth) {
        EdtSenha->clear();
        EdtConf->clear();
    }
    EdtSenha->setFocus();
}

}  // namespace zc::shell
