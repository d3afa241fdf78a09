/*
 * Asks why a quote item is not served, in one of two forms on the shared question dialog: radio
 * buttons for the reason, or, after UsarStatusEdi, a combo of status codes. Both widgets are built
 * in the constructor, so the caller reads motivo() or statusEdi() after OK, depending on which
 * form it showed.
 */
#include "orders/forms/FrmNaoAtend.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zc::orders {

TFrmNaoAtend::TFrmNaoAtend(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmNaoAtend"));
    setWindowTitle(QStringLiteral("Produto Não Atendido"));
    auto* lay = new QVBoxLayout(content());
    Motivo = new QGroupBox(QStringLiteral("Motivo"), content());
    auto* box = new QVBoxLayout(Motivo);
    MotivoGrupo = new QButtonGroup(this);
    // Button ids follow the list order: 0 for item cancelled, 1 for sold out. These are the values
    // motivo() returns.
    int id = 0;
    for (const QString& t : {QStringLiteral("Cancelamento do item"), QStringLiteral("Produto Esgotado")}) {
        auto* b = new QRadioButton(t, Motivo);
        MotivoGrupo->addButton(b, id++);
        box->addWidget(b);
    }
    // Checking the first button gives checkedId() a reason from the start, with cancellation as
    // the default.
    MotivoGrupo->button(0)->setChecked(true);
    lay->addWidget(Motivo);
    LblStatusNAtd = new QLabel(QStringLiteral("Motivo:"), content());
    StatusNAtd = new QComboBox(content());
    StatusNAtd->addItems({QStringLiteral("ITEM_NAO_COMERCIALIZADO"), QStringLiteral("ESGOTADO"), QStringLiteral("FORA_CATALOGO"),
                          QStringLiteral("SOMENTE_COMPRA"), QStringLiteral("SOMENTE_POD"), QStringLiteral("ITEM_REJEITADO"),
                          QStringLiteral("SEM_ESTOQUE"), QStringLiteral("AINDA_NAO_DISPONIVEL")});
    lay->addWidget(LblStatusNAtd);
    lay->addWidget(StatusNAtd);
    // The status list stays hidden until UsarStatusEdi swaps it in for the reason group.
    LblStatusNAtd->hide();
    StatusNAtd->hide();
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);

}

void TFrmNaoAtend::UsarStatusEdi() {
    Motivo->hide();
    LblStatusNAtd->show();
    StatusNAtd->show();
}

int TFrmNaoAtend::motivo() const { return MotivoGrupo->checkedId(); }

QString TFrmNaoAtend::statusEdi() const { return StatusNAtd->currentText(); }

}  // namespace zc::orders
