#pragma once
// "Pendências do Site": the web-shop orders of every branch in one status over a period, on screen or
// on paper.

#include "core/forms/FrmModFiltro.h"

class QComboBox;
class QLabel;

namespace zc::core { class DateEdit; }

namespace zc::web {

class TFrmPendSite : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmPendSite(core::AppContext& ctx, QWidget* parent = nullptr);

    QComboBox* StSite;
    QLabel* LblStSite;
    core::DateEdit *EdtInicio, *EdtFim;

protected:
    std::unique_ptr<core::TFrmModRel> makeReport() override;
};

}  // namespace zc::web
