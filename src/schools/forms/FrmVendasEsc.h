#pragma once
// "Vendas por Escola": the criteria of the school sales reports; the menu entry decides the mode
// (its caption) and which criteria show.

#include "core/forms/FrmModFiltro.h"
#include "schools/SchoolSales.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace zc::core {
class CodeTableLookup;
class ProductLookup;
class DateEdit;
class PartyLookup;
}

namespace zc::schools {

class TFrmVendasEsc : public core::TFrmModFiltro {
    Q_OBJECT
public:
    TFrmVendasEsc(core::AppContext& ctx, SchoolSalesMode mode, QWidget* parent = nullptr);

    SchoolSalesMode mode() const { return m_mode; }
    SchoolSalesCriteria criteriaValues() const;
    void Limpar();

    core::PartyLookup* EdtEscola;
    core::DateEdit *EdtInicio, *EdtFim;
    core::CodeTableLookup* EdtSecao;
    QComboBox *CbSerie, *CbOrdem, *CbAgrupar;
    core::PartyLookup* EdtEditora;
    core::ProductLookup* EdtNbook;
    QCheckBox *ChkResumo, *ChkSite, *ChkPendencias;
    QPushButton* BtnLimpar;

protected:
    std::unique_ptr<core::TFrmModRel> makeReport() override;

private:
    bool shows(const QWidget* w) const;
    SchoolSalesMode m_mode;
};

}  // namespace zc::schools
