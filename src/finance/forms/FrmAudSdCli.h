#pragma once
// "Auditoria - Saldo por Cliente": lists the customers whose cash-book balance differs from their open
// receivables ("&Novo Rel" runs the check again); and "Saldo por Cliente": the open receivables per
// customer falling due in a period.

#include "core/forms/FrmModFiltro.h"
#include "finance/forms/CashOutput.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace zc::core { class BranchLookup; class DateEdit; }

namespace zc::finance {

class TFrmAudSdCli : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmAudSdCli(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnNovoRelClick();
    void BtnVisClick() override { Relatorio(true); }
    void BtnImpClick() override { Relatorio(false); }
    void Relatorio(bool preview);

    core::BranchLookup* EdtFilial;
    core::DateEdit* EdtInicio;
    QProgressBar* Progresso;
    QLabel* LblContador;
    QPushButton* BtnNovoRel;
    CashOutput Output;
};

class TFrmCSdCli : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCSdCli(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnVisClick() override { Relatorio(true); }
    void BtnImpClick() override { Relatorio(false); }
    void Relatorio(bool preview);

    core::DateEdit *EdtInicio, *EdtFim;
    CashOutput Output;
};

}  // namespace zc::finance
