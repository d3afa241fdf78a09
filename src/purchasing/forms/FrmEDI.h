#pragma once
// "Gestão de Pedidos ao fornecedor via EDI": supplier orders placed through EDI platforms with their
// status; view, copy into a new order, cancel. "Legenda" explains the status; "Cadastro de EDI" keeps
// the platform accounts of the branch.

#include "purchasing/forms/SupplierOrderCounter.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace zc::core {
class AppContext;
class DateEdit;
class QueryGrid;
}

namespace zc::purchasing {

// "Status dos Pedidos EDI".
class TFrmLegenda_StEDI : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLegenda_StEDI(QWidget* parent = nullptr);
};

class TFrmEDI : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEDI(core::AppContext& ctx, QWidget* parent = nullptr);

    CounterRunner openOrder;

    void Reler();
    void BtnFiltrarClick();
    void BtnVisualizarClick();
    void BtnPedidoClick();
    void BtnCancelarClick();

    core::DateEdit* DtInicio;
    core::QueryGrid* Grid;
    QPushButton *BtnFiltrar, *BtnSincronizar, *BtnLegenda, *BtnVisualizar, *BtnPedido, *BtnCancelar, *BtnEntrada, *BtnSair;

private:
    int currentNped() const;
    int currentStatus() const;
    core::AppContext& m_ctx;
    bool m_filtered = false;
};

// "Cadastro de EDI": the platform accounts of the branch.
class TFrmCadEDI : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCadEDI(core::AppContext& ctx, QWidget* parent = nullptr);
    void Reler();
    void BtnGravarClick();
    void BtnExcluirClick();

    QTableWidget* Lista;
    QComboBox* Codigo;
    QLineEdit *Login, *Senha;
    QPlainTextEdit* Token;
    QCheckBox *Comprador, *Vendedor;
    QPushButton *BtnNovo, *BtnGravar, *BtnExcluir, *BtnSair;

private:
    void showAccount(int row);
    core::AppContext& m_ctx;
};

}  // namespace zc::purchasing
