#pragma once
// "Impressão de Cupom Fiscal": asks for the buyer's CPF/CNPJ of a consumer document. Accepted
// (with NDOCTO's text, possibly empty) on "&Sim" or Enter when the document is valid; rejected on
// "&Não", which means no document.
//
//   TFrmCPFCupom dlg(ctx, customerName, parent);
//   if (dlg.exec() == QDialog::Accepted) session.CPFCupom = dlg.documento();

#include "core/forms/FrmPerg.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace zc::orders {

class TFrmCPFCupom : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmCPFCupom(core::AppContext& ctx, const QString& nome = QStringLiteral("CONSUMIDOR"), QWidget* parent = nullptr);
    QString documento() const;
    void BtnOKClick();

    QLabel* LblNome;
    QLabel* LblPergunta;
    QLineEdit* NDOCTO;
    QCheckBox* ChkDadosCompletos;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
};

}  // namespace zc::orders
