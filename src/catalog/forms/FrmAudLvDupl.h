#pragma once
// "Auditoria de Produtos duplicados": the products that share an ISBN (new) or repeat ISBN, title,
// list price and condition (used), filtered by type and publisher. "&Todos" merges the whole list by
// the fixed rules (maker's code before a local one, else the later registration), "&Juntar 2" opens
// the manual merge on the two oldest codes of the current row's ISBN, "&Relatório" previews the list
// and "&Histórico" opens the product's history card.

#include "catalog/ProductDuplicates.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace zc::core {
class AppContext;
class QueryGrid;
}

namespace zc::catalog {

class TFrmAudLvDupl : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAudLvDupl(core::AppContext& ctx, QWidget* parent = nullptr);

    // The product history card, supplied by whoever opens the screen; without it "&Histórico" is disabled.
    void setHistoryOpener(std::function<void(QWidget*, const QString& nbook, const QString& title, const QString& author)> open);

    void BtnFiltrarClick();
    void BtnImpClick();
    void BtnJuntar2Click();
    void BtnVisClick();
    void BtnFichaLvClick();
    const QList<DuplicateRow>& list() const { return m_rows; }

    QRadioButton *RBNovo, *RBUsado, *RBTodos, *RBLivros, *RBOutros;
    QLineEdit* EdtEdit;
    QPushButton *BtnEditora, *BtnFiltrar, *BtnVis, *BtnImp, *BtnJuntar2, *BtnFichaLv, *BtnSair;
    QLabel *LblEditora, *Qtde;
    QProgressBar* Gauge;
    core::QueryGrid* DBGrid1;

private:
    DuplicateFilter filter() const;
    void fill();
    int currentIndex() const;
    core::AppContext& m_ctx;
    QList<DuplicateRow> m_rows;
    DuplicateFilter m_filter;
    std::function<void(QWidget*, const QString&, const QString&, const QString&)> m_history;
};

}  // namespace zc::catalog
