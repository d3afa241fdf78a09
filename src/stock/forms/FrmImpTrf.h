#pragma once
// "Filiais" (or "Congressos/Eventos" for the event stock): brings into this branch what another branch
// sent. "Entrada Produtos" loads an incoming transfer into the counter screen, where the user completes
// and saves it; "Pedido de Filial" saves a branch-order file at once as a pending branch order.

#include <QDialog>
#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;

class QComboBox;

namespace zc::core { class AppContext; }
namespace zc::orders { class TFrmPed; }

namespace zc::stock {

class TFrmImpTrf : public QDialog {
    Q_OBJECT
public:
    // events: the event-stock variant (caption "Congressos/Eventos", only "Entrada Produtos" from the database).
    TFrmImpTrf(core::AppContext& ctx, bool events, QWidget* parent = nullptr);

    void BtnOKClick();
    void RBEntradaClick();

    // The file chosen by the file button (an open dialog; tests give a path).
    std::function<QString()> escolheArquivo;
    // Shows the counter screen with the incoming transfer; true when the user saved it.
    std::function<bool(orders::TFrmPed&)> openOrder;

    QComboBox* DBFilial;   // origin branch: code, with the name beside
    QLabel *LblFilial, *LblNomeArq, *LblNF;
    QRadioButton *RbEntradaProdutos, *RbPedidoFilial, *RbPedNFe, *RbArquivo;
    QWidget* GbOperacao;
    QLineEdit *NomeArq, *EdtNF;
    QPushButton *BtnSelArq, *BtnOK, *BtnCancelar;
    QProgressBar* Barra1;

private:
    bool isFile() const;
    core::AppContext& m_ctx;
};

}  // namespace zc::stock
