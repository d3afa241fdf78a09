#pragma once
// "Relatório de vendas - Faturamento": the orders of a seller (and school) in a period, one line per
// order ("Analítico") or per month ("Sintético"). "Filtrar" runs the query; Visualizar and Imprimir
// print the result of the last filter of the chosen kind.

#include "core/forms/FrmModFiltro.h"
#include "platform/report/RowSet.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zc::core { class DateEdit; }

namespace zc::parties {

class TFrmVendVCred : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmVendVCred(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void BtnLimparClick();
    // nullptr after "Filtre os registros antes de continuar".
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    core::DateEdit *DtInicio, *DtFim;
    QComboBox *CbVendedor, *CbInstituicao;
    QLabel *LblNomeVend, *LblNomeInst, *LblQtde;
    QRadioButton *RbAnalitico, *RbSintetico;
    QPushButton *BtnFiltrar, *BtnLimpar;

private:
    QString heading() const;
    report::RowSet m_analytic, m_monthly;
    int m_count = 0;
};

}  // namespace zc::parties
