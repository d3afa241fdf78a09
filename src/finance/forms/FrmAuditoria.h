#pragma once
// "Auditoria": the log of sensitive operations of the branch over a period by event type; the cash
// reports use it for one register and closing.

#include "core/forms/FrmModFiltro.h"
#include "finance/forms/CashOutput.h"

class QComboBox;

namespace zc::core { class DateEdit; }

namespace zc::finance {

class TFrmAuditoria : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmAuditoria(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnVisClick() override { Relatorio(true); }
    void BtnImpClick() override { Relatorio(false); }
    void Relatorio(bool preview);

    core::DateEdit *EdtInicio, *EdtFim;
    QComboBox* CmbEvento;
    QString vNCaixa;
    int vNFecha = 0;
    CashOutput Output;
};

}  // namespace zc::finance
