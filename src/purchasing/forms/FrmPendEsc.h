#pragma once
// "Pendências de Compra por Escola": the reserved lines of one school's quotes turned into orders, by
// publisher, in detail or summed per publisher.

#include "core/forms/FrmModFiltro.h"

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zc::purchasing {

class TFrmPendEsc : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmPendEsc(core::AppContext& ctx, QWidget* parent = nullptr);

    std::unique_ptr<core::TFrmModRel> makeReport() override;

    QLineEdit *EdtEdit, *EdtEscola;
    QPushButton *BtnF, *BtnE;
    QLabel *LblEditora, *LblEscola;
    QRadioButton *Detalhado, *Resumido;

    // The customer register in pick mode (wired by the program): the chosen school's code.
    std::function<std::optional<QString>(QWidget*)> schoolPicker;
};

}  // namespace zc::purchasing
