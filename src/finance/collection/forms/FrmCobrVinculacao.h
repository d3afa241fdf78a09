#pragma once
// "Vinculação de Cobrança": customers with open instalments, marked by the user and linked to one
// attendant or spread over the active attendants in turn; "&Gravar" writes the links. Also the list
// as a report and as a spreadsheet.

#include "core/forms/FrmModFiltro.h"
#include "finance/collection/AttendantLinks.h"

#include <functional>

class QLabel;
class QPushButton;

namespace zc::core { class QueryGrid; }

namespace zc::finance {

class CollectionCriteria;

class TFrmCobrVinculacao : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCobrVinculacao(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnTodosClick();
    void BtnDistribuirClick();
    void BtnVincularClick();
    void BtnGravarClick();
    void BtnImpClick() override;   // "&Relatório"
    void BtnVisClick() override;   // "&Planilha"
    void done(int r) override;
    void toggle(int row);

    const QList<LinkRow>& rows() const { return m_rows; }

    CollectionCriteria* Criteria;
    QPushButton *BtnFiltrar, *BtnLimpar, *BtnTodos, *BtnDistribuir, *BtnVincular, *BtnGravar;
    QLabel *LblQtde, *LblTotal, *LblProc;
    core::QueryGrid* DBGrid1;

    // Where the report goes (default: preview) and the sheet's file (default: a save dialog).
    std::function<void(core::TFrmModRel&)> onReport;
    std::function<QString()> askFileName;

private:
    void showRows();
    void MostraTotais();
    QList<LinkRow> m_rows;
    bool m_listed = false;
    int m_marked = 0;
    Money m_markedTotal;
};

}  // namespace zc::finance
