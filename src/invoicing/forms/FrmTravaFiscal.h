#pragma once
// "Trava Fiscal": the branch's fiscal lock date (empresa.travafiscal). Documents dated on or before it
// can no longer be cancelled or have their payments changed; an empty date locks nothing.

#include "core/forms/FrmPerg.h"

namespace zc::core { class DateEdit; }

namespace zc::invoicing {

class TFrmTravaFiscal : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmTravaFiscal(core::AppContext& ctx, QWidget* parent = nullptr);
    void BtnOKClick();

    core::DateEdit* DBTravaFiscal;
};

}  // namespace zc::invoicing
