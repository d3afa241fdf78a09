#pragma once
// "Nota Fiscal Posterior": the saved orders of the branch that have no fiscal note yet (neither
// cancellation documents nor cancelled), searched as in the order query. The user marks orders
// (double click or Enter) and either joins them into one note through the later-invoice dialog
// ("&N. Fiscal") or issues one NF-e per marked sale in a batch ("&Lote NFe"), with a log below.

#include "orders/forms/FrmCNF.h"

#include <QList>
#include <QSet>
#include <functional>

class QPlainTextEdit;

namespace zc::invoicing {

class TFrmNFE;
struct LaterInvoiceGroup;

class TFrmNFPos : public orders::TFrmCNF {
    Q_OBJECT
public:
    TFrmNFPos(core::AppContext& ctx, TFrmNFE& nfe, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void ToggleMark(int row);
    void BtnMTodosClick();
    void BtnVisClick();
    void BtnListaClick();

    // The orders marked, in the order of the list.
    QList<int> marked() const;

    // Opens the bank-slip issue of a saved order (wired by the shell).
    std::function<void(QWidget*, int)> imprimirBoletos;

    QPushButton* BtnMTodos;
    QLabel* Qtde;
    QPlainTextEdit* Memo1;

protected:
    orders::OrderSearchCriteria criteria() const override;

private:
    void EmiteNF(const LaterInvoiceGroup& group);
    void refresh(int currentRow);
    void research();
    void log(const QString& line);
    int partyKind() const;

    core::AppContext& m_ctx;
    TFrmNFE& m_nfe;
    QSet<int> m_marks;
    int NFEmitida = 0, NFRecusada = 0, NFNaoGerada = 0;
};

}  // namespace zc::invoicing
