#pragma once
// "Atualiza Preços de Orçamentos": open quotes and reservations of the branch are listed, marked and
// repriced to today's list prices; the price lock ("Travar/Destravar") keeps a document out.

#include "sales/QuotePrices.h"

#include <QDialog>
#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zc::core {
class AppContext;
class QueryGrid;
}

namespace zc::sales {

class TFrmAtualizaPrOrc : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAtualizaPrOrc(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void GridDblClick(int row);
    void BtnTodosClick();
    void BtnAtualizarClick();
    void BtnTravaClick();

    const QList<RepriceDocument>& documents() const { return m_docs; }
    bool isMarked(int row) const { return row >= 0 && row < m_marks.size() && m_marks[row]; }
    int marked() const;

    QLineEdit *EdtPed, *EdtNome;
    QComboBox* EdtVendedor;
    core::QueryGrid* Grid;
    QLabel* LblQtde;
    QProgressBar* Gauge;
    QPushButton *BtnFiltrar, *BtnTodos, *BtnAtualizar, *BtnTrava, *BtnSair;

private:
    void refreshGrid();
    core::AppContext& m_ctx;
    QList<RepriceDocument> m_docs;
    QVector<bool> m_marks;
};

}  // namespace zc::sales
