#pragma once
// "Histórico/Ficha de Fornecedor": one supplier on one screen (LoadSupplierCard): the product lines
// since a date with the consigned and purchased totals, a product filter and a consigned-only view;
// the open payables; the open supplier-order items. Each page previews or prints its report.

#include "core/forms/FrmModFiltro.h"
#include "parties/SupplierCard.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace zc::core {
class DateEdit;
class RowSetModel;
}

namespace zc::parties {

class TFrmFichaFF : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmFichaFF(core::AppContext& ctx, QWidget* parent = nullptr);

    std::unique_ptr<core::TFrmModRel> makeReport() override;

    QLineEdit *DBCF, *EdtCod, *EdtAutor, *EdtTit;
    QPushButton *BtnCF, *BtnFiltrar, *BtnPesq, *BtnFiltrarLv, *FiltraCsg;
    QLabel *LblCF, *LblQtConsig, *LblVlConsig, *LblQtCompras, *LblVlCompras, *LblSaldo, *LblQtPed, *LblVlPed;
    core::DateEdit* EdtInicio;
    QTabWidget* PG;
    QWidget *TabLv, *TabPagar, *TabPed;
    QTableView *GridLv, *GridPagar, *GridPed;

private:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void DBCFChange();
    void BtnCFClick();
    void BtnFiltrarClick();
    void BtnFiltrarLvClick();
    void BtnPesqClick();
    void Limpar();
    void showLines();
    void showTotals();

    SupplierCard m_card;
    bool m_filled = false;
    QString m_filledCode;
    QString m_productFilter;   // the product of the product filter; empty: off
    SupplierCardTotals m_saved;
    core::RowSetModel *m_lv, *m_pagar, *m_ped;
};

void OpenSupplierCard(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::parties
