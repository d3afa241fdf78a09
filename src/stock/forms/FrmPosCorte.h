#pragma once
// "Inventário - Posição de Corte": hand corrections of the cut-off position of the branch. The list
// shows its products; the record page edits the available quantity and the value, and lists the
// exam and consignment details, whose quantities are saved at once. Confirming recomputes the
// product's exam, consignment and own-stock figures from the details.

#include "core/forms/FrmManPageControl.h"

class QStackedWidget;

namespace zc::core {
class MoneyEdit;
class QuantityEdit;
class QueryGrid;
}  // namespace zc::core

namespace zc::stock {

class TFrmPosCorte : public core::TFrmManPageControl {
    Q_OBJECT
public:
    explicit TFrmPosCorte(core::AppContext& ctx, QWidget* parent = nullptr);

    bool Alterar() override;
    void DBGrid1DblClick();
    void BtnGravarClick();
    void BtnCancelar3Click();
    void BtnExcluir2Click();

    core::QuantityEdit* DBDisp;
    core::MoneyEdit* DBPreco;
    QLabel *LblCodigo, *LblTitulo, *LblNome, *LblOperacao;
    QStackedWidget* PgDetalhe;
    QWidget *TabLista, *TabDados;
    core::QueryGrid* DBGrid1;
    QLineEdit* EdtQtde;
    QPushButton *BtnGravar, *BtnCancelar3, *BtnExcluir2;

private:
    void TbsFichaShow();
    QString m_nbook;
};

}  // namespace zc::stock
