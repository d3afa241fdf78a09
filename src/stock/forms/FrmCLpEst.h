#pragma once
// "Lista de Preços do Estoque" and its variants opened from their own menu entries ("Estoque Mínimo",
// "Produtos em Promoção", "Estoque Disponível (Sem reserva)"), or the goods still at an event: criteria,
// the printed list (plain or grouped by publisher or speciality) and the grouped spreadsheet.

#include "core/forms/FrmModFiltro.h"
#include "stock/PriceList.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::stock {

class TFrmCLpEst : public core::TFrmModFiltro {
    Q_OBJECT
public:
    TFrmCLpEst(core::AppContext& ctx, PriceListMode mode, QWidget* parent = nullptr);
    // The goods sent to an event party and not yet settled (the event-sales screen's list).
    void setEvent(const QString& party, const QString& name);

    void BtnExcelClick();
    void BtnLimparClick();
    // Asks for the spreadsheet's file name; empty when cancelled. Tests replace it.
    std::function<QString()> askFileName;

protected:
    std::unique_ptr<core::TFrmModRel> makeReport() override;

private:
    // The criteria as a filter; the rows, or an empty set after the message when nothing matches.
    report::RowSet GeraSQL(QString* title);
    PriceListFilter filter() const;
    PriceListMode m_mode;
    QString m_eventParty, m_eventName;
    QLineEdit *EdtEdit, *EdtEspec;
    QLabel *LblEditora, *LblEspec;
    QComboBox *EdtOrdem, *EdtGrupo, *RGValor, *RGTpEstoque;
    QPushButton *BtnLimpar, *BtnExcel;
};

void OpenPriceList(core::AppContext& ctx, QWidget* parent, PriceListMode mode);

}  // namespace zc::stock
