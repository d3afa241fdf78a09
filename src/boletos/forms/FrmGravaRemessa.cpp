/*
 * Writes a remittance file for one slip account. The account's bank code and codigo are copied
 * into vCodBanco and vCodBol. The caller sets the slips with setSlips and fills the labels with
 * PreencheTela before showing the dialog. BtnOKClick checks the file name, asks TFrmRemBB for the
 * options when the bank is "001", and runs WriteRemittance on whatever m_slips holds. It then
 * shows each warning of the run and accepts, so acceptance means a file was written.
 */
#include "boletos/forms/FrmGravaRemessa.h"

#include "boletos/forms/FrmRemBB.h"
#include "boletos/forms/SlipFormSupport.h"
#include "core/AppContext.h"
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::boletos {

TFrmGravaRemessa::TFrmGravaRemessa(core::AppContext& ctx, const SlipAccount& account, QWidget* parent)
    : core::TFrmPerg(ctx, parent), vCodBanco(account.bank()), vCodBol(account.codigo), m_account(account) {
    setObjectName(QStringLiteral("FrmGravaRemessa"));
    setWindowTitle(QStringLiteral("Boletos"));
    resize(520, 200);
    LblBanco = new QLabel(content());
    LblBanco->setObjectName(QStringLiteral("LblBanco"));
    LblValor = new QLabel(content());
    LblValor->setObjectName(QStringLiteral("LblValor"));
    NomeArq = new QLineEdit(content());
    NomeArq->setObjectName(QStringLiteral("NomeArq"));
    BtnPasta = new QToolButton(content());
    BtnPasta->setObjectName(QStringLiteral("BtnPasta"));
    BtnPasta->setText(QStringLiteral("..."));
    BtnPasta->setToolTip(QStringLiteral("Selecione o endereço e nome do arquivo"));
    Barra1 = new QProgressBar(content());
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setValue(0);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Arquivo:"), content()));
    fileRow->addWidget(NomeArq, 1);
    fileRow->addWidget(BtnPasta);
    auto* lay = new QVBoxLayout(content());
    lay->addWidget(LblBanco);
    lay->addWidget(LblValor);
    lay->addLayout(fileRow);
    lay->addWidget(Barra1);

    BtnOK->setText(QStringLiteral("&Gravar"));
    BtnOK->setToolTip(QStringLiteral("Cria e Grava Arquivo"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnPasta, &QToolButton::clicked, this, [this] { BtnPastaClick(); });
}

void TFrmGravaRemessa::setSlips(const QList<SlipRow>& slips, const QString& memo) {
    m_slips = slips;
    m_memo = memo;
}

void TFrmGravaRemessa::PreencheTela(const QString& bankName, int count, double total) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    LblBanco->setText(QStringLiteral("Banco: ") + vCodBol + u' ' + bankName);
    LblValor->setText(QStringLiteral("Boletos: ") + QString::number(count) + QStringLiteral("         Total: ") +
                      br.toString(total, 'f', 2));
    vQtde = count;
    vValor = total;
    // For bank "001" the name is taken from the clock's date, so 7 March gives "0703.REM"; for
    // other banks the field is left as it was.
    if (vCodBanco == QLatin1String("001"))
        NomeArq->setText(m_ctx.clock().pegaData().toString(QStringLiteral("ddMM")) + QStringLiteral(".REM"));
}

void TFrmGravaRemessa::BtnPastaClick() {
    const QString f = QFileDialog::getSaveFileName(
        this, QStringLiteral("Selecione o endereço e nome do arquivo"), NomeArq->text(),
        QStringLiteral("Arquivo de remessa (.rem) (*.rem);;Arquivo texto (.txt) (*.txt);;Arquivo de retorno (.ret) (*.ret)"));
    if (f.isEmpty()) return;
    // A name without an extension gets ".txt", whichever filter was chosen: ".../0703" becomes
    // ".../0703.txt".
    NomeArq->setText(QFileInfo(f).suffix().isEmpty() ? f + QStringLiteral(".txt") : f);
}

void TFrmGravaRemessa::BtnOKClick() {
    // A blank or whitespace-only name stops here, before the bank question.
    if (NomeArq->text().trimmed().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), kMsgDigiteArquivo);
        return;
    }
    RemittanceOptions options;
    // Banks other than "001" write with default-constructed options.
    if (vCodBanco == QLatin1String("001")) {
        // Banco do Brasil: the file model and the wallet type first; cancelled, nothing is written.
        TFrmRemBB question(m_ctx, this);
        // Cancelling the question returns with no file written and the dialog still open.
        if (question.exec() != QDialog::Accepted) return;
        options = question.options();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Both buttons are disabled while writing so the run cannot be started twice or the dialog
    // closed, and both are enabled again whatever the outcome.
    BtnOK->setEnabled(false);
    BtnCancelar->setEnabled(false);
    // The maximum is kept at 1 or more, since a 0 maximum turns a QProgressBar into a busy
    // indicator; 40 slips give a maximum of 80. The bar only jumps to full or back to 0.
    Barra1->setMaximum(std::max(1, 2 * vQtde));
    Barra1->setValue(0);
    // m_run is assigned only when WriteRemittance returns normally, so on failure lastRun keeps
    // the previous run.
    const bool written = RunSlipAction(this, [&] { m_run = WriteRemittance(m_ctx, m_account, m_slips, m_memo, NomeArq->text(), options); });
    Barra1->setValue(written ? Barra1->maximum() : 0);
    BtnOK->setEnabled(true);
    BtnCancelar->setEnabled(true);
    QApplication::restoreOverrideCursor();
    // On failure the dialog stays open for another try.
    if (!written) return;
    // Each warning is shown in its own box before the dialog is accepted.
    for (const QString& w : m_run.warnings)
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), w);
    accept();
}

}  // namespace zc::boletos
