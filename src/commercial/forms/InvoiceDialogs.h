#pragma once
// The three dialogs of the invoice entry screen: "Alteração" of one line, "Desconto Geral" over every
// line and "Complemento da Invoice" (carrier, freight, expenses and packing data).

#include "commercial/CommercialInvoices.h"
#include "core/forms/FrmPerg.h"

class QLabel;
class QLineEdit;

namespace zc::core { class MoneyEdit; class QuantityEdit; class CodeTableLookup; }

namespace zc::commercial {

// Changes one line: list price, unit price, discount and quantity follow each other as a box is left.
class TFrmAltPInv : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmAltPInv(core::AppContext& ctx, const InvoiceLine& line, QWidget* parent = nullptr);
    // The line with the confirmed values (ST "A").
    InvoiceLine line() const { return m_line; }

    QLabel *LblCodigo, *LblTitulo, *LblTotal;
    core::MoneyEdit *DBPrLista, *DBPrUnit, *DBDesc;
    core::QuantityEdit* DBQtde;

private:
    void recalc(bool fromDiscount);
    void BtnOKClick();
    InvoiceLine m_line;
};

// "Desconto Geral": the percentage and the amount follow each other over the list total.
class TFrmDescInv : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmDescInv(core::AppContext& ctx, Money totalLista, Money total, QWidget* parent = nullptr);
    double percentage() const;
    Money amount() const;

    QLabel *LblTotalLista, *LblTotal;
    core::MoneyEdit *DescPerc, *DescVl;

private:
    Money m_totalLista;
};

// "Complemento da Invoice".
struct InvoiceComplement {
    QString transp, especie, peso, pesoliq;
    Money frete, outros;
    int qtcompl = 0;
};
class TFrmCompInv : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmCompInv(core::AppContext& ctx, const InvoiceComplement& c, QWidget* parent = nullptr);
    InvoiceComplement complement() const;

    core::CodeTableLookup* DBTransp;
    core::MoneyEdit *EdtFrete, *EdtOutros;
    QLineEdit *EdtPesoLiq, *EdtQtde, *EdtEspecie, *EdtPeso;
};

}  // namespace zc::commercial
