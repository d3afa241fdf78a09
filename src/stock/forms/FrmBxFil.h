#pragma once
// "Baixa/Cancelamento" (Cancelamento de pendências de Filiais): the open items of branch orders between
// this branch and another; the items marked are cancelled together, giving back their reserved and
// ordered quantities.

#include "platform/report/RowSet.h"

#include <QDialog>
#include <QSet>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class QComboBox;

namespace zc::core { class AppContext; class DateEdit; class QueryGrid; }

namespace zc::stock {

class TFrmBxFil : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBxFil(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void ToggleMark();
    void BtnMTodosClick();
    void BtnOKClick();
    bool isMarked(int row) const { return m_marked.contains(row); }

    QComboBox* EdtFilial;   // the other branches: code, with the name beside
    QLabel* LblFilial;
    QRadioButton *RbDeste, *RbDaFilial;
    core::DateEdit *EdtInicio, *EdtData;
    QLineEdit *EdtCod, *EdtTit;
    QPushButton *BtnFiltrar, *BtnMTodos, *BtnOK, *BtnCancelar;
    core::QueryGrid* DBGrid1;

private:
    void showRows();
    core::AppContext& m_ctx;
    report::RowSet m_rows;
    QSet<int> m_marked;
    bool m_listed = false;
    bool m_fromHere = true;
};

}  // namespace zc::stock
