#pragma once
// "Desconto Geral": one discount, as a percentage or an amount, over the whole school list. OK
// re-prices every line from its list price when the discounted total changed.

#include "schools/SchoolLists.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::schools {

class TFrmDescLista : public QDialog {
    Q_OBJECT
public:
    // The lines are re-priced in place on OK.
    TFrmDescLista(QList<ListLine>& lines, Money vTotalLista, Money vTotalProd, QWidget* parent = nullptr);

    Money vTotalProd() const { return m_vTotalProd; }
    void EdtPercExit();
    void EdtValorExit();
    void BtnOKClick();

    QLabel *LblTotal, *LblTotalDesc;
    QLineEdit *EdtPerc, *EdtValor;
    QPushButton *BtnOK, *BtnCancelar;

private:
    QList<ListLine>& m_lines;
    Money m_vTotalLista, m_vTotalProd;
};

}  // namespace zc::schools
