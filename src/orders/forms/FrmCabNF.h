#pragma once
// "Dados da Nota Fiscal": the fiscal header of an incoming document (purchase, consignment received,
// consignment settlement, customer returns, transfer entry, deposit returns, complementary value
// note). "OK" checks the header, loads the earlier documents its lines may settle and opens the
// counter form on it; a saved document closes the dialog, an unsaved one leaves it open.
//
//   TFrmCabNF dlg(ctx, parent);           // reads the session's Op, vTipoCF
//   dlg.openOrder = [&](const auto& prepare) { TFrmPed f(ctx, &dlg); wire(f); prepare(f); f.exec(); return saved(f); };
//   dlg.exec();
//
// Reading the supplier's XML file needs the import of NF-e items into orders, which this installation
// does not have yet: the file button stays disabled and notes are typed.

#include "core/forms/FrmPerg.h"
#include "orders/IncomingNote.h"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core {
class DateEdit;
class MoneyEdit;
}

namespace zc::orders {

class TFrmPed;

class TFrmCabNF : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmCabNF(core::AppContext& ctx, QWidget* parent = nullptr);

    using Prepare = std::function<void(TFrmPed&)>;
    // Creates the counter form, runs prepare on it, shows it modally and returns whether the document
    // was saved.
    std::function<bool(const Prepare&)> openOrder;
    // The customer register in pick mode (customer returns); the chosen code.
    std::function<std::optional<QString>(QWidget* parent)> customerPicker;

    IncomingNoteInput input() const;
    void BtnFornClick();
    void DbFornChange();
    void CalcValorNF();
    void TpCompraChange();
    void BxDevSimbPendentesClick();
    void BtnOKClick();

    QString vOP;
    bool Gravou = false;
    bool Contribuinte = false, SimplesNacional = false;
    QString vUF, vFJ, vTipo;

    QLabel *LblProcesso, *Lbltit, *LblForn, *LbLNFDevSimb, *LblPedDev, *LblDtLimite;
    QLineEdit *DBForn, *ArqXML, *ChaveNFe, *NumNF, *Serie, *NFDevSimb, *PedDevSimb;
    QPushButton *BtnForn, *BtnArqXML;
    QComboBox *TpNF, *MoedaNF, *TpCompra, *TpUtilizacao;
    core::DateEdit *DtEmissao, *DtLimite;
    core::MoneyEdit *TBaseICMS, *TValorICMS, *TBaseICMSST, *TValorICMSST, *TValorIPI, *TFrete, *TSeguro, *TAcess,
        *ValorProdNF, *DescontoNF, *ValorNF, *CambioNF;
    QCheckBox* BxDevSimbPendentes;

private:
    void presentMode();
    void takeParty(const QString& code);
    void prepareOrder(TFrmPed& f, const IncomingNoteInput& in, const IncomingPending& pending) const;
    QString m_modeWord;
};

}  // namespace zc::orders
