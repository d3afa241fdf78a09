#pragma once
// "Clientes no SPC": the customers flagged at the credit bureau that bought in a period, optionally of
// one institution, seller, city or state; a report ("Cadastro de Clientes no SPC") and a spreadsheet.

#include "core/forms/FrmModFiltro.h"
#include "parties/CustomerLists.h"

#include <functional>

class QComboBox;
class QLineEdit;

namespace zc::core {
class DateEdit;
class PartyLookup;
class QueryGrid;
}

namespace zc::parties {

class TFrmSPC : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmSPC(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void BtnLimparClick();
    // "&Planilha" and "&Relatório".
    void BtnVisClick() override;
    void BtnImpClick() override;
    SpcFilter filter() const;
    QString subtitle() const;
    // Asks for the spreadsheet's file name (empty: cancelled).
    std::function<QString()> askFileName;

    core::PartyLookup* LkInstituicao;
    QComboBox* CbVendedor;
    QLineEdit *EdtCidade, *EdtEstado;
    core::DateEdit *DtInicio, *DtFim;
    QPushButton *BtnFiltrar, *BtnLimpar;
    QLabel* LblQtde;
    core::QueryGrid* Grid;
    // The report of the last filter (nullptr when it found nothing).
    std::unique_ptr<core::TFrmModRel> makeReport() override;

private:
    SpcFilter m_last;
    report::RowSet m_rows;
    bool m_filtered = false;
};

}  // namespace zc::parties
