#pragma once
// "Devolução Consumidor/Troca de Produtos": the return of goods bought at the counter. The clerk finds
// the sale, identifies the customer, adds the returned items through "Troca Rápida de Produtos" and
// saves a sale-return order that gives the customer a credit, printed as a credit document.

#include "orders/ConsumerReturn.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zc::core {
class AppContext;
class QueryGrid;
class WidgetInteraction;
}

namespace zc::orders {

class OrderEngine;

// "Troca Rápida de Produtos": the product and the quantity returned from one sale line.
class TFrmItTroca : public QDialog {
    Q_OBJECT
public:
    TFrmItTroca(core::AppContext& ctx, QWidget* parent = nullptr);

    QString Modo;          // "Inclusão" or "Alteração"
    int vQtde = 0;         // returnable quantity of the sale line
    QLineEdit* EdtCodigo;
    QLabel *LblLivro, *LblImportado, *LblTotal;
    QSpinBox* EdtQtde;
    QLineEdit *EdtPrLista, *EdtPrUnit, *EdtDesconto;
    QPushButton *BtnOK, *BtnCancelar;

    // Shows a sale line's prices and proposes one unit.
    void showLine(const AuxPed& line);

    void done(int r) override;

private:
    void refreshTotal();
    core::AppContext& m_ctx;
    Money m_prunit;
};

class TFrmTroca : public QDialog {
    Q_OBJECT
public:
    TFrmTroca(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmTroca() override;

    // The customer register in pick mode; returns the chosen customer's code.
    std::function<std::optional<QString>()> pickCustomer;

    void BtnFiltrarClick();
    void MostraCliente(const QString& code);
    void BtnIncluirClick();
    void BtnAlterarClick();
    void BtnExcluirClick();
    void BtnPedidoClick();

    OrderEngine& engine() { return *m_engine; }
    Money saldo() const { return m_saldo; }

    QLineEdit *EdtPedido, *EdtNF, *Serie;
    QComboBox* Tipo;
    QLabel *LblVendedor, *LblData, *LblValor, *LblCliente, *LblEndereco, *LblContato, *LblCGC, *Saldo;
    core::QueryGrid* Grid;
    QPushButton *BtnFiltrar, *BtnCliente, *BtnIncluir, *BtnAlterar, *BtnExcluir, *BtnPedido, *BtnNFiscal, *BtnSair;

    QString vcf = QStringLiteral("000001"), vFJ, vUF, vNatOP, vCFOP;
    bool Consumidor = true, VendaConsumidor = true, vTemD1 = false;
    QString vCupomRef, vNECFRef, vChaveSAT, vObsFisco;
    int vSaleNped = 0;

private:
    void buildLayout();
    void refreshGrid();
    int currentLine() const;
    bool askLine(TFrmItTroca& d);
    void ImpPed(int nped, int copies);

    core::AppContext& m_ctx;
    std::unique_ptr<core::WidgetInteraction> m_ui;
    std::unique_ptr<OrderEngine> m_engine;
    Money m_saldo;
    std::vector<int> m_rows;   // engine line index of each grid row
};

}  // namespace zc::orders
