/*
 * Offers two destructive resets on separate tabs, each with its own password field. "Zera Evento"
 * calls events::ZeraCongresso and "Zera Tudo" calls events::ZeraTudo. BtnOKClick picks the routine
 * from the current tab. Each routine asks for confirmation, checks that tab's password through the
 * checkPassword callback, then runs with a wait cursor, the button disabled and the progress bar
 * driven by the routine's callback. After a completed run the "Concluído!" label shows and the
 * button stays disabled. A thrown std::exception is reported as a run that changed nothing, and
 * the button is enabled again.
 */
#include "events/forms/FrmZeraCgr.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "events/EventClose.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zc::events {

namespace {

// Builds a tab with the explanation and a masked password edit; the edit is handed back through
// field so the caller's member points at it.
QWidget* makeTab(QWidget* parent, const QString& text, QLineEdit** field, const QString& name) {
    auto* tab = new QWidget(parent);
    auto* lay = new QFormLayout(tab);
    auto* label = new QLabel(text, tab);
    label->setWordWrap(false);
    lay->addRow(label);
    auto* edit = new QLineEdit(tab);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setToolTip(QStringLiteral("Para obter esta senha, entre em contato com suporte técnico."));
    lay->addRow(QStringLiteral("Senha:"), edit);
    *field = edit;
    return tab;
}

}  // namespace

TFrmZeraCgr::TFrmZeraCgr(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmZeraCgr"));
    setWindowTitle(QStringLiteral("Zera Congresso/Evento"));
    auto* lay = new QVBoxLayout(content());
    auto* warning = new QLabel(QStringLiteral("Atenção: Muito Importante!"), this);
    QFont f = warning->font();
    f.setBold(true);
    warning->setFont(f);
    lay->addWidget(warning);
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    TabZeraCgr = makeTab(PC,
                         QStringLiteral("Esta rotina fará um ajuste de estoque, zerando todos\nos produtos disponíveis. Deve ser "
                                        "utilizada somente\nem computadores de congresso, preparando-os para\nreceber o estoque "
                                        "de um novo evento."),
                         &Senha, QStringLiteral("Senha"));
    TabZeraTudo = makeTab(PC,
                          QStringLiteral("Esta rotina irá zerar todos os arquivos de movimentação \ndo sistema, além do arquivo de "
                                         "produtos, mantendo \nsomente o de clientes e os arquivos auxiliares. Deve \nser utilizada "
                                         "somente em casos extremos, na criação de\nnovas filiais ou eventos."),
                          &SenhaTudo, QStringLiteral("SenhaTudo"));
    PC->addTab(TabZeraCgr, QStringLiteral("Zera Evento"));
    PC->addTab(TabZeraTudo, QStringLiteral("Zera Tudo"));
    lay->addWidget(PC);
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setValue(0);
    lay->addWidget(Barra1);
    LblOK = new QLabel(QStringLiteral("Concluído!"), this);
    LblOK->setObjectName(QStringLiteral("LblOK"));
    LblOK->hide();
    lay->addWidget(LblOK);
    BtnOK->setText(QStringLiteral("&Zerar"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    resize(420, 320);
}

void TFrmZeraCgr::BtnOKClick() {
    // Any tab other than TabZeraCgr runs the full reset.
    if (PC->currentWidget() == TabZeraCgr) ZeraCongresso();
    else ZeraTudo();
}

// Only an explicit Yes counts; every other answer refuses, and No is the preselected button.
bool TFrmZeraCgr::confirmed(const QString& question) {
    core::MsgButtons b;
    b.preselected = core::MsgButton::No;
    return core::ask(this, QStringLiteral("Atenção"), question, b) == core::MsgButton::Yes;
}

bool TFrmZeraCgr::passwordOk(QLineEdit* field) {
    // With checkPassword unset every password is rejected, so neither reset can run until the
    // program supplies the check.
    if (checkPassword && checkPassword(field->text())) return true;
    core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), QStringLiteral("Digite a senha para continuar."));
    field->setFocus();
    return false;
}

// Ends the override cursor set by the routine but leaves the button disabled, so a finished reset
// cannot be started again from this dialog.
void TFrmZeraCgr::finish() {
    LblOK->show();
    QApplication::restoreOverrideCursor();
}

void TFrmZeraCgr::ZeraCongresso() {
    if (!confirmed(QStringLiteral("Você está utilizando um computador de Congresso?\nTem certeza que deseja zerar este evento?")))
        return;
    if (!passwordOk(Senha)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BtnOK->setEnabled(false);
    try {
        // The callback passes progress p and maximum m; processing events without user input
        // repaints the bar while keeping clicks and keys from reaching the dialog mid-reset.
        const ZeraOutcome r = events::ZeraCongresso(m_ctx, [this](int p, int m) {
            Barra1->setMaximum(m);
            Barra1->setValue(p);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        // NoStock means there was nothing to zero: the cursor is restored and the message shown,
        // but "Concluído!" is not.
        if (r == ZeraOutcome::NoStock) {
            QApplication::restoreOverrideCursor();
            core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção"), QStringLiteral("Não existe estoque disponível"));
            return;
        }
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção"),
                          QStringLiteral("Não foi possível zerar o evento; nada foi alterado.\n") + QString::fromUtf8(e.what()));
        BtnOK->setEnabled(true);
        return;
    }
    finish();
}

void TFrmZeraCgr::ZeraTudo() {
    if (!confirmed(QStringLiteral("Utilize esta rotina somente após:\n1. Ter sincronizado tudo, na Matriz e na Filial2. Ter feito "
                                  "backup nos 2 lados\nTem certeza que deseja zerar tudo ?")))
        return;
    if (!passwordOk(SenhaTudo)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BtnOK->setEnabled(false);
    try {
        // Unlike ZeraCongresso this returns no outcome, so every run that does not throw ends in
        // finish.
        events::ZeraTudo(m_ctx, [this](int p, int m) {
            Barra1->setMaximum(m);
            Barra1->setValue(p);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção"),
                          QStringLiteral("Não foi possível zerar os arquivos; nada foi alterado.\n") + QString::fromUtf8(e.what()));
        BtnOK->setEnabled(true);
        return;
    }
    finish();
}

}  // namespace zc::events
