/*
 * Asks for the state and the place of shipment of an export note on top of the shared question
 * dialog, and wires that dialog's OK and Cancel. The state combo is editable and starts blank, so
 * a state can be typed or chosen, and each change shows that state's name below it. Both values
 * are read back trimmed and upper-cased. OK accepts only when CheckExportShipment returns no
 * problem text.
 */
#include "orders/forms/FrmNFExp.h"

#include "core/widgets/Messages.h"
#include "orders/OrderDialogData.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zc::orders {

TFrmNFExp::TFrmNFExp(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setWindowTitle(QStringLiteral("Nota fiscal de Exportação - Local do Embarque"));
    UFEmb = new QComboBox(content());
    UFEmb->setObjectName(QStringLiteral("UFEmb"));
    UFEmb->setEditable(true);
    // The blank first item keeps the state empty until the user picks or types one.
    UFEmb->addItem(QString());
    for (const StateRow& s : StateList(ctx)) UFEmb->addItem(s.codigo);
    UFEmb->setCurrentIndex(0);
    LblUF = new QLabel(content());
    LocEmb = new QLineEdit(content());
    LocEmb->setObjectName(QStringLiteral("LocEmb"));
    LocEmb->setMaxLength(60);
    // textEdited fires only for user edits, so the setText below does not retrigger it. The cursor
    // is put back because setText moves it to the end.
    connect(LocEmb, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = LocEmb->cursorPosition();
        LocEmb->setText(t.toUpper());
        LocEmb->setCursorPosition(pos);
    });
    auto* lay = new QFormLayout(content());
    lay->addRow(QStringLiteral("UF:"), UFEmb);
    lay->addRow(QString(), LblUF);
    lay->addRow(QStringLiteral("Local:"), LocEmb);
    connect(UFEmb, &QComboBox::currentTextChanged, this, &TFrmNFExp::UFEmbChange);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmNFExp::BtnOKClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFrmNFExp::uf() const { return UFEmb->currentText().trimmed().toUpper(); }
QString TFrmNFExp::localEmbarque() const { return LocEmb->text().trimmed().toUpper(); }

void TFrmNFExp::UFEmbChange() { LblUF->setText(StateName(m_ctx, uf())); }

void TFrmNFExp::BtnOKClick() {
    const QString problem = CheckExportShipment(uf(), localEmbarque());
    // Any problem text is shown as a warning, and the dialog stays open so the values can be
    // corrected.
    if (!problem.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), problem);
        return;
    }
    accept();
}

}  // namespace zc::orders
