#pragma once
// "Site - Autorização/Confirmação de Recebimentos": the branch's web-shop orders awaiting
// authorisation (stsite 1), listed by order, site number or period, name and payment method; each can
// be authorised (card) or confirmed as received (bank slip), refused, or cancelled.

#include "core/forms/FrmPerg.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;

namespace zc::core {
class DateEdit;
class WidgetInteraction;
}

namespace zc::web {

// "Cancelamento de Pedido": the reason of a cancellation.
class TFrmCancSite : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmCancSite(core::AppContext& ctx, QWidget* parent = nullptr);
    // True for "Cancelamento pedido pelo Cliente".
    bool byCustomer() const;
    QRadioButton *RbCliente, *RbFaltaPagto;
};

class TFrmAutSite : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAutSite(core::AppContext& ctx, QWidget* parent = nullptr);
    ~TFrmAutSite() override;

    void BtnFiltrarClick();
    void BtnLimparClick();
    // Opens the authorisation page for the current order.
    void GrdManutencaoDblClick();
    // OK of the authorisation page.
    bool Confirmar();
    void BtnCancelar2Click();
    void Excluir();

    QLineEdit *EdtPesquisa, *EdtSite, *EdtNome;
    core::DateEdit *dtInicio, *dtFim, *DtAutRec;
    QComboBox* DBFPG;
    QTableWidget* GrdManutencao;
    QPushButton *BtnFiltrar, *BtnLimpar, *BtnAlterar, *BtnCancelar2, *BtnExcluir, *BtnSair;
    QStackedWidget* PageControl;
    QLabel *LblPedido, *LblNumero, *Vlboleto, *LblValor, *LblStatus;
    QLineEdit* DBAutoriza;
    QPushButton *BtnOK, *BtnVoltar;

private:
    int currentOrder() const;
    core::AppContext& m_ctx;
    std::unique_ptr<core::WidgetInteraction> m_ui;
    int m_editing = 0;
};

}  // namespace zc::web
