#pragma once
// "Contagem de Estoque": a product is searched (or read by a scanner) and the quantity counted is added
// to the count of the store or the deposit; "Importação de Contagem": a data collector's file added to
// count 1 of the store.

#include "core/forms/FrmPerg.h"
#include "stock/Inventory.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace zc::stock {

class TFrmCtg : public QDialog {
    Q_OBJECT
public:
    TFrmCtg(core::AppContext& ctx, CountPlace place, QWidget* parent = nullptr);

    // The sum of the quantities included since the form was shown.
    double vQtde() const { return m_vQtde; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void BtnPesqClick();
    void BtnOKClick();
    void JaContado();
    void clearProduct();
    core::AppContext& m_ctx;
    CountPlace m_place;
    InventoryState m_state;
    double m_vQtde = 0;
    QLabel* LblProcesso;
    QRadioButton *TipoNovo, *TipoUsado;
    QLineEdit *EdtCod, *EdtTit, *EdtAutor, *EdtLocal;
    QSpinBox* EdtQtde;
    QLabel *LblEd, *ISBN, *ano, *NomeEditora, *Conservacao, *lblContado, *Contado, *LblAtencao, *Anterior, *LblQtde;
    QPushButton *BtnOK, *BtnPesq, *BtnSair;
};

class TFrmImpCTG : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmImpCTG(core::AppContext& ctx, QWidget* parent = nullptr);

private:
    void BtnOKClick();
    QLineEdit* NomeArq;
    QProgressBar* Barra1;
    QLabel* Qtde;
};

void OpenCountImport(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::stock
