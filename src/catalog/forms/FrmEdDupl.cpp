/*
 * Merges a duplicated publisher or supplier code into another one. Two group boxes each take a
 * six-character code. Typing a full code, or choosing one from the lookup, shows that party's name
 * beside it. OK checks the pair with CheckPublisherMerge, asks for confirmation, then calls
 * JuntarEd with the code to drop and the code to keep.
 */
#include "catalog/forms/FrmEdDupl.h"

#include "catalog/PublisherMerge.h"
#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/UserMessageError.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::catalog {

namespace {
const QString kAtencao = QStringLiteral("Atenção");
}

TFrmEdDupl::TFrmEdDupl(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmEdDupl"));
    setWindowTitle(QStringLiteral("Editora/Fornecedor Duplicado"));
    auto* lay = new QVBoxLayout(content());
    Label2 = new QLabel(QStringLiteral("Atenção: Utilize esta rotina somente quando a editora\r\na ser excluída não tiver sido "
                                       "cadastrada pela Orvandel."),
                        content());
    Label2->setObjectName(QStringLiteral("Label2"));
    lay->addWidget(Label2);
    auto group = [&](const QString& title, const char* edit, const char* button, const QString& caption, const char* label,
                     QLineEdit*& e, QPushButton*& b, QLabel*& l) {
        auto* g = new QGroupBox(title, content());
        auto* row = new QHBoxLayout(g);
        e = new QLineEdit(g);
        e->setObjectName(QLatin1String(edit));
        e->setToolTip(QStringLiteral("Digite o código da Editora/Fornecedor"));
        e->setMaxLength(6);
        b = new QPushButton(caption, g);
        b->setObjectName(QLatin1String(button));
        b->setToolTip(QStringLiteral("Selecione a editora/fornecedor"));
        b->setAutoDefault(false);
        l = new QLabel(g);
        l->setObjectName(QLatin1String(label));
        row->addWidget(e);
        row->addWidget(b);
        row->addWidget(l, 1);
        lay->addWidget(g);
    };
    group(QStringLiteral("Código que será EXCLUÍDO"), "Edit1", "BtnEditora", QStringLiteral("&E"), "LblEditora", Edit1, BtnEditora,
          LblEditora);
    group(QStringLiteral("Código que será MANTIDO"), "Edit2", "BtnEditora2", QStringLiteral("&F"), "LblEditora2", Edit2, BtnEditora2,
          LblEditora2);
    BtnOK->setToolTip(QStringLiteral("Confirma a operação"));
    BtnCancelar->setToolTip(QStringLiteral("Cancela a operação"));

    // Each edit refreshes its own label on every change, including the clear after a merge.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { lookUp(Edit1, LblEditora); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { lookUp(Edit2, LblEditora2); });
    // After a pick, focus moves on: from the first code to the second edit, and from the second to
    // OK.
    connect(BtnEditora, &QPushButton::clicked, this, [this] { pick(Edit1, LblEditora, Edit2); });
    connect(BtnEditora2, &QPushButton::clicked, this, [this] { pick(Edit2, LblEditora2, BtnOK); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Only a code of exactly six characters is looked up. Typing the fifth character of "000123"
// clears the label, and the sixth shows the name if the party exists.
void TFrmEdDupl::lookUp(QLineEdit* edit, QLabel* label) {
    const QString code = edit->text();
    std::optional<core::Party> party;
    if (code.size() == 6) party = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("F"), code);
    label->setText(party ? party->nome : QString());
}

// A cancelled search changes nothing. Setting the edit's text also triggers lookUp, and the label
// is then set to the name the lookup returned.
void TFrmEdDupl::pick(QLineEdit* edit, QLabel* label, QWidget* next) {
    core::PartyLookup lookup(m_ctx.db(), QStringLiteral("F"), this);
    lookup.hide();
    if (!lookup.search()) return;
    edit->setText(lookup.code());
    label->setText(lookup.name());
    next->setFocus();
}

void TFrmEdDupl::BtnOKClick() {
    const QString o = Edit1->text().trimmed(), n = Edit2->text().trimmed();
    // An empty refusal means the pair may be merged. The "fill both" refusal is shown as
    // information with no title; every other refusal is shown as critical.
    const QString refusal = CheckPublisherMerge(m_ctx, o, n);
    if (!refusal.isEmpty()) {
        const bool fill = refusal == kPublisherFillBoth;
        core::showMessage(this, fill ? core::MsgIcon::Information : core::MsgIcon::Critical, fill ? QString() : kAtencao, refusal);
        return;
    }
    if (!core::askYesNo(this, kAtencao, QStringLiteral("Confirma a operação?"))) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Each exit path restores the wait cursor before its message box. A UserMessageError shows its
    // own text; any other std::exception shows the fixed merge-failure text.
    try {
        JuntarEd(m_ctx, o, n);
    } catch (const core::UserMessageError& ex) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, ex.message());
        return;
    } catch (const std::exception&) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Critical, kAtencao, kPublisherMergeFailed);
        return;
    }
    // Only the removed code is cleared, which also clears its label; the kept code stays in the
    // second edit.
    Edit1->clear();
    QApplication::restoreOverrideCursor();
    core::showMessage(this, core::MsgIcon::Information, QString(), QStringLiteral("Operação efetuada com sucesso!"));
}

}  // namespace zc::catalog
