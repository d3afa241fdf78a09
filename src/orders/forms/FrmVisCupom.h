#pragma once
// "Visualizador de Cupons": shows a receipt composed in a TextReceipt and prints it on "Imprimir".
//
//   TextReceipt r(ctx);
//   if (r.AtivaMiniImpressora(&ui)) { r.Cupom << QString() << ...; TFrmVisCupom(ctx, r, parent).exec(); }

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace zc::core { class AppContext; }

namespace zc::orders {

class TextReceipt;

class TFrmVisCupom : public QDialog {
    Q_OBJECT
public:
    TFrmVisCupom(core::AppContext& ctx, TextReceipt& receipt, QWidget* parent = nullptr);

    // Shows the receipt's current text again (after the caller changed Cupom).
    void refresh();
    void BtnOKClick();

    QPlainTextEdit* Cupom;
    QPushButton* BtnOK;
    QPushButton* BtnCancelar;

private:
    TextReceipt& m_receipt;
};

}  // namespace zc::orders
