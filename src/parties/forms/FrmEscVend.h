#pragma once
// "Escolas por vendedor": the schools of a seller, city or state, by city, with boxes per month of a
// semester for the seller's visits.

#include "core/forms/FrmModFiltro.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace zc::parties {

class TFrmEscVend : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmEscVend(core::AppContext& ctx, QWidget* parent = nullptr);
    // nullptr after "Preencha pelo menos 1 campo antes de continuar" or "Não existem escolas com estes critérios".
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    QComboBox* CbVendedor;
    QLabel* LblNome;
    QLineEdit *EdtCidade, *EdtEstado;
    QRadioButton *Rb1Semestre, *Rb2Semestre;
};

}  // namespace zc::parties
