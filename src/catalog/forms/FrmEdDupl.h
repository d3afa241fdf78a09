#pragma once
// "Editora/Fornecedor Duplicado": the publisher or supplier code that disappears and the one that
// remains, each typed or picked from the supplier register; OK checks the maker's origin rules, asks,
// and merges them (JuntarEd).

#include "core/forms/FrmPerg.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::catalog {

class TFrmEdDupl : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmEdDupl(core::AppContext& ctx, QWidget* parent = nullptr);

    QLineEdit *Edit1, *Edit2;
    QPushButton *BtnEditora, *BtnEditora2;
    QLabel *LblEditora, *LblEditora2, *Label2;

private:
    void lookUp(QLineEdit* edit, QLabel* label);
    void pick(QLineEdit* edit, QLabel* label, QWidget* next);
    void BtnOKClick();
};

}  // namespace zc::catalog
