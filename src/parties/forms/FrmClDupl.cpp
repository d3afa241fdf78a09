/*
 * Merges a duplicate customer into the one that is kept and, for support users, renumbers
 * customers in bulk. Each of the two codes can be typed or chosen with the customer picker, and
 * its name shows beside the field. OK checks the pair, asks for confirmation and calls
 * MergeCustomers under a wait cursor, turning its user and database errors into messages. The
 * renumber button first counts the candidates with CustomersToRenumber, asks, then runs
 * RenumberCustomers99, whose progress callback rewrites LblQtde.
 */
#include "parties/forms/FrmClDupl.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/UserMessageError.h"
#include "core/widgets/Messages.h"
#include "finance/PaymentTables.h"
#include "parties/CustomerMerge.h"
#include "parties/forms/CustomerPicker.h"
#include "platform/db/DbError.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::parties {

namespace {
// Shared title for every question and message in this form.
const QString kAtencaoDupl = QStringLiteral("Atenção");
}

TFrmClDupl::TFrmClDupl(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmClDupl"));
    setWindowTitle(QStringLiteral("Cliente Duplicado"));
    auto* lay = new QVBoxLayout(content());
    // Builds one titled row per code: edit, picker button and a name label that takes the
    // remaining width. The caller's member pointers are filled through the reference parameters,
    // so they are set once both calls return.
    auto group = [&](const QString& title, const char* edit, const char* button, const QString& caption, QLineEdit*& e,
                     QPushButton*& b, QLabel*& l) {
        auto* g = new QGroupBox(title, content());
        auto* row = new QHBoxLayout(g);
        e = new QLineEdit(g);
        e->setObjectName(QLatin1String(edit));
        e->setToolTip(QStringLiteral("Digite o código do cliente"));
        // Eight characters, the same length the customer code edit uses in the customer register.
        e->setMaxLength(8);
        b = new QPushButton(caption, g);
        b->setObjectName(QLatin1String(button));
        // Without auto-default, Enter typed in a code edit does not press the picker button beside
        // it.
        b->setAutoDefault(false);
        l = new QLabel(g);
        row->addWidget(e);
        row->addWidget(b);
        row->addWidget(l, 1);
        lay->addWidget(g);
    };
    group(QStringLiteral("Código que será EXCLUÍDO"), "EdtExcluir", "BtnE", QStringLiteral("&E"), EdtExcluir, BtnE, LblExcluir);
    group(QStringLiteral("Código que será MANTIDO"), "EdtManter", "BtnC", QStringLiteral("&C"), EdtManter, BtnC, LblManter);
    LblExcluir->setObjectName(QStringLiteral("LblExcluir"));
    LblManter->setObjectName(QStringLiteral("LblManter"));

    auto* troca = new QHBoxLayout;
    BtnTroca = new QPushButton(QStringLiteral("Troca Códigos 99"), content());
    BtnTroca->setObjectName(QStringLiteral("BtnTroca"));
    BtnTroca->setAutoDefault(false);
    LblQtde = new QLabel(QStringLiteral("Qtde: 0"), content());
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    troca->addWidget(BtnTroca);
    troca->addWidget(LblQtde);
    troca->addStretch();
    lay->addLayout(troca);
    // Renumbering belongs to the support role (support and administrator rights), not to an account name.
    const bool support = finance::HasSupportRole(ctx.db(), ctx.session().vUsuario);
    BtnTroca->setVisible(support);
    LblQtde->setVisible(support);

    // Every keystroke triggers a lookup, but lookUp ignores codes of five characters or fewer.
    connect(EdtExcluir, &QLineEdit::textChanged, this, [this] { lookUp(EdtExcluir, LblExcluir); });
    connect(EdtManter, &QLineEdit::textChanged, this, [this] { lookUp(EdtManter, LblManter); });
    // After picking the code to remove, focus moves to the code to keep; after that one, to OK.
    connect(BtnE, &QPushButton::clicked, this, [this] { pick(EdtExcluir, LblExcluir, EdtManter); });
    connect(BtnC, &QPushButton::clicked, this, [this] { pick(EdtManter, LblManter, BtnOK); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnTroca, &QPushButton::clicked, this, [this] { BtnTrocaClick(); });
}

// Puts the customer's name in the label when the trimmed code is longer than five characters and a
// customer of type "C" has it: "12345" is skipped, "123456" is looked up.
void TFrmClDupl::lookUp(QLineEdit* edit, QLabel* label) {
    const QString code = edit->text().trimmed();
    if (code.size() <= 5) return;
    if (const auto party = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("C"), code)) label->setText(party->nome);
}

// Cancelling the picker changes nothing; otherwise the code and its name are written and focus
// moves to the next widget.
void TFrmClDupl::pick(QLineEdit* edit, QLabel* label, QWidget* next) {
    const std::optional<QString> code = PickExistingCustomer(m_ctx, this);
    if (!code) return;
    edit->setText(*code);
    label->setText(core::CustomerName(m_ctx.db(), *code));
    next->setFocus();
}

void TFrmClDupl::BtnOKClick() {
    const QString e = EdtExcluir->text().trimmed(), m = EdtManter->text().trimmed();
    // Equality is tested before emptiness, so two empty fields get the same-code message, not the
    // fill-both one.
    if (e == m) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencaoDupl, kMergeSameCode);
        return;
    }
    if (e.isEmpty() || m.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QString(), kMergeFillBoth);
        return;
    }
    if (!core::askYesNo(this, kAtencaoDupl, QStringLiteral("Confirma a operação?"))) return;
    // Every path after this point restores the override cursor before it shows a message or
    // returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        MergeCustomers(m_ctx, e, m);
    } catch (const core::UserMessageError& ex) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoDupl, ex.message());
        return;
    } catch (const db::DbError&) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Critical, kAtencaoDupl, kMergeFailed);
        return;
    }
    // Only the removed code is cleared; the kept code stays, ready for another duplicate of the
    // same customer.
    EdtExcluir->clear();
    LblExcluir->clear();
    QApplication::restoreOverrideCursor();
    core::showMessage(this, core::MsgIcon::Information, QString(), QStringLiteral("Operação efetuada com sucesso!"));
}

void TFrmClDupl::BtnTrocaClick() {
    // The candidate list is fetched only to be counted for the question; the renumbering itself is
    // left to RenumberCustomers99.
    const int total = int(CustomersToRenumber(m_ctx).size());
    if (!core::askYesNo(this, kAtencaoDupl, QStringLiteral("Você irá trocar %1 códigos").arg(total))) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        RenumberCustomers99(m_ctx, [this](int done, int all) {
            LblQtde->setText(QStringLiteral("Proc: %1/%2").arg(done).arg(all));
            // Repaints the progress label during the long loop while ignoring clicks and keys, so
            // the user cannot act on the form until it ends.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const core::UserMessageError& ex) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoDupl, ex.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    core::showMessage(this, core::MsgIcon::Information, QString(), QStringLiteral("Códigos trocados"));
}

}  // namespace zc::parties
