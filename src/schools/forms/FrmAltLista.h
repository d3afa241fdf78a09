#pragma once
// "Alteração": one line of a school list. List price, unit price, quantity and discount follow each
// other as the user leaves a box; OK refuses zero values and a unit price above the list price.

#include "schools/SchoolLists.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core { class AppContext; }

namespace zc::schools {

class TFrmAltLista : public QDialog {
    Q_OBJECT
public:
    TFrmAltLista(core::AppContext& ctx, const ListLine& line, QWidget* parent = nullptr);

    // The line with the confirmed values (ST "A").
    ListLine line() const { return m_line; }
    void CalcTotais();
    void BtnOKClick();

    QLabel *LblCodigo, *LblAutor, *LblTitulo, *LblIsbn, *LblEdicao, *LblTotal;
    QLineEdit *EdtPrLista, *EdtPrUnit, *EdtQtde, *EdtDesc;
    QPushButton *BtnOK, *BtnCancelar;

private:
    Money m_vPrlista, m_vPrunit;
    double m_vDesc = 0;
    int m_vQtde = 0;
    ListLine m_line;
};

}  // namespace zc::schools
