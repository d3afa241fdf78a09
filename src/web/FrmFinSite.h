#pragma once
// "Alteração de Status - Envio/Entrega": the branch's invoiced web-shop orders (stsite 96 to 198) get
// their tracking code (sent) and delivery date (delivered).

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace zc::core {
class AppContext;
class DateEdit;
}

namespace zc::web {

class TFrmFinSite : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFinSite(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void GrdManutencaoDblClick();
    bool Confirmar();

    QLineEdit *EdtPesquisa, *EdtSite, *EdtNome;
    core::DateEdit *dtInicio, *dtFim, *DBDtEntrega;
    QTableWidget* GrdManutencao;
    QPushButton *BtnFiltrar, *BtnAlterar, *BtnSair, *BtnOK, *BtnVoltar;
    QStackedWidget* PageControl;
    QLabel *LblPedido, *LblDocto, *LblTransp;
    QLineEdit* DBRastreamento;

private:
    core::AppContext& m_ctx;
    int m_editing = 0;
};

}  // namespace zc::web
