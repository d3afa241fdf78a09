#pragma once
// "Nota fiscal de Exportação - Local do Embarque": the state and place of shipment of an export
// note. After Accepted the caller reads uf() and localEmbarque().
//
//   TFrmNFExp dlg(ctx, parent);
//   if (dlg.exec() == QDialog::Accepted) use(dlg.uf(), dlg.localEmbarque());

#include "core/forms/FrmPerg.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace zc::orders {

class TFrmNFExp : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmNFExp(core::AppContext& ctx, QWidget* parent = nullptr);
    QString uf() const;
    QString localEmbarque() const;
    void UFEmbChange();
    void BtnOKClick();

    QComboBox* UFEmb;
    QLabel* LblUF;
    QLineEdit* LocEmb;
};

}  // namespace zc::orders
