#pragma once
// "Posição de Estoque" (with the negative stock list) and "Ajustes Efetuados": criteria screens whose
// Visualizar previews and Imprimir prints the report of the criteria.

#include "core/forms/FrmModFiltro.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QLabel;

namespace zc::core {
class DateEdit;
}

namespace zc::stock {

class TFrmCEst : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCEst(core::AppContext& ctx, QWidget* parent = nullptr);
    // The negative stock list of the branch, previewed without showing the criteria.
    void EstNeg();

protected:
    std::unique_ptr<core::TFrmModRel> makeReport() override;

private:
    QLineEdit *EdtFilial, *EdtEdit, *EdtEspec, *EdtSecao;
    QLabel* LblEditora;
    QCheckBox* MostrarZerado;
    QComboBox *EdtOrdem, *EdtGrupo, *RGValor;
};

class TFrmCAjest : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCAjest(core::AppContext& ctx, QWidget* parent = nullptr);

protected:
    std::unique_ptr<core::TFrmModRel> makeReport() override;

private:
    core::DateEdit *EdtInicio, *EdtFim;
};

void OpenStockPosition(core::AppContext& ctx, QWidget* parent);
void OpenNegativeStock(core::AppContext& ctx, QWidget* parent);
void OpenAdjustmentsMade(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::stock
