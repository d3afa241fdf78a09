#pragma once
// Shelf location and weight of one product at a time, for fast work with a barcode scanner: find the
// product, type where it is kept in this branch and its weight, OK, next product.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core {
class AppContext;
class MoneyEdit;
}  // namespace zc::core

namespace zc::catalog {

class TFrmLocLv : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLocLv(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnPesqClick();
    void BtnOKClick();

    QLineEdit *EdtCod, *EdtTit, *EdtAutor, *EdtLocEst;
    core::MoneyEdit* EdtPeso;
    QLabel* Estoque;
    QPushButton *BtnPesq, *BtnOK, *BtnCancelar;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    core::AppContext& m_ctx;
    QString m_found;   // the product the last search left
};

class TFrmDePor : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDePor(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnPesqClick();
    void BtnOKClick();

    QLineEdit* EdtCod;
    QLabel* LblTit;
    core::MoneyEdit *PrLista, *PrVenda;
    QPushButton *BtnPesq, *BtnOK, *BtnCancelar;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    core::AppContext& m_ctx;
    QString m_found;
};

}  // namespace zc::catalog
