#pragma once
// "Baixa de Boletos": settles slip receivables by hand, wholly or in part, with interest, fine and
// discount typed or calculated ("&Juros"), and cancels a settlement made before ("&Cancelar").

#include "boletos/SlipSettlement.h"
#include "core/forms/FrmPerg.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zc::core {
class DateEdit;
class PartyLookup;
}

namespace zc::boletos {

class TFrmBxbl : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmBxbl(core::AppContext& ctx, QWidget* parent = nullptr);

    enum Column { cFil, cTipo, cNf, cNdocto, cVencto, cValor, cValorPg, cJuros, cMulta, cTotal, cDescr };

    void BtnFiltrarClick();
    void BtnJurosClick();
    void BtnBaixarClick();
    void BtnCancelarBolClick();
    const QList<SettlementRow>& rows() const { return m_rows; }

    core::PartyLookup* EdtCF;
    QLineEdit* EdtNdocto;
    QLineEdit* EdtNFiscal;
    QComboBox* MostrarBol;
    QLabel* LbSPC;
    QTableWidget* Grid;
    QLabel* vlutil;
    core::DateEdit* DtBaixa;
    core::DateEdit* DtBanco;
    QPushButton* BtnFiltrar;
    QPushButton* BtnBaixar;
    QPushButton* BtnJuros;
    QPushButton* BtnCancelarBol;
    QPushButton* BtnSair;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void showRows();
    void cellEdited(int row, int column);
    void refreshTotal();
    void clearList();
    QList<SettlementRow> m_rows;
    bool m_filling = false;
    bool m_shown = false;
};

}  // namespace zc::boletos
