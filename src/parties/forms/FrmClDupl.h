#pragma once
// "Cliente Duplicado": the code that will be eliminated and the code that stays, each typed or picked
// from the customer register; OK merges them (MergeCustomers). Users with the support and
// administrator rights also see "Troca Códigos 99", the renumbering of the customers coded "99...".

#include "core/forms/FrmPerg.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::parties {

class TFrmClDupl : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmClDupl(core::AppContext& ctx, QWidget* parent = nullptr);

    QLineEdit *EdtExcluir, *EdtManter;
    QPushButton *BtnE, *BtnC, *BtnTroca;
    QLabel *LblExcluir, *LblManter, *LblQtde;

private:
    void lookUp(QLineEdit* edit, QLabel* label);
    void pick(QLineEdit* edit, QLabel* label, QWidget* next);
    void BtnOKClick();
    void BtnTrocaClick();
};

}  // namespace zc::parties
