#pragma once
// "Ajustes de Cobrança": instalments marked by the user get the attendant credited with the agreement
// and the bonus percentage; "&Gravar" writes them.

#include "core/forms/FrmModFiltro.h"
#include "finance/collection/AttendantFollowUp.h"

class QLabel;
class QPushButton;

namespace zc::core { class QueryGrid; }

namespace zc::finance {

class CollectionCriteria;

class TFrmCobrAjuste : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCobrAjuste(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnTodosClick();
    void BtnAjustarClick();
    void BtnGravarClick();
    void done(int r) override;
    void toggle(int row);
    const QList<AdjustRow>& rows() const { return m_rows; }

    CollectionCriteria* Criteria;
    QPushButton *BtnFiltrar, *BtnLimpar, *BtnTodos, *BtnAjustar, *BtnGravar;
    QLabel *LblQtde, *LblTotal;
    core::QueryGrid* DBGrid1;

private:
    void showRows();
    QList<AdjustRow> m_rows;
    int m_marked = 0;
    Money m_markedTotal;
};

}  // namespace zc::finance
