#pragma once
// "NFe Substitutiva de Cupom Fiscal/SAT/NFCe": finds a sale recorded with a consumer document (NFC-e,
// CF-e SAT or fiscal coupon), takes the customer who asks for an NF-e and issues one that substitutes
// the receipt: a new order of operation "S" (no stock movement) with the receipt's lines under CFOP
// 5929/6929, saved and issued through the order save and the invoicing service. The receipt's own
// order stays as it was.

#include "core/forms/FrmPerg.h"
#include "orders/forms/FrmPed.h"

#include <QDate>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core { class WidgetInteraction; }
namespace zc::invoicing {

class TFrmNFE;

class TFrmNFSubstCF : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmNFSubstCF(core::AppContext& ctx, TFrmNFE& nfe, QWidget* parent = nullptr);
    ~TFrmNFSubstCF() override;

    void cmbxTPNFChange();
    void BtnPesqCFClick();
    void MostraCliente();
    void BtnCFClick();
    void BtnOKClick();

    // The customer register as a picker (with inclusion); the program wires it.
    std::function<std::optional<QString>(const orders::CustomerPickRequest&)> customerPicker;

    QLineEdit *Nped, *NCupom, *Serie;
    QComboBox* cmbxTPNF;
    QPushButton *BtnPesqCF, *BtnCF;
    QLabel *LblPedido, *LblCF, *LblEndereco, *lblContato, *lblCGC;

    // The sale of the receipt found by the search.
    struct Venda {
        int nped = 0, nf = 0, parc = 1, entrega = 0;
        QString serie, es, fpg, caixa, cliforn;
        QDate dtped;
        Money vlped;
    };
    const std::optional<Venda>& venda() const { return m_venda; }
    QString parte() const { return m_parte; }
    bool consumidor() const { return m_consumidor; }

protected:
    // Enter in the order, number or series runs the search instead of moving on.
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    TFrmNFE& m_nfe;
    std::unique_ptr<core::WidgetInteraction> m_ui;
    QString m_tipo;
    QString m_parte;
    bool m_consumidor = true;
    std::optional<Venda> m_venda;
};

}  // namespace zc::invoicing
