/*
 * Runs a two-step login over a Login object. The first OK passes the typed name and password to
 * verificar. The outcome either shows an error and keeps the dialog open, finishes at once, or
 * switches to a branch step. In the branch step the name and password boxes become read-only and
 * the combo box lists the login's branches, with the home branch preselected. The next OK passes
 * the chosen branch to concluir. m_branchStep tells BtOkClick which step it is in. finish either
 * stores the session and accepts, or shows the thrown message and leaves the dialog open.
 */
#include "shell/forms/FrmSenha.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "shell/forms/MenuIcons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::shell {

TFrmSenha::TFrmSenha(core::AppContext& ctx, Login::Clock clock, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_login(ctx, std::move(clock)) {
    setObjectName(QStringLiteral("FrmSenha"));
    setWindowTitle(ctx.session().vSfw + QStringLiteral(" - Controle de Usuário"));
    // With CustomizeWindowHint and only the title hint, the title bar has no close or minimize
    // button, so the mouse way out is Sair.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);

    EdtUsuario = new QLineEdit(this);
    EdtUsuario->setObjectName(QStringLiteral("EdtUsuario"));
    // Together with the upper-casing below, at most ten characters ever reach verificar.
    EdtUsuario->setMaxLength(10);
    // Names are kept in upper case; passwords are typed as they are.
    connect(EdtUsuario, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited fires only for user typing, so the setText below does not re-enter this
        // handler. setText moves the caret to the end, so the saved position is put back: typing
        // in the middle of "JOSE" leaves the caret after the new letter.
        const int pos = EdtUsuario->cursorPosition();
        EdtUsuario->setText(t.toUpper());
        EdtUsuario->setCursorPosition(pos);
    });
    EdtSenha = new QLineEdit(this);
    EdtSenha->setObjectName(QStringLiteral("EdtSenha"));
    EdtSenha->setEchoMode(QLineEdit::Password);
    EdtFilial = new QComboBox(this);
    EdtFilial->setObjectName(QStringLiteral("EdtFilial"));
    EdtFilial->setMaxVisibleItems(8);
    LblFilial = new QLabel(this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Usuário"), EdtUsuario);
    form->addRow(QStringLiteral("Senha"), EdtSenha);
    // The branch row stays hidden until verificar answers ChooseBranch.
    m_branchRow = new QWidget(this);
    auto* br = new QHBoxLayout(m_branchRow);
    br->setContentsMargins(0, 0, 0, 0);
    br->addWidget(new QLabel(QStringLiteral("Filial"), m_branchRow));
    br->addWidget(EdtFilial);
    br->addWidget(LblFilial, 1);
    m_branchRow->hide();

    BtOk = new QPushButton(QStringLiteral("&OK"), this);
    BtOk->setObjectName(QStringLiteral("BtOk"));
    // No button takes Enter as a default; eventFilter decides what Enter does in each box.
    BtOk->setAutoDefault(false);
    BtCancela = new QPushButton(QStringLiteral("Sai&r"), this);
    BtCancela->setObjectName(QStringLiteral("BtCancela"));
    BtCancela->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtOk);
    buttons->addWidget(BtCancela);

    // Room for a whole name and password, with the picture of the login beside them.
    const int boxWidth = fontMetrics().horizontalAdvance(QLatin1Char('M')) * 22;
    EdtUsuario->setMinimumWidth(boxWidth);
    EdtSenha->setMinimumWidth(boxWidth);
    auto* head = new QHBoxLayout;
    // The picture is added only when useIconTheme finds the theme; otherwise the form stands
    // alone.
    if (useIconTheme()) {
        auto* picture = new QLabel(this);
        picture->setPixmap(themePixmap(QStringLiteral("dialog-password"), 48));
        picture->setAlignment(Qt::AlignTop);
        head->addWidget(picture);
        head->addSpacing(8);
    }
    head->addLayout(form, 1);
    auto* top = new QVBoxLayout(this);
    top->addLayout(head);
    top->addWidget(m_branchRow);
    top->addLayout(buttons);
    // A fixed-size constraint makes the dialog follow its layout, so showing the branch row later
    // grows the window.
    top->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtOk, &QPushButton::clicked, this, &TFrmSenha::BtOkClick);
    connect(BtCancela, &QPushButton::clicked, this, &TFrmSenha::BtCancelaClick);
    connect(EdtFilial, &QComboBox::currentIndexChanged, this, &TFrmSenha::EdtFilialChange);
    EdtUsuario->installEventFilter(this);
    EdtSenha->installEventFilter(this);
    EdtFilial->installEventFilter(this);
}

// Returning true consumes the key, so neither the line edit nor QDialog also acts on the same
// Enter.
bool TFrmSenha::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter in the password box (or on the branch) presses OK; elsewhere it moves on.
            if (obj == EdtSenha || obj == EdtFilial) BtOkClick();
            else focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

void TFrmSenha::EdtFilialChange() {
    // Each item keeps the branch name under UserRole + 1, beside its code under the default user
    // role.
    const QString name = EdtFilial->currentData(Qt::UserRole + 1).toString();
    LblFilial->setText(name);
}

void TFrmSenha::BtCancelaClick() {
    // Only this path clears bSenha before rejecting.
    m_ctx.session().bSenha = false;
    reject();
}

void TFrmSenha::finish(const QString& filial) {
    try {
        // concluir may throw. Its message is shown and the dialog stays open, so another branch
        // can be chosen.
        m_session = m_login.concluir(filial);
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"), QString::fromUtf8(e.what()));
        return;
    }
    accept();
}

void TFrmSenha::BtOkClick() {
    if (m_branchStep) {
        // currentData() reads the default user role, the branch code; an empty combo gives an
        // empty string.
        finish(EdtFilial->currentData().toString());
        return;
    }
    const Login::Result r = m_login.verificar(EdtUsuario->text(), EdtSenha->text());
    switch (r.outcome) {
    case Login::Outcome::UnknownUser:
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"), r.message);
        EdtUsuario->setFocus();
        return;
    case Login::Outcome::WrongPassword:
    // Throttled is handled like a wrong password: the password box is cleared and refocused.
    case Login::Outcome::Throttled:
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"), r.message);
        EdtSenha->clear();
        EdtSenha->setFocus();
        return;
    case Login::Outcome::Ok:
        // A login without a branch choice finishes with an empty branch.
        finish(QString());
        return;
    case Login::Outcome::ChooseBranch:
        break;
    }
    // Branch choice: the authenticated user is fixed from here on.
    m_branchStep = true;
    // Shows the name the login accepted in place of what was typed, and locks both boxes.
    EdtUsuario->setText(m_login.authenticatedUser());
    EdtUsuario->setReadOnly(true);
    EdtSenha->setReadOnly(true);
    // Clearing fires an index change, which empties LblFilial before the refill.
    EdtFilial->clear();
    for (const BranchRow& b : m_login.filiais()) {
        // For code 01 and name Centro, the item reads "01;Centro" and carries "01" as its data.
        EdtFilial->addItem(b.filial + QLatin1Char(';') + b.nome, b.filial);
        EdtFilial->setItemData(EdtFilial->count() - 1, b.nome, Qt::UserRole + 1);
    }
    // findData searches the same role that holds the code. When the home branch is missing, the
    // first item, selected by the first addItem, stays current.
    const int home = EdtFilial->findData(m_login.homeBranch());
    if (home >= 0) EdtFilial->setCurrentIndex(home);
    // The first addItem fires currentIndexChanged before its name is stored. setCurrentIndex stays
    // silent when home is already index 0. So the label is refreshed here by hand.
    EdtFilialChange();
    m_branchRow->show();
    EdtFilial->setFocus();
}

}  // namespace zc::shell
