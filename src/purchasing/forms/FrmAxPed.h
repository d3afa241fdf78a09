#pragma once
// "Itens sem pedido": the lines the branch still has to order, typed here or left by other screens;
// marked lines become a supplier order (mode "P") or a branch order (mode "X") in the counter form.

#include "core/ProductSearch.h"
#include "purchasing/SupplierOrderQueue.h"
#include "purchasing/forms/SupplierOrderCounter.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zc::core {
class AppContext;
class LookupField;
class CodeTableLookup;
class MoneyEdit;
class PartyLookup;
class QueryGrid;
}

namespace zc::purchasing {

class TFrmAxPed : public QDialog {
    Q_OBJECT
public:
    // vOP "P": supplier orders; "X": branch orders.
    TFrmAxPed(core::AppContext& ctx, const QString& vOP, QWidget* parent = nullptr);
    ~TFrmAxPed() override;

    // How the counter form is run (the shell wires its pickers); empty: a plain form.
    CounterRunner openOrder;
    // Installation option: priority rows first, by the date of their quote.
    bool priorityOrder = false;

    void Reler();
    void BtnFiltrarClick();
    void BtnLimparClick();
    void Pesquisar();
    void BtnIncluirClick();
    void BtnExcluirClick();
    void BtnTodosClick();
    void BtnPedidoClick();
    void ToggleMark(int shownIndex);

    int totalQtde() const;
    Money totalValor() const;
    const QList<QueueRow>& rows() const { return m_rows; }

private:
    void showRows();
    void showTotals();
    const QueueRow* currentQueueRow() const;
    bool passes(const QueueRow& r) const;

    core::AppContext& m_ctx;
    QString m_op;
    QList<QueueRow> m_rows;
    QList<int> m_shown;
    QString m_filterCode, m_filterSection;
    std::optional<core::ProductSearchRow> m_found;

    QLabel *LblProcesso, *LblEditora, *LblForn, *LblFatMin, *Qtde, *Total;
    core::PartyLookup *EdtEdit, *EdtForn;
    core::LookupField *EdtFilial, *EdtFil;
    core::CodeTableLookup* EdtSecao;
    QLineEdit *EdtCod, *EdtAutor, *EdtTit;
    QSpinBox* EdtQtde;
    core::MoneyEdit* EdtPrUnit;
    core::QueryGrid* Grid;
    QPushButton *BtnFiltrar, *BtnLimpar, *BtnPesq, *BtnIncluir, *BtnCodBarras, *BtnHistorico, *BtnEstFornec, *BtnTodos,
        *BtnExcluir, *BtnPedido, *BtnSair, *BtnEstFiliais;
};

}  // namespace zc::purchasing
