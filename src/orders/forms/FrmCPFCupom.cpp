/*
 * A yes/no dialog asking whether the consumer document should carry the buyer's CPF/CNPJ. "Sim"
 * and Enter in the document field both run BtnOKClick, which accepts only when CheckBuyerDocument
 * returns no message. "Não" rejects. The caller reads documento() after acceptance.
 */
#include "orders/forms/FrmCPFCupom.h"

#include "core/widgets/Messages.h"
#include "orders/OrderDialogData.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::orders {

TFrmCPFCupom::TFrmCPFCupom(core::AppContext& ctx, const QString& nome, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setWindowTitle(QStringLiteral("Impressão de Cupom Fiscal"));
    LblNome = new QLabel(nome, content());
    NDOCTO = new QLineEdit(content());
    NDOCTO->setObjectName(QStringLiteral("NDOCTO"));
    NDOCTO->setMaxLength(18);
    ChkDadosCompletos = new QCheckBox(QStringLiteral("Incluir dados completos do cliente"), content());
    // Created and laid out but hidden. Nothing in this class shows it.
    ChkDadosCompletos->hide();
    auto* lay = new QVBoxLayout(content());
    lay->addWidget(LblNome);
    LblPergunta = new QLabel(QStringLiteral("Deseja utilizar CPF/CNPJ na Nota Fiscal?"), content());
    lay->addWidget(LblPergunta);
    lay->addWidget(NDOCTO);
    lay->addWidget(ChkDadosCompletos);
    BtnOK->setText(QStringLiteral("&Sim"));
    BtnCancelar->setText(QStringLiteral("&Não"));
    connect(BtnOK, &QPushButton::clicked, this, &TFrmCPFCupom::BtnOKClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    NDOCTO->installEventFilter(this);
}

QString TFrmCPFCupom::documento() const { return NDOCTO->text().trimmed(); }

void TFrmCPFCupom::BtnOKClick() {
    // An empty result means the text passed the check. Any other result is shown as a warning and
    // keeps the dialog open with focus back on the field.
    const QString problem = CheckBuyerDocument(NDOCTO->text());
    if (!problem.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), problem);
        NDOCTO->setFocus();
        return;
    }
    accept();
}

bool TFrmCPFCupom::eventFilter(QObject* obj, QEvent* e) {
    // Enter in the document field answers "Sim", as the button does.
    if (obj == NDOCTO && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BtnOKClick();
            // Returning true consumes the key, so the Enter does not also reach the dialog's
            // default button handling.
            return true;
        }
    }
    return core::TFrmPerg::eventFilter(obj, e);
}

}  // namespace zc::orders
