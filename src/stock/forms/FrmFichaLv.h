#pragma once
// "Histórico/Ficha do Produto": every movement of a product in the branch with its kind and running
// balance, totals per kind with filter buttons, pending supplier and branch orders, open reservations
// and the monthly sales of the last five years; each tab previews or prints. Widgets carry object
// names (EdtCod, BtnFiltrar, FiltraVenda, LblDisp, PG...) for the tests that drive the screen.

#include "core/forms/FrmModFiltro.h"
#include "stock/ProductHistory.h"

#include <QMap>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace zc::core {
class DateEdit;
class RowSetModel;
}

namespace zc::stock {

class TFrmFichaLv : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmFichaLv(core::AppContext& ctx, QWidget* parent = nullptr);

    // What a calling screen does before showing the card: fills the search fields and loads it.
    void setProduct(const QString& nbook, const QString& title, const QString& author = {});
    void BtnFiltrarClick(QObject* sender = nullptr);
    void showReservationsTab();

protected:
    std::unique_ptr<core::TFrmModRel> makeReport() override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void BtnPesqClick();
    void BtnLimparClick();
    void BtnEstoqueClick();
    void Limpar();
    void kindClicked(MoveKind kind);
    void showMovements();
    void fillSales();

    QLineEdit *EdtCod, *EdtAutor, *EdtTit;
    QPushButton *BtnPesq, *BtnFiltrar, *BtnLimpar, *BtnCopiaISBN, *BtnFiltrar2, *BtnEstoque, *FiltraEF;
    QLabel *LblISBN, *LblSdoAnt, *LblDisp, *LblVendaEF, *TitEF, *LblTotalPed, *LblReservado, *LblSeparado;
    core::DateEdit *EdtInicio, *EdtFim;
    QTabWidget* PG;
    QWidget *MovEst, *Pedidos, *ResOrc, *Histvd;
    QTableView *GridMov, *GridPed, *GridRes, *GridHist;
    core::RowSetModel *m_mov, *m_ped, *m_res, *m_hist;
    QMap<MoveKind, QPushButton*> m_filters;
    QMap<MoveKind, QLabel*> m_counts;
    HistoryCard m_card;
    bool m_loaded = false;
    MoveKind m_kind = MoveKind::None;
    bool m_efOnly = false;
    QString m_loadedCode;
};

// Opens the card on a product (the "Histórico" buttons of other screens): loaded, on the reservations
// tab when asked and it is shown.
void OpenProductHistory(core::AppContext& ctx, QWidget* parent, const QString& nbook, const QString& title = {},
                        const QString& author = {}, bool reservationsTab = true);
// Opens the card empty (menu entry "Histórico do Produto").
void OpenProductHistory(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::stock
