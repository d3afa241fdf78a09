#pragma once
// "Notas Inutilizadas/Denegadas": the NF-e numbers voided at the tax authority and the notes it
// denied (nfinutil), for a period, with the access key of a denied note copied to the clipboard and
// the list printed.

#include "core/forms/FrmModFiltro.h"
#include "platform/report/RowSet.h"

class QPushButton;

namespace zc::core {
class DateEdit;
class QueryGrid;
}

namespace zc::invoicing {

class TFrmCNFInutil : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCNFInutil(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    // Copies the key of the current row.
    void BtnVisClick() override;
    void BtnImpClick() override;
    // "Inutilizada" for status "I", "Denegada" for anything else.
    static QString TipoDoStatus(const QString& status);

    core::DateEdit *EdtInicio, *EdtFim;
    QPushButton* BtnFiltrar;
    core::QueryGrid* Grid;
    // The printed list of the rows shown.
    std::unique_ptr<core::TFrmModRel> makeReport() override;
};

}  // namespace zc::invoicing
