#pragma once
// "Análise de Custos de Orçamentos": the prices of one saved quote against the current cost of its
// products, per line and in total, previewed as a report or written to a spreadsheet.

#include "orders/forms/StoredOrderQuery.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zc::core {
class AppContext;
class QueryGrid;
}

namespace zc::orders {

class TFrmCustosOrc : public QDialog {
    Q_OBJECT
public:
    // The quote's number, the mode word and its date as the browser shows them.
    TFrmCustosOrc(core::AppContext& ctx, int nped, const QString& modeWord, const QDate& date, QWidget* parent = nullptr);

    void BtnImpClick();
    void BtnXLSClick();

    std::function<QString(QWidget*)> askSheetFile;

    QLabel *LblCliente, *LblEndereco, *LblContato, *LblCGC, *lblOP, *LblNPed, *lblData;
    QLabel *TQtde, *Total, *TCusto, *TMargem;
    QPlainTextEdit* Memo;
    core::QueryGrid* DBGrid1;
    QPushButton *BtnImp, *BtnXLS, *BtnSair;

    const QuoteCostAnalysis& analysis() const { return m_a; }

private:
    core::AppContext& m_ctx;
    int m_nped;
    QString m_cliforn, m_address;
    QuoteCostAnalysis m_a;
};

}  // namespace zc::orders
