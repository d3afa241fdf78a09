#pragma once
// "Pendências de Compra por Editora": the open lines of the branch's sent supplier orders of a period,
// by publisher, in detail or summed per publisher.

#include "core/forms/FrmModFiltro.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zc::core { class DateEdit; }

namespace zc::purchasing {

class TFrmPendEd : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmPendEd(core::AppContext& ctx, QWidget* parent = nullptr);

    std::unique_ptr<core::TFrmModRel> makeReport() override;

    QLineEdit* EdtEdit;
    QPushButton* BtnF;
    QLabel* LblEditora;
    core::DateEdit *EdtInicio, *EdtFim;
    QRadioButton *Detalhado, *Resumido;   // "Tipo"
};

// The publisher code, picker and name label of both pendency forms.
void AddPublisherCriteria(core::AppContext& ctx, core::TFrmModFiltro* form, QLineEdit*& edit, QPushButton*& picker,
                          QLabel*& name);
// "Tipo": "Detalhado" (default) / "Resumido".
void AddReportKind(core::TFrmModFiltro* form, QRadioButton*& detailed, QRadioButton*& summary);

}  // namespace zc::purchasing
