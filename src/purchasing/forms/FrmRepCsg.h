#pragma once
// "Pedido de Acerto de Consignação": what one supplier's consigned goods have sold and must be settled
// (BuildSettlementList), printed as the settlement request "Acerto de Consignação", and the marked
// products (or an earlier symbolic return's lines) turned into a symbolic return of consigned goods
// in the counter form, which the program opens through openOrder.

#include "purchasing/ConsignmentSettlement.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace zc::core {
class AppContext;
class DateEdit;
class RowSetModel;
}

namespace zc::orders { class TFrmPed; }

namespace zc::purchasing {

class TFrmRepCsg : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRepCsg(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmRepCsg() override;

    using Prepare = std::function<void(orders::TFrmPed&)>;
    // Creates the counter form, runs prepare on it and shows it modally; true when it saved.
    std::function<bool(const Prepare&)> openOrder;

    void BtnFiltrarClick();
    void BtnMarcaClick();
    void BtnRelatorioClick();
    void BtnDevSimbClick();
    void BtnHistoricoClick();
    void BtnEstFiliaisClick();
    // Double click or Enter on the grid.
    void ToggleMark();

    const std::vector<SettlementRow>& list() const { return m_list; }
    bool listOpen() const { return m_open; }
    int markedTotal() const { return m_marked; }

    QLabel *LblTitulo, *LblEditora, *LblQtde, *LblProcessamento;
    QLineEdit *EdtEdit, *NFConsig, *PedidoAnterior;
    core::DateEdit* DtLimite;
    QCheckBox *AcertoTotal, *DesconsiderarFiliais;
    QProgressBar* Progresso;
    QPushButton *BtnE, *BtnFiltrar, *BtnMarca, *BtnRelatorio, *BtnDevSimb, *BtnHistorico, *BtnEstFiliais, *BtnSair;
    QTableView* Grid;

private:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void closeList();
    void showRows(int current);
    void sortBy(int column);
    int currentRow() const;
    SettlementFilter filter() const;

    core::AppContext& m_ctx;
    core::RowSetModel* m_model;
    std::vector<SettlementRow> m_list;
    bool m_open = false;
    int m_marked = 0;
};

}  // namespace zc::purchasing
