#pragma once
// "Complemento da Nota Fiscal": the transport part of the order before a note is issued. The
// counter form runs EditOrderComplement from its complement button:
//
//   ComplementHooks hooks;
//   hooks.CalcPesoLiq = [&] { return counter.CalcPesoLiq(); };   // net weight into the header
//   EditOrderComplement(ctx, engine.header(), session.vTipoCF, hooks, this);
//
// Without SelectCarrier, "&T" opens the carrier search of the carrier box.

#include "orders/OrderComplement.h"

#include "core/forms/FrmPerg.h"

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace zc::core { class CodeTableLookup; class MoneyEdit; }

namespace zc::orders {

struct ComplementHooks {
    // Computes the order's net weight into the header's PLIQ; false when it could not.
    std::function<bool()> CalcPesoLiq;
    // The carrier register in selection mode: the chosen carrier's code, or nothing.
    std::function<std::optional<QString>(QWidget*)> SelectCarrier;
};

class TFrmCompl : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmCompl(core::AppContext& ctx, const AuxCtr& ctr, ComplementHooks hooks, QWidget* parent = nullptr);

    void setValues(const OrderComplementValues& v);
    OrderComplementValues values() const;

    void TranspChange();
    void BtnTranspClick();
    void BtnPesoClick();
    void BtnOKClick();

    core::CodeTableLookup* Transp;
    QLabel* LblTransp;
    QComboBox* FreteCta;
    core::MoneyEdit* Vlfrete;
    core::MoneyEdit* VlSeguro;
    core::MoneyEdit* VlAcess;
    QSpinBox* Qtde;
    QLineEdit* Especie;
    QLineEdit* Peso;
    QLineEdit* PLiq;
    QLineEdit* Rastreamento;
    QLabel* LblNpedcli;
    QLineEdit* NPEDCLI;
    QPlainTextEdit* MemoObs;
    QPushButton* BtnTransp;
    QPushButton* BtnPeso;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    bool weightOk(QLineEdit* field);
    const AuxCtr& m_ctr;
    ComplementHooks m_hooks;
    bool m_nfe = false;
};

// Fills the dialog from the header, shows it and, on OK, writes the values back (Cancel leaves the
// header unchanged). True when the header was changed.
bool EditOrderComplement(core::AppContext& ctx, AuxCtr& ctr, const QString& partyKind, const ComplementHooks& hooks,
                         QWidget* parent = nullptr);

}  // namespace zc::orders
