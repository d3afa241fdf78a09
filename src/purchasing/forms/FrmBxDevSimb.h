#pragma once
// "Baixa de Devolução Simbólica": the branch's pending symbolic returns of consigned goods, of one
// supplier or of all; the marked documents are written off together (PendingSymbolicReturns,
// WriteOffSymbolicReturns).

#include "platform/report/RowSet.h"

#include <QDialog>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zc::core {
class AppContext;
class RowSetModel;
}

namespace zc::purchasing {

class TFrmBxDevSimb : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBxDevSimb(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void BtnMarcaClick();
    void BtnBaixarClick();
    // Double click or Enter on the grid.
    void ToggleMark();

    QLabel *LblTitulo, *LblCF;
    QLineEdit* DBCF;
    QPushButton *BtnF, *BtnFiltrar, *BtnMarca, *BtnBaixar, *BtnSair;
    QTableView* Grid;

private:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void DBCFChange();
    void BtnFClick();
    void showRows(int current);

    core::AppContext& m_ctx;
    core::RowSetModel* m_model;
    report::RowSet m_rows;
    std::vector<bool> m_marks;
    bool m_open = false;
};

}  // namespace zc::purchasing
