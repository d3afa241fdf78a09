/*
 * Applies a bank return file to the slips. The user picks a slip account of the session's branch,
 * a file layout and a return file, and Iniciar passes them to ApplyReturnFile with the session's
 * cash register. That call produces a history of messages and a count of settled slips. The
 * history fills the read-only memo, and Histórico saves the memo text under a name proposed from
 * the last processed path. OK and Cancel are relabelled Iniciar and Sair, and both stay disabled
 * while a file is being processed.
 */
#include "boletos/forms/FrmRetBolCred.h"

#include "boletos/SlipReturn.h"
#include "boletos/forms/SlipFormSupport.h"
#include "core/AppContext.h"
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::boletos {

TFrmRetBolCred::TFrmRetBolCred(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmRetBolCred"));
    setWindowTitle(QStringLiteral("Retorno do Banco - Boletos"));
    resize(640, 480);
    auto* head = new QLabel(QStringLiteral("Retorno de Boletos"), content());
    QFont f = head->font();
    f.setBold(true);
    head->setFont(f);
    DBSetBol = new QComboBox(content());
    DBSetBol->setObjectName(QStringLiteral("DBSetBol"));
    LblSetBol = new QLabel(content());
    LblSetBol->setObjectName(QStringLiteral("LblSetBol"));
    Tipo = new QComboBox(content());
    Tipo->setObjectName(QStringLiteral("Tipo"));
    // The item order is part of the logic: currentIndex is cast straight to ReturnLayout, so index
    // 0, 1 and 2 must follow that enum's order.
    Tipo->addItems({QStringLiteral("CNAB 400"), QStringLiteral("CNAB 240"), QStringLiteral("BB CBR643")});
    NomeArq = new QLineEdit(content());
    NomeArq->setObjectName(QStringLiteral("NomeArq"));
    BtnSelArq = new QToolButton(content());
    BtnSelArq->setObjectName(QStringLiteral("BtnSelArq"));
    BtnSelArq->setText(QStringLiteral("..."));
    Memo = new QPlainTextEdit(content());
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Barra1 = new QProgressBar(content());
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setValue(0);
    Qtde = new QLabel(content());
    Qtde->setObjectName(QStringLiteral("Qtde"));
    LblOK = new QLabel(QStringLiteral("Concluído!"), content());
    LblOK->setObjectName(QStringLiteral("LblOK"));
    LblOK->hide();

    auto* account = new QHBoxLayout;
    account->addWidget(DBSetBol);
    account->addWidget(LblSetBol, 1);
    auto* file = new QHBoxLayout;
    file->addWidget(NomeArq, 1);
    file->addWidget(BtnSelArq);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Bc/Cart"), account);
    form->addRow(QStringLiteral("Tipo"), Tipo);
    form->addRow(QStringLiteral("Arquivo"), file);
    auto* progress = new QHBoxLayout;
    progress->addWidget(Barra1, 1);
    progress->addWidget(Qtde);
    progress->addWidget(LblOK);
    auto* lay = new QVBoxLayout(content());
    lay->addWidget(head);
    lay->addLayout(form);
    lay->addWidget(new QLabel(QStringLiteral("Histórico do processamento"), content()));
    lay->addWidget(Memo, 1);
    lay->addLayout(progress);

    BtnOK->setText(QStringLiteral("&Iniciar"));
    BtnCancelar->setText(QStringLiteral("Sai&r"));
    BtnGravar = new QPushButton(QStringLiteral("&Histórico"), Panel1);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    BtnGravar->setAutoDefault(false);
    auto* row = static_cast<QHBoxLayout*>(Panel1->layout());
    // Placed just before Sair, which keeps Sair as the last button.
    row->insertWidget(row->indexOf(BtnCancelar), BtnGravar);
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(BtnSelArq, &QToolButton::clicked, this, [this] { BtnSelArqClick(); });
    connect(DBSetBol, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Index 0 is the blank item, so combo index i maps to m_accounts[i - 1]; index 2 is the
        // second account, and index 0 or anything out of range clears the label.
        const SlipAccount* a = i > 0 && i <= m_accounts.size() ? &m_accounts[i - 1] : nullptr;
        LblSetBol->setText(a ? a->nome + QStringLiteral("    Conta: ") + a->conta + QStringLiteral("    Convênio: ") + a->convenio
                             : QString());
    });
}

void TFrmRetBolCred::showEvent(QShowEvent* e) {
    core::TFrmPerg::showEvent(e);
    // Fills the combo only once, since the blank item keeps it non-empty afterwards.
    if (DBSetBol->count() > 0) return;
    m_accounts = SlipAccountsOfBranch(m_ctx.db(), m_ctx.session().vFilial);
    DBSetBol->addItem(QString(), QString());
    // Unlike the remittance screens, the items show only the code; the name, account and convênio
    // appear in the label.
    for (const SlipAccount& a : m_accounts) DBSetBol->addItem(a.codigo, a.codigo);
    // Signals are not blocked here, so selecting the only account also fills the label through the
    // index slot.
    if (m_accounts.size() == 1) DBSetBol->setCurrentIndex(1);
}

void TFrmRetBolCred::BtnSelArqClick() {
    // The dialog opens at the path currently typed, and cancelling keeps that path.
    const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Arquivo de retorno"), NomeArq->text());
    if (!f.isEmpty()) NomeArq->setText(f);
}

void TFrmRetBolCred::BtnOKClick() {
    const QString path = NomeArq->text().trimmed();
    // An empty path is ignored without any message.
    if (path.isEmpty()) return;
    const int i = DBSetBol->currentIndex();
    if (i <= 0 || i > m_accounts.size()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Selecione o Banco/Carteira"));
        DBSetBol->setFocus();
        return;
    }
    // Copied so that the processing uses a fixed account even if the combo changes.
    const SlipAccount account = m_accounts[i - 1];
    LblOK->hide();
    Memo->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BtnOK->setEnabled(false);
    BtnCancelar->setEnabled(false);
    ReturnRun run;
    const bool ran = RunSlipAction(this, [&] {
        run = ApplyReturnFile(m_ctx, account, static_cast<ReturnLayout>(Tipo->currentIndex()), path, m_ctx.session().vNCaixa);
    });
    // When processing did not finish, the history becomes three lines naming the file in upper
    // case and saying it was refused, so the memo never shows a partial log.
    if (!ran) {
        run.history = {QStringLiteral("MENSAGENS DO ARQUIVO DE RETORNO ") + QFileInfo(path).fileName().toUpper(), QString(),
                       QStringLiteral("ARQUIVO RECUSADO: nenhum boleto foi alterado.")};
    }
    Memo->setPlainText(run.history.join(u'\n'));
    Qtde->setText(QStringLiteral("%1 baixados").arg(run.settled));
    // The bar is not stepped during processing; it only jumps to full when the run ends, whether
    // it succeeded or not.
    Barra1->setValue(Barra1->maximum());
    BtnOK->setEnabled(true);
    BtnCancelar->setEnabled(true);
    QApplication::restoreOverrideCursor();
    // Kept even for a refused file, so the proposed history name still refers to the file the memo
    // describes.
    m_lastFile = path;
    // The path is cleared only on success, so a refused file can be fixed and retried without
    // picking it again.
    if (ran) {
        LblOK->show();
        NomeArq->clear();
    }
}

QString TFrmRetBolCred::proposedHistoryName() const { return HistoryFileName(m_lastFile); }

bool TFrmRetBolCred::saveHistory(const QString& file) {
    QSaveFile out(file);
    const QByteArray text = Memo->toPlainText().toUtf8() + '\n';
    // QSaveFile replaces the target only on commit, so a short or failed write returns false and
    // leaves any existing file untouched; a newline is appended after the memo text.
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.commit();
}

void TFrmRetBolCred::BtnGravarClick() {
    QFileDialog dialog(this, QStringLiteral("Histórico do Processamento"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(proposedHistoryName());
    // Cancelling the dialog, or accepting it with nothing selected, saves nothing and shows no
    // message.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    if (!saveHistory(dialog.selectedFiles().first()))
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Não foi possível gravar o histórico em:\r\n") + dialog.selectedFiles().first());
}

}  // namespace zc::boletos
