#pragma once
// "Pendências de Filiais": the open items of the branch orders between this branch and another one
// up to a date, grouped by publisher; Visualizar previews them and Imprimir prints them.

#include "core/forms/FrmModFiltro.h"

class QCheckBox;
class QComboBox;

namespace zc::core {
class DateEdit;
class LookupField;
}  // namespace zc::core

namespace zc::stock {

class TFrmCPendFil : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCPendFil(core::AppContext& ctx, QWidget* parent = nullptr);

    core::LookupField* EdtFilial;   // a branch (party of kind "X") other than this one
    core::DateEdit* EdtData;
    QComboBox* Origem;
    QCheckBox* Disp;

protected:
    std::unique_ptr<core::TFrmModRel> makeReport() override;
    void showEvent(QShowEvent* e) override;
};

void OpenBranchPendencies(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::stock
