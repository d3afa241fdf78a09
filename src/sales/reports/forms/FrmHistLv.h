#pragma once
// "Histórico por Produto": the quantity of one product sold per month over up to five years in the
// branch.

#include "core/forms/FrmModFiltro.h"

class QLabel;

namespace zc::core { class LookupField; }

namespace zc::sales {

class TFrmHistLv : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmHistLv(core::AppContext& ctx, QWidget* parent = nullptr);
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    core::LookupField* EdtCod;
    QLabel *EdtAutor, *EdtTit;

private:
    QString m_isbn;
};

}  // namespace zc::sales
