/*
 * Runs the return dialog, which takes a file path, a layout (the only one offered is "COBRANÇA
 * SENARC"), the receiving account and shows a progress bar. Iniciar requires an account, then for
 * the first layout passes the path and the account code to ApplyCollectionReturn and keeps the
 * result for lastOutcome(). A failure shows the error and leaves the path in place. A success
 * shows "Concluído!" and clears the path.
 */
#include "finance/collection/forms/FrmRetCobr.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "platform/db/DbError.h"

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

namespace zc::finance {

TFrmRetCobr::TFrmRetCobr(core::AppContext& ctx, QWidget* parent) : TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmRetCobr"));
    setWindowTitle(QStringLiteral("Retorno"));
    auto* form = new QFormLayout(content());
    form->addRow(new QLabel(QStringLiteral("<b>Retorno da Cobrança</b>"), content()));
    auto* fileRow = new QHBoxLayout;
    NomeArq = new QLineEdit(content());
    NomeArq->setObjectName(QStringLiteral("NomeArq"));
    BtnSelArq = new QToolButton(content());
    BtnSelArq->setObjectName(QStringLiteral("BtnSelArq"));
    BtnSelArq->setText(QStringLiteral("..."));
    fileRow->addWidget(NomeArq, 1);
    fileRow->addWidget(BtnSelArq);
    form->addRow(QStringLiteral("Digite/Selecione o endereço do arquivo:"), fileRow);
    Padrao = new QComboBox(content());
    Padrao->setObjectName(QStringLiteral("Padrao"));
    Padrao->addItem(QStringLiteral("COBRANÇA SENARC"));
    Padrao->setCurrentIndex(0);
    form->addRow(QStringLiteral("Padrão"), Padrao);
    DBConta = new core::CodeTableLookup(ctx.db(), QStringLiteral("conta"), QStringLiteral("Contas"), content(), 9);
    DBConta->setObjectName(QStringLiteral("DBConta"));
    // LblConta is the lookup's own name label; it is not a separate widget placed in the form.
    LblConta = DBConta->nameLabel();
    form->addRow(QStringLiteral("Conta"), DBConta);
    Barra1 = new QProgressBar(content());
    Barra1->setObjectName(QStringLiteral("Barra1"));
    form->addRow(QStringLiteral("Processamento:"), Barra1);
    LblOK = new QLabel(QStringLiteral("Concluído!"), content());
    LblOK->setObjectName(QStringLiteral("LblOK"));
    LblOK->hide();
    form->addRow(LblOK);

    BtnOK->setText(QStringLiteral("&Iniciar"));
    BtnCancelar->setText(QStringLiteral("Sai&r"));
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnSelArq, &QToolButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Arquivo de retorno"), NomeArq->text());
        if (!f.isEmpty()) NomeArq->setText(f);
    });
    resize(480, 230);
}

void TFrmRetCobr::BtnOKClick() {
    // With no account code the dialog warns and puts the cursor in the code editor, and nothing is
    // read.
    if (DBConta->code().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Selecione a conta que receberá os valores antes de continuar"));
        DBConta->codeEdit()->setFocus();
        return;
    }
    // Only the first layout runs; any other index does nothing.
    if (Padrao->currentIndex() == 0) RetSenarc();
}

void TFrmRetCobr::RetSenarc() {
    const QString path = NomeArq->text().trimmed();
    // An empty path returns silently, with no message and no state changed.
    if (path.isEmpty()) return;
    LblOK->hide();
    BtnOK->setEnabled(false);
    BtnCancelar->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Setting the range to 0..0 makes QProgressBar show a busy indicator. Both buttons are
    // disabled so the dialog can be neither restarted nor closed during the call.
    Barra1->setRange(0, 0);
    bool ok = false;
    QString error;
    try {
        // m_outcome changes only when the call returns normally. After a failure it still holds
        // the previous result.
        m_outcome = ApplyCollectionReturn(m_ctx, path, DBConta->code());
        ok = true;
    } catch (const core::UserMessageError& e) {
        error = e.message();
    } catch (const db::DbError& e) {
        // Database errors are prefixed with a note that no title was settled. UserMessageError
        // text is shown unchanged.
        error = QStringLiteral("Nenhum título foi baixado: ") + QString::fromUtf8(e.what());
    }
    // The bar ends full (1 of 1) on success and empty on failure.
    Barra1->setRange(0, 1);
    Barra1->setValue(ok ? 1 : 0);
    QApplication::restoreOverrideCursor();
    BtnOK->setEnabled(true);
    BtnCancelar->setEnabled(true);
    if (!ok) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), error);
        return;
    }
    LblOK->show();
    // With the path cleared, a second Iniciar returns silently until a file is chosen again.
    NomeArq->clear();
}

}  // namespace zc::finance
