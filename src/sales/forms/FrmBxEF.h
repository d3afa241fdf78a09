#pragma once
// "Entrega Futura" ("Baixa de Venda com Entrega Futura"): open lines of the branch's future-delivery
// sales are listed, marked and written off when they will not be delivered.

#include "sales/FutureDelivery.h"

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;

namespace zc::core {
class AppContext;
class QueryGrid;
}

namespace zc::sales {

class PartyBox;
class RowMarks;

class TFrmBxEF : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBxEF(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmBxEF() override;

    void BtnFiltrarClick();
    void GridDblClick(int row);
    void BtnTodosClick();
    void BtnHistClick();
    void BtnGravarClick();

    QLineEdit *EdtNPed, *EdtCod, *EdtTit;
    PartyBox* DBCF;
    core::QueryGrid* Grid;
    QPushButton *BtnFiltrar, *BtnTodos, *BtnHist, *BtnGravar, *BtnSair;

private:
    void refreshGrid();
    core::AppContext& m_ctx;
    QList<OpenFutureLine> m_lines;
    std::unique_ptr<RowMarks> m_marks;
};

}  // namespace zc::sales
