#pragma once
// "Histórico/Ficha do Produto por Vendedor": a seller and a product; "&Filtrar" lists the movements
// of the seller's history with the running balance (LoadSellerHistory), then narrows them to the
// period shown. Four line filters, and the seller's monthly credit sales of the product. Each page
// previews or prints. Widgets carry object names for the tests that drive the screen.

#include "core/forms/FrmModFiltro.h"
#include "parties/SellerProductHistory.h"

#include <QMap>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace zc::core {
class DateEdit;
class RowSetModel;
class SellerLookup;
}

namespace zc::parties {

class TFrmFichaVd : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmFichaVd(core::AppContext& ctx, QWidget* parent = nullptr);

    std::unique_ptr<core::TFrmModRel> makeReport() override;

    core::SellerLookup* EdtVend;
    QLabel *LblVend, *LblSdoAnt, *LblSaldo, *LblExame, *LblDev, *LblVendas, *LblDoacao;
    core::DateEdit *EdtInicio, *EdtFim;
    QLineEdit *EdtCod, *EdtAutor, *EdtTit;
    QPushButton *BtnPesq, *BtnFiltrar, *BtnLimpar, *FiltraExa, *FiltraDev, *FiltraVenda, *FiltraDoacao;
    QTabWidget* PG;
    QWidget *MovEst, *Histvd;
    QTableView *GridMov, *GridHist;

private:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void BtnPesqClick();
    void BtnFiltrarClick();
    void BtnLimparClick();
    void Limpar();
    void filterClicked(QPushButton* pressed);
    void showLines();

    SellerHistory m_history;
    bool m_built = false;
    QString m_filter;   // the line type shown alone; empty: all
    core::RowSetModel *m_mov, *m_hist;
};

void OpenSellerProductHistory(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::parties
