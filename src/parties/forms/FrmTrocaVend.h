#pragma once
// "Troca de Vendedor": loads a stored sale or sale return by number and moves it to another seller
// (ApplySellerChange). For a credit sale the school, the commission and the sale date can change too.
// The form stays open for the next order.

#include "core/forms/FrmPerg.h"
#include "parties/SellerChange.h"

#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core { class DateEdit; }

namespace zc::parties {

class TFrmTrocaVend : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmTrocaVend(core::AppContext& ctx, QWidget* parent = nullptr);

    bool CarregaPedido();
    // The seller chosen in the combo: its name, general rate and schools.
    void CbVendedorChange();
    // The seller chosen through the register: its name only.
    void BtnVClick();
    void BtnIClick();
    void CbInstituicaoChange();
    bool BtnOKClick();
    void Limpa();

    QLineEdit* EdtPedido;
    QPushButton *BtnPesq, *BtnV, *BtnI;
    QLabel *LblVendAtual, *LblCliente, *LblValor, *LblData, *LblInstAtual, *LblComAtual;
    QComboBox *CbVendedor, *CbInstituicao;
    QLabel *LblNomeVend, *LblNomeInst;
    QDoubleSpinBox* EdtComissao;
    core::DateEdit* DtDocto;

private:
    void setSeller(const QString& code);
    void loadSchools(const QString& seller);
    void showCreditControls(bool on);
    std::optional<SellerChangeOrder> m_order;
    QList<QWidget*> m_creditOnly;
};

}  // namespace zc::parties
