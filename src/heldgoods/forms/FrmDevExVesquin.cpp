/*
 * A dialog that counts the parties holding exam goods up to a limit date and then returns each
 * party's exam goods as one order. Filtrar only counts, through ExamHoldingParties. Devolver
 * fetches the same party list again and walks it in order. It hands each party, with the running
 * order number, to ReturnPartyExams and moves the number past every order that call reports. The
 * label and the progress bar are the only feedback, and a UserMessageError from any party stops
 * the walk.
 */
#include "heldgoods/forms/FrmDevExVesquin.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "heldgoods/BulkExamReturn.h"
#include "sales/reports/SalesSql.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::heldgoods {

TFrmDevExVesquin::TFrmDevExVesquin(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmDevExVesquin"));
    setWindowTitle(QStringLiteral("Produtos em Exame/Consignação"));
    setToolTip(windowTitle());
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    dtFim = new core::DateEdit(this);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    dtFim->setDate(ctx.clock().pegaData());
    form->addRow(QStringLiteral("Data Limite:"), dtFim);
    PedInicial = new QLineEdit(QStringLiteral("0"), this);
    PedInicial->setObjectName(QStringLiteral("PedInicial"));
    // The validator caps the first order number at 999999999, so the later toInt always fits an
    // int; an empty field reads as 0, the default.
    PedInicial->setValidator(new QIntValidator(0, 999999999, PedInicial));
    form->addRow(QStringLiteral("Ped Inicial:"), PedInicial);
    root->addLayout(form);
    Vendedor = new QLabel(QStringLiteral("Total de Vendedores com exame"), this);
    Vendedor->setObjectName(QStringLiteral("Vendedor"));
    root->addWidget(Vendedor);
    Barra = new QProgressBar(this);
    Barra->setObjectName(QStringLiteral("Barra"));
    Barra->setValue(0);
    root->addWidget(Barra);
    auto* buttons = new QHBoxLayout;
    BtnVis = new QPushButton(QStringLiteral("&Filtrar"), this);
    BtnVis->setObjectName(QStringLiteral("BtnVis"));
    BtnImp = new QPushButton(QStringLiteral("&Devolver"), this);
    BtnImp->setObjectName(QStringLiteral("BtnImp"));
    BtnSair = new QPushButton(QStringLiteral("Sai&r"), this);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    buttons->addStretch(1);
    buttons->addWidget(BtnVis);
    buttons->addWidget(BtnImp);
    buttons->addWidget(BtnSair);
    root->addLayout(buttons);
    connect(BtnVis, &QPushButton::clicked, this, [this] { BtnVisClick(); });
    connect(BtnImp, &QPushButton::clicked, this, [this] { BtnImpClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmDevExVesquin::BtnVisClick() {
    if (!dtFim->isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Data inválida"));
        return;
    }
    // This only counts and stores nothing, so Devolver queries the parties again instead of
    // reusing this count.
    Vendedor->setText(QStringLiteral("Total: ") + QString::number(ExamHoldingParties(m_ctx, dtFim->date()).size()) + QStringLiteral(" vendedores"));
}

void TFrmDevExVesquin::BtnImpClick() {
    if (!dtFim->isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Data inválida"));
        return;
    }
    const QDate limit = dtFim->date();
    const QList<HoldingParty> parties = ExamHoldingParties(m_ctx, limit);
    // With no parties the range becomes 0..1 instead of 0..0, which QProgressBar would show as a
    // busy indicator.
    Barra->setRange(0, std::max(1, int(parties.size())));
    Barra->setValue(0);
    // next is the order number offered to the next party in the list.
    int next = PedInicial->text().toInt();
    core::WidgetInteraction ui(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const HoldingParty& p : parties) {
        Vendedor->setText(p.cliforn + QStringLiteral(" - ") + sales::PartyName(m_ctx.db(), p.cliforn, QStringLiteral("C")));
        // Lets the label repaint and the window respond between parties, since the loop runs on
        // the GUI thread.
        QCoreApplication::processEvents();
        try {
            const int number = ReturnPartyExams(m_ctx, ui, p.cliforn, limit, next);
            // A result of 0 or less leaves next unchanged. For example, starting at 500, a party
            // numbered 500 moves next to 501, and a following party that returns 0 leaves it at
            // 501.
            if (number > 0) next = number + 1;
        } catch (const core::UserMessageError& e) {
            // The parties before this one stay returned; this one left nothing behind.
            QApplication::restoreOverrideCursor();
            // The cursor is restored before the message box so the dialog is not left on the wait
            // cursor; the bar keeps the count of parties already finished.
            core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), e.message());
            return;
        }
        // Advanced only after a party's return has succeeded.
        Barra->setValue(Barra->value() + 1);
    }
    QApplication::restoreOverrideCursor();
    Vendedor->setText(QStringLiteral("Rotina concluída!"));
}

}  // namespace zc::heldgoods
