#include "parties/forms/FrmCDComis.h"

#include "core/DataModule.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "parties/forms/CommissionCriteria.h"
#include "parties/forms/CommissionLayouts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace zc::parties {

TFrmCDComis::TFrmCDComis(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmCDComis"));
    setWindowTitle(QStringLiteral("Comissão por Vendedor"));
    CbVendedor = new QComboBox(this);
    CbVendedor->setObjectName(QStringLiteral("CbVendedor"));
    CbVendedor->addItem(QString(), QString());
    core::TDM dm(ctx);
    for (const core::Vendedor& v : dm.AbreVendedor(true)) CbVendedor->addItem(v.codigo, v.nome);
    LblNome = new QLabel(this);
    auto* row = new QHBoxLayout;
    row->addWidget(CbVendedor);
    row->addWidget(LblNome, 1);
    criteria()->addRow(QStringLiteral("Vendedor"), row);
    connect(CbVendedor, &QComboBox::currentIndexChanged, this, [this] { LblNome->setText(CbVendedor->currentData().toString()); });
    const CommissionCriteriaWidgets w = AddCommissionCriteria(ctx, this, criteria(), QStringLiteral("Dt Emissão NF"));
    DtInicio = w.start;
    DtFim = w.end;
    RbRecebimento = w.recebimento;
    RbFaturamento = w.faturamento;
    RbEmissao = w.emissao;
}

CommissionBasis TFrmCDComis::basis() const {
    return RbFaturamento->isChecked() ? CommissionBasis::Faturamento
           : RbEmissao->isChecked()   ? CommissionBasis::EmissaoNF
                                      : CommissionBasis::Recebimento;
}

std::unique_ptr<core::TFrmModRel> TFrmCDComis::makeReport() {
    const QString seller = CbVendedor->currentText().trimmed();
    if (seller.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Selecione o vendedor antes de continuar"));
        CbVendedor->setFocus();
        return nullptr;
    }
    if (!DtInicio->isValid() || !DtFim->isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Data inválida !!!"));
        return nullptr;
    }
    report::RowSet rows = CommissionDetailOf(m_ctx, seller, DtInicio->date(), DtFim->date(), basis());
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"),
                          QStringLiteral("Não existem comissões com estes critérios"));
        return nullptr;
    }
    const QString name = CbVendedor->currentData().toString();
    if (basis() == CommissionBasis::Recebimento)
        return std::make_unique<TFrmRDComis>(m_ctx, windowTitle(), name, DtInicio->date(), DtFim->date(), std::move(rows));
    return std::make_unique<TFrmRDComis2>(m_ctx, windowTitle(), name, DtInicio->date(), DtFim->date(), basis(), std::move(rows));
}

}  // namespace zc::parties
