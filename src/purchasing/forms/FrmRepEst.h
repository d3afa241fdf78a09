#pragma once
// "Reposição de Estoque": minimum-stock suggestions of the branch; the marked ones become a supplier
// order in the counter form, and "L&ista" previews them.

#include "purchasing/StockReplenishment.h"
#include "purchasing/forms/SupplierOrderCounter.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;

namespace zc::core {
class AppContext;
class PartyLookup;
class QueryGrid;
class TFrmModRel;
}

namespace zc::purchasing {

class TFrmRepEst : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRepEst(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmRepEst() override;

    CounterRunner openOrder;

    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnTodosClick();
    void BtnPedidoClick();
    void ToggleMark(int shownIndex);
    // The suggestions' report, nullptr (with the message) when there are none.
    std::unique_ptr<core::TFrmModRel> listReport();

    const QList<Replenishment>& rows() const { return m_rows; }
    int totalQtde() const;
    Money totalValor() const;

private:
    void showRows();

    core::AppContext& m_ctx;
    QList<Replenishment> m_rows;
    QList<int> m_shown;
    QString m_filter;

    QLabel *LblEditora, *LblForn, *Qtde, *Total;
    core::PartyLookup *EdtEdit, *EdtForn;
    core::QueryGrid* Grid;
    QPushButton *BtnFiltrar, *BtnLimpar, *BtnLista, *BtnTodos, *BtnPedido, *BtnSair, *BtnEstFiliais, *BtnHistorico;
};

}  // namespace zc::purchasing
