/*
 * Filter screen for the report of schools by seller, with seller, city, state and semester as
 * criteria. makeReport asks for at least one of seller, city or state and reads the rows through
 * SchoolsOfSeller. It then opens TFrmRelEscolas with the seller's name and whether the second
 * semester was chosen.
 */
#include "parties/forms/FrmEscVend.h"

#include "core/widgets/Messages.h"
#include "parties/SellerSalesReports.h"
#include "parties/forms/CommissionCriteria.h"
#include "parties/forms/FormParts.h"
#include "parties/forms/SellerSalesLayouts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace zc::parties {

TFrmEscVend::TFrmEscVend(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmEscVend"));
    setWindowTitle(QStringLiteral("Escolas por vendedor"));
    const SellerChoiceWidgets seller = AddSellerChoice(ctx, this, criteria());
    CbVendedor = seller.combo;
    LblNome = seller.name;
    // City takes up to 50 characters and state up to 2, both typed through CapsEdit.
    EdtCidade = CapsEdit(this, 50);
    EdtCidade->setObjectName(QStringLiteral("EdtCidade"));
    EdtEstado = CapsEdit(this, 2);
    EdtEstado->setObjectName(QStringLiteral("EdtEstado"));
    criteria()->addRow(QStringLiteral("Cidade"), EdtCidade);
    criteria()->addRow(QStringLiteral("Estado"), EdtEstado);
    auto* box = new QGroupBox(QStringLiteral("Selecione o semestre :"), this);
    Rb1Semestre = new QRadioButton(QStringLiteral("1º Semestre"), box);
    Rb2Semestre = new QRadioButton(QStringLiteral("2º Semestre"), box);
    // The first semester is the default. Only Rb2Semestre's state reaches the report.
    Rb1Semestre->setChecked(true);
    auto* bl = new QHBoxLayout(box);
    bl->addWidget(Rb1Semestre);
    bl->addWidget(Rb2Semestre);
    criteria()->addRow(box);
}

std::unique_ptr<core::TFrmModRel> TFrmEscVend::makeReport() {
    const QString seller = CbVendedor->currentText().trimmed();
    // Any one filled criterion is enough, for example only the state. Each of the three is checked
    // after trimming.
    if (seller.isEmpty() && EdtCidade->text().trimmed().isEmpty() && EdtEstado->text().trimmed().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Preencha pelo menos 1 campo antes de continuar"));
        CbVendedor->setFocus();
        return nullptr;
    }
    // The seller is passed trimmed, while city and state are passed as typed.
    report::RowSet rows = SchoolsOfSeller(m_ctx, seller, EdtCidade->text(), EdtEstado->text());
    // With no matching schools, the message is shown and nullptr is returned, so no report opens.
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem escolas com estes critérios"));
        return nullptr;
    }
    // The name label's text reaches the report only when a seller was given; otherwise an empty
    // name is passed.
    return std::make_unique<TFrmRelEscolas>(m_ctx, seller.isEmpty() ? QString() : LblNome->text(), Rb2Semestre->isChecked(), std::move(rows));
}

}  // namespace zc::parties
