#pragma once
// "Baixa de Títulos em Carteira": a customer's open receivables in portfolio, the amounts settled now
// with interest and discount, the payment lines that brought the money in, an over-payment kept as
// credit, and the settlement with its receipt. The rules live in PortfolioSettlement.

#include "finance/PortfolioSettlement.h"

#include <QDialog>
#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTableWidget;

namespace zc::core {
class AppContext;
class LookupField;
class DateEdit;
class MoneyEdit;
class PartyLookup;
class WidgetInteraction;
}

namespace zc::finance {

class TFrmRRec;

class TFrmBxTitCart : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBxTitCart(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmBxTitCart() override;

    PortfolioSettlement& settlement() { return m_settlement; }

    void EdtCFChange(const QString& code);
    void BtnJurosClick();
    void BtnMTodosClick();
    void BtnIncluirClick();
    void BtnAlterarClick();
    void BtnExcluirClick();
    void DBFpgClick();
    void DBComplExit();
    void BtnOK2Click();
    void BtnCanc2Click();
    void CredClienteExit();
    void BtnOKClick();

    // What "Imprimir recibo?" does with the prepared receipt (default: the modal preview).
    std::function<void(TFrmRRec&)> printReceipt;

    // Top panel.
    core::PartyLookup* EdtCF;
    QLabel* LbSPC;
    QLabel* LblSaldo;
    QLineEdit* EdtDescr;
    QComboBox* DBConta;
    core::LookupField* DBFilial;
    QLabel* Recibo;
    QLabel* TotalRec;
    QLabel* TotalBx;
    // Pages.
    QTabWidget* PGC;
    QWidget* pg1;
    QWidget* pg2;
    QStackedWidget* PgRec;
    QWidget* PgGrid;
    QWidget* PgDesd;
    QTableWidget* GridDesd;
    QPushButton *BtnIncluir, *BtnAlterar, *BtnExcluir;
    QTableWidget* Grid;
    QPushButton *BtnJuros, *BtnMTodos;
    core::DateEdit* DtBaixa;
    core::MoneyEdit* CredCliente;
    // Payment-line entry.
    QComboBox* DBFpg;
    QLabel* LblFpg;
    QSpinBox* DBParc;
    QLabel* LblNDocto;
    QLineEdit* DBNDocto;
    QLabel* TitBanco;
    QLineEdit* DBCompl;
    QLabel* Lblbanco;
    QLabel* LblAut;
    QLineEdit* DBAut;
    core::DateEdit* DBDtVencto;
    core::MoneyEdit* DBValor;
    QButtonGroup* Baixa;
    QPushButton *BtnOK2, *BtnCanc2;
    QLabel* LblProcesso;
    // Bottom panel.
    QLabel* LblCredCliente;
    QLabel* LblAtendente;
    QPushButton* BtnOK;
    QPushButton* BtnCancelar;

    // Instalment grid columns.
    enum GridCol { ColDocto, ColNF, ColSerie, ColTipo, ColVencto, ColValor, ColValorPg, ColJuros, ColMulta, ColTotal, ColDescr, ColCount };

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void fillMethods(bool customerCredit);
    void refreshTotals();
    void refreshRows();
    void refreshLines();
    void applyEnableRule();
    void gridItemChanged(int row, int col);
    void openEntry(bool change);
    void resetForm();
    core::AppContext& m_ctx;
    PortfolioSettlement m_settlement;
    std::unique_ptr<core::WidgetInteraction> m_ui;
    bool m_filling = false;
    bool m_changeMode = false;
    bool m_markAll = true;
};

}  // namespace zc::finance
