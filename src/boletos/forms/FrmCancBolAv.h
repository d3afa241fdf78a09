#pragma once
// "Boleto Bancário" - Cancelamento de Boletos: lists the open issued slips of an order, fiscal
// document, slip number or customer and withdraws the chosen one (a double click or "&Cancelar").

#include "boletos/SlipRows.h"
#include "core/forms/FrmPerg.h"

class QLineEdit;
class QPushButton;

namespace zc::core {
class PartyLookup;
class QueryGrid;
}

namespace zc::boletos {

class TFrmCancBolAv : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmCancBolAv(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnCancelarBolClick();
    const QList<SlipRow>& rows() const { return m_rows; }

    QLineEdit* Ped;
    QLineEdit* NF;
    QLineEdit* Boleto;
    core::PartyLookup* DBCF;
    QPushButton* BtnFiltrar;
    QPushButton* BtnLimpar;
    QPushButton* BtnCancelarBol;
    QPushButton* BtnSair;
    core::QueryGrid* Grid;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void reload(bool sayWhenEmpty);
    QList<SlipRow> m_rows;
    SlipSearch m_search;
};

}  // namespace zc::boletos
