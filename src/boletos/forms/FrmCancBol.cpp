/*
 * Cancels a bank remittance file chosen by the user. The bank combo lists the slip accounts of the
 * session's branch, the path is typed or picked in a file dialog, and Iniciar passes it to
 * CancelRemittanceFile after a confirmation. The progress bar and "Concluído!" only report the end
 * of a successful run, the bar jumping straight to its maximum.
 */
#include "boletos/forms/FrmCancBol.h"

#include "boletos/SlipFileCancellation.h"
#include "boletos/forms/SlipFormSupport.h"
#include "core/AppContext.h"
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::boletos {

TFrmCancBol::TFrmCancBol(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmCancBol"));
    setWindowTitle(QStringLiteral("Boletos"));
    resize(520, 220);
    auto* head = new QLabel(QStringLiteral("Cancelamento de Arquivo de boletos"), content());
    QFont f = head->font();
    f.setBold(true);
    head->setFont(f);
    DBSetBol = new QComboBox(content());
    DBSetBol->setObjectName(QStringLiteral("DBSetBol"));
    LblSetBol = new QLabel(content());
    LblSetBol->setObjectName(QStringLiteral("LblSetBol"));
    NomeArq = new QLineEdit(content());
    NomeArq->setObjectName(QStringLiteral("NomeArq"));
    BtnSelArq = new QToolButton(content());
    BtnSelArq->setObjectName(QStringLiteral("BtnSelArq"));
    BtnSelArq->setText(QStringLiteral("..."));
    BtnSelArq->setToolTip(QStringLiteral("Selecione o arquivo"));
    Barra1 = new QProgressBar(content());
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setToolTip(QStringLiteral("Importação da base de dados"));
    Barra1->setValue(0);
    LblOK = new QLabel(QStringLiteral("Concluído!"), content());
    LblOK->setObjectName(QStringLiteral("LblOK"));
    LblOK->hide();
    auto* bank = new QHBoxLayout;
    bank->addWidget(DBSetBol);
    bank->addWidget(LblSetBol, 1);
    auto* file = new QHBoxLayout;
    file->addWidget(NomeArq, 1);
    file->addWidget(BtnSelArq);
    auto* lay = new QVBoxLayout(content());
    lay->addWidget(head);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Banco"), bank);
    lay->addLayout(form);
    lay->addWidget(new QLabel(QStringLiteral("Digite/Selecione o endereço do arquivo:"), content()));
    lay->addLayout(file);
    auto* progress = new QHBoxLayout;
    progress->addWidget(new QLabel(QStringLiteral("Processamento:"), content()));
    progress->addWidget(Barra1, 1);
    progress->addWidget(LblOK);
    lay->addLayout(progress);
    BtnOK->setText(QStringLiteral("&Iniciar"));
    BtnCancelar->setText(QStringLiteral("Sai&r"));
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnSelArq, &QToolButton::clicked, this, [this] {
        // The file dialog opens at the path already typed; closing it without a choice keeps that
        // path.
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Selecione o arquivo"), NomeArq->text());
        if (!f.isEmpty()) NomeArq->setText(f);
    });
    // Item 0 is the blank entry, so combo index i maps to m_accounts[i - 1]; choosing the blank
    // entry clears the name label.
    connect(DBSetBol, &QComboBox::currentIndexChanged, this, [this](int i) {
        LblSetBol->setText(i > 0 && i <= m_accounts.size() ? m_accounts[i - 1].nome : QString());
    });
}

void TFrmCancBol::showEvent(QShowEvent* e) {
    core::TFrmPerg::showEvent(e);
    // Accounts are loaded on the first show only; a filled combo means that was done.
    if (DBSetBol->count() > 0) return;
    m_accounts = SlipAccountsOfBranch(m_ctx.db(), m_ctx.session().vFilial);
    // A blank first entry with empty data, so no bank is chosen until the user picks one.
    DBSetBol->addItem(QString(), QString());
    for (const SlipAccount& a : m_accounts) DBSetBol->addItem(a.codigo + QStringLiteral(" - ") + a.nome, a.codigo);
}

void TFrmCancBol::BtnOKClick() {
    // Only accounts whose code begins with "001" may run this; the blank entry fails the test too
    // and gets the same warning.
    if (DBSetBol->currentData().toString().left(3) != QLatin1String("001")) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), kMsgRotinaSoBB);
        return;
    }
    // An empty path returns without a message.
    if (NomeArq->text().isEmpty()) return;
    if (!core::askYesNo(this, QStringLiteral("Atenção"), QStringLiteral("Você deseja realmente cancelar este arquivo?"))) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Both buttons stay off while the file is processed, so neither a second run nor Sai&r can
    // start meanwhile.
    BtnOK->setEnabled(false);
    BtnCancelar->setEnabled(false);
    const bool done = RunSlipAction(this, [&] { CancelRemittanceFile(m_ctx, NomeArq->text()); });
    QApplication::restoreOverrideCursor();
    BtnCancelar->setEnabled(true);
    if (!done) {
        // A refused file changed nothing: the user may pick another.
        BtnOK->setEnabled(true);
        return;
    }
    // After success Iniciar stays disabled, so one file is cancelled per opening of the form.
    Barra1->setValue(Barra1->maximum());
    LblOK->show();
}

}  // namespace zc::boletos
