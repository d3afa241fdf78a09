#pragma once
// "Atendimentos/Histórico por Cliente": the service notes of a period, optionally of one customer,
// operator and subject; a report and a spreadsheet of the last filter's result.

#include "core/forms/FrmModFiltro.h"
#include "parties/CustomerLists.h"

#include <functional>

class QComboBox;

namespace zc::core {
class DateEdit;
class PartyLookup;
class QueryGrid;
}

namespace zc::parties {

class TFrmObsCli : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmObsCli(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnVisClick() override;   // "&Planilha"
    void BtnImpClick() override;   // "&Relatório"
    QString subtitle() const;
    std::function<QString()> askFileName;
    // The report of the last filter (nullptr when it found nothing).
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    core::DateEdit *DtInicio, *DtFim;
    QComboBox *CbAssunto, *CbUsuario;
    core::PartyLookup* LkCliente;
    QPushButton *BtnFiltrar, *BtnLimpar;
    QLabel* LblQtde;
    core::QueryGrid* Grid;

private:
    report::RowSet m_rows;
    int m_count = 0;
};

}  // namespace zc::parties
