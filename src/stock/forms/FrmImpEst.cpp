/*
 * Imports the stock position file of each branch named by BranchesWithStockFiles, read from the
 * session's data directory, with one progress bar that restarts for every branch. A branch whose
 * import raises a user message error is skipped, and its message is added to a list; the others
 * still run. The list is shown as one warning after the last branch. "Iniciar" is never re-enabled
 * after a run, so each opening of the dialog allows one run.
 */
#include "stock/forms/FrmImpEst.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "core/widgets/Messages.h"
#include "stock/BranchStock.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::stock {

TFrmImpEst::TFrmImpEst(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmImpEst"));
    setWindowTitle(QStringLiteral("Importação de Posição de Estoque"));
    auto* root = new QVBoxLayout(this);
    LblFilial = new QLabel(kMsgImpEstInicio, this);
    LblFilial->setObjectName(QStringLiteral("LblFilial"));
    Barra1 = new QProgressBar(this);
    Barra1->setObjectName(QStringLiteral("Barra1"));
    Barra1->setValue(0);
    root->addWidget(LblFilial);
    root->addWidget(Barra1);
    auto* bar = new QHBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("&Iniciar"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancelar = new QPushButton(QStringLiteral("&Sair"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    bar->addStretch();
    bar->addWidget(BtnOK);
    bar->addWidget(BtnCancelar);
    root->addLayout(bar);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmImpEst::BtnOKClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Both buttons are disabled while the loop runs. Afterwards only "Sair" comes back, so the import
// cannot be started a second time in the same dialog.
void TFrmImpEst::BtnOKClick() {
    BtnOK->setEnabled(false);
    BtnCancelar->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QDir dir(m_ctx.session().Dirdados);
    QString failure;
    for (const QString& branch : BranchesWithStockFiles(m_ctx)) {
        LblFilial->setText(QStringLiteral("Importando arquivo da filial ") + branch);
        // The bar is reset for each branch. The callback then sets the maximum to the total and
        // the value to the count done, so 30 of 120 shows 25%.
        Barra1->setValue(0);
        try {
            ImportStockPosition(m_ctx, branch, dir.filePath(StockPositionFileName(branch)), [this](int done, int total) {
                Barra1->setMaximum(total);
                Barra1->setValue(done);
            });
        } catch (const core::UserMessageError& e) {
            // A bad file changes nothing of its branch and stays for a later run; the others go on.
            failure += e.message() + QLatin1Char('\n');
        }
    }
    QApplication::restoreOverrideCursor();
    // The closing text replaces the last "Importando arquivo da filial" label once every branch
    // has been tried, whether or not any of them failed.
    LblFilial->setText(kMsgImpEstFim);
    BtnCancelar->setEnabled(true);
    // trimmed() removes the newline left after the last collected message. With no failures, no
    // message is shown at all.
    if (!failure.isEmpty()) core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), failure.trimmed());
}

}  // namespace zc::stock
