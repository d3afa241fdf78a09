#pragma once
// "Recálculo de Saldo": rebuilds the stock counters of one product, of the products of an order, an
// event or a supplier, of every product holding reservations, consignments, exams or supplier orders,
// or of the whole branch, and of the products named in a text file. The widgets carry object names
// (NPRODUTO, TipoRec, BtnOK...) for the tests that drive the screen.

#include "core/forms/FrmPerg.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zc::core {
class DateEdit;
}

namespace zc::stock {

class TFrmRSdLv : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmRSdLv(core::AppContext& ctx, QWidget* parent = nullptr);

protected:
    // Enter in the code fields searches instead of moving on.
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void TipoRecClick();
    void BtnOKClick();
    void BtnPesqClick();
    void BtnPesqPedClick();
    void BtnPesqCgrClick();
    void BtnListaClick();
    void Geral(int mode);
    void runGuarded(const std::function<void()>& work);
    QDate limitDate() const;

    QButtonGroup* TipoRec;
    QLineEdit *NPRODUTO, *NPedido, *NCongr;
    QPushButton *BtnPesq, *BtnPesqPed, *BtnPesqCgr, *BtnLista;
    QLabel *LblProduto, *LblNome, *LblCongr, *LblCongresso, *Inicio, *LblQtde, *LblRotina, *LblGeral, *LblRecLv, *Qtde, *Total;
    core::DateEdit *DtLimite, *DtFimMov;
    QCheckBox *ZerarTudo, *RefazerLink;
    QProgressBar *Barra1;
    bool m_orderFound = false;
};

// Opens the recalculation screen modally (menu entry "Recálculo de Saldo").
void OpenStockRecalc(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::stock
