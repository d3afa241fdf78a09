/*
 * Edits the carrier and the freight of a quote. setValues loads the current pair and shows the
 * carrier's name; the lookup and the T button let the user change the carrier. OK accepts only an
 * empty or a known carrier code, and transp() and frete() read the result.
 */
#include "orders/forms/FrmFreteOrc.h"

#include "core/AppContext.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "orders/OrderComplement.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace zc::orders {

TFrmFreteOrc::TFrmFreteOrc(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmFreteOrc"));
    setWindowTitle(QStringLiteral("Inclusão de Frete para Orçamento"));
    QWidget* c = content();
    Transp = new core::CodeTableLookup(ctx.db(), QStringLiteral("transp"), QStringLiteral("Transportadoras"), c, 5);
    Transp->setObjectName(QStringLiteral("Transp"));
    Transp->setToolTip(QStringLiteral("Digite/Selecione a transportadora"));
    BtnTransp = new QPushButton(QStringLiteral("&T"), c);
    BtnTransp->setObjectName(QStringLiteral("BtnTransp"));
    BtnTransp->setToolTip(QStringLiteral("Selecione a transportadora"));
    BtnTransp->setAutoDefault(false);
    LblTransp = new QLabel(c);
    LblTransp->setObjectName(QStringLiteral("LblTransp"));
    Vlfrete = new core::MoneyEdit(c);
    Vlfrete->setObjectName(QStringLiteral("Vlfrete"));
    Vlfrete->setToolTip(QStringLiteral("Digite o valor do frete"));
    // The editor refuses a negative freight.
    Vlfrete->setAllowNegative(false);
    auto* g = new QGridLayout(c);
    g->addWidget(new QLabel(QStringLiteral("Transportadora:"), c), 0, 0);
    g->addWidget(Transp, 0, 1);
    g->addWidget(BtnTransp, 0, 2);
    g->addWidget(LblTransp, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Valor Frete:"), c), 2, 0);
    g->addWidget(Vlfrete, 2, 1);
    // Each change of the code refreshes the name label, and the inherited OK button goes through
    // BtnOKClick for the carrier check.
    connect(Transp, &core::LookupField::changed, this, &TFrmFreteOrc::TranspChange);
    connect(BtnTransp, &QPushButton::clicked, this, &TFrmFreteOrc::BtnTranspClick);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmFreteOrc::BtnOKClick);
}

void TFrmFreteOrc::setValues(const QString& transp, Money frete) {
    Transp->setCode(transp.trimmed());
    Vlfrete->setValue(frete);
    // The label is refreshed directly, so the loaded carrier's name shows at once.
    TranspChange();
}

QString TFrmFreteOrc::transp() const { return Transp->code(); }

Money TFrmFreteOrc::frete() const { return Vlfrete->value(); }

// Shows the name that CarrierName gives for the code as it stands now.
void TFrmFreteOrc::TranspChange() { LblTransp->setText(CarrierName(m_ctx, Transp->code())); }

// The carriers register is not part of this build: the carrier is chosen in the carrier search.
void TFrmFreteOrc::BtnTranspClick() {
    // After the search, the label is refreshed and focus returns to the code field.
    Transp->search();
    TranspChange();
    Transp->setFocus();
}

// An empty code is accepted and means no carrier.
void TFrmFreteOrc::BtnOKClick() {
    // A code typed by hand must name a carrier: the document keeps the code, not a name.
    if (!Transp->isEmpty() && !Transp->isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), kMsgSelecioneTransp);
        Transp->setFocus();
        return;
    }
    accept();
}

}  // namespace zc::orders
